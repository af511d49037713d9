/*
 * Keeps and prices a company's water charges: intake points, wastewater records, receivers,
 * rainwater areas and poultry farms. Dated use rows are summed into a point or record by the
 * Recalc methods, which store the sums, and the stats methods price what is stored, so a recount
 * has to be written before pricing. List reads refresh shared beans and leave them marked as not
 * loaded; reading one bean then fills the child lists from which a save rewrites link rows.
 * Statements that write share the query UpdateQuery gives, and NewId works on that same query, so
 * an id is drawn before a statement's text is set.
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
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// The validity of the live permits linked to an object, by the link table,
// its object column and the object's id.
std::vector<std::pair<QDate, QDate>> PermitWindows(const char *linkTable, const char *objectColumn, int id)
{
    std::vector<std::pair<QDate, QDate>> windows;
    TFeeReadQuery q;
    // Table and column names are put into the text, because an SQL parameter can stand for a value
    // but not for a name. The id is bound. The join drops permits flagged deleted even though
    // their link rows remain.
    q->SetSQL(QStringLiteral(R"(SELECT d."from_date", d."expire_date" FROM "%1" l JOIN "fee_decision" d ON )"
                             R"(d."id"=l."decision_id" AND d."deleted"=0 WHERE l."%2"=:id)")
                  .arg(QLatin1StringView(linkTable), QLatin1StringView(objectColumn)));
    q->ParamByName("id").SetInteger(id);
    // A NULL expiry becomes an invalid QDate, which Covered reads as a permit without an end.
    for (q->Open(); !q->Eof(); q->Next())
        windows.emplace_back(q->Fields(0).AsDate(), q->Fields(1).IsNull() ? QDate() : q->Fields(1).AsDate());
    return windows;
}

// A day is covered by a permit valid from that day or before and expiring
// on that day or after, or not at all.
bool Covered(const std::vector<std::pair<QDate, QDate>> &permits, const QDate &day)
{
    // Windows are tested one at a time and not merged, so one permit has to cover the day by
    // itself. With a permit from 2020-01-01 to 2020-06-30, 30 June is covered and 1 July is not. A
    // permit without a valid start covers nothing, and an invalid end stands for no expiry.
    return std::any_of(permits.begin(), permits.end(), [&day](const auto &permit) {
        return permit.first.isValid() && permit.first <= day && (!permit.second.isValid() || permit.second >= day);
    });
}

// Grades permit cover: 0 when nothing is uncovered, 1 when part is, 2 when nothing is covered. So
// (10, 0) and (0, 0) give 0, (10, 5) gives 1 and (0, 5) gives 2. Comparing with exact zero works
// because the callers' sums start at 0.0 and stay there when no row adds to them.
int Availability(double covered, double uncovered)
{
    if (uncovered == 0)
        return 0;
    return covered == 0 ? 2 : 1;
}

// Ties the twelve slots of amounts to the parameters of the UPDATE in RecalcWatersourceMass. Slots
// 0 to 3 are the covered intake by purpose, 4 to 7 the same purposes uncovered, 8 and 9 the sold
// and bought water, 10 and 11 the uncovered and covered part that goes to wastewater. The order of
// the names has to follow the slots: swapping two would store figures in the wrong columns without
// an error.
void BindMasses(TFbQuery &q, const TFeeWatersource &point)
{
    static const char *const names[12] = {"mass1",     "mass2",    "mass3",          "mass4",
                                          "mass_nd1",  "mass_nd2", "mass_nd3",       "mass_nd4",
                                          "sell_mass", "buy_mass", "sludge_mass_nd", "sludge_mass"};
    for (int i = 0; i < 12; ++i)
        q.ParamByName(QLatin1StringView(names[i])).SetDouble(point.amounts[i]);
}

// The wastewater substances charged by their own rate, in the order of the
// fee lines: the oxygen demands, the suspended solids, the chlorides and
// sulphates; then those charged by their group.
constexpr int OxygenDemand5 = 93850;
constexpr int ChemicalOxygenDemand = 93851;
constexpr int SuspendedSolids = 93852;
constexpr int ChloridesSulphates = 93853;

// The group is both the sort key of the fee lines and the choice of pricing rule in
// GetFeeSludgeStatsList. Group 0 also needs a factor, group 2 takes the regional variant of the
// rate, group 3 is added up instead of competing for the dearest charge, and -1 leaves the
// substance out.
int LineGroup(int substanceId, int sludgeGroup)
{
    switch (substanceId) {
    case OxygenDemand5:
    case ChemicalOxygenDemand:
        return 0;
    case SuspendedSolids:
        return 1;
    case ChloridesSulphates:
        return 2;
    default:
        // The conditional operator binds more loosely than ||, so the three comparisons together
        // choose between 3 and -1.
        return sludgeGroup == 2 || sludgeGroup == 4 || sludgeGroup == 6 ? 3 : -1;
    }
}

} // namespace

// ================================================================ water points

void TChargesDao::SpreadUnpricedIntake(int sourceType, double (&amounts)[12])
{
    // The purpose without a rate of its own: the last of the kind.
    int last = 0;
    // The index is 3 for source type 0 and 2 for types 1 and 2, with the uncovered part of the
    // same purpose four slots further on. Other source types leave the amounts as they were
    // counted.
    if (sourceType == 0)
        last = 3;
    else if (sourceType == 1 || sourceType == 2)
        last = 2;
    else
        return;
    // Covered and uncovered parts are spread as one sum. Their own two slots are not cleared, so
    // they are still stored under the unpriced purpose while the priced ones grow by the same
    // water.
    const double spread = amounts[last] + amounts[last + 4];
    double base = 0;
    for (int p = 0; p < last; ++p)
        base += amounts[p] + amounts[p + 4];
    // Without priced intake there is nothing to share in proportion to, and the division below
    // would be by zero.
    if (base <= 0)
        return;
    // The priced amounts, covered first; the last share is what the others leave.
    std::vector<int> priced;
    for (int p = 0; p < last; ++p)
        priced.push_back(p);
    for (int p = 0; p < last; ++p)
        priced.push_back(p + 4);
    std::vector<double> shares;
    double taken = 0;
    // Each share is the amount's part of the priced total. For source type 1 with covered 60 and
    // 30, uncovered 10 and 0, and 20 to spread, the base is 100 and the shares are 0.6, 0.3, 0.1
    // and 0, so 12, 6, 2 and 0 are added. Writing the test as i + 1 < size leaves out the last
    // share without subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < priced.size(); ++i) {
        shares.push_back(RoundHalfEven(6, amounts[priced[i]] / base));
        taken += shares.back();
    }
    // Taking the remainder here makes the shares total 1 even when the rounding to six places
    // above did not come out even.
    shares.push_back(RoundHalfEven(6, 1 - taken));
    // Each addition is rounded to two places by itself, so together they can differ from the
    // spread amount by a few hundredths.
    for (std::size_t i = 0; i < priced.size(); ++i)
        amounts[priced[i]] += RoundHalfEven(2, shares[i] * spread);
}

// Counts the point's live use rows afresh and writes the totals to its row and into the bean. Only
// the bean's Id has to be set on entry, which is why SaveWaterUse can pass an otherwise empty
// bean. A repeated call gives the same result, because nothing is added to earlier totals.
void TChargesDao::RecalcWatersourceMass(const TFeeWatersourcePtr &point)
{
    RunInRunningOrOwnWrite([&] {
        TFeeWatersource &p = *point;
        {
            // Source type and permit duty come from the stored row and not from the bean, so
            // unsaved edits do not affect the count and a bean holding just an id is counted
            // correctly.
            TFeeReadQuery q;
            q->SetSQL(QStringLiteral(R"(SELECT "source_type", "decision_required" FROM "fee_watersource" )"
                                     R"(WHERE "id"=:id)"));
            q->ParamByName("id").SetInteger(p.Id);
            q->Open();
            // Leaves the lambda, and with it the recount: a point without a row keeps its bean
            // untouched and nothing is written.
            if (q->Eof())
                return;
            p.source_type = q->Fields(0).AsInteger();
            p.decision_required = q->Fields(1).AsInteger() != 0;
        }
        const auto permits = PermitWindows("fee_watersource_to_dec", "watersource_id", p.Id);
        // The rows below are added to these slots, so without clearing them a second recount of
        // the same bean would count the water twice.
        std::fill(std::begin(p.amounts), std::end(p.amounts), 0.0);
        {
            TFeeReadQuery q;
            q->SetSQL(QStringLiteral(R"(SELECT "mass", "date", "use_type", "action", "is_sludge" FROM )"
                                     R"("fee_watersource_use" WHERE "watersource_id"=:id AND "deleted"=0)"));
            q->ParamByName("id").SetInteger(p.Id);
            for (q->Open(); !q->Eof(); q->Next()) {
                const double mass = q->Fields(0).AsDouble();
                const int purpose = q->Fields(2).AsInteger();
                // Action 0 is intake and is sorted by purpose and permit, 1 goes to the slot
                // stored as buy_mass and 2 to the one stored as sell_mass. Other actions are left
                // out. Bought and sold water does not enter the mass totals taken after the loop.
                switch (q->Fields(3).AsInteger()) {
                case 0: {
                    // A purpose outside 0 to 3 would land in another group's slot: a covered
                    // purpose 4 would be counted as the first uncovered purpose. The break leaves
                    // the switch, so the loop goes on with the next row.
                    if (purpose < 0 || purpose > 3)
                        break;
                    // Cover is judged by the date of the use, so a permit that ends within the
                    // period splits the intake. With a permit up to 30 June, 100 used on 10 March
                    // goes to the covered slot and 50 used on 10 July to the slot four places on.
                    // A point that needs no permit counts as covered on whatever date.
                    const bool covered = !p.decision_required || Covered(permits, q->Fields(1).AsDate());
                    p.amounts[covered ? purpose : purpose + 4] += mass;
                    // Water passed on as wastewater is counted here in addition to its purpose,
                    // not instead of it. GetFeeSludgeStatsList multiplies these two sums by the
                    // intake concentrations to find the load that came in with the water.
                    if (q->Fields(4).AsInteger() != 0)
                        p.amounts[covered ? 11 : 10] += mass;
                    break;
                }
                case 1:
                    p.amounts[9] += mass;
                    break;
                case 2:
                    p.amounts[8] += mass;
                    break;
                default:
                    break;
                }
            }
        }
        // Both totals have to be taken before SpreadUnpricedIntake. After it the unpriced purpose
        // is contained in the priced slots as well as in its own, and the sums would include it
        // twice.
        p.mass = p.amounts[0] + p.amounts[1] + p.amounts[2] + p.amounts[3];
        p.mass_no_decision = p.amounts[4] + p.amounts[5] + p.amounts[6] + p.amounts[7];
        SpreadUnpricedIntake(p.source_type, p.amounts);
        p.decision_availability = Availability(p.mass, p.mass_no_decision);
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(
            R"(UPDATE "fee_watersource" SET "mass"=:mass, "mass1"=:mass1, "mass2"=:mass2, "mass3"=:mass3, )"
            R"("mass4"=:mass4, "mass_no_decision"=:uncovered, "mass_nd1"=:mass_nd1, "mass_nd2"=:mass_nd2, )"
            R"("mass_nd3"=:mass_nd3, "mass_nd4"=:mass_nd4, "sell_mass"=:sell_mass, "buy_mass"=:buy_mass, )"
            R"("sludge_mass_nd"=:sludge_mass_nd, "sludge_mass"=:sludge_mass, )"
            R"("decision_availability"=:availability WHERE "id"=:id)"));
        q.ParamByName("mass").SetDouble(p.mass);
        q.ParamByName("uncovered").SetDouble(p.mass_no_decision);
        BindMasses(q, p);
        q.ParamByName("availability").SetInteger(p.decision_availability);
        q.ParamByName("id").SetInteger(p.Id);
        ExecSQLExpectingRow(q);
    });
}

// Works from the masses stored in the point's row and uses just the Id of the bean, so changes not
// yet recounted and written do not show in the figures. When the row is not found, a freshly made
// result is returned.
TFeeWaterStatsPtr TChargesDao::GetFeeWaterStats(const TFeeWatersource &point)
{
    // In the rows read below, fields 2 to 4 are covered masses, 5 to 7 uncovered ones, 8 to 10 the
    // rates of the three purposes and 11 the regional factor. A factor given for the department's
    // own voivodship sorts before the authority's general one, which has a NULL there and serves
    // as the fallback. The rates are left joins, so a missing rate comes back as NULL instead of
    // losing the point.
    auto stats = std::make_shared<TFeeWaterStats>();
    TFeeReadQuery q;
    // The regional factor applies to surface water only; a department of no
    // regional authority has none: the figures are then marked missing.
    q->SetSQL(QStringLiteral(
        R"(SELECT w."source_type", w."treatment_factor", w."mass1", w."mass2", w."mass3", w."mass_nd1", )"
        R"(w."mass_nd2", w."mass_nd3", a."fee", b."fee", c."fee", )"
        R"((SELECT FIRST 1 f."factor" FROM "fee_watersource_factor" f WHERE f."rzgw_id"=d."rzgw_id" AND )"
        R"((f."voivodship_id"=d."voivodship_id" OR f."voivodship_id" IS NULL) ORDER BY f."voivodship_id" NULLS LAST) )"
        R"(FROM "fee_watersource" w LEFT JOIN "department" d ON d."id"=w."department_id" )"
        R"(LEFT JOIN "fee_watersource_fees" a ON a."period_id"=w."period_id" AND a."source_type"=w."source_type" )"
        R"(AND a."use_type"=0 LEFT JOIN "fee_watersource_fees" b ON b."period_id"=w."period_id" AND )"
        R"(b."source_type"=w."source_type" AND b."use_type"=1 LEFT JOIN "fee_watersource_fees" c ON )"
        R"(c."period_id"=w."period_id" AND c."source_type"=w."source_type" AND c."use_type"=2 WHERE w."id"=:id)"));
    q->ParamByName("id").SetInteger(point.Id);
    q->Open();
    if (q->Eof())
        return stats;
    const bool ground = q->Fields(0).AsInteger() == 0;
    const double treatment = q->Fields(1).AsDouble();
    // Groundwater takes a neutral factor of 1, so the formulas below serve both kinds of water,
    // and a missing regional factor is reported for non-ground sources alone.
    const double regional = ground ? 1 : q->Fields(11).AsDouble();
    stats->regionalMissing = !ground && q->Fields(11).IsNull();
    // The third flag is set for non-ground sources too, although its figures are computed further
    // down for groundwater only.
    for (int purpose = 0; purpose < 3; ++purpose)
        stats->rateMissing[purpose] = q->Fields(8 + purpose).IsNull();
    // Fills the figures of one purpose from three field numbers. Uncovered water weighs six times
    // in the charge: with 100 covered, 10 uncovered, a rate of 0.5 and both factors 1, the charge
    // is (100 + 60) * 0.5 = 80. Rounding comes last, on the full product.
    const auto figures = [&](int covered, int uncovered, int rate, double &fee, double &all, double &allNd,
                             double &charge) {
        fee = q->Fields(rate).AsDouble();
        all = fee * treatment * regional;
        allNd = fee * treatment * 6;
        charge = RoundFee((q->Fields(covered).AsDouble() + 6 * q->Fields(uncovered).AsDouble()) * treatment * regional *
                          fee);
    };
    figures(2, 5, 8, stats->feeA, stats->feeA_all, stats->feeA_all_nd, stats->chargeA);
    figures(3, 6, 9, stats->feeB, stats->feeB_all, stats->feeB_all_nd, stats->chargeB);
    // For source types 1 and 2 the third purpose was already spread over the first two by
    // SpreadUnpricedIntake, so charging it here would bill that water twice. For groundwater it is
    // the fourth purpose that was spread, and the third has a rate.
    if (ground)
        figures(4, 7, 10, stats->feeC, stats->feeC_all, stats->feeC_all_nd, stats->chargeC);
    return stats;
}

// ================================================================ wastewater records

void TChargesDao::RecalcSludgeMass(const TFeeSludgePtr &record)
{
    // Follows the steps of RecalcWatersourceMass with a single pair of sums, as wastewater uses
    // have no purposes. The bean needs no more than its Id, and a record without a row is left
    // alone.
    RunInRunningOrOwnWrite([&] {
        TFeeSludge &r = *record;
        {
            TFeeReadQuery q;
            q->SetSQL(QStringLiteral(R"(SELECT "decision_required" FROM "fee_sludge" WHERE "id"=:id)"));
            q->ParamByName("id").SetInteger(r.Id);
            q->Open();
            if (q->Eof())
                return;
            r.decision_required = q->Fields(0).AsInteger() != 0;
        }
        const auto permits = PermitWindows("fee_sludge_to_dec", "sludge_id", r.Id);
        double covered = 0;
        double uncovered = 0;
        {
            TFeeReadQuery q;
            q->SetSQL(
                QStringLiteral(R"(SELECT "mass", "date" FROM "fee_sludge_use" WHERE "sludge_id"=:id AND "deleted"=0)"));
            q->ParamByName("id").SetInteger(r.Id);
            // The conditional yields one of the two variables itself, not a copy, so += adds the
            // row's mass to the sum chosen. A record that needs no permit puts it all into the
            // covered sum; otherwise the use date decides, row by row.
            for (q->Open(); !q->Eof(); q->Next())
                (!r.decision_required || Covered(permits, q->Fields(1).AsDate()) ? covered : uncovered) +=
                    q->Fields(0).AsDouble();
        }
        r.mass = covered;
        r.mass_no_decision = uncovered;
        r.decision_availability = Availability(covered, uncovered);
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(UPDATE "fee_sludge" SET "decision_availability"=:availability, "mass"=:mass, )"
                                R"("mass_no_decision"=:uncovered WHERE "id"=:id)"));
        q.ParamByName("availability").SetInteger(r.decision_availability);
        q.ParamByName("mass").SetDouble(covered);
        q.ParamByName("uncovered").SetDouble(uncovered);
        q.ParamByName("id").SetInteger(r.Id);
        ExecSQLExpectingRow(q);
    });
}

// Builds one fee line per charged substance from the stored masses: first the record's header,
// then its substances, the load brought by intake water, the period's rates and factors, and at
// last the money. The work is done in a local list, so result keeps its old content if a read
// throws, and it comes back empty when the record has no row.
void TChargesDao::GetFeeSludgeStatsList(const TFeeSludge &record, TFeeSludgeStatsList &result)
{
    TFeeSludgeStatsList list;
    double covered = 0;
    double uncovered = 0;
    int sludgeType = 0;
    int periodId = 0;
    int other = -2; // the regional authority's variant of the chlorides' rate; none: no rate
    double receiver = 1;
    {
        TFeeReadQuery q;
        // The CASE tells two situations apart: NULL means that the department has no regional
        // authority, while an authority whose own flag is NULL reads as '0'. The receiver is
        // joined only while live, so a record still pointing at a deleted one is charged without
        // the doubling.
        q->SetSQL(QStringLiteral(
            R"(SELECT s."mass", s."mass_no_decision", s."sludge_type", s."period_id", CASE WHEN r."id" IS NULL THEN )"
            R"(NULL ELSE COALESCE(r."other", '0') END, )"
            R"(v."kind" FROM "fee_sludge" s LEFT JOIN "department" d ON d."id"=s."department_id" LEFT JOIN )"
            R"("fee_rzgw" r ON r."id"=d."rzgw_id" LEFT JOIN "fee_receiver" v ON v."id"=s."fee_receiver_id" AND v."deleted"=0 )"
            R"(WHERE s."id"=:id)"));
        q->ParamByName("id").SetInteger(record.Id);
        q->Open();
        if (q->Eof()) {
            result = std::move(list);
            return;
        }
        covered = q->Fields(0).AsDouble();
        uncovered = q->Fields(1).AsDouble();
        sludgeType = q->Fields(2).AsInteger();
        periodId = q->Fields(3).AsInteger();
        // When the field is NULL, other stays at -2 and the chlorides and sulphates line gets no
        // rate, instead of silently taking the unflagged one.
        if (!q->Fields(4).IsNull()) {
            // A text column: "-1" and "1" set the flag.
            const QString flag = q->Fields(4).AsString().trimmed();
            other = flag == QLatin1String("-1") || flag == QLatin1String("1") ? 1 : 0;
        }
        // This multiplier reaches both the covered and the uncovered fee of every priced line
        // further down.
        if (!q->Fields(5).IsNull() && q->Fields(5).AsInteger() == 1)
            receiver = 2; // a lake
    }
    // Live substance rows only: a row the user removed is not charged.
    struct TLine
    {
        int group = 0;
        int substance = 0;
        double concentration = 0;
        // intake and intakeNd collect concentration times volume, not yet divided by 1000.
        // intakeRates sums just the concentrations and tells whether the intake water has a figure
        // for this substance.
        double intake = 0, intakeNd = 0, intakeRates = 0;
    };
    std::vector<TLine> lines;
    {
        TFeeReadQuery q;
        // Several live rows of one substance collapse into one line with the highest rate, so rows
        // of 20 and 35 are charged once at 35. The join to the substances is an outer one and
        // supplies the group LineGroup falls back on.
        q->SetSQL(QStringLiteral(
            R"(SELECT r."substance_id", MAX(r."rate"), MAX(s."sludge_group") FROM "fee_emission_tech_sub_to_sludge" r )"
            R"(LEFT JOIN "fee_emission_tech_sub" s ON s."id"=r."substance_id" WHERE r."fee_sludge_id"=:id AND )"
            R"(r."deleted"=0 GROUP BY r."substance_id")"));
        q->ParamByName("id").SetInteger(record.Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            const int group = LineGroup(q->Fields(0).AsInteger(), q->Fields(2).AsInteger());
            // Substances with neither a rule of their own nor one of the charged groups drop out
            // here and do not appear in the result.
            if (group >= 0)
                lines.push_back({group, q->Fields(0).AsInteger(), q->Fields(1).AsDouble()});
        }
    }
    // The order is what the caller sees, and it also decides which line is first and so carries
    // the total in max_c. After the grouping above a substance occurs once, so no two lines
    // compare equal.
    std::stable_sort(lines.begin(), lines.end(), [](const TLine &a, const TLine &b) {
        return std::pair(a.group, a.substance) < std::pair(b.group, b.substance);
    });
    {
        // The load the intake water brought, of the live points linked, by their live rows.
        TFeeReadQuery q;
        // One row comes back for each pair of linked point and substance, so a substance measured
        // at two points adds both loads to its line.
        q->SetSQL(QStringLiteral(
            R"(SELECT t."substance_id", t."rate", w."sludge_mass", w."sludge_mass_nd" FROM "fee_sludge_to_watersource" )"
            R"(l JOIN "fee_watersource" w ON w."id"=l."watersource_id" AND w."deleted"=0 JOIN )"
            R"("fee_emission_tech_sub_to_water" t ON t."fee_watersource_id"=w."id" AND t."deleted"=0 )"
            R"(WHERE l."sludge_id"=:id)"));
        q->ParamByName("id").SetInteger(record.Id);
        for (q->Open(); !q->Eof(); q->Next())
            for (TLine &line : lines)
                if (line.substance == q->Fields(0).AsInteger()) {
                    // A concentration of 5 at a point with 200 covered and 40 uncovered adds 1000
                    // and 200. Rows whose substance has no line are passed over.
                    const double w = q->Fields(1).AsDouble();
                    line.intakeRates += w;
                    line.intake += w * q->Fields(2).AsDouble();
                    line.intakeNd += w * q->Fields(3).AsDouble();
                }
    }
    std::map<std::pair<int, int>, double> rates; // substance and "other" flag
    std::map<int, double> factors;
    {
        TFeeReadQuery q;
        // Rows arrive by id and emplace does not overwrite, so of two rates for the same substance
        // and variant the one with the lower id holds.
        q->SetSQL(QStringLiteral(R"(SELECT "fee_substance_id", COALESCE("other", 0), "fee" FROM "fee_sludge_fees" )"
                                 R"(WHERE "period_id"=:period ORDER BY "id")"));
        q->ParamByName("period").SetInteger(periodId);
        for (q->Open(); !q->Eof(); q->Next())
            rates.emplace(std::pair(q->Fields(0).AsInteger(), q->Fields(1).AsInteger() != 0 ? 1 : 0),
                          q->Fields(2).AsDouble());
        // The query is closed before its text is replaced by the second statement. The factors
        // depend on the wastewater type, not on the period.
        q->Close();
        q->SetSQL(QStringLiteral(
            R"(SELECT "fee_substance_id", "factor" FROM "fee_sludge_dif_factor" WHERE "sludge_type"=:kind)"));
        q->ParamByName("kind").SetInteger(sludgeType);
        for (q->Open(); !q->Eof(); q->Next())
            factors.emplace(q->Fields(0).AsInteger(), q->Fields(1).AsDouble());
    }
    // Looks for the exact variant first. A request for variant 0 may fall back on a rate stored
    // under 1, since such a substance may have just that row; a request for variant 1 has no
    // fallback and ends without a rate.
    const auto rateOf = [&rates](int substance, int variant) -> std::optional<double> {
        if (auto it = rates.find({substance, variant}); it != rates.end())
            return it->second;
        if (variant == 0)
            for (const auto &[key, fee] : rates)
                if (key.first == substance)
                    return fee;
        return std::nullopt;
    };
    double dearest = 0;
    double grouped = 0;
    // Gross amounts, net amounts, rate and charge are worked out for a line before the next
    // begins; only dearest and grouped carry over between lines.
    for (const TLine &line : lines) {
        auto stats = std::make_shared<TFeeSludgeStats>();
        stats->substance_id = line.substance;
        stats->substance = LookupFeeSubstance(line.substance);
        stats->rate = line.concentration;
        stats->brutto = line.concentration * covered / 1000;
        stats->brutto_nd = line.concentration * uncovered / 1000;
        // Deducts what the intake water already contained, but not below zero. A concentration of
        // 30 over a volume of 100 is a load of 3000: with an intake load of 1000 the net is 2,
        // with 4000 it is 0. When the intake has no positive concentration, the net equals the
        // gross. The intake is passed undivided, so the division by 1000 comes after the
        // subtraction.
        const auto net = [&line](double volume, double intake) {
            if (line.intakeRates <= 0)
                return line.concentration * volume / 1000;
            const double load = line.concentration * volume;
            return load > intake ? (load - intake) / 1000 : 0.0;
        };
        stats->netto = net(covered, line.intake);
        stats->netto_nd = net(uncovered, line.intakeNd);
        std::optional<double> fee;
        double factor = 1;
        // Only chlorides and sulphates depend on the regional authority. The other groups ask for
        // variant 0 and can take the fallback in rateOf.
        if (line.group == 2)
            fee = other < 0 ? std::nullopt : rateOf(line.substance, other);
        else
            fee = rateOf(line.substance, 0);
        bool priced = fee.has_value();
        if (!priced)
            stats->missing = QStringLiteral("brak stawki");
        // Both oxygen demands need a factor for the wastewater type besides the rate. Without it
        // the line is not priced and shows a factor of 0. The message about the factor is set only
        // when the rate exists, so a missing rate remains the reason shown.
        if (line.group == 0) {
            const auto found = factors.find(line.substance);
            if (found == factors.end() && priced)
                stats->missing = QStringLiteral("brak współczynnika");
            priced = priced && found != factors.end();
            factor = found != factors.end() ? found->second : 0;
            stats->factor = factor;
        }
        // Uncovered load costs six times as much. With a rate of 4, a factor of 0.5 and a receiver
        // multiplier of 2, fee_all is 4 and fee_all_nd is 24; net loads of 10 and 1 then give 40 +
        // 24 = 64.
        if (priced) {
            stats->fee = *fee;
            stats->fee_all = *fee * factor * receiver;
            stats->fee_all_nd = *fee * factor * 6 * receiver;
            stats->charge = stats->netto * stats->fee_all + stats->netto_nd * stats->fee_all_nd;
        } else {
            // A line that lacks just its factor still shows the rate that was found.
            stats->fee = fee.value_or(0);
        }
        // The charges of groups 0 to 2 compete and those of group 3 add up. Main charges of 100,
        // 60 and 20 with group charges of 5 and 7 make 100 + 12 = 112, and that total is put on
        // the first line alone.
        if (line.group == 3)
            grouped += stats->charge;
        else
            dearest = std::max(dearest, stats->charge);
        list.push_back(stats);
    }
    // Of the four main indicators only the dearest is paid.
    if (!list.empty())
        list.front()->max_c = dearest + grouped;
    result = std::move(list);
}

// ================================================================ receivers and rainwater areas

bool TChargesDao::DeleteFeeReceiver(const TFeeReceiverPtr &receiver)
{
    // Stays false when the receiver is still in use, so the caller learns that nothing was
    // deleted. The count and the flagging happen within one write.
    bool deleted = false;
    RunInRunningOrOwnWrite([&] {
        TFeeReadQuery q;
        // Adds the uses by live rainwater areas and by live wastewater records. RDB$DATABASE is
        // Firebird's one-row system table, so there is always a row to read and no Eof test is
        // needed.
        q->SetSQL(QStringLiteral(
            R"(SELECT (SELECT COUNT(*) FROM "fee_rainwater_area" WHERE "fee_receiver_id"=:id AND "deleted"=0) + )"
            R"((SELECT COUNT(*) FROM "fee_sludge" WHERE "fee_receiver_id"=:id AND "deleted"=0) FROM RDB$DATABASE)"));
        q->ParamByName("id").SetInteger(receiver->Id);
        q->Open();
        // This return leaves the lambda, not the method, which then answers false.
        if (q->Fields(0).AsInteger() > 0)
            return;
        q->Close();
        FlagRowDeleted(QLatin1StringView("fee_receiver"), receiver->Id);
        MarkRemoved(receiver);
        deleted = true;
    });
    return deleted;
}

// Replaces the stored day counts of the company's live areas for one period, from which
// GetFeeRainwaterAreaFee takes the share of the yearly rate. It has to run again when an area's
// dates or the period's dates change, as the counts are stored and not worked out on reading.
void TChargesDao::RebuildFeeRainwaterToPeriod(const TCompany &company, const TPeriod &period)
{
    struct TArea
    {
        int id;
        QDate start;
        QDate end;
    };
    std::vector<TArea> areas;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "start_date", "end_date" FROM "fee_rainwater_area" WHERE )"
                                 R"("company_id"=:company AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("company").SetInteger(company.Id);
        for (q->Open(); !q->Eof(); q->Next())
            areas.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsDate(), q->Fields(2).AsDate()});
    }
    const int year = period.date_from.year();
    std::vector<std::pair<TFeeWindow, int>> windows;
    // In the years 2009 to 2012 the period is split at 30 June into half-years 0 and 1; in other
    // years one window with half-year 0 covers it. A period of the whole year 2010 gives windows
    // of 181 and 184 days. The same four years are recognised by name in GetFeeRainwaterAreaFee,
    // and the two places have to agree.
    if (year >= 2009 && year <= 2012) {
        windows.push_back({{period.date_from, QDate(year, 6, 30)}, 0});
        windows.push_back({{QDate(year, 7, 1), period.date_to}, 1});
    } else {
        windows.push_back({{period.date_from, period.date_to}, 0});
    }
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        for (const TArea &area : areas) {
            // The old rows go first, before the test for missing dates, so an area whose dates
            // were both cleared loses its former counts too. This also makes a repeated rebuild
            // replace rows and not add to them.
            q.SetSQL(QStringLiteral(
                R"(DELETE FROM "fee_rainwater_to_period" WHERE "area_id"=:area AND "period_id"=:period)"));
            q.ParamByName("area").SetInteger(area.id);
            q.ParamByName("period").SetInteger(period.Id);
            q.ExecSQL();
            // No start can appear as an invalid date or as the stored NoStartDate, and the end
            // likewise. Both forms have to be recognised, or the placeholder would be treated as a
            // real day.
            const bool noStart = !area.start.isValid() || area.start == NoStartDate();
            const bool noEnd = !area.end.isValid() || area.end == NoEndDate();
            if (noStart && noEnd)
                continue;
            for (const auto &[window, semester] : windows) {
                // Cuts the area's own dates to the window; a missing side takes the window's edge.
                const QDate from = noStart ? window.first : std::max(area.start, window.first);
                const QDate to = noEnd ? window.last : std::min(area.end, window.last);
                // Both end days count, hence the + 1: from 10 to 12 March is 3 days. An area that
                // starts on 1 June and has no end covers 214 days of an ordinary calendar year. If
                // it lies outside the window, from falls after to, the count is 0 and no row is
                // written.
                const qint64 days = from > to ? 0 : from.daysTo(to) + 1;
                if (days <= 0)
                    continue;
                const int id = NewId(); // draws on the write query: before the statement is set
                q.SetSQL(QStringLiteral(
                    R"(INSERT INTO "fee_rainwater_to_period" ("id", "period_id", "area_id", "semester", "days", )"
                    R"("period_days") VALUES (:id, :period, :area, :semester, :days, :whole))"));
                q.ParamByName("id").SetInteger(id);
                q.ParamByName("period").SetInteger(period.Id);
                q.ParamByName("area").SetInteger(area.id);
                q.ParamByName("semester").SetInteger(semester);
                q.ParamByName("days").SetInteger(static_cast<int>(days));
                // The length of the whole window is stored beside the days covered, because the
                // fee is a fraction of the two.
                q.ParamByName("whole").SetInteger(static_cast<int>(window.first.daysTo(window.last) + 1));
                q.ExecSQL();
            }
        }
    });
}

void TChargesDao::GetFeeRainwaterAreaFee(const TFeeRainwaterArea &area, const TPeriod &period, int semester,
                                         double &rate, double &fee)
{
    // Cleared first, so the early return below leaves both outputs defined. It is taken when
    // RebuildFeeRainwaterToPeriod left no row for this period and half-year, when the kind has no
    // rate, or when the stored window length is 0 and could not be a divisor.
    rate = 0;
    fee = 0;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(
        R"(SELECT a."area", f."fee", t."days", t."period_days", p."period_name", a."decision_required", a."no_decision", )"
        R"(r."kind" FROM "fee_rainwater_area" a JOIN "fee_rainwater_to_period" t ON t."area_id"=a."id" AND )"
        R"(t."period_id"=:period AND t."semester"=:semester JOIN "period" p ON p."id"=t."period_id" )"
        R"(LEFT JOIN "fee_rainwater_fees" f ON f."kind_id"=a."kind_id" AND f."period_id"=t."period_id" )"
        R"(LEFT JOIN "fee_receiver" r ON r."id"=a."fee_receiver_id" WHERE a."id"=:id)"));
    q->ParamByName("id").SetInteger(area.Id);
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("semester").SetInteger(semester);
    q->Open();
    if (q->Eof() || q->Fields(1).IsNull() || q->Fields(3).AsInteger() == 0)
        return;
    rate = q->Fields(1).AsDouble();
    const QString name = q->Fields(4).AsString();
    // For these four periods the divisor is doubled, as the window is half a year and the rate is
    // for a whole one. An area of 1000 at a rate of 0.5, covered for all 181 days of a half-year,
    // costs 1000 * 0.5 * 181 / (2 * 181) = 250, half of the yearly 500.
    const bool halfYears = name == QLatin1String("2009") || name == QLatin1String("2010") ||
                           name == QLatin1String("2011") || name == QLatin1String("2012");
    // The rate is yearly: a half-year's days count against the whole year.
    fee = q->Fields(0).AsDouble() * rate * q->Fields(2).AsInteger() /
          ((halfYears ? 2.0 : 1.0) * q->Fields(3).AsInteger());
    // Six times the fee applies when both flags are stored as -1; one of them alone changes
    // nothing.
    if (q->Fields(5).AsInteger() == -1 && q->Fields(6).AsInteger() == -1)
        fee *= 6;
    // This doubling comes on top of the one above, so an area that meets both conditions pays
    // twelve times the plain fee.
    if (!q->Fields(7).IsNull() && q->Fields(7).AsInteger() == 1)
        fee *= 2;
}

// ================================================================ poultry farms

namespace {

// A farm of a row of "id", "name", "department_id", "fee_decision_id".
TPoultryPtr FarmOfRow(TChargesDao &dao, TFbQuery &q)
{
    auto farm = std::make_shared<TPoultry>();
    farm->Id = q.Fields(0).AsInteger();
    farm->name = q.Fields(1).AsString();
    farm->department = dao.LookupDepartment(q.Fields(2).AsInteger());
    farm->decision = q.Fields(3).IsNull() ? nullptr : dao.LookupFeeDecision(q.Fields(3).AsInteger());
    return farm;
}

} // namespace

void TChargesDao::GetPoultryList(const TCompany &company, TPoultryList &result)
{
    TPoultryList list;
    {
        TFeeReadQuery q;
        q->SetSQL(PoultryTable().SelectSql() +
                  QStringLiteral(R"( WHERE "company_id"=:company AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("company").SetInteger(company.Id);
        q->Open();
        PoultryTable().ReadAll(*q, list);
    }
    // References read from the rows are replaced after the query's block has ended, so the lookups
    // do not run while it is still open.
    for (const auto &farm : list) {
        farm->department = ResolvedReference(farm->department, [this](int id) { return LookupDepartment(id); });
        farm->decision = ResolvedReference(farm->decision, [this](int id) { return LookupFeeDecision(id); });
    }
    // LookupPoultry and GetPoultryData search this list, so it has to be read for the company at
    // hand before either is used.
    m_poultry = list;
    result = std::move(list);
}

// Lists the farms whose department lies in the given unit, with the one id compared against
// voivodship, poviat and commune alike. The company is the left side of the joins, so there is a
// row even without a farm: such rows become beans with Id 0 and an empty name, which the caller
// has to expect.
void TChargesDao::GetPoultryInArea(const TCompany &company, int unitId, TPoultryList &result)
{
    TPoultryList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(
            R"(SELECT COALESCE(f."id", 0), COALESCE(f."name", ''), f."department_id", f."fee_decision_id" FROM )"
            R"("company" c LEFT JOIN "department" d ON d."company_id"=c."id" AND d."deleted"=0 AND )"
            R"((d."voivodship_id"=:unit OR d."poviat_id"=:unit OR d."commune_id"=:unit) LEFT JOIN "fee_poultry" f ON )"
            R"(f."department_id"=d."id" AND f."deleted"=0 WHERE c."id"=:company ORDER BY f."id")"));
        q->ParamByName("company").SetInteger(company.Id);
        q->ParamByName("unit").SetInteger(unitId);
        for (q->Open(); !q->Eof(); q->Next())
            list.push_back(FarmOfRow(*this, *q));
    }
    // The report's own list: the farms the screens look up stay those of the whole company.
    result = std::move(list);
}

// Finds farms of the last list GetPoultryList read; it does not go to the database itself.
TPoultryPtr TChargesDao::LookupPoultry(int id) const
{
    return BeanWithId(m_poultry, id);
}

// ================================================================ copies to another period

namespace {

// The (first column, second column) rows of a statement with the parameter :id.
std::vector<std::pair<int, QString>> RowsOf(const QString &sql, int id)
{
    // The rows are gathered completely before they are returned, so a caller can insert through
    // the write query while walking them, with no read still open on the same tables.
    std::vector<std::pair<int, QString>> rows;
    TFeeReadQuery q;
    q->SetSQL(sql);
    q->ParamByName("id").SetInteger(id);
    for (q->Open(); !q->Eof(); q->Next())
        rows.emplace_back(q->Fields(0).AsInteger(), q->Fields(1).AsString());
    return rows;
}

// Runs an INSERT ... SELECT of one row under a new id (:new) from the row :id,
// with the target period and half-year where it names them; answers the new id.
int CopyRow(const QString &sql, int id, int periodId = 0, int semester = 0)
{
    const int newId = NewId(); // draws on the write query: before the statement is set
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(sql);
    q.ParamByName("new").SetInteger(newId);
    q.ParamByName("id").SetInteger(id);
    // Zero marks a statement without these two parameters, as in CopySubstanceRows. The test is on
    // the period and not on the half-year, because 0 is a valid half-year.
    if (periodId) {
        q.ParamByName("period").SetInteger(periodId);
        q.ParamByName("semester").SetInteger(semester);
    }
    ExecSQLExpectingRow(q);
    return newId;
}

void InsertLink(const char *table, const char *ownerColumn, const char *otherColumn, int owner, int other)
{
    // As in CopyRow, the id comes first: NewId uses the same query, so drawing it after SetSQL
    // would disturb the statement being prepared.
    const int id = NewId();
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(INSERT INTO "%1" ("id", "%2", "%3") VALUES (:id, :owner, :other))")
                 .arg(QLatin1StringView(table), QLatin1StringView(ownerColumn), QLatin1StringView(otherColumn)));
    q.ParamByName("id").SetInteger(id);
    q.ParamByName("owner").SetInteger(owner);
    q.ParamByName("other").SetInteger(other);
    q.ExecSQL();
}

// The live substance rows of one owner copied under another.
void CopySubstanceRows(const char *table, const char *ownerColumn, int from, int to)
{
    // RowsOf reads two columns, and the empty literal fills the second one, which is not needed
    // here.
    const auto rows = RowsOf(QStringLiteral(R"(SELECT "id", '' FROM "%1" WHERE "%2"=:id AND "deleted"=0 ORDER BY "id")")
                                 .arg(QLatin1StringView(table), QLatin1StringView(ownerColumn)),
                             from);
    // The first arg call fills %1 and %2 together, the second puts the new owner's id into %3. It
    // is an int written as a literal, since CopyRow binds only the new id and the source id here.
    for (const auto &row : rows)
        CopyRow(QStringLiteral(R"(INSERT INTO "%1" ("id", "deleted", "%2", "substance_id", "rate") SELECT :new, 0, )"
                               R"(%3, "substance_id", "rate" FROM "%1" WHERE "id"=:id)")
                    .arg(QLatin1StringView(table), QLatin1StringView(ownerColumn))
                    .arg(to),
                row.first);
}

// A water point copied into a period and half-year: its permits and live
// substance rows, without uses and totals; answers the copy's id.
int CopyWatersource(int id, int periodId, int semester)
{
    // Masses are not among the columns copied, so the new point has no totals until uses are
    // entered and RecalcWatersourceMass runs. The permit status is carried over from the source
    // until that recount sets it.
    const int copy =
        CopyRow(QStringLiteral(
                    R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", )"
                    R"("name", "source_type", "treatment_type", "treatment_factor", "decision_required", )"
                    R"("decision_availability", "street", "house_nr", "flat_nr", "postal_code", "city", "deleted") )"
                    R"(SELECT :new, "company_id", "department_id", :period, :semester, "name", "source_type", )"
                    R"("treatment_type", "treatment_factor", "decision_required", "decision_availability", )"
                    R"("street", "house_nr", "flat_nr", "postal_code", "city", 0 FROM "fee_watersource" )"
                    R"(WHERE "id"=:id)"),
                id, periodId, semester);
    // Links are copied without asking whether the permit is live; PermitWindows leaves deleted
    // ones out when cover is judged. They are inserted in the order of the old ids, so the permits
    // keep their sequence.
    for (const auto &permit :
         RowsOf(QStringLiteral(R"(SELECT "decision_id", '' FROM "fee_watersource_to_dec" WHERE "watersource_id"=:id )"
                               R"(ORDER BY "id")"),
                id))
        InsertLink("fee_watersource_to_dec", "watersource_id", "decision_id", copy, permit.first);
    CopySubstanceRows("fee_emission_tech_sub_to_water", "fee_watersource_id", id, copy);
    return copy;
}

// The live rows of a company's table in a period and half-year: id and name.
std::vector<std::pair<int, QString>> LiveRowsOfPeriod(const char *table, const TCompany &company, const TPeriod &period,
                                                      int semester)
{
    // Names come along for the matching by name in CopySludgesToPeriod; the plain copy of points
    // uses just the ids.
    std::vector<std::pair<int, QString>> rows;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "name" FROM "%1" WHERE "company_id"=:company AND "period_id"=:period )"
                             R"(AND "semester"=:semester AND "deleted"=0 ORDER BY "id")")
                  .arg(QLatin1StringView(table)));
    q->ParamByName("company").SetInteger(company.Id);
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("semester").SetInteger(semester);
    for (q->Open(); !q->Eof(); q->Next())
        rows.emplace_back(q->Fields(0).AsInteger(), q->Fields(1).AsString());
    return rows;
}

} // namespace

void TChargesDao::CopyWatersourcesToPeriod(const TCompany &company, int fromSemester, int toSemester,
                                           const TPeriod &fromPeriod, const TPeriod &toPeriod)
{
    RunInRunningOrOwnWrite([&] {
        // The source list is complete before the first copy is made, so copying within one period
        // does not pick up its own copies. Points already in the target are not compared by name
        // here, so the copy adds to whatever it holds.
        for (const auto &point : LiveRowsOfPeriod("fee_watersource", company, fromPeriod, fromSemester))
            CopyWatersource(point.first, toPeriod.Id, toSemester);
    });
}

// Copies wastewater records with their permits, substances and links to intake points. A link must
// lead to a point of the target period, so points are matched by name, and one that the target
// lacks is copied as well. Running CopyWatersourcesToPeriod first therefore makes this method link
// to those copies.
void TChargesDao::CopySludgesToPeriod(const TCompany &company, int fromSemester, int toSemester,
                                      const TPeriod &fromPeriod, const TPeriod &toPeriod)
{
    RunInRunningOrOwnWrite([&] {
        // The target's points by name (exact); a point copied for one record serves the next.
        std::map<QString, int> targetPoints;
        // If two target points share a name, emplace keeps the first, which is the one with the
        // lower id.
        for (const auto &point : LiveRowsOfPeriod("fee_watersource", company, toPeriod, toSemester))
            targetPoints.emplace(point.second, point.first);
        for (const auto &record : LiveRowsOfPeriod("fee_sludge", company, fromPeriod, fromSemester)) {
            // The record's own masses are left out, as they follow from uses that are not copied.
            const int copy = CopyRow(
                QStringLiteral(R"(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", )"
                               R"("semester", "name", "fee_receiver_id", "sludge_type", "decision_required", )"
                               R"("decision_availability", "deleted") SELECT :new, "company_id", "department_id", )"
                               R"(:period, :semester, "name", "fee_receiver_id", "sludge_type", "decision_required", )"
                               R"("decision_availability", 0 FROM "fee_sludge" WHERE "id"=:id)"),
                record.first, toPeriod.Id, toSemester);
            for (const auto &permit : RowsOf(QStringLiteral(R"(SELECT "decision_id", '' FROM "fee_sludge_to_dec" )"
                                                            R"(WHERE "sludge_id"=:id ORDER BY "id")"),
                                             record.first))
                InsertLink("fee_sludge_to_dec", "sludge_id", "decision_id", copy, permit.first);
            // Links to deleted points are left behind, so a deleted point is not brought back as a
            // copy.
            for (const auto &point :
                 RowsOf(QStringLiteral(R"(SELECT w."id", w."name" FROM "fee_sludge_to_watersource" l JOIN )"
                                       R"("fee_watersource" w ON w."id"=l."watersource_id" AND w."deleted"=0 WHERE )"
                                       R"(l."sludge_id"=:id ORDER BY l."id")"),
                        record.first)) {
                auto found = targetPoints.find(point.second);
                // A new copy goes into the map at once. If two records draw on a point named A and
                // the target has none, the first record causes the copy and the second links to
                // it, instead of each getting its own.
                if (found == targetPoints.end())
                    found =
                        targetPoints.emplace(point.second, CopyWatersource(point.first, toPeriod.Id, toSemester)).first;
                InsertLink("fee_sludge_to_watersource", "sludge_id", "watersource_id", copy, found->second);
            }
            CopySubstanceRows("fee_emission_tech_sub_to_sludge", "fee_sludge_id", record.first, copy);
        }
    });
}

// ================================================================ reads and saves of the records

namespace {

// A permit of a link row; one the cached permits lack keeps its id, so that
// the record saved again links it still.
TFeeDecisionPtr LinkedDecision(TChargesDao &dao, int id)
{
    if (auto decision = dao.LookupFeeDecision(id))
        return decision;
    auto placeholder = std::make_shared<TFeeDecision>();
    placeholder->Id = id;
    return placeholder;
}

TFeeDecisionList LinkedDecisions(TChargesDao &dao, const char *table, const char *ownerColumn, int owner)
{
    // Reads the links by id, and RewriteOwnerLinks inserts them in list order, so the sequence of
    // permits survives a read followed by a save.
    TFeeDecisionList decisions;
    for (int id : IdsOf(QStringLiteral(R"(SELECT "decision_id" FROM "%1" WHERE "%2"=:id ORDER BY "id")")
                            .arg(QLatin1StringView(table), QLatin1StringView(ownerColumn)),
                        owner))
        decisions.push_back(LinkedDecision(dao, id));
    return decisions;
}

// The link rows of an owner replaced by one row per bean of the list, in
// its order (inside the owner's write).
template <typename List>
void RewriteOwnerLinks(const char *table, const char *ownerColumn, const char *otherColumn, int owner, const List &list)
{
    // The owner needs its id by now, which is why the saves insert a new bean before calling this.
    // The query is shared with InsertLink, so the DELETE has to be executed before the loop
    // replaces its text.
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(DELETE FROM "%1" WHERE "%2"=:id)")
                 .arg(QLatin1StringView(table), QLatin1StringView(ownerColumn)));
    q.ParamByName("id").SetInteger(owner);
    q.ExecSQL();
    for (const auto &bean : list)
        if (bean)
            InsertLink(table, ownerColumn, otherColumn, owner, bean->Id);
}

// The rows of a table's description by a statement's WHERE clause with the
// parameter :id.
template <typename Bean>
std::vector<std::shared_ptr<Bean>> RowsWhere(const TBeanTable<Bean> &table, const QString &where, int id)
{
    std::vector<std::shared_ptr<Bean>> rows;
    TFeeReadQuery q;
    q->SetSQL(table.SelectSql() + where);
    q->ParamByName("id").SetInteger(id);
    q->Open();
    table.ReadAll(*q, rows);
    return rows;
}

// The live rows of a company's table of a period and half-year, by id.
template <typename Bean>
std::vector<std::shared_ptr<Bean>> RowsOfPeriod(const TBeanTable<Bean> &table, const TCompany &company,
                                                const TPeriod &period, int semester)
{
    std::vector<std::shared_ptr<Bean>> rows;
    TFeeReadQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(R"( WHERE "company_id"=:company AND "period_id"=:period AND )"
                                                 R"("semester"=:semester AND "deleted"=0 ORDER BY "id")"));
    q->ParamByName("company").SetInteger(company.Id);
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("semester").SetInteger(semester);
    q->Open();
    table.ReadAll(*q, rows);
    return rows;
}

// The beans of a list by id, the first of each id: a list of a thousand rows
// searched once per row would cost half a million comparisons.
template <typename Bean>
std::unordered_map<int, std::shared_ptr<Bean>> BeansById(const std::vector<std::shared_ptr<Bean>> &list)
{
    // Beans with Id 0 are left out: they have no row yet, and several of them would compete for
    // the same key.
    std::unordered_map<int, std::shared_ptr<Bean>> index;
    index.reserve(list.size());
    for (const auto &bean : list)
        if (bean && bean->Id != 0)
            index.emplace(bean->Id, bean);
    return index;
}

// LookupCachedBean for the rows of one read: the cached list is indexed once,
// and again after a missing id reloaded it.
template <typename Bean> class TCachedBeanLookup
{
public:
    // Takes a snapshot of the cache when it is made, so an object should live for one read and be
    // built after the cached list it relies on has been refreshed.
    explicit TCachedBeanLookup(int kind) : m_kind(kind), m_index(BeansById(CachedList<Bean>(kind))) {}

    std::shared_ptr<Bean> operator()(int id)
    {
        if (id == 0)
            return nullptr;
        if (const auto found = m_index.find(id); found != m_index.end())
            return found->second;
        // LookupCachedBean may replace the cached list to find the id, and the old index would
        // then go on handing out beans that the cache has dropped. An id that stays unknown is not
        // remembered and comes through here again next time.
        auto bean = LookupCachedBean<Bean>(m_kind, id);
        m_index = BeansById(CachedList<Bean>(m_kind));
        return bean;
    }

private:
    int m_kind;
    std::unordered_map<int, std::shared_ptr<Bean>> m_index;
};

// The bean of a list read for each row: the cached one where a cache holds
// the id, given the row's columns and keeping its lists; else the row.
template <typename Bean, typename Keep>
std::vector<std::shared_ptr<Bean>> MergedRows(const std::vector<std::shared_ptr<Bean>> &rows, int cacheKind, Keep keep)
{
    // Returns the cached bean itself wherever there is one, so a screen holding a pointer to it
    // sees the new columns and the identity of points, records and areas is kept across list
    // reads. Rows unknown to the cache are returned as read and are not added to it here.
    const auto cache = BeansById(CachedList<Bean>(cacheKind));
    std::vector<std::shared_ptr<Bean>> list;
    list.reserve(rows.size());
    for (const auto &row : rows) {
        const auto found = cache.find(row->Id);
        const std::shared_ptr<Bean> cached = found == cache.end() ? nullptr : found->second;
        if (!cached) {
            list.push_back(row);
            continue;
        }
        // The three steps have to stay in this order. The row carries no child lists, so assigning
        // it would wipe those of the cached bean: they are moved aside into kept first, and moved
        // back afterwards.
        Bean kept;
        keep(kept, *cached);
        *cached = *row;
        keep(*cached, kept);
        list.push_back(cached);
    }
    return list;
}

// Names the lists that survive a list read in MergedRows. A child list added to the bean has to be
// added here too, or it would be emptied whenever the list is read again. The lists are moved, so
// the second argument is left without them.
void KeepPointLists(TFeeWatersource &to, TFeeWatersource &from)
{
    to.decisions = std::move(from.decisions);
    to.substances = std::move(from.substances);
    to.uses = std::move(from.uses);
}

// Has one list more than a point: the linked intake points, which also come from a table of their
// own and not from the record's row.
void KeepRecordLists(TFeeSludge &to, TFeeSludge &from)
{
    to.decisions = std::move(from.decisions);
    to.watersources = std::move(from.watersources);
    to.substances = std::move(from.substances);
    to.uses = std::move(from.uses);
}

// The day counts are the one list an area holds; they come back from fee_rainwater_to_period only
// when the single area is read.
void KeepAreaLists(TFeeRainwaterArea &to, TFeeRainwaterArea &from)
{
    to.periods = std::move(from.periods);
}

// Flags a row deleted and marks its bean, in one write.
template <typename Bean> void DeleteRecordRow(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean)
{
    RunInRunningOrOwnWrite([&] {
        FlagRowDeleted(table.Table(), bean->Id);
        MarkRemoved(bean);
    });
}

// Reads the bean's row by its id into it (left as it is when there is none).
template <typename Bean> void ReadRowById(const TBeanTable<Bean> &table, Bean &bean)
{
    TFeeReadQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(R"( WHERE "id"=:id)"));
    q->ParamByName("id").SetInteger(bean.Id);
    q->Open();
    if (!q->Eof())
        table.Read(*q, bean);
}

// The row of a point or record of a period; the company, period and
// half-year the caller gave stay.
template <typename Bean> void ReadPeriodRecordRow(const TBeanTable<Bean> &table, Bean &bean)
{
    // Copies are taken because reading the row overwrites the bean's references. What the caller
    // supplied is the complete shared bean, which is worth more than a reference made from an id.
    const TCompanyPtr company = bean.company;
    const TPeriodPtr period = bean.period;
    const int semester = bean.semester;
    ReadRowById(table, bean);
    if (company)
        bean.company = company;
    // Half-year and period belong together: a bean without a period takes both from its row, one
    // with a period keeps both.
    if (period) {
        bean.period = period;
        bean.semester = semester;
    }
}

// True means that nothing was counted. COUNT returns a row even over no matches, so the field is
// read without testing Eof.
bool CountIsZero(const QString &sql, int id)
{
    TFeeReadQuery q;
    q->SetSQL(sql);
    q->ParamByName("id").SetInteger(id);
    q->Open();
    return q->Fields(0).AsInteger() == 0;
}

// An area as read: its stored NoStartDate and NoEndDate as no dates, its
// references the cached beans where there are some.
template <typename ReceiverLookup>
void AreaAsRead(TChargesDao &dao, TFeeRainwaterArea &area, ReceiverLookup &&receiverOf)
{
    // Undoes the placeholders that SaveFeeRainwaterArea puts into the columns, so the rest of the
    // program sees a missing date as an invalid QDate.
    if (area.start_date == NoStartDate())
        area.start_date = QDate();
    area.end_date = EndDateFromColumn(area.end_date);
    area.department = ResolvedReference(area.department, [&dao](int id) { return dao.LookupDepartment(id); });
    area.decision = ResolvedReference(area.decision, [&dao](int id) { return dao.LookupFeeDecision(id); });
    area.kind = ResolvedReference(area.kind, [&dao](int id) { return dao.LookupRainwaterKind(id); });
    area.receiver = ResolvedReference(area.receiver, receiverOf);
}

} // namespace

namespace {

// The first rate the statement reads, none without a row (or with a NULL fee).
std::optional<double> FirstRate(TFbQuery &q)
{
    q.Open();
    if (q.Eof() || q.Fields(0).IsNull())
        return std::nullopt;
    return q.Fields(0).AsDouble();
}

// The kinds of a dictionary that have a rate in the period: id, name, rate.
void KindRates(const QString &sql, const TPeriod &period, QList<TFeeRateRow> &result)
{
    QList<TFeeRateRow> rows;
    TFeeReadQuery q;
    q->SetSQL(sql);
    q->ParamByName("period").SetInteger(period.Id);
    for (q->Open(); !q->Eof(); q->Next()) {
        TFeeRateRow row;
        row.id = q->Fields(0).AsInteger();
        row.name = q->Fields(1).AsString();
        // A kind with a NULL fee is still listed, with the fee left at its initial value.
        if (!q->Fields(2).IsNull())
            row.fee = q->Fields(2).AsDouble();
        rows << row;
    }
    result = std::move(rows);
}

} // namespace

// ---------------------------------------------------------------- water points

TFeeWatersourcePtr TChargesDao::LookupWatersource(int id)
{
    return LookupCachedBean<TFeeWatersource>(clkFeeWatersources, id);
}

void TChargesDao::GetFeeWatersourceList(const TCompanyPtr &company, const TPeriodPtr &period, int semester,
                                        TFeeWatersourceList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeeWatersourceList");
    // Company and period are dereferenced here, so neither may be null. A bean found in the cache
    // keeps the permits, substances and uses it already held.
    TFeeWatersourceList list =
        MergedRows(RowsOfPeriod(WatersourceTable(), *company, *period, semester), clkFeeWatersources, KeepPointLists);
    for (const auto &point : list) {
        // The merge has just overwritten these references with those of the row; the caller's own
        // beans are put in their place.
        point->company = company;
        point->period = period;
        point->semester = semester;
        point->department = ResolvedReference(point->department, [this](int id) { return LookupDepartment(id); });
        // Child lists kept from an earlier read may be out of date by now, so the bean is marked
        // as not loaded until GetFeeWatersource reads them again.
        point->Loaded = false;
    }
    result = std::move(list);
}

// Fills the point completely: permits, live substances, live uses and last its own row.
// SaveFeeWatersource relies on these lists, so a stored point has to pass through here before it
// is edited and saved.
void TChargesDao::GetFeeWatersource(const TFeeWatersourcePtr &point)
{
    point->decisions = LinkedDecisions(*this, "fee_watersource_to_dec", "watersource_id", point->Id);
    TFeeWaterSubstanceList substances =
        RowsWhere(WaterSubstanceTable(),
                  QStringLiteral(R"( WHERE "fee_watersource_id"=:id AND "deleted"=0 ORDER BY "id")"), point->Id);
    for (const auto &line : substances) {
        // The rows name their point by id; the back reference is set to this very bean, so that
        // parent and lines agree.
        line->point = point;
        line->substance = ResolvedReference(line->substance, [this](int id) { return LookupFeeSubstance(id); });
    }
    point->substances = std::move(substances);
    TFeeWaterUseList uses =
        RowsWhere(WaterUseTable(),
                  QStringLiteral(R"( WHERE "watersource_id"=:id AND "deleted"=0 ORDER BY "date", "id")"), point->Id);
    for (const auto &use : uses)
        use->point = point;
    point->uses = std::move(uses);
    ReadPeriodRecordRow(WatersourceTable(), *point);
    // Has to follow the row read, which puts the row's own department reference back into the
    // bean.
    point->department = ResolvedReference(point->department, [this](int id) { return LookupDepartment(id); });
    point->Loaded = true;
}

void TChargesDao::SaveFeeWatersource(const TFeeWatersourcePtr &point)
{
    RunInRunningOrOwnWrite([&] {
        // An insert gives the point its id, and both the permit links and the substance rows below
        // are written with it, so this step comes first. Uses are not saved here; they go through
        // SaveWaterUse.
        if (point->Id > 0)
            UpdateBean(WatersourceTable(), *UpdateQuery(), *point);
        else
            InsertBean(WatersourceTable(), *UpdateQuery(), point);
        // The links are replaced by what the list holds, so for a stored point an empty list
        // removes them all. The list must have been read beforehand.
        RewriteOwnerLinks("fee_watersource_to_dec", "watersource_id", "decision_id", point->Id, point->decisions);
        for (const auto &line : point->substances) {
            line->point = point;
            StoreRecordLine(WaterSubstanceTable(), line);
        }
    });
    // Reached only when the write ended without an exception, so a failed save leaves the point
    // marked as modified.
    point->Modified = false;
}

// Despite its name it answers true when no live wastewater record is linked to the point. Links
// left over from deleted records do not count.
bool TChargesDao::CountFeeWatersourceSludgeLinks(const TFeeWatersource &point)
{
    return CountIsZero(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_sludge_to_watersource" l JOIN "fee_sludge" s ON )"
                                      R"(s."id"=l."sludge_id" AND s."deleted"=0 WHERE l."watersource_id"=:id)"),
                       point.Id);
}

// Flags the point's row and leaves its links, substances and uses as they are. Readers such as
// GetWaterUseList and the totals for wastewater therefore test the point's own flag.
void TChargesDao::DeleteFeeWatersource(const TFeeWatersourcePtr &point)
{
    DeleteRecordRow(WatersourceTable(), point);
}

void TChargesDao::GetWaterUseList(const TCompany &company, const TPeriod &period, int semester,
                                  TFeeWaterUseList &result)
{
    TFeeWaterUseList list;
    {
        TFeeReadQuery q;
        // The inner SELECT demands a live point as well, because deleting a point does not flag
        // its uses.
        q->SetSQL(WaterUseTable().SelectSql() +
                  QStringLiteral(R"( WHERE "deleted"=0 AND "watersource_id" IN (SELECT "id" FROM "fee_watersource" )"
                                 R"(WHERE "company_id"=:company AND "period_id"=:period AND "semester"=:semester AND )"
                                 R"("deleted"=0) ORDER BY "watersource_id", "date", "id")"));
        q->ParamByName("company").SetInteger(company.Id);
        q->ParamByName("period").SetInteger(period.Id);
        q->ParamByName("semester").SetInteger(semester);
        q->Open();
        WaterUseTable().ReadAll(*q, list);
    }
    for (const auto &use : list)
        use->point = ResolvedReference(use->point, [this](int id) { return LookupWatersource(id); });
    result = std::move(list);
}

namespace {

// The point a stored record belongs to now; 0 for a new record.
int StoredOwnerOf(const char *table, const char *owner, int id)
{
    if (id <= 0)
        return 0;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "id"=:id)")
                  .arg(QLatin1StringView(owner), QLatin1StringView(table)));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

} // namespace

// A record moved to another point leaves the totals of the point it left
// recounted too (the caller recounts the point it goes to).
void TChargesDao::SaveWaterUse(const TFeeWaterUsePtr &use)
{
    RunInRunningOrOwnWrite([&] {
        // The owner has to be read before StoreRow overwrites the column; afterwards the point
        // that was left could no longer be found.
        const int left = StoredOwnerOf("fee_watersource_use", "watersource_id", use->Id);
        StoreRow(WaterUseTable(), use);
        // When a use of 40 moves from point 7 to point 9, point 7 is recounted here without it and
        // point 9 is left to the caller. A bean with just the id is enough for the recount, which
        // must follow StoreRow or the moved row would still count at its old point.
        if (left > 0 && left != IdOf(use->point)) {
            auto point = std::make_shared<TFeeWatersource>();
            point->Id = left;
            RecalcWatersourceMass(point);
        }
    });
}

// Flags the use alone. The point's stored totals still include it until RecalcWatersourceMass is
// run.
bool TChargesDao::DeleteWaterUse(const TFeeWaterUsePtr &use)
{
    DeleteRecordRow(WaterUseTable(), use);
    return true;
}

// Answers whether the unit has a department without a regional authority that has intake points or
// wastewater records in the half-year. Those are the cases in which GetFeeWaterStats lacks its
// regional factor for non-ground water and GetFeeSludgeStatsList finds no chlorides' rate.
bool TChargesDao::CountWaterSourcesInArea(const TCompany &company, const TPeriod &period, int semester, int unitId)
{
    TFeeReadQuery q;
    // Departments are counted and not points, and EXISTS stops at the first match, so a department
    // with many points counts once.
    q->SetSQL(QStringLiteral(
        R"(SELECT COUNT(*) FROM "department" d WHERE d."company_id"=:company AND d."deleted"=0 AND d."rzgw_id" IS NULL )"
        R"(AND (d."voivodship_id"=:unit OR d."poviat_id"=:unit OR d."commune_id"=:unit) AND (EXISTS (SELECT 1 FROM )"
        R"("fee_watersource" w WHERE w."department_id"=d."id" AND w."deleted"=0 AND w."period_id"=:period AND )"
        R"(w."semester"=:semester) OR EXISTS (SELECT 1 FROM "fee_sludge" s WHERE s."department_id"=d."id" AND )"
        R"(s."deleted"=0 AND s."period_id"=:period AND s."semester"=:semester)))"));
    q->ParamByName("company").SetInteger(company.Id);
    q->ParamByName("unit").SetInteger(unitId);
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("semester").SetInteger(semester);
    q->Open();
    return q->Fields(0).AsInteger() > 0;
}

// ---------------------------------------------------------------- wastewater records

TFeeSludgePtr TChargesDao::LookupFeeSludge(int id)
{
    return LookupCachedBean<TFeeSludge>(clkFeeSludges, id);
}

void TChargesDao::GetFeeSludgeList(const TCompanyPtr &company, const TPeriodPtr &period, int semester,
                                   TFeeSludgeList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeeSludgeList");
    TFeeSludgeList list =
        MergedRows(RowsOfPeriod(SludgeTable(), *company, *period, semester), clkFeeSludges, KeepRecordLists);
    // Created once ahead of the loop, so the receivers are indexed a single time and not searched
    // again for every record.
    TCachedBeanLookup<TFeeReceiver> receiverOf(clkFeeReceivers);
    for (const auto &record : list) {
        record->company = company;
        record->period = period;
        record->semester = semester;
        record->department = ResolvedReference(record->department, [this](int id) { return LookupDepartment(id); });
        record->receiver = ResolvedReference(record->receiver, receiverOf);
        // As with the points, the lists kept by the merge are not trusted until GetFeeSludge has
        // read them.
        record->Loaded = false;
    }
    result = std::move(list);
}

void TChargesDao::GetFeeSludge(const TFeeSludgePtr &record)
{
    record->decisions = LinkedDecisions(*this, "fee_sludge_to_dec", "sludge_id", record->Id);
    TFeeWatersourceList points;
    // Deleted points are left out of the list, and since SaveFeeSludge rewrites the links from it,
    // the next save also removes the links to them. Permits are treated differently:
    // LinkedDecisions keeps their ids whatever their state.
    for (int id : IdsOf(QStringLiteral(R"(SELECT l."watersource_id" FROM "fee_sludge_to_watersource" l JOIN )"
                                       R"("fee_watersource" w ON w."id"=l."watersource_id" AND w."deleted"=0 WHERE )"
                                       R"(l."sludge_id"=:id ORDER BY l."id")"),
                        record->Id)) {
        // A bean with just the id stands in until the lookup supplies the cached point, so a link
        // is not lost when the cache does not hold it.
        auto point = std::make_shared<TFeeWatersource>();
        point->Id = id;
        points.push_back(ResolvedReference(point, [this](int pointId) { return LookupWatersource(pointId); }));
    }
    record->watersources = std::move(points);
    TFeeSludgeSubstanceList substances =
        RowsWhere(SludgeSubstanceTable(), QStringLiteral(R"( WHERE "fee_sludge_id"=:id AND "deleted"=0 ORDER BY "id")"),
                  record->Id);
    for (const auto &line : substances) {
        line->record = record;
        line->substance = ResolvedReference(line->substance, [this](int id) { return LookupFeeSubstance(id); });
    }
    record->substances = std::move(substances);
    TFeeSludgeUseList uses =
        RowsWhere(SludgeUseTable(), QStringLiteral(R"( WHERE "sludge_id"=:id AND "deleted"=0 ORDER BY "date", "id")"),
                  record->Id);
    for (const auto &use : uses)
        use->record = record;
    record->uses = std::move(uses);
    // The row comes after the lists, and the department and receiver are resolved after the row,
    // because reading it sets both references anew.
    ReadPeriodRecordRow(SludgeTable(), *record);
    record->department = ResolvedReference(record->department, [this](int id) { return LookupDepartment(id); });
    record->receiver = ResolvedReference(record->receiver, [this](int id) { return LookupFeeReceiver(id); });
    record->Loaded = true;
}

void TChargesDao::SaveFeeSludge(const TFeeSludgePtr &record)
{
    RunInRunningOrOwnWrite([&] {
        if (record->Id > 0)
            UpdateBean(SludgeTable(), *UpdateQuery(), *record);
        else
            InsertBean(SludgeTable(), *UpdateQuery(), record);
        // Permits and intake points are both rewritten from the bean's lists, so for a stored
        // record GetFeeSludge has to have filled them first. The record's id must exist by now,
        // hence the insert above.
        RewriteOwnerLinks("fee_sludge_to_dec", "sludge_id", "decision_id", record->Id, record->decisions);
        RewriteOwnerLinks("fee_sludge_to_watersource", "sludge_id", "watersource_id", record->Id, record->watersources);
        for (const auto &line : record->substances) {
            line->record = record;
            StoreRecordLine(SludgeSubstanceTable(), line);
        }
    });
    record->Modified = false;
}

bool TChargesDao::DeleteFeeSludge(const TFeeSludgePtr &record)
{
    DeleteRecordRow(SludgeTable(), record);
    return true;
}

void TChargesDao::GetSludgeUseList(const TCompany &company, const TPeriod &period, int semester,
                                   TFeeSludgeUseList &result)
{
    TFeeSludgeUseList list;
    {
        TFeeReadQuery q;
        // Sorted by date across all records, whereas the water uses are grouped by point first.
        // Uses of deleted records are shut out by the inner SELECT.
        q->SetSQL(SludgeUseTable().SelectSql() +
                  QStringLiteral(R"( WHERE "deleted"=0 AND "sludge_id" IN (SELECT "id" FROM "fee_sludge" WHERE )"
                                 R"("company_id"=:company AND "period_id"=:period AND "semester"=:semester AND )"
                                 R"("deleted"=0) ORDER BY "date", "sludge_id", "id")"));
        q->ParamByName("company").SetInteger(company.Id);
        q->ParamByName("period").SetInteger(period.Id);
        q->ParamByName("semester").SetInteger(semester);
        q->Open();
        SludgeUseTable().ReadAll(*q, list);
    }
    for (const auto &use : list)
        use->record = ResolvedReference(use->record, [this](int id) { return LookupFeeSludge(id); });
    result = std::move(list);
}

void TChargesDao::SaveSludgeUse(const TFeeSludgeUsePtr &use)
{
    RunInRunningOrOwnWrite([&] {
        // Read ahead of StoreRow for the same reason as in SaveWaterUse: after the save the former
        // record is no longer known. RecalcSludgeMass then needs just its id, and the record the
        // use goes to is left to the caller.
        const int left = StoredOwnerOf("fee_sludge_use", "sludge_id", use->Id);
        StoreRow(SludgeUseTable(), use);
        if (left > 0 && left != IdOf(use->record)) {
            auto record = std::make_shared<TFeeSludge>();
            record->Id = left;
            RecalcSludgeMass(record);
        }
    });
}

bool TChargesDao::DeleteSludgeUse(const TFeeSludgeUsePtr &use)
{
    DeleteRecordRow(SludgeUseTable(), use);
    return true;
}

// ---------------------------------------------------------------- receivers and rainwater areas

void TChargesDao::GetFeeReceiverList(const TCompanyPtr &company, TFeeReceiverList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeeReceiverList");
    // The parameter :id of RowsWhere is the company's id here, not that of a receiver.
    TFeeReceiverList list = RowsWhere(
        ReceiverTable(), QStringLiteral(R"( WHERE "company_id"=:id AND "deleted"=0 ORDER BY "id")"), IdOf(company));
    for (const auto &receiver : list)
        receiver->company = company;
    // The cached list is replaced by new beans and not merged, so a receiver held from an earlier
    // read is a different object from now on. LookupFeeReceiver and the record and area lists draw
    // on this cache.
    CachedList<TFeeReceiver>(clkFeeReceivers) = list;
    result = std::move(list);
}

void TChargesDao::SaveFeeReceiver(const TFeeReceiverPtr &receiver)
{
    RunInRunningOrOwnWrite([&] {
        // The name is checked for a new receiver only, so renaming a stored one is not compared
        // with the others. The check has to come before the row is stored, or it would find the
        // receiver itself.
        if (receiver->Id <= 0)
            RefuseTakenName(QStringLiteral("fee_receiver"), IdOf(receiver->company), receiver->name,
                            QStringLiteral("Istnieje już zbiornik o takiej nazwie"));
        StoreRow(ReceiverTable(), receiver);
    });
}

TFeeReceiverPtr TChargesDao::LookupFeeReceiver(int id)
{
    return LookupCachedBean<TFeeReceiver>(clkFeeReceivers, id);
}

void TChargesDao::GetFeeRainwaterAreaList(const TCompanyPtr &company, TFeeRainwaterAreaList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeeRainwaterAreaList");
    // The merge keeps the day counts an area already holds, as these are read with the single area
    // alone.
    TFeeRainwaterAreaList list =
        MergedRows(RowsWhere(RainwaterAreaTable(),
                             QStringLiteral(R"( WHERE "company_id"=:id AND "deleted"=0 ORDER BY "id")"), IdOf(company)),
                   clkFeeRainwaterAreas, KeepAreaLists);
    TCachedBeanLookup<TFeeReceiver> receiverOf(clkFeeReceivers);
    for (const auto &area : list) {
        AreaAsRead(*this, *area, receiverOf);
        // Set after AreaAsRead has dealt with the other references, so that the areas share the
        // caller's company bean.
        area->company = company;
        area->Loaded = false;
    }
    result = std::move(list);
}

// Reads the row first and then the day counts of all periods and half-years, since
// SaveFeeRainwaterArea writes that whole list back.
void TChargesDao::GetFeeRainwaterArea(const TFeeRainwaterAreaPtr &area)
{
    ReadRowById(RainwaterAreaTable(), *area);
    AreaAsRead(*this, *area, [this](int id) { return LookupFeeReceiver(id); });
    TFeeRainwaterToPeriodList periods;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "period_id", "semester", "days", "period_days" FROM )"
                                 R"("fee_rainwater_to_period" WHERE "area_id"=:id ORDER BY "id")"));
        q->ParamByName("id").SetInteger(area->Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto row = std::make_shared<TFeeRainwaterToPeriod>();
            row->Id = q->Fields(0).AsInteger();
            // A period that the cache lacks is represented by a bean with its id, so that a later
            // save writes the row with the same period again.
            row->period = CachedOrPlaceholder(CachedPeriodList(), q->Fields(1).AsInteger());
            row->area = area;
            row->semester = q->Fields(2).AsInteger();
            row->days = q->Fields(3).AsInteger();
            row->period_days = q->Fields(4).AsInteger();
            periods.push_back(row);
        }
    }
    area->periods = std::move(periods);
    area->Loaded = true;
}

// The columns store a missing date as a placeholder, while the rest of the program expects an
// invalid QDate. The placeholders are therefore put into the bean for the length of the write and
// taken out again, whether the write succeeds or throws.
void TChargesDao::SaveFeeRainwaterArea(const TFeeRainwaterAreaPtr &area)
{
    const QDate start = area->start_date;
    const QDate end = area->end_date;
    // Called on both ways out: without it a failed save would leave the placeholder dates in a
    // bean that is still on screen.
    const auto restore = [&] {
        area->start_date = start;
        area->end_date = end;
    };
    area->start_date = start.isValid() ? start : NoStartDate();
    area->end_date = EndDateForColumn(end);
    try {
        RunInRunningOrOwnWrite([&] {
            if (area->Id > 0) {
                UpdateBean(RainwaterAreaTable(), *UpdateQuery(), *area);
            } else {
                RefuseTakenName(QStringLiteral("fee_rainwater_area"), IdOf(area->company), area->name,
                                QStringLiteral("Istnieje już teren o takiej nazwie."));
                InsertBean(RainwaterAreaTable(), *UpdateQuery(), area);
            }
            TFbQuery &q = *UpdateQuery();
            // The rows are deleted and inserted again from the bean's list, so a stored area has
            // to be read by GetFeeRainwaterArea before it is saved; an empty list removes its day
            // counts. The area's id must exist, which is why the insert stands above.
            q.SetSQL(QStringLiteral(R"(DELETE FROM "fee_rainwater_to_period" WHERE "area_id"=:id)"));
            q.ParamByName("id").SetInteger(area->Id);
            q.ExecSQL();
            // The counts the rows hold stay until the next rebuild of their period.
            for (const auto &row : area->periods) {
                const int id = NewId(); // draws on the write query: before the statement is set
                q.SetSQL(QStringLiteral(
                    R"(INSERT INTO "fee_rainwater_to_period" ("id", "period_id", "area_id", "semester", "days", )"
                    R"("period_days") VALUES (:id, :period, :area, :semester, :days, :whole))"));
                q.ParamByName("id").SetInteger(id);
                BindReferenceId(q.ParamByName("period"), IdOf(row->period));
                q.ParamByName("area").SetInteger(area->Id);
                q.ParamByName("semester").SetInteger(row->semester);
                q.ParamByName("days").SetInteger(row->days);
                q.ParamByName("whole").SetInteger(row->period_days);
                q.ExecSQL();
                // The rows get new ids with each save, so an id noted earlier does not find its
                // row afterwards.
                row->Id = id;
                row->area = area;
            }
        });
    } catch (...) {
        restore();
        throw;
    }
    restore();
    area->Modified = false;
}

bool TChargesDao::DeleteFeeRainwaterArea(const TFeeRainwaterAreaPtr &area)
{
    RunInRunningOrOwnWrite([&] {
        // The area is only flagged, but its day counts are deleted outright.
        // RebuildFeeRainwaterToPeriod goes through live areas alone and would not clear them
        // later.
        FlagRowDeleted(RainwaterAreaTable().Table(), area->Id);
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(DELETE FROM "fee_rainwater_to_period" WHERE "area_id"=:id)"));
        q.ParamByName("id").SetInteger(area->Id);
        q.ExecSQL();
        MarkRemoved(area);
    });
    return true;
}

void TChargesDao::GetFeeRainwaterKindList(TFeeRainwaterKindList &result)
{
    TFeeRainwaterKindList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "name" FROM "fee_rainwater_kind" ORDER BY "id")"));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto kind = std::make_shared<TFeeRainwaterKind>();
            kind->Id = q->Fields(0).AsInteger();
            kind->name = q->Fields(1).AsString();
            kind->Loaded = true;
            list.push_back(kind);
        }
    }
    // LookupRainwaterKind searches this list, and through it the areas and the fees find their
    // kinds, so the kinds have to be read before those.
    m_rainwaterKinds = list;
    result = std::move(list);
}

void TChargesDao::GetRainwaterKindFeeList(const TPeriodPtr &period, TRainwaterKindFeeList &result)
{
    TRainwaterKindFeeList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "kind_id", "fee" FROM "fee_rainwater_fees" WHERE "period_id"=:period )"
                                 R"(ORDER BY "id")"));
        // A missing period is passed as whatever id IdOf gives for it; the bean itself is then set
        // on each fee as it came from the caller.
        q->ParamByName("period").SetInteger(IdOf(period));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto fee = std::make_shared<TRainwaterKindFee>();
            fee->Id = q->Fields(0).AsInteger();
            fee->kind = LookupRainwaterKind(q->Fields(1).AsInteger());
            fee->period = period;
            fee->fee = q->Fields(2).AsDouble();
            list.push_back(fee);
        }
    }
    result = std::move(list);
}

TFeeRainwaterKindPtr TChargesDao::LookupRainwaterKind(int id) const
{
    return BeanWithId(m_rainwaterKinds, id);
}

// ---------------------------------------------------------------- poultry farms

TPoultryPtr TChargesDao::LoadPoultryKindLinks(const TPoultryPtr &farm)
{
    TPoultryKindList kinds;
    // Only live link rows count. A kind not in the cached list gets a bean with its id, so saving
    // the farm does not drop the link.
    for (int id : IdsOf(QStringLiteral(R"(SELECT "kind_id" FROM "fee_poultry_kind_to_poultry" WHERE )"
                                       R"("poultry_id"=:id AND "deleted"=0 ORDER BY "id")"),
                        farm->Id))
        kinds.push_back(CachedOrPlaceholder(m_poultryKinds, id));
    farm->kinds = std::move(kinds);
    // SavePoultry looks at this mark before it rewrites the kind rows of a stored farm.
    farm->Loaded = true;
    return farm;
}

void TChargesDao::SavePoultry(const TPoultryPtr &farm)
{
    RunInRunningOrOwnWrite([&] {
        // Remembered before the insert gives the farm an id; afterwards a test of Id > 0 could no
        // longer tell a new farm from a stored one.
        const bool stored = farm->Id > 0;
        if (stored) {
            UpdateBean(PoultryTable(), *UpdateQuery(), *farm);
            // The permit flags decide the fee: the stored fees follow them.
            TFbQuery &q = *UpdateQuery();
            // Runs after UpdateBean, because it reads the permit flags from the farm's row. A rate
            // of 2 with 5000 places and a breeding time of 50 gives 2 * 5000 / 100 * 50 / 100 =
            // 50, and 300 when a permit is required and lacking. A breeding time above 100 counts
            // as 100. The EXISTS condition spares data rows without a rate, whose fee the empty
            // subquery would otherwise set to NULL.
            q.SetSQL(
                QStringLiteral(
                    R"(UPDATE "fee_poultry_data" d SET "fee"=(SELECT FIRST 1 %1 FROM "fee_poultry_fees" r JOIN )"
                    R"("fee_poultry" p ON p."id"=d."poultry_id" WHERE r."kind_id"=d."kind_id" AND )"
                    R"(r."period_id"=d."period_id" AND r."fee" IS NOT NULL ORDER BY r."id") WHERE d."poultry_id"=:farm )"
                    R"(AND d."deleted"=0 AND EXISTS (SELECT 1 FROM "fee_poultry_fees" r WHERE r."kind_id"=d."kind_id" )"
                    R"(AND r."period_id"=d."period_id" AND r."fee" IS NOT NULL))")
                    .arg(FeeRoundSql(QStringLiteral(
                        R"(r."fee" * d."roost_count" / 100 * MINVALUE(d."breed_time", 100) / 100 * )"
                        R"(IIF(COALESCE(p."decision_required", 0)<>0 AND COALESCE(p."no_decision", 0)<>0, 6, 1))"))));
            q.ParamByName("farm").SetInteger(farm->Id);
            q.ExecSQL();
        } else {
            // Only a new farm is checked for a taken name, and before its own row exists to be
            // found.
            RefuseTakenName(QStringLiteral("fee_poultry"), IdOf(farm->company), farm->name,
                            QStringLiteral("Istnieje już ferma o podanej nazwie"));
            InsertBean(PoultryTable(), *UpdateQuery(), farm);
        }
        // A farm of a list without its kinds read keeps its kind rows.
        if (!stored || farm->Loaded)
            RewriteOwnerLinks("fee_poultry_kind_to_poultry", "poultry_id", "kind_id", farm->Id, farm->kinds);
    });
    farm->Loaded = true;
    farm->Modified = false;
}

void TChargesDao::DeletePoultry(const TPoultryPtr &farm)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // The kind links are removed for good while the farm's row is merely flagged, so clearing
        // that flag by hand would bring back a farm without kinds. Data rows of the farm are not
        // touched; CountPoultryUses tells beforehand whether there are some.
        q.SetSQL(QStringLiteral(R"(DELETE FROM "fee_poultry_kind_to_poultry" WHERE "poultry_id"=:id)"));
        q.ParamByName("id").SetInteger(farm->Id);
        q.ExecSQL();
        FlagRowDeleted(PoultryTable().Table(), farm->Id);
    });
}

// True means that no live data row refers to the farm, the opposite of what the name suggests.
bool TChargesDao::CountPoultryUses(const TPoultry &farm)
{
    return CountIsZero(
        QStringLiteral(R"(SELECT COUNT(*) FROM "fee_poultry_data" WHERE "poultry_id"=:id AND "deleted"=0)"), farm.Id);
}

// Like CountPoultryUses, true when there are no such rows. CountIsZero binds one parameter, so the
// kind's id is written into the text; being an int, it needs no quoting.
bool TChargesDao::CountPoultryKindUses(const TPoultry &farm, const TPoultryKind &kind)
{
    return CountIsZero(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_poultry_data" WHERE "poultry_id"=:id AND )"
                                      R"("kind_id"=%1 AND "deleted"=0)")
                           .arg(kind.Id),
                       farm.Id);
}

namespace {

// The condition is inserted between the table's name and the ORDER BY, so it has to begin with a
// space, and an empty one reads all kinds.
void ReadPoultryKinds(const QString &where, TPoultryKindList &result)
{
    TPoultryKindList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "parent_id", "level", "description", "short_desc", "selectable" FROM )"
                                 R"("fee_poultry_kind")") +
                  where + QStringLiteral(R"( ORDER BY "id")"));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto kind = std::make_shared<TPoultryKind>();
            kind->Id = q->Fields(0).AsInteger();
            kind->parent_id = q->Fields(1).AsInteger();
            kind->level = q->Fields(2).AsInteger();
            kind->description = q->Fields(3).AsString();
            kind->short_desc = q->Fields(4).AsString();
            kind->selectable = q->Fields(5).AsInteger() == 1;
            list.push_back(kind);
        }
    }
    result = std::move(list);
}

} // namespace

void TChargesDao::GetPoultryKinds(TPoultryKindList &result)
{
    ReadPoultryKinds(QString(), result);
    // The full list is kept, including kinds that cannot be chosen, because data and parent
    // references may point to those as well.
    m_poultryKinds = result;
}

void TChargesDao::GetSelectablePoultryKinds(TPoultryKindList &result)
{
    // Goes to the caller alone. Were it stored, LookupPoultryKind would stop finding the kinds
    // that are not selectable.
    ReadPoultryKinds(QStringLiteral(R"( WHERE "selectable"=1)"), result);
}

void TChargesDao::GetPoultryKindFees(const TPeriodPtr &period, TPoultryKindFeeList &result)
{
    TPoultryKindFeeList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "kind_id", "fee" FROM "fee_poultry_fees" WHERE "period_id"=:period )"
                                 R"(ORDER BY "id")"));
        q->ParamByName("period").SetInteger(IdOf(period));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto fee = std::make_shared<TPoultryKindFee>();
            fee->Id = q->Fields(0).AsInteger();
            // Searches the list kept by GetPoultryKinds, which therefore has to be read before the
            // fees.
            fee->kind = LookupPoultryKind(q->Fields(1).AsInteger());
            fee->period = period;
            fee->fee = q->Fields(2).AsDouble();
            list.push_back(fee);
        }
    }
    // Holds one period at a time. FindPoultryKindFee takes no period and answers from the last one
    // read here, so a change of period requires another read.
    m_poultryKindFees = list;
    result = std::move(list);
}

TPoultryKindFeePtr TChargesDao::FindPoultryKindFee(int kindId) const
{
    // A fee whose kind was not found when the list was read has a null kind and is passed over. Of
    // several fees for a kind, the one with the lowest id is returned.
    for (const auto &fee : m_poultryKindFees)
        if (fee->kind && fee->kind->Id == kindId)
            return fee;
    return nullptr;
}

TPoultryKindPtr TChargesDao::LookupPoultryKind(int id) const
{
    return BeanWithId(m_poultryKinds, id);
}

// Gives a line for every live link between a farm and a kind, with its data of the half-year where
// they exist and a new bean where they do not, so a form can show the full set to fill in. Data
// whose link is gone are not listed, and two data rows of one pair make two lines.
void TChargesDao::GetPoultryData(const TCompany &company, const TPeriodPtr &period, int semester,
                                 TPoultryDataList &result)
{
    TPoultryDataList list;
    {
        TFeeReadQuery q;
        // Farm and kind are read from the link under names of their own. The data table's columns
        // for them are NULL when there is no data row yet, and could not tell what the new line is
        // for.
        q->SetSQL(
            QStringLiteral(R"(SELECT k."poultry_id" AS "farm", k."kind_id" AS "farm_kind", )") +
            PoultryDataTable().SelectList(QLatin1StringView("d")) +
            QStringLiteral(R"( FROM "fee_poultry_kind_to_poultry" k JOIN "fee_poultry" p ON p."id"=k."poultry_id" AND )"
                           R"(p."company_id"=:company AND p."deleted"=0 LEFT JOIN "fee_poultry_data" d ON )"
                           R"(d."poultry_id"=k."poultry_id" AND d."kind_id"=k."kind_id" AND d."period_id"=:period AND )"
                           R"(d."semester"=:semester AND d."deleted"=0 WHERE k."deleted"=0 ORDER BY k."poultry_id", )"
                           R"(k."kind_id", d."id")"));
        q->ParamByName("company").SetInteger(company.Id);
        q->ParamByName("period").SetInteger(IdOf(period));
        q->ParamByName("semester").SetInteger(semester);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto data = std::make_shared<TPoultryData>();
            // A kind without data of the period yet is a new row.
            if (!q->FieldByName("id").IsNull())
                PoultryDataTable().Read(*q, *data);
            // Set after the row is read and for new lines too, so both kinds carry the caller's
            // period bean and half-year and can be saved as they are.
            data->period = period;
            data->semester = semester;
            // A farm the cached list lacks keeps its id, so a new row is still written with it.
            data->poultry = CachedOrPlaceholder(m_poultry, q->FieldByName("farm").AsInteger());
            const int kindId = q->FieldByName("farm_kind").AsInteger();
            data->kind = CachedOrPlaceholder(m_poultryKinds, kindId);
            list.push_back(data);
        }
    }
    result = std::move(list);
}

void TChargesDao::SavePoultryData(const TPoultryDataPtr &data)
{
    StoreRow(PoultryDataTable(), data);
}

void TChargesDao::DeletePoultryData(const TPoultryDataPtr &data)
{
    DeleteRecordRow(PoultryDataTable(), data);
}

// No value means that there is no rate row or its fee is NULL, which a caller can tell from a rate
// of 0. The lowest id wins when several rows match.
std::optional<double> TChargesDao::GetWaterFee(int sourceType, int useType, const TPeriod &period)
{
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT FIRST 1 "fee" FROM "fee_watersource_fees" WHERE "period_id"=:period AND )"
                             R"("source_type"=:source AND "use_type"=:use ORDER BY "id")"));
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("source").SetInteger(sourceType);
    q->ParamByName("use").SetInteger(useType);
    return FirstRate(*q);
}

std::optional<double> TChargesDao::GetSludgeFee(int substanceId, bool other, const TPeriod &period)
{
    TFeeReadQuery q;
    // Any flag other than 0 counts as 1, and NULL as 0, as in GetFeeSludgeStatsList. The variant
    // has to match exactly here: there is no fallback from 0 to 1 such as that method's rateOf
    // makes.
    q->SetSQL(
        QStringLiteral(R"(SELECT FIRST 1 "fee" FROM "fee_sludge_fees" WHERE "period_id"=:period AND )"
                       R"("fee_substance_id"=:substance AND IIF(COALESCE("other", 0)<>0, 1, 0)=:other ORDER BY "id")"));
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("substance").SetInteger(substanceId);
    q->ParamByName("other").SetInteger(other ? 1 : 0);
    return FirstRate(*q);
}

void TChargesDao::GetRainwaterKindRates(const TPeriod &period, QList<TFeeRateRow> &result)
{
    // The inner join leaves out kinds without a rate row in the period. A kind with two of them
    // appears twice, in the order of the rate ids.
    KindRates(
        QStringLiteral(R"(SELECT k."id", k."name", f."fee" FROM "fee_rainwater_fees" f JOIN "fee_rainwater_kind" )"
                       R"(k ON k."id"=f."kind_id" WHERE f."period_id"=:period ORDER BY k."id", f."id")"),
        period, result);
}

void TChargesDao::GetPoultryKindRates(const TPeriod &period, QList<TFeeRateRow> &result)
{
    // The short description stands in the second column, where KindRates reads the name.
    KindRates(QStringLiteral(R"(SELECT k."id", k."short_desc", f."fee" FROM "fee_poultry_fees" f JOIN )"
                             R"("fee_poultry_kind" k ON k."id"=f."kind_id" WHERE f."period_id"=:period ORDER BY )"
                             R"(k."id", f."id")"),
              period, result);
}
