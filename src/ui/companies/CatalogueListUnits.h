/*
 * Declares screens that show reference data and offer no way to change it. They share one life
 * cycle: the constructor builds the widgets, InitFrame or ResetFrame supplies the data, and signal
 * handlers then narrow it or show details. The widgets are reachable from outside, while loaded
 * records and interaction state stay private.
 */
#pragma once

// The read-only catalogue screens: waste codes (49), equipment groups (50),
// recovery and disposal methods (51), office addresses (52), legal acts (53).

#include "BaseFrameUnit.h"
#include "BeanBase.h"
#include "WasteCodeChoiseUnit.h"

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TWasteCodeListFrame : public TBaseFrame
{
public:
    // The seven switches of "Grupy", in the order of the list.
    static constexpr int kSwitches = 7;

    explicit TWasteCodeListFrame(QWidget *parent = nullptr);
    void InitFrame() override;
    void ResetFrame() override;
    void ApplyFilter();
    void ClearWasteCodeFilterClick();

    QTreeWidget *WasteCodeTree = nullptr;
    QLineEdit *WasteCodeFilter = nullptr;
    QLineEdit *WasteKindFilter = nullptr;
    QToolButton *WasteCodeTypeFilter = nullptr;
    std::array<QAction *, kSwitches> SwitchItems{};
    QPushButton *ClearWasteCodeFilter = nullptr;

private:
    void ShowTicks();
    // True only while the filter controls are being reset together; ApplyFilter returns at once
    // during that time.
    bool m_clearing = false;
};

class TZseieListFrame : public TBaseFrame
{
public:
    explicit TZseieListFrame(QWidget *parent = nullptr);
    void ResetFrame() override;

    QTreeWidget *ZseieTree = nullptr;
    QLineEdit *ZseieDescriptionFilter = nullptr;
    QPushButton *ClearZseieFilterBtn = nullptr;
};

class TMethodListFrame : public TBaseFrame
{
public:
    explicit TMethodListFrame(QWidget *parent = nullptr);
    void ResetFrame() override;

    QTabWidget *MethodsPager = nullptr;
    // Recovery up to and from 2013, disposal up to and from 2013.
    std::array<QTabWidget *, 2> YearPagers{};
    // Indexed by kind * 2 + form, so entries 0 and 1 belong to YearPagers[0].
    std::array<QTableWidget *, 4> Grids{};

private:
    void FillGrid(int kind, int form);
};

class TAddressListFrame : public TBaseFrame
{
public:
    explicit TAddressListFrame(QWidget *parent = nullptr);
    void InitFrame() override;

    QTabWidget *AddressPager = nullptr;
    // Marshal offices, WIOŚ, RDOŚ.
    std::array<QTableWidget *, 3> Grids{};
    std::array<QWidget *, 3> AddressPanels{};
    void ShowAddress(int page, int row);

private:
    // One tab's records with the read-only fields that show the clicked one. The position in
    // addresses equals the grid row.
    struct TPage
    {
        TAddressList addresses;
        QPlainTextEdit *name = nullptr;
        QLineEdit *address = nullptr, *phone = nullptr, *fax = nullptr, *www = nullptr, *email = nullptr;
    };
    std::array<TPage, 3> m_pages;
};

class TLegalActListFrame : public TBaseFrame
{
public:
    explicit TLegalActListFrame(QWidget *parent = nullptr);
    void InitFrame() override;
    void ActClicked(QTreeWidgetItem *item);

    QTreeWidget *LegalActTree = nullptr;

private:
    TLegalActList m_acts;
    // The heading clicked last, compared with the next click to tell opening from folding; null
    // after everything was folded.
    QTreeWidgetItem *m_lastHeading = nullptr;
};
