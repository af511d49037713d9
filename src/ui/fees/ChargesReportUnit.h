#pragma once

// "Raport opłat środowiskowych" (panels 38, 43 and 48, the "Sprawozdanie" of
// the air, water and wastewater fee menus): the administrative area whose
// statement is printed. The voivodships offered are those of the company's
// departments with fee objects; with the setting FeeReportCommune a poviat or
// a commune of those departments may be chosen instead.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class TVoivodship;
class TPoviat;
class TCommune;
class TCompany;

class TChargesReportFrame : public TBaseFrame
{
public:
    explicit TChargesReportFrame(QWidget *parent = nullptr);
    void ResetFrame() override;

    // "Generuj": the area chosen by the type, handed to the print entry.
    void PrintOplatyReportButtonClick();

    QLabel *TitleLabel = nullptr;
    QWidget *FType = nullptr; // "Generuj według:" with its three choices
    QButtonGroup *FTypeGroup = nullptr;
    QLabel *LVoivodship = nullptr;
    QComboBox *FVoivodship = nullptr;
    // Where the voivodships come from and, when the list lacks one, which data is missing.
    QLabel *Hint1 = nullptr;
    // "Dane firmy...": the company's editor, while the company's address names no voivodship.
    QPushButton *CompanyDataBtn = nullptr;
    QLabel *LPoviat = nullptr;
    QComboBox *FPoviat = nullptr;
    QLabel *LCommune = nullptr;
    QComboBox *FCommune = nullptr;
    QPushButton *PrintOplatyReportButton = nullptr;
    // What the statement of every area leaves out and why (the vehicles of a
    // company whose address names no voivodship); hidden when nothing.
    QLabel *FOmittedL = nullptr;

    // "Dane firmy...": the editor of the working company; once it is saved the list is read again.
    void CompanyDataBtnClick();

private:
    // The voivodships offered, the hint and what the statements leave out, as stored now.
    void LoadVoivodships();
    void ShowOmitted(const TCompany &company);
    void ApplyType();
    void VoivodshipChosen();
    void PoviatChosen();

    std::vector<std::shared_ptr<TVoivodship>> m_voivodships;
    std::vector<std::shared_ptr<TPoviat>> m_poviats;
    std::vector<std::shared_ptr<TCommune>> m_communes;
};
