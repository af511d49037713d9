/*
 * Decides whether a waste register card may be opened and whether an entry may be made, and words
 * the refusal for the user. TEvidencePermissionBF picks the rule by the entry's type and then
 * compares masses: what the register already holds plus the entry's own mass against the summed
 * permit limits, or, for a hand-over, the mass given against the stock. The two query classes
 * build on shared SQL fragments whose named parameters are filled by BindScope and BindRegister,
 * so a fragment and its binder must change together. True from a Deny method means refused, and
 * only then is `message` written.
 */
#include "EvidencePermissionBFUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "ProgramUtils.h"

namespace {

// Excess up to this size is let through, so that binary rounding in summed masses does not refuse
// an entry that uses up its limit or the stock exactly.
const double kTolerance = 0.00001;

// Starts with a line break because it is appended straight to the reason.
const QString kAskAdministrator =
    QStringLiteral("\r\nW celu zmiany decyzji należy skontaktować się z administratorem.");
// A new user of a database without permits is shown where one is added.
const QString kWherePermitsAreAdded =
    QStringLiteral("\r\nDecyzję obejmującą ten kod można dodać w menu „Firma”, pozycja „Decyzje”.");

// The codes of the permits that count for the scope (aliases d and dc).
const char *const kCountingCodes =
    R"(FROM "decision_code" AS dc INNER JOIN "decision" AS d ON d."id"=dc."decision_id" )"
    R"(WHERE d."department_id"=:department_id AND d."deleted"=0 AND dc."deleted"=0 )"
    R"(AND dc."wastecode_id"=:wastecode_id AND (EXISTS (SELECT 1 FROM "decision_to_period" AS dp )"
    R"(WHERE dp."decision_id"=d."id" AND dp."period_id"=:period_id) OR (d."from_date" IS NOT NULL AND )"
    R"(d."from_date"<=:period_to AND (d."expire_date" IS NULL OR d."expire_date">=:period_from))) )"
    R"(AND (dc."date_from" IS NULL OR dc."date_from"<=:period_to) )"
    R"(AND (dc."date_to" IS NULL OR dc."date_to">=:period_from) )"
    R"(AND (dc."date_from" IS NULL OR dc."date_to" IS NULL OR dc."date_from"<=dc."date_to"))";

// Fills the five parameters of kCountingCodes. A permit counts when it is linked to the period or
// when its own dates overlap it, a missing expiry date being open-ended. For a period of 1 January
// to 31 March, a permit running from 15 January to 30 June counts, while one starting on 1 April
// counts only if linked. The code's own dates must overlap the period too; there a missing bound
// sets no limit, and a start after the end rules the code out.
void BindScope(TFbQuery &q, const TPermitCheckScope &scope, int wasteCodeId)
{
    q.ParamByName("department_id").SetInteger(scope.department_id);
    q.ParamByName("period_id").SetInteger(scope.period_id);
    q.ParamByName("period_from").SetDate(scope.period_from);
    q.ParamByName("period_to").SetDate(scope.period_to);
    q.ParamByName("wastecode_id").SetInteger(wasteCodeId);
}

// Opens the query itself, so SQL and parameters must be set before the call. The result is the
// first column of the first row.
double SumOf(TFbQuery &q)
{
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsDouble();
}

QString Sel(const QString &text)
{
    return WrapInSelTag(text);
}

// The other live entries of the department's live cards of the code in the period (aliases e, k).
const char *const kRegisterEntries =
    R"(FROM "keo_element" AS e INNER JOIN "keo" AS k ON k."id"=e."keo_id" WHERE k."department_id"=:department_id )"
    R"(AND k."period_id"=:period_id AND k."wastecode_id"=:wastecode_id AND k."deleted"=0 AND e."deleted"=0 )"
    R"(AND e."id"<>:entry_id)";

// Fills the four parameters of kRegisterEntries. The entry under check is left out by its id,
// because its new mass is added separately; otherwise an edited entry would count twice, once with
// its stored mass and once with the new one.
void BindRegister(TFbQuery &q, const TPermitCheckScope &scope, const TPermitCheckedEntry &entry)
{
    q.ParamByName("department_id").SetInteger(scope.department_id);
    q.ParamByName("period_id").SetInteger(scope.period_id);
    q.ParamByName("wastecode_id").SetInteger(IdOf(entry.wastecode));
    q.ParamByName("entry_id").SetInteger(entry.id);
}

} // namespace

