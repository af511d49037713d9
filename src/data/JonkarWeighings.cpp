/*
 * Reads weighings and goods over an ODBC connection and adds new goods. Rows arrive as plain value
 * lists, so an enum of column positions ties the select to the code that fills a TWeight.
 * JonkarRead wraps each read in a transaction and turns its errors into the program's message. The
 * sorting by exit time and the linking of added goods are shared with the GS code through
 * WeighingsInExitOrder and LinkAddedWeighbridgeProducts.
 */
#include "JonkarWeighings.h"

#include "BeansCompanies.h"
#include "DataUtils.h"
#include "GsWeighings.h"
#include "OdbcClient.h"

#include <QDateTime>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// "RodzajWazenia" 0: a deleted weighing; "DataW2" empty: no exit weighing yet.
// A weighing finished without a customer counts as open: it is read again,
// with the open ones, until the weighbridge names its customer (skipped, it
// would never be read again, its id being below the highest read).
const char kJonkarWeighingsSql[] =
    R"(SELECT wt."ID" AS "WeightId", wt."IloscKg" AS "Mass", waz."DataW1" AS "Date_in",
  waz."DataW2" AS "Date_out", waz."B2", waz."B3", waz."B4", poj."NrRej" AS "car_number",
  tow."Identyfikator" AS "product_id", waz."Klient" AS "con_id", fir."ID" AS "con_shortname",
  fir."Nazwa1" AS "con_longname1", fir."Nazwa2" AS "con_longname2", fir."Ulica" AS "con_street",
  fir."Kod" AS "con_postal_code", fir."Miasto" AS "con_city", fir."NIP" AS "con_nip", fir."REGON" AS "con_regon",
  CASE WHEN waz."DataW2" IS NOT NULL AND waz."Klient" > 0 THEN 0 ELSE 1 END AS "weight_unfinished"
FROM "WazoneTowary" wt
  LEFT JOIN "Wazenia" waz ON wt."NrWazenia" = waz."Identyfikator"
  LEFT JOIN "Pojazdy" poj ON waz."Pojazd" = poj."Identyfikator"
  LEFT JOIN "Towary" tow ON wt."NrTowaru" = tow."Identyfikator"
  LEFT JOIN "Firmy" fir ON waz."Klient" = fir."Identyfikator"
WHERE waz."DataW1" IS NOT NULL AND waz."RodzajWazenia" <> 0 AND )";

// Positions in the select list of kJonkarWeighingsSql, from cId = 0 to cUnfinished = 18. A column
// added, removed or moved there needs the same change here, or every later field is read from the
// wrong place.
enum {
    cId,
    cMass,
    cDateIn,
    cDateOut,
    cB2,
    cB3,
    cB4,
    cCar,
    cProduct,
    cCustomer,
    cShortName,
    cLongName1,
    cLongName2,
    cStreet,
    cPostalCode,
    cCity,
    cNip,
    cRegon,
    cUnfinished
};

