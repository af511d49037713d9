/*
 * Editors for a communal waste report and for the storage details of one evidence line. The report
 * editor builds its tabbed pages once, then works on the bean it holds: child frames change that
 * bean through callbacks, after which Refresh rebuilds the grids and CheckModified updates the
 * changed state. Removed lines that have a positive id stay in the bean marked as deleted, so the
 * lists shown are filtered copies. Free functions here take the editor or report as a parameter,
 * so they are not tied to this frame. Printing is refused until masses are managed, required
 * parameters are given and changes are saved.
 */
#include "CommunalReportEditUnit.h"
#include "CommunalGrids.h"

#include "BdoKpokEvidenceListUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "CommunalReportBFUnit.h"
#include "CommunalReportEditing.h"
#include "CommunalReportElementUnit.h"
#include "CommunalReportSortingUnit.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Compared with the waste code's Id, not with its text, so the printed code can't be used in its
// place.
constexpr int kMixedWaste = 4049; // 20 03 01
// The column of a processing line's part from storage in the storage editor.
constexpr int kFromStoreColumn = 6;

// A grid of the report's lines with its filter row: texts, number ranges
// from 0 to the column's largest value, check lists of the column's values.
// A click or the arrow keys choose a row.
TBeanGrid *NewReportGrid(QWidget *parent, TColumnConfigArray columns)
{
    // The callbacks below capture the grid and have the grid as their owner or connection context,
    // so they do not outlive it.
    auto *grid = new TBeanGrid(parent);
    // One caption with a line break is enough to make the whole header row taller; otherwise the
    // default height stays.
    const bool twoLines = std::any_of(columns.begin(), columns.end(),
                                      [](const TColumnConfig &c) { return c.Caption.contains(QLatin1Char('\n')); });
    if (twoLines)
        grid->SetHeaderRows(1, 38);
    grid->SetColumns(std::move(columns));
    // The columns are read from the model at call time, because the array passed in is moved away
    // above. Column 0 holds the row number and gets no filter, and an index past the end gives
    // edNone instead of reading outside the array.
    grid->FilterEditorType = [grid](int column) {
        const TColumnConfigArray &config = grid->Model->Columns();
        return column > 0 && column < int(config.size()) ? config[std::size_t(column)].EditorType : edNone;
    };
    // A null link means that the cell has no custom editor, which is the case for plain text
    // columns and for an index out of range.
    grid->FilterEditLink = [grid](int column) -> TGridEditLink * {
        const TColumnConfigArray &config = grid->Model->Columns();
        if (column < 0 || column >= int(config.size()) || !config[std::size_t(column)].FilterLink)
            return nullptr;
        return config[std::size_t(column)].FilterLink();
    };
    grid->CanEditFilterCell = [grid](int column) { return grid->FilterEditorType(column) != edNone; };
    // The filter editors are shared objects reached through FilterEditLinks, so their range or
    // value list has to be set for this grid and column just before the popup opens. Without it
    // they would still show what another column left there.
    grid->BeforeFilterPopup = [grid](int column, TGridEditLink *link) {
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            FilterEditLinks().NumberFromTo->MinValue = 0;
            FilterEditLinks().NumberFromTo->MaxValue = GridColumnMaximum(*grid, column);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().CheckList)) {
            FillFilterCheckList(*grid, column, grid->Model->Columns()[std::size_t(column)].CheckListOrder,
                                *FilterEditLinks().CheckList);
        }
    };
    // The edited text is passed on separately, together with its column, so the filter can be
    // rebuilt from the row while that cell is being typed in.
    QObject::connect(grid, &TBeanGrid::FilterEdited, grid, [grid](int column, const QString &text) {
        BuildGridFilterFromRow(*grid, column, {}, {}, grid->FilterEditorType, text);
    });
    // The selection is kept as a bean id rather than a row number, so it can be found again after
    // filtering or refilling moves the rows.
    QObject::connect(grid, &TBeanGrid::CellClicked, grid,
                     [grid](int row, int) { grid->Model->SetSelectedId(grid->Model->ShownId(row)); });
    MoveSelectionWithKeys(*grid);
    grid->setMinimumHeight(300);
    return grid;
}

// Adds the number range filter to a mass column. BeforeFilterPopup recognises this link and sets
// its bounds from 0 to the column's maximum.
TColumnConfig MassColumn(TColumnConfig column)
{
    // The link is fetched inside a lambda, so FilterEditLinks is asked when the filter is needed
    // and not while the columns are being described.
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); });
}

// Adds the check list filter. The order is stored in the column and handed to FillFilterCheckList
// when the popup opens; the R/D columns pass 1, the others keep 0.
TColumnConfig ValuesColumn(TColumnConfig column, int order = 0)
{
    column.CheckListOrder = order;
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); });
}

// Shows the lines; the filter row keeps its conditions and the chosen line
// stays chosen while it is shown.
template <typename T> void ShowLines(TBeanGrid *grid, const std::vector<std::shared_ptr<T>> &lines)
{
    // The model receives raw pointers, so the caller must keep the shared pointers elsewhere for
    // as long as the lines are shown. Refresh does this with m_evidences, m_open and m_managed.
    std::vector<TBean *> beans;
    beans.reserve(lines.size());
    for (const auto &line : lines)
        beans.push_back(line.get());
    // The chosen id has to be read before SetBeans replaces the rows it refers to.
    const int chosen = grid->Model->SelectedId();
    grid->Model->SetBeans(std::move(beans));
    // Column -1 with an empty text means that no cell is being edited: the conditions already in
    // the filter row are applied to the new lines.
    BuildGridFilterFromRow(*grid, -1, {}, {}, grid->FilterEditorType, QString());
    // A line that was removed or is now filtered out loses the selection, so a later button press
    // can't act on a row the user doesn't see.
    grid->Model->SetSelectedId(grid->Model->ShownRowOfId(chosen) >= 0 ? chosen : -1);
}

// The index of the chosen line; -1 after the notice when none is.
template <typename T, typename IdOf> int ChosenIndex(const TBeanGrid *grid, const std::vector<T> &lines, IdOf idOf)
{
    // The position is looked up in the unfiltered list, not in the grid. With ids 7, 8, 9 and a
    // filter that shows only 9, the grid row is 0 but the result is 2, which is the index the
    // caller needs for its own vector.
    const int id = grid->Model->SelectedId();
    if (grid->Model->ShownRowOfId(id) >= 0)
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (idOf(lines[i]) == id)
                return int(i);
    MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
    return -1;
}

// Shorthand for lists of beans. Lists of TOpenLine use the general form and pass a lambda that
// reads the id of the line inside.
template <typename T> int ChosenIndex(const TBeanGrid *grid, const std::vector<std::shared_ptr<T>> &lines)
{
    return ChosenIndex(grid, lines, [](const std::shared_ptr<T> &line) { return line->Id; });
}

// Four decimals, the same precision as the mass columns and the rounding used when masses are
// compared.
QString Mass(double mass)
{
    return FormatGridNumber(mass, 4);
}

// Builds the evidence line's code. For mixed waste the area is added, since the same code can
// occur once per area: commune_type 0 gives "(m.)", other values give "(w.)". A line with no code
// gives an empty text.
QString CodeText(const TCommunalReportEvidence &evidence)
{
    QString text = evidence.wastecode ? QString(evidence.wastecode->code) : QString();
    if (evidence.wastecode && evidence.wastecode->Id == kMixedWaste)
        text += evidence.commune_type == 0 ? QStringLiteral(" (m.)") : QStringLiteral(" (w.)");
    return text;
}

// "Kontrahent" and "Oddział" of a line: the contractor and its department, the
// company and its department, or a natural person.
template <typename Line> QStringList Recipient(const Line &line)
{
    // The order of the tests decides: a contractor wins over a department, and a line with neither
    // is shown as a natural person. The result has two items in each case, so callers may index 0
    // and 1 directly.
    if (line.contrahent)
        return {line.contrahent->short_name,
                line.contrahent_dep ? QString(line.contrahent_dep->name) : QStringLiteral("--")};
    // A department without a contractor belongs to the working context's current company, which is
    // why the company name is not taken from the line. With no current company the name stays
    // empty.
    if (line.department) {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        return {company ? QString(company->shortname) : QString(), line.department->name};
    }
    return {QStringLiteral("Osoba fizyczna"), QStringLiteral("--")};
}

TColumnConfig NoFilter(TColumnConfig column)
{
    return column.Filter(edNone);
}

// "R/D": the R code, else the D code, else `none`.
template <typename Line> QString MethodText(const Line &line, const QString &none = QStringLiteral("-"))
{
    // Recovery is tested first, so a line holding both methods shows its R code.
    return line.recycling_method  ? QString(line.recycling_method->symbol)
           : line.disposal_method ? QString(line.disposal_method->symbol)
                                  : none;
}

// The code of a management line; 20 03 01 of an urban-rural commune with its part.
QString ElementCodeText(const TCommunalReport &report, const TCommunalReportElement &element)
{
    // Unlike CodeText, the area is added here only when the report's commune has commune_type 2.
    // In other communes the element's own commune_type is ignored and the bare code is shown.
    QString code = element.wastecode ? QString(element.wastecode->code) : QString();
    if (element.wastecode && element.wastecode->Id == kMixedWaste && report.commune_info &&
        report.commune_info->commune_type == 2)
        code += element.commune_type == 0 ? QStringLiteral(" (m)") : QStringLiteral(" (w)");
    return code;
}

} // namespace

