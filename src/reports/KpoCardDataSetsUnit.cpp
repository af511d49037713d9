/*
 * Turns a stored KPO card into the rows its printouts read, one layout for cards of 2015 on and
 * another for 2008 to 2014. The preparing functions load the card, choose from kpo_type and
 * transport_type who stands in which block, then write card, carrier and transfer rows. On the
 * newer path a complete main row is written first and the origin rules then overwrite single
 * fields of it, so that order matters. Company, department, period and settings come from the
 * global context at the time of the call, not from the card. Rows passed as plain lists match the
 * field tables by position.
 */
#include "KpoCardDataSetsUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "ReportHostUnit.h"

#include <algorithm>

namespace {

// Separates the lines inside one cell: voivodship from commune, and one car number from the next.
const QString kCrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------- parties

// What a block of the form shows of one party.
struct TKpoParty
{
    QString longname;
    QString address;
    // The place fields feed longname_dep and address1_dep of the main row; carrier rows leave them
    // out.
    QString placeName;
    QString placeAddress;
    QString nip;
    QString regon;
    QString bdoNumber;
};

// A department name made of spaces counts as missing and gives way to the company name. The trim
// serves the test alone, so the name comes back as stored; with neither set the result is empty.
QString DepartmentOrCompanyName()
{
    const TWorkingContext &context = WorkingContext();
    const QString department = context.CurrentDepartment ? context.CurrentDepartment->longname.text() : QString();
    if (!department.trimmed().isEmpty())
        return department;
    return context.CurrentCompany ? context.CurrentCompany->longname.text() : QString();
}

// Without a current department the place still gets the company's name, through
// DepartmentOrCompanyName, but its address stays empty.
TKpoParty OwnCompanyParty()
{
    const TWorkingContext &context = WorkingContext();
    TKpoParty party;
    if (const TCompany *company = context.CurrentCompany.get()) {
        party.longname = company->longname;
        party.address = company->AddressBlock();
        party.nip = company->nip;
        party.regon = company->regon;
        party.bdoNumber = company->bdo_number;
    }
    party.placeName = DepartmentOrCompanyName();
    if (context.CurrentDepartment)
        party.placeAddress = context.CurrentDepartment->AddressBlock();
    return party;
}

// A contractor with the place the card names; without a place, the
// contractor's own name and address stand for it. No contractor: empty.
TKpoParty ContrahentParty(const TContrahentPtr &contrahent, const TContrahentDepPtr &place)
{
    TKpoParty party;
    if (!contrahent)
        return party;
    party.longname = contrahent->longname;
    party.address = contrahent->AddressBlock();
    party.placeName = place ? place->longname.text() : contrahent->longname.text();
    party.placeAddress = place ? place->AddressBlock() : contrahent->AddressBlock();
    party.nip = contrahent->nip;
    party.regon = contrahent->regon;
    party.bdoNumber = contrahent->bdo_number;
    return party;
}

// The line break stays even when a name is missing, so the commune keeps to the second line. With
// no voivodship and commune X the result is an empty line followed by X.
QString CommuneLine(const TVoivodshipPtr &voivodship, const TCommunePtr &commune)
{
    return (voivodship ? voivodship->name.text() : QString()) + kCrLf + (commune ? commune->name.text() : QString());
}

// Missing commune data gives the same text as two missing names: a bare line break, not an empty
// string.
QString CommuneLine(const TCommuneInfo *info)
{
    return info ? CommuneLine(info->voivodship, info->commune) : kCrLf;
}

// ---------------------------------------------------------------- the data sets of 2015 on

const TCardReportField kMainFields[] = {
    {"number", TReportFieldType::String, 100},
    {"year", TReportFieldType::Float, 0},
    {"longname_from", TReportFieldType::String, 200},
    {"address1_from", TReportFieldType::String, 200},
    {"longname_dep_from", TReportFieldType::String, 200},
    {"address1_dep_from", TReportFieldType::String, 200},
    {"nip_from", TReportFieldType::String, 20},
    {"regon_from", TReportFieldType::String, 20},
    {"bdo_number_from", TReportFieldType::String, 50},
    {"longname_to", TReportFieldType::String, 200},
    {"address1_to", TReportFieldType::String, 200},
    {"longname_dep_to", TReportFieldType::String, 200},
    {"address1_dep_to", TReportFieldType::String, 200},
    {"nip_to", TReportFieldType::String, 20},
    {"regon_to", TReportFieldType::String, 20},
    {"bdo_number_to", TReportFieldType::String, 50},
    {"custom_owner", TReportFieldType::Boolean, 0},
    {"custom_owner_address", TReportFieldType::String, 255},
    {"owner_name", TReportFieldType::String, 200},
    {"dest", TReportFieldType::String, 200},
    {"rec_symbol", TReportFieldType::String, 10},
    {"dpuom", TReportFieldType::Boolean, 0},
    {"waste_code", TReportFieldType::String, 20},
    {"waste_description", TReportFieldType::String, 1000},
    {"print_comment", TReportFieldType::Boolean, 0},
    {"comment", TReportFieldType::String, 255},
    {"signature_date_from", TReportFieldType::String, 20},
    {"signature_date_transport", TReportFieldType::String, 20},
    {"signature_date_to", TReportFieldType::String, 20},
};

// FillKpoCarrierDataSet appends its values without field names in this order, so a field moved
// here must move there too.
const TCardReportField kCarrierFields[] = {
    {"longname", TReportFieldType::String, 200},  {"address1", TReportFieldType::String, 200},
    {"nip", TReportFieldType::String, 20},        {"regon", TReportFieldType::String, 20},
    {"bdo_number", TReportFieldType::String, 50},
};

// The date is text because a monthly card puts its month there and some rows leave it empty.
const TCardReportField kTransferFields[] = {
    {"date", TReportFieldType::String, 20},
    {"mass", TReportFieldType::Float, 0},
    {"car_number", TReportFieldType::String, 200},
};

// PrepareKpoCardDataSets fills the single row by position; a new option needs the same place in
// both lists.
const TCardReportField kOptionFields[] = {
    {"hide_dpu", TReportFieldType::Boolean, 0},
    {"precission", TReportFieldType::Integer, 0},
    {"print_notes", TReportFieldType::Boolean, 0},
    {"print_dep_name", TReportFieldType::Boolean, 0},
};

// The register entry made from the card, for the origin rules; none for a
// card of another origin or without one.
TKeoElementPtr RegisterEntryOf(const TKpo &card)
{
    // These are the origins with a case in the switch of ApplyOrigin. An origin added there but
    // not here would get a null entry and return before reaching the switch.
    static const int origins[] = {0, 1, 4, 5, 6, 7, 13, 14, 15};
    if (card.kpo_type == 2 || std::find(std::begin(origins), std::end(origins), card.kpo_origin) == std::end(origins))
        return nullptr;
    // An Id of zero or less means no entry was made from the card; the null result then leaves the
    // main row as Fill wrote it.
    const int id = DataDao()->FindKeoElementIdByKpo(card.Id);
    if (id <= 0)
        return nullptr;
    auto entry = std::make_shared<TKeoElement>();
    // The Id is all the entry holds before the load. The register, commune and pgo data that
    // ApplyOrigin reads are expected from LoadKeoElementDetails.
    entry->Id = id;
    DataDao()->LoadKeoElementDetails(entry, true);
    return entry;
}

TKpoPtr LoadKpoCard(int cardId)
{
    auto card = std::make_shared<TKpo>();
    card->Id = cardId;
    DataDao()->GetKpo(card);
    // The Id was set to the wanted card just before, so zero after GetKpo is taken as "not found".
    // Throwing here lets the callers dereference the result without a check.
    if (card->Id == 0)
        throw EAppError(QStringLiteral("Karta przekazania odpadu nie istnieje w bazie danych."));
    // The origin rules and the older forms print the commune's name and address from this object,
    // so its details are loaded with the card.
    if (card->commune_info)
        DataDao()->GetCommuneInfo(card->commune_info);
    return card;
}

// The carriers of the card's list: outside carriers on an own card, any
// carrier on a card of a transport between two others.
bool HasCarrierList(const TKpo &card)
{
    // The same transport_type means different things by role: 1 stands for the contractor as
    // carrier on an own card, but for the carrier list on a kpo_type 2 card. Type 0 with transport
    // 2 has a list; type 2 with transport 2 has none.
    return (card.kpo_type != 2 && card.transport_type == 2) || (card.kpo_type == 2 && card.transport_type == 1);
}

// The recycling method wins when both methods are set; with neither the symbol is empty.
QString RecoverySymbol(const TKpo &card)
{
    if (card.recycling_method)
        return card.recycling_method->symbol;
    if (card.disposal_method)
        return card.disposal_method->symbol;
    return QString();
}

// The main row of a card of 2015 on, as the card and its role give it.
class TKpoMainRow
{
public:
    // Both arguments are kept as references, so the data set and the card must outlive this
    // object.
    TKpoMainRow(TMemoryDataSet &main, const TKpo &card) : m_main(main), m_card(card) {}