// With a limit of 100 and 80 already used, a mass of 20 passes and one of 25 is refused. With a
// limit of 0 no mass above the tolerance passes.
bool ExceedsPermitLimit(double sum, double mass, double limit)
{
    return sum + mass - limit > kTolerance;
}

// COUNT without grouping yields one row even when nothing matches, so the field is read without an
// Eof test.
bool TEvidencePermissionDB::HasNoDecisionForCode(const TPermitCheckScope &scope, int wasteCodeId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) ") + QLatin1String(kCountingCodes));
    BindScope(*q, scope, wasteCodeId);
    q->Open();
    return q->Fields(0).AsInteger() == 0;
}

// Adds up the limits of the counting permits, so two permits of 10 and 5 allow 15 together. A
// `plantId` of 0 selects the limits not bound to a plant, not the limits of all plants. Since the
// permit codes are tested with IN and not joined, a limit row is added once at most.
double TEvidencePermissionDB::ProducedLimit(const TPermitCheckScope &scope, int wasteCodeId, int plantId)
{
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral(R"(SELECT SUM(l."mass") FROM "decision_code_element" AS l WHERE l."deleted"=0 )"
                       R"(AND l."element_type"=0 AND l."mass">0 AND %1 AND l."decision_code_id" IN )"
                       R"((SELECT dc."id" %2))")
            .arg(plantId > 0 ? QStringLiteral(R"(l."plant_id"=:plant_id)") : QStringLiteral(R"(l."plant_id" IS NULL)"),
                 QLatin1String(kCountingCodes)));
    BindScope(*q, scope, wasteCodeId);
    // The parameter is in the SQL only in the plant case; the other case needs IS NULL, because a
    // comparison with NULL by = is never true.
    if (plantId > 0)
        q->ParamByName("plant_id").SetInteger(plantId);
    return SumOf(*q);
}

// `processingType` is 0 for recovery and 1 for disposal, and it also decides which method column
// `methodId` is compared with. As in ProducedLimit, a `plantId` of 0 means the limits without a
// plant.
double TEvidencePermissionDB::ProcessingLimit(const TPermitCheckScope &scope, int wasteCodeId, int processingType,
                                              int plantId, int methodId)
{
    TPooledQuery q;
    // A column name cannot be a bound parameter, so it is put into the text, chosen from two fixed
    // names.
    const QString methodColumn =
        processingType == 0 ? QStringLiteral("recycling_method_id") : QStringLiteral("disposal_method_id");
    q->SetSQL(
        QStringLiteral(R"(SELECT SUM(l."mass") FROM "decision_code_element" AS l WHERE l."deleted"=0 )"
                       R"(AND l."element_type"=1 AND l."processing_type"=:processing_type AND l."mass">0 )"
                       R"(AND l."%1"=:method_id AND %2 AND l."decision_code_id" IN (SELECT dc."id" %3))")
            .arg(methodColumn,
                 plantId > 0 ? QStringLiteral(R"(l."plant_id"=:plant_id)") : QStringLiteral(R"(l."plant_id" IS NULL)"),
                 QLatin1String(kCountingCodes)));
    BindScope(*q, scope, wasteCodeId);
    q->ParamByName("processing_type").SetInteger(processingType);
    q->ParamByName("method_id").SetInteger(methodId);
    if (plantId > 0)
        q->ParamByName("plant_id").SetInteger(plantId);
    return SumOf(*q);
}

