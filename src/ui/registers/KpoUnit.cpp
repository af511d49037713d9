/*
 * Shows one stored transfer card read-only and opens the register entry behind it for editing.
 * ShowBean rereads the card, then LoadSourceEntry uses the card's origin to find the single entry
 * it was made from and that entry's register card. The grids, the register number, the move combo
 * and the edit button all read those shared pointers, so the entry must be loaded before they are
 * filled. The user can move the entries to another register card, edit the entry in its own panel
 * or print, and a move or an edit refreshes what is shown. A small panel that asks for a card
 * number and hands it to a callback is also built here.
 */
#include "KpoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseKepElementUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KpoEntryParts.h"
#include "KpoListParts.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"
#include "ZseieLinesPart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using BeanEditDetail::IdOf;

// The register card kinds the origins' entries stand on.
enum TRegisterKind { rkNone, rkKeo, rkKekos, rkKezseie, rkKep };

// Maps a card's origin to the register whose entry it came from; LoadSourceEntry and
// ShowRegisterNumber both branch on the result. The special origins 8 to 12 are tested first
// because the final range 0 to 15 contains them too. For example, 10 gives rkKezseie, 13 falls
// through to rkKeo, and -1 or 16 gives rkNone.
TRegisterKind RegisterKindOf(int origin)
{
    if (origin == 8)
        return rkKekos;
    if (origin >= 9 && origin <= 11)
        return rkKezseie;
    if (origin == 12)
        return rkKep;
    return origin >= 0 && origin <= 15 ? rkKeo : rkNone;
}

// An unknown kind shares the KEO caption through the default branch, so the label is never empty.
QString RegisterCaption(TRegisterKind kind)
{
    switch (kind) {
    case rkKekos:
        return QStringLiteral("Numer KOŚ");
    case rkKezseie:
        return QStringLiteral("Numer KEZSEiE");
    case rkKep:
        return QStringLiteral("Numer KEP");
    default:
        return QStringLiteral("Numer KEO");
    }
}

