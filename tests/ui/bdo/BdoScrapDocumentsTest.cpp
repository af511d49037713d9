// The scrap documents of 2026: the list (65) opened from "Ewidencja" ›
// "Skup surowców od ludności" of "Zakład Poznań", a document (66) and its
// items (235) filled as a user does. The items go to the department's KEO
// card of 15 01 01 held in the sandbox; an item BDO refused or kept is named,
// never told as saved.
#include "BdoKeoCardFixture.h"

#include "BdoEntryState.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "CommunalFields.h"
#include "LookupEditUnit.h"
#include "ScrapUnit.h"
#include "UserInput.h"
#include "WarningDialogUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>

namespace {

using BdoKeoRows::EntryEndpoint;

class BdoScrapDocuments : public BdoKeoCardTest
{
protected:
    TScrapListFrame *OpenList()
    {
        TBaseFrame *opened = OpenFromMenu(S("Ewidencja"), S("Skup surowców od ludności"));
        // The notice of the unit of mass comes first; "Wróć" goes on to the list.
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            QTest::mouseClick(notice->Back, Qt::LeftButton);
            opened = TopFrameAs<TBaseFrame>();
        }
        auto *list = dynamic_cast<TScrapListFrame *>(opened);
        EXPECT_NE(list, nullptr) << (opened ? typeid(*opened).name() : "none");
        return list;
    }
    TScrapFrame *NewDocument()
    {
        TScrapListFrame *list = OpenList();
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TScrapFrame>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // An item of the code found by `typed`: its mass in kg and unit price,
    // scrap or another raw material; confirmed.
    void AddItem(TScrapFrame &editor, const QString &typed, const QString &kg, const QString &price, bool scrap)
    {
        QTest::mouseClick(editor.WasteGrid->AddBtn, Qt::LeftButton);
        auto *item = TopFrameAs<TScrapElementFrame>();
        ASSERT_NE(item, nullptr);
        ChooseInLookup(item->FSearchWastecode, typed, typed, TListChoice::Mouse);
        EXPECT_EQ(item->FKeo->currentText(), S("1/2026/KEO")) << "the code's one card is chosen";
        TypeNumber(item->FReceivedMass, kg);
        TypeNumber(item->FUnitPrice, price);
        QAbstractButton *kind = item->FMaterial->button(scrap ? 0 : 1);
        QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(6, kind->height() / 2));
        QTest::mouseClick(item->SaveBeanBtn, Qt::LeftButton);
        ASSERT_EQ(TopFrameAs<TScrapFrame>(), &editor) << Last(Shown()).toStdString();
    }
    static void ClickItem(TElementGrid &grid, int row)
    {
        QTableView *view = grid.Grid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }
    static QString Last(const QStringList &texts) { return texts.isEmpty() ? QString() : texts.last(); }
    // The live items of the department's documents: mass, kind, state, BDO mark.
    QString Items()
    {
        return Text(S(R"(SELECT LIST(x, ';') FROM (SELECT CAST(e."received_mass" AS NUMERIC(9, 4)) || '|' || )"
                      R"(e."collected_exempt_type" || '|' || e."entry_status" || '|' || e."bdo_synchronized" AS x )"
                      R"(FROM "keo_element" e JOIN "fpom" f ON f."id"=e."fpom_id" WHERE f."department_id"=199999 )"
                      R"(AND e."deleted"=0 ORDER BY e."id"))"));
    }
    QString Document(const QString &columns)
    {
        return Text(S(R"(SELECT %1 FROM "fpom" WHERE "department_id"=199999 AND "deleted"=0)").arg(columns));
    }
    qsizetype HeldInBdo() { return sandbox.RegisterEntries(S("KeoCollected")).size(); }
};

