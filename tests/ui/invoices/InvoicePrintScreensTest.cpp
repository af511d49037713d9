// Printing invoices from the screens: the editor's "Drukuj..." with the
// print options of panel 340, and the export lists (256, 347) whose ticked
// invoices are printed together or saved each into a PDF file. A recording
// routine stands for the printout.
#include "../registers/KeoScreenFixture.h"
#include "InvoiceRows.h"

#include "ApplicationSettingsUnit.h"
#include "InvoicePdfExportUnit.h"
#include "InvoicePrintUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "KeoPdfExportUnit.h"
#include "PrintFuelUnit.h"
#include "PrintReportUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QTest>

namespace {

// Opens the invoice screens from the menu and clicks through them, with the print routines
// replaced by lambdas that record what they are handed. The routines and the PDF folder chooser
// are shared by the whole process, so SetUp saves them and TearDown puts them back. Each Print
// click that goes through ends in a lambda that appends to "printed" or "registers". The tests
// then compare those lists, so they have to empty them between clicks whose results are counted.
struct TPrinted
{
    QStringList numbers; // of the invoices flagged Selected
    int copies = 0;
    bool titles = false;
    QDate duplicate;
    QString file;
};

// The recording lambdas capture this fixture, so they must not stay installed once a test ends.
class InvoicePrint : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        Execute(InvoiceRows::Sample2025() + InvoiceRows::MarginInvoices2025());
        m_saved = PrintRoutines().Invoice;
        m_savedRegister = PrintRoutines().InvoiceList;
        PrintRoutines().InvoiceList = [this](TInvoiceReportReportParameter &parameter, IReportHost &) {
            registers << TRegister{parameter.DateFrom.date(), parameter.DateTo.date(), parameter.Margin};
        };
        // Saved here although only one test replaces it: TearDown then restores it even when a
        // failed ASSERT leaves that test early.
        m_folderChooser = KeoPdfFolderChooser();
        // One TPrinted is added per call, so the size of "printed" is the number of separate print
        // runs, not of invoices.
        PrintRoutines().Invoice = [this](TInvoiceReportParameter &parameter, IReportHost &) {
            TPrinted run;
            // The numbers are copied during the call because the ticks do not last: the editor's
            // invoice is no longer Selected once its options have closed.
            for (const TInvoicePtr &invoice : parameter.Invoices)
                if (invoice->Selected)
                    run.numbers << invoice->number.text();
            run.copies = parameter.Copies;
            run.titles = parameter.PrintTitles;
            run.duplicate = parameter.DuplicateDate.date();
            run.file = parameter.PdfFileName;
            printed << run;
        };
    }
    void TearDown() override
    {
        PrintRoutines().Invoice = m_saved;
        PrintRoutines().InvoiceList = m_savedRegister;
        // Reset to empty, not to a saved value, as SetUp keeps no copy of it.
        OnPrintDateRange() = nullptr;
        KeoPdfFolderChooser() = m_folderChooser;
        KeoScreenTest::TearDown();
    }
    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A radio button clicked on its mark, as a user does.
    static void ClickRadio(QButtonGroup *group, int id)
    {
        // The id must belong to the group: button() returns null for an unknown one, and its
        // height is read next.
        QAbstractButton *button = group->button(id);
        // A click in the middle of a wide button could miss its mark and text, so the point is 8
        // pixels from the left edge at half height.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The list of the kind opened from the menu on December 2025.
    template <typename List> List *OpenList(const QString &item)
    {
        auto *list = dynamic_cast<List *>(OpenFromMenu(S("Faktury"), item));
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null goes back for the caller to assert on.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // Lets the drop-down's type-ahead interval run out, so "Gru" starts a new search and
        // selects "grudzień".
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(list->FMonth, S("Gru"));
        return list;
    }
    // Null when another frame is on top, so callers assert on it before use.
    TInvoicePrintFrame *Options() const { return TopFrameAs<TInvoicePrintFrame>(); }

    QList<TPrinted> printed;

    struct TRegister
    {
        QDate from;
        QDate to;
        bool margin = false;
        // Compares both dates and the margin flag, which lets a test check the whole list with one
        // EXPECT_EQ.
        bool operator==(const TRegister &) const = default;
    };
    QList<TRegister> registers;

private:
    TPrintRoutine<TInvoiceReportParameter> m_saved;
    TPrintRoutine<TInvoiceReportReportParameter> m_savedRegister;
    // No value means the dialog was cancelled; an empty string means it was accepted without a
    // folder.
    std::function<std::optional<QString>(const QString &)> m_folderChooser;
};

