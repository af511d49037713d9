/*
 * Breaks a prepared text item into lines at the engine's own resolution, then paints those lines
 * or reports their height. The constructor does the whole layout once: it turns the item's runs
 * into formats, creates the lines and keeps their summed height, which Draw later uses to place
 * the text in its box. MeasureTextHeight first tries a short cut through cached font metrics and
 * builds a full layout when that does not apply. A layout keeps a reference to its item, not a
 * copy, so the item must outlive it.
 */
#include "ReportTextLayout.h"

#include "ReportFonts.h"
#include "SlowdownProbe.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {

// A device of 2540 dots per inch: one dot is one engine unit, so fonts and
// layouts come out in hundredths of a millimetre.
class TUnitDevice : public QPaintDevice
{
public:
    // Fonts and layouts take their resolution from this device and nothing paints on it, so it has
    // no engine.
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // An inch is 25.4 mm, or 2540 hundredths. A length of 10 points (10/72 inch) thus
            // comes to about 353 units.
            return 2540;
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            // 100000 dots at 100 per millimetre are 1000 mm, so this size agrees with the dots and
            // the resolution above.
            return 1000;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

const QPaintDevice *UnitDevice()
{
    // Static, because cached metrics and living layouts go on using the device after this call.
    static TUnitDevice device;
    return &device;
}

// Fonts are made once per family, size and style: most texts share a few.
const QFont &CachedFont(const QString &family, double size, int style)
{
    static QHash<QString, QFont> fonts;
    const QString key = QStringLiteral("%1|%2|%3").arg(family).arg(size).arg(style);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.insert(key, ReportFont(family, size, style));
    // The reference points into the hash, and a later insert may move its entries: use or copy the
    // font before asking for another one.
    return *it;
}

struct TFontMeasure
{
    QFontMetricsF metrics;
    double lineHeight;
};

const TFontMeasure &CachedMeasure(const QString &family, double size, int style)
{
    // Held by pointer, so a reference handed out stays good when the hash grows.
    static QHash<QString, std::shared_ptr<TFontMeasure>> measures;
    const QString key = QStringLiteral("%1|%2|%3").arg(family).arg(size).arg(style);
    auto it = measures.find(key);
    if (it == measures.end()) {
        QFontMetricsF metrics(CachedFont(family, size, style), UnitDevice());
        // Ascent plus descent without leading, as QTextLine::height() counts it; otherwise the
        // short cut and the full layout would differ.
        const double height = metrics.ascent() + metrics.descent();
        it = measures.insert(key, std::make_shared<TFontMeasure>(TFontMeasure{metrics, height}));
    }
    return **it;
}

} // namespace

TReportTextLayout::TReportTextLayout(const TPreparedItem &item, int width) : m_item(item)
{
    SLOWDOWN_PROBE("TReportTextLayout::TReportTextLayout");
    // the styles come with the runs
    const QFont &font = CachedFont(item.fontFamily, item.fontSize, 0);
    // a line break of the text breaks the line: QTextLayout breaks only at
    // the Unicode line separator
    QString text = item.text;
    // One character takes the place of one, so the start and length of the runs still fit the
    // text.
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    m_layout = std::make_unique<QTextLayout>(text, font, UnitDevice());
    QList<QTextLayout::FormatRange> formats;
    for (const TTextRun &run : item.runs) {
        QTextCharFormat f;
        f.setFontWeight(run.style & StyleBold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(run.style & StyleItalic);
        f.setFontUnderline(run.style & StyleUnderline);
        f.setFontStrikeOut(run.style & StyleStrike);
        // Superscript wins when a run carries both flags.
        if (run.style & StyleSuperscript)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (run.style & StyleSubscript)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        formats.append({run.start, run.length, f});
    }
    m_layout->setFormats(formats);
    QTextOption option;
    option.setAlignment(item.hAlign);
    // With wrapping on, a word wider than the box is broken inside; with it off, lines end just at
    // the separators put in above.
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    // A box narrower than its margins still gets a width: 60 - 2 * 50 is -40, which becomes 1.
    const double lineWidth = qMax(1, width - 2 * TextPaddingX);
    double y = 0;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the height is
        // read or the next line is created.
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_textHeight = y;
    // Rounded up so that no part of a unit is cut off: 352.3 gives 353 + 40 = 393.
    m_height = int(std::ceil(y)) + 2 * TextPaddingY;
}

void TReportTextLayout::Draw(QPainter &painter, const QRect &box) const
{
    SLOWDOWN_PROBE("TReportTextLayout::Draw");
    double top = box.top() + TextPaddingY;
    // Room left over: a box 1000 high with 353 of text leaves 1000 - 40 - 353 = 607, and centring
    // moves the text down by 303.5. For text taller than the box it is negative, so centred text
    // sticks out at both ends and bottom-aligned text at the top.
    const double free = box.height() - 2 * TextPaddingY - m_textHeight;
    if (m_item.vAlign & Qt::AlignVCenter)
        top += free / 2;
    else if (m_item.vAlign & Qt::AlignBottom)
        top += free;
    painter.save();
    // Intersected, so that a clip the caller has already set still holds.
    if (m_item.clip)
        painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(m_item.color);
    m_layout->draw(&painter, QPointF(box.left() + TextPaddingX, top));
    painter.restore();
}

int MeasureTextHeight(const TPreparedItem &item, int width)
{
    SLOWDOWN_PROBE("MeasureTextHeight");
    const int style = item.runs.empty() ? 0 : item.runs.front().style;
    // A line break or a raised or lowered style changes the height in ways the font metrics alone
    // do not tell, so such texts take the full layout.
    bool simple = !item.text.contains(QLatin1Char('\n')) && !(style & (StyleSuperscript | StyleSubscript));
    for (const TTextRun &run : item.runs)
        simple = simple && run.style == style;
    if (simple) {
        // Underline and strike-out change neither width nor height, so they are masked out and
        // share the entry of the plain style.
        const TFontMeasure &m = CachedMeasure(item.fontFamily, item.fontSize, style & (StyleBold | StyleItalic));
        // a hair of room so that the full layout surely keeps it on one line
        if (item.text.isEmpty() || m.metrics.horizontalAdvance(item.text) < qMax(1, width - 2 * TextPaddingX) - 1)
            return int(std::ceil(m.lineHeight)) + 2 * TextPaddingY;
    }
    return TReportTextLayout(item, width).Height();
}
