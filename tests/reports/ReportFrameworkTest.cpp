/*
 * Checks the layer between the program and the report engine: the host with its data set slots,
 * the standard variables, queries and templates loaded from resources, the flow that outputs a
 * report, and the entries that start each printout. A fake host and a fake query runner stand in
 * for the database and record what reaches them, and hooks take the place of the preview and the
 * message box. Several of the things under test are global (the footer switch, the settings, the
 * table of print routines, the hooks), so the fixtures set them up and put back those that would
 * disturb a later test.
 */
#include "ApplicationSettingsUnit.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportPreview.h"
#include "ReportTestKit.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportHostTest, HasThreeNamedDataSetSlots)
{
    // Slots count from 1 to 3; a number outside that range gives a null pointer and no error.
    TFakeReportHost host;
    EXPECT_EQ(host.GetDataSet(0), nullptr);
    EXPECT_EQ(host.GetDataSet(4), nullptr);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(host.GetDataSet(i)->UserName(), QStringLiteral("frxDBDataset%1").arg(i));
    // a report made by the host prints what a routine puts into a slot
    auto report = host.CreateReport();
    // The data set goes into the slot after the report was made and is still found, so the report
    // has to look through the slot when asked. The name is given in capitals to show that letter
    // case does not matter.
    auto ds = MakeDataSet({"n:int"}, {{5}});
    host.GetDataSet(2)->SetDataSet(ds);
    EXPECT_EQ(report->FindDataSet(QStringLiteral("FRXDBDATASET2")), ds);
    EXPECT_EQ(report->QueryRunner(), &host.runner);
    EXPECT_EQ(report->ExportFilters.size(), 2u);
}

TEST(ReportHostTest, ResourceQueryCarriesTheWholeTextOnTheMainConnection)
{
    TFakeReportHost host;
    auto query = host.CreateResourceQuery(QStringLiteral("SQL_TEST_TWO"));
    EXPECT_EQ(query->Sql(), QString::fromUtf8(ReadRcData(QStringLiteral("SQL_TEST_TWO"))));
    // Creating the query must not run it: parameters are set while it is closed, and the runner
    // sees a single call, made by Open().
    EXPECT_FALSE(query->IsOpen());
    query->SetParamValue(QStringLiteral("communal_report_id"), 12);
    query->SetParamValue(QStringLiteral("name"), QStringLiteral("x"));
    query->Open();
    ASSERT_EQ(host.runner.calls.size(), 1u);
    EXPECT_EQ(host.runner.calls[0].params.value(QStringLiteral("communal_report_id")), QVariant(12));
    EXPECT_THROW(host.CreateResourceQuery(QStringLiteral("SQL_NONE")), EAppError);
}

// ShowReportFooter is global, so its value is saved before each test and put back afterwards. The
// small template holds one object for each case of the name comparison.
class StandardVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = ShowReportFooter;
        CreateSettings();
        Settings().User = QStringLiteral("SYSDBA");
        Settings().Password = QStringLiteral("tajne'haslo");
        // MFooterBand and MFooter1 count as footer objects. mfooter2 differs in letter case and
        // MFoote is one letter short, so both must keep the visibility the template gives them:
        // the first visible, the second hidden.
        report.LoadFromXml(
            QByteArrayLiteral("<report><page><band kind=\"title\" name=\"MFooterBand\" height=\"5\">"
                              "<text name=\"MFooter1\" width=\"50\" height=\"5\">[footer]</text>"
                              "<text name=\"mfooter2\" width=\"50\" height=\"5\">x</text>"
                              "<text name=\"MFoote\" width=\"50\" height=\"5\" visible=\"false\">y</text>"
                              "</band></page></report>"),
            QStringLiteral("footer"));
    }
    void TearDown() override { ShowReportFooter = saved; }

    bool saved = true;
    TReport report;
};

