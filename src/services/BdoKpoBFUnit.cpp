/*
 * Keeps the local KPO cards: lookups go to the data class, and changes run as writes around it. A
 * card downloaded from BDO passes through ResolvePartiesAndStore, which loads it, makes sure its
 * firms and places exist locally, links them on the card by its role and stores it. The Ensure
 * steps create contractors and departments and add them to the shared cached lists, and the Link
 * steps only look things up, so they have to run afterwards. Cards imported from a sheet take a
 * separate path: rows become unsaved cards, which are checked for duplicates and stored in one
 * write.
 */
#include "BdoKpoBFUnit.h"

#include "AdmDBUnit.h"
#include "AppErrors.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

namespace {

// Attempts after the first one before the store gives up.
constexpr int kStoreRetries = 10;

TContrahentBF *Contrahents()
{
    return ServiceInstance<TContrahentBF>();
}

QString OwnBdoId()
{
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    return company ? company->bdo_id : QString();
}

// An own company without a BDO id matches nothing. Without the empty test, a card with an empty
// company id would count as the user's own.
bool IsOwnCompany(const QString &bdoCompanyId)
{
    const QString own = OwnBdoId();
    return !own.isEmpty() && bdoCompanyId == own;
}

// The write transaction was found not started: the client said so itself.
bool TransactionNotStarted(const EAppError &error)
{
    return error.Message() == QStringLiteral("Transakcja nie jest rozpoczęta.");
}

// Works on its own copy, so the caller's text stays as it was. For example "PL 123-456-78-90"
// becomes "1234567890". The prefix is matched in capitals only.
QString NormalisedNip(QString nip)
{
    nip.remove(QLatin1Char(' '));
    nip.remove(QLatin1Char('-'));
    nip.remove(QStringLiteral("PL"));
    return nip;
}

// Walks from the end, so among entries with the same id the one added last wins. The entries are
// dereferenced unchecked, so the list must not hold null pointers.
template <typename List> auto LastWithBdoId(const List &list, const QString &bdoId) -> typename List::value_type
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->bdo_id == bdoId)
            return *it;
    return nullptr;
}

// The answer tells only whether the firm is the current company. False covers a contractor already
// linked, one linked or created here, and a firm without BDO data.
bool EnsureContrahent(TBdoKpoBF &facade, const QString &companyId, const TBdoCompanyPtr &company)
{
    if (IsOwnCompany(companyId))
        return true;
    if (Contrahents()->FindContrahentByBdoId(companyId))
        return false;
    if (!company)
        return false;
    // An existing contractor is linked first. A new one is made only when neither the registration
    // number nor the NIP matches, which avoids a second entry for the same firm.
    if (!facade.LinkContrahentToBdoCompany(company))
        facade.NewContrahentFromBdoCompany(company);
    return false;
}

// A place of the current company becomes an own department, and a place of another firm becomes a
// department of its contractor. The contractor is looked up by BDO id, so it must have been linked
// or created before.
bool EnsurePlace(TBdoKpoBF &facade, const QString &companyId, const QString &eupId, const TBdoDepartmentPtr &place)
{
    if (!IsOwnCompany(companyId)) {
        const TContrahentPtr contrahent = Contrahents()->FindContrahentByBdoId(companyId);
        if (!contrahent)
            return true;
        // Loaded before the search, as the departments are compared next and one not yet loaded
        // would look missing and be added again.
        Contrahents()->LoadContrahent(contrahent);
        if (!LastWithBdoId(contrahent->departments, eupId) && place)
            facade.NewContrahentDepartmentFromBdoPlace(contrahent, place);
        return true;
    }
    if (!LastWithBdoId(CachedCompanyDepartments(), eupId) && place)
        facade.NewDepartmentFromBdoPlace(place);
    return true;
}

// Type 0 is a contractor and type 1 the current company. The contractor is overwritten even when
// none is found, while a department field keeps its earlier value when no entry has the place's
// id. Nothing is loaded here: the search relies on EnsurePlace having loaded the contractor's
// departments.
void LinkReceiver(TBdoKpoBase &card)
{
    if (!IsOwnCompany(card.receiver_company_id)) {
        card.receiver_type = 0;
        card.contrahent = Contrahents()->FindContrahentByBdoId(card.receiver_company_id);
        if (card.contrahent)
            if (auto department = LastWithBdoId(card.contrahent->departments, card.receiver_eup_id))
                card.contrahent_department = department;
    } else {
        card.receiver_type = 1;
        if (auto department = LastWithBdoId(CachedCompanyDepartments(), card.receiver_eup_id))
            card.receiver_department = department;
    }
}

