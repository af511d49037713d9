/*
 * Checks how weighings taken over from a weighbridge are stored, listed and linked to contractors,
 * products and cards, and how the documents made from them are taken back. The tests write rows
 * straight into the database, call the data access object and read the rows back with SQL, so a
 * result has to show in the tables and not just in memory. Contractors and products come from the
 * fixture's two lists, which a test fills before the call that looks something up in them. The
 * WeightDBInstance setting decides which weighbridge database's rows count; the fixture starts
 * with one instance and some tests switch to another.
 */
#include "ApplicationSettingsUnit.h"
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

namespace {

// Weighings of the sample company taken over from a weighbridge, and what the
// register made of them.
class Weighings : public BasicsTest
{
protected:
    Weighings()
    {
        Settings().WeightDBInstance = QStringLiteral("Default");
        // The loader's function returns the list as it is when asked, so a test can assign or
        // extend contrahents after the fixture was built. The products work the same way.
        m_contrahents = std::make_unique<TTestLoader<TContrahent>>(clkContrahents, [this] { return contrahents; });
        m_products = std::make_unique<TTestLoader<TProduct>>(clkProducts, [this] { return products; });
    }
    // The setting and the store function are global and outlive the test, so both are put back for
    // the next one.
    ~Weighings() override
    {
        Settings().WeightDBInstance = QStringLiteral("Default");
        // A test may have installed a function that refers to its own local variables, which are
        // gone by now. Calling it later would use dead references, so the saved one is restored.
        NewContrahentStore() = m_savedStore;
    }

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    qint64 Count(const QString &table, const QString &where)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }

    // A weighing as the weighbridge reader builds it.
    TWeightPtr FromWeighbridge(int weightId, const QDateTime &date, bool unfinished = false, int customer = 0,
                               int article = 0)
    {
        // Built in memory, with no row and no Id until an import or a save stores it.
        auto weight = std::make_shared<TWeight>();
        weight->weight_id = weightId;
        weight->date = date;
        // The exit is ten minutes after the entry, for an unfinished weighing as well; the
        // unfinished flag alone marks it as open.
        weight->date_out = date.addSecs(600);
        weight->mass = 1.25;
        weight->car_number = S("WX 1234");
        // Present even without a customer, whose Id is then 0. The short name is the same for all,
        // so it can clash with a contractor's name in a test.
        weight->external_contrahent = std::make_shared<TContrahent>();
        weight->external_contrahent->Id = customer;
        weight->external_contrahent->short_name = S("Klient");
        // The weighbridge's own article number, which is matched with a product's external_id and
        // not with its Id.
        weight->external_product_id = article;
        weight->unfinished = unfinished;
        return weight;
    }
    // A weighing row; `company` 0 for none.
    int WeighingRow(int weightId, const QString &date, int company, const QString &instance = QStringLiteral("Default"),
                    int unfinished = 0, int deleted = 0, int action = 0)
    {
        // The date serves as both entry and exit. The flags count as set when they are not 0, and
        // company 0 is written as NULL, which makes the weighing free for any company to take.
        return Insert(QStringLiteral("INSERT INTO \"weights\" (\"id\", \"weight_id\", \"company_id\", \"date\", "
                                     "\"date_out\", \"action\", \"unfinished_in_external_database\", \"deleted\", "
                                     "\"db_instance\", \"external_contrahent_id\") VALUES ({id}, %1, %2, '%3', '%3', "
                                     "%4, %5, %6, '%7', 0)")
                          .arg(weightId)
                          .arg(company ? QString::number(company) : QStringLiteral("NULL"))
                          .arg(date)
                          .arg(action)
                          .arg(unfinished)
                          .arg(deleted)
                          .arg(instance));
    }
    // Returns ids in the order of the list, so a comparison checks the sorting as well as the
    // choice of rows.
    std::vector<int> MonthIds(int month)
    {
        TWeightList list;
        Dao().GetMonthWeights(month, list);
        return IdsOf(list);
    }
    TContrahentPtr Contrahent(int id, const QString &shortName, int externalId = 0)
    {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = id;
        contrahent->short_name = shortName;
        contrahent->external_id = externalId;
        return contrahent;
    }

