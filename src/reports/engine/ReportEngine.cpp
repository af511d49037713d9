/*
 * Turns a loaded template and its data into pages of positioned items. TReport keeps the template,
 * queries, variables and finished document; each preparation makes a TPreparer that walks the
 * template's pages, runs the master bands with their groups and details, and breaks pages as space
 * runs out. A band is first built into items relative to its own corner and then placed on the
 * page. The preparer also answers the expressions, so cursors, line numbers and sums must be right
 * before a band is built. A template has to be loaded before anything can be prepared.
 */
#include "ReportEngine.h"

#include "FileErrors.h"
#include "ProgramUtils.h"
#include "ReportErrors.h"
#include "ReportFormat.h"
#include "ReportPreview.h"
#include "ReportResources.h"
#include "ReportTextLayout.h"
#include "SlowdownProbe.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace {

// The common form of names used as hash keys, which makes those lookups ignore case.
QString Key(const QString &name)
{
    return name.toLower();
}

// One run of the band flow over one template: fills pages into a prepared
// document and answers the expressions' questions on the way.
class TPreparer : public IReportExpressionContext
{
public:
    // With countOnly, a page's items are dropped when the next one starts:
    // the run only counts the pages.
    TPreparer(TReport &report, TPreparedReport &out, int totalPages, bool countOnly = false)
        : m_report(report), m_out(out), m_totalPages(totalPages), m_countOnly(countOnly)
    {}

    // Returns the number of pages made.
    int Run()
    {
        // The output may already hold pages, so only those added by this run are counted.
        const int first = m_out.PageCount();
        for (const TReportPageDef &page : m_report.Template().pages)
            RunPage(page);
        return m_out.PageCount() - first;
    }

    // The three built-in names are tested first, so a report variable of the same name is never
    // reached. Line belongs to the innermost running data band and is 0 outside one; TotalPages is
    // 0 while the pages are still being counted.
    bool Variable(const QString &name, QVariant &value) override
    {
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
            value = m_pageNo;
            return true;
        }
        if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
            value = m_totalPages;
            return true;
        }
        if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) {
            value = m_dataStack.empty() ? 0 : m_dataStack.back().line;
            return true;
        }
        if (!m_report.HasVariable(name))
            return false;
        value = m_report.Variable(name);
        return true;
    }

    QVariant Field(const QString &dataSet, const QString &field) override
    {
        TReportDataSet *ds = DataSet(dataSet);
        // A field may belong to a data set that no band prints, so it is opened here at its first
        // use.
        if (!m_opened.contains(ds))
            OpenDataSet(ds);
        // names are looked up once per spelling: a report reads the same
        // fields row after row
        QHash<QString, int> &fields = m_fieldCache[ds];
        auto it = fields.find(field);
        if (it == fields.end())
            it = fields.insert(field, ds->FieldIndex(field));
        // A failed lookup is cached as -1 as well, and throws at each use.
        if (*it < 0)
            throw EReportError(QStringLiteral("nieznane pole %1.%2").arg(dataSet, field));
        const int row = ds->RecNo();
        // Outside the rows a field is null. An Empty band relies on this, as its data set is left
        // standing past the last row.
        return row >= 0 && row < ds->RecordCount() ? ds->Value(row, *it) : QVariant();
    }

    QVariant Aggregate(const TAggregateCall &call) override
    {
        // A call is known by the address of its node in the template, so the template must not
        // change during a run. Only calls in the texts and visibility conditions of a band's
        // objects are registered; one in a filter or a group condition ends in this error.
        auto it = m_aggIndex.find(&call);
        if (it == m_aggIndex.end())
            throw EReportError(QStringLiteral("funkcja SUM lub COUNT poza pasmem"));
        const Agg &a = m_aggs[size_t(*it)];
        if (call.isCount)
            return a.count;
        // A sum of whole numbers stays an integer, so it is shown without going through a double.
        if (!a.isDouble)
            return a.sumInt;
        // adding binary fractions leaves noise in the last digits (0.1 + 0.2);
        // a sum keeps the 15 digits a double holds exactly
        return QString::number(a.sumDouble, 'g', 15).toDouble();
    }

