/*
 * Edits one DPU document and its waste lines in two cooperating forms. ShowBean copies the stored
 * lines into Lines, and line work happens on these copies until SaveBean builds a new document
 * from the controls, stores it and only then overwrites the bean. A change of producer, location,
 * month, issuer or collector fetches Candidates anew, and ticked candidates become lines. The line
 * form works on a single shared line and reports back through OnSaved. The flags m_loading and
 * m_syncing silence control signals while code fills the controls, so they have to be put back on
 * every way out.
 */
#include "DpuUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "DpuBFUnit.h"
#include "FrameNumbers.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Gives 0 when there is no current period. Both ResetFrame methods test for that before they
// derive picker limits from the year, and the line form also reads 0 as "year not set yet".
int DpuEditorYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// Entry i names month i + 1. Month() and the handlers of the KPO month combo convert between index
// and month on that basis, so nothing may be put in front of the first month.
QStringList DpuEditorMonthNames()
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names << MonthNameOfNumber(month);
    return names;
}

// The cells are read-only, so a tick in such a table is drawn text that a click handler has to
// change. A width of 0 keeps the default width, and the last column stretches over the remaining
// room whatever its width says.
QTableWidget *NewDpuTable(QWidget *parent, const QStringList &captions, const QList<int> &widths)
{
    auto *table = new QTableWidget(0, int(captions.size()), parent);
    table->setHorizontalHeaderLabels(captions);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumHeight(150);
    return table;
}

