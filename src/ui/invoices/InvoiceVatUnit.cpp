/*
 * Edits an invoice with its parties, payment and lines, and edits a single line in a second frame.
 * Beside its controls the invoice frame keeps the price and discount modes, the chosen buyer,
 * receiver and payment type, and m_totals with the last sums. A change of lines or modes builds a
 * working invoice from these, recomputes it and copies the sums back. Saving stores a copy, reads
 * it again and shows the result. Before a line opens, the invoice puts its modes and a sum check
 * into one static record, which the line frame computes and validates by.
 */
#include "InvoiceVatUnit.h"
#include "WeightListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "InvoiceAmountsUnit.h"
#include "InvoiceEditorRules.h"
#include "InvoicePrintUnit.h"
#include "InvoiceTypeUnit.h"
#include "LookupEditUnit.h"
#include "PersonElements.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"
#include "VatChoiceUnit.h"
#include "WarehouseBFUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>

using BeanEditDetail::IdOf;

namespace {

// The modes of the invoice whose line is being edited.
struct TInvoiceLineModes
{
    // These are the values at the moment the line editor was opened. They do not follow the
    // invoice afterwards.
    int PriceType = 0;
    int DiscountType = 0;
    int Currency = 0;
    // Refuses (EAppError) the line, in place of `replaced` or added, when a
    // sum of the invoice would not fit.
    std::function<void(const TInvoiceElementPtr &line, const TBeanPtr &replaced)> CheckSums;
};

// The line frame has no pointer to the invoice frame; this record is their only link here. Each
// opening overwrites it, so it serves one edited line at a time.
TInvoiceLineModes &InvoiceLineModes()
{
    static TInvoiceLineModes modes;
    return modes;
}

QString PriceCaption(int priceType)
{
    return priceType == iptGross ? QStringLiteral("Cena brutto") : QStringLiteral("Cena netto");
}

QString DiscountCaption(int discountType, int currency)
{
    // A percentage has no currency, so the currency is looked at for amounts only.
    if (discountType == idtPercent)
        return QStringLiteral("Rabat [%]");
    return currency == 1 ? QStringLiteral("Rabat [euro]") : QStringLiteral("Rabat [zł]");
}

// A memo's text as stored: its lines separated by carriage returns, trimmed.
QString InvoiceMemoText(const QPlainTextEdit *memo)
{
    // The memo separates lines with line feeds, the stored text with carriage returns. The same
    // conversion serves saving and comparing, so an untouched text of several lines does not count
    // as changed.
    QString text = MemoEditText(memo);
    return text.replace(QLatin1Char('\n'), QLatin1Char('\r')).trimmed();
}

QString PersonName(const QString &name, const QString &surname)
{
    // Trimming removes the blank that an empty name or surname leaves.
    return (name + QLatin1Char(' ') + surname).trimmed();
}

TInvoiceSummaryList CopiedSummaries(const TInvoiceSummaryList &rows)
{
    // Copying an invoice copies only the pointers to its summary rows. Without rows of its own, a
    // recomputed copy would write into the rows of the invoice it came from.
    TInvoiceSummaryList copies;
    for (const TInvoiceSummaryPtr &row : rows)
        copies.push_back(std::make_shared<TInvoiceSummary>(*row));
    return copies;
}

QString GtuDigits(const TInvoiceElement &line)
{
    // Takes the two digits after the prefix: "GTU_07" gives "07". A line without a code shows a
    // dash.
    return line.gtu ? line.gtu->name.mid(4, 2) : QStringLiteral("-");
}

} // namespace

// ================================================================ the invoice