TEST_F(StandardVariablesTest, FooterOnShowsTheFooterObjects)
{
    ShowReportFooter = true;
    FillStandardReportVariables(report);
    // The expected version is built with the same function the code relies on, so a new program
    // version does not break the test. The prefix has five characters, so a longer text proves
    // that a number follows it.
    const QString version = QStringLiteral("ver. ") + FormatFileVersion(QString(), QStringLiteral("%d.%d.%d.%d"));
    EXPECT_TRUE(version.size() > 5);
    EXPECT_EQ(report.Variable(QStringLiteral("program_name")).toString(), QStringLiteral("Veltrano - Tavorin odpadów"));
    EXPECT_EQ(report.Variable(QStringLiteral("program_version")).toString(), version);
    EXPECT_EQ(report.Variable(QStringLiteral("footer")).toString(),
              QStringLiteral("Wydruk z programu Veltrano - Tavorin odpadów ") + version);
    EXPECT_EQ(report.Variable(QStringLiteral("db_user")).toString(), QStringLiteral("SYSDBA"));
    // Variables can be printed by any template, so the password must not become one, although the
    // user name does.
    EXPECT_FALSE(report.HasVariable(QStringLiteral("db_password")));
    EXPECT_TRUE(report.FindComponent(QStringLiteral("MFooterBand"))->visible);
    EXPECT_TRUE(report.FindComponent(QStringLiteral("MFooter1"))->visible);
    // Switching the footer on shows the matching names and does not reveal an object that the
    // template hides.
    EXPECT_FALSE(report.FindComponent(QStringLiteral("MFoote"))->visible);
}

TEST_F(StandardVariablesTest, FooterOffHidesOnlyTheFooterObjects)
{
    ShowReportFooter = false;
    FillStandardReportVariables(report);
    EXPECT_EQ(report.Variable(QStringLiteral("footer")).toString(), QString());
    EXPECT_FALSE(report.FindComponent(QStringLiteral("MFooterBand"))->visible);
    EXPECT_FALSE(report.FindComponent(QStringLiteral("MFooter1"))->visible);
    // the comparison is exact: other names keep their visibility
    EXPECT_TRUE(report.FindComponent(QStringLiteral("mfooter2"))->visible);
    // The page is still produced, but without items: mfooter2 is itself visible, yet it lies in
    // the hidden band and is not printed with it.
    report.PrepareReport();
    EXPECT_EQ(report.Prepared().PageCount(), 1);
    EXPECT_TRUE(report.Prepared().Page(0).items.empty());
}

// Starts each test with a report that has one query, Query1, without SQL or parameters;
// LoadReportQueryFromResource has to supply both.
class ReportQueryResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report.LoadFromXml(QByteArrayLiteral("<report><query name=\"Query1\"/><page/></report>"), QStringLiteral("q"));
    }
    // Dereferences the result of FindQuery, so it may be called only while the report holds
    // Query1.
    TReportQuery &Query() { return *report.FindQuery(QStringLiteral("Query1")); }

    TReport report;
};

TEST_F(ReportQueryResourceTest, BindsEveryParameterOfTheListToItsVariable)
{
    // The parameter list comes from a second resource, named after the SQL with _PARAMS added.
    // Each use of a name in the SQL gets its own entry, and both uses of communal_report_id take
    // their type and expression from the list.
    LoadReportQueryFromResource(report, QStringLiteral("Query1"), QStringLiteral("SQL_TEST_TWO"));
    const auto &params = Query().Params();
    ASSERT_EQ(params.size(), 3u) << "both uses of the name count, the text literal does not";
    EXPECT_EQ(params[0].name, QStringLiteral("communal_report_id"));
    EXPECT_EQ(params[1].name, QStringLiteral("communal_report_id"));
    for (int i : {0, 1}) {
        EXPECT_EQ(params[size_t(i)].dataType, TReportFieldType::Integer);
        EXPECT_EQ(params[size_t(i)].expression, QStringLiteral("communal_report_id"));
    }
    EXPECT_EQ(params[2].name, QStringLiteral("name"));
    // The expression need not equal the parameter name: name is filled from the variable
    // person_name.
    EXPECT_EQ(params[2].expression, QStringLiteral("person_name")) << "a quoted field";

    TFakeQueryRunner runner;
    report.SetQueryRunner(&runner);
    report.SetVariable(QStringLiteral("communal_report_id"), 41);
    report.SetVariable(QStringLiteral("person_name"), QStringLiteral("Nowak"));
    TReportQuery &q = Query();
    // The least context that lets the query evaluate its parameters: names are looked up in the
    // report's variables, and the result tells whether the name exists. Fields and aggregates give
    // an empty value, as the expressions used here need neither.
    struct Context : IReportExpressionContext
    {
        TReport &r;
        explicit Context(TReport &report) : r(report) {}
        bool Variable(const QString &n, QVariant &v) override
        {
            v = r.Variable(n);
            return r.HasVariable(n);
        }
        QVariant Field(const QString &, const QString &) override { return {}; }
        QVariant Aggregate(const TAggregateCall &) override { return {}; }
    } context(report);
    q.Open(&context);
    ASSERT_EQ(runner.calls.size(), 1u);
    // The variable was set as an int and arrives as a 64-bit integer, which is what the expected
    // value has to hold.
    EXPECT_EQ(runner.calls[0].params.value(QStringLiteral("communal_report_id")), QVariant(qlonglong(41)));
    EXPECT_EQ(runner.calls[0].params.value(QStringLiteral("name")), QVariant(QStringLiteral("Nowak")));
}

