// The editors of equipment entries of a BDO KEZSEiE card that carry one mass
// (panels 556, 434 and 433), opened from the card as the user opens them:
// their checks, both saves, what BDO is sent, and what the card shows after.
#include "BdoKezCardFixture.h"

#include "BdoEntryState.h"
#include "BdoKezElementUnits.h"
#include "FilterValueUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using BdoKezRows::KezEntryEndpoint;

// Adds helpers for opening an editor from the card, picking a recovery method and reading what was
// sent to BDO. The tests go through the card's own buttons, so they also cover the way an editor
// gets its entry and reports its save back to the card's lists.
class BdoKezEditors : public BdoKezCardTest
{
protected:
    // The editor of a new entry of the card, opened by the card's button.
    template <class E> E *AddEntry(TBdoKezFrame &card, QPushButton *button)
    {
        button->click();
        // A frame of another type gives a null pointer. EXPECT reports it but does not stop the
        // test, so callers assert the result before using it.
        auto *editor = TopFrameAs<E>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static void PickMethod(TBdoKezElementForReuseFrame &editor, const QString &symbol)
    {
        // An item may show its symbol in bold markup or as plain text at the start. The closing
        // tag or the space after the symbol matters: without it a search for "R1" would also
        // accept "R10" or "R12".
        for (int i = 0; i < editor.FRecycledMethod->count(); ++i)
            if (editor.FRecycledMethod->itemText(i).contains(QStringLiteral("<b>") + symbol + QStringLiteral("</b>")) ||
                editor.FRecycledMethod->itemText(i).startsWith(symbol + QLatin1Char(' '))) {
                editor.FRecycledMethod->setCurrentIndex(i);
                // Qt sends activated only when a user picks an item, not on setCurrentIndex, so
                // the signal is sent by hand to let the editor react as to a real choice.
                Q_EMIT editor.FRecycledMethod->activated(i);
                return;
            }
        ADD_FAILURE() << "no method " << symbol.toStdString();
    }
    QJsonObject LastBody(const QString &endpoint) const
    {
        const QList<TSandboxRequest> requests = sandbox.Requests(endpoint);
        // With no request sent the result is an empty object, so the comparisons in the tests fail
        // with a readable value and nothing reads the last element of an empty list.
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
};

} // namespace

TEST_F(BdoKezEditors, TheChecksOfEachEditorComeInTheirOrder)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    struct TCase
    {
        const char *name;
        QPushButton *button;
        double mass;
        bool group;
        bool method;
        QStringList messages;
    };
    const QString mass = S("Masa musi być większa niż 0");
    const QString group = S("Należy wybrać grupę ZSEiE");
    const QString method = S("Należy wybrać metodę odzysku");
    // The method is checked whether or not an earlier check has failed, so one save can give two
    // messages, with the mass or the group first. A new case has to list its messages in that
    // order.
    const QList<TCase> cases{
        {"556 without mass", card->ReceivedZseieButton, 0, true, false, {mass}},
        {"556 without group", card->ReceivedZseieButton, 1, false, false, {group}},
        {"434 without mass nor method", card->ReuseZseieButton, 0, true, false, {mass, method}},
        {"434 without group nor method", card->ReuseZseieButton, 1, false, false, {group, method}},
        {"434 without method", card->ReuseZseieButton, 1, true, false, {method}},
        {"433 without mass nor method", card->PartsZseieButton, 0, true, false, {mass, method}},
        {"433 without mass", card->PartsZseieButton, 0, true, true, {mass}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused save leaves the editor open, so it is closed before the next case to start
        // from a fresh entry.
        form->CloseAllChildFrames();
        c.button->click();
        auto *editor = TopFrameAs<TBaseBdoKezElementFrame>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
        // A negative mass is no mass: it stays as typed, refused.
        TypeNumber(editor->FMass, S("-2"));
        EXPECT_EQ(editor->FMass->text(), S("-2"));
        EXPECT_EQ(NumberEditRefusal(editor->FMass),
                  S("Wartości „-2” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0,0000."));
        editor->FMass->setValue(c.mass);
        if (c.group)
            PickGroup(*editor, S("Lampy"));
        // The method list exists in the editors for reuse and for parts, so the cast would give
        // null for editor 556. Cases for that editor have to keep "method" false.
        if (c.method)
            PickMethod(*dynamic_cast<TBdoKezElementForReuseFrame *>(editor), S("R4"));
        // The list is emptied right before the save, so the comparison below covers all messages
        // of this save, their number and order included, and nothing from the typing above.
        messages.clear();
        editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown(), c.messages);
        EXPECT_EQ(editor->Bean()->Id, 0) << "nothing stored";
    }
}

