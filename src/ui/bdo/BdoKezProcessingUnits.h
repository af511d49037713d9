#pragma once

// Panel 566: a processing entry of a BDO KEZSEiE card (used equipment of one
// group processed in one of the department's installations or outside
// them) with the waste it produced, the two sharing a batch ("Nr partii");
// a processing scheme fills the produced waste from its output codes and
// shares. Panel 579: one produced waste of the entry; it stores nothing,
// the processing entry stores and sends its waste when it is saved.

#include "BaseBdoKezElementUnit.h"

#include <QDate>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBeanGrid;
class TCoupledDryMassFields;

class TBdoKezProcessingZseieFrame : public TBaseBdoKezElementFrame
{
public:
    explicit TBdoKezProcessingZseieFrame(QWidget *parent = nullptr);

    QLabel *FCaption = nullptr;
    QButtonGroup *FMethodType = nullptr;
    QComboBox *FPlant = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDecree = nullptr;
    QButtonGroup *FZseieType = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    QLineEdit *FPartNr = nullptr;
    TBeanGrid *ProducedGrid = nullptr;
    QPushButton *AddProducedElementBtn = nullptr;
    QPushButton *EditProducedElementBtn = nullptr;
    QPushButton *DeleteProducedElementBtn = nullptr;
    QLabel *FProducedSum = nullptr;

    // The produced waste being edited (copies of the entry's), the lines
    // flagged for deletion among them until the save.
    TNewKezManagedElementList Lines;
    TNewKezManagedElementPtr SelectedLine;
    // The schemes of the card's waste code; the scheme applied.
    TProcessingSchemeList Schemes;
    TProcessingSchemePtr AppliedScheme;
    TPlantList Plants;
    TDecreeList Decrees;

    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void UseSchemeBtnClick();
    void FSchemeItemSelectionChanged();
    void FMethodTypeClick();
    void FMassChange();
    void AddProducedElementBtnClick();
    void EditProducedElementBtnClick();
    void DeleteProducedElementBtnClick();
    void ProducedGridClickCell(int row);
    void FillProducedGrid();
    // The lines the grid shows: not flagged, or flagged while BDO holds them.
    TNewKezManagedElementList ShownLines() const;
    int MethodType() const;

private:
    void OpenLineEditor(const TNewKezManagedElementPtr &line);
    void SelectMethods(const TRecyclingMethod *method, const TPlant *plant);
    void FillDecrees(const TDecree *current);
    TDecreePtr ChosenDecree() const;
    TRecyclingMethodPtr ChosenMethod() const;
    TPlantPtr ChosenPlant() const;
    // The save of the lines after the entry's: deletions first, then each
    // line in BDO; false when BDO refused one.
    bool SendLines(const TKezseiePtr &card, QString &refusal);
    int m_lastScheme = -1;
};

class TBdoKezProcessingZseieElementFrame : public TBeanEditFrameOf<TNewKezManagedElement>
{
public:
    explicit TBdoKezProcessingZseieElementFrame(QWidget *parent = nullptr);

    QLabel *FCaption = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FDryMassPercent = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    TLookupEdit *FSearchWastecode = nullptr;
    QLineEdit *FBdoStatus = nullptr;
    QLineEdit *FBdoId = nullptr;
    TCoupledDryMassFields *Coupled = nullptr;

    // Set by the processing entry before the line is shown.
    QDate ProcessingDate;

    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseWasteCodeBtnClick();
    void TakeWasteCode(const TWasteCodePtr &code);

private:
    void ShowWasteCode(const TWasteCodePtr &code);
    TWasteCodePtr m_code;
    bool m_showing = false;
};
