#pragma once

// The program's look: the six theme files, the current theme record read
// from one of them, and the restyling of frames, menus and the shared
// panel and pager stylers from it.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>

class QFont;
class QTreeWidget;
class QWidget;
struct TFrameComponents;

inline constexpr int ThemeCount = 6;
inline constexpr int DefaultTheme = 2; // "ocean"
inline constexpr int ThemeRecordSize = 1570;

// "grey.thm" .. "autumn.thm"; the default theme's file for any other number.
QString ThemeFileName(int number);
// "Szary" .. "Jesień", as the theme menu shows them.
QString ThemeCaption(int number);
// The name the settings file keeps ("grey" .. "autumn").
QString ThemeSettingsName(int number);

// One font of the record.
struct TThemeFont
{
    QColor color;
    quint8 style = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    QString name;
    int size = 0;

    // The font with the size adjusted to the display (AdjustFontToDpi).
    QFont ScaledFont() const;
};

// The theme record: the bytes of one theme file and typed reads of them.
class TThemeRecord
{
public:
    std::array<quint8, ThemeRecordSize> Bytes{};

    // A colour value (red in the low byte; the system colours and "none"
    // allowed: none is an invalid colour, a system colour the palette's).
    QColor Color(int offset) const;
    qint32 Int(int offset) const;
    quint8 Style(int offset) const { return Bytes[offset]; }
    // A length byte and up to 25 characters of code page 1250.
    QString Name(int offset) const;
    // 0 (transparent) .. 255; only the low byte counts.
    int Opacity(int offset) const { return Bytes[offset]; }
    // Colour, style, name, size at offset, +4, +5, +31.
    TThemeFont Font(int offset) const;
    // Colour, size, name, style at offset, +4, +8, +34 (field captions, input text).
    TThemeFont FontSizeBeforeName(int offset) const;
    // Size, colour, style, name at offset, +4, +8, +9 (combo items).
    TThemeFont FontSizeFirst(int offset) const;
    // A name, a style and a size at their own offsets, in the colour given.
    TThemeFont FontAt(const QColor &color, int nameOffset, int styleOffset, int size) const;
};

// The record every styling reads; all zero until a theme was made current.
TThemeRecord &CurrentTheme();

// The theme file's bytes as a record; throws EAppError with the Polish reason
// when they are not one record (`source` names the file in the message).
TThemeRecord ThemeRecordFromBytes(const QByteArray &bytes, const QString &source);
// Reads the file of a theme: the user's copy in the data folder's "themes/"
// folder when there is one, else the one built into the program. Throws
// EAppError when the file cannot be read or is no theme record.
TThemeRecord ReadThemeFile(int number);
// The built-in file of a theme (never damaged).
TThemeRecord BuiltInTheme(int number);

// Fonts the record names that the system lacks: without "Arial Narrow" the
// input and combo-item fonts become "Arial" 10 and the caption of panels with
// tag 4 "Arial"; without "Cambria" the footer labels take "Tahoma".
void SubstituteMissingFonts(TThemeRecord &record, bool hasArialNarrow, bool hasCambria);
void SubstituteMissingFonts(TThemeRecord &record);

// Whether a theme was made current (the record is all zero before).
bool ThemeIsLoaded();
// Makes a record current: copies it, substitutes fonts, sets the grid colours
// and restyles the shared stylers.
void MakeThemeCurrent(const TThemeRecord &record);
// Loads a theme and makes it current. A file that cannot be read or is damaged
// makes the built-in default theme current instead; the answer is then the
// message for the user, else empty.
QString LoadTheme(int number);

// ---------------------------------------------------------------- stylers

enum TThemeStylerKind {
    tsMainPanel,
    tsChildPanel,
    tsStandalone,
    tsPanel4,
    tsPanel2,
    tsPanel3,
    tsPager1,
    tsPager2,
    ThemeStylerCount
};

// The shared stylers that panels and pagers point to: restyling one changes
// every control attached to it at once.
class TThemeStylers
{
public:
    void Attach(QWidget *control, TThemeStylerKind kind);
    QString SheetOf(TThemeStylerKind kind) const { return m_sheets[kind]; }
    // Sets the styler from the current theme and passes it on to its controls.
    void Restyle(TThemeStylerKind kind);
    TThemeStylerKind KindOf(const QWidget *control) const;

private:
    void Apply(TThemeStylerKind kind);

