/*
 * Holds what the PSZOK receipt editors share: helpers for the commune combo, the waste code
 * choice, the card combo and the printing, then the base frame of a receipt and the template base
 * of a line's editor. A commune or card is never read from a combo's text: the row leads back to a
 * position in a list, so list and combo must be filled together. In the receipt frame FinishLines
 * comes after the grid exists, because it hooks the grid and creates the total label and print
 * button that later calls use. In the line frame the chosen code lives in m_code, and a filling
 * flag keeps change checks quiet while a line is being shown.
 */
#include "PszokCollectParts.h"

#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

// Fills the combo and selects the receipt's commune. The result is non-null only when the receipt
// has no commune and the list holds exactly one: the caller then has to take it itself, because
// setting the index in code does not emit activated. With a commune already set, or with several
// to choose from, it returns null.
TCommuneInfoPtr ShowPszokCommuneChoice(QComboBox *combo, const TCommunePtr &commune)
{
    ReloadCachedList(clkCommuneInfos);
    PopulateCommuneInfoCombo(combo, false, {});
    const TCommuneInfoList &infos = CachedList<TCommuneInfo>(clkCommuneInfos);
    int position = -1;
    TCommuneInfoPtr taken;
    if (commune) {
        for (std::size_t i = 0; i < infos.size(); ++i)
            if (infos[i]->commune && infos[i]->commune->Id == commune->Id)
                position = int(i);
    } else if (infos.size() == 1) {
        position = 0;
        taken = infos[0];
    }
    combo->setCurrentIndex(-1);
    // A row need not stand at its list position, so the row is found by the position stored in its
    // item data. If nothing matched, position stays -1 and the combo stays without a selection.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, ComboListPositionRole).toInt() == position)
            combo->setCurrentIndex(i);
    return taken;
}

// Reads the position from the combo but the info from the cached list as it is now, so the combo
// must be refilled whenever that list is reloaded. No selection or a position out of range gives
// null.
TCommuneInfoPtr ChosenPszokCommuneInfo(const QComboBox *combo)
{
    const TCommuneInfoList &infos = CachedList<TCommuneInfo>(clkCommuneInfos);
    const int position = ComboListPosition(combo);
    return position >= 0 && position < int(infos.size()) ? infos[std::size_t(position)] : nullptr;
}

QPushButton *NewPszokPrintButton(QWidget *parent, std::function<int()> receiptId)
{
    auto *button = new QPushButton(QStringLiteral("Drukuj..."), parent);
    QObject::connect(button, &QPushButton::clicked, button, [button, receiptId] {
        RunButtonHandler([button, receiptId] {
            const int id = receiptId();
            // An unsaved receipt has no id to print by, so the click ends here.
            if (id <= 0)
                return;
            button->setEnabled(false);
            TPszokCollectReportParameter parameter;
            parameter.PszokCollectId = id;
            RunPszokCollectReport(parameter);
            button->setEnabled(true);
        });
    });
    return button;
}

// Puts a check before the grid's own add button. Call it once per grid: the disconnect reaches
// only connections whose receiver is the grid, while the new one belongs to the owner, so a second
// call would add a line twice per click.
void GuardPszokLineAdding(TElementGrid *grid, QWidget *owner, std::function<bool()> communeChosen)
{
    QObject::disconnect(grid->AddBtn, &QPushButton::clicked, grid, nullptr);
    QObject::connect(grid->AddBtn, &QPushButton::clicked, owner, [grid, communeChosen] {
        RunButtonHandler([grid, communeChosen] {
            if (!communeChosen()) {
                MainServices().ShowInfo(QStringLiteral("Należy wybrać PSZOK"));
                return;
            }
            grid->AddElement();
        });
    });
}

// Null and codes below level 2 are refused silently; a code that is not communal is refused with a
// message telling the user how to find the right ones.
bool AcceptPszokWasteCode(const TWasteCodePtr &code)
{
    // A chapter or group is no code.
    if (!code || code->level < 2)
        return false;
    if (!code->communal) {
        MainServices().ShowInfo(QStringLiteral(
            "Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać właściwe kody"));
        return false;
    }
    return true;
}

TBeanList PszokWasteCodeSearchBeans()
{
    TBeanList codes;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->level >= 2)
            codes.push_back(code);
    return codes;
}

