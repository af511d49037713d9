#include "KpoEditMassUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using BeanEditDetail::IdOf;

int MonthNumber(const QDate &date)
{
    return date.year() * 12 + date.month();
}

} // namespace

TKpoEditMassFrame::TKpoEditMassFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Dane przekazania"));
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FCarNumber = new QComboBox(FieldsPanel);
    FCarNumber->setEditable(true);
    FCarNumber->lineEdit()->setMaxLength(50);
    FCarNumber->setInsertPolicy(QComboBox::NoInsert);
    connect(FCarNumber, &QComboBox::editTextChanged, this, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Numer rejestracyjny pojazdu"), FCarNumber, false);
    FCarBattery = new QCheckBox(QStringLiteral("Odpad stanowi akumulator samoch."), FieldsPanel);
    FCarBattery->setToolTip(QStringLiteral("Zaznaczenie opcji spowoduje, że odpad nie będzie sumowany na "
                                           "sprawozdaniu o przyjętych bateriach"));
    FieldsLayout->addRow(FCarBattery);
    FBatteryFromOwner = new QCheckBox(QStringLiteral("Umieść na sprawozdaniu o zebranych bateriach"), FieldsPanel);
    FieldsLayout->addRow(FBatteryFromOwner);
    connect(FCarBattery, &QCheckBox::toggled, this, [this](bool checked) {
        FBatteryFromOwner->setEnabled(!checked);
        if (checked)
            FBatteryFromOwner->setChecked(false);
        Changed();
    });
    connect(FBatteryFromOwner, &QCheckBox::toggled, this, [this] { Changed(); });

    DpuProducerPanel = BeginGroup(QStringLiteral("DPU"));
    FBagDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data zamknięcia worka"), FBagDate, false);
    DpuProducerGB = BeginGroup(QStringLiteral("Wytwórca"));
    FDpuProducerL = NewValueLabel(FieldsPanel);
    FDpuProducerL->setText(QStringLiteral("-"));
    FieldsLayout->addRow(FDpuProducerL);
    auto *search = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    FSearchDpuProducer = new TLookupEdit(QStringLiteral("szukaj kontrahenta..."), search);
    ChooseDpuProducerBtn = new QPushButton(QStringLiteral("Wybierz..."), search);
    row->addWidget(FSearchDpuProducer, 1);
    row->addWidget(ChooseDpuProducerBtn);
    FieldsLayout->addRow(search);
    FDpuProducerDepartment = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Oddział kontrahenta"), FDpuProducerDepartment, false);
    EndGroup();
    EndGroup();

    StockPanel = new QWidget(FieldsPanel);
    auto *stock = new QHBoxLayout(StockPanel);
    stock->setContentsMargins(0, 0, 0, 0);
    auto *productGB = new QGroupBox(QStringLiteral("Towar"), StockPanel);
    auto *product = new QFormLayout(productGB);
    auto *name = new QWidget(productGB);
    row = new QHBoxLayout(name);
    row->setContentsMargins(0, 0, 0, 0);
    FProductL = NewValueLabel(name);
    ClearProduct = new QToolButton(name);
    ClearProduct->setToolTip(QStringLiteral("Wyczyść produkt"));
    ClearProduct->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    row->addWidget(FProductL, 1);
    row->addWidget(ClearProduct);
    product->addRow(name);
    auto *productSearch = new QWidget(productGB);
    row = new QHBoxLayout(productSearch);
    row->setContentsMargins(0, 0, 0, 0);
    FSearchProduct = new TLookupEdit(QStringLiteral("szukaj..."), productSearch);
    ChooseProductBtn = new QPushButton(QStringLiteral("Wybierz..."), productSearch);
    row->addWidget(FSearchProduct, 1);
    row->addWidget(ChooseProductBtn);
    product->addRow(productSearch);
    auto *stockGB = new QGroupBox(QStringLiteral("Magazyn"), StockPanel);
    auto *warehouse = new QVBoxLayout(stockGB);
    FWarehouse = new QComboBox(stockGB);
    warehouse->addWidget(FWarehouse);
    warehouse->addStretch(1);
    stock->addWidget(productGB, 3);
    stock->addWidget(stockGB, 2);
    FieldsLayout->addRow(StockPanel);
    for (QPushButton *button : {ChooseDpuProducerBtn, ChooseProductBtn})
        SetTag(button, 1);

    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    connect(ClearProduct, &QToolButton::clicked, this, [this] { RunButtonHandler([this] { ClearProductClick(); }); });
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        SetProduct(std::static_pointer_cast<TProduct>(bean));
        Changed();
    };
    connect(FWarehouse, &QComboBox::activated, this, [this] {
        Warehouse = ComboBean(FWarehouse, CachedList<TWarehouse>(clkWarehouses));
        Changed();
    });
    connect(ChooseDpuProducerBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseDpuProducerBtnClick(); }); });
    FSearchDpuProducer->Chosen = [this](const TBeanPtr &bean) {
        SetDpuProducer(std::static_pointer_cast<TContrahent>(bean));
        Changed();
    };
    connect(FDpuProducerDepartment, &QComboBox::activated, this, [this] {
        DpuProducerDep = DpuProducer ? ComboBean(FDpuProducerDepartment, DpuProducer->departments) : nullptr;
        Changed();
    });
    resize(486, 420);
}

