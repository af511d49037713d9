/*
 * Builds settings pages from declared lists: a page's constructor passes groups of TOptionControl
 * records to TOptionsFrame, which makes the widgets and keeps them beside their records in
 * m_bound. ResetFrame brings values from the settings into the widgets through the load functions,
 * and SaveToSettings takes them back through the store functions, so edits stay in the widgets
 * until a save. Settings kept in the database must also pass Editable. TEvidenceMenuFrame is a
 * page of tabs that hands a pending reload and the save on to the tabs that have a frame, so its
 * lists of kinds have to follow the tabs it adds.
 */
#include "SettingsPagesUnit.h"

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// The lambdas capture only the member pointer and call Settings() when they run, so the record
// holds no copy of the value. A true flag loads as 1, and any non-zero integer stores true. The
// kind stays at its default, Check.
TOptionControl Flag(const char *name, const QString &caption, bool TSettings::*member)
{
    TOptionControl control;
    control.name = QString::fromLatin1(name);
    control.caption = caption;
    control.load = [member] { return Settings().*member ? 1 : 0; };
    control.store = [member](int value) { Settings().*member = value != 0; };
    return control;
}

namespace {

// The position of an item is the stored value, so the order of the items must not change once
// values have been saved; a new item goes at the end. With the items of FKpoPrintType a stored 1
// selects "A4 - pionowo", and choosing the third item stores 2.
template <typename T>
TOptionControl Choice(const char *name, const QString &caption, const QStringList &items, T TSettings::*member)
{
    TOptionControl control;
    control.kind = TOptionControl::Radio;
    control.name = QString::fromLatin1(name);
    control.caption = caption;
    control.items = items;
    control.load = [member] { return int(Settings().*member); };
    // The conversion checks no range. A group without a chosen item answers -1, which a quint8
    // would turn into 255; SaveToSettings drops negative radio values before they get here.
    control.store = [member](int value) { Settings().*member = T(value); };
    return control;
}

// The limits act only in the spin box, not in load or store. A stored value outside them is shown
// as the nearest limit, and a save then writes that limit: with 1 to 99, a stored 0 is shown and
// saved as 1.
TOptionControl Number(const char *name, const QString &caption, int minimum, int maximum, int TSettings::*member)
{
    TOptionControl control;
    control.kind = TOptionControl::Spin;
    control.name = QString::fromLatin1(name);
    control.caption = caption;
    control.minimum = minimum;
    control.maximum = maximum;
    control.load = [member] { return Settings().*member; };
    control.store = [member](int value) { Settings().*member = value; };
    return control;
}

} // namespace

// The template above is visible only in this source file; this wrapper offers its quint8 form to
// the users of the header.
TOptionControl ChoiceOf(const char *name, const QString &caption, const QStringList &items, quint8 TSettings::*member)
{
    return Choice(name, caption, items, member);
}

namespace {

// Works on its own copy of the record, so it can wrap a finished record of any kind, radio groups
// included. With no editable function, a ready database is the only condition for editing.
TOptionControl InDatabase(TOptionControl control, std::function<bool()> editable = {})
{
    control.inDatabase = true;
    control.editable = std::move(editable);
    return control;
}

// Differs from Flag in reaching the value through a getter and a setter instead of a field. The
// editable function can lock the control: for FAllowPPU it answers false once IsDecreeType8Used()
// is true, which disables the check box and keeps a save from calling the setter.
TOptionControl DbFlag(const char *name, const QString &caption, bool (TSettings::*get)(), void (TSettings::*set)(bool),
                      std::function<bool()> editable = {})
{
    TOptionControl control;
    control.name = QString::fromLatin1(name);
    control.caption = caption;
    control.load = [get] { return (Settings().*get)() ? 1 : 0; };
    control.store = [set](int value) { (Settings().*set)(value != 0); };
    return InDatabase(control, std::move(editable));
}

// Only the captions are shared between pages. Each check box that uses one is bound to a field of
// its own, so ticking one leaves the other alone.
const QString kPrintNotes = QStringLiteral("Drukuj przypisy z rozporządzenia");
const QString kHighPrecision = QStringLiteral("Drukuj masę z dokładnością 4 miejsc po przecinku");

} // namespace

