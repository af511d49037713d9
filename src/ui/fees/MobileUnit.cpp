/*
 * Keeps the company's vehicles: a list with import and export, an editor for one vehicle, and a
 * tree for choosing its engine class. The editor and the tree are joined by the single function
 * held in OnMobileEngineChosen, which the editor sets before opening the tree and the tree calls
 * with the picked engine. Until a save the editor holds the engine in m_engine and the fuels as
 * check marks in FFuelTypes. The fuels offered are those of m_engine, so the fuel list has to be
 * rebuilt after each change of the engine.
 */
#include "MobileUnit.h"

#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DialogCodes.h"
#include "FeeEntryCombo.h"
#include "FeeSourceList.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MobileSheetUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "SpreadsheetReader.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The short format of the system's locale; a date that is not set gives an empty text.
QString MobileDayText(const QDate &day)
{
    return day.isValid() ? QLocale::system().toString(day, QLocale::ShortFormat) : QString();
}

} // namespace

// Returns a reference to one function shared by the whole program, so the same call serves to set
// it and to read it. The last one set replaces the one before, and it is empty until then.
std::function<bool(const TMobileEnginePtr &)> &OnMobileEngineChosen()
{
    static std::function<bool(const TMobileEnginePtr &)> routine;
    return routine;
}

// ================================================================ list

TMobileListFrame::TMobileListFrame()
{
    SetEditorPanel(fnMobileFrame);
    Delete = [](TMobile &mobile) { ConnectedDao().DeleteMobile(std::make_shared<TMobile>(mobile)); };
    ImportContrahent = new QPushButton(QStringLiteral("Import"), MainPanel);
    ImportContrahent->setObjectName(QStringLiteral("ImportContrahent"));
    connect(ImportContrahent, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ImportContrahentClick(); }); });
    ExportContrahent = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportContrahent->setObjectName(QStringLiteral("ExportContrahent"));
    connect(ExportContrahent, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ExportContrahentClick(); }); });
}

void TMobileListFrame::PlaceButtons()
{
    TBeanListFrameOf<TMobile>::PlaceButtons();
    // ExportContrahent is created after ImportContrahent, so testing it covers both buttons.
    if (ExportContrahent)
        PlaceButtonsBelow(DeleteBeanBtn, ButtonsLeft(), {ImportContrahent, ExportContrahent});
}

void TMobileListFrame::ExportContrahentClick()
{
    const QString file = FeeSheetFileChooser()(true, QStringLiteral("Eksport pojazdów"));
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    TMobileList mobiles;
    // Each vehicle's fuels are loaded for the sheet into a copy, so the cached vehicles stay as
    // they are.
    for (const TMobilePtr &cached : CachedList<TMobile>(clkMobiles))
        mobiles.push_back(ConnectedDao().GetMobileFuelToMobileList(std::make_shared<TMobile>(*cached)));
    ExportMobilesToXls(file, mobiles);
}