// Opens the waste code chooser and passes the chosen code to `take`. The chooser is not closed
// here: `take` closes it once it accepts the code, so after a refusal the user can pick another
// one.
void ChooseWasteCode(std::function<void(const TWasteCodePtr &)> take)
{
    // The exclusion list is shared with other users of the chooser, so leftovers from an earlier
    // call are cleared before it opens.
    ExcludedWasteCodes().clear();
    // There is a single callback slot, so this assignment replaces the previous handler. It must
    // be set before the frame opens.
    OnWasteCodeChosen() = [take = std::move(take)] {
        const TWasteCodePtr code = ChosenWasteCode();
        // A choice above level 2 in the code tree, or no choice at all, is ignored without a
        // message, and `take` can therefore dereference the code without a test.
        if (code && code->level >= 2)
            take(code);
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

// Makes the file's grid set-up, with its filters and selection handling, available outside the
// unnamed namespace.
TBeanGrid *NewCommunalListGrid(QWidget *parent, TColumnConfigArray columns)
{
    return NewReportGrid(parent, std::move(columns));
}

// Builds the pages for one of four variants. The 2018 form has one management page and the older
// form has two, so m_types shifts the numbers of the pages that follow. It also bounds the loops
// over the per-type arrays, whose second entries stay unused in the 2018 form.
TCommunalReportEditFrame::TCommunalReportEditFrame(bool pszok, bool form2018)
    : m_pszok(pszok), m_form2018(form2018), m_types(form2018 ? 1 : 2)
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage = QStringLiteral("Sprawozdanie zostało zapisane");
    CaptionLabel->setText(QStringLiteral("Sprawozdanie za"));
    // 1. The evidence lines.
    QWidget *evidencePage = AddPage(QStringLiteral("1. Dane z\newidencji"));
    using TEvidence = TCommunalReportEvidence;
    // Totals one of the two masses over the evidence line's elements, skipping those marked as
    // deleted. With live lines of 3 and 2 Mg and a deleted one of 4, the result is 5.
    const auto handed = [](const TEvidence &e, bool fromStore) {
        double mass = 0;
        for (const auto &line : e.elements)
            if (!line->Deleted)
                mass += fromStore ? line->from_store_mass : line->mass;
        return mass;
    };
    EvidenceGrid = NewReportGrid(
        evidencePage, {RowNumberColumn(), TextColumn<TEvidence>(QStringLiteral("Kod odpadu\n(obszar)"), 100, CodeText),
                       MassColumn(NumberColumn<TEvidence>(QStringLiteral("Odebrane [Mg]"), 110, 4,
                                                          [](const TEvidence &e) { return e.collected_mass; })),
                       NoFilter(NumberColumn<TEvidence>(QStringLiteral("Magazyn. [Mg]"), 110, 4,
                                                        [](const TEvidence &e) { return e.stored_mass; })),
                       NoFilter(NumberColumn<TEvidence>(QStringLiteral("Przekazane [Mg]"), 110, 4,
                                                        [handed](const TEvidence &e) { return handed(e, false); })),
                       NoFilter(NumberColumn<TEvidence>(QStringLiteral("Z magazynu [Mg]"), 110, 4,
                                                        [handed](const TEvidence &e) { return handed(e, true); })),
                       NoFilter(NumberColumn<TEvidence>(QStringLiteral("Bilans\n[Mg]"), 110, 4,
                                                        [](const TEvidence &e) { return e.remaining_mass; }))});
    RecountFromEvidenceBtn = new QPushButton(QStringLiteral("Przelicz ponownie"), evidencePage);
    EditEvidenceBtn = new QPushButton(QStringLiteral("Uzupełnij informacje o magazynowaniu"), evidencePage);
    // Handlers run through RunButtonHandler, as do the other buttons of this frame, so they share
    // one way of being run.
    connect(EditEvidenceBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { EditEvidenceBtnClick(); }); });
    connect(RecountFromEvidenceBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { RecountFromEvidence(); }); });
    auto *evidenceBox = new QWidget(FieldsPanel);
    auto *evidenceLayout = new QVBoxLayout(evidenceBox);
    evidenceLayout->setContentsMargins(0, 0, 0, 0);
    evidenceLayout->addWidget(EvidenceGrid);
    auto *evidenceButtons = new QHBoxLayout;
    AddEvidenceBtn = new QPushButton(QStringLiteral("Dodaj kod spoza listy"), evidencePage);
    connect(AddEvidenceBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddEvidenceBtnClick(); }); });
    evidenceButtons->addWidget(AddEvidenceBtn);
    evidenceButtons->addWidget(EditEvidenceBtn);
    DeleteEvidenceBtn = new QPushButton(QStringLiteral("Usuń"), evidencePage);
    connect(DeleteEvidenceBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteEvidenceBtnClick(); }); });
    evidenceButtons->addWidget(DeleteEvidenceBtn);
    // The KPOK button and the area choice exist only in this variant. Elsewhere the code must test
    // FCommuneType before using it, as ShowVisibility and AddFromKpok do.
    if (form2018 && !pszok) {
        AddKpokBtn = new QPushButton(QStringLiteral("Dodaj z KPOK"), evidencePage);
        KpokPopupMenu = new QMenu(AddKpokBtn);
        // Each menu entry pairs the kind of data to add with the chooser's mode. Received waste
        // appears with mode 0 alone, while hand-over and own management are offered in both modes.
        const struct
        {
            const char *caption;
            TKpokAddition addition;
            int mode;
        } items[] = {
            {"Dodaj odebrane z KPOK", TKpokAddition::Received, 0},
            {"Informacja o przekazaniu do zewnętrznych podmiotów (KPOK tryb odbiór)", TKpokAddition::HandedOver, 0},
            {"Informacja o przekazaniu do zewnętrznych podmiotów (KPOK tryb przekazanie)", TKpokAddition::HandedOver,
             1},
            {"Informacja o własnym gospodarowaniu (KPOK tryb odbiór)", TKpokAddition::OwnManagement, 0},
            {"Informacja o własnym gospodarowaniu (KPOK tryb przekazanie)", TKpokAddition::OwnManagement, 1},
        };
        for (const auto &item : items) {
            // Both values are copied out of the item and captured by value, because the table is
            // local to the constructor and is gone when the user opens the menu.
            const int addition = int(item.addition);
            const int mode = item.mode;
            connect(KpokPopupMenu->addAction(QString::fromUtf8(item.caption)), &QAction::triggered, this,
                    [this, addition, mode] { RunButtonHandler([=, this] { AddFromKpok(addition, mode); }); });
        }
        AddKpokBtn->setMenu(KpokPopupMenu);
        evidenceButtons->addWidget(AddKpokBtn);
        FCommuneType = new QComboBox(evidencePage);
        FCommuneType->addItems({QStringLiteral("miejski"), QStringLiteral("wiejski")});
        FCommuneTypeL = new QLabel(QStringLiteral("Obszar"), evidencePage);
        evidenceButtons->addWidget(FCommuneTypeL);
        evidenceButtons->addWidget(FCommuneType);
    }
    evidenceButtons->addStretch();
    evidenceButtons->addWidget(RecountFromEvidenceBtn);
    evidenceLayout->addLayout(evidenceButtons);
    // The grid's box is placed as a field whose load and store do nothing and which reports no
    // change. Changes to the lines are detected by CommunalReportLinesChanged instead.
    AddCustomField(
        QString(), evidenceBox, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });

    // 2. and 3. The management lines of the two types (of type 1 only in the
    // 2018 form).
    const QString captions[2] = {QStringLiteral("2. Gospoda-\nrowanie"), QStringLiteral("3. Przekazane\nz magazynu")};
    // Index i addresses the arrays, while the report's data numbers the types from 1. Type 1 is
    // therefore kept at index 0, and the handlers convert back with type - 1.
    for (int i = 0; i < m_types; ++i) {
        AddPage(captions[i]);
        auto *box = new QWidget(FieldsPanel);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        using TLine = TCommunalReportEvidenceElement;
        using TElement = TCommunalReportElement;
        // Captured by value in the column lambdas and handlers below, so the two pages don't end
        // up sharing one type.
        const int type = i + 1;
        // The left grid lists hand-over lines that still have mass to be managed. Such a line
        // knows neither its evidence line nor the rest left over, so the code and the mass columns
        // find both through OpenLineOf, which relies on m_open being filled before the grid is
        // drawn.
        EvidenceElementGrid[i] = NewReportGrid(
            box, {RowNumberColumn(),
                  TextColumn<TLine>(QStringLiteral("Kontrahent"), 110, [](const TLine &l) { return Recipient(l)[0]; }),
                  TextColumn<TLine>(QStringLiteral("Oddział"), 70, [](const TLine &l) { return Recipient(l)[1]; }),
                  TextColumn<TLine>(QStringLiteral("Kod odpadu"), 75,
                                    [this, type](const TLine &l) {
                                        const TOpenLine *open = OpenLineOf(type, l);
                                        return open ? CodeText(*open->evidence) : QString();
                                    }),
                  MassColumn(NumberColumn<TLine>(QStringLiteral("Masa"), 80, 4, [this, type](const TLine &l) {
                      const TOpenLine *open = OpenLineOf(type, l);
                      return open ? open->mass : 0.0;
                  }))});
        // The right grid lists the management lines already in the report. Their code text depends
        // on the report's commune, so the lambda reads the current bean at the time of display.
        ReportElementGrid[i] = NewReportGrid(
            box,
            {RowNumberColumn(),
             TextColumn<TElement>(QStringLiteral("Kontrahent"), 110, [](const TElement &e) { return Recipient(e)[0]; }),
             TextColumn<TElement>(QStringLiteral("Oddział"), 70, [](const TElement &e) { return Recipient(e)[1]; }),
             TextColumn<TElement>(QStringLiteral("Kod odpadu"), 75,
                                  [this](const TElement &e) { return ElementCodeText(*Bean(), e); }),
             ValuesColumn(
                 TextColumn<TElement>(QStringLiteral("R/D"), 40, [](const TElement &e) { return MethodText(e); }), 1),
             MassColumn(
                 NumberColumn<TElement>(QStringLiteral("Masa"), 80, 4, [](const TElement &e) { return e.mass; }))});
        auto *buttons = new QVBoxLayout;
        AddToReportBtn[i] = new QPushButton(QStringLiteral("»"), box);
        RemoveFromReportBtn[i] = new QPushButton(QStringLiteral("«"), box);
        for (QPushButton *b : {AddToReportBtn[i], RemoveFromReportBtn[i]}) {
            b->setFixedWidth(36);
            buttons->addWidget(b);
        }
        // In this form the loop runs once, so the single DeleteHandOverBtn pointer is assigned one
        // time.
        if (form2018) {
            // The 2018 form removes a hand-over line nothing was managed of.
            auto *left = new QVBoxLayout;
            left->addWidget(EvidenceElementGrid[i], 1);
            DeleteHandOverBtn = new QPushButton(QStringLiteral("Usuń"), box);
            connect(DeleteHandOverBtn, &QPushButton::clicked, this,
                    [this] { RunButtonHandler([this] { DeleteHandOverLine(); }); });
            auto *leftButtons = new QHBoxLayout;
            leftButtons->addWidget(DeleteHandOverBtn);
            leftButtons->addStretch();
            left->addLayout(leftButtons);
            row->addLayout(left, 1);
        } else {
            row->addWidget(EvidenceElementGrid[i], 1);
        }
        row->addLayout(buttons);
        row->addWidget(ReportElementGrid[i], 1);
        connect(AddToReportBtn[i], &QPushButton::clicked, this,
                [this, type] { RunButtonHandler([this, type] { AddToReport(type); }); });
        connect(RemoveFromReportBtn[i], &QPushButton::clicked, this,
                [this, type] { RunButtonHandler([this, type] { RemoveFromReport(type); }); });
        // A double click opens the same editor that changes an existing management line; this page
        // has no separate edit button.
        connect(ReportElementGrid[i], &TBeanGrid::CellDoubleClicked, this,
                [this, type] { RunButtonHandler([this, type] { EditReportElement(type); }); });
        AddCustomField(
            QString(), box, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });
    }

    // The sorting rests and the sorting lines, numbered after the management
    // pages.
    const int firstSortingPage = 2 + m_types;
    const QString sortingCaptions[2] = {(form2018 && !pszok
                                             ? QStringLiteral("%1. Składowanie pozos-\ntałości z sortowania")
                                             : QStringLiteral("%1. Pozostałości\nz sortowania"))
                                            .arg(firstSortingPage),
                                        (pszok      ? QStringLiteral("%1. Wysortowane\ndo recyklingu")
                                         : form2018 ? QStringLiteral("%1. Wysortowane\nz 20 03 01")
                                                    : QStringLiteral("%1. Powstałe\nz 20 03 01"))
                                            .arg(firstSortingPage + 1)};
    using TRest = TCommunalReportSortingRest;
    using TSorting = TCommunalReportSorting;
    // The rests' columns are described for the 2018 layout. The loop below removes the code column
    // for the older form, which moves the mixed mass from column 4 to column 3; RefreshSortings
    // depends on those two positions.
    TColumnConfigArray sortingColumns[2] = {
        {RowNumberColumn(),
         TextColumn<TRest>(QStringLiteral("Kod odpadu"), 90,
                           [](const TRest &r) { return r.wastecode ? QString(r.wastecode->code) : QString(); }),
         ValuesColumn(TextColumn<TRest>(QStringLiteral("Instalacja"), 140,
                                        [](const TRest &r) {
                                            // A contractor's plant takes precedence over the
                                            // company's own plant, and a rest with neither leaves
                                            // the cell empty.
                                            return r.contrahent_plant ? QString(r.contrahent_plant->name)
                                                   : r.plant          ? r.plant->GetDisplayName()
                                                                      : QString();
                                        })),
         MassColumn(NumberColumn<TRest>(QStringLiteral("Masa z selekt. [Mg]"), 140, 4,
                                        [](const TRest &r) { return r.selective_mass; })),
         MassColumn(NumberColumn<TRest>(QStringLiteral("Masa ze zmiesz. [Mg]"), 140, 4,
                                        [](const TRest &r) { return r.mixed_mass; })),
         NoFilter(TextColumn<TRest>(QStringLiteral("Składowisko"), 140, [](const TRest &r) { return r.landfill; }))},
        {RowNumberColumn(),
         TextColumn<TSorting>(QStringLiteral("Kod odpadu"), 120,
                              [](const TSorting &l) { return l.wastecode ? QString(l.wastecode->code) : QString(); }),
         MassColumn(NumberColumn<TSorting>(QStringLiteral("Recykling [Mg]"), 120, 4,
                                           [](const TSorting &l) { return l.mass; })),
         MassColumn(NumberColumn<TSorting>(QStringLiteral("Biodegradowalne [Mg]"), 140, 4,
                                           [](const TSorting &l) { return l.bio_mass; }))}};
    // Index 0 stands for the rests and index 1 for the sorted lines. EditSortingLine and
    // DeleteSortingLine receive the same number as their page.
    for (int i = 0; i < 2; ++i) {
        AddPage(sortingCaptions[i]);
        auto *box = new QWidget(FieldsPanel);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        // The 2016 form's rests carry no code.
        if (i == 0 && !form2018)
            sortingColumns[0].erase(sortingColumns[0].begin() + 1);
        // The column array is moved into the grid, so changes to the columns must be made before
        // this line.
        SortingGrid[i] = NewReportGrid(box, std::move(sortingColumns[i]));
        column->addWidget(SortingGrid[i]);
        auto *buttons = new QHBoxLayout;
        AddSortingBtn[i] = new QPushButton(QStringLiteral("Dodaj"), box);
        EditSortingBtn[i] = new QPushButton(QStringLiteral("Edytuj"), box);
        DeleteSortingBtn[i] = new QPushButton(QStringLiteral("Usuń"), box);
        for (QPushButton *b : {AddSortingBtn[i], EditSortingBtn[i], DeleteSortingBtn[i]})
            buttons->addWidget(b);
        buttons->addStretch();
        column->addLayout(buttons);
        connect(AddSortingBtn[i], &QPushButton::clicked, this,
                [this, i] { RunButtonHandler([this, i] { i == 0 ? AddSortingRest() : AddSorting(); }); });
        connect(EditSortingBtn[i], &QPushButton::clicked, this,
                [this, i] { RunButtonHandler([this, i] { EditSortingLine(i); }); });
        connect(SortingGrid[i], &TBeanGrid::CellDoubleClicked, this,
                [this, i] { RunButtonHandler([this, i] { EditSortingLine(i); }); });
        connect(DeleteSortingBtn[i], &QPushButton::clicked, this,
                [this, i] { RunButtonHandler([this, i] { DeleteSortingLine(i); }); });
        AddCustomField(
            QString(), box, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });
    }

    // The parameters.
    m_parametersCaption = QStringLiteral("%1. Parametry\nraportu").arg(firstSortingPage + 2);
    AddPage(m_parametersCaption);
    FReportPerson = new QComboBox(FieldsPanel);
    connect(FReportPerson, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // The combo is filled anew for each report shown, and m_persons keeps the persons that
    // ComboBean resolves the choice against. The list and the combo must be changed together.
    AddCustomField(
        QStringLiteral("Osoba sporządzająca"), FReportPerson, false,
        [this](const TBean &bean) { m_persons = PopulateCompanyPersonCombo(FReportPerson, Of(bean).person.get()); },
        [this](TBean &bean) { Of(bean).person = ComboBean(FReportPerson, m_persons); },
        [this](const TBean &bean) {
            // Persons are compared by id, with 0 standing for nobody, so two different objects for
            // the same person don't count as a change.
            const auto chosen = ComboBean(FReportPerson, m_persons);
            return (chosen ? chosen->Id : 0) != (Of(bean).person ? Of(bean).person->Id : 0);
        });
    FDate = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Data sporządzenia"), FDate, false,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) { Of(bean).date = DateEditValue(FDate).startOfDay(); },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });
    // In other variants this pointer isn't assigned here, so code that uses it must first know
    // that the form is the 2018 one.
    if (form2018)
        FShowCollectors =
            AddFlagField(QStringLiteral("Pokaż przekazania do zbierających"), &TCommunalReport::show_collectors);
    FPropertyNr = AddIntegerField(QStringLiteral("Liczba właścicieli\nnieruchomości"), &TCommunalReport::property_nr,
                                  IntegerColumn("communal_report", "property_nr"));
    FPreviousSemesterCommunalReport = new QComboBox(FieldsPanel);
    connect(FPreviousSemesterCommunalReport, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // Item 0 is "Brak", so item n stands for m_firstHalves[n - 1]: index 2 returns the second
    // report. Index 0, or -1 for an empty combo, gives null.
    const auto chosenFirstHalf = [this]() -> TCommunalReportPtr {
        const int index = FPreviousSemesterCommunalReport->currentIndex();
        return index > 0 && index <= int(m_firstHalves.size()) ? m_firstHalves[std::size_t(index - 1)] : nullptr;
    };
    AddCustomField(
        QStringLiteral("Raport z pierwszego półrocza"), FPreviousSemesterCommunalReport, false,
        [this](const TBean &bean) {
            const TCommunalReport &report = Of(bean);
            // The list and the combo are emptied together and then filled in step, which keeps the
            // offset of one between them.
            m_firstHalves.clear();
            FPreviousSemesterCommunalReport->clear();
            FPreviousSemesterCommunalReport->addItem(QStringLiteral("Brak"));
            // Only a second half-year report outside the collection point variant offers
            // candidates, so the list is reloaded just for that case.
            if (report.semester == 1 && !m_pszok)
                ReloadCachedList(clkCommunalReports0);
            // A candidate must be a live first half-year report with the same commune and the same
            // kind of properties. Communes are compared by id, and a report without a commune gets
            // no candidates.
            for (const auto &candidate : CachedList<TCommunalReport>(clkCommunalReports0))
                if (report.semester == 1 && !m_pszok)
                    if (!candidate->Deleted && candidate->semester == 0 &&
                        candidate->commune_kind == report.commune_kind && candidate->commune_info &&
                        report.commune_info && candidate->commune_info->Id == report.commune_info->Id) {
                        m_firstHalves.push_back(candidate);
                        FPreviousSemesterCommunalReport->addItem(
                            QLocale(QLocale::Polish).toString(candidate->date.date(), QLocale::ShortFormat));
                    }
            // Starts at "Brak". A link to a report that is no longer among the candidates
            // therefore shows as "Brak", and a later store writes that choice to the bean.
            int chosen = 0;
            for (std::size_t i = 0; i < m_firstHalves.size(); ++i)
                if (report.prev_communal_report && m_firstHalves[i]->Id == report.prev_communal_report->Id)
                    chosen = int(i) + 1;
            // A new report of a commune with one first half-year takes it.
            if (report.Id <= 0 && m_firstHalves.size() == 1)
                chosen = 1;
            // Preselecting the one candidate in a new report makes the combo differ from the bean,
            // and the change handler stores it when the report is saved.
            FPreviousSemesterCommunalReport->setCurrentIndex(chosen);
        },
        [chosenFirstHalf](TBean &bean) {
            // For a first half-year report the existing link is left untouched, because the field
            // is hidden then and its combo holds only "Brak".
            if (Of(bean).semester == 1)
                Of(bean).prev_communal_report = chosenFirstHalf();
        },
        [chosenFirstHalf](const TBean &bean) {
            const auto chosen = chosenFirstHalf();
            const auto &held = Of(bean).prev_communal_report;
            // The half-year test mirrors the one used for storing, so a report whose link would
            // not be written isn't reported as changed because of it.
            return Of(bean).semester == 1 && (chosen ? chosen->Id : 0) != (held ? held->Id : 0);
        });
    FCalculateRecycling = AddFlagField(QStringLiteral("Obliczaj poziomy recyklingu i ograniczania masy"),
                                       &TCommunalReport::calculate_recycling);
    FCitizensCount =
        AddIntegerField(QStringLiteral("Liczba mieszkańców\nmiasta w 1995 r."), &TCommunalReport::citizens_count,
                        IntegerColumn("communal_report", "citizens_count"));
    FVillagersCount =
        AddIntegerField(QStringLiteral("Liczba mieszkańców\nwsi w 1995 r."), &TCommunalReport::villagers_count,
                        IntegerColumn("communal_report", "villagers_count"));
    FInhabitantCount = AddIntegerField(QStringLiteral("Liczba mieszkańców\ngminy"), &TCommunalReport::inhabitant_count,
                                       IntegerColumn("communal_report", "inhabitant_count"));
    FMarketShare = AddNumberField(QStringLiteral("Udział w rynku"), &TCommunalReport::market_share, 5);
    FRecyclingType = AddRadioField(
        QStringLiteral("Udział odpadów papieru, metali,\ntworzyw sztucznych, szkła\ni wielomateriałowych"),
        &TCommunalReport::recycling_type,
        {QStringLiteral("na podstawie Krajowego planu gospodarki odpadami"),
         QStringLiteral("na podstawie badań gminy lub własnych")});
    FRecyclingKpg = AddRadioField(QString(), &TCommunalReport::recycling_kpg,
                                  {QStringLiteral("dla miast powyżej 50 tys. - 49,3%"),
                                   QStringLiteral("dla miast poniżej 50 tys. - 36,4%"),
                                   QStringLiteral("dla terenów wiejskich - 31,8%")});
    FRecyclingFee = AddNumberField(QStringLiteral("%"), &TCommunalReport::recycling_fee, 2);
    // Bounds the percentage to 0-100. Zero can still be entered here and is refused at printing
    // when this field is the one in use.
    FRecyclingFee->setRange(0, 100);
    FRecyclingFormula =
        AddRadioField(QStringLiteral("Współczynnik MWpmts"), &TCommunalReport::recycling_formula,
                      {QStringLiteral("ze wzoru dla podmiotów odbierających"), QStringLiteral("ze wzoru dla gmin")});
    FCommunityMassGUS = AddNumberField(QStringLiteral("Masa wytw. odpadów kom.\nprzez mieszk. na ter. wojew."),
                                       &TCommunalReport::communal_mass_gus, 5);
    FSelectiveInBio = AddFlagField(QStringLiteral("Uwzględnij 19 12 12 z selektywnie zebranych odpadów przy "
                                                  "obliczaniu masy odpadów ulegających biodegradacji"),
                                   &TCommunalReport::selective_in_bio);
    PrintReportBtn = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintOOKZButton = new QPushButton(QStringLiteral("Załącznik"), MainPanel);
    AddBottomButton(PrintOOKZButton);
    AddBottomButton(PrintReportBtn);
    connect(PrintReportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintReportBtnClick(); }); });
    connect(PrintOOKZButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintOOKZButtonClick(); }); });
    // Both groups decide which further fields are shown. The group with the fixed percentages has
    // no such effect and is left out.
    for (QButtonGroup *group : {FRecyclingType, FRecyclingFormula})
        connect(group, &QButtonGroup::idToggled, this, [this] { ShowVisibility(); });
    connect(FCalculateRecycling, &QCheckBox::toggled, this, [this] { ShowVisibility(); });
    // The hint covers column 1 of the sorted lines, which holds the code. The static cast is valid
    // because this grid is filled with sorting lines alone.
    SortingGrid[1]->Model->CellHint = [](const TBean &bean, int column) {
        const auto &line = static_cast<const TCommunalReportSorting &>(bean);
        return column == 1 && line.wastecode ? line.wastecode->DescriptionForPeriod() : QString();
    };
    // Entering a page rebuilds its lists from the bean. ShowLines keeps the filter and the
    // selection, so moving between pages doesn't lose the user's place.
    connect(Pager, &QTabWidget::currentChanged, this, [this] { Refresh(); });

    // After storing, just the cached list matching the report's type is reloaded, so other screens
    // reading that cache see the saved state.
    Store = [](TCommunalReport &report) {
        StoreEditedCommunalReport(report);
        ReloadCachedList(report.report_type == 1 ? clkCommunalReports1 : clkCommunalReports0);
    };
    resize(980, 600);
}

