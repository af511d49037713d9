/*
 * Keeps the list of a company's poultry farms, edits one farm with its kinds and permit, and
 * offers the kinds in a tree to pick from. The editor works on its own kind list, m_kinds, which
 * reaches the farm only when the fields are written back, so adding or removing a kind changes
 * nothing stored until the save. The chooser knows nothing of the editor: it hands the picked kind
 * to the routine held by OnPoultryKindChosen, which the editor must set before opening it. The
 * permit combo and the cached decision list are tied by position, so the combo has to be refilled
 * after the list is reloaded.
 */
#include "PoultryUnit.h"

#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FeeEntryCombo.h"
#include "FeeSourceList.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sorting makes the comparison ignore order: kinds 7, 3 and kinds 3, 7 both give 3, 7, so removing
// a kind and adding it again does not count as a change. An empty pointer counts as id 0.
QList<int> PoultryKindIdSet(const TPoultryKindList &kinds)
{
    QList<int> ids;
    for (const TPoultryKindPtr &kind : kinds)
        ids << (kind ? kind->Id : 0);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Compares ids, not pointers, because the farm's decision and the cached one may be separate
// objects. Gives -1, which is no selection in a combo, for a farm without a decision or one whose
// decision is not in the list.
int PoultryDecisionIndex(const TFeeDecisionPtr &decision)
{
    const TFeeDecisionList &decisions = CachedList<TFeeDecision>(clkFeeDecisions);
    for (std::size_t i = 0; decision && i < decisions.size(); ++i)
        if (decisions[i]->Id == decision->Id)
            return int(i);
    return -1;
}

// The reverse of PoultryDecisionIndex: the combo's index is used directly as a position in the
// cached list. No selection, or an index past the end of the list, gives a null decision.
TFeeDecisionPtr PoultryChosenDecision(const QComboBox *combo)
{
    const TFeeDecisionList &decisions = CachedList<TFeeDecision>(clkFeeDecisions);
    const int index = combo->currentIndex();
    return index >= 0 && index < int(decisions.size()) ? decisions[std::size_t(index)] : nullptr;
}

} // namespace

// One routine is shared by the whole program, and setting it replaces the previous one. It is
// empty until the editor's add button is first clicked. The routine set there captures the editor,
// so it may be called only while that editor exists. Its result tells whether the kind was
// accepted.
std::function<bool(const TPoultryKindPtr &)> &OnPoultryKindChosen()
{
    static std::function<bool(const TPoultryKindPtr &)> routine;
    return routine;
}

// ================================================================ list

TPoultryListFrame::TPoultryListFrame()
{
    SetEditorPanel(fnPoultryFrame);
    // The data layer takes a shared pointer while the list passes a reference, so a copy of the
    // farm is wrapped for the call.
    Delete = [](TPoultry &farm) { ConnectedDao().DeletePoultry(std::make_shared<TPoultry>(farm)); };
}

void TPoultryListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista ferm"));
    TColumnConfig name = Text(QStringLiteral("Nazwa fermy"), 179, [](const TPoultry &farm) { return farm.name; });
    name.EditorType = edNone;
    // Names are compared in lower case by the rules of the user's locale, so capitals do not form
    // a block of their own and Polish letters take their proper places.
    name.Order(
        [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()); });
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30), name});
}

void TPoultryListFrame::FetchBeans()
{
    // With no company chosen the list stays empty, and assigning it still clears the farms of the
    // company shown before.
    TPoultryList list;
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany)
        ConnectedDao().GetPoultryList(*company, list);
    Beans = list;
}

void TPoultryListFrame::BeforeAdd()
{
    auto farm = std::make_shared<TPoultry>();
    // The company is set at once, so the new farm belongs to the one that was current when adding
    // began.
    farm->company = WorkingContext().CurrentCompany;
    SelectedBean = farm;
}

QString TPoultryListFrame::GetListMessage(int kind)
{
    // 0 is the text for nothing selected, 1 the question before deleting, and every other value
    // the notice after it. The question copes with no selection by leaving the name empty.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć fermę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć fermę <sel>%1</sel>?")
            .arg(Selected() ? Selected()->name : QString());
    default:
        return QStringLiteral("Dane fermy zostały usunięte");
    }
}