    // A monthly receipt card (origin 1) with partial transfers of the masses,
    // the register entry made from it and a weighing on the first transfer.
    struct TCardWithWeighing
    {
        // Row ids of what MonthlyCard() stored. The elements are in the order of the masses, and
        // the weighing belongs to the first.
        int card = 0, entry = 0, weighing = 0;
        std::vector<int> elements;
    };
    // The list of masses must not be empty, because the weighing is tied to the first transfer.
    // For {1.0, 2.5} the card gets mass 3.5, the transfers are dated 2 and 3 May, and the entry
    // has 3.5 as both received and given mass.
    TCardWithWeighing MonthlyCard(const std::vector<double> &masses, int origin = 1, bool monthly = true)
    {
        TCardWithWeighing made;
        double sum = 0;
        for (double mass : masses)
            sum += mass;
        made.card =
            Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                  "\"monthly\", \"kpo_origin\", \"kpo_type\", \"mass\", \"dry_mass\", \"date\", "
                                  "\"deleted\") VALUES ({id}, 'KPO/{id}', %1, %2, %3, %4, 0, %5, 0, "
                                  "'2024-05-01', 0)")
                       .arg(DepartmentId)
                       .arg(PeriodId())
                       .arg(monthly ? -1 : 0)
                       .arg(origin)
                       .arg(sum));
        // Raised before use, so the first transfer falls on the 2nd, the day of the weighing. The
        // day is padded to two digits to give a valid date.
        int day = 1;
        for (double mass : masses)
            made.elements.push_back(Insert(QStringLiteral("INSERT INTO \"kpo_element\" (\"id\", \"kpo_id\", \"mass\", "
                                                          "\"dry_mass\", \"date\") VALUES ({id}, %1, %2, 0, "
                                                          "'2024-05-%3')")
                                               .arg(made.card)
                                               .arg(mass)
                                               .arg(++day, 2, 10, QLatin1Char('0'))));
        const int keo = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                              "\"period_id\", \"communal\", \"is_ex\", \"deleted\") VALUES ({id}, "
                                              "'K/{id}', %1, %2, 0, 0, 0)")
                                   .arg(DepartmentId)
                                   .arg(PeriodId()));
        // Received and given mass start out equal, so that after an undo it shows which of the two
        // was recomputed.
        made.entry = Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                           "\"connected_type\", \"kpo_id\", \"received_mass\", \"given_mass\", "
                                           "\"deleted\") VALUES ({id}, %1, 3, '2024-05-10', 0, %2, %3, %3, 0)")
                                .arg(keo)
                                .arg(made.card)
                                .arg(sum));
        // Linked to card, transfer and entry at once, with action 1: the state that an undo has to
        // take apart completely.
        made.weighing =
            Insert(QStringLiteral("INSERT INTO \"weights\" (\"id\", \"weight_id\", \"company_id\", "
                                  "\"date\", \"action\", \"kpo_id\", \"kpo_element_id\", "
                                  "\"keo_element_id\", \"deleted\", \"db_instance\") VALUES ({id}, {id}, %1, "
                                  "'2024-05-02', 1, %2, %3, %4, 0, 'Default')")
                       .arg(CompanyId)
                       .arg(made.card)
                       .arg(made.elements.front())
                       .arg(made.entry));
        return made;
    }
    // Carries nothing but the Id, so whatever the called method needs to know about the weighing
    // has to come from its row.
    TWeightPtr Weighing(int id)
    {
        auto weight = std::make_shared<TWeight>();
        weight->Id = id;
        return weight;
    }
    // "company|contractor|action|kpo|kpo element|entry|deleted" of a weighing row, NULLs as "-".
    QString WeighingRowText(int id)
    {
        // Without COALESCE a single NULL would turn the whole joined text into NULL. A weighing
        // freed by an undo reads "-|-|0|-|-|-|0"; tests that need a part of it pick fields by
        // position, counted from 0.
        return db.ScalarText(
            QStringLiteral("SELECT COALESCE(\"company_id\", '-') || '|' || COALESCE(\"contrahent_id\", '-') || '|' || "
                           "\"action\" || '|' || COALESCE(\"kpo_id\", '-') || '|' || COALESCE(\"kpo_element_id\", '-') "
                           "|| '|' || COALESCE(\"keo_element_id\", '-') || '|' || \"deleted\" FROM \"weights\" WHERE "
                           "\"id\"=%1")
                .arg(id));
    }

    // Declared before the loaders that read them, so these lists are destroyed after the loaders.
    TContrahentList contrahents;
    TProductList products;

