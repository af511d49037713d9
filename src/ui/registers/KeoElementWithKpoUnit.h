#pragma once

// What the editors of a register entry with a transfer card (KPO) share: the
// received-waste base (130 and the later receipt editors) and the transfer
// base (133, 134 and the later transfer editors) are built the same way and
// differ in what they ask, check and store. Here: the card's number, dates,
// monthly card and masses, the place of production, comment, product and
// warehouse, the contractor with its department, the transport with its
// carriers and vehicles, the partial transfers of a monthly card, the
// transaction value, the printout and the save of the entry with its card.
//
// The editor works on its own copy of the entry and of its card (with the
// partial transfers and warehouse lines): the card's list takes them only
// once the store succeeded.

#include "BaseKeoElementUnit.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"

#include <QDateTime>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TKpoEditMassFrame;
class TLookupEdit;

// A copy of the card with copies of its partial transfers and warehouse lines.
TKpoPtr CopyOfKpo(const TKpo &card);

class TKeoElementWithKpoFrame : public TBaseKeoElementFrame
{
public:
    // `received`: the contractor hands the waste over (else takes it).
    explicit TKeoElementWithKpoFrame(bool received);
    ~TKeoElementWithKpoFrame() override;

    const bool Received;

    // ---------------------------------------------------------------- page "Dane podstawowe"
    QWidget *BasicPage = nullptr;
    QLineEdit *FNumber = nullptr;
    QLineEdit *FOwnNumber = nullptr;
    QLabel *LDate = nullptr;
    QWidget *DateRow = nullptr;
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QCheckBox *FMonthly = nullptr;
    QDateEdit *FSignatureDate = nullptr;
    QCheckBox *FNoObligation = nullptr;
    QWidget *MassRow = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FMassL = nullptr;
    QWidget *DryMassRow = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLabel *FDryMassL = nullptr;
    QCheckBox *FReceipt = nullptr;
    QCheckBox *FDpuReceipt = nullptr;
    QCheckBox *FNazwaDoWymysleniaCB = nullptr;
    QGroupBox *ProducedPlaceGB = nullptr;
    QComboBox *FPGOVoivodship = nullptr;
    QComboBox *FPGOPoviat = nullptr;
    QComboBox *FPGOCommune = nullptr;
    QPlainTextEdit *FDest = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QCheckBox *FPrintComment = nullptr;
    // The product and warehouse of the card's warehouse line, and its controls.
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QToolButton *ClearProduct = nullptr;
    QGroupBox *StockGB = nullptr;
    QComboBox *FWarehouse = nullptr;
    QCheckBox *FPrintSum = nullptr;
    QGroupBox *PriceGB = nullptr;
    QDoubleSpinBox *FCfPrice = nullptr;
    QCheckBox *FCustomOwner = nullptr;
    QPlainTextEdit *FCustomOwnerAddress = nullptr;

    // ---------------------------------------------------------------- page "Kontrahent i transport"
    QWidget *ContrahentPage = nullptr;
    QGroupBox *ContrahentGB = nullptr;
    QLabel *ContrahentNameLabel = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    QPushButton *ChooseContrahentButton = nullptr;
    QComboBox *FContrahentDep = nullptr;
    // The group "Transport" with its carriers; the members below are its controls.
    std::unique_ptr<TKpoTransportChoice> Transport;
    QGroupBox *TransportGB = nullptr;
    QButtonGroup *FTransport = nullptr;
    QWidget *TransportOwnPanel = nullptr;
    QLabel *FTransportOwnL = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    QWidget *TransportConPanel = nullptr;
    QLabel *FTransportConL = nullptr;
    QComboBox *FContrahentCarNumber = nullptr;
    QWidget *ForeignTransportPanel = nullptr;
    TLookupEdit *FSearchTransport = nullptr;
    QPushButton *ChooseTransportBtn = nullptr;
    QLabel *FForeignContrahentL = nullptr;
    QComboBox *FForeignCarNumber = nullptr;
    QCheckBox *FMoreTransport = nullptr;
    QWidget *TransportGridPanel = nullptr;
    QTableWidget *TransportGrid = nullptr;
    QPushButton *AddTransportBtn = nullptr;
    QPushButton *DeleteTransportBtn = nullptr;

    // ---------------------------------------------------------------- page of the partial transfers
    QWidget *TransfersPage = nullptr;
    QTableWidget *KpoElementGrid = nullptr;
    QLabel *FBilans = nullptr;
    QPushButton *AddKpoMassBtn = nullptr;
    QPushButton *EditKpoMassBtn = nullptr;
    QPushButton *DeleteKpoMassBtn = nullptr;

    QPushButton *PrintKeoElement = nullptr;

    // ---------------------------------------------------------------- state
    // The contractor (sender or receiver) and its department.
    TContrahentPtr Contrahent;
    TContrahentDepPtr ContrahentDep;
    // The row chosen in the partial-transfer grid (-1 none).
    int KpoElementSelectedId = -1;
    // The date shown before its last change (the date of issue follows it).
    QDate LastDate;

    // The entry's card (never nil while an entry is shown).
    TKpo &Kpo() const;
    // The card's waste code, period and year.
    TWasteCode *WasteCode() const;
    TPeriodPtr Period() const;
    int Year() const;
    int Era() const;

    // ---------------------------------------------------------------- frame
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ConfirmSave() override;
    void SaveBean() override;

