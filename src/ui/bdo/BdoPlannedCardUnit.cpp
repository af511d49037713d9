/*
 * Edits a waste card on tabbed pages and sends it to BDO. ShowBean takes a card over and ShowCard
 * fills the controls from it; the user's picks then wait in the controls and the Chosen pointers
 * until SaveBean writes them into a fresh copy, which replaces the shown card once BDO has
 * accepted it. Status actions save pending changes first, act in BDO, then reload and show the
 * card again, and tell the list when the card has left the status it was listed under. While
 * m_showing is set, signals from the controls do not count as input. What differs between KPO and
 * KPOK is reached through methods the card kinds supply, such as SaveDocument at the end.
 */
#include "BdoPlannedCardUnit.h"
#include "DialogCodes.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BdoScreenUtils.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DepartmentListUnit.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ShellServices.h"
#include "ThemeUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kNotNumbered = QStringLiteral("nie został nadany");
// Stands in for the themed look of a highlighted button while no theme is loaded.
const QString kHighlighted = QStringLiteral("QPushButton { background: #f6c15b; border: 1px solid #c8912a; }");
// A vehicle combo takes what BDO takes.
constexpr int kCarNumberLength = 600;

// The values are tab indexes and follow the order of the AddPage calls in the constructor. A page
// moved there has to move here too, since tab visibility and the check before the parts page go by
// these numbers.
enum TPage { pgBasic, pgAdditional, pgWithdrawn, pgRejection, pgParts };

// Line breaks of a memo are compared and stored the one way.
QString PlainLines(QString text)
{
    // The pairs go first. If lone carriage returns were replaced first, "a\r\nb" would end up with
    // two line breaks instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel *Caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// NoInsert keeps Enter from adding a typed number to the items. The length limit works on the line
// edit, so it covers typed text and text set by code alike.
QComboBox *NewCarNumberCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(kCarNumberLength);
    return combo;
}

// Vehicles marked as deleted are left out; the rest keep the order of the list.
QStringList CarNumbersOf(const std::vector<std::shared_ptr<TCarNumber>> &cars)
{
    QStringList numbers;
    for (const TCarNumberPtr &car : cars)
        if (!car->Deleted)
            numbers << car->number.text();
    return numbers;
}

// The items of a vehicle combo, the text typed kept.
void FillCarNumbers(QComboBox *combo, const QStringList &numbers)
{
    // Refilling the items can replace the edit text, so it is read before and put back after. The
    // blocker keeps the steps in between from reaching Changed() through editTextChanged.
    const QString text = combo->currentText();
    const QSignalBlocker blocker(combo);
    PopulateVehicleNumberCombo(combo, numbers);
    combo->setEditText(text);
}

void SetComboText(QComboBox *combo, const QString &text)
{
    // With the combo's signals blocked, a number set by code starts no check for changes.
    const QSignalBlocker blocker(combo);
    combo->setEditText(text);
}

QString ContrahentName(const TContrahent &contrahent)
{
    // The long name wins; the short one is used when the long one is empty.
    return contrahent.longname.text().isEmpty() ? contrahent.short_name.text() : contrahent.longname.text();
}

QString OneLine(const QString &address)
{
    // QString::replace changes the string in place, hence the copy. "A\r\nB" becomes "A, B", while
    // a lone line feed stays as it is.
    QString text = address;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
}

// Takes contractors of kind 0 that are not deleted. ResetFrame offers the same list for the
// receiver and for the carrier.
TContrahentList DomesticContrahents()
{
    TContrahentList list;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        if (contrahent->kind == 0 && !contrahent->Deleted)
            list.push_back(contrahent);
    return list;
}

// The number of places left matters to SetReceiverContrahent: a single one is chosen at once, and
// none at all brings up a message.
TContrahentDepList LivePlaces(const TContrahent &contrahent)
{
    TContrahentDepList places;
    for (const TContrahentDepPtr &place : contrahent.departments)
        if (!place->Deleted)
            places.push_back(place);
    return places;
}

// The panels one choice switches between take the height of the tallest:
// choosing another kind moves nothing below them under the mouse.
void GiveEqualHeights(std::initializer_list<QWidget *> panels)
{
    // The first pass finds the largest height and the second sets it as the minimum: hints of 120,
    // 90 and 140 give all three panels at least 140. A panel may still grow beyond that.
    int height = 0;
    for (QWidget *panel : panels)
        height = std::max(height, panel->sizeHint().height());
    for (QWidget *panel : panels)
        panel->setMinimumHeight(height);
}

// A panel of one kind of party, its rows in a form.
QWidget *NewPartyPanel(QWidget *parent, QFormLayout *&form)
{
    // The form comes back through the reference, and callers reuse one variable for several
    // panels, so the rows of a panel have to be added before the next call overwrites it.
    auto *panel = new QWidget(parent);
    form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// A look-up with "Wybierz..." beside it, as a row of the form.
TBdoLookupEdit *AddSearchRow(QFormLayout *form, QWidget *parent, const QString &placeholder, QPushButton **choose)
{
    // The row layout has no parent until addRow hands it to the form, which owns it from then on.
    // Without a choose pointer the row holds the look-up alone.
    auto *row = new QHBoxLayout;
    auto *search = new TBdoLookupEdit(placeholder, parent);
    row->addWidget(search, 1);
    if (choose) {
        *choose = new QPushButton(QStringLiteral("Wybierz..."), parent);
        row->addWidget(*choose);
    }
    form->addRow(row);
    return search;
}

} // namespace

// ================================================================ look-up

// ================================================================ hooks

std::function<QString(const QString &)> &BdoDocumentFolderChooser()
{
    // Made on the first call and shared by the whole program. Callers get a reference, so
    // assigning to it replaces the folder dialog with another way of choosing.
    static std::function<QString(const QString &)> chooser = [](const QString &title) {
        // the folder chosen last, else the documents folder
        const QString last = Settings().ConfirmationPath.trimmed();
        return QFileDialog::getExistingDirectory(nullptr, title, last.isEmpty() ? InDocumentsFolder({}) : last);
    };
    return chooser;
}

QString ChooseBdoDocumentFolder(const QString &title)
{
    // The folder chosen is remembered in the settings, where the default chooser starts the next
    // time.
    const QString folder = BdoDocumentFolderChooser()(title).trimmed();
    Settings().ConfirmationPath = folder;
    return folder;
}

std::function<bool(const QString &)> &BdoDocumentOpener()
{
    // Replaceable in the same way as the folder chooser: assigning to the returned reference
    // changes how downloaded documents are opened.
    static std::function<bool(const QString &)> opener = [](const QString &file) { return ShellOpen(file); };
    return opener;
}

std::function<int()> &BdoEditorScreenHeight()
{
    static std::function<int()> height = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Without a primary screen there is nothing to measure, and 768 is used as the height.
        return screen ? screen->size().height() : 768;
    };
    return height;
}

QString BdoActionDateText(const QDateTime &date)
{
    // A year below 1900 counts as no date, just like an invalid value, so a date in 1899 shows as
    // a dash.
    if (!date.isValid() || date.date().year() < 1900)
        return QStringLiteral("-");
    return QLocale(QLocale::Polish).toString(date, QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Proposes a transport time that is not in the past. The default entry date of the working period
// is taken when it is now or later; for a period that has already ended, or with no period, the
// next full hour is used.
QDateTime NewPlannedTransportDate(const QDateTime &now)
{
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentPeriod) {
        const QDateTime inPeriod =
            DefaultEntryDateToMinute(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), now);
        if (inPeriod >= now)
            return inPeriod;
    }
    // Cutting to the hour and adding 3600 seconds gives the next full hour: 14:25 and 14:00 both
    // give 15:00, and 23:10 gives midnight of the following day, because addSecs carries over into
    // the date.
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    return hour.addSecs(3600);
}

// Builds the controls and hands them back without connecting any signal. The caller decides what a
// choice does, as BuildWasteCodeGroup shows.
TWasteCodeInputs AddWasteCodeInputs(QGroupBox *group, const QString &placeholder)
{
    TWasteCodeInputs inputs;
    auto *layout = new QFormLayout(group);
    inputs.Search = AddSearchRow(layout, group, placeholder, &inputs.ChooseBtn);
    inputs.Code = NewValueLabel(group);
    inputs.Code->setWordWrap(true);
    layout->addRow(QStringLiteral("Kod odpadu:"), inputs.Code);
    inputs.IsEx = new QCheckBox(QStringLiteral("Kod ex"), group);
    layout->addRow(inputs.IsEx);
    inputs.ExDescription = new QLineEdit(group);
    inputs.ExDescription->setMaxLength(255);
    layout->addRow(QStringLiteral("Rodzaj odpadu ex"), inputs.ExDescription);
    return inputs;
}

