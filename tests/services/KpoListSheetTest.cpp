/*
 * Writes transfer cards to the list's workbook, reads such workbooks back through the import and
 * compares the stored rows before and after, for the register layout and the communal one. The
 * fixture installs the data services, fills the cached lists and catches the messages and
 * questions of the program; its helpers insert cards directly with SQL or build a workbook cell by
 * cell. A round trip takes its snapshot first, then exports, then makes another company, a fresh
 * database or the emptied department the target, and imports there. The refusal tests spoil one
 * cell at a time and check both the message and that nothing was stored. Settings, loaders and
 * cached lists are shared by the whole program, so the fixture and the fresh copy have to put them
 * back.
 */
#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "ContrahentDBUnit.h"
#include "DataDao.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "KeoDBUnit.h"
#include "KpoListSheetUnit.h"
#include "MainServicesUnit.h"
#include "SpreadsheetReader.h"
#include "StoredRows.h"
#include "TestText.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

// Every column of a transfer card the register layout carries, with its
// entry, contractor, contractor's department, carriers, partial transfers
// and equipment lines, by values (names, not ids), as one text.
const char *const kCardColumns =
    R"(SELECT kpo."kpo_origin" || '|' || kpo."kpo_type" || '|' || COALESCE(kpo."number", '') || '|' || )"
    R"(COALESCE(kpo."own_number", '') || '|' || kpo."no_obligation" || '|' || CAST(kpo."date" AS DATE) || '|' || )"
    R"(kpo."monthly" || '|' || COALESCE(kpo."month", '') || '|' || kpo."print_sum" || '|' || )"
    R"(COALESCE(CAST(kpo."signature_date" AS DATE), '') || '|' || w."code" || '|' || kpo."mass" || '|' || )"
    R"(kpo."dry_mass" || '|' || kpo."receipt" || '|' || kpo."dpu_receipt" || '|' || kpo."car_battery" || '|' || )"
    R"(kpo."battery_from_owner" || '|' || kpo."transport_type" || '|' || COALESCE(kpo."car_number", '') || '|' || )"
    R"(COALESCE(kpo."car_number_names", '') || '|' || kpo."zseie" || '|' || kpo."custom_owner" || '|' || )"
    R"(COALESCE(kpo."custom_owner_address", '') || '|' || COALESCE(kpo."comment", '') || '|' || )"
    R"(kpo."print_comment" || '|' || kpo."commited" || '|' || )"
    // the contractor
    R"(COALESCE(c."short_name" || '/' || COALESCE(c."longname", '') || '/' || c."kind" || '/' || )"
    R"(COALESCE(c."code", '') || '/' || COALESCE(c."postal_code", '') || '/' || COALESCE(c."city", '') || '/' || )"
    R"(COALESCE(c."street", '') || '/' || COALESCE(c."house_nr", '') || '/' || COALESCE(c."flat_nr", '') || '/' || )"
    R"(COALESCE(c."nip", '') || '/' || COALESCE(c."regon", '') || '/' || COALESCE(c."phone", '') || '/' || )"
    R"(COALESCE(c."fax", '') || '/' || COALESCE(c."email", '') || '/' || COALESCE(c."foreign_address", ''), '-') )"
    R"(|| '|' || )"
    // its department
    R"(COALESCE(c_d."name" || '/' || COALESCE(c_d."longname", '') || '/' || COALESCE(c_d."postal_code", '') || )"
    R"('/' || COALESCE(c_d."city", '') || '/' || COALESCE(c_d."street", '') || '/' || )"
    R"(COALESCE(c_d."house_nr", '') || '/' || COALESCE(c_d."flat_nr", '') || '/' || )"
    R"(COALESCE(c_d."voivodship_id", 0) || '/' || COALESCE(c_d."poviat_id", 0) || '/' || )"
    R"(COALESCE(c_d."commune_id", 0), '-') || '|' || )"
    // the entry
    R"(k_e."type" || '|' || k_e."purpose" || '|' || k_e."pgo" || '|' || COALESCE(k_e."pgo_voivodship_id", 0) || )"
    R"('/' || COALESCE(k_e."pgo_poviat_id", 0) || '/' || COALESCE(k_e."pgo_commune_id", 0) || '|' || )"
    R"(COALESCE(k_e."decree_id", 0) || '/' || COALESCE(k_e."recycling_method_id", 0) || '|' || COALESCE(k_e."given_mass", 0) || '|' || )"
    R"(COALESCE(k_e."dry_given_mass", 0) || '|' || COALESCE(k_e."received_mass", 0) || '|' || )"
    R"(COALESCE(k_e."dry_received_mass", 0) || '|' || COALESCE(k_e."received_card", '') || '|' || )"
    R"(CAST(k_e."date" AS DATE) || '|' || k_e."monthly" || '|' || COALESCE(k_e."month", '') || '|' || )"
    R"(keo."wastecode_id" || '|' || )"
    // what hangs on the card
    R"(COALESCE((SELECT LIST(cr."short_name" || ':' || cr."code" || ':' || cr."kind" || ':' || )"
    R"(COALESCE(ctk."car_number", ''), ',') FROM "contrah_to_kpo" AS ctk JOIN "contrahent" AS cr ON )"
    R"(cr."id"=ctk."contrahent_id" WHERE ctk."kpo_id"=kpo."id"), '') || '|' || )"
    R"(COALESCE((SELECT LIST(CAST(p."date" AS DATE) || ':' || p."mass" || ':' || p."dry_mass" || ':' || )"
    R"(COALESCE(p."car_number", '') || ':' || COALESCE(p."car_number_name", '') || ':' || p."car_battery" || )"
    R"(':' || p."battery_from_owner", ',') FROM "kpo_element" AS p WHERE p."kpo_id"=kpo."id"), '') || '|' || )"
    R"(COALESCE((SELECT LIST(z."zseie_id" || ':' || z."mass" || ':' || z."zseie_type", ',') FROM "zseie_element" )"
    R"(AS z WHERE z."keo_element_id"=k_e."id"), '') )"
    R"(FROM "kpo" AS kpo JOIN "wastecode" AS w ON w."id"=kpo."wastecode_id" )"
    R"(LEFT JOIN "contrahent" AS c ON c."id"=kpo."contrahent_id" )"
    R"(LEFT JOIN "contrah_dep" AS c_d ON c_d."id"=kpo."contrah_dep_id" )"
    R"(JOIN "keo_element" AS k_e ON k_e."kpo_id"=kpo."id" JOIN "keo" AS keo ON keo."id"=k_e."keo_id" )"
    R"(WHERE kpo."id"=%1)";

// Every column of a communal transfer card the communal layout carries: the
// card, its entry on the commune's register card, the contractor and its
// department, carriers, partial transfers, batches and equipment lines.
const char *const kCommunalCardColumns =
    R"(SELECT kpo."kpo_origin" || '|' || kpo."kpo_type" || '|' || COALESCE(kpo."number", '') || '|' || )"
    R"(COALESCE(kpo."own_number", '') || '|' || kpo."no_obligation" || '|' || CAST(kpo."date" AS DATE) || '|' || )"
    R"(kpo."monthly" || '|' || COALESCE(kpo."month", '') || '|' || kpo."print_sum" || '|' || )"
    R"(COALESCE(CAST(kpo."signature_date" AS DATE), '') || '|' || kpo."wastecode_id" || '|' || kpo."mass" || )"
    R"('|' || kpo."dry_mass" || '|' || kpo."transport_type" || '|' || COALESCE(kpo."car_number", '') || '|' || )"
    R"(COALESCE(kpo."car_number_names", '') || '|' || kpo."zseie" || '|' || kpo."communal" || '|' || )"
    R"(kpo."custom_owner" || '|' || COALESCE(kpo."custom_owner_address", '') || '|' || )"
    R"(COALESCE(kpo."comment", '') || '|' || kpo."print_comment" || '|' || kpo."commited" || '|' || )"
    R"(COALESCE(kpo."commune_info_id", 0) || '|' || kpo."owner_data_type" || '|' || )"
    R"(COALESCE(kpo."contrahent_id", 0) || '|' || COALESCE(kpo."contrah_dep_id", 0) || '|' || )"
    R"(k_e."type" || '|' || k_e."keo_id" || '|' || k_e."purpose" || '|' || COALESCE(k_e."contrahent_id", 0) || )"
    R"('|' || COALESCE(k_e."decree_id", 0) || '/' || COALESCE(k_e."recycling_method_id", 0) || '|' || )"
    R"(COALESCE(k_e."community_mass", 0) || '/' || COALESCE(k_e."dry_community_mass", 0) || '|' || )"
    R"(COALESCE(k_e."given_mass", 0) || '/' || COALESCE(k_e."dry_given_mass", 0) || '|' || )"
    R"(COALESCE(k_e."received_mass", 0) || '/' || COALESCE(k_e."dry_received_mass", 0) || '|' || )"
    R"(COALESCE(k_e."received_card", '') || '|' || k_e."commune_kind" || '|' || k_e."commune_type" || '|' || )"
    R"(CAST(k_e."date" AS DATE) || '|' || k_e."monthly" || '|' || COALESCE(k_e."month", '') || '|' || )"
    R"(COALESCE((SELECT LIST(ctk."contrahent_id" || ':' || COALESCE(ctk."car_number", ''), ',') FROM )"
    R"("contrah_to_kpo" AS ctk WHERE ctk."kpo_id"=kpo."id"), '') || '|' || )"
    R"(COALESCE((SELECT LIST(CAST(p."date" AS DATE) || ':' || p."mass" || ':' || p."dry_mass" || ':' || )"
    R"(COALESCE(p."car_number", '') || ':' || COALESCE(p."car_number_name", ''), ',') FROM "kpo_element" AS p )"
    R"(WHERE p."kpo_id"=kpo."id"), '') || '|' || )"
    R"(COALESCE((SELECT LIST(b."mass" || ':' || b."dry_mass" || ':' || COALESCE(b."part_nr", '') || ':' || )"
    R"(b."commune_kind" || ':' || b."commune_type" || ':' || b."car_battery" || ':' || b."battery_from_owner", )"
    R"(',') FROM "communal_element" AS b WHERE b."keo_element_id"=k_e."id"), '') || '|' || )"
    R"(COALESCE((SELECT LIST(z."zseie_id" || ':' || z."mass" || ':' || z."zseie_type", ',') FROM "zseie_element" )"
    R"(AS z WHERE z."keo_element_id"=k_e."id"), '') )"
    R"(FROM "kpo" AS kpo JOIN "keo_element" AS k_e ON k_e."kpo_id"=kpo."id" WHERE kpo."id"=%1)";

// The entry kind of each origin of the register list's cards.
constexpr int kEntryTypesOfOrigins[] = {7, 9, 13, 12, 8};

// A place by its units.
struct TCardPlace
{
    // Filled from the top down, as the poviats are loaded for one voivodship and the communes for
    // one poviat.
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};

// Every column of a stored row as "column=value" lines, the `left` ones left
// out.
QString StoredRowText(const char *table, int id, const QSet<QString> &left)
{
    const TStoredRow row = StoredRow(S(table), S("id"), id);
    // A missing row gives a dash. A card without a contractor thus yields the same text on both
    // sides of a comparison instead of failing.
    if (row.isEmpty())
        return S("-");
    QStringList lines;
    // NULL is written as a word, so a column that was NULL and comes back as an empty text counts
    // as a difference.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (!left.contains(it.key()))
            lines << it.key() + QLatin1Char('=') + (it.value().isNull() ? S("NULL") : it.value().toString());
    return lines.join(QStringLiteral("; "));
}

// The "column=value" pieces of one row text that the other lacks.
std::string DifferingColumns(const QString &row, const QString &expected)
{
    // Cuts at the separator StoredRowText joins with. A value that holds "; " itself, such as a
    // list of two vehicles, falls into two pieces, but on both sides alike.
    const QStringList got = row.split(QStringLiteral("; ")), wanted = expected.split(QStringLiteral("; "));
    QStringList differing;
    for (const QString &piece : got)
        if (!wanted.contains(piece))
            differing << piece;
    // The word divides the message: before it stand the pieces found only in the row, after it
    // those found only in the expected text. For a mass that changed from 2 to 3 it reads "mass=3
    // expected mass=2".
    differing << S("expected");
    for (const QString &piece : wanted)
        if (!got.contains(piece))
            differing << piece;
    return differing.join(S(" ")).toStdString();
}

