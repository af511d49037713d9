/*
 * Shows the rows that FindDpoToBeIssued returns and turns the selected one into a new TDpo. Both
 * add buttons end in CreateDocument, which derives the form version from the working year and the
 * row's quarter, chooses the editor panel by that version and opens it on the new document.
 * AfterAdd and AfterEdit then read the rows again, because a saved document changes the mass still
 * open.
 */
#include "DpoToBeSetListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DpoBFUnit.h"
#include "DpoListUnit.h"
#include "FrameNumbers.h"
#include "NumberFromToEditLinkUnit.h"

#include <QPushButton>

namespace {

// Gives 0 without a working period; packaging then gets form 3 and the product button stays
// visible, as 0 is below 2022.
int DpoToBeSetYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// Quarters count from 0, so 0 reads "I" and 3 reads "IV"; a number outside 0-3 leaves the cell
// empty.
QString DpoToBeSetQuarterText(int quarter)
{
    static const char *const numerals[] = {"I", "II", "III", "IV"};
    return quarter >= 0 && quarter < 4 ? QString::fromLatin1(numerals[quarter]) : QString();
}

} // namespace

// With quarters counted from 0, packaging in 2018 gives 1 for quarter 1 and 3 for quarter 2. Years
// before 2015 also fall through to 3.
int DpoToBeSetFormVersion(int year, int quarter, bool products)
{
    if (products)
        return 2;
    if (year >= 2015 && year <= 2017)
        return 1;
    if (year == 2018)
        return quarter < 2 ? 1 : 3;
    return 3;
}

TDpoToBeSetListFrame::TDpoToBeSetListFrame()
{
    AddDpoPackageBtn = new QPushButton(QStringLiteral("Dodaj dla opakowań"), this);
    AddDpoProductBtn = new QPushButton(QStringLiteral("Dodaj dla produktów"), this);
    connect(AddDpoPackageBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddDpoPackageBtnClick(); }); });
    connect(AddDpoProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddDpoProductBtnClick(); }); });
}

void TDpoToBeSetListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Dokumenty DPR/DPO do wystawienia"));
    // The contractor is column 2, counting "Lp." as 0. BalloonColumns and both balloon methods
    // rely on that index, so they must change with the column order.
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 29).Filter(edNone),
         Text(QStringLiteral("Kwartał"), 70, [](const TDpoToBeSet &r) { return DpoToBeSetQuarterText(r.quarter); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Text(QStringLiteral("Kontrahent"), 100,
              [](const TDpoToBeSet &r) { return r.contrahent ? r.contrahent->GetDisplayName() : QString(); }),
         Number(QStringLiteral("Liczba KPO"), 80, 0, [](const TDpoToBeSet &r) { return double(r.kpo_count); }),
         Number(QStringLiteral("Masa [Mg]"), 90, 4, [](const TDpoToBeSet &r) {
             // The mass not yet covered: 5.0 received and 3.5 documented shows 1.5.
             return r.kpo_mass - r.dpo_mass;
         }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; })});
}

void TDpoToBeSetListFrame::FetchBeans()
{
    Beans = DpoBFInstance()->FindDpoToBeIssued();
}

void TDpoToBeSetListFrame::ResetFrame()
{
    // The editors offer the department's permits.
    ReloadCachedList(clkDecisions);
    TBeanListFrameOf<TDpoToBeSet>::ResetFrame();
    AddDpoProductBtn->setVisible(DpoToBeSetYear() < 2022);
    PlaceButtons();
}

void TDpoToBeSetListFrame::PlaceButtons()
{
    TBeanListFrameOf<TDpoToBeSet>::PlaceButtons();
    // The pointer is null until the constructor has made the button, so an earlier layout call
    // stops here.
    if (!AddDpoPackageBtn)
        return;
    AddBeanBtn->hide();
    EditBeanBtn->hide();
    DeleteBeanBtn->hide();
    const int left = ButtonsLeft();
    const int width = std::max(EditBeanBtn->width(), AddDpoProductBtn->sizeHint().width());
    AddDpoPackageBtn->setGeometry(left, 60, width, EditBeanBtn->height());
    AddDpoProductBtn->setGeometry(left, 100, width, EditBeanBtn->height());
}

QStringList TDpoToBeSetListFrame::GetBalloonTitles(const TBean &bean)
{
    return DpoContrahentBalloon(static_cast<const TDpoToBeSet &>(bean).contrahent.get(), 2, true);
}

QStringList TDpoToBeSetListFrame::GetBalloonTexts(const TBean &bean)
{
    return DpoContrahentBalloon(static_cast<const TDpoToBeSet &>(bean).contrahent.get(), 2, false);
}

QString TDpoToBeSetListFrame::GetListMessage(int kind)
{
    return kind == 0 ? QStringLiteral("Należy zaznaczyć pozycję na liście")
                     : TBeanListFrameOf<TDpoToBeSet>::GetListMessage(kind);
}

void TDpoToBeSetListFrame::CreateDocument(bool products)
{
    // FetchAgain leaves -1 and 0 in these fields, so after a refresh the user must select a row
    // again.
    const TBeanPtr bean = SelectedId > 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    const auto &row = static_cast<const TDpoToBeSet &>(*bean);
    Document = std::make_shared<TDpo>();
    Document->dpo_type = products ? 1 : 0;
    Document->document_version = DpoToBeSetFormVersion(DpoToBeSetYear(), row.quarter, products);
    Document->quarter = row.quarter;
    // A packaging document offers the contractor's cards; a product one is the contractor's.
    if (products)
        Document->contrahent = row.contrahent;
    else
        Document->received_from = row.contrahent;
    // The panel depends on the version set above and has to be chosen before OpenEditor runs.
    SetEditorPanel(DpoEditorPanel(Document->document_version, DpoToBeSetYear()));
    // The editor works on the document, never on the row.
    TBeanListFrame::OpenEditor(Document, false);
    // The document is not one of the listed rows, so the editor is detached from this list and the
    // record navigation updated to match.
    if (TBeanEditFrame *editor = Editor()) {
        editor->ListFrame = nullptr;
        MainServices().UpdateRecordNavigation();
    }
}

void TDpoToBeSetListFrame::FetchAgain()
{
    // The rows are read again: a covered one goes, a part-covered one shows what is left.
    FetchBeans();
    // The old selection may point to a row that is gone, so it is dropped before the grid is
    // refilled.
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean.reset();
    ClearGrid();
    FillGrid();
}

void TDpoToBeSetListFrame::AfterAdd()
{
    FetchAgain();
}

void TDpoToBeSetListFrame::AfterEdit()
{
    FetchAgain();
}