void ConnectPszokWasteCodeChooser(QPushButton *button, QWidget *owner, std::function<bool(const TWasteCodePtr &)> take)
{
    QObject::connect(button, &QPushButton::clicked, owner, [take] {
        MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
        OnWasteCodeChosen() = [take] {
            RunButtonHandler([take] {
                // A refused code leaves the chooser open, so the user can pick another at once.
                if (take(ChosenWasteCode()))
                    MainServices().CloseChildFrame();
            });
        };
    });
}

// Runs the save with the flag raised. One line already synchronized stops the whole save before
// the flag is touched. The flag is lowered on success and on an exception alike, otherwise the
// next ordinary save would also count as local. Every bean passed in must be a TNewKeoElement,
// since the cast is unchecked.
void SaveBdoLinesLocally(const TBeanList &shown, bool &locally, const std::function<void()> &save)
{
    for (const TBeanPtr &bean : shown)
        if (static_cast<const TNewKeoElement &>(*bean).bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
            return;
        }
    locally = true;
    try {
        save();
    } catch (...) {
        locally = false;
        throw;
    }
    locally = false;
}

// Row i stands for cards[i], which ChosenCard relies on. With no cards a single row shows the
// given text, and its index 0 lies outside the empty list, so it reads back as no card.
void FillPszokCardCombo(QComboBox *combo, const TKeoList &cards, int keptId, const QString &none)
{
    combo->clear();
    if (cards.empty()) {
        combo->addItem(none);
        combo->setCurrentIndex(0);
        return;
    }
    // A single card is preselected whatever keptId says. With cards 7 and 9, keptId 9 gives index
    // 1, while keptId 5 gives -1 and the user has to choose.
    int index = cards.size() == 1 ? 0 : -1;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        combo->addItem(cards[i]->EffectiveNumber());
        if (cards[i]->Id == keptId)
            index = int(i);
    }
    combo->setCurrentIndex(index);
}

QString ReceivedLineCodeText(const TKeoElement &line)
{
    return line.WasteCode ? line.WasteCode->GetDisplayName() : QString();
}

// Prefers the name of the stock product; a deleted stock entry, a missing product or a hidden one
// falls back to the waste code's text.
QString ReceivedLineText(const TKeoElement &line)
{
    const TWarehouseDocumentElementPtr &stock = line.warehouse_element;
    if (stock && !stock->Deleted && stock->product && !stock->product->is_hidden)
        return stock->product->GetDisplayName();
    return ReceivedLineCodeText(line);
}

// Copies the line together with its kpo and stock entry, so that edits to those two in the copy do
// not reach the source line. The bean must be a TKeoElement.
TBeanPtr CloneReceivedLine(const TBean &bean)
{
    auto line = std::make_shared<TKeoElement>(static_cast<const TKeoElement &>(bean));
    if (line->kpo)
        line->kpo = std::make_shared<TKpo>(*line->kpo);
    if (line->warehouse_element)
        line->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*line->warehouse_element);
    return line;
}

// Four decimals with a Polish comma: 1.5 becomes "1,5000".
QString PszokMassText(double mass)
{
    return QLocale(QLocale::Polish).toString(mass, 'f', 4);
}

// ================================================================ the receipt's editor

TPszokReceiptFrame::TPszokReceiptFrame(const QString &communeCaption, const QString &nameCaption)
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Przyjęcie do PSZOK"));
    NumberingKind = 16;
    FDate = AddDateField(QStringLiteral("Data"), &TPszokCollect::date);
    FNumber = AddTextField(QStringLiteral("Numer"), &TPszokCollect::number);
    NumberEdit = FNumber;

    FCommune = new QComboBox(FieldsPanel);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    // Activated fires only on a user's choice, so showing a receipt does not run this handler; the
    // field's show step takes a lone commune by itself.
    connect(FCommune, &QComboBox::activated, this, [this] {
        TakeCommuneInfo(ChosenInfo());
        CheckModified();
    });
    AddCustomField(
        communeCaption, FCommune, true,
        [this](const TBean &bean) {
            if (const TCommuneInfoPtr taken = ShowPszokCommuneChoice(FCommune, Of(bean).commune))
                TakeCommuneInfo(taken);
        },
        [this](TBean &bean) {
            // With nothing chosen the receipt keeps the commune it has, and the check below
            // likewise reports no change.
            if (const TCommunePtr commune = ChosenCommune())
                Of(bean).commune = commune;
        },
        [this](const TBean &bean) {
            const TCommunePtr commune = ChosenCommune();
            return commune && commune->Id != IdOf(Of(bean).commune);
        });

    BeginGroup(QStringLiteral("Przekazujący odpad"));
    Contrahent = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."));
    AddCustomField(
        nameCaption, Contrahent, false, [this](const TBean &bean) { Contrahent->Take(Of(bean).contrahent); },
        [this](TBean &bean) { Of(bean).contrahent = Contrahent->Chosen; },
        [this](const TBean &bean) { return Contrahent->ChosenId() != IdOf(Of(bean).contrahent); });
}

