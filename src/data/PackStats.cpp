/*
 * Reads the packaging statement and the related statistics by gluing SQL text together from small
 * condition strings and running it through TFeeReadQuery. The helpers build scalar subqueries,
 * correlated with a material row named t or, for overall figures, selected from the one-row
 * RDB$DATABASE. Each DAO method then binds the scope and any extra parameters its text contains,
 * and turns rows into beans. The statement method also passes its rows through the arithmetic of
 * PackStatement, lines first and total last. A condition that brings a new parameter into the text
 * needs a matching bind in the method that runs it.
 */
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "DataDaoImplIBX.h"
#include "FbQuery.h"
#include "FeeReadQuery.h"
#include "PackDao.h"
#include "PackStatement.h"

#include <algorithm>

namespace {

// Sums of the company's live departments only; every query binds
// :company_id and :period_id.
const QString kPackDepartmentJoin = QStringLiteral(
    R"( JOIN "department" d ON d."id"=%1."department_id" AND d."company_id"=:company_id AND d."deleted"=0)");

// What a sum of card entries covers: the entries meeting `entries` on the
// live cards meeting `cards` of the period in `periodParameter`; per material
// of the outer row t unless `allMaterials`.
struct TPackCardSum
{
    // Callers fill this by position, as in {entries, cards, cardPeriod, allMaterials}, so the
    // order of the fields is part of the contract.
    QString entries;
    QString cards = QStringLiteral("1=1");
    QString periodParameter = QStringLiteral("period_id");
    bool allMaterials = false;
};

// Gives a bracketed scalar subquery, to be placed in a select list. Over no matching entries SUM
// and MAX yield null, so callers wrap the result in COALESCE, either through PackRounded or by
// hand. Unless allMaterials is set, the surrounding query must have an outer table named t.
QString PackCardSum(const TPackCardSum &sum, const QString &what = QStringLiteral(R"(SUM(e."mass"))"))
{
    // Each arg call ends before the pieces are joined, so the %1 of one piece is not filled by the
    // value meant for another. The three-value arg further down replaces its markers in one pass,
    // leaving any percent sign inside a condition alone.
    return QStringLiteral(R"((SELECT %1 FROM "pack_card_element" e JOIN "pack_card" c ON c."id"=e."pack_card_id")")
               .arg(what) +
           kPackDepartmentJoin.arg(QLatin1Char('c')) +
           QStringLiteral(R"( WHERE c."deleted"=0 AND e."deleted"=0 AND c."period_id"=:%1 AND (%2) AND (%3))")
               .arg(sum.periodParameter, sum.entries, sum.cards) +
           (sum.allMaterials ? QString() : QStringLiteral(R"( AND c."pack_card_type_id"=t."id")")) + QLatin1Char(')');
}

// A missing sum becomes 0 and the rest is rounded to whole units inside the database, so a mass of
// 0.4 arrives as 0 and fails the later tests for a positive mass.
QString PackRounded(const QString &sum)
{
    return QStringLiteral("ROUND(COALESCE(%1, 0), 0)").arg(sum);
}

const QString kPackIntroduced = QStringLiteral(R"(e."type" IN (3, 6))");
// A null drug_pack counts as 0, so entries without a value stay in the sum instead of being lost
// to a null comparison.
const QString kPackNoDrug = QStringLiteral(R"(COALESCE(e."drug_pack", 0)=0)");
const QString kPackDrug = QStringLiteral(R"(e."drug_pack"=-1)");
const QString kPackDeductedExport = QStringLiteral(R"(e."type"=5 AND e."reduction"=-1)");
// The card kinds the company settles itself in its settings of :period_id.
const QString kPackSelfSettled = QStringLiteral(
    R"(EXISTS (SELECT 1 FROM "pack_settings" s WHERE s."company_id"=:company_id AND s."period_id"=:period_id AND )"
    R"(((c."type"=0 AND s."pack_type_0"=1) OR (c."type"=1 AND s."pack_type_1"=1) OR )"
    R"((c."type"=2 AND s."pack_type_2"=1) OR (c."type"=3 AND s."pack_type_3"=1))))");

// Recycled mass of the received documents (table "pack_dpo_element") or of
// the own records ("pack_recycling") of :period_id with the origin, rounded;
// `extra` restricts the lines further.
QString PackRecoverySum(bool documents, int origin, const QString &extra)
{
    // Both branches end in a WHERE clause, which lets the shared tail begin with AND. That is why
    // the document branch, whose conditions all sit in the joins, closes with 1=1.
    QString from;
    if (documents)
        from =
            QStringLiteral(R"("pack_dpo_element" r JOIN "pack_dpo" p ON p."id"=r."pack_dpo_id" AND p."deleted"=0 AND )"
                           R"(p."period_id"=:period_id AND p."origin"=%1)")
                .arg(origin) +
            kPackDepartmentJoin.arg(QLatin1Char('p')) + QStringLiteral(" WHERE 1=1");
    else
        from = QStringLiteral(R"("pack_recycling" r)") + kPackDepartmentJoin.arg(QLatin1Char('r')) +
               QStringLiteral(R"( WHERE r."period_id"=:period_id AND r."origin"=%1)").arg(origin);
    // The deleted test here applies to the document element or the own record; a deleted document
    // is already excluded by its join. The text in `extra` must begin with AND, or be empty.
    return PackRounded(
        QStringLiteral(R"((SELECT SUM(r."recycled_mass") FROM %1 AND r."deleted"=0%2))").arg(from, extra));
}

// The four recovery sums: documents and records of own waste (1, 2) and of
// collected waste (3, 4).
QString PackRecoveryColumns(const QString &extra)
{
    // The order of these columns is relied on elsewhere: mass_rec1 and mass_rec2 are added as own
    // waste, mass_rec3 and mass_rec4 as collected waste. At a required level of 100 the statement
    // counts just the first pair.
    return PackRecoverySum(true, 0, extra) + QStringLiteral(R"( AS "mass_rec1", )") + PackRecoverySum(false, 0, extra) +
           QStringLiteral(R"( AS "mass_rec2", )") + PackRecoverySum(true, 1, extra) +
           QStringLiteral(R"( AS "mass_rec3", )") + PackRecoverySum(false, 1, extra) +
           QStringLiteral(R"( AS "mass_rec4")");
}

// Recovery is matched to a material by recycling_order, not by its id as the cards are. It needs
// the outer row t, so queries over all materials leave it out, and with it the limit on
// recycling_type.
const QString kPackRecyclingOfMaterial =
    QStringLiteral(R"( AND r."recycling_type"<2 AND r."packaging_type"=t."recycling_order")");

// The masses of the statement, per material or over all: from 2014 the
// cards of :period_id2 and the kinds the company settles itself, before
// that the cards of the period and kinds 0 and 1.
QString PackStatementMasses(bool from2014, bool allMaterials)
{
    // :period_id2 exists in the SQL only from 2014, so the caller binds it under the same
    // condition.
    const QString cardPeriod = from2014 ? QStringLiteral("period_id2") : QStringLiteral("period_id");
    const QString settled = from2014 ? kPackSelfSettled : QStringLiteral(R"(c."type" IN (0, 1))");
    const auto sum = [&](const QString &entries, const QString &cards) {
        return PackRounded(PackCardSum({entries, cards, cardPeriod, allMaterials})) + QStringLiteral(" AS ");
    };
    // The plain mass takes in all card kinds and drug packs, while mass_r_all leaves out drug
    // packs and the kinds not settled. This is why a material can have a positive mass and still
    // have nothing to recycle.
    return sum(kPackIntroduced, QStringLiteral("1=1")) + QStringLiteral(R"("mass", )") +
           sum(kPackIntroduced + QStringLiteral(" AND ") + kPackNoDrug, settled) + QStringLiteral(R"("mass_r_all", )") +
           sum(kPackDeductedExport, settled) + QStringLiteral(R"("mass_e")");
}

// One row for each material, including those without entries; the reader drops the empty ones.
// Cards may come from another period through :period_id2, but recovery, surplus, fee and level are
// looked up under :period_id. MAX keeps the fee and level subqueries to a single value even if a
// material has several rate rows.
QString PackStatementLineSql(bool from2014)
{
    const QString cardPeriod = from2014 ? QStringLiteral("period_id2") : QStringLiteral("period_id");
    const auto sum = [&](const QString &entries, const QString &cards) {
        return PackRounded(PackCardSum({entries, cards, cardPeriod}));
    };
    return QStringLiteral(R"(SELECT t."id", t."name", )") + PackStatementMasses(from2014, false) +
           QStringLiteral(", ") + sum(kPackIntroduced, QStringLiteral(R"(c."type" IN (1, 3))")) +
           QStringLiteral(R"( AS "mass_w", )") + sum(kPackIntroduced, QStringLiteral(R"(c."type" IN (3, 4))")) +
           QStringLiteral(R"( AS "mass_n", )") +
           sum(kPackIntroduced + QStringLiteral(" AND ") + kPackDrug, QStringLiteral("1=1")) +
           QStringLiteral(R"( AS "mass_d", )") + PackRecoveryColumns(kPackRecyclingOfMaterial) +
           QStringLiteral(
               R"(, COALESCE((SELECT SUM(ps."mass") FROM "pack_surplus" ps JOIN "pack_settings" s ON )"
               R"(s."id"=ps."settings_id" WHERE s."company_id"=:company_id AND s."period_id"=:period_id AND )"
               R"(ps."pack_type"=t."id"), 0) AS "mass_sur", )"
               R"(COALESCE((SELECT MAX(f."fee") FROM "pack_fee" f WHERE f."period_id"=:period_id AND )"
               R"(f."pack_card_type_id"=t."id"), 0) AS "fee", )"
               R"(COALESCE((SELECT MAX(f."recycled") FROM "pack_fee" f WHERE f."period_id"=:period_id AND )"
               R"(f."pack_card_type_id"=t."id"), 0) AS "to_recycle" )"
               R"(FROM "pack_card_type" t ORDER BY t."id")");
}

QString PackStatementTotalSql(bool from2014)
{
    // The overall levels are the same in every rate row of the period.
    const auto rate = [](const char *column) {
        // The column name is pasted into the text because an SQL parameter can't stand for an
        // identifier. FIRST 1 with a fixed order picks a single row, and COALESCE gives 0 when the
        // period has no rates.
        return QStringLiteral(R"(COALESCE((SELECT FIRST 1 f."%1" FROM "pack_fee" f WHERE f."period_id"=:period_id )"
                              R"(ORDER BY f."pack_card_type_id"), 0))")
            .arg(QLatin1StringView(column));
    };
    // Yields exactly one row, since it selects from RDB$DATABASE. There is no row t here, so the
    // masses are asked for with allMaterials and the recovery columns get no material condition.
    // The first required level comes from salvaged and the second from recycled_all.
    return QStringLiteral("SELECT ") + PackStatementMasses(from2014, true) + QStringLiteral(", ") +
           PackRecoveryColumns(QString()) +
           QStringLiteral(R"(, COALESCE((SELECT MAX(s."surplus") FROM "pack_settings" s WHERE )"
                          R"(s."company_id"=:company_id AND s."period_id"=:period_id), 0) AS "mass_sur", )") +
           rate("fee") + QStringLiteral(R"( AS "fee", )") + rate("salvaged") + QStringLiteral(R"( AS "to_recycle", )") +
           rate("recycled_all") + QStringLiteral(R"( AS "to_recycle2" FROM RDB$DATABASE)");
}

double PackPositiveOrZero(double value)
{
    return value > 0 ? value : 0;
}

// The columns shared by a line and the total line.
void ReadPackStatementColumns(TFbQuery &q, TPackOsop1Element &line)
{
    line.mass = PackPositiveOrZero(q.FieldByName("mass").AsDouble());
    // massE has to be read before massR, which subtracts it: 1000 less 200 of deducted export
    // leaves 800, and 100 less 200 leaves 0.
    line.massE = PackPositiveOrZero(q.FieldByName("mass_e").AsDouble());
    // The deducted export never takes the mass below zero.
    line.massR = PackPositiveOrZero(q.FieldByName("mass_r_all").AsDouble() - line.massE);
    line.massRec1 = PackPositiveOrZero(q.FieldByName("mass_rec1").AsDouble());
    line.massRec2 = PackPositiveOrZero(q.FieldByName("mass_rec2").AsDouble());
    line.massRec3 = PackPositiveOrZero(q.FieldByName("mass_rec3").AsDouble());
    line.massRec4 = PackPositiveOrZero(q.FieldByName("mass_rec4").AsDouble());
    // Unlike the masses above, the surplus is neither rounded nor floored at zero.
    line.massSur = q.FieldByName("mass_sur").AsDouble();
    // For the total line this is a placeholder: ComputePackStatementTotal replaces it with the
    // average weighted by mass, or with 0 when rates are missing.
    line.fee = q.FieldByName("fee").AsDouble();
}

// Binds the two parameters common to the queries of this DAO that read cards or recovery. A null
// period is bound as 0 instead of being dereferenced.
void BindPackScope(TFbQuery &q, int company, const TPeriodPtr &period)
{
    q.ParamByName("company_id").SetInteger(company);
    q.ParamByName("period_id").SetInteger(period ? period->Id : 0);
}

// The recovery sums of the packaging of one kind.
QString PackKindRecoveryColumns(bool perMaterial)
{
    // The text now contains :pack_type in all four sums, and the caller must bind it. Without
    // perMaterial the sums also run over every recycling_type.
    return PackRecoveryColumns(QStringLiteral(R"( AND r."pack_type"=:pack_type)") +
                               (perMaterial ? kPackRecyclingOfMaterial : QString()));
}

void ReadPackKindRecovery(TFbQuery &q, TProdStatsElement &element)
{
    element.ownWasteMass = q.FieldByName("mass_rec1").AsDouble() + q.FieldByName("mass_rec2").AsDouble();
    element.collectedWasteMass = q.FieldByName("mass_rec3").AsDouble() + q.FieldByName("mass_rec4").AsDouble();
}

// Kinds 4 and 5 are the plant protection products of kinds 2 and 3.
void BindPesticideKind(TFbQuery &q, int cardKind)
{
    // Kind 4 is bound as type 2 with pesticide -1, and kind 5 as type 3 with -1. Any other kind
    // keeps its number and is bound with 0, so kind 2 leaves out the pesticide entries that kind 4
    // reports.
    const bool pesticide = cardKind == 4 || cardKind == 5;
    q.ParamByName("pc_type").SetInteger(pesticide ? cardKind - 2 : cardKind);
    q.ParamByName("pesticide").SetInteger(pesticide ? -1 : 0);
}

const QString kPackOfKind = QStringLiteral(R"(c."type"=:pc_type)");
const QString kPackPesticide = QStringLiteral(R"(COALESCE(e."pesticide", 0)=:pesticide)");

} // namespace

