/*
 * Draws a bean list as a table view with a header, a filter row and a sum row around it, all
 * painted by hand and kept in line with the view's columns. The strips hold no column geometry:
 * they ask the view's hidden horizontal header for positions and widths at each paint or click, so
 * scrolling or resizing needs just a repaint, which UpdateStrips triggers. Header clicks and
 * filter edits leave the grid as signals; nothing here sorts or filters rows, and the caller hands
 * back the sort arrow through SetSortIndicator. Columns must be set on the grid, not on its model
 * alone, because widths, the hidden id column and the filter texts are set up in the same step.
 */
#include "BeanGridUnit.h"

#include "GridEditLinkUnit.h"
#include "SlowdownProbe.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Shared by the data rows, the filter row and the sum row; the header has a row height of its own,
// set in SetHeaderRows.
constexpr int kRowHeight = 26;
// Pixels on either side of a column's right border that still count as the border: a border at x =
// 100 is gripped from 97 to 103.
constexpr int kBorderGrip = 3;
const QColor kLineColor(0xC8, 0xCE, 0xD6);

// Draws plain text with the given alignment, wrapped at words. Text that looks like HTML goes
// through a QTextDocument instead, which centres it and ignores `alignment`.
void DrawCellText(QPainter &painter, const QRect &rect, const QString &text, Qt::Alignment alignment)
{
    const QRect inner = rect.adjusted(3, 1, -3, -1);
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setDefaultFont(painter.font());
        document.setHtml(QStringLiteral("<div align=\"center\">%1</div>").arg(text));
        document.setTextWidth(inner.width());
        painter.save();
        // Centres the document vertically by hand, since it lays itself out from the top: 18
        // pixels of text in 24 start 3 pixels down. Text taller than the cell starts at the top
        // edge, so its beginning stays readable and its end is cut.
        const int top = inner.top() + std::max(0, (inner.height() - int(document.size().height())) / 2);
        painter.translate(inner.left(), top);
        document.drawContents(&painter, QRectF(0, 0, inner.width(), inner.height()));
        painter.restore();
        return;
    }
    painter.drawText(inner, int(alignment) | Qt::TextWordWrap, text);
}

} // namespace

// ---------------------------------------------------------------- strips