// The used-up side of ProducedLimit. Production in a plant (produced type 1) is summed for that
// plant only, while types 0 and 2 are summed together because they draw on the same limit without
// a plant.
double TEvidenceKeoStockDB::Produced(const TPermitCheckScope &scope, const TPermitCheckedEntry &entry, bool inPlant)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT SUM(e."produced_mass") %1 AND e."type"=1 AND %2)")
                  .arg(QLatin1String(kRegisterEntries),
                       inPlant ? QStringLiteral(R"(e."produced_type"=1 AND e."plant_id"=:plant_id)")
                               : QStringLiteral(R"(e."produced_type" IN (0, 2))")));
    BindRegister(*q, scope, entry);
    if (inPlant)
        q->ParamByName("plant_id").SetInteger(IdOf(entry.plant));
    return SumOf(*q);
}

// The used-up side of ProcessingLimit: the same kind of processing, the same method and, for
// method type 0, the same plant. If the filters of the two drift apart, masses are held against a
// limit they do not belong to.
double TEvidenceKeoStockDB::Processed(const TPermitCheckScope &scope, const TPermitCheckedEntry &entry)
{
    TPooledQuery q;
    const bool recovery = entry.type == 4;
    const bool inPlant = entry.method_type == 0;
    // The plant condition begins with a space because it is joined directly to the name of the
    // parameter before it.
    q->SetSQL(QStringLiteral(R"(SELECT SUM(e."manage_mass") %1 AND e."type"=:type AND e."method_type"=:method_type )"
                             R"(AND e."%2"=:method_id%3)")
                  .arg(QLatin1String(kRegisterEntries),
                       recovery ? QStringLiteral("recycling_method_id") : QStringLiteral("disposal_method_id"),
                       inPlant ? QStringLiteral(R"( AND e."plant_id"=:plant_id)") : QString()));
    BindRegister(*q, scope, entry);
    q->ParamByName("type").SetInteger(entry.type);
    q->ParamByName("method_type").SetInteger(entry.method_type);
    q->ParamByName("method_id").SetInteger(recovery ? IdOf(entry.recycling_method) : IdOf(entry.disposal_method));
    if (inPlant)
        q->ParamByName("plant_id").SetInteger(IdOf(entry.plant));
    return SumOf(*q);
}

