#pragma once

// BDO's ids of the catalogue rows the tests name, as the program takes them
// from the sandbox's dictionaries.

#include "BdoDictionaryUnit.h"
#include "BdoSandbox.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <gtest/gtest.h>

// The sandbox's own ids of the rows the tests name.
inline const int kSandboxCode150101 = TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01"));
inline const int kSandboxCode200301 = TBdoSandbox::WasteCodeId(QStringLiteral("20 03 01"));
inline const int kSandboxR5 = TBdoSandbox::WasteProcessId(QStringLiteral("R5"));
inline const int kSandboxD3 = TBdoSandbox::WasteProcessId(QStringLiteral("D3"));
inline const int kSandboxAustria = TBdoSandbox::CountryId(QStringLiteral("Austria"));

// BDO's id of a waste code ("15 01 01") as the program reads it from the
// sandbox's dictionary; 0 when the dictionary does not list it.
inline int FetchedWasteCodeId(const QString &token, const QString &code)
{
    for (const TBdoDictionaryItem &item : TBdoRestDictionary().WasteCodes(token).Items)
        if (item.code == code)
            return item.id;
    return 0;
}

// The cached catalogue rows (the waste codes, processes and countries a test
// holds there) take BDO's ids as a fetch of the dictionaries gives them:
// read from the sandbox and matched by code and name.
inline void SeedSandboxDictionaryIds(const QString &token)
{
    QString failure;
    const std::optional<TBdoDictionaries> bdo = ReadBdoDictionaries(token, failure);
    ASSERT_TRUE(bdo.has_value()) << failure.toStdString();
    ApplyBdoDictionaryMatch(MatchBdoDictionaries(*bdo, CachedWasteCodeList(), CachedRecyclingMethodList(),
                                                 CachedDisposalMethodList(), CachedList<TBdoCountry>(clkBdoCountries)));
}
