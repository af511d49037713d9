#pragma once

// The reports of a selective collection point (PSZOK) of the department and
// period (299) and the choice of the commune of a new one (300).

#include "BeanEditUnit.h"
#include "BeansCommunal.h"
#include "CommunalReportListUnit.h"

#include <functional>

class QComboBox;
class QPushButton;

class TPszokReportListFrame : public TCommunalReportListBase
{
public:
    TPszokReportListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void AddBeanBtnClick() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;

protected:
    QString TakenOverRefusal() const override;
};

class TPszokReportAddFrame : public TBeanEditFrameOf<TCommunalReport>
{
public:
    TPszokReportAddFrame();
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override { return false; }

    // "Dalej": the report of the commune with its lines from the register.
    void ContinueBtnClick();
    std::function<void(const TCommunalReportPtr &)> OnNext;

    QComboBox *FCommune = nullptr;
    QPushButton *NextBtn = nullptr;
};
