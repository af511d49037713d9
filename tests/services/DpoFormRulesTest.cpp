// The table of totals of the 2018 DPO/DPR form, the numbers a new document
// needs and the order in which a save is refused.
#include "DpoFormRules.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// A packaging or recovery kind counts from 0, and -1 stands for a kind that was not chosen. The
// line gets a recycling method because Dpo18Refusal turns away lines without one; a test that
// wants that refusal resets the pointer.
TDpoElementPtr Dpo18Line(int packaging, int recovery, double mass, bool deleted = false)
{
    auto line = std::make_shared<TDpoElement>();
    line->packaging_type = packaging;
    line->recycling_type = recovery;
    line->received_mass = mass;
    line->recycled_mass = 99; // the 2018 form counts the mass taken over only
    line->recycling_method = std::make_shared<TRecyclingMethod>();
    line->Deleted = deleted;
    return line;
}

} // namespace

TEST(Dpo18Summary, EachLineCountsInItsKindItsClassAndTheTotal)
{
    const TDpoMatrix m = Dpo18Summary({
        Dpo18Line(0, 0, 1.5),      // plastics, material recycling
        Dpo18Line(0, 1, 0.25),     // plastics, other recycling
        Dpo18Line(4, 3, 2),        // glass, incineration
        Dpo18Line(7, 4, 0.125),    // other packaging, other recovery
        Dpo18Line(-1, 0, 10),      // no packaging kind: nothing
        Dpo18Line(1, -1, 10),      // no recovery kind: nothing
        Dpo18Line(1, 2, 10, true), // removed: nothing
    });
    // The row is the recovery kind plus 1 and the column the packaging kind plus 1, so
    // Dpo18Line(4, 3, 2) lands in row 4, column 5. Row 6 adds up recovery kinds 0 and 1 (1.5 +
    // 0.25 = 1.75), row 7 the kinds above them, and column 9 the packaging kinds: 2 + 0.125 =
    // 2.125 in row 7.
    const struct
    {
        int row, column;
        double mass;
    } cells[] = {
        {1, 1, 1.5}, {2, 1, 0.25}, {6, 1, 1.75},  {4, 5, 2}, {5, 8, 0.125}, {7, 5, 2}, {7, 8, 0.125},
        {1, 9, 1.5}, {6, 9, 1.75}, {7, 9, 2.125}, {3, 2, 0}, {6, 2, 0},     {8, 9, 0}, {9, 9, 0},
    };
    for (const auto &cell : cells)
        EXPECT_DOUBLE_EQ(DpoCell(m, cell.row, cell.column), cell.mass) << cell.row << "," << cell.column;
    // Each mass that counts stands in four cells: the rows of its kind and its class, both in its
    // own column and in column 9. The matrix adds up to 4 * 3.875 = 15.5, so a mass in a cell not
    // listed above would show here.
    double all = 0;
    for (double value : m)
        all += value;
    EXPECT_DOUBLE_EQ(all, 2 * (1.5 + 0.25 + 2 + 0.125) * 2);
}

TEST(Dpo18Summary, LinesOfOneKindMakeItsRowEqualToTheTotal)
{
    const TDpoMatrix m = Dpo18Summary({Dpo18Line(3, 2, 1), Dpo18Line(3, 2, 2.5)});
    EXPECT_DOUBLE_EQ(DpoCell(m, 7, 4), 3.5);
    EXPECT_DOUBLE_EQ(DpoCell(m, 7, 9), DpoCell(m, 7, 4));
    EXPECT_DOUBLE_EQ(DpoCell(m, 3, 9), 3.5);
}

// Kinds 2 to 4 ask for a DPO number; kinds 0 and 1 and a line with no kind ask for a DPR number.
// Lines of both classes ask for both, and an empty list for neither.
TEST(DpoNumbers, ANewDocumentNeedsTheNumbersOfItsLinesClasses)
{
    const struct
    {
        std::vector<int> kinds; // recovery kind of each line; 9 a removed DPO line
        bool dpo, dpr;
    } cases[] = {
        {{}, false, false},   {{2, 3, 4}, true, false}, {{0, 1}, false, true},
        {{0, 4}, true, true}, {{-1}, false, true},      {{0, 9}, false, true},
    };
    for (const auto &c : cases) {
        TDpoElementList lines;
        // The marker 9 becomes a deleted line of kind 2. If deletion were ignored, the case {0, 9}
        // would ask for a DPO number as well.
        for (int kind : c.kinds)
            lines.push_back(Dpo18Line(0, kind == 9 ? 2 : kind, 1, kind == 9));
        const TDpoNumbersNeeded needed = DpoNumbersNeeded(lines);
        EXPECT_EQ(needed.dpo, c.dpo) << c.kinds.size();
        EXPECT_EQ(needed.dpr, c.dpr) << c.kinds.size();
    }
}

