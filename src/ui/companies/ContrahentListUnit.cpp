/*
 * Lists the contractors of the cached list and serves both as their manager and as a chooser that
 * hands one contractor back to a caller. FetchBeans reloads the cache and feeds the grid, while
 * the two filter menus reach the grid through ApplyFilter and FilterCallback. In chooser mode the
 * chosen contractor goes into ChosenContrahent() and the routine in OnContrahentChosen() is run,
 * so both of these globals must be set before that routine is called. Adding, deleting, importing
 * and searching in BDO check the user's right first; a BDO search returns a contractor that is
 * opened in the editor.
 */
#include "ContrahentListUnit.h"

#include "AppErrors.h"
#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "ContrahentBdoSearchUnit.h"
#include "ContrahentSheetUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

TContrahentBF &ContrahentBF()
{
    return *ServiceInstance<TContrahentBF>();
}

// Joins the contractor's type names into one text with the spaces taken out and no separator
// between types, so the types "A B" and "C" give "ABC". It feeds a hidden column of the grid.
QString TypeNamesOf(const TContrahent &contrahent)
{
    QString names;
    for (const TDictionaryElementPtr &type : contrahent.types)
        names += QString(type->content.text()).remove(QLatin1Char(' '));
    return names;
}

} // namespace

// Written by ChoseContrahentBtnClick just before the waiting routine runs. It keeps its value
// after the chooser has closed.
TContrahentPtr &ChosenContrahent()
{
    static TContrahentPtr chosen;
    return chosen;
}

std::function<void()> &OnContrahentChosen()
{
    static std::function<void()> routine;
    return routine;
}

// The chooser is closed before the caller's function runs, so that function finds its own panel on
// top again and may open further panels. The function must not be empty, since it is called
// without a check. Leaving with "Wróć" only closes the panel and does not call it. The routine
// stays set afterwards, until the next call replaces it.
void OpenContrahentChooser(std::function<void(TContrahentPtr)> take)
{
    OnContrahentChosen() = [take = std::move(take)] {
        MainServices().CloseChildFrame();
        take(ChosenContrahent());
    };
    MainServices().OpenChildFrame(fnContrahentListFrame);
}

std::function<QString(bool)> &ContrahentSheetFileChooser()
{
    static std::function<QString(bool)> chooser = [](bool save) {
        const QString filter = QStringLiteral("Arkusze (*.xlsx *.xls)");
        return save ? QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport kontrahentów"),
                                                   InDocumentsFolder(QStringLiteral("kontrahenci.xlsx")), filter)
                    : QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import kontrahentów"), {}, filter);
    };
    return chooser;
}

// Without a current user the answer is false. Otherwise an administrator or a user with the
// company permission may edit.
bool MayEditContrahents()
{
    const TUserPtr &user = CurrentUser();
    return user && (user->admin || user->company_permission);
}

bool RefusedWithoutRight(const QString &refusal)
{
    if (MayEditContrahents())
        return false;
    MainServices().ShowInfo(refusal);
    return true;
}

// The throwing counterpart of RefusedWithoutRight: it is meant for store and delete routines,
// where the exception stops the work before anything is written.
void RequireRight(const QString &refusal)
{
    if (!MayEditContrahents())
        throw EAppError(refusal);
}

