// The footer of a BDO KEO card: the bulk actions on the ticked entries
// through the progress panel (delete in BDO or locally, send, send again
// what BDO deleted, the installation name through the one-value prompt, one
// processing entry from receipts), and the entry editors' base: its two
// saves and what it tells the card and the user.
#include "BdoKeoCardFixture.h"

#include "BdoEntryState.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "KeoBFUnit.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

using BdoKeoRows::EntryEndpoint;

class BdoKeoEntryActions : public BdoKeoCardTest
{
};

// The smallest editor on the base: the entry's mass, stored locally or sent.
class TMassEditor : public TBaseBdoKeoElementFrame
{
public:
    TMassEditor()
    {
        SetDirectSave(true);
        KeepOpen = true;
        Mass = AddNumberField(QStringLiteral("Masa [Mg]"), &TNewKeoElement::produced_mass, 4);
    }
    QDoubleSpinBox *Mass = nullptr;
    TActionResult Sent;

    void SaveBean() override
    {
        const TNewKeoElementPtr entry = Bean();
        const bool added = entry->Id <= 0;
        StoreFields(*entry);
        if (entry->bdo_keo_element) {
            entry->bdo_keo_element->mass_in = entry->produced_mass;
            entry->bdo_keo_element->date = entry->date.date();
        }
        if (SaveLocally) {
            entry->entry_status = besToSend;
            ServiceInstance<TKeoBF>()->StoreKeoElement(entry);
        } else {
            Sent = BdoApiKeoBFInstance().SaveAndSendEntry(entry);
        }
        if (ListBean)
            *ListBean = *entry;
        Saved = true;
        FinishEntrySave(ListBean ? ListBean : entry, added, SaveLocally ? nullptr : &Sent);
    }
};

} // namespace

TEST_F(BdoKeoEntryActions, DeletingTheTickedEntriesInBdoAndLocally)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    card->DeleteKeoElementMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć pozycje do usunięcia na liście"));

    // An entry BDO holds, a local one, and a move in that is deleted where it was made.
    TickEntries(*card, {720101, 720109, 720113});
    card->DeleteKeoElementMenu->trigger();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Usuń wpisy w programie i w BDO"));
    const QStringList log = RunProgress();
    EXPECT_EQ(log, (QStringList{S("Krok 3 (wpis z dnia 12.04.2026): wystąpił błąd"), S("Zadanie zostało zakończone")}));
    EXPECT_EQ(EntryColumn(720101, "deleted"), S("-1"));
    EXPECT_FALSE(HeldInBdo(101));
    EXPECT_EQ(EntryColumn(720109, "deleted"), S("-1"));
    EXPECT_EQ(EntryColumn(720113, "deleted"), S("0"));
    EXPECT_EQ(card->Entries.size(), 16u) << "the card read again after the panel closed";
    EXPECT_EQ(GridRowOfId(*card->KeoElementListGrid, 720101), 0);

    // BDO refuses: the entry stays, with the failed delete.
    sandbox.Fault(EntryEndpoint("KeoTreated", "delete"), TSandboxFault::Http400);
    TickEntries(*card, {720105});
    card->DeleteKeoElementMenu->trigger();
    EXPECT_EQ(RunProgress().first(), S("Krok 1 (wpis z dnia 10.02.2026): wystąpił błąd"));
    EXPECT_EQ(EntryColumn(720105, "deleted"), S("0"));
    EXPECT_EQ(EntryColumn(720105, "entry_status"), QString::number(besDeleteError));
    EXPECT_TRUE(HeldInBdo(105));
    EXPECT_EQ(Cell(*card, 720105, bkcStatus), S("Błąd usuwania w BDO"));

    // In the program only: BDO keeps it.
    TickEntries(*card, {720107});
    card->DeleteKeoElementLocalMenu->trigger();
    EXPECT_EQ(Progress()->LCaption->text(), S("Usuń wpisy tylko w programie"));
    RunProgress();
    EXPECT_EQ(EntryColumn(720107, "deleted"), S("-1"));
    EXPECT_TRUE(HeldInBdo(107));
}

