/*
 * Edits one entry of a sludge card, either sludge produced or sludge applied on a parcel, the
 * latter with its transfer card. The applied editor works on its own Kpo, Soil and tests, which
 * ShowBean takes from the entry and SaveBean writes back in a single save. UpdatePages derives the
 * visible fields from the purpose, the transfer card and the monthly flag, and has to run after a
 * change of these. While m_showing is set, the handlers that check it ignore changes made by the
 * code. The dose and transfer editors open as child frames and return their results through
 * OnSaved.
 */
#include "KekosElementUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KekosDoseUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoCarriersPart.h"
#include "KpoEditMassUnit.h"
#include "KpoEntryParts.h"
#include "LockKeoBAUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SoilUnit.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Gives 0 when no period is open. The comparisons with 2014 and 2015 below then take the branch
// for the earlier years.
int KekosEntryYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// Replaces the day and keeps the time the entry already had: a held 08:30 stays 08:30 on the new
// date. An entry without a valid date gets midnight.
QDateTime KekosEntryDateTime(const QDate &date, const QDateTime &held)
{
    return QDateTime(date, held.isValid() ? held.time() : QTime(0, 0));
}

// A date within the period: its first day is a date like any other (the
// builder's date box shows its lowest date as none).
QDateEdit *NewKekosDateEdit(QWidget *parent, const std::function<void()> &changed)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The signal also comes when code sets a new date, so a callback that must react to the user
    // alone has to check for that itself, as `changed` does in the applied editor.
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [changed] { changed(); });
    return edit;
}

// The captions of the purposes in the order of the period's list.
QStringList KekosPurposeCaptions(bool from2015)
{
    // Both lists have five captions, and a button's position means something else in each.
    // KekosKindOfPosition turns the position into a kind that no longer depends on the year.
    if (from2015)
        return {QStringLiteral("1 - uprawa płodów, prod. pasz"), QStringLiteral("2 - produkcja kompostu"),
                QStringLiteral("3 - uprawa innych roślin"), QStringLiteral("4 - rekultywacja terenów"),
                QStringLiteral("5 - dostosowanie gruntów")};
    return {QStringLiteral("1 - uprawa płodów, prod. pasz"), QStringLiteral("2 - rekultywacja terenów"),
            QStringLiteral("3 - dostosowanie gruntów"), QStringLiteral("4 - produkcja kompostu"),
            QStringLiteral("5 - uprawa innych roślin")};
}

// The hints of the purposes by kind (crops, compost, other plants, reclamation, adjustment).
QString KekosPurposeHint(int kind)
{
    // Takes a kind, not a button position. The default branch serves kind 4, the adjustment of
    // land.
    switch (kind) {
    case 0:
        return QStringLiteral("komunalne osady ściekowe stosowane w rolnictwie, rozumianym jako uprawa wszystkich "
                              "płodów rolnych wprowadzanych do obrotu handlowego, włączając w to uprawy przeznaczone "
                              "do produkcji pasz");
    case 1:
        return QStringLiteral("komunalne osady ściekowe stosowane do uprawy roślin przeznaczonych do produkcji "
                              "kompostu");
    case 2:
        return QStringLiteral("komunalne osady ściekowe stosowane do uprawy roślin nieprzeznaczonych do spożycia i "
                              "do produkcji pasz");
    case 3:
        return QStringLiteral("komunalne osady ściekowe stosowane do rekultywacji terenów, w tym gruntów na cele "
                              "rolne");
    default:
        return QStringLiteral("komunalne osady ściekowe stosowane do dostosowania gruntów do określonych potrzeb "
                              "wynikających z planów gospodarki odpadami, planów zagospodarowania przestrzennego lub "
                              "decyzji o warunkach zabudowy i zagospodarowania terenu");
    }
}

// Before 2015 the list stood in another order.
int KekosKindOfPosition(int position, bool from2015)
{
    // A radio group with nothing checked reports -1, which is passed on as -1 and means no
    // purpose.
    if (position < 0 || position > 4)
        return -1;
    // Maps a button of the older list to its kind. Position 1, reclamation, becomes kind 3, and
    // position 3, compost, becomes kind 1; the newer list already stands in the order of the
    // kinds.
    static const int before2015[] = {0, 3, 4, 1, 2};
    return from2015 ? position : before2015[position];
}

// A missing object and an unsaved one both give 0, so a comparison through this function treats
// them as equal.
int KekosIdOf(const TBeanPtr &bean)
{
    return bean ? bean->Id : 0;
}

QString KekosMemoText(const QPlainTextEdit *memo, int length)
{
    // The line breaks go out before the cut, so the length counts just the characters that are
    // kept.
    return MemoEditText(memo).trimmed().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).left(length);
}

} // namespace

// Hands over the Id, the date the entry has now and the one chosen, so the lock can judge both
// ends of a move. The ConfirmSave methods of both editors depend on the answer.
bool AllowKekosEntryDate(const TKekosElement &entry, const QDate &chosen)
{
    return LockKeoBAInstance()->AllowEntryDate(entry.Id, entry.date.date(), chosen);
}

// ================================================================ both editors

void TBaseKekosElementFrame::Navigate(int key)
{
    // A new entry is no row of the card.
    if (EditExisting && NavigateEntries)
        NavigateEntries(key);
}

// The four buttons pass on the key that would make the same move in the list. Navigate drops it
// for a new entry or when no NavigateEntries handler is set.
void TBaseKekosElementFrame::PreviousBtnClick()
{
    Navigate(vkUp);
}

void TBaseKekosElementFrame::NextBtnClick()
{
    Navigate(vkDown);
}

void TBaseKekosElementFrame::FirstBtnClick()
{
    Navigate(vkHome);
}

void TBaseKekosElementFrame::LastBtnClick()
{
    Navigate(vkEnd);
}

void TBaseKekosElementFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKekosElement>::ShowBean(bean);
    // An entry without an Id has not been saved, and Navigate does not move away from it. The flag
    // is set before the navigation is updated, so that it describes the entry now shown.
    EditExisting = bean && bean->Id != 0;
    MainServices().UpdateRecordNavigation();
}

// ================================================================ produced sludge (230)

