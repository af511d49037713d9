// The entry editors of a BDO KEO card reached as the user reaches them (the
// card's grid, its add buttons) against the sandbox: the transfer-card
// entries (500, 501) stored through the leave question, the entries of
// exempt holders and persons (504, 505, 506), the produced waste (489) with
// its `ProducedType` and installation name; both saves, the checks in their
// order, and a send BDO refused told with BDO's reason.
#include "BdoKeoCardFixture.h"

#include "BdoEntryState.h"
#include "ComboUtils.h"
#include "NavigationUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using BdoKeoRows::EntryEndpoint;

class BdoKeoEntryEditors : public BdoKeoCardTest
{
protected:
    // The editor of a grid entry, opened by "Edytuj".
    template <class F> F *EditEntry(TBdoKeoFrame &card, int entry)
    {
        ClickEntry(card, entry);
        card.EditKeoElementBtn->click();
        auto *editor = TopFrameAs<F>();
        EXPECT_NE(editor, nullptr) << entry;
        return editor;
    }
    // The 2026 card's new entry handed over to an exempt holder; nil when
    // the card or the editor did not open (reported).
    TBdoKeoElementExemptGivenFrame *NewExemptGiven()
    {
        StartIn(2026);
        TBdoKeoFrame *card = OpenCard();
        EXPECT_NE(card, nullptr);
        return card ? AddEntry<TBdoKeoElementExemptGivenFrame>(card->AddGivenExcemptBtn) : nullptr;
    }
    template <class F> F *AddEntry(QPushButton *button)
    {
        button->click();
        auto *editor = TopFrameAs<F>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    QString RecordColumn(int record, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(200)), 'NULL') FROM "bdo_keo_element" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(record));
    }
    // The body of the last request of the endpoint.
    QJsonObject LastBody(const QString &endpoint) const
    {
        const QList<TSandboxRequest> sent = sandbox.Requests(endpoint);
        return sent.isEmpty() ? QJsonObject() : sent.last().Json();
    }
    void Unlink(int card = BdoKeoRows::Card)
    {
        Execute({S(R"(UPDATE "keo" SET "bdo_synchronized"=0 WHERE "id"=%1)").arg(card)});
    }
    static void Click(QButtonGroup *group, int id) { group->button(id)->click(); }
    static void Type(QPlainTextEdit *memo, const QString &text) { memo->setPlainText(text); }
};

} // namespace

// 500 and 501: the caption by the card's kind; every editable field counts
// as a change, so leaving asks and "Tak" stores and sends it.
TEST_F(BdoKeoEntryEditors, ATransferEntrysInformationOrCommuneAloneIsAskedAboutAndStored)
{
    // 15 01 01 is a communal code; the department has a commune setting.
    Execute({S(R"(UPDATE "bdo_keo_element" SET "given_type"=2 WHERE "id"=720207)"),
             S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
               R"("period_id", "deleted") SELECT 729011, 7, 455, 2860, 199999, "id", 0 FROM "period" )"
               R"(WHERE "period_name"='2026')")});
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);

    auto *given = EditEntry<TBdoKeoElementKpoGivenFrame>(*card, 720107);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->CaptionLabel->text(), S("Przekazane KPOK"));
    EXPECT_EQ(given->LKpoNumber->text(), S("Numer KPOK"));
    EXPECT_EQ(given->FKpoNumber->text(), S("KPO/00123456/2026/31"));
    EXPECT_TRUE(given->SaveBeanBtn->isHidden());
    given->CloseBeanBtn->click();
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card) << "nothing changed: no question";

    // The information alone.
    auto *collected = EditEntry<TBdoKeoElementKpoCollectedFrame>(*card, 720110);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->CaptionLabel->text(), S("Przyjęte KPO"));
    EXPECT_EQ(collected->FKpoNumber->text(), S("KPO/00654321/2026/8"));
    EXPECT_TRUE(collected->FCommune->isEnabled());
    Type(collected->FAdditionalInfo, S("Odpady z remontu"));
    answers << mrYes;
    collected->CloseBeanBtn->click();
    EXPECT_EQ(Shown().last(), kLeaveEditorQuestion);
    EXPECT_EQ(RecordColumn(720210, "additional_info"), S("Odpady z remontu"));
    EXPECT_EQ(LastBody(EntryEndpoint("KeoCollected", "update")).value(S("additionalInfo")).toString(),
              S("Odpady z remontu"));
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);

    // The commune alone.
    collected = EditEntry<TBdoKeoElementKpoCollectedFrame>(*card, 720110);
    ASSERT_NE(collected, nullptr);
    ChooseInCombo(collected->FCommune, collected->FCommune->itemText(1));
    EXPECT_EQ(collected->SaveButtonStyle(), 2);
    answers << mrYes;
    collected->CloseBeanBtn->click();
    EXPECT_EQ(Shown().last(), kLeaveEditorQuestion);
    EXPECT_EQ(EntryColumn(720110, "commune_id"), S("2860"));

    // "Nie" leaves without storing.
    collected = EditEntry<TBdoKeoElementKpoCollectedFrame>(*card, 720110);
    ASSERT_NE(collected, nullptr);
    collected->FMass->setValue(7);
    answers << mrNo;
    collected->CloseBeanBtn->click();
    EXPECT_EQ(RecordColumn(720210, "mass"), S("5.000000000000000"));
}

