/*
 * Keeps a company's wastewater discharge points: a list of them, the editor of one point and the
 * editor of one pollutant content. The list takes its rows from the shared cache and hands
 * deletion and copying between periods to the DAO. The point editor wires its fields, grids and
 * rules in the constructor, reads a stored point in full when it is shown, and gives a new one the
 * obligatory pollutants. Saving runs through Store, which stamps the current company, period and
 * half-year on the point, writes it and then has its mass recounted.
 */
#include "FeeSludgeUnits.h"

#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FeeWaterSourceUnits.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MoveFeePlaceUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "WaterFeeFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Group 1 marks an obligatory pollutant. The same test decides what a new point starts with and
// which parameters cannot be removed, so both follow a change made here.
bool IsObligatorySludgeSubstance(const TFeeSubstance &substance)
{
    return substance.sludge_group == 1;
}

// ================================================================ the list

TFeeSludgeListFrame::TFeeSludgeListFrame()
{
    SetEditorPanel(fnFeeSludgeFrame);
    // The argument is ignored because the DAO is given the shared pointer of the selected row, so
    // the selection must still stand when this runs.
    Delete = [this](TFeeSludge &) { ConnectedDao().DeleteFeeSludge(Selected()); };
    MoveFromPreviousBtn = new QPushButton(QStringLiteral("Kopiuj z okresu..."), MainPanel);
    MoveFromPreviousBtn->setObjectName(QStringLiteral("MoveFromPreviousBtn"));
    MoveFromPreviousBtn->resize(130, 30);
    connect(MoveFromPreviousBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // The handler sits in a slot shared with the panel opened next, and is assigned before
            // opening so that a confirmation there comes back to this list.
            OnCopyConfirmed() = [this] { CopyFromPeriod(); };
            MainServices().OpenChildFrame(fnMoveFeePlaceFrame);
        });
    });
}

void TFeeSludgeListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Punkty zrzutu ścieków"));
    SetColumns(NamedBeanColumns<TFeeSludge>(QStringLiteral("Nazwa punktu zrzutu")));
}

void TFeeSludgeListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeSludgeListFrame::FetchBeans");
    // Both caches are read again: the points give the rows, and the editor's receiver combo is
    // filled from the receivers.
    ReloadCachedList(clkFeeReceivers);
    ReloadCachedList(clkFeeSludges);
    Beans = CachedList<TFeeSludge>(clkFeeSludges);
}

void TFeeSludgeListFrame::PlaceButtons()
{
    // The base class goes first because the new button is placed from the position of
    // DeleteBeanBtn: with that at y = 100, this one lands at y = 140. The null test covers a call
    // made before the button exists.
    TBeanListFrameOf<TFeeSludge>::PlaceButtons();
    if (MoveFromPreviousBtn)
        MoveFromPreviousBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + 40);
}

QString TFeeSludgeListFrame::GetListMessage(int kind)
{
    // The name is read only with a row selected, since Selected() has no bean to point to
    // otherwise.
    return NamedListMessage(kind, QStringLiteral("Należy zaznaczyć punkt zrzutu na liście"),
                            QStringLiteral("Czy na pewno usunąć punkt"), SelectedBean ? Selected()->name : QString(),
                            QStringLiteral("Punkt zrzutu został usunięty"));
}

void TFeeSludgeListFrame::CopyFromPeriod()
{
    // The shared copy routine supplies the company, the from and to values and both periods; the
    // lambda merely picks the DAO call for discharge points. The three words are the Polish forms
    // used with 1, 2 and 5 points.
    CopyWaterObjectsFromPeriod(
        *this,
        [](const TCompany &company, int from, int to, const TPeriod &source, const TPeriod &target) {
            ConnectedDao().CopySludgesToPeriod(company, from, to, source, target);
        },
        QStringLiteral("punkt"), QStringLiteral("punkty"), QStringLiteral("punktów"));
}

// ================================================================ the point

