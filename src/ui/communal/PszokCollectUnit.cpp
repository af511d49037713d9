/*
 * Receipts of waste at a collection point, edited as a header frame with a grid of lines and a
 * second frame for one line. The receipt frame creates each line with a transfer card and hands
 * its editor the chosen commune, which decides the register cards offered there. A code without a
 * card leaves the line flagged, and the card is made when the receipt is stored. ConfirmSave
 * checks the lines first, then StoreReceipt completes cards, transfer cards and warehouse lines,
 * stores them together and reads the lines back.
 */
#include "PszokCollectUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "CommunalEntryParts.h"
#include "CommunalFields.h"
#include "ContractUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "PrintReportUnit.h"
#include "ProductChooserUnit.h"
#include "PszokCollectBFUnit.h"
#include "PszokCollectParts.h"
#include "ReportParameterUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

namespace {

// Answers 0 for no commune, so two missing communes compare as equal in FillCards.
int PszokCommuneId(const TCommunePtr &commune)
{
    return commune ? commune->Id : 0;
}

// Answers 0 when the line has no card, which ConfirmSave takes as "no card chosen".
int PszokCardId(const TKeoElement &line)
{
    return line.keo ? line.keo->Id : 0;
}

// The communal cards the lines may stand on (register types 1 and 2).
TKeoList PszokCommunalCards()
{
    // The first list is copied by value, so appending the second one leaves the cached list as it
    // was.
    TKeoList cards = CachedList<TKeo>(clkCommunalKeoCards1);
    const TKeoList &second = CachedList<TKeo>(clkCommunalKeoCards2);
    cards.insert(cards.end(), second.begin(), second.end());
    return cards;
}

// The commune of the line's card, read from the cached cards (a stored line
// holds its card's id alone).
int PszokCardCommuneId(const TKeoElement &line)
{
    const int id = PszokCardId(line);
    for (const TKeoPtr &card : PszokCommunalCards())
        if (card->Id == id)
            return PszokCommuneId(card->commune);
    // Reached when the card is in neither cached list: the commune held by the line's own card
    // object is used, or 0 when there is none.
    return line.keo ? PszokCommuneId(line.keo->commune) : 0;
}

QString PszokCodeText(const TKeoElement &line)
{
    return ReceivedLineCodeText(line);
}

// The warehouse origin of a PSZOK receipt's line.
constexpr int kPszokLineOrigin = 16;

} // namespace

// ================================================================ receipt (406)