// The table takes ownership of the new item and deletes the one that was in the cell before.
void SetDpuCell(QTableWidget *table, int row, int column, const QString &text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

// "Data z KPO": the month's name of a monthly card, else the date.
QString DpuKpoDateText(const TDpuElement &line)
{
    // The stored month name wins over one derived from the date. A monthly card dated 15.03.2024
    // with an empty kpo_month therefore shows the name of March, while a card that is not monthly
    // shows 15.03.2024.
    if (line.kpo_monthly)
        return line.kpo_month.text().isEmpty() ? MonthNameOfDate(line.kpo_date) : line.kpo_month.text();
    return line.kpo_date.isValid() ? line.kpo_date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString DpuCodeText(const TDpuElement &line)
{
    return line.wastecode ? line.wastecode->GetDisplayName() : QString();
}

// A missing bean counts as id 0. Two empty references thus compare equal, and an empty one differs
// from any stored one, which lets HasChanges compare optional fields without separate null checks.
int DpuIdOfPtr(const std::shared_ptr<TBean> &bean)
{
    return bean ? bean->Id : 0;
}

// Copies one level only: the card, waste code and department are still the same shared objects in
// both lines. Assigning another department to the copy leaves the original alone, but changing the
// department itself would show in both.
TDpuElementPtr DpuLineCopy(const TDpuElementPtr &line)
{
    return std::make_shared<TDpuElement>(*line);
}

void SelectComboData(QComboBox *combo, int position)
{
    const int index = ComboIndexOfListPosition(combo, position);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// Collects the company's persons first and then the department's, skipping deleted ones and either
// owner if it is not set. A person found in both lists is returned twice, and ShowBean preselects
// somebody only when exactly one entry comes back.
TPersonList DpuOwnLivePersons()
{
    const TWorkingContext &context = WorkingContext();
    TPersonList live;
    for (const TPersonList *list : {context.CurrentCompany ? &context.CurrentCompany->persons : nullptr,
                                    context.CurrentDepartment ? &context.CurrentDepartment->persons : nullptr})
        if (list)
            for (const TPersonPtr &person : *list)
                if (!person->Deleted)
                    live.push_back(person);
    return live;
}

// The button stays disabled while the report runs, so a second click cannot start the same report
// again. It has to outlive the call, because it is enabled again at the very end.
void RunDpuReportFrom(QPushButton *button, const TDpuList &documents, const QString &pdfFileName)
{
    button->setEnabled(false);
    // The destructor enables the button on every way out, also when RunDpuReport throws.
    struct TEnable
    {
        QPushButton *Button;
        ~TEnable() { Button->setEnabled(true); }
    } enable{button};
    TDpuReportParameter parameter;
    parameter.Dpus = documents;
    parameter.PdfFileName = pdfFileName;
    RunDpuReport(parameter);
}

// ================================================================ document (127)

TDpuFrame::TDpuFrame()
{
    // The combos signal while they are filled here.
    m_loading = true;
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Dokument DPU"));
    SavedMessage = QStringLiteral("Dokument DPU został zapisany");
    NumberingKind = dkDpu;

    BeginColumns();
    FNumber = AddTextField(QStringLiteral("Numer DPU"), &TDpu::dpu_number);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    NumberEdit = FNumber;
    FDate = AddDateField(QStringLiteral("Data"), &TDpu::date);
    FDate->setObjectName(QStringLiteral("FDate"));
    // Candidates are fetched per month, so a new month needs a new fetch. Lines already on the
    // document stay as they are.
    FMonth = NewReferenceCombo(FieldsPanel, [this] {
        if (m_loading)
            return;
        ReloadCandidates();
        CheckModified();
    });
    FMonth->setObjectName(QStringLiteral("FMonth"));
    FMonth->addItems(DpuEditorMonthNames());
    AddFieldRow(QStringLiteral("Za miesiąc"), FMonth, false);
    // The position of a radio button is the value stored as dpu_type: 0 for "Spalarnia", 1 for
    // "Zbierający". Reordering the captions would change the meaning of stored documents. The
    // m_loading test also matters during construction, since ShowIssuerGroups uses group boxes
    // that are created further down.
    FIssuer = NewRadioGroup(FieldsPanel, {QStringLiteral("Spalarnia"), QStringLiteral("Zbierający")}, [this] {
        if (m_loading)
            return;
        ShowIssuerGroups();
        ReloadCandidates();
        CheckModified();
    });
    AddFieldRow(QStringLiteral("Wystawia"), RadioGroupBox(FIssuer), false);

    BeginGroup(QStringLiteral("Wytwórca"));
    Producer = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."));
    Producer->setObjectName(QStringLiteral("Producer"));
    Producer->Search->setObjectName(QStringLiteral("FSearchProducer"));
    // The order matters: TakeProducer fills the locations, ReloadCandidates and
    // AdjustLineDepartments read the chosen one, and RefreshGrids draws the result. Without a
    // voivodship given, the producer's own one is preselected.
    Producer->Changed = [this] {
        const TContrahentPtr chosen = Producer->Chosen;
        TakeProducer(chosen, nullptr);
        ReloadCandidates();
        AdjustLineDepartments();
        RefreshGrids();
        CheckModified();
    };
    AddFieldRow(QStringLiteral("Nazwa"), Producer, true);
    // Another location changes both the candidates on offer and the departments a line may name,
    // so lines lose a department that lies elsewhere.
    FVoivodship = NewReferenceCombo(FieldsPanel, [this] {
        if (m_loading)
            return;
        ReloadCandidates();
        AdjustLineDepartments();
        RefreshGrids();
        CheckModified();
    });
    FVoivodship->setObjectName(QStringLiteral("FVoivodship"));
    AddFieldRow(QStringLiteral("Lokalizacja"), FVoivodship, true);
    EndGroup();

    NextColumn();
    const TWorkingContext &context = WorkingContext();
    OwnIncineratorGroup = BeginGroup(QStringLiteral("Spalarnia"));
    // The incinerator is the user's own company here, so the name comes from the working context
    // and the document passed in is ignored.
    AddLabelField(QStringLiteral("Nazwa"), [](const TDpu &) {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        return company ? company->GetDisplayName() : QString();
    });
    FComPerson = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    FComPerson->setObjectName(QStringLiteral("FComPerson"));
    AddFieldRow(QStringLiteral("Osoba sporządzająca"), FComPerson, true);
    EndGroup();
    CollectorGroup = BeginGroup(QStringLiteral("Zbierający (opcjonalny)"));
    Collector = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."), true);
    Collector->setObjectName(QStringLiteral("Collector"));
    Collector->Search->setObjectName(QStringLiteral("FSearchCollector"));
    // The department chosen so far is handed on, and TakeCollector keeps it only if the new
    // collector has a department with the same id. Picking the same collector again thus does not
    // lose the department. The value is read before the department list is replaced.
    Collector->Changed = [this] {
        TakeCollector(Collector->Chosen, ChosenCollectorDep());
        ReloadCandidates();
        RefreshGrids();
        CheckModified();
    };
    AddFieldRow(QStringLiteral("Nazwa"), Collector, false);
    FCollectorDepartment = NewReferenceCombo(FieldsPanel, [this] {
        if (m_loading)
            return;
        ReloadCandidates();
        RefreshGrids();
        CheckModified();
    });
    FCollectorDepartment->setObjectName(QStringLiteral("FCollectorDepartment"));
    AddFieldRow(QStringLiteral("Oddział kontrahenta"), FCollectorDepartment, false);
    EndGroup();
    OwnCollectorGroup = BeginGroup(QStringLiteral("Zbierający"));
    AddLabelField(QStringLiteral("Nazwa"), [](const TDpu &) {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        return company ? company->GetDisplayName() : QString();
    });
    EndGroup();
    RecyclerGroup = BeginGroup(QStringLiteral("Spalarnia"));
    Recycler = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."));
    Recycler->setObjectName(QStringLiteral("Recycler"));
    Recycler->Search->setObjectName(QStringLiteral("FSearchRecycler"));
    // A new recycler refetches no candidates, since the fetch does not depend on it. A single live
    // person is preselected as the preparing one; with none or several, no person is passed on and
    // the user has to choose.
    Recycler->Changed = [this] {
        const TContrahentPtr chosen = Recycler->Chosen;
        // Loaded before the persons are counted and before TakeRecycler lists the departments,
        // because that method loads nothing itself.
        if (chosen)
            ServiceInstance<TContrahentBF>()->LoadContrahent(chosen);
        TPersonPtr person;
        if (chosen) {
            TPersonList live;
            for (const TPersonPtr &p : chosen->persons)
                if (!p->Deleted)
                    live.push_back(p);
            if (live.size() == 1)
                person = live.front();
        }
        TakeRecycler(chosen, nullptr, person);
        CheckModified();
    };
    AddFieldRow(QStringLiteral("Nazwa"), Recycler, true);
    FRecyclerDepartment = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    FRecyclerDepartment->setObjectName(QStringLiteral("FRecyclerDepartment"));
    AddFieldRow(QStringLiteral("Oddział kontrahenta"), FRecyclerDepartment, false);
    FConPerson = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    FConPerson->setObjectName(QStringLiteral("FConPerson"));
    AddFieldRow(QStringLiteral("Osoba sporządzająca"), FConPerson, false);
    EndGroup();
    EndGroup();
    (void)context;

    // The candidates and the lines, side by side under the fields.
    QWidget *page = AddLowerPage(QStringLiteral("Odpady"));
    auto *row = new QWidget(page);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QGroupBox(QStringLiteral("Przyjęte do unieszkodliwienia"), row);
    auto *leftLayout = new QVBoxLayout(left);
    // Column 4 is the tick column. Both click handlers below and RefreshGrids address it by that
    // number, so a column inserted before it means changing all of them.
    CandidateGrid = NewDpuTable(left,
                                {QStringLiteral("Lp."), QStringLiteral("Data z KPO"), QStringLiteral("Kod odpadu"),
                                 QStringLiteral("Nr KPO"), QStringLiteral("☐")},
                                {30, 79, 85, 95, 20});
    CandidateGrid->setObjectName(QStringLiteral("CandidateGrid"));
    leftLayout->addWidget(CandidateGrid);
    MoveBtn = new QPushButton(QStringLiteral("Przenieś na dokument"), left);
    MoveBtn->setObjectName(QStringLiteral("MoveBtn"));
    leftLayout->addWidget(MoveBtn);
    auto *right = new QGroupBox(QStringLiteral("Unieszkodliwione"), row);
    auto *rightLayout = new QVBoxLayout(right);
    LineGrid = NewDpuTable(right,
                           {QStringLiteral("Lp."), QStringLiteral("Data z KPO"), QStringLiteral("Kod odpadu"),
                            QStringLiteral("Nr KPO"), QStringLiteral("Źródło")},
                           {30, 79, 90, 110, 0});
    LineGrid->setObjectName(QStringLiteral("LineGrid"));
    rightLayout->addWidget(LineGrid);
    auto *lineButtons = new QHBoxLayout;
    AddLineBtn = new QPushButton(QStringLiteral("Dodaj"), right);
    AddLineBtn->setObjectName(QStringLiteral("AddLineBtn"));
    EditLineBtn = new QPushButton(QStringLiteral("Edytuj"), right);
    EditLineBtn->setObjectName(QStringLiteral("EditLineBtn"));
    DeleteLineBtn = new QPushButton(QStringLiteral("Usuń"), right);
    DeleteLineBtn->setObjectName(QStringLiteral("DeleteLineBtn"));
    lineButtons->addWidget(AddLineBtn);
    lineButtons->addWidget(EditLineBtn);
    lineButtons->addWidget(DeleteLineBtn);
    lineButtons->addStretch(1);
    rightLayout->addLayout(lineButtons);
    rowLayout->addWidget(left, 1);
    rowLayout->addWidget(right, 1);
    AddFieldRow(QString(), row, false);

    connect(MoveBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { MoveCandidatesBtnClick(); }); });
    connect(AddLineBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddLineBtnClick(); }); });
    connect(EditLineBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { EditLineBtnClick(); }); });
    connect(DeleteLineBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteLineBtnClick(); }); });
    connect(LineGrid, &QTableWidget::cellDoubleClicked, this,
            [this] { RunButtonHandler([this] { EditLineBtnClick(); }); });
    connect(CandidateGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 4)
            return;
        // The row number is no index into Candidates, because candidates already on the document
        // have no row. With A, B and C fetched and B moved, row 1 shows C, so the id kept in the
        // first cell is used instead.
        const int id = CandidateGrid->item(row, 0)->data(Qt::UserRole).toInt();
        for (const TAvaiableDpuElementPtr &candidate : Candidates)
            if (candidate->Id == id)
                candidate->selected = !candidate->selected;
        RefreshGrids();
    });
    connect(CandidateGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column != 4)
            return;
        m_headerTicked = !m_headerTicked;
        // Only candidates on offer follow the header. The field "added" is true while a candidate
        // is shown in the grid, so hidden ones are not ticked behind the user's back and cannot be
        // moved later by surprise.
        for (const TAvaiableDpuElementPtr &candidate : Candidates)
            if (candidate->added)
                candidate->selected = m_headerTicked;
        RefreshGrids();
    });

    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    AddBottomButton(PrintBtn);
    FollowSavedState(PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    for (TContrahentField *field : {Producer, Collector, Recycler}) {
        field->Choose->setMinimumWidth(field->Choose->sizeHint().width());
        field->Search->setMinimumWidth(120);
    }
    resize(980, 620);
    // From here on a change in the controls counts as the user's and refetches the candidates.
    m_loading = false;
}

