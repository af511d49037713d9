// The entry editors of a BDO KEOK card against the sandbox, reached as the
// user reaches them: "Komunalne" › "Karty ewidencji odpadów", the card, then
// its add buttons or "Edytuj" on an entry. The entries made from transfer
// cards (541, 542, 543) stored through the leave question and sent by their
// state, the move to a KEO card (548) kept equal on both cards, the receipt
// from an exempt holder (552), the paper KPOK (553) and the processing (570)
// with its produced wastes on KEO cards.
#include "BdoKeokCardFixture.h"

#include "BdoEntryState.h"
#include "BdoKeoElementFields.h"
#include "BdoKeokBFUnit.h"
#include "BdoKeokElementUnits.h"
#include "BdoProcessingBatchUnit.h"
#include "BeanElementsUnit.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kKeokCard = QStringLiteral("c0de7900-0000-4000-8000-00000000c001");
QString KeokEntryId(int number)
{
    return QStringLiteral("c0de7910-0000-4000-8000-000000000%1").arg(number);
}
const QString kKeokApi = QStringLiteral("wasteregister/municipalwasterecordcard/v1/keok/");

class BdoKeokEditors : public BdoKeokCardTest
{
protected:
    void SetUp() override
    {
        BdoKeokCardTest::SetUp();
        // The KEOK card 790010 of 15 01 01 for the commune 2860, linked to
        // BDO, with a transfer on a KPOK (790101, in BDO), a receipt on a KPO
        // (790102, to be created), a collection from owners (790103, in BDO),
        // a move to the KEO card 720010 (790104 with its pair 790105), a
        // transfer on a paper KPOK (790106, in BDO) and a receipt on a KPO in
        // BDO (790107).
        Execute(
            {S(R"(INSERT INTO "bdo_keok" ("id", "company_id", "department_id", "period_id", "commune_id", "bdo_id", )"
               R"("number", "wastecode_id", "is_ex", "mass", "community", "collect", "recycle", "dispose", )"
               R"("keo_connected", "deleted") SELECT 790001, 199998, 199999, "id", 2860, '%1', '1/2026/KEOK', 3722, )"
               R"(0, 0, -1, -1, 0, 0, -1, 0 FROM "period" WHERE "period_name"='2026')")
                 .arg(kKeokCard),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "produce", "collect", "recycle", "dispose", "community", )"
               R"("bdo_keok_id", "bdo_synchronized", "bdo_id", "is_ex", "initial_mass", "deleted") SELECT 790010, )"
               R"('9/2026/KEOK', 199999, "id", 3722, -1, 2, 2860, 0, -1, 0, 0, -1, 790001, -1, '%1', 0, 0, 0 )"
               R"(FROM "period" WHERE "period_name"='2026')")
                 .arg(kKeokCard),
             S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
               R"("number", "status", "version", "wastecode_id", "mass", "corrected_mass", "planned_date", )"
               R"("contrahent_id", "contrahent_department_id", "commited", "deleted") SELECT 790301, 199998, )"
               R"(199999, "id", 0, 1, 'P/7/2026', 0, 2, 3722, 1.2, 1.2, '2026-03-02 00:00:00', 300010, 300020, 0, )"
               R"(0 FROM "period" WHERE "period_name"='2026')"),
             Record(790201, 101, "KPOK/00079/2026/1", "2026-02-03", 4, 1, "\"given_type\"", 1),
             Record(790202, 0, "KPO/00079/2026/2", "2026-02-10", 3, 3, "\"collected_type\"", 3),
             Record(790203, 103, "KPOK/00079/2026/3", "2026-02-12", 8, 0, "\"given_type\"", 0),
             Record(790206, 106, "", "2026-03-02", 1.2, 1, "\"given_type\"", 0),
             Record(790207, 107, "KPO/00079/2026/7", "2026-02-14", 2, 3, "\"collected_type\"", 3),
             S(R"(UPDATE "bdo_keok_element" SET "bdo_kpok_id"=790301 WHERE "id"=790206)"),
             Entry(790101, 7, "given_mass", 4, "2026-02-03", 790201, 2),
             Entry(790102, 9, "received_mass", 3, "2026-02-10", 790202, 1),
             Entry(790103, 10, "community_mass", 8, "2026-02-12", 790203, 2),
             Entry(790106, 7, "given_mass", 1.2, "2026-03-02", 790206, 2),
             Entry(790107, 9, "received_mass", 2, "2026-02-14", 790207, 2),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("department_id", "entry_status", "bdo_synchronized", "created_at", "deleted") VALUES (790105, )"
               R"(720010, 15, 0, '2026-03-05', 0.5, 199999, 0, 0, '2026-03-05 08:00:00', 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("department_id", "moved_to_id", "comment", "entry_status", "bdo_synchronized", "created_at", )"
               R"("deleted") VALUES (790104, 790010, 14, 0, '2026-03-05', 0.5, 199999, 790105, 'Na sortownię', 0, )"
               R"(0, '2026-03-05 08:00:00', 0))")});
        sandbox.AddRegisterCard(S("keok"), {{S("keokId"), kKeokCard},
                                            {S("eupId"), BdoCardRows::PoznanEup},
                                            {S("year"), 2026},
                                            {S("cardNumber"), S("1/2026/KEOK")},
                                            {S("wasteCodeId"), BdoCardRows::SandboxCode("15 01 01")}});
        const struct
        {
            const char *kind;
            const char *idKey;
            int number;
        } held[] = {{"KeokTransferred", "keokTransferredId", 101},
                    {"KeokOwnerCollected", "keokCollectedFromRealEstateOwnerId", 103},
                    {"KeokTransferred", "keokTransferredId", 106},
                    {"KeokReceived", "keokReceivedId", 107}};
        for (const auto &entry : held)
            sandbox.AddRegisterEntry(
                QString::fromLatin1(entry.kind),
                {{QString::fromLatin1(entry.idKey), KeokEntryId(entry.number)}, {S("keokId"), kKeokCard}});
    }

    static QString Record(int id, int number, const char *card, const char *date, double mass, int element,
                          const char *way, int wayValue)
    {
        return S(R"(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", )"
                 R"("element_type", %1, "processing_type", "deleted") VALUES (%2, '%3', '%4', '%5', '%6', %7, %8, )"
                 R"(%9, -1, 0))")
            .arg(QString::fromLatin1(way))
            .arg(id)
            .arg(number ? KeokEntryId(number) : QString(), kKeokCard, QString::fromLatin1(card),
                 QString::fromLatin1(date))
            .arg(mass)
            .arg(element)
            .arg(wayValue);
    }
    static QString Entry(int id, int type, const char *massColumn, double mass, const char *date, int record, int state)
    {
        return S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "%1", )"
                 R"("bdo_keok_element_id", "bdo_synchronized", "entry_status", "created_at", "deleted") VALUES )"
                 R"((%2, 790010, %3, 0, '%4', %5, %6, %7, %8, '%4 08:00:00', 0))")
            .arg(QString::fromLatin1(massColumn))
            .arg(id)
            .arg(type)
            .arg(QString::fromLatin1(date))
            .arg(mass)
            .arg(record)
            .arg(state == 2 ? -1 : 0)
            .arg(state);
    }

    // Logged in in 2026, the card chosen on its list and opened with "Edytuj".
    TBdoKeokFrame *StartOnCard()
    {
        StartKeokIn(2026);
        card = OpenStored(790010);
        return card;
    }
    // A stored entry clicked on the card and opened with "Edytuj".
    template <class F> F *Edit(int entry)
    {
        if (!card)
            return nullptr;
        form->CloseAllChildFrames();
        const int row = GridRowOfId(*card->KeoElementListGrid, entry);
        EXPECT_GT(row, 0) << "no row of " << entry;
        card->KeoElementListGridClickCell(row, kkcNumber);
        card->EditKeoElementBtn->click();
        auto *editor = TopFrameAs<F>();
        EXPECT_NE(editor, nullptr) << "the editor of " << entry;
        return editor;
    }
    // A new entry by one of the card's add buttons.
    template <class F> F *Add(QPushButton *TBdoKeokFrame::*button)
    {
        if (!card)
            return nullptr;
        form->CloseAllChildFrames();
        (card->*button)->click();
        auto *editor = TopFrameAs<F>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    QString CardCell(int entry, int column) const { return Cell(*card, entry, column); }

    QString EntryOf(int entry, const char *column) { return EntryColumn(entry, column); }
    QString RecordOf(int record, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(200)), 'NULL') FROM "bdo_keok_element" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(record));
    }
    qint64 Count(const QString &sql) { return Number(sql); }
    QStringList KeokSends() const
    {
        QStringList sends;
        for (const TSandboxRequest &request : sandbox.Requests())
            if (request.endpoint.toLower().startsWith(kKeokApi) && !request.endpoint.endsWith(S("search")))
                sends << request.endpoint.toLower().mid(kKeokApi.size());
        return sends;
    }
    // A scheme sorting 15 01 01 into a quarter of 15 01 01 (on the KEO card 720010).
    void AddSortingScheme()
    {
        Execute({S(R"(INSERT INTO "processing_scheme" ("id", "company_id", "name", "wastecode_id", "scheme_type", )"
                   R"("method_type", "processing_type", "recycling_method_id", "plant_id", "deleted") )"
                   R"(VALUES (799001, 199998, 'Sortowanie komunalnych', 3722, 0, 0, 0, 4112, 200102, 0))"),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") VALUES (799002, 799001, 3722, 25, 0, 0))")});
    }
    // "METHOD endpoint" of the KEOK entry requests, in their order.
    QStringList KeokRequests() const
    {
        QStringList sends;
        for (const TSandboxRequest &request : sandbox.Requests())
            if (request.endpoint.toLower().startsWith(kKeokApi) && !request.endpoint.endsWith(S("search")))
                sends << QString::fromLatin1(request.method) + QLatin1Char(' ') +
                             request.endpoint.toLower().mid(kKeokApi.size());
        return sends;
    }
    // The produced wastes of a processing entry, deleted ones too: "state deleted".
    QStringList Produced(int processing)
    {
        const QString rows = Text(S(R"(SELECT LIST(e."entry_status" || ' ' || e."deleted", '|') FROM "keo_element" e )"
                                    R"(WHERE e."type"=1 AND e."part_nr_id"=(SELECT "part_nr_id" FROM "keo_element" )"
                                    R"(WHERE "id"=%1))")
                                      .arg(processing));
        return rows.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    static void Leave(TBaseBdoKeoElementFrame &editor) { editor.CloseBeanBtn->click(); }
    static QString Last(const QStringList &list) { return list.isEmpty() ? QString() : list.last(); }

    TBdoKeokFrame *card = nullptr;
};

} // namespace

