/*
 * Fetches the waste code, treatment process and country dictionaries from the BDO service and ties
 * their ids to the rows of the program's own catalogue. A fetch runs in a fixed order: get a
 * token, read all three dictionaries, match them in memory, store the ids in the database, then
 * write them to the cached rows. Matching compares normalised codes or names, and an id of 0 marks
 * a row that has none to send. Code that sends a row turns it into an id here and is refused with
 * EBdoEntryRefused when there is none; code that reads goes from the id back to the cached row.
 */
#include "BdoDictionaryUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoDictionaryDBUnit.h"
#include "BdoRestCardUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

// Each path serves twice: for the request itself and for the log line ReadDictionary writes before
// it.
const QString TBdoRestDictionary::WasteCodePath = QStringLiteral("WasteRegister/v1/WasteCode");
const QString TBdoRestDictionary::WasteProcessPath = QStringLiteral("WasteRegister/v1/WasteProcess");
const QString TBdoRestDictionary::CountryPath = QStringLiteral("GeneralResources/v1/Country");

namespace {

// BDO writes its ids as numbers; a text of digits is taken too.
int DictionaryId(const QJsonValue &value)
{
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. The comparison with the cast value then rejects fractions: 12.0 gives 12, while
    // 12.5 and 0 give 0.
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number >= 1 && number <= 2147483647.0 && number == double(int(number)) ? int(number) : 0;
    }
    bool whole = false;
    // Text such as " 57 " gives 57. A missing field or any other type reads as empty text, fails
    // the conversion and so ends as 0, the mark of an unusable id.
    const int id = value.toString().trimmed().toInt(&whole);
    return whole && id > 0 ? id : 0;
}

