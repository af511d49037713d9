// The uses of the installations ("Zużycie") and the fee of one installation
// ("Wykaz opłat") in the menus "Emisja technologiczna" and "Kotły
// (wskaźniki)": a use typed in and saved recounts its installation, a
// quantity that is not a number is refused and nothing stored is lost.
#include "FeeScreenFixture.h"

#include "FeeMenuUnits.h"
#include "FeePlantListUnit.h"
#include "FeePlantStatsUnit.h"
#include "FeePlantUnit.h"
#include "FeePlantUseListUnit.h"
#include "FeePlantUseUnit.h"
#include "FeeRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace FeeRows;

class FeePlantUses : public FeeScreenTest
{
protected:
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        Execute(FeeRows::PlantsAndUses(PeriodId(2025), Company, Department));
        StartIn(2025);
    }
    template <class T> T *OpenTab(const QString &button, const QString &tab)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), button));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, tab);
        return dynamic_cast<T *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // The stored mass of the paint shop's source, which its uses make.
    QString BoothMass()
    {
        return CommittedText(
            S(R"(SELECT CAST("mass" AS NUMERIC(12,4)) FROM "fee_emission_tech_sources" WHERE "id"=%1)").arg(Booth));
    }
};

TEST_F(FeePlantUses, TheInstallationListShowsOnlyTheInstallationsOfTechnologicalEmission)
{
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Emisja technologiczna")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->MenuPager->tabText(0), S("Instalacja/\ndziałalność"));
    ClickTab(menu->MenuPager, S("Zużycie"));
    ClickTab(menu->MenuPager, S("Instalacja/\ndziałalność"));
    auto *plants = dynamic_cast<TFeePlantListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(plants, nullptr);
    // The large combustion plant of the same company and year stays out.
    EXPECT_EQ(Rows(*plants), QList<int>{Paintshop});
    EXPECT_EQ(Cell(*plants, Paintshop, 1), S("Lakiernia"));
    EXPECT_EQ(Cell(*plants, Paintshop, 2), S("Sortownia Swarzędz"));
    // A double click opens the installation in its editor.
    EXPECT_TRUE(plants->AddBeanBtn->isVisibleTo(plants));
    EXPECT_TRUE(plants->DeleteBeanBtn->isVisibleTo(plants));
    plants->BeanGridClickCell(GridRowOfId(*plants->BeanGrid, Paintshop), 1);
    plants->BeanGridDblClickCell(GridRowOfId(*plants->BeanGrid, Paintshop), 1);
    auto *editor = TopFrameAs<TFeePlantFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Lakiernia"));
}

TEST_F(FeePlantUses, EachMenusUseRegisterListsOnlyTheUsesOfItsKind)
{
    auto *plants = OpenTab<TFeePlantUseListFrame>(S("Emisja technologiczna"), S("Zużycie"));
    ASSERT_NE(plants, nullptr);
    EXPECT_EQ(plants->PlantKind, 0);
    EXPECT_EQ(Rows(*plants), QList<int>{OldUse});
    EXPECT_EQ(Cell(*plants, OldUse, 3), S("Kabina"));
    EXPECT_EQ(Cell(*plants, OldUse, 4), S("2,0000"));
    EXPECT_EQ(Cell(*plants, OldUse, 5), S("[Mg]"));

    auto *boilers = OpenTab<TFeePlantUseListFrame>(S("Kotły (wskaźniki)"), S("Zużycie"));
    ASSERT_NE(boilers, nullptr);
    EXPECT_EQ(boilers->PlantKind, 2);
    EXPECT_EQ(Rows(*boilers), QList<int>{BoilerUse});
    // A gaseous fuel: six decimals.
    EXPECT_EQ(Cell(*boilers, BoilerUse, 4), S("0,125000"));
}

