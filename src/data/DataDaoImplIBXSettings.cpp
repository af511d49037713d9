// The general object: the settings kept in the database, the uses of
// processing-method items and transfer cards, the units named in a company's
// entries and the built-in reference lists.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "DataDaoImplIBX.h"

#include "AppErrors.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "Utf8Text.h"

#include <QFile>
#include <QHash>

// Resources of a static library are registered by name, outside any namespace.
static void InitDataResources()
{
    Q_INIT_RESOURCE(data_resources);
}

// Accepts a flag as a word or as a number: " true " and "-1" give true; "False", "0" and an empty
// text give false; "tak" throws EConvertError. FlagValue writes -1 and 0, so a flag stored with it
// reads back as it was set.
bool FlagFromText(const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return false;
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // A number too large for 64 bits leaves ok false as well and ends in the error, not in a
    // wrapped value.
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        throw EConvertError(S("\"%1\" nie jest poprawną wartością logiczną").arg(text));
    return number != 0;
}

// ================================================================ settings and version info

QString TDataDaoImplIBX::ReadSettingText(const char *column)
{
    return ReadFirstRowText(QStringLiteral("SELECT * FROM \"settings\";"), QLatin1StringView(column));
}

bool TDataDaoImplIBX::ReadSettingFlag(const char *column)
{
    return FlagFromText(ReadSettingText(column));
}

void TDataDaoImplIBX::WriteSetting(const char *column, const std::function<void(TFbParam &)> &bind)
{
    // One column of the one row; the parameter is named after the column.
    const QString name = QLatin1String(column);
    TFbQuery &q = *m_updateQuery;
    RunWritePassingErrors([&] {
        // Both places of %1 take the column: "tpp" gives UPDATE "settings" set "tpp"=:tpp;. The
        // name becomes part of the statement, so it has to be a fixed column name, as the callers
        // here pass; the value travels as a parameter. Having no WHERE relies on the table holding
        // one row.
        q.SetSQL(QStringLiteral("UPDATE \"settings\" set \"%1\"=:%1;").arg(name));
        // Comes after SetSQL, since the parameter exists only once the statement text is known.
        // The caller's function decides whether a number or a text is bound.
        bind(q.ParamByName(QLatin1StringView(column)));
        q.ExecSQL();
    });
}

namespace {
auto FlagValue(bool value)
{
    // True is stored as -1, the value the "deleted" columns use too. The lambda holds its own copy
    // of the value, so it does not depend on the argument still being there when WriteSetting
    // calls it.
    return [value](TFbParam &p) { p.SetInteger(value ? -1 : 0); };
}
auto IntegerValue(int value)
{
    return [value](TFbParam &p) { p.SetInteger(value); };
}
auto TextValue(const QString &value)
{
    return [value](TFbParam &p) { p.SetString(value); };
}
} // namespace

int TDataDaoImplIBX::GetKeoActivityMode()
{
    // toInt gives 0 for an empty or non-numeric text, so a mode that was not set reads as mode 0
    // and raises no error.
    return ReadSettingText("keo_activity").toInt();
}

void TDataDaoImplIBX::SetKeoActivityMode(int mode)
{
    WriteSetting("keo_activity", IntegerValue(mode));
}

int TDataDaoImplIBX::GetPersonPrintType()
{
    return ReadSettingText("person_print_type").toInt();
}

// The parameter type limits what is stored to 0 to 255; the getter takes any integer it finds.
void TDataDaoImplIBX::SetPersonPrintType(quint8 type)
{
    WriteSetting("person_print_type", IntegerValue(type));
}

bool TDataDaoImplIBX::GetAllowPpu()
{
    return ReadSettingFlag("allow_ppu");
}

