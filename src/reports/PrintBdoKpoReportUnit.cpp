/*
 * Turns the listed transfer cards into rows of a flat in-memory set, one per card, and prints that
 * set in the preview. For each card the stored copy is loaded again, the contractors it names are
 * read whole, and role, transport_type and receiver_type decide which of them, or the own company,
 * fills the sender, carrier and receiver blocks. One field table gives the columns for the print
 * and for AddBdoKpoCardFields, and the values of a row are matched to it by position. The export
 * name is put together after the rows, from the reloaded cards.
 */
#include "PrintBdoKpoReportUnit.h"

#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CardReportUtils.h"
#include "CompanyBFUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// What a party block of the card prints.
struct TBdoKpoPrintParty
{
    QString name;
    QString address;
    QString bdo;
    QString nip;
    QString placeName;
    QString placeAddress;
    QString placeNumber;
};

// A contractor read whole: the card's copy may hold only the listed fields.
TContrahentPtr BdoKpoFullContrahent(const TContrahentPtr &contrahent)
{
    if (!contrahent)
        return nullptr;
    // Loads into a new object that takes only the id, so the card's own contractor object is not
    // overwritten.
    auto full = std::make_shared<TContrahent>();
    full->Id = contrahent->Id;
    ServiceInstance<TContrahentBF>()->LoadContrahent(full);
    return full;
}

// Fills the two halves of a block independently: a missing contractor leaves the company part
// blank, a missing place leaves the place part blank. Carriers are passed no place, since the card
// set has no columns for one.
TBdoKpoPrintParty BdoKpoContrahentParty(const TContrahentPtr &contrahent, const TContrahentDepPtr &place)
{
    TBdoKpoPrintParty party;
    if (contrahent) {
        party.name = contrahent->longname.text();
        party.address = contrahent->AddressBlock();
        party.bdo = contrahent->bdo_number.text();
        party.nip = contrahent->nip.text();
    }
    if (place) {
        party.placeName = place->longname.text();
        party.placeNumber = place->bdo_number.text();
        party.placeAddress = place->AddressBlock();
    }
    return party;
}

// The same block for the own side, with the company from the working context. A null place is
// allowed and is how the own company is printed as carrier.
TBdoKpoPrintParty BdoKpoOwnParty(const TDepartment *place)
{
    TBdoKpoPrintParty party;
    if (const TCompany *company = WorkingContext().CurrentCompany.get()) {
        party.name = company->longname.text();
        party.address = company->AddressBlock();
        party.bdo = company->bdo_number.text();
        party.nip = company->nip.text();
    }
    if (place) {
        party.placeName = place->longname.text();
        party.placeNumber = place->bdo_number.text();
        party.placeAddress = place->AddressBlock();
    }
    return party;
}

// BDO's empty dates come as the zero of the date scale (1899).
bool BdoKpoDateSet(const QDateTime &value)
{
    // The year test drops the whole of 1900 as well, so 1899-12-30 counts as not set while
    // 1901-01-01 counts as set.
    return value.isValid() && value.date().year() > 1900;
}

