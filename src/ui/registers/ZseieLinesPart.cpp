/*
 * Shows the equipment lines of an entry in a grid and lets the user add, edit and delete them, and
 * puts that grid on the page of a receipt or transfer. The panel owns no lines: EntryLines hands
 * it the entry's list, Prepare tells the line editor who the owner is, and Changed reports each
 * change. Adding and editing go through OpenEditor, and a confirmed line returns through
 * LineSaved, which refills the grid and calls Changed. TZseieEntryPage supplies these hooks and
 * keeps the entry's mass equal to the sum of its lines. The selection is held as an id, so it
 * survives refills and copied lines.
 */
#include "ZseieLinesPart.h"

#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ZseieEditUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString WarehouseOfLine(const TWarehouseDocumentElementPtr &line)
{
    return line && !line->Deleted && line->warehouse ? line->warehouse->name : QStringLiteral("-");
}

} // namespace

// Lines flagged deleted wait in the list for the save and must not count: 0.5 and 0.25 with a
// deleted 1.0 give 0.75.
double LiveLinesMass(const TZseieElementList &lines)
{
    double mass = 0;
    for (const TZseieElementPtr &line : lines)
        if (!line->Deleted)
            mass += line->mass;
    return mass;
}

// Deleted lines are copied as well, because the save still has to find their flag.
TZseieElementList CopyOfZseieLines(const TZseieElementList &lines)
{
    TZseieElementList copies;
    copies.reserve(lines.size());
    for (const TZseieElementPtr &line : lines)
        copies.push_back(CopyOfZseieLine(*line));
    return copies;
}

QString ZseieLineHint(const TZseie &zseie)
{
    return TruncateAtWordBoundary(zseie.GroupDescription(), 99) + QLatin1Char('\n') +
           TruncateAtWordBoundary(zseie.SubgroupDescription(), 130);
}

// The handlers capture this while Panel is their context object, so this object has to live as
// long as Panel can still send signals.
TZseieLinesPanel::TZseieLinesPanel(QWidget *parent, bool moved) : m_moved(moved)
{
    Panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QStringList captions{QStringLiteral("Lp."), QStringLiteral("Rodzaj"), QStringLiteral("Masa [Mg]")};
    std::vector<int> widths{28, 75, 96};
    if (moved) {
        captions << QStringLiteral("Magazyn od") << QStringLiteral("Magazyn do");
        widths.insert(widths.end(), {90, 90});
    }
    ZseieGrid = NewEntryGrid(Panel, captions, widths);
    ZseieGrid->setObjectName(QStringLiteral("ZseieGrid"));
    ZseieGrid->setMinimumHeight(160);
    // The five widths add up to 28 + 75 + 96 + 90 + 90 = 379, so 400 leaves 21 pixels to spare.
    if (moved)
        ZseieGrid->setFixedWidth(400);
    layout->addWidget(ZseieGrid);
    layout->addWidget(NewAddEditDeleteRow(Panel, AddZseieElementBtn, EditZseieElementBtn, DeleteZseieElementBtn));

    QObject::connect(AddZseieElementBtn, &QPushButton::clicked, Panel,
                     [this] { RunButtonHandler([this] { AddClick(); }); });
    QObject::connect(EditZseieElementBtn, &QPushButton::clicked, Panel,
                     [this] { RunButtonHandler([this] { EditClick(); }); });
    QObject::connect(DeleteZseieElementBtn, &QPushButton::clicked, Panel,
                     [this] { RunButtonHandler([this] { DeleteClick(); }); });
    QObject::connect(ZseieGrid, &QTableWidget::cellClicked, Panel,
                     [this](int gridRow) { SelectedId = EntryGridRowId(ZseieGrid, gridRow); });
    QObject::connect(ZseieGrid, &QTableWidget::cellDoubleClicked, Panel, [this](int gridRow) {
        SelectedId = EntryGridRowId(ZseieGrid, gridRow);
        RunButtonHandler([this] { EditClick(); });
    });
    // Enter edits the line chosen, as "Edytuj" does.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(QKeySequence(key), ZseieGrid);
        // Only while the grid itself has the focus, so Enter keeps its usual meaning in the other
        // fields.
        enter->setContext(Qt::WidgetShortcut);
        QObject::connect(enter, &QShortcut::activated, Panel, [this] {
            // Moving by keyboard sends no cellClicked, so SelectedId may still name an earlier row
            // and is taken from the current one.
            SelectedId = EntryGridRowId(ZseieGrid, ZseieGrid->currentRow());
            RunButtonHandler([this] { EditClick(); });
        });
    }
}

// Returns a new list, but its pointers are those of the entry, so changing a line through it
// changes the entry's line. Without a hook or an entry it is empty.
TZseieElementList TZseieLinesPanel::LiveLines() const
{
    TZseieElementList live;
    if (const TZseieElementList *lines = EntryLines ? EntryLines() : nullptr)
        for (const TZseieElementPtr &line : *lines)
            if (!line->Deleted)
                live.push_back(line);
    return live;
}

