/*
 * Lets the user pick a substance from a catalogue tree and passes the choice on through one shared
 * settings object. The settings say which catalogue to show, which flags to filter by, which
 * substances to refuse and what to call afterwards; on a reset the panel loads its source, builds
 * the tree and applies the filter. The button, a double click and Enter lead to the same selection
 * step, which stores the substance and runs the callback. The settings outlive the panel, so a
 * value that a caller does not set is left from the previous use.
 */
#include "FeeSubstanceChoiseUnit.h"

#include "BeansFees.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "ThemeUtils.h"
#include "TreeChooserLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

TSubstanceChoiseSettings &SubstanceChoise()
{
    static TSubstanceChoiseSettings settings;
    return settings;
}

void OpenLineSubstanceChooser(const TBeanList &lines, bool airConditionOnly, bool combustionOnly,
                              std::function<void()> chosen)
{
    TSubstanceChoiseSettings &settings = SubstanceChoise();
    // The list is emptied first so that exclusions of an earlier caller do not linger. The cast
    // requires lines of type TFeeEmittedSubstance; a line without a substance is passed over.
    settings.ExcludedSubstances.clear();
    for (const TBeanPtr &line : lines)
        if (auto substance = static_cast<const TFeeEmittedSubstance &>(*line).substance)
            settings.ExcludedSubstances.push_back(substance);
    settings.AirConditionOnly = airConditionOnly;
    settings.CombustionOnly = combustionOnly;
    // Both switches are turned off explicitly because another caller may have left them on.
    // Together they select the air catalogue with its lower levels.
    settings.UseSewageSubstances = false;
    settings.TopLevelOnly = false;
    MainServices().OpenChildFrame(fnEmissionTechSubstanceChoiseFrame);
    settings.AlreadyAddedMessage = QStringLiteral("Wybrana substancja została już dodana");
    settings.OnSubstanceChosen = std::move(chosen);
}

namespace {

// The sewage and water substances, read once.
const std::vector<TFeeSubstancePtr> &SewageSubstances()
{
    static std::vector<TFeeSubstancePtr> list;
    static bool read = false;
    // A separate flag, not a test for an empty list, means that an empty result is also kept. It
    // is set after the read, so a call that throws is tried again next time.
    if (!read) {
        TFeeSubstanceList substances;
        ConnectedDao().GetSludgeSubstances(substances);
        list.assign(substances.begin(), substances.end());
        read = true;
    }
    return list;
}

QString SubstanceNodeText(const TFeeSubstance &substance)
{
    // A top entry outside the sewage groups carries its code in front: code 12 with description X
    // reads "12. X". Other entries show the description alone.
    if (substance.parent_id == 0 && substance.sludge_group == 0)
        return substance.code.text() + QStringLiteral(". ") + substance.description.text();
    return substance.description.text();
}

} // namespace

TEmissionTechSubstanceChoiseFrame::TEmissionTechSubstanceChoiseFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(720, 560);
    const TTreeChooserParts parts = BuildTreeChooser(
        MainPanel,
        {QStringLiteral("Katalog substancji"), QStringLiteral("Nazwa"), QStringLiteral("Emitowane substancje"),
         QStringLiteral("SubDescFilter"), QStringLiteral("ClearWasteCodeFilter3"), QStringLiteral("ElementTree"),
         QStringLiteral("SelectButton"), QStringLiteral("CollapseTreeButton"), QStringLiteral("BackButton")});
    CaptionLabel = parts.Caption;
    SubDescFilter = parts.Filter;
    ClearWasteCodeFilter3 = parts.Clear;
    ElementTree = parts.Tree;
    ElementTree->installEventFilter(this);
    SelectButton = parts.Select;
    CollapseTreeButton = parts.Collapse;
    BackButton = parts.Back;

    connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
    connect(ClearWasteCodeFilter3, &QToolButton::clicked, this, [this] { ClearFilter(); });
    connect(ElementTree, &QTreeWidget::itemDoubleClicked, this, [this] { SelectButtonClick(); });
    connect(SubDescFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
}

void TEmissionTechSubstanceChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    TSubstanceChoiseSettings &settings = SubstanceChoise();
    // Cleared at each opening, so that a previous choice is not taken for a new one if the user
    // leaves without choosing.
    settings.ChosenSubstance = nullptr;
    if (!settings.UseSewageSubstances && !settings.TopLevelOnly)
        ReloadCachedList(clkAirSubstances);
    if (settings.UseSewageSubstances)
        m_source = SewageSubstances();
    else
        m_source = CachedList<TFeeSubstance>(clkAirSubstances);
    // The tree stores positions in m_source and the filter walks the tree, so the order is source,
    // tree, filter.
    BuildTree();
    ApplyFilter();
    ElementTree->setFocus();
}

