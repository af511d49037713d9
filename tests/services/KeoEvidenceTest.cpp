/*
 * Seeds the sample database with register entries and transfer-card mirrors, asks
 * ListCommunalReportEvidence for the rows of a communal report, and checks which masses count and
 * how rows and elements are numbered. The helpers build a chain from the far end: Kpok returns a
 * transfer-card id, KeokEntryOf or KeoEntryOfKpok hangs a BDO entry on it, KeokLink or KeoLink
 * pairs that entry with its column, and Entry writes the register row on a card made by Card. The
 * report is only a bean, made by Report or UrbanRuralReport and not stored here. The constructor
 * prepares the company's BDO id and the cached commune settings before each test body.
 */
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "KeoBFUnit.h"

#include <QMap>

namespace {

// The BDO register entry a register entry is linked to.
struct TLink
{
    // Null means no link: Entry then leaves out both the column and its value, so the register row
    // gets no BDO entry.
    const char *column = nullptr;
    int id = 0;
};

// Register entries of the sample company in 2024 linked to the mirrors of
// BDO transfer cards, and a communal report of the urban-rural commune
// Nowogrodziec (TERYT 0201043) of the supplied commune list.
class KeoEvidence : public BasicsTest
{
protected:
    // Serves both as the commune_id of the urban-rural KEOK cards and as the Id of the commune
    // bean in UrbanRuralReport. The two have to be equal for a card to belong to the report's own
    // commune.
    static constexpr int UrbanRural = 501;

    KeoEvidence()
    {
        // Matches the default receiver of Kpok, so a transfer card made without naming a receiver
        // goes to the sample company itself. A test that needs another receiver passes a different
        // id, as the one with OTHER does.
        Context().CurrentCompany->bdo_id = QStringLiteral("OWN");
        town = Commune(QStringLiteral("0201044"));
        rural = Commune(QStringLiteral("0201045"));
        // Takes a town of the same kind as the town part but outside the prefix 020104, which
        // 0201043, 0201044 and 0201045 share. Only the prefix can then explain why its mass is
        // left out.
        elsewhere =
            Commune(db.ScalarText(QStringLiteral("SELECT FIRST 1 \"teryt\" FROM \"adm_commune\" WHERE \"kind\"=4 "
                                                 "AND \"teryt\" NOT STARTING WITH '020104' ORDER BY \"id\"")));
        // The department's commune settings: both parts and a town elsewhere.
        for (const TCommunePtr &commune : {town, rural, elsewhere}) {
            auto info = std::make_shared<TCommuneInfo>();
            info->Id = commune->Id;
            info->commune = commune;
            CachedList<TCommuneInfo>(clkCommuneInfos).push_back(info);
        }
    }

    TCommunePtr town, rural, elsewhere;