// The counterpart of LinkReceiver. An own place goes to source_department and a contractor's place
// to sender_department, so the two kinds of department never share a field.
void LinkSender(TBdoKpoBase &card)
{
    if (!IsOwnCompany(card.sender_company_id)) {
        card.sender_type = 0;
        card.sender = Contrahents()->FindContrahentByBdoId(card.sender_company_id);
        if (card.sender)
            if (auto department = LastWithBdoId(card.sender->departments, card.sender_eup_id))
                card.sender_department = department;
    } else {
        card.sender_type = 1;
        if (auto department = LastWithBdoId(CachedCompanyDepartments(), card.sender_eup_id))
            card.source_department = department;
    }
}

// With own company A and other party B, carrier A gives type 0, B gives 1 and a third firm C gives
// 2. Only type 2 sets the carrier, since in the other cases the firm is already known from the
// card's other fields.
void LinkTransport(TBdoKpoBase &card, const QString &otherPartyCompanyId)
{
    if (IsOwnCompany(card.carrier_company_id)) {
        card.transport_type = 0;
    } else if (card.carrier_company_id != otherPartyCompanyId) {
        card.transport_type = 2;
        card.carrier = Contrahents()->FindContrahentByBdoId(card.carrier_company_id);
    } else {
        card.transport_type = 1;
    }
}

} // namespace

void TBdoKpoBF::LoadBdoKpo(TBdoKpo &card)
{
    TMainServices &main = MainServices();
    if (!main.DBIsConnected())
        main.ConnectDB();
    m_db.LoadBdoKpo(card);
}

TBdoKpoPtr TBdoKpoBF::FindBdoKpoByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    if (bdoId.isEmpty())
        return nullptr;
    return m_db.FindBdoKpoByBdoId(bdoId, role, department ? department : WorkingContext().CurrentDepartment);
}

TBdoKpoUpdateTimePtr TBdoKpoBF::FindKpoUpdateTime(int role)
{
    return m_db.FindKpoUpdateTime(role, WorkingContext().CurrentDepartment);
}

// With 12:00 stored the start is 11:00. An earliest change at 10:30 moves it back to 10:30, and
// one at 11:30 leaves it at 11:00.
QDateTime QuickSyncStart(const TBdoKpoUpdateTimePtr &stored, const QDateTime &earliest)
{
    QDateTime start;
    if (stored && stored->date.isValid())
        start = stored->date.addSecs(-3600);
    // The validity test comes before the comparison, so with no stored time the earliest change is
    // taken as it is.
    if (earliest.isValid() && (!start.isValid() || earliest < start))
        start = earliest;
    return start;
}

QDateTime TBdoKpoBF::QuickSyncStartTime(const TKpoMirrorSearch &search)
{
    // Status 7: receipt confirmed.
    return QuickSyncStart(search.UpdateTime, m_db.EarliestModificationTime(search, 7));
}

// The first attempt stands outside the loop because it alone sorts errors by kind: only a lost
// connection or a transaction not started leads to retries. Inside the loop every EAppError counts
// as a failure, whatever its kind, and the tenth one is raised. That makes at most eleven
// attempts.
void TBdoKpoBF::StoreBdoKpo(const TBdoKpoPtr &card)
{
    SLOWDOWN_PROBE("TBdoKpoBF::StoreBdoKpo");
    // Each attempt rolls its own write back on failure, and a new card gets
    // its id 0 back with it, so a retry inserts the card that the failed
    // attempt did not store.
    const auto attempt = [&] { RunWritePassingErrors([&] { m_db.StoreBdoKpo(card); }); };
    try {
        attempt();
        return;
    } catch (const EAppError &error) {
        // Closing the connection here makes the check at the top of the loop see it as closed and
        // connect again. For a transaction not started the connection is left open.
        if (IsLostConnection(error))
            MainServices().DisconnectDB();
        else if (!TransactionNotStarted(error))
            throw EAppError(WriteErrorText(error.Message(), error.HelpContext()));
    }
    for (int failures = 0;;) {
        AppendLogLine(QStringLiteral("RETRY"));
        try {
            // Connecting is inside the try block, so an EAppError raised by a failed reconnection
            // uses up one retry instead of ending the store.
            TMainServices &main = MainServices();
            if (!main.DBIsConnected())
                main.ConnectDB();
            attempt();
            return;
        } catch (const EAppError &error) {
            if (++failures >= kStoreRetries)
                throw EAppError(WriteErrorText(error.Message(), error.HelpContext()));
            if (IsLostConnection(error))
                MainServices().DisconnectDB();
        }
    }
}

