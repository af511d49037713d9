/*
 * Edits the invoice options, the payment types and the VAT exemption grounds. The plain options
 * are declared in the constructor and handled by the base frame; the two lists are loaded by
 * ResetFrame and edited in memory. A grid click or "Dodaj" selects the current entry and opens the
 * panel under the grid, where saving or deleting changes the list and refills the grid.
 * SaveToSettings then stores both lists. An Id of 0 means an entry not yet in the list, a negative
 * one an entry the database does not have yet, and a positive one a stored entry.
 */
#include "InvoiceSettingsUnit.h"
#include "BeansInvoices.h"

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "InvoiceSettingsDao.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The position matters: the rate at index i gets the id kFirstExemptRate + i, so reordering these
// texts would pair them with other ids.
const char *const kExemptRates[] = {"zw.", "nd.", "o.o.", "np."};

// Puts the button into the row and returns it, so that a caller can connect it in the same
// expression or keep the pointer.
QPushButton *NewButton(const QString &caption, const char *name, QWidget *parent, QHBoxLayout *row)
{
    QPushButton *button = NewSettingsButton(caption, QString::fromLatin1(name), parent);
    row->addWidget(button);
    return button;
}

} // namespace

TInvoiceSettingsFrame::TInvoiceSettingsFrame()
    : TOptionsFrame({
          {QStringLiteral("Domyślne dla nowych faktur"),
           {ChoiceOf("FInvoicePriceType", QStringLiteral("Podawane ceny to"),
                     {QStringLiteral("netto"), QStringLiteral("brutto")}, &TSettings::InvoicePriceType),
            ChoiceOf("FInvoiceDiscountType", QStringLiteral("Rodzaj rabatu"),
                     {QStringLiteral("procentowy"), QStringLiteral("kwotowy")}, &TSettings::InvoiceDiscountType)}},
          {QStringLiteral("Wydruk"),
           {ChoiceOf("FPrintType", QStringLiteral("Drukuj"),
                     {QStringLiteral("oryginał i kopia"), QStringLiteral("oryginał"), QStringLiteral("kopia"),
                      QStringLiteral("duplikat"), QStringLiteral("bez nagłówka")},
                     &TSettings::InvoicePrintType),
            Flag("FPrintBdo", QStringLiteral("Drukuj nr BDO"), &TSettings::InvoicePrintBdo)}},
      })
{
    auto *lists = new QVBoxLayout;
    Outer->addLayout(lists, 1);

    auto *payments = new QGroupBox(QStringLiteral("Formy płatności"), MainPanel);
    auto *paymentColumn = new QVBoxLayout(payments);
    PaymentTypeGrid = NewSettingsGrid(QStringLiteral("PaymentTypeGrid"),
                                      {QStringLiteral("Lp."), QStringLiteral("Forma płatności"), QStringLiteral("id")},
                                      {30}, payments);
    paymentColumn->addWidget(PaymentTypeGrid, 1);
    auto *paymentAdd = new QHBoxLayout;
    connect(NewButton(QStringLiteral("Dodaj"), "AddPaymentType", payments, paymentAdd), &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddPaymentTypeClick(); }); });
    paymentAdd->addStretch(1);
    paymentColumn->addLayout(paymentAdd);
    PaymentTypePanel = new QGroupBox(payments);
    PaymentTypePanel->setObjectName(QStringLiteral("PaymentTypePanel"));
    auto *paymentForm = new QFormLayout(PaymentTypePanel);
    FPaymentName = new QLineEdit(PaymentTypePanel);
    FPaymentName->setObjectName(QStringLiteral("FPaymentName"));
    FPaymentName->setMaxLength(200);
    // Limits the payment term to 0 .. 9999 days; the callback for changes is left empty because
    // the value is read only when the entry is saved.
    FPaymentDays = NewIntegerEdit(PaymentTypePanel, 0, 9999, [] {});
    FPaymentDays->setObjectName(QStringLiteral("FPaymentDays"));
    SetNumberColumn(FPaymentDays, IntegerColumn("invoice_payment_type", "days"));
    FShowBankInfo = new QCheckBox(QStringLiteral("Pokaż nr konta bankowego"), PaymentTypePanel);
    FShowBankInfo->setObjectName(QStringLiteral("FShowBankInfo"));
    paymentForm->addRow(QStringLiteral("Forma płatności"), FPaymentName);
    paymentForm->addRow(QStringLiteral("Dni"), FPaymentDays);
    paymentForm->addRow(QString(), FShowBankInfo);
    FSuppliedL = new QLabel(
        QStringLiteral("Forma płatności dostarczona z programem: nie można jej zmienić ani usunąć."), PaymentTypePanel);
    FSuppliedL->setObjectName(QStringLiteral("FSuppliedL"));
    FSuppliedL->setWordWrap(true);
    paymentForm->addRow(FSuppliedL);
    auto *paymentButtons = new QHBoxLayout;
    SavePaymentType = NewButton(QStringLiteral("Zapisz"), "SavePaymentType", PaymentTypePanel, paymentButtons);
    DeletePaymentType = NewButton(QStringLiteral("Usuń"), "DeletePaymentType", PaymentTypePanel, paymentButtons);
    // Cancelling only hides the panel. The entry has not been touched yet, as the fields are
    // written to it on saving, and the next click or "Dodaj" fills the fields again.
    connect(NewButton(QStringLiteral("Anuluj"), "CancelPaymentType", PaymentTypePanel, paymentButtons),
            &QPushButton::clicked, PaymentTypePanel, &QWidget::hide);
    paymentForm->addRow(paymentButtons);
    paymentColumn->addWidget(PaymentTypePanel);
    lists->addWidget(payments, 1);

    auto *exemptions = new QGroupBox(QStringLiteral("Podstawy zwolnienia z VAT"), MainPanel);
    auto *exemptionColumn = new QVBoxLayout(exemptions);
    VatExGrid = NewSettingsGrid(
        QStringLiteral("VatExGrid"),
        {QStringLiteral("Lp."), QStringLiteral("VAT"), QStringLiteral("Nazwa s."), QStringLiteral("id")}, {30},
        exemptions);
    exemptionColumn->addWidget(VatExGrid, 1);
    auto *exemptionAdd = new QHBoxLayout;
    connect(NewButton(QStringLiteral("Dodaj"), "AddVatEx", exemptions, exemptionAdd), &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddVatExClick(); }); });
    exemptionAdd->addStretch(1);
    exemptionColumn->addLayout(exemptionAdd);
    VatExPanel = new QGroupBox(exemptions);
    VatExPanel->setObjectName(QStringLiteral("VatExPanel"));
    auto *exemptionForm = new QFormLayout(VatExPanel);
    FVatExShortName = new QLineEdit(VatExPanel);
    FVatExShortName->setObjectName(QStringLiteral("FVatExShortName"));
    FVatExShortName->setMaxLength(30);
    FVatExDescription = new QLineEdit(VatExPanel);
    FVatExDescription->setObjectName(QStringLiteral("FVatExDescription"));
    FVatExDescription->setMaxLength(200);
    FVatRate = new QComboBox(VatExPanel);
    FVatRate->setObjectName(QStringLiteral("FVatRate"));
    // The rate id travels as the item's data: "zw." carries kFirstExemptRate and "np." carries
    // kFirstExemptRate + 3. A grid click finds the item by that id, and saving a new entry reads
    // it back. The bound must match the length of kExemptRates.
    for (int i = 0; i < 4; ++i)
        FVatRate->addItem(QString::fromLatin1(kExemptRates[i]), InvoiceSettingsDao::kFirstExemptRate + i);
    exemptionForm->addRow(QStringLiteral("Nazwa skrócona"), FVatExShortName);
    exemptionForm->addRow(QStringLiteral("Opis"), FVatExDescription);
    exemptionForm->addRow(QStringLiteral("Stawka VAT"), FVatRate);
    auto *exemptionButtons = new QHBoxLayout;
    SaveVatEx = NewButton(QStringLiteral("Zapisz"), "SaveVatEx", VatExPanel, exemptionButtons);
    DeleteVatEx = NewButton(QStringLiteral("Usuń"), "DeleteVatEx", VatExPanel, exemptionButtons);
    connect(NewButton(QStringLiteral("Anuluj"), "CancelVatEx", VatExPanel, exemptionButtons), &QPushButton::clicked,
            VatExPanel, &QWidget::hide);
    exemptionForm->addRow(exemptionButtons);
    exemptionColumn->addWidget(VatExPanel);
    lists->addWidget(exemptions, 1);

    // The signal comes from mouse clicks on a cell, so moving through the grid with the keyboard
    // does not load an entry into the panel.
    connect(PaymentTypeGrid, &QTableWidget::cellClicked, this, [this](int row, int) { PaymentTypeGridClickCell(row); });
    connect(SavePaymentType, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SavePaymentTypeClick(); }); });
    connect(DeletePaymentType, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeletePaymentTypeClick(); }); });
    connect(VatExGrid, &QTableWidget::cellClicked, this, [this](int row, int) { VatExGridClickCell(row); });
    connect(SaveVatEx, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveVatExClick(); }); });
    connect(DeleteVatEx, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteVatExClick(); }); });
}