// ---------------------------------------------------------------- TOptionsFrame

TOptionsFrame::TOptionsFrame(const QList<TOptionGroup> &groups, QWidget *parent) : TSettingsBaseFrame(parent)
{
    // Only the widgets are made here. No load function is called, so a page can be built without a
    // database; the values come with the first ResetFrame that finds ReloadPending set.
    resize(760, 440);
    Outer = new QHBoxLayout(MainPanel);
    Outer->setContentsMargins(5, 5, 5, 5);
    // The groups keep their height: a page taller than the dialog scrolls
    // instead of pressing its lines together.
    auto *scroll = new QScrollArea(MainPanel);
    scroll->setObjectName(QStringLiteral("OptionsScroll"));
    // Makes the content follow the width of the scroll area; otherwise it would keep its own size
    // and leave the page partly empty.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    Outer->addWidget(scroll, 1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(4);
    for (const TOptionGroup &group : groups) {
        auto *box = new QGroupBox(group.caption, content);
        auto *rows = new QVBoxLayout(box);
        rows->setSpacing(2);
        for (const TOptionControl &control : group.controls) {
            // One of check, radio and spin is set, according to the kind, and the other two stay
            // null; ResetFrame and Value tell the kinds apart by that. The box member is the
            // widget that is enabled or disabled as a whole.
            TBound bound;
            bound.control = control;
            switch (control.kind) {
            case TOptionControl::Check: {
                auto *check = new QCheckBox(control.caption, box);
                check->setObjectName(control.name);
                rows->addWidget(check);
                bound.check = check;
                bound.box = check;
                break;
            }
            case TOptionControl::Radio: {
                // The caption over its items, which stand a little in.
                auto *radioBox = new QWidget(box);
                // The name goes on the container because a QButtonGroup is not a widget. Disabling
                // the container also disables the caption and all the items.
                radioBox->setObjectName(control.name);
                auto *lines = new QVBoxLayout(radioBox);
                lines->setContentsMargins(0, 0, 0, 0);
                if (!control.caption.isEmpty())
                    lines->addWidget(new QLabel(control.caption, radioBox));
                auto *items = new QVBoxLayout;
                items->setContentsMargins(control.caption.isEmpty() ? 0 : 14, 0, 0, 0);
                lines->addLayout(items);
                bound.radio = new QButtonGroup(radioBox);
                for (int i = 0; i < control.items.size(); ++i) {
                    auto *item = new QRadioButton(control.items[i], radioBox);
                    // The items are named after the group and their position: FKpoPrintType gives
                    // FKpoPrintType0, FKpoPrintType1 and FKpoPrintType2.
                    item->setObjectName(control.name + QString::number(i));
                    // The id equals the position, so checkedId() is the value to store and
                    // button(value) finds the item to check. Without an explicit id QButtonGroup
                    // would assign negative numbers.
                    bound.radio->addButton(item, i);
                    items->addWidget(item);
                }
                rows->addWidget(radioBox);
                bound.box = radioBox;
                break;
            }
            case TOptionControl::Spin: {
                auto *line = new QWidget(box);
                auto *cells = new QHBoxLayout(line);
                cells->setContentsMargins(0, 0, 0, 0);
                cells->addWidget(new QLabel(control.caption, line));
                bound.spin = new QSpinBox(line);
                bound.spin->setObjectName(control.name);
                // A Spin record needs its limits filled in: with the defaults of 0 and 0 the box
                // could hold nothing but 0.
                bound.spin->setRange(control.minimum, control.maximum);
                bound.spin->setSingleStep(control.step);
                cells->addWidget(bound.spin);
                cells->addStretch(1);
                rows->addWidget(line);
                bound.box = line;
                break;
            }
            }
            // The order of declaration is kept, and it is also the order in which values are
            // loaded and stored.
            m_bound << bound;
        }
        column->addWidget(box);
    }
    // Takes the height left over, so that a page with few groups keeps them at the top.
    column->addStretch(1);
}

