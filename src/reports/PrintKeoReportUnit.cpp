/*
 * Prints the waste record cards selected in the parameter, one after another in one report, and
 * supplies their data to the DOC export. ReadKeoEntries loads a card's entries once into plain
 * structures, and the rules per entry type then decide which cells of a line they fill. From era 2
 * on, TKeoCardLines writes the lines and keeps the running sums, by entry or by month; earlier
 * eras take simpler lines from KeoLinesDataSet2014. Both use the same columns. PrintKeoReport
 * chooses the path by the era of the period, binds the head and the variables for a card, and
 * prepares its pages before going on to the next.
 */
#include "PrintKeoReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// What the KEO printouts read of an entry ("SQL_KEOG0_2015"); the per-type
// rules below decide what of it a line prints.
struct TKeoEntry
{
    int id = 0;
    int type = 0;
    // For entries of type 1: values 1 and 3 go to the column of waste produced in the
    // installation, any other value to the one for waste produced outside it.
    int producedType = 0;
    QDateTime date;
    double produced = 0;
    double received = 0;
    double parts = 0;
    double managed = 0;
    double given = 0;
    double community = 0;
    QString receivedCard;
    QString dSymbol;
    QString rSymbol;
    // Values from 4102 to 4109 count as recycling in ManagementWay.
    int rId = 0;
    int decreeType = 0;
    // Kept trimmed, because ManagementWay compares it with "1" exactly.
    QString decreeLp;
    double kpoMass = 0;
    QString kpoNumber;
    // Prints "Z" in place of a document number.
    bool noObligation = false;
    // A mass above 0 here makes this mass and number replace those of the transfer card; the bdok
    // pair below outranks both.
    double bdoMass = 0;
    QString bdoNumber;
    double bdokMass = 0;
    QString bdokNumber;
    // When set, the text in month is printed instead of the date.
    bool monthly = false;
    QString month;
    QString fpomNumber;
    QString address;    // of the other department of a move
    int voivodship = 0; // of production; types 1, 7 and 8 only
    QString voivodshipName;
    int communeId = 0;
    QString communeName;
    QString plantNameAddress;
    bool connected = false;
    int connectedType = 0;
    QString managedCommuneName; // of the communal card an entry of type 3 or 4 manages
    int communalCollectedFrom = 0;

    // Managed waste of a communal card: types 3 and 4 linked to one.
    bool LinkedToCommunalCard() const { return (type == 3 || type == 4) && connected && connectedType == 1; }
};

// Positions in the column table that follows. A new column needs an entry at the same place in
// both, since nothing else ties a name to its constant.
enum TEntryColumn {
    ecId,
    ecType,
    ecProducedType,
    ecDate,
    ecProduced,
    ecReceived,
    ecParts,
    ecManaged,
    ecGiven,
    ecCommunity,
    ecReceivedCard,
    ecDSymbol,
    ecRSymbol,
    ecRId,
    ecDecreeType,
    ecDecreeLp,
    ecKpoMass,
    ecKpoNumber,
    ecNoObligation,
    ecBdoMass,
    ecBdoNumber,
    ecBdokMass,
    ecBdokNumber,
    ecMonthly,
    ecMonth,
    ecFpomNumber,
    ecAddress,
    ecVoivodship,
    ecVoivodshipName,
    ecCommuneId,
    ecCommuneName,
    ecPlantNameAddress,
    ecConnected,
    ecConnectedType,
    ecManagedCommuneName,
    ecCollectedFrom,
    ecCount
};

// One name too many does not compile, but one too few does: the last places would then hold null
// pointers.
constexpr std::array<const char *, ecCount> kEntryColumns = {"id",
                                                             "type",
                                                             "produced_type",
                                                             "date",
                                                             "produced_mass",
                                                             "received_mass",
                                                             "parts_mass",
                                                             "manage_mass",
                                                             "given_mass",
                                                             "community_mass",
                                                             "received_card",
                                                             "d_symbol",
                                                             "r_symbol",
                                                             "r_id",
                                                             "decr_type",
                                                             "decr_lp",
                                                             "kpo_mass",
                                                             "kpo_number",
                                                             "no_obligation",
                                                             "bdo_mass",
                                                             "bdo_number",
                                                             "bdok_mass",
                                                             "bdok_number",
                                                             "monthly",
                                                             "month",
                                                             "fpom_number",
                                                             "adress",
                                                             "pgo_voivodship_id",
                                                             "pgo_v_name",
                                                             "pgo_commune_id",
                                                             "pgo_c_name",
                                                             "plant_name_address",
                                                             "connected",
                                                             "connected_type",
                                                             "managed_commune_name",
                                                             "communal_collected_from"};

