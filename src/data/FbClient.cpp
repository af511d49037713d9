/*
 * Wraps the Firebird client's attachment and transactions, and turns its status vectors into
 * EFbError exceptions. A database object keeps lists of the transactions and queries made on it;
 * they add and remove themselves, so that closing the database can end them in order before it
 * detaches. A transaction starts on demand or explicitly, and its handle is null whenever none is
 * running. Attaching raises the statement generation, which makes the queries prepare their
 * statements again.
 */
#include "FbClient.h"

#include "FbInternal.h"
#include "FbQuery.h"
#include "SlowdownProbe.h"
#include "TerminationSignals.h"

#include <firebird/Interface.h>
#include <ibase.h>
#include <iberror.h>

#include <algorithm>

using namespace Firebird;

namespace {

// Set just before the first attach call and not reset, so an attach that fails counts as well.
bool g_clientStarted = false;

} // namespace

// Codes of a status vector, main code first.
QList<qint64> FbStatusCodes(const intptr_t *v)
{
    // The vector is a run of type and value entries closed by isc_arg_end. A counted string takes
    // two values, its length and its pointer, so it is skipped by two; the other types take one.
    // The entries gds A, string s, gds B give the list A, B, and a null vector gives an empty
    // list.
    QList<qint64> codes;
    while (v && *v != isc_arg_end) {
        const intptr_t type = *v++;
        if (type == isc_arg_gds)
            codes.append(*v++);
        else if (type == isc_arg_cstring)
            v += 2;
        else
            ++v;
    }
    return codes;
}

namespace {

QString StatusText(IStatus *status)
{
    // A message longer than the buffer is cut.
    char buffer[4096];
    FbUtil()->formatStatus(buffer, sizeof buffer, status);
    QString text = QString::fromUtf8(buffer).trimmed();
    // The client writes every further line as "\n-text".
    text.replace(QStringLiteral("\n-"), QStringLiteral("\n"));
    return text;
}

const qint64 kLostConnectionCodes[] = {isc_network_error,      isc_net_read_err, isc_net_write_err,
                                       isc_lost_db_connection, isc_conn_lost,    isc_att_shutdown};

} // namespace

EFbError::EFbError(const QString &message, QList<qint64> codes, int sqlCode, QString sqlState)
    : EAppError(message), m_codes(std::move(codes)), m_sqlCode(sqlCode), m_sqlState(std::move(sqlState))
{}

void ThrowFbError(IStatus *status)
{
    const intptr_t *errors = status->getErrors();
    // Five characters of SQLSTATE and the closing zero.
    char state[6] = {};
    fb_sqlstate(state, errors);
    throw EFbError(StatusText(status), FbStatusCodes(errors), isc_sqlcode(errors), QString::fromLatin1(state));
}

bool IsConcurrentUpdate(const EFbError &error)
{
    // The whole list is searched, not just the main code: an update conflict comes with
    // isc_deadlock first and the more exact code after it.
    return error.HasCode(isc_update_conflict) || error.HasCode(isc_deadlock) || error.HasCode(isc_lock_conflict);
}

bool IsDuplicateKey(const EFbError &error)
{
    return error.HasCode(isc_unique_key_violation) || error.HasCode(isc_no_dup);
}

bool EFbError::LostConnection() const
{
    for (const qint64 code : kLostConnectionCodes) {
        if (HasCode(code))
            return true;
    }
    return EAppError::LostConnection();
}

IMaster *FbMaster()
{
    // Fetched at the first call and kept for the life of the process; this interface is not
    // reference-counted, so nothing releases it.
    static IMaster *master = fb_get_master_interface();
    return master;
}

IUtil *FbUtil()
{
    static IUtil *util = FbMaster()->getUtilInterface();
    return util;
}

bool FbClientStarted()
{
    return g_clientStarted;
}

// ---------------------------------------------------------------- database

TFbDatabase::~TFbDatabase()
{
    // Transactions and queries take themselves off this object's lists when they are destroyed, so
    // they must be destroyed before it.
    Close();
    for (TFbTransaction *t : m_transactions)
        t->Drop();
}

IAttachment *TFbDatabase::Handle() const
{
    if (!m_attachment)
        ThrowNotConnected();
    return m_attachment;
}

