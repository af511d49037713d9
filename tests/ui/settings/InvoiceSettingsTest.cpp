/*
 * Drives the invoice page of the settings window and the code that stores it, to show when an edit
 * becomes permanent. Payment types and VAT exemptions are first saved into the page's grids, where
 * the checks on names, limits and required fields are made; only the window's "OK" writes them to
 * the database and the print type to the ini file. The tests therefore look at the grid, the last
 * message and the database in turn. The last test skips the window and calls the store directly,
 * to see what a failure halfway leaves behind.
 */
#include "SettingsFixture.h"

#include "BeansInvoices.h"
#include "FrameNumbers.h"
#include "IniFile.h"
#include "InvoiceSettingsDao.h"
#include "InvoiceSettingsUnit.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// Gives the first row whose text equals the whole of the given one, or -1, so callers test for
// presence with >= 0 and for absence with < 0. Each row searched must have an item in that column.
int RowWith(const QTableWidget *grid, int column, const QString &text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, column)->text() == text)
            return row;
    return -1;
}

} // namespace

class InvoiceSettingsTest : public SettingsTest
{
protected:
    // Opens a new settings window on each call and returns its invoice page, or null if a step
    // fails. The window is handed back through the reference, since the caller needs its "OK"
    // button; a page from an earlier call must not be used after that.
    TInvoiceSettingsFrame *InvoiceTab(TSettingsForm *&dialog)
    {
        dialog = OpenSettings();
        auto *evidence = dialog ? ShowPage<TEvidenceMenuFrame>(*dialog, fnEvidenceMenuFrame) : nullptr;
        if (!evidence)
            return nullptr;
        evidence->Tabs().Select(fnInvoiceSettingsFrame);
        return dynamic_cast<TInvoiceSettingsFrame *>(evidence->Tabs().Frame(fnInvoiceSettingsFrame));
    }
};

// Takes one payment type and one exemption through refusals, acceptance, "OK" and reopening, and
// then deletes the payment type. Each refused save is followed by filling in just the field its
// message asked for, so the messages also show the order of the checks.
TEST_F(InvoiceSettingsTest, PaymentMethodsAndExemptionsReachTheDatabaseWithOk)
{
    StartAsAdmin();
    TSettingsForm *dialog = nullptr;
    TInvoiceSettingsFrame *page = InvoiceTab(dialog);
    ASSERT_NE(page, nullptr);
    // Only rows with deleted = 0 are counted, so the same query serves for the deletion at the
    // end, whether the row is flagged or removed.
    const QString payments = QStringLiteral(R"(SELECT COUNT(*) FROM "invoice_payment_type" WHERE "deleted"=0 )"
                                            R"(AND "name"='Przelew 21 dni')");
    const QString exemptions = QStringLiteral(R"(SELECT COUNT(*) FROM "vat_ex" WHERE "deleted"=0 )"
                                              R"(AND "short_name"='art. 43 ust. 1 pkt 2')");

    page->AddPaymentTypeClick();
    page->SavePaymentType->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Należy wprowadzić nazwę formy płatności"));
    page->FPaymentName->setText(QStringLiteral("Przelew 21 dni"));
    // A fifth digit is refused with the limit, not dropped unseen.
    TypeOverNumber(page->FPaymentDays, QStringLiteral("21000"));
    // 21000 is above the limit of 9999, so the save is refused and no row is added. Cut to four
    // digits it would have become 2100 and passed as a valid but wrong term.
    page->SavePaymentType->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Wartości „21000” nie można tu wpisać: największa dopuszczalna wartość "
                                            "to 9999."));
    EXPECT_LT(RowWith(page->PaymentTypeGrid, 1, QStringLiteral("Przelew 21 dni")), 0);
    TypeOverNumber(page->FPaymentDays, QStringLiteral("21"));
    page->FShowBankInfo->setChecked(true);
    page->SavePaymentType->click();
    ASSERT_GE(RowWith(page->PaymentTypeGrid, 1, QStringLiteral("Przelew 21 dni")), 0);
    // The first type is so far only in the grid, so the refusal shows that names are compared with
    // unsaved entries too, not just with stored ones.
    page->AddPaymentTypeClick();
    page->FPaymentName->setText(QStringLiteral("Przelew 21 dni"));
    page->SavePaymentType->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Istnieje już forma płatności o podanej nazwie"));

    // The rules of an exemption in their order.
    page->AddVatExClick();
    page->FVatExShortName->setText(QStringLiteral("art. 43 ust. 1 pkt 2"));
    page->SaveVatEx->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Należy wybrać stawkę VAT"));
    // The short name was there from the start, so the next message moves on from the rate to the
    // description.
    page->FVatRate->setCurrentIndex(0);
    page->SaveVatEx->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Należy wprowadzić opis"));
    page->FVatExDescription->setText(QStringLiteral("Dostawa towarów używanych wyłącznie na cele działalności "
                                                    "zwolnionej od podatku"));
    page->SaveVatEx->click();
    ASSERT_GE(RowWith(page->VatExGrid, 2, QStringLiteral("art. 43 ust. 1 pkt 2")), 0);
    page->findChild<QRadioButton *>(QStringLiteral("FPrintType3"))->setChecked(true);

    // Nothing is stored before "OK".
    EXPECT_EQ(Number(payments), 0);
    EXPECT_EQ(Number(exemptions), 0);
    // One click stores the payment type, the exemption and the print type; the two counts were 0
    // just before it.
    dialog->SaveSettingsBtn->click();
    EXPECT_EQ(Number(payments), 1);
    EXPECT_EQ(Number(exemptions), 1);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "days" FROM "invoice_payment_type" WHERE "name"='Przelew 21 dni')")), 21);
    // The default passed is 0, so a key that was never written cannot be taken for the chosen 3.
    EXPECT_EQ(TIniFile(folder.Path(QStringLiteral("tavorin.ini")))
                  .ReadInteger(QStringLiteral("Options"), QStringLiteral("InvoicePrintType"), 0),
              3);

    // Opened again: both are there; the method is deleted with "OK".
    page = InvoiceTab(dialog);
    const int row = RowWith(page->PaymentTypeGrid, 1, QStringLiteral("Przelew 21 dni"));
    ASSERT_GE(row, 0);
    EXPECT_GE(RowWith(page->VatExGrid, 2, QStringLiteral("art. 43 ust. 1 pkt 2")), 0);
    // The click loads the type into the fields and makes it the one that the delete button acts
    // on, so it has to come before the deletion.
    page->PaymentTypeGridClickCell(row);
    EXPECT_TRUE(page->FShowBankInfo->isChecked());
    // The answer is queued first because the deletion asks for confirmation while the click is
    // being handled.
    answers = {6};
    page->DeletePaymentType->click();
    EXPECT_LT(RowWith(page->PaymentTypeGrid, 1, QStringLiteral("Przelew 21 dni")), 0);
    dialog->SaveSettingsBtn->click();
    // The row had already left the grid before "OK"; this checks that the deletion has reached the
    // database as well.
    EXPECT_EQ(Number(payments), 0);
}

