#pragma once

// Beans: dictionaries, the register of places, periods, users and settings.

#include "BeanBase.h"

// ================================================================ dictionaries, register, users, settings

class TDictionaryElement : public TBean
{
public:
    // The dictionary's id, not a reference: the dictionary holds its entries.
    int dictionary_id = 0;
    TFixedText<25> content;
};
TAVORIN_BEAN_TYPES(TDictionaryElement)

class TDictionary : public TBean
{
public:
    TFixedText<20> name;
    TFixedText<50> label;
    TDictionaryElementList elements;
};
TAVORIN_BEAN_TYPES(TDictionary)

class TVoivodship : public TBean
{
public:
    TFixedText<20> name;
    TPoviatList poviats; // read on first use; Loaded tells it has been
};

class TPoviat : public TBean
{
public:
    TFixedText<30> name;
    TCommuneList communes; // read on first use; Loaded tells it has been
};

class TCommune : public TBean
{
public:
    TFixedText<30> name;
    TFixedText<7> teryt;
    int kind = 0; // the TERYT commune kind

    QString GetDisplayName() const override;
};

class TPna : public TBean
{
public:
    QString postal_code;
    QString city;
    int voivodship_id = 0;
    int poviat_id = 0;
    int commune_id = 0;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};
TAVORIN_BEAN_TYPES(TPna)

// An office of the address list (marshal office, WIOŚ, RDOŚ).
class TAddress : public TBean
{
public:
    QString name;
    QString street;
    QString postal_code;
    QString city;
    QString phone;
    QString fax;
    QString www;
    QString email;
    int type = 0; // 3 marshal office, 2 WIOŚ, 1 RDOŚ
    TVoivodshipPtr voivodship;
    TFixedText<50> bdo_id;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TAddress)

class TPeriod : public TBean
{
public:
    TFixedText<20> period_name; // the year, "2009" .. "2026"
    QDate date_from;
    QDate date_to;
    bool default_ = false; // column "default": chosen at start when no setting names one
};

class TCardNumber : public TBean
{
public:
    int card_type = 0;     // document kind
    int actual_number = 0; // the next number to give
};
TAVORIN_BEAN_TYPES(TCardNumber)

class TCardTemplate : public TBean
{
public:
    int card_type = 0;
    TFixedText<50> pattern;
};
TAVORIN_BEAN_TYPES(TCardTemplate)

// A line of the built-in list of legal acts: an act (level 0) or a
// regulation under it (level 1).
class TLegalAct : public TBean
{
public:
    int parent_id = 0;
    int level = 0;
    TFixedText<255> title;
    QString link; // the act's page in the public register of legal acts

    QString GetDisplayName() const override { return title; }
};
TAVORIN_BEAN_TYPES(TLegalAct)

class TBdoCountry : public TBean
{
public:
    TFixedText<100> name;
    int bdo_id = 0; // BDO's id of the country, from its dictionary; 0 none held

    QString GetDisplayName() const override { return name; }
    QString GetLookupText() const override { return name; }
};
TAVORIN_BEAN_TYPES(TBdoCountry)

// A PKD activity code of BDO's dictionary (table "bdo_pkd"); its id is BDO's.
class TBdoPkd : public TBean
{
public:
    QString symbol;
    QString description;

    QString GetDisplayName() const override { return symbol; }
    QString GetDescription() const override { return description; }
};
TAVORIN_BEAN_TYPES(TBdoPkd)

// A message of the maker's news service as one user keeps it (table "news").
class TNews : public TBean
{
public:
    int message_id = 0; // the service's id
    QDateTime date;
    TFixedText<100> subject;
    TFixedText<500> message;
    bool readed = false;
    TUserPtr user;
};
TAVORIN_BEAN_TYPES(TNews)

// A user's access to one department of one company.
class TPermission : public TBean
{
public:
    TCompanyPtr company;
    TDepartmentPtr department;
    QString access_token; // the BDO token kept for the department
    QDateTime expires;
};
TAVORIN_BEAN_TYPES(TPermission)

// A program user (table "user").
class TUser : public TBean
{
public:
    TFixedText<50> login; // compared exactly at login
    TFixedText<50> name;
    TFixedText<50> surname;
    QString password; // SHA-512 digest, 128 lower-case hexadecimal digits
    bool admin = false;
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<60> email;
    bool company_permission = false; // companies, departments, permits, installations
    bool kpo_permission = false;
    bool keo_permission = false;
    bool all_unit_permission = false; // every company and department
    TPermissionList permissions;      // read on demand

    QString GetDisplayName() const override { return login; }
};
TAVORIN_BEAN_TYPES(TUser)

// A user's BDO API key for one company (table "bdo_user_auth"). The secret
// is kept as entered; it is never written to the log nor shown in clear.
class TBdoUserAuth : public TBean
{
public:
    TUserPtr user;
    TCompanyPtr company; // the bean of the cached company list
    QString client_id;
    QString client_secret;
};
TAVORIN_BEAN_TYPES(TBdoUserAuth)

// ================================================================ period rules

// The period's name read as a number (period names are the years).
int PeriodYear(const TPeriod &period);
// Generation of forms and report templates: 0 for 2008-2010, 1 for
// 2011-2014, 2 for 2015-2018, 3 for 2019, 4 otherwise.
int PeriodEra(const TPeriod &period);
// 0 for 2008-2010, 1 for 2011-2012, 2 otherwise.
int PeriodEraShort(const TPeriod &period);
// 0 for 2009-2012 (kept by half-year), 1 for 2013-2026, 2 otherwise.
int PeriodReportScheme(const TPeriod &period);
bool IsPeriod2012(const TPeriod &period);
bool IsPeriodYearInRange(const TPeriod &period);
