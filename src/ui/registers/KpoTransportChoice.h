#pragma once

// The transport of a transfer card as the editors of an entry with a card
// show it: the kind ("Własny", the receiver's, "Zewnętrzny"), the own and the
// receiver's vehicles, and the outside carriers: one in a row of its own, or
// several in a grid ("Więcej firm transportujących"), each with its vehicles.

#include "BeanBase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class TLookupEdit;

class TKpoTransportChoice
{
public:
    // The rows go into `form` on `parent` (the editor's box "Transport");
    // `changed` runs after each change the user makes.
    TKpoTransportChoice(QWidget *parent, QFormLayout *form, const QStringList &kinds, std::function<void()> changed);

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
    // The carrier chosen in the grid (its id, -1 none).
    int SelectedId = -1;
    // The vehicles go with a single delivery: a month of them shows none.
    bool VehiclesShown = true;

    // The chosen kind (-1 none).
    int Kind() const;
    // No kind, the own company and vehicles, no receiver, no carrier.
    void Clear();
    // The card's transport with its receiver's vehicles offered; its carriers
    // are taken with an outside transport only.
    void Show(const TKpo &kpo, const TContrahentPtr &receiver);
    // The receiver (its name and its vehicles offered; the vehicle text emptied).
    void SetReceiver(const TContrahentPtr &receiver);
    // The panels of the kind chosen, and the single carrier or the grid.
    void Update();
    // A carrier chosen: the single carrier, or one more in the grid.
    void AddCarrier(const TContrahentPtr &carrier);
    // "Wybierz..." and "Dodaj": the contractor list as a chooser.
    void ChooseCarrier();
    // "Usuń" of the grid.
    void DeleteCarrier();
    // The kind, the vehicle texts and (with an outside transport) the carriers into the card.
    void StoreInto(TKpo &kpo) const;
    bool Differs(const TKpo &kpo) const;
    // The carriers: "name|vehicle".
    QStringList Rows() const;
    QStringList OwnVehicles() const;
    QStringList ReceiverVehicles() const;
    QStringList CarrierVehicles() const;
    // The vehicles of the kind chosen (a partial transfer offers them).
    QStringList VehiclesOfKind() const;

private:
    bool GridShown() const;
    void ShowSingleCarrier();
    void FillGrid();
    void SetRowVisible(QWidget *row, bool visible);
    void Changed();
    QFormLayout *m_form = nullptr;
    TContrahentPtr m_receiver;
    std::function<void()> m_changed;
    bool m_filling = false;
};