void TEmissionTechSubstanceChoiseFrame::ApplyFrameTheme()
{
    ApplyCatalogueTreeTheme(*ElementTree);
}

void TEmissionTechSubstanceChoiseFrame::BuildTree()
{
    const bool topOnly = SubstanceChoise().TopLevelOnly;
    ElementTree->clear();
    // The nesting comes from the order of m_source: a level 1 entry goes under the last level 0
    // entry and a level 2 entry under the last level 1 entry. Levels 0, 1, 2, 1 thus give one base
    // with two variants, the first having one child. A variant before any base becomes a root, and
    // a level 2 entry before any variant is dropped.
    QTreeWidgetItem *top = nullptr;
    QTreeWidgetItem *variant = nullptr;
    for (std::size_t index = 0; index < m_source.size(); ++index) {
        const TFeeSubstance &substance = *m_source[index];
        QTreeWidgetItem *item = nullptr;
        if (substance.level == 0) {
            item = new QTreeWidgetItem(ElementTree);
            top = item;
        } else if (topOnly) {
            continue;
        } else if (substance.level == 1) {
            item = top ? new QTreeWidgetItem(top) : new QTreeWidgetItem(ElementTree);
            variant = item;
        } else if (substance.level == 2 && variant) {
            item = new QTreeWidgetItem(variant);
        } else {
            continue;
        }
        item->setText(0, SubstanceNodeText(substance));
        // This is the position in m_source, not the substance's Id; SubstanceOf uses it as an
        // index, so the tree must be rebuilt whenever m_source changes.
        item->setData(0, TreeIdRole, static_cast<int>(index));
        item->setData(0, TreeLevelRole, substance.level);
    }
}

TFeeSubstancePtr TEmissionTechSubstanceChoiseFrame::SubstanceOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    const int index = item->data(0, TreeIdRole).toInt();
    return index >= 0 && index < static_cast<int>(m_source.size()) ? m_source[index] : nullptr;
}

void TEmissionTechSubstanceChoiseFrame::ApplyFilter()
{
    const QString text = SubDescFilter->text();
    ClearWasteCodeFilter3->setVisible(!text.isEmpty());
    HighlightFilterEdit(SubDescFilter, !text.isEmpty());
    const TSubstanceChoiseSettings &settings = SubstanceChoise();
    // With no flag set the whole catalogue passes. With both set, one match is enough, and a typed
    // text must then match as well.
    const bool anyFlag = settings.AirConditionOnly || settings.CombustionOnly;
    // Qt does not display the children of a hidden item, so a variant that passes under a base
    // that fails would stay invisible. Such variants are collected here and their bases shown
    // again after the walk.
    QList<QTreeWidgetItem *> shownVariants;
    for (QTreeWidgetItemIterator it(ElementTree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const TFeeSubstancePtr substance = SubstanceOf(item);
        bool passes = !anyFlag || (settings.AirConditionOnly && substance->air_condition) ||
                      (settings.CombustionOnly && substance->combustion);
        if (passes && !text.isEmpty())
            passes = substance->description.text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!passes);
        if (passes && substance->level == 1)
            shownVariants << item;
    }
    // A variant shown brings its base substance with it; an entry of the
    // level below does not.
    for (QTreeWidgetItem *item : shownVariants)
        if (item->parent())
            item->parent()->setHidden(false);
    MainServices().UpdateRecordNavigation();
}

void TEmissionTechSubstanceChoiseFrame::ClearFilter()
{
    // Clearing a non-empty box already runs ApplyFilter through textChanged; the direct call
    // covers a box that was empty.
    SubDescFilter->clear();
    ApplyFilter();
}

void TEmissionTechSubstanceChoiseFrame::SelectButtonClick()
{
    const TSubstanceChoiseSettings &settings = SubstanceChoise();
    const TFeeSubstancePtr substance = SubstanceOf(ElementTree->currentItem());
    if (!substance)
        return;
    // That catalogue entry is not chargeable as an air-conditioning substance.
    if (settings.AirConditionOnly && substance->Id == 93514)
        return;
    // Compared by Id, as the excluded substances may be other objects than those in the tree. A
    // refused choice leaves the panel open for another and does not run the callback.
    for (const TFeeSubstancePtr &excluded : settings.ExcludedSubstances)
        if (excluded && excluded->Id == substance->Id) {
            MainServices().ShowInfo(settings.AlreadyAddedMessage);
            return;
        }
    // Stored before the callback runs, because the callback takes no argument and has to find the
    // choice in the settings.
    SubstanceChoise().ChosenSubstance = substance;
    if (settings.OnSubstanceChosen)
        settings.OnSubstanceChosen();
}

bool TEmissionTechSubstanceChoiseFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ElementTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main key as Return and the keypad one as Enter. Returning true ends the
        // handling here, so the tree does not react to the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectButtonClick();
            return true;
        }
    }
    return TBaseFrame::eventFilter(watched, event);
}
