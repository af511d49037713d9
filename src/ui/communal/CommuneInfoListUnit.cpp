/*
 * Lists the communes from a shared cache, deletes one after checks, and hands the ticked ones to a
 * progress panel to be carried over. Deleting works on the selected row, while carrying over works
 * on the ticks of the selection column. Both stop with a message when nothing is chosen.
 */
#include "CommuneInfoListUnit.h"

#include "BaseProgressUnit.h"
#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "CommuneInfoBFUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "ServicesDao.h"

#include <QPushButton>

TCommuneInfoListFrame::TCommuneInfoListFrame()
{
    SetEditorPanel(fnCommuneInfoFrame);
    SetSelectionColumn(true);
    MoveKeoToNextYearBtn = new QPushButton(QStringLiteral("Przenieś na kolejny rok"), MainPanel);
    SetTag(MoveKeoToNextYearBtn, 1);
    MoveKeoToNextYearBtn->setGeometry(0, 0, 160, 30);
    connect(MoveKeoToNextYearBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { MoveKeoToNextYearBtnClick(); }); });
}

void TCommuneInfoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Obsługiwane gminy"));
    SetColumns({RowNumberColumn(),
                Text("Powiat", 220,
                     [](const TCommuneInfo &info) { return info.poviat ? QString(info.poviat->name) : QString(); }),
                Text("Gmina", 219, [](const TCommuneInfo &info) { return info.GetDisplayName(); })});
}

void TCommuneInfoListFrame::FetchBeans()
{
    // The reload must come first, or the list would show the cache as it stood before the last
    // change.
    ReloadCachedList(clkCommuneInfos);
    Beans = CachedList<TCommuneInfo>(clkCommuneInfos);
}

void TCommuneInfoListFrame::BeforeAdd()
{
    auto info = std::make_shared<TCommuneInfo>();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // From 2020 the collection point keeps KEOK cards.
    if (period && PeriodYear(*period) >= 2020)
        info->pszok_keo_type = 2;
    SelectedBean = info;
}

void TCommuneInfoListFrame::DeleteBeanBtnClick()
{
    // Looked up again by id, because SelectedBean may still hold something else, such as the
    // unsaved entry made by BeforeAdd.
    SelectedBean = ListBeanWithId(SelectedId);
    if (!SelectedBean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // Despite its name this returns a text: the reason against deleting, or empty when the commune
    // may go. It is asked before the user is, so nobody confirms a deletion that is then refused.
    const QString refusal = ConnectedDao().CanDeleteCommuneInfo(*Selected());
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    // GetListMessage(1) puts the name of SelectedBean, cut to 30 characters, into the question, so
    // the bean must be set by now.
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    ConnectedDao().DeleteCommuneInfo(*Selected());
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TCommuneInfoListFrame::PlaceButtons()
{
    TBeanListFrameOf<TCommuneInfo>::PlaceButtons();
    // Placed 10 pixels below the delete button, so the base class has to lay out its own buttons
    // first.
    MoveKeoToNextYearBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

QString TCommuneInfoListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć gminę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć gminę <sel>") +
               (SelectedBean ? Selected()->GetDisplayName().left(30) : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Gmina została usunięta");
    }
}

void TCommuneInfoListFrame::MoveKeoToNextYearBtnClick()
{
    TCommuneInfoList ticked;
    SelectedBeans(Beans, ticked);
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć gminy na liście"));
        return;
    }
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    // The panel just opened is expected on top; if another kind of frame is there, the cast gives
    // null and nothing is carried over.
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(QStringLiteral("Przenieś gminę na kolejny rok"));
    progress->SetTaskBeans(ticked);
    // The task takes one commune per call, and errors are set not to stop the rest.
    progress->PrepareResultTaskOf<TCommuneInfo>([](const TCommuneInfoPtr &info) { return CarryCommuneInfoOver(info); });
    progress->SetContinueOnError(true);
}
