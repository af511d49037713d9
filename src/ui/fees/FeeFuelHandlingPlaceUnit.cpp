/*
 * Lists the fuel tanks of the current company and edits a single one: its name, department, period
 * of use and the technical operations done with it. The list fetches the tanks, prepares a new one
 * with a default start date and warns before deleting one that has use recorded. In the editor the
 * plain fields are bound to members of the bean, while the operations live in a check list that
 * ShowBean fills and CheckedKinds reads back. ValidateInput tests the input against the stored
 * tanks and records, and Store writes the tank.
 */
#include "FeeFuelHandlingPlaceUnit.h"

#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FeeEntryCombo.h"
#include "FeeSourceList.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

// ================================================================ list

TFeeFuelHandlingPlaceListFrame::TFeeFuelHandlingPlaceListFrame()
{
    SetEditorPanel(fnFeeFuelHandlingPlaceFrame);
    // The DAO gets a shared copy, so nothing it changes there reaches the tank in the list.
    Delete = [](TFeeFuelHandlingPlace &place) {
        ConnectedDao().DeleteFeeFuelHandlingPlace(std::make_shared<TFeeFuelHandlingPlace>(place));
    };
}

void TFeeFuelHandlingPlaceListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista zbiorników"));
    TColumnConfig name =
        Text(QStringLiteral("Nazwa zbiornika"), 179, [](const TFeeFuelHandlingPlace &p) { return p.name; });
    // Lower-casing both names keeps case from deciding the order, and the locale comparison puts
    // accented letters where the user's language has them.
    name.Order(
        [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()); });
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30), name});
}

void TFeeFuelHandlingPlaceListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeFuelHandlingPlaceListFrame::FetchBeans");
    // Without a current company the list stays empty, which also clears the tanks shown before.
    TFeeFuelHandlingPlaceList places;
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany)
        ConnectedDao().GetFeeFuelHandlingPlaceList(company, places);
    Beans = places;
}

void TFeeFuelHandlingPlaceListFrame::BeforeAdd()
{
    auto place = std::make_shared<TFeeFuelHandlingPlace>();
    // Without a current period the new tank keeps an unset start date.
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod)
        place->start_date = DefaultEntryDate(PeriodSpanOf(*period, 0), false, 0).date();
    SelectedBean = place;
}

QString TFeeFuelHandlingPlaceListFrame::GetListMessage(int kind)
{
    // The question names the selected tank; the guard keeps it from dereferencing a missing
    // selection.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć zbiornik na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć zbiornik <sel>%1</sel>?")
            .arg(Selected() ? Selected()->name : QString());
    default:
        return QStringLiteral("Dane zbiornika zostały usunięte");
    }
}

void TFeeFuelHandlingPlaceListFrame::DeleteBeanBtnClick()
{
    // The count answers whether the source is free of records.
    DeleteSourceAfterWarning<TFeeFuelHandlingPlace>(
        *this, [](const TFeeFuelHandlingPlace &source) { return ConnectedDao().CountFeeFuelHandlingPlaceUses(source); },
        QStringLiteral("UWAGA!!!Dla tego zbiornika wprowadzono zużycie. Czy na pewno usunąć?"));
}

// ================================================================ editor

TFeeFuelHandlingPlaceFrame::TFeeFuelHandlingPlaceFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Zbiornik"));
    SavedMessage = QStringLiteral("Dane zbiornika zostały zapisane");
    FName = AddTextField(QStringLiteral("Nazwa zbiornika"), &TFeeFuelHandlingPlace::name, true);
    FName->setObjectName(QStringLiteral("FName"));
    FDepartment = AddSourceDepartmentField(
        *this, [](const TBean &bean) { return Of(bean).department; },
        [](TBean &bean, const TDepartmentPtr &department) { Of(bean).department = department; });
    BeginGroup(QStringLiteral("Okres użytkowania"));
    FStartDate = AddDateField(QStringLiteral("Początek użytkowania"), &TFeeFuelHandlingPlace::start_date);
    FStartDate->setFixedWidth(120);
    FEndDate = AddDateField(QStringLiteral("Koniec użytkowania"), &TFeeFuelHandlingPlace::end_date);
    FEndDate->setFixedWidth(120);
    AddDateClearButton(FEndDate, QStringLiteral("Wyczyść datę"));
    EndGroup();
    FFuelTypes = new QListWidget(FieldsPanel);
    FFuelTypes->setObjectName(QStringLiteral("FFuelTypes"));
    FFuelTypes->setFixedHeight(170);
    FFuelTypes->setMinimumWidth(420);
    // A long operation wraps rather than hiding its end.
    FFuelTypes->setWordWrap(true);
    FFuelTypes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ticking a box changes the item, and this is how the editor notices it. The signal comes for
    // other changes of an item too, so ShowBean blocks it while filling the list.
    connect(FFuelTypes, &QListWidget::itemChanged, this, [this] { CheckModified(); });
    // The first function does nothing because ShowBean fills the list itself. The second writes
    // the ticked operations to the bean, and the third tells whether they differ from those the
    // bean holds.
    AddCustomField(
        QStringLiteral("Rodzaje operacji technicznych"), FFuelTypes, true, [](const TBean &) {},
        [this](TBean &bean) {
            // The ids are turned back into the objects of m_kinds, so that list must be loaded
            // before; an id not found in it is left out.
            TFeeFuelHandlingKindList kinds;
            for (int id : CheckedKinds())
                if (const TFeeFuelHandlingKindPtr kind = BeanWithId(m_kinds, id))
                    kinds.push_back(kind);
            Of(bean).kinds = kinds;
        },
        [this](const TBean &bean) {
            QList<int> stored;
            for (const TFeeFuelHandlingKindPtr &kind : Of(bean).kinds)
                stored << kind->Id;
            QList<int> checked = CheckedKinds();
            // Both lists are sorted because only the set of operations counts: stored 3, 1 against
            // ticked 1, 3 is no change.
            std::sort(stored.begin(), stored.end());
            std::sort(checked.begin(), checked.end());
            return stored != checked;
        });
    Store = [](TFeeFuelHandlingPlace &place) {
        auto stored = std::make_shared<TFeeFuelHandlingPlace>(place);
        // A tank that already has a company keeps it; only one without gets the current one.
        if (!stored->company)
            stored->company = WorkingContext().CurrentCompany;
        stored->name = stored->name.trimmed();
        ConnectedDao().SaveFeeFuelHandlingPlace(stored);
        // Copies back whatever the save changed in the shared copy, so the editor goes on with the
        // tank as stored.
        place = *stored;
    };
    resize(640, 540);
}