TEST_F(BdoKezEditors, EquipmentFromAnExemptHolderIsSavedInBdoOrLocally)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    auto *editor = AddEntry<TBdoKezElementExemptCollectedFrame>(*card, card->ReceivedZseieButton);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->LCaption->text(), S("Odpady przyjęte od zw. z ewidencji"));
    EXPECT_FALSE(editor->CommuneGB->isEnabled()) << "16 02 14 is no communal code";
    EXPECT_TRUE(editor->ZseieGB->isEnabled());
    editor->FDate->setDate(QDate(2024, 9, 2));
    editor->FMass->setValue(1.25);
    SetMemoEditText(editor->FComment, S("Pralki\nz punktu\nzbiórki"));
    editor->FZseieSource->button(1)->click();
    PickGroup(*editor, S("wielkogabarytowy"));
    editor->SaveBeanBtn->click();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(Collected(id, "type"), S("1"));
    // The line breaks are removed without a space in their place, so "Pralki" and "z punktu" run
    // together as "Pralkiz punktu".
    EXPECT_EQ(Collected(id, "comment"), S("Pralkiz punktuzbiórki")) << "one line for BDO";
    EXPECT_EQ(Collected(id, "entry_status").toInt(), besInBdo);
    const QJsonObject body = LastBody(KezEntryEndpoint("KezsEquipmentCollectingEntry", "create"));
    // BDO is given the id of the group's card, chosen by the group picked above: the large
    // equipment is group 4.
    EXPECT_EQ(body.value(S("kezsEquipmentGroupCardId")).toString(), BdoKezRows::GroupCardId(4));
    EXPECT_FALSE(editor->FBdoId->text().isEmpty());
    EXPECT_FALSE(editor->ZseieGB->isEnabled()) << "the group of a stored entry stays";
    // The card shows it in its date's place.
    EXPECT_EQ(RowIds(*card->KezseieCollectedListGrid).last(), id);
    EXPECT_EQ(card->SelectedCollected->Id, id);

    // Stored in BDO, it cannot be saved only locally.
    editor->FMass->setValue(1.5);
    // The refusal must leave the table alone: the field already holds 1.5, but the stored mass is
    // still 1.25.
    editor->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
    EXPECT_EQ(Collected(id, "mass").toDouble(), 1.25);

    // A refused save in BDO is no success: the entry is kept with its state.
    sandbox.Fault(KezEntryEndpoint("KezsEquipmentCollectingEntry", "update"), TSandboxFault::Http400);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Wpis zapisano w programie, ale BDO go nie przyjęło")))
        << Shown().last().toStdString();
    EXPECT_EQ(Collected(id, "mass").toDouble(), 1.5);
    EXPECT_EQ(Collected(id, "entry_status").toInt(), besUpdateError);
}

TEST_F(BdoKezEditors, AfterASaveTheEquipmentFilterStaysAndTheWasteFilterIsCleared)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    Filter(*card->KezseieCollectedListGrid, bzcKind, CheckListFilterValue({S("Ponowne użycie")}, 6));
    Filter(*card->KezseieManagedListGrid, bzmKind, CheckListFilterValue({S("Wytworzenie")}, 2));
    // This shows that the waste filter really hides 733304 before the save. Without it, the full
    // list at the end would not prove that the filter was cleared.
    EXPECT_EQ(RowIds(*card->KezseieManagedListGrid), (QList<int>{733301, 733302, 733303}));
    ClickCollected(*card, 733105);
    card->EditKeZseieElementBtnClick();
    auto *editor = TopFrameAs<TBdoKezElementReuseFrame>();
    ASSERT_NE(editor, nullptr);
    editor->FMass->setValue(0.35);
    // Entry 733105 is not in BDO, so the local save is allowed here.
    editor->SaveLocalMenu->trigger();
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(RowIds(*card->KezseieCollectedListGrid), (QList<int>{733105}));
    EXPECT_EQ(Cell(*card->KezseieCollectedListGrid, 733105, bzcReuse), S("0,3500"));
    EXPECT_EQ(Sum(*card->KezseieCollectedListGrid, bzcReuse), S("0,3500"));
    EXPECT_EQ(RowIds(*card->KezseieManagedListGrid), (QList<int>{733301, 733302, 733303, 733304}));
    EXPECT_TRUE(card->KezseieManagedListGrid->FilterText(bzmKind).isEmpty());
}

