/*
 * Shows the packaging fee rates of one year at a time, read only. The tab bar picks the year, a
 * change of tab resets the frame, and FetchBeans then reads the rates for the year PageYear
 * derives from the tab.
 */
#include "PackFeeUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "ServicesDao.h"

#include <QPushButton>
#include <QTabBar>

TPackFeeFrame::TPackFeeFrame()
{
    Pager = new QTabBar(MainPanel);
    Pager->setObjectName(QStringLiteral("Pager"));
    Pager->setExpanding(false);
    for (int year = kFirstYear; year <= kLastYear; ++year)
        Pager->addTab(QString::number(year));
    // Every year's page in sight.
    Pager->setUsesScrollButtons(false);
    Pager->setGeometry(21, 66, Pager->sizeHint().width(), 28);
    // Connected after the tabs are added: the first addTab already emits currentChanged and would
    // reset a frame still under construction.
    connect(Pager, &QTabBar::currentChanged, this, [this] { RunButtonHandler([this] { ResetFrame(); }); });
}

void TPackFeeFrame::InitFrame()
{
    TBeanListFrameOf<TPackCardType>::InitFrame();
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->hide();
}

void TPackFeeFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista stawek opłat za opakowania"));
    SetTopExtraHeight(40);
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 40);
    number.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    SetColumns({number,
                Text(QStringLiteral("Rodzaj opakowania"), 416, [](const TPackCardType &type) { return type.name; }),
                Number(QStringLiteral("Stawka [zł]"), 72, 2, [](const TPackCardType &type) {
                    // A material without a rate shows 0.
                    return type.fee ? type.fee->fee : 0.0;
                }).Align(Qt::AlignCenter)});
}

void TPackFeeFrame::FetchBeans()
{
    // Without the year's own period the page stays empty: never the rates of
    // another year.
    ConnectedDao().GetPackFeesOfYear(PageYear(), true, Beans);
}

int TPackFeeFrame::PageYear() const
{
    // Tab 3, for example, gives 2012. Qt's index -1 for no current tab counts as the first year.
    return kFirstYear + std::max(0, Pager->currentIndex());
}
