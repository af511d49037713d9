/*
 * Runs whole report templates through loading, preparation and inspection of the result. A test
 * builds XML with Page and Band, or writes it by hand where it needs tags, loads it, attaches data
 * sets, variables or a query runner, calls PrepareReport and then reads the placed items back from
 * Prepared(). Data must be attached before PrepareReport, since that call evaluates the bracketed
 * expressions and lays out the pages. Most comparisons go through the list of texts in placement
 * order, which pins down band order, grouping and sums together; geometry checks use item
 * rectangles in hundredths of a millimetre.
 */
#include "ReportEngine.h"
#include "ReportErrors.h"
#include "ReportFonts.h"
#include "ReportTestKit.h"
#include "ReportTextLayout.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A template of one A4 page (or the page given) holding the bands.
QByteArray Page(const QString &bands, const QString &pageAttributes = QString())
{
    // The page attributes are filled in before the bands are appended, so a percent sign inside a
    // band, as in Format('%.2f', ...), is never scanned for place markers.
    return (QStringLiteral("<report name=\"test\"><page name=\"P\" %1>").arg(pageAttributes) + bands +
            QStringLiteral("</page></report>"))
        .toUtf8();
}

// Goes through the same XML loader as the refusal tests, so a template with a fault throws
// EReportError here and the test fails before any data is attached.
std::unique_ptr<TReport> Load(const QByteArray &xml)
{
    auto report = std::make_unique<TReport>();
    report->LoadFromXml(xml, QStringLiteral("test"));
    return report;
}

// The texts of a page in the order they were placed.
QStringList Texts(const TPreparedReport &doc, int page)
{
    // Only items of kind Text are collected, so a checkbox leaves no entry. A text item that was
    // placed with an empty string does leave one, as an empty entry.
    QStringList texts;
    for (const TPreparedItem &item : doc.Page(page).items) {
        if (item.kind == TObjectKind::Text)
            texts << item.text;
    }
    return texts;
}

QStringList AllTexts(const TPreparedReport &doc)
{
    // Page boundaries vanish in the joined list. Tests that care where a page ends call Texts for
    // one page or add a separator themselves.
    QStringList texts;
    for (int i = 0; i < doc.PageCount(); ++i)
        texts << Texts(doc, i);
    return texts;
}

// Finds the nth item of that name on the page, counting from 0; for a repeated band that means the
// nth printed row. The result points into the prepared document, so it must not be kept across
// another PrepareReport. It is null when the page has too few such items.
const TPreparedItem *Item(const TPreparedReport &doc, int page, const QString &name, int nth = 0)
{
    for (const TPreparedItem &item : doc.Page(page).items) {
        // The counter goes down only when the name matches, because && skips its right side
        // otherwise. With nth = 1 the first match lowers it to 0 and the second one is returned.
        if (item.name == name && nth-- == 0)
            return &item;
    }
    return nullptr;
}

// Builds a band with a single text as high as the band, named after it with "Text" added: band PF
// holds PFText. The text is escaped here, so tags in it would print literally; the attributes are
// inserted raw, so a caller must write &gt; for a greater-than sign in a condition.
QString Band(const char *kind, const char *name, const char *attributes, const char *text, double height = 5)
{
    // The kind and name go in together, then the height, then the attributes and text together.
    // The last two share one call so that a percent sign followed by a digit in the attributes
    // cannot be taken for the place of the text.
    return QStringLiteral("<band kind=\"%1\" name=\"%2\" height=\"%3\" %4><text name=\"%2Text\" width=\"150\" "
                          "height=\"%3\">%5</text></band>")
        .arg(QLatin1String(kind), QLatin1String(name))
        .arg(height)
        .arg(QString::fromUtf8(attributes), QString::fromUtf8(text).toHtmlEscaped());
}

