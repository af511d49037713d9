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
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TElementGrid;
class TLookupEdit;

// The row of a chosen bean's name with its clear button at its right.
QWidget *NewNameClearRow(QWidget *parent, QLabel *&name, QToolButton *&clear);

// A "Tak"/"Nie" column shown as a check box and filtered by a yes/no choice.
TColumnConfig CarYesNoColumn(TColumnConfig column);

// The file a list of vehicles is exported into (a save dialog; tests set their own).
std::function<QString(const QString &defaultName)> &CarListFileChooser();

class TCarListFrame : public TBeanListFrameOf<TCar>
{
public:
    explicit TCarListFrame(QWidget *parent = nullptr);
    QPushButton *ReportBtn = nullptr;
    QPushButton *ExportBtn = nullptr;
    // The columns hidden at first that the export always writes.
    enum { kcSign = 4, kcMarkType = 6, kcProduced = 9, kcOwnMass = 10, kcMass = 11 };

    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    void BeforeAdd() override;
    void AddBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    void PlaceButtons() override;
    void ReportBtnClick();
    void ExportBtnClick();
};

// Panel 261, "Opcje wydruku" of the list of issued certificates: the state
// of the vehicles and the date range.
class TCarListPrintFrame : public TBaseFrame
{
public:
    explicit TCarListPrintFrame(QWidget *parent = nullptr);
    QRadioButton *FComplete = nullptr;
    QRadioButton *FIncomplete = nullptr;
    QCheckBox *DateCheckBox = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QDateEdit *FDateTo = nullptr;
    QPushButton *PrintBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void ResetFrame() override;
    void DateCheckBoxClick();
    void PrintBtnClick();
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
    // The authorised person as a contractor (certificates whose persons are contractors).
    QGroupBox *RepContrahentGB = nullptr;
    QPushButton *ChooseRepresentativeBtn = nullptr;
    TLookupEdit *FSearchRepresentative = nullptr;
    QLabel *FRepContrahentL = nullptr;
    QToolButton *ClearContrahent = nullptr;
    QPushButton *PrintBtn = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    // The card choice's label ("Karta ewidencji odpadu" or "... pojazdu").
    QString CardCaption() const;
    void LookupCommentBtnClick();
    void PrintBtnClick();
    void ChooseRepresentativeBtnClick();
    void ClearContrahentClick();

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
    // The owners are contractors: chosen in the contractor list, not typed in.
    void ChooseOwnerContrahent(const TBeanPtr &element, std::function<void()> confirmed);
    void TakeRepContrahent(const TContrahentPtr &contrahent);
    bool PersonsAsContrahent() const;
    TContrahentPtr m_repContrahent;
    std::function<void(const TBeanPtr &, std::function<void()>)> m_openOwnerEditor;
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
