#pragma once

// Panel 10, "Karty przekazania odpadów": the local transfer cards (kinds 0
// "Przekaz." and 1 "Przyj.") of the current department and period that the
// register entries made. The list shows them by list kind and filters them
// by origin (the kind of entry that made a card); it previews a card (panel
// 143), issues a new one from a waste code (panel 234), deletes ticked cards
// with their entries, commits them, prints them or saves each as a PDF file,
// and exchanges them with spreadsheets.

#include "BeanListUnit.h"

#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

// The list kinds by code; a caption no kind has is 255.
enum TKpoListKind {
    klkAll = 0,         // "Wszystkie"
    klkRegister = 1,    // "Ewidencja"
    klkCommunal = 2,    // "Komunalne"
    klkSewage = 3,      // "Oczyszczalnia"
    klkDismantling = 4, // "Stacja demontażu"
    klkZseie = 5,       // "Zakład ZSEiE"
    klkUnknown = 255,
};

// The origins (0 to 15) a list kind shows: bit n for origin n.
quint32 KpoOriginsOfKind(int kind);
// The origin's caption in the origin filter ("przekazanie (KEO)").
QString KpoOriginCaption(int origin);
// The month in the genitive ("stycznia" .. "grudnia"), empty for another number.
QString MonthGenitive(int month);
// Why a card that is not ready to be printed is refused, naming it by
// number and month or day.
QString KpoMissingDataMessage(const TKpo &card);
// The ids of the cards for the list export: lines of "-1" followed by at
// most 1400 ids, separated by ",".
QStringList KpoExportIdLines(const TKpoList &cards);

// What the list hands outside the program, in place for the tests: the
// file dialogs (an empty name when the user cancels), the grid export, and
// the spreadsheet exchange of the data layer.
struct TKpoListExchange
{
    std::function<QString(const QString &defaultName)> SaveFile;
    std::function<QString()> OpenFile;
    // The shown grid into the template "lista_kpo.xls", sheet "Lista KPO";
    // false when nothing was written (the reason told).
    std::function<bool(const TBeanGrid &grid, int selectionColumn, const QString &file)> ExportGrid;
    std::function<bool(const QString &file, int listKind, const QStringList &idLines)> ExportIds;
    std::function<void(const QString &file, int listKind)> Import;
    // Shows a workbook the export wrote; false when no program opened it.
    std::function<bool(const QString &file)> OpenExported;
};
TKpoListExchange &KpoListExchange();

class TKpoListFrame : public TBeanListFrameOf<TKpo>
{
public:
    explicit TKpoListFrame(QWidget *parent = nullptr);

    QLabel *LKpoListType = nullptr;
    QComboBox *FKpoListType = nullptr;
    QToolButton *KpoOriginFilter = nullptr;
    // The origin filter's items, by origin.
    std::array<QAction *, 16> OriginItems{};
    QPushButton *AddKpoButton = nullptr;
    QPushButton *CommitBtn = nullptr;
    QPushButton *PrintAllBtn = nullptr;
    QPushButton *SaveAllBtn = nullptr;
    QPushButton *ExcelExportBtn = nullptr;
    QPushButton *ImportKpoListBtn = nullptr;
    // The origins of the list kind shown (bit n: origin n).
    quint32 OriginSet = 0;
    // The folder of the PDF files, kept while the program runs.
    QString LastPdfFolder;

    // The columns by position.
    enum TColumn {
        kcRow,
        kcDate,
        kcNumber,
        kcOwnNumber,
        kcCode,
        kcMass,
        kcContrahent,
        kcDepartment,
        kcCommune,
        kcType,
        kcCommitted,
        kcOrigin,
    };

    void InitFrame() override;
    void InitColumns() override;
    void SetVersionSettings() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void AdjustHeight() override;
    void PlaceButtons() override;
    int GridWidth() override;
    quint32 CheckBoxColumns() override { return 1u << kcCommitted; }
    QString GetListMessage(int kind) override;
    void FilterCallback(TGridFilter &filter, bool &active) override;
    void ApplyFilter(int column, const QString &text) override;
    void ClearBeanFilterClick(bool fromClick) override;
    void DeleteBeanBtnClick() override;

    // The list kind chosen: its code, and what it shows.
    int ListKindCode() const;
    void FillListKinds();
    void ApplyListKind();
    // The cached cards of the list kind's origins.
    void FilterByOrigin();
    // The ticked cards shown, in list order.
    TKpoList TickedCards() const;

    // The buttons.
    void AddKpoButtonClick();
    void CommitBtnClick();
    void PrintAllBtnClick();
    void SaveAllBtnClick();
    void ExcelExportBtnClick();
    void ImportKpoListBtnClick();

    // Each ticked card's deletion with its entry is one write; a failure
    // leaves the cards deleted before it deleted.
    void DeleteCardWithEntries(const TKpoPtr &card);
    void SetCommitted(bool committed);
    // Every ticked card ready to be printed and all on one form.
    bool CheckPrintable();

    // The waste code chosen for a new card.
    void IssueForChosenCode();
    // The issued entry saved in its editor: its card joins (or is updated in) the list.
    void IssuedEntrySaved(bool first);

private:
    // "Numer wew." only with "KpoShowOwnNumber", "Gmina" only for "Komunalne".
    void ApplyOptionalWidths();
    void ShowOriginItems();
    void OriginItemToggled();
};
