/*
 * Builds the form for one installation and stores what it holds. The constructor lays out two
 * pages, base data and emitted substances, and ties the inputs to plant fields; the quantity input
 * also goes into m_numbers, which ValidateInput checks after the base class has passed the form.
 * The unit typed in FEntity is handed to the substance grid as well.
 */
#include "FeeAirConditionUnit.h"

#include "DataDao.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QLineEdit>

TFeeAirConditionFrame::TFeeAirConditionFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Klimatyzacja"));
    SavedMessage = QStringLiteral("Dane klimatyzacji zostały zapisane.");
    AddPage(QStringLiteral("Dane\npodstawowe"));
    FDepartment = AddPlantDepartmentField(*this);
    FName = AddTextField(QStringLiteral("Nazwa instalacji"), &TFeePlant::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę instalacji"));
    AddSourceNameField(QStringLiteral("Należy wprowadzić nazwę źródła"));
    AddPlantDepartmentRule(*this, FDepartment);

    BeginGroup(QStringLiteral("Zużycie surowców, materiałów, ilość produktów lub inna wielkość"));
    FEntity = AddTextField(QStringLiteral("Jednostka"), &TFeePlant::entity);
    FEntity->setObjectName(QStringLiteral("FEntity"));
    FComment = AddTextField(QStringLiteral("Adnotacja"), &TFeePlant::comment);
    FComment->setObjectName(QStringLiteral("FComment"));
    FMass = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zużycie"), 4, [](const TBean &b) { return Of(b).mass; },
        [](TBean &b, double v) { Of(b).mass = v; });
    FMass->setObjectName(QStringLiteral("FMass"));
    EndGroup();

    AddPage(QStringLiteral("Emitowane\nsubstancje"));
    AddSubstanceGrid(false, [this] { return FEntity->text().trimmed(); });

    // The plant is overwritten once SaveFeePlant has returned, so whatever the save set on the
    // copy gets back to the form.
    Store = [](TFeePlant &plant) {
        auto stored = std::make_shared<TFeePlant>(plant);
        ConnectedDao().SaveFeePlant(stored);
        plant = *stored;
    };
    resize(620, 400);
}

bool TFeeAirConditionFrame::ValidateInput()
{
    // The base class goes first and its refusal ends the check, so the number message below does
    // not follow it.
    if (!TFeePlantEditFrame::ValidateInput())
        return false;
    QString refusal;
    if (QLineEdit *refused = RefusedFeeNumber(m_numbers, &refusal)) {
        MarkError(refused);
        MainServices().ShowInfo(refusal);
        return false;
    }
    return true;
}
