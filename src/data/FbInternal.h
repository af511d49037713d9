#pragma once

// Shared by the units of the Firebird wrapper only.

#include "FbClient.h"

#include <firebird/Interface.h>

// A reusable status for client calls; Check() throws the error it holds.
struct TFbStatus
{
    Firebird::CheckStatusWrapper wrapper{FbMaster()->getStatus()};
    TFbStatus() = default;
    TFbStatus(const TFbStatus &) = delete;
    TFbStatus &operator=(const TFbStatus &) = delete;
    ~TFbStatus() { wrapper.dispose(); }
    Firebird::CheckStatusWrapper *operator&() { return &wrapper; }
    bool Failed() const { return wrapper.isDirty() && (wrapper.getState() & Firebird::IStatus::STATE_ERRORS); }
    void Check()
    {
        if (Failed())
            ThrowFbError(&wrapper);
    }
};

QList<qint64> FbStatusCodes(const intptr_t *statusVector);
