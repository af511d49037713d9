/*
 * Binds contracts and property addresses to their lists and editors, mostly through small lambdas
 * that load a field from the bean, write it back and tell whether it differs. A contract gathers
 * its addresses in memory and one Store routine writes them with it, while a department's own
 * address has a Store of its own. Choosing a commune decides which agglomerations an address can
 * take, so the commune is settled before the agglomeration is looked up. The address chooser hands
 * its result over through two function-level statics: the caller's routine is set before the list
 * opens, and the picked address is set before that routine runs.
 */
#include "ContractUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

// The address as the contract's grid shows it.
QString ContractAddressLine(const TContractAddress &address)
{
    QString text = address.street.text() + QLatin1Char(' ') + address.house_nr.text();
    // The slash appears only with a flat number that is more than spaces: street Polna, house 5,
    // flat 3 gives "Polna 5/3", and a blank flat gives "Polna 5". Postal code and city follow in
    // either case.
    if (!address.flat_nr.text().trimmed().isEmpty())
        text += QLatin1Char('/') + address.flat_nr.text();
    return text + QLatin1Char(' ') + address.postal_code.text() + QLatin1Char(' ') + address.city.text();
}

QString ContrahentShortName(const TContract &contract)
{
    return contract.contrahent ? contract.contrahent->short_name.text() : QString();
}

// A missing commune counts as 0, so two missing communes compare equal. Callers that need a real
// match must also test the pointer.
int CommuneIdOf(const TCommunePtr &commune)
{
    return commune ? commune->Id : 0;
}

// Returned by reference so that the list can write the slot and the chooser's routine can read it.
// The static shares ownership, which keeps the last chosen address alive until another replaces
// it.
TContractAddressPtr &ChosenPszokAddress()
{
    static TContractAddressPtr chosen;
    return chosen;
}

// One slot for the whole program: each opening of the chooser replaces the routine left by the one
// before. It is empty until the first opening, so it must be tested before the call.
std::function<void()> &OnPszokAddressChosen()
{
    static std::function<void()> routine;
    return routine;
}

} // namespace

// ================================================================ list (58)

TContractListFrame::TContractListFrame()
{
    SetEditorPanel(fnContractFrame);
    Delete = [](TContract &contract) { ConnectedDao().SetContractDeleted(contract); };
}

void TContractListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista umów"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Numer umowy"), 109, [](const TContract &c) { return c.number.text(); }),
                Text(QStringLiteral("Kontrahent"), 100, ContrahentShortName)});
}

void TContractListFrame::FetchBeans()
{
    // The cache is reloaded before it is read, so the list picks up contracts saved or deleted
    // since the last fetch.
    ReloadCachedList(clkContracts);
    Beans = CachedList<TContract>(clkContracts);
}

// The new contract becomes the selected bean with today as its conclusion date, which already
// meets the editor's rule for that required field.
void TContractListFrame::BeforeAdd()
{
    auto contract = std::make_shared<TContract>();
    contract->created = QDate::currentDate();
    SelectedBean = contract;
}

void TContractListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // A stored contract is read anew with its live addresses.
    if (bean && bean->Id > 0)
        ConnectedDao().GetContract(std::static_pointer_cast<TContract>(bean));
    // The read above has to come first: it is given the same shared object that is opened here, so
    // the editor shows what was just read. A null bean or a new one with Id 0 goes straight to the
    // base class.
    TBeanListFrameOf<TContract>::OpenEditor(bean, replace);
}

QString TContractListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć umowę na liście");
    case 1:
        // The number is taken only when something is selected; otherwise the question is built
        // with an empty name instead of following a null pointer.
        return QStringLiteral("Czy na pewno usunąć umowę <sel>") +
               (SelectedBean ? Selected()->number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Umowa została usunięta");
    }
}

// ================================================================ contract (146)

