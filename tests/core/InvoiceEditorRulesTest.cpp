/*
 * Checks the rules for an invoice's payment details: the due date a payment type gives, the types
 * paid at once, the limit on the amount paid, and the splitting and joining of an account number.
 * The rules are plain functions over values, so the tests need no editor window. A refusal comes
 * back as its message, and an empty text means the amount is accepted.
 */
#include "InvoiceEditorRules.h"
#include "BeansInvoices.h"

#include <gtest/gtest.h>

namespace {

// Sets just the name and the days, the two fields the tests vary.
TInvoicePaymentType Type(const char *name, int days)
{
    TInvoicePaymentType type;
    type.name = QString::fromUtf8(name);
    type.days = days;
    return type;
}

TEST(InvoiceEditorRules, TheDueDateFollowsThePaymentTypesDays)
{
    const QDate issue(2025, 3, 10);
    const QDate current(2025, 3, 31);
    const TInvoicePaymentType transfer = Type("Przelew 14 dni", 14);
    const TInvoicePaymentType cash = Type("Gotówka", 0);
    // 10 March plus 14 days is 24 March. A type of 0 days, or no type, keeps the current due date.
    EXPECT_EQ(DueDateOfPaymentType(&transfer, issue, current), QDate(2025, 3, 24));
    EXPECT_EQ(DueDateOfPaymentType(&cash, issue, current), current);
    EXPECT_EQ(DueDateOfPaymentType(nullptr, issue, current), current);

    // A due date 10 days after the issue leaves the 14-day type; 14 days keep it.
    EXPECT_TRUE(DueDateLeavesPaymentType(&transfer, issue, QDate(2025, 3, 20)));
    EXPECT_FALSE(DueDateLeavesPaymentType(&transfer, issue, QDate(2025, 3, 24)));
    // A type of 0 days sets no due date, so a differing date does not leave it.
    EXPECT_FALSE(DueDateLeavesPaymentType(&cash, issue, QDate(2025, 3, 20)));
}

TEST(InvoiceEditorRules, CashAndCompensationArePaidAtOnceInAnyLetterCase)
{
    // The whole name must match: "gotówka 7" only begins with a paid-at-once name and is not one.
    const struct
    {
        const char *name;
        bool atOnce;
    } cases[] = {{"gotówka", true}, {"GOTÓWKA", true}, {"Kompensata", true}, {"Przelew", false}, {"gotówka 7", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsPaidAtOnce(Type(c.name, 0)), c.atOnce) << c.name;
}

TEST(InvoiceEditorRules, TheAmountPaidMayReachTheGrossTotalToTheCent)
{
    const QString refusal = QStringLiteral("Wartość zapłacono nie może być większa od kwoty faktury");
    // Amounts are compared to the cent: 1230.0 passes against 1229.999999 although the double is
    // larger, while one cent more is refused.
    const struct
    {
        double paid;
        double gross;
        bool refused;
    } cases[] = {
        {123.45, 123.45, false},      {123.46, 123.45, true}, {0, 0, false},
        {0.1 + 0.2, 0.3, false}, // held as 0.30000000000000004
        {1230.0, 1229.999999, false}, {100.01, 100.0, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountPaidRefusal(c.paid, c.gross), c.refused ? refusal : QString()) << c.paid << " of " << c.gross;
}

TEST(InvoiceEditorRules, TheStoredAccountSplitsIntoItsPrefixAndDigits)
{
    // The prefix is recognised with or without a space after it, and a blank account gives two
    // empty parts.
    const struct
    {
        const char *stored;
        const char *prefix;
        const char *number;
    } cases[] = {
        {"PL 61 1090 1014 0000 0712 1981 2874", "PL", "61 1090 1014 0000 0712 1981 2874"},
        {"PL61 1090 1014 0000 0712 1981 2874", "PL", "61 1090 1014 0000 0712 1981 2874"},
        {"61 1090 1014 0000 0712 1981 2874", "", "61 1090 1014 0000 0712 1981 2874"},
        {"  ", "", ""},
    };
    for (const auto &c : cases) {
        const TAccountParts parts = SplitAccountNumber(QString::fromUtf8(c.stored));
        EXPECT_EQ(parts.prefix, QString::fromUtf8(c.prefix)) << c.stored;
        EXPECT_EQ(parts.number, QString::fromUtf8(c.number)) << c.stored;
    }
    // Outer spaces are trimmed and one space joins the parts; an empty prefix adds none.
    EXPECT_EQ(JoinAccountNumber(QStringLiteral(" PL"), QStringLiteral("61 1090 1014 0000 0712 1981 2874 ")),
              QStringLiteral("PL 61 1090 1014 0000 0712 1981 2874"));
    EXPECT_EQ(JoinAccountNumber(QString(), QStringLiteral("61 1090")), QStringLiteral("61 1090"));
}

} // namespace
