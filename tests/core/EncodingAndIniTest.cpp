/*
 * Checks the conversion of text to and from code page 1250, and the reading and rewriting of INI
 * files. The INI tests put raw bytes into a test folder, open them through TIniFile and, after a
 * change, mostly compare the bytes on disk, because reading back through the same class would hide
 * a lost comment or a changed encoding. A written value reaches the disk at UpdateFile, which is
 * also where the tests expect encoding and disk errors. Where an old file exists, the failure
 * tests also check that its bytes survive.
 */
#include "AppErrors.h"
#include "Cp1250.h"
#include "FileSizeLimit.h"
#include "IniFile.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Cp1250, PolishLettersRoundTripAndMatchTheCodePage)
{
    const QString text = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ €„”");
    const QByteArray bytes = StringToCp1250(text);
    // Equal sizes hold because each of these characters is one UTF-16 unit in the QString and one
    // byte in the code page.
    EXPECT_EQ(bytes.size(), text.size());
    // The cast matters where char is signed: there the byte 0xBF would compare as -65.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xBF); // ż
    EXPECT_EQ(Cp1250ToString(bytes), text);
}

TEST(Cp1250, EveryByteDecodesAndEncodesBack)
{
    QByteArray all;
    // The counter is an int because an unsigned char could never reach 256 to end the loop. Code
    // page 1250 leaves a few bytes, such as 0x81, without a character; those must survive the trip
    // too.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(StringToCp1250(Cp1250ToString(all)), all);
}

TEST(Cp1250, CharacterOutsideTheCodePageIsAnErrorNamingIt)
{
    EXPECT_FALSE(FitsCp1250(QStringLiteral("Ωmega")));
    try {
        // The emoji takes two QChars, a surrogate pair, so the message has to carry both halves to
        // name it.
        StringToCp1250(QStringLiteral("ab😀c"));
        FAIL() << "no error";
    } catch (const EEncodingError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("😀")));
    }
}

class IniFileTest : public ::testing::Test
{
protected:
    TTestFolder folder;
};

TEST_F(IniFileTest, ReadsLikeTheWindowsProfileFunctions)
{
    // The spaces around "Path" and its value, the quotes around "srv" and the mixed case of the
    // names are there on purpose: none of them may show in the results.
    const QString file = folder.WriteFile(
        QStringLiteral("a.ini"),
        "[DB]\r\n Path = C:\\data\\odpady.fdb \r\nhost=\"srv\"\r\n[options]\r\nMultiKeo=5\r\nBad=abc\r\nHex=$1F\r\n"
        "; comment=1\r\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("db", "PATH", "x"), "C:\\data\\odpady.fdb");
    EXPECT_EQ(ini.ReadString("DB", "Host", "x"), "srv");
    EXPECT_TRUE(ini.ReadBool("Options", "MultiKeo", false));
    // "abc" is no number, so the caller's default comes back, both here and for the boolean below.
    EXPECT_EQ(ini.ReadInteger("Options", "Bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Options", "Bad", true));
    // The $ prefix marks a hexadecimal number: 1F is 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Options", "Hex", 0), 31);
    // A line that starts with a semicolon is a comment even when it holds an equals sign, so it
    // must not be found as a key.
    EXPECT_EQ(ini.ReadString("Options", "; comment", "none"), "none");
    EXPECT_EQ(ini.ReadString("Missing", "Key", "def"), "def");
}

TEST_F(IniFileTest, WritingKeepsUnknownLinesAndCodePage)
{
    const QByteArray original = "; by hand\r\n[DB]\r\nPath=a\r\nOther=keep\r\n\r\n[Mine]\r\nX=1\r\n";
    const QString file = folder.WriteFile(QStringLiteral("a.ini"), original);
    TIniFile ini(file);
    ini.WriteString("DB", "Path", QStringLiteral("Łódź"));
    ini.WriteString("DB", "Host", QStringLiteral("h"));
    ini.WriteBool("New", "Flag", true);
    ini.UpdateFile();

    const QByteArray written = folder.ReadFile(QStringLiteral("a.ini"));
    // Path changes in place, Host goes after the last key of its section but before the blank
    // line, and the new section lands at the end. The letter d is written as \x64 because a hex
    // escape swallows following hex digits, so a plain d would join \xF3.
    EXPECT_EQ(written, QByteArray("; by hand\r\n[DB]\r\nPath=\xA3\xF3\x64\x9F\r\nOther=keep\r\nHost=h\r\n\r\n"
                                  "[Mine]\r\nX=1\r\n[New]\r\nFlag=1\r\n"));
    // Qt keeps these rights as hex digits, group in 0x0070 and others in 0x0007, so zero means
    // neither has any.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << "readable by others";
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMarkStaysUtf8)
{
    const QString file =
        folder.WriteFile(QStringLiteral("a.ini"), "\xEF\xBB\xBF[DB]\nPath=\xC5\x81\xC3\xB3\x64\xC5\xBA\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("DB", "Path", {}), QStringLiteral("Łódź"));
    ini.WriteString("DB", "User", QStringLiteral("ż"));
    ini.UpdateFile();
    // The input has bare line feeds and the output CRLF: line ends are unified while the mark and
    // the encoding stay.
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("a.ini")).startsWith("\xEF\xBB\xBF[DB]\r\nPath=\xC5\x81"));
}

