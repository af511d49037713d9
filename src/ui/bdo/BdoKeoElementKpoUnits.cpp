#include "BdoKeoElementKpoUnits.h"

#include "BdoKeoBFUnit.h"
#include "BdoKeoElementFields.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

TBdoKeoElementKpoFrame::TBdoKeoElementKpoFrame(bool collected) : m_collected(collected)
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
    if (m_collected) {
        FCommune = new QComboBox(FieldsPanel);
        AddFieldRow(QStringLiteral("Gmina"), FCommune, false);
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
    OwnFreshBdoRecord(*entry);
    const TBdoKeoElement empty;
    const TBdoKeoElement &record = entry->bdo_keo_element ? *entry->bdo_keo_element : empty;
    const bool kpo = (m_collected ? record.collected_type : record.given_type) == 1;
    const QString card = kpo ? QStringLiteral("KPO") : QStringLiteral("KPOK");
    CaptionLabel->setText((m_collected ? QStringLiteral("Przyjęte ") : QStringLiteral("Przekazane ")) + card);
    LKpoNumber->setText(QStringLiteral("Numer ") + card);
    FKpoNumber->setText(record.card_number.text());
    FDate->setText(QLocale(QLocale::Polish).toString(record.date, QStringLiteral("dd.MM.yyyy")));
    FMass->blockSignals(true);
    SetNumberEditValue(FMass, record.mass);
    FMass->blockSignals(false);
    FAdditionalInfo->blockSignals(true);
    SetMemoEditText(FAdditionalInfo, record.additional_info.text());
    FAdditionalInfo->blockSignals(false);
    if (FCommune) {
        const TWasteCodePtr code = EntryWasteCode(*entry);
        FillCommuneChoice(FCommune, entry->commune);
        FCommune->setEnabled(code && code->communal);
    }
    ShowEntryState(*entry);
    Modified = false;
    SetSaveButtonStyle(1);
}

bool TBdoKeoElementKpoFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry || !entry->bdo_keo_element)
        return false;
    const TBdoKeoElement &record = *entry->bdo_keo_element;
    if (MassDiffers(NumberEditValue(FMass), record.mass) ||
        MemoEditText(FAdditionalInfo) != record.additional_info.text())
        return true;
    return FCommune && IdOf(ChosenCommuneOf(FCommune)) != IdOf(entry->commune);
}

bool TBdoKeoElementKpoFrame::ValidateInput()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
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
    OwnBdoRecord(*edited);
    if (!edited->bdo_keo_element)
        return;
    const double mass = NumberEditValue(FMass);
    edited->bdo_keo_element->mass = mass;
    edited->bdo_keo_element->additional_info = MemoEditText(FAdditionalInfo);
    if (m_collected) {
        edited->received_mass = mass;
        edited->commune = ChosenCommuneOf(FCommune);
    } else {
        edited->given_mass = mass;
    }
    SaveLocally = false;
    StoreOrSendEntry(edited, false);
}
