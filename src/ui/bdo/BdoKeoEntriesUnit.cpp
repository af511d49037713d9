// The entries of the BDO KEO card: the buttons that add them, the editor of
// each kind, what the editors report back, and the bulk actions on the
// ticked entries.
#include "BdoKeoUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BaseKeoElementUnit.h"
#include "BaseParamUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoEntryState.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoBFUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

QDateTime OrderDate(const TNewKeoElement &entry, bool transportDates)
{
    return transportDates && entry.transport_date.isValid() ? entry.transport_date : entry.date;
}

// The first batch name the department's batches of the period leave free,
// read anew: another screen may have made one meanwhile.
QString FreshPartNrName()
{
    ReloadCachedList(clkPartNrs);
    return NextFreePartNrName().left(50);
}

bool IsReceipt(const TNewKeoElement &entry)
{
    return entry.type == 2 || entry.type == 9 || entry.type == 15;
}

} // namespace

TActionResult GuardedBulkStep(const std::function<TActionResult()> &step)
{
    try {
        return step();
    } catch (const EAppError &error) {
        if (!IsUserError(error))
            throw;
        TActionResult failed;
        failed.Message = error.Message();
        return failed;
    }
}

bool GuardedBulkFlagStep(const std::function<bool()> &step)
{
    return GuardedBulkStep([&step] {
               TActionResult result;
               result.Success = step();
               return result;
           })
        .Success;
}

int BdoKeoEntryEditorFrame(const TNewKeoElement &entry)
{
    // Transfer entries the program never had in BDO keep their local editors.
    const bool withBdo = entry.bdo_synchronized || (entry.bdo_keo_element && entry.bdo_keo_element->Id > 0);
    switch (entry.type) {
    case 1:
        return fnBdoKeoElementProducedFrame;
    case 2:
        return fnBdoKeoElementExemptCollectedFrame;
    case 3:
    case 4:
        return fnBdoKeoElementProcessingFrame;
    case 7:
        return withBdo ? fnBdoKeoElementKpoGivenFrame : fnKeoElementKpoFrame;
    case 8:
        return fnBdoKeoElementPersonGivenFrame;
    case 9:
        return withBdo ? fnBdoKeoElementKpoCollectedFrame : fnKeoElementReceivedFrame;
    case 17:
        return fnKeoElementCarFrame;
    case 22:
        return fnBdoKeoElementExemptGivenFrame;
    default:
        return -1;
    }
}

