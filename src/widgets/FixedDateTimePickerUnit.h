#pragma once

#include <QDateEdit>

class QCheckBox;

// A date picker with an optional check box (a date that may be left unset).
// Its checked state follows the box at once, also when the user only
// toggles the box without touching the date.
class TFixedDateTimePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit TFixedDateTimePicker(QWidget *parent = nullptr);

    void SetShowCheckbox(bool show);
    bool ShowCheckbox() const { return m_showCheckbox; }
    // True without a check box.
    bool Checked() const;
    void SetChecked(bool checked);

    QCheckBox *CheckBox = nullptr;

Q_SIGNALS:
    void CheckedChanged(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceCheckBox();

    bool m_showCheckbox = false;
};