// The ids a statement of one id column answers, in its order.
std::vector<int> StoredIds(const QString &sql)
{
    // The ids are collected before the caller goes on, so the query is finished by the time the
    // caller runs further statements for each id.
    std::vector<int> ids;
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    for (; !q->Eof(); q->Next())
        ids.push_back(q->Fields(0).AsInteger());
    return ids;
}

// A stored transfer card with all that hangs on it, every column of every
// row, as text. The ids another database gives anew are left out: the rows'
// own ids and their links to the card, the entry and the contractor
// ("id", "kpo_id", "keo_element_id", "contrahent_id") are replaced by the
// rows they point at. Left out besides: the entry's "created_at" (the
// moment of the write) and the register card's "number" (the other
// database numbers its register cards itself).
QStringList StoredCardText(int card)
{
    const QSet<QString> own{S("id")};
    // The row is read once more as values, because the text leaves out the two links that are
    // needed to find the contractor and its department. A NULL link turns into 0 here.
    const TStoredRow kpo = StoredRow(S("kpo"), S("id"), card);
    // The card, its contractor and its department always take the first three places, even when
    // one of them is only a dash. Texts of two databases can therefore be compared place by place.
    QStringList text{StoredRowText("kpo", card, {S("id"), S("contrahent_id"), S("contrah_dep_id")}),
                     S("contractor: ") + StoredRowText("contrahent", kpo.value(S("contrahent_id")).toInt(), own),
                     S("its department: ") + StoredRowText("contrah_dep", kpo.value(S("contrah_dep_id")).toInt(),
                                                           {S("id"), S("contrahent_id")})};
    for (const int entry :
         StoredIds(S(R"(SELECT "id" FROM "keo_element" WHERE "kpo_id"=%1 ORDER BY "id")").arg(card))) {
        // The link to the register card is left out too, since that card has a new id in the other
        // database. Its own text follows as the next line.
        text << S("entry: ") +
                    StoredRowText("keo_element", entry, {S("id"), S("kpo_id"), S("keo_id"), S("created_at")});
        // Fetched separately, because the text of the entry above no longer contains the link.
        const int keo = StoredRow(S("keo_element"), S("id"), entry).value(S("keo_id")).toInt();
        text << S("register card: ") + StoredRowText("keo", keo, {S("id"), S("number")});
        for (const int line :
             StoredIds(S(R"(SELECT "id" FROM "zseie_element" WHERE "keo_element_id"=%1 ORDER BY "id")").arg(entry)))
            text << S("equipment: ") + StoredRowText("zseie_element", line, {S("id"), S("keo_element_id")});
        for (const int batch :
             StoredIds(S(R"(SELECT "id" FROM "communal_element" WHERE "keo_element_id"=%1 ORDER BY "id")").arg(entry)))
            text << S("batch: ") + StoredRowText("communal_element", batch, {S("id"), S("keo_element_id")});
    }
    // Sorted by date first: the parts get new ids on import, so their ids alone would not promise
    // the same order on both sides. The id only settles parts of the same day.
    for (const int part :
         StoredIds(S(R"(SELECT "id" FROM "kpo_element" WHERE "kpo_id"=%1 ORDER BY "date", "id")").arg(card)))
        text << S("part: ") + StoredRowText("kpo_element", part, {S("id"), S("kpo_id")});
    // The carriers' rows have no id of their own.
    std::vector<std::pair<int, QString>> carriers;
    {
        // The query lives in its own block and ends there, before the loop below starts to read
        // the carriers' rows. Sorting by vehicle number avoids the contractor ids, which differ
        // between databases.
        TPooledQuery q;
        q->SetSQL(S(R"(SELECT "contrahent_id", "car_number" FROM "contrah_to_kpo" WHERE "kpo_id"=%1 )"
                    R"(ORDER BY "car_number")")
                      .arg(card));
        q->Open();
        for (; !q->Eof(); q->Next())
            carriers.emplace_back(q->Fields(0).AsInteger(), q->Fields(1).AsString());
    }
    // The vehicle is put in front, since it belongs to the link between card and carrier and is no
    // column of the contractor's row.
    for (const auto &[carrier, vehicle] : carriers)
        text << S("carrier: ") + vehicle + QLatin1Char(' ') + StoredRowText("contrahent", carrier, own);
    return text;
}

// The sample department's transfer cards in 2024, the layers the import uses
// installed as the program installs them, and a second company to import
// into, which knows none of the contractors.
class KpoListSheet : public BasicsTest
{
protected:
    // Prepares what the export and the import reach through shared access points: the data
    // services, the loaders of places, four cached lists, the message handlers and two settings.
    // What is installed here is taken back by the destructor.
    KpoListSheet()
    {
        AttachDataServices(Dao());
        InstallCompanyServices();
        InstallContrahentServices();
        // Poviats and communes are not loaded up front but on demand, through these two callbacks.
        // They hold the fixture's pointer, which is why the destructor replaces them with empty
        // loaders.
        AdministrativeLoaders().poviats = [this](TVoivodship &voivodship) { Dao().GetPoviats(voivodship); };
        AdministrativeLoaders().communes = [this](TPoviat &poviat) { Dao().GetCommunes(poviat); };
        // The import resolves names and codes from a workbook, and the tests look codes up as
        // well, so the reference lists are filled before any test body runs.
        Dao().GetWasteCodes(CachedWasteCodeList());
        Dao().GetZseieCategories(CachedZseieList());
        Dao().GetVoivodships(CachedVoivodshipList());
        Dao().GetRecyclingMethods(CachedRecyclingMethodList());
        // Information and toasts end up in the same list. A test that expects silence has only one
        // place to look.
        MainServices().ShowInfo = [this](const QString &text) { infos << text; };
        MainServices().ShowToast = [this](const QString &text) { infos << text; };
        // No dialog opens: the question is kept for inspection and the reply comes from the member
        // `answer`, which a test may change beforehand.
        MainServices().AskYesNo = [this](const QString &text) {
            questions << text;
            return answer;
        };
        // The old values are kept because Settings() outlives the fixture. Without putting them
        // back, later tests would run with the values set here.
        m_signatureDate = Settings().KpoPrintSignatureDate;
        m_zeroMass = Settings().KpoZeroMass;
        // A known starting point for each test, whatever the settings were before. Tests about the
        // printed date change the first one themselves, and the refusal of a mass of zero is
        // expected with the second one off.
        Settings().KpoPrintSignatureDate = true;
        Settings().KpoZeroMass = false;
    }
    // Puts the settings back and then takes the services down in the reverse order of their
    // installation. The loaders and the message handlers go too, as they refer to this object.
    ~KpoListSheet() override
    {
        Settings().KpoPrintSignatureDate = m_signatureDate;
        Settings().KpoZeroMass = m_zeroMass;
        UninstallContrahentServices();
        UninstallCompanyServices();
        AdministrativeLoaders() = TAdministrativeLoaders();
        ResetMainServices();
    }

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // Looks a code up among the rows of level 2. The text must match exactly, including the star
    // of a dangerous code, as in "16 06 01*".
    int Code(const char *code)
    {
        return int(db.Scalar(S(R"(SELECT "id" FROM "wastecode" WHERE "level"=2 AND "code"='%1')").arg(S(code))));
    }
    int Count(const char *sql) { return db.ScalarText(S(sql)).toInt(); }
    // Counts the cards that are not marked as deleted. The period plays no part, so a card stored
    // in a wrong year would be counted as well.
    int Cards(int department = DepartmentId)
    {
        return db
            .ScalarText(S(R"(SELECT COUNT(*) FROM "kpo" WHERE "deleted"=0 AND "department_id"=%1)").arg(department))
            .toInt();
    }
    // Gives one text per card, sorted by card number. The numbers survive an import while the ids
    // do not, so index i means the same card before and after.
    QStringList Rows(int department, const char *columns = kCardColumns)
    {
        QStringList rows;
        // The inner query sorts, the outer one joins the ids with commas. The id only breaks ties
        // between equal numbers.
        const QString ids = db.ScalarText(S(R"(SELECT LIST("id", ',') FROM (SELECT "id" FROM "kpo" WHERE )"
                                            R"("department_id"=%1 AND "deleted"=0 ORDER BY "number", "id"))")
                                              .arg(department));
        // Skipping empty parts makes a department without cards give an empty list. Otherwise the
        // statement would run once with an empty id.
        for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            rows << db.ScalarText(S(columns).arg(id));
        return rows;
    }