TEST_F(ReportQueryResourceTest, NeedsNoListForAQueryWithoutParameters)
{
    // The query is found although its name is written in small letters. SQL without parameters
    // loads without a _PARAMS resource, unlike SQL_TEST_ONE in the next test.
    LoadReportQueryFromResource(report, QStringLiteral("query1"), QStringLiteral("SQL_TEST_NOPARAMS"));
    EXPECT_TRUE(Query().Params().empty());
    EXPECT_TRUE(Query().Sql().startsWith(QStringLiteral("SELECT 1")));
}

TEST_F(ReportQueryResourceTest, ReportsEachFaultWithItsClassAndMessage)
{
    // Turns the outcome into a pair of class name and message, so that one comparison checks both.
    // The specific classes are caught before EAppError; in the other order, those derived from it
    // would be reported as the general class. A load that succeeds gives none.
    const auto message = [this](const char *query, const char *resource) -> std::pair<std::string, QString> {
        try {
            LoadReportQueryFromResource(report, QString::fromLatin1(query), QString::fromLatin1(resource));
        } catch (const EQueryNotFound &e) {
            return {"EQueryNotFound", e.Message()};
        } catch (const EWrongParameterFormatInResource &e) {
            return {"EWrongParameterFormatInResource", e.Message()};
        } catch (const EUnknownParameterType &e) {
            return {"EUnknownParameterType", e.Message()};
        } catch (const EAppError &e) {
            return {"EAppError", e.Message()};
        }
        return {"none", QString()};
    };
    // Each message names the thing at fault: the query that was not found, the list resource with
    // the bad line, or the type that is not known.
    EXPECT_EQ(message("Query2", "SQL_TEST_ONE"),
              std::make_pair(std::string("EQueryNotFound"), QStringLiteral("Query2")));
    EXPECT_EQ(message("Query1", "SQL_TEST_BADLINE"), std::make_pair(std::string("EWrongParameterFormatInResource"),
                                                                    QStringLiteral("SQL_TEST_BADLINE_PARAMS")));
    EXPECT_EQ(message("Query1", "SQL_TEST_BADTYPE"),
              std::make_pair(std::string("EUnknownParameterType"), QStringLiteral("ftFloat")));
    EXPECT_EQ(message("Query1", "SQL_TEST_ONE").first, "EAppError") << "SQL_TEST_ONE_PARAMS does not exist";
    EXPECT_EQ(message("Query1", "SQL_MISSING").first, "EAppError");
}

TEST(FreePdfFileNameTest, PutsTheNumberBeforeTheSuffix)
{
    TTestFolder folder;
    // x.pdf and x (1).pdf are both taken, so the next free name is x (2).pdf. A name without a
    // suffix gets the number at its end. The point in the folder a.b must not be taken for the
    // start of a suffix, and the 12 in keo 12.pdf belongs to the name and is not counted up.
    const QString taken[] = {"x.pdf", "x (1).pdf", "bez", "a.b/keo 12.pdf"};
    for (const QString &name : taken)
        folder.WriteFile(name, "%PDF");
    EXPECT_EQ(FreePdfFileName(folder.Path("x.pdf")), folder.Path("x (2).pdf"));
    EXPECT_EQ(FreePdfFileName(folder.Path("y.pdf")), folder.Path("y.pdf"));
    EXPECT_EQ(FreePdfFileName(folder.Path("bez")), folder.Path("bez (1)"));
    EXPECT_EQ(FreePdfFileName(folder.Path("a.b/keo 12.pdf")), folder.Path("a.b/keo 12 (1).pdf"));
}

