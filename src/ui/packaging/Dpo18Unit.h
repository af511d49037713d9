#pragma once

// The DPO/DPR documents the department issues, of the forms before the BDO
// era, and the 2018 form's line editor (394). A 2018 document either
// confirms recovery (DPO) or recycling (DPR), in Mg; the older documents
// confirm both at once, in kg. Their lines are the waste taken over, mostly
// one a received transfer card of the quarter.

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class TBeanGrid;
class TElementGrid;
class TLookupEdit;

// The packaging kinds and the kinds of recovery of the forms from 2018, in
// the order of their codes.
const QStringList &Dpo18PackagingTexts();
const QStringList &Dpo18RecoveryTexts();

// "Odpad opakowaniowy": one line, confirmed into the document in memory.
class TDpoElementPackage2018Frame : public TBeanEditFrameOf<TDpoElement>
{
public:
    TDpoElementPackage2018Frame();

    // The document's kind (1 DPO, 2 DPR, 0 none), handed over before each show.
    int DocumentKind = 0;

    QDoubleSpinBox *FRecieivedMass = nullptr;
    QComboBox *FPackagingTypeCB = nullptr;
    QComboBox *FRecyclingTypeCB = nullptr;
    QComboBox *RMethodCB = nullptr;
    QLineEdit *FKpoNumber = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FAdditionalCodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QToolButton *ClearWasteCodeBtn = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;
    void ChooseWasteCodeBtnClick();

private:
    void FillChoices();
    void ShowSourceCode();
    TWasteCodePtr m_source;
};

// "Dokument potwierdzający odzysk i recykling" of every form before the BDO
// era, by its form version: 0 the older form (both numbers typed, no cards
// offered), 1 the 2015 packaging form, 2 the 2015 product form (lines of
// post-use products), 3 the 2018 form.
class TDpoDocumentFrame : public TBeanEditFrameOf<TDpo>
{
public:
    explicit TDpoDocumentFrame(int form);

    const int Form;

    QButtonGroup *FKind = nullptr;
    QLineEdit *FDpoNumber = nullptr;
    QLineEdit *FDprNumber = nullptr;
    QDateEdit *FDate = nullptr;
    QComboBox *FDecision = nullptr;
    QComboBox *FPerson = nullptr;
    QButtonGroup *FQuarter = nullptr;
    QCheckBox *FCommunal = nullptr;
    TChooserEdit *FContrahent = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    QToolButton *ClearContrahentBtn = nullptr;
    QComboBox *FContrahentDep = nullptr;
    TChooserEdit *FRipok = nullptr;
    TLookupEdit *FSearchRipok = nullptr;
    QToolButton *ClearRipokBtn = nullptr;
    QComboBox *FRipokDep = nullptr;
    TChooserEdit *FReceivedFrom = nullptr;
    TLookupEdit *FSearchReceivedFrom = nullptr;
    QToolButton *ClearReceivedFromBtn = nullptr;
    TBeanGrid *KpoAvaiableGrid = nullptr;
    QPushButton *AddToListBtn = nullptr;
    TElementGrid *DpoElementGrid = nullptr;
    QPushButton *AddProductElementBtn = nullptr;
    QTableWidget *DpoSummaryGrid = nullptr;
    QTableWidget *DprSummaryGrid = nullptr;
    QPushButton *PrintDpoBtn = nullptr;
    QPushButton *PrintDprBtn = nullptr;

    // The cards offered: of the received-from contractor in the quarter (of
    // the contractor on the product form).
    TKpoForDpoDOList Offers;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    int DocumentKind() const;
    void AddToListBtnClick();
    // "Dodaj": a waste code chosen makes a line of the type (0 packaging, 1 product).
    void AddElementBtnClick(int type);

private:
    void ApplyKind();
    void TakeContrahent(const TContrahentPtr &contrahent);
    void TakeRipok(const TContrahentPtr &contrahent);
    void TakeReceivedFrom(const TContrahentPtr &contrahent);
    void ClearContrahent();
    void ClearRipok();
    void ClearReceivedFrom();
    void LoadKpoOffers();
    void UpdateKpoOffers();
    void FillKpoOfferGrid();
    void LinesChanged();
    void ShowSummaries();
    void Print(bool dpr);
    TDpoElementList ShownLines() const;

    TContrahentPtr m_contrahent;
    TContrahentPtr m_ripok;
    TContrahentPtr m_receivedFrom;
    TContrahentPtr m_searched;
};

// The older form (panel 100): up to 2014, kg, packaging and product lines.
class TDpoFrame : public TDpoDocumentFrame
{
public:
    TDpoFrame() : TDpoDocumentFrame(0) {}
};

// The 2015 packaging form (284): both numbers, kg, household origin a line's.
class TDpo15Frame : public TDpoDocumentFrame
{
public:
    TDpo15Frame() : TDpoDocumentFrame(1) {}
};

// The 2015 product form (244): lines of post-use products from the
// contractor's cards, kg.
class TDpo15ProdFrame : public TDpoDocumentFrame
{
public:
    TDpo15ProdFrame() : TDpoDocumentFrame(2) {}
};

// The 2018 form (393): one kind a document, masses in Mg.
class TDpo18Frame : public TDpoDocumentFrame
{
public:
    TDpo18Frame() : TDpoDocumentFrame(3) {}
};
