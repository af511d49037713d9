/*
 * Turns a theme, a block of bytes of fixed size, into fonts, palettes and style sheets for the
 * program's widgets. LoadTheme reads the bytes from the data folder or the resources, checks them
 * and makes them the one current record, which the styling functions here read by byte offset.
 * Making a record current also refreshes the grid colours and the shared panel and pager stylers,
 * so controls attached to a styler follow a theme change by themselves. Other controls get their
 * look at the moment they are styled and must be styled again after a load.
 */
#include "ThemeUtils.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BaseFrameUnit.h"
#include "BaseMenuUnit.h"
#include "BeanGridModel.h"
#include "Cp1250.h"
#include "FileErrors.h"
#include "ProgramUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

// Resources of a static library are registered by name, outside any namespace.
static void InitThemeResources()
{
    Q_INIT_RESOURCE(widgets_themes);
}

namespace {

// The platform's colour values that are no RGB colour.
constexpr quint32 kColorNone = 0x1FFFFFFF;
constexpr quint32 kColorDefault = 0x20000000;
// A value with its top byte all ones carries a system colour index in its low byte: 0xFF00000F is
// index 15, the button face.
constexpr quint32 kSystemColorFlag = 0xFF000000;
// The disabled faces of buttons: 15921906.
const QColor kDisabledFace(0xF2, 0xF2, 0xF2);

// The property name ties three places together: Attach writes it, KindOf reads it, and the panel
// and pager sheets select on it.
const char *const kStylerProperty = "themeStyler";

// The caption is UTF-8 and is decoded as such; the other two strings are read as Latin-1 and
// should stay plain ASCII.
struct TThemeInfo
{
    const char *settingsName;
    const char *file;
    const char *caption;
};

// The position in this table is the theme number, so reordering the rows changes which theme a
// number means. The row count has to match ThemeCount, or the remaining rows would hold null
// pointers.
const std::array<TThemeInfo, ThemeCount> kThemes{{
    {"grey", "grey.thm", "Szary"},
    {"bright_grey", "grey_light.thm", "Jasny szary"},
    {"ocean", "ocean.thm", "Morski"},
    {"raspberry", "raspberry.thm", "Malinowy"},
    {"plum", "plum.thm", "Śliwka"},
    {"autumn", "autumn.thm", "Jesień"},
}};

// A number outside the table gives the default theme's row, so the name functions accept any
// number.
const TThemeInfo &InfoOf(int number)
{
    return kThemes[number >= 0 && number < ThemeCount ? number : DefaultTheme];
}

// A system colour by its index (the platform's COLOR_ numbers) from the palette.
QColor SystemColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 5: // window
        return palette.color(QPalette::Base);
    case 8:  // window text
    case 18: // button text
        return palette.color(QPalette::Text);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    default:
        return palette.color(QPalette::Window);
    }
}

// Builds an unscaled font. An empty name or a size of 0 or less leaves the application font's own
// value. The style is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out, so 5 means bold and
// underlined.
QFont FontOf(const TThemeFont &themeFont)
{
    QFont font;
    if (!themeFont.name.isEmpty())
        font.setFamily(themeFont.name);
    if (themeFont.size > 0)
        font.setPointSize(themeFont.size);
    font.setBold(themeFont.style & 1);
    font.setItalic(themeFont.style & 2);
    font.setUnderline(themeFont.style & 4);
    font.setStrikeOut(themeFont.style & 8);
    return font;
}

// A colour the theme leaves unset comes in as invalid and keeps the widget's present palette
// entry.
void SetColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Font and text colour of a control; `size` 0 keeps the font's size.
void SetFontAndColor(QWidget *widget, TThemeFont themeFont, QPalette::ColorRole role, bool scaled = true)
{
    QFont font = FontOf(themeFont);
    if (themeFont.size <= 0)
        font.setPointSize(widget->font().pointSize());
    if (scaled)
        AdjustFontToDpi(font);
    widget->setFont(font);
    SetColor(widget, role, themeFont.color);
}

const TThemeRecord &Theme()
{
    return CurrentTheme();
}

// The font size a control's tag above 100 carries (the tag mod 100), else
// the theme's size.
int SizeForTag(const QWidget *control, int themeSize)
{
    // Tag 114 gives size 14; tag 100 or less gives the theme's size.
    const int tag = Tag(control);
    return tag > 100 ? tag % 100 : themeSize;
}

// Where a kind of button finds its face and border colours.
struct TButtonOffsets
{
    // Each number is a byte offset into the theme record. The tables below are filled by position,
    // so the order of these fields must not change without changing them too.
    int face, border, checked, checkedBorder, down, downBorder, hot, hotBorder;
};
const TButtonOffsets kButtons1{291, 295, 299, 303, 307, 311, 315, 319};
// The record stores this group in another order than the other two: 20 is the checked face, 24 the
// hot border and 28 the pressed border. The offsets therefore do not rise evenly by 4 here.
const TButtonOffsets kTopMenuButtons{16, 32, 20, 36, 44, 28, 40, 24};
const TButtonOffsets kLeftMenuButtons{760, 764, 768, 772, 776, 780, 784, 788};

