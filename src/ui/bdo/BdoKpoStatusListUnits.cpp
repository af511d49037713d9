/*
 * Builds the KPO lists by status on a common base: a list fixes its status number, picks an editor
 * frame by role and leaves out some columns. The bulk actions share one path: take the ticked
 * cards, stop if there are none, check dates or ask the user, open a progress frame and give it a
 * task that sends one card to BDO through KpoApi. Where the list has to be read again afterwards,
 * a close handler calls ResetFrame. The list of mixed statuses stands apart from the rest and adds
 * no bulk action.
 */
#include "BdoKpoStatusListUnits.h"

#include "BaseProgressUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"

#include <QAction>
#include <QPushButton>

namespace {

TBdoApiKpoBF &KpoApi()
{
    return BdoApiKpoBFInstance();
}

// The editors of a status by role: sender, carrier, receiver.
int EditorOf(int role, int sender, int carrier, int receiver)
{
    // Role 0 takes the sender's editor and 1 the carrier's; any other value falls through to the
    // receiver's, so role 2 with (a, b, c) gives c.
    return role == 0 ? sender : role == 1 ? carrier : receiver;
}

} // namespace

bool CanPlanCardsInPeriod()
{
    // A period in 2021 is refused with a message and one in 2022 passes. Without a current period
    // nothing is refused.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (period && PeriodYear(*period) <= 2021) {
        MainServices().ShowInfo(QStringLiteral("KPO można planować w 2022 roku."));
        return false;
    }
    return true;
}

QList<int> TBdoKpoStatusListFrame::HiddenColumns()
{
    // The two lists are simply joined, so a column may occur twice. An override that wants a
    // column back must therefore remove every occurrence of it.
    return TBdoKpoBaseListFrame::HiddenColumns() + OwnHiddenColumns();
}

// ---------------------------------------------------------------- planned

TBdoKpoPlannedListFrame::TBdoKpoPlannedListFrame() : TBdoKpoStatusListFrame(1)
{
    AddBeanBtn->show();
    DeleteBeanBtn->show();
    GetKpoPdfBtn->hide();
    ApproveBtn = AddOwnButton(QStringLiteral("Zatwierdź"), [this] { ApproveBtnClick(); });
}

int TBdoKpoPlannedListFrame::EditorOfRole(int)
{
    return fnBdoKpoPlannedFrame;
}

bool TBdoKpoPlannedListFrame::CanAdd()
{
    return CanPlanCardsInPeriod();
}

void TBdoKpoPlannedListFrame::BeforeAdd()
{
    // The prepared card replaces whatever was selected before, and it takes the role this list is
    // showing.
    SelectedBean = NewPlannedKpo(Role);
}

void TBdoKpoPlannedListFrame::ApproveBtnClick()
{
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć karty KPO do zatwierdzenia"));
        return;
    }
    // The member pointer says which date is tested: the planned one here, the transport date when
    // confirming. A refusal ends the action before any request, for all the ticked cards.
    if (RefusePastDates(cards, &TBdoKpo::planned_date, QStringLiteral("Nie można zatwierdzać kart z przeszłą datą")))
        return;
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Zatwierdź KPO"), cards);
    if (!progress)
        return;
    // The task reports only success or failure; the message in the API's result is dropped here.
    progress->PrepareTaskOf<TBdoKpo>([](const CardPtr &card) { return KpoApi().ApproveKpo(card).Success; });
    // Cards that were approved no longer belong among the planned ones, so the list is read again
    // once the progress frame closes.
    progress->SetAfterCloseHandler([this] { ResetFrame(); });
}

// ---------------------------------------------------------------- approved

TBdoKpoApprovedListFrame::TBdoKpoApprovedListFrame() : TBdoKpoStatusListFrame(2)
{
    ConfirmBtn = AddOwnButton(QStringLiteral("Potwierdź"), [this] { ConfirmBtnClick(); });
}

int TBdoKpoApprovedListFrame::EditorOfRole(int role)
{
    // The receiver has no editor for approved cards and gets -1 in place of a frame number.
    return EditorOf(role, fnBdoKpoPlannedFrame, fnBdoKpoCarrierApprovedFrame, -1);
}

void TBdoKpoApprovedListFrame::ConfirmBtnClick()
{
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO do potwierdzenia transportu"));
        return;
    }
    if (RefusePastDates(cards, &TBdoKpo::transport_date, QStringLiteral("Nie można potwierdzać kart z przeszłą datą")))
        return;
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Potwierdź KPO"), cards);
    if (!progress)
        return;
    // Copied into the task, so that every card is handled for the role in force at the click, even
    // if the frame's Role changes later.
    const int role = Role;
    progress->PrepareTaskOf<TBdoKpo>([role](const CardPtr &card) {
        if (role == 0)
            return KpoApi().GenerateKpoConfirmation(card).Success;
        // The carrier's bulk confirmation sends the car number and start of transport already
        // stored on the card; nothing is asked for here.
        if (role == 1)
            return KpoApi().CarrierGenerateKpoConfirmation(card, card->car_number, card->transport_date).Success;
        // The receiver confirms nothing here: no request is sent.
        return false;
    });
}

// ---------------------------------------------------------------- confirmation generated

