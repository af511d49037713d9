/*
 * Lets the user pick a waste code from a three-level tree of chapters, groups and codes, narrowed
 * by a code prefix, a description text and category switches. A change in a filter control leads
 * to ApplyFilter, which gathers the controls into one filter object and hides or shows the nodes.
 * The choice goes back to the opening screen through function-local statics: the chosen code, the
 * refused codes with their message, and a callback. ResetFrame empties the first two, so a caller
 * fills the refused codes after it. The text filters for the two other catalogue trees share one
 * helper.
 */
#include "WasteCodeChoiseUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"

#include "BeanGridModel.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Gives 0 when no period is set, which the tests against 2014 treat as the older catalogue.
int WorkingYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// Three of the switches ask for a decree valid in the period's year, so without a period no code
// meets them. The others read plain flags of the code and ignore the period.
bool MeetsSwitch(const TWasteCode &code, int which, const TPeriod *period)
{
    switch (which) {
    case wsZseie:
        return code.zseie;
    case wsBatteries:
        return code.battery;
    case wsRecovery:
        return period && code.HasRdDecreeForYear(*period);
    case wsDisposal:
        return period && code.HasType1DecreeForYear(*period);
    case wsNaturalPersons:
        return period && code.HasListDecreeForYear(*period);
    case wsHazardous:
        return code.dangerous;
    case wsCommunal:
        return code.communal;
    case wsDismantling:
        return code.dismantling;
    case wsInfectious:
        return code.infectious;
    default:
        return false;
    }
}

// The prefix, the switches and the description must all agree, while among the switches one match
// is enough. A prefix of "15 01" lets "15 01 02" through and stops "15 02 02". A node with no code
// behind it (null) can pass on its prefix, but fails as soon as a switch or a description is set.
bool PassesFilter(const QTreeWidgetItem &item, const TWasteCode *code, const TWasteCodeSearchFilter &filter,
                  const TPeriod *period)
{
    SLOWDOWN_PROBE("PassesFilter");
    if (!filter.Code.isEmpty() && !item.data(0, TreeCodeRole).toString().startsWith(filter.Code))
        return false;
    if (filter.AnySwitch()) {
        bool any = false;
        // The loop stops at the first switch that is both on and met.
        for (int i = 0; i < wsSwitchCount && !any; ++i)
            any = filter.Switches[std::size_t(i)] && code && MeetsSwitch(*code, i, period);
        if (!any)
            return false;
    }
    if (!filter.Kind.isEmpty())
        return code && code->DescriptionForPeriod(period).contains(filter.Kind, Qt::CaseInsensitive);
    return true;
}

// A node visible for the filter takes the expansion the code's length asks
// for and, when it is the code typed, the focus.
void ShowNode(QTreeWidget &tree, QTreeWidgetItem &item, const TWasteCodeSearchFilter &filter)
{
    SLOWDOWN_PROBE("ShowNode");
    item.setHidden(false);
    // The lengths are those of the typed text with its blank: "15" opens the chapter and "15 01"
    // the group. Any other length closes a chapter or group that passes.
    const int level = item.data(0, TreeLevelRole).toInt();
    if (level == 0)
        item.setExpanded(filter.Code.size() == 2);
    else if (level == 1)
        item.setExpanded(filter.Code.size() == 5);
    const QString code = item.data(0, TreeCodeRole).toString();
    // The mask of the code field takes digits only, so the star of a code such as "15 01 10*"
    // cannot be typed and is tried here as well.
    if (!filter.Code.isEmpty() && (code == filter.Code || code == filter.Code + QLatin1Char('*'))) {
        tree.setCurrentItem(&item);
        tree.scrollToItem(&item);
        // Only a whole code hands the focus on (Return then chooses it): a chapter or group
        // typed is where the user goes on typing.
        if (level == 2)
            tree.setFocus();
    }
}

// Visible when the text holds the filter (blanks alone hold everything); a
// visible entry below a heading shows the heading.
QTreeWidget &ApplyTextFilter(QTreeWidget &tree, const QString &text,
                             const std::function<QString(QTreeWidgetItem &)> &of)
{
    // Trimming serves only this test. The search below uses the text as typed, so a leading or
    // trailing blank has to match too.
    const bool all = text.trimmed().isEmpty();
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *heading = tree.topLevelItem(i);
        // The heading is first judged by its own text and may be shown again by an entry below. It
        // does not work the other way: a heading that matches leaves its entries to their own
        // test.
        heading->setHidden(!all && !of(*heading).contains(text, Qt::CaseInsensitive));
        for (int j = 0; j < heading->childCount(); ++j) {
            QTreeWidgetItem *entry = heading->child(j);
            const bool shown = all || of(*entry).contains(text, Qt::CaseInsensitive);
            entry->setHidden(!shown);
            if (shown)
                heading->setHidden(false);
        }
    }
    return tree;
}

