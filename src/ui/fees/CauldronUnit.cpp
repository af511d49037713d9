/*
 * Covers the boiler register: the current company's list, the editor of one boiler and the tree
 * where its kinds are picked. The list hands a bean to the editor, which copies the bean's kinds
 * into m_kinds and works on that copy until the fields are written back. To add a kind, the editor
 * puts its own routine into the shared OnCauldronKindChosen slot and opens the tree frame, which
 * calls the routine with the kind picked. The routine must therefore be set before the chooser
 * opens. KindChosen decides whether to take the kind and closes the chooser itself.
 */
#include "CauldronUnit.h"

#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FeeEntryCombo.h"
#include "FeeSourceList.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Ids in list order, so comparing two results also compares the order. With kinds 3 and 5,
// removing 3 and adding it again gives 5, 3, which counts as a change although the set is the
// same. A null entry yields 0 instead of being dereferenced.
QList<int> CauldronKindIds(const TCauldronKindList &kinds)
{
    QList<int> ids;
    for (const TCauldronKindPtr &kind : kinds)
        ids << (kind ? kind->Id : 0);
    return ids;
}

} // namespace

// One slot shared by the whole program, created empty on the first call. It returns a reference so
// that an opener can assign to it; each opener has to set its own routine, because the slot keeps
// the last one assigned.
std::function<bool(const TCauldronKindPtr &)> &OnCauldronKindChosen()
{
    static std::function<bool(const TCauldronKindPtr &)> routine;
    return routine;
}

// ================================================================ list

TCauldronListFrame::TCauldronListFrame()
{
    SetEditorPanel(fnCauldronFrame);
    Delete = [](TCauldron &cauldron) { ConnectedDao().DeleteCauldron(std::make_shared<TCauldron>(cauldron)); };
}

void TCauldronListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista kotłów"));
    TColumnConfig name = Text(QStringLiteral("Nazwa kotła"), 179, [](const TCauldron &c) { return c.name; });
    name.EditorType = edNone;
    // Both names are lowered before the locale-aware comparison, so names that differ only in case
    // sort as equal and Polish letters follow the rules of the locale.
    name.Order(
        [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()); });
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30), name});
}

void TCauldronListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TCauldronListFrame::FetchBeans");
    // The local list stays empty without a current company, and assigning it then clears the rows
    // of the company shown before.
    TCauldronList list;
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany)
        ConnectedDao().GetCauldronList(*company, list);
    Beans = list;
}

void TCauldronListFrame::BeforeAdd()
{
    // Prepares an unsaved boiler for the editor: the start date is preset only when a period is
    // chosen, and the quantity starts at 1. The company may still be null here; the editor's Store
    // fills it in from the context before saving.
    auto cauldron = std::make_shared<TCauldron>();
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod)
        cauldron->start_date = DefaultEntryDate(PeriodSpanOf(*period, 0), false, 0).date();
    cauldron->company = WorkingContext().CurrentCompany;
    cauldron->quantity = 1;
    SelectedBean = cauldron;
}

QString TCauldronListFrame::GetListMessage(int kind)
{
    // Kind 0 is the notice that nothing is selected, 1 the question before deletion, and the
    // remaining values give the notice after it. The question tolerates a missing selection by
    // showing an empty name.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kocioł na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kocioł <sel>%1</sel>?")
            .arg(Selected() ? Selected()->name : QString());
    default:
        return QStringLiteral("Dane kotła zostały usunięte");
    }
}

void TCauldronListFrame::DeleteBeanBtnClick()
{
    // The count answers whether the source is free of records.
    DeleteSourceAfterWarning<TCauldron>(
        *this, [](const TCauldron &source) { return ConnectedDao().CountCauldronUses(source); },
        QStringLiteral("UWAGA!!!Dla tego kotła wprowadzono zużycie. Czy na pewno usunąć?"));
}

// ================================================================ editor