private:
    std::unique_ptr<TTestLoader<TContrahent>> m_contrahents;
    std::unique_ptr<TTestLoader<TProduct>> m_products;
    // Copied while the fixture is built, before a test can replace the store function.
    TNewContrahentStore m_savedStore = NewContrahentStore();
};

TEST_F(Weighings, ImportStoresNewWeighingsAndUpdatesTheRowOfAFormerlyUnfinishedOne)
{
    // External id 41 is the customer number of both weighings below, which is how they find
    // contractor 500900.
    contrahents = {Contrahent(500900, QStringLiteral("Klient"), 41)};
    const QDateTime may(QDate(2024, 5, 6), QTime(8, 0));
    // The second argument names the weighings that already have an open row. None exist yet, so
    // both are inserted.
    Dao().ImportExternalWeights({FromWeighbridge(10, may, false, 41), FromWeighbridge(11, may, true, 41)},
                                Dao().GetUnfinishedWeightIds());

    EXPECT_EQ(Count(QStringLiteral("weights"), QStringLiteral("\"db_instance\"='Default' AND \"action\"=0 AND "
                                                              "\"contrahent_id\"=500900 AND \"deleted\"=0 AND "
                                                              "\"external_contrahent_id\"=41 AND "
                                                              "\"external_contrahent_shortname\"='Klient'")),
              2);
    EXPECT_EQ(Dao().GetUnfinishedWeightIds(), std::vector<int>{11});
    // The open weighing counts towards the highest id as well. Asking the weighbridge just for
    // higher ids would therefore miss its completion, which is why the unfinished ids are kept as
    // a separate list.
    EXPECT_EQ(Dao().GetMaxExternalWeightId(), 11);
    TWeightList listed;
    Dao().GetMonthWeights(5, listed);
    ASSERT_EQ(listed.size(), 1u); // the unfinished one waits for its exit weighing
    EXPECT_EQ(listed.front()->weight_id, 10);
    // Compares pointers: the listed weighing shares the contractor object of the cached list and
    // has no copy of its own.
    EXPECT_EQ(listed.front()->contrahent, contrahents.front());
    const int unfinishedRow = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"weights\" WHERE \"weight_id\"=11")));

    auto finished = FromWeighbridge(11, may, false, 41);
    finished->mass = 3.5;
    // Weighing 11 is in the unfinished list this time, so its row is updated instead of a new one
    // being inserted.
    Dao().ImportExternalWeights({finished}, Dao().GetUnfinishedWeightIds());

    // The import hands the existing row's id to the object, so later saves go to the same row.
    EXPECT_EQ(finished->Id, unfinishedRow);
    EXPECT_EQ(Count(QStringLiteral("weights"), QStringLiteral("\"weight_id\"=11")), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"unfinished_in_external_database\" FROM \"weights\" WHERE \"id\"=%1")
                            .arg(unfinishedRow)),
              0);
    EXPECT_TRUE(Dao().GetUnfinishedWeightIds().empty());
    // The list still holds one weighing from the first call. Getting 2 and not 3 shows that it is
    // emptied before it is filled.
    Dao().GetMonthWeights(5, listed);
    EXPECT_EQ(listed.size(), 2u);
}

