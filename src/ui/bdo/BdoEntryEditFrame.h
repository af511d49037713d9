#pragma once

// What every editor of one entry of a BDO register card shares: record
// navigation through the grid of the card that opened it, and the two ways
// to save ("Zapisz w BDO" and its drop-down item "Zapisz lokalnie", refused
// for an entry BDO holds). Instantiated for the KEO/KEOK and the KEZSEiE
// entries in its source.

#include "BeanEditUnit.h"

#include <functional>

class QAction;
class QMenu;

template <typename T> class TBdoEntryEditFrameOf : public TBeanEditFrameOf<T>
{
public:
    explicit TBdoEntryEditFrameOf(QWidget *parent = nullptr);
    ~TBdoEntryEditFrameOf() override;

    // The drop-down of the save button and its one item.
    QMenu *SaveMenu = nullptr;
    QAction *SaveLocalMenu = nullptr;
    // The save in progress stores locally only ("Zapisz lokalnie").
    bool SaveLocally = false;

    // The inherited display; navigation is offered for a stored entry only.
    void ShowBean(const TBeanPtr &bean) override;
    void UpdateButtonCaptions() override;

    // "<<", ">>", first and last: the card's navigate handler with Up,
    // Down, Home and End.
    void PreviousBtnClick() override;
    void NextBtnClick() override;
    void FirstBtnClick() override;
    void LastBtnClick() override;

    // The save button: a save in BDO.
    void SaveInBdoClick();
    // "Zapisz lokalnie": refused for an entry BDO holds, else the same save
    // with the local flag.
    void SaveLocalMenuClick();

protected:
    // The handler of the card that opened the editor; empty: no card listens.
    virtual std::function<void(int key)> NavigateHandler() const = 0;

private:
    void Navigate(int key);
};
