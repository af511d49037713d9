/*
 * Brings the local goods and those of the weighbridge together in two passes, then words the
 * outcome for the user. The first pass walks the weighbridge's goods and renames, links or adds
 * local ones, matching by external_id first and by name after that. The second reloads the local
 * list, so goods just linked or added already carry an external_id and are not sent back. A
 * TProductSyncCounts gathers the results on the way, and ProductSyncMessage turns it into text.
 */
#include "ProductWeighbridgeSync.h"

#include "BeansCatalogues.h"
#include "DataUnit.h"
#include "WarehouseBFUnit.h"
#include "WeightDao.h"

#include <QHash>

namespace {

// Trims and upper-cases, so " Piasek" and "PIASEK" meet under the key "PIASEK".
QString SyncNameKey(const QString &name)
{
    return name.trimmed().toUpper();
}

// Reloads the cache before reading it, so the second pass sees the rows stored by the first.
TProductList ReloadedProducts()
{
    ReloadCachedList(clkProducts);
    return CachedList<TProduct>(clkProducts);
}

// "1 towar", "2 towary" to 4, "5 towarów" and more.
QString GoodsCount(int count)
{
    if (count == 1)
        return QStringLiteral("1 towar");
    return QString::number(count) + (count <= 4 ? QStringLiteral(" towary") : QStringLiteral(" towarów"));
}

} // namespace

TProductSyncCounts SynchronizeProductsWithWeighbridge(TWeightDao &dao)
{
    TProductSyncCounts counts;
    const TProductList remote = dao.ReadProducts();
    const TProductList local = ReloadedProducts();
    QHash<int, TProductPtr> byExternalId;
    QHash<QString, TProductList> unlinkedByName;
    for (const TProductPtr &product : local) {
        if (product->external_id != 0)
            byExternalId.insert(product->external_id, product);
        else
            unlinkedByName[SyncNameKey(product->name)].push_back(product);
    }
    // Counts just the weighbridge goods that no local product is linked to; one already linked by
    // id does not make its name ambiguous for a newcomer.
    QHash<QString, int> remoteNames;
    for (const TProductPtr &product : remote)
        if (!byExternalId.contains(product->external_id))
            ++remoteNames[SyncNameKey(product->name)];

    for (const TProductPtr &product : remote) {
        if (const TProductPtr known = byExternalId.value(product->external_id)) {
            if (known->name.text() != product->name.text()) {
                known->name = product->name.text();
                WarehouseBF().StoreProduct(known);
                ++counts.renamed;
            }
            continue;
        }
        const QString key = SyncNameKey(product->name);
        const TProductList sameName = unlinkedByName.value(key);
        // A link needs one unlinked product here and one unknown there. With "Piasek" and "PIASEK"
        // here, or one here and two there, the name is refused; with none here, two of that name
        // there are both added below.
        if (sameName.size() > 1 || (!sameName.empty() && remoteNames.value(key) > 1)) {
            if (!counts.ambiguous.contains(product->name.text()))
                counts.ambiguous << product->name.text();
            continue;
        }
        if (sameName.size() == 1) {
            const TProductPtr &match = sameName.front();
            match->external_id = product->external_id;
            match->to_weight = true;
            WarehouseBF().StoreProduct(match);
            unlinkedByName.remove(key);
            ++counts.linked;
            continue;
        }
        auto added = std::make_shared<TProduct>();
        added->name = product->name.text();
        // Kept so that the next run finds this product by id, even after its name changes.
        added->external_id = product->external_id;
        added->product_type = 1;
        added->to_weight = true;
        added->company = WorkingContext().CurrentCompany;
        WarehouseBF().StoreProduct(added);
        ++counts.fromWeighbridge;
    }

    // A name refused as ambiguous is not sent either: it would come back
    // as one more goods row of that name.
    TProductList unsent;
    for (const TProductPtr &product : ReloadedProducts())
        if (product->external_id == 0 && !counts.ambiguous.contains(product->name.text(), Qt::CaseInsensitive))
            unsent.push_back(product);
    counts.toWeighbridge = dao.AddProducts(unsent, counts.ambiguous);
    // Modified is read after AddProducts returns; a product without the flag is not written again.
    for (const TProductPtr &product : unsent)
        if (product->Modified)
            WarehouseBF().StoreProduct(product);
    return counts;
}

QString ProductSyncMessage(const TProductSyncCounts &counts)
{
    QString message;
    if (counts.fromWeighbridge > 0)
        message += QStringLiteral("Dodano ") + GoodsCount(counts.fromWeighbridge) + QStringLiteral(" z bazy wagi. ");
    if (counts.toWeighbridge > 0)
        message += QStringLiteral("Dodano ") + GoodsCount(counts.toWeighbridge) + QStringLiteral(" do bazy wagi. ");
    if (counts.renamed == 1)
        message += QStringLiteral("Zmieniono nazwę 1 towaru. ");
    else if (counts.renamed > 1)
        message += QStringLiteral("Zmieniono nazwę %1 towarów. ").arg(counts.renamed);
    if (counts.linked > 0)
        message += QStringLiteral("Powiązano ") + GoodsCount(counts.linked) + QStringLiteral(" między bazami. ");
    // Tested before the refused names are appended, so a run that only refused names reports both
    // that nothing was synchronized and which names were left.
    if (message.isEmpty())
        message = QStringLiteral("Nic nie zsynchronizowano. ");
    if (!counts.ambiguous.isEmpty())
        message +=
            QStringLiteral("Nie powiązano towarów o nazwach powtarzających się bez względu na wielkość liter: ") +
            counts.ambiguous.join(QStringLiteral(", ")) + QStringLiteral(".");
    return message;
}