TInvoiceBaseFrame::TInvoiceBaseFrame(int kind) : m_kind(kind)
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage = QStringLiteral("Faktura została zapisana");
    CaptionLabel->setText(QStringLiteral("Faktura"));
    NumberingKind = dkInvoice;
    const auto changed = [this] { Changed(); };

    // ---------------------------------------------------------------- the invoice and its payment
    AddPage(QStringLiteral("Faktura"));
    BeginColumns();
    FNumber = AddTextField(QStringLiteral("Numer faktury"), &TInvoice::number);
    NumberEdit = FNumber;
    FMakeOutDate = AddDateField(QStringLiteral("Data wystawienia"), &TInvoice::make_out_date);
    FSellDate = AddDateField(QStringLiteral("Data sprzedaży"), &TInvoice::sell_date);
    FMakeOutPlace = AddTextField(QStringLiteral("Miejsce wystawienia"), &TInvoice::make_out_place);
    FComment = AddTextField(QStringLiteral("Komentarz"), &TInvoice::comment);
    FCurrency = new QComboBox(FieldsPanel);
    FCurrency->addItems({QStringLiteral("PLN"), QStringLiteral("EUR")});
    // The three routines show the bean in the control, write the control into the bean, and tell
    // whether the two differ. The other custom fields follow this pattern. Here any code other
    // than 1 shows as PLN and is stored as 0.
    AddCustomField(
        QStringLiteral("Waluta"), FCurrency, false,
        [this](const TBean &bean) { FCurrency->setCurrentIndex(Of(bean).currency == 1 ? 1 : 0); },
        [this](TBean &bean) { Of(bean).currency = FCurrency->currentIndex() == 1 ? 1 : 0; },
        [this](const TBean &bean) { return FCurrency->currentIndex() != (Of(bean).currency == 1 ? 1 : 0); });
    // The currency appears in the caption of an amount discount and decides whether the rate
    // fields show, so both are refreshed before the change is noted.
    connect(FCurrency, &QComboBox::activated, this, [this] {
        ShowModeCaptions();
        ShowCurrencyFields();
        Changed();
    });
    FExchangeRate = AddNumberField(QStringLiteral("Kurs EUR [zł]"), &TInvoice::exchange_rate, 4);
    FExchangeRate->setMinimum(0);
    FExchangeRateDate = AddDateField(QStringLiteral("Data kursu"), &TInvoice::exchange_rate_date);
    NextColumn();
    FDiscountType = AddRadioField(QStringLiteral("Rodzaj rabatu"), &TInvoice::discount_type,
                                  {QStringLiteral("procentowy"), QStringLiteral("kwotowy")});
    FPriceType = AddRadioField(QStringLiteral("Podawane ceny to"), &TInvoice::price_type,
                               {QStringLiteral("netto"), QStringLiteral("brutto")});
    // A margin invoice keeps the gross prices it was made with.
    SetFieldVisible(RadioGroupBox(FPriceType), kind == 0);
    // The idClicked signal comes from a click only. PriceTypeClicked can therefore check the old
    // button again without being called a second time.
    connect(FDiscountType, &QButtonGroup::idClicked, this, [this](int type) { DiscountTypeClicked(type); });
    connect(FPriceType, &QButtonGroup::idClicked, this, [this](int type) { PriceTypeClicked(type); });
    FInvoicePaid = NewFlagEdit(FieldsPanel, changed);
    AddCustomField(
        QStringLiteral("Faktura zapłacona"), FInvoicePaid, false,
        [this](const TBean &bean) { SetFlagEditValue(FInvoicePaid, Of(bean).invoice_paid != 0); },
        [this](TBean &bean) { Of(bean).invoice_paid = FlagEditValue(FInvoicePaid) ? 1 : 0; },
        [this](const TBean &bean) { return FlagEditValue(FInvoicePaid) != (Of(bean).invoice_paid != 0); });
    // Makes a combo whose index is the stored value itself, so the order of the items must not
    // change. A stored value outside the list shows the first item: with 3 items, 3 shows item 0.
    // The routines copy the pointers they use because they outlive this lambda.
    const auto choiceField = [this](const QString &caption, const QStringList &items, int TInvoice::*member) {
        auto *combo = new QComboBox(FieldsPanel);
        combo->addItems(items);
        const int count = int(items.size());
        AddCustomField(
            caption, combo, false,
            [combo, member, count](const TBean &bean) {
                const int value = Of(bean).*member;
                combo->setCurrentIndex(value >= 0 && value < count ? value : 0);
            },
            [combo, member](TBean &bean) { Of(bean).*member = combo->currentIndex(); },
            [combo, member](const TBean &bean) { return combo->currentIndex() != Of(bean).*member; });
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
        return combo;
    };
    // The JPK_V7M file's field of a sale the rate does not place.
    FSalePlace = choiceField(
        QStringLiteral("Sprzedaż (0%, np, o.o.)"),
        {QStringLiteral("w kraju"), QStringLiteral("do innego kraju UE"), QStringLiteral("poza UE (eksport)")},
        &TInvoice::sale_place);
    // This field and the margin procedure are made for both kinds and one of them is hidden, so
    // neither pointer is ever null after construction.
    SetFieldVisible(FSalePlace, kind == 0);
    FMarginProcedure =
        choiceField(QStringLiteral("Procedura marży"),
                    {QStringLiteral("towary używane, dzieła sztuki, antyki"), QStringLiteral("usługi turystyki")},
                    &TInvoice::margin_procedure);
    SetFieldVisible(FMarginProcedure, kind == 1);
    NextColumn();
    FInvoicePaymentType = new QComboBox(FieldsPanel);
    FInvoicePaymentType->setObjectName(QStringLiteral("FInvoicePaymentType"));
    // The chosen type is held in PaymentType, and the combo only displays it. Types are compared
    // by id, because a reloaded list may hold another object for the same type.
    AddCustomField(
        QStringLiteral("Forma płatności"), FInvoicePaymentType, false,
        [this](const TBean &bean) {
            PaymentType = Of(bean).payment_type;
            ShowPaymentType();
        },
        [this](TBean &bean) { Of(bean).payment_type = PaymentType; },
        [this](const TBean &bean) { return IdOf(PaymentType.get()) != IdOf(Of(bean).payment_type.get()); });
    connect(FInvoicePaymentType, &QComboBox::activated, this,
            [this] { RunButtonHandler([this] { PaymentTypeChosen(); }); });
    FPaymentDate = AddDateField(QStringLiteral("Data płatności"), &TInvoice::payment_date);
    auto *account = new QWidget(FieldsPanel);
    auto *accountRow = new QHBoxLayout(account);
    accountRow->setContentsMargins(0, 0, 0, 0);
    // One stored account text is split over two boxes: up to two letters, then up to 32 digits and
    // blanks. Saving and comparing join them by the same routine.
    FAccountPrefix = NewTextEdit(account, 2, changed);
    FAccountPrefix->setFixedWidth(40);
    FAccountPrefix->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), FAccountPrefix));
    FAccountNumber = NewTextEdit(account, 32, changed);
    FAccountNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,32}")), FAccountNumber));
    accountRow->addWidget(FAccountPrefix);
    accountRow->addWidget(FAccountNumber, 1);
    AddCustomField(
        QStringLiteral("Nr konta"), account, false,
        [this](const TBean &bean) {
            const TAccountParts parts = SplitAccountNumber(Of(bean).account_number);
            SetTextEditText(FAccountPrefix, parts.prefix);
            SetTextEditText(FAccountNumber, parts.number);
        },
        [this](TBean &bean) {
            Of(bean).account_number = JoinAccountNumber(FAccountPrefix->text(), FAccountNumber->text());
        },
        [this](const TBean &bean) {
            return JoinAccountNumber(FAccountPrefix->text(), FAccountNumber->text()) !=
                   QString(Of(bean).account_number).trimmed();
        });
    FBankName = AddTextField(QStringLiteral("Nazwa banku"), &TInvoice::bank_name);
    FSwiftCode = AddTextField(QStringLiteral("Kod BIC (SWIFT)"), &TInvoice::swift_code);
    FAmountPaid = AddNumberField(QStringLiteral("Zapłacono"), &TInvoice::amount_paid, 2);
    FAmountPaid->setMinimum(0);
    // A computed label and no field of the invoice; ShowTotals fills it, and StoreControls works
    // out the stored amount again.
    FAmountLeft = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Pozostało"), FAmountLeft, false);
    EndGroup();
    // Qt also emits these signals for values set by code. Both date handlers therefore test
    // m_filling; ShowTotals only rewrites labels and needs no such test.
    connect(FMakeOutDate, &QDateEdit::dateChanged, this, [this] { MakeOutDateChanged(); });
    connect(FPaymentDate, &QDateEdit::dateChanged, this, [this] { PaymentDateChanged(); });
    connect(FAmountPaid, &QDoubleSpinBox::valueChanged, this, [this] { ShowTotals(); });

    // Makes a memo bound to one of the invoice's fixed texts. The limit of 200 characters typed
    // stays below the 255 of the stored text.
    const auto memoField = [this, changed](const QString &caption, TFixedText<255> TInvoice::*member) {
        QPlainTextEdit *memo = NewMemoEdit(FieldsPanel, 200, changed);
        memo->setFixedHeight(52);
        AddCustomField(
            caption, AsWidget(memo), false,
            [memo, member](const TBean &bean) { SetMemoEditText(memo, StoredTextForMemo(Of(bean).*member)); },
            [memo, member](TBean &bean) { Of(bean).*member = InvoiceMemoText(memo); },
            [memo, member](const TBean &bean) { return InvoiceMemoText(memo) != QString(Of(bean).*member).trimmed(); });
        return memo;
    };
    // The two pointers are passed by reference and set while the row is built, so the search box
    // can be used as soon as this returns.
    const auto searchRow = [this](TLookupEdit *&search, QPushButton *&choose) {
        return NewLookupChooseRow(FieldsPanel, QStringLiteral("szukaj..."), search, choose);
    };

    // ---------------------------------------------------------------- the buyer
    BuyerPage = AddPage(QStringLiteral("Nabywca"));
    BeginColumns();
    AddFieldRow(QStringLiteral("Kontrahent"), searchRow(FSearchContrahent, ChooseContrahentBtn), false);
    FContrahentL = NewValueLabel(FieldsPanel);
    AddCustomField(
        QStringLiteral("Wybrany"), FContrahentL, true,
        [this](const TBean &bean) {
            Buyer = Of(bean).contrahent;
            ShowBeanInLabel(FContrahentL, Buyer.get());
        },
        [this](TBean &bean) { Of(bean).contrahent = Buyer; },
        [this](const TBean &bean) { return IdOf(Buyer.get()) != IdOf(Of(bean).contrahent.get()); });
    FContrahentNip = AddTextField(QStringLiteral("NIP"), &TInvoice::con_nip);
    NextColumn();
    FContrahentName = memoField(QStringLiteral("Nazwa"), &TInvoice::con_name);
    FContrahentAddress = memoField(QStringLiteral("Adres"), &TInvoice::con_address);
    EndGroup();
    // The search box and the chooser are two ways to the same step: both end in ApplyBuyer, which
    // loads the contractor and fills the fields of the page.
    FSearchContrahent->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { ApplyBuyer(std::static_pointer_cast<TContrahent>(bean)); });
    };
    connect(ChooseContrahentBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (chosen)
                    ApplyBuyer(chosen);
            });
        });
    });

    // ---------------------------------------------------------------- the receiver
    AddPage(QStringLiteral("Odbiorca"));
    // A margin invoice has no receiver.
    Pager->setTabVisible(Pager->count() - 1, kind == 0);
    BeginColumns();
    AddFieldRow(QStringLiteral("Kontrahent"), searchRow(FSearchReceiver, ChooseReceiverBtn), false);
    auto *receiverRow = new QWidget(FieldsPanel);
    auto *receiverLayout = new QHBoxLayout(receiverRow);
    receiverLayout->setContentsMargins(0, 0, 0, 0);
    FReceiverL = NewValueLabel(receiverRow);
    ClearReceiverBtn = new QPushButton(QStringLiteral("Usuń odbiorcę"), receiverRow);
    SetTag(ClearReceiverBtn, 1);
    receiverLayout->addWidget(FReceiverL, 1);
    receiverLayout->addWidget(ClearReceiverBtn);
    AddCustomField(
        QStringLiteral("Wybrany"), receiverRow, false,
        [this](const TBean &bean) {
            Receiver = Of(bean).receiver;
            ShowBeanInLabel(FReceiverL, Receiver.get());
            // There is nothing to remove while no receiver is chosen, so the button is hidden
            // then.
            ClearReceiverBtn->setVisible(Receiver != nullptr);
        },
        [this](TBean &bean) { Of(bean).receiver = Receiver; },
        [this](const TBean &bean) { return IdOf(Receiver.get()) != IdOf(Of(bean).receiver.get()); });
    NextColumn();
    FReceiverName = memoField(QStringLiteral("Nazwa"), &TInvoice::rec_name);
    FReceiverAddress = memoField(QStringLiteral("Adres"), &TInvoice::rec_address);
    EndGroup();
    FSearchReceiver->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { ApplyReceiver(std::static_pointer_cast<TContrahent>(bean)); });
    };
    connect(ChooseReceiverBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (chosen)
                    ApplyReceiver(chosen);
            });
        });
    });
    connect(ClearReceiverBtn, &QPushButton::clicked, this, [this] { ClearReceiver(); });

    // ---------------------------------------------------------------- the seller
    AddPage(QStringLiteral("Sprzedawca"));
    BeginColumns();
    FCompanyNip = AddTextField(QStringLiteral("NIP"), &TInvoice::com_nip);
    FCompanyBdo = AddTextField(QStringLiteral("BDO"), &TInvoice::com_bdo);
    // The list only offers names. What is stored is the text, so a person who is in no list can be
    // typed, up to 50 characters.
    FMakeOutPerson = new QComboBox(FieldsPanel);
    FMakeOutPerson->setEditable(true);
    FMakeOutPerson->lineEdit()->setMaxLength(50);
    AddCustomField(
        QStringLiteral("Osoba sporządzająca"), FMakeOutPerson, false,
        [this](const TBean &bean) { FMakeOutPerson->setEditText(Of(bean).make_out_person); },
        [this](TBean &bean) { Of(bean).make_out_person = FMakeOutPerson->currentText().trimmed(); },
        [this](const TBean &bean) {
            return FMakeOutPerson->currentText().trimmed() != QString(Of(bean).make_out_person).trimmed();
        });
    connect(FMakeOutPerson, &QComboBox::editTextChanged, this, changed);
    NextColumn();
    FCompanyName = memoField(QStringLiteral("Nazwa"), &TInvoice::com_name);
    FCompanyAddress = memoField(QStringLiteral("Adres"), &TInvoice::com_address);
    EndGroup();

    // ---------------------------------------------------------------- the lines
    // The lines under the pages, taking the height the pages leave.
    FieldsPanel = Pager;
    AddLowerPage(QStringLiteral("Pozycje"));
    Pager->setFixedHeight(270);
    const auto money = [](const QString &caption, int width, double TInvoiceElement::*member) {
        return NumberColumn<TInvoiceElement>(caption, width, 2,
                                             [member](const TInvoiceElement &line) { return line.*member; })
            .Sum();
    };
    // The member's type is left open because the text fields of a line may differ in their
    // declared length; each is turned into a QString for the grid.
    const auto text = [](const QString &caption, int width, auto TInvoiceElement::*member) {
        return TextColumn<TInvoiceElement>(caption, width,
                                           [member](const TInvoiceElement &line) { return QString(line.*member); });
    };
    TColumnConfigArray columns = {
        RowNumberColumn(QStringLiteral("Lp."), 30).Align(Qt::AlignCenter),
        text(QStringLiteral("Nazwa towaru lub usługi"), kind == 0 ? 160 : 280, &TInvoiceElement::article_name),
        text(QStringLiteral("PKWiU"), 65, &TInvoiceElement::pkwiu)};
    if (kind == 0)
        columns.push_back(TextColumn<TInvoiceElement>(QStringLiteral("GTU"), 40, GtuDigits).Align(Qt::AlignCenter));
    columns.push_back(text(QStringLiteral("Jm"), 40, &TInvoiceElement::unit_name));
    TColumnConfig count = NumberColumn<TInvoiceElement>(QStringLiteral("Ilość"), 60, 3,
                                                        [](const TInvoiceElement &line) { return line.count; });
    // A mass of four decimals shows them all.
    count.Text = [](const TBean &bean) {
        const double value = static_cast<const TInvoiceElement &>(bean).count;
        return FormatGridNumber(value, QuantityPlaces(value));
    };
    columns.push_back(std::move(count));
    // Noted while the columns are built, since the position depends on the kind: 6 on a VAT
    // invoice, 5 on a margin one, which has no GTU column. The captions given here are
    // provisional; ShowModeCaptions replaces them by the invoice's modes.
    m_priceColumn = int(columns.size());
    columns.push_back(NumberColumn<TInvoiceElement>(QStringLiteral("Cena brutto"), 80, 2,
                                                    [](const TInvoiceElement &line) { return line.unit_price; }));
    m_discountColumn = int(columns.size());
    columns.push_back(NumberColumn<TInvoiceElement>(QStringLiteral("Rabat [euro]"), 80, 2,
                                                    [](const TInvoiceElement &line) { return line.discount; }));
    if (kind == 0) {
        columns.push_back(
            TextColumn<TInvoiceElement>(QStringLiteral("Stawka VAT"), 70, [](const TInvoiceElement &line) {
                return line.vat_rate ? line.vat_rate->description : QString();
            }));
        columns.push_back(money(QStringLiteral("Wartość Netto"), 95, &TInvoiceElement::price_netto));
        columns.push_back(money(QStringLiteral("Wartość VAT"), 85, &TInvoiceElement::price_vat));
    }
    columns.push_back(money(QStringLiteral("Wartość Brutto"), 100, &TInvoiceElement::price_brutto));
    Lines = AddElementGrid<TInvoiceElement>(QString(), &TInvoice::Elements, std::move(columns), nullptr,
                                            kind == 0 ? fnInvoiceVatElementFrame : fnInvoiceMarginElementFrame);
    Lines->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    Lines->DeletedMessage = QStringLiteral("Pozycja została usunięta");
    Lines->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć pozycję?"); };
    // The line gets its rate and its invoice only. Its amounts are computed when the line editor
    // saves it.
    Lines->NewElement = [this] {
        auto line = std::make_shared<TInvoiceElement>();
        // A margin line is exempt: no rate is chosen for it.
        line->vat_rate = m_kind == 0 ? FirstVatRate() : ExemptVatRate();
        line->invoice = Bean();
        return line;
    };
    // The line editor computes its amounts in the invoice's modes as they stand.
    Lines->OpenEditor = [this, open = Lines->OpenEditor](const TBeanPtr &line, std::function<void()> confirmed) {
        // The grid's former routine was captured as `open` and runs after the record is set.
        // Called first, it would show the line with the modes of whichever line was opened before.
        InvoiceLineModes() = {
            m_priceType, m_discountType, FCurrency->currentIndex(),
            [this](const TInvoiceElementPtr &edited, const TBeanPtr &replaced) { CheckSumsWith(edited, replaced); }};
        open(line, std::move(confirmed));
    };
    // The sums are renewed before the change is noted, so the totals on the screen already match
    // the lines.
    Lines->OnChanged = [this] {
        Recompute();
        Changed();
    };
    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    AddBottomButton(PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    FTotals = NewValueLabel(FieldsPanel);
    FTotals->setObjectName(QStringLiteral("FTotals"));
    FTotals->setWordWrap(true);
    FieldsLayout->addRow(FTotals);
    resize(980, 610);
}

