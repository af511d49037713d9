/*
 * Sets up the KPOK lists by card status and decides what each role may open from them. A list's
 * constructor passes its status to the common base, which joins the hidden columns of the mode to
 * those of the base list and turns EditRefusal into the answer of CanEdit. EditorOfRole then names
 * the editor frame, mostly through EditorOf. The planned list also prepares new cards, and the
 * receipt-confirmed list lets the carrier confirm transport, through a panel for receive cards or
 * a progress run for transfer cards. The rejected list goes its own way and takes the role from
 * the card.
 */
#include "BdoKpokStatusListUnits.h"

#include "BaseProgressUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoKpokTransportUnit.h"
#include "BeanGridUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"

#include <QAction>
#include <QPushButton>

namespace {

const QString kCarrierMayNotEdit = QStringLiteral("Podgląd i edycja nie jest dostępna dla roli transportującego");

// The editors of a status by role: sender, receiver (the carrier has none).
int EditorOf(int role, int sender, int receiver)
{
    // Role 0 is the sender and role 2 the receiver. Role 1, the carrier, falls through to -1,
    // which stands for no editor.
    return role == 0 ? sender : role == 2 ? receiver : -1;
}

} // namespace

bool TBdoKpokStatusListFrame::CanEdit()
{
    // The refusal text doubles as the decision, so a list limits editing by overriding EditRefusal
    // alone.
    const QString refusal = EditRefusal();
    if (refusal.isEmpty())
        return true;
    MainServices().ShowInfo(refusal);
    return false;
}

QList<int> TBdoKpokStatusListFrame::HiddenColumns()
{
    return TBdoKpokBaseListFrame::HiddenColumns() + OwnHiddenColumns(Mode);
}

// ---------------------------------------------------------------- planned

TBdoKpokPlannedListFrame::TBdoKpokPlannedListFrame() : TBdoKpokStatusListFrame(1)
{
    for (QPushButton *b : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        b->show();
    GetKpoPdfBtn->hide();
}

int TBdoKpokPlannedListFrame::EditorOfRole(int)
{
    // The same editor serves all roles here, and the list leaves EditRefusal at its default, so no
    // role is refused.
    return fnBdoKpokPlannedFrame;
}

bool TBdoKpokPlannedListFrame::CanAdd()
{
    return CanPlanCardsInPeriod();
}

void TBdoKpokPlannedListFrame::BeforeAdd()
{
    // The card takes the role and mode the list shows at this moment, so it belongs to the list it
    // was added from.
    SelectedBean = NewPlannedKpok(Role, Mode);
}

QList<int> TBdoKpokPlannedListFrame::OwnHiddenColumns(int mode)
{
    // Column 10 is left out for receive cards only; the other numbers are the same in both modes.
    return mode == 0 ? QList<int>{3, 4, 5, 7, 10, 11} : QList<int>{3, 4, 5, 7, 11};
}

// ---------------------------------------------------------------- approved

int TBdoKpokApprovedListFrame::EditorOfRole(int)
{
    return fnBdoKpokPlannedFrame;
}

QList<int> TBdoKpokApprovedListFrame::OwnHiddenColumns(int mode)
{
    return mode == 0 ? QList<int>{3, 4, 7, 10, 11} : QList<int>{3, 4, 7, 11};
}

QString TBdoKpokApprovedListFrame::EditRefusal() const
{
    // EditorOfRole names an editor for every role in this list, so this refusal is what keeps the
    // receiver and the carrier out.
    return Role == 0 ? QString() : QStringLiteral("Podgląd i edycja jest dostępna tylko dla roli przekazującego");
}

// ---------------------------------------------------------------- confirmation generated

TBdoKpokConfirmedListFrame::TBdoKpokConfirmedListFrame() : TBdoKpokStatusListFrame(5)
{
    GetTransportConfirmationMenu->setVisible(true);
}

int TBdoKpokConfirmedListFrame::EditorOfRole(int role)
{
    // The sender returns to the planned-card editor, while the receiver gets a view of its own.
    // The carrier's -1 goes together with the refusal below.
    return EditorOf(role, fnBdoKpokPlannedFrame, fnBdoKpokReceiverConfirmedFrame);
}

QList<int> TBdoKpokConfirmedListFrame::OwnHiddenColumns(int mode)
{
    return mode == 0 ? QList<int>{3, 4, 10, 11} : QList<int>{3, 4, 11};
}

QString TBdoKpokConfirmedListFrame::EditRefusal() const
{
    return Role == 1 ? kCarrierMayNotEdit : QString();
}

// ---------------------------------------------------------------- receipt confirmed

TBdoKpokAcceptedListFrame::TBdoKpokAcceptedListFrame() : TBdoKpokStatusListFrame(7)
{
    ConfirmTransportBtn = AddOwnButton(QStringLiteral("Potwierdź transport"), [this] { ConfirmTransportBtnClick(); });
}

int TBdoKpokAcceptedListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpokSenderAcceptedFrame, fnBdoKpokReceiverConfirmedFrame);
}

