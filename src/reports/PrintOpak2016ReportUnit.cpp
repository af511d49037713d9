/*
 * Builds the yearly packaging form from two kinds of source. PrintOpak2016Form checks the working
 * context, finds the previous year's period and lets BuildOpak2016Data work out the obligations,
 * levels and fees in memory, while the Fill functions turn the results of resource queries into
 * ready text rows. The figures reach the report as formatted strings, so blank cells and zeros are
 * decided here. Masses are kilograms in the statistics and Mg in the rows, and materials are
 * addressed by their Id in nine-slot arrays. The data sets made for the preview are handed to the
 * DOC export as well.
 */
#include "PrintOpak2016ReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintOsop1ReportUnit.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QDate>
#include <array>
#include <cmath>

namespace {

// Materials 1 to 8; 7 (multi-material) has no field of its own.
constexpr std::array<int, 7> kOpak16Materials = {1, 2, 3, 4, 5, 6, 8};

// Expects Mg. Zero comes out as a written zero with three decimals; callers that want a blank cell
// instead go through Opak16CellMass or do not write the field at all.
QString Opak16Mass(double value)
{
    return FormatFloat(QStringLiteral("#,##0.000"), value);
}

QString Opak16Level(double value)
{
    return FormatFloat(QStringLiteral("#,##0.00"), value);
}

// Rounding to 0.01 and to whole kilograms: halves to the even neighbour.
double Opak16Round2(double value)
{
    // Scaling to hundredths first makes nearbyint work on the second decimal: 0.125 becomes 12.5,
    // then 12, so 0.12, while 0.375 becomes 37.5, then 38, so 0.38. The even neighbour depends on
    // the default floating-point rounding mode.
    return std::nearbyint(value * 100) / 100;
}

double Opak16WholeKg(double kg)
{
    // Callers round the kilograms before dividing by 1000, so the value they calculate with has no
    // more than the three decimals that are printed: 1234.6 kg becomes 1235 and then 1.235 Mg. A
    // half such as 2.5 gives 2, and 3.5 gives 4.
    return std::nearbyint(kg);
}

using TOpak16Flags = std::array<bool, 9>;
using TOpak16Values = std::array<double, 9>;

// This check comes before a statistics line's material Id is used as an index into the nine-slot
// arrays, so it guards the bounds as well as leaving out 7. Slots 0 and 7 stay at their initial
// values in the obligations.
bool Opak16HasField(int material)
{
    return material >= 1 && material <= 8 && material != 7;
}

// A material with a figure in only one of two paired columns shows 0 in the other.
void ZeroUnpairedMasses(QMap<QString, QString> &row, const QString &a, const QString &b, const TOpak16Flags &flagsA,
                        const TOpak16Flags &flagsB)
{
    // Works only on flags, so the caller must have set them for exactly the materials whose fields
    // it wrote. A material flagged in neither column stays absent from the row and prints blank;
    // one flagged in both is left as it is.
    for (int m : kOpak16Materials) {
        if (flagsA[m] && !flagsB[m])
            row[b + QString::number(m)] = Opak16Mass(0);
        else if (flagsB[m] && !flagsA[m])
            row[a + QString::number(m)] = Opak16Mass(0);
    }
}

double Opak16AgreementValue(const TAgreement &a, int i)
{
    // v0 is the overall level, v1 to v6 belong to the first six fee rows and v7 to material 8, as
    // Opak16AgreementLevels uses them. The clamp keeps an index outside 0 to 7 within the array.
    const double values[] = {a.v0, a.v1, a.v2, a.v3, a.v4, a.v5, a.v6, a.v7};
    return values[std::clamp(i, 0, 7)];
}

// The agreement levels of the kind into "<prefix>recycled_" / "<prefix>salvaged_" fields.
void Opak16AgreementLevels(QMap<QString, QString> &row, const TAgreementList &agreements, int kind,
                           const TPackCardTypeList &fees, const QString &prefix)
{
    // When two agreements share the kind and the same field family, the later one in the list
    // overwrites the levels of the earlier one.
    for (const TAgreementPtr &a : agreements) {
        if (!a || a->packType != kind)
            continue;
        const QString family =
            prefix + (a->recyclingType == 0 ? QStringLiteral("recycled_") : QStringLiteral("salvaged_"));
        // The levels go by position, not by material: v1 belongs to the first fee row, whatever
        // its Id. If the second fee row has Id 3, v2 lands in the field ending in "_3". The order
        // of the fee list therefore matters, and with fewer than six fee rows the remaining levels
        // are not written.
        for (int i = 1; i <= 6 && i <= int(fees.size()); ++i)
            row[family + QString::number(fees[std::size_t(i - 1)]->Id)] = Opak16Level(Opak16AgreementValue(*a, i));
        row[family + QStringLiteral("8")] = Opak16Level(a->v7);
        row[family + QStringLiteral("all")] = Opak16Level(a->v0);
    }
}

// A mass of the tables from the queries: three decimals, empty unless above 0.
QString Opak16CellMass(const QVariant &value)
{
    // The test is made on the unrounded number, so a very small positive mass still prints, as
    // zero with three decimals, instead of leaving the cell blank.
    const double mass = value.toDouble();
    return mass > 0 ? Opak16Mass(mass) : QString();
}

QVariantMap Opak16Ids(int company, int period)
{
    return {{QStringLiteral("company_id"), company}, {QStringLiteral("period_id"), period}};
}

} // namespace

