// The commune's report of the 2018 form (395), opened from the report list:
// its pages, the KPOK cards added to the register's data, the parameters
// with the demographic factor, and the print routine of its form.
#include "CommunalScreenFixture.h"

#include "BdoKpokEvidenceListUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportElementUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the report editor through the real menus and widgets against seeded rows. SetUp seeds one
// report with one evidence line and swaps the print routine for a recorder; OpenReport leads to
// the editor, NewManagementLine and AddFromKpok go on from there. Edits are made in child frames,
// and the tests read the database after the editor's own save. Rows a single test needs are
// inserted before StartIn.
class CommunalReport2018Edit : public CommunalScreenTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the statements below run through its Execute.
        CommunalScreenTest::SetUp();
        // The real routine is kept so TearDown can put it back; the table of routines is shared
        // beyond this fixture.
        m_print = PrintRoutines().OOK18;
        PrintRoutines().OOK18 = [this](TOOK16ReportParameter &p, IReportHost &) {
            printed << (p.CommunalReport ? p.CommunalReport->Id : 0);
        };
        // The first half of 2018 on the 2016 form and the second on the 2018
        // form (AddReportsOf2018), 3 Mg of 20 03 01 received from the urban area; two finished
        // KPOK cards of 20 03 01 of the half-year received from properties,
        // the second handed to an own department.
        AddReportsOf2018();
        // The evidence line belongs to report 950102, so the reports are added before it. Its 3 Mg
        // and the 2,5 Mg of each card are the numbers the tests count with: 3 + 2,5 gives the 5,5
        // expected after one card.
        Execute({S(R"(INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", )"
                   R"("collected_mass", "stored_mass", "construction_mass", "commune_type", "deleted") VALUES )"
                   R"((950403, 950102, 4049, 3, 0, 0, 0, 0))"),
                 Kpok(950411, "KPOK/2018/11", 0), Kpok(950412, "KPOK/2018/12", 1)});
    }
    void TearDown() override
    {
        // Put back while the fixture still lives, as the recorder writes to its list.
        PrintRoutines().OOK18 = m_print;
        CommunalScreenTest::TearDown();
    }
    // Gives the INSERT of one card. The id is used twice, as the key and as the end of bdo_id, so
    // two cards differ in both; it needs six digits to fill the last group, as 950411 gives
    // 000000950411. A receiverType of 0 is a contractor and 1 an own department. The contractor
    // 300010 is set in either case, so a refusal of the second card rests on receiver_type and not
    // on a missing contractor.
    static QString Kpok(int id, const char *number, int receiverType)
    {
        return S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
                 R"("number", "bdo_id", "status", "version", "wastecode_id", "is_ex", "mass", "corrected_mass", )"
                 R"("planned_date", "transport_date", "receiver_type", "contrahent_id", "transport_type", )"
                 R"("sender_type", "commited", "deleted") VALUES (%1, 199998, 200003, 1000001, 0, 0, '%2', )"
                 R"('c0de0000-0000-4000-8000-000000%1', 7, 2, 4049, 0, 2.5, 2.5, '2018-09-03 08:00:00', )"
                 R"('2018-09-03 08:00:00', %3, 300010, 0, 0, 0, 0))")
            .arg(id)
            .arg(QLatin1String(number))
            .arg(receiverType);
    }
    // Goes from the menu to the list page and the row of report 950102. Gives nullptr when the
    // menu frame, the list or the row is not found, so each test asserts the result before using
    // it.
    TCommunalReport2018EditFrame *OpenReport()
    {
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        auto *list = menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
        if (!list || !ClickRowOf(*list, 950102))
            return nullptr;
        // The button edits the row selected just above, so the click on the row has to come first.
        list->EditBeanBtn->click();
        return TopFrameAs<TCommunalReport2018EditFrame>();
    }
    // The hand-over of 3 Mg of the urban 20 03 01 to MPO Poznań, then the program in 2018.
    void StartIn2018WithHandOver()
    {
        Execute({S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "contrahent_id", )"
                   R"("mass", "from_store_mass", "processing_type", "is_org", "dep_move_type", "deleted") VALUES )"
                   R"((950404, 950403, 300010, 3, 0, 0, 0, 0, 0))")});
        StartIn(2018);
    }
    // "»" on the first hand-over line of page 2: its new management line's editor.
    TCommunalReportElementFrame *NewManagementLine(TCommunalReport2018EditFrame *editor)
    {
        // The page is looked up by its caption, line break included, so a changed caption has to
        // be changed here too.
        editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
        // The button works on the selected hand-over line, so the row is clicked first.
        ClickRow(editor->EvidenceElementGrid[0], 0);
        editor->AddToReportBtn[0]->click();
        return TopFrameAs<TCommunalReportElementFrame>();
    }
    // The KPOK item of the evidence page, then the cards ticked in the chooser and "Wybierz".
    void AddFromKpok(TCommunalReport2018EditFrame *editor, int item, const QList<int> &cards)
    {
        // The item is the position in the menu: 0 takes received cards, 1 cards handed over. The
        // ASSERT macros need a function returning void and leave just this helper when they fail,
        // so callers check the message or the top frame afterwards.
        editor->KpokPopupMenu->actions().at(item)->trigger();
        auto *chooser = TopFrameAs<TBdoKpokEvidenceListFrame>();
        ASSERT_NE(chooser, nullptr);
        ASSERT_FALSE(chooser->ChooseBtn->isHidden());
        Tick(*chooser, cards);
        chooser->ChooseBtn->click();
    }

    // Ids of the reports passed to the print routine, in the order of the calls.
    QList<int> printed;