TEST_F(FeePlantUses, AQuantityThatIsNoNumberIsRefusedAndASavedUseRecountsTheFeeList)
{
    auto *list = OpenTab<TFeePlantUseListFrame>(S("Emisja technologiczna"), S("Zużycie"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeePlantUseFrame>();
    ASSERT_NE(editor, nullptr);
    // The installation chosen with the keyboard: its only source at once, and its unit.
    editor->FPlant->setFocus();
    QTest::keyClick(editor->FPlant, Qt::Key_Down);
    EXPECT_EQ(editor->FPlant->currentText(), S("Lakiernia"));
    EXPECT_TRUE(editor->FSource->isVisibleTo(editor));
    EXPECT_EQ(editor->FSource->currentText(), S("Kabina"));
    EXPECT_EQ(editor->LMass->text(), S("Ilość [Mg]"));

    struct TCase
    {
        const char *typed;
        const char *message;
    };
    const TCase refused[] = {
        {"abc", "Pole <sel>Ilość</sel> musi zawierać liczbę, np. 12,5"},
        {"1.5", "W polu <sel>Ilość</sel> część dziesiętną oddziela się przecinkiem, np. 1,5"},
        {"1,23456", "Pole <sel>Ilość</sel> może mieć najwyżej 4 miejsca po przecinku"},
        {"-2", "Pole <sel>Ilość</sel> nie może być ujemne"},
        {"", "Należy wprowadzić pole <sel>Ilość</sel>"},
        // a space only between thousands: "12 5" is no 125
        {"12 5", "Pole <sel>Ilość</sel> musi zawierać liczbę, np. 12,5"},
        {"1 00,5", "Pole <sel>Ilość</sel> musi zawierać liczbę, np. 12,5"},
        // more digits than a number keeps exactly: never stored altered
        {"12345678901234567890", "Pole <sel>Ilość</sel> może mieć najwyżej 15 cyfr"},
    };
    for (const TCase &c : refused) {
        Type(editor->FMass, S(c.typed));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message)) << c.typed;
        EXPECT_EQ(TopFrameAs<TFeePlantUseFrame>(), editor) << c.typed;
    }
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "fee_emission_tech_plant_use" WHERE "plant_id"=%1 AND )"
                              R"("deleted"=0)")
                                .arg(Paintshop)),
              S("1"));
    EXPECT_EQ(BoothMass(), S("2.0000"));

    Type(editor->FMass, S("1 000,5"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(BoothMass(), S("1002.5000"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_NE(TopFrameAs<TFeeMenuFrame>(), nullptr);
    // The list shows the new use beside the old one.
    const QList<int> rows = Rows(*list);
    ASSERT_EQ(rows.size(), 2);
    const int added = rows[0] == OldUse ? rows[1] : rows[0];
    EXPECT_EQ(Cell(*list, added, 4), S("1000,5000"));
    EXPECT_EQ(Cell(*list, added, 3), S("Kabina"));

    auto *fees = OpenTab<TEmissionTechEvidenceFrame>(S("Emisja technologiczna"), S("Wykaz opłat"));
    ASSERT_NE(fees, nullptr);
    EXPECT_EQ(fees->TechEvidenceListGrid->rowCount(), 0);
    // Every heading shows whole in its column ("Wskaźnik [kg/jednostka
    // zużycia]" and "Jednostkowa stawka opłat [zł/kg]" were cut).
    const QHeaderView *header = fees->TechEvidenceListGrid->horizontalHeader();
    for (int column = 0; column < 6; ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << fees->TechEvidenceListGrid->horizontalHeaderItem(column)->text().toStdString();
    fees->FPlantComboBox->setFocus();
    QTest::keyClick(fees->FPlantComboBox, Qt::Key_Down);
    ASSERT_EQ(fees->TechEvidenceListGrid->rowCount(), 1);
    // 1002,5 Mg at 2 kg/Mg: 2005 kg at 10,50 zł/kg.
    EXPECT_EQ(fees->TechEvidenceListGrid->item(0, 1)->text(), S("1 Akrylonitryl (aerozol)"));
    EXPECT_EQ(fees->TechEvidenceListGrid->item(0, 3)->text(), S("2005,0000"));
    EXPECT_EQ(fees->TechEvidenceListGrid->item(0, 5)->text(), QStringLiteral("21\u00a0052,50"));
    EXPECT_EQ(fees->FBilansL->text(), QStringLiteral("21\u00a0052,50 zł"));
}

TEST_F(FeePlantUses, ANumberRefusedInAStoredUseKeepsTheUseAndDeletingOneRecounts)
{
    auto *list = OpenTab<TFeePlantUseListFrame>(S("Emisja technologiczna"), S("Zużycie"));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, OldUse), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeePlantUseFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FMass->text(), S("2,0000"));
    Type(editor->FMass, S("abc"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Pole <sel>Ilość</sel> musi zawierać liczbę, np. 12,5"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" || '/' || CAST("mass" AS NUMERIC(12,4)) FROM )"
                              R"("fee_emission_tech_plant_use" WHERE "id"=%1)")
                                .arg(OldUse)),
              S("0/2.0000"));
    // Leaving without saving: the use stays as it was.
    answers << mrNo;
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_NE(TopFrameAs<TFeeMenuFrame>(), nullptr);
    EXPECT_EQ(Cell(*list, OldUse, 4), S("2,0000"));

    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, OldUse), 1);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*list), QList<int>());
    EXPECT_EQ(BoothMass(), S("0.0000"));
}

} // namespace
