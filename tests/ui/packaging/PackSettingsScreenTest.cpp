// "Realizacja obowiązku" of the packaging menu: the methods of the year chosen
// with the mouse, the masses typed in, stored with "Zapisz".
#include "../fees/FeeScreenFixture.h"

#include "PackSettingsUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {

class PackSettingsScreen : public FeeScreenTest
{
protected:
    TPackSettingsFrame *OpenSettings()
    {
        auto *frame = dynamic_cast<TPackSettingsFrame *>(OpenFromMenu(S("Opakowania"), S("Realizacja obowiązku")));
        EXPECT_NE(frame, nullptr);
        return frame;
    }
    static void ClickRadio(QButtonGroup *group, int index)
    {
        QAbstractButton *button = group->buttons().at(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Tab);
    }
    QString StoredSettings(int year)
    {
        return CommittedText(
            S(R"(SELECT "pack_type_0" || '|' || "pack_type_1" || '|' || "pack_type_2" || '|' || "pack_type_3" || )"
              R"('|' || "rate_kind" || '|' || "start_year" || '|' || CAST("surplus" AS INTEGER) FROM "pack_settings" )"
              R"(WHERE "company_id"=%1 AND "period_id"=%2)")
                .arg(Company)
                .arg(PeriodId(year)));
    }
    QString StoredSurplus(int year)
    {
        return CommittedText(S(R"(SELECT LIST(CAST(p."mass" AS INTEGER), ',') FROM (SELECT p."mass" FROM )"
                               R"("pack_surplus" p JOIN "pack_settings" s ON s."id"=p."settings_id" WHERE )"
                               R"(s."company_id"=%1 AND s."period_id"=%2 ORDER BY p."pack_type") p)")
                                 .arg(Company)
                                 .arg(PeriodId(year)));
    }
};

} // namespace

// Before 2014: one method; the carried-over masses show for the own methods,
// and hidden again they keep what was typed, which "Zapisz" stores.
TEST_F(PackSettingsScreen, Year2013MassesTypedThenHiddenAreStoredWithTheMethod)
{
    StartIn(2013);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->CaptionLabel->text(), S("Obowiązek odzysku opakowań za rok 2013"));
    EXPECT_TRUE(frame->Panel2013->isVisible());
    EXPECT_FALSE(frame->Panel2014->isVisible());
    EXPECT_FALSE(frame->SurplusGroup->isVisible());
    EXPECT_EQ(frame->SaveButtonStyle(), 1);

    ClickRadio(frame->FMethod2013, 2);
    ASSERT_TRUE(frame->SurplusGroup->isVisible());
    // Shown: plastics, aluminium, steel, paper, wood, glass, overall.
    const char *typed[] = {"10", "20", "30", "40", "60", "50", "700"};
    for (int i = 0; i < 7; ++i)
        TypeMass(frame->FSurplus[i], S(typed[i]));
    QTest::keyClicks(frame->FSurplus[0], S("-"));
    EXPECT_GE(frame->FSurplus[0]->value(), 0);
    EXPECT_EQ(frame->SaveButtonStyle(), 2);
    ClickRadio(frame->FMethod2013, 0);
    EXPECT_FALSE(frame->SurplusGroup->isVisible());

    QTest::mouseClick(frame->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Ustawienia zostały zapisane"));
    EXPECT_EQ(frame->SaveButtonStyle(), 1);
    EXPECT_EQ(StoredSettings(2013).section(QLatin1Char('|'), 0, 0), S("0"));
    EXPECT_EQ(StoredSettings(2013).section(QLatin1Char('|'), 6), S("700"));
    // Material 5 is glass, 6 wood.
    EXPECT_EQ(StoredSurplus(2013), S("10,20,30,40,50,60"));
}

// From 2014 one method a card kind; a hazardous kind switched to its own
// settlement loses its agreement levels, and the own settlement's kind shows.
TEST_F(PackSettingsScreen, Year2015OwnSettlementOfAKindZeroesItsAgreementLevels)
{
    Execute({S(R"(INSERT INTO "pack_settings" ("id", "company_id", "period_id", "rate_kind", "start_year", )"
               R"("pack_type_0", "pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type") VALUES )"
               R"((880101, %1, %2, 0, 0, 0, 0, 0, 0, 0, 0))")
                 .arg(Company)
                 .arg(PeriodId(2015)),
             S(R"(INSERT INTO "pack_agreement" ("id", "pack_settings_id", "pack_type", "recycling_type", )"
               R"("agreement_type", "v_0", "v_1", "v_2", "v_3", "v_4", "v_5", "v_6", "v_7") VALUES )"
               R"((880102, 880101, 2, 0, 0, 55, 1, 2, 3, 4, 5, 6, 7))"),
             S(R"(INSERT INTO "pack_agreement" ("id", "pack_settings_id", "pack_type", "recycling_type", )"
               R"("agreement_type", "v_0", "v_1", "v_2", "v_3", "v_4", "v_5", "v_6", "v_7") VALUES )"
               R"((880103, 880101, 1, 0, 0, 44, 1, 2, 3, 4, 5, 6, 7))")});
    StartIn(2015);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->Panel2013->isVisible());
    ASSERT_TRUE(frame->Panel2014->isVisible());
    EXPECT_FALSE(RadioGroupBox(frame->FRateKind)->isVisible());
    EXPECT_EQ(frame->FStartYear->button(0)->text(), S("opakowania wprowadzone w 2014 r."));
    EXPECT_EQ(frame->FStartYear->button(1)->text(), S("opakowania wprowadzone w 2015 r."));

    ClickRadio(frame->FKind[2], 1);
    ASSERT_TRUE(RadioGroupBox(frame->FRateKind)->isVisible());
    ClickRadio(frame->FRateKind, 1);
    ClickRadio(frame->FStartYear, 1);
    EXPECT_EQ(frame->SaveButtonStyle(), 2);
    QTest::mouseClick(frame->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Ustawienia zostały zapisane"));
    EXPECT_EQ(StoredSettings(2015), S("0|0|1|0|1|-1|0"));
    // The kind's line keeps its row with every level 0; the other kind's stays.
    const auto levels = [this](int id) {
        return CommittedText(S(R"(SELECT CAST("v_0"+"v_1"+"v_2"+"v_3"+"v_4"+"v_5"+"v_6"+"v_7" AS INTEGER) )"
                               R"(FROM "pack_agreement" WHERE "id"=%1)")
                                 .arg(id));
    };
    EXPECT_EQ(levels(880102), S("0"));
    EXPECT_EQ(levels(880103), S("72"));

    // Back to the agreement for every kind: no own settlement to choose.
    ClickRadio(frame->FKind[2], 0);
    EXPECT_FALSE(RadioGroupBox(frame->FRateKind)->isVisible());
}
