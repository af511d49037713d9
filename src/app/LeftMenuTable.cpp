/*
 * Holds the whole left menu as one table, a list of sections with their buttons, and answers from
 * it what a button opens and whether it shows. BuildSections fills the table once, on the first
 * MenuSections() call, and it stays as it is from then on. Whatever depends on the year, the
 * permissions or the database is kept in the entries as a rule, a function run on the TMenuContext
 * handed in at the moment of asking. A change of period or user therefore needs no new table, just
 * the same questions with a new context.
 */
#include "LeftMenuTable.h"

namespace {

// The other two overloads end here. The panel rule is stored and not run, so the number it gives
// may differ from one context to the next. Every number the rule can return belongs in the
// assigned list too, or the button would not be shown checked on its own panel.
TMenuButtonEntry Button(const QString &caption, TPanelRule panel, QList<int> assigned)
{
    TMenuButtonEntry entry;
    entry.caption = caption;
    entry.panel = std::move(panel);
    entry.assigned = std::move(assigned);
    return entry;
}

// A fixed panel is wrapped in a rule that ignores the context, so callers handle one kind of
// entry. The number is captured by value and lives on in the entry.
TMenuButtonEntry Button(const QString &caption, int panel, QList<int> assigned)
{
    return Button(
        caption, [panel](const TMenuContext &) { return panel; }, std::move(assigned));
}

// The common case, a button that stands for its own panel alone: panel 6 gives a rule returning 6
// and the assigned list {6}.
TMenuButtonEntry Button(const QString &caption, int panel)
{
    return Button(caption, panel, {panel});
}

// Short names that let the table below read as .In(Company).
constexpr TMenuGroup Connection = TMenuGroup::Connection;
constexpr TMenuGroup Company = TMenuGroup::Company;
constexpr TMenuGroup Department = TMenuGroup::Department;

// Both flags have to hold: the permission alone does not bring the button up while the database is
// not ready.
bool ReadyKeo(const TMenuContext &c)
{
    return c.databaseReady && c.keoPermission;
}
bool ReadyKpo(const TMenuContext &c)
{
    return c.databaseReady && c.kpoPermission;
}
// Without a current period the year is 0, which fails the test, so the button stays hidden until a
// period from 2020 on is current.
bool KpoBdo(const TMenuContext &c)
{
    return c.databaseReady && c.year >= 2020 && c.kpoPermission;
}
// Narrower than KpoBdo, as it wants both permissions: a user with kpoPermission alone sees "KPO -
// BDO" but not "Ewidencja KPO".
bool KpoEvidence(const TMenuContext &c)
{
    return KpoBdo(c) && c.keoPermission;
}
// Year 0, meaning no period, counts as before 2020 here, so the button shows as soon as the
// database is ready.
bool ReadyBefore2020(const TMenuContext &c)
{
    return c.databaseReady && c.year < 2020;
}
bool LocalKpoCards(const TMenuContext &c)
{
    // The order of the tests matters. Years before 2020 are settled without a question to the
    // database, and later ones reach it only with a current department, as TMenuContext promises.
    // The function is tested before the call because calling an empty std::function throws. So
    // 2019 gives true at once, 2021 without a department gives false at once, and 2021 with one
    // depends on the cards found.
    return c.databaseReady && (c.year < 2020 || (c.departmentCurrent && c.hasLocalKpoCards && c.hasLocalKpoCards()));
}
bool TransportKpoCards(const TMenuContext &c)
{
    // Same order of tests as in LocalKpoCards but with a question of its own, so from 2020 on one
    // of the two buttons may show without the other.
    return c.databaseReady &&
           (c.year < 2020 || (c.departmentCurrent && c.hasTransportKpoCards && c.hasTransportKpoCards()));
}
bool Weighing(const TMenuContext &c)
{
    // Looks at the scale alone; neither the database nor the year plays a part.
    return c.weightKind != 0;
}
// Packaging records are kept up to 2022: the menu serves them through 2022.
bool PackUpTo2022(const TMenuContext &c)
{
    // The last year is included, and so is year 0, when there is no period.
    return c.databaseReady && c.year <= 2022;
}
// The product fee is settled in the year after the packaging's: every year
// with rates has its statement, with the settings and recovery it counts.
bool PackFeeYear(const TMenuContext &c)
{
    // The rates are asked for only when the first half fails, which with a ready database means
    // after 2022. In 2022 the answer is true with no question; in 2024 it is whatever hasPackFees
    // says, and false if that function is not set.
    return PackUpTo2022(c) || (c.databaseReady && c.hasPackFees && c.hasPackFees());
}
// The statement itself in every year: one without rates says so.
bool PackStatementYear(const TMenuContext &c)
{
    return c.databaseReady;
}
bool In2020(const TMenuContext &c)
{
    // An exact match and not a lower limit: the notice that uses this rule appears in periods of
    // 2020, not in 2019 or 2021.
    return c.year == 2020;
}

// The notice texts are objects of this file that BuildSections copies into the entries.
// MenuSections() should therefore not be called from the initialiser of a static object in another
// file, which may run before these texts exist.
const QString kBdoKpoNotice = QStringLiteral(
    "Karty przekazania odpadów należy wystawiać w zakładce KPO-BDO.<br>KPO w dotychczasowej formie należy "
    "wystawiać w przypadku przyjęcia i przekazania ZSEiE <br>lub w przypadku wykorzystywania towarów.");
const QString kFpomNotice =
    QStringLiteral("W zakładce Skup surowców od ludności<br>obowiązuje jednostka masy <sel>kg</sel>.");
const QString kKpoTransportNotice = QStringLiteral(
    "W tym module można wystawiać tylko karty przekazania odpadów przez podmioty<br>prowadzące działalność w "
    "zakresie tylko usługi transportu odpadów.<br>Wystawione karty przekazania odpadów nie są rejestrowane na "
    "kartach ewidencji <br>odpadów oraz nie są uwzględniane na zbiorczych sprawozdaniach o odpadach.");
const QString kPosPlantStatsNotice = QStringLiteral(
    "Statystyki instalacji do przetwarzania odpadów zostały przeniesione do menu<br>\"Statystyki przetwarzania\", "
    "natomiast statystyki pozostałych instalacji <br>  wg definicji POŚ (do wytwarzania odpadów) znajdują się w "
    "menu \"Statystyki instalacji\".");

// Sections are appended in the order of their numbers, so a section's number is also its index in
// the list. Each chained call returns a reference to the temporary entry, which is copied into the
// list before the temporary ends.
QList<TMenuSection> BuildSections()
{
    QList<TMenuSection> sections;
    // "Firmy" and "Oddziały" have a group because they are needed to get to a department at all;
    // the rest keep TMenuGroup::None and wait for a current one.
    sections << TMenuSection{0,
                             QStringLiteral("TopMenuCompany"),
                             QStringLiteral("Firma"),
                             QStringLiteral("TCompanyLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Firmy"), 1).In(Connection),
                                 Button(QStringLiteral("Oddziały"), 2).In(Company),
                                 Button(QStringLiteral("Kontrahenci"), 6),
                                 Button(QStringLiteral("Instalacje"), 7),
                                 Button(QStringLiteral("Miejsca magazynowania"), 123),
                                 Button(QStringLiteral("Decyzje"), 4),
                                 Button(QStringLiteral("Schematy przetwarzania"), 55),
                             }};
    // The menu that changes most with the year. In 2021 a user with both permissions gets "KPO -
    // BDO" and "Ewidencja KPO" but no "DPU"; in 2019 it is the other way round. Buttons with a
    // yearly panel list the panels of both periods, such as 9 and 462, so they are checked
    // whichever is open. The notice on "Karty przekazania odpadów" is tied to 2020, while the
    // other two have no condition.
    sections << TMenuSection{
        1,
        QStringLiteral("TopMenuInventory"),
        QStringLiteral("Ewidencja"),
        QStringLiteral("TInventoryLeftMenuFrame"),
        {
            Button(QStringLiteral("KPO - BDO"), 436).VisibleWhen(KpoBdo),
            Button(QStringLiteral("Karty ewidencji odpadów"), ActiveKeoListPanel, {9, 462, 89, 464})
                .VisibleWhen(ReadyKeo),
            Button(QStringLiteral("Ewidencja KPO"), 527).VisibleWhen(KpoEvidence),
            Button(QStringLiteral("Karty przekazania odpadów"), 10)
                .VisibleWhen(LocalKpoCards)
                .WithNotice(kBdoKpoNotice, QStringLiteral("ShowBdoKpoWarning"), In2020),
            Button(QStringLiteral("Skup surowców od ludności"), ActiveFpomListPanel, {11, 65})
                .VisibleWhen(ReadyKpo)
                .WithNotice(kFpomNotice, QStringLiteral("ShowFpomUnitChange")),
            Button(QStringLiteral("DPR/DPO"), 351, {12, 351, 352}).VisibleWhen(ReadyKeo),
            Button(QStringLiteral("DPU"), 353, {13, 353, 354, 355}).VisibleWhen(ReadyBefore2020),
            Button(QStringLiteral("Załącznik VII"), 545, {545, 404}).VisibleWhen(ReadyKpo),
            Button(QStringLiteral("Transport odpadów"), 14)
                .VisibleWhen(TransportKpoCards)
                .WithNotice(kKpoTransportNotice, QStringLiteral("ShowKpoTransport")),
            Button(QStringLiteral("Sprawozdania"), 15, {15, 367}).VisibleWhen(ReadyKeo),
        }};
    // No button here has a visibility rule, so the year changes which panel opens and never which
    // buttons show. The assigned lists hold both results of each panel rule, for instance 405 and
    // 430.
    sections << TMenuSection{
        2,
        QStringLiteral("TopMenuCommunity"),
        QStringLiteral("Komunalne"),
        QStringLiteral("TCommunityLeftMenuFrame"),
        {
            Button(QStringLiteral("BDO - KPOK"), 437),
            Button(QStringLiteral("Karty ewidencji odpadów"), ActiveCommunalKeoPanel, {62, 218, 390, 107, 119, 469}),
            Button(QStringLiteral("Ewidencja KPOK"), 508),
            Button(QStringLiteral("Przyjęcie do PSZOK"), ActivePszokCollectListPanel, {405, 430}),
            Button(QStringLiteral("Obsługiwane gminy"), 61),
            Button(QStringLiteral("Rejestr umów"), 58),
            Button(QStringLiteral("Nieczystości"), 57, {57, 155}),
            Button(QStringLiteral("Sprawozdania"), ActiveCommunalReportPanel, {59, 68}),
            Button(QStringLiteral("Statystyki komunalne"), ActiveCommunalStatsPanel,
                   {60, 359, 360, 361, 362, 363, 364}),
            Button(QStringLiteral("Statystyki przetwarzania"), 275),
            Button(QStringLiteral("Statystyki ZSEiE"), 377),
            Button(QStringLiteral("Statystyki nieczystości"), 67),
        }};
    // "Statystyki przetwarzania" occurs in four sections with four panels, here 276, so a caption
    // does not identify a button outside its section.
    sections << TMenuSection{
        3,
        QStringLiteral("TopMenuZpZseie"),
        QStringLiteral("Zakład ZSEiE"),
        QStringLiteral("TZpzseieLeftMenuFrame"),
        {
            Button(QStringLiteral("Karty ewidencji ZSEiE"), ActiveKezListPanel, {277, 524, 208, 526}),
            Button(QStringLiteral("Statystyki zakładu ZSEiE"), 376),
            Button(QStringLiteral("Sprawozdania"), 56),
            Button(QStringLiteral("Statystyki przetwarzania"), 276),
        }};
    sections << TMenuSection{4,
                             QStringLiteral("TopMenuStation"),
                             QStringLiteral("Stacja dem."),
                             QStringLiteral("TStationLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Karty ewidencji pojazdów"), 226, {226, 101}),
                                 Button(QStringLiteral("Zaświadczenia / pojazdy"), 152),
                                 Button(QStringLiteral("Demontaż pojazdów"), 257, {257, 379, 380}),
                                 Button(QStringLiteral("Statystyki przetwarzania"), 248),
                                 Button(QStringLiteral("Sprawozdania"), 71),
                             }};
    sections << TMenuSection{5,
                             QStringLiteral("TopMenuTreatment"),
                             QStringLiteral("Oczyszczalnia"),
                             QStringLiteral("TTreatmentLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Karty ewidencji KOŚ"), 201, {201, 90}),
                                 Button(QStringLiteral("Lista gruntów"), 70),
                                 Button(QStringLiteral("Sprawozdanie"), 263),
                                 Button(QStringLiteral("Statystyki KOŚ"), 73),
                             }};
    // With weightKind 0 the section is left with "Towary" alone.
    sections << TMenuSection{6,
                             QStringLiteral("TopMenuWarehouse"),
                             QStringLiteral("Waga"),
                             QStringLiteral("TWarehouseLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Towary"), 219),
                                 Button(QStringLiteral("Ważenia"), 54).VisibleWhen(Weighing),
                             }};
    // Three year rules meet here. Up to 2022, with a ready database, all eight buttons show. In
    // 2023 without rates "Ewidencja opakowań", which has no rule, and "Opłata produktowa" remain;
    // with rates panels 21, 23 and 24 join them. The rule is run for each of those three buttons,
    // so hasPackFees is called for each.
    sections << TMenuSection{7,
                             QStringLiteral("TopMenuPack"),
                             QStringLiteral("Opakowania"),
                             QStringLiteral("TPackLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Realizacja obowiązku"), 21).VisibleWhen(PackFeeYear),
                                 Button(QStringLiteral("Ewidencja opakowań"), 22, {22, 86}),
                                 Button(QStringLiteral("Własny odzysk"), 23).VisibleWhen(PackFeeYear),
                                 Button(QStringLiteral("Potwierdzenia odzysku"), 24).VisibleWhen(PackFeeYear),
                                 Button(QStringLiteral("Sprawozdania"), 27).VisibleWhen(PackUpTo2022),
                                 Button(QStringLiteral("Opłata produktowa"), 25).VisibleWhen(PackStatementYear),
                                 Button(QStringLiteral("Stawki opłaty produktowej"), 28).VisibleWhen(PackUpTo2022),
                                 Button(QStringLiteral("Statystyki opakowań"), 26).VisibleWhen(PackUpTo2022),
                             }};
    sections << TMenuSection{8,
                             QStringLiteral("TopMenuInvoice"),
                             QStringLiteral("Faktury"),
                             QStringLiteral("TInvoiceLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Faktury VAT"), 19, {19, 92}),
                                 Button(QStringLiteral("Faktury marża"), 345, {345, 346}),
                                 Button(QStringLiteral("Usługi "), 20),
                             }};
    // "Stawki opłat" appears in this section and the next two with its own panel and fee kind: 0
    // here, then 1 and 2. Since 0 is a real kind, a button without one is known by -1.
    sections << TMenuSection{9,
                             QStringLiteral("TopMenuFeeAir"),
                             QStringLiteral("Opłaty (powietrze)"),
                             QStringLiteral("TFeeAirLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Pojazdy"), 29).In(Company),
                                 Button(QStringLiteral("Kotły (ryczałt)"), 30).In(Department),
                                 Button(QStringLiteral("Kotły (wskaźniki)"), 31).In(Department),
                                 Button(QStringLiteral("Klimatyzacja"), 32).In(Department),
                                 Button(QStringLiteral("Emisja technologiczna"), 33).In(Department),
                                 Button(QStringLiteral("Katalog substancji"), 34).In(Department),
                                 Button(QStringLiteral("Przeładunek benzyn"), 35).In(Department),
                                 Button(QStringLiteral("Chów lub hodowla drobiu"), 36).In(Department),
                                 Button(QStringLiteral("Decyzje"), 5).In(Department),
                                 Button(QStringLiteral("Sprawozdanie"), 38).In(Company),
                                 Button(QStringLiteral("Stawki opłat"), 37).In(Company).SettingFeeRates(0),
                             }};
    sections << TMenuSection{10,
                             QStringLiteral("TopMenuFeeWater"),
                             QStringLiteral("Opłaty (woda)"),
                             QStringLiteral("TFeeWaterLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Ujęcia wody"), 39).In(Department),
                                 Button(QStringLiteral("Ewidencja poboru wody"), 40).In(Department),
                                 Button(QStringLiteral("Wykaz opłat za emisję"), 41).In(Department),
                                 Button(QStringLiteral("Sprawozdanie"), 43).In(Department),
                                 Button(QStringLiteral("Stawki opłat"), 42).In(Department).SettingFeeRates(1),
                             }};
    sections << TMenuSection{11,
                             QStringLiteral("TopMenuFeeSludge"),
                             QStringLiteral("Opłaty (ścieki)"),
                             QStringLiteral("TFeeSludgeLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Odbiorniki ścieków"), 44).In(Department),
                                 Button(QStringLiteral("Wprowadzanie ścieków"), 45).In(Department),
                                 Button(QStringLiteral("Wody opadowe"), 46).In(Department),
                                 Button(QStringLiteral("Sprawozdanie"), 48).In(Department),
                                 Button(QStringLiteral("Stawki opłat"), 47).In(Department).SettingFeeRates(2),
                             }};
    // The whole section is in the Connection group, so it can be used before a company or
    // department is chosen.
    sections << TMenuSection{12,
                             QStringLiteral("TopMenuHelp"),
                             QStringLiteral("Porady"),
                             QStringLiteral("THelpLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Katalog odpadów"), 49).In(Connection),
                                 Button(QStringLiteral("Katalog ZSEiE"), 50).In(Connection),
                                 Button(QStringLiteral("Akty prawne"), 53).In(Connection),
                                 Button(QStringLiteral("Lista metod   R i D"), 51).In(Connection),
                             }};
    sections << TMenuSection{13,
                             QStringLiteral("TopMenuContainer"),
                             QStringLiteral("Kontenery"),
                             QStringLiteral("TContainerLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Rodzaje kontenerów"), 421),
                                 Button(QStringLiteral("Rodzaje pojazdów"), 411),
                                 Button(QStringLiteral("Lista zleceń"), 413),
                                 Button(QStringLiteral("Lista transportów"), 418),
                             }};
    // "Statystyki instalacji" opens 280 but is also shown checked on panel 17, which no button of
    // the table opens.
    sections << TMenuSection{14,
                             QStringLiteral("TopMenuStats"),
                             QStringLiteral("Statystyki"),
                             QStringLiteral("TStatisticsLeftMenuFrame"),
                             {
                                 Button(QStringLiteral("Stany magazynowe"), StockMenuPanel, {431}),
                                 Button(QStringLiteral("Statystyki odpadów"), 16).VisibleWhen(ReadyKeo),
                                 Button(QStringLiteral("Statystyki przetwarzania"), 274).VisibleWhen(ReadyKeo),
                                 Button(QStringLiteral("Statystyki instalacji"), 280, {17, 280})
                                     .VisibleWhen(ReadyKeo)
                                     .WithNotice(kPosPlantStatsNotice, QStringLiteral("ShowPosPlantStatsWarning")),
                                 Button(QStringLiteral("Statystyki ZSEiE"), 370),
                                 Button(QStringLiteral("Statystyki kontrahentów"), 8),
                             }};
    return sections;
}

} // namespace

