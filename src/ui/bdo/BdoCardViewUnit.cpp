/*
 * Gives views of one BDO card their common frame: builders for pages and groups, methods that fill
 * them, and the save and status actions. The builders run first, since the showing methods use
 * most controls without a null test. ShowBean takes a card and ShowWholeCard fills the controls
 * and applies the status rules; the same pass runs again after a save and after a status dialog
 * that moved the card on. m_showing marks that pass, so values set by code do not count as edits.
 * m_page remembers the last accepted page, to which a guarded page change returns.
 */
#include "BdoCardViewUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanListUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FormRows.h"
#include "MainServicesUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// An empty long name falls back to the short one. The overload for a company has the long name
// only; together they let ShowFirm serve both types.
QString FirmName(const TContrahent &contrahent)
{
    return contrahent.longname.text().isEmpty() ? contrahent.short_name.text() : contrahent.longname.text();
}

QString FirmName(const TCompany &company)
{
    return company.longname.text();
}

// The address is taken by value because replace edits the string in place. "A\r\nB" becomes "A,
// B"; a lone "\n" is left as it is.
QString ViewOneLine(QString address)
{
    return address.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
}

// Numbers marked as deleted are left out, and a missing contractor gives an empty list.
QStringList ViewCarNumbers(const TContrahentPtr &contrahent)
{
    QStringList numbers;
    if (contrahent)
        for (const TCarNumberPtr &car : contrahent->car_numbers)
            if (!car->Deleted)
                numbers << car->number.text();
    return numbers;
}

// Editable so that ShowViewCar can show a number that is not among the entries; disabled because
// the view only displays it.
QComboBox *NewViewCarCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setEnabled(false);
    return combo;
}

void ShowViewCar(QComboBox *combo, const QStringList &numbers, const QString &number)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(numbers);
    // Must follow addItems: filling an empty combo selects its first entry, and that number would
    // show even when the card has none.
    combo->setEditText(number);
}

QLabel *AddValueRow(QFormLayout *form, QWidget *panel, const QString &caption)
{
    QLabel *label = NewValueLabel(panel);
    label->setWordWrap(true);
    form->addRow(caption, label);
    return label;
}

// "Nazwa:", "NIP:" and "Nr BDO:" of a firm as rows of the panel's form.
void AddFirmRows(QFormLayout *form, QWidget *panel, QLabel *&name, QLabel *&nip, QLabel *&bdoNumber)
{
    name = AddValueRow(form, panel, QStringLiteral("Nazwa:"));
    nip = AddValueRow(form, panel, QStringLiteral("NIP:"));
    bdoNumber = AddValueRow(form, panel, QStringLiteral("Nr BDO:"));
}

QComboBox *AddCarRow(QFormLayout *form, QWidget *panel)
{
    QComboBox *combo = NewViewCarCombo(panel);
    form->addRow(QStringLiteral("Nr rejestracyjny"), combo);
    return combo;
}

// A null firm empties all three labels, so nothing of the card shown before remains.
template <typename Firm> void ShowFirm(const Firm *firm, QLabel *name, QLabel *nip, QLabel *bdoNumber)
{
    name->setText(firm ? FirmName(*firm) : QString());
    nip->setText(firm ? firm->nip.text() : QString());
    bdoNumber->setText(firm ? firm->bdo_number.text() : QString());
}

// Returns the panel and hands its form out through the reference. Callers reuse one form variable
// for several panels, so a panel's rows have to be added before the next panel is made.
QWidget *NewViewPanel(QWidget *parent, QFormLayout *&form)
{
    auto *panel = new QWidget(parent);
    form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// The button ids follow the order of the captions from 0 up, and the showing methods select a
// button by the number stored in the card. The captions must therefore stay in the order of those
// numbers.
QButtonGroup *AddViewKinds(QGroupBox *group, const QStringList &captions)
{
    auto *row = new QHBoxLayout;
    auto *kinds = new QButtonGroup(group);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], group);
        button->setEnabled(false);
        kinds->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    // The cast needs the group to have a box layout already, so callers create it before this
    // call.
    static_cast<QBoxLayout *>(group->layout())->addLayout(row);
    return kinds;
}

} // namespace

void TCardPartyBox::SetPlaceRowsVisible(bool visible)
{
    // The cast holds because NewViewPanel gives the panel a form layout.
    auto *form = static_cast<QFormLayout *>(ContrahentPnl->layout());
    SetFormRowVisible(form, Mpd, visible);
    SetFormRowVisible(form, MpdAddress, visible);
}