void RefuseNegativeMass(QDoubleSpinBox *edit)
{
    // The minimum holds for setValue too, so a negative mass coming from a card would show as 0.
    edit->setMinimum(0);
}

// Takes a plain pointer so that a choice not yet made can be passed as well; it gives a dash.
QString WasteCodeText(const TWasteCode *code)
{
    return code ? code->code.text() + QStringLiteral("  ") + code->DescriptionForPeriod() : QStringLiteral("-");
}

// The look-up offers codes of level 2 alone, so a chapter or a group cannot be picked by typing.
// OpenWasteCodeChooser makes its own check for codes picked in the chooser.
TBeanList CardWasteCodes()
{
    TBeanList codes;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->level == 2)
            codes.push_back(code);
    return codes;
}

void OpenWasteCodeChooser(std::function<void(const TWasteCodePtr &)> take)
{
    // The exclusions and the callback are shared by the program, not held by one chooser, so both
    // are set anew before it opens. What an earlier caller left there would otherwise still apply.
    ExcludedWasteCodes().clear();
    // The callback runs long after this function has returned, so it takes ownership of the
    // handler it will call. ChosenWasteCode() is the chooser's function here; in the frame's
    // methods the same name is a member.
    OnWasteCodeChosen() = [take = std::move(take)] {
        const TWasteCodePtr code = ChosenWasteCode();
        // A chapter or a group is no waste code of a card.
        if (!code || code->level < 2)
            return;
        // The code is already held in a local pointer, so closing the chooser first does not lose
        // it.
        MainServices().CloseChildFrame();
        take(code);
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

// ================================================================ building

TBdoPlannedCardFrame::TBdoPlannedCardFrame(const QString &cardName) : CardName(cardName)
{
    SetDirectSave(true);
    // The editor stays on the card after a save: its status actions follow.
    KeepOpen = true;
    LCaption = CaptionLabel;
    LCaption->setText(QStringLiteral("Nr %1:").arg(cardName));
    FCaption = TitleLabel;
    FCaption->setText(QStringLiteral("brak"));
    FCaption->setToolTip(QStringLiteral("Dwukrotne kliknięcie kopiuje numer do schowka"));
    // A QLabel has no signal for a double click, so the event is caught in eventFilter.
    FCaption->installEventFilter(this);

    BasicDataPage = AddPage(QStringLiteral("Dane podstawowe"));
    KpoPager = Pager;
    AdditionalDataPage = AddPage(QStringLiteral("Dane dodatkowe"));
    WithdrawnPage = AddPage(QStringLiteral("Informacja o\nwycofaniu"));
    RejectionPage = AddPage(QStringLiteral("Informacja o\nodrzuceniu"));
    WastePartPage = AddPage(QStringLiteral("Partie\nodpadów"));

    auto *dates = new QWidget(BasicDataPage);
    auto *datesRow = new QHBoxLayout(dates);
    datesRow->setContentsMargins(0, 0, 0, 0);
    LPlannedDate = Caption(QStringLiteral("Data i godzina\ntransportu"), dates);
    FPlannedDate = new QDateEdit(dates);
    FPlannedDate->setCalendarPopup(true);
    FPlannedDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FPlannedTime = new QTimeEdit(dates);
    FPlannedTime->setDisplayFormat(QStringLiteral("HH:mm"));
    LMass = Caption(QStringLiteral("Masa [Mg]"), dates);
    FMass = NewNumberEdit(dates, 4, [this] { Changed(); });
    RefuseNegativeMass(FMass);
    FMass->setMinimumWidth(110);
    for (QWidget *control : std::initializer_list<QWidget *>{LPlannedDate, FPlannedDate, FPlannedTime})
        datesRow->addWidget(control);
    datesRow->addSpacing(20);
    datesRow->addWidget(LMass);
    datesRow->addWidget(FMass);
    datesRow->addStretch(1);
    AddToPage(BasicDataPage, dates);
    // Both signals also fire while ShowCard fills the inputs; Changed() ignores them then.
    connect(FPlannedDate, &QDateEdit::dateChanged, this, [this] { Changed(); });
    connect(FPlannedTime, &QTimeEdit::timeChanged, this, [this] { Changed(); });

    BuildReceiverGroup();
    BuildTransportGroup();
    BuildWasteCodeGroup();

    AdditionalInfoGB = new QGroupBox(QStringLiteral("Informacje dodatkowe"), AdditionalDataPage);
    auto *info = new QVBoxLayout(AdditionalInfoGB);
    FAdditionalInfo = NewMemoEdit(AdditionalInfoGB, 255, [this] { Changed(); });
    FAdditionalInfo->setFixedHeight(70);
    info->addWidget(FAdditionalInfo);
    AddToPage(AdditionalDataPage, AdditionalInfoGB);

    // Comes after the AddPage calls. The handler for page changes is connected in here, so the
    // change of page that a tab widget reports when it gets its first tab does not reach it.
    BuildStatusPages();
    BuildButtons();
    resize(750, 520);
}

TBdoPlannedCardFrame::~TBdoPlannedCardFrame() = default;

QLabel *TBdoPlannedCardFrame::NewLabel(QWidget *parent)
{
    auto *label = NewValueLabel(parent);
    label->setWordWrap(true);
    return label;
}

void TBdoPlannedCardFrame::AddToPage(QWidget *page, QWidget *widget)
{
    widget->setParent(page);
    // The cast is unchecked: a page passed here has to have a form layout, as the pages from
    // AddPage are expected to.
    static_cast<QFormLayout *>(page->layout())->addRow(widget);
}

// Adds one radio button per caption, numbered by its position. These numbers are what the card
// stores as receiver_type and transport_type, so a change in the order of captions would change
// the meaning of stored cards.
QButtonGroup *TBdoPlannedCardFrame::AddKindChoice(QGroupBox *group, const QStringList &captions,
                                                  void (TBdoPlannedCardFrame::*clicked)())
{
    auto *row = new QHBoxLayout;
    auto *kinds = new QButtonGroup(group);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], group);
        kinds->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    // The group has to have its box layout before this call, as the choice becomes a row in it.
    static_cast<QBoxLayout *>(group->layout())->addLayout(row);
    // idClicked answers clicks and not setChecked, so checking a button by code does not by itself
    // run the handler.
    connect(kinds, &QButtonGroup::idClicked, this, [this, clicked] { RunAction(clicked); });
    return kinds;
}

QLabel *TBdoPlannedCardFrame::AddValueRow(QFormLayout *form, QWidget *parent, const QString &caption)
{
    QLabel *label = NewLabel(parent);
    form->addRow(caption, label);
    return label;
}

// The labels share one object name, by which ShowOwnCompany finds them. It fills them by position,
// so the order of name, NIP and BDO number has to match its list of texts.
void TBdoPlannedCardFrame::AddOwnCompanyRows(QFormLayout *form, QWidget *parent)
{
    for (const QString &caption : {QStringLiteral("Nazwa:"), QStringLiteral("NIP:"), QStringLiteral("Nr BDO:")})
        AddValueRow(form, parent, caption)->setObjectName(QStringLiteral("OwnCompany"));
}

