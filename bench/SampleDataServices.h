#pragma once

// The data services attached to a test database, in the sample department of
// 2024, for the run of one benchmark; cleared again when it ends.

#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "SampleDepartment.h"

class TSampleDataServices
{
public:
    explicit TSampleDataServices(TDataDao &dao)
    {
        ClearCachedLists();
        AttachDataServices(dao);
        EnterSampleDepartment(dao);
    }
    ~TSampleDataServices()
    {
        WorkingContext() = TWorkingContext{};
        DetachDataServices();
        ClearCachedLists();
    }
    TSampleDataServices(const TSampleDataServices &) = delete;
    TSampleDataServices &operator=(const TSampleDataServices &) = delete;
};
