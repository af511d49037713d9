/*
 * One column list, expanded by macros with different bodies, drives all the work here: the members
 * of the plain entry, its filling from a bean, the check of a message's columns, and decoding and
 * encoding. A layout is built once from a message's metadata and throws if the columns differ from
 * the list in name, type, order or number; after that, rows are converted by position alone. The
 * inserter builds such a layout over the INSERT's parameters, starts its first transaction itself,
 * takes a key from the generator per entry and needs a new Begin after a Commit before it can
 * insert again. Adding or moving a column in the list therefore changes all these steps together.
 */
#pragma once

// A register entry as the bare Firebird client keeps it: every column of
// `KeoElementTable()` a plain value, decoded from and encoded into the
// message buffer at the offsets the server describes. The reference side of
// the benchmarks that read and store entries (data_bench, keo_bench).

#include "BeanTables.h"
#include "BeansUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "RawClient.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The columns of `KeoElementTable()` in its order, each with the kind of its
// plain value: Int an INTEGER, Small a SMALLINT number, Flag a SMALLINT flag,
// Ref the key of another row, Real, Text, Stamp.
#define KEO_ELEMENT_COLUMNS(X)                                                                                         \
    X(Int, Id, "id")                                                                                                   \
    X(Stamp, date, "date")                                                                                             \
    X(Real, produced_mass, "produced_mass")                                                                            \
    X(Real, dry_produced_mass, "dry_produced_mass")                                                                    \
    X(Real, community_mass, "community_mass")                                                                          \
    X(Real, dry_community_mass, "dry_community_mass")                                                                  \
    X(Real, given_mass, "given_mass")                                                                                  \
    X(Real, dry_given_mass, "dry_given_mass")                                                                          \
    X(Ref, kpo, "kpo_id")                                                                                              \
    X(Ref, fpom, "fpom_id")                                                                                            \
    X(Ref, pszok_collect, "pszok_collect_id")                                                                          \
    X(Ref, keo, "keo_id")                                                                                              \
    X(Ref, recycling_method, "recycling_method_id")                                                                    \
    X(Ref, plant, "plant_id")                                                                                          \
    X(Ref, disposal_method, "disposal_method_id")                                                                      \
    X(Ref, part_nr, "part_nr_id")                                                                                      \
    X(Real, received_mass, "received_mass")                                                                            \
    X(Real, dry_received_mass, "dry_received_mass")                                                                    \
    X(Text, received_card, "received_card")                                                                            \
    X(Real, parts_mass, "parts_mass")                                                                                  \
    X(Real, manage_mass, "manage_mass")                                                                                \
    X(Real, dry_manage_mass, "dry_manage_mass")                                                                        \
    X(Small, type, "type")                                                                                             \
    X(Small, method_type, "method_type")                                                                               \
    X(Ref, decree, "decree_id")                                                                                        \
    X(Int, purpose, "purpose")                                                                                         \
    X(Ref, commune, "commune_id")                                                                                      \
    X(Int, commune_type, "commune_type")                                                                               \
    X(Ref, pgo_commune, "pgo_commune_id")                                                                              \
    X(Ref, pgo_poviat, "pgo_poviat_id")                                                                                \
    X(Ref, pgo_voivodship, "pgo_voivodship_id")                                                                        \
    X(Flag, pgo, "pgo")                                                                                                \
    X(Ref, contrahent, "contrahent_id")                                                                                \
    X(Ref, contrahent_dep, "contrahent_dep_id")                                                                        \
    X(Flag, bio, "bio")                                                                                                \
    X(Flag, include_in_ook, "include_in_ook")                                                                          \
    X(Ref, department, "department_id")                                                                                \
    X(Ref, moved_to, "moved_to_id")                                                                                    \
    X(Ref, moved_to_kezseie_coll, "moved_to_kezseie_coll_id")                                                          \
    X(Flag, moved_to_zseie, "moved_to_zseie")                                                                          \
    X(Real, waste_value, "waste_value")                                                                                \
    X(Text, waste_origin, "waste_origin")                                                                              \
    X(Text, comment, "comment")                                                                                        \
    X(Int, commune_kind, "commune_kind")                                                                               \
    X(Text, month, "month")                                                                                            \
    X(Flag, monthly, "monthly")                                                                                        \
    X(Text, part, "part")                                                                                              \
    X(Ref, communal_managed, "communal_managed_id")                                                                    \
    X(Flag, connected, "connected")                                                                                    \
    X(Int, connected_type, "connected_type")                                                                           \
    X(Real, percent, "percent")                                                                                        \
    X(Real, dry_percent, "dry_percent")                                                                                \
    X(Ref, scheme, "scheme_id")                                                                                        \
    X(Flag, communal_stored, "communal_stored")                                                                        \
    X(Int, collected_from, "collected_from")                                                                           \
    X(Small, produced_type, "produced_type")                                                                           \
    X(Real, unit_price, "unit_price")                                                                                  \
    X(Flag, has_warehouse_document_element, "has_warehouse_document_element")                                          \
    X(Flag, own_processing, "own_processing")                                                                          \
    X(Ref, cfsg_processing_element, "cfsg_processing_element_id")                                                      \
    X(Flag, car_battery, "car_battery")                                                                                \
    X(Flag, battery_from_owner, "battery_from_owner")                                                                  \
    X(Ref, car_processing, "car_processing_id")                                                                        \
    X(Ref, created_by, "created_by")                                                                                   \
    X(Flag, bdo_synchronized, "bdo_synchronized")                                                                      \
    X(Int, entry_status, "entry_status")

