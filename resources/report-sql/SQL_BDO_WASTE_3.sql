-- Section XII of the annual waste report (:id): each live place of the report
-- with its live section XII records and their live collected-waste rows.
SELECT x."id", k."wastecode_id" AS "id2", d."bdo_number", d."longname", k."stream_type", k."entry_status",
  w."code", k."mass", k."bdo_id"
FROM "bdo_waste_report_department" rd
  JOIN "department" d ON d."id" = rd."department_id"
  JOIN "bdo_wr_section_xii_department" x ON x."report_department_id" = rd."id" AND x."deleted" = 0
  JOIN "bdo_wr_section_xii_collected" k ON k."section_xii_department_id" = x."id" AND k."deleted" = 0
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE rd."report_id" = :id AND rd."deleted" = 0
ORDER BY d."longname", k."wastecode_id", k."stream_type"