// Worked out afresh on each call, with nothing remembered. The database is checked first, so a
// record's own condition runs only when the database is ready. For a setting outside the database
// an editable function would be ignored.
bool TOptionsFrame::Editable(const TBound &bound) const
{
    if (!bound.control.inDatabase)
        return true;
    if (!MainServices().DatabaseReady())
        return false;
    return !bound.control.editable || bound.control.editable();
}

// The enabled state is renewed on each call, since the database or a record's condition may have
// changed, but values are read only while ReloadPending is set. A reset without that flag
// therefore leaves unsaved edits in the controls.
void TOptionsFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    for (TBound &bound : m_bound) {
        const bool editable = Editable(bound);
        bound.box->setEnabled(editable);
        if (!ReloadPending)
            continue;
        // While the database is not ready, load is not called for its settings. The 0 used instead
        // clears a check box and picks the first item of a radio group; as long as that state
        // lasts, Editable keeps it from being stored. A control locked only by its own condition
        // still shows the stored value.
        const int value = bound.control.inDatabase && !MainServices().DatabaseReady() ? 0 : bound.control.load();
        if (bound.check) {
            bound.check->setChecked(value != 0);
        } else if (bound.radio) {
            // A stored value outside the items leaves the group as it was.
            if (QAbstractButton *item = bound.radio->button(value))
                item->setChecked(true);
        } else if (bound.spin) {
            bound.spin->setValue(value);
        }
    }
    // Cleared after the loop, because the loop tests it for each control.
    ReloadPending = false;
}

// Answers from the widget, so it gives the edited value and not the stored one. The result -1
// means an unknown name or a radio group with no item chosen. Names must be unique within a page:
// of two alike the first would answer for both, and SaveToSettings would store its value twice.
int TOptionsFrame::Value(const QString &name) const
{
    for (const TBound &bound : m_bound) {
        if (bound.control.name != name)
            continue;
        if (bound.check)
            return bound.check->isChecked() ? 1 : 0;
        if (bound.radio)
            return bound.radio->checkedId();
        return bound.spin->value();
    }
    return -1;
}

// Stores each editable control whether it was changed or not. Editable is asked again at this
// moment, so a database setting that has become locked since the page was shown keeps its stored
// value.
void TOptionsFrame::SaveToSettings()
{
    for (const TBound &bound : m_bound) {
        if (!Editable(bound))
            continue;
        const int value = Value(bound.control.name);
        // A radio group without a chosen item writes nothing.
        if (bound.radio && value < 0)
            continue;
        bound.control.store(value);
    }
}

// ---------------------------------------------------------------- the pages

TKeoSettingsFrame::TKeoSettingsFrame()
    : TOptionsFrame({
          {QStringLiteral("Przetwarzanie odpadów poza instalacjami"),
           {DbFlag("FAllowPPU", QStringLiteral("Pokaż opcję przygotowanie do ponownego użycia dla wszystkich odpadów"),
                   &TSettings::GetAllowPpu, &TSettings::SetAllowPpu,
                   [] { return DataDao() && !DataDao()->IsDecreeType8Used(); }),
            DbFlag("FAllowLossStatus", QStringLiteral("Pokaż opcję utraty statusu odpadu dla wszystkich kodów"),
                   &TSettings::GetAllowLossStatus, &TSettings::SetAllowLossStatus,
                   [] { return DataDao() && !DataDao()->IsDecreeType9Used(); })}},
          {QStringLiteral("Wydruk KEO"), {Flag("FPrintKeoNotes", kPrintNotes, &TSettings::PrintKeoNotes)}},
      })
{}

