/*
 * Lists the packaging cards of the working year and department by card kind, and lets the user
 * add, remove or open them. Adding a card goes through a shared choice object: the list fills it
 * with the materials in use and a callback, then opens the chooser, which checks the picked
 * material against it, closes itself and calls back. The callback stores the new card. New and
 * existing cards both reach the editor through PackCardInEditor(), which has to be set before the
 * main panel is switched. A missing period, department or company counts as 0 in the queries.
 */
#include "PackCardListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <array>

// A function-local static, so what the list writes is still there when the chooser reads it. It
// also outlives the chooser, so each add has to fill it afresh.
TPackTypeChoice &PackTypeChoice()
{
    static TPackTypeChoice choice;
    return choice;
}

const QString &PackCardKindText(int kind)
{
    static const std::array<QString, 4> texts{QStringLiteral("Jednomateriałowe"), QStringLiteral("Wielomateriałowe"),
                                              QStringLiteral("Jednomateriałowe niebezpieczne"),
                                              QStringLiteral("Wielomateriałowe niebezpieczne")};
    static const QString none;
    return kind >= 0 && kind < 4 ? texts[std::size_t(kind)] : none;
}

// Null until a card is first opened, so readers have to test it. The list sets it, and the editor
// works on the same object, not on a copy.
TPackCardPtr &PackCardInEditor()
{
    static TPackCardPtr card;
    return card;
}

namespace {

// The year comes from the working period; 0 stands for no period.
int PackListYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

int PackListDepartment()
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    return department ? department->Id : 0;
}

} // namespace

// ================================================================ card list (22)

TPackCardListFrame::TPackCardListFrame()
{
    SetCustomAdd(true);
    Pager = new QTabBar(MainPanel);
    Pager->setObjectName(QStringLiteral("PackagePager"));
    Pager->setExpanding(false);
    Pager->setUsesScrollButtons(false);
    for (int kind = 0; kind < 4; ++kind)
        Pager->addTab(PackCardKindText(kind));
    Pager->setGeometry(21, 66, Pager->sizeHint().width(), 28);
    // Connected after the tabs are added: the first added tab becomes current and emits
    // currentChanged, which would rebuild the columns while the constructor is still running.
    connect(Pager, &QTabBar::currentChanged, this, [this] {
        RunButtonHandler([this] {
            // Column 1 names the prevailing material on the multi-material pages.
            BuildColumns();
            ResetFrame();
        });
    });
    ExportAllBtn = new QPushButton(QStringLiteral("Eksportuj wszystkie..."), MainPanel);
    ExportAllBtn->setObjectName(QStringLiteral("ExportAllBtn"));
    connect(ExportAllBtn, &QPushButton::clicked, this,
            [] { RunButtonHandler([] { MainServices().OpenChildFrame(fnPackCardExcelExportFrame); }); });
    Delete = [this](TPackCard &) {
        // A pointer of its own keeps the card alive once the list has dropped it. The card is not
        // erased here: it is marked as removed and saved in that state.
        const TPackCardPtr stored = Selected();
        RemoveListBean(stored);
        stored->Removed = true;
        ConnectedDao().SavePackCard(stored);
    };
}

void TPackCardListFrame::InitFrame()
{
    TBeanListFrameOf<TPackCard>::InitFrame();
    SetRowRange(5, 20);
}

void TPackCardListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ewidencja opakowań"));
    SetTopExtraHeight(40);
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 30);
    number.Alignment = Qt::AlignCenter;
    // Kinds 1 and 3 are the multi-material ones, so the remainder tells them apart: 3 % 2 = 1
    // gives the caption for the prevailing material, 2 % 2 = 0 the plain one.
    const bool multi = PageKind() % 2 == 1;
    // Makes one column from one member of TPackRateTexts. The texts are worked out when a cell
    // asks for them, so they follow the settings and fees last fetched.
    const auto rate = [this](const QString &caption, QString TPackRateTexts::*text) {
        return Text(caption, 90, [this, text](const TPackCard &card) { return RateTexts(card).*text; })
            .Align(Qt::AlignCenter);
    };
    SetColumns({number,
                Text(multi ? QStringLiteral("Rodzaj przeważającego opakowania") : QStringLiteral("Rodzaj opakowania"),
                     276, [](const TPackCard &card) { return card.cardType ? card.cardType->name : QString(); }),
                rate(QStringLiteral("Opłata [zł/kg]"), &TPackRateTexts::fee),
                rate(QStringLiteral("Recykling [%]"), &TPackRateTexts::recycled),
                rate(QStringLiteral("Recykling ogółem [%]"), &TPackRateTexts::recycledAll),
                rate(QStringLiteral("Odzysk ogółem [%]"), &TPackRateTexts::salvaged)});
}

