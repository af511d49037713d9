/*
 * Reads an entry's card, waste code and commune, and gives editors a BDO record they can change
 * freely. An editor first swaps the shared record for its own copy, then reads or writes through
 * the accessors, which look at the KEOK record before the KEO one. Waste codes and commune
 * settings come from cached lists.
 */
#include "BdoKeoElementFields.h"

#include "BdoKeoBFUnit.h"
#include "BdoKeoUnit.h"
#include "BdoKeokBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"

#include <QComboBox>

TKeoPtr EntryCard(const TNewKeoElement &entry)
{
    return entry.keo ? entry.keo : CurrentBdoKeoCard();
}

TWasteCodePtr EntryWasteCode(const TNewKeoElement &entry)
{
    const TKeoPtr card = EntryCard(entry);
    // The card's code supplies just the Id; the object returned is the cached one. No card, or a
    // card without a code, gives null.
    return card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
}

bool EntryCardLinked(const TNewKeoElement &entry)
{
    const TKeoPtr card = EntryCard(entry);
    return card && card->bdo_synchronized;
}

void FillCommuneChoice(QComboBox *combo, const TCommunePtr &commune)
{
    // Read anew: the settings may have changed since the period was chosen.
    ReloadCachedList(clkCommuneInfos);
    PopulateCommuneInfoComboWithNone(combo);
    // Item 0 stands when no setting matches. The max below also keeps out a negative index, which
    // would leave the combo with nothing chosen.
    int chosen = 0;
    if (commune) {
        const TCommuneInfoList &infos = CachedList<TCommuneInfo>(clkCommuneInfos);
        for (int i = 0; i < int(infos.size()); ++i)
            if (infos[std::size_t(i)]->commune && infos[std::size_t(i)]->commune->Id == commune->Id)
                chosen = ComboIndexOfListPosition(combo, i);
    }
    combo->setCurrentIndex(std::max(0, chosen));
}

TCommunePtr ChosenCommuneOf(const QComboBox *combo)
{
    const TCommuneInfoPtr info = ComboBean(combo, CachedList<TCommuneInfo>(clkCommuneInfos));
    return info ? info->commune : nullptr;
}

void OwnBdoRecord(TNewKeoElement &entry)
{
    if (entry.bdo_keo_element)
        entry.bdo_keo_element = std::make_shared<TBdoKeoElement>(*entry.bdo_keo_element);
    if (entry.bdo_keok_element)
        entry.bdo_keok_element = std::make_shared<TBdoKeokElement>(*entry.bdo_keok_element);
}

void OwnFreshBdoRecord(TNewKeoElement &entry)
{
    // Copying comes first so that the load overwrites the copy, not the record the card's entry
    // still points to.
    OwnBdoRecord(entry);
    if (entry.bdo_keo_element && entry.bdo_keo_element->Id > 0)
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry.bdo_keo_element);
    if (entry.bdo_keok_element && entry.bdo_keok_element->Id > 0)
        BdoKeokBFInstance()->LoadBdoKeokElement(*entry.bdo_keok_element);
}

TBdoRegisterEntry *EntryBdoRecord(const TNewKeoElement &entry)
{
    // The entry owns the object behind this raw pointer. OwnBdoRecord replaces that object, so
    // take the pointer after calling it.
    if (entry.bdo_keok_element)
        return entry.bdo_keok_element.get();
    return entry.bdo_keo_element.get();
}

QString EntryBdoRecordInfo(const TNewKeoElement &entry)
{
    if (entry.bdo_keok_element)
        return entry.bdo_keok_element->additional_info.text();
    return entry.bdo_keo_element ? entry.bdo_keo_element->additional_info.text() : QString();
}

void SetEntryBdoRecordInfo(TNewKeoElement &entry, const QString &info)
{
    if (entry.bdo_keok_element)
        entry.bdo_keok_element->additional_info = info;
    else if (entry.bdo_keo_element)
        entry.bdo_keo_element->additional_info = info;
}
