/*
 * Declares a filter pop-up with two radio buttons whose state is read and set as filter text; with
 * neither button checked the editor gives an empty text.
 */
#pragma once

#include "GridEditLinkUnit.h"

class QButtonGroup;
class QRadioButton;

// The yes/no filter editor.
class TBooleanEditLink : public TGridEditLink
{
    Q_OBJECT

public:
    explicit TBooleanEditLink(QObject *parent = nullptr);

    QRadioButton *YesBtn = nullptr;
    QRadioButton *NoBtn = nullptr;

    QString GetEditorValue() const override;
    void SetEditorValue(const QString &value) override;

protected:
    void BuildControls() override;
    void ShowAllClicked(bool checked) override;

private:
    void Choose(QRadioButton *button);
    QButtonGroup *m_group = nullptr;
};