// Called by the derived editor once WasteGrid exists and its own OnChanged is set: that handler is
// wrapped here, and assigning a new one later would drop the total's refresh.
void TPszokReceiptFrame::FinishLines(std::function<bool()> hasAddress)
{
    WasteGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    WasteGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kod na liście");
    const auto changed = WasteGrid->OnChanged;
    WasteGrid->OnChanged = [this, changed] {
        ShowTotal();
        if (changed)
            changed();
    };
    GuardPszokLineAdding(WasteGrid, this, [this] { return ChosenCommune() != nullptr; });
    FMassL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FMassL, false);
    PrintBtn = NewPszokPrintButton(this, [this] { return Bean() ? Bean()->Id : 0; });
    AddBottomButton(PrintBtn);
    FollowSavedState(PrintBtn);

    // Only what the grid shows counts: a removed line is no longer the user's to mend.
    AddRule(
        FMassL, [this] { return LiveMass() > 0; }, QStringLiteral("Masa musi być większa niż 0"));
    AddRule(
        FCommune, [this] { return ChosenCommune() != nullptr; }, QStringLiteral("Należy wybrać gminę"));
    // Either a contractor or an address is enough; the address check comes from the derived
    // editor.
    AddRule(
        Contrahent, [this, hasAddress] { return Contrahent->Chosen || hasAddress(); },
        QStringLiteral("Należy wybrać kontrahenta lub posesję"));
}

void TPszokReceiptFrame::ResetFrame()
{
    TBeanEditFrameOf<TPszokCollect>::ResetFrame();
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkFreeContractAddresses);
    ReloadCachedList(clkCommunalKeoCards1);
    ReloadCachedList(clkCommunalKeoCards2);
    // Filled after the reloads, so the search does not start from contractors cached before the
    // reset.
    Contrahent->FillSearch();
}

void TPszokReceiptFrame::ShowTotal()
{
    FMassL->setText(PszokMassText(LiveMass()) + QStringLiteral(" Mg"));
}

TCommuneInfoPtr TPszokReceiptFrame::ChosenInfo() const
{
    return ChosenPszokCommuneInfo(FCommune);
}

TCommunePtr TPszokReceiptFrame::ChosenCommune() const
{
    const TCommuneInfoPtr info = ChosenInfo();
    return info ? info->commune : nullptr;
}

// Null and an unsaved receipt are treated alike: automatic number, new title, no printing. Needs
// FinishLines to have run, as it uses the print button and the total label.
void TPszokReceiptFrame::ShowReceiptState(const TPszokCollectPtr &receipt)
{
    const bool stored = receipt && receipt->Id > 0;
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    TitleLabel->setText(stored ? receipt->number.text() : QStringLiteral("Nowe przyjęcie"));
    PrintBtn->setEnabled(stored);
    ShowTotal();
}

// Completes the receipt from the working context and the live lines just before it is stored.
// Returns true for a receipt that has no id yet, so the caller can tell a new one from an update.
bool TPszokReceiptFrame::PrepareStore(TPszokCollect &receipt)
{
    const TWorkingContext &context = WorkingContext();
    receipt.period = context.CurrentPeriod;
    receipt.department = context.CurrentDepartment;
    receipt.mass = LiveMass();
    receipt.number = receipt.number.text().trimmed();
    return receipt.Id == 0;
}

QDate TPszokReceiptFrame::NumberingDate() const
{
    return DateEditValue(FDate);
}

TContrahentPtr TPszokReceiptFrame::NumberingContrahent() const
{
    return Contrahent->Chosen;
}

// ================================================================ a line's editor

template <typename Line> void TPszokLineFrameOf<Line>::InitFrame()
{
    // The search box must exist by now, so AddWasteCodeGroup has to be called before the frame is
    // initialised.
    TBeanEditFrameOf<Line>::InitFrame();
    FSearchWastecode->SetBeans(PszokWasteCodeSearchBeans());
}

