/*
 * Builds the SELECT texts for the local register cards and entries, reads their rows and replaces
 * the placeholders in them. A row read gives references that carry just an id; the Resolve
 * functions and LoadAbroad then exchange them for beans of the cached lists. The templates in the
 * header rely on these functions, so a card's read is complete only after its caller has resolved
 * it.
 */
#include "BdoRegisterMirror.h"

#include "AppErrors.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <algorithm>

QString SelectSqlWithout(const TBeanTableBase &table, std::initializer_list<const char *> left)
{
    QStringList names;
    for (const TBeanColumn &column : table.Columns())
        if (std::none_of(left.begin(), left.end(),
                         [&](const char *name) { return column.name == QLatin1StringView(name); }))
            names << QLatin1Char('"') + column.name + QLatin1Char('"');
    // Ends right after the table name, so a condition appended by a caller has to begin with a
    // space.
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"") + table.Table() +
           QLatin1Char('"');
}

QString CardSelectSql(const TBeanTableBase &table, bool withPeriod)
{
    return withPeriod ? SelectSqlWithout(table, {"company_id", "department_id"})
                      : SelectSqlWithout(table, {"company_id", "department_id", "period_id"});
}

void ResolveCardReferences(TWasteCodePtr &wastecode, TPeriodPtr &period)
{
    wastecode = ResolvedReference(wastecode, [](int id) { return CachedWasteCode(id); });
    period = ResolvedReference(period, [](int id) { return BeanWithId(CachedPeriodList(), id); });
}

void ReadMirrorRow(const TBeanTableBase &table, int id, void *bean)
{
    TPooledQuery q;
    // The bean's current content plays no part in the search: the row is found by `id` alone,
    // whether or not it is marked deleted.
    q->SetSQL(table.SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    if (q->Eof())
        throw EAppError(QStringLiteral("Wpis BDO nie istnieje w bazie danych."));
    table.ReadRow(*q, bean);
}

void ResolveEntryMethods(TBdoRegisterEntry &entry)
{
    entry.recycling_method =
        ResolvedReference(entry.recycling_method, [](int id) { return CachedRecyclingMethod(id); });
    entry.disposal_method = ResolvedReference(entry.disposal_method, [](int id) { return CachedDisposalMethod(id); });
}

void ThrowAbroadWithoutCountry()
{
    throw EAppError(QStringLiteral("Nie wybrano kraju dla danych zagranicznych wpisu."));
}

void LoadAbroad(const TBeanTableBase &table, TBdoElementAbroad &abroad)
{
    ReadMirrorRow(table, abroad.Id, &abroad);
    // ReadMirrorRow has just left a placeholder with the country's id here. It is exchanged for
    // the cached bean with that id, and a row without a country stays without one.
    abroad.country =
        abroad.country ? BeanWithId(CachedList<TBdoCountry>(clkBdoCountries), abroad.country->Id) : nullptr;
}

QStringList ReadTexts(const QString &sql, const std::function<void(TFbQuery &)> &bind)
{
    TPooledQuery q;
    q->SetSQL(sql);
    bind(*q);
    q->Open();
    QStringList texts;
    for (; !q->Eof(); q->Next())
        texts << q->Fields(0).AsString();
    return texts;
}

QString SyncedEntryTypes(const std::vector<const char *> &groups, int group)
{
    // The index is checked first because operator[] does not check it: with three groups, 0 to 2
    // pass, and -1 or 3 raise the error.
    if (group < 0 || group >= int(groups.size()))
        throw EAppError(QStringLiteral("Nieznana grupa wpisów karty BDO: %1.").arg(group));
    return QLatin1String(groups[std::size_t(group)]);
}
