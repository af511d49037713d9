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

// Types 2, 9 and 15 are the receipts that may be turned into a processing entry. The grid's
// received column also prints a mass for 11, 12, 17, 20 and 21, but ticking one of those makes
// CreateProcessingFromSelectedMenuClick refuse the whole selection.
bool IsReceipt(const TNewKeoElement &entry)
{
    return entry.type == 2 || entry.type == 9 || entry.type == 15;
}

} // namespace

// Picks the editor from the entry's type and, for types 7 and 9, from whether BDO knows the entry.
// Its details must be loaded first, because the BDO copy is part of the choice. Type 7 with
// bdo_synchronized false and no copy gets fnKeoElementKpoFrame; the same entry with a copy of Id
// 12 gets fnBdoKeoElementKpoGivenFrame.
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
    // Both processing types share one editor; the buttons and the bulk action on this card create
    // type 4.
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
        // Tells OpenEntryEditor that the type has no editor here, for example 14 or 15, and it
        // then opens nothing.
        return -1;
    }
}

void TBdoKeoFrame::BuildFooterButtons()
{
    // The kind is captured by value because the click runs long after this local helper has gone.
    const auto button = [this](const QString &caption, int kind) {
        return FooterButton(caption, [this, kind] { AddEntryClick(kind); });
    };
    AddProducedBtn = button(QStringLiteral("Wytworzenie"), 1);
    AddExemptCollectedBtn = button(QStringLiteral("Przyjęcie od zw. z ewidencji"), 2);
    AddProcessingBtn = button(QStringLiteral("Przetworzenie"), 4);
    AddGivenExcemptBtn = button(QStringLiteral("Przekazanie zw. z ewidencji"), 22);
    AddGivenPersonBtn = button(QStringLiteral("Przekazanie osobie fiz."), 8);
    QMenu *menu = SelectedActionMenu;
    DeleteKeoElementMenu = MenuItem(menu, QStringLiteral("Usuń wpisy"), [this] { DeleteKeoElementMenuClick(); });
    DeleteKeoElementLocalMenu =
        MenuItem(menu, QStringLiteral("Usuń wpisy tylko w programie"), [this] { DeleteKeoElementLocalMenuClick(); });
    CreateProcessingFromSelectedMenu = MenuItem(menu, QStringLiteral("Utwórz przetworzenie z przyjętych"),
                                                [this] { CreateProcessingFromSelectedMenuClick(); });
    SendToBdoKeoElementMenu =
        MenuItem(menu, QStringLiteral("Wyślij do BDO"), [this] { SendToBdoKeoElementMenuClick(); });
    ResendKeoElementMenu = MenuItem(menu, QStringLiteral("Wyślij ponownie do BDO usunięte pozycje"),
                                    [this] { ResendKeoElementMenuClick(); });
    SaveBdoPlantMenu =
        MenuItem(menu, QStringLiteral("Ustaw nazwę instalacji w BDO"), [this] { SaveBdoPlantMenuClick(); });
}

// ---------------------------------------------------------------- adding

void TBdoKeoFrame::UpdateAddButtons()
{
    const TKeo *card = Card.get();
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    // The checks run left to right, so the year's decrees are looked up only once both the code
    // and the period are known to exist. Without a card the button is hidden.
    AddGivenPersonBtn->setVisible(code && card->period && !code->ListDecreesForYear(*card->period).empty());
    PlaceFromLeft({AddProducedBtn, AddExemptCollectedBtn, AddProcessingBtn, AddGivenExcemptBtn, AddGivenPersonBtn});
}

void TBdoKeoFrame::AddEntryClick(int kind)
{
    // Id 0 marks a card not yet stored. Entries belong to a stored card, so nothing is created
    // before this check passes.
    if (!Card || Card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEO"));
        return;
    }
    const TNewKeoElementPtr entry = NewCardEntry(kind);
    // Adding kind 22 keeps the current selection; the other kinds drop it before the new entry
    // takes over.
    if (kind != 22)
        SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(entry);
}

// ---------------------------------------------------------------- editors

void TBdoKeoFrame::EditKeoElementBtnClick()
{
    if (!SelectedEntry) {
        // The flag has to be cleared on this early way out too, or the next editor opened by hand
        // would be treated as a step of navigation.
        NavigatingEntries = false;
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    const TNewKeoElementPtr entry = SelectedEntry;
    // Details come before the editor is chosen: the check below and BdoKeoEntryEditorFrame both
    // read bdo_keo_element. The BDO copy then needs a load of its own, done only when it has a
    // stored Id.
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry->bdo_keo_element);
    OpenEntryEditor(entry);
}

