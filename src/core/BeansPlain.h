#pragma once

// Beans: plain objects that are no beans.

#include "BeanBase.h"

// ================================================================ plain objects (no beans)
// Declared empty until the layer that fills one of them defines it (and
// removes it here).

class TWastecodeCommune
{
};
class TDepartmentCommune
{
};
class TBdoUpdateProgres
{
};
class TDoseReport
{
};
class TSubSearchFilter
{
};
class TWasteMovingCatalogSearchFilter
{
};
class TZseieSearchFilter
{
};
class TKeoBilansData
{
};
class TKezseieBilansData
{
};
// A person known from the department's metal-scrap receipt forms.
class TFPomPerson
{
public:
    TFixedText<100> surname;
    TFixedText<13> pesel;
    TFixedText<50> document_number;
    TFixedText<255> address1;
    TFixedText<255> address2;
};
class TKpoSearchResult
{
};

// The product chooser's criteria.
class TProductFilter
{
public:
    bool only_weighed = false;
    bool second_flag = false; // set by callers, not read by the product list
    bool only_zseie = false;
    bool only_scrap = false;
    bool only_material = false;
    TWasteCodePtr wastecode;
    int product_type = 255; // 255: any

    // The four flags off, no waste code, any type; the raw-material flag stays.
    void ClearCriteria();
};
