/*
 * Answers whether a department still has fee objects, describes in Polish the first tie found
 * between it and other departments, and stores which company, department and period are the
 * default. The tie search builds one SQL text after another, hands each to FirstLink and turns the
 * first row found into a message; the later queries are then not run. The two department checks
 * only read, through count statements or a pooled query, while the default selection is written
 * with the update query inside one write transaction.
 */
#include "CompanyDao.h"

#include "BeansCompanies.h"
#include "DataUtils.h"
#include "ProgramUtils.h"
#include "Utf8Text.h"

namespace {

QString Sel(const QString &text)
{
    return WrapInSelTag(text);
}

QString DateText(const QDateTime &date)
{
    // Qt gives an empty text for an invalid date, so a message would then show nothing between its
    // tags.
    return date.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// The first row of a check: its columns "number", "name", "commune" and
// "date"; not found without a row.
struct TLinkRow
{
    bool found = false;
    QString number;
    QString name;
    QString commune;
    QDateTime date;
};

// The four columns are read by name whatever the check needs, so a statement passed here must
// supply them all, with '' or a cast NULL as filler. The statements name :dep_id twice and rely on
// the single assignment below for both places. Their own FIRST 1 and ORDER BY decide which row is
// reported: the one with the lowest id.
TLinkRow FirstLink(const QString &sql, int departmentId)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName("dep_id").SetInteger(departmentId);
    q->Open();
    TLinkRow row;
    if (q->Eof())
        return row;
    row.found = true;
    row.number = q->FieldByName("number").AsString();
    row.name = q->FieldByName("name").AsString();
    row.commune = q->FieldByName("commune").AsString();
    row.date = q->FieldByName("date").AsDateTime();
    return row;
}

// A live entry of the type (e) on a live card (k) with the card's commune (c).
QString LiveEntries(int type)
{
    // The text starts and ends with a space, so callers can put a select list before it and
    // further AND conditions after it. Only the second literal goes through arg, which fills in
    // the type. It must keep exactly one LEFT JOIN: check 2 of CollectDepartmentLinks replaces
    // those words to slip in the department join, and a second occurrence would define the alias d
    // twice.
    return QStringLiteral(" FROM \"keo_element\" AS e JOIN \"keo\" AS k ON e.\"keo_id\" = k.\"id\" LEFT JOIN "
                          "\"adm_commune\" AS c ON k.\"commune_id\" = c.\"id\" ") +
           QStringLiteral("WHERE e.\"type\" = %1 AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 ").arg(type);
}

} // namespace

// All seven statements return their count as n and take the department as :dep_id, the one
// parameter name passed for the whole list, so a table added here needs the same form.
bool TCompanyDao::CountDepartmentFeeObjects(const TDepartment &department)
{
    // Poultry farms, sludge, water points and rainwater areas have no
    // "deleted" column: their rows are removed, so every row is live.
    return AnyCounted(
        {
            "SELECT COUNT(*) AS n FROM \"cauldron\" WHERE \"department_id\" = :dep_id AND \"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"fee_fuel_handling_place\" WHERE \"department_id\" = :dep_id AND "
            "\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"fee_poultry\" WHERE \"department_id\" = :dep_id",
            "SELECT COUNT(*) AS n FROM \"fee_emission_tech_plant\" WHERE \"department_id\" = :dep_id AND "
            "\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"fee_sludge\" WHERE \"department_id\" = :dep_id",
            "SELECT COUNT(*) AS n FROM \"fee_watersource\" WHERE \"department_id\" = :dep_id",
            "SELECT COUNT(*) AS n FROM \"fee_rainwater_area\" WHERE \"department_id\" = :dep_id",
        },
        QLatin1StringView("dep_id"), department.Id);
}

