#pragma once

#include <QString>
#include <stdexcept>

// Errors carry the Polish text the user sees and the help-context number that
// some messages print after it (normally 0). Button handlers catch EAppError
// and show Message().
class EAppError : public std::runtime_error
{
public:
    explicit EAppError(const QString &message, int helpContext = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_helpContext(helpContext)
    {
    }

    const QString &Message() const { return m_message; }
    int HelpContext() const { return m_helpContext; }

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

// A file could not be read or written.
class EInOutError : public EAppError
{
public:
    EInOutError(const QString &message, int errorCode)
        : EAppError(message), m_errorCode(errorCode)
    {
    }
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