TKekosElementProducedFrame::TKekosElementProducedFrame()
{
    resize(520, 240);
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Osady wytworzone"));
    FDate = NewKekosDateEdit(FieldsPanel, [this] { CheckModified(); });
    // The day alone is compared, so a time held in the entry does not count as a change; storing
    // keeps that time through KekosEntryDateTime.
    AddCustomField(
        QStringLiteral("Data"), FDate, true,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) { Of(bean).date = KekosEntryDateTime(DateEditValue(FDate), Of(bean).date); },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });
    FProducedMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TKekosElement::produced_mass, 4);
    FProducedDryMass = AddNumberField(QStringLiteral("Sucha masa [Mg]"), &TKekosElement::dry_produced_mass, 4);
    // The box accepts far more than the 999 999 Mg of the rule below. A mass that is too large
    // therefore reaches the rule and its message instead of being cut by the box.
    for (QDoubleSpinBox *mass : {FProducedMass, FProducedDryMass})
        mass->setRange(0, 1e9);
    // The range starts at 0, so a value other than 0 is here the same as a positive one.
    AddRule(
        FProducedMass, [this] { return NumberEditValue(FProducedMass) != 0; },
        QStringLiteral("Masa musi być większa niż 0"));
    AddRule(
        FProducedMass, [this] { return NumberEditValue(FProducedMass) <= kLargestCommunalMass; },
        QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    AddRule(
        FProducedDryMass, [this] { return NumberEditValue(FProducedDryMass) <= NumberEditValue(FProducedMass); },
        QStringLiteral("Sucha masa nie może być większa od masy"));
    // The message is chosen before the save, because the save gives a new entry its Id and it
    // would then look like an existing one. The entry takes over that Id from the saved copy, so
    // that a further save does not count as a new entry.
    Store = [this](TKekosElement &entry) {
        entry.type = 1;
        SavedMessage =
            entry.Id == 0 ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
        auto held = std::make_shared<TKekosElement>(entry);
        ConnectedDao().SaveKekosElement(held);
        entry.Id = held->Id;
        entry.Modified = false;
    };
}

void TKekosElementProducedFrame::ResetFrame()
{
    TBaseKekosElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
}

// The chosen date is checked and not the stored one, as the entry takes over the new date only
// when it is saved.
bool TKekosElementProducedFrame::ConfirmSave()
{
    return Bean() && AllowKekosEntryDate(*Bean(), DateEditValue(FDate));
}

// ================================================================ applied sludge (231)