TPszokCollectFrame::TPszokCollectFrame() : TPszokReceiptFrame(QStringLiteral("Gmina"), QStringLiteral("Nazwa"))
{
    // The base constructor leaves the contractor's group open. This editor adds no rows to it, so
    // only the change check is hooked up before the group is closed.
    Contrahent->Changed = [this] { CheckModified(); };
    EndGroup();

    BeginGroup(QStringLiteral("Posesja"));
    auto *addressRow = new QWidget(FieldsPanel);
    auto *addressLayout = new QHBoxLayout(addressRow);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    FAddressL = NewValueLabel(addressRow);
    ChooseAddressBtn = new QPushButton(QStringLiteral("Wybierz..."), addressRow);
    addressLayout->addWidget(FAddressL, 1);
    addressLayout->addWidget(ChooseAddressBtn);
    // The choice goes into m_address and the label only; the receipt itself gets it when the field
    // is stored. Choosing nothing is accepted too and shows "-".
    connect(ChooseAddressBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenPszokAddressChooser([this](const TContractAddressPtr &address) {
                MainServices().CloseChildFrame();
                m_address = address;
                FAddressL->setText(address ? address->GetDisplayName() : QStringLiteral("-"));
                CheckModified();
            });
        });
    });
    // The address is not part of the change check, as the list never showed it changed.
    AddCustomField(
        QStringLiteral("Adres"), addressRow, false,
        [this](const TBean &bean) {
            m_address = Of(bean).address;
            FAddressL->setText(m_address ? m_address->GetDisplayName() : QStringLiteral("-"));
        },
        [this](TBean &bean) { Of(bean).address = m_address; }, [](const TBean &) { return false; });
    EndGroup();

    // The grid edits TPszokCollect::entries through the line editor. The code column shows the
    // article's name for a line taken into a warehouse, while the messages below name the waste
    // code.
    WasteGrid = AddElementGrid<TKeoElement>(
        QStringLiteral("Lista przyjętych odpadów"), &TPszokCollect::entries,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TKeoElement>(QStringLiteral("Kod odpadu"), 95, ReceivedLineText),
         NumberColumn<TKeoElement>(QStringLiteral("Masa [Mg]"), 90, 4,
                                   [](const TKeoElement &line) { return line.received_mass; })},
        nullptr, fnPszokCollectElementFrame);
    WasteGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć kod <sel>") + PszokCodeText(static_cast<const TKeoElement &>(bean)) +
               QStringLiteral("</sel>?");
    };
    WasteGrid->Clone = CloneReceivedLine;
    // A new line starts exempt, with "Z" as the number of its transfer card. The dates come from
    // the receipt's date field at this moment; StoreReceipt sets them again, so changing the
    // receipt's date later still reaches the lines.
    WasteGrid->NewElement = [this] {
        const TWorkingContext &context = WorkingContext();
        const QDateTime date(DateEditValue(FDate), QTime(0, 0));
        auto line = std::make_shared<TKeoElement>();
        line->type = 9;
        line->date = date;
        line->connected_type = 1;
        auto kpo = std::make_shared<TKpo>();
        kpo->kpo_type = 1;
        kpo->kpo_origin = 5;
        kpo->date = date;
        kpo->signature_date = date;
        kpo->no_obligation = true;
        kpo->department = context.CurrentDepartment;
        kpo->period = context.CurrentPeriod;
        kpo->number = QStringLiteral("Z");
        line->kpo = kpo;
        return line;
    };
    // The line editor filters its cards by this commune, so it has to be set before the line is
    // shown. The cast leaves an editor of another type alone.
    WasteGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        if (auto *lineEditor = dynamic_cast<TPszokCollectElementFrame *>(&editor))
            lineEditor->Commune = ChosenCommune();
    };
    // A chosen property satisfies the check of who handed the waste over, in place of a
    // contractor.
    FinishLines([this] { return m_address != nullptr; });
    Store = [this](TPszokCollect &receipt) { StoreReceipt(receipt); };
    resize(560, 640);
}

void TPszokCollectFrame::ShowBean(const TBeanPtr &bean)
{
    const auto receipt = std::static_pointer_cast<TPszokCollect>(bean);
    // A stored receipt is read with its lines whole: a line stored again
    // must hold every column it had.
    if (receipt && receipt->Id > 0)
        PszokCollectBFInstance()->LoadPszokCollectEntries(*receipt);
    // The base fills the fields and the grid from the receipt, so the lines had to be read before
    // this call. The title, print button and total follow once the grid holds them.
    TBeanEditFrameOf<TPszokCollect>::ShowBean(bean);
    ShowReceiptState(receipt);
}

double TPszokCollectFrame::LiveMass() const
{
    // The static cast inside PszokLinesMass relies on this grid holding TKeoElement lines and
    // nothing else.
    return PszokLinesMass<TKeoElement>(WasteGrid->ShownElements());
}

