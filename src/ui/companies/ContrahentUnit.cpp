/*
 * Edits a whole contractor on five pages: basic data, departments, vehicles, decisions and
 * additional data. ShowBean loads the details of a stored contractor before the base fills the
 * fields, and StoreBean clears what does not belong to his kind, stores a copy and takes the
 * result back. The kind decides which rows are visible. Departments are stored on their own, so
 * their page opens only for a stored contractor without pending changes. The type list and the
 * installation editor are separate panels that are linked with this one through shared pointers,
 * set here before those panels need them.
 */
#include "ContrahentUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "AlertBAUnit.h"
#include "AppErrors.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentPlantUnit.h"
#include "DataUnit.h"
#include "FormRows.h"
#include "FrameNumbers.h"
#include "PersonElements.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TContrahentBF &ContrahentEditorBF()
{
    return *ServiceInstance<TContrahentBF>();
}

// The editor the contractor-type list reports to when it closes.
TContrahentFrame *&TypesEditor()
{
    static TContrahentFrame *editor = nullptr;
    return editor;
}

// Without a cached dictionary there are simply no types, and the editor shows no boxes for them.
TDictionaryElementList ContrahentTypes()
{
    const TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    return dictionary ? dictionary->elements : TDictionaryElementList{};
}

} // namespace

// Called by the type list when it is closed with its button. It does nothing if no contractor
// editor has been built.
void ContrahentTypeListClosed()
{
    if (TContrahentFrame *editor = TypesEditor())
        editor->ContrahentTypesChanged();
}