TEST_F(BdoScrapDocuments, ItemsGoToBdoAndOneRefusedIsNamedUntilItIsSentAgain)
{
    StartIn(2026);
    TScrapFrame *editor = NewDocument();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_FALSE(editor->PrintBtn->isEnabled()) << "nothing to print before the first save";
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Masa musi być większa niż 0"));

    // A code without a card in the period cannot be accepted.
    QTest::mouseClick(editor->WasteGrid->AddBtn, Qt::LeftButton);
    auto *item = TopFrameAs<TScrapElementFrame>();
    ASSERT_NE(item, nullptr);
    ChooseInLookup(item->FSearchWastecode, S("150104"), S("150104"), TListChoice::Mouse);
    EXPECT_EQ(item->FKeo->currentText(), S("Brak KEO o danym kodzie"));
    QTest::mouseClick(item->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Brak KEO dla podanego kodu odpadu"));
    answers << mrNo;
    QTest::mouseClick(item->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TScrapFrame>(), editor);

    // 12.5 kg at 0.37 zł is 4.625 zł and 13.5 kg 4.995 zł: halves go to the even grosz.
    const qsizetype before = HeldInBdo();
    AddItem(*editor, S("150101"), S("12,5"), S("0,37"), true);
    AddItem(*editor, S("150101"), S("13,5"), S("0,37"), false);
    EXPECT_EQ(editor->FSumL->text(), S("26,00 kg   9,62 zł"));
    ASSERT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 2);
    EXPECT_EQ(editor->WasteGrid->Grid->Model->CellText(1, 2), S("Nie"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Należy wybrać kontrahenta"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);

    // BDO refuses the first item: the second is sent all the same, the first
    // is named and no success is told.
    sandbox.Fault(EntryEndpoint("KeoCollected", "create"), TSandboxFault::Http400);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_FALSE(toasts.contains(S("Pozycja została zapisana")));
    EXPECT_TRUE(Last(Shown()).startsWith(S("Formularz zapisano w programie, ale BDO nie przyjęło pozycji:<br>"
                                           "<sel>15 01 01</sel> (12,50 kg): ") +
                                         EntryStatusCodeCaption(besAddError)))
        << Last(Shown()).toStdString();
    EXPECT_FALSE(Last(Shown()).contains(S("13,50"))) << "the item BDO took is not named";
    EXPECT_EQ(Items(), S("0.0125|2|3|0;0.0135|3|2|-1"));
    EXPECT_EQ(HeldInBdo(), before + 1);
    EXPECT_EQ(Document(S(R"(CAST("mass" AS NUMERIC(9, 4)) || '|' || CAST("waste_value" AS NUMERIC(9, 2)))")),
              S("0.0260|9.62"));
    EXPECT_FALSE(editor->FNumber->text().isEmpty()) << "numbered on its first save: it holds scrap";
    EXPECT_TRUE(editor->PrintBtn->isEnabled());

    // Sent again, BDO takes it: now the save is told.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(toasts.contains(S("Zmiany zostały zapisane"))) << Last(Shown()).toStdString();
    EXPECT_EQ(Items(), S("0.0125|2|2|-1;0.0135|3|2|-1"));
    EXPECT_EQ(HeldInBdo(), before + 2);

    // Items in BDO are not saved locally.
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(Last(Shown()), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));

    // A changed item updates its entry in BDO; code and card stay locked.
    ClickItem(*editor->WasteGrid, 1);
    QTest::mouseClick(editor->WasteGrid->EditBtn, Qt::LeftButton);
    item = TopFrameAs<TScrapElementFrame>();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->WasteCodeGB->isEnabled());
    EXPECT_FALSE(item->FKeo->isEnabled());
    EXPECT_EQ(item->FMaterial->checkedId(), 1);
    EXPECT_EQ(item->SaveButtonStyle(), 1) << "shown again with no unsaved change";
    TypeNumber(item->FReceivedMass, S("20"));
    QTest::mouseClick(item->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TScrapFrame>(), editor);
    sandbox.ClearRequests();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    const QList<TSandboxRequest> updates = sandbox.Requests(EntryEndpoint("KeoCollected", "update"));
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_DOUBLE_EQ(updates.last().Json().value(S("collectedMass")).toString().toDouble(), 0.02);
    EXPECT_EQ(Items(), S("0.0125|2|2|-1;0.0200|3|2|-1"));
}

