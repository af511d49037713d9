/*
 * Checks the rules for DPU documents in two stages: first as plain functions on lines built in
 * memory, then against a database prepared by a fixture. DpuRuleLine supplies lines to both
 * stages, and the fault texts next to it are the expected answers. In the second stage the fixture
 * creates contractors and sets the numbering store, and the tests insert cards and partial
 * transfers by SQL. They then ask which cards are offered or still wait for a document, or save
 * documents and read the tables back. Cards have to exist before a transfer or a document names
 * them.
 */
#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DbNumberingStore.h"
#include "DpuBFUnit.h"
#include "ServicesDao.h"
#include "TestText.h"

#include <QHash>
#include <algorithm>

// ---------------------------------------------------------------- date windows

namespace {

// The dates come in the order bag, KPO, disposal. The line has a card number but no card object,
// which DpuLinesFault accepts: the date windows are checked and there is no card mass to compare
// with. A test on the mass of a card has to set kpo itself. The number KPO/7 also stands in the
// fault texts below, so the two must change together.
TDpuElementPtr DpuRuleLine(const QDate &bag, const QDate &kpo, const QDate &disposal, double mass = 0.5)
{
    auto line = std::make_shared<TDpuElement>();
    line->kpo_number = S("KPO/7");
    line->bag_date = bag;
    line->kpo_date = kpo;
    line->disposal_date = disposal;
    line->mass = mass;
    return line;
}

const QString kBagFault =
    S("Data zamknięcia worka o numerze KPO: KPO/7 jest poza dopuszczalnym terminem. Musi być z wybranego miesiąca lub "
      "go poprzedzającego.");
const QString kKpoFault = S("Data przyjęcia worka o numerze KPO: KPO/7 jest spoza wybranego miesiąca");
const QString kDisposalFault = S("Data unieszkodliwienia worka o numerze KPO: KPO/7 jest poza dopuszczalnym "
                                 "terminem. Musi być z wybranego miesiąca lub następnego.");
const QString kMassFault = S("Masa odpadów w przyjęciu o numerze KPO: KPO/7 nie może być równa zero");

} // namespace

TEST(DpuDateWindows, TheDocumentChecksEachLineAgainstItsMonth)
{
    // The bag may be closed in the document's month or the one before, and the disposal may fall
    // in that month or the next. For month 3 a bag of 2024-02-10 passes, while 2024-01-31 and
    // 2024-04-01 fail; for month 6 a disposal passes up to 2024-07-31. A failing case breaks a
    // single rule, so its text does not depend on the order of the checks.
    const struct
    {
        int month;
        QDate bag, kpo, disposal;
        double mass;
        QString fault;
    } cases[] = {
        // A bag closed in December of the year before passes for January only.
        {1, QDate(2023, 12, 28), QDate(2024, 1, 3), QDate(2024, 1, 5), 0.5, {}},
        {2, QDate(2023, 12, 28), QDate(2024, 2, 3), QDate(2024, 2, 5), 0.5, kBagFault},
        {3, QDate(2024, 2, 10), QDate(2024, 3, 3), QDate(2024, 3, 5), 0.5, {}},
        {3, QDate(2024, 1, 31), QDate(2024, 3, 3), QDate(2024, 3, 5), 0.5, kBagFault},
        {3, QDate(2024, 4, 1), QDate(2024, 3, 3), QDate(2024, 3, 5), 0.5, kBagFault},
        // A disposal in January of the next year passes for December only.
        {12, QDate(2024, 12, 1), QDate(2024, 12, 3), QDate(2025, 1, 2), 0.5, {}},
        {11, QDate(2024, 11, 1), QDate(2024, 11, 3), QDate(2025, 1, 2), 0.5, kDisposalFault},
        {6, QDate(2024, 6, 1), QDate(2024, 6, 3), QDate(2024, 7, 31), 0.5, {}},
        {6, QDate(2024, 6, 1), QDate(2024, 6, 3), QDate(2024, 8, 1), 0.5, kDisposalFault},
        {6, QDate(2024, 6, 1), QDate(2024, 6, 3), QDate(2024, 5, 31), 0.5, kDisposalFault},
        // Only the month of the KPO date counts.
        {5, QDate(2024, 5, 1), QDate(2024, 6, 1), QDate(2024, 6, 1), 0.5, kKpoFault},
        {5, QDate(2024, 5, 1), QDate(2024, 5, 31), QDate(2024, 6, 1), 0, kMassFault},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.bag.toString(Qt::ISODate) + S(" ") + QString::number(c.month)).toStdString());
        EXPECT_EQ(DpuLinesFault({DpuRuleLine(c.bag, c.kpo, c.disposal, c.mass)}, c.month, 2024), c.fault);
    }
    // A line marked deleted is not checked; the first failing line is named.
    TDpuElementPtr removed = DpuRuleLine(QDate(2020, 1, 1), QDate(2020, 1, 1), QDate(2020, 1, 1));
    removed->Deleted = true;
    // The mass of 0 is the one flaw of this line, and its own number shows that the fault names it
    // and not the valid line before it.
    TDpuElementPtr second = DpuRuleLine(QDate(2024, 5, 1), QDate(2024, 5, 2), QDate(2024, 5, 3), 0);
    second->kpo_number = S("KPO/8");
    EXPECT_EQ(
        DpuLinesFault({removed, DpuRuleLine(QDate(2024, 5, 1), QDate(2024, 5, 2), QDate(2024, 5, 3)), second}, 5, 2024),
        S("Masa odpadów w przyjęciu o numerze KPO: KPO/8 nie może być równa zero"));
}