QPushButton *NewButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    SetTag(button, 1);
    return button;
}

} // namespace

// The order must follow TWasteCodeSwitch, because NewSwitchList takes captions by index and the
// checked state of the same index is later read by MeetsSwitch.
const std::array<QString, wsSwitchCount> &WasteCodeSwitchCaptions()
{
    static const std::array<QString, wsSwitchCount> captions{
        QStringLiteral("ZSEiE"),
        QStringLiteral("Zużyte baterie"),
        QStringLiteral("Odzysk poza instalacjami"),
        QStringLiteral("Unieszkodliwianie poza instalacjami"),
        QStringLiteral("Przekazanie osobom fiz. i org."),
        QStringLiteral("Niebezpieczne"),
        QStringLiteral("Odpady komunalne"),
        QStringLiteral("Demontaż pojazdów"),
        QStringLiteral("Zakaźne medyczne i wet."),
    };
    return captions;
}

bool TWasteCodeSearchFilter::AnySwitch() const
{
    return std::any_of(Switches.begin(), Switches.end(), [](bool on) { return on; });
}

QTreeWidget &TWastecodeFilt::Apply(QTreeWidget &tree, const TWasteCodeSearchFilter &filter)
{
    SLOWDOWN_PROBE("TWastecodeFilt::Apply");
    const TPeriod *period = WorkingContext().CurrentPeriod.get();
    // One table of codes by id saves a search through the whole list for each node. The plain
    // pointers are used only during this call, and an id missing from the table gives null.
    QHash<int, const TWasteCode *> codes;
    codes.reserve(qsizetype(CachedWasteCodeList().size()));
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        codes.insert(code->Id, code.get());
    const auto passes = [&](QTreeWidgetItem &item) {
        return PassesFilter(item, codes.value(item.data(0, TreeIdRole).toInt()), filter, period);
    };
    // Parents before their children: a code shown shows its group and chapter.
    for (int c = 0; c < tree.topLevelItemCount(); ++c) {
        QTreeWidgetItem *chapter = tree.topLevelItem(c);
        // A chapter or group that fails is hidden for now. With "15 01 02" typed, chapter "15" and
        // group "15 01" are both shorter than the prefix and fail, and the matching code below
        // brings them back.
        if (passes(*chapter))
            ShowNode(tree, *chapter, filter);
        else
            chapter->setHidden(true);
        for (int g = 0; g < chapter->childCount(); ++g) {
            QTreeWidgetItem *group = chapter->child(g);
            if (passes(*group))
                ShowNode(tree, *group, filter);
            else
                group->setHidden(true);
            for (int k = 0; k < group->childCount(); ++k) {
                QTreeWidgetItem *code = group->child(k);
                if (!passes(*code)) {
                    code->setHidden(true);
                    continue;
                }
                // The parents are made visible before ShowNode, which may select the code and
                // scroll to it.
                group->setHidden(false);
                chapter->setHidden(false);
                ShowNode(tree, *code, filter);
            }
        }
    }
    return tree;
}

QTreeWidget &TWasteMovingCatalogFilt::Apply(QTreeWidget &tree, const QString &text)
{
    // BuildWasteMovingTree writes the code, the description and the codes of the entry.
    return ApplyTextFilter(tree, text, [](QTreeWidgetItem &item) { return item.text(0); });
}

QTreeWidget &TZseieFilt::Apply(QTreeWidget &tree, const QString &text)
{
    return ApplyTextFilter(tree, text, [](QTreeWidgetItem &item) { return item.text(0); });
}

// One value for the whole program, returned by reference so that the chooser and its caller read
// and write the same one. It is null from ResetFrame until a code is accepted.
TWasteCodePtr &ChosenWasteCode()
{
    static TWasteCodePtr code;
    return code;
}

// ResetFrame clears this list, so codes put in before it runs are lost. The message that goes with
// it is left alone.
TWasteCodeList &ExcludedWasteCodes()
{
    static TWasteCodeList codes;
    return codes;
}

QString &ExcludedWasteCodeText()
{
    static QString text;
    return text;
}

// The callback stays set after a choice and when the chooser is shown again, until someone
// replaces it. It may be empty.
std::function<void()> &OnWasteCodeChosen()
{
    static std::function<void()> chosen;
    return chosen;
}

// A 0 in the mask allows a digit without demanding it, so a partly typed code is still accepted
// and can serve as a prefix.
QLineEdit *NewWasteCodeMaskEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    // Three digit pairs; the blanks between them are part of the text.
    edit->setInputMask(QStringLiteral("00 00 00; "));
    return edit;
}

