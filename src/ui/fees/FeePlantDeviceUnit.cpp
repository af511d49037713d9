/*
 * Edits a protective device's name, tying one text box to the bean through callbacks that show,
 * store and compare it.
 */
#include "FeePlantDeviceUnit.h"

#include <QLineEdit>

TFeePlantDeviceFrame::TFeePlantDeviceFrame()
{
    CaptionLabel->setText(QStringLiteral("Urządzenie ochronne"));
    FName = NewTextEdit(FieldsPanel, 255, [this] { CheckModified(); });
    FName->setFixedHeight(28);
    AddCustomField(
        QStringLiteral("Nazwa urządzenia"), FName, true,
        [this](const TBean &bean) { FName->setText(Of(bean).name.text()); },
        [this](TBean &bean) { Of(bean).name = FName->text(); },
        [this](const TBean &bean) { return FName->text() != Of(bean).name.text(); });
    // Trimming serves this check alone: a name of blanks is refused.
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę urządzenia ochronnego"));
    resize(600, 200);
}