// A DPU confirms no more than its cards hold, names the card of every line,
// and is dated in or after the month it confirms.
TEST(DpuDateWindows, LinesStayWithinTheirCardsAndTheDocumentIsDatedInItsMonth)
{
    auto card = std::make_shared<TKpo>();
    card->number = S("KPO/3/2019");
    card->mass = 1.5; // Mg
    // An empty number also leaves kpo null and so makes a line without a card. The dates fit March
    // 2019, which leaves the number and the mass as the possible faults.
    const auto line = [&](double mass, const QString &number = S("KPO/3/2019")) {
        TDpuElementPtr made = DpuRuleLine(QDate(2019, 3, 1), QDate(2019, 3, 5), QDate(2019, 3, 20), mass);
        made->kpo_number = number;
        made->kpo = number.isEmpty() ? nullptr : card;
        return made;
    };
    // The limit includes the card's own mass: 1.0 + 0.5 = 1.5 passes. Two lines of 1.0 fit singly
    // but make 2.0 together and are refused. Without a card there is nothing to measure the huge
    // mass against, so the missing number itself has to be the fault.
    const struct
    {
        const char *what;
        TDpuElementList lines;
        QString fault;
    } cases[] = {
        {"the card's mass in two lines", {line(1.0), line(0.5)}, QString()},
        {"2,0 Mg on a 1,5 Mg card",
         {line(1.0), line(1.0)},
         S("Masa pozycji dotyczących KPO KPO/3/2019 (2,0000 Mg) przekracza masę karty (1,5000 Mg)")},
        {"a line without a card",
         {line(999999999999.0, QString())},
         S("Należy podać numer KPO w każdej pozycji dokumentu")},
        {"a negative mass", {line(-1)}, S("Masa odpadów w przyjęciu o numerze KPO: KPO/3/2019 nie może być ujemna")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DpuLinesFault(c.lines, 3, 2019), c.fault) << c.what;

    EXPECT_EQ(DpuDateFault(QDate(), 3, 2019), S("Należy podać datę wystawienia dokumentu"));
    // The earliest date allowed is the first day of the month confirmed, and the refusal names
    // that day. A later month is accepted, as 10 April for March shows below.
    EXPECT_EQ(DpuDateFault(QDate(2019, 1, 1), 3, 2019),
              S("Data wystawienia dokumentu nie może być wcześniejsza niż miesiąc, którego dotyczy (01.03.2019)"));
    EXPECT_EQ(DpuDateFault(QDate(2019, 3, 1), 3, 2019), QString());
    EXPECT_EQ(DpuDateFault(QDate(2019, 4, 10), 3, 2019), QString());
}

TEST(DpuDateWindows, TheLineEditorChecksTheDatesAgainstTheKpoMonth)
{
    const QString bag = S("Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z miesiąca przyjęcia "
                          "odpadów lub go poprzedzającego.");
    const QString disposal = S("Data unieszkodliwienia worka jest poza dopuszczalnym terminem. Musi być z miesiąca "
                               "przyjęcia odpadów lub następnego.");
    // The month comes from the KPO date, as the editor's check gets no document month. A bag of
    // 2023-12-28 passes for a receipt in January 2024 but not in February, and a disposal of
    // 2025-01-02 passes for December 2024 but not for November. A disposal in the month before the
    // receipt fails too.
    const struct
    {
        double mass;
        QDate bag, kpo, disposal;
        QString fault;
    } cases[] = {
        {1, QDate(2023, 12, 28), QDate(2024, 1, 3), QDate(2024, 1, 3), {}},
        {1, QDate(2023, 12, 28), QDate(2024, 2, 3), QDate(2024, 2, 3), bag},
        {1, QDate(2024, 12, 2), QDate(2024, 12, 10), QDate(2025, 1, 2), {}},
        {1, QDate(2024, 11, 2), QDate(2024, 11, 10), QDate(2025, 1, 2), disposal},
        {1, QDate(2024, 3, 2), QDate(2024, 3, 10), QDate(2024, 2, 28), disposal},
        {0, QDate(2024, 3, 2), QDate(2024, 3, 10), QDate(2024, 3, 10), S("Masa musi być większa od zera")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kpo.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DpuElementFault(c.mass, c.bag, c.kpo, c.disposal), c.fault);
    }
}

// Polish has one form for 1, another for 2 to 4 and a third for 0 and 5. The count 12 takes the
// third form although it ends in 2, so the last digit alone does not decide.
TEST(DpuTexts, NounsAndPdfNames)
{
    const struct
    {
        int count;
        const char *documents;
        const char *cards;
    } cases[] = {{1, "dokument", "kartę"},  {2, "dokumenty", "karty"}, {3, "dokumenty", "karty"},
                 {4, "dokumenty", "karty"}, {5, "dokumentów", "kart"}, {12, "dokumentów", "kart"},
                 {0, "dokumentów", "kart"}};
    for (const auto &c : cases) {
        EXPECT_EQ(DpuDocumentsNoun(c.count), QString::fromUtf8(c.documents)) << c.count;
        EXPECT_EQ(DpuCardsNoun(c.count), QString::fromUtf8(c.cards)) << c.count;
    }
    EXPECT_EQ(DpuPdfFileName(S("/tmp/x"), S("12/2020")), S("/tmp/x/dpu 12 2020.pdf"));
    // Characters that a file name may not hold become one blank each and are not merged: the seven
    // after the 1 leave seven blanks before the extension. The slashes of the folder stay, since
    // the replacement is limited to the document number.
    EXPECT_EQ(DpuPdfFileName(S("/tmp/x"), S("A:1*?\"<>|\\")), S("/tmp/x/dpu A 1       .pdf"));
}

TEST(DpuCandidateLines, MonthlyCardsSplitPerPartialTransfer)
{
    auto producer = std::make_shared<TContrahent>();
    producer->Id = 7;
    auto other = std::make_shared<TContrahent>();
    other->Id = 8;
    auto card = std::make_shared<TKpo>();
    card->Id = 40;
    card->monthly = true;
    // Transfers are added to the shared card in call order, and the masses expected below follow
    // that order.
    const auto transfer = [&](int id, int day, double mass, const TContrahentPtr &from) {
        auto t = std::make_shared<TKpoElement>();
        t->Id = id;
        t->date = QDateTime(QDate(2024, 3, day), QTime(8, 0));
        t->mass = mass;
        t->dpu_producer = from;
        card->elements.push_back(t);
    };
    transfer(1, 4, 0.1, producer);
    transfer(2, 11, 0.2, other);
    transfer(3, 18, 0.3, producer);
    TAvaiableDpuElement candidate;
    candidate.kpo = card;
    candidate.kpo_number = S("KPO/40");
    candidate.mass = 0.6;
    candidate.kpo_monthly = true;
    candidate.kpo_date = QDate(2024, 3, 1);

    const struct
    {
        bool fromCollector;
        bool split; // "DpuSplitMonthlyKpo"
        std::vector<double> masses;
        // Tells whether a line points to its partial transfer through kpo_el. Lines of a
        // collector's card do, while lines split by the setting name the card alone.
        bool partialTransferKept;
    } cases[] = {
        {true, false, {0.1, 0.3}, true},       // the producer's transfers only
        {true, true, {0.1, 0.3}, true},        // the setting changes nothing here
        {false, true, {0.1, 0.2, 0.3}, false}, // every transfer of the card
        {false, false, {0.6}, false},          // the card as one line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.fromCollector) * 10 + int(c.split));
        card->received_from_dpu_collector = c.fromCollector;
        const TDpuElementList lines = DpuLinesOfCandidate(candidate, *card, producer->Id, c.split);
        std::vector<double> masses;
        for (const TDpuElementPtr &line : lines) {
            masses.push_back(line->mass);
            EXPECT_EQ(line->kpo, card);
            EXPECT_EQ(line->kpo_number.text(), S("KPO/40"));
            EXPECT_EQ(line->kpo_el != nullptr, c.partialTransferKept);
        }
        // The doubles are compared exactly, which holds as long as the masses are copied from the
        // transfers or the candidate and not recalculated.
        EXPECT_EQ(masses, c.masses);
        if (lines.size() > 1) {
            // A split line carries the transfer's day, not the month.
            EXPECT_FALSE(lines[0]->kpo_monthly);
            // The KPO, bag and disposal dates all take the day of the first transfer, 4 March, in
            // place of the candidate's 1 March.
            EXPECT_EQ(lines[0]->kpo_date, QDate(2024, 3, 4));
            EXPECT_EQ(lines[0]->bag_date, QDate(2024, 3, 4));
            EXPECT_EQ(lines[0]->disposal_date, QDate(2024, 3, 4));
        }
    }
}

// ---------------------------------------------------------------- the database

namespace {

// Transfer cards of the sample department in 2024 that asked for DPU
// documents: a producer in one voivodship, a collector that brings waste of
// the producer and of another one.
class DpuData : public BasicsTest
{
protected:
    DpuData()
    {
        Dao().GetWasteCodes(CachedWasteCodeList());
        // The lowest and the highest id give two different voivodships, which the cases with a
        // producer located elsewhere rely on; the table therefore needs at least two rows.
        voivodship = int(db.Scalar(S(R"(SELECT MIN("id") FROM "adm_voivodship")")));
        otherVoivodship = int(db.Scalar(S(R"(SELECT MAX("id") FROM "adm_voivodship")")));
        producer = Contractor(S("Szpital"), voivodship);
        otherProducer = Contractor(S("Przychodnia"), voivodship);
        collector = Contractor(S("Zbieracz"), otherVoivodship);
        CreateSettings();
        SetNumberingStore(std::make_shared<TDbNumberingStore>(Dao()));
    }
    // The numbering store was built on this fixture's Dao(), so it has to be unset before the
    // fixture goes away.
    ~DpuData() override
    {
        SetNumberingStore(nullptr);
        CreateSettings();
    }

    // The name is remembered under the new id, because Contrahent() and ToBeSet() look it up there
    // instead of reading the table.
    int Contractor(const QString &name, int voivodshipId)
    {
        const int id = Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "code", )"
                                R"("voivodship_id") VALUES ({id}, %1, '%2', '%2', '%3', %4))")
                                  .arg(CompanyId)
                                  .arg(name)
                                  .arg(name.left(5))
                                  .arg(voivodshipId));
        names[id] = name;
        return id;
    }
    // A card received for disposal; `from` the collector it came from (0: none).
    int Card(const QString &date, double mass, int contractor, bool monthly = false, int dpuProducer = 0,
             bool fromCollector = false)
    {
        // The placeholder {id} stands in the id and in the number, so the cards get different
        // numbers. Flags are stored as -1 for true and 0 for false. A dpuProducer of 0 is written
        // as NULL, which leaves a monthly card to name its producers in its transfers. The order
        // of the arg() calls must match %1 to %8.
        return Insert(S(R"(INSERT INTO "kpo" ("id", "number", "date", "contrahent_id", "department_id", "period_id", )"
                        R"("kpo_type", "receipt", "dpu_receipt", "mass", "monthly", "dpu_producer_id", )"
                        R"("received_from_dpu_collector", "deleted") VALUES ({id}, 'KPO/{id}', '%1', %2, %3, %4, 1, )"
                        R"(-1, -1, %5, %6, %7, %8, 0))")
                          .arg(date)
                          .arg(contractor)
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(mass)
                          .arg(monthly ? -1 : 0)
                          .arg(dpuProducer > 0 ? QString::number(dpuProducer) : S("NULL"))
                          .arg(fromCollector ? -1 : 0));
    }
    int Transfer(int card, const QString &date, double mass, int dpuProducer)
    {
        return Insert(S(R"(INSERT INTO "kpo_element" ("id", "kpo_id", "date", "mass", "dpu_producer_id") )"
                        R"(VALUES ({id}, %1, '%2', %3, %4))")
                          .arg(card)
                          .arg(date)
                          .arg(mass)
                          .arg(dpuProducer));
    }
    TContrahentPtr Contrahent(int id)
    {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = id;
        contrahent->short_name = names.value(id);
        return contrahent;
    }
    TVoivodshipPtr Voivodship(int id)
    {
        auto v = std::make_shared<TVoivodship>();
        v->Id = id;
        return v;
    }
    // The cards offered to a document (:documentId) of the month.
    std::vector<int> Offered(int type, int month, int collectorId, int producerId, int voivodshipId, int documentId = 0)
    {
        // The id is the one field that counts here: 0 stands for a new document, while the id of a
        // stored one keeps its own cards on offer.
        TDpu document;
        document.Id = documentId;
        TAvaiableDpuElementList candidates;
        ConnectedDao().GetDpuElementsFromKeo(type, month, document, nullptr,
                                             collectorId ? Contrahent(collectorId) : nullptr, Voivodship(voivodshipId),
                                             Contrahent(producerId), candidates);
        std::vector<int> ids;
        for (const auto &candidate : candidates)
            ids.push_back(candidate->kpo ? candidate->kpo->Id : 0);
        // Sorting makes the result independent of the order of the query, so expected lists are
        // given by ascending id. Repeated ids are kept: a monthly card with two transfers of the
        // producer must come back as one candidate.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A live document of the month for the producer naming the card (and transfer).
    TDpuPtr StoredDocument(int month, int producerId, int card, int transfer = 0)
    {
        auto document = std::make_shared<TDpu>();
        document->dpu_number = S("DPU/%1").arg(card);
        document->date = QDate(2024, month, 20);
        document->month = month;
        document->producer = Contrahent(producerId);
        document->voivodship = Voivodship(voivodship);
        document->department = Context().CurrentDepartment;
        document->period = Context().CurrentPeriod;
        auto line = DpuRuleLine(QDate(2024, month, 1), QDate(2024, month, 2), QDate(2024, month, 3));
        line->kpo = std::make_shared<TKpo>();
        line->kpo->Id = card;
        // With transfer 0 the line takes the card as a whole; otherwise it takes that partial
        // transfer, and the rest of the card stays free.
        if (transfer) {
            line->kpo_el = std::make_shared<TKpoElement>();
            line->kpo_el->Id = transfer;
        }
        document->elements = {line};
        // Saving writes the new ids into the document and its lines, so a caller can use the
        // returned document to ask for its cards or to delete it.
        DpuBF().StoreDpu(document);
        return document;
    }
    // Turns each row into producer/collector/number of cards/mass, with "-" where there is no
    // collector, as in "Szpital/-/1/0.2". The sorted rows are joined by a blank, so one comparison
    // covers the whole list whatever order the query returns.
    QString ToBeSet(int month)
    {
        TDpuToBeSetList rows;
        ConnectedDao().GetDpuToBeSetList(month, rows);
        QStringList texts;
        for (const auto &row : rows)
            texts << S("%1/%2/%3/%4")
                         .arg(names.value(IdOf(row->producer)))
                         .arg(row->collector ? names.value(row->collector->Id) : S("-"))
                         .arg(row->kpo_count)
                         .arg(row->mass);
        texts.sort();
        return texts.join(S(" "));
    }

    int voivodship = 0, otherVoivodship = 0, producer = 0, otherProducer = 0, collector = 0;
    QHash<int, QString> names;
};

} // namespace

