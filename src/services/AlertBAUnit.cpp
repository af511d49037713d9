/*
 * Collects the alerts of the current department and period in one list per kind and shows them in
 * the main window as a count and a tree. A refresh clears the kinds it names, fills them from the
 * checks of AlertBF and then redraws from all the lists, so the other kinds keep what they held.
 * Rows receive their display text when they are taken into a list. The production rows are read at
 * most once per refresh, and m_checkedFor keeps the context in which each list was last cleared,
 * by which outdated lists are found.
 */
#include "AlertBAUnit.h"

#include "AlertBFUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BeansAlerts.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "SlowdownProbe.h"
#include "WarehouseBFUnit.h"

#include <QLocale>
#include <cmath>

namespace {

// An opening stock agrees with the warehouse within this (Mg).
constexpr double kStockTolerance = 0.00001;
// A node of the tree holds at most this many characters.
constexpr int kTreeTextLength = 255;

// The general number format, with the Polish decimal comma.
QString General(double value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0,3", and without group
    // separators 12345.5 reads "12345,5". Values below 0.0001 switch to exponent form.
    QLocale polish(QLocale::Polish);
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    return polish.toString(value, 'g', 15);
}

QString CodeText(const TWasteCodePtr &code)
{
    // A missing code gives an empty text, so the alert's sentence is still built around it.
    return code ? code->code.text().left(12) : QString();
}

QString PlantText(const TPlantPtr &plant)
{
    return plant ? plant->shortname.text().left(20) : QString();
}

// "; metoda odzysku: R..." for an alert with a recovery method, else the
// disposal method.
QString MethodText(const TKeoElemAlert &alert)
{
    // The recovery method wins if both are set. With neither, the disposal label stands with
    // nothing after it.
    if (alert.RecyclingMethod)
        return QStringLiteral("; metoda odzysku: ") + alert.RecyclingMethod->symbol.text().left(5);
    return QStringLiteral("; metoda unieszkodliwiania: ") +
           (alert.DisposalMethod ? alert.DisposalMethod->symbol.text().left(5) : QString());
}

QString Masses(const TKeoElemAlert &alert)
{
    return QStringLiteral("; decyzja: ") + General(alert.DecisionMass) + QStringLiteral(" Mg; ewidencja: ") +
           General(alert.KeoMass) + QStringLiteral(" Mg");
}

QString StatutoryLimit(const TKeoElemAlert &alert)
{
    // These are megagrams as text for the message only; no comparison in this unit uses them, so
    // changing them here does not change which rows are reported.
    return alert.Hazardous ? QStringLiteral("1") : QStringLiteral("5000");
}

QString SignText(const TKeoElemAlert &alert)
{
    return alert.Decision ? alert.Decision->sign.text().left(100) : QString();
}

// Takes the rows into the list with the texts `text` gives them.
template <typename List, typename Text> void Take(TAlertList &list, const List &rows, Text text)
{
    // The text is written into the row object itself and the list stores the pointer, so a row
    // taken twice would show its later text in both places. Rows are appended, which lets one kind
    // gather the results of several checks.
    for (const auto &row : rows) {
        row->Text = text(*row);
        list.push_back(row);
    }
}

bool HasProcessingPlant()
{
    // One plant of kind 0 in the cached list is enough for the capacity check to run.
    for (const TPlantPtr &plant : CachedList<TPlant>(clkPlants))
        if (plant->kind == 0)
            return true;
    return false;
}

// The period of the list whose year is the one before (the last such entry).
TPeriodPtr PreviousPeriod(const TPeriod &period)
{
    // Stays null when the list has no period of that year, and the opening stock check must allow
    // for it.
    TPeriodPtr previous;
    for (const TPeriodPtr &candidate : CachedPeriodList())
        if (PeriodYear(*candidate) == PeriodYear(period) - 1)
            previous = candidate;
    return previous;
}

std::pair<int, int> CurrentContext()
{
    // A missing department or period counts as id 0, so department 3 without a period gives {3,
    // 0}. The pair is the stamp that Clear stores and RefreshAllAlerts compares.
    const TWorkingContext &context = WorkingContext();
    return {context.CurrentDepartment ? context.CurrentDepartment->Id : 0,
            context.CurrentPeriod ? context.CurrentPeriod->Id : 0};
}

} // namespace

