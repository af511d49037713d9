/*
 * Checks that the grid's quick sort keys order texts as a case-insensitive collation does, and
 * that grid figures and dates are written in the expected form. Key comparisons are matched by
 * sign against CompareTextNoCase, first on chosen pairs and then on random texts. Texts that get
 * no key are tried twice: on the key builder alone, and through a whole TBeanGridModel sort held
 * against a stable sort with QCollator. The last test compares figures with QLocale where the two
 * agree and with written-out texts elsewhere.
 */
#include "GridSortKeys.h"
#include "BeanGridModel.h"
#include "ProgramUtils.h"
#include "TestText.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {
// Two comparison functions need agree only in the sign of their results, so each result is cut to
// -1, 0 or 1: 7 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Builds keys for the two texts alone, so a has index 0 and b index 1. A text left without a key
// is reported as a failure, but the comparison still runs.
int KeyOrder(const QString &a, const QString &b)
{
    TTextSortKeys keys;
    EXPECT_TRUE(keys.Build({a, b}));
    return Sign(keys.Compare(0, 1));
}
} // namespace

// The quick keys must order texts exactly as the collator does.
TEST(GridSortKeys, OrderAsTheCollator)
{
    // No expected order is written here, as CompareTextNoCase supplies it. The pairs differ in
    // such things as accent, letter case, length, or a space or hyphen.
    const char *pairs[][2] = {
        {"a", "ą"},
        {"ą", "b"},
        {"ł", "m"},
        {"l", "ł"},
        {"z", "ź"},
        {"ź", "ż"},
        {"Ż", "ża"},
        {"ABC", "abc"},
        {"abc", "abd"},
        {"ab", "abc"},
        {"a b", "ab"},
        {"a-b", "ab"},
        {"10", "9"},
        {"e", "é"},
        {"éa", "eb"},
        {"ée", "eé"},
        {"Ó", "o"},
        {"Łódź", "lodz"},
        {"", "a"},
        {"15 01 10*", "15 01 10"},
        {"Kowalski", "kowalska"},
        {"ŚWIT", "świt"},
        {"zażółć", "zazolc"},
        {"ć", "cz"},
        {"ñ", "n"},
    };
    for (const auto &pair : pairs) {
        const QString a = S(pair[0]);
        const QString b = S(pair[1]);
        // Each pair is tried both ways round, so keys that called two texts equal in one direction
        // only would fail as well.
        EXPECT_EQ(KeyOrder(a, b), Sign(CompareTextNoCase(a, b))) << pair[0] << " / " << pair[1];
        EXPECT_EQ(KeyOrder(b, a), Sign(CompareTextNoCase(b, a))) << pair[1] << " / " << pair[0];
    }

    // Random texts over letters, digits and signs of Polish records.
    const QString alphabet = S("aąbcćdeęfghijklłmnńoóprsśtuwyzźżAĄCĆEĘŁŃÓŚŹŻxXqvé 0123456789/-.,*()\"'");
    // The fixed seed gives the same 400 texts at each run, so a failure can be repeated.
    QRandomGenerator random(20240101);
    std::vector<QString> texts;
    for (int i = 0; i < 400; ++i) {
        QString text;
        // The upper bound is exclusive: lengths run from 0 to 6, which includes empty texts.
        const int length = random.bounded(0, 7);
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(int(alphabet.size()))];
        texts.push_back(text);
    }
    TTextSortKeys keys;
    // The comparisons below need a key for every text, so the test stops here without them.
    ASSERT_TRUE(keys.Build(texts));
    int disagreements = 0;
    // Each text meets its neighbour and its mirror from the far end: text 0 meets 1 and 399, text
    // 1 meets 2 and 398. That makes 798 comparisons instead of the 79800 of all pairs.
    for (int i = 0; i + 1 < int(texts.size()); ++i)
        for (int j : {i + 1, int(texts.size()) - 1 - i})
            if (Sign(keys.Compare(i, j)) != Sign(CompareTextNoCase(texts[i], texts[j])))
                ADD_FAILURE() << ++disagreements << ": " << texts[i].toStdString() << " / " << texts[j].toStdString();
}