void TBdoPlannedCardFrame::BuildReceiverGroup()
{
    // The group holds one panel for a contractor and one for an own department. Both exist all the
    // time; the kind chosen decides which of them is visible.
    ReceiverGB = new QGroupBox(QStringLiteral("Przejmujący"), BasicDataPage);
    auto *layout = new QVBoxLayout(ReceiverGB);
    FReceiverType = AddKindChoice(ReceiverGB, {QStringLiteral("Kontrahent"), QStringLiteral("Własna firma")},
                                  &TBdoPlannedCardFrame::FReceiverTypeClick);

    QFormLayout *form = nullptr;
    ReceiverContrahentPnl = NewPartyPanel(ReceiverGB, form);
    FSearchContrahentReceiver = AddSearchRow(
        form, ReceiverContrahentPnl, QStringLiteral("szukaj podmiotu po nazwie, NIP lub nr BDO"), &ChooseReceiverBtn);
    FReceiverName = AddValueRow(form, ReceiverContrahentPnl, QStringLiteral("Nazwa:"));
    FReceiverNip = AddValueRow(form, ReceiverContrahentPnl, QStringLiteral("NIP:"));
    FReceiverBdoNumber = AddValueRow(form, ReceiverContrahentPnl, QStringLiteral("Nr BDO:"));
    FSearchReceiverMpd = AddSearchRow(
        form, ReceiverContrahentPnl, QStringLiteral("szukaj MPD po nazwie, adresie lub nr BDO"), &ChooseReceiverMpdBtn);
    FReceiverMpd = AddValueRow(form, ReceiverContrahentPnl, QStringLiteral("MPD:"));
    FReceiverMpdAddress = AddValueRow(form, ReceiverContrahentPnl, QStringLiteral("Adres:"));
    layout->addWidget(ReceiverContrahentPnl);

    // From here the form variable stands for the second panel, and rows added below go there.
    ReceiverDepartmentPnl = NewPartyPanel(ReceiverGB, form);
    AddOwnCompanyRows(form, ReceiverDepartmentPnl);
    FSearchDestinationDepartment =
        AddSearchRow(form, ReceiverDepartmentPnl, QStringLiteral("szukaj MPD po nazwie, adresie lub nr BDO"),
                     &ChooseDestinationDepartmentBtn);
    FDestinationDepartment = AddValueRow(form, ReceiverDepartmentPnl, QStringLiteral("Oddział:"));
    FDestinationAddress = AddValueRow(form, ReceiverDepartmentPnl, QStringLiteral("Adres:"));
    layout->addWidget(ReceiverDepartmentPnl);
    AddToPage(BasicDataPage, ReceiverGB);

    // The flag marks a choice by the user. SetReceiverContrahent then calls Changed() itself,
    // which is why no such call follows here, unlike in the two handlers below.
    FSearchContrahentReceiver->Chosen = [this](const TBeanPtr &bean) {
        SetReceiverContrahent(std::static_pointer_cast<TContrahent>(bean), true);
    };
    // The cast relies on the look-up holding contractor places and nothing else, which is how
    // SetReceiverContrahent fills it.
    FSearchReceiverMpd->Chosen = [this](const TBeanPtr &bean) {
        SetReceiverPlace(std::static_pointer_cast<TContrahentDep>(bean));
        Changed();
    };
    FSearchDestinationDepartment->Chosen = [this](const TBeanPtr &bean) {
        SetReceiverDepartment(std::static_pointer_cast<TDepartment>(bean));
        Changed();
    };
    connect(ChooseReceiverBtn, &QPushButton::clicked, this,
            [this] { RunAction(&TBdoPlannedCardFrame::ChooseReceiverBtnClick); });
    connect(ChooseReceiverMpdBtn, &QPushButton::clicked, this,
            [this] { RunAction(&TBdoPlannedCardFrame::ChooseReceiverMpdBtnClick); });
    connect(ChooseDestinationDepartmentBtn, &QPushButton::clicked, this,
            [this] { RunAction(&TBdoPlannedCardFrame::ChooseDestinationDepartmentBtnClick); });
}

void TBdoPlannedCardFrame::BuildTransportGroup()
{
    // Each kind of transport has its own vehicle combo. A number typed for one kind survives a
    // switch to another and back, and ChosenCarNumber reads the combo of the kind in force.
    TransportGB = new QGroupBox(QStringLiteral("Transport"), BasicDataPage);
    auto *layout = new QVBoxLayout(TransportGB);
    FTransportType =
        AddKindChoice(TransportGB, {QStringLiteral("Własny"), QStringLiteral("Odbiorcy"), QStringLiteral("Zewnętrzny")},
                      &TBdoPlannedCardFrame::FTransportTypeClick);

    QFormLayout *form = nullptr;
    TransportOwnPnl = NewPartyPanel(TransportGB, form);
    AddOwnCompanyRows(form, TransportOwnPnl);
    FOwnCarNumber = NewCarNumberCombo(TransportOwnPnl);
    form->addRow(QStringLiteral("Nr rejestracyjny"), FOwnCarNumber);
    layout->addWidget(TransportOwnPnl);

    // This panel has no look-up of its own: SetReceiverContrahent fills its name and vehicles, as
    // the receiver is the carrier here.
    TransportReceiverPnl = NewPartyPanel(TransportGB, form);
    FTransportReceiverName = AddValueRow(form, TransportReceiverPnl, QStringLiteral("Nazwa:"));
    FContrahentCarNumber = NewCarNumberCombo(TransportReceiverPnl);
    form->addRow(QStringLiteral("Nr rejestracyjny"), FContrahentCarNumber);
    layout->addWidget(TransportReceiverPnl);

    TransportForeignPnl = NewPartyPanel(TransportGB, form);
    FSearchTransport = AddSearchRow(form, TransportForeignPnl, QStringLiteral("szukaj..."), &ChooseTransportBtn);
    FCarrierName = AddValueRow(form, TransportForeignPnl, QStringLiteral("Nazwa:"));
    FCarrierNip = AddValueRow(form, TransportForeignPnl, QStringLiteral("NIP:"));
    FCarrierBdoNumber = AddValueRow(form, TransportForeignPnl, QStringLiteral("Nr BDO:"));
    FForeignCarNumber = NewCarNumberCombo(TransportForeignPnl);
    form->addRow(QStringLiteral("Nr rejestracyjny"), FForeignCarNumber);
    layout->addWidget(TransportForeignPnl);
    AddToPage(BasicDataPage, TransportGB);

    // editTextChanged covers typing as well as picking an item, since a pick changes the edit text
    // too.
    for (QComboBox *combo : {FOwnCarNumber, FContrahentCarNumber, FForeignCarNumber})
        connect(combo, &QComboBox::editTextChanged, this, [this] { Changed(); });
    FSearchTransport->Chosen = [this](const TBeanPtr &bean) {
        SetCarrier(std::static_pointer_cast<TContrahent>(bean));
        Changed();
    };
    connect(ChooseTransportBtn, &QPushButton::clicked, this,
            [this] { RunAction(&TBdoPlannedCardFrame::ChooseTransportBtnClick); });
}

void TBdoPlannedCardFrame::BuildWasteCodeGroup()
{
    WastecodeGB = new QGroupBox(QStringLiteral("Kod i rodzaj odpadu"), BasicDataPage);
    const TWasteCodeInputs inputs = AddWasteCodeInputs(WastecodeGB, QStringLiteral("szukaj po kodzie lub rodzaju..."));
    FSearchWastecode = inputs.Search;
    ChooseWasteCodeBtn = inputs.ChooseBtn;
    FWastecodeL = inputs.Code;
    FIsEx = inputs.IsEx;
    FExDescription = inputs.ExDescription;
    AddToPage(BasicDataPage, WastecodeGB);

    FSearchWastecode->Chosen = [this](const TBeanPtr &bean) {
        SetWasteCode(std::static_pointer_cast<TWasteCode>(bean));
        Changed();
    };
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunAction(&TBdoPlannedCardFrame::ChooseWasteCodeBtnClick); });
    // toggled also comes from setChecked in ShowCard. The handler then still sets the read-only
    // state, while Changed() does nothing.
    connect(FIsEx, &QCheckBox::toggled, this, [this] { FIsExClick(); });
    connect(FExDescription, &QLineEdit::textChanged, this, [this] { Changed(); });
}

void TBdoPlannedCardFrame::BuildStatusPages()
{
    // Puts the same two rows on either page and hands the labels back through the reference
    // parameters.
    const auto page = [this](QWidget *on, const QString &dateCaption, QLabel *&date, QLabel *&comment) {
        auto *form = static_cast<QFormLayout *>(on->layout());
        date = NewLabel(on);
        comment = NewLabel(on);
        form->addRow(dateCaption, date);
        form->addRow(QStringLiteral("Uwagi"), comment);
    };
    page(WithdrawnPage, QStringLiteral("Data i godzina\nwycofania"), FWithdrawnDate, FWithdrawnComment);
    page(RejectionPage, QStringLiteral("Data i godzina\nodrzucenia"), FRejectionDate, FRejectionComment);
    connect(KpoPager, &QTabWidget::currentChanged, this, [this](int index) {
        // The parts of a card are its stored ones: changes are saved first.
        if (index == pgParts && m_page != pgParts && !Showing() && HasChanges()) {
            // The signal comes after the tab has changed, so refusing means going back to m_page,
            // the last page let through. The blocker keeps that step from running this handler
            // again.
            const QSignalBlocker blocker(KpoPager);
            KpoPager->setCurrentIndex(m_page);
            MainServices().ShowInfo(QStringLiteral("Przed przejściem do partii należy zapisać zmiany."));
            return;
        }
        m_page = index;
    });
}

