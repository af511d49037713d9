#include "GridSortKeys.h"
#include "BeanGridModel.h"
#include "ProgramUtils.h"

#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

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
        EXPECT_EQ(KeyOrder(a, b), Sign(CompareTextNoCase(a, b))) << pair[0] << " / " << pair[1];
        EXPECT_EQ(KeyOrder(b, a), Sign(CompareTextNoCase(b, a))) << pair[1] << " / " << pair[0];
    }

    // Random texts over letters, digits and signs of Polish records.
    const QString alphabet = S("aąbcćdeęfghijklłmnńoóprsśtuwyzźżAĄCĆEĘŁŃÓŚŹŻxXqvé 0123456789/-.,*()\"'");
    QRandomGenerator random(20240101);
    std::vector<QString> texts;
    for (int i = 0; i < 400; ++i) {
        QString text;
        const int length = random.bounded(0, 7);
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(int(alphabet.size()))];
        texts.push_back(text);
    }
    TTextSortKeys keys;
    ASSERT_TRUE(keys.Build(texts));
    int disagreements = 0;
    for (int i = 0; i + 1 < int(texts.size()); ++i)
        for (int j : {i + 1, int(texts.size()) - 1 - i})
            if (Sign(keys.Compare(i, j)) != Sign(CompareTextNoCase(texts[i], texts[j])))
                ADD_FAILURE() << ++disagreements << ": " << texts[i].toStdString() << " / " << texts[j].toStdString();
}

TEST(GridSortKeys, TextsBeyondTheKnownCharactersNeedTheCollator)
{
    TTextSortKeys keys;
    EXPECT_FALSE(keys.Build({S("abc"), S("Æble")}));
    EXPECT_FALSE(keys.Build({S("東京")}));
    EXPECT_TRUE(keys.Build({S("abc"), S("„cytat” – myślnik")}));
}

TEST(GridSortKeys, CellNumbersAndDatesAreWrittenAsThePolishLocale)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    for (double value : {0.0, 1234.5678, 12345.5, -1234567.25, 999.99995, -0.00001, 1e12 + 0.5, 0.00005})
        for (int decimals : {0, 2, 4})
            EXPECT_EQ(FormatGridNumber(value, decimals), polish.toString(value, 'f', decimals))
                << value << " " << decimals;
    EXPECT_EQ(FormatGridDate(QDateTime(QDate(2024, 1, 5), QTime(7, 30)), true), S("05.01.2024 07:30"));
    EXPECT_EQ(FormatGridDate(QDateTime(QDate(2024, 1, 5), QTime(7, 30)), false), S("05.01.2024"));
    EXPECT_EQ(FormatGridDate(QDate(1899, 12, 30).startOfDay(), false), QString());
}
