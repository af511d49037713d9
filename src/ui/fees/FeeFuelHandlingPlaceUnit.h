#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QComboBox;
class QListWidget;

// "Lista zbiorników" of the fuel handling menu (304): the company's live tanks.
class TFeeFuelHandlingPlaceListFrame : public TBeanListFrameOf<TFeeFuelHandlingPlace>
{
public:
    TFeeFuelHandlingPlaceListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
};

// One tank (165): name, department, the period of use and the technical
// operations it serves, checked in a list.
class TFeeFuelHandlingPlaceFrame : public TBeanEditFrameOf<TFeeFuelHandlingPlace>
{
public:
    TFeeFuelHandlingPlaceFrame();

    QLineEdit *FName = nullptr;
    QComboBox *FDepartment = nullptr;
    QDateEdit *FStartDate = nullptr;
    QDateEdit *FEndDate = nullptr;
    QListWidget *FFuelTypes = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    QList<int> CheckedKinds() const;

    TFeeFuelHandlingKindList m_kinds;
};
