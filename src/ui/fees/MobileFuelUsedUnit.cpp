/*
 * Keeps the register of fuel taken by the vehicles: a list of the period's entries with reports, a
 * cost sheet and an import, and an editor for one entry. Both panels read the vehicles from the
 * shared cached list and reload it when they are refreshed. In the editor the fuels depend on the
 * vehicle, so FillMobiles has to run before FillFuels, and m_fuels holds the fuels now offered.
 * ValidateInput refuses an entry that is incomplete or dated outside the vehicle's time of use,
 * and Store writes it and copies the saved state back.
 */
#include "MobileFuelUsedUnit.h"

#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DateFromToEditLinkUnit.h"
#include "DialogCodes.h"
#include "FeeConventions.h"
#include "FeeEntryCombo.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MobileSheetUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "SpreadsheetReader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

// ================================================================ list

TMobileFuelUsedListFrame::TMobileFuelUsedListFrame()
{
    SetEditorPanel(fnMobileFuelUsedFrame);
    // The deletion takes a shared pointer while the handler gets a reference, hence the copy.
    Delete = [](TMobileFuelUsed &entry) {
        ConnectedDao().DeleteMobileFuelUsed(std::make_shared<TMobileFuelUsed>(entry));
    };
    PrintBtn = AddUseReportButton(MainPanel, [](const QDate &from, const QDate &to) {
        TMobileUseReportParameter parameter;
        // An invalid QTime beside a valid date becomes midnight, so both bounds stand at the start
        // of their day.
        parameter.DateFrom = QDateTime(from, QTime());
        parameter.DateTo = QDateTime(to, QTime());
        RunMobileUseReport(parameter);
    });
    PrintCostBtn = new QPushButton(QStringLiteral("Koszty"), MainPanel);
    PrintCostBtn->setObjectName(QStringLiteral("PrintCostBtn"));
    connect(PrintCostBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintCostBtnClick(); }); });
    ImportContrahent = new QPushButton(QStringLiteral("Import"), MainPanel);
    ImportContrahent->setObjectName(QStringLiteral("ImportContrahent"));
    connect(ImportContrahent, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] { ImportFile(FeeSheetFileChooser()(false, QStringLiteral("Import zużycia paliwa"))); });
    });
}

void TMobileFuelUsedListFrame::PrintCostBtnClick()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        return;
    // The first argument of the chooser is true for a file to write and false for one to read. An
    // empty name means that no file was chosen.
    const QString file = FeeSheetFileChooser()(true, QStringLiteral("Koszty paliwa"));
    if (file.isEmpty())
        return;
    // Any answer other than yes leaves the existing file untouched.
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // As stored now, not as the list was read.
    ReloadCachedList(clkMobiles);
    TMobileFuelUsedList entries;
    ConnectedDao().GetMobileFuelUsedList(*context.CurrentCompany, context.CurrentPeriod, entries);
    ExportMobileFuelUsedToXls(file, context.CurrentCompany->shortname.text(), context.CurrentPeriod->period_name.text(),
                              entries);
}

void TMobileFuelUsedListFrame::PlaceButtons()
{
    TBeanListFrameOf<TMobileFuelUsed>::PlaceButtons();
    // ImportContrahent is the last of the three buttons to be created, so once it is set the other
    // two exist as well. Until then only the base buttons are placed.
    if (ImportContrahent)
        PlaceButtonsBelow(DeleteBeanBtn, ButtonsLeft(), {PrintBtn, PrintCostBtn, ImportContrahent});
}