// `count` must not exceed wsSwitchCount, and `items` must hold that many actions. Switches from
// `count` on stay off.
TWasteCodeSearchFilter FilterOfControls(const QLineEdit *code, const QLineEdit *kind, QAction *const *items, int count)
{
    TWasteCodeSearchFilter filter;
    // The text of a masked field keeps the mask's own blanks: the digits 1501 read as "15 01" with
    // a blank after it, and an empty field as blanks alone. Trimming gives "15 01" and an empty
    // prefix.
    filter.Code = code->text().trimmed();
    filter.Kind = kind->text();
    for (int i = 0; i < count; ++i)
        filter.Switches[std::size_t(i)] = items[i]->isChecked();
    return filter;
}

// Each control that really changes sends its signal, so a caller whose signals run the filter
// should hold it back meanwhile, as ClearFilter does.
void ClearFilterControls(QLineEdit *code, QLineEdit *kind, QAction *const *items, int count)
{
    code->clear();
    kind->clear();
    for (int i = 0; i < count; ++i)
        items[i]->setChecked(false);
}

// `items` must have room for `count` pointers and receives the new actions. They belong to the
// menu and the menu to the button, so the pointers are valid only as long as the button lives.
QToolButton *NewSwitchList(QWidget *parent, int count, QAction **items)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("Grupy"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    for (int i = 0; i < count; ++i) {
        items[i] = menu->addAction(WasteCodeSwitchCaptions()[std::size_t(i)]);
        items[i]->setCheckable(true);
    }
    button->setMenu(menu);
    return button;
}

TWasteCodeChoiseFrame::TWasteCodeChoiseFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(720, 560);
    CaptionLabel = new QLabel(QStringLiteral("Katalog odpadów"), MainPanel);
    CaptionLabel->setGeometry(10, 6, 300, 24);

    auto *codeLabel = new QLabel(QStringLiteral("Kod"), MainPanel);
    codeLabel->setGeometry(10, 36, 30, 21);
    WasteCodeFilter = NewWasteCodeMaskEdit(MainPanel);
    WasteCodeFilter->setObjectName(QStringLiteral("WasteCodeFilter"));
    WasteCodeFilter->setGeometry(40, 36, 80, 21);
    auto *kindLabel = new QLabel(QStringLiteral("Rodzaj"), MainPanel);
    kindLabel->setGeometry(132, 36, 45, 21);
    WasteKindFilter = new QLineEdit(MainPanel);
    WasteKindFilter->setObjectName(QStringLiteral("WasteKindFilter"));
    WasteKindFilter->setGeometry(180, 36, 300, 21);
    WasteCodeTypeFilter = NewSwitchList(MainPanel, wsSwitchCount, SwitchItems.data());
    WasteCodeTypeFilter->setObjectName(QStringLiteral("WasteCodeTypeFilter"));
    WasteCodeTypeFilter->setGeometry(490, 36, 150, 21);
    ClearWasteCodeFilter = NewButton(QStringLiteral("X"), QStringLiteral("ClearWasteCodeFilter"), MainPanel);
    ClearWasteCodeFilter->setGeometry(646, 36, 24, 21);
    ClearWasteCodeFilter->hide();

    WasteCodeTree = new QTreeWidget(MainPanel);
    WasteCodeTree->setObjectName(QStringLiteral("WasteCodeTree"));
    WasteCodeTree->setGeometry(10, 64, 700, 440);
    WasteCodeTree->setColumnCount(2);
    WasteCodeTree->setHeaderLabels({QStringLiteral("Kod"), QStringLiteral("Rodzaj")});
    WasteCodeTree->setColumnWidth(0, 190);
    WasteCodeTree->setWordWrap(true);
    WasteCodeTree->setUniformRowHeights(false);
    // The tree's key presses pass through eventFilter, where Return chooses the current node.
    WasteCodeTree->installEventFilter(this);

    SelectWasteCodeButton = NewButton(QStringLiteral("Wybierz"), QStringLiteral("SelectWasteCodeButton"), MainPanel);
    SelectWasteCodeButton->setGeometry(450, 516, 80, 30);
    CollapseWasteCodeTree = NewButton(QStringLiteral("Zwiń "), QStringLiteral("CollapseWasteCodeTree"), MainPanel);
    CollapseWasteCodeTree->setGeometry(540, 516, 80, 30);
    BackButton = NewButton(QStringLiteral("Powrót"), QStringLiteral("BackButton"), MainPanel);
    BackButton->setGeometry(630, 516, 80, 30);

    connect(SelectWasteCodeButton, &QPushButton::clicked, this, [this] { SelectWasteCodeButtonClick(); });
    connect(CollapseWasteCodeTree, &QPushButton::clicked, this, [this] { CollapseWasteCodeTreeClick(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { BackButtonClick(); });
    connect(ClearWasteCodeFilter, &QPushButton::clicked, this, [this] { ClearFilter(); });
    connect(WasteCodeTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A double click on a chapter or group is left to the tree, which opens or closes it.
        if (item && item->data(0, TreeLevelRole).toInt() == 2)
            SelectWasteCodeButtonClick();
    });
    connect(WasteCodeFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(WasteKindFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    for (QAction *item : SwitchItems)
        connect(item, &QAction::toggled, this, [this] { ApplyFilter(); });
}

void TWasteCodeChoiseFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    BuiltAfter2014 = WorkingYear() > 2014;
    BuildWasteCodeTree(*WasteCodeTree);
}

void TWasteCodeChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // Only crossing the end of 2014 changes the tree: going from 2013 to 2014 keeps it, going from
    // 2014 to 2015 builds it anew. This has to come before ApplyFilter, since new nodes have not
    // been filtered yet.
    if ((WorkingYear() > 2014) != BuiltAfter2014) {
        BuiltAfter2014 = !BuiltAfter2014;
        BuildWasteCodeTree(*WasteCodeTree);
    }
    ChosenWasteCode() = nullptr;
    ExcludedWasteCodes().clear();
    // The filter kept from the last use; an empty one collapses everything.
    ApplyFilter();
    WasteCodeTree->setFocus();
}

