/*
 * Lists parcels, edits them with their soil tests, shows their past applications, and lets other
 * editors pick a parcel. For picking, OpenSoilChooser leaves a callback in a single static slot
 * and opens the list as a child frame; the list then loads the chosen parcel, closes itself and
 * calls the callback. The parcel editor validates and saves a copy, then takes over what is read
 * back. Tests are edited in the parcel's own list through a separate form. Once a parcel is
 * stored, its owner can no longer be changed.
 */
#include "SoilUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "AppErrors.h"
#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SludgeRules.h"
#include "ThemeUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace {

// The density of a new parcel, Mg of dry soil per hectare.
constexpr double kNewSoilDensity = 3000;

// A parcel without an owner gives an empty cell.
QString SoilOwnerName(const TSoil &soil)
{
    return soil.contrahent ? soil.contrahent->short_name.text() : QString();
}

// The default date lies with the working period and semester; without a current period it is the
// present moment.
QDateTime NewSoilProbeDate()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (!period)
        return QDateTime::currentDateTime();
    return DefaultEntryDate(PeriodSpanOf(*period, WorkingContext().CurrentSemester), false, 0);
}

} // namespace

// The chooser's receiver, set by the editor that opened it.
std::function<void(const TSoilPtr &)> &SoilChosenRoutine()
{
    // One slot serves the whole program, so opening a chooser again replaces the previous
    // receiver. As a local static it is created at first use, whatever the order of other globals.
    static std::function<void(const TSoilPtr &)> routine;
    return routine;
}

// The receiver is stored before the frame opens, so it is in place whenever the user makes a
// choice.
void OpenSoilChooser(std::function<void(const TSoilPtr &)> take)
{
    SoilChosenRoutine() = std::move(take);
    MainServices().OpenChildFrame(fnSoilListFrame);
}

// Both chooser buttons are created in every case; ResetFrame decides whether they show, since the
// same frame class serves as a list and as a chooser.
TSoilListFrame::TSoilListFrame()
{
    SetEditorPanel(fnSoilFrame);
    SoilChooseBtn = NewChooseButton([this] { SoilChooseBtnClick(); });
    SoilBackBtn = NewBackButton();
}

// The placement is read again at each reset. As a chooser the list offers choosing and going back
// but no deletion. The buttons are placed last, after the base reset.
void TSoilListFrame::ResetFrame()
{
    const bool chooser = IsChooserPlacement();
    SoilChooseBtn->setVisible(chooser);
    SoilBackBtn->setVisible(chooser);
    DeleteBeanBtn->setVisible(!chooser);
    ApplyGlowButtonTheme(SoilChooseBtn, 1);
    TBeanListFrameOf<TSoil>::ResetFrame();
    PlaceButtons();
}

void TSoilListFrame::AdjustHeight()
{
    // Set before the base class computes the height. The extra 45 pixels match the strip
    // PlaceButtons uses for the back button at the bottom.
    SetChooserExtraHeight(IsChooserPlacement() ? 45 : 0);
    TBeanListFrameOf<TSoil>::AdjustHeight();
}

void TSoilListFrame::PlaceButtons()
{
    TBeanListFrameOf<TSoil>::PlaceButtons();
    // Guards against a placement requested before the constructor has made the chooser buttons.
    if (!SoilChooseBtn)
        return;
    // From the top, a chooser shows choose at 60, add at 100 and edit at 140; the plain list shows
    // add at 60, edit at 100 and delete at 140. Edit and delete can share 140 because delete is
    // hidden in the chooser.
    const int left = ButtonsLeft();
    const bool chooser = IsChooserPlacement();
    SoilChooseBtn->move(left, 60);
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    DeleteBeanBtn->move(left, 140);
    SoilBackBtn->move(left, height() - 45);
}

// In a chooser a double click picks the parcel; elsewhere the base class handles it.
void TSoilListFrame::BeanGridDblClickCell(int row, int column)
{
    if (IsChooserPlacement())
        SoilChooseBtnClick();
    else
        TBeanListFrameOf<TSoil>::BeanGridDblClickCell(row, column);
}

