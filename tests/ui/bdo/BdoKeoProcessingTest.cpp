// The processing editor of a BDO KEO card (502) and the editor of one of its
// produced wastes (544), reached from the card, against the sandbox: a
// scheme's wastes following the processed mass, one new card for a code
// without one, the checks in their order, the order of the sends of a save
// (processing, produced wastes, removed ones) and what stays stored when BDO
// refuses one, and the three coupled fields of a produced waste.
#include "BdoKeoCardFixture.h"

#include "BdoEntryState.h"
#include "BdoProcessingBatchUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "LookupEditUnit.h"
#include "ProgramUtils.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using BdoKeoRows::EntryEndpoint;

const QString kProductCard = QStringLiteral("c0de7000-0000-4000-8000-00000000c002");

class BdoKeoProcessing : public BdoKeoCardTest
{
protected:
    void SetUp() override
    {
        BdoKeoCardTest::SetUp();
        // A scheme of 15 01 01 sorted in the department's sorting line: a
        // quarter of 19 12 12, whose card of 2026 is linked to BDO, and two
        // lines of 19 12 04, which has no card.
        const QString code = S(R"((SELECT "id" FROM "wastecode" WHERE "code"='%1'))");
        Execute({S(R"(INSERT INTO "processing_scheme" ("id", "company_id", "name", "wastecode_id", "scheme_type", )"
                   R"("method_type", "processing_type", "recycling_method_id", "plant_id", "deleted") )"
                   R"(VALUES (729001, 199998, 'Sortowanie folii', 3722, 0, 0, 0, 4112, 200102, 0))"),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") VALUES (729002, 729001, %1, 25, 0, 0))")
                     .arg(code.arg(S("19 12 12"))),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") VALUES (729003, 729001, %1, 10, 0, 0))")
                     .arg(code.arg(S("19 12 04"))),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") VALUES (729004, 729001, %1, 5, 0, 0))")
                     .arg(code.arg(S("19 12 04"))),
                 S(R"(INSERT INTO "bdo_keo" ("id", "company_id", "department_id", "period_id", "bdo_id", "number", )"
                   R"("wastecode_id", "is_ex", "mass", "produce", "collect", "recycle", "dispose", "can_be_deleted", )"
                   R"("keo_connected", "hazard_waste_reclass", "kpo_priority", "deleted") SELECT 729010, 199998, )"
                   R"(199999, "id", '%1', '2/2026/KEO', %2, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0 FROM "period" )"
                   R"(WHERE "period_name"='2026')")
                     .arg(kProductCard, code.arg(S("19 12 12"))),
                 S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "produce", "collect", "recycle", "dispose", "community", "bdo_keo_id", )"
                   R"("bdo_synchronized", "bdo_id", "is_ex", "initial_mass", "deleted") SELECT 729020, )"
                   R"('8/2026/KEO', 199999, "id", %2, 0, 0, -1, 0, 0, 0, 0, 729010, -1, '%1', 0, 0, 0 )"
                   R"(FROM "period" WHERE "period_name"='2026')")
                     .arg(kProductCard, code.arg(S("19 12 12")))});
        sandbox.AddRegisterCard(S("keo"), {{S("keoId"), kProductCard},
                                           {S("eupId"), BdoCardRows::PoznanEup},
                                           {S("year"), 2026},
                                           {S("cardNumber"), S("2/2026/KEO")},
                                           {S("wasteCodeId"), 191212},
                                           {S("isWasteGenerating"), true}});
    }

    // Logged in, the card opened from the list and "Przetworzenie" clicked.
    TBdoKeoElementProcessingFrame *StartNewProcessing()
    {
        StartIn(2026);
        TBdoKeoFrame *card = OpenCard();
        return card ? NewProcessing(*card) : nullptr;
    }
    TBdoKeoElementProcessingFrame *NewProcessing(TBdoKeoFrame &card)
    {
        card.AddProcessingBtn->click();
        auto *editor = TopFrameAs<TBdoKeoElementProcessingFrame>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static void ApplyScheme(TBdoKeoElementProcessingFrame &editor, const QString &name)
    {
        ChooseInCombo(editor.Batch->FScheme, name);
        editor.Batch->UseSchemeBtn->click();
    }
    // "code mass" of each produced waste the grid shows, in its order.
    static QStringList Produced(const TBdoKeoElementProcessingFrame &editor)
    {
        QStringList rows;
        for (const TNewKeoElementPtr &entry : editor.ProducedEntries())
            rows << (entry->WasteCode ? entry->WasteCode->code.text() : S("?")) + QLatin1Char(' ') +
                        QString::number(entry->produced_mass, 'f', 4);
        return rows;
    }
    // The register requests of the KEO entries sent, in order ("KeoTreated create").
    QStringList EntrySends() const
    {
        QStringList sends;
        for (const TSandboxRequest &request : sandbox.Requests()) {
            const QString endpoint = request.endpoint;
            if (!endpoint.startsWith(BdoKeoRows::KeoApi + S("Keo")))
                continue;
            const QStringList parts = endpoint.mid(BdoKeoRows::KeoApi.size()).split(QLatin1Char('/'));
            if (parts.size() == 2 && parts[1] != S("search"))
                sends << parts[0] + QLatin1Char(' ') + parts[1];
        }
        return sends;
    }
    static void Focus(QWidget *edit)
    {
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(edit, &focus);
    }
    qint64 CardsOf(const char *code)
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" JOIN )"
                        R"("period" p ON p."id"=k."period_id" WHERE w."code"='%1' AND k."department_id"=199999 AND )"
                        R"(p."period_name"='2026' AND k."deleted"=0)")
                          .arg(QString::fromLatin1(code)));
    }
    // The produced wastes of the processing entry as stored: "code mass state".
    QStringList StoredProduced(int processing)
    {
        const QString rows =
            Text(S(R"(SELECT LIST(w."code" || ' ' || CAST(CAST(e."produced_mass" AS NUMERIC(18,4)) AS VARCHAR(30)) || )"
                   R"(' ' || e."entry_status", '|') FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" JOIN )"
                   R"("wastecode" w ON w."id"=k."wastecode_id" WHERE e."type"=1 AND e."deleted"=0 AND )"
                   R"(e."part_nr_id"=(SELECT "part_nr_id" FROM "keo_element" WHERE "id"=%1))")
                     .arg(processing));
        QStringList list = rows.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        list.sort();
        return list;
    }
};

} // namespace

