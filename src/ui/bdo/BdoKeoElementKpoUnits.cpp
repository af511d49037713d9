/*
 * One editor frame serves five kinds of transfer card entries, and the small subclasses at the end
 * differ just in the kind they pass in. ShowBean reads the entry's BDO record anew and fills the
 * fields with signals blocked. HasChanges compares the fields with that record, and ValidateInput
 * checks the card link and the mass. SaveBean writes the fields into a copy of the entry and its
 * record, then either stores the copy or hands it on to be stored or sent.
 */
#include "BdoKeoElementKpoUnits.h"

#include "BdoEntryState.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoElementFields.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

TBdoKeoElementKpoFrame::TBdoKeoElementKpoFrame(const TBdoKpoEntryKind &kind) : m_kind(kind)
{
    SetDirectSave(true);
    KeepOpen = true;
    const auto changed = [this] { CheckModified(); };
    FKpoNumber = new QLineEdit(FieldsPanel);
    LKpoNumber = AddFieldRow(QStringLiteral("Numer KPO"), FKpoNumber, false);
    FDate = new QLineEdit(FieldsPanel);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    for (QLineEdit *edit : {FKpoNumber, FDate})
        edit->setReadOnly(true);
    FMass = NewMassEdit(FieldsPanel, 4, changed);
    FMass->setObjectName(QStringLiteral("FMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FAdditionalInfo = NewMemoEdit(FieldsPanel, 200, changed);
    AddFieldRow(QStringLiteral("Informacje dodatkowe"), AsWidget(FAdditionalInfo), false);
    if (m_kind.Commune) {
        FCommune = new QComboBox(FieldsPanel);
        AddFieldRow(QStringLiteral("Gmina"), FCommune, false);
        // The activated signal comes from the user's choice only, so filling the combo in ShowBean
        // does not count as a change.
        connect(FCommune, &QComboBox::activated, this, changed);
    }
    AddStateFields();
    SetFieldVisible(FBdoStatus, false);
    // Stored through the leave question only.
    SaveBeanBtn->hide();
    resize(560, 420);
}

void TBdoKeoElementKpoFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseBdoKeoElementFrame::ShowBean(bean);
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // The record must be the editor's own before anything is read, because the fields are later
    // compared with it.
    OwnFreshBdoRecord(*entry);
    // An entry without a record is shown from this blank one, which spares each field below a null
    // check.
    const TBdoRegisterEntry empty;
    const TBdoRegisterEntry *held = EntryBdoRecord(*entry);
    const TBdoRegisterEntry &record = held ? *held : empty;
    // The member pointer picks the field that tells the card type. With given_type and KpoValue 1,
    // a record holding 1 is captioned "Przekazane KPO" and one holding 2 "Przekazane KPOK". A null
    // pointer always gives KPOK.
    const bool kpo = m_kind.KpoWay && record.*m_kind.KpoWay == m_kind.KpoValue;
    const QString card = kpo ? QStringLiteral("KPO") : QStringLiteral("KPOK");
    CaptionLabel->setText(m_kind.Way + QLatin1Char(' ') + card);
    // The collected one names its card shortly.
    LKpoNumber->setText(m_kind.KpoWay ? QStringLiteral("Numer ") + card : QStringLiteral("Nr KPOK"));
    FKpoNumber->setText(record.card_number.text());
    FDate->setText(QLocale(QLocale::Polish).toString(record.date, QStringLiteral("dd.MM.yyyy")));
    // Without the block, setting the value would run CheckModified while the other fields still
    // show the previous entry.
    FMass->blockSignals(true);
    SetNumberEditValue(FMass, record.mass);
    FMass->blockSignals(false);
    FAdditionalInfo->blockSignals(true);
    SetMemoEditText(FAdditionalInfo, EntryBdoRecordInfo(*entry));
    FAdditionalInfo->blockSignals(false);
    if (FCommune) {
        const TWasteCodePtr code = EntryWasteCode(*entry);
        FillCommuneChoice(FCommune, entry->commune);
        // The commune can be chosen only for a communal waste code; with no code known the field
        // is disabled as well.
        FCommune->setEnabled(code && code->communal);
    }
    ShowEntryState(*entry);
    Modified = false;
    SetSaveButtonStyle(1);
}

bool TBdoKeoElementKpoFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    const TBdoRegisterEntry *record = entry ? EntryBdoRecord(*entry) : nullptr;
    // With no record there is nothing to compare or store, so the editor reports no change;
    // SaveBean returns early in the same case.
    if (!record)
        return false;
    if (MassDiffers(NumberEditValue(FMass), record->mass) ||
        MemoEditText(FAdditionalInfo) != EntryBdoRecordInfo(*entry))
        return true;
    return FCommune && IdOf(ChosenCommuneOf(FCommune)) != IdOf(entry->commune);
}