void TMobileFuelUsedListFrame::ImportFile(const QString &file)
{
    const TPeriodPtr period = WorkingContext().CurrentPeriod;
    TMobileFuelUsedList read;
    // Without a file or a period nothing is read; the steps below then run on an empty list and
    // the closing message gives 0.
    if (!file.isEmpty() && period) {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        const QString result = ReadMobileFuelUsedSheet(
            *reader, CachedList<TMobile>(clkMobiles),
            [](const TMobilePtr &mobile) {
                // The fuels are loaded into a copy of the vehicle, which leaves the one in the
                // cached list as it is.
                return ConnectedDao().GetMobileFuelToMobileList(std::make_shared<TMobile>(*mobile))->fuels;
            },
            read);
        // The reader answers "ok" or a text meant for the user; with such a text the import ends
        // before anything is written.
        if (result != QStringLiteral("ok")) {
            MainServices().ShowInfo(result);
            return;
        }
    }
    // One entry from another year refuses the whole sheet. The period can be dereferenced here
    // because entries are read only when there is one. The year alone is compared, so both
    // half-years are accepted.
    for (const TMobileFuelUsedPtr &entry : read)
        if (entry->date.date().year() != PeriodYear(*period)) {
            MainServices().ShowInfo(QStringLiteral("Daty zużycia muszą być z wybranego roku"));
            return;
        }
    // One write: an entry that fails leaves none of the sheet stored.
    RunInWriteTransaction([&read, &period] {
        for (const TMobileFuelUsedPtr &entry : read) {
            // The sheet gives no period to the entry; it gets the one that its date was checked
            // against.
            entry->period = period;
            ConnectedDao().SaveMobileFuelUsed(entry);
        }
    });
    MainServices().ShowInfo(QStringLiteral("Zaimportowano zużycia: ") + QString::number(read.size()));
    // Reads the list again so that the imported entries appear.
    ResetFrame();
}

void TMobileFuelUsedListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ewidencja zużycia paliwa"));
    // The filter editors are given as functions, so they are looked up when a filter asks for them
    // and not while the columns are being set up.
    TColumnConfig litres = Number(QStringLiteral("Zużycie [litr / m³]"), 95, 3, [](const TMobileFuelUsed &e) {
                               return e.expend;
                           }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; });
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Date(QStringLiteral("Data"), 85, [](const TMobileFuelUsed &e) { return e.date.date(); })
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Text(QStringLiteral("Pojazd"), 159,
                     [](const TMobileFuelUsed &e) { return e.mobile ? e.mobile->name.text() : QString(); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Rodzaj paliwa"), 144,
                     [](const TMobileFuelUsed &e) {
                         return e.fuel ? MobileFuelShownName(e.fuel->Id, e.fuel->description) : QString();
                     })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Dokument"), 144, [](const TMobileFuelUsed &e) { return e.comment.text(); }),
                litres});
}

void TMobileFuelUsedListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TMobileFuelUsedListFrame::FetchBeans");
    const TWorkingContext &context = WorkingContext();
    ReloadCachedList(clkMobiles);
    TMobileFuelUsedList entries;
    // Without a company or a period the list is shown empty, not with what it held before.
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().GetMobileFuelUsedList(*context.CurrentCompany, context.CurrentPeriod, entries);
    Beans = entries;
}

void TMobileFuelUsedListFrame::BeforeAdd()
{
    auto entry = std::make_shared<TMobileFuelUsed>();
    // With no period chosen the new entry is left without a date and a period; Store tries once
    // more to fill in the period.
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod) {
        entry->date = DefaultEntryDate(PeriodSpanOf(*period, 0), false, 0);
        entry->period = period;
    }
    SelectedBean = entry;
}

QString TMobileFuelUsedListFrame::GetListMessage(int kind)
{
    // The base texts, but for the one of a deletion done.
    return kind == 2 ? QStringLiteral("Dane zużycia pojazdu zostały usunięte") : TBeanListFrame::GetListMessage(kind);
}

// ================================================================ editor