// Runs four passes and stops at the first that fails: a warehouse line without a warehouse, a line
// without a card, a card of another commune, a locked entry date. The first three look at the
// lines shown, the last at the working copies, which include deleted lines.
bool TPszokCollectFrame::ConfirmSave()
{
    const TCommunePtr commune = ChosenCommune();
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &line = static_cast<const TKeoElement &>(*bean);
        // A warehouse line marked as deleted is passed over, as it no longer needs a warehouse.
        if (line.warehouse_element && !line.warehouse_element->Deleted && !line.warehouse_element->warehouse) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać magazyn dla pozycji o kodzie <sel>") +
                                    PszokCodeText(line) + QStringLiteral("</sel>"));
            return false;
        }
    }
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &line = static_cast<const TKeoElement &>(*bean);
        // A missing card is accepted when the line is flagged for a new one, because StoreReceipt
        // makes that card.
        if (!PszokCardId(line) && !line.NeedsNewCard) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać KEO dla pozycji z dnia <sel>") +
                                    QLocale().toString(line.date.date(), QLocale::ShortFormat) +
                                    QStringLiteral("</sel>"));
            return false;
        }
    }
    QString otherCommune;
    // The receipt's commune can be changed after a line's card was chosen, so the two are compared
    // again here. With commune 5 chosen, a line whose card belongs to commune 7 stops the save.
    // Lines still waiting for a card are skipped, since theirs will be made for the receipt's
    // commune. The loop runs to the end, so the message names the last line that differs.
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &line = static_cast<const TKeoElement &>(*bean);
        if (commune && PszokCardId(line) && PszokCardCommuneId(line) != commune->Id)
            otherCommune = PszokCodeText(line);
    }
    if (!otherCommune.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać KEO dla pozycji o kodzie <sel>") + otherCommune +
                                QStringLiteral("</sel>"));
        return false;
    }
    // The data-entry lock: no line made, moved or removed before it.
    for (const TBeanPtr &bean : WasteGrid->Copies()) {
        const auto &line = static_cast<const TKeoElement &>(*bean);
        // A line added and deleted again before it was ever stored changes nothing in the
        // register, so its date does not matter. A stored line that is deleted is still checked.
        if (line.Deleted && line.Id <= 0)
            continue;
        if (!AllowCommunalEntryDate(line, FDate))
            return false;
    }
    return true;
}

// The order matters: cards first, because a transfer card's number is proposed from the code of
// the line's card, then dates and transfer cards, then the save, then the reading back.
void TPszokCollectFrame::StoreReceipt(TPszokCollect &receipt)
{
    const TWorkingContext &context = WorkingContext();
    // Whether the receipt is new must be learnt before the save, which gives it an id; the closing
    // message depends on it.
    const bool isNew = PrepareStore(receipt);
    const QDateTime date(receipt.date, QTime(0, 0));

    // Lines of one code without a card share the card made for the first.
    TKeoList newCards;
    for (std::size_t i = 0; i < receipt.entries.size(); ++i) {
        const TKeoElementPtr &line = receipt.entries[i];
        // Deleted lines get no card, so removing the only line of a new code makes none for it.
        if (!line->NeedsNewCard || line->Deleted)
            continue;
        // Looks back at the lines already handled. With lines of codes A, B and A, all flagged,
        // the first two get new cards and the third takes the card of the first. An earlier line
        // with an existing card of that code is followed as well, and with several matches the
        // last one before this line counts.
        for (std::size_t j = 0; j < i; ++j) {
            const TKeoElementPtr &earlier = receipt.entries[j];
            if (!earlier->Deleted && earlier->keo && line->WasteCode && earlier->WasteCode &&
                earlier->WasteCode->Id == line->WasteCode->Id) {
                line->keo = TKeoPtr(earlier->keo);
                line->NeedsNewCard = false;
            }
        }
        if (!line->NeedsNewCard)
            continue;
        auto card = std::make_shared<TKeo>();
        card->department = context.CurrentDepartment;
        card->period = context.CurrentPeriod;
        card->wastecode = line->WasteCode;
        card->communal = true;
        card->communal_keo_type = 1;
        // The card takes the receipt's commune, which is what FillCards filters by, so the card
        // can be offered for later lines of the same code and commune.
        card->commune = receipt.commune;
        card->number = ProposeDocumentNumber(0, line->WasteCode, nullptr).left(30);
        // A number answered by the commit replaces the proposed one; an empty answer keeps the
        // proposal. Both are cut to 30 characters.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            card->number = fresh.left(30);
        // The new cards go to the save as a separate list, while the line points to the same card
        // object.
        newCards.push_back(card);
        line->keo = card;
        // Clearing the flag keeps a second save of the same receipt from making another card for
        // this line.
        line->NeedsNewCard = false;
    }

    const TCommuneInfoPtr info = ChosenInfo();
    for (const TKeoElementPtr &line : receipt.entries) {
        // Every line takes the receipt's date, whatever date it was created with.
        line->date = date;
        // The warehouse line follows the receipt's date and the line's mass.
        if (line->warehouse_element && !line->warehouse_element->Deleted) {
            line->warehouse_element->date = receipt.date;
            line->warehouse_element->mass = line->received_mass;
        }
        if (!line->kpo)
            continue;
        TKpo &kpo = *line->kpo;
        // A number is proposed only for a line not stored yet, not exempt and left without a
        // number, and only with the KpoForeignNumber setting on. A typed number or the "Z" of an
        // exempt line stays as it is.
        if (line->Id <= 0 && !kpo.no_obligation && kpo.number.text().isEmpty() && Settings().KpoForeignNumber) {
            const TWasteCodePtr code = line->keo ? line->keo->wastecode : line->WasteCode;
            kpo.number = ProposeDocumentNumber(10, code, receipt.contrahent, {}, receipt.date).left(100);
            const QString fresh = CommitDocumentNumber(true);
            if (!fresh.isEmpty())
                kpo.number = fresh.left(100);
        }
        // The transfer card repeats the receipt's date and contractor and the line's code and
        // mass, so changes to either reach it at each save.
        kpo.date = date;
        kpo.signature_date = date;
        kpo.contrahent = receipt.contrahent;
        kpo.wastecode = line->WasteCode;
        kpo.mass = line->received_mass;
        // Without a chosen setting the transfer card keeps the commune setting it already had.
        if (info)
            kpo.commune_info = info;
    }
    // The save works on a copy of the receipt, so the id, department and period have to be carried
    // back to the bean the editor holds. The id must be there before the lines are read again.
    auto held = std::make_shared<TPszokCollect>(receipt);
    PszokCollectBFInstance()->StorePszokCollect(held, newCards);
    receipt.Id = held->Id;
    receipt.department = held->department;
    receipt.period = held->period;
    // Read anew: a line the save inserted is whole only when read again.
    PszokCollectBFInstance()->LoadPszokCollectEntries(receipt);
    // Cards made above have communal type 1, so only that cached list needs reading again for
    // FillCards to find them.
    ReloadCachedList(clkCommunalKeoCards1);
    SavedMessage = isNew ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
    PrintBtn->setEnabled(true);
}

