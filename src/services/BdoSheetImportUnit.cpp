/*
 * Turns the rows of a transfer card spreadsheet into card beans, for KPO and KPOK alike, with a
 * layout saying which column holds what. ValidateTransferSheetRows has to run first: the
 * conversion parses the same cells again, where a malformed date throws and an unreadable mass
 * becomes 0. ConvertTransferSheetRows then looks up waste codes, contractors and departments by
 * their texts and yields all the cards or none. DuplicateSheetCards marks the cards whose number
 * is already stored or repeated, and the last two functions turn those marks into a message.
 * Problems of single rows are returned as texts, an empty text meaning success.
 */
#include "BdoSheetImportUnit.h"

#include "AppErrors.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "FbQuery.h"
#include "ProgramUtils.h"
#include "SearchBeansUtils.h"
#include "SlowdownProbe.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

// Columns are counted from 1, as TSheetRowView::Cell expects, and 0 means the sheet has no such
// column, here the TERYT code. A date column stands for three neighbours where a user belongs to
// it: approval 10 is the date, 11 the time and 12 the user.
const TTransferSheetLayout kKpoSheetLayout = {
    .missingNumberMessage = "Brak numeru KPO w wierszu: ",
    .firstRow = 3,
    .partyKindMessage = "Niepoprawna wartość, wiersz: ",
    .teryt = 0,
    .mass = 4,
    .correctedMass = 5,
    .planned = 6,
    .transport = 8,
    .approval = 10,
    .acceptance = 13,
    .comment = 16,
    .confirmation = 17,
    .transportKind = 20,
    .carrier = 21,
    .cars = 22,
    .partyKind = 23,
    .party = 24,
    .partyPlace = 25,
    .service = 28,
};

// From mass to partyPlace each column lies two further right than in the KPO layout, so a change
// of one sheet's columns must not be copied blindly to the other. This sheet has a TERYT column
// but no service column, hence the 0.
const TTransferSheetLayout kKpokSheetLayout = {
    .missingNumberMessage = "Brak numeru KPOK w wierszu: ",
    .firstRow = 2,
    .partyKindMessage = "Niepoprawna wartość, wiersz: ",
    .teryt = 4,
    .mass = 6,
    .correctedMass = 7,
    .planned = 8,
    .transport = 10,
    .approval = 12,
    .acceptance = 15,
    .comment = 18,
    .confirmation = 19,
    .transportKind = 22,
    .carrier = 23,
    .cars = 24,
    .partyKind = 25,
    .party = 26,
    .partyPlace = 27,
    .service = 0,
};

TSheetRowsReader &SheetRowsReader()
{
    // The function returns a reference to this one object, so assigning to the result installs a
    // real reader for the whole program. Until that is done, an attempt to read a sheet ends in
    // this error.
    static TSheetRowsReader reader = [](const QString &, int, int) -> std::vector<TSheetRowTexts> {
        throw EAppError(QStringLiteral("Odczyt arkuszy kalkulacyjnych nie jest dostępny."));
    };
    return reader;
}

const QString &TSheetRowView::Cell(int column) const
{
    static const QString empty;
    // A row shorter than the layout counts as having empty cells at its end: with 25 cells,
    // Cell(28) is empty, and so is Cell(0). The empty text is static because a reference to it is
    // returned.
    return column >= 1 && column <= int(cells.size()) ? cells[std::size_t(column - 1)] : empty;
}

QString NotFoundInRow(const char *what, const QString &text, int row)
{
    return QStringLiteral("Nie znaleziono ") + QString::fromUtf8(what) + QStringLiteral(": ") + text +
           QStringLiteral(" wiersz: ") + QString::number(row);
}