bool IsTrue(const QJsonValue &value)
{
    // A missing field becomes empty text and counts as false, so a row without the flag is kept.
    return value.isBool() ? value.toBool() : value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Puts the same two log lines around every dictionary read. The path is only logged here; `run`
// sends the request and fills both the items and the status, which the caller has to check.
TBdoDictionaryResponse ReadDictionary(TBdoRestDictionary &rest, const QString &path,
                                      const std::function<void(TBdoRestDictionary &, TBdoDictionaryResponse &)> &run)
{
    TBdoDictionaryResponse response;
    AppendBdoLogLine(QStringLiteral("API REQUEST: ") + path);
    run(rest, response);
    AppendBdoLogLine(QStringLiteral("RESPONSE: %1 pozycji").arg(response.Items.size()));
    return response;
}

// A code as compared: no blanks, lower case ("15 01 10*" = "150110*").
QString CodeKey(const QString &code)
{
    QString key;
    for (const QChar c : code)
        if (!c.isSpace())
            key += c.toLower();
    return key;
}

QString NameKey(const QString &name)
{
    // simplified() trims the ends and folds inner runs of blanks into one space, so words stay
    // apart, unlike in CodeKey, where all blanks go.
    return name.simplified().toLower();
}

// BDO's rows by key; a key given twice maps to 0 (ambiguous).
QHash<QString, int> KeyedIds(const std::vector<const TBdoDictionaryItem *> &items,
                             const std::function<QString(const TBdoDictionaryItem &)> &key)
{
    QHash<QString, int> ids;
    for (const TBdoDictionaryItem *item : items) {
        const QString k = key(*item);
        if (k.isEmpty())
            continue;
        const auto found = ids.constFind(k);
        // Once a key holds 0 it stays 0, since a third row with it also finds an entry. Callers
        // can therefore tell three cases apart: a positive id, 0 for an ambiguous key and no entry
        // at all.
        ids.insert(k, found == ids.constEnd() ? item->id : 0);
    }
    return ids;
}

// Matches the catalogue's rows to BDO's by key: each row takes the id of its
// key; BDO's rows no catalogue row took and the rows without one are listed.
// `byCode` (where given) tells a row's id by BDO's code first; -1 for none.
template <typename Row>
void MatchRows(const std::vector<std::shared_ptr<Row>> &rows, const std::function<QString(const Row &)> &rowKey,
               const std::vector<const TBdoDictionaryItem *> &items,
               const std::function<QString(const TBdoDictionaryItem &)> &itemKey,
               const std::function<QString(const TBdoDictionaryItem &)> &fallbackKey, const QString &what,
               const std::function<QString(const Row &)> &rowText,
               const std::function<QString(const TBdoDictionaryItem &)> &itemText,
               std::vector<std::pair<std::shared_ptr<Row>, int>> &result, TBdoDictionaryMatch &match,
               const std::function<int(const Row &)> &byCode = {})
{
    const QHash<QString, int> ids = KeyedIds(items, itemKey);
    // Without a fallback key the map stays empty, each lookup in it gives -1 and only the exact
    // key counts.
    const QHash<QString, int> fallback = fallbackKey ? KeyedIds(items, fallbackKey) : QHash<QString, int>();
    QSet<int> taken;
    for (const auto &row : rows) {
        if (!row)
            continue;
        const QString key = rowKey(*row);
        // From here -1 means BDO has no such key and 0 means it has several. With "Kongo" as id 10
        // and "Kongo, X" as id 20, the row "Kongo" finds id 10 and shortened 20; they differ, so
        // it ends as 0 unless its code settles it. The shortened match is used alone only when the
        // exact one is -1, so an ambiguous exact key is never resolved through it.
        int id = ids.value(key, -1);
        const int shortened = fallback.value(key, -1);
        const int coded = byCode ? byCode(*row) : -1;
        // "Kongo" is one of BDO's names and another's up to its comma: which
        // of the two the row is only BDO's code tells.
        if (coded > 0)
            id = coded;
        else if (id > 0 && shortened > 0 && shortened != id)
            id = 0;
        else if (id < 0)
            id = shortened;
        // Only the ambiguous case gets the note; a row BDO does not have at all is listed without
        // it.
        const QString note = id == 0 ? QStringLiteral(" (BDO podaje kilka pozycji o tej nazwie)") : QString();
        if (id > 0)
            taken.insert(id);
        else
            match.onlyInCatalogue << what + QLatin1Char(' ') + rowText(*row) + note;
        // Rows without a match stay in the result with 0 rather than being dropped, so that an id
        // they held from an earlier fetch is overwritten too. Null rows never get this far, which
        // lets later loops dereference each row.
        result.emplace_back(std::static_pointer_cast<Row>(row), std::max(id, 0));
    }
    // Rows of BDO whose key was ambiguous were not taken by that key, so they are listed here as
    // well, unless a code picked one of them.
    for (const TBdoDictionaryItem *item : items)
        if (!taken.contains(item->id))
            match.onlyInBdo << what + QLatin1Char(' ') + itemText(*item);
}

// Copies the pointers, not the rows: ids written later through the base type land on the same
// objects the given list holds.
template <typename T>
std::vector<std::shared_ptr<TProcessingMethod>> AsProcesses(const std::vector<std::shared_ptr<T>> &list)
{
    return {list.begin(), list.end()};
}

// Pairs each catalogue row's own Id with the BDO id found for it, including the zeros of unmatched
// rows.
template <typename List> TBdoDictionaryDB::TIds RowIds(const List &rows)
{
    TBdoDictionaryDB::TIds ids;
    ids.reserve(rows.size());
    for (const auto &[row, bdoId] : rows)
        ids.emplace_back(row->Id, bdoId);
    return ids;
}

// The catalogue's countries its load cut to one name at the comma ("3640,Kongo,
// Demokratyczna Republika Konga" became "Kongo"), by their ISO 3166-1 codes,
// which BDO's dictionary gives as the country's code.
const QHash<int, QStringList> kCountryCodesOfRows = {
    {3639, {QStringLiteral("cg"), QStringLiteral("cog")}},
    {3640, {QStringLiteral("cd"), QStringLiteral("cod")}},
};

// BDO's id of a country the catalogue names ambiguously, by BDO's code;
// -1 when its code tells nothing (or is given twice).
int CountryIdByCode(const TBdoCountry &row, const std::vector<const TBdoDictionaryItem *> &items)
{
    // Countries outside the table get an empty list, so no item fits and the result is -1, leaving
    // the decision to the names.
    const QStringList codes = kCountryCodesOfRows.value(row.Id);
    int found = -1;
    for (const TBdoDictionaryItem *item : items) {
        if (!codes.contains(CodeKey(item->code)))
            continue;
        // Two items with the same id do not conflict; two different ids make the code useless, and
        // the name match decides instead. The items passed in all have positive ids, so a positive
        // `found` means an earlier hit.
        if (found > 0 && found != item->id)
            return -1;
        found = item->id;
    }
    return found;
}

// Shown to the user: the first lines, and how many more the log holds.
QString ListForUser(const QStringList &lines)
{
    // With 18 lines the user sees 15 and a note about 3 more.
    constexpr int shown = 15;
    QString text = lines.mid(0, shown).join(QLatin1Char('\n'));
    if (lines.size() > shown)
        text += QStringLiteral("\n... i %1 więcej (pełna lista w dzienniku BDO)").arg(lines.size() - shown);
    return text;
}

} // namespace

