/*
 * Builds, fills, compares and stores the pages shared by the editors of entries with a transfer
 * card, and makes the working copies they edit. A derived constructor calls the Build methods;
 * ResetFrame then fits the fields to the period, ClearPages empties them and ShowPages fills them
 * from the card. User input ends in Changed, which asks the derived HasChanges, and that relies on
 * PagesDiffer. At a save TakeCardNumber completes the number and StorePages writes the fields back
 * to the card. Filling has to be on while code sets the fields, so that this is not taken for
 * input.
 */
#include "KezseieKpoEntryUnits.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DocumentNumberUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KepRules.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ThemeUtils.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

TKezseieElementPtr CopyOfKezseieEquipmentEntry(const TKezseieElement &entry)
{
    // This copies pointers, so the card and the lines would still be those of the list; both are
    // replaced by copies of their own. The link to the register card stays the same.
    auto copy = std::make_shared<TKezseieElement>(entry);
    if (entry.kpo)
        copy->kpo = CopyOfKpo(*entry.kpo);
    copy->zseie_elements = CopyOfZseieLines(entry.zseie_elements);
    return copy;
}

TKezseieManagedPtr CopyOfKezseieWasteEntry(const TKezseieManaged &entry)
{
    // Waste code and methods stay shared with the original, so an editor must replace these
    // pointers and not change the objects behind them.
    auto copy = std::make_shared<TKezseieManaged>(entry);
    if (entry.kpo)
        copy->kpo = CopyOfKpo(*entry.kpo);
    return copy;
}

int KezseieTransferProcessingType(const TKezseieManaged &entry)
{
    // A stored method outweighs the kind field, and disposal is asked first: kind 0 with a
    // disposal method of Id 7 gives 1. Without a stored method kind decides, and values other than
    // 1 count as 0.
    if (entry.disposal_method && entry.disposal_method->Id > 0)
        return 1;
    if (entry.recycling_method && entry.recycling_method->Id > 0)
        return 0;
    return entry.kind == 1 ? 1 : 0;
}

TKezseieKpoEntryFrame::TKezseieKpoEntryFrame(TSide side) : Side(side)
{
    SetDirectSave(true);
    // A save stores the entry and the editor stays on it.
    KeepOpen = true;
    // Only the print button is made here; the pages wait for the derived constructors, which put
    // their own rows between the shared ones.
    PrintElementButton = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    SetTag(PrintElementButton, 1);
    PrintElementButton->setFixedSize(90, 30);
    AddBottomButton(PrintElementButton);
    connect(PrintElementButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintElementButtonClick(); }); });
}

TKezseieKpoEntryFrame::~TKezseieKpoEntryFrame() = default;

// ================================================================ building

void TKezseieKpoEntryFrame::BuildBasicTop()
{
    const auto changed = [this] { Changed(); };
    const bool twoLines = Side != TransferredWaste;
    BasicPage = AddPage(twoLines ? QStringLiteral("Dane\npodstawowe") : QStringLiteral("Dane podstawowe"));
    // The group is left open on purpose for the derived rows; BuildBasicBottom has to follow and
    // close it.
    BeginGroup(QString())->setObjectName(QStringLiteral("BasicDataGB"));
    FNumber = NewTextEdit(FieldsPanel, 100, changed);
    AddFieldRow(QStringLiteral("Numer karty"), FNumber, false);
    // Dates makes the date controls; the four pointers below are other names for the same widgets.
    Dates = std::make_unique<TKpoCardDates>(FieldsPanel, changed);
    FDate = Dates->FDate;
    FMonth = Dates->FMonth;
    FMonthly = Dates->FMonthly;
    FSignatureDate = Dates->FSignatureDate;
    if (Side == ReceivedZseie)
        FMonthly->setToolTip(QStringLiteral("Opcja pozwala na tworzenie listy przyjmowanych odpadów"));
    AddFieldRow(Side == ReceivedZseie ? QStringLiteral("Data przyjęcia") : QStringLiteral("Data przekazania"),
                Dates->DateRow, false);
    AddFieldRow(QStringLiteral("Data wystawienia"), FSignatureDate, false);
}