// The latest opening balance plus the signed movements after its date. Unlike the permit checks it
// is not bound to a period: entries of all periods count. For example, an opening of 10, then 4
// produced and a monthly hand-over with deliveries of 3 and 2 leave 10 + 4 - 5 = 9. The entry
// under check is left out by `entryId`, so its own stored mass does not change the stock it is
// compared with.
double TEvidenceKeoStockDB::StockForTransfer(int departmentId, int wasteCodeId, int entryId)
{
    double opening = 0;
    // Without an opening stock every movement counts.
    QDate openingDate(1899, 12, 30);
    {
        TPooledQuery q;
        // The newest date wins and the higher id breaks a tie; a balance without a date is used
        // only when no dated one exists.
        q->SetSQL(QStringLiteral(R"(SELECT FIRST 1 "opening_balance", "date" FROM "balance" WHERE )"
                                 R"("department_id"=:department_id AND "wastecode_id"=:wastecode_id AND )"
                                 R"(COALESCE("deleted", 0)=0 ORDER BY "date" DESC NULLS LAST, "id" DESC)"));
        q->ParamByName("department_id").SetInteger(departmentId);
        q->ParamByName("wastecode_id").SetInteger(wasteCodeId);
        q->Open();
        if (!q->Eof()) {
            opening = q->FieldByName("opening_balance").AsDouble();
            // A balance without a date still gives its mass, and the early default date then lets
            // all later movements count on top.
            if (!q->FieldByName("date").IsNull())
                openingDate = q->FieldByName("date").AsDate();
        }
    }
    TPooledQuery q;
    // Incoming types add and outgoing ones subtract; a type not named adds 0. Monthly entries of
    // types 2, 9, 7 and 8 are left to the next query, except those of types 7 and 8 whose card has
    // origin 6, which are counted here by their given mass. The date test is strict, so movements
    // on the day of the opening balance are taken as already contained in it.
    q->SetSQL(QStringLiteral(
        R"(SELECT SUM(CASE )"
        R"(WHEN e."type"=1 THEN COALESCE(e."produced_mass", 0) )"
        R"(WHEN e."type" IN (6, 11, 12, 15, 17, 20) OR (e."type" IN (2, 9) AND COALESCE(e."monthly", 0)=0) )"
        R"(THEN COALESCE(e."received_mass", 0) )"
        // Communal collection, local up to 2019: what a communal card hands over.
        R"(WHEN e."type"=10 AND EXTRACT(YEAR FROM e."date")<2020 THEN COALESCE(e."community_mass", 0) )"
        R"(WHEN e."type" IN (13, 14, 18, 19) OR (e."type" IN (7, 8) AND (COALESCE(e."monthly", 0)=0 OR )"
        R"(COALESCE(p."kpo_origin", -1)=6)) THEN -COALESCE(e."given_mass", 0) )"
        R"(WHEN e."type" IN (3, 4) THEN -COALESCE(e."manage_mass", 0) ELSE 0 END) )"
        R"(FROM "keo_element" AS e INNER JOIN "keo" AS k ON k."id"=e."keo_id" LEFT JOIN "kpo" AS p ON )"
        R"(p."id"=e."kpo_id" WHERE k."department_id"=:department_id AND k."wastecode_id"=:wastecode_id AND )"
        R"(k."deleted"=0 AND e."deleted"=0 AND e."id"<>:entry_id AND CAST(e."date" AS DATE)>:opening_date)"));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("wastecode_id").SetInteger(wasteCodeId);
    q->ParamByName("entry_id").SetInteger(entryId);
    q->ParamByName("opening_date").SetDate(openingDate);
    double stock = opening + SumOf(*q);
    // Monthly cards count their deliveries by their own dates.
    q->SetSQL(QStringLiteral(
        R"(SELECT SUM(CASE WHEN e."type" IN (2, 9) THEN l."mass" ELSE -l."mass" END) FROM "keo_element" AS e )"
        R"(INNER JOIN "keo" AS k ON k."id"=e."keo_id" INNER JOIN "kpo" AS p ON p."id"=e."kpo_id" )"
        R"(INNER JOIN "kpo_element" AS l ON l."kpo_id"=p."id" WHERE k."department_id"=:department_id AND )"
        R"(k."wastecode_id"=:wastecode_id AND k."deleted"=0 AND e."deleted"=0 AND e."id"<>:entry_id AND )"
        R"(e."monthly"=-1 AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(p."kpo_origin", -1)<>6)) )"
        R"(AND CAST(l."date" AS DATE)>:opening_date)"));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("wastecode_id").SetInteger(wasteCodeId);
    q->ParamByName("entry_id").SetInteger(entryId);
    q->ParamByName("opening_date").SetDate(openingDate);
    stock += SumOf(*q);
    return stock;
}

// With no department or period chosen, the matching fields keep the defaults of TPermitCheckScope.
TPermitCheckScope TEvidencePermissionBF::CurrentScope()
{
    TPermitCheckScope scope;
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentDepartment)
        scope.department_id = context.CurrentDepartment->Id;
    if (context.CurrentPeriod) {
        scope.period_id = context.CurrentPeriod->Id;
        scope.period_from = context.CurrentPeriod->date_from;
        scope.period_to = context.CurrentPeriod->date_to;
    }
    return scope;
}

bool TEvidencePermissionBF::DenyKeoWithoutDecision(const TWasteCode &wasteCode, QString &message)
{
    return DenyKeoWithoutDecision(CurrentScope(), wasteCode, message);
}

// Takes the scope from the caller, so another department or period than the current one can be
// checked. Only the existence of a counting permit matters here, not its limits.
bool TEvidencePermissionBF::DenyKeoWithoutDecision(const TPermitCheckScope &scope, const TWasteCode &wasteCode,
                                                   QString &message)
{
    if (!m_permits.HasNoDecisionForCode(scope, wasteCode.Id))
        return false;
    message = QStringLiteral("Nie można utworzyć KEO dla kodu ") + Sel(wasteCode.code) +
              QStringLiteral(" ponieważ nie ma dla niego decyzji.") + kAskAdministrator + kWherePermitsAreAdded;
    return true;
}

