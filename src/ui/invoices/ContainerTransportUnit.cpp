/*
 * Turns ticked planned transports into a new waybill and prints waybills that are already stored.
 * The ticks sit on the cached transport beans: the list's button collects them from the cache,
 * lets TContainerBA judge them and hands an unsaved waybill to the editor. The editor takes the
 * number and the vehicle, and its Store passes a copy on for storing and brings the new Id back. A
 * two-page menu hosts both lists and refreshes a page when it is first turned to after a reset.
 */
#include "ContainerTransportUnit.h"

#include "BeansCompanies.h"
#include "ContainerBFUnit.h"
#include "ContainerRules.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintContainerWaybillUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The button is also the context of the connection, so the handler goes away with it. The zero
// position is provisional: PlaceButtons reads a y of 0 as "not placed yet".
QPushButton *ListButton(QWidget *parent, const QString &caption, std::function<void()> click)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(0, 0, 120, 30);
    QObject::connect(button, &QPushButton::clicked, button, [click] { RunButtonHandler(click); });
    return button;
}

// A transport without an order, or an order without a contractor, gives an empty cell instead of a
// null dereference.
QString TransportCustomer(const TContainerTransport &transport)
{
    return transport.ShownOrder && transport.ShownOrder->Contrahent
               ? QString(transport.ShownOrder->Contrahent->short_name)
               : QString();
}

// The dash covers both an order without a branch and a transport without an order.
QString TransportPlace(const TContainerTransport &transport)
{
    return transport.ShownOrder && transport.ShownOrder->ContrahentDep
               ? QString(transport.ShownOrder->ContrahentDep->name)
               : QStringLiteral("-");
}

} // namespace

TContainerTransportListFrame::TContainerTransportListFrame()
{
    SetEditorPanel(fnContainerTransportFrame);
    SetSelectionColumn(true);
    AddToWaybillBtn = ListButton(MainPanel, QStringLiteral("Utwórz list"), [this] { AddToWaybillBtnClick(); });
    AddBeanBtn->hide();
    EditBeanBtn->hide();
    DeleteBeanBtn->hide();
}

void TContainerTransportListFrame::InitFrame()
{
    TBeanListFrameOf<TContainerTransport>::InitFrame();
    SetRowRange(5, 10);
}

void TContainerTransportListFrame::InitColumns()
{
    using T = TContainerTransport;
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 35),
         Text(QStringLiteral("Data i godzina"), 120,
              [](const T &t) { return DateCellText(t.Date.date()) + QLatin1Char(' ') + t.Date.toString(u"hh:mm"); }),
         Text(QStringLiteral("Kontrahent"), 120, [](const T &t) { return TransportCustomer(t); }),
         Text(QStringLiteral("Oddział"), 100, [](const T &t) { return TransportPlace(t); }),
         Text(QStringLiteral("Kontener"), 120, [](const T &t) { return t.Container ? t.Container->Name : QString(); }),
         Text(QStringLiteral("Rodzaj"), 120,
              [](const T &t) { return TContainerBA::TransportKindText(t.TransportKind); })});
}

// The contractors and their branches are reloaded before the transports. The rows have to be the
// cached beans themselves, because AddToWaybillBtnClick looks for ticks in the cache and would
// miss those set on separately read objects.
void TContainerTransportListFrame::FetchBeans()
{
    // The customers shown are those of the cached lists: a customer added
    // elsewhere meanwhile is named too.
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkContrahentDeps);
    ReloadCachedList(clkContainerTransports);
    Beans = CachedList<TContainerTransport>(clkContainerTransports);
}

void TContainerTransportListFrame::PlaceButtons()
{
    TBeanListFrameOf<TContainerTransport>::PlaceButtons();
    // The x follows ButtonsLeft on each call, while a y already given is kept; the initial 0
    // becomes 10.
    AddToWaybillBtn->move(ButtonsLeft(), AddToWaybillBtn->y() > 0 ? AddToWaybillBtn->y() : 10);
}

// Builds the waybill in memory from the ticked transports and opens its editor; nothing is stored
// until the user saves there.
void TContainerTransportListFrame::AddToWaybillBtnClick()
{
    TContainerTransportList ticked;
    for (const auto &transport : CachedList<TContainerTransport>(clkContainerTransports))
        if (transport->Selected)
            ticked.push_back(transport);
    // The check also receives an empty list when nothing is ticked. It has to refuse that case,
    // since front() below needs at least one transport.
    if (const QString refusal = TContainerBA::WaybillRefusal(ticked); !refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    // The editor's vehicle box offers the cached vehicles, so they are reloaded before it opens.
    ReloadCachedList(clkDustcars);
    auto waybill = std::make_shared<TContainerWaybill>();
    // The first ticked transport dates the whole waybill, without its hour: one planned for 5
    // March 08:30 gives 5 March. The editor's NumberingDate returns this date too.
    waybill->Date = ticked.front()->Date.date();
    waybill->Transports = ticked;
    MainServices().OpenChildFrame(fnContainerWaybillFrame);
    // The frame just opened is expected on top. If another kind of frame is there, the cast gives
    // null and the waybill is dropped unsaved.
    auto *editor = dynamic_cast<TContainerWaybillFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The waybill comes from ticks and not from a row of a waybill list, so the editor gets no
    // list and no owner record. OnSaved resets this list instead, and is set before the bean is
    // shown.
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    editor->OnSaved = [this] { ResetFrame(); };
    editor->ShowBean(waybill);
    MainServices().UpdateRecordNavigation();
}

TContainerWaybillListFrame::TContainerWaybillListFrame()
{
    SetEditorPanel(fnContainerWaybillFrame);
    PrintWaybillBtn = ListButton(MainPanel, QStringLiteral("Drukuj"), [this] { PrintWaybillBtnClick(); });
    AddBeanBtn->hide();
    EditBeanBtn->hide();
    DeleteBeanBtn->hide();
}

void TContainerWaybillListFrame::InitColumns()
{
    using T = TContainerWaybill;
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Text(QStringLiteral("Numer"), 100, [](const T &w) { return w.Number; }),
         Text(QStringLiteral("Data"), 115, [](const T &w) { return DateCellText(w.Date); }),
         Text(QStringLiteral("Pojazd"), 120, [](const T &w) { return w.Dustcar ? w.Dustcar->Name : QString(); })});
}