// The look of a button from the theme's colours for face, border, checked,
// down and hot, with the disabled face.
QString ButtonSheet(const QString &type, const TButtonOffsets &o, const TThemeFont &font)
{
    // The state rules are equally specific, so the later one wins: a checked button under the
    // mouse shows the checked look, and pressing it shows the pressed one. The disabled rule sets
    // only the background, so the border and text stay as the other rules leave them. The first
    // arg call fills %1 to %9 in one pass, and the second fills %10 and %11.
    const TThemeRecord &t = Theme();
    return QStringLiteral("%1 { background: %2; border: 1px solid %3; color: %4; padding: 1px 2px; }"
                          "%1:hover { background: %5; border-color: %6; }"
                          "%1:checked, %1[checkedLook=\"true\"] { background: %7; border-color: %8; }"
                          "%1:pressed { background: %9; border-color: %10; }"
                          "%1:disabled { background: %11; }")
        .arg(type, SheetColor(t.Color(o.face)), SheetColor(t.Color(o.border)), SheetColor(font.color),
             SheetColor(t.Color(o.hot)), SheetColor(t.Color(o.hotBorder)), SheetColor(t.Color(o.checked)),
             SheetColor(t.Color(o.checkedBorder)), SheetColor(t.Color(o.down)))
        .arg(SheetColor(t.Color(o.downBorder)), kDisabledFace.name());
}

void StyleButtons(const QList<QWidget *> &buttons, const TButtonOffsets &offsets, int fontOffset)
{
    const TThemeFont font = Theme().Font(fontOffset);
    // One sheet serves the whole list. It carries only the text colour, so family and size are set
    // on each button as a font.
    const QString sheet = ButtonSheet(QStringLiteral("QAbstractButton"), offsets, font);
    for (QWidget *button : buttons) {
        button->setStyleSheet(sheet);
        button->setFont(font.ScaledFont());
    }
}

void ThemeButton1(QWidget *button)
{
    // A button shown highlighted keeps that look.
    if (button->property("glowStyle").toInt() == 2)
        return;
    // The font follows the eight colours directly: the last one is at 319 and takes four bytes,
    // which leads to 323.
    StyleButtons({button}, kButtons1, 323);
}

QString PanelSheet(const QColor &from, const QColor &to, const QColor &border, int borderWidth)
{
    // Returns bare declarations without a selector; ThemePanelStylerSheet wraps them. The border
    // colour is used only for a width above 0, so callers with width 0 may pass an invalid one.
    QString sheet = QStringLiteral("background: %1;").arg(SheetGradient(from, to));
    if (borderWidth > 0)
        sheet += QStringLiteral(" border: %1px solid %2;").arg(borderWidth).arg(SheetColor(border));
    else
        sheet += QStringLiteral(" border: none;");
    return sheet;
}

QString CaptionSheet(const TThemeFont &font)
{
    // Only family, size, weight and colour reach the sheet; italic and underline do not. A font
    // measured in pixels reports a point size of -1, and 9 is written in its place.
    QFont f = FontOf(font);
    AdjustFontToDpi(f);
    return QStringLiteral("color: %1; font-family: \"%2\"; font-size: %3pt; font-weight: %4; background: transparent;")
        .arg(SheetColor(font.color), f.family())
        .arg(f.pointSize() > 0 ? f.pointSize() : 9)
        .arg(f.bold() ? QStringLiteral("bold") : QStringLiteral("normal"));
}

QString PagerSheet(TThemeStylerKind kind)
{
    // The text, page border and font fields of the second pager lie 810 bytes after those of the
    // first: 728 and 1538, 748 and 1558, 697 and 1507. Its row background comes from 12. The tab
    // fills, the tab borders and the page background are read from the same offsets for both.
    const TThemeRecord &t = Theme();
    const bool first = kind == tsPager1;
    const QColor rowBack = t.Color(first ? 224 : 12);
    const QColor text = t.Color(first ? 728 : 1538);
    const QColor hotText = t.Color(first ? 732 : 1542);
    const QColor pageBorder = t.Color(first ? 748 : 1558);
    const TThemeFont tabFont = first ? t.FontAt(text, 697, 723, t.Int(724)) : t.FontAt(text, 1507, 1533, t.Int(1534));
    QFont f = FontOf(tabFont);
    AdjustFontToDpi(f);
    // Selecting on the styler property, and on the tab bar as a direct child, keeps these rules
    // from pagers of another kind nested in a page.
    const QString self = QStringLiteral("QTabWidget[%1=\"%2\"]").arg(QLatin1String(kStylerProperty)).arg(int(kind));
    // The first arg call fills %1 to %8, and the next two take %9 and %10 in turn. The rules for
    // selected and hovered tabs are a separate string with its own numbering, joined on at the
    // end.
    return QStringLiteral("%1 { background: %2; }"
                          "%1::pane { background: %3; border: 1px solid %4; }"
                          "%1 > QTabBar::tab { background: %5; border: 1px solid %6; color: %7; padding: 4px 10px;"
                          " font-family: \"%8\"; font-size: %9pt; font-weight: %10; }")
               .arg(self, SheetColor(rowBack), SheetColor(t.Color(224)), SheetColor(pageBorder),
                    SheetColor(t.Color(736)), SheetColor(t.Color(740)), SheetColor(text), f.family())
               .arg(f.pointSize() > 0 ? f.pointSize() : 9)
               .arg(f.bold() ? QStringLiteral("bold") : QStringLiteral("normal")) +
           QStringLiteral("%1 > QTabBar::tab:selected { background: %2; border-color: %3; color: %4; }"
                          "%1 > QTabBar::tab:hover { background: %5; border-color: %6; color: %4; }")
               .arg(self, SheetColor(t.Color(744)), SheetColor(t.Color(748)), SheetColor(hotText),
                    SheetColor(t.Color(752)), SheetColor(t.Color(756)));
}

} // namespace

// ================================================================ names

QString ThemeFileName(int number)
{
    return QString::fromLatin1(InfoOf(number).file);
}

QString ThemeCaption(int number)
{
    return QString::fromUtf8(InfoOf(number).caption);
}