// The row owns both editors; date and time only hand their pointers out. The editor shows no
// seconds, and ShowDateTime cuts them from the value too.
QWidget *NewDateTimeRow(QWidget *parent, QDateEdit *&date, QTimeEdit *&time)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    date = new QDateEdit(row);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    time = new QTimeEdit(row);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    layout->addWidget(date);
    layout->addWidget(time);
    layout->addStretch(1);
    return row;
}

// Asks for a folder, then for a token, and only then lets save fetch the document. An empty folder
// or token ends it with false and no message from here; a failed response shows the failure text.
bool DownloadBdoDocument(const std::function<TBdoResponse(TBdoRestDocumentService &, const QString &)> &save,
                         const QString &failure)
{
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog na potwierdzenia transportu"));
    if (folder.isEmpty())
        return false;
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return false;
    // The service names the file after the card's number made safe and writes
    // it into the chosen folder only.
    TBdoRestDocumentService service;
    const TBdoResponse response = save(service, token);
    if (response.Status != bsDone) {
        // The message is appended without a separator, so the caller's text has to end with its
        // own.
        QString text = failure;
        if (!response.Message.isEmpty())
            text += response.Message;
        MainServices().ShowInfo(text);
        return false;
    }
    // For a finished download, Value goes to the document opener, whose answer becomes the result.
    return BdoDocumentOpener()(response.Value);
}

// ================================================================ building

TBdoCardViewFrame::TBdoCardViewFrame(const QString &cardName) : CardName(cardName)
{
    SetDirectSave(true);
    // The view stays on the card after a save: its status actions follow.
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Nr %1:").arg(cardName));
    FCaption = TitleLabel;
    FCaption->setToolTip(QStringLiteral("Dwukrotne kliknięcie kopiuje numer do schowka"));
    // A QLabel has no double-click signal, so the double click is caught in eventFilter.
    FCaption->installEventFilter(this);
    BasicDataPage = AddViewPage(QStringLiteral("Dane podstawowe"));
    CardPager = Pager;
    AdditionalDataPage = AddViewPage(QStringLiteral("Dane dodatkowe"));
    // currentChanged arrives when the page has already changed, so a refused change is undone
    // rather than prevented. It is refused when the new page is guarded, the card has unsaved
    // changes and the view is not being filled.
    connect(CardPager, &QTabWidget::currentChanged, this, [this](int index) {
        for (const auto &[page, message] : m_guardedPages)
            if (index == PageIndex(page) && index != m_page && !m_showing && HasChanges()) {
                // Going back would emit currentChanged again and enter this handler a second time.
                const QSignalBlocker blocker(CardPager);
                CardPager->setCurrentIndex(m_page);
                MainServices().ShowInfo(message);
                return;
            }
        // Reached only when no guard refused the change, so m_page always names a page that may be
        // returned to.
        m_page = index;
    });
    resize(780, 560);
}

TBdoCardViewFrame::~TBdoCardViewFrame() = default;

QWidget *TBdoCardViewFrame::AddViewPage(const QString &caption)
{
    return AddPage(caption);
}

void TBdoCardViewFrame::AddToPage(QWidget *page, QWidget *widget)
{
    widget->setParent(page);
    // Pages are expected to carry a form layout; a page with another layout must not be passed to
    // the AddToPage methods.
    static_cast<QFormLayout *>(page->layout())->addRow(widget);
}

void TBdoCardViewFrame::AddToPage(QWidget *page, const QString &caption, QWidget *widget)
{
    widget->setParent(page);
    static_cast<QFormLayout *>(page->layout())->addRow(caption, widget);
}

QLabel *TBdoCardViewFrame::NewLabel(QWidget *parent)
{
    QLabel *label = NewValueLabel(parent);
    label->setWordWrap(true);
    return label;
}

// Returns the caption label so that a view can hide it with its editors, as ApplyReceiverRules
// does with LAcceptedDate.
QLabel *TBdoCardViewFrame::AddDateTimeRow(QWidget *page, const QString &caption, QDateEdit *&date, QTimeEdit *&time)
{
    QWidget *row = NewDateTimeRow(page, date, time);
    auto *label = new QLabel(caption, page);
    static_cast<QFormLayout *>(page->layout())->addRow(label, row);
    return label;
}

