/*
 * Exercises the filling of RTF templates at two levels. The fixture runs TfrxDOCExport over a
 * temporary folder, with the message and open hooks recording into lists, so a test can compare
 * the returned path, the written file, the messages shown and the documents opened. A successful
 * Export writes the file and passes its path to the open hook; a refused or failed one shows a
 * message and opens nothing. The later tests call TRtfTemplateFiller::Fill directly on short
 * templates, where ds1 and ds2 name the data sets by their position in the list.
 */
#include "DocExportUnit.h"
#include "ReportErrors.h"
#include "ReportFrameworkUnit.h"
#include "ReportTestKit.h"
#include "RtfTemplateFiller.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The DOC output with the message and open hooks recorded.
class DocExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks outlive the fixture and capture this, so TearDown must clear them; otherwise a
        // later call would write into a destroyed object.
        ReportShowMessageHook = [this](const QString &text) { messages << text; };
        DocOpenDocumentHook = [this](const QString &file) {
            opened << file;
            return true;
        };
        // The exporter holds only a pointer, so functions is declared before doc and is destroyed
        // after it.
        doc.UDFList = &functions;
        doc.DefaultPath = folder.Path();
        doc.FileName = QStringLiteral("wynik.rtf");
    }
    void TearDown() override
    {
        ReportShowMessageHook = nullptr;
        DocOpenDocumentHook = nullptr;
    }

    void UseSampleData()
    {
        doc.Template = QStringLiteral("sample.rtf");
        doc.SetDataSetCount(2);
        // The company name carries braces, a backslash and Polish letters, which all need escaping
        // before they may stand in RTF.
        doc.DataSets[0] = MakeDataSet(
            {"company_name", "period_name", "total:float", "footer"},
            {{QStringLiteral("Zakład {Odzysk} \\ Żółć"), "2024", 1234.5, QStringLiteral("Wydruk z programu")}});
        doc.DataSets[1] = MakeDataSet({"lp:int", "code", "description", "mass:float"},
                                      {{1, "15 01 01", QStringLiteral("Opakowania z papieru\ni tektury"), 0.5},
                                       {2, "16 01 03", QStringLiteral("Zużyte opony"), 1234}});
    }

    TTestFolder folder;
    TEkUDFList functions;
    TfrxDOCExport doc;
    QStringList messages;
    QStringList opened;
};

TEST_F(DocExportTest, FillsTheTemplateAndOpensTheDocument)
{
    UseSampleData();
    // Angle brackets around three decimals mark text that came through this handler: 0.5 becomes
    // <0.500>. Single brackets do not disturb the later search for leftover "<<".
    functions.Functions[6].OnCalculate = [](const QVariantList &args, QVariant &result) {
        result = QStringLiteral("<%1>").arg(args.value(0).toDouble(), 0, 'f', 3);
    };
    const QString file = doc.Export();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(file, folder.Path(QStringLiteral("wynik.rtf")));
    EXPECT_EQ(opened, QStringList({file}));
    const QByteArray rtf = folder.ReadFile(QStringLiteral("wynik.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Firma: \\b Zak\\u322?ad \\{Odzysk\\} \\\\ \\u379?\\u243?\\u322?\\u263?\\b0"));
    EXPECT_TRUE(rtf.contains("\\intbl 1\\cell 15 01 01\\cell Opakowania z papieru\\line i tektury\\cell\\qr <0.500>"));
    EXPECT_TRUE(rtf.contains("\\intbl 2\\cell 16 01 03\\cell Zu\\u380?yte opony\\cell\\qr <1234.000>"));
    EXPECT_TRUE(rtf.contains("Razem: \\b <1234.500> Mg"));
    EXPECT_EQ(rtf.count("\\row"), 3) << "the heading and one row per entry";
    EXPECT_FALSE(rtf.contains("<<"));
}

// Without an OnCalculate handler the call leaves an empty string, so two spaces meet before Mg.
// Preview switched off still writes the file but skips the open hook.
TEST_F(DocExportTest, AFunctionWithoutHandlerYieldsNothing)
{
    UseSampleData();
    doc.Preview = false;
    doc.Export();
    EXPECT_TRUE(opened.isEmpty());
    const QByteArray rtf = folder.ReadFile(QStringLiteral("wynik.rtf"));
    EXPECT_TRUE(rtf.contains("Razem: \\b  Mg"));
}

// A template name that cannot be used ends in one exact message, an empty result and no output
// file.
TEST_F(DocExportTest, TellsWhyNothingWasFilled)
{
    const struct
    {
        const char *templateName;
        const char *message;
    } cases[] = {
        {"empty", "Eksport formularza do formatu RTF zostanie wkrótce udostępniony"},
        {"multi", "Eksport do formatu RTF nie jest możliwy przy jednoczesnym drukowaniu kilku dokumentów"},
        {"", "brak nazwy formularza"},
        {"keo_99.rtf", "Nie znaleziono szablonu dokumentu keo_99.rtf"},
    };
    for (const auto &c : cases) {
        messages.clear();
        doc.Template = QString::fromUtf8(c.templateName);
        EXPECT_TRUE(doc.Export().isEmpty());
        EXPECT_EQ(messages, QStringList({QString::fromUtf8(c.message)}));
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("wynik.rtf"))));
}

