#pragma once

// What the KPO and KPOK lists share: the role (and for KPOK the mode) and the
// month they list, and the common list of the status lists: its columns by
// role and mode, the "Suma" row, "Aktualizacja: ..." with the refresh from
// BDO, "Export", "Powiel", the PDF downloads of ticked cards, and the steps
// the status lists build their bulk actions from (the progress panel, the
// past-date check, the deletion of planned cards, the monthly export).

#include "ActionResultUnit.h"
#include "BeanListUnit.h"
#include "BeansBdo.h"

#include <QList>

class QAction;
class QMenu;
class TBaseProgressFrame;
class TBdoResponse;
class TBdoRestDocumentService;
struct TBdoListTable;

// How a column of the card lists is filtered; the filter-type menu switches
// dates, masses, codes, firms and places between a pop-up editor and text.
enum TBdoListFilter { fcNone, fcText, fcDate, fcMass, fcCode, fcEntity, fcPlace, fcList, fcYesNo };
// The filter editor of a column of that kind, and its pop-up editor.
int BdoListFilterEditorType(const TBeanListFrame &list, int kind);
TGridEditLink *BdoListFilterEditLink(int kind);

// The list of one role (0 sender, 1 carrier, 2 receiver) and month (0 the
// whole period, 1 to 12).
template <typename T> class TBdoRoleListFrameOf : public TBeanListFrameOf<T>
{
public:
    using Card = T;
    using CardPtr = std::shared_ptr<T>;

    int Role = 0;
    int Month = 0;

    virtual void RoleChanged() {}
    // The role, before the columns are built.
    virtual void SetRole(int role)
    {
        Role = role;
        RoleChanged();
    }
    // Read at the next load.
    virtual void SetMonth(int month) { Month = month; }
};

class TBdoKpoRoleListFrame : public TBdoRoleListFrameOf<TBdoKpo>
{
};

class TBdoKpokRoleModeListFrame : public TBdoRoleListFrameOf<TBdoKpok>
{
public:
    // 0 receive cards ("Odbiór"), 1 transfer cards ("Przekazanie").
    int Mode = 0;
    virtual void SetMode(int mode) { Mode = mode; }
};

// The common list of the status lists over a role list of KPO or KPOK cards.
template <typename Base> class TBdoCardBaseListFrameOf : public Base
{
public:
    using Card = typename Base::Card;
    using CardPtr = std::shared_ptr<Card>;

    TBdoCardBaseListFrameOf();

    QPushButton *ExcellExportBtn = nullptr;
    QPushButton *CopyKpoBtn = nullptr;
    QPushButton *GetKpoPdfBtn = nullptr;
    QMenu *GetFilesMenu = nullptr;
    QAction *GetTransportConfirmationMenu = nullptr;
    QAction *GetKpoMenu = nullptr;
    QPushButton *RefreshKpoBtn = nullptr;
    // The time of the role's last complete download from BDO, nil for none.
    TBdoKpoUpdateTimePtr UpdateTime;
    // The status listed; 0 every status from 1 to 7 in that order.
    int Status = 0;

    void InitFrame() override;
    void ResetFrame() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    void LayoutGrid() override;
    // Room is left beside the grid for the buttons.
    int GridWidth() override;
    bool CanEdit() override { return false; }
    int FilterEditorType(int column) override;
    TGridEditLink *FilterEditLink(int column) override;

    // The columns the list shows with width 0 for the role (and mode).
    virtual QList<int> HiddenColumns() = 0;
    // Sets them (and shows the others at their width again).
    void HideRoleColumns();
    // The caption "Aktualizacja: ..." and the refresh button by UpdateTime.
    void ShowUpdateTime();

    // The buttons.
    void CopyKpoBtnClick();
    void ExcellExportBtnClick();
    void RefreshKpoBtnClick();
    void GetKpoMenuClick();
    void GetTransportConfirmationMenuClick();

    // ---- what the status lists build their actions from

    // A button of the status list, placed under "Dodaj", "Edytuj" and "Usuń".
    QPushButton *AddOwnButton(const QString &caption, std::function<void()> handler);
    QList<QPushButton *> OwnButtons;
    // The editor of a card by the list's role; -1 none.
    virtual int EditorOfRole(int) { return -1; }
    void RoleChanged() override { this->EditorKind = EditorOfRole(this->Role); }
    void OpenEditor(const TBeanPtr &bean, bool replace) override;

    // The ticked cards of the list, in list order.
    std::vector<CardPtr> TickedCards() const;
    // The progress panel (519) opened over the list with the header and
    // cards; nullptr when it did not open.
    TBaseProgressFrame *OpenProgress(const QString &header, const std::vector<CardPtr> &cards);
    // True when a card's date (planned or transport) lies more than a day
    // before the default entry date; the user is told `message` then.
    bool RefusePastDates(const std::vector<CardPtr> &cards, QDateTime Card::*date, const QString &message);
    // "Usuń" of the planned lists: the ticked cards, last first; an unsent one
    // deleted here, the others in BDO first (done or not found: deleted
    // here too; any other answer: told and kept).
    void DeleteTickedPlannedCards();
    // "Export miesięczny".
    void ExportMonthBtnClick();

protected:
    // ---- the card kind's part
    virtual TBdoKpoUpdateTimePtr FindUpdateTime() = 0;
    virtual std::vector<CardPtr> ListCards(int status) = 0;
    // Opens the download screen for the list's role (and mode) with the
    // list's reload as its callback, runs a quick download and closes it.
    virtual void RunQuickDownload() = 0;
    virtual void OpenCopy(const CardPtr &card) = 0;
    virtual TBdoResponse SaveDocument(TBdoRestDocumentService &service, const Card &card, bool confirmation,
                                      const QString &token) = 0;
    virtual TBdoResponse DeleteInBdo(const Card &card) = 0;
    virtual void DeleteLocally(const Card &card) = 0;
    virtual void ExportMonthly(const QString &fileName) = 0;
    // "KPO" or "KPOK": the sheet of the export and its template.
    virtual QString KindName() const = 0;
    // Downloads: KPO goes on after a failed card, KPOK stops.
    virtual bool DownloadsGoOnAfterFailure() const = 0;
    virtual QString NoCardToDownloadMessage(bool confirmation) const = 0;

    void DownloadDocuments(bool confirmation);
    // How each column is filtered (TBdoListFilter).
    std::vector<int> FilterClasses;
    // The sum row's columns and the typed columns of the export.
    static QList<int> MassColumns() { return {10, 11}; }
};