QString ThemeSettingsName(int number)
{
    return QString::fromLatin1(InfoOf(number).settingsName);
}

// ================================================================ the record

QFont TThemeFont::ScaledFont() const
{
    // FontOf leaves the size as the theme gives it, so the DPI adjustment is made here, once, on a
    // fresh font.
    QFont font = FontOf(*this);
    AdjustFontToDpi(font);
    return font;
}

qint32 TThemeRecord::Int(int offset) const
{
    // The number is stored lowest byte first and put together byte by byte, because offsets such
    // as 291 are not aligned and the host's byte order must not matter. Bytes 10 27 00 00 (hex)
    // give 10000. The widening before the shift keeps a high top byte from overflowing an int.
    // Nothing checks the offset: all four bytes must lie inside the record.
    const quint32 value = quint32(Bytes[offset]) | (quint32(Bytes[offset + 1]) << 8) |
                          (quint32(Bytes[offset + 2]) << 16) | (quint32(Bytes[offset + 3]) << 24);
    return qint32(value);
}

QColor TThemeRecord::Color(int offset) const
{
    const auto value = quint32(Int(offset));
    // Without this test the two marker values would be decoded as plain white and plain black. The
    // invalid colour returned instead makes SetColor do nothing and SheetColor write
    // "transparent".
    if (value == kColorNone || value == kColorDefault)
        return {};
    if ((value & kSystemColorFlag) == kSystemColorFlag)
        return SystemColor(int(value & 0xFF));
    // Red is in the lowest byte and blue in the third: 0x00C86804 is red 04, green 68, blue C8,
    // that is #0468c8.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString TThemeRecord::Name(int offset) const
{
    // A name field takes 26 bytes: a length byte, then up to 25 characters in code page 1250. The
    // cap keeps the read inside the field whatever the length byte says.
    const int length = qMin<int>(Bytes[offset], 25);
    return Cp1250ToString(QByteArrayView(reinterpret_cast<const char *>(&Bytes[offset + 1]), length));
}

TThemeFont TThemeRecord::Font(int offset) const
{
    // Layout: colour at 0, style at 4, name at 5 to 30, size at 31. For the font at 323 the name
    // is at 328 and the size at 354.
    return {Color(offset), Style(offset + 4), Name(offset + 5), Int(offset + 31)};
}

TThemeFont TThemeRecord::FontSizeBeforeName(int offset) const
{
    // Layout: colour at 0, size at 4, name at 8 to 33, style at 34. For the font at 393 that puts
    // the size at 397 and the name at 401, the offsets SubstituteMissingFonts writes to.
    return {Color(offset), Style(offset + 34), Name(offset + 8), Int(offset + 4)};
}

TThemeFont TThemeRecord::FontSizeFirst(int offset) const
{
    // Layout: size at 0, colour at 4, style at 8, name from 9 on. For the font at 440 the name is
    // at 449.
    return {Color(offset + 4), Style(offset + 8), Name(offset + 9), Int(offset)};
}

TThemeFont TThemeRecord::FontAt(const QColor &color, int nameOffset, int styleOffset, int size) const
{
    // For fonts whose parts are not stored side by side, or which share a name or style with
    // another font: the caller gives the offsets and has already read the colour and the size.
    return {color, Style(styleOffset), Name(nameOffset), size};
}

// There is one record for the whole program. A load overwrites it in place, so references to it
// stay valid and see the new theme.
TThemeRecord &CurrentTheme()
{
    static TThemeRecord record;
    return record;
}

TThemeRecord ThemeRecordFromBytes(const QByteArray &bytes, const QString &source)
{
    // The exact size is what lets the copy below and the reads at fixed offsets do without bounds
    // checks of their own.
    if (bytes.size() != ThemeRecordSize)
        throw EAppError(QStringLiteral("Plik stylu %1 jest uszkodzony: ma %2 bajtów zamiast %3.")
                            .arg(source)
                            .arg(bytes.size())
                            .arg(ThemeRecordSize));
    TThemeRecord record;
    std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
    // Font names hold at most 25 characters; a longer length is no theme file.
    for (int offset :
         {53, 88, 151, 186, 257, 328, 366, 401, 449, 487, 514, 607, 645, 697, 797, 861, 908, 1047, 1102, 1261, 1507}) {
        // The offsets listed are those of the length bytes, for example 328 for the font at 323
        // and 366 for the one at 358. A font read from a new place needs its name offset added to
        // the list.
        if (record.Bytes[offset] > 25)
            throw EAppError(QStringLiteral("Plik stylu %1 jest uszkodzony: nieprawidłowa nazwa czcionki.").arg(source));
    }
    return record;
}

TThemeRecord BuiltInTheme(int number)
{
    // The resources have to be registered before ReadRcData looks for the file.
    InitThemeResources();
    const QString name = QStringLiteral("themes/") + ThemeFileName(number);
    return ThemeRecordFromBytes(ReadRcData(name), name);
}

// A theme file in the data folder takes precedence over the built-in one. Only a file that does
// not exist leads on to the built-in theme; one that cannot be opened or fails the checks throws,
// and LoadTheme deals with that.
TThemeRecord ReadThemeFile(int number)
{
    const QString name = QStringLiteral("themes/") + ThemeFileName(number);
    if (Settings().HasDataFolder()) {
        // The name is appended as it is, so DataFolder has to end with a separator.
        const QString path = Settings().DataFolder + name;
        if (QFileInfo::exists(path)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw EAppError(QStringLiteral("Nie można odczytać pliku stylu %1: %2")
                                    .arg(QDir::toNativeSeparators(path), FileErrorReason(file)));
            return ThemeRecordFromBytes(file.readAll(), QDir::toNativeSeparators(path));
        }
    }
    return BuiltInTheme(number);
}

void SubstituteMissingFonts(TThemeRecord &record, bool hasArialNarrow, bool hasCambria)
{
    auto setName = [&record](int offset, const QString &name) {
        // The cut to 25 bytes keeps the name inside its field. "Arial" at 401 writes 5 there and
        // the letters to 402 to 406; leftovers of a longer old name stay behind them, but Name
        // stops at the length.
        const QByteArray bytes = StringToCp1250(name).left(25);
        record.Bytes[offset] = quint8(bytes.size());
        std::copy(bytes.begin(), bytes.end(), record.Bytes.begin() + offset + 1);
    };
    // The reverse of TThemeRecord::Int: lowest byte first.
    auto setInt = [&record](int offset, qint32 value) {
        for (int i = 0; i < 4; ++i)
            record.Bytes[offset + i] = quint8((quint32(value) >> (8 * i)) & 0xFF);
    };
    // Input text and combo items get a new size together with the new family; the panel captions
    // change only their family.
    if (!hasArialNarrow) {
        setName(401, QStringLiteral("Arial")); // input text
        setInt(397, 10);
        setName(449, QStringLiteral("Arial")); // combo items
        setInt(440, 10);
        setName(1102, QStringLiteral("Arial")); // captions of panels with tag 4
    }
    if (!hasCambria)
        setName(1047, QStringLiteral("Tahoma")); // footer labels
}

void SubstituteMissingFonts(TThemeRecord &record)
{
    // The font database needs the GUI application object, so a theme can be made current only
    // after that exists.
    const QStringList families = QFontDatabase::families();
    SubstituteMissingFonts(record, families.contains(QStringLiteral("Arial Narrow"), Qt::CaseInsensitive),
                           families.contains(QStringLiteral("Cambria"), Qt::CaseInsensitive));
}

// The order matters: the fonts are substituted before the stylers are rebuilt, because the sheets
// contain the family names. The substitution changes only the current copy, not the record passed
// in.
void MakeThemeCurrent(const TThemeRecord &record)
{
    TThemeRecord &current = CurrentTheme();
    current = record;
    SubstituteMissingFonts(current);
    // Grid cells read these each time they paint.
    TGridColors &grid = GridColors();
    grid.HeaderText = current.Color(602);
    grid.HeaderBack = current.Color(598);
    grid.HeaderBold = current.Style(606) & 1;
    grid.SelectionBack = current.Color(641);
    grid.SelectionText = current.Color(683);
    grid.ListText = current.Color(671);
    grid.OddRowBack = current.Color(675);
    grid.EvenRowBack = current.Color(679);
    // The sum row uses the same two colours as the header.
    grid.SumText = current.Color(602);
    grid.SumBack = current.Color(598);
    grid.AlertBack = current.Color(1216);
    grid.AlertText = current.Color(1220);
    ThemePanelStylers();
    ThemePagerStylers();
}

// Returns an empty string on success, otherwise a message in rich text for the caller to show. A
// theme that cannot be read throws before anything is made current, and the default built-in theme
// is then used. Only EAppError is caught, and an error while loading that default goes on to the
// caller.
QString LoadTheme(int number)
{
    try {
        MakeThemeCurrent(ReadThemeFile(number));
        return {};
    } catch (const EAppError &error) {
        MakeThemeCurrent(BuiltInTheme(DefaultTheme));
        return error.Message() + QStringLiteral("<br>Użyto stylu domyślnego \"") + ThemeCaption(DefaultTheme) +
               QStringLiteral("\".");
    }
}

// ================================================================ stylers

TThemeStylers &ThemeStylers()
{
    static TThemeStylers stylers;
    return stylers;
}

// A control belongs to one kind at a time. Taking it out of every list first lets a repeated call
// move it to another kind, or attach it again without a duplicate.
void TThemeStylers::Attach(QWidget *control, TThemeStylerKind kind)
{
    for (auto &list : m_controls)
        list.removeAll(control);
    m_controls[kind].removeAll(nullptr);
    m_controls[kind] << control;
    // The property has to be set before the sheet, because the sheet's selector matches on it.
    // Before the first Restyle of a kind its sheet is still empty; the control is then styled when
    // Restyle calls Apply.
    control->setProperty(kStylerProperty, int(kind));
    control->setStyleSheet(m_sheets[kind]);
}

TThemeStylerKind TThemeStylers::KindOf(const QWidget *control) const
{
    const QVariant value = control->property(kStylerProperty);
    // ThemeStylerCount stands for a control that was never attached.
    return value.isValid() ? TThemeStylerKind(value.toInt()) : ThemeStylerCount;
}

void TThemeStylers::Apply(TThemeStylerKind kind)
{
    // The pointers become null when their widgets are destroyed; the loop below uses them
    // unchecked, so they are removed first.
    m_controls[kind].removeAll(nullptr);
    for (const QPointer<QWidget> &control : m_controls[kind])
        control->setStyleSheet(m_sheets[kind]);
}

void TThemeStylers::Restyle(TThemeStylerKind kind)
{
    // Kinds from tsPager1 upwards are treated as pagers, so a new panel kind has to come before it
    // in the enumeration.
    m_sheets[kind] = kind >= tsPager1 ? PagerSheet(kind) : ThemePanelStylerSheet(kind);
    Apply(kind);
}

QString ThemePanelStylerSheet(TThemeStylerKind kind)
{
    const TThemeRecord &t = Theme();
    QString body;
    QString caption;
    switch (kind) {
    case tsMainPanel:
        // Equal start and end colours make SheetGradient return a flat fill.
        body = PanelSheet(t.Color(12), t.Color(12), QColor(), 0);
        break;
    case tsChildPanel:
        body = PanelSheet(t.Color(224), t.Color(228), t.Color(232), t.Int(236));
        break;
    case tsStandalone:
        // The same colours as a child panel, but without the border, whatever width the theme
        // gives.
        body = PanelSheet(t.Color(224), t.Color(228), t.Color(232), 0);
        break;
    case tsPanel2:
    case tsPanel3:
        body = PanelSheet(t.Color(240), t.Color(240), t.Color(244), t.Int(248));
        // The two kinds differ only in where the caption size is read, 283 or 287.
        caption = CaptionSheet(t.FontAt(t.Color(252), 257, 256, t.Int(kind == tsPanel2 ? 283 : 287)));
        break;
    case tsPanel4:
        body = PanelSheet(t.Color(1073), t.Color(1073), t.Color(1085), t.Int(1089));
        // Size 0 makes the caption use the application font's size.
        caption = CaptionSheet(t.FontAt(t.Color(1093), 1102, 1101, 0));
        break;
    default:
        return {};
    }
    // Only the panel itself: the frames and labels inside keep their own look.
    const QString self = QStringLiteral("QFrame[%1=\"%2\"]").arg(QLatin1String(kStylerProperty)).arg(int(kind));
    QString sheet = QStringLiteral("%1 { %2 }").arg(self, body);
    if (!caption.isEmpty())
        sheet += QStringLiteral(" %1 > QLabel[panelCaption=\"true\"] { %2 }").arg(self, caption);
    return sheet;
}

void ThemePanelStylers()
{
    for (auto kind : {tsMainPanel, tsChildPanel, tsStandalone, tsPanel4, tsPanel2, tsPanel3})
        ThemeStylers().Restyle(kind);
}

void ThemePagerStylers()
{
    ThemeStylers().Restyle(tsPager1);
    ThemeStylers().Restyle(tsPager2);
}

// ================================================================ controls

void ApplyComboItemFont(QFont &font)
{
    // The caller's font is changed in place, so a family or size the theme leaves out stays as it
    // was. Bold and italic are overwritten in either case.
    const TThemeFont item = Theme().FontSizeFirst(440);
    if (!item.name.isEmpty())
        font.setFamily(item.name);
    if (item.size > 0)
        font.setPointSize(item.size);
    font.setBold(item.style & 1);
    font.setItalic(item.style & 2);
    AdjustFontToDpi(font);
}

bool ThemeIsLoaded()
{
    // A record that still equals a default-constructed one means that no theme has been made
    // current.
    return CurrentTheme().Bytes != TThemeRecord().Bytes;
}

void ApplyGlowButtonTheme(QWidget *button, int style)
{
    if (style != 1 && style != 2)
        return;
    // Remembered on the button, so that a later ThemeButton1 call leaves style 2 alone. For style
    // 1 it must be set before the call below, or a button that had style 2 would keep its old
    // look.
    button->setProperty("glowStyle", style);
    if (style == 1) {
        ThemeButton1(button);
        return;
    }
    // Style 2 shows the checked face and border of the ordinary buttons, 299 and 303, as the
    // constant look, with no rules for hover or pressing.
    const TThemeRecord &t = Theme();
    button->setStyleSheet(QStringLiteral("QAbstractButton { background: %1; border: 1px solid %2; color: %3; }")
                              .arg(SheetColor(t.Color(299)), SheetColor(t.Color(303)), SheetColor(t.Font(323).color)));
}

void ApplyComboBackgroundTheme(QWidget *combo, int style)
{
    if (style != 1 && style != 2)
        return;
    // 428 is the fill ApplyThemeToComponents gives combos, and 299 the checked face of buttons.
    // Setting a sheet replaces the previous one, so whichever of the two functions runs last
    // decides the look.
    const int fill = style == 1 ? 428 : 299;
    combo->setStyleSheet(QStringLiteral("QComboBox { background: %1; }").arg(SheetColor(Theme().Color(fill))));
}

// Styles a frame's controls, which come already sorted into groups by kind and tag. Most get their
// colours and fonts directly and need another call after a theme change; panels and pagers are
// attached to the shared stylers and do not.
void ApplyThemeToComponents(TFrameComponents &c)
{
    const TThemeRecord &t = Theme();
    const TThemeFont captionFont = t.FontSizeBeforeName(358);
    const TThemeFont inputFont = t.FontSizeBeforeName(393);
    // 1. Buttons.
    for (QWidget *button : c.Buttons1)
        ThemeButton1(button);
    // 2, 3. Combo boxes: their items in the combo-item font.
    for (QWidget *combo : c.ComboBoxes) {
        QFont font = combo->font();
        ApplyComboItemFont(font);
        combo->setFont(font);
        SetColor(combo, QPalette::Text, t.FontSizeFirst(440).color);
        // The marked row of the list in black or white, whichever reads on the theme's colour.
        const QColor marked = t.Color(436);
        // qGray weighs the channels 11, 16 and 5 out of 32. The fill #ffff80 gives 235 and so
        // black text, while #0468c8 gives 84 and white text.
        const QColor markedText = qGray(marked.rgb()) > 150 ? QColor(Qt::black) : QColor(Qt::white);
        QString sheet =
            QStringLiteral("QComboBox { background: %1; border: 1px solid %2; min-height: 22px; }"
                           "QComboBox QAbstractItemView { selection-background-color: %3; "
                           "selection-color: %4; }")
                .arg(SheetColor(t.Color(428)), SheetColor(t.Color(432)), SheetColor(marked), SheetColor(markedText));
        // 9. The hot parts of combos with tag 1.
        if (Tag(combo) == 1)
            sheet += QStringLiteral("QComboBox:hover { background: %1; border-color: %2; }")
                         .arg(SheetColor(t.Color(1252)), SheetColor(t.Color(1256)));
        combo->setStyleSheet(sheet);
    }
    // 4. Grids: the header and filter strips, the data views.
    auto gridSheet = [&t](int back, int lines) {
        // The parameters are offsets into the record, not colours.
        return QStringLiteral("QAbstractItemView { background: %1; gridline-color: %2; }")
            .arg(SheetColor(t.Color(back)), SheetColor(t.Color(lines)));
    };
    for (QWidget *grid : c.Grids2)
        grid->setStyleSheet(gridSheet(594, 637));
    for (QWidget *grid : c.Grids1)
        grid->setStyleSheet(gridSheet(598, 633));
    for (QWidget *grid : c.Grids3)
        grid->setStyleSheet(gridSheet(598, 637));
    // 5. Inputs.
    for (QList<QWidget *> *group : {&c.Edits, &c.MaskEdits, &c.SpinEdits, &c.Memos, &c.DatePickers}) {
        for (QWidget *edit : *group) {
            TThemeFont font = inputFont;
            // An input with tag 114 gets size 14 exactly as written, as the last argument below
            // turns the DPI adjustment off for tags above 100. With a lower tag the theme's size
            // is used and adjusted.
            font.size = SizeForTag(edit, inputFont.size);
            SetFontAndColor(edit, font, QPalette::Text, Tag(edit) <= 100);
        }
    }
    // 6. Check boxes; 10. group boxes.
    for (QWidget *check : c.CheckBoxes) {
        TThemeFont font = captionFont;
        // Unlike for the inputs, a size taken from the tag is adjusted to the DPI here.
        font.size = SizeForTag(check, captionFont.size);
        SetFontAndColor(check, font, QPalette::WindowText);
    }
    for (QWidget *group : c.CheckGroups) {
        TThemeFont font = captionFont;
        font.size = SizeForTag(group, captionFont.size);
        SetFontAndColor(group, font, QPalette::WindowText);
        // A box that only holds choices on one line ("frameless") stays without a frame.
        if (group->property("frameless").toBool())
            group->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
        else
            group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid %1; margin-top: 8px; padding-top: 6px; }"
                                                "QGroupBox::title { subcontrol-origin: margin; left: 8px; }")
                                     .arg(SheetColor(t.Color(1097))));
    }
    // 7. Labels.
    for (QWidget *label : c.Labels1)
        SetFontAndColor(label, captionFont, QPalette::WindowText);
    for (QWidget *label : c.Labels67) {
        // Name, style and size are shared by both tags; only the colour tells them apart.
        const QColor color = t.Color(Tag(label) == 6 ? 475 : 483);
        SetFontAndColor(label, t.FontAt(color, 487, 513, t.Int(479)), QPalette::WindowText);
    }
    for (QWidget *label : c.Labels89) {
        // The same colours and family as the group above, with the size read from 1287.
        const QColor color = t.Color(Tag(label) == 8 ? 475 : 483);
        SetFontAndColor(label, t.FontAt(color, 487, 513, t.Int(1287)), QPalette::WindowText);
    }
    for (QWidget *label : c.Labels35) {
        const int tag = Tag(label);
        // The size is the tag minus 100, not adjusted to the DPI: tag 112 gives 12. SizeForTag
        // takes the remainder instead, which is the same for tags 101 to 199.
        const bool own = tag > 100;
        SetFontAndColor(label, t.FontAt(t.Color(483), 514, 553, own ? tag - 100 : t.Int(540)), QPalette::WindowText,
                        !own);
    }
    for (QWidget *label : c.Labels24) {
        // The sizes work as in the group above; the colour and the style byte are other ones.
        const int tag = Tag(label);
        const bool own = tag > 100;
        SetFontAndColor(label, t.FontAt(t.Color(544), 514, 548, own ? tag - 100 : t.Int(540)), QPalette::WindowText,
                        !own);
    }
    // 8. Icon buttons.
    for (QWidget *button : c.Buttons2)
        button->setStyleSheet(QStringLiteral("QAbstractButton:hover, QAbstractButton:pressed { background: %1;"
                                             " border: 1px solid %1; }")
                                  .arg(SheetColor(t.Color(1252))));
    // 12. Panels and pagers through the shared stylers.
    for (int i = 0; i < 5; ++i) {
        const int tag = i + 1;
        for (QWidget *panel : c.Panels[i]) {
            if (tag == 1) {
                // The StyleMainPanel hook may already have attached this panel as a child or
                // standalone one. Attaching it again would turn it back into a main panel, so only
                // an unattached panel is taken.
                if (ThemeStylers().KindOf(panel) == ThemeStylerCount)
                    ThemeStylers().Attach(panel, tsMainPanel);
                continue;
            }
            // Indexed by tag minus 1, so tag 4 gives tsPanel4 and tag 5 tsStandalone. The first
            // entry only keeps the positions right, since tag 1 has been dealt with above.
            static const TThemeStylerKind kinds[] = {tsMainPanel, tsPanel2, tsPanel3, tsPanel4, tsStandalone};
            ThemeStylers().Attach(panel, kinds[i]);
        }
    }
    for (QWidget *pager : c.Pagers1)
        ThemeStylers().Attach(pager, tsPager1);
    for (QWidget *pager : c.Pagers2)
        ThemeStylers().Attach(pager, tsPager2);
}

