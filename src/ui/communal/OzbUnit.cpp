/*
 * Keeps the register of liquid waste: a list of cards, one per commune, the card with its grid of
 * receipts and hand-overs, the editor of a single entry, and a small step for picking a
 * contractor. The list loads a stored card's entries before opening it, and entries can be added
 * only once the card itself has been saved. An entry's type, 0 for a receipt and 1 for a
 * hand-over, decides its editor, its grid columns and whether bulk assignments touch it. Entry
 * editors save on their own and report back through OnSaved, after which the card reads its
 * entries again and refills the grid. The card also hands its commune's agglomerations to the
 * entry editors.
 */
#include "OzbUnit.h"

#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "CommunalGrids.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in this list is the value stored in an entry's kind, so 1 means "Ścieki komunalne".
// The editor's combo and the grid column both rely on it; reordering the texts would change what
// saved entries show.
const QStringList &OzbKinds()
{
    static const QStringList kinds{QStringLiteral("Ścieki bytowe"), QStringLiteral("Ścieki komunalne"),
                                   QStringLiteral("Ścieki przemysłowe")};
    return kinds;
}

// Gives 0 without a current period, which makes AddBeanBtnClick refuse a new card just as it does
// for a year before 2013.
int PeriodYearNow()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// A volume column of the entries of one type: empty on the other type's rows.
TColumnConfig OzbVolumeColumn(const QString &caption, int type)
{
    // For a receipt of 12.5 the "Odebrane" column holds 12.5 and the "Przekazane" column 0.0, so
    // each column's values cover only its own type.
    TColumnConfig column = KeoMassColumn(NumberColumn<TOzbElement>(
        caption, 85, 4, [type](const TOzbElement &e) { return e.type == type ? e.mass : 0.0; }));
    // The text is set separately from the value so that a row of the other type is blank rather
    // than showing a zero volume.
    column.Text = [type](const TBean &bean) {
        const auto &entry = static_cast<const TOzbElement &>(bean);
        return entry.type == type ? FormatGridNumber(entry.mass, 4) : QString();
    };
    return column;
}

// A missing bean counts as id 0, so two missing beans compare as equal and the change tests of the
// fields need no null checks of their own.
int IdOfBean(const TBeanPtr &bean)
{
    return bean ? bean->Id : 0;
}

// The receipts the bulk assignments change: hand-overs are left as they are.
template <typename F> void ChangeMarkedReceipts(const TOzbElementList &marked, F change)
{
    // Marks may lie on both types of entry, so the type is tested here and the callers can pass
    // every marked entry as it is.
    for (const TOzbElementPtr &shown : marked) {
        if (shown->type != 0)
            continue;
        // The change is laid over a freshly loaded entry, not over the grid's row. The row's
        // object stays as it was, which is why the callers run ReloadEntries afterwards to show
        // the result.
        auto entry = std::make_shared<TOzbElement>();
        entry->Id = shown->Id;
        ConnectedDao().LoadOzbElement(*entry);
        change(*entry);
        ConnectedDao().SaveOzbElement(entry);
    }
}

} // namespace

// ================================================================ list (57)

TOzbListFrame::TOzbListFrame()
{
    SetEditorPanel(fnOzbFrame);
    Delete = [](TOzb &card) { ConnectedDao().SetOzbDeleted(card); };
}

void TOzbListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista kart nieczystości"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30).Align(Qt::AlignCenter),
                Text(QStringLiteral("Nr karty"), 100, [](const TOzb &card) { return card.number.text(); })
                    .Order(CardNumberOrder),
                Text(QStringLiteral("Gmina"), 179,
                     [](const TOzb &card) { return card.commune ? card.commune->GetDisplayName() : QString(); })});
}

void TOzbListFrame::FetchBeans()
{
    // The cache is refreshed before it is copied; without this the list would show the cards as
    // they were at the previous load.
    ReloadCachedList(clkOzbs);
    Beans = CachedList<TOzb>(clkOzbs);
}

void TOzbListFrame::AddBeanBtnClick()
{
    // The limit is on the year of the current period, not on today's date: 2012 is refused and
    // 2013 is the first year let through.
    if (PeriodYearNow() <= 2012) {
        MainServices().ShowInfo(QStringLiteral("Karta nieczystości dla gmin można zakładać od 2013 roku"));
        return;
    }
    TBeanListFrameOf<TOzb>::AddBeanBtnClick();
}

void TOzbListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // The entries are put into the bean before the editor opens, because the card's ShowBean fills
    // its grid straight from them. A new card has no id to load by and is passed on unchanged.
    if (bean && bean->Id > 0)
        ConnectedDao().GetOzbElementList(std::static_pointer_cast<TOzb>(bean));
    TBeanListFrameOf<TOzb>::OpenEditor(bean, replace);
}