    // `values` is a piece of SQL that must fill the columns from short_name to foreign_address in
    // their order, with NULL for each one left open. The contractor belongs to the sample company,
    // so another company does not know it.
    int Contrahent(const QString &values)
    {
        return Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "kind", "code", )"
                        R"("postal_code", "city", "street", "house_nr", "flat_nr", "nip", "regon", "phone", "fax", )"
                        R"("email", "foreign_address", "deleted") VALUES ({id}, %1, %2, 0))")
                          .arg(CompanyId)
                          .arg(values));
    }
    // An ordinary register card, with all communal flags at 0. Communal ones come from
    // CommunalKeo.
    int Keo(int code)
    {
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "communal_keo_type", "is_ex", "deleted") VALUES ({id}, 'K/{id}', %1, %2, %3, )"
                        R"(0, 0, 0, 0))")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(code));
    }
    // A card with its entry: `card` and `entry` are "column=value" pairs of
    // "kpo" and "keo_element" over the flags' defaults.
    static QString WithDefaults(const QString &defaults, const QString &pairs)
    {
        // Later pairs replace earlier ones of the same column, so "monthly=0" among the defaults
        // followed by "monthly=-1" in the pairs gives "monthly=-1". The text is cut at semicolons,
        // so a value must not contain one; the sample cards write ASCII_CHAR(59) for it. An equals
        // sign inside a value is kept, because only the first one separates.
        QMap<QString, QString> values;
        for (const QString &list : {defaults, pairs})
            for (const QString &pair : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                values[pair.section(QLatin1Char('='), 0, 0).trimmed()] = pair.section(QLatin1Char('='), 1);
        QStringList joined;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            joined << it.key() + QLatin1Char('=') + it.value();
        return joined.join(QLatin1Char(';'));
    }
    // Inserts the card and then its single entry, which needs the card's id. Returns the id of the
    // card; EntryOf leads from there to the entry.
    int Card(int keo, int type, const QString &card, const QString &entry)
    {
        // The flags get explicit zeros, because the row texts join columns with || and one NULL
        // among them would turn the whole text into NULL.
        const int id = InsertRow(
            "kpo", WithDefaults(S("department_id=%1;period_id=%2;deleted=0;no_obligation=0;print_sum=0;receipt=0;"
                                  "dpu_receipt=0;car_battery=0;battery_from_owner=0;zseie=0;custom_owner=0;"
                                  "print_comment=0;commited=0;monthly=0")
                                    .arg(DepartmentId)
                                    .arg(PeriodId()),
                                card));
        // The type of the entry has to fit the origin of the card, in the pairing of
        // kEntryTypesOfOrigins: origin 0 goes with type 7, for example.
        InsertRow("keo_element", WithDefaults(S("kpo_id=%1;keo_id=%2;type=%3;connected_type=0;purpose=0;pgo=0;"
                                                "monthly=0")
                                                  .arg(id)
                                                  .arg(keo)
                                                  .arg(type),
                                              entry));
        return id;
    }
    // A plain lookup is enough, as Card() makes exactly one entry for a card.
    int EntryOf(int card) { return int(db.Scalar(S(R"(SELECT "id" FROM "keo_element" WHERE "kpo_id"=%1)").arg(card))); }

    // The cards of every origin the register list holds.
    std::vector<int> SampleCards()
    {
        // Three waste codes lead to three register cards. The import into another company has to
        // make the same number anew, which the expected messages count on.
        const int plain = Code("15 01 01"), battery = Code("16 06 01*"), equipment = Code("16 02 14");
        const int keo = Keo(plain), batteryKeo = Keo(battery), equipmentKeo = Keo(equipment);
        // The contractor with the fullest address. It is shared by several cards, so the import
        // has to recognise it instead of adding it once per card.
        const int firm = Contrahent(S("'EKO-TRANS', 'Eko-Trans sp. z o.o.', 0, 'ET1', '61-001', 'Poznań', "
                                      "'Przemysłowa', '12', '3a', '7781234567', '123456789', '61 852 40 12', "
                                      "'61 852 40 13', 'biuro@eko-trans.pl', NULL"));
        // A contractor abroad has no postal code, city or tax number, only one line of foreign
        // address.
        const int foreign = Contrahent(S("'RECYCLE-DE', 'Recycle GmbH', 2, 'RDE', NULL, NULL, NULL, NULL, NULL, "
                                         "NULL, NULL, NULL, NULL, NULL, 'Hauptstr. 5, 10115 Berlin'"));
        // Used as a carrier only and never as the contractor of a card, so it can reach the other
        // company solely through the sheet of carriers.
        const int carrier = Contrahent(S("'TRANS-POL', 'Trans-Pol s.c.', 1, 'TP1', '60-100', 'Poznań', NULL, '7', "
                                         "NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
        // A department of the first contractor, with its own address and the full chain of
        // voivodship, poviat and commune.
        const int depot =
            InsertRow("contrah_dep", S(R"(contrahent_id=%1;name='BAZA';longname='Baza w Poznaniu';)"
                                       R"(postal_code='61-002';city='Poznań';street='Składowa';)"
                                       R"(house_nr=4;voivodship_id=7;poviat_id=455;commune_id=2860;deleted=0)")
                                         .arg(firm));
        std::vector<int> cards;
        // A transfer with outside carriers, the contractor's department, a
        // service place, a holder and remarks.
        cards.push_back(Card(
            keo, 7,
            S(R"(number='KPO/2024/1';own_number='W/1';kpo_origin=0;kpo_type=0;date='2024-03-05';)"
              R"(signature_date='2024-03-06';wastecode_id=%1;mass=1.25;dry_mass=0;monthly=0;transport_type=2;)"
              R"(car_number_names='Scania (PO 1A)';car_number='PO 1A';contrahent_id=%2;contrah_dep_id=%3;no_obligation=-1;)"
              R"(custom_owner=-1;custom_owner_address='ul. Polna 1, Poznań';comment='pilne';print_comment=-1;)"
              R"(commited=-1)")
                .arg(plain)
                .arg(firm)
                .arg(depot),
            S(R"(date='2024-03-05';given_mass=1.25;pgo=-1;pgo_voivodship_id=7;pgo_poviat_id=455;)"
              R"(pgo_commune_id=2860)")));
        // Inserted with a bare statement, as the link between card and carrier has no id column
        // for the insert helpers to fill.
        db.Execute(S(R"(INSERT INTO "contrah_to_kpo" ("contrahent_id", "kpo_id", "car_number") )"
                     R"(VALUES (%1, %2, 'PZ 77777'))")
                       .arg(carrier)
                       .arg(cards.back()));
        // A monthly receipt of two parts, 3.3 + 7.2 = 10.5 Mg.
        cards.push_back(Card(
            keo, 9,
            S(R"(number='KPO/2024/2';kpo_origin=1;kpo_type=1;date='2024-03-01';signature_date='2024-03-31';)"
              R"(wastecode_id=%1;mass=10.5;dry_mass=0;monthly=-1;month='marzec';print_sum=-1;transport_type=0;)"
              R"(car_number_names='MAN (WA 1)' || ASCII_CHAR(59) || ' Volvo (WA 2)';car_number='WA 1, WA 2';contrahent_id=%2)")
                .arg(plain)
                .arg(firm),
            S(R"(date='2024-03-01';received_mass=10.5;purpose=1;received_card='KPO/2024/2';monthly=-1;)"
              R"(month='marzec')")));
        // The parts name their own vehicle and day, both within the month of the card. Their
        // masses add up to the mass on the card, which the import checks.
        InsertRow("kpo_element", S(R"(kpo_id=%1;date='2024-03-04';mass=3.3;dry_mass=0;car_number='WA 1';)"
                                   R"(car_number_name='MAN (WA 1)';car_battery=0;battery_from_owner=0)")
                                     .arg(cards.back()));
        InsertRow("kpo_element", S(R"(kpo_id=%1;date='2024-03-20';mass=7.2;dry_mass=0;car_number='WA 2';)"
                                   R"(car_number_name='Volvo (WA 2)';car_battery=0;battery_from_owner=0)")
                                     .arg(cards.back()));
        // Electrical equipment both ways: 0.5 + 0.25 = 0.75 Mg, and 0.4 Mg.
        const int group = int(db.Scalar(S(R"(SELECT FIRST 1 "id" FROM "zseie" WHERE "zseie_type"=1 )"
                                          R"(ORDER BY "id")")));
        cards.push_back(Card(equipmentKeo, 13,
                             S(R"(number='KPO/2024/3';kpo_origin=2;kpo_type=0;date='2024-04-10';)"
                               R"(signature_date='2024-04-10';wastecode_id=%1;mass=0.75;dry_mass=0;monthly=0;)"
                               R"(transport_type=1;zseie=-1;contrahent_id=%2)")
                                 .arg(equipment)
                                 .arg(foreign),
                             S(R"(date='2024-04-10';given_mass=0.75)")));
        InsertRow("zseie_element", S("keo_element_id=%1;zseie_id=%2;mass=0.5;zseie_type=0;proceeding=0")
                                       .arg(EntryOf(cards.back()))
                                       .arg(group));
        // The same group as the line before but with the other zseie_type, so the two lines may
        // not be merged or have their kinds swapped.
        InsertRow("zseie_element", S("keo_element_id=%1;zseie_id=%2;mass=0.25;zseie_type=1;proceeding=0")
                                       .arg(EntryOf(cards.back()))
                                       .arg(group));
        // This card has no contractor at all. Its text holds a dash in that place, and the import
        // must not invent a contractor for it.
        cards.push_back(Card(equipmentKeo, 12,
                             S(R"(number='KPO/2024/4';kpo_origin=3;kpo_type=1;date='2024-04-11';)"
                               R"(signature_date='2024-04-12';wastecode_id=%1;mass=0.4;dry_mass=0;monthly=0;)"
                               R"(transport_type=0;zseie=-1)")
                                 .arg(equipment),
                             S(R"(date='2024-04-11';received_mass=0.4;purpose=0;received_card='KPO/2024/4')")));
        InsertRow("zseie_element", S("keo_element_id=%1;zseie_id=%2;mass=0.4;zseie_type=0;proceeding=0")
                                       .arg(EntryOf(cards.back()))
                                       .arg(group));
        // A car battery handed on from its owner.
        cards.push_back(Card(batteryKeo, 7,
                             S(R"(number='KPO/2024/5';kpo_origin=0;kpo_type=0;date='2024-05-02';)"
                               R"(signature_date='2024-05-02';wastecode_id=%1;mass=0.125;dry_mass=0;monthly=0;)"
                               R"(transport_type=1;car_battery=-1;battery_from_owner=-1;contrahent_id=%2)")
                                 .arg(battery)
                                 .arg(firm),
                             S(R"(date='2024-05-02';given_mass=0.125)")));
        // A transfer to a natural person under its list's recovery method.
        const int method = int(db.Scalar(S(R"(SELECT FIRST 1 "id" FROM "recycling_method" ORDER BY "id")")));
        // The entry will carry both the id of this list row and the recovery method the row names,
        // and both have to come back.
        const int decree = InsertRow("decree", S("r_method_id=%1;lp='7';description='Odzysk';decree_type=3;"
                                                 "wastecode_id=%2")
                                                   .arg(method)
                                                   .arg(plain));
        cards.push_back(
            Card(keo, 8,
                 S(R"(number='Z';kpo_origin=4;kpo_type=0;date='2024-06-03';signature_date='2024-06-03';)"
                   R"(wastecode_id=%1;mass=2;dry_mass=0;monthly=0;transport_type=0)")
                     .arg(plain),
                 S(R"(date='2024-06-03';given_mass=2;decree_id=%1;recycling_method_id=%2)").arg(decree).arg(method)));
        // The tests rely on this order: place 0 is the transfer with the outside carrier, place 1
        // the monthly receipt with two parts, place 2 the equipment handed over.
        return cards;
    }

    // A communal register card of the commune 2860 (a commune's, or with
    // `pszok` a collection point's).
    int CommunalKeo(int code, bool pszok)
    {
        // The flag communal is -1 for both kinds of register card. The column communal_keo_type
        // tells them apart: 0 for the commune's card, 1 for a collection point's.
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "communal_keo_type", "commune_id", "is_ex", "deleted") )"
                        R"(VALUES ({id}, 'G/{id}', %1, %2, %3, -1, %4, 2860, 0, 0))")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(code)
                          .arg(pszok ? 1 : 0));
    }

    // The cards of every kind the communal list holds.
    std::vector<int> CommunalCards()
    {
        const int mixed = Code("20 03 01"), plain = Code("15 01 01"), equipment = Code("16 02 14");
        // The communal cards refer to this row for the commune in the department and period, so it
        // is inserted before them.
        const int info = InsertRow("commune_info", S("voivodship_id=7;poviat_id=455;commune_id=2860;department_id=%1;"
                                                     "period_id=%2;deleted=0")
                                                       .arg(DepartmentId)
                                                       .arg(PeriodId()));
        // Mixed waste goes on the commune's own card, packaging and equipment on cards of the
        // collection point. The kinds of transfer allowed differ between the two, as the refusal
        // cases show.
        const int communeKeo = CommunalKeo(mixed, false), pszokKeo = CommunalKeo(plain, true),
                  pszokEquipment = CommunalKeo(equipment, true);
        const int firm = Contrahent(S("'EKO-GMINA', 'Eko-Gmina sp. z o.o.', 0, 'EG1', '61-001', 'Poznań', "
                                      "'Przemysłowa', '12', NULL, '7781234567', NULL, NULL, NULL, NULL, NULL"));
        const int carrier = Contrahent(S("'WOZ', 'Woź s.c.', 1, 'WZ1', '60-100', 'Poznań', NULL, '7', NULL, NULL, "
                                         "NULL, NULL, NULL, NULL, NULL"));
        const int depot =
            InsertRow("contrah_dep", S(R"(contrahent_id=%1;name='SORT';longname='Sortownia';postal_code='61-002';)"
                                       R"(city='Poznań';voivodship_id=7;poviat_id=455;commune_id=2860;deleted=0)")
                                         .arg(firm));
        // Put in front of each card's own pairs. As the last pair of a column wins, a card can
        // still set another value: the first one ends with owner_data_type=1 although this text
        // says 0.
        const QString common = S("commune_info_id=%1;owner_data_type=0;communal=0;").arg(info);
        // Defaults of the entry in the same manner; the first card replaces both with 1.
        const QString entry = S("commune_kind=0;commune_type=0;");
        std::vector<int> cards;
        // A monthly collection of mixed waste from uninhabited rural
        // properties, the commune as its holder; its day is kept.
        cards.push_back(
            Card(communeKeo, 10,
                 common + S(R"(number='ODB/1';kpo_origin=7;kpo_type=1;date='2024-03-05';)"
                            R"(signature_date='2024-03-06';wastecode_id=%1;mass=4.5;dry_mass=0.2;)"
                            R"(monthly=-1;month='marzec';transport_type=0;contrahent_id=%2;)"
                            R"(owner_data_type=1;comment='trasa B';print_comment=-1;commited=-1)")
                              .arg(mixed)
                              .arg(firm),
                 entry + S(R"(date='2024-03-05';community_mass=4.5;dry_community_mass=0.2;contrahent_id=%1;)"
                           R"(received_card='ODB/1';commune_kind=1;commune_type=1;monthly=-1;month='marzec')")
                             .arg(firm)));
        // A handover in two batches, 2 + 3 = 5 Mg, by an outside carrier to
        // the contractor's sorting plant.
        cards.push_back(Card(communeKeo, 7,
                             common + S(R"(number='PRZ/1';own_number='W/7';kpo_origin=6;kpo_type=0;communal=-1;)"
                                        R"(date='2024-04-10';signature_date='2024-04-10';wastecode_id=%1;mass=5;)"
                                        R"(dry_mass=0;transport_type=2;contrahent_id=%2;contrah_dep_id=%3;)"
                                        R"(custom_owner=-1;custom_owner_address='ul. Polna 1')")
                                          .arg(mixed)
                                          .arg(firm)
                                          .arg(depot),
                             entry + S(R"(date='2024-04-10';given_mass=5)")));
        // The outside carrier and its vehicle, which go with transport_type=2 on the card.
        db.Execute(S(R"(INSERT INTO "contrah_to_kpo" ("contrahent_id", "kpo_id", "car_number") )"
                     R"(VALUES (%1, %2, 'PO 55555'))")
                       .arg(carrier)
                       .arg(cards.back()));
        // The two batches differ in mass, batch number and both commune columns, so a mix-up
        // between them would show. Each text is appended to the defaults that the batches share.
        for (const char *batch :
             {"mass=2;part_nr='A';commune_kind=0;commune_type=0", "mass=3;part_nr='B';commune_kind=1;commune_type=1"})
            InsertRow("communal_element", S("keo_element_id=%1;dry_mass=0;method_type=255;manage_type=255;"
                                            "car_battery=0;battery_from_owner=0;%2")
                                              .arg(EntryOf(cards.back()))
                                              .arg(S(batch)));
        // A monthly receipt at the collection point, 1.25 + 0.5 = 1.75 Mg.
        cards.push_back(Card(
            pszokKeo, 9,
            common +
                S(R"(number='PSZ/1';kpo_origin=5;kpo_type=1;date='2024-05-01';signature_date='2024-05-01';)"
                  R"(wastecode_id=%1;mass=1.75;dry_mass=0;monthly=-1;month='maj';print_sum=-1;)"
                  R"(no_obligation=-1;transport_type=1;car_number_names='PO 1';car_number='PO 1';contrahent_id=%2)")
                    .arg(plain)
                    .arg(firm),
            entry +
                S(R"(date='2024-05-01';received_mass=1.75;purpose=1;received_card='PSZ/1';monthly=-1;month='maj')")));
        InsertRow("kpo_element", S(R"(kpo_id=%1;date='2024-05-06';mass=1.25;dry_mass=0;car_number='PO 1';)"
                                   R"(car_number_name='PO 1';car_battery=0;battery_from_owner=0)")
                                     .arg(cards.back()));
        // The second part names no vehicle, so its vehicle columns are NULL and have to stay empty
        // in the comparison.
        InsertRow("kpo_element", S(R"(kpo_id=%1;date='2024-05-27';mass=0.5;dry_mass=0;car_battery=0;)"
                                   R"(battery_from_owner=0)")
                                     .arg(cards.back()));
        // Electrical equipment received (0.5 + 0.25) and handed over (0.4).
        const int group = int(db.Scalar(S(R"(SELECT FIRST 1 "id" FROM "zseie" WHERE "zseie_type"=1 )"
                                          R"(ORDER BY "id")")));
        // A receipt with neither a contractor nor a kind of transport; the latter is stored as -1,
        // not as 0, which would be a value of its own.
        cards.push_back(Card(pszokEquipment, 12,
                             common + S(R"(number='ZS/1';kpo_origin=14;kpo_type=1;zseie=-1;date='2024-06-03';)"
                                        R"(signature_date='2024-06-04';wastecode_id=%1;mass=0.75;dry_mass=0;)"
                                        R"(transport_type=-1;owner_data_type=1)")
                                          .arg(equipment),
                             entry + S(R"(date='2024-06-03';received_mass=0.75;purpose=1;received_card='ZS/1')")));
        // The two lines add up to the 0.75 on the card and differ in their zseie_type.
        InsertRow("zseie_element", S("keo_element_id=%1;zseie_id=%2;mass=0.5;zseie_type=0;proceeding=0")
                                       .arg(EntryOf(cards.back()))
                                       .arg(group));
        InsertRow("zseie_element", S("keo_element_id=%1;zseie_id=%2;mass=0.25;zseie_type=1;proceeding=0")
                                       .arg(EntryOf(cards.back()))
                                       .arg(group));
        cards.push_back(Card(pszokEquipment, 13,
                             common + S(R"(number='ZS/2';kpo_origin=13;kpo_type=0;zseie=-1;date='2024-06-20';)"
                                        R"(signature_date='2024-06-20';wastecode_id=%1;mass=0.4;dry_mass=0;)"
                                        R"(transport_type=1;contrahent_id=%2;owner_data_type=2;no_obligation=-1)")
                                          .arg(equipment)
                                          .arg(firm),
                             entry + S(R"(date='2024-06-20';given_mass=0.4;commune_kind=1)")));
        InsertRow("zseie_element", S("keo_element_id=%1;zseie_id=%2;mass=0.4;zseie_type=0;proceeding=0")
                                       .arg(EntryOf(cards.back()))
                                       .arg(group));
        // A handover to a natural person under its list's recovery method.
        const int method = int(db.Scalar(S(R"(SELECT FIRST 1 "id" FROM "recycling_method" ORDER BY "id")")));
        // A row of its own for the communal cards, built like the one in SampleCards. It is not
        // deleted with the cards, so the import finds it under the same id.
        const int decree = InsertRow("decree", S("r_method_id=%1;lp='7';description='Odzysk';decree_type=3;"
                                                 "wastecode_id=%2")
                                                   .arg(method)
                                                   .arg(plain));
        cards.push_back(Card(
            pszokKeo, 8,
            common + S(R"(number='OF/1';kpo_origin=15;kpo_type=0;communal=-1;date='2024-07-01';)"
                       R"(signature_date='2024-07-01';wastecode_id=%1;mass=0.3;dry_mass=0;)"
                       R"(transport_type=0)")
                         .arg(plain),
            entry +
                S(R"(date='2024-07-01';given_mass=0.3;decree_id=%1;recycling_method_id=%2)").arg(decree).arg(method)));
        // The handover has one batch with the whole mass of 0.3, unlike the transfer above, whose
        // mass is split over two.
        InsertRow("communal_element", S("keo_element_id=%1;mass=0.3;dry_mass=0;part_nr='OF';commune_kind=0;"
                                        "commune_type=0;method_type=255;manage_type=255;car_battery=0;"
                                        "battery_from_owner=0")
                                          .arg(EntryOf(cards.back())));
        return cards;
    }
    // Deletes the cards with all that hangs on them.
    void DeleteCards(const std::vector<int> &cards)
    {
        // Works from the leaves to the root. The batches and equipment lines are found through the
        // entry, so they have to go while the entry still exists.
        for (const int card : cards) {
            for (const char *table : {"communal_element", "zseie_element"})
                db.Execute(S(R"(DELETE FROM "%1" WHERE "keo_element_id" IN (SELECT "id" FROM "keo_element" WHERE )"
                             R"("kpo_id"=%2))")
                               .arg(S(table))
                               .arg(card));
            // These tables refer to the card directly and can be cleared in one go; the card's own
            // row follows last. Register cards and contractors stay.
            for (const char *table : {"kpo_element", "contrah_to_kpo", "keo_element"})
                db.Execute(S(R"(DELETE FROM "%1" WHERE "kpo_id"=%2)").arg(S(table)).arg(card));
            db.Execute(S(R"(DELETE FROM "kpo" WHERE "id"=%1)").arg(card));
        }
    }
    // Reads the workbook in the communal layout and stores it. The name passed on is a fixed text
    // that appears in the closing message; it need not be the name of the file that was opened.
    QString ImportCommunal(const QString &file, bool skip = true)
    {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        TKpoSheetImport import;
        // Reading is a step of its own: a fault found there is returned as the result, and the
        // storing step is not reached.
        if (QString fault = ReadKpoListSheet(*reader, import, kKpoSheetCommunal); !fault.isEmpty())
            return fault;
        return StoreKpoSheetImport(import, skip, S("gmina.xlsx"));
    }

    // Makes a second company with a department the current one.
    int SwitchToOtherCompany()
    {
        // Returns the id of the new department, which the tests need to count and read the
        // imported cards. The period of the context stays as it was.
        const int company = Insert(S(R"(INSERT INTO "company" ("id", "shortname") VALUES ({id}, 'Druga'))"));
        const int department = DepartmentRow(company);
        auto c = std::make_shared<TCompany>();
        c->Id = company;
        auto d = std::make_shared<TDepartment>();
        d->Id = department;
        // The department has to know its company, as the context holds both and they must belong
        // together.
        d->company = c;
        Context().CurrentCompany = c;
        Context().CurrentDepartment = d;
        // The cached lists may still hold the contractors of the first company. They are emptied
        // after the switch and the reference lists read again, so that the import has to treat the
        // contractors as new.
        ClearCachedLists();
        Dao().GetWasteCodes(CachedWasteCodeList());
        Dao().GetZseieCategories(CachedZseieList());
        Dao().GetVoivodships(CachedVoivodshipList());
        Dao().GetRecyclingMethods(CachedRecyclingMethodList());
        return department;
    }

    // A fresh copy of the database made the program's own: its data access,
    // services and cached lists. The copy leaves them at its end.
    struct TFreshCopy
    {
        // Owned here, and destroyed after the body of the destructor has run. The services are
        // thus detached while the database still exists.
        std::unique_ptr<TTestDb> db;
        ~TFreshCopy()
        {
            // The cached beans came from the copy, so they are dropped together with its services.
            DetachDataServices();
            ClearCachedLists();
        }
    };
    std::unique_ptr<TFreshCopy> OpenFreshCopy()
    {
        // Makes a second database the one the program works on. The caller has to keep the
        // returned object for as long as it imports or reads, since its end detaches the services
        // again.
        auto copy = std::make_unique<TFreshCopy>();
        // The services of the fixture's database have to let go first, before those of the copy
        // are attached.
        DetachDataServices();
        copy->db = std::make_unique<TTestDb>(TDbMode::Embedded);
        TDataDaoImpl &dao = copy->db->Dao();
        AttachDataServices(dao);
        // The loaders refer to the data access of the copy and may only be called while the copy
        // lives. The fixture's destructor clears them at the end of the test.
        AdministrativeLoaders().poviats = [&dao](TVoivodship &voivodship) { dao.GetPoviats(voivodship); };
        AdministrativeLoaders().communes = [&dao](TPoviat &poviat) { dao.GetCommunes(poviat); };
        // Beans of the first database must not remain in the lists, or the import would find
        // contractors that the copy does not have. The reference lists are then read from the
        // copy.
        ClearCachedLists();
        dao.GetWasteCodes(CachedWasteCodeList());
        dao.GetZseieCategories(CachedZseieList());
        dao.GetVoivodships(CachedVoivodshipList());
        dao.GetRecyclingMethods(CachedRecyclingMethodList());
        return copy;
    }

    // The register counterpart of ImportCommunal. Returns either the fault found while reading or
    // the message of the storing step, so a test can compare one text. With `skip` set, cards
    // already known are passed over; without it they are refused.
    QString Import(const QString &file, bool skip = true)
    {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        TKpoSheetImport import;
        // A fault ends the import before anything is written, which the tests of bad workbooks
        // rely on.
        if (QString fault = ReadKpoListSheet(*reader, import); !fault.isEmpty())
            return fault;
        return StoreKpoSheetImport(import, skip, S("lista.xlsx"));
    }

    // A register workbook of one card row (row 3, cells by column) and rows
    // of the other sheets (row 2 on).
    struct TRows
    {
        // Each map is one row, from the column number, counted from 1, to the cell. Columns that
        // are not named keep what the template has there.
        std::vector<std::map<int, TCellValue>> cards, carriers, parts, zseie;
    };
    // Starts from the exported template without cards, so the headings are the real ones, and puts
    // the given cells below them. The number of sheets can be lowered to make a file that is no
    // valid template.
    QString Workbook(const TRows &rows, int sheets = 4, int layout = kKpoSheetRegister)
    {
        TWorkbookModel model = KpoListWorkbook(layout, {});
        model.sheets.resize(std::size_t(sheets));
        // The order of this list is the order of the sheets: cards, carriers, parts, equipment
        // lines.
        const std::vector<std::map<int, TCellValue>> *lists[] = {&rows.cards, &rows.carriers, &rows.parts, &rows.zseie};
        for (int s = 0; s < sheets && s < 4; ++s)
            for (std::size_t r = 0; r < lists[s]->size(); ++r)
                for (const auto &[column, value] : (*lists[s])[r]) {
                    // The first sheet has two heading rows, the others one. The first card thus
                    // lands in row 3 and the second in row 4, the row named by the messages of
                    // spoiled cards; the first part or equipment line lands in row 2.
                    TModelCell &cell = model.sheets[std::size_t(s)].At(int(r) + (s == 0 ? 3 : 2), column);
                    // Only kind, number and text are taken over. Anything else the template cell
                    // carries remains.
                    cell.kind = value.kind;
                    cell.number = value.number;
                    cell.text = value.text;
                }
        // The name is the same on each call, so a new workbook replaces the one before it. A test
        // that needs two files at once has to name them itself.
        const QString file = folder.filePath(S("lista.xlsx"));
        SaveWorkbookAsXlsx(model, file);
        return file;
    }
    static TCellValue T(const char *text) { return TCellValue::Text(S(text)); }
    static TCellValue N(double value) { return TCellValue::Number(value); }
    // A date is stored the way spreadsheets do it, as a serial number, here for the start of the
    // day.
    static TCellValue D(int y, int m, int d) { return TCellValue::Date(DateTimeToSerial(QDate(y, m, d).startOfDay())); }
    // A plain transfer of 1.5 Mg of 15 01 01 to a new contractor.
    static std::map<int, TCellValue> CardRow(int id = 1, const char *number = "KPO/1")
    {
        // Holds just the cells an acceptable card needs. There is no month in column 7 and no date
        // of issue in column 9; a test adds, replaces or erases cells to get its own case.
        return {{1, N(id)},          {2, T("Przekazanie")}, {3, T(number)},    {6, D(2024, 2, 1)},
                {10, T("15 01 01")}, {11, N(1.5)},          {18, T("własny")}, {20, T("Nowa firma")},
                {21, T("NOWA")},     {22, T("firma")},      {23, T("NW1")}};
    }

    // Removed together with the fixture, so the workbooks of a test do not outlive it.
    QTemporaryDir folder;
    QStringList infos, questions;
    // The reply to every question unless a test sets another one.
    int answer = mrYes;
    bool m_signatureDate = false;
    bool m_zeroMass = false;
};

