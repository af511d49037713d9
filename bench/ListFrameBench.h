#pragma once

// A list screen of the program opened in one department of 2024 on a filled
// copy of the database, and its opening timed against the bare client
// fetching and decoding the same rows on the same attachment, in turns.
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "RawClient.h"
#include "TestDb.h"

#include <benchmark/benchmark.h>

#include <memory>

// The working context of the benches' lists: that company and department in
// the period of that id, named 2024.
inline TWorkingContext BenchWorkingContext(int company, int department, int period)
{
    auto owner = std::make_shared<TCompany>();
    owner->Id = company;
    auto place = std::make_shared<TDepartment>();
    place->Id = department;
    place->company = owner;
    auto year = std::make_shared<TPeriod>();
    year->Id = period;
    year->period_name = QStringLiteral("2024");
    return TWorkingContext{owner, place, year, 0};
}

template <class Frame> struct TListFrameSession
{
    TTestDb db;
    std::unique_ptr<Frame> list;

    TListFrameSession(const TDatabaseTemplate &source, int company, int department, int period)
        : db(TDbMode::Embedded, source)
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        WorkingContext() = BenchWorkingContext(company, department, period);
        list = std::make_unique<Frame>();
        SetupFrame(*list);
        list->resize(1300, 700);
    }
    ~TListFrameSession()
    {
        list.reset();
        WorkingContext() = TWorkingContext{};
        DetachDataServices();
        ClearCachedLists();
    }
};

// One round a side: the list's own opening, and the bare fetch of `bareSql`;
// each must show `rows` rows, named `what` in the error.
inline void RunListAgainstBareFetch(benchmark::State &state, TBeanListFrame &list, TDbConnection &connection,
                                    const QByteArray &bareSql, std::size_t rows, const char *what)
{
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] { list.ResetFrame(); });
            if (static_cast<std::size_t>(list.BeanGrid->Model->ShownCount()) != rows)
                state.SkipWithError((std::string("the list does not show every ") + what).c_str());
            return times;
        },
        [&] {
            std::size_t fetched = 0;
            const TRunTimes times = TimeRun([&] { fetched = FetchDecodedRows(connection, bareSql); });
            if (fetched != rows)
                state.SkipWithError((std::string("the bare fetch does not read every ") + what).c_str());
            return times;
        });
}