// Fills result with one computed line per material that has mass, followed by the total as the
// last element. The list stays empty for a null period or when no material has mass, so a caller
// can't assume that a total is there.
void TPackDao::GetPackOsop1Elements(int company, const TPeriodPtr &period, TPackOsop1ElementList &result)
{
    result.clear();
    if (!period)
        return;
    const int year = PeriodYear(*period);
    const bool from2014 = year >= 2014;
    const TPackSettingsPtr settings = GetPackSettings(company, period->Id);
    int cardPeriod = period->Id;
    // From 2014, unless startYear is set, the masses come from the cards of the year before: the
    // 2015 statement reads the cards of 2014. Rates, settings and recovery still belong to the
    // requested period, which is why two period parameters are bound.
    if (from2014 && !settings->startYear)
        cardPeriod = m_general->PeriodIdByName(QString::number(year - 1));

    // A year without rates says so: its fees and required levels are not 0.
    bool rateMissing = false;
    {
        // COUNT returns a row even for an empty table, so the value can be read without an Eof
        // test. The COALESCE in the statement queries would turn missing rates into zeros, so this
        // count is what tells the two cases apart.
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS n FROM "pack_fee" WHERE "period_id"=:period_id)"));
        q->ParamByName("period_id").SetInteger(period->Id);
        q->Open();
        rateMissing = q->FieldByName("n").AsInteger() == 0;
    }
    TPackOsop1ElementList lines;
    {
        TFeeReadQuery q;
        q->SetSQL(PackStatementLineSql(from2014));
        BindPackScope(*q, company, period);
        if (from2014)
            q->ParamByName("period_id2").SetInteger(cardPeriod);
        for (q->Open(); !q->Eof(); q->Next()) {
            // The test is on the rounded mass of all card kinds. A material without it gets no
            // line, even if waste of it was recovered; that recovery can still enter the total
            // through its own query.
            if (q->FieldByName("mass").AsDouble() <= 0)
                continue;
            auto line = std::make_shared<TPackOsop1Element>();
            line->cardTypeId = q->FieldByName("id").AsInteger();
            line->name = q->FieldByName("name").AsString();
            ReadPackStatementColumns(*q, *line);
            line->massW = q->FieldByName("mass_w").AsDouble();
            line->massN = q->FieldByName("mass_n").AsDouble();
            line->massD = q->FieldByName("mass_d").AsDouble();
            // toRecycle and rateMissing must be set before the compute call, which reads both and
            // may reset toRecycle to 0.
            line->toRecycle = PackRequiredLevel(*settings, year, q->FieldByName("to_recycle").AsDouble());
            line->rateMissing = rateMissing;
            ComputePackStatementLine(*line);
            lines.push_back(line);
        }
    }
    if (lines.empty())
        return;
    auto total = std::make_shared<TPackOsop1Element>();
    {
        TFeeReadQuery q;
        q->SetSQL(PackStatementTotalSql(from2014));
        BindPackScope(*q, company, period);
        if (from2014)
            q->ParamByName("period_id2").SetInteger(cardPeriod);
        q->Open();
        ReadPackStatementColumns(*q, *total);
        // The total passes through the same settings rule as the lines, so a firm that settles no
        // card kind itself gets 0 here too.
        total->toRecycle = PackRequiredLevel(*settings, year, q->FieldByName("to_recycle").AsDouble());
        if (from2014)
            total->toRecycle2 = PackRequiredLevel(*settings, year, q->FieldByName("to_recycle2").AsDouble());
    }
    total->rateMissing = rateMissing;
    // Must run before the lines are moved out, because it sums their recoveryMass, feeDue and the
    // other stored figures.
    ComputePackStatementTotal(*total, lines);
    result = std::move(lines);
    result.push_back(total);
}