    // Builds the whole row from the card and the working context before any origin rule applies.
    // Call it before ApplyOrigin, which changes fields of the row made here.
    void Fill()
    {
        const TKpo &k = m_card;
        QVariantMap row;
        row[QStringLiteral("number")] = k.number.text();
        const TPeriodPtr &period = WorkingContext().CurrentPeriod;
        // The field is numeric, so the period's name is parsed as a number. A name that is not a
        // plain number gives 0, as does a missing period.
        row[QStringLiteral("year")] = period ? period->period_name.text().toDouble() : 0.0;
        row[QStringLiteral("dest")] = k.dest.text();
        row[QStringLiteral("rec_symbol")] = RecoverySymbol(k);
        row[QStringLiteral("dpuom")] = k.dpu_receipt;
        row[QStringLiteral("waste_code")] = k.wastecode ? k.wastecode->code.text() : QString();
        row[QStringLiteral("waste_description")] = k.wastecode ? k.wastecode->description_2015 : QString();
        row[QStringLiteral("print_comment")] = k.print_comment;
        row[QStringLiteral("comment")] = k.comment.text();
        row[QStringLiteral("custom_owner")] = k.custom_owner;
        row[QStringLiteral("custom_owner_address")] = k.custom_owner_address.text();
        // With the setting off, none of the three signature dates is put into the row.
        if (Settings().KpoPrintSignatureDate) {
            const QString signedOn = DateCellText(k.signature_date);
            // Types 1 and 2 get the transport date whatever the transport; type 0 gets it just
            // when the own company carries. So type 0 with transport_type 1 prints the sender's
            // date alone, while type 1 prints all three.
            const bool transport = k.kpo_type != 0 || k.transport_type == 0;
            row[QStringLiteral("signature_date_from")] = signedOn;
            if (transport)
                row[QStringLiteral("signature_date_transport")] = signedOn;
            if (k.kpo_type == 1)
                row[QStringLiteral("signature_date_to")] = signedOn;
        }
        TKpoParty from;
        TKpoParty to;
        // Type 0 sends from the own company to the contractor, type 1 is the reverse, and the rest
        // runs from producer to receiver. In each case owner_name equals the place name of the
        // "to" side.
        switch (k.kpo_type) {
        case 0:
            from = OwnCompanyParty();
            to = ContrahentParty(k.contrahent, k.contrah_dep);
            row[QStringLiteral("owner_name")] = to.placeName;
            break;
        case 1:
            from = ContrahentParty(k.contrahent, k.contrah_dep);
            to = OwnCompanyParty();
            row[QStringLiteral("owner_name")] = DepartmentOrCompanyName();
            break;
        default:
            from = ContrahentParty(k.producer, k.producer_dep);
            to = ContrahentParty(k.receiver, k.receiver_dep);
            row[QStringLiteral("owner_name")] = to.placeName;
            break;
        }
        Put(row, QStringLiteral("_from"), from);
        Put(row, QStringLiteral("_to"), to);
        // Emptying first leaves exactly one record after the append, which is why Set can address
        // row 0.
        m_main.EmptyDataSet();
        m_main.AppendRecord(row);
    }

