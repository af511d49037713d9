#pragma once

#include "ReportTemplate.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <vector>

// A run of a prepared text in one style (TTextStyleFlag).
struct TTextRun
{
    int start = 0;
    int length = 0;
    int style = 0;
    friend bool operator==(const TTextRun &, const TTextRun &) = default;
};

// One thing placed on a prepared page; lengths in hundredths of a millimetre
// from the page's top left corner.
struct TPreparedItem
{
    TObjectKind kind = TObjectKind::Text;
    QString name;
    QRect rect;
    TFrameDef frame;
    QColor fill;
    // text
    QString text;
    std::vector<TTextRun> runs; // cover the whole text
    QString fontFamily;
    double fontSize = 10;
    QColor color = Qt::black;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;
    bool clip = true;
    // line (from rect's top left by its size), checkbox
    int lineWidth = 10;
    bool checked = false;
};

struct TPreparedPage
{
    int width = 0;
    int height = 0;
    bool landscape = false;
    std::vector<TPreparedItem> items;
};

// A prepared document: pages of positioned items, ready for the preview,
// the printer and PDF.
class TPreparedReport
{
public:
    void Clear() { m_pages.clear(); }
    int PageCount() const { return int(m_pages.size()); }
    const TPreparedPage &Page(int index) const { return m_pages.at(size_t(index)); }
    TPreparedPage &AddPage(int width, int height, bool landscape);
    // Appends pages first .. first + count - 1 of another document (all
    // from first when count is negative).
    void AppendPages(const TPreparedReport &from, int first = 0, int count = -1);
    // Appends every page of a document that is not needed any more, without copying.
    void AppendPages(TPreparedReport &&from);
    const std::vector<TPreparedPage> &Pages() const { return m_pages; }

    // A text listing of every page and item, stable across machines: the
    // form of the committed reference dumps.
    QString Dump() const;
    // The pages' texts in reading order, one line per item (for finding).
    QString PageText(int index) const;

private:
    std::vector<TPreparedPage> m_pages;
};
