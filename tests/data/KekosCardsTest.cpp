/*
 * Checks how sludge cards, their entries and their probes are stored, read, totalled and deleted.
 * Reading tests lay rows with plain SQL through the helpers and then call the Dao; saving tests go
 * from a bean to the raw columns. Rows are built parent first, because an entry or a probe names
 * the id of its card. A deletion is a flag, 0 for live and -1 for deleted, and queries have to
 * honour it on the row itself and on its card.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

#include <algorithm>

namespace {

// Sewage-sludge cards of the sample department in 2024.
class KekosCards : public BasicsTest
{
protected:
    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // Any existing code serves, and the smallest id gives the same one at each call, so a test can
    // compare against it later.
    int WasteCodeId() { return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""))); }
    // treatments is pasted into the VALUES list as it stands, so it has to hold exactly two values
    // separated by a comma, fermentation and then drying. Insert puts a new id in place of {id}
    // and returns it.
    int CardRow(int deleted = 0, const QString &treatments = QStringLiteral("0, 0"))
    {
        return Insert(QStringLiteral("INSERT INTO \"kekos\" (\"id\", \"number\", \"wastecode_id\", \"department_id\", "
                                     "\"period_id\", \"deleted\", \"treatment_fermentation\", \"treatment_drying\") "
                                     "VALUES ({id}, 'KOS/{id}', %1, %2, %3, %4, %5)")
                          .arg(WasteCodeId())
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(deleted)
                          .arg(treatments));
    }
    // The mass goes into the column that belongs to the type: produced_mass for type 1,
    // manage_mass for type 2, with 0 in the other. A contrahent or probe of 0 is written as NULL,
    // so no reference is made.
    int EntryRow(int card, int type, const QString &date, double mass, int purpose = 0, int contrahent = 0,
                 int deleted = 0, int probe = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"kekos_element\" (\"id\", \"kekos_id\", \"type\", \"date\", "
                                     "\"produced_mass\", \"manage_mass\", \"purpose\", \"contrahent_id\", \"deleted\", "
                                     "\"kekos_probe_id\") VALUES ({id}, %1, %2, '%3', %4, %5, %6, %7, %8, %9)")
                          .arg(card)
                          .arg(type)
                          .arg(date)
                          .arg(type == 1 ? mass : 0)
                          .arg(type == 2 ? mass : 0)
                          .arg(purpose)
                          .arg(contrahent ? QString::number(contrahent) : QStringLiteral("NULL"))
                          .arg(deleted)
                          .arg(probe ? QString::number(probe) : QStringLiteral("NULL")));
    }
    int ProbeRow(int card, const QString &date, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"kekos_probe\" (\"id\", \"kekos_id\", \"date\", \"number\", "
                                     "\"deleted\") VALUES ({id}, %1, '%2', 'B/{id}', %3)")
                          .arg(card)
                          .arg(date)
                          .arg(deleted));
    }
    // The name contains the row's own id, so a test can work out the expected name from the id it
    // reads.
    int ContrahentRow()
    {
        return Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"company_id\", "
                                     "\"deleted\") VALUES ({id}, 'Rolnik {id}', %1, 0)")
                          .arg(CompanyId));
    }
    TKekosPtr Card(int id)
    {
        auto card = std::make_shared<TKekos>();
        card->Id = id;
        return card;
    }
    // A monthly application of the card in May with a new transfer card.
    TKekosElementPtr MonthlyApplication(int card, const QString &month, const QString &kpoNumber)
    {
        auto entry = std::make_shared<TKekosElement>();
        entry->kekos = Card(card);
        entry->type = 2;
        entry->date = QDateTime(QDate(2024, 5, 4), QTime(10, 0));
        entry->manage_mass = 2.5;
        entry->purpose = 4;
        entry->monthly = true;
        entry->month = month;
        // The transfer card has no id yet, so saving the entry has to insert it as well.
        entry->kpo = std::make_shared<TKpo>();
        entry->kpo->number = kpoNumber;
        entry->kpo->department = Context().CurrentDepartment;
        entry->kpo->period = Context().CurrentPeriod;
        return entry;
    }
};

// Saves the card twice. The first save inserts it and fills in the id; the second updates it, and
// the waste code set to null in between must not reach the column. The number and ph do change,
// which shows that the update ran.
TEST_F(KekosCards, NewCardIsStoredAndItsFixedColumnsNeverChange)
{
    auto card = std::make_shared<TKekos>();
    card->number = S("KOS/1");
    card->wastecode = std::make_shared<TWasteCode>();
    card->wastecode->Id = WasteCodeId();
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;
    card->ph = 7.5;
    card->parasites = 3;
    card->waste_form = 2;
    card->treatment_type = S("fermentacja metanowa");
    card->treatment_drying = true;
    Dao().SaveKekos(card);
    ASSERT_GT(card->Id, 0);

    card->number = S("KOS/2");
    card->ph = 6.5;
    card->wastecode = nullptr;
    Dao().SaveKekos(card);

    // The columns are joined into one text, which SQL makes NULL as soon as one part is NULL, so
    // this also proves that treatment_other, not set above, was written as 0. True is stored as
    // -1.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"number\" || '|' || \"wastecode_id\" || '|' || \"deleted\" || '|' "
                                           "|| \"parasites\" || '|' || \"waste_form\" || '|' || \"treatment_drying\" "
                                           "|| '|' || \"treatment_other\" FROM \"kekos\" WHERE \"id\"=%1")
                                .arg(card->Id)),
              QStringLiteral("KOS/2|%1|0|3|2|-1|0").arg(WasteCodeId()));
    auto read = Card(card->Id);
    Dao().GetKekos(read);
    EXPECT_EQ(read->ph, 6.5);
    EXPECT_EQ(read->treatment_type.text(), S("fermentacja metanowa"));
    EXPECT_TRUE(read->treatment_drying);

    TKekosList list;
    Dao().GetKekosList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_EQ(IdsOf(list), std::vector<int>{card->Id});
    Dao().DeleteKekos(*card);
    // The list still holds the card from the read before, so an empty result also shows that the
    // call replaces the contents.
    Dao().GetKekosList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_TRUE(list.empty());
}

// The rows are inserted out of date order. Probes come back by date, entries with equal dates by
// id, and the deleted probe and entry are left out. A treatment is true only below zero, so the
// stored -1 and 1 read as true and false.
TEST_F(KekosCards, CardReadsTreatmentsOnlyWhenNegativeAndLiveTestsAndEntriesInOrder)
{
    const int card = CardRow(0, QStringLiteral("-1, 1"));
    const int owner = ContrahentRow();
    const int lateProbe = ProbeRow(card, QStringLiteral("2024-05-02"));
    const int earlyProbe = ProbeRow(card, QStringLiteral("2024-01-02"));
    ProbeRow(card, QStringLiteral("2024-03-02"), -1);
    const int applied = EntryRow(card, 2, QStringLiteral("2024-04-01 08:00:00"), 1, 1, owner);
    const int produced = EntryRow(card, 1, QStringLiteral("2024-02-01 08:00:00"), 5, 0, owner);
    const int sameDay = EntryRow(card, 1, QStringLiteral("2024-02-01 08:00:00"), 5);
    EntryRow(card, 1, QStringLiteral("2024-03-01 08:00:00"), 5, 0, 0, -1);

    auto read = Card(card);
    Dao().GetKekos(read);

    EXPECT_TRUE(read->treatment_fermentation);
    EXPECT_FALSE(read->treatment_drying);
    EXPECT_EQ(IdsOf(read->probes), (std::vector<int>{earlyProbe, lateProbe}));
    EXPECT_EQ(IdsOf(read->elements), (std::vector<int>{produced, sameDay, applied}));
    EXPECT_EQ(read->elements[0]->contrahent, nullptr); // produced sludge names no field owner
    EXPECT_EQ(read->elements[2]->type, 2);
    EXPECT_EQ(read->elements[2]->kekos, read);
}

// Produced is 6 + 4 = 10 because the deleted 5 is skipped, applied is 4, and the difference 10 - 4
// = 6 is returned in community_mass.
TEST_F(KekosCards, MassTotalsAreProducedAppliedAndTheirDifference)
{
    const int card = CardRow();
    EntryRow(card, 1, QStringLiteral("2024-02-01"), 6);
    EntryRow(card, 1, QStringLiteral("2024-03-01"), 4);
    EntryRow(card, 1, QStringLiteral("2024-03-02"), 5, 0, 0, -1);
    EntryRow(card, 2, QStringLiteral("2024-04-01"), 4);

    TKeoBilansData totals;
    Dao().GetKekosMassTotals(*Card(card), totals);
    EXPECT_EQ(totals.produced_other_mass, 10);
    EXPECT_EQ(totals.managed_mass, 4);
    EXPECT_EQ(totals.community_mass, 6);
    EXPECT_EQ(totals.produced_mass + totals.received_mass + totals.given_mass + totals.other_mass, 0);

    TKeoBilansData empty;
    // A value left from before shows that a card without entries sets the totals to 0 instead of
    // leaving them alone.
    empty.produced_mass = 9;
    Dao().GetKekosMassTotals(*Card(CardRow()), empty);
    for (double mass : {empty.produced_mass, empty.produced_other_mass, empty.community_mass, empty.received_mass,
                        empty.managed_mass, empty.given_mass, empty.other_mass})
        EXPECT_EQ(mass, 0);
}

// What a purpose number means depends on the year of the entry's own date, not on the card's
// period: 2 and 3 count up to 2014, 4 and 5 from 2015. Each case gets a contractor of its own, so
// the ids in the list tell which cases passed.
TEST_F(KekosCards, ContrahentListTakesReclamationAndLandPurposesByTheEntrysYear)
{
    const int card = CardRow();
    const int deletedCard = CardRow(-1);
    struct Case
    {
        const char *date;
        int purpose;
        int deleted;
        bool onDeletedCard;
        bool listed;
    } cases[] = {
        {"2014-06-01", 2, 0, false, true},  // reclamation up to 2014
        {"2014-06-01", 3, 0, false, true},  // adapting land up to 2014
        {"2014-06-01", 4, 0, false, false}, // compost up to 2014
        {"2015-06-01", 4, 0, false, true},  // reclamation from 2015
        {"2015-06-01", 5, 0, false, true},  // adapting land from 2015
        {"2015-06-01", 2, 0, false, false},  {"2015-06-01", 1, 0, false, false},
        {"2016-06-01", 5, -1, false, false}, // deleted entry
        {"2016-06-01", 5, 0, true, false},   // entry of a deleted card
    };
    std::vector<int> expected;
    for (const Case &c : cases) {
        const int owner = ContrahentRow();
        EntryRow(c.onDeletedCard ? deletedCard : card, 2, QLatin1String(c.date), 1, c.purpose, owner, c.deleted);
        if (c.listed)
            expected.push_back(owner);
    }
    // Two entries of one contractor give one row.
    EntryRow(card, 2, QStringLiteral("2015-07-01"), 1, 4, expected.back());

    TContrahentList list;
    Dao().GetKekosContrahentList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);

    // The order of the list is not what is tested, so the ids are sorted; expected is already
    // ascending because the contractors were created in that order.
    std::vector<int> ids = IdsOf(list);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(list[0]->short_name.text(), QStringLiteral("Rolnik %1").arg(list[0]->Id));
}

// The check returns an empty text when the probe may be deleted, and otherwise a message with the
// date of the entry that uses it.
TEST_F(KekosCards, ProbeInUseIsRefusedWithTheEntryDate)
{
    const int card = CardRow();
    auto probe = std::make_shared<TKekosProbe>();
    probe->kekos = Card(card);
    probe->number = S("B/1");
    probe->date = QDateTime(QDate(2024, 4, 1), QTime());
    probe->waste_form = 1;
    Dao().SaveKekosProbe(probe);
    ASSERT_GT(probe->Id, 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"kekos_probe\" WHERE \"id\"=%1").arg(probe->Id)), 0);

    EXPECT_TRUE(Dao().CanDeleteKekosProbe(*probe).isEmpty());
    const int entry = EntryRow(card, 2, QStringLiteral("2024-05-04 10:00:00"), 1, 1, 0, 0, probe->Id);
    EXPECT_EQ(Dao().CanDeleteKekosProbe(*probe),
              S("Nie można usunąć badania, zostało użyte we wpisie z dnia <sel>04.05.2024</sel>."));

    // Used only by a deleted entry, or by an entry of a deleted card: free.
    Dao().DeleteKekosElement(entry);
    EXPECT_TRUE(Dao().CanDeleteKekosProbe(*probe).isEmpty());
    const int otherCard = CardRow();
    // Deleting the card does not flag this entry, which has no transfer card, so the check has to
    // look at the card's flag as well as at the entry's.
    EntryRow(otherCard, 2, QStringLiteral("2024-05-04"), 1, 1, 0, 0, probe->Id);
    Dao().DeleteKekos(*Card(otherCard));
    EXPECT_TRUE(Dao().CanDeleteKekosProbe(*probe).isEmpty());

    Dao().DeleteKekosProbe(*probe);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"kekos_probe\" WHERE \"id\"=%1").arg(probe->Id)), -1);
}

TEST_F(KekosCards, EntryWithANewTransferCardStoresTheCardFirst)
{
    const int card = CardRow();
    auto entry = MonthlyApplication(card, S("maj"), S("KPO/OS/1"));

    Dao().SaveKekosElement(entry);

    ASSERT_GT(entry->kpo->Id, 0);
    ASSERT_GT(entry->Id, 0);
    EXPECT_EQ(Dao().GetKekosElementIdsByKpo(entry->kpo->Id), entry->Id);
    EXPECT_EQ(Dao().GetKekosIdOfElement(entry->Id), card);

    // An update keeps type and card.
    entry->type = 1;
    entry->manage_mass = 3;
    Dao().SaveKekosElement(entry);
    // A new bean is read, since entry itself still holds the changed type 1 in memory; the column
    // kept 2 while the mass became 3.
    auto read = std::make_shared<TKekosElement>();
    read->Id = entry->Id;
    read->kekos = Card(card);
    Dao().GetKekosElement(read);
    EXPECT_TRUE(read->Loaded);
    EXPECT_EQ(read->type, 2);
    EXPECT_EQ(read->manage_mass, 3);
    EXPECT_EQ(read->purpose, 4);
    EXPECT_TRUE(read->monthly);
    EXPECT_EQ(read->month.text(), S("maj"));
    ASSERT_NE(read->kpo, nullptr);
    EXPECT_EQ(read->kpo->Id, entry->kpo->Id);

    // After the deletion both lookups give 0, their answer for nothing found. The transfer card
    // stays live here, unlike when a whole sludge card is deleted.
    Dao().DeleteKekosElement(entry->Id);
    EXPECT_EQ(Dao().GetKekosElementIdsByKpo(entry->kpo->Id), 0);
    EXPECT_EQ(Dao().GetKekosIdOfElement(entry->Id), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"kpo\" WHERE \"id\"=%1").arg(entry->kpo->Id)), 0);
}

// The failure comes when one row is already written. The rollback has to remove that row and also
// put both ids back to 0, because an id left behind would make the next save update a row that no
// longer exists.
TEST_F(KekosCards, FailedEntrySaveKeepsNeitherTheEntryNorItsNewTransferCard)
{
    const int card = CardRow();
    // The month is not storable: the entry's row fails after the card's.
    auto entry = MonthlyApplication(card, S("漢"), S("KPO/OS/9"));

    EXPECT_TRUE(ErrorOf([&] { Dao().SaveKekosElement(entry); }).startsWith(S("Błąd zapisu danych:")));
    EXPECT_EQ(entry->Id, 0);
    EXPECT_EQ(entry->kpo->Id, 0);
    EXPECT_EQ(db.Scalar(S("SELECT COUNT(*) FROM \"kpo\" WHERE \"number\"='KPO/OS/9'")), 0);
    EXPECT_EQ(db.Scalar(S("SELECT COUNT(*) FROM \"kekos_element\" WHERE \"kekos_id\"=%1").arg(card)), 0);

    // Mended, the same objects are stored once.
    entry->month = S("maj");
    Dao().SaveKekosElement(entry);
    EXPECT_GT(entry->Id, 0);
    EXPECT_EQ(Dao().GetKekosElementIdsByKpo(entry->kpo->Id), entry->Id);
    EXPECT_EQ(db.Scalar(S("SELECT COUNT(*) FROM \"kpo\" WHERE \"number\"='KPO/OS/9'")), 1);
}

// An application with a transfer card takes both its own row and that card along. Entries without
// one keep deleted at 0 and are hidden only through their card, so a query on entries must test
// the card too.
TEST_F(KekosCards, DeletedCardTakesItsApplicationsWithTransferCardsAlong)
{
    const int card = CardRow();
    const int produced = EntryRow(card, 1, S("2024-03-01"), 5);
    const int withoutCard = EntryRow(card, 2, S("2024-03-02"), 1, 1);
    const int withCard = EntryRow(card, 2, S("2024-03-03"), 2, 4);
    const int kpo = Insert(S("INSERT INTO \"kpo\" (\"id\", \"number\", \"deleted\") VALUES ({id}, 'KPO/OS/5', 0)"));
    db.Execute(S("UPDATE \"kekos_element\" SET \"kpo_id\"=%1 WHERE \"id\"=%2").arg(kpo).arg(withCard));

    Dao().DeleteKekos(*Card(card));

    const auto deleted = [&](const char *table, int id) {
        return db.Scalar(S("SELECT \"deleted\" FROM \"%1\" WHERE \"id\"=%2").arg(QLatin1String(table)).arg(id));
    };
    EXPECT_EQ(deleted("kekos", card), -1);
    EXPECT_EQ(deleted("kekos_element", withCard), -1);
    EXPECT_EQ(deleted("kpo", kpo), -1);
    EXPECT_EQ(deleted("kekos_element", withoutCard), 0);
    EXPECT_EQ(deleted("kekos_element", produced), 0);
}

} // namespace
