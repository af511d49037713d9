#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCatalogues.h"

class QMenu;
class QTableWidget;
class QToolButton;

// Panel 487, "Bilans otwarcia kart ewidencji": the waste codes the department
// uses. "Porównaj z magazynem" and "Aktualizuj magazyn" compare the cards'
// openings with the warehouse (the alerts of that kind); the latter's menu
// sets the opening stocks of the ticked codes from the cards.
class TInitialCardStockListFrame : public TBeanListFrameOf<TWasteCode>
{
public:
    TInitialCardStockListFrame();

    QPushButton *CompareBtn = nullptr;
    QPushButton *UpdateStockBtn = nullptr;
    QToolButton *UpdateStockMenuBtn = nullptr;
    QMenu *UpdateStockMenu = nullptr;
    QAction *LdCheckKeoMenu = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;

    // Both buttons: the opening-stock differences of the alerts anew.
    void CheckLimitBtnClick();
    // "Ustaw stan magazynowy na podstawie bilansu otwarcia KEO/KEOK".
    void LdCheckKeoMenuClick();
};

// Child panel 488, "Bilans otwarcia na kartach ewidencji": for one waste code
// the warehouse stock at the end of the year before, the openings of its
// cards and their agreement; either side can be stored.
class TInitialCardStockFrame : public TBeanEditFrameOf<TWasteCode>
{
public:
    TInitialCardStockFrame();

    QDateEdit *FDate = nullptr;
    QLabel *FWastecodeL = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QPushButton *UpdateStockBtn = nullptr;
    QTableWidget *ZseieGrid = nullptr;
    QTableWidget *StockGrid = nullptr;
    QTableWidget *CheckGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    void SaveBean() override;

    // "Zapisz stan magazynowy": the warehouse stock on the reference date.
    void UpdateStockBtnClick();
    // The openings typed in the grid, rounded to 4 decimals (0 for no number).
    double RowOpening(int row) const;
    double OpeningsSum() const;
    // The agreement: the stock and the boundary entries less the openings.
    double Agreement() const;
    const TKeoList &Cards() const { return m_cards; }

private:
    void FillCards();
    void FillCheck();
    void RefreshModified();
    void FillZseie();

    TKeoList m_cards;
    TZseieList m_groups;
    double m_boundarySum = 0;
    bool m_filling = false;
};