QString TAlertBA::Title(TAlertKind kind)
{
    // The titles head the groups of the alert tree, where RefreshAlertCounter adds the number of
    // alerts. There is no default branch, so compilers that check enum switches can report a kind
    // left out.
    switch (kind) {
    case akProductionLimit:
        return QStringLiteral("Przekroczenia limitów dla wytwarzania odpadów (produkcja, konserwacja)");
    case akProductionWarning:
        return QStringLiteral("Przekroczenia poziomu ostrzegawczego dla wytwarzanych odpadów");
    case akCollectingWithoutPermit:
        return QStringLiteral("Zbierasz odpady bez zezwolenia");
    case akProcessingProductionLimit:
        return QStringLiteral("Przekroczenia limitów dla wytwarzania odpadów (przetwarzanie)");
    case akProcessingProductionWarning:
        return QStringLiteral("Przekroczenia poziomu ostrzegawczego dla wytwarzania odpadów (przetwarzanie)");
    case akPlantProcessingLimit:
        return QStringLiteral("Przekroczenia decyzji dla przetwarzania odpadów w instalacji");
    case akPlantProcessingWarning:
        return QStringLiteral("Przekroczenia poziomu ostrzegawczego decyzji dla przetwarzania odpadów w instalacji");
    case akPlantProcessingNoDecision:
        return QStringLiteral("Brak decyzji dla przetwarzania odpadów w instalacji");
    case akOutsideProcessingLimit:
        return QStringLiteral("Przekroczenia decyzji dla przetwarzania odpadów poza instalacją");
    case akOutsideProcessingWarning:
        return QStringLiteral(
            "Przekroczenia poziomu ostrzegawczego decyzji dla przetwarzania odpadów poza instalacjami");
    case akOutsideProcessingNoDecision:
        return QStringLiteral("Brak decyzji dla przetwarzania odpadów poza instalacją");
    case akPlantCapacity:
        return QStringLiteral("Przekroczenia projektowanej mocy przerobowej instalacji");
    case akContrahentWithoutPermit:
        return QStringLiteral("Przekazujesz odpady kontrahentom nie posiadającym zezwolenia na zbieranie");
    case akDecisionYearLimit:
        return QStringLiteral("Przekroczenia maksymalnego rocznego limitu dla decyzji");
    case akCodeYearLimit:
        return QStringLiteral("Przekroczenia maksymalnego rocznego limitu dla kodu");
    case akDecisionTemporaryLimit:
        return QStringLiteral("Przekroczenia maksymalnego chwilowego limitu dla decyzji");
    case akCodeTemporaryLimit:
        return QStringLiteral("Przekroczenia maksymalnego chwilowego limitu dla kodu");
    case akMissingOpeningStock:
        return QStringLiteral("Brak początkowego stanu magazynowego dla kodu");
    case akOpeningStockDifference:
        return QStringLiteral("Różnica stanu magazynowego i otwarcia KEO(KEOK)");
    }
    // Reached only by a value without a case above, which gets an empty title.
    return {};
}

int TAlertBA::Count() const
{
    // Adds up every kind's list, including those the latest refresh did not touch.
    int count = 0;
    for (const TAlertList &list : m_lists)
        count += int(list.size());
    return count;
}

void TAlertBA::Clear(TAlertKind kind)
{
    m_lists[kind].clear();
    // The stamp is set even though the list is empty: it says which context the list belongs to
    // from now on, and Fill does not set it.
    m_checkedFor[kind] = CurrentContext();
}

