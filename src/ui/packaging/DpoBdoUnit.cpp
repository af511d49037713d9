/*
 * Edits one DPO or DPR document of the BDO era together with its waste lines and section-2 tables.
 * The user picks a contractor and a quarter, ComputeOffered fetches the matching cards into
 * Offered, and ticked cards become lines through MoveToDocumentBtnClick; other lines start from a
 * chosen waste code. The line editor completes a line in memory only, and the document frame
 * stores the whole. After the lines change, the offers and the tables are computed again from
 * ShownLines. The document's kind (0 none, 1 DPO, 2 DPR) decides which number, tab, print button
 * and recovery codes apply.
 */
#include "DpoBdoUnit.h"
#include "DpoFormRules.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "Dpo18Unit.h"
#include "DpoBFUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives an empty name when no period is current, so callers need no null check of their own.
QString DpoBdoPeriodName()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->period_name.text() : QString();
}

// The contractor read in full into a bean of its own (the cached one stays as it is).
TContrahentPtr LoadedDpoParty(const TContrahentPtr &contrahent)
{
    // A missing contractor or one without a stored id yields null, which the callers take as "none
    // chosen". The full read matters because the party groups fill their department combos from
    // the bean's departments.
    if (!contrahent || contrahent->Id <= 0)
        return nullptr;
    auto full = std::make_shared<TContrahent>();
    full->Id = contrahent->Id;
    ServiceInstance<TContrahentBF>()->LoadContrahent(full);
    return full;
}

// Uses the Polish locale whatever the system's is, so 1.5 with four decimals reads 1,5000.
QString DpoBdoMassText(double value, int decimals)
{
    return QLocale(QLocale::Polish).toString(value, 'f', decimals);
}

// ---------------------------------------------------------------- section-2 tables

struct TDpoBdoCell
{
    // The position and extent of one heading, counted from 0. The cell {0, 2, 1, 3} starts in row
    // 0, column 2 and covers columns 2 to 4 of that one row.
    int row, column, rowSpan, columnSpan;
    const char *text;
};

// The order is binding: caption i stands beside matrix column i, so the first eight follow the
// packaging_type codes 0 to 7 and the ninth is the sum.
const char *const kDpoBdoRowCaptions[] = {"tworzywo sztuczne", "aluminium", "stal",
                                          "papier i tektura",  "szkło",     "drewno",
                                          "wielomateriałowe",  "pozostałe", "Razem"};

// The headings fill rows 0 to 2 of a table of five columns. Columns 1 to 4 must agree with the
// matrix rows ShowSummaries passes for this table: the total first, then the three ways of
// recovery.
const TDpoBdoCell kDpoBdoDpoHeader[] = {
    {0, 0, 3, 1, "Rodzaj opakowania"},
    {0, 1, 2, 1, "Przyjęte do odzysku"},
    {2, 1, 1, 1, "[Mg]"},
    {0, 2, 1, 3, "Odpady opakowaniowe przyjęte do"},
    {1, 2, 2, 1, "termicznego przekształcania we współspalarniach"},
    {1, 3, 2, 1, "termicznego przekształcania w spalarniach"},
    {1, 4, 2, 1, "innego procesu odzysku"},
};

// The same layout with four columns: the total of recycling, then its two kinds. A column added
// here also needs a width in the constructor and a matrix row in ShowSummaries.
const TDpoBdoCell kDpoBdoDprHeader[] = {
    {0, 0, 3, 1, "Rodzaj opakowania"},
    {0, 1, 2, 1, "Przyjęte do recyklingu"},
    {2, 1, 1, 1, "[Mg]"},
    {0, 2, 1, 2, "Odpady opakowaniowe przyjęte do"},
    {1, 2, 2, 1, "recyklingu materiału"},
    {1, 3, 2, 1, "innych metod recyklingu"},
};

// Puts a fresh item into the cell; the table owns it and deletes the one it replaces, so refilling
// the tables does not pile items up. With ItemIsEnabled as the only flag the cell can be neither
// selected nor edited.
void PutDpoBdoCell(QTableWidget *table, int row, int column, const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, column, item);
}

// Header rows 0 to 3 (row 3 the column numbers), the nine material rows 4 to 12.
template <size_t N>
QTableWidget *NewDpoBdoTable(QWidget *parent, const TDpoBdoCell (&header)[N], const QList<int> &widths,
                             int headerHeight)
{
    // The number of columns comes from the widths, and the 13 rows are four of headings and nine
    // of materials. Every heading must lie within those columns, as the cells are placed without a
    // check.
    auto *table = new QTableWidget(13, int(widths.size()), parent);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(true);
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths[c]);
    for (const TDpoBdoCell &cell : header) {
        PutDpoBdoCell(table, cell.row, cell.column, QString::fromUtf8(cell.text), Qt::AlignCenter);
        // A span is set only where a cell covers more than itself; a span of 1 by 1 would change
        // nothing.
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->setSpan(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    for (int c = 0; c < widths.size(); ++c)
        PutDpoBdoCell(table, 3, c, QString::number(c + 1), Qt::AlignCenter);
    for (int r = 0; r < 9; ++r)
        PutDpoBdoCell(table, 4 + r, 0, QString::fromUtf8(kDpoBdoRowCaptions[r]), Qt::AlignLeft | Qt::AlignVCenter);
    // The height of the heading row has to be set before the rows are added up below, or the fixed
    // size would be too small for it.
    table->setRowHeight(1, headerHeight);
    // The table is fixed at the size of its contents plus 2 pixels each way, so that it needs no
    // scroll bars of its own. Widths of 160, 90, 120, 120 and 120 give 612.
    int width = 2, height = 2;
    for (int w : widths)
        width += w;
    for (int r = 0; r < 13; ++r)
        height += table->rowHeight(r);
    table->setFixedSize(width, height);
    return table;
}

// Table column 1 + i shows matrix row rows[i]; a cell of 0 stays empty.
void FillDpoBdoTable(QTableWidget *table, const TDpoBdoMatrix &m, const QList<int> &rows)
{
    // Goes over all nine materials, the sum included, and writes the empty cells too, so that a
    // value from an earlier fill does not stay behind. With rows {5, 0, 1} table column 1 shows
    // matrix row 5, column 2 row 0 and column 3 row 1.
    for (int material = 0; material < 9; ++material)
        for (int i = 0; i < rows.size(); ++i) {
            const double value = m[std::size_t(rows[i])][std::size_t(material)];
            PutDpoBdoCell(table, 4 + material, 1 + i, value > 0 ? DpoBdoMassText(value, 4) : QString(),
                          Qt::AlignRight | Qt::AlignVCenter);
        }
}

// Below every id the grid holds (its new lines have negative ones).
int NextDpoBdoTempId(const TBeanList &elements)
{
    // Starting from -1 makes -2 the first id given, also for an empty list or one of stored lines
    // only. With ids 15, -2 and -3 the next one is -4. The element just made must be in the list
    // before the next call, or both get the same id.
    int smallest = -1;
    for (const TBeanPtr &element : elements)
        smallest = std::min(smallest, element->Id);
    return smallest - 1;
}

// The index of the combo item whose data is `value`, -1 when none.
int DpoBdoItemOf(const QComboBox *combo, int value)
{
    // A code of -1 means not chosen yet and clears the choice. A code the combo does not offer
    // gives -1 as well, because findData finds nothing.
    return value < 0 ? -1 : combo->findData(value);
}

} // namespace