void TCommunalReportEditFrame::ResetFrame()
{
    TBeanEditFrameOf<TCommunalReport>::ResetFrame();
    // The button is switched off while a report is being generated, so opening the frame anew
    // makes it usable again even if that run did not finish normally.
    PrintReportBtn->setEnabled(true);
    // A collection point's report is dated within its period or up to five
    // years after it.
    if (m_pszok || m_form2018) {
        // The order matters: the period limit is set first, and the next line extends the maximum
        // it left by five years. Reversed, the extension would be overwritten. A period ending
        // 31.12.2019 allows dates up to 31.12.2024.
        LimitPickerToPeriod(FDate, 0);
        FDate->setMaximumDate(FDate->maximumDate().addYears(5));
        // The period's first day is a date, not the empty one.
        FDate->setSpecialValueText(QString());
    }
}

// Finds a page by its exact caption, including line breaks and the page number. It returns -1 if
// no page matches, which happens for the numbered parameters caption while a zero report is shown.
int CommunalReportPageIndex(const QTabWidget &pager, const QString &caption)
{
    for (int i = 0; i < pager.count(); ++i)
        if (pager.tabText(i) == caption)
            return i;
    return -1;
}

// Reads the report's details from the database before showing it. A report without a positive id
// has nothing stored yet and is shown as it stands, and null is passed on to clear the editor.
void ShowCommunalReportInEditor(TBeanEditFrameOf<TCommunalReport> &editor, const TCommunalReportPtr &report)
{
    if (report && report->Id > 0)
        ConnectedDao().GetCommunalReport(report);
    ShowReadCommunalReportInEditor(editor, report);
}

