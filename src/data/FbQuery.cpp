/*
 * Runs SQL on Firebird and converts values between Qt types and the server's message buffers.
 * SetSQL picks or builds an entry in the query's statement cache and resets the parameters; Run
 * then prepares the entry if needed, encodes the parameters and opens a cursor or executes. Rows
 * arrive one at a time in m_row, or FetchAll packs the remaining ones into memory blocks, and
 * Value() hides the difference from the field conversions and the digest functions. A field refers
 * to the query's current row, so it must be read before the query moves on or is closed.
 */
#include "FbQuery.h"

#include "AppErrors.h"
#include "Cp1250.h"
#include "FbInternal.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <ibase.h>
#include <iberror.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace {

// Above the statements of the longest printout (the communal report's form
// runs 18, its annex 2 more): with fewer, each printout pushed out every
// statement of the last one and prepared all of them again.
constexpr std::size_t kCachedStatements = 32;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Modified Julian day 0 (17 November 1858), the day zero of Firebird's dates.
constexpr qint64 kFbDateEpoch = 2400001;

// Indexed by the exponent, 0 to 18; 10^18 is the highest power of ten a qint64 holds, so the
// number of digits must be kept in that range.
constexpr qint64 kPow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

ISC_DATE EncodeDate(const QDate &date)
{
    // 1 January 1970 is Julian day 2440588, so it is sent as 40587; earlier dates than day zero
    // come out negative.
    return ISC_DATE(date.toJulianDay() - kFbDateEpoch);
}

QDate DecodeDate(ISC_DATE days)
{
    return QDate::fromJulianDay(qint64(days) + kFbDateEpoch);
}