TKekosElementManageFrame::TKekosElementManageFrame()
{
    resize(760, 600);
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Osady zastosowane"));
    // Ignores changes while m_showing is set. Otherwise filling the fields in ShowBean would
    // compare a half-filled form with the entry again and again.
    const auto changed = [this] {
        if (!m_showing)
            CheckModified();
    };
    // The fields of the applied editor are not bound to the bean one by one: ShowBean fills them,
    // HasChanges compares them and SaveBean reads them.
    const auto none = [](const TBean &) {};
    const auto keep = [](TBean &) {};
    const auto same = [](const TBean &) { return false; };

    AddPage(QStringLiteral("Dane podstawowe"));
    // The date, or on a monthly card its month.
    auto *dateRow = new QWidget(FieldsPanel);
    auto *dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    FDate = NewKekosDateEdit(dateRow, changed);
    FMonth = new QComboBox(dateRow);
    for (int month = 1; month <= 12; ++month)
        FMonth->addItem(MonthNameOfNumber(month));
    dateLayout->addWidget(FDate);
    dateLayout->addWidget(FMonth);
    dateLayout->addStretch(1);
    AddCustomField(QStringLiteral("Data"), dateRow, true, none, keep, same);
    // The signal carries just the new date, so the former one is kept in the property "previous".
    // If both dates were 5 May, moving the entry to 7 May moves the date of issue too; a date of
    // issue already set to 6 May stays.
    connect(FDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // The month and the date of issue follow the date (the latter while the two were the same).
        if (!m_showing) {
            // Without the blocker the month box would answer by setting the date to the first day
            // of its month, and the day just chosen would be lost.
            const QSignalBlocker blocker(FMonth);
            FMonth->setCurrentIndex(date.month() - 1);
            if (FSignatureDate && DateEditValue(FSignatureDate) == FDate->property("previous").toDate())
                SetDateEditValue(FSignatureDate, date);
        }
        FDate->setProperty("previous", date);
    });
    connect(FMonth, &QComboBox::currentIndexChanged, this, [this] {
        // Works in the other direction, from the month to the two dates. While the form is being
        // filled it must not run, or it would replace the dates of the entry.
        if (m_showing)
            return;
        // The month's first day is the date, its last the date of issue.
        ShowMonthDates(FDate, FSignatureDate, MonthStart());
        CheckModified();
    });
    // Places an edit box and a label in one row. UpdatePages shows the box for a single transfer
    // and the label for a monthly card, whose mass is a sum and cannot be typed.
    const auto massRow = [this, &changed](QDoubleSpinBox *&edit, QLabel *&label) {
        auto *row = new QWidget(FieldsPanel);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        edit = NewNumberEdit(row, 4, changed);
        edit->setRange(0, 1e9);
        label = NewValueLabel(row);
        layout->addWidget(edit);
        layout->addWidget(label);
        layout->addStretch(1);
        return row;
    };
    AddCustomField(QStringLiteral("Masa [Mg]"), massRow(FMass, FMassL), true, none, keep, same);
    AddCustomField(QStringLiteral("Sucha masa [Mg]"), massRow(FDryMass, FDryMassL), false, none, keep, same);
    CalculateDoseBtn = new QPushButton(QStringLiteral("Oblicz dawkę"), FieldsPanel);
    AddCustomField(QString(), CalculateDoseBtn, false, none, keep, same);
    connect(CalculateDoseBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CalculateDoseBtnClick(); }); });

    // The captions are those of the newer list for now; ResetFrame puts in the ones that fit the
    // period.
    FPurpose = NewRadioGroup(FieldsPanel, KekosPurposeCaptions(true), [this] {
        UpdatePages();
        CheckModified();
    });
    AddCustomField(QStringLiteral("Cel zastosowania"), RadioGroupBox(FPurpose), true, none, keep, same);
    // Button 0 stands for agricultural and button 1 for other purposes; DosePurpose and the stored
    // `reclamation` use these numbers.
    FReclamation = NewRadioRow(FieldsPanel, {QStringLiteral("cele rolne"), QStringLiteral("cele nierolne")}, changed);
    AddCustomField(QStringLiteral("Rodzaj rekultywacji"), RadioRowWidget(FReclamation), false, none, keep, same);
    auto *kpoRow = new QWidget(FieldsPanel);
    auto *kpoLayout = new QHBoxLayout(kpoRow);
    kpoLayout->setContentsMargins(0, 0, 0, 0);
    const auto reapply = [this] {
        if (m_showing)
            return;
        UpdatePages();
        CheckModified();
    };
    FShowKpo = NewFlagEdit(kpoRow, reapply);
    FShowKpo->setText(QStringLiteral("Wystaw KPO"));
    FMonthly = NewFlagEdit(kpoRow, reapply);
    FMonthly->setText(QStringLiteral("KPO miesięczne"));
    kpoLayout->addWidget(FShowKpo);
    kpoLayout->addWidget(FMonthly);
    kpoLayout->addStretch(1);
    AddCustomField(QString(), kpoRow, false, none, keep, same);

    BeginGroup(QStringLiteral("Miejsce stosowania"));
    FContrahent = NewValueLabel(FieldsPanel);
    AddCustomField(QStringLiteral("Kontrahent:"), FContrahent, false, none, keep, same);
    auto *soilRow = new QWidget(FieldsPanel);
    auto *soilLayout = new QHBoxLayout(soilRow);
    soilLayout->setContentsMargins(0, 0, 0, 0);
    FSoil = NewValueLabel(soilRow);
    ChooseSoilBtn = new QPushButton(QStringLiteral("Wybierz"), soilRow);
    soilLayout->addWidget(FSoil, 1);
    soilLayout->addWidget(ChooseSoilBtn);
    AddCustomField(QStringLiteral("Numer działki:"), soilRow, true, none, keep, same);
    connect(ChooseSoilBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ChooseSoilBtnClick(); }); });
    EndGroup();

    // UpdatePages addresses the pages by number, this one as 1 and the transfers as 2. A page
    // added in front of them would shift both.
    KpoPage = AddPage(QStringLiteral("KPO"));
    FWastecode = NewValueLabel(FieldsPanel);
    AddCustomField(QStringLiteral("Kod odpadu"), FWastecode, false, none, keep, same);
    FKpoNumber = NewTextEdit(FieldsPanel, 100, changed);
    AddCustomField(QStringLiteral("Numer KPO"), FKpoNumber, false, none, keep, same);
    FSignatureDate = NewKekosDateEdit(FieldsPanel, changed);
    AddCustomField(QStringLiteral("Data wystawienia"), FSignatureDate, false, none, keep, same);
    FDest = NewMemoEdit(FieldsPanel, 200, changed);
    FDest->setFixedHeight(64);
    AddCustomField(QStringLiteral("Miejsce prowadzenia działalności"), AsWidget(FDest), false, none, keep, same);
    FCustomOwner = NewFlagEdit(FieldsPanel, [this] {
        SetFieldVisible(AsWidget(FCustomOwnerAddress), FCustomOwner->isChecked());
        CheckModified();
    });
    FCustomOwner->setText(QStringLiteral("Wpisz ręcznie posiadacza odpadów, któremu należy przekazać odpad"));
    AddCustomField(QString(), FCustomOwner, false, none, keep, same);
    FCustomOwnerAddress = NewMemoEdit(FieldsPanel, 200, changed);
    FCustomOwnerAddress->setFixedHeight(48);
    AddCustomField(QString(), AsWidget(FCustomOwnerAddress), false, none, keep, same);

    // The order of the three captions sets the numbers of the choices, so it has to agree with
    // what the transport part does with them.
    Transport = std::make_unique<TKpoTransportChoice>(
        FieldsPanel, FieldsLayout,
        QStringList{QStringLiteral("Własny"), QStringLiteral("Odbiorcy"), QStringLiteral("Zewnętrzny")}, changed);
    FTransport = Transport->FTransport;
    FOwnCarNumber = Transport->FOwnCarNumber;

    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, changed);
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);

    AddPage(QStringLiteral("Przekazania"));
    const TPartialTransferRows rows = AddPartialTransferRows(
        FieldsPanel, FieldsLayout, {28, 90, 96}, KpoElementSelectedId, [this] { AddKpoElementBtnClick(); },
        [this] { EditKpoElementBtnClick(); }, [this] { DeleteKpoElementBtnClick(); });
    KpoElementGrid = rows.Grid;
    FBilans = rows.Sum;
    AddKpoElementBtn = rows.Add;
    EditKpoElementBtn = rows.Edit;
    DeleteKpoElementBtn = rows.Delete;
    FPrintSum = NewFlagEdit(FieldsPanel, changed);
    FPrintSum->setText(QStringLiteral("Sumuj masy na wydruku"));
    AddCustomField(QString(), FPrintSum, false, none, keep, same);

    PrintKekosElemManage = new QPushButton(QStringLiteral("Drukuj kartę"), this);
    AddBottomButton(PrintKekosElemManage);
    connect(PrintKekosElemManage, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintBtnClick(); }); });

    AddRule(
        FMass, [this] { return NumberEditValue(FMass) != 0; }, QStringLiteral("Masa musi być większa niż 0"));
    // As with the produced sludge, the range of the box is wider than this limit, so that the rule
    // can explain the refusal.
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) <= kLargestCommunalMass; },
        QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    // Half a unit of the fourth decimal is allowed. On a monthly card both numbers are sums of
    // fractions, and two equal masses may differ in their last bits.
    AddRule(
        FDryMass, [this] { return NumberEditValue(FDryMass) <= NumberEditValue(FMass) + 5e-5; },
        QStringLiteral("Sucha masa nie może być większa od masy"));
    AddRule(
        RadioGroupBox(FPurpose), [this] { return FPurpose->checkedId() >= 0; },
        QStringLiteral("Należy wybrać cel stosowania osadów"));
    AddRule(
        FSoil, [this] { return Soil != nullptr; }, QStringLiteral("Należy wybrać miejsce stosowania osadów"));
    AddRule(
        KpoElementGrid,
        [this] {
            // A single transfer has no month to keep to. On a monthly card the transfers not
            // marked as deleted must lie in the chosen month; the box counts from 0, hence the +
            // 1.
            if (!MonthlyMode())
                return true;
            const int month = FMonth->currentIndex() + 1;
            return std::none_of(Kpo->elements.begin(), Kpo->elements.end(), [month](const TKpoElementPtr &element) {
                return !element->Deleted && element->date.date().month() != month;
            });
        },
        QStringLiteral("Daty na KPO muszą być z tego samego miesiąca"));
    // Concerns a single transfer of a code with a real product. On a monthly card the stock
    // belongs to the transfers, which ValidateInput checks one by one.
    AddRule(
        Stock->FWarehouse,
        [this] { return !KpoPageShown() || MonthlyMode() || !Stock->HasRealProduct() || Stock->Warehouse; },
        QStringLiteral("Należy wybrać magazyn"));
}

