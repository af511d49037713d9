/*
 * Runs the two list frames for paper waste cards, KPO and KPOK, on one shared template that adds
 * Excel export and import, extra buttons, column filters and the hand-over of ticked cards to an
 * evidence frame. Each concrete list supplies its columns, fetches its beans and implements the
 * import hooks, which pass the work to its own service object. Role, and for KPOK also Mode,
 * decides which party columns appear, which evidence button shows and how a new card starts.
 * Evidence actions work on the ticked cards and are refused when one of them already has a
 * recorded mass. Import runs in a fixed order: choose, read, check for errors, check for
 * duplicates, ask, store, reset.
 */
#include "BdoIssuedListUnits.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoEvidenceSaveUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokEvidenceSaveUnit.h"
#include "BdoListExportUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"

#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

TBdoKpoBF &PaperKpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

TBdoKpokBF &PaperKpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

// A valid date in 1900 or earlier counts as not set, just like an invalid one, so a placeholder
// such as 1899-12-30 shows as missing in the list.
bool PaperListDateSet(const QDateTime &date)
{
    return date.isValid() && date.date().year() > 1900;
}

// The actual transport date wins; until it is set the planned one stands in, so a card made by
// NewPaperCard already shows a date.
QDateTime PaperTransportDate(const TBdoKpoBase &card)
{
    return PaperListDateSet(card.transport_date) ? card.transport_date : card.planned_date;
}

// An unset date gives "-", not "00:00", which would look like a real midnight entry.
QString PaperTimeText(const QDateTime &date)
{
    return PaperListDateSet(date) ? date.toString(QStringLiteral("hh:mm")) : QStringLiteral("-");
}

// Null gives an empty text, so the column lambdas can pass optional relations straight from .get()
// without testing them first.
QString PaperNameOf(const TBean *bean)
{
    return bean ? bean->GetDisplayName() : QString();
}

// "KEO [%]": the recorded share of the confirmed mass, "0" without one.
QString PaperRecordedShare(double recorded, double confirmed)
{
    // Guards the division: a card without a confirmed mass would otherwise pass an infinity or NaN
    // to lround, whose result is then unspecified.
    if (confirmed == 0)
        return QStringLiteral("0");
    // Rounds to whole percent, halves away from zero: 2.5 recorded of 7.5 confirmed is 33.3 and
    // shows "33". The result is not capped, so 9 of 7.5 shows "120".
    return QString::number(std::lround(recorded * 100 / confirmed));
}

QString PaperCompanyName()
{
    return PaperNameOf(WorkingContext().CurrentCompany.get());
}

// A party by its type: 0 the contractor, 1 the own company; none when not matched.
QString PaperPartyName(int type, const TBean *contrahent)
{
    return type == 0 ? PaperNameOf(contrahent) : type == 1 ? PaperCompanyName() : QString();
}

// Its place: the contractor's department (type 0) or the own one (type 1).
QString PaperPartyPlace(int type, const TBean *contrahentPlace, const TBean *ownPlace)
{
    return type == 0 ? PaperNameOf(contrahentPlace) : type == 1 ? PaperNameOf(ownPlace) : QString();
}

// The columns both kinds begin with: "Lp." to "Numer".
template <typename T> void AddPaperLeadingColumns(TColumnConfigArray &columns, int timeWidth)
{
    columns.push_back(RowNumberColumn(QStringLiteral("Lp."), 45));
    columns.push_back(DateColumn<T>(QStringLiteral("Data trans."), 75,
                                    [](const T &card) { return PaperTransportDate(card).date(); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Godz."), timeWidth, [](const T &card) {
                          return PaperTimeText(PaperTransportDate(card));
                      }).Hide());
    columns.push_back(DateColumn<T>(QStringLiteral("Data przej."), 75, [](const T &card) {
                          // Returns an invalid QDate for an unset acceptance date, so the raw
                          // placeholder date does not reach the column.
                          return PaperListDateSet(card.accepted_date) ? card.accepted_date.date() : QDate();
                      }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("Godz."), timeWidth, [](const T &card) {
                          return PaperTimeText(card.accepted_date);
                      }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("Numer"), 160, [](const T &card) { return card.number.text(); }));
}

