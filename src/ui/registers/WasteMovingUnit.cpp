/*
 * Edits one shipment of waste: its parties, waste lines, transport and the countries concerned.
 * ShowBean and FillControls put a shipment into the controls, and the rule methods then settle
 * which sides, panels and combos apply to an import or export and to the chosen transport.
 * TWasteMovingParty keeps the choice of one side and calls back into the frame when the user
 * changes it. StoreControls turns the controls back into a shipment, for HasChanges to compare and
 * SaveBean to write. While m_filling is set, Changed does nothing, so filling controls is not
 * taken for editing.
 */
#include "WasteMovingUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FormRows.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "PersonElements.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ThemeUtils.h"
#include "WasteMovingBFUnit.h"
#include "WasteMovingCatalogChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

using BeanEditDetail::IdOf;

namespace {

// The column of the waste name.
constexpr int WasteNameWidth = 255;

// Each button's id is its position in captions, and callers store that id directly as a kind in
// the shipment, so reordering the captions would change the meaning of saved values. The new row
// widget comes back through the row argument, for the caller to place in a layout.
QButtonGroup *NewRadioRow(QWidget *parent, const QStringList &captions, QWidget *&row,
                          const std::function<void(int)> &clicked)
{
    row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(row);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], row);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // idClicked answers a click and not setChecked, so code that checks a button must itself run
    // whatever the callback would have done. With row as the context, the connection ends together
    // with the row.
    QObject::connect(group, &QButtonGroup::idClicked, row, clicked);
    return group;
}

// An index the group has no button for is ignored, but the group itself must exist. The receiver's
// side has no FType, so it must not be passed here.
void EnableItem(QButtonGroup *group, int index, bool enabled)
{
    if (QAbstractButton *button = group->button(index))
        button->setEnabled(enabled);
}

// A contractor's quick search with "Wybierz..." (the contractor chooser) beside it.
QWidget *NewContrahentSearchRow(QWidget *parent, TLookupEdit *&search, QPushButton *&choose)
{
    return NewLookupChooseRow(parent, QStringLiteral("szukaj..."), search, choose);
}

QCheckBox *NewMeansBox(const QString &caption, QWidget *parent, const std::function<void()> &changed)
{
    auto *box = new QCheckBox(caption, parent);
    BindFlagEdit(box, changed);
    return box;
}

// The persons of the own side: the company's and then the department's.
TPersonPtr OwnDefaultPerson()
{
    // A person is proposed only when company and department together have exactly one. With one in
    // each, the choice is ambiguous and the result is null, as it is when there are none.
    const TWorkingContext &context = WorkingContext();
    const std::size_t company = context.CurrentCompany ? context.CurrentCompany->persons.size() : 0;
    const std::size_t department = context.CurrentDepartment ? context.CurrentDepartment->persons.size() : 0;
    if (company == 0 && department == 1)
        return context.CurrentDepartment->persons.front();
    if (company == 1 && department == 0)
        return context.CurrentCompany->persons.front();
    return nullptr;
}

// Gives the contact person that can be filled in without asking: the contractor's only person not
// marked deleted. With two persons of whom one is deleted the other is returned; with two live
// ones the result is null.
TPersonPtr OnlyPersonOf(const TContrahentPtr &contrahent)
{
    if (!contrahent)
        return nullptr;
    TPersonPtr only;
    int count = 0;
    for (const TPersonPtr &person : contrahent->persons)
        if (!person->Deleted) {
            // This ends up holding the last live person met, which is why the count has to decide
            // whether it may be returned.
            only = person;
            ++count;
        }
    return count == 1 ? only : nullptr;
}

// Only a contractor with a positive id is loaded. Callers run this before OnlyPersonOf, because
// that function counts the persons the contractor object holds at that moment.
void LoadWhole(const TContrahentPtr &contrahent)
{
    if (contrahent && contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
}

// Text for the grid's record column. The element type decides which of the line's links is read: 1
// for KEZSEIE, 2 for KEP and anything else for KEO. A missing link gives an empty text.
QString CardNumberOfLine(const TWasteMovingElement &line)
{
    switch (line.element_type) {
    case 1: {
        if (!line.kezseie_managed)
            return {};
        // The link to the card may no longer lead to a live object while its id is still known, so
        // the card is then looked up by that id in the cached list.
        TKezseiePtr card = line.kezseie_managed->kezseie.lock();
        if (!card)
            card = BeanWithId(CachedList<TKezseie>(clkKezseieCards), line.kezseie_managed->kezseie.Id());
        return card ? QStringLiteral("KEZSEIE: ") + QString(card->number) : QString();
    }
    case 2:
        return line.kep_managed && line.kep_managed->kep
                   ? QStringLiteral("KEP: ") + QString(line.kep_managed->kep->number)
                   : QString();
    default:
        if (!line.keo_element)
            return {};
        // Checked before the card itself, so a line that is to open a new card says so even if it
        // also has a card attached.
        if (line.keo_element->NeedsNewCard)
            return QStringLiteral("Nowe KEO");
        return line.keo_element->keo ? QStringLiteral("KEO: ") + QString(line.keo_element->keo->number) : QString();
    }
}

// Compares position by position, so the same ids in another order count as different: 3, 5 against
// 5, 3 gives false. The sizes must be checked first, as the loop indexes both lists by the length
// of the first.
template <typename T> bool SameIds(const std::vector<std::shared_ptr<T>> &a, const std::vector<std::shared_ptr<T>> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i]->Id != b[i]->Id)
            return false;
    return true;
}

// HasChanges needs this beside SameIds, since ticking another means of transport leaves the
// carrier's id as it was.
bool MeansDiffer(const TWasteMovingTransport &a, const TWasteMovingTransport &b)
{
    return a.road != b.road || a.rail != b.rail || a.sea != b.sea || a.air != b.air ||
           a.inland_waters != b.inland_waters;
}

} // namespace

QString WasteNameText(const QPlainTextEdit *memo)
{
    // A line break is kept as a carriage return, as the program always stored it.
    QString text = MemoEditText(memo);
    // The replacement comes before trimming, and a carriage return is white space too, so "abc"
    // followed by a line break is stored as "abc". The limit of 255 characters is applied to the
    // trimmed text.
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text.trimmed().left(WasteNameWidth);
}

// ================================================================ a side of the shipment

TWasteMovingParty::TWasteMovingParty(TWasteMovingFrame &frame, QGroupBox *group, bool withKind)
    : Group(group), m_frame(frame)
{
    // The callbacks set up below capture this, so a party has to stay at one address while its
    // widgets live. The frame therefore holds each one through a unique_ptr. Only a party built
    // with withKind gets the FType choice.
    auto *form = new QFormLayout(group);
    if (withKind) {
        QWidget *row = nullptr;
        FType = NewRadioRow(group, {QStringLiteral("Własny"), QStringLiteral("Kontrahent")}, row, [this](int kind) {
            // The order matters: the transport panel may show this side's contractor and persons,
            // so the side must be switched before the transport rules run, and only then is the
            // result compared with the stored shipment.
            SetOwn(kind == 0);
            m_frame.ApplyTransportRules();
            m_frame.Changed();
        });
        form->addRow(row);
    }
    FNameL = NewValueLabel(group);
    FNameL->setWordWrap(true);
    form->addRow(QStringLiteral("Nazwa"), FNameL);
    form->addRow(NewContrahentSearchRow(group, FSearch, ChooseBtn));
    FPerson = new QComboBox(group);
    form->addRow(QStringLiteral("Osoba do kontaktów"), FPerson);

    QObject::connect(ChooseBtn, &QPushButton::clicked, ChooseBtn, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (chosen)
                    Choose(chosen);
            });
        });
    });
    // The cast is unchecked and relies on ResetFrame giving this search nothing but contractors.
    FSearch->Chosen = [this](const TBeanPtr &bean) { Choose(std::static_pointer_cast<TContrahent>(bean)); };
    QObject::connect(FPerson, &QComboBox::activated, FPerson, [this] {
        // The combo gives only a position, so m_persons must be the list from the latest Refresh;
        // any code that refills the combo has to replace the list as well.
        Person = ComboBean(FPerson, m_persons);
        m_frame.Changed();
    });
}

