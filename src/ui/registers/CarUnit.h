#pragma once

// The vehicle acceptance certificates: their list (panel 152), the
// certificate editor (105) that records the vehicle on a waste card (KEO) or
// a vehicle card (KEP), its owner editor (357) and the text look-up (18)
// offering the comments already written.

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TElementGrid;

class TCarListFrame : public TBeanListFrameOf<TCar>
{
public:
    explicit TCarListFrame(QWidget *parent = nullptr);
    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    void BeforeAdd() override;
    void AddBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
};

class TCarFrame : public TBeanEditFrameOf<TCar>
{
public:
    TCarFrame();

    QLineEdit *FDocNumber = nullptr;
    QDateEdit *FDate = nullptr;
    QLineEdit *FVin = nullptr;
    QSpinBox *FProduced = nullptr;
    QLineEdit *FRegDocument = nullptr;
    QCheckBox *FInvalidateRegDocument = nullptr;
    QLineEdit *FCarDocument = nullptr;
    QCheckBox *FInvalidateCarDocument = nullptr;
    QCheckBox *FComplete = nullptr;
    QCheckBox *FDry = nullptr;
    QCheckBox *FN1M1 = nullptr;
    QCheckBox *FLe2 = nullptr;
    QComboBox *FCard = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QPushButton *LookupCommentBtn = nullptr;
    TElementGrid *OwnersGrid = nullptr;
    QCheckBox *FRepPerson = nullptr;
    QGroupBox *RepPersonGB = nullptr;
    QLineEdit *FRepName = nullptr;
    QLineEdit *FRepNationality = nullptr;
    QLineEdit *FRepAddress = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    // The card choice's label ("Karta ewidencji odpadu" or "... pojazdu").
    QString CardCaption() const;
    void LookupCommentBtnClick();

protected:
    void StoreBean(TCar &car) override;
    QDate NumberingDate() const override;
    TWasteCodePtr NumberingWasteCode() const override;

private:
    QLabel *m_cardLabel = nullptr;
    TKeoList m_keoCards;
    TKepList m_kepCards;
    void RefillCards(bool keepStored);
    void ClassBoxClicked(QCheckBox *box);
    void FollowRepPerson();
    QCheckBox *FlagRow(const QString &caption);
};

class TCarPersonFrame : public TBeanEditFrameOf<TCarPerson>
{
public:
    TCarPersonFrame();
    QLineEdit *FName = nullptr;
    QLineEdit *FNationality = nullptr;
    QLineEdit *FAddress = nullptr;
    void ShowBean(const TBeanPtr &bean) override;
};

class TTextLookupFrame : public TBaseFrame
{
public:
    explicit TTextLookupFrame(QWidget *parent = nullptr);

    // Set by the caller before the frame is shown; it keeps owning them.
    QStringList Texts;
    std::function<void(const QString &)> OnChosen;

    QLineEdit *FilterEdit = nullptr;
    QTableWidget *TextGrid = nullptr;
    QPushButton *ChooseTextBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void ResetFrame() override;
    void ChooseTextBtnClick();

private:
    int m_selected = -1;
    void ApplyFilter();
};