    // Reads the id and kind from the supplied commune list, so the beans agree with the rows the
    // service can find there. The first test asserts the kinds before it relies on them.
    TCommunePtr Commune(const QString &teryt)
    {
        auto commune = std::make_shared<TCommune>();
        commune->Id =
            int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"adm_commune\" WHERE \"teryt\"='%1'").arg(teryt)));
        commune->teryt = teryt;
        commune->kind =
            int(db.Scalar(QStringLiteral("SELECT \"kind\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(commune->Id)));
        return commune;
    }
    // Sets just the commune and the contract kind; the other fields of the report keep their
    // defaults.
    TCommunalReportPtr Report(const TCommunePtr &commune, int contractKind = 1)
    {
        auto report = std::make_shared<TCommunalReport>();
        report->commune_info = std::make_shared<TCommuneInfo>();
        report->commune_info->commune = commune;
        report->contract_kind = contractKind;
        return report;
    }
    // Makes a new commune bean at each call, so a test may change the kind of one report's commune
    // without altering another's.
    TCommunalReportPtr UrbanRuralReport(int contractKind = 1)
    {
        auto commune = std::make_shared<TCommune>();
        commune->Id = UrbanRural;
        commune->teryt = QStringLiteral("0201043");
        commune->kind = 3;
        return Report(commune, contractKind);
    }

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // The index starts at 0 while ROWS counts from 1, so WasteCode(0) asks for ROWS 1 TO 1, the
    // code with the lowest id.
    int WasteCode(int nth)
    {
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth + 1)));
    }
    // A KEOK card of the commune, or (commune 0) a card that is not communal.
    int Card(int wastecode, int keokCommune)
    {
        // The commune decides three columns together. With 501 the row gets communal -1,
        // communal_keo_type 2 and commune_id 501; with 0 it gets 0, 0 and NULL. The {id} marks are
        // not Qt placeholders, so arg leaves them for Insert.
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"communal\", \"communal_keo_type\", \"commune_id\", "
                                     "\"is_ex\", \"deleted\") VALUES ({id}, 'K/{id}', %1, %2, %3, %4, %5, %6, 0, 0)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(WasteCode(wastecode))
                          .arg(keokCommune ? -1 : 0)
                          .arg(keokCommune ? 2 : 0)
                          .arg(keokCommune ? QString::number(keokCommune) : QStringLiteral("NULL")));
    }
    // A KPOK mirror; NULLs where 0 or empty.
    int Kpok(int role, int mode, int contractKind, const QString &bdoId = {}, int commune = 0,
             const QString &receiver = QStringLiteral("OWN"))
    {
        const auto text = [](const QString &value) {
            return value.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + value + QLatin1Char('\'');
        };
        // Zero stands for "not set" here. Role and mode do not pass through this function, because
        // 0 is a real value for them and must be written as it is.
        const auto number = [](int value) { return value ? QString::number(value) : QStringLiteral("NULL"); };
        return Insert(
            QStringLiteral("INSERT INTO \"bdo_kpok\" (\"id\", \"company_id\", \"department_id\", "
                           "\"period_id\", \"role\", \"mode\", \"contract_kind\", \"bdo_id\", \"commune_id\", "
                           "\"receiver_company_id\", \"receiver_eup_id\") VALUES ({id}, %1, %2, %3, %4, %5, "
                           "%6, %7, %8, %9, 'EUP')")
                .arg(CompanyId)
                .arg(DepartmentId)
                .arg(PeriodId())
                .arg(role)
                .arg(mode)
                .arg(number(contractKind), text(bdoId), number(commune), text(receiver)));
    }
    // A mirror of a BDO register entry on the transfer-card mirror.
    int KeokEntryOf(int kpok)
    {
        return Insert(
            QStringLiteral("INSERT INTO \"bdo_keok_element\" (\"id\", \"bdo_kpok_id\") VALUES ({id}, %1)").arg(kpok));
    }
    int KeoEntryOfKpok(int kpok)
    {
        return Insert(
            QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_kpok_id\") VALUES ({id}, %1)").arg(kpok));
    }
    static TLink KeokLink(int bdoEntry) { return {"bdo_keok_element_id", bdoEntry}; }
    static TLink KeoLink(int bdoEntry) { return {"bdo_keo_element_id", bdoEntry}; }

    // A register entry of the card, with its mass in the column its type uses.
    void Entry(int card, int type, double mass, TLink link = {}, int commune = 0)
    {
        // Type 10 fills community_mass, 9 received_mass and 7 given_mass; other types, such as the
        // processing type 4 used below, fall through to manage_mass. The remaining mass columns
        // are not named in the INSERT.
        const char *column = type == 10  ? "community_mass"
                             : type == 9 ? "received_mass"
                             : type == 7 ? "given_mass"
                                         : "manage_mass";
        // The comma belongs to the optional text. Without a link both this and linkValue are
        // empty, so the column list and the value list keep the same length.
        const QString linkColumn =
            link.column ? QStringLiteral(", \"%1\"").arg(QLatin1StringView(link.column)) : QString();
        const QString linkValue = link.column ? QStringLiteral(", %1").arg(link.id) : QString();
        Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                              "\"connected_type\", \"%1\", \"commune_id\"%2) VALUES ({id}, %3, %4, '2024-05-10', 0, "
                              "%5, %6%7)")
                   .arg(QLatin1StringView(column), linkColumn)
                   .arg(card)
                   .arg(type)
                   .arg(mass)
                   .arg(commune ? QString::number(commune) : QStringLiteral("NULL"), linkValue));
    }

    // Collected mass by waste code index.
    QMap<int, double> Collected(const TCommunalReportEvidenceList &list)
    {
        // Looks at the first four waste codes only. A row with a collected mass of 0 still gets a
        // key, so comparing the whole map also shows rows that should not exist.
        QMap<int, double> result;
        for (const auto &evidence : list)
            for (int nth = 0; nth < 4; ++nth)
                if (evidence->wastecode && evidence->wastecode->Id == WasteCode(nth))
                    result[nth] = evidence->collected_mass;
        return result;
    }
};