// The refusals of both refresh buttons; true when the download may start.
bool BdoDownloadAllowed();
// The progress panel (519) opened over the cards, with its header.
TBaseProgressFrame *OpenCardsProgress(const QString &header, TBeanList cards);
// The file of a list export or a monthly export, asked with the default
// name; empty when the user cancels. Tests put their own in place of the dialog.
std::function<QString(const QString &defaultName)> &BdoListFileChooser();
// What a list's grid shows, for its export: its captions, its rows as shown,
// and which columns are left out (those of width 0 and `leftOut`).
TBdoListTable GridListTable(const TBeanGrid &grid, int leftOut = -1);
// "Dodaj" of the planned lists: refused before 2022 with the reason shown.
bool CanPlanCardsInPeriod();
// The question before a planned card deletion.
QString DeleteCardsQuestion(int count);

// The bases of the status lists.
class TBdoKpoBaseListFrame : public TBdoCardBaseListFrameOf<TBdoKpoRoleListFrame>
{
public:
    void InitColumns() override;
    QList<int> HiddenColumns() override;
    quint32 BalloonColumns() override;
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;

protected:
    TBdoKpoUpdateTimePtr FindUpdateTime() override;
    std::vector<CardPtr> ListCards(int status) override;
    void RunQuickDownload() override;
    void OpenCopy(const CardPtr &card) override;
    TBdoResponse SaveDocument(TBdoRestDocumentService &service, const Card &card, bool confirmation,
                              const QString &token) override;
    TBdoResponse DeleteInBdo(const Card &card) override;
    void DeleteLocally(const Card &card) override;
    void ExportMonthly(const QString &fileName) override;
    QString KindName() const override { return QStringLiteral("KPO"); }
    bool DownloadsGoOnAfterFailure() const override { return true; }
    QString NoCardToDownloadMessage(bool) const override;
};

class TBdoKpokBaseListFrame : public TBdoCardBaseListFrameOf<TBdoKpokRoleModeListFrame>
{
public:
    void InitColumns() override;
    QList<int> HiddenColumns() override;
    quint32 BalloonColumns() override;
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;

protected:
    TBdoKpoUpdateTimePtr FindUpdateTime() override;
    std::vector<CardPtr> ListCards(int status) override;
    void RunQuickDownload() override;
    void OpenCopy(const CardPtr &card) override;
    TBdoResponse SaveDocument(TBdoRestDocumentService &service, const Card &card, bool confirmation,
                              const QString &token) override;
    TBdoResponse DeleteInBdo(const Card &card) override;
    void DeleteLocally(const Card &card) override;
    void ExportMonthly(const QString &fileName) override;
    QString KindName() const override { return QStringLiteral("KPOK"); }
    bool DownloadsGoOnAfterFailure() const override { return false; }
    QString NoCardToDownloadMessage(bool confirmation) const override;
};
