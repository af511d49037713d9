/*
 * Builds one list of table descriptions, starting from the data layer's and appending those of
 * each service; a new service's function must be added here too.
 */
#include "MappedServiceTables.h"

TMappedTables AllMappedTables()
{
    TMappedTables tables = DataMappedTables();
    AddMappedTables(tables, {BdoCompanyMappedTables, BdoKeoMappedTables, BdoKeokMappedTables, BdoKezMappedTables,
                             BdoKpoMappedTables, BdoKpokMappedTables, CompanyMappedTables, ContrahentMappedTables,
                             DpoMappedTables, KeoMappedTables, KezMappedTables, PszokCollectMappedTables,
                             ScrapMappedTables, UserMappedTables, WasteReportMappedTables});
    return tables;
}
