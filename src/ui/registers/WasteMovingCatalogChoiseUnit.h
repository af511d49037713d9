#pragma once

// Panel 262, "Katalog przemieszczanych": the chooser of an entry of the
// shipment catalogue (the waste lists of transboundary shipments). The
// caller sets its routine and opens the panel; the chooser puts the entry
// chosen into ChosenWasteMovingCatalog() and runs the routine, which closes it.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

TWasteMovingCatalogPtr &ChosenWasteMovingCatalog();
std::function<void()> &OnWasteMovingCatalogChosen();

class TWasteMovingCatalogChoiseFrame : public TBaseFrame
{
public:
    explicit TWasteMovingCatalogChoiseFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QTreeWidget *WasteMovingCatalogTree = nullptr;
    QLineEdit *WasteCatalogKindFilter = nullptr;
    QToolButton *ClearWasteMovingCatalogFilterBtn = nullptr;
    QPushButton *SelectWasteMovingCatalogBtn = nullptr;
    QPushButton *CancelChoseWasteMovingCatalogBtn = nullptr;
    QPushButton *CollapseWasteMovingCatalogTree = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void ApplyFrameTheme() override;

    // "Wybierz", a double click or Enter: an entry is taken, a heading is not.
    void SelectWasteMovingCatalogBtnClick();
    void ApplyFilter();
    void ClearFilter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
