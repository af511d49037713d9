/*
 * Shows the cached carrier cards with a tick box each and prints the ticked ones or saves them as
 * PDF files. The cards are the same objects the carrier's list shows, and a tick is the Selected
 * flag on the card itself. Both buttons first ask AnyTicked and then hand the whole list on with
 * the transport report.
 */
#include "KpoTransportPDFExportUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansTransfers.h"
#include "DataUnit.h"
#include "KpoListParts.h"
#include "PrintReportUnit.h"

#include <QPushButton>

// The list base is built before the button base, so the buttons receive a list frame that already
// exists.
TKpoTransportPDFExportFrame::TKpoTransportPDFExportFrame(QWidget *parent)
    : TKpoTransportListBase(parent), TCardSelectionButtons(static_cast<TBeanListFrame &>(*this))
{
    SetSelectionColumn(true);
    connect(PrintAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintAllBtnClick(); }); });
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveAllBtnClick(); }); });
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

// The flags sit on shared card objects and would outlast the panel, so they are cleared before the
// base class resets the list.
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
    Place(*this);
}

void TKpoTransportPDFExportFrame::AdjustWidth()
{
    TKpoTransportListBase::AdjustWidth();
    Widen(*this);
}

bool TKpoTransportPDFExportFrame::AnyTicked() const
{
    return std::any_of(Beans.begin(), Beans.end(), [](const TKpoPtr &card) { return card->Selected; });
}

void TKpoTransportPDFExportFrame::PrintAllBtnClick()
{
    // The button is off while printing runs, so a second click cannot start another run. It comes
    // back on the error path too, where the exception travels on to RunButtonHandler.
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
    // Without a chosen folder nothing is saved and the ticks stay as they are.
    if (const std::optional<QString> folder = ChooseKpoPdfFolder(LastFolder))
        SaveTickedKposAsPdf(Beans, *folder, &RunKpoTransportReport);
}
