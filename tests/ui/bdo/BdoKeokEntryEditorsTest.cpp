// The entry editors of a BDO KEOK card against the sandbox: the entries made
// from transfer cards (541, 542, 543) stored through the leave question and
// sent by their state, the move to a KEO card (548) kept equal on both cards,
// the receipt from an exempt holder (552), the paper KPOK (553) and the
// processing (570) with its produced wastes on KEO cards.
#include "BdoKeoCardFixture.h"

#include "BdoApiKeokBFUnit.h"
#include "BdoEntryState.h"
#include "BdoKeoElementFields.h"
#include "BdoKeokBFUnit.h"
#include "BdoKeokElementUnits.h"
#include "BdoProcessingBatchUnit.h"
#include "BdoRestKeokUnit.h"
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

class BdoKeokEditors : public BdoKeoCardTest
{
protected:
    void SetUp() override
    {
        BdoKeoCardTest::SetUp();
        // The KEOK card 790010 of 15 01 01 for the commune 2860, linked to
        // BDO, with a transfer on a KPOK (790101, in BDO), a receipt on a KPO
        // (790102, to be created), a collection from owners (790103, in BDO),
        // a move to the KEO card 720010 (790104 with its pair 790105) and a
        // transfer on a paper KPOK (790106, in BDO).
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
             S(R"(UPDATE "bdo_keok_element" SET "bdo_kpok_id"=790301 WHERE "id"=790206)"),
             Entry(790101, 7, "given_mass", 4, "2026-02-03", 790201, 2),
             Entry(790102, 9, "received_mass", 3, "2026-02-10", 790202, 1),
             Entry(790103, 10, "community_mass", 8, "2026-02-12", 790203, 2),
             Entry(790106, 7, "given_mass", 1.2, "2026-03-02", 790206, 2),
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
                                            {S("wasteCodeId"), 150101}});
        const struct
        {
            const char *kind;
            const char *idKey;
            int number;
        } held[] = {{"KeokTransferred", "keokTransferredId", 101},
                    {"KeokOwnerCollected", "keokCollectedFromRealEstateOwnerId", 103},
                    {"KeokTransferred", "keokTransferredId", 106}};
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

    void StartIn2026()
    {
        StartIn(2026);
        TBdoRestBase &rest = BdoApiKeokBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
    }

    // A stored entry of the card (or a new one of the kind) opened in its editor.
    template <class F> F *Open(int frame, const TNewKeoElementPtr &entry)
    {
        MainServices().OpenChildFrame(frame);
        auto *editor = TopFrameAs<F>();
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->ShowBean(entry);
        return editor;
    }
    static TNewKeoElementPtr Stored(int id)
    {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->Id = id;
        ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        if (entry->bdo_keok_element && entry->bdo_keok_element->Id > 0)
            BdoKeokBFInstance()->LoadBdoKeokElement(*entry->bdo_keok_element);
        return entry;
    }
    static TNewKeoElementPtr New(int type)
    {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->type = type;
        entry->entry_status = besNew;
        entry->date = QDateTime(QDate(2026, 3, 20), QTime(0, 0));
        entry->keo = KeoDBInstance()->KeoById(790010);
        return entry;
    }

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
    static void Leave(TBaseBdoKeoElementFrame &editor) { editor.CloseBeanBtn->click(); }
    static QString Last(const QStringList &list) { return list.isEmpty() ? QString() : list.last(); }
};

} // namespace

// 541, 542, 543: the caption and number by the record; every field counts
// as a change; "Tak" on leaving creates (state 1) or updates (state 2).
TEST_F(BdoKeokEditors, ATransferCardEntryIsSentByItsStateThroughTheLeaveQuestion)
{
    StartIn2026();
    auto *given = Open<TBdoKeokElementKpokGivenFrame>(fnBdoKeokElementKpokGivenFrame, Stored(790101));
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

    // 542 in state 1: created; a KPO by its collected type.
    auto *collected = Open<TBdoKeokElementKpokCollectedFrame>(fnBdoKeokElementKpokCollectedFrame, Stored(790102));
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

    // 543 moves the collected communal mass and goes as collected from owners.
    auto *received = Open<TBdoKeokElementKpokReceivedFrame>(fnBdoKeokElementKpokReceivedFrame, Stored(790103));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->CaptionLabel->text(), S("Odebrane KPOK"));
    EXPECT_EQ(received->LKpoNumber->text(), S("Nr KPOK"));
    received->FMass->setValue(9);
    answers << mrYes;
    Leave(*received);
    EXPECT_EQ(Last(KeokSends()), S("collectedfromrealestateowner"));
    EXPECT_DOUBLE_EQ(EntryOf(790103, "community_mass").toDouble(), 9.00000000000000);
}

