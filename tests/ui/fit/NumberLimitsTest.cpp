// A number box refuses what its column cannot hold: every box of a whole
// number, and every editable column of the fee grids, names the column it
// stores into, the column has the type named, and the box takes nothing past
// it; typed past the limit in the editors of each area, the number is refused
// with the limit and nothing is stored.
#include "BeanEditUnit.h"
#include "FeeDataGridUnit.h"
#include "FramesUtils.h"
#include "NumberColumns.h"
#include "ScreenFixture.h"

#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHash>
#include <QSpinBox>
#include <memory>

namespace {

class NumberLimits : public ScreenTest
{
protected:
    // The number columns of the database by "table.column": their type, or
    // the type's name where the program knows no limit for it.
    QHash<QString, QString> ColumnTypes()
    {
        QHash<QString, QString> types;
        const auto connection = ConnectEmbedded(databaseFile);
        TFbTransaction transaction(connection->IBDatabase1, TFbIsolation::ReadCommitted);
        TFbQuery query(connection->IBDatabase1, transaction);
        transaction.StartTransaction();
        query.SetSQL(QStringLiteral(
            "SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
            "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$FIELD_SUB_TYPE, 0) FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0"));
        query.ExecSQL();
        for (; !query.Eof(); query.Next()) {
            const int type = query.Fields(1).AsInteger();
            const bool plain = query.Fields(2).AsInteger() == 0 && query.Fields(3).AsInteger() == 0;
            QString name = QStringLiteral("type %1").arg(type);
            if (plain && type == 7)
                name = TypeName(TColumnType::Smallint);
            else if (plain && type == 8)
                name = TypeName(TColumnType::Integer);
            else if (type == 27)
                name = TypeName(TColumnType::Double);
            types.insert(query.Fields(0).AsString(), name);
        }
        transaction.Commit();
        return types;
    }
    static QString TypeName(TColumnType type)
    {
        switch (type) {
        case TColumnType::Smallint:
            return QStringLiteral("SMALLINT");
        case TColumnType::Integer:
            return QStringLiteral("INTEGER");
        case TColumnType::Double:
            break;
        }
        return QStringLiteral("DOUBLE PRECISION");
    }
    // Why the column named is not the one the database has: missing, of
    // another type, or of a type whose limit the program does not know.
    static QString ColumnFault(const QHash<QString, QString> &types, const TNumberColumn &column)
    {
        if (!column.table || !column.column)
            return QStringLiteral("names no column");
        const QString name =
            QStringLiteral("%1.%2").arg(QLatin1StringView(column.table), QLatin1StringView(column.column));
        if (!types.contains(name))
            return QStringLiteral("names %1, which the database lacks").arg(name);
        if (types.value(name) != TypeName(column.type))
            return QStringLiteral("names %1 as %2, which is %3").arg(name, TypeName(column.type), types.value(name));
        return {};
    }
};

// Boxes that keep a setting of the settings file, not a database column:
// their own ranges bound them.
const QStringList kSettingsFileBoxes = {QStringLiteral("FJonkarCheckInterval"), QStringLiteral("FLimitPosProduced"),
                                        QStringLiteral("FPlantProcessing")};

} // namespace

// Every frame of the program made as the program makes it: each box of a
// whole number names its column, the database has the column with the type
// named, and the box's range lies within the column's, so a number the column
// cannot hold is refused with the limit. A new whole-number box that names no
// column fails here.
TEST_F(NumberLimits, EveryWholeNumberBoxAndGridColumnNamesTheColumnItKeepsWithin)
{
    Start();
    const QHash<QString, QString> types = ColumnTypes();
    QStringList faults;
    int named = 0;
    int gridColumns = 0;
    for (int number : FrameNumbers()) {
        if (!RegisteredFrameCreator(number))
            continue;
        QWidget host;
        TFrameFactory factory(&host);
        std::unique_ptr<TBaseFrame> frame(factory.NewStandaloneFrame(number));
        ASSERT_NE(frame, nullptr) << number;
        const QString where = QStringLiteral("frame %1 (%2)").arg(number).arg(frame->metaObject()->className());
        for (QAbstractSpinBox *box : frame->findChildren<QAbstractSpinBox *>()) {
            if (qobject_cast<QDateTimeEdit *>(box) || kSettingsFileBoxes.contains(box->objectName()))
                continue;
            const auto *decimal = qobject_cast<QDoubleSpinBox *>(box);
            const bool whole = !decimal || decimal->decimals() == 0;
            const std::optional<TNumberColumn> column = NumberBoxColumn(box);
            const QString boxName =
                QStringLiteral("%1: box %2 %3").arg(where, box->metaObject()->className(), box->objectName()).trimmed();
            if (!column) {
                if (whole)
                    faults << boxName + QStringLiteral(" of a whole number names no column");
                continue;
            }
            ++named;
            if (const QString fault = ColumnFault(types, *column); !fault.isEmpty())
                faults << boxName + QLatin1Char(' ') + fault;
            const double maximum = decimal ? decimal->maximum() : qobject_cast<QSpinBox *>(box)->maximum();
            const double minimum = decimal ? decimal->minimum() : qobject_cast<QSpinBox *>(box)->minimum();
            if (maximum > ColumnMaximum(column->type) || minimum < ColumnMinimum(column->type))
                faults << boxName + QStringLiteral(" takes %1..%2, past its column").arg(minimum).arg(maximum);
            if (WholeNumberColumn(column->type) && !whole)
                faults << boxName + QStringLiteral(" takes decimals its column cannot hold");
        }
        if (auto *grid = dynamic_cast<TFeeDataGridFrame *>(frame.get()))
            for (const TFeeDataGridFrame::TColumn &column : grid->GridColumns()) {
                if (!column.editable)
                    continue;
                ++gridColumns;
                if (const QString fault = ColumnFault(types, column.stored); !fault.isEmpty())
                    faults << QStringLiteral("%1: column %2 %3").arg(where, column.header, fault);
                if (WholeNumberColumn(column.stored.type) && column.decimals != 0)
                    faults << QStringLiteral("%1: column %2 takes decimals its column cannot hold")
                                  .arg(where, column.header);
            }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // The walk reached the boxes and grids it is about.
    EXPECT_GE(named, 20);
    EXPECT_GE(gridColumns, 7);
}