// "Formy płatności" lists the types the program supplies, which an invoice offers, before the
// user's own: a supplied one clicked is shown but neither changed nor deleted.
TEST_F(InvoiceSettingsTest, ThePaymentTypesListShowsTheSuppliedTypesBeforeTheOwn)
{
    StartAsAdmin();
    TSettingsForm *dialog = nullptr;
    TInvoiceSettingsFrame *page = InvoiceTab(dialog);
    ASSERT_NE(page, nullptr);
    QStringList names;
    for (int row = 0; row < page->PaymentTypeGrid->rowCount(); ++row)
        names << page->PaymentTypeGrid->item(row, 1)->text();
    // The whole list is compared, so a missing type, an extra one or a changed order fails. The
    // last name is the user's own type; the clicks below use rows 2 and 4 of this order.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Gotówka"), QStringLiteral("Przelew"), QStringLiteral("Przelew 14 dni"),
                           QStringLiteral("Kompensata"), QStringLiteral("Przelew 30 dni")}));

    // Sends a real mouse click, so the grid's own signals are tested along with the handler. The
    // cell's rectangle is in viewport coordinates, hence the click goes to the viewport and not to
    // the grid.
    const auto clickRow = [page](int row) {
        QTableWidget *grid = page->PaymentTypeGrid;
        const QRect cell = grid->visualItemRect(grid->item(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickRow(2);
    ASSERT_TRUE(page->PaymentTypePanel->isVisible());
    EXPECT_EQ(page->FPaymentName->text(), QStringLiteral("Przelew 14 dni"));
    EXPECT_EQ(page->FPaymentDays->text(), QStringLiteral("14"));
    EXPECT_FALSE(page->FPaymentName->isEnabled());
    EXPECT_TRUE(page->FSuppliedL->isVisible());
    EXPECT_FALSE(page->SavePaymentType->isVisible());
    EXPECT_FALSE(page->DeletePaymentType->isVisible());
    // An own type is clicked straight after a supplied one, to show that the disabled field and
    // the hidden buttons are restored and do not stick.
    clickRow(4);
    EXPECT_EQ(page->FPaymentName->text(), QStringLiteral("Przelew 30 dni"));
    EXPECT_TRUE(page->FPaymentName->isEnabled());
    EXPECT_FALSE(page->FSuppliedL->isVisible());
    EXPECT_TRUE(page->SavePaymentType->isVisible());
    EXPECT_TRUE(page->DeletePaymentType->isVisible());
    // An own type may not take a supplied type's name.
    page->AddPaymentTypeClick();
    page->FPaymentName->setText(QStringLiteral("Gotówka"));
    page->SavePaymentType->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Istnieje już forma płatności o podanej nazwie"));
}

// The payment type is valid and the exemption is not, so the failure comes after the first write.
// Neither the database nor the objects may keep a trace of that write.
TEST_F(InvoiceSettingsTest, AFailedStoreLeavesNothingAndTheNewEntriesNew)
{
    StartAsAdmin();
    auto payment = std::make_shared<TInvoicePaymentType>();
    // A negative id marks an entry not stored yet.
    payment->Id = -2;
    payment->defined_by = 1;
    payment->name = QStringLiteral("Gotówka przy odbiorze");
    payment->Modified = true;
    auto exemption = std::make_shared<TVatEx>();
    exemption->Id = -2;
    exemption->vat_rate = std::make_shared<TVatRate>();
    exemption->vat_rate->Id = InvoiceSettingsDao::kFirstExemptRate;
    // Longer than the column takes: the second write fails.
    exemption->short_name = QString(40, QLatin1Char('x'));
    exemption->description = QStringLiteral("Zwolnienie podmiotowe");
    exemption->Modified = true;
    // Both lists go in with one call, so the exemption's error has to undo the payment type as
    // well.
    EXPECT_ANY_THROW(InvoiceSettingsDao::StoreInvoiceSettings({payment}, {exemption}));
    EXPECT_EQ(
        Number(QStringLiteral(R"(SELECT COUNT(*) FROM "invoice_payment_type" WHERE "name"='Gotówka przy odbiorze')")),
        0);
    // A real id left here would belong to a row that does not exist, and a second attempt would
    // take the entry for a stored one.
    EXPECT_EQ(payment->Id, -2);
    EXPECT_EQ(exemption->Id, -2);
}