// ================================================================ line (407)

TPszokCollectElementFrame::TPszokCollectElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Przyjęcie do PSZOK"));
    const auto changed = [this] { Changed(); };
    // Stock is created further down in this constructor; the lambda reads it only on a click, when
    // it exists. The product is dropped with the code because it is what named the code.
    ClearWasteCode = NewClearWasteCodeButton([this] {
        Stock->WasteCode = nullptr;
        Stock->SetProduct(nullptr);
        ShowLabels();
    });
    AddWasteCodeGroup(QStringLiteral("Kod odpadu"), QStringLiteral("Kod"), ClearWasteCode);
    // An empty m_cards means the code has no card in this commune: the line gets a null card and
    // the flag. If cards exist but none is chosen, the flag stays off and the card rule below
    // refuses the line.
    AddCardField(false, [this](TKeoElement &line) {
        line.keo = ChosenCard();
        // No card of the code yet: the receipt's save makes one.
        line.NeedsNewCard = m_cards.empty();
    });
    FReceivedMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TKeoElement::received_mass, 4);
    FReceivedMass->setMinimum(0);

    FNoObligation = new QCheckBox(QStringLiteral("Zwolniony "), FieldsPanel);
    // The signal is clicked and not toggled, so setChecked, called when a line is shown, does not
    // rewrite the number.
    connect(FNoObligation, &QCheckBox::clicked, this, [this] { NoObligationClick(); });
    FKpoNumber = NewTextEdit(FieldsPanel, 100, changed);
    // A line without a transfer card shows the box unchecked, stores nothing from it and never
    // counts as changed by it. The number field below follows the same rule.
    AddCustomField(
        QString(), FNoObligation, false,
        [this](const TBean &bean) { FNoObligation->setChecked(Of(bean).kpo && Of(bean).kpo->no_obligation); },
        [this](TBean &bean) {
            if (Of(bean).kpo)
                Of(bean).kpo->no_obligation = FNoObligation->isChecked();
        },
        [this](const TBean &bean) {
            return Of(bean).kpo && Of(bean).kpo->no_obligation != FNoObligation->isChecked();
        });
    AddCustomField(
        QStringLiteral("Numer KPO"), FKpoNumber, false,
        [this](const TBean &bean) {
            SetTextEditText(FKpoNumber, Of(bean).kpo ? Of(bean).kpo->number.text() : QString());
        },
        [this](TBean &bean) {
            if (Of(bean).kpo)
                Of(bean).kpo->number = TextEditText(FKpoNumber).left(100);
        },
        [this](const TBean &bean) { return Of(bean).kpo && Of(bean).kpo->number.text() != TextEditText(FKpoNumber); });

    // "Towar" and "Magazyn" above the code.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        ShowLabels();
        Changed();
    });
    FieldsLayout->insertRow(0, Stock->ProductGB);
    FieldsLayout->insertRow(1, Stock->StockGB);
    // Drops the handlers already on the button, so that a click runs only the one connected next,
    // with TakeProduct's checks.
    QObject::disconnect(Stock->ChooseProductBtn, &QPushButton::clicked, nullptr, nullptr);
    connect(Stock->ChooseProductBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenProductChooser(m_code, [this](const TProductPtr &product) {
                // A refused product leaves the chooser open for another choice.
                if (TakeProduct(product))
                    MainServices().CloseChildFrame();
            });
        });
    });
    // The search box runs the chooser's checks.
    Stock->FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        TakeProduct(std::static_pointer_cast<TProduct>(bean));
    };
    // The warehouse part is added to Fields by hand because it spans several controls: it is
    // shown, stored and compared as one field through Stock.
    Fields.push_back({Stock->ProductGB,
                      [this](const TBean &bean) {
                          Stock->WasteCode = m_code;
                          Stock->Show(Of(bean).warehouse_element);
                          ShowLabels();
                      },
                      [this](TBean &bean) {
                          TKeoElement &line = Of(bean);
                          TWarehouseDocumentElementPtr &stock = line.warehouse_element;
                          // With a warehouse chosen, the warehouse line is created if needed and
                          // filled with the mass typed in this editor. Without one, an existing
                          // warehouse line is removed, and a line that had none stays so.
                          if (Stock->Warehouse) {
                              if (!stock) {
                                  stock = std::make_shared<TWarehouseDocumentElement>();
                                  stock->origin = kPszokLineOrigin;
                              }
                              Stock->StoreInto(*stock, FReceivedMass->value(), line.date.date());
                          } else if (stock) {
                              // A line never stored drops it; a stored one deletes it with the receipt.
                              if (line.Id <= 0)
                                  stock = nullptr;
                              else
                                  stock->Deleted = true;
                          }
                      },
                      [this](const TBean &bean) { return Stock->Differs(Of(bean).warehouse_element); }});

    // Zero is the field's minimum, so an untouched mass is refused here; the upper limit itself is
    // still accepted by the next rule.
    AddRule(
        FReceivedMass, [this] { return FReceivedMass->value() > 0; },
        QStringLiteral("Masa odpadu musi być większa niż 0"));
    AddRule(
        FReceivedMass, [this] { return FReceivedMass->value() <= kLargestCommunalMass; },
        QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    AddRule(
        FWastecodeL, [this] { return m_code != nullptr; }, QStringLiteral("Należy wybrać kod odpadu lub towar"));
    // With no cards there is nothing to choose, and the line passes because the receipt's save
    // will make its card.
    AddRule(
        FKeo, [this] { return m_cards.empty() || ChosenCard() != nullptr; },
        QStringLiteral("Należy wybrać kartę ewidencji odpadu"));
    // A warehouse is required only for a real article; a code standing for itself may be stored
    // without one.
    AddRule(
        Stock->FWarehouse, [this] { return Stock->Warehouse || !Stock->HasRealProduct(); },
        QStringLiteral("Należy wybrać magazyn"));
    // A card with no number would be refused at its next save: a number now,
    // typed or proposed at the receipt's save.
    AddRule(
        FKpoNumber,
        [this] {
            return FNoObligation->isChecked() || !TextEditText(FKpoNumber).trimmed().isEmpty() ||
                   Settings().KpoForeignNumber;
        },
        QStringLiteral("Należy wpisać numer KPO"));
    resize(520, 560);
}

