#pragma once

#include "BeanBase.h"

// The readers of the built-in alert statements (resources/alerts): each one
// binds the parameters its statement names, runs it on a pooled query and
// makes one alert bean a row.

// The values a check binds. Dates are whole days, both bounds included.
struct TAlertQueryParams
{
    int dep_id = 0;
    int period_id = 0;
    int period_year = 0;
    int decision_id = 0; // the primary permit of a chain
    QDate date_from;
    QDate date_to;
    double limitFrom = 0; // the warning level of the warnings, a fraction
};

// Which of the department's installations an installation column names:
// the waste-processing ones (kind 0) or any.
enum class TAlertPlants { Processing, All };

// The text of one of the statements; "Brak wbudowanego zapytania ..." when
// the program lacks it.
QString AlertQueryText(const char *resource);

// The register rows of a statement with the columns "wastecode_id",
// "plant_id", "decree_id", "recycling_method_id", "disposal_method_id",
// "keo_mass", "dec_mass" (each where the statement has it).
TKeoElemAlertList ReadKeoElemAlerts(const char *resource, const TAlertQueryParams &params, TAlertPlants plants);
// The same with the production reader's hazard flag of each row's waste code.
TKeoElemAlertList ReadProductionAlerts(const TAlertQueryParams &params);
// The storage-limit rows of a permit chain, each naming its primary permit;
// "SQL_ALERT_TEMP_LIMIT_CODE" gives each code's stock now as its mass.
TKeoElemAlertList ReadStorageLimitAlerts(const char *resource, const TAlertQueryParams &params,
                                         const TDecisionPtr &decision);
// "SQL_ALERT_PLANT_CAPACITY": the installation and its processed mass.
TKeoElemAlertList ReadPlantCapacityAlerts(const TAlertQueryParams &params);
// "SQL_ALERT_CONTRAHENT_DEC_KPO".
TKpoContrahentAlertList ReadContrahentAlerts(const TAlertQueryParams &params);
// "SQL_ALERT_NO_STOCK" and "SQL_INITIAL_BALANCE_SUM".
TStockAlertList ReadStockAlerts(const char *resource, const TAlertQueryParams &params);
