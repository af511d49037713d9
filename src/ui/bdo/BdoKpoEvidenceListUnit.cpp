/*
 * Shows the transfer cards of a month with how much of their mass is recorded, and creates, moves,
 * deletes or exports the entries of the ticked ones. A TBdoRegisterMenuFrame holds the month and
 * builds one list per page on first use; it passes the month down before it resets the list, and a
 * month of -1 leaves the list empty. Actions gather cards through TickedCards, then open a save
 * frame, run one step per card in a progress frame, or call the BDO service at once. Role 0 is the
 * sender's list and 2 the receiver's.
 */
#include "BdoKpoEvidenceListUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoCardMenuUnit.h"
#include "BdoFrames.h"
#include "BdoKeoBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoEvidenceSaveUnit.h"
#include "BdoListExportUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KezBFUnit.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace {

TBdoKpoBF &EvidenceKpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

// Years up to 1900 count as no date: 1900-12-31 is not set, 1901-01-01 is.
bool DateSet(const QDateTime &date)
{
    return date.isValid() && date.date().year() > 1900;
}

QString NameOf(const TBean *bean)
{
    return bean ? bean->GetDisplayName() : QString();
}

QString FirmName(const TBdoCompanyPtr &firm)
{
    return firm ? firm->name : QString();
}

// From this many rows on the date columns sort as their texts.
constexpr int kDateSortLimit = 10000;

// Column numbers the list's logic refers to.
enum TEvidenceColumn {
    // These are positions in the list InitColumns passes to SetColumns, counted from 0; a column
    // put in between shifts them, the numbers in CheckBoxColumns and the order of m_filters.
    ecTransport = 1,
    ecAccepted = 2,
    ecSenderFirm = 10,
    ecSenderPlace = 11,
    ecReceiverFirm = 12,
    ecReceiverPlace = 13,
    ecIssueDpr = 21,
    ecProducedPercent = 25,
};

} // namespace

// Masses are compared with a tolerance, as sums of doubles seldom match exactly. It is finer than
// the four decimals shown: 1.0 and 1.000001 are the same, 1.0 and 1.0001 are not.
bool SameKpoMass(double a, double b)
{
    return std::abs(a - b) < 0.00001;
}

QString TransferCardRecordStatus(const TBdoKpoBase &card, double recorded, bool declaredCounts)
{
    // A cancelled card is judged the other way round: nothing recorded is right, and a recorded
    // mass has to be corrected.
    if (card.canceled)
        return recorded > 0 ? QStringLiteral("Do korekty") : QStringLiteral("OK");
    if (!SameKpoMass(recorded, 0)) {
        if (SameKpoMass(recorded, card.EffectiveMass()))
            return QStringLiteral("OK");
        if (declaredCounts && SameKpoMass(recorded, card.mass))
            return QStringLiteral("OK (dekl.)");
        return QStringLiteral("Do korekty");
    }
    return QStringLiteral("Brak");
}

QString KpoRecordStatus(const TBdoKpo &card)
{
    return TransferCardRecordStatus(card, card.RecordedMass, true);
}

QString KpoRecordedPercentText(const TBdoKpoBase &card, double recorded)
{
    if (card.canceled && SameKpoMass(recorded, 0))
        return QStringLiteral("-");
    const double final = card.EffectiveMass();
    // Nothing to divide by: no percentage can be told.
    if (SameKpoMass(final, 0))
        return QStringLiteral("-");
    // Rounded to whole percent: 2 recorded of 3 is 66.67 and shows 67. More than the effective
    // mass shows above 100.
    return QString::number(std::lround(recorded * 100 / final));
}

template <typename T> TColumnConfig TransportDateColumn()
{
    // The planned date stands in until there is a transport date. The same function feeds the
    // column's value and its text, so both go by one date.
    const auto shown = [](const TBdoKpoBase &card) {
        return DateSet(card.transport_date) ? card.transport_date : card.planned_date;
    };
    TColumnConfig column = DateColumn<T>(QStringLiteral("Data trans."), 75, shown);
    column.Text = [shown](const TBean &bean) {
        return FormatGridDate(shown(static_cast<const TBdoKpoBase &>(bean)), false);
    };
    return column.Align(Qt::AlignLeft | Qt::AlignVCenter);
}

template <typename T> TColumnConfig AcceptedDateColumn()
{
    TColumnConfig column = DateColumn<T>(QStringLiteral("Data przej."), 75, [](const T &card) {
        return DateSet(card.accepted_date) ? card.accepted_date : QDateTime();
    });
    column.Text = [](const TBean &bean) {
        const auto &card = static_cast<const TBdoKpoBase &>(bean);
        return DateSet(card.accepted_date) ? FormatGridDate(card.accepted_date, false) : QStringLiteral("-");
    };
    return column.Align(Qt::AlignLeft | Qt::AlignVCenter);
}

template TColumnConfig TransportDateColumn<TBdoKpo>();
template TColumnConfig TransportDateColumn<TBdoKpok>();
template TColumnConfig AcceptedDateColumn<TBdoKpo>();
template TColumnConfig AcceptedDateColumn<TBdoKpok>();

// ================================================================ the list (483)

