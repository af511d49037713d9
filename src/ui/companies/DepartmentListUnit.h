#pragma once

#include "BeanListUnit.h"

#include <functional>

// Frame 2: the departments of the current company (the cached list), with
// their editor (frame 115) and the places of business of the company's BDO
// account added in one step.
class TDepartmentListFrame : public TBeanListFrameOf<TDepartment>
{
public:
    TDepartmentListFrame();

    QPushButton *GetMpdFromBdoBtn = nullptr;
    QPushButton *ImportBtn = nullptr;
    QPushButton *ExportBtn = nullptr;

    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void BeforeLoad() override;
    QString GetListMessage(int kind) override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;
    void AfterAdd() override;
    void AfterEdit() override;
    void PlaceButtons() override;
    void GetMpdFromBdoClick();
    void ExportDepartmentClick();
    void ImportDepartmentClick();

    // The register's unit of the text (trimmed, case ignored; the last that
    // matches), nil when none.
    static TVoivodshipPtr MatchVoivodship(const QString &name);
    static TPoviatPtr MatchPoviat(const QString &name, const TVoivodshipPtr &voivodship);
    static TCommunePtr MatchCommune(const QString &name, const TPoviatPtr &poviat);

protected:
    void AddDepartmentColumns(TColumnConfigArray columns);
};

// Frame 79: the same list as a chooser of the current department; other
// screens let the user tick several departments in its selection column.
class TDepartmentChooseListFrame : public TDepartmentListFrame
{
public:
    TDepartmentChooseListFrame();

    QPushButton *SelectDepartmentButton = nullptr;
    QPushButton *BackDepartmentButton = nullptr;

    void InitColumns() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void BeanGridDblClickCell(int row, int column) override;
    void SelectDepartmentButtonClick();
    void ChooseDepartment(const TDepartmentPtr &department);
    // Another screen's choice of a department (a card's receiver): "Wybierz" hands the department
    // to `choose` instead of making it the current one; it holds while the list stays shown.
    void SetOnChoose(std::function<void(const TDepartmentPtr &)> choose) { m_onChoose = std::move(choose); }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    std::function<void(const TDepartmentPtr &)> m_onChoose;
};

// The file of a department sheet import (save false) or export (save true);
// empty when the user cancels. Tests put their own in place of the dialog.
std::function<QString(bool save)> &DepartmentSheetFileChooser();
// Opens an exported sheet (the system's program for it).
std::function<void(const QString &)> &OpenExportedDepartmentSheet();
