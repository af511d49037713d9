/*
 * Turns one car, with its owners and authorised person, into a single wide certificate row plus a
 * small table of owners, and prints them in three copies. PrintZodpCertificate first defines the
 * columns, because the width of the owners' text depends on the number of live owners, then picks
 * the template by the car's date and has FillZodpCertificateData append the rows. Company and
 * department come from the shared working context and are loaded there when needed. Values match
 * columns by position alone.
 */
#include "PrintZodpReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CardReportUtils.h"
#include "CompanyBFUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// What a certificate prints of one person.
struct TZodpPersonText
{
    QString name;
    QString address;
    // Filled even when strikeNationality is set; the flag decides what part shows.
    QString nationality;
    // True only for a contractor whose kind is not 1; persons entered directly on the car keep
    // false.
    bool strikeNationality = false;
    QString part; // "<b>name</b>, <b>address</b> ..." of the owners' text
};

// Line breaks of a stored text print as blanks on one line.
QString ZodpOneLine(const QString &text)
{
    // The line feed is dropped and the carriage return becomes the blank, so a pair of both gives
    // one blank, not two.
    QString line = text;
    line.remove(QLatin1Char('\n'));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

// The contractor is used only when the car says so and the person has one; in the other cases the
// texts stored with the person are taken. Owners and the authorised person both pass through here,
// so they follow the same rule.
TZodpPersonText ZodpPerson(const TCar &car, const TCarPerson &person)
{
    TZodpPersonText text;
    if (car.persons_as_contrahent && person.contrahent) {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = person.contrahent->Id;
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
        text.name = contrahent->longname.text();
        text.address = contrahent->AddressBlock();
        text.nationality = contrahent->nationality.text();
        // A firm has no citizenship.
        text.strikeNationality = contrahent->kind != 1;
    } else {
        text.name = person.name.text();
        text.address = person.address.text();
        text.nationality = person.nationality.text();
    }
    // Flattened before part is put together, so the separate columns and the running text carry
    // the same one-line values.
    text.name = ZodpOneLine(text.name);
    text.address = ZodpOneLine(text.address);
    text.part =
        QStringLiteral("<b>") + text.name + QStringLiteral("</b>, <b>") + text.address + QStringLiteral("</b> ") +
        (text.strikeNationality ? QStringLiteral("<strike>obywatelstwo</strike>")
                                : QStringLiteral("obywatelstwo <b>") + text.nationality + QStringLiteral("</b>"));
    return text;
}

// Street "Polna", house "5" and flat "3" give "Polna 5/3"; an empty or blank flat gives "Polna 5".
// The trim serves only the test, and the flat is added as stored.
QString ZodpStreetText(const QString &street, const QString &house, const QString &flat)
{
    QString text = street + QLatin1Char(' ') + house;
    if (!flat.trimmed().isEmpty())
        text += QLatin1Char('/') + flat;
    return text;
}

// Values outside 0 to 2 get the general word "decyzji". The longest text has 25 characters and
// fits the 30 of cert_decision_1.
QString ZodpDecisionKind(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("zezwolenia");
    case 1:
        return QStringLiteral("pozwolenia");
    case 2:
        return QStringLiteral("pozwolenia zintegrowanego");
    default:
        return QStringLiteral("decyzji");
    }
}

// True is -1, not 1, in the integer columns complete, rep_person and the two invalidate ones. The
// strike columns are Boolean and take the bool directly.
int ZodpFlag(bool value)
{
    return value ? -1 : 0;
}

// Uses the same test as the owner loop in FillZodpCertificateData; the two must stay alike, since
// this count sets the width of the text which that loop builds.
int ZodpLiveOwners(const TCar &car)
{
    int count = 0;
    for (const auto &owner : car.owners)
        if (owner && !owner->Deleted)
            ++count;
    return count;
}

} // namespace

// The limit day itself still gets the old form: 16 February 2020 gives "zodp", the 17th "zodp_20".
// An invalid QDate sorts before all valid ones and so gives "zodp" too.
QString ZodpTemplateName(const QDate &date)
{
    return date <= QDate(2020, 2, 16) ? QStringLiteral("zodp") : QStringLiteral("zodp_20");
}

void AddZodpMainFields(TMemoryDataSet &main, int liveOwners)
{
    using T = TReportFieldType;
    // These 33 columns are in the order of the values in FillZodpCertificateData; a column added,
    // moved or removed here needs the same change there. The owners' text gets 400 characters an
    // owner, so three live owners make 1200, and std::max keeps 400 when there is none.
    const struct
    {
        const char *name;
        T type;
        int size;
    } fields[] = {{"complete", T::Integer, 0},
                  {"name_decision", T::String, 255},
                  {"name_trader", T::String, 255},
                  {"name_company", T::String, 255},
                  {"nip", T::String, 20},
                  {"header_name", T::String, 255},
                  {"adress_dep", T::String, 255},
                  {"reg_number", T::String, 30},
                  {"mark", T::String, 30},
                  {"mark_type", T::String, 30},
                  {"model", T::String, 30},
                  {"vin_number", T::String, 30},
                  {"mass", T::Float, 0},
                  {"sign", T::String, 5},
                  {"owner_data_fr", T::String, 400 * std::max(1, liveOwners)},
                  {"rep_person", T::Integer, 0},
                  {"rep_name", T::String, 50},
                  {"rep_address", T::String, 255},
                  {"rep_nationality", T::String, 50},
                  {"strike_rep_nationality", T::Boolean, 0},
                  {"rep_person_data_fr", T::String, 400},
                  {"doc_number", T::String, 30},
                  {"bdo_number", T::String, 10},
                  {"comment", T::String, 255},
                  {"license_count", T::Integer, 0},
                  {"car_document", T::String, 30},
                  {"reg_document", T::String, 30},
                  {"invalidate_reg_document", T::Integer, 0},
                  {"invalidate_car_document", T::Integer, 0},
                  {"cert_decision_1", T::String, 30},
                  {"cert_decision_2", T::String, 30},
                  {"city", T::String, 50},
                  {"date", T::String, 10}};
    for (const auto &field : fields)
        main.AddField(QLatin1String(field.name), field.type, field.size);
}