void TDataDaoImplIBX::SetAllowPpu(bool value)
{
    // The write comes before the loop: if it throws, the cached codes stay loaded, which still
    // fits the old setting.
    WriteSetting("allow_ppu", FlagValue(value));
    // The processing methods offered for a waste code depend on it.
    for (const auto &code : CachedWasteCodeList())
        code->Loaded = false;
}

bool TDataDaoImplIBX::GetAllowLossStatus()
{
    return ReadSettingFlag("allow_loss_status");
}

void TDataDaoImplIBX::SetAllowLossStatus(bool value)
{
    // Same order as in SetAllowPpu, and the same reset: with Loaded cleared, the cached codes no
    // longer pass for loaded under the old setting.
    WriteSetting("allow_loss_status", FlagValue(value));
    for (const auto &code : CachedWasteCodeList())
        code->Loaded = false;
}

bool TDataDaoImplIBX::GetAllowEvidenceOnKep()
{
    return ReadSettingFlag("allow_evidence_on_kep");
}

void TDataDaoImplIBX::SetAllowEvidenceOnKep(bool value)
{
    WriteSetting("allow_evidence_on_kep", FlagValue(value));
}

QString TDataDaoImplIBX::GetTppPath()
{
    return ReadSettingText("tpp_path");
}

void TDataDaoImplIBX::SetTppPath(const QString &value)
{
    WriteSetting("tpp_path", TextValue(value));
}

QString TDataDaoImplIBX::GetTpp()
{
    return ReadSettingText("tpp");
}

void TDataDaoImplIBX::SetTpp(const QString &value)
{
    WriteSetting("tpp", TextValue(value));
}

bool TDataDaoImplIBX::GetMultiContrah()
{
    return ReadSettingFlag("multi_contrah");
}

bool TDataDaoImplIBX::GetRequireLogin()
{
    // This flag is kept in version_info, not in settings, so ReadSettingFlag cannot fetch it; the
    // text still goes through the same conversion.
    return FlagFromText(
        ReadFirstRowText(QStringLiteral("SELECT * FROM \"version_info\";"), QLatin1StringView("require_login")));
}

void TDataDaoImplIBX::SetRequireLogin(bool value)
{
    TFbQuery &q = *m_updateQuery;
    RunWritePassingErrors([&] {
        q.SetSQL(QStringLiteral("UPDATE \"version_info\" set \"require_login\"=:require_login;"));
        q.ParamByName("require_login").SetInteger(value ? -1 : 0);
        q.ExecSQL();
    });
}

QString TDataDaoImplIBX::GetVersionInfoData()
{
    return ReadFirstRowText(QStringLiteral("SELECT * FROM \"version_info\";"), QLatin1StringView("v_data"));
}

void TDataDaoImplIBX::SetVersionInfoData(const QString &value)
{
    TFbQuery &q = *m_updateQuery;
    RunWritePassingErrors([&] {
        // The parameter is called hash although the column is v_data. The name ties this line to
        // ParamByName below, so both have to change together.
        q.SetSQL(QStringLiteral("UPDATE \"version_info\" set \"v_data\"=:hash;"));
        q.ParamByName("hash").SetString(value);
        q.ExecSQL();
    });
}

// ================================================================ uses of entries

