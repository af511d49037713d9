/*
 * Edits one use of an installation: which installation, where needed which of its sources, the
 * date, the quantity and a comment. The choice itself is held in m_plant and m_source, and the
 * fields' store and compare callbacks read it from there rather than from the combo boxes.
 * FeePlantUseKind has to hold the right kind before the frame is reset or shown, since it picks
 * the cached list behind the installation combo. The chosen source also decides the decimals of
 * the quantity, so the source has to be settled before the quantity is formatted.
 */
#include "FeePlantUseUnit.h"

#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeNumberText.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kMassField = QStringLiteral("Ilość");

} // namespace

// A kind other than 1 or 2 falls back to the list of kind 0, so an unexpected value still gives a
// usable list key.
int FeePlantListKind(int kind)
{
    return kind == 1 ? clkFeePlantsKind1 : kind == 2 ? clkFeePlantsKind2 : clkFeePlantsKind0;
}

// The static local makes one value for the whole program; callers read and assign it through the
// reference, and it starts as 0.
int &FeePlantUseKind()
{
    static int kind = 0;
    return kind;
}

// A null source, as when the use belongs to the installation as a whole, counts as 4 decimals.
int TFeePlantUseFrame::MassDecimals(const TFeePlantSource *source)
{
    return source && source->fuel_type == 3 ? 6 : 4;
}

TFeePlantUseFrame::TFeePlantUseFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Zużycie w instalacji"));

    FPlant = new QComboBox(FieldsPanel);
    FPlant->setObjectName(QStringLiteral("FPlant"));
    connect(FPlant, &QComboBox::activated, this, [this](int index) { FPlantChosen(index); });
    // The show callback is empty on purpose: ShowBean fills this combo and m_plant itself before
    // the base class shows the bean.
    AddCustomField(
        QStringLiteral("Instalacja"), FPlant, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).plant = m_plant; },
        [this](const TBean &bean) { return m_plant != Of(bean).plant; });
    AddRule(
        FPlant, [this] { return m_plant != nullptr; }, QStringLiteral("Należy wybrać instalację"));

    FSource = new QComboBox(FieldsPanel);
    FSource->setObjectName(QStringLiteral("FSource"));
    connect(FSource, &QComboBox::activated, this, [this](int index) { FSourceChosen(index); });
    // A source is written only while its field is in use, otherwise null is. isVisibleTo asks
    // about the field relative to this frame, so the answer holds even when the frame itself is
    // not on screen.
    AddCustomField(
        QStringLiteral("Źródło"), FSource, false, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).source = FSource->isVisibleTo(this) ? m_source : nullptr; },
        [this](const TBean &bean) { return m_source != Of(bean).source; });
    // Passes while no installation is chosen, so the user first gets only the message about the
    // installation; a source is demanded only for use_type 1.
    AddRule(
        FSource, [this] { return !m_plant || m_plant->use_type != 1 || m_source; },
        QStringLiteral("Należy wybrać źródło"));

    FDate = AddDateField(QStringLiteral("Data"), &TFeePlantUse::date);
    FDate->setFixedWidth(110);

    FMass = new QLineEdit(FieldsPanel);
    FMass->setObjectName(QStringLiteral("FMass"));
    FMass->setFixedWidth(150);
    FMass->setAlignment(Qt::AlignRight);
    // textEdited comes from the user's typing only; the setText in the show callback does not
    // trigger it.
    connect(FMass, &QLineEdit::textEdited, this, [this] { CheckModified(); });
    LMass = AddCustomField(
        kMassField, FMass, true,
        [this](const TBean &bean) {
            // The Polish locale groups thousands with a no-break space, which is removed to leave
            // plain digits: 12345.5 with 4 decimals becomes "12345,5000".
            FMass->setText(QLocale(QLocale::Polish, QLocale::Poland)
                               .toString(Of(bean).mass, 'f', MassDecimals(m_source.get()))
                               .remove(QChar(0x00A0)));
        },
        [this](TBean &bean) {
            // Validation refused every text that is not a number before the store.
            if (const std::optional<double> mass = TypedMass(nullptr))
                Of(bean).mass = *mass;
        },
        [this](const TBean &bean) {
            // Text that does not parse counts as a change. The tolerance is half of the sixth
            // decimal, so a step of 0.000001 is noticed while floating-point noise is not.
            const std::optional<double> mass = TypedMass(nullptr);
            return !mass || std::abs(*mass - Of(bean).mass) >= 0.5e-6;
        });

    FComment = AddTextField(QStringLiteral("Komentarz"), &TFeePlantUse::comment);
    FComment->setMaxLength(100);
    // The DAO takes a shared pointer, so a copy is saved and then copied back, which brings
    // whatever the save set in it to the edited bean.
    Store = [](TFeePlantUse &use) {
        auto stored = std::make_shared<TFeePlantUse>(use);
        ConnectedDao().SaveFeePlantUse(stored);
        use = *stored;
    };
    resize(560, 330);
}

