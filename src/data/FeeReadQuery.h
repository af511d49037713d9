#pragma once

#include "DataUtils.h"

#include <memory>
#include <optional>

// A read of the fee data: on a pooled query (the read transaction), or,
// inside a running write, on a query of the write's own transaction, so that
// a save that reads again (a recalculation after its rows were written) sees
// what it wrote. Closed and given back on every exit.
class TFeeReadQuery
{
public:
    TFeeReadQuery()
    {
        if (WriteRunning()) {
            TFbQuery *update = UpdateQuery();
            m_own = std::make_unique<TFbQuery>(update->Database(), update->Transaction());
            m_query = m_own.get();
        } else {
            m_pooled.emplace();
            m_query = &**m_pooled;
        }
    }
    ~TFeeReadQuery()
    {
        if (m_own)
            m_own->Close();
    }
    TFeeReadQuery(const TFeeReadQuery &) = delete;
    TFeeReadQuery &operator=(const TFeeReadQuery &) = delete;

    TFbQuery *operator->() const { return m_query; }
    TFbQuery &operator*() const { return *m_query; }

private:
    std::optional<TPooledQuery> m_pooled;
    std::unique_ptr<TFbQuery> m_own;
    TFbQuery *m_query = nullptr;
};