bool TDataDaoImplIBX::IsDecreeTypeUsed(int decreeType)
{
    // Only live entries of live cards of live departments of live companies.
    return AnyCounted(
        {
            "SELECT COUNT(*) AS n FROM \"keo_element\" AS el JOIN \"decree\" AS dcr ON el.\"decree_id\" = dcr.\"id\" "
            "JOIN \"keo\" AS card ON el.\"keo_id\" = card.\"id\" JOIN \"department\" AS dep ON card.\"department_id\" "
            "= "
            "dep.\"id\" JOIN \"company\" AS com ON dep.\"company_id\" = com.\"id\" WHERE dcr.\"decree_type\" = "
            ":decree_type "
            "AND el.\"type\" IN (3, 4) AND el.\"deleted\" = 0 AND card.\"deleted\" = 0 AND dep.\"deleted\" = 0 AND "
            "com.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"kezseie_collected\" AS el JOIN \"decree\" AS dcr ON el.\"decree_id\" = "
            "dcr.\"id\" "
            "JOIN \"kezseie\" AS card ON el.\"kezseie_id\" = card.\"id\" JOIN \"department\" AS dep ON "
            "card.\"department_id\" = dep.\"id\" JOIN \"company\" AS com ON dep.\"company_id\" = com.\"id\" WHERE "
            "dcr.\"decree_type\" = :decree_type AND el.\"type\" = 4 AND el.\"deleted\" = 0 AND card.\"deleted\" = 0 "
            "AND "
            "dep.\"deleted\" = 0 AND com.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"kezseie_managed\" AS el JOIN \"decree\" AS dcr ON el.\"decree_id\" = "
            "dcr.\"id\" "
            "JOIN \"kezseie\" AS card ON el.\"kezseie_id\" = card.\"id\" JOIN \"department\" AS dep ON "
            "card.\"department_id\" = dep.\"id\" JOIN \"company\" AS com ON dep.\"company_id\" = com.\"id\" WHERE "
            "dcr.\"decree_type\" = :decree_type AND el.\"type\" IN (6, 7) AND el.\"deleted\" = 0 AND card.\"deleted\" "
            "= 0 "
            "AND dep.\"deleted\" = 0 AND com.\"deleted\" = 0",
        },
        QLatin1StringView("decree_type"), decreeType);
}

// One entry with a decree of type 9 is enough, in any of three places: keo_element with type 3 or
// 4, kezseie_collected with type 4, or kezseie_managed with type 6 or 7.
bool TDataDaoImplIBX::IsDecreeType9Used()
{
    return IsDecreeTypeUsed(9);
}

bool TDataDaoImplIBX::IsDecreeType8Used()
{
    return IsDecreeTypeUsed(8);
}

// Returns 0 when no row has this kpo_id. Stored records have Ids above 0, so the caller can tell
// the two cases apart.
int TDataDaoImplIBX::FindKeoElementIdByKpo(int kpoId)
{
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral("SELECT keoel.\"id\" as id FROM \"keo_element\" as keoel where keoel.\"kpo_id\"=:kpo_id;"));
    q->ParamByName("kpo_id").SetInteger(kpoId);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

// Gives 0 for none, like FindKeoElementIdByKpo. Rows marked deleted do not count, and of several
// live ones the first from the server is taken.
int TDataDaoImplIBX::FindKepManagedIdByKpo(int kpoId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"kep_managed\" WHERE \"kpo_id\"=:kpo_id and \"deleted\"=0"));
    q->ParamByName("kpo_id").SetInteger(kpoId);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

// ================================================================ units named in a company's entries

