// Writes the six theme files of the program (resources/themes/*.thm) from the
// palettes below: one record of 1570 bytes each, little-endian, packed.
//   make-themes OUTPUT_FOLDER
// The files are checked in; the test "theme_files_match_generator" fails when
// they no longer match what this program writes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The highest field written in Build starts at 1558 and is four bytes long, so bytes 1562 to 1569
// stay zero.
constexpr int kRecordSize = 1570;

// Each channel must be 0 to 255. TRecord::Color shifts them together without masking, so a red of
// 256 would set the lowest bit of green.
struct TRgb
{
    int r, g, b;
};

// The colours a theme is made of; every field of the record takes one of them.
struct TPalette
{
    // Added to the output folder to make the path in main. The entries of kPalettes are filled by
    // position, and the members after this one all have the same type, so swapping two of them
    // compiles but exchanges their colours in every theme.
    const char *file;
    TRgb bar;        // top bar, strong accents
    TRgb menuBack;   // left menu and footer
    TRgb footerEnd;  // footer gradient end
    TRgb work;       // work area
    TRgb panel;      // child panels
    TRgb panelEnd;   // child panel gradient end
    TRgb accent;     // buttons, selected tabs
    TRgb accentDark; // borders of accents
    TRgb accentHot;  // hovered accents
    TRgb light;      // button faces, inputs
    TRgb text;       // ordinary text
    TRgb caption;    // field captions
    TRgb selection;  // selected rows
    TRgb oddRow;
    TRgb evenRow;
    TRgb gridHead;
    TRgb lines;
    // White in five palettes; grey_light.thm, whose bar is a paler grey, uses {20, 20, 20}
    // instead.
    TRgb barText; // text on the top bar and the accents
};

// Must stand before kPalettes, which uses it. Build also writes it directly where a field is white
// in every theme.
const TRgb kWhite{255, 255, 255};

// The size must match the number of entries: a missing one would be zero-filled, with a null file
// name that main can't join to a path. Within an entry the order of TPalette counts, so {227, 238,
// 246} in ocean.thm is menuBack, its second colour.
const std::array<TPalette, 6> kPalettes{{
    {"grey.thm",
     {74, 74, 74},
     {226, 226, 226},
     {200, 200, 200},
     {240, 240, 240},
     {250, 250, 250},
     {236, 236, 236},
     {120, 120, 120},
     {80, 80, 80},
     {150, 150, 150},
     {246, 246, 246},
     {32, 32, 32},
     {70, 70, 70},
     {110, 110, 110},
     {255, 255, 255},
     {238, 238, 238},
     {214, 214, 214},
     {190, 190, 190},
     kWhite},
    {"grey_light.thm",
     {150, 150, 150},
     {242, 242, 242},
     {222, 222, 222},
     {251, 251, 251},
     {255, 255, 255},
     {246, 246, 246},
     {176, 176, 176},
     {128, 128, 128},
     {200, 200, 200},
     {252, 252, 252},
     {40, 40, 40},
     {90, 90, 90},
     {160, 160, 160},
     {255, 255, 255},
     {245, 245, 245},
     {230, 230, 230},
     {210, 210, 210},
     {20, 20, 20}},
    {"ocean.thm",
     {11, 79, 124},
     {227, 238, 246},
     {196, 218, 235},
     {244, 248, 251},
     {255, 255, 255},
     {235, 243, 249},
     {31, 120, 180},
     {11, 79, 124},
     {70, 150, 205},
     {245, 250, 253},
     {25, 35, 45},
     {11, 79, 124},
     {4, 104, 200},
     {255, 255, 255},
     {238, 245, 251},
     {214, 230, 242},
     {180, 205, 225},
     kWhite},
    {"raspberry.thm",
     {140, 28, 63},
     {246, 228, 234},
     {232, 196, 208},
     {251, 244, 246},
     {255, 255, 255},
     {249, 236, 240},
     {194, 24, 91},
     {140, 28, 63},
     {216, 80, 132},
     {253, 246, 249},
     {45, 25, 32},
     {140, 28, 63},
     {176, 32, 88},
     {255, 255, 255},
     {250, 238, 242},
     {240, 212, 222},
     {225, 185, 200},
     kWhite},
    {"plum.thm",
     {74, 35, 90},
     {239, 229, 243},
     {218, 200, 228},
     {248, 243, 250},
     {255, 255, 255},
     {243, 236, 247},
     {125, 60, 152},
     {74, 35, 90},
     {160, 100, 186},
     {251, 248, 253},
     {38, 25, 45},
     {74, 35, 90},
     {110, 50, 140},
     {255, 255, 255},
     {245, 239, 248},
     {226, 210, 236},
     {205, 185, 218},
     kWhite},
    {"autumn.thm",
     {123, 63, 0},
     {247, 236, 223},
     {236, 212, 184},
     {252, 247, 241},
     {255, 255, 255},
     {250, 240, 228},
     {211, 84, 0},
     {123, 63, 0},
     {230, 126, 34},
     {254, 250, 245},
     {48, 32, 18},
     {123, 63, 0},
     {186, 74, 0},
     {255, 255, 255},
     {251, 243, 233},
     {242, 224, 202},
     {225, 200, 170},
     kWhite},
}};