TEST_F(InvoicePrint, TheEditorPrintsItsStoredInvoiceWithTheCopiesChosen)
{
    StartIn(2025);
    // Must be set before the options open: the first case picks nothing and expects this setting's
    // single titled copy.
    Settings().InvoicePrintType = 1;
    auto *list = OpenList<TInvoiceVatListFrame>(S("Faktury VAT"));
    ASSERT_NE(list, nullptr);
    // A new invoice has nothing stored to print yet.
    Click(list->AddBeanBtn);
    auto *editor = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->PrintBtn->isEnabled());
    Click(editor->CloseBeanBtn);

    list = TopFrameAs<TInvoiceVatListFrame>();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, 310001);
    Click(list->EditBeanBtn);
    editor = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->PrintBtn->isEnabled());

    // The setting's choice first: "oryginał".
    const struct
    {
        // The button's id in FPrintType; -1 leaves the preselected button as it is.
        int choice;
        int copies;
        bool titles;
        bool date;
    } cases[] = {
        {-1, 1, true, false}, {0, 3, true, false}, {2, 2, true, false}, {3, 4, true, true}, {4, 1, false, false}};
    // The order matters: the last row leaves choice 4 behind, and the loop after this one starts
    // from it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        Click(editor->PrintBtn);
        TInvoicePrintFrame *options = Options();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->CaptionLabel->text(), S("Opcje wydruku"));
        if (c.choice >= 0)
            ClickRadio(options->FPrintType, c.choice);
        // Checked on each row, so choice 4 also proves that the date disappears again after choice
        // 3 showed it.
        EXPECT_EQ(!options->FDuplicateDate->isHidden(), c.date);
        if (c.date) {
            options->FDuplicateDate->setFocus();
            // Typing starts in the day and moves on as each section fills: 05, 03, 2024 gives 5
            // March 2024.
            options->FDuplicateDate->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(options->FDuplicateDate, S("05032024"));
        }
        printed.clear();
        Click(options->PrintButton);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].numbers, QStringList{S("12/12/2025")});
        EXPECT_EQ(printed[0].copies, c.copies);
        EXPECT_EQ(printed[0].titles, c.titles);
        if (c.date)
            EXPECT_EQ(printed[0].duplicate, QDate(2024, 3, 5));
        EXPECT_TRUE(printed[0].file.isEmpty());
        EXPECT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor) << "the options close";
        EXPECT_FALSE(editor->Bean()->Selected) << "and the invoice is no longer ticked";
    }

    // The last choice stays ("bez nagłówka") until the setting changes: then the new setting ("kopia").
    for (const auto &[setting, copies, titles] : {std::tuple{1, 1, false}, std::tuple{2, 2, true}}) {
        // Setting 1 is already in force, so nothing changes and choice 4 still gives one copy
        // without titles. Setting 2 is a real change, so it replaces that choice and gives two
        // titled copies.
        Settings().InvoicePrintType = quint8(setting);
        Click(editor->PrintBtn);
        TInvoicePrintFrame *options = Options();
        ASSERT_NE(options, nullptr);
        printed.clear();
        Click(options->PrintButton);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].copies, copies) << setting;
        EXPECT_EQ(printed[0].titles, titles) << setting;
    }
}