// The print type has an empty caption, so its items stand under the group title without a label or
// an indent. FKeoPrintType is the only setting here kept in the database; the others can be edited
// without one.
TKpoSettingsFrame::TKpoSettingsFrame()
    : TOptionsFrame({
          {QStringLiteral("Tworzenie KPO"),
           {Flag("FKpoEmptyNumber", QStringLiteral("Zezwalaj na zapisywanie KPO (za kontrahenta) bez nadawania numeru"),
                 &TSettings::KpoEmptyNumber),
            Flag("FKpoForeignNumber", QStringLiteral("Podpowiadaj nr KPO przy wystawianiu za kontrahenta"),
                 &TSettings::KpoForeignNumber),
            Flag("FKpoZeroMass", QStringLiteral("Zezwalaj na zapisywanie z zerową masą"), &TSettings::KpoZeroMass),
            Flag("FKpoOrgNumber", QStringLiteral("Podpowiadaj nr KPO przy przekazywaniu osobie fizycznej"),
                 &TSettings::KpoOrgNumber),
            Flag("FShowOwnKpoNumber", QStringLiteral("Pokaż pole z numerem wewnętrznym"),
                 &TSettings::KpoShowOwnNumber)}},
          {QStringLiteral("Wydruk KPO"),
           {Choice(
                "FKpoPrintType", QString(),
                {QStringLiteral("A4 - poziomo"), QStringLiteral("A4 - pionowo"), QStringLiteral("A4 - 2 na stronie")},
                &TSettings::KpoPrintType),
            Flag("FPrintKpoNotes", kPrintNotes, &TSettings::PrintNotes),
            Flag("FKpoPrintDepName", QStringLiteral("Dodaj nazwę oddziału w miejscu prowadzenia działalności"),
                 &TSettings::KpoPrintDepName),
            Flag("FKpoHideDpu",
                 QStringLiteral("Nie zaznaczaj wniosku o wydanie DPU dla odpadów innych niż medyczne i wet."),
                 &TSettings::KpoHideDpu),
            Flag("FKpoPrintSignatureDate", QStringLiteral("Drukuj datę wystawienia"),
                 &TSettings::KpoPrintSignatureDate),
            Flag("FKpoHighPrecision", kHighPrecision, &TSettings::KpoHighPrecision)}},
          {QStringLiteral("Tworzenie KEO"),
           {Flag("FMultiKeo",
                 QStringLiteral(
                     "Zezwalaj na zakładanie więcej niż 1 karty ewidencji odpadu dla tego samego kodu odpadu"),
                 &TSettings::MultiKeo),
            [] {
                // Filled in by a lambda that is called on the spot, because Choice can bind only a
                // field and this value goes through GetKeoActivity and SetKeoActivity. The value
                // is the item position unchanged: the last item, filling in by hand for each card,
                // is 3.
                TOptionControl control;
                control.kind = TOptionControl::Radio;
                control.name = QStringLiteral("FKeoPrintType");
                control.caption = QStringLiteral("Rodzaj działalności (W, Zb, Od, Un, Ok) wypełniana:");
                control.items = {QStringLiteral("na podstawie rodzajów działalności w decyzjach"),
                                 QStringLiteral("na podstawie danych z wprowadzonych decyzji"),
                                 QStringLiteral("na podstawie wpisów w karcie ewidencji"),
                                 QStringLiteral("ręcznie dla każdej karty ewidencji")};
                control.load = [] { return Settings().GetKeoActivity(); };
                control.store = [](int value) { Settings().SetKeoActivity(value); };
                return InDatabase(control);
            }()}},
          {QStringLiteral("Przyjęcie odpadów"),
           {Flag("FAlertCollected", QStringLiteral("Zbieranie bez zezwolenia"), &TSettings::ShowAlertCollected),
            Flag("FAlertReceived", QStringLiteral("Przyjęcie do przetworzenia"), &TSettings::ShowAlertReceived)}},
      })
{}