// The scheme's wastes at their share of the processed mass, following it;
// a waste typed by hand keeps its mass; nothing processed shows "-".
TEST_F(BdoKeoProcessing, ASchemesWastesFollowTheProcessedMassAndTheSaveMakesOneCardACode)
{
    TBdoKeoElementProcessingFrame *editor = StartNewProcessing();
    ASSERT_NE(editor, nullptr);
    editor->FMass->setValue(2.5);
    ApplyScheme(*editor, S("Sortowanie folii"));
    EXPECT_EQ(Produced(*editor), (QStringList{S("19 12 12 0.6250"), S("19 12 04 0.2500"), S("19 12 04 0.1250")}));
    EXPECT_EQ(editor->ShareText(0.625), S("25,00"));
    EXPECT_EQ(editor->FProducedSumL->text(), S("40,00 %"));
    EXPECT_EQ(editor->Batch->FPlant->currentText(), S("Sortownia")) << "the scheme's installation";
    EXPECT_EQ(editor->FBdoPlantName->text(), S("Linia sortownicza odpadów komunalnych zmieszanych"));
    editor->FMass->setValue(4);
    EXPECT_EQ(Produced(*editor), (QStringList{S("19 12 12 1.0000"), S("19 12 04 0.4000"), S("19 12 04 0.2000")}));

    // A waste added by hand: its code's only card at once; its mass stays.
    editor->ProducedGrid->AddBtn->click();
    auto *element = TopFrameAs<TBdoKeoElementProcessingElementFrame>();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->FKeo->currentText(), S("Wybierz kod odpadu"));
    ASSERT_TRUE(element->FSearchWastecode->ChooseFirstMatch(S("191212")));
    EXPECT_EQ(element->FCaption->text(), S("19 12 12"));
    EXPECT_EQ(element->FKeo->currentText(), S("2/2026/KEO")) << "the number of its BDO card";
    element->FProducedMass->setValue(0.3);
    element->SaveBeanBtn->click();
    EXPECT_EQ(TopFrameAs<TBdoKeoElementProcessingFrame>(), editor);
    editor->FMass->setValue(5);
    EXPECT_EQ(Produced(*editor),
              (QStringList{S("19 12 12 1.2500"), S("19 12 04 0.5000"), S("19 12 04 0.2500"), S("19 12 12 0.3000")}));
    editor->FMass->setValue(0);
    EXPECT_EQ(editor->FProducedSumL->text(), S("-"));
    EXPECT_EQ(editor->ShareText(1), S("-"));
    editor->FMass->setValue(5);

    // Saved in BDO: one card for 19 12 04, the processing sent first.
    ASSERT_EQ(CardsOf("19 12 04"), 0);
    const int toastsBefore = int(toasts.size());
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CardsOf("19 12 04"), 1) << "one new card for both lines of the code";
    // The new card is not in BDO: its wastes are refused there, and the user is told.
    EXPECT_EQ(Shown().last(), S("Wpis zapisano w programie, ale BDO go nie przyjęło:<br>404 Nie znaleziono karty o "
                                "podanym identyfikatorze"));
    EXPECT_EQ(int(toasts.size()), toastsBefore) << "no \"Pozycja została zapisana\"";
    EXPECT_EQ(EntrySends(), (QStringList{S("KeoTreated create"), S("KeoGenerated create"), S("KeoGenerated create"),
                                         S("KeoGenerated create"), S("KeoGenerated create")}));
    const int id = int(Number(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=720010 AND "type"=4)")));
    EXPECT_EQ(EntryColumn(id, "entry_status"), QString::number(besInBdo));
    EXPECT_EQ(StoredProduced(id), (QStringList{S("19 12 04 0.2500 3"), S("19 12 04 0.5000 3"), S("19 12 12 0.3000 2"),
                                               S("19 12 12 1.2500 2")}));
    EXPECT_EQ(EditorOnTop(), fnBdoKeoElementProcessingFrame) << "the editor stays on the batch";
}

