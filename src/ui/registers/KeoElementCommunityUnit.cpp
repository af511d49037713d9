/*
 * Edits a collected-waste entry through fields registered with the base frame, each with code to
 * load, store and compare its value, and through rules that carry their own messages. ResetFrame
 * must fill the commune list before an entry is shown, because the chosen commune is found by its
 * position in that list. SaveBean stores a copy of the entry, then brings the shown and listed
 * beans up to date and notifies the card.
 */
#include "KeoElementCommunityUnit.h"

#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>

namespace {

// More in one entry is a slip of the keyboard.
constexpr double kLargestEntryMass = 999999;

} // namespace

TKeoElementCommunityFrame::TKeoElementCommunityFrame()
{
    CaptionLabel->setText(QStringLiteral("Odebrane odpady komunalne"));
    const auto changed = [this] { CheckModified(); };
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddCustomField(
        QStringLiteral("Data"), FDate, true,
        [this](const TBean &bean) {
            const QDateTime &date = Of(bean).date;
            if (date.isValid())
                FDate->setDate(date.date());
        },
        [this](TBean &bean) {
            // Only the day is edited; the stored time of day is kept, and an entry without a valid
            // date gets midnight.
            const QDateTime &stored = Of(bean).date;
            Of(bean).date = QDateTime(FDate->date(), stored.isValid() ? stored.time() : QTime(0, 0));
        },
        [this](const TBean &bean) { return FDate->date() != Of(bean).date.date(); });
    FCommune = new QComboBox(FieldsPanel);
    connect(FCommune, &QComboBox::activated, this, changed);
    AddCustomField(
        QStringLiteral("Gmina"), FCommune, true,
        [this](const TBean &bean) {
            // An Id of 0, or a commune missing from the list, leaves nothing selected, and the
            // rule below then asks for a commune.
            const int id = Of(bean).commune.Id();
            FCommune->setCurrentIndex(-1);
            for (std::size_t i = 0; i < m_communes.size(); ++i)
                if (id != 0 && m_communes[i]->commune && m_communes[i]->commune->Id == id)
                    FCommune->setCurrentIndex(int(i));
        },
        [this](TBean &bean) { Of(bean).commune = ChosenCommune(); },
        [this](const TBean &bean) {
            const TCommunePtr chosen = ChosenCommune();
            return (chosen ? chosen->Id : 0) != Of(bean).commune.Id();
        });
    FCommuneType = AddRadioField(QStringLiteral("Pochodzenie"), &TKeoElement::commune_type,
                                 {QStringLiteral("z gospodarstw domowych"), QStringLiteral("od innych podmiotów")});
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TKeoElement::community_mass, 4);
    FDryMass = AddNumberField(QStringLiteral("Sucha masa [Mg]"), &TKeoElement::dry_community_mass, 4);
    // The range is wider than the limit in the rules, so 1,000,000 can be entered and is refused
    // with a message instead of being held back by the box.
    for (QDoubleSpinBox *mass : {FMass, FDryMass})
        mass->setRange(0, 1e9);

    AddRule(
        FMass, [this] { return FMass->value() > 0; }, QStringLiteral("Masa musi być większa niż 0"));
    AddRule(
        FMass, [this] { return FMass->value() <= kLargestEntryMass; },
        QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    // The dry mass is compared only while its row is visible, so a value in the hidden field
    // cannot block the entry.
    AddRule(
        FDryMass, [this] { return !FDryMass->isVisible() || FDryMass->value() <= FMass->value(); },
        QStringLiteral("Sucha masa nie może być większa od masy"));
    AddRule(
        FCommune, [this] { return ChosenCommune() != nullptr; },
        QStringLiteral("Należy wybrać gminę, w jakiej wytworzono odpady"));
    AddRule(
        RadioGroupBox(FCommuneType), [this] { return FCommuneType->checkedId() >= 0; },
        QStringLiteral("Należy wybrać pochodzenie odpadów"));
    resize(520, 300);
}

void TKeoElementCommunityFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    ReloadCachedList(clkCommuneInfos);
    // The combo must be filled from this same list and in its order, since ChosenCommune uses the
    // combo's index as an index into it.
    m_communes = CachedList<TCommuneInfo>(clkCommuneInfos);
    PopulateCommuneInfoCombo(FCommune, true, m_communes);
}

void TKeoElementCommunityFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TKeoElement>(bean);
    // Taken from the bean passed in, because this runs before the base method shows it.
    const TWasteCodePtr code = entry && entry->keo ? entry->keo->wastecode : nullptr;
    SetFieldVisible(FDryMass, code && code->dry_mass);
    TBaseKeoElementFrame::ShowBean(bean);
}

void TKeoElementCommunityFrame::SaveBean()
{
    // Read before the store, after which the entry may carry an Id and no longer look new.
    const bool added = Bean()->Id <= 0;
    // The fields go into a copy, so a store that throws leaves the shown and listed beans
    // untouched.
    auto edited = std::make_shared<TKeoElement>(*Bean());
    StoreFields(*edited);
    DataDao()->StoreKeoElement(edited);
    edited->Loaded = true;
    *Bean() = *edited;
    if (ListBean)
        *ListBean = *edited;
    Saved = true;
    // The list's own object is announced when there is one; otherwise the editor's bean stands in
    // for it.
    const TKeoElementPtr listed = ListBean ? ListBean : Bean();
    if (added)
        NotifyEntryAdded(listed);
    else
        NotifyEntryChanged(listed);
    MainServices().ShowToast(kSavedMessage);
}

TCommunePtr TKeoElementCommunityFrame::ChosenCommune() const
{
    // With nothing selected the index is -1 and the result is null.
    const int index = FCommune->currentIndex();
    return index >= 0 && index < int(m_communes.size()) ? m_communes[std::size_t(index)]->commune : nullptr;
}
