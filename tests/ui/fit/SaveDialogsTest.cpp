// The save dialogs of the exports start in the user's documents folder with
// the export's own file name, not in whatever folder the program runs in.
#include "../registers/KeoScreenFixture.h"

#include "ContrahentListUnit.h"
#include "DepartmentListUnit.h"
#include "FileDialogFitUnit.h"
#include "ProgramStart.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

namespace {

// Checks what the save dialogs propose and how Qt's dialog looks, by clicking real export buttons
// and reading the dialog while it is open. The fixture points HOME and XDG_CONFIG_HOME at a
// temporary folder before a test and puts the former values back after it, so the documents folder
// is the test's own. A click on an export button returns when the dialog has ended, so a repeating
// timer does the reading and the cancelling from within the dialog's event loop. Proposed does
// this for the table of exports, while the test of the columns has a timer of its own.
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
        // Stays empty when the click opens no dialog, which makes the caller's comparison fail.
        QStringList proposed;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The field is found by the object name Qt's own dialog gives it; a "?" in the answer
            // says that it was not there.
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

// One row of the table: "what" names the case in a failure, "file" is the name the dialog must
// propose, and "open" brings up the screen and answers its export button, or null when the screen
// did not come.
struct TExportCase
{
    const char *what;
    const char *file;
    std::function<QPushButton *()> open;
};

} // namespace

// Qt's own save dialog in Polish, as the program's start shows it: the files'
// dates written the Polish way whatever the system's language, and no column
// narrower than its caption ("Rodzaj") or its texts.
TEST_F(SaveDialogs, TheDialogWritesDatesThePolishWayAndFitsItsColumns)
{
    QTranslator qtTexts;
    ASSERT_TRUE(LoadQtTranslations(qtTexts, QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    QCoreApplication::installTranslator(&qtTexts);
    QFile earlier(home.filePath(S("Documents/kontrahenci 2025.xlsx")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("x");
    // The byte is written out before the time is set, since writing it later, on closing, would
    // move the modification time again.
    earlier.flush();
    ASSERT_TRUE(earlier.setFileTime(QDateTime(QDate(2025, 12, 3), QTime(9, 41)), QFileDevice::FileModificationTime));
    earlier.close();
    StartAsProgramIn(2017);
    auto *list = dynamic_cast<TContrahentListFrame *>(OpenFromMenu(S("Firma"), S("Kontrahenci")));
    ASSERT_NE(list, nullptr);

    QStringList captions, narrow;
    QString date;
    QTimer timer;
    timer.setInterval(20);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *view = dialog->findChild<QTreeView *>(S("treeView"));
        QModelIndex file;
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
            if (view->model()->index(row, 0, view->rootIndex()).data().toString() == S("kontrahenci 2025.xlsx"))
                file = view->model()->index(row, 3, view->rootIndex());
        // Qt's file model reads the folder in the background, so the row may come late. The first
        // 199 ticks of 20 ms without it, about 4 seconds, just return; the next one goes on
        // regardless, so that the dialog is closed in the end.
        if (!file.isValid() && ++ticks < 200)
            return;
        QHeaderView *header = view->header();
        for (int column = 0; column < 4; ++column) {
            captions << header->model()->headerData(column, Qt::Horizontal).toString();
            if (column > 0 && header->sectionSize(column) < header->sectionSizeHint(column))
                narrow << captions.last();
            if (column > 0 &&
                header->sectionSize(column) < static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column))
                narrow << captions.last() + S(" (texts)");
        }
        // With another delegate on the date column the text stays empty and the comparison of
        // dates below fails.
        if (auto *dates = dynamic_cast<TFileDateDelegate *>(view->itemDelegateForColumn(3)))
            date = dates->DateText(file);
        dialog->reject();
    });
    timer.start();
    QTest::mouseClick(list->ExportBtn, Qt::LeftButton);
    QCoreApplication::removeTranslator(&qtTexts);
    EXPECT_EQ(captions, (QStringList{S("Nazwa"), S("Rozmiar"), S("Rodzaj"), S("Data modyfikacji")}));
    EXPECT_EQ(narrow, QStringList());
    EXPECT_EQ(date, S("03.12.2025 09:41"));
}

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
        // A null button stops the test here, before Proposed would click it.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Proposed(button), QStringList({documents, S(c.file)}));
    }
}
