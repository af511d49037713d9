/*
 * Sets up the sample company and department, connects the program's services to the test database
 * and catches what printouts show, then offers helpers to insert rows and read results. The
 * constructor installs hooks that collect prepared documents in shown and messages in messages,
 * and the destructor removes them again. Row, KeoRow and EntryRow build INSERT statements for
 * Insert, which supplies the id. The free functions turn prepared pages, data sets, PDF files and
 * exported documents into text that tests can compare.
 */
#include "CardPrintFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ContextServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"
#include "RtfTemplateFiller.h"

#include <QFile>
#include <QProcess>

CardPrintTest::CardPrintTest()
{
    CreateSettings();
    // the sample company and department of the supplied database, with addresses
    db.Execute(
        QStringLiteral("UPDATE \"company\" SET \"longname\" = 'Zakład \"Odzysk\" Sp. z o.o.', \"street\" = "
                       "'Lipowa', \"house_nr\" = '7', \"flat_nr\" = '2', \"postal_code\" = '21-040', \"city\" = "
                       "'Świdnik', \"nip\" = '7120000000', \"regon\" = '431000000', \"bdo_number\" = '000012345', "
                       "\"phone\" = '81 111 22 33', \"email\" = 'biuro@odzysk.pl', \"voivodship_id\" = 2 WHERE "
                       "\"id\" = 199998"));
    db.Execute(QStringLiteral("UPDATE \"department\" SET \"longname\" = 'Zakład w Terespolu', \"street\" = 'Polna', "
                              "\"house_nr\" = '12', \"flat_nr\" = NULL, \"postal_code\" = '21-550', \"city\" = "
                              "'Terespol', \"phone\" = '83 222 33 44', \"voivodship_id\" = 2, \"commune_id\" = 810 "
                              "WHERE \"id\" = 199999"));
    // The same values as in the database rows above, because the objects in the context do not
    // change with an UPDATE. A printout then finds the same party whether it reads the context or
    // the tables, so both places have to be changed together.
    TCompany &company = *Context().CurrentCompany;
    company.longname = QStringLiteral("Zakład \"Odzysk\" Sp. z o.o.");
    company.street = QStringLiteral("Lipowa");
    company.house_nr = QStringLiteral("7");
    company.flat_nr = QStringLiteral("2");
    company.postal_code = QStringLiteral("21-040");
    company.city = QStringLiteral("Świdnik");
    company.nip = QStringLiteral("7120000000");
    company.regon = QStringLiteral("431000000");
    company.bdo_number = QStringLiteral("000012345");
    TDepartment &department = *Context().CurrentDepartment;
    department.longname = QStringLiteral("Zakład w Terespolu");
    department.street = QStringLiteral("Polna");
    department.house_nr = QStringLiteral("12");
    department.postal_code = QStringLiteral("21-550");
    department.city = QStringLiteral("Terespol");

    // Has to come before the loading below, which needs the data access behind the services.
    AttachDataServices(Dao());
    TContextServices &services = ContextServices();
    services.LoadRecyclingMethods();
    services.LoadDisposalMethods();
    services.LoadWasteCodes();
    Dao().GetVoivodships(CachedVoivodshipList());
    InstallContrahentServices();

    // Starts from an empty set, so that no routine left by an earlier test stays in place.
    PrintRoutines() = TPrintRoutines();
    InstallPrintRoutines();
    PrintReportHost = &host;
    // Keeps the prepared document for the checks. The hooks capture this, so they may not outlive
    // the fixture.
    ReportPreviewHook = [this](TReport &report) { shown.push_back(report.Prepared()); };
    ReportShowMessageHook = [this](const QString &text) { messages << text; };
    // Reports success without opening the exported document in another program.
    DocOpenDocumentHook = [](const QString &) { return true; };
}

CardPrintTest::~CardPrintTest()
{
    // These are globals that point at or call into this object, so they are cleared before its
    // members are destroyed.
    PrintRoutines() = TPrintRoutines();
    PrintReportHost = nullptr;
    ReportPreviewHook = nullptr;
    ReportShowMessageHook = nullptr;
    DocOpenDocumentHook = nullptr;
    // The host's three data sets are detached from their sources here, while the host still
    // exists.
    for (int i = 1; i <= 3; ++i)
        host.GetDataSet(i)->SetDataSet(nullptr);
    host.GetDocExport().FreeDataSets();
    CreateSettings();
}

QString CardPrintTest::ExportedDocText(const QString &fileName)
{
    // Path and name are cleared again after the export, so they do not carry over into the next
    // one. Latin-1 turns each byte into one character, which keeps the RTF codes as they are in
    // the file. A file that cannot be opened gives an empty text.
    TfrxDOCExport &doc = host.GetDocExport();
    doc.DefaultPath = folder.Path();
    doc.FileName = fileName;
    const QString file = doc.Export();
    doc.DefaultPath.clear();
    doc.FileName.clear();
    QFile rtf(file);
    if (!rtf.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(rtf.readAll());
}

int CardPrintTest::PeriodIdOf(const QString &year)
{
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    for (const TPeriodPtr &period : periods)
        if (period->period_name == year)
            return period->Id;
    // No period has that name. Callers put the 0 into their rows as it is.
    return 0;
}

void CardPrintTest::UsePeriod(const QString &year)
{
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    // Leaves the current period unchanged if the name is not found.
    for (const TPeriodPtr &period : periods)
        if (period->period_name == year)
            Context().CurrentPeriod = period;
}

int CardPrintTest::Row(const QString &table, const QString &columns, const QString &values)
{
    // The {id} mark is left for Insert to fill in. All three texts are replaced in one call, so a
    // percent sign in the values does no harm.
    return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", %2) VALUES ({id}, %3)").arg(table, columns, values));
}

