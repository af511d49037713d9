/*
 * Keeps the laboratory tests of one sludge card: a list over the tests the card holds, and an
 * editor that writes a test to the database when it is saved. The list copies its rows from
 * Card->probes at a fetch and writes them back after an add or a delete, so the two stay in step.
 * Card has to be set before the list is reset; without it the list is empty and refuses to add.
 * BeforeAdd prepares a new test linked to the card, and the editor's Store callback saves it.
 */
#include "KekosProbeUnit.h"

#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KekosUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QDateEdit>

// ================================================================ list (302)

TKekosProbeListFrame::TKekosProbeListFrame()
{
    SetEditorPanel(fnKekosProbeFrame);
    SetRowRange(5, 15);
}

void TKekosProbeListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista badań"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Date(QStringLiteral("Data"), 90, [](const TKekosProbe &p) { return p.date.date(); }),
                Text(QStringLiteral("Numer"), 89, [](const TKekosProbe &p) { return p.number.text(); })});
}

void TKekosProbeListFrame::FetchBeans()
{
    // The rows come from the card in memory, not from the database, so the card's tests must be
    // loaded before the reset. Clearing first leaves an empty list when there is no card.
    Beans.clear();
    if (Card)
        Beans.assign(Card->probes.begin(), Card->probes.end());
}

bool TKekosProbeListFrame::CanAdd()
{
    // A test refers to its card, and a card without a positive id has not been stored yet.
    if (Card && Card->Id > 0)
        return true;
    MainServices().ShowInfo(QStringLiteral("Przed dodaniem badania należy zapisać kartę ewidencji KOŚ"));
    return false;
}

void TKekosProbeListFrame::BeforeAdd()
{
    auto probe = std::make_shared<TKekosProbe>();
    const TWorkingContext &context = WorkingContext();
    // The default date follows the working period and half-year; without a period it is the
    // present moment.
    probe->date = context.CurrentPeriod
                      ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                      : QDateTime::currentDateTime();
    probe->kekos = Card;
    SelectedBean = probe;
}

void TKekosProbeListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean)
        return;
    // A test a live entry's dose was computed from stays.
    const QString refusal = ConnectedDao().CanDeleteKekosProbe(*Selected());
    // An empty text means the test may go. This is settled before the question, so the user is not
    // asked to confirm a delete that would then be refused.
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    ConnectedDao().DeleteKekosProbe(*Selected());
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TKekosProbeListFrame::AfterAdd()
{
    // The card's averages are computed from its own list of tests, so the rows are copied back
    // once the base class has done its part.
    TBeanListFrameOf<TKekosProbe>::AfterAdd();
    if (Card)
        Card->probes.assign(Beans.begin(), Beans.end());
}

void TKekosProbeListFrame::AfterDelete()
{
    // Without the copy below, a deleted test would still count in the card's averages.
    TBeanListFrameOf<TKekosProbe>::AfterDelete();
    if (Card)
        Card->probes.assign(Beans.begin(), Beans.end());
}

// Kind 0 asks for a selection, 1 is the question before a delete, and other values give the notice
// after it. With nothing selected the question leaves the number out.
QString TKekosProbeListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć badanie na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć badanie <sel>") +
               (SelectedBean ? Selected()->number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Badanie zostało usunięte");
    }
}

// ================================================================ editor (233)

TKekosProbeFrame::TKekosProbeFrame()
{
    resize(900, 560);
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Badanie osadu ściekowego"));
    FNumber = AddTextField(QStringLiteral("Numer"), &TKekosProbe::number);
    // The first day of the range is a date like any other.
    FDate = new QDateEdit(FieldsPanel);
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    connect(FDate, &QDateEdit::dateChanged, this, [this] { CheckModified(); });
    // The three callbacks show, store and compare the date. The comparison looks at the day alone,
    // so a stored time of day does not make an untouched test count as modified.
    AddCustomField(
        QStringLiteral("Data"), FDate, true, [this](const TBean &bean) { FDate->setDate(Of(bean).date.date()); },
        [this](TBean &bean) {
            // Picking a day keeps the time already stored: 12.03 14:30 moved to 15.03 becomes
            // 15.03 14:30. An invalid date has no time to keep and gets 00:00.
            const QTime time = Of(bean).date.isValid() ? Of(bean).date.time() : QTime(0, 0);
            Of(bean).date = QDateTime(FDate->date(), time);
        },
        [this](const TBean &bean) { return FDate->date() != Of(bean).date.date(); });

    BeginGroup(QStringLiteral("Skład i właściwości"));
    BeginColumns();
    AddNumberField(QStringLiteral("Odczyn pH"), &TKekosProbe::ph, 2)->setRange(0, 14);
    AddNumberField(QStringLiteral("Zawartość suchej masy [%]"), &TKekosProbe::dry_mass, 2)->setRange(0, 100);
    AddIntegerField(QStringLiteral("Łączna liczba żywych jaj pasożytów\n[liczba/kg s.m. osadu]"),
                    &TKekosProbe::parasites, DoubleColumn("kekos_probe", "parasites"));
    NextColumn();
    AddKekosChoices(*this, QStringLiteral("Bakterie z rodzaju Salmonella\nw 100g osadów"),
                    QStringLiteral("Postać komunalnych\nosadów ściekowych"), FSalmonella, FWasteForm);
    EndGroup(); // the columns
    EndGroup();
    AddKekosMetalsAndContents(*this);

    // Checked trimmed, as Store saves it, so a number made of spaces is refused.
    AddRule(
        FNumber, [this] { return !FNumber->text().trimmed().isEmpty(); },
        QStringLiteral("Należy wpisać numer badania"));
    // The DAO works on a shared copy and the new id is carried back from it; without that a test
    // just stored would still have id 0 and look new.
    Store = [](TKekosProbe &probe) {
        probe.number = probe.number.text().trimmed();
        const auto held = std::make_shared<TKekosProbe>(probe);
        ConnectedDao().SaveKekosProbe(held);
        probe.Id = held->Id;
        probe.Modified = false;
    };
}

void TKekosProbeFrame::ResetFrame()
{
    TBeanEditFrameOf<TKekosProbe>::ResetFrame();
    // Sets the limits afresh at each reset. The line below takes its year from the minimum set
    // here, so 01.01.2014 becomes 01.07.2013; without the fresh limit it would slide back a year
    // at each reset.
    LimitPickerToPeriod(FDate, 0);
    // A test may date from the second half of the year before.
    FDate->setMinimumDate(QDate(FDate->minimumDate().year() - 1, 7, 1));
}

void TKekosProbeFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKekosProbe>::ShowBean(bean);
    // Id 0 marks a test not stored yet, which has no number to be called by.
    TitleLabel->setText(bean && bean->Id != 0 ? Bean()->number.text() : QStringLiteral("Nowe badanie"));
}

void TKekosProbeFrame::SaveBean()
{
    TBeanEditFrameOf<TKekosProbe>::SaveBean();
    // The number may have been edited and was trimmed at the save, so the title is taken from the
    // bean again.
    if (Bean())
        TitleLabel->setText(Bean()->number.text());
}
