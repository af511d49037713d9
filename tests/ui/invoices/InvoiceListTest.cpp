// The list of VAT invoices (19) opened from "Faktury": the month chosen above
// the grid by the issue date, the sum row with its currency, deleting, and the
// month's JPK_V7M file.
#include "../registers/KeoScreenFixture.h"
#include "InvoiceRows.h"

#include "BeanGridUnit.h"
#include "DocumentsFolder.h"
#include "InvoiceVatListUnit.h"
#include "TestFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

class InvoiceList : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        Execute(InvoiceRows::Invoices2025());
    }
    TInvoiceVatListFrame *OpenList()
    {
        return dynamic_cast<TInvoiceVatListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury VAT")));
    }
    // The month typed into the closed drop-down, as a user picks it by its first letters.
    static void PickMonth(TInvoiceVatListFrame &list, const QString &typed)
    {
        // Letters typed within the keyboard interval of the last ones continue their search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(list.FMonth, typed);
        QCoreApplication::processEvents();
    }
    static QList<int> Rows(const TInvoiceVatListFrame &list)
    {
        QList<int> ids;
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            ids << model.ShownId(row);
        return ids;
    }
    static QString Sum(const TInvoiceVatListFrame &list, int column)
    {
        return list.BeanGrid->Model->HasSumRow() ? list.BeanGrid->Model->SumText(column) : S("(none)");
    }
};

TEST_F(InvoiceList, TheMonthByIssueDateWithItsSumRowKeptUnderTheSortedRows)
{
    StartIn(2025);
    TInvoiceVatListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista faktur VAT"));
    EXPECT_FALSE(list->JpkBtn->isHidden());

    struct Case
    {
        const char *typed;
        const char *month;
        QList<int> rows;
        const char *brutto;
        const char *currency;
    };
    // Issued on 28 November and sold in December: a November invoice. The deleted one is never listed.
    const Case cases[] = {
        {"Gru", "grudzień", {310001, 310002, 310003, 310004}, "5981,12", "-----"},
        {"Lis", "listopad", {310005}, "98,40", "PLN"},
        {"Sty", "styczeń", {}, "(none)", "(none)"},
        {"Wsz", "Wszystkie", {310001, 310002, 310003, 310004, 310005}, "6079,52", "-----"},
    };
    for (const Case &c : cases) {
        PickMonth(*list, S(c.typed));
        EXPECT_EQ(list->FMonth->currentText(), S(c.month));
        EXPECT_EQ(Rows(*list), c.rows) << c.month;
        EXPECT_EQ(Sum(*list, TInvoiceVatListFrame::ColBrutto), S(c.brutto)) << c.month;
        EXPECT_EQ(Sum(*list, TInvoiceVatListFrame::ColCurrency), S(c.currency)) << c.month;
    }

    PickMonth(*list, S("Gru"));
    const TBeanGridModel &model = *list->BeanGrid->Model;
    EXPECT_EQ(model.CellText(GridRowOfId(*list->BeanGrid, 310004) - 1, TInvoiceVatListFrame::ColCurrency), S("EUR"));
    EXPECT_EQ(model.CellText(GridRowOfId(*list->BeanGrid, 310002) - 1, TInvoiceVatListFrame::ColBuyer), S("EKO-SORT"));
    EXPECT_EQ(Sum(*list, TInvoiceVatListFrame::ColNetto), S("5350,50"));
    EXPECT_EQ(Sum(*list, TInvoiceVatListFrame::ColVat), S("630,62"));
    // Numbers sort by their leading number (each click turns the order), amounts as numbers; the sum
    // row stays under them.
    list->BeanGridHeaderClickCell(TInvoiceVatListFrame::ColNumber);
    EXPECT_EQ(Rows(*list), (QList<int>{310001, 310004, 310003, 310002}));
    list->BeanGridHeaderClickCell(TInvoiceVatListFrame::ColBrutto);
    EXPECT_EQ(Rows(*list), (QList<int>{310004, 310002, 310001, 310003}));
    EXPECT_EQ(Sum(*list, 0), S("Suma"));
    EXPECT_EQ(Sum(*list, TInvoiceVatListFrame::ColBrutto), S("5981,12"));

    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć fakturę na liście"));
    ClickRowOf(*list, 310002);
    answers << mrNo;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć fakturę <sel>2/12/2025</sel>?"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "invoice" WHERE "id"=310002)")), S("0"));
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Toasts().last(), S("Faktura została usunięta"));
    EXPECT_EQ(Rows(*list), (QList<int>{310004, 310001, 310003}));
    EXPECT_EQ(Sum(*list, TInvoiceVatListFrame::ColBrutto), S("5673,00"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "invoice" WHERE "id"=310002)")), S("-1"));
}

TEST_F(InvoiceList, NoJpkFileBefore2020)
{
    StartIn(2019);
    TInvoiceVatListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->JpkBtn->isHidden());
}

TEST_F(InvoiceList, TheJpkFileOfTheChosenMonth)
{
    Execute({S(R"(UPDATE "company" SET "tax_office_code"='3021' WHERE "id"=199998)"),
             InvoiceRows::Insert("310020, '1/02/2026', '2026-02-05', '2026-02-05', '2026-02-19', 'MPO Poznań', "
                                 "'7820011223', 100, 23, 123, 0, 0, 300010, 0",
                                 "2026"),
             // Its rate's amounts, which the file's row holds.
             S(R"(INSERT INTO "invoice_summary" ("id", "invoice_id", "vat_rate", "price_netto", "price_vat", )"
               R"("price_brutto", "deleted") VALUES (310029, 310020, '23%', 100, 23, 123, 0))")});
    StartIn(2026);
    TInvoiceVatListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    TTestFolder jpkFolder;
    const QString file = jpkFolder.Path(S("jpk-luty.xml"));
    int asked = 0;
    const auto saved = JpkFileChooser();
    QString proposed;
    JpkFileChooser() = [&](const QString &offered) {
        ++asked;
        proposed = offered;
        return file;
    };

    PickMonth(*list, S("Wsz"));
    list->JpkBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać miesiąc nad tabelą"));
    EXPECT_EQ(asked, 0);

    PickMonth(*list, S("Lut"));
    list->JpkBtn->click();
    EXPECT_EQ(LastMessage(), S("Plik został zapisany"));
    // The dialog starts where every export starts (the documents folder) with the month's file named.
    EXPECT_EQ(QFileInfo(proposed).fileName(), S("JPK_V7M_2026_02.xml"));
    EXPECT_EQ(QFileInfo(proposed).path(), InDocumentsFolder({}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    written.close();
    EXPECT_TRUE(text.contains("<tns:KodUrzedu>3021</tns:KodUrzedu>")) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains("<tns:DowodSprzedazy>1/02/2026</tns:DowodSprzedazy>"));
    EXPECT_TRUE(text.contains("<tns:K_19>100.00</tns:K_19>"));

    // An existing file is kept unless the user agrees.
    QFile::resize(file, 0);
    answers << mrNo;
    list->JpkBtn->click();
    EXPECT_EQ(LastMessage(), S("Plik <sel>") + file + S("</sel> już istnieje, nadpisać?"));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    JpkFileChooser() = saved;
}

} // namespace
