// The VAT invoice editor (92) and its line editor (113) opened from the list of
// VAT invoices: lines typed in with the totals following them, the invoice's
// checks, the payment rules, numbering on saving, and a stored invoice whose
// lines are changed, added and removed stored in one write.
#include "../registers/KeoScreenFixture.h"
#include "InvoiceRows.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansTransfers.h"
#include "InvoiceTypeUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "UserInput.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The helpers drive the editors through key and mouse events instead of setters, so validators,
// change handlers and focus handling run as they do for a user. What was stored is then read back
// with SQL, independently of what the editor shows.
class InvoiceEditor : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        Execute(InvoiceRows::Sample2025());
    }
    TInvoiceVatListFrame *OpenList()
    {
        // The cast gives null if the menu opened some other frame; callers check the result before
        // using it.
        return dynamic_cast<TInvoiceVatListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury VAT")));
    }
    TInvoiceVatFrame *OpenNew()
    {
        TInvoiceVatListFrame *list = OpenList();
        // ASSERT cannot stand here, because it returns without a value and this method returns a
        // pointer. The failure is recorded, null is returned, and the calling test asserts on it.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        return TopFrameAs<TInvoiceVatFrame>();
    }
    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The text typed over what the box holds.
    static void Type(QWidget *box, const QString &text)
    {
        // Date boxes are spin boxes in Qt too, so this branch serves them as well as number boxes.
        // An empty text would type nothing and leave the old content selected but still there.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
            spin->selectAll();
        else if (auto *edit = qobject_cast<QLineEdit *>(box))
            edit->selectAll();
        // Qt's test keys know ASCII only: a Polish letter goes as the text of an unnamed key.
        for (const QChar ch : text)
            if (ch.unicode() < 128)
                QTest::keyClick(box, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        // Work queued by the typing is run now, so that the caller sees its effects at once.
        QCoreApplication::processEvents();
    }
    // A date typed into a date box over the one it shows.
    static void TypeDate(QDateEdit *box, const QDate &date)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        // Day and month are padded to two digits to fill their sections: 7 March 2025 is typed as
        // 07.03.2025.
        Type(box, date.toString(S("dd.MM.yyyy")));
        // Leaving the box ends the edit the way a user ends it, so handlers that wait for a
        // finished value run before the next step.
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // This day of the period's year 2025, which the sample's invoices have.
    static QDate DayOf2025()
    {
        const QDate today = QDate::currentDate();
        // The day is capped at 28 so that the date exists in 2025 whatever today is: 29 February
        // of a leap year becomes 28 February, where the uncapped date would be invalid.
        return QDate(2025, today.month(), std::min(today.day(), 28));
    }
    // An entry of a closed drop-down picked by its first letters.
    static void Pick(QComboBox *combo, const QString &typed)
    {
        // Qt joins keys typed within this interval into one search text. Without the pause, an 8
        // typed soon after 23 would be looked up as 238, and the wrong entry or none would be
        // chosen.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(combo, typed);
        QCoreApplication::processEvents();
    }
    // An entry chosen with the mouse in the drop-down list.
    static void ChooseWithMouse(QComboBox *combo, const QString &text)
    {
        // The text must match an entry in full; findText gives -1 when none does. A failed
        // assertion leaves this helper only, so the test goes on with the failure recorded.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        QTest::mouseClick(combo, Qt::LeftButton);
        QCoreApplication::processEvents();
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible());
        const QModelIndex item = list->model()->index(index, 0);
        // An item scrolled out of sight has its rectangle outside the viewport, and a click there
        // would miss it, so the list is scrolled before the rectangle is read.
        list->scrollTo(item);
        const QPoint at = list->visualRect(item).center();
        // The pointer is moved first so that the open list has the item under it as its current
        // one when the click chooses it.
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // A line typed into the line editor opened by "Dodaj" and confirmed.
    void AddLine(TInvoiceVatFrame &editor, const QString &name, const QString &count, const QString &price,
                 const QString &rate)
    {
        // Expects the invoice editor on top with its line buttons reachable. The line editor that
        // opens is closed again by a successful save.
        Click(editor.Lines->AddBtn);
        auto *line = TopFrameAs<TInvoiceVatElementFrame>();
        ASSERT_NE(line, nullptr);
        Type(line->FArticleName, name);
        Type(line->FCount, count);
        Type(line->FUnitPrice, price);
        Pick(line->FVatRate, rate);
        Click(line->SaveBeanBtn);
        // A line that is refused keeps its own editor on top, so this comparison fails and prints
        // the reason from the last message.
        ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), &editor) << LastMessage().toStdString();
    }
    static void ClickLine(TInvoiceVatFrame &editor, int id)
    {
        const TBeanGridModel &model = *editor.Lines->Grid->Model;
        // The id is searched among the shown rows, since positions shift as lines are added and
        // removed. An id that is not shown leaves -1, and the assertion below stops before a click
        // at an invalid place.
        int row = -1;
        for (int r = 0; r < model.ShownCount(); ++r)
            if (model.ShownId(r) == id)
                row = r;
        ASSERT_GE(row, 0) << "no line " << id;
        QTableView *view = editor.Lines->Grid->View;
        const QRect rect = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static QStringList LineNames(const TInvoiceVatFrame &editor)
    {
        // Names are gathered in the order shown, so comparing the result checks the order of the
        // lines too.
        QStringList names;
        const TBeanGridModel &model = *editor.Lines->Grid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            names << model.CellText(row, TInvoiceVatFrame::ColName);
        return names;
    }
};

// A new invoice is paid in 14 days by the supplied "Przelew 14 dni": the type its due date says
// is chosen with the seller's bank account shown, and the invoice is stored with it.
TEST_F(InvoiceEditor, ANewInvoiceTakesThePaymentTypeItsDueDateSays)
{
    // A new invoice takes today's dates, so the program starts in today's year: the checks on
    // dates outside the period's year then do not interfere with this save.
    StartIn(QDate::currentDate().year());
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FInvoicePaymentType->currentText(), S("Przelew 14 dni"));
    EXPECT_EQ(editor->FPaymentDate->date(), editor->FMakeOutDate->date().addDays(14));
    EXPECT_FALSE(editor->FBankName->isHidden());
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);
    AddLine(*editor, S("Odbiór odpadów"), S("1"), S("100"), S("8"));
    Click(editor->SaveBeanBtn);
    // A toast marks a successful save. Without one, the last message tells why the save was
    // refused.
    ASSERT_FALSE(Toasts().isEmpty()) << LastMessage().toStdString();
    // The number box was left empty for an automatic number, so what it holds now came from the
    // save and finds the stored row.
    EXPECT_EQ(CommittedText(S(R"(SELECT t."name" FROM "invoice" i JOIN "invoice_payment_type" t ON )"
                              R"(t."id"=i."payment_type_id" WHERE i."number"='%1')")
                                .arg(editor->FNumber->text())),
              S("Przelew 14 dni"));
}