// Adds up the received masses by way of recovery and by packaging kind. Rows 0 to 4 are the
// recycling_type codes, row 5 the total of codes 0 and 1 (recycling), row 6 that of codes 2 to 4;
// columns 0 to 7 are the packaging kinds and column 8 their sum.
TDpoBdoMatrix ComputeDpoBdoMatrix(const TDpoElementList &lines)
{
    TDpoBdoMatrix m{};
    for (const TDpoElementPtr &line : lines) {
        // Deleted lines and lines whose codes are not chosen yet (-1) or out of range are left
        // out; the range test also keeps the indexes below within the matrix.
        if (line->Deleted || line->packaging_type < 0 || line->packaging_type > 7 || line->recycling_type < 0 ||
            line->recycling_type > 4)
            continue;
        const auto column = std::size_t(line->packaging_type);
        // Each mass is counted twice, in the row of its own code and in the total row of its
        // group. Two lines of packaging 1, with 2 Mg of code 0 and 3 Mg of code 1, give 2, 3 and 5
        // in rows 0, 1 and 5 of column 1, and row 6 stays 0.
        m[std::size_t(line->recycling_type)][column] += line->received_mass;
        m[line->recycling_type < 2 ? 5 : 6][column] += line->received_mass;
    }
    // Column 8 is summed last, over the finished columns 0 to 7, and for the total rows in the
    // same way as for the others.
    for (auto &row : m) {
        row[8] = 0;
        for (int c = 0; c < 8; ++c)
            row[8] += row[std::size_t(c)];
    }
    return m;
}

// ================================================================ line editor (578)

