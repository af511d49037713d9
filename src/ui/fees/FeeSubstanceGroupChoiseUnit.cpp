/*
 * Shows the cached substance groups as a tree and lets the user pick one. Each reset reloads the
 * list into m_groups, rebuilds the tree from it and then filters it; the nodes hold just a kind
 * and an index into m_groups, so tree and vector must change together. The filter compares each
 * group's flag with Combustion, which must be set before the reset to take effect. A pick leaves
 * the group in ChosenGroup before OnGroupChosen runs.
 */
#include "FeeSubstanceGroupChoiseUnit.h"

#include "BeansFees.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ThemeUtils.h"
#include "TreeChooserLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Kept under TreeLevelRole. The first three values match the level of the group in the data;
// gnLine marks a substance line, which has no entry of its own in m_groups.
enum TGroupNodeKind { gnTop = 0, gnHeading = 1, gnGroup = 2, gnLine = 3 };
// The headings that collect the groups burning fuels and the other groups.
constexpr int kBurningHeading = 130151;
constexpr int kOtherHeading = 130152;

} // namespace

QString GroupLineText(const TFeeEmittedSubstance &line, const QString &entity)
{
    // QString::number writes a decimal point whatever the locale, and the loop below relies on
    // that.
    QString rate = QString::number(line.rate, 'f', 6);
    // Strips the trailing zeros and then the point: 2.500000 becomes 2.5 and 10.000000 becomes 10.
    // Once the point is gone the loop ends, so the zero of 10 stays.
    while (rate.contains(QLatin1Char('.')) && (rate.endsWith(QLatin1Char('0')) || rate.endsWith(QLatin1Char('.'))))
        rate.chop(1);
    if (line.ash)
        rate += QStringLiteral("*A");
    if (line.sulfur)
        rate += QStringLiteral("*s");
    if (line.calorific)
        rate += QStringLiteral("*Q");
    return rate + QStringLiteral(" kg/") + entity + QStringLiteral(": ") +
           (line.substance ? line.substance->description.text() : QString());
}

TFeeSubstanceGroupChoiseFrame::TFeeSubstanceGroupChoiseFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(720, 560);
    const TTreeChooserParts parts = BuildTreeChooser(
        MainPanel, {QStringLiteral("Grupy wskaźników substancji"), QString(), QStringLiteral("Grupy wskaźników"),
                    QString(), QString(), QStringLiteral("ElementTree"), QStringLiteral("SelectButton"),
                    QStringLiteral("CollapseTreeButton"), QStringLiteral("BackButton")});
    // No name filter here.
    parts.FilterLabel->hide();
    parts.Filter->hide();
    ElementTree = parts.Tree;
    SelectButton = parts.Select;
    CollapseTreeButton = parts.Collapse;
    BackButton = parts.Back;
    connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
    // A double click on a heading or a line arrives here too; SelectButtonClick ignores it.
    connect(ElementTree, &QTreeWidget::itemDoubleClicked, this, [this] { SelectButtonClick(); });
}

void TFeeSubstanceGroupChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ChosenGroup = nullptr;
    // The order matters: the cache is refreshed before it is copied, the tree takes its indexes
    // from that copy, and the filter looks the groups up through them.
    ReloadCachedList(clkSubstanceGroups);
    m_groups = CachedList<TFeeSubstanceGroup>(clkSubstanceGroups);
    BuildTree();
    ApplyFilter();
    ElementTree->setFocus();
}

void TFeeSubstanceGroupChoiseFrame::ApplyFrameTheme()
{
    ApplyCatalogueTreeTheme(*ElementTree);
}

void TFeeSubstanceGroupChoiseFrame::BuildTree()
{
    ElementTree->clear();
    QTreeWidgetItem *top = nullptr;
    QTreeWidgetItem *heading = nullptr;
    QTreeWidgetItem *burning = nullptr;
    QTreeWidgetItem *other = nullptr;
    const auto node = [](QTreeWidgetItem *item, int kind, int index, const QString &text) {
        item->setText(0, text);
        item->setData(0, TreeLevelRole, kind);
        item->setData(0, TreeIdRole, index);
        return item;
    };
    // One pass in list order: a heading goes under the last top node read, so parents must come
    // before their children. A node with no parent read yet is put at the root.
    for (std::size_t index = 0; index < m_groups.size(); ++index) {
        const TFeeSubstanceGroup &group = *m_groups[index];
        const int at = static_cast<int>(index);
        if (group.level == 0) {
            top = node(new QTreeWidgetItem(ElementTree), gnTop, at, group.name);
        } else if (group.level == 1) {
            heading =
                node(top ? new QTreeWidgetItem(top) : new QTreeWidgetItem(ElementTree), gnHeading, at, group.name);
            if (group.Id == kBurningHeading)
                burning = heading;
            else if (group.Id == kOtherHeading)
                other = heading;
        } else if (group.level == 2) {
            // Groups of the two fixed headings are matched by parent_id, the others go under the
            // last heading read. A group with parent 130151 that is listed after heading 130152
            // still lands under 130151.
            QTreeWidgetItem *under = group.parent_id == kBurningHeading && burning ? burning
                                     : group.parent_id == kOtherHeading && other   ? other
                                                                                   : heading;
            QTreeWidgetItem *item =
                node(under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(ElementTree), gnGroup, at, group.name);
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            for (const auto &line : group.substances)
                node(new QTreeWidgetItem(item), gnLine, -1, GroupLineText(*line, group.entity));
        }
    }
}

TFeeSubstanceGroupPtr TFeeSubstanceGroupChoiseFrame::GroupOf(const QTreeWidgetItem *item) const
{
    if (!item || item->data(0, TreeLevelRole).toInt() == gnLine)
        return nullptr;
    const int index = item->data(0, TreeIdRole).toInt();
    // An index outside m_groups gives no group instead of a read past the end.
    return index >= 0 && index < static_cast<int>(m_groups.size()) ? m_groups[index] : nullptr;
}

void TFeeSubstanceGroupChoiseFrame::ApplyFilter()
{
    QList<QTreeWidgetItem *> shown;
    for (QTreeWidgetItemIterator it(ElementTree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const TFeeSubstanceGroupPtr group = GroupOf(item);
        // A line has no group and passes, but it disappears with its group when that is hidden. In
        // the second pass a line reveals nothing, so it cannot bring back a hidden group.
        const bool passes = !group || group->combustion == Combustion;
        item->setHidden(!passes);
        if (passes)
            shown << item;
    }
    // A heading or group shown brings the nodes above it.
    for (QTreeWidgetItem *item : shown) {
        const int kind = item->data(0, TreeLevelRole).toInt();
        if (kind == gnHeading && item->parent())
            item->parent()->setHidden(false);
        if (kind == gnGroup)
            for (QTreeWidgetItem *above = item->parent(); above; above = above->parent())
                above->setHidden(false);
    }
    MainServices().UpdateRecordNavigation();
}

void TFeeSubstanceGroupChoiseFrame::SelectButtonClick()
{
    const QTreeWidgetItem *item = ElementTree->currentItem();
    if (!item || item->data(0, TreeLevelRole).toInt() != gnGroup)
        return;
    // Set before the routine runs, because the routine takes the choice from here.
    ChosenGroup = GroupOf(item);
    if (ChosenGroup && OnGroupChosen)
        OnGroupChosen();
}
