#pragma once

// The BDO sandbox on the loopback, loaded with the demo state, as the
// program's settings see BDO: its address, a data folder of its own and the
// demo user's token store. The benchmarks that download from BDO share it.
#include "../tests/bdo/BdoDemoSandbox.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoSandbox.h"
#include "MainServicesUnit.h"

#include <QTemporaryDir>

// The sandbox started and loaded with the demo state, the program's settings
// pointed at it with a data folder of their own. False when it cannot listen.
inline bool StartDemoSandbox(TBdoSandbox &sandbox, const QTemporaryDir &dataFolder)
{
    if (!sandbox.Start())
        return false;
    sandbox.LoadState(TBdoSandbox::DemoState());
    TSettings &settings = CreateSettings();
    settings.DataFolder = dataFolder.path() + QLatin1Char('/');
    settings.BdoApiAddress = sandbox.BaseAddress();
    MainServices().DBIsConnected = [] { return true; };
    return true;
}

struct TBdoBenchWorld
{
    TBdoSandbox sandbox;
    TBdoDemoAuthStore store;
    QTemporaryDir dataFolder;

    // False when the sandbox cannot listen.
    bool Start()
    {
        if (!StartDemoSandbox(sandbox, dataFolder))
            return false;
        MainServices().ShowInfo = [](const QString &text) { qWarning("%s", qPrintable(text)); };
        BdoAuthBFInstance().SetStore(&store);
        return true;
    }

    ~TBdoBenchWorld() { BdoAuthBFInstance().SetStore(nullptr); }
};
