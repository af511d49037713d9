/*
 * Finds places of business of one contractor's BDO company and makes a department of the chosen
 * one. The opener must set Contrahent before a search, as both Search and Choose do nothing
 * without it. Choose refuses a place the contractor already has, builds the department, ties it to
 * the local mirror of the place and hands it to OnChosen. The department itself is not stored
 * here, only the mirror when it is lacking.
 */
#include "ContrahentDepBdoSearchUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCompanyBFUnit.h"
#include "BdoLinkDBUnit.h"
#include "BusinessServices.h"
#include "ComboUtils.h"

TContrahentDepBdoSearchFrame::TContrahentDepBdoSearchFrame()
    : TBdoSearchFrameOf<TBdoDepartment>(QStringLiteral("Należy zaznaczyć oddział na liście."),
                                        QStringLiteral("Nie masz uprawnień aby dodawać oddziały kontrahentów."))
{
    FSearchAll = AddSearchEdit(QStringLiteral("Dowolne dane podmiotu"), QStringLiteral("FSearchAll"));
}

void TContrahentDepBdoSearchFrame::InitColumns()
{
    SetCaption(QStringLiteral("Wyszukiwanie oddziału kontrahenta"));
    ReserveSearchSpace();
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nr MPD"), 120, [](const TBdoDepartment &d) { return d.registration_number; }),
                Text(QStringLiteral("Nazwa"), 120, [](const TBdoDepartment &d) { return d.name; }),
                Text(QStringLiteral("Adres"), 330, [](const TBdoDepartment &d) { return d.address; })});
}

QStringList TContrahentDepBdoSearchFrame::GetBalloonTitles(const TBean &bean)
{
    return {QString(), QString(), static_cast<const TBdoDepartment &>(bean).name};
}

QStringList TContrahentDepBdoSearchFrame::GetBalloonTexts(const TBean &bean)
{
    return {QString(), QString(), static_cast<const TBdoDepartment &>(bean).address};
}

// Limited to the company behind the contractor's bdo_id; the text only narrows that company's
// places.
void TContrahentDepBdoSearchFrame::Search()
{
    // Clearing comes before the check, so a frame without a contractor shows an empty list instead
    // of older rows.
    ShowResults({});
    if (!Contrahent)
        return;
    std::vector<TBdoDepartmentPtr> results;
    BdoApiSearchBFInstance().LoadCompanyEups(FSearchAll->text(), Contrahent->bdo_id,
                                             BdoAuthBFInstance().GetGeneralToken(), results);
    ShowResults(std::move(results));
}

void TContrahentDepBdoSearchFrame::Choose(std::shared_ptr<TBdoDepartment> chosen)
{
    if (!Contrahent)
        return;
    // The departments stored, and those of the contractor's list not stored yet.
    bool taken = ServiceInstance<TBdoLinkDB>()->IsEupTakenByContrahent(Contrahent->Id, 0, chosen->eup_id);
    for (const TContrahentDepPtr &department : Contrahent->departments)
        taken = taken || (!department->Deleted && department->bdo_id == chosen->eup_id);
    if (taken) {
        MainServices().ShowInfo(QStringLiteral("Wybrany oddział istnieje już w bazie."));
        return;
    }
    const TContrahentDepPtr department = NewContrahentDepFromBdoPlace(Contrahent, *chosen);
    // The local mirror of the place: the one kept already, else the chosen one stored.
    TBdoCompanyBF &mirrors = *ServiceInstance<TBdoCompanyBF>();
    // Looking up before storing keeps a single mirror for each eup_id, shared by the departments
    // that refer to it.
    department->bdo_department = mirrors.FindBdoDepartmentByEupId(chosen->eup_id);
    if (!department->bdo_department) {
        mirrors.StoreBdoDepartment(chosen);
        department->bdo_department = chosen;
    }
    if (OnChosen)
        OnChosen(department);
}

// Builds the department in memory only; the caller decides whether to store it. The place's name
// goes to longname, and the short name is left for the caller or the user to fill.
TContrahentDepPtr NewContrahentDepFromBdoPlace(const TContrahentPtr &contrahent, const TBdoDepartment &place)
{
    auto department = std::make_shared<TContrahentDep>();
    department->contrahent = contrahent;
    department->bdo_number = place.registration_number;
    department->longname = place.name;
    department->house_nr = place.building_number;
    department->flat_nr = place.local_number;
    department->postal_code = place.postal_code;
    department->city = place.AddressCity();
    department->street = place.AddressStreet();
    // The area is matched from the top down, since each list of candidates belongs to the unit
    // above it. A name without a match leaves that unit and those below it null: an unknown poviat
    // keeps the voivodship but gives no commune.
    department->voivodship = MatchVoivodshipName(place.AddressVoivodship());
    if (department->voivodship) {
        // The poviats have to be loaded before the match, which searches the voivodship's own
        // list; the communes below follow the same rule.
        LoadPoviats(*department->voivodship);
        department->poviat = MatchPoviatName(place.AddressPoviat(), department->voivodship->poviats);
    }
    if (department->poviat) {
        LoadCommunes(*department->poviat);
        department->commune = MatchCommuneName(place.AddressCommune(), department->poviat->communes);
    }
    // This Id is what later searches and imports compare to recognise the place as already taken.
    department->bdo_id = place.eup_id;
    department->bdo_synchronized = true;
    return department;
}