// Sets the side from a shipment without reporting a change. An own side drops the contractor
// passed in. The person is set before Refresh, which fills the combo around it and clears it if
// the list does not hold it.
void TWasteMovingParty::Show(bool own, const TContrahentPtr &contrahent, const TPersonPtr &person)
{
    Own = own;
    Contrahent = own ? nullptr : contrahent;
    Person = person;
    if (FType)
        SetCheckedIndex(FType, own ? 0 : 1);
    Refresh();
}

// Switches the side when a rule or a click demands it. The contractor is kept when going to the
// own side, so switching back shows the same one again, while the person is cleared because it
// belongs to the other side's list.
void TWasteMovingParty::SetOwn(bool own)
{
    // The radio buttons are brought into line even when Own already has the wanted value. A side
    // without FType, the receiver, has only the Own flag to switch.
    if (FType && CheckedIndex(FType) != (own ? 0 : 1))
        SetCheckedIndex(FType, own ? 0 : 1);
    // Leaving here when nothing changes protects the contact person. FillControls shows the stored
    // persons first and then runs the movement rules, which call this again; without the return
    // each stored person would be wiped.
    if (own == Own)
        return;
    Own = own;
    Person = nullptr;
    Refresh();
}

// Used by both the search and the chooser. The previous contact person is replaced even when the
// new contractor offers none, since it belonged to the contractor that was chosen before.
void TWasteMovingParty::Choose(const TContrahentPtr &contrahent)
{
    LoadWhole(contrahent);
    Contrahent = contrahent;
    Person = OnlyPersonOf(contrahent);
    Refresh();
    m_frame.ApplyTransportRules();
    m_frame.Changed();
}

// Redraws the side from Own, Contrahent and Person and refills the person list. It may change
// Person: a new shipment gets a default one, and a person the list lacks is dropped. It asks the
// frame whether the shipment is new, so the frame must already hold its bean.
void TWasteMovingParty::Refresh()
{
    const bool newShipment = m_frame.IsNewShipment();
    if (Own) {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        ShowBeanInLabel(FNameL, company.get());
        // The default is limited to new shipments, so a stored one saved without a contact person
        // is shown without one and does not look changed on opening.
        if (newShipment && !Person)
            Person = OwnDefaultPerson();
        m_persons = PopulateCompanyPersonCombo(FPerson, Person.get());
    } else {
        ShowBeanInLabel(FNameL, Contrahent.get());
        if (newShipment && !Person)
            Person = OnlyPersonOf(Contrahent);
        m_persons = PopulateOwnerPersonCombo(FPerson, Contrahent.get(), Person.get(), true);
    }
    // A person the list does not hold is none.
    Person = ComboBean(FPerson, m_persons);
    // Hiding the parent of the button takes away the whole search row and not just the button.
    ChooseBtn->parentWidget()->setVisible(!Own);
}

// ================================================================ the shipment