// Lists the materials of one card kind with their introduced, exported and drug masses, all from
// the cards of the period itself. Materials whose rounded mass is 0 are left out.
void TPackDao::GetPackProductElements(int company, const TPeriodPtr &period, int cardKind,
                                      TPackProductElementList &result)
{
    const auto sum = [](const QString &entries) { return PackRounded(PackCardSum({entries, kPackOfKind})); };
    TPackProductElementList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT t."id", t."name", )") + sum(kPackIntroduced) +
              QStringLiteral(R"( AS "mass", )") + sum(kPackDeductedExport) + QStringLiteral(R"( AS "mass_e", )") +
              sum(QStringLiteral(R"(e."type"=5)")) + QStringLiteral(R"( AS "mass_e_all", )") +
              sum(kPackIntroduced + QStringLiteral(" AND ") + kPackDrug) +
              QStringLiteral(R"( AS "mass_d" FROM "pack_card_type" t ORDER BY t."id")"));
    BindPackScope(*q, company, period);
    q->ParamByName("pc_type").SetInteger(cardKind);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto element = std::make_shared<TPackProductElement>();
        element->mass = q->FieldByName("mass").AsDouble();
        if (element->mass <= 0)
            continue;
        element->cardTypeId = q->FieldByName("id").AsInteger();
        element->name = q->FieldByName("name").AsString();
        element->massE = q->FieldByName("mass_e").AsDouble();
        element->massEAll = q->FieldByName("mass_e_all").AsDouble();
        element->massD = q->FieldByName("mass_d").AsDouble();
        // Only the deducted export lowers the net mass; massEAll, which covers all entries of type
        // 5, is just reported. For example 1000 less 100 of drug packs and 250 of deducted export
        // gives 650.
        element->netMass = PackPositiveOrZero(element->mass - element->massD - element->massE);
        list.push_back(element);
    }
    // The caller's list is replaced in one step after the last row, so an exception thrown while
    // reading leaves it as it was.
    result = std::move(list);
}

