/*
 * The list of container orders, the editor of one order and the two small editors opened from its
 * grids, for an ordered container and for a transport. The order's editor loads the order and its
 * contractor, shows them, and on saving recounts the order and stores a copy. State changes, the
 * KPO and the invoice work on the order itself and not on the fields, so they are refused while
 * there are unsaved changes. The grids hand their editors what these need from the order, such as
 * its type and container kinds, before they are used. Checks of edited values run on a copy filled
 * by StoreFields.
 */
#include "ContainerOrderUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ContainerBFUnit.h"
#include "ContainerOrderActions.h"
#include "ContainerRules.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "InvoiceVatUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The order's place when it has one, else its contractor.
template <typename F> QString OrderAddressPart(const TContainerOrder &order, F part)
{
    // The choice is made for the whole address, not part by part: a place with an empty town shows
    // an empty town, not the contractor's. The callback is generic because it gets either a place
    // or a contractor, so both types need the members it reads.
    if (order.ContrahentDep)
        return part(*order.ContrahentDep);
    return order.Contrahent ? part(*order.Contrahent) : QString();
}

// Whether an order's place is missing from the cached places.
bool NamesUncachedPlace(const TContainerOrderList &orders)
{
    // Places are matched by Id. An order without a place never asks for a reload.
    std::unordered_set<int> cached;
    for (const auto &place : CachedList<TContrahentDep>(clkContrahentDeps))
        cached.insert(place->Id);
    return std::any_of(orders.begin(), orders.end(), [&](const TContainerOrderPtr &order) {
        return order->ContrahentDep && !cached.contains(order->ContrahentDep->Id);
    });
}

// Opens the waste-code chooser; a chosen code (not a chapter or group)
// closes it and goes to `take`.
void ChooseContainerWasteCode(const std::function<void(TWasteCodePtr)> &take)
{
    // The exclusions and the callback are reached through free functions and outlast one opening
    // of the chooser, so both are set anew before it opens.
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [take] {
        const TWasteCodePtr code = ChosenWasteCode();
        if (!code || code->level < 2)
            return;
        // The code is held in a local pointer, so closing the chooser first does not lose it, and
        // the taker runs with the chooser already closed.
        MainServices().CloseChildFrame();
        take(code);
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

QPushButton *OrderButton(const QString &caption, std::function<void()> click)
{
    // The button has no parent yet; the frames hand it to AddBottomButton. As the context of its
    // own connection it takes the handler with it when it is deleted.
    auto *button = new QPushButton(caption);
    QObject::connect(button, &QPushButton::clicked, button, [click] { RunButtonHandler(click); });
    return button;
}

QString UnsavedOrderMessage()
{
    return QStringLiteral("Należy zapisać zlecenie przed zmianą");
}

// Gives an empty list for no contractor. The places are read as they stand in the contractor, so
// ShowBean and ContrahentChosen call LoadContrahent before the place field asks for them.
TContrahentDepList LivePlaces(const TContrahentPtr &contrahent)
{
    TContrahentDepList places;
    if (contrahent)
        for (const TContrahentDepPtr &place : contrahent->departments)
            if (place && !place->Deleted)
                places.push_back(place);
    return places;
}

} // namespace

// ================================================================ the list

TContainerOrderListFrame::TContainerOrderListFrame()
{
    SetEditorPanel(fnContainerOrderFrame);
}

void TContainerOrderListFrame::InitColumns()
{
    using T = TContainerOrder;
    SetCaption(QStringLiteral("Lista zleceń"));
    // The filter editors are fetched inside the lambdas, when a filter asks for one, and not while
    // the columns are being built.
    const auto values = [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); };
    TColumnConfig month = Text(QStringLiteral("Miesiąc"), 80, [](const T &o) {
                              return MonthNameOfNumber(o.Month);
                          }).Filter(edCustom, values);
    month.CheckListOrder = 2;
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Date(QStringLiteral("Data"), 80, [](const T &o) { return o.Date; })
             .Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo); }),
         month, Text(QStringLiteral("Numer"), 100, [](const T &o) { return o.Number; }),
         Text(QStringLiteral("Kontrahent"), 120,
              [](const T &o) { return o.Contrahent ? QString(o.Contrahent->short_name) : QString(); }),
         Text(QStringLiteral("Kod"), 50,
              [](const T &o) { return OrderAddressPart(o, [](const auto &a) { return a.postal_code.text(); }); }),
         Text(QStringLiteral("Miasto"), 110,
              [](const T &o) { return OrderAddressPart(o, [](const auto &a) { return a.city.text(); }); }),
         Text(QStringLiteral("Adres"), 120,
              [](const T &o) { return OrderAddressPart(o, [](const auto &a) { return a.AddressBlock(); }); }),
         Text(QStringLiteral("Status"), 100, [](const T &o) { return TContainerBA::OrderStatusText(o.OrderStatus); })
             .Filter(edCustom, values),
         Text(QStringLiteral("Akcja"), 100, [](const T &o) {
             return TContainerBA::RequiredActionText(o.RequiredAction);
         }).Filter(edCustom, values)});
}

void TContainerOrderListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TContainerOrderListFrame::FetchBeans");
    // The contractors' places are read with the company; they are read again
    // only for an order at a place added since (at another workstation):
    // reading them on every open took a third of the list's time.
    ReloadCachedList(clkContainerOrders);
    // The places are reloaded before the orders, so that the second load of orders finds the new
    // places in the cache. The test is not repeated: a place still missing after that does not
    // cause another round.
    if (NamesUncachedPlace(CachedList<TContainerOrder>(clkContainerOrders))) {
        ReloadCachedList(clkContrahentDeps);
        ReloadCachedList(clkContainerOrders);
    }
    Beans = CachedList<TContainerOrder>(clkContainerOrders);
}

void TContainerOrderListFrame::BeforeAdd()
{
    const TWorkingContext &context = WorkingContext();
    auto order = std::make_shared<TContainerOrder>();
    // Despite its name this is the current period's default entry date when a period is set, and
    // the clock's date only without one. The month follows the same value: a date in March gives
    // Month 3.
    const QDateTime today =
        context.CurrentPeriod
            ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
            : QDateTime::currentDateTime();
    order->Date = today.date();
    order->Month = today.date().month();
    SelectedBean = order;
}

// ================================================================ the order

TContainerOrderFrame::TContainerOrderFrame()
{
    using T = TContainerOrder;
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Zlecenie"));
    SavedMessage = QStringLiteral("Zlecenie zostało zapisane");
    NumberingKind = 18;

    AddPage(QStringLiteral("Dane zlecenia"));
    BeginColumns();
    FNumber = AddTextField(QStringLiteral("Numer"), &T::Number);
    FNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
    NumberEdit = FNumber;
    AddDateField(QStringLiteral("Data zlecenia"), &T::Date, true);
    FStatus = AddLabelField(QStringLiteral("Status:"),
                            [](const T &o) { return TContainerBA::OrderStatusText(o.OrderStatus); });
    FMonth = new QComboBox(FieldsPanel);
    for (int month = 1; month <= 12; ++month)
        FMonth->addItem(MonthNameOfNumber(month));
    connect(FMonth, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // The combo's index is the month less one: March is index 2 and is stored as 3. A Month of 0
    // gives index -1, so no month is shown, and it reads back as 0 without counting as a change.
    AddCustomField(
        QStringLiteral("Za miesiąc"), FMonth, false,
        [this](const TBean &b) { FMonth->setCurrentIndex(Of(b).Month - 1); },
        [this](TBean &b) { Of(b).Month = FMonth->currentIndex() + 1; },
        [this](const TBean &b) { return Of(b).Month != FMonth->currentIndex() + 1; });
    AddNumberField(QStringLiteral("Koszt transportu netto [zł]"), &T::PriceNetto, 2);
    // The values go by the order of the captions: 0 is waste collection, 1 is container hire. The
    // waste code rules here and the field rules of the transport editor test these numbers.
    FOrderType = AddRadioField(QStringLiteral("Rodzaj zlecenia"), &T::OrderType,
                               {QStringLiteral("odbiór odpadów"), QStringLiteral("wynajem kontenera")});
    // This signal comes from the user's clicks, not from a value set by the program, so ShowBean
    // has to call ShowState itself.
    connect(FOrderType, &QButtonGroup::idClicked, this, [this] { ShowState(); });
    NextColumn();
    BeginGroup(QStringLiteral("Kontrahent"));
    FContrahent = AddChooserField<TContrahent>(
        QStringLiteral("Nazwa"), &T::Contrahent,
        [this](std::function<void(TContrahentPtr)> take) {
            // Both ways of choosing must pass through here. The field takes the contractor first,
            // then ContrahentChosen refits the places; without the second step the combo would go
            // on offering the former contractor's places. An empty choice changes nothing.
            const auto apply = [this, take](const TContrahentPtr &chosen) {
                if (!chosen)
                    return;
                take(chosen);
                ContrahentChosen(chosen);
            };
            // The search box hands its contractor over the same way the chooser does.
            if (m_searchedContrahent) {
                // The slot is emptied as it is read. Otherwise the next use of the chooser would
                // take the same contractor again instead of opening.
                apply(std::exchange(m_searchedContrahent, nullptr));
                return;
            }
            OpenContrahentChooser(apply);
        },
        true);
    // The search row only leaves its contractor in the slot; the chooser callback above picks it
    // up from there.
    FSearchContrahent = AddChooserSearchRow(*this, *FContrahent, [this](const TBeanPtr &bean) {
        m_searchedContrahent = std::static_pointer_cast<TContrahent>(bean);
    });
    // The places are asked for through m_contrahent each time, so that member must be set before
    // this field is shown.
    FContrahentDep = AddReferenceField<TContrahentDep>(
        QStringLiteral("Oddział kontrahenta"), &T::ContrahentDep, [this] { return LivePlaces(m_contrahent); },
        TFirstItem::NieWybrano);
    EndGroup();
    BeginGroup(QStringLiteral("Kod odpadu"));
    FWasteCode = AddChooserField<TWasteCode>(QStringLiteral("Kod odpadu"), &T::WasteCode,
                                             [this](std::function<void(TWasteCodePtr)> take) {
                                                 // A code typed in the search box is taken as one chosen.
                                                 if (m_searchedWasteCode) {
                                                     take(std::exchange(m_searchedWasteCode, nullptr));
                                                     return;
                                                 }
                                                 ChooseContainerWasteCode(take);
                                             });
    FSearchWasteCode = AddChooserSearchRow(*this, *FWasteCode, [this](const TBeanPtr &bean) {
        m_searchedWasteCode = std::static_pointer_cast<TWasteCode>(bean);
    });
    EndGroup();
    EndGroup();

    ContainerGrid = AddElementGrid<TOrderedContainer>(
        QStringLiteral("Kontenery"), &T::OrderedContainers,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TOrderedContainer>(
             QStringLiteral("Kontener"), 120,
             [](const TOrderedContainer &c) { return c.Container ? c.Container->Name : QString(); }),
         TextColumn<TOrderedContainer>(QStringLiteral("Zamówione"), 70,
                                       [](const TOrderedContainer &c) { return QString::number(c.Count); }),
         TextColumn<TOrderedContainer>(QStringLiteral("Podstawione"), 80,
                                       [](const TOrderedContainer &c) { return QString::number(c.AtCustomer); })},
        nullptr, fnOrderedContainerFrame);
    ContainerGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    // Runs for the editor of one ordered container before it is used; what is set here does not
    // depend on which line is opened.
    ContainerGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        // Opened without "<<" and ">>": one ordered container at a time.
        editor.EditExisting = false;
        editor.StepOwnerRecord = nullptr;
        // The editor gets a function and not a list, so its check for a repeated kind sees the
        // grid's lines as they are at the moment of the check.
        if (auto *kinds = dynamic_cast<TOrderedContainerFrame *>(&editor))
            kinds->Siblings = [this] { return ContainerGrid->ShownElements(); };
    };

    AddPage(QStringLiteral("Transporty"));
    TransportGrid = AddElementGrid<TContainerTransport>(
        QStringLiteral("Lista transportów"), &T::Transports,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TContainerTransport>(
             QStringLiteral("Kontener"), 95,
             [](const TContainerTransport &t) { return t.Container ? t.Container->Name : QString(); }),
         TextColumn<TContainerTransport>(
             QStringLiteral("Rodzaj"), 85,
             [](const TContainerTransport &t) { return TContainerBA::TransportKindText(t.TransportKind); }),
         TextColumn<TContainerTransport>(
             QStringLiteral("Status"), 80,
             [](const TContainerTransport &t) { return TContainerBA::TransportStatusText(t.TransportStatus); }),
         TextColumn<TContainerTransport>(
             QStringLiteral("Kod odpadu"), 70,
             [](const TContainerTransport &t) { return t.WasteCode ? t.WasteCode->GetDisplayName() : QString(); }),
         TextColumn<TContainerTransport>(
             QStringLiteral("Data i godzina"), 110,
             [](const TContainerTransport &t) { return TContainerBA::TransportTimeText(t.Date); }),
         FlagColumn<TContainerTransport>(QStringLiteral("KPO"), 35,
                                         [](const TContainerTransport &t) { return t.KpoElement != nullptr; }),
         FlagColumn<TContainerTransport>(QString(), 20, [](const TContainerTransport &t) { return t.Selected; })},
        nullptr, fnContainerTransportFrame);
    // Counted from 0: "Lp." is 0, "KPO" is 6 and the unnamed tick column is 7. Adding or moving a
    // column above means changing this number, since the click handlers and the header's box go by
    // it.
    SelectionColumn = 7;
    TransportGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    TransportGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        auto *transport = dynamic_cast<TContainerTransportFrame *>(&editor);
        if (!transport)
            return;
        // The type comes from the radio buttons and not from the order, so a type switched but not
        // yet saved already decides which transport kinds and fields are offered.
        transport->OrderType = RadioGroupValue(FOrderType);
        // The list is filled anew at each opening, or kinds from the previous one would stay in
        // it. Lines without a container add nothing.
        transport->OfferedKinds.clear();
        for (const TBeanPtr &line : ContainerGrid->ShownElements())
            if (const TContainerPtr &kind = std::static_pointer_cast<TOrderedContainer>(line)->Container)
                transport->OfferedKinds.push_back(kind);
    };
    // A click in the last column ticks the transport for "Utwórz KPO".
    connect(TransportGrid->Grid, &TBeanGrid::CellClicked, this, [this](int row, int column) {
        if (column != SelectionColumn || row < 0 || row >= TransportGrid->Grid->Model->rowCount())
            return;
        if (TBean *transport = TransportGrid->Grid->Model->ShownBean(row)) {
            // A tick is a choice for the next KPO and not an edit of the order, so CheckModified
            // is not called; an order with changes would be refused by RunAction.
            transport->Selected = !transport->Selected;
            TransportGrid->Grid->Model->RefreshColumn(column);
        }
    });
    // The header's box ticks or clears every transport.
    TransportGrid->Grid->Header->CheckBoxes.insert(SelectionColumn, false);
    connect(TransportGrid->Grid, &TBeanGrid::HeaderClicked, this, [this](int column) {
        if (column != SelectionColumn)
            return;
        TGridHeader &header = *TransportGrid->Grid->Header;
        // The box is flipped from its own last state, not worked out from the rows: with every row
        // ticked by hand it is still clear, and the first click on it ticks them all again.
        // Deleted transports keep the tick they had.
        const bool ticked = !header.CheckBoxes.value(column);
        header.CheckBoxes.insert(column, ticked);
        header.update();
        TBeanGridModel &model = *TransportGrid->Grid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            if (TBean *transport = model.ShownBean(row); transport && !transport->Deleted)
                transport->Selected = ticked;
        model.RefreshColumn(column);
    });
    // The order's transports are added after their checks; nothing is removed.
    QObject::disconnect(TransportGrid->AddBtn, nullptr, nullptr, nullptr);
    // The grid's own handler is dropped just above. Were it left, a click would also add a
    // transport past the checks of AddTransportBtnClick. The disconnect takes off every connection
    // of the button, so this one has to come after it.
    connect(TransportGrid->AddBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddTransportBtnClick(); }); });
    ContainerGrid->DeleteBtn->hide();
    TransportGrid->DeleteBtn->hide();
    CreateKpoBtn = OrderButton(QStringLiteral("Utwórz KPO"), [this] { CreateKpoBtnClick(); });

    const auto stateButton = [this](const QString &caption, TContainerOrderEvent event, const QString &toast) {
        // The event and the toast are captured by value, because the click comes long after the
        // constructor has returned.
        QPushButton *button = OrderButton(caption, [this, event, toast] {
            RunAction([event](const TContainerOrderPtr &order) { return ChangeContainerOrderState(order, event); },
                      toast);
        });
        return button;
    };
    CloseOrderBtn = stateButton(QStringLiteral("Zamknij zlecenie"), TContainerOrderEvent::Close,
                                QStringLiteral("Zlecenie zostało zamknięte"));
    ProlongateOrderBtn = stateButton(QStringLiteral("Przedłuż zlecenie"), TContainerOrderEvent::Prolong,
                                     QStringLiteral("Zlecenie zostało przedłużone"));
    CancelOrderBtn = stateButton(QStringLiteral("Anuluj zlecenie"), TContainerOrderEvent::Cancel,
                                 QStringLiteral("Zlecenie zostało anulowane"));
    InvoiceBtn = OrderButton(QStringLiteral("Wystaw fakturę"), [this] { InvoiceBtnClick(); });
    FOpenOrderBtn = stateButton(QStringLiteral("Otwórz zlecenie"), TContainerOrderEvent::Open,
                                QStringLiteral("Zlecenie zostało otwarte"));
    // Each goes to the left of the row: the last added stands first.
    for (QPushButton *button :
         {CreateKpoBtn, FOpenOrderBtn, InvoiceBtn, CancelOrderBtn, ProlongateOrderBtn, CloseOrderBtn})
        AddBottomButton(button);

    // The steps depend on each other: the status is settled and the containers at the customer are
    // recounted before RequiredAction looks at the order, so that it judges the values about to be
    // stored. The copy is made after that, and only its Id is carried back.
    Store = [](T &bean) {
        const TWorkingContext &context = WorkingContext();
        // Line feeds go before the trimming, so a pasted "\n 12 \n" becomes "12" and not " 12 ".
        bean.Number = bean.Number.remove(QLatin1Char('\n')).trimmed();
        bean.Department = context.CurrentDepartment;
        bean.Period = context.CurrentPeriod;
        // Status 0 is an order that has not been saved; its first save opens it as 1.
        // AddTransportBtnClick relies on this when it asks for a save first.
        if (bean.OrderStatus == 0)
            bean.OrderStatus = 1;
        TContainerBA::RecountAtCustomer(bean);
        bean.RequiredAction = TContainerBA::RequiredAction(bean);
        auto stored = std::make_shared<T>(bean);
        ContainerBFInstance().StoreContainerOrder(stored);
        bean.Id = stored->Id;
    };
    resize(1000, 620);
}

