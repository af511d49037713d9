/*
 * Lists the statements that make up a small Firebird database, tables and procedure first and rows
 * after them, so an insert finds its table. The weighings table stays empty: a test adds its own
 * rows with links 70 and 30, which lead through the two link tables to goods 7 and customer 3. The
 * goods sequence restarts at 100, above the fixed ids 7 to 9, so goods added through the procedure
 * do not collide with them.
 */
#pragma once

// A GS weighbridge database of the tests' own: the GS program's tables the
// reads name, one goods row of each kind and one customer.

#include "TestDatabase.h"

inline const TDatabaseTemplate &GsDatabase()
{
    // Built on the first call and shared by later ones in the same process; tests connect to the
    // file CopyTo gives them, not to this object. Goods 7 is live, 8 is flagged deleted and 9 is
    // live with a 109-character name, which a read has to cut to 100. Changing these rows changes
    // the counts the tests expect.
    static const TDatabaseTemplate gs = TDatabaseTemplate::FromDdl({
        R"(CREATE TABLE "TABLICA_1" ("ID" INTEGER NOT NULL PRIMARY KEY, "WARTOSC" VARCHAR(200),
             "USUNIETY" SMALLINT DEFAULT 0 NOT NULL))",
        R"(CREATE TABLE "TAB_1_WAZENIE" ("ID" INTEGER NOT NULL PRIMARY KEY, "ID_TAB_1" INTEGER))",
        R"(CREATE TABLE "TG_KLIENT" ("ID" INTEGER NOT NULL PRIMARY KEY, "KOD" VARCHAR(40), "NAZWA_FIRMY" VARCHAR(300),
             "ADRES" VARCHAR(100), "KOD_POCZTOWY" VARCHAR(100), "NIP_NR_DOWODU" VARCHAR(30), "REGON" VARCHAR(30)))",
        R"(CREATE TABLE "KLIENT_WAZENIE" ("ID" INTEGER NOT NULL PRIMARY KEY, "ID_KLIENT" INTEGER))",
        R"(CREATE TABLE "WAZENIA" ("ID" INTEGER NOT NULL PRIMARY KEY, "NETTO" DOUBLE PRECISION,
             "DATA_WJAZD" TIMESTAMP, "DATA_WYJAZD" TIMESTAMP, "RODZ_WAZENIA" SMALLINT,
             "REJESTRACJA_SAMOCHODU" VARCHAR(80), "ID_TAB_1_WAZENIE" INTEGER, "ID_KLIENT_WAZENIE" INTEGER,
             "USUNIETY" SMALLINT DEFAULT 0 NOT NULL))",
        R"(CREATE EXCEPTION "GS_NAZWA" 'nazwa odrzucona')",
        R"(CREATE SEQUENCE "GEN_TABLICA_1")",
        R"(ALTER SEQUENCE "GEN_TABLICA_1" RESTART WITH 100)",
        // the GS program's procedure that adds goods: the name is its fourth parameter
        R"(CREATE PROCEDURE PR_TAB1_ADD_NEW_REC (P1 VARCHAR(50), P2 VARCHAR(50), P3 VARCHAR(50), NAME VARCHAR(200),
             P5 VARCHAR(50), P6 VARCHAR(50), P7 VARCHAR(50), P8 VARCHAR(50), P9 VARCHAR(50), P10 VARCHAR(50),
             P11 VARCHAR(50), P12 INTEGER, P13 VARCHAR(50), P14 VARCHAR(50))
           AS BEGIN
             IF (:NAME = 'odrzucony') THEN EXCEPTION "GS_NAZWA";
             INSERT INTO "TABLICA_1" VALUES (NEXT VALUE FOR "GEN_TABLICA_1", :NAME, 0);
           END)",
        R"(INSERT INTO "TABLICA_1" VALUES (7, 'Gruz betonowy', 0))",
        R"(INSERT INTO "TABLICA_1" VALUES (8, 'Odpady usunięte z listy', 1))",
        R"(INSERT INTO "TABLICA_1" VALUES (9, 'Zmieszane odpady komunalne - frakcja bardzo długa, dłuższa niż sto znaków nazwy towaru w programie wagowym GS', 0))",
        R"(INSERT INTO "TAB_1_WAZENIE" VALUES (70, 7))",
        R"(INSERT INTO "TG_KLIENT" VALUES (3, 'KOD-KLIENTA-DLUZSZY-NIZ-20', 'Przedsiębiorstwo Komunalne "Czysto"',
             'ul. Polna 1', '21-040 Świdnik', '712-000-00-00', '123456789'))",
        R"(INSERT INTO "KLIENT_WAZENIE" VALUES (30, 3))",
    });
    return gs;
}