// Fields are filled one after another, and halfway through they differ from the bean; the flag
// keeps that from being taken for a user's edit.
template <typename Line> void TPszokLineFrameOf<Line>::ShowBean(const TBeanPtr &bean)
{
    m_filling = true;
    TBeanEditFrameOf<Line>::ShowBean(bean);
    m_filling = false;
}

template <typename Line> bool TPszokLineFrameOf<Line>::HasChanges()
{
    return !m_filling && TBeanEditFrameOf<Line>::HasChanges();
}

template <typename Line> void TPszokLineFrameOf<Line>::Changed()
{
    if (!m_filling)
        this->CheckModified();
}

// Builds the code label, the search box and the chooser button. The label only displays: m_code is
// what gets stored and compared, so code that changes m_code must refresh the label too.
template <typename Line>
void TPszokLineFrameOf<Line>::AddWasteCodeGroup(const QString &group, const QString &caption, QWidget *beside)
{
    WasteCodeGB = this->BeginGroup(group);
    auto *codeRow = new QWidget(this->FieldsPanel);
    auto *codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    FWastecodeL = NewValueLabel(codeRow);
    codeLayout->addWidget(FWastecodeL, 1);
    if (beside) {
        beside->setParent(codeRow);
        codeLayout->addWidget(beside);
    }
    this->AddCustomField(
        caption, codeRow, true,
        [this](const TBean &bean) {
            m_code = this->Of(bean).WasteCode;
            ShowBeanInLabel(FWastecodeL, m_code.get());
        },
        [this](TBean &bean) { this->Of(bean).WasteCode = m_code; },
        [this](const TBean &bean) { return IdOf(m_code) != IdOf(this->Of(bean).WasteCode); });
    QWidget *searchRow = NewLookupChooseRow(this->FieldsPanel, QStringLiteral("szukaj po kodzie lub rodzaju..."),
                                            FSearchWastecode, ChooseWasteCodeBtn);
    this->FieldsLayout->addRow(searchRow);
    this->EndGroup();
    // The search box runs the chooser's checks: a chapter, a group or a code
    // that is not communal is no PSZOK line.
    FSearchWastecode->Chosen = [this](const TBeanPtr &bean) {
        // The unchecked cast holds because InitFrame gives the search box waste codes only.
        TakeWasteCode(std::static_pointer_cast<TWasteCode>(bean));
    };
    ConnectPszokWasteCodeChooser(ChooseWasteCodeBtn, this,
                                 [this](const TWasteCodePtr &code) { return TakeWasteCode(code); });
}

// Showing a line refills the cards rather than reading the bean, and the caller decides how the
// choice is stored. With no cards to offer, the field never counts as changed, even if the line
// already has a card.
template <typename Line> void TPszokLineFrameOf<Line>::AddCardField(bool required, std::function<void(Line &)> store)
{
    FKeo = new QComboBox(this->FieldsPanel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    QObject::connect(FKeo, &QComboBox::activated, this, [this] { Changed(); });
    this->AddCustomField(
        QStringLiteral("Karta ewidencji"), FKeo, required, [this](const TBean &) { FillCards(); },
        [store](TBean &bean) { store(static_cast<Line &>(bean)); },
        [this](const TBean &bean) { return !m_cards.empty() && IdOf(this->Of(bean).keo) != IdOf(ChosenCard()); });
}

template <typename Line> QToolButton *TPszokLineFrameOf<Line>::NewClearWasteCodeButton(std::function<void()> cleared)
{
    auto *button = new QToolButton(this->FieldsPanel);
    button->setText(QStringLiteral("X"));
    button->setToolTip(QStringLiteral("Wyczyść kod odpadu"));
    QObject::connect(button, &QToolButton::clicked, this, [this, cleared] {
        m_code = nullptr;
        ShowBeanInLabel(FWastecodeL, nullptr);
        // The caller's own clearing runs before the cards are refilled and the changes checked, so
        // both see the line without its code.
        cleared();
        FillCards();
        this->CheckModified();
    });
    return button;
}

// Null when the card field was never added, when nothing is selected, or when the combo shows just
// the text for no cards.
template <typename Line> TKeoPtr TPszokLineFrameOf<Line>::ChosenCard() const
{
    const int index = FKeo ? FKeo->currentIndex() : -1;
    return index >= 0 && index < int(m_cards.size()) ? m_cards[std::size_t(index)] : nullptr;
}

// The template's members are defined in this source, so another line type needs its own
// instantiation here to link.
template class TPszokLineFrameOf<TKeoElement>;
template class TPszokLineFrameOf<TNewKeoElement>;