TBdoKpoEvidenceListFrame::TBdoKpoEvidenceListFrame()
{
    KpoGivenBtn = ColumnButton(QStringLiteral("Umieść na KEO"), [this] { KpoGivenBtnClick(); });
    KpoProducedBtn = ColumnButton(QStringLiteral("Wytwórz na KEO"), [this] { KpoProducedBtnClick(); });
    KpoReceivedBtn = ColumnButton(QStringLiteral("Umieść na KEO"), [this] { KpoReceivedBtnClick(); });
    MoveZseieFromKeoToKezBtn =
        ColumnButton(QStringLiteral("Przesuń ZSEiE z KEO na KEZ"), [this] { MoveZseieFromKeoToKezBtnClick(); });
    ExcellExportBtn = ColumnButton(QStringLiteral("Export"), [this] { ExcellExportBtnClick(); });
    EditMenu = AttachDropDownArrow(EditBeanBtn)->menu();
    QMenu *dpr = EditMenu->addMenu(QStringLiteral("Wystaw DPO/DPR"));
    MarkContractCommuneMenu = MenuItem(dpr, QStringLiteral("Oznacz pole"), [this] { MarkContractCommuneMenuClick(); });
    ClearContractCompanyMenu = MenuItem(dpr, QStringLiteral("Wyczyść"), [this] { ClearContractCompanyMenuClick(); });
    DeleteMenu = AttachDropDownArrow(DeleteBeanBtn)->menu();
    m_deleteMenu = DeleteMenu;
    DeleteAllLocal =
        MenuItem(DeleteMenu, QStringLiteral("Usuń ewidencję KPO lokalną"), [this] { DeleteAllLocalClick(); });
    DeleteDuplicatedKpo =
        MenuItem(DeleteMenu, QStringLiteral("Usuń powielone wpisy KPO"), [this] { DeleteDuplicatedKpoClick(); });
    DeleteDuplicatedProduced = MenuItem(DeleteMenu, QStringLiteral("Usuń powielone wpisy wytworzeń"),
                                        [this] { DeleteDuplicatedProducedClick(); });
    DeleteEvidenceMenuItem =
        MenuItem(DeleteMenu, QStringLiteral("Usuń ewidencję"), [this] { DeleteEvidenceMenuItemClick(); });
    AddBeanBtn->hide();
    SetSelectionColumn(true);
}

void TBdoKpoEvidenceListFrame::InitFrame()
{
    TBdoKpoRoleListFrame::InitFrame();
    SetRowRange(5, 100);
    // With -1 FetchBeans returns an empty list, so nothing is read until a month is set.
    Month = -1;
    SetEditorPanel(fnBdoKpoSenderAcceptedFrame);
}

void TBdoKpoEvidenceListFrame::RoleChanged()
{
    SetEditorPanel(Role == 0 ? fnBdoKpoSenderAcceptedFrame : fnBdoKpoReceiverConfirmedFrame);
}

void TBdoKpoEvidenceListFrame::ResetFrame()
{
    // Visibility has to be settled before PlaceButtons runs, because PlaceButtonColumn gives no
    // room to hidden buttons.
    KpoGivenBtn->setVisible(Role == 0);
    KpoProducedBtn->setVisible(Role == 0);
    KpoReceivedBtn->setVisible(Role == 2);
    MoveZseieFromKeoToKezBtn->setVisible(Role == 2);
    DeleteBeanBtn->setVisible(Role != 1);
    DeleteDuplicatedProduced->setVisible(Role == 0);
    TBdoKpoRoleListFrame::ResetFrame();
    PlaceButtons();
}

