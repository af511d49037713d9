/*
 * Decides whether a warehouse line counts as live, derives an owner's flag from its lines, and
 * stamps a line with its owner's id just before saving it.
 */
#include "WarehouseElementLines.h"

#include "BeansCompanies.h"
#include "DataDao.h"
#include "FbClient.h"

#include <algorithm>

bool IsLiveWarehouseElement(const TWarehouseDocumentElementPtr &element)
{
    return element && !element->Deleted;
}

void FollowWarehouseFlag(bool &flag, const TWarehouseDocumentElementPtr &line,
                         const TWarehouseDocumentElementList &more)
{
    if (!line && more.empty())
        return;
    // Lines that are all flagged deleted clear the flag; one live line, single or in the list,
    // sets it.
    flag = IsLiveWarehouseElement(line) ||
           std::any_of(more.begin(), more.end(), [](const auto &element) { return IsLiveWarehouseElement(element); });
}

void StoreOwnedWarehouseElement(const TWarehouseDocumentElementPtr &element,
                                int TWarehouseDocumentElement::*ownerColumn, int ownerId)
{
    TDataDao *dao = DataDao();
    if (!dao)
        ThrowNotConnected();
    (*element).*ownerColumn = ownerId;
    dao->SaveWarehouseDocumentElement(element);
}