TContrahentListFrame::TContrahentListFrame()
{
    SetEditorPanel(fnContrahentFrame);
    SetChooserExtraHeight(45);
    // Makes a button whose click runs the given member function inside RunButtonHandler. BackBtn
    // is built without it, as its click only closes the panel.
    const auto button = [this](const QString &caption, void (TContrahentListFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->resize(80, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    ImportBtn = button(QStringLiteral("Import"), &TContrahentListFrame::ImportBtnClick);
    ExportBtn = button(QStringLiteral("Eksport"), &TContrahentListFrame::ExportBtnClick);
    ChoseContrahentBtn = button(QStringLiteral("Wybierz"), &TContrahentListFrame::ChoseContrahentBtnClick);
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    SetTag(BackBtn, 1);
    BackBtn->resize(80, 30);
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(AddBeanMenu()->addAction(QStringLiteral("Szukaj w BDO")), &QAction::triggered, this,
            [this] { RunButtonHandler([this] { SearchInBdoClick(); }); });

    auto *bar = new QHBoxLayout(BeanFilter);
    bar->setContentsMargins(4, 2, 4, 2);
    const auto filterButton = [this, bar](const QString &caption) {
        auto *button = new QToolButton(BeanFilter);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        bar->addWidget(button);
        return button;
    };
    ContrahentKindFilter = filterButton(QStringLiteral("Rodzaj"));
    // ExclusiveOptional allows one kind at most and also none, so a click on the ticked kind takes
    // the tick away and lifts this filter.
    auto *kinds = new QActionGroup(ContrahentKindFilter);
    kinds->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The order of these captions is part of the filter: FilterCallback takes the position of an
    // item in the menu as the kind number, so "Firma" is 0, "Osoba fizyczna" 1 and "Zagraniczny"
    // 2. A new caption in between would shift the kinds after it.
    for (const QString &kind :
         {QStringLiteral("Firma"), QStringLiteral("Osoba fizyczna"), QStringLiteral("Zagraniczny")}) {
        QAction *item = ContrahentKindFilter->menu()->addAction(kind);
        item->setCheckable(true);
        kinds->addAction(item);
    }
    // The signal triggered comes from a user's click and not from setChecked, so ticks changed by
    // code do not start a filtering of their own.
    connect(kinds, &QActionGroup::triggered, this, [this] { FilterBarChanged(); });
    ContrahentTypeFilter = filterButton(QStringLiteral("Typ"));
    bar->addWidget(ClearBeanFilter);
    bar->addWidget(LFiltr);
    bar->addStretch();
    ClearBeanFilter->setToolTip(QStringLiteral("Wyczyść filtr"));
    ClearBeanFilter->setText(QStringLiteral("✕"));
    BeanFilter->resize(420, 30);
    BeanFilter->show();
}

// Rebuilds the type menu from the cached dictionary. With types 3 and 5 ticked and a dictionary
// that now holds 3 and 4, the new menu has 3 ticked and 4 not, and the tick of 5 is gone with its
// type. Without a dictionary the menu stays empty.
void TContrahentListFrame::FillTypeFilter()
{
    QMenu *menu = ContrahentTypeFilter->menu();
    QList<int> ticked;
    // The ticks have to be read before the menu is cleared, because clear() deletes the actions
    // that the menu owns and their ids with them.
    for (QAction *item : menu->actions())
        if (item->isChecked())
            ticked << item->data().toInt();
    menu->clear();
    const TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    if (!dictionary)
        return;
    for (const TDictionaryElementPtr &type : dictionary->elements) {
        QAction *item = menu->addAction(type->content.text());
        item->setCheckable(true);
        item->setData(type->Id);
        item->setChecked(ticked.contains(type->Id));
        connect(item, &QAction::triggered, this, [this] { FilterBarChanged(); });
    }
}

// Uses the overridden ApplyFilter, so the colours of the two buttons and the clear button follow
// each change of the ticks.
void TContrahentListFrame::FilterBarChanged()
{
    ApplyFilter(0, {});
}

void TContrahentListFrame::ApplyFilter(int column, const QString &text)
{
    TBeanListFrameOf<TContrahent>::ApplyFilter(column, text);
    // A call that comes before the constructor has built the filter bar finds the pointer still
    // null and leaves after the base part.
    if (!ContrahentKindFilter)
        return;
    // A box is coloured while it filters.
    for (QToolButton *button : {ContrahentKindFilter, ContrahentTypeFilter}) {
        bool on = false;
        for (const QAction *item : button->menu()->actions())
            on = on || item->isChecked();
        button->setStyleSheet(on ? QStringLiteral("background-color: #ffe9a8") : QString());
    }
    // The base has filtered by now, so the clear button shows whether the grid model has any
    // active filter, not just one from the two menus.
    ClearBeanFilter->setVisible(BeanGrid->Model->FilterActive());
}

// Adds one row test for the ticked kind and one for each ticked type. Since they are separate
// conditions, types 2 and 4 ticked together keep a contractor only if he has both. The flag active
// is only ever set to true here, so a filter already reported by the caller stays reported.
void TContrahentListFrame::FilterCallback(TGridFilter &filter, bool &active)
{
    if (!ContrahentKindFilter)
        return;
    const QList<QAction *> kinds = ContrahentKindFilter->menu()->actions();
    for (int kind = 0; kind < kinds.size(); ++kind)
        if (kinds[kind]->isChecked()) {
            TGridCondition condition;
            condition.Kind = TGridCondition::RowTest;
            // The test holds the kind number by value, because it runs later, after the loop
            // variable is gone. The cast relies on the grid holding contractors only.
            condition.Test = [kind](const TBean &bean) { return static_cast<const TContrahent &>(bean).kind == kind; };
            filter.Conditions.push_back(std::move(condition));
            active = true;
        }
    for (const QAction *item : ContrahentTypeFilter->menu()->actions())
        if (item->isChecked()) {
            const int typeId = item->data().toInt();
            TGridCondition condition;
            condition.Kind = TGridCondition::RowTest;
            condition.Test = [typeId](const TBean &bean) {
                const auto &types = static_cast<const TContrahent &>(bean).types;
                return std::any_of(types.begin(), types.end(),
                                   [typeId](const TDictionaryElementPtr &type) { return type->Id == typeId; });
            };
            filter.Conditions.push_back(std::move(condition));
            active = true;
        }
}

// The ticks are removed before the base runs, because FilterCallback builds its conditions from
// them and would otherwise bring the old filter back.
void TContrahentListFrame::ClearBeanFilterClick(bool fromClick)
{
    for (QToolButton *button : {ContrahentKindFilter, ContrahentTypeFilter}) {
        for (QAction *item : button->menu()->actions())
            item->setChecked(false);
        button->setStyleSheet(QString());
    }
    if (fromClick)
        ResetFilterRow(*BeanGrid);
    TBeanListFrameOf<TContrahent>::ClearBeanFilterClick(fromClick);
}

// The position of a column matters outside this method: GetExtraSearchColumns names columns by
// index, counted from 0 with the hidden ones included. A column put in or moved here needs that
// method checked too. The last three columns have no caption and stay hidden; they carry the kind
// number, the joined type names and the long name as texts.
void TContrahentListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Kontrahenci"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 45),
                Text(QStringLiteral("Nazwa"), 180, [](const TContrahent &c) { return c.short_name.text(); }),
                Text(QStringLiteral("Kod"), 55, [](const TContrahent &c) { return c.code.text(); }),
                Text(QStringLiteral("NIP / PESEL"), 100,
                     [](const TContrahent &c) { return c.kind == 0 ? c.nip.text() : c.pesel.text(); }),
                Text(QStringLiteral("Nr BDO"), 85, [](const TContrahent &c) { return c.bdo_number.text(); }),
                Text(QStringLiteral("REGON"), 80, [](const TContrahent &c) { return c.regon.text(); }).Hide(),
                Text(QStringLiteral("Województwo"), 100,
                     [](const TContrahent &c) { return c.voivodship ? c.voivodship->name.text() : QString(); }),
                Text(QStringLiteral("Miejscowość"), 99, [](const TContrahent &c) { return c.city.text(); }),
                Text(QStringLiteral("Ulica"), 120,
                     [](const TContrahent &c) { return c.street.text() + QLatin1Char(' ') + c.house_nr.text(); })
                    .Hide(),
                Text(QStringLiteral("BDO"), 40, [](const TContrahent &c) { return YesNoText(c.bdo_synchronized); }),
                Text(QString(), 0, [](const TContrahent &c) { return QString::number(c.kind); }).Hide(),
                Text(QString(), 0, [](const TContrahent &c) { return TypeNamesOf(c); }).Hide(),
                Text(QString(), 0, [](const TContrahent &c) { return c.longname.text(); }).Hide()});
}

