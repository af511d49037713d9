#pragma once

// BDO's dictionaries of waste codes, waste processes and countries: their
// requests, the matching of their rows to the program's own catalogue rows,
// and BDO's ids kept on those rows, through which every request names a
// waste code, a process or a country and every reply is read back.

#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TProcessingMethod;

// One row of a dictionary: BDO's id, the code ("15 01 01", "R1"; empty for a
// country) and the name.
struct TBdoDictionaryItem
{
    int id = 0;
    QString code;
    QString name;
};

class TBdoDictionaryResponse : public TBdoResponse
{
public:
    std::vector<TBdoDictionaryItem> Items;
};

// GET WasteRegister/v1/WasteCode, WasteRegister/v1/WasteProcess and
// GeneralResources/v1/Country: each a JSON list of the whole dictionary.
class TBdoRestDictionary : public TBdoRestBase
{
public:
    static const QString WasteCodePath;
    static const QString WasteProcessPath;
    static const QString CountryPath;

    TBdoDictionaryResponse WasteCodes(const QString &token);
    TBdoDictionaryResponse WasteProcesses(const QString &token);
    TBdoDictionaryResponse Countries(const QString &token);
};

// The three dictionaries as BDO gave them.
struct TBdoDictionaries
{
    std::vector<TBdoDictionaryItem> wasteCodes;
    std::vector<TBdoDictionaryItem> processes;
    std::vector<TBdoDictionaryItem> countries;
};

// The catalogue rows with the BDO id each is to hold (0: none, BDO lists no
// row of its code or name, or more than one), and what did not match.
struct TBdoDictionaryMatch
{
    std::vector<std::pair<TWasteCodePtr, int>> wasteCodes;
    std::vector<std::pair<std::shared_ptr<TProcessingMethod>, int>> recovery;
    std::vector<std::pair<std::shared_ptr<TProcessingMethod>, int>> disposal;
    std::vector<std::pair<TBdoCountryPtr, int>> countries;
    // "kod odpadu 99 99 99", "proces R14", "kraj Atlantyda": BDO's rows the
    // catalogue lacks, and the catalogue's rows BDO does not list.
    QStringList onlyInBdo;
    QStringList onlyInCatalogue;

    int Matched() const;
};

// Waste codes match by their code without blanks and case ("15 01 10*"),
// processes by their symbol (R to the recovery, D to the disposal
// processes), countries by name without case, or by BDO's name up to its
// first comma (the catalogue shortens "Bonaire, Sint Eustatius i Saba").
// A code or name BDO gives twice, or a name that is one of BDO's names and
// another's up to its comma ("Kongo"), is matched to nothing: the id would be
// a guess.
TBdoDictionaryMatch MatchBdoDictionaries(const TBdoDictionaries &bdo, const TWasteCodeList &wasteCodes,
                                         const TRecyclingMethodList &recovery, const TDisposalMethodList &disposal,
                                         const TBdoCountryList &countries);

// The outcome of fetching the dictionaries, for the user.
struct TBdoDictionaryOutcome
{
    bool done = false;
    // The summary, or the reason of the failure.
    QString message;
    TBdoDictionaryMatch match;
};

// Steps of the fetch: 0 the token, 1-3 the dictionaries, 4 the storing, 5 done.
using TBdoDictionaryProgress = std::function<void(int step, const QString &text)>;
constexpr int kBdoDictionarySteps = 5;

// Reads the three dictionaries; none when one failed or came empty, with the
// reason in `failure`.
std::optional<TBdoDictionaries> ReadBdoDictionaries(const QString &token, QString &failure,
                                                    const TBdoDictionaryProgress &progress = {});
// Gives the matched rows their ids (0 for none).
void ApplyBdoDictionaryMatch(const TBdoDictionaryMatch &match);

// Fetches the three dictionaries with the user's key (a token for its first
// place of business), stores BDO's ids on the catalogue rows in one write and
// gives the cached rows the same ids. Nothing is stored unless all three
// came whole. The rows that did not match are written to the BDO log.
TBdoDictionaryOutcome FetchBdoDictionaries(const QString &clientId, const QString &clientSecret,
                                           const TBdoDictionaryProgress &progress = {});
// The same with a token at hand.
TBdoDictionaryOutcome FetchBdoDictionariesWithToken(const QString &token, const TBdoDictionaryProgress &progress = {});

// The program's one request builder of the dictionaries.
TBdoRestDictionary &BdoRestDictionaryInstance();

// ================================================================ the ids sent and read

// What the user reads when a card or entry names a row without a BDO id.
QString MissingBdoIdText(const QString &what);
// Where the dictionaries are fetched, for the messages that send the user
// there: "Pobierz słowniki z BDO (Ustawienia, strona „BDO”, ...)".
QString FetchBdoDictionariesStep();
// BDO's refusal names a waste code, process or country by an id it does not
// hold: the program's ids are older than BDO's dictionaries.
bool NamesUnknownBdoId(const QString &bdoText);
// What the user reads after such a refusal: the step that mends it.
QString UnknownBdoIdAdvice();
// What a download tells of BDO's records it left out because they name a
// code, process or country without a BDO id here: how many (`what`, "3
// KPO"), which (the first ten of `records`), what they lack (`missing`, "ich
// kod odpadu") and the step that mends it.
QString LeftOutWithoutBdoIdText(const QString &what, const QStringList &records, const QString &missing);

// BDO's id of the waste code, process or country to send. Without one the
// request is refused before anything is sent (EBdoEntryRefused) with a
// message that names the code and says to fetch the dictionaries. A row read
// before the dictionaries came is taken as the catalogue holds it now.
int BdoWasteCodeId(const TWasteCodePtr &wasteCode);
int BdoProcessId(const TRecyclingMethodPtr &process);
int BdoProcessId(const TDisposalMethodPtr &process);
int BdoCountryId(const TBdoCountryPtr &country);

// The catalogue's rows by BDO's id; nil for an id no row holds (and for 0).
TRecyclingMethodPtr CachedRecyclingMethodByBdoId(int bdoId);
TDisposalMethodPtr CachedDisposalMethodByBdoId(int bdoId);
TBdoCountryPtr CachedBdoCountryByBdoId(int bdoId);