TMobileFuelUsedFrame::TMobileFuelUsedFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Dane zużycia paliwa"));
    SavedMessage = QStringLiteral("Zużycie zostało zapisane");
    FDate = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setFixedWidth(120);
    // A custom field takes three functions: one shows the record's value, one writes the control's
    // value to the record, and one tells whether the two differ.
    AddCustomField(
        QStringLiteral("Data"), FDate, false,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) { Of(bean).date = DateEditValue(FDate).startOfDay(); },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });

    FMobile = new QComboBox(FieldsPanel);
    FMobile->setObjectName(QStringLiteral("FMobile"));
    FMobile->setFixedWidth(300);
    // The activated signal comes from a choice made by the user, not from setCurrentIndex, so
    // filling the box in code does not start this. Another vehicle has other fuels, so the fuel
    // list is built anew with no fuel asked for.
    connect(FMobile, &QComboBox::activated, this, [this] {
        FillFuels(0);
        CheckModified();
    });
    // The function that shows the value is empty, because ShowBean fills this box and the fuel box
    // itself, in the order they need.
    AddCustomField(
        QStringLiteral("Pojazd"), FMobile, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).mobile = ChosenMobile(); },
        [this](const TBean &bean) { return ComboItemId(FMobile) != IdOf(Of(bean).mobile); });

    FMobileFuel = new QComboBox(FieldsPanel);
    FMobileFuel->setObjectName(QStringLiteral("FMobileFuel"));
    FMobileFuel->setFixedWidth(300);
    connect(FMobileFuel, &QComboBox::activated, this, [this] {
        // FExpend is created further down. The handler reads the member when the user picks a
        // fuel, and by then it is set.
        FExpend->setEnabled(ChosenFuel() != nullptr);
        CheckModified();
    });
    AddCustomField(
        QStringLiteral("Rodzaj paliwa"), FMobileFuel, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).fuel = ChosenFuel(); },
        [this](const TBean &bean) { return ComboItemId(FMobileFuel) != IdOf(Of(bean).fuel); });

    FExpend = AddNumberField(QStringLiteral("Zużycie (litry / m³)"), &TMobileFuelUsed::expend, 3);
    FExpend->setObjectName(QStringLiteral("FExpend"));
    FCfPrice = AddNumberField(QStringLiteral("Koszt [zł]"), &TMobileFuelUsed::cf_price, 2);
    FCfPrice->setObjectName(QStringLiteral("FCfPrice"));
    for (QDoubleSpinBox *edit : {FExpend, FCfPrice}) {
        // A negative value is set back to 0.
        edit->setMinimum(0);
        edit->setSingleStep(1);
        edit->setFixedWidth(150);
    }
    MarkRequired(FExpend);
    FComment = AddTextField(QStringLiteral("Dokument (nr faktury)"), &TMobileFuelUsed::comment);
    FComment->setObjectName(QStringLiteral("FComment"));

    Store = [](TMobileFuelUsed &entry) {
        // The save works on a shared copy, and the copy is assigned back so that whatever the save
        // changed in it reaches the caller's record. An entry that already has a period keeps it.
        auto stored = std::make_shared<TMobileFuelUsed>(entry);
        if (!stored->period)
            stored->period = WorkingContext().CurrentPeriod;
        ConnectedDao().SaveMobileFuelUsed(stored);
        entry = *stored;
    };
    resize(560, 380);
}

void TMobileFuelUsedFrame::ResetFrame()
{
    TBeanEditFrameOf<TMobileFuelUsed>::ResetFrame();
    FMobile->clear();
    FMobileFuel->clear();
    LimitPickerToPeriod(FDate, 0);
    // FillMobiles and ChosenMobile read this cached list, so it is refreshed before the next
    // record is shown.
    ReloadCachedList(clkMobiles);
}

void TMobileFuelUsedFrame::ShowBean(const TBeanPtr &bean)
{
    auto entry = std::dynamic_pointer_cast<TMobileFuelUsed>(bean);
    // The vehicle must be chosen first, since FillFuels asks ChosenMobile whose fuels to load. A
    // record of another type, or none, gives Id 0 for both.
    FillMobiles(entry ? IdOf(entry->mobile) : 0);
    FillFuels(entry ? IdOf(entry->fuel) : 0);
    TBeanEditFrameOf<TMobileFuelUsed>::ShowBean(bean);
    // Checked again at the end: FillFuels may have picked a vehicle's single fuel, which a new
    // entry does not have yet.
    CheckModified();
}