TEST_F(KeoEvidence, CollectedOfUrbanRuralCommuneTakesItsPartsByTerytPrefix)
{
    // The expected sums depend on these kinds in the commune list, so the test stops here if the
    // list does not hold them.
    ASSERT_EQ(town->kind, 4);
    ASSERT_EQ(rural->kind, 5);
    ASSERT_EQ(elsewhere->kind, 4);
    const int kind1 = Kpok(0, 0, 1);
    const int kind2 = Kpok(0, 0, 2);
    // The masses are powers of two, so a sum tells which entries it holds. A result of 3 can only
    // be 1 and 2, the commune's own card and the town part.
    Entry(Card(0, UrbanRural), 10, 1, KeokLink(KeokEntryOf(kind1)));
    Entry(Card(0, town->Id), 10, 2, KeokLink(KeokEntryOf(kind1)));
    Entry(Card(1, rural->Id), 10, 4, KeokLink(KeokEntryOf(kind1)));
    Entry(Card(0, elsewhere->Id), 10, 8, KeokLink(KeokEntryOf(kind1)));
    Entry(Card(0, UrbanRural), 10, 16, KeokLink(KeokEntryOf(kind2)));
    Entry(Card(0, UrbanRural), 10, 32); // no BDO transfer card

    auto urbanAsKind1 = UrbanRuralReport();
    // The id and TERYT stay the same and only the kind changes. The parts are then no longer drawn
    // in, and just the 1 of the card with commune 501 is left.
    urbanAsKind1->commune_info->commune->kind = 1;
    const struct
    {
        const char *name;
        TCommunalReportPtr report;
        QMap<int, double> collected;
    } cases[] = {
        {"urban-rural", UrbanRuralReport(), {{0, 3.0}, {1, 4.0}}},
        {"same commune of kind 1", urbanAsKind1, {{0, 1.0}}},
        {"town part alone", Report(town), {{0, 2.0}}},
        {"other contract kind", UrbanRuralReport(2), {{0, 16.0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collected(KeoBFInstance()->ListCommunalReportEvidence(c.report)), c.collected);
    }
}

// Waste received on a card that is not communal, on a KPOK card of the
// commune: it counts when the entry names no commune or one of the report's.
TEST_F(KeoEvidence, ReceivedOnOrdinaryCardCountsByTheCommuneOfEntryOrTransferCard)
{
    // Gives the waste code a collected mass under contract kind 1. The four received entries below
    // use the same code, so they can add an element to this row but no row of their own.
    Entry(Card(0, UrbanRural), 10, 5, KeokLink(KeokEntryOf(Kpok(0, 0, 1))));
    // The company's copy as receiver has no contract kind; its copy as sender has.
    const int received = Kpok(2, 0, 0, QStringLiteral("KPOK-A"), UrbanRural);
    // Shares KPOK-A and the commune with the copy above; this one carries the report's contract
    // kind 1.
    Kpok(0, 0, 1, QStringLiteral("KPOK-A"), UrbanRural);
    const int elsewhereCard = Kpok(2, 0, 1, QStringLiteral("KPOK-B"), elsewhere->Id);
    const int ordinary = Card(0, 0);
    Entry(ordinary, 9, 2, KeoLink(KeoEntryOfKpok(received)));
    Entry(ordinary, 9, 1, KeoLink(KeoEntryOfKpok(received)), town->Id);
    Entry(ordinary, 9, 4, KeoLink(KeoEntryOfKpok(received)), elsewhere->Id);
    Entry(ordinary, 9, 8, KeoLink(KeoEntryOfKpok(elsewhereCard)));

    const auto list = KeoBFInstance()->ListCommunalReportEvidence(UrbanRuralReport());

    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0]->elements.size(), 1u);
    EXPECT_EQ(list[0]->elements[0]->evidence_kind, 2);
    // 2 names no commune and 1 names the town part, which makes 3. The 4 is refused by the entry's
    // commune, and the 8 by the commune of its transfer card.
    EXPECT_DOUBLE_EQ(list[0]->elements[0]->max_mass, 3.0);
}