TBdoDictionaryResponse TBdoRestDictionary::WasteCodes(const QString &token)
{
    // The outer lambda is what ReadDictionary logs around; the inner one is the work RunRequest
    // carries out on the same response.
    return ReadDictionary(*this, WasteCodePath, [&](TBdoRestDictionary &, TBdoDictionaryResponse &response) {
        RunRequest(response, [&] {
            for (const QJsonValue &value :
                 BdoReplyJson(Send("GET", WasteCodePath, {}, token), TBdoReplyKind::List).toArray()) {
                const QJsonObject item = value.toObject();
                // A code BDO no longer offers: beside a live row of the same
                // code it would leave the code without an id.
                if (IsTrue(item.value(QLatin1String("deleted"))))
                    continue;
                // A row whose id cannot be read is still added, with id 0. It counts in the totals
                // shown to the user, but MatchBdoDictionaries leaves it out.
                response.Items.push_back({DictionaryId(item.value(QLatin1String("wasteCodeId"))),
                                          item.value(QLatin1String("code")).toString(),
                                          item.value(QLatin1String("description")).toString()});
            }
            // Set last, after the whole list is read: an exception while sending or parsing skips
            // this line, and ReadBdoDictionaries accepts nothing but bsDone.
            response.Status = bsDone;
        });
    });
}

TBdoDictionaryResponse TBdoRestDictionary::WasteProcesses(const QString &token)
{
    return ReadDictionary(*this, WasteProcessPath, [&](TBdoRestDictionary &, TBdoDictionaryResponse &response) {
        RunRequest(response, [&] {
            for (const QJsonValue &value :
                 BdoReplyJson(Send("GET", WasteProcessPath, {}, token), TBdoReplyKind::List).toArray()) {
                const QJsonObject item = value.toObject();
                // codeName goes into the item's code because processes are matched by it against
                // the symbol of the catalogue's row; its first letter also decides which of the
                // two catalogue lists it is compared with.
                response.Items.push_back({DictionaryId(item.value(QLatin1String("wasteProcessId"))),
                                          item.value(QLatin1String("codeName")).toString(),
                                          item.value(QLatin1String("name")).toString()});
            }
            response.Status = bsDone;
        });
    });
}

