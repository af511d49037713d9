// "Stawki opłaty produktowej" of the packaging menu: one page a year, turned
// with the mouse, each with the rates of that year's own period only.
#include "../fees/FeeScreenFixture.h"

#include "PackFeeUnit.h"

#include <QTabBar>
#include <QTest>

namespace {

class PackFeeScreen : public FeeScreenTest
{
protected:
    TPackFeeFrame *OpenRates()
    {
        auto *rates = dynamic_cast<TPackFeeFrame *>(OpenFromMenu(S("Opakowania"), S("Stawki opłaty produktowej")));
        EXPECT_NE(rates, nullptr);
        return rates;
    }
    static void ClickYear(TPackFeeFrame &rates, int year)
    {
        QTabBar *bar = rates.Pager;
        for (int index = 0; index < bar->count(); ++index)
            if (bar->tabText(index) == QString::number(year)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no page " << year;
    }
    // The rows shown: "name: rate".
    static QStringList Shown(const TPackFeeFrame &rates)
    {
        QStringList rows;
        TBeanGridModel &model = *rates.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            rows << model.CellText(row, 1) + S(": ") + model.CellText(row, 2);
        return rows;
    }
};

} // namespace

TEST_F(PackFeeScreen, EveryYearsPageShowsThatYearsRatesOnly)
{
    // The period of 2010 renamed and the rates of 2011 gone: neither page may
    // show the rates of another year.
    Execute({S(R"(UPDATE "period" SET "period_name"='2010 (stary)' WHERE "id"=%1)").arg(PeriodId(2010)),
             S(R"(DELETE FROM "pack_fee" WHERE "period_id"=%1)").arg(PeriodId(2011))});
    StartIn(2022);
    TPackFeeFrame *rates = OpenRates();
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->Pager->count(), 14);
    EXPECT_EQ(rates->Pager->tabText(rates->Pager->currentIndex()), S("2009"));
    EXPECT_FALSE(rates->AddBeanBtn->isVisible());
    EXPECT_FALSE(rates->DeleteBeanBtn->isVisible());

    ClickYear(*rates, 2018);
    EXPECT_EQ(Shown(*rates),
              (QStringList{S("Tworzywa sztuczne: 2,70"), S("Aluminium: 1,40"), S("Stal, w tym blacha stalowa: 0,80"),
                           S("Papier i tektura: 0,70"), S("Szkło: 0,30"), S("Drewno: 0,30"),
                           S("Opakowania wielomateriałowe: 1,70"), S("Inne: 1,00")}));
    for (int year : {2010, 2011}) {
        ClickYear(*rates, year);
        EXPECT_TRUE(Shown(*rates).isEmpty()) << year;
    }
    ClickYear(*rates, 2022);
    EXPECT_EQ(Shown(*rates).size(), 8);
    EXPECT_EQ(Shown(*rates).first(), S("Tworzywa sztuczne: 2,70"));
}
