/*
 * Edits one company: the constructor lays out three pages of fields bound to TCompany, adds the
 * rules for valid input and sets the Store hook that writes the company. ShowBean loads an already
 * stored company before the base class fills the fields, and SaveBean brings the title up to date
 * afterwards. The cached company list is used both to keep short names unique and to recognise the
 * first company. The bank account is one text in the company but two edits on screen, converted by
 * SplitAccountNumber and ComposeAccount. Linking with BDO starts from a saved company without
 * pending changes.
 */
#include "CompanyUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "CompanyRights.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PersonElements.h"
#include "ProgramUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// Letters outside a to z pass unchanged, so "łódź" becomes "łóDź". Two names that differ only in
// the case of a Polish letter therefore count as different.
QString AsciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

void SplitAccountNumber(const QString &stored, QString &prefix, QString &number)
{
    // Works on a trimmed copy and clears both outputs first, so an empty or blank account gives
    // two empty parts and no leftovers from the caller.
    const QString text = stored.trimmed();
    prefix.clear();
    number.clear();
    if (text.isEmpty())
        return;
    // An account that starts with a digit has no prefix: "12 3456" goes to the number whole.
    if (text.at(0).isDigit()) {
        number = text;
        return;
    }
    // Otherwise the first two characters are the prefix, whatever they are, and one blank after
    // them is dropped. "PL 12 3456" and "PL12 3456" both give "PL" and "12 3456". A lone "P" gives
    // the prefix "P" and an empty number.
    prefix = text.left(2);
    number = text.size() > 2 && text.at(2) == u' ' ? text.mid(3) : text.mid(2);
}

