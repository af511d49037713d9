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

struct TBdoBenchWorld
{
    TBdoSandbox sandbox;
    TBdoDemoAuthStore store;
    QTemporaryDir dataFolder;

    // False when the sandbox cannot listen.
    bool Start()
    {
        if (!sandbox.Start())
            return false;
        sandbox.LoadState(TBdoSandbox::DemoState());
        TSettings &settings = CreateSettings();
        settings.DataFolder = dataFolder.path() + QLatin1Char('/');
        settings.BdoApiAddress = sandbox.BaseAddress();
        MainServices().ShowInfo = [](const QString &text) { qWarning("%s", qPrintable(text)); };
        MainServices().DBIsConnected = [] { return true; };
        BdoAuthBFInstance().SetStore(&store);
        return true;
    }

    ~TBdoBenchWorld() { BdoAuthBFInstance().SetStore(nullptr); }
};
