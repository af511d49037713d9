/*
 * Edits one part of a card through field bindings, each with a way to show the bean, write it back
 * and detect a change. The ZSEiE group has no input control of its own, so the choice waits in
 * m_zseie between the chooser's callback and the write-back. Communes are picked from the cached
 * list of served communes, which ResetFrame reloads and the combo helpers match by id. Saving goes
 * through Store, which hands the business service a copy.
 */
#include "BdoKpoPartUnit.h"

#include "BdoKpoBFUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoScreenUtils.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FormRows.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ZseieChoiseUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <cmath>

namespace {

// The commune of a served commune's item; nil for "Brak" or no choice.
TCommunePtr ChosenServedCommune(const QComboBox *combo)
{
    // The combo's selection is resolved through the same cached list that SelectServedCommune
    // searches.
    const TCommuneInfoPtr info = ComboBean(combo, CachedList<TCommuneInfo>(clkCommuneInfos));
    return info ? info->commune : nullptr;
}

void SelectServedCommune(QComboBox *combo, const TCommunePtr &commune)
{
    const TCommuneInfoList &served = CachedList<TCommuneInfo>(clkCommuneInfos);
    // Stays -1 for a null commune, where the loop condition ends at once, and for one that is not
    // served.
    int position = -1;
    for (int i = 0; commune && i < int(served.size()); ++i)
        if (served[std::size_t(i)]->commune && served[std::size_t(i)]->commune->Id == commune->Id) {
            position = i;
            break;
        }
    // A list position is not necessarily a combo index, so it is translated. Without a match the
    // first item is selected.
    const int index = ComboIndexOfListPosition(combo, position);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

TBdoKpoPartFrame::TBdoKpoPartFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Partia odpadu"));
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TBdoKpoPart::mass, 4);
    RefuseNegativeMass(FMass);
    // The limit is half of 0.0001: a mass of 0.0001 passes, while 0 or floating-point noise around
    // it is refused.
    AddRule(
        FMass, [this] { return FMass->value() > 0.00005; }, QStringLiteral("Masa musi być większa niż 0"));
    FUseInStock = AddFlagField(QStringLiteral("Wlicz do stanów magazynowych"), &TBdoKpoPart::use_in_stock);
    FUseInStock->setToolTip(QStringLiteral("Zaznaczenie opcji spowoduje wliczenie masy KPO do stanów magazynowych, "
                                           "gdy KPO będzie posiadało status:\n- planowana,\n- zatwierdzona,\n"
                                           "- potwierdzenie wygenerowane,\n- odrzucona."));

    ZseieGB = new QWidget(FieldsPanel);
    auto *zseie = new QFormLayout(ZseieGB);
    zseie->setContentsMargins(0, 0, 0, 0);
    FZseieGroup = NewValueLabel(ZseieGB);
    FZseieKind = NewValueLabel(ZseieGB);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), ZseieGB);
    zseie->addRow(QStringLiteral("Grupa:"), FZseieGroup);
    zseie->addRow(QStringLiteral("Rodzaj:"), FZseieKind);
    zseie->addRow(ChooseZseieBtn);
    // The three callbacks load m_zseie from the bean, write it back and report a difference. Ids
    // are compared, because the same group may be held by different objects.
    AddCustomField(
        QStringLiteral("ZSEiE"), ZseieGB, false,
        [this](const TBean &bean) {
            m_zseie = Of(bean).zseie;
            ShowZseie();
        },
        [this](TBean &bean) { Of(bean).zseie = m_zseie; },
        [this](const TBean &bean) { return BdoBeanId(m_zseie.get()) != BdoBeanId(Of(bean).zseie.get()); });
    connect(ChooseZseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });

    FCommune = new QComboBox(FieldsPanel);
    // activated fires only on a user's choice, so filling the combo and selecting in code do not
    // trigger the check.
    connect(FCommune, &QComboBox::activated, this, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Gmina"), FCommune, false,
        [this](const TBean &bean) {
            // Filling must precede selecting, since the selection is looked up among the items.
            PopulateCommuneInfoComboWithNone(FCommune);
            SelectServedCommune(FCommune, Of(bean).commune);
        },
        [this](TBean &bean) { Of(bean).commune = ChosenServedCommune(FCommune); },
        [this](const TBean &bean) {
            return BdoBeanId(ChosenServedCommune(FCommune).get()) != BdoBeanId(Of(bean).commune.get());
        });

    // StoreKpoPart wants a shared pointer and the form gives a reference, so a copy is stored.
    // Only the id is carried back, which lets a new part be recognised as stored afterwards.
    Store = [](TBdoKpoPart &part) {
        auto stored = std::make_shared<TBdoKpoPart>(part);
        ServiceInstance<TBdoKpoBF>()->StoreKpoPart(stored);
        part.Id = stored->Id;
    };
}

void TBdoKpoPartFrame::ResetFrame()
{
    TBeanEditFrameOf<TBdoKpoPart>::ResetFrame();
    // The communes served are the department's of the period, which may have
    // changed since the department was chosen.
    ReloadCachedList(clkCommuneInfos);
}

void TBdoKpoPartFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TBdoKpoPart>::ShowBean(bean);
    // The group of equipment waste only: a part of other waste keeps none.
    const TBdoKpoPartPtr part = Bean();
    // Each link of the chain from part to waste code may be missing; a gap anywhere hides the row.
    const bool equipment = part && part->bdo_kpo && part->bdo_kpo->wastecode && part->bdo_kpo->wastecode->zseie;
    SetFormRowVisible(FieldsLayout, ZseieGB, equipment);
}

void TBdoKpoPartFrame::ShowZseie()
{
    // Called both when a bean is shown and after a choice, so it reads m_zseie and not the bean,
    // which may still hold the older group.
    FZseieGroup->setText(m_zseie ? m_zseie->GroupSymbol() : QStringLiteral("-"));
    FZseieGroup->setToolTip(m_zseie ? m_zseie->GroupDescription() : QString());
    FZseieKind->setText(m_zseie ? m_zseie->SubgroupSymbol() : QStringLiteral("-"));
    FZseieKind->setToolTip(m_zseie ? m_zseie->SubgroupDescription() : QString());
}

void TBdoKpoPartFrame::ChooseZseieBtnClick()
{
    const TBdoKpoPartPtr part = Bean();
    // The chooser gets its waste code before it opens; null is passed when the part has no card.
    AssignZseieChoiseStockCode(part && part->bdo_kpo ? part->bdo_kpo->wastecode : nullptr);
    // Set before the chooser opens. The callback closes it, keeps the choice in m_zseie and lets
    // the form notice the change; the bean is not touched until the write-back. It captures this
    // frame, so the frame must still exist when a group is chosen.
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
        MainServices().CloseChildFrame();
        m_zseie = zseie;
        ShowZseie();
        CheckModified();
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}
