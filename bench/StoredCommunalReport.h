/*
 * Fills a database template with one large report and reads it back as undecorated value rows, so
 * that code loading the report can be timed against a plain fetch. The fill script and the fetch
 * share the report's key, so the fetch finds its rows only on a connection to a copy of the filled
 * template. The fetch sends six statements, one per kind of row, and its total can be checked
 * against a constant worked out from the same sizes that drive the script's loops.
 */
#pragma once

// A stored annual communal report of 2024 of realistic size: 1 000 evidence
// lines with 10 items each, 5 000 report elements, 500 sorting residues and
// 500 sorting lines, in department 199999; and the bare client's fetch of its
// rows, every column decoded (RawClient.h), the reference of what reads it.
#include "IsqlScript.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace storedreport {

// Key of the header row and the base of every other key the script writes, as fixed offsets from
// it.
constexpr int kReport = 7990000;
constexpr int kLines = 1000;
constexpr int kItemsPerLine = 10;
constexpr int kElements = 5000;
// Counts two tables: one turn of the script's last loop writes a residue and a sorting line, which
// is why the expected total takes it twice.
constexpr int kRests = 500;

// Placeholders: %1 report key, %2 lines, %3 items per line, %4 elements, %5 residues. An item
// finds its line by arithmetic: for n = 2, i = 3 the line is 7990003 and the item 7990000 + 100000
// + 2 * 10 + 3 = 8090023. With ten items a line, 1 + MOD(:i, 5) gives each evidence kind 1 to 5
// twice.
inline const char *const kReportBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE i INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  INSERT INTO "communal_report" ("id", "department_id", "period_id", "semester", "commune_kind", "report_type",
    "report_version", "zero_report", "contract_kind", "date", "deleted")
    VALUES (%1, 199999, :period, 1, 255, 0, 3, 0, 1, '2025-01-20 10:00:00', 0);
  WHILE (n < %2) DO
  BEGIN
    INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", "collected_mass",
      "stored_mass", "construction_mass", "commune_type", "deleted")
      VALUES (%1 + 1 + :n, %1, 4049, 100, 1, 0, MOD(:n, 2), 0);
    i = 0;
    WHILE (i < %3) DO
    BEGIN
      INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "mass", "from_store_mass",
        "max_mass", "evidence_kind", "department_id", "processing_type", "is_org", "dep_move_type", "deleted")
        VALUES (%1 + 100000 + :n * %3 + :i, %1 + 1 + :n, 5, 0.5, 6, 1 + MOD(:i, 5), 199999, 0, 0, 0, 0);
      i = i + 1;
    END
    n = n + 1;
  END
  n = 0;
  WHILE (n < %4) DO
  BEGIN
    INSERT INTO "communal_report_element" ("id", "communal_report_id", "wastecode_id", "mass", "manage_mass",
      "other_mass", "manage_type", "type", "evidence_kind", "commune_type", "department_id", "processing_type",
      "processing_info", "is_org", "dep_move_type", "plant_name", "deleted")
      VALUES (%1 + 300000 + :n, %1, 4049, 4, 1, 0, 1, 1, 1, MOD(:n, 2), 199999, 0, 4, 0, 0, 'Sortownia', 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %5) DO
  BEGIN
    INSERT INTO "communal_report_sorting_rest" ("id", "communal_report_id", "wastecode_id", "source_type",
      "selective_mass", "mixed_mass", "selective_small", "selective_big", "mixed_small", "mixed_big", "rate_small",
      "rate_big", "at4", "not_bio_mass", "landfill", "deleted")
      VALUES (%1 + 400000 + :n, %1, 3999, 1, 20, 0, 8, 12, 0, 0, 0.59, 0.4, 0, 3, 'Składowisko w Suchym Lesie', 0);
    INSERT INTO "communal_report_sorting" ("id", "communal_report_id", "wastecode_id", "mass", "deleted")
      VALUES (%1 + 500000 + :n, %1, 3722, 2, 0);
    n = n + 1;
  END
END)SQL";

// The static local is built on the first call and shared by later ones in the process.
inline const TDatabaseTemplate &Stored()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-bdo-communal-report-load-1"), [](const QString &file) {
        // Each arg() fills the lowest-numbered placeholder left, so the order of these calls must
        // follow %1 to %5.
        FillUpgradedCopy(
            file,
            ExecuteBlockScript(kReportBlock).arg(kReport).arg(kLines).arg(kItemsPerLine).arg(kElements).arg(kRests));
    });
    return source;
}

// The rows of the bare fetch, by statement.
struct TReportRows
{
    // One inner vector per row, its values in the order of the statement's columns; no column
    // names are kept.
    std::vector<std::vector<QVariant>> header, lines, items, elements, sortings, rests;

    std::size_t Count() const
    {
        // For the filled report this gives 1 + 1000 + 10000 + 5000 + 500 + 500 = 17001.
        return header.size() + lines.size() + items.size() + elements.size() + sortings.size() + rests.size();
    }
};

// Every row the report is made of: the header, its lines, the lines' items
// (one join), the elements, the sorting lines and the residues with their
// installations' owners.
inline TReportRows FetchReportRows(TDbConnection &connection)
{
    const QString id = QString::number(kReport);
    // The key is written into the text as a literal, so the statements carry no parameters.
    const auto fetch = [&](const char *sql) {
        return FetchDecodedValues(connection, QString::fromLatin1(sql).arg(id).toUtf8());
    };
    TReportRows rows;
    rows.header = fetch(R"(SELECT * FROM "communal_report" WHERE "id"=%1 AND "deleted"=0)");
    rows.lines = fetch(R"(SELECT * FROM "communal_report_evidence" WHERE "communal_report_id"=%1 AND "deleted"=0 )"
                       R"(ORDER BY "id")");
    // Both deleted flags are tested, so an item of a deleted line is left out too; the order keeps
    // each line's items together.
    rows.items = fetch(R"(SELECT i.* FROM "communal_report_evidence_elem" i JOIN "communal_report_evidence" e )"
                       R"(ON e."id"=i."communal_report_ev_id" WHERE e."communal_report_id"=%1 AND )"
                       R"(e."deleted"=0 AND i."deleted"=0 ORDER BY i."communal_report_ev_id", i."id")");
    rows.elements = fetch(R"(SELECT * FROM "communal_report_element" WHERE "communal_report_id"=%1 AND )"
                          R"("deleted"=0 ORDER BY "id")");
    rows.sortings = fetch(R"(SELECT * FROM "communal_report_sorting" WHERE "communal_report_id"=%1 AND )"
                          R"("deleted"=0 ORDER BY "id")");
    // The join must be a left one: the script gives the residues no contrahent_plant_id, and an
    // inner join would drop those without a matching plant. The owner comes as the last value of
    // the row.
    rows.rests = fetch(R"(SELECT r.*, p."contrahent_id" FROM "communal_report_sorting_rest" r LEFT JOIN )"
                       R"("contrahent_plant" p ON p."id"=r."contrahent_plant_id" WHERE r."communal_report_id"=%1 )"
                       R"(AND r."deleted"=0 ORDER BY r."id")");
    return rows;
}

// The number of rows the report is made of.
constexpr std::size_t kReportRows = 1 + kLines + kLines * kItemsPerLine + kElements + 2 * kRests;

} // namespace storedreport