TGridStrip::TGridStrip(TBeanGrid &grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Gives the area of the columns `first` to `last` in the strip's own coordinates. The result is
// empty when none of them is shown, which callers must test before they draw.
QRect TGridStrip::ColumnsRect(int first, int last, int top, int height) const
{
    const QHeaderView *header = m_grid.View->horizontalHeader();
    int left = -1;
    int right = -1;
    for (int column = first; column <= last; ++column) {
        // A column can be out of sight in two ways: hidden in the view, like the id column, or
        // given width 0, like a column configured as hidden. Both must be left out, so that a
        // spanning cell covers only the columns that show.
        if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
            continue;
        // Section positions count from the view's viewport, which starts inside the view's frame;
        // its x is added to reach the strip's coordinates.
        const int x = header->sectionViewportPosition(column) + m_grid.View->viewport()->x();
        if (left < 0)
            left = x;
        // One past the last pixel, so `right - left` is the full width and a rectangle's right() +
        // 1 is the border itself.
        right = x + header->sectionSize(column);
    }
    if (left < 0)
        return {};
    return QRect(left, top, right - left, height);
}

int TGridStrip::ColumnAt(int x) const
{
    // The reverse of the shift in ColumnsRect. The answer is -1 to the right of the last column.
    return m_grid.View->horizontalHeader()->logicalIndexAt(x - m_grid.View->viewport()->x());
}

TGridHeader::TGridHeader(TBeanGrid &grid, QWidget *parent) : TGridStrip(grid, parent)
{
    // Without tracking, moves would arrive only with a button down and the cursor could not change
    // over a border.
    setMouseTracking(true);
}

QSize TGridHeader::sizeHint() const
{
    // The extra pixel holds the bottom line: a cell's frame is drawn one pixel below its own
    // height.
    return QSize(200, Rows * RowHeight + 1);
}

// Lists the cells set by SetHeaderCell, then adds a full-height caption cell for each column they
// leave wholly uncovered. With 2 rows, 3 columns and one cell at row 0 over columns 1 and 2,
// column 0 gets its caption over both rows; columns 1 and 2 get none, and their lower row stays
// blank unless it has cells of its own.
QList<THeaderCell> TGridHeader::VisibleCells() const
{
    const int columns = m_grid.Model->IdColumn();
    // Which header positions the explicit cells cover.
    std::vector<char> covered(std::size_t(Rows * std::max(columns, 1)), 0);
    QList<THeaderCell> cells;
    for (const THeaderCell &cell : Cells) {
        // A cell that starts outside the grid is dropped, as after a change to fewer columns. One
        // that starts inside but reaches out is kept whole; only its marks in `covered` are
        // clipped, to stay within the vector.
        if (cell.Row >= Rows || cell.Column >= columns)
            continue;
        cells << cell;
        for (int r = cell.Row; r < std::min(Rows, cell.Row + cell.RowSpan); ++r)
            for (int c = cell.Column; c < std::min(columns, cell.Column + cell.ColumnSpan); ++c)
                covered[std::size_t(r * columns + c)] = 1;
    }
    for (int column = 0; column < columns; ++column) {
        bool free = true;
        for (int r = 0; r < Rows; ++r)
            free = free && !covered[std::size_t(r * columns + column)];
        if (free)
            cells << THeaderCell{0, column, Rows, 1, m_grid.Model->Columns()[std::size_t(column)].Caption};
    }
    return cells;
}

// Finds the cell that stands directly above the data of a column, meaning the one that reaches the
// header's last row. If several match, the last one wins; if none does, the answer has Row and
// Column -1.
THeaderCell TGridHeader::CellOfColumn(int column) const
{
    THeaderCell found{-1, -1, 1, 1, QString()};
    for (const THeaderCell &cell : VisibleCells())
        if (column >= cell.Column && column < cell.Column + cell.ColumnSpan && cell.Row + cell.RowSpan >= Rows)
            found = cell;
    return found;
}

void TGridHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TGridColors &colors = GridColors();
    painter.fillRect(rect(), colors.HeaderBack);
    QFont font = this->font();
    font.setBold(colors.HeaderBold);
    painter.setFont(font);
    for (const THeaderCell &cell : VisibleCells()) {
        const QRect area =
            ColumnsRect(cell.Column, cell.Column + cell.ColumnSpan - 1, cell.Row * RowHeight, cell.RowSpan * RowHeight);
        if (area.isEmpty())
            continue;
        painter.setPen(kLineColor);
        painter.drawRect(area.adjusted(0, 0, -1, 0));
        painter.setPen(colors.HeaderText);
        QRect textArea = area;
        const int sortColumn = m_grid.SortIndicatorColumn();
        // In a header of several rows only the bottom cell of the column carries the arrow, so it
        // appears once and not on a group caption above.
        if (cell.ColumnSpan == 1 && cell.Column == sortColumn && cell.Row + cell.RowSpan >= Rows) {
            // The arrow at the right: up ascending, down descending.
            const int x = area.right() - 10;
            const int y = area.center().y();
            QPolygon arrow;
            if (m_grid.SortIndicatorAscending())
                arrow << QPoint(x - 4, y + 2) << QPoint(x + 4, y + 2) << QPoint(x, y - 3);
            else
                arrow << QPoint(x - 4, y - 2) << QPoint(x + 4, y - 2) << QPoint(x, y + 3);
            painter.setBrush(colors.HeaderText);
            painter.drawPolygon(arrow);
            painter.setBrush(Qt::NoBrush);
            // The arrow takes the pixels from 14 to 6 left of the edge; the caption is centred in
            // what is left so that it does not run under it.
            textArea.setRight(textArea.right() - 14);
        }
        // A column listed in CheckBoxes shows a box in place of its caption. The box is only
        // painted here; a click on it comes out as Clicked like that on other single-column cells,
        // and its state is read anew from CheckBoxes at the next paint.
        if (const auto tick = CheckBoxes.constFind(cell.Column);
            tick != CheckBoxes.constEnd() && cell.ColumnSpan == 1 && cell.Row + cell.RowSpan >= Rows) {
            QStyleOptionButton box;
            box.initFrom(this);
            const QSize size = style()->sizeFromContents(QStyle::CT_CheckBox, &box, QSize(), this);
            box.rect = QRect(QPoint(), size.boundedTo(area.size()))
                           .translated(area.center() - QPoint(size.width() / 2, size.height() / 2));
            box.state |= *tick ? QStyle::State_On : QStyle::State_Off;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
            continue;
        }
        DrawCellText(painter, textArea, cell.Text, Qt::AlignCenter);
    }
}