TKpoEditMassFrame::~TKpoEditMassFrame() = default;

int TKpoEditMassFrame::WarehouseOrigin(int kpoOrigin)
{
    switch (kpoOrigin) {
    case 0:
        return 34;
    case 1:
        return 35;
    case 4:
        return 37;
    case 5:
        return 36;
    case 8:
        return 41;
    default:
        return 0;
    }
}

void TKpoEditMassFrame::SetCard(const TKpoPtr &card, const TWasteCodePtr &wasteCode, const QStringList &vehicles)
{
    m_card = card;
    m_wasteCode = wasteCode ? wasteCode : (card ? static_cast<TWasteCodePtr>(card->wastecode) : nullptr);
    m_vehicles = vehicles;
}

void TKpoEditMassFrame::ResetFrame()
{
    TBeanEditFrameOf<TKpoElement>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // A bag may have been closed in December of the year before.
    LimitPickerToPeriod(FBagDate, 0);
    FBagDate->setMinimumDate(QDate(FBagDate->minimumDate().year() - 1, 12, 1));
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    FSearchDpuProducer->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
}

bool TKpoEditMassFrame::HasRealProduct() const
{
    return Product && !Product->is_hidden && !(m_wasteCode && Product == m_wasteCode->product);
}

void TKpoEditMassFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKpoElement>::ShowBean(bean);
    const TKpoElementPtr transfer = Bean();
    if (!transfer)
        return;
    m_filling = true;
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->wastecode && m_wasteCode && product->wastecode->Id == m_wasteCode->Id)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
    FCarNumber->clear();
    FCarNumber->addItems(m_vehicles);
    SetDateEditValue(FDate, transfer->date.date());
    FMass->setValue(transfer->mass);
    FDryMass->setValue(transfer->dry_mass);
    SetFieldVisible(FDryMass, m_wasteCode && m_wasteCode->dry_mass);
    FCarNumber->setEditText(transfer->car_number_name);
    const bool given = m_card && m_card->kpo_type == 0;
    SetFieldVisible(FCarBattery, given && m_wasteCode && m_wasteCode->code == QLatin1String("16 06 01*"));
    SetFieldVisible(FBatteryFromOwner, given && m_wasteCode && m_wasteCode->battery);
    FCarBattery->setChecked(transfer->car_battery);
    FBatteryFromOwner->setChecked(transfer->battery_from_owner && !transfer->car_battery);
    FBatteryFromOwner->setEnabled(!transfer->car_battery);
    const TWarehouseDocumentElementPtr &line = transfer->warehouse_element;
    const bool live = line && !line->Deleted;
    Warehouse = live ? line->warehouse : nullptr;
    SetProduct(live && line->product ? line->product : (m_wasteCode ? m_wasteCode->product : nullptr));
    PopulateWarehouseCombo(FWarehouse, true, false);
    const int position = Warehouse ? int(IndexOfBeanId(CachedList<TWarehouse>(clkWarehouses), Warehouse->Id)) : -1;
    FWarehouse->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FWarehouse, position)));
    DpuProducer = transfer->dpu_producer;
    DpuProducerDep = transfer->dpu_producer_dep;
    SetDateEditValue(FBagDate, transfer->dpu_bag_date.isValid() && transfer->dpu_bag_date.date().year() > 1900
                                   ? transfer->dpu_bag_date.date()
                                   : transfer->date.date());
    ShowBeanInLabel(FDpuProducerL, DpuProducer.get());
    RefreshDpuProducerDepartments();
    SetFieldVisible(DpuProducerPanel, transfer->show_bag_date);
    DpuProducerGB->setVisible(transfer->show_dpu_producer);
    SetFieldVisible(StockPanel, !(m_card && m_card->kpo_type == 2));
    m_filling = false;
    CheckModified();
}

void TKpoEditMassFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

bool TKpoEditMassFrame::HasChanges()
{
    const TKpoElementPtr transfer = Bean();
    if (!transfer)
        return false;
    if (DateEditValue(FDate) != transfer->date.date() || FMass->value() != transfer->mass ||
        FDryMass->value() != transfer->dry_mass ||
        FCarNumber->currentText().trimmed() != transfer->car_number_name.text() ||
        FCarBattery->isChecked() != transfer->car_battery ||
        FBatteryFromOwner->isChecked() != transfer->battery_from_owner)
        return true;
    const TWarehouseDocumentElementPtr &line = transfer->warehouse_element;
    if (line && !line->Deleted) {
        if (IdOf(line->product.get()) != IdOf(Product.get()) || IdOf(line->warehouse.get()) != IdOf(Warehouse.get()))
            return true;
    } else if (Warehouse || HasRealProduct()) {
        return true;
    }
    if (transfer->show_bag_date && DateEditValue(FBagDate) != transfer->dpu_bag_date.date())
        return true;
    if (transfer->show_dpu_producer && (IdOf(DpuProducer.get()) != IdOf(transfer->dpu_producer.get()) ||
                                        IdOf(DpuProducerDep.get()) != IdOf(transfer->dpu_producer_dep.get())))
        return true;
    return false;
}

