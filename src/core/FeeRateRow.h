#pragma once

#include <QList>
#include <QString>
#include <optional>

// One rate of the rates screen: the kind it belongs to and its amount, none
// when the period holds no rate for it (never read as 0).
struct TFeeRateRow
{
    int id = 0;
    QString name;
    std::optional<double> fee;
};