void TPackDao::GetPackStats(int company, const TPeriodPtr &period, int statsKind, int cardKind, TPackStatsList &result)
{
    // Each row of the table below holds the entry conditions for one statsKind. The first
    // condition feeds the mass columns and decides which materials appear; the other three give
    // side figures that need not be part of that mass.
    struct TPackStatsKind
    {
        const char *entries, *drug, *prodPack, *bought;
    };
    // The meaning of a result field depends on the row. In the last one prodPack covers all
    // entries of type 5 and bought only the deducted ones, while 1=0 matches nothing, so its drug
    // mass comes out as 0.
    static const TPackStatsKind kinds[] = {
        {R"(e."type"=1)", R"(e."type"=6 AND e."activity"=0 AND e."drug_pack"=-1)", R"(e."type"=6 AND e."activity"=0)",
         R"(e."type"=6 AND e."activity"=1)"},
        {R"(e."type"=2)", R"((e."type"=3 OR (e."type"=6 AND e."activity"=2)) AND e."drug_pack"=-1)",
         R"(e."type"=6 AND e."activity"=2)", R"(e."type"=3)"},
        {R"(e."type" IN (4, 5))", "1=0", R"(e."type"=5)", R"(e."type"=5 AND e."reduction"=-1)"},
    };
    // An index out of range is pulled to the nearest row, so -1 reads the first and 7 the last.
    const TPackStatsKind &kind = kinds[std::clamp(statsKind, 0, 2)];
    // Kind 4 means all card kinds here, whereas BindPesticideKind gives the same number another
    // meaning. The text then has no :pc_type, so the bind further down is skipped under the same
    // test.
    const QString cards = cardKind == 4 ? QStringLiteral("1=1") : kPackOfKind;
    // No rounding here, unlike the statement: a mass of 0.4 is kept as it is and its material
    // stays in the list.
    const auto sum = [&](const char *entries, const char *what = R"(SUM(e."mass"))") {
        return QStringLiteral("COALESCE(") + PackCardSum({QLatin1StringView(entries), cards}, QLatin1StringView(what)) +
               QStringLiteral(", 0)");
    };
    TPackStatsList list;
    TFeeReadQuery q;
    // mass_unlimited is taken with MAX, so it is the largest value among the entries and not their
    // sum.
    q->SetSQL(QStringLiteral(R"(SELECT t."id", t."name", )") + sum(kind.entries) + QStringLiteral(R"( AS "mass", )") +
              sum(kind.entries, R"(SUM(e."mass_single"))") + QStringLiteral(R"( AS "mass_single", )") +
              sum(kind.entries, R"(SUM(e."mass_multi"))") + QStringLiteral(R"( AS "mass_multi", )") +
              sum(kind.entries, R"(SUM(e."mass_element"))") + QStringLiteral(R"( AS "mass_element", )") +
              sum(kind.entries, R"(MAX(e."mass_unlimited"))") + QStringLiteral(R"( AS "mass_unlimited", )") +
              sum(kind.drug) + QStringLiteral(R"( AS "mass_drug", )") + sum(kind.prodPack) +
              QStringLiteral(R"( AS "mass_prod_pack", )") + sum(kind.bought) +
              QStringLiteral(R"( AS "mass_bought" FROM "pack_card_type" t ORDER BY t."id")"));
    BindPackScope(*q, company, period);
    if (cardKind != 4)
        q->ParamByName("pc_type").SetInteger(cardKind);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto stats = std::make_shared<TPackStats>();
        stats->mass = q->FieldByName("mass").AsDouble();
        if (stats->mass <= 0)
            continue;
        stats->cardTypeId = q->FieldByName("id").AsInteger();
        stats->name = q->FieldByName("name").AsString();
        stats->massSingle = q->FieldByName("mass_single").AsDouble();
        stats->massMulti = q->FieldByName("mass_multi").AsDouble();
        stats->massElement = q->FieldByName("mass_element").AsDouble();
        stats->massUnlimited = q->FieldByName("mass_unlimited").AsDouble();
        stats->massDrug = q->FieldByName("mass_drug").AsDouble();
        stats->massProdPack = q->FieldByName("mass_prod_pack").AsDouble();
        stats->massBought = q->FieldByName("mass_bought").AsDouble();
        list.push_back(stats);
    }
    result = std::move(list);
}

