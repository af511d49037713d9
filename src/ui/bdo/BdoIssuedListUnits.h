#pragma once

// The lists of paper transfer cards on the "Papierowe" page of the KPO screen
// (438) and the KPOK screen (439): cards of status 0 of the chosen role (and
// KPOK mode), added and edited in the paper editors, printed, exported to and
// imported from a workbook, deleted, and put onto register cards.

#include "BdoCardListUnit.h"

#include <functional>

class QAction;
class QMenu;
class QToolButton;

// The workbook of an import; empty when the user cancels. Tests put their
// own in place of the dialog.
std::function<QString()> &BdoIssuedImportFileChooser();
// An import's file name must end in "xls" or "XLS"; else the user is told.
bool IsIssuedImportFileName(const QString &fileName);

// What both lists add to the role list of their kind.
template <typename Base> class TBdoIssuedListFrameOf : public Base
{
public:
    using Card = typename Base::Card;
    using CardPtr = std::shared_ptr<Card>;

    TBdoIssuedListFrameOf();

    QPushButton *ExcellExportBtn = nullptr;
    QPushButton *ExcellImportBtn = nullptr;
    QList<QPushButton *> OwnButtons;

    void InitFrame() override;
    void PlaceButtons() override;
    int GridWidth() override;
    int FilterEditorType(int column) override;
    TGridEditLink *FilterEditLink(int column) override;
    void ExcellExportBtnClick();
    void ExcellImportBtnClick();
    // The ticked cards, in list order.
    std::vector<CardPtr> TickedCards() const;

protected:
    QPushButton *AddOwnButton(const QString &caption, std::function<void()> handler);
    // The "Lp." to "Masa potw." and party columns both kinds share.
    QString SenderName(const TBdoKpoBase &card) const;
    QString SenderPlace(const TBdoKpoBase &card) const;
    QString ReceiverName(const TBdoKpoBase &card) const;
    QString ReceiverPlace(const TBdoKpoBase &card) const;
    // The widths of the party columns by role (and mode): column, width.
    void SetWidths(const QList<QPair<int, int>> &widths);

    // ---- the kind's part
    // A filter kind of the shared BDO lists (TBdoListFilter) per column.
    std::vector<int> Filters;
    // Reads and checks the workbook: the cards, or an error text.
    virtual std::vector<CardPtr> ImportCards(const QString &fileName, QString &error) = 0;
    // The numbers of the imported cards stored already or repeated in the sheet.
    virtual QStringList DuplicateNumbers(const std::vector<CardPtr> &cards) = 0;
    // All the cards in one write, those of a stored or repeated number passed over.
    virtual void StoreCards(const std::vector<CardPtr> &cards) = 0;
    // Columns left out of the export besides the selection column.
    virtual QList<int> ExportLeftOut() const = 0;
    virtual QList<int> ExportTyped() const = 0;
    virtual QString ExportTemplate() const = 0;
    // "Karta KPO " + number + " ma już uzupełnioną ewidencję." for the first
    // card with a recorded mass (KPO produced: the produced mass); empty
    // when none has.
    QString FirstRecorded(const std::vector<CardPtr> &cards, const QString &kind,
                          std::function<double(const Card &)> mass) const;
    // Opens a register frame as a child panel for the cards; `after` runs
    // once it saved.
    void OpenEvidenceFrame(int frame, const std::vector<CardPtr> &cards, std::function<void()> after);
};

class TBdoKpoIssuedListFrame : public TBdoIssuedListFrameOf<TBdoKpoRoleListFrame>
{
public:
    TBdoKpoIssuedListFrame();

    QPushButton *KpoGivenBtn = nullptr;
    QPushButton *KpoReceivedBtn = nullptr;
    QPushButton *KpoProducedBtn = nullptr;
    QPushButton *PrintSelectedBtn = nullptr;
    QToolButton *DeleteMenuBtn = nullptr;
    QAction *DeleteAllLocal = nullptr;
    QAction *DeleteDuplicatedKpo = nullptr;

    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    bool CanAdd() override;
    void BeforeAdd() override;

    void KpoGivenBtnClick();
    void KpoReceivedBtnClick();
    void KpoProducedBtnClick();
    void PrintSelectedBtnClick();
    void DeleteAllLocalClick();
    void DeleteDuplicatedKpoClick();

protected:
    std::vector<TBdoKpoPtr> ImportCards(const QString &fileName, QString &error) override;
    QStringList DuplicateNumbers(const std::vector<TBdoKpoPtr> &cards) override;
    void StoreCards(const std::vector<TBdoKpoPtr> &cards) override;
    QList<int> ExportLeftOut() const override { return {22, 23}; }
    QList<int> ExportTyped() const override { return {1, 3, 9, 10}; }
    QString ExportTemplate() const override { return QStringLiteral("lista_kpo_bdo.xls"); }

private:
    // The checks before a register frame: false when refused.
    bool ReadyForEvidence(const std::vector<TBdoKpoPtr> &cards, bool produced);
};

class TBdoKpokIssuedListFrame : public TBdoIssuedListFrameOf<TBdoKpokRoleModeListFrame>
{
public:
    TBdoKpokIssuedListFrame();

    QPushButton *KpokReceivedBtn = nullptr;
    QPushButton *KpoGivenBtn = nullptr;
    QPushButton *KpokCollectedBtn = nullptr;

    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void SetMode(int mode) override;

    // The ticked cards when they may go onto register cards; none when refused.
    std::vector<TBdoKpokPtr> ValidateKpokToEvidnece();
    void KpokReceivedBtnClick();
    void KpoGivenBtnClick();
    void KpokCollectedBtnClick();

protected:
    std::vector<TBdoKpokPtr> ImportCards(const QString &fileName, QString &error) override;
    QStringList DuplicateNumbers(const std::vector<TBdoKpokPtr> &cards) override;
    void StoreCards(const std::vector<TBdoKpokPtr> &cards) override;
    QList<int> ExportLeftOut() const override { return {19}; }
    QList<int> ExportTyped() const override { return {1, 3, 8, 9}; }
    QString ExportTemplate() const override { return QStringLiteral("lista_kpok_bdo.xls"); }
};

// "Dodaj" of the paper lists: refused before 2020 with the reason shown.
bool CanIssuePaperCards();