ISC_TIME EncodeTime(const QTime &time)
{
    // Firebird counts time in ten-thousandths of a second: 01:00:00 is 3600000 ms and becomes
    // 36000000. Decoding divides by 10 and so drops anything finer than a millisecond.
    return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

QTime DecodeTime(ISC_TIME time)
{
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

template <typename T> T Load(const unsigned char *p)
{
    // Copied byte by byte because a value inside a buffer need not be aligned for its type; a cast
    // pointer would be undefined behaviour.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T> void Store(unsigned char *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

// Divides a scaled integer by 10^digits, rounding half away from zero.
qint64 Unscale(qint64 value, int digits)
{
    // 1250 with 2 digits has quotient 12 and rest 50; twice 50 reaches the divisor 100, so the
    // result is 13. In the same way -1250 gives -13, while 1249 gives 12.
    if (digits <= 0)
        return value;
    const qint64 divisor = kPow10[digits];
    const qint64 quotient = value / divisor;
    const qint64 rest = value % divisor;
    if (2 * (rest < 0 ? -rest : rest) >= divisor)
        return quotient + (value < 0 ? -1 : 1);
    return quotient;
}

QString ScaledToText(qint64 value, int digits)
{
    // The sign is put on at the end because a whole part of 0 cannot carry it: -5 with 2 digits
    // gives "0", then "0.05", then "-0.05". The fraction is filled with zeros on the left, and the
    // separator is a dot whatever the locale.
    if (digits <= 0)
        return QString::number(value);
    const bool negative = value < 0;
    QString text = QString::number(negative ? -(value / kPow10[digits]) : value / kPow10[digits]);
    qint64 fraction = value % kPow10[digits];
    if (fraction < 0)
        fraction = -fraction;
    text += QLatin1Char('.') + QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
    if (negative && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    return text;
}

[[noreturn]] void ThrowConversion(const QString &what, const QString &column)
{
    throw EConvertError(QStringLiteral("Wartości pola \"%1\" nie można odczytać jako %2.").arg(column, what));
}

// Releases a client interface when the scope is left, by an exception too; a null object is
// allowed.
struct TRelease
{
    IReferenceCounted *object = nullptr;
    ~TRelease()
    {
        if (object)
            object->release();
    }
};

} // namespace

// The server knows only "?" markers, so each ":name" becomes one, and its name is added to `names`
// in lower case, repeats included. "a=:X AND b=:x" gives "a=? AND b=?" and the names x, x. Quoted
// text and comments are copied unchanged, so a colon inside them starts no parameter.
QString ParseNamedParams(const QString &sql, QStringList &names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For a quote that is not closed j ends at n, and the minimum keeps the copy within
            // the text.
            out += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The line break itself is left for the next pass, which copies it as an ordinary
            // character.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsIdentStart(sql[i + 1])) {
            // A colon not followed by a letter or an underscore, as in ":1", does not get here and
            // is copied as it is.
            qsizetype j = i + 1;
            while (j < n && IsIdentPart(sql[j]))
                ++j;
            names.append(sql.mid(i + 1, j - i - 1).toLower());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // The statements are written with a closing ";", which the server refuses.
    qsizetype end = out.size();
    // Blanks are cut on both sides of the one semicolon: "SELECT 1 ; " becomes "SELECT 1".
    while (end > 0 && out[end - 1].isSpace())
        --end;
    if (end > 0 && out[end - 1] == QLatin1Char(';')) {
        --end;
        while (end > 0 && out[end - 1].isSpace())
            --end;
    }
    out.truncate(end);
    return out;
}

// ---------------------------------------------------------------- parameters

void TFbParam::SetDate(const QDate &value)
{
    // An invalid date is sent as NULL, and the time and timestamp setters below do the same.
    if (value.isValid())
        m_value = value;
    else
        SetNull();
}

void TFbParam::SetTime(const QTime &value)
{
    if (value.isValid())
        m_value = value;
    else
        SetNull();
}

void TFbParam::SetDateTime(const QDateTime &value)
{
    if (value.isValid())
        m_value = value;
    else
        SetNull();
}

// ---------------------------------------------------------------- statements

struct TFbColumn
{
    QString name;
    // The SQL_ type code without its lowest bit, which the client uses as the "may be NULL" flag.
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    // Negative for decimals: with -2 the stored integer counts hundredths, so 12.50 is held as
    // 1250.
    int scale = 0;
    unsigned charset = 0;
    // Places in the client's message buffer: the value, and the 16-bit flag that is nonzero when
    // the value is NULL.
    unsigned offset = 0;
    unsigned nullOffset = 0;
    // In a row kept by FetchAll: the value's place (a text's place holds the
    // offset of its bytes from the row's start and their count).
    unsigned packedOffset = 0;
};

// A value of the current row: a fixed-size value where it lies, a text's
// bytes and their count; no data for NULL.
struct TFbValue
{
    const unsigned char *data = nullptr;
    unsigned length = 0;
};

// One cached statement. The text and the parameter mapping are made once by SetSQL; the server's
// handles and all that is described from them are filled by Prepare, may be freed at a change of
// schema and are then built again.
struct TFbQuery::TPrepared
{
    QString sql;
    bool paramCheck = true;
    QByteArray serverSql;
    QStringList uniqueNames;
    // For "a=:x AND b=:y AND c=:x" the unique names are x, y, positionParam is 0, 1, 0 and
    // firstPosition is 0, 1. A value is therefore set once and sent to every place that names it.
    std::vector<int> positionParam; // parameter position -> index in uniqueNames
    std::vector<int> firstPosition; // index in uniqueNames -> its first position

    IStatement *statement = nullptr;
    IMessageMetadata *in = nullptr;
    IMessageMetadata *out = nullptr;
    // The database's statement generation at the time of preparing; a different one there means
    // the handles are stale.
    quint64 generation = 0;
    unsigned type = 0;
    bool hasCursor = false;
    unsigned inLength = 0;
    unsigned outLength = 0;
    std::vector<TFbColumn> params;
    std::vector<TFbColumn> columns;

    // Column lookups: by the lower-case name (the first column of a name
    // wins), by the address of a literal name, and the positions of whole
    // readers (ColumnPositions, ParamPositions).
    QHash<QString, int> columnIndex;
    QHash<const void *, int> literalIndex;
    std::vector<std::pair<const void *, std::vector<int>>> columnPositions;
    std::vector<std::pair<const void *, std::vector<int>>> paramPositions;
    // A row kept by FetchAll: one NULL byte per column, then the values.
    unsigned packedLength = 0;

    // Gives up the server's handles but keeps the text and the mapping, so the entry can be
    // prepared again. Pointers are set to null, so a second call is harmless.
    void Free()
    {
        if (in)
            in->release();
        if (out)
            out->release();
        if (statement)
            statement->release();
        in = out = nullptr;
        statement = nullptr;
    }
    ~TPrepared() { Free(); }
};

namespace {

std::vector<TFbColumn> DescribeColumns(IMessageMetadata *meta, TFbStatus &status)
{
    std::vector<TFbColumn> columns;
    if (!meta)
        return columns;
    const unsigned count = meta->getCount(&status);
    status.Check();
    columns.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        TFbColumn &c = columns[i];
        // The alias is what the statement calls the column, so it goes before the table's own
        // field name, which serves only when the alias is empty.
        c.name = QString::fromUtf8(meta->getAlias(&status, i));
        if (c.name.isEmpty())
            c.name = QString::fromUtf8(meta->getField(&status, i));
        c.type = meta->getType(&status, i) & ~1u;
        c.subType = meta->getSubType(&status, i);
        c.length = meta->getLength(&status, i);
        c.scale = meta->getScale(&status, i);
        c.charset = meta->getCharSet(&status, i);
        c.offset = meta->getOffset(&status, i);
        c.nullOffset = meta->getNullOffset(&status, i);
        status.Check();
    }
    return columns;
}

} // namespace

TFbQuery::TFbQuery(TFbDatabase &database, TFbTransaction &transaction)
    : m_database(database), m_transaction(&transaction), m_status(std::make_unique<TFbStatus>())
{
    m_database.m_queries.push_back(this);
    transaction.m_queries.push_back(this);
}

TFbQuery::~TFbQuery()
{
    // Cursors and statements are released while the query is still on the database's list. The
    // transaction may have been destroyed earlier; its destructor has then set the pointer to
    // null, and there is no list to leave.
    DropStatements();
    m_cache.clear();
    auto &queries = m_database.m_queries;
    queries.erase(std::remove(queries.begin(), queries.end(), this), queries.end());
    if (m_transaction) {
        auto &own = m_transaction->m_queries;
        own.erase(std::remove(own.begin(), own.end(), this), own.end());
    }
}

TFbTransaction &TFbQuery::Transaction() const
{
    if (!m_transaction)
        throw EAppError(QStringLiteral("Zapytanie nie ma transakcji."));
    return *m_transaction;
}

TFbQuery::TPrepared &TFbQuery::Prepared() const
{
    if (!m_prepared)
        throw EAppError(QStringLiteral("Zapytanie nie ma treści."));
    return *m_prepared;
}

void TFbQuery::SetSQL(const QString &sql)
{
    Close();
    // The same text with the same ParamCheck keeps the current entry, which is already the last
    // one in the cache.
    if (!m_prepared || m_prepared->sql != sql || m_prepared->paramCheck != ParamCheck) {
        auto found = std::find_if(m_cache.begin(), m_cache.end(),
                                  [&](const auto &p) { return p->paramCheck == ParamCheck && p->sql == sql; });
        if (found != m_cache.end()) {
            // Moves the entry found to the end, so the cache stays in order of use: A, B, C with A
            // asked for becomes B, C, A.
            std::rotate(found, found + 1, m_cache.end());
        } else {
            auto entry = std::make_unique<TPrepared>();
            entry->sql = sql;
            entry->paramCheck = ParamCheck;
            QStringList names;
            QString serverSql = sql;
            if (ParamCheck)
                serverSql = ParseNamedParams(sql, names);
            // The server takes the text as UTF-8 bytes; they are kept in the entry, so preparing
            // again needs no new parsing.
            entry->serverSql = serverSql.toUtf8();
            for (const QString &name : std::as_const(names)) {
                qsizetype index = entry->uniqueNames.indexOf(name);
                if (index < 0) {
                    index = entry->uniqueNames.size();
                    entry->uniqueNames.append(name);
                    entry->firstPosition.push_back(int(entry->positionParam.size()));
                }
                entry->positionParam.push_back(int(index));
            }
            // The first entry is the one unused for longest. It may be the one m_prepared points
            // to, but Close() has ended its cursor and the pointer is replaced a few lines below.
            if (m_cache.size() >= kCachedStatements)
                m_cache.erase(m_cache.begin());
            // Entries are held by pointer, so m_prepared stays valid when the vector shifts or
            // grows.
            m_cache.push_back(std::move(entry));
        }
        m_prepared = m_cache.back().get();
    }
    m_sql = sql;
    const QStringList &names = m_prepared->uniqueNames;
    // Values are reset to NULL even when the text has not changed, so after each SetSQL the caller
    // must set every parameter that should not be NULL.
    m_params.resize(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        m_params[i].m_name = names[i];
        m_params[i].SetNull();
    }
}

namespace {

template <typename Name> TFbParam &ParamNamed(std::vector<TFbParam> &params, Name name)
{
    // One search for both kinds of string view. Names compare without regard to case, and an
    // unknown name is an error, so a misspelt parameter is not quietly left NULL.
    for (TFbParam &p : params) {
        if (QStringView(p.Name()).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw EAppError(QStringLiteral("Brak parametru \"%1\" w zapytaniu.").arg(name));
}

} // namespace

TFbParam &TFbQuery::ParamByName(QStringView name)
{
    return ParamNamed(m_params, name);
}

TFbParam &TFbQuery::ParamByName(QLatin1StringView name)
{
    return ParamNamed(m_params, name);
}

void TFbQuery::Prepare()
{
    SLOWDOWN_PROBE("TFbQuery::Prepare");
    TPrepared &p = Prepared();
    // A statement is prepared again only when it has no handle or when the schema or the
    // attachment has changed since.
    if (p.statement && p.generation == m_database.StatementGeneration())
        return;
    p.Free();
    TFbStatus &status = *m_status;
    // May start the transaction if it starts by itself; otherwise it throws when none is running.
    ITransaction *transaction = Transaction().Handle();
    // The length 0 tells the client that the text ends with a zero byte; 3 is the SQL dialect, in
    // which double quotes mark names.
    IStatement *statement = m_database.Handle()->prepare(&status, transaction, 0, p.serverSql.constData(), 3,
                                                         IStatement::PREPARE_PREFETCH_METADATA);
    status.Check();
    // Handed to the entry at once, so the handle is released with it if a later step throws.
    p.statement = statement;
    p.generation = m_database.StatementGeneration();
    p.type = statement->getType(&status);
    p.hasCursor = statement->getFlags(&status) & IStatement::FLAG_HAS_CURSOR;
    p.in = statement->getInputMetadata(&status);
    p.out = statement->getOutputMetadata(&status);
    status.Check();
    p.inLength = p.in->getMessageLength(&status);
    p.outLength = p.out->getMessageLength(&status);
    status.Check();
    p.params = DescribeColumns(p.in, status);
    p.columns = DescribeColumns(p.out, status);
    // Positions found earlier may be wrong for the new description, so all lookups start empty.
    p.columnIndex.clear();
    p.literalIndex.clear();
    p.columnPositions.clear();
    p.paramPositions.clear();
    // Lays out a packed row: one NULL byte per column, then each value at a multiple of its size,
    // a text taking 8 bytes for offset and count. For SMALLINT, VARCHAR and INTEGER the flags take
    // bytes 0 to 2, the values start at 4, 8 and 16, and the end at 20 is rounded up to 24.
    unsigned packed = unsigned(p.columns.size());
    for (std::size_t i = 0; i < p.columns.size(); ++i) {
        TFbColumn &c = p.columns[i];
        const QString key = c.name.toLower();
        if (!p.columnIndex.contains(key)) // the first column of a name wins
            p.columnIndex.insert(key, int(i));
        const bool text = c.type == SQL_VARYING || c.type == SQL_TEXT;
        const unsigned size = text ? 8 : c.length;
        const unsigned align = size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1;
        packed = (packed + align - 1) / align * align;
        c.packedOffset = packed;
        packed += size;
    }
    p.packedLength = (packed + 7) / 8 * 8;
    // The mapping from position to parameter is used as an index when encoding, so the server's
    // count must equal the number of markers found in the text.
    if (p.params.size() != p.positionParam.size()) {
        throw EAppError(QStringLiteral("Zapytanie ma %1 parametrów, a serwer oczekuje %2.")
                            .arg(p.positionParam.size())
                            .arg(p.params.size()));
    }
}

namespace {

// Writes a whole number into an integer column of the given scale (already
// multiplied out); false when it does not fit.
bool PutScaled(const TFbColumn &c, qint64 value, unsigned char *p)
{
    // The range is tested before the narrowing, so a number too large is reported to the caller
    // instead of being cut to its low bits. A type that is not an integer is refused too.
    switch (c.type) {
    case SQL_SHORT:
        if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
            return false;
        Store(p, qint16(value));
        return true;
    case SQL_LONG:
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return false;
        Store(p, qint32(value));
        return true;
    case SQL_INT64:
        Store(p, qint64(value));
        return true;
    }
    return false;
}

bool IsIntegerType(unsigned type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

bool PutText(const TFbColumn &c, const QByteArray &bytes, unsigned char *p)
{
    // Lengths are in bytes of the connection's character set, not in characters. A text too long
    // is refused here, not cut.
    if (unsigned(bytes.size()) > c.length)
        return false;
    // A VARCHAR starts with a 16-bit byte count; a CHAR has none and is filled with blanks to its
    // full length.
    if (c.type == SQL_VARYING) {
        Store(p, quint16(bytes.size()));
        std::memcpy(p + 2, bytes.constData(), bytes.size());
    } else {
        std::memcpy(p, bytes.constData(), bytes.size());
        std::memset(p + bytes.size(), ' ', c.length - bytes.size());
    }
    return true;
}

bool PutDouble(const TFbColumn &c, double value, unsigned char *p)
{
    if (c.type == SQL_DOUBLE) {
        Store(p, value);
        return true;
    }
    if (c.type == SQL_FLOAT) {
        Store(p, float(value));
        return true;
    }
    if (IsIntegerType(c.type) && std::isfinite(value)) {
        // For a decimal column the value is rounded to the column's digits and multiplied out: 2.5
        // into a column of scale -2 is stored as 250.
        const int digits = -c.scale;
        if (digits < 0 || digits > 18)
            return false;
        const double scaled = RoundHalfUp(digits, value) * double(kPow10[digits]);
        // The limit lies just under 2^63, about 9.22e18, so llround cannot overflow; narrower
        // columns are tested in PutScaled.
        if (std::fabs(scaled) >= 9.2e18)
            return false;
        return PutScaled(c, std::llround(scaled), p);
    }
    return false;
}

} // namespace

// Writes all parameters into one message buffer laid out by `meta`. Run calls it first with the
// server's own description, collecting in `misfits` the positions whose value does not fit, and
// then, if there were such, with the adjusted description and a null `misfits`, when a value that
// still does not fit is an error.
void TFbQuery::EncodeParams(IMessageMetadata *meta, std::vector<unsigned char> &buffer, std::vector<int> *misfits)
{
    TPrepared &prepared = Prepared();
    std::vector<TFbColumn> custom;
    const std::vector<TFbColumn> *columns = &prepared.params;
    unsigned length = prepared.inLength;
    if (meta != prepared.in) {
        // Changed types move the offsets of the values after them, so the adjusted description is
        // read anew.
        custom = DescribeColumns(meta, *m_status);
        columns = &custom;
        length = meta->getMessageLength(&*m_status);
        m_status->Check();
    }
    // Zero bytes also mean "not NULL" in the flags, so only NULL parameters need theirs written.
    buffer.assign(length, 0);
    for (std::size_t i = 0; i < columns->size(); ++i) {
        const TFbColumn &c = (*columns)[i];
        const TFbParam &param = m_params[prepared.positionParam[i]];
        unsigned char *p = buffer.data() + c.offset;
        if (param.IsNull()) {
            Store(buffer.data() + c.nullOffset, qint16(-1));
            continue;
        }
        bool fits = false;
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, qint64>) {
                    if (IsIntegerType(c.type)) {
                        const int digits = -c.scale;
                        // Tests by division before multiplying, since the product itself could
                        // overflow: for scale -2 the value may be at most the qint64 maximum
                        // divided by 100, and 5 is then stored as 500.
                        if (digits >= 0 && digits <= 18 &&
                            (value == 0 || std::abs(value) <= std::numeric_limits<qint64>::max() / kPow10[digits]))
                            fits = PutScaled(c, value * kPow10[digits], p);
                    } else if (c.type == SQL_DOUBLE || c.type == SQL_FLOAT) {
                        fits = PutDouble(c, double(value), p);
                    }
                } else if constexpr (std::is_same_v<T, double>) {
                    fits = PutDouble(c, value, p);
                } else if constexpr (std::is_same_v<T, bool>) {
                    if (c.type == SQL_BOOLEAN) {
                        Store(p, quint8(value ? 1 : 0));
                        fits = true;
                    } else if (IsIntegerType(c.type) && c.scale == 0) {
                        // True goes to an integer column as -1, not 1. AsBoolean takes every
                        // nonzero number as true, so both read back alike, but SQL that compares
                        // such a column with 1 would miss these rows.
                        fits = PutScaled(c, value ? -1 : 0, p);
                    }
                } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
                    QByteArray bytes;
                    if constexpr (std::is_same_v<T, QString>)
                        bytes = value.toUtf8();
                    else
                        bytes = value;
                    if (c.type == SQL_VARYING || c.type == SQL_TEXT) {
                        fits = PutText(c, bytes, p);
                    } else if (c.type == SQL_BLOB) {
                        ISC_QUAD id;
                        TFbStatus &status = *m_status;
                        // The message carries only the blob's id. The bytes are written first, in
                        // the same transaction as the statement that will refer to them.
                        IBlob *blob = m_database.Handle()->createBlob(&status, Transaction().Handle(), &id, 0, nullptr);
                        status.Check();
                        // A segment's length is limited to 16 bits, so the bytes go in parts:
                        // 70000 bytes are sent as 32768, 32768 and 4464. Empty data writes no
                        // segment and gives an empty blob.
                        for (qsizetype at = 0; at < bytes.size(); at += 32768) {
                            const auto part = std::min<qsizetype>(32768, bytes.size() - at);
                            blob->putSegment(&status, unsigned(part), bytes.constData() + at);
                            if (status.Failed()) {
                                // A status of its own: cancel() clears the one
                                // it is given, and the write's error is the one
                                // to report.
                                TFbStatus cancelStatus;
                                blob->cancel(&cancelStatus);
                                if (cancelStatus.Failed())
                                    blob->release();
                                ThrowFbError(&status.wrapper);
                            }
                        }
                        blob->close(&status);
                        // A successful close releases the blob object; after a failure it is still
                        // ours to release.
                        if (status.Failed()) {
                            blob->release();
                            ThrowFbError(&status.wrapper);
                        }
                        Store(p, id);
                        fits = true;
                    }
                } else if constexpr (std::is_same_v<T, QDate>) {
                    if (c.type == SQL_TYPE_DATE) {
                        Store(p, EncodeDate(value));
                        fits = true;
                    } else if (c.type == SQL_TIMESTAMP) {
                        // A date alone becomes midnight of that day.
                        Store(p, ISC_TIMESTAMP{EncodeDate(value), 0});
                        fits = true;
                    }
                } else if constexpr (std::is_same_v<T, QTime>) {
                    if (c.type == SQL_TYPE_TIME) {
                        Store(p, EncodeTime(value));
                        fits = true;
                    }
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    if (c.type == SQL_TIMESTAMP) {
                        Store(p, ISC_TIMESTAMP{EncodeDate(value.date()), EncodeTime(value.time())});
                        fits = true;
                    } else if (c.type == SQL_TYPE_DATE) {
                        // The time of day is dropped for a DATE column.
                        Store(p, EncodeDate(value.date()));
                        fits = true;
                    }
                }
            },
            param.m_value);
        if (!fits) {
            if (!misfits)
                throw EAppError(QStringLiteral("Nie można przekazać wartości parametru \"%1\".").arg(param.Name()));
            // The loop goes on after a misfit, so one pass finds all of them.
            misfits->push_back(int(i));
        }
    }
}

// A value that does not fit the type the server described (a text for a
// number, a number too large, a text too long) is sent with its own type, so
// that the server converts it or reports the error in its own words.
IMessageMetadata *TFbQuery::MetadataForMisfits(const std::vector<int> &misfits)
{
    TPrepared &prepared = Prepared();
    TFbStatus &status = *m_status;
    // The builder starts as a copy of the server's description, so the parameters that did fit
    // keep their types.
    IMetadataBuilder *builder = prepared.in->getBuilder(&status);
    status.Check();
    TRelease releaseBuilder{builder};
    for (const int i : misfits) {
        const TFbParam &param = m_params[prepared.positionParam[i]];
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, qint64>) {
                    // The scale is reset to 0 because the column's own scale would make the server
                    // read the whole number as a decimal one: 5 with scale -2 would arrive as
                    // 0.05.
                    builder->setType(&status, i, SQL_INT64);
                    builder->setLength(&status, i, sizeof(qint64));
                    builder->setScale(&status, i, 0);
                } else if constexpr (std::is_same_v<T, double>) {
                    builder->setType(&status, i, SQL_DOUBLE);
                    builder->setLength(&status, i, sizeof(double));
                    builder->setScale(&status, i, 0);
                } else if constexpr (std::is_same_v<T, bool>) {
                    builder->setType(&status, i, SQL_BOOLEAN);
                    builder->setLength(&status, i, 1);
                } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
                    qsizetype size = 0;
                    if constexpr (std::is_same_v<T, QString>)
                        size = value.toUtf8().size();
                    else
                        size = value.size();
                    builder->setType(&status, i, SQL_VARYING);
                    // At least 1, so that an empty text is not described as a column of length 0.
                    builder->setLength(&status, i, unsigned(std::max<qsizetype>(size, 1)));
                    // Text is marked as UTF-8, so the server converts it to the target's character
                    // set; raw bytes are marked as octets and are not converted.
                    builder->setCharSet(&status, i, std::is_same_v<T, QString> ? kCharsetUtf8 : kCharsetOctets);
                } else if constexpr (std::is_same_v<T, QDate>) {
                    builder->setType(&status, i, SQL_TYPE_DATE);
                    builder->setLength(&status, i, sizeof(ISC_DATE));
                } else if constexpr (std::is_same_v<T, QTime>) {
                    builder->setType(&status, i, SQL_TYPE_TIME);
                    builder->setLength(&status, i, sizeof(ISC_TIME));
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    builder->setType(&status, i, SQL_TIMESTAMP);
                    builder->setLength(&status, i, sizeof(ISC_TIMESTAMP));
                }
            },
            param.m_value);
        status.Check();
    }
    // The builder works out new offsets here. The caller owns the result and must release it.
    IMessageMetadata *meta = builder->getMetadata(&status);
    status.Check();
    return meta;
}

