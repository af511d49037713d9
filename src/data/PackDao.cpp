/*
 * Reads and writes packaging cards, recovery records, received documents and yearly settings as
 * beans over SQL. Reads go through a TFeeReadQuery, and the list readers fill a local list that
 * replaces the caller's only after the read succeeded. Writes go through UpdateQuery() inside a
 * write transaction, with the id deciding between insert and update. Removal mostly sets "deleted"
 * to -1, which the list reads filter out, while document lines are deleted physically. The two
 * composite saves store the parent first, because its id goes into the child rows, and put ids
 * back when the write throws.
 */
#include "PackDao.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "DataDaoImplIBX.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "FeeReadQuery.h"
#include "PackTables.h"

namespace {

template <typename Bean> void StorePackRow(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean)
{
    // Only a positive id means a stored row: 17 is updated, while 0 or a temporary -3 is inserted.
    // Modified is cleared last, so a statement that throws leaves the bean marked as changed.
    if (bean->Id > 0)
        UpdateBean(table, *UpdateQuery(), *bean);
    else
        InsertBean(table, *UpdateQuery(), bean);
    bean->Modified = false;
}

void FlagPackRowDeleted(QLatin1StringView table, int id)
{
    TFbQuery &q = *UpdateQuery();
    // A table name cannot be a query parameter, so it is joined into the text between the quotes;
    // the callers here take it from the bean tables. Live rows hold 0 in "deleted".
    q.SetSQL(QStringLiteral(R"(UPDATE ")") + table + QStringLiteral(R"(" SET "deleted"=-1 WHERE "id"=:id)"));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

// A delete that answers false instead of raising; the write is rolled back.
bool FlagPackRowDeletedQuietly(QLatin1StringView table, int id)
{
    try {
        RunInWriteTransaction([&] { FlagPackRowDeleted(table, id); }, TWriteStart::BeforeGuard);
        return true;
    } catch (...) {
        // Whatever was thrown is dropped here, so the caller learns that the delete failed but not
        // why.
        return false;
    }
}

// Surplus rows carry "pack_type" 1 to 6, kept in surplusMasses at indexes 0 to 5.
constexpr int kSurplusRows = 6;

} // namespace

void TPackDao::GetPackCards(int department, const TPeriodPtr &period, int kind, TPackCardList &result)
{
    // Filled apart from `result`, so a query that throws leaves the caller's list as it was.
    TPackCardList list;
    TFeeReadQuery q;
    QString sql = PackCardTable().SelectSql() +
                  QStringLiteral(R"( WHERE "department_id"=:department AND "period_id"=:period AND "deleted"=0)");
    // This condition must agree with the one that sets the parameter below: for kind 5 the text
    // has no :kind to set.
    if (kind != 5)
        sql += QStringLiteral(R"( AND "type"=:kind)");
    q->SetSQL(sql + QStringLiteral(R"( ORDER BY "id")"));
    q->ParamByName("department").SetInteger(department);
    // Without a period the query looks for period id 0 instead of dropping the condition.
    q->ParamByName("period").SetInteger(period ? period->Id : 0);
    if (kind != 5)
        q->ParamByName("kind").SetInteger(kind);
    q->Open();
    PackCardTable().ReadAll(*q, list);
    // The cards share the caller's period object, so its details are at hand without another read.
    for (const auto &card : list)
        card->period = period;
    result = std::move(list);
}

void TPackDao::GetPackCardElements(const TPackCard &card, TPackCardElementList &result)
{
    TPackCardElementList list;
    TFeeReadQuery q;
    q->SetSQL(PackCardElementTable().SelectSql() +
              QStringLiteral(R"( WHERE "pack_card_id"=:card AND "deleted"=0 ORDER BY "date", "id")"));
    q->ParamByName("card").SetInteger(card.Id);
    q->Open();
    PackCardElementTable().ReadAll(*q, list);
    result = std::move(list);
}

void TPackDao::LoadPackCardElements(TPackCard &card)
{
    // The card is both the source and the owner of the result. That works because its id is read
    // before the list is replaced.
    GetPackCardElements(card, card.elements);
}

void TPackDao::LoadPackCardElement(TPackCardElement &element)
{
    TFeeReadQuery q;
    q->SetSQL(PackCardElementTable().SelectSql() + QStringLiteral(R"( WHERE "id"=:id)"));
    q->ParamByName("id").SetInteger(element.Id);
    q->Open();
    // An entry whose row is not found keeps its fields as they were, yet is marked loaded below
    // all the same.
    if (!q->Eof())
        PackCardElementTable().Read(*q, element);
    element.Loaded = true;
}

void TPackDao::SavePackCard(const TPackCardPtr &card)
{
    RunInRunningOrOwnWrite([&] {
        StorePackRow(PackCardTable(), card);
        // Flagging comes after the store because a card not yet stored gets its id there; both
        // statements belong to one write.
        if (card->Removed)
            FlagPackRowDeleted(PackCardTable().Table(), card->Id);
    });
}

bool TPackDao::DeletePackCard(const TPackCardPtr &card)
{
    return FlagPackRowDeletedQuietly(PackCardTable().Table(), card->Id);
}

void TPackDao::SavePackCardElement(const TPackCardElementPtr &element)
{
    RunInRunningOrOwnWrite([&] { StorePackRow(PackCardElementTable(), element); });
}

bool TPackDao::DeletePackCardElement(const TPackCardElementPtr &element)
{
    return FlagPackRowDeletedQuietly(PackCardElementTable().Table(), element->Id);
}

void TPackDao::GetPackFees(const TPeriodPtr &period, bool withType7, TPackCardTypeList &result)
{
    TPackCardTypeList list;
    // Without the year's period there are no rates: never another year's.
    if (period && period->Id > 0) {
        TFeeReadQuery q;
        // The rates drive the query, so a material without a rate in this period is absent, while
        // a rate whose material row is missing still comes through the left join, without a name.
        q->SetSQL(QStringLiteral(R"(SELECT f."id", f."pack_card_type_id", t."name", f."fee", f."salvaged", )"
                                 R"(f."recycled", f."recycled_all" FROM "pack_fee" f )"
                                 R"(LEFT JOIN "pack_card_type" t ON t."id"=f."pack_card_type_id" )"
                                 R"(WHERE f."period_id"=:period )") +
                  (withType7 ? QString() : QStringLiteral(R"(AND f."pack_card_type_id"<>7 )")) +
                  QStringLiteral(R"(ORDER BY f."pack_card_type_id")"));
        q->ParamByName("period").SetInteger(period->Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto type = std::make_shared<TPackCardType>();
            // Two ids are in play: the material takes "pack_card_type_id" and the rate below takes
            // the "id" of its own row.
            type->Id = q->FieldByName("pack_card_type_id").AsInteger();
            type->name = q->FieldByName("name").AsString();
            auto fee = std::make_shared<TPackFee>();
            fee->Id = q->FieldByName("id").AsInteger();
            fee->period = period;
            fee->cardType = type->Id;
            fee->fee = q->FieldByName("fee").AsDouble();
            fee->salvaged = q->FieldByName("salvaged").AsDouble();
            fee->recycled = q->FieldByName("recycled").AsDouble();
            fee->recycledAll = q->FieldByName("recycled_all").AsDouble();
            type->fee = fee;
            list.push_back(type);
        }
    }
    result = std::move(list);
}

void TPackDao::GetPackFeesOfYear(int year, bool withType7, TPackCardTypeList &result)
{
    // The period is looked up by the year in digits, 2024 as "2024"; a null answer passes on to
    // GetPackFees, which then gives an empty list.
    GetPackFees(m_general->GetPeriodByName(QString::number(year)), withType7, result);
}

void TPackDao::GetPackRecycledList(int department, const TPeriodPtr &period, TPackRecycledList &result)
{
    TPackRecycledList list;
    TFeeReadQuery q;
    q->SetSQL(
        PackRecycledTable().SelectSql() +
        QStringLiteral(
            R"( WHERE "department_id"=:department AND "period_id"=:period AND "deleted"=0 ORDER BY "date", "id")"));
    q->ParamByName("department").SetInteger(department);
    q->ParamByName("period").SetInteger(period ? period->Id : 0);
    q->Open();
    PackRecycledTable().ReadAll(*q, list);
    result = std::move(list);
}

void TPackDao::SavePackRecycled(const TPackRecycledPtr &record)
{
    RunInRunningOrOwnWrite([&] { StorePackRow(PackRecycledTable(), record); });
}

void TPackDao::DeletePackRecycled(int id)
{
    RunInRunningOrOwnWrite([&] { FlagPackRowDeleted(PackRecycledTable().Table(), id); });
}

void TPackDao::GetPackDpos(int department, const TPeriodPtr &period, TPackDpoList &result)
{
    TPackDpoList list;
    {
        // The inner block ends this query before m_general is asked for the contractors.
        TFeeReadQuery q;
        q->SetSQL(PackDpoTable().SelectSql() +
                  QStringLiteral(
                      R"( WHERE "department_id"=:department AND "period_id"=:period AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("department").SetInteger(department);
        q->ParamByName("period").SetInteger(period ? period->Id : 0);
        q->Open();
        PackDpoTable().ReadAll(*q, list);
    }
    // A contractor deleted since stays the document's: a save writes it back.
    for (const auto &document : list)
        if (document->contrahent)
            document->contrahent = m_general->ContrahentOrPlaceholder(document->contrahent->Id);
    result = std::move(list);
}

void TPackDao::GetPackDpoElements(TPackDpo &document)
{
    TPackDpoElementList lines;
    TFeeReadQuery q;
    q->SetSQL(PackDpoElementTable().SelectSql() +
              QStringLiteral(R"( WHERE "pack_dpo_id"=:document AND "deleted"=0 ORDER BY "id")"));
    q->ParamByName("document").SetInteger(document.Id);
    q->Open();
    PackDpoElementTable().ReadAll(*q, lines);
    // The whole list is replaced, so lines added or edited but not yet saved are lost.
    document.elements = std::move(lines);
}

void TPackDao::SavePackDpo(const TPackDpoPtr &document)
{
    // Ids given in a write that is rolled back are taken back.
    std::vector<std::pair<TBean *, int>> previousIds{{document.get(), document->Id}};
    // Raw pointers are enough here: the document keeps its lines alive, and the list is not
    // trimmed until the write is over.
    for (const auto &line : document->elements)
        previousIds.emplace_back(line.get(), line->Id);
    try {
        RunInRunningOrOwnWrite([&] {
            // Stored first, because a new document has no id for its lines until then.
            StorePackRow(PackDpoTable(), document);
            for (const auto &line : document->elements) {
                if (line->Deleted) {
                    // A line added and removed before any save has no row, so there is nothing to
                    // delete.
                    if (line->Id > 0) {
                        TFbQuery &q = *UpdateQuery();
                        q.SetSQL(QStringLiteral(R"(DELETE FROM "pack_dpo_element" WHERE "id"=:id)"));
                        q.ParamByName("id").SetInteger(line->Id);
                        q.ExecSQL();
                    }
                    continue;
                }
                line->packDpo = document->Id;
                StorePackRow(PackDpoElementTable(), line);
            }
        });
    } catch (...) {
        // Suppose a new document took id 40 and its second line then failed: document and lines
        // return to their former ids, 0 for new ones. Otherwise the next save would try to update
        // rows that the rollback removed.
        for (auto [bean, id] : previousIds)
            bean->Id = id;
        throw;
    }
    // Done only after the write succeeded; a failed save keeps the flagged lines, so a retry
    // deletes them again.
    std::erase_if(document->elements, [](const TPackDpoElementPtr &line) { return line->Deleted; });
}

void TPackDao::DeletePackDpo(int id)
{
    RunInRunningOrOwnWrite([&] { FlagPackRowDeleted(PackDpoTable().Table(), id); });
}

TPackSettingsPtr TPackDao::GetPackSettings(int company, int period)
{
    auto settings = std::make_shared<TPackSettings>();
    settings->company = company;
    settings->period = period;
    {
        TFeeReadQuery q;
        // One query brings the settings together with their masses, one row per surplus row. The
        // left join still gives a row when there are no masses, and the order puts the lowest
        // settings id first with its masses by "pack_type".
        q->SetSQL(QStringLiteral(
            R"(SELECT s."id", s."rate_kind", s."start_year", s."pack_type_0", s."pack_type_1", )"
            R"(s."pack_type_2", s."pack_type_3", s."surplus", s."campaign_type", p."mass" )"
            R"(FROM "pack_settings" s LEFT JOIN "pack_surplus" p ON p."settings_id"=s."id" )"
            R"(WHERE s."company_id"=:company AND s."period_id"=:period ORDER BY s."id", p."pack_type")"));
        q->ParamByName("company").SetInteger(company);
        q->ParamByName("period").SetInteger(period);
        q->Open();
        if (!q->Eof()) {
            settings->Id = q->FieldByName("id").AsInteger();
            settings->rateKind = q->FieldByName("rate_kind").AsInteger();
            settings->startYear = q->FieldByName("start_year").AsInteger() != 0;
            // The column name is built from the index, "pack_type_0" to "pack_type_3".
            for (int kind = 0; kind < 4; ++kind)
                settings->packTypes[kind] = q->FieldByName(QStringLiteral("pack_type_%1").arg(kind)).AsInteger();
            settings->surplus = q->FieldByName("surplus").AsDouble();
            settings->campaignType = q->FieldByName("campaign_type").AsInteger();
            // Fewer than six surplus rows: the last one's mass repeats.
            for (int i = 0; i < kSurplusRows; ++i) {
                // The first mass comes from the row already fetched, and each later one needs a
                // step forward. With stored masses 5 and 7 the result is 5, 7, 7, 7, 7, 7: the
                // third step meets the end, and later ones copy without stepping.
                if (i > 0 && !q->Eof()) {
                    q->Next();
                    // Rows of another settings record for the same company and period must not be
                    // mixed in. As the rows are sorted by settings id, the first id does not come
                    // back once it has changed.
                    if (q->Eof() || q->FieldByName("id").AsInteger() != settings->Id) {
                        settings->surplusMasses[i] = settings->surplusMasses[i - 1];
                        continue;
                    }
                } else if (i > 0) {
                    settings->surplusMasses[i] = settings->surplusMasses[i - 1];
                    continue;
                }
                settings->surplusMasses[i] = q->FieldByName("mass").AsDouble();
            }
        }
    }
    // No row was found, so this read turns into a write that stores the defaults. New settings
    // have no agreements or campaigns yet, which is why the rest is skipped.
    if (settings->Id == 0) {
        SavePackSettings(settings);
        return settings;
    }
    TAgreementList agreements;
    {
        TFeeReadQuery q;
        q->SetSQL(PackAgreementTable().SelectSql() + QStringLiteral(R"( WHERE "pack_settings_id"=:id ORDER BY "id")"));
        q->ParamByName("id").SetInteger(settings->Id);
        q->Open();
        PackAgreementTable().ReadAll(*q, agreements);
    }
    // Type 0 is a planned agreement; other values go to the reached ones.
    for (const auto &agreement : agreements)
        (agreement->agreementType == 0 ? settings->plannedAgreements : settings->reachedAgreements)
            .push_back(agreement);
    TFeeReadQuery q;
    // Campaigns are filtered by "deleted" because SavePackSettings only flags the removed ones;
    // agreements above are read without such a filter.
    q->SetSQL(PackCampaignTable().SelectSql() +
              QStringLiteral(R"( WHERE "pack_settings_id"=:id AND "deleted"=0 ORDER BY "id")"));
    q->ParamByName("id").SetInteger(settings->Id);
    q->Open();
    PackCampaignTable().ReadAll(*q, settings->campaigns);
    return settings;
}

void TPackDao::SavePackSettings(const TPackSettingsPtr &settings)
{
    const int previousId = settings->Id;
    try {
        RunInRunningOrOwnWrite([&] {
            TFbQuery &q = *UpdateQuery();
            // Worked out before the id is assigned, since afterwards new settings would look like
            // stored ones; the later branches depend on it.
            const bool created = settings->Id <= 0;
            if (created) {
                // The id is drawn ahead of the insert because the surplus rows, agreements and
                // campaigns need it too. RDB$DATABASE holds exactly one row, so the generator
                // advances once.
                q.SetSQL(QStringLiteral(R"(SELECT gen_id("GUID",1) AS "id" FROM RDB$DATABASE)"));
                q.Open();
                settings->Id = q.FieldByName("id").AsInteger();
                q.Close();
                q.SetSQL(QStringLiteral(
                    R"(INSERT INTO "pack_settings" ("id", "company_id", "period_id", "rate_kind", "start_year", )"
                    R"("pack_type_0", "pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type") VALUES )"
                    R"((:id, :company, :period, :rate_kind, :start_year, :t0, :t1, :t2, :t3, :surplus, :campaign_type))"));
                q.ParamByName("company").SetInteger(settings->company);
                q.ParamByName("period").SetInteger(settings->period);
            } else {
                // Company and period are not among the updated columns: they identify the settings
                // and are written only at creation. The other parameter names match the insert's,
                // so both statements share the assignments below.
                q.SetSQL(QStringLiteral(
                    R"(UPDATE "pack_settings" SET "rate_kind"=:rate_kind, "start_year"=:start_year, "pack_type_0"=:t0, )"
                    R"("pack_type_1"=:t1, "pack_type_2"=:t2, "pack_type_3"=:t3, "surplus"=:surplus, )"
                    R"("campaign_type"=:campaign_type WHERE "id"=:id)"));
            }
            q.ParamByName("id").SetInteger(settings->Id);
            q.ParamByName("rate_kind").SetInteger(settings->rateKind);
            // True is stored as -1; GetPackSettings takes any value other than 0 as true.
            q.ParamByName("start_year").SetInteger(settings->startYear ? -1 : 0);
            for (int kind = 0; kind < 4; ++kind)
                q.ParamByName(QStringLiteral("t%1").arg(kind)).SetInteger(settings->packTypes[kind]);
            q.ParamByName("surplus").SetDouble(settings->surplus);
            q.ParamByName("campaign_type").SetInteger(settings->campaignType);
            if (created)
                q.ExecSQL();
            else
                ExecSQLExpectingRow(q);
            for (int type = 1; type <= kSurplusRows; ++type) {
                const double mass = created ? 0 : settings->surplusMasses[type - 1];
                bool stored = false;
                // Surplus rows of settings just created cannot exist yet, so the update is skipped
                // and six rows with mass 0 are inserted.
                if (!created) {
                    q.SetSQL(QStringLiteral(
                        R"(UPDATE "pack_surplus" SET "mass"=:mass WHERE "settings_id"=:settings AND "pack_type"=:type)"));
                    q.ParamByName("mass").SetDouble(mass);
                    q.ParamByName("settings").SetInteger(settings->Id);
                    q.ParamByName("type").SetInteger(type);
                    q.ExecSQL();
                    // The count of updated rows shows whether the row exists. If only types 1 to 4
                    // are stored, the updates for 5 and 6 touch nothing and those two are inserted
                    // below.
                    stored = q.RowsAffected() > 0;
                }
                // A missing row is made, so that no entered mass is lost.
                if (!stored) {
                    q.SetSQL(QStringLiteral(R"(INSERT INTO "pack_surplus" ("id", "settings_id", "pack_type", "mass") )"
                                            R"(VALUES (gen_id("GUID",1), :settings, :type, :mass))"));
                    q.ParamByName("mass").SetDouble(mass);
                    q.ParamByName("settings").SetInteger(settings->Id);
                    q.ParamByName("type").SetInteger(type);
                    q.ExecSQL();
                }
            }
            for (const TAgreementList *agreements : {&settings->plannedAgreements, &settings->reachedAgreements})
                for (const auto &agreement : *agreements) {
                    // Set on each save, because agreements added to new settings could not know
                    // the id before this write.
                    agreement->settings = settings->Id;
                    StorePackRow(PackAgreementTable(), agreement);
                }
            for (const auto &campaign : settings->campaigns) {
                if (campaign->Deleted) {
                    // A campaign that was not stored yet needs no statement. Flagged ones stay in
                    // the list in memory, unlike the lines in SavePackDpo.
                    if (campaign->Id > 0)
                        FlagPackRowDeleted(PackCampaignTable().Table(), campaign->Id);
                    continue;
                }
                campaign->settings = settings->Id;
                StorePackRow(PackCampaignTable(), campaign);
            }
        });
    } catch (...) {
        // A new row rolled back is new again.
        settings->Id = previousId;
        throw;
    }
}