TContractFrame::TContractFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Umowa"));
    AddPage(QStringLiteral("Dane podstawowe"));
    FNumber = AddTextField(QStringLiteral("Numer umowy"), &TContract::number);
    MarkRequired(FNumber);
    FBreakeRules = AddFlagField(QStringLiteral("Łamie regulamin"), &TContract::breake_rules);
    FCreated = AddDateField(QStringLiteral("Data zawarcia"), &TContract::created);
    MarkRequired(FCreated);
    FExpires = AddDateField(QStringLiteral("Data wygaśnięcia"), &TContract::expires);
    ClearExpires = AddDateClearButton(FExpires, QStringLiteral("Wyczyść datę"));
    FTerminated = AddDateField(QStringLiteral("Data rozwiązania"), &TContract::termineted);
    ClearTerminated = AddDateClearButton(FTerminated, QStringLiteral("Wyczyść datę"));
    BeginGroup(QStringLiteral("Rodzaje umowy"));
    KeoCheckBox = AddFlagField(QStringLiteral("Odbiór odpadów komunalnych"), &TContract::kind_keo);
    OzbCheckBox = AddFlagField(QStringLiteral("Odbiór nieczystości"), &TContract::kind_ozb);
    EndGroup();

    BeginGroup(QStringLiteral("Kontrahent"));
    Owner = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz"));
    Owner->Changed = [this] { CheckModified(); };
    FContrahentL = Owner->Name;
    ChooseContrahentButton = Owner->Choose;
    FSearchContrahent = Owner->Search;
    // The owner field holds a whole object, but changes are judged by Id, with 0 for no owner. Two
    // separate objects for the same contrahent therefore do not mark the contract as modified.
    AddCustomField(
        QStringLiteral("Nazwa"), Owner, true, [this](const TBean &bean) { Owner->Take(Of(bean).contrahent); },
        [this](TBean &bean) { Of(bean).contrahent = Owner->Chosen; },
        [this](const TBean &bean) { return Owner->ChosenId() != (Of(bean).contrahent ? Of(bean).contrahent->Id : 0); });
    EndGroup();

    AddRule(
        FContrahentL, [this] { return Owner->Chosen != nullptr; }, QStringLiteral("Należy wybrać kontrahenta"));
    AddRule(
        FNumber, [this] { return !FNumber->text().trimmed().isEmpty(); }, QStringLiteral("Należy wpisać numer umowy"));
    AddRule(
        FCreated, [this] { return DateEditValue(FCreated).isValid(); },
        QStringLiteral("Należy podać datę rozpoczęcia umowy"));
    // One ticked box of the two is enough, and both may be ticked. The rule is tied to the first
    // box although it reads both.
    AddRule(
        KeoCheckBox, [this] { return KeoCheckBox->isChecked() || OzbCheckBox->isChecked(); },
        QStringLiteral("Należy zaznaczyć rodzaj umowy"));
    AddRule(
        FTerminated,
        [this] {
            const QDate ended = DateEditValue(FTerminated);
            // An empty termination date passes. For a contract concluded on 10 May, termination on
            // 10 May is accepted and on 9 May refused.
            return !ended.isValid() || ended >= DateEditValue(FCreated);
        },
        QStringLiteral("Data rozwiązania umowy nie może być wcześniejsza niż data jej rozpoczęcia"));

    AddPage(QStringLiteral("Adresy nieruchomości"));
    AddressGrid = AddElementGrid<TContractAddress>(
        QString(), &TContract::addresses,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TContractAddress>(QStringLiteral("Adres"), 229, ContractAddressLine)},
        nullptr, fnContractAddressFrame);
    AddressGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    AddressGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć adres na liście");
    AddressGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć adres?"); };
    AddressGrid->DeletedMessage = QStringLiteral("Adres został usunięty");
    // The first address of a contract with an owner starts from the owner's address.
    AddressGrid->NewElement = [this] {
        auto address = std::make_shared<TContractAddress>();
        // This dash is a starting value; the owner's postal code overwrites it when the owner's
        // address is copied below.
        address->postal_code = QStringLiteral("-");
        const TContrahentPtr &owner = Owner->Chosen;
        // Needs a chosen owner and an empty grid, so a second address starts blank. The values are
        // copied into the new address, which can then be edited without touching the owner.
        if (owner && AddressGrid->ShownElements().empty()) {
            address->street = owner->street.text();
            address->house_nr = owner->house_nr.text();
            address->flat_nr = owner->flat_nr.text();
            address->postal_code = owner->postal_code.text();
            address->city = owner->city.text();
        }
        return address;
    };
    Store = [](TContract &contract) {
        // The department is set on every save, not just the first, so the contract always goes
        // under the department current at that moment.
        contract.department = WorkingContext().CurrentDepartment;
        // Outer spaces are dropped before storing, in line with the number rule, which also looks
        // at the trimmed text: " 12/A " is stored as "12/A".
        contract.number = contract.number.text().trimmed();
        // The save works on a shared copy because the routine receives a plain reference and has
        // no shared pointer to pass on.
        auto held = std::make_shared<TContract>(contract);
        ConnectedDao().SaveContract(held);
        // The Id is copied back by hand since the save was given the copy. Without this a new
        // contract would keep Id 0 here and still be titled as new by ShowBean.
        contract.Id = held->Id;
        // Stored: the removed addresses leave the list.
        std::erase_if(contract.addresses, [](const TContractAddressPtr &address) { return address->Deleted; });
    };
    resize(620, 560);
}