TEST_F(DpuData, CandidatesFollowTheIssuerTheCollectorAndTheMonth)
{
    const int direct = Card(S("2024-03-05"), 0.2, producer);
    // Here the contractor is the collector, and the producer is named by the card itself. The
    // monthly card below names none and is matched through its transfers.
    const int viaCollector = Card(S("2024-03-06"), 0.3, collector, false, producer, true);
    const int monthly = Card(S("2024-03-01"), 0.9, collector, true, 0, true);
    Transfer(monthly, S("2024-03-04"), 0.1, producer);
    Transfer(monthly, S("2024-03-11"), 0.5, otherProducer);
    Transfer(monthly, S("2024-03-18"), 0.3, producer);
    Card(S("2024-04-02"), 0.4, producer); // another month
    db.Execute(S(R"(INSERT INTO "kpo" ("id", "number", "date", "contrahent_id", "department_id", "period_id", )"
                 R"("kpo_type", "receipt", "dpu_receipt", "mass", "deleted") VALUES (590001, 'X', '2024-03-07', %1, )"
                 R"(%2, %3, 1, -1, 0, 1, 0))")
                   .arg(producer)
                   .arg(DepartmentId)
                   .arg(Context().CurrentPeriod->Id)); // did not ask for a DPU

    // For type 0 the collector decides: without one the producer's direct card is offered, with
    // one the cards that came through it. The other producer gets the monthly card because of its
    // single transfer of 0.5. Type 1 gives the same answer with and without a collector. The
    // voivodship has to be the producer's own, otherwise nothing is offered.
    const struct
    {
        int type;
        int collector;
        int producer;
        int voivodship;
        std::vector<int> offered;
    } cases[] = {
        {0, 0, producer, voivodship, {direct}},                        // the incinerator, no collector
        {1, 0, producer, voivodship, {direct}},                        // the collector issues
        {0, collector, producer, voivodship, {viaCollector, monthly}}, // through the collector
        {1, collector, producer, voivodship, {direct}},                // a collector's document ignores it
        {0, 0, producer, otherVoivodship, {}},                         // the producer's location elsewhere
        {0, collector, otherProducer, voivodship, {monthly}},          // the other producer's transfer
        {0, 0, collector, otherVoivodship, {}},                        // what came through it is not its own
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type * 100 + (c.collector ? 10 : 0) + (c.voivodship == voivodship ? 1 : 0));
        EXPECT_EQ(Offered(c.type, 3, c.collector, c.producer, c.voivodship), c.offered);
    }
    EXPECT_TRUE(Offered(0, 5, 0, producer, voivodship).empty());
}

