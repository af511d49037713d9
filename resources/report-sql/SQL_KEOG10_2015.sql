-- Activities of a KEO card as the card itself holds them.
SELECT "produce", "collect", "recycle", "dispose", "community" FROM "keo" WHERE "id" = :keo_id
