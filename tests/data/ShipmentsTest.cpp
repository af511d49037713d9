#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

#include <QSet>
#include <algorithm>

namespace {

// Transboundary shipments of the sample department in 2024 with their
// carriers and lines.
class Shipments : public BasicsTest
{
protected:
    Shipments()
        : m_contrahents(std::make_unique<TTestLoader<TContrahent>>(clkContrahents, [this] { return contrahents; }))
    {
        AttachDataServices(Dao());
        Dao().General()->GetWasteCodes(CachedWasteCodeList()); // as the program loads it at start
        for (const char *name : {"Przewoźnik A", "Przewoźnik B"}) {
            auto contrahent = std::make_shared<TContrahent>();
            contrahent->Id = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", "
                                                   "\"company_id\", \"deleted\") VALUES ({id}, '%1', %2, 0)")
                                        .arg(QString::fromUtf8(name))
                                        .arg(CompanyId));
            contrahent->Loaded = true;
            contrahents.push_back(contrahent);
        }
        ownPerson = std::make_shared<TPerson>();
        ownPerson->Id = 500777;
        ownPerson->surname = S("Nowak");
        Context().CurrentCompany->persons.push_back(ownPerson);
        catalogue = Insert(QStringLiteral("INSERT INTO \"waste_moving_catalog\" (\"id\", \"level\", \"parent_id\", "
                                          "\"description\", \"code\") VALUES ({id}, 1, 0, 'Odpady', 'B1010')"));
    }

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    qint64 Count(const QString &table, const QString &where)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    TWasteMovingPtr NewShipment()
    {
        auto moving = std::make_shared<TWasteMoving>();
        moving->department = Context().CurrentDepartment;
        moving->period = Context().CurrentPeriod;
        moving->number = S("TR/1");
        moving->date = QDate(2024, 7, 1);
        moving->waste_moving_catalog = std::make_shared<TWasteMovingCatalog>();
        moving->waste_moving_catalog->Id = catalogue;
        moving->transport_type = 2;
        for (const auto &contrahent : contrahents) {
            auto carrier = std::make_shared<TWasteMovingTransport>();
            carrier->contrahent = contrahent;
            moving->carriers.push_back(carrier);
        }
        return moving;
    }
    TWasteMovingPtr Loaded(int id)
    {
        auto moving = std::make_shared<TWasteMoving>();
        moving->Id = id;
        Dao().GetWasteMoving(moving);
        return moving;
    }
    // A new line carrying a new export entry (kind 18) of a register card.
    TWasteMovingElementPtr NewLine(double mass)
    {
        if (!m_keo)
            m_keo = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                          "\"communal\", \"is_ex\", \"deleted\") VALUES ({id}, 'K', %1, %2, 0, 0, 0)")
                               .arg(DepartmentId)
                               .arg(PeriodId()));
        auto card = std::make_shared<TKeo>();
        card->Id = m_keo;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = card;
        entry->type = 18;
        entry->date = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
        entry->given_mass = mass;
        auto line = std::make_shared<TWasteMovingElement>();
        line->mass = mass;
        line->keo_element = entry;
        return line;
    }

    TContrahentList contrahents;
    TPersonPtr ownPerson;
    int catalogue = 0;

private:
    std::unique_ptr<TTestLoader<TContrahent>> m_contrahents;
    int m_keo = 0;
};

TEST_F(Shipments, SavingTwiceKeepsOneNumberedRowPerCarrier)
{
    auto moving = NewShipment();
    Dao().SaveWasteMoving(moving);
    Dao().SaveWasteMoving(moving);

    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT LIST(\"contrahent_number\" || ':' || \"contrahent_id\", ',') FROM "
                                           "(SELECT * FROM \"waste_moving_to_contrahent\" WHERE \"waste_moving_id\"=%1 "
                                           "ORDER BY \"contrahent_number\")")
                                .arg(moving->Id)),
              QStringLiteral("0:%1,1:%2").arg(contrahents[0]->Id).arg(contrahents[1]->Id));
    auto read = Loaded(moving->Id);
    ASSERT_EQ(read->carriers.size(), 2u);
    EXPECT_EQ(read->carriers[0]->contrahent, contrahents[0]);
    EXPECT_EQ(read->carriers[1]->Id, 2);
    EXPECT_EQ(read->number.text(), S("TR/1"));
    EXPECT_EQ(read->date, QDate(2024, 7, 1));
    ASSERT_TRUE(read->waste_moving_catalog);
    EXPECT_EQ(read->waste_moving_catalog->code, S("B1010"));

    // Without external transport the rows stay but are not read.
    read->transport_type = 0;
    Dao().SaveWasteMoving(read);
    EXPECT_EQ(
        Count(QStringLiteral("waste_moving_to_contrahent"), QStringLiteral("\"waste_moving_id\"=%1").arg(moving->Id)),
        2);
    EXPECT_TRUE(Loaded(moving->Id)->carriers.empty());
}

