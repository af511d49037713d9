/*
 * Lists a contractor's departments, either for upkeep or, when placed as a child frame, as a
 * chooser that passes the selected one to m_onChoose. The rows come from the contractor's own
 * departments, without those marked Deleted. New departments arrive through the editor, through
 * the BDO search, which opens the editor on its result, or through GetMpdFromBdo, which stores
 * them directly. Each way must keep the contractor's list and the shared cache of departments in
 * step.
 */
#include "ContrahentDepartmentListUnit.h"

#include "AmountInWordsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BeanEditUnit.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "ServicesDao.h"

#include <QMenu>
#include <QPushButton>

TContrahentDepartmentListFrame::TContrahentDepartmentListFrame()
{
    SetEditorPanel(fnContrahentDepartmentFrame);
    SetChooserExtraHeight(45);
    ChooseBtn = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    for (QPushButton *button : {ChooseBtn, BackBtn}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    connect(ChooseBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // Row 0 counts as no selection, so a leftover SelectedId is not used in that case.
            const TBeanPtr bean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
            if (!bean) {
                MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć oddział na liście"));
                return;
            }
            if (m_onChoose)
                m_onChoose(std::static_pointer_cast<TContrahentDep>(bean));
        });
    });
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(AddBeanMenu()->addAction(QStringLiteral("Szukaj w BDO")), &QAction::triggered, this,
            [this] { RunButtonHandler([this] { SearchInBdoClick(); }); });
    GetMpdFromBdoBtn = new QPushButton(QStringLiteral("Pobierz z BDO"), MainPanel);
    SetTag(GetMpdFromBdoBtn, 1);
    GetMpdFromBdoBtn->resize(115, 30);
    connect(GetMpdFromBdoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { GetMpdFromBdo(); }); });
}

// Before the frame is initialised the contractor is only remembered, and FetchBeans picks it up
// later; afterwards the list is rebuilt at once.
void TContrahentDepartmentListFrame::SetContrahent(const TContrahentPtr &contrahent)
{
    m_contrahent = contrahent;
    if (Initialized)
        ResetFrame();
}

void TContrahentDepartmentListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Oddziały"));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 29),
         Text(QStringLiteral("Nazwa"), 120, [](const TContrahentDep &d) { return d.name.text(); }),
         Text(QStringLiteral("Nr MPD"), 120, [](const TContrahentDep &d) { return d.bdo_number.text(); }),
         Text(QStringLiteral("Miasto"), 120, [](const TContrahentDep &d) { return d.city.text(); }).Hide(),
         Text(QStringLiteral("BDO"), 40, [](const TContrahentDep &d) { return YesNoText(d.bdo_synchronized); })});
}

// Beans shares its objects with the contractor's list. A deleted department stays in that list and
// is only left out of the rows; without a contractor the list is empty.
void TContrahentDepartmentListFrame::FetchBeans()
{
    Beans.clear();
    if (m_contrahent)
        for (const TContrahentDepPtr &department : m_contrahent->departments)
            if (!department->Deleted)
                Beans.push_back(department);
}

void TContrahentDepartmentListFrame::ResetFrame()
{
    TBeanListFrameOf<TContrahentDep>::ResetFrame();
    // As a child frame this is a chooser: it shows the choose and back buttons and hides the
    // delete button.
    const bool chooser = PlacementMode == PlacementChild;
    DeleteBeanBtn->setVisible(!chooser);
    ChooseBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    AddBeanBtn->setEnabled(MayEditContrahents());
    DeleteBeanBtn->setEnabled(MayEditContrahents());
    GetMpdFromBdoBtn->setEnabled(MayEditContrahents());
    PlaceButtons();
}

void TContrahentDepartmentListFrame::PlaceButtons()
{
    TBeanListFrameOf<TContrahentDep>::PlaceButtons();
    // Covers a call made before the constructor has created the buttons.
    if (!ChooseBtn)
        return;
    const bool chooser = PlacementMode == PlacementChild;
    const int left = ButtonsLeft();
    ChooseBtn->move(left, 60);
    // In the chooser the column is choose 60, add 100, edit 140. Otherwise add and edit move up to
    // 60 and 100, which leaves 140 free between them and the BDO button at 180.
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    BackBtn->move(left, height() - 45);
    GetMpdFromBdoBtn->move(left, 180);
}

QString TContrahentDepartmentListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć oddział na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć oddział <sel>") +
               (Selected() ? Selected()->name.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Oddział został usunięty");
    }
}

// The contractor must be stored first, as a department refers to it by a real Id. The right is
// tested last, so its refusal message comes only when a contractor is there to add to.
bool TContrahentDepartmentListFrame::CanAdd()
{
    return m_contrahent && m_contrahent->Id > 0 && !RefusedWithoutRight(kNoRightToAddContrahent);
}

// The new department points to its contractor from the start, so the editor and the store can rely
// on that link.
void TContrahentDepartmentListFrame::BeforeAdd()
{
    auto department = std::make_shared<TContrahentDep>();
    department->contrahent = m_contrahent;
    SelectedBean = department;
}

