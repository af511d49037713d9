/*
 * Keeps the register of fuel burnt by boilers, as a list with a use report and an editor for one
 * entry. In the editor each choice depends on the one before: the boiler decides which kinds are
 * offered, and the kind decides the unit of the quantity. FillCauldrons, FillKinds and
 * ShowExpendCaption therefore run in that order. m_kinds holds the kinds of the chosen boiler, and
 * ChosenKind searches it. ValidateInput asks for a boiler, a kind, a positive quantity and a day
 * within the boiler's period of use.
 */
#include "CauldronFuelUsedUnit.h"

#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FeeEntryCombo.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A missing kind is shown as cubic metres, the same as a kind without the mg flag.
QString FuelUsedUnit(const TCauldronKindPtr &kind)
{
    return kind && kind->mg ? QStringLiteral(" [Mg]") : QStringLiteral(" [m3]");
}

} // namespace

// ================================================================ list

TCauldronFuelUsedListFrame::TCauldronFuelUsedListFrame()
{
    SetEditorPanel(fnCauldronFuelUsedFrame);
    Delete = [](TCauldronFuelUsed &entry) {
        ConnectedDao().DeleteCauldronFuelUsed(std::make_shared<TCauldronFuelUsed>(entry));
    };
    PrintBtn = AddUseReportButton(MainPanel, [](const QDate &from, const QDate &to) {
        TCauldronUseReportParameter parameter;
        // A null QTime makes QDateTime use midnight, so both limits stand at the start of their
        // day.
        parameter.DateFrom = QDateTime(from, QTime());
        parameter.DateTo = QDateTime(to, QTime());
        RunCauldronUseReport(parameter);
    });
}

void TCauldronFuelUsedListFrame::PlaceButtons()
{
    TBeanListFrameOf<TCauldronFuelUsed>::PlaceButtons();
    // PlaceButtons tests the pointer, so it also works while the report button does not exist yet.
    if (PrintBtn)
        PlaceButtonsBelow(DeleteBeanBtn, ButtonsLeft(), {PrintBtn});
}

void TCauldronFuelUsedListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ewidencja zużycia paliwa"));
    TColumnConfig kind = Text(QStringLiteral("Typ kotła"), 232, [](const TCauldronFuelUsed &e) {
                             return e.kind ? e.kind->short_desc : QString();
                         }).Filter(edCustom, [] { return FilterEditLinks().CheckList; });
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Date(QStringLiteral("Data"), 85, [](const TCauldronFuelUsed &e) { return e.date; })
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Text(QStringLiteral("Kocioł"), 110,
                     [](const TCauldronFuelUsed &e) { return e.cauldron ? e.cauldron->name : QString(); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                kind,
                Text(QStringLiteral("Nr dokumentu"), 100, [](const TCauldronFuelUsed &e) { return e.comment.text(); }),
                [] {
                    TColumnConfig expend = NumberColumn<TCauldronFuelUsed>(
                        QStringLiteral("Zużycie"), 100, 3, [](const TCauldronFuelUsed &e) { return e.expend; });
                    expend.EditorType = edNormal;
                    // The unit depends on the row's kind, so it is part of the cell text and not
                    // of the heading: 12345.5 in megagrams reads "12345,500 [Mg]".
                    expend.Text = [](const TBean &bean) {
                        const auto &entry = static_cast<const TCauldronFuelUsed &>(bean);
                        // "#0.000": the Polish decimal comma, no thousands separator.
                        const QLocale polish(QLocale::Polish, QLocale::Poland);
                        return polish.toString(entry.expend, 'f', 3).remove(polish.groupSeparator()) +
                               FuelUsedUnit(entry.kind);
                    };
                    return expend;
                }()});
}

void TCauldronFuelUsedListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TCauldronFuelUsedListFrame::FetchBeans");
    const TWorkingContext &context = WorkingContext();
    TCauldronFuelUsedList entries;
    // Without a current company or period the list is simply empty.
    if (context.CurrentCompany && context.CurrentPeriod) {
        TCauldronList cauldrons;
        ConnectedDao().GetCauldronList(*context.CurrentCompany, cauldrons);
        ConnectedDao().GetCauldronFuelUsedList(*context.CurrentCompany, context.CurrentPeriod, entries);
    }
    Beans = entries;
}

void TCauldronFuelUsedListFrame::BeforeAdd()
{
    // The new entry starts with a day within the current period. Without a period it gets neither
    // date nor period here, and Store tries the period again.
    auto entry = std::make_shared<TCauldronFuelUsed>();
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod) {
        entry->date = DefaultEntryDate(PeriodSpanOf(*period, 0), false, 0).date();
        entry->period = period;
    }
    SelectedBean = entry;
}