bool TFeePlantUseFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TFeePlantUse>::ValidateInput())
        return false;
    // A quantity that is not a number is refused with its reason, never stored as 0.
    QString refusal;
    if (!TypedMass(&refusal)) {
        MarkError(FMass);
        MainServices().ShowInfo(refusal);
        return false;
    }
    return true;
}

// Callers that need only the value pass null for the refusal; ValidateInput passes a string to get
// the reason to show.
std::optional<double> TFeePlantUseFrame::TypedMass(QString *refusal) const
{
    return ParseFeeNumber(FMass->text(), kMassField, MassDecimals(m_source.get()), refusal);
}

void TFeePlantUseFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeePlantUse>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    m_plants = CachedList<TFeePlant>(FeePlantListKind(FeePlantUseKind()));
}

// The order matters: m_source must be set before the base ShowBean, because the quantity's show
// callback takes its decimals from it.
void TFeePlantUseFrame::ShowBean(const TBeanPtr &bean)
{
    const auto *use = dynamic_cast<const TFeePlantUse *>(bean.get());
    m_plants = CachedList<TFeePlant>(FeePlantListKind(FeePlantUseKind()));
    PopulateFeePlantCombo(FPlant, FeePlantUseKind());
    m_plant = nullptr;
    m_source = use ? use->source : nullptr;
    // Installations are matched by Id and m_plant becomes the object from the cached list. The
    // combo row equals the position in m_plants, which FPlantChosen relies on as well.
    if (use && use->plant)
        for (std::size_t i = 0; i < m_plants.size(); ++i)
            if (m_plants[i]->Id == use->plant->Id) {
                m_plant = m_plants[i];
                FPlant->setCurrentIndex(int(i));
            }
    if (!m_plant)
        FPlant->setCurrentIndex(-1);
    // The bean's source is swapped for the installation's own object with the same Id, because
    // ShowSourceChoice finds the row by comparing pointers.
    if (m_plant && m_source)
        for (const TFeePlantSourcePtr &source : m_plant->sources)
            if (source->Id == m_source->Id)
                m_source = source;
    ShowSourceChoice();
    TBeanEditFrameOf<TFeePlantUse>::ShowBean(bean);
    ShowMassCaption();
}

// The source field shows for an installation with use_type 1, and also when the bean has a source
// but its installation is not in the list.
void TFeePlantUseFrame::ShowSourceChoice()
{
    const bool perSource = m_plant && m_plant->use_type == 1;
    SetFieldVisible(FSource, perSource || (!m_plant && m_source));
    PopulateFeeSourceCombo(FSource, m_plant.get());
    FSource->setCurrentIndex(-1);
    if (m_plant && m_source)
        for (std::size_t i = 0; i < m_plant->sources.size(); ++i)
            if (m_plant->sources[i] == m_source)
                FSource->setCurrentIndex(int(i));
}

// The unit comes from the installation for use_type 0, otherwise from the chosen source; "[-]"
// stands until a source is chosen, and without an installation the caption has no unit.
void TFeePlantUseFrame::ShowMassCaption()
{
    QString caption = kMassField;
    if (m_plant && m_plant->use_type == 0)
        caption += QStringLiteral(" [") + m_plant->entity.text().trimmed() + QLatin1Char(']');
    else if (m_plant && m_source)
        caption += QStringLiteral(" [") + m_source->entity.text().trimmed() + QLatin1Char(']');
    else if (m_plant)
        caption += QStringLiteral(" [-]");
    LMass->setText(caption);
}

// The old source belongs to the previous installation, so it is dropped first.
void TFeePlantUseFrame::FPlantChosen(int index)
{
    m_plant = index >= 0 && index < int(m_plants.size()) ? m_plants[std::size_t(index)] : nullptr;
    m_source = nullptr;
    ShowSourceChoice();
    // An installation recording per source with one source: that one at once.
    if (m_plant && m_plant->use_type == 1 && m_plant->sources.size() == 1) {
        // setCurrentIndex does not emit activated, so FSourceChosen will not run and m_source is
        // set by hand.
        m_source = m_plant->sources.front();
        FSource->setCurrentIndex(0);
    }
    ShowMassCaption();
    CheckModified();
}

// An index outside the sources, such as -1, clears the choice instead of reading past the list.
void TFeePlantUseFrame::FSourceChosen(int index)
{
    m_source =
        m_plant && index >= 0 && index < int(m_plant->sources.size()) ? m_plant->sources[std::size_t(index)] : nullptr;
    ShowMassCaption();
    CheckModified();
}