TBdoDictionaryResponse TBdoRestDictionary::Countries(const QString &token)
{
    return ReadDictionary(*this, CountryPath, [&](TBdoRestDictionary &, TBdoDictionaryResponse &response) {
        RunRequest(response, [&] {
            for (const QJsonValue &value :
                 BdoReplyJson(Send("GET", CountryPath, {}, token), TBdoReplyKind::List).toArray()) {
                const QJsonObject item = value.toObject();
                // A country BDO no longer offers is not one to send.
                if (IsTrue(item.value(QLatin1String("deleted"))))
                    continue;
                // For countries the name is the matching key, and the code is used only to settle
                // the few names listed in kCountryCodesOfRows.
                response.Items.push_back({DictionaryId(item.value(QLatin1String("countryId"))),
                                          item.value(QLatin1String("codeName")).toString(),
                                          item.value(QLatin1String("name")).toString()});
            }
            response.Status = bsDone;
        });
    });
}

// ================================================================ matching

int TBdoDictionaryMatch::Matched() const
{
    // Counts catalogue rows, not BDO ids: two rows that took the same id add two.
    int matched = 0;
    const auto count = [&matched](const auto &rows) {
        for (const auto &row : rows)
            matched += row.second > 0 ? 1 : 0;
    };
    count(wasteCodes);
    count(recovery);
    count(disposal);
    count(countries);
    return matched;
}

// Works purely in memory: no catalogue row is changed here, the ids found are only paired with
// their rows. ApplyBdoDictionaryMatch writes them afterwards.
TBdoDictionaryMatch MatchBdoDictionaries(const TBdoDictionaries &bdo, const TWasteCodeList &wasteCodes,
                                         const TRecyclingMethodList &recovery, const TDisposalMethodList &disposal,
                                         const TBdoCountryList &countries)
{
    TBdoDictionaryMatch match;
    // A row without an id of BDO's cannot be sent: it counts as not listed.
    const auto valid = [](const std::vector<TBdoDictionaryItem> &items,
                          const std::function<bool(const QString &)> &take) {
        // The pointers kept here point into the vectors of `bdo`, so they hold only while it lives
        // and is not changed. The result copies ids and texts and keeps none of them.
        std::vector<const TBdoDictionaryItem *> kept;
        for (const TBdoDictionaryItem &item : items)
            if (item.id > 0 && take(item.code))
                kept.push_back(&item);
        return kept;
    };
    const auto any = [](const QString &) { return true; };
    const auto codeKey = [](const TBdoDictionaryItem &item) { return CodeKey(item.code); };
    const auto codeText = [](const TBdoDictionaryItem &item) { return item.code.trimmed(); };

    // Waste codes have no fallback key: a code either matches exactly after CodeKey or not at all,
    // and one that BDO gives twice leaves its row with 0.
    MatchRows<TWasteCode>(
        wasteCodes, [](const TWasteCode &row) { return CodeKey(row.code); }, valid(bdo.wasteCodes, any), codeKey, {},
        QStringLiteral("kod odpadu"), [](const TWasteCode &row) { return row.code.text(); }, codeText, match.wasteCodes,
        match);

    // BDO has one process dictionary where the catalogue has two lists. Without this filter the
    // pass over the R rows would report every D process as absent from the catalogue, and the
    // other way round.
    const auto processKind = [](QChar kind) {
        return [kind](const QString &code) { return code.trimmed().startsWith(kind, Qt::CaseInsensitive); };
    };
    const auto symbolKey = [](const TProcessingMethod &row) { return CodeKey(row.symbol); };
    const auto symbolText = [](const TProcessingMethod &row) { return row.symbol.text(); };
    MatchRows<TProcessingMethod>(AsProcesses(recovery), symbolKey, valid(bdo.processes, processKind(u'R')), codeKey, {},
                                 QStringLiteral("proces"), symbolText, codeText, match.recovery, match);
    MatchRows<TProcessingMethod>(AsProcesses(disposal), symbolKey, valid(bdo.processes, processKind(u'D')), codeKey, {},
                                 QStringLiteral("proces"), symbolText, codeText, match.disposal, match);
    // Processes starting with neither R nor D are skipped by both passes above, so they are
    // reported here or they would vanish unnoticed.
    for (const TBdoDictionaryItem *item : valid(bdo.processes, [](const QString &code) {
             return !code.trimmed().startsWith(u'R', Qt::CaseInsensitive) &&
                    !code.trimmed().startsWith(u'D', Qt::CaseInsensitive);
         }))
        match.onlyInBdo << QStringLiteral("proces ") + item->code.trimmed();

    // Held in a variable because it is needed twice: as the items to match and, by reference, in
    // the lookup by country code.
    const std::vector<const TBdoDictionaryItem *> bdoCountries = valid(bdo.countries, any);
    MatchRows<TBdoCountry>(
        countries, [](const TBdoCountry &row) { return NameKey(row.name); }, bdoCountries,
        [](const TBdoDictionaryItem &item) { return NameKey(item.name); },
        [](const TBdoDictionaryItem &item) {
            // A name without a comma gives an empty key, which KeyedIds skips. Returning the full
            // name instead would put "Kongo" and "Kongo, X" under one key with the value 0, and
            // MatchRows would then take the exact "Kongo" without noticing the clash.
            const qsizetype comma = item.name.indexOf(QLatin1Char(','));
            return comma > 0 ? NameKey(item.name.left(comma)) : QString();
        },
        QStringLiteral("kraj"), [](const TBdoCountry &row) { return row.name.text(); },
        [](const TBdoDictionaryItem &item) { return item.name.trimmed(); }, match.countries, match,
        [&bdoCountries](const TBdoCountry &row) { return CountryIdByCode(row, bdoCountries); });
    return match;
}

