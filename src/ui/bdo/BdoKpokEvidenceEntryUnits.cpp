/*
 * Adapts the KPO entry editors to communal transfer cards. Each editor hands its base the facts of
 * the KPOK linked to the entry's record, lets the base show the entry and then puts its own header
 * over the result. The editor of received waste narrows this further: the chosen commune and the
 * waste code together decide which cards are offered, and an empty offer blocks saving. Several
 * overrides name a more distant base class deliberately, to leave out a step that the direct base
 * adds.
 */
#include "BdoKpokEvidenceEntryUnits.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// The caption of a field's row.
void Relabel(QWidget *control, const QString &caption)
{
    // The label is found through its buddy link among the direct children of the control's parent.
    // A control without a parent, or without such a label, is left unchanged.
    if (QWidget *parent = control->parentWidget())
        for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == control)
                label->setText(caption);
}

// The header of an entry of a KPOK by its type ("Przekazane", "Przejęte").
QString KpokHeader(int type, const QString &registerName)
{
    // Type 10 with the register KEOK, for example, gives "Odebrane KPOK na KEOK", while type 7
    // falls to the default and gives "Przekazane KPOK na KEOK".
    switch (type) {
    case 9:
        return QStringLiteral("Przejęte KPOK na ") + registerName;
    case 10:
        return QStringLiteral("Odebrane KPOK na ") + registerName;
    default:
        return QStringLiteral("Przekazane KPOK na ") + registerName;
    }
}

// Works for any record type with a bdo_kpok link. An entry without a record is passed on as a null
// card instead of being dereferenced.
template <typename R> TTransferCardFacts FactsOfRecord(const R *record)
{
    return FactsOfKpok(record ? record->bdo_kpok : nullptr);
}

} // namespace

// ================================================================ KEOK (537)

TBdoKpokEvidenceKeokElementFrame::TBdoKpokEvidenceKeokElementFrame()
{
    Relabel(FKpoNumber, QStringLiteral("Nr KPOK"));
}

TTransferCardFacts TBdoKpokEvidenceKeokElementFrame::TransferCardOf(const TNewKeoElement &entry) const
{
    return FactsOfRecord(Record(entry));
}

void TBdoKpokEvidenceKeokElementFrame::ShowEntry(const TNewKeoElement &entry)
{
    TBdoKpoEvidenceKeokElementFrame::ShowEntry(entry);
    // Set after the base has shown the entry, so that the KPOK header is the one that remains.
    CaptionLabel->setText(KpokHeader(entry.type, RegisterName));
}

void TBdoKpokEvidenceKeokElementFrame::ShowCommune(const TNewKeoElement &entry)
{
    TBdoKpoEvidenceKeokElementFrame::ShowCommune(entry);
    // Id 0 marks an entry not stored yet. For a stored one the choice made by the base method
    // stands, so opening it does not put the card's commune over the recorded one.
    if (entry.Id == 0)
        SelectCommune(Transfer.Commune);
}

void TBdoKpokEvidenceKeokElementFrame::FillRecord(TNewKeoElement &entry)
{
    TBdoKpoEvidenceKeokElementFrame::FillRecord(entry);
    // Takes the commune from the control and not from the card, since the user may have picked
    // another one.
    entry.commune = ChosenCommune();
}

// ================================================================ KEO (538)

TBdoKpokEvidenceKeoElementFrame::TBdoKpokEvidenceKeoElementFrame()
    : TBdoKpoEvidenceKeoElementFrame(QStringLiteral("KEO"), QStringLiteral("KPOK"))
{
    Relabel(FKpoNumber, QStringLiteral("Nr KPOK"));
}

TTransferCardFacts TBdoKpokEvidenceKeoElementFrame::TransferCardOf(const TNewKeoElement &entry) const
{
    return FactsOfRecord(Record(entry));
}

void TBdoKpokEvidenceKeoElementFrame::ShowEntry(const TNewKeoElement &entry)
{
    TBdoKpoEvidenceKeoElementFrame::ShowEntry(entry);
    CaptionLabel->setText(KpokHeader(entry.type, RegisterName));
}

// Goes past the direct base to the common entry frame; calling TBdoKpoEvidenceKeoElementFrame here
// would bring its own comparison back.
bool TBdoKpokEvidenceKeoElementFrame::HasChanges()
{
    return TBdoKpoEntryFrame<TNewKeoElement>::HasChanges();
}

// ================================================================ KEZSEiE (555)

TBdoKpokEvidenceKezZseieElementFrame::TBdoKpokEvidenceKezZseieElementFrame()
{
    Relabel(FKpoNumber, QStringLiteral("Nr KPOK"));
}

