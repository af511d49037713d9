#pragma once

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoRestBaseUnit.h"
#include "BdoSandbox.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace demo = BdoSandboxDemo;

// A sandbox with the demo data, the program's settings pointed at it, a
// private data folder for the log and the information messages collected.
class TBdoSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.Start());
        sandbox.LoadState(TBdoSandbox::DemoState());
        TSettings &settings = CreateSettings();
        settings.DataFolder = folder.Path();
        settings.BdoApiAddress = sandbox.BaseAddress();
        MainServices().ShowInfo = [this](const QString &text) { messages << text; };
    }
    void TearDown() override
    {
        ResetMainServices();
        // The data folder goes with the test: the next one starts without it.
        CreateSettings();
    }

    // Short waits, so that time-outs and resends stay quick.
    static void QuickTimeouts(TBdoRestBase &rest)
    {
        rest.Client().ConnectTimeout = 5000;
        rest.Client().SendTimeout = 5000;
        rest.Client().ReceiveTimeout = 200;
        rest.Client().RateLimitWait = 1;
    }

    QString Log() const { return QString::fromUtf8(folder.ReadFile(QStringLiteral("tavorin.log"))); }
    QStringList LogMessages() const { return folder.LogMessages(); }

    TTestFolder folder;
    TBdoSandbox sandbox;
    QStringList messages;
};