void TPoultryListFrame::DeleteBeanBtnClick()
{
    // The helper gets a way to count the farm's uses and the warning meant for a farm that already
    // has settlement data.
    DeleteSourceAfterWarning<TPoultry>(
        *this, [](const TPoultry &farm) { return ConnectedDao().CountPoultryUses(farm); },
        QStringLiteral("UWAGA!!!Dla tej fermy wprowadzono dane rozliczenia. Czy na pewno usunąć?"));
}

// ================================================================ editor

TPoultryFrame::TPoultryFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Ferma"));
    SavedMessage = QStringLiteral("Ferma została zapisana");
    FName = AddTextField(QStringLiteral("Nazwa fermy"), &TPoultry::name, true);
    FName->setObjectName(QStringLiteral("FName"));
    FDepartment = AddSourceDepartmentField(
        *this, [](const TBean &bean) { return Of(bean).department; },
        [](TBean &bean, const TDepartmentPtr &department) { Of(bean).department = department; });

    // The grid and its two buttons share one box, so the form can treat them as a single field.
    auto *kindsBox = new QWidget(FieldsPanel);
    auto *kindsLayout = new QVBoxLayout(kindsBox);
    kindsLayout->setContentsMargins(0, 0, 0, 0);
    PoultryKindGrid = new QTableWidget(0, 3, kindsBox);
    PoultryKindGrid->setObjectName(QStringLiteral("PoultryKindGrid"));
    PoultryKindGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Lp."), QStringLiteral("Rodzaj hodowli"), QStringLiteral("Id")});
    PoultryKindGrid->setColumnWidth(0, 30);
    PoultryKindGrid->setColumnWidth(1, 329);
    // The id column is filled but hidden; the code finds a kind by its row number in m_kinds.
    PoultryKindGrid->setColumnHidden(2, true);
    PoultryKindGrid->verticalHeader()->hide();
    PoultryKindGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PoultryKindGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PoultryKindGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PoultryKindGrid->setFixedHeight(150);
    PoultryKindGrid->setMinimumWidth(380);
    connect(PoultryKindGrid, &QTableWidget::cellClicked, this, [this](int row, int) { PoultryKindGridClickCell(row); });
    kindsLayout->addWidget(PoultryKindGrid);
    auto *kindButtons = new QHBoxLayout;
    AddPoultryKindBtn = new QPushButton(QStringLiteral("Dodaj"), kindsBox);
    AddPoultryKindBtn->setObjectName(QStringLiteral("AddPoultryKindBtn"));
    connect(AddPoultryKindBtn, &QPushButton::clicked, this, [this] {
        // The routine must be in place before the chooser opens, since the chooser calls whatever
        // is held there at the moment of the pick.
        OnPoultryKindChosen() = [this](const TPoultryKindPtr &kind) { return KindChosen(kind); };
        // The grid's highlight and m_selectedKind are dropped together, so the delete button
        // cannot act on a kind that no longer looks selected.
        PoultryKindGrid->clearSelection();
        m_selectedKind = nullptr;
        MainServices().OpenChildFrame(fnPoultryKindChoiseFrame);
    });
    DeletePoultryKindBtn = new QPushButton(QStringLiteral("Usuń"), kindsBox);
    DeletePoultryKindBtn->setObjectName(QStringLiteral("DeletePoultryKindBtn"));
    connect(DeletePoultryKindBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeletePoultryKindBtnClick(); }); });
    kindButtons->addWidget(AddPoultryKindBtn);
    kindButtons->addWidget(DeletePoultryKindBtn);
    kindButtons->addStretch();
    kindsLayout->addLayout(kindButtons);
    // The first routine does nothing because ShowBean fills the grid itself. The second writes
    // m_kinds to the farm, and the third compares the two to tell whether the field was changed.
    AddCustomField(
        QStringLiteral("Rodzaje hodowli"), kindsBox, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).kinds = m_kinds; },
        [this](const TBean &bean) { return PoultryKindIdSet(m_kinds) != PoultryKindIdSet(Of(bean).kinds); });

    BeginGroup(QStringLiteral("Informacje o pozwoleniu na emisję "));
    FDecisionRequired = AddFlagField(QStringLiteral("Wymagane pozwolenie"), &TPoultry::decision_required);
    FDecisionRequired->setObjectName(QStringLiteral("FDecisionRequired"));
    FNoDecision = AddFlagField(QStringLiteral("Brak pozwolenia"), &TPoultry::no_decision);
    FNoDecision->setObjectName(QStringLiteral("FNoDecision"));
    FFeeDecision = new QComboBox(FieldsPanel);
    FFeeDecision->setObjectName(QStringLiteral("FFeeDecision"));
    AddCustomField(
        QStringLiteral("Pozwolenie"), FFeeDecision, false,
        [this](const TBean &bean) {
            // The combo is rebuilt from the cached list each time a farm is shown, in the list's
            // own order. That order is what lets a combo index stand for a decision.
            FFeeDecision->clear();
            for (const TFeeDecisionPtr &decision : CachedList<TFeeDecision>(clkFeeDecisions))
                FFeeDecision->addItem(decision->GetDisplayName());
            FFeeDecision->setCurrentIndex(PoultryDecisionIndex(Of(bean).decision));
        },
        [this](TBean &bean) { Of(bean).decision = PoultryChosenDecision(FFeeDecision); },
        [this](const TBean &bean) {
            const TFeeDecisionPtr chosen = PoultryChosenDecision(FFeeDecision);
            // A missing decision counts as id 0 on both sides, so no choice against no stored
            // permit is not a change.
            return (chosen ? chosen->Id : 0) != (Of(bean).decision ? Of(bean).decision->Id : 0);
        });
    EndGroup();
    // A rise of 500 % means 100 % + 500 %, which is the factor of six applied when the fee of a
    // farm lacking its required permit is computed.
    auto *hint =
        new QLabel(QStringLiteral("W przypadku braku wymaganego pozwolenia naliczana opłata jest podwyższona o 500%"),
                   FieldsPanel);
    hint->setWordWrap(true);
    // The hint holds no data, so its routines neither read nor write the farm and never report a
    // change.
    AddCustomField(
        QString(), hint, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });
    // Checking or unchecking either flag drops the chosen permit.
    connect(FDecisionRequired, &QCheckBox::clicked, this, [this] {
        // A lacking permit has meaning only where one is required, so this flag falls with the
        // other. The clicked signal comes from the user and not from setChecked, so showing a
        // stored farm does not wipe its permit.
        if (!FDecisionRequired->isChecked())
            FNoDecision->setChecked(false);
        FFeeDecision->setCurrentIndex(-1);
        ShowPermitState();
    });
    connect(FNoDecision, &QCheckBox::clicked, this, [this] {
        FFeeDecision->setCurrentIndex(-1);
        ShowPermitState();
    });
    // Unlike clicked, this signal also fires when code changes the index, so clearing the permit
    // from either flag is noticed too.
    connect(FFeeDecision, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });

    Store = [](TPoultry &farm) {
        // The save works on a copy, which is copied back afterwards. The farm thus receives the
        // trimmed name and whatever the save wrote into the record, and stays as it was if the
        // save throws.
        auto stored = std::make_shared<TPoultry>(farm);
        if (!stored->company)
            stored->company = WorkingContext().CurrentCompany;
        stored->name = stored->name.trimmed();
        ConnectedDao().SavePoultry(stored);
        farm = *stored;
    };
    resize(640, 600);
}

