/*
 * Runs the department sheet's export and import against a real database and compares the rows
 * before and after. The fixture fills two departments through SQL, then reloads the cached list
 * the services work on. A test either exports to a file or builds a workbook cell by cell, sends
 * it through the import and checks the returned message, the row count and the stored columns.
 * Rule violations come back as message text, while a store failure arrives as an exception, and in
 * both cases the database has to stay as it was. The service hooks and lists are global, so the
 * fixture's destructor resets the hooks it set.
 */
#include "../data/BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "CompanyServicesUnit.h"
#include "DepartmentSheetUnit.h"
#include "MainServicesUnit.h"
#include "SpreadsheetReader.h"
#include "TestText.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QTemporaryDir>

namespace {

// Every column of a department row that the sheet carries or must leave as
// it was, as one text.
const char *const kDepartmentRow =
    R"(SELECT "name" || '|' || COALESCE("longname", '') || '|' || COALESCE("postal_code", '') || '|' || )"
    R"(COALESCE("city", '') || '|' || COALESCE("street", '') || '|' || COALESCE("house_nr", '') || '|' || )"
    R"(COALESCE("flat_nr", '') || '|' || COALESCE("voivodship_id", 0) || '|' || COALESCE("poviat_id", 0) || )"
    R"('|' || COALESCE("commune_id", 0) || '|' || COALESCE("phone", '') || '|' || COALESCE("fax", '') || '|' || )"
    R"(COALESCE("email", '') || '|' || COALESCE(CAST("start_date" AS DATE), '') || '|' || )"
    R"(COALESCE(CAST("end_date" AS DATE), '') || '|' || "zseie_report" || '|' || "zseie_processing" || '|' || )"
    R"(COALESCE("rzgw_id", 0) || '|' || COALESCE("cert_decision_1", 0) || '|' || COALESCE("cert_decision_2", 0) )"
    R"(|| '|' || COALESCE("dis_contract_adm", '') || '|' || COALESCE("bdo_number", '') || '|' || )"
    R"("bdo_synchronized" || '|' || COALESCE(CAST("cf_fc_modification_allowed_from" AS DATE), '') )"
    R"(FROM "department" WHERE "id"=%1)";

// The company's departments with their data, the company layer as the
// program installs it and the start-up lists the sheet reads.
class DepartmentSheet : public BasicsTest
{
protected:
    // Global hooks come first, then the lists, then the rows. The two SQL statements go past the
    // services, so the department list is reloaded last.
    DepartmentSheet()
    {
        InstallCompanyServices();
        // The program's data layer reads poviats and communes on first use.
        AdministrativeLoaders().poviats = [this](TVoivodship &voivodship) { Dao().GetPoviats(voivodship); };
        // Both loaders capture this fixture object, so they must not outlive it; the destructor
        // replaces them with empty ones.
        AdministrativeLoaders().communes = [this](TPoviat &poviat) { Dao().GetCommunes(poviat); };
        MainServices().ShowToast = [this](const QString &text) { toasts << text; };
        Dao().GetVoivodships(CachedVoivodshipList());
        // The sheet carries an authority by name and the row by number, so both directions need
        // this list. "poznań" in column 19 has to come out as rzgw_id 3.
        for (const auto &[number, name] : {std::pair{1, "Gdańsk"}, std::pair{3, "Poznań"}}) {
            auto rzgw = std::make_shared<TFeeRzgw>();
            rzgw->rzgw_id = number;
            rzgw->name = S(name);
            CachedFeeRzgwList().push_back(rzgw);
        }
        // The long name holds a carriage return, which a raw literal can't spell as an escape, so
        // an ordinary "\r" literal is joined between two raw ones. The round trip then shows that
        // a line break inside a cell survives.
        db.Execute(
            S(R"(UPDATE "department" SET "name"='Zakład Poznań', "longname"='Zakład przetwarzania)"
              "\r"
              R"(odpadów', "postal_code"='61-001', "city"='Poznań', "street"='Przemysłowa', "house_nr"='12', )"
              R"("flat_nr"='3a', "voivodship_id"=7, "poviat_id"=455, "commune_id"=2860, "phone"='61 852 40 12', )"
              R"("fax"='61 852 40 13', "email"='zaklad@eko-trans.pl', "start_date"='2019-03-01', )"
              R"("end_date"='2030-12-31', "zseie_report"=-1, "zseie_processing"=0, "rzgw_id"=3, )"
              R"("cert_decision_1"=2, "cert_decision_2"=1, "dis_contract_adm"='Marszałek Województwa )"
              R"(Wielkopolskiego', "bdo_number"='E/0012345/2019', "bdo_synchronized"=-1 WHERE "id"=199999)"));
        // Most columns of this department stay NULL, so exporting and importing it covers empty
        // cells, next to the fully filled first one.
        second = Insert(
            S(R"(INSERT INTO "department" ("id", "company_id", "name", "city", "voivodship_id", )"
              R"("poviat_id", "commune_id", "cf_fc_modification_allowed_from", "zseie_report", "zseie_processing", )"
              R"("bdo_synchronized", "deleted") VALUES ({id}, 199998, 'Sortownia Swarzędz', 'Swarzędz', 7, )"
              R"(443, 2791, '2008-01-01', 0, 0, 0, 0))"));
        // Without this reload the list could still show the departments as they were before the
        // two statements above.
        ReloadCachedList(clkDepartments);
    }
    // Hooks set by the constructor hold a pointer to this object, so they are taken down here
    // before the members go.
    ~DepartmentSheet() override
    {
        UninstallCompanyServices();
        AdministrativeLoaders() = TAdministrativeLoaders();
        ResetMainServices();
    }

