#pragma once

// The sewage-sludge cards of the department and period: list 201 and the
// card's data in editor 90.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;

class TKekosListFrame : public TBeanListFrameOf<TKekos>
{
public:
    TKekosListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    QString GetListMessage(int kind) override;
    void PlaceButtons() override;

    // "Drukuj": the print options of the selected card.
    void PrintKekosBtnClick();

    QPushButton *PrintKekosBtn = nullptr;
};

class TKekosFrame : public TBeanEditFrameOf<TKekos>
{
public:
    TKekosFrame();
    void ShowBean(const TBeanPtr &bean) override;

    // "Oblicz średnią z badań": the card's values become the mean of its tests.
    void CountAveragesBtnClick();
    // "Drukuj": the print options of the card.
    void PrintKekosBtnClick();

    QLineEdit *FNumber = nullptr;
    QPlainTextEdit *FTreatmentType = nullptr;
    QGroupBox *Treatment2015GB = nullptr;
    QButtonGroup *FSalmonella = nullptr;
    QButtonGroup *FWasteForm = nullptr;
    QPushButton *CountAveragesBtn = nullptr;
    QPushButton *PrintKekosBtn = nullptr;

protected:
    TWasteCodePtr NumberingWasteCode() const override;
};