// 541, 542, 543 opened by "Edytuj": the caption and number by the record;
// every field counts as a change; "Tak" on leaving creates (state 1) or
// updates (state 2), and the card's grid and balance follow.
TEST_F(BdoKeokEditors, ATransferCardEntryIsSentByItsStateThroughTheLeaveQuestion)
{
    ASSERT_NE(StartOnCard(), nullptr);
    const QString balance = card->FBilans->text();
    auto *given = Edit<TBdoKeokElementKpokGivenFrame>(790101);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->CaptionLabel->text(), S("Przekazane KPOK"));
    EXPECT_EQ(given->LKpoNumber->text(), S("Numer KPOK"));
    EXPECT_EQ(given->FKpoNumber->text(), S("KPOK/00079/2026/1"));
    EXPECT_EQ(given->FBdoId->text(), KeokEntryId(101));
    EXPECT_TRUE(given->SaveBeanBtn->isHidden());
    // The information alone is a change: asked about and sent as an update.
    given->FAdditionalInfo->setPlainText(S("Sprostowanie"));
    answers << mrYes;
    Leave(*given);
    EXPECT_EQ(Last(Shown()), kLeaveEditorQuestion);
    EXPECT_EQ(RecordOf(790201, "additional_info"), S("Sprostowanie"));
    EXPECT_EQ(sandbox.RegisterEntry(KeokEntryId(101)).value(S("additionalInfo")).toString(), S("Sprostowanie"));
    EXPECT_EQ(EntryOf(790101, "entry_status"), QString::number(besInBdo));
    EXPECT_EQ(card->FBilans->text(), balance) << "no mass changed";

    // 542 in state 1: created; a KPO by its collected type.
    auto *collected = Edit<TBdoKeokElementKpokCollectedFrame>(790102);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->CaptionLabel->text(), S("Przyjęte KPO"));
    EXPECT_EQ(collected->LKpoNumber->text(), S("Numer KPO"));
    collected->FMass->setValue(3.25);
    answers << mrYes;
    Leave(*collected);
    EXPECT_EQ(Last(KeokSends()), S("received"));
    EXPECT_EQ(EntryOf(790102, "entry_status"), QString::number(besInBdo));
    EXPECT_DOUBLE_EQ(EntryOf(790102, "received_mass").toDouble(), 3.25000000000000);
    EXPECT_FALSE(RecordOf(790202, "bdo_id").isEmpty());
    EXPECT_EQ(CardCell(790102, kkcReceived), S("3,2500"));
    EXPECT_EQ(CardCell(790102, kkcStatus), EntryStatusCodeCaption(besInBdo));
    EXPECT_NE(card->FBilans->text(), balance) << "the balance follows the received mass";

    // 543 moves the collected communal mass (column 2) and goes as collected from owners.
    auto *received = Edit<TBdoKeokElementKpokReceivedFrame>(790103);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->CaptionLabel->text(), S("Odebrane KPOK"));
    EXPECT_EQ(received->LKpoNumber->text(), S("Nr KPOK"));
    EXPECT_EQ(CardCell(790103, kkcCollected), S("8,0000"));
    received->FMass->setValue(9);
    answers << mrYes;
    Leave(*received);
    EXPECT_EQ(Last(KeokSends()), S("collectedfromrealestateowner"));
    EXPECT_DOUBLE_EQ(EntryOf(790103, "community_mass").toDouble(), 9.00000000000000);
    EXPECT_EQ(CardCell(790103, kkcCollected), S("9,0000"));
    EXPECT_EQ(Sum(*card, kkcCollected), S("9,0000"));
}