void TInvoiceSettingsFrame::ResetFrame()
{
    TOptionsFrame::ResetFrame();
    // Copies: nothing reaches the database, nor the cached lists, before "OK".
    m_paymentTypes.clear();
    m_exemptions.clear();
    // Without a usable database both lists stay empty and the grids show no rows.
    if (MainServices().DatabaseReady()) {
        m_paymentTypes = InvoiceSettingsDao::ListPaymentTypes();
        m_exemptions = InvoiceSettingsDao::ListVatExemptions();
    }
    // The selected entries belong to the previous lists; keeping them would let a save change an
    // object that is no longer in the list.
    m_paymentType.reset();
    m_exemption.reset();
    FillGrids();
    PaymentTypePanel->hide();
    VatExPanel->hide();
}

void TInvoiceSettingsFrame::FillGrids()
{
    // The rows are rebuilt from nothing. The running number comes from the row count before the
    // append, so the first row gets 1 and entries marked as deleted leave no gap.
    PaymentTypeGrid->setRowCount(0);
    // The types supplied with the program first (an invoice offers them too), then the user's.
    for (const TInvoicePaymentTypePtr &type : m_paymentTypes)
        if (!type->Deleted)
            AppendGridRow(PaymentTypeGrid,
                          {QString::number(PaymentTypeGrid->rowCount() + 1), type->name, QString::number(type->Id)});
    VatExGrid->setRowCount(0);
    for (const TVatExPtr &exemption : m_exemptions)
        if (!exemption->Deleted)
            AppendGridRow(VatExGrid, {QString::number(VatExGrid->rowCount() + 1),
                                      exemption->vat_rate ? exemption->vat_rate->description : QString(),
                                      exemption->short_name, QString::number(exemption->Id)});
}