QString TOzbListFrame::GetListMessage(int kind)
{
    // Kind 0 is the prompt when nothing is selected, 1 the question before deleting, and any other
    // value the notice afterwards. The question guards against an empty selection and then simply
    // carries no number.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kartę <sel>") +
               (SelectedBean ? Selected()->number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Karta została usunięta");
    }
}

// ================================================================ card (155)

TOzbFrame::TOzbFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Ewidencja nieczystości"));
    NumberEdit = AddTextField(QStringLiteral("Numer karty"), &TOzb::number);
    NumberingKind = dkOzb;

    // The combo and the label share one row, and ShowCommune makes just one of them visible: the
    // combo for a new card, the label for a stored one.
    auto *communeBox = new QWidget(FieldsPanel);
    auto *communeRow = new QHBoxLayout(communeBox);
    communeRow->setContentsMargins(0, 0, 0, 0);
    FCommune = new QComboBox(communeBox);
    FCommuneL = NewValueLabel(communeBox);
    communeRow->addWidget(FCommune, 1);
    communeRow->addWidget(FCommuneL, 1);
    connect(FCommune, &QComboBox::activated, this, [this] { CheckModified(); });
    // The commune is written only while the card has no id, so a stored card keeps its commune for
    // good. The last function can answer "no change" at all times, because HasChanges already
    // reports a new card as changed and a stored one cannot change here.
    AddCustomField(
        QStringLiteral("Gmina"), communeBox, true, [this](const TBean &) { ShowCommune(); },
        [this](TBean &bean) {
            TOzb &card = Of(bean);
            // The combo position is used directly as an index into m_infos, so the combo must be
            // filled from that list in the same order.
            const int index = FCommune->currentIndex();
            if (card.Id == 0 && index >= 0 && index < int(m_infos.size()))
                card.commune = m_infos[std::size_t(index)]->commune;
        },
        [](const TBean &) { return false; });
    FComment = AddMemoField(QStringLiteral("Uwagi"), &TOzb::comment);
    FComment->setFixedHeight(48);

    AddRule(
        NumberEdit,
        [this] {
            const QString typed = NumberEdit->text();
            // A new card may leave the number empty, which the placeholder announces as automatic
            // numbering, but not type only spaces. A stored card needs a visible number: an empty
            // text passes for id 0 and fails for id 12.
            return Bean()->Id == 0 ? typed.isEmpty() || !typed.trimmed().isEmpty() : !typed.trimmed().isEmpty();
        },
        QStringLiteral("Należy wprowadzić numer karty"));
    AddRule(
        NumberEdit,
        [this] {
            // Numbers are compared by their key, not by the typed text. An empty key passes here,
            // since whether a number may be missing is decided by the rule above.
            const QString typed = DocumentNumberKey(NumberEdit->text());
            if (typed.isEmpty())
                return true;
            // The check runs against newly read cards, and the card's own id is skipped so that
            // saving it again under its old number is not taken for a duplicate.
            ReloadCachedList(clkOzbs);
            for (const TOzbPtr &card : CachedList<TOzb>(clkOzbs))
                if (card->Id != Bean()->Id && DocumentNumberKey(card->number.text()) == typed)
                    return false;
            return true;
        },
        QStringLiteral("Karta z podanym numerem już istnieje"));
    AddRule(
        FCommune, [this] { return Bean()->Id != 0 || FCommune->currentIndex() >= 0; },
        QStringLiteral("Musisz wybrać gminę"));
    AddRule(
        FCommune,
        [this] {
            const int index = FCommune->currentIndex();
            // Only a new card is checked, as a stored card would find itself in the list. A
            // missing choice passes too, because the rule before this one already reports it.
            if (Bean()->Id != 0 || index < 0 || index >= int(m_infos.size()))
                return true;
            const int commune = IdOfBean(m_infos[std::size_t(index)]->commune);
            // Read again: another workstation may have made one meanwhile.
            ReloadCachedList(clkOzbs);
            for (const TOzbPtr &card : CachedList<TOzb>(clkOzbs))
                if (IdOfBean(card->commune) == commune)
                    return false;
            return true;
        },
        QStringLiteral("Karta dla wybranej gminy już istnieje"));
    // Department and period are set at the first save only, so editing a card later, in another
    // period or department, does not move it there.
    Store = [](TOzb &card) {
        const TWorkingContext &context = WorkingContext();
        if (card.Id == 0) {
            card.department = context.CurrentDepartment;
            card.period = context.CurrentPeriod;
        }
        card.number = card.number.text().trimmed();
        // The save takes a shared pointer while the card arrives as a reference, so a copy is
        // saved and its id brought back. Without the id the card would still count as new:
        // AddEntry would refuse entries and the next save would set department and period again.
        auto held = std::make_shared<TOzb>(card);
        ConnectedDao().SaveOzb(held);
        card.Id = held->Id;
    };
    SavedMessage = QStringLiteral("Karta została zapisana");

    // The entries under the card's data.
    auto *entries = new QWidget(FieldsPanel);
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 0, 0, 0);
    const auto receipt = [](const TOzbElement &e) { return e.type == 0; };
    // The column order is fixed by the oc constants: the click handlers find the mark column, and
    // Export the kind and volume columns, by position. A column added or moved here needs the
    // constants changed with it. Columns of width 0 are hidden.
    OzbElementGrid = NewCommunalListGrid(
        entries,
        {RowNumberColumn(QStringLiteral("Lp."), 44),
         KeoDateRangeColumn(
             DateColumn<TOzbElement>(QStringLiteral("Data"), 80, [](const TOzbElement &e) { return e.date; })),
         OzbVolumeColumn(QStringLiteral("Odebrane"), 0),
         TextColumn<TOzbElement>(
             QStringLiteral("Kontrahent"), 110,
             [receipt](const TOzbElement &e) { return receipt(e) ? e.contrahent_name : QString(); }),
         TextColumn<TOzbElement>(QStringLiteral("Inny adres"), 0, [](const TOzbElement &) { return QString(); }),
         OzbVolumeColumn(QStringLiteral("Przekazane"), 1),
         KeoCheckListColumn(TextColumn<TOzbElement>(QStringLiteral("Zlewnia"), 110,
                                                    [receipt](const TOzbElement &e) {
                                                        // The column names where the waste went. A receipt
                                                        // has a separate catchment for that, while on a
                                                        // hand-over the contractor is itself the receiver.
                                                        return receipt(e) ? e.catchment_name : e.contrahent_name;
                                                    }),
                            1),
         KeoCheckListColumn(TextColumn<TOzbElement>(QStringLiteral("Aglomeracja"), 110,
                                                    [](const TOzbElement &e) { return e.agglomeration_name; }),
                            2),
         FlagColumn<TOzbElement>(QStringLiteral("✓"), 30, [](const TOzbElement &e) { return e.Selected; })
             .Filter(edNone),
         TextColumn<TOzbElement>(QStringLiteral("Rodzaj"), 0,
                                 [](const TOzbElement &e) {
                                     // A kind outside the list gives an empty text; this covers
                                     // -1, the value AddEntry gives an entry before a kind is
                                     // chosen.
                                     return e.kind >= 0 && e.kind < OzbKinds().size() ? OzbKinds()[e.kind] : QString();
                                 }),
         TextColumn<TOzbElement>(QStringLiteral("Typ"), 0, [receipt](const TOzbElement &e) {
             return receipt(e) ? QStringLiteral("Przyjęcie") : QStringLiteral("Przekazanie");
         })});
    OzbElementGrid->SetHeaderRows(1, 34);
    OzbElementGrid->setMinimumHeight(260);
    column->addWidget(OzbElementGrid, 1);
    connect(OzbElementGrid, &TBeanGrid::CellClicked, this, [this](int row, int col) {
        if (col != ocMark || row < 0 || row >= OzbElementGrid->Model->ShownCount())
            return;
        // The row is looked up among the shown rows, since with a filter active it differs from
        // the position in the card's entries. The mark is set on the bean directly, so the
        // viewport has to be told to repaint.
        TBean *entry = OzbElementGrid->Model->ShownBean(row);
        entry->Selected = !entry->Selected;
        OzbElementGrid->View->viewport()->update();
    });
    connect(OzbElementGrid, &TBeanGrid::CellDoubleClicked, this, [this](int, int col) {
        // A double click on the mark column is left out, so that toggling a mark quickly does not
        // open the editor.
        RunButtonHandler([this, col] {
            if (col != ocMark)
                EditEntry();
        });
    });
    connect(OzbElementGrid, &TBeanGrid::HeaderClicked, this, [this](int col) {
        if (col != ocMark || !Bean())
            return;
        // One unmarked entry is enough to mark them all; only when all are marked does the click
        // clear them. With 3 of 5 marked, the first click gives 5 and the second 0. Entries hidden
        // by a filter are included.
        const bool all = std::any_of(Bean()->elements.begin(), Bean()->elements.end(),
                                     [](const TOzbElementPtr &e) { return !e->Selected; });
        for (const TOzbElementPtr &entry : Bean()->elements)
            entry->Selected = all;
        OzbElementGrid->View->viewport()->update();
    });

    auto *buttons = new QHBoxLayout;
    OzbElementReceivedBtn = new QPushButton(QStringLiteral("Odbiór"), entries);
    OzbElementGivenBtn = new QPushButton(QStringLiteral("Przekazanie"), entries);
    EditOzbElementBtn = new QPushButton(QStringLiteral("Edytuj"), entries);
    DeleteOzbElementBtn = new QPushButton(QStringLiteral("Usuń"), entries);
    for (QPushButton *button : {OzbElementReceivedBtn, OzbElementGivenBtn, EditOzbElementBtn, DeleteOzbElementBtn})
        buttons->addWidget(button);
    auto *filter = new QGroupBox(QStringLiteral("Filtr"), entries);
    auto *filterRow = new QHBoxLayout(filter);
    filterRow->addWidget(new QLabel(QStringLiteral("Rodzaj"), filter));
    ReceivedFilter = new QCheckBox(QStringLiteral("Odbiór"), filter);
    GivenFilter = new QCheckBox(QStringLiteral("Przekazanie"), filter);
    ClearTypeFilterBtn = new QPushButton(QStringLiteral("Wyczyść"), filter);
    filterRow->addWidget(ReceivedFilter);
    filterRow->addWidget(GivenFilter);
    filterRow->addWidget(ClearTypeFilterBtn);
    buttons->addWidget(filter);
    buttons->addStretch();
    column->addLayout(buttons);

    auto *lower = new QHBoxLayout;
    lower->addWidget(new QLabel(QStringLiteral("Aglomeracja"), entries));
    FAgglomeration = new QComboBox(entries);
    FAgglomeration->setMinimumWidth(160);
    lower->addWidget(FAgglomeration);
    SelectedActionBtn = new QPushButton(QStringLiteral("Zaznaczone"), entries);
    SelectedActionMenu = new QMenu(SelectedActionBtn);
    SelectedActionMenu->addAction(QStringLiteral("Przypisz aglomerację"), this,
                                  [this] { RunButtonHandler([this] { AssignAgglomeration(); }); });
    SelectedActionMenu->addAction(QStringLiteral("Przypisz zlewnię"), this,
                                  [this] { RunButtonHandler([this] { AssignStation(); }); });
    SelectedActionBtn->setMenu(SelectedActionMenu);
    lower->addWidget(SelectedActionBtn);
    lower->addStretch();
    ExportOzbBtn = new QPushButton(QStringLiteral("Export..."), entries);
    lower->addWidget(ExportOzbBtn);
    column->addLayout(lower);
    AddFieldRow(QString(), entries, false);

    connect(OzbElementReceivedBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddEntry(0); }); });
    connect(OzbElementGivenBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddEntry(1); }); });
    connect(EditOzbElementBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { EditEntry(); }); });
    connect(DeleteOzbElementBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteEntry(); }); });
    connect(ExportOzbBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Export(); }); });
    for (QCheckBox *box : {ReceivedFilter, GivenFilter})
        connect(box, &QCheckBox::toggled, this, [this] { ApplyFilters(); });
    connect(ClearTypeFilterBtn, &QPushButton::clicked, this, [this] {
        // With the signals blocked, unticking two boxes does not filter twice through an
        // intermediate state; ApplyFilters is then called once by hand.
        const QSignalBlocker first(ReceivedFilter), second(GivenFilter);
        ReceivedFilter->setChecked(false);
        GivenFilter->setChecked(false);
        ApplyFilters();
    });
    connect(OzbElementGrid, &TBeanGrid::FilterEdited, this, [this] { ApplyFilters(); });
    resize(860, 700);
}

