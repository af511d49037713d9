#pragma once

// The pages "Odpady", "ZSEiE" and "Baterie" of the register's "Sprawozdania":
// each collects the parameters of a yearly report, checks them and prints.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class TVoivodship;
class TPoviat;
class TCommune;

// "Zestawienie zbiorcze o odpadach": by voivodship, poviat, commune or the
// current department. The areas offered are those of the company's
// departments, of its produced entries and of its community entries.
class TZZReportFrame : public TBaseFrame
{
public:
    explicit TZZReportFrame(QWidget *parent = nullptr);
    void ResetFrame() override;
    void PrintReportBtnClick();

    enum { kByVoivodship, kByPoviat, kByCommune, kByDepartment };

    QLabel *TitleLabel = nullptr;
    QButtonGroup *FType = nullptr;
    QLabel *LVoivodship = nullptr;
    QComboBox *FVoivodship = nullptr;
    QLabel *Hint1 = nullptr;
    QLabel *LPoviat = nullptr;
    QComboBox *FPoviat = nullptr;
    QLabel *LCommune = nullptr;
    QComboBox *FCommune = nullptr;
    QLabel *LPerson = nullptr;
    QComboBox *FPerson = nullptr;
    QPushButton *PrintReportBtn = nullptr;

private:
    void FTypeClick();
    void LoadAreaLists();
    void VoivodshipChosen();
    void PoviatChosen();
    std::vector<std::shared_ptr<TVoivodship>> CollectVoivodships();
    std::vector<std::shared_ptr<TPoviat>> CollectPoviats(const std::shared_ptr<TVoivodship> &voivodship);
    std::vector<std::shared_ptr<TCommune>> CollectCommunes(const std::shared_ptr<TPoviat> &poviat);
    void FillAreaBoxes(bool voivodships, bool poviats);

    std::vector<std::shared_ptr<TVoivodship>> m_voivodships;
    std::vector<std::shared_ptr<TPoviat>> m_poviats;
    std::vector<std::shared_ptr<TCommune>> m_communes;
    TPersonList m_persons;
};

// "Sprawozdanie o zebranym ZSEiE": the half-year form before 2018, the
// yearly form from 2018.
class TZSEiEReportFrame : public TBaseFrame
{
public:
    explicit TZSEiEReportFrame(QWidget *parent = nullptr);
    void ResetFrame() override;
    void PrintZseieReportButtonClick();

    QLabel *TitleLabel = nullptr;
    QComboBox *FZseiePerson = nullptr;
    QWidget *ZRRadioGroupBox = nullptr;
    QButtonGroup *ZRRadioGroup = nullptr;
    QPushButton *PrintZseieReportButton = nullptr;

private:
    TPersonList m_persons;
};

// "Sprawozdanie o zebranych bateriach": for a voivodship of the company's
// departments.
class TBatteryReportFrame : public TBaseFrame
{
public:
    explicit TBatteryReportFrame(QWidget *parent = nullptr);
    void ResetFrame() override;
    void PrintBatteryReportButtonClick();

    QLabel *TitleLabel = nullptr;
    QComboBox *FBatteryVoivodship = nullptr;
    QComboBox *FBatteryPerson = nullptr;
    QPushButton *PrintBatteryReportButton = nullptr;

private:
    std::vector<std::shared_ptr<TVoivodship>> m_voivodships;
    TPersonList m_persons;
};
