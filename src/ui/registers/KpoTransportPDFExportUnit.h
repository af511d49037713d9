#pragma once

// Child panel 104: the cards of the carrier's list (panel 14) with a box
// each; the ticked ones are printed together, or saved each into a PDF file
// of its own.

#include "KeoPdfExportUnit.h"
#include "KpoTransportListUnit.h"

// Panel 104: the cards of the carrier's list with a box each.
class TKpoTransportPDFExportFrame : public TKpoTransportListBase, public TCardSelectionButtons
{
public:
    explicit TKpoTransportPDFExportFrame(QWidget *parent = nullptr);
    // The folder of the PDF files, kept while the program runs.
    QString LastFolder;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void AdjustWidth() override;
    void EditBeanBtnClick() override {}

    // "Drukuj..." and "Zapisz jako pliki PDF".
    void PrintAllBtnClick();
    void SaveAllBtnClick();

private:
    bool AnyTicked() const;
};
