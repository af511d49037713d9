/*
 * Lists the water intake points of a company, edits one point with its permits and parameters, and
 * edits a single parameter. The list doubles as a chooser: ChooseWaterSource keeps the caller's
 * handler in a shared slot and opens the list as a child panel, and ChoseWaterBtnClick passes the
 * marked point to that handler. In the editor the kind of water and two groups of treatment
 * buttons together yield one stored treatment code, from which the factor is looked up. Saving
 * works on a copy, has the mass recalculated and puts the result back into the edited record.
 */
#include "FeeWaterSourceUnits.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MoveFeePlaceUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"
#include "WaterFeeFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One slot for the whole program: a later ChooseWaterSource replaces the handler of an earlier
// one, so only one choice can be pending.
std::function<void(TFeeWatersourcePtr)> &OnWaterSourceChosen()
{
    static std::function<void(TFeeWatersourcePtr)> take;
    return take;
}

// The address text as stored: trimmed and cut to the column.
QString AddressText(const QLineEdit *edit, int length)
{
    return edit->text().trimmed().left(length);
}

} // namespace

// Codes 0 to 4 are the ground water methods and 5 to 8 the surface water ones, in the order of the
// editor's radio buttons, so table and buttons must change together. Code 3 gives 0.5 and code 8
// gives 0.6; a code outside the table gives 2.0, the same as untreated ground water.
double WaterTreatmentFactor(int code)
{
    static const double factors[] = {2.0, 1.25, 1.0, 0.5, 0.3, 2.8, 2.0, 1.0, 0.6};
    return code >= 0 && code < 9 ? factors[code] : 2.0;
}

// The handler has to be in the slot before the list opens. It stays there until the next call
// replaces it, so whatever it captures must remain valid as long as the list can still be used as
// a chooser.
void ChooseWaterSource(std::function<void(TFeeWatersourcePtr)> take)
{
    OnWaterSourceChosen() = std::move(take);
    MainServices().OpenChildFrame(fnFeeWaterSourceListFrame);
}

// ================================================================ the list

TFeeWaterSourceListFrame::TFeeWaterSourceListFrame()
{
    SetEditorPanel(fnFeeWaterSourceFrame);
    MoveFromPreviousBtn = new QPushButton(QStringLiteral("Kopiuj z okresu..."), MainPanel);
    MoveFromPreviousBtn->setObjectName(QStringLiteral("MoveFromPreviousBtn"));
    MoveFromPreviousBtn->resize(130, 30);
    connect(MoveFromPreviousBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // Set at each press, just before the panel opens, so that the confirmation runs this
            // list's copy and not a handler set earlier.
            OnCopyConfirmed() = [this] { CopyFromPeriod(); };
            MainServices().OpenChildFrame(fnMoveFeePlaceFrame);
        });
    });
    ChoseWaterBtn = NewChooseButton([this] { ChoseWaterBtnClick(); });
    ChoseWaterBtn->setObjectName(QStringLiteral("ChoseWaterBtn"));
    BackWaterBtn = NewBackButton();
    BackWaterBtn->setObjectName(QStringLiteral("BackWaterBtn"));
}

void TFeeWaterSourceListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ujęcia wody"));
    SetColumns(NamedBeanColumns<TFeeWatersource>(QStringLiteral("Nazwa ujęcia")));
}

void TFeeWaterSourceListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeWaterSourceListFrame::FetchBeans");
    // Beans is filled from the cache, so without the reload the list would show the points as they
    // were at the last load.
    ReloadCachedList(clkFeeWatersources);
    Beans = CachedList<TFeeWatersource>(clkFeeWatersources);
}

void TFeeWaterSourceListFrame::ResetFrame()
{
    // The buttons are made once in the constructor, so each reset has to ask again whether the
    // panel now stands as a chooser.
    const bool chooser = IsChooserPlacement();
    ChoseWaterBtn->setVisible(chooser);
    BackWaterBtn->setVisible(chooser);
    ApplyGlowButtonTheme(ChoseWaterBtn, 1);
    TBeanListFrameOf<TFeeWatersource>::ResetFrame();
    PlaceButtons();
}

void TFeeWaterSourceListFrame::AdjustHeight()
{
    // The 45 pixels equal the step between the two chooser buttons at the bottom, see
    // PlaceButtons; outside the chooser the extra is taken back to 0.
    SetChooserExtraHeight(IsChooserPlacement() ? 45 : 0);
    TBeanListFrameOf<TFeeWatersource>::AdjustHeight();
}