// The checks of 541-543, and a refused update of each: state 4, the change kept.
TEST_F(BdoKeokEditors, ATransferCardEntryNeedsAMassALinkedCardAndKeepsARefusedChange)
{
    ASSERT_NE(StartOnCard(), nullptr);
    auto *given = Edit<TBdoKeokElementKpokGivenFrame>(790101);
    ASSERT_NE(given, nullptr);
    given->FMass->setValue(-2);
    EXPECT_EQ(given->FMass->value(), 0) << "a negative mass becomes 0";
    answers << mrYes;
    Leave(*given);
    EXPECT_EQ(Last(Shown()), S("Należy podać masę"));
    EXPECT_EQ(TopFrameAs<TBdoKeokElementKpokGivenFrame>(), given) << "the user stays";

    given->FMass->setValue(5);
    given->Bean()->keo->bdo_synchronized = false;
    answers << mrYes;
    Leave(*given);
    EXPECT_EQ(Last(Shown()), S("Karta ewidencji nie jest zsynchronizowana z BDO, można zapisać tylko lokalnie."));
    EXPECT_DOUBLE_EQ(RecordOf(790201, "mass").toDouble(), 4.000000000000000);
    given->Bean()->keo->bdo_synchronized = true;

    const struct
    {
        int entry;
        int record;
        const char *endpoint;
        const char *massColumn;
        int column;
    } cases[] = {
        {790101, 790201, "transferred", "given_mass", kkcGiven},
        {790107, 790207, "received", "received_mass", kkcReceived},
        {790103, 790203, "collectedfromrealestateowner", "community_mass", kkcCollected},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        auto *editor = Edit<TBdoKeoElementKpoFrame>(c.entry);
        ASSERT_NE(editor, nullptr);
        editor->FMass->setValue(5);
        sandbox.Fault(kKeokApi + QString::fromLatin1(c.endpoint), TSandboxFault::Http400);
        answers << mrYes;
        Leave(*editor);
        EXPECT_EQ(EntryOf(c.entry, "entry_status"), QString::number(besUpdateError));
        EXPECT_DOUBLE_EQ(EntryOf(c.entry, c.massColumn).toDouble(), 5.00000000000000) << "the change stays stored";
        EXPECT_DOUBLE_EQ(RecordOf(c.record, "mass").toDouble(), 5.000000000000000);
        EXPECT_EQ(CardCell(c.entry, c.column), S("5,0000"));
        EXPECT_EQ(CardCell(c.entry, kkcStatus), EntryStatusCodeCaption(besUpdateError));
    }
}

