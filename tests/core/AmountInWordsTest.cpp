/*
 * Checks how money amounts are spelled out in Polish. A table of zloty values goes through
 * AmountInWords, then the currency word, the plural choice and the wording of bare numbers are
 * checked directly, and last come values that must throw. Expected texts are compared whole, so
 * spaces and Polish letters count. The tests share no state and need no order.
 */
#include "AmountInWordsUnit.h"
#include "AppErrors.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(AmountInWords, ZlotyAmounts)
{
    // Rounding to the grosz carries into the words: 115.999 becomes 116 and 0/100, and 0.285,
    // stored slightly below its decimal value, must still give 29. The pair 21474836.47 and
    // 21474836.48 lies on both sides of 2147483647 grosze, the limit of a 32-bit int. Note that
    // 101 ends in "złoty" but 21 in "złotych".
    const std::pair<double, const char *> cases[] = {
        {0, "zero złotych 0/100"},
        {0.50, "zero złotych 50/100"},
        {1, "jeden złoty 0/100"},
        {2, "dwa złote 0/100"},
        {5, "pięć złotych 0/100"},
        {11, "jedenaście złotych 0/100"},
        {12, "dwanaście złotych 0/100"},
        {21, "dwadzieścia jeden złotych 0/100"},
        {22, "dwadzieścia dwa złote 0/100"},
        {100, "sto złotych 0/100"},
        {101, "sto jeden złoty 0/100"},
        {115.999, "sto szesnaście złotych 0/100"},
        {1000, "tysiąc złotych 0/100"},
        {1001, "tysiąc jeden złoty 0/100"},
        {1234.56, "tysiąc dwieście trzydzieści cztery złote 56/100"},
        {2000, "dwa tysiące złotych 0/100"},
        {5000, "pięć tysięcy złotych 0/100"},
        {12000, "dwanaście tysięcy złotych 0/100"},
        {22000, "dwadzieścia dwa tysiące złotych 0/100"},
        {112000, "sto dwanaście tysięcy złotych 0/100"},
        {1000000, "milion złotych 0/100"},
        {2000000, "dwa miliony złotych 0/100"},
        {1002003, "milion dwa tysiące trzy złote 0/100"},
        {0.285, "zero złotych 29/100"},
        {21474836.47, "dwadzieścia jeden milionów czterysta siedemdziesiąt cztery tysiące osiemset trzydzieści "
                      "sześć złotych 47/100"},
        {21474836.48, "dwadzieścia jeden milionów czterysta siedemdziesiąt cztery tysiące osiemset trzydzieści "
                      "sześć złotych 48/100"},
        {3000000000.0, "trzy miliardy złotych 0/100"},
        {5000000000000.0, "pięć bilionów złotych 0/100"},
        {-100, "minus sto złotych 0/100"},
    };
    for (const auto &[amount, words] : cases)
        EXPECT_EQ(AmountInWords(acZloty, amount), S(words)) << amount;
}

TEST(AmountInWords, CurrenciesAndForms)
{
    EXPECT_EQ(AmountInWords(acEuro, 12.05), S("dwanaście euro 5/100"));
    EXPECT_EQ(AmountInWords(acEuro, 1), S("jeden euro 0/100"));
    // The spaces on both sides of the missing word stay, hence two in a row.
    EXPECT_EQ(AmountInWords(7, 3), S("trzy  0/100")) << "an unknown currency has no word";

    const std::pair<int, const char *> words[] = {
        {0, "złotych"},  {1, "złoty"},    {2, "złote"},    {4, "złote"},    {5, "złotych"},
        {12, "złotych"}, {14, "złotych"}, {20, "złotych"}, {21, "złotych"}, {22, "złote"},
        {24, "złote"},   {25, "złotych"}, {91, "złotych"}, {94, "złote"},
    };
    for (const auto &[r, word] : words)
        EXPECT_EQ(CurrencyWord(r, acZloty), S(word)) << r;

    // The last two digits decide before the last one: 22 is "few", but 12 and 112 are "many".
    const std::pair<qint64, const char *> plurals[] = {{1, "one"},  {2, "few"},    {4, "few"},
                                                       {5, "many"}, {12, "many"},  {14, "many"},
                                                       {22, "few"}, {112, "many"}, {0, "many"}};
    for (const auto &[count, form] : plurals)
        EXPECT_EQ(PluralForm("one", "few", "many", count), S(form)) << count;

    EXPECT_EQ(GroupInWords(0), S("zero"));
    EXPECT_EQ(GroupInWords(910), S("dziewięćset dziesięć"));
    EXPECT_EQ(GroupInWords(219), S("dwieście dziewiętnaście"));
    EXPECT_EQ(GroupInWords(70), S("siedemdziesiąt"));
    // A group of zeros adds no word, and a single thousand or milliard is said without "jeden".
    EXPECT_EQ(NumberInWords(1000001000), S("miliard tysiąc"));
}

TEST(AmountInWords, AmountsBeyondWordsAreRefused)
{
    EXPECT_THROW(AmountInWords(acZloty, 1e16), EConvertError);
    EXPECT_THROW(AmountInWords(acZloty, std::numeric_limits<double>::infinity()), EConvertError);
    // NaN compares false with every bound, so a plain "too large" test would let it through.
    EXPECT_THROW(AmountInWords(acZloty, std::numeric_limits<double>::quiet_NaN()), EConvertError);
}
