#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QSize>
#include <array>

class QPushButton;

// Where the visible top-menu buttons go: two rows, the second starting after
// the button at which half of their total width was reached.
struct TTopMenuLayout
{
    QList<QPoint> positions; // one per visible button, in layout order
    int rowEnd = -1;         // right edge of the first row; -1 when no row ended
};
TTopMenuLayout LayOutTopMenu(const QList<QSize> &visibleButtonSizes);

// The top menu: one button per section in layout order, then "Opcje".
class TTopMenuPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TTopMenuPanel(QWidget *parent = nullptr);

    QPushButton *SectionButton(int section) const { return m_sectionButtons[section]; }
    QPushButton *OptionsButton() const { return m_optionsButton; }
    // Makes "Waga" visible only with a weighbridge, and lays the buttons out.
    void RefreshButtons(quint8 weightKind);
    void ShowSectionChecked(int section);
    // The panel of the context selectors, placed 25 pixels right of "Opcje".
    void SetContextPanel(QWidget *panel);

Q_SIGNALS:
    void SectionClicked(int section);

private:
    void LayOutButtons();

    std::array<QPushButton *, 15> m_sectionButtons{};
    QPushButton *m_optionsButton = nullptr;
    QWidget *m_contextPanel = nullptr;
};