// Frames reach the theme code through these hooks, so they have to be installed before the first
// frame is styled.
void InstallFrameThemeHooks()
{
    FrameThemeHooks().ApplyThemeToComponents = [](TFrameComponents &components) { ApplyThemeToComponents(components); };
    FrameThemeHooks().StyleMainPanel = [](TBaseFrame &frame, quint8 placementMode) {
        // Any placement other than child or standalone gets the main panel's look. Attach moves
        // the panel over from its former kind, so the hook can run again when the placement
        // changes.
        ThemeStylers().Attach(frame.MainPanel, placementMode == PlacementChild        ? tsChildPanel
                                               : placementMode == PlacementStandalone ? tsStandalone
                                                                                      : tsMainPanel);
    };
}

// ================================================================ the main window

void ThemeTopMenuButtons(const QList<QWidget *> &buttons)
{
    StyleButtons(buttons, kTopMenuButtons, 48);
}

void ThemeLeftMenuButtons(const QList<QWidget *> &buttons)
{
    StyleButtons(buttons, kLeftMenuButtons, 792);
}

void ShowTopMenuButtonActive(QWidget *button)
{
    ShowButtonChecked(button, true);
}

void ShowTopMenuButtonInactive(QWidget *button)
{
    ShowButtonChecked(button, false);
}