// ================================================================ the fetch

TBdoRestDictionary &BdoRestDictionaryInstance()
{
    // Created on the first call and shared by all later ones.
    static TBdoRestDictionary rest;
    return rest;
}

// All or nothing: the first dictionary that fails or comes back empty ends the read with nullopt
// and its reason in `failure`, and those already read are dropped.
std::optional<TBdoDictionaries> ReadBdoDictionaries(const QString &token, QString &failure,
                                                    const TBdoDictionaryProgress &progress)
{
    TBdoRestDictionary &rest = BdoRestDictionaryInstance();
    TBdoDictionaries bdo;
    // One row per dictionary: the progress text, the name used in errors, the method that reads it
    // and the member that receives it. Another dictionary read the same way needs a row here, and
    // the step numbers that follow must move along.
    const struct
    {
        const char *text;
        const char *name;
        TBdoDictionaryResponse (TBdoRestDictionary::*read)(const QString &);
        std::vector<TBdoDictionaryItem> TBdoDictionaries::*items;
    } dictionaries[] = {
        {"Pobieranie kodów odpadów", "kody odpadów", &TBdoRestDictionary::WasteCodes, &TBdoDictionaries::wasteCodes},
        {"Pobieranie procesów przetwarzania odpadów", "procesy przetwarzania", &TBdoRestDictionary::WasteProcesses,
         &TBdoDictionaries::processes},
        {"Pobieranie krajów", "kraje", &TBdoRestDictionary::Countries, &TBdoDictionaries::countries},
    };
    int number = 1;
    for (const auto &dictionary : dictionaries) {
        // The reads report steps 1 to 3; step 0 belongs to the connection and 4 to the saving,
        // both reported by the callers.
        if (progress)
            progress(number++, QString::fromUtf8(dictionary.text));
        TBdoDictionaryResponse response = (rest.*dictionary.read)(token);
        if (response.Status != bsDone) {
            failure = BdoFetchErrorText(response);
            return std::nullopt;
        }
        // An empty list is treated as a failure because matching against it would give every
        // catalogue row of that kind the id 0 and so wipe the ids already held.
        if (response.Items.empty()) {
            failure = QStringLiteral("BDO zwróciło pusty słownik (%1).").arg(QString::fromUtf8(dictionary.name));
            return std::nullopt;
        }
        bdo.*dictionary.items = std::move(response.Items);
    }
    return bdo;
}