// The checks of 500 and 501 in their order; a card not linked stores nothing.
TEST_F(BdoKeoEntryEditors, ATransferEntryOfACardNotLinkedIsRefusedAndAMassIsNeeded)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    auto *given = EditEntry<TBdoKeoElementKpoGivenFrame>(*card, 720107);
    ASSERT_NE(given, nullptr);
    given->FMass->setValue(0);
    answers << mrYes;
    given->CloseBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy podać masę"));
    EXPECT_EQ(TopFrameAs<TBdoKeoElementKpoGivenFrame>(), given) << "the user stays";

    Unlink();
    card->Card->bdo_synchronized = false;
    given->FMass->setValue(3);
    answers << mrYes;
    given->CloseBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta ewidencji nie jest zsynchronizowana z BDO, można zapisać tylko lokalnie."));
    EXPECT_EQ(RecordColumn(720207, "mass"), S("2.500000000000000"));
    EXPECT_TRUE(sandbox.Requests(EntryEndpoint("KeoForwarded", "update")).isEmpty());
}

// 504, 505, 506: the first failing check of each, in the editors' order.
TEST_F(BdoKeoEntryEditors, TheExemptAndPersonEditorsCheckInTheirOrder)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    const auto save = [](TBdoKeoElementPartyFrame &editor) { editor.SaveBeanBtn->click(); };

    // The mass first, in all three.
    for (int entry : {720104, 720109, 720117}) {
        auto *editor = EditEntry<TBdoKeoElementPartyFrame>(*card, entry);
        ASSERT_NE(editor, nullptr);
        editor->FMass->setValue(0);
        save(*editor);
        EXPECT_EQ(Shown().last(), S("Masa musi być większa niż 0")) << entry;
        MainServices().CloseChildFrame();
        answers << mrNo;
    }
    // A change is asked about on leaving (the comment alone too); "Nie" drops it.
    auto *received = EditEntry<TBdoKeoElementExemptCollectedFrame>(*card, 720104);
    ASSERT_NE(received, nullptr);
    Type(received->FComment, S("Od sąsiada"));
    answers << mrNo;
    received->CloseBeanBtn->click();
    EXPECT_EQ(Shown().last(), kLeaveEditorQuestion);
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
    EXPECT_EQ(EntryColumn(720104, "comment"), S("Od mieszkańca"));

    // A person's entry needs its recovery method.
    auto *person = EditEntry<TBdoKeoElementPersonGivenFrame>(*card, 720109);
    ASSERT_NE(person, nullptr);
    person->FDecree->setCurrentIndex(-1);
    save(*person);
    EXPECT_EQ(Shown().last(), S("Należy wybrać metodę odzysku"));
    MainServices().CloseChildFrame();

    // A card not linked: only the local save.
    Unlink();
    card->Card->bdo_synchronized = false;
    auto *exempt = AddEntry<TBdoKeoElementExemptGivenFrame>(card->AddGivenExcemptBtn);
    ASSERT_NE(exempt, nullptr);
    exempt->FMass->setValue(0.4);
    save(*exempt);
    EXPECT_EQ(Shown().last(), S("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=720010 AND "type"=22)")), 1);
    exempt->SaveLocalMenu->trigger();
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=720010 AND "type"=22 AND )"
                       R"("entry_status"=1)")),
              1);
    EXPECT_EQ(exempt->FBdoStatus->text(), EntryStatusCaption(besToSend));
}