// Runs six checks in order and returns the message of the first that finds a row; an empty string
// means that none did. One call therefore reports a single tie, even where several exist.
QString TCompanyDao::CollectDepartmentLinks(const TDepartment &department)
{
    const int id = department.Id;
    const char *const crlf = "\r\n";

    // 1. A move out of this department.
    TLinkRow row = FirstLink(QStringLiteral("SELECT FIRST 1 k.\"number\", '' AS name, c.\"name\" AS commune, "
                                            "e.\"date\"") +
                                 LiveEntries(14) +
                                 QStringLiteral("AND k.\"department_id\" = :dep_id AND e.\"department_id\" <> :dep_id "
                                                "ORDER BY e.\"id\""),
                             id);
    // For department 3, an entry of type 14 on a card of department 3 that names department 5 is a
    // tie, while one naming department 3 is not. A NULL department in the entry fails the <>
    // comparison as well and is passed over.
    if (row.found)
        return S("Na KEO <sel>") + row.number + S("</sel> zostało wprowadzone przesunięcie ") + S(crlf) +
               S("z tego oddziału w dniu <sel>") + DateText(row.date) + S(" </sel>.");

    // 2. A move into this department from another, live one.
    row = FirstLink(QStringLiteral("SELECT FIRST 1 k.\"number\", d.\"name\", c.\"name\" AS commune, e.\"date\"") +
                        LiveEntries(14).replace(QStringLiteral("LEFT JOIN"),
                                                QStringLiteral("JOIN \"department\" AS d ON k.\"department_id\" = "
                                                               "d.\"id\" LEFT JOIN")) +
                        QStringLiteral("AND e.\"department_id\" = :dep_id AND k.\"department_id\" <> :dep_id AND "
                                       "d.\"deleted\" = 0 ORDER BY e.\"id\""),
                    id);
    // The direction is reversed here: the card belongs to the other department, so its name is
    // read too and shown to tell the user where to look.
    if (row.found)
        return S("W oddziale ") + Sel(row.name) + S(" na KEO ") + Sel(row.number) + S(crlf) +
               S("zostało wprowadzone przesunięcie do tego oddziału w dniu ") + Sel(DateText(row.date)) + S(".");

    // 3. Communal processing with an installation of another department.
    row = FirstLink(QStringLiteral("SELECT FIRST 1 k.\"number\", '' AS name, c.\"name\" AS commune, e.\"date\"") +
                        LiveEntries(16) +
                        QStringLiteral("AND k.\"department_id\" = :dep_id AND EXISTS (SELECT 1 FROM \"keo_element\" "
                                       "AS m JOIN \"keo\" AS km ON m.\"keo_id\" = km.\"id\" WHERE m.\"id\" = "
                                       "e.\"communal_managed_id\" AND km.\"department_id\" <> :dep_id) ORDER BY "
                                       "e.\"id\""),
                    id);
    // The entry is on this department's card; the other department is found through the card
    // holding the entry named by communal_managed_id. An entry that names none satisfies no EXISTS
    // and is passed over.
    if (row.found)
        return S("Na KEO ") + Sel(row.number) + S(" dla gminy ") + Sel(row.commune) + S(crlf) +
               S("zostało wprowadzone przetworzenie odpadów w dniu ") + Sel(DateText(row.date)) +
               S(" z instalacją w innym oddziale.");

    // 4. A communal move to another department.
    row = FirstLink(QStringLiteral("SELECT FIRST 1 k.\"number\", '' AS name, c.\"name\" AS commune, e.\"date\"") +
                        LiveEntries(19) +
                        QStringLiteral("AND k.\"department_id\" = :dep_id AND e.\"department_id\" <> :dep_id "
                                       "ORDER BY e.\"id\""),
                    id);
    // The conditions are those of check 1 with type 19 instead of 14; the message adds the
    // commune.
    if (row.found)
        return S("Na KEO ") + Sel(row.number) + S(" dla gminy ") + Sel(row.commune) + S(crlf) +
               S("zostało wprowadzone przesunięcie do innego oddziału w dniu ") + Sel(DateText(row.date));

    // 5. A communal move in from another department: the move (s) on a live
    // card (ks) of another department names an entry of this one.
    row = FirstLink(QStringLiteral("SELECT FIRST 1 ks.\"number\", ds.\"name\", cs.\"name\" AS commune, s.\"date\" "
                                   "FROM \"keo_element\" AS e JOIN \"keo\" AS k ON e.\"keo_id\" = k.\"id\" JOIN "
                                   "\"keo_element\" AS s ON s.\"moved_to_id\" = e.\"id\" JOIN \"keo\" AS ks ON "
                                   "s.\"keo_id\" = ks.\"id\" JOIN \"department\" AS ds ON ks.\"department_id\" = "
                                   "ds.\"id\" LEFT JOIN \"adm_commune\" AS cs ON ks.\"commune_id\" = cs.\"id\" "
                                   "WHERE e.\"type\" = 20 AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 AND "
                                   "k.\"department_id\" = :dep_id AND s.\"deleted\" = 0 AND ks.\"deleted\" = 0 AND "
                                   "ks.\"department_id\" <> :dep_id ORDER BY s.\"id\""),
                    id);
    // Number, commune and date describe the moving entry in the other department, not the
    // receiving entry of type 20.
    if (row.found)
        return S("W oddziale ") + Sel(row.name) + S(" na KEO ") + Sel(row.number) + S(" dla gminy ") +
               Sel(row.commune) + S(crlf) + S("zostało wprowadzone przesunięcie do usuwanego oddziału w dniu ") +
               Sel(DateText(row.date));

    // 6. An installation of this department in another department's commune data.
    row = FirstLink(QStringLiteral("SELECT FIRST 1 p.\"name\" AS number, d.\"name\", c.\"name\" AS commune, "
                                   "CAST(NULL AS TIMESTAMP) AS \"date\" FROM \"plant\" AS p JOIN "
                                   "\"commune_info_to_plant\" AS cp ON cp.\"plant_id\" = p.\"id\" JOIN "
                                   "\"commune_info\" AS ci ON cp.\"commune_info_id\" = ci.\"id\" JOIN \"department\" "
                                   "AS d ON ci.\"department_id\" = d.\"id\" LEFT JOIN \"adm_commune\" AS c ON "
                                   "ci.\"commune_id\" = c.\"id\" WHERE p.\"department_id\" = :dep_id AND "
                                   "p.\"deleted\" = 0 AND cp.\"deleted\" = 0 AND ci.\"deleted\" = 0 AND "
                                   "d.\"deleted\" = 0 AND ci.\"department_id\" <> :dep_id ORDER BY cp.\"id\""),
                    id);
    // The column "number" carries the installation's name here, and the date is a NULL filler that
    // this message leaves out.
    if (row.found)
        return S("W oddziale ") + Sel(row.name) + S(" w danych gminy ") + Sel(row.commune) + S(crlf) +
               S("została wprowadzona instalacja ") + Sel(row.number) + S(" z usuwanego oddziału");
    return {};
}