    // The row's text is a plain snapshot: equal before and after means that none of the selected
    // columns changed.
    QString Row(int id) { return db.ScalarText(QString::fromUtf8(kDepartmentRow).arg(id)); }
    // Rows flagged as deleted are left out, so an added department shows up as exactly one more.
    int Departments() { return db.ScalarText(S(R"(SELECT COUNT(*) FROM "department" WHERE "deleted"=0)")).toInt(); }

    // A sheet of text cells: the header row, then the rows from row 2 (cells
    // by column from 1; an empty list leaves its row empty).
    QString Sheet(const std::vector<QStringList> &rows)
    {
        TWorkbookModel model;
        model.sheets.resize(1);
        TSheetModel &sheet = model.sheets[0];
        sheet.name = S("Oddziały");
        sheet.At(1, 1).kind = TSheetCellKind::Text;
        sheet.At(1, 1).text = S("Nazwa skrócona");
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c) {
                // No cell is created for an empty text, so the import meets a missing cell rather
                // than a cell holding "".
                if (rows[std::size_t(r)][c].isEmpty())
                    continue;
                // Sheet rows and columns count from 1 and row 1 is the header: rows[0][4] lands in
                // row 2, column 5. Expected messages use these sheet numbers.
                TModelCell &cell = sheet.At(r + 2, c + 1);
                cell.kind = TSheetCellKind::Text;
                cell.text = rows[std::size_t(r)][c];
            }
        const QString file = folder.filePath(S("oddzialy.xlsx"));
        SaveWorkbookAsXlsx(model, file);
        return file;
    }

    // Gives back the text meant for the user, whether success or fault. The file name passed on is
    // the one quoted in the success message, separate from the path that is opened.
    QString Import(const QString &file)
    {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        return ImportDepartmentsFromSheet(*reader, S("oddzialy.xlsx"));
    }

    // A row with the name and the given cells (column -> text).
    static QStringList Cells(const QString &name, std::initializer_list<std::pair<int, const char *>> cells = {})
    {
        // Columns run from 1 to 22 and aren't checked, so a number outside that range would index
        // past the list. {5, "Luboń"} fills row[4], the city.
        QStringList row(22);
        row[0] = name;
        for (const auto &[column, text] : cells)
            row[column - 1] = S(text);
        return row;
    }

    // The directory and the workbooks in it are removed when the fixture object is destroyed.
    QTemporaryDir folder;
    // Id of the sparsely filled second department.
    int second = 0;
    QStringList toasts;
};

TEST_F(DepartmentSheet, AnExportedSheetImportsBackUnchanged)
{
    // Both snapshots are taken before the export, so a change made by either step would show.
    const QString before = Row(DepartmentId), secondBefore = Row(second);
    const int departments = Departments();
    const QString file = folder.filePath(S("oddzialy.xlsx"));
    // An assertion that stops the test, because the import below has no file to read if the export
    // failed.
    ASSERT_TRUE(ExportDepartmentsToXls(file));
    EXPECT_EQ(toasts, QStringList{S("Lista oddziałów wyeksportowana")});

    EXPECT_EQ(Import(file), S("Zapisano dane 2 oddziałów z pliku <sel>oddzialy.xlsx</sel>."));
    // Rows are matched to stored departments by name, so importing the same two names adds none.
    EXPECT_EQ(Departments(), departments);
    EXPECT_EQ(Row(DepartmentId), before);
    EXPECT_EQ(Row(second), secondBefore);
    // Comparing with a literal proves that the columns really held values; two equal but empty
    // rows would pass the checks above.
    EXPECT_EQ(before, S("Zakład Poznań|Zakład przetwarzania\rodpadów|61-001|Poznań|Przemysłowa|12|3a|7|455|2860|"
                        "61 852 40 12|61 852 40 13|zaklad@eko-trans.pl|2019-03-01|2030-12-31|-1|0|3|2|1|"
                        "Marszałek Województwa Wielkopolskiego|E/0012345/2019|-1|2008-01-01"))
        << "the fixture sets every column the sheet carries";
}

