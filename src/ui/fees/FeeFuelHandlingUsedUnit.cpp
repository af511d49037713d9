/*
 * Lists the current period's petrol handling entries and edits a single one. The list reads the
 * entries of the current company and period, deletes through the DAO and prepares a dated entry
 * for adding. In the editor the tank decides which operations can be chosen, so the tank combo is
 * filled first and the operation combo follows from it, both on showing an entry and on each new
 * choice of tank. The litres typed drive the read-only megagrams. Validation looks the chosen tank
 * and operation up by their combo ids, and saving works on a copy that is written back to the
 * entry.
 */
#include "FeeFuelHandlingUsedUnit.h"

#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FeeEntryCombo.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include <cmath>

namespace {

// Megagrams of the litres of petrol handled.
double HandledMass(double litres)
{
    // For example, 20 000 litres * 0.755 / 1000 = 15.1 Mg.
    return litres * 0.755 / 1000;
}

} // namespace

// ================================================================ list

TFeeFuelHandlingUsedListFrame::TFeeFuelHandlingUsedListFrame()
{
    SetEditorPanel(fnFeeFuelHandlingFuelUsedFrame);
    // The DAO is handed a copy in a shared pointer, so whatever it changes on that object does not
    // reach the list's entry.
    Delete = [](TFeeFuelHandlingUsed &entry) {
        ConnectedDao().DeleteFeeFuelHandlingUsed(std::make_shared<TFeeFuelHandlingUsed>(entry));
    };
}

void TFeeFuelHandlingUsedListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ewidencja przeładunku benzyn"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Date(QStringLiteral("Data"), 85, [](const TFeeFuelHandlingUsed &e) { return e.date; })
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Text(QStringLiteral("Zbiornik"), 90,
                     [](const TFeeFuelHandlingUsed &e) { return e.place ? e.place->name : QString(); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Rodzaj operacji"), 222,
                     [](const TFeeFuelHandlingUsed &e) { return e.kind ? e.kind->short_desc.text() : QString(); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Komentarz"), 100, [](const TFeeFuelHandlingUsed &e) { return e.comment.text(); }),
                Number(QStringLiteral("Przeładowano [Mg]"), 130, 4, [](const TFeeFuelHandlingUsed &e) {
                    // The figure shown is rounded to thousandths: 0.0378 * 1000 = 37.8 becomes 38,
                    // then 0.038. The entry keeps its own value.
                    return std::nearbyint(e.expend * 1000) / 1000;
                }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; })});
}

void TFeeFuelHandlingUsedListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    TFeeFuelHandlingUsedList entries;
    // Without a company or a period the list ends up empty; the check also guards the dereference
    // of the company below.
    if (context.CurrentCompany && context.CurrentPeriod) {
        TFeeFuelHandlingPlaceList places;
        ConnectedDao().GetFeeFuelHandlingPlaceList(context.CurrentCompany, places);
        TFeeFuelHandlingKindList kinds;
        ConnectedDao().GetFeeFuelHandlingKindList(kinds);
        ConnectedDao().GetFeeFuelHandlingUsedList(*context.CurrentCompany, context.CurrentPeriod, entries);
    }
    Beans = entries;
}

void TFeeFuelHandlingUsedListFrame::BeforeAdd()
{
    auto entry = std::make_shared<TFeeFuelHandlingUsed>();
    // The date is preset from the current period. With no period chosen the entry keeps its
    // default date and a null period, which the editor's Store fills in later.
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod) {
        entry->date = DefaultEntryDate(PeriodSpanOf(*period, 0), false, 0).date();
        entry->period = period;
    }
    SelectedBean = entry;
}

QString TFeeFuelHandlingUsedListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć pozycję na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć dane ewidencji przeładunku benzyn?");
    default:
        return QStringLiteral("Dane ewidencji przeładunku benzyn zostały usunięte");
    }
}

// ================================================================ editor