private:
    // The running totals of one sum() or count(). Rows of dataBand feed it, and resetKey names the
    // event that clears it. The key is compared only as an address; with a null key the totals run
    // on through the whole template page.
    struct Agg
    {
        const TAggregateCall *call = nullptr;
        const TReportBandDef *dataBand = nullptr;
        const void *resetKey = nullptr;
        qlonglong count = 0;
        qlonglong sumInt = 0;
        double sumDouble = 0;
        bool isDouble = false;
    };

    // One data band in progress. The bands form a stack with the master first and its details
    // above it; activeGroups lists the open groups from the outermost inwards.
    struct DataCtx
    {
        const TReportBandDef *band = nullptr;
        int line = 0;
        std::vector<const TReportBandDef *> activeGroups;
    };

    // Row numbers of one column by the display text of their value. Both lists are filled in row
    // order, which the later merge depends on.
    struct TKeyIndex
    {
        bool built = false;
        QHash<QString, std::vector<int>> rows;
        std::vector<int> alwaysTried;
    };

    // A band ready to be placed, with positions counted from the band's top left corner. The shown
    // texts wait here because a build may be thrown away and done again; they count as printed
    // only once the band is placed.
    struct Built
    {
        std::vector<TPreparedItem> items;
        int height = 0;
        std::vector<std::pair<const TReportObjectDef *, QString>> shown;
    };

    // Returns a borrowed pointer: the report owns the data sets and must keep them for the whole
    // run.
    TReportDataSet *DataSet(const QString &name)
    {
        auto it = m_dataSetCache.find(name);
        if (it != m_dataSetCache.end())
            return *it;
        auto ds = m_report.FindDataSet(name);
        if (!ds)
            throw EReportError(QStringLiteral("nieznany zbiór danych %1").arg(name));
        m_dataSetCache.insert(name, ds.get());
        return ds.get();
    }

    // Every run reads its data afresh: a data set is opened at its first use
    // in the run (and a detail query again for every master row).
    void OpenDataSet(TReportDataSet *ds)
    {
        ds->Open(this);
        m_opened.insert(ds);
    }

    // Both an empty and an unknown name give null, which PrintBand accepts as nothing to print.
    const TReportBandDef *Band(const QString &name) const
    {
        return name.isEmpty() ? nullptr : m_bands.value(Key(name));
    }

    // Keeps the order of the template, which therefore decides the order of printing and which
    // group lies inside which.
    std::vector<const TReportBandDef *> BandsWhere(const std::function<bool(const TReportBandDef &)> &test) const
    {
        std::vector<const TReportBandDef *> out;
        for (const auto &b : m_pageDef->bands) {
            if (test(*b))
                out.push_back(b.get());
        }
        return out;
    }

    const TReportBandDef *FirstBand(TBandKind kind) const
    {
        const auto bands = BandsWhere([kind](const TReportBandDef &b) { return b.kind == kind; });
        return bands.empty() ? nullptr : bands.front();
    }

    // The band whose child this one is (following child chains).
    const TReportBandDef *ParentOfChild(const TReportBandDef *child) const
    {
        for (const auto &b : m_pageDef->bands) {
            if (!b->child.isEmpty() && Key(b->child) == Key(child->name))
                return b.get();
        }
        return nullptr;
    }

    // Settles for each sum() and count() which rows feed it and when it starts again. It needs the
    // band names of the current page, and has to finish before the first band is built.
    void SetUpAggregates()
    {
        m_aggs.clear();
        m_aggIndex.clear();
        m_bandsWithAggregates.clear();
        const TReportBandDef *firstMaster = FirstBand(TBandKind::MasterData);
        for (const auto &band : m_pageDef->bands) {
            const TReportBandDef *owner = band.get();
            // A child band counts as part of the band that leads to it, so a sum in the child of a
            // footer works like one in the footer. The guard ends the climb if the child links
            // form a ring.
            int guard = 0;
            while (owner->kind == TBandKind::Child && ParentOfChild(owner) && ++guard < 100)
                owner = ParentOfChild(owner);
            for (const auto &o : band->objects) {
                std::vector<TAggregateCall *> calls;
                for (const auto &s : o->segments) {
                    for (TAggregateCall *c : s.expression.AggregateCalls())
                        calls.push_back(c);
                }
                for (TAggregateCall *c : o->visibleIf.AggregateCalls())
                    calls.push_back(c);
                for (TAggregateCall *c : calls) {
                    Agg a;
                    a.call = c;
                    const TReportBandDef *defaultData = nullptr;
                    // The place of the call decides. In a data band it is a running total up to
                    // the current row; in a group footer it starts again with each group; in a
                    // page header or footer it covers the rows of the first master band printed on
                    // this page; in a title or summary it is not cleared within the template page.
                    switch (owner->kind) {
                    case TBandKind::MasterData:
                    case TBandKind::DetailData:
                        defaultData = owner;
                        a.resetKey = owner;
                        break;
                    case TBandKind::Header:
                    case TBandKind::Footer:
                    case TBandKind::Empty:
                        defaultData = Band(owner->band);
                        a.resetKey = defaultData;
                        break;
                    case TBandKind::GroupHeader:
                        defaultData = Band(owner->band);
                        a.resetKey = owner;
                        break;
                    case TBandKind::GroupFooter: {
                        const TReportBandDef *header = Band(owner->group);
                        defaultData = header ? Band(header->band) : nullptr;
                        a.resetKey = header;
                        break;
                    }
                    case TBandKind::PageHeader:
                    case TBandKind::PageFooter:
                        defaultData = firstMaster;
                        a.resetKey = &m_pageResetKey;
                        break;
                    default:
                        defaultData = firstMaster;
                        a.resetKey = nullptr;
                        break;
                    }
                    // A band named in the call changes only the source of rows, not the reset. A
                    // sum over a detail band in the master's footer thus adds up the details of
                    // all master rows.
                    a.dataBand = c->band.isEmpty() ? defaultData : Band(c->band);
                    if (!a.dataBand)
                        throw EReportError(
                            QStringLiteral("Błąd w obiekcie %1: funkcja %2 nie ma pasma danych %3")
                                .arg(o->name, c->isCount ? QStringLiteral("COUNT") : QStringLiteral("SUM"), c->band));
                    m_aggIndex.insert(c, int(m_aggs.size()));
                    m_aggs.push_back(a);
                    // Stores the band itself, not its owner, because this is the band that must be
                    // built again once its row is counted.
                    m_bandsWithAggregates.insert(band.get());
                }
            }
        }
    }

    void ResetAggregates(const void *key)
    {
        for (Agg &a : m_aggs) {
            if (a.resetKey == key) {
                a.count = 0;
                a.sumInt = 0;
                a.sumDouble = 0;
                a.isDouble = false;
            }
        }
    }

    // Adds the current row to every total fed by this band, so the cursor must stand on that row.
    // A count() takes each row, while a sum() leaves out nulls.
    void Accumulate(const TReportBandDef *dataBand)
    {
        for (Agg &a : m_aggs) {
            if (a.dataBand != dataBand)
                continue;
            ++a.count;
            if (a.call->isCount)
                continue;
            const QVariant v = TReportExpression::EvaluateNode(a.call->argument, *this);
            if (!v.isValid() || v.isNull())
                continue;
            if (!a.isDouble && IsNumericValue(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
                a.sumInt += v.toLongLong();
            } else {
                // The first value that is not a whole number moves the total to a double: 2 and 3
                // give the integer 5, and a following 0.5 starts from 5.0 and gives 5.5. Later
                // whole numbers are then added as doubles too.
                if (!a.isDouble) {
                    a.isDouble = true;
                    a.sumDouble = double(a.sumInt);
                }
                a.sumDouble += NumericValue(v);
            }
        }
    }

    // Whether the band's own objects show a sum() or count().
    bool ShowsAggregates(const TReportBandDef *band) const { return m_bandsWithAggregates.contains(band); }

    // ---------------------------------------------------------------- pages

    void RunPage(const TReportPageDef &page)
    {
        if (!page.visible)
            return;
        m_pageDef = &page;
        m_bands.clear();
        for (const auto &b : page.bands)
            m_bands.insert(Key(b->name), b.get());
        // Needed before the first page starts, because StartPage keeps the footer's height free.
        m_pageFooter = FirstBand(TBandKind::PageFooter);
        m_dataStack.clear();
        // Runs after the band names are filled in, since it finds bands through them.
        SetUpAggregates();
        StartPage(true);
        for (const TReportBandDef *master :
             BandsWhere([](const TReportBandDef &b) { return b.kind == TBandKind::MasterData; }))
            RunDataBand(master);
        PrintBand(FirstBand(TBandKind::Summary));
        EndPage();
    }

    void StartPage(bool first)
    {
        // Must come before AddPage, which may move the pages and leave m_page pointing at old
        // memory. Swapping with an empty vector gives the memory back, where clear would keep it.
        if (m_countOnly && m_page)
            std::vector<TPreparedItem>().swap(m_page->items);
        ++m_pageNo;
        m_page = &m_out.AddPage(m_pageDef->width, m_pageDef->height, m_pageDef->landscape);
        m_y = m_pageDef->marginTop;
        // The lowest point a band may reach. A page 29700 high with a bottom margin of 1000 and a
        // footer of 800 ends at 27900.
        m_bottom = m_pageDef->height - m_pageDef->marginBottom - (m_pageFooter ? m_pageFooter->height : 0);
        // A new page forgets the texts already shown, so a suppressed repeat is printed again at
        // its top.
        m_lastText.clear();
        // The footer of the page before has already read these totals, and this page's header has
        // not.
        ResetAggregates(&m_pageResetKey);
        m_contentTop = m_y;
        if (first)
            PrintBand(FirstBand(TBandKind::Title));
        PrintBand(FirstBand(TBandKind::PageHeader));
        if (!first) {
            // column and group headers of the rows still running
            for (const DataCtx &ctx : m_dataStack) {
                // Goes from the master to the innermost detail, so headers come back in the order
                // they first appeared. Only bands marked for reprinting are repeated.
                for (const TReportBandDef *b : BandsWhere([&ctx](const TReportBandDef &b) {
                         return b.kind == TBandKind::Header && Key(b.band) == Key(ctx.band->name);
                     })) {
                    if (b->reprint)
                        PrintBand(b);
                }
                for (const TReportBandDef *g : ctx.activeGroups) {
                    if (g->reprint)
                        PrintBand(g);
                }
            }
        }
        // Up to this height the page counts as empty, and PrintBand does not break it. A band
        // taller than a page is therefore printed on it anyway, instead of starting new pages
        // without end.
        m_contentTop = m_y;
    }

    void EndPage()
    {
        if (!m_pageFooter || !Visible(*m_pageFooter))
            return;
        Built built = Build(m_pageFooter);
        // The footer stands at a fixed height in the space kept free for it, wherever the last
        // band ended.
        const int top = m_pageDef->height - m_pageDef->marginBottom - m_pageFooter->height;
        Place(built, top);
    }

    void NewPage()
    {
        // The footer comes first: it shows the number and the totals of the page being closed,
        // which StartPage changes.
        EndPage();
        StartPage(false);
    }

    // ---------------------------------------------------------------- bands

    bool Visible(const TReportComponent &c)
    {
        // An object switched off does not have its condition evaluated, and an empty condition
        // means visible.
        return c.visible && (c.visibleIf.IsEmpty() || ReportTruth(c.visibleIf.Evaluate(*this)));
    }

    void PrintBand(const TReportBandDef *band, bool dataRow = false)
    {
        SLOWDOWN_PROBE("TPreparer::PrintBand");
        // A hidden band also leaves out its child band, and a hidden data row is not added to the
        // totals.
        if (!band || !Visible(*band))
            return;
        // Ignored at the top of a page, where it would only leave an empty page behind.
        if (band->startNewPage && m_y > m_contentTop)
            NewPage();
        // The height is known only after building, as stretched texts can make the band grow.
        Built built = Build(band);
        // With the limit at 27900, a band of 600 starting at 27500 would reach 28100 and moves to
        // the next page.
        if (m_y + built.height > m_bottom && m_y > m_contentTop) {
            NewPage();
            // Built again because the page number, the page totals and the suppressed repeats may
            // differ on the new page.
            built = Build(band);
        }
        // The row is counted only after the page is settled, so its amount goes into the totals of
        // the page it is printed on. A band that shows totals was built without this row and is
        // built once more.
        if (dataRow) {
            Accumulate(band);
            if (ShowsAggregates(band))
                built = Build(band);
        }
        const bool atTop = m_y == m_contentTop;
        Place(built, m_y);
        m_y += built.height;
        // column headers at the top of a page do not make it a started page
        if (atTop && band->kind == TBandKind::Header)
            m_contentTop = m_y;
        // The child is printed as an ordinary band, so the data row is not counted a second time.
        PrintBand(Band(band->child));
    }

    // Shifts the items from the band's corner to the page and moves them out, so a built band can
    // be placed only once.
    void Place(Built &built, int top)
    {
        for (TPreparedItem &item : built.items) {
            item.rect.translate(m_pageDef->marginLeft, top);
            m_page->items.push_back(std::move(item));
        }
        // From here on these texts count as shown, and the next equal one is suppressed.
        for (const auto &[object, text] : built.shown)
            m_lastText.insert(object, text);
    }

    // The formats apply to numbers only, and format goes before floatFormat; anything else gets
    // its display text.
    QString ValueText(const TReportObjectDef &o, const QVariant &value) const
    {
        if (IsNumericValue(value)) {
            if (!o.format.isEmpty())
                return DelphiFormat(o.format, {value});
            if (!o.floatFormat.isEmpty())
                return FormatFloat(o.floatFormat, value.toDouble());
        }
        return ReportDisplayText(value);
    }

    Built Build(const TReportBandDef *band)
    {
        SLOWDOWN_PROBE("TPreparer::Build");
        Built built;
        built.height = band->height;
        std::vector<std::pair<const TReportObjectDef *, size_t>> maxHeight;
        for (const auto &object : band->objects) {
            const TReportObjectDef &o = *object;
            try {
                if (!Visible(o))
                    continue;
                TPreparedItem item;
                item.kind = o.kind;
                item.name = o.name;
                item.rect = QRect(o.left, o.top, o.width, o.height);
                item.frame = o.frame;
                item.fill = o.fill;
                item.lineWidth = o.lineWidth;
                item.color = o.color;
                if (o.kind == TObjectKind::CheckBox)
                    item.checked = ReportTruth(o.checked.Evaluate(*this));
                if (o.kind == TObjectKind::Text) {
                    BuildText(o, item);
                    if (o.suppressRepeated) {
                        // The full text is remembered even when it is blanked, so a third equal
                        // value is suppressed too: A, A, A, B prints as A, blank, blank, B.
                        const QString shown = item.text;
                        if (m_lastText.contains(&o) && m_lastText.value(&o) == shown) {
                            item.text.clear();
                            item.runs.clear();
                        }
                        built.shown.emplace_back(&o, shown);
                    }
                    if (o.stretch != TStretchMode::None) {
                        item.clip = false;
                        // A stretched text only grows: its height in the template is the least it
                        // gets. It is measured after suppression, so on the text that will really
                        // be printed.
                        item.rect.setHeight(qMax(o.height, MeasureTextHeight(item, o.width)));
                    }
                    if (o.stretch == TStretchMode::MaxHeight)
                        maxHeight.emplace_back(&o, built.items.size());
                }
                if (band->stretch)
                    built.height = qMax(built.height, item.rect.bottom() + 1);
                built.items.push_back(std::move(item));
            } catch (const EReportError &e) {
                throw EReportError(
                    QStringLiteral("Błąd w obiekcie %1 pasma %2: %3").arg(o.name, band->name, e.Message()));
            }
        }
        // Done after the loop, when the band has its final height. In a band of 900 an object at
        // 100 is stretched to 800.
        for (const auto &[o, index] : maxHeight)
            built.items[index].rect.setHeight(qMax(built.items[index].rect.height(), built.height - o->top));
        return built;
    }

    void BuildText(const TReportObjectDef &o, TPreparedItem &item)
    {
        item.fontFamily = o.fontFamily;
        item.fontSize = o.fontSize;
        item.hAlign = o.hAlign;
        item.vAlign = o.vAlign;
        item.wordWrap = o.wordWrap;
        for (const TTextSegment &s : o.segments) {
            QString piece = s.expression.IsEmpty() ? s.literal : ValueText(o, s.expression.Evaluate(*this));
            // Skipping empty pieces keeps runs of length zero out of the list.
            if (piece.isEmpty())
                continue;
            // data keeps line breaks as CR LF (addresses); the text has one character each
            if (piece.contains(QLatin1Char('\r')))
                piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Neighbours of one style share a run, and the runs follow each other without gaps. A
            // plain "Total: " and a bold "15" give the runs 0+7 and 7+2. Line breaks are made
            // single characters before this, so the lengths fit the final text.
            if (!item.runs.empty() && item.runs.back().style == s.style)
                item.runs.back().length += int(piece.size());
            else
                item.runs.push_back({int(item.text.size()), int(piece.size()), s.style});
            item.text += piece;
        }
    }

    // ---------------------------------------------------------------- data

    void RunDataBand(const TReportBandDef *band)
    {
        TReportDataSet *ds = DataSet(band->dataSet);
        OpenDataSet(ds);
        // The matching rows are collected before anything is printed, because headers, footers and
        // the Empty band depend on whether there are any.
        std::vector<int> rows;
        const int count = ds->RecordCount();
        try {
            const auto keep = [&](int r) {
                // The filter reads the current row, so the cursor moves to each row before the
                // test.
                ds->SetRecNo(r);
                if (band->filter.IsEmpty() || ReportTruth(band->filter.Evaluate(*this)))
                    rows.push_back(r);
            };
            if (const std::vector<int> *candidates = FilterCandidates(band, ds)) {
                for (int r : *candidates)
                    keep(r);
            } else {
                for (int r = 0; r < count; ++r)
                    keep(r);
            }
        } catch (const EReportError &e) {
            throw EReportError(QStringLiteral("Błąd w filtrze pasma %1: %2").arg(band->name, e.Message()));
        }
        // Totals tied to this band start at zero on each run, so those of a detail band begin
        // again for every master row.
        ResetAggregates(band);
        const QString key = Key(band->name);
        if (rows.empty()) {
            // Past the last row the fields read as null in the Empty band. The band's own headers
            // and footers are not printed in this case.
            ds->SetRecNo(count);
            for (const TReportBandDef *empty : BandsWhere(
                     [&key](const TReportBandDef &b) { return b.kind == TBandKind::Empty && Key(b.band) == key; }))
                PrintBand(empty);
            return;
        }
        const auto groups = BandsWhere(
            [&key](const TReportBandDef &b) { return b.kind == TBandKind::GroupHeader && Key(b.band) == key; });
        std::vector<const TReportBandDef *> groupFooters;
        for (const TReportBandDef *g : groups) {
            // The list of footers runs parallel to the groups. A group without a footer keeps a
            // null, which prints nothing.
            const TReportBandDef *footer = nullptr;
            for (const auto &b : m_pageDef->bands) {
                if (b->kind == TBandKind::GroupFooter && Key(b->group) == Key(g->name))
                    footer = b.get();
            }
            groupFooters.push_back(footer);
        }
        const auto details = BandsWhere(
            [&key](const TReportBandDef &b) { return b.kind == TBandKind::DetailData && Key(b.master) == key; });

        // Pushed before the headers are printed, so that a page break from here on knows this band
        // is running.
        m_dataStack.push_back({band, 0, {}});
        // The level is kept as an index because nested detail bands push onto the same vector, and
        // a reference into it could be left dangling.
        const size_t level = m_dataStack.size() - 1;
        // Headers can show fields, and they read them from the first matching row.
        ds->SetRecNo(rows.front());
        for (const TReportBandDef *header :
             BandsWhere([&key](const TReportBandDef &b) { return b.kind == TBandKind::Header && Key(b.band) == key; }))
            PrintBand(header);

        std::vector<QString> previous;
        int previousRow = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            ds->SetRecNo(rows[i]);
            m_dataStack[level].line = int(i) + 1;
            std::vector<QString> values;
            for (const TReportBandDef *g : groups)
                values.push_back(ReportDisplayText(g->condition.Evaluate(*this)));
            // On the first row this stays 0, so every group is opened and none is closed.
            size_t changed = 0;
            if (previousRow >= 0) {
                changed = groups.size();
                for (size_t k = 0; k < groups.size(); ++k) {
                    // The first group that differs takes all inner ones with it. With region and
                    // city, going from A, X to A, Y gives 1 and renews only the city; going from
                    // A, X to B, X gives 0 and renews both.
                    if (values[k] != previous[k]) {
                        changed = k;
                        break;
                    }
                }
                if (changed < groups.size()) {
                    // the closing footers read the last row of their group
                    ds->SetRecNo(previousRow);
                    // The index i counts from 0, so it equals the line number of the row before.
                    m_dataStack[level].line = int(i);
                    CloseGroups(level, groupFooters, changed);
                    ds->SetRecNo(rows[i]);
                    m_dataStack[level].line = int(i) + 1;
                }
            }
            for (size_t k = changed; k < groups.size(); ++k) {
                // Cleared before the header is printed and after the old footer has read the
                // totals.
                ResetAggregates(groups[k]);
                m_dataStack[level].activeGroups.push_back(groups[k]);
                PrintBand(groups[k]);
            }
            PrintBand(band, true);
            for (const TReportBandDef *detail : details) {
                RunDataBand(detail);
                // A detail band may walk the same data set, so the cursor is put back on the
                // master's row.
                ds->SetRecNo(rows[i]);
            }
            previous = values;
            previousRow = rows[i];
        }
        // The cursor still stands on the last row, which is the one the closing footers should
        // read.
        CloseGroups(level, groupFooters, 0);
        for (const TReportBandDef *footer :
             BandsWhere([&key](const TReportBandDef &b) { return b.kind == TBandKind::Footer && Key(b.band) == key; }))
            PrintBand(footer);
        m_dataStack.pop_back();
    }

    // The rows the filter is to be tried on, in order; none when every row
    // is to be tried. A filter "d.key = master value" over an in-memory table
    // is answered from an index of the key's texts (built once a run), so a
    // detail band costs what it prints, not the size of its table, for every
    // master row; rows whose key is empty or a flag are always tried, as
    // their texts do not tell equality.
    const std::vector<int> *FilterCandidates(const TReportBandDef *band, TReportDataSet *ds)
    {
        QString field;
        const TExprNode *other = nullptr;
        // Only an in-memory table and a plain equality can use the index; any other filter is
        // tried on every row.
        if (band->filter.IsEmpty() || !dynamic_cast<TMemoryDataSet *>(ds) ||
            !band->filter.IsFieldEquality(band->dataSet, field, other))
            return nullptr;
        const QVariant key = TReportExpression::EvaluateNode(other, *this);
        // A null or boolean key cannot be looked up by its text, so the filter itself decides on
        // every row.
        if (key.isNull() || !key.isValid() || key.typeId() == QMetaType::Bool)
            return nullptr;
        const int fieldIndex = ds->FieldIndex(field);
        if (fieldIndex < 0)
            return nullptr;
        // The index lives as long as the run and does not notice later changes, so the table's
        // rows must stay the same until the run ends.
        TKeyIndex &index = m_keyIndexes[ds][fieldIndex];
        if (!index.built) {
            for (int r = 0; r < ds->RecordCount(); ++r) {
                const QVariant v = ds->Value(r, fieldIndex);
                if (v.isNull() || !v.isValid() || v.typeId() == QMetaType::Bool)
                    index.alwaysTried.push_back(r);
                else
                    index.rows[ReportDisplayText(v)].push_back(r);
            }
            index.built = true;
        }
        const auto matching = index.rows.constFind(ReportDisplayText(key));
        // An empty list means that no row can match, while a null pointer would mean trying them
        // all. When there is no match, the empty alwaysTried serves as that list.
        if (index.alwaysTried.empty())
            return matching == index.rows.cend() ? &index.alwaysTried : &*matching;
        m_candidates.clear();
        // Both lists are in row order, and the merge keeps it: 2, 5 with 3 gives 2, 3, 5, so rows
        // print in table order. The caller still applies the filter to each of them.
        if (matching != index.rows.cend())
            std::merge(matching->begin(), matching->end(), index.alwaysTried.begin(), index.alwaysTried.end(),
                       std::back_inserter(m_candidates));
        else
            m_candidates = index.alwaysTried;
        return &m_candidates;
    }

    // Closes the groups from the innermost outwards until downTo are left: with three open and
    // downTo 1, the third and then the second are closed. A group is removed only after its footer
    // is printed, so a page break caused by the footer can still repeat the group's header.
    void CloseGroups(size_t level, const std::vector<const TReportBandDef *> &footers, size_t downTo)
    {
        auto &active = m_dataStack[level].activeGroups;
        while (active.size() > downTo) {
            PrintBand(footers[active.size() - 1]);
            active.pop_back();
        }
    }

    TReport &m_report;
    TPreparedReport &m_out;
    int m_totalPages = 0;
    bool m_countOnly = false;
    // Runs on through all template pages of one run and is never set back, so the first page is 1.
    int m_pageNo = 0;
    const TReportPageDef *m_pageDef = nullptr;
    QHash<QString, const TReportBandDef *> m_bands;
    const TReportBandDef *m_pageFooter = nullptr;
    // Points into the pages of m_out and is set again with each new page.
    TPreparedPage *m_page = nullptr;
    int m_y = 0;
    int m_bottom = 0;
    int m_contentTop = 0;
    std::vector<DataCtx> m_dataStack;
    std::vector<Agg> m_aggs;
    QHash<const TAggregateCall *, int> m_aggIndex;
    QSet<const TReportBandDef *> m_bandsWithAggregates;
    QHash<const TReportObjectDef *, QString> m_lastText;
    QHash<QString, TReportDataSet *> m_dataSetCache;
    QSet<TReportDataSet *> m_opened;
    QHash<TReportDataSet *, QHash<QString, int>> m_fieldCache;
    QHash<TReportDataSet *, QHash<int, TKeyIndex>> m_keyIndexes;
    std::vector<int> m_candidates; // the answer of FilterCandidates, when it is a merge
    // Only the address is used, as a reset key that no band can share.
    char m_pageResetKey = 0;
};

