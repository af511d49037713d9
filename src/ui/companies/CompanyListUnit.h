#pragma once

#include "BeanListUnit.h"

// Frame 1: the user's own companies (the cached company list), with their
// editor (frame 114) and the ZVK export.
class TCompanyListFrame : public TBeanListFrameOf<TCompany>
{
public:
    TCompanyListFrame();

    QPushButton *ZvkExportBtn = nullptr;
    // Asks for the file of the ZVK export (empty: cancelled).
    std::function<QString()> AskExportFileName;

    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void BeforeLoad() override;
    QString GetListMessage(int kind) override;
    bool CanAdd() override;
    void DeleteBeanBtnClick() override;
    void AfterAdd() override;
    void AfterEdit() override;
    void PlaceButtons() override;
    void ZvkExportBtnClick();
};

// Frame 206: the same list as a chooser of the current company.
class TCompanyChooseListFrame : public TCompanyListFrame
{
public:
    TCompanyChooseListFrame();

    QPushButton *SelectCompanyButton = nullptr;
    QPushButton *BackCompanyButton = nullptr;

    void ResetFrame() override;
    void PlaceButtons() override;
    void BeanGridDblClickCell(int row, int column) override;
    void SelectCompanyButtonClick();
    void ChooseCompany(const TCompanyPtr &company);
};