// Exported, then imported into a company that knows none of its contractors,
// every card comes back with every column the layout carries: its entry, new
// contractor and department, carriers, partial transfers and equipment
// lines; the ids of the contractors and register cards are new, the values
// the same.
TEST_F(KpoListSheet, ExportedCardsComeBackWhole)
{
    // Both directions run within one database. The old cards therefore stay where they are, and
    // only the current company and department change in between.
    std::vector<int> cards = SampleCards();
    const QStringList before = Rows(DepartmentId);
    ASSERT_EQ(before.size(), 6);
    const QString file = folder.filePath(S("lista.xlsx"));
    // Exported while the sample department is still current, since the export writes only cards of
    // the current department.
    SaveKpoListSheet(file, kKpoSheetRegister, cards);

    const int other = SwitchToOtherCompany();
    // The counts follow from the sample: six cards; three contractors, namely the firm, the
    // foreign one and the carrier; three register cards, one per waste code.
    EXPECT_EQ(Import(file), S("Dodano 6 KPO, dodano 3 kontrahentów, dodano 3 KEO z pliku <sel>lista.xlsx</sel>."));
    QStringList after = Rows(other);
    ASSERT_EQ(after.size(), before.size());
    // The register card ids differ by design: compare the cards' waste codes.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "card " << i;
    // One row is the original and the other was added for the second company. A single row would
    // mean that the import had reached for another company's contractor.
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "contrahent" WHERE "short_name"='EKO-TRANS')"), 2);
}