// Two nested groups, a detail band and totals at four levels over the same four rows. It fixes the
// order in which things close: the inner footer, then the outer one, and only then the next
// headers. A group footer still reads the row of the group it closes, so "Suma A" appears although
// the next row already has code B. [Line] runs on across groups from 1 to 4.
TEST(ReportEngineTest, MasterDetailAndGroupsWithSums)
{
    auto report =
        Load(Page(Band("header", "H", "band=\"M\"", "Nagłówek") +
                  Band("groupheader", "G1", "band=\"M\" condition=\"m.kind\"", "Rodzaj [m.kind]") +
                  Band("groupheader", "G2", "band=\"M\" condition=\"m.code\"", "Kod [m.code]") +
                  Band("masterdata", "M", "data=\"m\"", "[Line]. [m.code] [m.mass]") +
                  Band("detaildata", "D", "master=\"M\" data=\"d\" filter=\"d.mid = m.id\"", "- [d.what] [d.qty]") +
                  Band("groupfooter", "G2F", "group=\"G2\"", "Suma [m.code]: [sum(m.mass)] ([count(M)])") +
                  Band("groupfooter", "G1F", "group=\"G1\"", "Suma [m.kind]: [sum(m.mass)]") +
                  Band("footer", "F", "band=\"M\"", "Razem: [sum(m.mass)] / [sum(d.qty, D)] / [count(D)]") +
                  Band("summary", "S", "", "[Format('%.2f', sum(m.fee, M))]")));
    report->SetDataSet(
        QStringLiteral("m"),
        MakeDataSet(
            {"id:int", "kind", "code", "mass:float", "fee:float"},
            {{1, "K1", "A", 1.5, 0.001}, {2, "K1", "A", 2, 1.184}, {3, "K1", "B", 4, 0}, {4, "K2", "B", 0.25, 0}}));
    // The rows for master 1 are not adjacent, so they must be gathered by the filter and not by
    // position. The footer then totals 2 + 3 + 1 = 6 over 3 printed detail rows, while master rows
    // 2 and 4 have no details at all.
    report->SetDataSet(QStringLiteral("d"),
                       MakeDataSet({"mid:int", "what", "qty:int"}, {{1, "x", 2}, {3, "z", 1}, {1, "y", 3}}));
    report->PrepareReport();
    const QStringList expected = {"Nagłówek", "Rodzaj K1", "Kod A", "1. A 1,5", "- x 2", "- y 3", "2. A 2",
                                  "Suma A: 3,5 (2)", "Kod B", "3. B 4", "- z 1", "Suma B: 4 (1)", "Suma K1: 7,5",
                                  // the outer group changes, so the inner one starts again although its code stays B
                                  "Rodzaj K2", "Kod B", "4. B 0,25", "Suma B: 0,25 (1)", "Suma K2: 0,25",
                                  "Razem: 7,75 / 6 / 3",
                                  // 0.001 + 1.184 is 1.18499... in binary: the sum must still round as 1.185 does
                                  "1,19"};
    EXPECT_EQ(AllTexts(report->Prepared()), expected);
}

// The texts of master band M over data set m with detail band D over d,
// filtered as given, and the bands that follow.
QStringList MasterDetailTexts(const char *filter, const char *masterText, const char *detailText,
                              const QString &moreBands, std::shared_ptr<TMemoryDataSet> m,
                              std::shared_ptr<TMemoryDataSet> d)
{
    // The filter is the only thing that differs between two calls being compared, so any
    // difference in the result comes from how the engine finds the detail rows.
    const QByteArray detail =
        QStringLiteral("master=\"M\" data=\"d\" filter=\"%1\"").arg(QLatin1String(filter)).toUtf8();
    auto report = Load(Page(Band("masterdata", "M", "data=\"m\"", masterText) +
                            Band("detaildata", "D", detail.constData(), detailText) + moreBands));
    // The data sets are moved in and the report is local, so each call works on fresh rows and no
    // reading position carries over from an earlier one.
    report->SetDataSet(QStringLiteral("m"), std::move(m));
    report->SetDataSet(QStringLiteral("d"), std::move(d));
    report->PrepareReport();
    return AllTexts(report->Prepared());
}

TEST(ReportEngineTest, KeyFilterOfADetailMatchesAsTheComparisonDoes)
{
    // "d.k = m.k" is answered from an index; "and true" makes the engine try
    // every row: both must print the same
    const auto texts = [](const char *filter) {
        // The keys are texts on the master side and numbers on the detail side, so an index has to
        // convert them just as the comparison does. The doubled brackets print as literal ones,
        // which keeps an empty key visible as "[]".
        return MasterDetailTexts(
            filter, "[[[m.k]]]", "[d.n]", QString(), MakeDataSet({"k"}, {{"1"}, {"0"}, {"2,5"}, {""}, {"7"}}),
            MakeDataSet({"n:int", "k:float"}, {{1, 1.0}, {2, QVariant()}, {3, 0.0}, {4, 2.5}, {5, 1}}));
    };
    // Key "1" finds rows 1 and 5, and "2,5" with a decimal comma finds 2.5. The empty key finds
    // only row 2, whose key is null, and not row 3 with its 0; likewise "0" finds row 3 and not
    // row 2. Key "7" finds nothing.
    const QStringList expected = {"[1]", "1", "5", "[0]", "3", "[2,5]", "4", "[]", "2", "[7]"};
    EXPECT_EQ(texts("d.k = m.k and true"), expected);
    // Here the operands are also swapped, so the key comparison must be recognised with either
    // side first.
    EXPECT_EQ(texts("m.k = d.k"), expected);
}