void ShowLeftMenuButtonActive(QWidget *button)
{
    ShowButtonChecked(button, true);
}

void ShowLeftMenuButtonInactive(QWidget *button)
{
    ShowButtonChecked(button, false);
}

void ThemeContextCombo(QWidget *combo)
{
    const TThemeRecord &t = Theme();
    // The sheet below takes its values by number, not by position: %3 is the list's border from
    // 138, and %4 the marked row from 142.
    const TThemeFont item = t.Font(146);
    combo->setFont(item.ScaledFont());
    combo->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; border: none; color: %2; padding: 1px 4px; }"
                       // The drop-down keeps the style's own arrow: a styled one draws none.
                       "QComboBox QAbstractItemView { background: %1; color: %2;"
                       " selection-background-color: %4; border: 1px solid %3; }")
            .arg(SheetColor(t.Color(134)), SheetColor(item.color), SheetColor(t.Color(138)), SheetColor(t.Color(142))));
}

void ThemeTopBarLabel(QWidget *label)
{
    SetFontAndColor(label, Theme().Font(181), QPalette::WindowText);
}

void ThemeFooterLabel(QWidget *label)
{
    const TThemeRecord &t = Theme();
    // The theme decides family and style here. The size passed is 0, and the label's own point
    // size is put in on the next line without a DPI adjustment.
    QFont font = FontOf(t.FontAt(t.Color(1042), 1047, 1046, 0));
    font.setPointSize(label->font().pointSize());
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; }").arg(SheetColor(t.Color(8)), SheetColor(t.Color(1042))));
}