// Shows a report whose details are already loaded. Use this one when another read would be
// wasteful or would replace data held in memory.
void ShowReadCommunalReportInEditor(TBeanEditFrameOf<TCommunalReport> &editor, const TCommunalReportPtr &report)
{
    // The qualified name calls the base version directly. A plain virtual call would reach
    // TCommunalReportEditFrame::ShowBean, which leads back here and would recurse without end.
    editor.TBeanEditFrameOf<TCommunalReport>::ShowBean(report);
    if (!report)
        return;
    // The evidence and management lines are pointed at the bean the editor now holds, so code that
    // reaches the report through a line sees the edited data and not the object that was passed
    // in.
    const TCommunalReportPtr copy = editor.Bean();
    for (const auto &line : copy->evidences)
        line->report = copy;
    for (const auto &line : copy->elements)
        line->report = copy;
}

// Relies on the parameters page being the last one. A zero report has no lines to enter, so the
// pages before it are hidden and the parameters open at once; other reports start at the first
// page.
void ShowCommunalReportPages(QTabWidget &pager, bool zeroReport, const QString &parametersCaption)
{
    const int parameters = pager.count() - 1;
    for (int page = 0; page < parameters; ++page)
        pager.setTabVisible(page, !zeroReport);
    pager.setTabText(parameters, zeroReport ? QStringLiteral("Parametry\nraportu") : parametersCaption);
    // The current page is set after the visibility, so the page being selected is already shown.
    pager.setCurrentIndex(zeroReport ? parameters : 0);
}

// A report with an id below 1 counts as changed even if nothing was typed, so it can be saved
// straight away. For a stored report the lines are checked separately, because the base frame
// compares fields and the grid fields report no change.
bool CommunalReportEditorHasChanges(TBeanEditFrameOf<TCommunalReport> &editor)
{
    SLOWDOWN_PROBE("CommunalReportEditorHasChanges");
    const TCommunalReportPtr report = editor.Bean();
    // The base check is called by its qualified name for the same reason as in showing: the
    // override in this frame calls this function.
    return report && (report->Id < 1 || CommunalReportLinesChanged(*report) ||
                      editor.TBeanEditFrameOf<TCommunalReport>::HasChanges());
}

// Returns the number box placed over a grid cell, or null when the cell has no widget or a widget
// of another kind.
QDoubleSpinBox *CommunalGridCellEdit(const TBeanGrid &grid, int row, int column)
{
    return qobject_cast<QDoubleSpinBox *>(grid.View->indexWidget(grid.Model->index(row, column)));
}

