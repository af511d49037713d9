/*
 * Builds and fills the widgets that show BDO data next to a record: a place search with its
 * results, and read-only views of a place or a company. A search first obtains a token, then loads
 * places into FoundPlaces and fills the combo from that same list; choosing an entry maps the
 * combo back to the list, keeps the result in ChosenPlace and displays it. The linking code of the
 * frame then reads ChosenPlace. Combo and list must therefore change together, which is why each
 * change of FoundPlaces is followed by a refill.
 */
#include "BdoLinkFrame.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BeansCompanies.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ThemeUtils.h"

QString MemoNameText(const QPlainTextEdit *memo)
{
    // Trimming comes first, so line breaks at either end are dropped and only inner ones are
    // converted: "A\nB\n" becomes "A\rB".
    QString text = memo->toPlainText().trimmed();
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

QString NameForMemo(const QString &name)
{
    // The pair has to be replaced before the lone carriage return. In the other order "A\r\nB"
    // would turn into "A\n\nB" and show an empty line between the two parts.
    QString text = name;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QLineEdit *NewReadOnlyLine(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

QPlainTextEdit *NewReadOnlyMemo(QWidget *parent, const QString &objectName)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(objectName);
    memo->setReadOnly(true);
    memo->setMaximumHeight(60);
    return memo;
}

TBdoPlacePicker::TBdoPlacePicker(QWidget *parent, QVBoxLayout *side, QGroupBox *bdoGroup, QFormLayout *bdoLayout)
{
    // The picker is no widget itself: its controls belong to their Qt parents, and the members are
    // plain pointers to them, usable only while those parents live.
    auto *search = new QGroupBox(QStringLiteral("Szukaj w BDO"), parent);
    auto *searchLayout = new QVBoxLayout(search);
    auto *searchRow = new QHBoxLayout;
    FSearchQuery = new QLineEdit(search);
    FSearchQuery->setObjectName(QStringLiteral("FSearchQuery"));
    FSearchQuery->setPlaceholderText(QStringLiteral("Podaj nazwę lub nr MPD"));
    SearchDepartmentBtn = new QPushButton(QStringLiteral("Szukaj w BDO"), search);
    SearchDepartmentBtn->setObjectName(QStringLiteral("SearchDepartmentBtn"));
    SetTag(SearchDepartmentBtn, 1);
    searchRow->addWidget(FSearchQuery, 1);
    searchRow->addWidget(SearchDepartmentBtn);
    searchLayout->addLayout(searchRow);
    FDepartment = new QComboBox(search);
    FDepartment->setObjectName(QStringLiteral("FDepartment"));
    searchLayout->addWidget(FDepartment);
    // Position 0 puts the search above the BDO group, which the frame has already added to this
    // column.
    side->insertWidget(0, search);

    FBdoBdoNumber = NewReadOnlyLine(bdoGroup, QStringLiteral("FBdoBdoNumber"));
    FBdoName = NewReadOnlyMemo(bdoGroup, QStringLiteral("FBdoName"));
    FBdoAddress = NewReadOnlyMemo(bdoGroup, QStringLiteral("FBdoAddress"));
    bdoLayout->addRow(QStringLiteral("Numer MPD"), FBdoBdoNumber);
    bdoLayout->addRow(QStringLiteral("Nazwa oddziału"), FBdoName);
    bdoLayout->addRow(QStringLiteral("Adres"), FBdoAddress);
    ConnectBtn = new QPushButton(QStringLiteral("Powiąż"), bdoGroup);
    ConnectBtn->setObjectName(QStringLiteral("ConnectBtn"));
    SetTag(ConnectBtn, 1);
    bdoLayout->addRow(QString(), ConnectBtn);
}

// The list is emptied before the combo is refilled from it, so both end up without entries. The
// query text stays; ShowLinked sets that.
void TBdoPlacePicker::Clear()
{
    ShowPlace(nullptr);
    FoundPlaces.clear();
    ChosenPlace.reset();
    PopulateBeanCombo(FDepartment, FoundPlaces);
    ApplyComboBackgroundTheme(FDepartment, 1);
}

// A linked record disables the button whatever mayLink says, so LinkToPlace can call this with
// (true, false) right after storing the link. For an unlinked record the query is emptied for
// typing.
void TBdoPlacePicker::ShowLinked(bool linked, bool mayLink, const QString &bdoNumber)
{
    ApplyGlowButtonTheme(ConnectBtn, 1);
    ConnectBtn->setEnabled(!linked && mayLink);
    FDepartment->setVisible(!linked);
    FSearchQuery->setReadOnly(linked);
    FSearchQuery->setText(linked ? bdoNumber : QString());
}

namespace {

// A token for the searches: the general one, else one for the first place of the user's key of
// the company (linked with BDO before any of its departments is); empty after telling
// the user why.
QString SearchToken(int keyCompanyId)
{
    // A general token ends the search for one here, before any company key is looked up.
    TBdoAuthBF &auth = BdoAuthBFInstance();
    const QString general = auth.GetGeneralToken();
    if (!general.isEmpty())
        return general;
    const TCompanyPtr &current = WorkingContext().CurrentCompany;
    // A positive keyCompanyId wins over the current company. With keyCompanyId 0 and a current
    // company of Id 7 the key of 7 is looked up; with neither, the id is 0 and the lookup is
    // skipped.
    const int companyId = keyCompanyId > 0 ? keyCompanyId : current ? current->Id : 0;
    const auto key = companyId > 0 ? auth.FindUserCredentials(companyId) : std::nullopt;
    if (!key) {
        MainServices().ShowInfo(QStringLiteral("Brak danych dostępowych do BDO: należy najpierw powiązać firmę z BDO, "
                                               "podając jej klucz API."));
        return {};
    }
    // Declared outside the try block because the message after it still needs the reason when the
    // token comes back empty without an exception.
    QString failure;
    try {
        std::vector<std::shared_ptr<TBdoDepartment>> places;
        auth.GetAccountEups(key->client_id, key->client_secret, places);
        if (places.empty()) {
            MainServices().ShowInfo(QStringLiteral("Klucz API firmy nie daje dostępu do żadnego miejsca prowadzenia "
                                                   "działalności w BDO."));
            return {};
        }
        const QString token =
            auth.RequestEupToken(places.front()->eup_id, key->client_id, key->client_secret, &failure);
        if (!token.isEmpty())
            return token;
    } catch (const EBdoRequestError &error) {
        MainServices().ShowInfo(error.Message());
        return {};
    }
    MainServices().ShowInfo(QStringLiteral("Błąd pobierania danych z BDO:") + failure);
    return {};
}

} // namespace

// An empty token means SearchToken has already told the user why, so this only empties the list
// and combo and adds no message of its own.
void TBdoPlacePicker::Search(bool linked, const QString &eupId, const QString &companyBdoId, int keyCompanyId)
{
    const QString token = SearchToken(keyCompanyId);
    FoundPlaces.clear();
    if (token.isEmpty()) {
        PopulateBeanCombo(FDepartment, FoundPlaces);
        return;
    }
    if (linked) {
        // A null answer leaves the list empty, so the combo offers nothing.
        if (const TBdoDepartmentPtr place = BdoApiSearchBFInstance().FetchEup(eupId, token)) {
            FoundPlaces.push_back(place);
            ShowPlace(place.get());
        }
    } else {
        BdoApiSearchBFInstance().LoadCompanyEups(FSearchQuery->text(), companyBdoId, token, FoundPlaces);
    }
    PopulateBeanCombo(FDepartment, FoundPlaces);
    ApplyComboBackgroundTheme(FDepartment, 2);
}

void TBdoPlacePicker::Choose()
{
    // The combo entry is resolved against FoundPlaces, so the list must still be the one that
    // filled the combo. Without a matching place the pointer is null and ShowPlace empties the
    // fields.
    ChosenPlace = ComboBean(FDepartment, FoundPlaces);
    ShowPlace(ChosenPlace.get());
    // The button is highlighted only where ShowLinked left it enabled, that is for an unlinked
    // record that may be linked.
    if (ConnectBtn->isEnabled())
        ApplyGlowButtonTheme(ConnectBtn, 2);
}

// The texts are copied into the widgets, so the place need not outlive the call; null empties all
// three fields.
void TBdoPlacePicker::ShowPlace(const TBdoDepartment *place)
{
    FBdoBdoNumber->setText(place ? place->registration_number : QString());
    FBdoName->setPlainText(place ? place->name : QString());
    FBdoAddress->setPlainText(place ? place->address : QString());
}

TBdoCompanyView::TBdoCompanyView(QGroupBox *bdoGroup, QFormLayout *bdoLayout)
{
    // The rows are appended to the caller's form in this order, and the group owns the fields.
    FBdoBdoNumber = NewReadOnlyLine(bdoGroup, QStringLiteral("FBdoBdoNumber"));
    FBdoName = NewReadOnlyMemo(bdoGroup, QStringLiteral("FBdoName"));
    FBdoNip = NewReadOnlyLine(bdoGroup, QStringLiteral("FBdoNip"));
    FBdoAddress = NewReadOnlyMemo(bdoGroup, QStringLiteral("FBdoAddress"));
    bdoLayout->addRow(QStringLiteral("Numer rejestrowy (BDO)"), FBdoBdoNumber);
    bdoLayout->addRow(QStringLiteral("Nazwa firmy"), FBdoName);
    bdoLayout->addRow(QStringLiteral("NIP"), FBdoNip);
    bdoLayout->addRow(QStringLiteral("Adres"), FBdoAddress);
}

void TBdoCompanyView::Show(const TBdoCompany *company)
{
    FBdoBdoNumber->setText(company ? company->registration_number : QString());
    FBdoName->setPlainText(company ? company->name : QString());
    FBdoNip->setText(company ? company->nip : QString());
    FBdoAddress->setPlainText(company ? company->address : QString());
}