void TSoilListFrame::SoilChooseBtnClick()
{
    // Row 0 counts as no selection. The parcel is looked up by id and may be missing, which ends
    // in the same message.
    const auto soil = SelectedRow != 0 ? std::static_pointer_cast<TSoil>(ListBeanWithId(SelectedId)) : nullptr;
    if (!soil) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć działkę na liście"));
        return;
    }
    // Read in full before it is handed over, so the receiver need not load it.
    ConnectedDao().GetSoil(soil);
    MainServices().CloseChildFrame();
    // The callback is copied out of the slot, so it may open another chooser, and thereby replace
    // the slot, while it is still running. It is called after the chooser has closed; an empty
    // slot is skipped.
    if (const auto routine = SoilChosenRoutine())
        routine(soil);
}

void TSoilListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista gruntów"));
    SetColumns({RowNumberColumn(), Text("Kontrahent", 100, [](const TSoil &soil) { return SoilOwnerName(soil); }),
                Text("Numer działki", 100, [](const TSoil &soil) { return soil.soil_number.text(); }),
                Text("Numer obrębu", 100, [](const TSoil &soil) { return soil.soil_geodetic.text(); }),
                Text("Gmina", 99, [](const TSoil &soil) {
                    return soil.commune ? soil.commune->GetDisplayName() : QStringLiteral("brak");
                }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TSoilListFrame::FetchBeans()
{
    // Reloaded before it is read, so the list shows parcels saved or deleted since the last fetch.
    ReloadCachedList(clkSoils);
    Beans = CachedList<TSoil>(clkSoils);
}

void TSoilListFrame::BeforeAdd()
{
    auto soil = std::make_shared<TSoil>();
    // The editor opens with 3000 in the density field, which the user can overwrite.
    soil->density = kNewSoilDensity;
    SelectedBean = soil;
}

// The read fills the bean in place before the editor gets it. A new parcel, with Id 0, skips it
// and keeps its presets.
void TSoilListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // The editor shows the parcel with its history and tests.
    if (bean && bean->Id > 0)
        ConnectedDao().GetSoil(std::static_pointer_cast<TSoil>(bean));
    TBeanListFrameOf<TSoil>::OpenEditor(bean, replace);
}

void TSoilListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean)
        return;
    // Asked before the confirmation, so the user isn't invited to confirm a deletion that would
    // then be refused.
    const QString refusal = ConnectedDao().CanDeleteSoil(*Selected());
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    ConnectedDao().DeleteSoil(*Selected());
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

// 0 is the missing selection, 1 the question and any other kind the confirmation. The question
// copes with no selection by leaving the number empty.
QString TSoilListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć grunt na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć grunt <sel>") +
               (SelectedBean ? Selected()->soil_number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Grunt został usunięty");
    }
}