void TBdoKpoEvidenceListFrame::InitColumns()
{
    using T = TBdoKpo;
    const auto text = [](const QString &caption, int width, std::function<QString(const T &)> get) {
        return TextColumn<T>(caption, width, [get](const T &card) { return get(card); });
    };
    const auto mass = [](const QString &caption, double T::*member) {
        return NumberColumn<T>(caption, 80, 4, [member](const T &card) { return card.*member; });
    };
    const auto percent = [](const QString &caption, double T::*member) {
        // The column's value is a plain number, with 0 where there is no mass to divide by; the
        // text below shows a dash in that case.
        TColumnConfig column = NumberColumn<T>(caption, 80, 0, [member](const T &card) {
            const double final = card.EffectiveMass();
            return SameKpoMass(final, 0) ? 0.0 : card.*member * 100 / final;
        });
        column.Text = [member](const TBean &bean) {
            const auto &card = static_cast<const T &>(bean);
            return KpoRecordedPercentText(card, card.*member);
        };
        return column.Hide();
    };
    // A fixed mass, or a cancelled card, takes fixed_mass; otherwise the confirmed mass counts.
    TColumnConfig finalMass = NumberColumn<T>(QStringLiteral("Masa ost."), 80, 4, [](const T &card) {
        return card.use_fixed_mass || card.canceled ? card.fixed_mass : card.corrected_mass;
    });
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 45),
        TransportDateColumn<T>(),
        AcceptedDateColumn<T>(),
        text(QStringLiteral("Numer"), 160, [](const T &c) { return QString(c.number); }).Align(left),
        FlagColumn<T>(QStringLiteral("Korekta"), 55, [](const T &c) { return c.is_revised; }).Hide(),
        text(QStringLiteral("Kod odpadu"), 85, [](const T &c) { return NameOf(c.wastecode.get()); }).Align(left),
        FlagColumn<T>(QStringLiteral("Ex"), 30, [](const T &c) { return c.is_ex; }).Hide(),
        mass(QStringLiteral("Masa dekl."), &T::mass).Sum(),
        mass(QStringLiteral("Masa potw."), &T::corrected_mass).Sum(),
        FlagColumn<T>(QStringLiteral("Różnica"), 70, [](const T &c) { return !SameKpoMass(c.mass, c.corrected_mass); })
            .Hide(),
        text(QStringLiteral("Przekazujący"), 100, [](const T &c) { return FirmName(c.sender_bdo_company); })
            .Align(left),
        text(QStringLiteral("Oddział"), 100, [](const T &c) { return NameOf(c.sender_bdo_eup.get()); }).Align(left),
        text(QStringLiteral("Przejmujący"), 100, [](const T &c) { return FirmName(c.receiver_bdo_company); })
            .Align(left),
        text(QStringLiteral("Oddział"), 100, [](const T &c) { return NameOf(c.receiver_bdo_eup.get()); }).Align(left),
        text(QStringLiteral("Nr rej."), 80, [](const T &c) { return c.car_number; }).Hide(),
        FlagColumn<T>(QStringLiteral("Usługi"), 52, [](const T &c) { return c.service_produced; }),
        text(QStringLiteral("Gmina"), 80, [](const T &c) { return NameOf(c.commune.get()); }).Hide(),
        text(QStringLiteral("Uwagi usługi"), 100, [](const T &c) { return QString(c.service_comment); }).Hide(),
        FlagColumn<T>(QStringLiteral("Inna masa ew."), 80, [](const T &c) { return c.use_fixed_mass; }).Hide(),
        finalMass.Sum().Hide(),
        FlagColumn<T>(QStringLiteral("Anulowana"), 80, [](const T &c) { return c.canceled; }).Hide(),
        FlagColumn<T>(QStringLiteral("Wystaw DPR"), 80, [](const T &c) { return c.issue_dpr; }).Hide(),
        text(QStringLiteral("Uwagi"), 80, [](const T &c) { return QString(c.remarks); }).Hide(),
        text(QStringLiteral("Ewidencja"), 80, [](const T &c) { return KpoRecordStatus(c); }).Align(left),
        percent(QStringLiteral("Ewid. [%]"), &T::RecordedMass),
        percent(QStringLiteral("Wytw. [%]"), &T::ProducedMass),
        percent(QStringLiteral("ZSEiE [%]"), &T::ZseieRecordedMass),
        text(QStringLiteral("Dodatkowe dane"), 100, [](const T &c) { return QString(c.additional_info); }).Hide(),
    });
    // One filter per column in the order of SetColumns, 28 of each. FilterEditorType looks them up
    // by column number, so a new column needs its filter at the same place.
    m_filters = {fcNone,   fcDate,  fcDate,   fcText,  fcYesNo, fcCode,  fcYesNo, fcMass, fcMass,  fcYesNo,
                 fcEntity, fcPlace, fcEntity, fcPlace, fcText,  fcYesNo, fcText,  fcText, fcYesNo, fcMass,
                 fcYesNo,  fcYesNo, fcText,   fcList,  fcMass,  fcMass,  fcMass,  fcText};
    // The role's parties only; a width of 0 keeps a column out of sight.
    const bool sender = Role == 0;
    // The list shows the other party: for Role 0 the receiver's firm and place, otherwise the
    // sender's.
    for (int column : {ecSenderFirm, ecSenderPlace})
        Columns[std::size_t(column)].Width = sender ? 0 : 100;
    for (int column : {ecReceiverFirm, ecReceiverPlace})
        Columns[std::size_t(column)].Width = sender ? 100 : 0;
    Columns[ecIssueDpr].Width = sender ? 0 : 80;
    if (Role == 2)
        Columns[ecProducedPercent].Width = 0;
}

quint32 TBdoKpoEvidenceListFrame::CheckBoxColumns()
{
    quint32 columns = 0;
    // The numbers are those of the FlagColumn entries in InitColumns and must follow them. Each
    // sets one bit, so column 4 adds 16, and with 32 bits the column number cannot exceed 31.
    for (int column : {4, 6, 9, 15, 18, 20, 21})
        columns |= 1u << column;
    return columns;
}

void TBdoKpoEvidenceListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TBdoKpoEvidenceListFrame::FetchBeans");
    Beans.clear();
    if (Month < 0)
        return;
    TBdoKpoBF &kpo = EvidenceKpoBF();
    // Two queries that differ in their second argument, 4 and 7, are joined. The sort by Id that
    // follows mixes their rows; without it the second result would stand below the first.
    Beans = kpo.ListBdoKpo(Role, 4, Month);
    const TBdoKpoList received = kpo.ListBdoKpo(Role, 7, Month);
    Beans.insert(Beans.end(), received.begin(), received.end());
    std::stable_sort(Beans.begin(), Beans.end(),
                     [](const TBdoKpoPtr &a, const TBdoKpoPtr &b) { return a->Id < b->Id; });
    if (!Beans.empty()) {
        // The produced mass is summed for Role 0 only; for Role 2 InitColumns gives its column no
        // width.
        if (Role == 0)
            kpo.SumProducedMassByKpo(Beans);
        kpo.SumZseiePartMassByKpo(Beans);
        kpo.SumZseieRecordedMassByKpo(Beans);
        kpo.SumRecordedMassByKpo(Beans);
    }
    // Very long lists sort their dates as texts, which is quicker.
    const TCellKind dateKind = int(Beans.size()) < kDateSortLimit ? TCellKind::Date : TCellKind::Text;
    // The columns go back to the grid only when the kind changes, as when a month with 10000 rows
    // follows one with 9999. The size check keeps the indexes valid while no columns are built.
    if (Columns.size() > ecAccepted && Columns[ecTransport].Kind != dateKind) {
        Columns[ecTransport].Kind = dateKind;
        Columns[ecAccepted].Kind = dateKind;
        BeanGrid->SetColumns(Columns);
    }
}

