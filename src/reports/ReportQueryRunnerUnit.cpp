/*
 * Runs one SQL text with named parameters and returns the whole result in memory. The text is set
 * first, then its parameters are bound, then the query is opened and read to its end, so the
 * caller gets plain values and no open cursor.
 */
#include "ReportQueryRunnerUnit.h"

#include "DataUtils.h"
#include "FbQuery.h"
#include "SlowdownProbe.h"

#include <QDate>
#include <QDateTime>

namespace {

// The variant's own type picks the setter. The null test comes first because converting an empty
// variant would bind 0 or an empty text instead of NULL; a type not listed is bound as its text.
void BindReportParam(TFbParam &param, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        param.SetNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        param.SetBoolean(value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        param.SetInt64(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        param.SetDouble(value.toDouble());
        break;
    case QMetaType::QDate:
        param.SetDate(value.toDate());
        break;
    case QMetaType::QDateTime:
        param.SetDateTime(value.toDateTime());
        break;
    default:
        param.SetString(value.toString());
        break;
    }
}

} // namespace

TQueryResult TDbReportQueryRunner::RunQuery(const QString &sql, const QVariantMap &params)
{
    SLOWDOWN_PROBE("TDbReportQueryRunner::RunQuery");
    TPooledQuery q;
    q->SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        BindReportParam(q->ParamByName(it.key()), it.value());
    q->Open();
    TQueryResult result;
    const int columns = q->FieldCount();
    // The names are taken before the row loop, so a result without rows still tells its columns.
    for (int i = 0; i < columns; ++i)
        result.columns << q->Fields(i).Name();
    for (; !q->Eof(); q->Next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q->Fields(i).AsVariant();
        result.rows.push_back(std::move(row));
    }
    return result;
}
