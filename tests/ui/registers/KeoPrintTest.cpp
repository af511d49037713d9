// Printing KEO cards: the options of panel 91 by year, one card from the
// card editor, and the cards ticked in panel 98, printed or saved each into
// a PDF file of its own. A recording routine stands for the printouts.
#include "KeoScreenFixture.h"

#include "BeansCompanies.h"
#include "ChargesReportUnit.h"
#include "KeoPdfExportUnit.h"
#include "PrintKeoUnit.h"
#include "PrintReportUnit.h"
#include "ReportHostUnit.h"
#include "ReportPreview.h"
#include "TestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// One run of the recording routine. The values are copied out while the routine runs, because the
// Selected flag is dropped again once the print is over and could not be read from the cards
// afterwards.
struct TPrinted
{
    QStringList numbers; // of the cards flagged Selected
    TPersonPtr person;
    QDate from, to;
    bool monthSum = false, sumRow = false;
    QString file;
};

class KeoPrint : public KeoScreenTest
{
protected:
    // The real routine is kept before the recorder takes its place, so TearDown can put it back.
    // The recorder captures this fixture, so it must not stay installed once the fixture is gone.
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        m_saved = PrintRoutines().Keo;
        PrintRoutines().Keo = [this](TKeoReportParameter &parameter, IReportHost &) {
            TPrinted run;
            // The parameter may carry cards that take no part in the print; the Selected flag
            // decides, so the recorder notes the numbers of flagged cards alone.
            for (const TKeoPtr &card : parameter.Keos)
                if (card->Selected)
                    run.numbers << card->number.text();
            run.person = parameter.Person;
            run.from = parameter.DateFrom.date();
            run.to = parameter.DateTo.date();
            run.monthSum = parameter.MonthSum;
            run.sumRow = parameter.SumRow;
            run.file = parameter.PdfFileName;
            printed << run;
        };
    }
    void TearDown() override
    {
        PrintRoutines().Keo = m_saved;
        KeoScreenTest::TearDown();
    }
    // A card of the year with this number, of a code of chapter 01.
    static QString CardRow(int id, int year, const QString &number)
    {
        // The values are pasted into the SQL text as they are, so a number must not contain an
        // apostrophe. PeriodId turns the year into the key of its period: 2010 gives 100 + (2010 -
        // 2009) = 101, and 2017 gives 108. The id must be one the sample data does not use.
        return S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                 R"("is_ex", "deleted") VALUES (%1, '%2', 200003, %3, 3003, 0, 0, 0))")
            .arg(id)
            .arg(number)
            .arg(PeriodId(year));
    }
    // The callers check the result for null before they use it, since another frame may be on top
    // when a click did not open the options.
    TPrintKeoFrame *Options() const { return TopFrameAs<TPrintKeoFrame>(); }

    QList<TPrinted> printed;

private:
    TPrintRoutine<TKeoReportParameter> m_saved;
};