QString Opak2016QueryName(int year, int number)
{
    // The year matters only for query 1: 2019 with number 1 gives "SQL_OPAK18_1", but 2019 with
    // number 3 gives "SQL_OPAK16_3". That is why the campaign table can pass year 0 for query 5.
    return QStringLiteral("SQL_OPAK%1_%2").arg(year >= 2018 && number == 1 ? 18 : 16).arg(number);
}

// Runs one query per line with figures and table, ten for each of the three tables, and keeps the
// lines in the order of the form. The order of the AddField calls must match the order in which
// the row values are appended below.
void FillOpak2016PackagingRows(IReportHost &host, int company, int period, int year, TMemoryDataSet &rows)
{
    rows.AddField(QStringLiteral("tab"), TReportFieldType::String, 10);
    rows.AddField(QStringLiteral("label"), TReportFieldType::String, 60);
    for (const char *field : {"mass_single", "mass_multi", "mass", "mass_unlimited", "mass_element"})
        rows.AddField(QLatin1String(field), TReportFieldType::String, 20);
    // "card_type": a material of the single-material cards, 23 the metals,
    // 8 the cards of "Inne", 7 the multi-material cards, 100 all; 0 a heading.
    const std::pair<const char *, int> lines[] = {
        {"Tworzywa sztuczne", 1},
        {"Metale - ogółem", 23},
        {"w tym:", 0},
        {"aluminium", 2},
        {year < 2018 ? "stal" : "stal, w tym blacha stalowa, oraz pozostałe metale", 3},
        {"Papier i tektura", 4},
        {"Szkło", 5},
        {"Drewno", 6},
        {"Inne - ogółem", 8},
        {"w tym: wielomateriałowe", 7},
        {"Razem:", 100},
    };
    // The same map serves all the queries; the loops only replace "osop" and "card_type", while
    // the company and the period stay bound throughout.
    QVariantMap values = Opak16Ids(company, period);
    for (int tab = 1; tab <= 3; ++tab) {
        values.insert(QStringLiteral("osop"), tab);
        for (const auto &[label, cardType] : lines) {
            // The labels hold Polish letters, so they need fromUtf8; the Latin-1 conversion used
            // for the field names would garble them.
            QVariantList row{QString::number(tab), QString::fromUtf8(label)};
            // A heading has no figures, so its row ends after the label and no query is run for
            // it.
            if (cardType == 0) {
                rows.AppendRow(row);
                continue;
            }
            values.insert(QStringLiteral("card_type"), cardType);
            const auto query = BoundResourceQuery(host, Opak2016QueryName(year, 2), values);
            query->First();
            const auto field = [&](const char *name) { return query->FieldValue(QLatin1String(name)); };
            // The order follows the AddField calls above. The last column depends on "mass" and
            // not on its own value: a line with a mass and a content of 0 prints a zero, while a
            // line without a mass leaves the cell blank.
            row << Opak16CellMass(field("mass_single")) << Opak16CellMass(field("mass_multi"))
                << Opak16CellMass(field("mass")) << Opak16CellMass(field("mass_unlimited"))
                << (field("mass").toDouble() > 0 ? Opak16Level(field("mass_element").toDouble()) : QString());
            rows.AppendRow(row);
        }
    }
}

