/*
 * Runs three sections of the annual communal report: the evidence lines, the management that turns
 * evidence items into report elements, and the residues from sorting. All work on one shared
 * report object handed in by SetReport or ShowReport, and their rows are rebuilt from its vectors
 * after a change. A deleted bean with a positive Id is flagged and stays in its vector, while one
 * without is erased; the lists skip flagged ones. New elements and residues enter the report when
 * their editor confirms them, with a temporary id. The owner hears of changes through the Changed
 * service.
 */
#include "BdoCommunalReportSections.h"

#include "BdoCommunalReportElementUnit.h"
#include "BdoCommunalReportRules.h"
#include "BdoCommunalReportUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommunalReportBFUnit.h"
#include "CommunalReportEditing.h"
#include "CommunalReportSortingUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// What the line's live items took, and of it what came from stock.
double SectionItemSum(const TCommunalReportEvidence &line, double TCommunalReportEvidenceElement::*mass)
{
    // The member pointer chooses which mass is added, so one loop serves both the handed-over and
    // the from-stock column. Items of 2.5 and 1.5 beside a deleted one of 3 give 4.
    double sum = 0;
    for (const auto &item : line.elements)
        if (!item->Deleted)
            sum += (*item).*mass;
    return sum;
}

} // namespace

// The messages of the section lists: nothing chosen, the question, the deletion done.
QString SectionListMessage(int kind);

// ================================================================ the evidence lines (559)

TBdoCommunalReportEvidenceListFrame::TBdoCommunalReportEvidenceListFrame()
{
    SetEditorPanel(fnBdoCommunalReportEvidenceFrame);
    CaptionLabel->setText(QStringLiteral("Dane z ewidencji"));
    AddBeanBtn->setText(QStringLiteral("Dodaj kod spoza listy"));
    EditBeanBtn->setText(QStringLiteral("Uzupełnij informacje\no magazynowaniu"));
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->resize(170, 44);
    RecountBtn = new QPushButton(QStringLiteral("Przelicz z ewidencji"), MainPanel);
    RecountBtn->resize(170, 30);
    // The service is looked up at the click, not here, because SetReport supplies it after
    // construction and may leave it empty.
    connect(RecountBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            if (m_services.Recount)
                m_services.Recount();
        });
    });
}

void TBdoCommunalReportEvidenceListFrame::InitColumns()
{
    using TLine = TCommunalReportEvidence;
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Text(QStringLiteral("Kod odpadu\n(obszar)"), 89,
              [](const TLine &l) { return l.wastecode ? QString(l.wastecode->code) : QString(); }),
         Number(QStringLiteral("Odebrane [Mg]"), 90, 4, [](const TLine &l) { return l.collected_mass; }),
         Number(QStringLiteral("Magazyn. [Mg]"), 90, 4, [](const TLine &l) { return l.stored_mass; }),
         Number(QStringLiteral("Przekazane [Mg]"), 90, 4,
                [](const TLine &l) { return SectionItemSum(l, &TCommunalReportEvidenceElement::mass); }),
         Number(QStringLiteral("Z magazynu [Mg]"), 90, 4,
                [](const TLine &l) { return SectionItemSum(l, &TCommunalReportEvidenceElement::from_store_mass); }),
         Number(QStringLiteral("Bilans\n[Mg]"), 90, 4, [](const TLine &l) { return l.remaining_mass; })});
    // Two-line captions.
    BeanGrid->SetHeaderRows(1, 38);
}

void TBdoCommunalReportEvidenceListFrame::SetReport(const TCommunalReportPtr &report,
                                                    const TBdoReportSectionServices &services)
{
    m_report = report;
    m_services = services;
    // A zero report gets no recount button, and deletion is offered from report year 2019 on: 2018
    // hides the button, 2019 shows it. The rows are not touched here; they follow with the next
    // FetchBeans and FillGrid.
    RecountBtn->setVisible(report && !report->zero_report);
    DeleteBeanBtn->setVisible(report && CommunalReportYear(*report) > 2018);
}