namespace {
// One observer for the whole process. Run calls it before a statement is prepared, when its text
// and parameters are already set; empty when nobody listens.
std::function<void(const TFbQuery &)> g_statementObserver;
} // namespace

void TFbQuery::SetStatementObserver(std::function<void(const TFbQuery &query)> observer)
{
    g_statementObserver = std::move(observer);
}

// The path of every statement, whether started by Open or by ExecSQL: end the last result,
// prepare, encode the parameters, then open a cursor or execute. Both kinds leave the query on its
// first row, or at the end when there is none.
void TFbQuery::Run()
{
    SLOWDOWN_PROBE("TFbQuery::Run");
    Close();
    if (g_statementObserver)
        g_statementObserver(*this);
    Prepare();
    TPrepared &p = Prepared();
    TFbStatus &status = *m_status;
    TFbTransaction &transaction = Transaction();
    ITransaction *handle = transaction.Handle();

    std::vector<int> misfits;
    EncodeParams(p.in, m_inBuffer, &misfits);
    // FoldParam reads the input buffer by the server's description, which matches the buffer only
    // when nothing had to be sent with a type of its own.
    m_sentAsDescribed = misfits.empty();
    TRelease custom;
    IMessageMetadata *inMeta = p.in;
    if (!misfits.empty()) {
        inMeta = MetadataForMisfits(misfits);
        // Released when this function is left, also by an exception; p.in belongs to the cached
        // entry and is not touched.
        custom.object = inMeta;
        EncodeParams(inMeta, m_inBuffer, nullptr);
    }

    m_rowsAffected = 0;
    m_recordCount = 0;
    // Sized before the statement runs, since both the cursor and a statement returning a single
    // row write into it.
    m_row.resize(p.outLength);
    if (p.hasCursor) {
        m_cursor = p.statement->openCursor(&status, handle, inMeta, m_inBuffer.data(), p.out, 0);
    } else {
        // The generation is raised before a change of schema, which frees idle statements that
        // could hold the tables concerned. m_running protects this query's own statement from
        // that; being of an older generation, it is prepared again at its next run.
        if (p.type == isc_info_sql_stmt_ddl) {
            m_running = true;
            m_database.InvalidateStatements();
            m_running = false;
        }
        // A statement without a cursor can still return one row, such as an INSERT with RETURNING;
        // it comes straight into m_row. Without columns no output is asked for.
        p.statement->execute(&status, handle, inMeta, m_inBuffer.data(), p.columns.empty() ? nullptr : p.out,
                             p.columns.empty() ? nullptr : m_row.data());
    }
    if (status.Failed()) {
        m_cursor = nullptr;
        const QList<qint64> codes = FbStatusCodes(status.wrapper.getErrors());
        if (codes.contains(isc_transliteration_failed)) {
            // Name the character that the database's code page cannot hold.
            for (const TFbParam &param : m_params) {
                // The server does not say which parameter it could not convert. The texts are
                // tested here, and the conversion of the first that does not fit throws an error
                // whose message is used with the server's codes.
                if (const auto *text = std::get_if<QString>(&param.m_value); text && !FitsCp1250(*text)) {
                    try {
                        StringToCp1250(*text);
                    } catch (const EEncodingError &e) {
                        throw EFbError(e.Message(), codes);
                    }
                }
            }
        }
        ThrowFbError(&status.wrapper);
    }
    if (p.hasCursor) {
        // The first row is read at once, so the end-of-rows state is already right when Open
        // returns and a loop can test it before its first Next.
        FetchRow();
        return;
    }
    m_rowsAffected = qint64(p.statement->getAffectedRecords(&status));
    // The returned row counts as the only row of the result; Next then moves straight to the end.
    if (!p.columns.empty()) {
        m_singletonRow = true;
        m_eof = false;
        m_recordCount = 1;
    }
    // Reached only when the statement succeeded and had no cursor. The transaction stays open, but
    // the write is already visible to others.
    if (transaction.CommitRetainingAfterWrites && p.type != isc_info_sql_stmt_select)
        transaction.CommitRetaining();
}