TFeeFuelHandlingFuelUsedFrame::TFeeFuelHandlingFuelUsedFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Ewidencja przeładunku benzyn"));
    SavedMessage = QStringLiteral("Dane przeładunku zostały zapisane");
    FDate = AddDateField(QStringLiteral("Data"), &TFeeFuelHandlingUsed::date);
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setFixedWidth(120);

    FPlace = new QComboBox(FieldsPanel);
    FPlace->setObjectName(QStringLiteral("FPlace"));
    FPlace->setFixedWidth(300);
    // QComboBox::activated fires on the user's choice only, not when code sets the index. Another
    // tank may serve other operations, so the former choice is dropped by passing 0, and the
    // change check runs after the refill to see both combos in their final state.
    connect(FPlace, &QComboBox::activated, this, [this] {
        FillKinds(0);
        CheckModified();
    });
    // The show callback is empty because ShowBean fills the combo itself. Changes are judged by
    // id, so a tank object loaded anew with the same id is no change.
    AddCustomField(
        QStringLiteral("Zbiornik"), FPlace, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).place = ChosenPlace(); },
        [this](const TBean &bean) { return ComboItemId(FPlace) != IdOf(Of(bean).place); });
    FKind = new QComboBox(FieldsPanel);
    FKind->setObjectName(QStringLiteral("FKind"));
    FKind->setFixedWidth(300);
    connect(FKind, &QComboBox::activated, this, [this] { CheckModified(); });
    // The show callback is empty here too: FillKinds has set the operation before the base class
    // shows the bean.
    AddCustomField(
        QStringLiteral("Rodzaj operacji technicznej"), FKind, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).kind = ChosenKind(); },
        [this](const TBean &bean) { return ComboItemId(FKind) != IdOf(Of(bean).kind); });

    FLitre = AddNumberField(QStringLiteral("Przeładowano [litr]"), &TFeeFuelHandlingUsed::litre, 1);
    FLitre->setObjectName(QStringLiteral("FLitre"));
    FLitre->setMinimum(0);
    FLitre->setFixedWidth(150);
    FExpend = AddNumberField(QStringLiteral("Przeładowano [Mg]"), &TFeeFuelHandlingUsed::expend, 4);
    FExpend->setObjectName(QStringLiteral("FExpend"));
    FExpend->setReadOnly(true);
    FExpend->setButtonSymbols(QAbstractSpinBox::NoButtons);
    FExpend->setFixedWidth(150);
    // The signal also fires when code sets the litres, so the megagrams follow in that case as
    // well.
    connect(FLitre, &QDoubleSpinBox::valueChanged, this,
            [this](double litres) { FExpend->setValue(HandledMass(litres)); });
    FComment = AddTextField(QStringLiteral("Komentarz"), &TFeeFuelHandlingUsed::comment);
    FComment->setObjectName(QStringLiteral("FComment"));

    Store = [](TFeeFuelHandlingUsed &entry) {
        auto stored = std::make_shared<TFeeFuelHandlingUsed>(entry);
        // An entry that already has a period keeps it; one begun without a period gets the one
        // current at the time of saving.
        if (!stored->period)
            stored->period = WorkingContext().CurrentPeriod;
        ConnectedDao().SaveFeeFuelHandlingUsed(stored);
        // Copied back so that anything the save sets on the stored object reaches the editor's
        // entry.
        entry = *stored;
    };
    resize(560, 380);
}

void TFeeFuelHandlingFuelUsedFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeeFuelHandlingUsed>::ResetFrame();
    FPlace->clear();
    FKind->clear();
    // The limits are set again on each reset, as the current period may have changed since the
    // last one.
    LimitPickerToPeriod(FDate, 0);
}

