/*
 * Lists the weighings of one month and doubles as a chooser that hands ticked weighings to a
 * waiting routine. OpenWeighingChooser puts the routine into one shared slot and opens the frame;
 * ChoseWeightsBtnClick gathers the ticked beans, closes the frame and calls the routine.
 * ResetFrame decides by the placement which of the two roles the buttons and the check column
 * serve. The beans come from a cached list reloaded for the month in FMonth, and a change of month
 * fetches and fills the grid again.
 */
#include "WeightListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "ThemeUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// A single slot for the routine: opening the chooser again replaces the one before, and it stays
// set after use.
std::function<void(const TWeightList &)> &WeighingsChosen()
{
    static std::function<void(const TWeightList &)> routine;
    return routine;
}

// The short name of the local contractor, else of the weighbridge's customer.
QString WeightContrahentText(const TWeight &weight)
{
    if (weight.contrahent)
        return weight.contrahent->short_name.text();
    return weight.external_contrahent ? weight.external_contrahent->short_name.text() : QString();
}

} // namespace

QString WeightActionListText(int action)
{
    // The texts are found by position, so their order is that of the action numbers; a number
    // outside 0 to 8 gives an empty text.
    static const char16_t *const texts[] = {u"Nieobsłużone",          u"KPO przyjęcie ",   u"Fpom",
                                            u"Przyjęcie komunalnych", u"KPO przekazanie ", u"Przekaz kom",
                                            u"Odbiór komunalnych",    u"Wytworzenie",      u"Przekazanie os. fiz."};
    return action >= 0 && action <= 8 ? QString::fromUtf16(texts[action]) : QString();
}

void OpenWeighingChooser(std::function<void(const TWeightList &)> take)
{
    WeighingsChosen() = std::move(take);
    MainServices().OpenChildFrame(fnWeightListFrame);
}

TWeightListFrame::TWeightListFrame()
{
    SetEditorPanel(fnWeightFrame);
    SetChooserExtraHeight(45);
    auto *caption = new QLabel(QStringLiteral("Miesiąc"), MainPanel);
    caption->setObjectName(QStringLiteral("LMonth"));
    caption->setGeometry(21, 72, 60, 22);
    FMonth = new QComboBox(MainPanel);
    FMonth->setObjectName(QStringLiteral("FMonth"));
    for (int month = 1; month <= 12; ++month)
        FMonth->addItem(MonthNameOfNumber(month));
    FMonth->setCurrentIndex(QDate::currentDate().month() - 1);
    FMonth->setGeometry(86, 70, 130, 24);
    // Connected after the current month was set above, so building the frame does not fetch the
    // list.
    connect(FMonth, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            RunButtonHandler([this] { FMonthItemSelectionChanged(); });
    });
    ChoseWeightsBtn = NewChooseButton([this] { ChoseWeightsBtnClick(); });
    ChoseWeightsBtn->setText(QStringLiteral("Wybierz zaznaczone"));
    ChoseWeightsBtn->resize(150, ChoseWeightsBtn->height());
    BackBtn = NewBackButton();
}

void TWeightListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ważenia"));
    SetTopExtraHeight(40);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 50),
                Date(
                    QStringLiteral("Data"), 140,
                    [](const TWeight &w) { return w.date_out.isValid() ? w.date_out : w.date; }, true)
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Number(QStringLiteral("Masa [Mg]"), 70, 4, [](const TWeight &w) { return w.mass; })
                    .Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }),
                Number(QStringLiteral("ZewnętrzneId"), 0, 0, [](const TWeight &w) { return double(w.weight_id); }),
                Text(QStringLiteral("Kontrahent"), 80, WeightContrahentText),
                Text(QStringLiteral("Nr pojazdu"), 90, [](const TWeight &w) { return w.car_number.text(); }),
                Text(QStringLiteral("Towar"), 90,
                     [](const TWeight &w) { return w.product ? w.product->name.text() : QStringLiteral("brak"); }),
                Text(QStringLiteral("Akcja"), 120, [](const TWeight &w) { return WeightActionListText(w.action); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Gmina"), 149, [](const TWeight &w) { return w.additional_parameter_1; })});
}

void TWeightListFrame::FetchBeans()
{
    // Combo positions start at 0 and months at 1: March is position 2 and is fetched as 3.
    ReloadCachedList(clkMonthWeights, FMonth->currentIndex() + 1);
    Beans = CachedList<TWeight>(clkMonthWeights);
    // The tick is kept in the bean itself, so it is cleared here, or a tick of an earlier visit
    // could be taken as chosen.
    for (const TWeightPtr &weight : Beans)
        weight->Selected = false;
}

void TWeightListFrame::ResetFrame()
{
    const bool chooser = IsChooserPlacement();
    // The columns are rebuilt only when the role changed since the last reset, as the check column
    // belongs to the chooser alone.
    if (chooser != SelectionColumnOn) {
        SetSelectionColumn(chooser);
        BuildColumns();
    }
    ClearSelectAll();
    ChoseWeightsBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    EditBeanBtn->setVisible(!chooser);
    DeleteBeanBtn->setVisible(!chooser);
    AddBeanBtn->hide();
    ApplyGlowButtonTheme(ChoseWeightsBtn, 1);
    TBeanListFrameOf<TWeight>::ResetFrame();
    PlaceButtons();
}

void TWeightListFrame::PlaceButtons()
{
    TBeanListFrameOf<TWeight>::PlaceButtons();
    // Null until the constructor has made it; a placement before that moves the inherited buttons
    // only.
    if (!ChoseWeightsBtn)
        return;
    const int left = ButtonsLeft();
    // Shares its place with EditBeanBtn: ResetFrame shows one of the two, never both.
    ChoseWeightsBtn->move(left, 60);
    EditBeanBtn->move(left, 60);
    DeleteBeanBtn->move(left, 100);
    BackBtn->move(left, height() - 45);
}

void TWeightListFrame::BeanGridDblClickCell(int row, int column)
{
    // In the chooser rows are ticked, not edited.
    if (!IsChooserPlacement())
        TBeanListFrameOf<TWeight>::BeanGridDblClickCell(row, column);
}

QString TWeightListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć ważenie na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć ważenie?");
    default:
        return QStringLiteral("Ważenie zostało usunięte");
    }
}

void TWeightListFrame::FMonthItemSelectionChanged()
{
    ReloadAndSelect(-1);
}

// Fetches the month again and puts the selection on the given id. The old SelectedBean is dropped,
// since the fetch may have brought other beans; an id that is not in the month any more ends as
// -1, no selection.
void TWeightListFrame::ReloadAndSelect(int id)
{
    FetchBeans();
    SelectedId = id;
    SelectedBean.reset();
    ClearGrid();
    FillGrid();
    if (FindGridRowById(*BeanGrid, SelectedId, SelectedRow) == 0)
        SelectedId = -1;
    BeanGrid->Model->SetSelectedId(SelectedId);
    ScrollToSelected();
}

void TWeightListFrame::DeleteBeanBtnClick()
{
    const TWeightPtr shown = SelectedRow != 0 ? std::static_pointer_cast<TWeight>(ListBeanWithId(SelectedId)) : nullptr;
    if (!shown) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // Noted before LoadWeight refreshes the bean in place. A weighing that looked free but has an
    // action in the database was bound meanwhile, so the list is reloaded to show it; one already
    // shown as bound needs only the message.
    const bool shownFree = shown->action == 0;
    ConnectedDao().LoadWeight(shown);
    if (shown->action != 0) {
        MainServices().ShowInfo(
            QStringLiteral("Aby usunąć ważenie, najpierw należy usunąć powiązanie z ewidencją odpadów"));
        if (shownFree)
            ReloadAndSelect(shown->Id);
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    ConnectedDao().DeleteWeight(shown);
    RemoveListBean(shown);
    MainServices().ShowToast(GetListMessage(2));
    SelectedBean = shown;
    AfterDelete();
}

void TWeightListFrame::ChoseWeightsBtnClick()
{
    // Goes through Beans and not the rows of the grid, so the chosen weighings keep the order of
    // Beans.
    TWeightList chosen;
    for (const TWeightPtr &weight : Beans)
        if (weight->Selected)
            chosen.push_back(weight);
    if (chosen.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć ważenia na liście"));
        return;
    }
    // Copied out of the slot, so the routine stays whole while it runs even if it opens the
    // chooser again. The chosen list holds shared pointers, so the weighings outlive the closed
    // frame.
    const std::function<void(const TWeightList &)> take = WeighingsChosen();
    MainServices().CloseChildFrame();
    if (take)
        take(chosen);
}