TEST_F(DpuData, ACardOnAnotherDocumentOfTheMonthIsTakenUntilThatDocumentIsDeleted)
{
    const int direct = Card(S("2024-03-05"), 0.2, producer);
    const int monthly = Card(S("2024-03-01"), 0.9, collector, true, 0, true);
    const int first = Transfer(monthly, S("2024-03-04"), 0.1, producer);
    Transfer(monthly, S("2024-03-18"), 0.3, producer);
    // The monthly card was stored with 0.9 but is listed with 0.1 + 0.3 = 0.4, so the mass comes
    // from the transfers. Its two transfers still count as one card.
    EXPECT_EQ(ToBeSet(3), S("Szpital/-/1/0.2 Szpital/Zbieracz/1/0.4"));

    const TDpuPtr taken = StoredDocument(3, producer, direct);
    EXPECT_TRUE(Offered(0, 3, 0, producer, voivodship).empty());
    // The document itself still offers its own card.
    EXPECT_EQ(Offered(0, 3, 0, producer, voivodship, taken->Id), std::vector<int>{direct});
    // A document of another month leaves it alone.
    EXPECT_EQ(ToBeSet(3), S("Szpital/Zbieracz/1/0.4"));

    // One partial transfer taken: the card stays offered for the other one.
    StoredDocument(3, producer, monthly, first);
    EXPECT_EQ(Offered(0, 3, collector, producer, voivodship), std::vector<int>{monthly});
    // The transfer of 0.1 is now on a document, which leaves 0.4 - 0.1 = 0.3; the card count stays
    // 1.
    EXPECT_EQ(ToBeSet(3), S("Szpital/Zbieracz/1/0.3"));

    // Deleting frees the direct card alone. The document with the partial transfer still exists,
    // so the monthly card stays at 0.3.
    DpuBF().DeleteDpu(taken->Id);
    EXPECT_EQ(Offered(0, 3, 0, producer, voivodship), std::vector<int>{direct});
    EXPECT_EQ(ToBeSet(3), S("Szpital/-/1/0.2 Szpital/Zbieracz/1/0.3"));
}

