/*
 * Lists, edits and totals the DPO/DPR documents of the current department and period. The list
 * frame reads the documents and prepares a new one; the document editor loads its lines, holds
 * them in a grid and saves the document through the DAO, while a line has its own child editor
 * that works in memory. Whenever the grid changes, one matrix is computed from its lines and fills
 * both summary tables, so the totals include lines not saved yet. Department and period are read
 * from the shared WorkingContext at the time of each call.
 */
#include "PackDpoUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "LookupEditUnit.h"
#include "PackDpoSummary.h"
#include "PackRecycledUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// With no current period the year is 0, so a comparison with 2015 falls on the side of the older
// forms.
int PackDpoYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// A drop-down of the line's codes; a line never confirmed shows none chosen.
QComboBox *AddPackDpoCodeField(TBeanEditFrameOf<TPackDpoElement> &editor, const QString &caption,
                               int TPackDpoElement::*member, const QStringList &texts)
{
    // The callbacks hold the editor by reference, so the field must not outlive it.
    QComboBox *combo = NewReferenceCombo(editor.FieldsPanel, [&editor] { editor.CheckModified(); });
    // The position of a text is the stored code, so reordering the texts would change what saved
    // lines mean.
    combo->addItems(texts);
    // A new line holds a temporary id already: the grid tells whether it is the document's.
    const auto shown = [&editor, member](const TBean &bean) {
        // -1 is Qt's index for no selection. Showing a new line's own code instead would make an
        // initial 0 look like a choice of the first text and pass the rule that demands one.
        return editor.EditExisting ? static_cast<const TPackDpoElement &>(bean).*member : -1;
    };
    // The three callbacks show the code, write it back and tell whether it differs. The last
    // compares with what was shown, not with the member: on a new line -1 against -1 is no change,
    // while picking the first text, 0 against -1, is one.
    editor.AddCustomField(
        caption, combo, false, [combo, shown](const TBean &bean) { combo->setCurrentIndex(shown(bean)); },
        [combo, member](TBean &bean) { static_cast<TPackDpoElement &>(bean).*member = combo->currentIndex(); },
        [combo, shown](const TBean &bean) { return combo->currentIndex() != shown(bean); });
    return combo;
}

// ---------------------------------------------------------------- section-2 tables

// One header or caption cell of a summary table, with its balloon.
struct TPackDpoCell
{
    // The row and column name the top left cell of the span; the cells it covers get no item of
    // their own.
    int row, column, rowSpan, columnSpan;
    const char *text;
    // Null leaves the cell without a balloon.
    const char *hint;
};

const char *const kPackDpoCaptionHint = "Rodzaj opakowania, z którego powstał odpad";

// The row captions of both tables (rows 4 to 11).
const TPackDpoCell kPackDpoRowCaptions[] = {
    {4, 0, 1, 2, "Szkło gospodarcze", "Opakowania ze szkła gospodarczego, poza ampułkami"},
    {5, 0, 1, 2, "Tworzywa sztuczne", "Opakowania z tworzyw sztucznych"},
    {6, 0, 1, 2, "Papieru i tektura", "Opakowania z papieru i tektury"},
    {7, 0, 3, 1, "Metal", "Opakowania z metali"},
    {7, 1, 1, 1, "Aluminium", "Opakowania z aluminium"},
    {8, 1, 1, 1, "Stal", "Opakowania ze stali, w tym blachy stalowej"},
    {9, 1, 1, 1, "Razem", "Razem"},
    {10, 0, 1, 2, "Drewno", "Opakowania z drewna"},
    {11, 0, 1, 2, "Razem", "Razem"},
};