TEST(ReportEngineTest, DetailsOfManyMastersComeFromTheirKeys)
{
    // Masters in no key order, a key twice, a key without details, an empty
    // key; details unsorted, one without a key. The index must give every
    // master what trying each detail row gives, with its own sums.
    const auto texts = [](const char *filter) {
        // The detail footer shows whether the sums start again for each master: master 1 gets rows
        // 2 and 6 with 2 + 6 = 8, master 2 gets rows 1 and 4 with 1 + 4 = 5. A master without
        // details prints "brak" in place of the footer.
        return MasterDetailTexts(
            filter, "[m.id] [m.k]", "- [d.n]",
            Band("footer", "DF", "band=\"D\"", "[count(D)] / [sum(d.q)]") + Band("empty", "DE", "band=\"D\"", "brak"),
            MakeDataSet({"id:int", "k"}, {{1, "b"}, {2, "a"}, {3, "x"}, {4, "b"}, {5, QVariant()}}),
            MakeDataSet({"n:int", "k", "q:int"},
                        {{1, "a", 1}, {2, "b", 2}, {3, "c", 3}, {4, "a", 4}, {5, QVariant(), 5}, {6, "b", 6}}));
    };
    const QStringList everyRow = texts("d.k = m.k and true");
    EXPECT_EQ(texts("d.k = m.k"), everyRow);
    const QStringList expected = {"1 b",   "- 2", "- 6",  "2 / 8", "2 a", "- 1", "- 4",
                                  "2 / 5", "3 x", "brak", "4 b",   "- 2", "- 6", "2 / 8"};
    // The fixed list covers the first four masters, 14 texts. For the fifth, whose key is null,
    // the test requires only that both ways of matching agree.
    EXPECT_EQ(everyRow.mid(0, expected.size()), expected);
}

// A5 (148 x 210 mm), margins 10 mm, a 10 mm page footer: 180 mm for bands.
QByteArray PagedTemplate(const QString &extraMaster = QString())
{
    // The heights are chosen so that page breaks can be worked out by hand, with rows of 10 mm.
    // The column header is marked to be reprinted, so it takes 5 mm on later pages too. The same
    // count(M) stands in the page footer and in the summary, where it has to give the rows of that
    // page and of the whole report respectively.
    return Page(Band("title", "T", "", "Tytuł", 10) + Band("pageheader", "PH", "", "Nagłówek strony [Page]", 10) +
                    Band("header", "H", "band=\"M\" reprint=\"true\"", "Kolumny") +
                    QStringLiteral("<band kind=\"masterdata\" name=\"M\" data=\"m\" height=\"10\">"
                                   "<text name=\"Row\" width=\"60\" height=\"10\">Wiersz [Line]</text>"
                                   "<text name=\"Code\" left=\"60\" width=\"20\" height=\"10\" "
                                   "suppress-repeated=\"true\">[m.code]</text>%1</band>")
                        .arg(extraMaster) +
                    Band("summary", "S", "", "Koniec: [count(M)] wierszy", 10) +
                    Band("pagefooter", "PF", "", "Strona [Page] z [TotalPages], wierszy [count(M)]", 10),
                QStringLiteral("size=\"A5\""));
}

std::shared_ptr<TMemoryDataSet> Rows(int count)
{
    // The code changes after row 20, which falls in the middle of the second page when 40 rows are
    // printed. A change of value and a change of page can therefore be told apart.
    auto ds = MakeDataSet({"n:int", "code"}, {});
    for (int i = 1; i <= count; ++i)
        ds->AppendRow({i, i <= 20 ? "A" : "B"});
    return ds;
}

TEST(ReportEngineTest, BreaksPagesAndNumbersThem)
{
    auto report = Load(PagedTemplate());
    report->SetDataSet(QStringLiteral("m"), Rows(40));
    report->PrepareReport();
    const TPreparedReport &doc = report->Prepared();
    ASSERT_EQ(doc.PageCount(), 3);

    // title 10 + page header 10 + column header 5 leave 155 mm: 15 rows on the
    // first page; then 10 + 5 leave 165 mm: 16 rows
    const int rowsPerPage[] = {15, 16, 9};
    // The row number runs on across pages, which checks that no row is lost or printed twice at a
    // break. 15 + 16 = 31 rows fill two pages, so 9 rows and the 10 mm summary are left for the
    // third.
    int row = 0;
    for (int page = 0; page < 3; ++page) {
        const QStringList texts = Texts(doc, page);
        EXPECT_EQ(texts.count(QStringLiteral("Tytuł")), page == 0 ? 1 : 0);
        EXPECT_EQ(texts.count(QStringLiteral("Kolumny")), 1) << "page " << page + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Nagłówek strony %1").arg(page + 1)));
        // The first page already has to print the final page count, which is not known until the
        // last row is placed.
        EXPECT_TRUE(texts.contains(QStringLiteral("Strona %1 z 3, wierszy %2").arg(page + 1).arg(rowsPerPage[page])))
            << texts.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < rowsPerPage[page]; ++i) {
            ++row;
            EXPECT_TRUE(texts.contains(QStringLiteral("Wiersz %1").arg(row))) << row;
        }
        // The footer starts at 210 - 10 - 10 = 190 mm from the top edge of the paper, or 19000
        // units. Whatever else is on the page must end there or above it, and the footer stays at
        // that height even on the last page, which is only partly filled.
        for (const TPreparedItem &item : doc.Page(page).items) {
            if (item.name != QLatin1String("PFText")) {
                EXPECT_LE(item.rect.top() + item.rect.height(), 19000) << item.text.toStdString();
            }
        }
        EXPECT_EQ(Item(doc, page, QStringLiteral("PFText"))->rect.top(), 19000);
    }
    EXPECT_TRUE(Texts(doc, 2).contains(QStringLiteral("Koniec: 40 wierszy")));
}