using Int = int;
using Small = int;
using Flag = bool;
using Ref = int;
using Real = double;
using Text = QString;
using Stamp = QDateTime;

// A row as the bare client keeps it: every column a plain value, a
// reference its key (0 for NULL); the record version the program's read
// takes beside the columns, for its check of the row when it stores it.
struct TPlainEntry
{
// The empty braces matter: numbers start at 0, flags at false, text as a null string and stamps as
// an invalid date, which are the same values Decode gives for NULL.
#define TAVORIN_PLAIN_MEMBER(Kind, member, column) Kind member{};
    KEO_ELEMENT_COLUMNS(TAVORIN_PLAIN_MEMBER)
#undef TAVORIN_PLAIN_MEMBER
    qint64 record_version = 0;
    // Compares the record version along with the columns, and doubles exactly, without a
    // tolerance. Two entries with equal columns but different versions are unequal.
    bool operator==(const TPlainEntry &) const = default;
};
using TPlainEntries = std::vector<TPlainEntry>;

// The bean's values as plain values, to compare what the two sides read.
int PlainOf(int value)
{
    return value;
}
bool PlainOf(bool value)
{
    return value;
}
double PlainOf(double value)
{
    return value;
}
template <int Width> QString PlainOf(const TFixedText<Width> &value)
{
    return value.text();
}
QDateTime PlainOf(const QDateTime &value)
{
    return value;
}
template <typename T> int PlainOf(const TBeanRef<T> &value)
{
    // A reference is reduced to the key of its row, so two entries compare equal when they point
    // to the same row, whatever else the referenced beans hold.
    return IdOf(value);
}
int PlainOf(const TKeoRef &value)
{
    return IdOf(value);
}

// Goes through the column list and lets the type of the bean's member, not the Kind in the list,
// pick the PlainOf overload. A bean member of a new type needs an overload of its own, unless it
// converts to one of the present ones.
TPlainEntry PlainOfEntry(const TKeoElement &entry)
{
    TPlainEntry plain;
#define TAVORIN_PLAIN_OF(Kind, member, column) plain.member = PlainOf(entry.member);
    KEO_ELEMENT_COLUMNS(TAVORIN_PLAIN_OF)
#undef TAVORIN_PLAIN_OF
    plain.record_version = qint64(entry.RowStamp.version);
    return plain;
}

// The type the server describes for a kind of plain value.
inline unsigned SqlTypeOfKind(std::string_view kind)
{
    // Small and Flag share SMALLINT and differ only in how the value is read. Int and Ref take the
    // last branch, as would a kind not named here, so a new kind with another column type must be
    // added above it.
    return kind == "Small" || kind == "Flag" ? SQL_SHORT
           : kind == "Real"                  ? SQL_DOUBLE
           : kind == "Text"                  ? SQL_VARYING
           : kind == "Stamp"                 ? SQL_TIMESTAMP
                                             : SQL_LONG;
}

// The columns of an output or input message, in the table's order, checked
// once against the plain values' kinds; a read's record version after them.
struct TPlainLayout
{
    // Byte position of a column's value in the message, indexed by the column's place in the list:
    // offsets[0] belongs to "id", offsets[1] to "date".
    std::vector<unsigned> offsets;
    // Byte position of the column's two-byte NULL indicator, under the same index as offsets. The
    // two vectors must grow together.
    std::vector<unsigned> nulls;
    // Size in bytes of the whole message; a buffer handed to the Decode and Encode methods must be
    // at least this long.
    unsigned length = 0;
    // Set when the message ends with the record version, whose offsets then stand right after
    // those of the last table column.
    bool recordVersion = false;