// What was given to another company or only transferred gets a row of its
// waste code; what was only processed does not. Rows and elements are
// numbered -2, -3, ...; nothing is taken from the rest yet.
TEST_F(KeoEvidence, RowsFollowTheCollectionAndAreNumberedWithTemporaryIds)
{
    auto other = std::make_shared<TBdoCompany>();
    other->Id = 7;
    other->company_id = QStringLiteral("OTHER");
    // The element is later compared with this pointer, so the receiver OTHER has to resolve to the
    // cached bean and not to a new one.
    CachedList<TBdoCompany>(clkBdoCompanies).push_back(other);

    const int collected = Card(0, UrbanRural);
    Entry(collected, 10, 5, KeokLink(KeokEntryOf(Kpok(0, 0, 1))));
    // This 1 is used twice: it raises the collected mass from 5 to 6, and it forms the first
    // element because its receiver is another company.
    Entry(collected, 10, 1, KeokLink(KeokEntryOf(Kpok(0, 0, 1, {}, 0, QStringLiteral("OTHER")))));
    // Nothing of the second waste code was collected, yet this transfer alone makes a row with a
    // collected mass of 0 and one element of 2.
    Entry(Card(1, UrbanRural), 7, 2, KeokLink(KeokEntryOf(Kpok(0, 1, 0))));
    Entry(Card(2, 0), 4, 3);   // processed only
    Entry(Card(0, 0), 4, 1.5); // processed of the collected code

    const auto list = KeoBFInstance()->ListCommunalReportEvidence(UrbanRuralReport());

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Id, -2);
    EXPECT_EQ(list[0]->wastecode->Id, WasteCode(0));
    EXPECT_DOUBLE_EQ(list[0]->collected_mass, 6);
    EXPECT_DOUBLE_EQ(list[0]->remaining_mass, 6);
    ASSERT_EQ(list[0]->elements.size(), 2u);
    EXPECT_EQ(list[0]->elements[0]->Id, -2);
    EXPECT_EQ(list[0]->elements[0]->evidence_kind, 3);
    EXPECT_DOUBLE_EQ(list[0]->elements[0]->max_mass, 1);
    EXPECT_EQ(list[0]->elements[0]->bdo_company, other);
    EXPECT_EQ(list[0]->elements[1]->Id, -3);
    EXPECT_EQ(list[0]->elements[1]->evidence_kind, 1);
    EXPECT_DOUBLE_EQ(list[0]->elements[1]->max_mass, 1.5);

    EXPECT_EQ(list[1]->Id, -3);
    EXPECT_EQ(list[1]->wastecode->Id, WasteCode(1));
    EXPECT_DOUBLE_EQ(list[1]->collected_mass, 0);
    ASSERT_EQ(list[1]->elements.size(), 1u);
    // Element ids run on across rows: -2 and -3 in the first row, -4 here. Row ids have their own
    // count, so a row and an element can both be -2.
    EXPECT_EQ(list[1]->elements[0]->Id, -4);
    EXPECT_EQ(list[1]->elements[0]->evidence_kind, 4);
    EXPECT_DOUBLE_EQ(list[1]->elements[0]->max_mass, 2);
    // The element refers back to its row through a weak pointer, so it has to be locked before the
    // comparison.
    EXPECT_EQ(list[1]->elements[0]->evidence.lock(), list[1]);
}

} // namespace