// Imports new vehicles and does not update stored ones: a name that is already in use refuses the
// sheet. All checks run before the first write, and each one ends the import at the first fault it
// finds.
void TMobileListFrame::ImportContrahentClick()
{
    const QString file = FeeSheetFileChooser()(false, QStringLiteral("Import pojazdów"));
    TMobileList read;
    // When no file is chosen the list stays empty, passes the checks and is reported as 0
    // vehicles.
    if (!file.isEmpty()) {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        const QString result = ReadMobilesSheet(*reader, read);
        if (result != QStringLiteral("ok")) {
            MainServices().ShowInfo(result);
            return;
        }
    }
    // Counts from 1 within the vehicles read, so index 0 is shown to the user as 1.
    const auto position = [](std::size_t index) { return QString::number(index + 1); };
    // Each name is compared with those before it. For the names A, B, A it stops at i = 2 and j =
    // 0 and reports places 1 and 3. The comparison is exact, so a difference in case or in spaces
    // makes another name.
    for (std::size_t i = 0; i < read.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (read[j]->name.text() == read[i]->name.text()) {
                MainServices().ShowInfo(QStringLiteral("Błąd. Na wczytywanej liście powtarza się nazwa (%1). "
                                                       "Wiersze: %2 oraz %3")
                                            .arg(read[i]->name.text(), position(j), position(i)));
                return;
            }
    // Compared with the cached list as it was last loaded; it is not read again here.
    for (std::size_t i = 0; i < read.size(); ++i)
        for (const TMobilePtr &stored : CachedList<TMobile>(clkMobiles))
            if (stored->name.text() == read[i]->name.text()) {
                MainServices().ShowInfo(
                    QStringLiteral("Błąd. Na wczytywanej liście występuje istniejąca nazwa (%1). Wiersz: %2")
                        .arg(read[i]->name.text(), position(i)));
                return;
            }
    // Names made of spaces alone count as missing too. Since this check is the last, two equal
    // blank names are reported above as a repetition.
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i]->name.text().trimmed().isEmpty()) {
            MainServices().ShowInfo(QStringLiteral("Błąd. Brak nazwy pojazdu. Wiersz: ") + position(i));
            return;
        }
    // One write: a vehicle that fails leaves none of the sheet stored.
    RunInWriteTransaction([&read] {
        for (const TMobilePtr &mobile : read) {
            // The company is set before the save, as the vehicles read from the sheet are to
            // belong to the current one.
            mobile->company = WorkingContext().CurrentCompany;
            ConnectedDao().SaveMobile(mobile);
        }
    });
    MainServices().ShowInfo(QStringLiteral("Zaimportowano pojazdów: ") + QString::number(read.size()));
    ResetFrame();
}

void TMobileListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Pojazdy"));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Text(QStringLiteral("Nazwa pojazdu"), 230, [](const TMobile &m) { return m.name.text(); }),
         Text(QStringLiteral("Nr rejestracyjny"), 119, [](const TMobile &m) { return m.registration_number.text(); })});
}

void TMobileListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TMobileListFrame::FetchBeans");
    // The import and the editor compare names with this cached list, so reloading it here also
    // refreshes what they check against.
    ReloadCachedList(clkMobiles);
    Beans = CachedList<TMobile>(clkMobiles);
}

void TMobileListFrame::BeforeAdd()
{
    // Without a chosen period the vehicle starts with no start date.
    auto mobile = std::make_shared<TMobile>();
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod)
        // Today within the period, else its first day (not its last).
        mobile->start_date = DefaultEntryDate(PeriodSpanOf(*period, 0), false, 0).date();
    SelectedBean = mobile;
}

QString TMobileListFrame::GetListMessage(int kind)
{
    // Kind 0 is for nothing selected and 1 is the question before a deletion; any other kind gets
    // the text of a deletion done.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć pojazd na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć pojazd <sel>%1</sel>?")
            .arg(Selected() ? Selected()->name.text() : QString());
    default:
        return QStringLiteral("Pojazd został usunięty");
    }
}

void TMobileListFrame::DeleteBeanBtnClick()
{
    // The count answers whether the source is free of records.
    DeleteSourceAfterWarning<TMobile>(
        *this, [](const TMobile &source) { return ConnectedDao().CountMobileUses(source); },
        QStringLiteral("UWAGA!!! Dla tego pojazdu wprowadzono zużycie. Czy na pewno usunąć?"));
}

// ================================================================ editor