TContrahentFrame::TContrahentFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage = QStringLiteral("Kontrahent został zapisany");
    // Registers this editor as the one ContrahentTypeListClosed reports to; an editor built later
    // takes the place over.
    TypesEditor() = this;
    // Notes for which kinds a row is visible: 0 is a domestic firm, 1 a person and 2 a foreign
    // firm. ApplyKindVisibility reads these notes; a field that is not noted, such as the NIP,
    // stays visible for each kind.
    const auto kindRow = [this](QWidget *field, QList<int> kinds) { m_kindRows.emplace_back(field, std::move(kinds)); };

    AddPage(QStringLiteral("Dane\npodstawowe"));
    FKind = AddRadioField(
        QStringLiteral("Rodzaj kontrahenta"), &TContrahent::kind,
        {QStringLiteral("Firma krajowa"), QStringLiteral("Osoba fizyczna"), QStringLiteral("Firma zagraniczna")});
    // The three kinds side by side: the page has room for one line only.
    if (auto *kinds = qobject_cast<QBoxLayout *>(RadioGroupBox(FKind)->layout()))
        kinds->setDirection(QBoxLayout::LeftToRight);
    FName = AddMemoField(QStringLiteral("Nazwa *"), &TContrahent::longname);
    FShortName = AddTextField(QStringLiteral("Nazwa skrócona *"), &TContrahent::short_name);
    FCode = AddTextField(QStringLiteral("Kod"), &TContrahent::code);
    AddTextField(QStringLiteral("NIP"), &TContrahent::nip);
    kindRow(AddTextField(QStringLiteral("NIP-UE"), &TContrahent::nip_ue), {0, 2});
    kindRow(AddTextField(QStringLiteral("REGON"), &TContrahent::regon), {0, 2});
    kindRow(AddTextField(QStringLiteral("Numer rejestrowy (BDO)"), &TContrahent::bdo_number), {0, 2});
    kindRow(AddTextField(QStringLiteral("PESEL"), &TContrahent::pesel), {1});
    QLineEdit *document = AddTextField(QStringLiteral("Numer dokumentu"), &TContrahent::doc_number);
    document->setToolTip(QStringLiteral("Numer dowodu osobistego lub innego dokumentu tożsamości."));
    kindRow(document, {1});
    FNationality = AddTextField(QStringLiteral("Obywatelstwo"), &TContrahent::nationality);
    kindRow(FNationality, {1});
    AddTextField(QStringLiteral("Telefon"), &TContrahent::phone);
    AddTextField(QStringLiteral("Email"), &TContrahent::email);
    // A Polish postal code offers its towns; a foreign one is typed as it is.
    Area = new TAdministrativeSelevtion(this);
    Area->Changed = [this] { CheckModified(); };
    // Asks the radio buttons, not the bean, so the two postal code fields below follow the kind
    // being chosen now, even before it is stored.
    const auto foreign = [this] { return RadioGroupValue(FKind) == 2; };
    // Two inputs share the one property postal_code. Loading fills the input that fits the bean's
    // kind and empties the other; storing and comparing are done only by the input that fits the
    // ticked kind. Without that condition the empty input would overwrite the code or report a
    // change. For example, a foreign contractor with "AB12" gets it in the second input, and the
    // first stays empty and silent.
    QLineEdit *postalCode = NewPostalCodeEdit(FieldsPanel);
    AddCustomField(
        QStringLiteral("Kod pocztowy"), postalCode, false,
        [postalCode](const TBean &bean) {
            const auto &c = static_cast<const TContrahent &>(bean);
            SetTextEditText(postalCode, c.kind == 2 ? QString() : c.postal_code.text());
        },
        [postalCode, foreign](TBean &bean) {
            if (!foreign())
                static_cast<TContrahent &>(bean).postal_code = PostalCodeText(postalCode);
        },
        [postalCode, foreign](const TBean &bean) {
            return !foreign() &&
                   PostalCodeDiffers(postalCode, static_cast<const TContrahent &>(bean).postal_code.text());
        });
    kindRow(postalCode, {0, 1});
    QLineEdit *foreignPostalCode = NewTextEdit(FieldsPanel, 6, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Kod pocztowy"), foreignPostalCode, false,
        [foreignPostalCode](const TBean &bean) {
            const auto &c = static_cast<const TContrahent &>(bean);
            SetTextEditText(foreignPostalCode, c.kind == 2 ? c.postal_code.text() : QString());
        },
        [foreignPostalCode, foreign](TBean &bean) {
            if (foreign())
                static_cast<TContrahent &>(bean).postal_code = TextEditText(foreignPostalCode);
        },
        [foreignPostalCode, foreign](const TBean &bean) {
            return foreign() && TextEditText(foreignPostalCode) != static_cast<const TContrahent &>(bean).postal_code;
        });
    kindRow(foreignPostalCode, {2});
    // The town is a custom field because loading it has a second step: after the text is set, the
    // town lookup has to be filled again for the contractor now shown.
    QLineEdit *city = NewTextEdit(FieldsPanel, 50, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Miejscowość"), city, false,
        [this, city](const TBean &bean) {
            SetTextEditText(city, static_cast<const TContrahent &>(bean).city);
            Area->FillTownLookup();
        },
        [city](TBean &bean) { static_cast<TContrahent &>(bean).city = TextEditText(city); },
        [city](const TBean &bean) { return TextEditText(city) != static_cast<const TContrahent &>(bean).city; });
    // Only the postal code and the town exist at this point, so the three other places are left
    // null. AddAreaCombos gets the same Area next, and the loop after it reads the combos from
    // there, so it has to come after that call.
    Area->Bind(nullptr, nullptr, nullptr, postalCode, city);
    AddTextField(QStringLiteral("Ulica"), &TContrahent::street);
    AddTextField(QStringLiteral("Nr domu"), &TContrahent::house_nr);
    AddTextField(QStringLiteral("Nr lokalu"), &TContrahent::flat_nr);
    AddAreaCombos<TContrahent>(*this, *Area, &TContrahent::voivodship, &TContrahent::poviat, &TContrahent::commune);
    for (QWidget *combo : {AsWidget(Area->VoivodshipCombo), AsWidget(Area->PoviatCombo), AsWidget(Area->CommuneCombo)})
        kindRow(combo, {0, 1});
    kindRow(AddTextField(QStringLiteral("Państwo"), &TContrahent::foreign_country), {2});
    QPlainTextEdit *foreignAddress = AddMemoField(QStringLiteral("Adres"), &TContrahent::foreign_address);
    foreignAddress->setReadOnly(true);
    kindRow(AsWidget(foreignAddress), {2});
    SynchronizeBdoBtn = new QPushButton(QStringLiteral("Synchronizacja z BDO"), FieldsPanel);
    SetTag(SynchronizeBdoBtn, 1);
    FieldsLayout->addRow(QString(), SynchronizeBdoBtn);
    connect(SynchronizeBdoBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            if (HasChanges()) {
                MainServices().ShowInfo(QStringLiteral("Należy zapisać firmę przed synchronizacją"));
                return;
            }
            MainServices().OpenChildFrame(fnSynchronizeContrahentWithBdoFrame);
        });
    });

    // The rules, in the order the user is told of them.
    AddRule(
        AsWidget(FName), [this] { return !MemoEditText(FName).section(QLatin1Char('\n'), 0, 0).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę kontrahenta"));
    AddRule(
        FShortName, [this] { return !TextEditText(FShortName).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić skróconą nazwę kontrahenta"));
    // Placed after the check for an empty name, so a blank field is reported as missing and not as
    // a duplicate.
    AddRule(
        FShortName, [this] { return IsShortNameFree(); },
        QStringLiteral("Istnieje już kontrahent dla tej firmy o podanej nazwie skróconej"));
    AddRule(
        FCode,
        [this] {
            const QString code = TextEditText(FCode).trimmed();
            return code.isEmpty() || ConnectedDao().ExistsContrahentCode(Bean() ? Bean()->Id : 0, code);
        },
        QStringLiteral("Kontrahent z podanym kodem już istnieje"));

    // This has to stay the second page, as PageChanging recognises the departments by index 1.
    QWidget *departmentsPage = AddPage(QStringLiteral("Oddziały"));
    // This list lives inside the page and is not opened as a panel, so its placement and its setup
    // are done here by hand. It receives its contractor later, in ShowBean and again when the page
    // is entered.
    Departments = new TContrahentDepartmentListFrame;
    Departments->PlacementMode = PlacementStandalone;
    FieldsLayout->addRow(Departments);
    SetupFrame(*Departments);
    // A frame places its controls itself: inside the page it needs its size.
    Departments->setMinimumSize(580, 380);
    departmentsPage->setMinimumHeight(380);

    AddPage(QStringLiteral("Pojazdy"));
    TElementGrid *carNumbers =
        AddElementGrid<TCarNumber>(QStringLiteral("Pojazdy"), &TContrahent::car_numbers,
                                   {RowNumberColumn(QStringLiteral("Lp."), 25),
                                    TextColumn<TCarNumber>(QStringLiteral("Numer rej."), 204,
                                                           [](const TCarNumber &c) { return c.number.text(); })},
                                   nullptr, fnCarNumberFrame);
    carNumbers->DeleteQuestion = CarNumberDeleteQuestion;

    AddPage(QStringLiteral("Decyzje"));
    DecisionGrid = AddElementGrid<TDecision>(
        QStringLiteral("Decyzje"), &TContrahent::decisions,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecision>(QStringLiteral("Nr decyzji"), 137, [](const TDecision &d) { return d.sign.text(); }),
         DateColumn<TDecision>(QStringLiteral("Data ważności"), 112, [](const TDecision &d) { return d.expire_date; })},
        nullptr, fnContrahentDecisionFrame);
    DecisionGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć decyzję na liście");
    DecisionGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy usunąć decyzję <sel>") + static_cast<const TDecision &>(bean).sign.text() +
               QStringLiteral("</sel>?");
    };
    AddPage(QStringLiteral("Dane\ndodatkowe"));
    TypePanel = new QWidget(FieldsPanel);
    m_typeLayout = new QVBoxLayout(TypePanel);
    m_typeLayout->setContentsMargins(0, 0, 0, 0);
    EditContrahentTypesBtn = new QPushButton(QStringLiteral("Edytuj"), FieldsPanel);
    SetTag(EditContrahentTypesBtn, 1);
    AddFieldRow(QStringLiteral("Typy kontrahenta"), TypePanel, false);
    FieldsLayout->addRow(QString(), EditContrahentTypesBtn);
    // The types have no ready field, so the three routines are given directly: fill the boxes,
    // write the ticked types into the bean, and tell whether they differ.
    Fields.push_back({TypePanel, [this](const TBean &) { FillTypeListBox(); },
                      [this](TBean &bean) {
                          const QList<int> ticked = TickedTypeIds();
                          // The list is built again from the dictionary, so the types end up in
                          // dictionary order, whatever order they had in the bean.
                          Of(bean).types.clear();
                          for (const TDictionaryElementPtr &type : ContrahentTypes())
                              if (ticked.contains(type->Id))
                                  Of(bean).types.push_back(type);
                      },
                      [this](const TBean &bean) {
                          // The comparison uses sets, so order does not count: types 2 and 5 in
                          // the bean against ticks 5 and 2 are no change, while ticks 2 and 3 are
                          // one.
                          QSet<int> linked;
                          for (const TDictionaryElementPtr &type : Of(bean).types)
                              linked << type->Id;
                          const QList<int> ticked = TickedTypeIds();
                          return linked != QSet<int>(ticked.begin(), ticked.end());
                      }});
    connect(EditContrahentTypesBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // Closing the type list leads to ContrahentTypesChanged, which shows the contractor
            // again from the list's bean. Edits not saved by then would be lost, so they are
            // refused beforehand.
            if (HasChanges()) {
                MainServices().ShowInfo(QStringLiteral("Należy zapisać dane kontrahenta przed edycją typów"));
                return;
            }
            MainServices().OpenChildFrame(fnContrahentTypeListFrame);
        });
    });
    AddReferenceField<TInvoicePaymentType>(
        QStringLiteral("Domyślny sposób płatności"), &TContrahent::default_invoice_payment_type,
        [] { return CachedList<TInvoicePaymentType>(clkPaymentTypes); }, TFirstItem::Brak);
    PersonGrid = AddElementGrid<TPerson>(
        QStringLiteral("Osoby kontaktowe"), &TContrahent::persons,
        {RowNumberColumn(QStringLiteral("Lp."), 25),
         TextColumn<TPerson>(QStringLiteral("Osoba kontaktowa"), 144,
                             [](const TPerson &p) { return p.name.text() + QLatin1Char(' ') + p.surname.text(); })},
        nullptr, fnPersonFrame);
    PlantGrid = AddElementGrid<TContrahentPlant>(
        QStringLiteral("Instalacje"), &TContrahent::plants,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TContrahentPlant>(QStringLiteral("Instalacja"), 159,
                                      [](const TContrahentPlant &p) { return p.name.text(); }),
         TextColumn<TContrahentPlant>(QStringLiteral("Oddział"), 125,
                                      [](const TContrahentPlant &p) {
                                          return p.contrahent_dep ? p.contrahent_dep->name.text()
                                                                  : QStringLiteral("Brak");
                                      })},
        nullptr, fnContrahentPlantFrame);
    // A person or an installation that documents name stays.
    PersonGrid->DeleteRefusal = [](const TBean &person) {
        // An empty text means the person may be deleted. The reason given by the shared helper is
        // replaced by wording that fits the contractor's contact persons.
        return PersonDeleteRefusal(person).isEmpty()
                   ? QString()
                   : QStringLiteral("Nie można usunąć osoby, która występuje w DPU lub załączniku nr 7.");
    };
    PersonGrid->DeleteQuestion = PersonDeleteQuestion;
    // An empty answer lets the deletion go on. An installation that is not stored yet, with an Id
    // of 0 or less, gets it without a query to the database.
    PlantGrid->DeleteRefusal = [](const TBean &bean) {
        const auto &plant = static_cast<const TContrahentPlant &>(bean);
        if (plant.Id <= 0 || ConnectedDao().CountContrahentPlantUses(plant))
            return QString();
        return QStringLiteral("Nie można usunąć instalacji kontrahenta użytej w sprawozdaniu");
    };
    PlantGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć instalację: <sel>") +
               static_cast<const TContrahentPlant &>(bean).name.text() + QStringLiteral("</sel>?");
    };
    // The installation editor offers the departments of the contractor being edited.
    PlantGrid->OpenEditor = [this, open = PlantGrid->OpenEditor](const TBeanPtr &plant,
                                                                 std::function<void()> confirmed) {
        // The installation editor reads its departments from this shared pointer, so it must be
        // set before the panel opens. The earlier OpenEditor was captured by value in open, which
        // is why this call reaches the earlier routine and not the wrapper itself.
        PlantEditorContrahent() = Bean();
        open(plant, std::move(confirmed));
    };

    // The signal arrives when the page has already changed, so PageChanging cannot prevent a move
    // but has to go back.
    connect(Pager, &QTabWidget::currentChanged, this, [this](int index) { PageChanging(index); });
    // The signal idClicked comes only from a user's click. A kind set by code does not get here,
    // so ShowBean applies the visibility itself.
    connect(FKind, &QButtonGroup::idClicked, this, [this](int) {
        ApplyKindVisibility();
        // The nationality is proposed only for a new contractor turned into a person, and only
        // into a blank field, so a text typed before or stored earlier is never replaced.
        if (Bean() && Bean()->Id == 0 && RadioGroupValue(FKind) == 1 && TextEditText(FNationality).trimmed().isEmpty())
            SetTextEditText(FNationality, QStringLiteral("polskie"));
        CheckModified();
    });
    resize(640, 640);
}