// The base reset and the period limit come first, since the lines after them loosen what
// LimitPickerToPeriod has set.
void TDpuFrame::ResetFrame()
{
    TBeanEditFrameOf<TDpu>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // Limited to the period the picker always holds a date: its first day is no "empty" one.
    FDate->setSpecialValueText(QString());
    const int year = DpuEditorYear();
    // The date may run into January of the following year: for a period in 2024 the last day on
    // offer is 31.01.2025. DpuDateFault still judges the date against the chosen month on saving.
    if (year > 0)
        FDate->setMaximumDate(QDate(year + 1, 1, 31));
    // The three search fields work on one list of contractors. The producer's field has to be
    // filled first, as the other two share its beans instead of fetching their own.
    Producer->FillSearch();
    Collector->Search->ShareBeansOf(*Producer->Search);
    Recycler->Search->ShareBeansOf(*Producer->Search);
    m_headerTicked = false;
}

// A negative value from the group counts as 0, so callers can compare with 0 and 1 only.
int TDpuFrame::Issuer() const
{
    return std::max(0, RadioGroupValue(FIssuer));
}

// Runs from 1 to 12, and gives 0 if the combo has no current entry.
int TDpuFrame::Month() const
{
    return FMonth->currentIndex() + 1;
}

// The combo holds names only and the bean is looked up in m_voivodships. Both have to be refilled
// together and in the same order, as TakeProducer does; the same holds for the department and
// person combos below.
TVoivodshipPtr TDpuFrame::ChosenVoivodship() const
{
    return ComboBean(FVoivodship, m_voivodships);
}

TContrahentDepPtr TDpuFrame::ChosenCollectorDep() const
{
    return ComboBean(FCollectorDepartment, m_collectorDeps);
}

TContrahentDepPtr TDpuFrame::ChosenRecyclerDep() const
{
    return ComboBean(FRecyclerDepartment, m_recyclerDeps);
}

// Each kind of issuer has its own person combo. The hidden one may still hold a choice from before
// a switch, which is not read here.
TPersonPtr TDpuFrame::ChosenPerson() const
{
    return Issuer() == 0 ? ComboBean(FComPerson, m_comPersons) : ComboBean(FConPerson, m_conPersons);
}

// For issuer 0 the own company is the incinerator and a collector may be named; for issuer 1 the
// own company is the collector and the incinerator has to be chosen. Hidden fields keep their
// contents, so SaveBean drops those that do not belong to the type.
void TDpuFrame::ShowIssuerGroups()
{
    const bool incinerator = Issuer() == 0;
    OwnIncineratorGroup->setVisible(incinerator);
    CollectorGroup->setVisible(incinerator);
    OwnCollectorGroup->setVisible(!incinerator);
    RecyclerGroup->setVisible(!incinerator);
}

// Puts m_loading back to its former value instead of false, since ShowBean calls this in the
// middle of its own loading and must stay silent afterwards. The same pattern is used by
// TakeCollector and TakeRecycler.
void TDpuFrame::TakeProducer(const TContrahentPtr &producer, const TVoivodshipPtr &voivodship)
{
    const bool loading = m_loading;
    m_loading = true;
    if (producer)
        ServiceInstance<TContrahentBF>()->LoadContrahent(producer);
    Producer->Take(producer);
    m_voivodships.clear();
    // Lists each voivodship once, compared by id because the producer and its departments may hold
    // separate objects for the same one. A producer in 7 with live departments in 7 and 12 gives
    // two entries, 7 and 12.
    auto addVoivodship = [this](const TVoivodshipPtr &v) {
        if (!v)
            return;
        for (const TVoivodshipPtr &known : m_voivodships)
            if (known->Id == v->Id)
                return;
        m_voivodships.push_back(v);
    };
    if (producer) {
        addVoivodship(producer->voivodship);
        for (const TContrahentDepPtr &department : producer->departments)
            if (!department->Deleted)
                addVoivodship(department->voivodship);
    }
    QStringList names;
    for (const TVoivodshipPtr &v : m_voivodships)
        names << v->name.text();
    FillCombo(FVoivodship, QString(), names);
    // A voivodship passed in, such as the stored one, goes before the producer's own. If neither
    // the producer nor a live department lies there any more, the position stays -1 and matches no
    // entry of the list.
    const TVoivodshipPtr shown = voivodship ? voivodship : producer ? producer->voivodship : nullptr;
    int position = -1;
    for (int i = 0; i < int(m_voivodships.size()); ++i)
        if (shown && m_voivodships[std::size_t(i)]->Id == shown->Id)
            position = i;
    FVoivodship->setCurrentIndex(ComboIndexOfListPosition(FVoivodship, position));
    m_loading = loading;
}

// Loads the collector first, as its departments are read right after. A null collector empties the
// department list.
void TDpuFrame::TakeCollector(const TContrahentPtr &collector, const TContrahentDepPtr &department)
{
    const bool loading = m_loading;
    m_loading = true;
    if (collector)
        ServiceInstance<TContrahentBF>()->LoadContrahent(collector);
    Collector->Take(collector);
    m_collectorDeps = collector ? collector->departments : TContrahentDepList();
    // The department passed in may be another object than the one in the freshly loaded list, so
    // it is matched by id and the list's own object is preselected.
    TContrahentDepPtr kept;
    for (const TContrahentDepPtr &d : m_collectorDeps)
        if (department && d->Id == department->Id)
            kept = d;
    PopulateContrahentDepComboFromList(FCollectorDepartment, m_collectorDeps, kept.get());
    m_loading = loading;
}

// Takes the departments and persons of the recycler as they stand. The Changed handler therefore
// loads it before calling, and a null recycler leaves the department list empty.
void TDpuFrame::TakeRecycler(const TContrahentPtr &recycler, const TContrahentDepPtr &department,
                             const TPersonPtr &person)
{
    const bool loading = m_loading;
    m_loading = true;
    Recycler->Take(recycler);
    m_recyclerDeps = recycler ? recycler->departments : TContrahentDepList();
    PopulateContrahentDepComboFromList(FRecyclerDepartment, m_recyclerDeps, department.get());
    m_conPersons = PopulateOwnerPersonCombo(FConPerson, recycler.get(), person.get(), true);
    m_loading = loading;
}

