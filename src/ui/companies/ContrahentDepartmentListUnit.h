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
    QPushButton *GetMpdFromBdoBtn = nullptr;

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
    // "Dodaj" > "Szukaj w BDO": a place of business of the contractor's BDO
    // company becomes a new department in the editor.
    void SearchInBdoClick();
    // "Pobierz z BDO": every place of the contractor's BDO company that no
    // department holds becomes one, stored at once.
    void GetMpdFromBdo();

private:
    // Only a contractor linked with BDO has places there (else the user is told).
    bool Synchronized() const;
    TContrahentPtr m_contrahent;
    std::function<void(const TContrahentDepPtr &)> m_onChoose;
};