private:
    // The routine found in SetUp, held for TearDown.
    TPrintRoutine<TOOK16ReportParameter> m_print;
};

// Walks the pages, fills the parameters, and checks that printing waits for a save and that the
// factor is worked out from the three counts typed.
TEST_F(CommunalReport2018Edit, PagesParametersAndTheDemographicFactorOfThe2018Form)
{
    StartIn(2018);
    TCommunalReport2018EditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    QStringList pages;
    for (int i = 0; i < editor->Pager->count(); ++i)
        pages << editor->Pager->tabText(i);
    // Captions are compared with their order and line breaks, so an added, missing or moved page
    // fails here.
    EXPECT_EQ(pages, (QStringList{S("1. Dane z\newidencji"), S("2. Gospoda-\nrowanie"),
                                  S("3. Składowanie pozos-\ntałości z sortowania"), S("4. Wysortowane\nz 20 03 01"),
                                  S("5. Parametry\nraportu")}));
    // The seeded line has commune_type 0, which the grid shows as "(m.)" after the code.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 1), S("20 03 01 (m.)"));
    // "Obszar" belongs to the half-years from 2020.
    EXPECT_FALSE(editor->FCommuneType->isVisibleTo(editor));

    editor->Pager->setCurrentIndex(editor->PageIndex(S("5. Parametry\nraportu")));
    // The report of the previous half-year is already chosen when the page opens; the test picks
    // nothing here.
    EXPECT_EQ(editor->FPreviousSemesterCommunalReport->currentIndex(), 1);
    EXPECT_TRUE(editor->FInhabitantCount->isVisibleTo(editor));
    EXPECT_TRUE(editor->FShowCollectors->isVisibleTo(editor));
    ChooseInCombo(editor->FReportPerson, S("Katarzyna Nowicka"));
    editor->FCalculateRecycling->click();
    // The old text is selected so that typing replaces it. interpretText makes the spin box take
    // the typed text as its value at once, without waiting for the focus to leave.
    const auto retype = [](QSpinBox *spin, const QString &text) {
        spin->setFocus();
        spin->selectAll();
        TypeInto(spin, text);
        spin->interpretText();
    };
    // The counts give 12345 / (10000 + 2000) = 1,02875, which the check below reads as 1029
    // thousandths.
    retype(editor->FInhabitantCount, S("12345"));
    retype(editor->FCitizensCount, S("10000"));
    retype(editor->FVillagersCount, S("2000"));
    // Unsaved parameters must not be printed: this click ends in a message, and the list of
    // printed ids at the end shows that it did not reach the routine.
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zapisać sprawozdanie"));
    editor->SaveBeanBtn->click();
    // The factor is read in whole thousandths, so the comparison does not depend on how the
    // database writes decimals.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("demography" * 1000 AS INTEGER) || '|' || "inhabitant_count" FROM )"
                              R"("communal_report" WHERE "id"=950102)")),
              S("1029|12345"));
    editor->PrintReportBtn->click();
    // Exactly one entry: the click after the save, with the id of the open report.
    EXPECT_EQ(printed, QList<int>{950102});
}