void TBdoCommunalReportEvidenceListFrame::FetchBeans()
{
    Beans.clear();
    if (m_report)
        for (const auto &line : m_report->evidences)
            if (!line->Deleted)
                Beans.push_back(line);
}

void TBdoCommunalReportEvidenceListFrame::FillGrid()
{
    TBeanListFrameOf<TCommunalReportEvidence>::FillGrid();
    // Each refill tells the owner, which is why the deletion below does not call Changed itself.
    // The callback must not refill this list, or the two would call each other without end.
    if (m_services.Changed)
        m_services.Changed();
}

void TBdoCommunalReportEvidenceListFrame::PlaceButtons()
{
    TBeanListFrameOf<TCommunalReportEvidence>::PlaceButtons();
    // Each button is placed from the one above it, so the order of these lines matters: the second
    // move reads the y that the first has just set.
    EditBeanBtn->move(EditBeanBtn->x(), AddBeanBtn->y() + AddBeanBtn->height() + 8);
    DeleteBeanBtn->move(DeleteBeanBtn->x(), EditBeanBtn->y() + EditBeanBtn->height() + 8);
    // Under the grid, at its right edge.
    RecountBtn->move(BeanGrid->x() + BeanGrid->width() - RecountBtn->width(), BeanGrid->y() + BeanGrid->height() + 8);
}

void TBdoCommunalReportEvidenceListFrame::AdjustHeight()
{
    TBeanListFrameOf<TCommunalReportEvidence>::AdjustHeight();
    // The recount button under the grid stays on the page: the grid gives up rows for it.
    const int room = (parentWidget() ? parentWidget()->height() : height()) - y() - 4;
    // How far the grid, the gap of 8 and the recount button together reach past the room left on
    // the page; zero or less means that all fits.
    const int over = BeanGrid->y() + BeanGrid->height() + 8 + RecountBtn->height() - room;
    if (over > 0) {
        // Rounded up to whole rows, so the grid does not end in a cut row. With rows of 20, an
        // excess of 25 takes (25 + 19) / 20 = 2 rows, and an excess of 20 takes just 1.
        const int rows = (over + BeanGrid->RowHeight() - 1) / BeanGrid->RowHeight();
        BeanGrid->resize(BeanGrid->width(), BeanGrid->height() - rows * BeanGrid->RowHeight());
        // The recount button sits at the grid's lower edge, so it has to be placed again after the
        // grid has shrunk.
        PlaceButtons();
    }
}

QString TBdoCommunalReportEvidenceListFrame::GetListMessage(int kind)
{
    return SectionListMessage(kind);
}

// Shared by the evidence and residue lists, so both speak alike. An unknown kind gives an empty
// text.
QString SectionListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć pozycję na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć?");
    case 2:
        return QStringLiteral("Pozycja została usunięta");
    default:
        return {};
    }
}

void TBdoCommunalReportEvidenceListFrame::AddBeanBtnClick()
{
    if (!m_report)
        return;
    // The rest runs once a code is chosen. The line is built outside the report and reaches it
    // through AddLine when its editor saves, so leaving the editor changes nothing.
    ChooseWasteCode([this](const TWasteCodePtr &code) {
        auto line = std::make_shared<TCommunalReportEvidence>();
        line->report = m_report;
        line->wastecode = code;
        line->commune_type = 0;
        auto item = std::make_shared<TCommunalReportEvidenceElement>();
        // A negative id marks the item as not stored: a later deletion erases it from its line
        // instead of flagging it.
        item->Id = -1;
        // The way back to the line is a weak reference, so line and item do not keep each other
        // alive; whoever needs the line has to lock it and test the result.
        item->evidence = line;
        line->elements = {item};
        // Replaces the code chooser instead of opening on top of it, so that closing the editor
        // does not lead back to the chooser.
        MainServices().ReplaceChildFrame(fnBdoCommunalReportEvidenceAddFrame);
        auto *editor = dynamic_cast<TBdoCommunalReportEvidenceAddFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        editor->OnSaved = [this, line] {
            if (m_services.AddLine)
                m_services.AddLine(line);
        };
        editor->ShowLine(line);
    });
}