TCauldronFrame::TCauldronFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Kocioł"));
    SavedMessage = QStringLiteral("Kocioł został zapisany");
    FName = AddTextField(QStringLiteral("Nazwa kotła"), &TCauldron::name, true);
    FName->setObjectName(QStringLiteral("FName"));

    // The two lambdas read and write the department on the bean, as this field has its own
    // accessors and not a member pointer like the name or the dates.
    FDepartment = AddSourceDepartmentField(
        *this, [](const TBean &bean) { return Of(bean).department; },
        [](TBean &bean, const TDepartmentPtr &department) { Of(bean).department = department; });
    FQuantity =
        AddIntegerField(QStringLiteral("Ilość"), &TCauldron::quantity, IntegerColumn("cauldron", "quantity"), 1);
    FQuantity->setObjectName(QStringLiteral("FQuantity"));
    FQuantity->setFixedWidth(100);

    BeginGroup(QStringLiteral("Okres użytkowania"));
    FStartDate = AddDateField(QStringLiteral("Początek użytkowania"), &TCauldron::start_date);
    FStartDate->setObjectName(QStringLiteral("FStartDate"));
    FStartDate->setFixedWidth(120);
    FEndDate = AddDateField(QStringLiteral("Koniec użytkowania"), &TCauldron::end_date);
    FEndDate->setObjectName(QStringLiteral("FEndDate"));
    FEndDate->setFixedWidth(120);
    AddDateClearButton(FEndDate, QStringLiteral("Wyczyść datę"));
    EndGroup();

    auto *kindsBox = new QWidget(FieldsPanel);
    auto *kindsLayout = new QVBoxLayout(kindsBox);
    kindsLayout->setContentsMargins(0, 0, 0, 0);
    CauldronKindGrid = new QTableWidget(0, 3, kindsBox);
    CauldronKindGrid->setObjectName(QStringLiteral("CauldronKindGrid"));
    CauldronKindGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Lp."), QStringLiteral("Rodzaj kotła"), QStringLiteral("Id")});
    CauldronKindGrid->setColumnWidth(0, 30);
    CauldronKindGrid->setColumnWidth(1, 329);
    CauldronKindGrid->setColumnHidden(2, true);
    CauldronKindGrid->verticalHeader()->hide();
    // The cells are read-only: the grid only mirrors m_kinds, so the list changes through the two
    // buttons below and not by typing.
    CauldronKindGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CauldronKindGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CauldronKindGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CauldronKindGrid->setFixedHeight(150);
    CauldronKindGrid->setMinimumWidth(380);
    connect(CauldronKindGrid, &QTableWidget::cellClicked, this,
            [this](int row, int) { CauldronKindGridClickCell(row); });
    kindsLayout->addWidget(CauldronKindGrid);
    auto *kindButtons = new QHBoxLayout;
    AddCauldronKindBtn = new QPushButton(QStringLiteral("Dodaj"), kindsBox);
    AddCauldronKindBtn->setObjectName(QStringLiteral("AddCauldronKindBtn"));
    connect(AddCauldronKindBtn, &QPushButton::clicked, this, [this] {
        // Set on each click, since the slot is shared and may hold another opener's routine. It
        // captures this frame by bare pointer, so the frame must still exist when the chooser
        // calls it.
        OnCauldronKindChosen() = [this](const TCauldronKindPtr &kind) { return KindChosen(kind); };
        // Drops the old selection before the chooser opens. If the user goes back without
        // choosing, Usuń then asks for a selection and does not act on a kind picked earlier.
        CauldronKindGrid->clearSelection();
        m_selectedKind = nullptr;
        MainServices().OpenChildFrame(fnCauldronKindChoiseFrame);
    });
    DeleteCauldronKindBtn = new QPushButton(QStringLiteral("Usuń"), kindsBox);
    DeleteCauldronKindBtn->setObjectName(QStringLiteral("DeleteCauldronKindBtn"));
    connect(DeleteCauldronKindBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteCauldronKindBtnClick(); }); });
    kindButtons->addWidget(AddCauldronKindBtn);
    kindButtons->addWidget(DeleteCauldronKindBtn);
    kindButtons->addStretch();
    kindsLayout->addLayout(kindButtons);
    // The first callback is empty because ShowBean fills the grid through ShowKinds. The second
    // writes the working list to the bean, and the third reports a difference between that list
    // and the bean's own.
    AddCustomField(
        QStringLiteral("Typy kotła"), kindsBox, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).kinds = m_kinds; },
        [this](const TBean &bean) { return CauldronKindIds(m_kinds) != CauldronKindIds(Of(bean).kinds); });

    Store = [](TCauldron &cauldron) {
        // Saves a shared copy, completed with the company and a trimmed name, and copies it back
        // only after SaveCauldron returns. Whatever the save sets on the copy so reaches the
        // caller's bean, and an exception from it leaves that bean as it was.
        auto stored = std::make_shared<TCauldron>(cauldron);
        if (!stored->company)
            stored->company = WorkingContext().CurrentCompany;
        stored->name = stored->name.trimmed();
        ConnectedDao().SaveCauldron(stored);
        cauldron = *stored;
    };
    resize(640, 560);
}

