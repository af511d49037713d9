#pragma once

#include "BeanListUnit.h"
#include "BeansCatalogues.h"

// The company's products (frame 219): managed as the main panel "Towary",
// and the product chooser of the entry editors as a child panel, whose
// caller sets the criteria (ProductChooserUnit.h) that preset the filter row.
class TProductListFrame : public TBeanListFrameOf<TProduct>
{
public:
    TProductListFrame();

    QPushButton *ChoseProductBtn = nullptr;
    QPushButton *SynchronizeBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    // The columns, by number.
    enum { ColName = 1, ColWasteCode, ColType, ColMetal, ColMaterial, ColPrice, ColZseie, ColWeight };

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    quint32 BalloonColumns() override;
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;

    void ChoseProductBtnClick();
    void SynchronizeBtnClick();

    bool IsChooser() const;

private:
    // The filter row from the chooser's criteria.
    void PresetFilterRow();
};

// The texts of the product kinds ("odpad", "produkt", ...); empty for another value.
QString ProductTypeText(int productType);