// The kinds and the tank's own operations are loaded before the base class shows the bean, since
// the check list's functions compare with both. A null bean or one without an Id is shown as a new
// tank.
void TFeeFuelHandlingPlaceFrame::ShowBean(const TBeanPtr &bean)
{
    ConnectedDao().GetFeeFuelHandlingKindList(m_kinds);
    auto place = std::dynamic_pointer_cast<TFeeFuelHandlingPlace>(bean);
    if (place && place->Id > 0)
        ConnectedDao().GetFeeFuelHandlingKindToPlaceList(place);
    TitleLabel->setText(place && place->Id > 0 ? place->name : QStringLiteral("Nowy zbiornik"));
    TBeanEditFrameOf<TFeeFuelHandlingPlace>::ShowBean(bean);
    // Otherwise each added or ticked item would run CheckModified against a half-filled list; one
    // call at the end replaces them.
    const QSignalBlocker blocker(FFuelTypes);
    FFuelTypes->clear();
    for (const TFeeFuelHandlingKindPtr &kind : m_kinds) {
        auto *item = new QListWidgetItem(kind->description.text(), FFuelTypes);
        item->setData(Qt::UserRole, kind->Id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Can become true only when there is a place, which is why the test below may dereference
        // it.
        bool on = false;
        for (const TFeeFuelHandlingKindPtr &own : place ? place->kinds : TFeeFuelHandlingKindList())
            on = on || own->Id == kind->Id;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // An operation the register or the fee records use cannot be unchecked.
        if (on && place->Id > 0 && !ConnectedDao().CountFeeFuelHandlingKindUses(*place, *kind))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    CheckModified();
}

// Looks at the tick alone, so operations that ShowBean disabled are returned too and survive a
// save.
QList<int> TFeeFuelHandlingPlaceFrame::CheckedKinds() const
{
    QList<int> ids;
    for (int row = 0; row < FFuelTypes->count(); ++row)
        if (FFuelTypes->item(row)->checkState() == Qt::Checked)
            ids << FFuelTypes->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

// Stops at the first failed test, marks its field and shows one message. The base class's own
// tests run last, once these have passed.
bool TFeeFuelHandlingPlaceFrame::ValidateInput()
{
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    const QString name = FName->text().trimmed();
    if (name.isEmpty())
        return refuse(FName, QStringLiteral("Musisz wprowadzić nazwę zbiornika"));
    const int id = CurrentBean ? CurrentBean->Id : 0;
    // A stored tank would meet its own name in the list, so the search is made for new ones only.
    // Names are compared trimmed but case-sensitively.
    if (id == 0) {
        TFeeFuelHandlingPlaceList places;
        ConnectedDao().GetFeeFuelHandlingPlaceList(WorkingContext().CurrentCompany, places);
        for (const TFeeFuelHandlingPlacePtr &other : places)
            if (other->name.trimmed() == name)
                return refuse(FName, QStringLiteral("Istnieje już zbiornik o podanej nazwie"));
    }
    const QDate start = DateEditValue(FStartDate);
    const QDate end = DateEditValue(FEndDate);
    // Both dates must be set for the test to apply, and a tank used for a single day, with equal
    // dates, passes.
    if (end.isValid() && start.isValid() && start > end)
        return refuse(FEndDate, QStringLiteral("Data wycofania zbiornika nie może być wcześniejsza, niż data "
                                               "rozpoczęcia używania zbiornika"));
    // Carries only the Id, so the dates under test are passed on their own and the edited bean
    // stays untouched.
    TFeeFuelHandlingPlace probe;
    probe.Id = id;
    // Answers whether every stored record and entry of the tank lies inside.
    if (!ConnectedDao().CountFeeFuelHandlingEntriesOutsideDates(probe, start, end))
        return refuse(FStartDate, QStringLiteral("Daty użytkowania zbiornika %1 nie obejmują wcześniej "
                                                 "wprowadzonego zużycia lub wprowadzonych danych do raportu")
                                      .arg(UsePeriodText(start, end)));
    if (CheckedKinds().isEmpty())
        return refuse(FFuelTypes, QStringLiteral("Musisz wybrać przynajmniej jeden rodzaj operacji"));
    if (!ChosenDepartment(FDepartment))
        return refuse(FDepartment, QStringLiteral("Musisz wybrać oddział"));
    return TBeanEditFrameOf<TFeeFuelHandlingPlace>::ValidateInput();
}