// Shows a document in a fixed order: load it, copy the lines, fill the controls in silence, then
// fetch the candidates that depend on those controls. Without a document, the candidates and lines
// of the previous one are dropped and the rest is left alone.
void TDpuFrame::ShowBean(const TBeanPtr &bean)
{
    m_loading = true;
    TBeanEditFrameOf<TDpu>::ShowBean(bean);
    const TDpuPtr document = Bean();
    Candidates.clear();
    Lines.clear();
    m_departmentLost = false;
    if (!document) {
        m_loading = false;
        return;
    }
    // Only a stored document has something to load. The row in the list gets the loaded data as
    // well, so that both show the same state.
    if (document->Id > 0) {
        if (document->producer)
            ServiceInstance<TContrahentBF>()->LoadContrahent(document->producer);
        DpuBF().LoadDpu(document);
        if (ListBean)
            *ListBean = *document;
    }
    // The form edits copies, so leaving it without saving keeps the document's own elements as
    // they were.
    for (const TDpuElementPtr &line : document->elements)
        Lines.push_back(DpuLineCopy(line));
    FNumber->setText(document->dpu_number.text());
    TitleLabel->setText(document->Id > 0 ? document->dpu_number.text() : QStringLiteral("Nowy dokument"));
    SetDateEditValue(FDate, document->date);
    // A month outside 1 to 12 shows the first entry, so index 11 stands for month 12 and month 0
    // falls back to index 0.
    FMonth->setCurrentIndex(document->month >= 1 && document->month <= 12 ? document->month - 1 : 0);
    TakeProducer(document->producer, document->voivodship);
    SetRadioGroupValue(FIssuer, document->dpu_type == 1 ? 1 : 0);
    ShowIssuerGroups();
    TakeCollector(document->collector, document->collector_dep);
    // The stored person belongs to one of the two person combos, depending on the type, and the
    // other combo gets none.
    TPersonPtr own = document->dpu_type == 0 ? document->person : nullptr;
    // Only a new document gets a person by itself, and only if there is no choice to make.
    if (document->Id == 0 && !own) {
        const TPersonList live = DpuOwnLivePersons();
        if (live.size() == 1)
            own = live.front();
    }
    m_comPersons = PopulateCompanyPersonCombo(FComPerson, own.get());
    TakeRecycler(document->recycler, document->recycler_dep, document->dpu_type == 1 ? document->person : nullptr);
    // Has to come before ReloadCandidates, which returns at once while loading is on.
    m_loading = false;
    ReloadCandidates();
    RefreshGrids();
    PrintBtn->setEnabled(document->Id > 0);
    // Cleared last, because filling the controls and fetching the candidates may have raised it.
    Modified = false;
    SetSaveButtonStyle(document->Id == 0 ? 2 : 1);
}

// Clears the old candidates first, so that without a producer or location none are left over from
// the previous choice. Ticks are lost with them. A card already used by a line may be fetched
// again; RefreshGrids hides it.
void TDpuFrame::ReloadCandidates()
{
    if (m_loading)
        return;
    Candidates.clear();
    const TContrahentPtr producer = Producer->Chosen;
    const TVoivodshipPtr voivodship = ChosenVoivodship();
    if (!producer || !voivodship || !Bean())
        return;
    ServiceInstance<TContrahentBF>()->LoadContrahent(producer);
    // The collector and its department narrow the fetch only when the own company is the
    // incinerator. For issuer 1 the fields are hidden and might hold an outdated choice.
    ConnectedDao().GetDpuElementsFromKeo(Issuer(), Month(), *Bean(), Issuer() == 0 ? ChosenCollectorDep() : nullptr,
                                         Issuer() == 0 ? Collector->Chosen : nullptr, voivodship, producer, Candidates);
}

// Rebuilds both grids from Candidates and Lines, which remain the only source: every change goes
// into the lists first and is shown by a call of this method.
void TDpuFrame::RefreshGrids()
{
    // A candidate is offered while no live line names its card.
    int row = 0;
    CandidateGrid->setRowCount(0);
    for (const TAvaiableDpuElementPtr &candidate : Candidates) {
        const int cardId = DpuIdOfPtr(candidate->kpo);
        // Worked out anew on each refresh, so a card comes back on offer when its last line is
        // deleted. A card that was split into two lines stays hidden until both are gone. The test
        // for cardId > 0 is needed because lines typed by hand have no card and count as 0, which
        // would match a candidate without one.
        candidate->added = std::none_of(Lines.begin(), Lines.end(), [cardId](const TDpuElementPtr &line) {
            return !line->Deleted && cardId > 0 && DpuIdOfPtr(line->kpo) == cardId;
        });
        if (!candidate->added)
            continue;
        CandidateGrid->insertRow(row);
        SetDpuCell(CandidateGrid, row, 0, QString::number(row + 1), Qt::AlignHCenter);
        CandidateGrid->item(row, 0)->setData(Qt::UserRole, candidate->Id);
        SetDpuCell(CandidateGrid, row, 1, DpuKpoDateText(*candidate));
        SetDpuCell(CandidateGrid, row, 2, DpuCodeText(*candidate));
        SetDpuCell(CandidateGrid, row, 3, candidate->kpo_number.text());
        SetDpuCell(CandidateGrid, row, 4, candidate->selected ? QStringLiteral("☑") : QStringLiteral("☐"),
                   Qt::AlignHCenter);
        ++row;
    }
    CandidateGrid->horizontalHeaderItem(4)->setText(m_headerTicked ? QStringLiteral("☑") : QStringLiteral("☐"));
    // Read before the rows are removed, since that clears the selection. The id finds the line
    // again in the new rows even if its position has changed; 0 means nothing was selected.
    const int selectedId = SelectedLine() ? SelectedLine()->Id : 0;
    LineGrid->setRowCount(0);
    row = 0;
    for (const TDpuElementPtr &line : Lines) {
        if (line->Deleted)
            continue;
        LineGrid->insertRow(row);
        SetDpuCell(LineGrid, row, 0, QString::number(row + 1), Qt::AlignHCenter);
        LineGrid->item(row, 0)->setData(Qt::UserRole, line->Id);
        SetDpuCell(LineGrid, row, 1, DpuKpoDateText(*line));
        SetDpuCell(LineGrid, row, 2, DpuCodeText(*line));
        SetDpuCell(LineGrid, row, 3, line->kpo_number.text());
        // A line that names a card came from the records; one without was typed by hand.
        SetDpuCell(LineGrid, row, 4, line->kpo ? QStringLiteral("ewidencja") : QStringLiteral("dodane"));
        if (selectedId != 0 && line->Id == selectedId)
            LineGrid->selectRow(row);
        ++row;
    }
}

TDpuElementPtr TDpuFrame::SelectedLine() const
{
    const QList<QTableWidgetItem *> items = LineGrid->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const QTableWidgetItem *first = LineGrid->item(items.first()->row(), 0);
    const int id = first ? first->data(Qt::UserRole).toInt() : 0;
    for (const TDpuElementPtr &line : Lines)
        if (!line->Deleted && line->Id == id)
            return line;
    return nullptr;
}