void TBdoKpoBF::StoreBdoKpoCards(const TBdoKpoList &cards)
{
    // A single card goes straight to StoreBdoKpo with its retries, and an empty list does nothing.
    if (cards.size() > 1) {
        try {
            RunWritePassingErrors([&] { m_db.StoreBdoKpoCards(cards); });
            return;
        } catch (const EAppError &error) {
            // The error is only logged, as the loop below stores the cards again one by one. If a
            // card fails there for good, its error is raised: the cards before it stay stored and
            // those after it are not tried.
            AppendLogLine(QStringLiteral("KPO BATCH STORE FAILED: ") + error.Message());
        }
    }
    for (const TBdoKpoPtr &card : cards)
        StoreBdoKpo(card);
}

QStringList TBdoKpoBF::ListKpoBdoIds(int role, const TDepartmentPtr &department)
{
    return m_db.ListKpoBdoIds(role, department ? department : WorkingContext().CurrentDepartment);
}

void TBdoKpoBF::DeleteBdoKpo(const TBdoKpo &card)
{
    Write([&] { m_db.DeleteBdoKpo(card); });
}

void TBdoKpoBF::StoreKpoPart(const TBdoKpoPartPtr &part)
{
    Write([&] { m_db.StoreKpoPart(part); });
}

void TBdoKpoBF::DeleteKpoPart(const TBdoKpoPart &part)
{
    Write([&] { m_db.DeleteKpoPart(part); });
}

void TBdoKpoBF::StoreKpoUpdateTime(const TBdoKpoUpdateTimePtr &time)
{
    Write([&] { m_db.StoreKpoUpdateTime(time); });
}

// ---------------------------------------------------------------- parties

bool TBdoKpoBF::ResolvePartiesAndStore(const TBdoKpoPtr &card)
{
    // Loaded first, as the steps that follow read the firm and place ids and the BDO records from
    // the card.
    LoadBdoKpo(*card);
    ResolveParties(*card);
    StoreBdoKpo(card);
    return true;
}

// A role other than 0, 1 or 2 still gets its firms and places created, but nothing is linked on
// the card.
void TBdoKpoBF::ResolveParties(TBdoKpoBase &card)
{
    // The receiver's contractor is made sure of before its place, which needs it.
    EnsureCarrierContrahent(card);
    EnsureSenderContrahent(card);
    EnsureSenderPlace(card);
    EnsureReceiverContrahent(card);
    EnsureReceiverPlace(card);
    switch (card.role) {
    case 0:
        LinkPartiesAsSender(card);
        break;
    case 1:
        LinkPartiesAsCarrier(card);
        break;
    case 2:
        LinkPartiesAsReceiver(card);
        break;
    }
}

bool TBdoKpoBF::EnsureCarrierContrahent(const TBdoKpoBase &card)
{
    return EnsureContrahent(*this, card.carrier_company_id, card.carrier_bdo_company);
}

bool TBdoKpoBF::EnsureSenderContrahent(const TBdoKpoBase &card)
{
    return EnsureContrahent(*this, card.sender_company_id, card.sender_bdo_company);
}

bool TBdoKpoBF::EnsureReceiverContrahent(const TBdoKpoBase &card)
{
    return EnsureContrahent(*this, card.receiver_company_id, card.receiver_bdo_company);
}

bool TBdoKpoBF::EnsureSenderPlace(const TBdoKpoBase &card)
{
    return EnsurePlace(*this, card.sender_company_id, card.sender_eup_id, card.sender_bdo_eup);
}

bool TBdoKpoBF::EnsureReceiverPlace(const TBdoKpoBase &card)
{
    return EnsurePlace(*this, card.receiver_company_id, card.receiver_eup_id, card.receiver_bdo_eup);
}

