/*
 * Turns patterns such as "[L]/[K]/[R]" and stored counters into document numbers, and creates
 * cards that carry them. A proposal reads template and counter from the store and is remembered as
 * the one pending proposal. Commit then takes values from that counter until the text is free in
 * its series, and answers a text only when the proposed counter value did not stand. The free
 * proposing and committing functions share one service, so a commit belongs right after its own
 * proposal, with no other in between. The card functions at the end run this pair and either store
 * the card or leave that to the caller.
 */
#include "DocumentNumberUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"

#include "AppErrors.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "Utf8Text.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Caption and default pattern of one document kind, as UTF-8 literals that S() turns into QString.
struct TKindRow
{
    const char *caption;
    const char *pattern;
};

// Indexed directly by TDocumentKind, so the rows must stay in the order of the enum: row 11 is
// dkInvoice. A row left out at the end would hold null pointers, since the array size is fixed by
// DocumentKindCount.
const TKindRow KindRows[DocumentKindCount] = {
    {"Karta ewidencji odpadu", "[L]/[K]/[R]"},
    {"Karta przekazania odpadu", "[L]/[K]/[R]"},
    {"Formularz przyjęcia odpadów metali (do 2013 r.)", "[L]/[K]/[R]"},
    {"Karta ewidencji pojazdów wycofanych z eksploatacji", "[L]/[K]/[R]"},
    {"Karta komunalnych osadów ściekowych", "[L]/[K]/[R]"},
    {"Karta odebranych nieczystości", "[L]/[R]"},
    {"Karta ewidencji ZSEiE", "[L]/[K]/[R]"},
    {"Zaświadczenie o demontażu kompletnego pojazdu", "PL/0/[L]"},
    {"Zaświadczenie o demontażu niekompletnego pojazdu", "PL/0/[L]"},
    {"Formularz przyjęcia odpadów metali (od 2014 r.)", "[L]/[R]"},
    {"Karta przekazania odpadu (przyjęcie)", "[L]/[K]/[R]"},
    {"Faktura", "[LM]/[M]/[R]"},
    {"Dokument potwierdzający unieszkodliwienie", "[L]/[R]"},
    {"Załącznik nr 7", "[L]/[R]"},
    {"Dokument potwierdzający odzysk i recykling", "[L]/[R]"},
    {"Karta przekazania odpadu (nr wewnętrzny)", "[L]/[K]/[R]"},
    {"Przyjecie PSZOK", "[L]/[R]"},
    {"Karta przekazania odpadu (transport)", "[L]/[K]/[R]"},
    {"Zlecenie - kontenery", "[L]/[R]"},
    {"List przewozowy - kontenery", "[L]/[R]"},
};

// A function-local static, so the stores exist from the first call, whatever the order in which
// other statics are set up.
TNumberedCardStores &CardStores()
{
    static TNumberedCardStores stores;
    return stores;
}

// Answers the same function object by reference, or throws when nothing was installed.
template <typename F> const F &RequireStore(const F &store)
{
    if (!store)
        throw std::logic_error("no store for new numbered cards");
    return store;
}
} // namespace

QString DocumentKindCaption(int kind)
{
    // The kind is a plain int, so the range is checked before it indexes the table; an unknown
    // kind gives an empty text.
    if (kind < 0 || kind >= DocumentKindCount)
        return {};
    return S(KindRows[kind].caption);
}

QString DefaultDocumentPattern(int kind)
{
    if (kind < 0 || kind >= DocumentKindCount)
        return {};
    return S(KindRows[kind].pattern);
}

// The result is itself a kind: 10 and 17 give 1, 8 gives 7 and 9 gives 2. dkKpoInternal (15) is
// not among the cases and stays a series of its own.
int NumberingSeries(int kind)
{
    switch (kind) {
    case dkKpoReceipt:
    case dkKpoTransport:
        return dkKpo;
    case dkIncompleteCarCertificate:
        return dkCompleteCarCertificate;
    case dkFpomFrom2014:
        return dkFpomUntil2013;
    default:
        return kind;
    }
}

// Works on a copy, so the caller's text is untouched. Blanks inside the text are kept and not
// merged: " 12/ab\n" becomes "12/AB", but "12 /ab" stays a different number.
QString DocumentNumberKey(const QString &number)
{
    QString key = number;
    for (QChar &c : key)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return key.trimmed().toUpper();
}

QString NumberingTokenText(TNumberingToken token)
{
    // Indexed by the token's enum value, so the order must follow TNumberingToken.
    static const char *const texts[] = {"[L]", "[R]", "[K]", "[M]", "[LM]", "[C]"};
    return QString::fromLatin1(texts[token]);
}