// The unrounded introduced mass of all card kinds and materials together. allMaterials must be
// true, because the query has no row t for the subquery to refer to.
double TPackDao::GetProdIntroducedSum(int company, const TPeriodPtr &period)
{
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral("SELECT COALESCE(") +
              PackCardSum({kPackIntroduced, QStringLiteral("1=1"), QStringLiteral("period_id"), true}) +
              QStringLiteral(R"(, 0) AS "mass" FROM RDB$DATABASE)"));
    BindPackScope(*q, company, period);
    q->Open();
    return q->FieldByName("mass").AsDouble();
}

// Returns an element for every material, including those with mass 0, so the list keeps the full
// set in id order. Drug packs are counted here, in contrast to GetProdStats2.
void TPackDao::GetProdStats1(int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result)
{
    TProdStatsElementList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT t."id", )") +
              PackRounded(PackCardSum({kPackIntroduced + QStringLiteral(" AND ") + kPackPesticide, kPackOfKind})) +
              QStringLiteral(R"( AS "mass_all" FROM "pack_card_type" t ORDER BY t."id")"));
    BindPackScope(*q, company, period);
    BindPesticideKind(*q, cardKind);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto element = std::make_shared<TProdStatsElement>();
        element->cardTypeId = q->FieldByName("id").AsInteger();
        element->massAll = q->FieldByName("mass_all").AsDouble();
        list.push_back(element);
    }
    result = std::move(list);
}