namespace {

// These texts are compared with the cells exactly, including case and Polish letters, both when a
// row is checked and when it is converted.
const QString kOwnTransport = QStringLiteral("własny");
const QString kReceiverTransport = QStringLiteral("przejmującego");
const QString kSenderTransport = QStringLiteral("przekazującego");
const QString kExternalTransport = QStringLiteral("zewnętrzny");
const QString kPartyContrahent = QStringLiteral("Kontrahent");
const QString kPartyOwnDepartment = QStringLiteral("Oddział firmy");

constexpr int kRoleSender = 0;
constexpr int kRoleReceiver = 2;
// Set as the type of the card's own side, sender_type for the sender's card and receiver_type for
// the receiver's, where there is no other party to describe.
constexpr int kNoPartyType = 255;

// A piece of a date: decimal digits only.
bool ParseDatePiece(const QString &text, int &value)
{
    // Nine digits at most keep the number within int, since 999999999 is below 2147483647, so
    // toInt below needs no check of its own. Signs and spaces are refused by the loop.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    value = text.toInt();
    return true;
}

// A mass in the program's (Polish) notation: decimal comma, no grouping.
std::optional<double> SheetMass(const QString &text)
{
    // Built once and kept, as every mass cell of a sheet passes through here. With this locale
    // "12,5" gives 12.5.
    static const QLocale locale = [] {
        QLocale polish(QLocale::Polish);
        polish.setNumberOptions(QLocale::RejectGroupSeparator);
        return polish;
    }();
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    // An infinite value or NaN counts as no number. An empty cell gives nullopt too: RowProblem
    // skips such cells beforehand, and Fill takes them as 0.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// No card carries a negative mass; 10^12 Mg is beyond any real one, and sums
// of masses like "1e308" overflow the reports' figures.
bool MassInRange(double mass)
{
    // Zero is accepted and 10^12 itself is refused. NaN would fail both comparisons.
    return mass >= 0 && mass < 1e12;
}

QString PairText(const TSheetRowView &row, int dateColumn)
{
    // The time is expected in the column right after the date: "2024-03-05" and "14:30" give
    // "2024-03-05T14:30". Two empty cells give just "T", which the parser takes as no date.
    return row.Cell(dateColumn) + QLatin1Char('T') + row.Cell(dateColumn + 1);
}

bool PairValid(const TSheetRowView &row, int dateColumn)
{
    // Runs the very parser the conversion uses, so a pair accepted here will not throw there. An
    // empty pair is valid; columns that need a date test for that separately.
    try {
        ParseTransferSheetDateTime(PairText(row, dateColumn));
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

QString InRow(const char *message, int row, const char *column, int number)
{
    return QString::fromUtf8(message) + QString::number(row) + QString::fromUtf8(column) + QString::number(number);
}

// The first problem of one row, in the order of its columns.
QString RowProblem(const TTransferSheetLayout &layout, int role, const TSheetRowView &row)
{
    const int r = row.row;
    const auto missing = [&](int column) { return row.Cell(column).isEmpty(); };
    // Tested before the single columns, as an empty row would otherwise be reported as a missing
    // card number. A row with no cells at all counts as empty as well.
    if (std::all_of(row.cells.begin(), row.cells.end(), [](const QString &cell) { return cell.isEmpty(); }))
        return QStringLiteral("Pusty wiersz między wypełnionymi wierszami arkusza, wiersz: ") + QString::number(r);
    // The card number and the waste code stand in columns 2 and 3 of both sheets, so they are
    // fixed here and in Fill rather than kept in the layout.
    if (missing(2))
        return InRow(layout.missingNumberMessage, r, "; kolumna ", 2);
    if (missing(3))
        return InRow("Brak kodu odpadu w wierszu: ", r, "; kolumna ", 3);
    if (layout.teryt != 0 && missing(layout.teryt))
        return InRow("Brak kodu TERYT w wierszu: ", r, "; kolumna ", layout.teryt);
    // Either mass may be left empty and then becomes 0 in the conversion. A filled one must be
    // readable first and in range second, since the range test needs the value.
    for (const int column : {layout.mass, layout.correctedMass}) {
        if (missing(column))
            continue;
        const std::optional<double> mass = SheetMass(row.Cell(column));
        if (!mass)
            return InRow("Niepoprawny format masy, wiersz: ", r, "; kolumna ", column);
        if (!MassInRange(*mass))
            return InRow("Niepoprawna masa (ujemna lub zbyt duża), wiersz: ", r, "; kolumna ", column);
    }
    // Looks for an empty date cell first, to tell a missing date from a malformed one. A date
    // without a time passes that test but fails the parse, as "2024-03-05T" has fewer than five
    // pieces.
    const auto requiredPair = [&](int column) -> QString {
        if (missing(column))
            return InRow("Brak daty w wierszu: ", r, "; kolumna ", column);
        if (!PairValid(row, column))
            return InRow("Niepoprawny format daty, wiersz: ", r, "; kolumna ", column);
        return {};
    };
    if (QString problem = requiredPair(layout.planned); !problem.isEmpty())
        return problem;
    // The actual transport date may be missing, so an empty pair passes, but a half-filled one
    // does not.
    if (!PairValid(row, layout.transport))
        return InRow("Niepoprawny format daty, wiersz: ", r, "; kolumna ", layout.transport);
    if (QString problem = requiredPair(layout.approval); !problem.isEmpty())
        return problem;
    for (const int column : {layout.acceptance, layout.confirmation})
        if (!PairValid(row, column))
            return InRow("Niepoprawny format daty, wiersz: ", r, "; kolumna ", column);
    const QString &transport = row.Cell(layout.transportKind);
    // The other side's transport is named from the card's own side: a sender may write
    // "przejmującego" and a receiver "przekazującego", not the reverse. For other roles the text
    // is not checked.
    const bool transportValid =
        (role == kRoleSender &&
         (transport == kOwnTransport || transport == kReceiverTransport || transport == kExternalTransport)) ||
        (role == kRoleReceiver &&
         (transport == kOwnTransport || transport == kSenderTransport || transport == kExternalTransport)) ||
        (role != kRoleSender && role != kRoleReceiver);
    if (!transportValid)
        return InRow("Niepoprawny rodzaj transportu, wiersz: ", r, "; kolumna ", layout.transportKind);
    const QString &party = row.Cell(layout.partyKind);
    if (party != kPartyContrahent && party != kPartyOwnDepartment)
        return InRow(layout.partyKindMessage, r, "; kolumna ", layout.partyKind);
    // An empty cell is allowed, so the column refuses only a text other than "Tak" and "Nie".
    if (layout.service != 0) {
        const QString &service = row.Cell(layout.service);
        if (!service.isEmpty() && service != QLatin1String("Tak") && service != QLatin1String("Nie"))
            return InRow("Niepoprawna wartość, wiersz: ", r, "; kolumna ", layout.service);
    }
    return {};
}

int TransportType(const QString &text)
{
    // Both texts mean transport by the other party of the card, whichever side the card is on, and
    // so share the value 1. The value 2 makes Fill look for a carrier.
    if (text == kSenderTransport || text == kReceiverTransport)
        return 1;
    if (text == kExternalTransport)
        return 2;
    return 0; // "własny" and any other text
}

// The state of one conversion: the look-ups of the rows and the contractors
// loaded whole so far (each once).
class TSheetConversionRun
{
public:
    // Without a current period the year is 0, which no valid QDate has, so the first date compared
    // with it stops the conversion with a message.
    explicit TSheetConversionRun(const TTransferSheetConversion &conversion)
        : m_conversion(conversion), m_layout(conversion.layout),
          m_year(WorkingContext().CurrentPeriod ? PeriodYear(*WorkingContext().CurrentPeriod) : 0)
    {}

    QString Fill(const TSheetRowView &row, TBdoKpoBase &card);

private:
    // A date pair of the row; its problem when it must lie in the period's year.
    QString DateOf(const TSheetRowView &row, int column, bool required, const char *yearMessage, QDateTime &date) const;
    TContrahentPtr LoadedContrahent(const QString &name);
    QString FillParty(const TSheetRowView &row, TBdoKpoBase &card);

    // References, not copies: the conversion passed to the constructor has to outlive the run.
    const TTransferSheetConversion &m_conversion;
    const TTransferSheetLayout &m_layout;
    const int m_year;
    TExcelSearchIndex m_lookups;
    // Holds bare pointers used as keys, without owning the beans. Two spellings of a name that
    // lead to the same bean therefore count as one contractor.
    std::unordered_set<const TContrahent *> m_loaded;
};

QString TSheetConversionRun::DateOf(const TSheetRowView &row, int column, bool required, const char *yearMessage,
                                    QDateTime &date) const
{
    // Throws EConvertError on a malformed pair, which is why the rows must have been validated.
    // The date is put into the card before its year is judged.
    date = ParseTransferSheetDateTime(PairText(row, column));
    // An optional date that is absent passes, while one that is present must fit: in a period of
    // 2024, 2023-12-31 is refused. A required date is compared in either case.
    if ((required || date.isValid()) && date.date().year() != m_year)
        return QString::fromUtf8(yearMessage) + QString::number(row.row);
    return {};
}

TContrahentPtr TSheetConversionRun::LoadedContrahent(const QString &name)
{
    TContrahentPtr contrahent = m_lookups.FindContrahentByText(name);
    // insert reports true for a contractor not met before in this run, so a sheet of 500 rows with
    // one contractor loads it once. The load comes before FillParty searches the contractor's
    // departments.
    if (contrahent && m_loaded.insert(contrahent.get()).second)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    return contrahent;
}

// Fills the side opposite to the card's own: the receiver of a sender's card, the sender of a
// receiver's card. For other roles the card is left as it is.
QString TSheetConversionRun::FillParty(const TSheetRowView &row, TBdoKpoBase &card)
{
    const int role = m_conversion.role;
    if (role != kRoleSender && role != kRoleReceiver)
        return {};
    const QString &kind = row.Cell(m_layout.partyKind);
    const QString &name = row.Cell(m_layout.party);
    const QString &place = row.Cell(m_layout.partyPlace);
    // A sender's card must name the receiving place. On a receiver's card the place is looked up
    // only if the conversion asks for it; otherwise the cell is ignored and the department stays
    // null.
    const bool placeNamed = role == kRoleSender || m_conversion.senderPlace;
    if (kind == kPartyContrahent) {
        TContrahentPtr contrahent = LoadedContrahent(name);
        if (!contrahent)
            return NotFoundInRow("kontrahenta", name, row.row);
        TContrahentDepPtr department;
        if (placeNamed) {
            department = m_lookups.FindContrahentDepartmentByName(contrahent.get(), place);
            if (!department)
                return NotFoundInRow("oddziału kontrahenta", place, row.row);
        }
        if (role == kRoleSender) {
            // Type 0 stands for a contractor and type 1, set further down, for a department of the
            // company. Each type goes with its own fields, so the two must be set together.
            card.receiver_type = 0;
            card.contrahent = contrahent;
            card.contrahent_department = department;
        } else {
            card.sender_type = 0;
            card.sender = contrahent;
            card.sender_department = department;
        }
    } else if (kind == kPartyOwnDepartment) {
        TDepartmentPtr department;
        if (placeNamed) {
            department = m_lookups.FindDepartmentByName(place);
            if (!department)
                return NotFoundInRow("oddziału", place, row.row);
        }
        if (role == kRoleSender) {
            card.receiver_type = 1;
            card.receiver_department = department;
        } else {
            card.sender_type = 1;
            card.source_department = department;
        }
    }
    return {};
}

QString TSheetConversionRun::Fill(const TSheetRowView &row, TBdoKpoBase &card)
{
    const TWorkingContext &context = WorkingContext();
    const int r = row.row;
    // With id 0 the card is a new one, which storing inserts instead of updating an existing row.
    card.Id = 0;
    card.status = 0;
    card.version = 2;
    card.role = m_conversion.role;
    card.company = context.CurrentCompany;
    card.department = context.CurrentDepartment;
    card.period = context.CurrentPeriod;
    card.number = row.Cell(2);

    const QString &code = row.Cell(3);
    card.wastecode = m_lookups.FindWasteCodeByCode(code);
    if (!card.wastecode)
        return NotFoundInRow("kodu odpadu", code, r);
    // An optional step of the caller. It runs when the number and waste code are set but the
    // masses, dates and parties are not, so it cannot rely on those.
    if (m_conversion.fillCommune)
        if (QString problem = m_conversion.fillCommune(row, card); !problem.isEmpty())
            return problem;
    // An empty cell gives 0, and the result is rounded to four decimals: "1,23456" becomes 1.2346.
    const auto mass = [&](int column) { return RoundHalfEven(4, SheetMass(row.Cell(column)).value_or(0)); };
    // When the conversion takes no mass, the card keeps the value it was created with; the
    // corrected mass is read regardless.
    if (m_conversion.takesMass)
        card.mass = mass(m_layout.mass);
    card.corrected_mass = mass(m_layout.correctedMass);

    // The user stands two columns after the date, behind the time: in the KPO layout approval 10
    // gives user column 12.
    const int approvalUser = m_layout.approval + 2;
    const int acceptanceUser = m_layout.acceptance + 2;
    const int confirmationUser = m_layout.confirmation + 2;
    // The first problem with a date is kept: each later date is read only while there is none. The
    // plain texts in between are still copied, which does no harm because a card with a problem is
    // dropped by the caller.
    QString problem =
        DateOf(row, m_layout.planned, true, "Data transportu powinna być z aktywnego roku: ", card.planned_date);
    if (problem.isEmpty())
        problem = DateOf(row, m_layout.transport, false,
                         "Faktyczna data transportu powinna być z aktywnego roku: ", card.transport_date);
    if (problem.isEmpty())
        problem = DateOf(row, m_layout.approval, true,
                         "Data potwierdzenia powinna być z aktywnego roku: ", card.approved_date);
    card.approval_user = row.Cell(approvalUser);
    if (problem.isEmpty())
        problem = DateOf(row, m_layout.acceptance, false,
                         "Data przyjęcia powinna być z aktywnego roku: ", card.accepted_date);
    card.acceptance_user = row.Cell(acceptanceUser);
    card.comment = row.Cell(m_layout.comment);
    if (problem.isEmpty())
        problem =
            DateOf(row, m_layout.confirmation, false,
                   "Data potwierdzenia transportu powinna być z aktywnego roku: ", card.transport_confiration_date);
    card.transport_confiration_user = row.Cell(confirmationUser);
    if (!problem.isEmpty())
        return problem;

    card.transport_type = TransportType(row.Cell(m_layout.transportKind));
    if (card.transport_type == 2) {
        const QString &carrier = row.Cell(m_layout.carrier);
        // The carrier is searched for external transport alone and is not loaded whole, unlike the
        // other party, since no department of it is looked up.
        card.carrier = m_lookups.FindContrahentByText(carrier);
        if (!card.carrier)
            return NotFoundInRow("kontrahenta", carrier, r);
    }
    card.car_number = row.Cell(m_layout.cars);
    // Marks the card's own side as having no party type and leaves the other side as it was;
    // FillParty then sets that one.
    card.sender_type = m_conversion.role == kRoleSender ? kNoPartyType : card.sender_type;
    card.receiver_type = m_conversion.role == kRoleReceiver ? kNoPartyType : card.receiver_type;
    if (QString partyProblem = FillParty(row, card); !partyProblem.isEmpty())
        return partyProblem;
    // Comes last, so the caller's step sees the card with its waste code, dates and parties filled
    // in. Its result is the result of the row.
    if (m_conversion.fillService)
        return m_conversion.fillService(row, card);
    return {};
}

} // namespace

QDateTime ParseTransferSheetDateTime(const QString &text)
{
    // The text PairText makes of two empty cells. The caller gets an invalid QDateTime, not an
    // error.
    if (text == QLatin1String("T"))
        return {};
    QString separated = text;
    // All separators become commas, so "2024-03-05T14:30" splits into 2024, 03, 05, 14 and 30. The
    // position of each separator is not checked, just the order of the pieces.
    for (const QChar separator : {u'T', u':', u'-'})
        separated.replace(separator, u',');
    const QStringList pieces = separated.split(u',');
    int values[5] = {};
    // Further pieces are allowed and ignored, so "14:30:15" loses its seconds. Fewer than five, or
    // one that is not all digits, make the whole text invalid.
    bool valid = pieces.size() >= 5;
    for (int i = 0; valid && i < 5; ++i)
        valid = ParseDatePiece(pieces[i], values[i]);
    // QDate and QTime judge the ranges: 2024-02-30 or 24:00 gives an invalid value and leads to
    // the exception below.
    const QDate date = valid ? QDate(values[0], values[1], values[2]) : QDate();
    const QTime time = valid ? QTime(values[3], values[4]) : QTime();
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("Niepoprawna data: ") + text);
    return QDateTime(date, time);
}

// Stops at the first row with a problem, so the user sees one message at a time. No rows at all
// count as valid.
QString ValidateTransferSheetRows(const TTransferSheetLayout &layout, int role, const std::vector<TSheetRowView> &rows)
{
    for (const TSheetRowView &row : rows)
        if (QString problem = RowProblem(layout, role, row); !problem.isEmpty())
            return problem;
    return {};
}

QString ConvertTransferSheetRows(const TTransferSheetConversion &conversion, const std::vector<TSheetRowView> &rows,
                                 std::vector<std::shared_ptr<TBdoKpoBase>> &cards)
{
    SLOWDOWN_PROBE("ConvertTransferSheetRows");
    cards.clear();
    // Done before the run and its look-ups are created, so that contractors added since the list
    // was last read can be taken into account.
    ReloadCachedList(clkContrahents);
    TSheetConversionRun run(conversion);
    // The cards are collected apart and handed over at the end. As `cards` was cleared at the
    // start, a problem in row 40 leaves it empty, not holding the 39 before it.
    std::vector<std::shared_ptr<TBdoKpoBase>> made;
    made.reserve(rows.size());
    for (const TSheetRowView &row : rows) {
        // The caller's function decides the concrete card type and must return an object, as it is
        // dereferenced at once.
        std::shared_ptr<TBdoKpoBase> card = conversion.newCard();
        if (QString problem = run.Fill(row, *card); !problem.isEmpty())
            return problem;
        made.push_back(std::move(card));
    }
    cards = std::move(made);
    return {};
}

std::vector<bool> DuplicateSheetCards(TFbQuery &query, const char *table,
                                      const std::vector<std::shared_ptr<TBdoKpoBase>> &cards)
{
    std::vector<bool> duplicate(cards.size(), false);
    std::set<QString> seen;
    // The table is one of the program's two names, never outside text.
    const QString sql = QStringLiteral(R"(SELECT COUNT(*) AS n FROM "%1" WHERE "department_id"=:department_id AND )"
                                       R"("role"=:role AND "number"=:number AND "deleted"=0)")
                            .arg(QLatin1StringView(table));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const TBdoKpoBase &card = *cards[i];
        const QString number = card.number;
        // A number met earlier in the sheet is marked without asking the database. For numbers A,
        // B, A the third card is marked here, while the first is marked only if A is already
        // stored.
        if (!seen.insert(number).second) {
            duplicate[i] = true;
            continue;
        }
        query.SetSQL(sql);
        // Numbers are compared within the department and role of the card, so the same number on
        // another department's card, or on a deleted one, is no duplicate.
        query.ParamByName("department_id").SetInteger(card.department ? card.department->Id : 0);
        query.ParamByName("role").SetInteger(card.role);
        query.ParamByName("number").SetString(number);
        query.Open();
        duplicate[i] = query.FieldByName("n").AsInteger() > 0;
        // Closed in each round because the same query object is given its text and opened again
        // for the next card.
        query.Close();
    }
    return duplicate;
}

QStringList MarkedCardNumbers(const std::vector<std::shared_ptr<TBdoKpoBase>> &cards, const std::vector<bool> &marked)
{
    QStringList numbers;
    // Bounded by the shorter of the two lists, and each number is listed once even if several
    // cards carry it.
    for (std::size_t i = 0; i < cards.size() && i < marked.size(); ++i)
        if (marked[i] && !numbers.contains(cards[i]->number.text()))
            numbers << cards[i]->number.text();
    return numbers;
}

QString DuplicateSheetCardsText(const QStringList &numbers)
{
    QStringList tagged;
    for (const QString &number : numbers)
        tagged << WrapInSelTag(number);
    // Speaks of the sheet as a whole as not saved, so it suits a caller that stores nothing once a
    // card is marked.
    return QStringLiteral("Arkusz nie został zapisany: karty o numerach ") + tagged.join(QStringLiteral(", ")) +
           QStringLiteral(" są już zapisane lub powtarzają się w arkuszu.");
}