bool TBdoKeoElementKpoFrame::ValidateInput()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    // An entry whose card is not linked to BDO is refused here, before the mass is looked at.
    if (!EntryCardLinked(*entry)) {
        MainServices().ShowInfo(
            QStringLiteral("Karta ewidencji nie jest zsynchronizowana z BDO, można zapisać tylko lokalnie."));
        return false;
    }
    if (NumberEditValue(FMass) == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy podać masę"));
        return false;
    }
    return true;
}

void TBdoKeoElementKpoFrame::SaveBean()
{
    auto edited = std::make_shared<TNewKeoElement>(*Bean());
    // The edited entry gets its own record before the pointer is taken. In the other order the
    // mass would be written into the record that Bean() still holds.
    OwnBdoRecord(*edited);
    TBdoRegisterEntry *record = EntryBdoRecord(*edited);
    if (!record)
        return;
    const double mass = NumberEditValue(FMass);
    // The mass lives in two places, the BDO record and the entry field named by the kind (given,
    // received or community mass), and both must be set together.
    record->mass = mass;
    SetEntryBdoRecordInfo(*edited, MemoEditText(FAdditionalInfo));
    (*edited).*m_kind.Mass = mass;
    if (FCommune)
        edited->commune = ChosenCommuneOf(FCommune);
    SaveLocally = false;
    // A KEOK entry goes to BDO from state 1 (created) or 2 (updated); in any
    // other state the change is only stored.
    if (m_kind.Keok && edited->entry_status != besToSend && edited->entry_status != besInBdo) {
        StoreEntryWithCopy(edited);
        TakeStoredEntry(edited, false, nullptr);
        return;
    }
    StoreOrSendEntry(edited, false);
}

// The values follow the order of TBdoKpoEntryKind: way, entry mass, type field, its KPO value,
// commune, KEOK.
TBdoKeoElementKpoGivenFrame::TBdoKeoElementKpoGivenFrame()
    : TBdoKeoElementKpoFrame(
          {QStringLiteral("Przekazane"), &TNewKeoElement::given_mass, &TBdoRegisterEntry::given_type, 1, false, false})
{}

TBdoKeoElementKpoCollectedFrame::TBdoKeoElementKpoCollectedFrame()
    : TBdoKeoElementKpoFrame({QStringLiteral("Przyjęte"), &TNewKeoElement::received_mass,
                              &TBdoRegisterEntry::collected_type, 1, true, false})
{}

TBdoKeokElementKpokGivenFrame::TBdoKeokElementKpokGivenFrame()
    : TBdoKeoElementKpoFrame(
          {QStringLiteral("Przekazane"), &TNewKeoElement::given_mass, &TBdoRegisterEntry::given_type, 2, false, true})
{}

TBdoKeokElementKpokCollectedFrame::TBdoKeokElementKpokCollectedFrame()
    : TBdoKeoElementKpoFrame({QStringLiteral("Przyjęte"), &TNewKeoElement::received_mass,
                              &TBdoRegisterEntry::collected_type, 3, false, true})
{}

TBdoKeokElementKpokReceivedFrame::TBdoKeokElementKpokReceivedFrame()
    : TBdoKeoElementKpoFrame({QStringLiteral("Odebrane"), &TNewKeoElement::community_mass, nullptr, 0, false, true})
{}