// A new entry handed over to an exempt holder, sent: its BDO record, its
// state and its row; an entry BDO holds is not saved locally; a refusal is
// told with BDO's reason and the state, never as saved.
TEST_F(BdoKeoEntryEditors, AnExemptEntryIsSentWithItsRecordAndARefusalIsToldWithBdosReason)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    auto *exempt = AddEntry<TBdoKeoElementExemptGivenFrame>(card->AddGivenExcemptBtn);
    ASSERT_NE(exempt, nullptr);
    EXPECT_EQ(exempt->CaptionLabel->text(), S("Odpady przekazane zw. z ewidencji"));
    EXPECT_TRUE(exempt->ZseieGB->isHidden()) << "15 01 01 is no equipment";
    exempt->FMass->setValue(0.4);
    Type(exempt->FComment, S("  Do punktu\nnaprawy  "));
    exempt->SaveBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    const QJsonObject sent = LastBody(EntryEndpoint("KeoForwarded", "create"));
    EXPECT_EQ(sent.value(S("wasteMass")).toString(), S("0.4"));
    EXPECT_EQ(sent.value(S("additionalInfo")).toString(), S("Do punktunaprawy"));
    const int id = int(Number(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=720010 AND "type"=22)")));
    const int record = EntryColumn(id, "bdo_keo_element_id").toInt();
    EXPECT_EQ(RecordColumn(record, "element_type"), S("1"));
    EXPECT_EQ(RecordColumn(record, "given_type"), S("3"));
    EXPECT_EQ(EntryColumn(id, "entry_status"), QString::number(besInBdo));
    EXPECT_FALSE(exempt->FBdoId->text().isEmpty());
    EXPECT_GT(GridRowOfId(*card->KeoElementListGrid, id), 0) << "the card heard of it";

    // In BDO now: only a save in BDO.
    exempt->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));

    // Refused: BDO's reason and the state, no "Dane zostały zapisane".
    const int toastsBefore = int(toasts.size());
    sandbox.Fault(EntryEndpoint("KeoForwarded", "update"), TSandboxFault::Http400);
    exempt->FMass->setValue(0.5);
    exempt->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Wpis zapisano w programie, ale BDO go nie przyjęło")))
        << Shown().last().toStdString();
    EXPECT_EQ(int(toasts.size()), toastsBefore);
    EXPECT_EQ(exempt->FBdoStatus->text(), EntryStatusCaption(besUpdateError));
    EXPECT_DOUBLE_EQ(EntryColumn(id, "given_mass").toDouble(), 0.5) << "stored all the same";
}

// The reply to a new entry's create lost after BDO took it: no word of a
// refusal, but that BDO may hold it and how to go on; the save in BDO again
// finds BDO's entry instead of adding a second one.
TEST_F(BdoKeoEntryEditors, AnEntryWhoseReplyWasLostIsToldSoAndItsNextSaveFindsIt)
{
    auto *exempt = NewExemptGiven();
    ASSERT_NE(exempt, nullptr);
    exempt->FMass->setValue(0.7);
    const QString create = EntryEndpoint("KeoForwarded", "create");
    sandbox.Fault(create, TSandboxFault::LostAfterWrite);
    exempt->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Wpis zapisano w programie. "))) << Shown().last().toStdString();
    EXPECT_TRUE(Shown().last().endsWith(S(" BDO mogło jednak dodać wpis. Zapisz wpis w BDO ponownie: program "
                                          "sprawdzi wtedy, czy wpis jest już w BDO, i nie doda go drugi raz.")))
        << Shown().last().toStdString();
    EXPECT_FALSE(Shown().last().contains(S("nie przyjęło")));
    EXPECT_EQ(exempt->FBdoStatus->text(), EntryStatusCaption(besAddUnknown));
    ASSERT_EQ(sandbox.Requests(create).size(), 1);

    exempt->SaveBeanBtn->click();
    EXPECT_EQ(sandbox.Requests(create).size(), 1) << "BDO's entry found, not made twice";
    EXPECT_EQ(exempt->FBdoStatus->text(), EntryStatusCaption(besInBdo));
    EXPECT_FALSE(exempt->FBdoId->text().isEmpty());
}