std::vector<unsigned char> TFbDatabase::BuildDpb(bool create, const QString &charset, int pageSize, bool forcedWrites,
                                                 bool setForcedWrites) const
{
    TFbStatus status;
    IXpbBuilder *dpb = FbUtil()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    status.Check();
    const auto put = [&](unsigned char tag, const QString &value) {
        dpb->insertString(&status, tag, value.toUtf8().constData());
    };
    put(isc_dpb_user_name, UserName);
    if (!Password.isEmpty())
        put(isc_dpb_password, Password);
    put(isc_dpb_lc_ctype, CharacterSet);
    // Overrides the client's configuration for this one attachment.
    if (!Providers.isEmpty())
        put(isc_dpb_config, QStringLiteral("Providers=") + Providers);
    if (create) {
        put(isc_dpb_set_db_charset, charset);
        dpb->insertInt(&status, isc_dpb_page_size, pageSize);
        dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    }
    // Sent only on request: the setting is stored in the database itself, so sending it with an
    // ordinary attach would change it for everybody.
    if (create || setForcedWrites)
        dpb->insertInt(&status, isc_dpb_force_write, forcedWrites ? 1 : 0);
    // Copied out before dispose() frees the builder together with its buffer.
    std::vector<unsigned char> bytes(dpb->getBuffer(&status), dpb->getBuffer(&status) + dpb->getBufferLength(&status));
    dpb->dispose();
    status.Check();
    return bytes;
}

void TFbDatabase::ThrowAttachError(IStatus *status) const
{
    const QList<qint64> codes = FbStatusCodes(status->getErrors());
    if (codes.contains(isc_already_opened)) {
        // Only one process can hold a file open in the embedded engine.
        throw EFbError(QStringLiteral("Plik bazy danych \"%1\" jest już otwarty przez inny program. Bez "
                                      "serwera Firebird plik bazy może otworzyć tylko jeden program naraz.")
                           .arg(DatabaseName),
                       codes);
    }
    ThrowFbError(status);
}

void TFbDatabase::Open()
{
    // Does nothing when already attached. The final true has no effect here, since forced writes
    // are sent only on creation or by OpenSettingForcedWrites.
    if (!m_attachment)
        Attach(false, {}, 0, true);
}

void TFbDatabase::OpenSettingForcedWrites(bool forcedWrites)
{
    Close();
    Attach(false, {}, 0, forcedWrites, true);
}

void TFbDatabase::CreateDatabase(const QString &defaultCharset, int pageSize, bool forcedWrites)
{
    Close();
    Attach(true, defaultCharset, pageSize, forcedWrites);
}

void TFbDatabase::Attach(bool create, const QString &charset, int pageSize, bool forcedWrites, bool setForcedWrites)
{
    const std::vector<unsigned char> dpb = BuildDpb(create, charset, pageSize, forcedWrites, setForcedWrites);
    g_clientStarted = true;
    TFbStatus status;
    const QByteArray name = DatabaseName.toUtf8();
    const auto length = static_cast<unsigned>(dpb.size());
    IAttachment *attachment = nullptr;
    // The first attach sets the client's own SIGTERM and SIGINT handlers,
    // which shut the engine down under the program instead of closing it.
    KeepTerminationSignals([&] {
        IProvider *provider = FbMaster()->getDispatcher();
        attachment = create ? provider->createDatabase(&status, name.constData(), length, dpb.data())
                            : provider->attachDatabase(&status, name.constData(), length, dpb.data());
        provider->release();
    });
    // m_attachment is set only past this test, so Connected() stays false after a failed attach.
    if (status.Failed())
        ThrowAttachError(&status.wrapper);
    m_attachment = attachment;
    // Statements prepared on an earlier attachment mean nothing to this one.
    InvalidateStatements();
}

void TFbDatabase::Close()
{
    if (!m_attachment)
        return;
    // Cursors and statements go first, then transactions, and the attachment last, since each
    // depends on the next.
    for (TFbQuery *q : m_queries)
        q->DropStatements();
    for (TFbTransaction *t : m_transactions) {
        if (t->InTransaction()) {
            try {
                t->Rollback();
            } catch (const std::exception &) {
                // The connection is gone; the server ends the transaction.
            }
        }
    }
    TFbStatus status;
    m_attachment->detach(&status);
    // A successful detach also releases the interface; after a failed one it has to be released
    // here.
    if (status.Failed())
        m_attachment->release();
    m_attachment = nullptr;
}

