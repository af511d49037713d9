// Replies in the forms BDO's published description gives them: a list as a
// bare array of its items or as a page object, each item with only the
// members the program needs.

#include "BdoRegisterFixture.h"
#include "BdoRestKezUnit.h"

#include <QJsonArray>
#include <functional>

namespace {

// Adds the client whose list calls are tested; the token and the request helpers come from the
// register fixture.
class BdoRegisterRepliesTest : public TBdoRegisterTest
{
protected:
    TBdoRestKez rest;
};

// The page object of one item: the paging and the list's sum around it.
QByteArray PageObject(const char *container, const char *sum, const QJsonObject &item)
{
    // The sum stands beside the container, not inside it, so a reader has to step over it to reach
    // the items. The totals describe one item on one page, which is also what the bare array has
    // to yield.
    const QJsonObject page{{QStringLiteral("items"), QJsonArray{item}}, {QStringLiteral("pageSize"), 50},
                           {QStringLiteral("pageNumber"), 1},           {QStringLiteral("totalPagesNumber"), 1},
                           {QStringLiteral("totalResultNumber"), 1},    {QStringLiteral("hasPreviousPage"), false},
                           {QStringLiteral("hasNextPage"), false}};
    return QJsonDocument(QJsonObject{{QLatin1String(sum), 2.5}, {QLatin1String(container), page}}).toJson();
}

} // namespace

TEST_F(BdoRegisterRepliesTest, ListsOfOnlyTheNeededMembersAreReadInBothShapes)
{
    using TRead = std::function<std::unique_ptr<TBdoPageDTO<TBdoEntrySearchDTO>>(const TKezElementSearchParam &)>;
    // The list methods return pages of different item types, which one table column cannot hold.
    // This wraps a method pointer in a function that calls it and copies the error, both totals
    // and the items into a page of the common entry type. The pointer is captured by value because
    // the returned function outlives this call.
    const auto read = [this](auto list) -> TRead {
        return [this, list](const TKezElementSearchParam &param) {
            auto page = (rest.*list)(param, token);
            auto read = std::make_unique<TBdoPageDTO<TBdoEntrySearchDTO>>();
            read->Error = page->Error;
            read->totalResultNumber = page->totalResultNumber;
            read->totalPagesNumber = page->totalPagesNumber;
            for (const auto &item : page->Items)
                read->Items.push_back(item);
            return read;
        };
    };
    const struct
    {
        const char *word;
        const char *container;
        const char *sum;
        // Differs with the kind of entry, though both management lists share
        // kezsEquipmentManagementId; a reader looking for the wrong name would leave the entry
        // without its id.
        const char *idMember;
        TRead list;
    } lists[] = {
        {"KezsEquipmentCollectingEntry", "kezsEquipmentCollectingEntries", "receivedEquipmentMassSum",
         "kezsEquipmentCollectingEntryId", read(&TBdoRestKez::ListCollectingEntries)},
        {"KezsEquipmentManagementForwarded", "kezsEquipmentManagementForwarded", "handedOverEquipmentMassSum",
         "kezsEquipmentManagementId", read(&TBdoRestKez::ListForwardedManagementEntries)},
        {"KezsEquipmentManagementOwn", "kezsEquipmentManagementOwn", "usedEquipmentMassSum",
         "kezsEquipmentManagementId", read(&TBdoRestKez::ListOwnManagementEntries)},
        {"KezsUsedEquipmentWasteGeneration", "kezsUsedEquipmentWasteGeneration", "wasteMassSum",
         "kezsUsedEquipmentWasteGenerationId", read(&TBdoRestKez::ListWasteGenerationEntries)},
        {"KezsWasteManagementHandedOver", "kezsWasteManagementHandedOver", "wasteMassSum",
         "kezsWasteManagementHandedOverId", read(&TBdoRestKez::ListHandedOverEntries)},
    };
    const QString id = QStringLiteral("5a1e0000-0000-4000-8000-00000000f001");
    for (const auto &l : lists) {
        SCOPED_TRACE(l.word);
        const QJsonObject item{{QLatin1String(l.idMember), id}};
        // For the first row this gives kKezsGroupPath followed by
        // "KezsEquipmentCollectingEntry/items", without the leading "api/", which is the form the
        // sandbox knows endpoints by.
        const QString endpoint = kKezsGroupPath + QLatin1String(l.word) + QStringLiteral("/items");
        const struct
        {
            const char *shape;
            QByteArray body;
        } shapes[] = {
            {"bare array", QJsonDocument(QJsonArray{item}).toJson()},
            {"page object", PageObject(l.container, l.sum, item)},
        };
        for (const auto &s : shapes) {
            SCOPED_TRACE(s.shape);
            TSandboxReply reply;
            reply.body = s.body;
            reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
            // Has to come before the list call, which then receives this body instead of the
            // sandbox's own answer.
            sandbox.Script(endpoint, reply);
            TKezElementSearchParam param;
            param.BdoGroupCardId = QStringLiteral("group-card");
            const auto page = l.list(param);
            EXPECT_FALSE(page->Error);
            // Stops the test here on an empty page, as the next line reads the first item.
            ASSERT_EQ(page->Items.size(), 1u);
            EXPECT_EQ(page->Items[0]->BdoEntryId(), id);
            // The bare array carries no totals, so for that shape the client has to work out one
            // result on one page by itself.
            EXPECT_EQ(page->totalResultNumber, 1);
            EXPECT_EQ(page->totalPagesNumber, 1);
        }
    }
}