TEST(Dpo18Refusal, TheFirstFailedRuleIsTold)
{
    const auto party = std::make_shared<TContrahent>();
    const auto person = std::make_shared<TPerson>();
    // Builds a new document for each case. The elements are shared pointers, so copies of a single
    // document would share the line whose method the second case removes, and later cases would
    // fail on it.
    const auto valid = [&] {
        TDpo document;
        document.kind = 1;
        document.contrahent = party;
        document.person = person;
        document.quarter = 2;
        document.elements = {Dpo18Line(0, 2, 1)};
        return document;
    };
    const struct
    {
        std::function<void(TDpo &)> change;
        const char *message;
    } cases[] = {
        {[](TDpo &) {}, ""},
        {[](TDpo &d) { d.elements.back()->recycling_method = nullptr; },
         "Należy uzupełnić metodę recyklingu w pozycjach dokumentu"},
        // The method comes before the class of the lines.
        {[](TDpo &d) {
             d.elements.back()->recycling_method = nullptr;
             d.kind = 2;
         },
         "Należy uzupełnić metodę recyklingu w pozycjach dokumentu"},
        {[](TDpo &d) { d.kind = 2; }, "Należy wybrać rodzaj recyklingu w pozycjach dokumentu"},
        {[](TDpo &d) { d.elements.push_back(Dpo18Line(0, 0, 1)); },
         "Należy wybrać rodzaj odzysku w pozycjach dokumentu"},
        // A line without recovery kind counts for a DPR.
        {[](TDpo &d) { d.elements.push_back(Dpo18Line(0, -1, 1)); },
         "Należy wybrać rodzaj odzysku w pozycjach dokumentu"},
        {[](TDpo &d) { d.elements.push_back(Dpo18Line(0, 0, 1, true)); }, ""},
        {[](TDpo &d) { d.contrahent = nullptr; }, "Należy wybrać wprowadzającego lub wnioskującego"},
        {[&](TDpo &d) {
             // The party in ripok takes the place of the missing contrahent, so one of the two is
             // enough.
             d.contrahent = nullptr;
             d.ripok = party;
         },
         ""},
        {[](TDpo &d) { d.quarter = -1; }, "Należy wybrać kwartał"},
        {[](TDpo &d) { d.person = nullptr; }, "Należy wybrać osobę sporządzającą"},
        {[](TDpo &d) { d.communal = true; },
         "W przypadku wystawiania dokumentu za opakowania pochodzące z gospodarstw domowych należy wybrać "
         "wnioskującego."},
        {[&](TDpo &d) {
             d.communal = true;
             d.ripok = party;
         },
         ""},
        // A document without kind and lines can be stored.
        {[](TDpo &d) {
             d.kind = 0;
             d.elements.clear();
         },
         ""},
    };
    int index = 0;
    for (const auto &c : cases) {
        TDpo document = valid();
        c.change(document);
        EXPECT_EQ(Dpo18Refusal(document), QString::fromUtf8(c.message)) << index++;
    }
}

namespace {

// Both masses are given because the summaries below put the received and the recycled mass in
// separate cells. The 99 that Dpo18Line sets is overwritten.
TDpoElementPtr Dpo15Line(int packaging, int recovery, double received, double recycled, bool multi = false)
{
    TDpoElementPtr line = Dpo18Line(packaging, recovery, received);
    line->recycled_mass = recycled;
    line->multimaterial = multi;
    return line;
}

} // namespace

