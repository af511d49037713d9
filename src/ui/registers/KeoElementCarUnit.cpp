/*
 * Shows a vehicle entry as read-only labels, with the save button hidden. ShowBean fills date and
 * mass from the entry itself and the remaining labels from its vehicle, which it loads first when
 * only an Id or an unloaded object is at hand.
 */
#include "KeoElementCarUnit.h"

#include "BeansRegisters.h"
#include "DataDao.h"
#include "GridUtils.h"
#include "KpoEntryParts.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"

#include <QLabel>
#include <QPushButton>

TKeoElementCarFrame::TKeoElementCarFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Przyjęcie pojazdu"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FRegNumber = AddValueRow(QStringLiteral("Numer rejestracyjny"));
    FMark = AddValueRow(QStringLiteral("Marka"));
    FModel = AddValueRow(QStringLiteral("Model"));
    FVin = AddValueRow(QStringLiteral("Numer VIN"));
    SaveBeanBtn->hide();
    resize(520, 300);
}

void TKeoElementCarFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    SaveBeanBtn->hide();
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    FDate->setText(DateCellText(entry->date));
    // Grouped even below 10 000, as the card prints it.
    FMass->setText(FormatFloat(QStringLiteral("#,##0.0000"), entry->received_mass));
    TCarPtr car = entry->car;
    // An entry with car_id 12 but no vehicle object gets a bare one with Id 12, which the load
    // below then fills.
    if (!car && entry->car_id > 0) {
        car = std::make_shared<TCar>();
        car->Id = entry->car_id;
    }
    if (car && car->Id > 0 && !car->Loaded) {
        // Loading into a copy leaves the entry's own vehicle object unchanged.
        car = std::make_shared<TCar>(*car);
        DataDao()->LoadCar(car);
    }
    // An entry whose vehicle is gone shows dashes.
    const auto text = [&car](const QString &value) { return car ? value : QStringLiteral("-"); };
    // Arguments are evaluated before the helper runs, so each one needs its own null check.
    FRegNumber->setText(text(car ? car->reg_number.text() : QString()));
    FMark->setText(text(car ? car->mark.text() : QString()));
    FModel->setText(text(car ? car->model.text() : QString()));
    FVin->setText(text(car ? car->vin_number.text() : QString()));
}
