/*
 * Carries the part of saving a BDO card entry that its editors share, along with the state fields
 * and the drop-down arrow for a button. StoreOrSendEntry picks the local or the BDO route,
 * TakeStoredEntry copies the result into the card's entry and the editor, and FinishEntrySave
 * tells the card and then the user. The card is reached only through the handlers returned by
 * BdoCardEntryHandlers, so an editor holds no pointer to it. Those handlers are one object shared
 * by the whole program.
 */
#include "BaseBdoKeoElementUnit.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoElementFields.h"
#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TBdoCardEntryHandlers &BdoCardEntryHandlers()
{
    // Created on the first call and returned by reference, so the card that fills the handlers and
    // the editors that call them work on the same object.
    static TBdoCardEntryHandlers handlers;
    return handlers;
}

namespace {

// Keeps the drop-down arrow at the right of its button when the button is resized.
class TDropDownArrowFollower : public QObject
{
public:
    TDropDownArrowFollower(QPushButton *button, QToolButton *arrow) : QObject(arrow), m_arrow(arrow)
    {
        // The follower is a child of the arrow, and the arrow a child of the button, so the filter
        // lives no longer than the button it watches.
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto *button = qobject_cast<QWidget *>(watched))
                m_arrow->setGeometry(button->width() - 18, 0, 18, button->height());
        // The event is passed on, not consumed, so the button still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton *m_arrow;
};

} // namespace

QMenu *AddButtonDropDown(QPushButton *button)
{
    // A child of the button: it moves, hides and resizes with it.
    auto *arrow = new QToolButton(button);
    arrow->setObjectName(button->objectName() + QStringLiteral("DropDown"));
    arrow->setPopupMode(QToolButton::InstantPopup);
    arrow->setArrowType(Qt::DownArrow);
    arrow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // The follower reacts only to later resizes, so the first position is set here. On a button
    // 120 pixels wide the arrow starts at 102 and covers the last 18.
    arrow->setGeometry(button->width() - 18, 0, 18, button->height());
    // No pointer is kept because the arrow owns the follower through its QObject parent.
    new TDropDownArrowFollower(button, arrow);
    auto *menu = new QMenu(arrow);
    arrow->setMenu(menu);
    return menu;
}

QString BdoEntryRefusedMessage(const TActionResult &sent)
{
    // A lost reply is no refusal: BDO may have taken the entry.
    if (sent.Message.endsWith(BdoUnansweredEntryText()))
        return QStringLiteral("Wpis zapisano w programie. ") + sent.Message;
    QString text = QStringLiteral("Wpis zapisano w programie, ale BDO go nie przyjęło");
    if (!sent.Message.isEmpty())
        text += QStringLiteral(":<br>") + sent.Message;
    // The advice is chosen from BDO's own message and goes last, after the reason it refers to.
    if (NamesUnknownBdoId(sent.Message))
        text += QStringLiteral("<br>") + UnknownBdoIdAdvice();
    return text;
}

TBaseBdoKeoElementFrame::TBaseBdoKeoElementFrame(QWidget *parent) : TBdoEntryEditFrameOf<TNewKeoElement>(parent) {}

TBaseBdoKeoElementFrame::~TBaseBdoKeoElementFrame() = default;

std::function<void(int key)> TBaseBdoKeoElementFrame::NavigateHandler() const
{
    return BdoCardEntryHandlers().Navigate;
}

void TBaseBdoKeoElementFrame::FinishEntrySave(const TNewKeoElementPtr &entry, bool added, const TActionResult *sent)
{
    if (added)
        NotifyEntryAdded(entry);
    else
        NotifyEntryChanged(entry);
    if (sent && !sent->Success)
        MainServices().ShowInfo(BdoEntryRefusedMessage(*sent));
    else
        AnnounceSaved();
}

void TBaseBdoKeoElementFrame::NotifyEntryAdded(const TNewKeoElementPtr &entry)
{
    // An empty std::function tests false. Calling it without this test would throw
    // std::bad_function_call.
    if (const auto &added = BdoCardEntryHandlers().EntryAdded)
        added(entry);
}