void TContrahentFrame::ResetFrame()
{
    TBeanEditFrameOf<TContrahent>::ResetFrame();
    SaveBeanBtn->setEnabled(MayEditContrahents());
    // Each opening starts on the first page, and m_page must agree with the pager, as it is the
    // page PageChanging returns to.
    m_page = 0;
    Pager->setCurrentIndex(0);
}

// The details are loaded before the base runs, because the base fills the fields and grids from
// the bean. A new contractor, with Id 0, has nothing to load. Caption, row visibility and the
// department list come after the base, since they use Bean() and the kind shown.
void TContrahentFrame::ShowBean(const TBeanPtr &bean)
{
    const auto contrahent = std::static_pointer_cast<TContrahent>(bean);
    if (contrahent && contrahent->Id != 0)
        ContrahentEditorBF().LoadContrahent(contrahent);
    TBeanEditFrameOf<TContrahent>::ShowBean(bean);
    ShowCaption();
    ApplyKindVisibility();
    Departments->SetContrahent(Bean());
}

// An Id of 0 or less means not stored yet, and then the caption is the fixed text for a new
// contractor, whatever name has been typed.
void TContrahentFrame::ShowCaption()
{
    const auto contrahent = Bean();
    CaptionLabel->setText(!contrahent || contrahent->Id <= 0 ? QStringLiteral("Nowy kontrahent")
                                                             : contrahent->short_name.text());
}

