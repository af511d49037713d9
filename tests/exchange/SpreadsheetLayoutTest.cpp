/*
 * Checks the sheet layouts that spreadsheet exports are built on. A template file name is turned
 * into a layout name, the layout is loaded by it, and its sheet names, first data rows, header
 * merges and columns are compared with fixed tables. The tests are tied together by the fallback:
 * an unknown name loads a layout called "empty" instead of failing, so a successful load proves
 * nothing until the loaded name is compared too. Separate tests feed hand-written JSON to the
 * parser and check that each unsound description is refused with its own reason.
 */
#include "SpreadsheetLayout.h"
#include "TestText.h"

#include <gtest/gtest.h>

// Every template the screens name, with the sheets they fill: the name each
// screen gives its sheet and the row its data starts in.
TEST(SpreadsheetLayout, EveryTemplateTheScreensName)
{
    // One row stands for one sheet, so a template that fills several sheets has several rows.
    struct TSheetUse
    {
        const char *templateName;
        // Counted from 1, as in a workbook; the loop below subtracts 1 to index the layout's
        // sheets.
        int sheet;
        const char *sheetName;
        // Also counted from 1. A value of 3 leaves rows 1 and 2 for the template's header, while 1
        // leaves no room for one, as with "Bilans", whose header can come from the grid itself.
        int firstRow;
    };
    // Sheet numbers of a template may have gaps and come in any order: ewidencja_opakowan.xls is
    // checked for sheets 1 and 6 only. The last row, with no template name, accounts for the
    // "empty" layout, which would otherwise be left over in the comparison with the built-in
    // names.
    const TSheetUse uses[] = {
        {"statystyki_kontrahentow_all.xls", 1, "Statystyki kontrahentów", 3},
        {"statystyki_kontrahentow.xls", 1, "Przyjęte", 2},
        {"statystyki_kontrahentow.xls", 2, "Przekazane", 2},
        {"statystyki_kontrahentow.xls", 3, "Wytworzone", 2},
        {"statystyki_kontrahentow.xls", 4, "Transportowane", 3},
        {"statystyki_kontrahentow_pszok.xls", 1, "Statystyki kontrahentów - PSZOK", 2},
        {"statystyki_instalacje_all_pos.xls", 1, "Statystyki instalacji", 2},
        {"statystyki_instalacje_pos.xls", 1, "Statystyki instalacji", 2},
        {"statystyki_instalacje.xls", 1, "Przetworzone odpady", 2},
        {"statystyki_instalacje.xls", 2, "Wytworzone odpady", 2},
        {"statystyki_instalacje.xls", 3, "Partie", 2},
        {"statystyki_instalacje_all.xls", 1, "Statystyki instalacji", 2},
        {"statystyki_zebrane.xls", 1, "Przyjęte", 2},
        {"statystyki_odzysk.xls", 1, "Poddane odzyskowi", 2},
        {"statystyki_unieszkodliwienie.xls", 1, "Poddane unieszkodliwianiu", 2},
        {"statystyki_wytworzone.xls", 1, "Wytworzone", 2},
        {"statystyki_przekazane.xls", 1, "Przekazane", 2},
        {"statystyki_bilans.xls", 1, "Bilans", 1},
        {"statystyki_odpadow_ogolne.xls", 1, "Statystyki ogólne", 3},
        {"statystyki_komunalne.xls", 1, "Statystyki odpadów komunlanych", 3},
        {"statystyki_ozb.xls", 1, "Statystyki nieczystości", 2},
        {"statystyki_komunalne_2017_ogolne_odbior.xls", 1, "Statystyki ogólne", 2},
        {"statystyki_komunalne_2017_ogolne_pszok.xls", 1, "Statystyki ogólne PSZOK", 2},
        {"statystyki_komunalne_2017_przyjete.xls", 1, "Przyjęte", 3},
        {"statystyki_komunalne_2017_przyjete.xls", 2, "Odebrane 20 03 01", 3},
        {"statystyki_komunalne_2017_przesuniete.xls", 1, "Do przetworzenia w instalacji", 2},
        {"statystyki_komunalne_2017_przesuniete.xls", 2, "Do przetworzenia poza instalacją", 2},
        {"statystyki_komunalne_2017_przekazane.xls", 1, "Przekazane", 3},
        {"statystyki_komunalne_2017_przekazane.xls", 2, "Przekazane 20 03 01", 3},
        {"statystyki_komunalne_odebrane.xls", 1, "Odpady odebrane", 2},
        {"statystyki_zseie_ogolne.xls", 1, "Statystyki ogólne", 2},
        {"statystyki_zseie_ewidencja.xls", 1, "Statystyki ogólne", 2},
        {"statystyki_zseie_zaklad.xls", 1, "Ogólne", 2},
        {"statystyki_zseie_zaklad.xls", 2, "Przyjęte", 3},
        {"statystyki_zseie_zaklad.xls", 3, "Przetworzone", 3},
        {"statystyki_zseie_zaklad.xls", 4, "Przekazane", 3},
        {"statystyki_zseie_zaklad.xls", 5, "Wytworzone", 2},
        {"statystyki_zseie_pszok.xls", 1, "Zebrane na PSZOK", 3},
        {"statystyki_zseie_bilans.xls", 1, "Bilans ZSEiE", 1},
        {"keo_15.xls", 1, "Keo", 3},
        {"keo.xls", 1, "Keo", 3},
        {"keo_komunalne.xls", 1, "Keo komunalne", 3},
        {"ozb.xls", 1, "Ewidencja nieczystości", 2},
        {"statystyki_opakowan.xls", 1, "Produkcja", 1},
        {"ewidencja_opakowan.xls", 1, "Produkcja opakowań", 1},
        {"ewidencja_opakowan.xls", 6, "Eksport produktów w opakowaniach", 1},
        {"statystyki_opakowan.xls", 2, "Import", 1},
        {"statystyki_opakowan.xls", 3, "Eksport", 1},
        {"oplata_produktowa.xls", 1, "Jednomateriałowe", 1},
        {"oplata_produktowa.xls", 4, "Wielomateriałowe niebezpieczne", 1},
        {"oplata_produktowa.xls", 5, "Opłata produktowa", 1},
        {"kekos.xls", 1, "Kekos", 3},
        {"kezseie.xls", 1, "Zbieranie", 3},
        {"kezseie.xls", 2, "Gospodarowanie", 3},
        {"kezseie.xls", 3, "Grupy i rodzaje ZSEiE", 3},
        {"lista_zaswiadczen.xls", 1, "Lista zaświadczeń", 2},
        {"lista_kpo.xls", 1, "Lista KPO", 2},
        {"lista_kpo_bdo.xls", 1, "KPO", 2},
        {"lista_kpok_bdo.xls", 1, "KPOK", 2},
        {"ewidencja_kpo_bdo.xls", 1, "KPO", 2},
        {"ewidencja_kpok_bdo.xls", 1, "KPOK", 2},
        {"bdo_keo.xls", 1, "KEO", 3},
        {"bdo_keok.xls", 1, "KEOK", 3},
        {"bdo_kezseie.xls", 1, "Zbieranie", 3},
        {"bdo_kezseie.xls", 2, "Gospodarowanie", 3},
        {"bdo_kezseie.xls", 3, "Grupy i rodzaje ZSEiE", 3},
        {"bdo_kpo_miesiecznie.xls", 1, "KPO miesięcznie", 3},
        {"bdo_kpok_miesiecznie.xls", 1, "KPOK miesięcznie", 4},
        {"demontaz_pojazdow.xls", 1, "Demontaż pojazdów", 2},
        {"", 1, "Arkusz1", 1},
    };
    QStringList named;
    for (const TSheetUse &use : uses) {
        const QString templateName = S(use.templateName);
        named << LayoutNameOfTemplate(templateName);
        const TWorkbookLayout layout = LoadWorkbookLayout(templateName);
        ASSERT_EQ(layout.name, LayoutNameOfTemplate(templateName)) << use.templateName; // not the fallback
        // Must stop the test rather than go on, because the next line indexes the vector: sheet 6
        // needs at least six entries.
        ASSERT_GE(static_cast<int>(layout.sheets.size()), use.sheet) << use.templateName;
        const TSheetLayout &sheet = layout.sheets[use.sheet - 1];
        EXPECT_EQ(sheet.name, S(use.sheetName)) << use.templateName;
        EXPECT_EQ(sheet.firstRow, use.firstRow) << use.templateName << " " << use.sheetName;
        EXPECT_EQ(sheet.firstColumn, 1);
        // every column the header names has its width and format
        for (const QStringList &row : sheet.header)
            EXPECT_LE(row.size(), static_cast<qsizetype>(sheet.columns.size())) << use.templateName;
    }
    // and no layout that no screen names
    named.removeDuplicates();
    // Both lists are sorted, so the order of the built-in names does not matter. The equality
    // works in both directions: a new layout needs a row in the table above, and a row needs its
    // layout.
    QStringList builtIn = BuiltInLayoutNames();
    named.sort();
    builtIn.sort();
    EXPECT_EQ(builtIn, named);
}