void TBaseBdoKeoElementFrame::NotifyEntryChanged(const TNewKeoElementPtr &entry)
{
    if (const auto &changed = BdoCardEntryHandlers().EntryChanged)
        changed(entry);
}

void TBaseBdoKeoElementFrame::NotifyEntryDeleted(const TNewKeoElementPtr &entry)
{
    if (const auto &deleted = BdoCardEntryHandlers().EntryDeleted)
        deleted(entry);
}

// Expects `edited` to hold the new values already. The local route sets the state before storing
// so that the state is written too, and sets Success itself because no reply fills the result.
// TakeStoredEntry gets a null result for a local save, which keeps FinishEntrySave from looking
// for a refusal.
TActionResult TBaseBdoKeoElementFrame::StoreOrSendEntry(const TNewKeoElementPtr &edited, bool added)
{
    TActionResult sent;
    if (SaveLocally) {
        edited->entry_status = besToSend;
        StoreEntryWithCopy(edited);
        sent.Success = true;
    } else {
        // An entry of a KEOK card carries a KEOK record.
        sent = edited->bdo_keok_element ? BdoApiKeokBFInstance().SaveAndSendEntry(edited)
                                        : BdoApiKeoBFInstance().SaveAndSendEntry(edited);
    }
    TakeStoredEntry(edited, added, SaveLocally ? nullptr : &sent);
    return sent;
}

// Copies values into the existing objects and does not swap pointers, so whoever shares the list's
// entry sees the stored values. Without a ListBean the card is handed `edited` itself. The copy
// comes before FinishEntrySave because the card's handler receives that same entry.
void TBaseBdoKeoElementFrame::TakeStoredEntry(const TNewKeoElementPtr &edited, bool added, const TActionResult *sent)
{
    // The entry was stored whatever BDO answered: the card's entry and the
    // editor hold what is stored.
    if (ListBean)
        *ListBean = *edited;
    *Bean() = *edited;
    Saved = true;
    ShowEntryState(*edited);
    FinishEntrySave(ListBean ? ListBean : edited, added, sent);
}

// Both pointers are passed by reference, so the calling editor's own members receive the new
// widgets, which belong to FieldsPanel.
void TBaseBdoKeoElementFrame::AddDateAndMassRows(QDateEdit *&date, QDoubleSpinBox *&mass,
                                                 const std::function<void()> &changed)
{
    date = NewPeriodDateEdit(FieldsPanel, changed);
    date->setObjectName(QStringLiteral("FDate"));
    AddFieldRow(QStringLiteral("Data"), date, false);
    mass = NewMassEdit(FieldsPanel, 4, changed);
    mass->setObjectName(QStringLiteral("FMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), mass, false);
}

void TBaseBdoKeoElementFrame::AddStateFields()
{
    // Going through the addresses of the two members lets one loop create both fields.
    for (QLineEdit **field : {&FBdoStatus, &FBdoId}) {
        *field = new QLineEdit(FieldsPanel);
        (*field)->setReadOnly(true);
    }
    FBdoStatus->setObjectName(QStringLiteral("FBdoStatus"));
    FBdoId->setObjectName(QStringLiteral("FBdoId"));
    AddFieldRow(QStringLiteral("Status"), FBdoStatus, false);
    AddFieldRow(QStringLiteral("Identyfikator BDO"), FBdoId, false);
}

void TBaseBdoKeoElementFrame::ShowEntryState(const TNewKeoElement &entry)
{
    // An editor that never called AddStateFields has null fields here, so a save can call this for
    // every editor.
    if (FBdoStatus)
        ShowEntryStatusInEdit(entry.entry_status, FBdoStatus);
    if (FBdoId) {
        // An entry with no BDO record shows an empty id, which also clears an id left from the
        // entry shown before.
        const TBdoRegisterEntry *record = EntryBdoRecord(entry);
        FBdoId->setText(record ? record->bdo_id : QString());
    }
}