// Looks the line up by id on each call, because the entry's lines may have been replaced by copies
// since the row was clicked. A line deleted meanwhile gives null.
TZseieElementPtr TZseieLinesPanel::SelectedLine() const
{
    if (SelectedId == -1)
        return nullptr;
    const TZseieElementList live = LiveLines();
    const auto it =
        std::find_if(live.begin(), live.end(), [this](const TZseieElementPtr &line) { return line->Id == SelectedId; });
    return it == live.end() ? nullptr : *it;
}

void FillZseieLineRows(QTableWidget *grid, const TZseieElementList &lines, bool moved)
{
    grid->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        const TZseieElement &line = *lines[std::size_t(row)];
        SetEntryGridCell(grid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(grid, row, 1, line.zseie ? line.zseie->FullSymbol() : QString());
        // The tooltip needs the cell's item, so the text has to be set first.
        if (line.zseie)
            grid->item(row, 1)->setToolTip(ZseieLineHint(*line.zseie));
        SetEntryGridCell(grid, row, 2, FormatGridNumber(line.mass, 4), Qt::AlignRight);
        int column = 3;
        if (moved) {
            SetEntryGridCell(grid, row, column++, WarehouseOfLine(line.warehouse_element));
            SetEntryGridCell(grid, row, column++, WarehouseOfLine(line.warehouse_element_to));
        }
        // The id goes behind the last captioned column: column 3, or 5 when the two warehouse
        // columns are there. Row selection and Rows depend on it being last.
        SetEntryGridCell(grid, row, column, QString::number(line.Id));
    }
}

void TZseieLinesPanel::Fill()
{
    const QSignalBlocker blocker(ZseieGrid);
    FillZseieLineRows(ZseieGrid, LiveLines(), m_moved);
    // Rows shift when lines come or go, so the selection is restored by id and not by row number.
    SelectEntryGridRow(ZseieGrid, SelectedId);
}

void TZseieLinesPanel::SelectLine(int id)
{
    SelectedId = id;
    Fill();
}

