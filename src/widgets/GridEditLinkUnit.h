#pragma once

// The base of the pop-up filter editors of list grids. The grid opens an
// editor under a filter cell; the editor builds its panel (CreateEditor), is
// given the cell's value (SetEditorValue) and, after every change the user
// makes, hands its value back (OnValueChanged), which the grid stores in the
// cell and applies at once.

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class QCheckBox;
class QFont;
class QLabel;
class QToolButton;
class QWidget;

class TGridEditLink : public QObject
{
    Q_OBJECT

public:
    explicit TGridEditLink(QSize popupSize, QObject *parent = nullptr);
    ~TGridEditLink() override;

    // Builds the panel and its controls on `parent` (once; later calls keep them).
    void CreateEditor(QWidget *parent);
    void DestroyEditor();
    QWidget *GetEditControl() const { return Panel; }
    // Fonts and limits; run each time the pop-up opens.
    virtual void SetProperties() {}
    // The filter value the controls give ("" sets no condition).
    virtual QString GetEditorValue() const = 0;
    virtual void SetEditorValue(const QString &value) = 0;

    // Opens the editor as a pop-up under a cell (global coordinates).
    void Popup(const QPoint &below, const QString &value);
    void ClosePopup();
    QWidget *PopupWindow() const { return m_popup; }

    QSize PopupSize;
    // Called with the value after every change the user makes.
    std::function<void(const QString &)> OnValueChanged;

    QPointer<QFrame> Panel;
    QCheckBox *ShowAllBox = nullptr;
    QToolButton *CloseBtn = nullptr;
    // The close button's distance from the pop-up's right edge.
    int CloseBtnMargin = 10;

protected:
    // Builds the editor's own controls on Panel.
    virtual void BuildControls() = 0;
    // "Pokaż wszystko" was clicked: the editor takes its whole range.
    virtual void ShowAllClicked(bool checked) = 0;
    // Computes the value and hands it on.
    void Apply();
    // Sets "Pokaż wszystko" without running its handler.
    void SetShowAll(bool checked);
    QLabel *AddLabel(const QString &caption, int left, int top);
    // Fonts of the pop-ups, adjusted to the display scaling.
    static QFont LabelFont();
    static QFont InputFont();
    // True while the controls are being set by the program, not the user.
    bool Updating = false;

private:
    QPointer<QWidget> m_popup;
};
