// "Opłata produktowa" and "Statystyki opakowań" of the packaging menu over the
// two departments of the sample company: the figures laid out per material,
// the company's figures across them, and the exports, which ask before they
// replace a file.
#include "../fees/FeeScreenFixture.h"

#include "ExcelExportUnit.h"
#include "PackSheetsUnit.h"
#include "PackStatisticsUnit.h"
#include "SpreadsheetReader.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PackStatisticsScreen : public FeeScreenTest
{
protected:
    static constexpr int kOtherDepartment = 199999;

    void SetUp() override
    {
        FeeScreenTest::SetUp();
        m_chooser = PackStatisticsFileChooser();
        PackStatisticsFileChooser() = [this](const QString &suggested) {
            offered = suggested;
            return file;
        };
        m_open = SpreadsheetExportHooks().OpenFile;
        SpreadsheetExportHooks().OpenFile = [this](const QString &name) {
            opened << name;
            return true;
        };
        file = folder.filePath(S("statystyki.xlsx"));
    }
    void TearDown() override
    {
        PackStatisticsFileChooser() = m_chooser;
        SpreadsheetExportHooks().OpenFile = m_open;
        FeeScreenTest::TearDown();
    }

    // A card of the department, year, kind and material with entries of
    // (type, mass, extra columns).
    void Card(int id, int department, int year, int kind, int material,
              std::vector<std::tuple<int, double, QString>> entries)
    {
        Execute({S(R"(INSERT INTO "pack_card" ("id", "period_id", "department_id", "type", "pack_card_type_id", )"
                   R"("deleted") VALUES (%1, %2, %3, %4, %5, 0))")
                     .arg(id)
                     .arg(PeriodId(year))
                     .arg(department)
                     .arg(kind)
                     .arg(material)});
        int n = 0;
        for (const auto &[type, mass, extra] : entries)
            Execute({S(R"(INSERT INTO "pack_card_element" ("id", "pack_card_id", "date", "type", "mass", )"
                       R"("mass_single", "mass_multi", "drug_pack", "pesticide", "reduction", "activity", )"
                       R"("mass_unlimited", "mass_element", "deleted") VALUES (%1, %2, '%3-05-05', %4, %5, %6, 0))")
                         .arg(id * 10 + ++n)
                         .arg(id)
                         .arg(year)
                         .arg(type)
                         .arg(mass)
                         .arg(extra.isEmpty() ? S("0, 0, 0, 0, 0, 0, 0, 0") : extra)});
    }
    // The company settles its single-material packaging itself in the year;
    // the regulation's levels, counted against the year before.
    void SettlesSingleMaterialItself(int id, int year)
    {
        Execute({S(R"(INSERT INTO "pack_settings" ("id", "company_id", "period_id", "rate_kind", "start_year", )"
                   R"("pack_type_0", "pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type") VALUES )"
                   R"((%1, %2, %3, 0, 0, 1, 0, 0, 0, 0, 0))")
                     .arg(id)
                     .arg(Company)
                     .arg(PeriodId(year))});
    }
    static QString At(QTableWidget *table, int row, int column)
    {
        QTableWidgetItem *item = table->item(row, column);
        return item ? item->text() : QString();
    }
    QString Fee(const char *column, int material)
    {
        return CommittedText(S(R"(SELECT "%1" FROM "pack_fee" WHERE "period_id"=%2 AND "pack_card_type_id"=%3)")
                                 .arg(QLatin1StringView(column))
                                 .arg(PeriodId(2022))
                                 .arg(material));
    }
    void ReplaceFileWithOther()
    {
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write("inny plik");
    }
    QByteArray FileBytes()
    {
        QFile kept(file);
        return kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString file, offered;
    QStringList opened;

private:
    std::function<QString(const QString &)> m_chooser;
    std::function<bool(const QString &)> m_open;
};

} // namespace