    std::array<QString, ThemeStylerCount> m_sheets;
    std::array<QList<QPointer<QWidget>>, ThemeStylerCount> m_controls;
};
TThemeStylers &ThemeStylers();

// The panel sheet of the styler kind from the current theme.
QString ThemePanelStylerSheet(TThemeStylerKind kind);
void ThemePanelStylers();
void ThemePagerStylers();

// ---------------------------------------------------------------- controls

// Restyles the controls of one frame, group by group.
void ApplyThemeToComponents(TFrameComponents &components);
// Installs the frame set-up hooks (ApplyThemeToComponents, the main panel's styler).
void InstallFrameThemeHooks();

void ApplyComboItemFont(QFont &font);
// Button style 1 (the theme's button face) or 2 (the highlighted Save button).
void ApplyGlowButtonTheme(QWidget *button, int style);
// A catalogue tree: the caption font on the header in the header colour,
// the nodes in the tree-node font of size 12 and the selection colour.
void ApplyCatalogueTreeTheme(QTreeWidget &tree);
void ApplyComboBackgroundTheme(QWidget *combo, int style);

// The main window's themed controls (filled by the main window).
struct TMenuComponents
{
    QList<QWidget *> ContextCombos; // company, department, period, half-year
    QList<QWidget *> TopBarLabels;
    QList<QWidget *> FooterButtons;
    QList<QWidget *> ChoiceButtons;
    QList<QWidget *> FooterLabels;
    QWidget *TopBar = nullptr;
    QWidget *Footer = nullptr;
    QWidget *OptionsButton = nullptr;
    QList<QWidget *> FloatingPanels; // messages and weighings
    QWidget *AlertsTree = nullptr;
    QWidget *Notice = nullptr;
    QWidget *MessagePager = nullptr;
};
void ThemeMainWindowParts(const TMenuComponents &components);
// The hint shown at a footer button: the theme's hint colour as both
// gradient colours, the text in black or white, whichever reads on it.
void ThemeHint(QWidget *hint);
// The pop-up notice (the window's message splash): its font of size 12,
// fill, border and opacity.
void ThemeNotice(QWidget *notice);
// The alerts tree: its nodes in size 9 (scaled), the tree font's name, the
// alert colour and the tree-node style; the selection colours.
void ThemeAlertsTree(QWidget *tree);
// The message and weighings panels.
void ThemeFloatingPanel(QWidget *panel);

// The charts' colours of the current theme.
struct TThemeChartColors
{
    // A series: its colour, gradient end and border.
    struct TSeries
    {
        QColor color, gradientEnd, border;
    };
    std::array<TSeries, 5> Series;
    int SeriesOpacity = 255;
    QColor Axes, AxesEnd, Background, BackgroundEnd;
    // The points of a series (donut slices) take these in turn.
    std::array<QColor, 25> Points;
    // The series of the statistics charts.
    int StatsOpacity = 255;
};
TThemeChartColors ThemeChartColors();

// The main window's buttons and controls.
void ThemeTopMenuButtons(const QList<QWidget *> &buttons);
void ThemeLeftMenuButtons(const QList<QWidget *> &buttons);
void ShowTopMenuButtonActive(QWidget *button);
void ShowTopMenuButtonInactive(QWidget *button);
void ShowLeftMenuButtonActive(QWidget *button);
void ShowLeftMenuButtonInactive(QWidget *button);
void ThemeContextCombo(QWidget *combo);
void ThemeTopBarLabel(QWidget *label);
void ThemeFooterLabel(QWidget *label);
void ApplyFooterButtonTheme(QWidget *button);
void ThemeContextChoiceButton(QWidget *button);
void ThemeOptionsButton(QWidget *button);

// A colour as a style sheet value ("transparent" for none).
QString SheetColor(const QColor &color);
// A fill from one colour to another, top to bottom.
QString SheetGradient(const QColor &from, const QColor &to);
