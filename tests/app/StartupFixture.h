#pragma once

#include "ApplicationSettingsUnit.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "DialogMessageUnit.h"
#include "ExceptionReportUnit.h"
#include "MainUnit.h"
#include "NavigationUnit.h"
#include "ProgramStart.h"
#include "TestDb.h"
#include "TestFolders.h"
#include "UserSessionUnit.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The texts of a combo box's entries, in their order.
inline QStringList ComboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// The real main window started on a database file of its own, with the
// settings file, the log and every dialog of the test: message dialogs are
// answered from a list, error reports are read instead of shown.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareTestEngine();
        InstallAbsentLayers();
        m_savedRunner = MessageDialogRunner();
        MessageDialogRunner() = [this](int kind, const QString &text, const QPoint &) {
            messages << QStringLiteral("%1: %2").arg(kind).arg(text);
            return answers.isEmpty() ? SafeDialogResult(kind) : answers.takeFirst();
        };
        m_savedReportRunner = ErrorReportRunner();
        ErrorReportRunner() = [this](TExceptionDialog &dialog) {
            dialog.AddStackPart();
            reports << dialog.ReportLines();
            if (onReport)
                onReport(dialog);
        };
    }

    void TearDown() override
    {
        m_setupDb.reset();
        form.reset();
        MessageDialogRunner() = m_savedRunner;
        ErrorReportRunner() = m_savedReportRunner;
        ResetContextServices();
        // The loaders a test's layers registered read its database, which
        // goes with it: the next test in this process starts without them.
        for (int kind = 0; kind < CachedListKindCount; ++kind)
            CachedListsDetail::Slot(kind).reload = nullptr;
        ClearCachedLists();
    }

    // The company, alert, register and fee layers are not part of these
    // tests: their services have nothing to load, store or count.
    static void InstallAbsentLayers()
    {
        ResetContextServices();
        TContextServices &services = ContextServices();
        services.LoadCompany = [](TCompany &) {};
        services.LoadDepartment = [](TDepartment &) {};
        services.StoreDefaultSelection = [](int, int, int) {};
        services.RefreshAllAlerts = [] {};
        services.HasLocalKpoCards = [] { return false; };
        services.HasTransportKpoCards = [] { return false; };
        services.CountLocalCommunalCards = [] { return 0; };
        for (std::function<void()> *load :
             {&services.LoadRecyclingMethods, &services.LoadDisposalMethods, &services.LoadWasteCodes,
              &services.LoadZseieCategories, &services.LoadGtuCodes, &services.LoadMobileFuels,
              &services.LoadMobileEngines, &services.LoadCauldronKinds, &services.LoadFeeRainwaterKinds,
              &services.LoadSubstanceGroups, &services.LoadSludgeSubstances, &services.LoadPoultryKinds,
              &services.LoadPlantProcessingTypes})
            *load = [] {};
    }

    // A copy of the database in the data folder, named by the settings file.
    void InstallDatabase(const TDatabaseTemplate &source)
    {
        m_setupDb.reset();
        databaseFile = source.CopyTo(folder.Path(QStringLiteral("data")), QStringLiteral("odpady.fdb"));
        WriteSettings();
    }

    // The settings file: the database of the test and any further sections.
    void WriteSettings(const QString &more = {})
    {
        const QString text = QStringLiteral("[DB]\r\nPath=%1\r\nHost=%2\r\nPort=%3\r\nUser=%4\r\nPassword=%5\r\n")
                                 .arg(databaseFile, host, port, user, password) +
                             more;
        folder.WriteFile(QStringLiteral("tavorin.ini"), text.toUtf8());
    }

    // SQL on the database file while the program does not hold it, each
    // statement committed; Text and Number read it beside the running program
    // too.
    void Execute(const QStringList &statements)
    {
        OnDatabase([&](TTestDb &db) {
            for (const QString &sql : statements)
                db.Execute(sql);
        });
    }
    QString Text(const QString &sql)
    {
        QString value;
        OnDatabase([&](TTestDb &db) { value = db.ScalarText(sql); });
        return value;
    }
    qint64 Number(const QString &sql)
    {
        qint64 value = 0;
        OnDatabase([&](TTestDb &db) { value = db.Scalar(sql); });
        return value;
    }

    // Starts the program: the main window is created with the data folder of
    // the test.
    void Start(bool withDataFolder = true)
    {
        m_setupDb.reset();
        CreateSettings().DataFolder = withDataFolder ? folder.Path() : QString();
        form = std::make_unique<TMainForm>();
        form->show();
    }
    // Starts the program as its main block does: the stand-ins of the absent
    // layers taken back, every layer installed by the program's own start.
    void StartAsProgram()
    {
        m_setupDb.reset();
        CreateSettings().DataFolder = folder.Path();
        ResetContextServices();
        std::unique_ptr<QWidget> window = TStartServices::Default().CreateMainWindow();
        form.reset(static_cast<TMainForm *>(window.release()));
        form->show();
    }
    void Stop() { form.reset(); }

    // Types the login and password into the login panel on top and presses the button.
    void LogIn(const QString &login, const QString &password)
    {
        QWidget *panel = form->Navigator().TopFrame();
        ASSERT_NE(panel, nullptr);
        panel->findChild<QLineEdit *>(QStringLiteral("FLogin"))->setText(login);
        panel->findChild<QLineEdit *>(QStringLiteral("FPassword"))->setText(password);
        panel->findChild<QPushButton *>(QStringLiteral("LoginButton"))->click();
    }

    // The messages of the log, without their date and time.
    QStringList LogMessages() const { return folder.LogMessages(); }

    TTestFolder folder;
    QString databaseFile;
    QString host;
    QString port;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    std::unique_ptr<TMainForm> form;
    QStringList messages;
    QList<int> answers;
    QList<QStringList> reports;
    std::function<void(TExceptionDialog &)> onReport;

private:
    // Runs `use` on an attachment of the test's own. While the program is not
    // running, one attachment serves all statements and reads: the first
    // attachment to a file costs the engine's start on it (about a tenth of a
    // second), which a fixture attaching per statement paid again and again.
    // It is closed before the program starts, so the program finds the file
    // as a fresh start does; beside the running program each use attaches
    // and detaches again.
    void OnDatabase(const std::function<void(TTestDb &)> &use)
    {
        if (form) {
            TTestDb db(TDbMode::Embedded, TExistingDatabase{databaseFile, true});
            use(db);
            return;
        }
        if (!m_setupDb || m_setupDb->FilePath() != databaseFile)
            m_setupDb = std::make_unique<TTestDb>(TDbMode::Embedded, TExistingDatabase{databaseFile, true});
        use(*m_setupDb);
    }

    std::unique_ptr<TTestDb> m_setupDb;
    TMessageDialogRunner m_savedRunner;
    TErrorReportRunner m_savedReportRunner;
};