void TBdoPlannedCardFrame::BuildButtons()
{
    // The base's row of "Zapisz" and "Zamknij" takes the two at its left.
    QBoxLayout *buttons = nullptr;
    // Looks for the row that holds the save button. Items that are widgets have no layout and are
    // passed over, since qobject_cast of a null pointer gives null. The base has to keep that
    // button in a box row directly inside the main panel's layout, or the buttons added here have
    // no place to go.
    QLayout *layout = MainPanel->layout();
    for (int i = 0; !buttons && i < layout->count(); ++i)
        if (auto *row = qobject_cast<QBoxLayout *>(layout->itemAt(i)->layout()); row && row->indexOf(SaveBeanBtn) >= 0)
            buttons = row;
    GetDocumentsBtn = new QPushButton(QStringLiteral("Pobierz"), MainPanel);
    BdoDocumentMenu = new QMenu(GetDocumentsBtn);
    GetConfirmationPdf = BdoDocumentMenu->addAction(QStringLiteral("Potwierdzenie transportu"));
    GetKpoPdf = BdoDocumentMenu->addAction(QStringLiteral("Wydruk ") + CardName);
    GetDocumentsBtn->setMenu(BdoDocumentMenu);
    ChangeStatusBtn = new QPushButton(QStringLiteral("Zmień status"), MainPanel);
    ChangeStatusPopupMenu = new QMenu(ChangeStatusBtn);
    ApproveKpoMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Zatwierdź"));
    AproveConfirmKpoMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Zatwierdź i wygeneruj potwierdzenie"));
    ConfirmKpoMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Wygeneruj potwierdzenie"));
    WithdrawnKpoMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Wycofaj"));
    ReviseKpoMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Skoryguj"));
    ChangeStatusBtn->setMenu(ChangeStatusPopupMenu);
    for (QPushButton *button : {GetDocumentsBtn, ChangeStatusBtn}) {
        SetTag(button, 1);
        button->setFixedSize(120, 30);
    }
    buttons->insertWidget(0, GetDocumentsBtn);
    buttons->insertWidget(1, ChangeStatusBtn);
    SaveBeanBtn->setFixedSize(120, 30);

    // Menu entries take the same way as buttons: a method of the frame, run through RunAction.
    const auto bind = [this](QAction *item, void (TBdoPlannedCardFrame::*action)()) {
        connect(item, &QAction::triggered, this, [this, action] { RunAction(action); });
    };
    bind(ApproveKpoMenu, &TBdoPlannedCardFrame::ApproveKpoMenuClick);
    bind(AproveConfirmKpoMenu, &TBdoPlannedCardFrame::AproveConfirmKpoMenuClick);
    bind(ConfirmKpoMenu, &TBdoPlannedCardFrame::ConfirmKpoMenuClick);
    bind(WithdrawnKpoMenu, &TBdoPlannedCardFrame::WithdrawnKpoMenuClick);
    bind(ReviseKpoMenu, &TBdoPlannedCardFrame::ReviseKpoMenuClick);
    bind(GetConfirmationPdf, &TBdoPlannedCardFrame::GetConfirmationBtnClick);
    bind(GetKpoPdf, &TBdoPlannedCardFrame::GetKpoBtnClick);
}

void TBdoPlannedCardFrame::RunAction(void (TBdoPlannedCardFrame::*action)())
{
    // Buttons, menu entries and kind choices all come through here, so what RunButtonHandler does
    // around a handler covers them alike.
    RunButtonHandler([this, action] { (this->*action)(); });
}

bool TBdoPlannedCardFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FCaption && event->type() == QEvent::MouseButtonDblClick) {
        RunButtonHandler([this] { FCaptionDblClick(); });
        // True ends the event here; other events go on to the base frame.
        return true;
    }
    return TBeanEditFrame::eventFilter(watched, event);
}

void TBdoPlannedCardFrame::UpdateButtonCaptions()
{
    // An Id of 0 means the card has not been stored yet, so saving plans it. With any other Id the
    // save updates a card that exists.
    SaveBeanBtn->setText(CurrentBean && CurrentBean->Id != 0 ? QStringLiteral("Zapisz w BDO")
                                                             : QStringLiteral("Zaplanuj w BDO"));
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

// ================================================================ showing

void TBdoPlannedCardFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    // Measured once the theme has set the fonts.
    GiveEqualHeights({ReceiverContrahentPnl, ReceiverDepartmentPnl});
    GiveEqualHeights({TransportOwnPnl, TransportReceiverPnl, TransportForeignPnl});
    const TContrahentList contrahents = DomesticContrahents();
    FSearchContrahentReceiver->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    FSearchTransport->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    // Departments not synchronised with BDO are offered too. They can be chosen here or in the
    // department list, and CheckParties is what turns them down.
    const TDepartmentList &departments = CachedList<TDepartment>(clkDepartments);
    FSearchDestinationDepartment->SetBeans(TBeanList(departments.begin(), departments.end()));
    FSearchWastecode->SetBeans(CardWasteCodes());
    LimitPickerToBdoRange(FPlannedDate);
    // Working in a past year, a plan still runs from today.
    const QDate nextYearEnd(QDate::currentDate().year() + 1, 12, 31);
    // The upper limit is only raised: a picker ending with a past year is extended to the end of
    // next year, while a later limit stays.
    if (FPlannedDate->maximumDate() < nextYearEnd)
        FPlannedDate->setMaximumDate(nextYearEnd);
}

void TBdoPlannedCardFrame::ShowBean(const TBeanPtr &bean)
{
    // With no card the base alone is told, as everything further down reads Card().
    if (!bean) {
        TBeanEditFrame::ShowBean(nullptr);
        return;
    }
    const TBeanPtr copy = TakeCard(bean);
    TBeanEditFrame::ShowBean(copy);
    {
        // The change of page is hidden from the currentChanged handler, so m_page has to be set by
        // hand right after.
        const QSignalBlocker blocker(KpoPager);
        KpoPager->setCurrentIndex(pgBasic);
    }
    m_page = pgBasic;
    ChosenWasteCode.reset();
    ChosenDepartment.reset();
    ChosenContrahent.reset();
    ChosenPlace.reset();
    ChosenCarrier.reset();
    // What a card left unfinished typed into the search boxes is no part of the next one.
    for (QLineEdit *search : findChildren<TBdoLookupEdit *>())
        search->clear();
    // Keeps the status the card had when it was opened. The status actions compare against it to
    // decide whether the list has to drop the card.
    ListStatus = Card().status;
    ShowCard();
    // A card not stored yet starts as modified, in line with HasChanges, which reports such a card
    // as changed before anything is typed.
    Modified = Card().Id == 0;
}

void TBdoPlannedCardFrame::SetListStatusNoCallbacks(int status)
{
    ListStatus = status;
    // Functions that do nothing, rather than null ones: the tests for OnDeleted still pass, and
    // calling it has no effect.
    OnSaved = [] {};
    OnDeleted = [] {};
}

namespace {

// The date the inputs show: the planned one of a planned card, else the
// transport's.
QDateTime ShownDate(const TBdoKpoBase &card)
{
    // A card past planning that has no usable transport date falls back to its planned one.
    if (card.status != ksPlanned && card.transport_date.isValid() && card.transport_date.date().year() > 1900)
        return card.transport_date;
    return card.planned_date;
}

// The time input has no seconds, so a stored 10:15:42 is compared as 10:15. Otherwise a card
// stored with seconds would look changed as soon as it was opened.
QDateTime ToMinute(const QDateTime &date)
{
    QDateTime value = date;
    value.setTime(QTime(date.time().hour(), date.time().minute()));
    return value;
}

} // namespace

void TBdoPlannedCardFrame::ShowCard()
{
    // The earlier value is put back at the end instead of false, so a call made during another
    // showing does not end the outer one's guard.
    const bool wasShowing = m_showing;
    m_showing = true;
    const TBdoKpoBase &card = Card();
    // The placeholder text is for a planned card without a number; a card of another status shows
    // its number field as it is.
    FCaption->setText(card.status == ksPlanned && card.number.text().isEmpty() ? kNotNumbered : card.number.text());

    QDateTime date = ShownDate(card);
    if (!date.isValid() || date.date().year() < 1900)
        date = NewPlannedTransportDate();
    FPlannedDate->setDate(date.date());
    FPlannedTime->setTime(QTime(date.time().hour(), date.time().minute()));
    FWithdrawnDate->setText(card.status == ksWithdrawn ? BdoActionDateText(card.withdrowal_date) : QString());
    // One comment field serves both statuses, so it is shown on the page that matches the card's
    // status and left empty on the other.
    FWithdrawnComment->setText(card.status == ksWithdrawn ? card.comment.text() : QString());
    FRejectionDate->setText(card.status == ksRejected ? BdoActionDateText(card.rejection_date) : QString());
    FRejectionComment->setText(card.status == ksRejected ? card.comment.text() : QString());

    SetWasteCode(card.wastecode);
    FIsEx->setChecked(card.is_ex);
    FExDescription->setText(card.ex_description);
    // Set here as well because toggled fires on a change of state alone: if the box already had
    // the card's value, FIsExClick does not run.
    FExDescription->setReadOnly(!card.is_ex);
    ShowOwnCompany();
    FMass->setValue(card.mass);

    SetRadioGroupValue(FReceiverType, card.receiver_type);
    SetReceiverDepartment(card.receiver_department);
    // The contractor has to come before the place. SetReceiverContrahent resets the place and may
    // pick the contractor's single one, which the card's own place then replaces.
    SetReceiverContrahent(card.contrahent, false);
    if (card.contrahent_department)
        SetReceiverPlace(card.contrahent_department);
    SetRadioGroupValue(FTransportType, card.transport_type);
    SetCarrier(card.carrier);
    // The vehicle number in the combo of the card's transport.
    FillCarNumbers(FOwnCarNumber, WorkingContext().CurrentDepartment
                                      ? CarNumbersOf(WorkingContext().CurrentDepartment->car_numbers)
                                      : QStringList());
    // The number goes to the combo of the card's own transport and the other two are emptied, so a
    // number from the card shown before does not turn up when the kind is switched.
    SetComboText(FOwnCarNumber, card.transport_type == 0 ? card.car_number : QString());
    SetComboText(FContrahentCarNumber, card.transport_type == 1 ? card.car_number : QString());
    SetComboText(FForeignCarNumber, card.transport_type == 2 ? card.car_number : QString());
    ShowTransportPanels();
    // The test is against 1 and not for 0, so a card whose receiver kind is still open (255) shows
    // the contractor panel too.
    ReceiverContrahentPnl->setVisible(card.receiver_type != 1);
    ReceiverDepartmentPnl->setVisible(card.receiver_type == 1);
    FTransportType->button(1)->setEnabled(card.receiver_type != 1);
    SetMemoEditText(FAdditionalInfo, PlainLines(card.additional_info));
    ShowCardValues();
    UpdateStatusControls();
    UpdateButtonCaptions();
    m_showing = wasShowing;
}

