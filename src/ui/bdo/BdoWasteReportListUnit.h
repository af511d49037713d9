#pragma once

#include "BeanListUnit.h"
#include "BeansBdo.h"

// Panel 490, "Lista sprawozdań" on the page "Odpady-BDO" of the report menu:
// the annual waste reports of the current company and year. "Dodaj" and
// "Edytuj" open the report editor (491); "Pobierz z BDO..." reads BDO's list
// of the year into it; "Usuń" deletes a report here, and in BDO first while
// BDO holds it as a draft.
class TBdoWasteReportListFrame : public TBeanListFrameOf<TBdoWasteReport>
{
public:
    TBdoWasteReportListFrame();

    QPushButton *GetReportsBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    void BeforeAdd() override;
    void PlaceButtons() override;
    void DeleteBeanBtnClick() override;
    void GetReportsBtnClick();

private:
    void DeleteLocally(const TBdoWasteReportPtr &report);
};
