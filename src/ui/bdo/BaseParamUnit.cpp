/*
 * Builds a small prompt panel holding one value, typed either into a number box or into a text
 * line that lies over the same spot. The caller sets the heading, the caption and the kind of
 * value, then stores a continuation. The confirm button runs that continuation, which fetches the
 * value through the getters, while the cancel button closes the panel without running it. Both
 * inputs stay hidden until a kind is set, so that call has to come before the user can type.
 */
#include "BaseParamUnit.h"

#include "BeanEditUnit.h"
#include "MainServicesUnit.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TBaseParamFrame::TBaseParamFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(420, 170);
    LCaption = new QLabel(MainPanel);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    SetTag(LCaption, 6);
    LCaption->setGeometry(10, 10, 400, 30);
    LCaption->setAlignment(Qt::AlignCenter);
    LParameter = new QLabel(QStringLiteral("Informacje dodatkowe"), MainPanel);
    LParameter->setObjectName(QStringLiteral("LParameter"));
    SetTag(LParameter, 1);
    LParameter->setGeometry(20, 60, 380, 20);
    FDoubleParameter = new QDoubleSpinBox(MainPanel);
    FDoubleParameter->setObjectName(QStringLiteral("FDoubleParameter"));
    FDoubleParameter->setDecimals(4);
    FDoubleParameter->setSingleStep(1.0);
    FDoubleParameter->setRange(-1e12, 1e12);
    // Shares its top left corner (20, 84) with FStringParameter, so at most one of the two may be
    // visible; SetParameterKind hides both before it shows one.
    FDoubleParameter->setGeometry(20, 84, 160, 26);
    FStringParameter = new QLineEdit(MainPanel);
    FStringParameter->setObjectName(QStringLiteral("FStringParameter"));
    FStringParameter->setGeometry(20, 84, 300, 26);
    SaveBeanBtn = new QPushButton(QStringLiteral("Dalej"), MainPanel);
    SaveBeanBtn->setObjectName(QStringLiteral("SaveBeanBtn"));
    CloseBeanBtn = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    CloseBeanBtn->setObjectName(QStringLiteral("CloseBeanBtn"));
    int left = 230;
    for (QPushButton *button : {SaveBeanBtn, CloseBeanBtn}) {
        SetTag(button, 1);
        button->setGeometry(left, 126, 80, 30);
        left += 90;
    }
    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveBeanBtnClick(); }); });
    connect(CloseBeanBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    // -1 matches neither kind, so a fresh prompt shows no input until the caller chooses one.
    SetParameterKind(-1);
}

void TBaseParamFrame::SetHeader(const QString &text)
{
    LCaption->setText(text);
}

void TBaseParamFrame::SetParameterCaption(const QString &text)
{
    LParameter->setText(text);
}

void TBaseParamFrame::SetParameterKind(int kind)
{
    FStringParameter->clear();
    FDoubleParameter->hide();
    FStringParameter->hide();
    if (kind == 0)
        FDoubleParameter->show();
    else if (kind == 1)
        FStringParameter->show();
}

QString TBaseParamFrame::GetTextParameter() const
{
    return FStringParameter->text();
}

double TBaseParamFrame::GetDoubleParameter() const
{
    return FDoubleParameter->value();
}

void TBaseParamFrame::SaveBeanBtnClick()
{
    // A press without a stored continuation is ignored; calling an empty std::function would throw
    // std::bad_function_call.
    if (m_next)
        m_next();
}