TEST_F(DpuData, ADocumentIsStoredWithItsLinesInOneWrite)
{
    const int card = Card(S("2024-03-05"), 0.2, producer);
    TDpuPtr document = StoredDocument(3, producer, card);
    ASSERT_GT(document->Id, 0);
    ASSERT_GT(document->elements[0]->Id, 0);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpu_element" WHERE "dpu_id"=%1 AND "deleted"=0)").arg(document->Id)),
              1);

    // A line that cannot be written leaves neither the document's change nor the other lines.
    document->dpu_number = S("DPU/changed");
    auto bad = DpuRuleLine(QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 3));
    // The dates and the mass are valid, so the failure comes from writing this number and not from
    // a rule on the line.
    bad->kpo_number = S("KPO/\u6f22");
    auto good = DpuRuleLine(QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 3));
    // The good line comes first, so it can already be written when the bad one fails and its row
    // has to be taken back.
    document->elements = {good, bad};
    EXPECT_THROW(DpuBF().StoreDpu(document), EAppError);
    EXPECT_EQ(db.ScalarText(S(R"(SELECT "dpu_number" FROM "dpu" WHERE "id"=%1)").arg(document->Id)),
              S("DPU/%1").arg(card));
    // Counts deleted rows too, unlike the query above: the one row is the line of the first save,
    // neither replaced nor marked.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpu_element" WHERE "dpu_id"=%1)").arg(document->Id)), 1);
    // The id has to go back to 0 with the row, or the object would point to a line that the table
    // does not hold.
    EXPECT_EQ(good->Id, 0);
}