// The range's parameters of the card queries: the whole last day counts.
void SetRangeParams(TReportQuery &query, const TKeo &card, const TKeoReportParameter &parameter)
{
    query.SetParamValue(QStringLiteral("keo_id"), card.Id);
    query.SetParamValue(QStringLiteral("from_date"), parameter.DateFrom.date());
    // A range ending on 31 December passes 1 January, which takes in entries made at any hour of
    // the last day.
    query.SetParamValue(QStringLiteral("date_after"), parameter.DateTo.date().addDays(1));
}

std::vector<TKeoEntry> ReadKeoEntries(const TKeo &card, const TKeoReportParameter &parameter, IReportHost &host)
{
    SLOWDOWN_PROBE("ReadKeoEntries");
    auto q = host.CreateResourceQuery(QStringLiteral("SQL_KEOG0_2015"));
    SetRangeParams(*q, card, parameter);
    q->Open();
    // Column positions are looked up once, before the rows. A column missing from the query stops
    // the printout with its name, where reading on would have filled the card with zeros.
    std::array<int, ecCount> at{};
    for (int c = 0; c < ecCount; ++c) {
        at[size_t(c)] = q->FieldIndex(QLatin1String(kEntryColumns[size_t(c)]));
        if (at[size_t(c)] < 0)
            throw EAppError(QStringLiteral("Zapytanie SQL_KEOG0_2015 nie ma kolumny %1")
                                .arg(QLatin1String(kEntryColumns[size_t(c)])));
    }
    std::vector<TKeoEntry> entries(size_t(q->RecordCount()));
    for (int r = 0; r < q->RecordCount(); ++r) {
        // Shorthands for reading a cell of the current row. A null comes out as 0 or as empty
        // text.
        const auto v = [&](TEntryColumn c) { return q->Value(r, at[size_t(c)]); };
        const auto number = [&](TEntryColumn c) { return v(c).toDouble(); };
        const auto whole = [&](TEntryColumn c) { return v(c).toInt(); };
        const auto text = [&](TEntryColumn c) { return v(c).toString(); };
        TKeoEntry &e = entries[size_t(r)];
        e.id = whole(ecId);
        e.type = whole(ecType);
        e.producedType = whole(ecProducedType);
        e.date = v(ecDate).toDateTime();
        e.produced = number(ecProduced);
        e.received = number(ecReceived);
        e.parts = number(ecParts);
        e.managed = number(ecManaged);
        e.given = number(ecGiven);
        e.community = number(ecCommunity);
        e.receivedCard = text(ecReceivedCard);
        e.dSymbol = text(ecDSymbol);
        e.rSymbol = text(ecRSymbol);
        e.rId = whole(ecRId);
        e.decreeType = whole(ecDecreeType);
        e.decreeLp = text(ecDecreeLp).trimmed();
        e.kpoMass = number(ecKpoMass);
        e.kpoNumber = text(ecKpoNumber);
        // Flags are tested against 0, so a stored -1 and a stored 1 both mean yes.
        e.noObligation = whole(ecNoObligation) != 0;
        e.bdoMass = number(ecBdoMass);
        e.bdoNumber = text(ecBdoNumber);
        e.bdokMass = number(ecBdokMass);
        e.bdokNumber = text(ecBdokNumber);
        e.monthly = whole(ecMonthly) != 0;
        e.month = text(ecMonth);
        e.fpomNumber = text(ecFpomNumber);
        e.address = text(ecAddress);
        e.voivodship = whole(ecVoivodship);
        e.voivodshipName = text(ecVoivodshipName);
        e.communeId = whole(ecCommuneId);
        e.communeName = text(ecCommuneName);
        e.plantNameAddress = text(ecPlantNameAddress);
        e.connected = whole(ecConnected) != 0;
        e.connectedType = whole(ecConnectedType);
        e.managedCommuneName = text(ecManagedCommuneName);
        e.communalCollectedFrom = whole(ecCollectedFrom);
    }
    return entries;
}

// The "date" of a line: the month of a monthly card, else the entry's date.
QString EntryDateText(const TKeoEntry &e)
{
    return e.monthly ? e.month : DateCellText(e.date);
}

// A number the BDO register entries of the transfer replace when they carry a mass.
QString WithBdoNumber(const TKeoEntry &e, const QString &number)
{
    // The last rule that applies wins. With bdoMass 2 and bdokMass 0 the result is bdoNumber; with
    // bdokMass 1 as well it is bdokNumber. AddEntry ranks the masses the same way, so number and
    // mass come from the same document.
    QString result = number;
    if (e.bdoMass > 0)
        result = e.bdoNumber;
    if (e.bdokMass > 0)
        result = e.bdokNumber;
    return result;
}

// "Rec" for a recycling method, "Ppu" and "Wtn" for the decree kinds that
// name them; a later rule wins.
QString ManagementWay(const TKeoEntry &e)
{
    // The bounds are inclusive. An entry with rId 4103 and decree type 8 is first "Rec" and ends
    // as "Ppu".
    QString way;
    if (e.rId >= 4102 && e.rId <= 4109)
        way = QStringLiteral("Rec");
    if (e.decreeType == 8)
        way = QStringLiteral("Ppu");
    if (e.decreeType == 4 && e.decreeLp == QLatin1String("1"))
        way = QStringLiteral("Wtn");
    return way;
}