// A single editor is carried from empty to stored. Each refusal must leave the earlier input in
// place, because the later steps build on it and nothing is typed twice.
TEST_F(InvoiceEditor, ANewInvoiceTypedInIsCheckedNumberedAndStoredWithItsTotals)
{
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa faktura"));
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_EQ(editor->Pager->tabText(editor->Pager->currentIndex()), S("Nabywca"));

    // The checks in their order, each with what the user typed kept.
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać kontrahenta"));
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);
    EXPECT_FALSE(editor->FContrahentL->text().isEmpty());
    EXPECT_FALSE(editor->FContrahentName->toPlainText().isEmpty());
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Musisz dodać pozycje na fakturze"));

    // The line editor's checks, then two lines: the totals follow each one.
    Click(editor->Lines->AddBtn);
    auto *line = TopFrameAs<TInvoiceVatElementFrame>();
    ASSERT_NE(line, nullptr);
    // A step pairs a refusal with the input that removes it. The loop saves, expects the message
    // and then mends, so meeting the next message proves that the previous input was accepted.
    struct Step
    {
        const char *message;
        std::function<void()> mend;
    };
    // The order of the steps is the order in which the line editor checks its fields; a changed
    // order of checks fails here.
    const Step steps[] = {
        {"Musisz wprowadzić nazwę towaru", [&] { Type(line->FArticleName, S("Odbiór odpadów")); }},
        {"Ilość musi być większa niż 0", [&] { Type(line->FCount, S("2,5")); }},
        {"Cena musi być większa niż 0", [&] { Type(line->FUnitPrice, S("100")); }},
    };
    for (const Step &step : steps) {
        Click(line->SaveBeanBtn);
        EXPECT_EQ(LastMessage(), S(step.message));
        step.mend();
    }
    // The reasons of an exempt rate are offered only with it.
    ChooseWithMouse(line->FVatRate, S("zw."));
    ASSERT_FALSE(line->FVatEx->isHidden());
    EXPECT_EQ(line->FVatEx->itemText(0), S("Brak"));
    // Index 0 is taken by "Brak", and -1 would mean that the reason is missing, so a real reason
    // must be found at 1 or later.
    EXPECT_GE(line->FVatEx->findText(S("art. 43 ust. 1 pkt 21")), 1);
    ChooseWithMouse(line->FVatRate, S("np"));
    EXPECT_TRUE(line->FVatEx->isHidden());
    ChooseWithMouse(line->FVatRate, S("8%"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor);
    // The quantity of 2,5 at 100,00 gives 250,00 net, 8 % of it is 20,00, and together they make
    // 270,00.
    EXPECT_TRUE(editor->FTotals->text().startsWith(S("Razem netto: 250,00, VAT: 20,00, brutto: 270,00")))
        << editor->FTotals->text().toStdString();
    // Three lines of 0.10 at 23 %: VAT 0.02 each, 0.07 taken once from their sum (0.30).
    for (int i = 0; i < 3; ++i)
        AddLine(*editor, S("Worek"), S("1"), S("0,1"), S("23"));
    // The grid adds up the amounts of the lines: 20,00 + 3 x 0,02 = 20,06. The totals below round
    // once for each rate, 23 % of 0,30 being 0,069 and so 0,07, which gives 20,07 and a gross of
    // 250,30 + 20,07 = 270,37.
    EXPECT_EQ(editor->Lines->Grid->Model->SumText(TInvoiceVatFrame::ColVat), S("20,06"));
    EXPECT_EQ(editor->Lines->Grid->Model->SumText(TInvoiceVatFrame::ColNet), S("250,30"));
    EXPECT_TRUE(editor->FTotals->text().startsWith(S("Razem netto: 250,30, VAT: 20,07, brutto: 270,37")))
        << editor->FTotals->text().toStdString();

    // The amount paid may reach the gross total to the cent.
    Type(editor->FAmountPaid, S("270,38"));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Wartość zapłacono nie może być większa od kwoty faktury"));
    Type(editor->FAmountPaid, S("270,37"));
    EXPECT_EQ(editor->FAmountLeft->text(), S("0,00"));
    Type(editor->FAmountPaid, S("0"));
    // With nothing paid the whole gross total is left; the steps on payment types below start from
    // this state.
    EXPECT_EQ(editor->FAmountLeft->text(), S("270,37"));

    // A type with days sets the due date from the date of issue; a due date typed away leaves the type.
    const QDate issue = editor->FMakeOutDate->date();
    ChooseWithMouse(editor->FInvoicePaymentType, S("Przelew 30 dni"));
    EXPECT_EQ(editor->FInvoicePaymentType->currentText(), S("Przelew 30 dni"));
    EXPECT_EQ(editor->FPaymentDate->date(), issue.addDays(30));
    EXPECT_FALSE(editor->FBankName->isHidden());
    QTest::keyClick(editor->FPaymentDate, Qt::Key_Down);
    EXPECT_EQ(editor->FPaymentDate->date(), issue.addDays(29));
    // At 29 days the term of 30 no longer holds, so the box falls back to the transfer without a
    // number of days.
    EXPECT_EQ(editor->FInvoicePaymentType->currentText(), S("Przelew"));
    // Cash is paid at once, on the date of issue.
    ChooseWithMouse(editor->FInvoicePaymentType, S("Gotówka"));
    EXPECT_EQ(editor->FInvoicePaymentType->currentText(), S("Gotówka"));
    // The amount paid was last typed as 0, so nothing being left means that choosing cash filled
    // it in; 270.37 is found stored as paid further down.
    EXPECT_EQ(editor->FAmountLeft->text(), S("0,00"));
    EXPECT_EQ(editor->FPaymentDate->date(), issue);

    // A sale of another year than the period's is refused: it belongs to
    // the JPK_V7M file of its own year. An issue in another year is asked
    // about (a sale of December invoiced in January).
    const QDate today = QDate::currentDate();
    // The refusals below come from the new invoice's default dates being today's. With today in
    // 2025 the dates would fit the period and there would be nothing to refuse, so the test stops
    // here instead of misleading.
    ASSERT_NE(today.year(), 2025);
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Data sprzedaży %1 nie należy do roku 2025 okresu rozliczeniowego. Sprzedaż trafia do "
                               "pliku JPK_V7M za miesiąc daty sprzedaży: fakturę należy zapisać w okresie "
                               "rozliczeniowym %2.")
                                 .arg(today.toString(S("dd.MM.yyyy")))
                                 .arg(today.year()));
    // The sale date is mended first and alone, so that the next save passes this check and arrives
    // at the one on the date of issue.
    TypeDate(editor->FSellDate, DayOf2025());
    EXPECT_EQ(editor->FSellDate->date(), DayOf2025());
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    answers << mrNo;
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Data wystawienia %1 nie należy do roku 2025 okresu rozliczeniowego. Zapisać fakturę?")
                                 .arg(today.toString(S("dd.MM.yyyy"))));
    // No toast has appeared since the editor was opened, so neither the refusals nor the "No" led
    // to a save.
    EXPECT_TRUE(Toasts().isEmpty());
    TypeDate(editor->FMakeOutDate, DayOf2025());

    Click(editor->SaveBeanBtn);
    ASSERT_FALSE(Toasts().isEmpty());
    EXPECT_EQ(Toasts().last(), S("Faktura została zapisana"));
    // The number is given by the save and shown in its box, from where the checks below look the
    // invoice up.
    const QString number = editor->FNumber->text();
    // The expected form is a counter without padding, two digits and four digits, as in
    // 12/12/2025.
    EXPECT_TRUE(QRegularExpression(S(R"(^\d+/\d\d/\d{4}$)")).match(number).hasMatch()) << number.toStdString();
    EXPECT_EQ(editor->TitleLabel->text(), number);
    const QString id = CommittedText(S(R"(SELECT "id" FROM "invoice" WHERE "number"='%1')").arg(number));
    ASSERT_FALSE(id.isEmpty());
    // Both sides are the double nearest to 270.37, so an exact comparison holds however many
    // trailing zeros the column's text has.
    EXPECT_EQ(CommittedText(S(R"(SELECT "price_brutto" FROM "invoice" WHERE "id"=%1)").arg(id)).toDouble(), 270.37);
    EXPECT_EQ(CommittedText(S(R"(SELECT "amount_paid" FROM "invoice" WHERE "id"=%1)").arg(id)).toDouble(), 270.37);
    // One line at 8 % and the three at 23 %.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "invoice_element" WHERE "invoice_id"=%1)").arg(id)), S("4"));
    // The stored summary follows the totals and not the grid: 0.07 taken from the sum of the rate,
    // where adding the lines would give 0.06.
    EXPECT_EQ(CommittedText(S(R"(SELECT "price_vat" FROM "invoice_summary" WHERE "invoice_id"=%1 AND )"
                              R"("vat_rate"='23%')")
                                .arg(id))
                  .toDouble(),
              0.07);
}

