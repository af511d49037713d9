/*
 * Editors for waste cards kept on paper: one shared form for KPO and KPOK, shaped by the card's
 * role and by a TShape fixed at construction. ShowBean takes a working copy through TakeCard and
 * fills the controls while m_showing silences Changed; later edits reach Changed, which rechecks
 * the modified state. SaveBean writes the form into a further copy, and StoreCard stores it, then
 * copies the result to the working card and the list's bean. The paper KPO adds service data and
 * waste parts, the paper KPOK a commune.
 */
#include "BdoIssuedCardUnits.h"

#include "AdministrativeSelevtionUnit.h"
#include "AppErrors.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoPartListUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoScreenUtils.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Tab positions in the order the pages are added: 0, 1 and 2 by the shared constructor, 3 by
// TBdoKpoIssuedFrame. Reordering or dropping an AddPage call would make these numbers point at the
// wrong tab.
enum TIssuedPage { ipBasic, ipAdditional, ipParties, ipParts };

// Builds the time from hour and minute alone. The fields show HH:mm, so seconds left in the
// control would be invisible to the user: 14:35:20 becomes 14:35:00.
QDateTime PaperDateTime(const QDateEdit *date, const QTimeEdit *time)
{
    const QTime t = time->time();
    return QDateTime(date->date(), QTime(t.hour(), t.minute()));
}

// Cuts a stored moment to the precision of PaperDateTime, so that both sides of a comparison
// match. 14:35:50 turns into 14:35:00, cut and not rounded. An invalid value stays invalid and so
// differs from a date read from the fields.
QDateTime PaperMinute(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return QDateTime(value.date(), QTime(value.time().hour(), value.time().minute()));
}

// Masses are shown with 4 decimals.
bool SamePaperMass(double shown, double stored)
{
    return RoundHalfUp(4, shown) == RoundHalfUp(4, stored);
}

// Tells a real date from an empty one. Invalid values and years up to 1900 count as empty:
// 31.12.1900 is not set, 01.01.1901 is.
bool PaperDateSet(const QDateTime &value)
{
    return value.isValid() && value.date().year() > 1900;
}

void ShowPaperDateTime(QDateEdit *date, QTimeEdit *time, const QDateTime &value)
{
    date->setDate(value.date());
    time->setTime(QTime(value.time().hour(), value.time().minute()));
}

QDateEdit *NewPaperDateEdit(QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

QTimeEdit *NewPaperTimeEdit(QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    return edit;
}

// Offers known vehicles but accepts a typed number, which NoInsert keeps out of the list.
// setEditable has to come before lineEdit, which is null for a combo that is not editable.
QComboBox *NewPaperCarCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(100);
    return combo;
}

void FillPaperCars(QComboBox *combo, const TContrahentPtr &contrahent)
{
    QStringList numbers;
    if (contrahent)
        for (const TCarNumberPtr &car : contrahent->car_numbers)
            if (!car->Deleted)
                numbers << car->number.text();
    // The text is read before refilling and put back after it, so a number already typed or loaded
    // survives a change of contractor even when the new one has no such vehicle. For this reason
    // ShowBean must empty the fields itself between two cards.
    const QString text = combo->currentText();
    const QSignalBlocker blocker(combo);
    PopulateVehicleNumberCombo(combo, numbers);
    combo->setEditText(text);
}

QString PaperPartyName(const TContrahent *contrahent)
{
    if (!contrahent)
        return QStringLiteral("-");
    return contrahent->longname.text().isEmpty() ? contrahent->short_name.text() : contrahent->longname.text();
}

TBeanList PaperContrahents()
{
    TBeanList beans;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        if (!contrahent->Deleted)
            beans.push_back(contrahent);
    return beans;
}

QString PaperMemoText(const QPlainTextEdit *edit)
{
    return edit->toPlainText();
}

// A contractor loaded with its departments and vehicles.
TContrahentPtr LoadedParty(const TContrahentPtr &contrahent)
{
    if (contrahent && contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    return contrahent;
}

} // namespace

// ================================================================ ticked date

void TTickedDateTime::Show(const QDateTime &value, const QDateTime &fallback) const
{
    // A date not set shows the fallback with the tick off: the tick, not the date in view, says
    // whether there is a value to store.
    const bool set = PaperDateSet(value);
    Tick->setChecked(set);
    ShowPaperDateTime(Date, Time, set ? value : fallback);
    Time->setEnabled(set);
}

QDateTime TTickedDateTime::Value() const
{
    return Tick->isChecked() ? PaperDateTime(Date, Time) : QDateTime();
}

// Ticked, the shown minute is compared with the stored one; a date ticked for the first time
// differs because the stored side is invalid. Unticked, there is a difference just when a date was
// stored, whatever the field displays.
bool TTickedDateTime::Differs(const QDateTime &stored) const
{
    if (Tick->isChecked())
        return PaperDateTime(Date, Time) != PaperMinute(stored);
    return PaperDateSet(stored);
}

// ================================================================ building

TBdoIssuedCardFrame::TBdoIssuedCardFrame(const TShape &shape) : m_shape(shape)
{
    SetDirectSave(true);
    SavedMessage.clear();
    NumberingKind = 1;
    CaptionLabel->setText(QStringLiteral("Karta papierowa:"));
    FCaption = TitleLabel;

    BasicDataPage = AddPage(QStringLiteral("Dane podstawowe"));
    KpoPager = Pager;
    AdditionalDataPage = AddPage(QStringLiteral("Dane dodatkowe"));
    ContrahentTransportPage = AddPage(QStringLiteral("Przejmujący, \ntransport"));
    // The parties sit on the first page, added there by BuildPartyGroups. The third tab is hidden
    // and not left out, so that the parts page of the paper KPO still comes at position 3.
    KpoPager->setTabVisible(ipParties, false);

    // The order matters: BuildPartyGroups appends to the form begun by BuildBasicPage, and
    // BuildAdditionalPage wires the tick of FTransportDate, whose controls BuildBasicPage creates.
    BuildBasicPage();
    BuildPartyGroups();
    BuildAdditionalPage();

    PrintKpoBtn = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    AddBottomButton(PrintKpoBtn);
    connect(PrintKpoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintKpoBtnClick(); }); });
    resize(900, 640);
}

TBdoIssuedCardFrame::~TBdoIssuedCardFrame() = default;