// Each line takes its eight masses from queries 3 and 4, bound to the same values, and adds them
// column by column.
void FillOpak2016MethodRows(IReportHost &host, int company, int period, int year, TMemoryDataSet &rows)
{
    rows.AddField(QStringLiteral("label"), TReportFieldType::String, 60);
    for (int i = 0; i < 8; ++i)
        rows.AddField(QStringLiteral("mass%1").arg(i), TReportFieldType::String, 20);
    // "pack_type": a packaging type of the single-material kinds (0 glass,
    // 1 plastics, 2 paper, 3 aluminium, 4 steel, 5 wood), 34 the metals, 90
    // and 99 the multi-material kinds, 100 all.
    using TLine = std::pair<const char *, int>;
    const std::vector<TLine> lines = year < 2018
                                         ? std::vector<TLine>{{"opakowania z tworzyw sztucznych", 1},
                                                              {"opakowania z metali – ogółem", 34},
                                                              {"w tym: aluminium", 3},
                                                              {"stal", 4},
                                                              {"opakowania z papieru i tektury", 2},
                                                              {"opakowania ze szkła", 0},
                                                              {"opakowania z drewna", 5},
                                                              {"inne – ogółem", 99},
                                                              {"w tym: wielomateriałowe", 90},
                                                              {"Razem:", 100}}
                                         : std::vector<TLine>{{"opakowania z tworzyw sztucznych", 1},
                                                              {"opakowania z metali", 34},
                                                              {"w tym: aluminium", 3},
                                                              {"stal, w tym blacha stalowa, oraz pozostałe metale", 4},
                                                              {"opakowania z papieru i tektury", 2},
                                                              {"opakowania ze szkła", 0},
                                                              {"opakowania z drewna", 5},
                                                              {"opakowania wielomateriałowe", 90},
                                                              {"pozostałe opakowania", 99},
                                                              {"Razem:", 100}};
    QVariantMap values = Opak16Ids(company, period);
    values.insert(QStringLiteral("year"), year);
    for (const auto &[label, packType] : lines) {
        values.insert(QStringLiteral("pack_type"), packType);
        // Starts from zero for each line and is formatted only after both queries are added: 1.5
        // from query 3 and 0.25 from query 4 print as one mass of 1.75. Formatting earlier would
        // lose the sum, since the columns are texts.
        std::array<double, 8> masses{};
        for (int number : {3, 4}) {
            const auto query = BoundResourceQuery(host, Opak2016QueryName(year, number), values);
            query->First();
            for (std::size_t i = 0; i < masses.size(); ++i)
                masses[i] += query->FieldValue(QStringLiteral("mass%1").arg(i)).toDouble();
        }
        QVariantList row{QString::fromUtf8(label)};
        for (double mass : masses)
            row << Opak16CellMass(mass);
        rows.AppendRow(row);
    }
}

void FillOpak2016CampaignRows(IReportHost &host, int company, int period, TMemoryDataSet &rows)
{
    for (const char *field : {"lp", "minimum_money", "own_money", "nfos_money"})
        rows.AddField(QLatin1String(field), TReportFieldType::String, 20);
    rows.AddField(QStringLiteral("description"), TReportFieldType::String, 255);
    rows.AddField(QStringLiteral("organization"), TReportFieldType::String, 255);
    // Columns are appended by position below, so the two text columns added last must also come
    // last in each row.
    const auto query = BoundResourceQuery(host, Opak2016QueryName(0, 5), Opak16Ids(company, period));
    const auto money = [](const QVariant &value) { return FormatFloat(QStringLiteral("#,##0.00"), value.toDouble()); };
    int lp = 0;
    for (query->First(); !query->Eof(); query->Next()) {
        const auto field = [&](const char *name) { return query->FieldValue(QLatin1String(name)); };
        // Through a recovery organisation only the organisation is named.
        const bool own = field("campaign_type").toInt() == 1;
        rows.AppendRow({QString::number(++lp), own ? money(field("minimum_money")) : QString(),
                        own ? money(field("own_money")) : QString(), own ? money(field("nfos_money")) : QString(),
                        own ? field("description").toString() : QString(), field("organization").toString()});
    }
    // The counter doubles as the test for an empty result: it is still 0 only when the loop
    // appended nothing.
    if (lp == 0)
        rows.AppendRow({});
}