// A number as the general format writes it: no thousands separators, the
// digits it needs ("1,2").
QString GeneralNumber(double value)
{
    // Built once, on the first call, and reused after that. Only the group separator is switched
    // off, so the Polish decimal comma stays: 1234.5 is written as "1234,5".
    static const QLocale locale = [] {
        QLocale polish(QLocale::Polish);
        polish.setNumberOptions(QLocale::OmitGroupSeparator);
        return polish;
    }();
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString StampText(const QDateTime &value)
{
    // A stamp at or before the start of 1970 counts as not set and shows a dash, just like an
    // invalid one.
    return value.isValid() && value.toMSecsSinceEpoch() > 0 ? FormatGridDate(value, true) : QStringLiteral("-");
}

QString YesNo(bool flag)
{
    return flag ? QStringLiteral("Tak") : QStringLiteral("Nie");
}

QString TextOrDash(const QString &text)
{
    // Only the test trims: text made of blanks becomes a dash, while other text is returned with
    // its blanks intact.
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

// A name over an address block, its lines as the memo breaks them.
QString NameAndAddress(const QString &name, const QString &address)
{
    QString text = name + QLatin1Char('\n') + address;
    // Pairs have to be replaced before lone carriage returns. In the reverse order "\r\n" would
    // turn into two line feeds and leave an empty line between address lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Appends the cards of one cached list as id and caption pairs, after reloading that list. A null
// code accepts every card; otherwise a card must carry a waste code with the same id, and cards
// without a code are left out. The caption is the display name or the bare number, depending on
// byName. Earlier candidates are kept, so the caller clears the vector first.
template <typename Card>
void AddCandidates(std::vector<std::pair<int, QString>> &candidates, int kind, const TWasteCode *code, bool byName)
{
    ReloadCachedList(kind);
    for (const auto &card : CachedList<Card>(kind))
        if (!code || (card->wastecode && card->wastecode->Id == code->Id))
            candidates.emplace_back(card->Id, byName ? card->GetDisplayName() : QString(card->number));
}

QTableWidget *NewViewGrid(QWidget *parent, const QStringList &captions, const std::vector<int> &widths)
{
    QTableWidget *grid = NewEntryGrid(parent, captions, widths);
    // The grids only display rows, so nothing in them can be selected.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setMinimumHeight(110);
    return grid;
}

} // namespace

// Finds the panel heading by type first and origin second. Type 2 ignores the origin. The other
// two types search separate tables, so an origin listed under one type finds nothing under the
// other: type 0 with origin 1 returns an empty string. ShowBean then leaves the caption as it was.
QString KpoHeading(int kpoType, int kpoOrigin)
{
    if (kpoType == 2)
        return QStringLiteral("KPO - transport");
    static const std::pair<int, const char *> transfers[] = {
        {0, "KPO - przekazanie"},
        {2, "KPO - przekazanie ZSEiE"},
        {4, "KPO - przekazanie osobie fiz. lub org."},
        {6, "KPO - przekazanie komunalnych do RIPOK"},
        {8, "KPO - zastosowane komunalne osady ściekowe"},
        {10, "KPO - przekazanie ZSEiE (KEZSEiE)"},
        {11, "KPO - przekazanie (KEZSEiE)"},
        {12, "KPO - przekazanie - stacja demontażu"},
        {13, "KPO - przekazanie ZSEiE (komunalne)"},
        {15, "KPO - przekazanie osobie fiz. lub org. (komunalne)"}};
    static const std::pair<int, const char *> receipts[] = {{1, "KPO - przyjęcie"},
                                                            {3, "KPO - przyjęcie ZSEiE"},
                                                            {5, "KPO - przyjęcie komunalnych na PSZOK"},
                                                            {7, "KPO - odbiór komunalnych"},
                                                            {9, "KPO - przyjęcie ZSEiE (KEZSEiE)"},
                                                            {14, "KPO - przyjęcie ZSEiE (komunalne)"}};
    // The tables hold UTF-8 bytes with Polish letters, so the headings are converted with
    // fromUtf8.
    if (kpoType == 0)
        for (const auto &[origin, heading] : transfers)
            if (origin == kpoOrigin)
                return QString::fromUtf8(heading);
    if (kpoType == 1)
        for (const auto &[origin, heading] : receipts)
            if (origin == kpoOrigin)
                return QString::fromUtf8(heading);
    return {};
}

// Chooses the editor panel for a KEO entry from its type, the communal flag of its card and the
// year. An unlisted type returns -1, which OpenEntryEditor treats as nothing to open.
int KeoEntryEditorOfKpo(int entryType, bool communal, int year)
{
    switch (entryType) {
    case 7:
        return communal ? fnKeoCommunalKpoFrame : fnKeoElementKpoFrame;
    case 8:
        return communal ? fnKeoElementCommunalKpoOrgFrame : fnKeoElementKpoOrgFrame;
    case 9:
        if (!communal)
            return fnKeoElementReceivedFrame;
        // The year matters only for communal entries here: 2016 still opens the older panel and
        // 2017 the newer one. EditBtnClick passes 0 when there is no current period, which also
        // selects the older panel.
        return year <= 2016 ? fnKeoCommunalReceivedKpoFrame : fnKeoCommunalReceivedKpo2017Frame;
    case 10:
        // Type 10 is split by year alone; the communal flag is not looked at.
        return year <= 2016 ? fnKeoCommunalCollectedFrame : fnKeoCommunalCollected2017Frame;
    case 12:
        return communal ? fnKeoCommunalReceivedZseieFrame : fnKeoElementReceivedZseieFrame;
    case 13:
        return communal ? fnKeoElementCommunalKpoZseieFrame : fnKeoElementKpoZseieFrame;
    default:
        return -1;
    }
}

// ================================================================ building

TKpoFrame::TKpoFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage.clear();
    const auto label = [this](const QString &caption) {
        QLabel *value = NewValueLabel(FieldsPanel);
        AddFieldRow(caption, value, false);
        return value;
    };
    // Builds a read-only memo of fixed height and can hand back its caption label. FillDestination
    // needs that label for the destination memo, because the caption changes with the period.
    const auto memo = [this](const QString &caption, QLabel **captionLabel = nullptr) {
        QPlainTextEdit *edit = NewMemoEdit(FieldsPanel, 1000, [] {});
        edit->setReadOnly(true);
        edit->setFixedHeight(72);
        QLabel *shown = AddFieldRow(caption, edit, false);
        if (captionLabel)
            *captionLabel = shown;
        return edit;
    };
    BeginColumns();
    FNumber = label(QStringLiteral("Numer karty:"));
    FDate = label(QStringLiteral("Data przekazania:"));
    FContrahent = memo(QStringLiteral("Kontrahent:"));
    FWasteCode = label(QStringLiteral("Kod odpadu:"));
    FMass = label(QStringLiteral("Masa odpadu [Mg]:"));
    FDryMass = label(QStringLiteral("Sucha masa [Mg]:"));
    FDest = memo(QStringLiteral("Miejsce przeznaczenia odpadu:"), &LDest);
    LDest->setWordWrap(true);
    LDest->setMaximumWidth(180);
    FProcess = label(QStringLiteral("Rodzaj procesu przetwarzania,\nktóremu powinien zostać\npoddany odpad"));
    FDpuReceipt = label(QStringLiteral("Wnioskuję o wydanie DPU"));
    FReceipt = label(QStringLiteral("Wnioskuję o wydanie DPO/DPR:"));
    FCommitted = new QCheckBox(QStringLiteral("Karta zatwierdzona"), FieldsPanel);
    FCommitted->setEnabled(false);
    FieldsLayout->addRow(FCommitted);
    NextColumn();
    FTransport = memo(QStringLiteral("Transport:"));
    TransportGrid = NewViewGrid(
        FieldsPanel, {QStringLiteral("Lp"), QStringLiteral("Kontrahent"), QStringLiteral("Nr rej.")}, {25, 130, 100});
    AddFieldRow(QStringLiteral("Transport:"), TransportGrid, false);
    KpoGrid = NewViewGrid(FieldsPanel, {QStringLiteral("Lp."), QStringLiteral("Data"), QStringLiteral("Masa [Mg]")},
                          {30, 90, 100});
    AddFieldRow(QStringLiteral("Przekazania:"), KpoGrid, false);
    ZseieGrid = NewViewGrid(FieldsPanel, {QStringLiteral("Lp."), QStringLiteral("Rodzaj"), QStringLiteral("Masa [Mg]")},
                            {30, 90, 100});
    AddFieldRow(QStringLiteral("ZSEiE:"), ZseieGrid, false);
    FRegister = NewValueLabel(FieldsPanel);
    ChangeKeBtn = new QPushButton(QStringLiteral("Zmień"), FieldsPanel);
    // The number and its change button share one holder widget, so the form treats them as a
    // single field with a single caption.
    auto *registerRow = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(registerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(FRegister, 1);
    row->addWidget(ChangeKeBtn);
    LRegister = AddFieldRow(QStringLiteral("Numer KEO"), registerRow, false);
    FKe = new QComboBox(FieldsPanel);
    SaveChangedKEBtn = new QPushButton(QStringLiteral("Przenieś"), FieldsPanel);
    auto *moveRow = new QWidget(FieldsPanel);
    // The variable is reused for the second row's layout; the first layout already belongs to its
    // own holder widget.
    row = new QHBoxLayout(moveRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(FKe, 1);
    row->addWidget(SaveChangedKEBtn);
    AddFieldRow(QString(), moveRow, false);
    FCreatedAt = label(QStringLiteral("Data utworzenia:"));
    FModifiedAt = label(QStringLiteral("Data zmiany:"));
    FModifiedBy = label(QStringLiteral("Zmienione przez:"));
    FCreatedBy = label(QStringLiteral("Utworzone przez:"));
    EndGroup();

    EditBtn = new QPushButton(QStringLiteral("Edytuj"), MainPanel);
    PrintBtn = new QPushButton(QStringLiteral("Drukuj"), MainPanel);
    for (QPushButton *button : {ChangeKeBtn, SaveChangedKEBtn, EditBtn, PrintBtn}) {
        SetTag(button, 1);
        button->setFixedSize(90, 30);
    }
    AddBottomButton(EditBtn);
    AddBottomButton(PrintBtn);
    // The card is not edited in this view, so the inherited save button has no role. ShowBean
    // hides it again after the base class has run.
    SaveBeanBtn->hide();
    connect(EditBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { EditBtnClick(); }); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    connect(ChangeKeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ChangeKeBtnClick(); }); });
    connect(SaveChangedKEBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveChangedKEBtnClick(); }); });
    // The activated signal comes only from a choice made by the user. Filling the combo in code
    // therefore does not run this handler, and FillMoveCombo sets the button's look itself.
    connect(FKe, &QComboBox::activated, this, [this] { FKeItemSelectionChanged(); });
    resize(900, 640);
}