void TFbQuery::Open()
{
    Run();
}

void TFbQuery::ExecSQL()
{
    Run();
}

void TFbQuery::FetchRow()
{
    TFbStatus &status = *m_status;
    // Each fetch overwrites the same buffer, so values of the former row are gone after it.
    // m_recordCount is the number of rows read so far, not the size of the whole result.
    const int result = m_cursor->fetchNext(&status, m_row.data());
    status.Check();
    if (result == IStatus::RESULT_OK) {
        m_eof = false;
        ++m_recordCount;
    } else {
        m_eof = true;
    }
}

void TFbQuery::Next()
{
    SLOWDOWN_PROBE("TFbQuery::Next");
    if (m_eof)
        return;
    // Three sources of rows: those kept by FetchAll, an open cursor, or the single row of a
    // statement without a cursor, after which there is nothing.
    if (m_buffered) {
        if (++m_rowIndex >= m_rows.size())
            m_eof = true;
    } else if (m_cursor) {
        FetchRow();
    } else {
        m_eof = true;
    }
}

void TFbQuery::FetchAll()
{
    // Nothing to do when the rows are already kept or when there is no cursor, as for a single
    // returned row.
    if (m_buffered || !m_cursor)
        return;
    m_blocks.clear();
    m_rows.clear();
    m_blockFree = 0;
    if (!m_eof) {
        TFbStatus &status = *m_status;
        for (;;) {
            // The current row is kept before the next is fetched, because Run or Next has already
            // read it into m_row. Rows passed before this call are not kept: the buffer begins at
            // the current one.
            KeepRow();
            const int result = m_cursor->fetchNext(&status, m_row.data());
            status.Check();
            if (result != IStatus::RESULT_OK)
                break;
            ++m_recordCount;
        }
    }
    m_buffered = true;
    m_eof = m_rows.empty();
    m_rowIndex = 0;
    // The rows are in memory now, so the cursor need not stay open. Blobs are the exception: only
    // their ids are kept, and their bytes are still read from the server.
    CloseCursor();
}

