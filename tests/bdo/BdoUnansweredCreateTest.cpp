// Creates whose answer BDO never sent after it made the record: the entry
// waits in its own state, and the next send asks BDO first and links what it
// finds, so that BDO ends up holding the record once.

#include "BdoKeokServiceFixture.h"
#include "BdoKezServiceFixture.h"

#include "BdoEntryStateUnit.h"
#include "BdoKeokBFUnit.h"

#include <functional>
#include <vector>

namespace {

// One kind and action: what it sends, where its creates go, what BDO then
// holds, and the record's standing and link as the program stored them.
struct TUnansweredRow
{
    const char *name;
    // The endpoint whose next request loses its answer.
    QString createEndpoint;
    // How many records of the kind BDO holds.
    std::function<qsizetype()> held;
    // Runs the action once; true when it reported success.
    std::function<bool()> act;
    // The entry's stored state (a card's stored mark of an unanswered
    // create), and the BDO id stored.
    std::function<int()> state;
    std::function<QString()> bdoId;
    // The state after the lost answer and after the next send links it.
    int unanswered = besAddUnknown;
    int linked = besInBdo;
};

// Runs each row: the create's answer lost, then the same action again.
void RunUnansweredRows(TBdoSandbox &sandbox, const std::vector<TUnansweredRow> &rows)
{
    for (const TUnansweredRow &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype before = row.held();
        sandbox.Fault(row.createEndpoint, TSandboxFault::LostAfterWrite);
        EXPECT_FALSE(row.act());
        sandbox.ClearScripts();
        ASSERT_EQ(row.held(), before + 1) << "BDO made the record";
        EXPECT_EQ(row.state(), row.unanswered);
        EXPECT_TRUE(row.bdoId().isEmpty());

        EXPECT_TRUE(row.act());
        EXPECT_EQ(row.held(), before + 1) << "and holds it once";
        EXPECT_EQ(row.state(), row.linked);
        ASSERT_FALSE(row.bdoId().isEmpty());
    }
}

// How many entries of a kind ("KeoGenerated" ...) BDO holds.
std::function<qsizetype()> HeldEntries(TBdoSandbox &sandbox, const char *kind)
{
    return [&sandbox, kind] { return sandbox.RegisterEntries(QString::fromLatin1(kind)).size(); };
}

// A card's stored mark of an unanswered create: 1 marked, 0 not.
template <typename Db, typename Card>
std::function<int()> CardMark(Db &db, const char *table, const std::shared_ptr<Card> &card)
{
    return [&db, table, card] {
        return int(db.Scalar(QStringLiteral("SELECT \"bdo_create_unanswered\" FROM \"%1\" WHERE \"id\"=%2")
                                 .arg(QString::fromLatin1(table))
                                 .arg(card->Id)) != 0);
    };
}

class UnansweredKeoCreate : public TBdoKeokServiceTest
{
protected:
    int StoredState(int id) { return EntryColumn(id, "entry_status").toInt(); }
    QString KeokBdoId(int id)
    {
        return db.ScalarText(QStringLiteral("SELECT b.\"bdo_id\" FROM \"keo_element\" e JOIN \"bdo_keok_element\" b "
                                            "ON b.\"id\"=e.\"bdo_keok_element_id\" WHERE e.\"id\"=%1")
                                 .arg(id));
    }
};

class UnansweredKezCreate : public TBdoKezServiceTest
{
};

} // namespace

