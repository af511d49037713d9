#pragma once

// Beans: packaging.

#include "BeanBase.h"

// ================================================================ packaging

TAVORIN_PLAIN_BEAN(TAgreement)
TAVORIN_PLAIN_BEAN(TAgreementListForEdit)
TAVORIN_PLAIN_BEAN(TPackCampaign)
TAVORIN_PLAIN_BEAN(TPackSettings)
TAVORIN_PLAIN_BEAN(TPackCard)
TAVORIN_PLAIN_BEAN(TPackCardElement)
TAVORIN_PLAIN_BEAN(TPackCardType)
TAVORIN_PLAIN_BEAN(TPackFee)
TAVORIN_PLAIN_BEAN(TPackDpo)
TAVORIN_PLAIN_BEAN(TPackDpoElement)
TAVORIN_PLAIN_BEAN(TPackRecycled)
TAVORIN_PLAIN_BEAN(TPackOsop1Element)
TAVORIN_PLAIN_BEAN(TPackProductElement)
TAVORIN_PLAIN_BEAN(TPackStats)
TAVORIN_PLAIN_BEAN(TProdStatsElement)
