/*
 * Specialises the KEO entry editor for communal cards: the entry stays a TNewKeoElement, but its
 * BDO record is the KEOK one. Picking a commune refills Cards through OfferedCards, and OfferCards
 * shows them. FillRecord then ties the record to the chosen card by its BDO id, after which the
 * entry can go to StoreLocally or Send.
 */
#include "BdoKpoEvidenceKeokElementUnit.h"

#include "BdoApiKeokBFUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoKeokDBUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>

TBdoKpoEvidenceKeokElementFrame::TBdoKpoEvidenceKeokElementFrame()
    : TBdoKpoEvidenceKeoElementFrame(QStringLiteral("KEOK"), QStringLiteral("KPOK"))
{
    // The commune chooses the cards.
    QObject::disconnect(FCommune, &QComboBox::activated, this, nullptr);
    // Since disconnect removed the handlers this frame had on the signal, one pick runs this
    // handler alone. The activated signal answers the user's picks; setting the combo's index from
    // code does not reach this handler.
    QObject::connect(FCommune, &QComboBox::activated, this,
                     [this] { RunButtonHandler([this] { FCommuneItemSelectionChanged(); }); });
}

const TBdoRegisterEntry *TBdoKpoEvidenceKeokElementFrame::Record(const TNewKeoElement &entry) const
{
    return entry.bdo_keok_element.get();
}

void TBdoKpoEvidenceKeokElementFrame::LoadStoredEntry(TNewKeoElement &entry)
{
    if (entry.bdo_keok_element && entry.bdo_keok_element->Id > 0)
        ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*entry.bdo_keok_element);
}

QString TBdoKpoEvidenceKeokElementFrame::RecordInfo(const TNewKeoElement &entry) const
{
    return entry.bdo_keok_element ? QString(entry.bdo_keok_element->additional_info) : QString();
}

void TBdoKpoEvidenceKeokElementFrame::ShowCommune(const TNewKeoElement &entry)
{
    const bool stored = entry.Id != 0;
    SelectCommune(stored && entry.keo ? entry.keo->commune : nullptr);
    CommuneGB->setEnabled(!stored);
}

void TBdoKpoEvidenceKeokElementFrame::WasteCodeShown()
{
    ZseieGB->setEnabled(WasteCode && WasteCode->zseie);
    // This follows the waste code box and replaces whatever ShowCommune set earlier for the same
    // box.
    CommuneGB->setEnabled(WastecodeGB->isEnabled());
}

TBeanList TBdoKpoEvidenceKeokElementFrame::OfferedCards()
{
    const TCommunePtr commune = ChosenCommune();
    if (!commune)
        return {};
    // The loader takes the period as an argument so that CardsOfCode can run it for more than one
    // period; the filter drops cards without a commune as well as those of another one.
    const TKeoList cards = CardsOfCode(
        clkCommunalKeoCards2,
        [](const TPeriod &period, TKeoList &list) {
            DataDao()->GetKeoCards(*WorkingContext().CurrentDepartment, period, true, 2, list);
        },
        [&commune](const TKeo &card) { return card.commune && card.commune->Id == commune->Id; });
    return TBeanList(cards.begin(), cards.end());
}

void TBdoKpoEvidenceKeokElementFrame::FCommuneItemSelectionChanged()
{
    const TNewKeoElementPtr entry = Bean();
    Cards = OfferedCards();
    OfferCards(entry ? entry->keo : nullptr);
    CheckModified();
}

bool TBdoKpoEvidenceKeokElementFrame::HasChanges()
{
    // Names the template base directly and so steps over the HasChanges of the KEO editor in
    // between.
    return TBdoKpoEntryFrame<TNewKeoElement>::HasChanges();
}

void TBdoKpoEvidenceKeokElementFrame::FillRecord(TNewKeoElement &entry)
{
    // The commune only chose the card: the entry keeps none.
    entry.bdo_keok_element = FilledRecord(entry.bdo_keok_element);
    // Without a card keok_id stays as FilledRecord left it.
    if (entry.keo)
        entry.bdo_keok_element->keok_id = entry.keo->bdo_id;
}

void TBdoKpoEvidenceKeokElementFrame::StoreLocally(const TNewKeoElementPtr &entry)
{
    // The BDO record and the entry in one write.
    RunInWriteTransaction([&] {
        TBdoKeokDB().StoreBdoKeokElement(entry->bdo_keok_element);
        KeoDBInstance()->StoreKeoElement(entry);
    });
}

TActionResult TBdoKpoEvidenceKeokElementFrame::Send(const TNewKeoElementPtr &entry)
{
    return BdoApiKeokBFInstance().SaveAndSendEntry(entry);
}