void ApplyFooterButtonTheme(QWidget *button)
{
    const TThemeRecord &t = Theme();
    // As with the footer labels, only family and style come from the theme, and the button keeps
    // its own size.
    QFont font = FontOf(t.FontAt(t.Color(1228), 1261, 1260, 0));
    font.setPointSize(button->font().pointSize());
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: %1; background: transparent; border: none; }"
                                         "QAbstractButton:hover, QAbstractButton:pressed { background: %2;"
                                         " border: 1px solid %3; }")
                              .arg(SheetColor(t.Color(1228)), SheetColor(t.Color(1232)), SheetColor(t.Color(1248))));
}

void ThemeContextChoiceButton(QWidget *button)
{
    const TThemeRecord &t = Theme();
    button->setStyleSheet(QStringLiteral("QAbstractButton:hover, QAbstractButton:pressed { background: %1;"
                                         " border: 1px solid %2; }")
                              .arg(SheetColor(t.Color(216)), SheetColor(t.Color(220))));
}

void ThemeOptionsButton(QWidget *button)
{
    const TThemeRecord &t = Theme();
    const TThemeFont font = t.Font(83);
    button->setFont(font.ScaledFont());
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3; padding: 2px 6px; }"
                       "QPushButton:hover { background: %4; border-color: %5; }")
            .arg(SheetColor(t.Color(118)), SheetColor(t.Color(122)), SheetColor(font.color), SheetColor(t.Color(126)),
                 SheetColor(t.Color(130))));
}