// Same order as the four values appended for each owner in FillZodpCertificateData.
void AddZodpOwnerFields(TMemoryDataSet &owners)
{
    owners.AddField(QStringLiteral("owner_name"), TReportFieldType::String, 50);
    owners.AddField(QStringLiteral("owner_address"), TReportFieldType::String, 255);
    owners.AddField(QStringLiteral("owner_nationality"), TReportFieldType::String, 50);
    owners.AddField(QStringLiteral("strike_owner_nationality"), TReportFieldType::Boolean);
}

void FillZodpCertificateData(const TCar &car, TMemoryDataSet &main, TMemoryDataSet &owners)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentDepartment)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub oddziału."));
    // References into the shared context: a load on demand fills the context's own objects, not
    // copies.
    TCompany &company = *context.CurrentCompany;
    TDepartment &department = *context.CurrentDepartment;
    if (!company.Loaded)
        ServiceInstance<TCompanyBF>()->LoadCompany(company);
    if (!department.Loaded)
        ServiceInstance<TCompanyBF>()->LoadDepartment(department);

    QStringList ownerParts;
    // Each live owner goes out twice, as a row of the owners table and as a piece of the joined
    // owner_data_fr text. Without live owners the table stays empty and the text is empty.
    for (const auto &owner : car.owners) {
        if (!owner || owner->Deleted)
            continue;
        const TZodpPersonText text = ZodpPerson(car, *owner);
        owners.AppendRow({text.name, text.address, text.nationality, text.strikeNationality});
        ownerParts << text.part;
    }
    // Stays at its defaults without a live authorised person: the rep columns are then empty, the
    // strike flag is false and the running text prints as "---".
    TZodpPersonText rep;
    const bool hasRep = car.authorised_person && !car.authorised_person->Deleted;
    if (hasRep)
        rep = ZodpPerson(car, *car.authorised_person);

    const QString companyStreet = ZodpStreetText(company.street, company.house_nr, company.flat_nr);
    const QString companyCity = company.postal_code.text() + QLatin1Char(' ') + company.city.text();
    // One value per column of AddZodpMainFields, in its order. The NIP value brings its own
    // leading comma so that it can follow the company text, and header_name separates its three
    // lines with carriage returns.
    main.AppendRow(
        {ZodpFlag(car.complete),
         department.dis_contract_adm.text(),
         department.dis_contract_con.text(),
         company.longname.text() + QStringLiteral(", ") + companyStreet + QStringLiteral(", ") + companyCity +
             QStringLiteral(", REGON: ") + company.regon.text(),
         QStringLiteral(", NIP: ") + company.nip.text(),
         company.longname.text() + QLatin1Char('\r') + companyStreet + QLatin1Char('\r') + companyCity,
         ZodpStreetText(department.street, department.house_nr, department.flat_nr) + QStringLiteral(", ") +
             department.postal_code.text() + QLatin1Char(' ') + department.city.text(),
         car.reg_number.text(),
         car.mark.text(),
         car.mark_type.text(),
         car.model.text(),
         car.vin_number.text(),
         car.mass,
         car.sign.text(),
         ownerParts.join(QStringLiteral("; ")),
         ZodpFlag(hasRep),
         rep.name,
         rep.address,
         rep.nationality,
         rep.strikeNationality,
         hasRep ? rep.part : QStringLiteral("---"),
         car.doc_number.text(),
         company.bdo_number.text(),
         car.comment.text(),
         car.license_count,
         car.car_document.text(),
         car.reg_document.text(),
         ZodpFlag(car.invalidate_reg_document),
         ZodpFlag(car.invalidate_car_document),
         ZodpDecisionKind(department.cert_decision_1),
         department.cert_decision_2 != 0 ? QStringLiteral("gospodarki odpadami") : QStringLiteral("zbierania odpadów"),
         department.city.text(),
         car.date.date().toString(QStringLiteral("dd.MM.yyyy"))});
}

void PrintZodpCertificate(TZodpReportParameter &parameter, IReportHost &host)
{
    // Without a car the call ends quietly, before the DOC data sets are freed.
    if (!parameter.Car)
        return;
    const TCar &car = *parameter.Car;
    host.GetDocExport().FreeDataSets();
    const auto main = host.CreateClientDataSet();
    // The owners have to be counted before any row exists, because the width is fixed when the
    // column is added.
    AddZodpMainFields(*main, ZodpLiveOwners(car));
    const auto owners = host.CreateClientDataSet();
    AddZodpOwnerFields(*owners);
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(ZodpTemplateName(car.date.date()), true);
    flow.SetDocTemplate(QStringLiteral("zodp.rtf"));
    FillZodpCertificateData(car, *main, *owners);
    host.GetDataSet(1)->SetDataSet(main);
    host.GetDataSet(2)->SetDataSet(owners);
    SetDocDataSets(host, {main, owners});
    FillStandardReportVariables(report);
    // Three numbered copies, each from a page of its own.
    for (int copy = 1; copy <= 3; ++copy) {
        // Set before each pass, as the pass prints the current value. The flag is true only for
        // copy 1, so copies 2 and 3 are added to it.
        report.SetVariable(QStringLiteral("copy_number"), copy);
        report.PrepareReport(copy == 1);
    }
    flow.Output(QString(), true);
    flow.Finish();
}