namespace {

// The unit ids of one grouped read, in the order the server gives them.
std::vector<int> ReadUnitIds(const QString &sql, const std::function<void(TFbQuery &)> &bind)
{
    // The ids are collected in full and the query is released on return, so the callers look up
    // their units without a read of this method still open.
    std::vector<int> ids;
    TPooledQuery q;
    q->SetSQL(sql);
    bind(*q);
    q->Open();
    // The column is taken by position because its name differs between the statements; each of
    // them must select the unit id first.
    for (; !q->Eof(); q->Next())
        ids.push_back(q->Fields(0).AsInteger());
    return ids;
}

// Shared by the three Pgo queries. The text stops inside the ON condition of keo_element, so a
// caller can go on with AND, as GetPgoVoivodshipIds does, or start its WHERE. It contains
// :period_id, which each caller therefore has to bind.
const char *const PgoJoins =
    "FROM \"company\" AS com LEFT JOIN \"department\" AS dep ON dep.\"company_id\"=com.\"id\" AND dep.\"deleted\"=0 "
    "LEFT JOIN \"keo\" AS keo ON keo.\"department_id\"=dep.\"id\" AND keo.\"period_id\"=:period_id AND "
    "keo.\"deleted\"=0 LEFT JOIN \"keo_element\" AS ke ON ke.\"keo_id\"=keo.\"id\" AND ke.\"deleted\"=0";

// The optional condition belongs in the middle, in the join of keo, so a constant text would not
// do. An entry names just its commune; poviat and voivodship are reached from there through the
// adm tables. No period is asked for, so cards of all periods take part.
QString CommunityJoins(bool nonCommunalOnly)
{
    return QStringLiteral(
               "FROM \"company\" AS com LEFT JOIN \"department\" AS dep ON dep.\"company_id\"=com.\"id\" AND "
               "dep.\"deleted\"=0 LEFT JOIN \"keo\" AS keo ON keo.\"department_id\"=dep.\"id\" AND keo.\"deleted\"=0") +
           (nonCommunalOnly ? QStringLiteral(" AND keo.\"communal\"=0") : QString()) +
           QStringLiteral(" LEFT JOIN \"keo_element\" AS keoel ON keoel.\"keo_id\"=keo.\"id\" AND keoel.\"deleted\"=0 "
                          "LEFT JOIN \"adm_commune\" AS admc ON admc.\"id\"=keoel.\"commune_id\" LEFT JOIN "
                          "\"adm_poviat\" AS admp ON admp.\"id\"=admc.\"poviat_id\" LEFT JOIN \"adm_voivodship\" AS "
                          "admv ON admv.\"id\"=admp.\"voivodship_id\" ");
}

int CurrentPeriodId()
{
    // Without a current period the id 0 is bound. No stored card has that period, so the Pgo lists
    // come out empty.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->Id : 0;
}

} // namespace

// First of three steps from voivodship to poviat to commune, where the unit given to one step
// filters its result. GROUP BY yields a unit once however many entries name it, and the test of
// "produced_type" also drops departments and cards without entries.
void TDataDaoImplIBX::GetPgoVoivodshipIds(const TCompany &company, TVoivodshipList &result)
{
    const auto ids = ReadUnitIds(QLatin1String("SELECT ke.\"pgo_voivodship_id\" ") + QLatin1String(PgoJoins) +
                                     QLatin1String(" AND ke.\"type\"=1 WHERE ke.\"produced_type\"=2 AND "
                                                   "com.\"id\"=:company_id GROUP BY ke.\"pgo_voivodship_id\";"),
                                 [&](TFbQuery &q) {
                                     q.ParamByName("period_id").SetInteger(CurrentPeriodId());
                                     q.ParamByName("company_id").SetInteger(company.Id);
                                 });
    // Cleared only after the read, so a failing query leaves the caller's list as it was.
    result.clear();
    for (int id : ids)
        result.push_back(CachedVoivodship(id));
}

// The voivodship serves twice: its Id filters the entries, and each poviat found is then looked up
// within it. A null one is bound as 0.
void TDataDaoImplIBX::GetPgoPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship, TPoviatList &result)
{
    const auto ids = ReadUnitIds(
        QLatin1String("SELECT ke.\"pgo_poviat_id\" ") + QLatin1String(PgoJoins) +
            QLatin1String(" WHERE ke.\"produced_type\"=2 AND ke.\"pgo_voivodship_id\"=:pgo_voivodship_id AND "
                          "com.\"id\"=:company_id GROUP BY ke.\"pgo_poviat_id\""),
        [&](TFbQuery &q) {
            q.ParamByName("period_id").SetInteger(CurrentPeriodId());
            q.ParamByName("pgo_voivodship_id").SetInteger(voivodship ? voivodship->Id : 0);
            q.ParamByName("company_id").SetInteger(company.Id);
        });
    result.clear();
    for (int id : ids)
        result.push_back(LookupPoviatOfVoivodship(id, voivodship));
}

