#pragma once

// The real program on a database with sample rows: the tests of the screens
// start it, log in and open their screens from the menus as a user does.
#include "FbQuery.h"
#include "MenuClicks.h"
#include "ProgramStart.h"
#include "SampleRows.h"
#include "StartupFixture.h"

#include <QHash>

class ScreenTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The layers built so far are the program's own; the others stay absent.
        InstallProgramLayers();
        InstallDatabase(SampleRowsDatabase(SampleRows()));
    }

    static QStringList SampleRows()
    {
        QString unreadable;
        const QStringList statements = SampleRowStatements(&unreadable);
        EXPECT_TRUE(unreadable.isEmpty()) << "cannot read " << unreadable.toStdString();
        return statements;
    }

    // A user of the login panel; `rights` are further column assignments
    // ("company_permission=0, plant_permission=0").
    void AddUser(int id, const QString &login, const QString &password, bool admin, const QString &rights = {})
    {
        Execute({QStringLiteral(R"(INSERT INTO "user" ("id", "login", "password", "deleted", "name", "surname", )"
                                R"("admin", "company_permission", "department_permission", "contrahent_permission", )"
                                R"("decision_permission", "plant_permission", "processing_scheme_permission", )"
                                R"("all_unit_permission") VALUES (%1, '%2', '%3', 0, 'Anna', 'Nowak', %4, )"
                                R"(-1, -1, -1, -1, -1, -1, -1))")
                     .arg(id)
                     .arg(login, DigestOf(password))
                     .arg(admin ? -1 : 0)});
        if (!rights.isEmpty())
            Execute({QStringLiteral(R"(UPDATE "user" SET %1 WHERE "id"=%2)").arg(rights).arg(id)});
    }

    // The program's digest of a password, made once a test program, with
    // 1,000 iterations instead of 210,000: a login reads them from the digest,
    // and at the full count every screen test's login cost half a second or
    // more (the whole tests' largest cost). The users page and the login's
    // own tests make and check digests of the full count.
    static QString DigestOf(const QString &password)
    {
        static QHash<QString, QString> digests;
        auto found = digests.constFind(password);
        if (found == digests.constEnd())
            found = digests.insert(password, PasswordDigest(password, 1000));
        return *found;
    }

    // Starts the program with the login required and logs in.
    void StartAs(const QString &login, const QString &password)
    {
        Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
        Start();
        LogIn(login, password);
    }

    // Starts the program as its main block does (the start installs every
    // layer itself), logs in and gives the window a 1366 x 768 screen.
    void StartAsProgramAs(const QString &login, const QString &password)
    {
        Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
        StartAsProgram();
        LogIn(login, password);
        form->showNormal();
        form->resize(1366, 768);
    }

    // Clicks the section of the top menu and the button of its left menu that
    // bear these captions; answers the frame shown on top.
    TBaseFrame *OpenFromMenu(const QString &section, const QString &button)
    {
        QString missing;
        TBaseFrame *frame = ::OpenFromMenu(*form, section, button, &missing);
        EXPECT_TRUE(missing.isEmpty()) << "no menu entry " << missing.toStdString();
        return frame;
    }

    template <class T> T *TopFrameAs() const { return dynamic_cast<T *>(form->Navigator().TopFrame()); }

    // What is committed now, read over a connection of its own while the
    // program keeps running on the database (the fixture's checks would take
    // over the program's query pool).
    QString CommittedText(const QString &sql)
    {
        if (!form)
            return StartupTest::Text(sql);
        const auto connection = ConnectEmbedded(databaseFile);
        TFbTransaction transaction(connection->IBDatabase1, TFbIsolation::ReadCommitted);
        TFbQuery query(connection->IBDatabase1, transaction);
        transaction.StartTransaction();
        query.SetSQL(sql);
        query.ExecSQL();
        const QString value = query.Eof() ? QString() : query.Fields(0).AsString();
        transaction.Commit();
        return value;
    }

    // Picks the entry as the user does in the drop-down list.
    static void ChooseInCombo(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // The text typed over the field's old one.
    static void Retype(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        edit->insert(text);
    }
};