TEST(ReportEngineTest, SuppressesRepeatedValuesUntilANewPage)
{
    auto report = Load(PagedTemplate());
    report->SetDataSet(QStringLiteral("m"), Rows(40));
    report->PrepareReport();
    // A suppressed value is still placed, with an empty text, so there is one entry for each row.
    // The bar after each page makes the break visible in the comparison.
    QStringList codes;
    for (int page = 0; page < report->Prepared().PageCount(); ++page) {
        for (const TPreparedItem &item : report->Prepared().Page(page).items) {
            if (item.name == QLatin1String("Code"))
                codes << item.text;
        }
        codes << QStringLiteral("|");
    }
    QStringList expected;
    for (int row = 1; row <= 40; ++row) {
        // A code is printed in row 1, in row 21 where A turns into B, and in rows 16 and 32, which
        // come first on pages two and three. Row 16 repeats A even though row 15 had the same
        // value.
        expected << (row == 1 || row == 16 || row == 21 || row == 32 ? (row <= 20 ? "A" : "B") : "");
        if (row == 15 || row == 31 || row == 40)
            expected << QStringLiteral("|");
    }
    EXPECT_EQ(codes, expected);
}

TEST(ReportEngineTest, StartsABandOnANewPageWhenAsked)
{
    // the first group stays under the title and the column header
    auto report = Load(
        Page(Band("title", "T", "", "Tytuł") + Band("header", "H", "band=\"M\"", "Kolumny") +
             Band("groupheader", "G", "band=\"M\" condition=\"m.code\" start-new-page=\"true\"", "Grupa [m.code]") +
             Band("masterdata", "M", "data=\"m\"", "[m.n]")));
    // Three codes make three groups and so three pages, even though each would fit below the one
    // before.
    report->SetDataSet(QStringLiteral("m"), MakeDataSet({"n:int", "code"}, {{1, "A"}, {2, "A"}, {3, "B"}, {4, "C"}}));
    report->PrepareReport();
    ASSERT_EQ(report->Prepared().PageCount(), 3);
    EXPECT_EQ(Texts(report->Prepared(), 0), QStringList({"Tytuł", "Kolumny", "Grupa A", "1", "2"}));
    // The column header has no reprint attribute here, so a later page carries only its group
    // header and rows.
    EXPECT_EQ(Texts(report->Prepared(), 2), QStringList({"Grupa C", "4"}));
}

