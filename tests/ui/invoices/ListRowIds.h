#pragma once

#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"

#include <QList>

// The ids a list's grid shows, in its order.
inline QList<int> ListRowIds(const TBeanListFrame &list)
{
    QList<int> ids;
    const TBeanGridModel &model = *list.BeanGrid->Model;
    for (int row = 0; row < model.ShownCount(); ++row)
        ids << model.ShownId(row);
    return ids;
}