void TBdoCommunalReportEvidenceListFrame::EditBeanBtnClick()
{
    // Row 0 stands for no selection. The id alone would not do, since the deletion below leaves it
    // at -1, which is not 0. Negative ids are let through, so a line not yet stored can be edited
    // too.
    const TBeanPtr line = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!line) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = line;
    MainServices().OpenChildFrame(fnBdoCommunalReportEvidenceFrame);
    auto *editor = dynamic_cast<TBdoCommunalReportEvidenceFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The report and the callback are in place before ShowBean fills the editor.
    editor->Report = m_report;
    editor->OnSaved = [this] { AfterEdit(); };
    editor->ShowBean(line);
}

void TBdoCommunalReportEvidenceListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TCommunalReportEvidencePtr line = Selected();
    if (!line || !m_report)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // Items flagged by a recount but not yet stored count too: the store needs the line.
    if (!line->elements.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy najpierw usunąć dane o gospodarowaniu dla danego kodu"));
        return;
    }
    // A stored line stays in the report, flagged, so that the deletion can still be carried out in
    // the store; an unstored one has nothing there and simply goes.
    if (line->Id > 0)
        line->Deleted = true;
    else
        std::erase(m_report->evidences, line);
    // The selection is dropped before the refill, as it still refers to the line just removed.
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean.reset();
    FetchBeans();
    FillGrid();
}

// ================================================================ the management (562)

namespace {

TBeanGrid *NewManageGrid(QWidget *parent, TColumnConfigArray columns)
{
    auto *grid = new TBeanGrid(parent);
    grid->SetHeaderRows(1, 30);
    grid->SetColumns(std::move(columns));
    // The click stores the bean's id in the model, and the handlers read the selection back from
    // there. The grid is also the context object, so the connection ends with it and the captured
    // pointer does not outlive it.
    QObject::connect(grid, &TBeanGrid::CellClicked, grid,
                     [grid](int row, int) { grid->Model->SetSelectedId(grid->Model->ShownId(row)); });
    grid->setMinimumHeight(260);
    return grid;
}

// The party of an item or element: its BDO firm and place, else the
// contractor and its place (elements only), else the own company and
// department, else a natural person.
template <typename T>
QStringList ManagedParty(const T &bean, const TContrahentPtr &contrahent, const TContrahentDepPtr &contrahentDep)
{
    // Every branch returns exactly two texts, name and place, because the columns take them by
    // index 0 and 1.
    if (bean.bdo_company)
        return {bean.bdo_company->GetDisplayName(),
                bean.bdo_department ? bean.bdo_department->GetDisplayName() : QStringLiteral("--")};
    if (contrahent)
        return {contrahent->GetDisplayName(), contrahentDep ? QString(contrahentDep->name) : QStringLiteral("--")};
    if (bean.department) {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        return {company ? QString(company->shortname) : QString(), QString(bean.department->name)};
    }
    return {QStringLiteral("Osoba fizyczna"), QStringLiteral("--")};
}

// The area is added just for a report whose commune has type 2: an element of type 1 reads "20 03
// 01 (w)", and any other value, 0 included, reads "20 03 01 (m)".
QString ManagedCode(const TCommunalReport *report, const TCommunalReportElement &element)
{
    QString code = element.wastecode ? QString(element.wastecode->code) : QString();
    // 20 03 01 of an urban-rural commune names its area.
    if (code == QStringLiteral("20 03 01") && report && report->commune_info && report->commune_info->commune_type == 2)
        code += element.commune_type == 1 ? QStringLiteral(" (w)") : QStringLiteral(" (m)");
    return code;
}

} // namespace