int ActiveKeoListPanel(const TMenuContext &context)
{
    // Year 0 falls on the older side, as in the other yearly rules: 2019 and no period give 9,
    // 2020 gives 462.
    return context.year >= 2020 ? 462 : 9;
}

int ActiveKezListPanel(const TMenuContext &context)
{
    return context.year >= 2020 ? 524 : 277;
}

int ActivePszokCollectListPanel(const TMenuContext &context)
{
    return context.year >= 2020 ? 430 : 405;
}

int ActiveFpomListPanel(const TMenuContext &context)
{
    return context.year >= 2020 ? 65 : 11;
}

int ActiveCommunalReportPanel(const TMenuContext &context)
{
    // The change comes earlier here than in the 2020 rules: 2015 gives 59, 2016 gives 68.
    return context.year >= 2016 ? 68 : 59;
}

int ActiveCommunalStatsPanel(const TMenuContext &context)
{
    // Has a limit of its own, one year after the reports: in 2016 the reports are already on 68
    // while the statistics are still on 60.
    return context.year >= 2017 ? 359 : 60;
}

int ActiveCommunalKeoPanel(const TMenuContext &context)
{
    // Leaving early spares the older years the question to the database below.
    if (context.year < 2020)
        return 390;
    // From 2020 on panel 390 is kept for a department that has local cards. With no department, no
    // function set or no cards the answer is 119.
    const bool localCards =
        context.departmentCurrent && context.hasLocalCommunalKeoCards && context.hasLocalCommunalKeoCards();
    return localCards ? 390 : 119;
}

