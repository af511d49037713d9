#pragma once

// The group "Transport" of a register entry's transfer card, as the KEO
// entries (130, 133, 134 and their variants) and the vehicle card's transfer
// (253) show it: own transport with the department's vehicles, the
// contractor's with its vehicles, or outside carriers: one in a panel, or
// several in a grid ("Więcej firm transportujących") with one vehicle text
// each. The group edits copies of the card's carriers; nothing reaches the
// card before `StoreInto`.

#include "BeanBase.h"

#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class TLookupEdit;

class TKpoTransportChoice
{
public:
    // The group is a row of `form` on `parent`; `kinds` are the captions of
    // the three kinds (own, the contractor's, outside); `changed` runs after
    // each change the user makes.
    TKpoTransportChoice(QWidget *parent, QFormLayout *form, const QStringList &kinds, std::function<void()> changed);

    QGroupBox *TransportGB = nullptr;
    QButtonGroup *FTransport = nullptr;
    QWidget *TransportOwnPanel = nullptr;
    QLabel *FTransportOwnL = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    QWidget *TransportConPanel = nullptr;
    QLabel *FTransportConL = nullptr;
    QComboBox *FContrahentCarNumber = nullptr;
    QWidget *ForeignTransportPanel = nullptr;
    TLookupEdit *FSearchTransport = nullptr;
    QPushButton *ChooseTransportBtn = nullptr;
    QLabel *FForeignContrahentL = nullptr;
    QComboBox *FForeignCarNumber = nullptr;
    QCheckBox *FMoreTransport = nullptr;
    QWidget *TransportGridPanel = nullptr;
    QTableWidget *TransportGrid = nullptr;
    QPushButton *AddTransportBtn = nullptr;
    QPushButton *DeleteTransportBtn = nullptr;

    // The carriers of the outside transport, each with its vehicle text.
    TContrahentList Carriers;
    std::vector<QString> CarrierCarNumbers;
    // The carrier row chosen in the grid (-1 none).
    int TransportSelectedId = -1;
    // A carrier chosen in place of the single one keeps its vehicle text (else it starts empty).
    bool KeepVehicleOnReplace = false;
    // Whether the vehicle boxes and the grid's vehicle column show (not for a month of deliveries).
    std::function<bool()> VehiclesShown = [] { return true; };

    // Nothing chosen: no kind, no carriers, the company's name and the department's vehicles.
    void Clear();
    // The card's kind, vehicle text and carriers; `receiver` is the card's contractor.
    void Show(const TKpo &card, const TContrahentPtr &receiver);
    // The contractor (receiver or sender) chosen: its name and vehicles, its vehicle text emptied.
    void SetReceiver(const TContrahentPtr &receiver);
    // The receiver's name only (the vehicle text stays).
    void ShowReceiverName(const TContrahentPtr &receiver);

    // The panels of the kind chosen; the grid and "Więcej firm transportujących" as the carriers ask.
    void FTransportClick();
    void FMoreTransportClick();
    void AddTransportBtnClick();
    void DeleteTransportBtnClick();
    // A carrier chosen: the single carrier, or one more in the grid.
    void AddCarrier(const TContrahentPtr &carrier);
    // The carriers in the grid: "name|vehicle".
    QStringList CarrierRows() const;

    // The vehicles a delivery of the kind chosen may name.
    QStringList VehiclesOfChosenKind() const;
    QStringList OwnVehicles() const;
    QStringList ContrahentVehicles() const;
    QStringList CarrierVehicles() const;

    // The shown transport differs from the card's.
    bool Differs(const TKpo &card) const;
    // The card takes the kind, the vehicle text (with its numbers) and the carriers.
    void StoreInto(TKpo &card) const;

private:
    // Outside carriers listed in the grid (several, or "Więcej firm transportujących").
    bool CarrierGridShown() const;
    void FillCarrierGrid();
    void ShowSingleCarrier();
    void CarrierVehicleEdited(int row, const QString &text);
    void Changed();

    std::function<void()> m_changed;
    TContrahentPtr m_receiver;
    // The boxes are being filled: their signals change nothing.
    bool m_filling = false;
};