void TBdoKeoFrame::BuildFooter()
{
    FooterGB = new QGroupBox(QStringLiteral("Wpisy"), MainPanel);
    FooterGB->setObjectName(QStringLiteral("FooterGB"));
    FooterGB->resize(910, 62);
    const auto button = [this](const QString &caption, int kind) {
        auto *b = new QPushButton(caption, FooterGB);
        SetTag(b, 1);
        b->resize(b->fontMetrics().horizontalAdvance(caption) + 20, 30);
        b->move(8, 22);
        connect(b, &QPushButton::clicked, this,
                [this, kind] { RunButtonHandler([this, kind] { AddEntryClick(kind); }); });
        return b;
    };
    AddProducedBtn = button(QStringLiteral("Wytworzenie"), 1);
    AddExemptCollectedBtn = button(QStringLiteral("Przyjęcie od zw. z ewidencji"), 2);
    AddProcessingBtn = button(QStringLiteral("Przetworzenie"), 4);
    AddGivenExcemptBtn = button(QStringLiteral("Przekazanie zw. z ewidencji"), 22);
    AddGivenPersonBtn = button(QStringLiteral("Przekazanie osobie fiz."), 8);
    EditKeoElementBtn = new QPushButton(QStringLiteral("Edytuj"), FooterGB);
    EditKeoElementBtn->setGeometry(FooterGB->width() - 225, 22, 80, 30);
    EditKeoElementBtn->hide();
    connect(EditKeoElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { EditKeoElementBtnClick(); }); });
    SelectedActionBtn = new QPushButton(QStringLiteral("Zaznaczone"), FooterGB);
    SelectedActionBtn->setObjectName(QStringLiteral("SelectedActionBtn"));
    SetTag(SelectedActionBtn, 1);
    SelectedActionBtn->setGeometry(EditKeoElementBtn->x() + 90, 22, 120, 30);
    auto *menu = new QMenu(SelectedActionBtn);
    const auto item = [this, menu](const QString &caption, void (TBdoKeoFrame::*handler)()) {
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return action;
    };
    DeleteKeoElementMenu = item(QStringLiteral("Usuń wpisy"), &TBdoKeoFrame::DeleteKeoElementMenuClick);
    DeleteKeoElementLocalMenu =
        item(QStringLiteral("Usuń wpisy tylko w programie"), &TBdoKeoFrame::DeleteKeoElementLocalMenuClick);
    CreateProcessingFromSelectedMenu =
        item(QStringLiteral("Utwórz przetworzenie z przyjętych"), &TBdoKeoFrame::CreateProcessingFromSelectedMenuClick);
    SendToBdoKeoElementMenu = item(QStringLiteral("Wyślij do BDO"), &TBdoKeoFrame::SendToBdoKeoElementMenuClick);
    ResendKeoElementMenu =
        item(QStringLiteral("Wyślij ponownie do BDO usunięte pozycje"), &TBdoKeoFrame::ResendKeoElementMenuClick);
    SaveBdoPlantMenu = item(QStringLiteral("Ustaw nazwę instalacji w BDO"), &TBdoKeoFrame::SaveBdoPlantMenuClick);
    SelectedActionBtn->setMenu(menu);

    const auto bottom = [this](const QString &caption, int width, void (TBdoKeoFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->setFixedSize(width, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    PrintKeoButton2 = bottom(QStringLiteral("Drukuj z BDO..."), 140, &TBdoKeoFrame::PrintKeoButton2Click);
    PrintKeoButton2->setObjectName(QStringLiteral("PrintKeoButton2"));
    PrintLocalMenu = AddButtonDropDown(PrintKeoButton2)->addAction(QStringLiteral("Drukuj lokalnie"));
    connect(PrintLocalMenu, &QAction::triggered, this, [this] { RunButtonHandler([this] { PrintLocalBtnClick(); }); });
    ExportButton = bottom(QStringLiteral("Export..."), 84, &TBdoKeoFrame::ExportButtonClick);
    KeoBackButton = bottom(QStringLiteral("Zamknij"), 84, &TBdoKeoFrame::KeoBackButtonClick);
}

// ---------------------------------------------------------------- adding

void TBdoKeoFrame::UpdateAddButtons()
{
    const TKeo *card = Card.get();
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    AddGivenPersonBtn->setVisible(code && card->period && !code->ListDecreesForYear(*card->period).empty());
    int left = 8;
    for (QPushButton *b :
         {AddProducedBtn, AddExemptCollectedBtn, AddProcessingBtn, AddGivenExcemptBtn, AddGivenPersonBtn}) {
        if (b->isHidden())
            continue;
        b->move(left, b->y());
        left += b->width() + 10;
    }
}

void TBdoKeoFrame::AddEntryClick(int kind)
{
    if (!Card || Card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEO"));
        return;
    }
    const TWorkingContext &context = WorkingContext();
    const TPeriodPtr &period = Card->period ? Card->period : context.CurrentPeriod;
    auto entry = std::make_shared<TNewKeoElement>();
    entry->type = kind;
    entry->date = period ? DefaultEntryDate(PeriodSpanOf(*period, context.CurrentSemester), false, 0)
                         : QDateTime::currentDateTime();
    entry->entry_status = besNew;
    entry->keo = Card;
    if (kind == 4) {
        auto batch = std::make_shared<TNewPartNr>();
        batch->name = FreshPartNrName();
        batch->method_type = 0;
        batch->processing_type = 0;
        batch->date = entry->date;
        batch->department = Card->department;
        batch->period = Card->period;
        entry->part_nr = batch;
    }
    if (kind != 22)
        SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(entry);
}

// ---------------------------------------------------------------- editors

void TBdoKeoFrame::EditKeoElementBtnClick()
{
    if (!SelectedEntry) {
        NavigatingEntries = false;
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    const TNewKeoElementPtr entry = SelectedEntry;
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry->bdo_keo_element);
    OpenEntryEditor(entry);
}

void TBdoKeoFrame::OpenEntryEditor(const TNewKeoElementPtr &entry)
{
    const bool replace = NavigatingEntries;
    NavigatingEntries = false;
    const int frame = BdoKeoEntryEditorFrame(*entry);
    if (frame < 0)
        return;
    TBeanEditFrame *editor = OpenKeoEntryEditor(frame, replace, m_contrahentsStale);
    if (!editor)
        return;
    if (frame == fnKeoElementKpoFrame || frame == fnKeoElementReceivedFrame || frame == fnKeoElementCarFrame) {
        // The register's own editors work on the register's entry; they
        // report through the register's entry registry, which this card holds.
        auto local = std::make_shared<TKeoElement>();
        local->Id = entry->Id;
        local->keo = Card;
        TDataDao &dao = *DataDao();
        dao.LoadKeoElementDetails(local, true);
        if (local->kpo && local->kpo->Id > 0)
            dao.GetKpo(local->kpo);
        editor->OnSaved = nullptr;
        editor->ShowBean(local);
        return;
    }
    // The handlers have put the saved entry in its place; the row is found again.
    editor->OnSaved = [this] {
        const int row = SelectedEntry ? GridRowOfId(*KeoElementListGrid, SelectedEntry->Id) : 0;
        if (row == 0) {
            SelectEntry(nullptr);
            return;
        }
        if (!KeoElementListGrid->Model->FilterActive())
            KeoElementListGrid->View->scrollTo(KeoElementListGrid->Model->index(row - 1, 0));
    };
    editor->ShowBean(entry);
}

// ---------------------------------------------------------------- what the editors report

bool TBdoKeoFrame::OwnsEntry(const TNewKeoElement &entry) const
{
    return Card && Card->Id > 0 && entry.keo && entry.keo->Id == Card->Id;
}

int TBdoKeoFrame::RepositionEntry(int index, bool added)
{
    const bool transport = TransportDates;
    return MoveEntryToItsDate(Entries, index, added,
                              [transport](const TNewKeoElement &entry) { return OrderDate(entry, transport); });
}

void TBdoKeoFrame::EntryAdded(const TNewKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    if (NewEntry == entry)
        NewEntry.reset();
    Entries.push_back(entry);
    RepositionEntry(int(Entries.size()) - 1, true);
    FillEntryGrid();
    SelectEntry(entry);
}

void TBdoKeoFrame::EntryChanged(const TNewKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [id = entry->Id](const TNewKeoElementPtr &listed) { return listed->Id == id; });
    if (it == Entries.end())
        return;
    const TNewKeoElementPtr listed = *it;
    if (listed != entry) {
        listed->date = entry->date;
        listed->produced_mass = entry->produced_mass;
    }
    RepositionEntry(int(it - Entries.begin()), false);
    FillEntryGrid();
    SelectEntry(listed);
}

void TBdoKeoFrame::EntryDeleted(const TNewKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    std::erase_if(Entries, [id = entry->Id](const TNewKeoElementPtr &listed) { return listed->Id == id; });
    SelectEntry(nullptr);
    FillEntryGrid();
}

void TBdoKeoFrame::ReloadEntryRow(int id)
{
    if (!Card || Card->Id <= 0)
        return;
    const TNewKeoElementPtr fresh = ServiceInstance<TKeoBF>()->LoadCardEntry(*Card, id);
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [id](const TNewKeoElementPtr &listed) { return listed->Id == id; });
    if (!fresh) {
        if (it != Entries.end())
            Entries.erase(it);
        SelectEntry(nullptr);
        FillEntryGrid();
        return;
    }
    int index = 0;
    if (it == Entries.end()) {
        Entries.push_back(fresh);
        index = RepositionEntry(int(Entries.size()) - 1, true);
    } else {
        fresh->Selected = (*it)->Selected;
        *it = fresh;
        index = RepositionEntry(int(it - Entries.begin()), false);
    }
    FillEntryGrid();
    SelectEntry(Entries[std::size_t(index)]);
}