void TBdoIssuedCardFrame::BuildBasicPage()
{
    auto *form = static_cast<QFormLayout *>(BasicDataPage->layout());
    FNumber = new QLineEdit(BasicDataPage);
    FNumber->setMaxLength(100);
    NumberEdit = FNumber;
    form->addRow(QStringLiteral("Numer"), FNumber);
    connect(FNumber, &QLineEdit::textChanged, this, [this] { Changed(); });
    // FCommune is made for a KPOK alone; TBdoKpokIssuedFrame fills and reads it. The activated
    // signal comes from a user's choice and not from setCurrentIndex, so filling the combo does
    // not count as an edit.
    if (m_shape.Kpok) {
        FCommune = new QComboBox(BasicDataPage);
        form->addRow(QStringLiteral("Gmina"), FCommune);
        connect(FCommune, &QComboBox::activated, this, [this] { Changed(); });
    }

    WastecodeGB = new QGroupBox(QStringLiteral("Kod odpadu"), BasicDataPage);
    auto *code = new QHBoxLayout(WastecodeGB);
    FWastecodeL = NewValueLabel(WastecodeGB);
    FWastecodeL->setWordWrap(true);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz..."), WastecodeGB);
    code->addWidget(FWastecodeL, 1);
    code->addWidget(ChooseWasteCodeBtn);
    form->addRow(WastecodeGB);
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });

    auto *dates = new QWidget(BasicDataPage);
    auto *row = new QHBoxLayout(dates);
    row->setContentsMargins(0, 0, 0, 0);
    LPlannedDate = new QLabel(QStringLiteral("Data i godzina rozpoczęcia\ntransportu"), dates);
    FPlannedDate = NewPaperDateEdit(dates);
    FPlannedTime = NewPaperTimeEdit(dates);
    LTransportDate = new QLabel(QStringLiteral("Faktyczna data i godzina\nrozpoczęcia transportu"), dates);
    FTransportDate.Tick = new QCheckBox(dates);
    FTransportDate.Date = NewPaperDateEdit(dates);
    FTransportDate.Time = NewPaperTimeEdit(dates);
    for (QWidget *w : std::initializer_list<QWidget *>{LPlannedDate, FPlannedDate, FPlannedTime})
        row->addWidget(w);
    row->addSpacing(20);
    for (QWidget *w : std::initializer_list<QWidget *>{LTransportDate, FTransportDate.Tick, FTransportDate.Date,
                                                       FTransportDate.Time})
        row->addWidget(w);
    row->addStretch(1);
    form->addRow(dates);

    auto *more = new QWidget(BasicDataPage);
    auto *moreRow = new QHBoxLayout(more);
    moreRow->setContentsMargins(0, 0, 0, 0);
    // Without a declared mass the field is not created, which is why ShowBean, HasChanges and
    // SaveBean test FMass first; the card then keeps the mass it has.
    if (m_shape.DeclaredMass) {
        FMass = NewNumberEdit(more, 4, [this] { Changed(); });
        RefuseNegativeMass(FMass);
        moreRow->addWidget(new QLabel(QStringLiteral("Masa [Mg]"), more));
        moreRow->addWidget(FMass);
        moreRow->addSpacing(20);
    }
    auto *approval = new QGroupBox(QStringLiteral("Zatwierdził"), more);
    auto *approvalRow = new QHBoxLayout(approval);
    FApprovalUser = new QLineEdit(approval);
    FApprovalUser->setMaxLength(100);
    FApprovedDate = NewPaperDateEdit(approval);
    FApprovedTime = NewPaperTimeEdit(approval);
    approvalRow->addWidget(new QLabel(QStringLiteral("Imię i nazwisko"), approval));
    approvalRow->addWidget(FApprovalUser, 1);
    approvalRow->addWidget(new QLabel(QStringLiteral("Data i godzina"), approval));
    approvalRow->addWidget(FApprovedDate);
    approvalRow->addWidget(FApprovedTime);
    moreRow->addWidget(approval, 1);
    form->addRow(more);

    FAdditionalInfo = NewMemoEdit(BasicDataPage, 200, [this] { Changed(); });
    FAdditionalInfo->setFixedHeight(40);
    form->addRow(QStringLiteral("Informacje dodatkowe"), FAdditionalInfo);

    // The two fields of the transport date are connected in these loops, so BuildAdditionalPage
    // leaves them out; connected twice, one edit would run Changed twice.
    for (QDateEdit *date : {FPlannedDate, FTransportDate.Date, FApprovedDate})
        connect(date, &QDateEdit::dateChanged, this, [this] { Changed(); });
    for (QTimeEdit *time : {FPlannedTime, FTransportDate.Time, FApprovedTime})
        connect(time, &QTimeEdit::timeChanged, this, [this] { Changed(); });
    connect(FApprovalUser, &QLineEdit::textChanged, this, [this] { Changed(); });
}

namespace {

// The button ids are the positions of the captions, and SaveBean stores them: for a party 0 is a
// contractor and 1 an own department, for transport 0 is own, 1 the other party and 2 external.
// Captions must therefore keep their order.
QButtonGroup *AddPaperRadios(QWidget *panel, const QStringList &captions)
{
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(panel);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], panel);
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    return group;
}

// A contractor's label with "Wybierz..." and, when asked, its search box.
QWidget *NewPaperPartyRow(QWidget *parent, QLabel *&label, QPushButton *&choose, TLookupEdit **search)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    label = NewValueLabel(panel);
    label->setText(QStringLiteral("-"));
    choose = new QPushButton(QStringLiteral("Wybierz..."), panel);
    row->addWidget(label, 1);
    row->addWidget(choose);
    column->addLayout(row);
    if (search) {
        *search = new TLookupEdit(QStringLiteral("szukaj..."), panel);
        column->addWidget(*search);
    }
    return panel;
}

} // namespace