    // The origin rules: the register flow the card came from may put the
    // commune or its own data in the sender's place.
    void ApplyOrigin(const TKeoElement *entry)
    {
        const TKpo &k = m_card;
        // A card between two other parties keeps the producer and receiver that Fill gave it.
        if (k.kpo_type == 2)
            return;
        // a sewage-sludge card names its destination itself: no register
        // entry is read for it, and none is needed
        if (k.kpo_origin == 8) {
            Set(QStringLiteral("address1_dep_to"), k.dest.text());
            return;
        }
        if (!entry)
            return;
        const TCommuneInfo *info = k.commune_info.get();
        // An entry without its register counts as type 0 and follows those branches: origin 7 goes
        // on to its owner rules and origin 6 takes the else branch.
        const int communalType = entry->keo ? entry->keo->communal_keo_type : 0;
        const int owner = k.owner_data_type;
        switch (k.kpo_origin) {
        case 0:
        case 4:
            PgoPlace(*entry);
            break;
        case 1:
            PgoPlace(*entry);
            // The commune set on the entry takes precedence over the pgo address just written. If
            // it is not in the cached list, the earlier value stays.
            if (entry->commune) {
                // The entry's commune is matched by Id against the commune settings, and the first
                // match ends the search. The line is built from the matching settings, which also
                // hold the voivodship.
                for (const auto &candidate : CachedList<TCommuneInfo>(clkCommuneInfos)) {
                    if (candidate && candidate->commune && candidate->commune->Id == entry->commune->Id) {
                        Set(QStringLiteral("address1_dep_from"), CommuneLine(candidate.get()));
                        break;
                    }
                }
            }
            break;
        case 5:
        case 14:
            // Outside type 1, owner 0 replaces just the place, while owner 1 replaces the sender
            // too but keeps the BDO number from Fill. For type 1, owner 0 changes nothing and
            // owner 1 replaces sender, BDO number and place.
            if (communalType != 1) {
                if (owner == 0) {
                    CommunePlace(info);
                } else if (owner == 1) {
                    CommuneOwner(info, false);
                    CommunePlace(info);
                }
            } else if (owner == 1) {
                CommuneOwner(info, true);
                CommunePlace(info);
            }
            break;
        case 6:
        case 13:
        case 15:
            // The two branches differ in when the place is replaced: for a non-zero type it takes
            // owner 1 or 2, for type 0 any owner value will do. With owner 0, type 1 leaves the
            // row alone and type 0 still puts the commune in the place.
            if (communalType != 0) {
                if (owner == 1)
                    CommuneOwner(info, true);
                if (owner == 1 || owner == 2)
                    CommunePlace(info);
            } else {
                if (owner == 1)
                    CommuneOwner(info, true);
                CommunePlace(info);
            }
            break;
        case 7:
            if (communalType != 0)
                break;
            // Here the contractor's own place comes before the commune, which steps in when the
            // card names no place.
            if (owner == 0) {
                if (k.contrah_dep) {
                    Set(QStringLiteral("longname_dep_from"), k.contrah_dep->longname.text());
                    Set(QStringLiteral("address1_dep_from"), k.contrah_dep->AddressBlock());
                } else {
                    CommunePlace(info);
                }
            } else if (owner == 1) {
                CommuneOwner(info, true);
                CommunePlace(info);
            }
            break;
        default:
            break;
        }
    }

private:
    // Both sides share seven base names and differ by suffix, so "nip" with "_from" gives
    // nip_from. A field added to one side of kMainFields therefore needs its twin on the other.
    static void Put(QVariantMap &row, const QString &side, const TKpoParty &party)
    {
        row[QStringLiteral("longname") + side] = party.longname;
        row[QStringLiteral("address1") + side] = party.address;
        row[QStringLiteral("longname_dep") + side] = party.placeName;
        row[QStringLiteral("address1_dep") + side] = party.placeAddress;
        row[QStringLiteral("nip") + side] = party.nip;
        row[QStringLiteral("regon") + side] = party.regon;
        row[QStringLiteral("bdo_number") + side] = party.bdoNumber;
    }

