/*
 * Supplies the parts that installation editors are built from: the source's name, the permits page
 * and the grids of devices and emitted substances. Showing a plant loads it, lets the base class
 * show it, detaches its sources and only then fills the source grids. Those grids hold the same
 * objects as the editor's plant, so a substance line and the device it names stay linked by
 * pointer. Edits collect in the grids and reach the plant through the write callbacks registered
 * in Fields. The two grids also consult each other: lines are offered the devices shown, and a
 * device in use cannot be deleted.
 */
#include "FeePlantEditFrame.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "FeeDecisionListUnit.h"
#include "FeePlantFields.h"
#include "FeePlantSubstanceUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds a new list that shares the same objects; nothing is cloned.
template <typename E> TBeanList AsBeans(const std::vector<std::shared_ptr<E>> &elements)
{
    return TBeanList(elements.begin(), elements.end());
}

// The cast is unchecked, so the list must hold elements of type E only.
template <typename E> std::vector<std::shared_ptr<E>> FromBeans(const TBeanList &beans)
{
    std::vector<std::shared_ptr<E>> elements;
    for (const TBeanPtr &bean : beans)
        elements.push_back(std::static_pointer_cast<E>(bean));
    return elements;
}

} // namespace

void TFeePlantEditFrame::AddSourceNameField(const QString &missing)
{
    FSourceName = NewTextEdit(FieldsPanel, 255, [this] { CheckModified(); });
    FSourceName->setObjectName(QStringLiteral("FSourceName"));
    // The name is stored as typed but compared trimmed, so adding blanks at either end does not
    // count as a change.
    AddCustomField(
        QStringLiteral("Nazwa źródła"), FSourceName, true,
        [this](const TBean &b) { FSourceName->setText(PlantSource(b).name); },
        [this](TBean &b) { PlantSource(b).name = FSourceName->text(); },
        [this](const TBean &b) { return FSourceName->text().trimmed() != PlantSource(b).name.text().trimmed(); });
    AddRule(
        FSourceName, [this] { return !FSourceName->text().trimmed().isEmpty(); }, missing);
}

void TFeePlantEditFrame::AddPermitsPage()
{
    AddPage(QStringLiteral("Pozwolenia"));
    FDecisionRequired =
        AddFlagField(QStringLiteral("Pozwolenie na emisję jest wymagane"), &TFeePlant::decision_required);
    FDecisionRequired->setObjectName(QStringLiteral("FDecisionRequired"));
    FeeDecisionGrid = AddElementGrid<TFeeDecision>(
        QString(), &TFeePlant::decisions,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFeeDecision>(QStringLiteral("Nr pozwolenia"), 169, [](const TFeeDecision &d) { return d.sign; }),
         DateColumn<TFeeDecision>(QStringLiteral("Ważne od"), 80, [](const TFeeDecision &d) { return d.from_date; }),
         DateColumn<TFeeDecision>(QStringLiteral("Ważne do"), 80, [](const TFeeDecision &d) { return d.expire_date; })},
        nullptr, 0);
    FeeDecisionGrid->setObjectName(QStringLiteral("FeeDecisionGrid"));
    // Permits are chosen from the decision list, never edited from here.
    FeeDecisionGrid->EditBtn->hide();
    // An empty handler makes sure that a call of OpenEditor from within the grid does nothing.
    FeeDecisionGrid->OpenEditor = [](const TBeanPtr &, std::function<void()>) {};
    FeeDecisionGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć decyzję na liście");
    FeeDecisionGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć decyzję?"); };
    TElementGrid *grid = FeeDecisionGrid;
    // The grid's own handler has to go first, or a click would run it besides the chooser.
    QObject::disconnect(grid->AddBtn, nullptr, grid, nullptr);
    connect(grid->AddBtn, &QPushButton::clicked, this, [grid] {
        RunButtonHandler([grid] {
            OpenFeeDecisionChooser([grid](const TFeeDecisionPtr &chosen) {
                if (!chosen)
                    return;
                // A permit already shown is passed over without a message; permits are matched by
                // Id.
                for (const TBeanPtr &shown : grid->ShownElements())
                    if (shown->Id == chosen->Id)
                        return;
                // The flags are set on a copy, which leaves the chooser's own object unchanged.
                auto decision = std::make_shared<TFeeDecision>(*chosen);
                decision->Deleted = false;
                decision->Modified = true;
                grid->Elements.push_back(decision);
                grid->SelectElement(decision);
                grid->ElementChanged();
            });
        });
    });
    // The toggled signal fires for changes made by code as well as by clicks, but only when the
    // state really changes.
    connect(FDecisionRequired, &QCheckBox::toggled, this, [this](bool on) { SetFieldVisible(FeeDecisionGrid, on); });
}