void TContractFrame::ResetFrame()
{
    TBeanEditFrameOf<TContract>::ResetFrame();
    // The owner search is refilled at each reset, after the base class has reset the frame.
    Owner->FillSearch();
}

void TContractFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TContract>::ShowBean(bean);
    const TContractPtr contract = Bean();
    TitleLabel->setText(contract && contract->Id > 0 ? contract->number.text() : QStringLiteral("Nowa umowa"));
    // A new contract opens on the first page, where its required fields are. For a stored one the
    // current page is left alone here.
    if (Pager && contract && contract->Id == 0)
        Pager->setCurrentIndex(0);
}

// ================================================================ address (147, 529)

TContractAddressFrame::TContractAddressFrame(bool ownAddress) : m_ownAddress(ownAddress)
{
    // Only the department's own address is saved directly, and only then is Store set below. An
    // address of a contract gets no Store here, because the contract's save writes it.
    SetDirectSave(ownAddress);
    CaptionLabel->setText(QStringLiteral("Dane adresowe"));
    FCommune = new QComboBox(FieldsPanel);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex. Code that sets
    // the row itself must therefore call CommuneChosen too, as the loader below does.
    connect(FCommune, &QComboBox::activated, this, [this] {
        CommuneChosen();
        CheckModified();
    });
    AddCustomField(
        QStringLiteral("Gmina "), FCommune, true,
        [this](const TBean &bean) {
            const TContractAddress &address = Of(bean);
            int index = -1;
            // A stored address, or one that has a commune, is matched by commune Id: with communes
            // 3, 7 and 9 in m_infos, commune 7 selects row 1. No match leaves the combo without a
            // choice. A new address without a commune gets the sole entry when there is exactly
            // one.
            if (address.Id > 0 || address.commune) {
                for (std::size_t i = 0; i < m_infos.size(); ++i)
                    if (CommuneIdOf(m_infos[i]->commune) == CommuneIdOf(address.commune) && address.commune)
                        index = int(i);
            } else if (m_infos.size() == 1) {
                index = 0;
            }
            FCommune->setCurrentIndex(index);
            // Refills the agglomerations for the row just set, which the agglomeration field needs
            // in order to find its own row.
            CommuneChosen();
        },
        [this](TBean &bean) {
            // With no commune chosen the bean keeps the one it had, and the check below reports no
            // change.
            if (const TCommuneInfoPtr info = ChosenInfo())
                Of(bean).commune = info->commune;
        },
        [this](const TBean &bean) {
            const TCommuneInfoPtr info = ChosenInfo();
            return info && CommuneIdOf(info->commune) != CommuneIdOf(Of(bean).commune);
        });
    AddRule(
        FCommune, [this] { return ChosenInfo() != nullptr; }, QStringLiteral("Należy wybrać gminę"));
    TAdministrativeSelevtion *postal =
        AddPostalCodeAndCity(*this, &TContractAddress::postal_code, &TContractAddress::city);
    FPostalCode = postal->PostalCodeEdit;
    FCity = postal->CityEdit;
    AddTextField(QStringLiteral("Ulica"), &TContractAddress::street);
    AddTextField(QStringLiteral("Nr domu"), &TContractAddress::house_nr);
    AddTextField(QStringLiteral("Nr lokalu"), &TContractAddress::flat_nr);
    FAgglomeration = new QComboBox(FieldsPanel);
    connect(FAgglomeration, &QComboBox::activated, this, [this] { CheckModified(); });
    // Row 0 stands for no agglomeration, so rows run one ahead of the list: m_agglomerations[2] is
    // shown in row 3, and row 3 is read back as index 2. Loading, storing and comparing all rely
    // on this shift.
    AddCustomField(
        QStringLiteral("Aglomeracja"), FAgglomeration, false,
        [this](const TBean &bean) {
            const int id = Of(bean).agglomeration ? Of(bean).agglomeration->Id : 0;
            // Row 0 is the fallback when the bean has no agglomeration or its Id is not in the
            // list. An empty combo has no row 0, hence -1.
            int index = FAgglomeration->count() > 0 ? 0 : -1;
            for (std::size_t i = 0; i < m_agglomerations.size(); ++i)
                if (m_agglomerations[i]->Id == id)
                    index = int(i) + 1;
            FAgglomeration->setCurrentIndex(index);
        },
        [this](TBean &bean) {
            const int index = FAgglomeration->currentIndex();
            Of(bean).agglomeration = index >= 1 && index <= int(m_agglomerations.size())
                                         ? m_agglomerations[std::size_t(index - 1)]
                                         : nullptr;
        },
        [this](const TBean &bean) {
            const int index = FAgglomeration->currentIndex();
            const int chosen =
                index >= 1 && index <= int(m_agglomerations.size()) ? m_agglomerations[std::size_t(index - 1)]->Id : 0;
            // An empty combo never counts as a change. That is the case for own addresses, where
            // the combo is hidden and never filled, and while no commune is chosen.
            return FAgglomeration->count() > 0 && chosen != (Of(bean).agglomeration ? Of(bean).agglomeration->Id : 0);
        });
    SetFieldVisible(FAgglomeration, !ownAddress);
    if (ownAddress) {
        Store = [](TContractAddress &address) {
            // A department already set is kept; the current one just fills a gap. The contract's
            // Store differs here and sets it every time.
            if (!address.department)
                address.department = WorkingContext().CurrentDepartment;
            auto held = std::make_shared<TContractAddress>(address);
            ConnectedDao().SaveContractAddress(held);
            address.Id = held->Id;
        };
    }
    resize(560, 330);
}