// Writes zeros too, so a row BDO no longer lists loses its old id. The match is const, but its
// pointers lead to the catalogue's own rows, which are changed in place.
void ApplyBdoDictionaryMatch(const TBdoDictionaryMatch &match)
{
    for (const auto &[code, bdoId] : match.wasteCodes)
        code->bdo_id = bdoId;
    for (const auto &[process, bdoId] : match.recovery)
        process->bdo_id = bdoId;
    for (const auto &[process, bdoId] : match.disposal)
        process->bdo_id = bdoId;
    for (const auto &[country, bdoId] : match.countries)
        country->bdo_id = bdoId;
}

TBdoDictionaryOutcome FetchBdoDictionariesWithToken(const QString &token, const TBdoDictionaryProgress &progress)
{
    TBdoDictionaryOutcome outcome;
    QString failure;
    const std::optional<TBdoDictionaries> bdo = ReadBdoDictionaries(token, failure, progress);
    // Nothing has been matched or stored yet, so a failed read leaves the earlier ids as they
    // were.
    if (!bdo) {
        outcome.message = failure + QStringLiteral("\nSłowniki nie zostały zapisane.");
        return outcome;
    }
    if (progress)
        progress(4, QStringLiteral("Zapisywanie identyfikatorów BDO"));
    // The countries held are given their ids where they are: entries keep them.
    if (CachedList<TBdoCountry>(clkBdoCountries).empty())
        ReloadCachedList(clkBdoCountries);
    outcome.match = MatchBdoDictionaries(*bdo, CachedWasteCodeList(), CachedRecyclingMethodList(),
                                         CachedDisposalMethodList(), CachedList<TBdoCountry>(clkBdoCountries));
    const TBdoDictionaryMatch &match = outcome.match;
    // Storing comes before the cached rows are touched: if it throws, ApplyBdoDictionaryMatch is
    // not reached and the rows in memory keep their previous ids.
    TBdoDictionaryDB().StoreBdoIds(RowIds(match.wasteCodes), RowIds(match.recovery), RowIds(match.disposal),
                                   RowIds(match.countries));
    // The cached rows take the ids stored: the lists stay the same beans.
    ApplyBdoDictionaryMatch(match);

    // The log gets each line in full, which the message below relies on when ListForUser cuts its
    // list and points there.
    for (const QString &line : match.onlyInBdo)
        AppendBdoLogLine(QStringLiteral("Słowniki BDO: brak w katalogu programu: ") + line);
    for (const QString &line : match.onlyInCatalogue)
        AppendBdoLogLine(QStringLiteral("Słowniki BDO: brak w BDO: ") + line);
    // Set only after both the store and the cached rows are updated; the early return above leaves
    // it untouched.
    outcome.done = true;
    // The first three numbers count what BDO sent, including items without a usable id. The fourth
    // counts catalogue rows that got one, so it need not equal their sum.
    outcome.message = QStringLiteral("Pobrano słowniki z BDO: %1 kodów odpadów, %2 procesów, %3 krajów. "
                                     "Identyfikatory BDO otrzymało %4 pozycji katalogu.")
                          .arg(bdo->wasteCodes.size())
                          .arg(bdo->processes.size())
                          .arg(bdo->countries.size())
                          .arg(match.Matched());
    if (!match.onlyInBdo.isEmpty())
        outcome.message +=
            QStringLiteral("\n\nPozycje BDO, których nie ma w katalogu programu (%1):\n").arg(match.onlyInBdo.size()) +
            ListForUser(match.onlyInBdo);
    if (!match.onlyInCatalogue.isEmpty())
        outcome.message +=
            QStringLiteral("\n\nPozycje katalogu programu, których BDO nie podaje (%1; nie zostaną wysłane do BDO):\n")
                .arg(match.onlyInCatalogue.size()) +
            ListForUser(match.onlyInCatalogue);
    if (progress)
        progress(kBdoDictionarySteps, QStringLiteral("Zakończono"));
    return outcome;
}