void TFeePlantEditFrame::ShowBean(const TBeanPtr &bean)
{
    // The stored data must be in the bean before the base class shows it.
    LoadStoredPlant(bean);
    TBeanEditFrameOf<TFeePlant>::ShowBean(bean);
    if (!Bean())
        return;
    // Has to come before the grids are filled: they take the pointers they find, and would
    // otherwise hold objects from before the detaching.
    DetachPlantSources(*Bean());
    ShowSourceGrids();
}

// Runs the fill functions in the order in which the grids were added.
void TFeePlantEditFrame::ShowSourceGrids()
{
    for (const auto &show : m_showSourceGrids)
        show();
}

// Builds a grid over one list of the plant's source. The caller supplies how the list is read and
// written back, and prepares the editor frame opened for a row.
TElementGrid *TFeePlantEditFrame::AddSourceGrid(std::vector<TColumnConfig> columns, int elementFrame,
                                                std::function<TBeanList(const TFeePlantSource &)> read,
                                                std::function<void(TFeePlantSource &, const TBeanList &)> write,
                                                std::function<void(TBeanEditFrame &)> prepare)
{
    auto *grid = new TElementGrid(FieldsPanel, std::move(columns));
    AddFieldRow(QString(), grid, false);
    grid->OnChanged = [this] { CheckModified(); };
    // Rows are not cloned; the fill function below puts the objects into Elements directly.
    grid->Clone = [](const TBean &) -> TBeanPtr { return nullptr; };
    grid->OpenEditor = [grid, elementFrame, prepare](const TBeanPtr &element, std::function<void()> confirmed) {
        // The new frame is fetched as the top one right after opening, so nothing may open another
        // frame in between.
        MainServices().OpenChildFrame(elementFrame);
        auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        PrepareElementEditor(*editor, std::move(confirmed));
        editor->ListFrame = nullptr;
        // Tells a row already in the grid from a new element that has not been confirmed yet.
        editor->EditExisting = grid->HoldsElement(element);
        // Stepping to another row must also rebind OnSaved, or confirming would be reported for
        // the row the editor was opened with. At the end of the list there is no next row and the
        // binding stays.
        editor->StepOwnerRecord = [grid, editor](int key) -> TBeanPtr {
            TBeanPtr next = grid->StepSelection(key);
            if (next)
                editor->OnSaved = grid->ElementConfirmed(next);
            return next;
        };
        // Comes before ShowBean so that the editor has its settings when it shows the element.
        prepare(*editor);
        editor->ShowBean(element);
        MainServices().UpdateRecordNavigation();
    };
    // The grid holds the editor's own copies themselves, so that a line and
    // its device stay one object each.
    const auto show = [this, grid, read] {
        if (!Bean())
            return;
        grid->Show({});
        grid->Elements = read(PlantSource(*Bean()));
        grid->Refill();
    };
    // Only registered here; ShowSourceGrids calls it once a plant is loaded and its sources are
    // detached.
    m_showSourceGrids.push_back(show);
    // After a save the grid shows the stored elements as they are.
    Fields.push_back({grid,
                      [grid](const TBean &) {
                          // Elements is not read from the bean at this point; that is left to the
                          // registered fill function.
                          grid->Changed = false;
                          grid->Refill();
                      },
                      [grid, write](TBean &bean) { write(PlantSource(bean), grid->Elements); },
                      [grid](const TBean &) { return grid->Changed; }});
    return grid;
}