// Received cards raise the received mass of their line; a card is taken once;
// a card handed to an own department is no hand-over to a contractor.
TEST_F(CommunalReport2018Edit, KpokCardsAddToTheRegistersData)
{
    StartIn(2018);
    TCommunalReport2018EditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    // The size is asserted before any item is taken by its position; the text of item 0 then
    // confirms that the position means what AddFromKpok relies on.
    ASSERT_EQ(editor->KpokPopupMenu->actions().size(), 5);
    EXPECT_EQ(editor->KpokPopupMenu->actions().at(0)->text(), S("Dodaj odebrane z KPOK"));

    // "Wybierz" with no card ticked adds nothing.
    AddFromKpok(editor, 0, {});
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    // A refused choice leaves the chooser open, so it is closed by hand to get back to the editor.
    form->Navigator().CloseChildFrame();
    AddFromKpok(editor, 0, {950411});
    // After a successful choice the chooser has closed itself and the same editor is on top again.
    ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor);
    EXPECT_EQ(LastMessage(), S("Dodano dane z 1 KPOK"));
    // 3 Mg of the register and 2,5 Mg of the card; the card joins the existing line of its code.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 2), S("5,5000"));

    // The same card again: it is refused by its number, and the mass stays at 5,5 where a second
    // addition would make 8.
    AddFromKpok(editor, 0, {950411});
    EXPECT_EQ(LastMessage(), S("KPOK KPOK/2018/11 została już dodana do sprawozdania"));
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor);
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 2), S("5,5000"));

    // Item 1 wants cards handed to a contractor; 950412 has receiver_type 1 and is refused
    // although its contractor column is filled.
    AddFromKpok(editor, 1, {950412});
    EXPECT_EQ(LastMessage(), S("KPOK KPOK/2018/12 nie została przekazana do kontrahenta"));
    form->Navigator().CloseChildFrame();

    editor->SaveBeanBtn->click();
    // The stored mass is read in tenths: 5,5 becomes 55.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("collected_mass" * 10 AS INTEGER) FROM "communal_report_evidence" )"
                              R"(WHERE "id"=950403)")),
              S("55"));
}

// A management line of the 2018 form: the ways of handing over of its form,
// and 20 03 01 confirmed only with how it was processed.
TEST_F(CommunalReport2018Edit, MixedWasteIsManagedWithItsProcessingInformation)
{
    // The contractor needs an installation to choose, and the plant has to be there before its
    // list is filled.
    Execute({S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted") )"
               R"(VALUES (950305, 300010, 'Sortownia Koziegłowy', 0))")});
    StartIn2018WithHandOver();
    TCommunalReport2018EditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    TCommunalReportElementFrame *line = NewManagementLine(editor);
    ASSERT_NE(line, nullptr);
    // QComboBox has no getter for whether an entry is enabled, so the flags are read from the
    // items of its model.
    const auto *ways = qobject_cast<const QStandardItemModel *>(line->FManageType->model());
    EXPECT_TRUE(ways->item(0)->isEnabled());
    EXPECT_TRUE(ways->item(1)->isEnabled());
    ASSERT_TRUE(line->FProcessingInfo->isVisibleTo(line));
    ChooseInCombo(line->FManageType, S("zbierającemu"));
    // First save without the processing information: it is refused and the line stays open for the
    // next steps.
    line->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać dodatkowe informacje o przetwarzaniu kodu 20 03 01"));
    ChooseInCombo(line->FProcessingInfo, S("Sortowanie"));
    // The final recycler known: the contractor and its installation.
    line->FHasProcessingInfo->click();
    // With the recycler known, the plant is chosen from a list and its descriptive field gives
    // way.
    EXPECT_FALSE(line->FPlantInfo->isVisibleTo(line));
    ASSERT_TRUE(line->FProcessorPlant->isVisibleTo(line));
    line->FRecyclingMethod->setFocus();
    // One step down in the list picks a method, so that the next save stops at the missing
    // installation.
    QTest::keyClick(line->FRecyclingMethod, Qt::Key_Down);
    line->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać instalację recyklera"));
    // The contractor comes before the plant, as the plant chosen next is one of his.
    ChooseInLookup(line->FSearchContrahent, S("MPO Pozn"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(line->FProcessorL->text(), S("MPO Poznań"));
    ChooseInCombo(line->FProcessorPlant, S("Sortownia Koziegłowy"));
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor);
    EXPECT_EQ(Rows(editor->ReportElementGrid[0]), 1);

    editor->SaveBeanBtn->click();
    // The mass was never typed: the 3 is the whole hand-over, proposed by the editor. The other
    // parts are the way of managing, "Sortowanie" as 4, the ticked box as -1, then the contractor
    // and his plant.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT "manage_type" || ':' || "processing_info" || ':' || CAST("mass" AS INTEGER) )"
                        R"(|| ':' || "has_processing_info" || ':' || "processor_id" || ':' || )"
                        R"("processor_plant_id" FROM "communal_report_element" WHERE "communal_report_id"=950102 )"
                        R"(AND "deleted"=0)")),
        S("0:4:3:-1:300010:950305"));
}

