/*
 * Shows the waste stocks of the current department, computed for a chosen day only when asked. The
 * load button sets a one-shot request and resets the frame; the fill that follows takes the
 * request, runs the query and removes the highlight. A fill without a request leaves the list
 * empty and highlights the button instead.
 */
#include "DepartmentStockListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "DataUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ThemeUtils.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeHints.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

TDepartmentStockListFrame::TDepartmentStockListFrame()
{
    auto *caption = new QLabel(QStringLiteral("Stan na dzień"), MainPanel);
    caption->setObjectName(QStringLiteral("LDate"));
    caption->setGeometry(21, 72, 85, 22);
    FDate = new QDateEdit(QDate::currentDate(), MainPanel);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setCalendarPopup(true);
    FDate->setGeometry(106, 70, 110, 24);
    LoadDataBtn = new QPushButton(QStringLiteral("Wczytaj"), MainPanel);
    LoadDataBtn->setObjectName(QStringLiteral("LoadDataBtn"));
    LoadDataBtn->setGeometry(226, 69, 90, 26);
    connect(FDate, &QDateEdit::dateChanged, this, [this] { FDateChange(); });
    connect(LoadDataBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { LoadDataBtnClick(); }); });
}

void TDepartmentStockListFrame::InitFrame()
{
    TBeanListFrameOf<TWastecodeStock>::InitFrame();
    // The stocks are computed, never added, edited or deleted here.
    for (QWidget *button : {static_cast<QWidget *>(AddBeanBtn), static_cast<QWidget *>(EditBeanBtn),
                            static_cast<QWidget *>(DeleteBeanBtn)})
        button->hide();
    // With the request cleared, the first fill after initialisation computes nothing and only
    // points the user to the button.
    m_load = false;
}

void TDepartmentStockListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Stany magazynowe"));
    SetTopExtraHeight(50);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 29),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TWastecodeStock &s) { return s.wastecode ? s.wastecode->code.text() : QString(); }),
                Number(QStringLiteral("Masa [Mg]"), 90, 4, [](const TWastecodeStock &s) {
                    return s.mass;
                }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; })});
}

void TDepartmentStockListFrame::FetchBeans()
{
    Beans.clear();
    if (!m_load) {
        HighlightLoad(true);
        return;
    }
    // The request is taken before the query runs, so a query that throws leaves no request behind
    // for the next fill, and the highlight is not removed.
    m_load = false;
    Beans = WarehouseBF().ListWasteCodeStocks(WorkingContext().CurrentDepartment, FDate->date());
    HighlightLoad(false);
}

void TDepartmentStockListFrame::PlaceButtons()
{
    TBeanListFrameOf<TWastecodeStock>::PlaceButtons();
    // Brings the button to the top of its siblings once the base has placed its own, so that none
    // of them can cover it.
    LoadDataBtn->raise();
}

QStringList TDepartmentStockListFrame::GetBalloonTitles(const TBean &bean)
{
    return WasteCodeHintTitles(static_cast<const TWastecodeStock &>(bean).wastecode);
}

QStringList TDepartmentStockListFrame::GetBalloonTexts(const TBean &bean)
{
    return WasteCodeHintTexts(static_cast<const TWastecodeStock &>(bean).wastecode);
}

void TDepartmentStockListFrame::LoadDataBtnClick()
{
    // Must be set before the reset, because the fill reads it to decide between querying and
    // staying empty.
    m_load = true;
    ResetFrame();
}

void TDepartmentStockListFrame::FDateChange()
{
    // Neither the rows nor the request change here, so the figures shown belong to the previous
    // date until the next load.
    HighlightLoad(true);
}

void TDepartmentStockListFrame::HighlightLoad(bool on)
{
    ApplyGlowButtonTheme(LoadDataBtn, on ? 2 : 1);
    LoadDataBtn->setProperty("highlighted", on);
}
