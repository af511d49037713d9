/*
 * Shows a row of year tabs that share one frame with the rates. Choosing a tab creates that frame
 * on first use, moves it onto the tab's page, hands it the year and the scope and resets it. The
 * tab index and the year are tied by index = year - FirstRatesYear, so the tabs must stay in
 * unbroken year order.
 */
#include "PoradyOplatyUnit.h"

#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PoradyOplatyYearUnit.h"

#include <QFrame>
#include <QTabWidget>
#include <QVBoxLayout>

TPoradyOplatyFrame::TPoradyOplatyFrame(int scope) : m_scope(scope)
{
    PoradyOplatyPager = new QTabWidget(MainPanel);
    PoradyOplatyPager->setObjectName(QStringLiteral("PoradyOplatyPager"));
    SetTag(PoradyOplatyPager, 1);
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(PoradyOplatyPager);
    m_switching = true;
    for (int year = FirstRatesYear; year <= LastRatesYear; ++year) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("Year%1Page").arg(year));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 1, 0, 1);
        PoradyOplatyPager->addTab(page, QString::number(year));
    }
    m_switching = false;
    connect(PoradyOplatyPager, &QTabWidget::currentChanged, this, [this] {
        if (!m_switching && Initialized)
            PoradyOplatyPagerChange();
    });
    resize(900, 600);
}

int TPoradyOplatyFrame::TabYear(const QString &periodName)
{
    bool number = false;
    const int year = periodName.trimmed().toInt(&number);
    // "2012" gives 2012, "2005" gives 2009 and "2030" gives 2026; an empty name is not a number
    // and gives 2026.
    return std::clamp(number ? year : LastRatesYear, FirstRatesYear, LastRatesYear);
}

void TPoradyOplatyFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int year = TabYear(period ? period->period_name.text() : QString());
    m_switching = true;
    // For 2012 the index is 3. The signal is muted because it would not come at all if that tab
    // were already current; the direct call below loads the rates once in both cases.
    PoradyOplatyPager->setCurrentIndex(year - FirstRatesYear);
    m_switching = false;
    PoradyOplatyPagerChange();
}

void TPoradyOplatyFrame::PoradyOplatyPagerChange()
{
    const int index = PoradyOplatyPager->currentIndex();
    QWidget *page = PoradyOplatyPager->widget(index);
    if (!page)
        return;
    if (!YearFrame) {
        YearFrame = dynamic_cast<TPoradyOplatyYearFrame *>(MainServices().NewStandaloneFrame(fnPoradyOplatyYearFrame));
        if (!YearFrame)
            return;
    }
    if (YearFrame->parentWidget() != page) {
        // setParent hides a widget, so it has to be shown again after the move.
        YearFrame->setParent(page);
        page->layout()->addWidget(YearFrame);
        YearFrame->show();
        YearFrame->AfterPlaced();
    }
    // The loaded marks must go before ResetFrame, which otherwise keeps a page filled for the
    // previous year.
    YearFrame->ClearLoadedPages();
    YearFrame->SetRatesYear(QString::number(FirstRatesYear + index));
    YearFrame->SetRatesScope(m_scope);
    YearFrame->ResetFrame();
}

void TPoradyOplatyFrame::AdjustHeight()
{
    TBaseFrame::AdjustHeight();
    // A box 600 high gives 585; below 215 the height stays at 200.
    if (QWidget *box = parentWidget())
        resize(width(), std::max(200, box->height() - 15));
}

void TPoradyOplatyFrame::AdjustWidth()
{
    TBaseFrame::AdjustWidth();
    if (QWidget *box = parentWidget())
        resize(std::max(400, box->width() - 40), height());
}
