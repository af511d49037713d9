#pragma once

#include "PreparedReport.h"

#include <QTextLayout>
#include <memory>

class QPainter;

// Lines of a prepared text laid out in its box. Measuring (for stretching
// bands) and drawing (preview, printer, PDF) share this layout, in the
// engine's unit of a hundredth of a millimetre, so both agree on every
// device.
class TReportTextLayout
{
public:
    // Lays the text out for a box of the given width.
    TReportTextLayout(const TPreparedItem &item, int width);

    // Height of the laid out text with the box's inner margins.
    int Height() const { return m_height; }
    // Draws into a painter whose coordinates are engine units.
    void Draw(QPainter &painter, const QRect &box) const;

private:
    const TPreparedItem &m_item;
    std::unique_ptr<QTextLayout> m_layout;
    int m_height = 0;
    double m_textHeight = 0;
};

// The height TReportTextLayout(item, width).Height() gives, found quicker
// for a single line of one style.
int MeasureTextHeight(const TPreparedItem &item, int width);

// Inner margins of a text box.
inline constexpr int TextPaddingX = 50;
inline constexpr int TextPaddingY = 20;