// Returns a reference to the stored function, so a caller can replace the file dialog with another
// source of the name. Export treats both an empty function and an empty name as a cancelled
// export.
std::function<QString()> &TOzbFrame::ExportFileName()
{
    static std::function<QString()> ask = [] {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Export"),
                                            InDocumentsFolder(QStringLiteral("ozb.xlsx")),
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"));
    };
    return ask;
}

void TOzbFrame::ResetFrame()
{
    TBeanEditFrameOf<TOzb>::ResetFrame();
    ReloadCachedList(clkCommuneInfos);
    // The copy held here is the one that combo positions index into. Reloads of the shared cache
    // elsewhere do not alter its order while a card is open.
    m_infos = CachedList<TCommuneInfo>(clkCommuneInfos);
}

void TOzbFrame::ShowBean(const TBeanPtr &bean)
{
    // The base ShowBean runs the field functions, among them ShowCommune, which needs the
    // communes. They are therefore loaded first if the frame has not been reset yet.
    if (m_infos.empty())
        ResetFrame();
    TBeanEditFrameOf<TOzb>::ShowBean(bean);
    const TOzbPtr card = Bean();
    if (!card)
        return;
    NumberEdit->setPlaceholderText(card->Id == 0 ? QStringLiteral("{automatyczne}") : QString());
    {
        // The type filter is cleared silently, because FillGrid below applies the filters anyway,
        // and by then the grid holds the new card's entries.
        const QSignalBlocker first(ReceivedFilter), second(GivenFilter);
        ReceivedFilter->setChecked(false);
        GivenFilter->setChecked(false);
    }
    ResetFilterRow(*OzbElementGrid);
    // FillGrid keeps the selected id when it can, so the previous card's selection is dropped
    // before it runs.
    OzbElementGrid->Model->SetSelectedId(-1);
    FillGrid();
    // A new card has to be saved before anything else.
    if (card->Id == 0)
        CheckModified();
}