TEST(ReportEngineTest, PrintsThePlaceholderOfAnEmptyDataSetAndHonoursVisibility)
{
    // Band E has no rows and M has three, so one template shows both sides. With no rows the
    // placeholder replaces the header and footer as well; with rows it stays away, even though the
    // condition on M hides the first of them. Child C follows its parent only where its own
    // condition holds, for n = 3.
    auto report = Load(Page(
        Band("header", "EH", "band=\"E\"", "Nagłówek pustych") + Band("masterdata", "E", "data=\"e\"", "[e.n]") +
        Band("empty", "EE", "band=\"E\"", "Brak danych") + Band("footer", "EF", "band=\"E\"", "Stopka pustych") +
        Band("masterdata", "M", "data=\"m\" child=\"C\" visible-if=\"m.n &gt; 1\"", "Wiersz [m.n]") +
        Band("child", "C", "visible-if=\"m.n = 3\"", "Dopisek do [m.n]") + Band("empty", "ME", "band=\"M\"", "Nigdy") +
        QStringLiteral("<band kind=\"summary\" name=\"S\" height=\"5\">"
                       "<text name=\"Hidden\" width=\"50\" height=\"5\" visible=\"false\">ukryty</text>"
                       "<text name=\"ByVariable\" width=\"50\" height=\"5\" visible-if=\"show\">zmienna</text>"
                       "<checkbox name=\"Box\" width=\"4\" height=\"4\" checked=\"show or m.n = 3\"/>"
                       "</band>")));
    report->SetDataSet(QStringLiteral("e"), MakeDataSet({"n:int"}, {}));
    report->SetDataSet(QStringLiteral("m"), MakeDataSet({"n:int"}, {{1}, {2}, {3}}));
    report->SetVariable(QStringLiteral("show"), false);
    report->PrepareReport();
    // Both texts of the summary are missing from the list: one is switched off in the template,
    // the other by the variable "show", which is false at this point.
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"Brak danych", "Wiersz 2", "Wiersz 3", "Dopisek do 3"}));
    // the summary reads the last row
    ASSERT_NE(Item(report->Prepared(), 0, QStringLiteral("Box")), nullptr);
    // With "show" false, the box can only be checked because m.n = 3 holds, so it proves that the
    // summary still sees the last row.
    EXPECT_TRUE(Item(report->Prepared(), 0, QStringLiteral("Box"))->checked);

    report->SetVariable(QStringLiteral("show"), true);
    // The component is found although the template spells it "Hidden", so the lookup ignores case.
    // The property is changed on the loaded template, and the next preparation takes it up without
    // loading again.
    report->FindComponent(QStringLiteral("hidden"))->visible = true;
    report->PrepareReport();
    EXPECT_TRUE(AllTexts(report->Prepared()).contains(QStringLiteral("ukryty")));
    EXPECT_TRUE(AllTexts(report->Prepared()).contains(QStringLiteral("zmienna")));
}

TEST(ReportEngineTest, StretchesTextAndTheBandAroundIt)
{
    const QString cells = QStringLiteral(
        "<band kind=\"masterdata\" name=\"M\" data=\"m\" height=\"5\">"
        "<text name=\"Lp\" width=\"10\" height=\"5\" frame=\"all\" stretch=\"max\">[Line]</text>"
        "<text name=\"Desc\" left=\"10\" width=\"40\" height=\"5\" frame=\"all\" stretch=\"actual\">[m.text]</text>"
        "</band>");
    auto report = Load(Page(cells));
    report->SetDataSet(QStringLiteral("m"),
                       MakeDataSet({"text"}, {{"krótki"},
                                              {QStringLiteral("Opakowania zawierające pozostałości substancji "
                                                              "niebezpiecznych lub nimi zanieczyszczone")},
                                              {"x"}}));
    report->PrepareReport();
    const TPreparedReport &doc = report->Prepared();
    // All three rows print the same component, so the last argument picks the row: 0 is the short
    // text, 1 the long one, 2 the row after it.
    const TPreparedItem *shortRow = Item(doc, 0, QStringLiteral("Desc"), 0);
    const TPreparedItem *longRow = Item(doc, 0, QStringLiteral("Desc"), 1);
    const TPreparedItem *longLp = Item(doc, 0, QStringLiteral("Lp"), 1);
    const TPreparedItem *nextRow = Item(doc, 0, QStringLiteral("Desc"), 2);
    EXPECT_EQ(shortRow->rect.height(), 500);
    // A 10 pt line is about 3.5 mm high, or 350 units, so three lines need at least 1050, well
    // over the 500 the template gives.
    EXPECT_GE(longRow->rect.height(), 3 * 350) << "three lines of 10 pt text";
    // "Lp" holds a single number and has no need to grow; stretch="max" makes it follow its tall
    // neighbour so that the frames end level.
    EXPECT_EQ(longLp->rect.height(), longRow->rect.height());
    // The next row starts exactly at the bottom of the stretched cell, so the band itself has
    // grown and the rows neither overlap nor leave a gap.
    EXPECT_EQ(nextRow->rect.top(), longRow->rect.top() + longRow->rect.height());
}

