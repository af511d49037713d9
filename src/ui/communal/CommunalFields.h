#pragma once

// A contractor chosen on a communal screen: its name, "Wybierz" (the
// contractor chooser, panel 6, closed on a choice) and "szukaj..." over the
// company's cached contractors, in one row.

#include "BeanBase.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class TLookupEdit;

// The largest mass (Mg) or volume (m³) one line of a communal screen takes:
// more is a slip of the keyboard, refused with a message.
constexpr double kLargestCommunalMass = 999999;

class TContrahentField : public QWidget
{
public:
    TContrahentField(QWidget *parent, const QString &chooseText, bool withClear = false);

    QLabel *Name = nullptr;
    QPushButton *Choose = nullptr;
    TLookupEdit *Search = nullptr;
    QToolButton *Clear = nullptr;
    TContrahentPtr Chosen;
    // Runs after every choice of the user.
    std::function<void()> Changed;

    void Take(const TContrahentPtr &contrahent);
    // The search offers the cached contractors (kind 8) as they stand.
    void FillSearch();
    int ChosenId() const;
};
