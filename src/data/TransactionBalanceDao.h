#pragma once

#include <QString>
#include <vector>

// What the transfer cards of a period earned (prices of 0 and above) and
// cost (prices of 0 and below, as a positive number) per waste code.
struct TTransactionBalanceRow
{
    QString code;
    double earned = 0;
    double paid = 0;
};

// Scope 0: every live department of the company; 1: the department alone.
std::vector<TTransactionBalanceRow> ReadTransactionBalance(int scope, int company, int department, int period);