bool TKpoEditMassFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (FMass->value() == 0 && !Settings().KpoZeroMass)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (HasRealProduct() && !Warehouse && !StockPanel->isHidden())
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    if (Bean() && Bean()->show_bag_date) {
        const int bag = MonthNumber(DateEditValue(FBagDate));
        const int delivery = MonthNumber(DateEditValue(FDate));
        if (bag != delivery && bag != delivery - 1)
            return refuse(QStringLiteral("Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z "
                                         "miesiąca przyjęcia odpadów lub go poprzedzającego."));
    }
    return true;
}

void TKpoEditMassFrame::SaveBean()
{
    TKpoElement &transfer = *Bean();
    const QTime time = transfer.date.isValid() ? transfer.date.time() : QTime(0, 0);
    transfer.date = QDateTime(DateEditValue(FDate), time);
    transfer.mass = FMass->value();
    transfer.dry_mass = FDryMass->value();
    const QString vehicle = FCarNumber->currentText().trimmed();
    transfer.car_number_name = vehicle.left(100);
    transfer.car_number = JoinRegistrationNumbers(vehicle).left(50);
    transfer.car_battery = FCarBattery->isChecked();
    transfer.battery_from_owner = FBatteryFromOwner->isChecked();
    transfer.dpu_producer = DpuProducer;
    transfer.dpu_producer_dep = DpuProducerDep;
    transfer.dpu_bag_date = QDateTime(DateEditValue(FBagDate), QTime(0, 0));
    TWarehouseDocumentElementPtr &line = transfer.warehouse_element;
    if (Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = WarehouseOrigin(m_card ? m_card->kpo_origin : -1);
        } else {
            // The line the transfer shares with the card's list changes only at the card's save.
            line = std::make_shared<TWarehouseDocumentElement>(*line);
        }
        line->Deleted = false;
        line->warehouse = Warehouse;
        line->product = Product ? Product : (m_wasteCode ? m_wasteCode->product : nullptr);
        line->mass = transfer.mass;
        line->date = transfer.date.date();
    } else if (line) {
        // A line never stored goes; a stored one is written deleted with the card.
        if (transfer.Id <= 0 || line->Id <= 0) {
            line = nullptr;
        } else {
            line = std::make_shared<TWarehouseDocumentElement>(*line);
            line->Deleted = true;
        }
    }
    TBeanEditFrameOf<TKpoElement>::SaveBean();
}

// ---------------------------------------------------------------- product and producer

void TKpoEditMassFrame::ChooseProductBtnClick()
{
    OpenProductChooser(m_wasteCode, [this](const TProductPtr &product) { ChooseProduct(product); });
}

void TKpoEditMassFrame::ChooseProduct(const TProductPtr &product)
{
    if (!product)
        return;
    if (!product->wastecode || !m_wasteCode || product->wastecode->Id != m_wasteCode->Id) {
        MainServices().ShowInfo(
            QStringLiteral("Wybierz produkt, którego kod odpadu jest taki, jak kod karty ewidencji odpadu"));
        return;
    }
    MainServices().CloseChildFrame();
    SetProduct(product);
    Changed();
}

void TKpoEditMassFrame::SetProduct(const TProductPtr &product)
{
    Product = product;
    const bool real = HasRealProduct();
    FProductL->setText(real ? Product->GetDisplayName() : QStringLiteral("-"));
    ClearProduct->setVisible(real);
}

void TKpoEditMassFrame::ClearProductClick()
{
    SetProduct(m_wasteCode ? m_wasteCode->product : nullptr);
    Changed();
}

void TKpoEditMassFrame::ChooseDpuProducerBtnClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &producer) {
        if (!producer)
            return;
        SetDpuProducer(producer);
        Changed();
    });
}

void TKpoEditMassFrame::SetDpuProducer(const TContrahentPtr &producer)
{
    DpuProducer = producer;
    if (DpuProducer && DpuProducer->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(DpuProducer);
    ShowBeanInLabel(FDpuProducerL, DpuProducer.get());
    RefreshDpuProducerDepartments();
}

void TKpoEditMassFrame::RefreshDpuProducerDepartments()
{
    if (!DpuProducer)
        DpuProducerDep.reset();
    else if (DpuProducerDep)
        DpuProducerDep = BeanWithId(DpuProducer->departments, DpuProducerDep->Id);
    PopulateContrahentDepCombo(FDpuProducerDepartment, DpuProducer.get(), DpuProducerDep.get());
}
