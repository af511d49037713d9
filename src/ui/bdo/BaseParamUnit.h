#pragma once

// Child panel 551: asks the user for one value, a number or a text, and
// hands control back to the caller with "Dalej". The prompt neither checks
// nor closes itself: the continuation reads the value and puts the next
// panel in its place.

#include "BaseFrameUnit.h"

#include <functional>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TBaseParamFrame : public TBaseFrame
{
public:
    explicit TBaseParamFrame(QWidget *parent = nullptr);

    QLabel *LCaption = nullptr;
    QLabel *LParameter = nullptr;
    QDoubleSpinBox *FDoubleParameter = nullptr;
    QLineEdit *FStringParameter = nullptr;
    QPushButton *SaveBeanBtn = nullptr;
    QPushButton *CloseBeanBtn = nullptr;

    void SetHeader(const QString &text);
    void SetParameterCaption(const QString &text);
    // 0 the number field, 1 the text field (emptied first); anything else
    // shows neither.
    void SetParameterKind(int kind);
    // The text as typed, an empty one too.
    QString GetTextParameter() const;
    double GetDoubleParameter() const;
    void SetOnNext(std::function<void()> next) { m_next = std::move(next); }

    // "Dalej": the continuation.
    void SaveBeanBtnClick();

private:
    std::function<void()> m_next;
};