void TBdoIssuedCardFrame::BuildPartyGroups()
{
    auto *parties = new QWidget(BasicDataPage);
    auto *row = new QHBoxLayout(parties);
    row->setContentsMargins(0, 0, 0, 0);

    // The sender (the collector of a collection KPOK).
    SenderGB = new QGroupBox(m_shape.SenderCaption, parties);
    auto *sender = new QVBoxLayout(SenderGB);
    SenderTypePnl = new QWidget(SenderGB);
    FSenderType = AddPaperRadios(SenderTypePnl, {QStringLiteral("Kontrahent"), QStringLiteral("Oddział firmy")});
    sender->addWidget(SenderTypePnl);
    SenderTypePnl->setVisible(m_shape.SenderKind);
    SenderContrahentPnl = new QWidget(SenderGB);
    auto *senderForm = new QVBoxLayout(SenderContrahentPnl);
    senderForm->setContentsMargins(0, 0, 0, 0);
    // Without SenderPlace a null pointer is passed and no search box is made, which is why
    // FSearchContrahentSender is tested before use below and in ResetFrame.
    senderForm->addWidget(NewPaperPartyRow(SenderContrahentPnl, FSenderContrahentL, ChooseSenderBtn,
                                           m_shape.SenderPlace ? &FSearchContrahentSender : nullptr));
    FSenderContrahentDepartment = new QComboBox(SenderContrahentPnl);
    if (m_shape.SenderPlace) {
        senderForm->addWidget(new QLabel(QStringLiteral("Oddział kontrahenta"), SenderContrahentPnl));
        senderForm->addWidget(FSenderContrahentDepartment);
    } else {
        // The combo is made in either case, since ShowPlaces, ShowBean and the signal connections
        // use it without a test; here it is just kept out of sight.
        FSenderContrahentDepartment->hide();
    }
    sender->addWidget(SenderContrahentPnl);
    SenderDepartmentPnl = new QWidget(SenderGB);
    auto *sourceForm = new QFormLayout(SenderDepartmentPnl);
    FSourceDepartment = new QComboBox(SenderDepartmentPnl);
    sourceForm->addRow(QStringLiteral("Oddział firmy"), FSourceDepartment);
    sender->addWidget(SenderDepartmentPnl);
    sender->addStretch(1);
    row->addWidget(SenderGB, 1);

    ReceiverGB = new QGroupBox(QStringLiteral("Przejmujący"), parties);
    auto *receiver = new QVBoxLayout(ReceiverGB);
    ReceiverTypePnl = new QWidget(ReceiverGB);
    FReceiverType = AddPaperRadios(ReceiverTypePnl, {QStringLiteral("Kontrahent"), QStringLiteral("Oddział firmy")});
    receiver->addWidget(ReceiverTypePnl);
    ReceiverContrahentPnl = new QWidget(ReceiverGB);
    auto *receiverForm = new QVBoxLayout(ReceiverContrahentPnl);
    receiverForm->setContentsMargins(0, 0, 0, 0);
    receiverForm->addWidget(
        NewPaperPartyRow(ReceiverContrahentPnl, FReceiverContrahentL, ChooseReceiverBtn, &FSearchContrahentReceiver));
    FReceiverContrahentDepartment = new QComboBox(ReceiverContrahentPnl);
    receiverForm->addWidget(new QLabel(QStringLiteral("Oddział kontrahenta"), ReceiverContrahentPnl));
    receiverForm->addWidget(FReceiverContrahentDepartment);
    receiver->addWidget(ReceiverContrahentPnl);
    ReceiverDepartmentPnl = new QWidget(ReceiverGB);
    auto *destinationForm = new QFormLayout(ReceiverDepartmentPnl);
    FDestinationDepartment = new QComboBox(ReceiverDepartmentPnl);
    destinationForm->addRow(QStringLiteral("Oddział firmy"), FDestinationDepartment);
    receiver->addWidget(ReceiverDepartmentPnl);
    receiver->addStretch(1);
    row->addWidget(ReceiverGB, 1);

    TransportGB = new QGroupBox(QStringLiteral("Transport"), parties);
    auto *transport = new QVBoxLayout(TransportGB);
    auto *kinds = new QWidget(TransportGB);
    FTransportType =
        AddPaperRadios(kinds, {QStringLiteral("Własny"), QStringLiteral("Przejmuj."), QStringLiteral("Zewnętrzny")});
    transport->addWidget(kinds);
    TransportOwnPnl = new QWidget(TransportGB);
    auto *own = new QFormLayout(TransportOwnPnl);
    FOwnCompanyL = NewValueLabel(TransportOwnPnl);
    FOwnCarNumber = NewPaperCarCombo(TransportOwnPnl);
    own->addRow(FOwnCompanyL);
    own->addRow(QStringLiteral("Nr rejestracyjny"), FOwnCarNumber);
    transport->addWidget(TransportOwnPnl);
    TransportConPnl = new QWidget(TransportGB);
    auto *con = new QFormLayout(TransportConPnl);
    FTransportConL = NewValueLabel(TransportConPnl);
    FTransportConL->setText(QStringLiteral("-"));
    FContrahentCarNumber = NewPaperCarCombo(TransportConPnl);
    con->addRow(FTransportConL);
    con->addRow(QStringLiteral("Nr rejestracyjny"), FContrahentCarNumber);
    transport->addWidget(TransportConPnl);
    TransportForeignPnl = new QWidget(TransportGB);
    auto *foreign = new QVBoxLayout(TransportForeignPnl);
    foreign->setContentsMargins(0, 0, 0, 0);
    foreign->addWidget(NewPaperPartyRow(TransportForeignPnl, FTransContrahentL, ChooseTransportBtn,
                                        m_shape.Kpok ? nullptr : &FSearchTransport));
    auto *foreignCar = new QFormLayout;
    FForeignCarNumber = NewPaperCarCombo(TransportForeignPnl);
    foreignCar->addRow(QStringLiteral("Nr rejestracyjny"), FForeignCarNumber);
    foreign->addLayout(foreignCar);
    transport->addWidget(TransportForeignPnl);
    transport->addStretch(1);
    row->addWidget(TransportGB, 1);
    static_cast<QFormLayout *>(BasicDataPage->layout())->addRow(parties);

    // idClicked comes from a click and not from setChecked, so ShowBean, which sets the buttons by
    // code, has to call ShowKindPanels itself.
    for (QButtonGroup *group : {FSenderType, FReceiverType, FTransportType})
        connect(group, &QButtonGroup::idClicked, this, [this] {
            ShowKindPanels();
            Changed();
        });
    for (QComboBox *combo :
         {FSenderContrahentDepartment, FSourceDepartment, FReceiverContrahentDepartment, FDestinationDepartment})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    // Unlike activated above, editTextChanged also follows a text set by code. ShowBean is covered
    // by m_showing and FillPaperCars by its signal blocker.
    for (QComboBox *combo : {FOwnCarNumber, FContrahentCarNumber, FForeignCarNumber})
        connect(combo, &QComboBox::editTextChanged, this, [this] { Changed(); });
    connect(ChooseReceiverBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseReceiverBtnClick(); }); });
    connect(ChooseSenderBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseSenderBtnClick(); }); });
    connect(ChooseTransportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseTransportBtnClick(); }); });
    FSearchContrahentReceiver->Chosen = [this](const TBeanPtr &bean) {
        SetReceiver(std::static_pointer_cast<TContrahent>(bean));
        FSearchContrahentReceiver->clear();
        Changed();
    };
    if (FSearchContrahentSender)
        FSearchContrahentSender->Chosen = [this](const TBeanPtr &bean) {
            SetSender(std::static_pointer_cast<TContrahent>(bean));
            FSearchContrahentSender->clear();
            Changed();
        };
    if (FSearchTransport)
        FSearchTransport->Chosen = [this](const TBeanPtr &bean) {
            SetCarrier(std::static_pointer_cast<TContrahent>(bean));
            FSearchTransport->clear();
            Changed();
        };
}

