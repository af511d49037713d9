#pragma once

// The warehouse lines of the records that take waste into or out of a
// warehouse: a register entry (its own line and the products of its batch), a
// transfer card, a partial transfer, an equipment line (source and target)
// and a communal line. A record holds its lines and each line keeps its owner
// as the owner's id (the two never hold each other). The owner's write stores
// the lines after the owner's row, so that a failure leaves neither.

#include "BeanBase.h"
#include "DataUtils.h"

#include <memory>

bool IsLiveWarehouseElement(const TWarehouseDocumentElementPtr &element);

// The owner's flag "has_warehouse_document_element" follows the lines it
// holds. An owner that holds none (read without them) keeps its flag, so a
// save never clears it for a line it did not read.
void FollowWarehouseFlag(bool &flag, const TWarehouseDocumentElementPtr &line,
                         const TWarehouseDocumentElementList &more = {});

// Stores the line of the owner of that id (kept in `ownerColumn`); a line
// flagged deleted is written deleted. Joins the running write. A live line
// needs a warehouse and a product.
void StoreOwnedWarehouseElement(const TWarehouseDocumentElementPtr &element,
                                int TWarehouseDocumentElement::*ownerColumn, int ownerId);

// The owner's line in `slot`, stored after the owner's row; one flagged
// deleted then leaves the owner (and comes back when the write is rolled back).
template <typename Owner>
void WriteOwnedWarehouseElement(const std::shared_ptr<Owner> &owner, TWarehouseDocumentElementPtr Owner::*slot,
                                int TWarehouseDocumentElement::*ownerColumn)
{
    const TWarehouseDocumentElementPtr element = (*owner).*slot;
    if (!element)
        return;
    StoreOwnedWarehouseElement(element, ownerColumn, owner->Id);
    if (!IsLiveWarehouseElement(element)) {
        (*owner).*slot = nullptr;
        OnWriteRollback([weak = std::weak_ptr<Owner>(owner), slot, element] {
            if (const auto held = weak.lock())
                (*held).*slot = element;
        });
    }
}

// The same for a list of lines (the products of a batch).
template <typename Owner>
void WriteOwnedWarehouseElements(const std::shared_ptr<Owner> &owner, TWarehouseDocumentElementList Owner::*slot,
                                 int TWarehouseDocumentElement::*ownerColumn)
{
    TWarehouseDocumentElementList &lines = (*owner).*slot;
    if (lines.empty())
        return;
    for (const TWarehouseDocumentElementPtr &element : lines)
        StoreOwnedWarehouseElement(element, ownerColumn, owner->Id);
    OnWriteRollback([weak = std::weak_ptr<Owner>(owner), slot, old = lines] {
        if (const auto held = weak.lock())
            (*held).*slot = old;
    });
    std::erase_if(lines, [](const TWarehouseDocumentElementPtr &element) { return !IsLiveWarehouseElement(element); });
}
