// Transfer cards recorded on KEO cards, locally and in BDO, the waste of KPO
// cards recorded as generated, an entry sent by its type, and the clean-up of
// the entries made from transfer cards.

#include "BdoKeoServiceFixture.h"

#include "../data/BasicsFixture.h"

namespace {

// These are ids as BDO gives them, not row ids of the bdo_kpo table. The copy of an entry keeps
// this value in its kpo_id column, which is how a test finds the entry again. A test that needs
// two cards at once takes both ids, so that their entries can be looked up apart.
const QString kKpo1 = QStringLiteral("5a1e0000-0000-4000-8000-00000000a001");
const QString kKpo2 = QStringLiteral("5a1e0000-0000-4000-8000-00000000a002");

// The helpers read the tables with plain SQL instead of going back through the facade, so a check
// sees the stored row and not an object that happens to hold the right value in memory.
class KeoPut : public TBdoKeoServiceTest
{
protected:
    // The role decides what a put makes of the card: in the tests below 0 gives an entry of type 7
    // with a given mass, 2 an entry of type 9 with a received mass, and 1 no entry.
    TBdoKpoPtr Kpo(const QString &bdoId, int role, double mass) { return TransferMirror<TBdoKpo>(bdoId, role, mass); }
    // The one entry made from the KPO card, as stored; 0 when there is none or more.
    int OnlyEntryOf(const QString &kpoId)
    {
        // The entry points to its copy through bdo_keo_element_id, and the copy names the card, so
        // the join is needed to get from a card to an entry. Rows marked as deleted are left out.
        const QString where = QStringLiteral("FROM \"keo_element\" e JOIN \"bdo_keo_element\" b ON "
                                             "b.\"id\"=e.\"bdo_keo_element_id\" WHERE e.\"deleted\"=0 AND "
                                             "b.\"kpo_id\"='%1'")
                                  .arg(kpoId);
        // The count comes first because the second query would hand back one id even if there were
        // two entries. With 0 for both none and several, the caller's ASSERT_GT(entry, 0) also
        // catches a duplicate.
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) ") + where) != 1)
            return 0;
        return int(db.Scalar(QStringLiteral("SELECT e.\"id\" ") + where));
    }
    QString CopyColumn(int entryId, const char *column)
    {
        // The id is that of the entry, not of the copy. The column name goes into the SQL text as
        // it stands, so it has to be a literal naming a column of bdo_keo_element.
        return db.ScalarText(QStringLiteral("SELECT b.\"%1\" FROM \"keo_element\" e JOIN \"bdo_keo_element\" b ON "
                                            "b.\"id\"=e.\"bdo_keo_element_id\" WHERE e.\"id\"=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(entryId));
    }
    QString KpoColumn(const TBdoKpo &kpo, const char *column)
    {
        // The row is found by the card's own Id, so the card must have been stored before this is
        // called.
        return db.ScalarText(QStringLiteral("SELECT \"%1\" FROM \"bdo_kpo\" WHERE \"id\"=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(kpo.Id));
    }
    // A commune with its TERYT code, poviat and voivodship, as a KPO card names them.
    void GiveCommune(TBdoKpo &kpo)
    {
        kpo.commune = std::make_shared<TCommune>();
        // The lowest id with a seven-character code is taken, so the choice is the same on each
        // run over the same data. Poviat and voivodship are then read upwards from that commune,
        // which keeps the three consistent with one another.
        kpo.commune->Id = int(db.Scalar(QStringLiteral(
            "SELECT FIRST 1 \"id\" FROM \"adm_commune\" WHERE CHAR_LENGTH(\"teryt\")=7 ORDER BY \"id\"")));
        kpo.commune->teryt =
            db.ScalarText(QStringLiteral("SELECT \"teryt\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(kpo.commune->Id));
        kpo.poviat = std::make_shared<TPoviat>();
        kpo.poviat->Id = int(db.Scalar(
            QStringLiteral("SELECT \"poviat_id\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(kpo.commune->Id)));
        kpo.voivodship = std::make_shared<TVoivodship>();
        kpo.voivodship->Id = int(db.Scalar(
            QStringLiteral("SELECT \"voivodship_id\" FROM \"adm_poviat\" WHERE \"id\"=%1").arg(kpo.poviat->Id)));
    }
};

} // namespace

TEST_F(KeoPut, APaperKpoGoesOnTheCardWithItsPlannedDateAndDeclaredMass)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 2.5);
    // Status 0, no corrected mass and no accepted date leave the put nothing but the planned date
    // and the declared 2.5 to work from. The card is stored as well, so that the row and the
    // object agree before the put.
    kpo->status = 0;
    kpo->corrected_mass = 0;
    kpo->accepted_date = QDateTime();
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);

    facade.PutKpoOnKeoLocally(kpo, QStringLiteral("Odbiór z placu"));

    const int entry = OnlyEntryOf(kKpo1);
    ASSERT_GT(entry, 0);
    EXPECT_EQ(EntryColumn(entry, "type"), QStringLiteral("7"));
    // The entry_status values met in these tests are 0 for a paper card, 1 for an entry recorded
    // locally, 2 once BDO has accepted it and 3 once BDO has refused it.
    EXPECT_EQ(EntryColumn(entry, "entry_status"), QStringLiteral("0")) << "a paper card is never sent";
    EXPECT_EQ(EntryColumn(entry, "bdo_synchronized"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(EntryColumn(entry, "given_mass").toDouble(), 2.5);
    EXPECT_TRUE(EntryColumn(entry, "date").startsWith(QStringLiteral("05.03.2024")));
    // For a given card the copy has element_type 1 and given_type 1, the pair that goes to BDO as
    // a forwarded entry with the way BASED_ON_KPO_CARD.
    EXPECT_EQ(CopyColumn(entry, "element_type"), QStringLiteral("1"));
    EXPECT_EQ(CopyColumn(entry, "given_type"), QStringLiteral("1"));
    EXPECT_EQ(CopyColumn(entry, "additional_info"), QStringLiteral("Odbiór z placu"));
    EXPECT_EQ(CopyColumn(entry, "keo_id"), bdoCardId);
    EXPECT_EQ(CopyColumn(entry, "processing_type"), QStringLiteral("-1"));
    // The card keeps what its entry was made of.
    EXPECT_DOUBLE_EQ(KpoColumn(*kpo, "corrected_mass").toDouble(), 2.5);
    EXPECT_TRUE(KpoColumn(*kpo, "accepted_date").startsWith(QStringLiteral("05.03.2024 10:00")));
    // This looks at the object in memory, while the two checks above read the stored row; a put
    // has to bring both up to date.
    EXPECT_DOUBLE_EQ(kpo->RecordedMass, 2.5);
    // A local put must not contact BDO at all, whatever the endpoint.
    EXPECT_TRUE(sandbox.Requests().isEmpty());
}

TEST_F(KeoPut, TheFixedMassWinsOverTheCorrectedOne)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 2, 1.5);
    // The flag and the mass go together. The card has 1.5 from its creation and 1.2 as its fixed
    // mass, so any place that still reads 1.5 shows up as a difference of 0.3.
    kpo->use_fixed_mass = true;
    kpo->fixed_mass = 1.2;
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);

    facade.PutKpoOnKeoLocally(kpo, {});

    const int entry = OnlyEntryOf(kKpo1);
    ASSERT_GT(entry, 0);
    // A received card fills received_mass, not given_mass, and its copy uses collected_type where
    // a given card uses given_type. Reading the wrong pair of columns would miss the mass
    // altogether.
    EXPECT_EQ(EntryColumn(entry, "type"), QStringLiteral("9"));
    EXPECT_EQ(EntryColumn(entry, "entry_status"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(EntryColumn(entry, "received_mass").toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(CopyColumn(entry, "mass").toDouble(), 1.2);
    EXPECT_EQ(CopyColumn(entry, "collected_type"), QStringLiteral("1"));
    EXPECT_TRUE(EntryColumn(entry, "date").startsWith(QStringLiteral("07.03.2024")));
}

TEST_F(KeoPut, ACarriersCardRecordsNothing)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 1, 1.5);
    // The entries are compared with their number before the puts, while copies and requests have
    // to be zero outright.
    const qint64 entries = Count(QStringLiteral("keo_element"));
    facade.PutKpoOnKeoLocally(kpo, {});
    facade.PutKpoOnKeoAndSend(kpo, {}, {});
    // An empty list of cards is the other input that must leave no trace: no entry, no copy and no
    // error.
    facade.PutProducedKpoOnKeoLocally({}, 0, nullptr);
    EXPECT_EQ(Count(QStringLiteral("keo_element")), entries);
    EXPECT_EQ(Count(QStringLiteral("bdo_keo_element")), 0);
    EXPECT_EQ(Sent(KeoEntryEndpoint("KeoForwarded", "create")), 0);
    EXPECT_EQ(Sent(KeoEntryEndpoint("KeoCollected", "create")), 0);
}

TEST_F(KeoPut, APutAndSendRecordsBdosAnswerInTheEntry)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 1.5);
    // This put goes through to BDO in the same call, so the entry already carries BDO's answer
    // when the call returns and no separate sending follows.
    facade.PutKpoOnKeoAndSend(kpo, QStringLiteral("uwagi"), QStringLiteral("Sortownia"));

    const int entry = OnlyEntryOf(kKpo1);
    ASSERT_GT(entry, 0);
    EXPECT_EQ(EntryColumn(entry, "entry_status"), QStringLiteral("2"));
    // Truth is stored as -1 in this database and falsehood as 0, which is what the paper card
    // above has in the same column.
    EXPECT_EQ(EntryColumn(entry, "bdo_synchronized"), QStringLiteral("-1"));
    // The record is fetched from the sandbox by the id stored in the entry, so this also proves
    // that the id BDO answered with was saved. A lost id would give an empty object and fail the
    // checks below.
    const QJsonObject sent = sandbox.RegisterEntry(EntryBdoId(entry));
    EXPECT_EQ(sent.value(QStringLiteral("kpoId")).toString(), kKpo1);
    EXPECT_EQ(sent.value(QStringLiteral("transferWay")).toString(), QStringLiteral("BASED_ON_KPO_CARD"));
    EXPECT_DOUBLE_EQ(sent.value(QStringLiteral("wasteMass")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(kpo->RecordedMass, 1.5);

    // Refused: stored as a failed create, once.
    TBdoKpoPtr refused = Kpo(kKpo2, 2, 0.75);
    // The fault is set on the create of collected entries because a card with role 2 goes there; a
    // fault on the forwarded endpoint would leave this put untouched.
    sandbox.Fault(KeoEntryEndpoint("KeoCollected", "create"), TSandboxFault::Http400);
    facade.PutKpoOnKeoAndSend(refused, {}, {});
    const int failed = OnlyEntryOf(kKpo2);
    ASSERT_GT(failed, 0);
    EXPECT_EQ(EntryColumn(failed, "type"), QStringLiteral("9"));
    EXPECT_EQ(EntryColumn(failed, "entry_status"), QStringLiteral("3"));
    // A refused create brings no id back. The entry is kept all the same, with status 3, so the
    // user's record is not lost with the refusal.
    EXPECT_TRUE(EntryBdoId(failed).isEmpty());
    // Exactly one request: a 400 must not be tried again by the same call.
    EXPECT_EQ(Sent(KeoEntryEndpoint("KeoCollected", "create")), 1);
}

TEST_F(KeoPut, ProducedWasteTakesTheFactorToFourPlacesHalvesToEven)
{
    // The mass is chosen to land on a half: 1.2345 times 0.5 is 0.61725. Rounding halves upwards
    // would give 0.6173, so the expected 0.6172 tells the two rules apart.
    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 1.2345);
    // An entry of waste from services is sent with the TERYT code of its commune, so the card
    // needs one here. Other tests leave it out.
    GiveCommune(*kpo);
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);

    // The 5 is the produced type and 0.5 the factor applied to the card's mass. The local put
    // further down has no factor parameter.
    facade.PutProducedKpoOnKeoAndSend({kpo}, 5, 0.5, nullptr);

    const QList<QJsonObject> sent = sandbox.RegisterEntries(QStringLiteral("KeoGenerated"));
    ASSERT_EQ(sent.size(), 1);
    // 0.61725 to four places: the half goes to the even digit.
    EXPECT_DOUBLE_EQ(sent[0].value(QStringLiteral("wasteMassInstallation")).toDouble(), 0.6172);
    EXPECT_DOUBLE_EQ(sent[0].value(QStringLiteral("wasteMassExcludingInstallation")).toDouble(), 0);
    EXPECT_TRUE(sent[0].value(QStringLiteral("wasteFromServices")).toBool());
    EXPECT_EQ(sent[0].value(QStringLiteral("communeId")).toString(), kpo->commune->teryt);
    // The newest entry of type 1 is taken as the one just made, which relies on ids growing with
    // each insert.
    const qint64 entry = db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"keo_element\" WHERE \"type\"=1 "
                                                  "AND \"deleted\"=0 ORDER BY \"id\" DESC"));
    EXPECT_EQ(EntryColumn(int(entry), "produced_type"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(EntryColumn(int(entry), "produced_mass").toDouble(), 0.6172);
    EXPECT_EQ(EntryColumn(int(entry), "entry_status"), QStringLiteral("2"));
    // The entry stores the commune's row id, while BDO was sent its TERYT code; the two must not
    // be mixed up.
    EXPECT_EQ(EntryColumn(int(entry), "pgo_commune_id"), QString::number(kpo->commune->Id));
    EXPECT_TRUE(EntryColumn(int(entry), "date").startsWith(QStringLiteral("06.03.2024")));

    // Locally: the put mass itself, outside an installation for type 0.
    facade.PutProducedKpoOnKeoLocally({kpo}, 0, nullptr);
    const qint64 local = db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"keo_element\" WHERE \"type\"=1 "
                                                  "AND \"deleted\"=0 ORDER BY \"id\" DESC"));
    // A second put of the same card makes an entry of its own and does not overwrite the first.
    EXPECT_NE(local, entry);
    // The whole 1.2345 is kept here, neither halved nor cut to four places by a factor. For type 0
    // the copy has it in mass_out, whereas type 5 above sent it as mass inside the installation.
    EXPECT_DOUBLE_EQ(EntryColumn(int(local), "produced_mass").toDouble(), 1.2345);
    EXPECT_EQ(EntryColumn(int(local), "entry_status"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(CopyColumn(int(local), "mass_out").toDouble(), 1.2345);
    // There is still the one generated entry in the register, so the local put sent nothing.
    EXPECT_EQ(sandbox.RegisterEntries(QStringLiteral("KeoGenerated")).size(), 1);
}

TEST_F(KeoPut, AnEntryIsSentByItsTypeAndATransferEntryWithoutItsCopyIsRefused)
{
    // This builds an entry directly, without a transfer card, so none of them has a copy naming a
    // KPO. For type 22 the given mass is set by hand after SetTypeMass; other types keep what that
    // call left.
    const auto stored = [&](int type, double mass) {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = card;
        entry->type = type;
        entry->SetTypeMass(mass);
        entry->given_mass = type == 22 ? mass : entry->given_mass;
        entry->comment = QStringLiteral("Jan Kowalski");
        entry->date = QDateTime(QDate(2024, 4, 2), QTime(0, 0));
        entry->entry_status = besToSend;
        Keo().StoreKeoElement(entry);
        return entry;
    };
    // Types 7 and 9 are the ones made from transfer cards, and without the copy there is no KPO id
    // to send. The refusal has to come before any request, and its message ends with the type, as
    // in "(7)".
    for (int type : {7, 9}) {
        SCOPED_TRACE(type);
        const TActionResult result = facade.SendEntry(stored(type, 1.0));
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, QStringLiteral("Błąd tworzenia wpisu (%1)").arg(type));
    }
    EXPECT_TRUE(sandbox.Requests().isEmpty());

    // Type 22 can be sent without a copy made beforehand: the mass, the comment and the KEO card
    // are taken from the entry itself. The comment arrives in BDO as additionalInfo.
    const TNewKeoElementPtr handedOver = stored(22, 0.8);
    const TActionResult sent = facade.SendEntry(handedOver);
    ASSERT_TRUE(sent.Success) << sent.Message.toStdString();
    const QJsonObject inBdo = sandbox.RegisterEntry(EntryBdoId(handedOver->Id));
    EXPECT_EQ(inBdo.value(QStringLiteral("transferWay")).toString(), QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"));
    EXPECT_DOUBLE_EQ(inBdo.value(QStringLiteral("wasteMass")).toDouble(), 0.8);
    EXPECT_EQ(inBdo.value(QStringLiteral("additionalInfo")).toString(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(inBdo.value(QStringLiteral("keoId")).toString(), bdoCardId);
    EXPECT_EQ(EntryColumn(handedOver->Id, "entry_status"), QStringLiteral("2"));
}

// "Wyślij do BDO" reads the entry and stores it again with BDO's answer: the
// columns only the register screens write stay as they were.
TEST_F(KeoPut, SendingAnEntryKeepsTheColumnsItDoesNotSend)
{
    auto entry = std::make_shared<TNewKeoElement>();
    entry->keo = card;
    entry->type = 22;
    entry->given_mass = 0.8;
    entry->date = QDateTime(QDate(2024, 4, 2), QTime(0, 0));
    entry->entry_status = besToSend;
    Keo().StoreKeoElement(entry);
    // Each column with a value the insert did not give it.
    const std::pair<const char *, const char *> kept[] = {
        {"purpose", "3"},
        {"pgo", "-1"},
        {"commune_type", "2"},
        {"commune_kind", "1"},
        {"communal_stored", "-1"},
        {"include_in_ook", "-1"},
        {"bio", "-1"},
        {"collected_from", "4"},
        {"received_card", "'KPO/9'"},
        {"parts_mass", "1.5"},
        {"monthly", "-1"},
        {"month", "'03'"},
        {"part", "'II'"},
        {"own_processing", "-1"},
        {"car_battery", "-1"},
        {"battery_from_owner", "-1"},
        {"method_type", "2"},
        {"dry_community_mass", "0.25"},
    };
    QStringList sets, values;
    // Both lists are filled in the same order, one for the UPDATE and one for the SELECT. The
    // COALESCE matters because joining text with NULL gives NULL in SQL, and a single emptied
    // column would then wipe out the whole comparison.
    for (const auto &[column, value] : kept) {
        sets << QStringLiteral("\"%1\"=%2").arg(QLatin1StringView(column), QLatin1StringView(value));
        values << QStringLiteral("COALESCE(CAST(\"%1\" AS VARCHAR(20)), 'NULL')").arg(QLatin1StringView(column));
    }
    // The update goes past the entry object, which knows nothing of the new values. If sending
    // stored that object as it is, these columns would fall back to their old contents, and that
    // is the loss the test watches for.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET %1 WHERE \"id\"=%2")
                   .arg(sets.join(QStringLiteral(", ")))
                   .arg(entry->Id));
    const auto stored = [&] {
        return db.ScalarText(QStringLiteral("SELECT %1 FROM \"keo_element\" WHERE \"id\"=%2")
                                 .arg(values.join(QStringLiteral(" || '|' || ")))
                                 .arg(entry->Id));
    };
    const QString before = stored();
    // This makes sure the update took effect, since comparing two untouched rows would prove
    // nothing. It covers the first nine columns and stops before parts_mass, so it does not depend
    // on how a decimal is printed.
    ASSERT_TRUE(before.startsWith(QStringLiteral("3|-1|2|1|-1|-1|-1|4|KPO/9|"))) << before.toStdString();
    const TActionResult sent = facade.SendEntry(entry);
    ASSERT_TRUE(sent.Success) << sent.Message.toStdString();
    EXPECT_EQ(EntryColumn(entry->Id, "entry_status"), QStringLiteral("2"));
    EXPECT_EQ(stored(), before);
}

TEST_F(KeoPut, AStoreThatFailsHalfWayLeavesNeitherTheCopyNorTheEntry)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 2.5);
    // The corrected mass starts at 0, and a put that went through would raise it to 2.5. Any trace
    // left by the failed one is therefore visible, both in the object and in the row.
    kpo->status = 0;
    kpo->corrected_mass = 0;
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);
    // Another workstation changes the card while this one looks for its KEO
    // card: the card's store, the last of the write, is refused.
    TTestLoader<TKeo> cards(clkKeoCards, [&] {
        // The change is made inside the loader, so it falls after the card was read and before it
        // is stored, which is the gap a second workstation would hit.
        db.Execute(QStringLiteral("UPDATE \"bdo_kpo\" SET \"remarks\"='Zmiana na innym stanowisku' WHERE \"id\"=%1")
                       .arg(kpo->Id));
        TKeoList list;
        // The real cards are still returned. With an empty list the put would stop at a missing
        // KEO card, before writing anything, and the undoing of a half-finished write would not be
        // tested.
        Dao().GetKeoCards(*Context().CurrentDepartment, *Context().CurrentPeriod, false, 0, list);
        return list;
    });
    const qint64 entries = Count(QStringLiteral("keo_element"));

    const QString error = ErrorOf([&] { facade.PutKpoOnKeoLocally(kpo, {}); });

    EXPECT_TRUE(error.startsWith(QStringLiteral("Zmiany nie zostały zapisane"))) << error.toStdString();
    // By the time the card is refused, the entry and its copy have been written, so both must be
    // undone together with it.
    EXPECT_EQ(Count(QStringLiteral("keo_element")), entries);
    EXPECT_EQ(Count(QStringLiteral("bdo_keo_element")), 0);
    // The object in memory has to go back as well, not just the database; otherwise the screen
    // would show 2.5 as recorded and another attempt would start from the wrong mass.
    EXPECT_DOUBLE_EQ(kpo->RecordedMass, 0);
    EXPECT_DOUBLE_EQ(kpo->corrected_mass, 0);
    EXPECT_DOUBLE_EQ(KpoColumn(*kpo, "corrected_mass").toDouble(), 0);
}

TEST_F(KeoPut, ACardWithoutItsKeoCardIsToldSo)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 1.0);
    kpo->wastecode = std::make_shared<TWasteCode>();
    // Any waste code other than the fixture's will do, because the KEO card at hand is for the
    // fixture's code.
    kpo->wastecode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" WHERE \"id\"<>%1 "
                                                      "ORDER BY \"id\"")
                                           .arg(wasteCode->Id)));
    // The message quotes this text, so the code comes from the object and need not match the row
    // whose id was borrowed.
    kpo->wastecode->code = QStringLiteral("01 01 01");
    CachedWasteCodeList().push_back(kpo->wastecode);
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);
    EXPECT_EQ(ErrorOf([&] { facade.PutKpoOnKeoLocally(kpo, {}); }),
              QStringLiteral("Nie znaleziono KEO o kodzie odpadu 01 01 01"));
    EXPECT_EQ(Count(QStringLiteral("keo_element")), 0);
}

