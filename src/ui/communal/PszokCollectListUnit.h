#pragma once

// The department's PSZOK receipts of the period: before 2020 (405) and in
// their BDO form from 2020 (430). Deleting a receipt deletes its lines with
// it in one write; a receipt whose lines are in BDO is not deleted.

#include "BeanListUnit.h"
#include "BeansCommunal.h"

class TPszokCollectListFrame : public TBeanListFrameOf<TPszokCollect>
{
public:
    explicit TPszokCollectListFrame(bool bdo = false);
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;

private:
    bool m_bdo = false;
};

class TBdoPszokCollectListFrame : public TPszokCollectListFrame
{
public:
    TBdoPszokCollectListFrame() : TPszokCollectListFrame(true) {}
};