void TKezseieKpoEntryFrame::BuildBasicBottom()
{
    const auto changed = [this] { Changed(); };
    // A transfer has this box on the first page, a receipt on the contractor page. Both build
    // methods must run, because ClearPages and StorePages use FReceipt without a null test.
    if (Side != ReceivedZseie) {
        FReceipt = new QCheckBox(QStringLiteral("Wnioskuję o wydanie dokumentów DPO/DPR"), FieldsPanel);
        BindFlagEdit(FReceipt, changed);
        FieldsLayout->addRow(FReceipt);
    }
    // The limit of 200 characters is repeated in PagesDiffer and StorePages and has to stay the
    // same in all three.
    FComment = NewMemoEdit(FieldsPanel, 200, changed);
    FComment->setFixedHeight(52);
    ScrollMemoFromLines(FComment, 3);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    FPrintComment = new QCheckBox(QStringLiteral("Drukuj na KPO"), FieldsPanel);
    BindFlagEdit(FPrintComment, changed);
    FieldsLayout->addRow(FPrintComment);
    EndGroup();
}

void TKezseieKpoEntryFrame::BuildContrahentPage()
{
    const auto changed = [this] { Changed(); };
    ContrahentPage = AddPage(Side == TransferredWaste ? QStringLiteral("Kontrahent, transport")
                                                      : QStringLiteral("Kontrahent\ni transport"));
    ContrahentGB = BeginGroup(Side == ReceivedZseie      ? QStringLiteral("Przekazujący odpad")
                              : Side == TransferredZseie ? QStringLiteral("Przyjmujący odpad")
                                                         : QStringLiteral("Kontrahent"));
    Contrahent = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, [this] { ContrahentChosen(); });
    FDest = NewMemoEdit(FieldsPanel, 200, changed);
    FDest->setFixedHeight(52);
    ScrollMemoFromLines(FDest, 3);
    AddFieldRow(QStringLiteral("Miejsce przeznaczenia odpadów"), FDest, false);
    if (Side == ReceivedZseie) {
        FReceipt = new QCheckBox(QStringLiteral("Wnioskuję o DPO/DPR"), FieldsPanel);
        BindFlagEdit(FReceipt, changed);
        FieldsLayout->addRow(FReceipt);
    }
    EndGroup();
    FCustomOwner = new QCheckBox(
        Side == ReceivedZseie ? QStringLiteral("Wpisz ręcznie posiadacza odpadów, któremu należy przekazać odpad")
                              : QStringLiteral("Posiadacz odpadów, któremu należy przekazać odpad"),
        FieldsPanel);
    BindFlagEdit(FCustomOwner, changed);
    FieldsLayout->addRow(FCustomOwner);
    FCustomOwnerAddress = NewMemoEdit(FieldsPanel, 200, changed);
    FCustomOwnerAddress->setFixedHeight(66);
    ScrollMemoFromLines(FCustomOwnerAddress, 4);
    FieldsLayout->addRow(FCustomOwnerAddress);
    // toggled also fires when code changes the box, so the address row follows it in ShowPages as
    // well as after a click.
    connect(FCustomOwner, &QCheckBox::toggled, this,
            [this](bool checked) { SetFieldVisible(FCustomOwnerAddress, checked); });
    Transport = std::make_unique<TKpoTransportChoice>(
        FieldsPanel, FieldsLayout,
        QStringList{QStringLiteral("Własny"),
                    Side == ReceivedZseie ? QStringLiteral("Przekaz.") : QStringLiteral("Odbiorcy"),
                    QStringLiteral("Zewnętrzny")},
        changed);
}

// ================================================================ context

TKpoPtr TKezseieKpoEntryFrame::Card() const
{
    // Each editor empties the entry of the other kind when showing, so at most one of the two is
    // set.
    if (EquipmentEntry)
        return EquipmentEntry->kpo;
    return WasteEntry ? WasteEntry->kpo : nullptr;
}

int TKezseieKpoEntryFrame::Year() const
{
    return TKpoCardDates::Year();
}

int TKezseieKpoEntryFrame::Era() const
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a current period the result is 4, which gives the layout used from 2015.
    return period ? PeriodEra(*period) : 4;
}

bool TKezseieKpoEntryFrame::IsMonthly() const
{
    return Dates->IsMonthly();
}

QDate TKezseieKpoEntryFrame::ShownDate() const
{
    return Dates->ShownDate();
}

// ================================================================ showing

