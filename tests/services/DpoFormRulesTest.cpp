// The table of totals of the 2018 DPO/DPR form, the numbers a new document
// needs and the order in which a save is refused.
#include "DpoFormRules.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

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