TDpoBdoElementFrame::TDpoBdoElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Odpad opakowaniowy"));
    resize(620, 400);
    FWastecode = AddLabelField(QStringLiteral("Kod odpadu:"), [](const TDpoElement &line) {
        return line.wastecode ? line.wastecode->GetDisplayName() : QString();
    });
    FReceivedMass = AddNumberField(QStringLiteral("Masa przyjętych [Mg]"), &TDpoElement::received_mass, 4);
    FReceivedMass->setMinimum(0);
    FReceivedMass->setSingleStep(1);
    FKpoNumber = AddTextField(QStringLiteral("Numer KPO"), &TDpoElement::kpo_number);

    FRecyclingMethod = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Metoda odzysku"), AsWidget(FRecyclingMethod), false,
        [this](const TBean &bean) {
            // The method is looked up by id, as the line may hold another object than the cached
            // list does. A line without a method ends the loop at once and leaves position -1, so
            // nothing is selected.
            const auto &line = static_cast<const TDpoElement &>(bean);
            int position = -1;
            const TRecyclingMethodList &methods = CachedRecyclingMethodList();
            for (int i = 0; line.recycling_method && i < int(methods.size()); ++i)
                if (methods[std::size_t(i)]->Id == line.recycling_method->Id)
                    position = i;
            FRecyclingMethod->setCurrentIndex(ComboIndexOfListPosition(FRecyclingMethod, position));
        },
        [this](TBean &bean) {
            static_cast<TDpoElement &>(bean).recycling_method =
                ComboBean(FRecyclingMethod, CachedRecyclingMethodList());
        },
        [this](const TBean &bean) {
            // Compared by id and not by pointer, so the same method held in two objects is no
            // change.
            const TRecyclingMethodPtr chosen = ComboBean(FRecyclingMethod, CachedRecyclingMethodList());
            return IdOf(chosen) != IdOf(static_cast<const TDpoElement &>(bean).recycling_method);
        });

    // Builds a combo bound to an integer code of the line. The code is kept as the item's data,
    // because ShowBean offers only some of the recovery codes: on a DPO the first item is code 2,
    // so an item's index is not its code.
    const auto codeCombo = [this](const QString &caption, int TDpoElement::*member, const QStringList &texts) {
        QComboBox *combo = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
        for (int i = 0; i < texts.size(); ++i)
            combo->addItem(texts[i], i);
        AddCustomField(
            caption, AsWidget(combo), false,
            [combo, member](const TBean &bean) {
                combo->setCurrentIndex(DpoBdoItemOf(combo, static_cast<const TDpoElement &>(bean).*member));
            },
            [combo, member](TBean &bean) {
                static_cast<TDpoElement &>(bean).*member =
                    combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
            },
            [combo, member](const TBean &bean) {
                // No choice reads as -1, the same value a new line carries, so an untouched new
                // line does not count as changed.
                const int shown = combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
                return shown != static_cast<const TDpoElement &>(bean).*member;
            });
        return combo;
    };
    FPackagingType =
        codeCombo(QStringLiteral("Rodzaj opakowania"), &TDpoElement::packaging_type, Dpo18PackagingTexts());
    FitComboDropDownHeight(FPackagingType);
    FRecyclingType =
        codeCombo(QStringLiteral("Poddany odzyskowi w wyniku"), &TDpoElement::recycling_type, Dpo18RecoveryTexts());

    FAdditionalGroup = BeginGroup(QStringLiteral("Kod odpadu z podgrupy 15 01"));
    auto *row = new QWidget(FieldsPanel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ChooseAdditionalBtn = new QPushButton(QStringLiteral("Wybierz"), row);
    FAdditionalCode = new QLabel(row);
    auto *clear = new QToolButton(row);
    clear->setText(QStringLiteral("×"));
    clear->setToolTip(QStringLiteral("Wyczyść kod odpadu"));
    layout->addWidget(ChooseAdditionalBtn);
    layout->addWidget(FAdditionalCode, 1);
    layout->addWidget(clear);
    AddCustomField(
        QString(), row, false,
        [this](const TBean &bean) {
            // The chosen code is held in m_additional, since the label shows only its name. Show,
            // store and compare all go through that member, and ChooseAdditionalBtnClick changes
            // it.
            m_additional = static_cast<const TDpoElement &>(bean).additional_wastecode;
            FAdditionalCode->setText(m_additional ? m_additional->GetDisplayName() : QString());
        },
        [this](TBean &bean) { static_cast<TDpoElement &>(bean).additional_wastecode = m_additional; },
        [this](const TBean &bean) {
            return IdOf(m_additional) != IdOf(static_cast<const TDpoElement &>(bean).additional_wastecode);
        });
    EndGroup();
    connect(ChooseAdditionalBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseAdditionalBtnClick(); }); });

    // The rule binds only while the group is shown, which ShowBean decides by the line's waste
    // code. Testing isVisibleTo this frame, and not isVisible, keeps the answer right also while
    // the frame itself is not on the screen.
    AddRule(
        ChooseAdditionalBtn, [this] { return !FAdditionalGroup->isVisibleTo(this) || m_additional; },
        QStringLiteral("Należy podać kod odpadu z grupy 15 01, z jakiego został wytworzony."));
    AddRule(
        FReceivedMass, [this] { return NumberEditValue(FReceivedMass) > 0; },
        QStringLiteral("Należy podać masę przyjętych odpadów"));
    AddRule(
        FRecyclingMethod, [this] { return ComboBean(FRecyclingMethod, CachedRecyclingMethodList()) != nullptr; },
        QStringLiteral("Należy wybrać metodę odzysku"));
    AddRule(
        FPackagingType, [this] { return FPackagingType->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać rodzaj opakowania"));
    AddRule(
        FRecyclingType, [this] { return FRecyclingType->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać sposób odzysku"));
}

// Fills the recovery methods for the current period. ShowBean does the same when the combo is
// still empty, so the editor also works when it is shown without a reset before it.
void TDpoBdoElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TDpoElement>::ResetFrame();
    PopulateRecyclingMethodCombo(FRecyclingMethod, DpoBdoPeriodName(), false);
}

// Prepares the choices and only then lets the base class show the line, because the fields select
// their items by data and need the items to be there. DocumentKind must be set before this call;
// the document's PrepareEditor does it.
void TDpoBdoElementFrame::ShowBean(const TBeanPtr &bean)
{
    if (FRecyclingMethod->count() == 0)
        PopulateRecyclingMethodCombo(FRecyclingMethod, DpoBdoPeriodName(), false);
    // A DPR offers the two kinds of recycling, a DPO the three other ways of recovery.
    FRecyclingType->clear();
    // The item data stays the code itself. Kind 2 gets codes 0 and 1, kind 1 gets those from 2 on,
    // and a document without a kind gets them all.
    const QStringList &texts = Dpo18RecoveryTexts();
    for (int i = 0; i < texts.size(); ++i)
        if (DocumentKind == 2 ? i < 2 : DocumentKind == 1 ? i >= 2 : true)
            FRecyclingType->addItem(texts[i], i);
    FRecyclingType->setCurrentIndex(-1);
    const auto line = std::static_pointer_cast<TDpoElement>(bean);
    TBeanEditFrameOf<TDpoElement>::ShowBean(bean);
    if (!line)
        return;
    // The number of a BDO card is BDO's.
    FKpoNumber->setReadOnly(line->bdo_kpo != nullptr);
    // Only waste of chapter 19 has to name the 15 01 code it was made from; for other codes the
    // group is hidden and its rule passes.
    SetFieldVisible(FAdditionalGroup, line->wastecode && line->wastecode->code.text().startsWith(QStringLiteral("19")));
}

// Opens the waste code chooser with a callback. The excluded codes and the callback are shared
// with the other users of the chooser, so both are set anew before it is opened; AddLineBtnClick
// does the same.
void TDpoBdoElementFrame::ChooseAdditionalBtnClick()
{
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr code = ChosenWasteCode();
        // A click on a level below 2 is passed over and the chooser stays open, so the user can go
        // on to a code further down.
        if (!code || code->level < 2)
            return;
        // A code from outside 15 01 is refused with a message while the chooser stays open. Only
        // an accepted code closes it and reaches m_additional.
        if (!code->code.text().startsWith(QStringLiteral("15 01"))) {
            MainServices().ShowInfo(QStringLiteral(
                "W przypadku odpadu o kodzie z grupy 19 należy podać kod odpadu, z jakiego został on wytworzony "
                "(kod z grupy 15 01 odpadów opakowaniowych)"));
            return;
        }
        MainServices().CloseChildFrame();
        m_additional = CachedWasteCode(code->Id);
        FAdditionalCode->setText(m_additional ? m_additional->GetDisplayName() : QString());
        CheckModified();
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TDpoBdoElementFrame::SaveBean()
{
    // Confirmed into the document in memory: nothing is saved yet, so nothing
    // says so. The form has no recycled mass of its own: it is the received
    // one, also after the received one changed.
    TBeanEditFrameOf<TDpoElement>::SaveBean();
    // Both the edited bean and the one in the grid's list are set, as either may be read later,
    // and a null one is skipped. The copy follows the base save, so that it takes the mass this
    // save leaves in the beans.
    for (TDpoElement *line : {Bean().get(), ListBean.get()})
        if (line)
            line->recycled_mass = line->received_mass;
}

// ================================================================ document editor (577)

void TDpoBdoFrame::BuildPartyGroup(TDpoPartyGroup &group, const QString &caption, bool withDepartment)
{
    // Builds one contractor box: the chooser button, the search field, the name with its clear
    // button and, if asked for, a department combo. Without the combo group.Department is not set
    // here, and the other methods test it before use.
    group.Box = BeginGroup(caption);
    auto *row = new QWidget(FieldsPanel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    group.ChooseBtn = new QPushButton(QStringLiteral("Wybierz..."), row);
    group.Search = new TLookupEdit(QStringLiteral("Szukaj"), row);
    layout->addWidget(group.ChooseBtn);
    layout->addWidget(group.Search, 1);
    AddFieldRow(QString(), row, false);
    auto *nameRow = new QWidget(FieldsPanel);
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    group.Name = new QLabel(nameRow);
    group.Name->setMinimumWidth(200);
    group.ClearBtn = new QToolButton(nameRow);
    group.ClearBtn->setText(QStringLiteral("×"));
    group.ClearBtn->setToolTip(QStringLiteral("Wyczyść"));
    group.ClearBtn->hide();
    nameLayout->addWidget(group.Name, 1);
    nameLayout->addWidget(group.ClearBtn);
    AddFieldRow(QStringLiteral("Nazwa"), nameRow, false);
    if (withDepartment) {
        group.Department = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
        AddFieldRow(QStringLiteral("Oddział"), AsWidget(group.Department), false);
    }
    EndGroup();
    // The handlers keep this pointer for as long as the widgets live, so a group passed in must be
    // a member of the frame and not a local variable.
    TDpoPartyGroup *target = &group;
    connect(group.ChooseBtn, &QPushButton::clicked, this, [this, target] {
        RunButtonHandler([this, target] {
            OpenContrahentChooser([this, target](TContrahentPtr contrahent) { TakeParty(*target, contrahent); });
        });
    });
    // The search field and the chooser both end in TakeParty, so a contractor is taken over in the
    // same way whichever is used.
    group.Search->Chosen = [this, target](const TBeanPtr &bean) {
        TakeParty(*target, std::static_pointer_cast<TContrahent>(bean));
    };
    connect(group.ClearBtn, &QToolButton::clicked, this,
            [this, target] { RunButtonHandler([this, target] { ClearParty(*target); }); });
}

TDpoBdoFrame::TDpoBdoFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    // Within the box of a maximised window on a 1366 x 768 screen: the editor
    // scrolls its own fields, the box around it none.
    resize(1160, 576);
    CaptionLabel->setText(QStringLiteral("Dokument potwierdzający odzysk i recykling"));
    SavedMessage = QStringLiteral("Dokument DPO został zapisany");
    Store = [](TDpo &document) {
        // Department and period are taken from the working context at each store, whatever the
        // document held before. The work is done on a copy that is read back after storing and
        // only then assigned, so if storing throws, the document keeps its other fields.
        const TWorkingContext &context = WorkingContext();
        document.department = context.CurrentDepartment;
        document.period = context.CurrentPeriod;
        auto stored = std::make_shared<TDpo>(document);
        DpoBFInstance()->StoreDpo(stored);
        DpoBFInstance()->LoadDpo(*stored);
        document = *stored;
    };

    AddPage(QStringLiteral("Dane"));
    BeginColumns();
    FKind = NewRadioGroup(FieldsPanel, {QStringLiteral("DPO"), QStringLiteral("DPR")}, [this] {
        ApplyKind();
        CheckModified();
    });
    // The radio index is one below the kind: DPO at index 0 is kind 1 and DPR at index 1 is kind
    // 2. Kind 0 becomes index -1, no choice.
    AddCustomField(
        QStringLiteral("Dokument:"), RadioGroupBox(FKind), false,
        [this](const TBean &bean) { SetRadioGroupValue(FKind, static_cast<const TDpo &>(bean).kind - 1); },
        [this](TBean &bean) { static_cast<TDpo &>(bean).kind = Kind(); },
        [this](const TBean &bean) { return Kind() != static_cast<const TDpo &>(bean).kind; });
    FQuarter = AddRadioField(QStringLiteral("Kwartał"), &TDpo::quarter,
                             {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV")});
    // The choices side by side: the grids below need the height.
    for (QButtonGroup *group : {FKind, FQuarter})
        if (auto *layout = qobject_cast<QBoxLayout *>(RadioGroupBox(group)->layout()))
            layout->setDirection(QBoxLayout::LeftToRight);
    connect(FQuarter, &QButtonGroup::idClicked, this, [this] {
        if (!m_showing)
            RunButtonHandler([this] { ComputeOffered(); });
    });
    FDpoNumber = AddTextField(QStringLiteral("Numer DPO"), &TDpo::dpo_number);
    FDprNumber = AddTextField(QStringLiteral("Numer DPR"), &TDpo::dpr_number);
    // Both numbers are checked under the same numbering kind, the one SaveBean also takes new
    // numbers from.
    CheckTypedNumber(FDpoNumber, dkDpo);
    CheckTypedNumber(FDprNumber, dkDpo);
    FDecision = AddReferenceField<TDecision>(
        QStringLiteral("Decyzja na odzysk"), &TDpo::decision, [] { return CachedList<TDecision>(clkDecisions); },
        TFirstItem::None);
    FPerson = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Osoba sporządzająca"), AsWidget(FPerson), false,
        [this](const TBean &bean) {
            const auto &document = static_cast<const TDpo &>(bean);
            // The combo and m_persons are filled together and must stay in step, because the
            // chosen person is found through its position in m_persons.
            m_persons = PopulateCompanyPersonCombo(FPerson, document.person.get());
            // The only person there is stands for a document without one.
            if (!document.person && m_persons.size() == 1)
                FPerson->setCurrentIndex(ComboIndexOfListPosition(FPerson, 0));
        },
        [this](TBean &bean) { static_cast<TDpo &>(bean).person = ComboBean(FPerson, m_persons); },
        [this](const TBean &bean) {
            return IdOf(ComboBean(FPerson, m_persons)) != IdOf(static_cast<const TDpo &>(bean).person);
        });
    FDate = AddDateField(QStringLiteral("Data wystawienia"), &TDpo::date);
    AddDateClearButton(FDate, QStringLiteral("Wyczyść datę"));
    FCommunal = AddFlagField(QStringLiteral("Pochodzenie z gospodarstw domowych"), &TDpo::communal);
    NextColumn();
    BuildPartyGroup(ReceivedFrom, QStringLiteral("Pokaż przyjęcia od"), false);
    BuildPartyGroup(Contrahent, QStringLiteral("Wprowadzający lub O.O."), true);
    BuildPartyGroup(Ripok, QStringLiteral("Wnioskujący"), true);
    // Ties a contractor group to two members of the document through a field whose widget is
    // empty, so that showing, storing and change tracking run with the other fields. It needs a
    // group with a department combo; ReceivedFrom has none and is filled by ShowBean.
    const auto bindParty = [this](TDpoPartyGroup &group, TContrahentPtr TDpo::*party,
                                  TContrahentDepPtr TDpo::*department) {
        TDpoPartyGroup *target = &group;
        AddCustomField(
            QString(), new QWidget(FieldsPanel), false,
            [target, party, department](const TBean &bean) {
                const auto &document = static_cast<const TDpo &>(bean);
                target->Chosen = LoadedDpoParty(document.*party);
                ShowBeanInLabel(target->Name, target->Chosen.get());
                target->ClearBtn->setVisible(target->Chosen != nullptr);
                PopulateContrahentDepCombo(target->Department, target->Chosen.get(), (document.*department).get());
            },
            [target, party, department](TBean &bean) {
                auto &document = static_cast<TDpo &>(bean);
                document.*party = target->Chosen;
                // A department belongs to its contractor, so without a contractor none is stored,
                // whatever the combo shows.
                document.*department =
                    target->Chosen ? ComboBean(target->Department, target->Chosen->departments) : nullptr;
            },
            [target, party, department](const TBean &bean) {
                const auto &document = static_cast<const TDpo &>(bean);
                const TContrahentDepPtr chosen =
                    target->Chosen ? ComboBean(target->Department, target->Chosen->departments) : nullptr;
                return IdOf(target->Chosen) != IdOf(document.*party) || IdOf(chosen) != IdOf(document.*department);
            });
    };
    bindParty(Contrahent, &TDpo::contrahent, &TDpo::contrahent_dep);
    bindParty(Ripok, &TDpo::ripok, &TDpo::ripok_dep);
    EndGroup();

    BeginColumns();
    auto *offeredPanel = new QWidget(FieldsPanel);
    auto *offeredLayout = new QVBoxLayout(offeredPanel);
    offeredLayout->setContentsMargins(0, 0, 0, 0);
    offeredLayout->addWidget(new QLabel(QStringLiteral("Przyjęte do odzysku"), offeredPanel));
    OfferedGrid = new QTableWidget(0, 7, offeredPanel);
    OfferedGrid->setObjectName(QStringLiteral("OfferedGrid"));
    OfferedGrid->setHorizontalHeaderLabels({QStringLiteral("Lp."), QStringLiteral("Data"), QStringLiteral("Kod"),
                                            QStringLiteral("Masa [Mg]"), QStringLiteral("Numer KPO"),
                                            QStringLiteral("☐"), QString()});
    OfferedGrid->horizontalHeaderItem(5)->setToolTip(QStringLiteral("Zaznacz wszystkie"));
    OfferedGrid->verticalHeader()->hide();
    OfferedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OfferedGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    OfferedGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    OfferedGrid->setWordWrap(false);
    OfferedGrid->setTextElideMode(Qt::ElideRight);
    const int offeredWidths[] = {30, 80, 70, 72, 170, 24, 0};
    for (int c = 0; c < 7; ++c)
        OfferedGrid->setColumnWidth(c, offeredWidths[c]);
    // The hidden column 6 ties a grid row to its offer: its text is the index in Offered and its
    // user data the offer's id. The click handlers rely on the text and ShowOffered on the id.
    OfferedGrid->setColumnHidden(6, true);
    OfferedGrid->setMinimumSize(470, 220);
    offeredLayout->addWidget(OfferedGrid, 1);
    MoveToDocumentBtn = new QPushButton(QStringLiteral("Przenieś na dokument"), offeredPanel);
    offeredLayout->addWidget(MoveToDocumentBtn, 0, Qt::AlignLeft);
    AddFieldRow(QString(), offeredPanel, false);
    connect(OfferedGrid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { RunButtonHandler([this, row, column] { OfferedGridClick(row, column); }); });
    connect(OfferedGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunButtonHandler([this, column] { OfferedHeaderClick(column); }); });
    connect(MoveToDocumentBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { MoveToDocumentBtnClick(); }); });
    NextColumn();
    Lines = AddElementGrid<TDpoElement>(
        QString(), &TDpo::elements,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDpoElement>(
             QStringLiteral("Kod odpadu"), 65,
             [](const TDpoElement &l) { return l.wastecode ? l.wastecode->code.text() : QString(); }),
         TextColumn<TDpoElement>(QStringLiteral("Masa [Mg]"), 60,
                                 [](const TDpoElement &l) { return DpoBdoMassText(l.received_mass, 4); }),
         TextColumn<TDpoElement>(QStringLiteral("R"), 35,
                                 [](const TDpoElement &l) {
                                     return l.recycling_method ? l.recycling_method->symbol.text()
                                                               : QStringLiteral("-");
                                 }),
         TextColumn<TDpoElement>(QStringLiteral("Numer KPO"), 168,
                                 [](const TDpoElement &l) { return l.kpo_number.text(); })},
        nullptr, fnDpoBdoElementFrame);
    Lines->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    Lines->DeletedMessage = QStringLiteral("Odpad został usunięty");
    Lines->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno chcesz usunąć odpad?"); };
    // A new line starts with both codes at -1, not chosen, since 0 is a real code of packaging and
    // of recovery.
    Lines->NewElement = [] {
        auto line = std::make_shared<TDpoElement>();
        line->packaging_type = -1;
        line->recycling_type = -1;
        return line;
    };
    // Hands the document's kind to the line editor, whose ShowBean builds the list of recovery
    // codes from it.
    Lines->PrepareEditor = [this](TBeanEditFrame &editor) {
        if (auto *lineEditor = dynamic_cast<TDpoBdoElementFrame *>(&editor))
            lineEditor->DocumentKind = Kind();
    };
    // While ShowBean fills the grid, the changes are passed over; it computes the offers and the
    // tables itself once the document is complete.
    Lines->OnChanged = [this] {
        if (m_showing)
            return;
        ShowSummaries();
        ComputeOffered();
        CheckModified();
    };
    // Drops the grid's own handler of the button, so that a new line starts with the choice of a
    // waste code. Without it both handlers would run on one click.
    Lines->AddBtn->disconnect();
    connect(Lines->AddBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddLineBtnClick(); }); });
    EndGroup();

    AddPage(QStringLiteral("DPO - Dział 2."));
    DpoTable = NewDpoBdoTable(FieldsPanel, kDpoBdoDpoHeader, {160, 90, 120, 120, 120}, 58);
    AddFieldRow(QString(), DpoTable, false);
    AddPage(QStringLiteral("DPR - Dział 2."));
    DprTable = NewDpoBdoTable(FieldsPanel, kDpoBdoDprHeader, {160, 90, 120, 120}, 45);
    AddFieldRow(QString(), DprTable, false);

    PrintDpoBtn = new QPushButton(QStringLiteral("Drukuj DPO..."), this);
    PrintDprBtn = new QPushButton(QStringLiteral("Drukuj DPR..."), this);
    AddBottomButton(PrintDpoBtn);
    AddBottomButton(PrintDprBtn);
    connect(PrintDpoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Print(false); }); });
    connect(PrintDprBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Print(true); }); });
    FollowSavedState(PrintDpoBtn);
    FollowSavedState(PrintDprBtn);

    // Checked in this order, over the lines shown.
    AddRule(
        Lines,
        [this] {
            const TDpoElementList lines = ShownLines();
            return std::all_of(lines.begin(), lines.end(),
                               [](const auto &l) { return l->recycling_method != nullptr; });
        },
        QStringLiteral("Należy uzupełnić metodę recyklingu w pozycjach dokumentu"));
    AddRule(
        Lines,
        [this] {
            // Binds a DPR only: a line with code 2 or above blocks it. Changing the kind after the
            // lines were completed is caught here, as ApplyKind leaves their codes alone.
            const TDpoElementList lines = ShownLines();
            return Kind() != 2 ||
                   std::all_of(lines.begin(), lines.end(), [](const auto &l) { return l->recycling_type <= 1; });
        },
        QStringLiteral("Należy wybrać rodzaj recyklingu w pozycjach dokumentu"));
    AddRule(
        Lines,
        [this] {
            // The counterpart for a DPO, whose lines need code 2 or above; a line still at -1 is
            // refused as well.
            const TDpoElementList lines = ShownLines();
            return Kind() != 1 ||
                   std::all_of(lines.begin(), lines.end(), [](const auto &l) { return l->recycling_type >= 2; });
        },
        QStringLiteral("Należy wybrać rodzaj odzysku w pozycjach dokumentu"));
    // One of the two parties is enough here; the household rule further down asks for Ripok in
    // particular.
    AddRule(
        Contrahent.ChooseBtn, [this] { return Contrahent.Chosen || Ripok.Chosen; },
        QStringLiteral("Należy wybrać wprowadzającego lub wnioskującego"));
    AddRule(
        RadioGroupBox(FQuarter), [this] { return RadioGroupValue(FQuarter) >= 0; },
        QStringLiteral("Należy wybrać kwartał"));
    AddRule(
        FPerson, [this] { return ComboBean(FPerson, m_persons) != nullptr; },
        QStringLiteral("Należy wybrać osobę sporządzającą"));
    // With the household box ticked, a document that has only Contrahent passes the party rule
    // above but is stopped here.
    AddRule(
        FCommunal, [this] { return !FCommunal->isChecked() || Ripok.Chosen; },
        QStringLiteral("W przypadku wystawiania dokumentu za opakowania pochodzące z gospodarstw domowych należy "
                       "wybrać wnioskującego."));
}