TBdoKpoConfirmedListFrame::TBdoKpoConfirmedListFrame() : TBdoKpoStatusListFrame(5)
{
    GetTransportConfirmationMenu->setVisible(true);
    AcceptBtn = AddOwnButton(QStringLiteral("Potwierdź przyjęcie"), [this] { AcceptBtnClick(); });
}

int TBdoKpoConfirmedListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpoPlannedFrame, fnBdoKpoCarrierApprovedFrame, fnBdoKpoReceiverConfirmedFrame);
}

void TBdoKpoConfirmedListFrame::ResetFrame()
{
    // Decided at every reset and not in the constructor, because it depends on the Role the list
    // is currently shown for.
    AcceptBtn->setVisible(Role == 2);
    TBdoKpoStatusListFrame::ResetFrame();
}

void TBdoKpoConfirmedListFrame::AcceptBtnClick()
{
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO do potwierdzenia przyjęcia"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Zaznaczone KPO zostaną potwierdzone w BDO <br>z masą wprowadzoną przez "
                                               "przekazującego. Kontynuować?")) != mrYes)
        return;
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Potwierdź KPO"), cards);
    if (!progress)
        return;
    // The mass is the one on the card, which is why the user had to agree to it above; a different
    // mass cannot be given in bulk.
    progress->PrepareTaskOf<TBdoKpo>(
        [](const CardPtr &card) { return KpoApi().ConfirmKpoReceipt(card, QString(), card->mass).Success; });
    progress->SetAfterCloseHandler([this] { ResetFrame(); });
}

// ---------------------------------------------------------------- receipt confirmed

TBdoKpoAcceptedListFrame::TBdoKpoAcceptedListFrame() : TBdoKpoStatusListFrame(7)
{
    ConfirmTransportBtn = AddOwnButton(QStringLiteral("Potwierdź transport"), [this] { ConfirmTransportBtnClick(); });
}

int TBdoKpoAcceptedListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpoSenderAcceptedFrame, fnBdoKpoCarrierApprovedFrame, fnBdoKpoReceiverConfirmedFrame);
}

void TBdoKpoAcceptedListFrame::ResetFrame()
{
    ConfirmTransportBtn->setVisible(Role == 1);
    TBdoKpoStatusListFrame::ResetFrame();
}

void TBdoKpoAcceptedListFrame::ConfirmTransportBtnClick()
{
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO do potwierdzenia transportu"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Potwierdzić transport dla zaznaczonych KPO?")) != mrYes)
        return;
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Potwierdź KPO"), cards);
    if (!progress)
        return;
    // Hands the progress frame the whole result, not just its Success flag as the other bulk
    // actions do.
    progress->PrepareResultTaskOf<TBdoKpo>([](const CardPtr &card) { return KpoApi().ConfirmKpoTransport(card); });
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler([this] { ResetFrame(); });
}

// ---------------------------------------------------------------- transport confirmed

TBdoKpoTransportedListFrame::TBdoKpoTransportedListFrame() : TBdoKpoStatusListFrame(4)
{
    // The handler is inherited; this list only offers the button for it.
    ExportMonthBtn = AddOwnButton(QStringLiteral("Export miesięczny"), [this] { ExportMonthBtnClick(); });
}

int TBdoKpoTransportedListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpoSenderAcceptedFrame, fnBdoKpoCarrierApprovedFrame, fnBdoKpoReceiverConfirmedFrame);
}

// ---------------------------------------------------------------- rejected, withdrawn

int TBdoKpoRejectedListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpoPlannedFrame, fnBdoKpoCarrierApprovedFrame, fnBdoKpoReceiverConfirmedFrame);
}

QList<int> TBdoKpoRejectedListFrame::HiddenColumns()
{
    // The reason of the rejection may be shown.
    QList<int> hidden = TBdoKpoStatusListFrame::HiddenColumns();
    // removeAll takes out every occurrence, so column 22 comes back whether the base's list or
    // this frame's own one names it.
    hidden.removeAll(22);
    return hidden;
}

int TBdoKpoWithdrownListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpoPlannedFrame, fnBdoKpoCarrierApprovedFrame, fnBdoKpoReceiverConfirmedFrame);
}

QList<int> TBdoKpoWithdrownListFrame::HiddenColumns()
{
    QList<int> hidden = TBdoKpoStatusListFrame::HiddenColumns();
    hidden.removeAll(22);
    return hidden;
}

// ---------------------------------------------------------------- every status

TBdoKpoAllStatusListFrame::TBdoKpoAllStatusListFrame()
{
    GetKpoPdfBtn->hide();
}

void TBdoKpoAllStatusListFrame::InitColumns()
{
    // The base has to set up the columns first; the widths below then replace the ones it gave.
    TBdoKpoBaseListFrame::InitColumns();
    // Wide enough for the longest status caption.
    Columns[6].Width = 100;
    Columns[21].Width = 70;
}

QList<int> TBdoKpoAllStatusListFrame::HiddenColumns()
{
    QList<int> hidden = TBdoKpoBaseListFrame::HiddenColumns();
    // The status column tells cards apart only where statuses are mixed, so this list brings it
    // back.
    hidden.removeAll(6);
    return hidden;
}