    // Writes to the record Fill appended, so it needs Fill to have run.
    void Set(const QString &field, const QString &value) { m_main.SetValue(0, field, value); }

    void PgoPlace(const TKeoElement &entry)
    {
        // An entry without the pgo mark leaves the sender's place address untouched.
        if (entry.pgo)
            Set(QStringLiteral("address1_dep_from"), CommuneLine(entry.pgo_voivodship, entry.pgo_commune));
    }

    // The sender's place: no name, the commune of the card's settings.
    void CommunePlace(const TCommuneInfo *info)
    {
        // The name is cleared so that the place Fill wrote does not stand above the commune's
        // address. This happens even when info is null, and the address is then a bare line break.
        Set(QStringLiteral("longname_dep_from"), QString());
        Set(QStringLiteral("address1_dep_from"), CommuneLine(info));
    }

    // The commune settings' own data as the sender.
    void CommuneOwner(const TCommuneInfo *info, bool withBdoNumber)
    {
        // Without commune data the sender stays as Fill wrote it, unlike the place, which
        // CommunePlace overwrites either way.
        if (!info)
            return;
        Set(QStringLiteral("longname_from"), info->name.text());
        Set(QStringLiteral("address1_from"), info->OwnerAddressBlock());
        Set(QStringLiteral("nip_from"), info->nip.text());
        Set(QStringLiteral("regon_from"), info->regon.text());
        if (withBdoNumber)
            Set(QStringLiteral("bdo_number_from"), info->bdo_number.text());
    }

