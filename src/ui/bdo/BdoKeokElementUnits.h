#pragma once

// Two editors of a BDO KEOK card's entries that BDO does not send from here:
// panel 548, communal waste moved to an ordinary KEO card of the same code
// (kind 14 here, its pair of kind 15 on the KEO card, stored together and
// kept equal), and panel 553, waste transferred with a paper KPOK that exists
// only in the program (the card, the entry's BDO record and the entry stored
// together; the card list sends the entry later).

#include "BaseBdoKeoElementUnit.h"
#include "BeansRegisters.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TContrahentChoice;
class TLookupEdit;

class TBdoKeokElementMoveOutFrame : public TBaseBdoKeoElementFrame
{
public:
    TBdoKeokElementMoveOutFrame();

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QGroupBox *DestinationGB = nullptr;
    TLookupEdit *FSearchDestinationDepartment = nullptr;
    QLabel *FDestinationDepL = nullptr;
    QLabel *FDestinationDepAddressL = nullptr;
    QComboBox *FKeo = nullptr;

    // The department the waste goes to, its KEO cards of the code, the one chosen.
    TDepartmentPtr Destination;
    TKeoList Candidates;
    TKeoPtr Target;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void UpdateButtonCaptions() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The department shown, its cards offered; the only one is chosen.
    void SetDestination(const TDepartmentPtr &department);

private:
    bool m_filling = false;
};

class TBdoKeokElementKpokGivenIssuedFrame : public TBaseBdoKeoElementFrame
{
public:
    TBdoKeokElementKpokGivenIssuedFrame();
    ~TBdoKeokElementKpokGivenIssuedFrame() override;

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FNumber = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    QGroupBox *ContrahentGB = nullptr;
    std::unique_ptr<TContrahentChoice> Contrahent;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void UpdateButtonCaptions() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The paper card of the entry shown (its own copy).
    TBdoKpokPtr Kpok;

private:
    bool m_filling = false;
};