// Enables printing again after the base reset; the next ShowBean decides it anew from the card's
// own state.
void TKpoFrame::ResetFrame()
{
    TBeanEditFrameOf<TKpo>::ResetFrame();
    PrintBtn->setEnabled(true);
}

// ================================================================ showing

void TKpoFrame::ShowBean(const TBeanPtr &bean)
{
    // Displays the given card and remembers it in ListBean, so that EntryEditorSaved can show the
    // same object again. A null card stops after the base class has been called, leaving the
    // fields below untouched.
    const TKpoPtr card = std::static_pointer_cast<TKpo>(bean);
    ListBean = card;
    m_gone = false;
    if (card && card->Id > 0) {
        // The id is kept aside because the reread signals a missing record by setting the card's
        // Id to 0. It is then put back, so the list's object keeps its identity, and m_gone
        // records the loss.
        const int id = card->Id;
        DataDao()->GetKpo(card);
        if (card->Id == 0) {
            // Another workstation deleted it: the list's values are all there is.
            card->Id = id;
            m_gone = true;
        }
    }
    // The view shows the list's card itself: it is never edited here.
    TBeanEditFrame::ShowBean(card);
    SaveBeanBtn->hide();
    if (!card)
        return;
    TKpo &k = *card;
    if (k.wastecode && !k.wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*k.wastecode);
    // Has to run before the grids, the register number, the move candidates and the edit button,
    // which all depend on the entry found here. For a card that is gone it finds none, so the edit
    // and change buttons stay hidden.
    LoadSourceEntry();

    if (const QString heading = KpoHeading(k.kpo_type, k.kpo_origin); !heading.isEmpty())
        CaptionLabel->setText(heading);
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    FNumber->setText(k.number);
    const QString year = current ? current->period_name.text() : QString::number(k.date.date().year());
    // A monthly card shows its month and the year instead of a day. The year is the current
    // period's name, or the year of the card's date when no period is set.
    FDate->setText(k.monthly ? k.month.text() + QLatin1Char(' ') + year : DateCellText(k.date.date()));
    FContrahent->setPlainText(k.contrahent ? k.contrahent->longname.text() : QString());
    ShowBeanInLabel(FWasteCode, k.wastecode.get());
    FMass->setText(GeneralNumber(k.mass));
    // Dry mass is shown only for waste codes that call for it; a value of zero then appears as a
    // dash.
    SetFieldVisible(FDryMass, k.wastecode && k.wastecode->dry_mass);
    FDryMass->setText(k.dry_mass > 0 ? GeneralNumber(k.dry_mass) : QStringLiteral("-"));
    FillDestination();
    // The recycling method wins if both methods are set; with neither, a dash is shown.
    FProcess->setText(k.recycling_method  ? k.recycling_method->symbol.text()
                      : k.disposal_method ? k.disposal_method->symbol.text()
                                          : QStringLiteral("-"));
    // Without a current period the card is laid out as for era 4. That hides both request fields,
    // since one needs era 2 or 3 and the other era 0 or 1.
    const int era = current ? PeriodEra(*current) : 4;
    SetFieldVisible(FDpuReceipt, era == 2 || era == 3);
    // With the KpoHideDpu setting on, a dash replaces the answer, whatever the card holds.
    FDpuReceipt->setText(Settings().KpoHideDpu ? QStringLiteral("-") : YesNo(k.dpu_receipt));
    SetFieldVisible(FReceipt, era <= 1);
    FReceipt->setText(YesNo(k.receipt));
    FillTransport();
    FillGrids();
    FCommitted->setChecked(k.commited);
    ShowRegisterNumber();
    // The order of these steps matters: the candidates depend on the loaded entry, the combo is
    // filled from the candidates, and the change button is shown according to how many there are.
    LoadMoveCandidates();
    FillMoveCombo();
    UpdateChangeButton();
    // Each newly shown card starts with the move row closed, even if it was left open on the
    // previous one.
    ShowMoveRow(false);
    EditBtn->setVisible(HasSourceEntry());
    PrintBtn->setEnabled(k.ReadyForPrint());
}