void TBdoKeoFrame::NavigateEntries(int key)
{
    HandleGridNavigationKey(key, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                            [this](int row) { KeoElementListGridClickCell(row, bkcNumber); });
    NavigatingEntries = true;
    RunButtonHandler([this] { EditKeoElementBtnClick(); });
}

void TBdoKeoFrame::RegisterEntryHandlers()
{
    const QPointer<TBdoKeoFrame> frame(this);
    TBdoCardEntryHandlers &handlers = BdoCardEntryHandlers();
    handlers.EntryAdded = [frame](const TNewKeoElementPtr &entry) {
        if (frame)
            frame->EntryAdded(entry);
    };
    handlers.EntryChanged = [frame](const TNewKeoElementPtr &entry) {
        if (frame)
            frame->EntryChanged(entry);
    };
    handlers.EntryDeleted = [frame](const TNewKeoElementPtr &entry) {
        if (frame)
            frame->EntryDeleted(entry);
    };
    handlers.Navigate = [frame](int key) {
        if (frame)
            frame->NavigateEntries(key);
    };
    // The register's editors opened from this card (a transfer entry never in
    // BDO) report here too, and move through this card's grid.
    TKeoEntryRegistry &registry = KeoEntryRegistry();
    const auto reload = [frame](const TKeoElementPtr &entry) {
        if (frame && entry && frame->Card && entry->keo && entry->keo->Id == frame->Card->Id)
            frame->ReloadEntryRow(entry->Id);
    };
    registry.OnKeoEntryAdded = reload;
    registry.OnKeoEntryChanged = reload;
    registry.OnKeoEntryRemoved = reload;
    registry.OnKeoEntryNavigate = [frame](quint16 key) {
        if (frame)
            frame->NavigateEntries(key);
    };
}

