/*
 * Ties an entry editor to the card that opened it through the functions in Hooks. ShowBean works
 * out whether the entry is stored, which lets the previous and next buttons pass a key code to the
 * card. A descendant's save ends in one of the two saved methods, which report the entry and then
 * show a toast. A hook left unset is skipped.
 */
#include "KezseieBaseElementUnit.h"

#include "BeansRegisters.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QLabel>
#include <QPushButton>

TKezseieBaseElementFrame::TKezseieBaseElementFrame(QWidget *parent) : TBeanEditFrame(parent) {}

void TKezseieBaseElementFrame::PreviousBtnClick()
{
    Navigate(vkUp);
}

void TKezseieBaseElementFrame::NextBtnClick()
{
    Navigate(vkDown);
}

void TKezseieBaseElementFrame::Navigate(quint16 key)
{
    if (EditExisting && Hooks.Navigate)
        Hooks.Navigate(key);
}

void TKezseieBaseElementFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrame::ShowBean(bean);
    // Hidden again after the base ShowBean, so a view stays without the button whatever that call
    // does with it.
    if (m_readOnly)
        SaveBeanBtn->hide();
    EditExisting = bean && bean->Id > 0;
    // Runs after EditExisting is set, so the refresh meets the state of the entry now shown.
    MainServices().UpdateRecordNavigation();
}

void TKezseieBaseElementFrame::EquipmentEntrySaved(const TKezseieElementPtr &entry, bool added)
{
    Saved = true;
    if (Hooks.EquipmentStored)
        Hooks.EquipmentStored(entry, added);
    MainServices().ShowToast(added ? QStringLiteral("Pozycja została zapisana")
                                   : QStringLiteral("Zmiany zostały zapisane"));
}

void TKezseieBaseElementFrame::WasteEntrySaved(const TKezseieManagedPtr &entry, bool added)
{
    Saved = true;
    if (Hooks.WasteStored)
        Hooks.WasteStored(entry, added);
    MainServices().ShowToast(added ? QStringLiteral("Pozycja została zapisana")
                                   : QStringLiteral("Zmiany zostały zapisane"));
}

void TKezseieBaseElementFrame::MakeReadOnlyView()
{
    m_readOnly = true;
    SetDirectSave(true);
    SaveBeanBtn->hide();
}

QLabel *TKezseieBaseElementFrame::AddValueRow(const QString &caption)
{
    QLabel *value = NewValueLabel(FieldsPanel);
    AddFieldRow(caption, value, false);
    return value;
}
