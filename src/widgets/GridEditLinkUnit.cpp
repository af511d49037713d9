/*
 * Builds a filter editor's panel once and keeps it in a pop-up window that is hidden and shown
 * again rather than rebuilt. Each opening sets the properties, the sizes and the value, in that
 * order, and then shows the window. The Updating flag is raised while the program fills the
 * controls, so Apply hands a value back only for changes made outside those steps.
 */
#include "GridEditLinkUnit.h"

#include "ProgramUtils.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kLabelColor(0x33, 0x33, 0x33); // 3355443
const QColor kInputColor(0x17, 0x03, 0x76); // 7734039 in BGR

} // namespace

TGridEditLink::TGridEditLink(QSize popupSize, QObject *parent) : QObject(parent), PopupSize(popupSize) {}

TGridEditLink::~TGridEditLink()
{
    DestroyEditor();
}

QFont TGridEditLink::LabelFont()
{
    QFont font(QStringLiteral("Arial"), 10, QFont::Bold);
    AdjustFontToDpi(font);
    return font;
}

QFont TGridEditLink::InputFont()
{
    QFont font(QStringLiteral("Arial Narrow"), 11);
    AdjustFontToDpi(font);
    return font;
}

void TGridEditLink::CreateEditor(QWidget *parent)
{
    // Panel is a guarded pointer: if its parent has deleted it, it reads as null and the panel is
    // built anew.
    if (Panel)
        return;
    Panel = new QFrame(parent);
    Panel->setAutoFillBackground(true);
    QPalette palette = Panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, kLabelColor);
    palette.setColor(QPalette::Text, kInputColor);
    Panel->setPalette(palette);
    Panel->resize(PopupSize);

    ShowAllBox = new QCheckBox(QStringLiteral("Pokaż wszystko"), Panel);
    ShowAllBox->setFont(LabelFont());
    ShowAllBox->move(8, 5);
    ShowAllBox->adjustSize();
    connect(ShowAllBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (!Updating)
            ShowAllClicked(checked);
    });

    CloseBtn = new QToolButton(Panel);
    CloseBtn->setAutoRaise(true);
    CloseBtn->setIcon(Panel->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    // With a pop-up 200 wide and a margin of 10, the 24 pixel button starts at 166.
    CloseBtn->setGeometry(PopupSize.width() - 24 - CloseBtnMargin, 5, 24, 24);
    connect(CloseBtn, &QToolButton::clicked, this, &TGridEditLink::ClosePopup);

    Updating = true;
    BuildControls();
    Updating = false;
}

// ShowAllBox and CloseBtn are children of the panel and die with it, so they are only cleared.
// Calling this again, or before any panel was built, does nothing.
void TGridEditLink::DestroyEditor()
{
    // The pop-up owns the panel once it was shown.
    if (m_popup)
        delete m_popup;
    else
        delete Panel;
    Panel = nullptr;
    ShowAllBox = nullptr;
    CloseBtn = nullptr;
}

void TGridEditLink::Popup(const QPoint &below, const QString &value)
{
    if (!m_popup) {
        auto *popup = new QFrame(nullptr, Qt::Popup);
        popup->setFrameShape(QFrame::Box);
        auto *layout = new QVBoxLayout(popup);
        layout->setContentsMargins(1, 1, 1, 1);
        if (Panel)
            Panel->setParent(popup);
        else
            CreateEditor(popup);
        layout->addWidget(Panel);
        m_popup = popup;
    }
    // SetProperties may change PopupSize or CloseBtnMargin, so the panel and the close button are
    // sized after it.
    Updating = true;
    SetProperties();
    Panel->setFixedSize(PopupSize);
    CloseBtn->move(PopupSize.width() - 24 - CloseBtnMargin, 5);
    SetEditorValue(value);
    Updating = false;
    m_popup->adjustSize();
    m_popup->move(below);
    m_popup->show();
}

void TGridEditLink::ClosePopup()
{
    if (m_popup)
        m_popup->hide();
}

void TGridEditLink::Apply()
{
    if (Updating)
        return;
    if (OnValueChanged)
        OnValueChanged(GetEditorValue());
}

void TGridEditLink::SetShowAll(bool checked)
{
    // The earlier state is put back rather than false, so a call made while Popup is filling the
    // controls does not end its guard too early.
    const bool updating = Updating;
    Updating = true;
    ShowAllBox->setChecked(checked);
    Updating = updating;
}

QLabel *TGridEditLink::AddLabel(const QString &caption, int left, int top)
{
    auto *label = new QLabel(caption, Panel);
    label->setFont(LabelFont());
    label->move(left, top);
    label->adjustSize();
    return label;
}