// Captions on three levels over columns 2 to 9, beside a corner cell merged from columns 0 and 1.
// The caption at row 0, column 3 spans 7 columns, so it covers 3 to 9. The one at row 1, column 6
// spans two columns that row 2 splits again. Spans must not overlap, and a new column also needs a
// width and a matrix row in the editor.
const TPackDpoCell kPackDpoHeader[] = {
    {0, 0, 3, 2, "Rodzaj opakowania", kPackDpoCaptionHint},
    {0, 2, 3, 1, "Przyjęte do odzysku", "Przyjęte do odzysku odpady"},
    {0, 3, 1, 7, "Odpady poddane odzyskowi w wyniku",
     "Odpady poddane odzyskowi, w tym termicznemu przekształcaniu z odzyskiem energii, w wyniku"},
    {1, 3, 2, 1, "recyklingu materiału", "Recyklingu materiału"},
    {1, 4, 2, 1, "innych form recyklingu", "Innych form recyklingu"},
    {1, 5, 2, 1, "łącznego recyklingu", "Łącznego recyklingu"},
    {1, 6, 1, 2, "przekształcania", nullptr},
    {2, 6, 1, 1, "we współspalarniach",
     "Termicznego przekształcania odpadów we współspalarniach odpadów z odzyskiem energii"},
    {2, 7, 1, 1, "w spalarniach", "Termicznego przekształcania odpadów w spalarniach odpadów z odzyskiem energii"},
    {1, 8, 2, 1, "innych sposobów odzysku", "Innych sposobów odzysku"},
    {1, 9, 2, 1, "łącznego odzysku",
     "z odzyskiem energii\nŁącznego odzysku lub termicznego przekształcania odpadów w spalarniach i "
     "współspalarniach odpadów"},
};

// The same layout with six columns: the caption at row 0, column 3 covers columns 3 to 5, and each
// of these has its own caption spanning rows 1 and 2.
const TPackDpoCell kPackDprHeader[] = {
    {0, 0, 3, 2, "Rodzaj opakowania", kPackDpoCaptionHint},
    {0, 2, 3, 1, "Przyjęte do recyklingu", "Przyjęte do recyklingu odpady"},
    {0, 3, 1, 3, "Odpady poddane recyklingowi w wyniku", "Odpady poddane recyklingowi w wyniku"},
    {1, 3, 2, 1, "recyklingu materiału", "Recyklingu materiału"},
    {1, 4, 2, 1, "innych form recyklingu", "Innych form recyklingu"},
    {1, 5, 2, 1, "łącznego recyklingu", "Recyklingu całkowitego"},
};

void PutPackDpoCell(QTableWidget *table, const TPackDpoCell &cell)
{
    // The texts are UTF-8 literals with Polish letters, hence fromUtf8. The table takes ownership
    // of the item in setItem.
    auto *item = new QTableWidgetItem(QString::fromUtf8(cell.text));
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled);
    if (cell.hint)
        item->setToolTip(QString::fromUtf8(cell.hint));
    table->setItem(cell.row, cell.column, item);
    // Qt refuses a 1 by 1 span with a warning, so single cells skip the call.
    if (cell.rowSpan > 1 || cell.columnSpan > 1)
        table->setSpan(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
}

// A read-only table: three header rows, the number row and eight material rows.
template <size_t N>
QTableWidget *NewPackDpoTable(QWidget *parent, const TPackDpoCell (&header)[N], const QList<int> &widths)
{
    // The widths decide the number of columns, so their count must reach the last column named in
    // the header: ten for the DPO table, six for the DPR one.
    auto *table = new QTableWidget(12, int(widths.size()), parent);
    table->setObjectName(QStringLiteral("PackDpoSummaryTable"));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(true);
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths[c]);
    for (const TPackDpoCell &cell : header)
        PutPackDpoCell(table, cell);
    for (const TPackDpoCell &cell : kPackDpoRowCaptions)
        PutPackDpoCell(table, cell);
    // The merged caption columns count as number 1, so table column c carries number c from 2 on
    // and the DPO table ends with 9.
    PutPackDpoCell(table, {3, 0, 1, 2, "1", nullptr});
    for (int c = 2; c < widths.size(); ++c) {
        const QByteArray number = QByteArray::number(c);
        auto *item = new QTableWidgetItem(QString::fromLatin1(number));
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(3, c, item);
    }
    table->setRowHeight(1, 34);
    table->setRowHeight(2, 34);
    // The sums are taken after the column widths and row heights are set, as the fixed size
    // depends on them. Both start at 2 to leave room around the cells: the DPO widths add up to
    // 794, which makes the table 796 pixels wide.
    int width = 2;
    for (int w : widths)
        width += w;
    int height = 2;
    for (int r = 0; r < 12; ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
    return table;
}