// Tries the formats from the most to the least exact, and the first that parses wins. Empty text,
// or text that fits none of them, gives an invalid date and no error.
QDateTime OdbcDateTime(const QVariant &value)
{
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Date and time may be parted by "T" or by a blank; after this one set of formats serves both.
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        // SQL Server gives up to seven fraction digits: milliseconds are enough.
        const QString cut = QString::fromLatin1(format).contains(QLatin1String(".zzz")) ? text.left(23) : text;
        // Only the format with milliseconds sees the shortened text. The date takes 10 characters,
        // the blank 1, the time 8 and the fraction 4, together 23, so 07:08:09.1234567 is read as
        // 07:08:09.123. A text without a fraction fails here and is taken by the next format.
        const QDateTime parsed = QDateTime::fromString(cut, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

// Expects a row of kJonkarWeighingsSql. An open weighing goes back with its id and flag and an
// empty contractor object, so callers need not test that pointer for null.
TWeightPtr JonkarWeighingOfRow(const TOdbcRow &row)
{
    auto weight = std::make_shared<TWeight>();
    weight->weight_id = row[cId].toInt();
    weight->external_contrahent = std::make_shared<TContrahent>();
    if (row[cUnfinished].toInt() != 0) {
        weight->unfinished = true;
        return weight;
    }
    // Divided by 1000 as a double: 24360 becomes 24.36.
    weight->mass = row[cMass].toDouble() / 1000;
    weight->date = OdbcDateTime(row[cDateIn]);
    weight->date_out = OdbcDateTime(row[cDateOut]);
    weight->car_number = row[cCar].toString();
    weight->external_product_id = row[cProduct].toInt();
    weight->additional_parameter_1 = row[cB2].toString();
    weight->additional_parameter_2 = row[cB3].toString();
    weight->additional_parameter_3 = row[cB4].toString();
    TContrahent &customer = *weight->external_contrahent;
    customer.Id = row[cCustomer].toInt();
    customer.short_name = row[cShortName].toString();
    customer.longname = row[cLongName1].toString() + QLatin1Char(' ') + row[cLongName2].toString();
    customer.street = row[cStreet].toString();
    customer.postal_code = row[cPostalCode].toString();
    customer.city = row[cCity].toString();
    customer.nip = row[cNip].toString();
    customer.regon = row[cRegon].toString();
    return weight;
}

// A read in a transaction of its own: begin, read, commit; a failure rolled back.
template <typename F> auto JonkarRead(TOdbcConnection &db, F read)
{
    // The result is held in a variable so that the commit comes before the return. For that reason
    // `read` has to return something, even when its real output goes elsewhere.
    try {
        db.Begin();
        auto result = read();
        db.Commit();
        return result;
    } catch (const EOdbcError &error) {
        db.Rollback();
        // A lost connection is passed on as the original EOdbcError, so that a caller can tell it
        // from a failed statement, which becomes an EAppError with the read message.
        if (error.LostConnection())
            throw;
        throw EAppError(QStringLiteral("Błąd odczytu danych: ") + error.Message());
    }
}

// Takes the first column as the id and skips a value that is not valid, so that it does not enter
// the list as 0.
QList<int> JonkarIds(TOdbcConnection &db, const char *sql)
{
    return JonkarRead(db, [&] {
        QList<int> ids;
        for (const TOdbcRow &row : db.Select(QString::fromUtf8(sql)))
            if (row[0].isValid())
                ids << row[0].toInt();
        return ids;
    });
}

} // namespace

// Rows above maxId come in any state, listed ones up to maxId only when finished. All the
// statements run in one JonkarRead, so they share a transaction, and a failure in any of them
// means no list at all.
TWeightList ReadJonkarWeighings(TOdbcConnection &db, int maxId, const QList<int> &unfinished)
{
    std::vector<TTimedWeight> weights;
    // The sort time comes from the row, since an open weighing does not carry it. One without an
    // exit time sorts first; one open only for want of a customer still sorts by its exit time.
    const auto take = [&](const std::vector<TOdbcRow> &rows) {
        for (const TOdbcRow &row : rows)
            weights.emplace_back(OdbcDateTime(row[cDateOut]), JonkarWeighingOfRow(row));
    };
    JonkarRead(db, [&] {
        take(db.Select(QLatin1String(kJonkarWeighingsSql) + QStringLiteral(R"(wt."ID" > ?)"), {maxId}));
        // the open ones of earlier reads that are finished now, a bounded list a statement
        for (qsizetype start = 0; start < unfinished.size(); start += kJonkarIdsPerStatement) {
            const QList<int> ids = unfinished.mid(start, kJonkarIdsPerStatement);
            // The parameters are matched by position: maxId belongs to the "<= ?" that stands
            // before the IN list, so it must go in first. A full slice of 500 ids binds 501
            // values.
            QVariantList params{maxId};
            QStringList marks;
            for (int id : ids) {
                params << id;
                marks << QStringLiteral("?");
            }
            // Repeats the condition under which the select's CASE gives 0. Keep the two alike, or
            // weighings still open would be returned again here. The "<= ?" prevents a second copy
            // of a row the first statement has read.
            take(db.Select(QLatin1String(kJonkarWeighingsSql) +
                               QStringLiteral(R"(waz."DataW2" IS NOT NULL AND waz."Klient" > 0 AND wt."ID" <= ? )"
                                              R"(AND wt."ID" IN ()") +
                               marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                           params));
        }
        // The rows are already in `weights`; the value only satisfies JonkarRead, which stores and
        // returns a result.
        return 0;
    });
    return WeighingsInExitOrder(std::move(weights));
}

// The ids are those of the weighed goods, as in ReadJonkarWeighings, so one deleted weighing gives
// an id for each of its goods. The left join also yields a row for a weighing with no goods, which
// has no id to give.
QList<int> ReadJonkarDeletedWeighingIds(TOdbcConnection &db)
{
    return JonkarIds(db, R"(SELECT wt."ID" FROM "Wazenia" waz LEFT JOIN "WazoneTowary" wt )"
                         R"(ON wt."NrWazenia" = waz."Identyfikator" WHERE waz."RodzajWazenia" = 0)");
}

// Here finished means that "CiezarW1" and "CiezarW2" are both above 0; exit time and customer are
// not looked at. Goods whose weighing row is missing fail the comparison with NULL and drop out.
QList<int> ReadJonkarFinishedWeighingIds(TOdbcConnection &db)
{
    return JonkarIds(db, R"(SELECT wt."ID" AS "WeightId" FROM "WazoneTowary" wt LEFT JOIN "Wazenia" waz )"
                         R"(ON wt."NrWazenia" = waz."Identyfikator" WHERE waz."CiezarW1" > 0 AND waz."CiezarW2" > 0 )"
                         R"(ORDER BY wt."ID")");
}

// Columns are taken by position: the identifier first, the name second.
TProductList ReadJonkarProducts(TOdbcConnection &db)
{
    return JonkarRead(db, [&] {
        TProductList products;
        for (const TOdbcRow &row :
             db.Select(QStringLiteral(R"(SELECT "Identyfikator", "Nazwa" FROM "Towary" WHERE "Skasowany" = 0)"))) {
            auto product = std::make_shared<TProduct>();
            product->external_id = row[0].toInt();
            product->name = row[1].toString();
            product->product_type = 1;
            products.push_back(product);
        }
        return products;
    });
}

// Inserts the non-null products that have no external id and returns how many. All go in or none,
// since the first failure rolls the whole transaction back.
int AddJonkarProducts(TOdbcConnection &db, const TProductList &products, QStringList &ambiguous)
{
    TProductList added;
    try {
        db.Begin();
        for (const TProductPtr &product : products)
            if (product && product->external_id == 0) {
                db.Execute(QStringLiteral(R"(INSERT INTO "Towary" ("Nazwa", "Ilosc", "Opakowanie_kg", )"
                                          R"("Opakowanie_tara", "Id_Jednostki", "Mnoznik", "Przelicznik", )"
                                          R"("Skasowany", "Kod") VALUES (?, NULL, NULL, NULL, NULL, 1, NULL, 0, ''))"),
                           {product->name.text()});
                // Remembered so that only the products inserted by this call are linked
                // afterwards; those with an id keep their link.
                added.push_back(product);
            }
        db.Commit();
    } catch (const EAppError &error) {
        db.Rollback();
        throw EAppError(WriteErrorText(error.Message(), error.HelpContext()));
    }
    // Comes after the commit because ReadJonkarProducts begins a transaction of its own. Being
    // outside the try, a failure here keeps its read message, and the rows already inserted stay.
    LinkAddedWeighbridgeProducts(added, ReadJonkarProducts(db), ambiguous);
    return int(added.size());
}
