#pragma once

// The base of the editors of a vehicle register card's (KEP) entries: record
// navigation over the grid of the card that opened them, and the hooks
// through which that card hears of an entry stored.
//
// Whoever opens an editor sets its hooks, every time it opens it: an editor
// opened from elsewhere (the transfer card's view) carries its own, and the
// card's stay the card's.

#include "BeanEditUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QDoubleSpinBox;
class QLabel;

struct TKepEntryHooks
{
    // A new managed entry stored, and a stored one stored again.
    std::function<void(const TKepManagedPtr &entry)> Added;
    std::function<void(const TKepManagedPtr &entry)> Changed;
    // A key code: 40 next, 38 previous.
    std::function<void(quint16 key)> Navigate;
};

template <typename T> class TBaseKepElementFrame : public TBeanEditFrameOf<T>
{
public:
    using TBeanEditFrameOf<T>::TBeanEditFrameOf;

    TKepEntryHooks Hooks;

    // ">>" and "<<": the card moves its selection and opens the entry of the
    // row in place of this editor.
    void PreviousBtnClick() override { Navigate(vkUp); }
    void NextBtnClick() override { Navigate(vkDown); }
    // Navigation is offered only for a stored entry.
    void ShowBean(const TBeanPtr &bean) override
    {
        TBeanEditFrameOf<T>::ShowBean(bean);
        this->EditExisting = bean && bean->Id > 0;
        MainServices().UpdateRecordNavigation();
    }

private:
    void Navigate(quint16 key)
    {
        if (this->EditExisting && Hooks.Navigate)
            Hooks.Navigate(key);
    }
};

// The editors of managed entries (produced waste, parts, transfers): the
// save stores a copy of the entry (with copies of its transfer card and
// warehouse line) in one write; only then does the card's entry take it.
class TKepManagedEditFrame : public TBaseKepElementFrame<TKepManaged>
{
public:
    TKepManagedEditFrame();

    void SaveBean() override;

protected:
    // The inputs copied into the entry about to be stored.
    virtual void StoreInputs(TKepManaged &entry) = 0;
    // The message after a save.
    virtual QString StoredMessage(bool added) const;
    // The department's data-entry lock for the date chosen; a refusal is shown.
    bool AllowEntryDate(const QDate &chosen) const;
    // What a vehicle's dismantling produced (its reusable pieces and waste) is shown, not edited.
    bool FromVehicle() const;
    // A refusal shown; false.
    bool Refuse(QWidget *control, const QString &message);
    // "Data" and "Masa [Mg]": pickers for an entry edited, labels for one of a vehicle.
    void BuildDateAndMassRows(QDateEdit *&date, QLabel *&dateLabel, QDoubleSpinBox *&mass, QLabel *&massLabel);
    // The rows filled with the entry's date and that mass, the pickers or the labels shown.
    void ShowDateAndMass(const TKepManaged &entry, double value, QDateEdit *date, QLabel *dateLabel,
                         QDoubleSpinBox *mass, QLabel *massLabel);
};
