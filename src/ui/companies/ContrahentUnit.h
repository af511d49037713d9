#pragma once

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "ContrahentAreaFields.h"

class QButtonGroup;
class TAdministrativeSelevtion;
class QVBoxLayout;
class TContrahentDepartmentListFrame;
class TElementGrid;

// The contractor editor (frame 120): identity and address by kind, its
// departments (stored on their own), types, payment type, persons and
// installations; the contractor and its sub-lists are stored in one
// transaction at "Zapisz".
class TContrahentFrame : public TAreaEditFrameOf<TContrahent>
{
public:
    TContrahentFrame();

    QButtonGroup *FKind = nullptr;
    QPlainTextEdit *FName = nullptr;
    QLineEdit *FShortName = nullptr;
    QLineEdit *FCode = nullptr;
    QLineEdit *FNationality = nullptr;
    // The postal code's towns and the area combos.
    TAdministrativeSelevtion *Area = nullptr;
    QWidget *TypePanel = nullptr;
    QPushButton *EditContrahentTypesBtn = nullptr;
    TElementGrid *PersonGrid = nullptr;
    TElementGrid *PlantGrid = nullptr;
    TElementGrid *DecisionGrid = nullptr;
    TContrahentDepartmentListFrame *Departments = nullptr;
    QPushButton *SynchronizeBdoBtn = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    // "Nowy kontrahent", or the short name of a stored contractor.
    void ShowCaption();

    // Called by the contractor-type list when it closes.
    void ContrahentTypesChanged();
    // The kind's fields shown, the others hidden.
    void ApplyKindVisibility();

protected:
    void StoreBean(TContrahent &bean) override;

private:
    void FillTypeListBox();
    QList<int> TickedTypeIds() const;
    void PageChanging(int index);
    bool IsShortNameFree() const;
    std::vector<std::pair<QWidget *, QList<int>>> m_kindRows; // a field and the kinds that show it
    QVBoxLayout *m_typeLayout = nullptr;
    int m_page = 0;
};

// The contractor-type list reports its closing to the contractor editor.
void ContrahentTypeListClosed();