// The own company is the sender here, so the sender fields are left alone. The receiver is the
// other party that LinkTransport compares the carrier with.
void TBdoKpoBF::LinkPartiesAsSender(TBdoKpoBase &card)
{
    LinkReceiver(card);
    LinkTransport(card, card.receiver_company_id);
}

// Both ends are linked, and the transport type is left as it is.
void TBdoKpoBF::LinkPartiesAsCarrier(TBdoKpoBase &card)
{
    LinkReceiver(card);
    LinkSender(card);
}

void TBdoKpoBF::LinkPartiesAsReceiver(TBdoKpoBase &card)
{
    LinkSender(card);
    LinkTransport(card, card.sender_company_id);
}

// The first contractor in list order that matches by either key wins, so a NIP match early in the
// list comes before a number match further down.
TContrahentPtr TBdoKpoBF::LinkContrahentToBdoCompany(const TBdoCompanyPtr &company)
{
    const QString nip = NormalisedNip(company->nip);
    for (const TContrahentPtr &contrahent : CachedContrahentList()) {
        // A firm without a registration number would otherwise match the
        // first contractor without one.
        const bool sameNumber =
            !company->registration_number.isEmpty() && contrahent->bdo_number.text() == company->registration_number;
        // Both sides are normalised, so differences in blanks, hyphens or prefix do not matter.
        // The empty test keeps a firm without a NIP from matching a contractor without one.
        const bool sameNip = !nip.isEmpty() && NormalisedNip(contrahent->nip) == nip;
        if (!sameNumber && !sameNip)
            continue;
        Contrahents()->LoadContrahent(contrahent);
        // After a match by NIP alone the contractor takes over the firm's registration number,
        // replacing whatever it had.
        if (!sameNumber)
            contrahent->bdo_number = company->registration_number;
        contrahent->bdo_id = company->company_id;
        contrahent->bdo_synchronized = true;
        Contrahents()->StoreContrahent(contrahent);
        return contrahent;
    }
    return nullptr;
}

void TBdoKpoBF::NewContrahentFromBdoCompany(const TBdoCompanyPtr &company)
{
    // The leading :: is needed: the member of the same name hides the free function that builds
    // the contractor.
    const TContrahentPtr contrahent = ::NewContrahentFromBdoCompany(company);
    contrahent->company = WorkingContext().CurrentCompany;
    contrahent->short_name = contrahent->longname.text().left(20);
    Contrahents()->StoreContrahent(contrahent);
    // Added only after the store succeeded, so a failed store leaves no unsaved contractor in the
    // list that LinkContrahentToBdoCompany searches.
    CachedContrahentList().push_back(contrahent);
}

void TBdoKpoBF::NewDepartmentFromBdoPlace(const TBdoDepartmentPtr &place)
{
    auto department = std::make_shared<TDepartment>();
    department->company = WorkingContext().CurrentCompany;
    department->cf_fc_modification_allowed_from = QDate(2008, 1, 1);
    department->longname = place->name;
    department->name = department->longname.text().left(20);
    department->bdo_number = place->registration_number;
    department->bdo_id = place->eup_id;
    department->bdo_synchronized = true;
    ServiceInstance<TCompanyBF>()->StoreDepartment(*department);
    // EnsurePlace and the Link steps search this list. Without the new entry the next card from
    // the same place would create the department again.
    CachedCompanyDepartments().push_back(department);
}

void TBdoKpoBF::NewContrahentDepartmentFromBdoPlace(const TContrahentPtr &contrahent, const TBdoDepartmentPtr &place)
{
    auto department = std::make_shared<TContrahentDep>();
    department->contrahent = contrahent;
    department->longname = place->name;
    department->name = department->longname.text().left(20);
    department->bdo_number = place->registration_number;
    department->bdo_id = place->eup_id;
    department->bdo_synchronized = true;
    // The department is saved through its contractor, so it has to be in the contractor's list
    // before StoreContrahent runs.
    contrahent->departments.push_back(department);
    Contrahents()->StoreContrahent(contrahent);
    // ResolveKpoReferences looks up the departments of listed cards in this flat list, not in the
    // contractor's own.
    CachedList<TContrahentDep>(clkContrahentDeps).push_back(department);
}

// ================================================================ sheet import

