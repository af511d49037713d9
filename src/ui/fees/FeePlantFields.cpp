/*
 * Builds the fields, grid columns and copy helpers that installation and source editors share.
 * Each field builder makes a widget and hands AddCustomField three lambdas: one shows the bean,
 * one writes the widget back and one tells whether the two differ. Number fields also join a list
 * the caller owns, and RefusedFeeNumber has to check that list before a store, because the store
 * skips text it can't parse. The source helpers read or create a plant's first source, while
 * DetachPlantSources copies every source. The group helpers open the chooser and turn a group's
 * lines into new grid lines.
 */
#include "FeePlantFields.h"

#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansFees.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FeeNumberText.h"
#include "FeeSubstanceGroupChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

namespace {

// Polish format groups thousands with a no-break space, which is removed so that the field holds
// plain digits: 12345.5 with 2 decimals shows as 12345,50.
QString FeeNumberShown(double value, int decimals)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', decimals).remove(QChar(0x00A0));
}

} // namespace

QLineEdit *AddFeeNumberField(TBeanEditFrame &frame, QList<TFeeNumberField> &fields, const QString &caption,
                             int decimals, std::function<double(const TBean &)> get,
                             std::function<void(TBean &, double)> set, QLabel **label)
{
    auto *edit = new QLineEdit(frame.FieldsPanel);
    edit->setFixedWidth(150);
    edit->setAlignment(Qt::AlignRight);
    // textEdited reports typing only, so the setText that shows a bean doesn't trigger a
    // modification check.
    QObject::connect(edit, &QLineEdit::textEdited, &frame, [&frame] { frame.CheckModified(); });
    // The order of these calls is the order in which RefusedFeeNumber later reports bad fields.
    fields << TFeeNumberField{edit, caption, decimals};
    const auto typed = [edit, caption, decimals] { return ParseFeeNumber(edit->text(), caption, decimals, nullptr); };
    QLabel *shown = frame.AddCustomField(
        caption, edit, false,
        [edit, get, decimals](const TBean &bean) { edit->setText(FeeNumberShown(get(bean), decimals)); },
        [typed, set](TBean &bean) {
            // Validation refused every text that is not a number before the store.
            if (const std::optional<double> value = typed())
                set(bean, *value);
        },
        [typed, get, decimals](const TBean &bean) {
            // The stored value may have more digits than the field shows, so a difference below
            // half of the last decimal is no change. With 2 decimals a stored 1.234 shows as 1,23
            // and differs by 0.004, under the limit of 0.005, while typing 1,24 differs by 0.006
            // and counts. Text that can't be parsed counts as a change too.
            const std::optional<double> value = typed();
            return !value || std::abs(*value - get(bean)) >= 0.5 * std::pow(10.0, -decimals);
        });
    // The label is handed out for editors whose caption changes later, for example with the fuel.
    if (label)
        *label = shown;
    return edit;
}

QLineEdit *RefusedFeeNumber(const QList<TFeeNumberField> &fields, QString *refusal)
{
    // isHidden looks at the field's own state, not its parents', so a field on a page not in
    // front, or inside a hidden box, is still checked. The loop stops at the first refusal, whose
    // reason stays in `refusal`.
    for (const TFeeNumberField &field : fields)
        // A hidden field is not the user's input (the ash of a gaseous fuel).
        if (!field.Edit->isHidden() && !ParseFeeNumber(field.Edit->text(), field.Caption, field.Decimals, refusal))
            return field.Edit;
    return nullptr;
}

QComboBox *AddPlantDepartmentField(TBeanEditFrame &frame)
{
    auto *combo = new QComboBox(frame.FieldsPanel);
    combo->setObjectName(QStringLiteral("FDepartment"));
    combo->setFixedWidth(250);
    // activated comes from the user's choice only; setting the index while a bean is shown doesn't
    // raise it.
    QObject::connect(combo, &QComboBox::activated, &frame, [&frame] { frame.CheckModified(); });
    const auto chosen = [combo] { return ComboBean(combo, CachedCompanyDepartments()); };
    frame.AddCustomField(
        QStringLiteral("Oddział"), combo, true,
        [combo](const TBean &bean) {
            PopulateDepartmentCombo(combo);
            const TDepartmentPtr &department = static_cast<const TFeePlant &>(bean).department;
            const TDepartmentList &departments = CachedCompanyDepartments();
            // The department is looked up by id, because the plant may hold another object than
            // the cached list does. With no department, or one the list lacks, the position stays
            // -1.
            int position = -1;
            for (std::size_t i = 0; department && i < departments.size(); ++i)
                if (departments[i]->Id == department->Id)
                    position = int(i);
            combo->setCurrentIndex(ComboIndexOfListPosition(combo, position));
        },
        [chosen](TBean &bean) { static_cast<TFeePlant &>(bean).department = chosen(); },
        [chosen](const TBean &bean) {
            // Ids are compared with 0 for none, so no choice against no stored department is no
            // change.
            const TDepartmentPtr now = chosen();
            const TDepartmentPtr &was = static_cast<const TFeePlant &>(bean).department;
            return (now ? now->Id : 0) != (was ? was->Id : 0);
        });
    return combo;
}