int TDpoBdoFrame::Kind() const
{
    // Turns the radio index into the document's kind. No choice is index -1 and so gives 0.
    return RadioGroupValue(FKind) + 1;
}

// The list is new but its elements are the grid's own beans, so a change made through it reaches
// the lines themselves.
TDpoElementList TDpoBdoFrame::ShownLines() const
{
    TDpoElementList lines;
    for (const TBeanPtr &line : Lines->ShownElements())
        lines.push_back(std::static_pointer_cast<TDpoElement>(line));
    return lines;
}

// Shows the number, the print button and the section-2 tab of the chosen kind and hides those of
// the other; with no kind chosen both sets are hidden. Tabs 1 and 2 follow the order of the
// AddPage calls in the constructor.
void TDpoBdoFrame::ApplyKind()
{
    const int kind = Kind();
    SetFieldVisible(FDpoNumber, kind == 1);
    SetFieldVisible(FDprNumber, kind == 2);
    PrintDpoBtn->setVisible(kind == 1);
    PrintDprBtn->setVisible(kind == 2);
    if (Pager) {
        Pager->setTabVisible(1, kind == 1);
        Pager->setTabVisible(2, kind == 2);
    }
}

void TDpoBdoFrame::ResetFrame()
{
    TBeanEditFrameOf<TDpo>::ResetFrame();
    ReloadCachedList(clkDecisions);
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    // The first search field gets the contractors and the other two share its list, so it has to
    // be filled before them.
    ReceivedFrom.Search->SetBeans(contrahents);
    Contrahent.Search->ShareBeansOf(*ReceivedFrom.Search);
    Ripok.Search->ShareBeansOf(*ReceivedFrom.Search);
}