void TMobileFuelUsedFrame::FillMobiles(int selectedId)
{
    const QSignalBlocker blocker(FMobile);
    FMobile->clear();
    int selected = -1;
    // Item numbers in the box equal positions in this list, which is why unused vehicles are
    // hidden and not left out.
    const std::vector<TMobilePtr> mobiles = CachedList<TMobile>(clkMobiles);
    for (std::size_t i = 0; i < mobiles.size(); ++i) {
        const TMobile &mobile = *mobiles[i];
        const QString number = mobile.registration_number.text();
        FMobile->addItem(number.isEmpty() ? mobile.name.text()
                                          : mobile.name.text() + QStringLiteral(" (") + number + QLatin1Char(')'),
                         mobile.Id);
        // Hidden items keep their places; the entry's own vehicle stays shown.
        if (!InUseInHalfYear(mobile) && mobile.Id != selectedId)
            HideComboItem(FMobile, int(i));
        if (mobile.Id == selectedId)
            selected = int(i);
    }
    // Stays at -1, no choice, when the wanted vehicle is not on the list.
    FMobile->setCurrentIndex(selected);
}

void TMobileFuelUsedFrame::FillFuels(int selectedId)
{
    const QSignalBlocker blocker(FMobileFuel);
    FMobileFuel->clear();
    m_fuels.clear();
    if (const TMobilePtr mobile = ChosenMobile()) {
        // Loaded into a copy, so the vehicle in the cached list does not take on the fuels.
        auto loaded = std::make_shared<TMobile>(*mobile);
        ConnectedDao().GetMobileFuelToMobileList(loaded);
        m_fuels = loaded->fuels;
    }
    // With fuels 3 and 7 and selectedId 7 the second item, index 1, is chosen. If selectedId is 9,
    // neither fits and the box stays without a choice.
    int selected = -1;
    for (std::size_t i = 0; i < m_fuels.size(); ++i) {
        FMobileFuel->addItem(MobileFuelShownName(m_fuels[i]->Id, m_fuels[i]->description), m_fuels[i]->Id);
        if (m_fuels[i]->Id == selectedId)
            selected = int(i);
    }
    // With a single fuel it is chosen at once.
    if (selected < 0 && m_fuels.size() == 1)
        selected = 0;
    FMobileFuel->setCurrentIndex(selected);
    // Litres can be typed only for a chosen fuel; the same rule is applied when the user picks
    // one.
    FExpend->setEnabled(ChosenFuel() != nullptr);
}

TMobilePtr TMobileFuelUsedFrame::ChosenMobile() const
{
    return FMobile->currentIndex() >= 0 ? CachedMobile(FMobile->currentData().toInt()) : nullptr;
}

TMobileFuelPtr TMobileFuelUsedFrame::ChosenFuel() const
{
    // Searched among the fuels of the chosen vehicle, not in the whole catalogue, so a fuel that
    // the vehicle lacks cannot be returned.
    const int id = ComboItemId(FMobileFuel);
    for (const TMobileFuelPtr &fuel : m_fuels)
        if (fuel->Id == id)
            return fuel;
    return nullptr;
}

bool TMobileFuelUsedFrame::ValidateInput()
{
    // Marks the control, shows the reason and returns false, so each check below can end the
    // validation in one statement. The user sees one message at a time.
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    const TMobilePtr mobile = ChosenMobile();
    if (!mobile)
        return refuse(FMobile, QStringLiteral("Musisz wybrać pojazd"));
    if (!ChosenFuel())
        return refuse(FMobileFuel, QStringLiteral("Musisz wybrać rodzaj paliwa"));
    const QDate day = DateEditValue(FDate);
    // A missing date leaves that side open. Both limits belong to the time of use: an entry on the
    // first or the last day passes, and one on the day before the first is refused.
    if ((mobile->start_date.isValid() && day < mobile->start_date) ||
        (mobile->end_date.isValid() && day > mobile->end_date))
        return refuse(FDate, QStringLiteral("Wybrana data (%1) jest poza okresem używania samochodu %2")
                                 .arg(DateCellText(day), UsePeriodText(mobile->start_date, mobile->end_date)));
    // Comes after the fuel check, because this field is disabled until a fuel is chosen.
    if (NumberEditValue(FExpend) <= 0)
        return refuse(FExpend, QStringLiteral("Musisz wprowadzić zużycie paliwa"));
    return TBeanEditFrameOf<TMobileFuelUsed>::ValidateInput();
}