// Each setting here is a plain field, so the page does not depend on the database. For
// FZZReportSplitType the stored 0 adds the amounts together, 1 splits them by commune and 2 by
// contractor.
TReportsFrame::TReportsFrame()
    : TOptionsFrame({
          {QStringLiteral("Sprawozdanie - odpady"),
           {Flag("FDontShowMovedWasteOnZz",
                 QStringLiteral("Nie umieszczaj odpadów przesuniętych między oddziałami w dziale 4.(zebrane)"),
                 &TSettings::DontShowMovedWasteOnZz),
            Flag("FDontShowEmptyDepartmentsOnZz",
                 QStringLiteral("Nie pokazuj na sprawozdaniu oddziałów bez kart ewidencji odpadów"),
                 &TSettings::DontShowEmptyDepartmentsOnZz),
            Flag("FShowKekosCompanyKpoIn5BOnZZ", QStringLiteral("Umieść osady ściekowe przekazane firmom w dziale 5B"),
                 &TSettings::ShowKekosCompanyKpoIn5BOnZZ),
            Flag("FShowCommunalOnZZ", QStringLiteral("Pokaż dział 3. o odebranych odpadach komunalnych"),
                 &TSettings::ShowCommunalOnZZ),
            Flag("FShowPszokOnZZ", QStringLiteral("Umieść w dziale 4. odpady przyjęte na PSZOK"),
                 &TSettings::ShowPszokOnZZ),
            Choice("FZZReportSplitType", QStringLiteral("Wytworzenia w ramach usług"),
                   {QStringLiteral("sumuj z innymi wytworzonymi odpadami"),
                    QStringLiteral("rozdziel wg gminy (osobne tabele 1.B i 2.)"),
                    QStringLiteral("rozdziel wg kontrahenta (osobne tabele 1.B i 2.)")},
                   &TSettings::WasteReportSplitProduced),
            Choice("FZZReportPlantProducedSplit", QStringLiteral("Wytworzenia w instalacji w dziale 7."),
                   {QStringLiteral("rozdziel wg kodu przetworzonego odpadu"),
                    QStringLiteral("rozdziel wg metody przetwarzania")},
                   &TSettings::WasteReportSplitPlantProduced)}},
          {QStringLiteral("Grupy ZSEiE od 2018 r."),
           {Flag("FShowOldZseieGroups", QStringLiteral("Pokaż katalog ZSEiE obowiązujący do 2017 r."),
                 &TSettings::ShowOldZseieGroups)}},
          {QStringLiteral("Dokument DPU"),
           {Flag("FDpuSplitMonthlyKpo", QStringLiteral("Dla KPO miesięcznego utwórz pozycję dla każdego transportu"),
                 &TSettings::DpuSplitMonthlyKpo)}},
          {QStringLiteral("Przesunięcie ZSEiE do zakładu ZSEiE"),
           {Flag("FAllowMovingZseieInDepartment", QStringLiteral("Zezwól na przesunięcie w obrębie oddziału"),
                 &TSettings::AllowMovingZseieInDepartment)}},
          {QStringLiteral("Przekazywanie odpadów"),
           {Flag("FAlertContrahent",
                 QStringLiteral("Przekazywanie kontrahentom nie posiadającym zezwolenia na zbieranie"),
                 &TSettings::ShowAlertContrahent)}},
      })
{}

// Each percentage belongs to the warning flag declared just before it, but nothing links the two
// controls: the spin box stays enabled, and is saved, also when the flag is off.
TAlertsSettingsFrame::TAlertsSettingsFrame()
    : TOptionsFrame({
          {QStringLiteral("Wytwarzanie odpadów (produkcja, eksploatacja instalacji)"),
           {Flag("FAlertPosProduced", QStringLiteral("Przekroczenie limitu ustawowego lub z decyzji"),
                 &TSettings::ShowAlertProduced),
            Flag("FWarningPosProduced", QStringLiteral("Przekroczenie poziomu %  limitu ustawowego lub z decyzji"),
                 &TSettings::ShowWarningProduced),
            Number("FLimitPosProduced", QStringLiteral("Poziom [%]"), 1, 99, &TSettings::LimitProduced)}},
          {QStringLiteral("Przetwarzanie odpadów"),
           {Flag("FAlertPlantProcessing", QStringLiteral("Przekroczenie limitu z decyzji"),
                 &TSettings::ShowAlertPlantProcessing),
            Flag("FWarningPlantProcessing", QStringLiteral("Przekroczenie poziomu %  limitu z decyzji"),
                 &TSettings::ShowWarningPlantProcessing),
            Number("FPlantProcessing", QStringLiteral("Poziom [%]"), 1, 99, &TSettings::LimitPlantProcessing),
            Flag("FAlertPlant", QStringLiteral("Przekroczenie projektowanej mocy przerobowej instalacji"),
                 &TSettings::ShowAlertPlant)}},
      })
{}