QDate TInvoiceBaseFrame::NumberingDate() const
{
    return DateEditValue(FMakeOutDate);
}

void TInvoiceBaseFrame::PrintBtnClick()
{
    const TInvoicePtr invoice = Bean();
    // The print reads the invoice by its id, which an unsaved one does not have.
    if (!invoice || invoice->Id <= 0)
        return;
    // The invoice as stored: the print reads it again by its id.
    invoice->Selected = true;
    TInvoicePrintRequest &request = InvoicePrintRequest();
    // The request is one shared record. Assigning a fresh one drops the folder and the invoices
    // left by an earlier request.
    request = TInvoicePrintRequest();
    request.Mode = ipmOneInvoice;
    request.Invoices = {invoice};
    MainServices().OpenChildFrame(fnInvoicePrintFrame);
}

void TInvoiceBaseFrame::ResetFrame()
{
    TBeanEditFrameOf<TInvoice>::ResetFrame();
    // The payment types follow the working context and the settings dialog; the rates the list's showing.
    ReloadCachedList(clkInvoiceArticles);
    // A contractor added meanwhile (through "Wybierz...") is found at once.
    FSearchContrahent->SetCachedSource(clkContrahents, [] {
        const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
        return TBeanList(contrahents.begin(), contrahents.end());
    });
    // Both boxes search the same contractors, so the second one shares the beans of the first and
    // must come after it.
    FSearchReceiver->ShareBeansOf(*FSearchContrahent);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Net or gross can be switched only in periods from 2016 on. In an earlier one, or without a
    // period, the buttons are disabled but still show the invoice's mode.
    const bool modes = period && period->period_name.text().toInt() >= 2016;
    for (QAbstractButton *button : FPriceType->buttons())
        button->setEnabled(modes);
    // The persons who may make the invoice out.
    const QString typed = FMakeOutPerson->currentText();
    FMakeOutPerson->clear();
    // Offered in this order: the logged-in user when a login is required, then the company's
    // persons, then those of the department.
    if (Settings().GetRequireLogin() && CurrentUser())
        FMakeOutPerson->addItem(PersonName(CurrentUser()->name, CurrentUser()->surname));
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentCompany)
        for (const TPersonPtr &person : context.CurrentCompany->persons)
            FMakeOutPerson->addItem(PersonName(person->name, person->surname));
    if (context.CurrentDepartment)
        for (const TPersonPtr &person : context.CurrentDepartment->persons)
            FMakeOutPerson->addItem(PersonName(person->name, person->surname));
    // Clearing the combo loses the typed text, and the first item added to an empty combo becomes
    // the current one. Without this line a reset would put that name in place of the one entered.
    FMakeOutPerson->setEditText(typed);
}