// A new paper card of the role in the working period, dated by the default
// entry date; the sender's card names its receiver, the receiver's its sender.
template <typename T> std::shared_ptr<T> NewPaperCard(int role)
{
    const TWorkingContext &context = WorkingContext();
    auto card = std::make_shared<T>();
    card->company = context.CurrentCompany;
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->status = 0;
    card->role = role;
    card->version = 2;
    // The span is built from the dereferenced period, so without a current period the clock is
    // used instead.
    card->planned_date = context.CurrentPeriod
                             ? DefaultEntryDateToMinute(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester))
                             : QDateTime::currentDateTime();
    card->approved_date = card->planned_date;
    // 255 is neither 0 nor 1, so PaperPartyName and PaperPartyPlace give empty texts for that
    // side. Role 0 leaves the sender open and takes a contractor as receiver, role 2 is the
    // reverse, and role 1 starts with contractors on both sides.
    card->receiver_type = role == 2 ? 255 : 0;
    card->sender_type = role == 0 ? 255 : 0;
    return card;
}

} // namespace

// Returns a reference to the one shared chooser, so a caller can replace the dialog by assigning
// another function. An empty name means that nothing was chosen, and the import then stops without
// a message.
std::function<QString()> &BdoIssuedImportFileChooser()
{
    static std::function<QString()> chooser = [] {
        return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Otwórz"), QString(),
                                            QStringLiteral("Arkusze (*.xls)"));
    };
    return chooser;
}

// Shows the refusal itself, so the caller only has to return. The test looks at the last three
// characters: "karty.xls" passes, while "karty.xlsx" ends in "lsx" and is turned down, which also
// holds for files under the name the export suggests.
bool IsIssuedImportFileName(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String("xls")) || fileName.endsWith(QLatin1String("XLS")))
        return true;
    MainServices().ShowInfo(QStringLiteral("Należy wybrać plik z rozszerzeniem xls"));
    return false;
}

// Tells the user why when it refuses. Period year 2019 is refused and 2020 passes; with no current
// period there is nothing to compare, and adding is allowed.
bool CanIssuePaperCards()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (period && PeriodYear(*period) < 2020) {
        MainServices().ShowInfo(QStringLiteral("Kartę można wystawiać od 2020 roku"));
        return false;
    }
    return true;
}

// ================================================================ the common list

template <typename Base> TBdoIssuedListFrameOf<Base>::TBdoIssuedListFrameOf()
{
    // These two are created before the buttons of the derived constructors, so they come first in
    // OwnButtons and, unless the list is reordered, stand above them.
    ExcellExportBtn = AddOwnButton(QStringLiteral("Export"), [this] { ExcellExportBtnClick(); });
    ExcellImportBtn = AddOwnButton(QStringLiteral("Import"), [this] { ExcellImportBtnClick(); });
    // The ticks of this column are what TickedCards reads; the print and evidence actions depend
    // on it.
    this->SetSelectionColumn(true);
}

template <typename Base> void TBdoIssuedListFrameOf<Base>::InitFrame()
{
    Base::InitFrame();
    this->SetRowRange(5, 20);
}