TFeeSludgeFrame::TFeeSludgeFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Punkt zrzutu ścieków"));
    SavedMessage = QStringLiteral("Dane punktu zrzutu zostały zapisane");

    AddPage(QStringLiteral("Ogólne dane"));
    FDepartment = AddReferenceField<TDepartment>(
        QStringLiteral("Oddział"), &TFeeSludge::department, [] { return TDepartmentList(CachedCompanyDepartments()); },
        TFirstItem::None);
    FDepartment->setObjectName(QStringLiteral("FDepartment"));
    MarkRequired(AsWidget(FDepartment));
    FName = AddTextField(QStringLiteral("Nazwa punktu zrzutu"), &TFeeSludge::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    // The receivers by id: two of them may share a name.
    FReceiver = AddReferenceField<TFeeReceiver>(
        QStringLiteral("Odbiornik"), &TFeeSludge::receiver,
        [] { return TFeeReceiverList(CachedList<TFeeReceiver>(clkFeeReceivers)); }, TFirstItem::None);
    FReceiver->setObjectName(QStringLiteral("FReceiver"));
    MarkRequired(AsWidget(FReceiver));
    // The position in this list is the code kept in sludge_type: 0 is a, 1 is b, 2 is c, up to 5
    // for fish farming. Reordering it would change the meaning of stored points, and
    // MayAddParameter tests for 1 and 2.
    FSludgeType =
        AddRadioField(QStringLiteral("Rodzaj ścieków"), &TFeeSludge::sludge_type,
                      {QStringLiteral("o kodzie a"), QStringLiteral("o kodzie b"), QStringLiteral("o kodzie c"),
                       QStringLiteral("o kodzie d"), QStringLiteral("rolniczo wykorzystane"),
                       QStringLiteral("z hodowli ryb łososiowatych")});
    const QStringList hints = {
        QStringLiteral("ścieki bytowe, z wyłączeniem ścieków bytowych wchodzących w skład ścieków komunalnych, "
                       "ścieków przemysłowych lub ścieków innych niż ścieki komunalne albo ścieki przemysłowe"),
        QStringLiteral("ścieki komunalne inne niż ścieki bytowe wprowadzane urządzeniami służącymi do realizacji "
                       "zadań własnych gminy w zakresie kanalizacji i oczyszczania ścieków komunalnych"),
        QStringLiteral("ścieki przemysłowe wprowadzane z urządzeń innych niż wymienione w lit.b"),
        QStringLiteral("ścieki inne niż wymienione w lit. a-c"),
        QString(),
        QStringLiteral("wprowadzanie wód wykorzystanych na potrzeby chowu lub hodowli ryb łososiowatych")};
    // Hints are matched to the radio buttons by id, 0 to 5. A hint without a button would make
    // button() return null, so both lists must grow together.
    for (int code = 0; code < hints.size(); ++code)
        FSludgeType->button(code)->setToolTip(hints[code]);
    WaterGrid = AddLinkGrid<TFeeSludge, TFeeWatersource>(
        *this, &TFeeSludge::watersources,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFeeWatersource>(QStringLiteral("Nazwa ujęcia"), 300,
                                     [](const TFeeWatersource &w) { return w.name; })},
        [](std::function<void(TFeeWatersourcePtr)> take) { ChooseWaterSource(std::move(take)); },
        QStringLiteral("Należy zaznaczyć ujęcie na liście"), QStringLiteral("Czy na pewno usunąć ujęcie?"));
    WaterGrid->setObjectName(QStringLiteral("WaterGrid"));
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); },
        QStringLiteral("Należy podać nazwę punktu zrzutu."));
    // With TFirstItem::None the combo has no extra first row, so position 0 is already a real
    // department and a negative position means that none is chosen. The rule must use the same
    // TFirstItem value as the field.
    AddRule(
        AsWidget(FDepartment), [this] { return ReferenceComboPosition(FDepartment, TFirstItem::None) >= 0; },
        QStringLiteral("Należy wybrać oddział"));
    AddRule(
        AsWidget(FReceiver), [this] { return ReferenceComboPosition(FReceiver, TFirstItem::None) >= 0; },
        QStringLiteral("Należy wybrać odbiornik"));

    // ShowPermitGrid reads both DecisionGrid and FDecisionRequired, and this statement sets them,
    // so the callback relies on not being run before it has finished.
    DecisionGrid = AddPermitPage(*this, &TFeeSludge::decision_required, &TFeeSludge::decisions, &FDecisionRequired,
                                 [this] { ShowPermitGrid(); });

    SubstanceGrid = AddParameterPage(*this, &TFeeSludge::substances, 6, fnFeeSludgeSubstanceFrame,
                                     [this] { return MayAddParameter(); });
    // Gives the reason for refusing when the line's substance is obligatory, and an empty text
    // otherwise. A line without a substance can therefore be removed.
    SubstanceGrid->DeleteRefusal = [](const TBean &bean) {
        const auto &line = static_cast<const TFeeSludgeSubstance &>(bean);
        return line.substance && IsObligatorySludgeSubstance(*line.substance)
                   ? QStringLiteral("Nie można usunąć danego parametru, który zgodnie z rozporządzeniem jest "
                                    "obligatoryjny")
                   : QString();
    };

    Store = [](TFeeSludge &point) {
        const TWorkingContext &context = WorkingContext();
        // The DAO works on a shared pointer while the editor hands over a reference, so a copy is
        // saved and assigned back at the end.
        auto stored = std::make_shared<TFeeSludge>(point);
        stored->company = context.CurrentCompany;
        stored->period = context.CurrentPeriod;
        stored->semester = context.CurrentSemester;
        // Permits entered before the box was cleared must not be stored with a point that needs
        // none, so they are dropped before the save.
        if (!stored->decision_required) {
            stored->decision_availability = 0;
            stored->decisions.clear();
        }
        ConnectedDao().SaveFeeSludge(stored);
        // The recount comes after the save because a new point has no stored record until then.
        // Copying back last brings whatever both calls wrote into `stored` to the editor.
        ConnectedDao().RecalcSludgeMass(stored);
        point = *stored;
    };
    resize(640, 560);
}

void TFeeSludgeFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeeSludge>::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    TFeeReceiverList receivers;
    TFeeDecisionList decisions;
    if (context.CurrentCompany) {
        ConnectedDao().GetFeeReceiverList(context.CurrentCompany, receivers);
        ConnectedDao().GetFeeDecisions(context.CurrentCompany, decisions);
    }
    ReloadCachedList(clkFeeWatersources);
}

void TFeeSludgeFrame::ShowBean(const TBeanPtr &bean)
{
    const auto point = std::static_pointer_cast<TFeeSludge>(bean);
    // A positive Id means a stored point. It is read in full before the base class fills the
    // fields, otherwise they would show what the list row happened to hold.
    if (point && point->Id > 0)
        ConnectedDao().GetFeeSludge(point);
    TBeanEditFrameOf<TFeeSludge>::ShowBean(bean);
    if (!point)
        return;
    TitleLabel->setText(point->Id > 0 ? point->name : QStringLiteral("Nowy punkt zrzutu"));
    // A new point reports every obligatory pollutant from the start.
    if (point->Id <= 0) {
        TFeeSubstanceList catalogue;
        ConnectedDao().GetSludgeSubstances(catalogue);
        for (const TFeeSubstancePtr &substance : catalogue) {
            if (!IsObligatorySludgeSubstance(*substance))
                continue;
            // Lines already in the grid are compared by substance Id, so none is doubled: if 5 and
            // 7 are obligatory and 7 is already shown, just 5 is added.
            bool present = false;
            for (const TBeanPtr &shown : SubstanceGrid->ShownElements()) {
                const auto &line = static_cast<const TFeeSludgeSubstance &>(*shown);
                present = present || (line.substance && line.substance->Id == substance->Id);
            }
            if (present)
                continue;
            auto line = std::make_shared<TFeeSludgeSubstance>();
            line->substance = substance;
            // The temporary id is worked out from the elements present, so each line has to be
            // pushed before the next id is asked for.
            line->Id = NextTempBeanId(SubstanceGrid->Elements);
            SubstanceGrid->Elements.push_back(line);
        }
        SubstanceGrid->Refill();
        if (Pager)
            Pager->setCurrentIndex(0);
    }
    // The base class has set the check box from the bean by now, so the grid's visibility can
    // follow it.
    ShowPermitGrid();
}

void TFeeSludgeFrame::ShowPermitGrid()
{
    DecisionGrid->setVisible(FDecisionRequired->isChecked());
}

// Judges by the code held in ListBean: a stored point with 0 (code a) gets the message and false,
// one with 1 or 2 passes, and so does a point not saved yet.
bool TFeeSludgeFrame::MayAddParameter()
{
    // The regulation lets only codes b and c report more than the obligatory ones.
    if (ListBean && ListBean->Id > 0 && ListBean->sludge_type != 1 && ListBean->sludge_type != 2) {
        MainServices().ShowInfo(QStringLiteral("Zgodnie z rozporządzeniem, dodatkowe informacje można dodawać tylko "
                                               "dla ścieków o kodzie b lub c"));
        return false;
    }
    return true;
}

// ================================================================ one parameter

TFeeSludgeSubstanceFrame::TFeeSludgeSubstanceFrame()
{
    CaptionLabel->setText(QStringLiteral("Edycja parametru ścieków"));
    FRate = AddWaterParameterFields(*this, 6);
}
