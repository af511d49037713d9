/*
 * Edits an installation with its permits and sources on separate pages and stores them together.
 * Three choices depend on each other: whether fuels are burnt, how uses are counted, and whether
 * sources are merged on the printout. MergingOffered and UsesOfWholeShown turn them into rules,
 * which ShowUseFields applies to the fields, Store to the data and ValidateInput to the checks.
 * ShowUseFields has to run after each change of a choice. Sources are edited in a frame of their
 * own, which PrepareEditor first supplies with the current choices.
 */
#include "FeePlantUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "DataDao.h"
#include "FeePlantSourceUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Serves both as the stored use_type and as the item index in FUseType, so the order of the items
// there must not change.
constexpr int kUsesPerSource = 1;

} // namespace

TFeePlantFrame::TFeePlantFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Instalacja"));
    SavedMessage = QStringLiteral("Dane instalacji zostały zapisane.");
    AddPage(QStringLiteral("Dane\npodstawowe"));
    FName = AddTextField(QStringLiteral("Rodzaj instalacji/działalności"), &TFeePlant::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    AddRule(
        FName, [this] { return !TextEditText(FName).isEmpty(); }, QStringLiteral("Należy podać nazwę instalacji"));
    FDepartment = AddPlantDepartmentField(*this);
    AddPlantDepartmentRule(*this, FDepartment);
    FLargePlant = AddFlagField(QStringLiteral("W instalacji są spalane paliwa"), &TFeePlant::large_plant);
    FLargePlant->setObjectName(QStringLiteral("FLargePlant"));
    // The field is also entered in m_numbers, the list ValidateInput goes through to find a
    // refused number.
    FPower = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Nominalna moc cieplna\nurządzenia [MW]"), 4,
        [](const TBean &b) { return Of(b).power; },
        // No fuels burnt: no power.
        [this](TBean &b, double v) { Of(b).power = FLargePlant->isChecked() ? v : 0; });
    FPower->setObjectName(QStringLiteral("FPower"));
    FUseType = new QComboBox(FieldsPanel);
    FUseType->setObjectName(QStringLiteral("FUseType"));
    FUseType->setFixedWidth(200);
    FUseType->addItems({QStringLiteral("jedno dla instalacji"), QStringLiteral("osobno dla źródeł")});
    // Reacts to the user only; code that selects an item has to call ShowUseFields itself.
    connect(FUseType, &QComboBox::activated, this, [this] {
        ShowUseFields();
        CheckModified();
    });
    // A stored use_type other than 1 shows as item 0. The change test maps it the same way, so
    // opening such an installation does not mark it as modified.
    AddCustomField(
        QStringLiteral("Sposób rozliczania zużycia"), FUseType, false,
        [this](const TBean &b) { FUseType->setCurrentIndex(Of(b).use_type == kUsesPerSource ? 1 : 0); },
        [this](TBean &b) { Of(b).use_type = FUseType->currentIndex(); },
        [this](const TBean &b) { return FUseType->currentIndex() != (Of(b).use_type == kUsesPerSource ? 1 : 0); });
    UseGroup = BeginGroup(QStringLiteral("Zużycie surowców, materiałów, ilość produktów lub inna wielkość"));
    // A hidden group keeps no unit nor note.
    const auto kept = [this](QLineEdit *edit) { return UsesOfWholeShown() ? TextEditText(edit) : QString(); };
    FEntity = NewTextEdit(FieldsPanel, 10, [this] { CheckModified(); });
    FEntity->setObjectName(QStringLiteral("FEntity"));
    FEntity->setFixedWidth(150);
    AddCustomField(
        QStringLiteral("Jednostka"), FEntity, false,
        [this](const TBean &b) { SetTextEditText(FEntity, Of(b).entity.text()); },
        [this, kept](TBean &b) { Of(b).entity = kept(FEntity); },
        [this](const TBean &b) { return TextEditText(FEntity) != Of(b).entity.text().trimmed(); });
    FComment = NewTextEdit(FieldsPanel, 100, [this] { CheckModified(); });
    FComment->setObjectName(QStringLiteral("FComment"));
    AddCustomField(
        QStringLiteral("Adnotacja"), FComment, false,
        [this](const TBean &b) { SetTextEditText(FComment, Of(b).comment.text()); },
        [this, kept](TBean &b) { Of(b).comment = kept(FComment); },
        [this](const TBean &b) { return TextEditText(FComment) != Of(b).comment.text().trimmed(); });
    EndGroup();
    FCfMergeSources = AddFlagField(QStringLiteral("Scal źródła na wydruku"), &TFeePlant::cf_merge_sources);
    FCfMergeSources->setObjectName(QStringLiteral("FCfMergeSources"));
    FCfMergedSourceName = AddTextField(QStringLiteral("Nazwa scalonego źródła"), &TFeePlant::cf_merged_source_name);
    FCfMergedSourceName->setObjectName(QStringLiteral("FCfMergedSourceName"));
    FCfMergedSourceName->setMaxLength(100);
    // Unlike activated, toggled also fires when the box is set from code, so this runs while an
    // installation is being shown as well. It is connected only now because ShowUseFields touches
    // fields created above.
    connect(FLargePlant, &QCheckBox::toggled, this, [this](bool on) {
        // Fuels burnt are counted per source.
        if (on)
            FUseType->setCurrentIndex(kUsesPerSource);
        ShowUseFields();
    });
    connect(FCfMergeSources, &QCheckBox::toggled, this, [this] { ShowUseFields(); });

    AddPermitsPage();
    AddSources();

    Store = [this](TFeePlant &plant) {
        // The order matters: clearing the flag first lets the next test drop the name too.
        // Changing to one use for the whole installation thus removes both.
        if (!MergingOffered())
            plant.cf_merge_sources = false;
        if (!plant.cf_merge_sources)
            plant.cf_merged_source_name = QString();
        // Permits are dropped from a copy, so if the save throws, the edited installation still
        // has its whole list.
        auto stored = std::make_shared<TFeePlant>(plant);
        // A permit taken off the installation only loses its link; the permit stays.
        std::erase_if(stored->decisions, [](const TFeeDecisionPtr &d) { return !d || d->Deleted; });
        if (!stored->decision_required)
            stored->decisions.clear();
        ConnectedDao().SaveFeePlant(stored);
        // The masses are recounted after the save, so they follow the installation as just stored.
        ConnectedDao().RecalcTechPlantMass(stored);
        // Brings the shortened permit list, and whatever the save set in the copy, back to the
        // edited installation.
        plant = *stored;
        CaptionLabel->setText(plant.name.text());
    };
    resize(620, 560);
}

