#pragma once

// The numbering service of every document the program numbers by itself. A
// number is made from a pattern kept per department and document kind and a
// counter kept per department, period, kind and (for "[LM]" patterns) month.
// Numbering is done in two steps: a proposal reads the counter and builds the
// text; the commit takes the number from the counter, and when another
// workstation took the proposed one meanwhile, the text of the number taken
// is used in its place.

#include "BeanBase.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct TWorkingContext;

enum TDocumentKind : int {
    dkKeo = 0,
    dkKpo = 1,
    dkFpomUntil2013 = 2,
    dkKep = 3,
    dkKekos = 4,
    dkOzb = 5,
    dkKezseie = 6,
    dkCompleteCarCertificate = 7,
    dkIncompleteCarCertificate = 8,
    dkFpomFrom2014 = 9,
    dkKpoReceipt = 10,
    dkInvoice = 11,
    dkDpu = 12,
    dkAnnex7 = 13,
    dkDpo = 14,
    dkKpoInternal = 15,
    dkPszokReceipt = 16,
    dkKpoTransport = 17,
    dkContainerOrder = 18,
    dkContainerWaybill = 19,
};
inline constexpr int DocumentKindCount = 20;

// The series a kind numbers in: kinds whose documents keep their numbers in
// one column give numbers of one series (the first kind of them names it):
// complete and incomplete vehicle certificates; issued, received and
// transport KPO; the two forms of metal-scrap receipts.
int NumberingSeries(int kind);
// The number as the numbering compares it: line breaks and tabs as blanks,
// no blanks at the ends, upper case.
QString DocumentNumberKey(const QString &number);

// The caption of the template settings page ("Karta ewidencji odpadu", ...).
QString DocumentKindCaption(int kind);
// The pattern a department gets for a kind it has no template of yet.
QString DefaultDocumentPattern(int kind);
// The waste code's six digits: characters 1-2, 4-5 and 7-8 of its text.
QString WasteCodeDigits(const TWasteCode *wasteCode);
// Builds a number from a pattern: "[L]" counter, "[K]" waste-code digits,
// "[R]" year, "[C]" contractor code, "[M]" month of the date (kept when there
// is no date), "[LM]" counter.
QString FormatDocumentNumber(int counter, const QString &pattern, const QString &wasteCodeDigits, const QDate &date,
                             const TContrahent *contrahent, const QString &yearText);

// The tokens a pattern may hold, each allowed for some kinds only.
enum TNumberingToken { ntCounter, ntYear, ntWasteCode, ntMonth, ntMonthCounter, ntContrahent };
inline constexpr int NumberingTokenCount = 6;
// "[L]", "[R]", "[K]", "[M]", "[LM]", "[C]".
QString NumberingTokenText(TNumberingToken token);
bool NumberingTokenAllowed(int kind, TNumberingToken token);
// Why a kind's documents cannot be numbered by the pattern, in Polish (the
// first rule it breaks); empty when it may be stored.
QString NumberingPatternFault(int kind, const QString &pattern);

// Where counters and templates are kept (the database in the program).
class TNumberingStore
{
public:
    virtual ~TNumberingStore() = default;
    // The department's template of the kind, created with the kind's default
    // pattern when missing.
    virtual TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) = 0;
    // The counter of the department, period and kind; it is kept per month
    // when the date is set and the department's template holds "[LM]", or
    // when `monthly` is set. Created with the value 1 when missing.
    virtual TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                         const QDate &date, int kind) = 0;
    // Takes the counter's number and leaves the next one in it, in one step
    // that waits while another workstation takes from the same counter, so
    // every number is taken once. Empty when the counter no longer exists.
    virtual std::optional<int> TakeCardNumber(int counterId) = 0;
    // True when a live document of the kind's series in the department
    // other than the one of `exceptId` already carries the number (typed by
    // hand, or copied from another year): in the period, or in any period
    // when `periodId` is 0. Blanks at the ends, line breaks and letter case
    // make no other number. `typed` leaves out the documents received from
    // others, which carry their issuers' numbers.
    virtual bool CardNumberInUse(int kind, int departmentId, int periodId, const QString &number, int exceptId = 0,
                                 bool typed = false)
    {
        Q_UNUSED(kind);
        Q_UNUSED(departmentId);
        Q_UNUSED(periodId);
        Q_UNUSED(number);
        Q_UNUSED(exceptId);
        Q_UNUSED(typed);
        return false;
    }
    // Records the number as issued in its series by the counter. False when
    // another counter of the series issued it already (another kind of the
    // series, another year's counter of a pattern without the year, or
    // another workstation a moment ago, whose document is not stored yet):
    // then it is passed over. A record of the same counter is the user's
    // setting the counter back: the number is issued again.
    virtual bool ReserveNumber(int kind, int departmentId, int counterId, const QString &number)
    {
        Q_UNUSED(kind);
        Q_UNUSED(departmentId);
        Q_UNUSED(counterId);
        Q_UNUSED(number);
        return true;
    }
};

// One workstation's numbering: one pending proposal at a time.
class TDocumentNumbering
{
public:
    // Works on the program's working context unless given another.
    explicit TDocumentNumbering(std::shared_ptr<TNumberingStore> store, const TWorkingContext *context = nullptr);

