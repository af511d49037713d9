#pragma once

// The register entries made from one transfer card (frame 534): its KEO and
// KEOK entries, KEZSEiE equipment entries and KEZSEiE waste entries, the
// proposal of a new entry on each kind of card, and their deletion in BDO or
// locally. The KPO views host it on their "Ewidencja" page.

#include "BeanListUnit.h"
#include "BeansBdo.h"

class QAction;
class QMenu;

// What "Dodaj" offers, and which kind of entry a row holds.
enum TKpoEntryKind { keKeo, keKeok, keKezZseie, keKezWaste };

// One listed entry: its kind tag ("KEO_ELEMENT", "KEZ_ZSEIE_ELEMENT",
// "KEZ_MANAGED_ELEMENT") and the entry (a TNewKeoElement, TNewKezZseieElement
// or TNewKezManagedElement). The row's id is its place in the list, as the
// three tables' ids may meet.
class TKpoEvidenceEntry : public TBean
{
public:
    QString Kind;
    TBeanPtr Entry;
};
using TKpoEvidenceEntryPtr = std::shared_ptr<TKpoEvidenceEntry>;

// The entry's mass as the list shows it: a KEO/KEOK entry's given mass
// (type 7), received mass (type 9) or communal mass (type 10), an equipment
// entry's mass, a waste entry's given mass.
double KpoEvidenceEntryMass(const TKpoEvidenceEntry &row);
// The card's final mass less what the listed entries hold, never below 0.
double KpoMassToRecord(const TBdoKpoBase &card, double listedMass);
// The last KEO card of the cached list of that kind with the transfer card's
// waste code that `accept` takes.
TKeoPtr LastKeoCardOfCode(int kind, const TBdoKpoBase &card, const std::function<bool(const TKeo &)> &accept);
// A new entry of the kind made from the card, with its BDO entry record, on
// the card proposed (KEO: the last one of the waste code that is not "ex";
// KEZSEiE: the last one of the code; KEOK: none, the editor chooses),
// with the mass still to record, not in BDO, in state 1.
TBeanPtr ProposeKpoEntry(const TBdoKpoPtr &card, TKpoEntryKind kind, double listedMass);

class TBdoKpoEvidenceElementListFrame : public TBeanListFrameOf<TKpoEvidenceEntry>
{
public:
    TBdoKpoEvidenceElementListFrame();

    QMenu *AddMenu = nullptr;
    QAction *AddKeoBtn = nullptr;
    QAction *AddKeokBtn = nullptr;
    QAction *AddKezZseieBtn = nullptr;
    QAction *AddKezWasteBtn = nullptr;
    TBdoKpoPtr Kpo;
    // Called after each add, edit and delete (the views recompute the card's masses).
    std::function<void()> OnChange;

    void SetKpo(const TBdoKpoPtr &card);
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    QString GetListMessage(int kind) override;
    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    void AfterAdd() override;
    void AfterEdit() override;
    void AfterDelete() override;
    // One of "Dodaj"'s items: its editor opened on the proposal.
    virtual void AddEntry(TKpoEntryKind kind);
    // The sum of the listed entries' masses.
    double ListedMass() const;

protected:
    // The register card lists read again before the entries are.
    static void ReloadEntryCardLists();
    // A row of the entry with its kind tag, numbered by its place.
    void AddListedEntry(const QString &kind, const TBeanPtr &entry);

    TKpoEntryKind m_addKind = keKeo;
};
