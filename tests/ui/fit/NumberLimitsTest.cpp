// A number box refuses what its column cannot hold: every box of a whole
// number, and every editable column of the fee grids, names the column it
// stores into, the column has the type named, and the box takes nothing past
// it; typed past the limit in the editors of each area, the number is refused
// with the limit and nothing is stored.
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "CarRules.h"
#include "CarUnit.h"
#include "CauldronUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "ContainerOrderUnit.h"
#include "FeeDataGridUnit.h"
#include "FeeMenuUnits.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "GridUtils.h"
#include "NumberColumns.h"
#include "ScreenFixture.h"
#include "SettingsBaseUnit.h"
#include "SettingsMenuUnit.h"
#include "SettingsPagesUnit.h"
#include "TemplateSettingsUnit.h"
#include "TopMenuUnit.h"
#include "UserInput.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

constexpr int Company = 199998;
constexpr int Department = 200003; // "Sortownia Swarzędz"
constexpr int Boiler = 986101;
constexpr int BoilerKind = 986106; // burning coal, in Mg
constexpr int Customer = 986102;
constexpr int Container = 986103;
constexpr int Order = 986104;
constexpr int Ordered = 986105;

class NumberLimits : public ScreenTest
{
protected:
    static int PeriodId(int year) { return year <= 2017 ? 100 + (year - 2009) : 1000001 + (year - 2018); }
    // The program started in "Sortownia Swarzędz" and the year.
    void StartIn(int year)
    {
        // A program closing writes its own year into the settings.
        Stop();
        WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(year)));
        Start();
    }
    QString LastMessage() const
    {
        return messages.isEmpty() ? QString() : messages.last().section(QStringLiteral(": "), 1);
    }
    // The row of the list with the id, clicked.
    static void ClickRowOf(TBeanListFrame &list, int id)
    {
        const int row = GridRowOfId(*list.BeanGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        list.BeanGridClickCell(row, 1);
    }
    static void ClickTab(QTabWidget *pager, const QString &caption)
    {
        QTabBar *bar = pager->tabBar();
        for (int index = 0; index < bar->count(); ++index)
            if (bar->tabText(index) == caption) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
                return;
            }
        ADD_FAILURE() << "no tab " << caption.toStdString();
    }
    // The tabs of the pages that hold the widget clicked, so that it shows.
    static void ShowPageOf(QWidget *widget)
    {
        for (QWidget *page = widget; page; page = page->parentWidget())
            if (auto *pager =
                    qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
                if (const int index = pager->indexOf(page); index >= 0)
                    QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(index).center());
    }
    // The number box of the frame that stores into the column.
    static QAbstractSpinBox *BoxOf(QWidget *frame, const char *table, const char *column)
    {
        for (QAbstractSpinBox *box : frame->findChildren<QAbstractSpinBox *>())
            if (const std::optional<TNumberColumn> named = NumberBoxColumn(box))
                if (QLatin1StringView(named->table) == QLatin1StringView(table) &&
                    QLatin1StringView(named->column) == QLatin1StringView(column))
                    return box;
        ADD_FAILURE() << "no box of " << table << "." << column;
        return nullptr;
    }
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

namespace {

// Where a number is typed and how it is saved.
struct TTypedBox
{
    QAbstractSpinBox *box = nullptr;
    QPushButton *save = nullptr;
};

} // namespace

