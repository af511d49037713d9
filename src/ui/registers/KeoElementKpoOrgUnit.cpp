/*
 * Adds a choice of recovery method to the transfer editor, taken from the decree entries of the
 * waste code. FillControls loads those entries and fills the combo, ChosenDecree reads the combo
 * back, and the comparison, the check and the storing all go through ChosenDecree. Each override
 * runs the base version first and then handles the decree.
 */
#include "KeoElementKpoOrgUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

TKeoElementKpoOrgFrame::TKeoElementKpoOrgFrame()
{
    CaptionLabel->setText(QStringLiteral("Przekazane osobie fiz. lub org."));
    auto *row = new QWidget(BasicPage);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    FDecree = new QComboBox(row);
    FDecreeHint = new QLabel(row);
    FDecreeHint->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(18, 18));
    FDecreeHint->setToolTip(
        QStringLiteral("W 2016 roku obowiązywały dwa rozporządzenia dotyczące odpadów, które można przekazać osobom "
                       "fizycznym lub jednostkom organizacyjnym niebędącym przedsiębiorcami:\n"
                       "- do 23 stycznia rozporządzenie z dnia 19 grudnia 2008 r.\n"
                       "- od 24 stycznia rozporządzenie z dnia 10 listopada 2015 r.\n"
                       "Metody odzysku ze starego rozporządzenia zostały oznaczone kolorem czerwonym."));
    layout->addWidget(FDecree, 1);
    layout->addWidget(FDecreeHint);
    // Under the masses of the first page.
    auto *form = static_cast<QFormLayout *>(BasicPage->layout());
    int at = 0;
    QFormLayout::ItemRole role;
    // The row is looked up at run time, so the new one follows the dry mass wherever that stands:
    // found at row 5, it goes in at 6. DryMassRow must sit directly in this form, since Qt answers
    // -1 for a widget it lacks and the new row would land on top.
    form->getWidgetPosition(DryMassRow, &at, &role);
    auto *caption = new QLabel(QStringLiteral("Metoda odzysku"), BasicPage);
    caption->setBuddy(row);
    form->insertRow(at + 1, caption, row);
    // The activated signal comes only from the user's choice, so filling or clearing the combo in
    // code doesn't call Changed.
    connect(FDecree, &QComboBox::activated, this, [this] { Changed(); });
}

void TKeoElementKpoOrgFrame::ResetFrame()
{
    TKeoElementKpoBaseFrame::ResetFrame();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    FDecreeHint->setVisible(period && PeriodYear(*period) == 2016);
}

void TKeoElementKpoOrgFrame::ClearControls()
{
    TKeoElementKpoBaseFrame::ClearControls();
    FDecree->setCurrentIndex(-1);
}

void TKeoElementKpoOrgFrame::FillControls()
{
    TKeoElementKpoBaseFrame::FillControls();
    TWasteCode *code = WasteCode();
    TKeoElement &entry = *Bean();
    // The decree entries are loaded on first need and must be there before ListDecreesForYear and
    // the combo read them.
    if (code && !code->Loaded)
        DataDao()->LoadWasteCodeDecrees(*code);
    const TPeriodPtr period = Period();
    // One entry of the list for the year is the only choice there is.
    if (entry.Id == 0 && code && period) {
        // With two or more entries for the year nothing is preselected, and a stored entry keeps
        // its decree.
        const TDecreeList forYear = code->ListDecreesForYear(*period);
        if (forYear.size() == 1)
            entry.decree = forYear.front();
    }
    PopulateDecreeCombo(FDecree, code ? code->list_decrees : TDecreeList(), entry.decree.get(), period.get());
}

TDecreePtr TKeoElementKpoOrgFrame::ChosenDecree() const
{
    // A hidden item can still be the current one, so it counts as no choice.
    const int index = FDecree->currentIndex();
    if (index < 0 || ComboItemIsHidden(FDecree, index) || !WasteCode())
        return nullptr;
    return ComboBean(FDecree, WasteCode()->list_decrees);
}

bool TKeoElementKpoOrgFrame::HasChanges()
{
    if (TKeoElementKpoBaseFrame::HasChanges())
        return true;
    const TDecreePtr chosen = ChosenDecree();
    return !chosen || !Bean()->decree || chosen->Id != Bean()->decree->Id;
}

bool TKeoElementKpoOrgFrame::ValidateInput()
{
    if (!TKeoElementKpoBaseFrame::ValidateInput())
        return false;
    if (Bean()->type == 8 && !ChosenDecree())
        return Refuse(QStringLiteral("Należy wybrać metodę odzysku"));
    return true;
}

void TKeoElementKpoOrgFrame::StoreControls()
{
    TKeoElementKpoBaseFrame::StoreControls();
    TKeoElement &entry = *Bean();
    entry.decree = ChosenDecree();
    // The recovery method follows the decree and is emptied with it. The card's waste code is
    // replaced only when the decree's code is found in the cache.
    entry.recycling_method = entry.decree ? entry.decree->recycling_method : nullptr;
    if (entry.decree)
        if (const TWasteCodePtr code = CachedWasteCode(entry.decree->wastecode_id))
            Kpo().wastecode = code;
    if (Kpo().warehouse_element)
        Kpo().warehouse_element->origin = 7;
}

bool TKeoElementKpoOrgFrame::CanNumberAutomatically() const
{
    return TKeoElementKpoBaseFrame::CanNumberAutomatically() && Settings().KpoOrgNumber;
}