int TCommunalReportEditFrame::PageIndex(const QString &caption) const
{
    return CommunalReportPageIndex(*Pager, caption);
}

// Order of the steps: the bean is loaded first, then the title, pages and visibility are set from
// it, and the grids are filled last.
void TCommunalReportEditFrame::ShowBean(const TBeanPtr &bean)
{
    const auto report = std::static_pointer_cast<TCommunalReport>(bean);
    // Must also run for null, so that the base frame drops the former report before the method
    // returns.
    ShowCommunalReportInEditor(*this, report);
    if (!report)
        return;
    // The commune, the properties and the half-year.
    static const QStringList kinds = {QStringLiteral("zamieszkałe "), QStringLiteral("niezamieszkałe"),
                                      QStringLiteral("wszystkie")};
    const QString commune = report->commune_info ? report->commune_info->GetDisplayName() : QString();
    // The kind is checked against the range 0-2 before it indexes the names; a value outside it
    // leaves that part of the title blank. Semester 1 is the second half-year and is shown as
    // "II".
    TitleLabel->setText(
        m_pszok
            ? commune
            : commune + QStringLiteral("    Nieruchomości: ") +
                  (report->commune_kind >= 0 && report->commune_kind < 3 ? kinds[report->commune_kind] : QString()) +
                  QStringLiteral("    Półrocze: ") +
                  (report->semester == 1 ? QStringLiteral("II") : QStringLiteral("I")));
    ShowCommunalReportPages(*Pager, report->zero_report, m_parametersCaption);
    ShowVisibility();
    // Needed in addition to the page change signal, which Qt sends only when the index changes.
    // When the first page was already current, the grids would otherwise keep the former report's
    // lines.
    Refresh();
    PrintReportBtn->setEnabled(true);
}

// Decides which parameters are shown, from the report's kind and year and from the choices made on
// the page. It runs when a report is shown and again when the recycling flag or a radio choice
// changes.
void TCommunalReportEditFrame::ShowVisibility()
{
    const TCommunalReportPtr report = Bean();
    if (!report)
        return;
    // The rules depend on the report's year, not on today's date, so an old report keeps the
    // fields of its time.
    const int year = CommunalReportYear(*report);
    const bool second = report->semester == 1 && !m_pszok;
    SetFieldVisible(FPreviousSemesterCommunalReport, second);
    SetFieldVisible(FCalculateRecycling, second && report->report_type == 0);
    // The recycling fields need three things at once: a second half-year outside the collection
    // point variant, report type 0 and the flag ticked. Further fields below narrow this one
    // condition.
    const bool recycling = second && report->report_type == 0 && FCalculateRecycling->isChecked();
    for (QWidget *field :
         std::initializer_list<QWidget *>{FCitizensCount, FVillagersCount, FMarketShare, RadioGroupBox(FRecyclingType),
                                          RadioGroupBox(FRecyclingFormula)})
        SetFieldVisible(field, recycling);
    // The 2018 form asks for the commune's inhabitants in every half-year.
    SetFieldVisible(FInhabitantCount, (recycling && year > 2016) || (m_form2018 && !m_pszok));
    // The area choice is shown from 2020 on. While it is hidden AddFromKpok uses area 0, so hiding
    // it also affects the data added.
    if (FCommuneType) {
        FCommuneType->setVisible(year >= 2020);
        FCommuneTypeL->setVisible(year >= 2020);
    }
    // The two share sources exclude each other: id 0 shows the fixed percentages, id 1 the field
    // for an own percentage. With nothing chosen checkedId is -1 and both stay hidden.
    SetFieldVisible(RadioGroupBox(FRecyclingKpg), recycling && FRecyclingType->checkedId() == 0);
    SetFieldVisible(FRecyclingFee, recycling && FRecyclingType->checkedId() == 1);
    SetFieldVisible(FCommunityMassGUS, recycling && FRecyclingFormula->checkedId() == 1);
    SetFieldVisible(FSelectiveInBio, !m_pszok && report->report_type == 0 && year > 2016);
    SetFieldVisible(FPropertyNr, !m_pszok && !report->zero_report);
    PrintOOKZButton->setVisible(!m_pszok);
    // Evidence lines can be deleted from 2019 on; in earlier years the button is hidden.
    DeleteEvidenceBtn->setVisible(year > 2018);
}

bool TCommunalReportEditFrame::HasChanges()
{
    return CommunalReportEditorHasChanges(*this);
}

// Rebuilds the page lists from the bean. Call it after a change to evidence or management lines,
// since the two grids of a management page depend on each other: managing mass on the right
// reduces or removes a line on the left.
void TCommunalReportEditFrame::Refresh()
{
    const TCommunalReportPtr report = Bean();
    if (!report)
        return;
    // 1. The live evidence lines.
    m_evidences.clear();
    // Deleted lines stay in the bean, so they are filtered here. m_evidences then matches what the
    // grid shows and is the list that chosen indexes refer to.
    for (const auto &evidence : report->evidences)
        if (!evidence->Deleted)
            m_evidences.push_back(evidence);
    ShowLines(EvidenceGrid, m_evidences);
    RecountFromEvidenceBtn->setVisible(!report->zero_report);
    // 2. and 3. What is still to be managed and the management lines.
    for (int i = 0; i < m_types; ++i) {
        const int type = i + 1;
        // Two lists are filled side by side: m_open keeps the evidence line and the rest for each
        // hand-over line, while `open` has the plain form that ShowLines takes. The local one may
        // go, because m_open holds the same pointers.
        m_open[i].clear();
        TCommunalReportEvidenceElementList open;
        for (const auto &evidence : m_evidences)
            for (const auto &line : evidence->elements) {
                if (line->Deleted)
                    continue;
                // The rest depends on the type, so one hand-over line may be open on one
                // management page and settled on the other.
                const double rest = UnmanagedMass(*report, *evidence, *line, type, TManagementMatch::Page);
                // A line of 10 Mg with 6 managed is listed with 4; with 10 managed it leaves the
                // left grid.
                if (rest > 0) {
                    m_open[i].push_back({evidence, line, rest});
                    open.push_back(line);
                }
            }
        ShowLines(EvidenceElementGrid[i], open);
        // Management lines are split by type here, and RemoveFromReport and EditReportElement use
        // the resulting index, so list and grid must be filled together.
        m_managed[i].clear();
        for (const auto &element : report->elements)
            if (!element->Deleted && element->type == type)
                m_managed[i].push_back(element);
        ShowLines(ReportElementGrid[i], m_managed[i]);
    }
    RefreshSortings();
}

// Finds the open entry of a hand-over line by its address, not by its id, because the grid passes
// back the same object it was given. The type counts from 1, and null means that the line is not
// open on that page.
const TCommunalReportEditFrame::TOpenLine *TCommunalReportEditFrame::OpenLineOf(int type, const TBean &line) const
{
    for (const TOpenLine &open : m_open[type - 1])
        if (open.line.get() == &line)
            return &open;
    return nullptr;
}

// Rebuilds both sorting lists without touching the management pages. Changes to sorting lines use
// this shorter way instead of Refresh. The bean must be set, as there is no test for null here.
void TCommunalReportEditFrame::RefreshSortings()
{
    const TCommunalReportPtr report = Bean();
    m_rests.clear();
    for (const auto &rest : report->sorting_rests)
        if (!rest->Deleted)
            m_rests.push_back(rest);
    ShowLines(SortingGrid[0], m_rests);
    // The older form has no code column in this grid, so the mixed mass stands one place further
    // left.
    const int mixed = m_form2018 ? 4 : 3;
    // Width 0 hides the mixed mass for report type 1. Other types restore the width from the
    // column's description, because the same frame can show reports of both kinds one after
    // another.
    SortingGrid[0]->SetColumnWidth(
        mixed, report->report_type == 1 ? 0 : SortingGrid[0]->Model->Columns()[std::size_t(mixed)].Width);
    m_sortings.clear();
    for (const auto &sorting : report->sortings)
        if (!sorting->Deleted)
            m_sortings.push_back(sorting);
    ShowLines(SortingGrid[1], m_sortings);
}

// Starts adding a sorted line. The refusal rule given here returns an empty text for an allowed
// code, or the message to be shown to the user.
void TCommunalReportEditFrame::AddSorting()
{
    const TCommunalReportPtr report = Bean();
    const bool form2018 = m_form2018;
    AddCommunalSortingLine(
        report,
        [form2018, report](const TWasteCode &code) {
            // For the 2018 form this answer is final; the older form is judged by the package code
            // and biomass rules below.
            const QString refusal = Sorting2018Refusal(code, CommunalReportYear(*report));
            if (form2018)
                return refusal;
            // Biomass codes are accepted for report type 0 and years after 2016. The same
            // condition selects the message, so the text names just the codes that can be chosen.
            const bool biomassAllowed = report->report_type == 0 && CommunalReportYear(*report) > 2016;
            if (!code.package_waste_2016 && !(biomassAllowed && IsSortedBiomassCode(code)))
                return biomassAllowed
                           ? QStringLiteral("Można wybierać tylko kody dostępne do obliczania poziomów recyklingu "
                                            "oraz kody do obliczania poziomów składowania biomasy: 19 12 01, "
                                            "19 12 07, 19 12 08")
                           : QStringLiteral("Można wybierać tylko kody dostępne do obliczania poziomów recyklingu.");
            return QString();
        },
        [this] {
            RefreshSortings();
            CheckModified();
        });
}

// Opens a line for editing, whether new or existing, and refreshes the sorting page once it has
// been saved.
void TCommunalReportEditFrame::OpenSortingEditor(const TCommunalReportSortingPtr &line)
{
    OpenCommunalSortingLine(Bean(), line, [this] {
        RefreshSortings();
        CheckModified();
    });
}