// In an editor of each area, a number typed with the keys one past what its
// column holds (an INTEGER's 2 147 483 647), or past a narrower limit of the
// box's own, is refused with the limit when saved, and nothing is stored; a
// tenth digit is no longer dropped unseen (a QSpinBox stored 999 999 999 for
// 9 999 999 999). The limit itself is stored.
TEST_F(NumberLimits, ANumberPastItsColumnIsRefusedWithTheLimitInEachArea)
{
    Execute({QStringLiteral(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "department_id", )"
                            R"("start_date", "end_date", "quantity") VALUES (%1, 0, 'Hala', %2, %3, '2009-01-01', )"
                            R"('2091-08-25', 1))")
                 .arg(Boiler)
                 .arg(Company)
                 .arg(Department),
             QStringLiteral(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                            R"(VALUES (%1, %2, 91502, 0))")
                 .arg(BoilerKind)
                 .arg(Boiler),
             QStringLiteral(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", )"
                            R"("house_nr", "postal_code", "city", "kind", "deleted") VALUES (%1, %2, 'Eko-Dom', )"
                            R"('Eko-Dom Sp. z o.o.', 'Lipowa', '5', '62-020', 'Swarzędz', 0, 0))")
                 .arg(Customer)
                 .arg(Company),
             QStringLiteral(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
                            R"(VALUES (%1, %2, 'KP-7', 0))")
                 .arg(Container)
                 .arg(Department),
             QStringLiteral(
                 R"(INSERT INTO "ct_mt_container_order" ("id", "department_id", "period_id", "contrahent_id", )"
                 R"("wastecode_id", "number", "date", "month", "order_type", "order_status", "required_action", )"
                 R"("price_netto", "deleted") SELECT %1, %2, %3, %4, MIN("id"), 'Z/7/2025', '2025-03-03', 3, 0, 1, 0, )"
                 R"(100, 0 FROM "wastecode" WHERE "code"='15 01 01')")
                 .arg(Order)
                 .arg(Department)
                 .arg(PeriodId(2025))
                 .arg(Customer),
             QStringLiteral(R"(INSERT INTO "ct_mt_ordered_container" ("id", "order_id", "container_id", "count", )"
                            R"("prolonged", "at_customer") VALUES (%1, %2, %3, 1, 0, 0))")
                 .arg(Ordered)
                 .arg(Order)
                 .arg(Container)});
    const QString integerLimit = QStringLiteral("2\u00a0147\u00a0483\u00a0647");
    const int latestYear = LatestProductionYear();
    struct TCase
    {
        const char *where;
        std::function<TTypedBox()> open;
        QString typed;
        QString limit;  // as the message names it
        QString stored; // what the database holds, the same after the refusal
    };
    const auto vehicle = [this](const char *table, const char *column) {
        return [this, table, column] {
            StartIn(2017);
            auto *list = dynamic_cast<TCarListFrame *>(
                OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Zaświadczenia / pojazdy")));
            if (!list)
                return TTypedBox();
            QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
            auto *car = TopFrameAs<TCarFrame>();
            return car ? TTypedBox{BoxOf(car, table, column), car->SaveBeanBtn} : TTypedBox();
        };
    };
    const auto boiler = [this] {
        StartIn(2025);
        auto *menu = dynamic_cast<TFeeMenuFrame *>(
            OpenFromMenu(QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Kotły (ryczałt)")));
        if (!menu)
            return TTypedBox();
        ClickTab(menu->MenuPager, QStringLiteral("Lista kotłów"));
        auto *list = dynamic_cast<TCauldronListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
        if (!list)
            return TTypedBox();
        ClickRowOf(*list, Boiler);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TCauldronFrame>();
        return editor ? TTypedBox{editor->FQuantity, editor->SaveBeanBtn} : TTypedBox();
    };
    const auto communalReport = [this] {
        StartIn(2021);
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
            OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
        auto *list = menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
        if (!list || list->BeanGrid->Model->ShownCount() == 0)
            return TTypedBox();
        list->BeanGridClickCell(1, 1);
        list->EditBeanBtn->click();
        auto *editor = TopFrameAs<TBeanEditFrame>();
        if (!editor)
            return TTypedBox();
        QAbstractSpinBox *box = BoxOf(editor, "communal_report", "inhabitant_count");
        if (box)
            ShowPageOf(box);
        return TTypedBox{box, editor->SaveBeanBtn};
    };
    const auto orderedContainers = [this] {
        StartIn(2025);
        auto *list = dynamic_cast<TContainerOrderListFrame *>(
            OpenFromMenu(QStringLiteral("Kontenery"), QStringLiteral("Lista zleceń")));
        if (!list)
            return TTypedBox();
        ClickRowOf(*list, Order);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TContainerOrderFrame>();
        if (!editor)
            return TTypedBox();
        TBeanGrid *containers = editor->ContainerGrid->Grid;
        QTest::mouseClick(containers->View->viewport(), Qt::LeftButton, {},
                          containers->View->visualRect(containers->Model->index(0, 1)).center());
        QTest::mouseClick(editor->ContainerGrid->EditBtn, Qt::LeftButton);
        auto *line = TopFrameAs<TOrderedContainerFrame>();
        return line ? TTypedBox{line->FCount, line->SaveBeanBtn} : TTypedBox();
    };
    const auto counter = [this] {
        Stop();
        StartAs(QStringLiteral("k.wisniewska"), QStringLiteral("Odpady2024"));
        QMenu *options = form->TopMenu()->OptionsButton()->menu();
        for (QAction *action : options->actions())
            if (action->text() == QStringLiteral("Ustawienia..."))
                action->trigger();
        TSettingsForm *dialog = form->SettingsDialog();
        if (!dialog)
            return TTypedBox();
        dialog->SettingsPager->setCurrentWidget(
            dialog->SettingsPager->findChild<QWidget *>(QStringLiteral("Page%1").arg(fnEvidenceMenuFrame)));
        auto *evidence = dynamic_cast<TEvidenceMenuFrame *>(dialog->Pages().Frame(fnEvidenceMenuFrame));
        if (!evidence)
            return TTypedBox();
        evidence->Tabs().Select(fnTemplateSettingsFrame);
        auto *page = dynamic_cast<TTemplateSettingsFrame *>(evidence->Tabs().Frame(fnTemplateSettingsFrame));
        if (!page)
            return TTypedBox();
        ChooseInCombo(page->FCompany, QStringLiteral("Agro-Pol"));
        ChooseInCombo(page->FCardType, QStringLiteral("Karta odebranych nieczystości"));
        return TTypedBox{page->FYearNumber, page->SaveYearNumberBtn};
    };
    const TCase cases[] = {
        {"registers: a vehicle's plates", vehicle("car", "license_count"), QStringLiteral("2147483648"), integerLimit,
         QStringLiteral(R"(SELECT COUNT(*) FROM "car")")},
        {"registers: a vehicle's year of production, its own limit", vehicle("car", "produced"),
         QString::number(latestYear + 1), QString::number(latestYear), QStringLiteral(R"(SELECT COUNT(*) FROM "car")")},
        {"fees: a boiler's quantity", boiler, QStringLiteral("9999999999"), integerLimit,
         QStringLiteral(R"(SELECT "quantity" FROM "cauldron" WHERE "id"=%1)").arg(Boiler)},
        {"communal: the inhabitants of a report", communalReport, QStringLiteral("2147483648"), integerLimit,
         QStringLiteral(R"(SELECT LIST(COALESCE("inhabitant_count", 0)) FROM "communal_report" WHERE "deleted"=0)")},
        {"containers: the containers of an order", orderedContainers, QStringLiteral("3000000000"), integerLimit,
         QStringLiteral(R"(SELECT "count" FROM "ct_mt_ordered_container" WHERE "id"=%1)").arg(Ordered)},
        {"settings: a numbering counter, its own limit", counter, QStringLiteral("1234567890"),
         QStringLiteral("999\u00a0999\u00a0999"),
         QStringLiteral(R"(SELECT LIST("actual_number") FROM "card_number" WHERE "department_id"=200002)")},
    };
    // The limit itself is what the column holds: stored as typed (the
    // settings case, last, needs a login from then on).
    const TTypedBox quantity = boiler();
    ASSERT_TRUE(quantity.box);
    TypeOverNumber(quantity.box, QStringLiteral("2147483647"));
    QTest::mouseClick(quantity.save, Qt::LeftButton);
    EXPECT_EQ(CommittedText(QStringLiteral(R"(SELECT "quantity" FROM "cauldron" WHERE "id"=%1)").arg(Boiler)),
              QStringLiteral("2147483647"))
        << LastMessage().toStdString();

    for (const TCase &c : cases) {
        SCOPED_TRACE(c.where);
        const TTypedBox typed = c.open();
        EXPECT_TRUE(typed.box && typed.save);
        if (!typed.box || !typed.save)
            continue;
        const QString before = CommittedText(c.stored);
        TypeOverNumber(typed.box, c.typed);
        EXPECT_EQ(typed.box->text(), c.typed) << "the keys typed stay";
        messages.clear();
        QTest::mouseClick(typed.save, Qt::LeftButton);
        EXPECT_EQ(LastMessage(),
                  QStringLiteral("Wartości „%1” nie można tu wpisać: największa dopuszczalna wartość to %2.")
                      .arg(c.typed, c.limit));
        EXPECT_EQ(CommittedText(c.stored), before);
    }
}