// Brings the departments of the lines in step with the chosen producer and location. It has to run
// after either changes, and SaveBean runs it once more before the lines are copied.
void TDpuFrame::AdjustLineDepartments()
{
    const TContrahentPtr producer = Producer->Chosen;
    const TVoivodshipPtr voivodship = ChosenVoivodship();
    for (const TDpuElementPtr &line : Lines) {
        if (!line->contrah_dep)
            continue;
        // Compares objects and not ids, so a producer loaded as a second object also gets here.
        // The department is then exchanged for the one with the same id in the chosen producer, or
        // dropped if there is none.
        if (!producer || line->contrah_dep->contrahent.get() != producer.get()) {
            TContrahentDepPtr same;
            if (producer)
                for (const TContrahentDepPtr &d : producer->departments)
                    if (d->Id == line->contrah_dep->Id)
                        same = d;
            line->contrah_dep = same;
        }
        // A department outside the chosen location is dropped: with location 7 chosen, a line
        // whose department lies in 12 loses it. Without a chosen location every department goes.
        // The line carries no mark of this, so m_departmentLost tells HasChanges about it.
        if (line->contrah_dep && (!voivodship || DpuIdOfPtr(line->contrah_dep->voivodship) != voivodship->Id)) {
            line->contrah_dep = nullptr;
            m_departmentLost = true;
        }
    }
}

// Turns each ticked candidate on offer into lines of the document. Nothing is stored here, and the
// candidate leaves the left grid because its card is now named by a line.
void TDpuFrame::MoveCandidatesBtnClick()
{
    const TDpuPtr document = Bean();
    if (!document)
        return;
    const int producerId = DpuIdOfPtr(Producer->Chosen);
    for (const TAvaiableDpuElementPtr &candidate : Candidates) {
        if (!candidate->selected || !candidate->added)
            continue;
        // Cleared before the lines are made, so a candidate that yields none does not stay ticked,
        // and one whose lines are deleted later comes back unticked.
        candidate->selected = false;
        // The card is read in full only when it is really moved, as the lines are made from its
        // contents.
        if (candidate->kpo && !candidate->kpo->Loaded)
            ConnectedDao().GetKpo(candidate->kpo);
        // One card can give several lines, depending on the setting for splitting monthly cards. A
        // candidate without a card gives none.
        TDpuElementList made =
            candidate->kpo ? DpuLinesOfCandidate(*candidate, *candidate->kpo, producerId, Settings().DpuSplitMonthlyKpo)
                           : TDpuElementList{};
        for (TDpuElementPtr &line : made) {
            // The temporary id is derived from Lines, so each line has to be pushed before the
            // next one asks for its id; otherwise two lines of one card would share an id and the
            // grid could not tell them apart.
            line->Id = NextTempBeanId(Lines);
            line->dpu = document;
            Lines.push_back(line);
        }
    }
    m_headerTicked = false;
    RefreshGrids();
    CheckModified();
}

// With replace the editor takes the place of the waste code chooser, so closing it leads back to
// the document. Without it the editor opens on top of the document.
void TDpuFrame::OpenLineEditor(const TDpuElementPtr &line, bool replace)
{
    if (replace)
        MainServices().ReplaceChildFrame(fnDpuElementFrame);
    else
        MainServices().OpenChildFrame(fnDpuElementFrame);
    // The editor is reached as the top frame. If another frame is on top, the line is left
    // untouched.
    auto *editor = dynamic_cast<TDpuElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    const TVoivodshipPtr voivodship = ChosenVoivodship();
    // Has to be filled before ShowBean, which fills the department combo from this list. Only
    // departments in the chosen location are offered, as AdjustLineDepartments would take away any
    // other.
    editor->Departments.clear();
    if (Producer->Chosen)
        for (const TContrahentDepPtr &d : Producer->Chosen->departments)
            if (voivodship && DpuIdOfPtr(d->voivodship) == voivodship->Id)
                editor->Departments.push_back(d);
    editor->ProducerChosen = Producer->Chosen != nullptr;
    editor->ListFrame = nullptr;
    editor->SetDirectSave(false);
    // The callback holds the line itself. A new line is not in Lines yet, so this keeps it alive
    // after the calling method has returned.
    editor->OnSaved = [this, line] { LineAccepted(line); };
    editor->ShowBean(line);
}

// Only a new line typed by hand has id 0 and no card. It gets a temporary id and joins the list
// here, so accepting it again later changes it in place and does not add it twice.
void TDpuFrame::LineAccepted(const TDpuElementPtr &line)
{
    if (line->Id == 0 && !line->kpo) {
        line->Id = NextTempBeanId(Lines);
        line->dpu = Bean();
        Lines.push_back(line);
    }
    RefreshGrids();
    // A new line was not selected before, so the refresh cannot restore it; the row is found by
    // the id just given.
    for (int row = 0; row < LineGrid->rowCount(); ++row)
        if (LineGrid->item(row, 0)->data(Qt::UserRole).toInt() == line->Id)
            LineGrid->selectRow(row);
    CheckModified();
}

// The line is built only after a waste code is chosen, and it joins the document in LineAccepted.
// Cancelling the chooser or the editor therefore leaves nothing behind. The producer comes first
// because the editor offers its departments.
void TDpuFrame::AddLineBtnClick()
{
    if (!Producer->Chosen) {
        MainServices().ShowInfo(QStringLiteral("Należy najpierw wybrać wytwórcę"));
        return;
    }
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    OnWasteCodeChosen() = [this] {
        RunButtonHandler([this] {
            const TWasteCodePtr code = ChosenWasteCode();
            // A code of level 1 or below is passed over without a message, while a deeper one that
            // is not infectious is refused with one.
            if (!code || code->level <= 1)
                return;
            if (!code->infectious) {
                MainServices().ShowInfo(QStringLiteral("Należy wybrać odpad zakaźny (z grupy 18)"));
                return;
            }
            auto line = std::make_shared<TDpuElement>();
            // All three dates start on the first of the chosen month: month 3 of 2024 gives
            // 01.03.2024 and the name of March for the bag, the card and the disposal.
            const QDate first(DpuEditorYear(), Month(), 1);
            const QString name = MonthNameOfNumber(Month());
            line->wastecode = code;
            line->bag_date = first;
            line->kpo_date = first;
            line->disposal_date = first;
            line->bag_monthly = true;
            line->disposal_monthly = true;
            line->bag_month = name;
            line->kpo_month = name;
            line->disposal_month = name;
            OpenLineEditor(line, true);
        });
    };
}

void TDpuFrame::EditLineBtnClick()
{
    const TDpuElementPtr line = SelectedLine();
    if (!line) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    // The editor gets the very object held in Lines, so accepted changes need no copying back.
    OpenLineEditor(line, false);
}

void TDpuFrame::DeleteLineBtnClick()
{
    const TDpuElementPtr line = SelectedLine();
    if (!line) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przyjęcie na liście"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć przyjęcie?")) != mrYes)
        return;
    MainServices().ShowToast(QStringLiteral("Przyjęcie zostało usunięte"));
    // A line with a temporary id was never stored and simply leaves the list. A stored one is only
    // marked, since SaveBean has to pass it to StoreDpu for its deletion.
    if (line->Id <= 0)
        DeleteFromBeanList(Lines, line);
    else
        line->Deleted = true;
    LineGrid->clearSelection();
    RefreshGrids();
    CheckModified();
}

