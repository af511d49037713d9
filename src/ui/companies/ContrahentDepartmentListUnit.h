#pragma once

#include "BeanListUnit.h"
#include "BeansCompanies.h"

#include <functional>

// The departments of one contractor (frame 571): inside the contractor
// editor, and as the chooser of a contractor's place of business.
class TContrahentDepartmentListFrame : public TBeanListFrameOf<TContrahentDep>
{
public:
    TContrahentDepartmentListFrame();

    QPushButton *ChooseBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void SetContrahent(const TContrahentPtr &contrahent);
    // The routine "Wybierz" runs with the chosen department.
    void SetOnChoose(std::function<void(const TContrahentDepPtr &)> choose) { m_onChoose = std::move(choose); }

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    void BeforeAdd() override;
    bool CanAdd() override;
    void AfterAdd() override;
    void DeleteBeanBtnClick() override;

private:
    TContrahentPtr m_contrahent;
    std::function<void(const TContrahentDepPtr &)> m_onChoose;
};
