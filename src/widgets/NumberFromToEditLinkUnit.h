#pragma once

#include "GridEditLinkUnit.h"

class QDoubleSpinBox;

// The number-range filter editor.
class TNumberFromToEditLink : public TGridEditLink
{
    Q_OBJECT

public:
    explicit TNumberFromToEditLink(QObject *parent = nullptr);

    double MinValue = 0;
    double MaxValue = 0;
    // Decimals of the next opening only (0: four); set each time the editor is handed out.
    int CustomPrecision = 0;

    QDoubleSpinBox *FromEdit = nullptr;
    QDoubleSpinBox *ToEdit = nullptr;

    void SetProperties() override;
    QString GetEditorValue() const override;
    void SetEditorValue(const QString &value) override;

protected:
    void BuildControls() override;
    void ShowAllClicked(bool checked) override;

private:
    void ValueChanged();
};