    TMemoryDataSet &m_main;
    const TKpo &m_card;
};

// Own transport is tested first and holds for every role, so a kpo_type 2 card with transport_type
// 0 lists the own company. Carriers are written without a place, hence the null department.
void FillKpoCarrierDataSet(TMemoryDataSet &carriers, const TKpo &k)
{
    carriers.EmptyDataSet();
    const auto add = [&carriers](const TKpoParty &party) {
        carriers.AppendRow({party.longname, party.address, party.nip, party.regon, party.bdoNumber});
    };
    if (k.transport_type == 0) {
        add(OwnCompanyParty());
    } else if (k.kpo_type != 2 && k.transport_type == 1) {
        add(ContrahentParty(k.contrahent, nullptr));
    } else if (HasCarrierList(k)) {
        for (const TContrahentPtr &carrier : k.carriers)
            add(ContrahentParty(carrier, nullptr));
        // An empty list still yields one row, with blank values, so the carrier block has a record
        // to print.
        if (k.carriers.empty())
            add(TKpoParty());
    }
}

// The partial transfers of a monthly card summed by car number, in the order
// each car number first appears.
std::vector<std::pair<QString, double>> SumKpoElementsByCar(const TKpo &k)
{
    std::vector<std::pair<QString, double>> cars;
    for (const TKpoElementPtr &element : k.elements) {
        if (!element)
            continue;
        const QString car = element->car_number.text();
        // Numbers are compared as exact text, so "AB 1" and "AB1" stay separate. The linear search
        // keeps first-seen order: A 1.5, B 2, A 0.5 gives A 2.0, then B 2.0.
        auto it = std::find_if(cars.begin(), cars.end(), [&car](const auto &c) { return c.first == car; });
        if (it == cars.end())
            cars.emplace_back(car, element->mass);
        else
            it->second += element->mass;
    }
    return cars;
}

// A monthly card has its month as text in place of a day, also where it is printed as a single
// line.
QString CardDateText(const TKpo &k)
{
    return k.monthly ? k.month.text() : DateCellText(k.date);
}

// Chooses between one line for the whole card, sums by car, and one line for each partial
// transfer. It needs the register entry for one of the single-line cases; a null entry just rules
// that case out.
void FillKpoTransferDataSet(TMemoryDataSet &transfers, const TKpo &k, const TKeoElement *entry)
{
    transfers.EmptyDataSet();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const bool pszokAfter2016 = k.kpo_origin == 5 && entry && entry->keo && entry->keo->communal_keo_type == 1 &&
                                period && PeriodYear(*period) > 2016;
    // With a carrier list all the car numbers share one cell, so cars A and B give two text lines
    // in a single row.
    const QString carNumber = HasCarrierList(k) ? KpoCarrierCarNumbers(k) : k.car_number.text();
    // These cards print one line with the total mass even when monthly, so their partial transfers
    // are not listed. A monthly zseie card shows its month, its full mass and the car numbers.
    if (k.zseie || k.communal || k.kpo_origin == 12 || pszokAfter2016 || !k.monthly) {
        transfers.AppendRow({CardDateText(k), k.mass, carNumber});
        return;
    }
    if (k.print_sum) {
        for (const auto &[car, mass] : SumKpoElementsByCar(k))
            transfers.AppendRow({k.month.text(), mass, car});
    } else {
        for (const TKpoElementPtr &element : k.elements) {
            if (element)
                transfers.AppendRow(
                    {k.mass > 0 ? DateCellText(element->date) : QString(), element->mass, element->car_number.text()});
        }
    }
    // A monthly card without partial transfers gets one blank row instead of an empty data set.
    if (transfers.RecordCount() == 0)
        transfers.AppendRow({});
}

// Both equipment lists are made here; they differ just in the resource name and share the kpo_id
// parameter.
std::shared_ptr<TReportQuery> ZseieQuery(IReportHost &host, const char *resource, int cardId)
{
    auto query = host.CreateResourceQuery(QLatin1String(resource));
    query->SetParamValue(QStringLiteral("kpo_id"), cardId);
    return query;
}

// ---------------------------------------------------------------- the data of 2008 to 2014

QString StreetLine(const QString &street, const QString &house, const QString &flat)
{
    // The flat follows a slash when there is one: street Long, house 5, flat 7 gives "Long 5/7",
    // and without the flat "Long 5".
    QString line = street + QLatin1Char(' ') + house;
    if (!flat.trimmed().isEmpty())
        line += QLatin1Char('/') + flat;
    return line;
}

// A side of the older forms: name, the two address lines, REGON, phone, fax.
struct TOldParty
{
    QString longname;
    QString address1;
    QString address2;
    QString regon;
    QString phone;
    QString fax;
};

// With no current company the fields are all empty, so the caller still has a full set of values
// to append.
TOldParty OldCompanyParty()
{
    TOldParty party;
    if (const TCompany *c = WorkingContext().CurrentCompany.get())
        party = {c->longname,
                 StreetLine(c->street, c->house_nr, c->flat_nr),
                 c->postal_code + QLatin1Char(' ') + c->city,
                 c->regon,
                 c->phone,
                 c->fax};
    return party;
}

TOldParty OldContrahentParty(const TContrahent *c)
{
    TOldParty party;
    if (!c)
        return party;
    party.longname = c->longname;
    // A contractor of kind 2 has its whole address in one field; it goes to the first line and the
    // second stays empty.
    if (c->kind == 2) {
        party.address1 = c->foreign_address;
    } else {
        party.address1 = StreetLine(c->street, c->house_nr, c->flat_nr);
        party.address2 = c->postal_code + QLatin1Char(' ') + c->city;
    }
    party.regon = c->regon;
    party.phone = c->phone;
    party.fax = c->fax;
    return party;
}

// The order follows the party columns of the older field tables. The transport printout has no fax
// columns, so it must pass false, or the values after the first party would shift by one column.
QVariantList OldPartyValues(const TOldParty &p, bool withFax)
{
    QVariantList values{p.longname, p.address1, p.address2, p.regon, p.phone};
    if (withFax)
        values << p.fax;
    return values;
}

// The first 14 fields are the card's own and match OldCardValues; then come two sides of six
// fields each. The transport printout takes just those 14, so a card field added here also changes
// the count used there.
const TCardReportField kOldCardFields[] = {
    {"number", TReportFieldType::String, 100},
    {"period", TReportFieldType::String, 20},
    {"date", TReportFieldType::String, 20},
    {"dest", TReportFieldType::String, 200},
    {"rec_symbol", TReportFieldType::String, 10},
    {"receipt", TReportFieldType::Boolean, 0},
    {"code", TReportFieldType::String, 20},
    {"description", TReportFieldType::String, 1000},
    {"print_comment", TReportFieldType::Boolean, 0},
    {"comment", TReportFieldType::String, 255},
    {"monthly", TReportFieldType::Boolean, 0},
    {"month", TReportFieldType::String, 15},
    {"mass", TReportFieldType::Float, 0},
    {"car_number", TReportFieldType::String, 50},
    {"longname_1", TReportFieldType::String, 200},
    {"addres1_1", TReportFieldType::String, 200},
    {"addres2_1", TReportFieldType::String, 200},
    {"regon_1", TReportFieldType::String, 20},
    {"phone_1", TReportFieldType::String, 40},
    {"fax_1", TReportFieldType::String, 40},
    {"longname_2", TReportFieldType::String, 200},
    {"addres1_2", TReportFieldType::String, 200},
    {"addres2_2", TReportFieldType::String, 200},
    {"regon_2", TReportFieldType::String, 20},
    {"phone_2", TReportFieldType::String, 40},
    {"fax_2", TReportFieldType::String, 40},
};

// The six columns match OldPartyValues with the fax included.
const TCardReportField kOldCarrierFields[] = {
    {"longname", TReportFieldType::String, 200}, {"addres1", TReportFieldType::String, 200},
    {"addres2", TReportFieldType::String, 200},  {"regon", TReportFieldType::String, 20},
    {"phone", TReportFieldType::String, 40},     {"fax", TReportFieldType::String, 40},
};

const TCardReportField kOldTransferFields[] = {
    {"date", TReportFieldType::String, 20},
    {"mass", TReportFieldType::Float, 0},
    {"car_number", TReportFieldType::String, 30},
};

// Returns 14 values in the order of the first 14 fields of kOldCardFields. Missing period or waste
// code gives empty text instead of a shorter list, which keeps the later columns in place.
QVariantList OldCardValues(const TKpo &k)
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return {k.number.text(),
            period ? period->period_name.text() : QString(),
            DateCellText(k.date),
            k.dest.text(),
            RecoverySymbol(k),
            k.receipt,
            k.wastecode ? k.wastecode->code.text() : QString(),
            k.wastecode ? k.wastecode->description : QString(),
            k.print_comment,
            k.comment.text(),
            k.monthly,
            k.month.text(),
            k.mass,
            k.car_number.text()};
}