QStringList TZseieLinesPanel::Rows() const
{
    QStringList rows;
    for (int row = 0; row < ZseieGrid->rowCount(); ++row) {
        QStringList cells;
        // Leaves out the running number in front and the id at the end, which gives kind and mass,
        // and for a move both warehouses too.
        for (int column = 1; column < ZseieGrid->columnCount() - 1; ++column)
            cells << ZseieGrid->item(row, column)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void TZseieLinesPanel::AddClick()
{
    if (CanAdd && !CanAdd())
        return;
    // With nothing selected, StepOwnerRecord finds no current line, so a new line can't be stepped
    // away from.
    SelectedId = -1;
    SelectEntryGridRow(ZseieGrid, -1);
    // The new line is not in the entry's list yet; LineSaved adds it, so a line never confirmed
    // leaves nothing behind.
    OpenEditor(std::make_shared<TZseieElement>());
}

void TZseieLinesPanel::EditClick()
{
    const TZseieElementPtr line = SelectedLine();
    if (!line) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    OpenEditor(line);
}

void TZseieLinesPanel::DeleteClick()
{
    // Holds its own pointer to the line, which stays valid while the list's element is erased
    // below.
    const TZseieElementPtr line = SelectedLine();
    TZseieElementList *lines = EntryLines ? EntryLines() : nullptr;
    if (!line || !lines) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć pozycję?")) != mrYes)
        return;
    MainServices().ShowToast(QStringLiteral("Pozycja została usunięta"));
    // A line added since the last save goes; a stored one waits for the save flagged deleted.
    if (line->Id < 0)
        std::erase(*lines, line);
    else
        line->Deleted = true;
    SelectedId = -1;
    Fill();
    ZseieGrid->scrollToTop();
    if (Changed)
        Changed();
}

void TZseieLinesPanel::OpenEditor(const TZseieElementPtr &line)
{
    MainServices().OpenChildFrame(fnZseieEditFrame);
    auto *editor = dynamic_cast<TZseieEditFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // Defaults for what Prepare may leave alone; the entry page, for one, sets the owner and
    // ShowOrigin but no target warehouses.
    editor->ShowOrigin = false;
    editor->SetWarehouseList({});
    editor->TargetDepartmentId = 0;
    if (Prepare)
        Prepare(*editor);
    // Moves the selection to the neighbouring live line and hands it to the editor. With three
    // lines and the last one selected, a step down gives at = 3, which is out of range, so null is
    // returned and the selection stays.
    editor->StepOwnerRecord = [this](int key) -> TBeanPtr {
        const TZseieElementList live = LiveLines();
        const auto it =
            std::find_if(live.begin(), live.end(), [this](const TZseieElementPtr &l) { return l->Id == SelectedId; });
        if (it == live.end())
            return nullptr;
        std::ptrdiff_t at = it - live.begin();
        at += key == vkUp ? -1 : 1;
        if (at < 0 || at >= std::ptrdiff_t(live.size()))
            return nullptr;
        const TZseieElementPtr next = live[std::size_t(at)];
        SelectLine(next->Id);
        return next;
    };
    // A line added but not yet saved has a negative id and so counts as existing; only Id 0 is
    // new.
    editor->EditExisting = line->Id != 0;
    editor->ShowBean(line);
    // Reads ListBean when the save happens, not when the editor opens, as the user may have
    // stepped to another line by then.
    editor->OnSaved = [this, editor] { LineSaved(editor->ListBean); };
    MainServices().UpdateRecordNavigation();
}

void TZseieLinesPanel::LineSaved(const TZseieElementPtr &line)
{
    TZseieElementList *lines = EntryLines ? EntryLines() : nullptr;
    if (!line || !lines)
        return;
    // Id 0 marks a line that is not in the list. It gets a temporary id before it is added, so
    // that selection and lookup can tell it from the others; an edited line is in the list already
    // and is not added twice.
    if (line->Id == 0) {
        line->Id = NextTempBeanId(*lines);
        lines->push_back(line);
    }
    SelectLine(line->Id);
    if (Changed)
        Changed();
}

// ================================================================ the page of a receipt or transfer

TZseieEntryPage::TZseieEntryPage(TKeoElementWithKpoFrame &editor, const QString &caption) : m_editor(editor)
{
    ZseiePage = editor.AddPage(caption);
    Lines = std::make_unique<TZseieLinesPanel>(editor.FieldsPanel, false);
    editor.FieldsLayout->addRow(Lines->Panel);
    FZSEiEBilans = NewValueLabel(editor.FieldsPanel);
    editor.FieldsLayout->addRow(QStringLiteral("Suma:"), FZSEiEBilans);
    // Asks the editor for its bean on each call, so the panel follows when another entry is shown.
    Lines->EntryLines = [this]() -> TZseieElementList * {
        const TKeoElementPtr entry = m_editor.Bean();
        return entry ? &entry->zseie_elements : nullptr;
    };
    Lines->Prepare = [this](TZseieEditFrame &lineEditor) {
        const TKeoElementPtr entry = m_editor.Bean();
        const TKeo *card = entry ? entry->keo.get() : nullptr;
        lineEditor.SetOwner({entry ? entry->type : 0, card && card->communal}, card ? card->wastecode : nullptr);
        lineEditor.ShowOrigin = true;
    };
    Lines->Changed = [this] {
        RefreshSums();
        m_editor.Changed();
    };
}

TZseieEntryPage::~TZseieEntryPage() = default;

void TZseieEntryPage::PrepareCard(int origin, int communalOrigin)
{
    // An entry that already has its transfer card keeps that card's origin.
    if (m_editor.ListBean && m_editor.ListBean->kpo)
        return;
    const TKeo *card = m_editor.Bean()->keo.get();
    m_editor.Kpo().kpo_origin = card && card->communal ? communalOrigin : origin;
    m_editor.Kpo().zseie = true;
}

void TZseieEntryPage::Show()
{
    TKeoElement &entry = *m_editor.Bean();
    // The editor works on copies, so lines edited or flagged deleted here don't alter the objects
    // the list still holds.
    entry.zseie_elements = CopyOfZseieLines(entry.zseie_elements);
    m_editor.FMassL->setText(FormatGridNumber(m_editor.Kpo().mass, 4));
    Lines->SelectedId = -1;
    Lines->Fill();
    RefreshSums();
}

void TZseieEntryPage::RefreshSums()
{
    const double mass = LiveLinesMass(m_editor.Bean()->zseie_elements);
    // The card's and the entry's mass are stored from the mass edit.
    m_editor.FMass->setValue(mass);
    m_editor.FMassL->setText(FormatGridNumber(mass, 4));
    FZSEiEBilans->setText(FormatGridNumber(mass, 4) + QStringLiteral(" Mg"));
}

bool TZseieEntryPage::LinesChanged() const
{
    return AnyBeanChanged(m_editor.Bean()->zseie_elements);
}

// Gives both warehouse lines of each equipment line the entry's date. Lines flagged deleted get it
// too, and empty slots are skipped.
void TZseieEntryPage::StoreDates()
{
    const TKeoElement &entry = *m_editor.Bean();
    for (const TZseieElementPtr &line : entry.zseie_elements)
        for (const TWarehouseDocumentElementPtr &element : {line->warehouse_element, line->warehouse_element_to})
            if (element)
                element->date = entry.date.date();
}

// Unlike Show, this keeps SelectedId, so Fill selects the same line again if its id is still
// there.
void TZseieEntryPage::AfterSave()
{
    // The card's list holds the lines stored; the editor goes on with copies.
    TKeoElement &entry = *m_editor.Bean();
    entry.zseie_elements = CopyOfZseieLines(entry.zseie_elements);
    Lines->Fill();
    RefreshSums();
}
