/*
 * Starts a sandbox BDO, seeds it and the database, and drives the real frames through their
 * widgets. SetUp prepares what has to exist before the login: the user, the API key, the settings
 * file and the id of the current year's period. StartAsAdmin then logs in and points the running
 * session at the sandbox; tests insert rows of their own before or after it. The Open helpers
 * build on one another, from list to report to section, and hand back null when a step fails, so
 * callers check the pointer. The register helpers share one id counter and need the period id that
 * SetUp reads.
 */
#pragma once

// The program on the sample rows, logged in as a user with EKO-TRANS's API
// key, working in the current year; BDO is the sandbox holding the sample
// report (BdoWasteReportRows.h). The report screens are reached as the
// officer reaches them: "Ewidencja" › "Sprawozdania", the page "Odpady-BDO",
// the report's row and the editor's section pages. The tests add the
// register (KEO and communal KEO cards of the year) they need.
#include "BdoApiWasteReportBFUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoRestWasteReportUnit.h"
#include "BdoWasteReportListUnit.h"
#include "BdoWasteReportRows.h"
#include "BdoWasteReportSectionIUnit.h"
#include "BdoWasteReportSectionXIIUnit.h"
#include "BdoWasteReportSectionXIUnit.h"
#include "BdoWasteReportUnit.h"
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "DialogCodes.h"
#include "EvidenceReportMenuUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ScreenFixture.h"
#include "TestText.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