// The caption is renewed after the base has run, so that it shows a changed short name, or the
// name in place of the text for a new contractor. An exception from the base skips this and the
// refresh of the alerts.
void TContrahentFrame::SaveBean()
{
    TBeanEditFrameOf<TContrahent>::SaveBean();
    ShowCaption();
    // A permit of the contractor may have come or gone.
    AlertBA().RefreshContrahentsWithoutPermit();
}

// Shows the rows noted for the current kind and hides the other noted ones; a value below 0 counts
// as kind 0. For kind 1 the PESEL row appears and the REGON row goes. The hidden input keeps its
// text, so a click on the wrong kind loses nothing; clearing is left to StoreBean.
void TContrahentFrame::ApplyKindVisibility()
{
    const int kind = std::max(0, RadioGroupValue(FKind));
    // The row is found through the form layout of the field's own parent, as the fields are laid
    // out there; a field whose parent has no form layout is passed over.
    for (const auto &[field, kinds] : m_kindRows)
        if (auto *form = qobject_cast<QFormLayout *>(field->parentWidget()->layout()))
            SetFormRowVisible(form, field, kinds.contains(kind));
}

// The id of a type is read from the property that FillTypeListBox put on the box, so the answer
// does not depend on captions or on the order of the boxes.
QList<int> TContrahentFrame::TickedTypeIds() const
{
    QList<int> ids;
    for (QCheckBox *box : TypePanel->findChildren<QCheckBox *>())
        if (box->isChecked())
            ids << box->property("typeId").toInt();
    return ids;
}

