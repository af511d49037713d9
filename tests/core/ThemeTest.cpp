/*
 * Checks how a theme file's bytes become a theme record and how a loaded theme reaches frames,
 * grid cells and a category tree. The first tests work on records alone: bytes set by hand go
 * through ThemeRecordFromBytes and come back out through getters that take an offset. The fixture
 * tests point the settings at a test folder and call LoadTheme, which replaces the shared
 * CurrentTheme and GridColors. Tests that style a TStyledFrame install the theme hooks before
 * SetupFrame and put empty hooks back as their last step, because TearDown resets only the theme
 * and the grid colours.
 */
#include "ApplicationSettingsUnit.h"
#include "BaseFrameUnit.h"
#include "BeanGridModel.h"
#include "TestFolders.h"
#include "ThemeUtils.h"
#include "ZseieChoiseUnit.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A theme file written byte by byte, independently of the reader.
class TThemeBytes
{
public:
    // The buffer has the exact size the loader asks for, and a field that no test writes holds
    // zeros, so a name left alone has the length 0.
    TThemeBytes() : bytes(ThemeRecordSize, '\0') {}

    // Stores the low byte first: Int(900, 0x1234567F) puts 7F 56 34 12 at offsets 900 to 903. The
    // offset plus 3 must stay inside the buffer.
    void Int(int offset, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    }
    // Red takes the lowest byte, so 0x12, 0x34, 0x56 land in the file in that order, followed by a
    // zero. A component above 255 would spill into the next one.
    void Rgb(int offset, int r, int g, int b) { Int(offset, quint32(r | (g << 8) | (b << 16))); }
    void Name(int offset, const QByteArray &cp1250)
    {
        // The length goes first in a single byte, so no terminator is written and a name cannot
        // exceed 255 bytes. The caller passes bytes already in code page 1250; nothing is
        // converted here.
        bytes[offset] = char(cp1250.size());
        for (int i = 0; i < cp1250.size(); ++i)
            bytes[offset + 1 + i] = cp1250[i];
    }

    // Open to the tests, which set single bytes directly: a font's style, or a name length that is
    // wrong on purpose.
    QByteArray bytes;
};

// One font in the file. The four write offsets are kept apart from the single offset given to the
// getter, so a getter that assumes the wrong layout returns values that differ from those written.
struct TFontCase
{
    const char *what;
    int color, style, name, size; // offsets as the file lays them out
    // A pointer to the getter lets one loop check all three layouts.
    TThemeFont (TThemeRecord::*read)(int) const;
    // The lowest offset of the font's block: its colour in two of the layouts, but its size for
    // the combo items, where 440 comes before the colour at 444.
    int first;
};

} // namespace

