#pragma once

// "Kontenery" › "Lista transportów" (418): the planned transports (417),
// from which the transports of one day make a waybill (420), and the
// waybills (419), each printed.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansContainers.h"
#include "PageMenuFrameUnit.h"

class QComboBox;
class QPushButton;

class TContainerTransportListFrame : public TBeanListFrameOf<TContainerTransport>
{
public:
    TContainerTransportListFrame();

    QPushButton *AddToWaybillBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    // The list edits nothing: a waybill is made from its ticked rows.
    void BeanGridDblClickCell(int, int) override {}
    void EditBeanBtnClick() override {}
    void AddToWaybillBtnClick();
};

class TContainerWaybillListFrame : public TBeanListFrameOf<TContainerWaybill>
{
public:
    TContainerWaybillListFrame();

    QPushButton *PrintWaybillBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    void BeanGridDblClickCell(int, int) override {}
    void EditBeanBtnClick() override {}
    void PrintWaybillBtnClick();
};

// The vehicle of a new waybill; storing it executes its transports.
class TContainerWaybillFrame : public TBeanEditFrameOf<TContainerWaybill>
{
public:
    TContainerWaybillFrame();

    QLineEdit *FNumber = nullptr;
    QComboBox *FDustcar = nullptr;

    bool HasChanges() override { return false; }
    bool ValidateInput() override;

protected:
    QDate NumberingDate() const override;
};

class TContainerTransportMenuFrame : public TPageMenuFrame
{
public:
    TContainerTransportMenuFrame();

    void InitFrame() override;
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;

private:
    // Refreshed since the menu was last shown, one flag a page.
    bool m_refreshed[2] = {false, false};
    void RefreshPage(int index);
};