// A line break of the data (CR LF of an address) or of the template breaks
// the line: the text takes two lines' height.
TEST(ReportEngineTest, LineBreaksOfDataAndTemplateBreakTheLine)
{
    // "One" supplies the measured height of a single line, so the test does not depend on a fixed
    // font size. The other two reach the same two lines by different ways, one from a variable and
    // one from a tag in the template.
    auto report = Load(Page(
        QStringLiteral("<band kind=\"title\" name=\"T\" height=\"5\">"
                       "<text name=\"One\" width=\"150\" height=\"4\" stretch=\"actual\">Polna 12</text>"
                       "<text name=\"Data\" top=\"5\" width=\"150\" height=\"4\" stretch=\"actual\">[address]</text>"
                       "<text name=\"Tag\" top=\"15\" width=\"150\" height=\"4\" stretch=\"actual\">Polna "
                       "12<br/>21-550 Terespol</text>"
                       "</band>")));
    report->SetVariable(QStringLiteral("address"), QStringLiteral("Polna 12\r\n21-550 Terespol"));
    report->PrepareReport();
    const TPreparedItem *one = Item(report->Prepared(), 0, QStringLiteral("One"));
    for (const char *name : {"Data", "Tag"}) {
        const TPreparedItem *two = Item(report->Prepared(), 0, QLatin1String(name));
        // CR LF in the data is reduced to a single line feed, so both sources give an identical
        // text.
        EXPECT_EQ(two->text, QStringLiteral("Polna 12\n21-550 Terespol")) << name;
        // The padding above and below counts once per text and not once per line. If a line takes
        // h and each padding p, one line needs h + 2p and two need 2h + 2p, which equals 2(h + 2p)
        // - 2p.
        EXPECT_GE(two->rect.height(), 2 * one->rect.height() - 2 * TextPaddingY) << name;
    }
}

// A printout chooses its layout among the template's pages; bands defined
// once serve every page that uses them.
TEST(ReportEngineTest, InvisiblePagesPrintNothingAndPagesShareBandSets)
{
    // Both pages name a child band that lives in the shared set, so that name can be resolved only
    // once the set is brought in by "use". The master band has height 0 and no texts: it just
    // steps through the rows, and the child prints each card. Page "One" limits itself to the
    // first copy by its filter.
    auto report = Load(QByteArrayLiteral(
        "<report name=\"layouts\">"
        "<bands name=\"Card\"><band kind=\"child\" name=\"CardBody\" height=\"5\">"
        "<text name=\"BodyText\" width=\"50\" height=\"5\">Karta [c.copy]</text></band></bands>"
        "<page name=\"Two\"><band kind=\"masterdata\" name=\"Copy\" data=\"c\" height=\"0\" child=\"CardBody\"/>"
        "<use bands=\"Card\"/></page>"
        "<page name=\"One\" orientation=\"landscape\" visible=\"false\">"
        "<band kind=\"masterdata\" name=\"Copy\" data=\"c\" height=\"0\" child=\"CardBody\" filter=\"c.copy = 1\"/>"
        "<use bands=\"Card\"/></page>"
        "</report>"));
    report->SetDataSet(QStringLiteral("c"), MakeDataSet({"copy:int"}, {{1}, {2}}));
    ASSERT_EQ(report->PageCount(), 2);
    EXPECT_TRUE(report->PageVisible(0));
    EXPECT_FALSE(report->PageVisible(1));
    report->PrepareReport();
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"Karta 1", "Karta 2"}));
    EXPECT_FALSE(report->Prepared().Page(0).landscape);
    // Visibility is switched on the loaded report, so a caller can change the layout between
    // preparations. The orientation of the result shows which of the two pages was printed.
    report->SetPageVisible(0, false);
    report->SetPageVisible(1, true);
    report->SetPageVisible(7, true); // no such page: nothing happens
    report->PrepareReport();
    ASSERT_EQ(report->Prepared().PageCount(), 1);
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"Karta 1"}));
    EXPECT_TRUE(report->Prepared().Page(0).landscape);
    // The first template uses a band set that is not defined, the second defines the same name
    // twice. Both are refused on loading, before any data is needed.
    for (const char *xml : {"<report><page><use bands=\"None\"/></page></report>",
                            "<report><bands name=\"A\"/><bands name=\"A\"/><page/></report>"}) {
        TReport broken;
        EXPECT_THROW(broken.LoadFromXml(QByteArray(xml), QStringLiteral("zepsuty")), EReportError) << xml;
    }
}

TEST(ReportEngineTest, PreparesAnewOrAppendsAndCopiesPages)
{
    auto report = Load(Page(Band("masterdata", "M", "data=\"m\"", "[m.n] z [TotalPages]")));
    report->SetDataSet(QStringLiteral("m"), MakeDataSet({"n:int"}, {{1}}));
    report->PrepareReport(true);
    report->SetDataSet(QStringLiteral("m"), MakeDataSet({"n:int"}, {{2}}));
    // Passing false keeps the earlier pages and adds the new ones after them. [TotalPages] counts
    // the pages of one preparation and not of the document, hence "2 z 1" and not "2 z 2".
    report->PrepareReport(false);
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"1 z 1", "2 z 1"}));

    TReport other;
    other.LoadFromXml(Page(Band("title", "T", "", "Inny")), QStringLiteral("other"));
    other.PrepareReport();
    report->Prepared().AppendPages(other.Prepared());
    // Source and destination are the same document here, so the copying must cope with a list that
    // grows while it is read. The arguments 0 and 1 take just the first page.
    report->Prepared().AppendPages(report->Prepared(), 0, 1);
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"1 z 1", "2 z 1", "Inny", "1 z 1"}));

    // Starting anew drops the appended and copied pages along with the prepared ones, and reads
    // the data set attached last.
    report->PrepareReport(true);
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"2 z 1"}));
}

