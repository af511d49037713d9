// The invoice's buyer search box after a contractor was added through
// "Wybierz..." and "Dodaj": the new contractor is found at once, in the
// receiver's box too, and taken as the one chosen.
#include "../registers/KeoScreenFixture.h"
#include "InvoiceRows.h"

#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "UserInput.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

class BuyerSearch : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        Execute(InvoiceRows::Sample2025());
    }
    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

} // namespace

TEST_F(BuyerSearch, AContractorAddedThroughTheChooserIsFoundAtOnce)
{
    StartIn(2025);
    auto *list = dynamic_cast<TInvoiceVatListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury VAT")));
    ASSERT_NE(list, nullptr);
    Click(list->AddBeanBtn);
    auto *invoice = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(invoice, nullptr);
    // The box was used before: its list is built.
    ChooseInLookup(invoice->FSearchContrahent, S("MPO"), {}, TListChoice::Mouse);

    // "Wybierz...", "Dodaj": typed in and saved, then back without choosing.
    Click(invoice->ChooseContrahentBtn);
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    Click(chooser->AddBeanBtn);
    auto *editor = TopFrameAs<TContrahentFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->FName->viewport(), Qt::LeftButton);
    QTest::keyClicks(editor->FName, S("Zaklad Utylizacji Kornik"));
    QTest::mouseClick(editor->FShortName, Qt::LeftButton);
    QTest::keyClicks(editor->FShortName, S("ZUK Kornik"));
    Click(editor->SaveBeanBtn);
    if (TopFrameAs<TContrahentFrame>())
        Click(editor->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TContrahentListFrame>(), chooser) << LastMessage().toStdString();
    Click(chooser->BackBtn);
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), invoice);

    ChooseInLookup(invoice->FSearchContrahent, S("Kornik"), S("ZUK Kornik"), TListChoice::DownReturn);
    EXPECT_EQ(invoice->FContrahentL->text(), S("ZUK Kornik"));
    for (int page = 0; page < invoice->Pager->count(); ++page)
        if (invoice->Pager->tabText(page) == S("Odbiorca"))
            QTest::mouseClick(invoice->Pager->tabBar(), Qt::LeftButton, {},
                              invoice->Pager->tabBar()->tabRect(page).center());
    ASSERT_TRUE(invoice->FSearchReceiver->isVisible());
    ChooseInLookup(invoice->FSearchReceiver, S("Kornik"), S("ZUK Kornik"), TListChoice::Mouse);
    EXPECT_TRUE(invoice->FReceiverL->text().contains(S("ZUK Kornik"))) << invoice->FReceiverL->text().toStdString();
}