// Shows a document in a fixed order: read it from the store, empty the offers, fill the fields,
// add the defaults of a new document, then compute offers and tables. m_showing is set while the
// fields are filled and must be cleared on every way out, or later changes of the lines would be
// passed over.
void TDpoBdoFrame::ShowBean(const TBeanPtr &bean)
{
    auto document = std::static_pointer_cast<TDpo>(bean);
    // A stored document is read again into the bean given, so the editor starts from its stored
    // state.
    if (document && document->Id > 0)
        DpoBFInstance()->LoadDpo(*document);
    // An empty search list means the frame was not reset yet, so the lists are loaded now.
    if (ReceivedFrom.Search->Beans().empty())
        ResetFrame();
    m_showing = true;
    Offered.clear();
    OfferedGrid->setRowCount(0);
    OfferedGrid->horizontalHeaderItem(5)->setText(QStringLiteral("☐"));
    // A new document is dated today: it may not be stored without a date.
    if (document && document->Id == 0 && !document->date.isValid())
        document->date = QDate::currentDate();
    TBeanEditFrameOf<TDpo>::ShowBean(bean);
    if (!document) {
        m_showing = false;
        return;
    }
    const bool stored = document->Id > 0;
    for (QLineEdit *edit : {FDpoNumber, FDprNumber})
        edit->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    // A new document of a department with one permit takes it.
    const TDecisionList &decisions = CachedList<TDecision>(clkDecisions);
    // The decision combo has no blank first item, so index 0 is the only permit. This comes after
    // the base class has shown the bean, which would otherwise clear the choice again.
    if (!stored && !document->decision && decisions.size() == 1)
        FDecision->setCurrentIndex(0);
    ReceivedFrom.Chosen = LoadedDpoParty(document->received_from);
    ShowBeanInLabel(ReceivedFrom.Name, ReceivedFrom.Chosen.get());
    ReceivedFrom.ClearBtn->setVisible(ReceivedFrom.Chosen != nullptr);
    ApplyKind();
    PrintDpoBtn->setEnabled(stored);
    PrintDprBtn->setEnabled(stored);
    m_showing = false;
    ComputeOffered();
    ShowSummaries();
    // A new document opens on the first page. So does a stored one when ApplyKind has just hidden
    // the tab left open by the document before.
    if (Pager && (!stored || !Pager->isTabVisible(Pager->currentIndex())))
        Pager->setCurrentIndex(0);
    CheckModified();
    if (!stored)
        SetSaveButtonStyle(2);
}