TEST_F(BdoKezEditors, ACardNotLinkedSavesItsEntriesOnlyLocally)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard(BdoKezRows::OtherCard);
    ASSERT_NE(card, nullptr);
    auto *editor = AddEntry<TBdoKezElementExemptCollectedFrame>(*card, card->ReceivedZseieButton);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->CommuneGB->isEnabled()) << "20 01 36 is a communal code";
    editor->FMass->setValue(0.5);
    PickGroup(*editor, S("Lampy"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
    EXPECT_EQ(editor->Bean()->Id, 0);
    // The same editor is used after the refusal, with its values kept. The requests are cleared
    // first, so the empty list below speaks for the local save alone.
    sandbox.ClearRequests();
    editor->SaveLocalMenu->trigger();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Collected(id, "entry_status").toInt(), 1);
    EXPECT_EQ(Collected(id, "bdo_synchronized"), S("0"));
    EXPECT_TRUE(sandbox.Requests().isEmpty());
    EXPECT_EQ(RowIds(*card->KezseieCollectedListGrid), (QList<int>{id}));
}

TEST_F(BdoKezEditors, EquipmentAndPartsForReuseAreSentAsManagementOfKindThreeAndFour)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    struct TCase
    {
        const char *name;
        QPushButton *button;
        const char *caption;
        int type;
        const char *kindFlag;
    };
    // The local types 5 and 6 become the kinds 3 and 4 in the BDO element, which is the "type - 2"
    // compared at the end. The flag named in each case must be true in the body sent.
    const QList<TCase> cases{
        {"434", card->ReuseZseieButton, "Sprzęt do ponownego użycia", 5, "isRecycled"},
        {"433", card->PartsZseieButton, "Części do ponownego użycia", 6, "isRecycledParts"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        form->CloseAllChildFrames();
        auto *editor = AddEntry<TBdoKezElementForReuseFrame>(*card, c.button);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->LCaption->text(), QString::fromUtf8(c.caption));
        editor->FMass->setValue(0.7);
        PickGroup(*editor, S("Lampy"));
        PickMethod(*editor, S("R4"));
        // Both cases use the same endpoint, so without clearing, the second could read the body
        // sent by the first.
        sandbox.ClearRequests();
        editor->SaveBeanBtn->click();
        const int id = editor->Bean()->Id;
        ASSERT_GT(id, 0);
        EXPECT_EQ(Collected(id, "type").toInt(), c.type);
        EXPECT_EQ(Collected(id, "recycling_method_id"), S("4104"));
        const QJsonObject body = LastBody(KezEntryEndpoint("KezsEquipmentManagement", "create"));
        EXPECT_TRUE(body.value(QString::fromLatin1(c.kindFlag)).toBool()) << QJsonDocument(body).toJson().constData();
        EXPECT_EQ(body.value(S("kezsEquipmentGroupCardId")).toString(), BdoKezRows::GroupCardId(3));
        EXPECT_EQ(Text(S(R"(SELECT b."element_type" FROM "bdo_kez_zseie_element" b JOIN "kezseie_collected" e ON )"
                         R"(e."bdo_kez_zseie_element_id"=b."id" WHERE e."id"=%1)")
                           .arg(id))
                      .toInt(),
                  c.type - 2);
    }
}

TEST_F(BdoKezEditors, AStoredEntryOpensWithItsValuesAndTheNavigationSkipsTransferCardEntries)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    ClickCollected(*card, 733101);
    card->EditKeZseieElementBtnClick();
    auto *editor = TopFrameAs<TBdoKezElementExemptCollectedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FMass->value(), 1.5);
    EXPECT_EQ(editor->FDate->date(), QDate(2024, 3, 5));
    EXPECT_EQ(editor->FBdoId->text(), S("c0de7331-0000-4000-8000-000000000101"));
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("1."));
    EXPECT_FALSE(editor->ZseieGB->isEnabled());
    EXPECT_EQ(editor->FZseieSource->checkedId(), 1);
    EXPECT_FALSE(editor->IsModified());
    // ">>" passes the entries received and handed over on transfer cards,
    // which have no editor here: the editor shown stays.
    editor->NextBtnClick();
    // The pointer is compared, not just the type: the frame on top is the same editor while the
    // card's selection has moved on to 733102.
    EXPECT_EQ(TopFrameAs<TBdoKezElementExemptCollectedFrame>(), editor);
    EXPECT_EQ(card->SelectedCollected->Id, 733102);
    editor->NextBtnClick();
    EXPECT_EQ(card->SelectedCollected->Id, 733103);
    // The last entry opens the parts editor, and ">>" goes no further.
    card->SelectCollected(nullptr);
    ClickCollected(*card, 733105);
    card->EditKeZseieElementBtnClick();
    auto *reuse = TopFrameAs<TBdoKezElementReuseFrame>();
    ASSERT_NE(reuse, nullptr);
    reuse->NextBtnClick();
    // The next entry, 733106, is of another type, so the navigation has to replace the reuse
    // editor with the parts editor instead of loading the entry into the open one.
    auto *parts = TopFrameAs<TBdoKezElementPartsFrame>();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->Bean()->Id, 733106);
    EXPECT_EQ(parts->FRecycledMethod->currentText().contains(S("R3")), true);
}