void TInvoiceSettingsFrame::AddPaymentTypeClick()
{
    // The new entry stays outside m_paymentTypes until it is saved, so abandoning the panel leaves
    // nothing behind.
    m_paymentType = std::make_shared<TInvoicePaymentType>();
    // A nonzero value marks the type as the user's own; 0 stands for one supplied with the
    // program, which can be neither changed nor deleted here.
    m_paymentType->defined_by = 1;
    PaymentTypeGrid->clearSelection();
    FPaymentName->clear();
    FPaymentDays->setValue(0);
    FShowBankInfo->setChecked(false);
    ShowPaymentTypeEditable(true);
    DeletePaymentType->hide();
    PaymentTypePanel->show();
}

// Switches the panel between editing and reading: for a supplied type the fields are disabled, the
// save button disappears and the note explaining why is shown instead.
void TInvoiceSettingsFrame::ShowPaymentTypeEditable(bool editable)
{
    for (QWidget *field : std::initializer_list<QWidget *>{FPaymentName, FPaymentDays, FShowBankInfo})
        field->setEnabled(editable);
    SavePaymentType->setVisible(editable);
    FSuppliedL->setVisible(!editable);
}

void TInvoiceSettingsFrame::PaymentTypeGridClickCell(int row)
{
    if (row < 0 || row >= PaymentTypeGrid->rowCount())
        return;
    // The entry is found by the id in the last column, because the row is not an index into the
    // list: if the second of three types is marked as deleted, row 1 shows the third.
    const int id = PaymentTypeGrid->item(row, 2)->text().toInt();
    for (const TInvoicePaymentTypePtr &type : m_paymentTypes)
        if (type->Id == id)
            m_paymentType = type;
    PaymentTypeGrid->selectRow(row);
    FPaymentName->setText(m_paymentType->name);
    FPaymentDays->setValue(m_paymentType->days);
    FShowBankInfo->setChecked(m_paymentType->show_bank_info);
    const bool own = m_paymentType->defined_by != 0;
    ShowPaymentTypeEditable(own);
    // Offered only for the user's own types, matching the check that DeletePaymentTypeClick
    // repeats.
    DeletePaymentType->setVisible(own && m_paymentType->Id != 0);
    PaymentTypePanel->show();
}