QString TCauldronFuelUsedListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć pozycję na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć dane ewidencji zużycia paliwa?");
    default:
        return QStringLiteral("Dane ewidencji zużycia paliwa zostały usunięte");
    }
}

// ================================================================ editor

TCauldronFuelUsedFrame::TCauldronFuelUsedFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Dane zużycia paliwa"));
    SavedMessage = QStringLiteral("Zużycie zostało zapisane");
    FDate = AddDateField(QStringLiteral("Data"), &TCauldronFuelUsed::date);
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setFixedWidth(120);

    FCauldron = new QComboBox(FieldsPanel);
    FCauldron->setObjectName(QStringLiteral("FCauldron"));
    FCauldron->setFixedWidth(300);
    // The activated signal comes only from a choice by the user, so filling the box from code does
    // not run this. Kinds belong to a boiler, hence a new boiler drops the kind chosen before.
    connect(FCauldron, &QComboBox::activated, this, [this] {
        FillKinds(0);
        CheckModified();
    });
    // The function that would show the value is empty because ShowBean selects the boiler itself,
    // before the base class shows the other fields.
    AddCustomField(
        QStringLiteral("Kocioł"), FCauldron, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).cauldron = ChosenCauldron(); },
        [this](const TBean &bean) { return ComboItemId(FCauldron) != IdOf(Of(bean).cauldron); });

    FCauldronKind = new QComboBox(FieldsPanel);
    FCauldronKind->setObjectName(QStringLiteral("FCauldronKind"));
    FCauldronKind->setFixedWidth(300);
    connect(FCauldronKind, &QComboBox::activated, this, [this] {
        ShowExpendCaption();
        CheckModified();
    });
    // The kind is likewise selected by ShowBean through FillKinds. Ids are compared, not pointers,
    // since the box and the entry may hold different objects for the same kind.
    AddCustomField(
        QStringLiteral("Typ kotła"), FCauldronKind, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).kind = ChosenKind(); },
        [this](const TBean &bean) { return ComboItemId(FCauldronKind) != IdOf(Of(bean).kind); });

    // No use below 0: the box refuses it as typed.
    FExpend = NewNumberEdit(FieldsPanel, 3, [this] { CheckModified(); });
    FExpend->setMinimum(0);
    FExpend->setObjectName(QStringLiteral("FExpend"));
    FExpend->setSingleStep(1);
    FExpend->setFixedWidth(150);
    // Half of the last of three decimals is the limit for a change. A stored 1.2504 shown as 1.250
    // differs by 0.0004 and counts as untouched, while a typed 1.251 differs by 0.0006 and counts
    // as changed.
    FExpendL = AddCustomField(
        QStringLiteral("Zużycie"), FExpend, false,
        [this](const TBean &bean) { SetNumberEditValue(FExpend, Of(bean).expend); },
        [this](TBean &bean) { Of(bean).expend = NumberEditValue(FExpend); },
        [this](const TBean &bean) { return std::abs(NumberEditValue(FExpend) - Of(bean).expend) >= 0.0005; });
    FComment = AddTextField(QStringLiteral("Dokument (nr faktury)"), &TCauldronFuelUsed::comment);
    FComment->setObjectName(QStringLiteral("FComment"));

    Store = [](TCauldronFuelUsed &entry) {
        auto stored = std::make_shared<TCauldronFuelUsed>(entry);
        // An entry that already has a period keeps it, and only one without gets the current
        // period.
        if (!stored->period)
            stored->period = WorkingContext().CurrentPeriod;
        ConnectedDao().SaveCauldronFuelUsed(stored);
        // The saved copy is assigned back, so values set while saving reach the edited entry.
        entry = *stored;
    };
    resize(560, 360);
}

void TCauldronFuelUsedFrame::ResetFrame()
{
    TBeanEditFrameOf<TCauldronFuelUsed>::ResetFrame();
    FCauldron->clear();
    FCauldronKind->clear();
    LimitPickerToPeriod(FDate, 0);
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany) {
        TCauldronList cauldrons;
        ConnectedDao().GetCauldronList(*company, cauldrons);
    }
}

// The boxes are filled before the base class shows the entry, and the boiler before the kind,
// because FillKinds reads the chosen boiler. A bean that is null or of another type gives id 0 for
// both.
void TCauldronFuelUsedFrame::ShowBean(const TBeanPtr &bean)
{
    auto entry = std::dynamic_pointer_cast<TCauldronFuelUsed>(bean);
    FillCauldrons(entry ? IdOf(entry->cauldron) : 0);
    FillKinds(entry ? IdOf(entry->kind) : 0);
    TBeanEditFrameOf<TCauldronFuelUsed>::ShowBean(bean);
    ShowExpendCaption();
    // Checked last, because FillKinds may have chosen a single kind by itself, which then differs
    // from the entry.
    CheckModified();
}