TBdoCommunalReportManageFrame::TBdoCommunalReportManageFrame()
{
    using TItem = TCommunalReportEvidenceElement;
    using TElement = TCommunalReportElement;
    const auto itemCode = [](const TItem &item) {
        const auto line = item.evidence.lock();
        return line && line->wastecode ? QString(line->wastecode->code) : QString();
    };
    // The mass column shows what Remaining gives, not the item's own mass, so it falls as elements
    // are confirmed on the other side.
    EvidenceElementGrid = NewManageGrid(
        MainPanel,
        {RowNumberColumn(),
         TextColumn<TItem>(QStringLiteral("Kontrahent"), 120,
                           [](const TItem &i) { return ManagedParty(i, nullptr, nullptr)[0]; }),
         TextColumn<TItem>(QStringLiteral("Oddział"), 100,
                           [](const TItem &i) { return ManagedParty(i, nullptr, nullptr)[1]; }),
         TextColumn<TItem>(QStringLiteral("Kod odpadu"), 80, itemCode),
         NumberColumn<TItem>(QStringLiteral("Masa"), 90, 4, [this](const TItem &i) { return Remaining(i); })});
    ReportElementGrid = NewManageGrid(
        MainPanel,
        {RowNumberColumn(),
         TextColumn<TElement>(QStringLiteral("Kontrahent"), 110,
                              [](const TElement &e) { return ManagedParty(e, e.contrahent, e.contrahent_dep)[0]; }),
         TextColumn<TElement>(QStringLiteral("Oddział"), 90,
                              [](const TElement &e) { return ManagedParty(e, e.contrahent, e.contrahent_dep)[1]; }),
         TextColumn<TElement>(QStringLiteral("Kod odpadu"), 95,
                              [this](const TElement &e) { return ManagedCode(m_report.get(), e); }),
         TextColumn<TElement>(QStringLiteral("R/D"), 40,
                              [](const TElement &e) {
                                  // The recovery method is looked at first, then disposal; an
                                  // element with neither shows a dash.
                                  return e.recycling_method  ? QString(e.recycling_method->symbol)
                                         : e.disposal_method ? QString(e.disposal_method->symbol)
                                                             : QStringLiteral("-");
                              }),
         NumberColumn<TElement>(QStringLiteral("Masa"), 80, 4, [](const TElement &e) { return e.mass; })});
    AddToReportBtn = new QPushButton(QStringLiteral("»"), MainPanel);
    RemoveFromReportBtn = new QPushButton(QStringLiteral("«"), MainPanel);
    DeleteBeanBtn = new QPushButton(QStringLiteral("Usuń"), MainPanel);
    // Binds a button to a method through RunButtonHandler, so the three buttons share one way of
    // running their handlers.
    const auto handle = [this](QPushButton *button, void (TBdoCommunalReportManageFrame::*click)()) {
        connect(button, &QPushButton::clicked, this,
                [this, click] { RunButtonHandler([this, click] { (this->*click)(); }); });
    };
    handle(AddToReportBtn, &TBdoCommunalReportManageFrame::AddToReportBtnClick);
    handle(RemoveFromReportBtn, &TBdoCommunalReportManageFrame::RemoveFromReportBtnClick);
    handle(DeleteBeanBtn, &TBdoCommunalReportManageFrame::DeleteBeanBtnClick);
    // The row is selected before the edit, because EditElement takes its element from the model's
    // selection and gets no argument.
    connect(ReportElementGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        ReportElementGrid->Model->SetSelectedId(ReportElementGrid->Model->ShownId(row));
        RunButtonHandler([this] { EditElement(); });
    });
    auto *layout = new QHBoxLayout(MainPanel);
    auto *left = new QVBoxLayout;
    left->addWidget(EvidenceElementGrid, 1);
    auto *below = new QHBoxLayout;
    below->addStretch();
    // This button stands under the evidence grid because it deletes an evidence item; taking an
    // element out of the report is the job of the "«" button.
    below->addWidget(DeleteBeanBtn);
    left->addLayout(below);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *button : {AddToReportBtn, RemoveFromReportBtn}) {
        button->setFixedWidth(40);
        middle->addWidget(button);
    }
    middle->addStretch();
    layout->addLayout(left, 1);
    layout->addLayout(middle);
    layout->addWidget(ReportElementGrid, 1);
}

// Finds the item by address and reads the mass at the same index, so m_items and m_remaining must
// be filled in step, as Refill does. An item not listed gives 0, which OpenElement uses to
// recognise one that is used up.
double TBdoCommunalReportManageFrame::Remaining(const TCommunalReportEvidenceElement &item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == &item)
            return m_remaining[i];
    return 0;
}

