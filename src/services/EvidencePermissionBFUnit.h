#pragma once

#include "BeanBase.h"

// What the permit checks need of a register entry; the entry editors hand
// over their values (a new entry has id 0).
struct TPermitCheckedEntry
{
    int id = 0;
    int type = 0;            // "keo_element"."type"
    int produced_type = 0;   // produced entries: 0 and 2 outside installations, 1 in one
    int method_type = 0;     // processing entries: 0 in an installation, 1 outside
    TWasteCodePtr wastecode; // the card's waste code
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    double produced_mass = 0;
    double manage_mass = 0;
    double given_mass = 0;
};

// Where the checks look: the department and the period of the register.
struct TPermitCheckScope
{
    int department_id = 0;
    int period_id = 0;
    QDate period_from;
    QDate period_to;
};

// Reads of the permit limits and of the register for the checks (read-only,
// pooled queries). A permit counts for the period when it is live, the
// department's, and valid in the period: its validity ("from_date" up to
// "expire_date", open without an end) meets the period, or the older
// "decision_to_period" list names the period. Of its codes only those whose
// range along the chain meets the period count.
class TEvidencePermissionDB
{
public:
    bool HasNoDecisionForCode(const TPermitCheckScope &scope, int wasteCodeId);
    // Sums of the yearly masses of the counting codes' lines.
    double ProducedLimit(const TPermitCheckScope &scope, int wasteCodeId, int plantId);
    double ProcessingLimit(const TPermitCheckScope &scope, int wasteCodeId, int processingType, int plantId,
                           int methodId);
};

class TEvidenceKeoStockDB
{
public:
    // Sums of the other live entries of the department's live cards of the
    // waste code in the period.
    double Produced(const TPermitCheckScope &scope, const TPermitCheckedEntry &entry, bool inPlant);
    double Processed(const TPermitCheckScope &scope, const TPermitCheckedEntry &entry);
    // The department's stock of the waste code without the entry: the latest
    // opening stock plus every movement dated after it, in any period.
    double StockForTransfer(int departmentId, int wasteCodeId, int entryId);
};

// Whether a register entry or a new card must be refused under the permits.
class TEvidencePermissionBF
{
public:
    // The current department and period.
    static TPermitCheckScope CurrentScope();

    bool DenyKeoWithoutDecision(const TWasteCode &wasteCode, QString &message);
    bool DenyKeoWithoutDecision(const TPermitCheckScope &scope, const TWasteCode &wasteCode, QString &message);
    bool DenyKeoEntry(const TPermitCheckedEntry &entry, QString &message);
    bool DenyKeoEntry(const TPermitCheckScope &scope, const TPermitCheckedEntry &entry, QString &message);

private:
    TEvidencePermissionDB m_permits;
    TEvidenceKeoStockDB m_stock;
};

TEvidencePermissionBF &EvidencePermissionBF();

// A sum plus a mass passes the limit when it exceeds it by at most 0.00001.
bool ExceedsPermitLimit(double sum, double mass, double limit);