TEST_F(InvoicePrint, TheTickedInvoicesArePrintedTogetherOrSavedEachIntoItsFile)
{
    StartIn(2025);
    auto *list = OpenList<TInvoiceVatListFrame>(S("Faktury VAT"));
    ASSERT_NE(list, nullptr);
    Click(list->PrintAllInvoiceBtn);
    auto *choice = TopFrameAs<TInvoiceVatPDFExportFrame>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->CaptionLabel->text(), S("Lista faktur VAT"));
    EXPECT_TRUE(choice->AddBeanBtn->isHidden());
    EXPECT_EQ(choice->Beans.size(), 5u) << "every live VAT invoice of the period";

    Click(choice->PrintAllBtn);
    EXPECT_EQ(LastMessage(), S("Nie wybrano żadnych faktur"));
    Click(choice->SaveAllBtn);
    EXPECT_EQ(LastMessage(), S("Nie wybrano żadnych faktur"));
    for (int id : {310001, 310002}) {
        // Grid rows run one ahead of the model's, so a listed invoice is always above 0.
        ASSERT_GT(GridRowOfId(*choice->BeanGrid, id), 0) << id;
        choice->BeanGridClickCell(GridRowOfId(*choice->BeanGrid, id), choice->SelectionColumn);
    }

    // The folder dialog cancelled, then left empty.
    std::optional<QString> chosen;
    // Reads "chosen" by reference, so one chooser gives three answers in turn: cancelled, empty
    // and a real path.
    KeoPdfFolderChooser() = [&](const QString &) { return chosen; };
    // Emptied so that the next check proves a cancelled dialog shows no message at all.
    messages.clear();
    Click(choice->SaveAllBtn);
    EXPECT_TRUE(messages.isEmpty());
    chosen = QString();
    Click(choice->SaveAllBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać folder do zapisu"));

    const QString target = folder.Path(S("pdf"));
    chosen = target;
    Click(choice->SaveAllBtn);
    TInvoicePrintFrame *options = Options();
    ASSERT_NE(options, nullptr);
    printed.clear();
    Click(options->PrintButton);
    // Saving makes one run per invoice, each with its own file name, while printing the same two
    // later makes a single run with both numbers.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].numbers, QStringList{S("12/12/2025")});
    // "/" is no character of a file name: a blank stands for it.
    EXPECT_EQ(printed[0].file, target + S("/faktura 12 12 2025.pdf"));
    EXPECT_EQ(printed[1].file, target + S("/faktura 2 12 2025.pdf"));
    EXPECT_EQ(LastMessage(), S("Zapisano 2 faktury w folderze ") + target);
    EXPECT_EQ(TopFrameAs<TInvoiceVatPDFExportFrame>(), choice);
    EXPECT_EQ(TInvoicePdfExportFrame::LastFolder, target);

    // Nothing is ticked again here, so this also shows that the ticks survive saving.
    Click(choice->PrintAllBtn);
    options = Options();
    ASSERT_NE(options, nullptr);
    printed.clear();
    Click(options->PrintButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].numbers, (QStringList{S("12/12/2025"), S("2/12/2025")}));
    EXPECT_TRUE(printed[0].file.isEmpty());

    // Shown again, nothing is ticked; the margin list offers its own invoices.
    Click(choice->CloseBtn);
    Click(list->PrintAllInvoiceBtn);
    choice = TopFrameAs<TInvoiceVatPDFExportFrame>();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(
        std::none_of(choice->Beans.begin(), choice->Beans.end(), [](const TInvoicePtr &i) { return i->Selected; }));
    Click(choice->CloseBtn);
    auto *margins = OpenList<TInvoiceMarginListFrame>(S("Faktury marża"));
    ASSERT_NE(margins, nullptr);
    Click(margins->PrintAllInvoiceBtn);
    auto *marginChoice = TopFrameAs<TInvoiceMarginPDFExportFrame>();
    ASSERT_NE(marginChoice, nullptr);
    EXPECT_EQ(marginChoice->CaptionLabel->text(), S("Lista faktur marża"));
    EXPECT_EQ(marginChoice->Beans.size(), 2u);

    for (const auto &[count, text] :
         {std::pair{1, "Zapisano 1 fakturę w folderze /d"}, std::pair{3, "Zapisano 3 faktury w folderze /d"},
          std::pair{22, "Zapisano 22 faktur w folderze /d"}})
        EXPECT_EQ(SavedInvoiceFilesMessage(count, S("/d")), S(text));
}

// "Raport..." of each list: the date range of panel 75, its start typed by the
// user, prints the register of the list's kind; "Anuluj" prints nothing.
TEST_F(InvoicePrint, TheListsReportPrintsTheRegisterOfTheTypedRange)
{
    StartIn(2025);
    const struct
    {
        const char *item;
        bool margin;
    } lists[] = {{"Faktury VAT", false}, {"Faktury marża", true}};
    for (const auto &l : lists) {
        // Both lists are reached through their common base, so one loop body serves them.
        auto *list = OpenList<TInvoiceBaseListFrame>(S(l.item));
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->PrintInvoiceReportBtn->isHidden());
        Click(list->PrintInvoiceReportBtn);
        auto *range = TopFrameAs<TPrintFuelFrame>();
        ASSERT_NE(range, nullptr) << l.item;
        // the whole year shown, its first day too
        EXPECT_EQ(range->DateFrom->text(), S("01.01.2025"));
        EXPECT_EQ(range->DateTo->text(), S("31.12.2025"));
        // The date field can only take keyboard focus in an active window.
        QApplication::setActiveWindow(range->window());
        QTest::mouseClick(range->DateFrom, Qt::LeftButton, {}, QPoint(8, range->DateFrom->height() / 2));
        // The click may land in any section, so the day is chosen explicitly before 01, 11, 2025
        // is typed.
        range->DateFrom->setCurrentSectionIndex(0);
        QTest::keyClicks(range->DateFrom, S("01112025"));
        Click(range->PrintBtn);
        QApplication::processEvents();
        EXPECT_EQ(TopFrameAs<TPrintFuelFrame>(), nullptr);
        // Only the start was typed, so the end stays at 31 December; the single entry also shows
        // that one click printed once.
        EXPECT_EQ(registers, (QList<TRegister>{{QDate(2025, 11, 1), QDate(2025, 12, 31), l.margin}})) << l.item;

        Click(list->PrintInvoiceReportBtn);
        ASSERT_NE(TopFrameAs<TPrintFuelFrame>(), nullptr);
        Click(TopFrameAs<TPrintFuelFrame>()->CancelBtn);
        QApplication::processEvents();
        // Still the entry from the first print, so cancelling added none.
        EXPECT_EQ(registers.size(), 1) << l.item;
        // The next list is compared with a one-entry list, so this one's entry must go.
        registers.clear();
    }
}

} // namespace