TMobileFrame::TMobileFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Pojazd"));
    SavedMessage = QStringLiteral("Dane pojazdu zostały zapisane");
    FName = AddTextField(QStringLiteral("Nazwa pojazdu"), &TMobile::name);
    FName->setObjectName(QStringLiteral("FName"));
    FRegistrationNumber = AddTextField(QStringLiteral("Numer rejestracyjny"), &TMobile::registration_number);
    FRegistrationNumber->setObjectName(QStringLiteral("FRegistrationNumber"));
    // The textEdited signal follows typing and not setText, so the handler does not call itself.
    // Text that is already in capitals is left alone, as setText would clear the undo history.
    connect(FRegistrationNumber, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text != text.toUpper()) {
            // Replacing the text moves the cursor to its end; putting it back lets the user go on
            // typing in the middle of a number.
            const int at = FRegistrationNumber->cursorPosition();
            FRegistrationNumber->setText(text.toUpper());
            FRegistrationNumber->setCursorPosition(at);
        }
    });
    FStartDate = AddDateField(QStringLiteral("Początek użytkowania"), &TMobile::start_date);
    FStartDate->setFixedWidth(120);
    FEndDate = AddDateField(QStringLiteral("Koniec użytkowania"), &TMobile::end_date);
    FEndDate->setFixedWidth(120);
    // The end date may be left empty. The date check of a fuel entry then has no last day to hold
    // it to.
    AddDateClearButton(FEndDate, QStringLiteral("Wyczyść datę"));

    auto *engineBox = new QWidget(FieldsPanel);
    auto *engineRow = new QHBoxLayout(engineBox);
    engineRow->setContentsMargins(0, 0, 0, 0);
    FEngineL = new QLabel(engineBox);
    FEngineL->setObjectName(QStringLiteral("FEngineL"));
    FEngineL->setWordWrap(true);
    FEngineL->setMinimumWidth(360);
    engineRow->addWidget(FEngineL, 1);
    SelectEngineBtn = new QPushButton(QStringLiteral("Wybierz"), engineBox);
    SelectEngineBtn->setObjectName(QStringLiteral("SelectEngineBtn"));
    connect(SelectEngineBtn, &QPushButton::clicked, this, [this] {
        // Set just before the tree opens, so that it finds this editor's routine. The routine
        // captures the editor, which must therefore still exist when an engine is picked.
        OnMobileEngineChosen() = [this](const TMobileEnginePtr &engine) { return EngineChosen(engine); };
        MainServices().OpenChildFrame(fnMobileEngineChoiceFrame);
    });
    engineRow->addWidget(SelectEngineBtn);
    // The chosen engine lives in m_engine and the label merely shows it, so there is no control to
    // fill and the function for showing is empty. The change is judged by Id, with 0 standing for
    // no engine.
    AddCustomField(
        QStringLiteral("Rodzaj silnika"), engineBox, true, [](const TBean &) {},
        [this](TBean &bean) { Of(bean).engine = m_engine; },
        [this](const TBean &bean) {
            return (m_engine ? m_engine->Id : 0) != (Of(bean).engine ? Of(bean).engine->Id : 0);
        });

    FFuelTypes = new QListWidget(FieldsPanel);
    FFuelTypes->setObjectName(QStringLiteral("FFuelTypes"));
    FFuelTypes->setFixedHeight(130);
    // Ticking a fuel raises itemChanged, and so does building the list, which is why ShowFuels
    // blocks the signals.
    connect(FFuelTypes, &QListWidget::itemChanged, this, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Rodzaje paliwa"), FFuelTypes, true, [](const TBean &) {},
        [this](TBean &bean) {
            // The record's fuels are replaced as a whole by the ticked ones, taken from the cached
            // catalogue by their Ids.
            TMobileFuelList fuels;
            for (int id : CheckedFuels())
                fuels.push_back(CachedMobileFuel(id));
            Of(bean).fuels = fuels;
        },
        [this](const TBean &bean) {
            // Both lists of Ids are sorted first, because the tick list follows the engine's order
            // and the record may have another: 5, 2 in the record and 2, 5 ticked is no change.
            QList<int> stored;
            for (const TMobileFuelPtr &fuel : Of(bean).fuels)
                stored << fuel->Id;
            QList<int> checked = CheckedFuels();
            std::sort(stored.begin(), stored.end());
            std::sort(checked.begin(), checked.end());
            return stored != checked;
        });
    FName->setToolTip(
        QStringLiteral("Nazwa pojazdu jest wykorzystywana tylko w programie, nie jest przenoszona na wydruki. "
                       "Można również prowadzić ewidencję dla całej grupy pojazdów o tym samym rodzaju silnika."));
    Store = [](TMobile &mobile) {
        auto stored = std::make_shared<TMobile>(mobile);
        if (!stored->company)
            stored->company = WorkingContext().CurrentCompany;
        // Spaces at the ends are cut off here, in line with ValidateInput, which tests the trimmed
        // name against the other vehicles.
        stored->name = stored->name.text().trimmed();
        stored->registration_number = stored->registration_number.text().trimmed();
        // The records of periods without a rate for the new class keep fee 0 and are named.
        const QString unrated = ConnectedDao().SaveMobile(stored);
        // Copied back before the message, so the caller's record already matches the saved one
        // while the message is on the screen.
        mobile = *stored;
        if (!unrated.isEmpty())
            MainServices().ShowInfo(unrated);
    };
    resize(640, 480);
}

