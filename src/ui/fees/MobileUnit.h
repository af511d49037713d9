#pragma once

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// "Lista pojazdów" of the vehicle menu (161): the company's live vehicles.
class TMobileListFrame : public TBeanListFrameOf<TMobile>
{
public:
    TMobileListFrame();

    QPushButton *ImportContrahent = nullptr;
    QPushButton *ExportContrahent = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
    void PlaceButtons() override;
    // The vehicles of the sheet, checked against each other and the stored
    // ones, stored in one write, or none of them.
    void ImportContrahentClick();
    void ExportContrahentClick();
};

// One vehicle (164): name, registration number, the period of use, the
// engine class chosen in the tree (207) and the fuels it burns.
class TMobileFrame : public TBeanEditFrameOf<TMobile>
{
public:
    TMobileFrame();

    QLineEdit *FName = nullptr;
    QLineEdit *FRegistrationNumber = nullptr;
    QDateEdit *FStartDate = nullptr;
    QDateEdit *FEndDate = nullptr;
    QLabel *FEngineL = nullptr;
    QPushButton *SelectEngineBtn = nullptr;
    QListWidget *FFuelTypes = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    // The receiver of the engine chooser: false keeps the chooser open.
    bool EngineChosen(const TMobileEnginePtr &engine);

private:
    void ShowEngine();
    void ShowFuels(const QList<int> &checked);
    QList<int> CheckedFuels() const;

    TMobileEnginePtr m_engine;
};

// "Rodzaje silników" (207): the engine classes in a tree; "Wybierz", Enter
// or a double click on a class hands it to the opener.
class TMobileEngineChoiceFrame : public TBaseFrame
{
public:
    TMobileEngineChoiceFrame();

    QTreeWidget *EngineTree = nullptr;
    QPushButton *SelectEngineButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *CollapseEngineTree = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void SelectEngineButtonClick();
};

// The opener's routine run with the engine chosen; false keeps the chooser open.
std::function<bool(const TMobileEnginePtr &)> &OnMobileEngineChosen();