// Runs the rules of the constructor first, then the checks that need a message of their own or
// depend on the transfer card. Without a transfer card the rules are enough.
bool TKekosElementManageFrame::ValidateInput()
{
    if (!TBaseKekosElementFrame::ValidateInput())
        return false;
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    if (!KpoPageShown())
        return true;
    // A transfer whose product asks for a warehouse names its date.
    if (MonthlyMode())
        for (const TKpoElementPtr &element : Kpo->elements) {
            // A transfer passes if it is deleted, has no stock line, has a deleted one or already
            // names a warehouse. The first that does not pass ends the check, and its date goes
            // into the message.
            const TWarehouseDocumentElementPtr &line = element->warehouse_element;
            if (element->Deleted || !line || line->Deleted || line->warehouse)
                continue;
            return refuse(KpoElementGrid,
                          QStringLiteral("Należy wybrać magazyn dla przekazania z dnia <sel>") +
                              QLocale(QLocale::Polish).toString(element->date.date(), QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral("</sel>"));
        }
    // A new card with an empty number is numbered at the save.
    const QString typed = FKpoNumber->text();
    // A stored card must keep a number. A new one may leave the field empty, but not fill it with
    // blanks: "" passes and is numbered later, "  " is refused.
    if (Kpo->Id > 0 ? typed.trimmed().isEmpty() : !typed.isEmpty() && typed.trimmed().isEmpty())
        return refuse(FKpoNumber, QStringLiteral("Należy podać numer KPO"));
    // The date of issue is compared when the setting shows it. For a monthly card EntryDate is the
    // first day of the month, so a later day of that month passes.
    if (Settings().KpoPrintSignatureDate && DateEditValue(FSignatureDate) < EntryDate())
        return refuse(FSignatureDate, QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania"));
    return true;
}

// Defined here, where the types behind Transport and Stock are complete, as their unique_ptr needs
// to delete them.
TKekosElementManageFrame::~TKekosElementManageFrame() = default;

// Fits the form to the current period before an entry is shown: the range of both dates, the
// captions and hints of the purposes and the lists to search in.
void TKekosElementManageFrame::ResetFrame()
{
    TBaseKekosElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    LimitPickerToPeriod(FSignatureDate, 0);
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    // The same limit as in PurposeKind. If the two differed, a button would carry one purpose and
    // be evaluated as another.
    const bool from2015 = KekosEntryYear() > 2014;
    const QStringList captions = KekosPurposeCaptions(from2015);
    for (int i = 0; i < 5; ++i) {
        QAbstractButton *button = FPurpose->button(i);
        button->setText(captions[i]);
        button->setToolTip(KekosPurposeHint(KekosKindOfPosition(i, from2015)));
    }
    // The product search offers the company's products as they stand now.
    ReloadCachedList(clkProducts);
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Transport->FSearchTransport->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    if (Pager)
        Pager->setCurrentIndex(0);
}

// The checked button means a purpose only together with the year, so code that asks for the
// purpose should go through this method and not through checkedId.
int TKekosElementManageFrame::PurposeKind() const
{
    return KekosKindOfPosition(FPurpose->checkedId(), KekosEntryYear() > 2014);
}

// Translates the kind into the numbering of the dose frame, where reclamation is split in two.
// Compost, kind 1, becomes 3, and reclamation becomes 5 for non-agricultural land.
int TKekosElementManageFrame::DosePurpose() const
{
    switch (PurposeKind()) {
    case 0:
        return 0;
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        // With neither button checked the result is 1. CalculateDoseBtnClick therefore asks for
        // the choice before it uses this number.
        return FReclamation->checkedId() == 1 ? 5 : 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

// Reclamation and adjustment require a transfer card. The other purposes have one if it is already
// stored or if the user asks for it, and without a purpose there is none.
bool TKekosElementManageFrame::KpoPageShown() const
{
    const int kind = PurposeKind();
    if (kind == 3 || kind == 4)
        return true;
    return kind >= 0 && Kpo && (Kpo->Id > 0 || FShowKpo->isChecked());
}

// The flag alone is not enough: it counts while the transfer card is shown, so a monthly entry
// without a card cannot arise.
bool TKekosElementManageFrame::MonthlyMode() const
{
    return KpoPageShown() && FMonthly->isChecked();
}

// The box counts months from 0, so index 4 gives 1 May. Without a period the current year is
// taken.
QDate TKekosElementManageFrame::MonthStart() const
{
    const int year = KekosEntryYear();
    return QDate(year > 0 ? year : QDate::currentDate().year(), FMonth->currentIndex() + 1, 1);
}

// The date that is validated, compared and saved. Code that read FDate directly would miss that a
// monthly card is dated with the first day of its month.
QDate TKekosElementManageFrame::EntryDate() const
{
    return MonthlyMode() ? MonthStart() : DateEditValue(FDate);
}

// Sets the visibility of fields and pages from the present choices. The transfer card is decided
// first, then the monthly mode, because the second depends on the first.
void TKekosElementManageFrame::UpdatePages()
{
    const int kind = PurposeKind();
    const bool stored = Kpo && Kpo->Id > 0;
    SetFieldVisible(FShowKpo, kind >= 0 && kind <= 2 && !stored);
    SetFieldVisible(RadioRowWidget(FReclamation), kind == 3);
    const bool shown = KpoPageShown();
    Pager->setTabVisible(1, shown);
    // Only a card issued may cover a month.
    FMonthly->setEnabled(shown);
    // An entry without a transfer card must not stay monthly. The flag is cleared before
    // MonthlyMode is read and also stays off if the card is asked for again later.
    if (!shown)
        FMonthly->setChecked(false);
    const bool monthly = MonthlyMode();
    Pager->setTabVisible(2, monthly);
    FDate->setVisible(!monthly);
    FMonth->setVisible(monthly);
    FMass->setVisible(!monthly);
    FMassL->setVisible(monthly);
    FDryMass->setVisible(!monthly);
    FDryMassL->setVisible(monthly);
    // A month of transfers keeps its stock with each transfer.
    SetFieldVisible(Stock->ProductGB, !monthly);
    SetFieldVisible(Stock->StockGB, !monthly);
    // The rule for the vehicles is replaced before FTransportClick applies the transport choice,
    // so the fields follow the mode just set. The lambda keeps its own copy of `monthly`.
    Transport->VehiclesShown = [monthly] { return !monthly; };
    Transport->FTransportClick();
    if (monthly)
        FillTransfers();
    // The page in front may just have been hidden; the first one is not hidden here and takes its
    // place.
    if (!Pager->isTabVisible(Pager->currentIndex()))
        Pager->setCurrentIndex(0);
}

// Writes the sums of the transfers to the labels and also to the hidden edit boxes. The rules,
// HasChanges and SaveBean can thus read FMass and FDryMass in both modes.
void TKekosElementManageFrame::FillTransfers()
{
    if (!Kpo)
        return;
    const auto [mass, dryMass] = FillPartialTransferRows(KpoElementGrid, Kpo->elements, KpoElementSelectedId);
    SetLabelText(FMassL, FormatGridNumber(mass, 4));
    SetLabelText(FBilans, FormatGridNumber(mass, 4) + QStringLiteral(" Mg"));
    SetLabelText(FDryMassL, FormatGridNumber(dryMass, 4));
    // The former state is restored instead of setting false, because ShowBean reaches this method
    // through UpdatePages while it is still filling the form.
    const bool showing = m_showing;
    m_showing = true;
    SetNumberEditValue(FMass, mass);
    SetNumberEditValue(FDryMass, dryMass);
    m_showing = showing;
}

QStringList TKekosElementManageFrame::TransferRows() const
{
    return PartialTransferGridRows(KpoElementGrid);
}

// New, edited and deleted transfers count as changes. Kpo must exist, which HasChanges makes sure
// of before the call.
bool TKekosElementManageFrame::TransfersChanged() const
{
    return std::any_of(Kpo->elements.begin(), Kpo->elements.end(),
                       [](const TKpoElementPtr &e) { return e->Id <= 0 || e->Modified || e->Deleted; });
}

void TKekosElementManageFrame::ShowBean(const TBeanPtr &bean)
{
    // Stays set until the form is completely filled, so a return in between has to clear it, as
    // the one for a missing entry does.
    m_showing = true;
    TBaseKekosElementFrame::ShowBean(bean);
    const TKekosElementPtr entry = Bean();
    if (!entry) {
        m_showing = false;
        return;
    }
    const TKekosPtr card = entry->kekos;
    if (entry->kpo) {
        // The form edits a copy, so the card of the entry keeps its stored state for comparison
        // and for leaving without a save.
        Kpo = CopyOfKpo(*entry->kpo);
    } else {
        Kpo = std::make_shared<TKpo>();
        const TWorkingContext &context = WorkingContext();
        Kpo->signature_date =
            context.CurrentPeriod
                ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                : QDateTime::currentDateTime();
        // A new transfer card starts with the waste code of the sludge card. It has no Id yet,
        // which KpoPageShown and the numbering in FillKpo rely on.
        Kpo->wastecode = card ? card->wastecode : nullptr;
        Kpo->kpo_type = 0;
        Kpo->kpo_origin = 8;
        Kpo->transport_type = 0;
    }
    Soil = entry->soil;
    SludgeProbe = entry->kekos_probe;
    SoilProbe = entry->soil_probe;
    KpoElementSelectedId = -1;

    SetDateEditValue(FDate, entry->date.date());
    // Set here as well, because no signal comes when the box already showed this date and an older
    // value would then remain from the entry before.
    FDate->setProperty("previous", entry->date.date());
    FMonth->setCurrentIndex(entry->date.date().isValid() ? entry->date.date().month() - 1 : 0);
    SetNumberEditValue(FMass, entry->manage_mass);
    SetNumberEditValue(FDryMass, entry->dry_manage_mass);
    // The purpose is stored from 1, the buttons count from 0. A stored 0 becomes -1, so no purpose
    // is selected.
    SetRadioGroupValue(FPurpose, entry->purpose - 1);
    SetRadioGroupValue(FReclamation, entry->reclamation);
    // The box is cleared for a stored card too: there the Id of the card makes the page visible,
    // and UpdatePages hides the box.
    SetFlagEditValue(FShowKpo, false);
    SetFlagEditValue(FMonthly, entry->monthly);
    SetLabelText(FContrahent, Soil && Soil->contrahent ? Soil->contrahent->short_name.text() : QString());
    SetLabelText(FSoil, Soil ? Soil->GetDisplayName() : QString());

    // The transfer card.
    const TWasteCodePtr code = Kpo->wastecode;
    SetLabelText(FWastecode, code ? code->GetDisplayName() : QString());
    FKpoNumber->setText(Kpo->number.text());
    FKpoNumber->setPlaceholderText(Kpo->Id == 0 ? QStringLiteral("{automatyczne}") : QString());
    SetDateEditValue(FSignatureDate, Kpo->signature_date.date());
    SetMemoEditText(FDest, Kpo->dest.text());
    SetFieldVisible(FCustomOwner, KekosEntryYear() >= 2015);
    SetFlagEditValue(FCustomOwner, Kpo->custom_owner);
    SetMemoEditText(FCustomOwnerAddress, Kpo->custom_owner_address.text());
    SetFieldVisible(AsWidget(FCustomOwnerAddress), Kpo->custom_owner && KekosEntryYear() >= 2015);
    Transport->Clear();
    Transport->SetReceiver(Soil ? Soil->contrahent : nullptr);
    Transport->Show(*Kpo, Soil ? Soil->contrahent : nullptr);
    SetFlagEditValue(FPrintSum, Kpo->print_sum);
    // The code as the start-up catalogue holds it, with its own product.
    const TWasteCodePtr cached = code ? CachedWasteCode(code->Id) : nullptr;
    // If the catalogue does not hold the code, the one named by the card serves. The code is set
    // before the stock line is shown.
    Stock->SetWasteCode(cached ? cached : code);
    Stock->Show(Kpo->warehouse_element);
    // Comes after the fields are filled, since it reads the purpose, the flags and Kpo->Id. A
    // monthly entry gets the sums of its transfers here.
    UpdatePages();
    PrintKekosElemManage->setEnabled(Kpo->Id > 0);
    m_showing = false;
    CheckModified();
}

bool TKekosElementManageFrame::HasChanges()
{
    // Compares with ListBean and not with Bean(), because CalculateDoseBtnClick writes the date,
    // the parcel and the tests into Bean() before anything is saved. Against that object such
    // changes would vanish.
    const TKekosElementPtr entry = ListBean;
    if (!entry || !Kpo)
        return false;
    // Masses count as equal when they differ by less than half a unit of the fourth decimal:
    // 12.34564 held and 12.3456 shown are 0.00004 apart and make no change.
    const bool entryChanged =
        EntryDate() != entry->date.date() || std::abs(NumberEditValue(FMass) - entry->manage_mass) >= 5e-5 ||
        std::abs(NumberEditValue(FDryMass) - entry->dry_manage_mass) >= 5e-5 ||
        KekosIdOf(Soil) != KekosIdOf(entry->soil) || FPurpose->checkedId() + 1 != entry->purpose ||
        FReclamation->checkedId() != entry->reclamation || KekosIdOf(SludgeProbe) != KekosIdOf(entry->kekos_probe) ||
        KekosIdOf(SoilProbe) != KekosIdOf(entry->soil_probe) || MonthlyMode() != entry->monthly;
    const bool stored = Kpo->Id > 0;
    // A card that is shown but not stored, or stored but no longer shown, is a change by itself.
    // Its fields need comparing just when it is both.
    bool kpoChanged = KpoPageShown() != stored;
    if (KpoPageShown() && !kpoChanged) {
        kpoChanged = FKpoNumber->text() != Kpo->number.text() ||
                     DateEditValue(FSignatureDate) != Kpo->signature_date.date() ||
                     MemoEditText(FDest) != Kpo->dest.text() || FCustomOwner->isChecked() != Kpo->custom_owner ||
                     MemoEditText(FCustomOwnerAddress) != Kpo->custom_owner_address.text() ||
                     FPrintSum->isChecked() != Kpo->print_sum || Transport->Differs(*Kpo) || TransfersChanged() ||
                     (!MonthlyMode() && Stock->Differs(Kpo->warehouse_element));
    }
    const bool changed = entryChanged || kpoChanged;
    // The print button gets a different look while there are unsaved changes, so the call has an
    // effect beyond its answer.
    ApplyGlowButtonTheme(PrintKekosElemManage, changed ? 1 : 2);
    return changed;
}

bool TKekosElementManageFrame::ConfirmSave()
{
    return Bean() && AllowKekosEntryDate(*Bean(), EntryDate());
}

// Copies form and entry into the transfer card. The date, masses and contrahent are taken from
// `entry`, so SaveBean has to fill those before it calls this method.
void TKekosElementManageFrame::FillKpo(TKpo &kpo, const TKekosElement &entry)
{
    const TWorkingContext &context = WorkingContext();
    kpo.Deleted = false;
    kpo.period = context.CurrentPeriod;
    kpo.kpo_type = 0;
    kpo.kpo_origin = 8;
    kpo.department = context.CurrentDepartment;
    kpo.wastecode = entry.kekos ? entry.kekos->wastecode : kpo.wastecode;
    // An empty number on a new card is replaced by a proposed one. It is written into the field
    // first, so typed and proposed numbers take the same way into the card below.
    if (kpo.Id == 0 && FKpoNumber->text().trimmed().isEmpty()) {
        FKpoNumber->setText(ProposeDocumentNumber(1, kpo.wastecode, entry.contrahent, {}, entry.date.date()));
        // Another workstation may have taken the number meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            FKpoNumber->setText(fresh);
    }
    FKpoNumber->setPlaceholderText(QString());
    kpo.number = FKpoNumber->text().left(100);
    kpo.monthly = MonthlyMode();
    kpo.date = entry.date;
    kpo.month = kpo.monthly ? MonthNameOfDate(entry.date.date()) : QString();
    kpo.signature_date = QDateTime(DateEditValue(FSignatureDate), QTime(0, 0));
    kpo.mass = entry.manage_mass;
    kpo.dry_mass = entry.dry_manage_mass;
    kpo.contrahent = entry.contrahent;
    kpo.dest = KekosMemoText(FDest, 200);
    Transport->StoreInto(kpo);
    kpo.print_sum = FPrintSum->isChecked();
    kpo.custom_owner = FCustomOwner->isVisibleTo(this) && FCustomOwner->isChecked();
    kpo.custom_owner_address = KekosMemoText(FCustomOwnerAddress, 255);
    TWarehouseDocumentElementPtr &line = kpo.warehouse_element;
    // A monthly card's stock goes with each of its transfers.
    if (kpo.monthly || !Stock->Warehouse) {
        if (line)
            line->Deleted = true;
    } else {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = 40;
        }
        Stock->StoreInto(*line, entry.manage_mass, entry.date.date());
    }
}

void TKekosElementManageFrame::SaveBean()
{
    // The save works on a copy. If it throws, Bean() and ListBean are still as before and the form
    // goes on showing unsaved changes.
    auto entry = std::make_shared<TKekosElement>(*Bean());
    // Has to be read before the save, after which a new entry can no longer be told from an old
    // one for the message.
    const bool added = entry->Id == 0;
    entry->date = KekosEntryDateTime(EntryDate(), entry->date);
    entry->manage_mass = NumberEditValue(FMass);
    entry->dry_manage_mass = NumberEditValue(FDryMass);
    entry->type = 2;
    entry->soil = Soil;
    entry->contrahent = Soil ? Soil->contrahent : nullptr;
    // The empty tests of the dose frame name nothing.
    entry->kekos_probe = SludgeProbe && SludgeProbe->Id > 0 ? SludgeProbe : nullptr;
    entry->soil_probe = SoilProbe && SoilProbe->Id > 0 ? SoilProbe : nullptr;
    entry->purpose = FPurpose->checkedId() + 1;
    // A choice left over from reclamation is not kept for another purpose; -1 means that it does
    // not apply.
    entry->reclamation = PurposeKind() == 3 ? FReclamation->checkedId() : -1;
    entry->monthly = false;
    entry->month = QString();
    // Another copy, so that the numbering and the stock changes made in FillKpo do not reach Kpo
    // unless the save succeeds.
    const auto kpo = CopyOfKpo(*Kpo);
    if (KpoPageShown()) {
        FillKpo(*kpo, *entry);
        entry->monthly = kpo->monthly;
        entry->month = kpo->month.text();
        entry->kpo = kpo;
    } else {
        // An unstored card of a purpose that needs none is neither saved nor named.
        kpo->Deleted = true;
        // A stored card that is no longer wanted goes along marked as deleted, so that the save
        // learns of it.
        entry->kpo = kpo->Id > 0 ? kpo : nullptr;
    }
    // The entry and its transfer card in one write.
    ConnectedDao().SaveKekosElement(entry);
    entry->Loaded = true;
    *Bean() = *entry;
    // HasChanges compares with this object, so without the assignment the form would look changed
    // right after the save.
    if (ListBean)
        *ListBean = *entry;
    // The working card becomes a copy again, so edits made after the save do not reach the entry
    // until the next one.
    Kpo = entry->kpo && !entry->kpo->Deleted ? CopyOfKpo(*entry->kpo) : Kpo;
    Saved = true;
    SavedMessage = added ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
    // The entry is now a row of the card, so Navigate may move away from it.
    EditExisting = true;
    FKpoNumber->setText(Kpo->number.text());
    // Adjusting the pages may switch flags and fill fields. That follows from the save and should
    // not count as input by the user.
    m_showing = true;
    UpdatePages();
    m_showing = false;
    PrintKekosElemManage->setEnabled(Kpo->Id > 0);
    AnnounceSaved();
    MainServices().UpdateRecordNavigation();
}

void TKekosElementManageFrame::ChooseSoilBtnClick()
{
    OpenSoilChooser([this](const TSoilPtr &soil) { TakeSoil(soil); });
}

void TKekosElementManageFrame::TakeSoil(const TSoilPtr &soil)
{
    // Nothing was chosen, so the former parcel and its soil test stay.
    if (!soil)
        return;
    // Another parcel: the soil test of the former one no longer applies.
    if (KekosIdOf(soil) != KekosIdOf(Soil))
        SoilProbe = nullptr;
    Soil = soil;
    // The owner of the parcel becomes the receiver of the waste, and SaveBean takes the contrahent
    // of the entry from the parcel as well.
    const TContrahentPtr owner = soil->contrahent;
    SetLabelText(FContrahent, owner ? owner->short_name.text() : QString());
    SetLabelText(FSoil, soil->GetDisplayName());
    Transport->SetReceiver(owner);
    // The place of activity is written anew from the parcel and replaces what stood there. Missing
    // administrative units leave an empty name after their caption.
    SetMemoEditText(FDest,
                    QStringLiteral("Działka nr: ") + soil->soil_number.text() + QLatin1Char('\n') +
                        QStringLiteral("Obręb: ") + soil->soil_geodetic.text() + QLatin1Char('\n') +
                        (soil->voivodship ? soil->voivodship->GetDisplayName() : QString()) +
                        QStringLiteral(", powiat: ") + (soil->poviat ? soil->poviat->GetDisplayName() : QString()) +
                        QStringLiteral(", gmina: ") + (soil->commune ? soil->commune->GetDisplayName() : QString()));
    CheckModified();
}

// Hands the unsaved input to the dose frame and takes the result back. The parcel, the purpose
// and, for reclamation, its kind must be known, since the limits depend on them.
void TKekosElementManageFrame::CalculateDoseBtnClick()
{
    if (!Soil) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać działkę"));
        return;
    }
    if (PurposeKind() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać cel stosowania"));
        return;
    }
    if (PurposeKind() == 3 && FReclamation->checkedId() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać sposób rekultywacji"));
        return;
    }
    // The dose frame reads the tests and earlier applications of the parcel, so the parcel is
    // fetched before the frame opens.
    ConnectedDao().GetSoil(Soil);
    const TKekosElementPtr entry = Bean();
    // Bean() carries the present input to the dose frame. ListBean is left alone, which keeps
    // these values recognisable as changes.
    entry->date = KekosEntryDateTime(EntryDate(), entry->date);
    entry->soil = Soil;
    entry->kekos_probe = SludgeProbe;
    entry->soil_probe = SoilProbe;
    MainServices().OpenChildFrame(fnKekosElementDoseFrame);
    auto *dose = dynamic_cast<TKekosElementDoseFrame *>(MainServices().TopFrame());
    if (!dose)
        return;
    // Parcel, mass and purpose must be in place before ShowBean at the end of the method, because
    // it computes the dose from them at once.
    dose->Soil = Soil;
    dose->Mass = NumberEditValue(FMass);
    dose->DosePurpose = DosePurpose();
    // The dose frame has put the chosen tests into the entry by then, while the masses are read
    // from the frame. The handler is set before the entry is shown.
    dose->OnSaved = [this, dose] {
        SludgeProbe = Bean()->kekos_probe;
        SoilProbe = Bean()->soil_probe;
        TakeDose(dose->Mass, dose->DryMass);
    };
    dose->ShowBean(entry);
}

// For a single transfer the masses go into the fields. On a monthly card they belong to a
// transfer: a new one if there is none, the existing one if it is alone.
void TKekosElementManageFrame::TakeDose(double mass, double dryMass)
{
    if (!MonthlyMode()) {
        SetNumberEditValue(FMass, mass);
        SetNumberEditValue(FDryMass, dryMass);
        CheckModified();
        return;
    }
    std::vector<TKpoElementPtr> live;
    for (const TKpoElementPtr &element : Kpo->elements)
        if (!element->Deleted)
            live.push_back(element);
    // Several transfers: which one the dose is for is the user's to say.
    if (live.size() > 1) {
        // The masses are left as they are, but the tests may have changed, so the form is still
        // checked.
        CheckModified();
        return;
    }
    TKpoElementPtr transfer = live.empty() ? nullptr : live.front();
    if (!transfer) {
        transfer = std::make_shared<TKpoElement>();
        const TWorkingContext &context = WorkingContext();
        transfer->date = context.CurrentPeriod
                             ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false,
                                                FMonth->currentIndex() + 1)
                             : QDateTime(MonthStart(), QTime(0, 0));
        // The new transfer joins the list before its Id is read for the selection further down.
        TakeConfirmedTransfer(Kpo->elements, transfer);
    }
    transfer->mass = mass;
    transfer->dry_mass = dryMass;
    // TransfersChanged looks at this mark; without it new masses in a stored transfer would not be
    // noticed there.
    transfer->Modified = true;
    KpoElementSelectedId = transfer->Id;
    FillTransfers();
    CheckModified();
}

// ---------------------------------------------------------------- page "Przekazania"

void TKekosElementManageFrame::AddKpoElementBtnClick()
{
    // The transfer is not in the list of the card yet. It joins when its editor is confirmed, so
    // leaving the editor without saving adds nothing.
    auto element = std::make_shared<TKpoElement>();
    const TWorkingContext &context = WorkingContext();
    element->date = context.CurrentPeriod
                        ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false,
                                           FMonth->currentIndex() + 1)
                        : QDateTime(MonthStart(), QTime(0, 0));
    KpoElementSelectedId = -1;
    OpenTransferEditor(element);
}