void TBdoCommunalReportManageFrame::ShowReport(const TCommunalReportPtr &report,
                                               const TBdoReportSectionServices &services)
{
    m_report = report;
    m_services = services;
    // The taken item and both selections belong to the report shown before; an id left over could
    // match a different bean in the new one.
    m_lastTaken.reset();
    EvidenceElementGrid->Model->SetSelectedId(-1);
    ReportElementGrid->Model->SetSelectedId(-1);
    Refill();
}

void TBdoCommunalReportManageFrame::Refill()
{
    m_items.clear();
    m_remaining.clear();
    m_elements.clear();
    std::vector<TBean *> items;
    std::vector<TBean *> elements;
    if (m_report) {
        for (const auto &line : m_report->evidences) {
            if (line->Deleted)
                continue;
            for (const auto &item : line->elements) {
                // An item stays listed while part of its mass is not yet managed: 10 with 4
                // described remains with 6, and with all 10 described it drops out. The mass is
                // worked out once here and kept for Remaining.
                const double remaining = item->Deleted ? 0 : BdoItemRemainingMass(*m_report, *line, *item);
                if (remaining <= 0)
                    continue;
                m_items.push_back(item);
                m_remaining.push_back(remaining);
                items.push_back(item.get());
            }
        }
        for (const auto &element : m_report->elements)
            if (!element->Deleted) {
                m_elements.push_back(element);
                elements.push_back(element.get());
            }
    }
    // The models take plain pointers, while m_items and m_elements keep shared ownership of the
    // beans behind the rows.
    EvidenceElementGrid->Model->SetBeans(std::move(items));
    ReportElementGrid->Model->SetBeans(std::move(elements));
}

TCommunalReportEvidenceElementPtr TBdoCommunalReportManageFrame::SelectedItem() const
{
    const int id = EvidenceElementGrid->Model->SelectedId();
    // The model can still carry the id of an item that a refill has removed from the rows. Such a
    // leftover counts as no selection.
    if (EvidenceElementGrid->Model->ShownRowOfId(id) < 0)
        return nullptr;
    for (const auto &item : m_items)
        if (item->Id == id)
            return item;
    return nullptr;
}

void TBdoCommunalReportManageFrame::AddToReportBtnClick()
{
    const TCommunalReportEvidenceElementPtr item = SelectedItem();
    if (!item) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    const auto line = item->evidence.lock();
    // Starts as a copy of the item's party, place and method. Its Id stays 0, the sign by which
    // OpenElement knows an element that is not yet in the report.
    auto element = std::make_shared<TCommunalReportElement>();
    element->report = m_report;
    element->contrahent = item->contrahent;
    element->contrahent_dep = item->contrahent_dep;
    // Proposes all that is left: an item of 10 with 4 already described starts at 6. If the user
    // lowers it, the difference stays on the left for another element.
    element->mass = Remaining(*item);
    element->department = item->department;
    element->plant = item->plant;
    if (item->plant)
        element->plant_name = item->plant->GetDisplayName();
    element->processing_type = item->processing_type;
    element->recycling_method = item->recycling_method;
    element->disposal_method = item->disposal_method;
    element->wastecode = line ? line->wastecode : nullptr;
    element->commune_type = line ? line->commune_type : 0;
    element->is_org = item->is_org;
    element->dep_move_type = item->dep_move_type;
    element->evidence_kind = item->evidence_kind;
    element->bdo_company = item->bdo_company;
    element->bdo_department = item->bdo_department;
    element->manage_type = 1;
    element->type = 1;
    // Remembered so that OpenElement can tell, after the save, whether this item is used up.
    m_lastTaken = item;
    OpenElement(element);
}