void TPoultryFrame::ResetFrame()
{
    TBeanEditFrameOf<TPoultry>::ResetFrame();
    // The decisions are reloaded here and the combo is refilled from them in ShowBean, so a reset
    // has to be followed by showing a farm.
    ReloadCachedList(clkFeeDecisions);
    // These farms serve the check for a repeated name in ValidateInput. Clearing first keeps
    // another company's names out when no company is chosen.
    m_farms.clear();
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany)
        ConnectedDao().GetPoultryList(*company, m_farms);
}

void TPoultryFrame::ShowBean(const TBeanPtr &bean)
{
    auto farm = std::dynamic_pointer_cast<TPoultry>(bean);
    // The kinds of a stored farm are loaded only now, when it is opened, while a new farm starts
    // with none.
    if (farm && farm->Id != 0)
        ConnectedDao().LoadPoultryKindLinks(farm);
    else if (farm)
        farm->kinds.clear();
    // This must come before the base ShowBean: the kinds field is compared with m_kinds, and a
    // list left from the previous farm would look like a change.
    m_kinds = farm ? farm->kinds : TPoultryKindList();
    m_selectedKind = nullptr;
    TitleLabel->setText(farm && farm->Id != 0 ? farm->name : QStringLiteral("Nowa ferma"));
    TBeanEditFrameOf<TPoultry>::ShowBean(bean);
    ShowKinds();
    DeletePoultryKindBtn->setEnabled(true);
    // The enabled states follow from the two flags, so they are set only after the base ShowBean
    // has put the farm's values into the fields.
    FNoDecision->setEnabled(FDecisionRequired->isChecked());
    FFeeDecision->setEnabled(FDecisionRequired->isChecked() && !FNoDecision->isChecked());
    CheckModified();
}

