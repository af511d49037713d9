/*
 * Lets the current user enter the BDO access key of each company he may work with, and fetch BDO's
 * dictionaries with that key. FetchBeans builds one list from the stored keys and from blank rows
 * for companies without one. A click on a row makes it EditedRow and loads it into the panel,
 * whose fields then hold the working values. The save button's enabled state carries the result of
 * the check: a valid check turns it on, while typing or loading a row turns it off. Saving writes
 * the fields through the data-access object and refills the grid.
 */
#include "BdoSettingsUnit.h"

#include "BdoDictionaryUnit.h"
#include "BdoLinkUtils.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BooleanEditLinkUnit.h"
#include "DataUnit.h"
#include "ThemeUtils.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kNotSynchronized =
    QStringLiteral("Przed wprowadzeniem danych dostępowych należy zsynchronizować firmę z BDO w danych firmy");

} // namespace

TBdoSettingsFrame::TBdoSettingsFrame()
{
    // The rows follow from the user's companies, so none is added or removed by hand; a click on a
    // row opens it for editing.
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->hide();
    EditPanel = new QGroupBox(QStringLiteral("Dane użytkownika"), MainPanel);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    auto *form = new QFormLayout(EditPanel);
    FCompanyName = new QLineEdit(EditPanel);
    FCompanyName->setObjectName(QStringLiteral("FCompanyName"));
    FCompanyName->setReadOnly(true);
    FBdo = new QLineEdit(EditPanel);
    FBdo->setObjectName(QStringLiteral("FBdo"));
    FBdo->setReadOnly(true);
    FClientId = new QLineEdit(EditPanel);
    FClientId->setObjectName(QStringLiteral("FClientId"));
    FClientSecret = new TSecretEdit(EditPanel);
    form->addRow(QStringLiteral("Nazwa firmy"), FCompanyName);
    form->addRow(QStringLiteral("Nr BDO"), FBdo);
    form->addRow(QStringLiteral("Client ID"), FClientId);
    form->addRow(QStringLiteral("Client Secret"), FClientSecret);
    CheckApiBtn = new QPushButton(QStringLiteral("Sprawdź dostęp"), EditPanel);
    CheckApiBtn->setObjectName(QStringLiteral("CheckApiBtn"));
    SaveUserButton = new QPushButton(QStringLiteral("Zapisz"), EditPanel);
    SaveUserButton->setObjectName(QStringLiteral("SaveUserButton"));
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), EditPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {CheckApiBtn, SaveUserButton, CancelBtn}) {
        SetTag(button, 1);
        buttons->addWidget(button);
    }
    form->addRow(buttons);
    FetchDictionariesBtn = new QPushButton(QStringLiteral("Pobierz słowniki z BDO"), EditPanel);
    FetchDictionariesBtn->setObjectName(QStringLiteral("FetchDictionariesBtn"));
    FetchDictionariesBtn->setToolTip(
        QStringLiteral("Kody odpadów, procesy przetwarzania i kraje z identyfikatorami BDO"));
    SetTag(FetchDictionariesBtn, 1);
    DictionaryProgress = new QProgressBar(EditPanel);
    DictionaryProgress->setObjectName(QStringLiteral("DictionaryProgress"));
    // The fetch reports its step number straight to the bar, so the range has to match the count
    // of steps.
    DictionaryProgress->setRange(0, kBdoDictionarySteps);
    DictionaryProgress->setValue(0);
    DictionaryStep = new QLabel(EditPanel);
    DictionaryStep->setObjectName(QStringLiteral("DictionaryStep"));
    auto *dictionaries = new QHBoxLayout;
    dictionaries->addWidget(FetchDictionariesBtn);
    dictionaries->addWidget(DictionaryProgress, 1);
    form->addRow(dictionaries);
    form->addRow(DictionaryStep);
    EditPanel->resize(440, 320);
    EditPanel->hide();

    connect(BeanGrid, &TBeanGrid::CellClicked, this,
            [this] { RunButtonHandler([this] { CompanyListGridClickCell(); }); });
    connect(CheckApiBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CheckApiBtnClick(); }); });
    connect(SaveUserButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveUserButtonClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(FetchDictionariesBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { FetchDictionariesBtnClick(); }); });
    // textEdited comes from typing only, not from setText, so loading a row into the fields does
    // not run CredentialsEdited.
    for (QLineEdit *edit : {FClientId, FClientSecret->Edit})
        connect(edit, &QLineEdit::textEdited, this, [this] { CredentialsEdited(); });
}

void TBdoSettingsFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista firm użytkownika"));
    CaptionLabel->setAlignment(Qt::AlignCenter);
    // The column getters below take this helper by copy, because they are called after InitColumns
    // has returned and its locals are gone.
    const auto company = [](const TBdoUserAuth &row) { return row.company; };
    SetColumns({RowNumberColumn(),
                Text(QStringLiteral("Nazwa"), 220,
                     [company](const TBdoUserAuth &row) {
                         return company(row) ? QString(company(row)->shortname) : QString();
                     }),
                Text(QStringLiteral("BDO"), 50, [company](const TBdoUserAuth &row) {
                    return YesNoText(company(row) && company(row)->bdo_synchronized);
                }).Filter(edCustom, []() -> TGridEditLink * { return FilterEditLinks().Boolean; })});
}

void TBdoSettingsFrame::FetchBeans()
{
    Beans.clear();
    const TUserPtr &user = CurrentUser();
    if (!user || !UsersDao())
        return;
    // The companies as stored now (their BDO link may have changed meanwhile).
    ReloadCachedList(clkCompanies);
    const TCompanyList &live = CachedList<TCompany>(clkCompanies);
    // Drops a stored key whose company is missing or no longer in the reloaded list. Every row
    // that passes has a company, which the duplicate test further down relies on when it reads
    // row->company->Id.
    const auto isLive = [&live](const TCompanyPtr &company) {
        return company &&
               std::any_of(live.begin(), live.end(), [&](const TCompanyPtr &c) { return c->Id == company->Id; });
    };
    for (const TBdoUserAuthPtr &row : UsersDao()->ListUserBdoCredentials(user))
        if (isLive(row->company))
            Beans.push_back(row);
    // A user with permission to all units gets every company in the list, others only those
    // assigned to them.
    const TCompanyList companies = user->all_unit_permission ? live : UsersDao()->ListUserCompanies(*user);
    int temporaryId = -1;
    for (const TCompanyPtr &company : companies) {
        // Beans grows inside this loop, so a company listed twice still gets a single blank row.
        if (std::any_of(Beans.begin(), Beans.end(),
                        [&](const TBdoUserAuthPtr &row) { return row->company->Id == company->Id; }))
            continue;
        auto row = std::make_shared<TBdoUserAuth>();
        // Blank rows get distinct negative ids so that the grid can select them before they are
        // stored. With companies 3, 5 and 8 and a stored key for 5 only, the list is 5 with its
        // own id, then 3 with -2 and 8 with -3.
        row->Id = --temporaryId;
        row->user = user;
        row->company = company;
        Beans.push_back(row);
    }
}

void TBdoSettingsFrame::ResetFrame()
{
    TBeanListFrameOf<TBdoUserAuth>::ResetFrame();
    EditPanel->hide();
    EditedRow.reset();
}

void TBdoSettingsFrame::PlaceButtons()
{
    TBeanListFrameOf<TBdoUserAuth>::PlaceButtons();
    EditPanel->move(ButtonsLeft(), BeanGrid->y());
}

// The edit panel stands beside the grid and takes the rest of the page's width.
void TBdoSettingsFrame::AdjustWidth()
{
    TBeanListFrameOf<TBdoUserAuth>::AdjustWidth();
    // With a parent 1200 wide and ButtonsLeft() at 500 the panel gets 680 and the frame needs
    // 1200. With a parent of 700 only 180 is left, so a panel whose minimum is 300 keeps 300 and
    // the frame widens to at least 820.
    const int room = (parentWidget() ? parentWidget()->width() : width()) - ButtonsLeft() - 20;
    EditPanel->resize(std::max(room, EditPanel->minimumSizeHint().width()), EditPanel->height());
    resize(std::max(width(), ButtonsLeft() + EditPanel->width() + 20), height());
    PlaceButtons();
}

void TBdoSettingsFrame::AdjustHeight()
{
    TBeanListFrameOf<TBdoUserAuth>::AdjustHeight();
    // A short grid must not cut off the panel: with the grid at 60 and a panel 320 high the frame
    // is at least 400 high.
    resize(width(), std::max(height(), BeanGrid->y() + EditPanel->height() + 20));
}