// Every kind of field and the three layouts of a font, each read from its own offset.
TEST(ThemeRecordTest, TheReaderMapsEachFieldFromItsOffset)
{
    // Font expects colour, style at +4, name at +5 and size at +31, as in 48, 52, 53, 79.
    // FontSizeBeforeName has size at +4, name at +8 and style at +34. FontSizeFirst has colour at
    // +4, style at +8 and name at +9.
    const TFontCase fonts[] = {
        {"top menu", 48, 52, 53, 79, &TThemeRecord::Font, 48},
        {"options button", 83, 87, 88, 114, &TThemeRecord::Font, 83},
        {"context items", 146, 150, 151, 177, &TThemeRecord::Font, 146},
        {"top bar labels", 181, 185, 186, 212, &TThemeRecord::Font, 181},
        {"buttons", 323, 327, 328, 354, &TThemeRecord::Font, 323},
        {"left menu", 792, 796, 797, 823, &TThemeRecord::Font, 792},
        {"field captions", 358, 392, 366, 362, &TThemeRecord::FontSizeBeforeName, 358},
        {"input text", 393, 427, 401, 397, &TThemeRecord::FontSizeBeforeName, 393},
        {"combo items", 444, 448, 449, 440, &TThemeRecord::FontSizeFirst, 440},
    };
    TThemeBytes file;
    // n runs 1, 4, 7 up to 25, so no two fonts share a colour, name or size, and reading a
    // neighbour's block cannot pass.
    int n = 1;
    for (const TFontCase &f : fonts) {
        file.Rgb(f.color, n, n + 1, n + 2);
        // The remainder keeps the style within four bits and still differs for all nine fonts: 1,
        // 4, 7, 10, 13, 0, 3, 6, 9.
        file.bytes[f.style] = char(n % 16);
        file.Name(f.name, QByteArray("Font") + QByteArray::number(n));
        file.Int(f.size, quint32(n + 6));
        n += 3;
    }
    file.Rgb(12, 0x12, 0x34, 0x56);
    // Written as 0xFFFFFFFD; the reader has to give it back as a signed number.
    file.Int(236, quint32(-3));
    file.Name(514, QByteArray("\xA3\xF3\x64\x9F", 4)); // "Łódź" in code page 1250
    file.Int(900, 0x1234567F);                         // only the low byte counts
    file.Int(1216, 0x1FFFFFFF);                        // "none"
    file.Int(641, 0xFF00000D);                         // the system's highlight colour
    const TThemeRecord record = ThemeRecordFromBytes(file.bytes, QStringLiteral("test.thm"));

    // The expected values are computed again from n, so this loop must start and step exactly like
    // the one that wrote the file.
    n = 1;
    for (const TFontCase &f : fonts) {
        SCOPED_TRACE(f.what);
        const TThemeFont font = (record.*f.read)(f.first);
        EXPECT_EQ(font.color, QColor(n, n + 1, n + 2));
        EXPECT_EQ(font.style, n % 16);
        EXPECT_EQ(font.name, QStringLiteral("Font%1").arg(n));
        EXPECT_EQ(font.size, n + 6);
        n += 3;
    }
    EXPECT_EQ(record.Color(12), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(record.Int(236), -3);
    EXPECT_EQ(record.Name(514), QStringLiteral("Łódź"));
    EXPECT_EQ(record.Opacity(900), 0x7F);
    EXPECT_FALSE(record.Color(1216).isValid());
    // Only validity is checked, because the colour itself depends on the system the test runs on.
    EXPECT_TRUE(record.Color(641).isValid());
    // An invalid colour has no usable name for a style sheet, so SheetColor writes the keyword
    // instead.
    EXPECT_EQ(SheetColor(record.Color(1216)), QStringLiteral("transparent"));
}

TEST(ThemeRecordTest, EachBuiltInThemeLoadsUnderItsNames)
{
    struct TCase
    {
        int number;
        const char *file, *caption, *settingsName;
    };
    // The row for 9 expects the file and names of theme 2: a number that has no theme falls back
    // to that one.
    const TCase cases[] = {{0, "grey.thm", "Szary", "grey"},    {1, "grey_light.thm", "Jasny szary", "bright_grey"},
                           {2, "ocean.thm", "Morski", "ocean"}, {3, "raspberry.thm", "Malinowy", "raspberry"},
                           {4, "plum.thm", "Śliwka", "plum"},   {5, "autumn.thm", "Jesień", "autumn"},
                           {9, "ocean.thm", "Morski", "ocean"}};
    QList<QColor> bars;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ThemeFileName(c.number), QString::fromUtf8(c.file));
        EXPECT_EQ(ThemeCaption(c.number), QString::fromUtf8(c.caption));
        EXPECT_EQ(ThemeSettingsName(c.number), QString::fromUtf8(c.settingsName));
        const TThemeRecord record = BuiltInTheme(c.number);
        EXPECT_EQ(record.Font(48).name, QStringLiteral("Tahoma"));
        EXPECT_GT(record.Font(48).size, 0);
        EXPECT_TRUE(record.Color(0).isValid());
        // Row 9 loads the same file as row 2, so adding its colour would make the pairwise
        // comparison fail.
        if (c.number < ThemeCount)
            bars << record.Color(0);
    }
    // Six looks, not one file six times.
    for (int i = 0; i < bars.size(); ++i)
        for (int j = i + 1; j < bars.size(); ++j)
            EXPECT_NE(bars[i], bars[j]) << i << " " << j;
    // The settings file's names and their old spellings.
    EXPECT_EQ(TSettings::ThemeNumber(QStringLiteral("mac")), 0);
    EXPECT_EQ(TSettings::ThemeNumber(QStringLiteral("faceb")), 2);
    // An unknown name leads to theme 2, just as an unknown number does above.
    EXPECT_EQ(TSettings::ThemeNumber(QStringLiteral("no such")), 2);
}