// 506: the installation name goes to the record; the person's editor sends
// its new comment with the update.
TEST_F(BdoKeoEntryEditors, AReceiptTakesItsInstallationAndAPersonsCommentGoesWithTheUpdate)
{
    // A use of 15 01 01 allowed to natural persons.
    Execute({S(R"(INSERT INTO "decree" ("id", "lp", "description", "decree_type", "wastecode_id", "r_method_id") )"
               R"(VALUES (729021, '9', 'Wykorzystanie na potrzeby własne', 3, 3722, 4103))")});
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    auto *received = EditEntry<TBdoKeoElementExemptCollectedFrame>(*card, 720104);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->CaptionLabel->text(), S("Odpady przyjęte od zw. z ewidencji"));
    received->FBdoPlantName->setText(S(" Sortownia "));
    received->SaveBeanBtn->click();
    EXPECT_EQ(RecordColumn(720204, "plant"), S("Sortownia"));
    EXPECT_EQ(LastBody(EntryEndpoint("KeoCollected", "update")).value(S("installationName")).toString(),
              S("Sortownia"));
    MainServices().CloseChildFrame();

    // The person's entry was never sent: a save in BDO creates it.
    auto *person = EditEntry<TBdoKeoElementPersonGivenFrame>(*card, 720109);
    ASSERT_NE(person, nullptr);
    ASSERT_GT(person->FDecree->count(), 0) << "15 01 01 has list decree entries";
    for (int i = 0; i < person->FDecree->count(); ++i)
        if (!ComboItemIsHidden(person->FDecree, i)) {
            ChooseInCombo(person->FDecree, person->FDecree->itemText(i));
            break;
        }
    Type(person->FComment, S("Na opał"));
    person->SaveBeanBtn->click();
    EXPECT_EQ(LastBody(EntryEndpoint("KeoForwarded", "create")).value(S("additionalInfo")).toString(), S("Na opał"));
    EXPECT_NE(EntryColumn(720109, "decree_id"), S("NULL"));
    Type(person->FComment, S("Na kompost"));
    person->SaveBeanBtn->click();
    EXPECT_EQ(LastBody(EntryEndpoint("KeoForwarded", "update")).value(S("additionalInfo")).toString(), S("Na kompost"));
    EXPECT_EQ(EntryColumn(720109, "entry_status"), QString::number(besInBdo));
}

