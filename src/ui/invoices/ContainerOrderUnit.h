#pragma once

// "Kontenery" › "Lista zleceń" (413): the container orders of the department
// and period; an order's editor (414) with its ordered containers (415) and
// transports (416), its state buttons, its KPO and its invoice.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansContainers.h"

class QComboBox;
class QDateTimeEdit;
class QPushButton;
class TElementGrid;
class TLookupEdit;

class TContainerOrderListFrame : public TBeanListFrameOf<TContainerOrder>
{
public:
    TContainerOrderListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
};

class TContainerOrderFrame : public TBeanEditFrameOf<TContainerOrder>
{
public:
    TContainerOrderFrame();

    QLineEdit *FNumber = nullptr;
    QLabel *FStatus = nullptr;
    QComboBox *FMonth = nullptr;
    TChooserEdit *FContrahent = nullptr;
    // Typing narrows the contractors; the one taken becomes the order's.
    TLookupEdit *FSearchContrahent = nullptr;
    QComboBox *FContrahentDep = nullptr;
    TChooserEdit *FWasteCode = nullptr;
    TLookupEdit *FSearchWasteCode = nullptr;
    QButtonGroup *FOrderType = nullptr;
    TElementGrid *ContainerGrid = nullptr;
    TElementGrid *TransportGrid = nullptr;
    QPushButton *CreateKpoBtn = nullptr;
    QPushButton *CloseOrderBtn = nullptr;
    QPushButton *ProlongateOrderBtn = nullptr;
    QPushButton *CancelOrderBtn = nullptr;
    QPushButton *InvoiceBtn = nullptr;
    QPushButton *FOpenOrderBtn = nullptr;
    // The column of TransportGrid whose click ticks a transport for the KPO.
    int SelectionColumn = 0;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

    void AddTransportBtnClick();
    void CreateKpoBtnClick();
    void InvoiceBtnClick();

protected:
    TContrahentPtr NumberingContrahent() const override { return m_contrahent; }
    QDate NumberingDate() const override;

private:
    TContrahentPtr m_contrahent;
    TContrahentPtr m_searchedContrahent;
    TWasteCodePtr m_searchedWasteCode;
    // The order the actions change: the list's, whose parts were read.
    TContainerOrderPtr ActedOrder() const;
    // Refuses while something is unsaved; else runs the action and shows the order as stored.
    void RunAction(const std::function<QString(const TContainerOrderPtr &)> &action, const QString &toast);
    void ContrahentChosen(const TContrahentPtr &contrahent);
    void ShowState();
};

// An ordered container: a kind and how many; confirmed into the order.
class TOrderedContainerFrame : public TBeanEditFrameOf<TOrderedContainer>
{
public:
    TOrderedContainerFrame();

    QComboBox *FContainer = nullptr;
    QSpinBox *FCount = nullptr;
    // The order's other ordered containers, shown in its editor.
    std::function<TBeanList()> Siblings;

    bool ValidateInput() override;
};

// A transport of an order: confirmed into the order, stored with it.
class TContainerTransportFrame : public TBeanEditFrameOf<TContainerTransport>
{
public:
    TContainerTransportFrame();

    QComboBox *FContainer = nullptr;
    QDateTimeEdit *FDate = nullptr;
    QComboBox *FTransportKind = nullptr;
    QLabel *FStatus = nullptr;
    TChooserEdit *FWasteCode = nullptr;
    QDoubleSpinBox *FPriceNetto = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FCashAmount = nullptr;
    QPushButton *CancelTransportBtn = nullptr;
    // The type of the order and the kinds it ordered, set by the order's editor.
    int OrderType = 0;
    TContainerList OfferedKinds;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    int m_status = 0;
    void ShowKindFields();
    // Why the shown transport's KPO forbids the change; empty without a KPO.
    QString KpoLockText() const;
};