bool IsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// ---------------------------------------------------------------- the card data set of 2015 on

enum TCardField {
    // Cell positions in a line, in the same order as the field table below. The lines of the older
    // forms use them too, so a column inserted here shifts both kinds.
    cfDate,
    cfType,
    cfProduced,
    cfProducedOut,
    cfReceived,
    cfReceivedNumber,
    cfManage,
    cfRSymbol,
    cfRId,
    cfDSymbol,
    cfManageRec,
    cfParts,
    cfKpoMass,
    cfKpoNumber,
    cfCommunity,
    cfVoivodshipId,
    cfVoivodshipName,
    cfCommuneNames,
    cfPerson,
    cfConnected,
    cfCollectedFrom,
    cfCount
};

// Masses are text so that a cell can be left empty, which on the card differs from a printed 0.
// The sizes are the widths of the text columns; integer fields have none.
const TCardReportField kCardFields[cfCount] = {
    {"date", TReportFieldType::String, 12},
    {"type", TReportFieldType::Integer, 0},
    {"com_produced_mass", TReportFieldType::String, 20},
    {"com_produced_mass_out", TReportFieldType::String, 20},
    {"com_received_mass", TReportFieldType::String, 20},
    {"com_received_number", TReportFieldType::String, 255},
    {"com_manage_mass", TReportFieldType::String, 20},
    {"com_r_symbol", TReportFieldType::String, 20},
    {"com_r_id", TReportFieldType::Integer, 0},
    {"com_d_symbol", TReportFieldType::String, 20},
    {"com_manage_rec", TReportFieldType::String, 20},
    {"com_parts_mass", TReportFieldType::String, 20},
    {"com_kpo_mass", TReportFieldType::String, 20},
    {"com_kpo_number", TReportFieldType::String, 255},
    {"com_community_mass", TReportFieldType::String, 20},
    {"pgo_voivodship_id", TReportFieldType::Integer, 0},
    {"pgo_voivodship_name", TReportFieldType::String, 50},
    {"pgo_commune_name", TReportFieldType::String, 700},
    {"person", TReportFieldType::String, 200},
    {"connected", TReportFieldType::Integer, 0},
    {"communal_collected_from", TReportFieldType::Integer, 0},
};

// The six running sums of a voivodship's lines.
struct TKeoSums
{
    // Counted since the last "Suma" line, not over the whole card.
    double produced = 0;
    double producedOut = 0;
    double communal = 0;
    double received = 0;
    double managed = 0;
    double given = 0;
};

// A production voivodship of the card: its name and the communes met there.
struct TKeoVoivodship
{
    QString name;
    QStringList communes;
    // Filled by CollectVoivodships once the list of communes is complete; the lines copy it as it
    // stands.
    QString joined; // the communes joined by ", "
};

// Appends the lines of one card to a data set it does not own and adds up the masses as it writes
// them. The voivodships must be collected before the first line, because each new line copies
// their names. Callers decide where a group ends by calling AddSum, which also clears the sums.
class TKeoCardLines
{
public:
    TKeoCardLines(TMemoryDataSet &dataSet, const QString &person) : m_dataSet(dataSet), m_person(person) {}

