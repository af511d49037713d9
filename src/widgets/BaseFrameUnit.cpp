/*
 * Sorts the controls of a screen into style groups and runs the one-time set-up of a frame.
 * SetupFrame walks the widgets below MainPanel, files each by its class and by the number in its
 * "tag" property, and passes the lists to the theme hook if one is set. It then calls InitFrame,
 * AfterInit and ApplyFrameTheme in that order. The lists hold plain pointers to the controls that
 * existed when they were collected, so a control created in InitFrame is not in them.
 */
#include "BaseFrameUnit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A tag outside 1..9 puts the label in no list. For tags 4 and 5 the tag itself is overwritten
// after sorting: a 9 point label ends with tag 109. Collecting the same label again would take the
// default branch, so sorting relies on the first pass.
void CollectLabel(QLabel *label, TFrameComponents &components)
{
    const int tag = Tag(label);
    switch (tag) {
    case 1:
        components.Labels1 << label;
        break;
    case 3:
    case 5:
        components.Labels35 << label;
        break;
    case 2:
    case 4:
        components.Labels24 << label;
        break;
    case 6:
    case 7:
        components.Labels67 << label;
        break;
    case 8:
    case 9:
        components.Labels89 << label;
        break;
    default:
        return;
    }
    // Labels 4 and 5 keep their own font size: the theme reads it back from the tag.
    if (tag == 4 || tag == 5)
        SetTag(label, label->font().pointSize() + 100);
}

// Sorts one control; true when its children belong to it (a compound
// control) and are not collected on their own.
bool CollectControl(QWidget *w, TFrameComponents &components)
{
    const int tag = Tag(w);
    // The order of the casts matters, because several classes derive from others tested further
    // down.
    if (auto *label = qobject_cast<QLabel *>(w)) {
        CollectLabel(label, components);
        return true;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        if (tag == 2)
            components.Grids2 << view;
        else if (tag == 1)
            components.Grids1 << view;
        else if (tag == 3)
            components.Grids3 << view;
        return true;
    }
    if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) {
        components.Memos << w;
        return true;
    }
    // The input mask decides the list, so it has to be set before the controls are collected.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        (edit->inputMask().isEmpty() ? components.Edits : components.MaskEdits) << edit;
        return true;
    }
    // QDateTimeEdit derives from QAbstractSpinBox; tested later, date boxes would land in
    // SpinEdits.
    if (qobject_cast<QDateTimeEdit *>(w)) {
        components.DatePickers << w;
        return true;
    }
    if (qobject_cast<QAbstractSpinBox *>(w)) {
        components.SpinEdits << w;
        return true;
    }
    // Must come before the QAbstractButton test, which a check box passes too.
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        components.CheckBoxes << check;
        if (tag == 4)
            SetTag(check, check->font().pointSize() + 100);
        return true;
    }
    if (qobject_cast<QComboBox *>(w)) {
        components.ComboBoxes << w;
        return true;
    }
    // A group box is listed and its children are still visited, as with tab widgets and panels.
    if (qobject_cast<QGroupBox *>(w)) {
        components.CheckGroups << w;
        return false;
    }
    // Radio buttons fall through to the end and join no list.
    if (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QRadioButton *>(w)) {
        if (tag == 1)
            components.Buttons1 << w;
        else if (tag == 2)
            components.Buttons2 << w;
        return true;
    }
    if (qobject_cast<QTabWidget *>(w)) {
        if (tag == 1)
            components.Pagers1 << w;
        else if (tag == 2)
            components.Pagers2 << w;
        return false;
    }
    // Plain panels only: labels and scroll areas are frames too.
    if (w->metaObject() == &QFrame::staticMetaObject && tag >= 1 && tag <= 5)
        components.Panels[tag - 1] << w;
    return false;
}

// Walks depth first. Layouts and other non-widget children are skipped, and so is a child window
// together with everything below it.
void CollectChildren(QWidget *parent, TFrameComponents &components)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (!CollectControl(w, components))
            CollectChildren(w, components);
    }
}

} // namespace

// An unset property gives an invalid QVariant, whose toInt() is 0.
int Tag(const QObject *control)
{
    return control->property("tag").toInt();
}

void SetTag(QObject *control, int tag)
{
    control->setProperty("tag", tag);
}

TBaseFrame::TBaseFrame(QWidget *parent) : QWidget(parent)
{
    // Several instances of one frame class live side by side: no names.
    setObjectName(QString());
    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    // Tag 1 files the panel under Panels[0] when the controls are collected.
    SetTag(MainPanel, 1);
    MainPanel->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MainPanel);
}

TBaseFrame::~TBaseFrame() = default;

void TBaseFrame::CollectComponents(TFrameComponents &components)
{
    if (!CollectControl(MainPanel, components))
        CollectChildren(MainPanel, components);
}

void TBaseFrame::ResetFrame()
{
    Modified = false;
    SetVersionSettings();
}

// The page size is applied last and so overrides what the two Adjust calls set: on a page 600 high
// the frame starts at 1 and is 598 high.
void DockFrameOnPage(TBaseFrame &frame)
{
    frame.AfterPlaced();
    frame.AdjustHeight();
    frame.AdjustWidth();
    if (QWidget *page = frame.parentWidget())
        frame.setGeometry(0, 1, page->width(), page->height() - 2);
}

void SetupFrame(TBaseFrame &frame)
{
    frame.Components = std::make_unique<TFrameComponents>();
    frame.CollectComponents(*frame.Components);
    if (FrameThemeHooks().ApplyThemeToComponents)
        FrameThemeHooks().ApplyThemeToComponents(*frame.Components);
    // Reset here as well, so that running the set-up again also silences the change handlers
    // during InitFrame.
    frame.Initialized = false;
    frame.InitFrame();
    frame.Initialized = true;
    frame.AfterInit();
    frame.ApplyFrameTheme();
}

// Created on the first call and shared by reference, so a hook assigned through it is seen by
// later set-ups.
TFrameThemeHooks &FrameThemeHooks()
{
    static TFrameThemeHooks hooks;
    return hooks;
}

// A cross-cast: TBaseFrame does not derive from IBeanEditor, so only the frame's dynamic type
// decides. A null frame gives null.
IBeanEditor *AsBeanEditor(TBaseFrame *frame)
{
    return dynamic_cast<IBeanEditor *>(frame);
}