// 548 by "Przesunięcie na KEO": a new move takes the only KEO card of the
// code; a stored one changes both entries; a failure storing the second
// stores neither.
TEST_F(BdoKeokEditors, AMoveToAKeoCardKeepsBothEntriesEqual)
{
    ASSERT_NE(StartOnCard(), nullptr);
    auto *move = Add<TBdoKeokElementMoveOutFrame>(&TBdoKeokFrame::KeoElementDepMoveOutCollectButton);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->CaptionLabel->text(), S("Odpady przesunięte na KEO"));
    ASSERT_EQ(move->Candidates.size(), 1u);
    EXPECT_EQ(move->Target, move->Candidates.front()) << "the only card of 15 01 01 chosen";
    EXPECT_EQ(move->Target->Id, BdoKeoRows::Card);
    EXPECT_TRUE(move->DestinationGB->isEnabled());
    move->SaveBeanBtn->click();
    EXPECT_EQ(Last(Shown()), S("Masa musi być większa niż 0"));
    move->FMass->setValue(1.5);
    move->FComment->setPlainText(S("Do doczyszczenia"));
    move->SaveBeanBtn->click();
    EXPECT_EQ(Last(toasts), S("Dane zostały zapisane"));
    EXPECT_FALSE(move->DestinationGB->isEnabled());
    const int id = int(Count(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=790010 AND "type"=14)")));
    ASSERT_GT(id, 790107);
    const QString pair = EntryOf(id, "moved_to_id");
    EXPECT_EQ(Text(S(R"(SELECT "keo_id" || ' ' || "type" || ' ' || CAST("received_mass" AS NUMERIC(9,2)) FROM )"
                     R"("keo_element" WHERE "id"=%1)")
                       .arg(pair)),
              S("720010 15 1.50"));
    EXPECT_EQ(KeokSends(), QStringList()) << "nothing goes to BDO";
    EXPECT_EQ(CardCell(id, kkcGiven), S("1,5000"));

    // A stored move: both masses change.
    move = Edit<TBdoKeokElementMoveOutFrame>(790104);
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->DestinationGB->isEnabled());
    EXPECT_EQ(IdOf(move->Target), BdoKeoRows::Card);
    move->FMass->setValue(0.75);
    move->SaveBeanBtn->click();
    EXPECT_DOUBLE_EQ(EntryOf(790104, "given_mass").toDouble(), 0.750000000000000);
    EXPECT_DOUBLE_EQ(EntryOf(790105, "received_mass").toDouble(), 0.750000000000000);
    EXPECT_EQ(CardCell(790104, kkcGiven), S("0,7500"));

    // Another workstation removed the move: the pair is not changed alone.
    Execute({S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "id"=790104)")});
    move->FMass->setValue(2);
    move->SaveBeanBtn->click();
    EXPECT_DOUBLE_EQ(EntryOf(790105, "received_mass").toDouble(), 0.750000000000000);
}