// Settings and the year's materials are read before the cards, because the loop below matches the
// cards against m_types and RateTexts() needs both.
void TPackCardListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    const int company = context.CurrentCompany ? context.CurrentCompany->Id : 0;
    const int period = context.CurrentPeriod ? context.CurrentPeriod->Id : 0;
    m_settings = ConnectedDao().GetPackSettings(company, period);
    ConnectedDao().GetPackFeesOfYear(PackListYear(), false, m_types);
    ConnectedDao().GetPackCards(PackListDepartment(), context.CurrentPeriod, PageKind(), Beans);
    // Each card with its material's name and the rates of the year.
    for (const TPackCardPtr &card : Beans) {
        if (!card->cardType)
            continue;
        const auto found = std::find_if(m_types.begin(), m_types.end(), [&card](const TPackCardTypePtr &type) {
            return type->Id == card->cardType->Id;
        });
        if (found != m_types.end())
            card->cardType = *found;
    }
}

// Copes with missing data: without settings the method is derived from four zeros and the rate
// kind is 0, and a card without a material passes a null fee.
TPackRateTexts TPackCardListFrame::RateTexts(const TPackCard &card) const
{
    const int year = PackListYear();
    const std::array<int, 4> none{};
    const int method = PackCardMethod(m_settings ? m_settings->packTypes : none, year, PageKind());
    const TPackFee *fee = card.cardType ? card.cardType->fee.get() : nullptr;
    return PackCardListTexts(year, PageKind(), method, m_settings ? m_settings->rateKind : 0, fee);
}

void TPackCardListFrame::PlaceButtons()
{
    TBeanListFrameOf<TPackCard>::PlaceButtons();
    Pager->raise();
    // The button is null until the constructor has made it, so a layout pass before that ends
    // here.
    if (!ExportAllBtn)
        return;
    // At least as wide as the delete button, and wider if the caption needs it.
    ExportAllBtn->resize(std::max(DeleteBeanBtn->width(), ExportAllBtn->sizeHint().width()), DeleteBeanBtn->height());
    ExportAllBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 20);
}

void TPackCardListFrame::CustomAdd()
{
    // The last year itself is still allowed: 2022 passes, 2023 gets the message and no chooser.
    if (PackListYear() > kLastPackCardYear) {
        MainServices().ShowInfo(QStringLiteral("Ewidencję opakowań można prowadzić do ") +
                                QString::number(kLastPackCardYear) + QStringLiteral(" roku."));
        return;
    }
    TPackTypeChoice &choice = PackTypeChoice();
    // Cleared first, because the shared list still holds the ids of the previous add. Beans has
    // the cards of the active page, so a material used on another page is not refused here.
    choice.usedTypes.clear();
    for (const TPackCardPtr &card : Beans)
        if (card->cardType)
            choice.usedTypes.push_back(card->cardType->Id);
    choice.refusal = QStringLiteral("Karta z wybranym opakowaniem już istnieje");
    choice.onChosen = [this](const TPackCardTypePtr &type) { CardTypeChosen(type); };
    MainServices().OpenChildFrame(fnPackTypeChoiseFrame);
}