void TFeeWaterSourceListFrame::PlaceButtons()
{
    TBeanListFrameOf<TFeeWatersource>::PlaceButtons();
    // Lets the layout run before the constructor has made the chooser buttons.
    if (!ChoseWaterBtn)
        return;
    const int left = ButtonsLeft();
    MoveFromPreviousBtn->move(left, DeleteBeanBtn->y() + 40);
    // The chooser buttons are placed from the bottom edge, so they follow the height of the panel,
    // while the copy button follows the delete button.
    ChoseWaterBtn->move(left, height() - 90);
    BackWaterBtn->move(left, height() - 45);
}

// Kind 0 is shown when nothing is marked, 1 is the question before deleting and 2 the notice after
// it. The name is read only with a bean selected, since kind 0 is asked for without one.
QString TFeeWaterSourceListFrame::GetListMessage(int kind)
{
    return NamedListMessage(kind, QStringLiteral("Należy zaznaczyć ujęcie na liście"),
                            QStringLiteral("Czy na pewno usunąć ujęcie"), SelectedBean ? Selected()->name : QString(),
                            QStringLiteral("Ujęcie zostało usunięte"));
}

void TFeeWaterSourceListFrame::DeleteBeanBtnClick()
{
    // The call names TBeanListFrame, past the template base, so the question, the delete and the
    // notice below are this method's own.
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean || MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // A point a live discharge point takes water from is deleted only after a warning.
    if (!ConnectedDao().CountFeeWatersourceSludgeLinks(*Selected()) &&
        MainServices().AskYesNo(QStringLiteral("UWAGA!!! To ujęcie wody jest użyte w punkcie zrzutu ścieków. Czy na "
                                               "pewno usunąć?")) != mrYes)
        return;
    ConnectedDao().DeleteFeeWatersource(Selected());
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

// In the chooser a double click picks the point, just as the button does, instead of the usual
// reaction of the list.
void TFeeWaterSourceListFrame::BeanGridDblClickCell(int row, int column)
{
    if (IsChooserPlacement())
        ChoseWaterBtnClick();
    else
        TBeanListFrameOf<TFeeWatersource>::BeanGridDblClickCell(row, column);
}

void TFeeWaterSourceListFrame::ChoseWaterBtnClick()
{
    // Row 0 counts as no selection. The bean is looked up by its id, and an id that is no longer
    // in the list ends in the same message as no selection.
    const auto chosen =
        SelectedRow != 0 ? std::static_pointer_cast<TFeeWatersource>(ListBeanWithId(SelectedId)) : nullptr;
    if (!chosen) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // The chooser closes before the handler runs, so the handler acts with the calling panel back
    // in place. The handler is copied out of the slot, so it may itself call ChooseWaterSource
    // without destroying the function being run.
    MainServices().CloseChildFrame();
    if (const auto take = OnWaterSourceChosen())
        take(chosen);
}

void TFeeWaterSourceListFrame::CopyFromPeriod()
{
    // The shared helper gets the copying step as a function and the noun in its three Polish
    // forms: for 1, for 2 to 4, and for 5 or more points.
    CopyWaterObjectsFromPeriod(
        *this,
        [](const TCompany &company, int from, int to, const TPeriod &source, const TPeriod &target) {
            ConnectedDao().CopyWatersourcesToPeriod(company, from, to, source, target);
        },
        QStringLiteral("ujęcie"), QStringLiteral("ujęcia"), QStringLiteral("ujęć"));
}

// ================================================================ the point

TFeeWaterSourceFrame::TFeeWaterSourceFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Ujęcie wody"));
    SavedMessage = QStringLiteral("Dane ujęcia zostały zapisane");

    AddPage(QStringLiteral("Ogólne dane"));
    FName = AddTextField(QStringLiteral("Nazwa ujęcia"), &TFeeWatersource::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    FDepartment = AddReferenceField<TDepartment>(
        QStringLiteral("Oddział"), &TFeeWatersource::department,
        [] { return TDepartmentList(CachedCompanyDepartments()); }, TFirstItem::None);
    FDepartment->setObjectName(QStringLiteral("FDepartment"));
    MarkRequired(AsWidget(FDepartment));
    FSourceType = AddRadioField(QStringLiteral("Rodzaj ujęcia"), &TFeeWatersource::source_type,
                                {QStringLiteral("woda podziemna"), QStringLiteral("woda powierzchniowa płynąca"),
                                 QStringLiteral("woda powierzchniowa stojąca"), QStringLiteral("woda morska")});
    // idClicked comes only from a click, not from a value set in code, which is why ShowBean calls
    // ApplyVisibility itself.
    connect(FSourceType, &QButtonGroup::idClicked, this, [this] { ApplyVisibility(); });
    FTreatmentType1 = NewRadioGroup(FieldsPanel,
                                    {QStringLiteral("woda nie jest uzdatniana (wsp. 2)"),
                                     QStringLiteral("odżelazianie lub utlenianie (wsp. 1,25)"),
                                     QStringLiteral("odmanganianie (wsp. 1)"),
                                     QStringLiteral("usuwanie amoniaku, koagulacja lub adsorpcja (wsp. 0,5)"),
                                     QStringLiteral("usuwanie azotanów lub metali ciężkich (wsp. 0,3)")},
                                    [this] { CheckModified(); });
    FTreatmentType2 = NewRadioGroup(
        FieldsPanel,
        {QStringLiteral("woda nie jest uzdatniana (wsp. 2,8)"), QStringLiteral("filtracja pośpieszna (wsp. 2)"),
         QStringLiteral("koagulacja, flokulacja i inne (wsp. 1)"), QStringLiteral("procesy membranowe (wsp. 0,6)")},
        [this] { CheckModified(); });
    // Fills both groups from the one stored code. For surface water 5 is taken off: code 7 marks
    // the third button of the second group, position 2. Both groups are first set to 0, so the one
    // not in use holds "untreated" and no choice left from the previous point.
    const auto showTreatment = [this](const TBean &bean) {
        const TFeeWatersource &point = Of(bean);
        SetRadioGroupValue(FTreatmentType1, 0);
        SetRadioGroupValue(FTreatmentType2, 0);
        if (point.source_type == 0)
            SetRadioGroupValue(FTreatmentType1, point.treatment_type);
        else if (point.source_type == 1 || point.source_type == 2)
            SetRadioGroupValue(FTreatmentType2, point.treatment_type - 5);
    };
    // The two groups share one value, so the work is split: this field shows both groups, while
    // the next one stores the code and tests it for changes. Hence the empty store and the
    // constant false here.
    AddCustomField(
        QStringLiteral("Sposób uzdatniania"), RadioGroupBox(FTreatmentType1), false, showTreatment, [](TBean &) {},
        [](const TBean &) { return false; });
    AddCustomField(
        QStringLiteral("Sposób uzdatniania"), RadioGroupBox(FTreatmentType2), false, [](const TBean &) {},
        [this](TBean &bean) {
            TFeeWatersource &point = Of(bean);
            // With no kind of water chosen the code cannot be worked out, so the stored code and
            // factor stay as they are.
            if (RadioGroupValue(FSourceType) < 0)
                return;
            point.treatment_type = TreatmentCode();
            // The factor is stored beside the code and must be set with it, since the register
            // shows the stored factor.
            point.treatment_factor = WaterTreatmentFactor(point.treatment_type);
        },
        [this](const TBean &bean) {
            return RadioGroupValue(FSourceType) >= 0 && TreatmentCode() != Of(bean).treatment_type;
        });

    BeginGroup(QStringLiteral("Adres"));
    // A complete postal code offers its towns, and takes the one town it has.
    TAdministrativeSelevtion *address =
        AddPostalCodeAndCity(*this, &TFeeWatersource::postal_code, &TFeeWatersource::city);
    FPostalCode = address->PostalCodeEdit;
    FPostalCode->setObjectName(QStringLiteral("FPostalCode"));
    FCity = address->CityEdit;
    FCity->setObjectName(QStringLiteral("FCity"));
    FStreet = AddTextField(QStringLiteral("Ulica"), &TFeeWatersource::street);
    FStreet->setObjectName(QStringLiteral("FStreet"));
    FHouseNr = AddTextField(QStringLiteral("Nr domu"), &TFeeWatersource::house_nr);
    FHouseNr->setObjectName(QStringLiteral("FHouseNr"));
    FHouseNr->setFixedWidth(100);
    FFlatNr = AddTextField(QStringLiteral("Nr lokalu"), &TFeeWatersource::flat_nr);
    FFlatNr->setObjectName(QStringLiteral("FFlatNr"));
    FFlatNr->setFixedWidth(100);
    EndGroup();
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); }, QStringLiteral("Należy podać nazwę ujęcia"));
    // The combo has no leading empty entry, so position 0 is already a real department and only a
    // negative one means none chosen.
    AddRule(
        AsWidget(FDepartment), [this] { return ReferenceComboPosition(FDepartment, TFirstItem::None) >= 0; },
        QStringLiteral("Należy wybrać oddział"));

    DecisionGrid = AddPermitPage(*this, &TFeeWatersource::decision_required, &TFeeWatersource::decisions,
                                 &FDecisionRequired, [this] { ApplyVisibility(); });

    SubstanceGrid =
        AddParameterPage(*this, &TFeeWatersource::substances, 4, fnFeeWaterSubstanceFrame, [] { return true; });

    // Works on a copy, so the edited record is changed only after both data layer calls have
    // returned. The point is tied to the company, period and half-year current at the moment of
    // saving.
    Store = [](TFeeWatersource &point) {
        const TWorkingContext &context = WorkingContext();
        auto stored = std::make_shared<TFeeWatersource>(point);
        stored->company = context.CurrentCompany;
        stored->period = context.CurrentPeriod;
        stored->semester = context.CurrentSemester;
        stored->street = stored->street.text().trimmed();
        stored->house_nr = stored->house_nr.text().trimmed();
        stored->flat_nr = stored->flat_nr.text().trimmed();
        stored->city = stored->city.text().trimmed();
        // Permits entered before the box was cleared are dropped, so that a point needing no
        // permit keeps none.
        if (!stored->decision_required) {
            stored->decision_availability = 0;
            stored->decisions.clear();
        }
        ConnectedDao().SaveFeeWatersource(stored);
        ConnectedDao().RecalcWatersourceMass(stored);
        point = *stored;
    };
    resize(660, 640);
}