// 552 by "Przyjęcie od zw. z ewidencji": the checks in their order, each
// storing nothing; a save in BDO creates a receipt from a holder not obliged
// to keep records.
TEST_F(BdoKeokEditors, AReceiptFromAnExemptHolderIsCheckedAndSentAsNotObligated)
{
    ASSERT_NE(StartOnCard(), nullptr);
    const auto stored = [this] {
        return Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=790010 AND "type"=2 AND "deleted"=0)"));
    };
    auto *exempt = Add<TBdoKeokElementExemptCollectedFrame>(&TBdoKeokFrame::AddExemptCollectedBtn);
    ASSERT_NE(exempt, nullptr);
    EXPECT_EQ(exempt->CaptionLabel->text(), S("Odpady przyjęte od zw. z ewidencji"));
    const struct
    {
        double mass;
        QDate date;
        bool linked;
        QString refusal;
    } cases[] = {
        {0, QDate(2026, 3, 1), true, S("Masa musi być większa niż 0")},
        {1, QDate::currentDate().addDays(1), true, S("Można wprowadzić tylko aktualną lub przeszłą datę")},
        {1, QDate(2026, 3, 1), false, S("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie")},
    };
    for (const auto &c : cases) {
        exempt->FMass->setValue(c.mass);
        exempt->FDate->setMaximumDate(QDate(2100, 1, 1));
        exempt->FDate->setDate(c.date);
        exempt->Bean()->keo->bdo_synchronized = c.linked;
        exempt->SaveBeanBtn->click();
        EXPECT_EQ(Last(Shown()), c.refusal);
        EXPECT_EQ(stored(), 0) << c.refusal.toStdString();
    }
    exempt->Bean()->keo->bdo_synchronized = true;
    exempt->FMass->setValue(2.5);
    exempt->FDate->setDate(QDate(2026, 3, 1));
    exempt->FComment->setPlainText(S("Od mieszkańca\nz ul. Polnej"));
    exempt->SaveBeanBtn->click();
    EXPECT_EQ(stored(), 1);
    ASSERT_FALSE(sandbox.Requests(kKeokApi + S("received")).isEmpty());
    const QJsonObject body = sandbox.Requests(kKeokApi + S("received")).last().Json();
    EXPECT_EQ(body.value(S("collectionWay")).toString(), S("NOT_OBLIGATED_WASTE_HOLDER"));
    EXPECT_EQ(exempt->FBdoStatus->text(), EntryStatusCaption(besInBdo));
    const int id = int(Count(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=790010 AND "type"=2)")));
    EXPECT_EQ(CardCell(id, kkcReceived), S("2,5000"));

    // Now in BDO: a local save is refused.
    const int shown = int(Shown().size());
    exempt->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().size(), shown + 1);
    EXPECT_EQ(Last(Shown()), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
}