TEST_F(KeoPrint, TheOptionsFollowTheYearAndOneCardIsPrinted)
{
    Execute(
        {CardRow(208501, 2010, S("1/2010")), CardRow(208502, 2014, S("1/2014")), CardRow(208503, 2016, S("1/2016"))});
    // The program starts in a year that none of the cases uses, so the first PickYear is a real
    // change of period as well.
    StartIn(2017);
    struct TCase
    {
        int year;
        int card;
        int height;
        bool sumRowBox, personBox;
        QDate from, to;
    };
    // The proposed range runs from the start of the year before to the end of the year after: for
    // 2014, from 1 January 2013 to 31 December 2015. The frame is 28 higher in the case that shows
    // the sum row box. The cases fix what these three years show, not the exact year in which a
    // box first appears.
    const TCase cases[] = {{2010, 208501, 200, false, false, QDate(2009, 1, 1), QDate(2011, 12, 31)},
                           {2014, 208502, 200, false, true, QDate(2013, 1, 1), QDate(2015, 12, 31)},
                           {2016, 208503, 228, true, true, QDate(2015, 1, 1), QDate(2017, 12, 31)}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.year);
        PickYear(c.year);
        TKeoFrame *card = OpenCard(c.card);
        ASSERT_NE(card, nullptr);
        // Emptied in each round, so that the size of 1 checked below counts this card's print
        // alone.
        printed.clear();
        card->PrintKeoButton2->click();
        TPrintKeoFrame *options = Options();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->height(), c.height);
        // isHidden reads the box's own state, where isVisible would also depend on whether its
        // parents are on screen.
        EXPECT_EQ(!options->FPrintSumCB->isHidden(), c.sumRowBox);
        EXPECT_EQ(!options->PrintPersonCB->isHidden(), c.personBox);
        EXPECT_FALSE(options->MonthSum->isHidden());
        EXPECT_FALSE(options->DateCheckBox->isChecked());
        EXPECT_FALSE(options->FDateFrom->isEnabled());
        // Ticked just where the box is offered, so the recorded sumRow must equal sumRowBox: true
        // for 2016, false for 2010 and 2014.
        if (c.sumRowBox)
            options->FPrintSumCB->setChecked(true);
        options->MonthSum->setChecked(true);
        options->PrintKeoButton->click();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].numbers, QStringList{S("1/%1").arg(c.year)}) << "the card takes part in the print";
        EXPECT_EQ(printed[0].from, c.from);
        EXPECT_EQ(printed[0].to, c.to);
        EXPECT_EQ(printed[0].sumRow, c.sumRowBox);
        EXPECT_TRUE(printed[0].monthSum);
        // No person is passed even where the person box is offered, because nobody has ticked it.
        EXPECT_EQ(printed[0].person, nullptr);
        EXPECT_TRUE(printed[0].file.isEmpty());
        EXPECT_FALSE(card->Card->Selected) << "and no longer after it";
        EXPECT_EQ(TopFrameAs<TKeoFrame>(), card) << "the options close";
        // The ticks are taken back so that they cannot carry over into the next round. The pointer
        // is used after the options have closed, so closing the frame must not delete it.
        options->FPrintSumCB->setChecked(false);
        options->MonthSum->setChecked(false);
    }

    // The user's own dates, and the preparing person: chosen, or refused without one.
    TKeoFrame *card = TopFrameAs<TKeoFrame>();
    // The card of 2016 is still on top from the last round, and its options are among those that
    // offer the person box.
    card->PrintKeoButton2->click();
    TPrintKeoFrame *options = Options();
    ASSERT_NE(options, nullptr);
    options->DateCheckBox->click();
    EXPECT_TRUE(options->FDateFrom->isEnabled());
    options->FDateFrom->setDate(QDate(2016, 3, 1));
    options->FDateTo->setDate(QDate(2016, 5, 31));
    options->PrintPersonCB->click();
    ASSERT_FALSE(options->FReportPerson->isHidden());
    // Index -1 clears the choice, whatever person the box proposed by itself.
    options->FReportPerson->setCurrentIndex(-1);
    printed.clear();
    options->PrintKeoButton->click();
    EXPECT_EQ(LastMessage(), "Wybierz osobę sporządzającą");
    EXPECT_TRUE(printed.isEmpty());
    // After the refusal the same options are still in use, so the dates set above must survive it.
    // Were the name not in the list, findText would give -1 and the print would be refused again,
    // which the size check below would catch.
    options->FReportPerson->setCurrentIndex(options->FReportPerson->findText(S("Katarzyna Nowicka")));
    options->PrintKeoButton->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].from, QDate(2016, 3, 1));
    EXPECT_EQ(printed[0].to, QDate(2016, 5, 31));
    ASSERT_NE(printed[0].person, nullptr);
    EXPECT_EQ(printed[0].person->Id, 200011);
}