// A name longer than a sheet name may be: the template gives the short one.
TEST(SpreadsheetLayout, SheetNamesFitSpreadsheets)
{
    for (const QString &name : BuiltInLayoutNames()) {
        for (const TSheetLayout &sheet : LoadWorkbookLayout(name).sheets) {
            // A sheet name takes at most 31 characters. "Do przetworzenia poza instalacją" has 32,
            // so its short name is the one checked, while "Do przetworzenia w instalacji" has 29
            // and is used whole.
            const QString used = sheet.name.size() > 31 ? sheet.shortName : sheet.name;
            // A name that comes back unchanged needed no cutting or replacing.
            EXPECT_EQ(ValidSheetName(used), used) << name.toStdString();
        }
    }
    const auto moved = LoadWorkbookLayout(S("statystyki_komunalne_2017_przesuniete.xls"));
    EXPECT_EQ(moved.sheets[1].shortName, S("Do przetw. poza instalacją"));

    // In turn: the 32nd character is cut off, each forbidden character becomes one underscore so
    // the length stays, apostrophes at the ends are dropped, an empty name gets a default, and a
    // name of forbidden characters alone is still a name.
    const std::pair<const char *, const char *> names[] = {
        {"Do przetworzenia poza instalacją", "Do przetworzenia poza instalacj"},
        {"KPO [2023]: 1/2?", "KPO _2023__ 1_2_"},
        {"'Keo'", "Keo"},
        {"", "Arkusz"},
        {"***", "___"},
    };
    for (const auto &[name, valid] : names)
        EXPECT_EQ(ValidSheetName(S(name)), S(valid)) << name;
}