    // `names` are the message's fields in order (empty: take the metadata's).
    TPlainLayout(Firebird::IMessageMetadata *meta, const QStringList &names = {})
    {
        TFbStatus status;
        const unsigned count = meta->getCount(&status);
        // The next message field to match. It moves on by one per accepted column, so after the
        // list is through it is the number of columns recognised.
        unsigned i = 0;
        // Matches field i with the next column of the list. A wrong name or type throws here,
        // because the later conversion goes by position and would otherwise read or write the
        // bytes of another column.
        const auto expect = [&](const char *column, const char *kind) {
            const auto unknown = [&] {
                return std::runtime_error(std::string("the bare client does not know the column ") + column);
            };
            // Tested before the metadata is asked for the field, so a message with too few columns
            // ends in the exception and not in a request past its last field.
            if (i >= count)
                throw unknown();
            // Parameters of an INSERT carry no column names in the metadata, hence the list from
            // the caller. If that list is too short, value() gives an empty string, which matches
            // no column and so throws.
            const QString name = names.isEmpty() ? QString::fromUtf8(meta->getField(&status, i)) : names.value(int(i));
            // The lowest bit of a Firebird type code says whether the column may be NULL. It is
            // masked off, so SQL_LONG and SQL_LONG + 1 both pass for an Int.
            if (name != QLatin1String(column) || (meta->getType(&status, i) & ~1u) != SqlTypeOfKind(kind))
                throw unknown();
            offsets.push_back(meta->getOffset(&status, i));
            nulls.push_back(meta->getNullOffset(&status, i));
            ++i;
        };
#define TAVORIN_EXPECT(Kind, member, column) expect(column, #Kind);
        KEO_ELEMENT_COLUMNS(TAVORIN_EXPECT)
#undef TAVORIN_EXPECT
        if (names.isEmpty() && i < count &&
            QString::fromUtf8(meta->getAlias(&status, i)) == QLatin1String("rdb$record_version") &&
            (meta->getType(&status, i) & ~1u) == SQL_INT64) {
            // Appended after the table's columns, so its index equals the number of columns in the
            // list. DecodeRow relies on that when its counter stops there.
            offsets.push_back(meta->getOffset(&status, i));
            nulls.push_back(meta->getNullOffset(&status, i));
            recordVersion = true;
            ++i;
        }
        // Catches surplus fields: a message with one more column than the list, not accepted as a
        // record version, leaves i one short of count.
        if (i != count)
            throw std::runtime_error("the statement has columns the bare client does not know");
        length = meta->getMessageLength(&status);
        Check(status);
    }

    bool Null(const unsigned char *p, unsigned column) const
    {
        // The indicator is 0 for a value and -1 for NULL; any non-zero value is taken as NULL.
        return Load<qint16>(p + nulls[column]) != 0;
    }
    const unsigned char *At(const unsigned char *p, unsigned column) const
    {
        return p + offsets[column];
    }

