#pragma once

#include "BeanListUnit.h"
#include "BeansTransfers.h"

// Panel 63, the page "Dokumenty" of the transboundary movements: the
// shipments of the department and period. "Dodaj" prepares a new export and
// opens the shipment editor (264); "Usuń" deletes a shipment with the
// entries its lines booked.
class TWasteMovingListFrame : public TBeanListFrameOf<TWasteMoving>
{
public:
    TWasteMovingListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    quint32 BalloonColumns() override { return 1u << 2; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    QString GetListMessage(int kind) override;
};
