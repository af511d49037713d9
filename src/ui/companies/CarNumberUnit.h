#pragma once

#include "BeanEditUnit.h"

// One vehicle registration number of a department or contractor, edited in
// memory like a person. A stored text "name(number)" keeps its vehicle name:
// the user edits the number only.
class TCarNumberFrame : public TBeanEditFrameOf<TCarNumber>
{
public:
    TCarNumberFrame();

    QLineEdit *FEditNumber = nullptr;
    // Hidden: the vehicle name of a stored text.
    QLineEdit *FCarName = nullptr;

    // The trimmed name with the number in parentheses, or the number alone.
    QString ComposeNumberText() const;
};