// A number box keeps what was typed: a text it cannot take is marked where it
// was typed when the box is left, and the line is not confirmed with the last
// value the box held.
TEST_F(InvoiceEditor, ANumberTheLineCannotTakeIsRefusedAsTypedNeverChanged)
{
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    Click(editor->Lines->AddBtn);
    auto *line = TopFrameAs<TInvoiceVatElementFrame>();
    ASSERT_NE(line, nullptr);
    Type(line->FArticleName, S("Odbiór odpadów"));
    Type(line->FUnitPrice, S("100"));
    Pick(line->FVatRate, S("23"));
    // A good quantity goes in first, so the box has a value it could fall back to. The checks
    // below show that no refused text turns the line into one of quantity 2.
    Type(line->FCount, S("2"));
    const struct
    {
        const char *typed;
        // Only the beginning of the reason is compared, which is why the limit in the third case
        // may stop after its first digit.
        const char *reason;
    } cases[] = {
        // QDoubleSpinBox alone made "1308", "5" and 999 999 999 999 of these.
        {"1e308", "wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową (np. 12,5)."},
        {"-5", "najmniejsza dopuszczalna wartość to 0,000."},
        {"999999999999999", "największa dopuszczalna wartość to 1"},
        {"2,0005", "dopuszczalne jest najwyżej 3 miejsca po przecinku."},
        {"2.5", "część ułamkową oddziel przecinkiem (np. 12,5)."},
    };
    for (const auto &c : cases) {
        // Passing both texts in one arg call fills the two markers together, so nothing in the
        // typed text can be mistaken for a marker.
        const QString message = S("Wartości „%1” nie można tu wpisać: %2").arg(S(c.typed), S(c.reason));
        line->FCount->setFocus();
        Type(line->FCount, S(c.typed));
        // The text is judged when the box loses the focus. The box must let the focus go even
        // though it refuses the text, so the user is not held in it.
        QTest::keyClick(line->FCount, Qt::Key_Tab);
        EXPECT_FALSE(line->FCount->hasFocus());
        EXPECT_EQ(line->FCount->text(), S(c.typed));
        EXPECT_TRUE(line->FCount->toolTip().startsWith(message)) << line->FCount->toolTip().toStdString();
        // The same reason must come from the save as from the tool tip, with the line editor still
        // open, the typed text untouched and no line added to the invoice.
        Click(line->SaveBeanBtn);
        EXPECT_TRUE(LastMessage().startsWith(message)) << LastMessage().toStdString();
        EXPECT_EQ(TopFrameAs<TInvoiceVatElementFrame>(), line) << c.typed;
        EXPECT_EQ(line->FCount->text(), S(c.typed));
        EXPECT_TRUE(editor->Lines->Grid->Model->ShownCount() == 0) << c.typed;
    }
    // A value it takes clears the mark, and the line goes in with it.
    Type(line->FCount, S("2,5"));
    EXPECT_TRUE(line->FCount->toolTip().isEmpty());
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor) << LastMessage().toStdString();
    // The quantity is the 2,5 just typed: 2,5 x 100 = 250,00, with 57,50 of VAT at 23 %.
    EXPECT_TRUE(editor->FTotals->text().startsWith(S("Razem netto: 250,00, VAT: 57,50, brutto: 307,50")))
        << editor->FTotals->text().toStdString();
}