TEST_F(DepartmentSheet, ASheetWithAFaultImportsNothingAndNamesTheRow)
{
    // One character over the 200 allowed for the long name.
    const QString longText = QString(201, QLatin1Char('x'));
    // Each case breaks one rule, except where two faults show which is reported. The first list is
    // sheet row 2, so a fault in the second reads "Wiersz: 3". The long city has 53 characters
    // against 50 and the e-mail 61 against 60. With bad cells in columns 15 and 17, column 15 is
    // named.
    const struct
    {
        // Printed when a check fails, to tell which case it was.
        const char *what;
        std::vector<QStringList> rows;
        QString message;
    } cases[] = {
        {"nothing but the header", {}, S("Arkusz nie zawiera danych do zaimportowania.")},
        {"a good row before a bad one",
         {Cells(S("Magazyn Luboń")), Cells(QString(), {{5, "Luboń"}})},
         S("Błąd: brak nazwy skróconej. Wiersz: 3")},
        {"names differing in letter case",
         {Cells(S("Baza Luboń")), Cells(S("BAZA LUBOŃ"))},
         S("Błąd: nazwa skrócona nie może się powtarzać. Wiersze: 2, 3")},
        {"two main departments",
         {Cells(S("Baza Luboń"), {{3, "tak"}}), Cells(S("Baza Kórnik"), {{3, "Tak"}})},
         S("Błąd: na liście występuje więcej niż jeden oddział oznaczony jako główny.")},
        {"a too long name",
         {QStringList{S("Baza Luboń"), longText}},
         S("Błąd: zbyt długa nazwa. Limit to 200 znaków. Wiersz: 2")},
        {"five digits for a postal code",
         {Cells(S("Baza Luboń"), {{4, "62030"}})},
         S("Błąd: kod pocztowy kontrahenta powinien być w formacie xx-xxx. Wiersz: 2")},
        {"the postal code's rule before the city's",
         {Cells(S("Baza Luboń"), {{4, "6-030"}, {5, "Luboń Luboń Luboń Luboń Luboń Luboń Luboń Luboń Luboń"}})},
         S("Błąd: kod pocztowy kontrahenta powinien być w formacie xx-xxx. Wiersz: 2")},
        {"a too long city",
         {Cells(S("Baza Luboń"), {{5, "Luboń Luboń Luboń Luboń Luboń Luboń Luboń Luboń Luboń"}})},
         S("Błąd: zbyt długa nazwa miasta. Limit to 50 znaków. Wiersz: 2")},
        {"a too long e-mail",
         {Cells(S("Baza Luboń"), {{14, "biuro.oddzialu.w.luboniu.przy.ulicy.przemyslowej@eko-trans.pl"}})},
         S("Błąd: zbyt długi email. Limit to 60 znaków. Wiersz: 2")},
        {"an unknown voivodship",
         {Cells(S("Baza Luboń"), {{9, "poznańskie"}})},
         S("Błąd: nie znaleziono województwa o podanej nazwie. Wiersz: 2")},
        {"a poviat of another voivodship",
         {Cells(S("Baza Luboń"), {{9, "mazowieckie"}, {10, "poznański"}})},
         S("Błąd: nie znaleziono powiatu o podanej nazwie. Wiersz: 2")},
        {"a commune of another poviat",
         {Cells(S("Baza Luboń"), {{9, "wielkopolskie"}, {10, "poznański"}, {11, "Poznań"}})},
         S("Błąd: nie znaleziono gminy o podanej nazwie. Wiersz: 2")},
        {"an unknown permit kind",
         {Cells(S("Baza Luboń"), {{20, "koncesja"}})},
         S("Błąd: zła wartość w kolumnie rodzaj decyzji. Wiersz: 2")},
        {"an unknown permit type",
         {Cells(S("Baza Luboń"), {{21, "przetwarzanie"}})},
         S("Błąd: zła wartość w kolumnie typ decyzji. Wiersz: 2")},
        {"a word for a date",
         {Cells(S("Baza Luboń")), Cells(S("Baza Kórnik"), {{15, "wkrótce"}})},
         S("Błąd: komórka powinna zawierać datę. Wiersz: 3, kolumna: 15")},
        {"the last typed cell at fault names the row",
         {Cells(S("Baza Luboń"), {{17, "może"}, {15, "wkrótce"}})},
         S("Błąd: komórka powinna zawierać datę. Wiersz: 2, kolumna: 15")},
        {"neither yes nor no",
         {Cells(S("Baza Luboń"), {{18, "x"}})},
         S("Błąd: komórka powinna zawierać \"tak\", \"nie\" lub być pusta. Wiersz: 2, kolumna: 18")},
    };
    const QString stored = Row(DepartmentId);
    const int departments = Departments();
    // The count is checked inside the loop, so a case that stored its good row before meeting the
    // bad one is named at once.
    for (const auto &c : cases) {
        EXPECT_EQ(Import(Sheet(c.rows)), c.message) << c.what;
        EXPECT_EQ(Departments(), departments) << c.what;
    }
    // One comparison after the loop is enough, since a change made by an earlier case would still
    // be there.
    EXPECT_EQ(Row(DepartmentId), stored);
}