// A byte image of one theme file. Writing through explicit offsets keeps the host's padding and
// byte order out of the result. The methods check no bounds, so each caller must keep offset plus
// width within kRecordSize.
class TRecord
{
public:
    // Build leaves gaps between fields and after short names. Zeroing first makes them the same in
    // every run, which a byte-for-byte comparison of the output needs.
    TRecord() { bytes.fill(0); }

    // Stores the low byte first on any host. The unsigned cast keeps the shifts well defined for
    // negative values. For the ocean accent {31, 120, 180}, Color passes 0x00B4781F and the bytes
    // become 1F 78 B4 00.
    void Int(int offset, int32_t value)
    {
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
    // The colour value: red in the low byte.
    void Color(int offset, TRgb c) { Int(offset, c.r | (c.g << 8) | (c.b << 16)); }
    // Takes one byte, unlike the four of Int and Color, so the field after it starts at an odd
    // distance.
    void Style(int offset, int style) { bytes[offset] = static_cast<unsigned char>(style); }
    // Writes a length byte and then the characters, without a terminator. The slot is 26 bytes, so
    // a name may have at most 25 characters before it runs into the next field. "Tahoma" at 257
    // puts 6 there and its letters in 258 to 263; 264 to 282 stay zero.
    void Name(int offset, const char *name)
    {
        const auto length = std::strlen(name);
        bytes[offset] = static_cast<unsigned char>(length);
        std::memcpy(&bytes[offset + 1], name, length);
    }
    // colour, style, name, size
    void Font(int offset, TRgb color, int style, const char *name, int size)
    {
        // The whole block is 4 + 1 + 26 + 4 = 35 bytes, which is why the fonts at 48 and 83 follow
        // each other without a gap.
        Color(offset, color);
        Style(offset + 4, style);
        Name(offset + 5, name);
        Int(offset + 31, size);
    }
    // colour, size, name, style
    void FontSizeFirst(int offset, TRgb color, int size, const char *name, int style)
    {
        // Also 35 bytes, but in another order, so it can't stand in for Font: the blocks at 358
        // and 393 end exactly where the colour at 428 begins.
        Color(offset, color);
        Int(offset + 4, size);
        Name(offset + 8, name);
        Style(offset + 34, style);
    }

    std::array<unsigned char, kRecordSize> bytes;
};

constexpr int kBold = 1;
const char *const kSans = "Tahoma";
const char *const kNarrow = "Arial Narrow";
const char *const kFooterFont = "Cambria";

// Fills one record from a palette. Offsets are absolute and rise from call to call, so a field's
// width can be checked against the next offset: 4 for Color and Int, 1 for Style, 26 for Name, 35
// for the fonts. Where the difference is larger, the bytes between stay zero.
TRecord Build(const TPalette &p)
{
    TRecord r;
    // Main window: bars, work area, top menu.
    r.Color(0, p.bar);
    r.Color(4, p.menuBack);
    r.Color(8, p.footerEnd);
    r.Color(12, p.work);
    r.Color(16, p.bar);
    r.Color(20, p.accent);
    r.Color(24, p.accentHot);
    r.Color(28, p.accentDark);
    r.Color(32, p.bar);
    r.Color(36, p.accentDark);
    r.Color(40, p.accentHot);
    r.Color(44, p.accentDark);
    r.Font(48, p.barText, 0, kSans, 9);
    r.Font(83, p.barText, kBold, kSans, 9);
    r.Color(118, p.accentDark);
    r.Color(122, p.accentDark);
    r.Color(126, p.accentHot);
    r.Color(130, p.accentHot);
    r.Color(134, p.light);
    r.Color(138, p.accentDark);
    r.Color(142, p.selection);
    r.Font(146, p.text, 0, kSans, 9);
    r.Font(181, p.barText, 0, kSans, 9);
    r.Color(216, p.accentHot);
    r.Color(220, p.accentDark);
    // Panel stylers.
    r.Color(224, p.panel);
    r.Color(228, p.panelEnd);
    r.Color(232, p.lines);
    r.Int(236, 1);
    r.Color(240, p.panelEnd);
    r.Color(244, p.lines);
    r.Int(248, 1);
    r.Color(252, p.caption);
    r.Style(256, kBold);
    r.Name(257, kSans);
    // The name slot at 257 ends at 282, so this number follows it directly.
    r.Int(283, 12);
    r.Int(287, 10);
    // Buttons of tag 1.
    r.Color(291, p.light);
    r.Color(295, p.lines);
    r.Color(299, p.accent);
    r.Color(303, p.accentDark);
    r.Color(307, p.accentDark);
    r.Color(311, p.accentDark);
    r.Color(315, p.gridHead);
    r.Color(319, p.accent);
    r.Font(323, p.text, 0, kSans, 9);
    // Captions and inputs.
    r.FontSizeFirst(358, p.caption, 9, kSans, 0);
    r.FontSizeFirst(393, p.text, 10, kNarrow, 0);
    r.Color(428, p.light);
    r.Color(432, p.lines);
    r.Color(436, p.gridHead);
    r.Int(440, 10);
    r.Color(444, p.text);
    r.Style(448, 0);
    r.Name(449, kNarrow);
    // Labels.
    r.Color(475, p.accent);
    r.Int(479, 14);
    r.Color(483, p.caption);
    r.Name(487, kSans);
    r.Style(513, kBold);
    r.Name(514, kSans);
    r.Int(540, 10);
    r.Color(544, p.text);
    r.Style(548, 0);
    r.Color(549, p.text);
    // The last byte before a gap: 554 to 593 are not written.
    r.Style(553, kBold);
    // Grids.
    r.Color(594, p.oddRow);
    r.Color(598, p.gridHead);
    r.Color(602, p.caption);
    r.Style(606, kBold);
    r.Name(607, kSans);
    r.Color(633, p.lines);
    r.Color(637, p.lines);
    r.Color(641, p.selection);
    r.Name(645, kSans);
    r.Color(671, p.text);
    r.Color(675, p.oddRow);
    r.Color(679, p.evenRow);
    // Fixed white in every theme, whereas barText is dark in grey_light.thm.
    r.Color(683, kWhite);
    r.Int(687, 9);
    r.Int(691, 9);
    r.Style(695, 0);
    r.Style(696, kBold);
    // Pagers of tag 1.
    r.Name(697, kSans);
    r.Style(723, 0);
    r.Int(724, 9);
    r.Color(728, p.text);
    r.Color(732, p.accentDark);
    r.Color(736, p.panelEnd);
    r.Color(740, p.lines);
    r.Color(744, p.panel);
    r.Color(748, p.accent);
    r.Color(752, p.gridHead);
    r.Color(756, p.accentHot);
    // Left menu buttons.
    r.Color(760, p.menuBack);
    r.Color(764, p.menuBack);
    r.Color(768, p.accent);
    r.Color(772, p.accentDark);
    r.Color(776, p.accentDark);
    r.Color(780, p.accentDark);
    r.Color(784, p.gridHead);
    r.Color(788, p.accent);
    // Ends at 826. Bytes 827 to 852 are left zero before the next group.
    r.Font(792, p.text, 0, kSans, 8);
    // Pop-up notice and message dialogs.
    r.Color(853, kWhite);
    r.Name(861, kSans);
    r.Style(887, kBold);
    r.Color(888, p.accent);
    r.Color(892, p.accentDark);
    r.Color(896, p.accentDark);
    r.Int(900, 230);
    r.Color(904, p.text);
    r.Name(908, kSans);
    r.Style(934, 0);
    r.Color(935, p.panel);
    // Ends at 942; 943 to 1041 stay zero.
    r.Color(939, p.panelEnd);
    // Footer labels, panels of tag 4, group boxes.
    r.Color(1042, p.text);
    r.Style(1046, 0);
    r.Name(1047, kFooterFont);
    r.Color(1073, p.panelEnd);
    r.Color(1085, p.lines);
    r.Int(1089, 1);
    r.Color(1093, p.caption);
    r.Color(1097, p.lines);
    r.Style(1101, kBold);
    r.Name(1102, kNarrow);
    // Charts: five series of accent shades, axes, background.
    const std::array<TRgb, 5> series{p.accent, p.bar, p.accentHot, p.selection, p.lines};
    // Each series takes 12 bytes, three colours of four. The last one, i = 4, fills 1176 to 1187,
    // so the colour at 1188 follows at once.
    for (int i = 0; i < 5; ++i) {
        r.Color(1128 + 12 * i, series[i]);
        r.Color(1132 + 12 * i, p.light);
        r.Color(1136 + 12 * i, p.accentDark);
    }
    r.Color(1188, p.lines);
    r.Color(1192, p.panel);
    r.Color(1196, p.panelEnd);
    r.Int(1200, 220);
    r.Color(1204, p.accentDark);
    r.Color(1212, p.panelEnd);
    // This light red and the dark red after it are constants, so they don't change with the
    // palette.
    r.Color(1216, TRgb{255, 199, 206});
    r.Color(1220, TRgb{156, 0, 6});
    r.Color(1224, p.gridHead);
    r.Color(1228, p.text);
    r.Color(1232, p.gridHead);
    r.Color(1248, p.accent);
    r.Color(1252, p.gridHead);
    r.Color(1256, p.accent);
    r.Style(1260, 0);
    r.Name(1261, kSans);
    r.Int(1287, 11);
    // Repeats the five series colours five times. For i = 7 the index is 2, so accentHot goes to
    // 1291 + 28 = 1319. The last colour ends at 1390, and 1391 to 1490 stay zero.
    for (int i = 0; i < 25; ++i)
        r.Color(1291 + 4 * i, series[i % 5]);
    r.Int(1491, 220);
    // Pagers of tag 2.
    r.Name(1507, kSans);
    r.Style(1533, kBold);
    r.Int(1534, 9);
    r.Color(1538, p.text);
    r.Color(1542, p.accentDark);
    r.Color(1558, p.accent);
    return r;
}

} // namespace

// Writes the files one after another and stops at the first failure, leaving those already written
// in place. The output folder must exist, since fopen doesn't create it.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-themes OUTPUT_FOLDER\n");
        return 2;
    }
    for (const TPalette &palette : kPalettes) {
        const std::string path = std::string(argv[1]) + "/" + palette.file;
        // Binary mode matters on Windows, where text mode would turn each byte 0A into two and
        // break the fixed record size.
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        const TRecord record = Build(palette);
        // The result is kept rather than tested at once, so that the file is closed even after a
        // short write. A failing fclose counts as well, because buffered bytes may reach the disk
        // only then.
        const bool written = std::fwrite(record.bytes.data(), 1, record.bytes.size(), file) == record.bytes.size();
        if (std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