// Two weighbridge databases whose ids overlap: the open weighing 11 of the
// other one must not reset this one's weighing 11, already used for a card.
TEST_F(Weighings, AnUnfinishedIdOfAnotherWeighbridgeDatabaseLeavesAUsedWeighingAlone)
{
    // The last argument is the action: 1 marks the weighing as used.
    const int used = WeighingRow(11, QStringLiteral("2024-05-06 08:00"), CompanyId, QStringLiteral("Default"), 0, 0, 1);
    WeighingRow(11, QStringLiteral("2024-05-06 08:00"), 0, QStringLiteral("Druga"), 1);
    EXPECT_TRUE(Dao().GetUnfinishedWeightIds().empty());

    // Even handed the other database's list, the used row stays as it is.
    auto finished = FromWeighbridge(11, QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
    // The update applies to a row that is open in the current instance, and there is none. The
    // used row keeps its action and company, and the count of 2 below shows that no third row
    // appears either.
    Dao().ImportExternalWeights({finished}, {11});

    EXPECT_EQ(Count(QStringLiteral("weights"),
                    QStringLiteral("\"id\"=%1 AND \"action\"=1 AND \"company_id\" IS NOT NULL").arg(used)),
              1);
    EXPECT_EQ(Count(QStringLiteral("weights"), QStringLiteral("\"weight_id\"=11")), 2);
    // After the switch the same query finds the other database's open weighing, so the row was
    // there all along and was left out because of its instance.
    Settings().WeightDBInstance = QStringLiteral("Druga");
    EXPECT_EQ(Dao().GetUnfinishedWeightIds(), std::vector<int>{11});
}

TEST_F(Weighings, ImportLinksTheProductThatCarriesTheWeighbridgeArticleId)
{
    // Product 500950 happens to have the article's number as its id; the
    // weighbridge article 500950 is product 500951.
    for (const auto &[id, external] : {std::pair{500950, 7}, std::pair{500951, 500950}}) {
        // Each product is made twice, as a table row and as an object in the cached list, with the
        // same ids in both.
        db.Execute(QStringLiteral("INSERT INTO \"product\" (\"id\", \"name\", \"external_id\", \"deleted\") VALUES "
                                  "(%1, 'P%1', %2, 0)")
                       .arg(id)
                       .arg(external));
        auto product = std::make_shared<TProduct>();
        product->Id = id;
        product->external_id = external;
        products.push_back(product);
    }
    auto weight = FromWeighbridge(20, QDateTime(QDate(2024, 5, 6), QTime(8, 0)), false, 0, 500950);

    // With no unfinished ids the weighing is inserted, and its new row id is put into weight->Id,
    // which the check below uses.
    Dao().ImportExternalWeights({weight}, {});

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"product_id\" FROM \"weights\" WHERE \"id\"=%1").arg(weight->Id)),
              500951);
}

// The first two rows belong in the May list. Each of the others misses by one condition, so a
// filter that is dropped shows up as an extra id.
TEST_F(Weighings, MonthListTakesTheCompanysAndFreeFinishedLiveWeighingsOfItsOwnWeighbridge)
{
    const QString may = QStringLiteral("2024-05-06 10:00:00");
    const int free = WeighingRow(1, may, 0);
    const int own = WeighingRow(2, may, CompanyId);
    WeighingRow(3, may, CompanyId + 1);                       // taken by another company
    WeighingRow(4, may, 0, QStringLiteral("Druga"));          // another weighbridge
    WeighingRow(5, may, 0, QStringLiteral("Default"), -1);    // unfinished
    WeighingRow(6, may, 0, QStringLiteral("Default"), 0, -1); // deleted
    WeighingRow(7, QStringLiteral("2024-06-06 10:00:00"), 0); // June
    WeighingRow(8, QStringLiteral("2023-05-06 10:00:00"), 0); // another year
    // The high number 90 belongs to the other instance and must not raise the highest id of this
    // one.
    WeighingRow(90, may, 0, QStringLiteral("Druga"), 0, 0);

    EXPECT_EQ(MonthIds(5), (std::vector<int>{free, own}));
    // The highest id is taken over all rows of the instance, whatever their state: 8 is from
    // another year, and deleted, open or taken ones are not left out on purpose. Otherwise such
    // weighings could be imported again.
    EXPECT_EQ(Dao().GetMaxExternalWeightId(), 8);
    Settings().WeightDBInstance = QStringLiteral("Druga");
    // Rows 4 and 90 are the two weighings of this instance.
    EXPECT_EQ(MonthIds(5).size(), 2u);
    EXPECT_EQ(Dao().GetMaxExternalWeightId(), 90);
}

TEST_F(Weighings, UndoingTheOnlyTransferOfAMonthlyCardDeletesTheCardAndItsEntry)
{
    // With a single transfer nothing is left on the card after the undo, so card and entry go with
    // it.
    const TCardWithWeighing made = MonthlyCard({2.0});
    auto weight = Weighing(made.weighing);
    EXPECT_TRUE(Dao().IsWeightProcessed(*weight));

    Dao().UndoWeightAction(weight);

    // The card is flagged with -1 and its row stays in the table; the same holds for the entry.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"kpo\" WHERE \"id\"=%1").arg(made.card)), -1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(made.entry)), -1);
    // The weighing survives as a free one: company, action and all links are cleared, and it is
    // not marked as deleted.
    EXPECT_EQ(WeighingRowText(made.weighing), QStringLiteral("-|-|0|-|-|-|0"));
    EXPECT_FALSE(Dao().IsWeightProcessed(*weight));
    // The object passed in is brought into line with the row, so the caller need not load it
    // again.
    EXPECT_EQ(weight->action, 0);
    EXPECT_FALSE(weight->kpo);
}