// Every kind of card the program stores comes back whole, whichever way the
// date of issue is printed: a contractor kept without a code, a transfer
// without a contractor, a transfer to a natural person without a recovery
// method and a monthly transfer without parts, beside the sample's cards.
TEST_F(KpoListSheet, EveryStoredKindComesBackWholeWhateverThePrintSettings)
{
    std::vector<int> cards = SampleCards();
    const int plain = Code("15 01 01");
    // The further cards go on the register card that the first sample card uses, so they add no
    // new waste code.
    const int keo = int(db.Scalar(S(R"(SELECT "keo_id" FROM "keo_element" WHERE "kpo_id"=%1)").arg(cards[0])));
    // The code is NULL here. The import has to accept the contractor and keep it without a code.
    const int codeless = Contrahent(S("'BEZ-KODU', 'Bez Kodu sp. j.', 0, NULL, '61-003', 'Poznań', NULL, NULL, "
                                      "NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
    struct TKind
    {
        // The texts are pairs as Card() takes them. They use names in braces instead of numbered
        // places, because the ids are only known when the test runs.
        int type;
        const char *card, *entry; // {code} the waste code, {codeless} the contractor without a code
    };
    const TKind kinds[] = {
        {7,
         "number='KPO/2024/6';kpo_origin=0;kpo_type=0;date='2024-07-01';signature_date='2024-07-03';"
         "wastecode_id={code};mass=0.5;dry_mass=0;transport_type=0;contrahent_id={codeless}",
         "date='2024-07-01';given_mass=0.5"},
        {7,
         "number='KPO/2024/7';kpo_origin=0;kpo_type=0;date='2024-07-02';signature_date='2024-07-02';"
         "wastecode_id={code};mass=0.25;dry_mass=0;transport_type=0",
         "date='2024-07-02';given_mass=0.25"},
        {8,
         "number='Z/2';kpo_origin=4;kpo_type=0;date='2024-07-04';signature_date='2024-07-05';"
         "wastecode_id={code};mass=1;dry_mass=0;transport_type=0",
         "date='2024-07-04';given_mass=1"},
        {7,
         "number='KPO/2024/8';kpo_origin=0;kpo_type=0;date='2024-08-01';signature_date='2024-08-30';"
         "wastecode_id={code};mass=2.5;dry_mass=0;monthly=-1;month='sierpień';transport_type=0;contrahent_id={"
         "codeless}",
         "date='2024-08-01';given_mass=2.5;monthly=-1;month='sierpień'"},
    };
    // The closing brace belongs to the searched text, so replacing {code} does not touch
    // {codeless}.
    for (const TKind &kind : kinds)
        cards.push_back(Card(keo, kind.type,
                             S(kind.card)
                                 .replace(S("{code}"), QString::number(plain))
                                 .replace(S("{codeless}"), QString::number(codeless)),
                             S(kind.entry)));
    const QStringList before = Rows(DepartmentId);
    // Six sample cards and the four kinds above.
    ASSERT_EQ(before.size(), 10);
    // Both files are written before the other companies are made current.
    QStringList files;
    // One file is written with the printing of the date switched off and one with it on. The date
    // of issue has to be in both.
    for (const bool printed : {false, true}) {
        Settings().KpoPrintSignatureDate = printed;
        // The setting becomes part of the file name, lista-0.xlsx or lista-1.xlsx, and is read
        // from there again below.
        files << folder.filePath(S("lista-%1.xlsx").arg(int(printed)));
        SaveKpoListSheet(files.back(), kKpoSheetRegister, cards);
    }
    for (const QString &file : files) {
        // The import runs under the same setting as the export of this file did.
        Settings().KpoPrintSignatureDate = file.endsWith(S("1.xlsx"));
        // A new company for each file. With the same one, the second round would find the cards of
        // the first and pass them over.
        const int other = SwitchToOtherCompany();
        // One contractor more than in the sample, the one without a code. The register cards
        // remain three, as the added cards share the code 15 01 01.
        EXPECT_EQ(Import(file), S("Dodano 10 KPO, dodano 4 kontrahentów, dodano 3 KEO z pliku <sel>lista.xlsx</sel>."));
        const QStringList after = Rows(other);
        ASSERT_EQ(after.size(), before.size()) << file.toStdString();
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << file.toStdString() << ", card " << i;
    }
}

// Every kind of card the program stores, written to the list's workbook and
// imported into a fresh copy of the database, comes back with every column
// of its rows (StoredCardText names what is left out and why). The date of
// issue is written though it is not printed, and what is empty in the
// workbook stays empty.
TEST_F(KpoListSheet, EveryStoredCardComesBackWholeIntoAnotherDatabase)
{
    // The constructor switched this on; here the date has to reach the workbook although it would
    // not be printed.
    Settings().KpoPrintSignatureDate = false;
    // Finds the cached bean of a code, or a null pointer when there is none. The result goes into
    // the cards directly, so the codes named in the cases have to exist.
    const auto code = [](const char *text) {
        for (const TWasteCodePtr &known : CachedWasteCodeList())
            if (known->level == 2 && known->code.text() == S(text))
                return known;
        return TWasteCodePtr();
    };
    // Any code will do that tracks dry mass and is not dangerous, so the first match of the list
    // is taken instead of a fixed one.
    TWasteCodePtr dryCode;
    for (const TWasteCodePtr &known : CachedWasteCodeList())
        if (known->level == 2 && known->dry_mass && !known->dangerous && !dryCode)
            dryCode = known;
    ASSERT_TRUE(dryCode);
    // The list of wastes for natural persons is reference data: the same
    // row in both databases.
    const int method = int(db.Scalar(S(R"(SELECT FIRST 1 "id" FROM "recycling_method" ORDER BY "id")")));
    // The id is chosen before the insert and written into the statement. The same text can then
    // run in both databases and give the row the same id, which keeps the entry's link comparable.
    const int decree = NextFixtureId();
    const QString decreeRow = S(R"(INSERT INTO "decree" ("id", "r_method_id", "lp", "description", "decree_type", )"
                                R"("wastecode_id") VALUES (%1, %2, '7', 'Odzysk', 3, %3))")
                                  .arg(decree)
                                  .arg(method)
                                  .arg(code("15 01 01")->Id);
    db.Execute(decreeRow);

    // The place of business and the service place: voivodship 7, poviat 455,
    // commune 2860.
    TCardPlace place;
    for (const TVoivodshipPtr &voivodship : CachedVoivodshipList())
        if (voivodship->Id == 7)
            place.voivodship = voivodship;
    ASSERT_TRUE(place.voivodship);
    // The poviats of a voivodship are not there until they are loaded, so this has to come before
    // the search below. The same goes for the communes of the poviat.
    LoadPoviats(*place.voivodship);
    for (const TPoviatPtr &poviat : place.voivodship->poviats)
        if (poviat->Id == 455)
            place.poviat = poviat;
    ASSERT_TRUE(place.poviat);
    LoadCommunes(*place.poviat);
    for (const TCommunePtr &commune : place.poviat->communes)
        if (commune->Id == 2860)
            place.commune = commune;
    ASSERT_TRUE(place.commune);

    // The contractors, stored as their editor stores them.
    const auto contrahent = [&](const char *shortName, const char *name, int kind, const char *contrahentCode) {
        // Sets what the four contractors have in common; the rest of the address is filled in
        // afterwards. The company is the current one, so a contractor belongs to it like one from
        // the editor.
        auto made = std::make_shared<TContrahent>();
        made->company = Context().CurrentCompany;
        made->short_name = S(shortName);
        made->longname = S(name);
        made->kind = kind;
        made->code = S(contrahentCode);
        return made;
    };
    const TContrahentPtr firm = contrahent("EKO-TRANS", "Eko-Trans sp. z o.o.", 0, "ET1");
    firm->postal_code = S("61-001");
    firm->city = S("Poznań");
    firm->street = S("Przemysłowa");
    firm->house_nr = S("12");
    firm->flat_nr = S("3a");
    firm->nip = S("7781234567");
    firm->regon = S("123456789");
    firm->phone = S("61 852 40 12");
    firm->fax = S("61 852 40 13");
    firm->email = S("biuro@eko-trans.pl");
    auto depot = std::make_shared<TContrahentDep>();
    depot->name = S("BAZA");
    depot->longname = S("Baza w Poznaniu");
    depot->postal_code = S("61-002");
    depot->city = S("Poznań");
    depot->street = S("Składowa");
    depot->house_nr = S("4");
    depot->voivodship = place.voivodship;
    depot->poviat = place.poviat;
    depot->commune = place.commune;
    // Hung on the contractor before storing, so that one store writes both and the department has
    // its id when cards refer to it.
    firm->departments.push_back(depot);
    // Given an empty code, not a missing one. Whatever the store makes of it has to be the same
    // after the import.
    const TContrahentPtr codeless = contrahent("BEZ-KODU", "Bez Kodu sp. j.", 0, "");
    codeless->city = S("Poznań");
    const TContrahentPtr foreign = contrahent("RECYCLE-DE", "Recycle GmbH", 2, "RDE");
    foreign->foreign_address = S("Hauptstr. 5, 10115 Berlin");
    const TContrahentPtr carrier = contrahent("TRANS-POL", "Trans-Pol s.c.", 1, "TP1");
    carrier->postal_code = S("60-100");
    carrier->city = S("Poznań");
    carrier->house_nr = S("7");
    {
        TContrahentDB store;
        RunInWriteTransaction([&] {
            // The carrier is stored here too, although it appears on one card only as a carrier.
            for (const TContrahentPtr &made : {firm, codeless, foreign, carrier})
                store.StoreContrahent(made);
        });
    }
    TZseiePtr group;
    // Compares ids instead of taking the first hit, so the result does not depend on how the
    // cached list is sorted.
    for (const TZseiePtr &known : CachedZseieList())
        if (known->zseie_type == 1 && (!group || known->Id < group->Id))
            group = known;
    ASSERT_TRUE(group);

    // The cases: each fills a card over the defaults (a transfer of 1.25 Mg
    // of 15 01 01 on 5 March, issued that day, own transport).
    const auto day = [](int month, int d) { return QDate(2024, month, d).startOfDay(); };
    // The registration numbers are derived from the vehicle text with the program's own function,
    // so the two columns agree as they do on real cards. The link to the card is set later, in the
    // loop.
    const auto part = [](const QDateTime &date, double mass, const char *vehicle) {
        auto made = std::make_shared<TKpoElement>();
        made->date = date;
        made->mass = mass;
        made->car_number_name = S(vehicle);
        made->car_number = JoinRegistrationNumbers(S(vehicle));
        return made;
    };
    // Both lines of a card use the same group and differ in mass and origin alone.
    const auto line = [&](double mass, int origin) {
        auto made = std::make_shared<TZseieElement>();
        made->zseie = group;
        made->mass = mass;
        made->zseie_type = origin;
        return made;
    };
    const auto vehicles = [](TKpo &card, const char *names) {
        card.car_number_names = S(names);
        card.car_number = JoinRegistrationNumbers(S(names));
    };
    struct TCase
    {
        const char *name;
        int origin; // 0 transfer, 1 receipt, 2 and 3 the same of equipment, 4 to a natural person
        // Gets the card and its entry with the defaults already set and changes only what makes
        // the case special.
        std::function<void(TKpo &, TKeoElement &)> fill;
    };
    // Fifteen cases, which together use five waste codes and all four contractors. The message
    // after the import counts exactly these.
    const TCase cases[] = {
        {"transfer to a department, produced as a service, a holder, remarks, issued two days later", 0,
         [&](TKpo &card, TKeoElement &entry) {
             card.own_number = S("W/1");
             // The card is dated 5 March by default, so the date of issue lies two days after it
             // and cannot be confused with it.
             card.signature_date = day(3, 7);
             card.contrahent = firm;
             card.contrah_dep = depot;
             vehicles(card, "Scania (PO 1A)");
             card.no_obligation = true;
             card.custom_owner = true;
             card.custom_owner_address = S("ul. Polna 1, Poznań");
             card.comment = S("pilne");
             card.print_comment = true;
             card.commited = true;
             entry.pgo = true;
             entry.pgo_voivodship = place.voivodship;
             entry.pgo_poviat = place.poviat;
             entry.pgo_commune = place.commune;
         }},
        {"dated the 14th, issued the 15th, the contractor's transport", 0,
         [&](TKpo &card, TKeoElement &) {
             // Days above 12 cannot be months, so a swap of day and month in the workbook would
             // not go unnoticed.
             card.date = day(11, 14);
             card.signature_date = day(11, 15);
             card.contrahent = firm;
             card.transport_type = 1;
             vehicles(card, "PO 2B");
         }},
        {"monthly receipt in two parts, issued mid-month, for recovery, DPO asked", 1,
         [&](TKpo &card, TKeoElement &entry) {
             card.monthly = true;
             card.month = S("marzec");
             card.date = day(3, 1);
             // Neither the first nor the last day of the month. A date of issue that was merely
             // worked out from the month would not match.
             card.signature_date = day(3, 17);
             card.print_sum = true;
             card.receipt = true;
             card.mass = 10.5;
             card.contrahent = firm;
             vehicles(card, "MAN (WA 1); Volvo (WA 2)");
             // The parts make up the mass of the card: 3.3 + 7.2 = 10.5.
             card.elements = {part(day(3, 4), 3.3, "MAN (WA 1)"), part(day(3, 20), 7.2, "Volvo (WA 2)")};
             entry.purpose = 1;
         }},
        {"monthly transfer without parts", 0,
         [&](TKpo &card, TKeoElement &) {
             card.monthly = true;
             card.month = S("sierpień");
             card.date = day(8, 1);
             // A monthly card may come without parts. There is then no sum to compare, and its
             // mass of 2.5 stands on its own.
             card.signature_date = day(8, 30);
             card.mass = 2.5;
             card.contrahent = codeless;
         }},
        {"contractor without a code", 0,
         [&](TKpo &card, TKeoElement &) {
             card.date = card.signature_date = day(7, 1);
             card.contrahent = codeless;
         }},
        {"transfer without a contractor", 0,
         [&](TKpo &card, TKeoElement &) { card.date = card.signature_date = day(7, 2); }},
        {"outside carrier", 0,
         [&](TKpo &card, TKeoElement &) {
             card.contrahent = firm;
             card.contrah_dep = depot;
             card.transport_type = 2;
             card.carriers = {carrier};
             // Runs parallel to the list of carriers: the first number belongs to the first
             // carrier, so both lists need the same length.
             card.carrier_car_numbers = {S("PZ 77777")};
         }},
        {"equipment handed over abroad by the contractor", 2,
         [&](TKpo &card, TKeoElement &entry) {
             card.wastecode = code("16 02 14");
             card.date = card.signature_date = day(4, 10);
             card.mass = 0.75;
             card.contrahent = foreign;
             card.transport_type = 1;
             // The sum 0.5 + 0.25 equals the 0.75 set on the card.
             entry.zseie_elements = {line(0.5, 0), line(0.25, 1)};
         }},
        {"equipment received without a contractor, exempt", 3,
         [&](TKpo &card, TKeoElement &entry) {
             card.wastecode = code("16 02 14");
             card.date = day(4, 11);
             card.signature_date = day(4, 12);
             card.mass = 0.4;
             card.no_obligation = true;
             entry.zseie_elements = {line(0.4, 0)};
         }},
        {"car battery handed on from its owner", 0,
         [&](TKpo &card, TKeoElement &) {
             card.wastecode = code("16 06 01*");
             card.date = card.signature_date = day(5, 2);
             card.mass = 0.125;
             card.contrahent = firm;
             card.car_battery = true;
             card.battery_from_owner = true;
         }},
        {"infectious waste, DPU asked", 0,
         [&](TKpo &card, TKeoElement &) {
             card.wastecode = code("18 01 03*");
             card.date = card.signature_date = day(5, 3);
             card.contrahent = firm;
             card.dpu_receipt = true;
         }},
        {"received with its dry mass", 1,
         [&](TKpo &card, TKeoElement &) {
             card.wastecode = dryCode;
             card.date = card.signature_date = day(6, 10);
             card.mass = 5;
             // Dry mass next to the full mass, on a code that allows it. The loop copies both to
             // the received columns of the entry.
             card.dry_mass = 1.2;
             card.contrahent = firm;
         }},
        {"natural person, the list's recovery method", 4,
         [&](TKpo &card, TKeoElement &entry) {
             card.date = card.signature_date = day(6, 3);
             card.mass = 2;
             // A bean with nothing but the id is enough here, as the row itself was inserted by
             // the statement above.
             auto chosen = std::make_shared<TDecree>();
             chosen->Id = decree;
             entry.decree = chosen;
             // The method is taken from the cached list, so the entry refers to a complete bean.
             for (const TRecyclingMethodPtr &known : CachedRecyclingMethodList())
                 if (known->Id == method)
                     entry.recycling_method = known;
         }},
        {"natural person without a recovery method", 4,
         [&](TKpo &card, TKeoElement &) { card.date = card.signature_date = day(6, 4); }},
        {"card of an older version, no date of issue", 1,
         [&](TKpo &card, TKeoElement &) {
             card.date = day(9, 9);
             // An empty date overrides the default. The import must leave it NULL and not fill in
             // the date of the card.
             card.signature_date = QDateTime();
             card.contrahent = codeless;
         }},
    };
    std::vector<int> ids;
    // One register card per waste code, shared by the cards of that code. With a new one for each
    // card, the counts before and after would not agree.
    std::map<int, TKeoPtr> registerCards;
    int n = 0;
    for (const TCase &c : cases) {
        auto card = std::make_shared<TKpo>();
        auto entry = std::make_shared<TKeoElement>();
        entry->kpo = card;
        entry->type = kEntryTypesOfOrigins[c.origin];
        // Origins 1 and 3 are receipts. This one flag decides the kpo_type of the card, which pair
        // of masses the entry fills and whether it names a received card.
        const bool receipt = c.origin == 1 || c.origin == 3;
        card->kpo_origin = c.origin;
        card->kpo_type = receipt ? 1 : 0;
        card->zseie = c.origin == 2 || c.origin == 3;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        // Padded to two digits, because the imported cards are read back sorted by number as text.
        // Without padding KPO/10/2024 would come before KPO/2/2024 and the cases would no longer
        // line up.
        card->number = S("KPO/%1/2024").arg(++n, 2, 10, QLatin1Char('0'));
        // From here on the defaults are set, and fill() runs after them so that a case can replace
        // any of them.
        card->wastecode = code("15 01 01");
        card->date = card->signature_date = day(3, 5);
        card->mass = 1.25;
        c.fill(*card, *entry);
        // Done after fill(), since that is where a case assigns its parts.
        for (const TKpoElementPtr &p : card->elements)
            p->kpo = card;
        // The entry repeats date, month and masses of the card. They are copied only now, so that
        // they follow the changes a case has made.
        entry->date = card->date;
        entry->monthly = card->monthly;
        entry->month = card->month.text();
        (receipt ? entry->received_mass : entry->given_mass) = card->mass;
        (receipt ? entry->dry_received_mass : entry->dry_given_mass) = card->dry_mass;
        // A receipt bears the number of the card on its entry; a transfer leaves the field empty.
        if (receipt)
            entry->received_card = card->number.text();
        // A reference into the map: filling it below also keeps the register card for the next
        // case with the same code.
        TKeoPtr &keo = registerCards[card->wastecode->Id];
        if (!keo) {
            keo = NumberedKeoCardForDepartment(card->wastecode, Context().CurrentDepartment);
            // The register card is stored in a transaction of its own and has its id before the
            // entry refers to it.
            RunInWriteTransaction([&] { KeoDBInstance()->StoreKeo(keo); });
        }
        entry->keo = keo;
        // Storing the entry also stores the card it points to, with its parts, carriers and
        // equipment lines. The check that follows confirms the card got an id.
        RunInWriteTransaction([&] { DataDao()->StoreKeoElement(entry); });
        ASSERT_GT(card->Id, 0) << c.name;
        ids.push_back(card->Id);
    }
    // Taken before the program moves to the other database, since StoredCardText reads whichever
    // one is current.
    std::vector<QStringList> before;
    for (const int id : ids)
        before.push_back(StoredCardText(id));
    const QString file = folder.filePath(S("lista.xlsx"));
    SaveKpoListSheet(file, kKpoSheetRegister, ids);

    // Held to the end of the test, as both the import and the reading of the results below need
    // this database.
    const std::unique_ptr<TFreshCopy> copy = OpenFreshCopy();
    // Puts the same reference row with the same id into the copy, or the recovery method of the
    // natural person could not be matched.
    copy->db->Execute(decreeRow);
    // An empty table to start from, so that what is read below can only come from the import.
    ASSERT_EQ(copy->db->Scalar(S(R"(SELECT COUNT(*) FROM "kpo")")), 0);
    // Fifteen cases, four contractors, and five register cards for 15 01 01, 16 02 14, 16 06 01*,
    // 18 01 03* and the code with dry mass.
    EXPECT_EQ(Import(file), S("Dodano 15 KPO, dodano 4 kontrahentów, dodano 5 KEO z pliku <sel>lista.xlsx</sel>."));
    std::vector<int> imported;
    // The copy has the same department id as the fixture's database. Sorted by number, the cards
    // follow the order of the cases.
    for (const int id : StoredIds(S(R"(SELECT "id" FROM "kpo" WHERE "department_id"=%1 AND "deleted"=0 )"
                                    R"(ORDER BY "number")")
                                      .arg(DepartmentId)))
        imported.push_back(id);
    ASSERT_EQ(imported.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const QStringList after = StoredCardText(imported[i]);
        // The number of lines must agree before they are compared by index. It differs when a
        // part, carrier or equipment line was lost or doubled.
        ASSERT_EQ(after.size(), before[i].size()) << cases[i].name;
        // On a failure the message names the case and lists just the columns that differ, as the
        // full rows are long.
        for (qsizetype r = 0; r < after.size(); ++r)
            EXPECT_EQ(after[r], before[i][r]) << cases[i].name << "\n" << DifferingColumns(after[r], before[i][r]);
    }
}

// The communal list's cards of every kind, exported, deleted and imported
// again, come back on their register cards with every column the layout
// carries; a second import of the same workbook adds nothing.
TEST_F(KpoListSheet, CommunalCardsComeBackWhole)
{
    const std::vector<int> cards = CommunalCards();
    const QStringList before = Rows(DepartmentId, kCommunalCardColumns);
    ASSERT_EQ(before.size(), 6);
    const QString file = folder.filePath(S("gmina.xlsx"));
    SaveKpoListSheet(file, kKpoSheetCommunal, cards);
    // Takes away the cards but leaves the register cards and contractors. The comparison can
    // therefore include their ids, unlike the round trip into another company.
    DeleteCards(cards);
    ASSERT_EQ(Cards(), 0);

    // Neither contractors nor register cards are mentioned, because all of them were found.
    EXPECT_EQ(ImportCommunal(file), S("Dodano 6 KPO z pliku <sel>gmina.xlsx</sel>."));
    const QStringList after = Rows(DepartmentId, kCommunalCardColumns);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "card " << i;
    // With `skip` left at its default, the six cards are recognised as already stored and passed
    // over.
    EXPECT_EQ(ImportCommunal(file), S("Dodano 0 KPO, pominięto 6 KPO już zapisanych lub powtórzonych z pliku "
                                      "<sel>gmina.xlsx</sel>."));
    EXPECT_EQ(Cards(), 6);
}

// A communal workbook with a fault anywhere stores nothing; the message
// names the rule, the row, the sheet and the column. Each case spoils the
// second of two collections of mixed waste on the commune's card.
TEST_F(KpoListSheet, ABadCommunalWorkbookStoresNothing)
{
    // Called for the register cards and the commune's data it sets up, which the rows below need.
    // Its six cards remain, so an unchanged stock means six and not zero.
    CommunalCards();
    // The names come from the database, as the import matches the place by name.
    const QString voivodship = db.ScalarText(S(R"(SELECT "name" FROM "adm_voivodship" WHERE "id"=7)"));
    const QString poviat = db.ScalarText(S(R"(SELECT "name" FROM "adm_poviat" WHERE "id"=455)"));
    const QString commune = db.ScalarText(S(R"(SELECT "name" FROM "adm_commune" WHERE "id"=2860)"));
    // A collection that the import accepts as it stands, so any refusal comes from the one cell a
    // case changes. The place and the code together lead to the register card of the commune.
    const auto row = [&](int id, const char *number) {
        return std::map<int, TCellValue>{{1, N(id)},
                                         {2, T("Odbiór")},
                                         {4, TCellValue::Text(voivodship)},
                                         {5, TCellValue::Text(poviat)},
                                         {6, TCellValue::Text(commune)},
                                         {7, T(number)},
                                         {10, D(2024, 2, 1)},
                                         {14, T("20 03 01")},
                                         {15, N(1.5)},
                                         {18, T("własny")},
                                         {55, T("zamieszkałe")},
                                         {56, T("miejski")},
                                         {57, T("dane gminy")}};
    };
    struct TCase
    {
        const char *name;
        int sheet; // 0 the cards, 2 the parts, 3 the equipment lines
        int column;
        TCellValue value;
        // The beginning of the expected message. Some cases stop before the number, as the way a
        // huge value is printed is not part of the rule.
        const char *message;
    };
    // Each case breaks a different rule: masses, dates, the kind of card against its register
    // card, the place, ids, the closed lists of words, and rows of other sheets that do not fit a
    // card.
    const TCase cases[] = {
        {"text inf", 0, 15, T("inf"),
         "Błąd: zła wartość w kolumnie z masą (inf). Wiersz: 4 (arkusz \"Lista KPO\", kolumna O)."},
        {"1e308", 0, 15, N(1e308), "Błąd: zła wartość w kolumnie z masą ("},
        {"10^12 Mg", 0, 15, N(1e12), "Błąd: zła wartość w kolumnie z masą ("},
        {"negative", 0, 15, N(-1), "Błąd: zła wartość w kolumnie z masą (-1). Wiersz: 4"},
        {"zero", 0, 15, N(0), "Błąd: masa na KPO musi być większa od zera. Wiersz: 4"},
        {"negative dry mass", 0, 16, N(-1), "Błąd: zła wartość w kolumnie z suchą masą (-1). Wiersz: 4"},
        {"date of 2023", 0, 10, D(2023, 12, 31),
         "Błąd: data KPO jest poza aktualnie wybranym rokiem. Wiersz: 4 (arkusz \"Lista KPO\", kolumna J)."},
        {"month of another date", 0, 11, T("kwiecień"),
         "Błąd: data KPO jest z innego miesiąca niż wskazany miesiąc. Wiersz: 4"},
        {"kind", 0, 2, T("Zbiórka"), "Błąd: zła wartość w kolumnie \"Rodzaj KPO\". Wiersz: 4"},
        {"receipt on the commune's card", 0, 2, T("Przyjęcie"),
         "Błąd: wybrany rodzaj KPO musi być umieszczona na karcie PSZOK. Wiersz: 4"},
        {"collection on a collection point's card", 0, 3, T("tak"),
         "Błąd: wybrany rodzaj KPO nie może być umieszczona na karcie PSZOK. Wiersz: 4"},
        {"unknown commune", 0, 6, T("Nibylandia"), "Błąd: brak gminy karty ewidencji odpadów. Wiersz: 4"},
        {"code without a register card", 0, 14, T("15 01 01"),
         "Błąd: brak KEO dla wskazanej gminy i kodu odpadu. Wiersz: 4"},
        {"repeated id", 0, 1, N(1),
         "Błąd: wartości w kolumnie \"Identyfikator KPO\" nie mogą się powtarzać. Wiersz: 4"},
        {"transport", 0, 18, T("kontrahenta"), "Błąd: zła wartość w kolumnie transport. Wiersz: 4"},
        {"property", 0, 55, T("inne"), "Błąd: zła wartość w kolumnie \"nieruchomości\". Wiersz: 4"},
        {"area", 0, 56, T(""), "Błąd: zła wartość w kolumnie \"teren\". Wiersz: 4"},
        {"holder", 0, 57, T("dane firmy"), "Błąd: zła wartość w kolumnie \"Gmina jako przekazujący\". Wiersz: 4"},
        {"batch of no card", 2, 1, N(9),
         "Błąd: nie znaleziono KPO o numerze wskazanym w arkuszu partii przekazań. Wiersz: 2 (arkusz \"Partie "
         "przekazań\", kolumna A)."},
        {"equipment of a collection", 3, 1, N(1), "Błąd: wprowadzono ZSEiE dla KPO o identyfikatorze. Wiersz: 2"},
    };
    for (const TCase &c : cases) {
        TRows rows;
        // Built anew for each case, so no spoiled cell carries over. The first card, in row 3,
        // stays sound; the second, in row 4, is the one to be spoiled.
        rows.cards = {row(1, "ODB/1"), row(2, "ODB/2")};
        if (c.sheet == 0)
            rows.cards[1][c.column] = c.value;
        else if (c.sheet == 2)
            rows.parts.push_back({{c.column, c.value}, {2, D(2024, 2, 3)}, {3, N(1.5)}});
        else
            rows.zseie.push_back({{c.column, c.value}, {2, T("1.1")}, {3, N(1.5)}, {4, T("Z gospodarstw domowych")}});
        // A sound first card must not be stored either, which is why the whole workbook is
        // imported and not just the bad row.
        const QString answer = ImportCommunal(Workbook(rows, 4, kKpoSheetCommunal));
        EXPECT_TRUE(answer.startsWith(S(c.message))) << c.name << ": " << answer.toStdString();
        // Still the six cards from the start of the test.
        EXPECT_EQ(Cards(), 6) << c.name;
    }
    // Both collections are sound: stored on the commune's card.
    TRows rows;
    // The same two rows without a spoiled cell are accepted, which proves that the refusals above
    // were not caused by the rows themselves.
    rows.cards = {row(1, "ODB/1"), row(2, "ODB/2")};
    EXPECT_EQ(ImportCommunal(Workbook(rows, 4, kKpoSheetCommunal)), S("Dodano 2 KPO z pliku <sel>gmina.xlsx</sel>."));
    // Six from the start and the two just imported.
    EXPECT_EQ(Cards(), 8);
}

// Only the ticked cards of the department and period are written, however
// many are ticked; an unticked card and a card of another department are left
// out.
TEST_F(KpoListSheet, OnlyTickedCardsOfTheDepartmentAreWritten)
{
    const std::vector<int> cards = SampleCards();
    // The lines are shaped like those of the list, ids joined by commas with -1 in front. The
    // first gets 5000 ids that belong to no card, from 1000000 to 1004999.
    QStringList lines{S("-1")};
    for (int id = 1000000; id < 1005000; ++id)
        lines.back() += S(",%1").arg(id);
    lines << S("-1,%1,%2").arg(cards[0]).arg(cards[2]);
    const std::vector<int> ids = KpoIdsOfLines(lines);
    // 5000 ids of the first line and two of the second; the leading -1 of both lines is not taken
    // as an id.
    ASSERT_EQ(ids.size(), 5002u);
    const TWorkbookModel model = KpoListWorkbook(kKpoSheetRegister, ids);
    ASSERT_EQ(model.sheets.size(), 4u);
    const TSheetModel &first = model.sheets[0];
    // Asserted, because the lines below use the cells without asking again. Cards start in row 3,
    // so two cards fill rows 3 and 4, and row 5 must be empty.
    ASSERT_NE(first.Find(3, 1), nullptr);
    ASSERT_NE(first.Find(4, 1), nullptr);
    EXPECT_EQ(first.Find(5, 1), nullptr);
    EXPECT_EQ(int(first.Find(3, 1)->number), cards[0]);
    EXPECT_EQ(first.Find(3, 2)->text, S("Przekazanie"));
    EXPECT_EQ(first.Find(3, 5)->text, S("Tak"));
    EXPECT_EQ(int(first.Find(4, 1)->number), cards[2]);
    EXPECT_EQ(first.Find(4, 2)->text, S("Przekazanie ZSEiE"));
    // The carrier of the first card; the equipment lines of the other.
    EXPECT_EQ(model.sheets[1].Find(2, 3)->text, S("TRANS-POL"));
    EXPECT_EQ(model.sheets[1].Find(2, 17)->text, S("PZ 77777"));
    // One row means the heading alone: neither ticked card is monthly, so there are no parts. The
    // monthly card of the sample was not ticked.
    EXPECT_EQ(model.sheets[2].RowCount(), 1);
    // Row 3 is the second equipment line, the one stored with zseie_type=1.
    EXPECT_EQ(model.sheets[3].Find(3, 4)->text, S("Od innych użytkowników"));
    // The same cards seen from another department are none of its own.
    SwitchToOtherCompany();
    // The two rows that remain are the headings. The ids are the same as before, so it is the
    // department that keeps the cards out.
    EXPECT_EQ(KpoListWorkbook(kKpoSheetRegister, ids).sheets[0].RowCount(), 2);
}

// The communal layout writes the ticked cards with the register card's
// commune columns and the holder's data.
TEST_F(KpoListSheet, CommunalLayoutWritesItsColumns)
{
    // The monthly receipt of the ordinary sample is enough here, as this test looks at the columns
    // of the layout and not at communal data.
    const std::vector<int> cards = SampleCards();
    const TWorkbookModel model = KpoListWorkbook(kKpoSheetCommunal, {cards[1]});
    const TSheetModel &first = model.sheets[0];
    EXPECT_EQ(first.Find(3, 7)->text, S("KPO/2024/2"));
    EXPECT_EQ(first.Find(3, 11)->text, S("marzec"));
    // A monthly card shows its month in column 11 and no day. The cell may be missing or present
    // without a value; both count as empty.
    EXPECT_TRUE(!first.Find(3, 10) || first.Find(3, 10)->kind == TSheetCellKind::Empty);
    EXPECT_EQ(first.Find(3, 14)->text, S("15 01 01"));
    EXPECT_DOUBLE_EQ(first.Find(3, 15)->number, 10.5);
    EXPECT_EQ(first.Find(3, 57)->text, S("dane firmy"));
    // Both parts, in date order.
    EXPECT_DOUBLE_EQ(model.sheets[2].Find(2, 3)->number, 3.3);
    // Rows 2 and 3 are the first two below the single heading row of this sheet.
    EXPECT_DOUBLE_EQ(model.sheets[2].Find(3, 3)->number, 7.2);
}

// A workbook with a fault anywhere stores nothing; the message names the
// rule, the row, the sheet and the column. Masses that are no real masses
// are refused like any other bad cell.
TEST_F(KpoListSheet, ABadWorkbookStoresNothing)
{
    struct TCase
    {
        const char *name;
        int sheet; // 0 the cards, 2 the parts
        int column;
        TCellValue value;
        // Compared with the beginning of the answer only, so a case can leave out what follows,
        // such as the sheet and column.
        const char *message;
    };
    // The cases cover masses, dates, the kind, ids, codes, the month, the yes and no columns, and
    // contractors. Numbers given as text, like "inf" and "NaN", are included, because a lenient
    // conversion would take them for masses.
    const TCase cases[] = {
        {"text inf", 0, 11, T("inf"),
         "Błąd: zła wartość w kolumnie z masą (inf). Wiersz: 4 (arkusz \"Lista KPO\", "
         "kolumna K)."},
        {"text NaN", 0, 11, T("NaN"), "Błąd: zła wartość w kolumnie z masą (NaN). Wiersz: 4"},
        {"1e308", 0, 11, N(1e308), "Błąd: zła wartość w kolumnie z masą ("},
        {"10^12 Mg", 0, 11, N(1e12), "Błąd: zła wartość w kolumnie z masą ("},
        {"negative", 0, 11, N(-1), "Błąd: zła wartość w kolumnie z masą (-1). Wiersz: 4"},
        {"zero", 0, 11, N(0), "Błąd: masa na KPO musi być większa od zera. Wiersz: 4"},
        {"date of 2023", 0, 6, D(2023, 12, 31), "Błąd: data KPO jest poza aktualnie wybranym rokiem. Wiersz: 4"},
        {"date of text", 0, 6, T("jutro"), "Błąd: niepoprawny format daty KPO. Wiersz: 4"},
        {"issue before card", 0, 9, D(2024, 1, 31),
         "Błąd: data wystawienia KPO nie może być wcześniejsza, niż data KPO. Wiersz: 4"},
        {"kind", 0, 2, T("Odbiór"), "Błąd: zła wartość w kolumnie \"Rodzaj KPO\". Wiersz: 4"},
        {"id", 0, 1, T("A1"),
         "Błąd: zła wartość w kolumnie \"Identyfikator KPO\". Musi zawierać liczbę całkowitą. "
         "Wiersz: 4"},
        {"repeated id", 0, 1, N(1),
         "Błąd: wartości w kolumnie \"Identyfikator KPO\" nie mogą się powtarzać. Wiersz: 4"},
        {"waste code", 0, 10, T("15 01 99"), "Błąd: zła wartość w kolumnie z kodem odpadu (15 01 99). Wiersz: 4"},
        {"month", 0, 7, T("marz"), "Błąd: zła nazwa miesiąca. Wiersz: 4"},
        {"flag", 0, 58, T("może"),
         "Błąd: zła wartość w kolumnie \"Zatwierdzona\". Dopuszczalne wartości to \"tak\", "
         "\"nie\" lub puste. Wiersz: 4"},
        {"contractor code", 0, 23, T("ABCDEF"), "Błąd: zbyt długi kod kontrahenta. Limit to 5 znaków. Wiersz: 4"},
        {"two codes", 0, 23, T("NW2"),
         "Błąd: kontrahent o skróconej nazwie NOWA na importowanej liście ma dwa różne "
         "kody NW1 oraz NW2. Wiersz: 4"},
        {"part of a card not monthly", 2, 1, N(1),
         "Błąd: wprowadzono partię przekazania miesięcznego dla KPO o identyfikatorze. Wiersz: 2 (arkusz \"Partie "
         "przekazań\", kolumna A)."},
    };
    for (const TCase &c : cases) {
        TRows rows;
        // Only the second card is spoiled, so the expected row is 4 throughout the first sheet,
        // and the sound card in row 3 must not be stored either.
        rows.cards = {CardRow(1, "KPO/1"), CardRow(2, "KPO/2")};
        if (c.sheet == 0) {
            rows.cards[1][c.column] = c.value;
        } else {
            // The part points at card 1, which has a date and no month. Its mass of 1.5 fits the
            // card, so the missing month is the only reason for the refusal.
            rows.parts.push_back({{1, N(1)}, {2, D(2024, 2, 3)}, {3, N(1.5)}});
        }
        // The import behind the second operator runs only when the check fails, to show the actual
        // answer.
        EXPECT_TRUE(Import(Workbook(rows)).startsWith(S(c.message)))
            << c.name << ": " << Import(Workbook(rows)).toStdString();
        EXPECT_EQ(Cards(), 0) << c.name;
        // The contractor is new in the workbook, so it too must be absent after a refusal.
        EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "contrahent" WHERE "short_name"='NOWA')"), 0) << c.name;
    }
}

// Sums of the parts and equipment lines must make the card's mass; a
// workbook of another shape is no template.
TEST_F(KpoListSheet, MassSumsAndShapeAreChecked)
{
    TRows rows;
    rows.cards = {CardRow()};
    // The card becomes a monthly one: it gets a month and loses its date in column 6. The capital
    // letter is accepted, and the stored month reads "luty".
    rows.cards[0][7] = T("Luty");
    rows.cards[0].erase(6);
    rows.parts = {{{1, N(1)}, {2, D(2024, 2, 3)}, {3, N(1.0)}}};
    // The card says 1.5 and its only part 1.0, so the sum does not match. The message points to
    // the card in row 3, not to the part.
    EXPECT_EQ(Import(Workbook(rows)),
              S("Błąd: dla KPO o identyfikatorze 1 masa na KPO nie zgadza się z sumą mas wprowadzonych przekazań. "
                "Wiersz: 3 (arkusz \"Lista KPO\", kolumna K)."));
    // The last day of February in a leap year still belongs to the month, and with it the sum is
    // right: 1.0 + 0.5 = 1.5. The part added after it, of 1 March, is one day too late.
    rows.parts.push_back({{1, N(1)}, {2, D(2024, 2, 29)}, {3, N(0.5)}});
    rows.parts.push_back({{1, N(1)}, {2, D(2024, 3, 1)}, {3, N(0.5)}});
    // The three parts add up to 2.0, so the sum is wrong as well, but the date is reported first.
    // Row 4 is the third part.
    EXPECT_EQ(Import(Workbook(rows)),
              S("Błąd: data partii KPO jest poza miesiącem wybranym na KPO. Wiersz: 4 (arkusz \"Partie przekazań\", "
                "kolumna B)."));
    // One sheet is missing, so the file is refused by its shape before any row matters.
    EXPECT_EQ(Import(Workbook({}, 3)), S("Błąd: importowany plik nie jest poprawnym szablonem importu KPO"));
    EXPECT_EQ(Cards(), 0);
    // 1.0 + 0.5 = 1.5 Mg: stored, dated the first of February; no date of
    // issue was given, so none is stored.
    rows.parts.pop_back();
    // With the part of March gone, the same workbook is accepted and brings a new contractor and
    // register card with it.
    EXPECT_EQ(Import(Workbook(rows)), S("Dodano 1 KPO, dodano 1 kontrahenta, dodano 1 KEO z pliku "
                                        "<sel>lista.xlsx</sel>."));
    // A missing date of issue is shown as a dash, so the text proves that it is NULL and was not
    // filled in from the card.
    EXPECT_EQ(db.ScalarText(S(R"(SELECT CAST("date" AS DATE) || ' ' || COALESCE(CAST("signature_date" AS DATE), )"
                              R"('-') || ' ' || "month" FROM "kpo" WHERE "number"='KPO/1')")),
              S("2024-02-01 - luty"));
}

// A card the period holds already, or one given twice in the sheet, is
// passed over or refused as the user chooses: importing a workbook twice
// never doubles its cards.
TEST_F(KpoListSheet, DuplicatesArePassedOverOrRefused)
{
    TRows rows;
    // The third row has an id of its own but repeats the number of the first. It is the number,
    // not the id in the sheet, that makes it a duplicate.
    rows.cards = {CardRow(1, "KPO/1"), CardRow(2, "KPO/2"), CardRow(3, "KPO/1")};
    const QString file = Workbook(rows);
    // Two stored and one passed over account for the three rows. Both stored cards share the
    // contractor and the register card, so one of each is added.
    EXPECT_EQ(Import(file), S("Dodano 2 KPO, dodano 1 kontrahenta, dodano 1 KEO, pominięto 1 KPO już zapisanych lub "
                              "powtórzonych z pliku <sel>lista.xlsx</sel>."));
    EXPECT_EQ(Cards(), 2);
    // Without `skip` the storing step throws instead of returning a message, and the count
    // afterwards shows that nothing was added.
    EXPECT_THROW(Import(file, false), EAppError);
    EXPECT_EQ(Cards(), 2);
    // Now all three rows are duplicates: two of stored cards, and the third repeats one of them
    // again.
    EXPECT_EQ(Import(file), S("Dodano 0 KPO, pominięto 3 KPO już zapisanych lub powtórzonych z pliku "
                              "<sel>lista.xlsx</sel>."));
    EXPECT_EQ(Cards(), 2);
    // Through the list's button the user is asked, and "Nie" stores nothing.
    answer = mrNo;
    // Emptied, so that a message found afterwards can only stem from the call below.
    infos.clear();
    // The way the program itself takes, with the question to the user, which the helper Import
    // leaves out.
    ImportKpoListFromXls(file, kKpoSheetRegister);
    // One question covers all duplicates, and KPO/1 is named in it next to KPO/2.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(S("<sel>KPO/1</sel>, <sel>KPO/2</sel>"))) << questions[0].toStdString();
    // After a "Nie" the import ends silently, without reporting a number of cards.
    EXPECT_TRUE(infos.isEmpty());
    EXPECT_EQ(Cards(), 2);
}

// A stored contractor given a department by a workbook that is refused
// keeps only its own departments: the cached bean the whole program holds
// gains nothing.
TEST_F(KpoListSheet, ARefusedWorkbookLeavesTheStoredContractorsAsTheyWere)
{
    // Stored without any department, so a department found on it later must come from the
    // workbook.
    Contrahent(S("'EKO-TRANS', 'Eko-Trans sp. z o.o.', 0, 'ET1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                 "NULL, NULL, NULL"));
    const QString voivodship = db.ScalarText(S(R"(SELECT "name" FROM "adm_voivodship" WHERE "id"=7)"));
    TRows rows;
    rows.cards = {CardRow(1, "KPO/1"), CardRow(2, "KPO/2")};
    // Both cards name the stored contractor and the same new department, with the voivodship it
    // lies in.
    for (auto &row : rows.cards) {
        row[20] = T("Eko-Trans sp. z o.o.");
        row[21] = T("EKO-TRANS");
        row[23] = T("ET1");
        row[36] = T("NOWY");
        row[42] = TCellValue::Text(voivodship);
    }
    // The fault sits in the second card. The first one, with its new department, stands before it
    // in the sheet, so a reader that attached departments at once would already have changed the
    // contractor.
    rows.cards[1][11] = T("inf");
    EXPECT_TRUE(Import(Workbook(rows)).startsWith(S("Błąd: zła wartość w kolumnie z masą (inf). Wiersz: 4")));
    // A department that was never stored has the id 0. Any such bean in the cached list would have
    // been left behind by the refused import.
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        for (const TContrahentDepPtr &department : contrahent->departments)
            EXPECT_GT(department->Id, 0) << department->name.text().toStdString();
    // Accepted, the department is stored once for both cards.
    rows.cards[1][11] = N(2);
    EXPECT_TRUE(Import(Workbook(rows)).startsWith(S("Dodano 2 KPO"))) << Import(Workbook(rows)).toStdString();
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "contrah_dep" WHERE "name"='NOWY')"), 1);
    // Counts the different departments the cards refer to. One means that both cards share the row
    // and neither lost its link to another one.
    EXPECT_EQ(Count(R"(SELECT COUNT(DISTINCT "contrah_dep_id") FROM "kpo" WHERE "deleted"=0)"), 1);
}

} // namespace