// Handles each packaging kind on its own, from masses to obligation, levels and fees, and gathers
// the fees over all six kinds before the fee rows are built. A de minimis company takes a shorter
// path that ends in the middle of the loop. A null previous period is allowed and means that the
// current year alone sets the obligation.
TOpak2016Data BuildOpak2016Data(const TOpakReportParameter &parameter, int company, const TPeriodPtr &period,
                                const TPeriodPtr &previous)
{
    TDataDao &dao = ConnectedDao();
    const int year = period ? PeriodYear(*period) : 0;
    const TPackSettingsPtr settings = dao.GetPackSettings(company, period ? period->Id : 0);
    TPackCardTypeList fees;
    dao.GetPackFeesOfYear(year, false, fees);
    const auto feeOf = [](const TPackCardTypePtr &type) { return type->fee ? *type->fee : TPackFee(); };
    // The overall recycling and recovery levels are read from the first fee row only and used for
    // all materials together. An empty fee list or a row without a fee falls back to a default
    // TPackFee.
    const TPackFee first = fees.empty() ? TPackFee() : feeOf(fees.front());
    TOpak2016Data data;
    // These totals and materialFees live outside the loop on purpose: the fee rows at the end
    // cover all kinds together, while the arrays inside the loop start afresh for each kind.
    double recyclingFeeTotal = 0, recoveryFeeTotal = 0;
    TOpak16Values materialFees{};
    for (int k = 0; k <= 5; ++k) {
        QMap<QString, QString> row;
        row[QStringLiteral("pack_type")] = QString::number(k);
        TOpak16Values obligation{}, recycled{}, required{}, reached{};
        TOpak16Flags current{}, prev{}, obliged{};
        double s = 0;
        TProdStatsElementList list;
        dao.GetProdStats1(company, period, k, list);
        bool any = false;
        for (const TProdStatsElementPtr &e : list) {
            const int m = e->cardTypeId;
            // Lines without a positive mass are left out completely, so they neither set a flag
            // nor make the kind count as shown.
            if (!Opak16HasField(m) || e->massAll <= 0)
                continue;
            any = true;
            row[QStringLiteral("mass_curr_all_%1").arg(m)] = Opak16Mass(e->massAll / 1000);
            if (parameter.DeMinimis && year > 2017)
                row[QStringLiteral("mass_curr_to_rec_%1").arg(m)] = Opak16Mass(e->massAll / 1000);
            current[m] = true;
            if (parameter.DeMinimis) {
                obligation[m] = Opak16WholeKg(e->massAll) / 1000;
                s += obligation[m];
            }
        }
        if (parameter.DeMinimis && year > 2017)
            row[QStringLiteral("mass_curr_to_rec_all")] = Opak16Mass(s);
        // In the first year of business there is nothing to compare with, so the previous columns
        // stay absent. Otherwise the prev flags set here are needed again further down, where they
        // decide which year gives a material its obligation.
        if (!settings->startYear && previous) {
            dao.GetProdStats1(company, previous, k, list);
            for (const TProdStatsElementPtr &e : list) {
                const int m = e->cardTypeId;
                if (!Opak16HasField(m) || e->massAll <= 0)
                    continue;
                any = true;
                row[QStringLiteral("mass_prev_all_%1").arg(m)] = Opak16Mass(e->massAll / 1000);
                prev[m] = true;
            }
            ZeroUnpairedMasses(row, QStringLiteral("mass_curr_all_"), QStringLiteral("mass_prev_all_"), current, prev);
        }
        // A mass in either year is enough. A kind without any mass still gets a row, marked "0",
        // so data.rows always has six entries.
        row[QStringLiteral("show_type")] = any ? QStringLiteral("1") : QStringLiteral("0");
        if (parameter.DeMinimis) {
            // base is the charge for the whole obligation at 4.5 per kilogram, with 1000 turning
            // Mg into kilograms. Dividing it by s gives the average charge per Mg, and the test on
            // s avoids a division by zero.
            double base = 0;
            for (const TPackCardTypePtr &c : fees)
                if (Opak16HasField(c->Id))
                    base += obligation[c->Id] * 4.5 * 1000;
            // With 2 Mg and a required level of 56 percent, base is 9000, the average is 4500 per
            // Mg and 1.12 Mg is charged, which makes 5040. Recovered masses are not deducted on
            // this path.
            const double recyclingFee = Opak16Round2(s > 0 ? base / s * (s * first.recycledAll / 100) : 0);
            if (recyclingFee > 0)
                recyclingFeeTotal += recyclingFee;
            const double recoveryFee = Opak16Round2(s > 0 ? base / s * (s * first.salvaged / 100) : 0);
            if (recoveryFee > 0)
                recoveryFeeTotal += recoveryFee;
            for (const TPackCardTypePtr &c : fees)
                if (Opak16HasField(c->Id) && obligation[c->Id] > 0) {
                    // The factor 10 is 1000 kilograms per Mg divided by 100 for the percentage.
                    // For 2 Mg at a level of 50 this gives 2 * 50 * 4.5 * 10 = 4500, the same as
                    // 1000 kg at 4.5.
                    const double fee = Opak16Round2(obligation[c->Id] * feeOf(c).recycled * 4.5 * 10);
                    if (fee > 0)
                        materialFees[c->Id] += fee;
                }
            // The row is stored before the loop moves on, so on this path it holds masses and
            // totals but no required or reached levels.
            data.rows.push_back(row);
            continue;
        }
        // Until here current described the masses of GetProdStats1; from here on it describes
        // those of GetProdStats2. prev must keep its old meaning, because the next loop reads it.
        std::fill(current.begin(), current.end(), false);
        double currentSum = 0, previousSum = 0;
        dao.GetProdStats2(company, period, k, list);
        for (const TProdStatsElementPtr &e : list) {
            const int m = e->cardTypeId;
            if (!Opak16HasField(m))
                continue;
            const double value = Opak16WholeKg(e->massAll) / 1000;
            row[QStringLiteral("mass_curr_to_rec_%1").arg(m)] = Opak16Mass(value);
            currentSum += value;
            current[m] = true;
            // The current year sets the obligation only for a first year or for a material without
            // a mass in the previous year. Otherwise the figure is left for the loop over the
            // previous year.
            if (settings->startYear || !prev[m]) {
                row[QStringLiteral("mass_to_rec_%1").arg(m)] = Opak16Mass(value);
                obligation[m] = value;
                obliged[m] = true;
            }
        }
        // Runs after the current year because its figures take precedence: with 3 Mg this year and
        // 2 Mg last year the obligation is 2 Mg, even if the loop above had already written 3.
        TOpak16Flags previousObligation{};
        if (!settings->startYear && previous) {
            dao.GetProdStats2(company, previous, k, list);
            for (const TProdStatsElementPtr &e : list) {
                const int m = e->cardTypeId;
                if (!Opak16HasField(m))
                    continue;
                const double value = Opak16WholeKg(e->massAll) / 1000;
                row[QStringLiteral("mass_prev_to_rec_%1").arg(m)] = Opak16Mass(value);
                row[QStringLiteral("mass_to_rec_%1").arg(m)] = Opak16Mass(value);
                previousSum += value;
                // The previous year's figure is the obligation.
                obligation[m] = value;
                obliged[m] = true;
                previousObligation[m] = true;
            }
        }
        // Summed only now, since the previous year may have replaced single obligations; adding
        // them up along the way would count such a material twice.
        s = 0;
        for (int m : kOpak16Materials)
            s += obligation[m];
        row[QStringLiteral("mass_curr_to_rec_all")] = Opak16Mass(currentSum);
        if (!settings->startYear)
            row[QStringLiteral("mass_prev_to_rec_all")] = Opak16Mass(previousSum);
        row[QStringLiteral("mass_to_rec_all")] = Opak16Mass(s);
        if (!settings->startYear) {
            // After this call both yearly columns are filled for a material known in either year,
            // so the flags are merged before the next pairing. Without the merge a material known
            // only from the previous year would look unpaired there and its current figure would
            // be written again.
            ZeroUnpairedMasses(row, QStringLiteral("mass_curr_to_rec_"), QStringLiteral("mass_prev_to_rec_"), current,
                               previousObligation);
            for (int m : kOpak16Materials)
                current[m] = current[m] || previousObligation[m];
        }
        // Each obliged material is also flagged in current by now, so this only adds zeros to
        // "mass_to_rec_". That happens when a material had a mass in the previous year but no line
        // in that year's GetProdStats2.
        ZeroUnpairedMasses(row, QStringLiteral("mass_curr_to_rec_"), QStringLiteral("mass_to_rec_"), current, obliged);
        // Kinds 4 and 5 (plant protection products) are settled as card kinds 2 and 3.
        const int j = k == 4 ? 2 : (k == 5 ? 3 : k);
        // Only the settings and the agreements are looked up with j; the statistics are still
        // asked for with k, so kinds 4 and 5 keep their own masses.
        const bool own = settings->packTypes[std::size_t(j)] == 1;
        double recycledTotal = 0, recoveryTotal = 0;
        if (own) {
            dao.GetProdStats3(company, period, k, list);
            for (const TProdStatsElementPtr &e : list) {
                const int m = e->cardTypeId;
                if (!Opak16HasField(m))
                    continue;
                // Collected waste counts only when rateKind is 1, the same case in which the
                // required levels below become 100. The two conditions belong together and have to
                // change together.
                const double value =
                    Opak16WholeKg(settings->rateKind == 1 ? e->ownWasteMass + e->collectedWasteMass : e->ownWasteMass) /
                    1000;
                row[QStringLiteral("mass_recycled_%1").arg(m)] = Opak16Mass(value);
                recycledTotal += value;
                recycled[m] = value;
            }
            if (recycledTotal > 0)
                row[QStringLiteral("mass_recycled_all")] = Opak16Mass(recycledTotal);
            // The recovery total comes from a query of its own and is not the sum of the recycled
            // masses above, so the two totals can differ.
            const TProdStatsElementPtr all = dao.GetProdStats4(company, period, k);
            recoveryTotal += Opak16WholeKg(settings->rateKind == 1 ? all->ownWasteMass + all->collectedWasteMass
                                                                   : all->ownWasteMass) /
                             1000;
            if (recoveryTotal > 0)
                row[QStringLiteral("mass_salvaged_all")] = Opak16Mass(recoveryTotal);
        }
        double requiredRecycling = 0, requiredRecovery = 0;
        // A company that settles the kind itself takes the levels from the fee table, or 100
        // throughout. Otherwise they come from the planned agreements, except for kind 0, which
        // then gets no required fields and keeps required levels of 0.
        if (own) {
            const bool full = settings->rateKind == 1;
            for (const TPackCardTypePtr &c : fees) {
                required[std::size_t(std::clamp(c->Id, 0, 8))] = full ? 100 : feeOf(c).recycled;
                row[QStringLiteral("required_recycled_%1").arg(c->Id)] =
                    full ? QStringLiteral("100") : Opak16Level(feeOf(c).recycled);
            }
            requiredRecycling = full ? 100 : first.recycledAll;
            requiredRecovery = full ? 100 : first.salvaged;
            row[QStringLiteral("required_recycled_all")] =
                full ? QStringLiteral("100") : Opak16Level(first.recycledAll);
            row[QStringLiteral("required_salvaged_all")] = full ? QStringLiteral("100") : Opak16Level(first.salvaged);
        } else if (k > 0) {
            Opak16AgreementLevels(row, settings->plannedAgreements, j, fees, QStringLiteral("required_"));
        }
        // Kind 0 comes through here even when it is not settled by the company itself. Its
        // recycled and required values are then all 0, so the reached levels print as zeros and no
        // fee arises.
        if (own || k == 0) {
            for (int m = 1; m <= 6; ++m)
                if (obligation[m] > 0) {
                    // A recycled mass of 0.5 Mg against an obligation of 2 Mg gives 25. The
                    // rounded percentage is kept, since the fee for the material is calculated
                    // from it and so agrees with the printed level.
                    reached[m] = Opak16Round2(recycled[m] / obligation[m] * 100);
                    row[QStringLiteral("reached_recycled_%1").arg(m)] = Opak16Level(reached[m]);
                }
            const double reachedRecycling = s > 0 ? Opak16Round2(recycledTotal / s * 100) : 0;
            const double reachedRecovery = s > 0 ? Opak16Round2(recoveryTotal / s * 100) : 0;
            row[QStringLiteral("reached_recycled_all")] = Opak16Level(reachedRecycling);
            row[QStringLiteral("reached_salvaged_all")] = Opak16Level(reachedRecovery);
            // Kinds 1, 3 and 5 use one rate of 1.7 for all materials; the others take the rate
            // from each material's fee row.
            const bool multiMaterial = k == 1 || k == 3 || k == 5;
            const auto rateOf = [&](const TPackCardTypePtr &c) { return multiMaterial ? 1.7 : feeOf(c).fee; };
            double base = 0;
            for (const TPackCardTypePtr &c : fees)
                if (Opak16HasField(c->Id))
                    base += obligation[c->Id] * rateOf(c) * 1000;
            // Charges the mass missing to the required level at the average rate. With 10 Mg, a
            // level of 60, 4 Mg recycled and a rate of 1.7, base is 17000, the average is 1700 per
            // Mg and 2 Mg are missing, which makes 3400.
            const double recyclingFee =
                Opak16Round2(s > 0 ? base / s * (s * requiredRecycling / 100 - recycledTotal) : 0);
            // A surplus gives a negative fee, which is dropped here, so exceeding the level in one
            // kind does not reduce what is due for another.
            if (recyclingFee > 0)
                recyclingFeeTotal += recyclingFee;
            const double recoveryFee =
                Opak16Round2(s > 0 ? base / s * (s * requiredRecovery / 100 - recoveryTotal) : 0);
            if (recoveryFee > 0)
                recoveryFeeTotal += recoveryFee;
            for (const TPackCardTypePtr &c : fees)
                if (Opak16HasField(c->Id) && obligation[c->Id] > 0) {
                    // Works on percentage points: 2 Mg with 60 required and 25 reached at 1.7
                    // gives 2 * 35 * 1.7 * 10 = 1190, the same as 700 missing kilograms at 1.7.
                    const double fee =
                        Opak16Round2(obligation[c->Id] * (required[c->Id] - reached[c->Id]) * rateOf(c) * 10);
                    if (fee > 0)
                        materialFees[c->Id] += fee;
                }
        } else {
            // Through agreements only the reached levels are copied; no fee is added for the kind.
            Opak16AgreementLevels(row, settings->reachedAgreements, j, fees, QStringLiteral("reached_"));
        }
        data.rows.push_back(row);
    }
    // Adds the overall recovery and recycling fees and the fees of the single materials, all kinds
    // included.
    double due = recoveryFeeTotal + recyclingFeeTotal;
    for (double fee : materialFees)
        due += fee;
    int lp = 0;
    // Only materials with a fee get a row, and the numbering counts these rows only. The totals
    // are the same in each row, so a reader of the rows must not add them up.
    for (const TPackCardTypePtr &c : fees) {
        if (!Opak16HasField(c->Id) || materialFees[c->Id] <= 0)
            continue;
        data.fees.push_back({{QStringLiteral("lp"), QString::number(++lp)},
                             {QStringLiteral("pack_type_name"), c->name},
                             {QStringLiteral("salvage_fee_all"), Opak16Level(recoveryFeeTotal)},
                             {QStringLiteral("recycling_fee_all"), Opak16Level(recyclingFeeTotal)},
                             {QStringLiteral("recycling_fee"), Opak16Level(materialFees[c->Id])},
                             {QStringLiteral("fee_all"), FormatFloat(QStringLiteral("#,##0"), due)}});
    }
    // The fee table keeps at least one row. Its totals can still be above 0 here, since they arise
    // separately from the material fees; the missing material fields print blank.
    if (lp == 0) {
        QMap<QString, QString> only{{QStringLiteral("lp"), QStringLiteral("1")}};
        if (recoveryFeeTotal > 0)
            only[QStringLiteral("salvage_fee_all")] = Opak16Level(recoveryFeeTotal);
        if (recyclingFeeTotal > 0)
            only[QStringLiteral("recycling_fee_all")] = Opak16Level(recyclingFeeTotal);
        only[QStringLiteral("fee_all")] = due > 0 ? FormatFloat(QStringLiteral("#,##0"), due) : QStringLiteral("0");
        data.fees.push_back(only);
    }
    return data;
}