// Introduced mass less the deducted export, both without drug packs and both limited by the same
// pesticide test, so that like is taken from like.
void TPackDao::GetProdStats2(int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result)
{
    const QString common = QStringLiteral(" AND ") + kPackNoDrug + QStringLiteral(" AND ") + kPackPesticide;
    TProdStatsElementList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT t."id", )") + PackRounded(PackCardSum({kPackIntroduced + common, kPackOfKind})) +
              QStringLiteral(R"( AS "mass_all", )") +
              PackRounded(PackCardSum({kPackDeductedExport + common, kPackOfKind})) +
              QStringLiteral(R"( AS "mass_exp" FROM "pack_card_type" t ORDER BY t."id")"));
    BindPackScope(*q, company, period);
    BindPesticideKind(*q, cardKind);
    for (q->Open(); !q->Eof(); q->Next()) {
        const double all = q->FieldByName("mass_all").AsDouble();
        const double exported = q->FieldByName("mass_exp").AsDouble();
        // A material with export alone is kept: 0 introduced and 40 exported gives an element with
        // massAll 0. Only when both are 0 is it skipped.
        if (all <= 0 && exported <= 0)
            continue;
        auto element = std::make_shared<TProdStatsElement>();
        element->cardTypeId = q->FieldByName("id").AsInteger();
        element->massAll = PackPositiveOrZero(all - exported);
        list.push_back(element);
    }
    result = std::move(list);
}