TEST(GridSortKeys, TextsBeyondTheKnownCharactersNeedTheCollator)
{
    TTextSortKeys keys;
    // One text without a key makes the whole Build return false, so HasKey must be asked to learn
    // which text it was.
    EXPECT_FALSE(keys.Build({S("abc"), S("Æble"), S("abd")}));
    EXPECT_TRUE(keys.HasKey(0));
    EXPECT_FALSE(keys.HasKey(1));
    EXPECT_TRUE(keys.HasKey(2));
    EXPECT_LT(keys.Compare(0, 2), 0); // the others keep their keys
    EXPECT_FALSE(keys.Build({S("東京")}));
    // The Polish quotes and the dash are known characters, and a null text has a key too.
    EXPECT_TRUE(keys.Build({S("abc"), S("„cytat” – myślnik"), QString()}));
    EXPECT_TRUE(keys.HasKey(2));
}

namespace {
// The smallest row for the grid: a text beside the inherited Id, by which the test recognises the
// row after sorting.
class TTextBean : public TBean
{
public:
    QString text;
};
} // namespace

// A column whose texts hold characters the quick keys do not know (one or
// many) sorts in the collator's order, equal texts in the order they had.
TEST(GridSortKeys, ColumnsWithRareCharactersSortAsTheCollator)
{
    const QStringList common = {S("Łódź"),      S("łódka"),  S("lodz"),   S("Lodz"), S("abc"),     S("ABC"),
                                S("Dz"),        S("dż"),     S("Dżem"),   S("DŻEM"), S("Džem"),    S("dž"),
                                S("dzban"),     S("No 5"),   S("no 5"),   S("Nr 5"), S("gwiazda"), QString(),
                                S("15 01 10*"), S("zażółć"), S("Zazolc"), S("é"),    S("e")};
    // The round with a single rare text takes only the first entry of this list.
    const QStringList rare = {S("★ gwiazda"), S("gwiazda ★"), S("№ 5"),  S("ǅem"),  S("ǅ"),
                              S("ǆem"),       S("Ǆ"),         S("Æble"), S("東京"), S("★")};
    const QString alphabet = S("aąbcćdeęlłnoózżDŻŁ 5");
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    // Texts that differ only in letter case become ties here, so their earlier order decides.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QRandomGenerator random(22);
    for (int rareCount : {0, 1, int(rare.size())}) {
        std::vector<QString> texts;
        // The copies of a text lie a whole list apart, which gives ties whose order shows whether
        // the sort is stable.
        for (int copy = 0; copy < 3; ++copy) {
            for (const QString &text : common)
                texts.push_back(text);
            for (int i = 0; i < rareCount; ++i)
                texts.push_back(rare[i]);
        }
        for (int i = 0; i < 300; ++i) {
            QString text;
            for (int k = random.bounded(0, 5); k > 0; --k)
                text += alphabet[random.bounded(int(alphabet.size()))];
            // In the round with all rare texts, every tenth random text gets one inserted. The + 1
            // lets it land at the very end and gives an empty text the one position 0.
            if (rareCount > 1 && i % 10 == 0)
                text.insert(random.bounded(int(text.size()) + 1), rare[random.bounded(rareCount)]);
            texts.push_back(text);
        }
        // The model is handed raw pointers, so this vector owns the beans and is declared before
        // the model to outlive it.
        std::vector<std::shared_ptr<TTextBean>> beans;
        std::vector<TBean *> rows;
        for (const QString &text : texts) {
            beans.push_back(std::make_shared<TTextBean>());
            // The bean is already in the vector when its size is read, so Ids count from 1. The
            // checks below subtract or add 1 to pass between Id and index.
            beans.back()->Id = int(beans.size());
            beans.back()->text = text;
            rows.push_back(beans.back().get());
        }
        TBeanGridModel model;
        model.SetColumns({TextColumn<TTextBean>(S("Tekst"), 100, [](const TTextBean &b) { return b.text; })});
        model.SetBeans(rows);

        // Ascending from the list's order, then descending from that.
        std::vector<int> expected(texts.size());
        std::iota(expected.begin(), expected.end(), 0);
        for (bool ascending : {true, false}) {
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int order = collator.compare(texts[std::size_t(a)], texts[std::size_t(b)]);
                // Ties give false in both directions and so keep their order. Reversing the
                // ascending result instead would turn the ties round.
                return ascending ? order < 0 : order > 0;
            });
            model.Sort(0, ascending);
            // Each entry carries the Id as well as the text, because texts alone would not show
            // equal rows in the wrong order.
            QStringList shown;
            QStringList wanted;
            for (int row = 0; row < model.ShownCount(); ++row) {
                shown
                    << QStringLiteral("%1 %2").arg(model.ShownId(row)).arg(texts[std::size_t(model.ShownId(row) - 1)]);
                wanted << QStringLiteral("%1 %2")
                              .arg(expected[std::size_t(row)] + 1)
                              .arg(texts[std::size_t(expected[std::size_t(row)])]);
            }
            EXPECT_EQ(shown, wanted) << rareCount << " rare, ascending " << ascending;
        }
    }
}

