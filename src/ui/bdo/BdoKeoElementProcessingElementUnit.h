#pragma once

// Panel 544 "Wytworzony odpad": one produced waste of a processing entry
// being edited (panel 502): its waste code and card (while it is new), date,
// mass, dry-matter content, dry mass and comment. It stores nothing:
// "Zatwierdź" hands the entry back to the processing editor, which stores
// and sends it with the processing.

#include "BeanEditUnit.h"
#include "BeansRegisters.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCoupledDryMassFields;
class TLookupEdit;

class TBdoKeoElementProcessingElementFrame : public TBeanEditFrameOf<TNewKeoElement>
{
public:
    TBdoKeoElementProcessingElementFrame();

    QLabel *FCaption = nullptr;
    QWidget *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    TLookupEdit *FSearchWastecode = nullptr;
    QComboBox *FKeo = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FDryMassPercent = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QLineEdit *FBdoStatus = nullptr;
    QLineEdit *FBdoId = nullptr;
    TCoupledDryMassFields *Coupled = nullptr;

    // The processing's date, set by the processing editor before ShowBean.
    QDate ProcessingDate;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The waste code taken (chooser or search field).
    void TakeWasteCode(const TWasteCodePtr &code);
    // The cards offered for the chosen code, and the one chosen.
    void RefreshCards();
    TKeoPtr ChosenCard() const;

private:
    // The code's label, caption, dry-mass fields and cards.
    void ShowWasteCode(const TWasteCodePtr &code);
    TWasteCodePtr m_code;
    TKeoList m_cards;
};