void TKekosElementManageFrame::EditKpoElementBtnClick()
{
    // Looks among the transfers that are not deleted. With no selection, Id -1, there is none to
    // edit and the user is asked to mark one.
    const TKpoElementPtr element = LivePartialTransfer(Kpo->elements, KpoElementSelectedId);
    if (!element) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przekazanie na liście"));
        return;
    }
    OpenTransferEditor(element);
}

void TKekosElementManageFrame::DeleteKpoElementBtnClick()
{
    const TKpoElementPtr element = LivePartialTransfer(Kpo->elements, KpoElementSelectedId);
    if (!element) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przekazanie na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć przekazanie?")) != mrYes)
        return;
    // After the removal the selection is cleared, because its Id no longer names a row, and the
    // sums are made again from the remaining transfers.
    RemovePartialTransfer(Kpo->elements, element);
    KpoElementSelectedId = -1;
    FillTransfers();
    CheckModified();
}

// Serves new and existing transfers. Card, waste code and vehicles are handed over before
// ShowBean; the list of the card is changed when the editor reports a save.
void TKekosElementManageFrame::OpenTransferEditor(const TKpoElementPtr &element)
{
    MainServices().OpenChildFrame(fnKpoEditMassFrame);
    auto *editor = dynamic_cast<TKpoEditMassFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->SetCard(Kpo, Stock->WasteCode, Transport->VehiclesOfChosenKind());
    // Moves to the transfer before the selected one for the up key and to the one after it for
    // another key. At the end of the list nothing is returned and the selection stays.
    editor->StepOwnerRecord = [this](int key) -> TBeanPtr {
        const TKpoElementPtr next = NeighbourPartialTransfer(Kpo->elements, KpoElementSelectedId, key == vkUp);
        if (!next)
            return nullptr;
        KpoElementSelectedId = next->Id;
        FillTransfers();
        return next;
    };
    editor->EditExisting = element->Id != 0;
    editor->ShowBean(element);
    // Kept from before the edit, so that the handler below can tell which of the two masses the
    // user has changed.
    const double formerMass = element->mass;
    const double formerDryMass = element->dry_mass;
    editor->OnSaved = [this, editor, formerMass, formerDryMass] {
        const TKpoElementPtr saved = editor->ListBean;
        if (!saved)
            return;
        // A dry mass left as it was follows a new mass: in the share it had
        // (a dose's test), else in the card's share.
        const TKekosElementPtr entry = Bean();
        // From 10 Mg with 2 Mg dry, a new mass of 15 and an untouched dry mass give 15 * 2 / 10 =
        // 3 Mg. If the dry mass was typed as 4, it stays 4.
        const bool follow = saved->dry_mass <= 0 || (saved->dry_mass == formerDryMass && saved->mass != formerMass);
        if (follow && formerMass > 0 && formerDryMass > 0)
            saved->dry_mass = saved->mass * formerDryMass / formerMass;
        else if (follow && entry && entry->kekos)
            saved->dry_mass = saved->mass * entry->kekos->dry_mass / 100;
        // The transfer is put into the list first and its Id read afterwards, so that the
        // selection finds it when the rows are filled.
        TakeConfirmedTransfer(Kpo->elements, saved);
        KpoElementSelectedId = saved->Id;
        FillTransfers();
        CheckModified();
    };
    MainServices().UpdateRecordNavigation();
}

void TKekosElementManageFrame::PrintBtnClick()
{
    // Prefers the card of ListBean, which holds the saved state, so unsaved input in the form is
    // not printed. A card without an Id is not printed at all.
    const TKpoPtr card = ListBean && ListBean->kpo ? ListBean->kpo : Kpo;
    if (!card || card->Id <= 0)
        return;
    if (card->transport_type == -1) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać transportującego i zapisać kartę"));
        return;
    }
    PrintKpoCardAlone(card, PrintKekosElemManage);
}