// FAllowEvidenceOnKep is the only database setting of this page, and it has no condition beyond
// the database being ready.
TEvidenceFrame::TEvidenceFrame()
    : TOptionsFrame({
          {QStringLiteral("Zaświadczenia o demontażu pojazdów"), {[] {
               TOptionControl control;
               control.kind = TOptionControl::Radio;
               control.name = QStringLiteral("FCarPersonsAsContrahent");
               control.caption = QStringLiteral("Właściciel i pełnomocnik");
               control.items = {QStringLiteral("uzupełniany\nkażdorazowo"),
                                QStringLiteral("wybierany z listy kontrahentów")};
               // A bool shown as two radio items: false is item 0 and true is item 1, and store
               // uses the same mapping.
               control.load = [] { return Settings().CarPersonsAsContrahent ? 1 : 0; };
               control.store = [](int value) { Settings().CarPersonsAsContrahent = value == 1; };
               return control;
           }()}},
          {QStringLiteral("Karta ewidencji pojazdów"),
           {DbFlag("FAllowEvidenceOnKep",
                   QStringLiteral("Zezwalaj na wprowadzanie wytworzonych z demontażu odpadów bezpośrednio na karcie"),
                   &TSettings::GetAllowEvidenceOnKep, &TSettings::SetAllowEvidenceOnKep)}},
          {QStringLiteral("Dokument DPO/DPR"),
           {Choice("FKpoMassOnDpo", QStringLiteral("Przenoszona masa z KPO:"),
                   {QStringLiteral("może być wykorzystana na jednym dokumencie"),
                    QStringLiteral("może być wykorzystana na wielu dokumentach")},
                   &TSettings::KpoMassOnDpo),
            Flag("FDpoHighPrecision", kHighPrecision, &TSettings::DpoHighPrecision)}},
          {QStringLiteral("Sprawozdanie - opłaty środowiskowe"),
           {Flag("FReportCommune", QStringLiteral("Pozwalaj generować raport za poszczególne gminy osobno"),
                 &TSettings::FeeReportCommune),
            Flag("FKpoPrioroty", QStringLiteral("KEO - pokaż opcję priorytetu dla KPO"), &TSettings::KpoPriority),
            Flag("FShowZvkExport", QStringLiteral("ZVK - eksport firm i oddziałów (beta)"),
                 &TSettings::ShowZvkExport)}},
      })
{}

TFunctionFrame::TFunctionFrame()
    : TOptionsFrame({
          {QStringLiteral("Logowanie użytkowników"), {[] {
               TOptionControl control;
               control.kind = TOptionControl::Radio;
               control.name = QStringLiteral("FRequireLogin");
               control.items = {QStringLiteral("włączone"), QStringLiteral("wyłączone")};
               // The items run opposite to the flag: item 0 is "włączone", so true loads as 0 and
               // 0 stores true. Load and store must keep the same reversal, or each save would
               // flip the setting.
               control.load = [] { return Settings().GetRequireLogin() ? 0 : 1; };
               control.store = [](int value) { Settings().SetRequireLogin(value == 0); };
               return InDatabase(control);
           }()}},
      })
{}

// ---------------------------------------------------------------- TEvidenceMenuFrame

