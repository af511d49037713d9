// Every bean table description of the program keeps a row read and stored
// again, and none is left out of the list the check goes over.
#include "../data/BasicsFixture.h"

#include "BeanTable.h"
#include "MappedServiceTables.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <set>

namespace {

class AllMappedTablesTest : public BasicsTest
{
};

TEST_F(AllMappedTablesTest, EveryTableStoresARowReadAsItWas)
{
    ExpectMappedRowsKept(AllMappedTables());
}

// A description is a static table object of a description function: one made
// but not listed would escape the check above.
TEST(MappedTableList, ListsEveryDescriptionOfTheSourcesOnce)
{
    const QRegularExpression made(QStringLiteral(R"(static const (T|TBeanTable<\w+>) table\()"));
    int described = 0;
    QDirIterator it(QStringLiteral(TAVORIN_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        described += int(QString::fromUtf8(file.readAll()).count(made));
    }
    const TMappedTables tables = AllMappedTables();
    std::set<const TBeanTableBase *> listed;
    for (const TMappedTable &mapped : tables)
        listed.insert(mapped.table);
    EXPECT_EQ(listed.size(), tables.size());
    EXPECT_GT(described, 90);
    EXPECT_EQ(int(tables.size()), described);
}

// A store refused because the record changed elsewhere names the record as
// the user knows it, never a table.
TEST(MappedTableList, EveryTableHasTheNameOfItsRecordInPolish)
{
    for (const TMappedTable &mapped : AllMappedTables()) {
        const QString table = QString(mapped.table->Table());
        const QString kind = RecordKind(mapped.table->Table());
        EXPECT_FALSE(kind.startsWith(QLatin1String("tabela ")) || kind == table) << table.toStdString();
    }
    EXPECT_EQ(RecordKind(QLatin1StringView("invoice")), QStringLiteral("faktura"));
    EXPECT_EQ(RecordKind(QLatin1StringView("ct_mt_container_order")), QStringLiteral("zlecenie"));
}

} // namespace