TEST(ReportEngineTest, EveryPreparationReadsTheDataFromItsFirstRow)
{
    // the title reads the first row although the pass that counts the
    // pages, and the preparation before, left the rows at their end
    auto report = Load(Page(Band("title", "T", "", "Pierwszy: [m.n] z [TotalPages]") +
                            Band("masterdata", "M", "data=\"m\"", "[m.n]")));
    report->SetDataSet(QStringLiteral("m"), MakeDataSet({"n:int"}, {{1}, {2}}));
    report->PrepareReport();
    // Appending keeps the first result, so the list shows both preparations side by side, and the
    // title must say 1 in each.
    report->PrepareReport(false);
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"Pierwszy: 1 z 1", "1", "2", "Pierwszy: 1 z 1", "1", "2"}));
}

TEST(ReportEngineTest, QueriesTakeParametersFromVariablesAndMasterFields)
{
    auto report = Load(
        QByteArrayLiteral("<report name=\"q\">"
                          "<query name=\"Cards\"><sql>SELECT * FROM \"kpo\" WHERE \"company_id\" = :company_id</sql>"
                          "<param name=\"company_id\" type=\"ftInteger\" expression=\"company_id\"/></query>"
                          "<query name=\"Lines\"><sql>SELECT * FROM \"kpo_element\" WHERE \"kpo_id\" = :kpo_id</sql>"
                          "<param name=\"kpo_id\" type=\"ftInteger\" expression=\"Cards.id\"/></query>"
                          "<page name=\"P\">") +
        Band("masterdata", "M", "data=\"Cards\"", "Karta [Cards.number]").toUtf8() +
        Band("detaildata", "D", "master=\"M\" data=\"Lines\"", "[Lines.mass]").toUtf8() +
        QByteArrayLiteral("</page></report>"));
    TFakeQueryRunner runner;
    // Stands in for the database: it tells the two queries apart by table name and answers a card
    // with as many lines as its id, each with mass 1.5 * id. Card 1 thus gives one line of 1.5 and
    // card 2 two lines of 3. The columns come back in upper case while the template writes
    // Cards.id, so field names must match regardless of case.
    runner.answer = [](const QString &sql, const QVariantMap &params) {
        TQueryResult r;
        if (sql.contains(QLatin1String("\"kpo_element\""))) {
            r.columns = {QStringLiteral("MASS")};
            const qlonglong id = params.value(QStringLiteral("kpo_id")).toLongLong();
            for (int i = 0; i < id; ++i)
                r.rows.push_back({1.5 * id});
        } else {
            r.columns = {QStringLiteral("ID"), QStringLiteral("NUMBER")};
            r.rows.push_back({1, QStringLiteral("1/2024")});
            r.rows.push_back({2, QStringLiteral("2/2024")});
        }
        return r;
    };
    report->SetQueryRunner(&runner);
    report->SetVariable(QStringLiteral("company_id"), QStringLiteral("7"));
    report->PrepareReport();
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({"Karta 1/2024", "1,5", "Karta 2/2024", "3", "3"}));
    // One call reads the cards and one more goes out for each card, because the parameter of
    // "Lines" depends on the current master row.
    ASSERT_EQ(runner.calls.size(), 3u);
    // The variable holds the text "7", but the parameter is declared as an integer, so the value
    // has to be converted before it reaches the runner.
    EXPECT_EQ(runner.calls[0].params.value(QStringLiteral("company_id")), QVariant(qlonglong(7)));
    EXPECT_EQ(runner.calls[2].params.value(QStringLiteral("kpo_id")), QVariant(qlonglong(2)));

    // a failing read stops the preparation and keeps what was prepared before
    runner.answer = [](const QString &, const QVariantMap &) -> TQueryResult {
        throw EAppError(QStringLiteral("Utracono połączenie"));
    };
    EXPECT_THROW(report->PrepareReport(), EAppError);
    // After the failure the query must be closed again, or a later preparation could go on from a
    // half-read state.
    EXPECT_FALSE(report->FindQuery(QStringLiteral("cards"))->IsOpen());
    EXPECT_EQ(report->Prepared().PageCount(), 1);
}

TEST(ReportEngineTest, PrintsVariablesAsTheyStand)
{
    auto report = Load(Page(Band("title", "T", "", "Firma: [name]")));
    // The value contains quotes, an operator and a bracketed name. It must come out character for
    // character, which holds only if the value is not parsed as an expression or a text part after
    // it is inserted.
    const QString name = QStringLiteral("Zakład 'Odzysk' + 1 [x] O''Neill");
    report->SetVariable(QStringLiteral("name"), name);
    report->PrepareReport();
    EXPECT_EQ(AllTexts(report->Prepared()), QStringList({QStringLiteral("Firma: ") + name}));
}

