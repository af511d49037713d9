#pragma once

#include "BeanListUnit.h"
#include "BeansCompanies.h"

#include <functional>

class QToolButton;

// The contractors (frame 6): manager as a main panel, the program's
// contractor chooser as a child panel.
class TContrahentListFrame : public TBeanListFrameOf<TContrahent>
{
public:
    TContrahentListFrame();

    QPushButton *ImportBtn = nullptr;
    QPushButton *ExportBtn = nullptr;
    QPushButton *ChoseContrahentBtn = nullptr;
    QPushButton *BackBtn = nullptr;
    // The filter bar: one kind ("Rodzaj") and any of the types ("Typ"); a
    // row must have every type ticked.
    QToolButton *ContrahentKindFilter = nullptr;
    QToolButton *ContrahentTypeFilter = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    TExtraSearchColumns GetExtraSearchColumns() override;
    void FilterCallback(TGridFilter &filter, bool &active) override;
    void ApplyFilter(int column, const QString &text) override;
    void ClearBeanFilterClick(bool fromClick) override;
    // The type items from the dictionary, the ticks kept by type.
    void FillTypeFilter();
    void BeforeAdd() override;
    bool CanAdd() override;
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;
    // The program's contractor list follows an added or deleted contractor,
    // so every search box over it finds him at once.
    void AppendListBean(const TBeanPtr &bean) override;
    void RemoveListBean(const TBeanPtr &bean) override;

    void ChoseContrahentBtnClick();
    void ImportBtnClick();
    void ExportBtnClick();
    // "Dodaj" > "Szukaj w BDO": the BDO search panel (499); the contractor
    // made of the firm chosen there opens in the editor in its place.
    void SearchInBdoClick();
    void AfterBdoContrahentSearch(const TContrahentPtr &contrahent);

private:
    bool IsChooser() const;
    void FilterBarChanged();
};

// The chooser protocol: the caller sets the routine, opens child panel 6; the
// list runs it with the chosen contractor (the routine closes the chooser).
TContrahentPtr &ChosenContrahent();
std::function<void()> &OnContrahentChosen();
void OpenContrahentChooser(std::function<void(TContrahentPtr)> take);

// The file of a spreadsheet import (save false) or export (save true); empty
// when the user cancels. Tests put their own in place of the file dialog.
std::function<QString(bool save)> &ContrahentSheetFileChooser();

// The current user may add, change and delete contractors.
bool MayEditContrahents();
// Without that right: tells the user so and answers true.
bool RefusedWithoutRight(const QString &refusal);
inline const QString kNoRightToAddContrahent = QStringLiteral("Nie masz uprawnień aby dodawać kontrahentów.");
inline const QString kNoRightToDeleteContrahent = QStringLiteral("Nie masz uprawnień aby usuwać kontrahentów.");
inline const QString kNoRightToSaveContrahent = QStringLiteral("Nie masz uprawnień aby zapisywać kontrahentów.");
// Without that right: raises the refusal (a store called past its disabled button).
void RequireRight(const QString &refusal);