TWasteMovingFrame::TWasteMovingFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage = QStringLiteral("Dokument został zapisany");
    CaptionLabel->setText(QStringLiteral("Przemieszczenie"));
    FCaption = TitleLabel;
    const auto changed = [this] { Changed(); };

    // ---------------------------------------------------------------- "Dane podstawowe"
    BasicPage = AddPage(QStringLiteral("Dane podstawowe"));
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data przemieszczenia"), FDate, false);
    FNumber = NewTextEdit(FieldsPanel, 20, changed);
    NumberEdit = FNumber;
    AddFieldRow(QStringLiteral("Numer"), FNumber, false);
    QWidget *row = nullptr;
    // The positions are the stored element_type values, 0 for export and 1 for import; IsImport
    // and FillControls depend on this order.
    FWasteMovingType =
        NewRadioRow(FieldsPanel, {QStringLiteral("eksport"), QStringLiteral("import")}, row, [this](int) {
            ApplyMovementRules();
            Changed();
        });
    AddFieldRow(QStringLiteral("Rodzaj przemieszczenia"), row, false);
    auto *parties = new QWidget(FieldsPanel);
    auto *grid = new QGridLayout(parties);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto partyGroup = [parties](const QString &caption) { return new QGroupBox(caption, parties); };
    Organizer =
        std::make_unique<TWasteMovingParty>(*this, partyGroup(QStringLiteral("Organizator przemieszczenia")), true);
    Importer = std::make_unique<TWasteMovingParty>(*this, partyGroup(QStringLiteral("Importer/odbiorca")), true);
    Producer = std::make_unique<TWasteMovingParty>(
        *this, partyGroup(QStringLiteral("Posiadacz odpadów (wytwórca, zbierający)")), true);
    // The receiver has no own/contractor choice, because the direction of the movement decides it:
    // ApplyReceiverRules makes it own for an import and a contractor for an export.
    Receiver = std::make_unique<TWasteMovingParty>(*this, partyGroup(QStringLiteral("Instalacja odzysku/laboratorium")),
                                                   false);
    auto *receiverForm = static_cast<QFormLayout *>(Receiver->Group->layout());
    FReceiverType = NewRadioRow(Receiver->Group, {QStringLiteral("Instalacja odzysku"), QStringLiteral("Laboratorium")},
                                row, [this](int) { Changed(); });
    // The party has already made three rows: name 0, search 1 and person 2. Inserting the type at
    // 0 moves them to 1, 2 and 3, so inserting the plant at 3 below puts it between the search and
    // the person. The two inserts therefore depend on each other's order.
    receiverForm->insertRow(0, row);
    FPlant = new QComboBox(Receiver->Group);
    receiverForm->insertRow(3, QStringLiteral("Instalacja/laboratorium"), FPlant);
    connect(FPlant, &QComboBox::activated, this, changed);
    grid->addWidget(Organizer->Group, 0, 0);
    grid->addWidget(Importer->Group, 0, 1);
    grid->addWidget(Producer->Group, 1, 0);
    grid->addWidget(Receiver->Group, 1, 1);
    FieldsLayout->addRow(parties);

    // ---------------------------------------------------------------- "Lista odpadów"
    WastePage = AddPage(QStringLiteral("Lista odpadów"));
    BeginGroup(QStringLiteral("Kod identyfikacyjny odpadów"));
    auto *catalogue = new QWidget(FieldsPanel);
    auto *catalogueRow = new QHBoxLayout(catalogue);
    catalogueRow->setContentsMargins(0, 0, 0, 0);
    FWasteMovingCatalogL = NewValueLabel(catalogue);
    WasteMovingCatalogChooseBtn = new QPushButton(QStringLiteral("Wybierz"), catalogue);
    SetTag(WasteMovingCatalogChooseBtn, 1);
    catalogueRow->addWidget(FWasteMovingCatalogL, 1);
    catalogueRow->addWidget(WasteMovingCatalogChooseBtn);
    AddFieldRow(QStringLiteral("Nazwa (i-iv)"), catalogue, false);
    EndGroup();
    FWasteName = NewMemoEdit(FieldsPanel, WasteNameWidth, changed);
    FWasteName->setFixedHeight(60);
    AddFieldRow(QStringLiteral("Zwyczajowa nazwa"), AsWidget(FWasteName), false);
    FProcessingType = NewRadioRow(FieldsPanel, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")}, row,
                                  [this](int kind) {
                                      // Only visibility changes here. A method picked in the combo
                                      // that gets hidden stays selected, but StoreControls writes
                                      // the method of the checked kind alone.
                                      SetFieldVisible(FRecycledMethod, kind == 0);
                                      SetFieldVisible(FDisposedMethod, kind == 1);
                                      Changed();
                                  });
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), row, false);
    FRecycledMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
    FDisposedMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposedMethod, false);
    for (QComboBox *box : {FRecycledMethod, FDisposedMethod})
        connect(box, &QComboBox::activated, this, changed);
    WasteMovingElementGrid = AddElementGrid<TWasteMovingElement>(
        QString(), &TWasteMoving::elements,
        {RowNumberColumn(QStringLiteral("Lp"), 25).Align(Qt::AlignCenter),
         TextColumn<TWasteMovingElement>(QStringLiteral("Kod odpadu"), 100,
                                         [](const TWasteMovingElement &line) {
                                             return line.wastecode ? QString(line.wastecode->code) : QString();
                                         }),
         NumberColumn<TWasteMovingElement>(QStringLiteral("Masa [Mg]"), 100, 4,
                                           [](const TWasteMovingElement &line) { return line.mass; }),
         NumberColumn<TWasteMovingElement>(QStringLiteral("Objętość [m³]"), 110, 4,
                                           [](const TWasteMovingElement &line) { return line.volume; }),
         TextColumn<TWasteMovingElement>(QStringLiteral("Ewidencja"), 150, CardNumberOfLine)},
        nullptr, fnWasteMovingElementFrame);
    WasteMovingElementGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kod na liście");
    WasteMovingElementGrid->DeletedMessage = QStringLiteral("Kod został usunięty z listy");
    WasteMovingElementGrid->DeleteQuestion = [](const TBean &bean) {
        const auto &line = static_cast<const TWasteMovingElement &>(bean);
        return QStringLiteral("Czy na pewno usunąć kod <sel>") +
               (line.wastecode ? QString(line.wastecode->code) : QString()) + QStringLiteral("</sel>?");
    };
    // Adding, editing or removing a line alters the totals, which are kept nowhere but computed
    // again from the grid.
    WasteMovingElementGrid->OnChanged = [this] {
        ShowSums();
        Changed();
    };
    auto *sums = new QWidget(FieldsPanel);
    auto *sumsRow = new QHBoxLayout(sums);
    sumsRow->setContentsMargins(0, 0, 0, 0);
    FMassL = NewValueLabel(sums);
    FVolumeL = NewValueLabel(sums);
    sumsRow->addWidget(FMassL);
    sumsRow->addSpacing(20);
    sumsRow->addWidget(FVolumeL);
    sumsRow->addStretch(1);
    AddFieldRow(QStringLiteral("Suma:"), sums, false);

    // ---------------------------------------------------------------- "Transport"
    TransportPage = AddPage(QStringLiteral("Transport"));
    // The positions are the stored transport_type: 0 own, 1 the other side of the movement and 2
    // outside firms. ApplyMovementRules renames button 1, so its caption here is only the one for
    // an export.
    FTransportType =
        NewRadioRow(FieldsPanel, {QStringLiteral("Własny"), QStringLiteral("Importera"), QStringLiteral("Zewnętrzny")},
                    row, [this](int) {
                        ApplyTransportRules();
                        Changed();
                    });
    AddFieldRow(QStringLiteral("Transport"), row, false);
    TransportOwnPanel = BeginGroup(QString());
    FOwnNameL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Nazwa"), FOwnNameL, false);
    FCompanyTransportPerson = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Osoba do kontaktów"), FCompanyTransportPerson, false);
    EndGroup();
    TransportConPanel = BeginGroup(QString());
    FTransportConL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Nazwa"), FTransportConL, false);
    FContrahentTransportPerson = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Osoba do kontaktów"), FContrahentTransportPerson, false);
    EndGroup();
    MeansGB = BeginGroup(QStringLiteral("Środki transportu"));
    auto *means = new QWidget(FieldsPanel);
    auto *meansRow = new QHBoxLayout(means);
    meansRow->setContentsMargins(0, 0, 0, 0);
    FRoad = NewMeansBox(QStringLiteral("Drogowy (R)"), means, changed);
    FRail = NewMeansBox(QStringLiteral("Kolejowy (T)"), means, changed);
    FSea = NewMeansBox(QStringLiteral("Morski (S)"), means, changed);
    FAir = NewMeansBox(QStringLiteral("Powietrzny (A)"), means, changed);
    FInlandWaters = NewMeansBox(QStringLiteral("Wodny śródlądowy (W)"), means, changed);
    for (QCheckBox *box : {FRoad, FRail, FSea, FAir, FInlandWaters})
        meansRow->addWidget(box);
    meansRow->addStretch(1);
    FieldsLayout->addRow(means);
    EndGroup();
    FMoreTransport = new QCheckBox(QStringLiteral("Więcej firm transportujących"), FieldsPanel);
    BindFlagEdit(FMoreTransport, [this] {
        // FillControls sets this box from the number of carriers and applies the transport rules
        // itself later, once the other controls hold the shipment's values. The handler is left to
        // the user's clicks.
        if (m_filling)
            return;
        ApplyTransportRules();
        Changed();
    });
    FieldsLayout->addRow(FMoreTransport);
    ForeignTransportPanel = BeginGroup(QString());
    FTransContrahent = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Nazwa"), FTransContrahent, false);
    FieldsLayout->addRow(NewContrahentSearchRow(FieldsPanel, FSearchTransportContrahent, ChooseTransportBtn));
    FTransporterPerson = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Osoba do kontaktów"), FTransporterPerson, false);
    auto *carrierMeans = new QWidget(FieldsPanel);
    auto *carrierMeansRow = new QHBoxLayout(carrierMeans);
    carrierMeansRow->setContentsMargins(0, 0, 0, 0);
    // Each means of the single carrier is the first carrier's.
    const auto carrierFlag = [this](bool TWasteMovingTransport::*flag, QCheckBox *&box, const QString &caption,
                                    QWidget *parent) {
        box = new QCheckBox(caption, parent);
        QCheckBox *const held = box;
        // The guard is essential, as ShowSingleCarrier sets these boxes from the list. Without it,
        // merely showing a shipment could reach FirstCarrier, which creates a carrier in an empty
        // list and reduces a longer one to a single carrier.
        BindFlagEdit(box, [this, flag, held] {
            if (m_filling)
                return;
            (*FirstCarrier()).*flag = FlagEditValue(held);
            FirstCarrier()->Modified = true;
            TransportGrid->ElementChanged();
        });
    };
    carrierFlag(&TWasteMovingTransport::road, FTransRoad, QStringLiteral("Drogowy (R)"), carrierMeans);
    carrierFlag(&TWasteMovingTransport::rail, FTransRail, QStringLiteral("Kolejowy (T)"), carrierMeans);
    carrierFlag(&TWasteMovingTransport::sea, FTransSea, QStringLiteral("Morski (S)"), carrierMeans);
    carrierFlag(&TWasteMovingTransport::air, FTransAir, QStringLiteral("Powietrzny (A)"), carrierMeans);
    carrierFlag(&TWasteMovingTransport::inland_waters, FTransInlandWaters, QStringLiteral("Wodny śródlądowy (W)"),
                carrierMeans);
    for (QCheckBox *box : {FTransRoad, FTransRail, FTransSea, FTransAir, FTransInlandWaters})
        carrierMeansRow->addWidget(box);
    carrierMeansRow->addStretch(1);
    AddFieldRow(QStringLiteral("Środki transportu"), carrierMeans, false);
    EndGroup();
    ForeignMoreTransportPanel = BeginGroup(QString());
    TransportGrid = AddElementGrid<TWasteMovingTransport>(
        QString(), &TWasteMoving::carriers,
        {RowNumberColumn(QStringLiteral("Lp"), 25).Align(Qt::AlignCenter),
         TextColumn<TWasteMovingTransport>(QStringLiteral("Kontrahent"), 184,
                                           [](const TWasteMovingTransport &carrier) {
                                               return carrier.contrahent ? carrier.contrahent->GetDisplayName()
                                                                         : QString();
                                           })},
        nullptr, fnWasteMovingTransportFrame);
    EndGroup();
    TransportGrid->NoSelectionToEditMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    TransportGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kontrahenta na liście");
    TransportGrid->DeletedMessage = QStringLiteral("Kontrahent został usunięty z listy");
    TransportGrid->DeleteQuestion = [](const TBean &bean) {
        const auto &carrier = static_cast<const TWasteMovingTransport &>(bean);
        return QStringLiteral("Czy usunąć z listy kontrahenta <sel>") +
               (carrier.contrahent ? carrier.contrahent->GetDisplayName() : QString()) + QStringLiteral("</sel>");
    };
    // The single-carrier panel and the grid are two views of the same list, so a change in the
    // list has to be shown again in the panel.
    TransportGrid->OnChanged = [this] {
        if (m_filling)
            return;
        ShowSingleCarrier();
        Changed();
    };
    // A carrier added to a list whose only carrier has no contractor yet takes its place.
    const auto open = TransportGrid->OpenEditor;
    // The grid's own editor function was copied into open before being replaced, and the new
    // function passes the work on to that copy. Calling TransportGrid->OpenEditor from inside
    // would call itself without end.
    TransportGrid->OpenEditor = [this, open](const TBeanPtr &element, std::function<void()> confirmed) {
        open(element, [this, element, confirmed = std::move(confirmed)] {
            // Must be asked before confirmed() runs, because confirming can put the element into
            // the list and the answer would then no longer tell an added carrier from an edited
            // one.
            const bool added = !TransportGrid->HoldsElement(element);
            confirmed();
            if (added) {
                // Removes placeholders only: carriers other than the new one, never stored and
                // without a contractor. Such a carrier appears when a means or person is picked in
                // the single-carrier panel before any contractor, because FirstCarrier then
                // creates one. Stored carriers have a positive id and stay.
                std::erase_if(TransportGrid->Elements, [&element](const TBeanPtr &carrier) {
                    return carrier != element && carrier->Id <= 0 &&
                           !static_cast<const TWasteMovingTransport &>(*carrier).contrahent;
                });
                TransportGrid->ElementChanged();
            }
        });
    };
    // Drops everything connected to the button so far, so that a click runs AddCarrierClick and
    // nothing else. It has to stay ahead of the connect below, which it would otherwise undo as
    // well.
    QObject::disconnect(TransportGrid->AddBtn, nullptr, nullptr, nullptr);
    connect(TransportGrid->AddBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddCarrierClick(); }); });
    BeginGroup(QStringLiteral("Państwa zainteresowane"));
    FProductionCountry = NewTextEdit(FieldsPanel, 250, changed);
    AddFieldRow(QStringLiteral("Wywozu"), FProductionCountry, false);
    FTransitCountry = NewTextEdit(FieldsPanel, 250, changed);
    AddFieldRow(QStringLiteral("Tranzytu"), FTransitCountry, false);
    FDestinationCountry = NewTextEdit(FieldsPanel, 250, changed);
    AddFieldRow(QStringLiteral("Przywozu/przeznaczenia"), FDestinationCountry, false);
    EndGroup();

    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    SetTag(PrintBtn, 1);
    PrintBtn->setFixedSize(80, 30);
    AddBottomButton(PrintBtn);

    connect(WasteMovingCatalogChooseBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseCatalogClick(); }); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    connect(ChooseTransportBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (chosen)
                    ChooseSingleCarrier(chosen);
            });
        });
    });
    FSearchTransportContrahent->Chosen = [this](const TBeanPtr &bean) {
        ChooseSingleCarrier(std::static_pointer_cast<TContrahent>(bean));
    };
    // The own panel and the other side's panel both write TransportPerson, but each through its
    // own person list. Mixing up the lists would turn a position in one combo into a person from
    // the other.
    connect(FCompanyTransportPerson, &QComboBox::activated, this, [this] {
        TransportPerson = ComboBean(FCompanyTransportPerson, CompanyPersonsShown);
        Changed();
    });
    connect(FContrahentTransportPerson, &QComboBox::activated, this, [this] {
        TransportPerson = ComboBean(FContrahentTransportPerson, ContrahentPersonsShown);
        Changed();
    });
    connect(FTransporterPerson, &QComboBox::activated, this, [this] {
        // FirstCarrier creates a carrier if the list is empty, so a person can be set before a
        // contractor. Modified is what lets HasChanges notice it, as it does not compare the
        // carriers' persons.
        FirstCarrier()->person = ComboBean(FTransporterPerson, CarrierPersonsShown);
        FirstCarrier()->Modified = true;
        TransportGrid->ElementChanged();
    });
    resize(780, 660);
}