void TInvoiceBaseFrame::ShowBean(const TBeanPtr &bean)
{
    const auto invoice = std::static_pointer_cast<TInvoice>(bean);
    // A stored invoice is read again, so the editor starts from the database.
    if (invoice && invoice->Id > 0)
        ConnectedDao().LoadInvoice(invoice);
    // From here on controls are set by code. The flag keeps their signals from marking the invoice
    // as changed or moving the payment date, so each way out of the method has to clear it.
    m_filling = true;
    TBeanEditFrameOf<TInvoice>::ShowBean(bean);
    if (!invoice) {
        m_filling = false;
        return;
    }
    const TInvoice &shown = *Bean();
    const bool stored = shown.Id > 0;
    TitleLabel->setText(stored ? QString(shown.number) : QStringLiteral("Nowa faktura"));
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    // Page 1 is the buyer: a new invoice already has its dates and number handling, but no
    // contractor.
    if (!stored)
        Pager->setCurrentIndex(1);
    m_priceType = shown.price_type;
    m_discountType = shown.discount_type;
    // The sums are held apart from the bean, with summary rows of their own, so recomputing does
    // not write into the invoice shown before it is saved.
    m_totals = shown;
    m_totals.Summaries = CopiedSummaries(shown.Summaries);
    ShowModeCaptions();
    ShowCurrencyFields();
    // Done while the flag is still set, so the paid amount stays as stored even if recomputing
    // arrives at another one.
    Recompute();
    m_filling = false;
    SetSaveButtonStyle(stored ? 1 : 2);
    PrintBtn->setEnabled(stored);
}

TInvoice TInvoiceBaseFrame::WorkingInvoice() const
{
    // Starts from the invoice last shown or saved with its newest sums, then puts in what was
    // changed since: lines, modes, payment type and paid amount. The lines are the grid's own
    // objects and not copies, so changing a line of the result changes the line on the screen.
    // Callers that only try something have to copy the lines first.
    TInvoice invoice = m_totals;
    invoice.Elements.clear();
    for (const TBeanPtr &line : Lines->Elements)
        invoice.Elements.push_back(std::static_pointer_cast<TInvoiceElement>(line));
    invoice.price_type = m_priceType;
    invoice.discount_type = m_discountType;
    invoice.payment_type = PaymentType;
    invoice.amount_paid = NumberEditValue(FAmountPaid);
    return invoice;
}

void TInvoiceBaseFrame::CheckSumsWith(const TInvoiceElementPtr &line, const TBeanPtr &replaced) const
{
    // A trial run on a working invoice. The summary rows are copied so that the trial cannot touch
    // those of m_totals.
    TInvoice invoice = WorkingInvoice();
    invoice.Summaries = CopiedSummaries(invoice.Summaries);
    // Found by pointer. A null `replaced`, as for a line made from weighings, matches no line, so
    // the new one is added at the end and counted on top of the others.
    const auto held = std::find(invoice.Elements.begin(), invoice.Elements.end(), replaced);
    if (held != invoice.Elements.end())
        *held = line;
    else
        invoice.Elements.push_back(line);
    // The result is dropped: the call is made for the exception it throws when a sum does not fit.
    RecomputeVatSummary(invoice);
}

void TInvoiceBaseFrame::Recompute()
{
    // Only the summary, the three sums and the amount in words go back to m_totals. The lines need
    // no copying back, being shared with the grid, which is then refilled to show them.
    TInvoice invoice = WorkingInvoice();
    RecomputeVatSummary(invoice);
    m_totals.Summaries = invoice.Summaries;
    m_totals.price_netto = invoice.price_netto;
    m_totals.price_vat = invoice.price_vat;
    m_totals.price_brutto = invoice.price_brutto;
    m_totals.amount_words = invoice.amount_words;
    Lines->Refill();
    // Recomputing may change the paid amount, and the box then follows. The box has two decimals,
    // so a difference under half a cent is only rounding: 100.004 against 100.00 is left alone,
    // 123.00 against 100.00 is written.
    if (!m_filling && std::abs(invoice.amount_paid - NumberEditValue(FAmountPaid)) >= 0.005)
        SetNumberEditValue(FAmountPaid, invoice.amount_paid);
    ShowTotals();
}