TEST_F(IniFileTest, DamagedFileReadsWithoutCrashAndValueCannotBreakLines)
{
    QByteArray junk;
    // 37 shares no factor with 256, so the bytes run through all 256 values, among them NUL, line
    // ends and brackets.
    for (int i = 0; i < 2000; ++i)
        junk += char((i * 37) % 256);
    const QString file = folder.WriteFile(QStringLiteral("a.ini"), junk + "\n[DB]\nPath=x\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("DB", "Path", {}), "x");
    ini.WriteString("DB", "Path", QStringLiteral("a\r\n[Evil]\r\nb=c"));
    EXPECT_FALSE(TIniFile(file).SectionExists("Evil"));
    ini.UpdateFile();
    // After the update the value is on disk; raw line breaks in it would now read back as a
    // section of its own.
    EXPECT_FALSE(TIniFile(file).SectionExists("Evil"));
}

TEST_F(IniFileTest, ValueTheCodePageCannotHoldIsRefusedAndFileKept)
{
    const QString file = folder.WriteFile(QStringLiteral("a.ini"), "[DB]\r\nPath=a\r\n");
    TIniFile ini(file);
    ini.WriteString("DB", "Path", QStringLiteral("日本"));
    // Replacing the characters with question marks would silently spoil the path, so the update
    // has to fail before it touches the file.
    EXPECT_THROW(ini.UpdateFile(), EEncodingError);
    EXPECT_EQ(folder.ReadFile(QStringLiteral("a.ini")), QByteArray("[DB]\r\nPath=a\r\n"));
}

TEST_F(IniFileTest, UnwritableFolderIsAnInOutError)
{
    // Opening a path that does not exist is no error; the missing folder matters first when
    // writing.
    TIniFile ini(folder.Path(QStringLiteral("missing/a.ini")));
    ini.WriteString("DB", "Path", "x");
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
}

TEST_F(IniFileTest, FileIsReplacedOnlyByAWholeNewContent)
{
    const QByteArray original = "[DB]\r\nPath=/dane/odpady.fdb\r\n[Placement]\r\nTop=10\r\n";
    const QString file = folder.WriteFile(QStringLiteral("tavorin.ini"), original);
    TIniFile ini(file);
    // Small enough to sit in a write buffer, bigger than what the disk takes.
    ini.WriteString("Placement", "Note", QString(8000, u'x'));
    {
        // The limit is confined to this block, so that the update after it has room again.
        TFileSizeLimit diskFull(4096);
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no error";
        } catch (const EInOutError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Nie można zapisać pliku %1: plik jest za duży.").arg(file));
        }
    }
    EXPECT_EQ(folder.ReadFile(QStringLiteral("tavorin.ini")), original);
    // Hidden files are listed too, as a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tavorin.ini")})
        << "the new content's file is not left behind";

    // No second WriteString is needed: a failed update keeps the pending change in the object.
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(file).ReadString("Placement", "Note", {}).size(), 8000) << "written once there is room";
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0);
}

TEST_F(IniFileTest, FileWrittenThroughALinkReplacesTheLinkedFile)
{
    const QString real = folder.WriteFile(QStringLiteral("real/tavorin.ini"), "[DB]\r\nPath=a\r\n");
    ASSERT_TRUE(QFile::link(real, folder.Path(QStringLiteral("tavorin.ini"))));
    TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    ini.WriteString("DB", "Path", "b");
    ini.UpdateFile();
    // Renaming a new file over the link's own path would turn the link into a plain file and leave
    // the real one with its old value.
    EXPECT_TRUE(QFileInfo(folder.Path(QStringLiteral("tavorin.ini"))).isSymLink());
    EXPECT_EQ(TIniFile(real).ReadString("DB", "Path", {}), "b");
}
