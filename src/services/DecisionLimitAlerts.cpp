/*
 * Compares the masses recorded for a department with the limits in its permits and collects a
 * Polish message for each limit exceeded. Each primary permit is joined with the changing permits
 * that point to it, and the limits of that chain are added up for the year in which the period
 * starts. Three checks follow: the yearly mass over all waste codes, the yearly mass per code, and
 * the stock per code against the temporary storage limit. The permits must be loaded before their
 * limits are read, because the list call comes first and the limits and codes are filled one
 * permit at a time.
 */
#include "DecisionLimitAlerts.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUtils.h"
#include "DecisionBAUnit.h"
#include "DecisionBFUnit.h"
#include "EvidencePermissionBFUnit.h"

#include <QLocale>
#include <map>

namespace {

// A range covers the year when it starts in or before it, ends in or after
// it (no end: open) and is not void.
bool CoversYear(const QDate &from, const QDate &to, int year)
{
    if (IsVoidRange(from, to))
        return false;
    // Only the years are compared, so a range from 2021-03-01 to 2023-06-30 covers 2021, 2022 and
    // 2023 in full. The open end is accepted in both its forms, an invalid date and the stored
    // date.
    return (!from.isValid() || from.year() <= year) && (!to.isValid() || to == DecisionOpenEnd() || to.year() >= year);
}

// The general number format of the messages, with the Polish decimal comma.
QString General(double value)
{
    QLocale polish(QLocale::Polish);
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0,3", and 1234.5
    // as "1234,5".
    return polish.toString(value, 'g', 15);
}

// Produced and received masses of kinds 1, 2, 6, 9 and 21 on the period's
// cards (of one waste code, or all), dated within the range.
double ReceivedMass(int departmentId, int periodId, int wasteCodeId, const QDate &from, const QDate &to)
{
    TPooledQuery q;
    // The cast drops any time of day, so entries made during the last day still fall within the
    // inclusive range. The waste code condition is added only for a positive id, and its parameter
    // must be bound under the same test.
    q->SetSQL(QStringLiteral(
                  R"(SELECT SUM(COALESCE(e."produced_mass", 0) + COALESCE(e."received_mass", 0)) FROM "keo_element" )"
                  R"(AS e INNER JOIN "keo" AS k ON k."id"=e."keo_id" WHERE k."department_id"=:department_id AND )"
                  R"(k."period_id"=:period_id AND k."deleted"=0 AND e."deleted"=0 AND e."type" IN (1, 2, 6, 9, 21) )"
                  R"(AND CAST(e."date" AS DATE) BETWEEN :date_from AND :date_to%1)")
                  .arg(wasteCodeId > 0 ? QStringLiteral(R"( AND k."wastecode_id"=:wastecode_id)") : QString()));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("period_id").SetInteger(periodId);
    q->ParamByName("date_from").SetDate(from);
    q->ParamByName("date_to").SetDate(to);
    if (wasteCodeId > 0)
        q->ParamByName("wastecode_id").SetInteger(wasteCodeId);
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsDouble();
}

} // namespace

TDecisionLimitAlerts CheckDecisionLimits(const TDepartment &department, const TPeriod &period)
{
    return CheckDecisionLimits(department, period, Settings().ShowAlertPlantProcessing);
}

TDecisionLimitAlerts CheckDecisionLimits(const TDepartment &department, const TPeriod &period, bool enabled)
{
    TDecisionLimitAlerts alerts;
    if (!enabled)
        return alerts;
    // A period that runs over a year's end is judged by the limits of its first year.
    const int year = period.date_from.year();
    TDecisionList all;
    DecisionBF().ListDecisions(department, {}, all);
    for (const TDecisionPtr &primary : all) {
        if (primary->kind != 0)
            continue;
        TDecisionList chain{primary};
        // Permits are matched by Id, not by pointer, so the primary may be held as a different
        // bean here.
        for (const TDecisionPtr &decision : all)
            if (decision->kind == 1 && decision->primary_decision && decision->primary_decision->Id == primary->Id)
                chain.push_back(decision);
        for (const TDecisionPtr &decision : chain)
            DecisionBF().LoadDecision(*decision);
        // The entries counted: from the later start to the earlier end (no end: the period's).
        const QDate from =
            std::max(primary->from_date.isValid() ? primary->from_date : period.date_from, period.date_from);
        // Only the primary's dates narrow the window; those of the changing permits do not. A
        // primary valid from 2023-03-15 with no end, checked for the whole of 2023, counts entries
        // from 2023-03-15 to 2023-12-31.
        const QDate to =
            primary->expire_date.isValid() ? std::min(primary->expire_date, period.date_to) : period.date_to;

        double yearLimit = 0;
        bool anyLimit = false;
        for (const TDecisionPtr &decision : chain)
            for (const TDecisionWarehousePtr &limit : decision->warehouses)
                if (CoversYear(limit->date_from, limit->date_to, year)) {
                    yearLimit += limit->year_limit;
                    // Tells a limit of zero, which any positive mass exceeds, from having no limit
                    // at all, which raises no alert.
                    anyLimit = true;
                }
        if (anyLimit) {
            const double mass = ReceivedMass(department.Id, period.Id, 0, from, to);
            // A mass equal to the limit is still within it.
            if (mass > yearLimit)
                alerts.YearDecision << QStringLiteral("decyzja: ") + primary->sign.text() +
                                           QStringLiteral("; decyzja: ") + General(yearLimit) +
                                           QStringLiteral(" Mg; ewidencja: ") + General(mass) + QStringLiteral(" Mg");
        }

        // Per waste code: the code-level limits of the codes whose range covers the year.
        struct TCodeLimits
        {
            TWasteCodePtr wasteCode;
            double year = 0;
            double temporary = 0;
            bool any = false;
        };
        // Keyed by waste code id, so a code listed in several permits of the chain gets one joint
        // sum, and the messages come out in id order.
        std::map<int, TCodeLimits> codes;
        for (const TDecisionPtr &decision : chain)
            for (const TDecisionCodePtr &code : decision->codes) {
                if (!code->wastecode || !CoversYear(code->date_from, code->date_to, year))
                    continue;
                for (const TDecisionWarehousePtr &limit : code->warehouses) {
                    // The entry is created with zero sums on first use; a code without limit rows
                    // never gets one and is not checked.
                    TCodeLimits &sums = codes[code->wastecode->Id];
                    sums.wasteCode = code->wastecode;
                    sums.year += limit->year_limit;
                    sums.temporary += limit->temporary_limit;
                    sums.any = true;
                }
            }
        TEvidenceKeoStockDB stock;
        for (const auto &[id, sums] : codes) {
            if (!sums.any)
                continue;
            const QString prefix = QStringLiteral("decyzja: ") + primary->sign.text() +
                                   QStringLiteral("; kod odpadu: ") + sums.wasteCode->code.text() +
                                   QStringLiteral("; decyzja: ");
            const double mass = ReceivedMass(department.Id, period.Id, id, from, to);
            if (mass > sums.year)
                alerts.YearCode << prefix + General(sums.year) + QStringLiteral(" Mg; ewidencja: ") + General(mass) +
                                       QStringLiteral(" Mg");
            // Unlike the yearly mass, the stock is asked for without the period or the date
            // window.
            const double now = stock.StockForTransfer(department.Id, id, 0);
            if (now > sums.temporary)
                alerts.TemporaryCode << prefix + General(sums.temporary) + QStringLiteral(" Mg; ewidencja: ") +
                                            General(now) + QStringLiteral(" Mg");
        }
    }
    return alerts;
}