// Prints the stored document and not the contents of the controls, which is why it needs an id.
// The preparing person is required for type 0 only, as in ValidateInput.
void TDpuFrame::PrintBtnClick()
{
    const TDpuPtr document = Bean();
    if (!document || document->Id <= 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zapisać dokument"));
        return;
    }
    if (document->dpu_type == 0 && !document->person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą dokument"));
        return;
    }
    // The mark is meant for the report run alone. The catch takes it back before passing the error
    // on, so a failed report does not leave the document selected.
    document->Selected = true;
    try {
        RunDpuReportFrom(PrintBtn, {document});
    } catch (...) {
        document->Selected = false;
        throw;
    }
    document->Selected = false;
}

// Compares the controls with the bean as last loaded or saved. While loading, the controls hold
// parts of two documents and a comparison would report changes nobody made.
bool TDpuFrame::HasChanges()
{
    const TDpuPtr document = Bean();
    if (!document || m_loading)
        return false;
    // A line counts as changed if it is marked deleted, was edited or has a temporary, negative
    // id. Adding a line and deleting it again leaves no trace, because it was removed from Lines
    // altogether.
    for (const TDpuElementPtr &line : Lines)
        if (line->Deleted || line->Modified || line->Id < 0)
            return true;
    if (FNumber->text() != document->dpu_number.text() || DateEditValue(FDate) != document->date)
        return true;
    if (Month() != document->month || Issuer() != document->dpu_type)
        return true;
    if (DpuIdOfPtr(Producer->Chosen) != DpuIdOfPtr(document->producer) ||
        DpuIdOfPtr(Collector->Chosen) != DpuIdOfPtr(document->collector) ||
        DpuIdOfPtr(ChosenVoivodship()) != DpuIdOfPtr(document->voivodship))
        return true;
    const TPersonPtr person = ChosenPerson();
    // For issuer 0 a missing person counts as a change even if the document has none either, so
    // such a document shows as modified until somebody is chosen. For issuer 1 the person is
    // optional and two empty values are equal.
    if (Issuer() == 0) {
        if (!person || !document->person || person->Id != document->person->Id)
            return true;
    } else if (DpuIdOfPtr(person) != DpuIdOfPtr(document->person)) {
        return true;
    }
    if (DpuIdOfPtr(ChosenRecyclerDep()) != DpuIdOfPtr(document->recycler_dep) ||
        DpuIdOfPtr(ChosenCollectorDep()) != DpuIdOfPtr(document->collector_dep))
        return true;
    // The only sign of a department dropped by a change of location, since the line itself is not
    // marked as modified.
    return m_departmentLost;
}

// Stops at the first fault, marks its control and shows the message. The lines are checked against
// the month and year before the document's own date is.
bool TDpuFrame::ValidateInput()
{
    MarkError(nullptr);
    // Gives false every time, so each check can report and leave in one statement.
    const auto refuse = [this](QWidget *control, const QString &text) {
        MarkError(control);
        MainServices().ShowInfo(text);
        return false;
    };
    if (!Producer->Chosen)
        return refuse(Producer, QStringLiteral("Należy wybrać wytwórcę"));
    // The own company is the incinerator for issuer 0, so only issuer 1 has to name one.
    if (Issuer() == 1 && !Recycler->Chosen)
        return refuse(Recycler, QStringLiteral("Należy wybrać spalarnię"));
    if (!ChosenVoivodship())
        return refuse(FVoivodship, QStringLiteral("Należy wybrać województwo"));
    // Tests the combo of the own persons directly. Issuer 1 may save without a person.
    if (Issuer() == 0 && !ComboBean(FComPerson, m_comPersons))
        return refuse(FComPerson, QStringLiteral("Należy wybrać osobę sporządzającą dokument"));
    const QString fault = DpuLinesFault(Lines, Month(), DpuEditorYear());
    if (!fault.isEmpty())
        return refuse(LineGrid, fault);
    if (const QString dateFault = DpuDateFault(DateEditValue(FDate), Month(), DpuEditorYear()); !dateFault.isEmpty())
        return refuse(FDate, dateFault);
    return TypedNumbersFree();
}

// Builds the document from the controls, stores it and then takes the result over into the bean,
// the lines and the list row. Expects input that has passed ValidateInput.
void TDpuFrame::SaveBean()
{
    AdjustLineDepartments();
    // Has to run before the number is read from FNumber a few steps below, or an empty number
    // would go into the document.
    TakeNumberIfEmpty();
    // Everything is written into a copy. If StoreDpu throws, the bean keeps its former contents
    // and Lines still holds the user's work.
    auto edited = std::make_shared<TDpu>(*Bean());
    const TWorkingContext &context = WorkingContext();
    edited->dpu_type = Issuer();
    edited->date = DateEditValue(FDate);
    edited->dpu_number = FNumber->text().trimmed();
    edited->producer = Producer->Chosen;
    // A switch of the issuer may leave a choice in the hidden fields. Type 0 is therefore stored
    // without a recycler and type 1 without a collector, and their departments below follow the
    // same rule.
    edited->collector = edited->dpu_type == 0 ? Collector->Chosen : nullptr;
    edited->recycler = edited->dpu_type == 1 ? Recycler->Chosen : nullptr;
    edited->department = context.CurrentDepartment;
    edited->period = context.CurrentPeriod;
    edited->month = Month();
    edited->voivodship = ChosenVoivodship();
    // Without a required login there is no user to record.
    edited->user = Settings().GetRequireLogin() ? CurrentUser() : nullptr;
    edited->person = ChosenPerson();
    edited->recycler_dep = edited->dpu_type == 1 ? ChosenRecyclerDep() : nullptr;
    edited->collector_dep = edited->dpu_type == 0 ? ChosenCollectorDep() : nullptr;
    edited->elements.clear();
    // Lines marked deleted go along, because StoreDpu can remove only what it is shown.
    for (const TDpuElementPtr &line : Lines)
        edited->elements.push_back(DpuLineCopy(line));
    DpuBF().StoreDpu(edited);
    // Stored: lines marked deleted leave the list; the rest carry their ids.
    Lines.clear();
    TDpuElementList kept;
    for (const TDpuElementPtr &line : edited->elements)
        if (!line->Deleted) {
            kept.push_back(line);
            // Copied again, so that further editing after the save does not reach into the bean's
            // elements.
            Lines.push_back(DpuLineCopy(line));
        }
    edited->elements = kept;
    *Bean() = *edited;
    if (ListBean)
        *ListBean = *edited;
    Saved = true;
    m_departmentLost = false;
    FNumber->setText(edited->dpu_number.text());
    TitleLabel->setText(edited->dpu_number.text());
    FNumber->setPlaceholderText(QString());
    PrintBtn->setEnabled(true);
    // Fetched after Lines holds the stored lines, so the following refresh hides the cards they
    // use.
    ReloadCandidates();
    RefreshGrids();
    AnnounceSaved();
}

// ================================================================ line (128)

int TDpuElementFrame::BagItemOf(const QDate &date, int year)
{
    // Item 0 stands for December of the year before, items 1 to 12 for the months of the year. For
    // 2024, 10.05.2024 gives 5 and 20.12.2023 gives 0. An invalid date or one of any other year
    // also gives 0.
    if (date.isValid() && date.year() == year)
        return date.month();
    return 0;
}

