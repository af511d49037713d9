#pragma once

#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUtils.h"

#include <functional>

// A list that a cached list is reloaded with: every row of the statement
// (in id order) becomes a bean, the cached bean of the same id where there
// is one, so that screens holding it see the new values; `copy` fills each
// from its row once the query is given back, since filling may resolve
// references that read. The list comes ordered by display name.
template <typename T, typename Copy>
std::vector<std::shared_ptr<T>> ReadMergedList(const QString &sql, const std::function<void(TFbQuery &)> &bind,
                                               const TBeanTable<T> &table,
                                               const std::vector<std::shared_ptr<T>> *cached, Copy copy)
{
    std::vector<std::shared_ptr<T>> list;
    std::vector<T> rows;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        if (bind)
            bind(*q);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            rows.emplace_back();
            table.Read(*q, rows.back());
            auto bean = std::make_shared<T>();
            bean->Id = rows.back().Id;
            list.push_back(bean);
        }
    }
    if (cached) {
        std::vector<std::shared_ptr<T>> source = *cached;
        OrderBeansById(source);
        MergeBeanListsById(source, list);
    }
    // A whole row's stamp goes with its values (a narrower read has none).
    for (std::size_t i = 0; i < list.size(); ++i) {
        copy(rows[i], *list[i]);
        AdoptRowStamp(*list[i], rows[i]);
    }
    OrderBeansByDisplayName(list);
    return list;
}
