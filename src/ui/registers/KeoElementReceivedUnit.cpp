/*
 * Offers the commune of origin for communal waste codes, from 2017 on.
 */
#include "KeoElementReceivedUnit.h"

#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"

bool TKeoElementReceivedFrame::IsCommunalReceiptVisible() const
{
    return Year() > 2016 && WasteCode() && WasteCode()->communal;
}
