/*
 * Lists the user's own companies and keeps the shared cached company list, the current company and
 * the company combo box in step with what happens in the list. The rows are the cached companies
 * the user may see. Two menu commands fetch names again from BDO by handing a progress panel the
 * cached mirrors and a step for one mirror, and an export writes the companies to a text file. The
 * chooser at the end reuses the same list, hides the editing buttons and turns the picked row into
 * the current company. Actions that change or export data check the permission themselves and do
 * not rely on disabled buttons.
 */
#include "CompanyListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCompanyBFUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "CompanyBFUnit.h"
#include "CompanyRights.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DialogCodes.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "UserSessionUnit.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace {

QString VoivodshipName(const TCompany &company)
{
    // A company without a voivodship gives an empty text, so its cell stays blank.
    return company.voivodship ? company.voivodship->name.text() : QString();
}

// The current company is gone: no company, no department.
void ForgetCurrentCompany()
{
    // Company and department are cleared together, because a department without its company would
    // leave the context half set. The cached departments belonged to that company and go too. The
    // menu access is updated last, when the context is already empty.
    WorkingContext().CurrentCompany = nullptr;
    WorkingContext().CurrentDepartment = nullptr;
    CachedCompanyDepartments().clear();
    MainServices().UpdateLeftMenuAccess();
}

} // namespace

