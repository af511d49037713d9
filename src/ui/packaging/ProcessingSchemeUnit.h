#pragma once

// Processing schemes of the company: the list (panel 55), the scheme editor
// (110) and the editor of one output (111). A scheme says how one waste (a
// ZSEiE group too for equipment) is processed and what comes out of it in
// which shares; the processing entries of the registers apply it.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCatalogues.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TElementGrid;
class TLookupEdit;

class TProcessingSchemeListFrame : public TBeanListFrameOf<TProcessingScheme>
{
public:
    TProcessingSchemeListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    void AddBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    quint32 BalloonColumns() override { return 1u << 2; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
};

// The scheme types, in the order of "Rodzaj schematu".
enum TSchemeType { stWaste = 0, stVehicles = 1, stZseie = 2 };

class TProcessingSchemeFrame : public TBeanEditFrameOf<TProcessingScheme>
{
public:
    TProcessingSchemeFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;

    QLineEdit *FName = nullptr;
    QComboBox *FSchemeType = nullptr;
    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    QToolButton *ClearProduct = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QButtonGroup *FMethodType = nullptr;
    QComboBox *FPlant = nullptr;
    QComboBox *FRecyclingMethod = nullptr;
    QComboBox *FDisposalMethod = nullptr;
    QComboBox *FDecree = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QGroupBox *ZseieGB = nullptr;
    QLabel *FZseieGroupL = nullptr;
    QLabel *FZseieKindL = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    TElementGrid *Outputs = nullptr;
    QLabel *FProducedSumL = nullptr;

    TWasteCodePtr ChosenCode;
    TZseiePtr ChosenZseie;
    TProductPtr ChosenProductOfScheme;

    void SchemeTypeClicked();
    void ChooseWasteCodeBtnClick();
    void WasteCodePicked(const TWasteCodePtr &code);
    void ChooseZseieBtnClick();
    void ChooseProductBtnClick();
    void ProductPicked(const TProductPtr &product);
    void TakeProduct(const TProductPtr &product);
    void AddOutputClick();

private:
    int SchemeType() const;
    int ProcessingType() const;
    int MethodType() const;
    bool CodeFixed() const;
    void ApplyMethodTypeRule();
    void ShowMethodLayout();
    void FillDecrees();
    void SelectStoredMethods();
    void ShowLabels();
    void ShowSum();
    void Changed();
    TDecreePtr ChosenDecree() const;
    TPlantPtr ChosenPlant() const;
    TRecyclingMethodPtr ChosenRecyclingMethod() const;
    TDisposalMethodPtr ChosenDisposalMethod() const;
    void StoreInputs(TProcessingScheme &scheme) const;

    QLabel *m_decreeLabel = nullptr;
    TDecreeList m_decrees;
    TPlantList m_plants;
    bool m_filling = false;
};

class TProcessingSchemeElementFrame : public TBeanEditFrameOf<TProcessingSchemeElement>
{
public:
    TProcessingSchemeElementFrame();
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;

    QDoubleSpinBox *FPercent = nullptr;
    QDoubleSpinBox *FDryPercent = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    QToolButton *ClearProduct = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;

    TWasteCodePtr ChosenCode;
    TProductPtr ChosenProductOfOutput;

    void ChooseWasteCodeBtnClick();
    void ChooseProductBtnClick();
    void TakeProduct(const TProductPtr &product);
    void ClearProductClick();

private:
    void ShowCode();
    bool m_filling = false;
};

// The check and the deletion of "Usuń": the company right, and no register
// entry may have applied the scheme. Raises the refusal as a user error.
void DeleteProcessingScheme(const TProcessingScheme &scheme);