TEST(GridSortKeys, CellNumbersAndDatesAreWrittenAsThePolishLocale)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // Some values sit where rounding carries: 999.99995 at 2 decimals becomes 1000,00.
    for (double value : {0.0, 1234.5678, 12345.5, 123456.5, 999.99995, -12.75, 0.00005})
        for (int decimals : {0, 2, 4})
            EXPECT_EQ(FormatGridNumber(value, decimals), polish.toString(value, 'f', decimals))
                << value << " " << decimals;
    // Figures of 7, 10, 13 ... digits have their first digit set apart,
    // which Qt 6.4's Polish locale leaves joined to the next group.
    const QString group = polish.groupSeparator();
    // The underscore stands for the locale's own group separator, put in below. 1e12 + 0.5 is held
    // exactly in a double, so its half must go up to ...001; rounding half to even would give
    // ...000.
    for (const auto &[value, decimals, text] :
         {std::tuple{-1234567.25, 2, "-1_234_567,25"}, std::tuple{1e12 + 0.5, 0, "1_000_000_000_001"},
          std::tuple{1e12, 4, "1_000_000_000_000,0000"}, std::tuple{9999999.0, 0, "9_999_999"},
          std::tuple{99999999.0, 0, "99_999_999"}, std::tuple{1000.0, 0, "1000"}})
        EXPECT_EQ(FormatGridNumber(value, decimals), S(text).replace(QLatin1Char('_'), group))
            << value << " " << decimals;
    // A negative figure that rounds to 0 shows no sign; one that rounds to
    // a figure keeps it.
    struct TCase
    {
        double value;
        int decimals;
        const char *text;
    };
    // 0.3 - 0.1 - 0.2 leaves about -2.8e-17 in binary, a negative that must show as plain zero.
    // -10.00001 has only zeros after the comma but keeps its sign, as the whole figure is not 0.
    for (const TCase &c : {TCase{-0.00001, 4, "0,0000"}, TCase{0.3 - 0.1 - 0.2, 4, "0,0000"}, TCase{-0.004, 2, "0,00"},
                           TCase{-0.4, 0, "0"}, TCase{-0.00006, 4, "-0,0001"}, TCase{-0.006, 2, "-0,01"},
                           TCase{-10.00001, 4, "-10,0000"}})
        EXPECT_EQ(FormatGridNumber(c.value, c.decimals), S(c.text)) << c.value << " " << c.decimals;
    // The last argument decides whether the time follows the date.
    EXPECT_EQ(FormatGridDate(QDateTime(QDate(2024, 1, 5), QTime(7, 30)), true), S("05.01.2024 07:30"));
    EXPECT_EQ(FormatGridDate(QDateTime(QDate(2024, 1, 5), QTime(7, 30)), false), S("05.01.2024"));
    // The start of this day counts as no date and is written as an empty text.
    EXPECT_EQ(FormatGridDate(QDate(1899, 12, 30).startOfDay(), false), QString());
}
