#pragma once

// Rows of the documents kept per department and period (receipt forms, DPU
// documents, sewage-sludge cards, liquid-waste cards) and of their lines.

#include "BeanTable.h"
#include "DataUtils.h"
#include "FbQuery.h"

#include <QString>
#include <memory>
#include <vector>

// An INSERT of every column of the table and "deleted" as the literal 0.
QString InsertLiveRowSql(const TBeanTableBase &table);

// Inserts a live row; a bean without a key gets the generator's next value
// first (given back when the write is rolled back). Inside the running write.
template <typename Bean>
void InsertLiveRow(const TBeanTable<Bean> &table, TFbQuery &q, const std::shared_ptr<Bean> &bean)
{
    if (bean->Id <= 0)
        AssignNewId(bean);
    q.SetSQL(InsertLiveRowSql(table));
    table.Bind(q, *bean);
    q.ExecSQL();
}

// The live rows of the department and period, by id, each into a new bean.
template <typename Bean>
std::vector<std::shared_ptr<Bean>> ReadLiveRowsOf(const TBeanTable<Bean> &table, int departmentId, int periodId)
{
    std::vector<std::shared_ptr<Bean>> rows;
    TPooledQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id "
                                                 "AND \"deleted\"=0 ORDER BY \"id\""));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("period_id").SetInteger(periodId);
    q->Open();
    table.ReadAll(*q, rows);
    return rows;
}
