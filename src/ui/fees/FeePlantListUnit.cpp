/*
 * Lists the installations of the working company, period and half-year, and starts their adding,
 * deleting and copying from another period. FetchBeans and BeforeAdd read the same working
 * context, so a new plant belongs to the list it was added from. Copying runs in two steps: the
 * button stores what to do and opens a panel, and the copy waits for the confirmation.
 */
#include "FeePlantListUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeBigCauldronListUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MoveFeePlaceUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QPushButton>

TFeePlantListFrame::TFeePlantListFrame()
{
    SetEditorPanel(fnFeePlantFrame);
    // The plant passed in is ignored and the selected one deleted, so the selection must not move
    // between the question and the deletion.
    Delete = [this](TFeePlant &) { ConnectedDao().DeleteFeePlant(Selected()); };
    MoveFromPreviousBtn = new QPushButton(QStringLiteral("Kopiuj z okresu..."), MainPanel);
    MoveFromPreviousBtn->setObjectName(QStringLiteral("MoveFromPreviousBtn"));
    MoveFromPreviousBtn->resize(130, 30);
    connect(MoveFromPreviousBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // The action is stored before the panel opens, so that it is in place when the user
            // confirms. The copy gets the count of plants listed and a way to reload the list.
            OnCopyConfirmed() = [this] {
                CopyFeePlantsFromChosenPeriod(
                    0, [this] { return int(Beans.size()); }, [this] { ResetFrame(); });
            };
            MainServices().OpenChildFrame(fnMoveFeePlaceFrame);
        });
    });
}

void TFeePlantListFrame::PlaceButtons()
{
    // The base places its buttons first, since the copy button goes 40 pixels below the delete
    // button's position. The null check covers a call made before the constructor has created the
    // button.
    TBeanListFrameOf<TFeePlant>::PlaceButtons();
    if (MoveFromPreviousBtn)
        MoveFromPreviousBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + 40);
}

void TFeePlantListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Instalacja/działalność"));
    // The filter's link is looked up when the lambda is called, not when the column is set up.
    const auto values = [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); };
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Instalacja"), 300, [](const TFeePlant &plant) { return plant.name.text(); }),
                Text(QStringLiteral("Oddział"), 200, [](const TFeePlant &plant) {
                    return plant.department ? plant.department->GetDisplayName() : QString();
                }).Filter(edCustom, values)});
}

void TFeePlantListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeePlantListFrame::FetchBeans");
    const TWorkingContext &context = WorkingContext();
    // Without a company or a period nothing is queried and the list becomes empty, rather than
    // keeping the plants of an earlier context.
    TFeePlantList plants;
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().GetFeePlantList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, 0,
                                       plants);
    Beans = std::move(plants);
}

void TFeePlantListFrame::BeforeAdd()
{
    const TWorkingContext &context = WorkingContext();
    auto plant = std::make_shared<TFeePlant>();
    plant->kind = 0;
    plant->company = context.CurrentCompany;
    plant->semester = context.CurrentSemester;
    plant->period = context.CurrentPeriod;
    SelectedBean = plant;
}

QString TFeePlantListFrame::GetListMessage(int kind)
{
    // Any kind other than 0 and 1 gives the message that the plant was deleted.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć instalację na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć instalację <sel>") +
               (SelectedBean ? Selected()->name.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Instalacja została usunięta");
    }
}