void TKezseieKpoEntryFrame::ResetFrame()
{
    TKezseieBaseElementFrame::ResetFrame();
    // The contractors are made into search texts once a showing, shared by both search boxes.
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Contrahent->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    // Sharing works only after the contractor search has received its list.
    Transport->FSearchTransport->ShareBeansOf(*Contrahent->Search);
    Dates->LimitToPeriod();
    // Hiding this field also switches off CheckSignatureDate, which passes when the field is
    // hidden.
    SetFieldVisible(FSignatureDate, Settings().KpoPrintSignatureDate);
    Transport->TransportSelectedId = -1;
    // Up to 2014 the destination and the DPO/DPR request, from 2015 the
    // contractor's department and the holder typed in.
    const bool early = Era() <= 1;
    SetFieldVisible(FDest, early);
    SetFieldVisible(FReceipt, early);
    SetFieldVisible(Contrahent->Department, !early);
    SetFieldVisible(FCustomOwner, !early);
    Pager->setCurrentIndex(0);
    PrintElementButton->setEnabled(true);
}

void TKezseieKpoEntryFrame::ClearPages()
{
    FMonthly->setChecked(false);
    FMonth->setVisible(false);
    FDate->setVisible(true);
    FNumber->clear();
    FNumber->setPlaceholderText(QString());
    FReceipt->setChecked(false);
    FDest->clear();
    FComment->clear();
    FPrintComment->setChecked(false);
    FCustomOwner->setChecked(false);
    FCustomOwnerAddress->clear();
    // Set directly, because a box that was already unticked sends no toggled signal.
    SetFieldVisible(FCustomOwnerAddress, false);
    Contrahent->Show(nullptr, nullptr);
    m_contrahent.reset();
    Transport->Clear();
    Transport->TransportSelectedId = -1;
}

void TKezseieKpoEntryFrame::ShowPages(const TKpo &card, const QDate &entryDate)
{
    // 1. Dates.
    Dates->Show(card.monthly, entryDate, SignatureDateOf(card));
    // 2.-3. Request, contractor, destination.
    FReceipt->setChecked(card.receipt);
    Contrahent->Show(card.contrahent, card.contrah_dep);
    // Remembered so that ContrahentChosen can tell a new choice from the contractor just shown.
    m_contrahent = card.contrahent;
    FDest->setPlainText(card.dest);
    // 4. Transport.
    Transport->ShowReceiverName(card.contrahent);
    Transport->Show(card, card.contrahent);
    // 5. Remarks and the holder typed in.
    FComment->setPlainText(card.comment);
    FPrintComment->setChecked(card.print_comment);
    FCustomOwner->setChecked(Era() >= 2 && card.custom_owner);
    FCustomOwnerAddress->setPlainText(card.custom_owner_address);
    SetFieldVisible(FCustomOwnerAddress, FCustomOwner->isChecked());
    // 6. Only a stored card is printed.
    PrintElementButton->setEnabled(card.Id > 0);
    ApplyGlowButtonTheme(PrintElementButton, 1);
}

void TKezseieKpoEntryFrame::EnablePages(bool enabled)
{
    // FDate is left out, because an entry without a card still has a day of its own to edit.
    for (QWidget *control :
         std::initializer_list<QWidget *>{FNumber, FMonthly, FMonth, FSignatureDate, FReceipt, FComment, FPrintComment,
                                          ContrahentGB, FCustomOwner, FCustomOwnerAddress, Transport->TransportGB})
        control->setEnabled(enabled);
    if (!enabled)
        PrintElementButton->setEnabled(false);
}

bool TKezseieKpoEntryFrame::PagesDiffer(const TKpo &card) const
{
    // Memo texts pass through the same MemoStoreText as at a save, so a difference that storing
    // would remove is not reported. Number, day and mass are not compared here; the derived
    // editors do that.
    return Contrahent->Differs(card.contrahent, card.contrah_dep) || FReceipt->isChecked() != card.receipt ||
           Transport->Differs(card) || MemoStoreText(FComment, 200) != card.comment.text() ||
           FPrintComment->isChecked() != card.print_comment || MemoStoreText(FDest, 200) != card.dest.text() ||
           DateEditValue(FSignatureDate) != SignatureDateOf(card) || FCustomOwner->isChecked() != card.custom_owner ||
           MemoStoreText(FCustomOwnerAddress, 200) != card.custom_owner_address.text();
}