// Recovery of one pack type split by material, limited to recycling_type below 2 by the material
// condition. A material appears if either its own or its collected waste is above zero.
void TPackDao::GetProdStats3(int company, const TPeriodPtr &period, int packType, TProdStatsElementList &result)
{
    TProdStatsElementList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT t."id", )") + PackKindRecoveryColumns(true) +
              QStringLiteral(R"( FROM "pack_card_type" t ORDER BY t."id")"));
    BindPackScope(*q, company, period);
    q->ParamByName("pack_type").SetInteger(packType);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto element = std::make_shared<TProdStatsElement>();
        ReadPackKindRecovery(*q, *element);
        if (element->ownWasteMass <= 0 && element->collectedWasteMass <= 0)
            continue;
        element->cardTypeId = q->FieldByName("id").AsInteger();
        list.push_back(element);
    }
    result = std::move(list);
}

// The same recovery over all materials in a single element, which is returned even when both
// masses are 0. As the material condition is absent, other recycling types count as well, so the
// figures can exceed the sum of GetProdStats3.
TProdStatsElementPtr TPackDao::GetProdStats4(int company, const TPeriodPtr &period, int packType)
{
    auto element = std::make_shared<TProdStatsElement>();
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral("SELECT ") + PackKindRecoveryColumns(false) + QStringLiteral(" FROM RDB$DATABASE"));
    BindPackScope(*q, company, period);
    q->ParamByName("pack_type").SetInteger(packType);
    q->Open();
    ReadPackKindRecovery(*q, *element);
    return element;
}