// Defined here because the header only forward-declares TProductWarehouseChoice, and the
// unique_ptr member needs the complete type to delete it.
TPszokCollectElementFrame::~TPszokCollectElementFrame() = default;

// The lists are read anew at each reset, so articles and warehouses added meanwhile are offered.
// Articles without a waste code are left out, as TakeProduct would refuse them.
void TPszokCollectElementFrame::ResetFrame()
{
    TPszokLineFrameOf<TKeoElement>::ResetFrame();
    FSearchWastecode->clear();
    ReloadCachedList(clkWarehouses);
    ReloadCachedList(clkProducts);
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->wastecode)
            products.push_back(product);
    Stock->FSearchProduct->SetBeans(products);
    Stock->FSearchProduct->clear();
}

// Nothing changes before the code is accepted, so a refusal keeps the previous choice. m_code is
// set before FillCards, which selects the cards by it.
bool TPszokCollectElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    if (!AcceptPszokWasteCode(code))
        return false;
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    // The code stands for itself: its hidden product.
    Stock->WasteCode = code;
    Stock->SetProduct(code->product);
    FillCards();
    ShowLabels();
    CheckModified();
    return true;
}

// The counterpart of TakeWasteCode for an article: the article brings its code, and code, product
// and cards are then set in the same order. Both refusals come before any change.
bool TPszokCollectElementFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return false;
    // The code is looked up by id in the cached codes; one not found there is treated like an
    // article with no code.
    const TWasteCodePtr code = product->wastecode ? CachedWasteCode(product->wastecode->Id) : nullptr;
    if (!code) {
        MainServices().ShowInfo(QStringLiteral("Należy wybierać towar, dla którego określono kod odpadu"));
        return false;
    }
    if (!code->communal) {
        MainServices().ShowInfo(QStringLiteral("Wybrany kod odpadu dla towaru nie jest odpadem komunalnym. Użyj "
                                               "filtra pod tabelą, aby pokazać właściwe kody"));
        return false;
    }
    WarehouseBF().LoadProduct(*product);
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    Stock->WasteCode = code;
    Stock->SetProduct(product);
    FillCards();
    ShowLabels();
    CheckModified();
    return true;
}