// Ignores the context but has the signature of the yearly rules, so it fits the same place in the
// table.
int StockMenuPanel(const TMenuContext &)
{
    return 431;
}

// This and the next three setters change the entry and return it, which lets the table chain them.
// On a temporary the reference is good until the end of the full expression, so the result has to
// be copied, not kept by reference.
TMenuButtonEntry &TMenuButtonEntry::In(TMenuGroup value)
{
    group = value;
    return *this;
}

// A second call replaces the first rule; conditions to be combined belong in one function, as in
// KpoEvidence.
TMenuButtonEntry &TMenuButtonEntry::VisibleWhen(TMenuRule rule)
{
    visible = std::move(rule);
    return *this;
}

// Leaving out the condition stores an empty rule, which ShowsNotice takes as "in every context".
TMenuButtonEntry &TMenuButtonEntry::WithNotice(const QString &text, const QString &key, TMenuRule when)
{
    noticeText = text;
    noticeKey = key;
    noticeWhen = std::move(when);
    return *this;
}

TMenuButtonEntry &TMenuButtonEntry::SettingFeeRates(int kind)
{
    feeRatesKind = kind;
    return *this;
}

bool TMenuButtonEntry::IsVisible(const TMenuContext &context) const
{
    // An empty rule means visible and is tested first, since calling it would throw.
    return !visible || visible(context);
}

bool TMenuButtonEntry::ShowsNotice(const TMenuContext &context) const
{
    // The text decides first: without one there is no notice, whatever the rule says. The key has
    // no part in the answer.
    return !noticeText.isEmpty() && (!noticeWhen || noticeWhen(context));
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<TMenuSection> &MenuSections()
{
    static const QList<TMenuSection> sections = BuildSections();
    return sections;
}

QList<int> TopMenuOrder()
{
    // These are section numbers, with 7 placed before 6. A new section needs its number here as
    // well as in BuildSections, and MenuSectionCount has to follow.
    return {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14};
}