// Writes back what ShowPages shows. Number, mass, waste code, department and period are not
// touched, so the callers must set them.
void TKezseieKpoEntryFrame::StorePages(TKpo &card) const
{
    card.comment = MemoStoreText(FComment, 200);
    card.print_comment = FPrintComment->isChecked();
    card.dest = MemoStoreText(FDest, 200);
    card.receipt = FReceipt->isChecked();
    card.contrahent = Contrahent->Contrahent;
    card.contrah_dep = Contrahent->Dep;
    Transport->StoreInto(card);
    const QDate date = ShownDate();
    card.date = QDateTime(date, QTime(0, 0));
    card.signature_date = QDateTime(DateEditValue(FSignatureDate), QTime(0, 0));
    card.monthly = IsMonthly();
    card.month = card.monthly ? MonthNameOfDate(date).toLower() : QString();
    // In periods up to 2014 the box is hidden, and the flag is stored as false whatever its state.
    card.custom_owner = Era() >= 2 && FCustomOwner->isChecked();
    card.custom_owner_address = MemoStoreText(FCustomOwnerAddress, 200);
}

bool TKezseieKpoEntryFrame::CheckSignatureDate(const QString &message) const
{
    if (FSignatureDate->isHidden())
        return true;
    const QDate signature = DateEditValue(FSignatureDate);
    // For a single day the issue date may equal the transfer date but not precede it: 10 March
    // with an issue date of 9 March is refused. A monthly card is measured against the first date
    // of its month range, so the exact day in FDate does not matter.
    const bool refused = IsMonthly() ? signature < KepMonthlyDates(Year(), DateEditValue(FDate).month()).first
                                     : DateEditValue(FDate) > signature;
    if (refused)
        MainServices().ShowInfo(message);
    return !refused;
}

void TKezseieKpoEntryFrame::TakeCardNumber(int kind, const TWasteCodePtr &code)
{
    // Only a truly empty field gets a number; a typed one stays. The proposal uses the contractor
    // and day on the screen, since the card may not have them yet.
    if (FNumber->text().isEmpty()) {
        FNumber->setText(ProposeDocumentNumber(kind, code, Contrahent->Contrahent, QString(), ShownDate()));
        // Another workstation may have taken it meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            FNumber->setText(fresh);
    }
    FNumber->setPlaceholderText(QString());
}

// ================================================================ input handlers

void TKezseieKpoEntryFrame::Changed()
{
    // Without this test, filling the fields or clearing them with no entry shown would mark the
    // editor as modified.
    if (Filling || !CurrentBean)
        return;
    CheckModified();
    // Something not saved: "Drukuj..." prints the card as it was stored.
    ApplyGlowButtonTheme(PrintElementButton, HasChanges() ? 1 : 2);
}

void TKezseieKpoEntryFrame::ContrahentChosen()
{
    if (Filling)
        return;
    const TContrahentPtr &contrahent = Contrahent->Contrahent;
    // A contractor chosen brings its vehicles (a transfer also its usual destination).
    if (contrahent != m_contrahent) {
        // Compared by pointer with the last contractor, so choosing the same one again keeps a
        // destination typed by hand. On a receipt the destination is the user's own address and is
        // not replaced.
        m_contrahent = contrahent;
        if (Side != ReceivedZseie)
            FDest->setPlainText(contrahent ? contrahent->dest.text() : QString());
        Transport->SetReceiver(contrahent);
    }
    Changed();
}

void TKezseieKpoEntryFrame::PrintElementButtonClick()
{
    const TKpoPtr card = Card();
    // A card that was never stored has no Id, and nothing is printed.
    if (!card || card->Id <= 0)
        return;
    // These checks read the working card, which gets the fields only at a save. Choosing a
    // contractor is therefore not enough, and the messages also ask for the card to be saved.
    if (Side == ReceivedZseie) {
        if (!card->contrahent) {
            MainServices().ShowInfo(QStringLiteral("Musisz wybrać kontrahenta i zapisać kartę"));
            return;
        }
        if (card->transport_type == -1) {
            MainServices().ShowInfo(QStringLiteral("Musisz wybrać transportującego i zapisać kartę"));
            return;
        }
    }
    PrintKpoCardAlone(card, PrintElementButton);
}