void TBdoCommunalReportManageFrame::EditElement()
{
    const int id = ReportElementGrid->Model->SelectedId();
    const auto found = std::find_if(m_elements.begin(), m_elements.end(), [&](const auto &e) { return e->Id == id; });
    if (found == m_elements.end() || ReportElementGrid->Model->ShownRowOfId(id) < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    OpenElement(*found);
}

void TBdoCommunalReportManageFrame::OpenElement(const TCommunalReportElementPtr &element)
{
    MainServices().OpenChildFrame(fnBdoCommunalReportElementFrame);
    auto *editor = dynamic_cast<TBdoCommunalReportElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The lambda holds the element, so a new one lives until the editor saves it or is gone.
    editor->OnSaved = [this, element] {
        // Only a new element is added, and the temporary id it gets keeps a second save from
        // adding it again. An existing one has already been changed in place.
        if (element->Id == 0) {
            element->Id = NextTempBeanId(m_report->elements);
            element->Modified = true;
            m_report->elements.push_back(element);
        }
        // Refill has to precede the test below, as Remaining answers from the masses it has just
        // worked out. An item with nothing left loses its selection; one with a rest stays
        // selected for the next element.
        Refill();
        if (m_lastTaken && Remaining(*m_lastTaken) <= 0)
            EvidenceElementGrid->Model->SetSelectedId(-1);
        if (m_services.Changed)
            m_services.Changed();
    };
    editor->ShowElement(m_report, element);
}

void TBdoCommunalReportManageFrame::RemoveFromReportBtnClick()
{
    const int id = ReportElementGrid->Model->SelectedId();
    // Looked up among the listed elements, so a flagged element cannot be chosen again by a
    // leftover id.
    const auto found = std::find_if(m_elements.begin(), m_elements.end(), [&](const auto &e) { return e->Id == id; });
    if (found == m_elements.end() || ReportElementGrid->Model->ShownRowOfId(id) < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != mrYes)
        return;
    const TCommunalReportElementPtr element = *found;
    if (element->Id <= 0)
        std::erase(m_report->elements, element);
    else
        element->Deleted = true;
    // Gives the element's mass back to the evidence side: an item that had dropped out as used up
    // is listed again.
    Refill();
    if (m_services.Changed)
        m_services.Changed();
}

void TBdoCommunalReportManageFrame::DeleteBeanBtnClick()
{
    const TCommunalReportEvidenceElementPtr item = SelectedItem();
    if (!item) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    // The part already turned into elements: a mass of 10 with 6 remaining gives 4, and the
    // deletion is refused. The small tolerance keeps floating-point residue from counting as
    // managed mass.
    const double described = item->mass - Remaining(*item);
    if (described > 0.0001) {
        MainServices().ShowInfo(QStringLiteral("Nie można usuwać pozycji, która ma już gospodarowanie.<br>Masa "
                                               "przekazana: %1 zagospodarowana %2")
                                    .arg(FormatGridNumber(item->mass, 4), FormatGridNumber(described, 4)));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć pozycję gospodarowanie")) != mrYes)
        return;
    if (const auto line = item->evidence.lock()) {
        if (item->Id <= 0)
            std::erase(line->elements, item);
        else
            item->Deleted = true;
        // The line is marked too, since its items and its balance change with the deletion. The
        // balance is recounted after the item is gone or flagged, or it would still include it.
        line->Modified = true;
        RecountBalance(*line);
    }
    Refill();
    if (m_services.Changed)
        m_services.Changed();
}

// ================================================================ the residues (563)

TBdoCommunalReportSortingRestListFrame::TBdoCommunalReportSortingRestListFrame()
{
    SetEditorPanel(fnBdoCommunalReportSortingRestFrame);
    CaptionLabel->setText(QStringLiteral("Składowanie pozostałości z sortowania"));
}

void TBdoCommunalReportSortingRestListFrame::InitColumns()
{
    using TRest = TCommunalReportSortingRest;
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TRest &r) { return r.wastecode ? QString(r.wastecode->code) : QString(); }),
                Text(QStringLiteral("Instalacja"), 100,
                     [](const TRest &r) {
                         // The contractor's installation takes precedence over the own one; with
                         // neither the cell is empty.
                         return r.contrahent_plant ? QString(r.contrahent_plant->name)
                                : r.plant          ? r.plant->GetDisplayName()
                                                   : QString();
                     }),
                Number(QStringLiteral("Masa z selekt. [Mg]"), 100, 4, [](const TRest &r) { return r.selective_mass; }),
                Number(QStringLiteral("Masa ze zmiesz. [Mg]"), 100, 4, [](const TRest &r) { return r.mixed_mass; }),
                Text(QStringLiteral("Składowisko"), 99, [](const TRest &r) { return QString(r.landfill); })});
    BeanGrid->SetHeaderRows(1, 38);
}