    // One entry's line; with onlyPositive (lines by month) a mass of 0 is
    // left out. Types 1 and 10 are summed by month and never come here then.
    void AddEntry(const TKeoEntry &e, bool onlyPositive, int voivodship)
    {
        QVariantList row = EmptyLine(voivodship);
        row[cfDate] = EntryDateText(e);
        row[cfType] = e.type;
        // Writes the cell and adds to the sum in one step, so "Suma" agrees with the lines above
        // it. In lines by month a mass that is not positive touches neither.
        const auto mass = [&](TCardField field, double value, double &sum) {
            if (onlyPositive && !(value > 0))
                return;
            row[field] = KeoMassText(value);
            sum += value;
        };
        const int t = e.type;
        if (t == 1)
            mass(e.producedType == 1 || e.producedType == 3 ? cfProduced : cfProducedOut, e.produced,
                 e.producedType == 1 || e.producedType == 3 ? m_sums.produced : m_sums.producedOut);
        if (t == 10) {
            mass(cfCommunity, e.community, m_sums.communal);
            row[cfReceivedNumber] = e.bdokNumber;
        }
        // Types whose waste comes in. Their mass is in the received field, and what the number
        // column shows for them is decided further down.
        if (IsOneOf(t, {2, 6, 9, 11, 12, 15, 17, 20, 21}))
            mass(cfReceived, e.received, m_sums.received);
        // Such an entry fills two columns: a managed mass of 5 is written as received here and as
        // managed below, and raises both sums by 5. The number column names the commune instead of
        // a document.
        if (e.LinkedToCommunalCard()) {
            mass(cfReceived, e.managed, m_sums.received);
            row[cfConnected] = -1;
            row[cfCollectedFrom] = e.communalCollectedFrom;
            row[cfReceivedNumber] = e.managedCommuneName;
        }
        // "Z" replaces the number where there is no obligation to have a document. Types 3 and 4
        // are not in this chain, so the commune name set above survives.
        if (IsOneOf(t, {2, 9, 11, 12}))
            row[cfReceivedNumber] = e.noObligation ? QStringLiteral("Z") : WithBdoNumber(e, e.receivedCard);
        else if (t == 6)
            row[cfReceivedNumber] = e.fpomNumber;
        else if (t == 15 || t == 20)
            row[cfReceivedNumber] = e.address;
        else if (t == 21)
            row[cfReceivedNumber] = QStringLiteral("Przywóz do RP");
        if (IsOneOf(t, {3, 4, 5}))
            mass(cfManage, e.managed, m_sums.managed);
        if (t == 4)
            row[cfRSymbol] = e.rSymbol;
        if (t == 3)
            row[cfDSymbol] = e.dSymbol;
        if (onlyPositive && (t == 3 || t == 4))
            row[cfRId] = e.rId;
        // Disposal and recovery entries alike get the short mark, which stays empty when no rule
        // of ManagementWay applies.
        if (t == 3 || t == 4)
            row[cfManageRec] = ManagementWay(e);
        if (IsOneOf(t, {7, 8, 13})) {
            // Each later source replaces the earlier one when it is above 0. With a transfer card
            // of 3, no given mass, bdoMass 2.5 and bdokMass 0, the line prints 2.5.
            double given = e.kpoMass;
            if (e.given > 0)
                given = e.given;
            if (e.bdoMass > 0)
                given = e.bdoMass;
            if (e.bdokMass > 0)
                given = e.bdokMass;
            mass(cfKpoMass, given, m_sums.given);
        } else if (IsOneOf(t, {14, 18, 19, 22})) {
            mass(cfKpoMass, e.given, m_sums.given);
        } else if (t == 16) {
            // Type 16 keeps its mass in the managed field, yet prints and sums it as waste handed
            // over.
            mass(cfKpoMass, e.managed, m_sums.given);
        }
        // The column holds whatever identifies the receiver: a document number, an address, a
        // plant or a fixed text.
        if (t == 7 || t == 13)
            row[cfKpoNumber] = e.noObligation ? QStringLiteral("Z") : WithBdoNumber(e, e.kpoNumber);
        else if (t == 8)
            row[cfKpoNumber] = QStringLiteral("Przekazane os. fiz.");
        else if (t == 14 || t == 19)
            row[cfKpoNumber] = e.address;
        else if (t == 16)
            row[cfKpoNumber] = e.plantNameAddress;
        else if (t == 18)
            row[cfKpoNumber] = QStringLiteral("Wywóz poza RP");
        else if (t == 22)
            row[cfKpoNumber] = QStringLiteral("Z");
        // The line is added even if its mass was left out as 0, so the date and the number still
        // appear.
        m_dataSet.AppendRow(row);
    }

    // The month's produced waste of a voivodship: in the installation and
    // outside it, each when an entry of it is there.
    void AddProducedMonth(int month, int voivodship, int countIn, double massIn, int countOut, double massOut)
    {
        // The counts decide, not the masses: one entry of mass 0 still prints its column, while a
        // column without entries stays blank.
        QVariantList row = EmptyLine(voivodship);
        row[cfDate] = MonthNameOfNumber(month);
        if (countIn > 0) {
            row[cfProduced] = KeoMassText(massIn);
            m_sums.produced += massIn;
        }
        if (countOut > 0) {
            row[cfProducedOut] = KeoMassText(massOut);
            m_sums.producedOut += massOut;
        }
        m_dataSet.AppendRow(row);
    }

    void AddCommunalMonth(int month, double mass)
    {
        // Voivodship 0 gives a line without voivodship and commune names.
        QVariantList row = EmptyLine(0);
        row[cfDate] = MonthNameOfNumber(month);
        row[cfType] = 10;
        row[cfCommunity] = KeoMassText(mass);
        m_sums.communal += mass;
        m_dataSet.AppendRow(row);
    }

    // The line of a card without entries.
    void AddNoEntry() { m_dataSet.AppendRow(EmptyLine(0)); }

    // "Suma" and each sum above 0; the sums start again.
    void AddSum(int voivodship)
    {
        // Starts from a bare row instead of EmptyLine, so the sum line carries the voivodship's id
        // but neither its names nor the person.
        QVariantList row(cfCount);
        row[cfDate] = QStringLiteral("Suma");
        row[cfVoivodshipId] = voivodship;
        const auto sum = [&row](TCardField field, double value) {
            if (value > 0)
                row[field] = KeoMassText(value);
        };
        sum(cfProduced, m_sums.produced);
        sum(cfProducedOut, m_sums.producedOut);
        sum(cfCommunity, m_sums.communal);
        sum(cfReceived, m_sums.received);
        sum(cfManage, m_sums.managed);
        sum(cfKpoMass, m_sums.given);
        m_dataSet.AppendRow(row);
        // Without this the next voivodship would start from the masses of the previous one.
        m_sums = TKeoSums();
    }