// Takes a chosen contractor into a group; null is ignored, and removing one is the work of
// ClearParty. The offers depend on ReceivedFrom alone among the groups, so only that group
// computes them again.
void TDpoBdoFrame::TakeParty(TDpoPartyGroup &group, const TContrahentPtr &contrahent)
{
    if (!contrahent)
        return;
    // Read before group.Chosen is replaced, because the combo's choice is resolved against the
    // departments of the old contractor. It is then passed on as the department to select again.
    const TContrahentDepPtr before =
        group.Chosen && group.Department ? ComboBean(group.Department, group.Chosen->departments) : nullptr;
    group.Chosen = LoadedDpoParty(contrahent);
    ShowBeanInLabel(group.Name, group.Chosen.get());
    group.ClearBtn->setVisible(group.Chosen != nullptr);
    if (group.Department)
        PopulateContrahentDepCombo(group.Department, group.Chosen.get(), before.get());
    // The first contractor chosen also shows what it handed over.
    if (&group == &Contrahent && !ReceivedFrom.Chosen)
        TakeParty(ReceivedFrom, contrahent);
    if (&group == &ReceivedFrom)
        ComputeOffered();
    CheckModified();
}

void TDpoBdoFrame::ClearParty(TDpoPartyGroup &group)
{
    group.Chosen = nullptr;
    ShowBeanInLabel(group.Name, nullptr);
    group.ClearBtn->hide();
    if (group.Department)
        PopulateContrahentDepCombo(group.Department, nullptr, nullptr);
    // With ReceivedFrom empty ComputeOffered finds no contractor and leaves the list of offers
    // empty.
    if (&group == &ReceivedFrom || &group == &Contrahent)
        ComputeOffered();
    CheckModified();
}

