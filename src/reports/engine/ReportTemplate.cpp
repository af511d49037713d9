/*
 * Turns the XML of a report template into a TReportTemplate, or throws EReportError at the first
 * thing it does not accept. The methods that read elements share one forward-only stream reader as
 * their cursor: each starts on its element's start tag and leaves the reader at the matching end
 * tag, which keeps the loops over child elements in step. The words of a text object end in
 * ParseTextContent, which splits them into literals and expressions. References between bands are
 * checked last, once the pages are complete.
 */
#include "ReportTemplate.h"

#include "ReportErrors.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

// Scans once from left to right, gathering plain characters into a literal that is closed off
// whenever an expression starts. Doubled brackets are escapes: "a[[b]]c" gives the one literal
// "a[b]c", while "Nr [x]" gives the literal "Nr " followed by the expression x. Empty text gives
// no segments. Each segment carries the style passed in.
std::vector<TTextSegment> ParseTextContent(const QString &text, int style)
{
    std::vector<TTextSegment> segments;
    QString literal;
    auto flush = [&]() {
        if (!literal.isEmpty()) {
            TTextSegment s;
            s.style = style;
            s.literal = literal;
            segments.push_back(s);
            literal.clear();
        }
    };
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('[')) {
            // Must be tested before the expression branch, because an escaped bracket also begins
            // with a single one. Stepping by two keeps the second bracket from opening an
            // expression.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
                literal += c;
                i += 2;
                continue;
            }
            // The literal gathered so far goes out first, or the segments would be stored in the
            // wrong order.
            flush();
            int pos = i + 1;
            TTextSegment s;
            s.style = style;
            // The parser itself finds the closing bracket and hands back in pos the place where
            // this scan resumes.
            s.expression = TReportExpression::ParseUntil(text, pos, QLatin1Char(']'));
            if (s.expression.IsEmpty())
                throw EReportError(QStringLiteral("Puste wyrażenie w tekście \"%1\"").arg(text));
            segments.push_back(s);
            i = pos;
            continue;
        }
        // Only the doubled closing bracket is folded into one; a single one outside an expression
        // falls through and is kept as it stands.
        if (c == QLatin1Char(']') && i + 1 < text.size() && text[i + 1] == QLatin1Char(']')) {
            literal += c;
            i += 2;
            continue;
        }
        literal += c;
        ++i;
    }
    // Text after the last expression, or text with no expression in it, is still waiting in the
    // literal here.
    flush();
    return segments;
}

namespace {

// Holds the state of reading one document. The reader cannot go back, so a Loader serves for a
// single Load.
class Loader
{
public:
    Loader(const QByteArray &xml, const QString &source) : m_xml(xml), m_source(source) {}

    // Pages, band sets and queries may be mixed in the root element, but a band set has to come
    // before the page that uses it, since pages are resolved as they are read. A template without
    // a page is refused; one without queries is accepted.
    TReportTemplate Load()
    {
        TReportTemplate t;
        if (!NextElement() || m_xml.name() != QLatin1String("report"))
            Fail(QStringLiteral("brak elementu report"));
        Attributes a = TakeAttributes({"name"});
        t.name = a.value(QStringLiteral("name"));
        while (NextChild()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("page"))
                t.pages.push_back(ReadPage());
            else if (name == QLatin1String("bands"))
                ReadBandSet();
            else if (name == QLatin1String("query"))
                t.queries.push_back(ReadQuery());
            else
                Fail(QStringLiteral("nieznany element %1").arg(name.toString()));
        }
        if (m_xml.hasError())
            Fail(m_xml.errorString());
        if (t.pages.empty())
            Fail(QStringLiteral("szablon nie ma żadnej strony"));
        // Has to wait for the complete pages, because a band may refer to one that is written
        // further down.
        CheckNames(t);
        return t;
    }

private:
    using Attributes = QHash<QString, QString>;

    // The line in the message is wherever the reader stands at the moment of the call. For an
    // element or attribute error that is near the culprit; for errors found by CheckNames it is
    // the end of the report element, so those messages name the bands instead.
    [[noreturn]] void Fail(const QString &what) const
    {
        throw EReportError(QStringLiteral("Błąd w szablonie raportu %1 (wiersz %2): %3")
                               .arg(m_source)
                               .arg(m_xml.lineNumber())
                               .arg(what));
    }