// Fills the destination memo and its caption according to the period's era. Up to era 1 it is the
// card's own destination text. Later a custom owner address comes first, then the current company
// and department for type 1, and otherwise the other party of the transfer.
void TKpoFrame::FillDestination()
{
    const TKpo &k = *Bean();
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    const int era = current ? PeriodEra(*current) : 4;
    if (era <= 1) {
        LDest->setText(QStringLiteral("Miejsce przeznaczenia odpadu:"));
        FDest->setPlainText(k.dest);
        return;
    }
    // From 2015 the card names the holder the waste goes to.
    LDest->setText(QStringLiteral("Posiadacz odpadów, któremu należy przekazać odpad:"));
    QString text;
    if (k.custom_owner) {
        text = k.custom_owner_address;
    } else if (k.kpo_type == 1) {
        const TWorkingContext &context = WorkingContext();
        text = NameAndAddress(context.CurrentCompany ? context.CurrentCompany->longname.text() : QString(),
                              context.CurrentDepartment ? context.CurrentDepartment->AddressBlock() : QString());
    } else {
        // On a type 2 card the waste goes to the receiver; on the remaining types the holder is
        // the contractor. The holder and its department are picked by the same test, so they
        // always belong together.
        const TContrahentPtr &holder = k.kpo_type == 2 ? k.receiver : k.contrahent;
        const TContrahentDepPtr &dep = k.kpo_type == 2 ? k.receiver_dep : k.contrah_dep;
        // Without a chosen department the holder's own address is used. With no holder at all the
        // memo is left empty.
        if (holder)
            text = NameAndAddress(holder->longname, dep ? dep->AddressBlock() : holder->AddressBlock());
    }
    FDest->setPlainText(text);
}