TCompanyListFrame::TCompanyListFrame()
{
    SetEditorPanel(fnCompanyFrame);
    // The hook refuses before it changes anything. The current company is compared by Id, so the
    // match does not depend on the context and the row sharing one object.
    Delete = [](TCompany &company) {
        RequireCompanyPermission(kNoRightToDeleteCompanies);
        if (WorkingContext().CurrentCompany && WorkingContext().CurrentCompany->Id == company.Id)
            ForgetCurrentCompany();
        ServiceInstance<TCompanyBF>()->DeleteCompany(company);
        // Reached only when DeleteCompany has returned without throwing, so a failed deletion
        // leaves the company in the cached list.
        std::erase_if(CachedList<TCompany>(clkCompanies),
                      [&](const TCompanyPtr &cached) { return cached->Id == company.Id; });
    };
    ZvkExportBtn = new QPushButton(QStringLiteral("Eksport ZVK (beta)"), MainPanel);
    connect(ZvkExportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ZvkExportBtnClick(); }); });
    RefreshNamesBtn = new QPushButton(QStringLiteral("Odśwież nazwy"), MainPanel);
    auto *refreshMenu = new QMenu(RefreshNamesBtn);
    Firm1 = refreshMenu->addAction(QStringLiteral("Firm"));
    // Whatever its name suggests, LdCheckKeoMenu is the MPD item: it starts the name refresh of
    // the mirrored BDO departments.
    LdCheckKeoMenu = refreshMenu->addAction(QStringLiteral("MPD"));
    RefreshNamesBtn->setMenu(refreshMenu);
    connect(Firm1, &QAction::triggered, this, [this] { RunButtonHandler([this] { Firm1Click(); }); });
    connect(LdCheckKeoMenu, &QAction::triggered, this, [this] { RunButtonHandler([this] { LdCheckKeoMenuClick(); }); });
    // Held in a member so that it can be replaced. value(0) gives an empty string for an empty
    // selection, where indexing the list would be invalid, so both a rejected dialog and an
    // accepted one without a file end as an empty name.
    RunExportFileDialog = [](QFileDialog &dialog) {
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

void TCompanyListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Firmy"));
    // Voivodship and BDO have custom filter editors. They are passed as functions, so
    // FilterEditLinks is consulted when a function is called and not while the columns are being
    // set up.
    SetColumns({RowNumberColumn(),
                Text(QStringLiteral("Firma"), 180, [](const TCompany &c) { return c.shortname.text(); }),
                Text(QStringLiteral("NIP"), 99, [](const TCompany &c) { return c.nip.text(); }),
                Text(QStringLiteral("Nr BDO"), 90, [](const TCompany &c) { return c.bdo_number.text(); }),
                Text(QStringLiteral("Województwo"), 130, [](const TCompany &c) { return VoivodshipName(c); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Miejscowość"), 130, [](const TCompany &c) { return c.city.text(); }),
                Flag(QStringLiteral("BDO"), 40, [](const TCompany &c) {
                    return c.bdo_synchronized;
                }).Filter(edCustom, [] { return FilterEditLinks().Boolean; })});
}

void TCompanyListFrame::ResetFrame()
{
    // The base reset runs first, so the visibility and the permission states set below have the
    // last word on these buttons.
    TBeanListFrameOf<TCompany>::ResetFrame();
    ZvkExportBtn->setVisible(Settings().ShowZvkExport);
    AddBeanBtn->setEnabled(HasCompanyPermission());
    DeleteBeanBtn->setEnabled(HasCompanyPermission());
    RefreshNamesBtn->setEnabled(HasCompanyPermission());
}

void TCompanyListFrame::FetchBeans()
{
    // The rows share their objects with the cached list: Beans receives the same pointers, not
    // copies, so a change made through a row is seen by other users of the cache. For a user who
    // does not see all, cached companies with Permitted true, false, true give two rows, in cache
    // order.
    ReloadCachedList(clkCompanies);
    Beans.clear();
    const bool all = CurrentUserSeesAll();
    for (const TCompanyPtr &company : CachedList<TCompany>(clkCompanies))
        if (all || company->Permitted)
            Beans.push_back(company);
}

void TCompanyListFrame::BeforeLoad()
{
    ReloadCachedList(clkCompanies);
    const TCompanyPtr current = WorkingContext().CurrentCompany;
    // The search covers the whole reloaded list, including companies that FetchBeans would leave
    // out for this user. The context is dropped when the company no longer exists in the list, not
    // when it is merely hidden from the rows.
    if (current && !BeanWithId(CachedList<TCompany>(clkCompanies), current->Id))
        ForgetCurrentCompany();
    // Refreshed after the context is settled, so the combo box does not pick up a company that has
    // just been forgotten.
    MainServices().RefreshCompanyComboBox();
}

QString TCompanyListFrame::GetListMessage(int kind)
{
    // Kind 0 is the hint that nothing is selected, 1 the question before deleting and 2 the
    // confirmation afterwards; other kinds fall to the base texts. Kind 1 copes with a missing
    // selection by leaving the name between the marks empty.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć firmę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć firmę <sel>") +
               (Selected() ? Selected()->shortname.text() : QString()) + QStringLiteral("</sel>?");
    case 2:
        return QStringLiteral("Firma została usunięta");
    default:
        return TBeanListFrameOf<TCompany>::GetListMessage(kind);
    }
}

bool TCompanyListFrame::CanAdd()
{
    if (HasCompanyPermission())
        return true;
    // Adding is refused with a message and false, while deleting throws: the caller of CanAdd
    // expects an answer, not an exception.
    MainServices().ShowInfo(kNoRightToAddCompanies);
    return false;
}

void TCompanyListFrame::DeleteBeanBtnClick()
{
    // Checked here before the base handler begins, and again in the Delete hook, which thereby
    // stays guarded if it is reached another way.
    RequireCompanyPermission(kNoRightToDeleteCompanies);
    TBeanListFrameOf<TCompany>::DeleteBeanBtnClick();
    if (SelectedId == -1 || !Selected())
        return;
    MainServices().RefreshCompanyComboBox();
}

// A company already in the cached list is recognised by its Id and not added twice, and a null
// SelectedBean skips the step. The cast is unchecked, so SelectedBean has to be a TCompany. The
// cache is extended before the base handler and the combo box refresh run, so both find the new
// company there.
void TCompanyListFrame::AfterAdd()
{
    // The new company joins the companies the whole program chooses from.
    if (const auto company = std::static_pointer_cast<TCompany>(SelectedBean))
        if (!BeanWithId(CachedList<TCompany>(clkCompanies), company->Id))
            CachedList<TCompany>(clkCompanies).push_back(company);
    TBeanListFrameOf<TCompany>::AfterAdd();
    MainServices().RefreshCompanyComboBox();
}

void TCompanyListFrame::AfterEdit()
{
    TBeanListFrameOf<TCompany>::AfterEdit();
    // An edit can change the short name, which is what choice lists show, so the combo box is
    // refreshed here too.
    MainServices().RefreshCompanyComboBox();
}

void TCompanyListFrame::PlaceButtons()
{
    TBeanListFrameOf<TCompany>::PlaceButtons();
    // The pointer is null until the constructor has made the button, so a layout pass before that
    // stops here. ZvkExportBtn is created earlier in the constructor, which is why one test covers
    // both.
    if (!RefreshNamesBtn)
        return;
    // The two buttons are stacked below the delete button with gaps of 10. With that button at y
    // 100 and 30 high, the refresh button lands at 140 and the export button at 180.
    const int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    RefreshNamesBtn->move(ButtonsLeft(), top);
    RefreshNamesBtn->resize(120, DeleteBeanBtn->height());
    ZvkExportBtn->move(ButtonsLeft(), top + DeleteBeanBtn->height() + 10);
    ZvkExportBtn->resize(120, DeleteBeanBtn->height());
}

namespace {

// Opens the progress panel on the mirrors with the step that renews one.
template <typename T>
void RunNameRefresh(const QString &header, const std::vector<std::shared_ptr<T>> &mirrors,
                    std::function<TActionResult(const std::shared_ptr<T> &)> step)
{
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    // The panel just opened is fetched back as the top frame. If another kind of frame is on top,
    // the cast gives null and no refresh is set up.
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(header);
    progress->SetTaskBeans(mirrors);
    progress->PrepareResultTaskOf<T>(std::move(step));
    // One mirror that fails should not stop the others. This fits the steps, which report a
    // failure in their result and do not throw it.
    progress->SetContinueOnError(true);
}

// The failure of one mirror, with BDO's reason when there is one.
TActionResult NameRefreshFailed(const QString &text, const QString &reason = {})
{
    // Success is left at its default here, while RenameMirror sets it to true explicitly on the
    // good path. A failure therefore relies on that default being false.
    TActionResult result;
    // With the text "X" and the reason "timeout" the message is "X: timeout"; without a reason it
    // is just "X", with no dangling colon.
    result.Message = reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
    return result;
}

} // namespace

void TCompanyListFrame::Firm1Click()
{
    RequireCompanyPermission(kNoRightToSave);
    ReloadCachedList(clkBdoCompanies);
    // A reference to the cached list, taken after the reload. The mirrors passed on are the cached
    // objects themselves, so a new name reaches the cache without another reload.
    const TBdoCompanyList &mirrors = CachedList<TBdoCompany>(clkBdoCompanies);
    if (mirrors.empty()) {
        MainServices().ShowInfo(QStringLiteral("Brak firm do aktualizacji"));
        return;
    }
    // UpdateBdoCompany is static, so the step carries no pointer to this frame and does not depend
    // on its lifetime.
    RunNameRefresh<TBdoCompany>(QStringLiteral("Aktualizuj dane firm z BDO"), mirrors, &UpdateBdoCompany);
}

void TCompanyListFrame::LdCheckKeoMenuClick()
{
    // The same course as Firm1Click, with the cached BDO departments and UpdateBdoEup as the step.
    RequireCompanyPermission(kNoRightToSave);
    ReloadCachedList(clkBdoDepartments);
    const TBdoDepartmentList &mirrors = CachedList<TBdoDepartment>(clkBdoDepartments);
    if (mirrors.empty()) {
        MainServices().ShowInfo(QStringLiteral("Brak MPD do aktualizacji"));
        return;
    }
    RunNameRefresh<TBdoDepartment>(QStringLiteral("Aktualizuj dane MPD z BDO"), mirrors, &UpdateBdoEup);
}

namespace {

// One mirror renamed as BDO names it now (only the name changes); a failure
// tells the registration number and BDO's reason.
template <typename T, typename Fetch, typename Store>
TActionResult RenameMirror(T &mirror, const QString &failure, Fetch fetch, Store store)
{
    try {
        // The token is requested inside the try block and once per mirror, so a failed login to
        // BDO is reported as the failure of that mirror, with its reason.
        const auto found = fetch(BdoAuthBFInstance().GetGeneralToken());
        // BDO answering without a match is a failure too, but there is no reason to add to the
        // text.
        if (!found)
            return NameRefreshFailed(failure);
        // The new name is stored through a copy, and the cached mirror is touched only after the
        // store has succeeded. If a mirror is named "Alfa", BDO says "Beta" and the store throws,
        // the cache still says "Alfa", in agreement with what was stored before.
        auto renamed = std::make_shared<T>(mirror);
        renamed->name = found->name;
        store(renamed);
        mirror.name = renamed->name;
        // The next store of the mirror checks against this write.
        mirror.RowStamp = renamed->RowStamp;
    } catch (const std::exception &e) {
        // Standard exceptions from the token, the fetch or the store all end here as a failed
        // result, which lets the panel go on to the next mirror.
        return NameRefreshFailed(failure, QString::fromUtf8(e.what()));
    }
    TActionResult result;
    result.Success = true;
    return result;
}

} // namespace

TActionResult TCompanyListFrame::UpdateBdoCompany(const std::shared_ptr<TBdoCompany> &company)
{
    // The lookup uses company_id; the registration number serves the error text alone. The fetch
    // lambda captures by reference, which holds because RenameMirror calls it before returning.
    return RenameMirror(
        *company, QStringLiteral("Błąd pobierania danych firmy ") + company->registration_number,
        [&](const QString &token) { return BdoApiSearchBFInstance().FetchCompany(company->company_id, token); },
        [](const TBdoCompanyPtr &renamed) { ServiceInstance<TBdoCompanyBF>()->StoreBdoCompany(renamed); });
}

TActionResult TCompanyListFrame::UpdateBdoEup(const std::shared_ptr<TBdoDepartment> &department)
{
    // Works like UpdateBdoCompany, with eup_id as the key of the lookup.
    return RenameMirror(
        *department, QStringLiteral("Błąd pobierania danych MPD ") + department->registration_number,
        [&](const QString &token) { return BdoApiSearchBFInstance().FetchEup(department->eup_id, token); },
        [](const TBdoDepartmentPtr &renamed) { ServiceInstance<TBdoCompanyBF>()->StoreBdoDepartment(renamed); });
}

void TCompanyListFrame::ZvkExportBtnClick()
{
    RequireCompanyPermission(QStringLiteral("Nie masz uprawnień do eksportu danych firm i kluczy dostępowych."));
    if (MainServices().AskYesNo(QStringLiteral("Zostaną wyeksportowane dane firm i oddziałów oraz klucze dostępowe."
                                               "<br>Czy kontynuować?")) != mrYes)
        return;
    QFileDialog dialog(this, QStringLiteral("Eksport ZVK"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Plik tekstowy (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setDirectory(InDocumentsFolder({}));
    // The question below asks before a file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QString fileName = RunExportFileDialog(dialog);
    if (fileName.isEmpty())
        return;
    // The dialog adds the suffix itself, but RunExportFileDialog can be replaced and may answer a
    // bare name. "firmy" becomes "firmy.txt", while "firmy.csv" is kept. This must precede the
    // existence test, so that the question concerns the file really written.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".txt");
    if (QFile::exists(fileName) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + fileName +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // A client secret opens the company's BDO account: it leaves the program
    // only when the user says so.
    const bool withSecrets =
        MainServices().AskYesNo(QStringLiteral("Czy zapisać w pliku także klucze API (client secret) firm? Każdy, kto "
                                               "otrzyma plik, uzyska dostęp do kont BDO tych firm.")) == mrYes;
    try {
        TBdoAuthBF &auth = BdoAuthBFInstance();
        ServiceInstance<TCompanyBF>()->ExportCompaniesJson(
            fileName, CachedList<TCompany>(clkCompanies),
            [&auth](const TCompany &company) -> std::optional<TZvkCredentials> {
                // A company without stored credentials gives no value and not a pair of empty
                // strings, so the export can tell the two apart. The lookup does not look at the
                // user's answer about secrets; that travels separately as withSecrets.
                const auto key = auth.FindUserCredentials(company.Id);
                if (!key)
                    return std::nullopt;
                return TZvkCredentials{key->client_id, key->client_secret};
            },
            withSecrets);
    } catch (const std::exception &e) {
        // Turned into a user error with a readable text. The throw also skips the success message
        // below.
        throw EAppError(WriteErrorText(QString::fromUtf8(e.what()), 0));
    }
    MainServices().ShowInfo(QStringLiteral("Plik został zapisany"));
}

// ================================================================ chooser

TCompanyChooseListFrame::TCompanyChooseListFrame()
{
    SetRowRange(5, 10);
    // The same 45 is subtracted in PlaceButtons to find the row of the two chooser buttons, so the
    // two numbers have to change together.
    SetChooserExtraHeight(45);
    SelectCompanyButton = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    BackCompanyButton = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    connect(SelectCompanyButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SelectCompanyButtonClick(); }); });
    // Going back closes the frame and leaves the current company as it was.
    connect(BackCompanyButton, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    // Bold marks that a row has been clicked and can be chosen; ResetFrame takes the mark away
    // again.
    connect(BeanGrid, &TBeanGrid::CellClicked, this,
            [this] { SelectCompanyButton->setStyleSheet(QStringLiteral("font-weight: bold")); });
}

void TCompanyChooseListFrame::ResetFrame()
{
    // Has to come before the hiding: the base reset shows the export button again when the
    // settings ask for it.
    TCompanyListFrame::ResetFrame();
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn, ZvkExportBtn, RefreshNamesBtn})
        button->hide();
    SelectCompanyButton->setStyleSheet(QString());
}

void TCompanyChooseListFrame::PlaceButtons()
{
    TCompanyListFrame::PlaceButtons();
    // With a height of 400 the buttons start at 355 and, being 30 high, end 15 above the bottom
    // edge.
    const int top = height() - 45;
    BackCompanyButton->setGeometry(ButtonsLeft(), top, 80, 30);
    SelectCompanyButton->setGeometry(ButtonsLeft() + 90, top, 80, 30);
}

void TCompanyChooseListFrame::BeanGridDblClickCell(int row, int column)
{
    // The click handler runs first so that SelectedId names the double-clicked row. If no bean has
    // that Id, nothing is chosen.
    BeanGridClickCell(row, column);
    if (const TBeanPtr bean = ListBeanWithId(SelectedId))
        ChooseCompany(std::static_pointer_cast<TCompany>(bean));
}

void TCompanyChooseListFrame::SelectCompanyButtonClick()
{
    // Both 0 and the -1 left by ChooseCompany count as no selection, so neither is looked up.
    const TBeanPtr bean = SelectedId > 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć firmę na liście"));
        return;
    }
    ChooseCompany(std::static_pointer_cast<TCompany>(bean));
}

void TCompanyChooseListFrame::ChooseCompany(const TCompanyPtr &company)
{
    // The context is set first, as the calls below refresh what depends on it. Departments belong
    // to the company, so their combo box follows the change of company, and the general refresh
    // comes last, when both combo boxes are up to date.
    WorkingContext().CurrentCompany = company;
    MainServices().ChangeCompany(company);
    MainServices().RefreshDepartmentComboBox(true);
    MainServices().RefreshCompanyComboBox();
    MainServices().RefreshAfterContextChange();
    // The choice is used up: pressing the choose button again without a new selection gives the
    // hint instead of repeating it.
    SelectedId = -1;
}
