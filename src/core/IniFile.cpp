/*
 * Loads an INI file into memory as sections of lines, answers lookups by section and key, and
 * writes the text back. Parse keeps the raw text of each line beside the key and value taken from
 * it; reads use the latter, Text joins the former, so lines that no write touches keep their
 * wording. Writes change only memory and set m_modified, and nothing reaches the disk until
 * UpdateFile is called.
 */
#include "IniFile.h"

#include "AppErrors.h"
#include "Cp1250.h"
#include "FileErrors.h"

#include <QFile>

#include <cerrno>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquote(QString value)
{
    // The length check keeps a lone quote as a value, since it would otherwise count as both the
    // opening and the closing one.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile file(fileName);
    // No section exists after this return, so reads give their defaults until a write adds one.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf8Bom)) {
        // Remembered so that UpdateFile encodes the text the same way and puts the mark back.
        m_utf8 = true;
        Parse(QString::fromUtf8(bytes.mid(kUtf8Bom.size())));
    } else {
        Parse(Cp1250ToString(bytes));
    }
}

void TIniFile::Parse(const QString &text)
{
    // The nameless section takes the lines before the first header; without it m_sections.back()
    // below would have nothing to return.
    m_sections.push_back(Section{});
    QStringList lines = text.split(u'\n');
    // A final line break makes split yield an extra empty piece; kept, it would add a blank line
    // to the file on every rewrite.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    for (QString raw : lines) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // A header without its closing bracket still opens a section: "[abc" is named "abc".
            const QString name = (close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1)).trimmed();
            m_sections.push_back(Section{name, {Line{raw, {}, {}}}});
            continue;
        }
        Line line{raw, {}, {}};
        const qsizetype eq = raw.indexOf(u'=');
        // A line beginning with "=" gets no key and is only carried along as raw text.
        if (eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            line.key = raw.left(eq).trimmed();
            // The first "=" divides the line, so "a=b=c" gives key "a" and value "b=c".
            line.value = Unquote(raw.mid(eq + 1).trimmed());
        }
        m_sections.back().lines.push_back(line);
    }
}

const TIniFile::Section *TIniFile::FindSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        // Nameless sections are skipped, so an empty name finds nothing; of two sections with the
        // same name the first is used.
        if (!section.name.isEmpty() && SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

TIniFile::Section *TIniFile::FindSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).FindSection(name));
}

const TIniFile::Line *TIniFile::FindLine(const Section &section, const QString &key)
{
    for (const Line &line : section.lines) {
        if (!line.key.isEmpty() && SameName(line.key, key))
            return &line;
    }
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    return s && FindLine(*s, key);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = FindSection(section);
    if (!s)
        return def;
    const Line *line = FindLine(*s, key);
    return line ? line->value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    // The empty default makes a missing key and an empty value alike fall back to def.
    const QString text = ReadString(section, key, QString());
    if (text.isEmpty())
        return def;
    bool ok = false;
    int value = 0;
    // Hexadecimal is accepted in two forms: "$1F" and "0x1F" both read as 31.
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Line breaks in a value would make new lines of the file.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    Section *s = FindSection(section);
    if (!s) {
        m_sections.push_back(Section{section, {Line{QLatin1Char('[') + section + QLatin1Char(']'), {}, {}}}});
        s = &m_sections.back();
    }
    const QString raw = key + QLatin1Char('=') + clean;
    for (Line &line : s->lines) {
        if (!line.key.isEmpty() && SameName(line.key, key)) {
            // The raw text is compared too, so a line such as "Key = 5" is rewritten as "Key=5"
            // even though its value is unchanged.
            if (line.value == clean && line.raw == raw)
                return;
            line = Line{raw, key, clean};
            m_modified = true;
            return;
        }
    }
    // New keys go after the section's last non-blank line.
    auto at = s->lines.end();
    // Blank lines that separate this section from the next stay below the new key; a header is not
    // blank, so the search stops after it.
    while (at != s->lines.begin() && std::prev(at)->raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{raw, key, clean});
    m_modified = true;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TIniFile::Text() const
{
    QString text;
    for (const Section &section : m_sections) {
        for (const Line &line : section.lines) {
            text += line.raw;
            text += QLatin1String("\r\n");
        }
    }
    return text;
}

void TIniFile::UpdateFile()
{
    // An unchanged object is still written when its file does not exist.
    if (!m_modified && QFile::exists(m_fileName))
        return;
    const QByteArray bytes = m_utf8 ? kUtf8Bom + Text().toUtf8() : StringToCp1250(Text());
    const QString reason = WriteWholeFile(m_fileName, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!reason.isEmpty())
        throw EInOutError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(m_fileName, reason), EIO);
    // Reached only after a successful write; after a failure the flag stays set and the next call
    // tries again.
    m_modified = false;
}
