#pragma once

#include "BeanListUnit.h"
#include "BeansPackaging.h"

#include <functional>

// The folder dialog of the bulk export (tests answer it): the folder chosen
// starting at the last one, empty when cancelled.
std::function<QString(const QString &last)> &PackCardFolderChooser();

// "kartę" for 1, "karty" for 2 to 4, "kart" otherwise.
QString PackCardsWord(int count);

// Child frame 102: every card of the department and year, the ticked ones
// written into a folder, one workbook a card.
class TPackCardExcelExportFrame : public TBeanListFrameOf<TPackCard>
{
public:
    TPackCardExcelExportFrame();

    QPushButton *SaveAllBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    bool HasFilterRow() override { return false; }
    // Room for the wide buttons beside the grid.
    void AdjustWidth() override;
    // "Zapisz jako pliki Excel".
    void SaveAllBtnClick();
};