// The largest amount an invoice holds is 9 999 999 999 999,99, typed in as a
// user types: a line, a rate's sum and the invoice up to it are taken and
// stored to the grosz; beyond it a line is refused with its figure worked out
// by hand (the editor once stored 539 976 597 407 x 1 000 000 000 000 as
// 281 640,96), and so is a switch of the price mode that would pass it.
TEST_F(InvoiceEditor, AnAmountBeyondTheLargestIsRefusedWithItsFigureAndNeverStoredCut)
{
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);
    // The common end of the refusals in this test. Each expectation puts in front of it the amount
    // that went too far and its figure.
    const QString beyond = S(" przekracza największą kwotę, jaką może mieć faktura: 9 999 999 999 999,99.");
    // Button 0 stands for net prices and button 1 for gross ones. The click lands 8 pixels from
    // the left edge at half the height, where the button's mark is.
    const auto clickMode = [&](int type) {
        QAbstractButton *button = editor->FPriceType->button(type);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    };

    // Gross prices: 1 000 000 x 9 000 000,00 is a gross of 9 000 000 000 000,00;
    // read as net, its gross would be 9 000 000 000 000,00 x 1,23.
    clickMode(1);
    AddLine(*editor, S("Gruz"), S("1000000"), S("9000000"), S("23"));
    // The expected text is made by the formatting function for grid numbers, so the grouping of
    // its digits need not be spelled out here.
    const QString nineBillion = FormatGridNumber(9000000000000.00, 2);
    EXPECT_EQ(editor->Lines->Grid->Model->SumText(TInvoiceVatFrame::ColGross), nineBillion);
    clickMode(0);
    // Read as net, 9 000 000 000 000,00 gains 23 % and becomes 11 070 000 000 000,00, which is
    // over the limit.
    EXPECT_EQ(LastMessage(), S("Wartość brutto pozycji (11 070 000 000 000,00)") + beyond);
    // A refused switch must leave both the chosen mode and the amounts of the lines as they were.
    EXPECT_TRUE(editor->FPriceType->button(1)->isChecked());
    EXPECT_EQ(editor->Lines->Grid->Model->SumText(TInvoiceVatFrame::ColGross), nineBillion);
    // Removing the line asks for confirmation. With no lines left there is no amount to pass the
    // limit, and the same switch to net goes through.
    answers << mrYes;
    Click(editor->Lines->DeleteBtn);
    clickMode(0);
    EXPECT_TRUE(editor->FPriceType->button(0)->isChecked());

    const struct
    {
        // A null refusal marks the line that is to be accepted. The cases run in order on one
        // invoice: the last two add a mere 0,01 and are refused only because the largest line went
        // in before them.
        const char *count, *price, *rate, *refusal;
    } typed[] = {
        {"539976597407", "1000000000000", "23", "Wartość netto pozycji (539 976 597 407 000 000 000 000,00)"},
        // 99 999 x 100 001 000,02 = 10 000 000 000 999,98.
        {"99999", "100001000,02", "zw", "Wartość netto pozycji (10 000 000 000 999,98)"},
        // The net fits, its gross does not.
        {"1000000", "9000000", "23", "Wartość brutto pozycji (11 070 000 000 000,00)"},
        // 99 999 x 100 001 000,01 = 9 999 999 999 999,99: the largest.
        {"99999", "100001000,01", "zw", nullptr},
        // A grosz more in its rate's sum, or in the invoice's.
        {"1", "0,01", "zw", "Wartość netto pozycji ze stawką zw. (10 000 000 000 000,00)"},
        {"1", "0,01", "23", "Wartość netto faktury (10 000 000 000 000,00)"},
    };
    // Null means that no line editor is open. After a refusal the same editor stays and the next
    // case types over its figures; after an accepted line a new one has to be opened.
    TInvoiceVatElementFrame *line = nullptr;
    for (const auto &c : typed) {
        if (!line) {
            Click(editor->Lines->AddBtn);
            line = TopFrameAs<TInvoiceVatElementFrame>();
            ASSERT_NE(line, nullptr);
            Type(line->FArticleName, S("Odbiór odpadów"));
        }
        Type(line->FCount, S(c.count));
        Type(line->FUnitPrice, S(c.price));
        // The typed letters need only begin the entry, so "zw" chooses "zw.".
        Pick(line->FVatRate, S(c.rate));
        Click(line->SaveBeanBtn);
        if (c.refusal) {
            EXPECT_EQ(LastMessage(), S(c.refusal) + beyond) << c.count << " x " << c.price;
            EXPECT_EQ(TopFrameAs<TInvoiceVatElementFrame>(), line) << c.count << " x " << c.price;
            continue;
        }
        ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor) << LastMessage().toStdString();
        // The accepted line closed its editor, so the pointer is dropped instead of being used
        // again.
        line = nullptr;
        const QString largest = FormatGridNumber(9999999999999.99, 2);
        // An exempt line has no VAT, so net and gross are the same figure; one arg call fills both
        // places marked %1.
        EXPECT_TRUE(editor->FTotals->text().startsWith(S("Razem netto: %1, VAT: 0,00, brutto: %1 zł").arg(largest)))
            << editor->FTotals->text().toStdString();
    }
    // The last case was a refusal, so its editor is still open with typed figures in it. The "No"
    // answers the question asked on closing, and the line is not added: one line remains.
    answers << mrNo;
    Click(line->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor);
    EXPECT_EQ(editor->Lines->Grid->Model->ShownCount(), 1);

    // The payment type and both dates are set so that the save gets past those checks and the
    // amount is put to the test.
    ChooseWithMouse(editor->FInvoicePaymentType, S("Przelew 14 dni"));
    TypeDate(editor->FSellDate, DayOf2025());
    TypeDate(editor->FMakeOutDate, DayOf2025());
    Click(editor->SaveBeanBtn);
    ASSERT_FALSE(Toasts().isEmpty()) << LastMessage().toStdString();
    const QString id =
        CommittedText(S(R"(SELECT "id" FROM "invoice" WHERE "number"='%1')").arg(editor->FNumber->text()));
    ASSERT_FALSE(id.isEmpty());
    // The amounts are cast to two decimals and compared as text, so that a difference of one grosz
    // at this size shows in the digits and is not left to a comparison of doubles.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("price_netto" AS NUMERIC(18,2)) || '|' || )"
                              R"(CAST("price_brutto" AS NUMERIC(18,2)) FROM "invoice" WHERE "id"=%1)")
                                .arg(id)),
              S("9999999999999.99|9999999999999.99"));
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("price_netto" AS NUMERIC(18,2)) FROM "invoice_element" )"
                              R"(WHERE "invoice_id"=%1)")
                                .arg(id)),
              S("9999999999999.99"));
}

// A save refused by the database says why and nothing after it: the error's
// help-context number 0 once followed the sentence ("... podaj inny. 0").
TEST_F(InvoiceEditor, ARefusedSaveEndsWithItsReason)
{
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);
    AddLine(*editor, S("Odbiór odpadów"), S("1"), S("100"), S("23"));
    ChooseWithMouse(editor->FInvoicePaymentType, S("Przelew 14 dni"));
    TypeDate(editor->FSellDate, DayOf2025());
    TypeDate(editor->FMakeOutDate, DayOf2025());
    // The number is typed after turning to the first page, the way a user comes to it from another
    // page of the editor.
    QTest::mouseClick(editor->Pager->tabBar(), Qt::LeftButton, {}, editor->Pager->tabBar()->tabRect(0).center());
    // This number belongs to the sample's invoice 310001, in the same company and period.
    Type(editor->FNumber, S("12/12/2025"));
    Click(editor->SaveBeanBtn);
    // The whole message is compared, not its beginning, so anything added after the last full stop
    // fails the test.
    EXPECT_EQ(LastMessage(), S("Błąd zapisu danych: Numer faktury 12/12/2025 ma już inna faktura tej firmy w tym "
                               "okresie rozliczeniowym. Numer faktury musi być niepowtarzalny: podaj inny."));
    EXPECT_TRUE(Toasts().isEmpty());
}

