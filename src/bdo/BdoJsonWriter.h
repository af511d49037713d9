#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVector>

// Writes a JSON text member by member, in the order given, with every text
// escaped: request bodies stay valid whatever a user typed into a field.
// Numbers, booleans and date-times take the forms BDO expects.
class TBdoJsonWriter
{
public:
    // An object or array as the whole text or as an element of an array.
    TBdoJsonWriter &BeginObject();
    TBdoJsonWriter &BeginArray();
    // An object or array as a member of the open object.
    TBdoJsonWriter &BeginObject(QStringView key);
    TBdoJsonWriter &BeginArray(QStringView key);
    TBdoJsonWriter &End();

    // Members of the open object.
    TBdoJsonWriter &Text(QStringView key, const QString &value);
    TBdoJsonWriter &Number(QStringView key, double value);
    TBdoJsonWriter &Integer(QStringView key, qint64 value);
    TBdoJsonWriter &Boolean(QStringView key, bool value);
    TBdoJsonWriter &Null(QStringView key);
    // An id that may be absent: its text, or null (never an empty text).
    TBdoJsonWriter &IdOrNull(QStringView key, const QString &id);
    // The UTC form in quotes, or null for no date.
    TBdoJsonWriter &DateTimeOrNull(QStringView key, const QDateTime &value);
    // A value already in JSON form (from the writing functions of the DTO unit).
    TBdoJsonWriter &Raw(QStringView key, const QString &json);

    // Elements of the open array.
    TBdoJsonWriter &TextElement(const QString &value);
    TBdoJsonWriter &RawElement(const QString &json);

    // The text written so far; complete once every object and array is ended.
    const QString &Json() const { return m_text; }

private:
    struct TLevel
    {
        QChar close;
        bool hasMember;
    };

    void Open(QChar open, QChar close);
    void Separate();
    void Key(QStringView key);

    QString m_text;
    QVector<TLevel> m_open;
};