// Fetches the cards for the contractor and quarter and sets them against the lines on the screen,
// stored or not. Without a document, a contractor or a quarter the list is empty. It must run
// again after any change of these or of the lines.
void TDpoBdoFrame::ComputeOffered()
{
    const TDpoPtr document = Bean();
    Offered.clear();
    const int quarter = RadioGroupValue(FQuarter);
    if (document && ReceivedFrom.Chosen && quarter >= 0)
        Offered = DpoBFInstance()->OfferedQuarterBdoKpo(ReceivedFrom.Chosen->Id, document->Id, quarter);
    const bool split = Settings().KpoMassOnDpo == 1;
    for (const TKpoForDpoDOPtr &offer : Offered) {
        offer->available = true;
        // When cards may be split, what is left is the corrected mass less what is confirmed and
        // less the lines here: 10 Mg with 4 confirmed and a line of 2.5 leaves 3.5. Otherwise one
        // line is enough to take the card off the list.
        offer->remaining_mass = offer->bdo_kpo->corrected_mass - offer->confirmed_mass;
        for (const TDpoElementPtr &line : ShownLines()) {
            if (!line->bdo_kpo || line->bdo_kpo->Id != offer->Id)
                continue;
            if (split)
                offer->remaining_mass -= line->received_mass;
            else
                offer->available = false;
        }
    }
    ShowOffered();
}

// Rebuilds the grid from the available offers. Ticks are collected by card id before the rows are
// removed, because a row's place and its index in Offered can both change with a new list.
void TDpoBdoFrame::ShowOffered()
{
    // A card shown before keeps its tick.
    QSet<int> ticked;
    for (int r = 0; r < OfferedGrid->rowCount(); ++r)
        if (OfferedGrid->item(r, 5) && OfferedGrid->item(r, 5)->checkState() == Qt::Checked)
            ticked.insert(OfferedGrid->item(r, 6)->data(Qt::UserRole).toInt());
    OfferedGrid->setRowCount(0);
    const bool split = Settings().KpoMassOnDpo == 1;
    for (int i = 0; i < int(Offered.size()); ++i) {
        const TKpoForDpoDO &offer = *Offered[std::size_t(i)];
        if (!offer.available)
            continue;
        const TBdoKpo &card = *offer.bdo_kpo;
        const int row = OfferedGrid->rowCount();
        OfferedGrid->insertRow(row);
        const auto put = [this, row](int column, const QString &text, Qt::Alignment alignment) {
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(alignment);
            OfferedGrid->setItem(row, column, item);
            return item;
        };
        put(0, QString::number(row + 1), Qt::AlignCenter);
        put(1, QLocale(QLocale::Polish).toString(card.transport_date.date(), QStringLiteral("dd.MM.yyyy")),
            Qt::AlignCenter);
        QTableWidgetItem *code =
            put(2, card.wastecode ? card.wastecode->code.text() : QString(), Qt::AlignLeft | Qt::AlignVCenter);
        if (card.wastecode && WorkingContext().CurrentPeriod)
            code->setToolTip(card.wastecode->DescriptionForPeriod(WorkingContext().CurrentPeriod.get()));
        put(3, DpoBdoMassText(split ? offer.remaining_mass : card.corrected_mass, 4),
            Qt::AlignRight | Qt::AlignVCenter);
        put(4, card.number.text(), Qt::AlignLeft | Qt::AlignVCenter)->setToolTip(card.number.text());
        QTableWidgetItem *tick = put(5, QString(), Qt::AlignCenter);
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(ticked.contains(offer.Id) ? Qt::Checked : Qt::Unchecked);
        // Skipped offers make row and index differ: if the second of three offers is not
        // available, grid row 1 carries index 2.
        put(6, QString::number(i), Qt::AlignLeft)->setData(Qt::UserRole, offer.Id);
        Offered[std::size_t(i)]->Selected = ticked.contains(offer.Id);
    }
}

