/*
 * Reads weighings and goods over a TFbQuery, and writes new goods back. ReadGsWeighings runs one
 * base select with different endings, turns the rows into TWeight objects and hands them to
 * WeighingsInExitOrder for a single order. The id lists come from small statements through
 * ReadIds. AddGsProducts commits its inserts first, then reads the goods again and lets
 * LinkAddedWeighbridgeProducts find the new ids by name, as the insert call hands none back. The
 * queries belong to the caller and are reused, so each function sets its own SQL before opening.
 */
#include "GsWeighings.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "FbQuery.h"

#include <QDateTime>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Kinds of weighing ("RODZ_WAZENIA"): 1 entry only (still open), 2 entry and
// exit, 3 a single weighing.
const char kGsWeighingsSql[] =
    R"(SELECT w."ID" AS "WeightId", w."NETTO" AS "Mass", w."DATA_WJAZD" AS "Date_in",
  CASE WHEN w."RODZ_WAZENIA" = 2 THEN w."DATA_WYJAZD" ELSE w."DATA_WJAZD" END AS "Date_out",
  w."REJESTRACJA_SAMOCHODU" AS "car_number", t1."ID" AS "product_id", k."ID" AS "con_id",
  k."KOD" AS "con_shortname", k."NAZWA_FIRMY" AS "con_longname1", k."ADRES" AS "con_street",
  k."KOD_POCZTOWY" AS "con_city", k."NIP_NR_DOWODU" AS "con_nip", k."REGON" AS "con_regon",
  CASE WHEN w."RODZ_WAZENIA" IN (2, 3) THEN 0 ELSE 1 END AS "weight_unfinished"
FROM "WAZENIA" w
  LEFT JOIN "TAB_1_WAZENIE" t1_w ON w."ID_TAB_1_WAZENIE" = t1_w."ID"
  LEFT JOIN "TABLICA_1" t1 ON t1_w."ID_TAB_1" = t1."ID"
  LEFT JOIN "KLIENT_WAZENIE" k_w ON w."ID_KLIENT_WAZENIE" = k_w."ID"
  LEFT JOIN "TG_KLIENT" k ON k_w."ID_KLIENT" = k."ID"
WHERE w."USUNIETY" = 0 AND )";

// The select's "weight_unfinished" decides how much is filled in. An open weighing returns early,
// with mass, dates and car left at their defaults. The contractor object is made before that test,
// so external_contrahent is non-null in both cases.
TWeightPtr GsWeighingOfRow(const TFbQuery &query)
{
    auto weight = std::make_shared<TWeight>();
    weight->weight_id = query.FieldByName("WeightId").AsInteger();
    weight->external_contrahent = std::make_shared<TContrahent>();
    if (query.FieldByName("weight_unfinished").AsInteger() != 0) {
        weight->unfinished = true;
        return weight;
    }
    // The stored figure is divided by 1000 as a double, which keeps the fraction: 12500 becomes
    // 12.5.
    weight->mass = query.FieldByName("Mass").AsDouble() / 1000;
    weight->date = query.FieldByName("Date_in").AsDateTime();
    weight->date_out = query.FieldByName("Date_out").AsDateTime();
    weight->car_number = query.FieldByName("car_number").AsString();
    weight->external_product_id = query.FieldByName("product_id").AsInteger();
    TContrahent &customer = *weight->external_contrahent;
    customer.Id = query.FieldByName("con_id").AsInteger();
    customer.short_name = query.FieldByName("con_shortname").AsString();
    customer.longname = query.FieldByName("con_longname1").AsString();
    customer.street = query.FieldByName("con_street").AsString();
    // GS keeps the postal code and the city in one column
    customer.city = query.FieldByName("con_city").AsString();
    customer.nip = query.FieldByName("con_nip").AsString();
    customer.regon = query.FieldByName("con_regon").AsString();
    return weight;
}

// Appends to `weights`, so several statements can fill one vector. SQL and parameters must be set
// beforehand. The sort time is taken from the row and not from the TWeight, because an open
// weighing leaves its date_out unset; for kind 1 the select gives the entry time there.
void ReadInto(TFbQuery &query, std::vector<TTimedWeight> &weights)
{
    query.Open();
    while (!query.Eof()) {
        weights.emplace_back(query.FieldByName("Date_out").AsDateTime(), GsWeighingOfRow(query));
        query.Next();
    }
    query.Close();
}

// Takes the first column by position, so the id must come first in the statement passed in. No
// rows give an empty list.
QList<int> ReadIds(TFbQuery &query, const char *sql)
{
    QList<int> ids;
    query.SetSQL(QLatin1String(sql));
    query.Open();
    while (!query.Eof()) {
        ids << query.Fields(0).AsInteger();
        query.Next();
    }
    query.Close();
    return ids;
}

} // namespace