// The flag is stored as an integer, 1 or 0, not as a Boolean field.
std::shared_ptr<TMemoryDataSet> OldOptions(IReportHost &host)
{
    auto options = host.CreateClientDataSet();
    options->AddField(QStringLiteral("show_phone"), TReportFieldType::Integer);
    options->AppendRow({Settings().KpoPhone ? 1 : 0});
    return options;
}

// The transfer lines of the older forms: on a card that is not monthly the
// card's date and mass with each car number (the first line only carries
// them); on a monthly card its partial transfers, or with print_sum the
// masses summed by car under the card's month.
void FillOldTransfers(TMemoryDataSet &transfers, const TKpo &k, const QStringList &carNumbers)
{
    // A zseie or communal card takes this branch even when monthly, and CardDateText then gives
    // its month. For cars A and B with mass 5, the rows are date, 5, A and then blank, blank, B,
    // so the mass is not counted twice.
    if (!k.monthly || k.zseie || k.communal) {
        for (int i = 0; i < carNumbers.size(); ++i) {
            if (i == 0)
                transfers.AppendRow({CardDateText(k), k.mass, carNumbers[i]});
            else
                transfers.AppendRow({QVariant(), QVariant(), carNumbers[i]});
        }
        return;
    }
    if (k.print_sum) {
        for (const auto &[car, mass] : SumKpoElementsByCar(k))
            transfers.AppendRow({k.month.text(), mass, car});
        return;
    }
    for (const TKpoElementPtr &element : k.elements) {
        // A partial transfer without a positive mass keeps its row and car number but prints no
        // date.
        if (element)
            transfers.AppendRow({element->mass > 0 ? DateCellText(element->date) : QString(), element->mass,
                                 element->car_number.text()});
    }
}

} // namespace