void TCauldronFrame::ShowBean(const TBeanPtr &bean)
{
    // A stored boiler gets its kinds read afresh from the database, while a new one (Id 0) starts
    // with none. A null or foreign bean makes the cast fail and gives an empty working list.
    auto cauldron = std::dynamic_pointer_cast<TCauldron>(bean);
    if (cauldron && cauldron->Id != 0)
        ConnectedDao().GetCauldronKindToCauldronList(cauldron);
    else if (cauldron)
        cauldron->kinds.clear();
    // A copy, so that adding and removing kinds leaves the bean's list intact for the change test.
    // It is set before the base ShowBean so that the field's callbacks do not meet the list of the
    // boiler shown before.
    m_kinds = cauldron ? cauldron->kinds : TCauldronKindList();
    m_selectedKind = nullptr;
    TitleLabel->setText(cauldron && cauldron->Id != 0 ? cauldron->name : QStringLiteral("Nowy kocioł"));
    TBeanEditFrameOf<TCauldron>::ShowBean(bean);
    ShowKinds(0);
    DeleteCauldronKindBtn->setEnabled(true);
    CheckModified();
}

// Rebuilds the grid from m_kinds, one row per entry in the same order, and selects the row whose
// kind has the given id. Callers pass 0 to select nothing. It does not clear m_selectedKind when
// there is no match, so callers reset that pointer first.
void TCauldronFrame::ShowKinds(int selectedId)
{
    // Going through zero rows discards the old items and their selection before the new rows are
    // made.
    CauldronKindGrid->setRowCount(0);
    CauldronKindGrid->setRowCount(int(m_kinds.size()));
    for (int row = 0; row < int(m_kinds.size()); ++row) {
        const TCauldronKindPtr &kind = m_kinds[std::size_t(row)];
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        CauldronKindGrid->setItem(row, 0, number);
        auto *text = new QTableWidgetItem(kind->short_desc);
        text->setToolTip(kind->description);
        CauldronKindGrid->setItem(row, 1, text);
        CauldronKindGrid->setItem(row, 2, new QTableWidgetItem(QString::number(kind->Id)));
        if (kind->Id == selectedId) {
            CauldronKindGrid->selectRow(row);
            m_selectedKind = kind;
        }
    }
}

void TCauldronFrame::CauldronKindGridClickCell(int row)
{
    // The row number serves directly as an index into m_kinds. This holds only while the grid
    // keeps the order ShowKinds gave it, so sorting must not be switched on for it.
    if (row < 0 || row >= int(m_kinds.size()))
        return;
    CauldronKindGrid->selectRow(row);
    m_selectedKind = m_kinds[std::size_t(row)];
    // A kind used by the boiler's register or fee records stays.
    const auto cauldron = Bean();
    // The database is asked only for a stored boiler. With Id 0 there can be no records yet, so
    // the test stops early and the button stays enabled.
    DeleteCauldronKindBtn->setEnabled(!cauldron || cauldron->Id == 0 ||
                                      ConnectedDao().CountCauldronKindUses(*cauldron, *m_selectedKind));
}

// Called by the chooser while it is still open. Branches of the tree that are not selectable and
// kinds already present are turned down with false, which leaves the chooser open for another
// pick. An accepted kind is appended, selected in the grid and only marks the form as changed;
// nothing is saved here.
bool TCauldronFrame::KindChosen(const TCauldronKindPtr &kind)
{
    if (!kind || !kind->selectable)
        return false;
    for (const TCauldronKindPtr &present : m_kinds)
        if (present->Id == kind->Id) {
            MainServices().ShowInfo(QStringLiteral("Ten typ kotła został już dodany"));
            return false;
        }
    MainServices().CloseChildFrame();
    m_kinds.push_back(kind);
    ShowKinds(kind->Id);
    CheckModified();
    return true;
}

void TCauldronFrame::DeleteCauldronKindBtnClick()
{
    if (!m_selectedKind) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć typ kotła na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć <sel>%1</sel>?").arg(m_selectedKind->short_desc)) != mrYes)
        return;
    // The id is copied out first, because the pointer is cleared below and the rebuilt grid no
    // longer has the row. Only the working list shrinks; the bean follows when the fields are
    // written back.
    const int id = m_selectedKind->Id;
    m_kinds.erase(
        std::remove_if(m_kinds.begin(), m_kinds.end(), [id](const TCauldronKindPtr &k) { return k->Id == id; }),
        m_kinds.end());
    m_selectedKind = nullptr;
    ShowKinds(0);
    CheckModified();
}