void TFeeFuelHandlingFuelUsedFrame::ShowBean(const TBeanPtr &bean)
{
    // A null bean or one of another type gives a null entry, which leaves both ids at 0 and no
    // tank preselected.
    auto entry = std::dynamic_pointer_cast<TFeeFuelHandlingUsed>(bean);
    ConnectedDao().GetFeeFuelHandlingPlaceList(WorkingContext().CurrentCompany, m_places);
    const int selectedId = entry ? IdOf(entry->place) : 0;
    {
        const QSignalBlocker blocker(FPlace);
        FPlace->clear();
        int selected = -1;
        // Row i of the combo stands for m_places[i], which is why unused tanks are hidden and not
        // skipped. With ids 4, 7 and 9, where 7 is out of use and 9 is the entry's, row 1 is
        // hidden and index 2 is selected.
        for (std::size_t i = 0; i < m_places.size(); ++i) {
            FPlace->addItem(m_places[i]->name, m_places[i]->Id);
            // Hidden items keep their places; the entry's own tank stays shown.
            if (!InUseInHalfYear(*m_places[i]) && m_places[i]->Id != selectedId)
                HideComboItem(FPlace, int(i));
            if (m_places[i]->Id == selectedId)
                selected = int(i);
        }
        // Stays -1, an empty choice, when the entry's tank is not among those loaded.
        FPlace->setCurrentIndex(selected);
    }
    // Must follow the tank's selection, because FillKinds reads the chosen tank from the combo.
    FillKinds(entry ? IdOf(entry->kind) : 0);
    TBeanEditFrameOf<TFeeFuelHandlingUsed>::ShowBean(bean);
    // FillKinds may have preselected a lone operation that the entry does not have yet, and that
    // counts as a change.
    CheckModified();
}

// Rebuilds the operation combo and m_kinds for the chosen tank; selectedId 0 means that no
// operation is to be restored. Without a tank both end up empty.
void TFeeFuelHandlingFuelUsedFrame::FillKinds(int selectedId)
{
    const QSignalBlocker blocker(FKind);
    FKind->clear();
    m_kinds.clear();
    if (const TFeeFuelHandlingPlacePtr place = ChosenPlace()) {
        // The operations are loaded into a copy, so the tank in m_places, which the entry will
        // point to, is left as it was.
        auto loaded = std::make_shared<TFeeFuelHandlingPlace>(*place);
        ConnectedDao().GetFeeFuelHandlingKindToPlaceList(loaded);
        m_kinds = loaded->kinds;
    }
    int selected = -1;
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        FKind->addItem(m_kinds[i]->short_desc.text(), m_kinds[i]->Id);
        if (m_kinds[i]->Id == selectedId)
            selected = int(i);
    }
    // With a single operation it is chosen at once.
    if (selected < 0 && m_kinds.size() == 1)
        selected = 0;
    // With operations 3 and 5 and selectedId 0 the index is -1 and the user has to choose; with
    // operation 3 alone it is 0.
    FKind->setCurrentIndex(selected);
}

// Callers test the result for null, which stands for no chosen tank.
TFeeFuelHandlingPlacePtr TFeeFuelHandlingFuelUsedFrame::ChosenPlace() const
{
    return BeanWithId(m_places, ComboItemId(FPlace));
}

// Searches m_kinds, so it answers for the tank that FillKinds last ran for.
TFeeFuelHandlingKindPtr TFeeFuelHandlingFuelUsedFrame::ChosenKind() const
{
    return BeanWithId(m_kinds, ComboItemId(FKind));
}

bool TFeeFuelHandlingFuelUsedFrame::ValidateInput()
{
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    if (!ChosenPlace())
        return refuse(FPlace, QStringLiteral("Musisz wybrać zbiornik"));
    if (!ChosenKind())
        return refuse(FKind, QStringLiteral("Musisz wybrać rodzaj operacji"));
    // The megagrams are tested but the litres are marked, since the user can type only there: 0
    // litres makes 0 Mg and is refused.
    if (FExpend->value() <= 0)
        return refuse(FLitre, QStringLiteral("Należy wprowadzić ilość przeładowanego paliwa"));
    return TBeanEditFrameOf<TFeeFuelHandlingUsed>::ValidateInput();
}