// Empty numbers are kept as empty lines, so the position of a line still tells which number it is.
QString KpoCarrierCarNumbers(const TKpo &card)
{
    QStringList numbers;
    for (const QString &number : card.carrier_car_numbers)
        numbers << number;
    return numbers.join(kCrLf);
}

TKpoCardDataSets CreateKpoCardDataSets(IReportHost &host)
{
    return {CreateCardReportDataSet(host, kMainFields), CreateCardReportDataSet(host, kCarrierFields),
            CreateCardReportDataSet(host, kTransferFields)};
}

TKpoPreparedCard PrepareKpoCardDataSets(int cardId, const TKpoCardDataSets &sets, IReportHost &host)
{
    TKpoPreparedCard prepared;
    prepared.card = LoadKpoCard(cardId);
    const TKpo &k = *prepared.card;
    const TSettings &settings = Settings();
    auto options = CreateCardReportDataSet(host, kOptionFields);
    // The DPU is not hidden for infectious waste, whatever the setting says; a card without a
    // waste code follows the setting alone.
    options->AppendRow({settings.KpoHideDpu && !(k.wastecode && k.wastecode->infectious),
                        settings.KpoHighPrecision ? 4 : 3, settings.PrintNotes, settings.KpoPrintDepName});
    // The entry is read once and serves both the origin rules and the transfer lines.
    const TKeoElementPtr entry = RegisterEntryOf(k);
    TKpoMainRow main(*sets.main, k);
    main.Fill();
    FillKpoCarrierDataSet(*sets.carriers, k);
    // Must come after Fill, which empties the main set and would discard these changes.
    main.ApplyOrigin(entry.get());
    FillKpoTransferDataSet(*sets.transfers, k, entry.get());
    prepared.zseieGiven = ZseieQuery(host, "SQL_KPO6", k.Id);
    prepared.zseieCollected = ZseieQuery(host, "SQL_KPO7", k.Id);
    SetDocDataSets(host,
                   {sets.main, sets.carriers, sets.transfers, prepared.zseieGiven, prepared.zseieCollected, options});
    return prepared;
}