// A new card counts as changed even if nothing was typed. The commune field never reports a change
// itself, so the field tests alone would miss a commune picked on a new card.
bool TOzbFrame::HasChanges()
{
    const TOzbPtr card = Bean();
    if (!card)
        return false;
    if (card->Id == 0)
        return true;
    return TBeanEditFrameOf<TOzb>::HasChanges();
}

// Matches by commune id, as the card holds the commune and not its info record. Null, for a card
// without a commune or one absent from m_infos, leaves the bulk assignment with "Brak" as its only
// choice.
TCommuneInfoPtr TOzbFrame::InfoOfCard() const
{
    const TOzbPtr card = Bean();
    if (!card || !card->commune)
        return nullptr;
    for (const TCommuneInfoPtr &info : m_infos)
        if (IdOfBean(info->commune) == card->commune->Id)
            return info;
    return nullptr;
}

void TOzbFrame::ShowCommune()
{
    const TOzbPtr card = Bean();
    const bool stored = card && card->Id != 0;
    FCommune->setVisible(!stored);
    FCommuneL->setVisible(stored);
    PopulateCommuneInfoCombo(FCommune, true, m_infos);
    // No commune is preselected, so the rule on the combo makes the user choose one for a new
    // card.
    FCommune->setCurrentIndex(-1);
    FCommuneL->setText(stored && card->commune ? card->commune->GetDisplayName() : QString());
    TitleLabel->setText(stored ? card->number.text() : QStringLiteral("Nowa karta"));
    // The agglomerations of the card's commune for the bulk assignment.
    m_agglomerations.clear();
    FAgglomeration->clear();
    // "Brak" takes position 0, which puts agglomeration i of m_agglomerations at position i + 1.
    // AssignAgglomeration subtracts the 1 again.
    FAgglomeration->addItem(QStringLiteral("Brak"));
    if (const TCommuneInfoPtr info = stored ? InfoOfCard() : nullptr) {
        // The agglomerations are copied only after this call has loaded the commune's details into
        // the info record.
        ConnectedDao().GetCommuneInfo(info);
        m_agglomerations = info->agglomerations;
        for (const TAgglomerationPtr &agglomeration : m_agglomerations)
            FAgglomeration->addItem(agglomeration->name.text());
    }
}