// The type menu is rebuilt before the contractors are taken, so its items match the current
// dictionary. The cache is reloaded on each fetch, and Beans is set from it only afterwards.
void TContrahentListFrame::FetchBeans()
{
    FillTypeFilter();
    ReloadCachedList(clkContrahents);
    Beans = CachedContrahentList();
}

void TContrahentListFrame::AppendListBean(const TBeanPtr &bean)
{
    TBeanListFrameOf<TContrahent>::AppendListBean(bean);
    ReloadCachedList(clkContrahents);
}

void TContrahentListFrame::RemoveListBean(const TBeanPtr &bean)
{
    TBeanListFrameOf<TContrahent>::RemoveListBean(bean);
    ReloadCachedList(clkContrahents);
}

// The placement decides the role: opened as a child panel the list is a chooser, in any other
// placement the manager.
bool TContrahentListFrame::IsChooser() const
{
    return PlacementMode == PlacementChild;
}

// The same frame may come back in the other role or under other rights, so each reset sets
// visibility and enabling anew. Export is not tied to the editing right. The buttons are placed
// last, because their positions depend on the role.
void TContrahentListFrame::ResetFrame()
{
    TBeanListFrameOf<TContrahent>::ResetFrame();
    const bool chooser = IsChooser();
    const bool mayEdit = MayEditContrahents();
    DeleteBeanBtn->setVisible(!chooser);
    ImportBtn->setVisible(!chooser);
    ExportBtn->setVisible(!chooser);
    ChoseContrahentBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    AddBeanBtn->setEnabled(mayEdit);
    DeleteBeanBtn->setEnabled(mayEdit);
    ImportBtn->setEnabled(mayEdit);
    PlaceButtons();
}

