-- Activities of a KEP card as the card itself holds them.
SELECT "produce", "collect", "recycle", "dispose" FROM "kep" WHERE "id" = :kep_id
