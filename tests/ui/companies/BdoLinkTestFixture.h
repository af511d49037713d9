/*
 * Runs screen tests of the company panels against a sandbox server instead of the real BDO
 * service. SetUp starts the sandbox, loads its state and adds two users. A test then logs in
 * through StartAsAdmin, which also directs the BDO services to the sandbox, and opens a panel by
 * frame number. The remaining helpers load records, read committed values and send keys.
 */
#pragma once

// The program on the sample rows with the BDO sandbox holding their firms and
// places; the panels are opened as their openers open them, by number.
#include "BdoLinkUtils.h"
#include "BdoSandboxRows.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "FbQuery.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ScreenFixture.h"
#include "TestDb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

class BdoLinkTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal assertion here leaves SetUp at once, and the test body is not run.
        ASSERT_TRUE(sandbox.Start());
        sandbox.LoadState(BdoRows::SandboxState());
        AddUser(6001, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
        AddUser(6002, QStringLiteral("jan"), QStringLiteral("Jan-2026!"), false,
                QStringLiteral(R"("company_permission"=0)"));
    }

    void StartAsAdmin()
    {
        StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
        PointBdoServicesAt(sandbox);
    }

    void PointBdoServicesAt(const TBdoSandbox &server)
    {
        // The BdoRows qualifier is required: the bare name would find this method and recurse.
        BdoRows::PointBdoServicesAt(server);
        // Time-outs come quickly here.
        for (TBdoHttpClient *client :
             {&BdoAuthBFInstance().Rest().Client(), &BdoApiSearchBFInstance().Rest().Client()}) {
            client->ReceiveTimeout = 300;
            client->RateLimitWait = 1;
        }
    }

    // Opens the panel as its opener does and hands it the record.
    template <class F> F *OpenWithBean(int number, const TBeanPtr &bean)
    {
        // Clearing old frames first means the top frame looked up below can't be one left from an
        // earlier step.
        form->CloseAllChildFrames();
        MainServices().OpenChildFrame(number);
        F *frame = TopFrameAs<F>();
        // ASSERT_NE can't be used in a function that returns a value, so a failure is recorded and
        // callers may receive nullptr.
        EXPECT_NE(frame, nullptr);
        if (frame)
            frame->ShowBean(bean);
        return frame;
    }
    template <class F> F *OpenPage(int number)
    {
        form->CloseAllChildFrames();
        MainServices().OpenChildFrame(number);
        F *frame = TopFrameAs<F>();
        EXPECT_NE(frame, nullptr);
        return frame;
    }

    static TCompanyPtr Company(int id)
    {
        auto company = std::make_shared<TCompany>();
        company->Id = id;
        ServiceInstance<TCompanyBF>()->LoadCompany(*company);
        return company;
    }
    static TDepartmentPtr Department(int id)
    {
        auto department = std::make_shared<TDepartment>();
        department->Id = id;
        ServiceInstance<TCompanyBF>()->LoadDepartment(*department);
        return department;
    }
    QString Text(const QString &sql) { return CommittedText(sql); }
    // Empty or non-numeric text also gives 0.
    qint64 Number(const QString &sql) { return Text(sql).toLongLong(); }

    // One key typed into the control.
    static void TypeKey(QWidget *control, int key, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers synchronously, so the stack-allocated event outlives its handling.
        QCoreApplication::sendEvent(control, &press);
    }

    TBdoSandbox sandbox;
};