// Follows a stored invoice through changes kept in the editor alone until a save writes the new
// mode, the added line and the removal together.
TEST_F(InvoiceEditor, AStoredInvoiceRepricedWithALineAddedAndOneRemovedIsStoredInOneWrite)
{
    StartIn(2025);
    TInvoiceVatListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // The pause starts a fresh search in the month box, so that "Gru" is read on its own as the
    // beginning of December's name.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(list->FMonth, S("Gru"));
    ClickRowOf(*list, 310001);
    Click(list->EditBeanBtn);
    auto *editor = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("12/12/2025"));
    EXPECT_EQ(LineNames(*editor), QStringList{S("Odbiór odpadów 20 03 01")});

    // Prices read as gross: the line keeps its price and quantity, its amounts follow.
    // On its mark: a radio button takes clicks on its mark and caption only.
    QAbstractButton *gross = editor->FPriceType->button(1);
    QTest::mouseClick(gross, Qt::LeftButton, {}, QPoint(8, gross->height() / 2));
    // The line's value of 1000,00 is kept and now counts as gross, so its net is 1000,00 / 1,23 =
    // 813,01.
    EXPECT_EQ(editor->Lines->Grid->Model->SumText(TInvoiceVatFrame::ColGross), S("1000,00"));
    EXPECT_EQ(editor->Lines->Grid->Model->SumText(TInvoiceVatFrame::ColNet), S("813,01"));

    // The invoice is in gross prices now, so 123 is a gross price; its net of 100,00 is what the
    // stored invoice shows at the end.
    AddLine(*editor, S("Transport"), S("1"), S("123"), S("23"));
    // The stored line is clicked by its id, because the line just added must not be the one
    // removed.
    ClickLine(*editor, 310101);
    answers << mrYes;
    Click(editor->Lines->DeleteBtn);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć pozycję?"));
    EXPECT_EQ(Toasts().last(), S("Pozycja została usunięta"));
    EXPECT_EQ(LineNames(*editor), QStringList{S("Transport")});
    // Nothing reaches the database before the save.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "invoice_element" WHERE "id"=310101)")), S("1"));

    // The opened invoice has no payment type chosen, so the first save is refused. The repricing,
    // the new line and the removal stay in the editor and go in with the second save.
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać sposób płatności"));
    ChooseWithMouse(editor->FInvoicePaymentType, S("Przelew 14 dni"));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(Toasts().last(), S("Faktura została zapisana"));
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "invoice_element" WHERE "id"=310101)")), S("0"));
    // The query gives a single value, the name of the line that remains under the invoice.
    EXPECT_EQ(CommittedText(S(R"(SELECT "article_name" FROM "invoice_element" WHERE "invoice_id"=310001)")),
              S("Transport"));
    // Only the added line counts: 123 / 1,23 = 100.
    EXPECT_EQ(CommittedText(S(R"(SELECT "price_netto" FROM "invoice" WHERE "id"=310001)")).toDouble(), 100.0);
    EXPECT_EQ(CommittedText(S(R"(SELECT "price_type" FROM "invoice" WHERE "id"=310001)")), S("1"));
    // After the save the editor shows the stored lines and holds no unsaved change, so closing it
    // would have nothing to ask about.
    EXPECT_EQ(LineNames(*editor), QStringList{S("Transport")});
    EXPECT_FALSE(editor->HasChanges());
}

} // namespace