TEST_F(Weighings, UndoingOneOfSeveralTransfersRecomputesTheCardAndTheEntryByOrigin)
{
    struct TCase
    {
        int origin;
        // The total before is 1.0 + 2.5 = 3.5 on both sides, and 2.5 remains after the undo. For
        // origin 1 the received mass drops to 2.5 and the given one stays 3.5; for origin 0 it is
        // the other way round.
        const char *entryMasses; // "received|given" after the undo
    };
    for (const TCase &c : {TCase{1, "2.5|3.5"}, TCase{0, "3.5|2.5"}}) {
        SCOPED_TRACE(c.origin);
        const TCardWithWeighing made = MonthlyCard({1.0, 2.5}, c.origin);

        Dao().UndoWeightAction(Weighing(made.weighing));

        // The cast to one decimal gives a fixed text such as "2.5", whatever digits the stored
        // number would print with.
        EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT CAST(\"mass\" AS NUMERIC(9, 1)) || '|' || \"deleted\" FROM "
                                               "\"kpo\" WHERE \"id\"=%1")
                                    .arg(made.card)),
                  QStringLiteral("2.5|0"));
        // Counted without looking at a deleted flag: unlike the card and the entry, the undone
        // transfer is really removed from its table.
        EXPECT_EQ(Count(QStringLiteral("kpo_element"), QStringLiteral("\"kpo_id\"=%1").arg(made.card)), 1);
        EXPECT_EQ(Count(QStringLiteral("kpo_element"), QStringLiteral("\"id\"=%1").arg(made.elements.back())), 1);
        EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT CAST(\"received_mass\" AS NUMERIC(9, 1)) || '|' || "
                                               "CAST(\"given_mass\" AS NUMERIC(9, 1)) || '|' || \"deleted\" FROM "
                                               "\"keo_element\" WHERE \"id\"=%1")
                                    .arg(made.entry)),
                  QStringLiteral("%1|0").arg(QLatin1String(c.entryMasses)));
        EXPECT_EQ(WeighingRowText(made.weighing), QStringLiteral("-|-|0|-|-|-|0"));
    }
}

// These weighings have an entry but no card. With actions 7 and 6 the undo deletes the entry and
// frees the weighing; with action 3 it changes neither.
TEST_F(Weighings, UndoByActionWithoutCard)
{
    struct TCase
    {
        int action;
        bool entryDeleted;
        bool weighingFreed;
    };
    for (const TCase &c : {TCase{7, true, true}, TCase{6, true, true}, TCase{3, false, false}}) {
        SCOPED_TRACE(c.action);
        const int keo = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                              "\"period_id\", \"communal\", \"is_ex\", \"deleted\") VALUES ({id}, "
                                              "'K/{id}', %1, %2, 0, 0, 0)")
                                   .arg(DepartmentId)
                                   .arg(PeriodId()));
        const int entry = Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                                "\"connected_type\", \"deleted\") VALUES ({id}, %1, 1, '2024-05-10', "
                                                "0, 0)")
                                     .arg(keo));
        // The weighbridge id is derived from the action, giving 37, 36 and 33, so the rows of the
        // three cases stay apart in one database.
        const int weighing = WeighingRow(30 + c.action, QStringLiteral("2024-05-06 10:00:00"), CompanyId,
                                         QStringLiteral("Default"), 0, 0, c.action);
        // WeighingRow() has no parameter for the entry, so the link is added afterwards.
        db.Execute(
            QStringLiteral("UPDATE \"weights\" SET \"keo_element_id\"=%1 WHERE \"id\"=%2").arg(entry).arg(weighing));

        Dao().UndoWeightAction(Weighing(weighing));

        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(entry)),
                  c.entryDeleted ? -1 : 0);
        // The first three fields are company, contractor and action. For action 3 they still hold
        // the company and the 3, so the weighing remains in use.
        EXPECT_EQ(WeighingRowText(weighing).section(QLatin1Char('|'), 0, 2),
                  c.weighingFreed ? QStringLiteral("-|-|0") : QStringLiteral("%1|-|%2").arg(CompanyId).arg(c.action));
    }
}