// Keeps the permit fields in step with the flags. With a permit required and not lacking, both
// later fields are open; with it required and lacking, the combo is closed; with it not required,
// both are closed.
void TPoultryFrame::ShowPermitState()
{
    FNoDecision->setEnabled(FDecisionRequired->isChecked());
    FFeeDecision->setEnabled(FDecisionRequired->isChecked() && !FNoDecision->isChecked());
    CheckModified();
}

void TPoultryFrame::ShowKinds()
{
    // Going through zero rows removes the old cells and the old highlight before the new rows are
    // made.
    PoultryKindGrid->setRowCount(0);
    PoultryKindGrid->setRowCount(int(m_kinds.size()));
    // Row n shows m_kinds[n], and a click is turned back into a kind by that position, so the grid
    // must not be sorted on its own.
    for (int row = 0; row < int(m_kinds.size()); ++row) {
        const TPoultryKindPtr &kind = m_kinds[std::size_t(row)];
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        PoultryKindGrid->setItem(row, 0, number);
        auto *text = new QTableWidgetItem(kind->short_desc);
        text->setToolTip(kind->short_desc);
        PoultryKindGrid->setItem(row, 1, text);
        PoultryKindGrid->setItem(row, 2, new QTableWidgetItem(QString::number(kind->Id)));
    }
}

void TPoultryFrame::PoultryKindGridClickCell(int row)
{
    // Checked because the row is used as an index into m_kinds.
    if (row < 0 || row >= int(m_kinds.size()))
        return;
    PoultryKindGrid->selectRow(row);
    m_selectedKind = m_kinds[std::size_t(row)];
    // A kind the farm's fee records use stays.
    const auto farm = Bean();
    DeletePoultryKindBtn->setEnabled(!farm || farm->Id == 0 ||
                                     ConnectedDao().CountPoultryKindUses(*farm, *m_selectedKind));
}

bool TPoultryFrame::KindChosen(const TPoultryKindPtr &kind)
{
    // Headings of the tree are kinds too but are not selectable, so they are refused here without
    // a message.
    if (!kind || !kind->selectable)
        return false;
    // A kind may appear once per farm. On a repeat the chooser stays open, so the user can pick
    // another.
    for (const TPoultryKindPtr &present : m_kinds)
        if (present->Id == kind->Id) {
            MainServices().ShowInfo(QStringLiteral("Ten rodzaj hodowli został już dodany"));
            return false;
        }
    // The chooser is closed only once the kind is accepted; both refusals above return before
    // this.
    MainServices().CloseChildFrame();
    m_kinds.push_back(kind);
    ShowKinds();
    CheckModified();
    return true;
}

void TPoultryFrame::DeletePoultryKindBtnClick()
{
    if (!m_selectedKind) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć rodzaj hodowli na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć <sel>%1</sel>?").arg(m_selectedKind->short_desc)) != mrYes)
        return;
    // The id is taken by value and the removal goes by id, so it does not depend on the grid's
    // current row.
    const int id = m_selectedKind->Id;
    m_kinds.erase(
        std::remove_if(m_kinds.begin(), m_kinds.end(), [id](const TPoultryKindPtr &k) { return k->Id == id; }),
        m_kinds.end());
    // Cleared so that a second click on the button asks for a selection instead of acting on the
    // removed kind.
    m_selectedKind = nullptr;
    ShowKinds();
    CheckModified();
}

