/*
 * Small helpers shared by the editors of one entry on a communal card. Before a store, an editor
 * gets a yes or no from the date check and from the refusal check, which also shows the reason.
 * After a store, AnnounceStoredEntry brings the list, the editor and the card into step. The
 * remaining functions fill or build form controls. Nothing is kept here between calls: input comes
 * from the arguments, the waste-code cache and the program-wide services.
 */
#include "CommunalEntryParts.h"

#include "BaseKeoElementUnit.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "KpoEntryParts.h"
#include "LockKeoBAUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QDateEdit>

TWasteCodePtr CommunalEntryWasteCode(const TKeoElement *entry)
{
    // The card's own code serves only for its Id; a missing entry, card or code gives nil before
    // the cache is asked.
    const TKeo *card = entry ? entry->keo.get() : nullptr;
    return card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
}

bool AllowCommunalEntryDate(const TKeoElement &entry, const QDateEdit *date)
{
    // The editor supplies only the day, so the entry's time of day is put back: an entry of 14:30
    // moved to 7 March is checked as 7 March 14:30. An invalid entry date counts as midnight.
    const QTime time = entry.date.isValid() ? entry.date.time() : QTime(0, 0);
    return LockKeoBAInstance()->AllowEntryDate(entry, QDateTime(DateEditValue(date), time));
}

bool PassOrShowRefusal(const QString &refusal)
{
    if (refusal.isEmpty())
        return true;
    MainServices().ShowInfo(refusal);
    return false;
}

void AnnounceStoredEntry(const TKeoElementPtr &entry, const TKeoElementPtr &listed, bool added,
                         const std::function<void(TKeoElement &)> &detach)
{
    // The entry holds every column it was stored with: its next save updates it.
    entry->Loaded = true;
    const TKeoElementPtr shown = listed ? listed : entry;
    // The listed object is overwritten in place rather than replaced, so whoever holds this
    // pointer sees the new values. Loaded is set earlier and should stay so, to travel with the
    // copy.
    if (listed)
        *listed = *entry;
    // This must follow the copy: what `detach` replaces in the entry then stays out of the listed
    // one. Without a listed entry, `shown` is the entry itself and is announced after detaching.
    if (detach)
        detach(*entry);
    if (added)
        TBaseKeoElementFrame::NotifyEntryAdded(shown);
    else
        TBaseKeoElementFrame::NotifyEntryChanged(shown);
    MainServices().ShowToast(kSavedMessage);
}

void FillDepartmentCardChoice(QComboBox *combo, bool departmentKnown, const TKeoList &cards, int chosenCardId)
{
    if (!departmentKnown)
        combo->clear();
    else if (cards.empty())
        FillCombo(combo, QStringLiteral("Nowa karta"), {});
    else
        PopulateBeanCombo(combo, cards);
    // A count of 1 covers both the lone "Nowa karta" and a single real card; `chosenCardId` is
    // then not consulted.
    if (combo->count() == 1)
        combo->setCurrentIndex(0);
    else if (chosenCardId > 0)
        combo->setCurrentIndex(ComboIndexOfListPosition(combo, int(IndexOfBeanId(cards, chosenCardId))));
}

void NewCommunalOriginRows(QWidget *parent, QButtonGroup *&kind, QButtonGroup *&area,
                           const std::function<void()> &changed,
                           const std::function<void(const QString &caption, QWidget *row)> &add)
{
    kind = NewRadioRow(parent, {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")}, changed);
    add(QStringLiteral("Pochodzenie z nieruchomości"), RadioRowWidget(kind));
    area = NewRadioRow(parent, {QStringLiteral("miejski"), QStringLiteral("wiejski")}, changed);
    add(QStringLiteral("Obszar"), RadioRowWidget(area));
}

QComboBox *NewCommunalManageTypeCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    // The index of an item carries its meaning, with "termiczne" at 4 for example, so a way
    // inserted in the middle would shift those after it.
    combo->addItems({QStringLiteral("kompostowanie"), QStringLiteral("mechaniczno-biologiczne"),
                     QStringLiteral("fermentacja"), QStringLiteral("inne biologiczne procesy"),
                     QStringLiteral("termiczne"), QStringLiteral("recykling materiałowy"),
                     QStringLiteral("przekazanie osobom fizycznym")});
    return combo;
}
