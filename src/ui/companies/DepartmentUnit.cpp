/*
 * Builds the editor of one department on three pages and binds each input to a member of the bean,
 * so that filling, saving and detecting changes run through the inherited frame. A stored
 * department is loaded in full before its inputs are filled. Saving goes through the rules and the
 * Store function set up in the constructor, which completes a new department before it is stored.
 * Linking with BDO is handed to a separate frame and needs a saved department without pending
 * changes.
 */
#include "DepartmentUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "BeansFees.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "CompanyRights.h"
#include "CompanyUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PersonElements.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// An item per text; the member holds the chosen item's index.
QComboBox *AddIndexCombo(TBeanEditFrame &frame, const QString &caption, int TDepartment::*member,
                         const QStringList &items)
{
    auto *combo = new QComboBox(frame.FieldsPanel);
    // The position of an item is what gets stored, so reordering the texts or inserting one before
    // the end would change the meaning of saved departments.
    combo->addItems(items);
    QObject::connect(combo, &QComboBox::currentIndexChanged, &frame, [&frame] { frame.CheckModified(); });
    // The three functions in turn show the bean's value, write the input back and tell whether the
    // two differ.
    frame.AddCustomField(
        caption, combo, false,
        [combo, member](const TBean &bean) { combo->setCurrentIndex(static_cast<const TDepartment &>(bean).*member); },
        [combo, member](TBean &bean) { static_cast<TDepartment &>(bean).*member = combo->currentIndex(); },
        [combo, member](const TBean &bean) {
            return combo->currentIndex() != static_cast<const TDepartment &>(bean).*member;
        });
    return combo;
}

// The authority of the item: "Brak" none, else the cached authority.
TFeeRzgwPtr ChosenRzgw(const QComboBox *combo)
{
    // "Brak" takes item 0, so the list is shifted by one: item 3 is list[2], while item 0 gives -1
    // and so nil. The upper bound guards against a cached list that has become shorter since the
    // combo was filled.
    const int index = combo->currentIndex() - 1;
    const TFeeRzgwList &list = CachedFeeRzgwList();
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : nullptr;
}

// No authority counts as 0, which lets two choices be compared by number without null checks and
// regardless of which object represents the authority.
int RzgwNumber(const TFeeRzgwPtr &rzgw)
{
    return rzgw ? rzgw->rzgw_id : 0;
}

} // namespace