void TOzbFrame::FillGrid()
{
    // The grid gets plain pointers to entries owned by the card's list. Whenever that list is
    // replaced, the grid must be refilled before it is used again, as ReloadEntries does.
    std::vector<TBean *> rows;
    if (const TOzbPtr card = Bean())
        for (const TOzbElementPtr &entry : card->elements)
            rows.push_back(entry.get());
    // The selection is read before the rows are replaced and restored only if its row is still
    // shown after filtering. If entry 7 was selected and the filter now hides it, the selection
    // becomes -1.
    const int chosen = OzbElementGrid->Model->SelectedId();
    OzbElementGrid->Model->SetBeans(std::move(rows));
    ApplyFilters();
    OzbElementGrid->Model->SetSelectedId(OzbElementGrid->Model->ShownRowOfId(chosen) >= 0 ? chosen : -1);
}

void TOzbFrame::ApplyFilters()
{
    const bool received = ReceivedFilter->isChecked(), given = GivenFilter->isChecked();
    BuildGridFilterFromRow(
        *OzbElementGrid, -1, {},
        [received, given](TGridFilter &filter, bool &active) {
            // Both boxes ticked or both empty means no limit on the type. With only "Odbiór"
            // ticked, received is true and type 0 passes; with only "Przekazanie" it is false and
            // the other type passes.
            if (received == given)
                return;
            TGridCondition condition;
            condition.Kind = TGridCondition::RowTest;
            condition.Test = [received](const TBean &bean) {
                return (static_cast<const TOzbElement &>(bean).type == 0) == received;
            };
            filter.Conditions.push_back(condition);
            active = true;
        },
        OzbElementGrid->FilterEditorType, QString());
    OzbElementGrid->UpdateStrips();
}

void TOzbFrame::ReloadEntries()
{
    const TOzbPtr card = Bean();
    if (!card || card->Id == 0)
        return;
    ConnectedDao().GetOzbElementList(card);
    // The list's bean takes the same entries, so that it does not keep the set from before the
    // change while the card shows the new one.
    if (ListBean)
        ListBean->elements = card->elements;
    FillGrid();
}