// The form's mass is the sum of its entries. From 2.5 + 1.25 + 0.5 = 4.25 the weighing's 2.5 is
// taken off and 1.75 stays. If that entry was the only one, the form is deleted instead and keeps
// its mass of 2.5.
TEST_F(Weighings, UndoingAMetalScrapReceiptTakesTheEntryOffItsForm)
{
    struct TCase
    {
        std::vector<double> entryMasses; // the first is the weighing's
        int formDeleted;
        double formMass;
    };
    for (const TCase &c : {TCase{{2.5}, -1, 2.5}, TCase{{2.5, 1.25, 0.5}, 0, 1.75}}) {
        SCOPED_TRACE(c.entryMasses.size());
        const int keo = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                              "\"period_id\", \"communal\", \"is_ex\", \"deleted\") VALUES ({id}, "
                                              "'K/{id}', %1, %2, 0, 0, 0)")
                                   .arg(DepartmentId)
                                   .arg(PeriodId()));
        // The form is stored with the true sum of its entries, so the expected mass holds whether
        // it is reduced or added up anew.
        double total = 0;
        for (double mass : c.entryMasses)
            total += mass;
        const int form = Insert(QStringLiteral("INSERT INTO \"fpom\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"mass\", \"date\", \"deleted\") VALUES ({id}, "
                                               "'F/{id}', %1, %2, %3, '2024-05-06', 0)")
                                    .arg(DepartmentId)
                                    .arg(PeriodId())
                                    .arg(total));
        std::vector<int> entries;
        for (double mass : c.entryMasses)
            entries.push_back(Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"fpom_id\", "
                                                    "\"type\", \"date\", \"received_mass\", \"connected_type\", "
                                                    "\"deleted\") VALUES ({id}, %1, %2, 1, '2024-05-06', %3, 0, 0)")
                                         .arg(keo)
                                         .arg(form)
                                         .arg(mass)));
        // Action 2 is the case under test. The number of entries makes the weighbridge ids differ:
        // 31 and 33.
        const int weighing = WeighingRow(30 + int(c.entryMasses.size()), QStringLiteral("2024-05-06 10:00:00"),
                                         CompanyId, QStringLiteral("Default"), 0, 0, 2);
        db.Execute(QStringLiteral("UPDATE \"weights\" SET \"keo_element_id\"=%1 WHERE \"id\"=%2")
                       .arg(entries.front())
                       .arg(weighing));

        Dao().UndoWeightAction(Weighing(weighing));

        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(entries.front())),
            -1);
        // Starts at 1 because entry 0 belongs to the weighing; the form's other entries must stay
        // live.
        for (std::size_t i = 1; i < entries.size(); ++i)
            EXPECT_EQ(
                db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(entries[i])),
                0);
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"fpom\" WHERE \"id\"=%1").arg(form)),
                  c.formDeleted);
        // Compared in thousandths as whole numbers, 1750 for 1.75, to keep floating point
        // differences out of the check.
        EXPECT_EQ(
            db.Scalar(
                QStringLiteral("SELECT CAST(\"mass\" * 1000 AS INTEGER) FROM \"fpom\" WHERE \"id\"=%1").arg(form)),
            qRound64(c.formMass * 1000));
        EXPECT_EQ(WeighingRowText(weighing).section(QLatin1Char('|'), 0, 2), QStringLiteral("-|-|0"));
    }
}