    void SetStore(std::shared_ptr<TNumberingStore> store) { m_store = std::move(store); }

    // Proposes the next number of the current department and period. A
    // non-empty `patternOverride` replaces the department's template.
    QString Propose(int kind, const TWasteCodePtr &wasteCode, const TContrahentPtr &contrahent,
                    const QString &patternOverride = {}, const QDate &date = {});
    // The same for a given department, always with its own template.
    QString ProposeFor(int kind, const TDepartmentPtr &department, const TWasteCodePtr &wasteCode,
                       const QDate &date = {}, const TContrahentPtr &contrahent = {});
    // Takes a number from the counter of the pending proposal. Answers the
    // empty text when it is the proposed one, or the number taken, to be used
    // in its place, when another workstation took the proposed one meanwhile
    // or a document already carries it (then the next free one is taken).
    // Raises EAppError when no free number can be made (a pattern without a
    // counter whose text is taken).
    QString Commit(bool recheck);
    // Proposes and commits at once a number of the department in the given
    // period (the current one when none is given).
    QString Take(int kind, const TDepartmentPtr &department, const TPeriodPtr &period, const TWasteCodePtr &wasteCode,
                 const QDate &date = {}, const TContrahentPtr &contrahent = {});
    // True when a live document of the kind's series other than `ownId`
    // carries the typed number in the current department (and period, when
    // the department's pattern of the kind holds the year).
    bool NumberTaken(int kind, const QString &number, int ownId);

private:
    struct TProposal
    {
        int counterId = 0;
        int counterValue = 0;
        int kind = 0;
        int departmentId = 0;
        int periodId = 0;
        QDate date;
        QString pattern;
        QString yearText;
        TWasteCodePtr wasteCode;
        TContrahentPtr contrahent;
    };

    QString Build(int kind, const TDepartmentPtr &department, const TWasteCodePtr &wasteCode,
                  const TContrahentPtr &contrahent, const QString &patternOverride, const QDate &date,
                  const TPeriodPtr &period = {});
    const TWorkingContext &Context() const;
    TNumberingStore &Store() const;

    std::shared_ptr<TNumberingStore> m_store;
    const TWorkingContext *m_context;
    std::optional<TProposal> m_pending;
};

// The program's numbering service (on the working context); the data layer
// gives it its store at start.
TDocumentNumbering &DocumentNumbering();
void SetNumberingStore(std::shared_ptr<TNumberingStore> store);

QString ProposeDocumentNumber(int kind, const TWasteCodePtr &wasteCode, const TContrahentPtr &contrahent,
                              const QString &patternOverride = {}, const QDate &date = {});
QString ProposeDocumentNumberFor(int kind, const TDepartmentPtr &department, const TWasteCodePtr &wasteCode,
                                 const QDate &date = {}, const TContrahentPtr &contrahent = {});
QString CommitDocumentNumber(bool recheck);
// The next number of the kind taken at once: the one proposed, or the fresh
// one when another workstation took it meanwhile.
QString TakeDocumentNumber(int kind, const TWasteCodePtr &wasteCode);
// The next number of the kind for a department in a period, taken at once.
QString TakeDocumentNumberIn(int kind, const TDepartmentPtr &department, const TPeriodPtr &period,
                             const TWasteCodePtr &wasteCode, const QDate &date = {},
                             const TContrahentPtr &contrahent = {});

// A typed number a live document of the kind's series carries already, in
// the current department and period (see TDocumentNumbering::NumberTaken).
bool DocumentNumberTaken(int kind, const QString &number, int ownId);
// Why such a number is refused, in Polish.
QString TakenDocumentNumberText(const QString &number);

// False when a KEO card of the cached card lists (kinds 6, 20, 54) other
// than `card` has exactly this number.
bool IsKeoNumberFree(const QString &number, const TKeo *card);
// False when a KEP card of the cached list (kind 35) with another id has exactly this number.
bool IsKepNumberFree(const QString &number, int cardId);

// How new cards are stored; the services layer installs them.
struct TNumberedCardStores
{
    std::function<void(const TKeoPtr &)> StoreKeo;
    std::function<void(const TKepPtr &)> SaveKep;
    std::function<void(const TKezseiePtr &)> SaveKezseie;
};
void SetNumberedCardStores(TNumberedCardStores stores);

// New numbered cards of a waste code, stored at once.
TKeoPtr NewKeoCard(const TWasteCodePtr &wasteCode);
TKeoPtr NewKeoCardForDepartment(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department);
TKepPtr NewKepCard(const TWasteCodePtr &wasteCode);
TKezseiePtr NewKezseieCard(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department);

// A new card of the waste code for a department and the current period,
// numbered in that department's numbering but not stored: the caller stores
// it in the write of what it is made for. Its number is taken from the
// counter at once and stays taken whatever becomes of the card.
TKeoPtr NumberedKeoCardForDepartment(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department);
TKezseiePtr NumberedKezseieCard(const TWasteCodePtr &wasteCode, const TDepartmentPtr &department);
