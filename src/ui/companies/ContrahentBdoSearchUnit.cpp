/*
 * Searches BDO for companies and turns the chosen one into a new contractor. Search tries an exact
 * lookup when the number has a fitting length and falls back to a text search, then shows whatever
 * was found. Choose builds the contractor and passes it to OnChosen; it stores nothing itself, so
 * the opener must set that routine to receive the result.
 */
#include "ContrahentBdoSearchUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "ContrahentBFUnit.h"

TContrahentBdoSearchFrame::TContrahentBdoSearchFrame()
    : TBdoSearchFrameOf<TBdoCompany>(QStringLiteral("Należy zaznaczyć firmę na liście."),
                                     QStringLiteral("Nie masz uprawnień aby dodawać kontrahentów."))
{
    FSearchNumber = AddSearchEdit(QStringLiteral("Numer BDO lub NIP"), QStringLiteral("FSearchNumber"));
    FSearchAll = AddSearchEdit(QStringLiteral("Dowolne dane podmiotu"), QStringLiteral("FSearchAll"));
}

void TContrahentBdoSearchFrame::InitColumns()
{
    SetCaption(QStringLiteral("Wyszukiwanie kontrahentów"));
    ReserveSearchSpace();
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nr BDO"), 90, [](const TBdoCompany &c) { return c.registration_number; }),
                Text(QStringLiteral("NIP"), 90, [](const TBdoCompany &c) { return c.nip; }),
                Text(QStringLiteral("Nazwa"), 370, [](const TBdoCompany &c) { return c.name; }),
                Text(QStringLiteral("Adres"), 0, [](const TBdoCompany &c) { return c.address; })});
}

QStringList TContrahentBdoSearchFrame::GetBalloonTitles(const TBean &bean)
{
    return {QString(), QString(), static_cast<const TBdoCompany &>(bean).name};
}

QStringList TContrahentBdoSearchFrame::GetBalloonTexts(const TBean &bean)
{
    return {QString(), QString(), static_cast<const TBdoCompany &>(bean).address};
}

// The length of the trimmed number picks the lookup: 9 characters search by registration number,
// 10 by NIP, and another length goes straight to the text search.
void TContrahentBdoSearchFrame::Search()
{
    // The list is emptied before the token and the search are requested, so rows of the previous
    // search do not pass for the new result if a request fails.
    ShowResults({});
    const QString number = FSearchNumber->text().trimmed();
    const QString token = BdoAuthBFInstance().GetGeneralToken();
    TBdoCompanyPtr found;
    if (number.size() == 9)
        found = BdoApiSearchBFInstance().FindCompanyByRegistrationNumber(number, token);
    else if (number.size() == 10)
        found = BdoApiSearchBFInstance().FindCompanyByNip(number, token);
    std::vector<TBdoCompanyPtr> results;
    if (found)
        results.push_back(found);
    else
        BdoApiSearchBFInstance().SearchCompanies((FSearchAll->text().trimmed() + QLatin1Char(' ') + number).trimmed(),
                                                 token, results);
    ShowResults(std::move(results));
}

void TContrahentBdoSearchFrame::Choose(std::shared_ptr<TBdoCompany> chosen)
{
    const TContrahentPtr contrahent = NewContrahentFromBdoCompany(chosen);
    if (OnChosen)
        OnChosen(contrahent);
}
