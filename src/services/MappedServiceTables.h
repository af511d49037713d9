#pragma once

// The bean table descriptions private to the services' units (MappedTables.h).

#include "MappedTables.h"

// Every description of the program: the data layer's and the services'.
TMappedTables AllMappedTables();

TMappedTables BdoCompanyMappedTables();
TMappedTables BdoKeoMappedTables();
TMappedTables BdoKeokMappedTables();
TMappedTables BdoKezMappedTables();
TMappedTables BdoKpoMappedTables();
TMappedTables BdoKpokMappedTables();
TMappedTables CompanyMappedTables();
TMappedTables ContrahentMappedTables();
TMappedTables DpoMappedTables();
TMappedTables KeoMappedTables();
TMappedTables KezMappedTables();
TMappedTables PszokCollectMappedTables();
TMappedTables ScrapMappedTables();
TMappedTables UserMappedTables();
TMappedTables WasteReportMappedTables();
