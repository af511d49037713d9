// "Realizacja obowiązku" of the packaging menu: the methods of the year chosen
// with the mouse, the masses typed in, stored with "Zapisz".
#include "../fees/FeeScreenFixture.h"

#include "PackAgreementUnit.h"
#include "PackSettingsUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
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
    static void Click(QAbstractButton *button)
    {
        ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void TypeMemo(QPlainTextEdit *memo, const QString &text)
    {
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClicks(memo, text);
    }
    // The kind's agreement lines of the settings of the year, one a line:
    // agreement type, recycling type, then the levels v_0 to v_7.
    QString StoredAgreements(int year, int kind)
    {
        return CommittedText(
            S(R"(SELECT LIST(a."line", ' / ') FROM (SELECT a."agreement_type" || ' ' || a."recycling_type" || ':' || )"
              R"(CAST(a."v_0" AS INTEGER) || ',' || CAST(a."v_1" AS INTEGER) || ',' || CAST(a."v_2" AS INTEGER) || )"
              R"(',' || CAST(a."v_3" + a."v_4" + a."v_5" + a."v_6" + a."v_7" AS INTEGER) AS "line" FROM )"
              R"("pack_agreement" a JOIN "pack_settings" s ON s."id"=a."pack_settings_id" WHERE s."company_id"=%1 )"
              R"(AND s."period_id"=%2 AND a."pack_type"=%3 ORDER BY a."agreement_type", a."recycling_type") a)")
                .arg(Company)
                .arg(PeriodId(year))
                .arg(kind));
    }
    QString StoredCampaigns(int year)
    {
        return CommittedText(
            S(R"(SELECT LIST(c."line", ' / ') FROM (SELECT CAST(c."minimum_money" AS INTEGER) || ',' || )"
              R"(CAST(c."own_money" AS INTEGER) || ',' || CAST(c."nfos_money" AS INTEGER) || ',' || )"
              R"(CHAR_LENGTH(c."description") || ',' || c."organization" || ',' || c."deleted" AS "line" FROM )"
              R"("pack_campaign" c JOIN "pack_settings" s ON s."id"=c."pack_settings_id" WHERE s."company_id"=%1 )"
              R"(AND s."period_id"=%2 ORDER BY c."id") c)")
                .arg(Company)
                .arg(PeriodId(year)));
    }
    QString StoredCampaignType(int year)
    {
        return CommittedText(
            S(R"(SELECT "campaign_type" FROM "pack_settings" WHERE "company_id"=%1 AND "period_id"=%2)")
                .arg(Company)
                .arg(PeriodId(year)));
    }
    TPackAgreementFrame *OpenAgreement(TPackSettingsFrame &frame, int kind, int type)
    {
        Click(type == 0 ? frame.FPlannedBtn[kind] : frame.FReachedBtn[kind]);
        auto *editor = TopFrameAs<TPackAgreementFrame>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    TPackCampaignFrame *OpenCampaign(TPackSettingsFrame &frame)
    {
        Click(frame.CampaignBtn);
        auto *editor = TopFrameAs<TPackCampaignFrame>();
        EXPECT_NE(editor, nullptr);
        return editor;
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

// The agreement buttons show from 2015 under a kind joined to an agreement,
// the campaign group from 2015.
TEST_F(PackSettingsScreen, AgreementButtonsAndCampaignGroupByYearAndMethod)
{
    StartIn(2014);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    struct TCase
    {
        int year;
        // Clicked before looking: the method of kind 3 (-1: none).
        int kind3Method;
        bool kind1Buttons, kind3Buttons, campaign;
    };
    const TCase cases[] = {
        {2014, -1, false, false, false}, {2015, -1, true, true, true}, {2015, 1, true, false, true},
        {2015, 0, true, true, true},     {2022, -1, true, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.year);
        PickYear(c.year);
        frame = TopFrameAs<TPackSettingsFrame>();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->Panel2014->isVisible());
        if (c.kind3Method >= 0)
            ClickRadio(frame->FKind[3], c.kind3Method);
        EXPECT_EQ(frame->FPlannedBtn[1]->isVisible(), c.kind1Buttons);
        EXPECT_EQ(frame->FReachedBtn[1]->isVisible(), c.kind1Buttons);
        EXPECT_EQ(frame->FPlannedBtn[3]->isVisible(), c.kind3Buttons);
        EXPECT_EQ(frame->FReachedBtn[3]->isVisible(), c.kind3Buttons);
        EXPECT_EQ(RadioGroupBox(frame->FCampaignType)->isVisible(), c.campaign);
        EXPECT_EQ(frame->CampaignBtn->isVisible(), c.campaign);
        EXPECT_LE(frame->height(), 629);
    }
}

// Planned levels confirmed twice edit the same two lines; the reached ones
// confirmed without a change still make their two lines; "Anuluj" adds
// nothing; "Zapisz" stores each line once and keeps it on the next save.
TEST_F(PackSettingsScreen, AgreementLevelsConfirmedInMemoryAndStoredOnceBySave)
{
    StartIn(2015);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SaveButtonStyle(), 1);

    TPackAgreementFrame *editor = OpenAgreement(*frame, 2, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Po produktach niebezpiecznych"));
    EXPECT_EQ(editor->RecyclingGroup->title(), S("Wymagane poziomy recyklingu [%]"));
    EXPECT_EQ(editor->RecoveryGroup->title(), S("Wymagane poziomy odzysku [%]"));
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zatwierdź"));
    EXPECT_EQ(editor->CloseBeanBtn->text(), S("Anuluj"));
    // Plastics first in the recycling group, last in the recovery group.
    EXPECT_LT(editor->FRecycling[1]->y(), editor->FRecycling[2]->y());
    EXPECT_GT(editor->FRecovery[1]->y(), editor->FRecovery[7]->y());
    // Past 100 % or below 0 stays as typed and is refused, never clamped or dropped.
    const struct
    {
        QDoubleSpinBox *box;
        const char *typed;
        const char *reason;
        const char *mended;
    } refused[] = {
        {editor->FRecycling[1], "150", "największa dopuszczalna wartość to 100", "100"},
        {editor->FRecycling[7], "-5", "najmniejsza dopuszczalna wartość to 0", "0"},
    };
    for (const auto &r : refused) {
        TypeMass(r.box, S(r.typed));
        EXPECT_EQ(r.box->text(), S(r.typed));
        Click(editor->SaveBeanBtn);
        EXPECT_TRUE(LastMessage().startsWith(S("Wartości „%1” nie można tu wpisać: %2").arg(S(r.typed), S(r.reason))))
            << LastMessage().toStdString();
        ASSERT_EQ(TopFrameAs<TPackAgreementFrame>(), editor);
        EXPECT_EQ(r.box->text(), S(r.typed));
        TypeMass(r.box, S(r.mended));
    }
    EXPECT_EQ(editor->FRecycling[1]->value(), 100);
    TypeMass(editor->FRecycling[2], S("20"));
    TypeMass(editor->FRecovery[0], S("60"));
    EXPECT_EQ(editor->SaveButtonStyle(), 2);
    Click(editor->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPackSettingsFrame>(), frame);
    EXPECT_EQ(frame->SaveButtonStyle(), 2);
    EXPECT_EQ(StoredAgreements(2015, 2), QString());

    // Again: the same lines, with what was confirmed, highlighted at once.
    editor = OpenAgreement(*frame, 2, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FRecycling[1]->value(), 100);
    EXPECT_EQ(editor->FRecovery[0]->value(), 60);
    EXPECT_EQ(editor->SaveButtonStyle(), 2);
    TypeMass(editor->FRecovery[0], S("65"));
    Click(editor->SaveBeanBtn);

    // Reached levels: zeros; cancelled, then confirmed as they are.
    editor = OpenAgreement(*frame, 2, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->RecyclingGroup->title(), S("Osiągnięte poziomy recyklingu [%]"));
    EXPECT_EQ(editor->RecoveryGroup->title(), S("Osiągnięte poziomy odzysku [%]"));
    EXPECT_EQ(editor->FRecycling[0]->value(), 0);
    TypeMass(editor->FRecycling[0], S("33"));
    // The leave question answered "Nie": closed, nothing confirmed.
    answers << mrNo;
    Click(editor->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TPackSettingsFrame>(), frame);
    editor = OpenAgreement(*frame, 2, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FRecycling[0]->value(), 0);
    Click(editor->SaveBeanBtn);

    Click(frame->SaveBeanBtn);
    EXPECT_EQ(Toasts().last(), S("Ustawienia zostały zapisane"));
    EXPECT_EQ(frame->SaveButtonStyle(), 1);
    const QString stored = S("0 0:0,100,20,0 / 0 1:65,0,0,0 / 1 0:0,0,0,0 / 1 1:0,0,0,0");
    EXPECT_EQ(StoredAgreements(2015, 2), stored);

    // Stored: shown again unhighlighted; confirmed and saved again, still four lines.
    editor = OpenAgreement(*frame, 2, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FRecovery[0]->value(), 65);
    EXPECT_EQ(editor->SaveButtonStyle(), 1);
    Click(editor->SaveBeanBtn);
    Click(frame->SaveBeanBtn);
    EXPECT_EQ(StoredAgreements(2015, 2), stored);
    PickYear(2016);
    PickYear(2015);
    frame = TopFrameAs<TPackSettingsFrame>();
    ASSERT_NE(frame, nullptr);
    editor = OpenAgreement(*frame, 2, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FRecycling[1]->value(), 100);
    EXPECT_EQ(editor->FRecovery[0]->value(), 65);
}

// The campaign run by the company itself keeps its amounts and description
// (cut to the column's 255 characters); run through a recovery organisation only the
// organisation; emptied, it is flagged deleted.
TEST_F(PackSettingsScreen, CampaignByModeStoredWithSaveAndDeletedWhenEmptied)
{
    StartIn(2015);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    ClickRadio(frame->FCampaignType, 1);
    TPackCampaignFrame *editor = OpenCampaign(*frame);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Kampanie edukacyjne"));
    ASSERT_TRUE(editor->FMinimumMoney->isVisible());
    EXPECT_GE(editor->FOrganization->x() + editor->FOrganization->parentWidget()->x(), 290);
    TypeMass(editor->FMinimumMoney, S("1000"));
    // A negative amount stays as typed and is refused.
    TypeMass(editor->FOwnMoney, S("-200"));
    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(
        LastMessage().startsWith(S("Wartości „-200” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0")))
        << LastMessage().toStdString();
    ASSERT_EQ(TopFrameAs<TPackCampaignFrame>(), editor);
    EXPECT_EQ(editor->FOwnMoney->text(), S("-200"));
    TypeMass(editor->FOwnMoney, S("200"));
    TypeMass(editor->FNfosMoney, S("800"));
    EXPECT_EQ(editor->FOwnMoney->value(), 200);
    // Cut to the column's width, so that the save cannot fail.
    TypeMemo(editor->FDescription, QString(256, QLatin1Char('u')));
    EXPECT_EQ(editor->FDescription->toPlainText().size(), 255);
    TypeMemo(editor->FOrganization, S("Eko-Organizacja"));
    Click(editor->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPackSettingsFrame>(), frame);
    EXPECT_EQ(frame->SaveButtonStyle(), 2);
    EXPECT_EQ(StoredCampaigns(2015), QString());
    Click(frame->SaveBeanBtn);
    EXPECT_EQ(StoredCampaigns(2015), S("1000,200,800,255,Eko-Organizacja,0"));
    EXPECT_EQ(StoredCampaignType(2015), S("1"));

    // Through a recovery organisation: only its name shows; confirming clears the rest.
    ClickRadio(frame->FCampaignType, 0);
    editor = OpenCampaign(*frame);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FMinimumMoney->isVisible());
    EXPECT_FALSE(editor->FDescription->isVisible());
    ASSERT_TRUE(editor->FOrganization->isVisible());
    Click(editor->SaveBeanBtn);
    Click(frame->SaveBeanBtn);
    EXPECT_EQ(StoredCampaigns(2015), S("0,0,0,0,Eko-Organizacja,0"));
    EXPECT_EQ(StoredCampaignType(2015), S("0"));

    // Emptied: flagged deleted, and the next campaign is a new one.
    editor = OpenCampaign(*frame);
    ASSERT_NE(editor, nullptr);
    TypeMemo(editor->FOrganization, QString());
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(frame->SaveButtonStyle(), 2);
    Click(frame->SaveBeanBtn);
    EXPECT_EQ(StoredCampaigns(2015), S("0,0,0,0,Eko-Organizacja,-1"));
    EXPECT_EQ(frame->SaveButtonStyle(), 1);
    editor = OpenCampaign(*frame);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FOrganization->toPlainText().isEmpty());
    // A new campaign confirmed empty goes without a row.
    Click(editor->SaveBeanBtn);
    Click(frame->SaveBeanBtn);
    EXPECT_EQ(StoredCampaigns(2015), S("0,0,0,0,Eko-Organizacja,-1"));
}