// The first failing check of the processing editor, in its order.
TEST_F(BdoKeoProcessing, TheProcessingEditorChecksInItsOrder)
{
    Execute({S(R"(UPDATE "keo_element" SET "entry_status"=9 WHERE "id"=720105)")});
    StartIn(2026);
    TBdoKeoFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);

    // An entry BDO deleted.
    ClickEntry(*card, 720105);
    card->EditKeoElementBtn->click();
    auto *deleted = TopFrameAs<TBdoKeoElementProcessingFrame>();
    ASSERT_NE(deleted, nullptr);
    deleted->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Wpisy usunięte w BDO można usunąć lub przywrócić bezpośrednio na KEO"));
    MainServices().CloseChildFrame();

    // An entry BDO holds is not saved locally.
    ClickEntry(*card, 720106);
    card->EditKeoElementBtn->click();
    auto *held = TopFrameAs<TBdoKeoElementProcessingFrame>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Batch->ProcessingType(), 0);
    EXPECT_TRUE(held->Batch->FRecycledMethod->currentText().startsWith(S("R12")))
        << held->Batch->FRecycledMethod->currentText().toStdString();
    held->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
    MainServices().CloseChildFrame();

    TBdoKeoElementProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Masa musi być większa od 0"));
    editor->FMass->setValue(2);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy wybrać metodę odzysku"));

    // Outside installations the decree entry gives the method: none chosen, no save.
    ApplyScheme(*editor, S("Belowanie poza instalacją"));
    EXPECT_EQ(editor->Batch->MethodType(), 1);
    ASSERT_FALSE(editor->Batch->FDecree->isHidden());
    editor->Batch->FDecree->setCurrentIndex(-1);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy wybrać metodę odzysku"));

    // A produced waste dated before the processing.
    answers << mrYes;
    ApplyScheme(*editor, S("Sortowanie folii"));
    EXPECT_EQ(Shown().last(), S("Zastosowanie schematu spowoduje nadpisanie listy wytworzonych odpadów. Kontynuować?"));
    const QDate day = editor->FDate->date();
    TNewKeoElementPtr early = editor->ProducedEntries().at(1);
    early->date = QDateTime(day.addDays(-1), QTime());
    editor->SaveBeanBtn->click();
    const QLocale polish(QLocale::Polish);
    EXPECT_EQ(Shown().last(),
              S("Data wytworzenia odpadu (<sel>%1</sel>) nie może być wcześniejsza od daty "
                "przetwarzania (<sel>%2</sel>)")
                  .arg(polish.toString(day.addDays(-1), S("dd.MM.yyyy")), polish.toString(day, S("dd.MM.yyyy"))));
    // A produced waste of a code with several cards needs one chosen.
    early->date = QDateTime(day, QTime());
    early->NeedsNewCard = false;
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy wybrać kartę ewidencji dla odpadu o kodzie19 12 04"));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=720010 AND "type"=4)")), 1)
        << "nothing stored";
}