void TDataDaoImplIBX::GetPgoCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result)
{
    const auto ids =
        ReadUnitIds(QLatin1String("SELECT ke.\"pgo_commune_id\" ") + QLatin1String(PgoJoins) +
                        QLatin1String(" WHERE ke.\"produced_type\"=2 AND ke.\"pgo_poviat_id\"=:pgo_poviat_id "
                                      "AND com.\"id\"=:company_id GROUP BY ke.\"pgo_commune_id\""),
                    [&](TFbQuery &q) {
                        q.ParamByName("period_id").SetInteger(CurrentPeriodId());
                        q.ParamByName("pgo_poviat_id").SetInteger(poviat ? poviat->Id : 0);
                        q.ParamByName("company_id").SetInteger(company.Id);
                    });
    result.clear();
    for (int id : ids)
        result.push_back(LookupCommuneOfPoviat(id, poviat));
}

// The community lists rest on entries of type 10. Passing true here narrows the cards to those
// with "communal" = 0.
void TDataDaoImplIBX::GetCommunityVoivodshipIds(const TCompany &company, TVoivodshipList &result)
{
    const auto ids = ReadUnitIds(QStringLiteral("SELECT admv.\"id\" ") + CommunityJoins(true) +
                                     QStringLiteral("where COM.\"id\"=:company_id and keoel.\"type\"=10 group by "
                                                    "admv.\"id\";"),
                                 [&](TFbQuery &q) { q.ParamByName("company_id").SetInteger(company.Id); });
    result.clear();
    for (int id : ids)
        result.push_back(CachedVoivodship(id));
}

// For a voivodship with Id 5, the poviats come from entries whose commune leads up to admv."id" 5.
// Entries without a commune drop out, since the left joins give them a null there.
void TDataDaoImplIBX::GetCommunityPoviatIds(const TCompany &company, const TVoivodshipPtr &voivodship,
                                            TPoviatList &result)
{
    const auto ids = ReadUnitIds(QStringLiteral("SELECT admp.\"id\" ") + CommunityJoins(false) +
                                     QStringLiteral("where COM.\"id\"=:company_id and keoel.\"type\"=10 and "
                                                    "admv.\"id\"=:voivodship_id group by admp.\"id\";"),
                                 [&](TFbQuery &q) {
                                     q.ParamByName("company_id").SetInteger(company.Id);
                                     q.ParamByName("voivodship_id").SetInteger(voivodship ? voivodship->Id : 0);
                                 });
    result.clear();
    for (int id : ids)
        result.push_back(LookupPoviatOfVoivodship(id, voivodship));
}

// The poviat filters the query and is passed on to the lookup of each commune; a null one is bound
// as 0.
void TDataDaoImplIBX::GetCommunityCommuneIds(const TCompany &company, const TPoviatPtr &poviat, TCommuneList &result)
{
    const auto ids = ReadUnitIds(QStringLiteral("SELECT admc.\"id\" ") + CommunityJoins(false) +
                                     QStringLiteral("where COM.\"id\"=:company_id and keoel.\"type\"=10 and "
                                                    "admp.\"id\"=:poviat_id group by admc.\"id\";"),
                                 [&](TFbQuery &q) {
                                     q.ParamByName("company_id").SetInteger(company.Id);
                                     q.ParamByName("poviat_id").SetInteger(poviat ? poviat->Id : 0);
                                 });
    result.clear();
    for (int id : ids)
        result.push_back(LookupCommuneOfPoviat(id, poviat));
}

// ================================================================ reference lists