// Builds a contractor panel and an own-firm panel, one below the other; ShowParty later leaves one
// of them visible. The returned box only holds pointers, while the widgets belong to their Qt
// parents.
TCardPartyBox TBdoCardViewFrame::AddPartyGroup(QWidget *page, const QString &caption)
{
    TCardPartyBox box;
    box.Group = new QGroupBox(caption, page);
    auto *layout = new QVBoxLayout(box.Group);
    box.Kind = AddViewKinds(box.Group, {QStringLiteral("Kontrahent"), QStringLiteral("Własna firma")});
    QFormLayout *form = nullptr;
    box.ContrahentPnl = NewViewPanel(box.Group, form);
    AddFirmRows(form, box.ContrahentPnl, box.Name, box.Nip, box.BdoNumber);
    box.Mpd = AddValueRow(form, box.ContrahentPnl, QStringLiteral("MPD:"));
    box.MpdAddress = AddValueRow(form, box.ContrahentPnl, QStringLiteral("Adres:"));
    layout->addWidget(box.ContrahentPnl);
    // form now points to the second panel's layout, so the rows below go there.
    box.OwnPnl = NewViewPanel(box.Group, form);
    AddFirmRows(form, box.OwnPnl, box.OwnName, box.OwnNip, box.OwnBdoNumber);
    box.Department = AddValueRow(form, box.OwnPnl, QStringLiteral("Oddział:"));
    box.DepartmentAddress = AddValueRow(form, box.OwnPnl, QStringLiteral("Adres:"));
    layout->addWidget(box.OwnPnl);
    AddToPage(page, box.Group);
    return box;
}

TCardTransportBox TBdoCardViewFrame::AddTransportGroup(QWidget *page, const QString &partyCaption)
{
    TCardTransportBox box;
    box.Group = new QGroupBox(QStringLiteral("Transport"), page);
    auto *layout = new QVBoxLayout(box.Group);
    // The order gives the ids 0, 1 and 2, the values ShowTransport compares with transport_type.
    box.Kind = AddViewKinds(box.Group, {QStringLiteral("Własny"), partyCaption, QStringLiteral("Zewnętrzny")});
    QFormLayout *form = nullptr;
    box.OwnPnl = NewViewPanel(box.Group, form);
    box.OwnName = AddValueRow(form, box.OwnPnl, QStringLiteral("Nazwa:"));
    box.OwnCar = AddCarRow(form, box.OwnPnl);
    layout->addWidget(box.OwnPnl);
    box.PartyPnl = NewViewPanel(box.Group, form);
    AddFirmRows(form, box.PartyPnl, box.PartyName, box.PartyNip, box.PartyBdoNumber);
    box.PartyCar = AddCarRow(form, box.PartyPnl);
    layout->addWidget(box.PartyPnl);
    box.ForeignPnl = NewViewPanel(box.Group, form);
    AddFirmRows(form, box.ForeignPnl, box.CarrierName, box.CarrierNip, box.CarrierBdoNumber);
    box.ForeignCar = AddCarRow(form, box.ForeignPnl);
    layout->addWidget(box.ForeignPnl);
    AddToPage(page, box.Group);
    return box;
}

void TBdoCardViewFrame::AddWasteCodeGroup(QWidget *page, const QString &caption)
{
    WastecodeGB = new QGroupBox(caption, page);
    auto *form = new QFormLayout(WastecodeGB);
    FWastecodeL = NewLabel(WastecodeGB);
    form->addRow(QStringLiteral("Kod odpadu:"), FWastecodeL);
    FIsEx = new QCheckBox(QStringLiteral("Kod ex"), WastecodeGB);
    FIsEx->setEnabled(false);
    form->addRow(FIsEx);
    FExDescription = new QLineEdit(WastecodeGB);
    FExDescription->setReadOnly(true);
    form->addRow(QStringLiteral("Rodzaj odpadu ex"), FExDescription);
    AddToPage(page, WastecodeGB);
}

void TBdoCardViewFrame::AddAdditionalInfoGroup(QWidget *page)
{
    AdditionalInfoGB = new QGroupBox(QStringLiteral("Informacje dodatkowe"), page);
    auto *layout = new QVBoxLayout(AdditionalInfoGB);
    FAdditionalInfo = new QPlainTextEdit(AdditionalInfoGB);
    FAdditionalInfo->setReadOnly(true);
    FAdditionalInfo->setFixedHeight(70);
    layout->addWidget(FAdditionalInfo);
    AdditionalInfoGB->setEnabled(false);
    AddToPage(page, AdditionalInfoGB);
}