TCompanyFrame::TCompanyFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Firma"));
    SavedMessage = QStringLiteral("Dane firmy zostały zapisane");

    AddPage(QStringLiteral("Dane podstawowe"));
    FName = AddMemoText(*this, QStringLiteral("Nazwa firmy"), &TCompany::longname, true);
    FShortName = AddTextField(QStringLiteral("Nazwa skrócona"), &TCompany::shortname);
    MarkRequired(FShortName);
    FShortName->setToolTip(QStringLiteral("Nazwa skrócona jest używana na listach wyboru w programie."));
    Area = AddPostalCodeAndCity(*this, &TCompany::postal_code, &TCompany::city);
    FStreet = AddTextField(QStringLiteral("Ulica"), &TCompany::street);
    FHouseNr = AddTextField(QStringLiteral("Nr domu"), &TCompany::house_nr);
    FFlatNr = AddTextField(QStringLiteral("Nr lokalu"), &TCompany::flat_nr);
    AddAreaCombos(*this, *Area, &TCompany::voivodship, &TCompany::poviat, &TCompany::commune);
    FNip = AddTextField(QStringLiteral("NIP"), &TCompany::nip);
    FRegon = AddTextField(QStringLiteral("REGON"), &TCompany::regon);
    FPhone = AddTextField(QStringLiteral("Telefon"), &TCompany::phone);
    FFax = AddTextField(QStringLiteral("Faks"), &TCompany::fax);
    FEmail = AddTextField(QStringLiteral("E-mail"), &TCompany::email);

    AddPage(QStringLiteral("Dane dodatkowe"));
    FPkd = AddTextField(QStringLiteral("PKD"), &TCompany::pkd);
    FPkd->setToolTip(QStringLiteral("Kod PKD jest przenoszony do zestawienia zbiorczego o odpadach. Należy wpisać "
                                    "jeden lub więcej kodów po przecinku, zgodnie z zaleceniami urzędu "
                                    "marszałkowskiego."));
    FBdoNumber = AddTextField(QStringLiteral("Numer rejestrowy (BDO)"), &TCompany::bdo_number);
    FBankName = AddTextField(QStringLiteral("Nazwa banku"), &TCompany::bank_name);
    FBankName->setToolTip(QStringLiteral("Nazwa banku jest przenoszona na fakturę."));
    // These two edits are not bound to a member by AddTextField, so they report their changes
    // through CheckModified themselves.
    FAccountPrefix = NewTextEdit(FieldsPanel, 2, [this] { CheckModified(); });
    FAccountNumber = NewTextEdit(FieldsPanel, 32, [this] { CheckModified(); });
    FAccountNumber->setToolTip(QStringLiteral("Numer konta jest przenoszony na fakturę."));
    FAccountNumber->setPlaceholderText(QStringLiteral("00 0000 0000 0000 0000 0000 0000"));
    auto *account = new QWidget(FieldsPanel);
    auto *accountLayout = new QHBoxLayout(account);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    FAccountPrefix->setMaximumWidth(40);
    accountLayout->addWidget(FAccountPrefix);
    accountLayout->addWidget(FAccountNumber, 1);
    // The three functions show the account, write it back and tell whether it differs from the
    // stored one. The last two both go through ComposeAccount, so the comparison uses exactly the
    // text that would be saved: "PL 12 3456" is split for display and composes back to the same
    // text, hence no change.
    AddCustomField(
        QStringLiteral("Nr konta"), account, false,
        [this](const TBean &bean) {
            QString prefix, number;
            SplitAccountNumber(Of(bean).account_number, prefix, number);
            SetTextEditText(FAccountPrefix, prefix);
            SetTextEditText(FAccountNumber, number);
        },
        [this](TBean &bean) { Of(bean).account_number = ComposeAccount(); },
        [this](const TBean &bean) { return ComposeAccount() != QString(Of(bean).account_number); });
    FSwiftCode = AddTextField(QStringLiteral("Kod BIC (SWIFT)"), &TCompany::swift_code);
    FTaxOfficeCode = AddTextField(QStringLiteral("Kod urzędu skarbowego"), &TCompany::tax_office_code);
    FTaxOfficeCode->setToolTip(
        QStringLiteral("Czterocyfrowy kod urzędu skarbowego jest przenoszony do pliku JPK_V7M."));
    FStartDate = AddDateField(QStringLiteral("Rozpoczęcie działalności"), &TCompany::start_date);
    FEndDate = AddDateField(QStringLiteral("Zakończenie działalności"), &TCompany::end_date);
    const QString datesHint = QStringLiteral(
        "Data rozpoczęcia i zakończenia działalności są przenoszone na zestawienie zbiorcze o odpadach do roku 2010 "
        "włącznie. W kolejnych latach uwzględniane są daty z oddziałów.");
    for (QDateEdit *date : {FStartDate, FEndDate})
        date->setToolTip(datesHint);
    ClearEndDate = AddDateClearButton(FEndDate, QStringLiteral("Wyczyść datę"));
    // These are the widgets ShowBean shows or hides by period. The end date is represented by the
    // parent of its clear button, so that the button disappears together with the date.
    m_dateFields = {FStartDate, ClearEndDate->parentWidget()};
    FZseieNumber = AddTextField(QStringLiteral("Numer rejestrowy ZSEiE"), &TCompany::zseie_number);
    FZseieNumber->setToolTip(QStringLiteral("Numer rejestrowy ZSEiE obowiązywał do momentu utworzenia rejestru BDO, "
                                            "tj. do 24 stycznia 2018 r.\nJest umieszczany na sprawozdaniach:\n"
                                            "- zbiorczym o odpadach,\n- o zbieranym ZSEiE,\n- o przetworzonym ZSEiE."));
    PersonGrid = AddPersonGrid(*this, &TCompany::persons);

    AddPage(QStringLiteral("Dane dot. opakowań"));
    PackKindGroup = BeginGroup(QStringLiteral("Rodzaj podmiotu"));
    AddFlagField(QStringLiteral("Wytwarzający opakowania"), &TCompany::pack_producer);
    AddFlagField(QStringLiteral("Importujący opakowania"), &TCompany::pack_importer);
    AddFlagField(QStringLiteral("Eksportujący opakowania"), &TCompany::pack_exporter);
    AddFlagField(QStringLiteral("Wprowadzający produkty w opakowaniach"), &TCompany::prod_introducer);
    AddFlagField(QStringLiteral("Eksportujący produkty w opakowaniach"), &TCompany::prod_exporter);
    EndGroup();

    SynchronizeBdoBtn = new QPushButton(QStringLiteral("Synchronizacja z BDO"), MainPanel);
    // Below the pages, whichever is shown.
    AddBottomButton(SynchronizeBdoBtn);
    connect(SynchronizeBdoBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SynchronizeBdoBtnClick(); }); });

    AddRule(
        AsWidget(FName), [this] { return !MemoEditText(FName).isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę firmy"));
    AddRule(
        FShortName, [this] { return !TextEditText(FShortName).isEmpty(); },
        QStringLiteral("Należy wprowadzić skróconą nazwę firmy"));
    // The company's own Id is passed so that it does not collide with itself. Without a bean 0 is
    // used, which compares the name with all cached companies that have a real Id.
    AddRule(
        FShortName, [this] { return IsShortNameFree(TextEditText(FShortName), Bean() ? Bean()->Id : 0); },
        QStringLiteral("Istnieje już firma o podanej nazwie skróconej"));
    AddRule(
        FEmail, [this] { return IsEmailFormatValid(TextEditText(FEmail)); },
        QStringLiteral("Podano niepoprawny format adresu e-mail"));
    AddRule(
        FBdoNumber, [this] { return IsBdoNumberFormatValid(TextEditText(FBdoNumber)); },
        QStringLiteral("Numer BDO powinien składać się z 9 cyfr"));
    AddRule(
        FNip, [this] { return IsNipFormatValid(TextEditText(FNip)); },
        QStringLiteral("Numer NIP powinien składać się z 10 cyfr"));

    // The default flag is set before StoreCompany, so that it is written with the company. Loading
    // again afterwards brings the object in line with what was stored.
    Store = [](TCompany &company) {
        RequireCompanyPermission(kNoRightToSave);
        // The first company is the one chosen at start.
        if (CachedList<TCompany>(clkCompanies).empty())
            company.default_ = true;
        TCompanyBF &companies = *ServiceInstance<TCompanyBF>();
        companies.StoreCompany(company);
        companies.LoadCompany(company);
        // Set after LoadCompany, so the load cannot overwrite it. The company list leaves out
        // companies that are not permitted for users who do not see all.
        company.Permitted = true;
    };
    resize(640, 620);
}

// With "ALFA" cached under Id 3, the name "alfa" is refused for a new company but accepted for
// company 3 itself. The check goes by the cached list and does not query the database.
bool TCompanyFrame::IsShortNameFree(const QString &shortName, int ownId) const
{
    const QString name = AsciiUpper(shortName);
    for (const TCompanyPtr &company : CachedList<TCompany>(clkCompanies))
        if (company->Id != ownId && AsciiUpper(company->shortname) == name)
            return false;
    return true;
}

QString TCompanyFrame::ComposeAccount() const
{
    // Trimming removes the joining blank when one part is empty: no prefix and "12 3456" give "12
    // 3456", and two empty edits give an empty text.
    return (TextEditText(FAccountPrefix) + u' ' + TextEditText(FAccountNumber)).trimmed();
}

void TCompanyFrame::ResetFrame()
{
    TBeanEditFrameOf<TCompany>::ResetFrame();
    // The frame may have been left on another page, so it starts again on the first.
    Pager->setCurrentIndex(0);
    SaveBeanBtn->setEnabled(HasCompanyPermission());
}

void TCompanyFrame::ShowBean(const TBeanPtr &bean)
{
    // A new company has nothing to load. A stored one is loaded into the very object that was
    // passed in, before the base class copies its values to the fields; the other order would show
    // the values from before the load. The cast is unchecked, so the bean has to be a TCompany.
    if (bean && bean->Id > 0)
        ServiceInstance<TCompanyBF>()->LoadCompany(static_cast<TCompany &>(*bean));
    TBeanEditFrameOf<TCompany>::ShowBean(bean);
    const auto company = Bean();
    if (!company)
        return;
    TitleLabel->setText(company->Id < 1 ? QStringLiteral("Nowa firma") : company->shortname.text());
    // Once the company is linked with BDO, its number can no longer be typed over here.
    FBdoNumber->setReadOnly(company->bdo_synchronized);
    // The dates go to the summaries up to 2010 only.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // A period in 2010 shows the dates and one in 2011 hides them. Without a current period they
    // are hidden as well.
    const bool datesShown = period && PeriodYear(*period) < 2011;
    for (QWidget *field : m_dateFields)
        SetFieldVisible(field, datesShown);
}

void TCompanyFrame::SaveBean()
{
    TBeanEditFrameOf<TCompany>::SaveBean();
    // Runs after the base save, so a save that throws leaves the old title. For a new company this
    // replaces the "Nowa firma" heading with its short name.
    TitleLabel->setText(Bean()->shortname.text());
}

void TCompanyFrame::SynchronizeBdoBtnClick()
{
    const auto company = Bean();
    if (!company)
        return;
    // Pending edits exist only in the fields, and a company with Id 0 is not stored yet, so
    // linking has to wait for a save in both cases.
    if (HasChanges() || company->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zapisać firmę przed synchronizacją"));
        return;
    }
    // Only the length is tested, which also stops an empty number. That the characters are digits
    // is a matter for the rule on FBdoNumber.
    if (TextEditText(FBdoNumber).size() != 9) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić poprawny numer BDO"));
        return;
    }
    RequireCompanyPermission(kNoRightToSave);
    // The linking frame is the BDO area's: it gets the company and tells when it is done.
    OpenBdoLinkingFrame(*this, fnSynchronizeCompanyWithBdoFrame, ListBean);
}
