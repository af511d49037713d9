#pragma once

// The DPO/DPR documents of packaging waste of the 2018 form (panel 393) and
// the 2015 form (284), and the 2018 form's line editor (394). A 2018 document
// either confirms recovery (DPO) or recycling (DPR), in Mg; a 2015 document
// confirms both at once, in kg. Their lines are the packaging waste taken
// over, mostly one a received transfer card of the quarter.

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
    void ChooseWasteCodeBtnClick();

private:
    void FillChoices();
    void ShowSourceCode();
    TWasteCodePtr m_source;
};

// "Dokument potwierdzający odzysk i recykling" of the packaging forms.
class TDpoPackageDocumentFrame : public TBeanEditFrameOf<TDpo>
{
public:
    explicit TDpoPackageDocumentFrame(bool form2015);

    const bool Form2015;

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
    QTableWidget *DpoSummaryGrid = nullptr;
    QTableWidget *DprSummaryGrid = nullptr;
    QPushButton *PrintDpoBtn = nullptr;
    QPushButton *PrintDprBtn = nullptr;

    // The offers of the received-from contractor's cards in the quarter.
    TKpoForDpoDOList Offers;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    int DocumentKind() const;
    void AddToListBtnClick();
    void AddPackageElementBtnClick();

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

// The 2018 form: one kind a document, masses in Mg.
class TDpo18Frame : public TDpoPackageDocumentFrame
{
public:
    TDpo18Frame() : TDpoPackageDocumentFrame(false) {}
};

// The 2015 form: both numbers, masses in kg, household origin a line's.
class TDpo15Frame : public TDpoPackageDocumentFrame
{
public:
    TDpo15Frame() : TDpoPackageDocumentFrame(true) {}
};