TEST_F(UnansweredKeoCreate, TheNextSendLinksWhatBdoMade)
{
    TNewKeoElementPtr generated = GeneratedEntry(1.5);
    TNewKeoElementPtr received = ReceivedEntry(2.5);
    // An entry of the card stored locally, as the card's send takes it.
    TNewKeoElementPtr listed = GeneratedEntry(3.5, QDate(2024, 3, 8));
    listed->bdo_keo_element = nullptr;
    listed->entry_status = besToSend;
    Keo().StoreKeoElement(listed);
    // Cards not yet in BDO (BDO's cards of the code are linked to other ones).
    const TKeoPtr newCard = LinkedCard({});
    const TKeoPtr newKeokCard = KeokCard({}, QStringLiteral("KK/2"));
    const std::vector<TUnansweredRow> rows = {
        {"KEO entry saved in BDO", KeoEntryEndpoint("KeoGenerated", "create"), HeldEntries(sandbox, "KeoGenerated"),
         [&] { return facade.SaveAndSendEntry(generated).Success; }, [&] { return StoredState(generated->Id); },
         [&] { return EntryBdoId(generated->Id); }},
        {"KEOK entry saved in BDO", KeokEntryEndpoint("received"), HeldEntries(sandbox, "KeokReceived"),
         [&] { return keok.SaveAndSendEntry(received).Success; }, [&] { return StoredState(received->Id); },
         [&] { return KeokBdoId(received->Id); }},
        {"KEO card's entries sent", KeoEntryEndpoint("KeoGenerated", "create"), HeldEntries(sandbox, "KeoGenerated"),
         [&] { return facade.SendCardEntries(*card).Success; }, [&] { return StoredState(listed->Id); },
         [&] { return EntryBdoId(listed->Id); }},
        {"KEO card created", kKeoApi + QStringLiteral("create"),
         [&] { return sandbox.RegisterCards(QStringLiteral("keo")).size(); },
         [&] { return facade.CreateKeoInBdo(newCard); }, CardMark(db, "keo", newCard),
         [&] {
             return db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"keo\" WHERE \"id\"=%1").arg(newCard->Id));
         },
         1, 0},
        {"KEOK card created", kKeokApi, [&] { return sandbox.RegisterCards(QStringLiteral("keok")).size(); },
         [&] { return keok.CreateKeokInBdo(newKeokCard); }, CardMark(db, "keo", newKeokCard),
         [&] {
             return db.ScalarText(
                 QStringLiteral("SELECT \"bdo_id\" FROM \"keo\" WHERE \"id\"=%1").arg(newKeokCard->Id));
         },
         1, 0},
    };
    RunUnansweredRows(sandbox, rows);
}

TEST_F(UnansweredKezCreate, TheNextSendLinksWhatBdoMade)
{
    TNewKezZseieElementPtr equipment = EquipmentEntry(1.5);
    TNewKezManagedElementPtr waste = WasteEntry(2.5);
    // A card not yet in BDO (BDO's card of the code is linked to the fixture's).
    const TKezseiePtr newCard = KezCard({}, QStringLiteral("KZ/2"));
    const auto state = [this](const char *table, int id) {
        return int(db.Scalar(QStringLiteral("SELECT \"entry_status\" FROM \"%1\" WHERE \"id\"=%2")
                                 .arg(QString::fromLatin1(table))
                                 .arg(id)));
    };
    const std::vector<TUnansweredRow> rows = {
        {"KEZSEiE equipment saved in BDO", KezEntryEndpoint("KezsEquipmentCollectingEntry", "create"),
         HeldEntries(sandbox, "KezsCollecting"), [&] { return kez.SaveAndSendEquipmentEntry(equipment).Success; },
         [&] { return state("kezseie_collected", equipment->Id); },
         [&] { return equipment->bdo_kez_zseie_element->bdo_id; }},
        {"KEZSEiE waste saved in BDO", KezEntryEndpoint("KezsUsedEquipmentWasteGeneration", "create"),
         HeldEntries(sandbox, "KezsWasteGeneration"), [&] { return kez.SaveAndSendWasteEntry(waste).Success; },
         [&] { return state("kezseie_managed", waste->Id); }, [&] { return waste->bdo_kez_managed_element->bdo_id; }},
        {"KEZSEiE card created", kKezApi + QStringLiteral("/create"),
         [&] { return sandbox.RegisterCards(QStringLiteral("kezs")).size(); },
         [&] { return kez.CreateKezInBdo(newCard); }, CardMark(db, "kezseie", newCard),
         [&] {
             return db.ScalarText(
                 QStringLiteral("SELECT \"bdo_id\" FROM \"kezseie\" WHERE \"id\"=%1").arg(newCard->Id));
         },
         1, 0},
    };
    RunUnansweredRows(sandbox, rows);

    // The linked card's mirror holds the group cards BDO made with it.
    const QJsonArray groups =
        sandbox.RegisterCard(newCard->bdo_id).value(QStringLiteral("kezsEquipmentGroupCard")).toArray();
    ASSERT_EQ(groups.size(), 7);
    for (const QJsonValue &group : groups) {
        const int number = group[QStringLiteral("kezsEquipmentGroupId")].toString().toInt();
        if (number < 1 || number > 6)
            continue;
        SCOPED_TRACE(number);
        EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT b.\"bdo_id_group_%1\" FROM \"kezseie\" k JOIN \"bdo_kez\" b "
                                               "ON b.\"id\"=k.\"bdo_kez_id\" WHERE k.\"id\"=%2")
                                    .arg(number)
                                    .arg(newCard->Id)),
                  group[QStringLiteral("kezsEquipmentGroupCardId")].toString());
    }
}