TWasteMovingFrame::~TWasteMovingFrame() = default;

// A bean not yet stored has an id of zero or below. Having no bean at all counts as new too, so
// callers need no null check of their own.
bool TWasteMovingFrame::IsNewShipment() const
{
    return !Bean() || Bean()->Id <= 0;
}

// Anything but a checked button 1 means export, including the case where no button is checked.
bool TWasteMovingFrame::IsImport() const
{
    return CheckedIndex(FWasteMovingType) == 1;
}

int TWasteMovingFrame::TransportKind() const
{
    return CheckedIndex(FTransportType);
}

// The vector is new on each call, but its pointers lead to the same objects the grid gave.
// Changing a carrier through it changes that object, while adding to or removing from the vector
// does not touch the grid.
TWasteMovingTransportList TWasteMovingFrame::Carriers() const
{
    TWasteMovingTransportList carriers;
    for (const TBeanPtr &carrier : TransportGrid->ShownElements())
        carriers.push_back(std::static_pointer_cast<TWasteMovingTransport>(carrier));
    return carriers;
}

TWasteMovingElementList TWasteMovingFrame::Elements() const
{
    TWasteMovingElementList elements;
    for (const TBeanPtr &element : WasteMovingElementGrid->ShownElements())
        elements.push_back(std::static_pointer_cast<TWasteMovingElement>(element));
    return elements;
}