TEST_F(DpuData, TheBulkIssueNumbersEachRowAndRefusesRowsOutsideTheirWindow)
{
    const auto row = [&](int producerId, const QDate &bag, const QString &number = S("KPO/1")) {
        auto r = std::make_shared<TDpuToBeSetccSzpital>();
        r->Selected = true;
        r->month = 3;
        r->producer = Contrahent(producerId);
        r->voivodship = Voivodship(voivodship);
        auto line = DpuRuleLine(bag, QDate(2024, 3, 5), QDate(2024, 3, 6));
        line->kpo_number = number;
        r->elements = {line};
        return r;
    };
    // The KPO and disposal dates are the same in all four rows, so the bag date decides. For
    // March, 15 January is two months back and refused, while 20 February lies in the month before
    // and passes.
    TDpuToBeSetccSzpitalList rows{row(producer, QDate(2024, 3, 1)), row(otherProducer, QDate(2024, 3, 2)),
                                  row(collector, QDate(2024, 1, 15)), row(producer, QDate(2024, 2, 20))};
    std::vector<int> heard;
    const TDpuBF::TBulkResult result =
        DpuBF().CreateAndSaveDpus(rows, QDate(2024, 4, 2), nullptr, [&](const TDpuToBeSetccSzpitalPtr &stored) {
            heard.push_back(IdOf(stored->producer));
        });
    EXPECT_EQ(result.Stored, 3);
    EXPECT_EQ(heard, (std::vector<int>{producer, otherProducer, producer}));
    ASSERT_EQ(result.Refused.size(), 1);
    // A refusal begins with the short name of the producer. The number is swapped because these
    // rows carry KPO/1, not the KPO/7 of the constant.
    EXPECT_EQ(result.Refused[0], S("Zbieracz: ") + QString(kBagFault).replace(S("KPO/7"), S("KPO/1")));
    // The refused third row uses up no number: the row after it gets 3/2024, and the numbers stay
    // without a gap.
    EXPECT_EQ(db.ScalarText(S(R"(SELECT LIST("dpu_number", ' ') FROM (SELECT "dpu_number" FROM "dpu" ORDER BY "id"))")),
              S("1/2024 2/2024 3/2024"));
    EXPECT_EQ(db.ScalarText(S(R"(SELECT LIST("month" || ':' || "dpu_type" || ':' || CAST("date" AS DATE), ' ') FROM )"
                              R"("dpu")")),
              S("3:0:2024-04-02 3:0:2024-04-02 3:0:2024-04-02"));
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpu_element")")), 3);
}

