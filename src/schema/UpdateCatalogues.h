#pragma once

#include <QString>
#include <QStringList>
#include <span>

// Catalogue rows that the schema steps add (BDO countries, communes) and the
// tables of foreign addresses that name the countries. Each routine runs its statements on the update query inside the
// calling step's transaction.

// The fields of one line of a built-in catalogue, split at the delimiter;
// raises an error naming the resource when the line has fewer than `count`.
QStringList CatalogueLineFields(const QString &resourceName, const QString &line, QChar delimiter, int count);
// Loads a country resource into "bdo_country": each line is the BDO id, a
// comma and the name; only the text up to the next comma is the name.
void LoadBdoCountries(const QString &resourceName);
void InsertBdoCountry(int id, const QString &name);

// Creates a table of foreign addresses of register entries (the BDO KEO and
// KEOK mirrors and the local entries have one each), whose country is a BDO
// country; countryKey names its foreign key.
void CreateEntryAbroadTable(const char *table, const char *countryKey);

// A commune that became urban-rural: it gets three rows, of kinds 3 (the
// commune), 4 (its town) and 5 (its rural area).
struct TNewCommune
{
    int poviat_id;
    const char *name; // UTF-8
    const char *code; // six digits of the TERYT code; the kind digit follows
};

// Inserts the communes' rows into "adm_commune" in order, kinds 3, 4 and 5
// of each, with ids counting up from firstId.
void InsertUrbanRuralCommunes(int firstId, std::span<const TNewCommune> communes);