void TMobileFrame::ShowBean(const TBeanPtr &bean)
{
    auto mobile = std::dynamic_pointer_cast<TMobile>(bean);
    // The fuels are loaded into the record itself, before the base call takes it over, because the
    // check for changes compares the ticks with them. A new vehicle has Id 0 and nothing to load.
    if (mobile && mobile->Id != 0)
        ConnectedDao().GetMobileFuelToMobileList(mobile);
    m_engine = mobile ? mobile->engine : nullptr;
    CaptionLabel->setText(mobile && mobile->Id != 0 ? QStringLiteral("Pojazd ") + mobile->name.text()
                                                    : QStringLiteral("Nowy pojazd"));
    TBeanEditFrameOf<TMobile>::ShowBean(bean);
    QList<int> checked;
    if (mobile)
        for (const TMobileFuelPtr &fuel : mobile->fuels)
            checked << fuel->Id;
    // These follow the base call because ShowFuels reads CurrentBean to decide which fuels to
    // lock. The check for changes comes last, once the ticks stand.
    ShowEngine();
    ShowFuels(checked);
    CheckModified();
}

void TMobileFrame::ShowEngine()
{
    FEngineL->setText(m_engine ? m_engine->number + QStringLiteral(". ") + m_engine->long_desc : QString());
}