// The panel owns the button as its Qt parent, so OwnButtons holds plain pointers. The position in
// OwnButtons is also the position on screen, which PlaceButtons sets later; here the button only
// gets its size.
template <typename Base>
QPushButton *TBdoIssuedListFrameOf<Base>::AddOwnButton(const QString &caption, std::function<void()> handler)
{
    auto *b = new QPushButton(caption, this->MainPanel);
    SetTag(b, 1);
    b->resize(130, 30);
    QObject::connect(b, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
    OwnButtons << b;
    return b;
}

// Stacks the shared buttons first and then the list's own, leaving no gap for hidden ones. Call it
// again after any change of button visibility, as both ResetFrame methods do.
template <typename Base> void TBdoIssuedListFrameOf<Base>::PlaceButtons()
{
    Base::PlaceButtons();
    QList<QPushButton *> order{this->AddBeanBtn, this->EditBeanBtn, this->DeleteBeanBtn};
    order << OwnButtons;
    // Slots are 40 apart: with no extra height the first three visible buttons stand at 60, 100
    // and 140. A hidden one is skipped before the step, so the next takes its place.
    int top = 60 + this->TopExtraHeight;
    for (QPushButton *b : order) {
        // isHidden() is true for a button hidden on its own account, not for one whose parent is
        // merely not shown yet. Testing isVisible() instead would leave buttons unplaced while the
        // frame itself is still invisible.
        if (b->isHidden())
            continue;
        b->setGeometry(this->ButtonsLeft(), top, 130, 30);
        // A drop-down arrow keeps to the button's right end.
        for (QToolButton *arrow : b->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            PlaceDropDownArrow(arrow);
        top += 40;
    }
}

// Keeps 210 pixels of the parent free of the grid, since the buttons need room there: in a parent
// 1000 wide the grid gets at most 790. Without a parent the natural width stands.
template <typename Base> int TBdoIssuedListFrameOf<Base>::GridWidth()
{
    const int natural = Base::GridWidth();
    QWidget *parent = this->parentWidget();
    return parent ? std::min(natural, parent->width() - 210) : natural;
}

// Filters is indexed by column and may be shorter than the column list; a column past its end, or
// marked fcNone, keeps the base editor. This must choose the same way as FilterEditLink, because
// edCustom calls for the link made there.
template <typename Base> int TBdoIssuedListFrameOf<Base>::FilterEditorType(int column)
{
    const int kind = column < int(Filters.size()) ? Filters[std::size_t(column)] : fcNone;
    if (kind == fcNone)
        return Base::FilterEditorType(column);
    return edCustom;
}

template <typename Base> TGridEditLink *TBdoIssuedListFrameOf<Base>::FilterEditLink(int column)
{
    const int kind = column < int(Filters.size()) ? Filters[std::size_t(column)] : fcNone;
    return kind == fcNone ? Base::FilterEditLink(column) : BdoListFilterEditLink(kind);
}

// Returns the cards in list order as the same objects the grid holds, not copies, so changes made
// to them elsewhere show up in the list. With nothing ticked the result is empty, and the callers
// test for that.
template <typename Base>
std::vector<typename TBdoIssuedListFrameOf<Base>::CardPtr> TBdoIssuedListFrameOf<Base>::TickedCards() const
{
    std::vector<CardPtr> ticked;
    for (const CardPtr &card : this->Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

template <typename Base> QString TBdoIssuedListFrameOf<Base>::SenderName(const TBdoKpoBase &card) const
{
    return PaperPartyName(card.sender_type, card.sender.get());
}

template <typename Base> QString TBdoIssuedListFrameOf<Base>::SenderPlace(const TBdoKpoBase &card) const
{
    // A contractor without a department gets an explicit text on the sender's side; a receiver
    // without one is left blank by ReceiverPlace.
    if (card.sender_type == 0 && !card.sender_department)
        return QStringLiteral("Brak oddziału");
    return PaperPartyPlace(card.sender_type, card.sender_department.get(), card.source_department.get());
}

template <typename Base> QString TBdoIssuedListFrameOf<Base>::ReceiverName(const TBdoKpoBase &card) const
{
    return PaperPartyName(card.receiver_type, card.contrahent.get());
}

template <typename Base> QString TBdoIssuedListFrameOf<Base>::ReceiverPlace(const TBdoKpoBase &card) const
{
    return PaperPartyPlace(card.receiver_type, card.contrahent_department.get(), card.receiver_department.get());
}

// Each pair is a column index and its width. It writes into the frame's own Columns, so SetColumns
// has to come first, and columns not named keep the width they were built with. The index is not
// checked against the column count.
template <typename Base> void TBdoIssuedListFrameOf<Base>::SetWidths(const QList<QPair<int, int>> &widths)
{
    // Width 0 leaves a column out of the grid and its chooser; a column that
    // starts hidden stays so.
    for (const auto &[column, width] : widths)
        this->Columns[std::size_t(column)].Width = width;
}

// Stops at the first card whose mass is above zero and returns the message naming it; an empty
// string means that no card stands in the way. The caller picks the mass, so one check serves both
// the recorded and the produced sums.
template <typename Base>
QString TBdoIssuedListFrameOf<Base>::FirstRecorded(const std::vector<CardPtr> &cards, const QString &kind,
                                                   std::function<double(const Card &)> mass) const
{
    for (const CardPtr &card : cards)
        if (mass(*card) > 0)
            return QStringLiteral("Karta ") + kind + QStringLiteral(" ") + card->number.text() +
                   QStringLiteral(" ma już uzupełnioną ewidencję.");
    return {};
}

// Opens the frame first and then looks it up as the top one, because OpenChildFrame's result is
// not used here. If another kind of frame is on top, the cast gives null and neither cards nor
// callback are handed over. The callbacks capture the list frame, which must therefore outlive the
// opened one.
template <typename Base>
void TBdoIssuedListFrameOf<Base>::OpenEvidenceFrame(int frame, const std::vector<CardPtr> &cards,
                                                    std::function<void()> after)
{
    MainServices().OpenChildFrame(frame);
    // Decided at compile time: the KPO and KPOK evidence frames take different card types, so each
    // instantiation may contain only its own branch.
    if constexpr (std::is_same_v<Card, TBdoKpo>) {
        if (auto *put = dynamic_cast<TBdoKpoEvidenceSaveFrame *>(MainServices().TopFrame())) {
            put->EditExisting = false;
            put->SetKpoList(cards);
            put->OnCompleted = std::move(after);
        }
    } else if (auto *put = dynamic_cast<TBdoKpokEvidencePutFrame *>(MainServices().TopFrame())) {
        put->EditExisting = false;
        put->SetKpokList(cards);
        put->OnCompleted = std::move(after);
    }
    // Comes after the cards are handed over, so that navigation is updated for the filled frame
    // and not for an empty one.
    MainServices().UpdateRecordNavigation();
}

template <typename Base> void TBdoIssuedListFrameOf<Base>::ExcellExportBtnClick()
{
    const QString file = BdoListFileChooser()(QStringLiteral("lista_papierowych.xlsx"));
    if (file.isEmpty())
        return;
    // What the grid shows, without the shares and the selection column.
    TBdoListTable table = GridListTable(*this->BeanGrid, this->SelectionColumn);
    for (int column : ExportLeftOut())
        if (column < table.Hidden.size())
            table.Hidden[column] = true;
    ExportBdoListTable(table, QStringLiteral("KPO"), ExportTyped(), file, ExportTemplate());
}

template <typename Base> void TBdoIssuedListFrameOf<Base>::ExcellImportBtnClick()
{
    const QString file = BdoIssuedImportFileChooser()();
    if (file.isEmpty() || !IsIssuedImportFileName(file))
        return;
    QString error;
    const std::vector<CardPtr> cards = ImportCards(file, error);
    // The error is checked before the cards are looked at: a sheet that was read with an error
    // stores nothing.
    if (!error.isEmpty()) {
        MainServices().ShowInfo(error);
        return;
    }
    // A card stored already (a sheet imported twice) or repeated in the sheet
    // is passed over or the import is given up, as the user chooses.
    const QStringList duplicates = DuplicateNumbers(cards);
    if (!duplicates.isEmpty()) {
        QStringList tagged;
        for (const QString &number : duplicates)
            tagged << WrapInSelTag(number);
        // Anything but a clear yes ends the import with nothing stored. The second question is
        // asked only when there are no duplicates, so the user answers exactly one.
        if (MainServices().AskYesNo(QStringLiteral("Plik wczytany poprawnie, ale karty o numerach ") +
                                    tagged.join(QStringLiteral(", ")) +
                                    QStringLiteral(" są już zapisane lub powtarzają się w arkuszu. Czy pominąć je i "
                                                   "zapisać pozostałe KPO? Wybierz „Nie”, aby nie zapisywać "
                                                   "niczego.")) != mrYes)
            return;
    } else if (MainServices().AskYesNo(
                   QStringLiteral("Plik wczytany poprawnie. Czy zapisać %1 KPO?").arg(cards.size())) != mrYes) {
        return;
    }
    // The list goes on whole, duplicates included: nothing is filtered here, so passing them over
    // is left to the store call behind StoreCards.
    StoreCards(cards);
    this->ResetFrame();
}

// The template bodies live in this source file, so both bases are instantiated here by name. A
// list on a third base would need its own line, or its methods would be missing at link time.
template class TBdoIssuedListFrameOf<TBdoKpoRoleListFrame>;
template class TBdoIssuedListFrameOf<TBdoKpokRoleModeListFrame>;

// ================================================================ paper KPO

TBdoKpoIssuedListFrame::TBdoKpoIssuedListFrame()
{
    EditorKind = fnBdoKpoIssuedFrame;
    PrintSelectedBtn = AddOwnButton(QStringLiteral("Drukuj..."), [this] { PrintSelectedBtnClick(); });
    // This button and the next share a caption but open different evidence frames; ResetFrame
    // shows the first for role 0 and the second for role 2, so they are not seen together.
    KpoGivenBtn = AddOwnButton(QStringLiteral("Umieść na KEO"), [this] { KpoGivenBtnClick(); });
    KpoReceivedBtn = AddOwnButton(QStringLiteral("Umieść na KEO"), [this] { KpoReceivedBtnClick(); });
    KpoProducedBtn = AddOwnButton(QStringLiteral("Wytwórz na KEO"), [this] { KpoProducedBtnClick(); });
    // Print first, as the buttons stand.
    OwnButtons.move(OwnButtons.indexOf(PrintSelectedBtn), 0);
    Delete = [](TBdoKpo &card) { PaperKpoBF().DeleteBdoKpo(card); };

    DeleteMenuBtn = AttachDropDownArrow(DeleteBeanBtn);
    DeleteAllLocal = DeleteMenuBtn->menu()->addAction(QStringLiteral("Usuń ewidencję KPO lokalną"));
    DeleteDuplicatedKpo = DeleteMenuBtn->menu()->addAction(QStringLiteral("Usuń powielone wpisy KPO"));
    DeleteDuplicatedKpo->setVisible(false);
    connect(DeleteAllLocal, &QAction::triggered, this, [this] { RunButtonHandler([this] { DeleteAllLocalClick(); }); });
    connect(DeleteDuplicatedKpo, &QAction::triggered, this,
            [this] { RunButtonHandler([this] { DeleteDuplicatedKpoClick(); }); });
}

// Builds columns 0 to 23, whose order is fixed by the numbers used further down. Columns built
// with width 0, such as "Status", still take up an index, so removing one would shift the filters
// and the role widths after it.
void TBdoKpoIssuedListFrame::InitColumns()
{
    using T = TBdoKpo;
    TColumnConfigArray columns;
    AddPaperLeadingColumns<T>(columns, 60);
    columns.push_back(
        TextColumn<T>(QStringLiteral("Status"), 0, [](const T &card) { return BdoKpoStatusCaption(card.status); }));
    columns.push_back(FlagColumn<T>(QStringLiteral("Potwierdzona"), 80, [](const T &card) {
                          return PaperListDateSet(card.accepted_date);
                      }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("Kod odpadu"), 90,
                                    [](const T &card) { return PaperNameOf(card.wastecode.get()); }));
    columns.push_back(
        NumberColumn<T>(QStringLiteral("Masa dekl."), 80, 4, [](const T &card) { return card.mass; }).Sum());
    columns.push_back(
        NumberColumn<T>(QStringLiteral("Masa potw."), 80, 4, [](const T &card) { return card.corrected_mass; }).Sum());
    columns.push_back(
        TextColumn<T>(QStringLiteral("Przekazujący"), 100, [this](const T &card) { return SenderName(card); }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Oddział"), 100, [this](const T &card) { return SenderPlace(card); }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Przejmujący"), 100, [this](const T &card) { return ReceiverName(card); }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Oddział"), 100, [this](const T &card) { return ReceiverPlace(card); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Transportujący"), 100, [](const T &card) {
                          return PaperNameOf(card.carrier.get());
                      }).Hide());
    columns.push_back(
        TextColumn<T>(QStringLiteral("Nr rej."), 70, [](const T &card) { return card.car_number; }).Hide());
    columns.push_back(FlagColumn<T>(QStringLiteral("Usługi"), 55, [](const T &card) { return card.service_produced; }));
    columns.push_back(TextColumn<T>(QStringLiteral("Usługi - gmina"), 80, [](const T &card) {
                          return PaperNameOf(card.commune.get());
                      }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("Usługi - uwagi"), 100, [](const T &card) {
                          return card.service_comment.text();
                      }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("Dodatkowe dane"), 100, [](const T &card) {
                          return card.additional_info.text();
                      }).Hide());
    columns.push_back(
        TextColumn<T>(QStringLiteral("Uwagi"), 0, [](const T &card) { return card.comment.text(); }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("KEO [%]"), 55, [](const T &card) {
        return PaperRecordedShare(card.RecordedMass, card.corrected_mass);
    }));
    columns.push_back(TextColumn<T>(QStringLiteral("Wytw. [%]"), 0, [](const T &card) {
                          return PaperRecordedShare(card.ProducedMass, card.corrected_mass);
                      }).Hide());
    // Column 22 is "KEO [%]". The share is a text column, so it needs explicit right alignment to
    // read like a number.
    columns[22].Align(Qt::AlignRight | Qt::AlignVCenter);
    // One entry per column from 0 to 22: the dates are 1 and 3, the masses 9 and 10, the share 22.
    // Column 23 has no entry and falls back to the base filter through the size check.
    Filters = {fcNone, fcDate, fcNone, fcDate, fcNone, fcNone,  fcList, fcYesNo, fcList, fcMass, fcMass, fcList,
               fcList, fcList, fcList, fcList, fcNone, fcYesNo, fcNone, fcNone,  fcNone, fcNone, fcMass};
    SetColumns(std::move(columns));
    // Drops the side that the role already implies: 11 and 12 are the sender and its place, 13 and
    // 14 the receiver and its place, 15 the carrier. Role 0 loses the sender, role 1 the carrier
    // and the remaining role the receiver.
    switch (Role) {
    case 0:
        SetWidths({{11, 0}, {12, 0}, {13, 100}, {14, 100}, {15, 100}});
        break;
    case 1:
        SetWidths({{11, 100}, {12, 100}, {13, 100}, {14, 100}, {15, 0}});
        break;
    default:
        SetWidths({{11, 100}, {12, 100}, {15, 100}, {13, 0}, {14, 0}});
        break;
    }
}

// Visibility is set before the buttons are placed, as PlaceButtons gives slots to buttons that are
// not hidden. The closing call closes the gaps left when the role has changed.
void TBdoKpoIssuedListFrame::ResetFrame()
{
    KpoGivenBtn->setVisible(Role == 0);
    KpoProducedBtn->setVisible(Role == 0);
    KpoReceivedBtn->setVisible(Role == 2);
    TBdoIssuedListFrameOf<TBdoKpoRoleListFrame>::ResetFrame();
    PlaceButtons();
}

void TBdoKpoIssuedListFrame::FetchBeans()
{
    Beans = PaperKpoBF().ListBdoKpo(Role, 0, Month);
    // Role 1 shows no evidence button and goes without the sums; an empty list saves the call.
    if (!Beans.empty() && Role != 1)
        PaperKpoBF().SumRecordedMassByKpo(Beans);
}

bool TBdoKpoIssuedListFrame::CanAdd()
{
    return CanIssuePaperCards();
}

void TBdoKpoIssuedListFrame::BeforeAdd()
{
    SelectedBean = NewPaperCard<TBdoKpo>(Role);
}

void TBdoKpoIssuedListFrame::PrintSelectedBtnClick()
{
    const std::vector<TBdoKpoPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO na liście."));
        return;
    }
    TBdoKpoReportParameter parameter;
    parameter.BdoKpos = cards;
    // Disabled while the report runs, so that a second click cannot start another one. Both ways
    // out enable it again, and the exception is passed on to the button handler.
    PrintSelectedBtn->setEnabled(false);
    try {
        RunBdoKpoReport(parameter);
    } catch (...) {
        PrintSelectedBtn->setEnabled(true);
        throw;
    }
    PrintSelectedBtn->setEnabled(true);
}

// Checks in order: something is ticked, the service flag agrees (for production only), and nothing
// is recorded yet. The first failure shows its message and returns false, so callers stay silent.
bool TBdoKpoIssuedListFrame::ReadyForEvidence(const std::vector<TBdoKpoPtr> &cards, bool produced)
{
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć karty KPO"));
        return false;
    }
    if (produced)
        for (const TBdoKpoPtr &card : cards)
            if (card->service_produced != cards.front()->service_produced) {
                MainServices().ShowInfo(
                    QStringLiteral("Wszystkie KPO muszą mieć taką samą wartość pola \"świadczenie w ramach usług\""));
                return false;
            }
    // Production looks at ProducedMass, the other two actions at RecordedMass. A card already
    // handed over can thus still be produced, and the other way round.
    const QString refusal =
        produced ? FirstRecorded(cards, QStringLiteral("KPO"), [](const TBdoKpo &card) { return card.ProducedMass; })
                 : FirstRecorded(cards, QStringLiteral("KPO"), [](const TBdoKpo &card) { return card.RecordedMass; });
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return false;
    }
    return true;
}