void TBdoCommunalReportSortingRestListFrame::SetReport(const TCommunalReportPtr &report,
                                                       const TBdoReportSectionServices &services)
{
    m_report = report;
    m_services = services;
}

void TBdoCommunalReportSortingRestListFrame::FetchBeans()
{
    Beans.clear();
    if (m_report)
        for (const auto &rest : m_report->sorting_rests)
            if (!rest->Deleted)
                Beans.push_back(rest);
}

void TBdoCommunalReportSortingRestListFrame::FillGrid()
{
    TBeanListFrameOf<TCommunalReportSortingRest>::FillGrid();
    if (m_services.Changed)
        m_services.Changed();
}

QString TBdoCommunalReportSortingRestListFrame::GetListMessage(int kind)
{
    return SectionListMessage(kind);
}

void TBdoCommunalReportSortingRestListFrame::AddBeanBtnClick()
{
    if (!m_report)
        return;
    auto rest = std::make_shared<TCommunalReportSortingRest>();
    rest->report = m_report;
    rest->rate_small = 0.59;
    rest->rate_big = 0.4;
    rest->source_type = 1;
    ChooseWasteCode([this, rest](const TWasteCodePtr &code) {
        // A refused code ends here, before the residue gets a code or an editor opens, and the
        // report stays as it was.
        const QString refusal = SortingRest2018Refusal(0, code->Id);
        if (!refusal.isEmpty()) {
            MainServices().ShowInfo(refusal);
            return;
        }
        rest->wastecode = code;
        // The source type follows from the code and replaces the starting value set above.
        rest->source_type = SortingRest2018SourceType(0, code->Id);
        // The old selection is cleared in the frame and in the grid's model, as the residue being
        // entered is not one of the rows.
        SelectedId = -1;
        SelectedRow = 0;
        BeanGrid->Model->SetSelectedId(-1);
        OpenRest(rest, true);
    });
}

void TBdoCommunalReportSortingRestListFrame::EditBeanBtnClick()
{
    const TBeanPtr rest = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!rest) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // The cast needs no check: FetchBeans puts nothing but residues into this list.
    OpenRest(std::static_pointer_cast<TCommunalReportSortingRest>(rest), false);
}

void TBdoCommunalReportSortingRestListFrame::OpenRest(const TCommunalReportSortingRestPtr &rest, bool replace)
{
    // After the code chooser the editor takes its place; from the list itself it opens as a new
    // child.
    if (replace)
        MainServices().ReplaceChildFrame(fnBdoCommunalReportSortingRestFrame);
    else
        MainServices().OpenChildFrame(fnBdoCommunalReportSortingRestFrame);
    auto *editor = dynamic_cast<TBdoCommunalReportSortingRestFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->OnSaved = [this, rest] {
        // As with the elements, Id 0 marks a residue not yet in the report. It is added at its
        // first save, and the temporary id prevents a second entry.
        if (rest->Id == 0) {
            rest->Id = NextTempBeanId(m_report->sorting_rests);
            rest->Modified = true;
            m_report->sorting_rests.push_back(rest);
        }
        // Set after the id has been given, so that it names the saved residue, a new one too. The
        // list is then fetched again before AfterEdit, so the residue is already among the beans.
        SelectedId = rest->Id;
        FetchBeans();
        AfterEdit();
    };
    editor->ShowLine(m_report, rest);
}

void TBdoCommunalReportSortingRestListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TCommunalReportSortingRestPtr rest = Selected();
    if (!rest || !m_report)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // A residue never stored leaves the report; a stored one is flagged for the store.
    if (rest->Id > 0)
        rest->Deleted = true;
    else
        std::erase(m_report->sorting_rests, rest);
    AfterDelete();
}
