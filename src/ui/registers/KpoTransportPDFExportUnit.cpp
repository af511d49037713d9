#include "KpoTransportPDFExportUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansTransfers.h"
#include "DataUnit.h"
#include "KpoPrinting.h"
#include "PrintReportUnit.h"

#include <QPushButton>
#include <QStyle>

TKpoTransportPDFExportFrame::TKpoTransportPDFExportFrame(QWidget *parent) : TKpoTransportListBase(parent)
{
    SetSelectionColumn(true);
    auto button = [this](const QString &caption) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->resize(150, 30);
        return b;
    };
    PrintAllBtn = button(QStringLiteral("Drukuj..."));
    SaveAllBtn = button(QStringLiteral("Zapisz jako pliki PDF"));
    CloseBtn = button(QStringLiteral("Zamknij"));
    IconCloseBtn = new QPushButton(MainPanel);
    SetTag(IconCloseBtn, 2);
    IconCloseBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    IconCloseBtn->setFlat(true);
    IconCloseBtn->resize(32, 32);
    connect(PrintAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintAllBtnClick(); }); });
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveAllBtnClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    for (QPushButton *inherited : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        inherited->hide();
}

void TKpoTransportPDFExportFrame::InitFrame()
{
    TKpoTransportListBase::InitFrame();
    SetRowRange(5, 20);
}

void TKpoTransportPDFExportFrame::InitColumns()
{
    SetCaption(QStringLiteral("Transport odpadów"));
    SetCardColumns(76, QStringLiteral("Masa"), 0);
    // Only the date is filtered here.
    for (int column = 2; column < int(Columns.size()); ++column)
        Columns[std::size_t(column)].EditorType = edNone;
}

void TKpoTransportPDFExportFrame::FetchBeans()
{
    Beans = CachedList<TKpo>(clkCarrierKpos);
}

void TKpoTransportPDFExportFrame::ResetFrame()
{
    // Nothing is ticked when the list shows.
    for (const TKpoPtr &card : CachedList<TKpo>(clkCarrierKpos))
        card->Selected = false;
    ClearSelectAll();
    TKpoTransportListBase::ResetFrame();
}

void TKpoTransportPDFExportFrame::PlaceButtons()
{
    TKpoTransportListBase::PlaceButtons();
    PrintAllBtn->move(ButtonsLeft(), 60);
    SaveAllBtn->move(ButtonsLeft(), 100);
    CloseBtn->move(ButtonsLeft(), BeanGrid->y() + BeanGrid->height() - CloseBtn->height());
    IconCloseBtn->move(width() - IconCloseBtn->width() - 5, 5);
}

void TKpoTransportPDFExportFrame::AdjustWidth()
{
    TKpoTransportListBase::AdjustWidth();
    // Room for the wide buttons right of the grid.
    resize(std::max(width(), ButtonsLeft() + SaveAllBtn->width() + 30), height());
    PlaceButtons();
}

bool TKpoTransportPDFExportFrame::AnyTicked() const
{
    return std::any_of(Beans.begin(), Beans.end(), [](const TKpoPtr &card) { return card->Selected; });
}

void TKpoTransportPDFExportFrame::PrintAllBtnClick()
{
    PrintAllBtn->setEnabled(false);
    try {
        if (!AnyTicked())
            MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        else
            PrintTickedKpos(Beans, &RunKpoTransportReport);
    } catch (...) {
        PrintAllBtn->setEnabled(true);
        throw;
    }
    PrintAllBtn->setEnabled(true);
}

void TKpoTransportPDFExportFrame::SaveAllBtnClick()
{
    if (!AnyTicked()) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    if (const std::optional<QString> folder = ChooseKpoPdfFolder(LastFolder))
        SaveTickedKposAsPdf(Beans, *folder, &RunKpoTransportReport);
}