// Pass withDpr only for views of TBdoKpo cards: once FIssueDpr exists, showing, comparing and
// saving all cast the card to that type without a check. massAlwaysEnabled keeps the mass field
// open whether or not the box is ticked.
void TBdoCardViewFrame::AddProgramPage(bool withDpr, bool massAlwaysEnabled)
{
    m_massAlwaysEnabled = massAlwaysEnabled;
    ProgramDataPage = AddViewPage(QStringLiteral("Dane programu"));
    FixedMassGB = new QGroupBox(ProgramDataPage);
    auto *mass = new QFormLayout(FixedMassGB);
    FUseFixedMass = new QCheckBox(QStringLiteral("Inna masa na ewidencji"), FixedMassGB);
    mass->addRow(FUseFixedMass);
    // The four decimals belong together with the tolerance of 0.00005 in HasChanges.
    FFixedMass = NewNumberEdit(FixedMassGB, 4, [this] { Changed(); });
    RefuseNegativeMass(FFixedMass);
    mass->addRow(QStringLiteral("Masa [Mg]"), FFixedMass);
    AddToPage(ProgramDataPage, FixedMassGB);
    FCanceled = new QCheckBox(QStringLiteral("Anulowana"), ProgramDataPage);
    AddToPage(ProgramDataPage, FCanceled);
    if (withDpr) {
        FIssueDpr = new QCheckBox(QStringLiteral("Wystaw DPO/DPR"), ProgramDataPage);
        AddToPage(ProgramDataPage, FIssueDpr);
        connect(FIssueDpr, &QCheckBox::toggled, this, [this] { Changed(); });
    }
    // SaveBean cuts the remarks at the same 255 characters.
    FRemarks = NewMemoEdit(ProgramDataPage, 255, [this] { Changed(); });
    FRemarks->setFixedHeight(90);
    AddToPage(ProgramDataPage, QStringLiteral("Uwagi"), AsWidget(FRemarks));
    // Also fires while ShowProgramData sets the box; Changed then does nothing because m_showing
    // is set.
    connect(FUseFixedMass, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_massAlwaysEnabled)
            FFixedMass->setEnabled(on);
        Changed();
    });
    connect(FCanceled, &QCheckBox::toggled, this, [this] { Changed(); });
}

// Both menus start empty. AddRoleActions fills the one its role uses and hides the button of the
// other.
void TBdoCardViewFrame::AddActionButtons()
{
    GetDocumentsBtn = new QPushButton(QStringLiteral("Pobierz"), MainPanel);
    BdoDocumentMenu = new QMenu(GetDocumentsBtn);
    GetDocumentsBtn->setMenu(BdoDocumentMenu);
    ChangeStatusBtn = new QPushButton(QStringLiteral("Zmień status"), MainPanel);
    ChangeStatusPopupMenu = new QMenu(ChangeStatusBtn);
    ChangeStatusBtn->setMenu(ChangeStatusPopupMenu);
    // Each goes to the left end of the row: "Pobierz" ends up first.
    for (QPushButton *button : {ChangeStatusBtn, GetDocumentsBtn}) {
        SetTag(button, 1);
        button->setFixedSize(120, 30);
        AddBottomButton(button);
    }
}

// The party group shows the other side of the card: for a receiver the sender, otherwise the
// receiver. partyCaption names the second kind of transport, where that same party carries the
// waste.
void TBdoCardViewFrame::AddRoleBasics(bool receiver, const QString &partyCaption)
{
    AddDateTimeRow(BasicDataPage, QStringLiteral("Data i godzina\ntransportu"), FTransportDate, FTransportTime);
    LAcceptedDate =
        AddDateTimeRow(BasicDataPage, QStringLiteral("Data i godzina\nprzejęcia"), FAcceptedDate, FAcceptedTime);
    auto *masses = new QWidget(BasicDataPage);
    auto *row = new QHBoxLayout(masses);
    row->setContentsMargins(0, 0, 0, 0);
    LMass = new QLabel(QStringLiteral("Masa dekl. [Mg]"), masses);
    // The callback is empty because the masses on this page are display only and never make the
    // card modified.
    FMass = NewNumberEdit(masses, 4, [] {});
    FMass->setEnabled(false);
    LCorrectedMass = new QLabel(QStringLiteral("Masa potw. [Mg]"), masses);
    FCorrectedMass = NewNumberEdit(masses, 4, [] {});
    FCorrectedMass->setReadOnly(true);
    for (QWidget *control : std::initializer_list<QWidget *>{LMass, FMass, LCorrectedMass, FCorrectedMass})
        row->addWidget(control);
    row->addStretch(1);
    AddToPage(BasicDataPage, masses);
    AddWasteCodeGroup(BasicDataPage, QStringLiteral("Kod odpadu"));
    Party = AddPartyGroup(BasicDataPage, receiver ? QStringLiteral("Przekazujący") : QStringLiteral("Przejmujący"));
    // Disabling a group disables everything inside it, so its controls need no locking of their
    // own.
    Party.Group->setEnabled(false);
    Transport = AddTransportGroup(BasicDataPage, partyCaption);
    Transport.Group->setEnabled(false);
    AddAdditionalInfoGroup(AdditionalDataPage);
}