// Levels confirmed for a kind then settled by the company itself never reach
// the database; those of a kind still joined to an agreement do.
TEST_F(PackSettingsScreen, UnsavedLevelsOfAKindSwitchedToOwnSettlementAreDropped)
{
    StartIn(2016);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    for (int kind : {1, 3}) {
        TPackAgreementFrame *editor = OpenAgreement(*frame, kind, 0);
        ASSERT_NE(editor, nullptr);
        TypeMass(editor->FRecycling[0], S("50"));
        Click(editor->SaveBeanBtn);
    }
    ClickRadio(frame->FKind[3], 1);
    EXPECT_FALSE(frame->FPlannedBtn[3]->isVisible());
    Click(frame->SaveBeanBtn);
    EXPECT_EQ(Toasts().last(), S("Ustawienia zostały zapisane"));
    EXPECT_EQ(StoredAgreements(2016, 3), QString());
    EXPECT_EQ(StoredAgreements(2016, 1), S("0 0:50,0,0,0 / 0 1:0,0,0,0"));
    EXPECT_EQ(frame->SaveButtonStyle(), 1);
}

// A campaign confirmed and not saved makes leaving the screen ask; "Tak"
// stores it as "Zapisz" does.
TEST_F(PackSettingsScreen, LeavingWithAConfirmedCampaignAsksAndYesStoresIt)
{
    StartIn(2015);
    TPackSettingsFrame *frame = OpenSettings();
    ASSERT_NE(frame, nullptr);
    TPackCampaignFrame *editor = OpenCampaign(*frame);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FMinimumMoney->isVisible());
    TypeMemo(editor->FOrganization, S("Odzysk SA"));
    Click(editor->SaveBeanBtn);
    answers << mrYes;
    OpenFromMenu(S("Opakowania"), S("Ewidencja opakowań"));
    EXPECT_EQ(StoredCampaigns(2015), S("0,0,0,0,Odzysk SA,0"));
}
