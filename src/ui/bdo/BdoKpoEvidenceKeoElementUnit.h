#pragma once

// The entry made from a transfer card on a KEO card (frame 473): waste
// forwarded (type 7) when the firm sent it, collected (type 9) when it
// received it. Besides the common form it has the card's transport date, a
// local date of the entry that BDO never sees, the installation name of a
// collected entry and the commune. The KEOK editor (426) is this editor with
// its communal differences.

#include "BdoKpoEvidenceEntryUnit.h"

class TBdoKpoEvidenceKeoElementFrame : public TBdoKpoEntryFrame<TNewKeoElement>
{
public:
    // `registerName` ("KEO", "KEOK") names the card in the header and the
    // local date's texts, `transferName` the transfer card in its hint.
    explicit TBdoKpoEvidenceKeoElementFrame(const QString &registerName = QStringLiteral("KEO"),
                                            const QString &transferName = QStringLiteral("KPO"));

    const QString RegisterName;
    QDateEdit *FTransportDate = nullptr;
    QDateEdit *FKeoDate = nullptr;
    QLabel *FWarnImage = nullptr;
    QLineEdit *FBdoPlantName = nullptr;
    QGroupBox *CommuneGB = nullptr;
    QComboBox *FCommune = nullptr;
    // The commune settings the commune combo lists after "Brak".
    TCommuneInfoList Communes;

    bool HasChanges() override;
    void FKeoDateChange();
    void FCommuneItemSelectionChanged();
    TCommunePtr ChosenCommune() const;

protected:
    void LoadStoredEntry(TNewKeoElement &entry) override;
    void ShowEntry(const TNewKeoElement &entry) override;
    TTransferCardFacts TransferCardOf(const TNewKeoElement &entry) const override;
    TBeanPtr CardOf(const TNewKeoElement &entry) const override;
    TWasteCodePtr StoredWasteCode(const TNewKeoElement &entry) const override;
    double RecordMass(const TNewKeoElement &entry) const override;
    QString RecordInfo(const TNewKeoElement &entry) const override;
    QString RecordBdoId(const TNewKeoElement &entry) const override;
    TZseiePtr EntryZseie(const TNewKeoElement &entry) const override;
    TBeanList OfferedCards() override;
    QString CardText(const TBean &card) const override;
    bool CardLinked(const TBean &card) const override;
    // The entry's own card, else the only one, else the first that is not "ex".
    TBeanPtr PreferredCard(const TBeanPtr &current) const override;
    void WasteCodeShown() override;
    void FillEntry(TNewKeoElement &entry, const TBeanPtr &card) override;
    void StoreLocally(const TNewKeoElementPtr &entry) override;
    TActionResult Send(const TNewKeoElementPtr &entry) override;

    // The entry's BDO record (KEO or KEOK), nil without one.
    virtual const TBdoRegisterEntry *Record(const TNewKeoElement &entry) const;
    // The commune shown for the entry, and whether it may be changed.
    virtual void ShowCommune(const TNewKeoElement &entry);
    // The cards of the chosen code in the current period's list and, when
    // the acceptance falls in a later year, the next period's cards read
    // by `readNext`.
    TKeoList CardsOfCode(int cachedKind, const std::function<void(const TPeriod &, TKeoList &)> &readNext,
                         const std::function<bool(const TKeo &)> &accept) const;
    void SelectCommune(const TCommunePtr &commune);
    // The entry's BDO record and the entry's fields that go with it.
    virtual void FillRecord(TNewKeoElement &entry);
    // A copy of the stored record (a new one without) with the mass, the
    // additional information and the installation name of the form.
    template <typename R> std::shared_ptr<R> FilledRecord(const std::shared_ptr<R> &stored);
};
