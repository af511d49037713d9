#pragma once

// The dismantling of accepted vehicles: the tab frame (panel 257) with the
// vehicles on vehicle cards (379) and on waste cards (380), the dismantling
// on the vehicle card (159) and its produced-waste line editor (260).

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "PageMenuFrameUnit.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QToolButton;
class TProductWarehouseChoice;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TElementGrid;
class TExportTable;
class TLookupEdit;
struct TDismantlingShare;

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

// What the dismantling on the vehicle card and on the waste card share: the
// vehicle, its installation, recovery method and scheme, "Demontaż
// zakończony" and the grid of the produced waste.
class TCarDismantlingFrame : public TBeanEditFrameOf<TCar>
{
public:
    QLabel *FCardL = nullptr;
    QComboBox *FPlant = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    QCheckBox *FDismantled = nullptr;
    TElementGrid *ProducedGrid = nullptr;

    void ResetFrame() override;
    bool ValidateInput() override;
    void UseSchemeBtnClick();

protected:
    TCarDismantlingFrame();
    // The schemes of the vehicle's code and the combos as the vehicle has them.
    void ShowVehicle(const TCar &car, const TProcessingScheme *scheme);
    // The installation or the recovery method differ from the vehicle's.
    bool VehicleChanges(const TCar &car);
    void TakeVehicle(TCar &car);
    TProcessingSchemePtr ChosenScheme() const;
    // A produced line of the scheme's element with its masses, or none.
    virtual TBeanPtr SchemeLine(const TProcessingSchemePtr &scheme, const TProcessingSchemeElement &element,
                                const TDismantlingShare &share) = 0;
    // The card of the vehicle's acceptance (its number beside "Karta ewidencji").
    virtual QString CardNumber() const = 0;

    TPlantList m_plants;
    TProcessingSchemeList m_schemes;
};

class TCarDismantlingKepFrame : public TCarDismantlingFrame
{
public:
    TCarDismantlingKepFrame();

    QDateEdit *FPartsDate = nullptr;
    QDoubleSpinBox *FPartsMass = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;

protected:
    void StoreBean(TCar &car) override;
    TBeanPtr SchemeLine(const TProcessingSchemePtr &scheme, const TProcessingSchemeElement &element,
                        const TDismantlingShare &share) override;
    QString CardNumber() const override;

private:
    TKepPtr m_card;
};

// The dismantling of a vehicle accepted onto a waste card: one processing
// entry on that card, its produced waste on the cards of their own codes.
class TCarDismantlingKeoFrame : public TCarDismantlingFrame
{
public:
    TCarDismantlingKeoFrame();

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    // The processing entry being edited (a fresh unsaved one without lines).
    TKeoElementPtr Processing() const { return m_processing; }

protected:
    void StoreBean(TCar &car) override;
    TBeanPtr SchemeLine(const TProcessingSchemePtr &scheme, const TProcessingSchemeElement &element,
                        const TDismantlingShare &share) override;
    QString CardNumber() const override;

private:
    TKeoElementPtr m_acceptance;
    TKeoElementPtr m_processing;
    void PrepareProcessing(const TCar &car);
};

class TCarDismantlingElementFrame : public TBeanEditFrameOf<TKepManaged>
{
public:
    TCarDismantlingElementFrame();
    ~TCarDismantlingElementFrame() override;

    QGroupBox *WasteCodeGB = nullptr;
    QLabel *FWasteCodeL = nullptr;
    QToolButton *ClearWasteCode = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    // "Towar" and "Magazyn": the article (a product of the company with a
    // waste code, or the code's own) and the warehouse it goes into.
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void ChooseWasteCodeBtnClick();
    void ClearWasteCodeClick();

private:
    void ShowCode();
    bool m_filling = false;
};

// Panel 279: a line of vehicle parts put into a warehouse (origin 31). The
// dismantling frames keep their part page hidden, so nothing opens it yet.
class TCarDismantlingCarPartFrame : public TBeanEditFrameOf<TWarehouseDocumentElement>
{
public:
    TCarDismantlingCarPartFrame();

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QComboBox *FWarehouse = nullptr;
    QLabel *FProductL = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QToolButton *ClearProduct = nullptr;
    // The vehicle's acceptance: no part is dated before it.
    QDate AcceptanceDate;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void ChooseProductBtnClick();
    void TakeProduct(const TProductPtr &product);

private:
    TProductPtr m_product;
    TWarehousePtr m_warehouse;
    void ShowProduct();
};