// The value cells: table column 2 + i shows matrix row rows[i].
void FillPackDpoTable(QTableWidget *table, const TPackDpoMatrix &m, const QList<int> &rows)
{
    // Material index 0 to 7 lands in table rows 4 to 11, so the second matrix index must keep the
    // order of kPackDpoRowCaptions; index 5, for example, fills row 9, the total of the metals.
    // With rows {8, 1, 2, 3}, i = 0 puts matrix row 8 into column 2.
    for (int material = 0; material < 8; ++material)
        for (int i = 0; i < rows.size(); ++i) {
            auto *item = new QTableWidgetItem(PackDpoCellText(m[rows[i]][material]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // setItem deletes the item it replaces, so the table can be refilled after each change
            // without clearing it first.
            table->setItem(4 + material, 2 + i, item);
        }
}

} // namespace

// ================================================================ list (24)

TPackDpoListFrame::TPackDpoListFrame()
{
    SetEditorPanel(fnPackDpoEditFrame);
    Delete = [this](TPackDpo &document) {
        // The document leaves the list only after the DAO call returns; an exception from it keeps
        // the row in view.
        ConnectedDao().DeletePackDpo(document.Id);
        RemoveListBean(SelectedBean);
    };
}

void TPackDpoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Potwierdzenia odzysku"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30).Filter(edNone),
                Text(QStringLiteral("Numer DPO/DPR"), 100, [](const TPackDpo &d) { return d.dpoNumber; }),
                Date(QStringLiteral("Data"), 70, [](const TPackDpo &d) { return d.date; }),
                Text(QStringLiteral("Kontrahent"), 110,
                     [](const TPackDpo &d) { return d.contrahent ? d.contrahent->GetDisplayName() : QString(); })});
}

void TPackDpoListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    // Department 0 stands for no department; the period is passed on as it is, even when null.
    const int department = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
    ConnectedDao().GetPackDpos(department, context.CurrentPeriod, Beans);
}

// Prepares the document to be edited without adding it to Beans. It is dated by default within the
// current period and semester, or keeps its initial date when there is no period. Department and
// period are not set here: the editor's Store fills them in at saving.
void TPackDpoListFrame::BeforeAdd()
{
    const TWorkingContext &context = WorkingContext();
    auto document = std::make_shared<TPackDpo>();
    if (context.CurrentPeriod)
        document->date =
            DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date();
    SelectedBean = document;
}

// Kinds 0 to 2 are the message for a missing selection, the question before deletion and the
// confirmation after it; other kinds go to the base class. The question leaves the number out when
// no document is selected.
QString TPackDpoListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć dokument na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć dokument: ") + (Selected() ? Selected()->dpoNumber : QString()) +
               QStringLiteral("?");
    case 2:
        return QStringLiteral("Dokument został usunięty");
    default:
        return TBeanListFrameOf<TPackDpo>::GetListMessage(kind);
    }
}

// ================================================================ line editor (182)