void TFeePlantEditFrame::AddDeviceGrid()
{
    DeviceListGrid = AddSourceGrid(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFeePlantDevice>(QStringLiteral("Urządzenie ochronne"), 249,
                                     [](const TFeePlantDevice &d) { return d.name.text(); })},
        fnFeePlantDeviceFrame, [](const TFeePlantSource &s) { return AsBeans(s.devices); },
        [](TFeePlantSource &s, const TBeanList &beans) { s.devices = FromBeans<TFeePlantDevice>(beans); },
        [](TBeanEditFrame &) {});
    DeviceListGrid->setObjectName(QStringLiteral("DeviceListGrid"));
    DeviceListGrid->NewElement = [this]() -> TBeanPtr {
        // The new device is tied to the plant's first source, the same object the grids work on;
        // with no source it stays untied.
        auto device = std::make_shared<TFeePlantDevice>();
        if (Bean() && !Bean()->sources.empty())
            device->source = Bean()->sources.front();
        return device;
    };
    DeviceListGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć urządzenie na liście");
    DeviceListGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć urządzenie?"); };
    // An empty answer permits the deletion. SubstanceGrid is looked up at the moment of deleting,
    // so the grids may be added in either order and an editor may do without substances.
    DeviceListGrid->DeleteRefusal = [this](const TBean &device) {
        if (SubstanceGrid)
            for (const TBeanPtr &shown : SubstanceGrid->ShownElements()) {
                const auto &line = static_cast<const TFeeEmittedSubstance &>(*shown);
                // Compared by address, which works because lines and grid share the device objects
                // and tells apart even new devices with equal names.
                if (line.device && line.device.get() == &device)
                    return QStringLiteral("Nie można usunąć urządzenia przypisanego do substancji");
            }
        return QString();
    };
}

void TFeePlantEditFrame::AddSubstanceGrid(bool combustion, std::function<QString()> unitText)
{
    SubstanceGrid = AddSourceGrid(
        EmittedSubstanceColumns(QStringLiteral("Nazwa substancji"), 210,
                                [unitText](const TFeeEmittedSubstance &l) {
                                    // The unit is asked for whenever the text is built: a unitText
                                    // of "Mg" gives "kg/Mg", while a calorific line shows g/GJ
                                    // regardless.
                                    return l.calorific ? QStringLiteral("g/GJ") : QStringLiteral("kg/") + unitText();
                                }),
        fnFeePlantSubstanceFrame, [](const TFeePlantSource &s) { return AsBeans(s.substances); },
        [](TFeePlantSource &s, const TBeanList &beans) { s.substances = FromBeans<TFeeEmittedSubstance>(beans); },
        [this, combustion, unitText](TBeanEditFrame &frame) {
            auto *editor = dynamic_cast<TFeePlantSubstanceFrame *>(&frame);
            if (!editor)
                return;
            editor->ShowCalculation = combustion;
            editor->ShowDevices = combustion;
            editor->UnitText = unitText();
            // This list is shared beyond the editor, so it is emptied and refilled at each
            // opening. It then matches the devices now shown, and stays empty where there is no
            // device grid.
            EmittedSubstanceDevices().clear();
            if (DeviceListGrid)
                for (const TBeanPtr &device : DeviceListGrid->ShownElements())
                    EmittedSubstanceDevices().push_back(std::static_pointer_cast<TFeePlantDevice>(device));
        });
    SubstanceGrid->setObjectName(QStringLiteral("SubstanceGrid"));
    SubstanceGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć substancję na liście");
    SubstanceGrid->NoSelectionToEditMessage = QStringLiteral("Należy zaznaczyć źródło na liście");
    SubstanceGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć substancję?"); };
    TElementGrid *grid = SubstanceGrid;
    // As with the permits, the grid's own add handler is removed so that a click opens the chooser
    // alone.
    QObject::disconnect(grid->AddBtn, nullptr, grid, nullptr);
    connect(grid->AddBtn, &QPushButton::clicked, this, [this, grid, combustion] {
        RunButtonHandler([this, grid, combustion] {
            if (!Bean())
                return;
            // A substance whose line was removed since the editor opened is refused too.
            OpenLineSubstanceChooser(grid->Elements, !combustion, combustion, [this, grid] {
                auto line = std::make_shared<TFeeEmittedSubstance>();
                line->substance = SubstanceChoise().ChosenSubstance;
                // Checked again because this callback runs later, when the user has chosen, and
                // not at the click.
                if (Bean() && !Bean()->sources.empty())
                    line->source = Bean()->sources.front();
                // The line editor takes the chooser's place.
                MainServices().CloseChildFrame();
                // Must follow the closing of the chooser: in the reverse order CloseChildFrame
                // would hit the line editor just opened.
                grid->AddElement(line);
            });
        });
    });
}