// Groups may be empty and single parts null; those are passed over. Apart from the message pager,
// the parts are styled directly, so this has to run again after a theme change.
void ThemeMainWindowParts(const TMenuComponents &c)
{
    const TThemeRecord &t = Theme();
    for (QWidget *combo : c.ContextCombos)
        ThemeContextCombo(combo);
    for (QWidget *label : c.TopBarLabels)
        ThemeTopBarLabel(label);
    for (QWidget *button : c.FooterButtons)
        ApplyFooterButtonTheme(button);
    for (QWidget *button : c.ChoiceButtons)
        ThemeContextChoiceButton(button);
    for (QWidget *label : c.FooterLabels)
        ThemeFooterLabel(label);
    // arg returns a new string, so the template serves both bars. The object names must be set
    // before this runs, because they form the selectors that keep the background off the child
    // widgets.
    const QString self = QStringLiteral("QFrame#%1 { background: %2; }");
    if (c.TopBar)
        c.TopBar->setStyleSheet(self.arg(c.TopBar->objectName(), SheetColor(t.Color(0))));
    if (c.Footer)
        c.Footer->setStyleSheet(self.arg(c.Footer->objectName(), SheetGradient(t.Color(4), t.Color(8))));
    if (c.AlertsTree)
        ThemeAlertsTree(c.AlertsTree);
    if (c.Notice)
        ThemeNotice(c.Notice);
    if (c.OptionsButton)
        ThemeOptionsButton(c.OptionsButton);
    for (QWidget *panel : c.FloatingPanels)
        ThemeFloatingPanel(panel);
    if (c.MessagePager)
        ThemeStylers().Attach(c.MessagePager, tsPager2);
}

