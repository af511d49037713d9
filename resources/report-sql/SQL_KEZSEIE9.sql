-- Activities of a KEZSEiE card (:kezseie_id) as kept on the card.
SELECT k."produce", k."collect", k."recycle", k."dispose" FROM "kezseie" k WHERE k."id" = :kezseie_id