// ================================================================ showing

void TWasteMovingFrame::ResetFrame()
{
    TBeanEditFrameOf<TWasteMoving>::ResetFrame();
    // The list of contractors is built once and given to the organizer's search; the other four
    // searches share it, so they must come after it.
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    Organizer->FSearch->SetBeans(contrahents);
    for (TLookupEdit *search : {Importer->FSearch, Producer->FSearch, Receiver->FSearch, FSearchTransportContrahent})
        search->ShareBeansOf(*Organizer->FSearch);
    LimitPickerToPeriod(FDate, 0);
    // Without a current period the year is an empty text, and both method combos are filled for
    // that.
    const QString year =
        WorkingContext().CurrentPeriod ? QString(WorkingContext().CurrentPeriod->period_name) : QString();
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposedMethod, year, false);
    // The cached plants are read again before the combo is filled. Plants keeps the list behind
    // FPlant, and both finding the stored plant and reading the chosen one depend on the two
    // matching.
    ReloadCachedList(clkPlants);
    Plants = PopulatePlantCombo(FPlant, false, 0);
}

// Loads, shows and fills in that order. The base class must have taken the bean before
// FillControls runs, because that method and the rules it calls read it through Bean().
void TWasteMovingFrame::ShowBean(const TBeanPtr &bean)
{
    const auto moving = std::static_pointer_cast<TWasteMoving>(bean);
    // A stored shipment is read whole: its lines with their entries, its carriers.
    if (moving && moving->Id > 0)
        DataDao()->GetWasteMoving(moving);
    // Set before the base class shows anything, so that control handlers run by it do not compare
    // half-filled controls with the shipment. Each way out of the method has to clear it again, as
    // the branch for a null bean does.
    m_filling = true;
    TBeanEditFrameOf<TWasteMoving>::ShowBean(bean);
    if (!moving) {
        m_filling = false;
        return;
    }
    // A new shipment starts on the first page, while for a stored one the page that is open stays
    // open.
    if (moving->Id <= 0)
        Pager->setCurrentIndex(0);
    FillControls();
    m_filling = false;
    SetSaveButtonStyle(IsNewShipment() ? 2 : 1);
}

// Copies the shipment into the controls and then applies the rules. It needs a bean, which it uses
// without a check, and callers set m_filling around it. The rules come near the end because they
// read the direction, the sides and the transport kind from controls filled earlier.
void TWasteMovingFrame::FillControls()
{
    const TWasteMoving &m = *Bean();
    SetTextEditText(FNumber, m.number);
    FCaption->setText(m.Id > 0 ? QString(m.number) : QStringLiteral("Nowy dokument"));
    SetDateEditValue(FDate, m.date);
    SetCheckedIndex(FWasteMovingType, m.element_type);
    Organizer->Show(m.organizer_type == 0, m.organizer, m.organizer_person);
    Importer->Show(m.importer_type == 0, m.importer, m.importer_person);
    Producer->Show(m.producer_type == 0, m.producer, m.producer_person);
    // For an import the receiver is one of the company's own plants, so the side is own and the
    // contractor is not shown.
    Receiver->Show(m.element_type == 1, m.receiver, m.receiver_person);
    SetCheckedIndex(FReceiverType, m.receiver_type);
    // The combo's positions need not equal those in Plants, so the position found by id is
    // translated. A shipment without a plant passes -1.
    const int plant = m.receiver_plant ? int(IndexOfBeanId(Plants, m.receiver_plant->Id)) : -1;
    FPlant->setCurrentIndex(ComboIndexOfListPosition(FPlant, plant));

    SetCheckedIndex(FProcessingType, m.processing_type);
    // Both combos are cleared first, so that a method left from the shipment shown before cannot
    // remain selected in the one that is not set below.
    FRecycledMethod->setCurrentIndex(-1);
    FDisposedMethod->setCurrentIndex(-1);
    if (m.processing_type == 0 && m.recycling_method)
        FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
            FRecycledMethod, int(IndexOfBeanId(CachedRecyclingMethodList(), m.recycling_method->Id))));
    if (m.processing_type == 1 && m.disposal_method)
        FDisposedMethod->setCurrentIndex(ComboIndexOfListPosition(
            FDisposedMethod, int(IndexOfBeanId(CachedDisposalMethodList(), m.disposal_method->Id))));
    SetFieldVisible(FRecycledMethod, m.processing_type == 0);
    SetFieldVisible(FDisposedMethod, m.processing_type == 1);

    SetCheckedIndex(FTransportType, m.transport_type);
    SetFlagEditValue(FRoad, m.road);
    SetFlagEditValue(FRail, m.rail);
    SetFlagEditValue(FSea, m.sea);
    SetFlagEditValue(FAir, m.air);
    SetFlagEditValue(FInlandWaters, m.inland_waters);
    // This must be set before ApplyMovementRules is called below, since the transport rules select
    // this person in the combo and keep only someone the list holds.
    TransportPerson = m.own_transport_person;
    // The grid is shown only for two or more carriers; with one or none, the single-carrier panel
    // is enough.
    SetFlagEditValue(FMoreTransport, m.carriers.size() > 1);

    SetTextEditText(FProductionCountry, m.production_country);
    SetTextEditText(FTransitCountry, m.transit_country);
    SetTextEditText(FDestinationCountry, m.destination_country);
    SetMemoEditText(FWasteName, StoredTextForMemo(m.waste_name));
    Catalog = m.waste_moving_catalog;
    ShowCatalog();
    ApplyMovementRules();
    ShowSums();
    PrintBtn->setEnabled(m.Id > 0);
    ApplyGlowButtonTheme(PrintBtn, m.Id > 0 ? 2 : 1);
}

void TWasteMovingFrame::ShowCatalog()
{
    ShowBeanInLabel(FWasteMovingCatalogL, Catalog.get());
}

// Adds up the lines the grid shows, so unsaved edits are included. Without lines both totals are
// zero.
void TWasteMovingFrame::ShowSums()
{
    double mass = 0, volume = 0;
    for (const TWasteMovingElementPtr &line : Elements()) {
        mass += line->mass;
        volume += line->volume;
    }
    FMassL->setText(FormatGridNumber(mass, 4) + QStringLiteral(" [Mg]"));
    FVolumeL->setText(FormatGridNumber(volume, 4) + QStringLiteral(" [m3]"));
}

// ================================================================ rules