// Two disjoint reads: ids above maxId in any state, then the listed ids up to maxId that are no
// longer open. The base select ends in "AND ", so each ending must supply a complete condition.
TWeightList ReadGsWeighings(TFbQuery &query, int maxId, const QList<int> &unfinished)
{
    std::vector<TTimedWeight> weights;
    query.SetSQL(QLatin1String(kGsWeighingsSql) + QStringLiteral(R"(w."ID" > :max_id)"));
    query.ParamByName("max_id").SetInteger(maxId);
    ReadInto(query, weights);
    // the open ones of earlier reads that are finished now, a bounded list a statement
    for (qsizetype start = 0; start < unfinished.size(); start += kGsIdsPerStatement) {
        // mid() shortens the last slice by itself: 1200 ids give lists of 500, 500 and 200. An
        // empty `unfinished` never enters the loop, so no empty IN () is sent.
        const QList<int> ids = unfinished.mid(start, kGsIdsPerStatement);
        QStringList marks;
        for (qsizetype n = 0; n < ids.size(); ++n)
            marks << QStringLiteral(":id%1").arg(n);
        // The marks are named by position in the slice, :id0, :id1 and so on, and are bound under
        // the same names below. The "<= :max_id" keeps out an id the first statement has already
        // read, which would otherwise appear twice.
        query.SetSQL(QLatin1String(kGsWeighingsSql) +
                     QStringLiteral(R"(w."RODZ_WAZENIA" <> 1 AND w."ID" <= :max_id AND w."ID" IN ()") +
                     marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        query.ParamByName("max_id").SetInteger(maxId);
        for (qsizetype n = 0; n < ids.size(); ++n)
            query.ParamByName(QStringLiteral("id%1").arg(n)).SetInteger(ids[n]);
        ReadInto(query, weights);
    }
    return WeighingsInExitOrder(std::move(weights));
}

// Takes the vector by value, so callers move theirs in and the pointers are moved on into the
// result.
TWeightList WeighingsInExitOrder(std::vector<TTimedWeight> weights)
{
    // Only the times are compared; the pair's own operator would fall back on the pointers when
    // times are equal. The stable sort leaves weighings of the same time in the order they were
    // read.
    std::stable_sort(weights.begin(), weights.end(),
                     [](const TTimedWeight &a, const TTimedWeight &b) { return a.first < b.first; });
    TWeightList list;
    list.reserve(weights.size());
    for (TTimedWeight &weight : weights)
        list.push_back(std::move(weight.second));
    return list;
}

QList<int> ReadGsDeletedWeighingIds(TFbQuery &query)
{
    return ReadIds(query, R"(SELECT w."ID" AS "WeightId" FROM "WAZENIA" w WHERE w."USUNIETY" <> 0)");
}

QList<int> ReadGsFinishedWeighingIds(TFbQuery &query)
{
    return ReadIds(
        query, R"(SELECT w."ID" AS "WeightId" FROM "WAZENIA" w WHERE w."USUNIETY" = 0 AND w."RODZ_WAZENIA" IN (2, 3))");
}

TProductList ReadGsProducts(TFbQuery &query)
{
    TProductList products;
    query.SetSQL(QStringLiteral(R"(SELECT t."ID", t."WARTOSC" FROM "TABLICA_1" t WHERE t."USUNIETY" = 0)"));
    query.Open();
    while (!query.Eof()) {
        auto product = std::make_shared<TProduct>();
        product->external_id = query.Fields(0).AsInteger();
        product->name = query.Fields(1).AsString();
        product->product_type = 1;
        products.push_back(product);
        query.Next();
    }
    query.Close();
    return products;
}

// Null entries and products that already have an external id are passed over. The count returned
// is of rows inserted, including those whose name turns out ambiguous and stays unlinked.
int AddGsProducts(TFbQuery &write, TFbQuery &read, const TProductList &products, QStringList &ambiguous)
{
    TProductList added;
    TFbTransaction &transaction = write.Transaction();
    try {
        transaction.StartTransaction();
        write.SetSQL(QStringLiteral("EXECUTE PROCEDURE PR_TAB1_ADD_NEW_REC(NULL, NULL, NULL, :name, NULL, NULL, NULL, "
                                    "NULL, NULL, NULL, NULL, 0, NULL, NULL)"));
        for (const TProductPtr &product : products)
            if (product && product->external_id == 0) {
                write.ParamByName("name").SetString(product->name.text());
                write.ExecSQL();
                added.push_back(product);
            }
        transaction.Commit();
    } catch (const std::exception &error) {
        // The failure may come from StartTransaction itself, so the rollback runs only when a
        // transaction is open.
        if (transaction.InTransaction())
            transaction.Rollback();
        // An application error keeps its help context in the new message; any other exception gets
        // 0.
        const auto *app = dynamic_cast<const EAppError *>(&error);
        throw EAppError(WriteErrorText(ErrorText(error), app ? app->HelpContext() : 0));
    }
    // Stands after the commit and outside the try: the new rows must be in the table to be found,
    // and a failure of this read is not reported as a failed write.
    LinkAddedWeighbridgeProducts(added, ReadGsProducts(read), ambiguous);
    return int(added.size());
}

// Compares each added product with all the goods and counts the hits, not stopping at the first,
// since only a full pass shows a shared name. Rows "Piasek" and "PIASEK" both match "piasek",
// giving 2, so the name is reported. With no hit the product stays as it was and nothing is
// reported.
void LinkAddedWeighbridgeProducts(const TProductList &added, const TProductList &goods, QStringList &ambiguous)
{
    for (const TProductPtr &product : added) {
        const QString name = product->name.text().toUpper();
        TProductPtr match;
        int matches = 0;
        for (const TProductPtr &row : goods)
            if (row->name.text().toUpper() == name) {
                match = row;
                ++matches;
            }
        if (matches > 1) {
            ambiguous << product->name.text();
        } else if (match) {
            product->external_id = match->external_id;
            product->to_weight = true;
            product->Modified = true;
        }
    }
}