// The date is the shown order's, not the one in the date field, and is a null date when there is
// no order.
QDate TContainerOrderFrame::NumberingDate() const
{
    return Bean() ? Bean()->Date : QDate();
}

// Everything the fields draw on is prepared before the base shows the bean: the container kinds,
// the order's details and the contractor with its places. Moving the base call up would fill the
// place combo from the contractor of the order shown before.
void TContainerOrderFrame::ShowBean(const TBeanPtr &bean)
{
    const auto order = std::static_pointer_cast<TContainerOrder>(bean);
    ReloadCachedList(clkContainers);
    // An order with Id 0 has nothing stored to load and is shown as BeforeAdd made it.
    if (order && order->Id != 0)
        ContainerBFInstance().LoadContainerOrder(order);
    m_contrahent = order ? order->Contrahent : nullptr;
    if (m_contrahent && m_contrahent->Id != 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(m_contrahent);
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    FSearchContrahent->SetBeans(contrahents);
    // The contractors above are handed over at each showing, the waste codes only while the box
    // has none.
    if (FSearchWasteCode->Beans().empty()) {
        // Codes of the catalogue's lowest level only, as the chooser takes.
        TBeanList codes;
        for (const TWasteCodePtr &code : CachedWasteCodeList())
            if (code->level >= 2)
                codes.push_back(code);
        FSearchWasteCode->SetBeans(codes);
    }
    // The header's box belongs to the frame and not to the order, so a tick made for the previous
    // order is cleared.
    TransportGrid->Grid->Header->CheckBoxes.insert(SelectionColumn, false);
    TBeanEditFrameOf<TContainerOrder>::ShowBean(bean);
    // Comes after the base, since it reads the shown order and the radio buttons that the base has
    // just set.
    ShowState();
}

// Called for a contractor taken from the chooser or from the search box, after the field has taken
// it. It loads the contractor's places and shows the place field again, without writing anything
// to the order.
void TContainerOrderFrame::ContrahentChosen(const TContrahentPtr &contrahent)
{
    m_contrahent = contrahent;
    if (m_contrahent && m_contrahent->Id != 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(m_contrahent);
    // The place stays when it is one of the new contractor's.
    for (const TFieldBinding &field : Fields)
        if (field.Control == AsWidget(FContrahentDep)) {
            // An empty order serves only to carry a place to the field's Show; with none in it the
            // combo falls back to its first item.
            TContainerOrder shown;
            // Read before Show refills the combo. At -1 no place is kept, whatever the order
            // holds.
            const int position = ReferenceComboPosition(FContrahentDep, TFirstItem::NieWybrano);
            const TContrahentDepList places = LivePlaces(m_contrahent);
            if (Bean() && Bean()->ContrahentDep)
                for (const TContrahentDepPtr &place : places)
                    if (place->Id == Bean()->ContrahentDep->Id && position != -1)
                        shown.ContrahentDep = place;
            field.Show(shown);
        }
    CheckModified();
}

// Sets what depends on the order's state and type. It runs after a showing, after each action and
// at a click on the order type, and does nothing without an order.
void TContainerOrderFrame::ShowState()
{
    const TContainerOrderPtr order = Bean();
    if (!order)
        return;
    FStatus->setText(TContainerBA::OrderStatusText(order->OrderStatus));
    bool live = false;
    for (const auto &transport : order->Transports)
        live = live || !transport->Deleted;
    // The type decides which transports an order may have, so it is locked by the first live
    // transport or from status 2 on. An order of status 1 whose only transport is deleted can
    // still change it.
    const bool typeFree = order->OrderStatus < 2 && !live;
    for (QAbstractButton *button : FOrderType->buttons())
        button->setEnabled(typeFree);
    // The buttons are read and not the order, so the waste code fields appear or go at the click,
    // before any save.
    SetFieldVisible(FWasteCode, RadioGroupValue(FOrderType) == 0);
    SetFieldVisible(FSearchWasteCode, RadioGroupValue(FOrderType) == 0);
}

bool TContainerOrderFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    // The fields are written to a copy, so these checks can refuse the save and leave the shown
    // order as it was.
    TContainerOrder edited(*Bean());
    StoreFields(edited);
    // Only a waste collection order needs a code; for container hire the field is hidden and may
    // stay empty.
    if (!edited.WasteCode && edited.OrderType == 0)
        return refuse(QStringLiteral("Należy wybrać kod odpadu"));
    if (!edited.Contrahent)
        return refuse(QStringLiteral("Należy wybrać kontrahenta"));
    // A deleted line stays in the list with its flag set, so the length of the list would not tell
    // whether a container is left.
    bool containers = false;
    for (const auto &line : edited.OrderedContainers)
        containers = containers || !line->Deleted;
    if (!containers)
        return refuse(QStringLiteral("Należy dodać kontenery do zlecenia"));
    if (const QString pickup = TContainerBA::PickupRefusal(edited); !pickup.isEmpty())
        return refuse(pickup);
    return TBeanEditFrameOf<TContainerOrder>::ValidateInput();
}

// The list's own order when the editor was opened from a list, else the editor's. It need not be
// the object on screen, which is why CreateKpoBtnClick matches transports by Id.
TContainerOrderPtr TContainerOrderFrame::ActedOrder() const
{
    return ListBean ? ListBean : Bean();
}

// The action returns an empty text when it succeeded, else the reason for its refusal, which is
// shown and ends the call without a toast.
void TContainerOrderFrame::RunAction(const std::function<QString(const TContainerOrderPtr &)> &action,
                                     const QString &toast)
{
    // The action works on the order, not on the fields, and the order is shown again afterwards:
    // edits not yet saved would have no part in the action and would then be lost.
    if (HasChanges()) {
        MainServices().ShowInfo(UnsavedOrderMessage());
        return;
    }
    const TContainerOrderPtr order = ActedOrder();
    if (!order)
        return;
    if (const QString refusal = action(order); !refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    // The base's method on purpose of speed and order: the action has just changed this very
    // object, and this class's own ShowBean would load the order and contractor again.
    TBeanEditFrameOf<TContainerOrder>::ShowBean(order);
    ShowState();
    CallOnSaved();
    MainServices().ShowToast(toast);
}

// The checks run from the most basic to the last, and each has its own message. Only an order of
// status 1 or 2, with a live container and no unsaved changes, gets a transport.
void TContainerOrderFrame::AddTransportBtnClick()
{
    bool containers = false;
    for (const TBeanPtr &line : ContainerGrid->ShownElements())
        containers = containers || !line->Deleted;
    if (!containers) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem transportu należy dodać kontenery do zamówienia"));
        return;
    }
    const int status = Bean() ? Bean()->OrderStatus : 0;
    // A new order is opened by its first save: saving is what it lacks.
    if (status == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zapisać zlecenie przed dodaniem transportu"));
        return;
    }
    if (status != 1 && status != 2) {
        MainServices().ShowInfo(QStringLiteral("Transport można dodawać tylko do otwartego zlecenia"));
        return;
    }
    if (HasChanges()) {
        MainServices().ShowInfo(QStringLiteral("Należy zapisać zlecenie przed dodaniem transportu"));
        return;
    }
    const TWorkingContext &context = WorkingContext();
    auto transport = std::make_shared<TContainerTransport>();
    transport->Order = ActedOrder();
    // Bean() is set at this point: without one the status above is 0 and the method has already
    // returned. The order's code and price are only starting values, which can be changed in the
    // transport.
    transport->WasteCode = Bean()->WasteCode;
    transport->PriceNetto = Bean()->PriceNetto;
    // The same rule as for a new order's date: the period's default entry date, else the clock.
    transport->Date = context.CurrentPeriod
                          ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                          : QDateTime::currentDateTime();
    TransportGrid->AddElement(transport);
}

void TContainerOrderFrame::CreateKpoBtnClick()
{
    // The ticks are the grid's: they go to the order's own transports.
    const TBeanList shown = TransportGrid->ShownElements();
    // The list is captured by reference, which holds because RunAction calls the action before it
    // returns.
    RunAction(
        [&shown](const TContainerOrderPtr &order) {
            for (const auto &transport : order->Transports) {
                // Cleared before the search, so a tick left by an earlier attempt, or one on a
                // transport the grid does not show, does not reach the KPO.
                transport->Selected = false;
                for (const TBeanPtr &ticked : shown)
                    if (ticked->Id == transport->Id)
                        transport->Selected = ticked->Selected;
            }
            return CreateKpoForContainerOrder(order);
        },
        QStringLiteral("KPO zostało wystawione"));
}

void TContainerOrderFrame::InvoiceBtnClick()
{
    if (HasChanges()) {
        MainServices().ShowInfo(UnsavedOrderMessage());
        return;
    }
    const TContainerOrderPtr order = ActedOrder();
    if (!order)
        return;
    // The rates are reloaded before the invoice is built, since it is made from the cached list.
    ReloadCachedList(clkVatRates);
    TInvoicePtr invoice;
    // The invoice comes back through the last argument, and the returned text is empty when there
    // is one to show.
    if (const QString refusal = NewInvoiceForContainerOrder(*order, CachedList<TVatRate>(clkVatRates), invoice);
        !refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    MainServices().OpenChildFrame(fnInvoiceVatFrame);
    // The editor is taken as the top frame right after it was opened; if another kind of frame is
    // there, nothing more is done.
    auto *editor = dynamic_cast<TInvoiceVatFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // This invoice does not come from a list, so the links to a list, to stepping between records
    // and to a deletion handler are emptied before it is shown.
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    editor->OnDeleted = nullptr;
    // Once stored, the invoice is the order's: it is not offered again.
    editor->OnSaved = [this, order, invoice] {
        // An Id of 0 means that the invoice has not been stored, and there is nothing to link yet.
        if (invoice->Id == 0)
            return;
        LinkContainerOrderInvoice(order, invoice);
        // The link is made in any case, but the order is shown again only if this frame still
        // holds it; by the time of the save it may hold another.
        if (ActedOrder() == order)
            TBeanEditFrameOf<TContainerOrder>::ShowBean(order);
        CallOnSaved();
    };
    editor->ShowBean(invoice);
    MainServices().UpdateRecordNavigation();
}

// ================================================================ an ordered container

TOrderedContainerFrame::TOrderedContainerFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Zamówienie"));
    // The kinds come straight from the cache, which the order's ShowBean has reloaded.
    FContainer = AddReferenceField<TContainer>(
        QStringLiteral("Kontener"), &TOrderedContainer::Container, [] { return CachedList<TContainer>(clkContainers); },
        TFirstItem::None, true);
    FCount = AddIntegerField(QStringLiteral("Ilość"), &TOrderedContainer::Count,
                             IntegerColumn("ct_mt_ordered_container", "count"));
    resize(600, 220);
}

bool TOrderedContainerFrame::ValidateInput()
{
    // The base's checks go first here, so the container and the count are examined only once the
    // fields themselves are in order.
    if (!TBeanEditFrameOf<TOrderedContainer>::ValidateInput())
        return false;
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    TOrderedContainer edited(*Bean());
    StoreFields(edited);
    if (edited.Count <= 0)
        return refuse(QStringLiteral("Należy podać ilość kontenerów"));
    // Without a Siblings function the check for a repeated kind is skipped.
    if (Siblings && edited.Container)
        for (const TBeanPtr &other : Siblings()) {
            const auto &line = static_cast<const TOrderedContainer &>(*other);
            // Kinds are compared by Id. A deleted line does not block its kind from being ordered
            // again, and a line with the edited one's Id is passed over, so that it does not clash
            // with itself.
            if (!line.Deleted && line.Id != edited.Id && line.Container && line.Container->Id == edited.Container->Id)
                return refuse(QStringLiteral("Wskazany rodzaj kontenera jest już w zleceniu"));
        }
    return true;
}

// ================================================================ a transport

TContainerTransportFrame::TContainerTransportFrame()
{
    using T = TContainerTransport;
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Transport"));
    // The offer is the list filled by the order's PrepareEditor, so only kinds already in the
    // order can be transported.
    FContainer = AddReferenceField<TContainer>(
        QStringLiteral("Kontener"), &T::Container, [this] { return OfferedKinds; }, TFirstItem::None, true);
    FDate = new QDateTimeEdit(FieldsPanel);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    FDate->setCalendarPopup(true);
    connect(FDate, &QDateTimeEdit::dateTimeChanged, this, [this] { CheckModified(); });
    // The time to the minute: a stored time with seconds is no change.
    const auto minute = [](const QDateTime &value) {
        // 10:15:42 becomes 10:15. Both sides of the comparison are cut this way, and storing the
        // field drops the seconds for good.
        return QDateTime(value.date(), QTime(value.time().hour(), value.time().minute()));
    };
    AddCustomField(
        QStringLiteral("Data transportu"), FDate, false, [this](const TBean &b) { FDate->setDateTime(Of(b).Date); },
        [this, minute](TBean &b) { Of(b).Date = minute(FDate->dateTime()); },
        [this, minute](const TBean &b) { return minute(FDate->dateTime()) != minute(Of(b).Date); });
    FTransportKind = new QComboBox(FieldsPanel);
    // This fires for changes made by the program too, which is why ShowBean blocks it while it
    // fills the combo.
    connect(FTransportKind, &QComboBox::currentIndexChanged, this, [this] {
        ShowKindFields();
        CheckModified();
    });
    // The kind is the item's data and not its index. In a hire order "podmiana" is left out, so
    // "odbiór" stands at index 1 but is still kind 2.
    AddCustomField(
        QStringLiteral("Rodzaj transportu"), FTransportKind, false,
        [this](const TBean &b) { FTransportKind->setCurrentIndex(FTransportKind->findData(Of(b).TransportKind)); },
        [this](TBean &b) { Of(b).TransportKind = FTransportKind->currentData().toInt(); },
        [this](const TBean &b) { return FTransportKind->currentData().toInt() != Of(b).TransportKind; });
    // A label cannot be read back, so the status being edited is kept in m_status: showing a bean
    // sets it, the cancel button changes it, and storing the fields writes it.
    FStatus = NewValueLabel(FieldsPanel);
    AddCustomField(
        QStringLiteral("Status:"), FStatus, false,
        [this](const TBean &b) {
            m_status = Of(b).TransportStatus;
            SetLabelText(FStatus, TContainerBA::TransportStatusText(m_status));
        },
        [this](TBean &b) { Of(b).TransportStatus = m_status; },
        [this](const TBean &b) { return Of(b).TransportStatus != m_status; });
    FWasteCode =
        AddChooserField<TWasteCode>(QStringLiteral("Kod odpadu"), &T::WasteCode,
                                    [](std::function<void(TWasteCodePtr)> take) { ChooseContainerWasteCode(take); });
    FPriceNetto = AddNumberField(QStringLiteral("Koszt transportu netto [zł]"), &T::PriceNetto, 2);
    // Four decimals of a megagram go down to 100 g.
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &T::Mass, 4);
    FCashAmount = AddNumberField(QStringLiteral("Płatne u kierowcy [zł]"), &T::CashAmount, 2);
    // A mass or an amount below zero would reach the waybill, the KPO and the invoice.
    AddRule(
        FPriceNetto, [this] { return NumberEditValue(FPriceNetto) >= 0; },
        QStringLiteral("Koszt transportu nie może być ujemny"));
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) >= 0; }, QStringLiteral("Masa nie może być ujemna"));
    AddRule(
        FCashAmount, [this] { return NumberEditValue(FCashAmount) >= 0; },
        QStringLiteral("Kwota płatna u kierowcy nie może być ujemna"));
    // Cancelling changes only m_status and the label. The transport itself gets status 2 when the
    // fields are stored, so leaving the editor without saving keeps it as it was.
    CancelTransportBtn = OrderButton(QStringLiteral("Anuluj transport"), [this] {
        if (const QString lock = KpoLockText(); !lock.isEmpty()) {
            MainServices().ShowInfo(lock);
            return;
        }
        m_status = 2;
        SetLabelText(FStatus, TContainerBA::TransportStatusText(m_status));
        MainServices().ShowToast(QStringLiteral("Zlecenie zostało anulowane"));
        CheckModified();
    });
    AddBottomButton(CancelTransportBtn);
    resize(640, 380);
}