void TBdoSettingsFrame::CompanyListGridClickCell()
{
    EditedRow = std::static_pointer_cast<TBdoUserAuth>(ListBeanWithId(SelectedId));
    if (!EditedRow)
        return;
    ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Neutral);
    // Hidden before the new text goes in, otherwise a secret revealed for the previous row would
    // leave this row's secret readable.
    FClientSecret->SetRevealed(false);
    FCompanyName->setText(EditedRow->company ? EditedRow->company->longname.text() : QString());
    // A company without a long name is shown by its short one.
    if (FCompanyName->text().isEmpty() && EditedRow->company)
        FCompanyName->setText(EditedRow->company->shortname);
    FBdo->setText(EditedRow->company ? EditedRow->company->bdo_number.text() : QString());
    FClientId->setText(EditedRow->client_id);
    FClientSecret->Edit->setText(EditedRow->client_secret);
    EditPanel->show();
    ApplyGlowButtonTheme(SaveUserButton, 1);
    // setText does not reach CredentialsEdited, so the button is turned off here; a stored key too
    // must pass the check before it can be saved again.
    SaveUserButton->setEnabled(false);
}

void TBdoSettingsFrame::CredentialsEdited()
{
    // A key can be saved only right after a successful check.
    SaveUserButton->setEnabled(false);
    ApplyGlowButtonTheme(SaveUserButton, 1);
    ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Neutral);
}

void TBdoSettingsFrame::CheckApiBtnClick()
{
    if (!EditedRow || !EditedRow->company)
        return;
    if (!EditedRow->company->bdo_synchronized) {
        MainServices().ShowInfo(kNotSynchronized);
        return;
    }
    const TBdoCredentialCheck check = CheckBdoCredentials(
        FClientId->text().trimmed(), FClientSecret->Edit->text().trimmed(), EditedRow->company->bdo_number,
        QStringLiteral("Dane dostępowe dotyczą innej firmy (nr BDO "));
    // Only a Failed outcome marks the fields. Any outcome may bring a message, and every one but
    // Valid ends here without enabling the save.
    if (check.Outcome == TBdoCredentialCheck::Failed)
        ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Failed);
    if (!check.Message.isEmpty())
        MainServices().ShowInfo(check.Message);
    if (check.Outcome != TBdoCredentialCheck::Valid)
        return;
    SaveUserButton->setEnabled(true);
    ApplyGlowButtonTheme(SaveUserButton, 2);
    ColourCredentialFields({FClientId, FClientSecret->Edit}, TCredentialColour::Valid);
}

void TBdoSettingsFrame::SaveUserButtonClick()
{
    if (!EditedRow || !SaveUserButton->isEnabled())
        return;
    // The store works on a copy, so if it throws, EditedRow and the list keep their old values. On
    // success the copy is written back whole, including anything the store changed in it.
    auto row = std::make_shared<TBdoUserAuth>(*EditedRow);
    row->client_id = FClientId->text().trimmed();
    row->client_secret = FClientSecret->Edit->text().trimmed();
    UsersDao()->StoreUserBdoCredentials(row);
    *EditedRow = *row;
    MainServices().ShowToast(kSavedMessage);
    ApplyGlowButtonTheme(SaveUserButton, 1);
    // Taken from the row after the store, so the refilled grid looks for the id the row has now.
    SelectedId = EditedRow->Id;
    FillGrid();
}

void TBdoSettingsFrame::CancelBtnClick()
{
    // EditedRow was not touched by the typing, so the next click on the row brings the stored
    // values back.
    EditPanel->hide();
}

void TBdoSettingsFrame::FetchDictionariesBtnClick()
{
    if (!EditedRow || !EditedRow->company)
        return;
    if (!EditedRow->company->bdo_synchronized) {
        MainServices().ShowInfo(kNotSynchronized);
        return;
    }
    // The key is read from the fields, not from the row, so one typed but not yet saved can be
    // used too.
    const QString clientId = FClientId->text().trimmed();
    const QString clientSecret = FClientSecret->Edit->text().trimmed();
    if (clientId.isEmpty() || clientSecret.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Wprowadź dane dostępowe do BDO (Client ID i Client Secret), "
                                               "aby pobrać słowniki z BDO."));
        return;
    }
    FetchDictionariesBtn->setEnabled(false);
    const TBdoDictionaryOutcome outcome =
        FetchBdoDictionaries(clientId, clientSecret, [this](int step, const QString &text) {
            DictionaryProgress->setValue(step);
            DictionaryStep->setText(text);
            // The fetch runs inside this click handler, so the bar and label repaint only if
            // events are processed here. Mouse and keyboard input waits, so that no other click
            // handler starts in the middle of the fetch.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    FetchDictionariesBtn->setEnabled(true);
    if (!outcome.done) {
        // The callback leaves the last step reached on display, which after a failure would look
        // like progress; after a success it stays.
        DictionaryProgress->setValue(0);
        DictionaryStep->setText(QStringLiteral("Słowniki nie zostały pobrane"));
    }
    MainServices().ShowInfo(outcome.message);
}