// Adds a sorted line in three steps: choose a code, check it with `refusal`, then edit the line.
// The report isn't touched until the editor is saved, so cancelling at any step leaves it as it
// was.
void AddCommunalSortingLine(const TCommunalReportPtr &report, std::function<QString(const TWasteCode &)> refusal,
                            std::function<void()> changed)
{
    ChooseWasteCode([report, refusal = std::move(refusal), changed = std::move(changed)](const TWasteCodePtr &code) {
        // On a refusal the chooser stays open behind the notice, and the user can pick another
        // code.
        const QString reason = refusal(*code);
        if (!reason.isEmpty()) {
            MainServices().ShowInfo(reason);
            return;
        }
        // The decrees are read on demand and just when both lists are empty, which spares a second
        // read for a code that already has them. This comes before the question about the
        // sub-code.
        if (code->rd_decrees_2.empty() && code->list_decrees.empty())
            ContextServices().LoadWasteCodeDecrees(*code);
        auto line = std::make_shared<TCommunalReportSorting>();
        line->report = report;
        // When the code has a sub-code for this purpose, the line takes that one instead of the
        // code that was clicked.
        const TWasteCodePtr sub = code->CommunalPackage2016SubCode();
        line->wastecode = sub ? sub : code;
        // The chooser is closed before the editor opens. In the other order the call would close
        // the new editor, which would then be the top frame.
        MainServices().CloseChildFrame();
        OpenCommunalSortingLine(report, line, changed);
    });
}

// Opens the line's editor and adds a new line to the report on save. If the top frame isn't the
// expected editor, nothing further happens.
void OpenCommunalSortingLine(const TCommunalReportPtr &report, const TCommunalReportSortingPtr &line,
                             std::function<void()> changed)
{
    MainServices().OpenChildFrame(fnCommunalReportSortingFrame);
    auto *editor = dynamic_cast<TCommunalReportSortingFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->OnSaved = [report, line, changed = std::move(changed)] {
        // Id 0 marks a line that isn't in the report yet. It gets a temporary id and joins the
        // list at the first save; a later save of the same line finds the id set and skips this,
        // so no duplicate arises.
        if (line->Id == 0) {
            line->Id = NextTempBeanId(report->sortings);
            line->Modified = true;
            report->sortings.push_back(line);
        }
        changed();
    };
    // The line is shown after the save handler is set, so the editor is complete before the user
    // can act.
    editor->ShowLine(report, line);
}

// Asks first, then removes the line. The result is true only if it was removed, which tells the
// caller whether its lists need rebuilding.
bool DropCommunalSortingLine(const TCommunalReportPtr &report, const TCommunalReportSortingPtr &line)
{
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != mrYes)
        return false;
    // A stored line, such as one with id 15, is kept and marked so that the deletion can reach the
    // database. A line with a temporary id was not stored and can simply leave the list.
    if (line->Id > 0)
        line->Deleted = true;
    else
        report->sortings.erase(std::remove(report->sortings.begin(), report->sortings.end(), line),
                               report->sortings.end());
    return true;
}

// Adds an evidence line for a code missing from the register. The line lives outside the report
// until its editor is saved, and AddEvidence then puts it in.
void TCommunalReportEditFrame::AddEvidenceBtnClick()
{
    const TCommunalReportPtr report = Bean();
    ChooseWasteCode([this, report](const TWasteCodePtr &code) {
        auto evidence = std::make_shared<TCommunalReportEvidence>();
        evidence->report = report;
        evidence->wastecode = code;
        // First the chooser is closed, then the add frame is opened; TopFrame must return the
        // latter for the cast to succeed.
        MainServices().CloseChildFrame();
        MainServices().OpenChildFrame(fnCommunalReportEvidenceAddFrame);
        auto *editor = dynamic_cast<TCommunalReportEvidenceAddFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        // The handler keeps the new line alive through its captured shared pointer, as nothing
        // else holds it before the save.
        editor->OnSaved = [this, evidence] {
            AddEvidence(Bean(), evidence);
            Refresh();
            CheckModified();
        };
        editor->ShowLine(evidence);
    });
}

// Adds data from KPOK cards picked in the register's list. `addition` is the number of a
// TKpokAddition value and `mode` the list's mode, both taken from the menu table in the
// constructor.
void TCommunalReportEditFrame::AddFromKpok(int addition, int mode)
{
    MainServices().OpenChildFrame(fnBdoKpokEvidenceListFrame);
    auto *chooser = dynamic_cast<TBdoKpokEvidenceListFrame *>(MainServices().TopFrame());
    if (!chooser)
        return;
    chooser->SetMode(mode);
    chooser->SetRole(0);
    // Alone, without the register's month choice: the cards of the whole period.
    chooser->SetMonth(0);
    // The chooser stays open after an empty choice or a refusal, so the user can correct the
    // selection. It closes only once the cards have been added.
    chooser->SetOnChoose([this, addition](const TBdoKpokList &cards) {
        if (cards.empty()) {
            MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
            return;
        }
        const TCommunalReportPtr report = Bean();
        // isHidden tells whether the combo itself was switched off for the year. isVisible would
        // also be false when a parent isn't on screen, for example while another frame covers this
        // one, and the chosen area would be lost.
        const int area = FCommuneType && !FCommuneType->isHidden() ? FCommuneType->currentIndex() : 0;
        // The result is the reason for refusing the cards, or an empty text once they have been
        // added.
        const QString refusal = AddKpokCards(report, cards, TKpokAddition(addition), area);
        if (!refusal.isEmpty()) {
            MainServices().ShowInfo(refusal);
            return;
        }
        MainServices().CloseChildFrame();
        MainServices().ShowInfo(QStringLiteral("Dodano dane z %1 KPOK").arg(cards.size()));
        Refresh();
        CheckModified();
    });
    // The mode, role, month and handler are set first and the list is reset last, so it loads with
    // these settings.
    chooser->ResetFrame();
}

// Creates a rest of sorting with its starting rates. The older form goes straight to the editor,
// while the 2018 form needs a code first.
void TCommunalReportEditFrame::AddSortingRest()
{
    auto line = std::make_shared<TCommunalReportSortingRest>();
    line->report = Bean();
    line->rate_small = 0.59;
    line->rate_big = 0.40;
    if (!m_form2018) {
        OpenSortingRestEditor(line);
        return;
    }
    // The 2018 form's rests are of a residue code, chosen first.
    line->source_type = 1;
    // The code is checked against the report's type. A refused code leaves the chooser open and
    // the new line unchanged, so the next choice starts from the same state.
    ChooseWasteCode([this, line](const TWasteCodePtr &code) {
        const int reportType = Bean()->report_type;
        const QString refusal = SortingRest2018Refusal(reportType, code->Id);
        if (!refusal.isEmpty()) {
            MainServices().ShowInfo(refusal);
            return;
        }
        line->wastecode = code;
        // The provisional source type set before the choice is replaced by the one belonging to
        // this report type and code.
        line->source_type = SortingRest2018SourceType(reportType, code->Id);
        MainServices().CloseChildFrame();
        OpenSortingRestEditor(line);
    });
}

// Works like the editor for sorted lines, but for the list of rests: a line with id 0 is added at
// its first save, an existing one is changed in place.
void TCommunalReportEditFrame::OpenSortingRestEditor(const TCommunalReportSortingRestPtr &line)
{
    MainServices().OpenChildFrame(fnCommunalReportSortingRestFrame);
    auto *editor = dynamic_cast<TCommunalReportSortingRestFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->OnSaved = [this, line] {
        if (line->Id == 0) {
            line->Id = NextTempBeanId(Bean()->sorting_rests);
            line->Modified = true;
            // The temporary id is assigned before the line is added, so NextTempBeanId looks at
            // the list without the new line in it.
            Bean()->sorting_rests.push_back(line);
        }
        RefreshSortings();
        CheckModified();
    };
    editor->ShowLine(Bean(), line);
}

// Page 0 is the rests and page 1 the sorted lines. With no row chosen, ChosenIndex has already
// shown its notice and returns -1.
void TCommunalReportEditFrame::EditSortingLine(int page)
{
    const int row = page == 0 ? ChosenIndex(SortingGrid[0], m_rests) : ChosenIndex(SortingGrid[1], m_sortings);
    if (row < 0)
        return;
    // The index belongs to the filtered m_ list, not to the report's own list, which may also
    // contain deleted lines.
    if (page == 0)
        OpenSortingRestEditor(m_rests[std::size_t(row)]);
    else
        OpenSortingEditor(m_sortings[std::size_t(row)]);
}

// Removes the chosen line of either sorting page after a confirmation.
void TCommunalReportEditFrame::DeleteSortingLine(int page)
{
    const int row = page == 0 ? ChosenIndex(SortingGrid[0], m_rests) : ChosenIndex(SortingGrid[1], m_sortings);
    if (row < 0)
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != mrYes)
        return;
    // The two lists hold different types, so one generic lambda serves both. Lines with a positive
    // id are marked, others are erased, the same rule as in DropCommunalSortingLine.
    const auto drop = [](auto &list, const auto &line) {
        if (line->Id > 0)
            line->Deleted = true;
        else
            list.erase(std::remove(list.begin(), list.end(), line), list.end());
    };
    // The line is erased from the bean's list; m_rests or m_sortings still holds it until
    // RefreshSortings rebuilds them.
    if (page == 0)
        drop(Bean()->sorting_rests, m_rests[std::size_t(row)]);
    else
        drop(Bean()->sortings, m_sortings[std::size_t(row)]);
    RefreshSortings();
    CheckModified();
}

// Reads the masses from the register anew and lets RecountFromRegister merge them into the report.
// The bean alone is changed, so the user still decides whether to save.
void TCommunalReportEditFrame::RecountFromEvidence()
{
    const TCommunalReportPtr report = Bean();
    TCommunalReportEvidenceList fresh;
    ConnectedDao().GetCommunalReportWasteMassList(report, fresh);
    RecountFromRegister(report, fresh);
    Refresh();
    CheckModified();
    // The notice follows the refresh, so the user sees the recounted lines behind it. An empty
    // register doesn't stop the recount.
    if (fresh.empty())
        MainServices().ShowInfo(kEmptyRegisterRecount);
}