QDate TDpuElementFrame::BagDateOf(int item, int year)
{
    return item <= 0 ? QDate(year - 1, 12, 1) : QDate(year, item, 1);
}

int TDpuElementFrame::DisposalItemOf(const QDate &date, int year)
{
    if (date.isValid() && date.year() == year)
        return date.month() - 1;
    return 12;
}

QDate TDpuElementFrame::DisposalDateOf(int item, int year)
{
    return item >= 12 ? QDate(year + 1, 1, 1) : QDate(year, item + 1, 1);
}

namespace {

// One date of the line: a picker, or with "miesięcznie" a month combo.
struct TDpuDateRow
{
    // Plain pointers to controls owned by their parent widget, so a copy of the row, such as the
    // one kept by the toggle handler, addresses the same controls.
    QCheckBox *Monthly;
    QDateEdit *Picker;
    QComboBox *Combo;
};

// The name becomes part of the object names: "Bag" gives FBagMonthly, FBagDate and FBagMonth.
TDpuDateRow NewDpuDateRow(QWidget *parent, const char *name, std::function<void()> changed)
{
    TDpuDateRow row{new QCheckBox(QStringLiteral("miesięcznie"), parent), NewDateEdit(parent, changed),
                    new QComboBox(parent)};
    row.Monthly->setObjectName(QStringLiteral("F%1Monthly").arg(QLatin1String(name)));
    row.Picker->setObjectName(QStringLiteral("F%1Date").arg(QLatin1String(name)));
    row.Combo->setObjectName(QStringLiteral("F%1Month").arg(QLatin1String(name)));
    // The box starts unticked and "toggled" fires only on a change, so the first state has to be
    // set by hand.
    row.Combo->hide();
    row.Monthly->setMinimumWidth(row.Monthly->sizeHint().width() + 4);
    QObject::connect(row.Monthly, &QCheckBox::toggled, parent, [row, changed](bool on) {
        row.Picker->setVisible(!on);
        row.Combo->setVisible(on);
        changed();
    });
    return row;
}

// A hidden control takes no room in the layout, so the picker and the combo appear in the same
// place in turn.
QWidget *DpuDateRowBox(QWidget *parent, const TDpuDateRow &row)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row.Picker);
    layout->addWidget(row.Combo);
    layout->addWidget(row.Monthly);
    layout->addStretch(1);
    return box;
}

} // namespace

TDpuElementFrame::TDpuElementFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Odpady poddane unieszkodliwieniu"));
    AddLabelField(QStringLiteral("Kod odpadu:"), [](const TDpuElement &line) { return DpuCodeText(line); });
    FContrahentDep = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    FContrahentDep->setObjectName(QStringLiteral("FContrahentDep"));
    // The three functions fill the combo from the line, write the choice back and tell whether it
    // differs. No department is preselected while the document has no producer.
    AddCustomField(
        QStringLiteral("Oddział:"), FContrahentDep, false,
        [this](const TBean &bean) {
            const auto &line = static_cast<const TDpuElement &>(bean);
            PopulateContrahentDepComboFromList(FContrahentDep, Departments,
                                               ProducerChosen ? line.contrah_dep.get() : nullptr);
        },
        [this](TBean &bean) { static_cast<TDpuElement &>(bean).contrah_dep = ComboBean(FContrahentDep, Departments); },
        [this](const TBean &bean) {
            return DpuIdOfPtr(ComboBean(FContrahentDep, Departments)) !=
                   DpuIdOfPtr(static_cast<const TDpuElement &>(bean).contrah_dep);
        });
    FKpoNumber = AddTextField(QStringLiteral("Numer KPO"), &TDpuElement::kpo_number);
    FKpoNumber->setObjectName(QStringLiteral("FKpoNumber"));
    FMass = AddNumberField(QStringLiteral("Masa przyjętych [Mg]"), &TDpuElement::mass, 4);
    FMass->setObjectName(QStringLiteral("FMass"));
    FMass->setMinimum(0);

    // Stays quiet during a sync, which calls CheckModified itself once both controls agree.
    const auto changed = [this] {
        if (!m_syncing)
            CheckModified();
    };
    const TDpuDateRow bag = NewDpuDateRow(FieldsPanel, "Bag", changed);
    const TDpuDateRow kpo = NewDpuDateRow(FieldsPanel, "Kpo", changed);
    const TDpuDateRow disposal = NewDpuDateRow(FieldsPanel, "Disposal", changed);
    FBagMonthly = bag.Monthly;
    FBagDate = bag.Picker;
    FBagMonth = bag.Combo;
    FKpoMonthly = kpo.Monthly;
    FKpoDate = kpo.Picker;
    FKpoMonth = kpo.Combo;
    FKpoMonth->addItems(DpuEditorMonthNames());
    FDisposalMonthly = disposal.Monthly;
    FDisposalDate = disposal.Picker;
    FDisposalMonth = disposal.Combo;
    BeginGroup(QString());
    AddFieldRow(QStringLiteral("Data zamknięcia worka"), DpuDateRowBox(FieldsPanel, bag), false);
    AddFieldRow(QStringLiteral("Data przyjęcia odpadów"), DpuDateRowBox(FieldsPanel, kpo), false);
    AddFieldRow(QStringLiteral("Data unieszkodliwienia"), DpuDateRowBox(FieldsPanel, disposal), false);
    EndGroup();
    resize(620, 400);

    // Pickers and combos stay in step.
    const auto sync = [this](auto body) {
        // Setting the picker from the combo raises dateChanged, whose handler would in turn set
        // the combo. The flag stops this echo, so one action of the user leads to one check.
        if (m_syncing)
            return;
        m_syncing = true;
        body();
        m_syncing = false;
        CheckModified();
    };
    connect(FBagDate, &QDateEdit::dateChanged, this,
            [this, sync](const QDate &d) { sync([&] { FBagMonth->setCurrentIndex(BagItemOf(d, m_year)); }); });
    // "activated" comes only from a choice by the user, so setting the index in code does not
    // overwrite the day in the picker with the first of the month.
    connect(FBagMonth, &QComboBox::activated, this,
            [this, sync](int item) { sync([&] { SetDateEditValue(FBagDate, BagDateOf(item, m_year)); }); });
    // The card's combo has just the twelve months and no entry for a neighbouring year, so the
    // index is the month less one.
    connect(FKpoDate, &QDateEdit::dateChanged, this,
            [this, sync](const QDate &d) { sync([&] { FKpoMonth->setCurrentIndex(d.month() - 1); }); });
    connect(FKpoMonth, &QComboBox::activated, this,
            [this, sync](int item) { sync([&] { SetDateEditValue(FKpoDate, QDate(m_year, item + 1, 1)); }); });
    connect(FDisposalDate, &QDateEdit::dateChanged, this, [this, sync](const QDate &d) {
        sync([&] { FDisposalMonth->setCurrentIndex(DisposalItemOf(d, m_year)); });
    });
    connect(FDisposalMonth, &QComboBox::activated, this,
            [this, sync](int item) { sync([&] { SetDateEditValue(FDisposalDate, DisposalDateOf(item, m_year)); }); });

    // The three dates: the monthly mark, the picker's date and its month's name.
    struct TDateMembers
    {
        // Pointers to members let one set of functions serve all three dates, with Kind choosing
        // the way a date maps to a combo item.
        QCheckBox *Monthly;
        QDateEdit *Picker;
        QComboBox *Combo;
        bool TDpuElement::*Flag;
        QDate TDpuElement::*Date;
        TFixedText<15> TDpuElement::*Name;
        int Kind; // 0 bag, 1 KPO, 2 disposal
    };
    const TDateMembers dates[] = {
        {FBagMonthly, FBagDate, FBagMonth, &TDpuElement::bag_monthly, &TDpuElement::bag_date, &TDpuElement::bag_month,
         0},
        {FKpoMonthly, FKpoDate, FKpoMonth, &TDpuElement::kpo_monthly, &TDpuElement::kpo_date, &TDpuElement::kpo_month,
         1},
        {FDisposalMonthly, FDisposalDate, FDisposalMonth, &TDpuElement::disposal_monthly, &TDpuElement::disposal_date,
         &TDpuElement::disposal_month, 2},
    };
    for (const TDateMembers &m : dates) {
        // Each function keeps its own copy of the entry, because the array is gone when the
        // constructor ends.
        Fields.push_back({m.Picker,
                          [this, m](const TBean &bean) {
                              const auto &line = static_cast<const TDpuElement &>(bean);
                              // Ticking the box and setting the date both raise signals; without
                              // the flag they would start a check while the remaining fields still
                              // show the previous line.
                              m_syncing = true;
                              m.Monthly->setChecked(line.*m.Flag);
                              SetDateEditValue(m.Picker, line.*m.Date);
                              const QDate date = line.*m.Date;
                              // Taken from the stored date and not from the picker, which may have
                              // pulled a date outside its range to the nearest limit.
                              m.Combo->setCurrentIndex(m.Kind == 0   ? BagItemOf(date, m_year)
                                                       : m.Kind == 1 ? (date.isValid() ? date.month() - 1 : 0)
                                                                     : DisposalItemOf(date, m_year));
                              m_syncing = false;
                          },
                          [m](TBean &bean) {
                              auto &line = static_cast<TDpuElement &>(bean);
                              const QDate date = DateEditValue(m.Picker);
                              line.*m.Flag = m.Monthly->isChecked();
                              line.*m.Date = date;
                              // The month name always follows the date, also when the monthly box
                              // is off, so the two cannot disagree: 10.05.2024 is stored with the
                              // name of May.
                              line.*m.Name = MonthNameOfDate(date);
                          },
                          [this, m](const TBean &bean) {
                              const auto &line = static_cast<const TDpuElement &>(bean);
                              if (m.Monthly->isChecked() != line.*m.Flag)
                                  return true;
                              const QDate stored = line.*m.Date;
                              // Without the monthly mark the exact day counts. With it only the
                              // month does, so a stored 10.05.2024 with May shown is no change
                              // although the combo itself stands for the first.
                              if (!m.Monthly->isChecked())
                                  return DateEditValue(m.Picker) != stored;
                              const int item = m.Kind == 0   ? BagItemOf(stored, m_year)
                                               : m.Kind == 1 ? (stored.isValid() ? stored.month() - 1 : 0)
                                                             : DisposalItemOf(stored, m_year);
                              return m.Combo->currentIndex() != item;
                          }});
    }
}