// A sorting rest of the 2018 form: its residue code first (the seven of a
// commune's report), the origin the code gives, and only the masses of that
// origin kept.
TEST_F(CommunalReport2018Edit, ASortingRestTakesItsResidueCodeAndOrigin)
{
    Execute({S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted") )"
               R"(VALUES (950305, 300010, 'Sortownia Koziegłowy', 0))")});
    StartIn(2018);
    TCommunalReport2018EditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(editor->PageIndex(S("3. Składowanie pozos-\ntałości z sortowania")));
    // A new rest opens the code chooser before its own editor, so the code is settled first.
    editor->AddSortingBtn[0]->click();
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    chooser->WasteCodeFilter->setText(S("20 03 01"));
    // A code outside the seven is refused with the list of those allowed, and the same chooser
    // stays open for another try.
    chooser->SelectWasteCodeButton->click();
    EXPECT_EQ(LastMessage(), S("Można wybierać tylko odpady o kodach: 19 12 01, 19 12 07, 19 12 08, 19 12 12, "
                               "19 05 03, 19 05 99, 19 06 04"));
    ASSERT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), chooser);
    chooser->WasteCodeFilter->setText(S("19 05 99"));
    chooser->SelectWasteCodeButton->click();
    auto *rest = TopFrameAs<TCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->TitleLabel->text(), S("19 05 99"));
    // Of mixed waste, and nothing else for this code.
    EXPECT_TRUE(rest->FSourceType->button(1)->isChecked());
    // This code fixes the origin: the other button is disabled, so the user cannot choose it.
    EXPECT_FALSE(rest->FSourceType->button(0)->isEnabled());
    EXPECT_TRUE(rest->FAt4->isVisibleTo(rest));
    EXPECT_FALSE(rest->FSelectiveMass->isVisibleTo(rest));
    EXPECT_FALSE(rest->FNotBioMass->isVisibleTo(rest));
    EXPECT_FALSE(rest->FRateBig->isVisibleTo(rest));
    // Only fields of mixed waste are filled. The stored row must therefore show 2 for the mixed
    // mass, 15 tenths for the 1,5 and 0 for the selective mass.
    Retype(rest->FMixedMass, S("2"));
    Retype(rest->FAt4, S("1,5"));
    rest->PlantKind->button(1)->click();
    ChooseInLookup(rest->FSearchContrahent, S("MPO Pozn"), S("MPO Poznań"), TListChoice::DownReturn);
    ChooseInCombo(rest->FContrahentPlant, S("Sortownia Koziegłowy"));
    rest->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor);
    ASSERT_EQ(Rows(editor->SortingGrid[0]), 1);
    EXPECT_EQ(Cell(editor->SortingGrid[0], 0, 1), S("19 05 99"));

    // A rest of 19 12 12 may come from either; its origin changed is a change.
    editor->AddSortingBtn[0]->click();
    chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    chooser->WasteCodeFilter->setText(S("19 12 12"));
    chooser->SelectWasteCodeButton->click();
    rest = TopFrameAs<TCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    // For this code the selective origin is preset and the mixed one stays open to choice.
    EXPECT_TRUE(rest->FSourceType->button(0)->isChecked());
    EXPECT_TRUE(rest->FSourceType->button(1)->isEnabled());
    EXPECT_TRUE(rest->FRateBig->isVisibleTo(rest));
    rest->PlantKind->button(1)->click();
    ChooseInLookup(rest->FSearchContrahent, S("MPO Pozn"), S("MPO Poznań"), TListChoice::DownReturn);
    ChooseInCombo(rest->FContrahentPlant, S("Sortownia Koziegłowy"));
    rest->SaveBeanBtn->click();
    // The second rest is saved with no masses typed; it then stands in row 1, the one edited next.
    ASSERT_EQ(Rows(editor->SortingGrid[0]), 2);
    ClickRow(editor->SortingGrid[0], 1);
    editor->EditSortingBtn[0]->click();
    rest = TopFrameAs<TCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    // A rest just opened must not count as changed, otherwise the check after the click on the
    // origin would prove nothing.
    EXPECT_FALSE(rest->HasChanges());
    rest->FSourceType->button(1)->click();
    EXPECT_TRUE(rest->HasChanges());
    // The fields follow the origin at once, before any save.
    EXPECT_TRUE(rest->FAt4->isVisibleTo(rest));
    rest->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor);

    editor->SaveBeanBtn->click();
    // The origin is stored as the button's position plus one, so button 1 gives 2.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT W."code" || ':' || R."source_type" || ':' || CAST(R."mixed_mass" AS )"
                        R"(INTEGER) || ':' || CAST(R."selective_mass" AS INTEGER) || ':' || CAST(R."at4" * 10 )"
                        R"(AS INTEGER) FROM "communal_report_sorting_rest" R JOIN "wastecode" W ON )"
                        R"(W."id"=R."wastecode_id" WHERE R."communal_report_id"=950102 AND W."code"='19 05 99')")),
        S("19 05 99:2:2:0:15"));
    // The changed origin has replaced the preset 1 in the database too.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT R."source_type" FROM "communal_report_sorting_rest" R JOIN "wastecode" W ON )"
                        R"(W."id"=R."wastecode_id" WHERE R."communal_report_id"=950102 AND W."code"='19 12 12')")),
        S("2"));
}