TOzbElementPtr TOzbFrame::SelectedEntry() const
{
    const int id = OzbElementGrid->Model->SelectedId();
    // A filter change can hide the selected row without clearing its id, so a row that is not
    // shown counts as no selection. This keeps editing and deleting away from an entry the user
    // cannot see.
    if (OzbElementGrid->Model->ShownRowOfId(id) < 0 || !Bean())
        return nullptr;
    for (const TOzbElementPtr &entry : Bean()->elements)
        if (entry->Id == id)
            return entry;
    return nullptr;
}

// Marks are read from the card's entries and not from the shown rows, so an entry marked earlier
// stays in the bulk assignment even if a filter now hides it.
TOzbElementList TOzbFrame::MarkedEntries() const
{
    TOzbElementList marked;
    if (const TOzbPtr card = Bean())
        for (const TOzbElementPtr &entry : card->elements)
            if (entry->Selected)
                marked.push_back(entry);
    return marked;
}

void TOzbFrame::AddEntry(int type)
{
    // An entry refers to its card, so the card needs an id before the first entry can be made.
    const TOzbPtr card = Bean();
    if (!card || card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać kartę"));
        return;
    }
    auto entry = std::make_shared<TOzbElement>();
    const TWorkingContext &context = WorkingContext();
    // The proposed date comes from the span of the current period and semester; today's date is
    // used only when there is no current period.
    entry->date = context.CurrentPeriod
                      ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date()
                      : QDate::currentDate();
    entry->ozb = card;
    entry->type = type;
    // -1 leaves the kind combo empty, and the editor's rule then demands a choice instead of
    // silently saving the first kind.
    entry->kind = -1;
    MainServices().OpenChildFrame(type == 0 ? fnOzbElementReceivedFrame : fnOzbElementGivenFrame);
    auto *editor = dynamic_cast<TOzbElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The agglomerations have to be in the combo before ShowBean, which selects the entry's own
    // one by position. Filling the combo later would lose that selection.
    editor->SetAgglomerations(m_agglomerations);
    // The callback holds the entry and reads its id only when it runs, because the id is still 0
    // when the editor opens. The entries are reloaded first, so that the new row exists when it is
    // selected.
    editor->OnSaved = [this, entry] {
        ReloadEntries();
        OzbElementGrid->Model->SetSelectedId(entry->Id);
    };
    editor->EditExisting = false;
    editor->ShowBean(entry);
}

void TOzbFrame::EditEntry()
{
    const TOzbElementPtr shown = SelectedEntry();
    if (!shown) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    // The editor works on a separately loaded entry, so edits that are abandoned never show up in
    // the grid's row. The id already exists here, and the callback can keep it by value.
    auto entry = std::make_shared<TOzbElement>();
    entry->Id = shown->Id;
    ConnectedDao().LoadOzbElement(*entry);
    entry->ozb = Bean();
    MainServices().OpenChildFrame(entry->type == 0 ? fnOzbElementReceivedFrame : fnOzbElementGivenFrame);
    auto *editor = dynamic_cast<TOzbElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->SetAgglomerations(m_agglomerations);
    editor->OnSaved = [this, id = entry->Id] {
        ReloadEntries();
        OzbElementGrid->Model->SetSelectedId(id);
    };
    editor->EditExisting = true;
    editor->ShowBean(entry);
}

void TOzbFrame::DeleteEntry()
{
    const TOzbElementPtr entry = SelectedEntry();
    if (!entry) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    const QString what = entry->type == 0 ? QStringLiteral("odbiór") : QStringLiteral("przekazanie");
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć %1 z dnia <sel>").arg(what) +
                                QLocale(QLocale::Polish).toString(entry->date, QStringLiteral("dd.MM.yyyy")) +
                                QStringLiteral("</sel>?")) != mrYes)
        return;
    ConnectedDao().SetOzbElementDeleted(*entry);
    ReloadEntries();
    // The deleted entry's row is gone after the reload, so the first shown row is selected
    // instead, or -1 when the filters leave no row.
    OzbElementGrid->Model->SetSelectedId(OzbElementGrid->Model->ShownCount() > 0 ? OzbElementGrid->Model->ShownId(0)
                                                                                 : -1);
}

void TOzbFrame::AssignAgglomeration()
{
    const int index = FAgglomeration->currentIndex();
    // Position 0 is "Brak" and gives null, which removes the agglomeration from the marked
    // receipts. Position 1 is the first element of m_agglomerations.
    const TAgglomerationPtr agglomeration =
        index >= 1 && index <= int(m_agglomerations.size()) ? m_agglomerations[std::size_t(index - 1)] : nullptr;
    const QString name = agglomeration ? agglomeration->name.text() : QStringLiteral("brak");
    if (MainServices().AskYesNo(QStringLiteral("Czy przypisać do zaznaczonych aglomerację ") + name +
                                QStringLiteral(" ?")) != mrYes)
        return;
    ChangeMarkedReceipts(MarkedEntries(), [&agglomeration](TOzbElement &entry) {
        entry.agglomeration = agglomeration;
        entry.agglomeration_name = agglomeration ? agglomeration->name.text() : QString();
    });
    ReloadEntries();
}