// Keeps the current row at the size of its values: a VARCHAR column takes
// the full declared length in the message (four bytes per character), which
// for wide tables is most of it.
void TFbQuery::KeepRow()
{
    // Measures first and copies after, so that a row lies in one piece. Text is counted at its
    // real length, the rest at the fixed size worked out by Prepare.
    const TPrepared &p = Prepared();
    const unsigned char *row = m_row.data();
    std::size_t size = p.packedLength;
    for (const TFbColumn &c : p.columns) {
        if (Load<qint16>(row + c.nullOffset) != 0)
            continue;
        if (c.type == SQL_VARYING)
            size += Load<quint16>(row + c.offset);
        else if (c.type == SQL_TEXT)
            size += c.length;
    }
    // Rounded up so that the next row in the block starts at a multiple of 8: a fixed part of 24
    // and 5 bytes of text take 32.
    size = (size + 7) / 8 * 8;
    if (size > m_blockFree) {
        constexpr std::size_t kBlock = 256 * 1024;
        // A row larger than 256 KB gets a block of its own size. What is left of the former block
        // stays unused, and blocks do not move, so the pointers in m_rows remain valid.
        const std::size_t block = std::max(kBlock, size);
        m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(block));
        m_blockNext = m_blocks.back().get();
        m_blockFree = block;
    }
    unsigned char *out = m_blockNext;
    m_blockNext += size;
    m_blockFree -= size;
    m_rows.push_back(out);

    // Counted from the start of the row; the texts lie one after another behind the fixed part.
    quint32 textAt = p.packedLength;
    for (std::size_t i = 0; i < p.columns.size(); ++i) {
        const TFbColumn &c = p.columns[i];
        const bool null = Load<qint16>(row + c.nullOffset) != 0;
        // Only the flag is written for a NULL. Its place in the row stays uninitialized, so a
        // reader must test the flag first.
        out[i] = null ? 1 : 0;
        if (null)
            continue;
        const unsigned char *value = row + c.offset;
        if (c.type == SQL_VARYING || c.type == SQL_TEXT) {
            quint32 length = c.length;
            if (c.type == SQL_VARYING) {
                length = Load<quint16>(value);
                value += 2;
            }
            std::memcpy(out + textAt, value, length);
            // The 8 bytes reserved for a text hold its offset in the first four and its byte count
            // in the last four.
            Store(out + c.packedOffset, textAt);
            Store(out + c.packedOffset + 4, length);
            textAt += length;
        } else {
            std::memcpy(out + c.packedOffset, value, c.length);
        }
    }
}

