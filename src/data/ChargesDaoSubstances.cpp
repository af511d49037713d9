/*
 * Reads and writes the air and sludge substances, the groups they are collected in and their rate
 * per period. Reads build fresh beans from the rows, then pour them into beans that are already
 * cached, so pointers held elsewhere stay valid. Group lines and rates find their substance by id
 * through LookupFeeSubstance, which searches the cached air list and then m_sludgeSubstances.
 * Saves insert or update depending on the id, and a saved substance takes its rates from its
 * parent. Deletes only mark the row, and the list reads of groups and air substances filter on
 * that mark.
 */
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansUtils.h"
#include "ChargesDao.h"

#include "BeanTable.h"
#include "DataUnit.h"
#include "FeeReadQuery.h"
#include "FeeTables.h"
#include "SlowdownProbe.h"

#include <algorithm>

namespace {

// User groups that burn fuel hang under this heading, the others under the next.
constexpr int kBurningGroupsHeading = 130151;
constexpr int kOtherGroupsHeading = 130152;
// Diesel oil, added after the catalogue was numbered, is listed before 130122.
constexpr int kDieselGroup = 130153;
constexpr int kDieselFollower = 130122;

// What the editors of groups and substances write, checked against the lists' reads.
const TRowCheck &SubstanceGroupCheck()
{
    // The five columns are exactly those that the UPDATE in SaveSubstanceGroup sets, and
    // GetSubstanceGroups selects them all before it stamps a group. A new editable column has to
    // be added in all three places.
    static const TRowCheck check("fee_emission_tech_sub_group",
                                 {"parent_id", "name", "entity", "fuel_type", "combustion"});
    return check;
}

const TRowCheck &SubstanceCheck()
{
    // Same pairing as for groups: SaveSubstance updates these five columns and GetAirSubstances
    // selects them. The mg flag is absent because it is written only on insert.
    static const TRowCheck check("fee_emission_tech_sub",
                                 {"parent_id", "description", "air_condition", "code", "combustion"});
    return check;
}

} // namespace

// Air substances are tried first, then the sludge list that GetSludgeSubstances stores. Sludge ids
// are therefore found only once that list has been filled, and an id in neither list gives a null
// pointer that callers have to expect.
TFeeSubstancePtr TChargesDao::LookupFeeSubstance(int id) const
{
    if (auto substance = BeanWithId(CachedList<TFeeSubstance>(clkAirSubstances), id))
        return substance;
    return BeanWithId(m_sludgeSubstances, id);
}

TFeeSubstanceGroupPtr TChargesDao::LookupSubstanceGroup(int id)
{
    return LookupCachedBean<TFeeSubstanceGroup>(clkSubstanceGroups, id);
}

// Reads the rows into new beans, swaps in the already cached bean wherever there is one, and sorts
// last. The result can thus mix new beans with ones that other code already holds.
void TChargesDao::GetAirSubstances(TFeeSubstanceList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetAirSubstances");
    TFeeSubstanceList list;
    {
        TFeeReadQuery q;
        // Group 1 marks the air substances in a table shared with sludge, which is group 2.
        // SaveSubstance inserts with group 1, so a new substance turns up in this read.
        q->SetSQL(QStringLiteral(R"(SELECT "id", "parent_id", "level", "code", "air_condition", "mg", "combustion", )"
                                 R"("description", )") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(R"( FROM "fee_emission_tech_sub" WHERE "group"=1 AND "deleted"=0 ORDER BY "id")"));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto substance = std::make_shared<TFeeSubstance>();
            substance->Id = q->FieldByName("id").AsInteger();
            substance->parent_id = q->FieldByName("parent_id").AsInteger();
            substance->level = q->FieldByName("level").AsInteger();
            substance->code = q->FieldByName("code").AsString();
            substance->air_condition = q->FieldByName("air_condition").AsBoolean();
            substance->mg = q->FieldByName("mg").AsBoolean();
            substance->combustion = q->FieldByName("combustion").AsBoolean();
            substance->description = q->FieldByName("description").AsString();
            SubstanceCheck().Stamp(*q, *substance);
            list.push_back(substance);
        }
    }
    // Screens holding a cached substance see its new values.
    TFeeSubstanceList merged = ReuseCachedBeans(list, CachedList<TFeeSubstance>(clkAirSubstances));
    // This relies on merged and list matching position by position, so it has to run before the
    // sort. A differing pointer means that a cached bean took the place of the new one and still
    // carries its old values.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (merged[i] != list[i]) {
            auto held = merged[i];
            // Assigning the whole bean would also overwrite Loaded and parent, which the query
            // does not read. Both are kept aside and put back, so the held bean loses neither its
            // state nor its link to its parent.
            const bool loaded = held->Loaded;
            auto parent = held->parent;
            *held = *list[i];
            held->Loaded = loaded;
            held->parent = parent;
        }
    // The rows arrive ordered by id and the sort is stable, so substances that compare as equal
    // stay in id order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto &a, const auto &b) { return TFeeSubstance::Compare(*a, *b) < 0; });
    result = std::move(merged);
}