void TAlertBA::Fill(TAlertKind kind)
{
    const TWorkingContext &context = WorkingContext();
    // Both are dereferenced further down, so without either the kind stays as it is. Fill only
    // appends; the list must have been cleared first or its alerts would appear twice.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return;
    const TSettings &settings = Settings();
    const int year = PeriodYear(*context.CurrentPeriod);
    TAlertList &list = m_lists[kind];
    TAlertBF &checks = AlertBF();
    switch (kind) {
    case akProductionLimit:
        // Production is checked from 2013 on: a period of 2012 leaves this kind empty whatever the
        // setting says, and the warning kind below follows the same rule.
        if (year < 2013 || !settings.ShowAlertProduced)
            return;
        // Three checks feed this one list: the statutory limit, the limit of a decision, and codes
        // that have no decision. The first and third work on the shared production rows, while the
        // second takes none from here.
        Take(list, checks.ListStatutoryProductionExceeded(ProductionRows()), [](const TKeoElemAlert &a) {
            return QStringLiteral("przekroczony ustawowy limit ") + StatutoryLimit(a) +
                   QStringLiteral(" Mg dla instalacji: ") + PlantText(a.Plant) + QStringLiteral("; ewidencja: ") +
                   General(a.KeoMass) + QStringLiteral(" Mg;");
        });
        Take(list, checks.ListProductionExceeded(), [](const TKeoElemAlert &a) {
            return QStringLiteral("przekroczony limit z decyzji dla kodu: ") + CodeText(a.WasteCode) +
                   QStringLiteral(" w instalacji: ") + PlantText(a.Plant) + Masses(a) + QLatin1Char(';');
        });
        Take(list, checks.ListProductionCodesWithoutDecision(ProductionRows()), [](const TKeoElemAlert &a) {
            return QStringLiteral("brak decyzji dla kodu: ") + CodeText(a.WasteCode) +
                   QStringLiteral(" w instalacji: ") + PlantText(a.Plant) + QStringLiteral("; ewidencja: ") +
                   General(a.KeoMass) + QStringLiteral(" Mg;");
        });
        return;
    case akProductionWarning:
        if (year < 2013 || !settings.ShowWarningProduced)
            return;
        Take(list, checks.ListStatutoryProductionWarnings(ProductionRows()), [](const TKeoElemAlert &a) {
            return QStringLiteral("ustawowy limit ") + StatutoryLimit(a) + QStringLiteral(" Mg dla instalacji: ") +
                   PlantText(a.Plant) + QStringLiteral(" ; ewidencja: ") + General(a.KeoMass) + QStringLiteral(" Mg;");
        });
        Take(list, checks.ListProductionWarnings(), [](const TKeoElemAlert &a) {
            return QStringLiteral("limit z decyzji dla kodu: ") + CodeText(a.WasteCode) +
                   QStringLiteral(" w instalacji: ") + PlantText(a.Plant) + Masses(a) + QLatin1Char(';');
        });
        return;
    case akCollectingWithoutPermit:
        if (settings.ShowAlertCollected)
            Take(list, checks.ListCollectedWithoutPermit(),
                 [](const TKeoElemAlert &a) { return QStringLiteral("kod: ") + CodeText(a.WasteCode); });
        return;
    case akProcessingProductionLimit:
        if (settings.ShowAlertPlantProcessing)
            Take(list, checks.ListProcessingProductionExceeded(), [](const TKeoElemAlert &a) {
                return QStringLiteral("przekroczony limit z decyzji dla kodu: ") + CodeText(a.WasteCode) +
                       QStringLiteral("; instalacja: ") + PlantText(a.Plant) + Masses(a) + QLatin1Char(';');
            });
        return;
    case akProcessingProductionWarning:
        if (settings.ShowAlertPlantProcessing)
            Take(list, checks.ListProcessingProductionWarnings(), [](const TKeoElemAlert &a) {
                return QStringLiteral("dla kodu: ") + CodeText(a.WasteCode) + QStringLiteral(" w instalacji: ") +
                       PlantText(a.Plant) + Masses(a) + QLatin1Char(';');
            });
        return;
    case akPlantProcessingLimit:
    case akPlantProcessingWarning: {
        // Limit and warning differ only in the setting that allows them and the check that
        // supplies the rows; the wording is the same.
        const bool limit = kind == akPlantProcessingLimit;
        if (!(limit ? settings.ShowAlertPlantProcessing : settings.ShowWarningPlantProcessing))
            return;
        Take(list, limit ? checks.ListPlantProcessingExceeded() : checks.ListPlantProcessingWarnings(),
             [](const TKeoElemAlert &a) {
                 return QStringLiteral("kod: ") + CodeText(a.WasteCode) + QStringLiteral("; instalacja: ") +
                        PlantText(a.Plant) + MethodText(a) + Masses(a);
             });
        return;
    }
    case akPlantProcessingNoDecision:
        if (settings.ShowAlertPlantProcessing)
            Take(list, checks.ListPlantProcessingWithoutDecision(), [](const TKeoElemAlert &a) {
                return QStringLiteral("kod: ") + CodeText(a.WasteCode) + QStringLiteral("; instalacja: ") +
                       PlantText(a.Plant) + MethodText(a) + QStringLiteral("; ewidencja: ") + General(a.KeoMass) +
                       QStringLiteral(" Mg");
            });
        return;
    case akOutsideProcessingLimit:
    case akOutsideProcessingWarning: {
        const bool limit = kind == akOutsideProcessingLimit;
        // Processing outside installations has no settings of its own here: the two switches of
        // processing in installations govern it.
        if (!(limit ? settings.ShowAlertPlantProcessing : settings.ShowWarningPlantProcessing))
            return;
        Take(list, limit ? checks.ListOutsideProcessingExceeded() : checks.ListOutsideProcessingWarnings(),
             [](const TKeoElemAlert &a) {
                 // The disposal variant names an installation it has none of.
                 return QStringLiteral("kod: ") + CodeText(a.WasteCode) +
                        (a.RecyclingMethod ? QString() : QStringLiteral("; instalacja: ")) + MethodText(a) + Masses(a);
             });
        return;
    }
    case akOutsideProcessingNoDecision:
        if (settings.ShowAlertPlantProcessing)
            Take(list, checks.ListOutsideProcessingWithoutDecision(), [](const TKeoElemAlert &a) {
                return QStringLiteral("kod: ") + CodeText(a.WasteCode) + MethodText(a) +
                       QStringLiteral("; ewidencja: ") + General(a.KeoMass) + QStringLiteral(" Mg");
            });
        return;
    case akPlantCapacity:
        // The setting is tested first, so the plants are searched only when the check is wanted at
        // all.
        if (settings.ShowAlertPlant && HasProcessingPlant())
            Take(list, checks.ListPlantCapacityExceeded(), [](const TKeoElemAlert &a) {
                return QStringLiteral("instalacja: ") + PlantText(a.Plant) + QStringLiteral("; moc: ") +
                       General(a.Plant ? a.Plant->capacity : 0) + QStringLiteral(" Mg; ewidencja: ") +
                       General(a.ManagedMass) + QStringLiteral(" Mg");
            });
        return;
    case akContrahentWithoutPermit:
        if (settings.ShowAlertContrahent)
            Take(list, checks.ListContrahentsWithoutPermit(), [](const TKpoContrahentAlert &a) {
                return QStringLiteral("kontrahent: ") +
                       (a.Contrahent ? a.Contrahent->short_name.text().left(20) : QString()) +
                       QStringLiteral("; kod: ") + CodeText(a.WasteCode);
            });
        return;
    case akDecisionYearLimit:
        // The yearly limits and the code's temporary limit are switched by the same setting as the
        // processing alerts.
        if (settings.ShowAlertPlantProcessing)
            Take(list, checks.ListDecisionYearLimitExceeded(),
                 [](const TKeoElemAlert &a) { return QStringLiteral("decyzja: ") + SignText(a) + Masses(a); });
        return;
    case akCodeYearLimit:
    case akCodeTemporaryLimit:
        if (settings.ShowAlertPlantProcessing)
            Take(list,
                 kind == akCodeYearLimit ? checks.ListCodeYearLimitExceeded() : checks.ListCodeTemporaryLimitExceeded(),
                 [](const TKeoElemAlert &a) {
                     return QStringLiteral("decyzja: ") + SignText(a) + QStringLiteral("; kod odpadu: ") +
                            CodeText(a.WasteCode) + Masses(a);
                 });
        return;
    case akDecisionTemporaryLimit:
        // A permit's instantaneous limit is not checked: the kind stays empty.
        return;
    case akMissingOpeningStock:
        // No setting or year turns this kind off; it runs whenever a department and a period are
        // chosen.
        Take(list, checks.ListCodesWithoutOpeningStock(),
             [](const TStockAlert &a) { return QStringLiteral("Kod odpadu ") + CodeText(a.WasteCode); });
        return;
    case akOpeningStockDifference: {
        // The sums are narrowed down in a local list first, so only rows that really differ get a
        // text and reach the alerts.
        TStockAlertList rows = checks.ListOpeningStockSums();
        const TPeriod &period = *context.CurrentPeriod;
        // Without the year before nothing can be dated after its end.
        const TPeriodPtr previous = PreviousPeriod(period);
        // The last millisecond before the period: for one that starts on 1 January 2022 this is 31
        // December 2021, 23:59:59.999.
        const QDateTime dayBefore(period.date_from.addDays(-1), QTime(23, 59, 59, 999));
        // The condition also does the computing: it stores both masses in the row before it
        // decides, so the rows that stay carry them. Each row costs one or two warehouse calls,
        // which makes this check grow with the number of codes.
        std::erase_if(rows, [&](const TStockAlertPtr &row) {
            row->StockBefore = WarehouseBF().WasteCodeStockAt(context.CurrentDepartment, row->WasteCode, dayBefore);
            row->MassAfterPeriodEnd =
                previous ? WarehouseBF().SumKeoMassAfterPeriodEnd(context.CurrentDepartment, row->WasteCode, previous)
                         : 0;
            // True removes the row. With 10 Mg in stock and 2 Mg after the period's end, an
            // opening stock of 12 Mg agrees and goes, while 12.5 Mg differs by 0.5 and stays as an
            // alert. The tolerance absorbs rounding in the sums.
            return std::abs(row->StockBefore + row->MassAfterPeriodEnd - row->InitialMass) <= kStockTolerance;
        });
        Take(list, rows, [](const TStockAlert &a) { return QStringLiteral("Kod odpadu ") + CodeText(a.WasteCode); });
        return;
    }
    }
}