void TFeePlantFrame::AddSources()
{
    AddPage(QStringLiteral("Źródła"));
    SourceGrid = AddElementGrid<TFeePlantSource>(
        QString(), &TFeePlant::sources,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFeePlantSource>(QStringLiteral("Nazwa"), 149,
                                     [](const TFeePlantSource &s) { return s.name.text(); })},
        nullptr, fnFeePlantSourceFrame);
    TElementGrid *grid = SourceGrid;
    grid->setObjectName(QStringLiteral("SourceGrid"));
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć źródło na liście");
    grid->DeleteQuestion = [](const TBean &bean) {
        // The cast holds because this grid is declared for TFeePlantSource elements only.
        return QStringLiteral("Czy na pewno usunąć źródło: <sel>") +
               static_cast<const TFeePlantSource &>(bean).name.text() + QStringLiteral("</sel>?");
    };
    // The source editor learns how the installation counts its uses as the fields stand.
    grid->PrepareEditor = [this](TBeanEditFrame &frame) {
        if (auto *editor = dynamic_cast<TFeePlantSourceFrame *>(&frame)) {
            editor->UsesPerSource = FUseType->currentIndex() == kUsesPerSource;
            editor->LargePlant = FLargePlant->isChecked();
            editor->PlantEntity = TextEditText(FEntity);
        }
    };
}

void TFeePlantFrame::ShowBean(const TBeanPtr &bean)
{
    TFeePlantEditFrame::ShowBean(bean);
    // Everything below reads the installation, so without one there is nothing to fill.
    if (!Bean())
        return;
    // The grid holds the editor's own copies of the sources with their lines and devices.
    SourceGrid->Show(TBeanList(Bean()->sources.begin(), Bean()->sources.end()));
    // A positive Id marks an installation already stored. A new one gets a general caption and
    // opens on the first page, where its name is entered.
    const bool stored = Bean()->Id > 0;
    if (!stored) {
        CaptionLabel->setText(QStringLiteral("Nowa instalacja"));
        if (Pager)
            Pager->setCurrentIndex(0);
    } else {
        CaptionLabel->setText(Bean()->name.text());
    }
    // Setting the fuel box selects uses per source, but the stored use_type may be put in the
    // combo box after that. Selecting it again makes the fuel rule win whatever the order of
    // filling.
    if (FLargePlant->isChecked())
        FUseType->setCurrentIndex(kUsesPerSource);
    ShowUseFields();
    SetFieldVisible(FeeDecisionGrid, FDecisionRequired->isChecked());
}

// The rules read the choices, not the widgets: a field of a page not shown is
// hidden too.
bool TFeePlantFrame::MergingOffered() const
{
    // Uses per source are not enough: burning fuels forces that same choice, yet rules merging
    // out.
    return FUseType->currentIndex() == kUsesPerSource && !FLargePlant->isChecked();
}

bool TFeePlantFrame::UsesOfWholeShown() const
{
    // Item 0 shows the group. Item 1 shows it only when the sources are merged, as they then share
    // one unit; with fuels burnt it is hidden. The write callbacks of the unit and the note use
    // this same rule.
    return FUseType->currentIndex() != kUsesPerSource || (MergingOffered() && FCfMergeSources->isChecked());
}

void TFeePlantFrame::ShowUseFields()
{
    const bool large = FLargePlant->isChecked();
    SetFieldVisible(FPower, large);
    // Locked while fuels are burnt, since uses are then counted per source with no other choice.
    FUseType->setEnabled(!large);
    SetFieldVisible(FCfMergeSources, MergingOffered());
    SetFieldVisible(FCfMergedSourceName, MergingOffered() && FCfMergeSources->isChecked());
    UseGroup->setVisible(UsesOfWholeShown());
}

bool TFeePlantFrame::ValidateInput()
{
    if (!TFeePlantEditFrame::ValidateInput())
        return false;
    QString refusal;
    // A wrong power matters only while fuels are burnt; otherwise the field is hidden and 0 is
    // stored, so its text must not block the save.
    if (QLineEdit *refused = RefusedFeeNumber(m_numbers, &refusal); refused && FLargePlant->isChecked()) {
        MarkError(refused);
        MainServices().ShowInfo(refusal);
        return false;
    }
    if (MergingOffered() && FCfMergeSources->isChecked())
        for (const TBeanPtr &element : SourceGrid->Elements)
            for (const TFeePlantDevicePtr &device : static_cast<const TFeePlantSource &>(*element).devices)
                if (!device->Deleted) {
                    MainServices().ShowInfo(
                        QStringLiteral("Instalacja ze scalonymi źródłami nie może posiadać urządzeń ochronnych"));
                    return false;
                }
    return true;
}
