/*
 * Two sets of read-only labels are laid out once in the constructor, and ShowBean decides which
 * set is seen: the contractor's when the loaded document has a contractor, the person's otherwise.
 * ShowBean takes only the document's Id from the entry, loads the document through DataDao and
 * keeps the Id in m_fpomId, which Print later hands to the report. The mass comes from the entry,
 * most of the other texts from the document. The helpers in the unnamed namespace turn the entry's
 * warehouse line into names through the cached catalogues.
 */
#include "KeoElementFpom2Unit.h"

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The cached warehouse with the same Id gives the name, so the panel shows it as the catalogue has
// it; the line's own copy serves only when the cache lacks that Id. A null line, or one without a
// warehouse, reads "Brak".
QString Fpom2WarehouseName(const TWarehouseDocumentElementPtr &line)
{
    if (!line || !line->warehouse)
        return QStringLiteral("Brak");
    for (const TWarehousePtr &warehouse : CachedList<TWarehouse>(clkWarehouses))
        if (warehouse->Id == line->warehouse->Id)
            return warehouse->name;
    return line->warehouse->name.isEmpty() ? QStringLiteral("Brak") : line->warehouse->name;
}

// A code's own hidden product stands for no product.
QString Fpom2ProductName(const TWarehouseDocumentElementPtr &line)
{
    if (!line || !line->product)
        return QStringLiteral("-");
    // The cached copy replaces the line's one as a whole, so the hidden flag and the name tested
    // below come from the same object. A product absent from the cache is judged by the line's own
    // copy.
    TProductPtr product = line->product;
    for (const TProductPtr &cached : CachedList<TProduct>(clkProducts))
        if (cached->Id == product->Id) {
            product = cached;
            break;
        }
    return product->is_hidden || product->name.text().isEmpty() ? QStringLiteral("-") : product->name.text();
}

} // namespace

TKeoElementFpom2Frame::TKeoElementFpom2Frame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Przyjęcie odpadów metali"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FNumber = AddValueRow(QStringLiteral("Numer formularza"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FValue = AddValueRow(QStringLiteral("Wartość [zł]"));
    FContrahent = AddValueRow(QStringLiteral("Nazwa kontrahenta"));
    FSource = AddValueRow(QStringLiteral("Źródło pochodzenia odpadów"));
    FWasteOrigin = AddValueRow(QStringLiteral("Rodzaj produktu, z którego powstały odpady"));
    FComment = AddValueRow(QStringLiteral("Komentarz"));
    FWarehouse = AddValueRow(QStringLiteral("Magazyn"));
    FProduct = AddValueRow(QStringLiteral("Towar"));

    FPersonDate = AddValueRow(QStringLiteral("Data"));
    FPersonMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FPersonNumber = AddValueRow(QStringLiteral("Numer formularza"));
    FSurname = AddValueRow(QStringLiteral("Imię i nazwisko"));
    FPesel = AddValueRow(QStringLiteral("PESEL"));
    FDocumentNumber = AddValueRow(QStringLiteral("Nr dok. tożsamości"));
    FAddress = AddValueRow(QStringLiteral("Adres"));
    FCompanyData = AddValueRow(QStringLiteral("Nazwa przedsiębiorstwa przekazującego odpady"));
    FPersonSource = AddValueRow(QStringLiteral("Źródło pochodzenia odpadów"));
    FPersonWasteOrigin = AddValueRow(QStringLiteral("Rodzaj produktu, z którego powstały odpady"));
    for (QLabel *label : {FComment, FContrahent, FCompanyData, FAddress, FSource, FPersonSource})
        label->setWordWrap(true);

    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), this);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Print(); }); });
    AddBottomButton(PrintBtn);
    SaveBeanBtn->hide();
    resize(680, 560);
}

void TKeoElementFpom2Frame::ShowBean(const TBeanPtr &bean)
{
    PrintBtn->setEnabled(true);
    const auto entry = std::static_pointer_cast<TKeoElement>(bean);
    auto document = std::make_shared<TFpom>();
    // An Id of 0 stands for no document: nothing is loaded, the new TFpom stays without a
    // contractor, and so the person rows are shown, with the mass still taken from the entry.
    m_fpomId = entry && entry->fpom ? entry->fpom->Id : 0;
    if (m_fpomId > 0) {
        document->Id = m_fpomId;
        DataDao()->GetFpom(document);
    }
    const bool withContrahent = document->contrahent != nullptr;
    for (QLabel *label :
         {FDate, FNumber, FMass, FValue, FContrahent, FSource, FWasteOrigin, FComment, FWarehouse, FProduct})
        SetFieldVisible(label, withContrahent);
    for (QLabel *label : {FPersonDate, FPersonMass, FPersonNumber, FSurname, FPesel, FDocumentNumber, FAddress,
                          FCompanyData, FPersonSource, FPersonWasteOrigin})
        SetFieldVisible(label, !withContrahent);
    const double mass = entry ? entry->received_mass : 0;
    if (withContrahent) {
        FDate->setText(DateCellText(document->date));
        FNumber->setText(document->number.text());
        FMass->setText(FormatGridNumber(mass, 4));
        FValue->setText(FormatGridNumber(entry ? entry->waste_value : 0, 2));
        FContrahent->setText(document->contrahent->GetDisplayName());
        FContrahent->setToolTip(document->contrahent->GetDescription());
        FSource->setText(document->source.text());
        // The origin is the entry's here, as is the value above, while the person rows take the
        // origin from the document.
        FWasteOrigin->setText(entry ? entry->waste_origin.text() : QString());
        FComment->setText(document->comment.text());
        const TWarehouseDocumentElementPtr line = entry ? entry->warehouse_element : nullptr;
        FWarehouse->setText(Fpom2WarehouseName(line));
        FProduct->setText(Fpom2ProductName(line));
    } else {
        FPersonDate->setText(DateCellText(document->date));
        FPersonMass->setText(FormatGridNumber(mass, 4));
        FPersonNumber->setText(document->number.text());
        FSurname->setText(document->surname.text());
        FPesel->setText(document->pesel.text());
        FDocumentNumber->setText(document->document_number.text());
        FAddress->setText(document->address1.text() + QLatin1Char('\n') + document->address2.text());
        FCompanyData->setText(document->company_data.text());
        FPersonSource->setText(document->source.text());
        FPersonWasteOrigin->setText(document->waste_origin.text());
    }
    TBaseKeoElementFrame::ShowBean(bean);
    // Hidden again after the base class has shown the bean, so that nothing done there can bring
    // the save button back on this read-only panel.
    SaveBeanBtn->hide();
}

void TKeoElementFpom2Frame::Print()
{
    if (m_fpomId <= 0)
        return;
    // The button is off while the report runs, so a second click can't start it again. Both ways
    // out enable it: without the catch block a failed report would leave it off until the next
    // ShowBean.
    PrintBtn->setEnabled(false);
    TFPomReportParameter parameter;
    parameter.FpomId = m_fpomId;
    try {
        RunFpomReport(parameter);
    } catch (...) {
        PrintBtn->setEnabled(true);
        throw;
    }
    PrintBtn->setEnabled(true);
}