const TKeoElemAlertList &TAlertBA::ProductionRows()
{
    // A flag rather than an emptiness test marks the rows as read, so a department without
    // production is not queried a second time in the same refresh.
    if (!m_productionRead) {
        m_productionRows = AlertBF().ListProductionRows();
        m_productionRead = true;
    }
    // The reference points at the member that Refresh empties at its end, so it must not be kept
    // beyond the fill that asked for it.
    return m_productionRows;
}

void TAlertBA::Refresh(std::initializer_list<TAlertKind> kinds)
{
    // Every kind of the refresh is emptied first: a check that fails leaves
    // its kind and those after it empty.
    for (const TAlertKind kind : kinds)
        Clear(kind);
    // Reset at the start and not only at the end, because a check that throws leaves the loop
    // early with the flag still set. Without this the next refresh could reuse rows of another
    // context.
    m_productionRead = false;
    for (const TAlertKind kind : kinds)
        Fill(kind);
    // The rows are released but the flag stays set, so ProductionRows gives an empty list until
    // the next refresh resets it. Fill for the production kinds therefore has to run through
    // Refresh.
    m_productionRows.clear();
    // Comes last because it counts the finished lists. When a check throws, this is skipped and
    // the window keeps the earlier count and tree.
    RefreshAlertCounter();
}