TEST_F(BdoKeoEntryActions, SendingTakesOnlySendableEntriesAndResendingOnlyThoseBdoDeleted)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    struct TCase
    {
        QList<int> ticked;
        QAction *TBdoKeoFrame::*action;
        const char *message;
    };
    const TCase refusals[] = {
        {{}, &TBdoKeoFrame::SendToBdoKeoElementMenu, "Należy zaznaczyć pozycje na liście."},
        {{720111, 720116, 720117, 720112}, &TBdoKeoFrame::SendToBdoKeoElementMenu, "Brak pozycji do wysłania."},
        {{}, &TBdoKeoFrame::ResendKeoElementMenu, "Należy zaznaczyć pozycje na liście"},
        {{720117, 720101},
         &TBdoKeoFrame::ResendKeoElementMenu,
         "Należy zaznaczyć tylko pozycje ze statusem \"Usunięty w BDO\""},
    };
    for (const TCase &c : refusals) {
        TickEntries(*card, c.ticked);
        (card->*c.action)->trigger();
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card) << "no progress panel";
        TickEntries(*card, c.ticked);
    }
    EXPECT_TRUE(sandbox.Requests(EntryEndpoint("KeoGenerated", "create")).isEmpty());

    // A new entry and one BDO refused before are created; the others are left.
    TickEntries(*card, {720102, 720103, 720111});
    card->SendToBdoKeoElementMenu->trigger();
    EXPECT_EQ(Progress()->LCaption->text(), S("Wyślij do BDO"));
    EXPECT_EQ(Progress()->TaskBeans().size(), 2u);
    RunProgress();
    EXPECT_EQ(Sent(EntryEndpoint("KeoGenerated", "create")), 2);
    for (int entry : {720102, 720103}) {
        EXPECT_EQ(EntryColumn(entry, "entry_status"), QString::number(besInBdo)) << entry;
        EXPECT_EQ(EntryColumn(entry, "bdo_synchronized"), S("-1")) << entry;
    }
    EXPECT_EQ(Cell(*card, 720103, bkcStatus), S("Wpis w BDO"));

    // The entry BDO deleted is created anew.
    TickEntries(*card, {720117});
    card->ResendKeoElementMenu->trigger();
    EXPECT_EQ(Progress()->LCaption->text(), S("Wyślij ponownie do BDO"));
    RunProgress();
    EXPECT_EQ(Sent(EntryEndpoint("KeoForwarded", "create")), 1);
    EXPECT_EQ(EntryColumn(720117, "entry_status"), QString::number(besInBdo));
    const QString newId = Text(S(R"(SELECT "bdo_id" FROM "bdo_keo_element" WHERE "id"=720217)"));
    EXPECT_NE(newId, BdoKeoRows::EntryId(117));
    EXPECT_FALSE(sandbox.RegisterEntry(newId).isEmpty());
}

TEST_F(BdoKeoEntryActions, TheInstallationNameIsAskedForAndSetInBdo)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    const std::pair<QList<int>, const char *> refusals[] = {
        {{}, "Należy zaznaczyć elementy do ustawienia nazwy instalacji"},
        {{720101, 720104}, "Nazwę instalacji można ustawić tylko dla wytworzonych i przetworzonych elementów."},
        {{720102}, "Nazwę instalacji można ustawić tylko dla wpisów zapisanych już w BDO."},
    };
    for (const auto &[ticked, message] : refusals) {
        TickEntries(*card, ticked);
        card->SaveBdoPlantMenu->trigger();
        EXPECT_EQ(Shown().last(), QString::fromUtf8(message));
        TickEntries(*card, ticked);
    }

    TickEntries(*card, {720101, 720105});
    card->SaveBdoPlantMenu->trigger();
    auto *prompt = TopFrameAs<TBaseParamFrame>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->LCaption->text(), S("Ustaw instalację w BDO"));
    EXPECT_EQ(prompt->LParameter->text(), S("Nazwa instalacji w BDO"));
    EXPECT_FALSE(prompt->FStringParameter->isHidden());
    EXPECT_TRUE(prompt->FDoubleParameter->isHidden());
    TypeText(prompt->FStringParameter, S("Sortownia B"));
    prompt->SaveBeanBtn->click();
    ASSERT_NE(Progress(), nullptr) << "the progress panel in the prompt's place";
    EXPECT_EQ(Progress()->LCaption->text(), S("Zapisz instalację w BDO"));
    RunProgress();
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
    for (int entry : {720101, 720105}) {
        EXPECT_EQ(EntryColumn(entry, "plant_name"), S("Sortownia B")) << entry;
        EXPECT_EQ(EntryColumn(entry, "entry_status"), QString::number(besInBdo)) << entry;
    }
    EXPECT_EQ(sandbox.RegisterEntry(BdoKeoRows::EntryId(101)).value(S("installationName")).toString(),
              S("Sortownia B"));
    EXPECT_EQ(sandbox.RegisterEntry(BdoKeoRows::EntryId(105)).value(S("installationName")).toString(),
              S("Sortownia B"));
    EXPECT_EQ(Cell(*card, 720101, bkcPlantInBdo), S("Sortownia B"));

    // The prompt opened again starts empty.
    TickEntries(*card, {720101});
    card->SaveBdoPlantMenu->trigger();
    EXPECT_TRUE(TopFrameAs<TBaseParamFrame>()->GetTextParameter().isEmpty());
}

