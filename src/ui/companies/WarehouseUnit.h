/*
 * Pairs the warehouse list, whose delete asks first whether the warehouse may go, with the editor
 * of its one field, the name.
 */
#pragma once

// The warehouses of the current department: list 123 and editor 124.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCompanies.h"

class TWarehouseListFrame : public TBeanListFrameOf<TWarehouse>
{
public:
    TWarehouseListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
};

class TWarehouseFrame : public TBeanEditFrameOf<TWarehouse>
{
public:
    TWarehouseFrame();
    QLineEdit *FName = nullptr;
};