TEST(Dpo15Summary, SingleAndMultiMaterialLinesInTheirRowsAndTheTotal)
{
    const TDpo15Summary s = Dpo15Summary({
        Dpo15Line(3, 0, 100, 90),      // aluminium, material recycling
        Dpo15Line(4, 4, 50, 40),       // steel, other recovery
        Dpo15Line(3, 2, 30, 25, true), // multi-material, mostly aluminium, co-incineration
        Dpo15Line(6, 1, 10, 8),        // other packaging, other recycling
        Dpo15Line(6, 1, 10, 8, true),  // "other" is no predominant material: nothing
    });
    // Recycled mass goes to rows 2, 3, 5 and 7 for recovery kinds 0, 1, 2 and 4, with subtotals in
    // row 4 for recycling and row 8 for other recovery. Received mass goes to row 9 for recycling
    // lines and to row 1 for the others. Aluminium and steel also add up in column 6.
    const struct
    {
        int row, column;
        double mass;
    } cells[] = {
        {2, 4, 90}, {9, 4, 100}, {4, 4, 90}, {1, 4, 0},  // aluminium recycled
        {7, 5, 40}, {1, 5, 50},  {8, 5, 40}, {9, 5, 0},  // steel recovered
        {2, 6, 90}, {7, 6, 40},  {1, 6, 50},             // metals
        {3, 9, 8},  {9, 9, 10},                          // other packaging
        {1, 8, 80}, {9, 8, 110}, {5, 8, 25}, {8, 8, 65}, // the total, multi-material included
    };
    // Column 8 takes in the multi-material table: row 1 has 50 + 30 = 80 received for recovery and
    // row 8 has 40 + 25 = 65 recovered. Row 9 has 100 + 10 = 110, since the multi-material line of
    // packaging kind 6 is left out.
    for (const auto &cell : cells)
        EXPECT_DOUBLE_EQ(DpoCell(s.main, cell.row, cell.column), cell.mass) << cell.row << "," << cell.column;
    // The multi-material line stays out of the aluminium column.
    EXPECT_DOUBLE_EQ(s.Multi(5, 4), 25);
    EXPECT_DOUBLE_EQ(s.Multi(1, 4), 30);
    EXPECT_DOUBLE_EQ(s.Multi(8, 7), 25);
    EXPECT_DOUBLE_EQ(DpoCell(s.main, 5, 4), 0);
}

// Row 1 takes the received mass of recycling lines too, where Dpo15Summary leaves it at 0 for
// them. Column 8 adds the packaging kinds: 100 + 40 = 140 received and 80 + 30 = 110 recovered.
// Row 9 keeps the received mass of the recycling line alone.
TEST(DpoOldSummary, EveryLineIsTakenOverAndRecoveryIncludesRecycling)
{
    // A line of type 1 stays out of this summary; counted in, it would turn the 100 in row 1,
    // column 1 into 600.
    TDpoElementPtr product = Dpo15Line(0, 0, 500, 500);
    product->type = 1;
    const TDpoMatrix m = DpoOldSummary({Dpo15Line(0, 0, 100, 80), Dpo15Line(2, 3, 40, 30), product});
    EXPECT_DOUBLE_EQ(DpoCell(m, 1, 1), 100);
    EXPECT_DOUBLE_EQ(DpoCell(m, 1, 3), 40);
    EXPECT_DOUBLE_EQ(DpoCell(m, 8, 1), 80);
    EXPECT_DOUBLE_EQ(DpoCell(m, 8, 3), 30);
    EXPECT_DOUBLE_EQ(DpoCell(m, 9, 8), 100);
    EXPECT_DOUBLE_EQ(DpoCell(m, 1, 8), 140);
    EXPECT_DOUBLE_EQ(DpoCell(m, 8, 8), 110);
}

TEST(Dpo15Refusal, ADocumentForARequestingPartyNeedsHouseholdLines)
{
    const auto party = std::make_shared<TContrahent>();
    const auto card = std::make_shared<TKpo>();
    card->number = S("KPO/7/2017");
    const struct
    {
        bool contractor, ripok, communal, method;
        const char *message;
    } cases[] = {
        {true, false, false, true, ""},
        {false, true, true, true, ""},
        {false, true, false, true,
         "W przypadku wystawiania dokumentu dla wnioskującego odpady poddane odzyskowi muszą być oznaczone jako "
         "pochodzące z gospodarstw domowych."},
        {false, false, true, true, "Należy wybrać wprowadzającego lub wnioskującego"},
        {true, false, false, false, "Uzupełnij dane w pozycji dotyczącej KPO KPO/7/2017"},
    };
    for (const auto &c : cases) {
        TDpo document;
        document.contrahent = c.contractor ? party : nullptr;
        document.ripok = c.ripok ? party : nullptr;
        document.person = std::make_shared<TPerson>();
        TDpoElementPtr line = Dpo15Line(0, 0, 1, 1);
        // The household mark sits on the line here, whereas the cases of Dpo18Refusal set it on
        // the document.
        line->communal = c.communal;
        line->kpo = card;
        if (!c.method)
            line->recycling_method = nullptr;
        document.elements = {line};
        EXPECT_EQ(Dpo15Refusal(document), QString::fromUtf8(c.message)) << c.message;
    }
}