void TContainerTransportFrame::ShowBean(const TBeanPtr &bean)
{
    // "podmiana" only for a waste collection order.
    static const QString kTransportKinds[] = {QStringLiteral("podstawienie"), QStringLiteral("podmiana"),
                                              QStringLiteral("odbiór")};
    // Clearing and filling the combo would otherwise run ShowKindFields and CheckModified on a
    // half-filled list while the former transport is still the editor's bean. The block lasts to
    // the end of the method, so ShowKindFields has to be called by hand below.
    const QSignalBlocker blocked(FTransportKind);
    FTransportKind->clear();
    // OrderType must be set before this, which PrepareEditor does. The kind goes in as the item's
    // data, so the numbers stay the same when one is left out.
    for (int kind = 0; kind < 3; ++kind)
        if (kind != 1 || OrderType == 0)
            FTransportKind->addItem(kTransportKinds[kind], kind);
    TBeanEditFrameOf<TContainerTransport>::ShowBean(bean);
    ShowKindFields();
}

// An empty text means that the transport has no KPO and is free to change; the callers use it both
// as the test and as the message.
QString TContainerTransportFrame::KpoLockText() const
{
    const TContainerTransport *transport = Bean().get();
    if (!transport || !transport->KpoElement)
        return {};
    const TKpoPtr &kpo = transport->KpoElement->kpo;
    // The number is put in with its own leading space: number 15 gives "odpadu 15:", and without a
    // card or number the text reads "odpadu:" with no gap.
    return QStringLiteral("Transport ma już kartę przekazania odpadu%1: nie można zmienić jego masy, kodu odpadu ani "
                          "statusu")
        .arg(kpo && !kpo->number.text().isEmpty() ? QStringLiteral(" ") + kpo->number.text() : QString());
}

