/*
 * Stores prepared pages and writes them out as text. Pages come in one by one through the
 * reference that AddPage returns, or whole from another document by copy or move; the listing and
 * the page text only read them. The small helpers give the listing its fixed spelling, so a change
 * to their words, order or spacing changes the dumps that are compared with it.
 */
#include "PreparedReport.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

namespace {

// Keeps a text on one dump line: a line break becomes \n, and a no-break space becomes \_ so that
// it can be told from a plain blank. A quote or backslash gets a backslash before it.
QString Quote(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QChar(0x00A0))
            out += QStringLiteral("\\_");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// The words follow a fixed order, so equal flags give equal text: bold with underline gives b+u.
// No flags give an empty text.
QString StyleText(int style)
{
    QStringList words;
    if (style & StyleBold)
        words << QStringLiteral("b");
    if (style & StyleItalic)
        words << QStringLiteral("i");
    if (style & StyleUnderline)
        words << QStringLiteral("u");
    if (style & StyleStrike)
        words << QStringLiteral("s");
    if (style & StyleSuperscript)
        words << QStringLiteral("sup");
    if (style & StyleSubscript)
        words << QStringLiteral("sub");
    return words.join(QLatin1Char('+'));
}

// The leading blank belongs to the result, so a frame without sides adds nothing to the line. Left
// and bottom sides of width 10 give " frame=lb/10".
QString FrameText(const TFrameDef &frame)
{
    if (!frame.sides)
        return QString();
    QString sides;
    if (frame.sides & FrameLeft)
        sides += QLatin1Char('l');
    if (frame.sides & FrameTop)
        sides += QLatin1Char('t');
    if (frame.sides & FrameRight)
        sides += QLatin1Char('r');
    if (frame.sides & FrameBottom)
        sides += QLatin1Char('b');
    return QStringLiteral(" frame=%1/%2").arg(sides).arg(frame.width);
}

// Left and top are the fallbacks when no other flag is set; right with bottom gives
// "right,bottom".
QString AlignText(Qt::Alignment h, Qt::Alignment v)
{
    QString text;
    if (h & Qt::AlignHCenter)
        text = QStringLiteral("center");
    else if (h & Qt::AlignRight)
        text = QStringLiteral("right");
    else if (h & Qt::AlignJustify)
        text = QStringLiteral("justify");
    else
        text = QStringLiteral("left");
    if (v & Qt::AlignVCenter)
        text += QStringLiteral(",center");
    else if (v & Qt::AlignBottom)
        text += QStringLiteral(",bottom");
    else
        text += QStringLiteral(",top");
    return text;
}

QString RectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// The reference points into the page vector, so it holds only until the next page is added or the
// pages are cleared.
TPreparedPage &TPreparedReport::AddPage(int width, int height, bool landscape)
{
    TPreparedPage page;
    page.width = width;
    page.height = height;
    page.landscape = landscape;
    m_pages.push_back(std::move(page));
    return m_pages.back();
}

void TPreparedReport::AppendPages(const TPreparedReport &from, int first, int count)
{
    // The end is exclusive and cut to the pages there are. With 5 pages, first 2 and count 2 it is
    // 4, so the pages with index 2 and 3 are taken.
    const int last = count < 0 ? from.PageCount() : qMin(from.PageCount(), first + count);
    // copy first: "from" may be this document
    std::vector<TPreparedPage> pages;
    for (int i = qMax(0, first); i < last; ++i)
        pages.push_back(from.m_pages[size_t(i)]);
    for (auto &p : pages)
        m_pages.push_back(std::move(p));
}

void TPreparedReport::AppendPages(TPreparedReport &&from)
{
    // Without this test a document moved onto itself would lose its pages in the clear below.
    if (&from == this)
        return;
    if (m_pages.empty()) {
        m_pages = std::move(from.m_pages);
    } else {
        m_pages.reserve(m_pages.size() + from.m_pages.size());
        std::move(from.m_pages.begin(), from.m_pages.end(), std::back_inserter(m_pages));
    }
    // After the element-wise move the source still holds emptied pages; clearing brings its page
    // count to 0.
    from.m_pages.clear();
}

QString TPreparedReport::Dump() const
{
    QString out;
    for (int i = 0; i < PageCount(); ++i) {
        const TPreparedPage &page = m_pages[size_t(i)];
        out += QStringLiteral("page %1 %2x%3%4\n")
                   .arg(i + 1)
                   .arg(page.width)
                   .arg(page.height)
                   .arg(page.landscape ? QStringLiteral(" landscape") : QString());
        for (const TPreparedItem &item : page.items) {
            // Name and fill carry their own leading blank, so a missing one leaves no double blank
            // in the line.
            const QString name = item.name.isEmpty() ? QString() : QLatin1Char(' ') + item.name;
            QString fill = item.fill.isValid() ? QStringLiteral(" fill=") + item.fill.name() : QString();
            switch (item.kind) {
            case TObjectKind::Text: {
                QString line = QStringLiteral("  text%1 %2 font=%3/%4 align=%5%6%7")
                                   .arg(name, RectText(item.rect), Quote(item.fontFamily))
                                   .arg(item.fontSize)
                                   .arg(AlignText(item.hAlign, item.vAlign), FrameText(item.frame), fill);
                // Colour and wrapping are listed only when they differ from black and wrapped
                // text.
                if (item.color != Qt::black)
                    line += QStringLiteral(" color=") + item.color.name();
                if (!item.wordWrap)
                    line += QStringLiteral(" nowrap");
                // The text is joined on rather than passed through arg, so a percent sign with a
                // digit in it is not taken for a place marker.
                out += line + QLatin1Char(' ') + Quote(item.text) + QLatin1Char('\n');
                for (const TTextRun &run : item.runs) {
                    // Plain runs are left out. Six bold characters from position 4 give "run 4+6
                    // b".
                    if (run.style)
                        out += QStringLiteral("    run %1+%2 %3\n")
                                   .arg(run.start)
                                   .arg(run.length)
                                   .arg(StyleText(run.style));
                }
                break;
            }
            case TObjectKind::Line:
                out += QStringLiteral("  line%1 %2 width=%3\n").arg(name, RectText(item.rect)).arg(item.lineWidth);
                break;
            case TObjectKind::Rect:
                out += QStringLiteral("  rect%1 %2%3%4\n").arg(name, RectText(item.rect), FrameText(item.frame), fill);
                break;
            case TObjectKind::CheckBox:
                out += QStringLiteral("  check%1 %2 %3\n")
                           .arg(name, RectText(item.rect),
                                item.checked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
                break;
            }
        }
    }
    return out;
}

QString TPreparedReport::PageText(int index) const
{
    QStringList lines;
    // Items come in the order they were placed, and an index outside the document throws
    // std::out_of_range.
    for (const TPreparedItem &item : m_pages.at(size_t(index)).items) {
        if (item.kind == TObjectKind::Text && !item.text.isEmpty())
            lines << item.text;
    }
    return lines.join(QLatin1Char('\n'));
}