// Needed in a receiver's view before the first card is shown: ShowRoleCard fills these controls
// there without testing for null.
void TBdoCardViewFrame::AddRejectionPage(const QString &caption)
{
    RejectionPage = AddViewPage(caption);
    AddDateTimeRow(RejectionPage, QStringLiteral("Data i godzina\nodrzucenia"), FRejectionDate, FRejectionTime);
    FRejectionDate->setEnabled(false);
    FRejectionTime->setEnabled(false);
    FRejectionComment = new QPlainTextEdit(RejectionPage);
    FRejectionComment->setReadOnly(true);
    FRejectionComment->setFixedHeight(70);
    AddToPage(RejectionPage, QStringLiteral("Uwagi"), FRejectionComment);
}

// The evidence widget comes from the caller and is moved under its page. The page for waste parts
// stays empty here, for the caller to fill.
void TBdoCardViewFrame::AddPartsAndEvidencePages(QWidget *evidence)
{
    WastePartPage = AddViewPage(QStringLiteral("Partie\nodpadów"));
    EvidencePage = AddViewPage(QStringLiteral("Ewidencja"));
    AddToPage(EvidencePage, evidence);
}

// A receiver gets the two status actions and ignores printCaption and print. Any other role gets
// the print action alone, and both frame numbers go unused.
void TBdoCardViewFrame::AddRoleActions(bool receiver, int acceptFrame, int rejectFrame, const QString &printCaption,
                                       std::function<void()> print)
{
    AddActionButtons();
    if (receiver) {
        ConfirmMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Potwierdź"));
        RejectMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Odrzuć"));
        connect(ConfirmMenu, &QAction::triggered, this,
                [this, acceptFrame] { RunButtonHandler([this, acceptFrame] { OpenStatusDialog(acceptFrame); }); });
        connect(RejectMenu, &QAction::triggered, this,
                [this, rejectFrame] { RunButtonHandler([this, rejectFrame] { OpenStatusDialog(rejectFrame); }); });
        GetDocumentsBtn->hide();
        return;
    }
    GetCardPdf = BdoDocumentMenu->addAction(printCaption);
    connect(GetCardPdf, &QAction::triggered, this, [print = std::move(print)] { RunButtonHandler(print); });
    ChangeStatusBtn->hide();
}

// The widget of a tab may wrap the page, so an ancestor of the page counts as a match too. A null
// page, or one not in the pager, gives -1.
int TBdoCardViewFrame::PageIndex(const QWidget *page) const
{
    for (int i = 0; page && i < CardPager->count(); ++i)
        if (CardPager->widget(i) == page || CardPager->widget(i)->isAncestorOf(page))
            return i;
    return -1;
}

void TBdoCardViewFrame::SetPageVisible(const QWidget *page, bool visible)
{
    // A page that was never built gives -1 and is passed over, so the rules may name pages some
    // views lack.
    if (const int index = PageIndex(page); index >= 0)
        CardPager->setTabVisible(index, visible);
}

// Entries are tested in the order they were added, and the first one that refuses a change
// supplies the message.
void TBdoCardViewFrame::GuardPageChange(QWidget *page, const QString &message)
{
    m_guardedPages.emplace_back(page, message);
}

bool TBdoCardViewFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FCaption && event->type() == QEvent::MouseButtonDblClick) {
        RunButtonHandler([this] { FCaptionDblClick(); });
        // The double click ends here and does not reach the label; other events go on to the base
        // class.
        return true;
    }
    return TBeanEditFrame::eventFilter(watched, event);
}