void TContainerWaybillListFrame::FetchBeans()
{
    ReloadCachedList(clkContainerWaybills);
    Beans = CachedList<TContainerWaybill>(clkContainerWaybills);
}

void TContainerWaybillListFrame::PlaceButtons()
{
    TBeanListFrameOf<TContainerWaybill>::PlaceButtons();
    PrintWaybillBtn->move(ButtonsLeft(), PrintWaybillBtn->y() > 0 ? PrintWaybillBtn->y() : 10);
}

// Kind 0 is the message PrintWaybillBtnClick shows when no waybill is selected; other kinds keep
// the base text.
QString TContainerWaybillListFrame::GetListMessage(int kind)
{
    if (kind == 0)
        return QStringLiteral("Należy zaznaczyć list przewozowy");
    return TBeanListFrameOf<TContainerWaybill>::GetListMessage(kind);
}

// Looks the selected row up by its Id, so an Id no longer in the list is answered with the same
// message as no selection.
void TContainerWaybillListFrame::PrintWaybillBtnClick()
{
    const TBeanPtr waybill = ListBeanWithId(SelectedId);
    if (!waybill) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    PrintWaybillBtn->setEnabled(false);
    // The destructor enables the button again on a normal return and also when printing throws, so
    // a failed print cannot leave it disabled.
    struct TEnableAgain
    {
        QPushButton *button;
        ~TEnableAgain() { button->setEnabled(true); }
    } enableAgain{PrintWaybillBtn};
    PrintContainerWaybill(waybill->Id, *PrintReportHost);
}

// Sets up the editor for a direct save: the number field is tied to the waybill numbering, the
// vehicles are offered from the cache, and Store does the writing.
TContainerWaybillFrame::TContainerWaybillFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("List przewozowy"));
    SavedMessage = QStringLiteral("List przewozowy został zapisany");
    FNumber = AddTextField(QStringLiteral("Numer"), &TContainerWaybill::Number);
    FNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
    NumberingKind = dkContainerWaybill;
    NumberEdit = FNumber;
    FDustcar = AddReferenceField<TDustcar>(QStringLiteral("Pojazd"), &TContainerWaybill::Dustcar,
                                           [] { return CachedList<TDustcar>(clkDustcars); });
    Store = [](TContainerWaybill &bean) {
        // Line breaks are removed anywhere in the number, blanks just at its ends: " 12 /A\n"
        // becomes "12 /A".
        bean.Number = bean.Number.remove(QLatin1Char('\n')).trimmed();
        // Department and period are those current at the moment of saving, not at the moment the
        // editor was opened.
        bean.Department = WorkingContext().CurrentDepartment;
        bean.Period = WorkingContext().CurrentPeriod;
        // A copy is stored, and its Id is carried back so that the bean in the editor refers to
        // the stored waybill.
        auto stored = std::make_shared<TContainerWaybill>(bean);
        ContainerBFInstance().StoreContainerWaybill(stored);
        bean.Id = stored->Id;
        // The transports now refer to the stored waybill; nothing holds them here.
        bean.Transports.clear();
    };
    resize(600, 200);
}

// Without a bean the date is a null QDate, so callers must accept an invalid date.
QDate TContainerWaybillFrame::NumberingDate() const
{
    return Bean() ? Bean()->Date : QDate();
}

// An index of -1 means no vehicle is chosen. That is refused first, so the user sees one message
// before the base checks run.
bool TContainerWaybillFrame::ValidateInput()
{
    if (FDustcar->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj pojazdu"));
        return false;
    }
    return TBeanEditFrameOf<TContainerWaybill>::ValidateInput();
}

// The order of the pages is the index into m_refreshed: 0 for the transports, 1 for the waybills.
// A further page needs a larger array and wider bounds in MenuPagerChange and RefreshPage.
TContainerTransportMenuFrame::TContainerTransportMenuFrame()
{
    AddMenuPage(QStringLiteral("Planowane transporty"), fnContainerTransportListFrame);
    AddMenuPage(QStringLiteral("Listy przewozowe"), fnContainerWaybillListFrame);
}

void TContainerTransportMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

// Both flags are cleared before the visible page is refreshed; the hidden page waits until
// MenuPagerChange turns to it. Clearing afterwards would make the visible page refresh again on
// the next return to it.
void TContainerTransportMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    m_refreshed[0] = m_refreshed[1] = false;
    RefreshPage(MenuPager->currentIndex());
}

void TContainerTransportMenuFrame::MenuPagerChange(int index)
{
    if (index >= 0 && index < 2 && !m_refreshed[index])
        RefreshPage(index);
}

// The flag is set after ResetFrame returns, so a page that is missing or whose refresh throws is
// tried again the next time it is turned to.
void TContainerTransportMenuFrame::RefreshPage(int index)
{
    if (TBaseFrame *frame = PageFrame(index)) {
        frame->ResetFrame();
        if (index >= 0 && index < 2)
            m_refreshed[index] = true;
    }
}