TEST_F(DepartmentSheet, RowsAddNewDepartmentsAndUpdateTheNamedOnes)
{
    // The first name differs from the stored one in outer spaces and letter case, yet must find
    // it. The empty list leaves sheet row 3 blank, which is neither a fault nor counted. The third
    // row is a new department whose voivodship, permit and authority texts also vary in case.
    const QString file = Sheet({Cells(S("  zakład POZNAŃ "), {{5, "Poznań-Łacina"}, {17, "TAK"}}),
                                {},
                                Cells(S("Punkt zbiórki odpadów Kórnik"), {{4, "62-035"},
                                                                          {9, "Wielkopolskie"},
                                                                          {10, "poznański"},
                                                                          {11, "Kórnik"},
                                                                          {15, "01.02.2024"},
                                                                          {19, "poznań"},
                                                                          {20, "Pozwolenie Zintegrowane"},
                                                                          {21, "GOSPODAROWANIE ODPADAMI"}})});
    const int departments = Departments();
    // Two, not three: the blank row isn't counted.
    EXPECT_EQ(Import(file), S("Zapisano dane 2 oddziałów z pliku <sel>oddzialy.xlsx</sel>."));
    EXPECT_EQ(Departments(), departments + 1);
    EXPECT_EQ(
        db.ScalarText(S(R"(SELECT "city" || '|' || "zseie_report" || '|' || CAST("start_date" AS DATE) )"
                        R"(|| '|' || "name" || '|' || COALESCE("rzgw_id", 0) FROM "department" WHERE "id"=199999)")),
        S("Poznań-Łacina|-1|2019-03-01|zakład POZNAŃ|0"))
        << "an empty date keeps the stored one; an empty authority clears it";
    // The name is found by its start because it is stored cut to 20 characters, ending in
    // "odpadó". The day-first text 01.02.2024 becomes 1 February, and the permit texts become 2
    // and 1. The 2008-01-01 date isn't in the sheet; a new department gets it from the import.
    EXPECT_EQ(db.ScalarText(S(R"(SELECT "name" || '|' || "company_id" || '|' || "commune_id" || '|' || )"
                              R"(CAST("start_date" AS DATE) || '|' || "rzgw_id" || '|' || "cert_decision_1" || '|' || )"
                              R"("cert_decision_2" || '|' || CAST("cf_fc_modification_allowed_from" AS DATE) )"
                              R"(FROM "department" WHERE "name" STARTING WITH 'Punkt')")),
              S("Punkt zbiórki odpadó|199998|") +
                  db.ScalarText(S(R"(SELECT "id" FROM "adm_commune" WHERE "name"='Kórnik' AND "poviat_id"=443)")) +
                  S("|2024-02-01|3|2|1|2008-01-01"));
    // Searches the cached list, not the table, so it shows that the import also brings the list up
    // to date. A null pointer means not found.
    const TDepartmentPtr added = [] {
        for (const TDepartmentPtr &department : CachedCompanyDepartments())
            if (department->name.text().startsWith(S("Punkt")))
                return department;
        return TDepartmentPtr();
    }();
    ASSERT_NE(added, nullptr) << "the new department joins the company's list";

    // A single stored row takes the singular form of the message.
    EXPECT_EQ(Import(Sheet({Cells(S("Baza"))})), S("Zapisano dane 1 oddziału  z pliku <sel>oddzialy.xlsx</sel>."));
}

TEST_F(DepartmentSheet, AStoreThatFailsHalfWayLeavesNothing)
{
    // Taken before the import, which updates one department, adds a second and only then fails on
    // the third.
    const int departments = Departments();
    const QString stored = Row(DepartmentId);
    // The database's character set cannot hold the star of the last row.
    EXPECT_THROW(Import(Sheet({Cells(S("Zakład Poznań"), {{5, "Luboń"}}), Cells(S("Baza Kórnik")),
                               Cells(S("Baza Gwiazda"), {{5, "Gwiazda★"}})})),
                 EAppError);
    EXPECT_EQ(Departments(), departments);
    // The first row would have set the city to Luboń, so an unchanged row shows that the earlier
    // update was rolled back with the rest.
    EXPECT_EQ(Row(DepartmentId), stored);
}

} // namespace