TEST_F(DocExportTest, AFailedFillBecomesItsMessage)
{
    UseSampleData();
    // Replaces the second data set with one lacking the code field the template asks for, so the
    // fill fails midway.
    doc.DataSets[1] = MakeDataSet({"lp:int"}, {{1}});
    doc.Export();
    // Asserted, not expected, because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Wystąpił błąd podczas eksportu ")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("nieznane pole code")));
    EXPECT_FALSE(messages[0].endsWith(QStringLiteral(" 0")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DocExportTest, AFileThatCannotBeWrittenSaysWhyInPolish)
{
    const struct
    {
        const char *fileName;
        const char *reason;
    } cases[] = {
        {"brak/wynik.rtf", "folder nie istnieje."},
        {"folder", "to jest folder."},
    };
    // The second case needs a real directory standing where the output file should go.
    QDir().mkpath(folder.Path(QStringLiteral("folder")));
    UseSampleData();
    for (const auto &c : cases) {
        messages.clear();
        doc.FileName = QString::fromUtf8(c.fileName);
        doc.Export();
        EXPECT_EQ(messages, QStringList{QStringLiteral("Wystąpił błąd podczas eksportu Nie można zapisać pliku %1: %2")
                                            .arg(folder.Path(doc.FileName), QString::fromUtf8(c.reason))});
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST(RtfTemplateFillerTest, NestedScansAndEscapes)
{
    auto outer = MakeDataSet({"id:int", "name"}, {{1, "a{b}"}, {2, "c\\d"}});
    auto inner = MakeDataSet({"n:int"}, {{10}, {20}});
    const QByteArray rtf =
        TRtfTemplateFiller::Fill("<<scan ds1>>[<<ds1.name>>:<<scan ds2>><<ds2.n + ds1.id>>,<<endscan>>]"
                                 "<<endscan>> <<ds1.name>>",
                                 {outer, inner});
    // The inner scan restarts for each outer row: id 1 gives 10+1 and 20+1, id 2 gives 12 and 22.
    // After the outer scan ds1 is back on its first row, so the name at the end is again a{b},
    // escaped.
    EXPECT_EQ(rtf, QByteArray("[a\\{b\\}:11,21,][c\\\\d:12,22,] a\\{b\\}"));
    // A carriage return with its line feed makes a single \line, not two.
    EXPECT_EQ(RtfEscape(QStringLiteral("ą\t€\r\n")), QByteArray("\\u261?\\tab \\u8364?\\line "));
    // The refusals: a scan of a data set that was not passed, a scan without endscan, and a field
    // tag never closed.
    EXPECT_THROW(TRtfTemplateFiller::Fill("<<scan ds3>><<endscan>>", {outer}), EReportError);
    EXPECT_THROW(TRtfTemplateFiller::Fill("<<scan ds1>>", {outer}), EReportError);
    EXPECT_THROW(TRtfTemplateFiller::Fill("<<ds1.name", {outer}), EReportError);
}

// A scan with a condition takes only the rows it holds for, the way a
// band's filter does; an empty or broken condition is refused.
TEST(RtfTemplateFillerTest, AScanTakesTheRowsItsConditionHoldsFor)
{
    // The row of kind 1 is the only one with show 0, so its 9,999 must not appear when show is
    // tested.
    auto rows = MakeDataSet({"kind", "show", "mass"},
                            {{"0", "1", "0,500"}, {"1", "0", "9,999"}, {"2", "1", "0,250"}, {"4", "1", "0,125"}});
    struct TCase
    {
        const char *rtf, *expected;
    };
    // In the second case kind 0 passes the show test but fails both alternatives, leaving 2 and 4.
    // The third shows that keywords may be upper case and that a scan without matches yields
    // nothing.
    const TCase cases[] = {
        {"<<scan ds1 where ds1.show = '1'>><<ds1.mass>>;<<endscan>>", "0,500;0,250;0,125;"},
        {"<<scan ds1 where (ds1.show = '1') and ((ds1.kind = '2') or (ds1.kind = '4'))>><<ds1.kind>>;<<endscan>>",
         "2;4;"},
        {"<<SCAN ds1 WHERE ds1.kind = '7'>>x<<endscan>>", ""},
        // after a filtered scan the data set stands on its first row again
        {"<<scan ds1 where ds1.kind = '4'>><<endscan>><<ds1.mass>>", "0,500"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TRtfTemplateFiller::Fill(c.rtf, {rows}), QByteArray(c.expected)) << c.rtf;
    EXPECT_THROW(TRtfTemplateFiller::Fill("<<scan ds1 where >><<endscan>>", {rows}), EReportError);
    EXPECT_THROW(TRtfTemplateFiller::Fill("<<scan ds1 where ds1.kind = >><<endscan>>", {rows}), EReportError);
    // Here the condition is sound, but the scan names a second data set while only one is passed.
    EXPECT_THROW(TRtfTemplateFiller::Fill("<<scan ds2 where ds1.kind = '1'>><<endscan>>", {rows}), EReportError);
}

} // namespace