namespace {

// The price is followed across two screens: stored with the article as typed, together with its
// price mode, and converted only when a line of an invoice takes it over.
TEST_F(InvoiceEditor, AnArticleTypedInIsOfferedToTheLineEditorAtTheInvoicesPrice)
{
    StartIn(2025);
    // The space at the end is part of the menu caption looked up here.
    auto *list = dynamic_cast<TInvoiceTypeListFrame *>(OpenFromMenu(S("Faktury"), S("Usługi ")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista usług"));
    Click(list->AddBeanBtn);
    auto *article = TopFrameAs<TInvoiceTypeFrame>();
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->TitleLabel->text(), S("Nowa usługa"));
    Click(article->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy podać nazwę usługi"));
    // A name longer than 50 characters is cut.
    Type(article->FName, S("Odbior gruzu") + QString(50, QLatin1Char('x')));
    // The typed text has 12 + 50 = 62 characters, so the last 12 must have been dropped.
    EXPECT_EQ(article->FName->text().size(), 50);
    Type(article->FName, S("Odbiór gruzu"));
    Click(article->SaveBeanBtn);
    // The name of the service alone is not enough: the name of the goods that goes onto the
    // invoice is a field of its own with its own check.
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić nazwę towaru"));
    Type(article->FArticleName, S("Odbiór gruzu 17 01 07"));
    Type(article->FUnitPrice, S("108"));
    // Button 1 makes 108 a gross price, stored below as price type 1.
    QAbstractButton *gross = article->FPriceType->button(1);
    QTest::mouseClick(gross, Qt::LeftButton, {}, QPoint(8, gross->height() / 2));
    // A rate of exactly one reason takes it.
    ChooseWithMouse(article->FVatRate, S("8%"));
    ASSERT_FALSE(article->FVatEx->isHidden());
    EXPECT_EQ(article->FVatEx->currentText(), S("p.p."));
    ChooseWithMouse(article->FVatRate, S("np"));
    EXPECT_TRUE(article->FVatEx->isHidden());
    // Back from "np" to 8 %, because this is the rate the article is to be stored with and the
    // conversion below depends on it.
    ChooseWithMouse(article->FVatRate, S("8%"));
    Click(article->SaveBeanBtn);
    EXPECT_EQ(Toasts().last(), S("Dane usługi zostały zapisane"));
    // The price is stored as typed, with its tax still in it; the price type tells how it is to be
    // read.
    EXPECT_EQ(CommittedText(S(R"(SELECT "unit_price" FROM "invoice_type" WHERE "name"='Odbiór gruzu')")).toDouble(),
              108.0);
    EXPECT_EQ(CommittedText(S(R"(SELECT "price_type" FROM "invoice_type" WHERE "name"='Odbiór gruzu')")), S("1"));

    // On an invoice of net prices the gross price of the article is taken without its 8 %.
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    Click(editor->Lines->AddBtn);
    auto *line = TopFrameAs<TInvoiceVatElementFrame>();
    ASSERT_NE(line, nullptr);
    ChooseInLookup(line->FInvoiceType, S("Odb"), S("Odbiór gruzu"), TListChoice::DownReturn);
    EXPECT_EQ(line->FArticleName->text(), S("Odbiór gruzu 17 01 07"));
    EXPECT_EQ(line->FVatRate->currentText(), S("8%"));
    // 108 / 1,08 = 100. The comparison allows for the last bits of a division of doubles.
    EXPECT_DOUBLE_EQ(line->FUnitPrice->value(), 100.0);
    // The lookup serves only to fill the other boxes and is empty again after the choice.
    EXPECT_TRUE(line->FInvoiceType->text().isEmpty());
}

} // namespace

namespace {

TEST_F(InvoiceEditor, AnArticleChosenFromItsListFillsTheLine)
{
    Execute(InvoiceRows::Articles2025());
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    Click(editor->Lines->AddBtn);
    auto *line = TopFrameAs<TInvoiceVatElementFrame>();
    ASSERT_NE(line, nullptr);
    // The quantity is typed before the article is chosen, so that the end of the test can show the
    // choice leaving it alone.
    Type(line->FCount, S("3"));

    // "Wróć" leaves the line as it was.
    Click(line->InvoiceTypeChooseBtn);
    auto *list = TopFrameAs<TInvoiceTypeListFrame>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->BackBtn->isVisible());
    Click(list->BackBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatElementFrame>(), line);
    EXPECT_TRUE(line->FArticleName->text().isEmpty());

    Click(line->InvoiceTypeChooseBtn);
    // Going back did not discard the list: the second opening must bring up the same frame, and
    // the pointer taken above stays good for the steps below.
    ASSERT_EQ(TopFrameAs<TInvoiceTypeListFrame>(), list);
    // Opened for a choice, the list offers its choosing button and hides deletion and copying;
    // opened from the menu it is the other way round.
    EXPECT_TRUE(list->ChoseBtn->isVisible());
    EXPECT_FALSE(list->DeleteBeanBtn->isVisible());
    EXPECT_FALSE(list->MoveInvoiceFromLastPeriodBtn->isVisible());
    Click(list->ChoseBtn);
    // Without a chosen row the list answers with a message and stays on top, leaving the line
    // untouched.
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć usługę na liście"));
    ASSERT_EQ(TopFrameAs<TInvoiceTypeListFrame>(), list);
    ClickRowOf(*list, 310302);
    Click(list->ChoseBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatElementFrame>(), line);
    // The name, unit, rate and price are taken over together, and the box of exemption reasons
    // appears because the rate is an exempt one.
    EXPECT_EQ(line->FArticleName->text(), S("Najem kontenera KP-7"));
    EXPECT_EQ(line->FUnitName->text(), S("szt."));
    EXPECT_EQ(line->FVatRate->currentText(), S("zw."));
    EXPECT_FALSE(line->FVatEx->isHidden());
    // Exempt: the gross price is the net one; the quantity stays.
    EXPECT_DOUBLE_EQ(line->FUnitPrice->value(), 150.0);
    EXPECT_DOUBLE_EQ(line->FCount->value(), 3.0);
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor);
    EXPECT_EQ(LineNames(*editor), QStringList{S("Najem kontenera KP-7")});
}

TEST_F(InvoiceEditor, ThePreviousYearsArticlesAreCopiedAsNewOnesAtEachAsking)
{
    // The articles are stored for 2024 alone, so that whatever is counted in 2025 later can only
    // be a copy.
    Execute(InvoiceRows::ArticlesOf("2024", 310311));
    StartIn(2025);
    auto *list = dynamic_cast<TInvoiceTypeListFrame *>(OpenFromMenu(S("Faktury"), S("Usługi ")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->ChoseBtn->isVisible());
    EXPECT_TRUE(list->DeleteBeanBtn->isVisible());
    ASSERT_TRUE(list->MoveInvoiceFromLastPeriodBtn->isVisible());
    // The year on the button is the one before the period in use.
    EXPECT_EQ(list->MoveInvoiceFromLastPeriodBtn->text(), S("Przenieś z roku 2024"));
    // Counts the company's articles not marked deleted in the period whose name is filled in for
    // %1, so one query watches both the copies and their source.
    const QString of2025 = S(R"(SELECT COUNT(*) FROM "invoice_type" t JOIN "period" p ON p."id"=t."period_id" )"
                             R"(WHERE p."period_name"='%1' AND t."company_id"=199998 AND t."deleted"=0)");

    // "No" copies nothing; each "Yes" copies them all again.
    answers << mrNo;
    Click(list->MoveInvoiceFromLastPeriodBtn);
    EXPECT_EQ(LastMessage(), S("Przenieść usługi z poprzedniego okresu rozliczeniowego?"));
    EXPECT_EQ(CommittedText(of2025.arg(S("2025"))), S("0"));
    // Copies are not matched against earlier ones: two articles become 2 rows after the first
    // "Yes" and 4 after the second. The list must show the new count at once.
    for (const char *expected : {"2", "4"}) {
        answers << mrYes;
        Click(list->MoveInvoiceFromLastPeriodBtn);
        EXPECT_EQ(LastMessage(), S("Przeniesiono 2 usługi"));
        EXPECT_EQ(CommittedText(of2025.arg(S("2025"))), S(expected));
        EXPECT_EQ(list->BeanGrid->Model->ShownCount(), QString::fromLatin1(expected).toInt());
    }
    // The source year still has its two articles, so they were copied and not moved.
    EXPECT_EQ(CommittedText(of2025.arg(S("2024"))), S("2"));
    // The copies keep the exemption reason, price mode and price. One article copied twice gives 2
    // rows.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "invoice_type" t JOIN "period" p ON p."id"=t."period_id" )"
                              R"(WHERE p."period_name"='2025' AND t."article_name"='Najem kontenera KP-7' AND )"
                              R"(t."vat_ex_id"=600105 AND t."price_type"=1 AND t."unit_price"=150)")),
              S("2"));

    // A year before without articles.
    PickYear(2024);
    // The list is opened anew after the change of year, and the variable is set again so that the
    // earlier frame is not used.
    list = dynamic_cast<TInvoiceTypeListFrame *>(OpenFromMenu(S("Faktury"), S("Usługi ")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->MoveInvoiceFromLastPeriodBtn->text(), S("Przenieś z roku 2023"));
    answers << mrYes;
    Click(list->MoveInvoiceFromLastPeriodBtn);
    // An empty source year is no error: the count is 0, and the noun takes the form Polish uses
    // with it.
    EXPECT_EQ(LastMessage(), S("Przeniesiono 0 usług"));
}

} // namespace

namespace {

// Weighings as the weighing list hands them over: their ids, products and masses.
TWeightList Weighings(const std::vector<std::pair<int, double>> &products)
{
    TWeightList weights;
    // Ids run upwards from 310401 in the order given, which matches the ids the test gives to the
    // stored weighings.
    int id = 310401;
    for (const auto &[product, mass] : products) {
        auto weight = std::make_shared<TWeight>();
        weight->Id = id++;
        // Only the product's id is filled in, so the article name, price and rate that appear on
        // the lines have to come from the stored products.
        weight->product = std::make_shared<TProduct>();
        weight->product->Id = product;
        weight->mass = mass;
        weights.push_back(weight);
    }
    return weights;
}

// The weighings handed over in memory and the rows in the database are made from one list, which
// keeps their ids, products and masses in step.
TEST_F(InvoiceEditor, WeighingsOfAProductMakeOneLineOfTheirMassInTheOrderOfItsFirstWeighing)
{
    // Rubble at 123.00 gross, scrap at 50.00 net, both at 23 %; a product without an invoice rate.
    Execute({S(R"(INSERT INTO "product" ("id", "name", "article_name", "invoice_unit_price", "price_type", )"
               R"("vat_rate_id", "company_id", "product_type", "is_hidden", "deleted") VALUES )"
               R"((310501, 'Gruz', 'Gruz betonowy 17 01 01', 123, 1, 9005, 199998, 1, 0, 0))"),
             S(R"(INSERT INTO "product" ("id", "name", "article_name", "invoice_unit_price", "price_type", )"
               R"("vat_rate_id", "company_id", "product_type", "is_hidden", "deleted") VALUES )"
               R"((310502, 'Złom', 'Złom stalowy 17 04 05', 50, 0, 9005, 199998, 1, 0, 0))"),
             S(R"(INSERT INTO "product" ("id", "name", "article_name", "invoice_unit_price", "price_type", )"
               R"("company_id", "product_type", "is_hidden", "deleted") VALUES )"
               R"((310503, 'Ziemia', 'Ziemia 17 05 04', 30, 0, 199998, 1, 0, 0))")});
    // Rubble comes first, third and last, so its weighings must be gathered across the others: 2,5
    // + 3,0 + 1,25 = 6,75. Scrap keeps its own 4,0, and the product without a rate gives no line.
    const std::vector<std::pair<int, double>> chosen = {
        {310501, 2.5}, {310502, 4.0}, {310501, 3.0}, {310503, 7.0}, {310501, 1.25}};
    QStringList weighings;
    // The ids repeat the numbering of the Weighings helper, where the first weighing is 310401.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        weighings << S(R"(INSERT INTO "weights" ("id", "company_id", "action", "date", "mass", "product_id", )"
                       R"("deleted", "unfinished_in_external_database") VALUES (%1, 199998, 0, '2025-12-05 10:00:00', )"
                       R"(%2, %3, 0, 0))")
                         .arg(310401 + int(i))
                         .arg(chosen[i].second)
                         .arg(chosen[i].first);
    Execute(weighings);
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    // A line typed beforehand shows that the weighings are added after the existing lines and do
    // not replace them.
    AddLine(*editor, S("Transport"), S("1"), S("10"), S("23"));

