#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A Windows INI file (sections in square brackets, "key=value" lines) read and
// written the way the Windows profile functions do it: names compared without
// regard to case, values trimmed, one pair of enclosing quotes dropped. Lines
// the program does not know (other keys, sections, comments) are kept as they
// are when the file is written back. The file's code page is Windows-1250; a
// file that starts with a UTF-8 byte-order mark is read and written as UTF-8.
class TIniFile
{
public:
    // Reads the file; a missing or unreadable file leaves the object empty.
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // A value that is not a whole number reads as the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Any non-zero whole number is true; anything else that is not a number reads as the default.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Writes the file when something changed: a new file is readable and
    // writable by its owner only, and the old content stays whole until the
    // new one is complete. Throws EInOutError, or EEncodingError for a value
    // the code page cannot hold.
    void UpdateFile();

    // The file's text as it would be written.
    QString Text() const;

private:
    struct Line
    {
        QString raw;
        QString key; // empty for section headers, comments and blank lines
        QString value;
    };
    struct Section
    {
        QString name; // empty for the lines before the first section
        std::vector<Line> lines;
    };

    const Section *FindSection(const QString &name) const;
    Section *FindSection(const QString &name);
    static const Line *FindLine(const Section &section, const QString &key);
    void Parse(const QString &text);

    QString m_fileName;
    std::vector<Section> m_sections;
    bool m_utf8 = false;
    bool m_modified = false;
};