TEST_F(DpuData, AFailureInTheMiddleKeepsTheDocumentsStoredBeforeIt)
{
    const auto row = [&](int producerId, const QString &number) {
        auto r = std::make_shared<TDpuToBeSetccSzpital>();
        r->month = 3;
        r->producer = Contrahent(producerId);
        r->voivodship = Voivodship(voivodship);
        auto line = DpuRuleLine(QDate(2024, 3, 1), QDate(2024, 3, 5), QDate(2024, 3, 6));
        line->kpo_number = number;
        r->elements = {line};
        return r;
    };
    // The row that cannot be written stands in the middle, so the test sees both what was stored
    // before it and that the row after it is not reached.
    TDpuToBeSetccSzpitalList rows{row(producer, S("KPO/1")), row(otherProducer, S("KPO/\u6f22")),
                                  row(collector, S("KPO/3"))};
    int heard = 0;
    // A row outside its window is reported and the run goes on, but a failed write ends it with an
    // exception. No result is returned then, so the callback is how the caller learns which
    // documents were stored. Each document is a write of its own: the first stays, and the second
    // leaves neither a document nor a line.
    EXPECT_THROW(
        DpuBF().CreateAndSaveDpus(rows, QDate(2024, 4, 2), nullptr, [&](const TDpuToBeSetccSzpitalPtr &) { ++heard; }),
        EAppError);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(db.ScalarText(S(R"(SELECT LIST("producer_id", ' ') FROM "dpu")")), QString::number(producer));
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpu_element")")), 1);
}