void TContrahentListFrame::PlaceButtons()
{
    TBeanListFrameOf<TContrahent>::PlaceButtons();
    // The constructor may not have created the buttons yet; they are null until then.
    if (!ImportBtn)
        return;
    const int left = ButtonsLeft();
    const bool chooser = IsChooser();
    ChoseContrahentBtn->move(left, 60);
    // Some positions are shared by buttons that are never visible together. The manager has add,
    // edit and delete at 60, 100 and 140; the chooser has choose, add and edit there, with delete
    // hidden. Export and back share the bottom place in the same way: with a height of 500 it is
    // at 455, and import is at 415.
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    DeleteBeanBtn->move(left, 140);
    ImportBtn->move(left, height() - 85);
    ExportBtn->move(left, height() - 45);
    BackBtn->move(left, height() - 45);
}

// Kind 0 is the hint when no row is selected, 1 the question before deleting, and any other value
// the notice afterwards. The question also works without a selection and then has an empty name.
QString TContrahentListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kontrahenta na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kontrahenta <sel>") +
               (Selected() ? Selected()->short_name.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Kontrahent został usunięty");
    }
}

TExtraSearchColumns TContrahentListFrame::GetExtraSearchColumns()
{
    // Index 1 is the visible short name and 12 the hidden long name in the order set by
    // InitColumns.
    return {1, 12};
}

bool TContrahentListFrame::CanAdd()
{
    return !RefusedWithoutRight(kNoRightToAddContrahent);
}

// Prepares the new contractor in SelectedBean. The next free code is asked for within his company,
// so without a current company the code stays empty.
void TContrahentListFrame::BeforeAdd()
{
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->company = WorkingContext().CurrentCompany;
    if (contrahent->company)
        contrahent->code = ConnectedDao().GetNextContrahentCode(*contrahent->company);
    SelectedBean = contrahent;
}