class BdoWasteReportTest : public ScreenTest
{
protected:
    // Id of the sample report's row, which OpenReport opens unless a test passes another.
    static constexpr int kReport = 720001;
    static constexpr int kPoznan = 199999;
    static constexpr int kSwarzedz = 200003;

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Started first because its base address goes into the settings below. When the ASSERT
        // fails, GoogleTest leaves SetUp and does not run the test body.
        ASSERT_TRUE(sandbox.Start());
        BdoWasteReportRows::LoadSandbox(sandbox);
        AddUser(6201, S("admin"), S("Adm1n!"), true);
        // The key belongs to user 6201 and company 199998. The new-report test deletes this row by
        // its id 720201 to get a company without a key.
        Execute({S(R"(INSERT INTO "bdo_user_auth" ("id", "user_id", "company_id", "client_id", "client_secret", )"
                   R"("deleted") VALUES (720201, 6201, 199998, '%1', '%2', 0))")
                     .arg(BdoCardRows::ClientId, BdoCardRows::ClientSecret)});
        WriteSettings(S("[BDO]\r\nBdoApiAddress=") + sandbox.BaseAddress() + S("\r\n"));
        // Looked up by the year as its name, so the fixture follows the clock; report and register
        // rows inserted later carry this id.
        period = Number(S(R"(SELECT "id" FROM "period" WHERE "period_name"='%1')").arg(QDate::currentDate().year()));
    }

    // Needs SetUp's user, key and sandbox. An ASSERT that fails in here ends this method only, not
    // the test that called it.
    void StartAsAdmin()
    {
        StartAs(S("admin"), S("Adm1n!"));
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        const QString year = QString::number(QDate::currentDate().year());
        if (periods->currentText() != year)
            periods->Pick(periods->findText(year));
        Settings().BdoApiAddress = sandbox.BaseAddress();
        // Time-outs come quickly here.
        TBdoHttpClient &client = BdoApiWasteReportBFInstance().Rest().Client();
        // The time-out case in BdoWasteReportListTest.cpp delays the answer by 2500, so this value
        // has to stay below that for the case to hit the time-out.
        client.ReceiveTimeout = 1500;
        client.RateLimitWait = 1;
        // Collects the notices in toasts for the tests to compare. The lambda holds this, so it
        // must not be called once the fixture is gone.
        MainServices().ShowToast = [this](const QString &text) { toasts << text; };
        // BDO's dictionaries, as "Pobierz słowniki z BDO" fetches them.
        const TBdoDictionaryOutcome fetched = FetchBdoDictionaries(BdoCardRows::ClientId, BdoCardRows::ClientSecret);
        ASSERT_TRUE(fetched.done) << fetched.message.toStdString();
        // The dictionary fetch has left its requests in the sandbox's log; without this Sent would
        // start from more than the test itself caused.
        sandbox.ClearRequests();
    }

    // ---- as the officer goes
    TBdoWasteReportListFrame *OpenReportList()
    {
        TBaseFrame *top = OpenFromMenu(S("Ewidencja"), S("Sprawozdania"));
        auto *menu = dynamic_cast<TEvidenceReportMenuFrame *>(top);
        EXPECT_NE(menu, nullptr) << "the top frame is another";
        if (!menu)
            return nullptr;
        EXPECT_EQ(menu->MenuPager->tabText(TEvidenceReportMenuFrame::BdoWastePage), S("Odpady-BDO"));
        menu->MenuPager->setCurrentIndex(TEvidenceReportMenuFrame::BdoWastePage);
        return dynamic_cast<TBdoWasteReportListFrame *>(menu->MadePageFrame(TEvidenceReportMenuFrame::BdoWastePage));
    }
    static void ChooseRow(TBeanListFrame &list, int id)
    {
        // GridRowOfId gives 0 for an id that is not shown, and found rows lie above 0. CellText of
        // the model counts its rows from 0 instead.
        const int row = GridRowOfId(*list.BeanGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        list.BeanGridClickCell(row, 1);
    }
    // The report of the list opened with "Edytuj".
    TBdoWasteReportFrame *OpenReport(int id = kReport)
    {
        TBdoWasteReportListFrame *list = OpenReportList();
        if (!list)
            return nullptr;
        ChooseRow(*list, id);
        list->EditBeanBtn->click();
        return TopFrameAs<TBdoWasteReportFrame>();
    }
    // Switches the page before asking for its frame. F has to be the frame type of that page, as
    // the three helpers below pair them; otherwise the cast gives null and the EXPECT reports it.
    template <class F> F *OpenSection(TBdoWasteReportFrame &editor, int page)
    {
        editor.Pager->setCurrentIndex(page);
        auto *section = dynamic_cast<F *>(editor.SectionFrame(page));
        EXPECT_NE(section, nullptr);
        return section;
    }
    TBdoWasteReportSectionIListFrame *OpenSectionI(int id = kReport)
    {
        TBdoWasteReportFrame *editor = OpenReport(id);
        return editor ? OpenSection<TBdoWasteReportSectionIListFrame>(*editor, TBdoWasteReportFrame::Section1Page)
                      : nullptr;
    }
    TBdoWasteReportSectionXIListFrame *OpenSectionXI()
    {
        TBdoWasteReportFrame *editor = OpenReport();
        return editor ? OpenSection<TBdoWasteReportSectionXIListFrame>(*editor, TBdoWasteReportFrame::Section11Page)
                      : nullptr;
    }
    TBdoWasteReportSectionXIIListFrame *OpenSectionXII()
    {
        TBdoWasteReportFrame *editor = OpenReport();
        return editor ? OpenSection<TBdoWasteReportSectionXIIListFrame>(*editor, TBdoWasteReportFrame::Section12Page)
                      : nullptr;
    }
    static QStringList ColumnTexts(const TBeanListFrame &list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            texts << list.BeanGrid->Model->CellText(row, column);
        return texts;
    }

    // ---- the register of the year
    int Keo(int department, int wasteCode, bool communal = false)
    {
        const int id = ++m_nextId;
        // The id fills both places of %1: the first card made gets id 725001 and number
        // 725001/KEO. Flags are stored as -1 for true and 0 for false.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("is_ex", "deleted") VALUES (%1, '%1/KEO', %2, %3, %4, %5, 0, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(period)
                     .arg(wasteCode)
                     .arg(communal ? -1 : 0)});
        return id;
    }
    // A produced entry (type 1) of a produced type; services name their commune of Poznań's poviat.
    int Produced(int keo, int producedType, double mass, int commune = 0)
    {
        const int id = ++m_nextId;
        // Three cases: 2860 gives "7, 455, 2860" and another positive commune, say 2900, gives "7,
        // 443, 2900"; a negative one names the voivodship alone, "7, NULL, NULL"; 0 leaves the
        // place out.
        const QString place = commune > 0   ? S("7, %1, %2").arg(commune == 2860 ? 455 : 443).arg(commune)
                              : commune < 0 ? S("7, NULL, NULL")
                                            : S("NULL, NULL, NULL");
        // The single %5 fills three columns, so place must hold exactly three values separated by
        // commas.
        Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "produced_type", )"
                   R"("produced_mass", "pgo_voivodship_id", "pgo_poviat_id", "pgo_commune_id", "deleted") VALUES )"
                   R"((%1, %2, 1, 0, CURRENT_DATE, %3, %4, %5, 0))")
                     .arg(id)
                     .arg(keo)
                     .arg(producedType)
                     .arg(mass)
                     .arg(place)});
        return id;
    }
    // A receipt (type 2) of collected waste.
    int Received(int keo, double mass, int type = 2)
    {
        const int id = ++m_nextId;
        Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
                   R"("deleted") VALUES (%1, %2, %3, 0, CURRENT_DATE, %4, 0))")
                     .arg(id)
                     .arg(keo)
                     .arg(type)
                     .arg(mass)});
        return id;
    }

    QString Text(const QString &sql) { return CommittedText(sql); }
    qint64 Number(const QString &sql) { return Text(sql).toLongLong(); }
    // The messages shown, without the dialog kind.
    QStringList Shown() const
    {
        // Cuts at the first ": " only, so "kind: a: b" becomes "a: b". A message without that
        // separator becomes an empty text.
        QStringList texts;
        for (const QString &message : messages)
            texts << message.section(QStringLiteral(": "), 1);
        return texts;
    }
    QString Endpoint(const QString &path) const
    {
        return TBdoSandbox::WasteReportEndpoint(QDate::currentDate().year(), path);
    }
    // Counts what the sandbox logged for the path since StartAsAdmin cleared the log.
    int Sent(const QString &path) const { return int(sandbox.Requests(Endpoint(path)).size()); }

    TBdoSandbox sandbox;
    QStringList toasts;
    qint64 period = 0;

private:
    // Raised before use and shared by cards and their entries, so an id is never given twice
    // within a test.
    int m_nextId = 725000;
};
