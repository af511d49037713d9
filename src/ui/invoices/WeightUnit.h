#pragma once

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

#include <QPointer>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class TBeanGrid;

// The actions a weighing can be made into, in the order they are offered.
enum TWeightAction {
    waKpoReceipt,
    waFpom,
    waCommunalCollected,
    waPszok,
    waKpoTransfer,
    waPersonTransfer,
    waProduced,
    waCount
};

// What an action makes: the case numbers of a new entry without and with an
// offered card and of one added to a chosen document (0: none), the entry
// kind, the transfer card's type and origin (-1: no card), the warehouse
// element kinds of the card (or the entry) and of the card's line, the
// editor (before 2017 and from 2017) and the action code stored.
struct TWeightActionCase
{
    const char16_t *Caption;
    int NewCase;
    int NewWithCardCase;
    int AddCase;
    int EntryType;
    int KpoType;
    int KpoOrigin;
    int ElementKind;
    int LineElementKind;
    int Editor;
    int Editor2017;
    int StoredAction;
};
const TWeightActionCase &WeightActionCase(TWeightAction action);

// The status text of a weighing's action code (empty for 5 and unknown codes).
QString WeightActionStatusText(int action);

// One weighing (frame 227) and the actions that turn it into a register entry.
class TWeightFrame : public TBeanEditFrameOf<TWeight>
{
public:
    TWeightFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FContrahent = nullptr;
    QLabel *FCarNumber = nullptr;
    QLabel *FCommune = nullptr;
    QLabel *FProperty = nullptr;
    QLabel *FArea = nullptr;
    QLabel *FProduct = nullptr;
    QLabel *FWasteCode = nullptr;
    QLabel *FStatus = nullptr;
    QLabel *FNotice = nullptr;
    QPushButton *DeleteActionBtn = nullptr;
    QGroupBox *ActionsGB = nullptr;
    QButtonGroup *ActionsRG = nullptr;
    QComboBox *FKeo = nullptr;
    // "Gmina": the department's commune settings, for the communal actions.
    QWidget *CommunityPanel = nullptr;
    QComboBox *FCommunity = nullptr;
    QGroupBox *AddNewGB = nullptr;
    QPushButton *AddNewKpoBtn = nullptr;
    QGroupBox *AddToKpoGB = nullptr;
    TBeanGrid *KpoGrid = nullptr;
    QPushButton *AddToKpoBtn = nullptr;
    // "Dodaj do istniejącego" with "Lista FPOM": the forms of the weighing's contractor.
    QGroupBox *AddToFpomGB = nullptr;
    TBeanGrid *FpomGrid = nullptr;
    QPushButton *AddToFpomBtn = nullptr;

    // The actions offered, in the order of the radio buttons.
    std::vector<TWeightAction> Actions;
    TKeoList OfferedKeos;
    TKpoList OfferedKpos;
    int ChosenKpoId = -1;
    TFpomList OfferedFpoms;
    int ChosenFpomId = -1;
    // The entry being made and its editor.
    TKeoElementPtr CreatedEntry;
    TKpoElementPtr CreatedLine;
    int CreatedCase = 0;
    // The form being made or added to, with the ids of its entries before.
    TFpomPtr CreatedFpom;
    std::vector<int> FpomEntriesBefore;
    QPointer<TBeanEditFrame> ChildEditor;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override { return true; }

    void ActionsRGClick();
    void FCommunityItemSelectionChanged();
    void AddNewKpoBtnClick();
    void AddToKpoBtnClick();
    void AddToFpomBtnClick();
    void DeleteActionBtnClick();
    // The child editor saved: bind the weighing, or undo what was made when
    // the weighing was deleted or used meanwhile.
    void ChildSaved();

private:
    int ChosenAction() const;
    // "Dodaj do istniejącego" over a list of documents: a click chooses one
    // (its id into `chosenId`), "Dalej" or a double click runs `go`.
    QGroupBox *NewAddToGroup(QWidget *parent, const QString &listCaption, const char *name,
                             std::vector<TColumnConfig> columns, TBeanGrid *&grid, QPushButton *&next, int &chosenId,
                             void (TWeightFrame::*go)());
    void RebuildActions();
    void UpdateGroups();
    bool CommunalAction() const;
    TCommuneInfoPtr ChosenCommune() const;
    // The offered cards into "Karta KEO" and the offered transfer cards into the grid.
    void ShowOffers();
    TKeoPtr NewCommunalCard(int action);
    void OpenEntryEditor(const TWeightActionCase &info, const TKeoElementPtr &entry, bool monthly);
    void UndoCreated();
    // The form's entry of the weighing (kind 6, the weighing's mass and product).
    TKeoElementPtr NewFpomEntry(const TKeoPtr &card);
    void OpenFpomEditor(const TFpomPtr &form);
    // The child editor of the frame number opened on the bean, reporting its save here.
    TBeanEditFrame *OpenChildEditor(int frame, const TBeanPtr &bean);
    // The entry the form's save stored for the weighing.
    TKeoElementPtr StoredFpomEntry() const;
    TWeightPtr m_weight;
};
