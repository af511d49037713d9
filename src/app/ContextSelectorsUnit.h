#pragma once

#include "BeanBase.h"
#include "LeftMenuTable.h"

#include <QComboBox>
#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// The settings section of the company, department and period the program
// starts with: written when the main window closes, read at the next start.
inline const QString kDefaultContextSection = QStringLiteral("DefaultCDP");

// A selector of the top bar. Only a pick in its drop-down list (a click, or
// Enter on the entry) changes the working context. Over a closed selector the
// arrow keys and typed letters open the list instead of stepping through the
// entries, and the mouse wheel scrolls the window: a step would commit a new
// context, with all its reloading, at every key press.
class TContextComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // Shows or hides one entry of the drop-down list.
    void SetItemHidden(int index, bool hidden);
    bool IsItemHidden(int index) const;
    int VisibleItemCount() const;
    // The user picks an entry in the list (tests).
    void Pick(int index);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// What the working context needs of the main window.
struct TContextHost
{
    std::function<TMenuContext()> MenuContext;
    // Shows a main panel and reloads it.
    std::function<void(int)> OpenMainPanel;
    // Shows a main panel after the unsaved-changes question.
    std::function<void(int)> SwitchMainPanel;
    std::function<void(int)> OpenChildFrame;
    // The leave question of a modified editor before the panels are
    // replaced; true when the change may go on.
    std::function<bool()> ConfirmLeavePanels;
    std::function<int()> CurrentMainPanel;
    // The current main panel was shown from a left-menu button.
    std::function<bool()> CurrentPanelShownFromMenu;
    // The left-menu button of the panel exists and it and its menu are visible.
    std::function<bool(int)> PanelHasVisibleButton;
    std::function<void()> UpdateLeftMenuAccess;
    std::function<void()> RefreshTopMenu;
    std::function<void(bool)> SetTopMenuEnabled;
    std::function<void(bool)> SetMainScrollBoxEnabled;
};

// The working context: the company, department, period and half-year
// selectors of the top bar with the choosers of long lists, and how a
// change of any of them is committed.
class TContextSelectors : public QFrame
{
    Q_OBJECT

public:
    explicit TContextSelectors(QWidget *parent = nullptr);

    TContextHost Host;

    // Company, department and period selectors from the current lists; the
    // period list is read again.
    void SetAllComponentData();
    void RefreshCompanyComboBox();
    void RefreshDepartmentComboBox(bool filterByUser);
    void RefreshPeriodComboBox();

    void SelectCompany(const TCompanyPtr &company);
    void ChangeCompany(const TCompanyPtr &company);
    void SelectDepartment(const TDepartmentPtr &department);
    void ChangeDepartment(const TDepartmentPtr &department) { SelectDepartment(department); }
    void SetCurrentPeriod(const TPeriodPtr &period);
    void ResetPeriodData();
    void RefreshAfterContextChange();
    void ReturnToListPanel();
    // The half-year selector for the main panel just shown.
    void UpdateSemesterVisibility(int mainPanel);

    // The starting period and company: those of the settings file's
    // "DefaultCDP", else the ones marked as default.
    void SelectStartContext();
    // The company, department and period selectors with both chooser buttons.
    void DisableSelectors();
    void EnableSelectors();

    // Event handlers of the selectors.
    void CompanyComboBoxItemSelectionChanged(int index);
    void CompanyComboBoxCloseUp();
    void DepartmentComboBoxItemSelectionChanged(int index);
    void DepartmentComboBoxCloseUp();
    void PeriodComboBoxItemSelectionChanged(int index);
    void PeriodComboBoxCloseUp();
    void SemesterComboBoxItemSelectionChanged(int index);
    void CompanyChoiseClick();
    void DepartmentChoiseClick();

    TContextComboBox *CompanyComboBox = nullptr;
    TContextComboBox *DepartmentComboBox = nullptr;
    TContextComboBox *PeriodComboBox = nullptr;
    TContextComboBox *SemesterComboBox = nullptr;
    QPushButton *CompanyChoise = nullptr;
    QPushButton *DepartmentChoise = nullptr;
    QLabel *UserLabel = nullptr;
    QLabel *LoginLabel = nullptr;

    bool SelectionPending() const { return m_selectionPending; }

private:
    void MarkPermittedCompanies();
    void MarkPermittedDepartments(const TCompanyPtr &company);
    void CommitCompany();
    void CommitDepartment();
    void CommitPeriod();
    void CommitGuarded(TContextComboBox *selector, const std::function<void()> &commit);
    void SetSelectorsEnabled(bool enabled);
    int ReadDefaultId(const QString &key) const;
    // Whether a pick may go on after the leave question of a modified
    // editor; put back to `current` when not.
    bool MayLeavePanels(QComboBox *selector, int current);

    // The entries of the selectors, index by index (nil for a notice entry).
    TCompanyList m_companyEntries;
    TDepartmentList m_departmentEntries;
    // The user's departments of the current company, as last read.
    TDepartmentList m_userDepartments;
    bool m_selectionPending = false;
};

// Main panels of the fee screens, on which the half-year selector appears
// for the years kept in half-years.
bool IsHalfYearFeePanel(int panel);