void TOzbFrame::AssignStation()
{
    // The marked entries are collected before the step opens and held by value in the callback,
    // which runs long after this method has returned.
    const TOzbElementList marked = MarkedEntries();
    MainServices().OpenChildFrame(fnContrahentParamFrame);
    auto *step = dynamic_cast<TContrahentParamFrame *>(MainServices().TopFrame());
    if (!step)
        return;
    step->HeaderLabel->setText(QStringLiteral("Ustaw zlewnię"));
    // The step does not close itself, so the callback saves the receipts, closes it, and then
    // refreshes the card. If saving throws, the step stays open and no message of success appears.
    step->Continue = [this, marked](const TContrahentPtr &station) {
        ChangeMarkedReceipts(marked, [&station](TOzbElement &entry) { entry.catchment = station; });
        MainServices().CloseChildFrame();
        ReloadEntries();
        MainServices().ShowToast(QStringLiteral("Dane zostały zapisane"));
    };
}

void TOzbFrame::Export()
{
    const QString file = ExportFileName() ? ExportFileName()() : QString();
    if (file.isEmpty())
        return;
    // The hidden kind goes into the sheet too.
    OzbElementGrid->SetColumnWidth(ocKind, 85);
    // The table is built after the kind column has been given its width and has to outlive the
    // export call, as the parameters hold only its address.
    const TKeoGridExport table(*OzbElementGrid);
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = QStringLiteral("Ewidencja nieczystości");
    sheet.NumericColumns = {ocReceived, ocGiven};
    sheet.FirstRow = 2;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    // The kind column must be hidden again on failure too. The exception is passed on afterwards,
    // so the caller still learns that the export failed.
    try {
        ExportGridsToSpreadsheet({sheet}, file, QStringLiteral("ozb.xls"), false);
    } catch (...) {
        OzbElementGrid->SetColumnWidth(ocKind, 0);
        throw;
    }
    OzbElementGrid->SetColumnWidth(ocKind, 0);
}

// ================================================================ entries (228, 229)