void TBdoKpoEvidenceListFrame::PlaceButtons()
{
    TBdoKpoRoleListFrame::PlaceButtons();
    PlaceButtonColumn({KpoGivenBtn, KpoProducedBtn, KpoReceivedBtn, MoveZseieFromKeoToKezBtn, EditBeanBtn,
                       DeleteBeanBtn, ExcellExportBtn});
}

namespace {
// The register lists' button column: "Przesuń ZSEiE z KEO na KEZ" on one line.
constexpr int kRegisterButtonWidth = 180;
} // namespace

// ================================================================ what both register lists share

template <typename Base> int TBdoRegisterListFrameOf<Base>::FilterEditorType(int column)
{
    // A column beyond the end of m_filters gets no filter instead of reading past the vector.
    return BdoListFilterEditorType(*this, column < int(m_filters.size()) ? m_filters[std::size_t(column)] : fcNone);
}

template <typename Base> TGridEditLink *TBdoRegisterListFrameOf<Base>::FilterEditLink(int column)
{
    return FilterEditorType(column) == edCustom ? BdoListFilterEditLink(m_filters[std::size_t(column)]) : nullptr;
}

template <typename Base> int TBdoRegisterListFrameOf<Base>::GridWidth()
{
    const int natural = Base::GridWidth();
    // In a parent 1000 wide the grid may take at most 1000 - 180 - 60 = 760; without a parent its
    // natural width stands.
    QWidget *parent = this->parentWidget();
    // Room for the button column right of the grid (its gap, its width and a margin).
    return parent ? std::min(natural, parent->width() - kRegisterButtonWidth - 60) : natural;
}

template <typename Base> void TBdoRegisterListFrameOf<Base>::AdjustWidth()
{
    Base::AdjustWidth();
    QWidget *parent = this->parentWidget();
    // The list's own width leaves 150 beside the grid, less than the column's buttons take.
    const int needed = this->BeanGrid->width() + 50 + kRegisterButtonWidth + 20;
    // Widens a child list that is too narrow, up to the parent's width: a grid of 700 needs 950,
    // and in a parent of 900 the list gets 900. A list already wide enough is left alone.
    if (parent && this->PlacementMode == PlacementChild && this->width() < needed)
        this->resize(std::min(needed, parent->width()), this->height());
}