// 553, opened by "Edytuj" on a transfer with a paper KPOK: contractor and
// place required; a new contractor clears the place; an entry BDO holds goes
// to state 8, and the list's "Wyślij wpisy do BDO" updates it: BDO keeps one
// entry, not two.
TEST_F(BdoKeokEditors, APaperKpokNeedsAContractorsPlaceAndAnEntryInBdoIsUpdatedByTheListsSend)
{
    ASSERT_NE(StartOnCard(), nullptr);
    auto *paper = Edit<TBdoKeokElementKpokGivenIssuedFrame>(790106);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->CaptionLabel->text(), S("Odpady przekazane KPOK papierowe"));
    EXPECT_EQ(paper->FNumber->text(), S("P/7/2026"));
    EXPECT_EQ(IdOf(paper->Contrahent->Dep), 300020);
    ASSERT_TRUE(paper->Contrahent->Search->ChooseFirstMatch(S("EKO-SORT")));
    EXPECT_EQ(IdOf(paper->Contrahent->Contrahent), 300011);
    EXPECT_EQ(paper->Contrahent->Dep, nullptr) << "a new contractor clears the place";
    paper->FMass->setValue(1.4);
    paper->SaveBeanBtn->click();
    EXPECT_EQ(Last(Shown()), S("Należy wybrać kontrahenta i oddział"));
    EXPECT_DOUBLE_EQ(RecordOf(790206, "mass").toDouble(), 1.200000000000000);

    ASSERT_TRUE(paper->Contrahent->Search->ChooseFirstMatch(S("MPO Poznań")));
    ChooseInCombo(paper->Contrahent->Department, S("ZZO Suchy Las"));
    paper->SaveBeanBtn->click();
    EXPECT_EQ(Last(toasts), S("Dane zostały zapisane"));
    EXPECT_EQ(EntryOf(790106, "entry_status"), QString::number(besToUpdate)) << "not a second create";
    EXPECT_EQ(Text(S(R"(SELECT CAST("mass" AS NUMERIC(9,2)) || ' ' || "contrahent_department_id" FROM "bdo_kpok" )"
                     R"(WHERE "id"=790301)")),
              S("1.40 300021"));
    EXPECT_EQ(KeokSends(), QStringList()) << "the editor sends nothing";
    EXPECT_EQ(CardCell(790106, kkcGiven), S("1,4000"));

    // Back on the list, the card ticked and its entries sent.
    form->CloseAllChildFrames();
    card->KeoBackButton->click();
    auto *list = TopFrameAs<TBdoKeokListFrame>();
    ASSERT_NE(list, nullptr);
    Tick(*list, {790010});
    list->SendKeoElementsMenu->trigger();
    RunProgress();
    EXPECT_TRUE(KeokRequests().contains(S("PUT transferred"))) << KeokRequests().join(S(", ")).toStdString();
    EXPECT_FALSE(KeokRequests().contains(S("POST transferred"))) << KeokRequests().join(S(", ")).toStdString();
    EXPECT_EQ(sandbox.RegisterEntries(S("KeokTransferred")).size(), 2) << "101 and 106, no third";
    EXPECT_EQ(EntryOf(790106, "entry_status"), QString::number(besInBdo));
}

