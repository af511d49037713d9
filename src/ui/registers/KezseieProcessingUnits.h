#pragma once

// The processing entries of a local KEZSEiE card.
//
// Panel 171: equipment of one ZSEiE group processed by the department (an
// equipment entry of kind 4) with what came of it: the waste produced (kind
// 5, by hand or from a scheme, each following its share of the mass left
// after the parts and equipment for reuse), the parts and the equipment set
// aside for reuse (kinds 9 and 8) and the goods put into a warehouse. Panel
// 239 edits one produced waste and panel 283 (KeoElementProcessingProduced-
// ProductUnit.h) one good; both confirm into the entry's lists, stored with
// the entry in its one write.
//
// Panel 242: a recovery or disposal of the card's waste (kinds 6 and 7)
// whose produced waste stands on KEO cards; a card the period lacks is made
// by the save, once per waste code.

#include "KezseieBaseElementUnit.h"

#include <QDate>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class TCoupledDryMassFields;
class TElementGrid;
class TProductWarehouseChoice;

// The box "Schemat przetwarzania" of a processing: the scheme and "Zastosuj",
// which the choice of another scheme highlights.
QGroupBox *NewKezseieSchemeBox(QWidget *parent, QComboBox *&scheme, QPushButton *&apply);
// The hint over a processing's produced waste.
QLabel *NewKezseieProducedHint(QWidget *parent);
// "Należy zaznaczyć pozycję na liście", "Czy na pewno usunąć?" and
// "Pozycja została usunięta" of a processing's list.
void WordKezseieElementGrid(TElementGrid *grid);

// The place rows of the equipment processing editors (171 and the BDO card's
// 566): in an installation or outside one, the installation, its R method,
// the decision, then the equipment's origin.
struct TZseieProcessingRows
{
    QButtonGroup *MethodType = nullptr;
    QComboBox *Plant = nullptr;
    QComboBox *RecycledMethod = nullptr;
    QComboBox *Decree = nullptr;
    QButtonGroup *Origin = nullptr;
};
TZseieProcessingRows AddZseieProcessingRows(QWidget *panel,
                                            const std::function<void(const QString &, QWidget *)> &addRow,
                                            const std::function<void()> &methodTypeClicked,
                                            const std::function<void()> &changed);

class TKezseieProcessingZseieFrame : public TKezseieBaseElementFrame
{
public:
    TKezseieProcessingZseieFrame();
    ~TKezseieProcessingZseieFrame() override;

    QLabel *FCaption = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLineEdit *FPartNr = nullptr;
    QButtonGroup *FMethodType = nullptr;
    QComboBox *FPlant = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDecree = nullptr;
    QButtonGroup *FZseieType = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    QGroupBox *ZseieGB = nullptr;
    QLabel *FZseieGroup = nullptr;
    QLabel *FZseieKind = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QToolButton *ClearZseie = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    TElementGrid *ProducedGrid = nullptr;
    QLabel *FProducedSum = nullptr;
    QDoubleSpinBox *FParts = nullptr;
    QDoubleSpinBox *FZseieToUse = nullptr;
    TElementGrid *GoodsGrid = nullptr;
    QLabel *FGoodsSum = nullptr;

    TZseiePtr Group;
    TProcessingSchemeList Schemes;
    TProcessingSchemePtr AppliedScheme;
    TPlantList Plants;
    TDecreeList Decrees;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void UseSchemeBtnClick();
    void FMethodTypeClick();
    void ChooseZseieBtnClick();
    void ClearZseieClick();
    // A mass typed: the masses kept in range, the produced waste following.
    void MassChanged(int input);
    int MethodType() const;
    double RemainingMass() const;

private:
    void RefreshGrids();
    void ShowGroup();
    void FillDecrees(const TDecree *current);
    TDecreePtr ChosenDecree() const;
    TPlantPtr ChosenPlant() const;
    TRecyclingMethodPtr ChosenMethod() const;
    TWasteCodePtr CardCode() const;
    void Changed();
    bool m_filling = false;
};

class TKezseieProcessingZseieElementFrame : public TBeanEditFrameOf<TKezseieManaged>
{
public:
    TKezseieProcessingZseieElementFrame();
    ~TKezseieProcessingZseieElementFrame() override;

    QLabel *FCaption = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QToolButton *ClearWasteCode = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FDryMassPercent = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
    TCoupledDryMassFields *Coupled = nullptr;

    // Set by the processing entry before the waste is shown.
    QDate ProcessingDate;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseWasteCodeBtnClick();
    void TakeWasteCode(const TWasteCodePtr &code);

private:
    void ShowCode();
    bool m_filling = false;
};

class TKezseieProcessingFrame : public TKezseieBaseElementFrame
{
public:
    TKezseieProcessingFrame();
    ~TKezseieProcessingFrame() override;

    QLabel *FCaption = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FPartNr = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QButtonGroup *FMethodType = nullptr;
    QComboBox *FPlant = nullptr;
    QLabel *LMethod = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QComboBox *FDecree = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QToolButton *ClearWasteCode = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    TElementGrid *ProducedGrid = nullptr;
    QLabel *FProducedSum = nullptr;

    TWasteCodePtr WasteCode;
    TProcessingSchemeList Schemes;
    TProcessingSchemePtr AppliedScheme;
    TPlantList Plants;
    TDecreeList Decrees;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void UseSchemeBtnClick();
    void FProcessingTypeClick();
    void FMethodTypeClick();
    void FMassChange();
    void ChooseWasteCodeBtnClick();
    void TakeWasteCode(const TWasteCodePtr &code);
    int ProcessingType() const;
    int MethodType() const;
    TKeoElementList ProducedEntries() const;

private:
    void LoadSchemes();
    void ShowCode();
    void RefreshGrid();
    void FillDecrees(const TDecree *current);
    void SelectMethods(const TRecyclingMethod *recycling, const TDisposalMethod *disposal, const TPlant *plant);
    TDecreePtr ChosenDecree() const;
    TPlantPtr ChosenPlant() const;
    void Changed();
    bool m_filling = false;
};