void TInvoiceSettingsFrame::SavePaymentTypeClick()
{
    // Repeats the rule that the hidden button expresses, so a supplied type is not changed even if
    // this handler is reached another way.
    if (!m_paymentType || m_paymentType->defined_by == 0)
        return;
    const QString name = FPaymentName->text().trimmed();
    if (name.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić nazwę formy płatności"));
        return;
    }
    // The entry itself is skipped by pointer, so it can be saved under its old name. Entries
    // marked as deleted do not block their name, and the comparison is case-sensitive.
    for (const TInvoicePaymentTypePtr &type : m_paymentTypes)
        if (type != m_paymentType && !type->Deleted && type->name == name) {
            MainServices().ShowInfo(QStringLiteral("Istnieje już forma płatności o podanej nazwie"));
            return;
        }
    // A number the box cannot take is never stored as its last value.
    if (QAbstractSpinBox *refused = RefusedNumberBox(PaymentTypePanel)) {
        refused->setFocus();
        MainServices().ShowInfo(NumberEditRefusal(refused));
        return;
    }
    const int days = FPaymentDays->value();
    // Compared before the fields are overwritten, since afterwards there would be no difference to
    // see. Saving a type with 14 days again without a change leaves it unmarked.
    if (name != m_paymentType->name || days != m_paymentType->days ||
        FShowBankInfo->isChecked() != m_paymentType->show_bank_info)
        m_paymentType->Modified = true;
    m_paymentType->name = name;
    m_paymentType->days = days;
    m_paymentType->show_bank_info = FShowBankInfo->isChecked();
    // A new type joins the list only now, after all checks have passed. The temporary id lets grid
    // clicks find it, and being nonzero it makes a second save update the entry instead of adding
    // it again.
    if (m_paymentType->Id == 0) {
        m_paymentType->Id = NextTempBeanId(m_paymentTypes);
        m_paymentType->Modified = true;
        m_paymentTypes.push_back(m_paymentType);
    }
    // A new type was appended at the end and a changed one may belong elsewhere, so the order is
    // restored before the grid is filled. Types that compare as equal keep their relative order.
    std::stable_sort(m_paymentTypes.begin(), m_paymentTypes.end(),
                     [](const auto &a, const auto &b) { return TInvoicePaymentType::Compare(*a, *b) < 0; });
    FillGrids();
    PaymentTypePanel->hide();
    MainServices().ShowToast(QStringLiteral("Sposób płatności został zapisany"));
}

