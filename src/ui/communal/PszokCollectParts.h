#pragma once

// What the PSZOK receipt editors before and from 2020 share: the commune
// served chosen in the receipt's combo, its print button, "Dodaj" asking for
// the PSZOK first, a line's waste code taken with the chooser's checks (the
// search box runs them too) and the card combo of a line.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TContrahentField;
class TElementGrid;
class TLookupEdit;

// The receipt's editor before and from 2020: the date, the number (the next
// of document kind 16 when left empty), the commune served, who handed the
// waste over, the lines with their total and "Drukuj...". Each editor adds
// its own lines' grid between the contractor and FinishLines.
class TPszokReceiptFrame : public TBeanEditFrameOf<TPszokCollect>
{
public:
    void ResetFrame() override;

    QDateEdit *FDate = nullptr;
    QLineEdit *FNumber = nullptr;
    QComboBox *FCommune = nullptr;
    TContrahentField *Contrahent = nullptr;
    TElementGrid *WasteGrid = nullptr;
    QLabel *FMassL = nullptr;
    QPushButton *PrintBtn = nullptr;

protected:
    // The date, the number and the commune combo under `communeCaption`,
    // then the group "Przekazujący odpad" with the contractor under
    // `nameCaption`, left open for the editor's own rows.
    TPszokReceiptFrame(const QString &communeCaption, const QString &nameCaption);
    // The total, "Dodaj" asking for the PSZOK first, the print button and
    // the checks of the mass, the commune and who handed the waste over
    // (`hasAddress`: a property instead of a contractor).
    void FinishLines(std::function<bool()> hasAddress);
    // A commune setting chosen by the user or as the only one.
    virtual void TakeCommuneInfo(const TCommuneInfoPtr &) {}
    // The mass of the lines shown.
    virtual double LiveMass() const = 0;
    virtual void ShowTotal();
    TCommuneInfoPtr ChosenInfo() const;
    TCommunePtr ChosenCommune() const;
    // The placeholder, title, print button and total of the receipt shown.
    void ShowReceiptState(const TPszokCollectPtr &receipt);
    // The current department and period, the lines' mass and the trimmed
    // number; answers whether the receipt is new.
    bool PrepareStore(TPszokCollect &receipt);
    QDate NumberingDate() const override;
    TContrahentPtr NumberingContrahent() const override;
};

// The mass of the lines, each a TKeoElement or a TNewKeoElement.
template <typename Line> double PszokLinesMass(const TBeanList &lines)
{
    double mass = 0;
    for (const TBeanPtr &bean : lines)
        mass += static_cast<const Line &>(*bean).received_mass;
    return mass;
}

// The department's commune settings in the combo, the one of `commune`
// chosen; a receipt without a commune takes the only setting, which is
// answered (nil otherwise).
TCommuneInfoPtr ShowPszokCommuneChoice(QComboBox *combo, const TCommunePtr &commune);
// The setting chosen in the combo, nil for none.
TCommuneInfoPtr ChosenPszokCommuneInfo(const QComboBox *combo);
// "Drukuj..." of the stored receipt whose id `receiptId` answers (0: none),
// disabled while it prints.
QPushButton *NewPszokPrintButton(QWidget *parent, std::function<int()> receiptId);
// "Dodaj" of the lines refused ("Należy wybrać PSZOK") while no commune is chosen.
void GuardPszokLineAdding(TElementGrid *grid, QWidget *owner, std::function<bool()> communeChosen);
// The chooser's checks of a line's code: false for a chapter or a group,
// false and told for a code that is not communal.
bool AcceptPszokWasteCode(const TWasteCodePtr &code);
// The codes (no chapters or groups) a line's search box offers.
TBeanList PszokWasteCodeSearchBeans();
// The waste-code chooser opened by the button; it closes once `take` took the code.
void ConnectPszokWasteCodeChooser(QPushButton *button, QWidget *owner, std::function<bool(const TWasteCodePtr &)> take);
// The cards by number in the combo, the one of `keptId` (else the only one)
// chosen; without cards the single item `none`, chosen.
void FillPszokCardCombo(QComboBox *combo, const TKeoList &cards, int keptId, const QString &none);
// A received line's waste code; a line taken into a warehouse as an article
// shows the article's name (ReceivedLineText).
QString ReceivedLineCodeText(const TKeoElement &line);
QString ReceivedLineText(const TKeoElement &line);
// The line's own copy of its transfer card and warehouse line: a line edited
// and cancelled leaves the document's as they were.
TBeanPtr CloneReceivedLine(const TBean &bean);
// "Zapisz lokalnie" of a document whose lines are entries sent to BDO
// (TNewKeoElement): refused, and told, while a shown line is in BDO; else
// `save` runs with `locally` set for its length.
void SaveBdoLinesLocally(const TBeanList &shown, bool &locally, const std::function<void()> &save);
// A mass as the receipts show it: four decimals, Polish separators.
QString PszokMassText(double mass);

// A line's editor before and from 2020: the group of its waste code (the
// code, a search box and "Wybierz...", both with the chooser's checks) and
// its card; each editor adds its own fields and offers its own cards.
template <typename Line> class TPszokLineFrameOf : public TBeanEditFrameOf<Line>
{
public:
    void InitFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;

    // The receipt's commune, handed over before a line is shown.
    TCommunePtr Commune;
    QGroupBox *WasteCodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    TLookupEdit *FSearchWastecode = nullptr;
    QComboBox *FKeo = nullptr;

protected:
    TPszokLineFrameOf() = default;
    // The group `group` with the code under `caption` (`beside` after it)
    // and the search row.
    void AddWasteCodeGroup(const QString &group, const QString &caption, QWidget *beside);
    // "Karta ewidencji" offering what FillCards puts in m_cards; `store`
    // gives the line its card.
    void AddCardField(bool required, std::function<void(Line &)> store);
    // A code chosen in the chooser or the search box; false leaves it
    // untaken (the chooser open).
    virtual bool TakeWasteCode(const TWasteCodePtr &code) = 0;
    virtual void FillCards() = 0;
    TKeoPtr ChosenCard() const;
    // The modified check, unless the line is being shown.
    void Changed();
    // "X" beside the code: the code goes, `cleared` lets the editor drop
    // what follows it (its product), then the cards are offered again.
    QToolButton *NewClearWasteCodeButton(std::function<void()> cleared);

    TWasteCodePtr m_code;
    TKeoList m_cards;
    bool m_filling = false;
};