TEST(ThemeRecordTest, MissingFontsAreSubstituted)
{
    // SubstituteMissingFonts edits the record it is given, so a second copy is kept to compare
    // with.
    const TThemeRecord original = BuiltInTheme(2);
    TThemeRecord record = original;
    SubstituteMissingFonts(record, true, true);
    // With both flags true nothing is replaced. Comparing the raw bytes catches a change in any
    // field, not only in the fonts read below.
    EXPECT_EQ(record.Bytes, original.Bytes);

    SubstituteMissingFonts(record, false, false);
    EXPECT_EQ(record.FontSizeBeforeName(393).name, QStringLiteral("Arial"));
    EXPECT_EQ(record.FontSizeBeforeName(393).size, 10);
    EXPECT_EQ(record.FontSizeFirst(440).name, QStringLiteral("Arial"));
    EXPECT_EQ(record.FontSizeFirst(440).size, 10);
    EXPECT_EQ(record.Name(1102), QStringLiteral("Arial"));
    EXPECT_EQ(record.Name(1047), QStringLiteral("Tahoma"));
    // Nothing else moved: the input colour and the caption font stay.
    EXPECT_EQ(record.FontSizeBeforeName(393).color, original.FontSizeBeforeName(393).color);
    EXPECT_EQ(record.Font(48).name, original.Font(48).name);
}

class ThemeFileTest : public ::testing::Test
{
protected:
    // Must happen before LoadTheme, which looks for a user's theme file under this folder.
    void SetUp() override { CreateSettings().DataFolder = folder.Path(); }
    void TearDown() override
    {
        // Both objects are shared by the whole test program; without the reset the next test would
        // start with this one's colours.
        CurrentTheme() = TThemeRecord();
        GridColors() = TGridColors();
    }

    TTestFolder folder;
};

// A user's copy in the data folder's "themes" folder replaces the built-in
// file; a short or damaged one falls back to the default theme with a message.
TEST_F(ThemeFileTest, ADamagedThemeFileFallsBackToTheDefaultTheme)
{
    // Apart from one colour this file is all zeros, and it still loads: the length is right and
    // the empty names are valid.
    TThemeBytes own;
    own.Rgb(0, 1, 2, 3);
    folder.WriteFile(QStringLiteral("themes/plum.thm"), own.bytes);
    // An empty result means the theme was loaded; otherwise LoadTheme returns the message for the
    // user.
    EXPECT_EQ(LoadTheme(4), QString());
    EXPECT_EQ(CurrentTheme().Color(0), QColor(1, 2, 3));

    TThemeBytes badName;
    // Offset 53 holds the length of the top menu font's name. The size field starts at 79, which
    // leaves room for 25 characters, so 200 cannot fit. The file's length is correct, so this case
    // gets past the length check and fails on the name.
    badName.bytes[53] = char(200);
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {{"short", QByteArray(100, 'x'), "ma 100 bajtów zamiast 1570"},
                 {"long", QByteArray(1571, 'x'), "ma 1571 bajtów zamiast 1570"},
                 {"empty", QByteArray(), "ma 0 bajtów zamiast 1570"},
                 {"font name", badName.bytes, "nieprawidłowa nazwa czcionki"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteFile(QStringLiteral("themes/plum.thm"), c.bytes);
        // Emptied before each case, so the colour compared below must come from this call and not
        // from the fallback of the case before.
        CurrentTheme() = TThemeRecord();
        const QString message = LoadTheme(4);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Plik stylu "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("plum.thm jest uszkodzony"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Użyto stylu domyślnego \"Morski\"."))) << message.toStdString();
        // The damaged file still leaves a complete theme in use, not the empty one set above.
        EXPECT_EQ(CurrentTheme().Color(0), BuiltInTheme(DefaultTheme).Color(0));
    }
}

namespace {

// A frame with one control of each kind the test looks at.
class TStyledFrame : public TBaseFrame
{
public:
    // The tags are set before the tests call SetupFrame, so they are in place when it styles the
    // controls. The combo box gets no tag.
    TStyledFrame()
    {
        Emphasis = new QLabel(QStringLiteral("Uwaga"), MainPanel);
        SetTag(Emphasis, 6);
        Button = new QPushButton(QStringLiteral("Zapisz"), MainPanel);
        SetTag(Button, 1);
        Panel = new QFrame(MainPanel);
        SetTag(Panel, 2);
        Pager = new QTabWidget(MainPanel);
        SetTag(Pager, 1);
        Combo = new QComboBox(MainPanel);
    }
    // These pointers own nothing: the controls are children of MainPanel, and Qt deletes them with
    // it.
    QLabel *Emphasis;
    QComboBox *Combo;
    QPushButton *Button;
    QFrame *Panel;
    QTabWidget *Pager;
};

} // namespace