TEST_F(BdoScrapDocuments, RemovedItemsAndADeletedDocumentLeaveBdoToo)
{
    StartIn(2026);
    TScrapFrame *editor = NewDocument();
    ASSERT_NE(editor, nullptr);
    const qsizetype before = HeldInBdo();
    AddItem(*editor, S("150101"), S("10"), S("1"), true);
    AddItem(*editor, S("150101"), S("20"), S("1"), true);
    AddItem(*editor, S("150101"), S("30"), S("1"), true);
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(HeldInBdo(), before + 3) << Last(Shown()).toStdString();

    // BDO keeps the removed item: it stays in the register (BU), named, and
    // goes at the next save.
    ClickItem(*editor->WasteGrid, 0);
    answers << mrYes;
    QTest::mouseClick(editor->WasteGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 2);
    sandbox.Fault(EntryEndpoint("KeoCollected", "delete"), TSandboxFault::Http500, 10);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Last(Shown()).contains(S("BDO nie usunęło pozycji:<br><sel>15 01 01</sel> (10,00 kg)")))
        << Last(Shown()).toStdString();
    EXPECT_FALSE(toasts.contains(S("Zmiany zostały zapisane")));
    EXPECT_EQ(Items(), S("0.0100|2|5|-1;0.0200|2|2|-1;0.0300|2|2|-1"));
    EXPECT_EQ(HeldInBdo(), before + 3);
    EXPECT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 2) << "still removed in the editor";
    sandbox.ClearScripts();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Items(), S("0.0200|2|2|-1;0.0300|2|2|-1")) << Last(Shown()).toStdString();
    EXPECT_EQ(HeldInBdo(), before + 2);

    // The document deleted from the list: its items leave BDO with it.
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    TScrapListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    const int id = int(Number(S(R"(SELECT "id" FROM "fpom" WHERE "department_id"=199999 AND "deleted"=0)")));
    Select(*list, id);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(toasts.contains(S("Formularz został usunięty"))) << Last(Shown()).toStdString();
    EXPECT_EQ(HeldInBdo(), before);
    EXPECT_EQ(Items(), QString());
    EXPECT_EQ(Document(S(R"(COUNT(*))")), S("0"));
}

TEST_F(BdoScrapDocuments, SavedLocallyTheItemsWaitToBeSentAndOtherRawMaterialTakesNoNumber)
{
    StartIn(2026);
    TScrapFrame *editor = NewDocument();
    ASSERT_NE(editor, nullptr);
    const qsizetype before = HeldInBdo();
    AddItem(*editor, S("150101"), S("5"), S("2"), false);
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    // A live document's number typed in another letter case is refused.
    Execute({S(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "deleted") SELECT )"
               R"(950801, 'S/5/2026', '2026-03-02', 199999, "id", 0 FROM "period" WHERE "period_name"='2026')")});
    QTest::mouseClick(editor->FNumber, Qt::LeftButton);
    QTest::keyClicks(editor->FNumber, S("s/5/2026"));
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(Last(Shown()), S("Numer s/5/2026 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    EXPECT_EQ(editor->ErrorControl(), editor->FNumber);
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "fpom" WHERE "department_id"=199999)")), S("1"));
    Execute({S(R"(DELETE FROM "fpom" WHERE "id"=950801)")});
    editor->FNumber->selectAll();
    QTest::keyClick(editor->FNumber, Qt::Key_Delete);
    editor->SaveLocalBtn->trigger();
    EXPECT_TRUE(toasts.contains(S("Pozycja została zapisana"))) << Last(Shown()).toStdString();
    EXPECT_EQ(Items(), S("0.0050|3|1|0"));
    EXPECT_EQ(Document(S(R"(COALESCE("number", ''))")), QString());

    // A scrap item added later: the number is given on the first save only.
    AddItem(*editor, S("150101"), S("7"), S("2"), true);
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(Items(), S("0.0050|3|1|0;0.0070|2|1|0"));
    EXPECT_EQ(Document(S(R"(COALESCE("number", ''))")), QString());
    EXPECT_EQ(HeldInBdo(), before) << "nothing sent";
}

} // namespace
