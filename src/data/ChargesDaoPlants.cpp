/*
 * Loads and stores a company's installations with their permits, uses, sources, devices and
 * substance lines, and derives emission fees from them. Rows become beans whose references are
 * then pointed at beans of the cached lists or of the same read. Saving or deleting a use, and
 * changing or deleting a permit, write the rows first and then recalculate the stored masses,
 * split into covered and uncovered by a permit. The statistics start from those stored masses, so
 * they follow the last recalculation. Permits are looked up in the cached permit list, which
 * therefore has a say in whether a use counts as covered.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansUtils.h"
#include "ChargesDao.h"

#include "DataUnit.h"
#include "FeeConventions.h"
#include "FeeReadQuery.h"
#include "FeeTables.h"
#include "SlowdownProbe.h"

#include <QSet>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

// Maps an installation kind to the key of its cached list. Kinds other than 0, 1 and 2 give -1,
// which callers must test before they use the result as a list key.
int PlantListKind(int kind)
{
    switch (kind) {
    case 0:
        return clkFeePlantsKind0;
    case 1:
        return clkFeePlantsKind1;
    case 2:
        return clkFeePlantsKind2;
    default:
        return -1;
    }
}

// Every row of the opened query into a new bean, under the id its column
// `owner` holds, in the query's order.
template <typename Bean>
void ReadAllByOwner(const TBeanTable<Bean> &table, TFbQuery &query, QLatin1StringView owner,
                    std::map<int, std::vector<std::shared_ptr<Bean>>> &result)
{
    // The owner column's position is looked up once, before the loop, since it is the same for the
    // whole result. An owner without rows gets no entry in the map; the caller's later operator[]
    // then yields an empty list for it.
    const int column = query.FieldIndex(owner);
    for (bool first = true; NextRowOf(query, first); first = false) {
        auto bean = std::make_shared<Bean>();
        table.Read(query, *bean);
        result[query.Fields(column).AsInteger()].push_back(std::move(bean));
    }
}

// The values of an installation's own columns (not its lists or references).
void CopyPlantColumns(TFeePlant &to, const TFeePlant &from)
{
    // GetFeePlantList uses this to refresh a reused bean, so a column left out here would keep its
    // old value there. Company, department, period, semester and kind are missing on purpose: that
    // caller sets them itself.
    to.name = from.name;
    to.decision_required = from.decision_required;
    to.entity = from.entity;
    to.mass = from.mass;
    to.mass_no_decision = from.mass_no_decision;
    to.power = from.power;
    to.large_plant = from.large_plant;
    to.comment = from.comment;
    to.use_type = from.use_type;
    to.cf_merge_sources = from.cf_merge_sources;
    to.cf_merged_source_name = from.cf_merged_source_name;
}

// A copy of a source for another period: no id, no masses, no uses, its
// live devices and lines copied, each line naming its device's copy.
TFeePlantSourcePtr SourceCopy(const TFeePlantSource &source)
{
    // The copy constructor takes over the plain values but also the pointers, so the three lists
    // are emptied and rebuilt with new beans; otherwise both periods would share the same device
    // and line objects. The back references to the installation and the source still name the old
    // ones here, until StoreFeePlantSource sets them.
    auto copy = std::make_shared<TFeePlantSource>(source);
    copy->Id = 0;
    copy->RowStamp = {};
    copy->mass = 0;
    copy->mass_no_decision = 0;
    copy->uses.clear();
    copy->devices.clear();
    copy->substances.clear();
    // From each original device to its copy, so that the lines can be pointed at the new device.
    // Devices that were skipped as deleted are not entered.
    std::map<const TFeePlantDevice *, TFeePlantDevicePtr> devices;
    for (const auto &device : source.devices) {
        if (device->Deleted || device->Removed)
            continue;
        auto deviceCopy = std::make_shared<TFeePlantDevice>(*device);
        // An id of 0 makes StoreFeePlantSource insert a new row instead of updating the
        // original's. The same holds for the source above and the lines below.
        deviceCopy->Id = 0;
        deviceCopy->RowStamp = {};
        devices[device.get()] = deviceCopy;
        copy->devices.push_back(deviceCopy);
    }
    for (const auto &line : source.substances) {
        if (line->Deleted || line->Removed)
            continue;
        auto lineCopy = std::make_shared<TFeeEmittedSubstance>(*line);
        lineCopy->Id = 0;
        lineCopy->RowStamp = {};
        const auto device = devices.find(line->device.get());
        // A line without a device, or whose device was skipped as deleted, ends up with no device.
        // With devices A (live) and B (deleted), a line on A names A's copy and a line on B names
        // none.
        lineCopy->device = device == devices.end() ? nullptr : device->second;
        copy->substances.push_back(lineCopy);
    }
    return copy;
}

} // namespace

// ================================================================ installations

TFeePlantPtr TChargesDao::LookupFeePlant(int id, int kind)
{
    // A kind without a cached list has nothing to look in, so the answer is null and not an error.
    const int list = PlantListKind(kind);
    if (list < 0)
        return nullptr;
    return LookupCachedBean<TFeePlant>(list, id);
}

// Gives null for an id of zero or less, the cached department when there is one, and otherwise a
// new bean that carries just the id. Callers therefore can't take a non-null result as proof that
// name or other data are filled in. The placeholder is not put into the cached list, so two calls
// for the same unknown id return two different beans.
TDepartmentPtr TChargesDao::LookupDepartment(int id)
{
    if (id <= 0)
        return nullptr;
    if (auto department = LookupCachedBean<TDepartment>(clkDepartments, id))
        return department;
    // Kept by its id, so a save writes it back.
    auto placeholder = std::make_shared<TDepartment>();
    placeholder->Id = id;
    return placeholder;
}

// Null when the lookup finds no permit of that id; LoadFeePlantDetails then leaves that permit out
// of the installation's list.
TFeeDecisionPtr TChargesDao::LookupFeeDecision(int id)
{
    return LookupCachedBean<TFeeDecision>(clkFeeDecisions, id);
}

// Reads the live installations of one company, period, half-year and kind, ordered by id. Permits,
// uses and sources are not read here; LoadFeePlantDetails or LoadFeePlantDecisionsAndUses adds
// them afterwards.
void TChargesDao::GetFeePlantList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                                  TFeePlantList &result)
{
    SLOWDOWN_PROBE("GetFeePlantList");
    TFeePlantList rows;
    {
        TFeeReadQuery q;
        q->SetSQL(FeePlantTable().SelectSql() +
                  QStringLiteral(R"( WHERE "company_id"=:company AND "semester"=:semester AND "period_id"=:period )"
                                 R"(AND "kind"=:kind AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("company").SetInteger(IdOf(company));
        q->ParamByName("semester").SetInteger(semester);
        q->ParamByName("period").SetInteger(IdOf(period));
        q->ParamByName("kind").SetInteger(kind);
        q->Open();
        FeePlantTable().ReadAll(*q, rows);
    }
    // For kind 0 the fresh rows are exchanged for beans of the cached list, so that code already
    // holding such a bean sees the new values. The other kinds hand out the fresh rows themselves.
    // The loop below relies on list[i] and rows[i] standing for the same installation.
    TFeePlantList list = kind == 0 ? ReuseCachedBeans(rows, CachedList<TFeePlant>(clkFeePlantsKind0)) : rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TFeePlant &plant = *list[i];
        // When the list holds the fresh row itself there is nothing to copy; the references below
        // are set in both cases.
        if (&plant != rows[i].get())
            CopyPlantColumns(plant, *rows[i]);
        plant.company = company;
        // The department id is taken from the fresh row and not from the reused bean, which may
        // still hold the department of an earlier read.
        plant.department = LookupDepartment(IdOf(rows[i]->department));
        plant.period = period;
        plant.semester = semester;
        plant.kind = kind;
    }
    result = std::move(list);
}

// Which installations a read of their permits, uses and sources covers: one
// by its id, or every live one of a company's period, half-year and kind.
struct TChargesDao::TFeePlantScope
{
    // A non-zero plant selects the form for one installation, and the other four fields are then
    // ignored. Where and Bind must agree on that choice, because each form has its own parameter
    // names.
    int plant = 0;
    int company = 0;
    int period = 0;
    int semester = 0;
    int kind = 0;

    // The condition on the installation's row (p).
    QString Where() const
    {
        // The form by id does not test the deleted flag, while the period form reads live
        // installations. Both begin with WHERE, so the joins must come before this text and
        // further conditions are appended with AND.
        return plant ? QStringLiteral(R"( WHERE p."id"=:plant)")
                     : QStringLiteral(R"( WHERE p."company_id"=:company AND p."period_id"=:period AND )"
                                      R"(p."semester"=:semester AND p."kind"=:kind AND p."deleted"=0)");
    }
    void Bind(TFbQuery &query) const
    {
        if (plant) {
            query.ParamByName("plant").SetInteger(plant);
            return;
        }
        query.ParamByName("company").SetInteger(company);
        query.ParamByName("period").SetInteger(period);
        query.ParamByName("semester").SetInteger(semester);
        query.ParamByName("kind").SetInteger(kind);
    }
};

// Fills the details of a single installation. It must already have an id: a plant of 0 in the
// scope stands for the period form, not for one installation.
void TChargesDao::LoadFeePlantDecisionsAndUses(const TFeePlantPtr &plant)
{
    TFeePlantScope scope;
    scope.plant = plant->Id;
    LoadFeePlantDetails({plant}, scope);
}

// Fills permits, uses and sources for the given installations, with one set of queries for the
// whole scope instead of one per installation. The rows are first gathered in maps keyed by their
// owner's id, then handed out and linked in the loop at the end. The lists a bean held before are
// replaced, so changes made to them and not saved are lost.
void TChargesDao::LoadFeePlantDetails(const TFeePlantList &plants, const TFeePlantScope &scope)
{
    SLOWDOWN_PROBE("TChargesDao::LoadFeePlantDetails");
    // Ids the period form really matched. Without it, an installation outside the scope could not
    // be told from one that has no details, and its lists would be emptied.
    std::set<int> covered;
    std::map<int, std::vector<int>> decisionIds;
    std::map<int, TFeePlantUseList> uses;
    std::map<int, TFeePlantSourceList> sources;
    std::map<int, TFeePlantUseList> sourceUses;
    std::map<int, TFeePlantDeviceList> devices;
    std::map<int, TFeeEmittedSubstanceList> lines;
    {
        TFeeReadQuery q;
        // One query object serves the reads one after another, so it is closed before it gets new
        // SQL. The scope's parameters are bound again each time, since they belong to the
        // statement.
        const auto open = [&](const QString &sql) {
            q->Close();
            q->SetSQL(sql);
            scope.Bind(*q);
            q->Open();
        };
        const QString where = scope.Where();
        // Ends in an open comparison; each statement appends the column of its own table that
        // names the installation.
        const QLatin1StringView plantJoin(R"( JOIN "fee_emission_tech_plant" p ON p."id"=)");
        if (!scope.plant) {
            open(QStringLiteral(R"(SELECT p."id" FROM "fee_emission_tech_plant" p)") + where);
            for (; !q->Eof(); q->Next())
                covered.insert(q->Fields(0).AsInteger());
        }
        open(QStringLiteral(R"(SELECT d."plant_id", d."decision_id" FROM "fee_emission_tech_plant_to_dec" d)") +
             plantJoin + QStringLiteral(R"(d."plant_id")") + where);
        for (; !q->Eof(); q->Next())
            decisionIds[q->Fields(0).AsInteger()].push_back(q->Fields(1).AsInteger());
        // Found by the installation's index alone ("+0"): joined with the
        // source's index, every installation's read went through all the
        // uses without a source.
        open(QStringLiteral("SELECT ") + FeePlantUseTable().SelectList(QLatin1StringView("u")) +
             QStringLiteral(R"( FROM "fee_emission_tech_plant_use" u)") + plantJoin +
             QStringLiteral(R"(u."plant_id")") + where +
             QStringLiteral(
                 R"( AND u."source_id"+0 IS NULL AND u."deleted"=0 ORDER BY u."plant_id", u."date", u."id")"));
        ReadAllByOwner(FeePlantUseTable(), *q, QLatin1StringView("plant_id"), uses);
        open(QStringLiteral("SELECT ") + FeePlantSourceTable().SelectList(QLatin1StringView("s")) +
             QStringLiteral(R"( FROM "fee_emission_tech_sources" s)") + plantJoin +
             QStringLiteral(R"(s."fee_emission_tech_plant_id")") + where +
             QStringLiteral(R"( AND s."deleted"=0 ORDER BY s."fee_emission_tech_plant_id", s."id")"));
        ReadAllByOwner(FeePlantSourceTable(), *q, QLatin1StringView("fee_emission_tech_plant_id"), sources);
        // What the live sources of those installations hold.
        const auto ofSources = [&](QLatin1StringView table, QLatin1StringView column, const QString &select,
                                   const char *order) {
            open(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM \"") + table +
                 QStringLiteral(R"(" r JOIN "fee_emission_tech_sources" s ON s."id"=r.")") + column +
                 QStringLiteral(R"(" JOIN "fee_emission_tech_plant" p ON p."id"=s."fee_emission_tech_plant_id")") +
                 where + QStringLiteral(R"( AND s."deleted"=0 AND r."deleted"=0 ORDER BY r.")") + column +
                 QStringLiteral("\", ") + QLatin1StringView(order));
        };
        // Sorted by source, then date, then id, so the uses of one source stay in date order when
        // ReadAllByOwner appends them to their list.
        ofSources(FeePlantUseTable().Table(), QLatin1StringView("source_id"),
                  FeePlantUseTable().SelectList(QLatin1StringView("r")), R"(r."date", r."id")");
        ReadAllByOwner(FeePlantUseTable(), *q, QLatin1StringView("source_id"), sourceUses);
        ofSources(FeePlantDeviceTable().Table(), QLatin1StringView("fee_emission_tech_source_id"),
                  FeePlantDeviceTable().SelectList(QLatin1StringView("r")), R"(r."id")");
        ReadAllByOwner(FeePlantDeviceTable(), *q, QLatin1StringView("fee_emission_tech_source_id"), devices);
        ofSources(EmittedSubstanceTable().Table(), QLatin1StringView("fee_emission_tech_source_id"),
                  EmittedSubstanceTable().SelectList(QLatin1StringView("r")), R"(r."id")");
        ReadAllByOwner(EmittedSubstanceTable(), *q, QLatin1StringView("fee_emission_tech_source_id"), lines);
    }
    for (const auto &plant : plants) {
        // One the read did not cover (not of that period any more) is read alone.
        if (!scope.plant && !covered.contains(plant->Id)) {
            // The call back into this method ends there: the new scope names an installation, so
            // the test above is skipped the second time.
            LoadFeePlantDecisionsAndUses(plant);
            continue;
        }
        TFeeDecisionList decisions;
        for (int id : decisionIds[plant->Id])
            if (auto decision = LookupFeeDecision(id))
                decisions.push_back(decision);
        plant->decisions = std::move(decisions);
        // operator[] creates an empty list for an installation without uses, so its old uses are
        // cleared as well. The same goes for the lists of sources, devices and lines below.
        TFeePlantUseList &ownUses = uses[plant->Id];
        for (const auto &use : ownUses)
            use->plant = plant;
        plant->uses = std::move(ownUses);
        TFeePlantSourceList &ownSources = sources[plant->Id];
        for (const auto &source : ownSources) {
            source->plant = plant;
            // The bean read from the row is exchanged for the one the lookup supplies for its id,
            // so the source refers to the shared group and not to one of its own.
            source->group = ResolvedReference(source->group, [this](int id) { return LookupSubstanceGroup(id); });
            TFeePlantUseList &usesOfSource = sourceUses[source->Id];
            for (const auto &use : usesOfSource) {
                // The uses of a source name the installation too, since RecalcTechPlantMass is
                // started from a use's installation.
                use->source = source;
                use->plant = plant;
            }
            TFeePlantDeviceList &devicesOfSource = devices[source->Id];
            for (const auto &device : devicesOfSource)
                device->source = source;
            TFeeEmittedSubstanceList &linesOfSource = lines[source->Id];
            for (const auto &line : linesOfSource) {
                line->source = source;
                line->substance = ResolvedReference(line->substance, [this](int id) { return LookupFeeSubstance(id); });
                // The device is sought among the beans just read for this source, so line and
                // device list share one object. It must happen before the list is moved into the
                // source further down, which would leave nothing to search.
                line->device = ResolvedReference(
                    line->device, [&devicesOfSource](int id) { return BeanWithId(devicesOfSource, id); });
            }
            source->uses = std::move(usesOfSource);
            source->devices = std::move(devicesOfSource);
            source->substances = std::move(linesOfSource);
        }
        plant->sources = std::move(ownSources);
    }
}

void TChargesDao::SaveFeePlant(const TFeePlantPtr &plant)
{
    RunInRunningOrOwnWrite([&] { StoreFeePlant(plant); });
}

// Writes the installation's row, its permit links and its sources, in that order, because links
// and sources need the installation's id. The uses are not written here; SaveFeePlantUse does
// that. Callers run it inside a write, as SaveFeePlant and CopyTechPlantsToPeriod do.
void TChargesDao::StoreFeePlant(const TFeePlantPtr &plant)
{
    TFbQuery &q = *UpdateQuery();
    if (plant->Id > 0) {
        UpdateBean(FeePlantTable(), q, *plant);
        // The single permit of old records gave way to the permit list.
        q.SetSQL(QStringLiteral(R"(UPDATE "fee_emission_tech_plant" SET "fee_decision_id"=NULL WHERE "id"=:id AND )"
                                R"("fee_decision_id" IS NOT NULL)"));
        q.ParamByName("id").SetInteger(plant->Id);
        q.ExecSQL();
    } else {
        InsertBean(FeePlantTable(), q, plant);
    }
    // The links are replaced as a whole: the old ones go and those of the bean's list are
    // inserted. The list must therefore be loaded before saving, as an empty one removes the
    // installation's links. A new installation has its id from InsertBean by now.
    q.SetSQL(QStringLiteral(R"(DELETE FROM "fee_emission_tech_plant_to_dec" WHERE "plant_id"=:id)"));
    q.ParamByName("id").SetInteger(plant->Id);
    q.ExecSQL();
    // The statement is set once and run again with new parameters for each permit, so nothing in
    // the loop may give this query other SQL.
    q.SetSQL(QStringLiteral(R"(INSERT INTO "fee_emission_tech_plant_to_dec" ("plant_id", "decision_id") VALUES )"
                            R"((:plant, :decision))"));
    for (const auto &decision : plant->decisions) {
        if (!decision)
            continue;
        q.ParamByName("plant").SetInteger(plant->Id);
        q.ParamByName("decision").SetInteger(decision->Id);
        q.ExecSQL();
    }
    for (const auto &source : plant->sources)
        StoreFeePlantSource(plant, source);
    plant->Modified = false;
}

// Inserts, updates or flags a source, followed by its devices and lines. Setting the installation
// here matters for copied sources, which arrive still naming the one they were copied from.
void TChargesDao::StoreFeePlantSource(const TFeePlantPtr &plant, const TFeePlantSourcePtr &source)
{
    TFbQuery &q = *UpdateQuery();
    source->plant = plant;
    if (source->Deleted) {
        // Its devices and lines stay as they are: every read reaches them through live sources.
        if (source->Id > 0 && !source->Removed) {
            FlagRowDeleted(FeePlantSourceTable().Table(), source->Id);
            MarkRemoved(source);
        }
        return;
    }
    if (source->Id > 0)
        UpdateBean(FeePlantSourceTable(), q, *source);
    else
        InsertBean(FeePlantSourceTable(), q, source);
    // Devices first: a line names its device's new id.
    for (const auto &device : source->devices) {
        // Done before the insert or update, so the device's row is written with this source, also
        // for a copy made for another period.
        device->source = source;
        if (device->Deleted) {
            // As with sources: an unsaved device that was deleted writes nothing, and a removed
            // one is not flagged again.
            if (device->Id > 0 && !device->Removed) {
                FlagRowDeleted(FeePlantDeviceTable().Table(), device->Id);
                MarkRemoved(device);
            }
        } else if (device->Id > 0) {
            UpdateBean(FeePlantDeviceTable(), q, *device);
        } else {
            InsertBean(FeePlantDeviceTable(), q, device);
        }
        device->Modified = false;
    }
    for (const auto &line : source->substances) {
        line->source = source;
        StoreEmittedSubstance(line);
    }
    source->Modified = false;
}

void TChargesDao::StoreEmittedSubstance(const TFeeEmittedSubstancePtr &line)
{
    StoreRecordLine(EmittedSubstanceTable(), line);
}

// Flags the installation's own row and leaves its sources, uses and permit links in place. The
// period reads pass over them because they test the installation's deleted flag.
void TChargesDao::DeleteFeePlant(const TFeePlantPtr &plant)
{
    RunInRunningOrOwnWrite([&] { FlagRowDeleted(FeePlantTable().Table(), plant->Id); });
}

// Returns the uses of all live installations of the selection as one flat list, those of an
// installation itself and those of its live sources. The beans are new ones, not the ones in the
// installations' own lists, though they refer to the cached installations and their sources.
void TChargesDao::GetFeePlantUseList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                                     TFeePlantUseList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeePlantUseList");
    const int listKind = PlantListKind(kind);
    if (listKind >= 0) {
        TFeePlantScope scope;
        scope.company = IdOf(company);
        scope.period = IdOf(period);
        scope.semester = semester;
        scope.kind = kind;
        // Comes first because the uses read below find their source in the sources of the cached
        // installation. For a kind without a cached list the step is skipped, and LookupFeePlant
        // then finds no installation either.
        LoadFeePlantDetails(CachedList<TFeePlant>(listKind), scope);
    }
    TFeePlantUseList list;
    {
        TFeeReadQuery q;
        // The LEFT JOIN keeps uses that belong to the installation and have no source; an inner
        // join would drop them. A use whose source is flagged as deleted is left out by the last
        // condition.
        q->SetSQL(
            QStringLiteral("SELECT ") + FeePlantUseTable().SelectList(QLatin1StringView("u")) +
            QStringLiteral(R"( FROM "fee_emission_tech_plant_use" u JOIN "fee_emission_tech_plant" p ON )"
                           R"(p."id"=u."plant_id" LEFT JOIN "fee_emission_tech_sources" s ON s."id"=u."source_id" )"
                           R"(WHERE p."company_id"=:company AND p."kind"=:kind AND p."period_id"=:period AND )"
                           R"(p."semester"=:semester AND p."deleted"=0 AND u."deleted"=0 AND )"
                           R"((u."source_id" IS NULL OR s."deleted"=0) ORDER BY u."plant_id", u."date", u."id")"));
        q->ParamByName("company").SetInteger(IdOf(company));
        q->ParamByName("kind").SetInteger(kind);
        q->ParamByName("period").SetInteger(IdOf(period));
        q->ParamByName("semester").SetInteger(semester);
        q->Open();
        FeePlantUseTable().ReadAll(*q, list);
    }
    for (const auto &use : list) {
        use->plant = ResolvedReference(use->plant, [&](int id) { return LookupFeePlant(id, kind); });
        // Needs the installation resolved on the line above, as the search runs through that
        // bean's sources.
        if (use->source && use->plant)
            use->source = ResolvedReference(use->source, [&](int id) { return BeanWithId(use->plant->sources, id); });
    }
    result = std::move(list);
}

void TChargesDao::SaveFeePlantUse(const TFeePlantUsePtr &use)
{
    // The use is written before the recalculation, which sums the uses from the database and not
    // from beans. Both share one write, so the stored masses change together with the use.
    RunInRunningOrOwnWrite([&] {
        if (use->Id > 0)
            UpdateBean(FeePlantUseTable(), *UpdateQuery(), *use);
        else
            InsertBean(FeePlantUseTable(), *UpdateQuery(), use);
        if (use->plant)
            RecalcTechPlantMass(use->plant);
    });
    use->Modified = false;
}

void TChargesDao::DeleteFeePlantUse(const TFeePlantUsePtr &use)
{
    // Flagging comes first, so that the recalculation no longer reads this use.
    RunInRunningOrOwnWrite([&] {
        FlagRowDeleted(FeePlantUseTable().Table(), use->Id);
        if (use->plant)
            RecalcTechPlantMass(use->plant);
    });
}

// Copies the installations of one period and half-year to another, with permits, live sources,
// devices and lines but without uses or masses. Returns the names of those left out because the
// target already holds that name.
QStringList TChargesDao::CopyTechPlantsToPeriod(const TCompanyPtr &company, int fromSemester, int toSemester,
                                                const TPeriodPtr &fromPeriod, const TPeriodPtr &toPeriod, int kind)
{
    QStringList skipped;
    RunInRunningOrOwnWrite([&] {
        // Emptied inside the write, so that a body run again would not list names twice.
        skipped.clear();
        // Names the period holds already, read inside the write: a second copy
        // adds nothing twice.
        QSet<QString> held;
        {
            TFeeReadQuery q;
            q->SetSQL(
                QStringLiteral(R"(SELECT "name" FROM "fee_emission_tech_plant" WHERE "company_id"=:company AND )"
                               R"("semester"=:semester AND "period_id"=:period AND "kind"=:kind AND "deleted"=0)"));
            q->ParamByName("company").SetInteger(IdOf(company));
            q->ParamByName("semester").SetInteger(toSemester);
            q->ParamByName("period").SetInteger(IdOf(toPeriod));
            q->ParamByName("kind").SetInteger(kind);
            for (q->Open(); !q->Eof(); q->Next())
                held.insert(q->Fields(0).AsString().trimmed().toLower());
        }
        TFeePlantList plants;
        GetFeePlantList(company, fromPeriod, fromSemester, kind, plants);
        for (const auto &plant : plants) {
            // Names are compared without outer spaces and without regard to case, just like the
            // names read above: " Boiler A " and "boiler a" count as the same.
            const QString key = plant->name.text().trimmed().toLower();
            if (held.contains(key)) {
                skipped << plant->name.text();
                continue;
            }
            // Two installations of the source period with the same name also collide: the first is
            // copied, the second is reported as skipped.
            held.insert(key);
            // The list read fills in no permits or sources, so they are loaded here; without this
            // the copy could miss them.
            LoadFeePlantDecisionsAndUses(plant);
            // The period's beans stay what they are; the copy is new.
            auto copy = std::make_shared<TFeePlant>(*plant);
            // Makes StoreFeePlant insert a new row. The permit list is kept as it is, so the copy
            // is linked to the same permits as the original.
            copy->Id = 0;
            copy->RowStamp = {};
            copy->mass = 0;
            copy->mass_no_decision = 0;
            copy->period = toPeriod;
            copy->semester = toSemester;
            copy->uses.clear();
            copy->sources.clear();
            for (const auto &source : plant->sources)
                copy->sources.push_back(SourceCopy(*source));
            StoreFeePlant(copy);
        }
    });
    return skipped;
}

// ================================================================ masses and statistics

bool TChargesDao::IsUseCoveredByDecision(const TFeePlant &plant, const TFeePlantUse &use)
{
    // One matching permit is enough. Both ends count, and a permit without a valid expiry date has
    // no end. With dates at midnight, a permit from 1 March to 31 March covers a use of 31 March,
    // since the use is taken at the start of its day; a use of 1 April is not covered.
    for (const auto &decision : plant.decisions) {
        if (!decision)
            continue;
        const QDateTime day = use.date.startOfDay();
        if (decision->from_date <= day && (!decision->expire_date.isValid() || decision->expire_date >= day))
            return true;
    }
    return false;
}

// A bean with nothing but the id is enough, since RecalcTechPlantMass reads the rest itself. The
// masses it sets on that bean are thrown away; the stored ones are what counts.
void TChargesDao::RecalcPlantIds(const std::vector<int> &plantIds)
{
    for (int id : plantIds) {
        auto plant = std::make_shared<TFeePlant>();
        plant->Id = id;
        RecalcTechPlantMass(plant);
    }
}

// Sums the uses of an installation into a covered and an uncovered mass and stores both. The bean
// given supplies the id and receives the new masses, but its other values are neither used nor
// changed.
void TChargesDao::RecalcTechPlantMass(const TFeePlantPtr &plant)
{
    RunInRunningOrOwnWrite([&] {
        // Read whole again: the bean given may be an editor's with changes of its own.
        auto fresh = std::make_shared<TFeePlant>();
        {
            TFeePlantList rows;
            TFeeReadQuery q;
            q->SetSQL(FeePlantTable().SelectSql() + QStringLiteral(R"( WHERE "id"=:id)"));
            q->ParamByName("id").SetInteger(plant->Id);
            q->Open();
            FeePlantTable().ReadAll(*q, rows);
            // Leaves just the write's body. An installation that has no row is passed over without
            // an error, and the given bean keeps its masses.
            if (rows.empty())
                return;
            fresh = rows.front();
        }
        LoadFeePlantDecisionsAndUses(fresh);
        // Where no permit is required, everything counts as covered. With a permit required and
        // uses of 10 inside and 4 outside its dates the result is 10 and 4; without the
        // requirement it is 14 and 0.
        const auto split = [&](const TFeePlantUseList &uses, double &covered, double &uncovered) {
            covered = 0;
            uncovered = 0;
            for (const auto &use : uses) {
                if (!fresh->decision_required || IsUseCoveredByDecision(*fresh, *use))
                    covered += use->mass;
                else
                    uncovered += use->mass;
            }
        };
        TFbQuery &q = *UpdateQuery();
        const auto store = [&q](const char *table, int id, double covered, double uncovered) {
            q.SetSQL(QStringLiteral(R"(UPDATE ")") + QLatin1StringView(table) +
                     QStringLiteral(R"(" SET "mass"=:mass, "mass_no_decision"=:uncovered WHERE "id"=:id)"));
            q.ParamByName("mass").SetDouble(covered);
            q.ParamByName("uncovered").SetDouble(uncovered);
            q.ParamByName("id").SetInteger(id);
            ExecSQLExpectingRow(q);
        };
        // With use type 1 the uses hang on the sources, so each source gets its own pair of masses
        // and the installation's own columns are not touched. Otherwise the installation's own
        // uses are summed and the sources stay as they are.
        if (fresh->use_type == 1) {
            for (const auto &source : fresh->sources) {
                double covered = 0;
                double uncovered = 0;
                split(source->uses, covered, uncovered);
                store("fee_emission_tech_sources", source->Id, covered, uncovered);
                // The given bean may lack this source, for instance when RecalcPlantIds passes an
                // otherwise empty one. The row is stored either way.
                if (auto held = BeanWithId(plant->sources, source->Id)) {
                    held->mass = covered;
                    held->mass_no_decision = uncovered;
                }
            }
        } else {
            double covered = 0;
            double uncovered = 0;
            split(fresh->uses, covered, uncovered);
            store("fee_emission_tech_plant", fresh->Id, covered, uncovered);
            plant->mass = covered;
            plant->mass_no_decision = uncovered;
        }
    });
}

// Unlike RecalcTechPlantMass, this sums the uses the bean holds and does not read them again, so
// they and the installation's permits must be loaded. The source is then stored whole, with its
// devices and lines.
void TChargesDao::RecalcTechSourceMass(const TFeePlantSourcePtr &source)
{
    // The source holds its installation by a weak pointer. If that is gone, no permit can be asked
    // for: the uses all count as covered, and the masses are written without storing the rest of
    // the source.
    const TFeePlantPtr plant = source->plant.lock();
    double covered = 0;
    double uncovered = 0;
    for (const auto &use : source->uses) {
        if (plant && plant->decision_required && !IsUseCoveredByDecision(*plant, *use))
            uncovered += use->mass;
        else
            covered += use->mass;
    }
    source->mass = covered;
    source->mass_no_decision = uncovered;
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(UPDATE "fee_emission_tech_sources" SET "mass"=:mass, "mass_no_decision"=:uncovered )"
                                R"(WHERE "id"=:id)"));
        q.ParamByName("mass").SetDouble(covered);
        q.ParamByName("uncovered").SetDouble(uncovered);
        q.ParamByName("id").SetInteger(source->Id);
        ExecSQLExpectingRow(q);
        if (plant)
            StoreFeePlantSource(plant, source);
    });
}

namespace {

// What the statistics read of each live substance line of the live sources
// of the installations the filter selects.
QString TechPlantStatsSql(const QString &plants)
{
    // Masses, ash and sulfur occur in two tables, so the source's columns get names beginning with
    // s_. The joins are inner ones: a substance without a fee for the installation's period yields
    // no row, and so adds nothing to the statistics. The filter is put in without brackets, so it
    // must consist of conditions joined by AND; an OR in it would bind differently with the
    // conditions that follow.
    return QStringLiteral(
               R"(SELECT p."id", p."use_type", p."mass", p."mass_no_decision", s."mass" AS "s_mass", )"
               R"(s."mass_no_decision" AS "s_uncovered", s."combustion", s."fuel_type", s."ash" AS "s_ash", )"
               R"(s."sulfur" AS "s_sulfur", s."flammable", st."fee_emission_tech_sub_id", st."rate", st."efficacy", )"
               R"(st."ash", st."sulfur", sub."mg", f."fee" FROM "fee_emission_tech_plant" p JOIN )"
               R"("fee_emission_tech_sources" s ON s."fee_emission_tech_plant_id"=p."id" AND s."deleted"=0 JOIN )"
               R"("fee_emission_tech_sub_to_source" st ON st."fee_emission_tech_source_id"=s."id" AND st."deleted"=0 )"
               R"(JOIN "fee_emission_tech_sub" sub ON sub."id"=st."fee_emission_tech_sub_id" JOIN )"
               R"("fee_emission_tech_sub_fees" f ON f."fee_emission_tech_sub_id"=st."fee_emission_tech_sub_id" AND )"
               R"(f."period_id"=p."period_id" WHERE )") +
           plants +
           QStringLiteral(R"( AND p."deleted"=0 AND (p."mass">0 OR s."mass">0 OR p."mass_no_decision">0 OR )"
                          R"(s."mass_no_decision">0))");
}

// The statistics rows of the installations the filter selects (its
// parameters bound by `bind`), summed per installation, substance, rate,
// factor and unit: each line charged at the period's rate for the covered
// mass and at six times it for the mass without a permit. One read; every
// line counts, also two equal ones.
void ReadTechPlantStats(const TChargesDao &dao, const QString &plants, const std::function<void(TFbQuery &)> &bind,
                        TFeeTechPlantStatsList &result)
{
    using TKey = std::tuple<int, int, double, double, bool>;
    // The map's order is also the order of the result: by installation, then substance, then fee.
    // As the fee is part of the key, covered mass and mass charged sixfold land in separate rows.
    std::map<TKey, std::pair<double, double>> sums; // emission, fee
    const auto add = [&sums](int plant, const TEmissionLine &line, double fee, bool mg) {
        // The entry is made before the emission is known, so a line for which LineEmission gives
        // no value still shows up, with sums of zero.
        auto &sum = sums[TKey{plant, line.substance, fee, line.rate, mg}];
        if (const auto emission = LineEmission(line)) {
            sum.first += *emission;
            // With mg set, the fee applies to a thousandth of the emission: a fee of 2 and an
            // emission of 500 give 1, and without mg they give 1000.
            sum.second += mg ? fee * *emission / 1000 : fee * *emission;
        }
    };
    {
        TFeeReadQuery q;
        q->SetSQL(TechPlantStatsSql(plants));
        bind(*q);
        q->Open();
        static const std::array<QLatin1StringView, 18> names{
            QLatin1StringView("id"),         QLatin1StringView("use_type"),
            QLatin1StringView("mass"),       QLatin1StringView("mass_no_decision"),
            QLatin1StringView("s_mass"),     QLatin1StringView("s_uncovered"),
            QLatin1StringView("combustion"), QLatin1StringView("fuel_type"),
            QLatin1StringView("s_ash"),      QLatin1StringView("s_sulfur"),
            QLatin1StringView("flammable"),  QLatin1StringView("fee_emission_tech_sub_id"),
            QLatin1StringView("rate"),       QLatin1StringView("efficacy"),
            QLatin1StringView("ash"),        QLatin1StringView("sulfur"),
            QLatin1StringView("mg"),         QLatin1StringView("fee")};
        // at[i] is the column of names[i]. The bare numbers below are positions in that array, so
        // a name may not be inserted or moved without adjusting them.
        const std::vector<int> &at = q->ColumnPositions(&names, names);
        for (; !q->Eof(); q->Next()) {
            const auto number = [&](int i) { return q->Fields(at[std::size_t(i)]).AsDouble(); };
            const int plant = q->Fields(at[0]).AsInteger();
            // Filled by position, so the values must keep the order of the type's fields. The
            // line's ash and sulfur flags are true just for a stored -1; a stored 1 would read as
            // false, whereas combustion takes any non-zero value as true.
            TEmissionLine line{
                q->Fields(at[1]).AsInteger(),       number(2),  number(4),  q->Fields(at[6]).AsInteger() != 0,
                q->Fields(at[7]).AsInteger(),       number(8),  number(9),  number(10),
                q->Fields(at[11]).AsInteger(),      number(12), number(13), q->Fields(at[14]).AsInteger() == -1,
                q->Fields(at[15]).AsInteger() == -1};
            const bool mg = q->Fields(at[16]).AsBoolean();
            const double fee = number(17);
            // A line is added up to twice, first with the covered masses and then, the two fields
            // overwritten, with the uncovered ones. For a fee of 0.5 the second pass uses 3. A
            // pass whose two masses are both zero is skipped, so it leaves no empty row.
            if (line.plantMass > 0 || line.sourceMass > 0)
                add(plant, line, fee, mg);
            line.plantMass = number(3);
            line.sourceMass = number(5);
            if (line.plantMass > 0 || line.sourceMass > 0)
                add(plant, line, fee * 6, mg);
        }
    }
    TFeeTechPlantStatsList list;
    for (const auto &[key, sum] : sums) {
        auto row = std::make_shared<TFeeTechPlantStats>();
        row->plant_id = std::get<0>(key);
        const int substance = std::get<1>(key);
        row->substance = dao.LookupFeeSubstance(substance);
        // A substance the lookup does not find still gets a row, with a bean that carries just its
        // id, so its fee is not lost from the totals.
        if (!row->substance) {
            row->substance = std::make_shared<TFeeSubstance>();
            row->substance->Id = substance;
        }
        // For uncovered mass this is the sixfold fee, not the period's own.
        row->fee = std::get<2>(key);
        row->rate = std::get<3>(key);
        row->mg = std::get<4>(key);
        row->massAll = sum.first;
        row->feeAll = sum.second;
        list.push_back(row);
    }
    result = std::move(list);
}

} // namespace

// The installation's id is all that is used of the bean; the masses come from the database, so
// values changed and not saved have no effect.
void TChargesDao::GetTechPlantStats(const TFeePlant &plant, TFeeTechPlantStatsList &result)
{
    ReadTechPlantStats(
        *this, QStringLiteral(R"(p."id"=:id)"), [&plant](TFbQuery &q) { q.ParamByName("id").SetInteger(plant.Id); },
        result);
}

// Rows stay separate per installation; the method does not add them up to a total for the period.
void TChargesDao::GetTechPlantStatsOfPeriod(const TCompany &company, const TPeriod &period, int semester, int kind,
                                            TFeeTechPlantStatsList &result)
{
    SLOWDOWN_PROBE("GetTechPlantStatsOfPeriod");
    ReadTechPlantStats(
        *this,
        QStringLiteral(R"(p."company_id"=:company AND p."period_id"=:period AND p."semester"=:semester )"
                       R"(AND p."kind"=:kind)"),
        [&](TFbQuery &q) {
            q.ParamByName("company").SetInteger(company.Id);
            q.ParamByName("period").SetInteger(period.Id);
            q.ParamByName("semester").SetInteger(semester);
            q.ParamByName("kind").SetInteger(kind);
        },
        result);
}

// ================================================================ permits

void TChargesDao::GetFeeDecisions(const TCompanyPtr &company, TFeeDecisionList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeeDecisions");
    TFeeDecisionList rows;
    {
        TFeeReadQuery q;
        q->SetSQL(FeeDecisionTable().SelectSql() +
                  QStringLiteral(R"( WHERE "company_id"=:company AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("company").SetInteger(IdOf(company));
        q->Open();
        FeeDecisionTable().ReadAll(*q, rows);
    }
    // Beans of the cached list are reused and refreshed from the rows, so installations that refer
    // to a permit see its new dates without being loaded again. As with installations, list[i] and
    // rows[i] must belong together.
    TFeeDecisionList list = ReuseCachedBeans(rows, CachedList<TFeeDecision>(clkFeeDecisions));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TFeeDecision &decision = *list[i];
        const TFeeDecision &row = *rows[i];
        decision.sign = row.sign;
        decision.organization = row.organization;
        decision.create_date = row.create_date;
        decision.from_date = row.from_date;
        decision.expire_date = row.expire_date;
        decision.kind = row.kind;
        // Set to the caller's company bean, so the permits share that object.
        decision.company = company;
    }
    result = std::move(list);
}

// Reads the live permits of all companies and makes them the cached list that LookupFeeDecision
// searches. The beans are new: installations loaded earlier keep pointing at the old ones until
// their details are loaded again.
void TChargesDao::GetAllFeeDecisions(TFeeDecisionList &result)
{
    TFeeDecisionList list;
    {
        TFeeReadQuery q;
        q->SetSQL(FeeDecisionTable().SelectSql() + QStringLiteral(R"( WHERE "deleted"=0 ORDER BY "id")"));
        q->Open();
        FeeDecisionTable().ReadAll(*q, list);
    }
    CachedList<TFeeDecision>(clkFeeDecisions) = list;
    result = std::move(list);
}

TFeeDecisionPtr TChargesDao::SaveFeeDecision(const TFeeDecisionPtr &decision)
{
    // The recalculation finds the permits of the records in the cached list:
    // a bean edited as a copy must reach it first, or the old dates count.
    TFeeDecisionPtr cached;
    // Looks for a different bean with the same id. If the permit given is itself the cached one,
    // the result stays empty and nothing has to be carried over.
    if (decision->Id > 0)
        for (const TFeeDecisionPtr &bean : CachedList<TFeeDecision>(clkFeeDecisions))
            if (bean && bean != decision && bean->Id == decision->Id)
                cached = bean;
    // The old values are kept because the cached bean is changed before the write is known to
    // succeed; the handler below puts them back if it fails.
    const std::optional<TFeeDecision> before = cached ? std::optional<TFeeDecision>(*cached) : std::nullopt;
    try {
        RunInRunningOrOwnWrite([&] {
            if (decision->Id > 0) {
                UpdateBean(FeeDecisionTable(), *UpdateQuery(), *decision);
                if (cached)
                    *cached = *decision;
                // Has to follow the assignment above: the recalculation reaches
                // LoadFeePlantDetails, which takes the permits from the cached list. A new permit
                // needs no such step, as no record is linked to it yet.
                RecalcDecisionObjects(*decision);
            } else {
                InsertBean(FeeDecisionTable(), *UpdateQuery(), decision);
            }
        });
    } catch (...) {
        if (cached)
            *cached = *before;
        throw;
    }
    // Cleared after the write, so a failed save leaves the permit marked as changed.
    decision->Modified = false;
    if (cached)
        cached->Modified = false;
    return decision;
}

// Flags the permit, removes the references to it, recalculates what it covered and takes it out of
// the cached list.
bool TChargesDao::DeleteFeeDecision(const TFeeDecisionPtr &decision)
{
    RunInRunningOrOwnWrite([&] {
        FlagRowDeleted(QLatin1StringView("fee_decision"), decision->Id);
        TFbQuery &q = *UpdateQuery();
        // Tables that name a permit directly in a column. The rainwater table's column is spelled
        // "fee_desicion_id", unlike the other two.
        for (const char *sql :
             {R"(UPDATE "fee_emission_tech_plant" SET "fee_decision_id"=NULL WHERE "fee_decision_id"=:id)",
              R"(UPDATE "fee_poultry" SET "fee_decision_id"=NULL WHERE "fee_decision_id"=:id)",
              R"(UPDATE "fee_rainwater_area" SET "fee_desicion_id"=NULL WHERE "fee_desicion_id"=:id)"}) {
            q.SetSQL(QString::fromLatin1(sql));
            q.ParamByName("id").SetInteger(decision->Id);
            q.ExecSQL();
        }
        // The linked ids are collected before the links are deleted; afterwards nothing would tell
        // which records need recalculating.
        const std::vector<int> plants =
            IdsOf(QStringLiteral(R"(SELECT "plant_id" FROM "fee_emission_tech_plant_to_dec" WHERE "decision_id"=:id)"),
                  decision->Id);
        const std::vector<int> points =
            IdsOf(QStringLiteral(R"(SELECT "watersource_id" FROM "fee_watersource_to_dec" WHERE "decision_id"=:id)"),
                  decision->Id);
        const std::vector<int> records = IdsOf(
            QStringLiteral(R"(SELECT "sludge_id" FROM "fee_sludge_to_dec" WHERE "decision_id"=:id)"), decision->Id);
        for (const char *sql : {R"(DELETE FROM "fee_emission_tech_plant_to_dec" WHERE "decision_id"=:id)",
                                R"(DELETE FROM "fee_sludge_to_dec" WHERE "decision_id"=:id)",
                                R"(DELETE FROM "fee_watersource_to_dec" WHERE "decision_id"=:id)"}) {
            q.SetSQL(QString::fromLatin1(sql));
            q.ParamByName("id").SetInteger(decision->Id);
            q.ExecSQL();
        }
        // The uses it covered now count as not covered, unless another permit covers them.
        RecalcPlantIds(plants);
        RecalcWaterIds(points, records);
        MarkRemoved(decision);
    });
    // The permit may stay in the cached list during the recalculation, because installations find
    // their permits through the link rows, which are gone by then. It is removed by identity:
    // another bean with the same id would remain.
    auto &cached = CachedList<TFeeDecision>(clkFeeDecisions);
    cached.erase(std::remove(cached.begin(), cached.end(), decision), cached.end());
    return true;
}

// Recalculates what is linked to the permit, in a single write. The links are read from the
// database, so they must be stored before the call.
void TChargesDao::RecalcDecisionObjects(const TFeeDecision &decision)
{
    RunInRunningOrOwnWrite([&] {
        RecalcPlantIds(
            IdsOf(QStringLiteral(R"(SELECT "plant_id" FROM "fee_emission_tech_plant_to_dec" WHERE "decision_id"=:id)"),
                  decision.Id));
        RecalcWaterIds(
            IdsOf(QStringLiteral(R"(SELECT "watersource_id" FROM "fee_watersource_to_dec" WHERE "decision_id"=:id)"),
                  decision.Id),
            IdsOf(QStringLiteral(R"(SELECT "sludge_id" FROM "fee_sludge_to_dec" WHERE "decision_id"=:id)"),
                  decision.Id));
    });
}

// Passes on beans that carry just an id, as RecalcPlantIds does for installations.
void TChargesDao::RecalcWaterIds(const std::vector<int> &pointIds, const std::vector<int> &recordIds)
{
    // Points first: a record's fee lines read the intake their recalculation stores.
    for (int id : pointIds) {
        auto point = std::make_shared<TFeeWatersource>();
        point->Id = id;
        RecalcWatersourceMass(point);
    }
    for (int id : recordIds) {
        auto record = std::make_shared<TFeeSludge>();
        record->Id = id;
        RecalcSludgeMass(record);
    }
}

void TChargesDao::GetFeeVoivodshipIds(const TCompany &company, TVoivodshipList &result)
{
    // A set, so that ids come out once and in ascending order, which is also the order of the
    // result.
    std::set<int> ids;
    {
        TFeeReadQuery q;
        // Collects the voivodships of the departments that the company's records name, and adds
        // the company's own. A company without records thus still gets its own one.
        q->SetSQL(QStringLiteral(
            R"(SELECT DISTINCT d."voivodship_id" FROM "department" d WHERE d."id" IN (SELECT "department_id" FROM )"
            R"("cauldron" WHERE "company_id"=:company AND "deleted"=0 UNION SELECT "department_id" FROM )"
            R"("fee_emission_tech_plant" WHERE "company_id"=:company AND "deleted"=0 UNION SELECT "department_id" FROM )"
            R"("fee_fuel_handling_place" WHERE "company_id"=:company AND "deleted"=0 UNION SELECT "department_id" FROM )"
            R"("fee_poultry" WHERE "company_id"=:company UNION SELECT "department_id" FROM "fee_rainwater_area" WHERE )"
            R"("company_id"=:company UNION SELECT "department_id" FROM "fee_sludge" WHERE "company_id"=:company UNION )"
            R"(SELECT "department_id" FROM "fee_watersource" WHERE "company_id"=:company) UNION SELECT )"
            R"("voivodship_id" FROM "company" WHERE "id"=:company)"));
        q->ParamByName("company").SetInteger(company.Id);
        for (q->Open(); !q->Eof(); q->Next())
            if (const int id = q->Fields(0).AsInteger(); id > 0)
                ids.insert(id);
    }
    TVoivodshipList list;
    for (int id : ids)
        if (auto voivodship = CachedVoivodship(id))
            list.push_back(voivodship);
    result = std::move(list);
}
