#pragma once

#include "BeanTable.h"
#include "DataUtils.h"

#include <QLatin1StringView>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TBean;

// Refuses (ERecordChanged with `message`) a name a live row of the company's
// table already holds, compared trimmed; run inside the save's transaction.
void RefuseTakenName(const QString &table, int companyId, const QString &name, const QString &message);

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

// Deletes a row of the table by flag (inside the running write).
void FlagRowDeleted(QLatin1StringView table, int id);
// Marks a bean removed, and back when the write is rolled back.
void MarkRemoved(const std::shared_ptr<TBean> &bean);
// The ids the first column of a statement with the parameter :id answers.
std::vector<int> IdsOf(const QString &sql, int id);

// Inserts a bean without a key, updates one with a key, in one write.
template <typename Bean> void StoreRow(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean)
{
    RunInRunningOrOwnWrite([&] {
        if (bean->Id > 0)
            UpdateBean(table, *UpdateQuery(), *bean);
        else
            InsertBean(table, *UpdateQuery(), bean);
    });
    bean->Modified = false;
}

// A row of a record stored inside the record's write: one marked deleted is
// deleted by flag, a new one (id 0, or a temporary id below 0) inserted,
// any other updated.
template <typename Bean> void StoreRecordLine(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &line)
{
    if (line->Deleted) {
        if (line->Id > 0 && !line->Removed) {
            FlagRowDeleted(table.Table(), line->Id);
            MarkRemoved(line);
        }
    } else if (line->Id > 0) {
        UpdateBean(table, *UpdateQuery(), *line);
    } else {
        InsertBean(table, *UpdateQuery(), line);
    }
    line->Modified = false;
}