int CardPrintTest::KeoRow(const QString &number, const QString &year, const QString &columns, const QString &values)
{
    // Extra columns and values each start with a comma, such as ', "mass"' with ', 1.5', and go to
    // the end of their lists.
    return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                 "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\"%1) VALUES ({id}, '%2', %3, "
                                 "%4, 3727, 0, 0, 0%5)")
                      .arg(columns, number)
                      .arg(DepartmentId)
                      .arg(PeriodIdOf(year))
                      .arg(values));
}

int CardPrintTest::EntryRow(int keo, int type, const QString &date, const QString &columns, const QString &values)
{
    // Extra columns and values follow the same rule as in KeoRow. The date is quoted here, so it
    // is passed without quotes.
    return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                 "\"connected_type\", \"deleted\"%1) VALUES ({id}, %2, %3, '%4', 0, 0%5)")
                      .arg(columns)
                      .arg(keo)
                      .arg(type)
                      .arg(date, values));
}

TKeoPtr CardPrintTest::Keo(int id)
{
    auto card = std::make_shared<TKeo>();
    card->Id = id;
    card->Selected = true;
    return card;
}

TKeoReportParameter CardPrintTest::KeoParameter(const std::vector<int> &cards, bool monthSum, bool sumRow)
{
    TKeoReportParameter parameter;
    for (int id : cards)
        parameter.Keos.push_back(Keo(id));
    // The range follows the current period, so UsePeriod has to be called first. With 2024 it runs
    // from 1 January to 31 December 2024.
    const int year = PeriodYear(*Context().CurrentPeriod);
    parameter.DateFrom = QDateTime(QDate(year, 1, 1), QTime(0, 0));
    parameter.DateTo = QDateTime(QDate(year, 12, 31), QTime(0, 0));
    parameter.MonthSum = monthSum;
    parameter.SumRow = sumRow;
    return parameter;
}

QStringList ObjectTexts(const TPreparedReport &document, const QString &object)
{
    QStringList texts;
    // Texts come in page order and, within a page, in item order. A check box has no useful text,
    // so it is given as "x" or "-".
    for (const TPreparedPage &page : document.Pages())
        for (const TPreparedItem &item : page.items)
            if (item.name == object)
                texts << (item.kind == TObjectKind::CheckBox ? QString::fromLatin1(item.checked ? "x" : "-")
                                                             : item.text);
    return texts;
}

QString RowText(TReportDataSet &dataSet, int row, const QStringList &fields)
{
    QStringList values;
    // Rows count from 0. This moves the data set, and it is left on that row.
    dataSet.SetRecNo(row);
    for (const QString &field : fields) {
        const QVariant value = dataSet.FieldValue(field);
        // A null field becomes an empty text but keeps its place, so three fields with a null in
        // the middle read "a||c".
        values << (value.isNull() || !value.isValid() ? QString() : value.toString());
    }
    return values.join(QLatin1Char('|'));
}

QStringList RowsText(TReportDataSet &dataSet, const QStringList &fields)
{
    QStringList rows;
    for (int row = 0; row < dataSet.RecordCount(); ++row)
        rows << RowText(dataSet, row, fields);
    // Puts the data set back to its start after the reading above has moved it to the last row.
    dataSet.First();
    return rows;
}

QString PdfText(const QString &file)
{
    QProcess process;
    // Needs the pdftotext program on the path; the last argument sends the text to standard
    // output. If it cannot start, fails or takes over a minute, a marker text is returned, which
    // shows up in the failed comparison.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    // Non-breaking spaces become ordinary ones, so that expected texts can be written with plain
    // blanks.
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
}

void KeepFirstPage(const TPreparedReport &document, const QString &name)
{
    KeepPage(document, 0, name);
}

void KeepPage(const TPreparedReport &document, int page, const QString &name)
{
    // Pictures are written only when the variable names a folder, which must already exist. A page
    // beyond the end is skipped.
    const QString folder = qEnvironmentVariable("TAVORIN_PRINTOUT_PICTURES");
    if (folder.isEmpty() || document.PageCount() <= page)
        return;
    // The name "bdo_kpo" becomes the file "printout-bdo-kpo.png".
    const QString file = QStringLiteral("printout-") + QString(name).replace(QLatin1Char('_'), QLatin1Char('-'));
    RenderReportPageImage(document.Page(page), 100).save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}

void ExpectDocHoldsThePreview(const TPreparedReport &document, const QString &doc, int least)
{
    // Ends this helper but not the calling test, which goes on after it.
    ASSERT_FALSE(doc.isEmpty());
    // A "<<" in the result would be a template mark that was never filled in.
    EXPECT_FALSE(doc.contains(QStringLiteral("<<"))) << doc.toStdString();
    int ticked = 0, texts = 0;
    for (const TPreparedPage &page : document.Pages())
        for (const TPreparedItem &item : page.items) {
            if (item.kind == TObjectKind::CheckBox)
                ticked += item.checked ? 1 : 0;
            // Page numbers are left out, as they belong to the preview's pages.
            if (item.kind != TObjectKind::Text || item.text.isEmpty() || item.name == QLatin1String("PageNumber"))
                continue;
            ++texts;
            // The preview text is escaped like the document's, since Polish letters do not stand
            // in RTF as they do on the page.
            EXPECT_TRUE(doc.contains(QString::fromLatin1(RtfEscape(item.text))))
                << item.name.toStdString() << ": " << item.text.toStdString();
        }
    // The count has to be greater than least, so a nearly empty preview cannot pass with few
    // comparisons.
    EXPECT_GT(texts, least);
    // Each ticked box has to appear as a cell ending in X, and no further ones may be there.
    EXPECT_EQ(doc.count(QStringLiteral("X\\cell ")), ticked);
}
