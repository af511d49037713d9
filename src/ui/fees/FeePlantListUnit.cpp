#include "FeePlantListUnit.h"

#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ServicesDao.h"

#include <QPushButton>

TFeePlantListFrame::TFeePlantListFrame()
{
    // Without the installation editor neither adding nor deleting is offered:
    // a delete here would leave the uses and sources of the installation behind.
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        if (button)
            button->hide();
}

void TFeePlantListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Instalacja/działalność"));
    const auto values = [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); };
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Instalacja"), 300, [](const TFeePlant &plant) { return plant.name.text(); }),
                Text(QStringLiteral("Oddział"), 200, [](const TFeePlant &plant) {
                    return plant.department ? plant.department->GetDisplayName() : QString();
                }).Filter(edCustom, values)});
}

void TFeePlantListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    TFeePlantList plants;
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().GetFeePlantList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, 0,
                                       plants);
    Beans = std::move(plants);
}