void TAlertBA::RefreshAllAlerts()
{
    SLOWDOWN_PROBE("RefreshAllAlerts");
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentDepartment && context.CurrentPeriod) {
        // Decisions and plants are reloaded before any check runs; HasProcessingPlant, for one,
        // reads the cached plants.
        ReloadCachedList(clkDecisions);
        ReloadCachedList(clkPlants);
        // The kinds this refresh leaves alone are dropped when they belong to
        // another department or period.
        for (const TAlertKind kept : {akDecisionYearLimit, akCodeYearLimit, akDecisionTemporaryLimit,
                                      akCodeTemporaryLimit, akOpeningStockDifference})
            if (m_checkedFor[kept] != CurrentContext())
                Clear(kept);
        // These kinds and those of the loop above make up all the kinds that Title names, so a new
        // kind belongs in one of the two lists. A kept list whose context is unchanged survives
        // this call and still counts in the total; one that was dropped stays empty until its own
        // refresh.
        Refresh({akProductionLimit, akProductionWarning, akCollectingWithoutPermit, akPlantProcessingLimit,
                 akPlantProcessingWarning, akPlantProcessingNoDecision, akOutsideProcessingLimit,
                 akOutsideProcessingWarning, akOutsideProcessingNoDecision, akProcessingProductionLimit,
                 akProcessingProductionWarning, akPlantCapacity, akContrahentWithoutPermit, akMissingOpeningStock});
        return;
    }
    // No department: no alert is of the context.
    for (int kind = 0; kind < AlertKindCount; ++kind)
        Clear(TAlertKind(kind));
    // Clear does not touch the window, so the count of 0 and the empty tree have to be shown from
    // here.
    RefreshAlertCounter();
}