void TBdoPlannedCardFrame::ShowOwnCompany()
{
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    const QString texts[] = {company ? company->longname.text() : QString(), company ? company->nip.text() : QString(),
                             company ? company->bdo_number.text() : QString()};
    // Relies on findChildren giving the labels in the order AddOwnCompanyRows made them. Without a
    // current company the texts are empty and clear what stood there before.
    for (QWidget *panel : {ReceiverDepartmentPnl, TransportOwnPnl}) {
        const QList<QLabel *> labels = panel->findChildren<QLabel *>(QStringLiteral("OwnCompany"));
        for (int i = 0; i < labels.size() && i < 3; ++i)
            labels[i]->setText(texts[i]);
    }
}

void TBdoPlannedCardFrame::ShowTransportPanels()
{
    // With no kind chosen none of the comparisons holds, and all three panels are hidden.
    const int kind = RadioGroupValue(FTransportType);
    TransportOwnPnl->setVisible(kind == 0);
    TransportReceiverPnl->setVisible(kind == 1);
    TransportForeignPnl->setVisible(kind == 2);
}

// Decides by the card's status what can be edited, which pages show and which actions are offered.
// ShowCard calls it after filling the controls, so the rules here have the last word on what was
// enabled before.
void TBdoPlannedCardFrame::UpdateStatusControls()
{
    const TBdoKpoBase &card = Card();
    const int status = card.status;
    const bool isNew = card.Id == 0;
    const bool planned = status == ksPlanned;
    const bool editable = status == ksPlanned || status == ksApproved;
    UpdateButtonCaptions();
    GetDocumentsBtn->setVisible(status == ksApproved || status == ksWithdrawn || status == ksConfirmationGenerated);
    SetButtonStyle(GetDocumentsBtn, status == ksConfirmationGenerated ? 2 : 1);
    ReceiverGB->setEnabled(planned);
    // An approved card keeps this group enabled so that the vehicle number can still be changed.
    // The kind of transport and the carrier are fixed by then, which is why they are disabled one
    // by one below.
    TransportGB->setEnabled(editable);
    for (QAbstractButton *button : FTransportType->buttons())
        button->setEnabled(planned);
    // Has to follow the loop, which has just treated all kinds alike: transport by the receiver
    // stays closed while the receiver is an own department.
    FTransportType->button(1)->setEnabled(planned && RadioGroupValue(FReceiverType) != 1);
    ChooseTransportBtn->setEnabled(planned);
    FSearchTransport->setEnabled(planned);
    for (QWidget *control : std::initializer_list<QWidget *>{WastecodeGB, FMass, FPlannedDate, FPlannedTime,
                                                             AdditionalInfoGB, SaveBeanBtn})
        control->setEnabled(editable);
    KpoPager->setTabVisible(pgWithdrawn, status == ksWithdrawn);
    KpoPager->setTabVisible(pgRejection, status == ksRejected);
    ApproveKpoMenu->setVisible(isNew || planned);
    AproveConfirmKpoMenu->setVisible(isNew || planned);
    ConfirmKpoMenu->setVisible(status == ksApproved);
    WithdrawnKpoMenu->setVisible(status == ksApproved || status == ksConfirmationGenerated);
    ReviseKpoMenu->setVisible(status == ksRejected);
    // An approved card offers its printout alone; this entry joins once the confirmation has been
    // generated.
    GetConfirmationPdf->setVisible(status == ksConfirmationGenerated);
    ChangeStatusBtn->setVisible(status != ksWithdrawn);
}

void TBdoPlannedCardFrame::SetButtonStyle(QPushButton *button, int style)
{
    if (ThemeIsLoaded())
        ApplyGlowButtonTheme(button, style);
    else
        button->setStyleSheet(style == 2 ? kHighlighted : QString());
}

// ================================================================ the user's choices

void TBdoPlannedCardFrame::Changed()
{
    // Filling the controls fires the same signals as the user's input, and this flag is what tells
    // the two apart.
    if (!m_showing)
        CheckModified();
}

void TBdoPlannedCardFrame::FReceiverTypeClick()
{
    const int kind = RadioGroupValue(FReceiverType);
    ReceiverContrahentPnl->setVisible(kind != 1);
    ReceiverDepartmentPnl->setVisible(kind == 1);
    // Between the own departments the receiver carries nothing.
    FTransportType->button(1)->setEnabled(kind != 1 && Card().status == ksPlanned);
    // Disabling a radio button does not uncheck it, so a choice that is no longer allowed is moved
    // to own transport. Left alone, it would make the pair that CheckParties refuses.
    if (kind == 1 && RadioGroupValue(FTransportType) == 1) {
        SetRadioGroupValue(FTransportType, 0);
        ShowTransportPanels();
    }
    Changed();
}

void TBdoPlannedCardFrame::FTransportTypeClick()
{
    ShowTransportPanels();
    Changed();
}

void TBdoPlannedCardFrame::FIsExClick()
{
    // The text is locked, not erased, so ticking the box again brings it back into use.
    // CopyControlsToCard clears it when a save finds the box unticked.
    FExDescription->setReadOnly(!FIsEx->isChecked());
    Changed();
}