TEST_F(Weighings, CardsForAWeighingAreTheContractorsMonthlyCardsOfItsCodeAroundItsExit)
{
    contrahents = {Contrahent(500901, QStringLiteral("Klient"), 41), Contrahent(500902, QStringLiteral("Inny"))};
    // The defaults describe a card that fits the weighing, so each call below names just what it
    // changes, and a card that is wrongly found points to one condition.
    const auto cardRow = [&](const char *date, int contrahent = 500901, int monthly = -1, int wastecode = 3003,
                             int origin = 1) {
        return Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"department_id\", \"period_id\", "
                                     "\"contrahent_id\", \"wastecode_id\", \"monthly\", \"kpo_origin\", \"kpo_type\", "
                                     "\"date\", \"deleted\") VALUES ({id}, %1, %2, %3, %4, %5, %6, 0, '%7', 0)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(contrahent)
                          .arg(wastecode)
                          .arg(monthly)
                          .arg(origin)
                          .arg(QLatin1String(date)));
    };
    // Stored before April and May on purpose: the expected order is by date, which an order by id
    // would not give.
    const int june = cardRow("2024-06-01");
    const int april = cardRow("2024-04-01");
    const int may = cardRow("2024-05-01");
    cardRow("2024-07-01");                      // two months after
    cardRow("2024-05-02", 500902);              // another contractor
    cardRow("2024-05-03", 500901, 0);           // not monthly
    cardRow("2024-05-04", 500901, -1, 3004);    // another waste code
    cardRow("2024-05-05", 500901, -1, 3003, 0); // another origin
    auto product = std::make_shared<TProduct>();
    product->Id = 500960;
    product->wastecode = std::make_shared<TWasteCode>();
    product->wastecode->Id = 3003;
    // The exit is on 20 May. Cards of the month before and the month after still fit, so 1 April
    // and 1 June are found and 1 July is not.
    auto weight = FromWeighbridge(60, QDateTime(QDate(2024, 5, 20), QTime(8, 0)));
    weight->product = product;
    weight->contrahent = contrahents.front();

    TKpoList cards;
    // The 1 matches the origin of the fitting cards; the card with origin 0 must not come back.
    Dao().FindKposForWeight(*weight, 1, cards, nullptr);
    EXPECT_EQ(IdsOf(cards), (std::vector<int>{april, may, june}));
    EXPECT_TRUE(cards.front()->Loaded);

    // Without a contractor no card can be matched. The list still holds the three cards of the
    // first call, so it has to be emptied and not just left alone.
    weight->contrahent = nullptr;
    Dao().FindKposForWeight(*weight, 1, cards, nullptr);
    EXPECT_TRUE(cards.empty());
}

// The weighing's card has one transfer, so undoing it deletes the card as well. The weighing's own
// row then loses its links and gets the deleted flag, here the -1 at the end of the text.
TEST_F(Weighings, DeletingAWeighingUndoesItFirst)
{
    const TCardWithWeighing made = MonthlyCard({2.0});
    auto weight = Weighing(made.weighing);
    EXPECT_FALSE(Dao().IsWeightDeleted(*weight));

    Dao().DeleteWeight(weight);

    EXPECT_EQ(WeighingRowText(made.weighing), QStringLiteral("-|-|0|-|-|-|-1"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"kpo\" WHERE \"id\"=%1").arg(made.card)), -1);
    EXPECT_TRUE(Dao().IsWeightDeleted(*weight));
    // The object in memory is marked too, so code that still holds it can tell that it is gone.
    EXPECT_TRUE(weight->Removed);
}