// 570 by "Przetwarzanie": the KEO processing's rules through the KEOK editor:
// the scheme's wastes, the process required outside an installation, the
// processing sent through the KEOK facade and its waste through the KEO one;
// a removed produced waste deleted in BDO by "Zapisz w BDO".
TEST_F(BdoKeokEditors, AProcessingEntryIsSentThroughTheKeokFacadeAndItsWastesThroughKeo)
{
    AddSortingScheme();
    ASSERT_NE(StartOnCard(), nullptr);
    auto *editor = Add<TBdoKeokElementProcessingFrame>(&TBdoKeokFrame::KeoElementProcessingButton);
    ASSERT_NE(editor, nullptr);
    editor->FMass->setValue(2.5);
    ChooseInCombo(editor->Batch->FScheme, S("Sortowanie komunalnych"));
    editor->Batch->UseSchemeBtn->click();
    ASSERT_EQ(editor->ProducedEntries().size(), 1u);
    EXPECT_EQ(editor->ProducedEntries().front()->produced_mass, 0.625);
    editor->FMass->setValue(4);
    EXPECT_EQ(editor->ProducedEntries().front()->produced_mass, 1);

    // Outside an installation a process is required.
    editor->Batch->FMethodType->button(1)->click();
    editor->Batch->FDecree->setCurrentIndex(-1);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Last(Shown()), S("Należy wybrać metodę odzysku"));
    editor->Batch->FMethodType->button(0)->click();
    ChooseInCombo(editor->Batch->FScheme, S("Sortowanie komunalnych"));
    editor->Batch->UseSchemeBtn->click();

    editor->SaveBeanBtn->click();
    EXPECT_EQ(Last(KeokSends().mid(0, 1)), S("processed")) << "the processing by the KEOK facade";
    EXPECT_FALSE(sandbox.Requests(BdoKeoRows::EntryEndpoint("KeoGenerated", "create")).isEmpty())
        << "its waste by the KEO facade";
    const int id = int(Count(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=790010 AND "type"=4)")));
    EXPECT_EQ(EntryOf(id, "entry_status"), QString::number(besInBdo));
    const QString record = EntryOf(id, "bdo_keok_element_id");
    EXPECT_EQ(RecordOf(record.toInt(), "element_type"), S("2"));
    EXPECT_EQ(Produced(id), QStringList{S("2 0")}) << Last(Shown()).toStdString();
    EXPECT_EQ(CardCell(id, kkcManaged), S("4,0000"));

    // The produced waste removed: BDO deletes it, then the program.
    ASSERT_EQ(editor->ProducedEntries().size(), 1u);
    editor->ProducedGrid->SelectElement(editor->ProducedEntries().front());
    answers << mrYes;
    editor->ProducedGrid->DeleteBtn->click();
    editor->SaveBeanBtn->click();
    EXPECT_FALSE(sandbox.Requests(BdoKeoRows::EntryEndpoint("KeoGenerated", "delete")).isEmpty());
    EXPECT_EQ(Produced(id), QStringList{S("2 -1")});
    EXPECT_EQ(sandbox.RegisterEntries(S("KeoGenerated")).size(), 1) << "the card's own 101 alone";
}