void TBdoIssuedCardFrame::BuildAdditionalPage()
{
    auto *form = static_cast<QFormLayout *>(AdditionalDataPage->layout());
    // Builds the rows both groups share. The controls are handed back through the reference
    // parameters, and the layout is returned so that the acceptance group can append its mass and
    // remarks.
    const auto ticked = [this](QGroupBox *group, TTickedDateTime &date, QLineEdit *&user) {
        auto *layout = new QFormLayout(group);
        user = new QLineEdit(group);
        user->setMaxLength(100);
        layout->addRow(QStringLiteral("Imię i nazwisko"), user);
        auto *row = new QHBoxLayout;
        date.Tick = new QCheckBox(group);
        date.Date = NewPaperDateEdit(group);
        date.Time = NewPaperTimeEdit(group);
        row->addWidget(date.Tick);
        row->addWidget(date.Date);
        row->addWidget(date.Time);
        row->addStretch(1);
        layout->addRow(QStringLiteral("Data i godzina"), row);
        connect(user, &QLineEdit::textChanged, this, [this] { Changed(); });
        return layout;
    };
    auto *transport = new QGroupBox(QStringLiteral("Zatwierdził transport"), AdditionalDataPage);
    ticked(transport, FTransportConfirmationDate, FTransportConfirmationUser);
    form->addRow(transport);
    auto *acceptance = new QGroupBox(QStringLiteral("Potwierdzenie przyjęcia"), AdditionalDataPage);
    QFormLayout *layout = ticked(acceptance, FAcceptedDate, FAcceptanceUser);
    FCorrectedMass = NewNumberEdit(acceptance, 4, [this] { Changed(); });
    RefuseNegativeMass(FCorrectedMass);
    layout->addRow(QStringLiteral("Masa [Mg]"), FCorrectedMass);
    FComment = NewMemoEdit(acceptance, 200, [this] { Changed(); });
    FComment->setFixedHeight(46);
    layout->addRow(QStringLiteral("Uwagi"), FComment);
    form->addRow(acceptance);

    for (const TTickedDateTime *date : {&FTransportDate, &FTransportConfirmationDate, &FAcceptedDate}) {
        // Copies the control pointers, so the lambda below holds them by value and does not lean
        // on the loop variable, which is gone when the tick is toggled.
        const TTickedDateTime pair = *date;
        connect(pair.Tick, &QCheckBox::toggled, this, [this, pair](bool on) {
            pair.Time->setEnabled(on);
            Changed();
        });
        if (pair.Date != FTransportDate.Date) {
            connect(pair.Date, &QDateEdit::dateChanged, this, [this] { Changed(); });
            connect(pair.Time, &QTimeEdit::timeChanged, this, [this] { Changed(); });
        }
    }
}

// ================================================================ showing

void TBdoIssuedCardFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    const TBeanList contrahents = PaperContrahents();
    FSearchContrahentReceiver->SetBeans(contrahents);
    if (FSearchContrahentSender)
        FSearchContrahentSender->SetBeans(contrahents);
    if (FSearchTransport)
        FSearchTransport->SetBeans(contrahents);
    LimitPickerToPeriod(FPlannedDate, 0);
    LimitPickerToPeriod(FApprovedDate, 0);
}

// Shapes the form by the role: 0 hands waste over, 1 transports and 2 takes over, as the headings
// in ShowBean name them. The group for the role's own side is hidden: sender, transport and
// receiver in that order. It has to run for each card, as the role may differ from the previous
// one.
void TBdoIssuedCardFrame::ApplyRoleLayout()
{
    const int role = Card().role;
    SenderGB->setVisible(role != 0);
    TransportGB->setVisible(role != 1);
    ReceiverGB->setVisible(role != 2);
    ReceiverTypePnl->setVisible(role == 0);
    SenderTypePnl->setVisible(m_shape.SenderKind && role == 2);
    // Option 1 is carriage by the other party of the card: the receiver for role 0, otherwise the
    // sender.
    FTransportType->button(1)->setText(role == 0 ? QStringLiteral("Przejmuj.") : QStringLiteral("Przekazuj."));
    static const QStringList captions{QStringLiteral("Przejmujący, \ntransport"),
                                      QStringLiteral("Przekazujący, \nprzejmujący"),
                                      QStringLiteral("Przekazujący, \ntransport")};
    KpoPager->setTabText(ipParties, captions.value(role, captions[0]));
}

// checkedId is -1 when nothing is checked. The party tests are written against 1, so the
// contractor panel then appears, while the transport tests match no panel at all.
void TBdoIssuedCardFrame::ShowKindPanels()
{
    const int receiver = FReceiverType->checkedId();
    ReceiverContrahentPnl->setVisible(receiver != 1);
    ReceiverDepartmentPnl->setVisible(receiver == 1);
    const int sender = m_shape.SenderKind ? FSenderType->checkedId() : 0;
    SenderContrahentPnl->setVisible(sender != 1);
    SenderDepartmentPnl->setVisible(sender == 1);
    const int transport = FTransportType->checkedId();
    TransportOwnPnl->setVisible(transport == 0);
    TransportConPnl->setVisible(transport == 1);
    TransportForeignPnl->setVisible(transport == 2);
}

void TBdoIssuedCardFrame::ShowOwnDepartment(QComboBox *combo, const TDepartment *department)
{
    const TDepartmentList &departments = CachedCompanyDepartments();
    FillCombo(combo, QStringLiteral("Brak"), DisplayNames(departments));
    int position = -1;
    for (int i = 0; department && i < int(departments.size()); ++i)
        if (departments[std::size_t(i)]->Id == department->Id)
            position = i;
    // A position in the department list is not yet a combo index, because of the extra Brak row.
    // max puts a department that is missing or no longer listed on the first row, so the combo is
    // not left without a choice.
    combo->setCurrentIndex(std::max(0, ComboIndexOfListPosition(combo, position)));
}

TDepartmentPtr TBdoIssuedCardFrame::ChosenOwnDepartment(const QComboBox *combo) const
{
    return ComboBean(combo, CachedCompanyDepartments());
}

// Without a contractor the answer is null whatever row is current. The validation relies on that:
// one test of the place covers a missing contractor too.
TContrahentDepPtr TBdoIssuedCardFrame::ChosenPlace(const QComboBox *combo, const TContrahentPtr &contrahent) const
{
    return contrahent ? ComboBean(combo, contrahent->departments) : nullptr;
}

void TBdoIssuedCardFrame::ShowPlaces(QComboBox *combo, const TContrahentPtr &contrahent)
{
    // The department chosen stays when the new contractor has it.
    const TContrahentDepPtr before = ChosenPlace(combo, contrahent);
    PopulateContrahentDepCombo(combo, contrahent.get(), before.get());
}

