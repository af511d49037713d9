#pragma once

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoRestAuthUnit.h"
#include "BdoRestBaseUnit.h"
#include "BdoSandbox.h"
#include "BdoSandboxDictionary.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace demo = BdoSandboxDemo;

// Starts the sandbox with the demo data and points the program's settings
// at it, with the log in the test's folder; false when it cannot start.
inline bool StartDemoSandbox(TBdoSandbox &sandbox, const TTestFolder &folder)
{
    if (!sandbox.Start())
        return false;
    sandbox.LoadState(TBdoSandbox::DemoState());
    TSettings &settings = CreateSettings();
    settings.DataFolder = folder.Path();
    settings.BdoApiAddress = sandbox.BaseAddress();
    return true;
}

// A token of the demo key for one of its places of business.
inline QString DemoSandboxToken(const QString &eupId)
{
    return TBdoRestAuth().GenerateEupAccessToken(eupId, demo::ClientId, demo::ClientSecret)->Value;
}

// A sandbox with the demo data, the program's settings pointed at it, a
// private data folder for the log and the information messages collected.
class TBdoSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartDemoSandbox(sandbox, folder));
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