// Turns the buttons into the code kept in the record, the reverse of showTreatment. The second
// button for ground water gives 1; the same button for surface water gives 1 + 5 = 6. No button
// marked counts as the first, "untreated". Sea water, or no kind chosen, gives 0.
int TFeeWaterSourceFrame::TreatmentCode() const
{
    switch (RadioGroupValue(FSourceType)) {
    case 0:
        return std::max(0, RadioGroupValue(FTreatmentType1));
    case 1:
    case 2:
        return std::max(0, RadioGroupValue(FTreatmentType2)) + 5;
    default:
        return 0;
    }
}

void TFeeWaterSourceFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeeWatersource>::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    TFeeDecisionList decisions;
    if (context.CurrentCompany)
        ConnectedDao().GetFeeDecisions(context.CurrentCompany, decisions);
}

void TFeeWaterSourceFrame::ShowBean(const TBeanPtr &bean)
{
    const auto point = std::static_pointer_cast<TFeeWatersource>(bean);
    // A saved point is read in full into the same object before the base class fills the fields
    // from it; a new one has no id to read by.
    if (point && point->Id > 0)
        ConnectedDao().GetFeeWatersource(point);
    TBeanEditFrameOf<TFeeWatersource>::ShowBean(bean);
    if (!point)
        return;
    TitleLabel->setText(point->Id > 0 ? point->name : QStringLiteral("Nowe ujęcie"));
    if (point->Id <= 0 && Pager)
        Pager->setCurrentIndex(0);
    // Once intake is recorded with a permit the kind of water stays.
    for (QAbstractButton *button : FSourceType->buttons())
        button->setEnabled(point->mass == 0);
    ApplyVisibility();
}

// Shows at most one treatment group; for sea water both are hidden. The permit grid follows its
// check box. Reads the controls and not the record, so it must run after the fields are filled.
void TFeeWaterSourceFrame::ApplyVisibility()
{
    const int type = RadioGroupValue(FSourceType);
    SetFieldVisible(RadioGroupBox(FTreatmentType1), type == 0);
    SetFieldVisible(RadioGroupBox(FTreatmentType2), type == 1 || type == 2);
    DecisionGrid->setVisible(FDecisionRequired->isChecked());
}

// ================================================================ one parameter

TFeeWaterSubstanceFrame::TFeeWaterSubstanceFrame()
{
    CaptionLabel->setText(QStringLiteral("Edycja parametru ujęcia"));
    FRate = AddWaterParameterFields(*this, 4);
}