// Fills the form from a copy, so the fields of the list's bean stay as they are until a save. The
// order is tight: silence, copy, reset of earlier choices, values, parties, panels, subclass
// values and last the modified state.
void TBdoIssuedCardFrame::ShowBean(const TBeanPtr &bean)
{
    if (!bean) {
        TBeanEditFrame::ShowBean(nullptr);
        return;
    }
    // From here on, setting controls by code must not count as editing: Changed does nothing while
    // this flag is set.
    m_showing = true;
    const TBeanPtr copy = TakeCard(bean);
    TBeanEditFrame::ShowBean(copy);
    const TBdoKpoBase &card = Card();
    ChosenWasteCode.reset();
    ChosenReceiver.reset();
    ChosenSender.reset();
    ChosenCarrier.reset();

    static const QStringList headings{QStringLiteral("Przekazanie"), QStringLiteral("Transport"),
                                      QStringLiteral("Przejęcie")};
    FCaption->setText(headings.value(card.role));
    // A new card without a number shows a hint, and SaveBean calls TakeNumberIfEmpty for it. A
    // stored card counts as numbered even when its number is empty, so it shows an empty field
    // without the hint.
    const bool numbered = !card.number.text().isEmpty() || card.Id > 0;
    FNumber->setText(numbered ? card.number.text() : QString());
    FNumber->setPlaceholderText(numbered ? QString() : QStringLiteral("{automatyczne}"));
    ApplyRoleLayout();

    // Emptied for all three kinds, since FillPaperCars keeps the text it finds; otherwise the
    // previous card's vehicle would turn up again under a kind this card does not use.
    for (QComboBox *combo : {FOwnCarNumber, FContrahentCarNumber, FForeignCarNumber}) {
        const QSignalBlocker blocker(combo);
        combo->setEditText(QString());
    }
    // The card stores one vehicle number, and the transport kind says which of the three fields it
    // belongs to. CarNumberOfTransport makes the same choice when saving.
    QComboBox *car = card.transport_type == 2   ? FForeignCarNumber
                     : card.transport_type == 1 ? FContrahentCarNumber
                                                : FOwnCarNumber;
    car->setEditText(card.car_number);

    const QDateTime fallback =
        WorkingContext().CurrentPeriod
            ? DefaultEntryDateToMinute(PeriodSpanOf(*WorkingContext().CurrentPeriod, WorkingContext().CurrentSemester))
            : QDateTime::currentDateTime();
    ShowPaperDateTime(FPlannedDate, FPlannedTime, PaperDateSet(card.planned_date) ? card.planned_date : fallback);
    ShowPaperDateTime(FApprovedDate, FApprovedTime, PaperDateSet(card.approved_date) ? card.approved_date : fallback);
    FTransportDate.Show(card.transport_date, fallback);
    FAcceptedDate.Show(card.accepted_date, fallback);
    FTransportConfirmationDate.Show(card.transport_confiration_date, fallback);

    SetWasteCode(card.wastecode);
    // On a KPOK the code can be chosen while the card has none. On a KPO it can be changed until
    // mass has been recorded: with a code and a recorded mass of 0 the button works, with 2.5 or
    // -2.5 it is disabled, and without a code it works whatever the mass.
    ChooseWasteCodeBtn->setEnabled(m_shape.Kpok ? !card.wastecode : !(card.wastecode && std::abs(RecordedMass()) > 0));
    FOwnCompanyL->setText(WorkingContext().CurrentCompany ? WorkingContext().CurrentCompany->GetDisplayName()
                                                          : QString());
    if (FMass)
        FMass->setValue(card.mass);
    FCorrectedMass->setValue(card.corrected_mass);

    // When no button has the given id, the group is emptied, so that the previous card's choice
    // does not stay on the screen.
    const auto check = [](QButtonGroup *group, int id) {
        if (QAbstractButton *button = group->button(id)) {
            button->setChecked(true);
        } else if (QAbstractButton *checked = group->checkedButton()) {
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // for that one step.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    };
    check(FSenderType, card.sender_type);
    ShowOwnDepartment(FSourceDepartment, card.source_department.get());
    check(FReceiverType, card.receiver_type);
    ShowOwnDepartment(FDestinationDepartment, card.receiver_department.get());
    // Emptied first because SetReceiver and SetSender go through ShowPlaces, which keeps a
    // department already chosen; that choice would still be the previous card's.
    PopulateContrahentDepCombo(FReceiverContrahentDepartment, nullptr, nullptr);
    PopulateContrahentDepCombo(FSenderContrahentDepartment, nullptr, nullptr);
    SetReceiver(card.contrahent);
    if (ChosenReceiver)
        PopulateContrahentDepCombo(FReceiverContrahentDepartment, ChosenReceiver.get(),
                                   card.contrahent_department.get());
    // Has to follow SetReceiver: both write the name and vehicles for option 1, and the later call
    // wins. With role 2 that leaves the sender there.
    SetSender(card.sender);
    if (ChosenSender)
        PopulateContrahentDepCombo(FSenderContrahentDepartment, ChosenSender.get(), card.sender_department.get());
    check(FTransportType, card.transport_type);
    SetCarrier(card.carrier);
    car->setEditText(card.car_number);
    ShowKindPanels();

    FComment->setPlainText(card.comment.text());
    FAdditionalInfo->setPlainText(card.additional_info.text());
    FAcceptanceUser->setText(card.acceptance_user);
    FApprovalUser->setText(card.approval_user);
    FTransportConfirmationUser->setText(card.transport_confiration_user);
    ShowOwnValues();
    if (card.Id == 0)
        KpoPager->setCurrentIndex(ipBasic);
    m_showing = false;
    // A new card counts as modified before a single edit, a stored one as unmodified. Set last, so
    // that nothing done while showing overrides it.
    Modified = card.Id == 0;
    SetSaveButtonStyle(Modified ? 2 : 1);
}

// ================================================================ choices

void TBdoIssuedCardFrame::SetWasteCode(const TWasteCodePtr &code)
{
    ChosenWasteCode = code;
    FWastecodeL->setText(WasteCodeText(code.get()));
}

// LoadedParty fills the very object it is given and returns it, so contrahent has its vehicles and
// departments by the time the last two calls read them. Loading later would leave both lists
// without them.
void TBdoIssuedCardFrame::SetReceiver(const TContrahentPtr &contrahent)
{
    ChosenReceiver = LoadedParty(contrahent);
    FReceiverContrahentL->setText(PaperPartyName(contrahent.get()));
    FTransportConL->setText(PaperPartyName(contrahent.get()));
    FillPaperCars(FContrahentCarNumber, contrahent);
    ShowPlaces(FReceiverContrahentDepartment, contrahent);
}

void TBdoIssuedCardFrame::SetSender(const TContrahentPtr &contrahent)
{
    ChosenSender = LoadedParty(contrahent);
    FSenderContrahentL->setText(PaperPartyName(contrahent.get()));
    // With role 0 the sender group is hidden, and a null sender must not wipe the receiver's name
    // and vehicles, which SetReceiver has just written for option 1. With other roles an empty
    // sender shows there as a dash.
    if (contrahent || Card().role != 0) {
        // The last party chosen carries under option 1.
        FTransportConL->setText(PaperPartyName(contrahent.get()));
        FillPaperCars(FContrahentCarNumber, contrahent);
    }
    ShowPlaces(FSenderContrahentDepartment, contrahent);
}

void TBdoIssuedCardFrame::SetCarrier(const TContrahentPtr &carrier)
{
    ChosenCarrier = LoadedParty(carrier);
    FTransContrahentL->setText(PaperPartyName(carrier.get()));
    FillPaperCars(FForeignCarNumber, carrier);
}

void TBdoIssuedCardFrame::ChooseWasteCodeBtnClick()
{
    OpenWasteCodeChooser([this](const TWasteCodePtr &code) {
        SetWasteCode(code);
        Changed();
    });
}

void TBdoIssuedCardFrame::ChooseReceiverBtnClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &contrahent) {
        SetReceiver(contrahent);
        Changed();
    });
}