template <typename Base> void TBdoRegisterListFrameOf<Base>::DeleteBeanBtnClick()
{
    // The button opens its menu below itself instead of deleting, so the kind of deletion is
    // picked there; without a menu the click does nothing.
    QPushButton *button = this->DeleteBeanBtn;
    if (m_deleteMenu)
        m_deleteMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

template <typename Base>
std::vector<typename TBdoRegisterListFrameOf<Base>::CardPtr> TBdoRegisterListFrameOf<Base>::TickedCards() const
{
    std::vector<CardPtr> ticked;
    // The cards are the list's own objects, not copies, so a step that changes one changes what
    // the grid is filled from. Their order is that of Beans.
    for (const CardPtr &card : this->Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

template <typename Base>
void TBdoRegisterListFrameOf<Base>::PlaceButtonColumn(std::initializer_list<QPushButton *> buttons)
{
    // Visible buttons are stacked 40 apart from 60 plus the extra height, at 60, 100 and 140 when
    // that is 0. A hidden button leaves no gap.
    int top = 60 + this->TopExtraHeight;
    for (QPushButton *b : buttons) {
        // isHidden asks for an explicit hide, so it also gives the right answer while the frame
        // itself is not on screen yet, when isVisible would be false for each button.
        if (b->isHidden())
            continue;
        b->setGeometry(this->ButtonsLeft(), top, kRegisterButtonWidth, 30);
        top += 40;
    }
    for (QPushButton *b : {this->EditBeanBtn, this->DeleteBeanBtn})
        for (QToolButton *arrow : b->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            PlaceDropDownArrow(arrow);
}

template <typename Base>
QPushButton *TBdoRegisterListFrameOf<Base>::ColumnButton(const QString &caption, std::function<void()> click)
{
    auto *b = new QPushButton(caption, this->MainPanel);
    SetTag(b, 1);
    b->resize(130, 30);
    QObject::connect(b, &QPushButton::clicked, this, [click] { RunButtonHandler(click); });
    return b;
}

template <typename Base>
QAction *TBdoRegisterListFrameOf<Base>::MenuItem(QMenu *menu, const QString &caption, std::function<void()> run)
{
    QAction *action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered, this, [run] { RunButtonHandler(run); });
    return action;
}

template <typename Base>
TBaseProgressFrame *TBdoRegisterListFrameOf<Base>::OpenTickedProgress(const QString &none, const QString &header,
                                                                      const std::function<void()> &before)
{
    // Returns null and shows the none text when no card is ticked. The before hook runs only once
    // there is something to do, and ahead of the progress frame.
    const std::vector<CardPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(none);
        return nullptr;
    }
    if (before)
        before();
    return OpenCardsProgress(header, TBeanList(cards.begin(), cards.end()));
}

template <typename Base>
void TBdoRegisterListFrameOf<Base>::RunTickedSteps(const QString &none, const QString &header,
                                                   std::function<bool(const CardPtr &)> step,
                                                   std::function<void()> after)
{
    if (TBaseProgressFrame *progress = OpenTickedProgress(none, header, {})) {
        // One card's failure does not stop the rest, as the frame goes on after an error. The
        // after hook runs when the progress frame is closed, not after each card.
        progress->PrepareTaskOf<typename CardPtr::element_type>(std::move(step));
        progress->SetContinueOnError(true);
        if (after)
            progress->SetAfterCloseHandler(std::move(after));
    }
}

template <typename Base>
void TBdoRegisterListFrameOf<Base>::RunTickedResultSteps(const QString &none, const QString &header,
                                                         std::function<TActionResult(const CardPtr &)> step,
                                                         std::function<void()> before)
{
    // Differs from RunTickedSteps in that a step returns a TActionResult, which can carry a
    // message, and in that the hook runs before the steps instead of after them.
    if (TBaseProgressFrame *progress = OpenTickedProgress(none, header, before)) {
        progress->PrepareResultTaskOf<typename CardPtr::element_type>(std::move(step));
        progress->SetContinueOnError(true);
    }
}

template <typename Base>
void TBdoRegisterListFrameOf<Base>::ExportShownRows(const QString &kind, const QString &xlsx, const QString &xls)
{
    // An empty name, as when no file was chosen, ends the export without a message.
    const QString file = BdoListFileChooser()(xlsx);
    if (file.isEmpty())
        return;
    // In the KPO list columns 1 and 2 are the dates, 7 and 8 the declared and confirmed masses.
    ExportBdoListTable(GridListTable(*this->BeanGrid, this->SelectionColumn), kind, {1, 2, 7, 8}, file, xls);
}

// The member bodies are in this unit, so a list built on another base needs its own instantiation
// here.
template class TBdoRegisterListFrameOf<TBdoKpoRoleListFrame>;
template class TBdoRegisterListFrameOf<TBdoKpokRoleModeListFrame>;

namespace {

// Returns true when the action must not go on, with the reason already shown. The member pointer
// selects which total has to be zero, and the first card with a mass above zero is named.
bool RefuseRecorded(const TBdoKpoList &cards, double TBdoKpo::*recorded)
{
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć karty KPO"));
        return true;
    }
    for (const TBdoKpoPtr &card : cards)
        if ((*card).*recorded > 0) {
            MainServices().ShowInfo(QStringLiteral("Karta KPO ") + QString(card->number) +
                                    QStringLiteral(" ma już uzupełnioną ewidencję."));
            return true;
        }
    return false;
}

} // namespace

bool TBdoKpoEvidenceListFrame::CheckCardsWithoutEntries(const TBdoKpoList &cards)
{
    return !RefuseRecorded(cards, &TBdoKpo::RecordedMass);
}

bool TBdoKpoEvidenceListFrame::CheckCardsForProduced(const TBdoKpoList &cards)
{
    if (RefuseRecorded(cards, &TBdoKpo::ProducedMass))
        return false;
    // Comparing neighbours is enough, since cards that are not all alike leave at least one
    // adjacent pair that differs. For yes, yes, no the third card raises the question; it is asked
    // once and the answer decides.
    for (std::size_t at = 1; at < cards.size(); ++at)
        if (cards[at]->service_produced != cards[at - 1]->service_produced)
            return MainServices().AskYesNo(
                       QStringLiteral("Zaznaczone KPO mają różną wartość pola \"świadczenie w ramach usług\".<br>"
                                      "Będzie można wykonać wpis na KEO bez opcji \"świadczenie w ramach usług\". "
                                      "Kontynuować?")) == mrYes;
    return true;
}

void TBdoKpoEvidenceListFrame::OpenPutFrame(int frame, const TBdoKpoList &cards, bool reload)
{
    MainServices().OpenChildFrame(frame);
    auto *put = dynamic_cast<TBdoKpoEvidenceSaveFrame *>(MainServices().TopFrame());
    if (!put)
        return;
    put->EditExisting = false;
    put->SetKpoList(cards);
    // Runs later, when the save frame reports completion. Produced entries ask for a full reload,
    // given and received ones only for the grid to be filled from the cards already loaded.
    put->OnCompleted = [this, reload] {
        if (reload)
            ReloadKeepingMonth();
        else
            FillGrid();
    };
    MainServices().UpdateRecordNavigation();
}

void TBdoKpoEvidenceListFrame::KpoGivenBtnClick()
{
    const TBdoKpoList cards = TickedCards();
    if (CheckCardsWithoutEntries(cards))
        OpenPutFrame(fnBdoKpoEvidenceGivenFrame, cards, false);
}

void TBdoKpoEvidenceListFrame::KpoReceivedBtnClick()
{
    const TBdoKpoList cards = TickedCards();
    if (CheckCardsWithoutEntries(cards))
        OpenPutFrame(fnBdoKpoEvidenceReceivedFrame, cards, false);
}

void TBdoKpoEvidenceListFrame::KpoProducedBtnClick()
{
    const TBdoKpoList cards = TickedCards();
    if (CheckCardsForProduced(cards))
        OpenPutFrame(fnBdoKpoEvidenceProducedFrame, cards, true);
}

void TBdoKpoEvidenceListFrame::ReloadKeepingMonth()
{
    ResetFrame();
}

void TBdoKpoEvidenceListFrame::MarkContractCommuneMenuClick()
{
    // A new FillGrid is enough here, because the step sets the flag on the very cards the list
    // holds.
    RunTickedSteps(
        QStringLiteral("Należy zaznaczyć KPO na liście"), QStringLiteral("Oznacz KPO - wystaw DPO/DPR"),
        [](const TBdoKpoPtr &card) { return MarkIssueDprStep(card, true); }, [this] { FillGrid(); });
}

void TBdoKpoEvidenceListFrame::ClearContractCompanyMenuClick()
{
    RunTickedSteps(
        QStringLiteral("Należy zaznaczyć KPO na liście"), QStringLiteral("Wyczyść pole: wystaw DPO/DPR"),
        [](const TBdoKpoPtr &card) { return MarkIssueDprStep(card, false); }, [this] { FillGrid(); });
}

void TBdoKpoEvidenceListFrame::MoveZseieFromKeoToKezBtnClick()
{
    // LastKezCardOfCode searches the cached cards without reloading them, so the cache is
    // refreshed once before the first step.
    RunTickedResultSteps(
        QStringLiteral("Należy zaznaczyć KPO na liście"), QStringLiteral("Przenieś wpisy z KPO na KEZ"),
        [](const TBdoKpoPtr &card) { return MoveZseieEntriesStep(card); }, [] { ReloadCachedList(clkKezseieCards); });
}

void TBdoKpoEvidenceListFrame::DeleteEvidenceMenuItemClick()
{
    // The totals and statuses change with the entries, so the list is read again when the progress
    // frame closes.
    RunTickedSteps(
        QStringLiteral("Należy zaznaczyć KPO do usunięcia ewidencji"), QStringLiteral("Usuń ewidencję KPO"),
        [](const TBdoKpoPtr &card) { return DeleteEntriesStep(card); }, [this] { ReloadKeepingMonth(); });
}

void TBdoKpoEvidenceListFrame::DeleteAllLocalClick()
{
    BdoApiKeoBFInstance().DeleteLocalKpoEntries(TickedCards(), Role);
    ReloadKeepingMonth();
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

void TBdoKpoEvidenceListFrame::DeleteDuplicatedKpoClick()
{
    BdoApiKeoBFInstance().DeleteDuplicatedKpoEntries(TickedCards(), Role);
    ReloadKeepingMonth();
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

void TBdoKpoEvidenceListFrame::DeleteDuplicatedProducedClick()
{
    BdoApiKeoBFInstance().DeleteDuplicatedGeneratedEntries(TickedCards());
    ReloadKeepingMonth();
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

void TBdoKpoEvidenceListFrame::ExcellExportBtnClick()
{
    ExportShownRows(QStringLiteral("KPO"), QStringLiteral("ewidencja_kpo.xlsx"),
                    QStringLiteral("ewidencja_kpo_bdo.xls"));
}

// ---------------------------------------------------------------- steps

bool TBdoKpoEvidenceListFrame::MarkIssueDprStep(const TBdoKpoPtr &card, bool issue)
{
    TBdoKpoBF &kpo = EvidenceKpoBF();
    kpo.LoadBdoKpo(*card);
    // A sender_type of -1 leads to the parties being resolved first; the flag is set afterwards
    // and stored by its own call.
    if (card->sender_type == -1)
        kpo.ResolvePartiesAndStore(card);
    card->issue_dpr = issue;
    kpo.StoreBdoKpo(card);
    return true;
}

// The loop does not stop at a match, so of several cards with the code the last in the cache wins.
// A transfer card without a waste code matches nothing and gives null.
TKezseiePtr LastKezCardOfCode(const TBdoKpoBase &card)
{
    TKezseiePtr found;
    for (const TKezseiePtr &kez : CachedList<TKezseie>(clkKezseieCards))
        if (kez->wastecode && card.wastecode && kez->wastecode->Id == card.wastecode->Id)
            found = kez;
    return found;
}

// Builds the replacement without storing it. Mass comes from the KEO entry and the date from the
// card's acceptance; kez may not be null when a group is given, as the group id is asked of it.
TNewKezZseieElementPtr KezEntryReplacingKeoEntry(const TBdoKpoBase &card, const TNewKeoElement &keo,
                                                 const TKezseiePtr &kez, const TZseiePtr &group, int type,
                                                 int collectedType)
{
    auto record = std::make_shared<TBdoKezZseieElement>();
    record->date = card.accepted_date.date();
    record->mass = keo.received_mass;
    record->kez_zseie_group_id = group ? kez->BdoGroupId(*group) : QString();
    if (card.role == 0) {
        record->element_type = 1;
        record->given_type = 1;
    } else {
        record->element_type = 0;
        record->collected_type = collectedType;
        record->zseie_source = 1;
    }
    auto entry = std::make_shared<TNewKezZseieElement>();
    entry->kezseie = kez;
    entry->type = type;
    entry->zseie = group;
    entry->mass = keo.received_mass;
    entry->date = card.accepted_date;
    entry->bdo_synchronized = false;
    entry->entry_status = 1;
    entry->bdo_kez_zseie_element = record;
    return entry;
}

namespace {

// The equipment entry that takes the place of a received KEO entry.
TNewKezZseieElementPtr KezEntryFromKeoEntry(const TBdoKpoPtr &card, const TNewKeoElement &keo, const TKezseiePtr &kez)
{
    TNewKezZseieElementPtr entry = KezEntryReplacingKeoEntry(*card, keo, kez, keo.zseie, 2, 1);
    entry->bdo_kez_zseie_element->kpo_id = card->bdo_id;
    entry->bdo_kez_zseie_element->bdo_kpo = card;
    return entry;
}

} // namespace

TActionResult TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(const TBdoKpoPtr &card)
{
    TActionResult result;
    result.Success = true;
    const QString number = card->number;
    TNewKeoElementList entries;
    // Entries without an equipment group stay on the KEO card. If none has a group, the step
    // succeeds without looking for a KEZSEiE card.
    for (const TNewKeoElementPtr &entry : ServiceInstance<TKeoBF>()->FindCollectedEntriesOfKpo(card->bdo_id))
        if (entry->zseie)
            entries.push_back(entry);
    if (entries.empty())
        return result;
    // Without a card to move them onto nothing is taken off the KEO card.
    const TKezseiePtr kez = LastKezCardOfCode(*card);
    if (!kez) {
        result.Success = false;
        result.Message = QStringLiteral("Brak KEZSEiE o kodzie odpadu ") + NameOf(card->wastecode.get()) +
                         QStringLiteral(" dla KPO ") + number;
        return result;
    }
    // Capturing by reference works because MoveKeoEntriesToKez calls the function before it
    // returns and does not keep it.
    return MoveKeoEntriesToKez(entries, kez, number,
                               [&](const TNewKeoElement &entry) { return KezEntryFromKeoEntry(card, entry, kez); });
}

// Goes through the entries one at a time: load the record, build the replacement, take the old
// entry off, then store and send the new one. A failure is noted in the result and the loop goes
// on, so of two failed entries the message of the later one remains.
TActionResult MoveKeoEntriesToKez(const TNewKeoElementList &entries, const TKezseiePtr &kez, const QString &number,
                                  const std::function<TNewKezZseieElementPtr(const TNewKeoElement &)> &build)
{
    TActionResult result;
    result.Success = true;
    for (const TNewKeoElementPtr &entry : entries) {
        // The full record is read while the entry still exists, before anything is removed.
        if (entry->bdo_keo_element)
            ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry->bdo_keo_element);
        const TNewKezZseieElementPtr replacement = build(*entry);
        // The mass must not stand on both cards: a KEO entry BDO still holds
        // gets no replacement.
        bool removed = true;
        if (entry->bdo_synchronized)
            removed = BdoApiKeoBFInstance().RemoveEntry(entry).Success;
        else
            ServiceInstance<TKeoBF>()->DeleteKeoElement(*entry);
        if (!removed) {
            result.Success = false;
            result.Message = QStringLiteral("Błąd usuwania wpisu dla KPO ") + number;
            continue;
        }
        // The replacement is stored before it is sent, so a refused one stays
        // on the KEZSEiE card in its failed state to be sent again.
        if (!BdoApiKezBFInstance().SaveAndSendEquipmentEntry(replacement).Success) {
            result.Success = false;
            result.Message = QStringLiteral("Błąd dodawania wpisu dla KPO ") + number +
                             QStringLiteral(": wpis zapisano na KEZSEiE ") + kez->EffectiveNumber() +
                             QStringLiteral(" bez wysłania do BDO");
        }
    }
    return result;
}

bool TBdoKpoEvidenceListFrame::DeleteEntriesStep(const TBdoKpoPtr &card)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    TNewKeoElementList entries;
    // Transfer entries are looked up for the current department, collected ones by the card alone.
    // For another role the list stays empty and the step succeeds.
    if (card->role == 0)
        entries = keo.FindTransferEntriesOfKpo(card->bdo_id, WorkingContext().CurrentDepartment);
    else if (card->role == 2)
        entries = keo.FindCollectedEntriesOfKpo(card->bdo_id);
    bool success = true;
    for (const TNewKeoElementPtr &entry : entries) {
        if (!entry->bdo_synchronized) {
            keo.DeleteKeoElement(*entry);
            continue;
        }
        // An entry without a KEO record goes through the KEOK service instead.
        const TActionResult removed = entry->bdo_keo_element ? BdoApiKeoBFInstance().RemoveEntry(entry)
                                                             : BdoApiKeokBFInstance().RemoveEntry(entry);
        // The removal has already run on the line above, so an earlier failure makes the step fail
        // but does not skip later entries.
        success = success && removed.Success;
    }
    return success;
}

// ================================================================ the menus

TBdoRegisterMenuFrame::TBdoRegisterMenuFrame(const QStringList &pages)
{
    auto *label = new QLabel(QStringLiteral("Miesiąc"), MainPanel);
    label->move(21, 16);
    label->adjustSize();
    FMonth = new QComboBox(MainPanel);
    // Placed by the width of the label: 40 wide puts the combo at 21 + 40 + 6 = 67. QRect::right
    // is the last pixel inside, 196 here, so the button starts at 216.
    FMonth->setGeometry(21 + label->width() + 6, 12, 130, 26);
    LoadDataBtn = new QPushButton(QStringLiteral("Wczytaj"), MainPanel);
    SetTag(LoadDataBtn, 1);
    LoadDataBtn->setGeometry(FMonth->geometry().right() + 20, 10, 110, 30);
    MenuPager = new QTabWidget(MainPanel);
    MenuPager->move(0, 50);
    for (const QString &caption : pages) {
        auto *page = new QWidget(MenuPager);
        m_pages.push_back(page);
        // Pages and lists are parallel vectors; the empty slot is filled by PageList when the page
        // is first needed.
        m_lists.push_back(nullptr);
        MenuPager->addTab(page, caption);
    }
    // A pick in the drop-down list, never a value set in code.
    connect(FMonth, &QComboBox::activated, this,
            [this](int i) { RunButtonHandler([=] { FMonthItemSelectionChanged(i); }); });
    connect(LoadDataBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { LoadDataBtnClick(); }); });
    // Connected after the pages are added, since adding the first one already changes the current
    // index.
    connect(MenuPager, &QTabWidget::currentChanged, this, [this] { RunButtonHandler([this] { MenuPagerChange(); }); });
    resize(1030, 600);
}

void TBdoRegisterMenuFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    {
        // Going back to the first page must not count as a page change, which would forget the
        // load and reset a list.
        const QSignalBlocker blocker(MenuPager);
        MenuPager->setCurrentIndex(0);
    }
    PopulateMonthCombo(FMonth);
    FMonth->setCurrentIndex(DefaultMenuMonth(CountCards(), QDate::currentDate()));
    // Up to here ForgetLoad does nothing, so no list is made before the month combo is filled.
    m_ready = true;
}

TBeanListFrame *TBdoRegisterMenuFrame::PageList()
{
    const int page = std::clamp(MenuPager->currentIndex(), 0, int(m_pages.size()) - 1);
    // A reference to the slot, so the list made below is kept for the next call. A failed MakeList
    // leaves it null and is tried again then.
    TBeanListFrame *&list = m_lists[std::size_t(page)];
    QWidget *host = m_pages[std::size_t(page)];
    if (!list) {
        list = MakeList(page);
        if (!list)
            return nullptr;
        list->setParent(host);
        list->BuildColumns();
        list->AfterPlaced();
        list->setGeometry(0, 1, host->width(), host->height() - 2);
        list->AdjustHeight();
        list->AdjustWidth();
        list->show();
    }
    // Set on each call and not just for a new list, as a list made earlier may still hold another
    // month.
    SetListMonth(*list, Month);
    return list;
}

