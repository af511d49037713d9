/*
 * Checks a user's BDO API key for one company, stores it and ties the company to the BDO company
 * the key belongs to. ShowBean resets the panel and picks the key to show, CheckApiBtnClick checks
 * what is typed, and a valid check goes on to SaveCredentials. FoundCompany carries the check's
 * result into that step, and Credentials supplies the record whose copy is written. Only after the
 * write do the screen, Bean and ListBean take the new values. A first link ends with fetching
 * BDO's dictionaries.
 */
#include "SynchronizeCompanyWithBdoUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoLinkDBUnit.h"
#include "BusinessServices.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

TSynchronizeCompanyWithBdoFrame::TSynchronizeCompanyWithBdoFrame()
    : TBdoLinkFrameOf<TCompany>({QStringLiteral("Nazwa firmy"), QStringLiteral("Numer rejestrowy (BDO)"),
                                 QStringLiteral("SaveCompanyBtn"),
                                 QStringLiteral("Nie masz uprawnień aby zmieniać dane firmy."),
                                 QStringLiteral("Dane firmy zostały zapisane")})
{
    Store = [](TCompany &company) { ServiceInstance<TBdoLinkDB>()->StoreCompanyData(company); };

    ApiGroup = new QGroupBox(QStringLiteral("Dane API"), MainPanel);
    auto *api = new QFormLayout(ApiGroup);
    FClientId = new QLineEdit(ApiGroup);
    FClientId->setObjectName(QStringLiteral("FClientId"));
    FClientSecret = new TSecretEdit(ApiGroup);
    CheckApiBtn = new QPushButton(QStringLiteral("Sprawdź"), ApiGroup);
    CheckApiBtn->setObjectName(QStringLiteral("CheckApiBtn"));
    SetTag(CheckApiBtn, 1);
    api->addRow(QStringLiteral("Client ID"), FClientId);
    api->addRow(QStringLiteral("Client Secret"), FClientSecret);
    api->addRow(QString(), CheckApiBtn);
    SideLayout->insertWidget(0, ApiGroup);

    m_bdoCompany = std::make_unique<TBdoCompanyView>(BdoGroup, BdoLayout);
    BdoCompany = m_bdoCompany.get();

    // Editing either part of the key takes the check's colour back.
    for (QLineEdit *edit : {FClientId, FClientSecret->Edit})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Neutral);
        });
    connect(CheckApiBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CheckApiBtnClick(); }); });
}

void TSynchronizeCompanyWithBdoFrame::ShowBean(const TBeanPtr &bean)
{
    // Colours and results of the company shown before must not stay beside the new one, so they
    // are cleared first.
    ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Neutral);
    FClientSecret->SetRevealed(false);
    const auto company = std::static_pointer_cast<TCompany>(bean);
    Credentials.reset();
    // A row counts only with the same company and both parts of the key filled. The loop does not
    // stop at a match, so of several matching rows the last one is used.
    if (company && CurrentUser() && UsersDao())
        for (const TBdoUserAuthPtr &row : UsersDao()->ListUserBdoCredentials(CurrentUser()))
            if (row->company && row->company->Id == company->Id && !row->client_id.isEmpty() &&
                !row->client_secret.isEmpty())
                Credentials = row;
    // Without a stored key an empty record takes its place, already bound to the user and the
    // company, because SaveCredentials copies that binding into what it writes.
    if (!Credentials) {
        Credentials = std::make_shared<TBdoUserAuth>();
        Credentials->user = CurrentUser();
        Credentials->company = company;
    }
    // Setting text from code does not emit textEdited, so filling the fields does not run the
    // handler that resets their colour.
    FClientId->setText(Credentials->client_id);
    FClientSecret->Edit->setText(Credentials->client_secret);
    // A company found for the previous bean must not be linked to this one.
    FoundCompany.reset();
    BdoCompany->Show(nullptr);
    ColourCredentialFields({FNip, BdoCompany->FBdoNip}, TCredentialColour::Neutral);
    TBdoLinkFrameOf<TCompany>::ShowBean(bean);
    CheckApiBtn->setEnabled(MayEditMasterData());
}