bool TCauldronFrame::ValidateInput()
{
    // Marks the control, shows the reason and returns false, so each check can leave at once. The
    // user sees one problem at a time, in the order of the checks.
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    const QString name = FName->text().trimmed();
    if (name.isEmpty())
        return refuse(FName, QStringLiteral("Musisz wprowadzić nazwę kotła"));
    const int id = CurrentBean ? CurrentBean->Id : 0;
    // A stored boiler keeps its name unchecked; the save checks a new one again.
    if (id == 0)
        for (const TCauldronPtr &other : CachedCauldronList())
            if (other->name.trimmed() == name)
                return refuse(FName, QStringLiteral("Istnieje już kocioł o podanej nazwie"));
    if (!ChosenDepartment(FDepartment))
        return refuse(FDepartment, QStringLiteral("Musisz wybrać oddział"));
    if (m_kinds.empty())
        return refuse(CauldronKindGrid, QStringLiteral("Musisz wybrać przynajmniej jeden rodzaj kotła"));
    const QDate start = DateEditValue(FStartDate);
    const QDate end = DateEditValue(FEndDate);
    // Checked only when both dates are given, and equal dates pass. A start on 1 May with an end
    // on 30 April is refused.
    if (end.isValid() && start.isValid() && start > end)
        return refuse(FEndDate, QStringLiteral("Data wycofania kotła nie może być wcześniejsza, niż data "
                                               "rozpoczęcia używania kotła"));
    // The probe carries just the id; the period is passed separately from the date fields, so the
    // check uses what the user has typed and not what the bean holds.
    TCauldron probe;
    probe.Id = id;
    // Answers whether every stored record and use of the boiler lies inside.
    if (!ConnectedDao().CountCauldronEntriesOutsideDates(probe, start, end))
        return refuse(FStartDate, QStringLiteral("Daty użytkowania kotła %1 nie obejmują wcześniej "
                                                 "wprowadzonego zużycia lub wprowadzonych danych do raportu")
                                      .arg(UsePeriodText(start, end)));
    return TBeanEditFrameOf<TCauldron>::ValidateInput();
}

// ================================================================ kind chooser

TCauldronKindChoiseFrame::TCauldronKindChoiseFrame()
{
    const TPlainTreeChooser parts = BuildPlainTreeChooser(
        MainPanel, QStringLiteral("Rodzaje kotłów"), QStringLiteral("Rodzaj kotła"), QStringLiteral("CauldronKind"));
    CauldronKindTree = parts.Tree;
    SelectCauldronKindButton = parts.Select;
    CollapseCauldronKindTree = parts.Collapse;
    BackButton = parts.Back;
    // A double click on a node that cannot be selected does nothing here and leaves it to the tree
    // to open or close the branch. The clicked item is also the current one, which the button's
    // handler reads.
    connect(CauldronKindTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const TCauldronKindPtr kind = item ? CachedCauldronKind(item->data(0, TreeIdRole).toInt()) : nullptr;
        if (kind && kind->selectable)
            SelectCauldronKindButtonClick();
    });
    connect(SelectCauldronKindButton, &QPushButton::clicked, this, [this] { SelectCauldronKindButtonClick(); });
    resize(700, 560);
}

// Builds the tree in one pass from a flat list, so each parent must come before its children. For
// levels 0, 1, 2, 2, 0, 2 the last entry is skipped: the second level 0 clears middle, and a level
// 2 needs a level 1 above it. Clearing it keeps entries from landing under the previous branch.
void TCauldronKindChoiseFrame::BuildTree()
{
    CauldronKindTree->clear();
    QTreeWidgetItem *top = nullptr;
    QTreeWidgetItem *middle = nullptr;
    for (const TCauldronKindPtr &kind : CachedCauldronKindList()) {
        QTreeWidgetItem *item = nullptr;
        if (kind->level == 0) {
            item = new QTreeWidgetItem(CauldronKindTree);
            top = item;
            middle = nullptr;
        } else if (kind->level == 1 && top) {
            item = new QTreeWidgetItem(top);
            middle = item;
        } else if (kind->level == 2 && middle) {
            item = new QTreeWidgetItem(middle);
        }
        if (!item)
            continue;
        item->setText(0, kind->description);
        // The id travels with the item, so that a pick is looked up in the cached list and does
        // not depend on the text shown.
        item->setData(0, TreeIdRole, kind->Id);
    }
}

void TCauldronKindChoiseFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    BuildTree();
}

void TCauldronKindChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // The tree is kept between openings and built again only when it is empty. Clearing the
    // current item afterwards makes Wybierz do nothing until the user picks something anew.
    if (CauldronKindTree->topLevelItemCount() == 0)
        BuildTree();
    CauldronKindTree->setCurrentItem(nullptr);
}

void TCauldronKindChoiseFrame::SelectCauldronKindButtonClick()
{
    QTreeWidgetItem *item = CauldronKindTree->currentItem();
    if (!item)
        return;
    const TCauldronKindPtr kind = CachedCauldronKind(item->data(0, TreeIdRole).toInt());
    // Works on a copy of the routine, so assigning the slot during the call does not destroy the
    // function being run. An empty slot is skipped. The result is not needed, since KindChosen
    // closes the chooser itself.
    if (const auto routine = OnCauldronKindChosen())
        routine(kind);
}