TEST(ReportEngineTest, RichTextKeepsItsRuns)
{
    auto report = Load(Page(QStringLiteral("<band kind=\"title\" name=\"T\" height=\"5\">"
                                           "<text name=\"R\" width=\"80\" height=\"5\" style=\"italic\">m<sup>3</sup> "
                                           "CO<sub>2</sub> <b>[x]</b> <s>stare</s></text></band>")));
    report->SetVariable(QStringLiteral("x"), 12);
    report->PrepareReport();
    const TPreparedItem *item = Item(report->Prepared(), 0, QStringLiteral("R"));
    EXPECT_EQ(item->text, QStringLiteral("m3 CO2 12 stare"));
    // Each run is a start, a length and a style, counted in the finished text: "[x]" has become
    // "12", so the bold run is 2 long and not 3. Together the runs cover all 15 characters without
    // a gap, and the italic of the whole text is combined with the style of each tag.
    const std::vector<TTextRun> runs = {
        {0, 1, StyleItalic}, {1, 1, StyleItalic | StyleSuperscript},
        {2, 3, StyleItalic}, {5, 1, StyleItalic | StyleSubscript},
        {6, 1, StyleItalic}, {7, 2, StyleItalic | StyleBold},
        {9, 1, StyleItalic}, {10, 5, StyleItalic | StyleStrike},
    };
    EXPECT_EQ(item->runs, runs);
}

TEST(ReportEngineTest, RefusesBrokenTemplatesWithTheLineAndTheFault)
{
    // Each template has one fault, and the expected words must name it, with the offending
    // attribute, band or tag where there is one. The case with line breaks puts its fault on the
    // third line, which checks that lines are counted from 1. The last one is not well-formed XML,
    // so just the general opening of the message is expected.
    const struct
    {
        QByteArray xml;
        const char *fault;
    } cases[] = {
        {"<report><page><band kind=\"masterdata\" name=\"M\" height=\"5\"/></page></report>", "bez zbioru danych"},
        {"<report><page><band kind=\"body\" name=\"B\"/></page></report>", "nieznany rodzaj pasma body"},
        {"<report><page><band kind=\"title\" name=\"T\" hieght=\"5\"/></page></report>", "nieznany atrybut hieght"},
        {"<report><page>\n<band kind=\"title\" name=\"T\">\n<text width=\"x\"/></band></page></report>",
         "(wiersz 3): atrybut width nie jest długością"},
        {"<report><page><band kind=\"title\" name=\"T\"><text>[1 +]</text></band></page></report>", "niepełne"},
        {"<report><page><band kind=\"title\" name=\"T\" child=\"X\"/></page></report>", "nieistniejące pasmo X"},
        {"<report><page><band kind=\"title\" name=\"T\"><text><blink>x</blink></text></band></page></report>",
         "nieznany znacznik tekstu blink"},
        {"<report><page size=\"B7\"/></report>", "nieznany rozmiar strony B7"},
        {"<report></report>", "nie ma żadnej strony"},
        {"<report><page>", "Błąd w szablonie raportu"},
    };
    for (const auto &c : cases) {
        TReport report;
        // The exception is caught by hand because its message is examined; each one must also
        // contain the template name given to the loader.
        try {
            report.LoadFromXml(c.xml, QStringLiteral("zepsuty"));
            ADD_FAILURE() << c.xml.constData() << " was accepted";
        } catch (const EReportError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.fault))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("zepsuty"))) << e.Message().toStdString();
        }
        // A failed load must not leave a half-built template that passes for a usable one.
        EXPECT_FALSE(report.IsLoaded());
    }
}

TEST(ReportEngineTest, SampleReportMatchesItsReferenceDump)
{
    // Text widths decide where lines wrap and how far bands stretch, so with another font the dump
    // would differ for reasons unrelated to the engine. The assertion stops the test with that
    // cause stated.
    ASSERT_TRUE(ReportFontsBundled()) << "the Liberation fonts must be built in (fonts-liberation2)";
    // The host is declared before the report it creates, so it is destroyed after it.
    TFakeReportHost host;
    auto report = host.CreateReport();
    report->LoadFromResource(QStringLiteral("sample"));
    FillSampleReport(*report, host, 60);
    report->PrepareReport();
    EXPECT_EQ(report->Prepared().PageCount(), 3);
    // The comparison returns a description of the difference, and an empty text means the dump
    // matches the stored reference.
    const QString difference = CheckReference(QStringLiteral("sample.txt"), report->Prepared().Dump());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

} // namespace
