#pragma once

// The DPO/DPR document of the 2018 form from 2022 (panel 577): the cards it
// confirms are the BDO transfer cards the department received whose sender
// asked for a document; masses in Mg. Its line editor is panel 578.

#include "BeanEditUnit.h"
#include "BeansBdo.h"
#include "BeansTransfers.h"

#include <array>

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
class TElementGrid;
class TLookupEdit;

// The summary of section 2: rows by recycling type (5: types 0 and 1, 6:
// types 2 to 4), columns by packaging type, column 8 the row's total, Mg.
using TDpoBdoMatrix = std::array<std::array<double, 9>, 9>;
TDpoBdoMatrix ComputeDpoBdoMatrix(const TDpoElementList &lines);

// A contractor group: "Wybierz...", the search box, the name, the clear
// button and (for the parties of the document) the department combo.
struct TDpoPartyGroup
{
    QGroupBox *Box = nullptr;
    QPushButton *ChooseBtn = nullptr;
    TLookupEdit *Search = nullptr;
    QLabel *Name = nullptr;
    QToolButton *ClearBtn = nullptr;
    QComboBox *Department = nullptr;
    TContrahentPtr Chosen;
};

class TDpoBdoElementFrame : public TBeanEditFrameOf<TDpoElement>
{
public:
    TDpoBdoElementFrame();

    // The document's kind (1 DPO, 2 DPR): which recycling types are offered.
    int DocumentKind = 0;

    QLabel *FWastecode = nullptr;
    QDoubleSpinBox *FReceivedMass = nullptr;
    QLineEdit *FKpoNumber = nullptr;
    QComboBox *FRecyclingMethod = nullptr;
    QComboBox *FPackagingType = nullptr;
    QComboBox *FRecyclingType = nullptr;
    QGroupBox *FAdditionalGroup = nullptr;
    QPushButton *ChooseAdditionalBtn = nullptr;
    QLabel *FAdditionalCode = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;
    void ChooseAdditionalBtnClick();

private:
    TWasteCodePtr m_additional;
};

class TDpoBdoFrame : public TBeanEditFrameOf<TDpo>
{
public:
    TDpoBdoFrame();

    QButtonGroup *FKind = nullptr;
    QButtonGroup *FQuarter = nullptr;
    QLineEdit *FDpoNumber = nullptr;
    QLineEdit *FDprNumber = nullptr;
    QComboBox *FDecision = nullptr;
    QComboBox *FPerson = nullptr;
    QDateEdit *FDate = nullptr;
    QCheckBox *FCommunal = nullptr;
    TDpoPartyGroup ReceivedFrom, Contrahent, Ripok;
    QTableWidget *OfferedGrid = nullptr;
    QPushButton *MoveToDocumentBtn = nullptr;
    TElementGrid *Lines = nullptr;
    QTableWidget *DpoTable = nullptr;
    QTableWidget *DprTable = nullptr;
    QPushButton *PrintDpoBtn = nullptr;
    QPushButton *PrintDprBtn = nullptr;
    // The cards offered, with what the other documents confirm of them.
    TKpoForDpoDOList Offered;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void MoveToDocumentBtnClick();
    void AddLineBtnClick();
    void OfferedGridClick(int row, int column);
    void OfferedHeaderClick(int column);
    // The offers asked again and shown: on showing, after a change of quarter
    // or of the contractor whose cards are offered, after line changes.
    void ComputeOffered();

private:
    int Kind() const;
    void ApplyKind();
    void ShowOffered();
    void ShowSummaries();
    void TakeParty(TDpoPartyGroup &group, const TContrahentPtr &contrahent);
    void ClearParty(TDpoPartyGroup &group);
    void BuildPartyGroup(TDpoPartyGroup &group, const QString &caption, bool withDepartment);
    void Print(bool dpr);
    TDpoElementList ShownLines() const;
    TPersonList m_persons;
    bool m_showing = false;
};