void TWasteMovingFrame::ApplyMovementRules()
{
    // Settles who may be own and who a contractor. In an import the holder is a contractor and the
    // importer is the own company; in an export it is the other way round. The choice that does
    // not apply is disabled as well as unchecked.
    const bool import = IsImport();
    const TWasteMoving *stored = Bean().get();
    if (import) {
        EnableItem(Producer->FType, 0, false);
        EnableItem(Producer->FType, 1, true);
        Producer->SetOwn(false);
        EnableItem(Importer->FType, 0, true);
        EnableItem(Importer->FType, 1, false);
        Importer->SetOwn(true);
    } else {
        // A holder that is a contractor stays so only for a stored shipment that has one.
        const bool contrahentHolder = stored && stored->Id > 0 && stored->producer_type == 1;
        // If a stored shipment has producer_type 1, both choices stay open and the holder is left
        // as shown. In the other cases the contractor choice is closed and the holder becomes own.
        EnableItem(Producer->FType, 0, true);
        EnableItem(Producer->FType, 1, contrahentHolder);
        if (!contrahentHolder)
            Producer->SetOwn(true);
        EnableItem(Importer->FType, 0, false);
        EnableItem(Importer->FType, 1, true);
        Importer->SetOwn(false);
    }
    // Transport by the other side means the holder in an import and the importer in an export, and
    // the caption has to follow.
    FTransportType->button(1)->setText(import ? QStringLiteral("Posiadacza") : QStringLiteral("Importera"));
    ApplyReceiverRules();
    // Runs last because it reads the contractor of the holder or importer, and the branches above
    // may just have switched those sides.
    ApplyTransportRules();
}

// An import ends in an own plant picked from FPlant, an export at a contractor found by the
// search, so one set of rows is shown and the other hidden. Changing direction also clears the
// receiver's contact person through SetOwn.
void TWasteMovingFrame::ApplyReceiverRules()
{
    const bool import = IsImport();
    Receiver->SetOwn(import);
    auto *form = static_cast<QFormLayout *>(Receiver->Group->layout());
    SetFormRowVisible(form, Receiver->FNameL, !import);
    SetFormRowVisible(form, Receiver->ChooseBtn->parentWidget(), !import);
    SetFormRowVisible(form, FPlant, import);
}

// Shows the panel for the chosen kind and refills its person combo. TransportPerson may change
// here: a new shipment can get the contractor's only person, and a person the refilled list lacks
// becomes none. For outside firms it is left alone, and StoreControls then writes none.
void TWasteMovingFrame::ApplyTransportRules()
{
    const int kind = TransportKind();
    TransportOwnPanel->setVisible(kind == 0);
    TransportConPanel->setVisible(kind == 1);
    MeansGB->setVisible(kind == 0 || kind == 1);
    // The old value is kept and put back at the end. FillControls reaches this method while
    // m_filling is already true, and setting it to false here would let the rest of the filling
    // count as user changes.
    const bool wasFilling = m_filling;
    m_filling = true;
    // The other side of the movement, the holder for an import and the importer for an export,
    // matches the caption of the second transport choice.
    const TWasteMovingParty &side = IsImport() ? *Producer : *Importer;
    const TContrahentPtr contrahent = side.ChosenContrahent();
    ShowBeanInLabel(FTransportConL, contrahent.get());
    ShowBeanInLabel(FOwnNameL, WorkingContext().CurrentCompany.get());
    if (kind == 1) {
        if (IsNewShipment() && !TransportPerson)
            TransportPerson = OnlyPersonOf(contrahent);
        ContrahentPersonsShown =
            PopulateOwnerPersonCombo(FContrahentTransportPerson, contrahent.get(), TransportPerson.get(), true);
        TransportPerson = ComboBean(FContrahentTransportPerson, ContrahentPersonsShown);
    } else if (kind == 0) {
        CompanyPersonsShown = PopulateCompanyPersonCombo(FCompanyTransportPerson, TransportPerson.get());
        TransportPerson = ComboBean(FCompanyTransportPerson, CompanyPersonsShown);
    }
    const bool external = kind == 2;
    FMoreTransport->setVisible(external);
    // The box is read even while hidden, so its state survives a switch to another kind and back,
    // but both panels also require the external kind.
    const bool grid = FlagEditValue(FMoreTransport);
    ForeignTransportPanel->setVisible(external && !grid);
    ForeignMoreTransportPanel->setVisible(external && grid);
    ShowSingleCarrier();
    m_filling = wasFilling;
}

// Shows the first carrier of the list in the single-carrier panel, or clears the panel if there is
// none. It only reads the list, using Carriers and not FirstCarrier, which would create or remove
// carriers.
void TWasteMovingFrame::ShowSingleCarrier()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const TWasteMovingTransportList carriers = Carriers();
    const TWasteMovingTransportPtr first = carriers.empty() ? nullptr : carriers.front();
    FTransContrahent->setText(first && first->contrahent ? first->contrahent->GetDisplayName() : QString());
    FTransContrahent->setToolTip(first && first->contrahent ? first->contrahent->GetDescription() : QString());
    CarrierPersonsShown = PopulateOwnerPersonCombo(FTransporterPerson, first ? first->contrahent.get() : nullptr,
                                                   first ? first->person.get() : nullptr, true);
    SetFlagEditValue(FTransRoad, first && first->road);
    SetFlagEditValue(FTransRail, first && first->rail);
    SetFlagEditValue(FTransSea, first && first->sea);
    SetFlagEditValue(FTransAir, first && first->air);
    SetFlagEditValue(FTransInlandWaters, first && first->inland_waters);
    m_filling = wasFilling;
}

// Returns the one carrier the single-carrier panel edits and makes the list fit that panel, so it
// is no plain getter. With ids 5, 7 and -1 in the list, 5 is returned, 7 is marked deleted and -1
// is erased. Its callers belong to that panel, which is hidden while several carriers are edited;
// calling it elsewhere would lose the rest.
TWasteMovingTransportPtr TWasteMovingFrame::FirstCarrier()
{
    TBeanList &list = TransportGrid->Elements;
    TWasteMovingTransportPtr first;
    // The list becomes one carrier long: a stored carrier left is removed with the shipment's save.
    for (auto it = list.begin(); it != list.end();) {
        // A carrier marked deleted is never picked as the first, but it stays in the list, where
        // HasChanges looks for the mark.
        if ((*it)->Deleted) {
            ++it;
            continue;
        }
        if (!first) {
            first = std::static_pointer_cast<TWasteMovingTransport>(*it);
            ++it;
        } else if ((*it)->Id > 0) {
            (*it)->Deleted = true;
            ++it;
        } else {
            // A carrier that was never stored has nothing to remove at saving, so it goes at once.
            // The loop continues from the iterator erase returns, as the old one is no longer
            // valid.
            it = list.erase(it);
        }
    }
    if (!first) {
        first = std::make_shared<TWasteMovingTransport>();
        // The temporary id is taken from the list before the carrier joins it, so the new carrier
        // has an id among the others until it is stored.
        first->Id = NextTempBeanId(list);
        first->Modified = true;
        list.push_back(first);
    }
    return first;
}

// Changes the contractor of the existing first carrier in place, so its id and ticked means of
// transport stay. The person is replaced, because it belonged to the former contractor.
void TWasteMovingFrame::ChooseSingleCarrier(const TContrahentPtr &contrahent)
{
    if (!contrahent)
        return;
    LoadWhole(contrahent);
    const TWasteMovingTransportPtr carrier = FirstCarrier();
    carrier->contrahent = contrahent;
    carrier->person = OnlyPersonOf(contrahent);
    carrier->Modified = true;
    TransportGrid->ElementChanged();
}

