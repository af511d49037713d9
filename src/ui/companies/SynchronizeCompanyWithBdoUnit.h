#pragma once

#include "BdoLinkFrame.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

// Panel 435: the company tied to its BDO record and the user's API key for
// it checked and stored. Opened by the company editor over the stored company.
class TSynchronizeCompanyWithBdoFrame : public TBdoLinkFrameOf<TCompany>
{
public:
    TSynchronizeCompanyWithBdoFrame();

    QGroupBox *ApiGroup = nullptr;
    QLineEdit *FClientId = nullptr;
    TSecretEdit *FClientSecret = nullptr;
    QPushButton *CheckApiBtn = nullptr;
    TBdoCompanyView *BdoCompany = nullptr;

    // The user's key for the company (a new record until stored).
    TBdoUserAuthPtr Credentials;
    // The BDO company of the last successful check.
    TBdoCompanyPtr FoundCompany;

    void ShowBean(const TBeanPtr &bean) override;
    void CheckApiBtnClick();
    void SaveCredentials();

private:
    std::unique_ptr<TBdoCompanyView> m_bdoCompany;
};
