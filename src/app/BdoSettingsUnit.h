#pragma once

#include "BeanListUnit.h"
#include "BeansDictionaries.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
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
    // BDO's dictionaries fetched with the key shown, the steps on the bar.
    QPushButton *FetchDictionariesBtn = nullptr;
    QProgressBar *DictionaryProgress = nullptr;
    QLabel *DictionaryStep = nullptr;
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
    void FetchDictionariesBtnClick();

private:
    void CredentialsEdited();
};