void TContrahentDepartmentListFrame::AfterAdd()
{
    // The bean is held before the base call, so the steps below do not depend on what the base
    // leaves in SelectedBean.
    const auto department = std::static_pointer_cast<TContrahentDep>(SelectedBean);
    TBeanListFrameOf<TContrahentDep>::AfterAdd();
    if (!department)
        return;
    if (m_contrahent)
        m_contrahent->departments.push_back(department);
    TContrahentDepList &cache = CachedList<TContrahentDep>(clkContrahentDeps);
    // Other screens read departments from this cache, so the new one is entered there too, once,
    // and the order by Id is restored.
    if (!BeanWithId(cache, department->Id)) {
        cache.push_back(department);
        OrderBeansById(cache);
    }
}

// A department used by no document may go; one in use stays.
void TContrahentDepartmentListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const auto department = std::static_pointer_cast<TContrahentDep>(SelectedBean);
    if (!department || RefusedWithoutRight(kNoRightToDeleteContrahent))
        return;
    if (!ConnectedDao().CountContrahentDepUses(department->Id)) {
        MainServices().ShowInfo(QStringLiteral("Nie można usunąć oddziału kontrahenta użytego w dokumentach"));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // A copy carries the Deleted mark to the store. If storing raises an error, the listed
    // department is still unmarked and stays visible; only after success is the shared object
    // marked, which makes FetchBeans skip it.
    auto removed = std::make_shared<TContrahentDep>(*department);
    removed->Deleted = true;
    ServiceInstance<TContrahentBF>()->StoreContrahentDepartment(removed);
    department->Deleted = true;
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

// Needs m_contrahent to be set; both callers check that before they call. A false answer has
// already told the user why, so callers just return.
bool TContrahentDepartmentListFrame::Synchronized() const
{
    if (m_contrahent->bdo_synchronized && !m_contrahent->bdo_id.isEmpty())
        return true;
    MainServices().ShowInfo(
        QStringLiteral("Wyszukiwanie oddziałów w BDO jest dostępne tylko dla zsynchronizowanych kontrahentów"));
    return false;
}

void TContrahentDepartmentListFrame::SearchInBdoClick()
{
    if (!CanAdd())
        return;
    if (!Synchronized())
        return;
    MainServices().OpenChildFrame(fnContrahentDepBdoSearchFrame);
    // The frame on top is taken only if it really is the search frame; when it did not open, the
    // cast gives null and nothing is set.
    auto *search = dynamic_cast<TContrahentDepBdoSearchFrame *>(MainServices().TopFrame());
    if (!search)
        return;
    search->Contrahent = m_contrahent;
    search->OnChosen = [this](const TContrahentDepPtr &department) {
        // AfterAdd takes the new department from SelectedBean, so it must be set before the editor
        // opens. The department is not in the contractor's list until then.
        SelectedBean = department;
        OpenEditor(department, true);
    };
}

// Adds every place of the contractor's BDO company that no undeleted department is linked to,
// without opening the editor. Existing departments are recognised by bdo_id alone, so one entered
// by hand and not linked would be added a second time; hence the question before the request.
void TContrahentDepartmentListFrame::GetMpdFromBdo()
{
    RequireRight(kNoRightToAddContrahent);
    if (!m_contrahent || m_contrahent->Id <= 0 || !Synchronized())
        return;
    if (MainServices().AskYesNo(QStringLiteral("Przed dodaniem oddziałów z BDO należy zsynchronizować istniejące "
                                               "oddziały ręcznie.<br> Czy kontynuować?")) != mrYes)
        return;
    // A failed request raises its error: an outage is never "nothing to add".
    std::vector<TBdoDepartmentPtr> places;
    BdoApiSearchBFInstance().FetchCompanyEups(m_contrahent->bdo_id, BdoAuthBFInstance().GetGeneralToken(), places);
    TContrahentBF &contrahents = *ServiceInstance<TContrahentBF>();
    TContrahentDepList &cache = CachedList<TContrahentDep>(clkContrahentDeps);
    int added = 0;
    for (const TBdoDepartmentPtr &place : places) {
        // The list searched grows within the loop, so a place that comes twice in the answer is
        // added once. A deleted department does not count, and its place is added anew.
        const bool known =
            std::any_of(m_contrahent->departments.begin(), m_contrahent->departments.end(),
                        [&](const TContrahentDepPtr &d) { return !d->Deleted && d->bdo_id == place->eup_id; });
        if (known)
            continue;
        const TContrahentDepPtr department = NewContrahentDepFromBdoPlace(m_contrahent, *place);
        // The short name takes the first 20 characters, while longname keeps the whole: a name of
        // 26 characters loses its last 6 here.
        department->name = place->name.left(20);
        // Storing comes before the lists are touched, so a failure leaves neither the contractor
        // nor the cache with a department that was not stored. Those added earlier in the loop
        // remain.
        contrahents.StoreContrahentDepartment(department);
        m_contrahent->departments.push_back(department);
        if (!BeanWithId(cache, department->Id))
            cache.push_back(department);
        ++added;
    }
    // One ordering after the loop is enough, as the lookup by Id is done while the cache is still
    // being extended.
    OrderBeansById(cache);
    // The rows are a separate list, so they are fetched again before the grid is filled.
    FetchBeans();
    FillGrid();
    MainServices().ShowInfo(QStringLiteral("Dodano %1 %2")
                                .arg(added)
                                .arg(PluralForm(QStringLiteral("oddział"), QStringLiteral("oddziały"),
                                                QStringLiteral("oddziałów"), added)));
}