void AddPlantDepartmentRule(TBeanEditFrame &frame, QComboBox *combo)
{
    frame.AddRule(
        combo, [combo] { return ComboBean(combo, CachedCompanyDepartments()) != nullptr; },
        QStringLiteral("Należy wybrać oddział"));
}

// The bean must be a TFeePlant, as the cast is unchecked. A plant without sources yields one
// shared empty source, so reading never adds a source to the plant.
const TFeePlantSource &PlantSource(const TBean &plant)
{
    static const TFeePlantSource none;
    const auto &sources = static_cast<const TFeePlant &>(plant).sources;
    return sources.empty() ? none : *sources.front();
}

// Unlike the const overload this one adds a source to a plant that has none, so that a field being
// stored has somewhere to write.
TFeePlantSource &PlantSource(TBean &plant)
{
    auto &sources = static_cast<TFeePlant &>(plant).sources;
    if (sources.empty())
        sources.push_back(std::make_shared<TFeePlantSource>());
    return *sources.front();
}

void DetachPlantSources(TFeePlant &plant)
{
    TFeePlantSourceList sources;
    for (const TFeePlantSourcePtr &was : plant.sources) {
        auto source = std::make_shared<TFeePlantSource>(*was);
        // Copying the source copied its lists of pointers, which still lead to the old devices and
        // lines. They are emptied and refilled with copies that point back to the new source.
        source->devices.clear();
        source->substances.clear();
        for (const TFeePlantDevicePtr &device : was->devices) {
            auto copy = std::make_shared<TFeePlantDevice>(*device);
            copy->source = source;
            source->devices.push_back(copy);
        }
        for (const TFeeEmittedSubstancePtr &line : was->substances) {
            auto copy = std::make_shared<TFeeEmittedSubstance>(*line);
            copy->source = source;
            // The copied line still points at the old device. It is moved to the new copy with the
            // same id, which is why the devices have to be copied before the lines.
            for (const TFeePlantDevicePtr &device : source->devices)
                if (line->device && device->Id == line->device->Id)
                    copy->device = device;
            source->substances.push_back(copy);
        }
        sources.push_back(source);
    }
    plant.sources = sources;
}

void LoadStoredPlant(const std::shared_ptr<TBean> &bean)
{
    // A null bean, one of another type and a new plant without a positive id are left as they are.
    if (auto plant = std::dynamic_pointer_cast<TFeePlant>(bean); plant && plant->Id > 0)
        ConnectedDao().LoadFeePlantDecisionsAndUses(plant);
}

QComboBox *AddFuelTypeField(TBeanEditFrame &frame, std::function<int(const TBean &)> read,
                            std::function<void(TBean &, int)> write)
{
    auto *combo = new QComboBox(frame.FieldsPanel);
    combo->setObjectName(QStringLiteral("FFuelType"));
    combo->setFixedWidth(150);
    combo->addItems(
        {QStringLiteral("stałe"), QStringLiteral("płynne"), QStringLiteral("gazowe"), QStringLiteral("płynny gaz")});
    // Fuel 0 gives index -1, which leaves the combo without a choice, and -1 + 1 stores 0 again;
    // "gazowe" is index 2 and fuel 3.
    frame.AddCustomField(
        QStringLiteral("Typ paliwa"), combo, false,
        [combo, read](const TBean &b) { combo->setCurrentIndex(read(b) - 1); },
        [combo, write](TBean &b) { write(b, combo->currentIndex() + 1); },
        [combo, read](const TBean &b) { return combo->currentIndex() + 1 != read(b); });
    return combo;
}