// Set-up colours the controls once; a later theme recolours panels and pagers
// through their stylers at once and the grid cells, while the labels and
// buttons keep the look they got.
TEST_F(ThemeFileTest, SwitchingTheThemeRestylesStylersAndGridsAtOnce)
{
    InstallFrameThemeHooks();
    ASSERT_EQ(LoadTheme(2), QString());
    TStyledFrame frame;
    SetupFrame(frame);
    // A copy, not a reference: the next LoadTheme replaces CurrentTheme, and the old colours are
    // still needed for comparison.
    const TThemeRecord ocean = CurrentTheme();
    EXPECT_EQ(frame.Emphasis->palette().color(QPalette::WindowText), ocean.Color(475));
    EXPECT_TRUE(frame.Button->styleSheet().contains(ocean.Color(291).name()));
    EXPECT_TRUE(frame.Panel->styleSheet().contains(ocean.Color(240).name()));
    EXPECT_TRUE(frame.Pager->styleSheet().contains(ocean.Color(736).name()));
    EXPECT_EQ(GridColors().OddRowBack, ocean.Color(675));

    ASSERT_EQ(LoadTheme(3), QString());
    const TThemeRecord raspberry = CurrentTheme();
    // If both themes had the same panel colour, the two checks that follow would contradict each
    // other.
    ASSERT_NE(raspberry.Color(240), ocean.Color(240));
    EXPECT_TRUE(frame.Panel->styleSheet().contains(raspberry.Color(240).name()));
    EXPECT_FALSE(frame.Panel->styleSheet().contains(ocean.Color(240).name()));
    EXPECT_TRUE(frame.Pager->styleSheet().contains(raspberry.Color(736).name()));
    EXPECT_EQ(GridColors().OddRowBack, raspberry.Color(675));
    EXPECT_EQ(GridColors().SelectionBack, raspberry.Color(641));
    EXPECT_EQ(frame.Emphasis->palette().color(QPalette::WindowText), ocean.Color(475));
    // The hooks outlive the fixture, so they are emptied here for the tests that come after.
    FrameThemeHooks() = TFrameThemeHooks();
}

// The marked (hovered) row of a combo's list reads in every theme: its text contrasts with its
// background (a contrast ratio of at least 4.5, as for body text).
TEST_F(ThemeFileTest, TheMarkedRowOfAComboListReadsInEveryTheme)
{
    InstallFrameThemeHooks();
    // Relative luminance, from 0 for black to 1 for white; green weighs most because the eye is
    // most sensitive to it.
    const auto luminance = [](const QColor &c) {
        // Undoes the sRGB curve, since the weights apply to linear light.
        const auto part = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * part(c.redF()) + 0.7152 * part(c.greenF()) + 0.0722 * part(c.blueF());
    };
    for (int theme = 0; theme < ThemeCount; ++theme) {
        SCOPED_TRACE(theme);
        ASSERT_EQ(LoadTheme(theme), QString());
        // A new frame for each theme, as a control set up under an earlier theme may keep its old
        // look.
        TStyledFrame frame;
        SetupFrame(frame);
        const QString sheet = frame.Combo->styleSheet();
        const QRegularExpressionMatch back =
            QRegularExpression(QStringLiteral("selection-background-color: *([^;]+);")).match(sheet);
        // The leading [^-] rejects a longer property name that merely ends in "-selection-color".
        const QRegularExpressionMatch text =
            QRegularExpression(QStringLiteral("[^-]selection-color: *([^;]+);")).match(sheet);
        ASSERT_TRUE(back.hasMatch() && text.hasMatch()) << sheet.toStdString();
        const double a = luminance(QColor(back.captured(1))), b = luminance(QColor(text.captured(1)));
        // The lighter colour goes on top whichever of the two it is, so the ratio is at least 1.
        // White on black gives 1.05 / 0.05 = 21.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << sheet.toStdString();
    }
    FrameThemeHooks() = TFrameThemeHooks();
}

// The category chooser draws its tree in the theme's node font and colours.
TEST_F(ThemeFileTest, TheCategoryChooserTakesTheTreeColoursOfTheTheme)
{
    ASSERT_EQ(LoadTheme(5), QString());
    TZseieChoiseFrame frame;
    // Called directly, so this test needs no hooks; the theme has to be loaded first.
    frame.ApplyFrameTheme();
    // A reference is enough here, since no other theme is loaded before the end of the test.
    const TThemeRecord &theme = CurrentTheme();
    EXPECT_EQ(frame.ZseieTree->palette().color(QPalette::Active, QPalette::Highlight), theme.Color(641));
    EXPECT_EQ(frame.ZseieTree->palette().color(QPalette::Text), theme.Color(549));
    EXPECT_EQ(frame.ZseieTree->font().family(), theme.Name(514));
    EXPECT_TRUE(frame.ZseieTree->header()->styleSheet().contains(theme.Color(1224).name()));
}