    editor->AddElementsFromWeights(Weighings(chosen));
    EXPECT_EQ(LineNames(*editor),
              (QStringList{S("Transport"), S("Gruz betonowy 17 01 01"), S("Złom stalowy 17 04 05")}));
    const TBeanGridModel &model = *editor->Lines->Grid->Model;
    // Row 0 is the typed line, so the rubble is in row 1 and the scrap in row 2.
    const auto cell = [&](int row, int column) { return model.CellText(row, column); };
    // The gross price on a net invoice without its 23 %.
    EXPECT_EQ(cell(1, TInvoiceVatFrame::ColCount), S("6,750"));
    // The stored price of 123 is gross, and 123 / 1,23 = 100,00.
    EXPECT_EQ(cell(1, TInvoiceVatFrame::ColPrice), S("100,00"));
    EXPECT_EQ(cell(1, TInvoiceVatFrame::ColUnit), S("Mg"));
    EXPECT_EQ(cell(1, TInvoiceVatFrame::ColGtu), S("-"));
    EXPECT_EQ(cell(2, TInvoiceVatFrame::ColCount), S("4,000"));
    // A net price on a net invoice is taken as it stands.
    EXPECT_EQ(cell(2, TInvoiceVatFrame::ColPrice), S("50,00"));
    // The totals follow the new lines: 10 + 675 + 200 net.
    EXPECT_EQ(model.SumText(TInvoiceVatFrame::ColNet), S("885,00"));
    // The added lines count as unsaved edits, just as typed ones do.
    EXPECT_TRUE(editor->HasChanges());
}

} // namespace

namespace {

// An invoice in euro keeps its exchange rate and the day of that rate, asked
// for and checked against the sale; a sale at 0 % says where it goes.
TEST_F(InvoiceEditor, AnInvoiceInEuroKeepsItsRateAndItsPlaceOfSale)
{
    StartIn(2025);
    TInvoiceVatFrame *editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);
    // At 0 % the net and gross amounts are both 123,45, the figure multiplied by the rate below.
    AddLine(*editor, S("Odbiór odpadów"), S("1"), S("123,45"), S("0%"));
    ChooseWithMouse(editor->FInvoicePaymentType, S("Przelew 14 dni"));
    // A Monday, so the last working day before the sale is Friday, 7 March, used as the day of the
    // rate below.
    const QDate sold(2025, 3, 10);
    TypeDate(editor->FSellDate, sold);
    TypeDate(editor->FMakeOutDate, sold);
    // A box on a page that is not in front reads as hidden in isVisibleTo. The first page is
    // therefore turned to, so that the checks below tell what the choice of currency does.
    QTest::mouseClick(editor->Pager->tabBar(), Qt::LeftButton, {}, editor->Pager->tabBar()->tabRect(0).center());

    // The rate and its day are asked for with euro only.
    EXPECT_FALSE(editor->FExchangeRate->isVisibleTo(editor));
    EXPECT_FALSE(editor->FExchangeRateDate->isVisibleTo(editor));
    ChooseWithMouse(editor->FCurrency, S("EUR"));
    EXPECT_TRUE(editor->FExchangeRate->isVisibleTo(editor));
    EXPECT_TRUE(editor->FExchangeRateDate->isVisibleTo(editor));
    // Neither the rate nor its day is filled in yet, and the invoice in euro may not be saved
    // without them.
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Faktura w walucie EUR podaje też podatek w złotych: należy wpisać kurs EUR i datę "
                               "tego kursu (art. 31a ustawy o VAT)."));
    // A rate whose złoty no invoice holds: 123,45 x 1 000 000 000 000.
    Type(editor->FExchangeRate, S("1000000000000"));
    TypeDate(editor->FExchangeRateDate, QDate(2025, 3, 7));
    Click(editor->SaveBeanBtn);
    // The limit holds for the converted amount too: the 123,45 is small, but its 123 450 000 000
    // 000,00 in złoty is beyond the largest.
    EXPECT_EQ(LastMessage(), S("Kwota 123,45 po kursie 1 000 000 000 000,0000 to 123 450 000 000 000,00 zł, więcej "
                               "niż największa kwota, jaką może mieć faktura: 9 999 999 999 999,99 zł."));
    Type(editor->FExchangeRate, S("4,2875"));
    TypeDate(editor->FExchangeRateDate, sold);
    // The rate itself is acceptable now, but its day is the day of sale, and it has to come from a
    // day before.
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Kurs EUR z dnia 10.03.2025 nie jest kursem z dnia poprzedzającego sprzedaż lub "
                               "wystawienie faktury (art. 31a ustawy o VAT)."));
    TypeDate(editor->FExchangeRateDate, QDate(2025, 3, 7));

    // An intra-EU supply at 0 %: its place chosen, the domestic sale the default.
    EXPECT_EQ(editor->FSalePlace->currentText(), S("w kraju"));
    // The margin procedure belongs to margin invoices, so an ordinary one does not show the box.
    EXPECT_FALSE(editor->FMarginProcedure->isVisibleTo(editor));
    ChooseWithMouse(editor->FSalePlace, S("do innego kraju UE"));
    Click(editor->SaveBeanBtn);
    ASSERT_FALSE(Toasts().isEmpty()) << LastMessage().toStdString();
    EXPECT_EQ(Toasts().last(), S("Faktura została zapisana"));
    const QString id =
        CommittedText(S(R"(SELECT "id" FROM "invoice" WHERE "number"='%1')").arg(editor->FNumber->text()));
    ASSERT_FALSE(id.isEmpty());
    // In this row 1 stands for euro and the last 1 for the sale to another EU country. The cast
    // fixes the rate at four decimals, so 4.2875 can be compared as text.
    EXPECT_EQ(CommittedText(S(R"(SELECT "currency" || '|' || CAST("exchange_rate" AS NUMERIC(9,4)) || '|' || )"
                              R"("exchange_rate_date" || '|' || "sale_place" FROM "invoice" WHERE "id"=%1)")
                                .arg(id)),
              S("1|4.2875|2025-03-07|1"));

    // Back in złoty, the rate is no longer the invoice's.
    ChooseWithMouse(editor->FCurrency, S("PLN"));
    EXPECT_FALSE(editor->FExchangeRate->isVisibleTo(editor));
    // A second save of the same invoice, which is why the id read earlier still finds it.
    Click(editor->SaveBeanBtn);
    // COALESCE gives a cleared rate and day a visible form, since joining a null would turn the
    // whole text into null. The day shown as a dash is one that is no longer stored.
    EXPECT_EQ(CommittedText(S(R"(SELECT "currency" || '|' || COALESCE(CAST("exchange_rate" AS NUMERIC(9,4)), 0) || )"
                              R"('|' || COALESCE("exchange_rate_date", '-') FROM "invoice" WHERE "id"=%1)")
                                .arg(id)),
              S("0|0.0000|-"));
}

