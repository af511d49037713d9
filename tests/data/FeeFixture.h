#pragma once

#include "BasicsFixture.h"
#include "BeansDictionaries.h"

#include "ChargesDao.h"

// The fee data access of the sample company, with the named periods at hand.
class FeeTest : public BasicsTest
{
protected:
    TChargesDao &Fees() { return *Dao().ChargesDao(); }
    TCompanyPtr company = Context().CurrentCompany;
    TPeriodList periods;

    FeeTest() { Dao().LoadPeriods(periods); }

    TPeriodPtr Year(int year)
    {
        for (const auto &period : periods)
            if (PeriodYear(*period) == year)
                return period;
        ADD_FAILURE() << "no period " << year;
        return nullptr;
    }
    qint64 Count(const QString &sql) { return db.Scalar(sql); }
};