// Gathers all figures first, then fills the report and finally passes the same data sets to the
// DOC export. The output comes last because both forms must be complete by then.
void PrintOpak2016Form(TOpakReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    const int year = PeriodYear(*context.CurrentPeriod);
    TPeriodPtr previous;
    // The previous year is found by name, so a period called "2016" serves the report of 2017.
    // When the cached list has no such period, previous stays null and the figures are built
    // without it.
    const int previousId = ConnectedDao().PeriodIdByName(QString::number(year - 1));
    for (const TPeriodPtr &period : CachedPeriodList())
        if (period && period->Id == previousId)
            previous = period;
    const TOpak2016Data data =
        BuildOpak2016Data(parameter, context.CurrentCompany->Id, context.CurrentPeriod, previous);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    const QString form = year < 2018 ? QStringLiteral("opak_16") : QStringLiteral("opak_18");
    flow.LoadTemplate(form);
    flow.SetDocTemplate(form + QStringLiteral(".rtf"));
    // Every field of the rows, written or not.
    QStringList fields{QStringLiteral("pack_type"), QStringLiteral("show_type")};
    for (const char *family :
         {"mass_curr_all_", "mass_prev_all_", "mass_curr_to_rec_", "mass_prev_to_rec_", "mass_to_rec_",
          "mass_recycled_", "required_recycled_", "required_salvaged_", "reached_recycled_", "reached_salvaged_"})
        for (const QString &suffix :
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("all")})
            fields << QLatin1String(family) + suffix;
    fields << QStringLiteral("mass_salvaged_all");
    auto rows = host.CreateClientDataSet();
    for (const QString &field : fields)
        rows->AddField(field, TReportFieldType::String, 20);
    // The values follow the order of fields, which also created the columns. A key missing from
    // the row yields an empty text, and a key outside the list, such as "required_recycled_7" from
    // a fee row with Id 7, is dropped silently; a new field must be added to the list to be
    // printed.
    for (const auto &row : data.rows) {
        QVariantList values;
        for (const QString &field : fields)
            values << row.value(field);
        rows->AppendRow(values);
    }
    const QStringList feeFields{QStringLiteral("lp"),
                                QStringLiteral("pack_type_name"),
                                QStringLiteral("salvage_fee_all"),
                                QStringLiteral("recycling_fee_all"),
                                QStringLiteral("recycling_fee"),
                                QStringLiteral("fee_all")};
    auto fees = host.CreateClientDataSet();
    for (const QString &field : feeFields)
        fees->AddField(field, TReportFieldType::String, field == QStringLiteral("pack_type_name") ? 50 : 20);
    for (const auto &row : data.fees) {
        QVariantList values;
        for (const QString &field : feeFields)
            values << row.value(field);
        fees->AppendRow(values);
    }
    report.SetDataSet(QStringLiteral("frxDBDataset1"), rows);
    report.SetDataSet(QStringLiteral("frxDBDataset2"), fees);
    const TCompany &company = *context.CurrentCompany;
    report.SetVariable(QStringLiteral("company_id"), company.Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("person_id"), parameter.PersonId);
    report.SetVariable(QStringLiteral("um"), PackagingMarshalVoivodship(company).toUpper());
    report.SetVariable(QStringLiteral("period_name"), context.CurrentPeriod->period_name.text());
    report.SetVariable(QStringLiteral("company_name"), company.longname.text());
    report.SetVariable(QStringLiteral("report_date"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const int period = context.CurrentPeriod->Id;
    // Query 1 gets the person and the year besides the usual two ids; the Fill functions below
    // build their own values.
    QVariantMap ids = Opak16Ids(company.Id, period);
    ids.insert(QStringLiteral("person_id"), parameter.PersonId);
    ids.insert(QStringLiteral("year"), year);
    const auto head = BoundResourceQuery(host, Opak2016QueryName(year, 1), ids);
    report.SetDataSet(QStringLiteral("Head"), head);
    auto packaging = host.CreateClientDataSet();
    FillOpak2016PackagingRows(host, company.Id, period, year, *packaging);
    report.SetDataSet(QStringLiteral("Packaging"), packaging);
    auto methods = host.CreateClientDataSet();
    FillOpak2016MethodRows(host, company.Id, period, year, *methods);
    report.SetDataSet(QStringLiteral("Methods"), methods);
    auto campaigns = host.CreateClientDataSet();
    FillOpak2016CampaignRows(host, company.Id, period, *campaigns);
    report.SetDataSet(QStringLiteral("Campaigns"), campaigns);
    FillStandardReportVariables(report);
    // The DOC form: the variables the preview prints in one row, then the
    // preview's own data sets, which the form filters as the bands do.
    auto variables = host.CreateClientDataSet();
    // The texts are read back from the report, so this has to come after the variables are set and
    // after FillStandardReportVariables. The columns and the values grow in the same loop and
    // therefore stay in step.
    QVariantList values;
    for (const char *name : {"um", "report_date", "footer"}) {
        variables->AddField(QLatin1String(name), TReportFieldType::String, 250);
        values << report.Variable(QLatin1String(name)).toString();
    }
    variables->AppendRow(values);
    SetDocDataSets(host, {variables, rows, fees, head, packaging, methods, campaigns});
    flow.Output(QString(), false);
    flow.Finish();
}