// The checks go from cheap to final: a selected bean, the user's right, his consent, and then the
// service, which deletes only a contractor not in use and answers false otherwise. In that case
// the list is left as it was, since AfterDelete is reached only after a real deletion.
void TContrahentListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean || RefusedWithoutRight(kNoRightToDeleteContrahent))
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    if (!ContrahentBF().DeleteContrahentIfUnused(SelectedBean->Id)) {
        MainServices().ShowInfo(QStringLiteral(
            "Nie można usunąć kontrahenta, który został wybrany w KPO lub fakturze lub innym dokumencie"));
        return;
    }
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TContrahentListFrame::BeanGridDblClickCell(int row, int column)
{
    if (IsChooser())
        ChoseContrahentBtnClick();
    else
        TBeanListFrameOf<TContrahent>::BeanGridDblClickCell(row, column);
}

void TContrahentListFrame::ChoseContrahentBtnClick()
{
    // Row 0 stands for no selection. The contractor is looked up by id among the list's beans, and
    // a missing one gets the same hint as no selection.
    const TBeanPtr bean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    ChosenContrahent() = std::static_pointer_cast<TContrahent>(bean);
    // The routine is copied before it runs. It may open another chooser, which puts a new function
    // into the global, and running the global itself would destroy the function in the middle of
    // its own call.
    if (const std::function<void()> routine = OnContrahentChosen())
        routine();
}

void TContrahentListFrame::ImportBtnClick()
{
    if (RefusedWithoutRight(kNoRightToAddContrahent))
        return;
    const QString file = ContrahentSheetFileChooser()(false);
    if (file.isEmpty())
        return;
    TContrahentList imported;
    // The reader answers "ok" or a message for the user. With a message nothing is imported, even
    // if some contractors were already read into the list.
    const QString result = ReadContrahentsFromXls(file, imported);
    if (result != QLatin1String("ok")) {
        MainServices().ShowInfo(result);
        return;
    }
    MainServices().ShowInfo(ContrahentBF().ImportContrahents(imported, QFileInfo(file).fileName()));
    Beans = CachedContrahentList();
    FillGrid();
}

void TContrahentListFrame::ExportBtnClick()
{
    const QString file = ContrahentSheetFileChooser()(true);
    if (file.isEmpty())
        return;
    // An existing file is overwritten only after a yes; any other answer leaves it untouched.
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // Each contractor with its departments and installations as stored now.
    TContrahentList loaded;
    for (const TContrahentPtr &contrahent : CachedContrahentList()) {
        // The details are loaded into a copy, so the contractor object in the cached list does not
        // get its own fields replaced by an export.
        auto copy = std::make_shared<TContrahent>(*contrahent);
        ContrahentBF().LoadContrahent(copy);
        loaded.push_back(copy);
    }
    WriteContrahentsToXls(file, loaded, false);
}

void TContrahentListFrame::SearchInBdoClick()
{
    if (RefusedWithoutRight(kNoRightToAddContrahent))
        return;
    // The panel must be open before the callback can be set, as it is reached as the top frame. If
    // another frame is on top, the cast gives null and no callback is set.
    MainServices().OpenChildFrame(fnContrahentBdoSearchFrame);
    auto *search = dynamic_cast<TContrahentBdoSearchFrame *>(MainServices().TopFrame());
    if (search)
        search->OnChosen = [this](const TContrahentPtr &contrahent) { AfterBdoContrahentSearch(contrahent); };
}

// Takes the contractor made from the BDO firm. A missing company is filled with the current one
// before the editor opens, and SelectedBean is set so that the list and the editor share the same
// object.
void TContrahentListFrame::AfterBdoContrahentSearch(const TContrahentPtr &contrahent)
{
    if (!contrahent->company)
        contrahent->company = WorkingContext().CurrentCompany;
    SelectedBean = contrahent;
    OpenEditor(contrahent, true);
}