// Points the data folder at a temporary one, so that user copies of templates are looked for in
// its reports subfolder and not among real data.
class TemplateLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateSettings();
        Settings().DataFolder = folder.Path();
    }
    TTestFolder folder;
};

TEST_F(TemplateLookupTest, UserCopyOverridesTheBuiltInTemplateWhereAllowed)
{
    // The user copy is the template name with _custom.xml added, found whatever its letter case.
    // The name attribute shows which template was loaded: mine from the file, sample from the
    // built-in one, which is used when the last argument forbids user copies.
    folder.WriteFile(QStringLiteral("reports/SAMPLE_Custom.XML"),
                     "<report name=\"mine\"><page><band kind=\"title\" name=\"T\" height=\"5\"/></page></report>");
    TReport report;
    LoadReportTemplate(report, QStringLiteral("Sample"), true);
    EXPECT_EQ(report.TemplateName(), QStringLiteral("mine"));
    LoadReportTemplate(report, QStringLiteral("Sample"), false);
    EXPECT_EQ(report.TemplateName(), QStringLiteral("sample"));
}

TEST_F(TemplateLookupTest, OldCopiesAreIgnoredWithALogLine)
{
    // The log has to be started before the load, or the line about the old copy would have nowhere
    // to go.
    StartLogFile();
    folder.WriteFile(QStringLiteral("reports/sample_custom.fr3"), "<TfrxReport/>");
    TReport report;
    LoadReportTemplate(report, QStringLiteral("sample"), true);
    EXPECT_EQ(report.TemplateName(), QStringLiteral("sample"));
    EXPECT_TRUE(folder.LogMessages().join(QLatin1Char('\n')).contains(QStringLiteral("sample_custom.fr3")));
}

TEST_F(TemplateLookupTest, ADamagedUserCopyFailsInTheLoader)
{
    folder.WriteFile(QStringLiteral("reports/sample_custom.xml"), "<report><page>");
    TReport report;
    // A broken user copy is an error and is not quietly replaced by the built-in template;
    // otherwise the user would get a different printout without knowing why.
    EXPECT_THROW(LoadReportTemplate(report, QStringLiteral("sample"), true), EAppError);
    EXPECT_THROW(LoadReportTemplate(report, QStringLiteral("no_such_template"), false), EAppError);
}

// The flow leaves the main connection open whatever the routine did.
class ReportFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes the place of the preview window and notes how many pages it would have shown. It
        // captures the fixture, so TearDown has to clear it before the fixture is gone.
        ReportPreviewHook = [this](TReport &report) { shownPages.push_back(report.Prepared().PageCount()); };
    }
    void TearDown() override { ReportPreviewHook = nullptr; }

    TFakeReportHost host;
    std::vector<int> shownPages;
};

TEST_F(ReportFlowTest, RestoresTheConnectionOnEveryPath)
{
    // The rows combine a connection that was open or closed at the start with a routine that may
    // disconnect, fail or do both.
    const struct
    {
        bool connectedBefore;
        bool routineDisconnects;
        bool routineFails;
    } cases[] = {
        {true, false, false}, {true, true, false}, {false, false, false}, {true, true, true}, {false, false, true},
    };
    for (const auto &c : cases) {
        host.connected = c.connectedBefore;
        host.commits = 0;
        // The flow lives inside the try block, so its destructor has run before the checks below,
        // at the end of the block or while the exception unwinds. That is how the connection comes
        // back even when Finish() is not reached.
        try {
            TReportFlow flow(host);
            flow.LoadTemplate(QStringLiteral("sample"));
            if (c.routineDisconnects)
                host.DisconnectDB();
            if (c.routineFails)
                throw EAppError(QStringLiteral("przerwany wydruk"));
            flow.Finish();
        } catch (const EAppError &) {
        }
        EXPECT_TRUE(host.connected);
        // One commit is expected where the connection was open at the start and the routine left
        // it open. The first row gives 1, the other four give 0.
        EXPECT_EQ(host.commits, c.connectedBefore && !c.routineDisconnects ? 1 : 0);
    }
}