TEST(SpreadsheetLayout, MergedHeaderCells)
{
    const TWorkbookLayout layout = LoadWorkbookLayout(S("statystyki_odpadow_ogolne.xls"));
    // Each range is first row, first column, last row, last column, counted from 1: {1, 3, 1, 5}
    // is C1:E1. Column 8 has no merge and so does not appear. The vectors are compared as they
    // are, so the order of the merges counts too.
    const std::vector<TCellRange> expected = {
        {1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 5}, {1, 6, 1, 7}, {1, 9, 1, 10}, {1, 11, 1, 12},
    };
    EXPECT_EQ(layout.sheets[0].HeaderMerges(), expected);
}

TEST(SpreadsheetLayout, UnsoundDescriptionsAreRefused)
{
    // In a header, "<" joins a cell to the one on its left and "^" to the one above. A "<" in the
    // first column has nothing to join, and "x" reaching both right and down fails because "y"
    // fills the corner of the 2 by 2 block. A header of one row with data from row 3 leaves row 2
    // uncovered. The long sheet name is refused here because no short name comes with it.
    const std::pair<const char *, const char *> cases[] = {
        {"{}", "brak arkuszy"},
        {"nie json", "illegal value"},
        {R"({"sheets":[{"name":"A","firstRow":3,"header":[["x"]],"columns":["text"]}]})", "nie kończy się"},
        {R"({"sheets":[{"name":"A","firstRow":2,"header":[["<","x"]],"columns":["text","text"]}]})",
         "nie tworzą prostokąta"},
        {R"({"sheets":[{"name":"A","firstRow":3,"header":[["x","<"],["^","y"]],"columns":["text","text"]}]})",
         "niepełne scalenie"},
        {R"({"sheets":[{"name":"A","firstRow":2,"header":[["x","y","z"]],"columns":["text"]}]})", "więcej kolumn"},
        {R"({"sheets":[{"name":"A/B","columns":[]}]})", "zła nazwa arkusza"},
        {R"({"sheets":[{"name":"Do przetworzenia poza instalacją"}]})", "zła nazwa arkusza"},
        {R"({"sheets":[{"name":"A","columns":["procent:5"]}]})", "nieznany format"},
        {R"({"sheets":[{"name":"A","columns":["mass:x"]}]})", "zła szerokość"},
    };
    for (const auto &[json, why] : cases) {
        try {
            ParseWorkbookLayout(QByteArray(json), S("próba"));
            // Does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << json;
        } catch (const EAppError &error) {
            // The second argument of the parser call appears in the message, which tells the user
            // which template is wrong. The reason is only searched for, since other text may stand
            // around it.
            EXPECT_TRUE(error.Message().startsWith(S("Błędny opis szablonu arkusza próba: "))) << json;
            EXPECT_TRUE(error.Message().contains(S(why))) << error.Message().toStdString();
        }
    }
}

TEST(SpreadsheetLayout, UnknownTemplateFallsBackToTheEmptyOne)
{
    // A name with a folder part falls back just like an empty or an unknown one.
    for (const char *name : {"", "nie_ma_takiego.xls", "../kpo.xls"}) {
        const TWorkbookLayout layout = LoadWorkbookLayout(S(name));
        EXPECT_EQ(layout.name, "empty") << name;
        ASSERT_EQ(layout.sheets.size(), 1u);
        EXPECT_EQ(layout.sheets[0].name, "Arkusz1");
    }
    EXPECT_EQ(LayoutNameOfTemplate(S("statystyki_bilans.xls")), "statystyki_bilans");
    EXPECT_EQ(LayoutNameOfTemplate(S("keo_15.xlsx")), "keo_15");
}