// A flag of -1 marks the default and 0 the rest. Each table is cleared before its one row is
// marked; in the reverse order the clearing would wipe the new mark. An id without a row leaves
// the cleared rows with no default, since an UPDATE that matches nothing is no SQL error.
void TCompanyDao::StoreDefaultSelection(int companyId, int departmentId, int periodId)
{
    TFbQuery &q = *m_updateQuery;
    const auto run = [&q](const char *sql, const char *parameter, int id) {
        q.SetSQL(QString::fromUtf8(sql));
        // The two statements that clear a whole table have no parameter to bind.
        if (parameter)
            q.ParamByName(QLatin1StringView(parameter)).SetInteger(id);
        q.ExecSQL();
    };
    RunInWriteTransaction(
        [&] {
            run("UPDATE \"company\" SET \"default\"=0", nullptr, 0);
            run("UPDATE \"company\" SET \"default\"=-1 WHERE \"id\"=:id", "id", companyId);
            // Only this company's departments are cleared, so other companies keep their own
            // default. With departments 5 and 6 in company 2, storing 2 and 6 sets both to 0 and
            // then 6 to -1. The department must belong to the company, or its former neighbour
            // keeps the mark beside it.
            run("UPDATE \"department\" SET \"default\"=0 WHERE \"company_id\"=:company_id", "company_id", companyId);
            run("UPDATE \"department\" SET \"default\"=-1 WHERE \"id\"=:id", "id", departmentId);
            run("UPDATE \"period\" SET \"default\"=0", nullptr, 0);
            run("UPDATE \"period\" SET \"default\"=-1 WHERE \"id\"=:id", "id", periodId);
        },
        TWriteStart::BeforeGuard);
}