void TPszokCollectElementFrame::ShowLabels()
{
    // The code is cleared by its own button only while no article names it.
    ClearWasteCode->setVisible(m_code && !Stock->HasRealProduct());
}

// Rebuilds the offered cards from the code and the commune, and keeps the chosen card if it is
// still among them. Without a code the list stays empty and the combo asks for a product or code
// instead of announcing a new card.
void TPszokCollectElementFrame::FillCards()
{
    // The choice is read before m_cards is emptied. When nothing is chosen, the card of the line
    // being edited is the one to keep.
    const TKeoPtr before = ChosenCard();
    const int keptId = before ? before->Id : (CurrentBean ? PszokCardId(Of(*CurrentBean)) : 0);
    m_cards.clear();
    if (m_code) {
        for (const TKeoPtr &card : PszokCommunalCards())
            if (card->wastecode && card->wastecode->Id == m_code->Id &&
                PszokCommuneId(card->commune) == PszokCommuneId(Commune))
                m_cards.push_back(card);
    }
    FillPszokCardCombo(FKeo, m_cards, keptId,
                       m_code ? QStringLiteral("Nowa karta") : QStringLiteral("Wybierz produkt lub kod odpadu"));
}

// Swaps only the automatic value: checking the box turns an empty number into "Z", unchecking
// turns "Z" back into an empty one. A number such as "12" typed by the user stays in both cases.
void TPszokCollectElementFrame::NoObligationClick()
{
    // Only a line never confirmed into the receipt follows the flag with its number.
    if (CurrentBean && !EditExisting) {
        const QString number = TextEditText(FKpoNumber);
        if (FNoObligation->isChecked() && number.isEmpty()) {
            SetTextEditText(FKpoNumber, QStringLiteral("Z"));
            FKpoNumber->setPlaceholderText(QString());
        } else if (!FNoObligation->isChecked() && number == QStringLiteral("Z")) {
            SetTextEditText(FKpoNumber, QString());
            // The placeholder announces an automatic number only when the setting lets
            // StoreReceipt propose one.
            FKpoNumber->setPlaceholderText(Settings().KpoForeignNumber ? QStringLiteral("{automatyczne}") : QString());
        }
    }
    CheckModified();
}