void TBdoCardViewFrame::UpdateButtonCaptions()
{
    SaveBeanBtn->setText(QStringLiteral("Zapisz"));
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

// ================================================================ showing

void TBdoCardViewFrame::ShowBean(const TBeanPtr &bean)
{
    // Without a card there is nothing to fill the controls from, so only the base class is told.
    if (!bean) {
        TBeanEditFrame::ShowBean(nullptr);
        return;
    }
    {
        // Keeps the return to the first page from being refused because of unsaved changes in the
        // card shown before.
        const QSignalBlocker blocker(CardPager);
        CardPager->setCurrentIndex(0);
    }
    // The blocked handler would have set this, so it is done by hand.
    m_page = 0;
    // The view works with the bean TakeCard returns, not with the one passed in.
    const TBeanPtr copy = TakeCard(bean);
    TBeanEditFrame::ShowBean(copy);
    ShowWholeCard();
    // A card just opened starts unmodified, whatever CheckModified concluded at the end of
    // ShowWholeCard.
    Modified = false;
}

void TBdoCardViewFrame::ShowWholeCard()
{
    // The old value is put back rather than false, so a call made during another showing pass does
    // not end that pass early.
    const bool was = m_showing;
    m_showing = true;
    ShowCard();
    if (ProgramDataPage)
        ShowProgramData();
    ApplyStatusRules();
    UpdateButtonCaptions();
    // Restored before CheckModified, because HasChanges answers false for as long as the flag is
    // set.
    m_showing = was;
    CheckModified();
}

void TBdoCardViewFrame::ShowDateTime(QDateEdit *date, QTimeEdit *time, const QDateTime &value)
{
    // An invalid value or a year up to 1900 counts as no date: the editors then show the minimum
    // date and 00:00. A time of 14:35:20 is shown as 14:35.
    const bool set = value.isValid() && value.date().year() > 1900;
    const QSignalBlocker dateBlocker(date);
    const QSignalBlocker timeBlocker(time);
    date->setDate(set ? value.date() : date->minimumDate());
    time->setTime(set ? QTime(value.time().hour(), value.time().minute()) : QTime(0, 0));
}

void TBdoCardViewFrame::ShowParty(TCardPartyBox &box, int kind, const TContrahentPtr &contrahent,
                                  const TContrahentDepPtr &place, const TDepartmentPtr &ownDepartment)
{
    // 255 is passed on as -1, an id no button here has. Such a card still shows the contractor
    // panel, since only kind 1 switches to the own firm.
    SetRadioGroupValue(box.Kind, kind == 255 ? -1 : kind);
    box.ContrahentPnl->setVisible(kind != 1);
    box.OwnPnl->setVisible(kind == 1);
    // Both panels are filled whatever the kind, so the hidden one never keeps data of an earlier
    // card.
    ShowFirm(contrahent.get(), box.Name, box.Nip, box.BdoNumber);
    box.Mpd->setText(place ? place->name.text() : QString());
    box.MpdAddress->setText(place ? ViewOneLine(place->AddressBlock()) : QString());
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    ShowFirm(company.get(), box.OwnName, box.OwnNip, box.OwnBdoNumber);
    box.Department->setText(ownDepartment ? ownDepartment->name.text() : QString());
    box.DepartmentAddress->setText(ownDepartment ? ViewOneLine(ownDepartment->AddressBlock()) : QString());
}

void TBdoCardViewFrame::ShowTransport(TCardTransportBox &box, const TBdoKpoBase &card, const TContrahentPtr &party)
{
    const int kind = card.transport_type;
    SetRadioGroupValue(box.Kind, kind);
    // A kind other than 0, 1 or 2 leaves all three panels hidden.
    box.OwnPnl->setVisible(kind == 0);
    box.PartyPnl->setVisible(kind == 1);
    box.ForeignPnl->setVisible(kind == 2);
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    box.OwnName->setText(company ? company->longname.text() : QString());
    ShowFirm(party.get(), box.PartyName, box.PartyNip, box.PartyBdoNumber);
    ShowFirm(card.carrier.get(), box.CarrierName, box.CarrierNip, box.CarrierBdoNumber);
    QStringList own;
    // The name above comes from the company, but the cars come from the current department;
    // without one the list is empty.
    if (const TDepartmentPtr &department = WorkingContext().CurrentDepartment)
        for (const TCarNumberPtr &car : department->car_numbers)
            if (!car->Deleted)
                own << car->number.text();
    // The card has one car number, which goes only to the combo of its own transport kind. With
    // kind 2 the first two combos get an empty text.
    ShowViewCar(box.OwnCar, own, kind == 0 ? card.car_number : QString());
    ShowViewCar(box.PartyCar, ViewCarNumbers(party), kind == 1 ? card.car_number : QString());
    ShowViewCar(box.ForeignCar, ViewCarNumbers(card.carrier), kind == 2 ? card.car_number : QString());
}

// Picks the other side of the card for the party and transport groups: the sender for a receiver,
// otherwise the contractor who receives. Rejection controls are touched only for a receiver, so
// other views can do without that page.
void TBdoCardViewFrame::ShowRoleCard(bool receiver)
{
    const TBdoKpoBase &card = Card();
    ShowDateTime(FTransportDate, FTransportTime, card.transport_date);
    ShowDateTime(FAcceptedDate, FAcceptedTime, card.accepted_date);
    FMass->setValue(card.mass);
    FCorrectedMass->setValue(card.corrected_mass);
    ShowWasteCode(card);
    if (receiver) {
        ShowParty(Party, card.sender_type, card.sender, card.sender_department, card.source_department);
        ShowTransport(Transport, card, card.sender);
        // For any status but rejected the date and comment are cleared, which also removes those
        // of a card shown earlier.
        const bool rejected = card.status == ksRejected;
        ShowDateTime(FRejectionDate, FRejectionTime, rejected ? card.rejection_date : QDateTime());
        SetMemoEditText(FRejectionComment, rejected ? card.comment.text() : QString());
    } else {
        ShowParty(Party, card.receiver_type, card.contrahent, card.contrahent_department, card.receiver_department);
        ShowTransport(Transport, card, card.contrahent);
    }
    SetMemoEditText(FAdditionalInfo, card.additional_info);
}

// Opens or closes parts of the view by the card's status. At ksConfirmationGenerated the status
// button shows, while saving, the evidence and the program page are off; at ksReceiveConfirmed it
// is the other way round. The program page must have been built, since FixedMassGB is used without
// a test.
void TBdoCardViewFrame::ApplyReceiverRules()
{
    const int status = Card().status;
    FTransportDate->setEnabled(false);
    FTransportTime->setEnabled(false);
    const bool received = status == ksTransportConfirmed || status == ksReceiveConfirmed;
    for (QWidget *control : std::initializer_list<QWidget *>{LAcceptedDate, FAcceptedDate, FAcceptedTime,
                                                             LCorrectedMass, FCorrectedMass, FixedMassGB})
        control->setVisible(received);
    FAcceptedDate->setEnabled(false);
    FAcceptedTime->setEnabled(false);
    SaveBeanBtn->setEnabled(received);
    SetPageVisible(EvidencePage, received);
    SetPageVisible(ProgramDataPage, received);
    SetPageVisible(RejectionPage, status == ksRejected);
    ChangeStatusBtn->setVisible(status == ksConfirmationGenerated);
}

// Nothing here depends on the status: the dates stay locked and saving stays open throughout.
void TBdoCardViewFrame::ApplySenderRules()
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{FTransportDate, FTransportTime, FAcceptedDate, FAcceptedTime})
        control->setEnabled(false);
    SaveBeanBtn->setEnabled(true);
}

