#pragma once

// What the processing editors of BDO KEO and KEOK cards share: the process
// of a batch (recovery or disposal, in one of the department's installations
// with its R or D method or outside installations under a decree entry of
// the card's waste code), the way of management, the schemes of the code
// with the process a scheme brings, and the produced-waste list a scheme
// fills and the processed mass and date lead. The editors place the
// controls and keep the entries; the rules live here once (the masses and
// texts in ProcessingBatch.h).

#include "BeanBase.h"
#include "ProcessingBatch.h"

#include <QObject>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

class TBdoProcessingBatchControls : public QObject
{
public:
    // `addRow` places a captioned control in the editor and answers its
    // caption; `changed` is the editor's change check.
    using TAddRow = std::function<QLabel *(const QString &caption, QWidget *control)>;
    TBdoProcessingBatchControls(QWidget *parent, const TAddRow &addRow, std::function<void()> changed);

    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QButtonGroup *FMethodType = nullptr;
    QComboBox *FPlant = nullptr;
    QLabel *LPlant = nullptr;
    QLabel *LRecycledMethod = nullptr;
    QLabel *LDisposedMethod = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QComboBox *FDecree = nullptr;
    QComboBox *FBdoManagementType = nullptr;

    // The schemes of the card's code (recovery ones first), the installations.
    TProcessingSchemeList Schemes;
    TPlantList Plants;
    TDecreeList Decrees;

    // Each showing of the editor: the methods of the period, the
    // department's waste-processing installations.
    void Reset();
    // The card's waste code and period; the schemes of the code.
    void SetWasteCode(const TWasteCodePtr &code, const TPeriodPtr &period, const TProcessingSchemePtr &applied);
    // The batch's process; `connected` leaves the place fixed.
    void ShowBatch(const TNewPartNr &batch, int managementType, bool connected);
    // The process a scheme brings (the list is the editor's).
    void ShowSchemeProcess(const TProcessingScheme &scheme);
    // The scheme under the chosen item, nil for "wybierz".
    TProcessingSchemePtr ChosenScheme() const;

    int ProcessingType() const; // 0 recovery, 1 disposal
    int MethodType() const;     // 0 in an installation, 1 outside
    // The stored value of the way of management (item + 1), 0 for none.
    int ManagementType() const;
    TPlantPtr ChosenPlant() const;
    TRecyclingMethodPtr ChosenRecyclingMethod() const;
    TDisposalMethodPtr ChosenDisposalMethod() const;
    // A decree entry shown in its list, nil for none.
    TDecreePtr ChosenDecree() const;
    TBatchProcess Process() const;
    // The process into the batch (its methods and place cleared first).
    void StoreInto(TNewPartNr &batch) const;
    // The process chosen differs from the batch's.
    bool Differs(const TNewPartNr &batch) const;

    void ProcessingTypeClick();
    void MethodTypeClick();

private:
    void FillDecrees(const TDecree *current);
    void SelectMethods(const TRecyclingMethod *recycling, const TDisposalMethod *disposal, const TPlant *plant);
    void FillSchemes(const TProcessingSchemePtr &applied);

    std::function<void()> m_changed;
    TWasteCodePtr m_code;
    TPeriodPtr m_period;
    bool m_connected = false;
    bool m_filling = false;
};

// A new produced entry per element of the scheme: a temporary id below
// those of `list`, its waste code, type 1, the processing date, state 1, its
// share and dry-matter content, its masses at them (the dry mass from the
// processed dry mass), and the card by the cards of its code (none: the
// save makes one; one: that card; several: the user chooses).
TNewKeoElementList ProducedEntriesOfScheme(const TProcessingScheme &scheme, const TNewKeoElementList &list,
                                           double processedMass, double processedDryMass, const QDateTime &date);
// The entries following the processed mass take their masses anew; an
// entry BDO holds (state 2) waits to be updated (8).
void FollowBatchMass(const TNewKeoElementList &produced, double processedMass);
// Every entry takes the processing date; those BDO holds wait to be updated.
void FollowBatchDate(const TNewKeoElementList &produced, const QDateTime &date);
// The department's KEO cards of the period of a waste code.
TKeoList KeoCardsOfCode(const TWasteCode &code);