// A taken name gets the first free suffix _1, _2 and so on, and upper and lower case count as
// equal. "ABC" is taken and so is "abc_1", which leaves "ABC_2"; the given spelling is kept in the
// result.
TEST_F(Weighings, ShortNameOfANewContractorIsMadeUnique)
{
    struct TCase
    {
        std::vector<QString> taken;
        QString given;
        QString expected;
    };
    // Twenty characters is the longest result. The suffix "_1" needs two of them, so the name is
    // cut to its first 18, ABCDEFGHIJKLMNOPQR, before it is added.
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const std::vector<TCase> cases = {
        {{QStringLiteral("ABC"), QStringLiteral("abc_1")}, QStringLiteral("ABC"), QStringLiteral("ABC_2")},
        {{QStringLiteral("abc")}, QStringLiteral("Abc"), QStringLiteral("Abc_1")},
        {{QStringLiteral("XYZ")}, QStringLiteral("ABC"), QStringLiteral("ABC")},
        {{twenty}, twenty, QStringLiteral("ABCDEFGHIJKLMNOPQR_1")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // Each case starts from an empty list, or names taken in an earlier case would change the
        // suffix.
        contrahents.clear();
        int id = 500900;
        for (const QString &name : c.taken)
            contrahents.push_back(Contrahent(++id, name));
        TContrahent made;
        made.short_name = c.given;
        Dao().General()->MakeContrahentShortNameUnique(made);
        EXPECT_EQ(made.short_name.text(), c.expected);
    }
}

// The contractor is looked up by the customer number first and created if none carries it; the
// second weighing of the same customer must find the one created for the first.
TEST_F(Weighings, ContractorOfTheWeighbridgeCustomerIsFoundOrCreatedOnce)
{
    TContrahentList stored;
    // Takes the place of the real saving: it gives out an id and adds the contractor to the cached
    // list. Without that last step the second call would not find it and would create another.
    NewContrahentStore() = [&](const TContrahentPtr &contrahent) {
        contrahent->Id = 500990 + int(stored.size());
        stored.push_back(contrahent);
        contrahents.push_back(contrahent);
    };
    // Has the customer's short name but no external id, so it is no match for customer 55. It
    // merely occupies the name, which makes the new contractor "Klient_1".
    contrahents = {Contrahent(500901, QStringLiteral("Klient"))};
    auto weight = FromWeighbridge(40, QDateTime(QDate(2024, 5, 6), QTime(8, 0)), false, 55);
    weight->external_contrahent->nip = S("1234567890");

    Dao().EnsureWeightContrahent(weight);

    ASSERT_EQ(stored.size(), 1u);
    // The weighing is given the very object that was stored, so it already has the id assigned by
    // the store function.
    EXPECT_EQ(weight->contrahent, stored.front());
    EXPECT_EQ(stored.front()->short_name.text(), QStringLiteral("Klient_1"));
    EXPECT_EQ(stored.front()->external_id, 55);
    EXPECT_EQ(stored.front()->nip.text(), QStringLiteral("1234567890"));
    EXPECT_EQ(stored.front()->company, Context().CurrentCompany);

    // Another weighing, a day later, of the same customer 55. Nothing more is stored and it gets
    // the same contractor object.
    auto again = FromWeighbridge(41, QDateTime(QDate(2024, 5, 7), QTime(8, 0)), false, 55);
    Dao().EnsureWeightContrahent(again);
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(again->contrahent, stored.front());
}

TEST_F(Weighings, SavedWeighingReadsBackWithItsLinks)
{
    contrahents = {Contrahent(500901, QStringLiteral("Klient"), 41)};
    // Supplies real rows for the card, transfer and entry that the weighing is linked to below.
    const TCardWithWeighing made = MonthlyCard({1.0, 2.0});
    auto weight = FromWeighbridge(50, QDateTime(QDate(2024, 5, 6), QTime(8, 0)), false, 41);
    weight->company = Context().CurrentCompany;
    weight->contrahent = contrahents.front();
    weight->action = 4;
    // Objects with nothing but an Id are enough for the links, since the row stores ids.
    weight->kpo = std::make_shared<TKpo>();
    weight->kpo->Id = made.card;
    weight->kpo_element = std::make_shared<TKpoElement>();
    // The second transfer, so that a link wrongly read as the card's first transfer would be
    // noticed.
    weight->kpo_element->Id = made.elements.back();
    weight->keo_element = std::make_shared<TKeoElement>();
    weight->keo_element->Id = made.entry;
    weight->additional_parameter_1 = S("Gmina Łąka");
    Dao().SaveWeight(weight);

    // Starts from an object that knows just its Id, so each value compared below must have come
    // from the database.
    auto read = Weighing(weight->Id);
    Dao().LoadWeight(read);

    EXPECT_EQ(read->company, Context().CurrentCompany);
    // Compares pointers: loading links the weighing to the contractor in the cached list instead
    // of making a new object.
    EXPECT_EQ(read->contrahent, contrahents.front());
    EXPECT_EQ(read->action, 4);
    ASSERT_TRUE(read->kpo);
    EXPECT_EQ(read->kpo->Id, made.card);
    ASSERT_TRUE(read->kpo_element);
    EXPECT_EQ(read->kpo_element->Id, made.elements.back());
    ASSERT_TRUE(read->keo_element);
    // The entry is read along with the weighing and is more than an object holding an id.
    EXPECT_TRUE(read->keo_element->Loaded);
    // The Polish letters check that the text survives the way into the database and back.
    EXPECT_EQ(read->additional_parameter_1, S("Gmina Łąka"));
    EXPECT_EQ(read->external_contrahent->Id, 41);
    EXPECT_EQ(read->mass, 1.25);

    // A weighing that was not made into an entry keeps no entry link.
    weight->action = 0;
    // The object still points to the entry; setting the action to 0 is enough for the save to
    // write NULL in its place.
    Dao().SaveWeight(weight);
    // Field 5, counted from 0, is the entry in WeighingRowText().
    EXPECT_EQ(WeighingRowText(weight->Id).section(QLatin1Char('|'), 5, 5), QStringLiteral("-"));
}

} // namespace