void TDpoBdoFrame::OfferedGridClick(int row, int column)
{
    if (column != 5 || row < 0 || row >= OfferedGrid->rowCount())
        return;
    QTableWidgetItem *tick = OfferedGrid->item(row, 5);
    // The row leads to its offer through the hidden column, not through the row number.
    const int index = OfferedGrid->item(row, 6)->text().toInt();
    // A click anywhere in the cell turns the tick, not only on the box.
    const bool checked = !Offered[std::size_t(index)]->Selected;
    // The new state comes from Selected and not from the item, because Qt may already have turned
    // the tick itself when the box was hit. Writing both makes it one turn either way.
    Offered[std::size_t(index)]->Selected = checked;
    tick->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The sign in the heading is itself the state: a click turns it and sets all rows shown to match.
// Offers that are not available have no row and are left alone.
void TDpoBdoFrame::OfferedHeaderClick(int column)
{
    if (column != 5)
        return;
    QTableWidgetItem *header = OfferedGrid->horizontalHeaderItem(5);
    const bool checked = header->text() != QStringLiteral("☑");
    header->setText(checked ? QStringLiteral("☑") : QStringLiteral("☐"));
    for (int r = 0; r < OfferedGrid->rowCount(); ++r) {
        OfferedGrid->item(r, 5)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        Offered[std::size_t(OfferedGrid->item(r, 6)->text().toInt())]->Selected = checked;
    }
}

// Makes a line of each ticked card. A kind is needed first, since the recovery codes a line may
// have depend on it.
void TDpoBdoFrame::MoveToDocumentBtnClick()
{
    if (Kind() == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj dokumentu"));
        return;
    }
    const bool split = Settings().KpoMassOnDpo == 1;
    for (const TKpoForDpoDOPtr &offer : Offered) {
        if (!offer->available || !offer->Selected)
            continue;
        offer->Selected = false;
        // A card split over documents moves only what is left of it.
        if (split && offer->remaining_mass <= 0)
            continue;
        auto line = std::make_shared<TDpoElement>();
        // The id is taken inside the loop, after the line before was added, so two cards moved
        // into an empty list get -2 and -3.
        line->Id = NextDpoBdoTempId(Lines->Elements);
        line->Modified = true;
        line->bdo_kpo = offer->bdo_kpo;
        line->wastecode = offer->bdo_kpo->wastecode;
        // The user still has to choose both codes in the line editor; until then the section-2
        // tables leave the line out.
        line->packaging_type = -1;
        line->recycling_type = -1;
        // With splitting on, a card of 10 Mg that has 6 left gives a line of 6, and the next
        // ComputeOffered finds 0 left. With it off the line takes the whole corrected mass.
        line->received_mass = split ? offer->remaining_mass : offer->bdo_kpo->corrected_mass;
        line->recycled_mass = line->received_mass;
        line->type = 0;
        line->kpo_number = offer->bdo_kpo->number.text();
        Lines->Elements.push_back(line);
    }
    // The ticks must be cleared in the grid too, before ComputeOffered: ShowOffered reads them
    // from there and would select a split card again.
    for (int r = 0; r < OfferedGrid->rowCount(); ++r)
        OfferedGrid->item(r, 5)->setCheckState(Qt::Unchecked);
    OfferedGrid->horizontalHeaderItem(5)->setText(QStringLiteral("☐"));
    // The lines were added straight to the list, past the grid's own methods, so it has to be told
    // of the change and filled anew.
    Lines->Changed = true;
    Lines->Refill();
    ShowSummaries();
    ComputeOffered();
    CheckModified();
}

// Adds a line without a card: the kind is asked for first, then the code chooser opens, and its
// callback makes the line and hands it to the grid.
void TDpoBdoFrame::AddLineBtnClick()
{
    if (Kind() == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj dokumentu"));
        return;
    }
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr code = ChosenWasteCode();
        // A chapter or a group is no waste of a line.
        if (!code || code->level < 2)
            return;
        MainServices().CloseChildFrame();
        TBeanPtr bean = Lines->NewElement();
        auto line = std::static_pointer_cast<TDpoElement>(bean);
        line->wastecode = CachedWasteCode(code->Id);
        line->type = 0;
        Lines->AddElement(line);
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TDpoBdoFrame::ShowSummaries()
{
    const TDpoBdoMatrix m = ComputeDpoBdoMatrix(ShownLines());
    // The matrix rows in the order of the table's columns: the group total first, then the single
    // ways. Both tables are filled whatever the kind is, so a change of kind only has to switch
    // the tabs.
    FillDpoBdoTable(DpoTable, m, {6, 2, 3, 4});
    FillDpoBdoTable(DprTable, m, {5, 0, 1});
}

// A document not stored yet counts as changed even when nothing was typed, since its defaults are
// not saved anywhere.
bool TDpoBdoFrame::HasChanges()
{
    const TDpoPtr document = Bean();
    if (!document || document->Id <= 0)
        return true;
    return TBeanEditFrameOf<TDpo>::HasChanges();
}

bool TDpoBdoFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TDpo>::ValidateInput() || !Bean())
        return false;
    // The check runs on a copy that takes the typed fields and the shown lines, so a refusal
    // leaves the document in memory as it was. An empty text means no refusal.
    TDpo shown = *Bean();
    StoreFields(shown);
    shown.elements = ShownLines();
    const QString refusal = DpoDateAndMassRefusal(shown, false);
    if (refusal.isEmpty())
        return true;
    MainServices().ShowInfo(refusal);
    return false;
}

// Completes the numbers and totals, lets the base class store the document and then brings the
// offers and tables up to date. The numbers must be in their fields and the totals in the bean
// before the base call.
void TDpoBdoFrame::SaveBean()
{
    // The message names the document the user chose: a DPR is no DPO.
    SavedMessage = RadioGroupValue(FKind) == 1 ? QStringLiteral("Dokument DPR został zapisany")
                                               : QStringLiteral("Dokument DPO został zapisany");
    const TDpoPtr document = Bean();
    if (document && document->Id == 0) {
        // One number of kind 14 for each number the lines need and the user left empty.
        const TDpoElementList lines = ShownLines();
        // Codes 2 and above call for a DPO number and lower ones for a DPR number. Numbers the
        // user typed are kept, and a stored document gets no new ones here.
        const bool needDpo =
            std::any_of(lines.begin(), lines.end(), [](const auto &l) { return l->recycling_type > 1; });
        const bool needDpr =
            std::any_of(lines.begin(), lines.end(), [](const auto &l) { return l->recycling_type < 2; });
        QList<QLineEdit *> empty;
        if (needDpo && FDpoNumber->text().trimmed().isEmpty())
            empty << FDpoNumber;
        if (needDpr && FDprNumber->text().trimmed().isEmpty())
            empty << FDprNumber;
        if (!empty.isEmpty()) {
            // NumberEdit and NumberingKind are lent to TakeNumberIfEmpty for this one call and
            // reset afterwards. It is called once, so when both fields are empty they get the same
            // number.
            NumberingKind = dkDpo;
            NumberEdit = empty.first();
            TakeNumberIfEmpty();
            for (QLineEdit *edit : empty)
                edit->setText(NumberEdit->text());
            NumberEdit = nullptr;
            NumberingKind = -1;
        }
    }
    for (QLineEdit *edit : {FDpoNumber, FDprNumber}) {
        edit->setPlaceholderText(QString());
        edit->setText(edit->text().trimmed().left(100));
    }
    // The totals go with the document into its store.
    const TDpoBdoMatrix m = ComputeDpoBdoMatrix(ShownLines());
    if (document)
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                document->summary[std::size_t(r * 9 + c)] = m[std::size_t(r)][std::size_t(c)];
    TBeanEditFrameOf<TDpo>::SaveBean();
    PrintDpoBtn->setEnabled(true);
    PrintDprBtn->setEnabled(true);
    // Storing read the document back, and a new one has its id only now, so the offers are fetched
    // again with it.
    ComputeOffered();
    ShowSummaries();
}

// Prints the bean as it stands in memory. The button is off while the report runs, so a second
// click cannot start another one.
void TDpoBdoFrame::Print(bool dpr)
{
    QPushButton *button = dpr ? PrintDprBtn : PrintDpoBtn;
    button->setEnabled(false);
    TDpoReportParameter parameter;
    parameter.Dpo = Bean();
    try {
        if (dpr)
            RunDprReport(parameter);
        else
            RunDpoReport(parameter);
    } catch (...) {
        // On failure the button is released before the exception goes on to the button handler, or
        // the document could not be printed again.
        button->setEnabled(true);
        throw;
    }
    button->setEnabled(true);
}