// Runs as the chooser's callback. The card takes its kind from the active page, and is stored
// before the editor opens because new entries refer to it by its Id.
void TPackCardListFrame::CardTypeChosen(const TPackCardTypePtr &type)
{
    const TWorkingContext &context = WorkingContext();
    auto card = std::make_shared<TPackCard>();
    card->cardType = type;
    card->cardKind = PageKind();
    card->period = context.CurrentPeriod;
    card->department = context.CurrentDepartment;
    ConnectedDao().SavePackCard(card);
    PackCardInEditor() = card;
    MainServices().OpenMainPanel(fnPackCardFrame);
}

void TPackCardListFrame::EditBeanBtnClick()
{
    // Both the id and the row must be set: row 0 counts as no selection, even if an id is left
    // over.
    const TBeanPtr bean = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć rodzaj opakowania na liście"));
        return;
    }
    PackCardInEditor() = std::static_pointer_cast<TPackCard>(bean);
    MainServices().OpenMainPanel(fnPackCardFrame);
}

QString TPackCardListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    case 1: {
        const TPackCardPtr card = Selected();
        return QStringLiteral("Czy na pewno usunąć kartę ewidencję opakowania <sel>") +
               (card && card->cardType ? card->cardType->name : QString()) + QStringLiteral("</sel>?");
    }
    case 2:
        return QStringLiteral("Karta została usunięta");
    default:
        return TBeanListFrameOf<TPackCard>::GetListMessage(kind);
    }
}

// QTabBar reports -1 when it has no current tab; that is read as kind 0 so the result can be used
// as a kind.
int TPackCardListFrame::PageKind() const
{
    return std::max(0, Pager->currentIndex());
}

// ================================================================ type chooser (85)

TPackTypeChoiseFrame::TPackTypeChoiseFrame()
{
    ChooseBtn = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    ChooseBtn->setObjectName(QStringLiteral("ChooseBtn"));
    BackBtn = new QPushButton(QStringLiteral("Powrót"), MainPanel);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    for (QPushButton *button : {ChooseBtn, BackBtn}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    connect(ChooseBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ChooseBtnClick(); }); });
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TPackTypeChoiseFrame::InitFrame()
{
    TBeanListFrameOf<TPackCardType>::InitFrame();
    SetRowRange(8, 10);
    // Materials are picked here, not maintained, so the buttons inherited from the list frame are
    // hidden.
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->hide();
}

void TPackTypeChoiseFrame::InitColumns()
{
    SetCaption(QStringLiteral("Opakowania"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Rodzaj opakowania"), 300, [](const TPackCardType &type) { return type.name; })});
}

void TPackTypeChoiseFrame::FetchBeans()
{
    ConnectedDao().GetPackFeesOfYear(PackListYear(), false, Beans);
}

void TPackTypeChoiseFrame::PlaceButtons()
{
    TBeanListFrameOf<TPackCardType>::PlaceButtons();
    if (!ChooseBtn)
        return;
    const int left = ButtonsLeft();
    ChooseBtn->move(left, 60);
    BackBtn->move(left, 100);
}

void TPackTypeChoiseFrame::BeanGridDblClickCell(int row, int column)
{
    // The single-click handler is called on purpose: the clicked row has to be the selected one
    // before ChooseBtnClick() looks at the selection.
    TBeanListFrameOf<TPackCardType>::BeanGridClickCell(row, column);
    RunButtonHandler([this] { ChooseBtnClick(); });
}

void TPackTypeChoiseFrame::ChooseBtnClick()
{
    const TBeanPtr bean = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean)
        return;
    // Copied by value, and bean is a local pointer too, so the steps after closing depend neither
    // on this frame nor on the shared object, which the callback may cause to be refilled.
    const TPackTypeChoice choice = PackTypeChoice();
    const auto &used = choice.usedTypes;
    // A material already in use leaves the chooser open after the message, so another can be
    // picked at once.
    if (std::find(used.begin(), used.end(), bean->Id) != used.end()) {
        MainServices().ShowInfo(choice.refusal);
        return;
    }
    // Closed before the callback, since that one switches the main panel to the card editor.
    MainServices().CloseChildFrame();
    if (choice.onChosen)
        choice.onChosen(std::static_pointer_cast<TPackCardType>(bean));
}