void TBdoCardViewFrame::ShowWasteCode(const TBdoKpoBase &card)
{
    FWastecodeL->setText(WasteCodeText(card.wastecode.get()));
    FIsEx->setChecked(card.is_ex);
    FExDescription->setText(card.ex_description);
}

void TBdoCardViewFrame::ShowProgramData()
{
    const TBdoKpoBase &card = Card();
    FUseFixedMass->setChecked(card.use_fixed_mass);
    FFixedMass->setValue(card.fixed_mass);
    // Set here as well, because toggled is not emitted when the box already had the card's value.
    FFixedMass->setEnabled(m_massAlwaysEnabled || card.use_fixed_mass);
    FCanceled->setChecked(card.canceled);
    if (FIssueDpr)
        FIssueDpr->setChecked(static_cast<const TBdoKpo &>(card).issue_dpr);
    SetMemoEditText(FRemarks, card.remarks);
}

// ================================================================ saving

bool TBdoCardViewFrame::HasChanges()
{
    // Answers false while the controls are being filled, when some already hold the new card and
    // others still the old one.
    if (!CurrentBean || m_showing)
        return false;
    if (OwnValuesDiffer())
        return true;
    if (!ProgramDataPage)
        return false;
    const TBdoKpoBase &card = Card();
    // The stored remarks are trimmed for the comparison, so blanks at their ends do not count as
    // an edit.
    if (FUseFixedMass->isChecked() != card.use_fixed_mass || FCanceled->isChecked() != card.canceled ||
        MemoEditText(FRemarks) != QString(card.remarks).trimmed())
        return true;
    // Half of the fourth decimal: a change from 1.2500 to 1.2501 differs by 0.0001 and counts,
    // while rounding noise in the stored number does not.
    if (std::abs(FFixedMass->value() - card.fixed_mass) >= 0.00005)
        return true;
    return FIssueDpr && FIssueDpr->isChecked() != static_cast<const TBdoKpo &>(card).issue_dpr;
}

