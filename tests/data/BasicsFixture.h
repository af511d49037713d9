#pragma once

#include "AppErrors.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "TestDb.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

struct TMappedTable;

// A fresh copy of the upgraded database, connected as the program is, with a
// working context of the sample company, its department and the year 2024.
// Cached lists, loaders and the context are emptied afterwards.
class BasicsTest : public ::testing::Test
{
protected:
    static constexpr int CompanyId = 199998;
    static constexpr int DepartmentId = 199999;

    TTestDb db{TDbMode::Embedded};

    BasicsTest();
    ~BasicsTest() override;

    TDataDaoImpl &Dao() { return db.Dao(); }
    TWorkingContext &Context() { return WorkingContext(); }

    // A row of a fixture table; the id comes from the program's generator range
    // below it, so it never meets a generated one.
    int NextFixtureId() { return m_nextId++; }
    // Runs an INSERT written with "{id}" for the new row's id and answers the id.
    int Insert(QString sqlWithId);
    // A row of `table` from "column=value" pairs joined by ";" (values as SQL
    // literals); answers its id.
    int InsertRow(const char *table, const QString &assignments);
    // A department of the company.
    int DepartmentRow(int company = CompanyId, int deleted = 0);
    // For each table (MappedTables.h): a row with every column set but its
    // references, and one with every nullable column NULL, read through its
    // description and stored again unchanged, are the rows they were; a field
    // of the second given the first's value changes that column alone
    // (MappedTableRows.cpp).
    void ExpectMappedRowsKept(const std::vector<TMappedTable> &tables);

private:
    int m_nextId = 500000;
};

// A loader of a cached list for the length of a test; it counts its calls.
template <typename T> class TTestLoader
{
public:
    using TSource = std::function<std::vector<std::shared_ptr<T>>()>;
    TTestLoader(int kind, TSource source) : m_kind(kind)
    {
        RegisterCachedListLoader<T>(
            kind, [this, source](const TWorkingContext &, int, const std::vector<std::shared_ptr<T>> &) {
                ++m_calls;
                return source();
            });
    }
    ~TTestLoader() { RegisterCachedListLoader<T>(m_kind, nullptr); }
    TTestLoader(const TTestLoader &) = delete;
    TTestLoader &operator=(const TTestLoader &) = delete;
    int Calls() const { return m_calls; }

private:
    int m_kind;
    int m_calls = 0;
};

// The ids of a bean list in its order, 0 for an empty place.
template <typename List> std::vector<int> IdsOf(const List &list)
{
    std::vector<int> ids;
    for (const auto &bean : list)
        ids.push_back(bean ? bean->Id : 0);
    return ids;
}

// The message of the EAppError the action raises; empty when it raises none.
QString ErrorOf(const std::function<void()> &action);