// R2, R3 and R9 count as recycling, while R1, R10 and R11 do not. A leading blank and lower case
// are tolerated, as " r9" shows, and an empty symbol is no recycling.
TEST(DpoProductForm, ADprNumberOnlyForARecyclingMethodToldByItsSymbol)
{
    const struct
    {
        const char *symbol;
        bool recycling;
    } methods[] = {{"R1", false},  {"R2", true},   {"R3", true}, {" r9", true},
                   {"R10", false}, {"R11", false}, {"", false}};
    for (const auto &m : methods) {
        auto method = std::make_shared<TRecyclingMethod>();
        // The id says nothing: another catalogue load numbers the methods otherwise.
        method->Id = 4105;
        method->symbol = S(m.symbol);
        EXPECT_EQ(IsRecyclingMethod(method.get()), m.recycling) << m.symbol;
        // Packaging and recovery kinds are left unset so that the need for a DPR number can come
        // from the method alone. The DPO number is needed with a recycling method or without.
        TDpoElementPtr line = Dpo18Line(-1, -1, 1);
        line->type = 1;
        line->recycling_method = method;
        const TDpoNumbersNeeded needed = DpoProductNumbersNeeded({line});
        EXPECT_TRUE(needed.dpo) << m.symbol;
        EXPECT_EQ(needed.dpr, m.recycling) << m.symbol;
    }
    EXPECT_FALSE(IsRecyclingMethod(nullptr));
    EXPECT_FALSE(DpoProductNumbersNeeded({}).dpo);
}

// Every form: the date of issue, not before the period confirmed; no line
// recovered above what it received; the lines of a card not above its mass.
TEST(DpoDateAndMass, EveryFormRefusesWhatNoDocumentMayConfirm)
{
    auto period = std::make_shared<TPeriod>();
    period->period_name = QStringLiteral("2019");
    auto card = std::make_shared<TKpo>();
    card->number = QStringLiteral("KPO/15/2019");
    card->mass = 1.5; // Mg
    struct TCase
    {
        const char *what;
        QDate date;
        // Counted from 0: quarter 2 begins on 1 July, so 2019-07-01 is the first date accepted for
        // it.
        int quarter;
        // With true the line masses are kilograms while the card stays in Mg: 1000 + 500 kg equals
        // its 1.5 Mg and passes, 1501 kg does not.
        bool linesInKg;
        double received, recycled, secondReceived; // the second line on the same card, 0: none
        const char *refusal;                       // a part of it; "" accepted
    };
    const TCase cases[] = {
        {"valid 2018 form", QDate(2019, 4, 10), 0, false, 1.0, 0, 0.5, ""},
        {"no date", QDate(), 0, false, 1.0, 0, 0, "Należy podać datę wystawienia dokumentu"},
        {"dated before the quarter", QDate(2019, 1, 1), 2, false, 1.0, 0, 0, "(01.07.2019)"},
        {"dated in the quarter", QDate(2019, 7, 1), 2, false, 1.0, 0, 0, ""},
        {"2,0 Mg on a 1,5 Mg card", QDate(2019, 4, 10), 0, false, 2.0, 0, 0, "karty przekazania odpadu KPO/15/2019"},
        {"two lines above the card", QDate(2019, 4, 10), 0, false, 1.0, 0, 0.6, "(1,6000 Mg) przekracza masę karty"},
        {"kg: 1500 kg is the card", QDate(2019, 4, 10), 0, true, 1000, 1000, 500, ""},
        {"kg: 1501 kg is above it", QDate(2019, 4, 10), 0, true, 1501, 0, 0, "przekracza masę karty (1,5000 Mg)"},
        // 99,999 kg recycled of 100 kg received would be a level of about 1000 %.
        {"recycled above received", QDate(2019, 4, 10), 0, true, 100, 99999, 0, "przekracza masę przyjętą"},
        {"a negative mass", QDate(2019, 4, 10), 0, true, -5, 0, 0, "nie może być ujemna"},
    };
    for (const TCase &c : cases) {
        TDpo document;
        document.period = period;
        document.date = c.date;
        document.quarter = c.quarter;
        for (const double mass : {c.received, c.secondReceived}) {
            if (mass == 0)
                continue;
            auto line = std::make_shared<TDpoElement>();
            line->received_mass = mass;
            // The first line is recognised by its mass, so the two masses of a case must differ;
            // otherwise both lines would get the recycled mass.
            line->recycled_mass = mass == c.received ? c.recycled : 0;
            // Both lines name one card, and their masses are added before the comparison: 1.0 and
            // 0.6 fit singly, but 1.6 is above 1.5.
            line->kpo = card;
            document.elements.push_back(line);
        }
        const QString refusal = DpoDateAndMassRefusal(document, c.linesInKg);
        // An empty expectation needs a comparison of the whole text, because contains() with an
        // empty string is true for any refusal.
        if (*c.refusal == 0)
            EXPECT_EQ(refusal, QString()) << c.what;
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.what << ": " << refusal.toStdString();
    }
}