TDepartmentFrame::TDepartmentFrame()
{
    // This editor stores its bean itself through Store, unlike an editor of list members that only
    // confirms into the bean.
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Oddział"));
    SavedMessage = QStringLiteral("Dane oddziału zostały zapisane");

    AddPage(QStringLiteral("Dane podstawowe"));
    FShortName = AddTextField(QStringLiteral("Nazwa skrócona"), &TDepartment::name);
    MarkRequired(FShortName);
    FShortName->setToolTip(QStringLiteral("Nazwa skrócona oddziału jest używana tylko na listach wyboru w programie."));
    FLongname = AddMemoText(*this, QStringLiteral("Nazwa"), &TDepartment::longname, false);
    FLongname->setToolTip(QStringLiteral("Nazwa oddziału jest używana na dokumencie KPO w miejscu przeznaczenia "
                                         "odpadów oraz opcjonalnie w miejscu prowadzenia działalności."));
    // The returned Area ties the postal code and city to the administrative combos. It must exist
    // before AddAreaCombos below, which receives it by dereferencing.
    Area = AddPostalCodeAndCity(*this, &TDepartment::postal_code, &TDepartment::city);
    FStreet = AddTextField(QStringLiteral("Ulica"), &TDepartment::street);
    FHouse = AddTextField(QStringLiteral("Nr domu"), &TDepartment::house_nr);
    FFlat = AddTextField(QStringLiteral("Nr lokalu"), &TDepartment::flat_nr);
    AddAreaCombos(*this, *Area, &TDepartment::voivodship, &TDepartment::poviat, &TDepartment::commune);
    FPhone = AddTextField(QStringLiteral("Telefon"), &TDepartment::phone);
    FFax = AddTextField(QStringLiteral("Faks"), &TDepartment::fax);
    FEmail = AddTextField(QStringLiteral("E-mail"), &TDepartment::email);
    FBdoNumber = AddTextField(QStringLiteral("Numer MPD"), &TDepartment::bdo_number);

    AddPage(QStringLiteral("Dane dodatkowe"));
    const QString datesHint = QStringLiteral("Data rozpoczęcia i zakończenia działalności są przenoszone na "
                                             "zestawienie zbiorcze o odpadach od 2011 roku.");
    FStartDate = AddDateField(QStringLiteral("Rozpoczęcie działalności"), &TDepartment::start_date);
    FEndDate = AddDateField(QStringLiteral("Zakończenie działalności"), &TDepartment::end_date);
    for (QDateEdit *date : {FStartDate, FEndDate})
        date->setToolTip(datesHint);
    ClearEndDate = AddDateClearButton(FEndDate, QStringLiteral("Usuń datę"));
    // The authority by its dictionary number, whatever its place in the list.
    FRzgw = new QComboBox(FieldsPanel);
    FRzgw->setToolTip(QStringLiteral("Należy wybrać właściwy Regionalny Zarząd Gospodarki Wodnej"));
    connect(FRzgw, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("RZGW"), FRzgw, false,
        [this](const TBean &bean) {
            // The items are rebuilt on each showing, so they follow the cached list and keep the
            // positions ChosenRzgw relies on.
            FRzgw->clear();
            FRzgw->addItem(QStringLiteral("Brak"));
            int chosen = 0;
            const TFeeRzgwList &list = CachedFeeRzgwList();
            for (int i = 0; i < int(list.size()); ++i) {
                FRzgw->addItem(list[std::size_t(i)]->name);
                // Number 0 means no authority, so it must not match an entry. An authority found
                // at list position 2 selects item 3, because "Brak" comes first.
                if (RzgwNumber(Of(bean).rzgw) != 0 && list[std::size_t(i)]->rzgw_id == RzgwNumber(Of(bean).rzgw))
                    chosen = i + 1;
            }
            FRzgw->setCurrentIndex(chosen);
        },
        [this](TBean &bean) { Of(bean).rzgw = ChosenRzgw(FRzgw); },
        [this](const TBean &bean) { return RzgwNumber(ChosenRzgw(FRzgw)) != RzgwNumber(Of(bean).rzgw); });
    CarNumberGrid = AddCarNumberGrid(*this, &TDepartment::car_numbers);
    AddFlagField(QStringLiteral("Punkt zbierania ZSEiE"), &TDepartment::zseie_report);
    AddFlagField(QStringLiteral("Zakład przetwarzania ZSEiE"), &TDepartment::zseie_processing);
    PersonGrid = AddPersonGrid(*this, &TDepartment::persons);

    AddPage(QStringLiteral("Stacja demontażu"));
    CertificateGroup = BeginGroup(QStringLiteral("Zaśw. o demontażu pojazdów"));
    FCertDecisionType1 = AddIndexCombo(*this, QStringLiteral("Rodzaj decyzji"), &TDepartment::cert_decision_1,
                                       {QStringLiteral("zezwolenie"), QStringLiteral("pozwolenie"),
                                        QStringLiteral("pozwolenie zintegrowane"), QStringLiteral("decyzja")});
    // The second part of the kind ("zezwolenie" on "zbieranie odpadów").
    FCertDecisionType2 =
        AddIndexCombo(*this, QString(), &TDepartment::cert_decision_2,
                      {QStringLiteral("zbieranie odpadów"), QStringLiteral("gospodarowanie odpadami")});
    FDisContractAdm = AddTextField(QStringLiteral("Pozwolenie wydane przez"), &TDepartment::dis_contract_adm);
    EndGroup();

    SynchronizeBdoBtn = new QPushButton(QStringLiteral("Synchronizacja z BDO"), MainPanel);
    // Below the pages, whichever is shown.
    AddBottomButton(SynchronizeBdoBtn);
    connect(SynchronizeBdoBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SynchronizeBdoBtnClick(); }); });

    AddRule(
        FShortName, [this] { return !TextEditText(FShortName).isEmpty(); },
        QStringLiteral("Musisz wprowadzić skróconą nazwę oddziału"));
    // The department's own Id is passed so that it can keep its name; 0 stands for a new one,
    // which is compared with all the cached departments.
    AddRule(
        FShortName, [this] { return IsShortNameFree(TextEditText(FShortName), Bean() ? Bean()->Id : 0); },
        QStringLiteral("Istnieje już oddział o podanej nazwie"));
    AddRule(
        FEmail, [this] { return IsEmailFormatValid(TextEditText(FEmail)); },
        QStringLiteral("Podano niepoprawny format adresu e-mail"));

    // The right is checked here as well as in ResetFrame, where it only switches the button. A new
    // department, recognised by Id 0, gets the current company, and Permitted so that the list
    // shows it to users who do not see all.
    Store = [](TDepartment &department) {
        RequireCompanyPermission(kNoRightToSave);
        if (department.Id == 0) {
            department.default_ = false;
            department.company = WorkingContext().CurrentCompany;
            department.Permitted = true;
        }
        TCompanyBF &companies = *ServiceInstance<TCompanyBF>();
        companies.StoreDepartment(department);
        // The bean is loaded again right after the store, by the same call that ShowBean uses for
        // a stored department.
        companies.LoadDepartment(department);
    };
    resize(640, 620);
}