// Asks for the contractor before the carrier exists, so cancelling the chooser leaves the list
// untouched. The carrier handed to the grid already has its contractor and, if there is just one,
// its contact person.
void TWasteMovingFrame::AddCarrierClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &chosen) {
        if (!chosen)
            return;
        LoadWhole(chosen);
        auto carrier = std::make_shared<TWasteMovingTransport>();
        carrier->contrahent = chosen;
        carrier->person = OnlyPersonOf(chosen);
        TransportGrid->AddElement(carrier);
    });
}

void TWasteMovingFrame::ChooseCatalogClick()
{
    // The handler is set before the chooser opens, so that it is in place for any choice made
    // there. CatalogChosen clears it again.
    OnWasteMovingCatalogChosen() = [this] { CatalogChosen(ChosenWasteMovingCatalog()); };
    MainServices().OpenChildFrame(fnWasteMovingCatalogChoiseFrame);
}

// Takes the pointer by value, so the entry stays alive when the chooser is closed. Without an
// entry it does nothing, and the chooser stays open with its handler set.
void TWasteMovingFrame::CatalogChosen(TWasteMovingCatalogPtr entry)
{
    if (!entry)
        return;
    OnWasteMovingCatalogChosen() = nullptr;
    MainServices().CloseChildFrame();
    Catalog = entry;
    ShowCatalog();
    // Choosing an entry overwrites whatever was typed as the usual name, cut to the same 255
    // characters the field is limited to when saved.
    SetMemoEditText(FWasteName, entry->description.left(WasteNameWidth));
    Changed();
}

// The common end of user edits, which updates the print button and then the frame's modified
// state. Callers must have changed the controls and fields first, because HasChanges reads them.
void TWasteMovingFrame::Changed()
{
    if (m_filling || !Bean())
        return;
    // Something not saved: "Drukuj..." prints the shipment as it was stored.
    ApplyGlowButtonTheme(PrintBtn, HasChanges() || IsNewShipment() ? 1 : 2);
    CheckModified();
}

// ================================================================ changes and checks

bool TWasteMovingFrame::HasChanges()
{
    // Compares the controls with the stored shipment. The transport kind, carriers and waste grid
    // are checked first; everything else goes through a copy written by StoreControls. Adding a
    // field to the shipment means adding it both there and to the comparison at the end.
    const TWasteMovingPtr stored = Bean();
    if (!stored)
        return false;
    const TWasteMoving &m = *stored;
    const int kind = TransportKind();
    if (kind != m.transport_type)
        return true;
    if (kind == 2) {
        const TWasteMovingTransportList carriers = Carriers();
        // Goes through the grid's whole list and not through Carriers(), so that a carrier
        // carrying only the deleted mark is looked at too.
        for (const TBeanPtr &carrier : TransportGrid->Elements)
            if (carrier->Modified || carrier->Deleted)
                return true;
        if (!SameIds(carriers, m.carriers))
            return true;
        const bool more = FlagEditValue(FMoreTransport);
        // The box must agree with the number of carriers. If two are stored and the box is
        // unticked, more is false and the size is 2, which counts as a change because saving would
        // keep only the first.
        if ((more && carriers.size() < 2) || (!more && carriers.size() != 1))
            return true;
        if (carriers.size() == 1 && m.carriers.size() == 1 && MeansDiffer(*carriers.front(), *m.carriers.front()))
            return true;
    } else if (FlagEditValue(FRoad) != m.road || FlagEditValue(FRail) != m.rail || FlagEditValue(FSea) != m.sea ||
               FlagEditValue(FAir) != m.air || FlagEditValue(FInlandWaters) != m.inland_waters) {
        return true;
    }
    if (WasteMovingElementGrid->Changed)
        return true;
    // The controls are written over a copy, so the stored shipment stays untouched and the
    // comparison sees values converted just as SaveBean would write them. StoreControls leaves
    // carriers and elements alone, which is why they are checked above.
    TWasteMoving shown(m);
    StoreControls(shown);
    // Kinds are compared directly, but contractors and persons by id, since the same one may be
    // held as different objects.
    const auto partyDiffers = [](int kind, const TContrahentPtr &contrahent, const TPersonPtr &person, int kind2,
                                 const TContrahentPtr &contrahent2, const TPersonPtr &person2) {
        return kind != kind2 || IdOf(contrahent.get()) != IdOf(contrahent2.get()) ||
               IdOf(person.get()) != IdOf(person2.get());
    };
    return shown.date != m.date || shown.number.text() != QString(m.number).trimmed() ||
           shown.element_type != m.element_type ||
           partyDiffers(shown.organizer_type, shown.organizer, shown.organizer_person, m.organizer_type, m.organizer,
                        m.organizer_person) ||
           partyDiffers(shown.importer_type, shown.importer, shown.importer_person, m.importer_type, m.importer,
                        m.importer_person) ||
           partyDiffers(shown.producer_type, shown.producer, shown.producer_person, m.producer_type, m.producer,
                        m.producer_person) ||
           partyDiffers(shown.receiver_type, shown.receiver, shown.receiver_person, m.receiver_type, m.receiver,
                        m.receiver_person) ||
           IdOf(shown.receiver_plant.get()) != IdOf(m.receiver_plant.get()) ||
           IdOf(shown.own_transport_person.get()) != IdOf(m.own_transport_person.get()) ||
           IdOf(shown.waste_moving_catalog.get()) != IdOf(m.waste_moving_catalog.get()) ||
           shown.processing_type != m.processing_type ||
           (shown.processing_type == 0 && IdOf(shown.recycling_method.get()) != IdOf(m.recycling_method.get())) ||
           (shown.processing_type == 1 && IdOf(shown.disposal_method.get()) != IdOf(m.disposal_method.get())) ||
           shown.waste_name != m.waste_name.trimmed() || shown.production_country != m.production_country ||
           shown.transit_country != m.transit_country || shown.destination_country != m.destination_country;
}

// Always returns false, so a check can show its message and fail in a single return statement.
bool TWasteMovingFrame::Refuse(const QString &message)
{
    MainServices().ShowInfo(message);
    return false;
}