TEvidenceMenuFrame::TEvidenceMenuFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(780, 460);
    auto *column = new QVBoxLayout(MainPanel);
    column->setContentsMargins(0, 0, 0, 0);
    m_menuPager = new QTabWidget(MainPanel);
    m_menuPager->setObjectName(QStringLiteral("MenuPager"));
    SetTag(m_menuPager, 2);
    column->addWidget(m_menuPager);
    // The factory has to exist before the pager, which is built with a reference to it.
    m_factory = std::make_unique<TFrameFactory>(this);
    m_tabs = std::make_unique<TSettingsPager>(m_menuPager, *m_factory);
    m_tabs->AddPage(fnKeoSettingsFrame, QStringLiteral("KEO"));
    m_tabs->AddPage(fnKpoSettingsFrame, QStringLiteral("Archiwalne 1"));
    m_tabs->AddPage(fnReportsFrame, QStringLiteral("Archiwalne 2"));
    m_tabs->AddPage(fnAlertsSettingsFrame, QStringLiteral("Powiadomienia"));
    m_tabs->AddPage(fnTemplateSettingsFrame, QStringLiteral("Numeracja dokumentów"));
    m_tabs->AddPage(fnInvoiceSettingsFrame, QStringLiteral("Faktury"));
    m_tabs->AddPage(fnEvidenceFrame, QStringLiteral("Pozostałe"));
    // Connected after the tabs are added and inactive until Initialized is set, so tab changes
    // during construction do not call ShowSelected.
    connect(m_menuPager, &QTabWidget::currentChanged, this, [this] {
        if (Initialized)
            m_tabs->ShowSelected();
    });
}

// Members are destroyed in reverse order of declaration, so the pager goes before the factory it
// refers to.
TEvidenceMenuFrame::~TEvidenceMenuFrame() = default;

// The starting tab is also the one ResetFrame falls back to, as this page neither hides nor
// disables it.
void TEvidenceMenuFrame::InitFrame()
{
    TSettingsBaseFrame::InitFrame();
    m_tabs->Select(fnKeoSettingsFrame);
}

// The order matters: first which tabs may be used, then a valid selection, then the reload marks,
// and only then ShowSelected, which so meets the right tab with its mark already set.
void TEvidenceMenuFrame::ResetFrame()
{
    const bool archive = Settings().ShowArchiveMenu;
    m_tabs->SetPageVisible(fnKpoSettingsFrame, archive);
    m_tabs->SetPageVisible(fnReportsFrame, archive);
    m_tabs->SetPageEnabled(fnInvoiceSettingsFrame, MainServices().DatabaseReady());
    // The tab selected before may now be hidden or disabled. If fnKpoSettingsFrame was open and
    // ShowArchiveMenu is now off, the selection moves to KEO.
    const int selected = m_tabs->SelectedKind();
    if (!m_tabs->PageVisible(selected) || !m_menuPager->isTabEnabled(m_menuPager->currentIndex()))
        m_tabs->Select(fnKeoSettingsFrame);
    if (ReloadPending) {
        // The tabs are only marked here; an option page reads its values at its next reset. A tab
        // without a frame is passed over. A newly added tab must be listed here too, or it would
        // miss the reload.
        for (int kind : {fnKeoSettingsFrame, fnKpoSettingsFrame, fnReportsFrame, fnAlertsSettingsFrame,
                         fnTemplateSettingsFrame, fnInvoiceSettingsFrame, fnEvidenceFrame})
            if (TSettingsBaseFrame *tab = m_tabs->SettingsFrame(kind))
                tab->ReloadPending = true;
    }
    m_tabs->ShowSelected();
    ReloadPending = false;
    TSettingsBaseFrame::ResetFrame();
}

// The numbering page is not in this list, because it writes to the database with its own buttons.
// Tabs without a frame are skipped and their settings stay as stored, while a hidden tab that has
// a frame is still saved.
void TEvidenceMenuFrame::SaveToSettings()
{
    for (int kind : {fnEvidenceFrame, fnKpoSettingsFrame, fnKeoSettingsFrame, fnReportsFrame, fnAlertsSettingsFrame,
                     fnInvoiceSettingsFrame})
        if (TSettingsBaseFrame *tab = m_tabs->SettingsFrame(kind))
            tab->SaveToSettings();
}