TBdoDictionaryOutcome FetchBdoDictionaries(const QString &clientId, const QString &clientSecret,
                                           const TBdoDictionaryProgress &progress)
{
    TBdoDictionaryOutcome outcome;
    if (progress)
        progress(0, QStringLiteral("Łączenie z BDO"));
    // Declared outside the try block because the fetch that uses it runs after it.
    // EBdoRequestError is caught only for the login steps; one thrown by the fetch itself passes
    // on to the caller.
    QString token;
    try {
        std::vector<std::shared_ptr<TBdoDepartment>> places;
        BdoAuthBFInstance().GetAccountEups(clientId, clientSecret, places);
        // Has to come before places.front(), which is undefined on an empty vector.
        if (places.empty()) {
            outcome.message = QStringLiteral("Dane dostępowe nie dają dostępu do żadnego miejsca prowadzenia "
                                             "działalności w BDO. Słowniki nie zostały pobrane.");
            return outcome;
        }
        QString failure;
        // The token is asked for the first place on the list. The dictionary reads take nothing
        // but the token, so the choice of place is not passed any further.
        token = BdoAuthBFInstance().RequestEupToken(places.front()->eup_id, clientId, clientSecret, &failure);
        if (token.isEmpty()) {
            outcome.message = QStringLiteral("Błąd pobierania danych z BDO:") + failure;
            return outcome;
        }
    } catch (const EBdoRequestError &error) {
        outcome.message = error.Message();
        return outcome;
    }
    return FetchBdoDictionariesWithToken(token, progress);
}

// ================================================================ the ids sent and read

QString FetchBdoDictionariesStep()
{
    // The one wording of this step, put into the three messages below so that they keep naming the
    // same button.
    return QStringLiteral("Pobierz słowniki z BDO (Ustawienia, strona „BDO”, kliknij firmę na liście, potem "
                          "przycisk „Pobierz słowniki z BDO”)");
}

QString MissingBdoIdText(const QString &what)
{
    // Both texts go into a single arg() call, which fills the places in one pass: a "%2" inside
    // `what` would not be taken for a placeholder.
    return QStringLiteral("%1 nie ma identyfikatora BDO. %2 i wyślij ponownie.").arg(what, FetchBdoDictionariesStep());
}

// Recognises the error by its wording: one of BDO's field names or one of its Polish phrases
// anywhere in the text, in any letter case. "Invalid WasteCodeId" is a hit. If BDO words an error
// differently the result is false.
bool NamesUnknownBdoId(const QString &bdoText)
{
    for (const char *named : {"wasteCodeId", "wasteProcessId", "countryId", "Nie znaleziono kodu odpadu",
                              "Nie znaleziono procesu", "Nie znaleziono kraju"})
        if (bdoText.contains(QString::fromUtf8(named), Qt::CaseInsensitive))
            return true;
    return false;
}

QString UnknownBdoIdAdvice()
{
    return QStringLiteral("BDO nie zna identyfikatora kodu odpadu, procesu lub kraju, który program ma z jego "
                          "słowników. %1 i wyślij ponownie.")
        .arg(FetchBdoDictionariesStep());
}

QString LeftOutWithoutBdoIdText(const QString &what, const QStringList &records, const QString &missing)
{
    // Names at most 10 records: with 12 the text lists 10 and adds that there are 2 others.
    constexpr int named = 10;
    QString which = records.mid(0, named).join(QStringLiteral(", "));
    if (records.size() > named)
        which += QStringLiteral(" i %1 innych").arg(records.size() - named);
    return QStringLiteral("Pominięto %1 z BDO (%2): %3 nie ma w programie identyfikatora BDO. %4 i pobierz dane "
                          "z BDO ponownie.")
        .arg(what, which, missing, FetchBdoDictionariesStep());
}