TOzbElementFrame::TOzbElementFrame(bool given) : m_given(given)
{
    // One class serves both entry types. A hand-over requires its contractor; a receipt may go
    // without one but has a catchment station and an agglomeration in addition.
    SetDirectSave(true);
    CaptionLabel->setText(given ? QStringLiteral("Przekazanie") : QStringLiteral("Przyjęcie"));
    FDate = AddDateField(QStringLiteral("Data"), &TOzbElement::date, true);
    FMass = AddNumberField(QStringLiteral("Objętość [m3]"), &TOzbElement::mass, 4);
    FMass->setMinimum(0);
    FKind = new QComboBox(FieldsPanel);
    FKind->addItems(OzbKinds());
    connect(FKind, &QComboBox::activated, this, [this] { CheckModified(); });
    // The combo position is the kind itself in both directions, including -1 for an entry that has
    // none yet.
    AddCustomField(
        QStringLiteral("Rodzaj"), FKind, true, [this](const TBean &bean) { FKind->setCurrentIndex(Of(bean).kind); },
        [this](TBean &bean) { Of(bean).kind = FKind->currentIndex(); },
        [this](const TBean &bean) { return FKind->currentIndex() != Of(bean).kind; });
    Contrahent = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."), true);
    Contrahent->Changed = [this] { CheckModified(); };
    AddCustomField(
        given ? QStringLiteral("Kontrahent") : QStringLiteral("Odebrane od"), Contrahent, given,
        [this](const TBean &bean) { Contrahent->Take(Of(bean).contrahent); },
        [this](TBean &bean) {
            // The contractor and the name are written together, because the grid shows the name
            // and not the object. Clearing the field empties both.
            Of(bean).contrahent = Contrahent->Chosen;
            Of(bean).contrahent_name = Contrahent->Chosen ? Contrahent->Chosen->short_name.text() : QString();
        },
        [this](const TBean &bean) { return Contrahent->ChosenId() != IdOfBean(Of(bean).contrahent); });
    // These two fields exist on the receipt form only, so ResetFrame and SetAgglomerations test
    // the pointers before using them.
    if (!given) {
        Station = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."), true);
        Station->Changed = [this] { CheckModified(); };
        AddCustomField(
            QStringLiteral("Stacja zlewna"), Station, false,
            [this](const TBean &bean) { Station->Take(Of(bean).catchment); },
            [this](TBean &bean) {
                Of(bean).catchment = Station->Chosen;
                Of(bean).catchment_name = Station->Chosen ? Station->Chosen->short_name.text() : QString();
            },
            [this](const TBean &bean) { return Station->ChosenId() != IdOfBean(Of(bean).catchment); });
        FAgglomeration = new QComboBox(FieldsPanel);
        connect(FAgglomeration, &QComboBox::activated, this, [this] { CheckModified(); });
        AddCustomField(
            QStringLiteral("Aglomeracja"), FAgglomeration, false,
            [this](const TBean &bean) {
                // The search starts from 0, "Brak", which stays selected when the entry has no
                // agglomeration. A match at i = 1 gives position 2, the shift that the store
                // function below undoes.
                int index = 0;
                for (std::size_t i = 0; i < m_agglomerations.size(); ++i)
                    if (m_agglomerations[i]->Id == IdOfBean(Of(bean).agglomeration))
                        index = int(i) + 1;
                FAgglomeration->setCurrentIndex(index);
            },
            [this](TBean &bean) {
                const int index = FAgglomeration->currentIndex();
                Of(bean).agglomeration = index >= 1 ? m_agglomerations[std::size_t(index - 1)] : nullptr;
                Of(bean).agglomeration_name = Of(bean).agglomeration ? Of(bean).agglomeration->name.text() : QString();
            },
            [](const TBean &) { return false; });
    }
    // Zero and negative volumes have separate rules for the sake of separate messages: -1 passes
    // this one and fails the next.
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) != 0; }, QStringLiteral("Objętość nie może wynosić 0"));
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) > 0; }, QStringLiteral("Objętość nie może być ujemna"));
    // The limit itself is allowed. The message spells the number out, so it has to be changed
    // together with the constant.
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) <= kLargestCommunalMass; },
        QStringLiteral("Objętość nie może przekraczać 999 999 m3"));
    AddRule(
        FKind, [this] { return FKind->currentIndex() >= 0; }, QStringLiteral("Musisz wybrać rodzaj"));
    if (given)
        AddRule(
            Contrahent, [this] { return Contrahent->Chosen != nullptr; }, QStringLiteral("Musisz wybrać Kontrahenta"));
    // As with the card, a copy is saved and its id returned to the entry, where the callback set
    // in AddEntry can find the row to select.
    Store = [](TOzbElement &entry) {
        auto held = std::make_shared<TOzbElement>(entry);
        ConnectedDao().SaveOzbElement(held);
        entry.Id = held->Id;
    };
    resize(640, given ? 260 : 340);
}

void TOzbElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TOzbElement>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    Contrahent->FillSearch();
    if (Station)
        Station->FillSearch();
}

void TOzbElementFrame::SetAgglomerations(const TAgglomerationList &agglomerations)
{
    // The list is kept even where there is no combo. Its order must match the combo's, as both
    // field functions of the agglomeration index into it with a shift of one for "Brak".
    m_agglomerations = agglomerations;
    if (!FAgglomeration)
        return;
    FAgglomeration->clear();
    FAgglomeration->addItem(QStringLiteral("Brak"));
    for (const TAgglomerationPtr &agglomeration : agglomerations)
        FAgglomeration->addItem(agglomeration->name.text());
}

void TOzbElementFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TOzbElement>::ShowBean(bean);
    SavedMessage = kSavedMessage;
}

// ================================================================ contractor step (583)

TContrahentParamFrame::TContrahentParamFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(620, 190);
    // The caption is left empty because the step serves whoever opens it; AssignStation sets the
    // text before the user sees a choice.
    HeaderLabel = NewPanelCaption(MainPanel, QString());
    auto *group = new QGroupBox(QStringLiteral("Kontrahent"), MainPanel);
    group->setGeometry(10, 45, 600, 70);
    auto *row = new QHBoxLayout(group);
    Contrahent = new TContrahentField(group, QStringLiteral("Wybierz..."));
    row->addWidget(Contrahent);
    NextBtn = new QPushButton(QStringLiteral("Dalej"), MainPanel);
    NextBtn->setGeometry(420, 135, 90, 32);
    BackBtn = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    BackBtn->setGeometry(520, 135, 90, 32);
    connect(NextBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            if (!Contrahent->Chosen) {
                MainServices().ShowInfo(QStringLiteral("Należy wybrać kontrahenta"));
                return;
            }
            // The step only hands over the chosen contractor. Saving and closing are up to
            // Continue, and without one the button does nothing further.
            if (Continue)
                Continue(Contrahent->Chosen);
        });
    });
    // Cancelling closes the step without calling Continue, so the marked entries are left
    // untouched.
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TContrahentParamFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // The previous choice is cleared on reset, so that a contractor picked last time cannot be
    // confirmed by accident.
    Contrahent->Take(nullptr);
    Contrahent->FillSearch();
}
