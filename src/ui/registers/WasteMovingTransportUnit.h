#pragma once

// Panel 266, "Dane transportującego": one carrier of a shipment carried by
// several outside firms, its contact person and its means of transport,
// confirmed into the shipment ("Zatwierdź", "Anuluj").

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

class QComboBox;

class TWasteMovingTransportFrame : public TBeanEditFrameOf<TWasteMovingTransport>
{
public:
    TWasteMovingTransportFrame();

    QLabel *FContrahentL = nullptr;
    QComboBox *FPerson = nullptr;
    QCheckBox *FAir = nullptr;
    QCheckBox *FInlandWaters = nullptr;
    QCheckBox *FRail = nullptr;
    QCheckBox *FRoad = nullptr;
    QCheckBox *FSea = nullptr;

private:
    // The persons the combo lists ("Brak" first).
    TPersonList m_persons;
};
