#pragma once

// The commune reports of the department and period (290) and the frame that
// asks for the scope of a new half-year report (291).

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCommunal.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

// The messages of the commune and PSZOK report lists: nothing ticked, the
// deletion's question, the deletion done.
QString CommunalReportListMessage(int kind);

class TCommunalReportListFrame : public TBeanListFrameOf<TCommunalReport>
{
public:
    TCommunalReportListFrame();
    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void AddBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    QString GetListMessage(int kind) override;
};

class TCommunalReportAddFrame : public TBeanEditFrameOf<TCommunalReport>
{
public:
    TCommunalReportAddFrame();
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override { return false; }

    // "Dalej...": the report with its scope and its lines from the register.
    void ContinueBtnClick();
    // Runs with the new report (the list closes this frame and opens the editor).
    std::function<void(const TCommunalReportPtr &)> OnNext;

    QComboBox *FCommune = nullptr;
    QButtonGroup *FSemester = nullptr;
    QButtonGroup *FCommuneKind = nullptr;
    QCheckBox *FZeroReport = nullptr;
    QPushButton *NextBtn = nullptr;

private:
    int Version() const;
    void Restyle();
};