bool TContainerTransportFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TContainerTransport>::ValidateInput())
        return false;
    // The KPO made of the transport keeps its mass and code: the transport keeps them too.
    const TContainerTransport *transport = Bean().get();
    if (transport && transport->KpoElement) {
        // The fields go to a copy, so the transport keeps its old values for the comparison and
        // stays as it was if refused.
        TContainerTransport shown = *transport;
        StoreFields(shown);
        // The mass is entered to four decimals, so the smallest real change is 0.0001 and the
        // tolerance forgives only rounding. Codes are compared by Id, since the same code may come
        // as another object. The date, the container and the prices are not compared and can still
        // change.
        const bool changed = std::abs(shown.Mass - transport->Mass) > 1e-9 ||
                             IdOf(shown.WasteCode) != IdOf(transport->WasteCode) ||
                             shown.TransportStatus != transport->TransportStatus;
        if (changed) {
            MainServices().ShowInfo(KpoLockText());
            return false;
        }
    }
    return true;
}

// In a collection order a delivery shows none of the three fields, an exchange or a pickup all of
// them. In a hire order a delivery shows only the price, a pickup none. The driver's payment is
// left alone.
void TContainerTransportFrame::ShowKindFields()
{
    // With no kind chosen the data is empty and reads as 0, so the fields are set as for a
    // delivery.
    const bool delivery = FTransportKind->currentData().toInt() == 0;
    const bool byMass = OrderType == 0 && !delivery;
    SetFieldVisible(FMass, byMass);
    SetFieldVisible(FWasteCode, byMass);
    SetFieldVisible(FPriceNetto, byMass || (OrderType == 1 && delivery));
}