bool TBdoCardViewFrame::ValidateInput()
{
    // A zero mass is refused only while the box is ticked; 0.0001 is already enough. Unticked, the
    // field is not checked, as SaveBean stores 0 then.
    if (ProgramDataPage && FUseFixedMass->isChecked() && FFixedMass->value() == 0) {
        MarkError(FFixedMass);
        MainServices().ShowInfo(QStringLiteral("Należy podać inna masę do ewidencji"));
        return false;
    }
    return true;
}

void TBdoCardViewFrame::SaveBean()
{
    // The values are written inside the callback, to the card StoreCard hands over, not to the one
    // on display.
    StoreCard([this](TBdoKpoBase &card) {
        if (ProgramDataPage) {
            card.remarks = MemoEditText(FRemarks).left(255);
            card.canceled = FCanceled->isChecked();
            // Stored before the mass because the next assignment reads it: 2.5 typed and the box
            // then unticked gives 0.
            card.use_fixed_mass = FUseFixedMass->isChecked();
            // The other mass counts only while it is asked for.
            card.fixed_mass = card.use_fixed_mass ? FFixedMass->value() : 0;
            if (FIssueDpr)
                static_cast<TBdoKpo &>(card).issue_dpr = FIssueDpr->isChecked();
        }
        // Runs last, so the view's own values win if they touch one of the fields above.
        CopyOwnValues(card);
    });
    Saved = true;
    // Shows the card again, so the controls follow what was stored, such as a mass reset to 0, and
    // the status rules are applied anew.
    ShowWholeCard();
    if (SaveToast)
        MainServices().ShowToast(kSavedMessage);
}

void TBdoCardViewFrame::Changed()
{
    // Controls also signal when ShowWholeCard sets them; those signals are ignored here, and that
    // method checks once at its end.
    if (!m_showing)
        CheckModified();
}

// ================================================================ actions

void TBdoCardViewFrame::FCaptionDblClick()
{
    // Only the card's number is copied, without the caption before it.
    QGuiApplication::clipboard()->setText(Card().number.text());
    MainServices().ShowToast(QStringLiteral("Skopiowano do schowka"));
}

void TBdoCardViewFrame::OpenStatusDialog(int frame)
{
    MainServices().OpenChildFrame(frame);
    auto *dialog = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    // If no other edit frame came up, the top frame may still be this view, which must not be set
    // up as its own dialog.
    if (!dialog || dialog == this)
        return;
    // The links are set before ShowBean, so the dialog receives the card with the callbacks of
    // this view already in place.
    dialog->EditExisting = false;
    dialog->ListFrame = nullptr;
    dialog->StepOwnerRecord = nullptr;
    dialog->OnDeleted = nullptr;
    // Saving in the dialog leads back to AfterStatusDialog, which reloads the card here.
    dialog->OnSaved = [this] { RunButtonHandler([this] { AfterStatusDialog(); }); };
    dialog->ShowBean(CurrentBean);
    MainServices().UpdateRecordNavigation();
}

void TBdoCardViewFrame::AfterStatusDialog()
{
    // The facade stored what BDO holds now.
    ReloadCard();
    // A card still in WaitingStatus has not moved on, so neither the list nor the controls are
    // refreshed.
    if (Card().status == WaitingStatus)
        return;
    ReloadList();
    ShowWholeCard();
}

void TBdoCardViewFrame::ReloadList()
{
    // Only one of the two runs: the list is preferred, OnSaved serves a view opened without one,
    // and with neither nothing happens.
    if (ListFrame)
        ListFrame->ResetFrame();
    else if (OnSaved)
        OnSaved();
}