// Compares both names in upper case and goes through the whole cache, not the filtered list, so a
// name can be taken by a department the user does not see. With ownId 5, department 5 is passed
// over and its unchanged name stays free.
bool TDepartmentFrame::IsShortNameFree(const QString &name, int ownId) const
{
    const QString upper = AsciiUpper(name);
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        if (department->Id != ownId && AsciiUpper(department->name) == upper)
            return false;
    return true;
}

// After the inherited reset the editor starts on its first page, and saving is offered only to
// users with the company right.
void TDepartmentFrame::ResetFrame()
{
    TBeanEditFrameOf<TDepartment>::ResetFrame();
    Pager->setCurrentIndex(0);
    SaveBeanBtn->setEnabled(HasCompanyPermission());
}

void TDepartmentFrame::ShowBean(const TBeanPtr &bean)
{
    // A stored department is read in place before the inherited call copies its values into the
    // inputs; loading later would leave them showing the earlier state. A new one has no Id to
    // load by.
    if (bean && bean->Id > 0)
        ServiceInstance<TCompanyBF>()->LoadDepartment(static_cast<TDepartment &>(*bean));
    TBeanEditFrameOf<TDepartment>::ShowBean(bean);
    const auto department = Bean();
    if (!department)
        return;
    TitleLabel->setText(department->Id < 1 ? QStringLiteral("Nowy oddział") : department->name.text());
    // The MPD number of a department linked with BDO comes from there, so it can be typed only
    // while the department is not synchronized.
    FBdoNumber->setReadOnly(department->bdo_synchronized);
}

void TDepartmentFrame::SaveBean()
{
    // The title changes only after the inherited save has returned, so an error raised there
    // leaves the former name standing.
    TBeanEditFrameOf<TDepartment>::SaveBean();
    TitleLabel->setText(Bean()->name.text());
}

void TDepartmentFrame::SynchronizeBdoBtnClick()
{
    const auto department = Bean();
    if (!department)
        return;
    // The linking frame receives the list's bean, not the inputs, so unsaved edits would not be
    // part of it, and a department with Id 0 is not stored yet.
    if (HasChanges() || department->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zapisać oddział przed synchronizacją"));
        return;
    }
    RequireCompanyPermission(kNoRightToSave);
    // The linking frame is the BDO area's: it gets the department (its
    // company's BDO id through department->company) and tells when it is done.
    if (ListBean && !ListBean->company)
        ListBean->company = WorkingContext().CurrentCompany;
    OpenBdoLinkingFrame(*this, fnSynchronizeDepartmentWithBdoFrame, ListBean);
}