// Stops at the first rule broken, so the order of the checks decides which message the user sees.
// The lines are checked for content first, although an empty list is refused only further down.
bool TWasteMovingFrame::ValidateInput()
{
    const TWasteMovingElementList elements = Elements();
    // One of the two amounts is enough: mass 0 with volume 2.5 passes, while 0 and 0 is refused.
    for (const TWasteMovingElementPtr &line : elements)
        if (line->mass <= 0 && line->volume <= 0)
            return Refuse(QStringLiteral("Masa lub objętość musi być większa od zera"));
    if (IsImport())
        for (const TWasteMovingElementPtr &line : elements)
            if (line->element_type != 0)
                return Refuse(QStringLiteral("Import odpadów może być tylko na kartę KEO"));
    if (!Organizer->Own && !Organizer->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać osobę, która zorganizowała przemieszczenie"));
    if (!Importer->Own && !Importer->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać importera/odbiorcę"));
    if (!Producer->Own && !Producer->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać wytwórcę odpadów"));
    // Matches what ApplyReceiverRules shows: an import needs a plant from the combo, an export a
    // contractor.
    if (IsImport() ? !ComboBean(FPlant, Plants) : !Receiver->Contrahent)
        return Refuse(QStringLiteral("Należy wybrać instalację odzysku/laboratorium"));
    const int processing = CheckedIndex(FProcessingType);
    if (processing == 0 && !ComboBean(FRecycledMethod, CachedRecyclingMethodList()))
        return Refuse(QStringLiteral("Należy wybrać proces odzysku"));
    if (processing == 1 && !ComboBean(FDisposedMethod, CachedDisposalMethodList()))
        return Refuse(QStringLiteral("Należy wybrać proces unieszkodliwienia"));
    if (!Catalog)
        return Refuse(QStringLiteral("Należy wybrać kod I-IV"));
    if (elements.empty())
        return Refuse(QStringLiteral("Należy dodać kody odpadów"));
    const int kind = TransportKind();
    const TWasteMovingTransportList carriers = Carriers();
    if (kind == 2 && (carriers.empty() || !carriers.front()->contrahent))
        return Refuse(QStringLiteral("Należy wybrać transportującego"));
    // For outside firms the means belong to the carrier, so the first carrier's flags are read;
    // otherwise the shipment's own boxes count.
    const bool means =
        kind == 2 ? !carriers.empty() && (carriers.front()->road || carriers.front()->rail || carriers.front()->sea ||
                                          carriers.front()->air || carriers.front()->inland_waters)
                  : FlagEditValue(FRoad) || FlagEditValue(FRail) || FlagEditValue(FSea) || FlagEditValue(FAir) ||
                        FlagEditValue(FInlandWaters);
    if (!means)
        return Refuse(QStringLiteral("Należy wybrać przynajmniej jeden środek transportu"));
    return TypedNumberFree(FNumber, dkAnnex7);
}

// ================================================================ saving

void TWasteMovingFrame::StoreControls(TWasteMoving &moving) const
{
    moving.element_type = IsImport() ? 1 : 0;
    moving.date = DateEditValue(FDate);
    moving.number = FNumber->text().trimmed();
    const auto storeParty = [](const TWasteMovingParty &party, int &kind, TContrahentPtr &contrahent,
                               TPersonPtr &person) {
        kind = party.Own ? 0 : 1;
        contrahent = party.ChosenContrahent();
        person = party.Person;
    };
    storeParty(*Organizer, moving.organizer_type, moving.organizer, moving.organizer_person);
    storeParty(*Importer, moving.importer_type, moving.importer, moving.importer_person);
    storeParty(*Producer, moving.producer_type, moving.producer, moving.producer_person);
    // If no button is checked the index can be negative, and 0 is stored instead. For the receiver
    // this field says installation or laboratory and not own or contractor, which is why
    // storeParty is not used for it.
    moving.receiver_type = std::max(0, CheckedIndex(FReceiverType));
    moving.receiver_person = Receiver->Person;
    // Exactly one of plant and contractor is written and the other is cleared, so changing the
    // direction leaves no trace of the former receiver.
    if (moving.element_type == 1) {
        moving.receiver_plant = ComboBean(FPlant, Plants);
        moving.receiver = nullptr;
    } else {
        moving.receiver = Receiver->Contrahent;
        moving.receiver_plant = nullptr;
    }
    moving.processing_type = std::max(0, CheckedIndex(FProcessingType));
    moving.recycling_method =
        moving.processing_type == 0 ? ComboBean(FRecycledMethod, CachedRecyclingMethodList()) : nullptr;
    moving.disposal_method =
        moving.processing_type == 1 ? ComboBean(FDisposedMethod, CachedDisposalMethodList()) : nullptr;
    moving.waste_name = WasteNameText(FWasteName);
    moving.waste_moving_catalog = Catalog;
    moving.production_country = FProductionCountry->text().trimmed();
    moving.transit_country = FTransitCountry->text().trimmed();
    moving.destination_country = FDestinationCountry->text().trimmed();
    const int kind = std::max(0, TransportKind());
    moving.transport_type = kind;
    // With outside firms the contact person and the means belong to the carriers, so the
    // shipment's own person is cleared and its five flags are stored as false, whatever the hidden
    // controls still hold.
    moving.own_transport_person = kind == 2 ? nullptr : TransportPerson;
    const bool means = kind != 2;
    moving.road = means && FlagEditValue(FRoad);
    moving.rail = means && FlagEditValue(FRail);
    moving.sea = means && FlagEditValue(FSea);
    moving.air = means && FlagEditValue(FAir);
    moving.inland_waters = means && FlagEditValue(FInlandWaters);
}

void TWasteMovingFrame::SaveBean()
{
    // A new shipment without a number takes the next one of its kind.
    if (IsNewShipment() && FNumber->text().trimmed().isEmpty()) {
        // The number has to be in the field before StoreControls runs, because the shipment takes
        // it from there.
        FNumber->setText(
            ProposeDocumentNumber(dkAnnex7, nullptr, Importer->ChosenContrahent(), {}, DateEditValue(FDate)));
        // Another workstation may have taken the number meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            FNumber->setText(fresh);
    }
    // Everything is prepared and stored on a copy. If storing throws, the lines that update Bean()
    // and ListBean are not reached, and both keep their former contents.
    auto moving = std::make_shared<TWasteMoving>(*Bean());
    StoreControls(*moving);
    // The copy still has the carriers of the stored shipment, so they are cleared and rebuilt from
    // the grid. For a kind other than outside firms the list stays empty.
    moving->carriers.clear();
    if (moving->transport_type == 2) {
        for (const TBeanPtr &carrier : TransportGrid->Copies())
            if (!carrier->Deleted)
                moving->carriers.push_back(std::static_pointer_cast<TWasteMovingTransport>(carrier));
        // A single carrier: the first of the list.
        if (!FlagEditValue(FMoreTransport) && moving->carriers.size() > 1)
            moving->carriers.resize(1);
    }
    moving->elements.clear();
    for (const TBeanPtr &line : WasteMovingElementGrid->Copies())
        moving->elements.push_back(std::static_pointer_cast<TWasteMovingElement>(line));
    WasteMovingBF().StoreWasteMoving(moving);
    // Stored: the list's shipment and the editor hold what was written.
    *Bean() = *moving;
    if (ListBean)
        *ListBean = *moving;
    Saved = true;
    // The controls are filled again from what was stored, so a trimmed or shortened text appears
    // as saved. The flag keeps this refill from counting as a new edit.
    m_filling = true;
    ShowFields(*CurrentBean);
    FillControls();
    m_filling = false;
    AnnounceSaved();
}

void TWasteMovingFrame::PrintBtnClick()
{
    const TWasteMovingPtr moving = Bean();
    if (!moving || moving->Id <= 0)
        return;
    // The button is disabled while the report runs, so a second click cannot start another. It is
    // enabled again on both ways out, and an exception is passed on to the button handler that
    // made the call.
    PrintBtn->setEnabled(false);
    TWasteMovingReportParameter parameter;
    parameter.WasteMoving = moving;
    try {
        RunWasteMovingReport(parameter);
    } catch (...) {
        PrintBtn->setEnabled(true);
        throw;
    }
    PrintBtn->setEnabled(true);
}
