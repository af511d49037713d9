#pragma once

// Panel 264, "Przemieszczenie": one transboundary shipment of waste (the
// annex VII document) with its parties, the receiving installation, the
// waste of the shipment catalogue, its lines booked on the department's
// register cards (panel 267), the transport with its carriers (panel 266) and
// the countries concerned. The editor saves directly and stays open; the
// save stores the shipment with everything it holds in one write.

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;
class TElementGrid;
class TLookupEdit;
class TWasteMovingFrame;

// One side of a shipment: the own company or a contractor with its contact
// person (the organiser, the importer, the holder of the waste and, with
// the own side for an import, the receiver).
class TWasteMovingParty
{
public:
    // `withKind`: the side offers "Własny" and "Kontrahent".
    TWasteMovingParty(TWasteMovingFrame &frame, QGroupBox *group, bool withKind);

    QGroupBox *Group = nullptr;
    QButtonGroup *FType = nullptr;
    QLabel *FNameL = nullptr;
    QPushButton *ChooseBtn = nullptr;
    TLookupEdit *FSearch = nullptr;
    QComboBox *FPerson = nullptr;

    // The own company (or the contractor chosen) and the contact person.
    bool Own = true;
    TContrahentPtr Contrahent;
    TPersonPtr Person;

    // The side as the shipment holds it.
    void Show(bool own, const TContrahentPtr &contrahent, const TPersonPtr &person);
    // The kind chosen (by the user or by the movement's rules): a change
    // forgets the person.
    void SetOwn(bool own);
    // A contractor chosen: read whole, its only person taken.
    void Choose(const TContrahentPtr &contrahent);
    // Name, buttons and persons again; a new shipment takes the default person.
    void Refresh();
    TContrahentPtr ChosenContrahent() const { return Own ? nullptr : Contrahent; }

private:
    TWasteMovingFrame &m_frame;
    TPersonList m_persons;
};

class TWasteMovingFrame : public TBeanEditFrameOf<TWasteMoving>
{
public:
    TWasteMovingFrame();
    ~TWasteMovingFrame() override;

    QLabel *FCaption = nullptr;

    // ---------------------------------------------------------------- page "Dane podstawowe"
    QWidget *BasicPage = nullptr;
    QDateEdit *FDate = nullptr;
    QLineEdit *FNumber = nullptr;
    QButtonGroup *FWasteMovingType = nullptr;
    std::unique_ptr<TWasteMovingParty> Organizer;
    std::unique_ptr<TWasteMovingParty> Importer;
    std::unique_ptr<TWasteMovingParty> Producer;
    // The receiver: a contractor's installation (export) or an own one (import).
    std::unique_ptr<TWasteMovingParty> Receiver;
    QButtonGroup *FReceiverType = nullptr;
    QComboBox *FPlant = nullptr;

    // ---------------------------------------------------------------- page "Lista odpadów"
    QWidget *WastePage = nullptr;
    QLabel *FWasteMovingCatalogL = nullptr;
    QPushButton *WasteMovingCatalogChooseBtn = nullptr;
    QPlainTextEdit *FWasteName = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    TElementGrid *WasteMovingElementGrid = nullptr;
    QLabel *FMassL = nullptr;
    QLabel *FVolumeL = nullptr;

    // ---------------------------------------------------------------- page "Transport"
    QWidget *TransportPage = nullptr;
    QButtonGroup *FTransportType = nullptr;
    QWidget *TransportOwnPanel = nullptr;
    QLabel *FOwnNameL = nullptr;
    QComboBox *FCompanyTransportPerson = nullptr;
    QWidget *TransportConPanel = nullptr;
    QLabel *FTransportConL = nullptr;
    QComboBox *FContrahentTransportPerson = nullptr;
    QGroupBox *MeansGB = nullptr;
    QCheckBox *FRoad = nullptr;
    QCheckBox *FRail = nullptr;
    QCheckBox *FSea = nullptr;
    QCheckBox *FAir = nullptr;
    QCheckBox *FInlandWaters = nullptr;
    QCheckBox *FMoreTransport = nullptr;
    QWidget *ForeignTransportPanel = nullptr;
    QLabel *FTransContrahent = nullptr;
    QPushButton *ChooseTransportBtn = nullptr;
    TLookupEdit *FSearchTransportContrahent = nullptr;
    QComboBox *FTransporterPerson = nullptr;
    QCheckBox *FTransRoad = nullptr;
    QCheckBox *FTransRail = nullptr;
    QCheckBox *FTransSea = nullptr;
    QCheckBox *FTransAir = nullptr;
    QCheckBox *FTransInlandWaters = nullptr;
    QWidget *ForeignMoreTransportPanel = nullptr;
    TElementGrid *TransportGrid = nullptr;
    QLineEdit *FProductionCountry = nullptr;
    QLineEdit *FTransitCountry = nullptr;
    QLineEdit *FDestinationCountry = nullptr;

    QPushButton *PrintBtn = nullptr;

    // ---------------------------------------------------------------- state
    TWasteMovingCatalogPtr Catalog;
    // The contact person of the own transport or of the importer's (holder's).
    TPersonPtr TransportPerson;
    // The department's installations that FPlant lists, and the persons of the person boxes.
    TPlantList Plants;
    TPersonList CompanyPersonsShown;
    TPersonList ContrahentPersonsShown;
    TPersonList CarrierPersonsShown;

    bool IsNewShipment() const;
    bool IsImport() const;
    int TransportKind() const;
    // The carriers shown (the working list without the removed ones).
    TWasteMovingTransportList Carriers() const;
    TWasteMovingElementList Elements() const;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // ---------------------------------------------------------------- rules and handlers
    void ApplyMovementRules();
    void ApplyReceiverRules();
    void ApplyTransportRules();
    void ShowSingleCarrier();
    void ShowSums();
    void ChooseCatalogClick();
    void CatalogChosen(TWasteMovingCatalogPtr entry);
    // The single carrier's contractor: the working list becomes one carrier long.
    void ChooseSingleCarrier(const TContrahentPtr &contrahent);
    void AddCarrierClick();
    void PrintBtnClick();
    // Every change handler ends here.
    void Changed();

private:
    void FillControls();
    void ShowCatalog();
    // The first carrier of the working list, made when the list is empty.
    TWasteMovingTransportPtr FirstCarrier();
    // The shipment as the controls hold it (the lines and carriers as the grids do).
    void StoreControls(TWasteMoving &moving) const;
    bool Refuse(const QString &message);
    bool m_filling = false;
};

// The waste name as stored (line breaks as carriage returns, cut to the column) and as the memo shows it.
QString WasteNameText(const QPlainTextEdit *memo);