    void Decode(const unsigned char *p, unsigned column, int &value, bool small) const
    {
        // The width has to follow the column's type: reading four bytes from a SMALLINT would take
        // in two bytes that are not part of it. NULL becomes 0, so for a plain number it can no
        // longer be told from a stored 0.
        value = Null(p, column) ? 0 : small ? Load<qint16>(At(p, column)) : Load<qint32>(At(p, column));
    }
    void Decode(const unsigned char *p, unsigned column, bool &value, bool) const
    {
        // Any non-zero number counts as true, so both 1 and the -1 that Encode writes are read as
        // set. NULL gives false.
        value = !Null(p, column) && Load<qint16>(At(p, column)) != 0;
    }
    void Decode(const unsigned char *p, unsigned column, double &value, bool) const
    {
        value = Null(p, column) ? 0 : Load<double>(At(p, column));
    }
    void Decode(const unsigned char *p, unsigned column, QString &value, bool) const
    {
        // A VARCHAR in the message is a two-byte length followed by the bytes, without a
        // terminator. The length counts UTF-8 bytes, not characters: "zł" has length 3.
        value = Null(p, column) ? QString()
                                : QString::fromUtf8(reinterpret_cast<const char *>(At(p, column) + 2),
                                                    Load<quint16>(At(p, column)));
    }
    void Decode(const unsigned char *p, unsigned column, QDateTime &value, bool) const
    {
        if (Null(p, column)) {
            value = QDateTime();
            return;
        }
        // Firebird counts the date in days from 17 November 1858 and the time in ten-thousandths
        // of a second from midnight.
        const auto stamp = Load<ISC_TIMESTAMP>(At(p, column));
        // Day 0 of Firebird is Julian day 2400001, so 60310 gives 2460311, which is 1 January
        // 2024. Dividing by 10 turns the time into milliseconds: 432000000 becomes 43200000, noon.
        // Anything finer than a millisecond is dropped.
        value = QDateTime(QDate::fromJulianDay(qint64(stamp.timestamp_date) + 2400001),
                          QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
    }
    void DecodeRow(const unsigned char *p, TPlainEntry &entry) const
    {
        // Counts in step with the column list. The layout's constructor has checked that the
        // message has the same order, so no names are looked up per row.
        unsigned column = 0;
// The member's type picks the Decode overload. Small and Int are both int, so the flag passed last
// is what tells a two-byte column from a four-byte one.
#define TAVORIN_DECODE(Kind, member, name) Decode(p, column++, entry.member, std::string_view(#Kind) == "Small");
        KEO_ELEMENT_COLUMNS(TAVORIN_DECODE)
#undef TAVORIN_DECODE
        if (recordVersion)
            entry.record_version = Null(p, column) ? 0 : Load<qint64>(At(p, column));
    }

    void SetNull(unsigned char *p, unsigned i, bool null) const
    {
        // Must be written for non-NULL values too: the buffer is reused from row to row, and a -1
        // left by the previous entry would turn the new value into NULL.
        const qint16 flag = null ? -1 : 0;
        std::memcpy(p + nulls[i], &flag, sizeof flag);
    }
    // Copies exactly sizeof(T) bytes, so the caller must cast to the column's width first. A plain
    // int put into a SMALLINT would write two bytes beyond the field. The copy needs no alignment
    // of the buffer.
    template <typename T> void Put(unsigned char *p, unsigned i, T value) const
    {
        std::memcpy(p + offsets[i], &value, sizeof value);
        SetNull(p, i, false);
    }
    void Encode(unsigned char *p, unsigned i, int value, bool small, bool reference) const
    {
        // Mirrors decoding, where a NULL reference became 0: keys of 0 or below go back as NULL,
        // which a foreign key accepts. Plain numbers do not take this branch, so a 0 in an Int or
        // Small column is stored as 0.
        if (reference && value <= 0)
            SetNull(p, i, true);
        else if (small)
            Put(p, i, qint16(value));
        else
            Put(p, i, qint32(value));
    }
    void Encode(unsigned char *p, unsigned i, bool value, bool, bool) const
    {
        // True is stored as -1, and false as 0, never as NULL. A flag read as NULL and stored
        // again therefore becomes 0.
        Put(p, i, qint16(value ? -1 : 0));
    }
    void Encode(unsigned char *p, unsigned i, double value, bool, bool) const
    {
        Put(p, i, value);
    }
    void Encode(unsigned char *p, unsigned i, const QString &value, bool, bool) const
    {
        // Converted first, because the length written must be the number of UTF-8 bytes, which
        // exceeds the number of characters for Polish letters.
        const QByteArray bytes = value.toUtf8();
        const quint16 length = quint16(bytes.size());
        std::memcpy(p + offsets[i], &length, sizeof length);
        std::memcpy(p + offsets[i] + 2, bytes.constData(), std::size_t(bytes.size()));
        // Text is never written as NULL: an empty or null string goes out with length 0, so a NULL
        // read earlier comes back as an empty text.
        SetNull(p, i, false);
    }
    void Encode(unsigned char *p, unsigned i, const QDateTime &value, bool, bool) const
    {
        // An invalid stamp is what Decode makes of NULL, so it returns to NULL here.
        if (!value.isValid()) {
            SetNull(p, i, true);
            return;
        }
        // The inverse of Decode: 1 January 2024 is Julian day 2460311 and is written as 60310,
        // noon is 43200000 ms and is written as 432000000.
        Put(p, i,
            ISC_TIMESTAMP{ISC_DATE(value.date().toJulianDay() - 2400001),
                          ISC_TIME(value.time().msecsSinceStartOfDay() * 10)});
    }
    void EncodeRow(unsigned char *p, const TPlainEntry &entry) const
    {
        unsigned i = 0;
// The last two arguments tell apart the three kinds that are all int: Small is written in two
// bytes, Ref turns into NULL at 0 or below, Int is written as it is.
#define TAVORIN_ENCODE(Kind, member, column)                                                                           \
    Encode(p, i++, entry.member, std::string_view(#Kind) == "Small", std::string_view(#Kind) == "Ref");
        KEO_ELEMENT_COLUMNS(TAVORIN_ENCODE)
#undef TAVORIN_ENCODE
    }
};

// The bare client's best way to store entries: the generator read and the
// INSERT of every column prepared once and reused, the generator read
// without a cursor, the plain values written straight into the message.
struct TPlainInserter
{
    // Borrowed from the connection and not released here, so the connection must outlive the
    // inserter.
    Firebird::IAttachment *attachment;
    // The transaction Insert runs in; the destructor rolls it back if the pointer is still set.
    Firebird::ITransaction *transaction = nullptr;
    Firebird::IStatement *newId = nullptr;
    Firebird::IStatement *insert = nullptr;
    Firebird::IMessageMetadata *idMeta = nullptr;
    Firebird::IMessageMetadata *in = nullptr;
    // idRow receives the generator's row, buffer holds the INSERT's parameters. Both are sized
    // once in the constructor and overwritten by the next Insert.
    std::vector<unsigned char> idRow, buffer;
    std::unique_ptr<TPlainLayout> layout;
    unsigned idOffset = 0;

    explicit TPlainInserter(TDbConnection &connection) : attachment(connection.IBDatabase1.Handle())
    {
        // Comes first because preparing a statement needs a running transaction. The caller's
        // first Insert therefore needs no Begin of its own.
        Begin();
        TFbStatus status;
        QStringList names;
        // The server knows only positional parameters. The names taken out of the SQL are kept in
        // their order, so that the layout can check which column a position stands for.
        const QByteArray serverSql = ParseNamedParams(KeoElementTable().InsertSql(), names).toUtf8();
        // The 0 says that the SQL ends at its terminator, the 3 is the SQL dialect, in which
        // gen_id returns a 64-bit number. The statements belong to the attachment, so they stay
        // prepared when a later transaction takes over.
        newId = attachment->prepare(&status, transaction, 0, "SELECT gen_id(\"GUID\", 1) AS id FROM RDB$DATABASE", 3,
                                    Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        insert = attachment->prepare(&status, transaction, 0, serverSql.constData(), 3,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        idMeta = newId->getOutputMetadata(&status);
        in = insert->getInputMetadata(&status);
        Check(status);
        idRow.resize(idMeta->getMessageLength(&status));
        idOffset = idMeta->getOffset(&status, 0);
        Check(status);
        // Throws unless the INSERT's parameters are the listed columns in the list's order. This
        // also guarantees that parameter 0 is the key, which Insert depends on.
        layout = std::make_unique<TPlainLayout>(in, names);
        buffer.resize(layout->length);
    }
    ~TPlainInserter()
    {
        // Entries inserted but not committed are undone. The rollback comes before the statements
        // are released.
        if (transaction) {
            TFbStatus status;
            transaction->rollback(&status);
        }
        in->release();
        idMeta->release();
        insert->release();
        newId->release();
    }

    // Overwrites the pointer without ending the transaction it held, so the previous one must have
    // been committed before this is called.
    void Begin() { transaction = StartWriteTransaction(attachment); }

    // The entry with a new key from the generator.
    void Insert(const TPlainEntry &entry)
    {
        TFbStatus status;
        // The query yields exactly one row, so execute can put it straight into idRow without
        // opening a cursor. Generators stand outside transactions: a key drawn here is not given
        // back by a rollback.
        newId->execute(&status, transaction, nullptr, nullptr, idMeta, idRow.data());
        Check(status);
        // Fills all parameters, including "id" with the entry's own key. The line below replaces
        // that key, so the two must stay in this order.
        layout->EncodeRow(buffer.data(), entry);
        // The generator's 64-bit value is narrowed to the INTEGER of the key column. The entry
        // itself is const and keeps its old Id, so the caller does not learn the new key.
        layout->Put(buffer.data(), 0, qint32(Load<qint64>(idRow.data() + idOffset)));
        insert->execute(&status, transaction, in, buffer.data(), nullptr, nullptr);
        Check(status);
    }

    // Ends the transaction that Insert uses; call Begin before inserting further entries.
    void Commit() { CommitTransaction(transaction); }
};