void TBdoKeoFrame::OpenEntryEditor(const TNewKeoElementPtr &entry)
{
    // The navigation flag serves one opening. It is copied and cleared before any return, so a
    // type without an editor or a failed opening cannot leave it set for the next call.
    const bool replace = NavigatingEntries;
    NavigatingEntries = false;
    const int frame = BdoKeoEntryEditorFrame(*entry);
    if (frame < 0)
        return;
    TBeanEditFrame *editor = OpenKeoEntryEditor(frame, replace, m_contrahentsStale);
    if (!editor)
        return;
    // These three editors are given a TKeoElement instead of the card's TNewKeoElement, so the
    // entry is read again under its Id rather than passed on. The remaining editors go through
    // ShowInEditor.
    if (frame == fnKeoElementKpoFrame || frame == fnKeoElementReceivedFrame || frame == fnKeoElementCarFrame) {
        // The register's own editors work on the register's entry; they
        // report through the register's entry registry, which this card holds.
        auto local = std::make_shared<TKeoElement>();
        local->Id = entry->Id;
        local->keo = Card;
        TDataDao &dao = *DataDao();
        dao.LoadKeoElementDetails(local, true);
        // The card document is fetched separately, and only when the entry refers to a stored one.
        if (local->kpo && local->kpo->Id > 0)
            dao.GetKpo(local->kpo);
        // Cleared before the bean is shown, so that saving is not also reported through this
        // callback.
        editor->OnSaved = nullptr;
        editor->ShowBean(local);
        return;
    }
    ShowInEditor(*editor, entry);
}

// ---------------------------------------------------------------- bulk actions

void TBdoKeoFrame::SendToBdoKeoElementMenuClick()
{
    // TickedOrTell is given the message for an empty selection, so an empty list simply ends the
    // action here. The other bulk actions below start the same way.
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje na liście."));
    if (ticked.empty())
        return;
    // Entries that cannot be sent are left out without a message as long as one remains. With five
    // ticked and two sendable, the progress window gets two.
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
    // Unlike plain sending, this is all or nothing: one ticked entry with another status stops the
    // action before anything is sent.
    if (std::any_of(ticked.begin(), ticked.end(),
                    [](const TNewKeoElementPtr &entry) { return entry->entry_status != besDeletedInBdo; })) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć tylko pozycje ze statusem \"Usunięty w BDO\""));
        return;
    }
    // Only the success flag of the result is passed on, as these steps report yes or no.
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
    // The whole selection is checked before the name is asked for. One entry of a wrong type, or
    // one not yet in BDO, ends the action with nothing changed.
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
    // The prompt is taken from the top of the frame stack right after opening. If another kind of
    // frame is there, the cast gives null and the action stops.
    auto *prompt = dynamic_cast<TBaseParamFrame *>(MainServices().TopFrame());
    if (!prompt)
        return;
    prompt->SetParameterKind(1);
    prompt->SetHeader(QStringLiteral("Ustaw instalację w BDO"));
    prompt->SetParameterCaption(QStringLiteral("Nazwa instalacji w BDO"));
    prompt->SetOnNext([this, prompt] {
        InstallationName = prompt->GetTextParameter();
        // The card and the name are copied into the step, so the work keeps using these values,
        // and keeps the card alive, even if the frame's members change meanwhile.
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
    // The received masses become the processed mass of the new entry: receipts of 1.2 and 0.8 give
    // 2.0. The user can still alter it in the editor that opens at the end.
    double mass = 0;
    for (const TNewKeoElementPtr &entry : selected)
        mass += entry->received_mass;
    if (MainServices().AskYesNo(QStringLiteral("Czy utworzyć przetworzenie dla %1 przyjęć?").arg(selected.size())) !=
        mrYes)
        return;
    // AddEntryClick has the same check, but this path creates its entry directly and so must
    // repeat it.
    if (!Card || Card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEO"));
        return;
    }
    const TNewKeoElementPtr entry = NewCardEntry(4);
    entry->manage_mass = mass;
    // Not handled until its editor saves it.
    entry->entry_status = besNotHandled;
    // The old selection is dropped before the new entry is put in NewEntry and opened, the same
    // order as in AddEntryClick.
    SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(entry);
}
