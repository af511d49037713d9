#pragma once

#include "DataUnit.h"

#include <memory>
#include <vector>

// Registers the loader of a cached-list kind that needs the context's
// department (and period): a list of nothing while none is chosen, else what
// `read(context, list)` fills.
template <typename T, typename F> void RegisterDepartmentLoader(int kind, bool needsPeriod, F read)
{
    RegisterCachedListLoader<T>(
        kind, [needsPeriod, read](const TWorkingContext &context, int, const std::vector<std::shared_ptr<T>> &) {
            std::vector<std::shared_ptr<T>> list;
            if (context.CurrentDepartment && (!needsPeriod || context.CurrentPeriod))
                read(context, list);
            return list;
        });
}