namespace {

// KPO cards end with the place a service produced the waste at (columns AB
// to AE): each unit is looked up among those of the one above it, so a unit
// named without the one above is refused like an unknown one.
QString FillKpoServicePlace(const TSheetRowView &row, TBdoKpoBase &base)
{
    // The cast holds because KpoSheetConversion, which installs this function, makes every card as
    // a TBdoKpo.
    auto &card = static_cast<TBdoKpo &>(base);
    const int service = kKpoSheetLayout.service;
    // Only the exact text "Tak" marks a service. Other content is no error and leaves the place
    // unset.
    if (row.Cell(service) != QLatin1String("Tak"))
        return {};
    card.service_produced = true;
    const QString &voivodship = row.Cell(service + 1), &poviat = row.Cell(service + 2),
                  &commune = row.Cell(service + 3);
    const QString inRow = QStringLiteral(". Wiersz: ") + QString::number(row.row);
    TAdmDB adm;
    if (!voivodship.isEmpty()) {
        card.voivodship = MatchVoivodshipName(voivodship);
        if (!card.voivodship)
            return QStringLiteral("Błędne województwo: ") + voivodship + inRow;
        // The poviats are loaded onto the matched voivodship because the next step searches that
        // list; the communes follow in the same way.
        adm.LoadPoviats(*card.voivodship);
    }
    if (!poviat.isEmpty()) {
        card.poviat = card.voivodship ? MatchPoviatName(poviat, card.voivodship->poviats) : nullptr;
        if (!card.poviat)
            return QStringLiteral("Błędny powiat: ") + poviat + inRow;
        adm.LoadCommunes(*card.poviat);
    }
    if (!commune.isEmpty()) {
        card.commune = card.poviat ? MatchCommuneName(commune, card.poviat->communes) : nullptr;
        if (!card.commune)
            return QStringLiteral("Błędna gmina: ") + commune + inRow;
    }
    // An empty text means no problem. Blank place cells are accepted, so "Tak" with three blanks
    // gives a service card without a place.
    return {};
}

TTransferSheetConversion KpoSheetConversion(int role)
{
    TTransferSheetConversion conversion{.layout = kKpoSheetLayout, .role = role};
    conversion.newCard = [] { return std::make_shared<TBdoKpo>(); };
    conversion.fillService = FillKpoServicePlace;
    return conversion;
}

} // namespace

void TBdoKpoBF::ImportKpoSheet(int role, const QString &fileName, TBdoKpoList &cards, QString &error)
{
    SLOWDOWN_PROBE("ImportKpoSheet");
    ImportTransferSheet<TRawBdoKpoData>(KpoSheetConversion(role), fileName, cards, error);
}

TRawBdoKpoDataList TBdoKpoBF::ReadKpoSheetRows(const QString &fileName)
{
    return ReadTransferSheetRows<TRawBdoKpoData>(fileName, kKpoSheetLayout.firstRow);
}

QString TBdoKpoBF::ValidateKpoSheetRows(int role, const TRawBdoKpoDataList &rows)
{
    return ValidateTransferSheetRows(kKpoSheetLayout, role, SheetRowViews(rows));
}

QString TBdoKpoBF::ConvertKpoSheetRows(int role, const TRawBdoKpoDataList &rows, TBdoKpoList &cards)
{
    return ConvertTransferSheetRowsTo(KpoSheetConversion(role), SheetRowViews(rows), cards);
}

// A check outside any write, so its answer can be out of date by the time the cards are stored.
// StoreImportedKpoCards therefore looks for duplicates again on the update query.
QStringList TBdoKpoBF::DuplicateImportedKpoNumbers(const TBdoKpoList &cards)
{
    TPooledQuery q;
    return MarkedCardNumbersOf(cards, DuplicateSheetCardsOf(*q, "bdo_kpo", cards));
}

QStringList TBdoKpoBF::StoreImportedKpoCards(const TBdoKpoList &cards, bool skipDuplicates)
{
    QStringList skipped;
    Write([&] {
        // The callback gets only the cards that are kept and calls the data class directly. The
        // facade's StoreBdoKpoCards would start a write of its own and fall back to storing card
        // by card, which would break the rule of all or none.
        skipped = StoreSheetCardsInWrite(*UpdateQuery(), "bdo_kpo", cards, skipDuplicates,
                                         [this](const TBdoKpoList &kept) { m_db.StoreBdoKpoCards(kept); });
    });
    return skipped;
}
