#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QComboBox;
class QDoubleSpinBox;

// "Ewidencja przeładunku" of the fuel handling menu (305): the petrol the
// company's tanks handled in the period, entry by entry.
class TFeeFuelHandlingUsedListFrame : public TBeanListFrameOf<TFeeFuelHandlingUsed>
{
public:
    TFeeFuelHandlingUsedListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};

// One entry (166): date, tank, one of its operations, the litres and the
// megagrams they make, and a comment.
class TFeeFuelHandlingFuelUsedFrame : public TBeanEditFrameOf<TFeeFuelHandlingUsed>
{
public:
    TFeeFuelHandlingFuelUsedFrame();

    QDateEdit *FDate = nullptr;
    QComboBox *FPlace = nullptr;
    QComboBox *FKind = nullptr;
    QDoubleSpinBox *FLitre = nullptr;
    QDoubleSpinBox *FExpend = nullptr;
    QLineEdit *FComment = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    void FillKinds(int selectedId);
    TFeeFuelHandlingPlacePtr ChosenPlace() const;
    TFeeFuelHandlingKindPtr ChosenKind() const;

    TFeeFuelHandlingPlaceList m_places;
    TFeeFuelHandlingKindList m_kinds;
};