void TChargesDao::GetSludgeSubstances(TFeeSubstanceList &result)
{
    TFeeSubstanceList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "parent_id", "level", "description", "code", "sludge_group" FROM )"
                                 R"("fee_emission_tech_sub" WHERE "group"=2)"));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto substance = std::make_shared<TFeeSubstance>();
            substance->Id = q->FieldByName("id").AsInteger();
            substance->parent_id = q->FieldByName("parent_id").AsInteger();
            substance->level = q->FieldByName("level").AsInteger();
            substance->description = q->FieldByName("description").AsString();
            substance->code = q->FieldByName("code").AsString();
            substance->sludge_group = q->FieldByName("sludge_group").AsInteger();
            list.push_back(substance);
        }
    }
    // The copy is taken before the list is moved out. The member and the caller's list share the
    // same beans, so a change made through one is seen through the other and in later lookups.
    m_sludgeSubstances = list;
    result = std::move(list);
}

// Gives every stored rate of one period, each tied to its substance and to the period object
// passed in, which must not be null. The join drops the rates of deleted substances, since
// DeleteSubstance leaves their rate rows in place.
void TChargesDao::GetTechFeeList(const TPeriodPtr &period, TTechFeeList &result)
{
    TTechFeeList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT f."id", f."fee_emission_tech_sub_id", f."fee" FROM )"
                                 R"("fee_emission_tech_sub_fees" f JOIN "fee_emission_tech_sub" s ON )"
                                 R"(s."id"=f."fee_emission_tech_sub_id" AND s."deleted"=0 WHERE f."period_id"=:period )"
                                 R"(ORDER BY f."fee_emission_tech_sub_id", f."id")"));
        q->ParamByName("period").SetInteger(period->Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto fee = std::make_shared<TTechFee>();
            fee->Id = q->FieldByName("id").AsInteger();
            fee->substance = LookupFeeSubstance(q->FieldByName("fee_emission_tech_sub_id").AsInteger());
            fee->period = period;
            fee->fee = q->FieldByName("fee").AsDouble();
            list.push_back(fee);
        }
    }
    result = std::move(list);
}

// Where several rows exist for the same substance and period, the lowest id wins: of rows 7 and 9,
// the fee of row 7 is returned. Without a row the result is 0, which the caller can't tell from a
// stored rate of 0.
double TChargesDao::GetSubstanceFee(const TFeeSubstance &substance, const TPeriod &period)
{
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT FIRST 1 "fee" FROM "fee_emission_tech_sub_fees" WHERE )"
                             R"("fee_emission_tech_sub_id"=:substance AND "period_id"=:period ORDER BY "id")"));
    q->ParamByName("substance").SetInteger(substance.Id);
    q->ParamByName("period").SetInteger(period.Id);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("fee").AsDouble();
}