void TInvoiceBaseFrame::ShowTotals()
{
    // A gross sum of 123.00 with 100.00 paid leaves 23.00. The amount is read from the box, so it
    // follows the typing before anything is saved.
    const double left = m_totals.price_brutto - NumberEditValue(FAmountPaid);
    SetLabelText(FAmountLeft, FormatGridNumber(left, 2));
    const QString currency = FCurrency->currentIndex() == 1 ? QStringLiteral(" EUR") : QStringLiteral(" zł");
    // All texts go into one call, which fills the places in a single pass, so a percent sign
    // inside one of them is not taken for a place.
    SetLabelText(FTotals,
                 QStringLiteral("Razem netto: %1, VAT: %2, brutto: %3%4 (słownie: %5)")
                     .arg(FormatGridNumber(m_totals.price_netto, 2), FormatGridNumber(m_totals.price_vat, 2),
                          FormatGridNumber(m_totals.price_brutto, 2), currency, QString(m_totals.amount_words)));
}

void TInvoiceBaseFrame::ShowPaymentType()
{
    // The names are added in the order of the cached list, because the combo index is later worked
    // out from the position in that list.
    const TInvoicePaymentTypeList &types = CachedList<TInvoicePaymentType>(clkPaymentTypes);
    QStringList names;
    for (const TInvoicePaymentTypePtr &type : types)
        names << type->name;
    FillCombo(FInvoicePaymentType, QString(), names);
    // Looked up by id, since PaymentType may be another object than the one in the list. Without a
    // type the position is -1.
    const int position = PaymentType ? int(IndexOfBeanId(types, PaymentType->Id)) : -1;
    FInvoicePaymentType->setCurrentIndex(ComboIndexOfListPosition(FInvoicePaymentType, position));
    const bool bank = PaymentType && PaymentType->show_bank_info;
    // The account field is a container with two boxes, so the row is found by the parent of one of
    // them.
    SetFieldVisible(FAccountPrefix->parentWidget(), bank);
    SetFieldVisible(FBankName, bank);
    SetFieldVisible(FSwiftCode, bank);
}

void TInvoiceBaseFrame::ShowModeCaptions()
{
    Lines->Grid->SetHeaderCell(0, m_priceColumn, PriceCaption(m_priceType));
    Lines->Grid->SetHeaderCell(0, m_discountColumn, DiscountCaption(m_discountType, FCurrency->currentIndex()));
}

void TInvoiceBaseFrame::ShowCurrencyFields()
{
    // Hiding does not clear the fields: a rate typed for euro is still there when the user returns
    // to it. StoreControls drops it for an invoice in złoty.
    const bool euro = FCurrency->currentIndex() == 1;
    SetFieldVisible(FExchangeRate, euro);
    SetFieldVisible(FExchangeRateDate, euro);
}

void TInvoiceBaseFrame::Changed()
{
    // Signals sent while controls are being filled, or before an invoice is shown, are no changes
    // made by the user.
    if (m_filling || !Bean())
        return;
    CheckModified();
}

void TInvoiceBaseFrame::PaymentTypeChosen()
{
    PaymentType = ComboBean(FInvoicePaymentType, CachedList<TInvoicePaymentType>(clkPaymentTypes));
    // An empty choice leaves the dates and the amounts as they are.
    if (!PaymentType)
        return;
    // Setting the due date below sends dateChanged. Without the flag PaymentDateChanged would take
    // it for a typed date and could replace the type just chosen.
    m_filling = true;
    const QDate issue = DateEditValue(FMakeOutDate);
    // A type paid at once makes the whole gross sum paid and the issue date the due date. With
    // another type the paid amount stays as it was and only the due date is worked out anew.
    if (IsPaidAtOnce(*PaymentType)) {
        SetNumberEditValue(FAmountPaid, RoundHalfUp(2, m_totals.price_brutto));
        SetDateEditValue(FPaymentDate, issue);
    } else {
        SetDateEditValue(FPaymentDate, DueDateOfPaymentType(PaymentType.get(), issue, DateEditValue(FPaymentDate)));
    }
    ShowPaymentType();
    // Cleared before Changed, which does nothing while the flag is set.
    m_filling = false;
    ShowTotals();
    Changed();
}

void TInvoiceBaseFrame::MakeOutDateChanged()
{
    if (m_filling)
        return;
    // The due date follows the issue date. The flag keeps PaymentDateChanged from reading this as
    // a date the user typed.
    m_filling = true;
    SetDateEditValue(FPaymentDate,
                     DueDateOfPaymentType(PaymentType.get(), DateEditValue(FMakeOutDate), DateEditValue(FPaymentDate)));
    m_filling = false;
    Changed();
}

void TInvoiceBaseFrame::PaymentDateChanged()
{
    // Dates set by the other handlers arrive here as well; only one set outside them may change
    // the payment type.
    if (m_filling)
        return;
    const TInvoicePaymentTypeList &types = CachedList<TInvoicePaymentType>(clkPaymentTypes);
    // A due date typed away from the type's days: the second type of the list (the one without days).
    if (DueDateLeavesPaymentType(PaymentType.get(), DateEditValue(FMakeOutDate), DateEditValue(FPaymentDate)) &&
        types.size() > 1) {
        PaymentType = types[1];
        ShowPaymentType();
    }
    Changed();
}

void TInvoiceBaseFrame::PriceTypeClicked(int type)
{
    // A click on the mode already in force must not convert the prices once more.
    if (m_filling || type == m_priceType)
        return;
    // Tried on copies first: a line or sum the new mode makes too large
    // leaves the invoice and the choice as they were.
    TInvoice trial = WorkingInvoice();
    // The working invoice shares its lines with the grid, so the trial needs lines of its own to
    // convert.
    for (TInvoiceElementPtr &line : trial.Elements)
        line = std::make_shared<TInvoiceElement>(*line);
    trial.Summaries = CopiedSummaries(trial.Summaries);
    try {
        SwitchInvoicePriceType(trial, type, false);
    } catch (const EAppError &error) {
        // The click has already moved the mark, so it is put back on the mode that stays in force.
        if (QAbstractButton *shown = FPriceType->button(m_priceType))
            shown->setChecked(true);
        MainServices().ShowInfo(error.Message());
        return;
    }
    m_priceType = type;
    TInvoice invoice = WorkingInvoice();
    // After the trial has passed, the same switch runs on the grid's own lines.
    SwitchInvoicePriceType(invoice, type, false);
    // These lines were changed without their editor, so they are marked as modified here.
    for (const TInvoiceElementPtr &line : invoice.Elements)
        line->Modified = true;
    ShowModeCaptions();
    Recompute();
    Changed();
}

void TInvoiceBaseFrame::DiscountTypeClicked(int type)
{
    if (m_filling || type == m_discountType)
        return;
    m_discountType = type;
    // The working invoice holds the lines of the grid, so the switch acts directly on what is
    // shown, and the new mode is already set for the recomputing below.
    TInvoice invoice = WorkingInvoice();
    SwitchInvoiceDiscountType(invoice, type, false);
    for (const TInvoiceElementPtr &line : invoice.Elements)
        line->Modified = true;
    ShowModeCaptions();
    Recompute();
    Changed();
}