void TContractAddressFrame::ResetFrame()
{
    TBeanEditFrameOf<TContractAddress>::ResetFrame();
    ReloadCachedList(clkCommuneInfos);
    m_infos = CachedList<TCommuneInfo>(clkCommuneInfos);
    // The combo must be filled from the same m_infos that is indexed later, since ChosenInfo uses
    // the row number directly as the list index.
    PopulateCommuneInfoCombo(FCommune, true, m_infos);
}

void TContractAddressFrame::ShowBean(const TBeanPtr &bean)
{
    // The list has to be there before the base class loads the fields, because the commune loader
    // searches it. While it stays empty, it is fetched again at each showing.
    if (m_infos.empty())
        ResetFrame();
    TBeanEditFrameOf<TContractAddress>::ShowBean(bean);
    // The wording is chosen while the Id still tells new from stored; Store gives a new address
    // its Id.
    if (m_ownAddress)
        SavedMessage = bean && bean->Id > 0 ? QStringLiteral("Zmiany zostały zapisane")
                                            : QStringLiteral("Pozycja została zapisana");
}

// Gives null when nothing is chosen (index -1) or the row lies outside the list, so callers test
// the result instead of the index.
TCommuneInfoPtr TContractAddressFrame::ChosenInfo() const
{
    const int index = FCommune->currentIndex();
    return index >= 0 && index < int(m_infos.size()) ? m_infos[std::size_t(index)] : nullptr;
}

void TContractAddressFrame::CommuneChosen()
{
    // The chosen commune's agglomerations, read with the entry.
    FAgglomeration->clear();
    // Old entries are dropped before the early return, so agglomerations of the previous commune
    // cannot remain when there is no choice.
    m_agglomerations.clear();
    const TCommuneInfoPtr info = ChosenInfo();
    if (!info || m_ownAddress)
        return;
    // Fills the entry itself, so its agglomerations can be taken from it on the next line.
    ConnectedDao().GetCommuneInfo(info);
    m_agglomerations = info->agglomerations;
    FAgglomeration->addItem(QStringLiteral("Brak"));
    for (const TAgglomerationPtr &agglomeration : m_agglomerations)
        FAgglomeration->addItem(agglomeration->name.text());
    FAgglomeration->setCurrentIndex(0);
}

// ================================================================ own addresses (528)

