#pragma once

// The sewage-sludge cards of the department and period: list 201 and the
// card's data in editor 90.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TBeanGrid;

class TKekosListFrame : public TBeanListFrameOf<TKekos>
{
public:
    TKekosListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    QString GetListMessage(int kind) override;
};

class TKekosFrame : public TBeanEditFrameOf<TKekos>
{
public:
    // The columns of the entries' grid.
    enum {
        kcRow,
        kcDate,
        kcProduced,
        kcDryProduced,
        kcApplied,
        kcDryApplied,
        kcPurpose,
        kcOwner,
        kcKpo,
        kcPlace,
        kcArea,
        kcKind,
        kcType
    };

    TKekosFrame();
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

    // Page "Stosowanie": the card's entries, each stored by its editor.
    TBeanGrid *KekosElementListGrid = nullptr;
    QPushButton *KekosElementProduceButton = nullptr;
    QPushButton *KekosElementReceivedButton = nullptr;
    QPushButton *EditEntryBtn = nullptr;
    QPushButton *DeleteEntryBtn = nullptr;
    QCheckBox *ProducedFilter = nullptr;
    QCheckBox *AppliedFilter = nullptr;
    QPushButton *ClearTypeFilterBtn = nullptr;
    QLabel *BilansLabel = nullptr;

    // "Wytworzenie" (type 1) and "Stosowanie" (type 2).
    void AddEntry(int type);
    void EditEntry();
    void DeleteEntry();
    // The entries read again, whole, and shown with the balance.
    void ReloadEntries();

    // "Oblicz średnią z badań": the card's values become the mean of its tests.
    void CountAveragesBtnClick();

    QLineEdit *FNumber = nullptr;
    QPlainTextEdit *FTreatmentType = nullptr;
    QGroupBox *Treatment2015GB = nullptr;
    QButtonGroup *FSalmonella = nullptr;
    QButtonGroup *FWasteForm = nullptr;
    QPushButton *CountAveragesBtn = nullptr;

protected:
    TWasteCodePtr NumberingWasteCode() const override;

private:
    void BuildEntriesPage();
    void FillEntryGrid();
    void ApplyEntryFilters();
    void OpenEntry(const TKekosElementPtr &entry);
    TKekosElementPtr SelectedEntry() const;
};
