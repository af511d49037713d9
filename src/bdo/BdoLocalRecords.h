#pragma once

#include <QString>

// The local copies of BDO companies and places of business (tables
// "bdo_company" and "bdo_department") as the BDO layer hands them on; the
// services layer stores them. Fields are named after the columns.
struct TBdoCompanyRow
{
    int id = 0;
    QString company_id;
    QString registration_number;
    QString name;
    QString nip;
    QString nip_eu;
    QString pesel;
    QString country;
    QString address;
    QString building_number;
    QString local_number;
    QString postal_code;
    QString teryt;
};

struct TBdoDepartmentRow
{
    int id = 0;
    QString eup_id;
    QString company_id;
    QString registration_number;
    QString name;
    QString address;
    QString building_number;
    QString local_number;
    QString postal_code;
    QString teryt;
    // Held in memory only; no column stores them.
    QString street;
    QString locality;
    QString province;
    QString district;
    QString commune;
};