void TFbQuery::CloseCursor()
{
    if (!m_cursor)
        return;
    TFbStatus &status = *m_status;
    m_cursor->close(&status);
    // As with the attachment, a successful close releases the cursor, and after a failure it is
    // released here. The error is not reported, because a cursor is also closed while cleaning up
    // after a lost connection.
    if (status.Failed())
        m_cursor->release();
    m_cursor = nullptr;
}

void TFbQuery::Close()
{
    // Ends the result but keeps the prepared statement and the parameter values, so the same query
    // can be run again at once.
    CloseCursor();
    m_singletonRow = false;
    m_buffered = false;
    m_eof = true;
    m_blocks.clear();
    m_rows.clear();
    m_blockNext = nullptr;
    m_blockFree = 0;
    m_rowIndex = 0;
}

void TFbQuery::DropStatements()
{
    Close();
    // The entries stay in the cache with their texts; the next Prepare builds their handles again.
    for (auto &entry : m_cache)
        entry->Free();
}

void TFbDatabase::InvalidateStatements()
{
    ++m_statementGeneration;
    // Idle prepared statements hold the tables they name; free them before
    // the schema changes.
    for (TFbQuery *q : m_queries) {
        for (auto &entry : q->m_cache) {
            // The current statement of a query that is active or in the middle of Run is left
            // alone, since its rows and handles are in use. The raised generation has it prepared
            // again before its next run.
            if (entry.get() != q->m_prepared || !(q->Active() || q->m_running))
                entry->Free();
        }
    }
}

// ---------------------------------------------------------------- fields

const unsigned char *TFbQuery::CurrentRow() const
{
    // Reading before the first row or past the last is an error, so stale bytes in the buffer are
    // not taken for values.
    if (m_eof || !m_prepared)
        throw EAppError(QStringLiteral("Brak bieżącego wiersza wyniku zapytania."));
    return m_buffered ? m_rows[m_rowIndex] : m_row.data();
}

// The index is not checked here: callers get it from Fields or FieldIndex, which do. A NULL gives
// a null data pointer, while an empty text gives a valid pointer with length 0, so the two stay
// distinct.
TFbValue TFbQuery::Value(int index) const
{
    const unsigned char *row = CurrentRow();
    const TFbColumn &c = m_prepared->columns[std::size_t(index)];
    const bool text = c.type == SQL_VARYING || c.type == SQL_TEXT;
    if (m_buffered) {
        if (row[index])
            return {};
        if (text)
            return {row + Load<quint32>(row + c.packedOffset), Load<quint32>(row + c.packedOffset + 4)};
        return {row + c.packedOffset, c.length};
    }
    if (Load<qint16>(row + c.nullOffset) != 0)
        return {};
    // Skips the 16-bit count that a VARCHAR carries in the message; packed rows keep the count
    // apart from the bytes.
    if (c.type == SQL_VARYING)
        return {row + c.offset + 2, Load<quint16>(row + c.offset)};
    return {row + c.offset, c.length};
}

namespace {

// One step of the digest: one-to-one in the digest for each word, and in the
// word for each digest.
quint64 FoldWord(quint64 digest, quint64 word)
{
    // Multiplying by an odd number can be undone modulo 2^64, and so can the xor with the upper
    // half below, so no step merges two different digests. The shift brings the high bits, where
    // multiplication mixes best, down to the low ones.
    digest = (digest ^ word) * 0x9E3779B97F4A7C15ull;
    return digest ^ (digest >> 32);
}

quint64 FoldBytes(quint64 digest, const unsigned char *data, std::size_t length)
{
    // The length goes in first, so the values "ab", "c" fold differently from "a", "bc", and an
    // ending filled up with zeros differs from real zero bytes.
    digest = FoldWord(digest, length);
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8)
        digest = FoldWord(digest, Load<quint64>(data + at));
    if (at < length) {
        // The last one to seven bytes are widened to a full word with zeros, so nothing is read
        // past the value's end.
        quint64 tail = 0;
        std::memcpy(&tail, data + at, length - at);
        digest = FoldWord(digest, tail);
    }
    return digest;
}

// A value of a column's type (a blob's bytes given apart). What the fields
// read alike folds alike: NULL as the empty text or as 0 (a save writes them
// so), CHAR without its padding; a NULL date or time unlike every value.
quint64 FoldValue(quint64 digest, const TFbColumn &c, const TFbValue &value)
{
    if (!value.data) {
        static const unsigned char zeros[16] = {};
        switch (c.type) {
        case SQL_VARYING:
        case SQL_TEXT:
        case SQL_BLOB:
            return FoldBytes(digest, nullptr, 0);
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
        case SQL_BOOLEAN:
            // As many zero bytes as the column has, so a NULL SMALLINT folds exactly like a stored
            // 0.
            return FoldBytes(digest, zeros, std::min<std::size_t>(c.length, sizeof zeros));
        default:
            return FoldWord(digest, ~quint64(0));
        }
    }
    std::size_t length = value.length;
    if (c.type == SQL_TEXT)
        while (length > 0 && value.data[length - 1] == ' ')
            --length;
    return FoldBytes(digest, value.data, length);
}

} // namespace

quint64 TFbQuery::FoldColumn(quint64 digest, int index) const
{
    const TFbColumn &c = m_prepared->columns[std::size_t(index)];
    const TFbValue value = Value(index);
    if (c.type == SQL_BLOB && value.data) {
        // A blob's id changes with every write of it: its bytes are the value.
        const QByteArray bytes = ReadBlob(value.data);
        // The bytes take the place of the id, so a blob rewritten with the same content gives the
        // same digest.
        return FoldValue(digest, c,
                         {reinterpret_cast<const unsigned char *>(bytes.constData()), unsigned(bytes.size())});
    }
    return FoldValue(digest, c, value);
}

// Folds a parameter as it was encoded for the last run, by the same rules as a column, so a
// parameter and a column described with the same type and length and holding the same value fold
// alike. Returns false and leaves the digest unchanged for an unknown index, for a blob, whose
// buffer holds only an id, and when a value was sent with a type of its own.
bool TFbQuery::FoldParam(quint64 &digest, int index) const
{
    const TPrepared &p = Prepared();
    if (!m_sentAsDescribed || index < 0 || std::size_t(index) >= p.firstPosition.size())
        return false;
    // A parameter named in several places is taken at its first, with the type the server
    // described there.
    const TFbColumn &c = p.params[std::size_t(p.firstPosition[std::size_t(index)])];
    if (c.type == SQL_BLOB)
        return false;
    const unsigned char *in = m_inBuffer.data();
    TFbValue value;
    if (Load<qint16>(in + c.nullOffset) == 0) {
        if (c.type == SQL_VARYING)
            value = {in + c.offset + 2, Load<quint16>(in + c.offset)};
        else
            value = {in + c.offset, c.length};
    }
    digest = FoldValue(digest, c, value);
    return true;
}

int TFbQuery::FieldCount() const
{
    // Zero also for a statement that has a text but has not been prepared yet, since the columns
    // are known only from the server.
    return m_prepared ? int(m_prepared->columns.size()) : 0;
}