    // ---------------------------------------------------------------- slots of the bases
    virtual void ClearControls() = 0;
    virtual void FillControls() = 0;
    virtual void StoreControls() = 0;
    virtual bool IsMassEditable() const;
    virtual bool IsStockVisible() const;
    virtual bool IsTransfersPageVisible() const;
    virtual bool IsCarNumberVisible() const;
    virtual bool IsServiceProducedVisible() const;
    // The numbering pattern of the card (empty: the department's template).
    virtual QString NumberPattern() const { return {}; }

    // ---------------------------------------------------------------- handlers
    void FMonthlyClick();
    void FMonthChange();
    void FDateChange();
    void FTransportClick();
    void FMoreTransportClick();
    void AddTransportBtnClick();
    void DeleteTransportBtnClick();
    void ChooseContrahentButtonClick();
    void AddKpoMassBtnClick();
    void EditKpoMassBtnClick();
    void DeleteKpoMassBtnClick();
    void PrintKeoElementClick();
    // The contractor chosen (chooser or search).
    virtual void SetContrahent(const TContrahentPtr &contrahent);
    // A carrier chosen: the single carrier, or one more in the grid.
    void AddCarrier(const TContrahentPtr &carrier);
    // Makes the partial transfer with that id the chosen one and refills the grid.
    void SelectPartialTransfer(int id);
    // The texts of the partial-transfer grid's rows: "date|mass".
    QStringList PartialTransferRows() const;
    // The carriers in the grid: "name|vehicle".
    QStringList CarrierRows() const;

    // Every change handler ends here (also "Drukuj..." goes plain while
    // something is not saved).
    void Changed();

protected:
    // ---------------------------------------------------------------- building, in the order of the page
    void BuildNumberRows(const QString &dateCaption);
    void BuildMassRows();
    void BuildServiceProducedRows();
    void BuildDestinationRow(QWidget *parent);
    void BuildCommentRows();
    void BuildProductStockRows();
    void BuildPriceAndOwnerRows();
    void BuildContrahentGroup(const QString &caption);
    void BuildTransportGroup(const QStringList &kinds);
    void BuildTransfersPage(const QString &caption);
    // A check box with a hint as a row of the page being built.
    QCheckBox *AddFlagRow(const QString &caption, const QString &hint = {});

    // ---------------------------------------------------------------- showing
    void ClearCommonControls();
    // Number, own number (with "{automatyczne}" when it will be proposed).
    void FillNumbers(bool proposed);
    void FillPgo();
    void FillTransport();
    void FillProductAndWarehouse();
    void RefreshContrahentDepCombo();
    void FillPartialTransfers();
    void ShowPage(QWidget *page, bool shown);
    bool PageShown(QWidget *page) const;
    // What a monthly card changes beyond the common part.
    virtual void AfterMonthlySwitch() {}
    // The flags the partial-transfer editor gets (DPU data of a receipt).
    virtual void PrepareTransfer(TKpoElement &element) const { (void)element; }
    void OpenPartialTransferEditor(const TKpoElementPtr &element);
    void PartialTransferSaved(const TKpoElementPtr &element);

    // ---------------------------------------------------------------- checks and storing
    bool Refuse(const QString &message) const;
    bool IsMonthly() const;
    bool HasRealProduct() const;
    double ShownMass() const;
    double ShownDryMass() const;
    QDateTime ShownDate() const;
    // The first day of the month chosen, in the period's year.
    QDate MonthStart() const;
    // The checks both bases make, each false after its message.
    bool CheckMass() const;
    bool CheckMonthOfTransfers() const;
    bool CheckPgo() const;
    bool CheckSignatureDate(const QString &message) const;
    bool CheckProductWarehouse() const;
    // The first (or last) live partial transfer whose warehouse line has no warehouse.
    TKpoElementPtr TransferWithoutWarehouse(bool last) const;
    // A number of `kind` proposed and taken when the field is empty.
    void TakeNumber(QLineEdit *edit, int kind);
    void StoreDatesAndMonth();
    void StorePgo();
    void StoreTransport();
    void StoreWarehouseLine(int origin);
    void StoreCustomOwner();
    bool TransportDiffers() const;
    bool PgoDiffers() const;
    bool ProductWarehouseDiffers() const;
    bool PartialTransfersChanged() const;
    // After the store: the card's list and the buttons.
    virtual void AfterSave();

    // Filling is running: the change handlers do nothing.
    bool Filling = false;

private:
    TBeanList Contrahents() const;
};

// A mass edit: four (or `decimals`) decimals; a value typed below 0 stays as
// typed, marked with the reason, and is not saved.
QDoubleSpinBox *NewMassEdit(QWidget *parent, int decimals, const std::function<void()> &changed);
// A date picker of the period (LimitPickerToPeriod): it always holds a date.
QDateEdit *NewPeriodDateEdit(QWidget *parent, const std::function<void()> &changed);
// Two masses differ when the edits (four decimals) show them apart.
bool MassDiffers(double a, double b);
// A date stored, not the empty one.
bool IsDateSet(const QDateTime &date);

// The card's date of issue as the editors show it.
QDate SignatureDateOf(const TKpo &card);

// The chosen item of a radio group, -1 for none.
int CheckedIndex(const QButtonGroup *group);
void SetCheckedIndex(QButtonGroup *group, int index);
// A text of a memo trimmed, its line feeds removed and cut to `width`.
QString MemoStoreText(const QPlainTextEdit *memo, int width);