    // Keyed by id and filled from outside by CollectVoivodships before any line is written.
    std::map<int, TKeoVoivodship> voivodships;

private:
    QVariantList EmptyLine(int voivodship) const
    {
        QVariantList row(cfCount);
        row[cfVoivodshipId] = voivodship;
        if (voivodship > 0) {
            // The map is searched with find because this method is const; an id that was not
            // collected leaves the names blank.
            const auto it = voivodships.find(voivodship);
            if (it != voivodships.end()) {
                row[cfVoivodshipName] = it->second.name;
                row[cfCommuneNames] = it->second.joined;
            }
        }
        row[cfPerson] = m_person;
        return row;
    }

    // Held by reference, so the data set has to outlive this object.
    TMemoryDataSet &m_dataSet;
    QString m_person;
    TKeoSums m_sums;
};

// The production voivodships of the entries, with the names of the
// communes met in each (at most 50 a voivodship, in order of appearance).
void CollectVoivodships(const std::vector<TKeoEntry> &entries, TKeoCardLines &lines)
{
    for (const TKeoEntry &e : entries) {
        if (e.voivodship <= 0)
            continue;
        // The first entry of a voivodship creates its record. The name is taken again from each
        // later entry, so the last one read stays.
        TKeoVoivodship &v = lines.voivodships[e.voivodship];
        v.name = e.voivodshipName;
        // Communes are told apart by name, so two ids with the same name are listed once.
        if (e.communeId > 0 && v.communes.size() < 50 && !v.communes.contains(e.communeName))
            v.communes << e.communeName;
    }
    // Joined after the loop over the entries, when no more communes can be added.
    for (auto &[id, v] : lines.voivodships)
        v.joined = v.communes.join(QStringLiteral(", "));
}

// One line per entry, in the order read. The data set passed in has to be the one the lines are
// written to, as its record count tells whether anything was printed.
void FillByEntry(TKeoCardLines &lines, const std::vector<TKeoEntry> &entries, const TMemoryDataSet &dataSet,
                 bool sumRow)
{
    // Groups are found by a change of voivodship between neighbours, so this relies on entries
    // arriving sorted by it. Voivodships 0, 0, 14 give two lines, "Suma" for 0, one line and
    // "Suma" for 14. An id that came back later would open a second group.
    int current = entries.empty() ? 0 : entries.front().voivodship;
    for (const TKeoEntry &e : entries) {
        if (sumRow && e.voivodship != current) {
            lines.AddSum(current);
            current = e.voivodship;
        }
        lines.AddEntry(e, false, e.voivodship);
    }
    if (dataSet.RecordCount() == 0)
        lines.AddNoEntry();
    // Closes the last group, which no change of voivodship ends. For a card without entries it
    // follows the blank line and holds no masses.
    if (sumRow)
        lines.AddSum(current);
}

// Groups the entries by voivodship and month first and prints afterwards, so the order of reading
// matters only among the single lines of one month.
void FillByMonth(TKeoCardLines &lines, const std::vector<TKeoEntry> &entries, const TMemoryDataSet &dataSet,
                 bool sumRow)
{
    struct TMonth
    {
        int countIn = 0;
        int countOut = 0;
        double massIn = 0;
        double massOut = 0;
        double communal = 0;
        // Points into the caller's entries, which must stay unchanged until the lines are written.
        std::vector<const TKeoEntry *> others;
    };
    // every voivodship of the card, the one of no production voivodship first
    std::map<int, std::array<TMonth, 12>> groups;
    for (const TKeoEntry &e : entries) {
        const int month = e.date.date().month();
        // March goes to index 2. An entry without a valid date has month 0, and the clamp puts it
        // in January instead of outside the array.
        TMonth &m = groups[e.voivodship][size_t(qBound(1, month, 12) - 1)];
        if (e.type == 1) {
            const bool in = e.producedType == 1 || e.producedType == 3;
            (in ? m.countIn : m.countOut) += 1;
            (in ? m.massIn : m.massOut) += e.produced;
        } else if (e.type == 10) {
            m.communal += e.community;
        } else {
            m.others.push_back(&e);
        }
    }
    // The map runs in ascending order of id. Within a month come the produced waste, the communal
    // waste, then the other entries one by one.
    for (const auto &[voivodship, months] : groups) {
        for (int month = 1; month <= 12; ++month) {
            const TMonth &m = months[size_t(month - 1)];
            if (m.countIn > 0 || m.countOut > 0)
                lines.AddProducedMonth(month, voivodship, m.countIn, m.massIn, m.countOut, m.massOut);
            // communal waste has no production voivodship: it is printed and
            // summed once, among the lines without one
            if (m.communal > 0)
                lines.AddCommunalMonth(month, m.communal);
            for (const TKeoEntry *e : m.others)
                lines.AddEntry(*e, true, voivodship);
        }
        if (sumRow)
            lines.AddSum(voivodship);
    }
    // Without entries there are no groups and the loop above writes nothing, so the blank line and
    // its sum are added here.
    if (dataSet.RecordCount() == 0) {
        lines.AddNoEntry();
        if (sumRow)
            lines.AddSum(0);
    }
}