void TContrahentFrame::FillTypeListBox()
{
    // The old boxes are deleted at once and not with deleteLater, because TickedTypeIds searches
    // the children of the panel and would still count boxes waiting for deletion. A deleted box
    // also leaves its layout.
    for (QCheckBox *box : TypePanel->findChildren<QCheckBox *>())
        delete box;
    QList<int> linked;
    if (Bean())
        for (const TDictionaryElementPtr &type : Bean()->types)
            linked << type->Id;
    for (const TDictionaryElementPtr &type : ContrahentTypes()) {
        auto *box = new QCheckBox(type->content.text(), TypePanel);
        box->setProperty("typeId", type->Id);
        // The tick is set before the signal is connected, so filling the boxes does not run
        // CheckModified for each of them.
        box->setChecked(linked.contains(type->Id));
        connect(box, &QCheckBox::toggled, this, [this] { CheckModified(); });
        m_typeLayout->addWidget(box);
    }
}

bool TContrahentFrame::HasChanges()
{
    return TBeanEditFrameOf<TContrahent>::HasChanges();
}

// Both names are trimmed and turned into a key by the same function before they are compared, so
// the same rules apply to each side. The contractor himself is skipped by his Id; a new one has Id
// 0 and is compared with the whole cached list. Only contractors in that list can be found as
// duplicates.
bool TContrahentFrame::IsShortNameFree() const
{
    const QString key = ContrahentNameKey(TextEditText(FShortName).trimmed());
    const int id = Bean() ? Bean()->Id : 0;
    for (const TContrahentPtr &other : CachedContrahentList())
        if (other->Id != id && ContrahentNameKey(other->short_name.text().trimmed()) == key)
            return false;
    return true;
}