// The checks of 541-543, and a refused update: state 4, the change kept.
TEST_F(BdoKeokEditors, ATransferCardEntryNeedsAMassALinkedCardAndKeepsARefusedChange)
{
    StartIn2026();
    auto *given = Open<TBdoKeokElementKpokGivenFrame>(fnBdoKeokElementKpokGivenFrame, Stored(790101));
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
    sandbox.Fault(kKeokApi + S("transferred"), TSandboxFault::Http400);
    answers << mrYes;
    Leave(*given);
    EXPECT_EQ(EntryOf(790101, "entry_status"), QString::number(besUpdateError));
    EXPECT_DOUBLE_EQ(EntryOf(790101, "given_mass").toDouble(), 5.00000000000000) << "the change stays stored";
    EXPECT_DOUBLE_EQ(RecordOf(790201, "mass").toDouble(), 5.000000000000000);
}

// 548: a new move takes the only KEO card of the code; a stored one changes
// both entries; a failure storing the second stores neither.
TEST_F(BdoKeokEditors, AMoveToAKeoCardKeepsBothEntriesEqual)
{
    StartIn2026();
    auto *move = Open<TBdoKeokElementMoveOutFrame>(fnBdoKeokElementMoveOutFrame, New(14));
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
    ASSERT_GT(id, 790106);
    const QString pair = EntryOf(id, "moved_to_id");
    EXPECT_EQ(Text(S(R"(SELECT "keo_id" || ' ' || "type" || ' ' || CAST("received_mass" AS NUMERIC(9,2)) FROM )"
                     R"("keo_element" WHERE "id"=%1)")
                       .arg(pair)),
              S("720010 15 1.50"));
    EXPECT_EQ(KeokSends(), QStringList()) << "nothing goes to BDO";

    // A stored move: both masses change.
    move = Open<TBdoKeokElementMoveOutFrame>(fnBdoKeokElementMoveOutFrame, Stored(790104));
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->DestinationGB->isEnabled());
    EXPECT_EQ(IdOf(move->Target), BdoKeoRows::Card);
    move->FMass->setValue(0.75);
    move->SaveBeanBtn->click();
    EXPECT_DOUBLE_EQ(EntryOf(790104, "given_mass").toDouble(), 0.750000000000000);
    EXPECT_DOUBLE_EQ(EntryOf(790105, "received_mass").toDouble(), 0.750000000000000);

    // Another workstation removed the move: the pair is not changed alone.
    Execute({S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "id"=790104)")});
    move->FMass->setValue(2);
    move->SaveBeanBtn->click();
    EXPECT_DOUBLE_EQ(EntryOf(790105, "received_mass").toDouble(), 0.750000000000000);
}

// 552: the checks in their order, each storing nothing; a save in BDO
// creates a receipt from a holder not obliged to keep records.
TEST_F(BdoKeokEditors, AReceiptFromAnExemptHolderIsCheckedAndSentAsNotObligated)
{
    StartIn2026();
    const auto stored = [this] {
        return Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=790010 AND "type"=2 AND "deleted"=0)"));
    };
    auto *exempt = Open<TBdoKeokElementExemptCollectedFrame>(fnBdoKeokElementExemptCollectedFrame, New(2));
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

    // Now in BDO: a local save is refused.
    const int shown = int(Shown().size());
    exempt->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().size(), shown + 1);
    EXPECT_EQ(Last(Shown()), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
}

// 553: contractor and place required; a new contractor clears the place; an
// entry BDO holds goes to state 8 and is sent as an update (one entry in BDO).
TEST_F(BdoKeokEditors, APaperKpokNeedsAContractorsPlaceAndAnEntryInBdoIsUpdated)
{
    StartIn2026();
    auto *paper = Open<TBdoKeokElementKpokGivenIssuedFrame>(fnBdoKeokElementKpokGivenIssuedFrame, Stored(790106));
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

    // What the list's send does with it: an update of BDO's one entry.
    const TNewKeoElementPtr entry = Stored(790106);
    EXPECT_TRUE(BdoApiKeokBFInstance().SaveAndSendEntry(entry).Success);
    EXPECT_EQ(KeokSends(), QStringList{S("transferred")});
    EXPECT_EQ(sandbox.RegisterEntries(S("KeokTransferred")).size(), 2) << "101 and 106, no third";
}

// 570: the KEO processing's rules through the KEOK editor: the scheme's
// wastes, the process required outside an installation, the processing sent
// through the KEOK facade and a removed produced waste deleted in BDO only by
// a save in BDO.
TEST_F(BdoKeokEditors, AProcessingEntryIsSentThroughTheKeokFacadeAndItsWastesThroughKeo)
{
    Execute({S(R"(INSERT INTO "processing_scheme" ("id", "company_id", "name", "wastecode_id", "scheme_type", )"
               R"("method_type", "processing_type", "recycling_method_id", "plant_id", "deleted") )"
               R"(VALUES (799001, 199998, 'Sortowanie komunalnych', 3722, 0, 0, 0, 4112, 200102, 0))"),
             S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
               R"("dry_percent", "deleted") VALUES (799002, 799001, 3722, 25, 0, 0))")});
    StartIn2026();
    auto *editor = Open<TBdoKeokElementProcessingFrame>(fnBdoKeokElementProcessingFrame, New(4));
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
}