TTransferCardFacts TBdoKpokEvidenceKezZseieElementFrame::TransferCardOf(const TNewKezZseieElement &entry) const
{
    return FactsOfRecord(entry.bdo_kez_zseie_element.get());
}

void TBdoKpokEvidenceKezZseieElementFrame::ShowEntry(const TNewKezZseieElement &entry)
{
    TBdoKpoEvidenceKezZseieElementFrame::ShowEntry(entry);
    // KpokHeader knows the KEO type numbers, so the KEZ ones are translated first: 2 becomes 9,
    // "Przejęte", and any other type, such as a sender's 3, becomes 7, "Przekazane".
    CaptionLabel->setText(KpokHeader(entry.type == 2 ? 9 : 7, QStringLiteral("KEZ(ZSEiE)")));
}

// The cast is unchecked: callers must pass KEZSEiE cards only.
QString TBdoKpokEvidenceKezZseieElementFrame::CardText(const TBean &card) const
{
    return static_cast<const TKezseie &>(card).number.text();
}

// ================================================================ received on KEOK (550)

TBdoKpokEvidenceKeokReceivedFrame::TBdoKpokEvidenceKeokReceivedFrame()
{
    // The direct base's constructor has already run and set "Nr KPOK"; this caption replaces it.
    Relabel(FKpoNumber, QStringLiteral("Nr Kpok"));
    Relabel(FDate, QStringLiteral("Data"));
    // No transport date, local date, installation or equipment group here.
    SetFieldVisible(FTransportDate, false);
    // Hides the whole widget that holds the local date, not just the date field.
    SetFieldVisible(FKeoDate->parentWidget(), false);
    SetFieldVisible(FBdoPlantName, false);
    SetFieldVisible(ZseieGB, false);
    // Every earlier connection of this signal to the frame is dropped first; otherwise one choice
    // would run the previous handler as well as the one connected below.
    QObject::disconnect(FCommune, &QComboBox::activated, this, nullptr);
    QObject::connect(FCommune, &QComboBox::activated, this,
                     [this] { RunButtonHandler([this] { FCommuneItemSelectionChanged(); }); });
}

// WasteCodeShown follows the base handler, so an empty offer ends up with the text that names both
// the code and the commune.
void TBdoKpokEvidenceKeokReceivedFrame::FCommuneItemSelectionChanged()
{
    TBdoKpoEvidenceKeokElementFrame::FCommuneItemSelectionChanged();
    WasteCodeShown();
}

void TBdoKpokEvidenceKeokReceivedFrame::ShowEntry(const TNewKeoElement &entry)
{
    TBdoKpokEvidenceKeokElementFrame::ShowEntry(entry);
    CaptionLabel->setText(QStringLiteral("Odebrane KPOK na KEOK"));
    // Repeated from the constructor, because showing an entry through the base may bring the field
    // back.
    SetFieldVisible(FBdoPlantName, false);
}

// Both the commune and the waste code must be known, otherwise nothing is offered. Cards are
// compared by Id, and one lacking a code or a commune is passed over.
TBeanList TBdoKpokEvidenceKeokReceivedFrame::OfferedCards()
{
    const TCommunePtr commune = ChosenCommune();
    if (!commune || !WasteCode)
        return {};
    ReloadCachedList(clkCommunalKeoCards2);
    TBeanList cards;
    for (const TKeoPtr &card : CachedList<TKeo>(clkCommunalKeoCards2))
        if (card->wastecode && card->wastecode->Id == WasteCode->Id && card->commune &&
            card->commune->Id == commune->Id)
            cards.push_back(card);
    return cards;
}

void TBdoKpokEvidenceKeokReceivedFrame::WasteCodeShown()
{
    // The base goes first, so the text put on item 0 afterwards is not replaced by its own.
    TBdoKpokEvidenceKeokElementFrame::WasteCodeShown();
    if (Cards.empty())
        FKeo->setItemText(0, QStringLiteral("Brak KEOK o danym kodzie i gminie"));
}

// Without a card to choose, the user is told the reason and the base checks are not reached.
bool TBdoKpokEvidenceKeokReceivedFrame::ValidateInput()
{
    if (Cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Brak KEOK dla podanego kodu odpadu i gminy"));
        return false;
    }
    return TBdoKpokEvidenceKeokElementFrame::ValidateInput();
}

void TBdoKpokEvidenceKeokReceivedFrame::SaveBean()
{
    TBdoKpokEvidenceKeokElementFrame::SaveBean();
    // Closed after saving, so the commune that led to the card can no longer be changed.
    CommuneGB->setEnabled(false);
}

void TBdoKpokEvidenceKeokReceivedFrame::FillRecord(TNewKeoElement &entry)
{
    // Skips the direct base, whose version would write the chosen commune into the entry.
    TBdoKpoEvidenceKeokElementFrame::FillRecord(entry);
}
