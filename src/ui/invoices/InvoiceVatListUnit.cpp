/*
 * Lists the invoices of one kind, VAT or margin, for a month of the working company and period,
 * and starts the report, the export list and the monthly JPK file from there. The kind given to
 * the constructor decides the editor, the columns, the defaults of a new invoice and whether the
 * JPK button shows. Choosing a month resets the frame, and FetchBeans reads with the month then
 * chosen. The file dialog and the report's date range both work through routines held outside the
 * frame, which callers can replace.
 */
#include "InvoiceVatListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BooleanEditLinkUnit.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "InvoiceAmountsUnit.h"
#include "InvoiceBFUnit.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintFuelUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

// Returned by reference to a static, so a caller can put another routine in place of the dialog.
std::function<QString(const QString &)> &JpkFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &proposed) {
        QString file = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Zapisz plik JPK"), proposed,
                                                    QStringLiteral("Plik XML (*.xml)"));
        // A name typed without a suffix gets one: "luty" becomes "luty.xml", while "luty.txt"
        // stays. An empty name means the user gave up and must stay empty, as JpkBtnClick tests
        // for it.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".xml");
        return file;
    };
    return chooser;
}

QString JpkProposedFile(int year, int month)
{
    // Padding the month to two digits keeps a year's files in month order when sorted by name: 2
    // gives "02", 11 stays "11".
    return InDocumentsFolder(QStringLiteral("JPK_V7M_%1_%2.xml").arg(year).arg(month, 2, 10, QLatin1Char('0')));
}

TInvoiceBaseListFrame::TInvoiceBaseListFrame(int kind) : m_kind(kind)
{
    SetEditorPanel(kind == 0 ? fnInvoiceVatFrame : fnInvoiceMarginFrame);
    LMonth = new QLabel(QStringLiteral("Miesiąc"), MainPanel);
    SetTag(LMonth, 1);
    LMonth->setGeometry(21, 72, 60, 24);
    FMonth = new QComboBox(MainPanel);
    FMonth->setObjectName(QStringLiteral("FMonth"));
    FMonth->setGeometry(84, 70, 160, 28);
    PopulateMonthCombo(FMonth);
    // The activated signal comes from the user's choice only. ResetFrame sets the index itself,
    // and a signal sent for that too would call it again.
    connect(FMonth, &QComboBox::activated, this, [this] { RunButtonHandler([this] { ResetFrame(); }); });
    PrintAllInvoiceBtn = new QPushButton(QStringLiteral("Drukuj wszystkie..."), MainPanel);
    SetTag(PrintAllInvoiceBtn, 1);
    PrintAllInvoiceBtn->resize(130, 30);
    connect(PrintAllInvoiceBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            MainServices().OpenChildFrame(m_kind == 0 ? fnInvoiceVatPDFExportFrame : fnInvoiceMarginPDFExportFrame);
        });
    });
    PrintInvoiceReportBtn = new QPushButton(QStringLiteral("Raport..."), MainPanel);
    PrintInvoiceReportBtn->setObjectName(QStringLiteral("PrintInvoiceReportBtn"));
    SetTag(PrintInvoiceReportBtn, 1);
    PrintInvoiceReportBtn->resize(130, 30);
    connect(PrintInvoiceReportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintInvoiceReportBtnClick(); }); });
    JpkBtn = new QPushButton(QStringLiteral("JPK..."), MainPanel);
    SetTag(JpkBtn, 1);
    JpkBtn->resize(80, 30);
    connect(JpkBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { JpkBtnClick(); }); });
    // Deleted in the database before it leaves the list, so a call that throws leaves the invoice
    // shown.
    Delete = [this](TInvoice &invoice) {
        ConnectedDao().DeleteInvoice(invoice.Id);
        RemoveListBean(SelectedBean);
    };
}

void TInvoiceBaseListFrame::InitColumns()
{
    SetCaption(InvoiceListCaption(m_kind));
    SetTopExtraHeight(50);
    SetRowRange(5, 20);
    SetColumns(Columns(m_kind));
}

QString InvoiceListCaption(int kind)
{
    return kind == 0 ? QStringLiteral("Lista faktur VAT") : QStringLiteral("Lista faktur marża");
}

