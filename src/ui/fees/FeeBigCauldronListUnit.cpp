/*
 * Lists the installations of one kind, prepares new ones and copies those of another period.
 * Derived lists pass the kind, editor panel, caption and messages to the constructor; the kind
 * then selects the cached list that FetchBeans reads and the defaults BeforeAdd sets. Copying
 * takes two steps: the button stores a callback and opens the period dialog, and the callback runs
 * the copy, reloads the list and reports how many rows it gained.
 */
#include "FeeBigCauldronListUnit.h"

#include "AmountInWordsUnit.h"
#include "BeansCompanies.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeePlantUseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MoveFeePlaceUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QPushButton>

// Ends without a full stop, because the copy appends a second sentence, beginning with its own
// stop, when plants were skipped.
QString CopiedPlantsMessage(int count)
{
    return QStringLiteral("Przeniesiono %1 ").arg(count) +
           PluralForm(QStringLiteral("instalację"), QStringLiteral("instalacje"), QStringLiteral("instalacji"), count);
}

TFeePeriodPlantListFrame::TFeePeriodPlantListFrame(int kind, int editorPanel, const QString &caption,
                                                   const QStringList &messages)
    : PlantKind(kind), m_caption(caption), m_messages(messages)
{
    SetEditorPanel(editorPanel);
    // The reference passed in is ignored: the DAO is given the shared pointer of the selected row
    // instead.
    Delete = [this](TFeePlant &) { ConnectedDao().DeleteFeePlant(Selected()); };
    MoveFromPreviousBtn = new QPushButton(QStringLiteral("Kopiuj z okresu..."), MainPanel);
    MoveFromPreviousBtn->setObjectName(QStringLiteral("MoveFromPreviousBtn"));
    SetTag(MoveFromPreviousBtn, 1);
    MoveFromPreviousBtn->resize(130, 30);
    connect(MoveFromPreviousBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { MoveFromPreviousBtnClick(); }); });
}

void TFeePeriodPlantListFrame::InitColumns()
{
    SetCaption(m_caption);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nazwa"), 140, [](const TFeePlant &p) { return p.name.text(); }).Filter(edNone),
                Text(QStringLiteral("Oddział"), 139, [](const TFeePlant &p) {
                    // A plant may have no department; its cell then stays empty.
                    return p.department ? p.department->name.text() : QString();
                }).Filter(edNone)});
}

void TFeePeriodPlantListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeePeriodPlantListFrame::FetchBeans");
    // The cache is refreshed before it is read, otherwise plants stored since it was filled would
    // be absent from Beans.
    ReloadCachedList(FeePlantListKind(PlantKind));
    Beans = CachedList<TFeePlant>(FeePlantListKind(PlantKind));
}

void TFeePeriodPlantListFrame::PlaceButtons()
{
    TBeanListFrameOf<TFeePlant>::PlaceButtons();
    // The button is null until the constructor body creates it, so a placement before that skips
    // it.
    if (MoveFromPreviousBtn)
        MoveFromPreviousBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + 40);
}

void TFeePeriodPlantListFrame::BeforeAdd()
{
    const TWorkingContext &context = WorkingContext();
    auto plant = std::make_shared<TFeePlant>();
    plant->kind = PlantKind;
    plant->company = context.CurrentCompany;
    plant->semester = context.CurrentSemester;
    plant->period = context.CurrentPeriod;
    // Kind 2 starts with use_type 1 and no plant unit, since the boiler editor keeps its unit in
    // the source; the other kinds start with kg.
    if (PlantKind == 2)
        plant->use_type = 1;
    else
        plant->entity = QStringLiteral("kg");
    auto source = std::make_shared<TFeePlantSource>();
    source->plant = plant;
    // The boiler editor takes no substance group while sources is empty, so a new plant gets its
    // source here.
    plant->sources.push_back(source);
    SelectedBean = plant;
}

QString TFeePeriodPlantListFrame::GetListMessage(int kind)
{
    // The stored question ends with an opened sel tag; the name, the closing tag and the question
    // mark are added here, so that message must keep its open end.
    if (kind == 1)
        return m_messages.value(1) + (SelectedBean ? Selected()->name.text() : QString()) + QStringLiteral("</sel>?");
    return m_messages.value(kind == 0 ? 0 : 2);
}

void TFeePeriodPlantListFrame::MoveFromPreviousBtnClick()
{
    // Set before the dialog opens, so that its confirmation finds this list's handler.
    OnCopyConfirmed() = [this] { CopyFromPeriod(); };
    MainServices().OpenChildFrame(fnMoveFeePlaceFrame);
}

void CopyFeePlantsFromChosenPeriod(int kind, const std::function<int()> &shown, const std::function<void()> &reload)
{
    const TWorkingContext &context = WorkingContext();
    if (!FeeCopySourcePeriod() || !context.CurrentPeriod)
        return;
    // The rows shown: a plant added since the list was read is counted too.
    const int before = shown();
    const QStringList skipped =
        ConnectedDao().CopyTechPlantsToPeriod(context.CurrentCompany, CopySourceSemester(), context.CurrentSemester,
                                              FeeCopySourcePeriod(), context.CurrentPeriod, kind);
    // The reload has to come before the second shown(): with 4 rows before and 7 after it, the
    // message reports 3.
    reload();
    QString message = CopiedPlantsMessage(shown() - before);
    if (!skipped.isEmpty())
        message += QStringLiteral(". Pominięto, bo są już w tym okresie: <sel>%1</sel>")
                       .arg(skipped.join(QStringLiteral(", ")));
    MainServices().ShowInfo(message);
}

void TFeePeriodPlantListFrame::CopyFromPeriod()
{
    CopyFeePlantsFromChosenPeriod(
        PlantKind, [this] { return int(Beans.size()); }, [this] { ResetFrame(); });
}

TFeeBigCauldronListFrame::TFeeBigCauldronListFrame()
    : TFeePeriodPlantListFrame(2, fnFeeBigCauldronFrame, QStringLiteral("Kotły"),
                               {QStringLiteral("Należy zaznaczyć kocioł na liście"),
                                QStringLiteral("Czy na pewno usunąć kocioł <sel>"),
                                QStringLiteral("Kocioł został usunięty")})
{}