// 570 saved locally: a processing not yet in BDO (a local save of one BDO
// holds is refused, as in every editor) loses a removed produced waste in the
// program only.
TEST_F(BdoKeokEditors, AProcessingSavedLocallyRemovesItsProducedWasteOnlyInTheProgram)
{
    AddSortingScheme();
    ASSERT_NE(StartOnCard(), nullptr);
    auto *editor = Add<TBdoKeokElementProcessingFrame>(&TBdoKeokFrame::KeoElementProcessingButton);
    ASSERT_NE(editor, nullptr);
    editor->FMass->setValue(4);
    ChooseInCombo(editor->Batch->FScheme, S("Sortowanie komunalnych"));
    editor->Batch->UseSchemeBtn->click();
    editor->SaveLocalMenu->trigger();
    const int id = int(Count(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=790010 AND "type"=4)")));
    ASSERT_GT(id, 790107);
    EXPECT_EQ(EntryOf(id, "entry_status"), QString::number(besToSend));
    EXPECT_EQ(Produced(id), QStringList{S("1 0")});

    ASSERT_EQ(editor->ProducedEntries().size(), 1u);
    editor->ProducedGrid->SelectElement(editor->ProducedEntries().front());
    answers << mrYes;
    editor->ProducedGrid->DeleteBtn->click();
    editor->SaveLocalMenu->trigger();
    EXPECT_EQ(Produced(id), QStringList{S("1 -1")});
    EXPECT_EQ(KeokSends(), QStringList());
    EXPECT_TRUE(sandbox.Requests(BdoKeoRows::EntryEndpoint("KeoGenerated", "create")).isEmpty());
    EXPECT_TRUE(sandbox.Requests(BdoKeoRows::EntryEndpoint("KeoGenerated", "delete")).isEmpty());
}
