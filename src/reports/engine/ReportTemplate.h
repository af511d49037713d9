#pragma once

#include "ReportExpression.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

// A report template: our own XML format (docs/report-templates.md). Lengths
// are kept in hundredths of a millimetre, the unit of the whole engine.

inline constexpr int ReportUnitsPerMm = 100;

// Anything of a template a print routine can find by name: bands and objects.
struct TReportComponent
{
    virtual ~TReportComponent() = default;
    QString name;
    bool visible = true;
    TReportExpression visibleIf; // printed only when it holds (empty: always)
};

enum TTextStyleFlag {
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrike = 8,
    StyleSuperscript = 16,
    StyleSubscript = 32,
};

// A piece of a text object's content: literal text or an expression, with
// the rich-text style it stands in.
struct TTextSegment
{
    int style = 0;
    QString literal;
    TReportExpression expression; // empty for literal text
};

enum class TStretchMode { None, Actual, MaxHeight };

enum class TObjectKind { Text, Line, Rect, CheckBox };

struct TFrameDef
{
    int sides = 0; // 1 left, 2 top, 4 right, 8 bottom
    int width = 10;
};

enum TFrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

struct TReportObjectDef : TReportComponent
{
    TObjectKind kind = TObjectKind::Text;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    TFrameDef frame;
    QColor fill; // invalid: none

    // text
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;
    int fontStyle = 0; // TTextStyleFlag of the whole object
    QColor color = Qt::black;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;
    TStretchMode stretch = TStretchMode::None;
    bool suppressRepeated = false;
    QString format;      // Delphi Format pattern for numbers ("%2.3f")
    QString floatFormat; // FormatFloat pattern for numbers ("#,##0.00")
    std::vector<TTextSegment> segments;

    // line: from (left, top) by (width, height); rect, checkbox: the box
    int lineWidth = 10;
    TReportExpression checked;
};

enum class TBandKind {
    Title,
    PageHeader,
    PageFooter,
    Header,
    MasterData,
    DetailData,
    Footer,
    GroupHeader,
    GroupFooter,
    Child,
    Summary,
    Empty,
};

struct TReportBandDef : TReportComponent
{
    TBandKind kind = TBandKind::Child;
    int height = 0;
    bool stretch = true;         // grows with stretching objects
    bool startNewPage = false;   // begins on a new page
    bool reprint = false;        // header, group header: printed again on every new page
    QString child;               // child band printed right after this one
    QString dataSet;             // data bands
    QString master;              // detail bands: the band they belong to
    QString band;                // header, footer, group header, empty: their data band
    QString group;               // group footer: its group header
    TReportExpression condition; // group header: a new group starts when it changes
    TReportExpression filter;    // data bands: rows printed only when it holds
    std::vector<std::shared_ptr<TReportObjectDef>> objects;
};

struct TReportPageDef
{
    QString name;
    bool visible = true; // an invisible page prints nothing
    int width = 210 * ReportUnitsPerMm;
    int height = 297 * ReportUnitsPerMm;
    bool landscape = false;
    int marginLeft = 10 * ReportUnitsPerMm;
    int marginTop = 10 * ReportUnitsPerMm;
    int marginRight = 10 * ReportUnitsPerMm;
    int marginBottom = 10 * ReportUnitsPerMm;
    std::vector<std::shared_ptr<TReportBandDef>> bands;
};

struct TQueryDef
{
    QString name;
    QString sql;
    struct Param
    {
        QString name;
        QString type;
        QString expression;
    };
    std::vector<Param> params;
};

struct TReportTemplate
{
    QString name;
    std::vector<TReportPageDef> pages;
    std::vector<TQueryDef> queries;

    // Throws EReportError naming the source, the line and the fault.
    static TReportTemplate FromXml(const QByteArray &xml, const QString &sourceName);
};

// Reads a text with "[expression]" parts ("[[" for a bracket) into segments.
std::vector<TTextSegment> ParseTextContent(const QString &text, int style);
