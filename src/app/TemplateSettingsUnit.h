#pragma once

#include "BeanBase.h"
#include "SettingsBaseUnit.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Tab "Numeracja dokumentów" (336): the numbering pattern of a department's
// document kind and the next values of its yearly and monthly counters, each
// saved by its own button.
class TTemplateSettingsFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TTemplateSettingsFrame(QWidget *parent = nullptr);

    void InitFrame() override;
    void ResetFrame() override;
    void FCompanyItemSelectionChanged();
    void FDepartmentItemSelectionChanged();
    void FPatternChange();
    // "Przykładowy numer:" of the pattern in the year and month chosen.
    void ShowExample();
    void SaveTemplateBtnClick();
    void SaveYearNumberBtnClick();
    void SaveMonthNumberBtnClick();
    // The kind of the chosen item of "Rodzaj dokumentu".
    int ChosenKind() const;

    QComboBox *FCompany = nullptr;
    QComboBox *FDepartment = nullptr;
    QComboBox *FCardType = nullptr;
    QGroupBox *TemplateGroup = nullptr;
    QLineEdit *FPattern = nullptr;
    QList<QPushButton *> TokenButtons; // by TNumberingToken
    QLabel *LExample = nullptr;
    QPushButton *SaveTemplateBtn = nullptr;
    QGroupBox *YearGroup = nullptr;
    QComboBox *FPeriod = nullptr;
    QSpinBox *FYearNumber = nullptr;
    QPushButton *SaveYearNumberBtn = nullptr;
    QGroupBox *MonthGroup = nullptr;
    QComboBox *FYear = nullptr;
    QComboBox *FMonth = nullptr;
    QSpinBox *FMonthNumber = nullptr;
    QPushButton *SaveMonthNumberBtn = nullptr;

private:
    void ChooseDepartments(bool selectWorking);
    void Load();
    void LoadYearCounter();
    void LoadMonthCounter();
    void MarkChanged();
    void SaveCounter(const TCardNumberPtr &counter, QSpinBox *box);
    TDepartmentPtr ChosenDepartment() const;

    TCompanyList m_companies;
    TDepartmentList m_departments;
    TCardTemplatePtr m_template;
    TCardNumberPtr m_yearCounter;
    TCardNumberPtr m_monthCounter;
};
