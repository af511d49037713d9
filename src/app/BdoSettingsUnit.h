#pragma once

#include "BeanListUnit.h"
#include "BeansDictionaries.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class TSecretEdit;

// Settings page 385 ("BDO"): the current user's API keys, one per company he
// may work with, each checked against BDO before it can be saved.
class TBdoSettingsFrame : public TBeanListFrameOf<TBdoUserAuth>
{
public:
    TBdoSettingsFrame();

    QGroupBox *EditPanel = nullptr;
    QLineEdit *FCompanyName = nullptr;
    QLineEdit *FBdo = nullptr;
    QLineEdit *FClientId = nullptr;
    TSecretEdit *FClientSecret = nullptr;
    QPushButton *CheckApiBtn = nullptr;
    QPushButton *SaveUserButton = nullptr;
    QPushButton *CancelBtn = nullptr;
    // The row being edited.
    TBdoUserAuthPtr EditedRow;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void AdjustWidth() override;
    void AdjustHeight() override;
    void CompanyListGridClickCell();
    void CheckApiBtnClick();
    void SaveUserButtonClick();
    void CancelBtnClick();

private:
    void CredentialsEdited();
};