void OpenPszokAddressChooser(std::function<void(TContractAddressPtr)> take)
{
    // The address is looked up when the routine runs, not now, because nothing has been picked
    // yet. The routine is set before the panel opens so that a choice finds it in place.
    OnPszokAddressChosen() = [take = std::move(take)] { take(ChosenPszokAddress()); };
    MainServices().OpenChildFrame(fnPszokAddressListFrame);
}

TPszokAddressListFrame::TPszokAddressListFrame()
{
    SetEditorPanel(fnPszokAddressFrame);
    ChoseAddressBtn = NewChooseButton([this] { RunButtonHandler([this] { ChoseAddressBtnClick(); }); });
    ChoseAddressBtn->setText(QStringLiteral("Wybierz"));
}

void TPszokAddressListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Adresy nieruchomości"));
    using A = TContractAddress;
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 40),
                Text(QStringLiteral("Miejscowość"), 99, [](const A &a) { return a.city.text(); }),
                Text(QStringLiteral("Kod pocztowy"), 99, [](const A &a) { return a.postal_code.text(); }),
                Text(QStringLiteral("Adres"), 120, [](const A &a) { return a.street.text(); }),
                Text(QStringLiteral("Nr domu"), 70, [](const A &a) { return a.house_nr.text(); }),
                Text(QStringLiteral("Nr lokalu"), 60, [](const A &a) { return a.flat_nr.text(); }),
                Text(QStringLiteral("Gmina"), 100, [](const A &a) {
                    return a.commune ? a.commune->GetDisplayName() : QString();
                }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TPszokAddressListFrame::FetchBeans()
{
    ReloadCachedList(clkFreeContractAddresses);
    Beans = CachedList<TContractAddress>(clkFreeContractAddresses);
}

void TPszokAddressListFrame::BeforeAdd()
{
    auto address = std::make_shared<TContractAddress>();
    // Set before the editor opens; the address editor's Store then keeps this department.
    address->department = WorkingContext().CurrentDepartment;
    SelectedBean = address;
}

void TPszokAddressListFrame::ResetFrame()
{
    // Visibility comes first because PlaceButtons reads it to decide on the layout, and it is
    // called again at the end for that reason.
    ChoseAddressBtn->setVisible(IsChooserPlacement());
    TBeanListFrameOf<TContractAddress>::ResetFrame();
    PlaceButtons();
}

void TPszokAddressListFrame::PlaceButtons()
{
    TBeanListFrameOf<TContractAddress>::PlaceButtons();
    // The pointer is null until the constructor has created the button, so a layout pass before
    // that stops here.
    if (!ChoseAddressBtn)
        return;
    const bool chooser = ChoseAddressBtn->isVisible();
    ChoseAddressBtn->move(ButtonsLeft(), 60);
    // In the chooser the extra button takes height 60 and the others follow in steps of 40, at
    // 100, 140 and 180. Otherwise they stay where the base class has just put them.
    if (chooser) {
        AddBeanBtn->move(ButtonsLeft(), 100);
        EditBeanBtn->move(ButtonsLeft(), 140);
        DeleteBeanBtn->move(ButtonsLeft(), 180);
    }
}

void TPszokAddressListFrame::BeanGridDblClickCell(int row, int column)
{
    // In the chooser a double click on a row above 0 picks the address; row 0 and the ordinary
    // list keep the base behaviour. The click handling runs first because the choice is made from
    // SelectedId.
    if (IsChooserPlacement() && row > 0) {
        TBeanListFrameOf<TContractAddress>::BeanGridClickCell(row, column);
        RunButtonHandler([this] { ChoseAddressBtnClick(); });
        return;
    }
    TBeanListFrameOf<TContractAddress>::BeanGridDblClickCell(row, column);
}

void TPszokAddressListFrame::ChoseAddressBtnClick()
{
    // The choice goes by Id through the list's beans; when none is found the user is told and
    // neither static is touched.
    const TContractAddressPtr address = std::static_pointer_cast<TContractAddress>(ListBeanWithId(SelectedId));
    if (!address) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć adres na liście"));
        return;
    }
    // Must precede the call below, as the routine reads the address from this slot. The test
    // guards against calling an empty std::function, which throws.
    ChosenPszokAddress() = address;
    if (OnPszokAddressChosen())
        OnPszokAddressChosen()();
}

QString TPszokAddressListFrame::GetListMessage(int kind)
{
    return kind == 0 ? QStringLiteral("Należy zaznaczyć obiekt na liście") : QString();
}