// Sets the year before anything that is computed from it: the picker limits and the two month
// lists. The signals raised by narrowing the ranges and refilling the combos are held back
// meanwhile.
void TDpuElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TDpuElement>::ResetFrame();
    m_year = DpuEditorYear();
    const bool syncing = m_syncing;
    m_syncing = true;
    LimitPickerToPeriod(FBagDate, 0);
    LimitPickerToPeriod(FKpoDate, 0);
    LimitPickerToPeriod(FDisposalDate, 0);
    // A picker standing at its minimum shows the special text instead of the date, so the first
    // day on offer would otherwise not be readable.
    for (QDateEdit *picker : {FBagDate, FKpoDate, FDisposalDate})
        picker->setSpecialValueText(QString());
    // Widens the range by the month that the combos offer beyond the year. For 2024 a bag may be
    // closed from 01.12.2023 on, and disposal may take place until 31.01.2025.
    if (m_year > 0) {
        FDisposalDate->setMaximumDate(QDate(m_year + 1, 1, 31));
        FBagDate->setMinimumDate(QDate(m_year - 1, 12, 1));
    }
    const QString year = QString::number(m_year);
    // Thirteen entries in the order BagItemOf and BagDateOf expect. For 2024 they run from
    // "grudzień 2023" over the names of the first eleven months to "grudzień 2024"; December
    // occurs twice and so carries its year.
    QStringList bag{QStringLiteral("grudzień ") + QString::number(m_year - 1)};
    const QStringList months = DpuEditorMonthNames();
    for (int i = 0; i < 11; ++i)
        bag << months[i];
    bag << QStringLiteral("grudzień ") + year;
    FBagMonth->clear();
    FBagMonth->addItems(bag);
    // Thirteen entries again, matching DisposalItemOf and DisposalDateOf: for 2024 "styczeń 2024"
    // at 0, the other months at 1 to 11 and "styczeń 2025" at 12.
    QStringList disposal{QStringLiteral("styczeń ") + year};
    for (int i = 1; i < 12; ++i)
        disposal << months[i];
    disposal << QStringLiteral("styczeń ") + QString::number(m_year + 1);
    FDisposalMonth->clear();
    FDisposalMonth->addItems(disposal);
    m_syncing = syncing;
}

void TDpuElementFrame::ShowBean(const TBeanPtr &bean)
{
    // A line may be shown before the first reset, and the combo items depend on the year.
    if (m_year == 0)
        m_year = DpuEditorYear();
    TBeanEditFrameOf<TDpuElement>::ShowBean(bean);
    // Set before the fields are shown the next time; shown once more with the departments given.
    Modified = false;
}

bool TDpuElementFrame::ValidateInput()
{
    MarkError(nullptr);
    // With the monthly mark the user does not see the day, so it must not decide the check: a bag
    // dated 20.05.2024 is passed on as 01.05.2024. An invalid date goes through unchanged.
    const auto day = [](QCheckBox *monthly, QDateEdit *picker) {
        const QDate date = DateEditValue(picker);
        return monthly->isChecked() && date.isValid() ? QDate(date.year(), date.month(), 1) : date;
    };
    const QString fault = DpuElementFault(NumberEditValue(FMass), day(FBagMonthly, FBagDate),
                                          day(FKpoMonthly, FKpoDate), day(FDisposalMonthly, FDisposalDate));
    if (fault.isEmpty())
        return true;
    // The control to mark is told from the wording: a message starting with "Masa" points to the
    // mass, any other to the bag date. Rewording the messages of DpuElementFault needs a look at
    // this test.
    MarkError(fault.startsWith(QStringLiteral("Masa")) ? static_cast<QWidget *>(FMass) : FBagDate);
    MainServices().ShowInfo(fault);
    return false;
}