// ---------------------------------------------------------------- head data and DOC data

// The data sets of a card's head: the company and the card, the place of
// business, the activities and the production voivodships. The templates
// print the first three; the DOC export gets them all.
struct TKeoHead
{
    std::shared_ptr<TReportQuery> card;
    std::shared_ptr<TReportQuery> place;
    std::shared_ptr<TReportQuery> activity; // none for an activity mode outside 0 to 3
    std::shared_ptr<TReportQuery> voivodships;
};

// Creates the queries and sets their parameters but does not open them. A current company and
// department are required, as their ids are read straight away.
TKeoHead KeoHead(const TKeo &card, const TKeoReportParameter &parameter, IReportHost &host, int activityMode)
{
    const TWorkingContext &context = WorkingContext();
    TKeoHead head;
    head.card = host.CreateResourceQuery(QStringLiteral("SQL_KEOG5_2015"));
    head.card->SetParamValue(QStringLiteral("keo_id"), card.Id);
    head.card->SetParamValue(QStringLiteral("company_id"), context.CurrentCompany->Id);
    head.place = host.CreateResourceQuery(QStringLiteral("SQL_KEOG6_2015"));
    head.place->SetParamValue(QStringLiteral("keo_id"), card.Id);
    head.place->SetParamValue(QStringLiteral("department_id"), context.CurrentDepartment->Id);
    if (activityMode >= 0 && activityMode <= 3) {
        // Modes 0 to 3 select the resources numbered 7 to 10: mode 2 reads SQL_KEOG9_2015.
        head.activity = host.CreateResourceQuery(QStringLiteral("SQL_KEOG%1_2015").arg(7 + activityMode));
        head.activity->SetParamValue(QStringLiteral("keo_id"), card.Id);
    }
    head.voivodships = host.CreateResourceQuery(QStringLiteral("SQL_KEOG1_2015"));
    SetRangeParams(*head.voivodships, card, parameter);
    return head;
}

// The head's data sets under the names the templates print them by; an
// activity mode without a source ticks no box.
void BindKeoHead(TReport &report, const TKeoHead &head)
{
    report.SetDataSet(QStringLiteral("Card"), head.card);
    report.SetDataSet(QStringLiteral("Place"), head.place);
    if (head.activity) {
        report.SetDataSet(QStringLiteral("Activity"), head.activity);
        return;
    }
    // An empty set with the five integer fields keeps the name "Activity" bound when there is no
    // query for it.
    auto none = std::make_shared<TMemoryDataSet>();
    for (const char *field : {"produce", "collect", "recycle", "dispose", "community"})
        none->AddField(QLatin1String(field), TReportFieldType::Integer);
    report.SetDataSet(QStringLiteral("Activity"), none);
}

QString PersonText(const TKeoReportParameter &parameter)
{
    // The person is optional, and without one the text is empty.
    return parameter.Person ? parameter.Person->name.text() + QLatin1Char(' ') + parameter.Person->surname.text()
                            : QString();
}

void FillKeoCard(const std::shared_ptr<TMemoryDataSet> &dataSet, const TKeo &card, const TKeoReportParameter &parameter,
                 IReportHost &host, const TKeoHead &head, int activityMode)
{
    // One data set serves several cards in turn, so the lines of the previous card have to go
    // first. The fill routines also take a record count of 0 to mean that this card has printed
    // nothing yet.
    dataSet->EmptyDataSet();
    const std::vector<TKeoEntry> entries = ReadKeoEntries(card, parameter, host);
    TKeoCardLines lines(*dataSet, PersonText(parameter));
    // Has to precede the filling, since the lines copy the joined commune names as they are
    // created.
    CollectVoivodships(entries, lines);
    if (parameter.MonthSum)
        FillByMonth(lines, entries, *dataSet, parameter.SumRow);
    else
        FillByEntry(lines, entries, *dataSet, parameter.SumRow);

    // Gives the DOC export the activity mode and the setting for notes as one more data set of a
    // single row.
    auto options = host.CreateClientDataSet();
    options->AddField(QStringLiteral("keoPrintType"), TReportFieldType::Integer);
    options->AddField(QStringLiteral("print_notes"), TReportFieldType::Boolean);
    options->AppendRow({activityMode, Settings().PrintKeoNotes});
    SetDocDataSets(host, {head.card, head.place, head.activity, head.voivodships, dataSet, options});
}

// ---------------------------------------------------------------- the lines up to 2014

