#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// "Zużycie paliwa" of the vehicle menu (212): the fuel the company's vehicles
// took in the period, with the import of a sheet of intakes.
class TMobileFuelUsedListFrame : public TBeanListFrameOf<TMobileFuelUsed>
{
public:
    TMobileFuelUsedListFrame();

    QPushButton *PrintBtn = nullptr;
    QPushButton *PrintCostBtn = nullptr;
    QPushButton *ImportContrahent = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void PlaceButtons() override;
    // Reads the sheet and stores every entry in one write, or none.
    void ImportFile(const QString &file);
    // "Koszty": the period's entries with their costs into a sheet.
    void PrintCostBtnClick();
};

// One intake (163): date, vehicle, one of its fuels, litres, cost and document.
class TMobileFuelUsedFrame : public TBeanEditFrameOf<TMobileFuelUsed>
{
public:
    TMobileFuelUsedFrame();

    QDateEdit *FDate = nullptr;
    QComboBox *FMobile = nullptr;
    QComboBox *FMobileFuel = nullptr;
    QDoubleSpinBox *FExpend = nullptr;
    QDoubleSpinBox *FCfPrice = nullptr;
    QLineEdit *FComment = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    void FillMobiles(int selectedId);
    void FillFuels(int selectedId);
    TMobilePtr ChosenMobile() const;
    TMobileFuelPtr ChosenFuel() const;

    TMobileFuelList m_fuels;
};