// Answers the column whose right border lies near `x`, or -1. Columns out of sight are passed
// over, and the first border in reach decides: when that column is fixed the answer is -1, without
// a look at the next one.
int TGridHeader::BorderAt(int x) const
{
    const int columns = m_grid.Model->IdColumn();
    for (int column = 0; column < columns; ++column) {
        const QRect area = ColumnsRect(column, column, 0, height());
        if (!area.isEmpty() && std::abs(area.right() + 1 - x) <= kBorderGrip)
            return FixedColumns.contains(column) ? -1 : column;
    }
    return -1;
}

// A press starts either a width drag or a click, never both. Near a border the drag wins, and
// m_pressColumn is left alone so that the release cannot count as a click.
void TGridHeader::mousePressEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    m_dragColumn = BorderAt(x);
    if (m_dragColumn >= 0) {
        m_dragStart = x;
        m_dragWidth = m_grid.ColumnWidth(m_dragColumn);
        return;
    }
    m_pressColumn = ColumnAt(x);
}

void TGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    if (m_dragColumn >= 0) {
        // The width is worked out from where the drag began, not from the last move, so errors do
        // not add up. A column of 80 pressed at x = 200 is 110 wide at 230; at 100 the sum would
        // be -20, and the floor of 8 keeps a border to grip.
        m_grid.SetColumnWidth(m_dragColumn, std::max(8, m_dragWidth + x - m_dragStart));
        return;
    }
    setCursor(BorderAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragColumn >= 0) {
        m_dragColumn = -1;
        return;
    }
    const int column = ColumnAt(int(event->position().x()));
    // A click counts only when it is released over the column it was pressed on, so sliding away
    // cancels it.
    if (column >= 0 && column == m_pressColumn) {
        // A cell spanning several columns names no one column to sort by.
        const int row = int(event->position().y()) / RowHeight;
        for (const THeaderCell &cell : VisibleCells())
            if (column >= cell.Column && column < cell.Column + cell.ColumnSpan && row >= cell.Row &&
                row < cell.Row + cell.RowSpan) {
                if (cell.ColumnSpan == 1)
                    Q_EMIT Clicked(column);
                break;
            }
    }
    m_pressColumn = -1;
}

// ---------------------------------------------------------------- filter row

TGridFilterRow::TGridFilterRow(TBeanGrid &grid, QWidget *parent) : TGridStrip(grid, parent) {}

QSize TGridFilterRow::sizeHint() const
{
    return QSize(200, kRowHeight + 1);
}

