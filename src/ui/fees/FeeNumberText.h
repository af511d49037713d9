#pragma once

#include <QString>
#include <optional>

// A quantity typed into a fee field: digits with at most one decimal comma
// (spaces between thousands allowed). Anything else is refused, never read
// as 0: `refusal` then tells the user why, naming the field.
std::optional<double> ParseFeeNumber(const QString &text, const QString &field, int decimals, QString *refusal);

// Why a number above what its column holds is refused, naming the field and
// the limit ("Pole Liczba stanowisk może wynosić najwyżej 2 147 483 647").
QString FeeLimitRefusal(const QString &field, double limit);
