#pragma once

// Panel 71, "Sprawozdanie o pojazdach": the yearly vehicle statement (ZKEP)
// with its preparer; when the year's KEP transfers went to shredding, child
// panel 350, "Informacje o strzępieniu", takes each shredder operator's
// shares first. Shares typed for a department and year come back in its next
// generation once a statement was printed.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class QTableWidget;
class TZKepReportParameter;

class TZkepReportFrame : public TBaseFrame
{
public:
    explicit TZkepReportFrame(QWidget *parent = nullptr);

    QComboBox *FPerson = nullptr;
    QPushButton *PrintKepReportButton = nullptr;

    void ResetFrame() override;
    void PrintKepReportButtonClick();

private:
    void Print(TZKepReportParameter &parameter);

    TPersonList m_persons;
};

class TZkepReportShredderFrame : public TBaseFrame
{
public:
    explicit TZkepReportShredderFrame(QWidget *parent = nullptr);

    QTableWidget *ShredderGrid = nullptr;
    QPushButton *PrintReportBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // What the report frame hands over before the panel is reset.
    std::shared_ptr<TZKepReportParameter> Parameter;
    std::function<void()> OnPrint;

    void ResetFrame() override;
    void PrintReportBtnClick();

private:
    void ShareEdited(int row, int column);
    void ShowRow(int row);
    bool m_filling = false;
};