// UB1 and UB2 of the 2018 form have three decimals: a stored third decimal
// is shown, survives a save of the rest unchanged, and one typed is stored.
TEST_F(CommunalReport2018Edit, TheBiodegradableSharesKeepThreeDecimals)
{
    // The rest is of selective origin (source_type 1), the one that shows the shares. Both shares
    // have a third decimal that is not zero: cut to two places, 0,405 could not come back as 405
    // thousandths.
    Execute({S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted") )"
               R"(VALUES (950305, 300010, 'Sortownia Koziegłowy', 0))"),
             S(R"(INSERT INTO "communal_report_sorting_rest" ("id", "communal_report_id", "wastecode_id", )"
               R"("contrahent_plant_id", "source_type", "selective_mass", "selective_big", "selective_small", )"
               R"("rate_big", "rate_small", "deleted") VALUES (950501, 950102, 3999, 950305, 1, 3, 1, 2, 0.405, )"
               R"(0.587, 0))")});
    StartIn(2018);
    TCommunalReport2018EditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(editor->PageIndex(S("3. Składowanie pozos-\ntałości z sortowania")));
    ASSERT_EQ(Rows(editor->SortingGrid[0]), 1);
    const QString stored = S(R"(SELECT CAST("rate_big" * 1000 AS INTEGER) || '|' || CAST("rate_small" * 1000 AS )"
                             R"(INTEGER) FROM "communal_report_sorting_rest" WHERE "id"=950501)");
    // The cases run on the same row in this order. The first saves with nothing typed and must
    // leave 405 and 587; the second types 0,596 into UB2 and must leave UB1 alone.
    const struct
    {
        const char *small; // typed into UB2, or nothing
        const char *rates;
    } cases[] = {{nullptr, "405|587"}, {"0,596", "405|596"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rates);
        ClickRow(editor->SortingGrid[0], 0);
        editor->EditSortingBtn[0]->click();
        auto *rest = TopFrameAs<TCommunalReportSortingRestFrame>();
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->FRateBig->text(), S("0,405"));
        // A share rounded while loading would show here as a change the user did not make.
        EXPECT_FALSE(rest->HasChanges());
        if (c.small)
            Retype(rest->FRateSmall, S(c.small));
        // Old messages are dropped, so that one reported below belongs to this save.
        messages.clear();
        rest->SaveBeanBtn->click();
        ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor) << LastMessage().toStdString();
        // The rest goes to the database with the report's own save; the editor stays open for the
        // next case.
        editor->SaveBeanBtn->click();
        EXPECT_EQ(CommittedText(stored), S(c.rates));
    }
}