// Reads groups and lines separately and joins them in memory, which spares a query per group. The
// steps depend on each other: refresh the cached groups, empty their lists, attach the lines, then
// sort.
void TChargesDao::GetSubstanceGroups(TFeeSubstanceGroupList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetSubstanceGroups");
    TFeeSubstanceGroupList rows;
    TFeeEmittedSubstanceList lines;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "parent_id", "level", "description", "name", "defined_by", "entity", )"
                                 R"("fuel_type", "combustion", )") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(R"( FROM "fee_emission_tech_sub_group" WHERE "deleted"=0 ORDER BY "id")"));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto group = std::make_shared<TFeeSubstanceGroup>();
            group->Id = q->FieldByName("id").AsInteger();
            group->parent_id = q->FieldByName("parent_id").AsInteger();
            group->level = q->FieldByName("level").AsInteger();
            group->description = q->FieldByName("description").AsString();
            group->name = q->FieldByName("name").AsString();
            group->defined_by = q->FieldByName("defined_by").AsInteger();
            group->entity = q->FieldByName("entity").AsString();
            group->fuel_type = q->FieldByName("fuel_type").AsInteger();
            group->combustion = q->FieldByName("combustion").AsBoolean();
            SubstanceGroupCheck().Stamp(*q, *group);
            rows.push_back(group);
        }
        // The same query object is used for the second read, so the first result is closed before
        // its SQL is replaced.
        q->Close();
        // The lines of every group in one read.
        q->SetSQL(EmittedSubstanceTable().SelectSql() +
                  QStringLiteral(R"( WHERE "substance_group_id" IS NOT NULL AND "fee_emission_tech_source_id" IS NULL )"
                                 R"(AND "deleted"=0 ORDER BY "id")"));
        q->Open();
        EmittedSubstanceTable().ReadAll(*q, lines);
    }
    TFeeSubstanceGroupList list = ReuseCachedBeans(rows, CachedList<TFeeSubstanceGroup>(clkSubstanceGroups));
    // Like the merge in GetAirSubstances, this pairs list and rows by index and must come before
    // the sort. Here the whole bean is overwritten, with nothing kept aside.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (list[i] != rows[i])
            *list[i] = *rows[i];
        // Lines are appended below, so each group has to start empty or a repeated read would list
        // them twice.
        list[i]->substances.clear();
    }
    for (const auto &line : lines) {
        // A line arrives knowing its group only by id here. Deleting a group marks just the group
        // row, so its lines can still be read; they match nothing in the list and are skipped.
        const auto group = BeanWithId(list, IdOf(line->group));
        if (!group)
            continue;
        line->group = group;
        // The substance is resolved by id through LookupFeeSubstance, so the line points to the
        // shared bean and not to a separate copy.
        line->substance = ResolvedReference(line->substance, [this](int id) { return LookupFeeSubstance(id); });
        group->substances.push_back(line);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return TFeeSubstanceGroup::Compare(*a, *b) < 0; });
    const auto diesel = std::find_if(list.begin(), list.end(), [](const auto &g) { return g->Id == kDieselGroup; });
    const auto follower =
        std::find_if(list.begin(), list.end(), [](const auto &g) { return g->Id == kDieselFollower; });
    // The iterators compare positions in the sorted list, not ids. Rotating moves diesel directly
    // ahead of its follower and shifts those between by one: 130122, 130123, 130153 becomes
    // 130153, 130122, 130123. Nothing moves if either group is absent or diesel already stands
    // first.
    if (diesel != list.end() && follower != list.end() && follower < diesel)
        std::rotate(follower, diesel, diesel + 1);
    result = std::move(list);
}

// Stores the group and then its lines within one write. Modified is cleared only after that write
// has returned, so an exception leaves the group marked as changed.
TFeeSubstanceGroupPtr TChargesDao::SaveSubstanceGroup(const TFeeSubstanceGroupPtr &group)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // The heading follows from combustion on every save, so a parent_id set by the caller is
        // overwritten: true gives 130151, false gives 130152. It has to be set before bind reads
        // it.
        group->parent_id = group->combustion ? kBurningGroupsHeading : kOtherGroupsHeading;
        // One binding serves both statements, so each must contain these six parameters. The
        // lambda reads the group when it is called, not when it is defined.
        const auto bind = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(group->Id);
            query.ParamByName("parent_id").SetInteger(group->parent_id);
            query.ParamByName("name").SetString(group->name);
            query.ParamByName("entity").SetString(group->entity);
            query.ParamByName("fuel_type").SetInteger(group->fuel_type);
            query.ParamByName("combustion").SetBoolean(group->combustion);
        };
        if (group->Id > 0) {
            SubstanceGroupCheck().Update(
                q,
                QStringLiteral(R"(UPDATE "fee_emission_tech_sub_group" SET "parent_id"=:parent_id, "name"=:name, )"
                               R"("entity"=:entity, "fuel_type"=:fuel_type, "combustion"=:combustion WHERE "id"=:id)"),
                *group, bind);
        } else {
            // The id must be assigned before bind runs, otherwise the insert would carry the old
            // non-positive id.
            AssignNewId(group);
            q.SetSQL(QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", )"
                                    R"("defined_by", "name", "entity", "combustion", "fuel_type", "deleted") VALUES )"
                                    R"((:id, :parent_id, 2, 2, :name, :entity, :combustion, :fuel_type, 0))"));
            bind(q);
            q.ExecSQL();
        }
        // The lines follow the group row because a new group has no id to refer to until the
        // branch above has run.
        for (const auto &line : group->substances) {
            line->group = group;
            StoreEmittedSubstance(line);
        }
    });
    group->Modified = false;
    return group;
}

