/*
 * Lists the annual waste reports and handles their deletion and download. New reports take their
 * company and year from the WorkingContext. Deletion first settles whether BDO has to delete its
 * report, and DeleteLocally removes the local one once that is clear. The download runs in a
 * separate progress frame, and the list is reset when that frame closes.
 */
#include "BdoWasteReportListUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiWasteReportBFUnit.h"
#include "BdoRestBaseUnit.h"
#include "BdoWasteReportSectionUnit.h"
#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "WasteReportBFUnit.h"

#include <QPushButton>

TBdoWasteReportListFrame::TBdoWasteReportListFrame()
{
    SetEditorPanel(fnBdoWasteReportFrame);
    GetReportsBtn = new QPushButton(QStringLiteral("Pobierz z BDO..."), MainPanel);
    SetTag(GetReportsBtn, 1);
    // Only the size lasts: PlaceButtons moves the button below the delete button.
    GetReportsBtn->setGeometry(0, 180, 120, 30);
    connect(GetReportsBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { GetReportsBtnClick(); }); });
}

void TBdoWasteReportListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista sprawozdań"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 35),
                Text(QStringLiteral("Numer"), 160, [](const TBdoWasteReport &r) { return r.number; }),
                Text(QStringLiteral("Województwo"), 130,
                     [](const TBdoWasteReport &r) {
                         // Both links may be null, and the cell is then left empty.
                         return r.administration && r.administration->voivodship
                                    ? QString(r.administration->voivodship->name)
                                    : QString();
                     }),
                Date(
                    QStringLiteral("Data złożenia"), 120, [](const TBdoWasteReport &r) { return r.submit_date; }, true),
                Text(QStringLiteral("Status"), 150, [](const TBdoWasteReport &r) {
                    return WasteReportStateCaption(r.status);
                }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TBdoWasteReportListFrame::FetchBeans()
{
    WasteReportBFInstance()->ListReports(Beans);
}

QString TBdoWasteReportListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć sprawozdanie na liście");
    case 1:
        // The question can be asked for without a selection; the number is then blank.
        return QStringLiteral("Czy na pewno usunąć sprawozdanie: %1?").arg(Selected() ? Selected()->number : QString());
    default:
        return QStringLiteral("Sprawozdanie zostało usunięte");
    }
}

void TBdoWasteReportListFrame::BeforeAdd()
{
    auto report = std::make_shared<TBdoWasteReport>();
    report->company = WorkingContext().CurrentCompany;
    report->period = WorkingContext().CurrentPeriod;
    SelectedBean = report;
}

void TBdoWasteReportListFrame::PlaceButtons()
{
    TBeanListFrameOf<TBdoWasteReport>::PlaceButtons();
    // Placed after the base class has laid out its buttons, since the position derives from
    // DeleteBeanBtn.
    GetReportsBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

void TBdoWasteReportListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TBdoWasteReportPtr report = Selected();
    if (!report || MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // Without a BDO id there is nothing to delete in BDO, so the local record goes at once.
    if (report->bdo_id.isEmpty()) {
        DeleteLocally(report);
        return;
    }
    TBdoApiWasteReportBF &bdo = BdoApiWasteReportBFInstance();
    // A token is requested only when the report has none. The request works on the report itself,
    // and the token field is read again below: if it is still empty after some other failure,
    // neither BDO's report nor the local one is deleted. The local record also stays when
    // DeleteReportInBdo returns false, so the two sides do not drift apart.
    if (report->report_access_token.isEmpty()) {
        const TBdoResponse token = bdo.ObtainExistingReportToken(*report);
        // BDO no longer holds it: only the copy here is left.
        if (token.Status == bsNotFound) {
            DeleteLocally(report);
            return;
        }
        // Without the company's key (the user was told) nothing more.
        if (token.Status == bsNoToken)
            return;
    }
    // BDO deletes drafts only; a filed report stays, here too.
    if (!report->report_access_token.isEmpty() && report->status == 0 && bdo.DeleteReportInBdo(*report))
        DeleteLocally(report);
}

void TBdoWasteReportListFrame::DeleteLocally(const TBdoWasteReportPtr &report)
{
    WasteReportBFInstance()->DeleteReport(*report);
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TBdoWasteReportListFrame::GetReportsBtnClick()
{
    const TPeriodPtr period = WorkingContext().CurrentPeriod;
    if (!period)
        return;
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    // The frame just opened is reached as the top frame; the cast guards against another frame
    // being there.
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(QStringLiteral("Pobierz sprawozdania z BDO"));
    // The task list holds a single bean, the current year, which the task below receives as its
    // argument.
    progress->SetTaskBeans(TPeriodList{period});
    progress->PrepareResultTaskOf<TPeriod>(
        [](const TPeriodPtr &year) { return BdoApiWasteReportBFInstance().DownloadReportList(*year); });
    progress->SetContinueOnError(false);
    // The handler captures this list, so the list has to outlive the progress frame.
    progress->SetAfterCloseHandler([this] { ResetFrame(); });
}
