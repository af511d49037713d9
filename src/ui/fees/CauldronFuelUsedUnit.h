#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "Zużycie paliwa" of the boiler menu (308): the fuel the company's boilers
// burnt in the period, entry by entry.
class TCauldronFuelUsedListFrame : public TBeanListFrameOf<TCauldronFuelUsed>
{
public:
    TCauldronFuelUsedListFrame();

    QPushButton *PrintBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void PlaceButtons() override;
};

// One entry of the register (211): date, boiler, one of its kinds, the
// quantity in the kind's unit and the document.
class TCauldronFuelUsedFrame : public TBeanEditFrameOf<TCauldronFuelUsed>
{
public:
    TCauldronFuelUsedFrame();

    QDateEdit *FDate = nullptr;
    QComboBox *FCauldron = nullptr;
    QComboBox *FCauldronKind = nullptr;
    QDoubleSpinBox *FExpend = nullptr;
    QLabel *FExpendL = nullptr;
    QLineEdit *FComment = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    void FillCauldrons(int selectedId);
    void FillKinds(int selectedId);
    void ShowExpendCaption();
    TCauldronPtr ChosenCauldron() const;
    TCauldronKindPtr ChosenKind() const;

    TCauldronKindList m_kinds;
};
