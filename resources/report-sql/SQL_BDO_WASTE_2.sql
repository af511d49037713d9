-- Section XI of the annual waste report (:id): each live place of the report
-- with its live section XI records and their live produced-waste rows.
SELECT x."id", p."wastecode_id" AS "id2", d."bdo_number", d."longname", x."service_produced", p."produced_type",
  p."entry_status", c."name" AS "commune", w."code", p."mass", p."bdo_id", x."bdo_id" AS "dep_xi_bdo"
FROM "bdo_waste_report_department" rd
  JOIN "department" d ON d."id" = rd."department_id"
  JOIN "bdo_wr_section_xi_department" x ON x."report_department_id" = rd."id" AND x."deleted" = 0
  JOIN "bdo_wr_section_xi_produced" p ON p."section_xi_department_id" = x."id" AND p."deleted" = 0
  LEFT JOIN "adm_commune" c ON c."id" = x."commune_id"
  LEFT JOIN "wastecode" w ON w."id" = p."wastecode_id"
WHERE rd."report_id" = :id AND rd."deleted" = 0
ORDER BY d."longname", x."id", x."service_produced", p."produced_type", p."wastecode_id"
