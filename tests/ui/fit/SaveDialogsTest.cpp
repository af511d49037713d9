// The save dialogs of the exports start in the user's documents folder with
// the export's own file name, not in whatever folder the program runs in.
#include "../registers/KeoScreenFixture.h"

#include "ContrahentListUnit.h"
#include "DepartmentListUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class SaveDialogs : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        // A home of the test's own, with its documents folder (no user folder settings).
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(S("config"))));
        QDir(home.path()).mkpath(S("Documents"));
    }
    void TearDown() override
    {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
        KeoScreenTest::TearDown();
    }

    // The folder and the file name the dialog opened by the click proposes;
    // the dialog is cancelled.
    static QStringList Proposed(QPushButton *button)
    {
        QStringList proposed;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const auto *name = dialog->findChild<QLineEdit *>(S("fileNameEdit"));
            proposed = {dialog->directory().absolutePath(), name ? name->text() : S("?")};
            dialog->reject();
        });
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        return proposed;
    }

    QTemporaryDir home;

private:
    QByteArray m_home;
    QByteArray m_config;
};

struct TExportCase
{
    const char *what;
    const char *file;
    std::function<QPushButton *()> open;
};

} // namespace

TEST_F(SaveDialogs, AnExportProposesItsFileInTheDocumentsFolder)
{
    const TExportCase cases[] = {
        {"contractors", "kontrahenci.xlsx",
         [this]() -> QPushButton * {
             auto *list = dynamic_cast<TContrahentListFrame *>(OpenFromMenu(S("Firma"), S("Kontrahenci")));
             return list ? list->ExportBtn : nullptr;
         }},
        {"departments", "oddzialy.xlsx",
         [this]() -> QPushButton * {
             auto *list = dynamic_cast<TDepartmentListFrame *>(OpenFromMenu(S("Firma"), S("Oddziały")));
             return list ? list->ExportBtn : nullptr;
         }},
        {"a waste register card", "keo.xlsx",
         [this]() -> QPushButton * {
             TKeoFrame *card = OpenCard(207121);
             return card ? card->ExportButton : nullptr;
         }},
    };
    StartIn(2017);
    const QString documents = QDir(home.filePath(S("Documents"))).absolutePath();
    for (const TExportCase &c : cases) {
        SCOPED_TRACE(c.what);
        form->CloseAllChildFrames();
        QPushButton *button = c.open();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Proposed(button), QStringList({documents, S(c.file)}));
    }
}