TEST_F(KeoPrint, TheTickedCardsArePrintedOrSavedEachIntoItsFile)
{
    Execute(
        {CardRow(208511, 2017, S("1/2017")), CardRow(208512, 2017, S("2/2017")), CardRow(208513, 2017, S("3/2017"))});
    StartIn(2017);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->PrintAllKeoBtn->click();
    auto *choice = TopFrameAs<TKeoPdfExportFrame>();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->AddBeanBtn->isHidden());
    // Three of the seven are the cards inserted above; the other four come from the sample data.
    EXPECT_EQ(choice->Beans.size(), 7u) << "the department's cards of the year";

    choice->PrintAllBtn->click();
    EXPECT_EQ(LastMessage(), "Nie wybrano żadnych kart");
    choice->SaveAllBtn->click();
    EXPECT_EQ(LastMessage(), "Nie wybrano żadnych kart");

    // The header box ticks every card, and unticks them again.
    choice->BeanGridHeaderClickCell(choice->SelectionColumn);
    EXPECT_TRUE(std::all_of(choice->Beans.begin(), choice->Beans.end(), [](const TKeoPtr &c) { return c->Selected; }));
    // The second click leaves no card ticked, so the three cells clicked next are the whole
    // selection.
    choice->BeanGridHeaderClickCell(choice->SelectionColumn);
    EXPECT_TRUE(std::none_of(choice->Beans.begin(), choice->Beans.end(), [](const TKeoPtr &c) { return c->Selected; }));

    for (int id : {208511, 208512, 208513})
        choice->BeanGridClickCell(GridRowOfId(*choice->BeanGrid, id), choice->SelectionColumn);
    // The folder dialog cancelled, then left empty.
    std::optional<QString> chosen;
    // The lambda reads chosen by reference, so each later assignment sets the next answer of the
    // dialog: no value for a cancelled dialog, an empty string for a confirmed one without a
    // folder, then a real path.
    KeoPdfFolderChooser() = [&](const QString &) { return chosen; };
    // The refusals from above are cleared first, since a cancelled dialog has to add no message at
    // all.
    messages.clear();
    choice->SaveAllBtn->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(TopFrameAs<TKeoPdfExportFrame>(), choice);
    chosen = QString();
    choice->SaveAllBtn->click();
    EXPECT_EQ(LastMessage(), "Należy wybrać folder do zapisu");

    const QString target = folder.Path(S("pdf"));
    chosen = target;
    choice->SaveAllBtn->click();
    TPrintKeoFrame *options = Options();
    ASSERT_NE(options, nullptr);
    // The recorder writes nothing to disk, so the checks below concern the file names handed to
    // the routine, not files in the folder.
    printed.clear();
    options->PrintKeoButton->click();
    ASSERT_EQ(printed.size(), 3);
    QStringList files;
    for (const TPrinted &run : printed) {
        // Each run sees one flagged card, although three are ticked: the flags are narrowed to a
        // single card for each file.
        EXPECT_EQ(run.numbers.size(), 1);
        files << run.file;
    }
    // The slash of the number cannot stand in a file name and becomes a space: 1/2017 gives "keo 1
    // 2017.pdf".
    EXPECT_EQ(files, (QStringList{target + S("/keo 1 2017.pdf"), target + S("/keo 2 2017.pdf"),
                                  target + S("/keo 3 2017.pdf")}));
    EXPECT_EQ(LastMessage(), S("Zapisano 3 karty w folderze ") + target);
    EXPECT_EQ(TopFrameAs<TKeoPdfExportFrame>(), choice);
    EXPECT_EQ(TKeoPdfExportFrame::LastFolder, target);

    // "Drukuj...": one print of the ticked cards.
    choice->PrintAllBtn->click();
    options = Options();
    ASSERT_NE(options, nullptr);
    printed.clear();
    options->PrintKeoButton->click();
    ASSERT_EQ(printed.size(), 1);
    // All three cards are flagged again, so the ticks outlast the saving, which flagged them one
    // at a time.
    EXPECT_EQ(printed[0].numbers, (QStringList{S("1/2017"), S("2/2017"), S("3/2017")}));
    EXPECT_TRUE(printed[0].file.isEmpty());

    // Shown again, nothing is ticked.
    choice->CloseBtn->click();
    list->PrintAllKeoBtn->click();
    choice = TopFrameAs<TKeoPdfExportFrame>();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(std::none_of(choice->Beans.begin(), choice->Beans.end(), [](const TKeoPtr &c) { return c->Selected; }));

    // Polish has three forms here, and the counts 1, 4 and 5 pick one each: "kartę", "karty",
    // "kart".
    for (const auto &[count, text] :
         {std::pair{1, "Zapisano 1 kartę w folderze /d"}, std::pair{4, "Zapisano 4 karty w folderze /d"},
          std::pair{5, "Zapisano 5 kart w folderze /d"}})
        EXPECT_EQ(SavedPdfFilesMessage(count, S("/d")), S(text));
}

} // namespace