QString BdoKpoDateText(const QDateTime &value)
{
    return BdoKpoDateSet(value) ? value.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Goes by the date part: an unset date prints no time, while a real date at midnight prints
// "00:00".
QString BdoKpoTimeText(const QDateTime &value)
{
    return BdoKpoDateSet(value) ? value.time().toString(QStringLiteral("HH:mm")) : QString();
}

// The columns of the card set, in the order in which FillBdoKpoCardSet lists its values. A field
// added, removed or moved here needs the same change there, or later values land in the wrong
// columns.
const TCardReportField kBdoKpoCardFields[] = {
    {"number", TReportFieldType::String, 100},
    {"year", TReportFieldType::Float, 0},
    {"sender_name", TReportFieldType::String, 200},
    {"sender_address", TReportFieldType::String, 200},
    {"sender_bdo", TReportFieldType::String, 200},
    {"sender_nip", TReportFieldType::String, 200},
    {"carrier_name", TReportFieldType::String, 200},
    {"carrier_address", TReportFieldType::String, 200},
    {"carrier_bdo", TReportFieldType::String, 200},
    {"carrier_nip", TReportFieldType::String, 200},
    {"receiver_name", TReportFieldType::String, 200},
    {"receiver_address", TReportFieldType::String, 200},
    {"receiver_bdo", TReportFieldType::String, 200},
    {"receiver_nip", TReportFieldType::String, 200},
    {"sender_dep_name", TReportFieldType::String, 200},
    {"sender_dep_address", TReportFieldType::String, 200},
    {"sender_dep_number", TReportFieldType::String, 200},
    {"receiver_dep_name", TReportFieldType::String, 200},
    {"receiver_dep_address", TReportFieldType::String, 200},
    {"receiver_dep_number", TReportFieldType::String, 200},
    {"wastecode", TReportFieldType::String, 200},
    {"wastecode_desc", TReportFieldType::String, 250},
    {"mass", TReportFieldType::Float, 0},
    {"corrected_mass", TReportFieldType::Float, 0},
    {"planned_date", TReportFieldType::String, 200},
    {"planned_time", TReportFieldType::String, 200},
    {"approved_date", TReportFieldType::String, 200},
    {"approved_time", TReportFieldType::String, 200},
    {"transport_date", TReportFieldType::String, 200},
    {"transport_time", TReportFieldType::String, 200},
    {"accepted_date", TReportFieldType::String, 200},
    {"accepted_time", TReportFieldType::String, 200},
    {"transport_confirmation_date", TReportFieldType::String, 200},
    {"transport_confirmation_time", TReportFieldType::String, 200},
    {"car_number", TReportFieldType::String, 200},
    {"comment", TReportFieldType::String, 200},
    {"additional_info", TReportFieldType::String, 200},
    {"service_comment", TReportFieldType::String, 200},
    {"service_produced", TReportFieldType::Boolean, 0},
    {"commune", TReportFieldType::String, 200},
    {"acceptance_user", TReportFieldType::String, 200},
    {"approval_user", TReportFieldType::String, 200},
    {"transport_conf_user", TReportFieldType::String, 200},
};

} // namespace

void AddBdoKpoCardFields(TMemoryDataSet &cards)
{
    for (const TCardReportField &field : kBdoKpoCardFields)
        cards.AddField(QLatin1String(field.name), field.type, field.size);
}