// An entry's line on the forms up to 2014: each column filled only for the
// types the forms print it for.
QVariantList OldEntryLine(const TKeoEntry &e, const QString &person)
{
    // Starts with empty cells and keeps no sums. Entries of types 18 to 22 match none of the rules
    // below and show just the date, the type and the person.
    QVariantList row(cfCount);
    const int t = e.type;
    // managed waste of a communal card counts as received there
    const bool linked = (t == 3 || t == 4) && e.connected && e.connectedType == 0;
    row[cfDate] = EntryDateText(e);
    row[cfType] = t;
    // Here all produced waste goes to one column, whatever its producedType.
    if (t == 1)
        row[cfProduced] = KeoMassText(e.produced);
    if (t == 10)
        row[cfCommunity] = KeoMassText(e.community);
    if (IsOneOf(t, {2, 6, 9, 11, 12, 15, 17}))
        row[cfReceived] = KeoMassText(e.received);
    else if (linked)
        row[cfReceived] = KeoMassText(e.managed);
    if (IsOneOf(t, {2, 9, 11, 12}))
        row[cfReceivedNumber] = e.receivedCard;
    else if (t == 6)
        row[cfReceivedNumber] = e.fpomNumber;
    else if (t == 15)
        row[cfReceivedNumber] = e.address;
    else if (linked)
        row[cfReceivedNumber] = e.managedCommuneName;
    if (IsOneOf(t, {3, 4, 5}))
        row[cfManage] = KeoMassText(e.managed);
    if (t == 4) {
        row[cfRSymbol] = e.rSymbol;
        row[cfRId] = e.rId;
    }
    if (t == 3)
        row[cfDSymbol] = e.dSymbol;
    if (t == 5)
        row[cfParts] = KeoMassText(e.parts);
    // The mass and number of the transfer card are printed as they are; the BDO values that
    // replace them on the newer forms are not looked at.
    if (IsOneOf(t, {7, 8, 13}))
        row[cfKpoMass] = KeoMassText(e.kpoMass);
    else if (t == 14)
        row[cfKpoMass] = KeoMassText(e.given);
    else if (t == 16)
        row[cfKpoMass] = KeoMassText(e.managed);
    if (IsOneOf(t, {7, 8, 13}))
        row[cfKpoNumber] = e.kpoNumber;
    else if (t == 14)
        row[cfKpoNumber] = e.address;
    else if (t == 16)
        row[cfKpoNumber] = e.plantNameAddress;
    row[cfPerson] = person;
    return row;
}

QVariantList OldMonthLine(int month, int type, TCardField field, double mass)
{
    // The caller picks the column the mass goes to; the other cells, the person among them, stay
    // empty.
    QVariantList row(cfCount);
    row[cfDate] = MonthNameOfNumber(month);
    row[cfType] = type;
    row[field] = KeoMassText(mass);
    return row;
}

} // namespace

QString KeoReportTemplateName(int era)
{
    static const char *const names[] = {"keo", "keo_11", "keo_15", "keo_19", "keo_20"};
    // An era outside 0 to 4 is clamped to the nearest form, so 5 still gives "keo_20".
    return QLatin1String(names[qBound(0, era, 4)]);
}

QString KeoDocTemplateName(int era)
{
    static const char *const names[] = {"keo.rtf", "keo_11.rtf", "keo_15.rtf", "keo_19.rtf", "keo_19.rtf"};
    // Eras 3 and 4 share one document, although their report templates differ.
    return QLatin1String(names[qBound(0, era, 4)]);
}

std::shared_ptr<TMemoryDataSet> CreateKeoCardDataSet(IReportHost &host)
{
    return CreateCardReportDataSet(host, kCardFields);
}

// Fills the lines of a single card without printing it. The head is built here just so that the
// DOC export gets its data sets along with the lines.
void FillKeoCardDataSet(const std::shared_ptr<TMemoryDataSet> &dataSet, const TKeo &card,
                        const TKeoReportParameter &parameter, IReportHost &host)
{
    const int mode = DataDao()->GetKeoActivityMode();
    FillKeoCard(dataSet, card, parameter, host, KeoHead(card, parameter, host, mode), mode);
}