TEST_F(Shipments, ReceiverOfAnImportIsTheOwnCompanysPerson)
{
    auto moving = NewShipment();
    moving->element_type = 1; // import
    moving->receiver = contrahents[0];
    moving->receiver_person = ownPerson;
    Dao().SaveWasteMoving(moving);

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"receiver_id\" FROM \"waste_moving\" WHERE \"id\"=%1").arg(moving->Id)),
              contrahents[0]->Id);
    auto read = Loaded(moving->Id);
    EXPECT_FALSE(read->receiver);
    EXPECT_EQ(read->receiver_person, ownPerson);

    // The same row of an export names the contractor.
    db.Execute(QStringLiteral("UPDATE \"waste_moving\" SET \"element_type\"=0 WHERE \"id\"=%1").arg(moving->Id));
    EXPECT_EQ(Loaded(moving->Id)->receiver, contrahents[0]);
}

TEST_F(Shipments, LinesKeepTheirExportEntriesLiveUntilRemoved)
{
    auto moving = NewShipment();
    auto first = NewLine(1.5);
    auto second = NewLine(2.5);
    moving->elements = {first, second};
    Dao().SaveWasteMoving(moving);

    ASSERT_GT(first->Id, 0);
    ASSERT_GT(first->keo_element->Id, 0);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(first->keo_element->Id)),
        0);
    EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(first->keo_element->Id), moving->Id);
    EXPECT_EQ(Loaded(moving->Id)->elements.size(), 2u);

    first->Deleted = true;
    Dao().SaveWasteMoving(moving);

    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"waste_moving_element\" WHERE \"id\"=%1").arg(first->Id)),
        -1);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(first->keo_element->Id)),
        -1);
    EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(first->keo_element->Id), 0);
    EXPECT_EQ(IdsOf(moving->elements), std::vector<int>{second->Id});

    Dao().DeleteWasteMoving(moving);

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"waste_moving\" WHERE \"id\"=%1").arg(moving->Id)),
              -1);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(second->keo_element->Id)),
        -1);
    EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(second->keo_element->Id), 0);
    TWasteMovingList list;
    Dao().GetWasteMovingList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Shipments, CatalogueEntryCarriesItsWasteCodesInRowOrder)
{
    std::vector<int> codes;
    for (const QString &code : {S("01 01 01"), S("01 01 02"), S("01 03 06")})
        codes.push_back(int(
            db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\" WHERE TRIM(\"code\") = '%1'").arg(code))));
    ASSERT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
    for (int code : codes)
        db.Execute(QStringLiteral("INSERT INTO \"waste_moving_catalog_to_wastec\" (\"waste_moving_catalog_id\", "
                                  "\"wastecode_id\") VALUES (%1, %2)")
                       .arg(catalogue)
                       .arg(code));

    TWasteMovingCatalogList list;
    Dao().GetWasteMovingCatalogList(list);
    auto entry = BeanWithId(list, catalogue);
    ASSERT_TRUE(entry);
    const QStringList text = entry->wastecode_text.split(QStringLiteral(", "));
    EXPECT_EQ(QSet<QString>(text.begin(), text.end()), (QSet<QString>{S("01 01 01"), S("01 01 02"), S("01 03 06")}));
    EXPECT_FALSE(entry->Loaded);

    Dao().GetWasteMovingCatalogWasteCodes(*entry);
    EXPECT_TRUE(entry->Loaded);
    EXPECT_EQ(IdsOf(entry->wastecodes), codes);
}

} // namespace