TEST_F(ReportFlowTest, ShowsOneDocumentOrThePreparedPages)
{
    {
        TReportFlow flow(host);
        flow.LoadTemplate(QStringLiteral("sample"));
        FillSampleReport(flow.Report(), host, 2);
        flow.SetDocTemplate(QStringLiteral("sample.rtf"));
        // With false, Output prepares the report itself and shows one page. PrepareReport(false)
        // then adds a second run to the pages already there, and Output with true shows them as
        // they are, hence 1 and then 2.
        flow.Output(QString(), false);
        flow.Report().PrepareReport(false);
        flow.Output(QString(), true);
    }
    EXPECT_EQ(shownPages, std::vector<int>({1, 2}));
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("sample.rtf"));
}

TEST_F(ReportFlowTest, WritesAPdfWithoutADialogUnderAFreeName)
{
    TTestFolder folder;
    folder.WriteFile(QStringLiteral("karta.pdf"), "%PDF");
    TReportFlow flow(host);
    flow.LoadTemplate(QStringLiteral("sample"));
    FillSampleReport(flow.Report(), host, 3);
    // A file name sends the output straight to PDF: no preview opens, the existing karta.pdf keeps
    // its content, and the new file takes the next free name.
    flow.Output(folder.Path(QStringLiteral("karta.pdf")), false);
    EXPECT_TRUE(shownPages.empty());
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("karta (1).pdf")).startsWith("%PDF-"));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("karta.pdf")), QByteArray("%PDF"));
    // The PDF filter belongs to the host and outlives this output, so its dialog must be switched
    // on for the next export.
    EXPECT_TRUE(host.GetPdfExport().ShowDialog);
}

// Every entry hands its parameter and the host to its routine.
class PrintEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The entries find the host and the message box through globals. The hook collects
        // messages in a list, so no window waits for an answer during the test.
        PrintReportHost = &host;
        ReportShowMessageHook = [this](const QString &text) { messages << text; };
    }
    void TearDown() override
    {
        PrintReportHost = nullptr;
        ReportShowMessageHook = nullptr;
        // The table of routines is global and the tests store lambdas that refer to their own
        // locals, so it is emptied before the next test.
        PrintRoutines() = TPrintRoutines();
    }

    // Calls the entry without a routine, then with one; true when both went right.
    template <class P> void Check(const char *entry, TPrintRoutine<P> &slot, void (*run)(P &))
    {
        P parameter;
        messages.clear();
        run(parameter);
        EXPECT_EQ(messages, QStringList({PrintoutNotAvailableText})) << entry;
        // Addresses are compared, not contents, which proves that the routine gets the caller's
        // own parameter and host and not copies. Changes made by a routine therefore reach the
        // caller.
        const void *seen = nullptr;
        IReportHost *seenHost = nullptr;
        slot = [&](P &p, IReportHost &h) {
            seen = &p;
            seenHost = &h;
        };
        run(parameter);
        EXPECT_EQ(seen, &parameter) << entry;
        EXPECT_EQ(seenHost, &host) << entry;
        // The lambda refers to seen and seenHost, which end with this call, so it must not stay in
        // the slot.
        slot = nullptr;
    }

    TFakeReportHost host;
    QStringList messages;
};