namespace {

// The printouts themselves, in their preview, exported as the user does: "Eksport", "Plik PDF".
class PdfExportNames : public KeoScreenTest
{
protected:
    void TearDown() override
    {
        // The hook set in the test refers to the test's local variables, so it must be cleared
        // once the test body has ended.
        ReportSaveFileDialogHook = nullptr;
        KeoScreenTest::TearDown();
    }
    // Once the preview is up: "Eksport" clicked, "Plik PDF" clicked in its menu, the preview closed.
    void ExportFromTheNextPreview()
    {
        // This has to be called before the click that prints. The preview is modal and holds that
        // click until it closes, so the work is queued and runs inside the preview's own event
        // loop.
        QTimer::singleShot(0, [this] {
            auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget());
            if (!preview) {
                ADD_FAILURE() << "no preview";
                return;
            }
            // Queued before "Eksport" is clicked for the same reason: the open menu holds the
            // click until an item is chosen.
            QTimer::singleShot(0, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu) {
                    ADD_FAILURE() << "no export menu";
                    return;
                }
                for (QAction *item : menu->actions())
                    if (item->text() == S("Plik PDF"))
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            });
            QTest::mouseClick(preview->ExportButton(), Qt::LeftButton);
            // Escape closes the preview after the export; without it the click that started the
            // print would not return.
            QTest::keyClick(preview, Qt::Key_Escape);
        });
    }

    QStringList proposed;
};

} // namespace

// A card's PDF is proposed under its number, and the fees report printed next proposes its own name
// in the folder the card went to: "Tak" to replacing a file never meets the card's.
TEST_F(PdfExportNames, EachPrintoutProposesItsOwnFileName)
{
    TTestFolder saved;
    // Stands for the save dialog: it notes the whole suggested path but answers with the same file
    // name inside the test's folder, so the export really writes a file there.
    ReportSaveFileDialogHook = [&](QWidget *, const QString &, const QString &suggested, const QString &) {
        proposed << suggested;
        return saved.Path(QFileInfo(suggested).fileName());
    };
    StartIn(2017);
    TKeoFrame *card = OpenCard(207123);
    ASSERT_NE(card, nullptr);
    const QString number = card->Card->number.text();
    QTest::mouseClick(card->PrintKeoButton2, Qt::LeftButton);
    auto *options = TopFrameAs<TPrintKeoFrame>();
    ASSERT_NE(options, nullptr);
    ExportFromTheNextPreview();
    QTest::mouseClick(options->PrintKeoButton, Qt::LeftButton);
    ASSERT_EQ(proposed.size(), 1) << messages.join('\n').toStdString();
    // Only the file name is compared, as the first suggestion may lie in any folder. The expected
    // name is built from the card's own number, with runs of spaces reduced to one by
    // simplified().
    EXPECT_EQ(QFileInfo(proposed[0]).fileName(), S("keo %1.pdf").arg(SanitizeFileName(number).simplified()));
    EXPECT_TRUE(QFileInfo::exists(saved.Path(QFileInfo(proposed[0]).fileName())));

    auto *report = dynamic_cast<TChargesReportFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Sprawozdanie")));
    ASSERT_NE(report, nullptr);
    report->FVoivodship->setCurrentIndex(report->FVoivodship->findText(S("wielkopolskie")));
    // findText gives -1 for an unknown name, which would leave the box without a choice; the test
    // stops here in that case.
    ASSERT_GE(report->FVoivodship->currentIndex(), 0);
    ExportFromTheNextPreview();
    QTest::mouseClick(report->PrintOplatyReportButton, Qt::LeftButton);
    ASSERT_EQ(proposed.size(), 2) << messages.join('\n').toStdString();
    // Here the whole path counts: the folder is the one the hook answered with for the card, and
    // the name is the report's own.
    EXPECT_EQ(proposed[1], saved.Path(S("opłaty środowiskowe 2017.pdf")));
    // Had both printouts used one name, the second would have replaced the first and a single file
    // would be left.
    EXPECT_EQ(QDir(saved.Path()).entryList(QDir::Files).size(), 2) << "the card's file stays";
}