void TBdoRegisterMenuFrame::LoadDataBtnClick()
{
    // The month is taken over only here; choosing one in the combo merely forgets the old load. It
    // must be set before PageList, which passes it to the list.
    Month = FMonth->currentIndex();
    if (TBeanListFrame *list = PageList())
        list->ResetFrame();
    ApplyGlowButtonTheme(LoadDataBtn, 1);
}

void TBdoRegisterMenuFrame::ForgetLoad()
{
    if (!m_ready)
        return;
    // The value -1 makes the list on the current page come back empty, and the button gets theme 2
    // until LoadDataBtnClick gives it theme 1 again.
    Month = -1;
    ApplyGlowButtonTheme(LoadDataBtn, 2);
    if (TBeanListFrame *list = PageList())
        list->ResetFrame();
}

void TBdoRegisterMenuFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ForgetLoad();
}

void TBdoRegisterMenuFrame::MenuPagerChange()
{
    ForgetLoad();
}

void TBdoRegisterMenuFrame::FMonthItemSelectionChanged(int index)
{
    // Picking the month already loaded keeps its rows. After a ForgetLoad Month is -1, so no pick
    // matches.
    if (index == Month)
        return;
    ForgetLoad();
}

void TBdoRegisterMenuFrame::AdjustWidth()
{
    // At least 1030 wide: a parent of 1200 gives 1180, one of 900 gives 1030.
    if (QWidget *parent = parentWidget())
        resize(std::max(parent->width() - 20, 1030), height());
    MenuPager->resize(width(), MenuPager->height());
    for (TBeanListFrame *list : m_lists)
        if (list) {
            list->resize(MenuPager->width() - 4, list->height());
            list->AdjustWidth();
        }
}