// Sets the receiver and all that depends on it: the labels, the name and vehicles on the
// receiver's transport panel, and the places on offer. ShowCard passes false for byUser, which
// leaves out the message about missing places and the check for changes.
void TBdoPlannedCardFrame::SetReceiverContrahent(const TContrahentPtr &contrahent, bool byUser)
{
    ChosenContrahent = contrahent;
    ChosenPlace.reset();
    // Comes before the fields are read, because the vehicles and places shown below are taken from
    // this same object.
    if (contrahent && contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    FReceiverName->setText(contrahent ? ContrahentName(*contrahent) : QString());
    FReceiverNip->setText(contrahent ? contrahent->nip.text() : QString());
    FReceiverBdoNumber->setText(contrahent ? contrahent->bdo_number.text() : QString());
    FTransportReceiverName->setText(FReceiverName->text());
    FillCarNumbers(FContrahentCarNumber, contrahent ? CarNumbersOf(contrahent->car_numbers) : QStringList());
    const TContrahentDepList places = contrahent ? LivePlaces(*contrahent) : TContrahentDepList{};
    FSearchReceiverMpd->SetBeans(TBeanList(places.begin(), places.end()));
    ChooseReceiverMpdBtn->setEnabled(contrahent != nullptr);
    // A single place is chosen at once. With none or several the place stays empty, and
    // CheckParties asks for it at the save.
    SetReceiverPlace(places.size() == 1 ? places.front() : nullptr);
    if (!byUser)
        return;
    if (contrahent && places.empty())
        MainServices().ShowInfo(QStringLiteral("Wybrany kontrahent nie posiada MPD.<br>Należy przejść do "
                                               "synchronizacji kontrahenta i pobrać listę MPD."));
    Changed();
}

void TBdoPlannedCardFrame::SetReceiverPlace(const TContrahentDepPtr &place)
{
    // The contractor's own entry of the place, when it has one.
    TContrahentDepPtr chosen = place;
    // A place picked in the child list can be another object with the same Id, and then the
    // contractor's own object is used. If no Id matches, the place passed in is kept.
    if (place && ChosenContrahent)
        for (const TContrahentDepPtr &own : ChosenContrahent->departments)
            if (own->Id == place->Id)
                chosen = own;
    ChosenPlace = chosen;
    FReceiverMpd->setText(chosen ? chosen->longname.text().isEmpty() ? chosen->name.text() : chosen->longname.text()
                                 : QString());
    FReceiverMpdAddress->setText(chosen ? OneLine(chosen->AddressBlock()) : QString());
}

void TBdoPlannedCardFrame::SetReceiverDepartment(const TDepartmentPtr &department)
{
    ChosenDepartment = department;
    FDestinationDepartment->setText(department ? department->longname.text().isEmpty() ? department->name.text()
                                                                                       : department->longname.text()
                                               : QString());
    FDestinationAddress->setText(department ? OneLine(department->AddressBlock()) : QString());
}

// Does not call Changed(), as ShowCard uses it as well; after a choice by the user the caller does
// that. SetReceiverPlace, SetReceiverDepartment and SetWasteCode work the same way.
void TBdoPlannedCardFrame::SetCarrier(const TContrahentPtr &carrier)
{
    ChosenCarrier = carrier;
    if (carrier && carrier->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(carrier);
    FCarrierName->setText(carrier ? ContrahentName(*carrier) : QString());
    FCarrierNip->setText(carrier ? carrier->nip.text() : QString());
    FCarrierBdoNumber->setText(carrier ? carrier->bdo_number.text() : QString());
    FillCarNumbers(FForeignCarNumber, carrier ? CarNumbersOf(carrier->car_numbers) : QStringList());
}

void TBdoPlannedCardFrame::SetWasteCode(const TWasteCodePtr &code)
{
    ChosenWasteCode = code;
    FWastecodeL->setText(WasteCodeText(code.get()));
}

void TBdoPlannedCardFrame::ChooseReceiverBtnClick()
{
    // An empty choice is ignored, so the receiver set before stays.
    OpenContrahentChooser([this](const TContrahentPtr &contrahent) {
        if (contrahent)
            SetReceiverContrahent(contrahent, true);
    });
}

void TBdoPlannedCardFrame::ChooseTransportBtnClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &carrier) {
        if (!carrier)
            return;
        SetCarrier(carrier);
        Changed();
    });
}

void TBdoPlannedCardFrame::ChooseReceiverMpdBtnClick()
{
    // Places belong to a contractor, so without one there is no list to open.
    if (!ChosenContrahent)
        return;
    MainServices().OpenChildFrame(fnContrahentDepartmentListFrame);
    // The list is reached as the frame on top after opening. If something else is there, nothing
    // is set up.
    auto *places = dynamic_cast<TContrahentDepartmentListFrame *>(MainServices().TopFrame());
    if (!places)
        return;
    places->SetOnChoose([this](const TContrahentDepPtr &place) {
        // A place not synchronised with BDO is turned down while the list stays open, so the user
        // can pick another one.
        if (!place->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Oddział nie jest zsynchronizowany z BDO"));
            return;
        }
        MainServices().CloseChildFrame();
        SetReceiverPlace(place);
        Changed();
    });
    places->SetContrahent(ChosenContrahent);
}

void TBdoPlannedCardFrame::ChooseDestinationDepartmentBtnClick()
{
    MainServices().OpenChildFrame(fnDepartmentChooseListFrame);
    auto *departments = dynamic_cast<TDepartmentChooseListFrame *>(MainServices().TopFrame());
    if (!departments)
        return;
    departments->SetOnChoose([this](const TDepartmentPtr &department) {
        MainServices().CloseChildFrame();
        SetReceiverDepartment(department);
        Changed();
    });
}

void TBdoPlannedCardFrame::ChooseWasteCodeBtnClick()
{
    OpenWasteCodeChooser([this](const TWasteCodePtr &code) {
        SetWasteCode(code);
        Changed();
    });
}

// ================================================================ changes, rules and the save

QDateTime TBdoPlannedCardFrame::PlannedDateTime() const
{
    // Built to the minute, so that it can equal a stored date that went through ToMinute.
    return QDateTime(FPlannedDate->date(), QTime(FPlannedTime->time().hour(), FPlannedTime->time().minute()));
}

QString TBdoPlannedCardFrame::ChosenCarNumber() const
{
    switch (RadioGroupValue(FTransportType)) {
    case 0:
        return FOwnCarNumber->currentText();
    case 1:
        return FContrahentCarNumber->currentText();
    case 2:
        return FForeignCarNumber->currentText();
    // With no kind chosen the number is empty, which CheckParties then reports as missing.
    default:
        return {};
    }
}

QDateTime TBdoPlannedCardFrame::DefaultEntryDateNow() const
{
    const TWorkingContext &context = WorkingContext();
    // Without a working period there is no span to take the date from, so the clock decides.
    if (!context.CurrentPeriod)
        return QDateTime::currentDateTime();
    return DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0);
}

// Compares the controls with the card instead of remembering that something was touched, so typing
// the old value back makes that field count as unchanged again.
bool TBdoPlannedCardFrame::HasChanges()
{
    if (!CurrentBean)
        return false;
    const TBdoKpoBase &card = Card();
    // Because of this a status action on a card not stored yet first saves it, which means
    // planning it.
    if (card.Id == 0)
        return true;
    const int receiver = RadioGroupValue(FReceiverType);
    // No button checked (below 0) and a stored 255 both stand for a receiver kind not chosen, so
    // this pair is no change.
    if (receiver != card.receiver_type && !(receiver < 0 && card.receiver_type == 255))
        return true;
    // The party is compared for the kind in force alone. A department picked before the user went
    // back to a contractor makes no difference.
    if (receiver == 0 && BdoBeanId(ChosenPlace.get()) != BdoBeanId(card.contrahent_department.get()))
        return true;
    if (receiver == 1 && BdoBeanId(ChosenDepartment.get()) != BdoBeanId(card.receiver_department.get()))
        return true;
    const int transport = RadioGroupValue(FTransportType);
    if (transport != card.transport_type)
        return true;
    // The carrier too: a new one with the same vehicle number is a change.
    if (transport == 2 && BdoBeanId(ChosenCarrier.get()) != BdoBeanId(card.carrier.get()))
        return true;
    if (ChosenCarNumber() != card.car_number)
        return true;
    // The memo gives back bare line feeds while a stored text may hold pairs. Without bringing
    // both to one form, such a card would look changed right after opening.
    if (PlainLines(FAdditionalInfo->toPlainText()) != PlainLines(card.additional_info))
        return true;
    // Ids are compared instead of pointers, since the same code can be present as two objects.
    if (BdoBeanId(ChosenWasteCode.get()) != BdoBeanId(card.wastecode.get()) || FIsEx->isChecked() != card.is_ex)
        return true;
    if (FExDescription->text().trimmed() != card.ex_description.trimmed())
        return true;
    return PlannedDateTime() != ToMinute(ShownDate(card));
}

bool TBdoPlannedCardFrame::ValidateInput()
{
    // Takes away the mark of an earlier refusal first, as a check that passes marks nothing and
    // would leave it standing.
    MarkError(nullptr);
    return ValidateCard();
}

// The result is false in all cases, so a check can be written as a condition followed by "||
// Refuse(...)" and yield the answer in one expression.
bool TBdoPlannedCardFrame::Refuse(QWidget *control, const QString &message)
{
    MarkError(control);
    MainServices().ShowInfo(message);
    return false;
}

bool TBdoPlannedCardFrame::CheckWasteCode()
{
    return ChosenWasteCode || Refuse(FSearchWastecode, QStringLiteral("Należy wybrać kod odpadu"));
}

bool TBdoPlannedCardFrame::CheckExDescription()
{
    // The description is asked for when the box is ticked, and blanks alone do not count as one.
    return !FIsEx->isChecked() || !FExDescription->text().trimmed().isEmpty() ||
           Refuse(FExDescription, QStringLiteral("Należy wprowadzić rodzaj kodu ex"));
}

bool TBdoPlannedCardFrame::CheckPlannedDateNotPast()
{
    // Allows one day back: at 10:00 a plan for 11:00 yesterday passes, and one for 09:00 yesterday
    // is refused.
    return PlannedDateTime() >= QDateTime::currentDateTime().addDays(-1) || Refuse(FPlannedDate, kPastDateMessage);
}