namespace {

// The id the catalogue holds now: a row read before the dictionaries came
// is still the catalogue's row.
template <typename T> int HeldBdoId(const T &row, const std::shared_ptr<T> &cached)
{
    // The cached row wins whenever it is a different object, even if its id is 0. A row read with
    // 0 before a fetch gives 57 once the cached row holds 57; a row the cache does not know falls
    // back on its own id.
    return cached && cached.get() != &row ? cached->bdo_id : row.bdo_id;
}

// Shared by both kinds of process. Zero or less means no id, and throwing keeps such a value from
// being returned as if it could be sent.
int ProcessId(const TProcessingMethod &process, int held)
{
    if (held <= 0)
        throw EBdoEntryRefused(MissingBdoIdText(QStringLiteral("Proces ") + process.symbol.text()));
    return held;
}

} // namespace

int BdoWasteCodeId(const TWasteCodePtr &wasteCode)
{
    // Nothing chosen and chosen but without an id are refused with different texts, since only the
    // second is cured by fetching the dictionaries.
    if (!wasteCode)
        throw EBdoEntryRefused(QStringLiteral("Nie wybrano kodu odpadu. Nic nie zostało wysłane do BDO."));
    const int held = HeldBdoId(*wasteCode, CachedWasteCode(wasteCode->Id));
    if (held <= 0)
        throw EBdoEntryRefused(MissingBdoIdText(QStringLiteral("Kod odpadu ") + wasteCode->code.text()));
    return held;
}

int BdoProcessId(const TRecyclingMethodPtr &process)
{
    // Looks for the current row among the recycling methods only; the overload below does the same
    // for disposal methods, so the pointer's type picks the list.
    return ProcessId(*process, HeldBdoId<TRecyclingMethod>(*process, CachedRecyclingMethod(process->Id)));
}

int BdoProcessId(const TDisposalMethodPtr &process)
{
    return ProcessId(*process, HeldBdoId<TDisposalMethod>(*process, CachedDisposalMethod(process->Id)));
}

int BdoCountryId(const TBdoCountryPtr &country)
{
    if (!country)
        throw EBdoEntryRefused(QStringLiteral("Nie wybrano kraju. Nic nie zostało wysłane do BDO."));
    // Finds the cached country by the catalogue's own Id, not by BDO's, so an outdated copy of the
    // row still leads to the current id.
    const int held = HeldBdoId(*country, BeanWithId(CachedList<TBdoCountry>(clkBdoCountries), country->Id));
    if (held <= 0)
        throw EBdoEntryRefused(MissingBdoIdText(QStringLiteral("Kraj ") + country->name.text()));
    return held;
}

namespace {

template <typename T> std::shared_ptr<T> RowWithBdoId(const std::vector<std::shared_ptr<T>> &rows, int bdoId)
{
    // Unmatched rows hold 0, so a search for 0 would return the first of them as though it were
    // the country or process asked for.
    if (bdoId <= 0)
        return nullptr;
    // If several rows carry the same BDO id, the first in list order is returned.
    for (const auto &row : rows)
        if (row && row->bdo_id == bdoId)
            return row;
    return nullptr;
}

} // namespace

// The way back from an id in BDO's data to a catalogue row. It searches the recycling list alone,
// so nullptr may also mean that the id belongs to a disposal method.
TRecyclingMethodPtr CachedRecyclingMethodByBdoId(int bdoId)
{
    return RowWithBdoId(CachedRecyclingMethodList(), bdoId);
}

TDisposalMethodPtr CachedDisposalMethodByBdoId(int bdoId)
{
    return RowWithBdoId(CachedDisposalMethodList(), bdoId);
}

TBdoCountryPtr CachedBdoCountryByBdoId(int bdoId)
{
    // Reads the same cached list the fetch matches and updates, so ids from a finished fetch are
    // found here at once.
    return RowWithBdoId(CachedList<TBdoCountry>(clkBdoCountries), bdoId);
}