bool TEvidencePermissionBF::DenyKeoEntry(const TPermitCheckedEntry &entry, QString &message)
{
    return DenyKeoEntry(CurrentScope(), entry, message);
}

// The first rule that fits the entry's type decides alone, whether it allows or refuses.
bool TEvidencePermissionBF::DenyKeoEntry(const TPermitCheckScope &scope, const TPermitCheckedEntry &entry,
                                         QString &message)
{
    const QString code = entry.wastecode ? Sel(entry.wastecode->code) : QString();
    const int codeId = IdOf(entry.wastecode);
    const QString plant = entry.plant ? Sel(entry.plant->shortname) : QString();
    // Both produced types are checked against the limit without a plant, hence the 0 passed as
    // plant and the false passed to Produced; the two arguments must agree.
    if (entry.type == 1 && (entry.produced_type == 0 || entry.produced_type == 2)) {
        if (!ExceedsPermitLimit(m_stock.Produced(scope, entry, false), entry.produced_mass,
                                m_permits.ProducedLimit(scope, codeId, 0)))
            return false;
        message = QStringLiteral("Nie można wytworzyć odpadu o kodzie ") + code +
                  QStringLiteral(" ze względu na brak limitu w decyzji.") + kAskAdministrator;
        return true;
    }
    if (entry.type == 1 && entry.produced_type == 1) {
        if (!ExceedsPermitLimit(m_stock.Produced(scope, entry, true), entry.produced_mass,
                                m_permits.ProducedLimit(scope, codeId, IdOf(entry.plant))))
            return false;
        message = QStringLiteral("Nie można wytworzyć odpadu o kodzie ") + code + QStringLiteral(" w instalacji ") +
                  plant + QStringLiteral(" ze względu na brak limitu w decyzji.") + kAskAdministrator;
        return true;
    }
    // Type 4 is recovery and type 3 disposal; method type 0 means in a plant and 1 outside one.
    // The flags choose the method, the limit and the wording, so the message names the method
    // whose limit was compared. Other method types get no limit check and are allowed at the end.
    if ((entry.type == 3 || entry.type == 4) && (entry.method_type == 0 || entry.method_type == 1)) {
        const bool recovery = entry.type == 4;
        const bool inPlant = entry.method_type == 0;
        const int methodId = recovery ? IdOf(entry.recycling_method) : IdOf(entry.disposal_method);
        const QString method = recovery ? (entry.recycling_method ? entry.recycling_method->symbol.text() : QString())
                                        : (entry.disposal_method ? entry.disposal_method->symbol.text() : QString());
        if (!ExceedsPermitLimit(
                m_stock.Processed(scope, entry), entry.manage_mass,
                m_permits.ProcessingLimit(scope, codeId, recovery ? 0 : 1, inPlant ? IdOf(entry.plant) : 0, methodId)))
            return false;
        message = QStringLiteral("Nie można przetworzyć odpadu o kodzie ") + code +
                  (inPlant ? QStringLiteral(" w instalacji ") + plant : QString()) + QStringLiteral(" metodą ") +
                  Sel(method) + QStringLiteral(" ze względu na brak limitu w decyzji.") + kAskAdministrator;
        return true;
    }
    // A hand-over is held against the stock, not against a permit, so the period of the scope
    // plays no part. With 2.5 in stock, giving 2.5 passes and giving 2.6 is refused.
    if (entry.type == 7 || entry.type == 8 || entry.type == 14) {
        const double stock = m_stock.StockForTransfer(scope.department_id, codeId, entry.id);
        if (entry.given_mass - stock <= kTolerance)
            return false;
        message = QStringLiteral("Nie można przekazać odpadu, którego nie ma na stanie magazynowym.");
        return true;
    }
    // Types without a rule above are allowed.
    return false;
}

TEvidencePermissionBF &EvidencePermissionBF()
{
    return *ServiceInstance<TEvidencePermissionBF>();
}