void TBdoIssuedCardFrame::ChooseSenderBtnClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &contrahent) {
        SetSender(contrahent);
        Changed();
    });
}

void TBdoIssuedCardFrame::ChooseTransportBtnClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &carrier) {
        SetCarrier(carrier);
        Changed();
    });
}

// Where the controls' signals arrive. While ShowBean is still filling the form, controls and card
// disagree, and a check at that point would report false changes.
void TBdoIssuedCardFrame::Changed()
{
    if (!m_showing)
        CheckModified();
}

// ================================================================ checks and save

bool TBdoIssuedCardFrame::HasChanges()
{
    if (!CurrentBean)
        return false;
    const TBdoKpoBase &card = Card();
    const auto differs = [](const QString &a, const QString &b) { return a.trimmed() != b.trimmed(); };
    // Compares at the precision of the form: dates to the minute, masses to 4 decimals, so a
    // stored 12.34561 shown as 12.3456 is no change. Vehicles and parties are not among the terms,
    // and subclass values come last through OwnValuesDiffer.
    return differs(FNumber->text(), card.number.text()) ||
           BdoBeanId(ChosenWasteCode.get()) != BdoBeanId(card.wastecode.get()) ||
           PaperMemoText(FComment) != card.comment.text() ||
           PaperMemoText(FAdditionalInfo) != card.additional_info.text() ||
           (FMass && !SamePaperMass(FMass->value(), card.mass)) ||
           !SamePaperMass(FCorrectedMass->value(), card.corrected_mass) ||
           differs(FAcceptanceUser->text(), card.acceptance_user) ||
           differs(FApprovalUser->text(), card.approval_user) ||
           differs(FTransportConfirmationUser->text(), card.transport_confiration_user) ||
           PaperDateTime(FPlannedDate, FPlannedTime) != PaperMinute(card.planned_date) ||
           PaperDateTime(FApprovedDate, FApprovedTime) != PaperMinute(card.approved_date) ||
           FTransportDate.Differs(card.transport_date) || FAcceptedDate.Differs(card.accepted_date) ||
           FTransportConfirmationDate.Differs(card.transport_confiration_date) || OwnValuesDiffer();
}

// The result is false in every case, so a check can mark the control, tell the user and stop in
// one statement; one problem is reported at a time.
bool TBdoIssuedCardFrame::Refuse(QWidget *control, const QString &message)
{
    MarkError(control);
    MainServices().ShowInfo(message);
    return false;
}

// Checks the giving side of a card taken over, role 2. A contractor alone is not enough, a
// department of it is needed too. The paper KPOK has its own version with different rules.
bool TBdoIssuedCardFrame::ValidateSender()
{
    const int sender = FSenderType->checkedId();
    if (sender == 1 && !ChosenOwnDepartment(FSourceDepartment))
        return Refuse(FSourceDepartment, QStringLiteral("Należy wybrać oddział firmy"));
    if (sender == 0 && !ChosenPlace(FSenderContrahentDepartment, ChosenSender))
        return Refuse(FSenderContrahentDepartment, QStringLiteral("Należy wybrać oddział kontrahenta i oddział"));
    if (FTransportType->checkedId() == 2 && !ChosenCarrier)
        return Refuse(ChooseTransportBtn, QStringLiteral("Należy wybrać firmę transportową"));
    return true;
}

// The waste code is required for each role. Role 0 also checks receiver and transport, role 2 goes
// on to ValidateSender, and role 1 needs nothing more.
bool TBdoIssuedCardFrame::ValidateInput()
{
    if (!ChosenWasteCode)
        return Refuse(ChooseWasteCodeBtn, QStringLiteral("Należy wybrać kod odpadu"));
    const int role = Card().role;
    if (role == 0) {
        const int receiver = FReceiverType->checkedId();
        if (receiver == 1 && !ChosenOwnDepartment(FDestinationDepartment))
            return Refuse(FDestinationDepartment, QStringLiteral("Należy wybrać oddział firmy"));
        if (receiver == 0 && !ChosenPlace(FReceiverContrahentDepartment, ChosenReceiver))
            return Refuse(FReceiverContrahentDepartment, QStringLiteral("Należy wybrać oddział kontrahenta i oddział"));
        if (FTransportType->checkedId() == 2 && !ChosenCarrier)
            return Refuse(ChooseTransportBtn, QStringLiteral("Należy wybrać firmę transportową"));
        // Option 1 means that the receiving contractor carries the waste. With an own department
        // as receiver there is no such contractor, so the combination is refused.
        if (receiver == 1 && FTransportType->checkedId() == 1)
            return Refuse(TransportGB, QStringLiteral("Dla transportu między oddziałami należy wybrać transport "
                                                      "własny lub zewnętrzny"));
    } else if (role == 2) {
        return ValidateSender();
    }
    return true;
}

TWasteCodePtr TBdoIssuedCardFrame::NumberingWasteCode() const
{
    return ChosenWasteCode;
}

QDate TBdoIssuedCardFrame::NumberingDate() const
{
    return FPlannedDate->date();
}

// With no kind checked the own vehicle is read, which agrees with SaveBean storing transport_type
// 0 in that case.
QString TBdoIssuedCardFrame::CarNumberOfTransport() const
{
    switch (FTransportType->checkedId()) {
    case 2:
        return FForeignCarNumber->currentText();
    case 1:
        return FContrahentCarNumber->currentText();
    default:
        return FOwnCarNumber->currentText();
    }
}