TColumnConfigArray TInvoiceBaseListFrame::Columns(int kind)
{
    // The filter editors are given as routines, so the shared edit links are looked up when a
    // routine is called and not while the columns are built.
    const auto dates = [] { return static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo); };
    const auto numbers = [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); };
    // Builds an amount column from a pointer to the member it shows. The inner lambda copies that
    // pointer, because the column outlives this call.
    const auto money = [&](const QString &caption, double TInvoice::*field) {
        return Number(caption, 75, 2, [field](const TInvoice &invoice) { return invoice.*field; })
            .Sum()
            .Filter(edCustom, numbers);
    };
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 50);
    number.Alignment = Qt::AlignCenter;
    // The header's column enums count on this order. With the row number as 0, the payment date is
    // 5; net, VAT and gross follow as 6, 7 and 8 on a VAT list, while on a margin list gross is 6.
    // A column put in here shifts those numbers.
    TColumnConfigArray columns = {
        number,
        Text(QStringLiteral("Numer"), 100, [](const TInvoice &invoice) { return invoice.number.text(); })
            .Order(&CardNumberOrder),
        Text(QStringLiteral("Kontrahent"), 110,
             [](const TInvoice &invoice) {
                 // An invoice without a contractor shows an empty cell.
                 return invoice.contrahent ? invoice.contrahent->short_name.text() : QString();
             }),
        Date(QStringLiteral("Data wystaw."), 72, [](const TInvoice &invoice) { return invoice.make_out_date; })
            .Filter(edCustom, dates)
            .Hide(),
        Date(QStringLiteral("Data sprzedaży"), 72, [](const TInvoice &invoice) { return invoice.sell_date; })
            .Filter(edCustom, dates),
        Date(QStringLiteral("Data płatności"), 72, [](const TInvoice &invoice) {
            return invoice.payment_date;
        }).Filter(edCustom, dates)};
    // A margin invoice has no VAT of its own: its gross amount only.
    if (kind == 0) {
        columns.push_back(money(QStringLiteral("Netto"), &TInvoice::price_netto));
        columns.push_back(money(QStringLiteral("VAT"), &TInvoice::price_vat).Hide());
    }
    columns.push_back(money(QStringLiteral("Brutto"), &TInvoice::price_brutto));
    columns.push_back(Text(QStringLiteral("Waluta"), 55, [](const TInvoice &invoice) {
                          // Any currency code other than 1 is shown as PLN.
                          return invoice.currency == 1 ? QStringLiteral("EUR") : QStringLiteral("PLN");
                      }).Filter(edCustom, [] {
                            return static_cast<TGridEditLink *>(FilterEditLinks().CheckList);
                        }).Common());
    columns.push_back(Flag(QStringLiteral("Zapła- cona"), 45, [](const TInvoice &invoice) {
                          return invoice.invoice_paid != 0;
                      }).Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); }));
    return columns;
}

int TInvoiceBaseListFrame::ChosenMonth() const
{
    // A combo with nothing chosen has index -1; it counts as 0, the whole year.
    return std::max(0, FMonth->currentIndex());
}

void TInvoiceBaseListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    // Emptied first, so without a company or a period the list shows nothing instead of the
    // invoices read before.
    Beans.clear();
    // Month 0 is the whole year; another month is read alone.
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().ListInvoicesMadeOutInMonth(context.CurrentCompany, context.CurrentPeriod, m_kind, ChosenMonth(),
                                                  Beans);
}

void TInvoiceBaseListFrame::ResetFrame()
{
    // The month of today is chosen when the list is first shown; another one stays while it lives.
    if (!m_monthChosen) {
        // The index equals the month number, since entry 0 stands for the whole year: in March the
        // index is 3.
        FMonth->setCurrentIndex(QDate::currentDate().month());
        m_monthChosen = true;
    }
    ReloadCachedList(clkVatRates);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // A missing period, or a name that is not a number and so reads as 0, hides the button too.
    JpkBtn->setVisible(m_kind == 0 && period && period->period_name.text().toInt() >= 2020);
    TBeanListFrameOf<TInvoice>::ResetFrame();
    PlaceButtons();
}

bool TInvoiceBaseListFrame::CanAdd()
{
    // Only margin lists are held back, and only when a period is set: 2010 is refused, 2011
    // passes.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (m_kind == 1 && period && period->period_name.text().toInt() <= 2010) {
        MainServices().ShowInfo(QStringLiteral("Faktury marża można dodawać od roku ") + QStringLiteral("2011"));
        return false;
    }
    return true;
}