// The row stays in the table with deleted set to -1, and GetSubstanceGroups reads only rows with
// 0. Removed is set after the write, so an exception leaves the bean unmarked.
bool TChargesDao::DeleteSubstanceGroup(const TFeeSubstanceGroupPtr &group)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(UPDATE "fee_emission_tech_sub_group" SET "deleted"=-1 WHERE "id"=:id)"));
        q.ParamByName("id").SetInteger(group->Id);
        ExecSQLExpectingRow(q);
    });
    group->Removed = true;
    return true;
}

// Writes the substance, creates its rate rows if it is new, and then copies the parent's rates,
// all in one write. The order matters because the copy only updates rows that already exist.
TFeeSubstancePtr TChargesDao::SaveSubstance(const TFeeSubstancePtr &substance)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        const auto bind = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(substance->Id);
            query.ParamByName("parent_id").SetInteger(substance->parent_id);
            query.ParamByName("description").SetString(substance->description);
            query.ParamByName("air_condition").SetBoolean(substance->air_condition);
            query.ParamByName("code").SetString(substance->code);
            query.ParamByName("combustion").SetBoolean(substance->combustion);
        };
        if (substance->Id > 0) {
            SubstanceCheck().Update(q,
                                    QStringLiteral(R"(UPDATE "fee_emission_tech_sub" SET "parent_id"=:parent_id, )"
                                                   R"("description"=:description, "air_condition"=:air_condition, )"
                                                   R"("code"=:code, "combustion"=:combustion WHERE "id"=:id)"),
                                    *substance, bind);
        } else {
            AssignNewId(substance);
            q.SetSQL(
                QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub" ("id", "parent_id", "level", "air_condition", )"
                               R"("description", "code", "mg", "combustion", "group", "sludge_group", "deleted") )"
                               R"(VALUES (:id, :parent_id, 1, :air_condition, :description, :code, :mg, )"
                               R"(:combustion, 1, 0, 0))"));
            // Bound apart from the shared lambda because the UPDATE has no mg parameter.
            q.ParamByName("mg").SetBoolean(substance->mg);
            bind(q);
            q.ExecSQL();
            // A rate row for every named period of the years the rates cover.
            std::vector<int> periods;
            {
                TFeeReadQuery r;
                r->SetSQL(QStringLiteral(R"(SELECT "id", "period_name" FROM "period" ORDER BY "period_name")"));
                for (r->Open(); !r->Eof(); r->Next()) {
                    // A temporary period with just its name filled in is enough for the range
                    // check. The ids are gathered first, so the read is finished before the
                    // inserts begin.
                    TPeriod period;
                    period.period_name = r->FieldByName("period_name").AsString();
                    if (IsPeriodYearInRange(period))
                        periods.push_back(r->FieldByName("id").AsInteger());
                }
            }
            // Each period in range gets its own row with rate 0, so three such periods give three
            // rows. The zeros are placeholders for CopyParentSubstanceFees to replace.
            for (int period : periods) {
                const int id = NewId();
                q.SetSQL(
                    QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_fees" ("id", "fee_emission_tech_sub_id", )"
                                   R"("period_id", "fee") VALUES (:id, :substance, :period, 0))"));
                q.ParamByName("id").SetInteger(id);
                q.ParamByName("substance").SetInteger(substance->Id);
                q.ParamByName("period").SetInteger(period);
                q.ExecSQL();
            }
        }
        // Runs for edits as well as inserts, so moving a substance to another parent gives it that
        // parent's rates and replaces those it had.
        CopyParentSubstanceFees(*substance);
    });
    substance->Modified = false;
    return substance;
}

