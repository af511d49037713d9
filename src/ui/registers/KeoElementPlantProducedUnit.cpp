/*
 * Shows a produced waste entry as plain labels, with saving switched off from view. The
 * constructor builds the rows once, and ShowBean fills them from the entry, its card's waste code
 * and its warehouse line.
 */
#include "KeoElementPlantProducedUnit.h"

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "DataUnit.h"

#include <QLocale>
#include <QPushButton>

TKeoElementPlantProducedFrame::TKeoElementPlantProducedFrame()
{
    SetDirectSave(true);
    SaveBeanBtn->hide();
    CaptionLabel->setText(QStringLiteral("Wytworzone w procesie przetwarzania"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FPartNr = AddValueRow(QStringLiteral("Partia"));
    FComment = AddValueRow(QStringLiteral("Uwagi"));
    FComment->setWordWrap(true);
    FDryMass = AddValueRow(QStringLiteral("Sucha masa [Mg]"));
    FWarehouse = AddValueRow(QStringLiteral("Magazyn"));
    FProduct = AddValueRow(QStringLiteral("Towar"));
    resize(460, 300);
}

void TKeoElementPlantProducedFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // Hidden again after the base ShowBean, so that the button stays away whatever the base did
    // with it.
    SaveBeanBtn->hide();
    FDate->setText(QLocale(QLocale::Polish).toString(entry->date.date(), QStringLiteral("dd.MM.yyyy")));
    FMass->setText(FormatGridNumber(entry->produced_mass, 4));
    FPartNr->setText(entry->part_nr ? entry->part_nr->name.text() : QString());
    FComment->setText(entry->comment);
    const TWasteCode *code = entry->keo ? entry->keo->wastecode.get() : nullptr;
    // The dry mass row appears only for codes that keep a dry mass, and is shown with up to 15
    // significant digits and no padding: 0.5 reads "0,5".
    SetFieldVisible(FDryMass, code && code->dry_mass);
    FDryMass->setText(QLocale(QLocale::Polish).toString(entry->dry_produced_mass, 'g', 15));
    const TWarehouseDocumentElementPtr &line = entry->warehouse_element;
    // A line marked as deleted counts as none, so the warehouse reads "Brak" and the product "-".
    const bool live = line && !line->Deleted;
    FWarehouse->setText(live && line->warehouse ? line->warehouse->name : QStringLiteral("Brak"));
    // The waste code's own product stands for no product.
    const TProduct *product = live ? line->product.get() : nullptr;
    const bool real = product && !product->is_hidden && !(code && code->product && code->product->Id == product->Id);
    FProduct->setText(real ? product->name.text() : QStringLiteral("-"));
}