// Runs no checks of its own. Saved turns true after StoreCard has returned, so an exception on the
// way leaves it false for whoever reads it.
void TBdoIssuedCardFrame::SaveBean()
{
    Saved = false;
    // Has to come before FNumber is read below, so that a number taken for a new card gets stored
    // with it.
    if (Card().Id == 0)
        TakeNumberIfEmpty();
    // Working on a copy means that a failed store leaves the shown card as it was, and HasChanges
    // still sees the edits.
    const TBdoKpoBasePtr edited = CopyOfCard();
    TBdoKpoBase &card = *edited;
    const TWorkingContext &context = WorkingContext();
    card.number = FNumber->text().left(100);
    card.company = context.CurrentCompany;
    card.department = context.CurrentDepartment;
    card.period = context.CurrentPeriod;
    if (FMass)
        card.mass = FMass->value();
    card.corrected_mass = FCorrectedMass->value();
    card.wastecode = ChosenWasteCode;
    card.planned_date = PaperDateTime(FPlannedDate, FPlannedTime);
    card.approved_date = PaperDateTime(FApprovedDate, FApprovedTime);
    card.transport_date = FTransportDate.Value();
    card.accepted_date = FAcceptedDate.Value();
    card.transport_confiration_date = FTransportConfirmationDate.Value();

    const int receiver = FReceiverType->checkedId();
    // With no receiver kind checked neither branch runs and the card keeps the receiver it had.
    // That can happen with role 2, where the whole receiver group is hidden.
    if (receiver == 0) {
        card.receiver_type = 0;
        card.contrahent = ChosenReceiver;
        card.contrahent_department = ChosenPlace(FReceiverContrahentDepartment, ChosenReceiver);
    } else if (receiver == 1) {
        card.receiver_type = 1;
        card.receiver_department = ChosenOwnDepartment(FDestinationDepartment);
        card.contrahent.reset();
        card.contrahent_department.reset();
    }
    // Where both sender kinds are offered, choosing one clears the fields of the other, so a
    // contractor and an own department are not stored together.
    if (m_shape.SenderKind) {
        const int sender = FSenderType->checkedId();
        if (sender == 0) {
            card.sender_type = 0;
            card.source_department.reset();
            card.sender = ChosenSender;
            card.sender_department = ChosenPlace(FSenderContrahentDepartment, ChosenSender);
        } else if (sender == 1) {
            card.sender_type = 1;
            card.source_department = ChosenOwnDepartment(FSourceDepartment);
            card.sender.reset();
            card.sender_department.reset();
        }
    } else {
        card.sender = ChosenSender;
        card.sender_department = m_shape.SenderPlace ? ChosenPlace(FSenderContrahentDepartment, ChosenSender) : nullptr;
    }

    card.transport_type = std::max(0, FTransportType->checkedId());
    // A firm picked earlier and then given up for another kind of transport is not stored.
    card.carrier = card.transport_type == 2 ? ChosenCarrier : nullptr;
    card.car_number = CarNumberOfTransport();
    card.comment = PaperMemoText(FComment).left(255);
    card.additional_info = PaperMemoText(FAdditionalInfo).left(255);
    card.acceptance_user = FAcceptanceUser->text().trimmed();
    card.approval_user = FApprovalUser->text().trimmed();
    card.transport_confiration_user = FTransportConfirmationUser->text().trimmed();
    // The subclass values have to be in the copy before StoreCard, which stores it and overwrites
    // the working card with it.
    CopyOwnValues(card);
    StoreCard(edited);
    Saved = true;
    FNumber->setPlaceholderText(QString());
    MainServices().ShowToast(QStringLiteral("KPO została zapisana"));
}

void TBdoIssuedCardFrame::PrintKpoBtnClick()
{
    if (!NumbersAccepted() || !ValidateInput())
        return;
    TBdoKpoReportParameter parameter;
    parameter.BdoKpos.push_back(PrintedCard());
    // Disabled while the report runs, so that a second click cannot start another. An exception
    // must enable it again before travelling on, or the button would stay dead.
    PrintKpoBtn->setEnabled(false);
    try {
        RunBdoKpoReport(parameter);
    } catch (...) {
        PrintKpoBtn->setEnabled(true);
        throw;
    }
    PrintKpoBtn->setEnabled(true);
}

// ================================================================ paper KPO

TBdoKpoIssuedFrame::TBdoKpoIssuedFrame() : TBdoIssuedCardFrameOf<TBdoKpo>(TShape{})
{
    WastePartPage = AddPage(QStringLiteral("Partie\nodpadów"));
    auto *form = static_cast<QFormLayout *>(AdditionalDataPage->layout());
    FServiceProduced = new QCheckBox(QStringLiteral("Wytworzone w ramach usług"), AdditionalDataPage);
    form->insertRow(0, FServiceProduced);
    ServiceGB = new QGroupBox(AdditionalDataPage);
    auto *service = new QFormLayout(ServiceGB);
    FVoivodship = new QComboBox(ServiceGB);
    FPoviat = new QComboBox(ServiceGB);
    FServiceCommune = new QComboBox(ServiceGB);
    service->addRow(QStringLiteral("Województwo"), FVoivodship);
    service->addRow(QStringLiteral("Powiat"), FPoviat);
    service->addRow(QStringLiteral("Gmina"), FServiceCommune);
    FServiceComment = NewMemoEdit(ServiceGB, 200, [this] { Changed(); });
    FServiceComment->setFixedHeight(40);
    service->addRow(QStringLiteral("Dodatkowe informacje o miejscu wytwarzania odpadów"), FServiceComment);
    form->insertRow(1, ServiceGB);
    ServiceArea = new TAdministrativeSelevtion(this);
    ServiceArea->Bind(FVoivodship, FPoviat, FServiceCommune, nullptr, nullptr);
    ServiceArea->Changed = [this] { Changed(); };
    connect(FServiceProduced, &QCheckBox::toggled, this, [this](bool on) {
        ServiceGB->setEnabled(on);
        Changed();
    });

    // Created without a parent; addRow places it on the page, which then owns it. Its setup waits
    // for InitFrame.
    WasteParts = new TBdoKpoPartListFrame;
    WasteParts->PlacementMode = PlacementStandalone;
    static_cast<QFormLayout *>(WastePartPage->layout())->addRow(WasteParts);
    connect(KpoPager, &QTabWidget::currentChanged, this, [this](int index) {
        // The parts belong to the stored card: changes are saved first.
        if (index == ipParts && m_page != ipParts && !Showing() && HasChanges()) {
            // Going back must not run this handler again, so the pager's own signal is blocked;
            // the page in view still returns to m_page.
            const QSignalBlocker blocker(KpoPager);
            KpoPager->setCurrentIndex(m_page);
            MainServices().ShowInfo(QStringLiteral("Przed przejściem do partii należy zapisać zmiany."));
            return;
        }
        // Remembers the last tab admitted, the one to return to when the parts are refused. It
        // also lets the test above pass when the parts tab is already open.
        m_page = index;
        if (index == ipParts) {
            WasteParts->AdjustWidth();
            WasteParts->AdjustHeight();
            WasteParts->LayoutGrid();
        }
    });
}