// Shows who carries the waste, as text for one carrier or as a grid for several. The meaning of
// transport_type depends on the card type: 0 is the current company on every card, but 1 is the
// contractor on types 0 and 1 and the listed carriers on type 2. A combination not handled here
// leaves the text empty.
void TKpoFrame::FillTransport()
{
    const TKpo &k = *Bean();
    QString text;
    bool grid = false;
    const bool registerCard = k.kpo_type == 0 || k.kpo_type == 1;
    if (k.transport_type == 0) {
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        text = company ? company->longname.text() : QString();
    } else if (registerCard && k.transport_type == 1) {
        text = k.contrahent ? k.contrahent->longname.text() : QString();
    } else if ((registerCard && k.transport_type == 2) || (k.kpo_type == 2 && k.transport_type == 1)) {
        // No carriers give a dash, one gives its long name, and two or more switch to the grid.
        if (k.carriers.empty())
            text = QStringLiteral("-");
        else if (k.carriers.size() == 1)
            text = k.carriers.front() ? k.carriers.front()->longname.text() : QString();
        else
            grid = true;
    }
    FTransport->setPlainText(text);
    SetFieldVisible(FTransport, !grid);
    SetFieldVisible(TransportGrid, grid);
    // Setting zero rows when the grid is unused also drops the carriers of the card shown before.
    TransportGrid->setRowCount(grid ? int(k.carriers.size()) : 0);
    if (!grid)
        return;
    for (int row = 0; row < int(k.carriers.size()); ++row) {
        const TContrahentPtr &carrier = k.carriers[std::size_t(row)];
        SetEntryGridCell(TransportGrid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(TransportGrid, row, 1, carrier ? carrier->short_name.text() : QString());
        // The list of vehicle numbers may be shorter than the list of carriers; a carrier without
        // a number gets an empty cell.
        SetEntryGridCell(TransportGrid, row, 2,
                         std::size_t(row) < k.carrier_car_numbers.size() ? k.carrier_car_numbers[std::size_t(row)]
                                                                         : QString(),
                         Qt::AlignRight);
        SetEntryGridCell(TransportGrid, row, 3, QString::number(carrier ? carrier->Id : 0));
    }
}

// Fills the partial transfers and the equipment lines, skipping deleted ones in both. Each grid is
// hidden when the card has no such part, and is still refilled with no rows, so nothing from an
// earlier card remains.
void TKpoFrame::FillGrids()
{
    const TKpo &k = *Bean();
    // A month of deliveries, except on equipment cards and communal transfers.
    const bool transfers = k.monthly && !k.zseie && !(k.communal && k.kpo_type == 0);
    SetFieldVisible(KpoGrid, transfers);
    std::vector<TKpoElementPtr> live;
    if (transfers)
        for (const TKpoElementPtr &element : k.elements)
            if (!element->Deleted)
                live.push_back(element);
    // Rows are counted after the deleted transfers are dropped, so the ordinal numbers have no
    // gaps: with the second of three deleted, the grid shows 1 and 2.
    KpoGrid->setRowCount(int(live.size()));
    for (int row = 0; row < int(live.size()); ++row) {
        const TKpoElement &element = *live[std::size_t(row)];
        SetEntryGridCell(KpoGrid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(KpoGrid, row, 1, DateCellText(element.date.date()));
        SetEntryGridCell(KpoGrid, row, 2, FormatGridNumber(element.mass, 4), Qt::AlignRight);
        SetEntryGridCell(KpoGrid, row, 3, QString::number(element.Id));
    }
    // The equipment of the entry the card was made from.
    const bool equipment = k.zseie && k.kpo_origin != 11;
    // Cards of origin 11 have their entry in ZseieManagedEntry, which is not a source of lines
    // here, so the grid is hidden for them.
    SetFieldVisible(ZseieGrid, equipment);
    TZseieElementList lines;
    // At most one of these entries is set, because LoadSourceEntry clears them all and then fills
    // the one matching the origin. With neither set the grid gets no lines.
    const TZseieElementList *source = KeoEntry     ? &KeoEntry->zseie_elements
                                      : ZseieEntry ? &ZseieEntry->zseie_elements
                                                   : nullptr;
    if (equipment && source)
        for (const TZseieElementPtr &line : *source)
            if (!line->Deleted)
                lines.push_back(line);
    FillZseieLineRows(ZseieGrid, lines, false);
}

// ================================================================ the entry the card was made from

bool TKpoFrame::HasSourceEntry() const
{
    // True when LoadSourceEntry found the entry itself. The register card is not checked, so a
    // true result does not promise that one was loaded too.
    return KeoEntry || KekosEntry || ZseieEntry || ZseieManagedEntry || KepEntry;
}

// Gives the id of the register card the source entry stands on, or 0 without an entry.
// FillMoveCombo uses it to preselect the present card and FKeItemSelectionChanged to tell whether
// another one is chosen.
int TKpoFrame::SourceCardId() const
{
    if (KeoEntry)
        return IdOf(KeoEntry->keo.get());
    if (KekosEntry)
        return IdOf(KekosCard.get());
    if (ZseieEntry || ZseieManagedEntry)
        return IdOf(ZseieCard.get());
    if (KepEntry)
        return IdOf(KepCard.get());
    return 0;
}

// Finds and loads the register entry the card was made from, together with that entry's card. The
// origin selects the register, and the lookup goes by the id of the transfer card. Where no entry
// is found its pointer stays null, which the rest of the panel takes as having no source.
void TKpoFrame::LoadSourceEntry()
{
    // Everything is cleared before the early return, so a missing or deleted card cannot keep the
    // entry of the one shown before it.
    KeoEntry.reset();
    KekosEntry.reset();
    KekosCard.reset();
    ZseieEntry.reset();
    ZseieManagedEntry.reset();
    ZseieCard.reset();
    KepEntry.reset();
    KepCard.reset();
    const TKpoPtr card = Bean();
    if (!card || m_gone)
        return;
    TDataDao &dao = *DataDao();
    switch (RegisterKindOf(card->kpo_origin)) {
    case rkKekos: {
        const int id = dao.GetKekosElementIdsByKpo(card->Id);
        // The search goes from the entry to its card: first the entry's id, then the card that
        // holds it. An id of 0 or less means there is no entry.
        KekosCard = id > 0 ? dao.LookupKekos(dao.GetKekosIdOfElement(id)) : nullptr;
        if (!KekosCard)
            break;
        dao.GetKekos(KekosCard);
        // The entry is taken from the loaded card's own list where possible, so that the card and
        // the editor work on one object. Only if it is not in the list is a new object with that
        // id made.
        KekosEntry = BeanWithId(KekosCard->elements, id);
        if (!KekosEntry) {
            KekosEntry = std::make_shared<TKekosElement>();
            KekosEntry->Id = id;
        }
        dao.GetKekosElement(KekosEntry);
        // Points the entry at the very card object shown here, in this branch as in the others, so
        // the entry's editor and this view share one card. It is done after the load, so that
        // loading cannot replace the link.
        KekosEntry->kpo = card;
        break;
    }
    case rkKezseie: {
        const int id = dao.FindKezseieEntryIdByKpo(card->Id);
        if (id <= 0)
            break;
        // Origin 11 stands on a managed entry, while 9 and 10 stand on a collected one. The two
        // have different types and loaders, so only one of the pointers is set.
        if (card->kpo_origin == 11) {
            ZseieManagedEntry = std::make_shared<TKezseieManaged>();
            ZseieManagedEntry->Id = id;
            dao.LoadKezseieManaged(*ZseieManagedEntry);
            ZseieManagedEntry->kpo = card;
            // The entry's link to its card has to be locked to be used. Keeping the result in
            // ZseieCard holds the card alive while it is shown.
            ZseieCard = ZseieManagedEntry->kezseie.lock();
        } else {
            ZseieEntry = std::make_shared<TKezseieElement>();
            ZseieEntry->Id = id;
            dao.LoadKezseieCollected(*ZseieEntry);
            ZseieEntry->kpo = card;
            ZseieCard = ZseieEntry->kezseie.lock();
        }
        if (ZseieCard)
            dao.LoadKezseieActivities(ZseieCard, false);
        break;
    }
    case rkKep: {
        const int id = dao.FindKepManagedIdByKpo(card->Id);
        if (id <= 0)
            break;
        KepEntry = std::make_shared<TKepManaged>();
        KepEntry->Id = id;
        dao.LoadKepManaged(KepEntry);
        KepEntry->kpo = card;
        KepCard = KepEntry->kep;
        if (KepCard)
            dao.LoadKepCardContent(KepCard, false);
        break;
    }
    case rkKeo: {
        const int id = dao.FindKeoElementIdByKpo(card->Id);
        if (id <= 0)
            break;
        // Only the id is set before the load; the details, including the KEO card read later
        // through the entry, are filled in by the call.
        KeoEntry = std::make_shared<TKeoElement>();
        KeoEntry->Id = id;
        dao.LoadKeoElementDetails(KeoEntry, true);
        KeoEntry->kpo = card;
        break;
    }
    default:
        break;
    }
}

// Writes the number of the source entry's card under the caption of its register, or a dash when
// either is missing. The caption follows the origin alone, so it is right even when no entry was
// found.
void TKpoFrame::ShowRegisterNumber()
{
    const TKpo &k = *Bean();
    const TRegisterKind kind = RegisterKindOf(k.kpo_origin);
    LRegister->setText(RegisterCaption(kind));
    QString number = QStringLiteral("-");
    if (KeoEntry && KeoEntry->keo)
        number = KeoEntry->keo->GetDisplayName();
    else if (KekosEntry && KekosCard)
        number = KekosCard->number;
    else if ((ZseieEntry || ZseieManagedEntry) && ZseieCard)
        number = ZseieCard->number;
    else if (KepEntry && KepCard)
        number = KepCard->number;
    FRegister->setText(number);
    // The creation and change stamps are taken from KEO entries only, so the four fields are
    // hidden for the other registers.
    const bool stamps = kind == rkKeo && KeoEntry;
    for (QLabel *stamp : {FCreatedAt, FModifiedAt, FModifiedBy, FCreatedBy})
        SetFieldVisible(stamp, stamps);
    if (!stamps)
        return;
    FCreatedAt->setText(StampText(KeoEntry->CreatedAt));
    FModifiedAt->setText(StampText(KeoEntry->ModifiedAt));
    FModifiedBy->setText(TextOrDash(KeoEntry->ModifiedBy));
    FCreatedBy->setText(TextOrDash(KeoEntry->CreatedBy));
}

// ================================================================ moving the entries to another card

void TKpoFrame::LoadMoveCandidates()
{
    // Collects the register cards the entries may be moved to, always from the register of the
    // card's origin. Some origins match by waste code as well, others accept every card of the
    // register. Origins 13 and 14, and 5 after 2016, match no branch and leave the list empty, so
    // no move is offered.
    MoveCandidates.clear();
    const TKpo &k = *Bean();
    const TWasteCode *code = k.wastecode.get();
    const int origin = k.kpo_origin;
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    // Without a current period the year is 0, which counts as 2016 or earlier for origin 5.
    const int year = current ? PeriodYear(*current) : 0;
    if (origin >= 0 && origin <= 4) {
        AddCandidates<TKeo>(MoveCandidates, clkKeoCards, code, true);
    } else if (origin == 8) {
        AddCandidates<TKekos>(MoveCandidates, clkKekosCards, nullptr, false);
    } else if (origin == 9 || origin == 10) {
        AddCandidates<TKezseie>(MoveCandidates, clkKezseieCards, code, false);
    } else if (origin == 11) {
        AddCandidates<TKezseie>(MoveCandidates, clkKezseieCards, nullptr, false);
    } else if (origin == 12) {
        AddCandidates<TKep>(MoveCandidates, clkKepCards, nullptr, false);
    } else if (origin == 6 || origin == 7 || origin == 15 || (origin == 5 && year <= 2016)) {
        // The collection cards of the code and of the commune of the entry's card.
        const TKeo *own = KeoEntry ? KeoEntry->keo.get() : nullptr;
        // The commune comes from the entry's own card, which is why the entry must be loaded
        // first. Without a card the commune is taken as 0.
        const int commune = own ? IdOf(own->commune.get()) : 0;
        ReloadCachedList(clkCommunalKeoCards0);
        for (const TKeoPtr &card : CachedList<TKeo>(clkCommunalKeoCards0))
            if (card->communal_keo_type == 0 && code && card->wastecode && card->wastecode->Id == code->Id &&
                IdOf(card->commune.get()) == commune)
                MoveCandidates.emplace_back(card->Id, card->GetDisplayName());
    }
}

void TKpoFrame::FillMoveCombo()
{
    // Rebuilds the combo with the card id as each item's data and selects the card the entry
    // stands on now. The save button returns to its plain look, because no other card has been
    // chosen yet.
    FKe->clear();
    const int source = SourceCardId();
    for (const auto &[id, caption] : MoveCandidates) {
        FKe->addItem(caption, id);
        if (id == source)
            FKe->setCurrentIndex(FKe->count() - 1);
    }
    ApplyGlowButtonTheme(SaveChangedKEBtn, 1);
}

// The change button needs an entry to move and more than one candidate, since a single candidate
// is normally the card the entry already stands on.
void TKpoFrame::UpdateChangeButton()
{
    ChangeKeBtn->setVisible(HasSourceEntry() && MoveCandidates.size() > 1);
}

// Hides or shows the holder row as well as the two controls in it, so that a closed row takes up
// no place in the form.
void TKpoFrame::ShowMoveRow(bool shown)
{
    SetFieldVisible(FKe->parentWidget(), shown);
    FKe->setVisible(shown);
    SaveChangedKEBtn->setVisible(shown);
}

void TKpoFrame::ChangeKeBtnClick()
{
    ShowMoveRow(true);
}

// Highlights the save button only while the chosen card differs from the present one; choosing the
// present card again removes the highlight.
void TKpoFrame::FKeItemSelectionChanged()
{
    const bool other = FKe->currentIndex() >= 0 && FKe->currentData().toInt() != SourceCardId();
    ApplyGlowButtonTheme(SaveChangedKEBtn, other ? 2 : 1);
}

// Moves the card's entries to the chosen register card, then reads the source entry again. Without
// that reread the register number and the combo's selection would still come from the old card.
// The candidates are not collected again, only the combo is rebuilt from them.
void TKpoFrame::SaveChangedKEBtnClick()
{
    if (FKe->currentIndex() < 0 || !Bean())
        return;
    DataDao()->MoveKpoEntriesToCard(*Bean(), FKe->currentData().toInt());
    ShowMoveRow(false);
    LoadSourceEntry();
    FillMoveCombo();
    ShowRegisterNumber();
}

// ================================================================ editing and printing

void TKpoFrame::EditBtnClick()
{
    // Opens the editor that fits the card's origin. Origins 8 to 12 each have a fixed panel; all
    // others go on to the KEO entry, whose type, card and year decide the panel.
    if (!HasSourceEntry())
        return;
    switch (Bean()->kpo_origin) {
    case 8:
        OpenEntryEditor(fnKekosElementManageFrame, KekosEntry);
        return;
    case 9:
        OpenEntryEditor(fnKezseieReceivedZseieFrame, ZseieEntry);
        return;
    case 10:
        OpenEntryEditor(fnKezseieKpoZseieFrame, ZseieEntry);
        return;
    case 11:
        OpenEntryEditor(fnKezseieManagedKpoFrame, ZseieManagedEntry);
        return;
    case 12:
        OpenEntryEditor(fnKepManagedKpoFrame, KepEntry);
        return;
    default:
        break;
    }
    if (!KeoEntry)
        return;
    const TKeo *card = KeoEntry->keo.get();
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    // A KEO entry without a card is treated as not communal.
    OpenEntryEditor(KeoEntryEditorOfKpo(KeoEntry->type, card && card->communal, current ? PeriodYear(*current) : 0),
                    KeoEntry);
}

// Opens an entry editor above this view and connects it back. The panel must be opened before it
// can be fetched as the top frame, and its links and hooks are set before the entry is shown in
// it. A negative panel number or a null entry does nothing.
void TKpoFrame::OpenEntryEditor(int frame, const TBeanPtr &entry)
{
    if (frame < 0 || !entry)
        return;
    // The entry's editors offer the contractors as they are now.
    ReloadCachedList(clkContrahents);
    MainServices().OpenChildFrame(frame);
    // An editor not built yet shows the "not available" panel.
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // Links to a list or an owner record are cleared, because the editor is opened from this view
    // and not from a register card.
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    // The vehicle card's hooks are the card's: stored from here, the entry is on no card shown.
    if (auto *kep = dynamic_cast<TBaseKepElementFrame<TKepManaged> *>(editor))
        kep->Hooks = {};
    // After a save, control comes back to this view, which must still exist at that moment because
    // the callback holds a plain pointer to it.
    editor->OnSaved = [this] { EntryEditorSaved(); };
    editor->ShowBean(entry);
    // The entry is no row of a card shown here: no previous and next.
    editor->EditExisting = false;
    MainServices().UpdateRecordNavigation();
}

// Shows the remembered card again, which rereads both the card and its entry, and then tells
// whoever opened this view that something was saved.
void TKpoFrame::EntryEditorSaved()
{
    ShowBean(ListBean);
    CallOnSaved();
}

void TKpoFrame::PrintBtnClick()
{
    // The button is disabled while printing so that a second click cannot start another print. It
    // is enabled again on success and on failure, and an exception is passed on to the caller.
    PrintBtn->setEnabled(false);
    try {
        PrintKpoAlone(Bean(), &RunKpoReport);
    } catch (...) {
        PrintBtn->setEnabled(true);
        throw;
    }
    PrintBtn->setEnabled(true);
}

// ================================================================ panel 106

TEditNumberFrame::TEditNumberFrame()
{
    resize(360, 150);
    CaptionLabel = new QLabel(QStringLiteral("Edycja numeru karty"), MainPanel);
    QFont font = CaptionLabel->font();
    font.setBold(true);
    CaptionLabel->setFont(font);
    CaptionLabel->setGeometry(20, 12, 320, 24);
    FNumber = new QLineEdit(MainPanel);
    FNumber->setMaxLength(100);
    FNumber->setGeometry(20, 48, 320, 28);
    ConfirmBtn = new QPushButton(QStringLiteral("Zatwierdź"), MainPanel);
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    ConfirmBtn->setGeometry(160, 96, 85, 30);
    CancelBtn->setGeometry(255, 96, 85, 30);
    for (QPushButton *button : {ConfirmBtn, CancelBtn})
        SetTag(button, 1);
    connect(ConfirmBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ConfirmBtnClick(); }); });
    // Cancelling closes the panel without calling the callback or changing Result.
    connect(CancelBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

// Prepares the panel for one use: the caption, the number to start from and the action to run on
// confirmation. It replaces the callback of the previous use, so it should be called each time the
// panel is opened.
void TEditNumberFrame::Setup(const QString &caption, const QString &number,
                             std::function<void(const QString &)> confirmed)
{
    CaptionLabel->setText(caption);
    FNumber->setText(number);
    m_confirmed = std::move(confirmed);
}

// Stores the typed text in Result before running the callback, so both hold the same value. The
// text is passed on as typed, neither trimmed nor checked for being empty, and the panel is not
// closed here.
void TEditNumberFrame::ConfirmBtnClick()
{
    Result = FNumber->text();
    if (m_confirmed)
        m_confirmed(Result);
}