// A hand-over line goes only while nothing of it was managed.
TEST_F(CommunalReport2018Edit, AHandOverLineGoesOnlyWhileNothingOfItIsManaged)
{
    StartIn2018WithHandOver();
    TCommunalReport2018EditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    // Evidence lines are deleted from 2019 on.
    EXPECT_FALSE(editor->DeleteEvidenceBtn->isVisibleTo(editor));
    // Manages 0,5 of the 3 Mg handed over, which is enough to block the deletion.
    TCommunalReportElementFrame *line = NewManagementLine(editor);
    ASSERT_NE(line, nullptr);
    ChooseInCombo(line->FManageType, S("zbierającemu"));
    ChooseInCombo(line->FProcessingInfo, S("Składowanie"));
    Retype(line->FMass, S("0,5"));
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReport2018EditFrame>(), editor);

    ClickRow(editor->EvidenceElementGrid[0], 0);
    // Refused, with both masses named in the message so the user sees what stands in the way.
    editor->DeleteHandOverBtn->click();
    EXPECT_EQ(LastMessage(), S("Nie można usuwać pozycji, która ma już gospodarowanie.<br>Masa przekazana: 3,0000 "
                               "zagospodarowana 0,5000"));
    ClickRow(editor->ReportElementGrid[0], 0);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    answers << mrYes;
    editor->RemoveFromReportBtn[0]->click();
    ClickRow(editor->EvidenceElementGrid[0], 0);
    answers << mrYes;
    editor->DeleteHandOverBtn->click();
    // The question itself is the last message, so the deletion was asked about and not refused
    // this time.
    EXPECT_EQ(LastMessage(), S("Czy usunąć pozycję gospodarowanie"));
    EXPECT_EQ(Rows(editor->EvidenceElementGrid[0]), 0);
    // With its one hand-over gone, the evidence line shows nothing handed over.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 4), S("0,0000"));

    editor->SaveBeanBtn->click();
    // Deleting marks the row with -1 and keeps it in the table.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report_evidence_elem" WHERE "id"=950404)")), S("-1"));
}

// From 2019 an evidence line goes once it has no hand-over lines.
TEST_F(CommunalReport2018Edit, AnEvidenceLineGoesOnceItsHandOversAreGone)
{
    // A report of 2019 with one evidence line and one hand-over of its 3 Mg, each row pointing to
    // the one before it, so the order of the inserts matters.
    Execute({S(R"(INSERT INTO "communal_report" ("id", "department_id", "period_id", "commune_info_id", )"
               R"("semester", "commune_kind", "report_type", "report_version", "zero_report", "contract_kind", )"
               R"("date", "deleted") VALUES (950501, 200003, %1, 216011, 0, 2, 0, 1, 0, 0, )"
               R"('2019-07-10 10:00:00', 0))")
                 .arg(PeriodId(2019)),
             S(R"(INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", )"
               R"("collected_mass", "stored_mass", "construction_mass", "commune_type", "deleted") VALUES )"
               R"((950502, 950501, 4049, 3, 0, 0, 0, 0))"),
             S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "contrahent_id", )"
               R"("mass", "from_store_mass", "processing_type", "is_org", "dep_move_type", "deleted") VALUES )"
               R"((950503, 950502, 300010, 3, 0, 0, 0, 0, 0))")});
    StartIn(2019);
    // The same way as OpenReport, which is bound to report 950102, but to the row of the 2019
    // report.
    auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
    auto *list = menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 950501));
    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TCommunalReport2018EditFrame>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->DeleteEvidenceBtn->isVisibleTo(editor));
    ClickRow(editor->EvidenceGrid, 0);
    // A yes is waiting, yet the line must stay: confirming does not get past the check for
    // hand-over lines.
    answers << mrYes;
    editor->DeleteEvidenceBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy najpierw usunąć dane o gospodarowaniu dla danego kodu"));
    ASSERT_EQ(Rows(editor->EvidenceGrid), 1);

    // The hand-over is deleted on page 2 and the evidence line on page 1, so the page is changed
    // between the two.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
    ClickRow(editor->EvidenceElementGrid[0], 0);
    answers << mrYes;
    editor->DeleteHandOverBtn->click();
    editor->Pager->setCurrentIndex(0);
    ClickRow(editor->EvidenceGrid, 0);
    answers << mrYes;
    // The same click as before now succeeds, since the line has no hand-over left.
    editor->DeleteEvidenceBtn->click();
    EXPECT_EQ(Rows(editor->EvidenceGrid), 0);
    editor->SaveBeanBtn->click();
    // Here too the row stays in the table, marked with -1 by the save.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report_evidence" WHERE "id"=950502)")), S("-1"));
}

} // namespace