void TBdoKpoIssuedFrame::InitFrame()
{
    TBdoIssuedCardFrameOf<TBdoKpo>::InitFrame();
    SetupFrame(*WasteParts);
    WasteParts->setMinimumSize(560, 300);
}

// Keeps the list's object for the later write-back and returns a copy for the form. The cast is
// unchecked, so the bean has to be a TBdoKpo; null has been ruled out by ShowBean.
TBeanPtr TBdoKpoIssuedFrame::TakeCard(const TBeanPtr &bean)
{
    ListBean = std::static_pointer_cast<TBdoKpo>(bean);
    m_card = std::make_shared<TBdoKpo>(*ListBean);
    if (m_card->Id > 0) {
        // Set aside because the load writes into the same object. The value that came with the
        // list's bean is put back, and ShowBean uses it to decide whether the waste code may
        // change.
        const double recorded = m_card->RecordedMass;
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*m_card);
        m_card->RecordedMass = recorded;
    }
    return m_card;
}

// Storing comes first: if it throws, neither the working card nor the list's bean has been
// touched. Both are then overwritten in place, so pointers already held to them see the stored
// values.
void TBdoKpoIssuedFrame::StoreCard(const TBdoKpoBasePtr &card)
{
    auto kpo = std::static_pointer_cast<TBdoKpo>(card);
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);
    *m_card = *kpo;
    if (ListBean)
        *ListBean = *kpo;
    WasteParts->SetKpo(m_card);
}

void TBdoKpoIssuedFrame::ShowOwnValues()
{
    const TBdoKpo &card = *m_card;
    FServiceProduced->setChecked(card.service_produced);
    FServiceComment->setPlainText(card.service_comment.text());
    ServiceArea->FillAdministrativeCombos(card.commune, card.poviat, card.voivodship);
    // Set outright as well, since toggled is not emitted when the tick already has the right
    // state, as with two cards in a row without service data.
    ServiceGB->setEnabled(card.service_produced);
    WasteParts->SetKpo(m_card);
    m_page = KpoPager->currentIndex();
}

void TBdoKpoIssuedFrame::CopyOwnValues(TBdoKpoBase &base) const
{
    auto &card = static_cast<TBdoKpo &>(base);
    card.service_produced = FServiceProduced->isChecked();
    // Without the tick the place fields are emptied, although the disabled controls may still show
    // something, so no leftover place is stored.
    if (card.service_produced) {
        card.service_comment = PaperMemoText(FServiceComment).left(100);
        card.voivodship = ServiceArea->Voivodship;
        card.poviat = ServiceArea->Poviat;
        card.commune = ServiceArea->Commune;
    } else {
        card.service_comment = QString();
        card.voivodship.reset();
        card.poviat.reset();
        card.commune.reset();
    }
}

bool TBdoKpoIssuedFrame::OwnValuesDiffer() const
{
    return FServiceProduced->isChecked() != m_card->service_produced ||
           PaperMemoText(FServiceComment) != m_card->service_comment.text();
}

// ================================================================ paper KPOK

namespace {

// Mode 1 declares a mass and names the sender's department; mode 0 does neither and captions the
// sender as the collector. Neither offers an own department as sender, so ShowKindPanels and
// SaveBean treat it as a contractor.
TBdoIssuedCardFrame::TShape PaperKpokShape(int mode)
{
    TBdoIssuedCardFrame::TShape shape;
    shape.Kpok = true;
    shape.SenderKind = false;
    shape.DeclaredMass = mode == 1;
    shape.SenderPlace = mode == 1;
    if (mode == 0)
        shape.SenderCaption = QStringLiteral("Odbierający");
    return shape;
}

} // namespace

// The shape is passed in because the shared constructor already builds the pages from it, and at
// that point cannot call an override of this class.
TBdoKpokIssuedFrame::TBdoKpokIssuedFrame(int mode) : TBdoIssuedCardFrameOf<TBdoKpok>(PaperKpokShape(mode)) {}

TBeanPtr TBdoKpokIssuedFrame::TakeCard(const TBeanPtr &bean)
{
    ListBean = std::static_pointer_cast<TBdoKpok>(bean);
    m_card = std::make_shared<TBdoKpok>(*ListBean);
    if (m_card->Id > 0) {
        const double recorded = m_card->RecordedMass;
        ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*m_card);
        m_card->RecordedMass = recorded;
    }
    return m_card;
}

void TBdoKpokIssuedFrame::StoreCard(const TBdoKpoBasePtr &card)
{
    // The same order as for the KPO, store first and copy back after, but without a parts list to
    // refresh.
    auto kpok = std::static_pointer_cast<TBdoKpok>(card);
    ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(kpok);
    *m_card = *kpok;
    if (ListBean)
        *ListBean = *kpok;
}

std::shared_ptr<TBdoKpo> TBdoKpokIssuedFrame::PrintedCard() const
{
    // The printout takes what both kinds of card carry.
    auto card = std::make_shared<TBdoKpo>();
    // Assigns the shared base part alone; the fields that TBdoKpo adds itself keep the values of a
    // new card.
    static_cast<TBdoKpoBase &>(*card) = *m_card;
    return card;
}

bool TBdoKpokIssuedFrame::ValidateSender()
{
    // A collector needs no department, so the contractor itself is tested; with SenderPlace the
    // department is, and it cannot be there without its contractor. The sender buttons are not
    // consulted, as a KPOK keeps them hidden.
    if (!m_shape.SenderPlace) {
        if (!ChosenSender)
            return Refuse(ChooseSenderBtn, QStringLiteral("Należy wybrać kontrahenta"));
    } else if (!ChosenPlace(FSenderContrahentDepartment, ChosenSender)) {
        return Refuse(FSenderContrahentDepartment, QStringLiteral("Należy wybrać oddział kontrahenta i oddział"));
    }
    if (FTransportType->checkedId() == 2 && !ChosenCarrier)
        return Refuse(ChooseTransportBtn, QStringLiteral("Należy wybrać firmę transportową"));
    return true;
}

void TBdoKpokIssuedFrame::ShowOwnValues()
{
    PopulateCommuneInfoComboWithNone(FCommune);
    // The card holds a commune while the combo lists commune infos, so the position is looked up
    // first and then turned into a combo index, which allows for the row that means none.
    const int index = CommuneInfoIndexOfCommune(m_card->commune.get());
    FCommune->setCurrentIndex(ComboIndexOfListPosition(FCommune, index));
}

void TBdoKpokIssuedFrame::CopyOwnValues(TBdoKpoBase &card) const
{
    // The list has to be the one the combo was filled from. When no info is found for the current
    // row, the card's commune is emptied.
    const TCommuneInfoPtr info = ComboBean(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
    card.commune = info ? info->commune : nullptr;
}