TEST_F(PackStatisticsScreen, ProductFeeStatementOverTwoDepartmentsAndItsExport)
{
    // 2021 packaging, settled in 2022: plastics of both departments less the
    // deducted export; paper of a kind the company does not settle itself.
    Card(88011, kOtherDepartment, 2021, 0, 1, {{3, 600, {}}});
    Card(88012, Department, 2021, 0, 1, {{3, 400, {}}, {5, 100, S("0, 0, 0, 0, -1, 0, 0, 0")}});
    Card(88013, Department, 2021, 1, 4, {{6, 300, {}}});
    // Products of 2022 on the product pages.
    Card(88014, kOtherDepartment, 2022, 0, 5, {{3, 250, {}}, {6, 40, S("0, 0, -1, 0, 0, 0, 0, 0")}});
    SettlesSingleMaterialItself(88010, 2022);
    StartIn(2022);
    auto *frame = dynamic_cast<TPackStatisticsFrame *>(OpenFromMenu(S("Opakowania"), S("Opłata produktowa")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ProductGrid->columnCount(), 2);
    EXPECT_EQ(At(frame->ProductGrid, 0, 1), S("Szkło"));
    EXPECT_EQ(At(frame->ProductGrid, 1, 1), S("290"));
    EXPECT_EQ(At(frame->ProductGrid, 2, 1), S("40"));
    EXPECT_EQ(At(frame->ProductGrid, 5, 1), S("250"));
    // The header names every material, those with figures first.
    EXPECT_EQ(At(frame->ProductHeader, 0, 1), S("Szkło"));
    EXPECT_EQ(At(frame->ProductHeader, 0, 2), S("Tworzywa sztuczne"));
    EXPECT_EQ(frame->ProductHeader->columnCount(), 8);
    ClickTab(frame->Pager, S("Wielomateriałowe"));
    EXPECT_EQ(frame->ProductGrid->parentWidget(), frame->Pager->widget(1));
    EXPECT_EQ(frame->ProductGrid->columnCount(), 1);

    ClickTab(frame->Pager, S("Opłata produktowa"));
    QTableWidget *grid = frame->FeeGrid;
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(At(grid, 0, 1), S("Tworzywa sztuczne"));
    EXPECT_EQ(At(grid, 0, 2), S("Papier i tektura"));
    EXPECT_EQ(At(grid, 1, 1), S("1000"));
    EXPECT_EQ(At(grid, 5, 1), S("100"));
    EXPECT_EQ(At(grid, 10, 1), S("900"));
    EXPECT_EQ(At(grid, 10, 2), S("0"));
    // The company's figures stand once across both materials.
    EXPECT_EQ(At(grid, 6, 1), S("900"));
    EXPECT_EQ(grid->columnSpan(6, 1), 2);
    EXPECT_EQ(grid->columnSpan(10, 1), 1);
    const double required = Fee("recycled", 1).toDouble();
    EXPECT_EQ(At(grid, 12, 1), QLocale(QLocale::Polish).toString(required, 'f', 2));
    EXPECT_EQ(At(grid, 8, 1), QLocale(QLocale::Polish).toString(Fee("salvaged", 1).toDouble(), 'f', 2));
    // Nothing recovered: the whole required share at the plastics rate.
    const double fee = 900 * required / 100 * Fee("fee", 1).toDouble();
    EXPECT_EQ(At(grid, 19, 1), QLocale(QLocale::Polish).toString(fee, 'f', 2));

    // The export reads every kind and the statement afresh.
    QTest::mouseClick(frame->FeeExportBtn, Qt::LeftButton);
    EXPECT_EQ(offered, S("oplata_produktowa.xlsx"));
    EXPECT_EQ(Toasts().last(), S("Statystyki zostały zapisane"));
    EXPECT_EQ(opened, QStringList{file});
    {
        auto book = OpenSpreadsheet(file);
        ASSERT_EQ(book->SheetCount(), 5);
        EXPECT_EQ(book->SheetName(1), S("Jednomateriałowe"));
        EXPECT_EQ(book->CellText(1, 2), S("Szkło"));
        EXPECT_EQ(book->CellText(2, 2), S("290"));
        EXPECT_EQ(book->CellText(1, 3), S("Tworzywa sztuczne")) << "a name-only column";
        EXPECT_EQ(book->CellText(2, 3), QString());
        book->SelectSheet(5);
        EXPECT_EQ(book->SheetName(5), S("Opłata produktowa"));
        EXPECT_EQ(book->CellText(1, 2), S("Tworzywa sztuczne"));
        EXPECT_EQ(book->CellText(11, 2), S("900"));
        EXPECT_EQ(book->CellText(7, 2), S("900"));
        int merged = 0;
        for (const TCellRange &range : book->MergedRanges())
            merged += range.lastColumn - range.firstColumn == 1 ? 1 : 0;
        EXPECT_EQ(merged, 6) << "rows 7 to 10, 15 and 17 across both materials";
    }

    // An existing file is replaced only when the user agrees.
    ReplaceFileWithOther();
    answers << mrNo;
    QTest::mouseClick(frame->FeeExportBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Plik <sel>") + file + S("</sel> już istnieje, nadpisać?"));
    EXPECT_EQ(FileBytes(), QByteArray("inny plik"));
    answers << mrYes;
    QTest::mouseClick(frame->FeeExportBtn, Qt::LeftButton);
    EXPECT_NE(FileBytes(), QByteArray("inny plik"));
}

// The statement of 2023, the first year after the packaging records: the
// plastics of 2022 settled at the rates and levels of 2023 (Dz.U. 2014 poz.
// 1972: 2,70 zł/kg; Dz.U. 2021 poz. 2375: recycling of plastics 40 %, of all
// packaging 61 %, no recovery level from 2022).
TEST_F(PackStatisticsScreen, TheStatementOf2023SettlesThePackagingOf2022)
{
    // 10 t of plastics put into circulation in 2022, nothing recycled; the
    // company settles its single-material packaging itself.
    Card(88031, Department, 2022, 0, 1, {{3, 10000, {}}});
    SettlesSingleMaterialItself(88030, 2023);
    StartIn(2023);
    for (const char *button : {"Realizacja obowiązku", "Własny odzysk", "Potwierdzenia odzysku"})
        EXPECT_NE(OpenFromMenu(S("Opakowania"), S(button)), nullptr) << button;
    auto *frame = dynamic_cast<TPackStatisticsFrame *>(OpenFromMenu(S("Opakowania"), S("Opłata produktowa")));
    ASSERT_NE(frame, nullptr);
    ClickTab(frame->Pager, S("Opłata produktowa"));
    EXPECT_FALSE(frame->NoRatesLabel->isVisible());
    QTableWidget *grid = frame->FeeGrid;
    ASSERT_EQ(grid->columnCount(), 2);
    const QLocale pl(QLocale::Polish);
    const auto money = [&pl](double value) { return pl.toString(value, 'f', 2); };
    EXPECT_EQ(At(grid, 0, 1), S("Tworzywa sztuczne"));
    EXPECT_EQ(At(grid, 10, 1), pl.toString(10000)) << "subject to recycling";
    EXPECT_EQ(At(grid, 12, 1), money(40)) << "required recycling";
    EXPECT_EQ(At(grid, 16, 1), money(61)) << "required overall recycling";
    EXPECT_EQ(At(grid, 8, 1), money(0)) << "no recovery level";
    // 10 000 kg x 40 % x 2,70 zł/kg = 10 800 zł for plastics;
    // 10 000 kg x 61 % x 2,70 zł/kg = 16 470 zł for all packaging;
    // together 27 270 zł.
    EXPECT_EQ(At(grid, 19, 1), money(10800));
    EXPECT_EQ(At(grid, 20, 1), money(16470));
    EXPECT_EQ(At(grid, 18, 1), money(0));
    EXPECT_EQ(At(grid, 21, 1), pl.toString(27270));
}

// A year without rates still has its statement, which says why it shows no
// fees: the masses stand, every level and fee that needs a rate says so.
TEST_F(PackStatisticsScreen, AYearWithoutRatesSaysWhy)
{
    Card(88041, Department, 2023, 0, 1, {{3, 10000, {}}});
    SettlesSingleMaterialItself(88040, 2024);
    ASSERT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "pack_fee" WHERE "period_id"=%1)").arg(PeriodId(2024))), S("0"));
    StartIn(2024);
    auto *frame = dynamic_cast<TPackStatisticsFrame *>(OpenFromMenu(S("Opakowania"), S("Opłata produktowa")));
    ASSERT_NE(frame, nullptr);
    ClickTab(frame->Pager, S("Opłata produktowa"));
    EXPECT_TRUE(frame->NoRatesLabel->isVisible());
    EXPECT_EQ(frame->NoRatesLabel->text(),
              S("Brak stawek opłaty produktowej na rok 2024: wymaganych poziomów i opłaty nie można obliczyć."));
    QTableWidget *grid = frame->FeeGrid;
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(At(grid, 10, 1), QLocale(QLocale::Polish).toString(10000));
    for (const int row : {8, 12, 16, 18, 19, 20, 21})
        EXPECT_EQ(At(grid, row, 1), S("brak stawek")) << row;
}

TEST_F(PackStatisticsScreen, StatisticsPerKindAndTogetherAndTheirExport)
{
    Card(88021, kOtherDepartment, 2022, 0, 1, {{1, 80, S("50, 30, 0, 0, 0, 0, 90, 5")}, {4, 15, {}}});
    Card(88022, Department, 2022, 1, 1, {{1, 20, S("20, 0, 0, 0, 0, 0, 0, 0")}, {6, 300, {}}});
    Card(88023, Department, 2022, 0, 4, {{6, 500, {}}});
    StartIn(2022);
    auto *frame = dynamic_cast<TPackStatsFrame *>(OpenFromMenu(S("Opakowania"), S("Statystyki opakowań")));
    ASSERT_NE(frame, nullptr);
    QTableWidget *production = frame->Grids[0];
    // Kind 0 only; packing entries alone make no production row.
    ASSERT_EQ(production->rowCount(), 3);
    EXPECT_EQ(At(production, 2, 0), S("Tworzywa sztuczne"));
    const QStringList kind0{S("50"), S("30"), S("80"), S("5"), S("90")};
    for (int c = 0; c < kind0.size(); ++c)
        EXPECT_EQ(At(production, 2, c + 1), kind0[c]) << c;
    EXPECT_EQ(frame->Grids[2]->rowCount(), 3);
    EXPECT_EQ(At(frame->Grids[2], 2, 3), S("15"));

    ClickTab(frame->KindPager, S("Razem"));
    EXPECT_EQ(frame->StatsPager->parentWidget(), frame->KindPager->widget(4));
    ASSERT_EQ(production->rowCount(), 3);
    EXPECT_EQ(At(production, 2, 3), S("100"));
    EXPECT_EQ(At(production, 2, 1), S("70"));

    QTest::mouseClick(frame->ExportBtn, Qt::LeftButton);
    EXPECT_EQ(offered, S("statystyki_opakowan.xlsx"));
    EXPECT_EQ(Toasts().last(), S("Statystyki zostały zapisane"));
    {
        auto book = OpenSpreadsheet(file);
        ASSERT_EQ(book->SheetCount(), 3);
        EXPECT_EQ(book->CellText(3, 1), S("Tworzywa sztuczne"));
        EXPECT_EQ(book->CellText(3, 4), S("100"));
        book->SelectSheet(3);
        EXPECT_EQ(book->CellText(3, 4), S("15"));
    }
    ReplaceFileWithOther();
    answers << mrNo;
    QTest::mouseClick(frame->ExportBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Plik <sel>") + file + S("</sel> już istnieje, nadpisać?"));
    EXPECT_EQ(FileBytes(), QByteArray("inny plik"));
}
