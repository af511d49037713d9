#pragma once

// Metal-scrap receipts from the public before 2020: the list of forms (11),
// a form (125) with its items kept in memory until the form is saved, and
// the item editor (126). Every item is a KEO register entry; items of one
// new code share the card the form's save makes for them.

#include "BeanListUnit.h"
#include "BeansTransfers.h"
#include "PszokCollectParts.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TContrahentField;
class TElementGrid;
class TLookupEdit;
class TProductWarehouseChoice;

// "Drukuj" of the stored form or scrap document whose id `formId` answers (0:
// none): with `menu` a drop-down of "Formularz przyjęcia metali" and
// "Potwierdzenie przyjęcia odpadów", else "Drukuj..." printing the form; it
// is disabled while it prints.
QPushButton *NewFpomPrintButton(QWidget *parent, std::function<int()> formId, bool menu);

// The list messages of the forms and of the scrap documents; `number` names
// the selected document.
QString FpomListMessage(int index, const QString &number);
// The date a new form or scrap document of the working period starts with.
QDateTime NewFpomDate();

// What a form and a scrap document share: the date and the contractor's group.
template <typename Doc> class TReceiptDocumentFrameOf : public TBeanEditFrameOf<Doc>
{
public:
    QDateEdit *FDate = nullptr;
    TContrahentField *Contrahent = nullptr;

protected:
    TReceiptDocumentFrameOf() = default;
    // "Data", then the group "Kontrahent" with "Nazwa".
    void AddDateAndContrahent();
};

class TFpomListFrame : public TBeanListFrameOf<TFpom>
{
public:
    TFpomListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int index) override;
    // A stored form without a contractor opens in the editor of 2013.
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
};

class TFpomFrame : public TReceiptDocumentFrameOf<TFpom>
{
public:
    TFpomFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ConfirmSave() override;

    QLineEdit *FNumber = nullptr;
    QLineEdit *FSource = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QPlainTextEdit *FCompanyData = nullptr;
    TElementGrid *WasteGrid = nullptr;
    QLabel *FSumL = nullptr;
    QPushButton *PrintBtn = nullptr;

private:
    void ShowSums();
    void StoreForm(TFpom &form);
    bool Before2014() const;
};

// A stored form of 2013 and earlier without a contractor (135): the person
// who handed the waste over, with one register entry.
class TFPom13Frame : public TBeanEditFrameOf<TFpom>
{
public:
    TFPom13Frame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

    QDateEdit *FDate = nullptr;
    QLineEdit *FNumber = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLineEdit *FSurname = nullptr;
    // The persons of the department's live forms, as "surname PESEL".
    TLookupEdit *FSearchPerson = nullptr;
    QLineEdit *FPesel = nullptr;
    QLineEdit *FDocNumber = nullptr;
    QLineEdit *FAddress1 = nullptr;
    QLineEdit *FAddress2 = nullptr;
    QPushButton *PrintBtn = nullptr;

private:
    void StoreForm(TFpom &form);
};

class TFpomKeoElementFrame : public TPszokLineFrameOf<TKeoElement>
{
public:
    TFpomKeoElementFrame();
    ~TFpomKeoElementFrame() override;
    void ResetFrame() override;

    std::unique_ptr<TProductWarehouseChoice> Stock;
    QToolButton *ClearWasteCode = nullptr;
    QLineEdit *FWasteOrigin = nullptr;
    QDoubleSpinBox *FReceivedMass = nullptr; // kg
    QDoubleSpinBox *FWasteValue = nullptr;
    QDoubleSpinBox *FUnitPrice = nullptr;
    QButtonGroup *FMaterial = nullptr;

protected:
    bool TakeWasteCode(const TWasteCodePtr &code) override;
    void FillCards() override;

private:
    bool TakeProduct(const TProductPtr &product, bool checked);
    void ShowLabels();
    // Value from mass and price, or price from value: the other's own
    // recomputation is held while one is set.
    void ValueFromPrice();
    void PriceFromValue();
    void Recompute(bool priceFromValue);
    bool m_computing = false;
};