void TMobileFrame::ShowFuels(const QList<int> &checked)
{
    // Without this, each added item and each tick would start CheckModified on a half-built list.
    const QSignalBlocker blocker(FFuelTypes);
    FFuelTypes->clear();
    // With no engine chosen there are no fuels to offer, and the list stays empty.
    if (!m_engine)
        return;
    const auto *mobile = dynamic_cast<const TMobile *>(CurrentBean.get());
    for (const TMobileFuelPtr &fuel : m_engine->fuels) {
        QString caption = fuel->description;
        caption.replace(QStringLiteral("gaz ziemny"), QStringLiteral("gaz  ziemny"));
        auto *item = new QListWidgetItem(caption, FFuelTypes);
        // The caption is for display alone; CheckedFuels recognises a fuel by the Id kept here.
        item->setData(Qt::UserRole, fuel->Id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An Id in checked that the engine does not offer gets no item and is lost. That is why
        // EngineChosen looks for such fuels before it changes the engine.
        const bool on = checked.contains(fuel->Id);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // A fuel in use by the register or the fee records cannot be unchecked.
        // (The count answers whether the fuel is free of uses.)
        if (on && mobile && mobile->Id != 0 && !ConnectedDao().CountMobileFuelUses(*mobile, *fuel))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

QList<int> TMobileFrame::CheckedFuels() const
{
    QList<int> ids;
    // The check state alone counts, so a locked fuel, ticked but disabled, is still included and
    // stays with the vehicle on a save.
    for (int row = 0; row < FFuelTypes->count(); ++row)
        if (FFuelTypes->item(row)->checkState() == Qt::Checked)
            ids << FFuelTypes->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

bool TMobileFrame::EngineChosen(const TMobileEnginePtr &engine)
{
    // False means the pick was not taken: the tree stays open and the editor is unchanged. True
    // means it was dealt with, even if the engine was then refused because of its fuels.
    if (!engine || !engine->selectable)
        return false;
    MainServices().CloseChildFrame();
    // Read before ShowFuels clears the list, so that the ticks can be set again for the new
    // engine.
    const QList<int> checked = CheckedFuels();
    QStringList missing;
    // With fuels 2 and 5 ticked and an engine that offers 2 and 3, fuel 5 is named in the message
    // and the old engine stays. The user has to untick it first.
    for (int id : checked) {
        bool allowed = false;
        for (const TMobileFuelPtr &fuel : engine->fuels)
            allowed = allowed || fuel->Id == id;
        if (!allowed)
            if (const TMobileFuelPtr fuel = CachedMobileFuel(id))
                missing << QStringLiteral(" <sel>%1</sel>").arg(fuel->description);
    }
    if (!missing.isEmpty()) {
        MainServices().ShowInfo(
            QStringLiteral("Nie można zmienić silnika. W wybranym nie występują następujące rodzaje paliwa:") +
            missing.join(QLatin1Char(',')) + QLatin1Char('.'));
        return true;
    }
    // The engine is set first, as ShowEngine and ShowFuels both read m_engine.
    m_engine = engine;
    ShowEngine();
    ShowFuels(checked);
    CheckModified();
    return true;
}

bool TMobileFrame::ValidateInput()
{
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    const QString name = FName->text().trimmed();
    if (name.isEmpty())
        return refuse(FName, QStringLiteral("Musisz wprowadzić nazwę pojazdu"));
    // Id 0 stands for a vehicle not stored yet. For a stored one the Id keeps it from being taken
    // for its own duplicate.
    const int id = CurrentBean ? CurrentBean->Id : 0;
    for (const TMobilePtr &other : CachedList<TMobile>(clkMobiles))
        if (other->Id != id && other->name.text() == name)
            return refuse(FName, QStringLiteral("Istnieje już pojazd o takiej nazwie"));
    if (!m_engine || m_engine->Id == 0)
        return refuse(SelectEngineBtn, QStringLiteral("Musisz wybrać rodzaj silnika"));
    const QDate start = DateEditValue(FStartDate);
    const QDate end = DateEditValue(FEndDate);
    // Compared only when both dates are set; a vehicle withdrawn on the day it was first used
    // passes.
    if (end.isValid() && start.isValid() && start > end)
        return refuse(FEndDate, QStringLiteral("Data wycofania pojazdu nie może być wcześniejsza, niż data "
                                               "rozpoczęcia używania pojazdu"));
    // The probe carries just the Id. The dates to test are passed beside it, since they are the
    // typed ones and not yet those of the record.
    TMobile probe;
    probe.Id = id;
    // Answers whether every stored record and use of the vehicle lies inside.
    if (!ConnectedDao().CountMobileEntriesOutsideDates(probe, start, end))
        return refuse(FStartDate,
                      QStringLiteral("Daty użytkowania pojazdu (%1  -  %2) nie obejmują wcześniej "
                                     "wprowadzonego zużycia lub wprowadzonych danych do raportu")
                          .arg(MobileDayText(start), end.isValid() ? MobileDayText(end) : QStringLiteral(" ")));
    // Locked fuels count here as well, because CheckedFuels includes them.
    if (CheckedFuels().isEmpty())
        return refuse(FFuelTypes, QStringLiteral("Musisz wybrać przynajmniej jeden rodzaj paliwa"));
    return TBeanEditFrameOf<TMobile>::ValidateInput();
}

// ================================================================ engine chooser

TMobileEngineChoiceFrame::TMobileEngineChoiceFrame()
{
    const TPlainTreeChooser parts = BuildPlainTreeChooser(MainPanel, QStringLiteral("Rodzaje silników"),
                                                          QStringLiteral("Rodzaj silnika"), QStringLiteral("Engine"));
    EngineTree = parts.Tree;
    SelectEngineButton = parts.Select;
    CollapseEngineTree = parts.Collapse;
    BackButton = parts.Back;
    connect(EngineTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Items at the top level have no parent, and a double click on them chooses nothing. The
        // button has no such test and leaves the decision to the routine.
        if (item && item->parent())
            SelectEngineButtonClick();
    });
    connect(SelectEngineButton, &QPushButton::clicked, this, [this] { SelectEngineButtonClick(); });
    resize(700, 560);
}

void TMobileEngineChoiceFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    BuildEngineTree(*EngineTree);
}

void TMobileEngineChoiceFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // A tree that has items is kept as it stands, so what the user expanded or selected is not
    // lost by a rebuild.
    if (EngineTree->topLevelItemCount() == 0)
        BuildEngineTree(*EngineTree);
}

void TMobileEngineChoiceFrame::SelectEngineButtonClick()
{
    QTreeWidgetItem *item = EngineTree->currentItem();
    if (!item)
        return;
    // An item that leads to no engine, or to one that is not selectable, needs no check here:
    // EngineChosen turns both down.
    const TMobileEnginePtr engine = CachedMobileEngine(item->data(0, TreeIdRole).toInt());
    // The function is copied before the call, so it stays whole even if the shared one is replaced
    // while it runs. With none set, the button does nothing.
    if (const auto routine = OnMobileEngineChosen())
        routine(engine);
}