// The card a transfer card goes on first is the one the user gave the KPO
// priority, a flag of the program's own: BDO's reclassification of a card
// does not give it, it is never sent, and a refresh from BDO keeps it.
TEST_F(KeoPut, TheCardWithTheKpoPriorityComesFirstWhateverBdoReclassified)
{
    const QString preferredId = QStringLiteral("00000000-0000-4000-8000-00000000c002");
    // The second card shares the year and the waste code with the first, so both suit the same
    // transfer card and their order alone decides which is chosen.
    sandbox.AddRegisterCard(QStringLiteral("keo"), {{QStringLiteral("keoId"), preferredId},
                                                    {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                                                    {QStringLiteral("year"), 2024},
                                                    {QStringLiteral("cardNumber"), QStringLiteral("2/2024/KEO")},
                                                    {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                                    {QStringLiteral("hazardousWasteReclassification"), false}});
    // The first card gets the reclassification and the second the priority. If one flag were still
    // taken for the other, the first card would win and the test would fail.
    card->bdo_keo->hazard_waste_reclass = true;
    KeoMirror().StoreBdoKeo(card->bdo_keo);
    const TKeoPtr preferred = LinkedCard(preferredId);
    preferred->bdo_keo->kpo_priority = true;
    KeoMirror().StoreBdoKeo(preferred->bdo_keo);
    const auto storedPriority = [&](const TKeo &keo) {
        return db.Scalar(
            QStringLiteral("SELECT \"kpo_priority\" FROM \"bdo_keo\" WHERE \"id\"=%1").arg(keo.bdo_keo->Id));
    };
    EXPECT_EQ(storedPriority(*preferred), -1);
    EXPECT_EQ(storedPriority(*card), 0);

    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 1.0);
    const TKeoPtr chosen = facade.FindKeoCardForKpo(*kpo);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id, preferred->Id);

    // The priority never goes to BDO ...
    ASSERT_TRUE(facade.UpdateKeoInBdo(preferred->bdo_keo));
    const QList<TSandboxRequest> updates = sandbox.Requests(kKeoApi + QStringLiteral("update"));
    ASSERT_EQ(updates.size(), 1);
    // The card has the priority but not the reclassification, so false here shows that the
    // priority did not slip into the body under that name.
    EXPECT_FALSE(updates[0].Json().value(QStringLiteral("hazardousWasteReclassification")).toBool());
    // ... and a refresh that stores what BDO holds now leaves it as it was.
    sandbox.AddRegisterCard(QStringLiteral("keo"), {{QStringLiteral("keoId"), preferredId},
                                                    {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                                                    {QStringLiteral("year"), 2024},
                                                    {QStringLiteral("cardNumber"), QStringLiteral("2/2024/KEO")},
                                                    {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                                    {QStringLiteral("wasteMass"), 4.5}});
    ASSERT_TRUE(facade.RefreshKeoFromBdo(preferred->bdo_keo).Success);
    // The new mass proves that the refresh really stored BDO's data. Without it the two checks of
    // the priority would also pass if nothing had been written.
    EXPECT_DOUBLE_EQ(preferred->bdo_keo->mass, 4.5);
    EXPECT_TRUE(preferred->bdo_keo->kpo_priority);
    EXPECT_EQ(storedPriority(*preferred), -1);
}

TEST_F(KeoPut, TheCleanUpKeepsTheFirstEntryOfACard)
{
    TBdoKpoPtr kpo = Kpo(kKpo1, 0, 1.0);
    facade.PutKpoOnKeoAndSend(kpo, {}, {}); // the first: in BDO
    facade.PutKpoOnKeoLocally(kpo, {});     // never sent
    facade.PutKpoOnKeoAndSend(kpo, {}, {}); // a second in BDO
    TNewKeoElementList made = Keo().FindTransferEntriesOfKpo(kKpo1);
    // The entries come back in the order they were made: sent, local, sent. A put does not look
    // for an earlier entry of the card, hence three of them.
    ASSERT_EQ(made.size(), 3u);
    const QString firstInBdo = EntryBdoId(made[0]->Id);
    const QString secondInBdo = EntryBdoId(made[2]->Id);
    ASSERT_FALSE(secondInBdo.isEmpty());

    // Only the unsent entry goes locally.
    facade.DeleteLocalKpoEntries({kpo}, 0);
    EXPECT_EQ(Keo().FindTransferEntriesOfKpo(kKpo1).size(), 2u);
    // An unsent entry is added again, so the clean-up of duplicates meets both kinds: one it has
    // to remove locally and one it has to remove from BDO too.
    facade.PutKpoOnKeoLocally(kpo, {});

    facade.DeleteDuplicatedKpoEntries({kpo}, 0);

    made = Keo().FindTransferEntriesOfKpo(kKpo1);
    ASSERT_EQ(made.size(), 1u);
    // One entry is left, and it must be the earliest, recognised by its BDO id, not just any of
    // the three.
    EXPECT_EQ(EntryBdoId(made[0]->Id), firstInBdo);
    EXPECT_FALSE(sandbox.RegisterEntry(firstInBdo).isEmpty());
    // The second entry is gone from BDO's register as well, not merely from the local tables.
    EXPECT_TRUE(sandbox.RegisterEntry(secondInBdo).isEmpty());
}