std::shared_ptr<TMemoryDataSet> KeoLinesDataSet2014(const TKeo &card, const TKeoReportParameter &parameter,
                                                    IReportHost &host)
{
    auto lines = CreateKeoCardDataSet(host);
    std::vector<TKeoEntry> entries = ReadKeoEntries(card, parameter, host);
    // these forms list the entries by date alone
    std::stable_sort(entries.begin(), entries.end(), [](const TKeoEntry &a, const TKeoEntry &b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    const QString person = PersonText(parameter);
    if (!parameter.MonthSum) {
        for (const TKeoEntry &e : entries)
            lines->AppendRow(OldEntryLine(e, person));
    } else {
        for (int month = 1; month <= 12; ++month) {
            // Flags, not masses, decide whether a total is printed, so a month whose entries add
            // up to 0 still gets its line.
            bool produced = false;
            bool communal = false;
            double producedMass = 0;
            double communalMass = 0;
            std::vector<const TKeoEntry *> others;
            for (const TKeoEntry &e : entries) {
                if (e.date.date().month() != month)
                    continue;
                if (e.type == 1) {
                    produced = true;
                    producedMass += e.produced;
                } else if (e.type == 10) {
                    communal = true;
                    communalMass += e.community;
                } else {
                    others.push_back(&e);
                }
            }
            if (produced)
                lines->AppendRow(OldMonthLine(month, 1, cfProduced, producedMass));
            if (communal)
                lines->AppendRow(OldMonthLine(month, 10, cfCommunity, communalMass));
            // The remaining entries follow the month's totals one by one, in order of date.
            for (const TKeoEntry *e : others)
                lines->AppendRow(OldEntryLine(*e, person));
        }
    }
    // A card without entries still gets one blank line, with type 0.
    if (lines->RecordCount() == 0) {
        QVariantList row(cfCount);
        row[cfType] = 0;
        lines->AppendRow(row);
    }
    return lines;
}

void PrintKeoReport(TKeoReportParameter &parameter, IReportHost &host)
{
    SLOWDOWN_PROBE("PrintKeoReport");
    const TWorkingContext &context = WorkingContext();
    // Checked before anything is loaded or freed; the three pointers are dereferenced from here
    // on.
    if (!context.CurrentCompany || !context.CurrentDepartment || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy, oddziału lub okresu."));
    const int era = PeriodEra(*context.CurrentPeriod);
    std::vector<TKeoPtr> cards;
    // Null entries and cards that are not selected are passed over, and the others keep their
    // order in the list.
    for (const TKeoPtr &card : parameter.Keos) {
        if (card && card->Selected)
            cards.push_back(card);
    }
    const int mode = DataDao()->GetKeoActivityMode();
    // the DOC export never fills the document of an earlier printout
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(KeoReportTemplateName(era), era >= 2);
    // With several cards there is no single document to fill, so "multi" goes in place of a
    // template name.
    flow.SetDocTemplate(cards.size() > 1 ? QStringLiteral("multi") : KeoDocTemplateName(era));
    QStringList numbers;
    for (const TKeoPtr &card : cards)
        numbers << card->number.text();
    report.ExportName = DocumentExportName(QStringLiteral("keo"), numbers);
    // The newer forms reuse this one set for all cards, emptied between them. The older forms get
    // a new set per card inside the loop.
    const std::shared_ptr<TMemoryDataSet> cardSet = era >= 2 ? CreateKeoCardDataSet(host) : nullptr;
    for (size_t i = 0; i < cards.size(); ++i) {
        const TKeo &card = *cards[i];
        // The data sets and variables are set anew for a card before its pages are prepared, as
        // those pages are made from whatever is bound at that moment.
        const TKeoHead head = KeoHead(card, parameter, host, mode);
        if (era >= 2) {
            FillKeoCard(cardSet, card, parameter, host, head, mode);
            host.GetDataSet(1)->SetDataSet(cardSet);
        } else {
            auto lines = KeoLinesDataSet2014(card, parameter, host);
            host.GetDataSet(1)->SetDataSet(lines);
            // With several cards the older forms leave the DOC export without data sets.
            if (cards.size() == 1)
                SetDocDataSets(host, {head.card, head.place, head.activity, lines});
        }
        BindKeoHead(report, head);
        FillStandardReportVariables(report);
        report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
        report.SetVariable(QStringLiteral("department_id"), context.CurrentDepartment->Id);
        report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
        report.SetVariable(QStringLiteral("keo_id"), card.Id);
        report.SetVariable(QStringLiteral("from_date"), DateCellText(parameter.DateFrom));
        report.SetVariable(QStringLiteral("to_date"), DateCellText(parameter.DateTo));
        // Passed as -1 or 0, the same convention as the connected column of the lines.
        report.SetVariable(QStringLiteral("monthly"), parameter.MonthSum ? -1 : 0);
        if (era < 2) {
            const QString person = PersonText(parameter);
            // A missing person is passed as a single space, not as empty text.
            report.SetVariable(QStringLiteral("Person"), person.isEmpty() ? QStringLiteral(" ") : person);
        } else {
            report.SetVariable(QStringLiteral("print_sum"), parameter.SumRow);
            report.SetVariable(QStringLiteral("print_notes"), Settings().PrintKeoNotes);
        }
        // True for the first card only: it starts the report anew, and the pages of later cards
        // are added after it.
        report.PrepareReport(i == 0);
    }
    // a PDF of nothing is not written
    if (!cards.empty() || parameter.PdfFileName.isEmpty())
        flow.Output(parameter.PdfFileName, cards.size() != 1 || !parameter.PdfFileName.isEmpty());
    // Reached also when the output was skipped because no card was selected and a PDF file name
    // was given.
    flow.Finish();
}