void TInvoiceBaseListFrame::BeforeAdd()
{
    auto invoice = std::make_shared<TInvoice>();
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    const QDate today = QDate::currentDate();
    invoice->sell_date = today;
    invoice->make_out_date = today;
    // Payment in 14 days, by the type that says so (the supplied "Przelew 14 dni"): the due date
    // and the type agree from the start.
    invoice->payment_date = today.addDays(14);
    // The first type with 14 days wins. If there is none, the invoice keeps its due date and has
    // no payment type yet, which the editor asks for before saving.
    for (const TInvoicePaymentTypePtr &type : CachedList<TInvoicePaymentType>(clkPaymentTypes))
        if (type->days == 14) {
            invoice->payment_type = type;
            break;
        }
    if (company) {
        // The seller's data are copied into the invoice as text, so a later change of the company
        // does not alter invoices already made.
        invoice->company = company;
        invoice->make_out_place = company->city.text();
        invoice->account_number = company->account_number.text();
        invoice->bank_name = company->bank_name.text();
        if (m_kind == 0)
            invoice->swift_code = company->swift_code.text();
        invoice->com_name = company->longname.text();
        // House 5 with flat 2 gives "5/2"; without a flat the slash is left out too. The carriage
        // return below is the line separator the invoice editor also stores in its memo texts.
        QString address = company->street.text() + QLatin1Char(' ') + company->house_nr.text();
        if (!company->flat_nr.text().isEmpty())
            address += QLatin1Char('/') + company->flat_nr.text();
        invoice->com_address =
            address + QLatin1Char('\r') + company->postal_code.text() + QLatin1Char(' ') + company->city.text();
        invoice->com_nip = company->nip.text();
        if (m_kind == 0)
            invoice->com_bdo = company->bdo_number.text();
    }
    // A VAT invoice names the logged-in user only when the settings require a login. Trimming
    // drops the blank left by an empty name or surname.
    if (m_kind == 0 && Settings().GetRequireLogin() && CurrentUser())
        invoice->make_out_person = (CurrentUser()->name + QLatin1Char(' ') + CurrentUser()->surname).trimmed();
    invoice->period = WorkingContext().CurrentPeriod;
    // Margin invoices are priced gross.
    invoice->price_type = m_kind == 0 ? int(Settings().InvoicePriceType) : int(iptGross);
    invoice->discount_type = Settings().InvoiceDiscountType;
    invoice->invoice_kind = m_kind;
    SelectedBean = invoice;
}

void TInvoiceBaseListFrame::PlaceButtons()
{
    TBeanListFrameOf<TInvoice>::PlaceButtons();
    // Each button is tested because it is null until the constructor has made it, and a placement
    // may be asked for earlier.
    if (PrintAllInvoiceBtn)
        PrintAllInvoiceBtn->move(ButtonsLeft(), 190);
    if (PrintInvoiceReportBtn)
        PrintInvoiceReportBtn->move(ButtonsLeft(), 240);
    if (JpkBtn)
        JpkBtn->move(ButtonsLeft(), 290);
}

QString TInvoiceBaseListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć fakturę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć fakturę <sel>") +
               (Selected() ? Selected()->number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Faktura została usunięta");
    }
}

void TInvoiceBaseListFrame::JpkBtnClick()
{
    const int month = ChosenMonth();
    // The file covers a single month, so the whole-year choice is turned away before any file name
    // is asked for.
    if (month == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać miesiąc nad tabelą"));
        return;
    }
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString file = JpkFileChooser()(JpkProposedFile(period ? PeriodYear(*period) : 0, month));
    if (file.isEmpty())
        return;
    // The chooser may have added ".xml" after its dialog closed, which makes a name the dialog
    // never asked about. An existing file is therefore asked about here.
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // Success is announced only when the writer returns true; on false this method shows nothing
    // of its own.
    if (InvoiceBFInstance().WriteJpkV7m(file, month))
        MainServices().ShowInfo(QStringLiteral("Plik został zapisany"));
}

void TInvoiceBaseListFrame::PrintInvoiceReportBtnClick()
{
    // the routine outlives no list: a closed list prints nothing
    OnPrintDateRange() = [list = QPointer<TInvoiceBaseListFrame>(this)](const QDate &from, const QDate &to) {
        if (list)
            list->PrintListReport(from, to);
    };
    MainServices().OpenChildFrame(fnPrintFuelFrame);
}

void TInvoiceBaseListFrame::PrintListReport(const QDate &from, const QDate &to)
{
    TInvoiceReportReportParameter parameter;
    // Both ends carry the time 0:00, so DateTo names the last day and not its last moment.
    parameter.DateFrom = QDateTime(from, QTime(0, 0));
    parameter.DateTo = QDateTime(to, QTime(0, 0));
    parameter.Margin = m_kind == 1;
    RunInvoiceListReport(parameter);
}