// For each rate row of the substance, the subquery picks the parent's rate for the same period: if
// the parent has 0.5 there, a child row of 0 becomes 0.5. Among duplicates the lowest id wins, as
// in GetSubstanceFee. It opens no write of its own, so it belongs inside the caller's.
void TChargesDao::CopyParentSubstanceFees(const TFeeSubstance &substance)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(UPDATE "fee_emission_tech_sub_fees" f SET f."fee"=(SELECT FIRST 1 p."fee" FROM )"
                            R"("fee_emission_tech_sub_fees" p WHERE p."fee_emission_tech_sub_id"=:parent AND )"
                            R"(p."period_id"=f."period_id" ORDER BY p."id") WHERE f."fee_emission_tech_sub_id"=:id)"));
    q.ParamByName("parent").SetInteger(substance.parent_id);
    q.ParamByName("id").SetInteger(substance.Id);
    q.ExecSQL();
}

// Only the substance row is marked; its rates and group lines are left alone. Usage is not tested
// here, so a caller that wants to refuse must ask CheckSubstanceUsed first.
bool TChargesDao::DeleteSubstance(const TFeeSubstancePtr &substance)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(UPDATE "fee_emission_tech_sub" SET "deleted"=-1 WHERE "id"=:id)"));
        q.ParamByName("id").SetInteger(substance->Id);
        ExecSQLExpectingRow(q);
    });
    substance->Removed = true;
    return true;
}

// Returns an empty string if no use is found, otherwise a message in Polish for the user. Sources
// are searched before groups and only the first hit is named, so removing that one use may bring
// up another.
QString TChargesDao::CheckSubstanceUsed(const TFeeSubstance &substance)
{
    // The text breaks off after a Polish preposition, so each ending added below has to begin with
    // a noun in the locative case.
    const QString refused = QStringLiteral("Substancja <sel>") + substance.description.text() +
                            QStringLiteral("</sel> nie może być usunięta. Została użyta w ");
    {
        TFeeReadQuery q;
        // Both tables have a column called name, so the aliases are needed to tell source and
        // plant apart when the message is built.
        q->SetSQL(
            QStringLiteral(R"(SELECT FIRST 1 s."name" AS "source", p."name" AS "plant" FROM )"
                           R"("fee_emission_tech_plant" p JOIN "fee_emission_tech_sources" s ON )"
                           R"(s."fee_emission_tech_plant_id"=p."id" AND s."deleted"=0 JOIN )"
                           R"("fee_emission_tech_sub_to_source" st ON st."fee_emission_tech_source_id"=s."id" )"
                           R"(WHERE p."deleted"=0 AND st."fee_emission_tech_sub_id"=:id ORDER BY p."id", s."id")"));
        q->ParamByName("id").SetInteger(substance.Id);
        q->Open();
        if (!q->Eof())
            return refused + QStringLiteral("źródle <sel>") + q->FieldByName("source").AsString() +
                   QStringLiteral("</sel> w instalacji <sel>") + q->FieldByName("plant").AsString() +
                   QStringLiteral("</sel>");
    }
    TFeeReadQuery q;
    q->SetSQL(
        QStringLiteral(R"(SELECT FIRST 1 g."name" FROM "fee_emission_tech_sub_group" g JOIN )"
                       R"("fee_emission_tech_sub_to_source" st ON st."substance_group_id"=g."id" AND )"
                       R"(st."deleted"=0 WHERE g."deleted"=0 AND st."fee_emission_tech_sub_id"=:id ORDER BY g."id")"));
    q->ParamByName("id").SetInteger(substance.Id);
    q->Open();
    if (!q->Eof())
        return refused + QStringLiteral("grupie <sel>") + q->FieldByName("name").AsString() + QStringLiteral("</sel>");
    return {};
}
