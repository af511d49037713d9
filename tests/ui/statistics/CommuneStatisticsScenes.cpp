// The pictures of the commune statistics up to 2016 (60) and of the
// liquid-waste statistics (67): "Sortownia Swarzędz" in 2016 with two
// communes, their communal cards and liquid-waste cards.
#include "BaseFrameUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QComboBox>

namespace {

// Stores a fixed set of rows for 2016 and brings one of two statistics panels to the state in
// which its picture is taken. Both scenes go through ShowCommuneStatistics, which stores the rows
// on its first call, picks the department and the year, opens the panel from the menu and chooses
// all communes. The rows have to be in place before the panel opens, as its commune list and
// figures come from them.
void StoreCommuneStatisticsRows()
{
    RunInWriteTransaction([] {
        // The order matters to a reader and to any link between the tables: a card comes before
        // the entries that name its id. The rows share one department and one period, the ones
        // picked for the picture. The three collected masses of waste code 4049 are 412.35 + 57.8
        // + 128.4 = 598.55 over both communes.
        for (const char *row : {
                 R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                 R"("period_id", "deleted") VALUES (796001, 7, 443, 2791, 200003, 107, 0))",
                 R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                 R"("period_id", "deleted") VALUES (796002, 7, 455, 2860, 200003, 107, 0))",
                 R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                 R"("communal_keo_type", "commune_id", "deleted") VALUES (796010, '1/2016/K', 200003, 107, 4049, -1, )"
                 R"(0, 2791, 0))",
                 R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "community_mass", "commune_kind", )"
                 R"("connected_type", "deleted") VALUES (796011, 796010, 10, '2016-03-01', 412.35, 0, 0, 0))",
                 R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "community_mass", "commune_kind", )"
                 R"("connected_type", "deleted") VALUES (796012, 796010, 10, '2016-03-02', 57.8, 1, 0, 0))",
                 R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                 R"("communal_keo_type", "commune_id", "deleted") VALUES (796020, '2/2016/K', 200003, 107, 3722, -1, )"
                 R"(1, 2791, 0))",
                 R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "received_mass", "commune_kind", )"
                 R"("connected_type", "deleted") VALUES (796021, 796020, 9, '2016-04-01', 3.125, 0, 0, 0))",
                 R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                 R"("communal_keo_type", "commune_id", "deleted") VALUES (796030, '3/2016/K', 200003, 107, 4049, -1, )"
                 R"(0, 2860, 0))",
                 R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "community_mass", "commune_kind", )"
                 R"("connected_type", "deleted") VALUES (796031, 796030, 10, '2016-05-01', 128.4, 0, 0, 0))",
                 R"(INSERT INTO "ozb" ("id", "number", "department_id", "period_id", "commune_id", "deleted") )"
                 R"(VALUES (796040, 'N/1/2016', 200003, 107, 2791, 0))",
                 R"(INSERT INTO "ozb_element" ("id", "ozb_id", "contrahent_id", "type", "mass", "date", "deleted") )"
                 R"(VALUES (796041, 796040, 300010, 0, 36.5, '2016-02-02', 0))",
                 R"(INSERT INTO "ozb_element" ("id", "ozb_id", "contrahent_id", "type", "mass", "date", "deleted") )"
                 R"(VALUES (796042, 796040, 300010, 1, 30, '2016-02-20', 0))",
                 R"(INSERT INTO "ozb_element" ("id", "ozb_id", "contrahent_id", "type", "mass", "date", "deleted") )"
                 R"(VALUES (796043, 796040, 300011, 1, 6.25, '2016-03-03', 0))",
             }) {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QString::fromUtf8(row));
            q.ExecSQL();
        }
    });
}

// The rows once, the year 2016, the screen, and "Wszystkie gminy" chosen.
void ShowCommuneStatistics(TMainForm &form, const QString &button)
{
    // Shared by both scenes, which may run in one process: a second insert would repeat the same
    // fixed ids. The flag is set after the insert, so a store that throws is tried again by the
    // next scene.
    static bool stored = false;
    if (!stored) {
        StoreCommuneStatisticsRows();
        stored = true;
    }
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2016")));
    form.resize(1366, 698);
    // Frames left by an earlier scene are closed, so that the panel is opened afresh with the
    // department and year just picked.
    form.CloseAllChildFrames();
    TBaseFrame *frame = OpenFromMenu(form, QStringLiteral("Komunalne"), button);
    // The box is found by its object name, which serves both panels without knowing their classes.
    // With no frame, no box or an empty box the scene ends here and the picture shows whatever is
    // open.
    QComboBox *communes = frame ? frame->findChild<QComboBox *>(QStringLiteral("FCommune")) : nullptr;
    if (!communes || communes->count() == 0)
        return;
    // The last item is the one for all communes. Setting the index in code does not make QComboBox
    // emit activated, which is kept for a user's choice, so the signal is sent by hand to have the
    // panel load its figures.
    communes->setCurrentIndex(communes->count() - 1);
    Q_EMIT communes->activated(communes->count() - 1);
}

// A static object, built before main starts; the lambda just holds the steps, and the form is
// handed to it when the scene is run.
TAddScene communeStatistics{QStringLiteral("communal-statistics-60"), [](TMainForm &form) {
                                ShowCommuneStatistics(form, QStringLiteral("Statystyki komunalne"));
                            }};
TAddScene ozbStatistics{QStringLiteral("ozb-statistics-67"), [](TMainForm &form) {
                            ShowCommuneStatistics(form, QStringLiteral("Statystyki nieczystości"));
                        }};

} // namespace
