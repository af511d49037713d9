#pragma once

#include <QString>
#include <stdexcept>

// Firebird's texts of a dropped connection, found also in a message that was
// raised again with the text only (a write's "Błąd zapisu danych: ...").
inline bool IsLostConnectionText(const QString &message)
{
    return message.contains(QLatin1String("Unable to complete network request to host")) ||
           message.contains(QLatin1String("Error reading data from the connection")) ||
           message.contains(QLatin1String("Error writing data to the connection"));
}

// The message with the help-context number after it; the 0 that nearly
// every error carries is left out ("... podaj inny. 0" told the user nothing).
inline QString WithHelpContext(const QString &message, int helpContext)
{
    return helpContext == 0 ? message : message + QLatin1Char(' ') + QString::number(helpContext);
}

// Errors carry the Polish text the user sees and the help-context number that
// some messages print after it (normally 0). Button handlers catch EAppError
// and show Message(), unless it tells of a lost connection.
class EAppError : public std::runtime_error
{
public:
    explicit EAppError(const QString &message, int helpContext = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_helpContext(helpContext)
    {}

    const QString &Message() const { return m_message; }
    int HelpContext() const { return m_helpContext; }
    // The server or the network dropped the database connection.
    virtual bool LostConnection() const { return IsLostConnectionText(m_message); }

private:
    QString m_message;
    int m_helpContext;
};

// The text of any error: an EAppError's own, else what() read as UTF-8.
inline QString ErrorText(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const EAppError *>(&error))
        return app->Message();
    return QString::fromUtf8(error.what());
}

// The server or the network dropped the database connection. The error report
// tells the user "Utracono połączenie z bazą danych na serwerze ..." for these.
inline bool IsLostConnection(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const EAppError *>(&error))
        return app->LostConnection();
    return IsLostConnectionText(QString::fromUtf8(error.what()));
}

// An error for the user's information box: an EAppError that tells of no lost
// connection. Everything else (programming checks, lost connections, any
// other exception) belongs to the program's exception handling.
inline bool IsUserError(const std::exception &error)
{
    const auto *app = dynamic_cast<const EAppError *>(&error);
    return app && !app->LostConnection();
}

// A save found its record changed or deleted since it was read (on another
// workstation): its write was rolled back, nothing of it is stored. The write
// helper passes the text on as it stands.
class ERecordChanged : public EAppError
{
public:
    using EAppError::EAppError;
};

// A file could not be read or written.
class EInOutError : public EAppError
{
public:
    EInOutError(const QString &message, int errorCode) : EAppError(message), m_errorCode(errorCode) {}
    // The system's error number (errno).
    int ErrorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

// A text could not be read as a number or a date.
class EConvertError : public EAppError
{
public:
    using EAppError::EAppError;
};

// A text holds a character that the Windows-1250 code page cannot hold.
class EEncodingError : public EAppError
{
public:
    using EAppError::EAppError;
};
