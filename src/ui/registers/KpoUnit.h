#pragma once

// Child panel 143: a local transfer card (kinds 0 and 1) shown as it is
// stored. Such a card is made and changed through the register entry that
// carries it (a KEO, KEKOS, KEZSEiE or KEP entry, by its origin): "Edytuj"
// opens that entry's editor, "Zmień" and "Przenieś" move the card's entries
// to another register card of the same kind, "Drukuj" prints the card.
//
// Also panel 106, a small editor of a card number that its owner sets up.

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The heading of a card by its type and origin; empty for a pair without one.
QString KpoHeading(int kpoType, int kpoOrigin);
// The editor of a KEO entry by its kind, the card's communal flag and the
// year (-1: none).
int KeoEntryEditorOfKpo(int entryType, bool communal, int year);

class TKpoFrame : public TBeanEditFrameOf<TKpo>
{
public:
    TKpoFrame();

    QLabel *FNumber = nullptr;
    QLabel *FDate = nullptr;
    QPlainTextEdit *FContrahent = nullptr;
    QLabel *FWasteCode = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FDryMass = nullptr;
    QLabel *LDest = nullptr;
    QPlainTextEdit *FDest = nullptr;
    QLabel *FProcess = nullptr;
    QLabel *FDpuReceipt = nullptr;
    QLabel *FReceipt = nullptr;
    QPlainTextEdit *FTransport = nullptr;
    QTableWidget *TransportGrid = nullptr;
    QTableWidget *KpoGrid = nullptr;
    QTableWidget *ZseieGrid = nullptr;
    QCheckBox *FCommitted = nullptr;
    QLabel *LRegister = nullptr;
    QLabel *FRegister = nullptr;
    QPushButton *ChangeKeBtn = nullptr;
    QComboBox *FKe = nullptr;
    QPushButton *SaveChangedKEBtn = nullptr;
    QLabel *FCreatedAt = nullptr;
    QLabel *FModifiedAt = nullptr;
    QLabel *FModifiedBy = nullptr;
    QLabel *FCreatedBy = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *PrintBtn = nullptr;

    // The entry the card was made from, by its origin (none found: all nil).
    TKeoElementPtr KeoEntry;
    TKekosElementPtr KekosEntry;
    TKekosPtr KekosCard;
    TKezseieElementPtr ZseieEntry;
    TKezseieManagedPtr ZseieManagedEntry;
    TKezseiePtr ZseieCard;
    TKepManagedPtr KepEntry;
    TKepPtr KepCard;
    // The register cards the entries may move to: id and caption.
    std::vector<std::pair<int, QString>> MoveCandidates;

    void ResetFrame() override;
    // The card is read again; a card whose row is gone keeps what the list holds.
    void ShowBean(const TBeanPtr &bean) override;

    // The register card the source entry stands on (0: none found).
    int SourceCardId() const;
    bool HasSourceEntry() const;

    void LoadSourceEntry();
    void LoadMoveCandidates();
    void FillMoveCombo();
    void UpdateChangeButton();
    void ShowRegisterNumber();

    // "Edytuj", "Drukuj", "Zmień", "Przenieś".
    void EditBtnClick();
    void PrintBtnClick();
    void ChangeKeBtnClick();
    void SaveChangedKEBtnClick();
    void FKeItemSelectionChanged();
    // The entry's editor saved: the card again, and the list behind.
    void EntryEditorSaved();

private:
    // The card combo and "Przenieś".
    void ShowMoveRow(bool shown);
    void FillDestination();
    void FillTransport();
    void FillGrids();
    void OpenEntryEditor(int frame, const TBeanPtr &entry);
    bool m_gone = false;
};

// Panel 106: "Edycja numeru karty" (or the caption its owner sets), the
// number in an edit; "Zatwierdź" hands the text to the owner's routine,
// "Anuluj" closes the panel.
class TEditNumberFrame : public TBaseFrame
{
public:
    TEditNumberFrame();

    QLabel *CaptionLabel = nullptr;
    QLineEdit *FNumber = nullptr;
    QPushButton *ConfirmBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // The text confirmed last.
    QString Result;

    // The owner's part, before the panel shows.
    void Setup(const QString &caption, const QString &number, std::function<void(const QString &)> confirmed);
    void ConfirmBtnClick();

private:
    std::function<void(const QString &)> m_confirmed;
};