void TSynchronizeCompanyWithBdoFrame::CheckApiBtnClick()
{
    // The check ends in storing the key and linking the company.
    if (!Bean() || RefuseWithoutRight())
        return;
    // Both parts are trimmed here just as in SaveCredentials, so the key that is checked is also
    // the key that is stored.
    const TBdoCredentialCheck check =
        CheckBdoCredentials(FClientId->text().trimmed(), FClientSecret->Edit->text().trimmed(), Bean()->bdo_number,
                            QStringLiteral("Dane dostępowe dotyczą innej firmy (nr BDO: "));
    // An outcome other than Valid stores nothing and leaves FoundCompany as the last valid check
    // set it. Only Failed colours the key fields, and an empty message shows no dialog.
    if (check.Outcome != TBdoCredentialCheck::Valid) {
        if (check.Outcome == TBdoCredentialCheck::Failed)
            ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Failed);
        if (!check.Message.isEmpty())
            MainServices().ShowInfo(check.Message);
        return;
    }
    FoundCompany = check.Company;
    BdoCompany->Show(FoundCompany.get());
    ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Valid);
    SaveCredentials();
}

namespace {

// The digits of a NIP as the program and BDO may write it ("PL", hyphens, blanks).
QString NipDigits(const QString &nip)
{
    QString digits;
    for (const QChar c : nip)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

// Needs FoundCompany from a valid check: its id becomes the link when the company has none yet.
void TSynchronizeCompanyWithBdoFrame::SaveCredentials()
{
    // A NIP that differs from BDO's is shown on both sides and named in the question.
    const QString ownNip = FNip ? FNip->text().trimmed() : QString();
    // Only digits are compared, so "PL 123-456-32-18" and "1234563218" are equal. An empty NIP in
    // the program differs from a filled one in BDO, and the question then names it "brak".
    const bool nipDiffers = FoundCompany && NipDigits(ownNip) != NipDigits(FoundCompany->nip);
    const std::initializer_list<QWidget *> nipFields{FNip, BdoCompany->FBdoNip};
    ColourCredentialFields(nipFields, nipDiffers ? TCredentialColour::Failed : TCredentialColour::Neutral);
    const QString question = nipDiffers
                                 ? QStringLiteral("NIP firmy w programie (%1) różni się od NIP firmy w BDO (%2).<br>")
                                           .arg(ownNip.isEmpty() ? QStringLiteral("brak") : ownNip, FoundCompany->nip) +
                                       QStringLiteral("Czy zapisać dane dostępowe do BDO?")
                                 : QStringLiteral("Czy zapisać dane dostępowe do BDO?");
    if (MainServices().AskYesNo(question) != mrYes)
        return;
    // A company already linked keeps its link; the link and the key are one write.
    std::shared_ptr<TCompany> linked;
    // A null linked means that the link stays as it is and only the key is written.
    if (!Bean()->bdo_synchronized) {
        linked = std::make_shared<TCompany>(*Bean());
        linked->bdo_id = FoundCompany->company_id;
        linked->bdo_synchronized = true;
    }
    // The write works on copies. If it throws, Credentials and the shown company keep their old
    // values.
    auto credentials = std::make_shared<TBdoUserAuth>(*Credentials);
    credentials->client_id = FClientId->text().trimmed();
    credentials->client_secret = FClientSecret->Edit->text().trimmed();
    ServiceInstance<TBdoLinkDB>()->LinkCompanyAndStoreCredentials(linked.get(), credentials);
    // Stored: the screen and the opener's company now hold it.
    *Credentials = *credentials;
    if (linked) {
        // Bean and ListBean may be separate objects, so each one present gets the link.
        for (const auto &company : {Bean(), ListBean})
            if (company) {
                company->bdo_id = linked->bdo_id;
                company->bdo_synchronized = true;
                // The editor's next save checks against the link's write.
                company->RowStamp = linked->RowStamp;
            }
        FBdoId->setText(linked->bdo_id);
    }
    MainServices().ShowToast(kSavedMessage);
    // The opener is told before the dictionaries are fetched, as the save is complete whatever the
    // fetch brings.
    CallOnSaved();
    // A company linked now brings BDO's dictionaries: no card names a waste
    // code, process or country without BDO's id.
    if (linked) {
        // A failed fetch does not undo the link or the key; the user is told why it failed and
        // which step fetches the dictionaries later.
        const TBdoDictionaryOutcome outcome = FetchBdoDictionaries(credentials->client_id, credentials->client_secret);
        if (outcome.done)
            MainServices().ShowToast(QStringLiteral("Pobrano słowniki z BDO"));
        else
            MainServices().ShowInfo(outcome.message + QStringLiteral("\n\nSłowniki są potrzebne do wysyłania kart do "
                                                                     "BDO. %1.")
                                                          .arg(FetchBdoDictionariesStep()));
    }
}