// A stored processing saved again: the processing, then its produced wastes,
// then the one removed leaves BDO; the second produced waste refused stays
// stored with the failed state, and the user reads BDO's reason.
TEST_F(BdoKeoProcessing, TheSaveSendsTheProcessingThenItsWastesThenTheRemovedOne)
{
    TBdoKeoElementProcessingFrame *editor = StartNewProcessing();
    ASSERT_NE(editor, nullptr);
    editor->FMass->setValue(4);
    ApplyScheme(*editor, S("Sortowanie folii"));
    // Only the waste on the linked card.
    for (int row : {2, 1}) {
        editor->ProducedGrid->SelectElement(editor->ProducedEntries().at(std::size_t(row)));
        answers << mrYes;
        editor->ProducedGrid->DeleteBtn->click();
    }
    for (double mass : {0.5, 0.25}) {
        editor->ProducedGrid->AddBtn->click();
        auto *element = TopFrameAs<TBdoKeoElementProcessingElementFrame>();
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(element->FSearchWastecode->ChooseFirstMatch(S("191212")));
        element->FProducedMass->setValue(mass);
        element->SaveBeanBtn->click();
    }
    editor->SaveBeanBtn->click();
    const int id = int(Number(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=720010 AND "type"=4)")));
    ASSERT_EQ(StoredProduced(id),
              (QStringList{S("19 12 12 0.2500 2"), S("19 12 12 0.5000 2"), S("19 12 12 1.0000 2")}));

    // The first waste removed; of the two left the second is refused.
    sandbox.ClearRequests();
    editor->ProducedGrid->SelectElement(editor->ProducedEntries().at(0));
    answers << mrYes;
    editor->ProducedGrid->DeleteBtn->click();
    EXPECT_EQ(editor->ProducedGrid->Grid->Model->ShownCount(), 3) << "shown until BDO removed it";
    TSandboxReply normal;
    normal.normal = true;
    sandbox.Script(EntryEndpoint("KeoGenerated", "update"), normal);
    sandbox.Fault(EntryEndpoint("KeoGenerated", "update"), TSandboxFault::Http400);
    editor->FMass->setValue(6);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(EntrySends(), (QStringList{S("KeoTreated update"), S("KeoGenerated update"), S("KeoGenerated update"),
                                         S("KeoGenerated delete")}));
    EXPECT_TRUE(Shown().last().startsWith(S("Wpis zapisano w programie, ale BDO go nie przyjęło")))
        << Shown().last().toStdString();
    EXPECT_EQ(StoredProduced(id), (QStringList{S("19 12 12 0.2500 4"), S("19 12 12 0.5000 2")}))
        << "the refused one stored with its state, the removed one gone";
    EXPECT_EQ(editor->ProducedGrid->Grid->Model->ShownCount(), 2);
    EXPECT_EQ(EntryColumn(id, "manage_mass"), S("6.000000000000000"));
}

// 544: the field the user is in decides; a code without a card is refused.
TEST_F(BdoKeoProcessing, TheProducedWastesCoupledFieldsFollowTheFieldTheUserIsIn)
{
    TBdoKeoElementProcessingFrame *editor = StartNewProcessing();
    ASSERT_NE(editor, nullptr);
    editor->ProducedGrid->AddBtn->click();
    auto *element = TopFrameAs<TBdoKeoElementProcessingElementFrame>();
    ASSERT_NE(element, nullptr);
    element->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy wprowadzić masę odpadu"));
    ASSERT_TRUE(element->FSearchWastecode->ChooseFirstMatch(S("190805")));
    EXPECT_FALSE(element->FDryMassPercent->isHidden()) << "19 08 05 is kept in dry mass";
    EXPECT_EQ(element->FKeo->currentText(), S("Brak KEO"));

    const struct
    {
        QDoubleSpinBox *field;
        double typed;
        double mass, content, dryMass;
    } steps[] = {
        {element->FProducedMass, 10, 10, 0, 0},       {element->FDryMassPercent, 40, 10, 40, 4}, // 10 x 40 % -> 4
        {element->FProducedDryMass, 2, 10, 20, 2},                                               // dry 2 of 10 -> 20 %
        {element->FProducedDryMass, 12, 10, 100, 10},                                            // cut to the mass
        {element->FDryMassPercent, 150, 10, 100, 10},                                            // cut to 100
        {element->FProducedMass, 5, 5, 100, 5},
    };
    for (const auto &step : steps) {
        Focus(step.field);
        step.field->setValue(step.typed);
        EXPECT_DOUBLE_EQ(element->FProducedMass->value(), step.mass) << step.typed;
        EXPECT_DOUBLE_EQ(element->FDryMassPercent->value(), step.content) << step.typed;
        EXPECT_DOUBLE_EQ(element->FProducedDryMass->value(), step.dryMass) << step.typed;
    }
    element->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy utworzyć kartę ewidencji dla danego kodu"));
}