void ThemeHint(QWidget *hint)
{
    const TThemeRecord &t = Theme();
    // An unset fill counts as light and gives black text.
    const QColor fill = t.Color(299);
    // The text in black or white, whichever reads on the hint colour.
    const QColor text = fill.isValid() && qGray(fill.rgb()) <= 150 ? QColor(Qt::white) : QColor(Qt::black);
    hint->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; padding: 0 4px; }")
                            .arg(SheetGradient(fill, fill), SheetColor(text), SheetColor(t.Color(303))));
}

void ThemeNotice(QWidget *notice)
{
    const TThemeRecord &t = Theme();
    // The size 12 is fixed here and then adjusted to the DPI; the record supplies only colour,
    // family and style.
    TThemeFont font = t.FontAt(t.Color(853), 861, 887, 12);
    notice->setFont(font.ScaledFont());
    QColor fill = t.Color(888);
    QColor end = t.Color(892);
    // Both ends of the gradient get the same opacity, which makes SheetColor write them as rgba().
    for (QColor *color : {&fill, &end})
        if (color->isValid())
            color->setAlpha(t.Opacity(900));
    // There is no selector, so the declarations also reach the widgets inside the notice.
    notice->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; color: %3;")
                              .arg(SheetGradient(fill, end), SheetColor(t.Color(896)), SheetColor(font.color)));
}

void ThemeAlertsTree(QWidget *tree)
{
    // The tree needs its object name before this call, as the sheet selects by it.
    const TThemeRecord &t = Theme();
    tree->setFont(t.FontAt(t.Color(1220), 514, 553, 9).ScaledFont());
    // A sheet of its own: the pager's sheet around it would take back a palette.
    tree->setStyleSheet(QStringLiteral("QTreeView#%1 { color: %2; background: %3; selection-background-color: %4;"
                                       " selection-color: %5; }")
                            .arg(tree->objectName(), SheetColor(t.Color(1220)), SheetColor(t.Color(1212)),
                                 SheetColor(t.Color(641)), SheetColor(t.Color(683))));
}

void ThemeFloatingPanel(QWidget *panel)
{
    const TThemeRecord &t = Theme();
    // The panel alone: its labels, pager and log keep their own look.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                             .arg(panel->objectName(), SheetColor(t.Color(1212)), SheetColor(t.Color(232))));
}

TThemeChartColors ThemeChartColors()
{
    const TThemeRecord &t = Theme();
    TThemeChartColors colors;
    // Each series takes 12 bytes, three colours of 4: the first is at 1128, 1132 and 1136, the
    // second starts at 1140. Five series end at 1188, where the next field begins, so the array
    // may hold no more.
    for (int i = 0; i < int(colors.Series.size()); ++i)
        colors.Series[std::size_t(i)] = {t.Color(1128 + 12 * i), t.Color(1132 + 12 * i), t.Color(1136 + 12 * i)};
    colors.SeriesOpacity = t.Opacity(1200);
    colors.AxesEnd = t.Color(1188);
    colors.Background = t.Color(1192);
    colors.BackgroundEnd = t.Color(1196);
    colors.Axes = t.Color(1204);
    // One colour of 4 bytes per point: the first at 1291, the second at 1295. The field at 1491
    // leaves room for 50.
    for (int i = 0; i < int(colors.Points.size()); ++i)
        colors.Points[std::size_t(i)] = t.Color(1291 + 4 * i);
    colors.StatsOpacity = t.Opacity(1491);
    return colors;
}

// Writes a colour in style sheet form. An invalid one becomes "transparent", so a colour the theme
// leaves unset lets the background through. The rgba() form is needed below full opacity because
// name() gives only #rrggbb and would lose the alpha.
QString SheetColor(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("transparent");
    if (color.alpha() < 255)
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
    return color.name();
}

QString SheetGradient(const QColor &from, const QColor &to)
{
    // A missing or equal end colour gives a flat fill; otherwise the gradient runs from top to
    // bottom.
    if (!to.isValid() || from == to)
        return SheetColor(from);
    return QStringLiteral("qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %1, stop: 1 %2)")
        .arg(SheetColor(from), SheetColor(to));
}

void ApplyCatalogueTreeTheme(QTreeWidget &tree)
{
    // Before a theme is loaded the tree keeps its normal look, as the offsets would hold no usable
    // colours.
    if (!ThemeIsLoaded())
        return;
    const TThemeRecord &theme = CurrentTheme();
    // The same font and colour as the captions of tsPanel3.
    const TThemeFont caption = theme.FontAt(theme.Color(252), 257, 256, theme.Int(287));
    tree.header()->setFont(caption.ScaledFont());
    tree.header()->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: %2; }")
                                     .arg(SheetColor(theme.Color(1224)), SheetColor(caption.color)));
    // Node texts are drawn in size 12.
    tree.setFont(theme.FontAt(theme.Color(549), 514, 553, 12).ScaledFont());
    QPalette palette = tree.palette();
    if (theme.Color(549).isValid())
        palette.setColor(QPalette::Text, theme.Color(549));
    if (theme.Color(641).isValid()) {
        palette.setColor(QPalette::Active, QPalette::Highlight, theme.Color(641));
        // Set for the inactive state as well, so the marked row keeps its colour when another
        // window has the focus.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, theme.Color(641));
    }
    tree.setPalette(palette);
}
