#pragma once

// What the editors of one register entry made from a transfer card share
// (KEO 473, KEOK 426, KEZSEiE equipment 554 and waste 580, and those of the
// communal cards built on them): the card's number and acceptance date, the
// waste code with its chooser and search, the register cards of the code
// offered in a combo, the equipment group, the mass and the additional
// information, and the two saves: "Zapisz w BDO" stores and sends, its item
// "Zapisz lokalnie" stores only and is refused for an entry BDO holds.

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TLookupEdit;

// The shown texts of the two outcomes of a save.
inline const QString kKpoEntrySaved = QStringLiteral("Pozycja została zapisana");
QString KpoEntrySendFailure(const TActionResult &sent);

// The transfer card an entry's BDO record refers to, read whole when the
// record holds its id only; nil without one.
TBdoKpoPtr LoadedTransferCard(const TBdoKpoPtr &card);

// What the editors show of the transfer card an entry was made from.
struct TTransferCardFacts
{
    QString Number;
    QDate Accepted;
    QDate Transport;
    TWasteCodePtr WasteCode;
    int Role = 0;        // 0 sender, 2 receiver
    TCommunePtr Commune; // of a communal card (KPOK)
};
TTransferCardFacts FactsOfKpo(const TBdoKpoPtr &card);
TTransferCardFacts FactsOfKpok(const TBdoKpokPtr &card);

template <typename T> class TBdoKpoEntryFrame : public TBeanEditFrameOf<T>
{
public:
    // `cardName` names the register card in the messages ("KEO",
    // "KEZSEiE"); `dateCaption` labels the acceptance date.
    TBdoKpoEntryFrame(const QString &cardName, const QString &dateCaption);
    ~TBdoKpoEntryFrame() override;

    const QString CardName;
    QLineEdit *FKpoNumber = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    QLineEdit *FBdoId = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    TLookupEdit *FSearchWastecode = nullptr;
    QGroupBox *KeoGB = nullptr;
    QComboBox *FKeo = nullptr;
    QGroupBox *ZseieGB = nullptr;
    QLabel *FZseieGroupLabel = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QToolButton *ClearZseie = nullptr;
    TLookupEdit *FSearchZseie = nullptr;
    QMenu *SaveMenu = nullptr;
    QAction *SaveLocalBtn = nullptr;

    // The save running stores locally only.
    bool SaveLocally = false;
    TWasteCodePtr WasteCode;
    TZseiePtr Zseie;
    // The register cards offered, in the combo's order.
    TBeanList Cards;
    // The entry's transfer card (through its BDO record).
    TTransferCardFacts Transfer;

    void InitFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;

    void SaveBeanBtnClickInBdo();
    void SaveLocalBtnClick();
    void ChooseWasteCodeBtnClick();
    void ChooseZseieBtnClick();
    void ClearZseieClick();
    // A waste code chosen: the cards of the code are offered anew.
    void TakeWasteCode(const TWasteCodePtr &code);
    void TakeZseie(const TZseiePtr &zseie);
    // The card chosen in the combo; nil for none.
    TBeanPtr ChosenCard() const;

protected:
    // A stored entry's BDO record read again.
    virtual void LoadStoredEntry(T &entry) = 0;
    // The entry's own fields shown (the common ones are shown already).
    virtual void ShowEntry(const T &entry) = 0;
    virtual TTransferCardFacts TransferCardOf(const T &entry) const = 0;
    virtual TBeanPtr CardOf(const T &entry) const = 0;
    virtual TWasteCodePtr StoredWasteCode(const T &entry) const = 0;
    virtual double RecordMass(const T &entry) const = 0;
    virtual QString RecordInfo(const T &entry) const = 0;
    virtual QString RecordBdoId(const T &entry) const = 0;
    virtual TZseiePtr EntryZseie(const T &entry) const = 0;
    // The cards of the chosen code offered to a new entry.
    virtual TBeanList OfferedCards() = 0;
    virtual QString CardText(const TBean &card) const = 0;
    virtual bool CardLinked(const TBean &card) const = 0;
    // The card selected among those offered: the entry's own when offered,
    // else the first.
    virtual TBeanPtr PreferredCard(const TBeanPtr &current) const;
    // After the waste code was set (boxes enabled by its flags).
    virtual void WasteCodeShown() {}
    // Rules after the common ones; false when one failed (told already).
    virtual bool ValidateMore() { return true; }
    // The edited values into the entry (a copy, its BDO record copied
    // too), on the card chosen for a new entry.
    virtual void FillEntry(T &entry, const TBeanPtr &card) = 0;
    virtual void StoreLocally(const std::shared_ptr<T> &entry) = 0;
    virtual TActionResult Send(const std::shared_ptr<T> &entry) = 0;

    // The fields after the card's number and date (the editor adds its own
    // before or after them).
    void AddEntryFields();
    // The cards offered anew and one of them selected.
    void OfferCards(const TBeanPtr &current);
    void ShowZseie();
    // Set while the form is being filled: no change is a user's.
    bool Filling = false;
    // A save locks the group too (KEZSEiE entries).
    bool LockZseieOnSave = false;
};

extern template class TBdoKpoEntryFrame<TNewKeoElement>;
extern template class TBdoKpoEntryFrame<TNewKezZseieElement>;
extern template class TBdoKpoEntryFrame<TNewKezManagedElement>;