TKpoOldCardData PrepareKpoOldCardData(int cardId, IReportHost &host)
{
    TKpoOldCardData data;
    data.card = LoadKpoCard(cardId);
    const TKpo &k = *data.card;
    // Side 1 hands the waste over and side 2 takes it: the contractor comes first on a kpo_type 1
    // card, the own company on the others.
    TOldParty side1 = k.kpo_type == 1 ? OldContrahentParty(k.contrahent.get()) : OldCompanyParty();
    const TOldParty side2 = k.kpo_type == 1 ? OldCompanyParty() : OldContrahentParty(k.contrahent.get());
    // With owner data 1 the commune replaces the whole of side 1, so phone and fax become empty
    // and do not keep the former party's values.
    if (k.owner_data_type == 1 && k.commune_info) {
        const TCommuneInfo &info = *k.commune_info;
        side1 = {info.name,
                 StreetLine(info.street, info.house_nr, info.flat_nr),
                 info.postal_code + QLatin1Char(' ') + info.city,
                 info.regon,
                 QString(),
                 QString()};
    }
    data.cardSet = CreateCardReportDataSet(host, kOldCardFields);
    // The 14 card values and two sides of six fill the 26 columns, so both sides must include the
    // fax.
    data.cardSet->AppendRow(OldCardValues(k) + OldPartyValues(side1, true) + OldPartyValues(side2, true));

    data.carriers = CreateCardReportDataSet(host, kOldCarrierFields);
    QStringList carNumbers;
    if (k.transport_type == 0) {
        data.carriers->AppendRow(OldPartyValues(OldCompanyParty(), true));
    } else if (k.transport_type == 1) {
        data.carriers->AppendRow(OldPartyValues(OldContrahentParty(k.contrahent.get()), true));
    } else {
        for (size_t i = 0; i < k.carriers.size(); ++i) {
            data.carriers->AppendRow(OldPartyValues(OldContrahentParty(k.carriers[i].get()), true));
            // Carriers and car numbers are parallel lists paired by index, and the second may be
            // shorter. Blank numbers are dropped: three carriers with numbers A and blank give
            // three carrier rows but just A for the transfers.
            const QString number = i < k.carrier_car_numbers.size() ? k.carrier_car_numbers[i] : QString();
            if (!number.isEmpty())
                carNumbers << number;
        }
    }
    // Without a carrier list the card's own number is used, even when empty, so a card that is not
    // monthly still gets its transfer line.
    if (k.transport_type != 2)
        carNumbers << k.car_number.text();
    data.transfers = CreateCardReportDataSet(host, kOldTransferFields);
    FillOldTransfers(*data.transfers, k, carNumbers);
    data.options = OldOptions(host);
    data.zseieGiven = ZseieQuery(host, "SQL_KPO6", k.Id);
    data.zseieCollected = ZseieQuery(host, "SQL_KPO7", k.Id);
    return data;
}

// The equipment lists are left out, so data from PrepareKpoTransportData, where those two pointers
// stay null, can be passed as well.
void PrepareKpoDocQueries(const TKpoOldCardData &data, IReportHost &host)
{
    SetDocDataSets(host, {data.cardSet, data.carriers, data.transfers, data.options});
}

TKpoOldCardData PrepareKpoTransportData(int cardId, IReportHost &host)
{
    // Three groups of five columns in the order producer, carrier, receiver; the row values below
    // are joined in the same order.
    static const TCardReportField partyFields[] = {
        {"longname_1", TReportFieldType::String, 200},  {"address_1_1", TReportFieldType::String, 200},
        {"address_1_2", TReportFieldType::String, 200}, {"regon_1", TReportFieldType::String, 20},
        {"phone_1", TReportFieldType::String, 40},      {"longname_2", TReportFieldType::String, 200},
        {"address_2_1", TReportFieldType::String, 200}, {"address_2_2", TReportFieldType::String, 200},
        {"regon_2", TReportFieldType::String, 20},      {"phone_2", TReportFieldType::String, 40},
        {"longname_3", TReportFieldType::String, 200},  {"address_3_1", TReportFieldType::String, 200},
        {"address_3_2", TReportFieldType::String, 200}, {"regon_3", TReportFieldType::String, 20},
        {"phone_3", TReportFieldType::String, 40},
    };
    TKpoOldCardData data;
    data.card = LoadKpoCard(cardId);
    const TKpo &k = *data.card;
    // Takes the card's own 14 columns without the two sides, since the parties go to the carriers
    // set here.
    data.cardSet = CreateCardReportDataSet(host, std::span(kOldCardFields, 14));
    data.cardSet->AppendRow(OldCardValues(k));

    data.carriers = CreateCardReportDataSet(host, partyFields);
    const QVariantList producer = OldPartyValues(OldContrahentParty(k.producer.get()), false);
    const QVariantList receiver = OldPartyValues(OldContrahentParty(k.receiver.get()), false);
    // One row is written when the own company carries or the list is empty; in the latter case the
    // middle five columns are blank, but producer and receiver still print.
    if (k.transport_type == 0 || k.carriers.empty()) {
        const TOldParty carrier = k.transport_type == 0 ? OldCompanyParty() : TOldParty();
        data.carriers->AppendRow(producer + OldPartyValues(carrier, false) + receiver);
    } else {
        // Producer and receiver repeat on every row, so two carriers give two rows that differ in
        // the middle group alone.
        for (const TContrahentPtr &carrier : k.carriers)
            data.carriers->AppendRow(producer + OldPartyValues(OldContrahentParty(carrier.get()), false) + receiver);
    }
    data.transfers = CreateCardReportDataSet(host, kOldTransferFields);
    // Just the card's own car number is passed, so a card that is not monthly has one transfer
    // line however many carriers it lists.
    FillOldTransfers(*data.transfers, k, {k.car_number.text()});
    data.options = OldOptions(host);
    return data;
}