TPackDpoElementFrame::TPackDpoElementFrame()
{
    // Unlike the document editor, this one has neither direct saving nor a Store: a line is stored
    // together with its document.
    CaptionLabel->setText(QStringLiteral("Odpad opakowaniowy"));
    FPackagingType = AddPackDpoCodeField(*this, QStringLiteral("Rodzaj opakowania"), &TPackDpoElement::packagingType,
                                         PackagingTypeTexts());
    FRecyclingType = AddPackDpoCodeField(*this, QStringLiteral("Poddany odzyskowi w wyniku"),
                                         &TPackDpoElement::recyclingType, PackRecyclingTypeTexts());
    FReceivedMass = AddNumberField(QStringLiteral("Masa przyjętych [kg]"), &TPackDpoElement::receivedMass, 1);
    // The lower limit keeps out negative masses but still lets 0 through, which the rule below
    // refuses for the received mass.
    FReceivedMass->setMinimum(0);
    // Here 0 is a valid value, and so is the whole received mass: with 100.0 kg received, 100.0
    // recovered passes the rule and 100.1 does not.
    FRecycledMass = AddNumberField(QStringLiteral("Masa poddanych odzyskowi [kg]"), &TPackDpoElement::recycledMass, 1);
    FRecycledMass->setMinimum(0);
    FPackType = AddRadioField(QStringLiteral("Uwzględnij do poziomów odzysku opakowań"), &TPackDpoElement::packType,
                              PackKindTexts());
    FCommunal = AddFlagField(QStringLiteral("Pochodzenie z gospodarstw domowych"), &TPackDpoElement::communal);
    AddRule(
        FReceivedMass, [this] { return NumberEditValue(FReceivedMass) > 0; },
        QStringLiteral("Należy podać masę przyjętych odpadów"));
    // More recovered than received would raise the level reached above 100 % and cut the fee.
    AddRule(
        FRecycledMass, [this] { return NumberEditValue(FRecycledMass) <= NumberEditValue(FReceivedMass); },
        QStringLiteral("Masa poddanych odzyskowi nie może być większa niż masa przyjętych odpadów"));
    // An untouched drop-down has index -1; without this rule and the next, that -1 would be
    // written to the line as its code.
    AddRule(
        FPackagingType, [this] { return FPackagingType->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać rodzaj opakowania"));
    AddRule(
        FRecyclingType, [this] { return FRecyclingType->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać sposób odzysku"));
}

void TPackDpoElementFrame::ShowBean(const TBeanPtr &bean)
{
    // The level choice and the household mark belong to the forms from 2015;
    // before, they are hidden and keep their values.
    const bool from2015 = PackDpoYear() >= 2015;
    // Set at each opening, because the frame may be shown again under another period.
    SetFieldVisible(RadioGroupBox(FPackType), from2015);
    SetFieldVisible(FCommunal, from2015);
    resize(640, from2015 ? 420 : 235);
    TBeanEditFrameOf<TPackDpoElement>::ShowBean(bean);
}

// ================================================================ document editor (88)

TPackDpoEditFrame::TPackDpoEditFrame()
{
    SetDirectSave(true);
    // The editor stays on screen after saving, so CallOnSaved has to bring the title and the
    // tables up to date.
    KeepOpen = true;
    // The DPO table is 794 pixels wide.
    resize(880, 600);
    CaptionLabel->setText(QStringLiteral("Dokument DPO/DPR"));
    SavedMessage = QStringLiteral("Dokument DPO został zapisany");
    Store = [](TPackDpo &document) {
        const TWorkingContext &context = WorkingContext();
        // The same limit as that of the input field, applied again so that a longer number from
        // elsewhere is cut before saving.
        document.dpoNumber = document.dpoNumber.left(40);
        // Taken from the context at each save, not only for a new document, so an existing one is
        // stored under the department and period current at that moment.
        document.department = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
        document.period = context.CurrentPeriod ? context.CurrentPeriod->Id : 0;
        // The DAO works on a copy, which is then assigned back whole. What it sets there, such as
        // the id of a new document, reaches the edited document, and an exception leaves that
        // document without half of the changes.
        auto stored = std::make_shared<TPackDpo>(document);
        ConnectedDao().SavePackDpo(stored);
        document = *stored;
    };

    AddPage(QStringLiteral("Dane"));
    FNumber = AddTextField(QStringLiteral("Numer DPO/DPR"), &TPackDpo::dpoNumber);
    FNumber->setMaxLength(40);
    FDate = AddDateField(QStringLiteral("Data"), &TPackDpo::date);
    FOrigin =
        AddRadioField(QStringLiteral("Pochodzenie odpadu opakowaniowego"), &TPackDpo::origin,
                      {QStringLiteral("wytworzone przez siebie"), QStringLiteral("zebrane od innego posiadacza")});
    BeginGroup(QStringLiteral("Kontrahent"));
    FContrahent = AddChooserField<TContrahent>(QStringLiteral("Nazwa"), &TPackDpo::contrahent,
                                               [this](std::function<void(TContrahentPtr)> take) {
                                                   // A contrahent left by the search row is taken at
                                                   // once instead of opening the chooser. The exchange
                                                   // also empties the member, so the next use of the
                                                   // button opens the chooser again rather than
                                                   // repeating the old find.
                                                   if (m_searchedContrahent) {
                                                       take(std::exchange(m_searchedContrahent, nullptr));
                                                       return;
                                                   }
                                                   OpenContrahentChooser(std::move(take));
                                               });
    FSearchContrahent = AddChooserSearchRow(*this, *FContrahent, [this](const TBeanPtr &bean) {
        m_searchedContrahent = std::static_pointer_cast<TContrahent>(bean);
    });
    EndGroup();
    // Judged by the name shown in the field, not by the document's contrahent.
    AddRule(
        FContrahent, [this] { return !FContrahent->NameEdit->text().isEmpty(); },
        QStringLiteral("Należy wybrać kontrahenta"));
    Lines = AddElementGrid<TPackDpoElement>(
        QString(), &TPackDpo::elements,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TPackDpoElement>(
             QStringLiteral("Opakowanie"), 120,
             [](const TPackDpoElement &l) { return PackCodeText(PackagingTypeTexts(), l.packagingType); }),
         NumberColumn<TPackDpoElement>(QStringLiteral("Masa[kg]"), 90, 0,
                                       [](const TPackDpoElement &l) { return l.receivedMass; }),
         TextColumn<TPackDpoElement>(
             QStringLiteral("Sposób odzysku"), 209,
             [](const TPackDpoElement &l) { return PackCodeText(PackRecyclingTypeTexts(), l.recyclingType); })},
        nullptr, fnPackDpoElementFrame);
    Lines->NoSelectionMessage = QStringLiteral("Należy zaznaczyć odpad na liście");
    Lines->DeletedMessage = QStringLiteral("Dane o odpadzie zostały usunięte");
    Lines->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };
    // Adding, editing or deleting a line changes the document too, so the editor checks its
    // modified state and totals the lines again.
    Lines->OnChanged = [this] {
        CheckModified();
        ShowSummaries();
    };

    AddPage(QStringLiteral("DPO - Dział 2."));
    DpoTable = NewPackDpoTable(FieldsPanel, kPackDpoHeader, {50, 80, 80, 80, 80, 80, 95, 100, 75, 74});
    AddFieldRow(QString(), DpoTable, false);
    AddPage(QStringLiteral("DPR - Dział 2."));
    DprTable = NewPackDpoTable(FieldsPanel, kPackDprHeader, {50, 80, 80, 80, 80, 110});
    AddFieldRow(QString(), DprTable, false);
}

void TPackDpoEditFrame::ShowBean(const TBeanPtr &bean)
{
    // The lines are read before the base class shows the document, since the grid is filled from
    // them. A document with no positive id is not stored yet and has none to read.
    auto document = std::static_pointer_cast<TPackDpo>(bean);
    if (document && document->Id > 0)
        ConnectedDao().GetPackDpoElements(*document);
    LimitPickerToPeriod(FDate, 0);
    // A Qt date field shows its special text in place of the minimum date. Clearing it lets the
    // first day of the period appear as a date.
    FDate->setSpecialValueText(QString());
    // The search field takes a list of base pointers, so the cached contrahents are copied over
    // one by one.
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    FSearchContrahent->SetBeans(contrahents);
    TBeanEditFrameOf<TPackDpo>::ShowBean(bean);
    // A new document starts on the data page; a stored one opens on the page last in use.
    if (document && document->Id <= 0 && Pager)
        Pager->setCurrentIndex(0);
    // Both calls follow the base ShowBean, because they read the bean and the grid lines it has
    // put in place.
    ShowTitle();
    ShowSummaries();
}

// After the first save the document has an id, so its title changes from "Nowy dokument" to its
// number.
void TPackDpoEditFrame::CallOnSaved()
{
    TBeanEditFrameOf<TPackDpo>::CallOnSaved();
    ShowTitle();
    ShowSummaries();
}

// Called on opening and after saving only, so the title does not follow the number while it is
// being typed.
void TPackDpoEditFrame::ShowTitle()
{
    const TPackDpoPtr document = Bean();
    TitleLabel->setText(document && document->Id > 0 ? document->dpoNumber : QStringLiteral("Nowy dokument"));
}

void TPackDpoEditFrame::ShowSummaries()
{
    // The lines come from the grid, not from the document, so additions and deletions not saved
    // yet are counted. The cast holds because the grid is built for TPackDpoElement.
    TPackDpoElementList lines;
    for (const TBeanPtr &line : Lines->Elements)
        lines.push_back(std::static_pointer_cast<TPackDpoElement>(line));
    const TPackDpoMatrix m = ComputePackDpoMatrix(lines);
    // Position i in the list is table column 2 + i. The tables differ in column 2, matrix row 0
    // here and row 8 in the DPR, and share rows 1 to 3, so their recycling columns agree.
    FillPackDpoTable(DpoTable, m, {0, 1, 2, 3, 4, 5, 6, 7});
    FillPackDpoTable(DprTable, m, {8, 1, 2, 3});
}