TEST_F(BdoKeoEntryActions, OneProcessingEntryIsMadeFromTheTickedReceipts)
{
    Execute({S(R"(UPDATE "bdo_keo_element" SET "mass"=1.5 WHERE "id"=720204)"),
             S(R"(UPDATE "keo_element" SET "received_mass"=2.25 WHERE "id"=720113)")});
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć pozycje do przetworzenia"));
    TickEntries(*card, {720104, 720101});
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać tylko przyjęcia odpadów"));
    TickEntries(*card, {720101, 720113});

    answers << mrNo;
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Czy utworzyć przetworzenie dla 2 przyjęć?"));
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
    answers << mrYes;
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_EQ(EditorOnTop(), fnBdoKeoElementProcessingFrame);
    ASSERT_TRUE(card->NewEntry);
    EXPECT_EQ(card->NewEntry->type, 4);
    EXPECT_DOUBLE_EQ(card->NewEntry->manage_mass, 3.75);
    EXPECT_EQ(card->NewEntry->entry_status, besNotHandled);
    ASSERT_TRUE(card->NewEntry->part_nr);
    EXPECT_EQ(card->NewEntry->part_nr->name, S("Partia 003"));
    EXPECT_EQ(EntryColumn(720104, "manage_mass"), S("NULL")) << "the receipts are not changed";
}

// The base of the entry editors: "Zapisz lokalnie" refused for an entry BDO
// holds; a save the card hears of at once; a send BDO refused told as such,
// never as saved; ">>" through the card's grid.
TEST_F(BdoKeoEntryActions, TheEditorBaseSavesTellsTheCardAndNamesBdosRefusal)
{
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    TMassEditor editor;
    SetupFrame(editor);
    EXPECT_EQ(editor.SaveBeanBtn->text(), S("Zapisz w BDO"));

    // Each entry is read whole as the card reads it for its editor.
    const auto edit = [&](int entry) {
        ClickEntry(*card, entry);
        card->EditKeoElementBtn->click();
        MainServices().CloseChildFrame();
        editor.ShowBean(card->SelectedEntry);
    };
    // An entry BDO holds is saved in BDO only.
    edit(720101);
    EXPECT_TRUE(editor.EditExisting);
    editor.SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));

    // Refused by BDO: the entry keeps the failed state and the user reads BDO's reason.
    sandbox.Fault(EntryEndpoint("KeoGenerated", "update"), TSandboxFault::Http400);
    const int toastsBefore = int(toasts.size());
    editor.Mass->setValue(12);
    editor.SaveBeanBtn->click();
    EXPECT_FALSE(editor.Sent.Success);
    EXPECT_TRUE(Shown().last().startsWith(S("Wpis zapisano w programie, ale BDO go nie przyjęło")))
        << Shown().last().toStdString();
    EXPECT_EQ(int(toasts.size()), toastsBefore) << "no \"Dane zostały zapisane\"";
    EXPECT_EQ(EntryColumn(720101, "entry_status"), QString::number(besUpdateError));
    EXPECT_EQ(Cell(*card, 720101, bkcStatus), S("Błąd aktualizacji w BDO")) << "the card heard of it";
    EXPECT_EQ(Cell(*card, 720101, bkcProducedInPlant), S("12,0000"));
    EXPECT_EQ(card->FBilans->text(), S("17,6000"));

    // Taken by BDO: saved.
    editor.Mass->setValue(11);
    editor.SaveBeanBtn->click();
    EXPECT_TRUE(editor.Sent.Success);
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(EntryColumn(720101, "entry_status"), QString::number(besInBdo));

    // A local entry saved locally moves to its date's place.
    edit(720102);
    editor.Bean()->date = QDateTime(QDate(2026, 2, 15), QTime());
    editor.Mass->setValue(4.5);
    editor.SaveLocalMenu->trigger();
    EXPECT_EQ(EntryColumn(720102, "produced_mass"), S("4.500000000000000"));
    EXPECT_EQ(RowIds(*card).indexOf(720102), RowIds(*card).indexOf(720105) + 1);
    EXPECT_EQ(card->SelectedEntry->Id, 720102);

    // ">>": the card opens the next entry's editor.
    editor.NextBtnClick();
    EXPECT_EQ(card->SelectedEntry->Id, 720106);
    EXPECT_EQ(EditorOnTop(), fnBdoKeoElementProcessingFrame);
}
