/*
 * Checks how Dao() stores documents drawn up for transfer cards and how it finds the cards that
 * still lack one. The fixture writes its contractors and cards straight into the tables with SQL,
 * and the tests then call Dao() and compare ids, counts and masses with those rows. Saving a
 * document covers its card, so the lists of missing documents and of proposed lines shrink;
 * deleting the document brings the card back. The expected figures are worked out from the rows
 * the constructor inserts, so a change there alters the results of several tests.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "TestText.h"

namespace {

// Transfer cards of May 2024 that asked for DPU documents: one producer in one
// voivodship, handing waste over directly and through a collector.
class DpuDocuments : public BasicsTest
{
protected:
    // Lookup ids come first, then contractors, then cards, since each row refers to ids made
    // before it. Flags are written as 0 for no and -1 for yes.
    DpuDocuments()
    {
        // The lowest and the highest id give two different voivodships as long as the table has
        // more than one row. The collector sits in the second one, so a group that took its
        // voivodship from the collector would show up in the expected strings.
        voivodship = int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_voivodship\"")));
        otherVoivodship = int(db.Scalar(QStringLiteral("SELECT MAX(\"id\") FROM \"adm_voivodship\"")));
        wastecode = int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\"")));
        producer = ContrahentRow("Szpital", voivodship);
        collector = ContrahentRow("Zbieracz", otherVoivodship);
        // Handed over directly: the contractor on the card is the producer itself, so the separate
        // producer column stays NULL.
        direct = CardRow(QStringLiteral("2024-05-03"), 1, producer, QStringLiteral("NULL"), 0, 0);
        // Through the collector: the collector is the contractor, and the producer is named in its
        // own column with the collector flag set.
        fromCollector = CardRow(QStringLiteral("2024-05-04"), 2, collector, QString::number(producer), -1, 0);
        // The monthly card names no producer; its partial transfers below do. Its own mass of 9
        // differs on purpose from their sum of 1.5, so a total shows which of the two was used.
        monthly = CardRow(QStringLiteral("2024-05-05"), 9, collector, QStringLiteral("NULL"), -1, -1);
        // Three partial transfers on 6, 7 and 8 May. The day goes after a literal 0 in the date,
        // so it has to stay a single digit.
        for (int day = 6; day <= 8; ++day)
            Insert(QStringLiteral("INSERT INTO \"kpo_element\" (\"id\", \"kpo_id\", \"date\", \"mass\", "
                                  "\"dpu_producer_id\") VALUES ({id}, %1, '2024-05-0%2', 0.5, %3)")
                       .arg(monthly)
                       .arg(day)
                       .arg(producer));
        // Not asked for, or of another month: never counted.
        CardRow(QStringLiteral("2024-05-09"), 4, producer, QStringLiteral("NULL"), 0, 0, 0);
        // Same period as the May cards but dated June, so only the month can tell it apart.
        CardRow(QStringLiteral("2024-06-01"), 8, producer, QStringLiteral("NULL"), 0, 0);
    }

    // Reads the cards through Dao() for the department and period that are current when the
    // function runs, not when the fixture is built.
    TTestLoader<TKpo> kpoCache{clkKpos, [this] {
                                   TKpoList list;
                                   Dao().GetKpoList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
                                   return list;
                               }};
    // The contractors are bare beans with an id and the Loaded mark. The ids are read when the
    // function runs: producer and collector are declared further down and get their values only in
    // the constructor body.
    TTestLoader<TContrahent> contrahentCache{clkContrahents, [this] {
                                                 TContrahentList list;
                                                 for (int id : {producer, collector}) {
                                                     auto contrahent = std::make_shared<TContrahent>();
                                                     contrahent->Id = id;
                                                     contrahent->Loaded = true;
                                                     list.push_back(contrahent);
                                                 }
                                                 return list;
                                             }};

    int voivodship = 0;
    int otherVoivodship = 0;
    int wastecode = 0;
    int producer = 0;
    int collector = 0;
    int direct = 0;
    int fromCollector = 0;
    int monthly = 0;

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    int ContrahentRow(const char *name, int voivodshipId)
    {
        return Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"company_id\", "
                                     "\"voivodship_id\", \"deleted\") VALUES ({id}, '%1', %2, %3, 0)")
                          .arg(QLatin1String(name))
                          .arg(CompanyId)
                          .arg(voivodshipId));
    }
    // dpuProducer is SQL text, either NULL or an id in digits, because it goes into the statement
    // without quotes. The card's number is built from its own new id, which lets tests expect KPO/
    // followed by the id. dpuReceipt defaults to -1, a card that asked for a document; pass 0 for
    // one that did not.
    int CardRow(const QString &date, double mass, int contrahent, const QString &dpuProducer, int fromCollectorFlag,
                int monthlyFlag, int dpuReceipt = -1)
    {
        return Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"date\", \"mass\", \"wastecode_id\", "
                                     "\"department_id\", \"period_id\", \"kpo_type\", \"deleted\", \"dpu_receipt\", "
                                     "\"contrahent_id\", \"dpu_producer_id\", \"received_from_dpu_collector\", "
                                     "\"monthly\") VALUES ({id}, 'KPO/{id}', '%1', %2, %3, %4, %5, 0, 0, %6, %7, %8, "
                                     "%9, %10)")
                          .arg(date)
                          .arg(mass)
                          .arg(wastecode)
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(dpuReceipt)
                          .arg(contrahent)
                          .arg(dpuProducer)
                          .arg(fromCollectorFlag)
                          .arg(monthlyFlag));
    }
    // A bean that carries an id and nothing else, enough to refer to a row or to be filled by a
    // later read.
    template <typename T> static std::shared_ptr<T> Ref(int id)
    {
        auto bean = std::make_shared<T>();
        bean->Id = id;
        return bean;
    }
    // A live document of May naming the card.
    TDpuPtr DocumentFor(int kpo)
    {
        auto document = std::make_shared<TDpu>();
        document->dpu_number = S("DPU/1");
        // The date lies in June while the month is 5: a document covers cards by its month field,
        // not by the date it was issued.
        document->date = QDate(2024, 6, 1);
        document->month = 5;
        document->producer = Ref<TContrahent>(producer);
        document->voivodship = Ref<TVoivodship>(voivodship);
        document->department = Context().CurrentDepartment;
        document->period = Context().CurrentPeriod;
        auto line = std::make_shared<TDpuElement>();
        line->kpo = Ref<TKpo>(kpo);
        line->kpo_number = S("KPO/%1").arg(kpo);
        line->mass = 1;
        document->elements.push_back(line);
        // The save gives the document its id, which the tests then use to read, change or delete
        // it.
        Dao().SaveDpu(document);
        return document;
    }
    // "producer|voivodship|collector|cards|mass" per group.
    std::vector<QString> Missing(int month = 5)
    {
        // The rows keep the order in which Dao() returned the groups, so comparing the whole
        // vector checks the order too. A reference that is not set is written as 0.
        TDpuToBeSetList list;
        Dao().GetDpuToBeSetList(month, list);
        std::vector<QString> rows;
        for (const auto &group : list)
            rows.push_back(QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(group->producer ? group->producer->Id : 0)
                               .arg(group->voivodship ? group->voivodship->Id : 0)
                               .arg(group->collector ? group->collector->Id : 0)
                               .arg(group->kpo_count)
                               .arg(group->mass));
        return rows;
    }
    // Builds the expected text with the same pattern and number formatting as Missing(), so a mass
    // of 3.5 reads 3.5 and a mass of 1 reads 1. Producer and voivodship are fixed, as the fixture
    // has one producer; a collectorId of 0 stands for no collector.
    QString Group(int collectorId, int cards, double mass) const
    {
        return QStringLiteral("%1|%2|%3|%4|%5").arg(producer).arg(voivodship).arg(collectorId).arg(cards).arg(mass);
    }
    // Asks for May only. The document passed in is the one being edited, whose own cards may still
    // be proposed; a collectorId of 0 becomes a null collector.
    TAvaiableDpuElementList Proposals(int dpuType, const TDpu &document, int collectorId = 0)
    {
        TAvaiableDpuElementList list;
        Dao().GetDpuElementsFromKeo(dpuType, 5, document, nullptr,
                                    collectorId ? Ref<TContrahent>(collectorId) : nullptr, Ref<TVoivodship>(voivodship),
                                    Ref<TContrahent>(producer), list);
        return list;
    }
    // Lists the card ids in the order of the lines; a line without a card gives 0, so it cannot go
    // unnoticed in a comparison.
    static std::vector<int> CardsOf(const TAvaiableDpuElementList &list)
    {
        std::vector<int> ids;
        for (const auto &line : list)
            ids.push_back(line->kpo ? line->kpo->Id : 0);
        return ids;
    }
};

TEST_F(DpuDocuments, DocumentAndLinesAreStoredReadAndDeletedByFlag)
{
    // The first line is already stored at this point, so the next save updates it, while the
    // second line added below is inserted. One save thus runs through both paths.
    auto document = DocumentFor(direct);
    const auto line = document->elements[0];
    line->bag_monthly = true;
    line->bag_month = S("maj");
    line->kpo_date = QDate(2024, 5, 3);
    // Set on a line that already exists, so this value is expected not to reach the table.
    line->kpo_el = Ref<TKpoElement>(123);
    auto second = std::make_shared<TDpuElement>();
    // A negative id belongs to a line not stored yet; the save must replace it with a real one.
    second->Id = -2;
    second->kpo = Ref<TKpo>(fromCollector);
    second->kpo_el = Ref<TKpoElement>(456);
    document->elements.push_back(second);
    document->dpu_number = S("DPU/2");
    Dao().SaveDpu(document);

    ASSERT_GT(second->Id, 0);
    // Read with plain SQL, so the check does not lean on the reading code that is tested further
    // down.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"dpu_number\" || '|' || \"deleted\" || '|' || \"month\" FROM "
                                           "\"dpu\" WHERE \"id\"=%1")
                                .arg(document->Id)),
              S("DPU/2|0|5"));
    // The partial transfer is written by the insert only.
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT COALESCE(\"kpo_el_id\", 0) FROM \"dpu_element\" WHERE \"id\"=%1").arg(line->Id)),
        0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"kpo_el_id\" FROM \"dpu_element\" WHERE \"id\"=%1").arg(second->Id)),
              456);

    // The line stays in the document's list and is only marked; the save has to carry the mark to
    // the database, after which a read returns the first line alone.
    second->Deleted = true;
    Dao().SaveDpu(document);
    // A fresh bean with only the id, so whatever it holds afterwards came from the database and
    // not from the object just saved.
    auto read = Ref<TDpu>(document->Id);
    Dao().GetDpu(read);
    EXPECT_EQ(read->dpu_number.text(), S("DPU/2"));
    EXPECT_EQ(read->month, 5);
    EXPECT_EQ(read->date, QDate(2024, 6, 1));
    ASSERT_EQ(IdsOf(read->elements), std::vector<int>{line->Id});
    EXPECT_TRUE(read->elements[0]->bag_monthly);
    EXPECT_EQ(read->elements[0]->bag_month.text(), S("maj"));
    EXPECT_EQ(read->elements[0]->kpo_date, QDate(2024, 5, 3));
    ASSERT_NE(read->elements[0]->kpo, nullptr);
    // The card's own number, KPO/ and its id, so the line's card was filled in and is more than a
    // bare reference.
    EXPECT_EQ(read->elements[0]->kpo->number.text(), S("KPO/%1").arg(direct));

    TDpuList list;
    Dao().GetDpuList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_EQ(IdsOf(list), std::vector<int>{document->Id});
    Dao().DeleteDpu(document->Id);
    // The same list, still holding the deleted document, is passed again: it must come back empty,
    // so the call replaces the content and does not add to it.
    Dao().GetDpuList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(DpuDocuments, MissingDocumentsAreGroupedByProducerVoivodshipAndCollector)
{
    // A monthly card counts once, with the mass of its three partial transfers.
    EXPECT_EQ(Missing(), (std::vector<QString>{Group(0, 1, 1), Group(collector, 2, 3.5)}));
    // June has just the one card dated 1 June, and July has none, although the period is the same.
    EXPECT_TRUE(Missing(6).size() == 1);
    EXPECT_TRUE(Missing(7).empty());
}

TEST_F(DpuDocuments, CoveredCardsLeaveTheMissingListUntilTheirDocumentIsDeleted)
{
    auto document = DocumentFor(direct);
    // The direct card was alone in its group, so the whole group goes and the collector's group
    // keeps its figures.
    EXPECT_EQ(Missing(), std::vector<QString>{Group(collector, 2, 3.5)});

    // A document of another month covers nothing in May.
    document->month = 4;
    Dao().SaveDpu(document);
    EXPECT_EQ(Missing().size(), 2u);
    document->month = 5;
    Dao().SaveDpu(document);

    // The month was set back to 5 first, so the card is covered again and it is the deletion alone
    // that frees it.
    Dao().DeleteDpu(document->Id);
    EXPECT_EQ(Missing(), (std::vector<QString>{Group(0, 1, 1), Group(collector, 2, 3.5)}));
}

TEST_F(DpuDocuments, MissingListsAreEmptyUpTo2013)
{
    const int period2013 = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2013'")));
    ASSERT_GT(period2013, 0);
    // The cards move to the 2013 period together with their requests, so the lists below are empty
    // because of the period and not for want of cards.
    db.Execute(QStringLiteral("UPDATE \"kpo\" SET \"period_id\"=%1").arg(period2013));
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    // The current period is taken from the loaded list, so it is a full bean and not one holding
    // an id alone.
    for (const auto &period : periods)
        if (period->Id == period2013)
            Context().CurrentPeriod = period;

    EXPECT_TRUE(Missing().empty());
    TDpuToBeSetccSzpitalList hospital;
    Dao().GetDpuToBeSetSzpitalList(5, hospital);
    EXPECT_TRUE(hospital.empty());
}

TEST_F(DpuDocuments, ProposalsFollowTheIssuerAndTheCollector)
{
    // A document that has not been saved and has no lines, so no card counts as its own.
    const TDpu none;
    // Incinerator without a collector: the cards taken directly.
    const auto own = Proposals(0, none);
    EXPECT_EQ(CardsOf(own), std::vector<int>{direct});
    // Through the collector: its whole card and its monthly card once.
    const auto collected = Proposals(0, none, collector);
    // The monthly card has three partial transfers but is proposed as a single line, marked
    // monthly.
    EXPECT_EQ(CardsOf(collected), (std::vector<int>{fromCollector, monthly}));
    EXPECT_FALSE(collected[0]->kpo_monthly);
    EXPECT_TRUE(collected[1]->kpo_monthly);
    // A collector's document: only the cards taken directly from the producer.
    EXPECT_EQ(CardsOf(Proposals(1, none, collector)), std::vector<int>{direct});

    // All three dates are given as the month: its first day and its name.
    const auto &line = *own[0];
    // A proposal is not a stored line yet, so its id is 0.
    EXPECT_EQ(line.Id, 0);
    EXPECT_EQ(line.kpo_number.text(), S("KPO/%1").arg(direct));
    EXPECT_EQ(line.mass, 1);
    EXPECT_EQ(line.kpo_date, QDate(2024, 5, 3));
    EXPECT_TRUE(line.bag_monthly);
    EXPECT_TRUE(line.disposal_monthly);
    // A date given as a month is kept as the first day of that month; the card's own date, 3 May,
    // stays exact in kpo_date.
    EXPECT_EQ(line.bag_date, QDate(2024, 5, 1));
    EXPECT_EQ(line.disposal_date, QDate(2024, 5, 1));
    EXPECT_EQ(line.bag_month.text(), S("maj"));
    EXPECT_EQ(line.kpo_month.text(), S("maj"));
}

TEST_F(DpuDocuments, ACoveredCardIsProposedOnlyToItsOwnDocument)
{
    auto document = DocumentFor(direct);

    // Any other document gets nothing, since the card is taken; its own document must still see
    // it, or the line would be lost from the choice when that document is edited.
    EXPECT_TRUE(Proposals(0, TDpu()).empty());
    EXPECT_EQ(CardsOf(Proposals(0, *document)), std::vector<int>{direct});

    Dao().DeleteDpu(document->Id);
    EXPECT_EQ(CardsOf(Proposals(0, TDpu())), std::vector<int>{direct});
}

TEST_F(DpuDocuments, HospitalListProposesTheLinesOfReceiptsLinkedToProcessing)
{
    // The entries below need a parent row in the same department, period and waste code as the
    // cards.
    const int keo = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                          "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") VALUES ({id}, "
                                          "'K/{id}', %1, %2, %3, 0, 0, 0)")
                               .arg(DepartmentId)
                               .arg(PeriodId())
                               .arg(wastecode));
    // kpo and processing are SQL text, an id in digits or NULL, as in CardRow.
    auto entry = [&](int type, const char *date, const QString &kpo, const QString &processing) {
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"deleted\", \"kpo_id\", \"cfsg_processing_element_id\") "
                                     "VALUES ({id}, %1, %2, '%3', 0, 0, %4, %5)")
                          .arg(keo)
                          .arg(type)
                          .arg(QLatin1String(date))
                          .arg(kpo, processing));
    };
    // The processing entry goes in first because the receipts refer to its id. Its date, 20 May,
    // is what the lines later show as the disposal date.
    const QString processing = QString::number(entry(4, "2024-05-20", QStringLiteral("NULL"), QStringLiteral("NULL")));
    entry(9, "2024-05-03", QString::number(direct), processing);
    entry(9, "2024-05-05", QString::number(monthly), processing);
    // A receipt not linked to processing brings nothing.
    entry(9, "2024-05-04", QString::number(fromCollector), QStringLiteral("NULL"));

    TDpuToBeSetccSzpitalList list;
    Dao().GetDpuToBeSetSzpitalList(5, list);

    // Two groups, direct and through the collector. The card of 4 May has a receipt but no link to
    // processing, so it adds no line to the collector's group.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->producer->Id, producer);
    EXPECT_EQ(list[0]->collector, nullptr);
    EXPECT_EQ(list[0]->voivodship->Id, voivodship);
    ASSERT_EQ(list[0]->elements.size(), 1u);
    const TDpuElement &line = *list[0]->elements[0];
    EXPECT_EQ(line.kpo->Id, direct);
    // A card that is not monthly gives one line for the whole card, with no partial transfer and
    // with the card's own mass.
    EXPECT_EQ(line.kpo_el, nullptr);
    EXPECT_EQ(line.kpo_number.text(), S("KPO/%1").arg(direct));
    EXPECT_EQ(line.kpo_date, QDate(2024, 5, 3));
    EXPECT_EQ(line.disposal_date, QDate(2024, 5, 20));
    EXPECT_EQ(line.mass, 1);
    // The monthly card from the collector: one line per partial transfer.
    EXPECT_EQ(list[1]->collector->Id, collector);
    ASSERT_EQ(list[1]->elements.size(), 3u);
    for (const auto &transfer : list[1]->elements) {
        // The lines share one card and differ in their transfer; each has the transfer's 0.5, not
        // the card's 9.
        EXPECT_EQ(transfer->kpo->Id, monthly);
        ASSERT_NE(transfer->kpo_el, nullptr);
        EXPECT_EQ(transfer->mass, 0.5);
    }

    // A document for the direct card removes its group; the list is passed again and must be
    // refilled, leaving the collector's group at index 0.
    DocumentFor(direct);
    Dao().GetDpuToBeSetSzpitalList(5, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->collector->Id, collector);
}

} // namespace