// Tells whether a counting run is worth its cost, by looking for TotalPages in visibility
// conditions and text segments.
bool TemplateUsesTotalPages(const TReportTemplate &t)
{
    for (const auto &page : t.pages) {
        for (const auto &band : page.bands) {
            if (band->visibleIf.UsesVariable(QStringLiteral("TotalPages")))
                return true;
            for (const auto &o : band->objects) {
                if (o->visibleIf.UsesVariable(QStringLiteral("TotalPages")))
                    return true;
                for (const auto &s : o->segments) {
                    if (s.expression.UsesVariable(QStringLiteral("TotalPages")))
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace

TReport::TReport() = default;
TReport::~TReport() = default;

// Variables, data sets, slots, the runner and the prepared pages stay; only what came from the
// template goes.
void TReport::ResetTemplate()
{
    m_loaded = false;
    m_templateName.clear();
    m_template = TReportTemplate();
    m_queries.clear();
}

void TReport::LoadFromXml(const QByteArray &xml, const QString &sourceName)
{
    // The old template goes first, so after a failed load the report has none and PrepareReport
    // refuses to run.
    ResetTemplate();
    TReportTemplate t = TReportTemplate::FromXml(xml, sourceName);
    std::vector<std::shared_ptr<TReportQuery>> queries;
    for (const TQueryDef &def : t.queries) {
        auto q = std::make_shared<TReportQuery>(def.name, m_runner);
        // The SQL comes before the parameter definitions, because SetSql builds the list that they
        // are matched against.
        q->SetSql(def.sql);
        for (const auto &p : def.params) {
            // A parameter without a type counts as text; an unknown type name stops the load.
            const auto type = FieldTypeOfName(p.type.isEmpty() ? QStringLiteral("ftString") : p.type);
            if (!type)
                throw EReportError(
                    QStringLiteral("Błąd w szablonie raportu %1: nieznany typ parametru %2").arg(sourceName, p.type));
            bool found = false;
            for (auto &qp : q->Params()) {
                if (qp.name == p.name) {
                    // Goes on after a match, since a name used several times in the SQL has
                    // several entries.
                    qp.dataType = *type;
                    qp.expression = p.expression;
                    found = true;
                }
            }
            if (!found)
                throw EReportError(QStringLiteral("Błąd w szablonie raportu %1: zapytanie %2 nie ma parametru %3")
                                       .arg(sourceName, def.name, p.name));
        }
        queries.push_back(q);
    }
    // The members are filled only once everything was read without an error.
    m_template = std::move(t);
    m_queries = std::move(queries);
    m_templateName = m_template.name.isEmpty() ? sourceName : m_template.name;
    m_loaded = true;
}

void TReport::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // LoadFromXml is not reached on this path, so the old template has to be dropped here.
        ResetTemplate();
        throw EReportError(
            QStringLiteral("Nie można odczytać szablonu raportu %1: %2").arg(fileName, FileErrorReason(file)));
    }
    LoadFromXml(file.readAll(), fileName);
}

void TReport::LoadFromResource(const QString &name)
{
    ResetTemplate();
    InitReportResources();
    LoadFromXml(ReadRcData(name), name);
}

void TReport::SetVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(Key(name), value);
}

bool TReport::HasVariable(const QString &name) const
{
    return m_variables.contains(Key(name));
}

QVariant TReport::Variable(const QString &name) const
{
    // An unknown name gives an invalid variant; HasVariable tells it from a variable set to null.
    return m_variables.value(Key(name));
}

// Lists each band followed by its objects. The pointers belong to the template and are good until
// it is replaced.
std::vector<TReportComponent *> TReport::Components() const
{
    std::vector<TReportComponent *> out;
    for (const auto &page : m_template.pages) {
        for (const auto &band : page.bands) {
            out.push_back(band.get());
            for (const auto &o : band->objects)
                out.push_back(o.get());
        }
    }
    return out;
}

TReportComponent *TReport::FindComponent(const QString &name) const
{
    for (TReportComponent *c : Components()) {
        if (c->name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

TReportObjectDef *TReport::FindObject(const QString &name) const
{
    // A name that belongs to a band gives null, just like an unknown one.
    return dynamic_cast<TReportObjectDef *>(FindComponent(name));
}

void TReport::SetPageVisible(int index, bool visible)
{
    // An index outside the template is ignored without an error.
    if (index >= 0 && index < PageCount())
        m_template.pages[size_t(index)].visible = visible;
}

int TReport::PageIndex(const QString &name) const
{
    for (size_t index = 0; index < m_template.pages.size(); ++index)
        if (m_template.pages[index].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(index);
    return -1;
}

bool TReport::PageVisible(int index) const
{
    return index >= 0 && index < PageCount() && m_template.pages[size_t(index)].visible;
}

TReportQuery *TReport::FindQuery(const QString &name) const
{
    for (const auto &q : m_queries) {
        if (q->Name().compare(name, Qt::CaseInsensitive) == 0)
            return q.get();
    }
    return nullptr;
}

void TReport::SetDataSet(const QString &name, std::shared_ptr<TReportDataSet> dataSet)
{
    // A null data set takes the name out of the list.
    if (dataSet)
        m_dataSets.insert(Key(name), std::move(dataSet));
    else
        m_dataSets.remove(Key(name));
}

void TReport::AddDataSetSlot(std::shared_ptr<TReportDataSetSlot> slot)
{
    m_slots.push_back(std::move(slot));
}

// The template's own queries come first, then data sets set by name, then the slots, so a query
// hides the others of its name. A slot that was never filled gives null, which the preparer
// reports as an unknown data set.
std::shared_ptr<TReportDataSet> TReport::FindDataSet(const QString &name) const
{
    for (const auto &q : m_queries) {
        if (q->Name().compare(name, Qt::CaseInsensitive) == 0)
            return q;
    }
    if (auto ds = m_dataSets.value(Key(name)))
        return ds;
    for (const auto &slot : m_slots) {
        if (slot->UserName().compare(name, Qt::CaseInsensitive) == 0)
            return slot->DataSet();
    }
    return nullptr;
}

void TReport::SetQueryRunner(IReportQueryRunner *runner)
{
    m_runner = runner;
    // Queries already loaded get the new runner here; those of a later template take it from
    // m_runner.
    for (auto &q : m_queries)
        q->SetRunner(runner);
}

void TReport::PrepareReport(bool clearLastReport)
{
    SLOWDOWN_PROBE("PrepareReport");
    if (!m_loaded)
        throw EReportError(QStringLiteral("Raport nie ma szablonu"));
    int totalPages = 0;
    if (TemplateUsesTotalPages(m_template)) {
        // a first run counts the pages that the second one prints
        TPreparedReport scratch;
        // The counting run reads all data just as the real one does, so a template that shows the
        // page total opens its data sets in both. TotalPages is 0 during it.
        totalPages = TPreparer(*this, scratch, 0, true).Run();
    }
    TPreparedReport pages;
    TPreparer(*this, pages, totalPages).Run();
    // a preparation that fails leaves the document as it was
    if (clearLastReport)
        m_prepared.Clear();
    // Without clearing, the new pages follow the earlier ones, and their page numbers begin at 1
    // again.
    m_prepared.AppendPages(std::move(pages));
}

void TReport::ShowReport()
{
    // An error in the preparation leaves here, and no preview is opened.
    PrepareReport(true);
    ShowPreparedReport();
}

void TReport::ShowPreparedReport()
{
    ShowReportPreview(*this);
}