// 489: the two radio groups give the type; the mass goes to BDO in or
// outside an installation by it.
TEST_F(BdoKeoEntryEditors, TheProducedTypeDecidesWhereTheMassGoesInBdo)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    const struct
    {
        int arose, result, type;
        bool inInstallation;
    } cases[] = {{1, 0, 0, false}, {0, 0, 1, true},  {1, 2, 2, false},
                 {0, 1, 3, true},  {1, 1, 4, false}, {0, 2, 5, true}};
    // Waste from services needs the commune where it arose.
    int sends = 0;
    for (const auto &c : cases) {
        auto *editor = EditEntry<TBdoKeoElementProducedFrame>(*card, 720102);
        ASSERT_NE(editor, nullptr);
        Click(editor->FElementType, c.arose);
        Click(editor->FProducedType, c.result);
        EXPECT_EQ(editor->ChosenProducedType(), c.type);
        EXPECT_EQ(editor->ProducedPlaceGB->isVisible(), c.type == 2 || c.type == 5) << c.type;
        editor->FMass->setValue(4 + c.type);
        editor->SaveBeanBtn->click();
        if (c.type == 2 || c.type == 5) {
            EXPECT_EQ(Shown().last(), S("Należy wybrać gminę, w jakiej wytworzono odpady")) << c.type;
            ChooseInCombo(editor->FVoivodship, editor->FVoivodship->itemText(0));
            ChooseInCombo(editor->FPoviat, editor->FPoviat->itemText(0));
            ChooseInCombo(editor->FCommune, editor->FCommune->itemText(0));
            editor->SaveBeanBtn->click();
        }
        const QString endpoint = EntryEndpoint("KeoGenerated", sends++ == 0 ? "create" : "update");
        const QJsonObject body = LastBody(endpoint);
        const QString mass = QString::number(4 + c.type);
        EXPECT_EQ(body.value(S("wasteMassInstallation")).toString(), c.inInstallation ? mass : S("0")) << c.type;
        EXPECT_EQ(body.value(S("wasteMassExcludingInstallation")).toString(), c.inInstallation ? S("0") : mass)
            << c.type;
        EXPECT_EQ(body.value(S("wasteFromServices")).toBool(), c.type == 2 || c.type == 5) << c.type;
        EXPECT_EQ(EntryColumn(720102, "produced_type"), QString::number(c.type));
        EXPECT_EQ(EntryColumn(720102, "pgo_commune_id") == S("NULL"), c.type != 2 && c.type != 5)
            << "only waste from services keeps its place, " << c.type;
        MainServices().CloseChildFrame();
    }
}

// 489: a new entry takes the installation's full name; a stored one keeps
// its BDO name; an installation of type 1 is stored, "Brak" stores none.
TEST_F(BdoKeoEntryEditors, TheInstallationNameFollowsTheChoiceOnlyForANewEntry)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    auto *added = AddEntry<TBdoKeoElementProducedFrame>(card->AddProducedBtn);
    ASSERT_NE(added, nullptr);
    Click(added->FElementType, 0);
    Click(added->FProducedType, 0);
    EXPECT_TRUE(added->FPlant->isVisible());
    ChooseInCombo(added->FPlant, S("Sortownia"));
    EXPECT_EQ(added->FBdoPlantName->text(), S("Linia sortownicza odpadów komunalnych zmieszanych"));
    added->FMass->setValue(0);
    added->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Masa musi być większa niż 0"));
    added->FMass->setValue(1.25);
    added->SaveLocalMenu->trigger();
    const int id = int(Number(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=720010 AND "type"=1)")));
    EXPECT_EQ(EntryColumn(id, "plant_id"), S("200102"));
    EXPECT_EQ(EntryColumn(id, "entry_status"), S("1"));
    MainServices().CloseChildFrame();

    auto *stored = EditEntry<TBdoKeoElementProducedFrame>(*card, 720101);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->FBdoPlantName->text(), S("Linia sortownicza"));
    ChooseInCombo(stored->FPlant, S("Kompostownia"));
    EXPECT_EQ(stored->FBdoPlantName->text(), S("Linia sortownicza")) << "a stored entry keeps its name";
    ChooseInCombo(stored->FPlant, S("Brak"));
    stored->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
    stored->SaveBeanBtn->click();
    EXPECT_EQ(EntryColumn(720101, "plant_id"), S("NULL"));
    EXPECT_EQ(LastBody(EntryEndpoint("KeoGenerated", "update")).value(S("installationName")).toString(),
              S("Linia sortownicza"));

    // A send refused: BDO's reason and the state in the editor.
    sandbox.Fault(EntryEndpoint("KeoGenerated", "update"), TSandboxFault::Http400);
    stored->FMass->setValue(9);
    stored->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Wpis zapisano w programie, ale BDO go nie przyjęło")));
    EXPECT_EQ(stored->FBdoStatus->text(), EntryStatusCaption(besUpdateError));

    // The card not linked: only the local save, of an entry not in BDO.
    MainServices().CloseChildFrame();
    Unlink();
    card->Card->bdo_synchronized = false;
    auto *local = EditEntry<TBdoKeoElementProducedFrame>(*card, 720103);
    ASSERT_NE(local, nullptr);
    local->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
}