TEST_F(PrintEntryTest, EveryEntryCallsItsRoutineOrSaysItIsNotAvailable)
{
    TPrintRoutines &r = PrintRoutines();
// Builds the label, the slot and the function from one name: Keo gives "Keo", r.Keo and
// RunKeoReport. A slot and an entry with different parameter types do not compile. A new entry of
// this shape needs one more line here.
#define CHECK_ENTRY(name) Check(#name, r.name, &Run##name##Report)
    CHECK_ENTRY(Keo);
    CHECK_ENTRY(Kezseie);
    CHECK_ENTRY(Kpo);
    CHECK_ENTRY(KpoTransport);
    CHECK_ENTRY(Battery);
    CHECK_ENTRY(Kep);
    CHECK_ENTRY(Fpom);
    CHECK_ENTRY(CarList);
    CHECK_ENTRY(Dpo);
    CHECK_ENTRY(Dpr);
    CHECK_ENTRY(Dpu);
    CHECK_ENTRY(Zodp);
    CHECK_ENTRY(Kekos);
    CHECK_ENTRY(KekosDose);
    CHECK_ENTRY(Ozb);
    CHECK_ENTRY(ZKekos);
    CHECK_ENTRY(CollectedZseie);
    CHECK_ENTRY(ZZ);
    CHECK_ENTRY(ProcessedZseie);
    CHECK_ENTRY(Zseie);
    CHECK_ENTRY(Charges);
    CHECK_ENTRY(Opak);
    CHECK_ENTRY(Opak2016);
    CHECK_ENTRY(Osop1);
    CHECK_ENTRY(OOK);
    CHECK_ENTRY(OOKZ);
    CHECK_ENTRY(ZKep);
    CHECK_ENTRY(ContrahentStatistics);
    CHECK_ENTRY(WasteMoving);
    CHECK_ENTRY(CauldronUse);
    CHECK_ENTRY(MobileUse);
    CHECK_ENTRY(Invoice);
    CHECK_ENTRY(InvoiceList);
    CHECK_ENTRY(Pszok);
    CHECK_ENTRY(OOK16);
    CHECK_ENTRY(Pszok16);
    CHECK_ENTRY(OOK18);
    CHECK_ENTRY(BdoOOK);
    CHECK_ENTRY(Pszok18);
    CHECK_ENTRY(SludgeUse);
    CHECK_ENTRY(PszokCollect);
    CHECK_ENTRY(BdoKpo);
#undef CHECK_ENTRY
}

TEST_F(PrintEntryTest, DispatchesTheZeroCommunalReportAndTheWasteReportId)
{
    TPrintRoutines &r = PrintRoutines();
    QStringList called;
    r.OOK16 = [&](TOOK16ReportParameter &, IReportHost &) { called << QStringLiteral("ook_16"); };
    r.OOK16Zero = [&](TOOK16ReportParameter &, IReportHost &) { called << QStringLiteral("ook_16_zero"); };
    // The predicate refers to this variable, so changing it between the two runs switches the
    // choice from the zero routine to the ordinary one without setting the slots again.
    bool zero = true;
    r.IsZeroCommunalReport = [&](const TCommunalReport &) { return zero; };
    // The predicate takes a reference, so the entry needs an object to pass on. The address of
    // zero serves as one, and the empty deleter keeps the shared pointer from destroying a local
    // variable.
    TOOK16ReportParameter parameter;
    // the entity type is not known here; the predicate never reads it
    parameter.CommunalReport =
        std::shared_ptr<TCommunalReport>(reinterpret_cast<TCommunalReport *>(&zero), [](TCommunalReport *) {});
    RunOOK16Report(parameter);
    zero = false;
    RunOOK16Report(parameter);
    EXPECT_EQ(called, QStringList({"ook_16_zero", "ook_16"}));

    int id = 0;
    // This entry takes a plain id instead of a parameter object, so Check() does not fit it and
    // both cases, empty slot and filled slot, are written out here.
    RunBdoWasteReport(5);
    EXPECT_EQ(messages, QStringList({PrintoutNotAvailableText}));
    r.BdoWaste = [&](int reportId, IReportHost &) { id = reportId; };
    RunBdoWasteReport(17);
    EXPECT_EQ(id, 17);
}

TEST_F(PrintEntryTest, WithoutTheHostAnEntryRefusesClearly)
{
    // The routine is set, so the missing host is the reason for the error. The entry has to throw,
    // as the routine takes the host by reference and could not be given a null one.
    PrintReportHost = nullptr;
    PrintRoutines().Keo = [](TKeoReportParameter &, IReportHost &) {};
    TKeoReportParameter parameter;
    EXPECT_THROW(RunKeoReport(parameter), EAppError);
}

} // namespace