TInvoiceVatFrame::TInvoiceVatFrame() : TInvoiceBaseFrame(0)
{
    AddWeightsBtn = new QPushButton(QStringLiteral("Dodaj z ważeń..."), Lines);
    AddWeightsBtn->setObjectName(QStringLiteral("AddWeightsBtn"));
    // Beside "Dodaj", "Edytuj" and "Usuń" of the lines.
    if (auto *buttons = qobject_cast<QBoxLayout *>(Lines->layout()->itemAt(1)->layout()))
        buttons->insertWidget(3, AddWeightsBtn);
    connect(AddWeightsBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddWeightsBtnClick(); }); });
}

void TInvoiceVatFrame::AddWeightsBtnClick()
{
    OpenWeighingChooser([this](const TWeightList &weights) { AddElementsFromWeights(weights); });
}

TInvoiceMarginFrame::TInvoiceMarginFrame() : TInvoiceBaseFrame(1) {}

void TInvoiceVatFrame::AddElementsFromWeights(const TWeightList &weights)
{
    // The first weighing of each product stands for its group and carries the group's mass.
    struct TGroup
    {
        int product;
        TWeightPtr weight;
        double mass;
    };
    std::vector<TGroup> groups;
    // Weighings are added up by product, in the order in which each product first appears. Masses
    // 1.2 and 0.8 of one product and 3.0 of another give two lines, of 2.0 and 3.0. The vector is
    // searched anew for each weighing, which keeps that order.
    for (const TWeightPtr &weight : weights) {
        // Weighings without a product share the number 0 and form a group of their own; it makes
        // no line if loading brings no product either.
        const int product = weight->product ? weight->product->Id : 0;
        const auto group =
            std::find_if(groups.begin(), groups.end(), [product](const TGroup &g) { return g.product == product; });
        if (group == groups.end())
            groups.push_back({product, weight, weight->mass});
        else
            group->mass += weight->mass;
    }
    bool added = false;
    // The lines made before a failing read stay in the invoice.
    const auto show = [this, &added] {
        if (added) {
            Lines->ElementChanged();
        } else {
            Recompute();
            Changed();
        }
    };
    try {
        // The call stands before `|| added` on purpose: the other way round, no further group
        // would be handled once one line had been added.
        for (const TGroup &group : groups)
            added = AddElementOfWeight(group.weight, group.mass) || added;
    } catch (...) {
        // The lines already added are shown first, then the error goes on to the caller.
        show();
        throw;
    }
    show();
}

bool TInvoiceVatFrame::AddElementOfWeight(const TWeightPtr &weight, double mass)
{
    ConnectedDao().LoadWeight(weight);
    // Taken after the weighing is loaded, so the checks below see the product as loaded.
    const TProductPtr product = weight->product;
    if (!product)
        return false;
    WarehouseBF().LoadProduct(*product);
    // Without a rate neither the price nor the amounts could be worked out, so the product gives
    // no line and the caller goes on to the next.
    if (!product->vat_rate)
        return false;
    auto line = std::make_shared<TInvoiceElement>();
    line->invoice = Bean();
    line->article_name = product->article_name.text();
    line->unit_name = QStringLiteral("Mg");
    line->vat_rate = product->vat_rate;
    line->vat_ex = product->vat_ex;
    // The product's price is net or gross by its own setting and has to be brought to the
    // invoice's mode before the amounts are computed.
    line->unit_price =
        UnitPriceInMode(product->invoice_unit_price, product->price_type, m_priceType, product->vat_rate);
    line->count = mass;
    ComputeElementAmounts(*line, m_priceType, m_discountType);
    // The amounts have to be computed by now, as the check adds them up. It comes before the line
    // enters the list, so a sum that does not fit throws and leaves the invoice without this line.
    CheckSumsWith(line, nullptr);
    // Taken just before the line is added, because the temporary id depends on the ids already in
    // the list.
    line->Id = NextTempBeanId(Lines->Elements);
    line->Modified = true;
    Lines->Elements.push_back(line);
    return true;
}