    // The next start element at any depth; false at the end of the document.
    bool NextElement()
    {
        // The reader also counts as being at its end after a parse error, so the error test below
        // is what tells broken XML from a document that has simply run out.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
        }
        if (m_xml.hasError())
            Fail(m_xml.errorString());
        return false;
    }

    // The next child element of the current one; false at its end tag.
    bool NextChild()
    {
        // Works only when the reader stands on the parent's start tag or on the end tag of the
        // previous child. A branch that handles a child without reading it to its end would make
        // the next call descend into that child, and its end tag would pass for the parent's.
        const bool found = m_xml.readNextStartElement();
        if (m_xml.hasError())
            Fail(m_xml.errorString());
        return found;
    }

    // Collects the attributes of the current start tag and refuses those not listed, so a misspelt
    // name is an error and not a silently used default. Call it before moving the reader on, as
    // the attributes belong to the current token. An empty list demands an element without
    // attributes.
    Attributes TakeAttributes(std::initializer_list<const char *> allowed)
    {
        QSet<QString> names;
        for (const char *n : allowed)
            names.insert(QLatin1String(n));
        Attributes out;
        for (const auto &attr : m_xml.attributes()) {
            const QString name = attr.name().toString();
            if (!names.contains(name))
                Fail(QStringLiteral("nieznany atrybut %1 elementu %2").arg(name, m_xml.name().toString()));
            out.insert(name, attr.value().toString());
        }
        return out;
    }

    // Converts millimetres to whole engine units, rounding to the nearest: at a hundred units to
    // the millimetre, "12.5" becomes 1250. The default is already in engine units and is returned
    // unscaled. Negative lengths down to -10000 mm pass. The decimal sign is a point whatever the
    // user's locale, so "12,5" is refused.
    int Length(const Attributes &a, const char *name, int def = 0)
    {
        const QString text = a.value(QLatin1String(name));
        if (text.isEmpty())
            return def;
        bool ok = false;
        const double mm = text.toDouble(&ok);
        if (!ok || mm < -10000 || mm > 10000)
            Fail(QStringLiteral("atrybut %1 nie jest długością w milimetrach: %2").arg(QLatin1String(name), text));
        return int(std::lround(mm * ReportUnitsPerMm));
    }

    // An absent attribute and an empty one both give the default. The accepted words are matched
    // exactly, so "True" is an error.
    bool Flag(const Attributes &a, const char *name, bool def)
    {
        const QString text = a.value(QLatin1String(name));
        if (text.isEmpty())
            return def;
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        Fail(QStringLiteral("atrybut %1 przyjmuje true albo false: %2").arg(QLatin1String(name), text));
    }

    // Catches the parser's error only to throw it again through Fail, which adds the template's
    // name and the line.
    TReportExpression Expression(const Attributes &a, const char *name)
    {
        try {
            return TReportExpression::Parse(a.value(QLatin1String(name)));
        } catch (const EReportError &e) {
            Fail(e.Message());
        }
    }

    // The default is returned without a validity check, which lets a caller pass an invalid QColor
    // to mean that no colour was given.
    QColor Color(const Attributes &a, const char *name, const QColor &def)
    {
        const QString text = a.value(QLatin1String(name));
        if (text.isEmpty())
            return def;
        const QColor color = QColor::fromString(text);
        if (!color.isValid())
            Fail(QStringLiteral("niepoprawny kolor %1").arg(text));
        return color;
    }

    // Reads what bands and objects have in common. It takes attributes already collected and does
    // not move the reader. A missing name is not refused here: ReadBand insists on one, ReadObject
    // does not.
    void ReadComponent(TReportComponent &c, const Attributes &a)
    {
        c.name = a.value(QStringLiteral("name"));
        c.visible = Flag(a, "visible", true);
        c.visibleIf = Expression(a, "visible-if");
    }

    // The parameters keep their order in the document, and their expressions are stored as plain
    // text, not parsed as those of bands are. If the sql element is repeated, the last one wins.
    TQueryDef ReadQuery()
    {
        TQueryDef q;
        q.name = TakeAttributes({"name"}).value(QStringLiteral("name"));
        if (q.name.isEmpty())
            Fail(QStringLiteral("zapytanie bez nazwy"));
        while (NextChild()) {
            if (m_xml.name() == QLatin1String("sql")) {
                TakeAttributes({});
                // Reads up to the end tag of sql by itself, so this branch needs no skip, unlike
                // param. A child element inside sql puts the reader into an error state, which the
                // next NextChild reports.
                q.sql = m_xml.readElementText().trimmed();
            } else if (m_xml.name() == QLatin1String("param")) {
                const Attributes a = TakeAttributes({"name", "type", "expression"});
                q.params.push_back({a.value(QStringLiteral("name")), a.value(QStringLiteral("type")),
                                    a.value(QStringLiteral("expression"))});
                m_xml.skipCurrentElement();
            } else {
                Fail(QStringLiteral("nieznany element %1").arg(m_xml.name().toString()));
            }
        }
        return q;
    }

    // Paper size is settled in steps: the named size gives the defaults, explicit width and height
    // override them one by one, and landscape then swaps the result. Plain A4 in landscape thus
    // becomes 297 by 210 mm, and width 100 with height 200 in landscape becomes 200 by 100.
    TReportPageDef ReadPage()
    {
        TReportPageDef p;
        const Attributes a = TakeAttributes({"name", "size", "width", "height", "orientation", "margin-left",
                                             "margin-top", "margin-right", "margin-bottom", "visible"});
        p.name = a.value(QStringLiteral("name"));
        p.visible = Flag(a, "visible", true);
        const QString size = a.value(QStringLiteral("size"), QStringLiteral("A4"));
        static const QHash<QString, QPair<int, int>> sizes = {
            {QStringLiteral("A3"), {297, 420}},
            {QStringLiteral("A4"), {210, 297}},
            {QStringLiteral("A5"), {148, 210}},
            {QStringLiteral("Letter"), {216, 279}},
        };
        if (!sizes.contains(size))
            Fail(QStringLiteral("nieznany rozmiar strony %1").arg(size));
        p.width = Length(a, "width", sizes[size].first * ReportUnitsPerMm);
        p.height = Length(a, "height", sizes[size].second * ReportUnitsPerMm);
        const QString orientation = a.value(QStringLiteral("orientation"), QStringLiteral("portrait"));
        if (orientation == QLatin1String("landscape")) {
            p.landscape = true;
            std::swap(p.width, p.height);
        } else if (orientation != QLatin1String("portrait")) {
            Fail(QStringLiteral("nieznana orientacja strony %1").arg(orientation));
        }
        // Margins are read after the swap and are not turned with the page: the left margin is the
        // left one of the landscape sheet too. Those not given keep the defaults of
        // TReportPageDef.
        p.marginLeft = Length(a, "margin-left", p.marginLeft);
        p.marginTop = Length(a, "margin-top", p.marginTop);
        p.marginRight = Length(a, "margin-right", p.marginRight);
        p.marginBottom = Length(a, "margin-bottom", p.marginBottom);
        while (NextChild()) {
            if (m_xml.name() == QLatin1String("use")) {
                const QString set = TakeAttributes({"bands"}).value(QStringLiteral("bands"));
                // Checked before the lookup below, which on a non-const hash would quietly add an
                // empty set under an unknown name.
                if (!m_bandSets.contains(set))
                    Fail(QStringLiteral("nieznany zestaw pasm %1").arg(set));
                const auto &bands = m_bandSets[set];
                // Copies the pointers, not the bands. Pages that use the same set share its band
                // objects, so a change made to a band through one page shows on the others. The
                // bands land at the position of the use element, among the page's own.
                p.bands.insert(p.bands.end(), bands.begin(), bands.end());
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == QLatin1String("band")) {
                p.bands.push_back(ReadBand());
            } else {
                Fail(QStringLiteral("nieznany element %1").arg(m_xml.name().toString()));
            }
        }
        return p;
    }

    // Bands that several pages print alike, defined once before the pages
    // that use them: <bands name="..."> bands </bands>, then <use bands="..."/>.
    void ReadBandSet()
    {
        const QString name = TakeAttributes({"name"}).value(QStringLiteral("name"));
        // Set names are compared exactly, with case, unlike the band names in CheckNames. A
        // repeated name is refused because the insert below would replace the earlier set.
        if (name.isEmpty() || m_bandSets.contains(name))
            Fail(QStringLiteral("zestaw pasm bez nazwy albo o powtórzonej nazwie %1").arg(name));
        std::vector<std::shared_ptr<TReportBandDef>> bands;
        while (NextChild()) {
            if (m_xml.name() != QLatin1String("band"))
                Fail(QStringLiteral("nieznany element %1").arg(m_xml.name().toString()));
            bands.push_back(ReadBand());
        }
        m_bandSets.insert(name, std::move(bands));
    }

    // Reads a band's attributes, checks that those its kind depends on are there, then reads its
    // objects in document order. Only the presence of a reference is tested here; whether the
    // named band exists is for CheckNames, as it may not have been read yet.
    std::shared_ptr<TReportBandDef> ReadBand()
    {
        static const QHash<QString, TBandKind> kinds = {
            {QStringLiteral("title"), TBandKind::Title},
            {QStringLiteral("pageheader"), TBandKind::PageHeader},
            {QStringLiteral("pagefooter"), TBandKind::PageFooter},
            {QStringLiteral("header"), TBandKind::Header},
            {QStringLiteral("masterdata"), TBandKind::MasterData},
            {QStringLiteral("detaildata"), TBandKind::DetailData},
            {QStringLiteral("footer"), TBandKind::Footer},
            {QStringLiteral("groupheader"), TBandKind::GroupHeader},
            {QStringLiteral("groupfooter"), TBandKind::GroupFooter},
            {QStringLiteral("child"), TBandKind::Child},
            {QStringLiteral("summary"), TBandKind::Summary},
            {QStringLiteral("empty"), TBandKind::Empty},
        };
        auto b = std::make_shared<TReportBandDef>();
        const Attributes a =
            TakeAttributes({"kind", "name", "height", "stretch", "start-new-page", "reprint", "child", "data", "master",
                            "band", "group", "condition", "filter", "visible", "visible-if"});
        const QString kind = a.value(QStringLiteral("kind"));
        if (!kinds.contains(kind))
            Fail(QStringLiteral("nieznany rodzaj pasma %1").arg(kind));
        b->kind = kinds[kind];
        ReadComponent(*b, a);
        if (b->name.isEmpty())
            Fail(QStringLiteral("pasmo bez nazwy"));
        b->height = Length(a, "height");
        b->stretch = Flag(a, "stretch", true);
        b->startNewPage = Flag(a, "start-new-page", false);
        b->reprint = Flag(a, "reprint", false);
        b->child = a.value(QStringLiteral("child"));
        b->dataSet = a.value(QStringLiteral("data"));
        b->master = a.value(QStringLiteral("master"));
        b->band = a.value(QStringLiteral("band"));
        b->group = a.value(QStringLiteral("group"));
        b->condition = Expression(a, "condition");
        b->filter = Expression(a, "filter");
        const bool isData = b->kind == TBandKind::MasterData || b->kind == TBandKind::DetailData;
        if (isData && b->dataSet.isEmpty())
            Fail(QStringLiteral("pasmo danych %1 bez zbioru danych").arg(b->name));
        if (b->kind == TBandKind::DetailData && b->master.isEmpty())
            Fail(QStringLiteral("pasmo szczegółów %1 bez pasma nadrzędnego").arg(b->name));
        // These kinds are tied to a data band by the band attribute. A group footer is tied by
        // group instead, and a child band carries no link of its own: the band above it names it
        // in its child attribute.
        if ((b->kind == TBandKind::Header || b->kind == TBandKind::Footer || b->kind == TBandKind::GroupHeader ||
             b->kind == TBandKind::Empty) &&
            b->band.isEmpty())
            Fail(QStringLiteral("pasmo %1 nie wskazuje pasma danych").arg(b->name));
        if (b->kind == TBandKind::GroupHeader && b->condition.IsEmpty())
            Fail(QStringLiteral("nagłówek grupy %1 bez warunku").arg(b->name));
        if (b->kind == TBandKind::GroupFooter && b->group.isEmpty())
            Fail(QStringLiteral("stopka grupy %1 nie wskazuje nagłówka grupy").arg(b->name));
        while (NextChild())
            b->objects.push_back(ReadObject());
        return b;
    }

    // Each kind has its own list of allowed attributes, but the common ones are then read by the
    // same lines for all kinds. An attribute that a kind does not allow cannot be present by then,
    // so it simply yields its default: a checkbox, for instance, gets black as its colour.
    std::shared_ptr<TReportObjectDef> ReadObject()
    {
        auto o = std::make_shared<TReportObjectDef>();
        const QString element = m_xml.name().toString();
        Attributes a;
        if (element == QLatin1String("text")) {
            o->kind = TObjectKind::Text;
            a = TakeAttributes({"name",
                                "left",
                                "top",
                                "width",
                                "height",
                                "visible",
                                "visible-if",
                                "frame",
                                "frame-width",
                                "fill",
                                "font",
                                "size",
                                "style",
                                "color",
                                "align",
                                "valign",
                                "wrap",
                                "stretch",
                                "suppress-repeated",
                                "format",
                                "float-format"});
        } else if (element == QLatin1String("line")) {
            o->kind = TObjectKind::Line;
            a = TakeAttributes(
                {"name", "left", "top", "width", "height", "visible", "visible-if", "line-width", "color"});
        } else if (element == QLatin1String("rect")) {
            o->kind = TObjectKind::Rect;
            a = TakeAttributes(
                {"name", "left", "top", "width", "height", "visible", "visible-if", "frame", "frame-width", "fill"});
        } else if (element == QLatin1String("checkbox")) {
            o->kind = TObjectKind::CheckBox;
            a = TakeAttributes(
                {"name", "left", "top", "width", "height", "visible", "visible-if", "checked", "line-width"});
        } else {
            Fail(QStringLiteral("nieznany element %1").arg(element));
        }
        ReadComponent(*o, a);
        o->left = Length(a, "left");
        o->top = Length(a, "top");
        o->width = Length(a, "width");
        o->height = Length(a, "height");
        o->fill = Color(a, "fill", QColor());
        o->color = Color(a, "color", Qt::black);
        o->lineWidth = Length(a, "line-width", o->lineWidth);
        o->frame.width = Length(a, "frame-width", o->frame.width);
        // The default applies only when the attribute is absent. A rect without it gets all four
        // sides, while a rect with an empty frame gets none from the loop below.
        const QString frame =
            a.value(QStringLiteral("frame"), o->kind == TObjectKind::Rect ? QStringLiteral("all") : QString());
        // The words add up: "left bottom" sets two bits. The word "none" adds nothing and does not
        // clear sides named beside it.
        for (const QString &side : frame.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all"))
                o->frame.sides = FrameLeft | FrameTop | FrameRight | FrameBottom;
            else if (side == QLatin1String("left"))
                o->frame.sides |= FrameLeft;
            else if (side == QLatin1String("top"))
                o->frame.sides |= FrameTop;
            else if (side == QLatin1String("right"))
                o->frame.sides |= FrameRight;
            else if (side == QLatin1String("bottom"))
                o->frame.sides |= FrameBottom;
            else if (side != QLatin1String("none"))
                Fail(QStringLiteral("nieznana krawędź ramki %1").arg(side));
        }
        // Of the four kinds only text has content that is read. The others skip to their end tag
        // here, which ReadBand's loop relies on, and leave the text settings at the defaults of
        // TReportObjectDef.
        if (o->kind == TObjectKind::CheckBox) {
            o->checked = Expression(a, "checked");
            m_xml.skipCurrentElement();
            return o;
        }
        if (o->kind != TObjectKind::Text) {
            m_xml.skipCurrentElement();
            return o;
        }
        o->fontFamily = a.value(QStringLiteral("font"), o->fontFamily);
        // Tests for presence, not for emptiness, so an empty size is an error here, whereas an
        // empty length would fall back to its default.
        if (a.contains(QStringLiteral("size"))) {
            bool ok = false;
            o->fontSize = a.value(QStringLiteral("size")).toDouble(&ok);
            if (!ok || o->fontSize <= 0 || o->fontSize > 200)
                Fail(QStringLiteral("niepoprawny rozmiar czcionki %1").arg(a.value(QStringLiteral("size"))));
        }
        o->fontStyle = StyleOf(a.value(QStringLiteral("style")));
        const QString align = a.value(QStringLiteral("align"), QStringLiteral("left"));
        static const QHash<QString, Qt::Alignment> hAligns = {
            {QStringLiteral("left"), Qt::AlignLeft},
            {QStringLiteral("center"), Qt::AlignHCenter},
            {QStringLiteral("right"), Qt::AlignRight},
            {QStringLiteral("justify"), Qt::AlignJustify},
        };
        static const QHash<QString, Qt::Alignment> vAligns = {
            {QStringLiteral("top"), Qt::AlignTop},
            {QStringLiteral("center"), Qt::AlignVCenter},
            {QStringLiteral("bottom"), Qt::AlignBottom},
        };
        if (!hAligns.contains(align))
            Fail(QStringLiteral("nieznane wyrównanie %1").arg(align));
        o->hAlign = hAligns[align];
        const QString valign = a.value(QStringLiteral("valign"), QStringLiteral("top"));
        if (!vAligns.contains(valign))
            Fail(QStringLiteral("nieznane wyrównanie pionowe %1").arg(valign));
        o->vAlign = vAligns[valign];
        o->wordWrap = Flag(a, "wrap", true);
        const QString stretch = a.value(QStringLiteral("stretch"), QStringLiteral("none"));
        if (stretch == QLatin1String("none"))
            o->stretch = TStretchMode::None;
        else if (stretch == QLatin1String("actual"))
            o->stretch = TStretchMode::Actual;
        else if (stretch == QLatin1String("max"))
            o->stretch = TStretchMode::MaxHeight;
        else
            Fail(QStringLiteral("nieznany sposób rozciągania %1").arg(stretch));
        o->suppressRepeated = Flag(a, "suppress-repeated", false);
        o->format = a.value(QStringLiteral("format"));
        o->floatFormat = a.value(QStringLiteral("float-format"));
        // Comes after the font style is set, because the content takes that style as its base, and
        // leaves the reader at the end tag of text.
        ReadContent(*o);
        return o;
    }

    // Combines the words into a bit mask, so their order and repetition do not matter; empty text
    // gives 0.
    int StyleOf(const QString &text)
    {
        int style = 0;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == QLatin1String("bold"))
                style |= StyleBold;
            else if (word == QLatin1String("italic"))
                style |= StyleItalic;
            else if (word == QLatin1String("underline"))
                style |= StyleUnderline;
            else if (word == QLatin1String("strike"))
                style |= StyleStrike;
            else
                Fail(QStringLiteral("nieznany styl czcionki %1").arg(word));
        }
        return style;
    }

    // The content of a text object: text with [expressions] and the rich
    // text elements b, i, u, s, sup, sub and br.
    void ReadContent(TReportObjectDef &o)
    {
        static const QHash<QString, int> tags = {
            {QStringLiteral("b"), StyleBold},          {QStringLiteral("i"), StyleItalic},
            {QStringLiteral("u"), StyleUnderline},     {QStringLiteral("s"), StyleStrike},
            {QStringLiteral("sup"), StyleSuperscript}, {QStringLiteral("sub"), StyleSubscript},
        };
        // A stack of the styles in force. The bottom entry is the object's own style and stays
        // until the end; each open tag adds one entry on top.
        std::vector<int> styles{o.fontStyle};
        QString raw;
        std::vector<std::pair<QString, int>> pieces;
        auto flush = [&]() {
            if (!raw.isEmpty())
                pieces.emplace_back(raw, styles.back());
            raw.clear();
        };
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isCharacters()) {
                raw += m_xml.text();
            } else if (m_xml.isStartElement()) {
                const QString tag = m_xml.name().toString();
                TakeAttributes({});
                // The text gathered so far belongs to the style outside the new tag, so it is
                // stored before the stack changes.
                flush();
                if (tag == QLatin1String("br")) {
                    // The style -1 marks a line break for the second pass. The skip below consumes
                    // the end tag of br, which would otherwise pop a style that br never pushed.
                    pieces.emplace_back(QStringLiteral("\n"), -1);
                    m_xml.skipCurrentElement();
                    continue;
                }
                if (!tags.contains(tag))
                    Fail(QStringLiteral("nieznany znacznik tekstu %1").arg(tag));
                // A nested tag adds to the style around it: i inside b gives bold and italic
                // together.
                styles.push_back(styles.back() | tags[tag]);
            } else if (m_xml.isEndElement()) {
                flush();
                // With only the base style left, this end tag is that of the text element itself.
                // Reading on would run into the band's next object.
                if (styles.size() == 1)
                    break;
                styles.pop_back();
            }
        }
        if (m_xml.hasError())
            Fail(m_xml.errorString());
        // whitespace that spans a line break of the file is one blank; the
        // text's own ends are trimmed
        static const QRegularExpression wrapped(QStringLiteral("\\s*\\n\\s*"));
        for (size_t i = 0; i < pieces.size(); ++i) {
            auto &[text, style] = pieces[i];
            // Breaks go straight to the segments. The whitespace rule below would turn their
            // newline into a blank. They take the object's base style, whatever tags surround
            // them.
            if (style < 0) {
                TTextSegment br;
                br.style = o.fontStyle;
                br.literal = text;
                o.segments.push_back(br);
                continue;
            }
            text.replace(wrapped, QStringLiteral(" "));
            // Only the outer ends are trimmed, since a blank at an inner edge may separate two
            // words of different style. For "\n  Suma: ", a bold "[x]" and a final "\n", the first
            // piece becomes "Suma: ", the bold one stays as it is, and the last shrinks to nothing
            // and adds no segment.
            if (i == 0)
                text = text.remove(QRegularExpression(QStringLiteral("^\\s+")));
            if (i + 1 == pieces.size())
                text = text.remove(QRegularExpression(QStringLiteral("\\s+$")));
            try {
                for (auto &s : ParseTextContent(text, style))
                    o.segments.push_back(std::move(s));
            } catch (const EReportError &e) {
                Fail(e.Message());
            }
        }
    }

    // Checks names page by page, ignoring case: "Dane" and "DANE" clash on one page but may stand
    // on two different ones. Using the same band set twice on a page also counts as a repetition.
    // The first loop collects the names before the second checks references, so a band may point
    // forwards.
    void CheckNames(const TReportTemplate &t)
    {
        for (const auto &page : t.pages) {
            QHash<QString, const TReportBandDef *> bands;
            for (const auto &b : page.bands) {
                if (bands.contains(b->name.toLower()))
                    Fail(QStringLiteral("pasmo %1 występuje dwa razy").arg(b->name));
                bands.insert(b->name.toLower(), b.get());
            }
            // An empty name means that the band has no such reference, which is allowed here;
            // ReadBand has already refused it for the kinds that need one.
            auto require = [&](const QString &name, const QString &owner) {
                if (!name.isEmpty() && !bands.contains(name.toLower()))
                    Fail(QStringLiteral("pasmo %1 wskazuje nieistniejące pasmo %2").arg(owner, name));
            };
            for (const auto &b : page.bands) {
                require(b->child, b->name);
                require(b->master, b->name);
                require(b->band, b->name);
                require(b->group, b->name);
                // Relies on the require call for child above: without it an unknown name would
                // give a null pointer here. Child is the only reference whose target must be of a
                // certain kind.
                if (!b->child.isEmpty() && bands[b->child.toLower()]->kind != TBandKind::Child)
                    Fail(QStringLiteral("pasmo %1 nie jest pasmem podrzędnym (child)").arg(b->child));
            }
        }
    }

    QXmlStreamReader m_xml;
    QString m_source;
    // Filled in document order and used only while loading. The pages hold shared pointers of
    // their own, so the bands outlive the Loader.
    QHash<QString, std::vector<std::shared_ptr<TReportBandDef>>> m_bandSets;
};

} // namespace

// A new Loader for each call, so band sets are never carried from one template to another.
// sourceName serves only for error messages.
TReportTemplate TReportTemplate::FromXml(const QByteArray &xml, const QString &sourceName)
{
    return Loader(xml, sourceName).Load();
}
