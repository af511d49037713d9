#pragma once

#include "BdoLinkFrame.h"
#include "BeansCompanies.h"

// Panel 443: a stored contractor tied to its BDO company, found by its BDO
// number or NIP; its local data can be corrected. Opened by the contractor editor.
class TSynchronizeContrahentWithBdoFrame : public TBdoLinkFrameOf<TContrahent>
{
public:
    TSynchronizeContrahentWithBdoFrame();

    QLineEdit *FSearch = nullptr;
    QPushButton *SearchBtn = nullptr;
    TBdoCompanyView *BdoCompany = nullptr;
    QPushButton *ConnectBtn = nullptr;

    // The BDO company found by the last search.
    TBdoCompanyPtr FoundCompany;

    void ShowBean(const TBeanPtr &bean) override;
    void SearchBtnClick();
    void ConnectBtnClick();

private:
    std::unique_ptr<TBdoCompanyView> m_bdoCompany;
};