// The refusal comes as soon as a new invoice is asked for: the list stays on top and no editor
// opens.
TEST_F(InvoiceEditor, MarginInvoicesAreRefusedBefore2011)
{
    StartIn(2010);
    auto *list = dynamic_cast<TInvoiceMarginListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury marża")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista faktur marża"));
    Click(list->AddBeanBtn);
    EXPECT_EQ(LastMessage(), S("Faktury marża można dodawać od roku 2011"));
    EXPECT_EQ(TopFrameAs<TInvoiceMarginListFrame>(), list);
}

// A margin invoice goes through its own list, editor and line editor, and is checked for what they
// leave out as well as for what they store.
TEST_F(InvoiceEditor, AMarginInvoiceIsGrossWithoutReceiverAndItsLinesExempt)
{
    StartIn(2025);
    auto *list = dynamic_cast<TInvoiceMarginListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury marża")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->JpkBtn->isVisible());
    Click(list->AddBeanBtn);
    auto *editor = TopFrameAs<TInvoiceMarginFrame>();
    ASSERT_NE(editor, nullptr);
    // The receiver's page still counts among the pages and is merely hidden, so the loop goes over
    // all of them and expects just that one not to be visible.
    for (int page = 0; page < editor->Pager->count(); ++page)
        EXPECT_EQ(editor->Pager->isTabVisible(page), editor->Pager->tabText(page) != S("Odbiorca"));
    // With the net button hidden the user cannot leave gross prices, and the column heading says
    // so too.
    EXPECT_FALSE(editor->FPriceType->button(0)->isVisibleTo(editor));
    EXPECT_EQ(editor->Lines->Grid->Header->CellOfColumn(TInvoiceMarginFrame::ColPrice).Text, S("Cena brutto"));
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);

    // 1 500.00 x 2 less 10 %: gross 2 700.00, no VAT.
    Click(editor->Lines->AddBtn);
    auto *line = TopFrameAs<TInvoiceMarginElementFrame>();
    ASSERT_NE(line, nullptr);
    // The line editor of a margin invoice has no box for the rate at all. AddLine, which picks a
    // rate, cannot serve here, so the line is typed step by step.
    EXPECT_EQ(line->FVatRate, nullptr);
    Type(line->FArticleName, S("Kontener KP-7 używany"));
    Type(line->FCount, S("2"));
    Type(line->FUnitPrice, S("1500"));
    // The discount is a percentage of the line's value: 3 000,00 less 300,00.
    Type(line->FDiscount, S("10"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceMarginFrame>(), editor) << LastMessage().toStdString();
    EXPECT_EQ(editor->Lines->Grid->Model->CellText(0, TInvoiceMarginFrame::ColGross), S("2700,00"));
    EXPECT_TRUE(editor->FTotals->text().contains(S("VAT: 0,00"))) << editor->FTotals->text().toStdString();

    ChooseWithMouse(editor->FInvoicePaymentType, S("Przelew 14 dni"));
    // The procedure's mark the JPK_V7M file gives the sale; no place of sale.
    EXPECT_FALSE(editor->FSalePlace->isVisibleTo(editor));
    EXPECT_EQ(editor->FMarginProcedure->currentText(), S("towary używane, dzieła sztuki, antyki"));
    // The second procedure is chosen instead of the default, so the 1 stored below can only come
    // from this choice.
    ChooseWithMouse(editor->FMarginProcedure, S("usługi turystyki"));
    // Both dates are moved into 2025, because today's would meet the checks against the year of
    // the period.
    TypeDate(editor->FSellDate, DayOf2025());
    TypeDate(editor->FMakeOutDate, DayOf2025());
    Click(editor->SaveBeanBtn);
    ASSERT_FALSE(Toasts().isEmpty()) << LastMessage().toStdString();
    EXPECT_EQ(Toasts().last(), S("Faktura została zapisana"));
    const QString id =
        CommittedText(S(R"(SELECT "id" FROM "invoice" WHERE "number"='%1')").arg(editor->FNumber->text()));
    ASSERT_FALSE(id.isEmpty());
    // In order: the kind of a margin invoice, gross prices, no receiver, net, VAT and the
    // procedure. The net equals the gross of 2700.00 because there is no VAT, and the missing
    // receiver is read as 0.
    EXPECT_EQ(CommittedText(S(R"(SELECT "invoice_kind" || '|' || "price_type" || '|' || COALESCE("receiver_id", 0) )"
                              R"(|| '|' || CAST("price_netto" AS NUMERIC(9,2)) || '|' || )"
                              R"(CAST("price_vat" AS NUMERIC(9,2)) || '|' || "margin_procedure" FROM "invoice" )"
                              R"(WHERE "id"=%1)")
                                .arg(id)),
              S("1|1|0|2700.00|0.00|1"));
    // LIST joins the values of all rows with commas, so a text with a single pair also proves that
    // the invoice has just one summary row not marked deleted.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("vat_rate" || '|' || CAST("price_vat" AS NUMERIC(9,2))) )"
                              R"(FROM "invoice_summary" WHERE "invoice_id"=%1 AND "deleted"=0)")
                                .arg(id)),
              S("zw.|0.00"));

    // Closed, the editor gives way to the list, which shows the invoice issued today.
    Click(editor->CloseBeanBtn);
    // The list opened at the start is still alive under the editor and comes back on top, so its
    // pointer can be used again.
    ASSERT_EQ(TopFrameAs<TInvoiceMarginListFrame>(), list);
    const int row = GridRowOfId(*list->BeanGrid, id.toInt());
    // Grid rows start with the heading at 0 while the model counts from its first data row, hence
    // row - 1 below. A result of 0 or less would not be a data row, and the assertion stops before
    // it is used.
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->BeanGrid->Model->CellText(row - 1, TInvoiceMarginListFrame::ColBrutto), S("2700,00"));
}

} // namespace