// Opens the storage editor for the chosen evidence line. Saving there changes the line inside this
// report, after which the pages are rebuilt because the masses left to manage may differ.
void TCommunalReportEditFrame::EditEvidenceBtnClick()
{
    const int row = ChosenIndex(EvidenceGrid, m_evidences);
    if (row < 0)
        return;
    MainServices().OpenChildFrame(fnCommunalReportEvidenceFrame);
    auto *editor = dynamic_cast<TCommunalReportEvidenceFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // Must be set before saving is possible: without the report, ConfirmSave can't find the
    // affected management lines and lets the change through without asking.
    editor->Report = Bean();
    editor->OnSaved = [this] {
        Refresh();
        CheckModified();
    };
    editor->ShowBean(m_evidences[std::size_t(row)]);
}

// Deletes an evidence line that no longer has live hand-over lines.
void TCommunalReportEditFrame::DeleteEvidenceBtnClick()
{
    const int row = ChosenIndex(EvidenceGrid, m_evidences);
    if (row < 0)
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != mrYes)
        return;
    const TCommunalReportEvidencePtr evidence = m_evidences[std::size_t(row)];
    // Elements already marked as deleted don't block the deletion. One live element is enough to
    // refuse it, since it would be left without its evidence line.
    if (std::any_of(evidence->elements.begin(), evidence->elements.end(),
                    [](const auto &line) { return !line->Deleted; })) {
        MainServices().ShowInfo(QStringLiteral("Należy najpierw usunąć dane o gospodarowaniu dla danego kodu"));
        return;
    }
    // Taken by reference, because erasing from a copy would leave the report unchanged.
    auto &list = Bean()->evidences;
    if (evidence->Id > 0)
        evidence->Deleted = true;
    else
        list.erase(std::remove(list.begin(), list.end(), evidence), list.end());
    Refresh();
    CheckModified();
}

// Removes a hand-over line of which nothing has been managed yet. It works on index 0 because the
// 2018 form, the one with this button, has a single management type.
void TCommunalReportEditFrame::DeleteHandOverLine()
{
    const int row = ChosenIndex(EvidenceElementGrid[0], m_open[0], [](const TOpenLine &open) { return open.line->Id; });
    if (row < 0)
        return;
    // Copied rather than referenced: Refresh empties m_open, and the copy keeps the line and its
    // evidence line alive until the method ends.
    const TOpenLine open = m_open[0][std::size_t(row)];
    // What is managed is the line's mass minus the part still open. With 10 Mg handed over and 3.5
    // open, 6.5 is managed and the deletion is refused; with 10 open the result is 0 and it may go
    // on.
    const double managed = RoundHalfEven(4, open.line->mass - open.mass);
    // The margin absorbs rounding differences, as the masses are floating point numbers kept to
    // four decimals.
    if (managed > 0.0001) {
        MainServices().ShowInfo(QStringLiteral("Nie można usuwać pozycji, która ma już gospodarowanie.<br>Masa "
                                               "przekazana: %1 zagospodarowana %2")
                                    .arg(Mass(open.line->mass), Mass(managed)));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć pozycję gospodarowanie")) != mrYes)
        return;
    auto &lines = open.evidence->elements;
    if (open.line->Id > 0)
        open.line->Deleted = true;
    else
        lines.erase(std::remove(lines.begin(), lines.end(), open.line), lines.end());
    // The evidence line is marked as modified because its remaining mass changes along with its
    // elements. The balance is recounted after the removal, so the removed line no longer counts.
    open.evidence->Modified = true;
    RecountBalance(*open.evidence);
    Refresh();
    CheckModified();
}

// Moves open mass into the report: a management line is prepared from the chosen hand-over line
// and opened for editing.
void TCommunalReportEditFrame::AddToReport(int type)
{
    const int i = type - 1;
    const int row = ChosenIndex(EvidenceElementGrid[i], m_open[i], [](const TOpenLine &open) { return open.line->Id; });
    if (row < 0)
        return;
    const TOpenLine open = m_open[i][std::size_t(row)];
    // The prepared line isn't part of the report yet. AddManagementLine runs from the save
    // handler, so cancelling the editor adds nothing. Its initial mass is also the largest one
    // allowed.
    const TCommunalReportElementPtr element = NewManagementLine(*Bean(), open.evidence, open.line, type);
    OpenElementEditor(element, element->mass, [this, element] { AddManagementLine(Bean(), element); });
}

// Edits an existing management line. Unlike adding, the line is already in the report, so the
// confirmation step has nothing to do.
void TCommunalReportEditFrame::EditReportElement(int type)
{
    const int i = type - 1;
    const int row = ChosenIndex(ReportElementGrid[i], m_managed[i]);
    if (row < 0)
        return;
    const TCommunalReportElementPtr element = m_managed[i][std::size_t(row)];
    // The line may take what its processing line still leaves uncovered.
    double rest = 0;
    // Looks for the live hand-over line that this management line covers, with the same Page
    // matching as Refresh, so the limit agrees with the mass shown on the left. If none matches,
    // the rest stays 0 and the mass can't be raised.
    for (const auto &evidence : Bean()->evidences)
        for (const auto &line : evidence->elements)
            if (!evidence->Deleted && !line->Deleted &&
                ManagementLineCovers(*Bean(), *evidence, *line, *element, type, TManagementMatch::Page))
                rest = UnmanagedMass(*Bean(), *evidence, *line, type, TManagementMatch::Page);
    // The line's own mass is already counted as managed, so it is added back. With 4 Mg on the
    // line and 1.5 still open, up to 5.5 may be entered.
    OpenElementEditor(element, element->mass + rest, [] {});
}

// Shared by adding and editing. `confirmed` holds the step that differs, and it runs before
// Refresh so that the rebuilt grids include a newly added line.
void TCommunalReportEditFrame::OpenElementEditor(const TCommunalReportElementPtr &element, double maxMass,
                                                 std::function<void()> confirmed)
{
    MainServices().OpenChildFrame(fnCommunalReportElementFrame);
    auto *editor = dynamic_cast<TCommunalReportElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->OnSaved = [this, confirmed = std::move(confirmed)] {
        confirmed();
        Refresh();
        CheckModified();
    };
    editor->ShowLine(Bean(), element, maxMass);
}

// Takes a management line out of the report. Its mass then counts as open again, so Refresh may
// bring the hand-over line back to the left grid.
void TCommunalReportEditFrame::RemoveFromReport(int type)
{
    const int i = type - 1;
    const int row = ChosenIndex(ReportElementGrid[i], m_managed[i]);
    if (row < 0)
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != mrYes)
        return;
    DropManagementLine(*Bean(), m_managed[i][std::size_t(row)]);
    Refresh();
    CheckModified();
}

// Checks the report and then runs the generator for its form. The checks go from the lines to the
// parameters and stop at the first problem, so the user gets one message at a time.
void TCommunalReportEditFrame::PrintReportBtnClick()
{
    const TCommunalReportPtr report = Bean();
    // Returns nothing, so that `return refuse(...)` shows the message and leaves the method in one
    // statement.
    const auto refuse = [](const QString &text) {
        MainServices().ShowInfo(text);
        return;
    };
    if (HasUnmanagedMass(*report, 1))
        return refuse(QStringLiteral("Należy uzupełnić informację o gospodarowaniu odpadami"));
    // Type 2 has no page in the 2018 form, so the user couldn't fill it in there and it isn't
    // asked for.
    if (!m_form2018 && HasUnmanagedMass(*report, 2))
        return refuse(QStringLiteral("Należy uzupełnić informację o odpadach przekazanych z magazynu"));
    if (!ComboBean(FReportPerson, m_persons))
        return refuse(QStringLiteral("Należy wybrać osobę sporządzającą sprawozdanie"));
    // The values are read from the fields, not from the bean, so they are checked as typed even
    // before saving. The unsaved state is dealt with further below.
    if (!m_pszok && FCalculateRecycling->isChecked()) {
        if (FRecyclingType->checkedId() == 1 && FRecyclingFee->value() == 0)
            return refuse(QStringLiteral("Procentowy udział odpadów papieru, metali, tworzyw sztucznych i szkła w "
                                         "składzie morfologicznym musi być większy od zera"));
        // One of the two populations is enough; the check fails only when both are 0.
        if (FCitizensCount->value() == 0 && FVillagersCount->value() == 0)
            return refuse(QStringLiteral("należy podać liczbę mieszkańców w 1995 r."));
        // The inhabitants and the regional mass matter just for the second formula, the one for
        // which ShowVisibility shows the mass field.
        if (FRecyclingFormula->checkedId() == 1 && FInhabitantCount->value() == 0)
            return refuse(QStringLiteral("Liczba mieszkańców gminy musi być większa niż 0"));
        if (FRecyclingFormula->checkedId() == 1 && FCommunityMassGUS->value() == 0)
            return refuse(QStringLiteral("Masa wytworzonych odpadów na terenie województwa musi być większa niż 0"));
    }
    // Comes last among the checks, so a report isn't saved only to be refused for missing data.
    // New reports count as changed and must be saved first.
    if (HasChanges())
        return refuse(QStringLiteral("Należy zapisać sprawozdanie"));
    PrintReportBtn->setEnabled(false);
    if (m_pszok) {
        TPszok16ReportParameter parameter;
        // The bean from the list is preferred when there is one; otherwise the report held by the
        // editor is printed. The same choice is made for the other generator below.
        parameter.CommunalReport = ListBean ? ListBean : report;
        if (m_form2018)
            RunPszok18Report(parameter);
        else
            RunPszok16Report(parameter);
        PrintReportBtn->setEnabled(true);
        return;
    }
    TOOK16ReportParameter parameter;
    parameter.CommunalReport = ListBean ? ListBean : report;
    if (m_form2018)
        RunOOK18Report(parameter);
    else
        RunOOK16Report(parameter);
    PrintReportBtn->setEnabled(true);
}

