#pragma once

// The commune reports of the department and period (290) and the frames that
// ask for the scope of a new report: a half-year one (291) and an annual one
// from 2020 (558).

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCommunal.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

// What the commune and PSZOK report lists share: their messages and the
// deletion, refused for a report a later one took over.
class TCommunalReportListBase : public TBeanListFrameOf<TCommunalReport>
{
public:
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int kind) override;

protected:
    // Shown when a later report took the chosen one over.
    virtual QString TakenOverRefusal() const = 0;
};

class TCommunalReportListFrame : public TCommunalReportListBase
{
public:
    TCommunalReportListFrame();
    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void AddBeanBtnClick() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;

protected:
    QString TakenOverRefusal() const override;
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

// Frame 558: the commune and the kind of contracts of a new annual report;
// "Dalej..." fills it from the register and hands it to the list.
class TBdoCommunalReportAddFrame : public TBeanEditFrameOf<TCommunalReport>
{
public:
    TBdoCommunalReportAddFrame();
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override { return false; }

    void ContinueBtnClick();
    std::function<void(const TCommunalReportPtr &)> OnNext;

    QComboBox *FCommune = nullptr;
    QButtonGroup *FContractKind = nullptr;
    QPushButton *NextBtn = nullptr;

private:
    void Restyle();
};