void TAlertBA::RefreshProductionAlerts()
{
    Refresh({akProductionLimit, akProductionWarning});
}

void TAlertBA::RefreshCollectingWithoutPermit()
{
    Refresh({akCollectingWithoutPermit});
}

void TAlertBA::RefreshProcessingAlerts()
{
    // Takes in the waste produced by processing as well as the processing itself, limits and
    // warnings together.
    Refresh({akPlantProcessingLimit, akPlantProcessingWarning, akPlantProcessingNoDecision, akOutsideProcessingLimit,
             akOutsideProcessingWarning, akOutsideProcessingNoDecision, akProcessingProductionLimit,
             akProcessingProductionWarning});
}

void TAlertBA::RefreshDecisionAlerts()
{
    // Covers the checks whose result can depend on a decision, but works with the cached lists as
    // they are: unlike RefreshAllAlerts, it does not reload the decisions first.
    Refresh({akProductionLimit, akProductionWarning, akProcessingProductionLimit, akProcessingProductionWarning,
             akPlantProcessingLimit, akPlantProcessingWarning, akPlantProcessingNoDecision, akOutsideProcessingLimit,
             akOutsideProcessingWarning, akOutsideProcessingNoDecision, akCollectingWithoutPermit, akDecisionYearLimit,
             akCodeYearLimit, akCodeTemporaryLimit});
}

void TAlertBA::RefreshDecisionYearLimit()
{
    // A refresh of a single kind still redraws the whole count and tree, since Refresh ends with
    // RefreshAlertCounter.
    Refresh({akDecisionYearLimit});
}

void TAlertBA::RefreshCodeYearLimit()
{
    Refresh({akCodeYearLimit});
}

void TAlertBA::RefreshDecisionTemporaryLimit()
{
    // In effect this only empties the list and redraws, as Fill adds nothing for this kind.
    Refresh({akDecisionTemporaryLimit});
}

void TAlertBA::RefreshCodeTemporaryLimit()
{
    Refresh({akCodeTemporaryLimit});
}

void TAlertBA::RefreshPlantCapacity()
{
    Refresh({akPlantCapacity});
}

void TAlertBA::RefreshContrahentsWithoutPermit()
{
    Refresh({akContrahentWithoutPermit});
}

void TAlertBA::RefreshOpeningStockDifference()
{
    // RefreshAllAlerts merely drops an outdated list of this kind, so this call is what fills it
    // after a change of department or period.
    Refresh({akOpeningStockDifference});
}

void TAlertBA::RefreshAlertCounter()
{
    const int count = Count();
    TMainServices &main = MainServices();
    main.ShowAlertCount(count);
    main.ArrangeTopBarButtons();
    // The hint appears only when the total has grown since it was last shown: going from 3 to 5
    // shows it, while 5 to 5 or 5 to 3 does not.
    if (count > m_shownCount)
        main.ShowMessagesHint(QStringLiteral("Wykryto niezgodność"));
    // Stored after a fall too, so going from 5 to 3 and then to 4 shows the hint again.
    m_shownCount = count;
    std::vector<TAlertTreeGroup> tree;
    // Groups follow the numeric order of the kinds, whatever order they were refreshed in, and
    // empty kinds get no group.
    for (int kind = 0; kind < AlertKindCount; ++kind) {
        const TAlertList &list = m_lists[kind];
        if (list.empty())
            continue;
        TAlertTreeGroup group;
        group.Title =
            Title(TAlertKind(kind)) + QStringLiteral(" (") + QString::number(list.size()) + QStringLiteral("):");
        // Only the tree's copy is shortened; the alert keeps its full text.
        for (const TAlertPtr &alert : list)
            group.Texts << alert->Text.left(kTreeTextLength);
        tree.push_back(group);
    }
    // Called with an empty tree as well, so the window is told when no alerts are left.
    main.ShowAlertTree(tree);
}

TAlertBA &AlertBA()
{
    return *ServiceInstance<TAlertBA>();
}

void InstallAlertServices()
{
    // The service is looked up when the callback runs, not when it is installed, so installing it
    // reads no data and needs no department yet.
    ContextServices().RefreshAllAlerts = [] { AlertBA().RefreshAllAlerts(); };
}
