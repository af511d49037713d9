#pragma once

// Helpers of the benchmarks that work through the bare client: a status
// checked after each call, values read from the message buffer, write
// transactions as the program starts them.
#include "FbInternal.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>

inline void Check(TFbStatus &status)
{
    status.Check();
}

template <typename T> T Load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A write transaction as the program's writes start it.
inline Firebird::ITransaction *StartWriteTransaction(Firebird::IAttachment *attachment)
{
    TFbStatus status;
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    Firebird::ITransaction *transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    Check(status);
    return transaction;
}

// Commits the transaction and forgets it.
inline void CommitTransaction(Firebird::ITransaction *&transaction)
{
    TFbStatus status;
    transaction->commit(&status);
    Check(status);
    transaction = nullptr;
}