void TBdoKpoIssuedListFrame::KpoGivenBtnClick()
{
    const std::vector<TBdoKpoPtr> cards = TickedCards();
    if (ReadyForEvidence(cards, false))
        OpenEvidenceFrame(fnBdoKpoEvidenceGivenFrame, cards, [this] { FillGrid(); });
}

void TBdoKpoIssuedListFrame::KpoReceivedBtnClick()
{
    const std::vector<TBdoKpoPtr> cards = TickedCards();
    if (ReadyForEvidence(cards, false))
        OpenEvidenceFrame(fnBdoKpoEvidenceReceivedFrame, cards, [this] { FillGrid(); });
}

// Completion goes through ResetFrame here, while the given and received actions call FillGrid.
void TBdoKpoIssuedListFrame::KpoProducedBtnClick()
{
    const std::vector<TBdoKpoPtr> cards = TickedCards();
    if (ReadyForEvidence(cards, true))
        OpenEvidenceFrame(fnBdoKpoEvidenceProducedFrame, cards, [this] { ResetFrame(); });
}

// Works on the ticked cards for the current role. The closing message is reached only if the
// service call returns without an exception.
void TBdoKpoIssuedListFrame::DeleteAllLocalClick()
{
    BdoApiKeoBFInstance().DeleteLocalKpoEntries(TickedCards(), Role);
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

void TBdoKpoIssuedListFrame::DeleteDuplicatedKpoClick()
{
    BdoApiKeoBFInstance().DeleteDuplicatedKpoEntries(TickedCards(), Role);
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

// A failure is reported through error and not by the returned list, so the caller must read error
// first. Role goes along because the same import serves all the roles of this list.
std::vector<TBdoKpoPtr> TBdoKpoIssuedListFrame::ImportCards(const QString &fileName, QString &error)
{
    TBdoKpoList cards;
    PaperKpoBF().ImportKpoSheet(Role, fileName, cards, error);
    return cards;
}

QStringList TBdoKpoIssuedListFrame::DuplicateNumbers(const std::vector<TBdoKpoPtr> &cards)
{
    return PaperKpoBF().DuplicateImportedKpoNumbers(cards);
}

void TBdoKpoIssuedListFrame::StoreCards(const std::vector<TBdoKpoPtr> &cards)
{
    PaperKpoBF().StoreImportedKpoCards(cards, true);
}

// ================================================================ paper KPOK

TBdoKpokIssuedListFrame::TBdoKpokIssuedListFrame()
{
    EditorKind = fnBdoKpokIssuedReceivedFrame;
    // The three buttons have the same caption, but the conditions in ResetFrame exclude each
    // other, so at most one is visible.
    KpokReceivedBtn = AddOwnButton(QStringLiteral("Umieść na KEOK"), [this] { KpokReceivedBtnClick(); });
    KpoGivenBtn = AddOwnButton(QStringLiteral("Umieść na KEOK"), [this] { KpoGivenBtnClick(); });
    KpokCollectedBtn = AddOwnButton(QStringLiteral("Umieść na KEOK"), [this] { KpokCollectedBtnClick(); });
    Delete = [](TBdoKpok &card) { PaperKpokBF().DeleteBdoKpok(card); };
}

// Mode 1 adds and edits cards in the transfer editor, any other mode in the received one, which is
// also what the constructor starts with.
void TBdoKpokIssuedListFrame::SetMode(int mode)
{
    TBdoIssuedListFrameOf<TBdoKpokRoleModeListFrame>::SetMode(mode);
    EditorKind = mode == 1 ? fnBdoKpokIssuedTransferFrame : fnBdoKpokIssuedReceivedFrame;
}

// Builds columns 0 to 19 in an order fixed by the numbers below. It differs from the KPO list
// after column 5, so column numbers cannot be carried over between the two.
void TBdoKpokIssuedListFrame::InitColumns()
{
    using T = TBdoKpok;
    TColumnConfigArray columns;
    AddPaperLeadingColumns<T>(columns, 45);
    columns.push_back(FlagColumn<T>(QStringLiteral("Korekta"), 0, [](const T &card) { return card.is_revised; }));
    columns.push_back(TextColumn<T>(QStringLiteral("Kod odpadu"), 85,
                                    [](const T &card) { return PaperNameOf(card.wastecode.get()); }));
    columns.push_back(NumberColumn<T>(QStringLiteral("Masa dekl."), 80, 4, [](const T &card) { return card.mass; }));
    columns.push_back(
        NumberColumn<T>(QStringLiteral("Masa potw."), 80, 4, [](const T &card) { return card.corrected_mass; }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Gmina"), 100, [](const T &card) { return PaperNameOf(card.commune.get()); }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Obszar"), 100, [](const T &card) { return card.commune_area.text(); }).Hide());
    columns.push_back(
        TextColumn<T>(QStringLiteral("Przekazujący"), 100, [this](const T &card) { return SenderName(card); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Oddział"), 100, [this](const T &card) {
        // A sender of the company without an own department has no place.
        return card.sender_type == 1 && !card.source_department ? QString() : SenderPlace(card);
    }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Przejmujący"), 100, [this](const T &card) { return ReceiverName(card); }));
    columns.push_back(
        TextColumn<T>(QStringLiteral("Oddział"), 100, [this](const T &card) { return ReceiverPlace(card); }));
    columns.push_back(TextColumn<T>(QStringLiteral("Transportujący"), 100, [](const T &card) {
                          return PaperNameOf(card.carrier.get());
                      }).Hide());
    columns.push_back(
        TextColumn<T>(QStringLiteral("Nr rej."), 80, [](const T &card) { return card.car_number; }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("Dodatkowe dane"), 100, [](const T &card) {
                          return card.additional_info.text();
                      }).Hide());
    columns.push_back(TextColumn<T>(QStringLiteral("KEOK [%]"), 55, [](const T &card) {
        return PaperRecordedShare(card.RecordedMass, card.corrected_mass);
    }));
    columns[19].Align(Qt::AlignRight | Qt::AlignVCenter);
    // One entry for each of the 20 columns: 6 is the correction flag, 8 and 9 the masses, 12 to 16
    // the parties and the carrier, 19 the share.
    Filters = {fcNone, fcDate, fcNone, fcDate, fcNone, fcNone, fcYesNo, fcList, fcMass, fcMass,
               fcList, fcNone, fcList, fcList, fcList, fcList, fcList,  fcNone, fcNone, fcMass};
    SetColumns(std::move(columns));
    // Columns 8, 12 to 16 by mode and role.
    static const int widths[2][3][6] = {
        {{0, 0, 0, 100, 100, 100}, {0, 100, 0, 100, 100, 0}, {0, 100, 0, 0, 0, 100}},
        {{70, 0, 0, 100, 100, 100}, {70, 100, 100, 100, 100, 0}, {70, 100, 100, 0, 0, 100}}};
    // A mode other than 1 uses the first block, and a role outside 0 to 2 is pulled to the nearest
    // row, so the lookup stays inside the table.
    const int(&row)[6] = widths[Mode == 1 ? 1 : 0][std::clamp(Role, 0, 2)];
    SetWidths({{8, row[0]}, {12, row[1]}, {13, row[2]}, {14, row[3]}, {15, row[4]}, {16, row[5]}});
}

void TBdoKpokIssuedListFrame::ResetFrame()
{
    KpokReceivedBtn->setVisible(Role == 0 && Mode == 0);
    KpoGivenBtn->setVisible(Role == 0 && Mode == 1);
    KpokCollectedBtn->setVisible(Role == 2);
    TBdoIssuedListFrameOf<TBdoKpokRoleModeListFrame>::ResetFrame();
    PlaceButtons();
}

void TBdoKpokIssuedListFrame::FetchBeans()
{
    // Every month: paper cards are few.
    Beans = PaperKpokBF().ListBdoKpok(Role, Mode, 0, 0);
    if (!Beans.empty() && Role != 1)
        PaperKpokBF().SumRecordedMassByKpok(Beans);
}

void TBdoKpokIssuedListFrame::BeforeAdd()
{
    auto card = NewPaperCard<TBdoKpok>(Role);
    // NewPaperCard knows the role but not the mode, so it is added here; FetchBeans lists cards by
    // both.
    card->mode = Mode;
    SelectedBean = card;
}

// Returns the ticked cards, or an empty list once it has told the user what is wrong. Callers
// therefore treat empty as "stop" and show nothing more.
std::vector<TBdoKpokPtr> TBdoKpokIssuedListFrame::ValidateKpokToEvidnece()
{
    const std::vector<TBdoKpokPtr> cards = TickedCards();
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć karty KPOK"));
        return {};
    }
    const QString refusal =
        FirstRecorded(cards, QStringLiteral("KPOK"), [](const TBdoKpok &card) { return card.RecordedMass; });
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return {};
    }
    return cards;
}

void TBdoKpokIssuedListFrame::KpokReceivedBtnClick()
{
    const std::vector<TBdoKpokPtr> cards = ValidateKpokToEvidnece();
    if (cards.empty())
        return;
    // A reminder only: it offers no choice, and the evidence frame opens once the call returns. It
    // comes after validation, so a refused selection does not show it.
    MainServices().ShowInfo(QStringLiteral("Przed umieszczeniem odbioru KPOK na KEOK w BDO należy się upewnić, że "
                                           "pracujemy na<br>głównym MPD (zazwyczaj nr 0001...)"));
    OpenEvidenceFrame(fnBdoKpokEvidenceReceivedFrame, cards, [this] { FillGrid(); });
}

void TBdoKpokIssuedListFrame::KpoGivenBtnClick()
{
    const std::vector<TBdoKpokPtr> cards = ValidateKpokToEvidnece();
    if (!cards.empty())
        OpenEvidenceFrame(fnBdoKpokEvidenceGivenFrame, cards, [this] { FillGrid(); });
}

void TBdoKpokIssuedListFrame::KpokCollectedBtnClick()
{
    const std::vector<TBdoKpokPtr> cards = ValidateKpokToEvidnece();
    if (!cards.empty())
        OpenEvidenceFrame(fnBdoKpokEvidenceCollectedFrame, cards, [this] { FillGrid(); });
}

// Passes the mode as well as the role, unlike the KPO import; as there, error has to be read
// before the cards.
std::vector<TBdoKpokPtr> TBdoKpokIssuedListFrame::ImportCards(const QString &fileName, QString &error)
{
    TBdoKpokList cards;
    PaperKpokBF().ImportKpokSheet(Role, Mode, fileName, cards, error);
    return cards;
}

QStringList TBdoKpokIssuedListFrame::DuplicateNumbers(const std::vector<TBdoKpokPtr> &cards)
{
    return PaperKpokBF().DuplicateImportedKpokNumbers(cards);
}

void TBdoKpokIssuedListFrame::StoreCards(const std::vector<TBdoKpokPtr> &cards)
{
    PaperKpokBF().StoreImportedKpokCards(cards, true);
}
