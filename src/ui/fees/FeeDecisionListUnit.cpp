/*
 * Shows the permits of the company either for managing or for picking one; IsChooser decides
 * which, and with it the buttons shown, their places and what a double click does. A pick travels
 * through two function-local statics: OpenFeeDecisionChooser stores the opener's routine,
 * ChoseFeeDecisionBtnClick stores the permit, closes the panel and runs the routine, which reads
 * the permit back. There is one slot for each, so a later opening replaces the earlier routine.
 */
#include "FeeDecisionListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QPushButton>

TFeeDecisionPtr &ChosenFeeDecision()
{
    static TFeeDecisionPtr decision;
    return decision;
}

std::function<void()> &OnFeeDecisionChosen()
{
    static std::function<void()> routine;
    return routine;
}

void OpenFeeDecisionChooser(std::function<void(const TFeeDecisionPtr &)> take)
{
    // Set before the panel opens, so a choice made there finds it. The permit is read when the
    // routine runs, not when it is stored here.
    OnFeeDecisionChosen() = [take = std::move(take)] { take(ChosenFeeDecision()); };
    MainServices().OpenChildFrame(fnFeeDecisionListFrame);
}

TFeeDecisionListFrame::TFeeDecisionListFrame()
{
    SetEditorPanel(fnFeeDecisionFrame);
    ChoseFeeDecisionBtn = NewChooseButton([this] { ChoseFeeDecisionBtnClick(); });
    BackBtn = NewBackButton();
}

bool TFeeDecisionListFrame::IsChooser() const
{
    return IsChooserPlacement();
}

void TFeeDecisionListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Decyzje - emisje"));
    SetRowRange(5, 25);
    const auto date = [](const QDateTime &value) { return value.isValid() ? value.date() : QDate(); };
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 29),
                Text(QStringLiteral("Numer decyzji"), 160, [](const TFeeDecision &d) { return d.sign; }).Filter(edNone),
                Date(QStringLiteral("Data wydania"), 100, [date](const TFeeDecision &d) { return date(d.create_date); })
                    .Filter(edNone),
                Date(QStringLiteral("Data ważności"), 100, [date](const TFeeDecision &d) {
                    return date(d.expire_date);
                }).Filter(edNone)});
}

void TFeeDecisionListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeDecisionListFrame::FetchBeans");
    // The reload has to come first, as the rows are taken from the cached list right after it.
    ReloadCachedList(clkFeeDecisions);
    Beans = CachedList<TFeeDecision>(clkFeeDecisions);
}

void TFeeDecisionListFrame::ResetFrame()
{
    const bool chooser = IsChooser();
    ChoseFeeDecisionBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    DeleteBeanBtn->setVisible(!chooser);
    ApplyGlowButtonTheme(ChoseFeeDecisionBtn, 1);
    TBeanListFrameOf<TFeeDecision>::ResetFrame();
    PlaceButtons();
}

void TFeeDecisionListFrame::AdjustHeight()
{
    // Set before the base adjusts the height. The 45 pixels match the distance from the bottom
    // edge at which PlaceButtons puts BackBtn.
    SetChooserExtraHeight(IsChooser() ? 45 : 0);
    TBeanListFrameOf<TFeeDecision>::AdjustHeight();
}

void TFeeDecisionListFrame::PlaceButtons()
{
    TBeanListFrameOf<TFeeDecision>::PlaceButtons();
    // The button is null until the constructor has made it; a placement running before that ends
    // with the base's.
    if (!ChoseFeeDecisionBtn)
        return;
    const int left = ButtonsLeft();
    const bool chooser = IsChooser();
    ChoseFeeDecisionBtn->move(left, 60);
    // As a chooser the column reads choose 60, add 100, edit 140; otherwise add 60, edit 100,
    // delete 140. Delete shares 140 with edit in the first case, which works because ResetFrame
    // hides it there.
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    DeleteBeanBtn->move(left, 140);
    BackBtn->move(left, height() - 45);
}

void TFeeDecisionListFrame::BeforeAdd()
{
    auto decision = std::make_shared<TFeeDecision>();
    // No kind is preselected: the editor's rule wants a checked button, so the user has to pick
    // one.
    decision->kind = -1;
    const QDateTime now = QDateTime::currentDateTime();
    decision->create_date = now;
    decision->from_date = now;
    decision->expire_date = now;
    decision->company = WorkingContext().CurrentCompany;
    SelectedBean = decision;
}

QString TFeeDecisionListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć decyzję na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć decyzję: <sel>") + (SelectedBean ? Selected()->sign : QString()) +
               QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Decyzja została usunięta");
    }
}

void TFeeDecisionListFrame::DeleteBeanBtnClick()
{
    // Row 0 means nothing is selected. The bean is set before GetListMessage(1) is asked for,
    // since that text takes the permit's number from it.
    SelectedBean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!SelectedBean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // The permit leaves the records that named it, which are recounted, in one write.
    if (!ConnectedDao().DeleteFeeDecision(Selected())) {
        MainServices().ShowInfo(QStringLiteral("Nie można usunąć decyzji"));
        return;
    }
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TFeeDecisionListFrame::BeanGridDblClickCell(int row, int column)
{
    if (IsChooser())
        ChoseFeeDecisionBtnClick();
    else
        TBeanListFrameOf<TFeeDecision>::BeanGridDblClickCell(row, column);
}

void TFeeDecisionListFrame::ChoseFeeDecisionBtnClick()
{
    // Assigned even when nothing is selected, so an earlier choice cannot be taken for the present
    // one.
    ChosenFeeDecision() =
        SelectedRow != 0 ? std::static_pointer_cast<TFeeDecision>(ListBeanWithId(SelectedId)) : nullptr;
    if (!ChosenFeeDecision()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozwolenie na liście"));
        return;
    }
    MainServices().CloseChildFrame();
    // The routine is copied out first: it may open the chooser again, which replaces the stored
    // function while this one is still running.
    if (const std::function<void()> routine = OnFeeDecisionChosen())
        routine();
}
