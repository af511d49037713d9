// The communes a department serves (61): the list, deletion with the checks
// of the register, the carry-over to the next year through the progress
// panel, and the editor of one entry (144).
#include "CommunalScreenFixture.h"

#include "AdministrativeSelevtionUnit.h"
#include "BaseProgressUnit.h"
#include "CommuneInfoUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

namespace {

class CommunesServed : public CommunalScreenTest
{
protected:
    // Picks the first entry whose text holds `part`, as the user does in the list.
    static void ChooseContaining(QComboBox *combo, const QString &part)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        const int index = int(items.indexOf(QRegularExpression(QRegularExpression::escape(part) + S(".*"))));
        ASSERT_GE(index, 0) << items.join(S(", ")).toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // Kórnik, a second commune of the poviat, served in 2018 and already in 2019.
    static constexpr int Kornik = 950001;
    void AddKornik()
    {
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "commune_type", "household_nr", "deleted") VALUES (950001, 7, 443, 2784, 200003, )"
                   R"(1000001, 2, 40, 0))"),
                 S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "deleted") VALUES (950002, 7, 443, 2784, 200003, 1000002, 0))")});
    }
};

TEST_F(CommunesServed, CarriesTheTickedCommunesOverAndGoesOnPastOneTheNextYearHas)
{
    AddKornik();
    Execute({S(R"(UPDATE "commune_info" SET "commune_type"=2, "household_nr"=120, "name"='Urząd Gminy' )"
               R"(WHERE "id"=216011)")});
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ShownIds(*list), (QList<int>{Kornik, Swarzedz}));
    EXPECT_EQ(list->BeanGrid->Model->CellText(1, 2), S("Swarzędz (miejsko-wiejska)"));

    list->MoveKeoToNextYearBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć gminy na liście"));
    Tick(*list, {Kornik, Swarzedz});
    list->MoveKeoToNextYearBtn->click();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Przenieś gminę na kolejny rok"));
    progress->SaveBeanBtn->click();
    EXPECT_EQ(progress->LogLines(), (QStringList{S("Nie przeniesiono gminy Kórnik (miejsko-wiejska) - już "
                                                   "istnieje"),
                                                 S("Zadanie zostało zakończone")}));
    EXPECT_EQ(CommittedText(S(R"(SELECT "household_nr" || '|' || "commune_type" || '|' || COALESCE(NULLIF("name", )"
                              R"(''), '-') FROM "commune_info" WHERE "commune_id"=2791 AND "period_id"=1000002 AND )"
                              R"("department_id"=200003)")),
              S("120|2|-"));
}

TEST_F(CommunesServed, DeletionIsRefusedWhileTheRegisterUsesTheCommune)
{
    AddKornik();
    // A card of Kórnik's waste in another department.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "communal", "commune_id", )"
               R"("deleted") SELECT 950010, 'KEO-K', 199999, 1000001, -1, "commune_id", 0 FROM "commune_info" )"
               R"(WHERE "id"=950001)")});
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć gminę na liście"));
    ASSERT_TRUE(ClickRowOf(*list, Kornik));
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Nie można usunąć gminy, dla której jest prowadzona ewidencja"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "commune_info" WHERE "id"=950001)")), S("0"));

    Execute({S(R"(UPDATE "keo" SET "deleted"=-1 WHERE "id"=950010)")});
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć gminę <sel>Kórnik (miejsko-wiejska)</sel>?"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "commune_info" WHERE "id"=950001)")), S("-1"));
    EXPECT_TRUE(Toasts().contains(S("Gmina została usunięta")));
    EXPECT_EQ(ShownIds(*list), QList<int>{Swarzedz});
}

TEST_F(CommunesServed, NewCommuneWithItsOwnPatternsIsStored)
{
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TCommuneInfoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa gmina"));

    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Musisz wybrać gminę"));
    ChooseContaining(editor->Area->VoivodshipCombo, S("wielkopolskie"));
    ChooseContaining(editor->Area->PoviatCombo, S("poznański"));
    ChooseContaining(editor->Area->CommuneCombo, S("Swarzędz"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Wybrana gmina jest już na liście"));
    ChooseContaining(editor->Area->CommuneCombo, S("Kórnik"));
    EXPECT_FALSE(editor->FTeryt->text().isEmpty());
    editor->FCommuneType->button(2)->click();

    editor->Pager->setCurrentIndex(editor->PageIndex(S("Numeracja dokumentów")));
    editor->FCustomKpoPatterns->click();
    ChooseInCombo(editor->FCardType, S("Przekazane z nieruchomości"));
    QLineEdit *given = editor->FPatterns[1];
    given->selectAll();
    given->del();
    TypeInto(given, S("[L]/[K]/[R]"));
    EXPECT_EQ(editor->FExampleL->text(), S("17/200301/2018"));
    TypeInto(given, S("/0123456789012345678901234567890123456789"));
    EXPECT_EQ(given->text().size(), 50);

    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT "commune_type" || '|' || "custom_kpo_patterns" || '|' || )"
                              R"("pattern_communal_given" FROM "commune_info" WHERE "department_id"=200003 AND )"
                              R"("period_id"=1000001 AND "deleted"=0 AND "id" <> 216011)")),
              S("2|-1|[L]/[K]/[R]/0123456789012345678901234567890123456789").left(55));
}

// From 2020 the area is not asked and the collection point's register kind
// is; from 2021 the KPO page is gone.
TEST_F(CommunesServed, PagesAndFieldsFollowTheYear)
{
    for (int year : {2018, 2020, 2021}) {
        StartIn(year);
        TCommuneInfoListFrame *list = OpenCommunes();
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        auto *editor = TopFrameAs<TCommuneInfoFrame>();
        ASSERT_NE(editor, nullptr);
        SCOPED_TRACE(year);
        EXPECT_EQ(editor->FCommuneType->button(0)->isVisibleTo(editor), year < 2020);
        EXPECT_EQ(editor->FPszokKeoType->button(0)->isVisibleTo(editor), year >= 2020);
        // A new entry from 2020 keeps KEOK cards at the collection point.
        EXPECT_EQ(editor->FPszokKeoType->checkedId(), year >= 2020 ? 1 : -1);
        EXPECT_EQ(editor->Pager->isTabVisible(editor->PageIndex(S("KPO"))), year <= 2020);
        if (year == 2020) {
            // The register kind alone is a change to save.
            editor->FPszokKeoType->button(0)->click();
            EXPECT_TRUE(editor->HasChanges());
        }
        form.reset();
    }
}

} // namespace