void TWasteCodeChoiseFrame::ApplyFrameTheme()
{
    ApplyCatalogueTreeTheme(*WasteCodeTree);
}

TWasteCodeSearchFilter TWasteCodeChoiseFrame::FilterFromControls() const
{
    return FilterOfControls(WasteCodeFilter, WasteKindFilter, SwitchItems.data(), wsSwitchCount);
}

void TWasteCodeChoiseFrame::ApplyFilter()
{
    // ClearFilter empties the controls one by one, and their signals arrive here while it does so.
    if (m_clearing)
        return;
    const TWasteCodeSearchFilter filter = FilterFromControls();
    ClearWasteCodeFilter->setVisible(filter.AnySwitch() || !filter.Code.isEmpty() || !filter.Kind.isEmpty());
    WasteCodeTypeFilter->setStyleSheet(
        filter.AnySwitch() ? QStringLiteral("QToolButton { background: %1; }").arg(GridColors().FilterActiveBack.name())
                           : QString());
    HighlightFilterMaskEdit(WasteCodeFilter, !filter.Code.isEmpty());
    HighlightFilterEdit(WasteKindFilter, !filter.Kind.isEmpty());
    TWastecodeFilt::Apply(*WasteCodeTree, filter);
}

// Runs the filter once for the whole clearing. With both fields filled and three switches on, the
// five signals would otherwise walk the tree five times. The flag must be down again before the
// last call, or that call would do nothing.
void TWasteCodeChoiseFrame::ClearFilter()
{
    m_clearing = true;
    ClearFilterControls(WasteCodeFilter, WasteKindFilter, SwitchItems.data(), wsSwitchCount);
    m_clearing = false;
    ApplyFilter();
}

TWasteCodePtr TWasteCodeChoiseFrame::CodeOfItem(const QTreeWidgetItem *item)
{
    return item ? CachedWasteCode(item->data(0, TreeIdRole).toInt()) : nullptr;
}

// Does nothing without a code. A refused code brings up the caller's message and leaves
// ChosenWasteCode as it was. An accepted one is stored, and its decrees are loaded if needed,
// before the callback runs, so the callback can use both. The panel is not closed here.
void TWasteCodeChoiseFrame::SelectWasteCodeButtonClick()
{
    const TWasteCodePtr code = CodeOfItem(WasteCodeTree->currentItem());
    if (!code)
        return;
    const TWasteCodeList &excluded = ExcludedWasteCodes();
    // The comparison is by pointer, not by id, so the caller's list must hold the same cached
    // objects as the tree's lookup returns.
    if (std::find(excluded.begin(), excluded.end(), code) != excluded.end()) {
        MainServices().ShowInfo(ExcludedWasteCodeText());
        return;
    }
    ChosenWasteCode() = code;
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    if (OnWasteCodeChosen())
        OnWasteCodeChosen()();
}

void TWasteCodeChoiseFrame::BackButtonClick()
{
    MainServices().CloseChildFrame();
}

void TWasteCodeChoiseFrame::CollapseWasteCodeTreeClick()
{
    WasteCodeTree->collapseAll();
}

bool TWasteCodeChoiseFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == WasteCodeTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectWasteCodeButtonClick();
            // The key press ends here and the tree does not handle it, even when no code could be
            // chosen.
            return true;
        }
    }
    return TBaseFrame::eventFilter(watched, event);
}