bool NumberingTokenAllowed(int kind, TNumberingToken token)
{
    const auto in = [kind](std::initializer_list<int> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    switch (token) {
    case ntCounter:
        return true;
    // Vehicle certificates carry no year, so their "PL/0/[L]" numbers are one series over every
    // period.
    case ntYear:
        return !in({dkCompleteCarCertificate, dkIncompleteCarCertificate});
    case ntWasteCode:
        return !in({dkOzb, dkCompleteCarCertificate, dkIncompleteCarCertificate, dkFpomFrom2014, dkInvoice, dkDpu,
                    dkAnnex7, dkPszokReceipt, dkContainerWaybill});
    case ntMonth:
    case ntMonthCounter:
        return in({dkKpo, dkFpomFrom2014, dkKpoReceipt, dkInvoice, dkDpu, dkAnnex7, dkKpoInternal, dkPszokReceipt,
                   dkKpoTransport, dkContainerOrder, dkContainerWaybill});
    case ntContrahent:
        return in({dkKpo, dkFpomFrom2014, dkKpoReceipt, dkInvoice, dkDpu, dkAnnex7, dkKpoInternal, dkPszokReceipt,
                   dkContainerOrder});
    }
    // Reached only by a value outside the enum; without a default in the switch the compiler can
    // point out a token added later.
    return false;
}

QString NumberingPatternFault(int kind, const QString &pattern)
{
    // "[L]" is left out because every kind allows it. "[LM]" comes first, so for dkKeo the pattern
    // "[LM]/[M]/[R]" is refused with "[LM]" named, not "[M]".
    for (TNumberingToken token : {ntMonthCounter, ntYear, ntMonth, ntWasteCode, ntContrahent})
        if (pattern.contains(NumberingTokenText(token)) && !NumberingTokenAllowed(kind, token))
            return QStringLiteral("W szablonie numeracji wykryto niedozwolone znaki (%1)")
                .arg(NumberingTokenText(token));
    // The brackets are part of the searched text, so "[L]" is not found inside "[LM]" and the two
    // counters are told apart.
    const bool monthCounter = pattern.contains(NumberingTokenText(ntMonthCounter));
    if (monthCounter && pattern.contains(NumberingTokenText(ntCounter)))
        return QStringLiteral("W szablonie nie można użyć dwóch typów liczników");
    // The monthly counter starts again each month: "[LM]/[R]" would give the same first number in
    // January and in February.
    if (monthCounter && !pattern.contains(NumberingTokenText(ntMonth)))
        return QStringLiteral("Jeśli w szablonie użyto licznika miesięcznego, należy dodać także miesiąc");
    // Without a counter every document would get the same number.
    if (!monthCounter && !pattern.contains(NumberingTokenText(ntCounter)))
        return QStringLiteral("Szablon numeracji musi zawierać licznik ([L] lub [LM])");
    return QString();
}

// Picks by position and skips the separators: "15 01 01*" gives "150101", and the mark at the end
// is dropped. A shorter code gives fewer digits, as mid() past the end answers an empty text.
QString WasteCodeDigits(const TWasteCode *wasteCode)
{
    if (!wasteCode)
        return {};
    const QString code = wasteCode->code;
    return code.mid(0, 2) + code.mid(3, 2) + code.mid(6, 2);
}

// With counter 12, pattern "[LM]/[M]/[R]", a date in March and year text "2024" the result is
// "12/03/2024". The function only formats: it neither reads nor moves a counter.
QString FormatDocumentNumber(int counter, const QString &pattern, const QString &wasteCodeDigits, const QDate &date,
                             const TContrahent *contrahent, const QString &yearText)
{
    // Each token is replaced over the whole text in turn; no replacement
    // makes another token, since none inserts a "[".
    QString number = pattern;
    number.replace(QStringLiteral("[L]"), QString::number(counter));
    number.replace(QStringLiteral("[K]"), wasteCodeDigits);
    number.replace(QStringLiteral("[R]"), yearText);
    number.replace(QStringLiteral("[C]"), contrahent ? contrahent->code.text() : QString());
    // The month is padded to two digits. An invalid date has no month to insert, so the token
    // stays visible in the number.
    if (date.isValid())
        number.replace(QStringLiteral("[M]"), QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')));
    number.replace(QStringLiteral("[LM]"), QString::number(counter));
    return number;
}

// ================================================================ the service

TDocumentNumbering::TDocumentNumbering(std::shared_ptr<TNumberingStore> store, const TWorkingContext *context)
    : m_store(std::move(store)), m_context(context)
{}

// The global context is looked up at each call, so a department or period changed in the main
// window counts from the next proposal on.
const TWorkingContext &TDocumentNumbering::Context() const
{
    return m_context ? *m_context : WorkingContext();
}

// The shared service starts without a store, so numbering before SetNumberingStore ends here with
// an exception instead of a null dereference.
TNumberingStore &TDocumentNumbering::Store() const
{
    if (!m_store)
        throw std::logic_error("the numbering service has no store");
    return *m_store;
}

// Only reads the counter: two proposals in a row show the same number until a commit takes it.
// Each call that succeeds replaces the pending proposal.
QString TDocumentNumbering::Build(int kind, const TDepartmentPtr &department, const TWasteCodePtr &wasteCode,
                                  const TContrahentPtr &contrahent, const QString &patternOverride, const QDate &date,
                                  const TPeriodPtr &periodGiven)
{
    const TPeriodPtr &period = periodGiven ? periodGiven : Context().CurrentPeriod;
    if (!department || !period)
        throw EAppError(S("Nie można nadać numeru dokumentu: nie wybrano oddziału lub roku."));
    const TCardTemplatePtr cardTemplate = Store().GetCardTemplate(*department, kind);
    // Not forced to be monthly: the store decides that from the date and the department's
    // template.
    const TCardNumberPtr counter = Store().GetCardNumber(*department, *period, false, date, kind);
    // Only a truly empty override falls back to the template; one made of blanks counts as given
    // and ends at the kind's default below.
    QString pattern = patternOverride.isEmpty() ? cardTemplate->pattern.text() : patternOverride;
    // A template left blank numbers by the kind's default, never with an empty text.
    if (pattern.trimmed().isEmpty())
        pattern = DefaultDocumentPattern(kind);
    // Everything the commit needs is kept here, so a later change of the working context does not
    // alter the number. The values are assigned by position and must follow the field order of
    // TProposal.
    m_pending = TProposal{counter->Id, counter->actual_number, kind,      department->Id, period->Id, date,
                          pattern,     period->period_name,    wasteCode, contrahent};
    return FormatDocumentNumber(counter->actual_number, pattern, WasteCodeDigits(wasteCode.get()), date,
                                contrahent.get(), period->period_name);
}

QString TDocumentNumbering::Propose(int kind, const TWasteCodePtr &wasteCode, const TContrahentPtr &contrahent,
                                    const QString &patternOverride, const QDate &date)
{
    return Build(kind, Context().CurrentDepartment, wasteCode, contrahent, patternOverride, date);
}

QString TDocumentNumbering::ProposeFor(int kind, const TDepartmentPtr &department, const TWasteCodePtr &wasteCode,
                                       const QDate &date, const TContrahentPtr &contrahent)
{
    return Build(kind, department, wasteCode, contrahent, QString(), date);
}

// Replaces any pending proposal. An empty answer from Commit means the proposed text stands.
QString TDocumentNumbering::Take(int kind, const TDepartmentPtr &department, const TPeriodPtr &period,
                                 const TWasteCodePtr &wasteCode, const QDate &date, const TContrahentPtr &contrahent)
{
    const QString proposed = Build(kind, department, wasteCode, contrahent, QString(), date, period);
    const QString fresh = Commit(true);
    return fresh.isEmpty() ? proposed : fresh;
}

// If the proposal showed 7 and another workstation has taken 7 since, this takes 8 and answers its
// text. The proposal stays pending afterwards, so a second commit without a new proposal takes a
// further number from the same counter.
QString TDocumentNumbering::Commit(bool recheck)
{
    // Both forms take the number from the counter itself: the proposal only
    // showed what the counter held then.
    Q_UNUSED(recheck);
    if (!m_pending)
        throw std::logic_error("no document number was proposed");
    const TProposal &proposal = *m_pending;
    // Used for the number taken and also to try the next counter value, always with the pattern,
    // date and year text of the proposal.
    const auto format = [&proposal](int counter) {
        return FormatDocumentNumber(counter, proposal.pattern, WasteCodeDigits(proposal.wasteCode.get()), proposal.date,
                                    proposal.contrahent.get(), proposal.yearText);
    };
    // A number a live document of the series already carries, typed or
    // automatic, is passed over. Without a year in the pattern the numbers of
    // every year are one series (a new year's counter starts again at 1).
    const int periodId = proposal.pattern.contains(NumberingTokenText(ntYear)) ? proposal.periodId : 0;
    // Bounds the loop, so that a long run of used numbers ends in an error instead of holding up
    // the program.
    constexpr int kMaxPassedOver = 10000;
    for (int passed = 0;; ++passed) {
        // Each pass uses up a counter value for good; values passed over are not given back.
        const std::optional<int> taken = Store().TakeCardNumber(proposal.counterId);
        if (!taken)
            throw EAppError(S("Nie udało się nadać numeru dokumentu: licznik numeracji został usunięty przez inne "
                              "stanowisko. Spróbuj ponownie."));
        const QString number = format(*taken);
        // Another kind of the series, or another workstation a moment ago,
        // may have issued the text from its own counter: its document may
        // not be stored yet, so the record of the issued numbers tells.
        if (Store().CardNumberInUse(proposal.kind, proposal.departmentId, periodId, number) ||
            !Store().ReserveNumber(proposal.kind, proposal.departmentId, proposal.counterId, number)) {
            // A pattern without a counter makes one text only: no free number follows.
            if (number == format(*taken + 1) || passed >= kMaxPassedOver)
                throw EAppError(S("Nie można nadać numeru dokumentu: numer %1 ma już inny dokument. Zmień szablon "
                                  "numeracji tak, by zawierał licznik ([L] lub [LM]), albo wpisz numer ręcznie.")
                                    .arg(number));
            continue;
        }
        // The empty answer needs both: nothing passed over and the counter still at the value
        // proposed. Callers then keep the text they already show.
        return passed == 0 && *taken == proposal.counterValue ? QString() : number;
    }
}

// Checks a typed number without touching the counter or the pending proposal. Without a
// department, or with a number of blanks only, there is nothing to compare and the answer is
// false.
bool TDocumentNumbering::NumberTaken(int kind, const QString &number, int ownId)
{
    const TDepartmentPtr &department = Context().CurrentDepartment;
    const TPeriodPtr &period = Context().CurrentPeriod;
    if (!department || DocumentNumberKey(number).isEmpty())
        return false;
    // The scope of the automatic numbers: a pattern without the year makes
    // one series of every year.
    QString pattern = Store().GetCardTemplate(*department, kind)->pattern.text();
    if (pattern.trimmed().isEmpty())
        pattern = DefaultDocumentPattern(kind);
    // Period 0 means any period; it is also used when the pattern has a year but no period is
    // selected.
    const int periodId = pattern.contains(NumberingTokenText(ntYear)) && period ? period->Id : 0;
    return Store().CardNumberInUse(kind, department->Id, periodId, number, ownId, true);
}

// One instance for the whole program, and with it one pending proposal shared by every screen.
TDocumentNumbering &DocumentNumbering()
{
    static TDocumentNumbering service(nullptr);
    return service;
}

void SetNumberingStore(std::shared_ptr<TNumberingStore> store)
{
    DocumentNumbering().SetStore(std::move(store));
}

QString ProposeDocumentNumber(int kind, const TWasteCodePtr &wasteCode, const TContrahentPtr &contrahent,
                              const QString &patternOverride, const QDate &date)
{
    return DocumentNumbering().Propose(kind, wasteCode, contrahent, patternOverride, date);
}

QString ProposeDocumentNumberFor(int kind, const TDepartmentPtr &department, const TWasteCodePtr &wasteCode,
                                 const QDate &date, const TContrahentPtr &contrahent)
{
    return DocumentNumbering().ProposeFor(kind, department, wasteCode, date, contrahent);
}

QString CommitDocumentNumber(bool recheck)
{
    return DocumentNumbering().Commit(recheck);
}

QString TakeDocumentNumberIn(int kind, const TDepartmentPtr &department, const TPeriodPtr &period,
                             const TWasteCodePtr &wasteCode, const QDate &date, const TContrahentPtr &contrahent)
{
    return DocumentNumbering().Take(kind, department, period, wasteCode, date, contrahent);
}

// Numbers in the current department and period, with neither date nor contractor.
QString TakeDocumentNumber(int kind, const TWasteCodePtr &wasteCode)
{
    const QString proposed = ProposeDocumentNumber(kind, wasteCode, nullptr);
    const QString fresh = CommitDocumentNumber(true);
    return fresh.isEmpty() ? proposed : fresh;
}

// ================================================================ number checks

bool DocumentNumberTaken(int kind, const QString &number, int ownId)
{
    return DocumentNumbering().NumberTaken(kind, number, ownId);
}

QString TakenDocumentNumberText(const QString &number)
{
    return S("Numer %1 ma już inny dokument tego rodzaju. Numer dokumentu musi być niepowtarzalny: podaj inny.")
        .arg(number.trimmed());
}

// Looks only at what the cached lists hold now and reloads nothing, so a list not yet read raises
// no objection. Without a card every listed card counts; with one, the card of the same id is
// skipped, so it may keep its own number.
bool IsKeoNumberFree(const QString &number, const TKeo *card)
{
    for (int kind : {clkKeoCards, clkCommunalKeoCards0, clkCommunalKeoCards1})
        for (const auto &keo : CachedList<TKeo>(kind))
            if (DocumentNumberKey(keo->number.text()) == DocumentNumberKey(number) && (!card || keo->Id != card->Id))
                return false;
    return true;
}

bool IsKepNumberFree(const QString &number, int cardId)
{
    for (const auto &kep : CachedList<TKep>(clkKepCards))
        if (DocumentNumberKey(kep->number.text()) == DocumentNumberKey(number) && kep->Id != cardId)
            return false;
    return true;
}

// ================================================================ new cards

void SetNumberedCardStores(TNumberedCardStores stores)
{
    CardStores() = std::move(stores);
}

namespace {
// A new card of the waste code for the department (the current one when none
// is given) and the current period: it joins its cached list when it has one,
// is numbered (the number taken before the store, so that the check of the
// numbers in use does not meet the card itself) and stored. A card that could
// not be stored does not stay in the list; its number stays taken.
template <typename Card>
std::shared_ptr<Card> NewNumberedCard(int kind, const TWasteCodePtr &wasteCode, const TDepartmentPtr &department,
                                      TBeanListOf<Card> *cachedList,
                                      const std::function<void(const std::shared_ptr<Card> &)> &storeFunction)
{
    // Checked first, so that a missing store fails before a number is used up or the list is
    // changed.
    const auto &store = RequireStore(storeFunction);
    auto card = std::make_shared<Card>();
    card->department = department ? department : WorkingContext().CurrentDepartment;
    card->period = WorkingContext().CurrentPeriod;
    card->wastecode = wasteCode;
    if (cachedList)
        cachedList->push_back(card);
    try {
        // Without a given department the proposal uses the current one, the same that was set on
        // the card above.
        card->number = department ? ProposeDocumentNumberFor(kind, department, wasteCode)
                                  : ProposeDocumentNumber(kind, wasteCode, nullptr);
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            card->number = fresh;
        store(card);
    } catch (...) {
        // Removed by pointer, not by position, so the right card goes even if the list has changed
        // since it was added.
        if (cachedList)
            std::erase(*cachedList, card);
        throw;
    }
    return card;
}

// Unlike NewNumberedCard it touches no cached list and calls no store, so there is nothing to undo
// on failure. The department goes through AssertAssigned before any number is taken.
template <typename Card>
std::shared_ptr<Card> NumberedCard(int kind, const TWasteCodePtr &wasteCode, const TDepartmentPtr &department)
{
    auto card = std::make_shared<Card>();
    card->department = AssertAssigned(department);
    card->period = WorkingContext().CurrentPeriod;
    card->wastecode = wasteCode;
    card->number = ProposeDocumentNumberFor(kind, department, wasteCode);
    const QString fresh = CommitDocumentNumber(true);
    if (!fresh.isEmpty())
        card->number = fresh;
    return card;
}
} // namespace

TKeoPtr NumberedKeoCardForDepartment(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department)
{
    return NumberedCard<TKeo>(dkKeo, wasteCode, department);
}

TKezseiePtr NumberedKezseieCard(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department)
{
    return NumberedCard<TKezseie>(dkKezseie, wasteCode, department);
}

TKeoPtr NewKeoCard(const TWasteCodePtr &wasteCode)
{
    return NewNumberedCard<TKeo>(dkKeo, wasteCode, nullptr, &CachedList<TKeo>(clkKeoCards), CardStores().StoreKeo);
}

// Passes no cached list: the card may belong to a department other than the one whose cards are
// cached.
TKeoPtr NewKeoCardForDepartment(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department)
{
    return NewNumberedCard<TKeo>(dkKeo, wasteCode, AssertAssigned(department), nullptr, CardStores().StoreKeo);
}

TKepPtr NewKepCard(const TWasteCodePtr &wasteCode)
{
    return NewNumberedCard<TKep>(dkKep, wasteCode, nullptr, &CachedList<TKep>(clkKepCards), CardStores().SaveKep);
}

// Takes an explicit department, yet the card still joins the cached list.
TKezseiePtr NewKezseieCard(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department)
{
    return NewNumberedCard<TKezseie>(dkKezseie, wasteCode, AssertAssigned(department),
                                     &CachedList<TKezseie>(clkKezseieCards), CardStores().SaveKezseie);
}