// ---------------------------------------------------------------- transaction

TFbTransaction::TFbTransaction(TFbDatabase &database, TFbIsolation isolation)
    : m_database(database), m_isolation(isolation)
{
    m_database.m_transactions.push_back(this);
}

TFbTransaction::~TFbTransaction()
{
    // A query that outlives its transaction then gets an error from Transaction() instead of
    // following a dangling pointer. The list itself stays filled, so the rollback below can still
    // close the cursors.
    for (TFbQuery *q : m_queries)
        q->m_transaction = nullptr;
    if (InTransaction()) {
        try {
            Rollback();
        } catch (const std::exception &) {
        }
    }
    auto &list = m_database.m_transactions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

ITransaction *TFbTransaction::Handle()
{
    // With AutoStart the first use starts the transaction; without it CheckActive throws, so a
    // statement cannot silently run outside a transaction.
    if (!m_transaction) {
        if (!AutoStart)
            CheckActive();
        StartTransaction();
    }
    return m_transaction;
}

void TFbTransaction::CheckActive() const
{
    if (!m_transaction)
        throw EAppError(QStringLiteral("Transakcja nie jest rozpoczęta."));
}

void TFbTransaction::StartTransaction()
{
    SLOWDOWN_PROBE("TFbTransaction::StartTransaction");
    if (m_transaction)
        throw EAppError(QStringLiteral("Transakcja jest już rozpoczęta."));
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_write};
    if (m_isolation == TFbIsolation::ReadCommitted) {
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
    } else if (m_isolation == TFbIsolation::ReadCommittedWaiting) {
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_no_rec_version);
    } else {
        tpb.push_back(isc_tpb_concurrency);
    }
    tpb.push_back(isc_tpb_wait);
    if (LockTimeout > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        tpb.push_back(4);
        // The timeout goes as four bytes, lowest first: 300 seconds, 0x012C, becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            tpb.push_back(static_cast<unsigned char>((LockTimeout >> (8 * i)) & 0xFF));
    }
    TFbStatus status;
    ITransaction *transaction =
        m_database.Handle()->startTransaction(&status, static_cast<unsigned>(tpb.size()), tpb.data());
    // Checked before the handle is stored, so a failed start leaves InTransaction() false.
    status.Check();
    m_transaction = transaction;
}

void TFbTransaction::CloseCursors()
{
    for (TFbQuery *q : m_queries)
        q->CloseCursor();
}

void TFbTransaction::Drop()
{
    if (m_transaction) {
        m_transaction->release();
        m_transaction = nullptr;
    }
}

void TFbTransaction::Commit()
{
    SLOWDOWN_PROBE("TFbTransaction::Commit");
    CheckActive();
    CloseCursors();
    TFbStatus status;
    // On success the call releases the handle itself. On failure the check throws with
    // m_transaction still set, so the caller can roll back.
    m_transaction->commit(&status);
    status.Check();
    m_transaction = nullptr;
}

void TFbTransaction::CommitRetaining()
{
    CheckActive();
    TFbStatus status;
    // The transaction goes on with the same handle, so open cursors are left alone.
    m_transaction->commitRetaining(&status);
    status.Check();
}

void TFbTransaction::Rollback()
{
    CheckActive();
    CloseCursors();
    TFbStatus status;
    m_transaction->rollback(&status);
    if (status.Failed()) {
        // The handle is released before the error is thrown, so the transaction counts as ended
        // even when the server could not be told.
        Drop();
        ThrowFbError(&status.wrapper);
    }
    m_transaction = nullptr;
}

void TFbTransaction::RollbackRetaining()
{
    CheckActive();
    TFbStatus status;
    m_transaction->rollbackRetaining(&status);
    status.Check();
}

void ThrowNotConnected()
{
    throw EAppError(QStringLiteral("Brak połączenia z bazą danych."));
}
