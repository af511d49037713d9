#pragma once

// The two small panels the planned KPO and KPOK editors open over
// themselves: the withdrawal of a card with its reason and the revision of a
// rejected card (its mass, waste code and "ex" data). Their BDO action runs
// in the input check, so that a refusal keeps the panel open with the input;
// the save only confirms and the opener reads the card again.

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"

class TLookupEdit;
using TBdoLookupEdit = TLookupEdit;

template <typename T> class TBdoWithdrawnFrameOf : public TBeanEditFrameOf<T>
{
public:
    TBdoWithdrawnFrameOf();

    QLabel *LServiceComment = nullptr;
    QPlainTextEdit *FComment = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;

protected:
    // The withdrawal in BDO; false after the user was told why.
    virtual bool WithdrawInBdo(const QString &reason) = 0;
    // The toast after a withdrawal, none when empty.
    virtual QString DoneMessage() const { return {}; }
};

template <typename T> class TBdoReviseFrameOf : public TBeanEditFrameOf<T>
{
public:
    TBdoReviseFrameOf();

    QDoubleSpinBox *FMass = nullptr;
    QLabel *FWastecodeL = nullptr;
    TBdoLookupEdit *FSearchWastecode = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLineEdit *FExDescription = nullptr;
    QPlainTextEdit *FComment = nullptr;
    TWasteCodePtr ChosenWasteCode;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;

    void ChooseWasteCodeBtnClick();
    void WasteCodeChosen(const TWasteCodePtr &code);
    // Highlighted while the code, the ex flag, the ex description or the mass differ from the card's.
    void UpdateSaveButtonStyle();

protected:
    // Code and mass as the card's: true to revise all the same.
    virtual bool ReviseUnchanged() = 0;
    virtual TActionResult ReviseInBdo(const T &revision) = 0;
    // The mass is shown (a KPOK receive card keeps its own unseen).
    virtual bool ShowsMass() const { return true; }
    bool SameCodeAndMass() const;
};
