#pragma once

// The dismantling of accepted vehicles: the tab frame (panel 257) with the
// vehicles on vehicle cards (379) and on waste cards (380), the dismantling
// on the vehicle card (159) and its produced-waste line editor (260).

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "PageMenuFrameUnit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TElementGrid;
class TExportTable;

// The sheet of the vehicles' dismantling: a row per vehicle (read in full)
// with its parts mass and, from column 12, its produced mass per waste code
// (the codes of all vehicles, by id, head those columns).
void FillDismantlingSheet(const TCarList &cars, TExportTable &table);

class TCarDismantlingListMenuFrame : public TPageMenuFrame
{
public:
    TCarDismantlingListMenuFrame();
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;
};

// The vehicles accepted on vehicle cards (`kep`) or on waste cards.
class TCarDismantlingListFrame : public TBeanListFrameOf<TCar>
{
public:
    explicit TCarDismantlingListFrame(bool kep, QWidget *parent = nullptr);
    // The vehicle card list only.
    QPushButton *ExportBtn = nullptr;
    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    void ExportBtnClick();

private:
    bool m_kep;
};

class TCarDismantlingKepFrame : public TBeanEditFrameOf<TCar>
{
public:
    TCarDismantlingKepFrame();

    QLabel *FCardL = nullptr;
    QComboBox *FPlant = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    QCheckBox *FDismantled = nullptr;
    QDateEdit *FPartsDate = nullptr;
    QDoubleSpinBox *FPartsMass = nullptr;
    TElementGrid *ProducedGrid = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void UseSchemeBtnClick();

protected:
    void StoreBean(TCar &car) override;

private:
    TPlantList m_plants;
    TProcessingSchemeList m_schemes;
    TKepPtr m_card;
};

class TCarDismantlingElementFrame : public TBeanEditFrameOf<TKepManaged>
{
public:
    TCarDismantlingElementFrame();

    QLabel *FWasteCodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void ChooseWasteCodeBtnClick();

private:
    TWasteCodePtr m_code;
    void ShowCode();
};