// Prints the attachment for the report's commune. The half-year is passed as a period part, 4 for
// the first and 5 for the second, and a report without a commune passes null.
void TCommunalReportEditFrame::PrintOOKZButtonClick()
{
    const TCommunalReportPtr report = Bean();
    TOOKZReportParameter parameter;
    parameter.PeriodPart = report->semester == 1 ? 5 : 4;
    parameter.Keo = true;
    parameter.CommuneInfo = report->commune_info ? report->commune_info->commune : nullptr;
    RunOOKZReport(parameter);
}

// ================================================================ storage of an evidence line

TCommunalReportEvidenceFrame::TCommunalReportEvidenceFrame()
{
    // Saving here changes the evidence line in memory; the report editor stores it later together
    // with the whole report.
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Kod odpadu"));
    AddLabelField(QStringLiteral("Odebrane [Mg]"),
                  [](const TCommunalReportEvidence &e) { return Mass(e.collected_mass); });
    FStoredMass = AddNumberField(QStringLiteral("Magazynowane [Mg]"), &TCommunalReportEvidence::stored_mass, 4);
    AddNumberField(QStringLiteral("W tym masa odebranych budowlanych\ni rozbiórkowych [Mg]"),
                   &TCommunalReportEvidence::construction_mass, 4);
    using TLine = TCommunalReportEvidenceElement;
    // Each live hand-over line gets a row. The last column is computed from m_fromStore, not from
    // the bean, so it follows the values being typed before they are saved.
    EvidenceElementGrid = NewReportGrid(
        FieldsPanel,
        {RowNumberColumn(),
         ValuesColumn(
             TextColumn<TLine>(QStringLiteral("Kontrahent"), 120, [](const TLine &l) { return Recipient(l)[0]; })),
         ValuesColumn(TextColumn<TLine>(QStringLiteral("Oddział"), 90, [](const TLine &l) { return Recipient(l)[1]; })),
         ValuesColumn(TextColumn<TLine>(QStringLiteral("Instalacja"), 100,
                                        [](const TLine &l) {
                                            // An own plant is named only when there is no
                                            // contractor, so a contractor's row shows dashes here
                                            // even if a plant is set.
                                            return !l.contrahent && l.plant ? l.plant->GetDisplayName()
                                                                            : QStringLiteral("--");
                                        })),
         ValuesColumn(TextColumn<TLine>(QStringLiteral("R/D"), 50,
                                        [](const TLine &l) { return MethodText(l, QStringLiteral("--")); }),
                      1),
         MassColumn(NumberColumn<TLine>(QStringLiteral("Masa [Mg]"), 90, 4, [](const TLine &l) { return l.mass; })),
         MassColumn(NumberColumn<TLine>(QStringLiteral("Z magaz. [Mg]"), 100, 4, [this](const TLine &l) {
             // The line is found by its address, as the grid's row order can differ from m_lines
             // once a filter is on. A line that isn't found shows 0.
             for (std::size_t i = 0; i < m_lines.size(); ++i)
                 if (m_lines[i].get() == &l)
                     return m_fromStore[i];
             return 0.0;
         }))});
    EvidenceElementGrid->setMinimumHeight(200);
    // A filter shows the rows anew: each shown line gets its box again.
    connect(EvidenceElementGrid->Model, &QAbstractItemModel::modelReset, this, [this] { PlaceFromStoreEdits(); });
    // The processing lines' parts from storage, each kept within its mass.
    AddCustomField(
        QString(), EvidenceElementGrid, false, [](const TBean &) {},
        [this](TBean &) {
            // Values are compared after rounding to four decimals, so noise beyond the displayed
            // precision doesn't mark a line as modified. 1.20001 and 1.2 count as equal.
            for (std::size_t i = 0; i < m_lines.size(); ++i)
                if (RoundHalfEven(4, m_fromStore[i]) != RoundHalfEven(4, m_lines[i]->from_store_mass)) {
                    m_lines[i]->from_store_mass = m_fromStore[i];
                    m_lines[i]->Modified = true;
                }
        },
        [this](const TBean &) {
            // Uses the same comparison as storing, so a change is reported exactly when storing
            // would write one.
            for (std::size_t i = 0; i < m_lines.size(); ++i)
                if (RoundHalfEven(4, m_fromStore[i]) != RoundHalfEven(4, m_lines[i]->from_store_mass))
                    return true;
            return false;
        });
    // The label's own text function returns nothing, because the balance depends on unsaved input;
    // ShowBalance fills it.
    FBalanceL = AddLabelField(QStringLiteral("Bilans [Mg]"), [](const TCommunalReportEvidence &) { return QString(); });
    connect(FStoredMass, &QDoubleSpinBox::valueChanged, this, [this] { ShowBalance(); });
    resize(900, 520);
}

// Loads an evidence line. m_lines and m_fromStore are parallel: entry i of the second is the
// storage part being edited for line i of the first, and both are rebuilt here together.
void TCommunalReportEvidenceFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalReportEvidence>::ShowBean(bean);
    if (!bean)
        return;
    const TCommunalReportEvidence &evidence = *Bean();
    TitleLabel->setText(CodeText(evidence));
    // What is stored can't exceed what was collected. The box clamps a larger value that it
    // already holds to this limit.
    FStoredMass->setRange(0, evidence.collected_mass);
    m_lines.clear();
    m_fromStore.clear();
    for (const auto &line : evidence.elements)
        if (!line->Deleted)
            m_lines.push_back(line);
    for (const auto &line : m_lines)
        m_fromStore.push_back(line->from_store_mass);
    // The filter left from the former evidence line is cleared before the new lines are shown, as
    // it could hide some of them.
    ResetFilterRow(*EvidenceElementGrid);
    // Must follow the filling of both lists: showing the lines resets the model, and
    // PlaceFromStoreEdits then reads m_lines and m_fromStore.
    ShowLines(EvidenceElementGrid, m_lines);
    ShowBalance();
}

// Puts a number box over the storage column of each shown row. It runs after each model reset,
// because the view discards its cell widgets then; the typed values survive in m_fromStore.
void TCommunalReportEvidenceFrame::PlaceFromStoreEdits()
{
    TBeanGridModel &model = *EvidenceElementGrid->Model;
    for (int row = 0; row < model.ShownCount(); ++row) {
        const auto found = std::find_if(m_lines.begin(), m_lines.end(),
                                        [&](const auto &line) { return line.get() == model.ShownBean(row); });
        if (found == m_lines.end())
            continue;
        const std::size_t i = std::size_t(found - m_lines.begin());
        auto *spin = NewNumberEdit(EvidenceElementGrid->View, 4, [] {});
        // The part from storage can't be larger than the mass handed over. The range comes before
        // the value, since a box with a smaller default range would cut the value off.
        spin->setRange(0, (*found)->mass);
        // Set before the signal is connected, so filling the box doesn't count as an edit by the
        // user.
        spin->setValue(m_fromStore[i]);
        // Captures the index in m_lines and not the row, so the value reaches the right line under
        // a filter.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, i](double value) {
            m_fromStore[i] = value;
            ShowBalance();
            CheckModified();
        });
        // The view takes ownership of the box, so it needs no deletion here.
        EvidenceElementGrid->View->setIndexWidget(model.index(row, kFromStoreColumn), spin);
    }
}

// The row is a shown row, counted after filtering. The result is null when that row has no box.
QDoubleSpinBox *TCommunalReportEvidenceFrame::FromStoreEdit(int row) const
{
    return CommunalGridCellEdit(*EvidenceElementGrid, row, kFromStoreColumn);
}

// Shows the balance from the values on screen: collected minus stored minus what was handed over
// directly. With 10 collected, 2 stored and one line of 8.5 of which 0.5 came from storage, it is
// 10 - 2 - 8 = 0.
void TCommunalReportEvidenceFrame::ShowBalance()
{
    const TCommunalReportEvidencePtr evidence = Bean();
    if (!evidence)
        return;
    double balance = evidence->collected_mass - FStoredMass->value();
    // The part from storage is taken off the line's mass, since it doesn't reduce the amount
    // collected in this period. The same index is valid in both lists.
    for (std::size_t i = 0; i < m_fromStore.size(); ++i)
        balance -= m_lines[i]->mass - m_fromStore[i];
    FBalanceL->setText(Mass(balance));
}

// Asks for consent when the change would invalidate management lines entered on the other pages.
// It must run before the fields are written to the bean, because it finds changes by comparing the
// two. False means that the save should not go on.
bool TCommunalReportEvidenceFrame::ConfirmSave()
{
    const TCommunalReportEvidencePtr evidence = Bean();
    if (!Report || !evidence)
        return true;
    // The management lines the change no longer fits: all of the code and
    // area when the stored mass changed, else those of each changed recipient.
    const bool storedChanged = RoundHalfEven(4, FStoredMass->value()) != RoundHalfEven(4, evidence->stored_mass);
    // Collects the lines whose storage part differs from the bean at four decimals, the same test
    // that storing uses.
    TCommunalReportEvidenceElementList changed;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (RoundHalfEven(4, m_fromStore[i]) != RoundHalfEven(4, m_lines[i]->from_store_mass))
            changed.push_back(m_lines[i]);
    // With no management lines affected, the save goes on without a question.
    const TCommunalReportElementList concerned = ElementsOfChangedEvidence(*Report, *evidence, storedChanged, changed);
    if (concerned.empty())
        return true;
    if (MainServices().AskYesNo(QStringLiteral("Zapisanie zmian spowoduje usunięcie informacji o gospodarowaniu tym "
                                               "kodem z pozostałych zakładek")) != mrYes)
        return false;
    // The lines are only marked, so they stay in the report's list but leave the pages at the next
    // Refresh, which the report editor runs from OnSaved.
    for (const auto &element : concerned)
        element->Deleted = true;
    return true;
}