void TInvoiceBaseFrame::ApplyBuyer(const TContrahentPtr &contrahent)
{
    if (!contrahent)
        return;
    // A stored contractor is loaded first, since the address, the tax number and the default
    // payment type are read from it below. One with no id yet is used as it stands.
    if (contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    Buyer = contrahent;
    m_filling = true;
    ShowBeanInLabel(FContrahentL, Buyer.get());
    // The name, address and tax number are copied as text. They can be edited for this invoice
    // without touching the contractor.
    SetMemoEditText(FContrahentName, QString(contrahent->longname));
    SetMemoEditText(FContrahentAddress, StoredTextForMemo(contrahent->AddressBlock()));
    SetTextEditText(FContrahentNip, contrahent->nip);
    if (contrahent->default_invoice_payment_type) {
        const TInvoicePaymentTypeList &types = CachedList<TInvoicePaymentType>(clkPaymentTypes);
        // The object of the cached list is preferred. The contractor's own one is the fallback, so
        // PaymentType is never null in the lines that follow.
        PaymentType = BeanWithId(types, contrahent->default_invoice_payment_type->Id);
        if (!PaymentType)
            PaymentType = contrahent->default_invoice_payment_type;
        ShowPaymentType();
        const QDate issue = DateEditValue(FMakeOutDate);
        SetDateEditValue(FPaymentDate, DueDateOfPaymentType(PaymentType.get(), issue, DateEditValue(FPaymentDate)));
        // This type is known by its name alone, whatever its letter case, and settles the invoice
        // at once: the whole gross sum counts as paid.
        if (PaymentType->name.toLower() == QStringLiteral("kompensata"))
            SetNumberEditValue(FAmountPaid, RoundHalfUp(2, m_totals.price_brutto));
    }
    m_filling = false;
    ShowTotals();
    Changed();
}

void TInvoiceBaseFrame::ApplyReceiver(const TContrahentPtr &contrahent)
{
    if (!contrahent)
        return;
    if (contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    // Only the name and the address are taken over. Payment terms follow the buyer, so nothing of
    // the payment changes here.
    Receiver = contrahent;
    ShowBeanInLabel(FReceiverL, Receiver.get());
    SetMemoEditText(FReceiverName, QString(contrahent->longname));
    SetMemoEditText(FReceiverAddress, StoredTextForMemo(contrahent->AddressBlock()));
    ClearReceiverBtn->setVisible(true);
    Changed();
}

void TInvoiceBaseFrame::ClearReceiver()
{
    Receiver = nullptr;
    FReceiverL->setText(QStringLiteral("-"));
    // The texts are fields of the invoice in their own right. Left filled, they would be saved
    // although no receiver is chosen.
    SetMemoEditText(FReceiverName, {});
    SetMemoEditText(FReceiverAddress, {});
    ClearReceiverBtn->setVisible(false);
    Changed();
}

// Returns false after the message, so a check can end validation in one statement.
bool TInvoiceBaseFrame::Refuse(const QString &message)
{
    MainServices().ShowInfo(message);
    return false;
}

bool TInvoiceBaseFrame::ValidateInput()
{
    const TInvoicePtr invoice = Bean();
    if (!invoice)
        return false;
    const QString number = FNumber->text();
    // A new invoice with an empty number is numbered on saving; blanks are no number.
    if (number.trimmed().isEmpty() && (invoice->Id > 0 || !number.isEmpty()))
        return Refuse(QStringLiteral("Musisz wprowadzić numer faktury"));
    if (!Buyer)
        return Refuse(QStringLiteral("Musisz wybrać kontrahenta"));
    // An empty text means the amount is accepted; otherwise it is the message to show.
    const QString paid = AmountPaidRefusal(NumberEditValue(FAmountPaid), m_totals.price_brutto);
    if (!paid.isEmpty())
        return Refuse(paid);
    if (Lines->ShownElements().empty())
        return Refuse(QStringLiteral("Musisz dodać pozycje na fakturze"));
    if (!PaymentType)
        return Refuse(QStringLiteral("Musisz wybrać sposób płatności"));
    // The dates come last because that check may ask the user a question, which is needless while
    // something else still bars the saving.
    return ValidateDates(*invoice);
}

bool TInvoiceBaseFrame::ValidateDates(const TInvoice &invoice)
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a period the year is 0, which switches off both comparisons with the period's year.
    const int year = period ? PeriodYear(*period) : 0;
    const QDate sold = DateEditValue(FSellDate);
    const QDate issued = DateEditValue(FMakeOutDate);
    const QString format = QStringLiteral("dd.MM.yyyy");
    // A sale goes to the JPK_V7M file of its month, which a period writes for its own year only.
    if (year > 0 && sold.isValid() && sold.year() != year)
        return Refuse(QStringLiteral("Data sprzedaży %1 nie należy do roku %2 okresu rozliczeniowego. Sprzedaż "
                                     "trafia do pliku JPK_V7M za miesiąc daty sprzedaży: fakturę należy zapisać w "
                                     "okresie rozliczeniowym %3.")
                          .arg(sold.toString(format))
                          .arg(year)
                          .arg(sold.year()));
    if (FCurrency->currentIndex() == 1) {
        // Both the rate and its date are required, and written this way the test also turns down a
        // value that is not a number. The date has to lie before the sale or before the issue:
        // with a sale on the 10th and an issue on the 5th, a rate of the 7th passes and one of the
        // 10th is refused.
        const double rate = NumberEditValue(FExchangeRate);
        const QDate rateDate = DateEditValue(FExchangeRateDate);
        if (!(rate > 0) || !rateDate.isValid())
            return Refuse(QStringLiteral("Faktura w walucie EUR podaje też podatek w złotych: należy wpisać kurs EUR "
                                         "i datę tego kursu (art. 31a ustawy o VAT)."));
        // The rate of the last working day before the sale, or before the
        // issue of an invoice issued earlier.
        if (rateDate >= sold && rateDate >= issued)
            return Refuse(QStringLiteral("Kurs EUR z dnia %1 nie jest kursem z dnia poprzedzającego sprzedaż lub "
                                         "wystawienie faktury (art. 31a ustawy o VAT).")
                              .arg(rateDate.toString(format)));
        // Every amount in złoty, as the JPK_V7M file and the printout take it, fits.
        try {
            // The converted amounts are thrown away; the loop is there for the exception that an
            // amount too large in złoty raises. Rows marked as deleted are left out.
            for (const TInvoiceSummaryPtr &row : m_totals.Summaries)
                if (!row->Deleted)
                    for (const double amount : {row->price_netto, row->price_vat, row->price_brutto})
                        ConvertedCents(AmountInGrosze(amount), rate);
        } catch (const EAppError &error) {
            return Refuse(error.Message());
        }
    }
    // An invoice issued in another year than its sale's (December's sale
    // invoiced in January) is asked about, once for each date typed.
    if (year > 0 && issued.isValid() && issued.year() != year && (invoice.Id <= 0 || issued != invoice.make_out_date) &&
        MainServices().AskYesNo(QStringLiteral("Data wystawienia %1 nie należy do roku %2 okresu rozliczeniowego. "
                                               "Zapisać fakturę?")
                                    .arg(issued.toString(format))
                                    .arg(year)) != mrYes)
        return false;
    return true;
}

void TInvoiceBaseFrame::StoreControls(TInvoice &invoice) const
{
    const TWorkingContext &context = WorkingContext();
    invoice.period = context.CurrentPeriod;
    invoice.company = context.CurrentCompany;
    invoice.invoice_kind = m_kind;
    // The invoice to be stored gets rows of its own, so linking them to it in SaveBean does not
    // alter those of m_totals.
    invoice.Summaries = CopiedSummaries(m_totals.Summaries);
    // Needs the paid amount already taken from its box, which is why SaveBean calls StoreFields
    // before this method.
    invoice.amount_left = m_totals.price_brutto - invoice.amount_paid;
    // A rate belongs to an invoice in a foreign currency only.
    if (invoice.currency == 0) {
        invoice.exchange_rate = 0;
        invoice.exchange_rate_date = QDate();
    }
}

void TInvoiceBaseFrame::SaveBean()
{
    // The number has to be in its box before StoreFields reads the controls, or a new invoice
    // would be stored without one.
    TakeNumberIfEmpty();
    FNumber->setPlaceholderText(QString());
    // The controls are written into a copy. If the store throws, the fields of the invoice in the
    // editor are still those it had before, and the user can try again.
    auto invoice = std::make_shared<TInvoice>(*Bean());
    StoreFields(*invoice);
    StoreControls(*invoice);
    // Lines and rows point back to their invoice. That has to be the copy being stored, not the
    // object they were made with.
    for (const TInvoiceElementPtr &line : invoice->Elements)
        line->invoice = invoice;
    for (const TInvoiceSummaryPtr &row : invoice->Summaries)
        row->invoice = invoice;
    // The store makes the summary and totals from the lines before it writes them all in one write.
    ConnectedDao().StoreInvoice(invoice);
    // Read back so that the editor goes on with what the database now holds, including values the
    // store worked out itself.
    ConnectedDao().LoadInvoice(invoice);
    *Bean() = *invoice;
    // The contents are assigned and not the pointer, so the list keeps its object and shows the
    // new values.
    if (ListBean)
        *ListBean = *invoice;
    Saved = true;
    // The fields are shown again from the stored invoice; the flag keeps this from counting as a
    // new change.
    m_filling = true;
    ShowFields(*CurrentBean);
    TitleLabel->setText(QString(invoice->number));
    m_totals = *invoice;
    m_totals.Summaries = CopiedSummaries(invoice->Summaries);
    Recompute();
    m_filling = false;
    // The invoice now has an id, which printing needs.
    PrintBtn->setEnabled(true);
    AnnounceSaved();
}

// ================================================================ a line

TInvoiceElementBaseFrame::TInvoiceElementBaseFrame(bool vat)
{
    CaptionLabel->setText(QStringLiteral("Pozycja na fakturze"));
    // Only a VAT line can be filled from an article. On a margin line the search box and the VAT
    // choice stay null, so the other methods test Vat before using either.
    if (vat) {
        BeginGroup(QStringLiteral("Wybierz z listy usług"));
        AddFieldRow(QStringLiteral("Usługa"),
                    NewLookupChooseRow(FieldsPanel, QStringLiteral("szukaj..."), FInvoiceType, InvoiceTypeChooseBtn),
                    false);
        FInvoiceType->setObjectName(QStringLiteral("FInvoiceType"));
        EndGroup();
        // The search and the chooser both end in ApplyInvoiceArticle, which also accepts a null
        // article.
        FInvoiceType->Chosen = [this](const TBeanPtr &bean) {
            ApplyInvoiceArticle(std::static_pointer_cast<TInvoiceType>(bean));
        };
        connect(InvoiceTypeChooseBtn, &QPushButton::clicked, this, [this] {
            RunButtonHandler([this] {
                OpenInvoiceArticleChooser([this](const TInvoiceTypePtr &article) { ApplyInvoiceArticle(article); });
            });
        });
    }
    FArticleName = AddTextField(QStringLiteral("Nazwa towaru lub usługi"), &TInvoiceElement::article_name);
    FPKWiU = AddTextField(QStringLiteral("PKWiU"), &TInvoiceElement::pkwiu);
    FUnitName = AddTextField(QStringLiteral("Jednostka"), &TInvoiceElement::unit_name);
    // The quantity with the places the line has (QuantityPlaces): a mass of
    // 1,2345 Mg is shown whole and kept when the line is merely confirmed.
    FCount = NewNumberEdit(FieldsPanel, 3, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Ilość"), FCount, false,
        [this](const TBean &bean) {
            // The decimals are set before the value, because the box rounds what it is given: with
            // 3 places, 1.2345 would lose its last digit.
            FCount->setDecimals(QuantityPlaces(Of(bean).count));
            SetNumberEditValue(FCount, Of(bean).count);
        },
        [this](TBean &bean) {
            // An untouched quantity is not written back, so a count with more digits than the box
            // shows keeps them.
            if (CountTyped(Of(bean).count))
                Of(bean).count = NumberEditValue(FCount);
        },
        [this](const TBean &bean) { return CountTyped(Of(bean).count); });
    FUnitPrice = AddNumberField(QStringLiteral("Cena"), &TInvoiceElement::unit_price, 2);
    FDiscount = AddNumberField(QStringLiteral("Rabat"), &TInvoiceElement::discount, 2);
    // Negative values cannot be entered. Zero can, and ValidateInput refuses it for the quantity
    // and the price.
    for (QDoubleSpinBox *edit : {FCount, FUnitPrice, FDiscount})
        edit->setMinimum(0);
    // The labels are kept because their text depends on the modes of the invoice. The lookup may
    // give null, hence the tests in ShowBean.
    m_priceCaption = qobject_cast<QLabel *>(FieldsLayout->labelForField(FUnitPrice));
    m_discountCaption = qobject_cast<QLabel *>(FieldsLayout->labelForField(FDiscount));
    // An amount discount is limited by the unit price, so its limit moves with the price.
    connect(FUnitPrice, &QDoubleSpinBox::valueChanged, this, [this] { HoldDiscount(); });

    if (vat) {
        Vat = AddVatChoice(*this, QStringLiteral("Opis stawki"));
        FVatRate = Vat->RateCombo;
        FVatEx = Vat->ExCombo;
        FGtu = Vat->GtuCombo;
    }
    resize(600, vat ? 520 : 340);
}

void TInvoiceElementBaseFrame::ResetFrame()
{
    TBeanEditFrameOf<TInvoiceElement>::ResetFrame();
    // A margin line has neither an article search nor a VAT choice to fill.
    if (!Vat)
        return;
    ReloadCachedList(clkInvoiceArticles);
    TBeanList articles;
    for (const TInvoiceTypePtr &article : CachedList<TInvoiceType>(clkInvoiceArticles))
        articles.push_back(article);
    FInvoiceType->SetBeans(articles);
    Vat->Fill();
}

void TInvoiceElementBaseFrame::ShowBean(const TBeanPtr &bean)
{
    // The modes are read before the line is shown, because the captions and the limit of the
    // discount depend on them.
    const TInvoiceLineModes &modes = InvoiceLineModes();
    GrossPrices = modes.PriceType == iptGross;
    DiscountIsAmount = modes.DiscountType == idtAmount;
    EuroCurrency = modes.Currency == 1;
    if (m_priceCaption)
        m_priceCaption->setText(PriceCaption(modes.PriceType));
    if (m_discountCaption)
        m_discountCaption->setText(DiscountCaption(modes.DiscountType, modes.Currency));
    // The limit of the line shown before must not cut this line's discount.
    FDiscount->setMaximum(1e12);
    TBeanEditFrameOf<TInvoiceElement>::ShowBean(bean);
    // The limit can be set only now that the box holds this line's price.
    HoldDiscount();
}

void TInvoiceElementBaseFrame::HoldDiscount()
{
    // A discount in money can be at most the unit price, one in percent at most 100. At a price of
    // 50.00 the limits are 50.00 and 100. Qt lowers a value above a new maximum, so cutting the
    // price can cut the discount too.
    FDiscount->setMaximum(DiscountIsAmount ? NumberEditValue(FUnitPrice) : 100.0);
}

void TInvoiceElementBaseFrame::ApplyInvoiceArticle(const TInvoiceTypePtr &article)
{
    if (!article || !Vat)
        return;
    SetTextEditText(FArticleName, article->article_name);
    SetTextEditText(FPKWiU, article->pkwiu);
    SetTextEditText(FUnitName, article->unit_name);
    // The choice is handed the article's three values first and then shows them together in its
    // combos.
    Vat->Rate = article->vat_rate;
    Vat->Ex = article->vat_ex;
    Vat->Gtu = article->gtu;
    Vat->Show(*this);
    // The article's price is net or gross by its own setting; it is converted to the mode of the
    // invoice with the article's rate.
    SetNumberEditValue(FUnitPrice, UnitPriceInMode(article->unit_price, article->price_type,
                                                   GrossPrices ? iptGross : iptNet, article->vat_rate));
    HoldDiscount();
    CheckModified();
}

bool TInvoiceElementBaseFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (TextEditText(FArticleName).isEmpty())
        return refuse(QStringLiteral("Musisz wprowadzić nazwę towaru"));
    if (NumberEditValue(FCount) <= 0)
        return refuse(QStringLiteral("Ilość musi być większa niż 0"));
    // Comparing with zero is enough, as the box admits no negative price.
    if (NumberEditValue(FUnitPrice) == 0)
        return refuse(QStringLiteral("Cena musi być większa niż 0"));
    if (Vat && !Vat->RateChosen())
        return refuse(QStringLiteral("Należy wybrać stawkę VAT"));
    // The amounts the line and its invoice would have: what does not fit is
    // refused with its figure, never stored cut.
    const TInvoiceLineModes &modes = InvoiceLineModes();
    // The amounts are tried on a copy, so a refused line leaves the edited one as it was.
    auto line = std::make_shared<TInvoiceElement>(*Bean());
    StoreFields(*line);
    try {
        // The line's own amounts come first, as the sum check adds them to those of the other
        // lines. ListBean tells it which line of the invoice this one replaces; a line not yet
        // there is counted as an addition.
        ComputeElementAmounts(*line, modes.PriceType, modes.DiscountType);
        if (modes.CheckSums)
            modes.CheckSums(line, ListBean);
    } catch (const EAppError &error) {
        return refuse(error.Message());
    }
    return true;
}

// Tells a typed quantity from one merely rounded for display, by half a unit of the last place
// shown. With 4 places the threshold is 0.00005: a stored 1.23454 shows as 1.2345, differs by
// 0.00004 and counts as untouched.
bool TInvoiceElementBaseFrame::CountTyped(double count) const
{
    // The box holds the count rounded to its places.
    return std::abs(NumberEditValue(FCount) - count) >= 0.5 * std::pow(10.0, -FCount->decimals());
}

void TInvoiceElementBaseFrame::SaveBean()
{
    // The base save comes first, as the amounts are computed from the fields it writes.
    TBeanEditFrameOf<TInvoiceElement>::SaveBean();
    const TInvoiceLineModes &modes = InvoiceLineModes();
    // The edited line and the one held by the list are separate objects, so both get their
    // amounts; the list's one may be missing.
    for (const TInvoiceElementPtr &line : {Bean(), ListBean})
        if (line)
            ComputeElementAmounts(*line, modes.PriceType, modes.DiscountType);
}