TFbField TFbQuery::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EAppError(QStringLiteral("Brak pola numer %1 w wyniku zapytania.").arg(index));
    return TFbField(this, index);
}

void TFbQuery::ThrowUnknownField(const QString &name) const
{
    throw EAppError(QStringLiteral("Brak pola \"%1\" w wyniku zapytania.").arg(name));
}

namespace {

// The first column of the name, without regard to case; -1 when none.
int IndexOfName(const QHash<QString, int> &index, QStringView name)
{
    // Column names are mostly written as the server gives them, in lower case.
    const auto exact = index.constFind(QString::fromRawData(name.data(), name.size()));
    // The exact try looks the name up without copying it; only when it fails is a lower-case copy
    // made, which matches because the keys are in lower case.
    if (exact != index.constEnd())
        return exact.value();
    return index.value(name.toString().toLower(), -1);
}

} // namespace

int TFbQuery::FieldIndex(QStringView name) const
{
    const int index = IndexOfName(Prepared().columnIndex, name);
    if (index < 0)
        ThrowUnknownField(name.toString());
    return index;
}

int TFbQuery::FieldIndex(QLatin1StringView name) const
{
    TPrepared &p = Prepared();
    // A literal name is looked up once per statement; the address is only a
    // key: the name is checked, so another text at the same address is
    // still found correctly.
    const auto known = p.literalIndex.constFind(name.data());
    // A remembered index is taken only if the column there still has the name asked for, which
    // keeps a reused address from giving the wrong field.
    if (known != p.literalIndex.constEnd() &&
        QStringView(p.columns[std::size_t(known.value())].name).compare(name, Qt::CaseInsensitive) == 0)
        return known.value();
    const int index = IndexOfName(p.columnIndex, QString(name));
    if (index < 0)
        ThrowUnknownField(name);
    p.literalIndex.insert(name.data(), index);
    return index;
}

// Gives the column index for each name, or -1 for a name the result lacks, and remembers the list
// under the owner's address. Only the address and the number of names are compared later, so an
// owner must pass the same names each time. The reference holds until another list is added or the
// statement is prepared again.
const std::vector<int> &TFbQuery::ColumnPositions(const void *owner, std::span<const QLatin1StringView> names) const
{
    TPrepared &p = Prepared();
    for (const auto &[key, positions] : p.columnPositions)
        if (key == owner && positions.size() == names.size())
            return positions;
    std::vector<int> positions;
    positions.reserve(names.size());
    for (const QLatin1StringView name : names)
        positions.push_back(IndexOfName(p.columnIndex, QString(name)));
    p.columnPositions.emplace_back(owner, std::move(positions));
    return p.columnPositions.back().second;
}

// The same for parameters: the indexes point into the list of unique names, which is also the
// order of the query's parameters, and -1 marks a name the statement does not use. Unlike a lookup
// by ParamByName, a missing name is no error here.
const std::vector<int> &TFbQuery::ParamPositions(const void *owner, std::span<const QLatin1StringView> names)
{
    TPrepared &p = Prepared();
    for (const auto &[key, positions] : p.paramPositions)
        if (key == owner && positions.size() == names.size())
            return positions;
    std::vector<int> positions;
    positions.reserve(names.size());
    for (const QLatin1StringView name : names) {
        qsizetype index = -1;
        for (qsizetype i = 0; i < p.uniqueNames.size() && index < 0; ++i)
            if (QStringView(p.uniqueNames[i]).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        positions.push_back(int(index));
    }
    p.paramPositions.emplace_back(owner, std::move(positions));
    return p.paramPositions.back().second;
}

TFbField TFbQuery::FieldByName(QStringView name) const
{
    return TFbField(this, FieldIndex(name));
}

TFbField TFbQuery::FieldByName(QLatin1StringView name) const
{
    return TFbField(this, FieldIndex(name));
}

QByteArray TFbQuery::ReadBlob(const unsigned char *blobId) const
{
    // A copy, because the client takes a pointer to a properly aligned id.
    ISC_QUAD id = Load<ISC_QUAD>(blobId);
    TFbStatus &status = *m_status;
    // Opened in the query's current transaction. A blob of a row kept by FetchAll is read this way
    // too, so a transaction must still be available when the field is read.
    IBlob *blob = m_database.Handle()->openBlob(&status, Transaction().Handle(), &id, 0, nullptr);
    status.Check();
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned length = 0;
        const int result = blob->getSegment(&status, sizeof chunk, chunk, &length);
        if (status.Failed()) {
            blob->release();
            ThrowFbError(&status.wrapper);
        }
        // A segment longer than the chunk comes in several pieces, each appended as it arrives;
        // only this result ends the loop.
        if (result == IStatus::RESULT_NO_DATA)
            break;
        data.append(chunk, length);
    }
    blob->close(&status);
    // All bytes have been read by now, so a failed close costs no data and only the object is
    // released.
    if (status.Failed())
        blob->release();
    return data;
}

namespace {

// A number as it is stored: 12.50 from a decimal column is the integer 1250 with 2 digits, free of
// binary rounding; floating-point columns use `real` instead.
struct TNumber
{
    bool isInteger = true;
    qint64 integer = 0;
    int digits = 0; // decimal digits after the point
    double real = 0;
};

} // namespace

template <typename T, typename Decode> T TFbField::Read(T null, Decode decode) const
{
    // The one place where the conversions meet NULL: they get the fallback given by the caller,
    // and `decode` sees only values that exist.
    const TFbValue value = m_query->Value(m_index);
    if (!value.data)
        return null;
    return decode(m_query->m_prepared->columns[m_index], value);
}

QString TFbField::Name() const
{
    return m_query->m_prepared->columns[m_index].name;
}

bool TFbField::IsNull() const
{
    return m_query->Value(m_index).data == nullptr;
}

namespace {

// The column as a number; false when it holds no number.
bool ReadNumber(const TFbColumn &c, const unsigned char *p, TNumber &n)
{
    switch (c.type) {
    case SQL_SHORT:
        n.integer = Load<qint16>(p);
        break;
    case SQL_LONG:
        n.integer = Load<qint32>(p);
        break;
    case SQL_INT64:
        n.integer = Load<qint64>(p);
        break;
    case SQL_BOOLEAN:
        // Returns at once, since a boolean has no scale to apply.
        n.integer = Load<quint8>(p) ? 1 : 0;
        return true;
    case SQL_FLOAT:
        n.isInteger = false;
        n.real = Load<float>(p);
        return true;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        n.isInteger = false;
        n.real = Load<double>(p);
        return true;
    default:
        return false;
    }
    n.digits = c.scale < 0 ? -c.scale : 0;
    // A positive scale means the stored integer leaves out zeros: 12 with scale 2 stands for 1200.
    if (c.scale > 0)
        n.integer *= kPow10[c.scale];
    return true;
}

QString DecodeText(const TFbColumn &c, const TFbValue &v)
{
    qsizetype length = v.length;
    // CHAR is padded with blanks to its full length.
    if (c.type == SQL_TEXT)
        while (length > 0 && v.data[length - 1] == ' ')
            --length;
    return QString::fromUtf8(reinterpret_cast<const char *>(v.data), length);
}

} // namespace