void TDataDaoImplIBX::GetAddressList(TAddressList &result)
{
    result.clear();
    TPooledQuery q;
    // The join serves the order alone, as al.* already holds the fields read below. Being a left
    // join, it keeps an address that has no voivodship.
    q->SetSQL(QStringLiteral("select al.* from \"address_list\" as al left join \"adm_voivodship\" as av on "
                             "al.\"voivodship_id\" = av.\"id\" order by av.\"name\";"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto address = std::make_shared<TAddress>();
        address->Id = q->FieldByName("id").AsInteger();
        address->name = q->FieldByName("name").AsString();
        address->street = q->FieldByName("street").AsString();
        address->postal_code = q->FieldByName("postal_code").AsString();
        address->city = q->FieldByName("city").AsString();
        address->phone = q->FieldByName("phone").AsString();
        address->fax = q->FieldByName("fax").AsString();
        address->www = q->FieldByName("www").AsString();
        address->email = q->FieldByName("email").AsString();
        address->type = q->FieldByName("type").AsInteger();
        address->voivodship = CachedVoivodship(q->FieldByName("voivodship_id").AsInteger());
        address->bdo_id = q->FieldByName("bdo_id").AsString();
        result.push_back(address);
    }
}

// A row is id;parent;level;title;link. "12;;1;A;B" gives Id 12, level 1, title A, link B and
// leaves parent_id at its default; "13;12;2;C;D" has parent 12. A single bad row throws and
// discards the acts parsed before it, so the caller gets the complete list or none.
TLegalActList ParseLegalActs(const QString &text)
{
    TLegalActList acts;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Splitting at the line feed leaves the carriage return of Windows line ends, which would
        // otherwise become part of the link.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Also skips the empty piece that split gives after a final line break. A line of blanks
        // is not empty: it has one field and counts as an error.
        if (line.isEmpty())
            continue;
        // There is no quoting, so a title or link must not contain a semicolon: "5;;1;A;B;C" gives
        // title A and link B, and C is ignored.
        const QStringList fields = line.split(QLatin1Char(';'));
        const auto number = [&](const QString &field, bool &ok) { return field.trimmed().toInt(&ok); };
        // parentOk starts as true because an empty parent is allowed and is not converted; the
        // other two have to be earned by a successful conversion.
        bool idOk = false, parentOk = true, levelOk = false;
        if (fields.size() >= 5) {
            auto act = std::make_shared<TLegalAct>();
            act->Id = number(fields[0], idOk);
            if (!fields[1].isEmpty())
                act->parent_id = number(fields[1], parentOk);
            act->level = number(fields[2], levelOk);
            act->title = fields[3];
            act->link = fields[4];
            if (idOk && parentOk && levelOk) {
                acts.push_back(act);
                continue;
            }
        }
        // Reached by rows with too few fields and by rows with a bad number. i + 1 counts from 1
        // and includes the skipped empty lines, so it is the line number in the text. The line is
        // filled in last, so a "%1" inside it stays as it is.
        throw EConvertError(S("Błędny wiersz %1 listy aktów prawnych: \"%2\"").arg(i + 1).arg(line));
    }
    return acts;
}

void TDataDaoImplIBX::GetLegalActs(TLegalActList &result)
{
    // Has to come before the open: resources in a static library are not sure to be registered on
    // their own, and the path below would then not be found.
    InitDataResources();
    QFile file(QStringLiteral(":/rcdata/legal_act"));
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(S("Brak wbudowanej listy aktów prawnych."));
    // The caller's list is assigned once parsing is through, so a bad row leaves it unchanged.
    result = ParseLegalActs(QString::fromUtf8(file.readAll()));
}

void TDataDaoImplIBX::GetFeeRzgwList(TFeeRzgwList &result)
{
    result.clear();
    TPooledQuery q;
    // Without ORDER BY the order of this list is up to the server; a caller that needs a fixed one
    // has to sort.
    q->SetSQL(QStringLiteral("SELECT * FROM \"fee_rzgw\";"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto rzgw = std::make_shared<TFeeRzgw>();
        rzgw->rzgw_id = q->FieldByName("id").AsInteger();
        rzgw->name = q->FieldByName("name").AsString();
        result.push_back(rzgw);
    }
}