// Checks the receiver, the transport and the vehicle, and stops at the first rule broken, so the
// user gets one message and one marked control at a time.
bool TBdoPlannedCardFrame::CheckParties(bool lengthRule)
{
    const int receiver = RadioGroupValue(FReceiverType);
    const int transport = RadioGroupValue(FTransportType);
    // The missing choices are dealt with first. The checks for synchronisation further down use
    // the chosen department, place and carrier without testing them again, so they have to stay
    // below.
    if (receiver == 1 && !ChosenDepartment)
        return Refuse(FSearchDestinationDepartment, QStringLiteral("Należy wybrać oddział firmy"));
    if (receiver == 0 && !ChosenPlace)
        return Refuse(FSearchReceiverMpd, QStringLiteral("Należy wybrać kontrahenta i oddział"));
    if (transport == 2 && !ChosenCarrier)
        return Refuse(FSearchTransport, QStringLiteral("Należy wybrać firmę transportową"));
    if (receiver == 1 && transport == 1)
        return Refuse(TransportGB, QStringLiteral("Dla transportu między oddziałami należy wybrać transport własny "
                                                  "lub zewnętrzny"));
    if (receiver == 1 && !ChosenDepartment->bdo_synchronized)
        return Refuse(FSearchDestinationDepartment, QStringLiteral("Wybrany oddział nie jest zsynchronizowany z BDO"));
    if (receiver == 0 && !(ChosenContrahent && ChosenContrahent->bdo_synchronized))
        return Refuse(FSearchContrahentReceiver, QStringLiteral("Wybrany kontrahent nie jest zsynchronizowany z BDO"));
    if (receiver == 0 && !ChosenPlace->bdo_synchronized)
        return Refuse(FSearchReceiverMpd,
                      QStringLiteral("Wybrany oddział kontrahenta nie jest zsynchronizowany z BDO"));
    if (transport == 2 && !ChosenCarrier->bdo_synchronized)
        return Refuse(FSearchTransport, QStringLiteral("Firma transportowa nie jest zsynchronizowana z BDO"));
    QComboBox *const cars[] = {FOwnCarNumber, FContrahentCarNumber, FForeignCarNumber};
    // With no kind of transport chosen there is no combo to mark, and the mark goes on the whole
    // group.
    QWidget *carCombo = transport >= 0 && transport < 3 ? cars[transport] : static_cast<QWidget *>(TransportGB);
    const QString car = ChosenCarNumber().trimmed();
    if (car.isEmpty())
        return Refuse(carCombo, QStringLiteral("Należy wprowadzić numer rejestracyjny"));
    // Counts the number without the blanks around it: 600 characters pass and 601 are refused. The
    // caller decides whether the rule applies.
    if (lengthRule && car.size() > kCarNumberLength)
        return Refuse(carCombo, QStringLiteral("Numer rejestracyjny może mieć maksymalnie 600 znaków"));
    return true;
}

// Writes the controls into the card given, which SaveBean makes a copy for this purpose. The BDO
// ids of the parties are stored beside the objects themselves, so both have to be set together
// whenever a party changes.
void TBdoPlannedCardFrame::CopyControlsToCard(TBdoKpoBase &card)
{
    const TWorkingContext &context = WorkingContext();
    card.company = context.CurrentCompany;
    card.sender_company_id = context.CurrentCompany ? context.CurrentCompany->bdo_id : QString();
    card.department = context.CurrentDepartment;
    card.sender_eup_id = context.CurrentDepartment ? context.CurrentDepartment->bdo_id : QString();
    card.period = context.CurrentPeriod;
    card.mass = FMass->value();
    card.wastecode = ChosenWasteCode;
    card.is_ex = FIsEx->isChecked();
    if (!card.is_ex)
        FExDescription->clear();
    card.ex_description = FExDescription->text().trimmed();
    card.planned_date = PlannedDateTime();
    // A planned card has no transport date yet. For an approved one the inputs stand for the
    // transport itself, so both dates get the same value.
    card.transport_date = card.status == ksPlanned ? QDateTime() : card.planned_date;
    // The approval date of an approved card stays: it is BDO's, and an update
    // of the card does not read it back.
    if (card.status == ksPlanned)
        card.approved_date = QDateTime();

    // With no receiver kind chosen the stored one stays. If that is 255, neither branch below runs
    // and the parties are left as they were.
    if (const int receiver = RadioGroupValue(FReceiverType); receiver >= 0)
        card.receiver_type = receiver;
    if (card.receiver_type == 0) {
        card.contrahent = ChosenContrahent;
        card.contrahent_department = ChosenPlace;
        card.receiver_company_id = ChosenContrahent ? ChosenContrahent->bdo_id : QString();
        card.receiver_eup_id = ChosenPlace ? ChosenPlace->bdo_id : QString();
    } else if (card.receiver_type == 1) {
        card.receiver_department = ChosenDepartment;
        card.contrahent.reset();
        card.contrahent_department.reset();
        // Between own departments the receiving company is the user's own, and the department
        // gives the place.
        card.receiver_company_id = card.company ? card.company->bdo_id : QString();
        card.receiver_eup_id = ChosenDepartment ? ChosenDepartment->bdo_id : QString();
    }
    // No button checked gives a value below 0, which is stored as 0, own transport.
    card.transport_type = std::max(0, RadioGroupValue(FTransportType));
    card.car_number = ChosenCarNumber();
    // The carrying company's id is set for all three kinds: the chosen carrier for 2, the
    // receiving contractor for 1, the own company for 0. The carrier object itself is kept for
    // kind 2 and dropped otherwise.
    if (card.transport_type == 2) {
        card.carrier = ChosenCarrier;
        card.carrier_company_id = ChosenCarrier ? ChosenCarrier->bdo_id : QString();
    } else {
        card.carrier.reset();
        if (card.transport_type == 1)
            card.carrier_company_id = ChosenContrahent ? ChosenContrahent->bdo_id : QString();
        else
            card.carrier_company_id = card.company ? card.company->bdo_id : QString();
    }
    card.additional_info = PlainLines(FAdditionalInfo->toPlainText());
}

void TBdoPlannedCardFrame::SaveBean()
{
    // Stays false until the very end, so a refusal, an early return or an exception on the way
    // leaves it so.
    Saved = false;
    const TBdoKpoBasePtr edited = CopyOfCard();
    CopyControlsToCard(*edited);
    TActionResult result;
    // The way to BDO depends on the card: without an Id it is planned, otherwise its status picks
    // the matching update.
    if (edited->Id == 0) {
        BeforePlan(*edited);
        result = PlanCard(edited);
    } else if (edited->status == ksPlanned) {
        result = UpdatePlannedCard(edited);
    } else if (edited->status == ksApproved) {
        result = UpdateApprovedCard(edited);
    } else {
        // BDO takes changes of planned and approved cards only.
        return;
    }
    // Not sent, or BDO refused it: the card and the list's card stay as they
    // were, the editor keeps the user's input (an empty message: the user
    // was told already).
    if (!result.Success) {
        if (Card().Id == 0 && edited->Id != 0) {
            // Linked to the card BDO made of an earlier plan and stored: the
            // next save updates it, and the list shows it now.
            AdoptCard(*edited);
            CallOnSaved();
        } else if (Card().Id == 0) {
            // A plan that went unanswered is looked for in BDO at the next save.
            TBdoKpoBase &card = Card();
            // Just these four values go back to the shown card. The rest of the refused input
            // stays in the controls and is read from them again at the next attempt.
            card.bdo_id = edited->bdo_id;
            card.plan_unanswered = edited->plan_unanswered;
            card.unanswered_planned_date = edited->unanswered_planned_date;
            card.unanswered_wastecode = edited->unanswered_wastecode;
        }
        // Thrown after a link to an earlier plan as well. The toast and the renewed showing are
        // then skipped, so what the user typed stays in the controls.
        throw EAppError(result.Message);
    }
    AdoptCard(*edited);
    Saved = true;
    // A save made on the way to a status action is not announced; the action reports its own
    // success.
    if (!SilentSave)
        MainServices().ShowToast(kSavedMessage);
    // The controls still show the state before the save. Showing the card again brings in the
    // number, the captions and the actions that fit it now.
    ShowCard();
}

QString TBdoPlannedCardFrame::GetLeaveQuestion()
{
    // Here planned means stored, going by the Id and not by the status. It picks between asking to
    // save the changes and asking to plan the card.
    const bool planned = CurrentBean && CurrentBean->Id != 0;
    return QStringLiteral("Zmiany karty %1 nie zostały zapisane. %2\n\n„Tak” wysyła kartę do BDO, „Nie” zamyka ją bez "
                          "zapisu, „Anuluj” wraca do karty.")
        .arg(CardName,
             planned ? QStringLiteral("Czy zapisać je w BDO?") : QStringLiteral("Czy zaplanować kartę w BDO?"));
}

int TBdoPlannedCardFrame::LeaveQuestionKind()
{
    return DialogKindYesNoCancel;
}

// The flag holds back the toast for a successful save. The outcome is read from what is still
// changed: after a refusal the controls go on differing from the card, or its Id is still 0.
bool TBdoPlannedCardFrame::SaveSilently()
{
    SilentSave = true;
    RunButtonHandler([this] { SaveBeanBtnClick(); });
    SilentSave = false;
    return !HasChanges();
}

