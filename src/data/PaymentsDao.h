#pragma once

#include "AreaDao.h"

// Invoices, payment types and VAT rates.
class TPaymentsDao : public TAreaDao
{
};
