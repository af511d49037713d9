/*
 * Checks how a version text is parsed into two packed numbers, how a version record is found in a
 * file's bytes, and how the two are compared. The last test scans the running program's own file,
 * so it passes only if the build put a record there.
 */
#include "FileVersionInfo.h"
#include "ProgramUtils.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {
// Packs two parts into one number, the first in the upper 16 bits: V(5, 9) is 327689.
constexpr qint32 V(int a, int b)
{
    return a * 65536 + b;
}
} // namespace

TEST(ParseVersionText, Table)
{
    // Missing parts count as 0. A bad or surplus part turns only its own half into -1, and 70000
    // wraps to 4464.
    const struct
    {
        const char *text;
        TVersionPair pair;
    } cases[] = {
        {"5.9.6.2", {V(5, 9), V(6, 2)}},
        {"5,9,6,2", {V(5, 9), V(6, 2)}},
        {"6", {V(6, 0), 0}},
        {"5.9", {V(5, 9), 0}},
        {"5.9.6", {V(5, 9), V(6, 0)}},
        {"5.9.6.x", {V(5, 9), -1}},
        {"5.9.6.2.1", {V(5, 9), -1}},
        {"5.70000", {V(5, 70000 % 65536), 0}},
        {"abc", {-1, -1}},
        {"", {-1, -1}},
        {"a.b.c.d", {-1, -1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseVersionText(QString::fromLatin1(c.text)), c.pair) << c.text;
}

TEST(VersionIsNewer, ComparesWithTheFilesVersionRecord)
{
    TTestFolder folder;
    // The record sits between other bytes, so it has to be searched for. The literal is split
    // because "E" would otherwise continue the hex escape.
    const QString program =
        folder.WriteFile(QStringLiteral("tavorin"), "\x7f"
                                                    "ELF....." +
                                                        FileVersionRecord(QStringLiteral("5.9.6.2")) + "tail");
    const QString plain = folder.WriteFile(QStringLiteral("plain"), "no version here");

    EXPECT_EQ(ReadFileVersion(program), (TVersionPair{V(5, 9), V(6, 2)}));
    EXPECT_EQ(ReadFileVersion(plain), TVersionPair{});
    EXPECT_EQ(ReadFileVersion(folder.Path(QStringLiteral("missing"))), TVersionPair{});

    const std::pair<const char *, bool> cases[] = {
        {"5.9.6.3", true}, {"5.9.6.2", false}, {"5.9.6.1", false}, {"5.10", true},
        {"5.9", false},    {"6", true},        {"letters", false}, {"", false},
    };
    for (const auto &[text, newer] : cases)
        EXPECT_EQ(VersionIsNewer(program, QString::fromLatin1(text)), newer) << text;

    EXPECT_TRUE(VersionIsNewer(plain, QStringLiteral("0.0.0.1"))) << "any valid version beats no version";
    EXPECT_FALSE(VersionIsNewer(plain, QStringLiteral("letters")));
}

TEST(VersionIsNewer, TheProgramsOwnFileCarriesTheBuildVersion)
{
    const TFileVersionParts own = ProgramVersionParts();
    const auto scanned = ReadFileVersionParts(ProgramFileName());
    ASSERT_TRUE(scanned.has_value());
    EXPECT_EQ(*scanned, own);
    EXPECT_EQ(FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d")),
              QStringLiteral("%1.%2.%3.%4").arg(own[0]).arg(own[1]).arg(own[2]).arg(own[3]));
}