bool TPoultryFrame::ValidateInput()
{
    // Marks the field, tells the user and returns false, so each check can end the validation in
    // one line. Only the first failed check is reported.
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    const QString name = FName->text().trimmed();
    if (name.isEmpty())
        return refuse(FName, QStringLiteral("Musisz wprowadzić nazwę fermy"));
    // A stored farm keeps its name unchecked; the save checks a new one again.
    if (!CurrentBean || CurrentBean->Id == 0) {
        // Both names are trimmed but compared with capitals kept, so "Ferma" and " Ferma " clash
        // while "ferma" does not. The names are those read at the last reset.
        for (const TPoultryPtr &other : m_farms)
            if (other->name.trimmed() == name)
                return refuse(FName, QStringLiteral("Istnieje już ferma o podanej nazwie"));
    }
    if (!ChosenDepartment(FDepartment))
        return refuse(FDepartment, QStringLiteral("Musisz wybrać oddział"));
    if (m_kinds.empty())
        return refuse(PoultryKindGrid, QStringLiteral("Musisz wybrać przynajmniej jeden rodzaj hodowli"));
    // A permit has to be chosen only when one is required and not marked as lacking, which is the
    // same state in which the combo is enabled.
    if (FDecisionRequired->isChecked() && !FNoDecision->isChecked() && !PoultryChosenDecision(FFeeDecision))
        return refuse(FFeeDecision, QStringLiteral("Należy wybrać decyzję"));
    // The base checks come last, so the messages specific to a farm are shown first.
    return TBeanEditFrameOf<TPoultry>::ValidateInput();
}

// ================================================================ kind chooser

TPoultryKindChoiseFrame::TPoultryKindChoiseFrame()
{
    const TPlainTreeChooser parts =
        BuildPlainTreeChooser(MainPanel, QStringLiteral("Rodzaje hodowli"), QStringLiteral("Opis rodzaju hodowli"),
                              QStringLiteral("PoultryKind"));
    PoultryKindTree = parts.Tree;
    SelectPoultryKindButton = parts.Select;
    CollapsePoultryKindTree = parts.Collapse;
    BackButton = parts.Back;
    connect(PoultryKindTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A double click on a heading is ignored here and keeps its usual effect of opening or
        // closing the branch. Only a selectable kind goes on to the button's routine, which reads
        // the tree's current item.
        const int id = item ? item->data(0, TreeIdRole).toInt() : 0;
        for (const TPoultryKindPtr &kind : m_kinds)
            if (kind->Id == id && kind->selectable)
                SelectPoultryKindButtonClick();
    });
    connect(SelectPoultryKindButton, &QPushButton::clicked, this, [this] { SelectPoultryKindButtonClick(); });
    resize(700, 560);
}

// Builds three levels from a flat list in which each kind must follow its parent. Levels 0, 1, 2,
// 2, 1 give one top item with two branches, the first holding two kinds. The last item seen at
// levels 0 and 1 is remembered as the parent for what comes next.
void TPoultryKindChoiseFrame::BuildTree()
{
    ConnectedDao().GetPoultryKinds(m_kinds);
    PoultryKindTree->clear();
    QTreeWidgetItem *top = nullptr;
    QTreeWidgetItem *middle = nullptr;
    for (const TPoultryKindPtr &kind : m_kinds) {
        QTreeWidgetItem *item = nullptr;
        if (kind->level == 0) {
            item = new QTreeWidgetItem(PoultryKindTree);
            top = item;
            // A new top item starts without a branch; otherwise a following level 2 kind would be
            // hung under the previous top item.
            middle = nullptr;
        } else if (kind->level == 1 && top) {
            item = new QTreeWidgetItem(top);
            middle = item;
        } else if (kind->level == 2 && middle) {
            item = new QTreeWidgetItem(middle);
        }
        // A kind whose parent has not been seen, or whose level is above 2, is left out of the
        // tree though it stays in m_kinds.
        if (!item)
            continue;
        item->setText(0, kind->description);
        item->setData(0, TreeIdRole, kind->Id);
    }
}

void TPoultryKindChoiseFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    BuildTree();
}

void TPoultryKindChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // A tree already built is kept as it is, so the kinds are read again only when the first
    // reading gave nothing.
    if (PoultryKindTree->topLevelItemCount() == 0)
        BuildTree();
    // No pick carries over from the last visit, and until an item becomes current the select
    // button does nothing.
    PoultryKindTree->setCurrentItem(nullptr);
}

void TPoultryKindChoiseFrame::SelectPoultryKindButtonClick()
{
    QTreeWidgetItem *item = PoultryKindTree->currentItem();
    if (!item)
        return;
    const int id = item->data(0, TreeIdRole).toInt();
    for (const TPoultryKindPtr &kind : m_kinds)
        if (kind->Id == id) {
            // The routine is copied before the call, so it stays whole even if the shared one is
            // replaced while it runs. With none set, the pick has no effect. Its result is not
            // used, because the editor's routine closes the chooser itself when it accepts the
            // kind.
            if (const auto routine = OnPoultryKindChosen())
                routine(kind);
            return;
        }
}