// ================================================================ status actions

bool TBdoPlannedCardFrame::ReadyForAction()
{
    // A mass typed but refused leaves the card unchanged: nothing goes to BDO
    // under the mass the box held before.
    if (!NumbersAccepted())
        return false;
    // The limit is one day before the default entry date of the working period, or before the
    // present moment when no period is set.
    if (PlannedDateTime() < DefaultEntryDateNow().addDays(-1)) {
        MainServices().ShowInfo(kPastDateMessage);
        return false;
    }
    // BDO acts on the stored card: changes are saved first, and while they
    // remain (the save was refused) nothing is sent.
    return !HasChanges() || SaveSilently();
}

bool TBdoPlannedCardFrame::Done(const TActionResult &result)
{
    // A failure with an empty message shows nothing here. Success is silent too, and the callers
    // announce it in their own words.
    if (!result.Success && !result.Message.isEmpty())
        MainServices().ShowInfo(result.Message);
    return result.Success;
}

void TBdoPlannedCardFrame::ApproveKpoMenuClick()
{
    if (ReadyForAction())
        Approve(true);
}

void TBdoPlannedCardFrame::AproveConfirmKpoMenuClick()
{
    // Approves without a toast, so the user gets one announcement for the two steps. If the
    // generation then fails, the card remains approved and is shown that way.
    if (ReadyForAction() && Approve(false))
        RunGeneration();
}

void TBdoPlannedCardFrame::ConfirmKpoMenuClick()
{
    if (ReadyForAction())
        RunGeneration();
}

bool TBdoPlannedCardFrame::Approve(bool announce)
{
    if (!Done(ApproveCard()))
        return false;
    // The card has to be read again before it is shown, or the old status would keep the old set
    // of menu entries.
    ReloadCard();
    if (announce)
        MainServices().ShowToast(QStringLiteral("Karta została zatwierdzona"));
    ShowCard();
    // The card left the planned list.
    if (ListStatus == ksPlanned && OnDeleted)
        OnDeleted();
    return true;
}

void TBdoPlannedCardFrame::RunGeneration()
{
    if (!Done(GenerateConfirmation()))
        return;
    ReloadCard();
    MainServices().ShowToast(QStringLiteral("Potwierdzenie zostało wygenerowane"));
    ShowCard();
    // The list is told once. A card opened as planned was already reported by Approve, and as
    // ListStatus is still planned here, this test does not hold for it.
    if (ListStatus == ksApproved && OnDeleted)
        OnDeleted();
}

void TBdoPlannedCardFrame::WithdrawnKpoMenuClick()
{
    OpenChildAction(WithdrawFrame());
}

void TBdoPlannedCardFrame::ReviseKpoMenuClick()
{
    OpenChildAction(ReviseFrame());
}

void TBdoPlannedCardFrame::OpenChildAction(int frame)
{
    // Noted before the child can change the card. AfterChildAction needs to know which status the
    // action started from.
    StatusBeforeChild = Card().status;
    MainServices().OpenChildFrame(frame);
    auto *child = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    // If no other editor came up, this frame can still be the one on top. Going on would overwrite
    // its own callbacks and show the card in it again.
    if (!child || child == this)
        return;
    // The child is cut off from the list, so its save comes back to this editor alone, and it is
    // this editor that tells the list. The callbacks are in place before the card is shown in the
    // child.
    child->EditExisting = false;
    child->ListFrame = nullptr;
    child->StepOwnerRecord = nullptr;
    child->OnDeleted = nullptr;
    child->OnSaved = [this] { AfterChildAction(); };
    child->ShowBean(CurrentBean);
    MainServices().UpdateRecordNavigation();
}

void TBdoPlannedCardFrame::AfterChildAction()
{
    // The facade stored what BDO holds now.
    ReloadCard();
    ShowCard();
    // A card that has been corrected is no longer a rejected one, so the editor must not remain on
    // the rejection page.
    if (Card().status == ksConfirmationGenerated && KpoPager->currentIndex() == pgRejection)
        KpoPager->setCurrentIndex(pgBasic);
    // The list drops the card when the action started from the status it was listed under. A card
    // opened as planned, approved here and then withdrawn started from approved, so it is not
    // reported a second time.
    if (ListStatus == StatusBeforeChild && OnDeleted)
        OnDeleted();
}

// ================================================================ documents

void TBdoPlannedCardFrame::GetConfirmationBtnClick()
{
    DownloadDocument(true);
}

void TBdoPlannedCardFrame::GetKpoBtnClick()
{
    DownloadDocument(false);
}

void TBdoPlannedCardFrame::DownloadDocument(bool confirmation)
{
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog na potwierdzenia transportu"));
    // Cancelled: nothing is downloaded, and never into a folder not chosen.
    if (folder.isEmpty())
        return;
    // Asked for after the folder, so a cancelled choice needs no token. With an empty token
    // nothing is downloaded, and no message is added here.
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return;
    TBdoRestDocumentService service;
    const TBdoResponse response = SaveDocument(service, confirmation, token);
    if (response.Status != bsDone) {
        QString text = QStringLiteral("Wystąpił błąd, należy spróbować ponownie");
        if (!response.Message.isEmpty())
            text += QStringLiteral("<br>") + response.Message;
        MainServices().ShowInfo(text);
        return;
    }
    // After a successful download the value of the response names the file, and it goes to the
    // replaceable opener.
    BdoDocumentOpener()(response.Value);
}

void TBdoPlannedCardFrame::FCaptionDblClick()
{
    // Takes the number from the card and not from the label, so a card without a number does not
    // put the placeholder text on the clipboard.
    QGuiApplication::clipboard()->setText(Card().number.text());
    MainServices().ShowToast(QStringLiteral("Skopiowano do schowka"));
}

// ---------------------------------------------------------------- the kinds

template <typename T>
TBdoResponse TBdoPlannedCardFrameOf<T>::SaveDocument(TBdoRestDocumentService &service, bool confirmation,
                                                     const QString &token)
{
    // The card kind supplies two methods of the service, one for the confirmation and one for the
    // printout. The expression picks one of them and calls it on this service with the typed card.
    return (service.*(confirmation ? m_kind.SaveConfirmation : m_kind.SavePrintout))(*m_card, token);
}

// The body of SaveDocument is defined in this file, so other files link against the instances made
// here. A further kind of card would need a line of its own.
template class TBdoPlannedCardFrameOf<TBdoKpo>;
template class TBdoPlannedCardFrameOf<TBdoKpok>;

// ---------------------------------------------------------------- new cards and copies

void StartPlannedCard(TBdoKpoBase &card, int role)
{
    const TWorkingContext &context = WorkingContext();
    card.company = context.CurrentCompany;
    card.department = context.CurrentDepartment;
    card.period = context.CurrentPeriod;
    card.role = role;
    card.status = 1;
    // This is the number of "Kontrahent" in the receiver choice, so a new card opens with the
    // contractor panel.
    card.receiver_type = 0;
    card.sender_type = 255;
    card.planned_date = NewPlannedTransportDate();
}

// Takes over the parties, the waste code, the transport and the notes. The mass, the dates and the
// card number are not among them. Contractors, departments and codes are shared with the source
// and not cloned, and the BDO ids of the parties are filled in at the save by CopyControlsToCard.
void CopyPlannedCardParties(TBdoKpoBase &card, const TBdoKpoBase &source)
{
    card.version = 2;
    card.receiver_type = source.receiver_type;
    card.contrahent = source.contrahent;
    card.contrahent_department = source.contrahent_department;
    card.receiver_department = source.receiver_department;
    card.wastecode = source.wastecode;
    card.is_ex = source.is_ex;
    card.ex_description = source.ex_description;
    card.transport_type = source.transport_type;
    card.carrier = source.carrier;
    card.car_number = source.car_number;
    card.commune = source.commune;
    card.additional_info = source.additional_info;
}

TBdoPlannedCardFrame *OpenPlannedCardCopy(int frame, const TBeanPtr &card, int sourceStatus)
{
    MainServices().OpenChildFrame(frame);
    // The result is null when the frame on top is not a planned card editor, and the card is then
    // not shown.
    auto *editor = dynamic_cast<TBdoPlannedCardFrame *>(MainServices().TopFrame());
    if (!editor)
        return nullptr;
    editor->EditExisting = false;
    editor->ListFrame = nullptr;
    editor->OnSaved = nullptr;
    editor->OnDeleted = nullptr;
    editor->ShowBean(card);
    MainServices().UpdateRecordNavigation();
    // Has to follow ShowBean, which sets the list status from the copy itself. From here the
    // editor carries the status of the source card instead.
    editor->SetListStatusNoCallbacks(sourceStatus);
    return editor;
}