void TInvoiceSettingsFrame::DeletePaymentTypeClick()
{
    if (!m_paymentType || m_paymentType->Id == 0 || m_paymentType->defined_by == 0)
        return;
    // Only a stored type can be in use by an invoice, so the database is not asked about temporary
    // ids. This comes before the confirmation, so the user is not asked about a deletion that will
    // be refused.
    if (m_paymentType->Id > 0 && !InvoiceSettingsDao::IsPaymentTypeUnused(m_paymentType->Id)) {
        MainServices().ShowInfo(QStringLiteral("Ten sposób płatności został użyty w fakturze i nie może być usunięty"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != 6)
        return;
    // A type with id -1 exists only in this list and is simply removed. One with id 12 is kept and
    // marked, so that SaveToSettings can pass the deletion on to the database layer.
    if (m_paymentType->Id < 0)
        std::erase(m_paymentTypes, m_paymentType);
    else
        m_paymentType->Deleted = true;
    // Drops the selection, so that a later save or delete cannot act on the removed entry.
    m_paymentType.reset();
    FillGrids();
    PaymentTypePanel->hide();
    MainServices().ShowToast(QStringLiteral("Sposób płatności został usunięty"));
}

void TInvoiceSettingsFrame::AddVatExClick()
{
    m_exemption = std::make_shared<TVatEx>();
    VatExGrid->clearSelection();
    FVatExShortName->clear();
    FVatExDescription->clear();
    // No rate is preselected; SaveVatExClick refuses a new entry until the user has chosen one.
    FVatRate->setCurrentIndex(-1);
    FVatRate->setEnabled(true);
    DeleteVatEx->hide();
    VatExPanel->show();
}

void TInvoiceSettingsFrame::VatExGridClickCell(int row)
{
    if (row < 0 || row >= VatExGrid->rowCount())
        return;
    // The id stands in column 3 here, one further than in the payment grid, because this grid also
    // shows the rate.
    const int id = VatExGrid->item(row, 3)->text().toInt();
    for (const TVatExPtr &exemption : m_exemptions)
        if (exemption->Id == id)
            m_exemption = exemption;
    VatExGrid->selectRow(row);
    FVatExShortName->setText(m_exemption->short_name);
    FVatExDescription->setText(m_exemption->description);
    // An entry without a rate, or with one outside the four offered, leaves the box empty, as
    // findData returns -1 for an unknown id.
    FVatRate->setCurrentIndex(m_exemption->vat_rate ? FVatRate->findData(m_exemption->vat_rate->Id) : -1);
    // The rate is chosen once, when the entry is created. Later only the short name and the
    // description can change.
    FVatRate->setEnabled(false);
    DeleteVatEx->setVisible(m_exemption->Id != 0);
    VatExPanel->show();
}

void TInvoiceSettingsFrame::SaveVatExClick()
{
    if (!m_exemption)
        return;
    // Remembered here because the id is replaced further down. Only a new entry must have a rate
    // chosen, as the box is locked for the others.
    const bool isNew = m_exemption->Id == 0;
    const QString shortName = FVatExShortName->text().trimmed();
    const QString description = FVatExDescription->text().trimmed();
    if (isNew && FVatRate->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać stawkę VAT"));
        return;
    }
    if (shortName.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić nazwę skróconą"));
        return;
    }
    if (description.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić opis"));
        return;
    }
    // The short name must be unique among the entries not marked as deleted; descriptions may
    // repeat.
    for (const TVatExPtr &exemption : m_exemptions)
        if (exemption != m_exemption && !exemption->Deleted && exemption->short_name == shortName) {
            MainServices().ShowInfo(QStringLiteral("Istnieje już podstawa zwolnienia o podanej nazwie"));
            return;
        }
    if (shortName != m_exemption->short_name || description != m_exemption->description)
        m_exemption->Modified = true;
    m_exemption->short_name = shortName;
    m_exemption->description = description;
    if (isNew) {
        // The rate object is built from the chosen item and holds just what this screen uses: the
        // id for finding the item again and the text for the grid.
        m_exemption->vat_rate = std::make_shared<TVatRate>();
        m_exemption->vat_rate->Id = FVatRate->currentData().toInt();
        m_exemption->vat_rate->description = FVatRate->currentText();
        // A temporary id keeps new entries apart until "OK" stores them.
        m_exemption->Id = NextTempBeanId(m_exemptions);
        m_exemption->Modified = true;
        // Unlike the payment types, this list is not sorted again, so a new entry appears in the
        // last row.
        m_exemptions.push_back(m_exemption);
    }
    FillGrids();
    VatExPanel->hide();
    MainServices().ShowToast(QStringLiteral("Podstawa zwolnienia została zapisana"));
}

void TInvoiceSettingsFrame::DeleteVatExClick()
{
    if (!m_exemption || m_exemption->Id == 0)
        return;
    // Follows the same order as for payment types: the use in invoices is checked for stored
    // entries only, and before the user is asked.
    if (m_exemption->Id > 0 && !InvoiceSettingsDao::IsVatExemptionUnused(m_exemption->Id)) {
        MainServices().ShowInfo(QStringLiteral("Podstawa zwolnienia została użyta w fakturze i nie może być usunięta"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != 6)
        return;
    // An entry with a temporary id is removed at once; a stored one is marked and stays in the
    // list, hidden from the grid, until the lists are stored.
    if (m_exemption->Id < 0)
        std::erase(m_exemptions, m_exemption);
    else
        m_exemption->Deleted = true;
    m_exemption.reset();
    FillGrids();
    VatExPanel->hide();
    MainServices().ShowToast(QStringLiteral("Podstawa zwolnienia została usunięta"));
}

void TInvoiceSettingsFrame::SaveToSettings()
{
    // The base frame handles the plain options first, so they are processed even when the lists
    // are unchanged or the database is not ready and the rest is skipped.
    TOptionsFrame::SaveToSettings();
    if (!MainServices().DatabaseReady() || (!AnyBeanChanged(m_paymentTypes) && !AnyBeanChanged(m_exemptions)))
        return;
    // Both lists are passed whole, including the entries marked as deleted, even if only one of
    // them has changed.
    InvoiceSettingsDao::StoreInvoiceSettings(m_paymentTypes, m_exemptions);
    // The marks are cleared only after the store has returned. If it throws, they remain and the
    // next "OK" tries again.
    for (const auto &type : m_paymentTypes)
        type->Modified = false;
    for (const auto &exemption : m_exemptions)
        exemption->Modified = false;
    // Reloaded after the store, so that the cached lists pick up the new state from the database.
    ReloadCachedList(clkPaymentTypes);
    ReloadCachedList(clkVatRates);
}
