#pragma once

// "Kopiowanie z innego okresu": the child panel in which a list chooses the
// year whose rows it copies into the current period. A kind says which years
// it offers, what more the choice needs and what "Kopiuj" leaves for the list;
// "Kopiuj" closes the panel and then runs the list's routine.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TCopyFromPeriodFrame : public TBaseFrame
{
public:
    // copied: what is copied, as "Należy wybrać rok, z którego mają być
    // skopiowane ..." names it; height: the panel's, its buttons 50 above the foot.
    TCopyFromPeriodFrame(const QString &copied, int height, QWidget *parent);

    QLabel *CaptionLabel = nullptr;
    QComboBox *PeriodComboBox = nullptr;
    QPushButton *SaveElement = nullptr;
    QPushButton *CancelElement = nullptr;
    QPushButton *IconCloseBtn = nullptr;

    // The periods but the current one (and those the kind does not offer).
    void ResetFrame() override;
    // A pick in the drop-down list.
    void PeriodComboBoxItemSelectionChanged(int index);
    // "Kopiuj".
    void SaveElementClick();
    // "Anuluj" and the close icon: nothing is copied.
    void CancelElementClick();

protected:
    virtual bool OffersPeriod(const TPeriod &) const { return true; }
    virtual void PeriodPicked(const TPeriodPtr &) {}
    // False when the choice lacks something (a message said what).
    virtual bool ChoiceComplete() { return true; }
    // Keeps the choice for the list; answers the list's routine.
    virtual std::function<void()> TakeChoice(const TPeriodPtr &period) = 0;

private:
    QString m_copied;
    // The periods the items stand for, item by item.
    TPeriodList m_periods;
};