TSoilFrame::TSoilFrame()
{
    resize(700, 560);
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Dane gruntu"));
    SavedMessage = QStringLiteral("Dane działki zostały zapisane");
    // Trimming comes first, so SoilRefusal sees a number of blanks as empty. A refusal is thrown,
    // which ends the save before the database is touched.
    Store = [](TSoil &soil) {
        soil.soil_number = soil.soil_number.text().trimmed();
        soil.soil_geodetic = soil.soil_geodetic.text().trimmed();
        const QString refusal = SoilRefusal(soil);
        if (!refusal.isEmpty())
            throw EAppError(refusal);
        // Saving and rereading work on a copy that replaces the edited parcel at the end. If
        // either throws, the editor keeps its parcel as typed apart from the trimming; if both
        // succeed, it gets the stored state with its Id.
        const auto stored = std::make_shared<TSoil>(soil);
        ConnectedDao().SaveSoil(stored);
        ConnectedDao().GetSoil(stored);
        soil = *stored;
    };

    AddPage(QStringLiteral("Dane podstawowe"));
    BeginGroup(QStringLiteral("Kontrahent"));
    // Serves two sources. A contrahent found in the search row is taken at once and the chooser
    // stays closed; std::exchange empties the member, so the next click opens the chooser again.
    FContrahent = AddChooserField<TContrahent>(QStringLiteral("Nazwa"), &TSoil::contrahent,
                                               [this](std::function<void(TContrahentPtr)> take) {
                                                   if (m_searchedContrahent) {
                                                       take(std::exchange(m_searchedContrahent, nullptr));
                                                       return;
                                                   }
                                                   OpenContrahentChooser(std::move(take));
                                               });
    // Just parks the contrahent found, for the function above to pick up.
    FSearchContrahent = AddChooserSearchRow(*this, *FContrahent, [this](const TBeanPtr &bean) {
        m_searchedContrahent = std::static_pointer_cast<TContrahent>(bean);
    });
    EndGroup();
    Area = new TAdministrativeSelevtion(this);
    Area->Changed = [this] { CheckModified(); };
    AddAreaCombos(*this, *Area, &TSoil::voivodship, &TSoil::poviat, &TSoil::commune);
    FSoilNumber = AddTextField(QStringLiteral("Numer działki"), &TSoil::soil_number);
    FSoilGeodetic = AddTextField(QStringLiteral("Numer obrębu\ngeodezyjnego"), &TSoil::soil_geodetic);
    FArea = AddNumberField(QStringLiteral("Powierzchnia\nzastosowania [ha]"), &TSoil::area, 2);
    // The lower bound keeps negative areas out.
    FArea->setRange(0, 1000000000);
    FSoilType = new QComboBox(FieldsPanel);
    FSoilType->addItems({QStringLiteral("lekka"), QStringLiteral("średnia"), QStringLiteral("ciężka")});
    connect(FSoilType, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // The list position is the stored value: 0 for "lekka", 1 for "średnia", 2 for "ciężka".
    // Reordering or inserting entries would change the meaning of parcels already stored.
    AddCustomField(
        QStringLiteral("Rodzaj gleby"), FSoilType, false,
        [this](const TBean &bean) { FSoilType->setCurrentIndex(Of(bean).soil_type); },
        [this](TBean &bean) { Of(bean).soil_type = FSoilType->currentIndex(); },
        [this](const TBean &bean) { return Of(bean).soil_type != FSoilType->currentIndex(); });
    FDensity = AddNumberField(QStringLiteral("Masa 1ha suchej gleby [Mg]"), &TSoil::density, 2);
    FDensity->setRange(0, 1000000000);

    AddPage(QStringLiteral("Historia stosowania"));
    HistoryGrid = AddElementGrid<TSoilUsage>(
        QString(), &TSoil::usages,
        {RowNumberColumn(),
         DateColumn<TSoilUsage>(QStringLiteral("Data"), 90, [](const TSoilUsage &u) { return u.date; }),
         NumberColumn<TSoilUsage>(QStringLiteral("Masa [Mg]"), 110, 4,
                                  [](const TSoilUsage &u) { return u.manage_mass; }),
         NumberColumn<TSoilUsage>(QStringLiteral("Sucha masa [Mg]"), 110, 4,
                                  [](const TSoilUsage &u) { return u.dry_manage_mass; })},
        nullptr, 0);
    // The applications are the card entries' own: read only here.
    for (QPushButton *button : {HistoryGrid->AddBtn, HistoryGrid->EditBtn, HistoryGrid->DeleteBtn})
        button->hide();

    AddPage(QStringLiteral("Badania gruntu"));
    ProbeGrid = AddElementGrid<TSoilProbe>(
        QString(), &TSoil::probes,
        {RowNumberColumn(),
         DateColumn<TSoilProbe>(QStringLiteral("Data"), 90, [](const TSoilProbe &p) { return p.date; }),
         TextColumn<TSoilProbe>(QStringLiteral("Numer"), 200, [](const TSoilProbe &p) { return p.number.text(); })},
        nullptr, fnSoilProbeFrame);
    // A new test is dated by the working period rather than simply by today, so it falls in line
    // with the period being edited.
    ProbeGrid->NewElement = [] {
        auto probe = std::make_shared<TSoilProbe>();
        probe->date = NewSoilProbeDate();
        return probe;
    };
    ProbeGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć badanie na liście");
    ProbeGrid->DeletedMessage = QStringLiteral("Dane badania zostały usunięte");
    // A test not yet stored has no Id and can be dropped without asking the database.
    ProbeGrid->DeleteRefusal = [](const TBean &probe) {
        return probe.Id > 0 ? ConnectedDao().CanDeleteSoilProbe(static_cast<const TSoilProbe &>(probe)) : QString();
    };
    ProbeGrid->DeleteQuestion = [](const TBean &probe) {
        return QStringLiteral("Czy na pewno usunąć badanie: <sel>") +
               static_cast<const TSoilProbe &>(probe).number.text() + QStringLiteral("</sel>?");
    };
}

void TSoilFrame::ShowBean(const TBeanPtr &bean)
{
    // The search row takes a list of base pointers, so the cached contrahents are copied over one
    // by one. This is repeated at each showing to pick up changes in the cache.
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    FSearchContrahent->SetBeans(contrahents);
    TBeanEditFrameOf<TSoil>::ShowBean(bean);
    // A stored parcel keeps its owner.
    ShowOwnerState();
}

// The first save gives the parcel its Id while the form may still be open, so the owner is locked
// here as well and not just at the next opening.
void TSoilFrame::CallOnSaved()
{
    TBeanEditFrameOf<TSoil>::CallOnSaved();
    ShowOwnerState();
}

// An Id above 0 means stored: choosing is disabled, the search row hidden and the parcel's number
// shown as title. Otherwise the owner stays open to choice.
void TSoilFrame::ShowOwnerState()
{
    const bool stored = Bean() && Bean()->Id > 0;
    FContrahent->ChooseBtn->setEnabled(!stored);
    SetFieldVisible(FSearchContrahent, !stored);
    TitleLabel->setText(stored ? Bean()->soil_number.text() : QStringLiteral("Nowa działka"));
}

TSoilProbeFrame::TSoilProbeFrame()
{
    resize(480, 500);
    CaptionLabel->setText(QStringLiteral("Dane badania"));
    FDate = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    FDate->setFixedWidth(120);
    AddCustomField(
        QStringLiteral("Data"), FDate, false,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) {
            // The date is written when the day differs, so a stored time such as 14:30 survives an
            // edit of other fields. A changed day starts at its first moment, and an invalid one
            // clears the date.
            const QDate day = DateEditValue(FDate);
            if (day != Of(bean).date.date())
                Of(bean).date = day.isValid() ? day.startOfDay() : QDateTime();
        },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });
    FNumber = AddTextField(QStringLiteral("Numer badania"), &TSoilProbe::number);
    // Blanks alone don't pass as a number.
    AddRule(
        FNumber, [this] { return !FNumber->text().trimmed().isEmpty(); },
        QStringLiteral("Musisz wprowadzić numer badania"));
    FPh = AddNumberField(QStringLiteral("Odczyn pH"), &TSoilProbe::ph, 2);
    // Bounds of the usual pH scale.
    FPh->setRange(0, 14);
    // Each row ties a caption to the member it edits, and the fields appear in this order. A
    // further metal needs one more row here and no other change in this form.
    const struct
    {
        const char *caption;
        double TSoilProbe::*member;
    } metals[] = {{"Kadm", &TSoilProbe::cadmium}, {"Chrom", &TSoilProbe::chrome}, {"Miedź", &TSoilProbe::copper},
                  {"Ołów", &TSoilProbe::lead},    {"Rtęć", &TSoilProbe::mercury}, {"Nikiel", &TSoilProbe::nickel},
                  {"Cynk", &TSoilProbe::zinc}};
    BeginGroup(QStringLiteral("Metale ciężkie [mg/kg s.m.]"));
    // All metals share three decimals and the same range, with negative readings excluded. The
    // captions are plain UTF-8 literals, hence the conversion.
    for (const auto &metal : metals)
        AddNumberField(QString::fromUtf8(metal.caption), metal.member, 3)->setRange(0, 1000000);
    EndGroup();
}
