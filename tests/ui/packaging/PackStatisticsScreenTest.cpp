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
    Execute({S(R"(INSERT INTO "pack_settings" ("id", "company_id", "period_id", "rate_kind", "start_year", )"
               R"("pack_type_0", "pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type") VALUES )"
               R"((88010, %1, %2, 0, 0, 1, 0, 0, 0, 0, 0))")
                 .arg(Company)
                 .arg(PeriodId(2022))});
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
