#pragma once

class QFormLayout;
class QWidget;

// Shows or hides a form row (the row of `widget`, its caption or its field). A hidden row is out
// of the form until shown again at its place.
void SetFormRowVisible(QFormLayout *form, QWidget *widget, bool visible);
bool IsFormRowHidden(QFormLayout *form, QWidget *widget);