// Appends to the set without clearing it; the set must already have the columns of
// kBdoKpoCardFields. Null entries in the list give no row.
void FillBdoKpoCardSet(const std::vector<std::shared_ptr<TBdoKpo>> &cards, TMemoryDataSet &set)
{
    const TWorkingContext &context = CardPrintContext();
    const TDepartment *currentDepartment = context.CurrentDepartment.get();
    // The period's name is read as a number: " 2024 " gives 2024, and a name that is not a number
    // gives 0.
    const double year = context.CurrentPeriod->period_name.text().trimmed().toDouble();
    for (const std::shared_ptr<TBdoKpo> &listed : cards) {
        if (!listed)
            continue;
        // A reference to the caller's object, so the reload below changes the card in the caller's
        // list too.
        TBdoKpo &card = *listed;
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(card);
        const TContrahentPtr receiverContrahent = BdoKpoFullContrahent(card.contrahent);
        const TContrahentPtr carrierContrahent = BdoKpoFullContrahent(card.carrier);
        const TContrahentPtr senderContrahent = BdoKpoFullContrahent(card.sender);
        std::shared_ptr<TDepartment> receivingDepartment;
        // Only the id is taken from the card's department; the rest is loaded into a separate
        // object, which must live until the receiver block has been filled.
        if (card.receiver_department) {
            receivingDepartment = std::make_shared<TDepartment>();
            receivingDepartment->Id = card.receiver_department->Id;
            ServiceInstance<TCompanyBF>()->LoadDepartment(*receivingDepartment);
        }

        // With role 0 the own company is the sender, at the current department; with other roles
        // it is the card's sender contractor at its sender department.
        const TBdoKpoPrintParty sender = card.role != 0
                                             ? BdoKpoContrahentParty(senderContrahent, card.sender_department)
                                             : BdoKpoOwnParty(currentDepartment);
        TBdoKpoPrintParty carrier;
        // 0 is own transport, 1 the other side of the transfer, 2 the card's separate carrier, and
        // other values leave the block blank. For example, a card with role 0, transport_type 1
        // and receiver_type 0 prints the own company as sender and card.contrahent as both carrier
        // and receiver.
        switch (card.transport_type) {
        case 0:
            carrier = BdoKpoOwnParty(nullptr);
            break;
        case 1:
            carrier = BdoKpoContrahentParty(card.role != 0 ? senderContrahent : receiverContrahent, nullptr);
            break;
        case 2:
            carrier = BdoKpoContrahentParty(carrierContrahent, nullptr);
            break;
        default:
            break;
        }
        TBdoKpoPrintParty receiver;
        // Role 2 is tested first and wins over receiver_type: the own company receives at the
        // current department. For other roles receiver_type 1 means the own company at the card's
        // receiver department, and values besides 0 and 1 leave the block blank.
        if (card.role == 2)
            receiver = BdoKpoOwnParty(currentDepartment);
        else if (card.receiver_type == 0)
            receiver = BdoKpoContrahentParty(receiverContrahent, card.contrahent_department);
        else if (card.receiver_type == 1)
            receiver = BdoKpoOwnParty(receivingDepartment.get());

        QString wasteCode;
        QString wasteDescription;
        if (card.wastecode) {
            wasteCode = card.wastecode->code.text();
            wasteDescription = card.wastecode->description_2015.isEmpty() ? card.wastecode->description
                                                                          : card.wastecode->description_2015;
        }
        // Without a commune the text is empty even when a voivodship is known; without a
        // voivodship the commune is still printed, after an empty voivodship name.
        const QString commune = card.commune ? QStringLiteral("Województwo: ") +
                                                   (card.voivodship ? card.voivodship->name.text() : QString()) +
                                                   QStringLiteral(", Gmina: ") + card.commune->name.text()
                                             : QString();
        // One value per entry of kBdoKpoCardFields, 43 in all, in the same order; each date value
        // fills a date column and a time column.
        set.AppendRow({card.number.text(),
                       year,
                       sender.name,
                       sender.address,
                       sender.bdo,
                       sender.nip,
                       carrier.name,
                       carrier.address,
                       carrier.bdo,
                       carrier.nip,
                       receiver.name,
                       receiver.address,
                       receiver.bdo,
                       receiver.nip,
                       sender.placeName,
                       sender.placeAddress,
                       sender.placeNumber,
                       receiver.placeName,
                       receiver.placeAddress,
                       receiver.placeNumber,
                       wasteCode,
                       wasteDescription,
                       card.mass,
                       card.corrected_mass,
                       BdoKpoDateText(card.planned_date),
                       BdoKpoTimeText(card.planned_date),
                       BdoKpoDateText(card.approved_date),
                       BdoKpoTimeText(card.approved_date),
                       BdoKpoDateText(card.transport_date),
                       BdoKpoTimeText(card.transport_date),
                       BdoKpoDateText(card.accepted_date),
                       BdoKpoTimeText(card.accepted_date),
                       BdoKpoDateText(card.transport_confiration_date),
                       BdoKpoTimeText(card.transport_confiration_date),
                       card.car_number,
                       card.comment.text(),
                       card.additional_info.text(),
                       card.service_comment.text(),
                       card.service_produced,
                       commune,
                       card.acceptance_user,
                       card.approval_user,
                       card.transport_confiration_user});
    }
}

void PrintBdoKpoCards(TBdoKpoReportParameter &parameter, IReportHost &host)
{
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("bdo_kpo"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    FillStandardReportVariables(report);
    const auto cards = CreateCardReportDataSet(host, kBdoKpoCardFields);
    // Fills the rows before the numbers are gathered below, because this call reloads the cards
    // and the export name is to carry the reloaded numbers.
    FillBdoKpoCardSet(parameter.BdoKpos, *cards);
    host.GetDataSet(1)->SetDataSet(cards);
    QStringList numbers;
    for (const std::shared_ptr<TBdoKpo> &card : parameter.BdoKpos)
        if (card)
            numbers << card->number.text();
    report.ExportName = DocumentExportName(QStringLiteral("kpo"), numbers);
    flow.Output(QString(), false);
    flow.Finish();
}
