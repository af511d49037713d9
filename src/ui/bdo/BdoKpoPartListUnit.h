#pragma once

#include "BeanListUnit.h"
#include "BeansBdo.h"

// The parts into which one KPO card's mass is divided (frame 481), on the
// parts page of the card's editor: local data, never sent to BDO. "Dodaj"
// and "Edytuj" open the part editor (482).
class TBdoKpoPartListFrame : public TBeanListFrameOf<TBdoKpoPart>
{
public:
    TBdoKpoPartListFrame();

    // The card whose parts are listed; the list is loaded again.
    void SetKpo(const TBdoKpoPtr &card);
    const TBdoKpoPtr &Kpo() const { return m_card; }

    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    bool CanAdd() override;
    // A new part of the card takes the mass its parts leave, 0 at least.
    void BeforeAdd() override;

private:
    TBdoKpoPtr m_card;
};