qint64 TFbField::AsInt64() const
{
    return Read<qint64>(0, [&](const TFbColumn &c, const TFbValue &v) -> qint64 {
        TNumber n;
        if (ReadNumber(c, v.data, n)) {
            // Decimals are rounded, not cut: 12.50 reads as 13.
            if (n.isInteger)
                return Unscale(n.integer, n.digits);
            // Refuses infinities, NaN and numbers near the limit of 64 bits, for which llround has
            // no defined result.
            if (!std::isfinite(n.real) || std::fabs(n.real) >= 9.2e18)
                ThrowConversion(QStringLiteral("liczby całkowitej"), c.name);
            return std::llround(n.real);
        }
        if (c.type == SQL_VARYING || c.type == SQL_TEXT) {
            bool ok = false;
            // A text must be a whole number apart from blanks around it; "12.5" is an error and is
            // not rounded.
            const qint64 value = DecodeText(c, v).trimmed().toLongLong(&ok);
            if (ok)
                return value;
        }
        ThrowConversion(QStringLiteral("liczby całkowitej"), c.name);
    });
}

int TFbField::AsInteger() const
{
    const qint64 value = AsInt64();
    // A value beyond 32 bits is an error, so a large key is not silently turned into another
    // number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ThrowConversion(QStringLiteral("liczby całkowitej"), Name());
    return int(value);
}

double TFbField::AsDouble() const
{
    return Read<double>(0, [&](const TFbColumn &c, const TFbValue &v) -> double {
        TNumber n;
        // 1250 with 2 digits gives 12.5. The division happens only here, so the scaled integer
        // stays exact until it becomes a double.
        if (ReadNumber(c, v.data, n))
            return n.isInteger ? double(n.integer) / double(kPow10[n.digits]) : n.real;
        if (c.type == SQL_VARYING || c.type == SQL_TEXT) {
            bool ok = false;
            const double value = DecodeText(c, v).trimmed().toDouble(&ok);
            if (ok)
                return value;
        }
        ThrowConversion(QStringLiteral("liczby"), c.name);
    });
}

bool TFbField::AsBoolean() const
{
    const auto &c = m_query->m_prepared->columns[m_index];
    // NULL reads as false, so code that must tell the two apart has to ask IsNull first.
    if (IsNull())
        return false;
    if (c.type == SQL_VARYING || c.type == SQL_TEXT) {
        const QString text = AsString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Any other text must be a number: "1" is true and "0" false, while a word that is no number
    // raises the conversion error of AsDouble.
    return AsDouble() != 0;
}

QString TFbField::AsString() const
{
    return Read<QString>(QString(), [&](const TFbColumn &c, const TFbValue &v) -> QString {
        switch (c.type) {
        case SQL_VARYING:
        case SQL_TEXT:
            return DecodeText(c, v);
        case SQL_BLOB:
            // Reads the whole blob from the server at each call and takes its bytes as UTF-8,
            // whatever its subtype.
            return QString::fromUtf8(m_query->ReadBlob(v.data));
        case SQL_TYPE_DATE:
            return AsDate().toString(QStringLiteral("dd.MM.yyyy"));
        case SQL_TYPE_TIME:
            return AsTime().toString(QStringLiteral("HH:mm:ss"));
        case SQL_TIMESTAMP:
            return DateTimeToStr(AsDateTime());
        case SQL_BOOLEAN:
            return Load<quint8>(v.data) ? QStringLiteral("True") : QStringLiteral("False");
        }
        TNumber n;
        // Decimals keep all digits of their column, so 1250 with 2 digits gives "12.50";
        // floating-point values are written with at most 15 significant digits, which hides binary
        // noise such as 0.1 stored inexactly.
        if (ReadNumber(c, v.data, n))
            return n.isInteger ? ScaledToText(n.integer, n.digits) : QString::number(n.real, 'g', 15);
        ThrowConversion(QStringLiteral("tekstu"), c.name);
    });
}

QDate TFbField::AsDate() const
{
    return Read<QDate>(QDate(), [&](const TFbColumn &c, const TFbValue &v) -> QDate {
        if (c.type == SQL_TYPE_DATE)
            return DecodeDate(Load<ISC_DATE>(v.data));
        // The time of day is dropped. Texts are not parsed as dates; they raise the conversion
        // error.
        if (c.type == SQL_TIMESTAMP)
            return DecodeDate(Load<ISC_TIMESTAMP>(v.data).timestamp_date);
        ThrowConversion(QStringLiteral("daty"), c.name);
    });
}

QTime TFbField::AsTime() const
{
    return Read<QTime>(QTime(), [&](const TFbColumn &c, const TFbValue &v) -> QTime {
        if (c.type == SQL_TYPE_TIME)
            return DecodeTime(Load<ISC_TIME>(v.data));
        // Takes the time part and drops the date; a DATE column has no time and raises the error.
        if (c.type == SQL_TIMESTAMP)
            return DecodeTime(Load<ISC_TIMESTAMP>(v.data).timestamp_time);
        ThrowConversion(QStringLiteral("godziny"), c.name);
    });
}

QDateTime TFbField::AsDateTime() const
{
    return Read<QDateTime>(QDateTime(), [&](const TFbColumn &c, const TFbValue &v) -> QDateTime {
        if (c.type == SQL_TIMESTAMP) {
            const auto stamp = Load<ISC_TIMESTAMP>(v.data);
            return QDateTime(DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time));
        }
        // A date alone reads as midnight, which mirrors how a date is written into a timestamp
        // column.
        if (c.type == SQL_TYPE_DATE)
            return QDateTime(DecodeDate(Load<ISC_DATE>(v.data)), QTime(0, 0));
        ThrowConversion(QStringLiteral("daty i godziny"), c.name);
    });
}

QVariant TFbField::AsVariant() const
{
    // NULL becomes an invalid QVariant, not a zero or an empty text as in the typed readers.
    if (IsNull())
        return QVariant();
    const TFbColumn &c = m_query->m_prepared->columns[m_index];
    switch (c.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return AsString();
    case SQL_BLOB:
        // Subtype 1 marks a text blob; all others are handed over as raw bytes.
        return c.subType == 1 ? QVariant(AsString()) : QVariant(AsBytes());
    case SQL_TYPE_DATE:
        return AsDate();
    case SQL_TYPE_TIME:
        return AsTime();
    case SQL_TIMESTAMP:
        return AsDateTime();
    case SQL_BOOLEAN:
        return AsBoolean();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return AsDouble();
    }
    // What remains are the integer types: with decimals they become a double, without them a
    // 64-bit integer.
    if (c.scale < 0)
        return AsDouble();
    return AsInt64();
}

QByteArray TFbField::AsBytes() const
{
    return Read<QByteArray>(QByteArray(), [&](const TFbColumn &c, const TFbValue &v) -> QByteArray {
        if (c.type == SQL_BLOB)
            return m_query->ReadBlob(v.data);
        // The bytes as the server sent them: unlike AsString, this keeps the blanks that fill up a
        // CHAR column.
        if (c.type == SQL_VARYING || c.type == SQL_TEXT)
            return QByteArray(reinterpret_cast<const char *>(v.data), v.length);
        ThrowConversion(QStringLiteral("danych binarnych"), c.name);
    });
}
