/*
 * Builds a JSON text by appending to m_text while m_open keeps a stack of the objects and arrays
 * still open, innermost last. A member goes through Key, which places the comma and writes the
 * name, and then its value is appended; an element calls Separate itself. Each Begin must be
 * matched by an End, or the text lacks its closing brackets.
 */
#include "BdoJsonWriter.h"

#include "BdoApiRestDTOUnit.h"

TBdoJsonWriter &TBdoJsonWriter::BeginObject()
{
    Separate();
    Open(u'{', u'}');
    return *this;
}

TBdoJsonWriter &TBdoJsonWriter::BeginArray()
{
    Separate();
    Open(u'[', u']');
    return *this;
}

TBdoJsonWriter &TBdoJsonWriter::BeginObject(QStringView key)
{
    Key(key);
    Open(u'{', u'}');
    return *this;
}

TBdoJsonWriter &TBdoJsonWriter::BeginArray(QStringView key)
{
    Key(key);
    Open(u'[', u']');
    return *this;
}

// The closing bracket comes from the level itself, so one End serves objects and arrays alike.
// With nothing open it leaves the text as it is.
TBdoJsonWriter &TBdoJsonWriter::End()
{
    if (!m_open.isEmpty())
        m_text += m_open.takeLast().close;
    return *this;
}

void TBdoJsonWriter::Open(QChar open, QChar close)
{
    m_text += open;
    m_open.append({close, false});
}

// The first value of a level gets no comma and marks the level, so later ones do: members a and b
// give {"a":1,"b":2}. At the outermost level there is no list to separate.
void TBdoJsonWriter::Separate()
{
    if (m_open.isEmpty())
        return;
    if (m_open.last().hasMember)
        m_text += QLatin1Char(',');
    m_open.last().hasMember = true;
}

void TBdoJsonWriter::Key(QStringView key)
{
    Separate();
    m_text += QLatin1Char('"') + EscapeForJson(key.toString()) + QStringLiteral("\":");
}

TBdoJsonWriter &TBdoJsonWriter::Text(QStringView key, const QString &value)
{
    Key(key);
    m_text += QLatin1Char('"') + EscapeForJson(value) + QLatin1Char('"');
    return *this;
}

TBdoJsonWriter &TBdoJsonWriter::Number(QStringView key, double value)
{
    return Raw(key, FormatBdoNumber(value));
}

TBdoJsonWriter &TBdoJsonWriter::Integer(QStringView key, qint64 value)
{
    return Raw(key, QString::number(value));
}

TBdoJsonWriter &TBdoJsonWriter::Boolean(QStringView key, bool value)
{
    return Raw(key, BdoBooleanText(value));
}

TBdoJsonWriter &TBdoJsonWriter::Null(QStringView key)
{
    return Raw(key, QStringLiteral("null"));
}

TBdoJsonWriter &TBdoJsonWriter::IdOrNull(QStringView key, const QString &id)
{
    return id.isEmpty() ? Null(key) : Text(key, id);
}

TBdoJsonWriter &TBdoJsonWriter::DateTimeOrNull(QStringView key, const QDateTime &value)
{
    return Raw(key, BdoUtcDateTimeOrNull(value));
}

TBdoJsonWriter &TBdoJsonWriter::Raw(QStringView key, const QString &json)
{
    Key(key);
    m_text += json;
    return *this;
}

TBdoJsonWriter &TBdoJsonWriter::TextElement(const QString &value)
{
    Separate();
    m_text += QLatin1Char('"') + EscapeForJson(value) + QLatin1Char('"');
    return *this;
}

TBdoJsonWriter &TBdoJsonWriter::RawElement(const QString &json)
{
    Separate();
    m_text += json;
    return *this;
}
