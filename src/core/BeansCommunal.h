#pragma once

// Beans: communal services.

#include "BeanBase.h"

// ================================================================ communal services

class TCommunalElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalElement)

class TCommunalSorting : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalSorting)

class TCommunalReport : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReport)

class TCommunalReportEvidence : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidence)

class TCommunalReportElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportElement)

class TCommunalReportEvidenceElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidenceElement)

class TCommunalReportSortingRest : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportSortingRest)

class TCommunalReportSorting : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportSorting)

class TPszokCollect : public TBean
{
};
TAVORIN_BEAN_TYPES(TPszokCollect)

class TContract : public TBean
{
};
TAVORIN_BEAN_TYPES(TContract)

class TContractAddress : public TBean
{
public:
    QString city;
    QString street;
    QString house_nr;
    QString flat_nr;

    QString GetDisplayName() const override;
};
TAVORIN_BEAN_TYPES(TContractAddress)