// ---------------------------------------------------------------- bulk actions

TNewKeoElementList TBdoKeoFrame::TickedOrTell(const QString &noneMessage) const
{
    TNewKeoElementList ticked = SelectedBeans();
    if (ticked.empty())
        MainServices().ShowInfo(noneMessage);
    return ticked;
}

TBaseProgressFrame *TBdoKeoFrame::OpenProgress(const QString &header, const TNewKeoElementList &entries,
                                               bool replacePrompt)
{
    if (replacePrompt)
        MainServices().ReplaceChildFrame(fnBaseProgressFrame);
    else
        MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return nullptr;
    progress->SetHeaderText(header);
    progress->SetTaskBeans(entries);
    return progress;
}

void TBdoKeoFrame::RunEntryFlagSteps(const QString &header, const TNewKeoElementList &entries,
                                     std::function<bool(const TNewKeoElementPtr &)> step)
{
    TBaseProgressFrame *progress = OpenProgress(header, entries);
    if (!progress)
        return;
    progress->PrepareTaskOf<TNewKeoElement>(
        [step](const TNewKeoElementPtr &entry) { return GuardedBulkFlagStep([&] { return step(entry); }); });
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler([this] { ReloadEntries(); });
}

void TBdoKeoFrame::RunEntryResultSteps(TBaseProgressFrame *progress,
                                       std::function<TActionResult(const TNewKeoElementPtr &)> step,
                                       std::function<void()> afterClose)
{
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TNewKeoElement>(
        [step](const TNewKeoElementPtr &entry) { return GuardedBulkStep([&] { return step(entry); }); });
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler(afterClose ? std::move(afterClose) : [this] { ReloadEntries(); });
}

void TBdoKeoFrame::DeleteKeoElementMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do usunięcia na liście"));
    if (ticked.empty())
        return;
    RunEntryFlagSteps(QStringLiteral("Usuń wpisy w programie i w BDO"), ticked, [](const TNewKeoElementPtr &entry) {
        // Moves in and metal receipts are removed where they were made.
        if (entry->type == 6 || entry->type == 15)
            return false;
        if (entry->bdo_synchronized)
            return BdoApiKeoBFInstance().RemoveEntry(entry).Success;
        DataDao()->DeleteKeoElement(entry->Id);
        return true;
    });
}

void TBdoKeoFrame::DeleteKeoElementLocalMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do usunięcia na liście"));
    if (ticked.empty())
        return;
    RunEntryFlagSteps(QStringLiteral("Usuń wpisy tylko w programie"), ticked, [](const TNewKeoElementPtr &entry) {
        DataDao()->DeleteKeoElement(entry->Id);
        return true;
    });
}