bool TContrahentFrame::ValidateInput()
{
    return TBeanEditFrameOf<TContrahent>::ValidateInput();
}

// Prepares the contractor for the store: it checks the right, tidies the texts, clears the data of
// other kinds and fills in a missing company. The order matters, because the copy given to the
// service is made only after these steps and has to contain their results.
void TContrahentFrame::StoreBean(TContrahent &bean)
{
    RequireRight(kNoRightToSaveContrahent);
    // The name is entered in a field of several lines but kept as one. The breaks are dropped
    // without a space, so "ABC" over "DEF" becomes "ABCDEF".
    bean.longname = QString(bean.longname.text()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).trimmed();
    bean.short_name = bean.short_name.text().trimmed();
    bean.code = bean.code.text().trimmed();
    // Only the kind's own data is kept.
    if (bean.kind == 2) {
        // A foreign firm, kind 2, loses voivodship, poviat and commune here, and PESEL and
        // document number in the next test. A person, kind 1, loses the foreign address and
        // country, and then REGON and the BDO number. A domestic firm, kind 0, loses the foreign
        // address and country, PESEL and the document number.
        bean.voivodship = nullptr;
        bean.poviat = nullptr;
        bean.commune = nullptr;
    } else {
        bean.foreign_address = QString();
        bean.foreign_country = QString();
    }
    if (bean.kind != 1) {
        bean.pesel = QString();
        bean.doc_number = QString();
    } else {
        bean.regon = QString();
        bean.bdo_number = QString();
    }
    if (!bean.company)
        bean.company = WorkingContext().CurrentCompany;
    // The service gets a shared copy, and its state is taken over only when the call has returned.
    // If it throws, the bean has the tidied fields but nothing set by the service.
    auto stored = std::make_shared<TContrahent>(bean);
    ContrahentEditorBF().StoreContrahent(stored);
    bean = *stored;
    // The sub-lists show what is stored: removed stored beans are gone.
    const auto live = [](auto &list) {
        // Beans marked as deleted must stay in the lists until the service has seen them, as the
        // mark is what tells it of the removal. They are therefore taken out only now, after the
        // store.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto &b) { return b->Deleted; }), list.end());
    };
    live(bean.persons);
    live(bean.plants);
    live(bean.departments);
    live(bean.decisions);
}

// Guards the departments page. Departments belong to a stored contractor, so a contractor without
// a positive Id or with pending changes is kept on the page he was on. With m_page 0 and a click
// on page 1, the pager is already at 1 when this runs and is set back to 0.
void TContrahentFrame::PageChanging(int index)
{
    if (index == 1 && (HasChanges() || !Bean() || Bean()->Id <= 0)) {
        MainServices().ShowInfo(QStringLiteral("Przed przejściem do edycji oddziałów należy zapisać zmiany."));
        // Setting the page back would emit currentChanged and enter this method again; the blocker
        // keeps the signal silent until the end of the block.
        const QSignalBlocker blocker(Pager);
        Pager->setCurrentIndex(m_page);
        return;
    }
    // Reached only for an allowed change, so m_page holds the last page the user was really let
    // into.
    m_page = index;
    if (index == 1) {
        // The contractor is handed over on each entry, so the list works on the bean as it is
        // after the latest save.
        Departments->SetContrahent(Bean());
        // Placed inside the page as the navigator places a frame in the window.
        Departments->AdjustWidth();
        Departments->AdjustHeight();
        // The grid is laid out last, because it depends on the width and height just adjusted.
        Departments->LayoutGrid();
    }
}

// The links between contractors and types are loaded again for the whole cached list, since a
// removed or renamed type may concern many of them. Then the editor is shown again from its list
// bean, which rebuilds the boxes; without a list bean it is left as it is.
void TContrahentFrame::ContrahentTypesChanged()
{
    ContrahentEditorBF().LoadContrahentDictLinks(CachedContrahentList());
    if (ListBean)
        ShowBean(ListBean);
}
