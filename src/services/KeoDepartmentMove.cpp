// The save of a move of waste to another department: one write, so that a
// failure half-way leaves neither the receiving department's new card nor
// the entry made there.
#include "KeoBFUnit.h"

#include "AssertUtils.h"
#include "BeansRegisters.h"
#include "DataUtils.h"
#include "ServicesDao.h"

namespace {

// A link set in the write, undone when the write is rolled back.
template <typename B, typename F, typename V> void LinkInWrite(const std::shared_ptr<B> &bean, F field, V value)
{
    OnWriteRollback([weak = std::weak_ptr<B>(bean), field, previous = (*bean).*field] {
        if (const auto held = weak.lock())
            (*held).*field = previous;
    });
    (*bean).*field = std::move(value);
}

} // namespace

void TKeoBF::StoreDepartmentMove(const TDepartmentMove &move)
{
    const TKeoElementPtr &entry = AssertAssigned(move.entry);
    Write([&] {
        TDataDao &dao = ConnectedDao();
        if (move.newCard)
            m_db.StoreKeo(move.newCard, true);
        if (move.newZseieCard)
            dao.SaveKezseie(move.newZseieCard);
        if (move.counterpart) {
            dao.StoreKeoElement(move.counterpart);
            LinkInWrite(entry, &TKeoElement::moved_to, move.counterpart);
        }
        if (move.zseieCounterpart) {
            dao.SaveKezseieCollected(move.zseieCounterpart);
            LinkInWrite(entry, &TKeoElement::moved_to_kezseie_coll, move.zseieCounterpart);
            // The lines are the move's: a new one names the entry it made.
            for (const TZseieElementPtr &line : entry->zseie_elements)
                if (line->Id <= 0)
                    LinkInWrite(line, &TZseieElement::kezseie_collected, TBeanPtr(move.zseieCounterpart));
        }
        dao.StoreKeoElement(entry);
    });
}