// Column 0 has no filter and carries the funnel instead. The other cells show their stored text,
// over the active colour unless it is blank.
void TGridFilterRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const TGridColors &colors = GridColors();
    const int columns = m_grid.Model->IdColumn();
    for (int column = 0; column < columns; ++column) {
        const QRect area = ColumnsRect(column, column, 0, kRowHeight);
        if (area.isEmpty())
            continue;
        const QString text = column < Texts.size() ? Texts[column] : QString();
        if (column > 0 && !text.trimmed().isEmpty())
            painter.fillRect(area, colors.FilterActiveBack);
        painter.setPen(kLineColor);
        painter.drawRect(area.adjusted(0, 0, -1, 0));
        if (column == 0) {
            // The filter symbol: a funnel.
            const QPoint c = area.center();
            QPolygon funnel;
            funnel << QPoint(c.x() - 6, c.y() - 5) << QPoint(c.x() + 6, c.y() - 5) << QPoint(c.x() + 1, c.y() + 1)
                   << QPoint(c.x() + 1, c.y() + 6) << QPoint(c.x() - 1, c.y() + 6) << QPoint(c.x() - 1, c.y() + 1);
            painter.setBrush(colors.HeaderText);
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(funnel);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        // The open editor covers this cell and shows the text itself.
        if (column == m_editColumn && m_editor)
            continue;
        const int type = m_grid.FilterEditorType ? m_grid.FilterEditorType(column) : edNone;
        // A custom filter stores its value in a form of its own, which is turned into readable
        // text for display only; Texts keeps the stored form.
        const QString shown = type == edCustom && !text.isEmpty() ? GetFilterGridDisplText(text) : text;
        painter.setPen(colors.ListText);
        painter.drawText(area.adjusted(4, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

void TGridFilterRow::mousePressEvent(QMouseEvent *event)
{
    const int column = ColumnAt(int(event->position().x()));
    if (column > 0)
        EditCell(column);
}

// Opens the editor for one filter cell: a pop-up link for edCustom, a line edit for edNormal and
// edFloat, nothing for other types. An editor already open is closed first, even when the new cell
// then turns out not to be editable.
void TGridFilterRow::EditCell(int column)
{
    CloseEditor();
    if (column <= 0 || column >= m_grid.Model->IdColumn())
        return;
    if (m_grid.CanEditFilterCell && !m_grid.CanEditFilterCell(column))
        return;
    const int type = m_grid.FilterEditorType ? m_grid.FilterEditorType(column) : edNone;
    QRect area = ColumnsRect(column, column, 0, kRowHeight);
    if (area.isEmpty())
        return;
    // A click on a filter cell of a wide list brings the cell into view.
    m_grid.View->scrollTo(m_grid.Model->index(0, column));
    // Scrolling may have moved the column, so its area is taken again; otherwise the editor or
    // pop-up would open at the old place.
    area = ColumnsRect(column, column, 0, kRowHeight);
    if (type == edCustom) {
        TGridEditLink *link = m_grid.FilterEditLink ? m_grid.FilterEditLink(column) : nullptr;
        if (!link)
            return;
        // The value is stored before the signal goes out, so a listener that reads FilterText sees
        // the new one. The handler is in place before BeforeFilterPopup and Popup run.
        link->OnValueChanged = [this, column](const QString &value) {
            m_grid.SetFilterText(column, value);
            Q_EMIT Edited(column, value);
        };
        if (m_grid.BeforeFilterPopup)
            m_grid.BeforeFilterPopup(column, link);
        link->Popup(mapToGlobal(area.bottomLeft() + QPoint(0, 1)), m_grid.FilterText(column));
        return;
    }
    if (type != edNormal && type != edFloat)
        return;
    m_editColumn = column;
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setGeometry(area.adjusted(1, 1, -1, -1));
    const TColumnConfigArray &config = m_grid.Model->Columns();
    const QString mask = column < int(config.size()) ? config[std::size_t(column)].FilterMask : QString();
    if (!mask.isEmpty()) {
        // The mask comes before the text, so that the text is fitted into it.
        m_editor->setInputMask(mask);
        m_editor->setText(m_grid.FilterText(column));
        // typing goes on after what the cell holds, not after the mask's blanks
        m_editor->setCursorPosition(int(m_grid.FilterText(column).trimmed().size()));
    } else {
        m_editor->setText(m_grid.FilterText(column));
    }
    // textEdited reports typing only, so the setText calls above start no filtering. The text is
    // stored as typed, spaces included, while listeners get it trimmed; storing it at each key
    // means that closing the editor has nothing left to save.
    connect(m_editor, &QLineEdit::textEdited, this, [this, column](const QString &text) {
        if (column >= Texts.size())
            Texts.resize(column + 1);
        Texts[column] = text;
        Q_EMIT Edited(column, text.trimmed());
    });
    // An editor replaced by the next click finishes late: it closes only itself.
    connect(
        m_editor, &QLineEdit::editingFinished, this,
        [this, editor = m_editor] {
            // Clicking another filter cell hides this editor, and its queued signal can arrive
            // when m_editor is already the new one. The captured pointer is only compared, not
            // followed, as the old editor may be deleted by then.
            if (m_editor == editor)
                CloseEditor();
        },
        Qt::QueuedConnection);
    m_editor->show();
    m_editor->setFocus();
}

// Removes the editor and keeps the filter text. Hiding can take the focus away and raise
// editingFinished; as that connection is queued, it does not re-enter this method halfway. The
// repaint brings back the text that paintEvent left out under the editor.
void TGridFilterRow::CloseEditor()
{
    if (!m_editor)
        return;
    m_editor->hide();
    m_editor->deleteLater();
    m_editor = nullptr;
    m_editColumn = -1;
    update();
}

// ---------------------------------------------------------------- sum row

TGridFooter::TGridFooter(TBeanGrid &grid, QWidget *parent) : TGridStrip(grid, parent) {}

QSize TGridFooter::sizeHint() const
{
    return QSize(200, kRowHeight + 1);
}

void TGridFooter::paintEvent(QPaintEvent *)
{
    SLOWDOWN_PROBE("TGridFooter::paintEvent");
    QPainter painter(this);
    const TGridColors &colors = GridColors();
    painter.fillRect(rect(), colors.SumBack);
    QFont font = this->font();
    font.setBold(colors.SumBold);
    painter.setFont(font);
    const TBeanGridModel &model = *m_grid.Model;
    // "Suma" may run on over the empty cells after it.
    int labelEnd = 1;
    while (labelEnd < model.IdColumn() && model.SumText(labelEnd).isEmpty())
        ++labelEnd;
    for (int column = 0; column < model.IdColumn(); ++column) {
        const QRect area = ColumnsRect(column, column, 0, kRowHeight);
        if (area.isEmpty())
            continue;
        painter.setPen(kLineColor);
        painter.drawRect(area.adjusted(0, 0, -1, 0));
    }
    painter.setPen(colors.SumText);
    // Drawn after the frames, so a long label runs over the lines between its columns.
    const QRect label = ColumnsRect(0, labelEnd - 1, 0, kRowHeight);
    painter.drawText(label.adjusted(4, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, model.SumText(0));
    for (int column = labelEnd; column < model.IdColumn(); ++column) {
        const QRect area = ColumnsRect(column, column, 0, kRowHeight);
        if (!area.isEmpty())
            painter.drawText(area.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, model.SumText(column));
    }
}

// ---------------------------------------------------------------- the grid

TBeanGrid::TBeanGrid(QWidget *parent) : QWidget(parent)
{
    // The strips keep only a reference to the grid and reach Model and View through it. The header
    // and filter row are made before View exists, so strip constructors must not ask for column
    // positions.
    Model = new TBeanGridModel(this);
    Header = new TGridHeader(*this, this);
    FilterRow = new TGridFilterRow(*this, this);
    View = new QTableView(this);
    Footer = new TGridFooter(*this, this);

    View->setModel(Model);
    View->horizontalHeader()->hide();
    View->verticalHeader()->hide();
    // Uniform row heights keep long lists cheap to lay out.
    View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View->verticalHeader()->setDefaultSectionSize(kRowHeight);
    View->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Columns configured as hidden stay in the view with width 0, so the minimum must allow it.
    View->horizontalHeader()->setMinimumSectionSize(0);
    // Makes the scroll bar's value a distance in pixels, which is what ScrollOffset returns.
    View->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view's own selection is off; the selected row is the one whose bean id the model holds.
    View->setSelectionMode(QAbstractItemView::NoSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setFocusPolicy(Qt::StrongFocus);
    View->setWordWrap(false);
    View->setGridStyle(Qt::SolidLine);
    View->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Header);
    layout->addWidget(FilterRow);
    layout->addWidget(View, 1);
    layout->addWidget(Footer);

    // The strips follow the data's scrolling and column widths.
    connect(View->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TBeanGrid::UpdateStrips);
    connect(View->horizontalHeader(), &QHeaderView::sectionResized, this, &TBeanGrid::UpdateStrips);
    // A reset can change whether there is a sum row, which UpdateStrips checks again.
    connect(Model, &QAbstractItemModel::modelReset, this, &TBeanGrid::UpdateStrips);
    connect(Header, &TGridHeader::Clicked, this, &TBeanGrid::HeaderClicked);
    connect(FilterRow, &TGridFilterRow::Edited, this, &TBeanGrid::FilterEdited);
    connect(View, &QTableView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT CellClicked(index.row(), index.column()); });
    connect(View, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT CellDoubleClicked(index.row(), index.column()); });
    UpdateFooterVisibility();
}

// Hands the columns to the model, then sets up the view to match. The header's row count is read
// here, so a header of several rows should be set with SetHeaderRows beforehand; otherwise columns
// are widened to fit their captions.
void TBeanGrid::SetColumns(TColumnConfigArray columns)
{
    Model->SetColumns(std::move(columns));
    // Read back from the model, because `columns` has been moved from.
    const TColumnConfigArray &config = Model->Columns();
    // A column is never narrower than its one-line caption: the header's row holds one line.
    QFont font = Header->font();
    font.setBold(GridColors().HeaderBold);
    const QFontMetrics metrics(font);
    for (int column = 0; column < int(config.size()); ++column) {
        // The id column sits after the last configured one, so with a longer set its old, hidden
        // position can now belong to a data column.
        View->setColumnHidden(column, false);
        int width = config[std::size_t(column)].Hidden ? 0 : config[std::size_t(column)].Width;
        const QString caption = Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // A caption 90 pixels wide in a column of 80 makes it 98, with 4 pixels to spare on each
        // side. Width 0 is left alone, or hidden columns would appear; captions with line breaks
        // or HTML are not measured, as their length says little about the width they need.
        if (width > 0 && Header->Rows == 1 && !caption.contains(QLatin1Char('\n')) && !Qt::mightBeRichText(caption))
            width = std::max(width, metrics.horizontalAdvance(caption) + 8);
        View->setColumnWidth(column, width);
    }
    View->setColumnHidden(Model->IdColumn(), true);
    // Filter texts already there stay at their column numbers, even if the columns now mean
    // something else; new places are empty.
    FilterRow->Texts.resize(Model->IdColumn() + 1);
    UpdateStrips();
}

// Width 0 takes a column out of sight and a positive width brings it back. This does not reveal
// the id column, which is hidden in the view by a separate setting.
void TBeanGrid::SetColumnWidth(int column, int width)
{
    View->setColumnWidth(column, width);
    UpdateStrips();
}

int TBeanGrid::ColumnWidth(int column) const
{
    return View->isColumnHidden(column) ? 0 : View->columnWidth(column);
}

int TBeanGrid::RowHeight() const
{
    return View->verticalHeader()->defaultSectionSize();
}

// Clears the explicit cells, so it must come before the SetHeaderCell calls. Two rows of 20 make a
// header 41 pixels high; a count below 1 is taken as 1.
void TBeanGrid::SetHeaderRows(int rows, int rowHeight)
{
    Header->Rows = std::max(1, rows);
    Header->RowHeight = rowHeight;
    Header->Cells.clear();
    Header->setFixedHeight(Header->sizeHint().height());
}

void TBeanGrid::SetHeaderCell(int row, int column, const QString &text, int rowSpan, int columnSpan)
{
    // A cell is known by its starting row and column: setting it again replaces it, while other
    // cells that overlap it stay.
    Header->Cells.removeIf([&](const THeaderCell &cell) { return cell.Row == row && cell.Column == column; });
    Header->Cells << THeaderCell{row, column, rowSpan, columnSpan, text};
    Header->update();
}

// Moves only the arrow in the header; the rows keep their order.
void TBeanGrid::SetSortIndicator(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    Header->update();
}

void TBeanGrid::SetFilterRowVisible(bool visible)
{
    FilterRow->setVisible(visible);
}

QString TBeanGrid::FilterText(int column) const
{
    return column >= 0 && column < FilterRow->Texts.size() ? FilterRow->Texts[column] : QString();
}

// Stores and repaints without emitting Edited, so setting a text from code does not start
// filtering. An editor open on that column keeps the text it has.
void TBeanGrid::SetFilterText(int column, const QString &text)
{
    if (column < 0)
        return;
    if (column >= FilterRow->Texts.size())
        FilterRow->Texts.resize(column + 1);
    FilterRow->Texts[column] = text;
    FilterRow->update();
}

int TBeanGrid::ScrollOffset() const
{
    return View->horizontalScrollBar()->value();
}

void TBeanGrid::UpdateFooterVisibility()
{
    Footer->setVisible(Model->HasSumRow());
}

// Brings heights, sum row and painting up to date after a change. Showing or hiding the footer
// resizes the view, which can lead back here through eventFilter; the second round sets the same
// values, so it ends there.
void TBeanGrid::UpdateStrips()
{
    Header->setFixedHeight(Header->sizeHint().height());
    FilterRow->setFixedHeight(FilterRow->sizeHint().height());
    Footer->setFixedHeight(Footer->sizeHint().height());
    UpdateFooterVisibility();
    Header->update();
    FilterRow->update();
    Footer->update();
}

bool TBeanGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The strips scroll with the data when the view scrolls by itself (resizing).
    if (watched == View && event->type() == QEvent::Resize)
        UpdateStrips();
    // The resize is only observed: it is passed on, so the view still handles it.
    return QWidget::eventFilter(watched, event);
}