void TCauldronFuelUsedFrame::FillCauldrons(int selectedId)
{
    // Clearing and filling would otherwise send index changes for states that are only passing.
    const QSignalBlocker blocker(FCauldron);
    FCauldron->clear();
    int selected = -1;
    const TCauldronList &cauldrons = CachedCauldronList();
    for (std::size_t i = 0; i < cauldrons.size(); ++i) {
        FCauldron->addItem(cauldrons[i]->name, cauldrons[i]->Id);
        // Hidden items keep their places; the entry's own boiler stays shown.
        if (!InUseInHalfYear(*cauldrons[i]) && cauldrons[i]->Id != selectedId)
            HideComboItem(FCauldron, int(i));
        if (cauldrons[i]->Id == selectedId)
            selected = int(i);
    }
    // Qt selects the first item added to an empty box, so the index is set even when nothing
    // matched; -1 then leaves no boiler chosen.
    FCauldron->setCurrentIndex(selected);
}

// Rebuilds the kinds for the boiler chosen at the moment; with none chosen, both the box and
// m_kinds end up empty.
void TCauldronFuelUsedFrame::FillKinds(int selectedId)
{
    const QSignalBlocker blocker(FCauldronKind);
    FCauldronKind->clear();
    m_kinds.clear();
    if (const TCauldronPtr cauldron = ChosenCauldron()) {
        // The kinds are loaded into a copy, so the boiler held in the cache does not change.
        auto loaded = std::make_shared<TCauldron>(*cauldron);
        ConnectedDao().GetCauldronKindToCauldronList(loaded);
        m_kinds = loaded->kinds;
    }
    int selected = -1;
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        FCauldronKind->addItem(m_kinds[i]->short_desc, m_kinds[i]->Id);
        if (m_kinds[i]->Id == selectedId)
            selected = int(i);
    }
    // With a single kind it is chosen at once.
    if (selected < 0 && m_kinds.size() == 1)
        selected = 0;
    // As with the boilers, -1 has to be set explicitly, or the first of several kinds would look
    // chosen by the user.
    FCauldronKind->setCurrentIndex(selected);
    ShowExpendCaption();
}

// Without a kind the quantity has no unit, so the caption names none and the field is locked until
// a kind is chosen.
void TCauldronFuelUsedFrame::ShowExpendCaption()
{
    const TCauldronKindPtr kind = ChosenKind();
    if (FExpendL)
        FExpendL->setText(!kind      ? QStringLiteral("Zużycie")
                          : kind->mg ? QStringLiteral("Zużycie [Mg] *")
                                     : QStringLiteral("Zużycie [m^3] *"));
    FExpend->setEnabled(kind != nullptr);
}

TCauldronPtr TCauldronFuelUsedFrame::ChosenCauldron() const
{
    // The item's data is the boiler's id, and the boiler itself comes from the cache. With no item
    // selected the result is null.
    return FCauldron->currentIndex() >= 0 ? CachedCauldron(FCauldron->currentData().toInt()) : nullptr;
}

// Gives null when no kind in m_kinds has the selected id, which the callers take as nothing
// chosen.
TCauldronKindPtr TCauldronFuelUsedFrame::ChosenKind() const
{
    const int id = ComboItemId(FCauldronKind);
    for (const TCauldronKindPtr &kind : m_kinds)
        if (kind->Id == id)
            return kind;
    return nullptr;
}

// The first failed check marks its field, shows its message and ends the validation, so the user
// gets one message at a time.
bool TCauldronFuelUsedFrame::ValidateInput()
{
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    const TCauldronPtr cauldron = ChosenCauldron();
    if (!cauldron)
        return refuse(FCauldron, QStringLiteral("Musisz wybrać kocioł"));
    if (!ChosenKind())
        return refuse(FCauldronKind, QStringLiteral("Musisz wybrać typ kotła"));
    // Zero is within the field's range, as it is the value of an empty entry, so it has to be
    // refused here.
    if (NumberEditValue(FExpend) <= 0)
        return refuse(FExpend, QStringLiteral("Musisz wprowadzić zużycie paliwa"));
    const QDate day = DateEditValue(FDate);
    // Both limits belong to the period: the start day itself passes and the day before it is
    // refused. A limit that is not set leaves its side open.
    if ((cauldron->start_date.isValid() && day < cauldron->start_date) ||
        (cauldron->end_date.isValid() && day > cauldron->end_date))
        return refuse(FDate, QStringLiteral("Wybrana data (%1) jest poza okresem używania kotła %2")
                                 .arg(DateCellText(day), UsePeriodText(cauldron->start_date, cauldron->end_date)));
    // The base class checks come last, once the boiler, kind, quantity and day have passed.
    return TBeanEditFrameOf<TCauldronFuelUsed>::ValidateInput();
}