void TBdoKeoFrame::SendToBdoKeoElementMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje na liście."));
    if (ticked.empty())
        return;
    TNewKeoElementList sendable;
    for (const TNewKeoElementPtr &entry : ticked)
        if (BdoEntrySendable(entry->entry_status))
            sendable.push_back(entry);
    if (sendable.empty()) {
        MainServices().ShowInfo(QStringLiteral("Brak pozycji do wysłania."));
        return;
    }
    RunEntryResultSteps(OpenProgress(QStringLiteral("Wyślij do BDO"), sendable),
                        [](const TNewKeoElementPtr &entry) { return BdoApiKeoBFInstance().SendEntry(entry); });
}

void TBdoKeoFrame::ResendKeoElementMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje na liście"));
    if (ticked.empty())
        return;
    if (std::any_of(ticked.begin(), ticked.end(),
                    [](const TNewKeoElementPtr &entry) { return entry->entry_status != besDeletedInBdo; })) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć tylko pozycje ze statusem \"Usunięty w BDO\""));
        return;
    }
    RunEntryFlagSteps(QStringLiteral("Wyślij ponownie do BDO"), ticked, [](const TNewKeoElementPtr &entry) {
        return BdoApiKeoBFInstance().ResendEntryDeletedInBdo(entry).Success;
    });
}

void TBdoKeoFrame::SaveBdoPlantMenuClick()
{
    const TNewKeoElementList ticked =
        TickedOrTell(QStringLiteral("Należy zaznaczyć elementy do ustawienia nazwy instalacji"));
    if (ticked.empty())
        return;
    for (const TNewKeoElementPtr &entry : ticked) {
        if (entry->type != 1 && entry->type != 3 && entry->type != 4) {
            MainServices().ShowInfo(
                QStringLiteral("Nazwę instalacji można ustawić tylko dla wytworzonych i przetworzonych elementów."));
            return;
        }
        if (!entry->bdo_synchronized) {
            MainServices().ShowInfo(
                QStringLiteral("Nazwę instalacji można ustawić tylko dla wpisów zapisanych już w BDO."));
            return;
        }
    }
    MainServices().OpenChildFrame(fnBaseParamFrame);
    auto *prompt = dynamic_cast<TBaseParamFrame *>(MainServices().TopFrame());
    if (!prompt)
        return;
    prompt->SetParameterKind(1);
    prompt->SetHeader(QStringLiteral("Ustaw instalację w BDO"));
    prompt->SetParameterCaption(QStringLiteral("Nazwa instalacji w BDO"));
    prompt->SetOnNext([this, prompt] {
        InstallationName = prompt->GetTextParameter();
        const TKeoPtr card = Card;
        const QString name = InstallationName;
        RunEntryResultSteps(
            OpenProgress(QStringLiteral("Zapisz instalację w BDO"), SelectedBeans(), true),
            [card, name](const TNewKeoElementPtr &entry) {
                return BdoApiKeoBFInstance().SetEntryInstallationInBdo(entry, *card, name);
            },
            [this] { ResetFrame(); });
    });
}

void TBdoKeoFrame::CreateProcessingFromSelectedMenuClick()
{
    const TNewKeoElementList selected = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do przetworzenia"));
    if (selected.empty())
        return;
    if (!std::all_of(selected.begin(), selected.end(),
                     [](const TNewKeoElementPtr &entry) { return IsReceipt(*entry); })) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać tylko przyjęcia odpadów"));
        return;
    }
    double mass = 0;
    for (const TNewKeoElementPtr &entry : selected)
        mass += entry->received_mass;
    if (MainServices().AskYesNo(QStringLiteral("Czy utworzyć przetworzenie dla %1 przyjęć?").arg(selected.size())) !=
        mrYes)
        return;
    if (!Card || Card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEO"));
        return;
    }
    const TWorkingContext &context = WorkingContext();
    const TPeriodPtr &period = Card->period ? Card->period : context.CurrentPeriod;
    auto entry = std::make_shared<TNewKeoElement>();
    entry->type = 4;
    entry->keo = Card;
    entry->date = period ? DefaultEntryDate(PeriodSpanOf(*period, context.CurrentSemester), false, 0)
                         : QDateTime::currentDateTime();
    entry->manage_mass = mass;
    // Not handled until its editor saves it.
    entry->entry_status = besNotHandled;
    auto batch = std::make_shared<TNewPartNr>();
    batch->name = FreshPartNrName();
    batch->date = entry->date;
    batch->department = Card->department;
    batch->period = Card->period;
    entry->part_nr = batch;
    SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(entry);
}
