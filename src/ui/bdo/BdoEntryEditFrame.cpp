/*
 * Gives the entry edit frame two ways to save: the button itself stores in BDO, its drop-down
 * stores locally. Both end in the inherited SaveBeanBtnClick, which takes no argument, so the
 * choice travels in SaveLocally and has to be set before that call. The record buttons turn into
 * key codes for the handler that NavigateHandler answers.
 */
#include "BdoEntryEditFrame.h"

#include "BaseBdoKeoElementUnit.h"
#include "BdoEntryStateUnit.h"
#include "BeansRegisters.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

template <typename T> TBdoEntryEditFrameOf<T>::TBdoEntryEditFrameOf(QWidget *parent) : TBeanEditFrameOf<T>(parent)
{
    QPushButton *save = this->SaveBeanBtn;
    // The button saves in BDO; its drop-down saves locally.
    QObject::disconnect(save, &QPushButton::clicked, this, nullptr);
    QObject::connect(save, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveInBdoClick(); }); });
    SaveMenu = AddButtonDropDown(save);
    SaveLocalMenu = SaveMenu->addAction(QStringLiteral("Zapisz lokalnie"));
    QObject::connect(SaveLocalMenu, &QAction::triggered, this,
                     [this] { RunButtonHandler([this] { SaveLocalMenuClick(); }); });
}

template <typename T> TBdoEntryEditFrameOf<T>::~TBdoEntryEditFrameOf() = default;

template <typename T> void TBdoEntryEditFrameOf<T>::UpdateButtonCaptions()
{
    TBeanEditFrameOf<T>::UpdateButtonCaptions();
    QPushButton *save = this->SaveBeanBtn;
    // Set before the width is measured: a caption 80 pixels wide gives a minimum of 120.
    save->setText(QStringLiteral("Zapisz w BDO"));
    // Room for the caption beside the drop-down arrow.
    save->setMinimumWidth(save->fontMetrics().horizontalAdvance(save->text()) + 40);
}

template <typename T> void TBdoEntryEditFrameOf<T>::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<T>::ShowBean(bean);
    // A null bean or one with Id 0 counts as a new entry.
    this->EditExisting = bean && bean->Id != 0;
    MainServices().UpdateRecordNavigation();
}

template <typename T> void TBdoEntryEditFrameOf<T>::Navigate(int key)
{
    // With no handler set the key is dropped.
    if (const auto navigate = NavigateHandler())
        navigate(key);
}

template <typename T> void TBdoEntryEditFrameOf<T>::PreviousBtnClick()
{
    Navigate(vkUp);
}

template <typename T> void TBdoEntryEditFrameOf<T>::NextBtnClick()
{
    Navigate(vkDown);
}

template <typename T> void TBdoEntryEditFrameOf<T>::FirstBtnClick()
{
    Navigate(vkHome);
}

template <typename T> void TBdoEntryEditFrameOf<T>::LastBtnClick()
{
    Navigate(vkEnd);
}

template <typename T> void TBdoEntryEditFrameOf<T>::SaveInBdoClick()
{
    SaveLocally = false;
    this->SaveBeanBtnClick();
}

template <typename T> void TBdoEntryEditFrameOf<T>::SaveLocalMenuClick()
{
    const std::shared_ptr<T> entry = this->Bean();
    if (!entry)
        return;
    // An empty text means the local save is allowed.
    const QString refusal = BdoLocalSaveRefusal(entry->bdo_synchronized);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    SaveLocally = true;
    try {
        this->SaveBeanBtnClick();
    } catch (...) {
        // Reset on failure too, or a later save that bypasses SaveInBdoClick would still find the
        // local choice.
        SaveLocally = false;
        throw;
    }
    SaveLocally = false;
}

// The member bodies are in this .cpp, so a further entry type needs its own line here to link.
template class TBdoEntryEditFrameOf<TNewKeoElement>;
template class TBdoEntryEditFrameOf<TNewKezZseieElement>;