void TBdoKpokAcceptedListFrame::ResetFrame()
{
    // Set on each reset, because the role can differ from the one the list was last shown for.
    ConfirmTransportBtn->setVisible(Role == 1);
    TBdoKpokStatusListFrame::ResetFrame();
}

QList<int> TBdoKpokAcceptedListFrame::OwnHiddenColumns(int mode)
{
    return mode == 0 ? QList<int>{10} : QList<int>{};
}

QString TBdoKpokAcceptedListFrame::EditRefusal() const
{
    return Role == 1 ? kCarrierMayNotEdit : QString();
}

void TBdoKpokAcceptedListFrame::ConfirmTransportBtnClick()
{
    // Works on the ticked cards, not on the selected row. Both ways of confirming end in a
    // ResetFrame, so the list is read again afterwards.
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPOK do potwierdzenia transportu"));
        return;
    }
    if (Mode == 0) {
        // Receive cards: the end of the receipt is asked for first.
        OpenKpokTransport(cards, [this] { ResetFrame(); });
        return;
    }
    // Any answer but yes leaves the cards as they are.
    if (MainServices().AskYesNo(QStringLiteral("Potwierdzić transport dla zaznaczonych KPOK?")) != mrYes)
        return;
    TBaseProgressFrame *progress = OpenProgress(QStringLiteral("Potwierdź KPOK"), cards);
    if (!progress)
        return;
    // Runs once per card, and its result tells the progress frame whether that card succeeded. The
    // date is passed as an invalid QDateTime, since no end of receipt is asked for on transfer
    // cards.
    progress->PrepareTaskOf<TBdoKpok>(
        [](const CardPtr &card) { return BdoApiKpokBFInstance().ConfirmKpokTransport(card, QDateTime()).Success; });
    // The reload waits until the progress frame is closed, not until the last card is done.
    progress->SetAfterCloseHandler([this] { ResetFrame(); });
}

// ---------------------------------------------------------------- transport confirmed

TBdoKpokTransportedListFrame::TBdoKpokTransportedListFrame() : TBdoKpokStatusListFrame(4)
{
    ExportMonthBtn = AddOwnButton(QStringLiteral("Export miesięczny"), [this] { ExportMonthBtnClick(); });
}

int TBdoKpokTransportedListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpokSenderAcceptedFrame, fnBdoKpokReceiverConfirmedFrame);
}

QList<int> TBdoKpokTransportedListFrame::OwnHiddenColumns(int mode)
{
    return mode == 0 ? QList<int>{10} : QList<int>{};
}

QString TBdoKpokTransportedListFrame::EditRefusal() const
{
    return Role == 1 ? kCarrierMayNotEdit : QString();
}

// ---------------------------------------------------------------- rejected, withdrawn

void TBdoKpokRejectedListFrame::EditBeanBtnClick()
{
    // Row 0 counts as no selection. The bean is also null when the selected id is no longer in the
    // list, and both cases end in the same message.
    const TBeanPtr bean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // The card's own role decides: the carrier's cards open nothing.
    const int role = std::static_pointer_cast<TBdoKpok>(bean)->role;
    // EditorKind and SelectedBean are set before OpenEditor is called. For a card of role 1 the
    // kind becomes -1.
    EditorKind = EditorOf(role, fnBdoKpokPlannedFrame, fnBdoKpokReceiverConfirmedFrame);
    SelectedBean = bean;
    OpenEditor(bean, false);
}

QList<int> TBdoKpokRejectedListFrame::OwnHiddenColumns(int mode)
{
    return mode == 0 ? QList<int>{11} : QList<int>{};
}

int TBdoKpokWithdrownListFrame::EditorOfRole(int role)
{
    return EditorOf(role, fnBdoKpokPlannedFrame, fnBdoKpokReceiverConfirmedFrame);
}

QList<int> TBdoKpokWithdrownListFrame::OwnHiddenColumns(int mode)
{
    return mode == 0 ? QList<int>{11} : QList<int>{};
}

QString TBdoKpokWithdrownListFrame::EditRefusal() const
{
    return Role == 1 ? kCarrierMayNotEdit : QString();
}

// ---------------------------------------------------------------- every status

TBdoKpokAllStatusListFrame::TBdoKpokAllStatusListFrame()
{
    GetKpoPdfBtn->hide();
}

void TBdoKpokAllStatusListFrame::InitColumns()
{
    // The base has to create the columns first, as column 6 is addressed by its index.
    TBdoKpokBaseListFrame::InitColumns();
    // Wide enough for the longest status caption.
    Columns[6].Width = 100;
}

QList<int> TBdoKpokAllStatusListFrame::HiddenColumns()
{
    QList<int> hidden = TBdoKpokBaseListFrame::HiddenColumns();
    // The base may hide the status column, which the lists of a single status can do without. Here
    // the cards differ in status, so it is taken off the hidden list.
    hidden.removeAll(6);
    return hidden;
}