void TBdoRegisterMenuFrame::AdjustHeight()
{
    if (QWidget *parent = parentWidget())
        resize(width(), parent->height() - 30);
    // The pager starts at 50, below the month row, so in a parent 700 high the frame gets 670 and
    // the pager 619.
    MenuPager->resize(width(), height() - 51);
    for (TBeanListFrame *list : m_lists)
        if (list) {
            if (QWidget *page = list->parentWidget())
                list->setGeometry(0, 1, page->width(), page->height() - 2);
            list->AdjustHeight();
        }
}

// ---------------------------------------------------------------- the KPO register (527)

TBdoKpoEvidenceMenuFrame::TBdoKpoEvidenceMenuFrame()
    : TBdoRegisterMenuFrame({QStringLiteral("Przekazanie"), QStringLiteral("Przyjęcie")})
{}

TBdoKpoEvidenceListFrame *TBdoKpoEvidenceMenuFrame::ActiveList()
{
    return dynamic_cast<TBdoKpoEvidenceListFrame *>(PageList());
}

TBeanListFrame *TBdoKpoEvidenceMenuFrame::MakeList(int page)
{
    auto *list = dynamic_cast<TBdoKpoEvidenceListFrame *>(NewBdoFrame(fnBdoKpoEvidenceListFrame));
    // Page 0 is the sender's list and page 1 the receiver's, matching the captions given to the
    // constructor.
    if (list)
        list->SetRole(page == 0 ? 0 : 2);
    return list;
}

void TBdoKpoEvidenceMenuFrame::SetListMonth(TBeanListFrame &list, int month)
{
    static_cast<TBdoKpoEvidenceListFrame &>(list).SetMonth(month);
}

int TBdoKpoEvidenceMenuFrame::CountCards()
{
    const TWorkingContext &context = WorkingContext();
    // Without a department or period the count is 0, which InitFrame hands to DefaultMenuMonth.
    return context.CurrentDepartment && context.CurrentPeriod
               ? ServiceInstance<TBdoKpoBF>()->CountKpo(context.CurrentDepartment->Id, context.CurrentPeriod->Id)
               : 0;
}
