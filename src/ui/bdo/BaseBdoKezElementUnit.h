#pragma once

// The base of every editor of one equipment entry of a BDO KEZSEiE card:
// record navigation through the equipment grid of the card that opened it,
// the two ways to save ("Zapisz w BDO" and its drop-down item "Zapisz
// lokalnie"), and the five notifications through which the card keeps its
// entry lists current.

#include "ActionResultUnit.h"
#include "BdoEntryEditFrame.h"

#include <functional>

class QAction;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TLookupEdit;

// Filled by the KEZSEiE card once, at its initialisation; a handler never
// filled does nothing.
struct TBdoKezCardEntryHandlers
{
    std::function<void(const TNewKezZseieElementPtr &entry)> EquipmentEntryAdded;
    std::function<void(const TNewKezZseieElementPtr &entry)> EquipmentEntryChanged;
    std::function<void(const TNewKezManagedElementPtr &entry)> WasteEntryAdded;
    std::function<void(const TNewKezManagedElementPtr &entry)> WasteEntryChanged;
    std::function<void(const TNewKezManagedElementPtr &entry)> WasteEntryDeleted;
    // A key code (vkDown, vkUp, vkHome, vkEnd): the card moves its equipment
    // grid's selection as the key would and opens the editor of the entry
    // then selected in place of the one shown.
    std::function<void(int key)> Navigate;
};
TBdoKezCardEntryHandlers &BdoKezCardEntryHandlers();

class TBaseBdoKezElementFrame : public TBdoEntryEditFrameOf<TNewKezZseieElement>
{
public:
    explicit TBaseBdoKezElementFrame(QWidget *parent = nullptr);
    ~TBaseBdoKezElementFrame() override;

    static void NotifyEquipmentEntryAdded(const TNewKezZseieElementPtr &entry);
    static void NotifyEquipmentEntryChanged(const TNewKezZseieElementPtr &entry);
    static void NotifyWasteEntryAdded(const TNewKezManagedElementPtr &entry);
    static void NotifyWasteEntryChanged(const TNewKezManagedElementPtr &entry);
    static void NotifyWasteEntryDeleted(const TNewKezManagedElementPtr &entry);

    // ---------------------------------------------------------------- the fields every equipment editor has
    QLabel *LCaption = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QGroupBox *ZseieGB = nullptr;
    QLabel *FZseieGroupLabel = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QPushButton *ClearZseie = nullptr;
    TLookupEdit *FSearchZseie = nullptr;
    QLineEdit *FBdoStatus = nullptr;
    QLineEdit *FBdoId = nullptr;
    // The equipment group chosen.
    TZseiePtr Group;

    void ChooseZseieBtnClick();
    void ClearZseieClick();
    void FSearchZseieLookupIndexSelect(const TBeanPtr &zseie);

protected:
    // The title, date, mass, comment and equipment group; the editors add
    // their own fields between `BuildEquipmentFields` and `BuildStateFields`.
    void BuildEquipmentFields(const QString &caption, bool withComment = true);
    void BuildStateFields();
    // The lookup list of the period's year; the date picker limited to the period.
    void ResetEquipmentFields();
    // The entry's common values into the fields (its BDO copy read again first).
    void ShowEquipmentFields(const TNewKezZseieElement &entry);
    // The common values from the fields into the entry.
    void StoreEquipmentFields(TNewKezZseieElement &entry);
    // The checks 556, 434 and 433 share, the first failure shown: the mass,
    // the date, a save in BDO of a card not linked, the group.
    bool ValidateEquipmentFields();
    bool EquipmentFieldsDiffer(const TNewKezZseieElement &entry) const;
    // Saves the edited entry locally or in BDO; a new BDO copy has the
    // element type; `fillCopy` writes the editor's own fields into the copy.
    void SaveEquipmentEntry(int elementType, const std::function<void(TBdoKezZseieElement &)> &fillCopy);
    void ShowGroup();
    void Changed();

    bool m_showing = false;

protected:
    // The end of an editor's save: the card hears of the entry, then the user
    // is told; a save in BDO that BDO refused is no success (`sent` nil for a
    // local save).
    void FinishEntrySave(const TNewKezZseieElementPtr &entry, bool added, const TActionResult *sent,
                         const QString &savedMessage = kSavedMessage);
    std::function<void(int key)> NavigateHandler() const override;
};
