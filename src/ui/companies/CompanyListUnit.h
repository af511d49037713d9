#pragma once

#include "ActionResultUnit.h"
#include "BeanListUnit.h"

class QAction;

// Frame 1: the user's own companies (the cached company list), with their
// editor (frame 114) and the ZVK export.
class QFileDialog;

class TCompanyListFrame : public TBeanListFrameOf<TCompany>
{
public:
    TCompanyListFrame();

    QPushButton *ZvkExportBtn = nullptr;
    // "Odśwież nazwy": the menu items "Firm" and "MPD".
    QPushButton *RefreshNamesBtn = nullptr;
    QAction *Firm1 = nullptr;
    QAction *LdCheckKeoMenu = nullptr;
    // Shows the save dialog of the ZVK export ("Plik tekstowy (*.txt)", the
    // extension "txt" added) and answers the file chosen (empty: cancelled);
    // tests answer the dialog in its place.
    std::function<QString(QFileDialog &)> RunExportFileDialog;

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
    // The names of the BDO firms and places of business mirrored here,
    // fetched again from BDO in the progress panel.
    void Firm1Click();
    void LdCheckKeoMenuClick();
    static TActionResult UpdateBdoCompany(const std::shared_ptr<TBdoCompany> &company);
    static TActionResult UpdateBdoEup(const std::shared_ptr<TBdoDepartment> &department);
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