// `chosen` is captured by reference and must live as long as the frame's fields. An editor that
// changes it has to set the label's text itself, since the label is filled only when a bean is
// shown.
QLabel *AddSubstanceGroupField(TBeanEditFrame &frame, TFeeSubstanceGroupPtr &chosen,
                               std::function<TFeeSubstanceGroupPtr(const TBean &)> read,
                               std::function<void(TBean &, const TFeeSubstanceGroupPtr &)> write,
                               std::function<void()> choose, QPushButton **button)
{
    auto *box = new QWidget(frame.FieldsPanel);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(box);
    name->setObjectName(QStringLiteral("FSubstanceGroup"));
    name->setWordWrap(true);
    *button = new QPushButton(QStringLiteral("Wybierz..."), box);
    (*button)->setObjectName(QStringLiteral("ChoseGroupBtn"));
    row->addWidget(name, 1);
    row->addWidget(*button);
    frame.AddCustomField(
        QStringLiteral("Grupa substancji"), box, false,
        [&chosen, name, read](const TBean &b) {
            // Showing a bean replaces a group chosen but not yet stored.
            chosen = read(b);
            name->setText(chosen ? chosen->name.text() : QStringLiteral("-"));
        },
        [&chosen, write](TBean &b) { write(b, chosen); },
        [&chosen, read](const TBean &b) {
            const TFeeSubstanceGroupPtr stored = read(b);
            return (chosen ? chosen->Id : 0) != (stored ? stored->Id : 0);
        });
    QObject::connect(*button, &QPushButton::clicked, &frame,
                     [choose = std::move(choose)] { RunButtonHandler(choose); });
    return name;
}

std::vector<TColumnConfig> EmittedSubstanceColumns(const QString &nameCaption, int nameWidth,
                                                   std::function<QString(const TFeeEmittedSubstance &)> unit)
{
    // A line reckoned from the calorific value shows its calorific_rate, because its plain rate is
    // a result worked out at the save. A line without a substance shows blank name and code.
    return {RowNumberColumn(QStringLiteral("Lp."), 30),
            TextColumn<TFeeEmittedSubstance>(nameCaption, nameWidth,
                                             [](const TFeeEmittedSubstance &l) {
                                                 return l.substance ? l.substance->description.text() : QString();
                                             }),
            TextColumn<TFeeEmittedSubstance>(
                QStringLiteral("Kod"), 40,
                [](const TFeeEmittedSubstance &l) { return l.substance ? l.substance->code.text() : QString(); }),
            NumberColumn<TFeeEmittedSubstance>(
                QStringLiteral("Wskaźnik"), 60, 4,
                [](const TFeeEmittedSubstance &l) { return l.calorific ? l.calorific_rate : l.rate; }),
            TextColumn<TFeeEmittedSubstance>(QStringLiteral("Jednostka"), 70, std::move(unit))};
}

void OpenSubstanceGroupChooser(bool combustion, std::function<void(const TFeeSubstanceGroupPtr &)> chosen)
{
    MainServices().OpenChildFrame(fnFeeSubstanceGroupChoiseFrame);
    // When the frame on top is not the chooser, nothing is set up and `chosen` never runs.
    auto *chooser = dynamic_cast<TFeeSubstanceGroupChoiseFrame *>(MainServices().TopFrame());
    if (!chooser)
        return;
    chooser->Combustion = combustion;
    chooser->ResetFrame();
    // ChosenGroup is read when the choice is made, not now.
    chooser->OnGroupChosen = [chooser, chosen = std::move(chosen)] { chosen(chooser->ChosenGroup); };
}

bool TakeGroupLines(TElementGrid &grid, const TFeeSubstanceGroup &group, const TFeePlantSourcePtr &source)
{
    // An empty grid is filled without asking; any answer but yes leaves the grid untouched.
    if (!grid.ShownElements().empty() &&
        MainServices().AskYesNo(
            QStringLiteral("Istniejące emitowane substancje w źródle zostaną zastąpione. Kontynuować?")) != mrYes)
        return false;
    grid.RemoveAllElements();
    for (const TFeeEmittedSubstancePtr &from : group.substances) {
        if (from->Deleted)
            continue;
        auto line = std::make_shared<TFeeEmittedSubstance>();
        // The temporary id is worked out from the grid's elements, so each line has to be added
        // before the next one asks for its id.
        line->Id = NextTempBeanId(grid.Elements);
        line->source = source;
        line->substance = from->substance;
        line->rate = from->rate;
        line->calorific_rate = from->calorific_rate;
        line->calorific = from->calorific;
        line->ash = from->ash;
        line->sulfur = from->sulfur;
        line->Modified = true;
        grid.Elements.push_back(line);
    }
    // The lines went straight into Elements, so the caller still has to tell the grid, as
    // TakeGroup does with ElementChanged.
    return true;
}
