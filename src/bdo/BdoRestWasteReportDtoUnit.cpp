#include "BdoRestWasteReportDtoUnit.h"

#include "BdoApiRestDTOUnit.h"
#include "BdoJsonReader.h"
#include "BdoKpoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

// ================================================================ readers

namespace {

template <typename Dto> using TReportMember = TBdoJsonMember<Dto>;

// The members of an entry of waste produced after its id; "wasteStreamFood"
// only where BDO sends it.
template <typename Dto> void ReadProducedMembers(const TBdoJsonNode &object, Dto &dto)
{
    // The table is split in two around "wasteStreamFood" so that members are still read in BDO's
    // order. With "wasteStreamOther" and a mass both absent, the error names "wasteStreamOther".
    static const TReportMember<Dto> head[] = {
        {"wasteCodeId", &Dto::wasteCodeId},
        {"isExCode", &Dto::isExCode},
        {"exCode", &Dto::exCode, true},
        {"wasteStreamMunicipalGroup20", &Dto::wasteStreamMunicipalGroup20},
        {"wasteStreamFromMunicipalWasteStreamOtherThanGroup20",
         &Dto::wasteStreamFromMunicipalWasteStreamOtherThanGroup20},
        {"wasteStreamOther", &Dto::wasteStreamOther},
    };
    ReadBdoJsonMembers(object, dto, head);
    // This member stays out of the tables because a listed member that is absent throws. Absent
    // and null both leave the field empty, so a report from before the food stream still reads.
    const TBdoJsonNode food = object.Member(QLatin1StringView("wasteStreamFood"));
    if (!food.IsUndefined() && food.Type() != TBdoJsonNode::Null)
        dto.wasteStreamFood = food.Text();
    static const TReportMember<Dto> masses[] = {
        {"municipalWasteMassInMgUnit", &Dto::municipalWasteMassInMgUnit},
        {"dryMunicipalWasteMassInMgUnit", &Dto::dryMunicipalWasteMassInMgUnit},
    };
    ReadBdoJsonMembers(object, dto, masses);
}

} // namespace

// The texts are stored as sent. The year, status and date get their meaning in
// BdoWasteReportFromDto, so an odd date does not fail here but there.
std::shared_ptr<TBdoWasteReportDTO> WasteReportDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportDTO;
    static const TReportMember<D> members[] = {
        {"reportId", &D::reportId},
        {"businessId", &D::businessId},
        {"year", &D::year},
        {"publicAdministrationUnitName", &D::publicAdministrationUnitName, true},
        {"submittedAt", &D::submittedAt},
        {"reportStatusName", &D::reportStatusName, true},
        {"reportStatus", &D::reportStatus},
        {"reportTypeName", &D::reportTypeName},
    };
    return BdoRecordFromJson(object, members);
}

// The list item carries no "eupId", so it cannot be matched to a local department. That takes the
// full record, fetched by woSection1T1AssignedEupId.
std::shared_ptr<TBdoWasteReportDepartmentShortDTO> WasteReportDepartmentShortDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportDepartmentShortDTO;
    static const TReportMember<D> members[] = {
        {"woSection1T1AssignedEupId", &D::woSection1T1AssignedEupId},
        {"eupName", &D::eupName, true},
        {"identificationNumber", &D::identificationNumber},
        {"htmlAddress", &D::htmlAddress, true},
        {"formattedAddress", &D::formattedAddress, true},
    };
    return BdoRecordFromJson(object, members);
}

// Two ids must be kept apart: woSection1T1AssignedEupId names this record within the report, while
// eupId names the place of business and finds the local department.
std::shared_ptr<TBdoWasteReportDepartmentDTO> WasteReportDepartmentDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportDepartmentDTO;
    static const TReportMember<D> members[] = {
        {"woSection1T1AssignedEupId", &D::woSection1T1AssignedEupId},
        {"eupId", &D::eupId, true},
        {"eupName", &D::eupName, true},
        {"identificationNumber", &D::identificationNumber},
        {"htmlAddress", &D::htmlAddress, true},
        {"formattedAddress", &D::formattedAddress, true},
        {"wasteActivitiesLaunchTime", &D::wasteActivitiesLaunchTime},
        {"wasteManagementWayManufacturing", &D::wasteManagementWayManufacturing},
        {"wasteManagementWayCollecting", &D::wasteManagementWayCollecting},
        {"wasteManagementWayRecovering", &D::wasteManagementWayRecovering},
        {"wasteManagementWayRecoveringPreparingToReuse", &D::wasteManagementWayRecoveringPreparingToReuse},
        {"wasteManagementWayRecoveringRecycling", &D::wasteManagementWayRecoveringRecycling},
        {"wasteManagementWayRecoveringGroundworks", &D::wasteManagementWayRecoveringGroundworks},
        {"wasteManagementWayRecoveringOtherRecoveringProcesses",
         &D::wasteManagementWayRecoveringOtherRecoveringProcesses},
        {"wasteManagementWayDisposal", &D::wasteManagementWayDisposal},
        {"wasteManagementWayDisposalStorage", &D::wasteManagementWayDisposalStorage},
        {"wasteManagementWayDisposalOtherDisposalProcess", &D::wasteManagementWayDisposalOtherDisposalProcess},
    };
    // The plain members are read first. The PKD list is nested, so it cannot go through the table
    // and is appended to the finished DTO.
    auto dto = BdoRecordFromJson(object, members);
    // A place without PKD codes may come with null or without the member.
    for (const TBdoJsonNode &pkd : object.Member(QLatin1StringView("woEupPkd")).Elements())
        dto->woEupPkd.push_back(EupPkdDtoFromJson(pkd));
    return dto;
}

// Carries the record's id and the registry number of its place. The commune and the linear
// facility answer come with the full record.
std::shared_ptr<TBdoWasteReportSectionXIDepartmentShortDTO>
SectionXIDepartmentShortDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIDepartmentShortDTO;
    static const TReportMember<D> members[] = {
        {"woSection11T1ProducedWasteInformationId", &D::woSection11T1ProducedWasteInformationId},
        {"eupIdentificationNumber", &D::eupIdentificationNumber},
    };
    return BdoRecordFromJson(object, members);
}

// The commune members are listed unconditionally, also for a record whose
// operateInTheFieldOfLinearFacility says no. Whether the commune counts is decided in
// BdoWasteReportSectionXIDepartmentFromDto.
std::shared_ptr<TBdoWasteReportSectionXIDepartmentDTO> SectionXIDepartmentDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIDepartmentDTO;
    static const TReportMember<D> members[] = {
        {"woSection11T1ProducedWasteInformationId", &D::woSection11T1ProducedWasteInformationId},
        {"eupName", &D::eupName, true},
        {"eupIdentificationNumber", &D::eupIdentificationNumber},
        {"operateInTheFieldOfLinearFacility", &D::operateInTheFieldOfLinearFacility},
        {"wasteProducesInCommuneTercPk", &D::wasteProducesInCommuneTercPk},
        {"wasteProducesInCommuneDistrict", &D::wasteProducesInCommuneDistrict},
        {"wasteProducesInCommuneProvince", &D::wasteProducesInCommuneProvince},
        {"wasteProducesInCommuneCommune", &D::wasteProducesInCommuneCommune},
        {"wasteProducesInCommuneType", &D::wasteProducesInCommuneType},
    };
    return BdoRecordFromJson(object, members);
}

std::shared_ptr<TBdoWasteReportSectionXIIDepartmentShortDTO>
SectionXIIDepartmentShortDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIIDepartmentShortDTO;
    static const TReportMember<D> members[] = {
        {"woSection12T1CollectedWasteGeneralInformationId", &D::woSection12T1CollectedWasteGeneralInformationId},
        {"eupIdentificationNumber", &D::eupIdentificationNumber},
    };
    return BdoRecordFromJson(object, members);
}

// The name is read along with the ids, but the converter uses just the record's id and the
// registry number.
std::shared_ptr<TBdoWasteReportSectionXIIDepartmentDTO> SectionXIIDepartmentDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIIDepartmentDTO;
    static const TReportMember<D> members[] = {
        {"woSection12T1CollectedWasteGeneralInformationId", &D::woSection12T1CollectedWasteGeneralInformationId},
        {"eupName", &D::eupName, true},
        {"eupIdentificationNumber", &D::eupIdentificationNumber},
    };
    return BdoRecordFromJson(object, members);
}

// The list gives nothing but ids, so the code, streams and masses of an entry cost a further
// request for its details.
std::shared_ptr<TBdoWasteReportSectionXIProducedOutShortDTO> ProducedOutsideShortDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIProducedOutShortDTO;
    static const TReportMember<D> members[] = {
        {"woSection11T1WasteProducedOutsideInstallationId", &D::woSection11T1WasteProducedOutsideInstallationId},
    };
    return BdoRecordFromJson(object, members);
}

std::shared_ptr<TBdoWasteReportSectionXIProducedInShortDTO> ProducedInsideShortDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIProducedInShortDTO;
    static const TReportMember<D> members[] = {
        {"woSection11T1WasteProducedInInstallationId", &D::woSection11T1WasteProducedInInstallationId},
    };
    return BdoRecordFromJson(object, members);
}

std::shared_ptr<TBdoWasteReportSectionXIProducedOutDTO> ProducedOutsideDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIProducedOutDTO;
    static const TReportMember<D> members[] = {
        {"wasteProducesInCommuneCommune", &D::wasteProducesInCommuneCommune},
        {"woSection11T1WasteProducedOutsideInstallationId", &D::woSection11T1WasteProducedOutsideInstallationId},
    };
    // Reads what differs from an entry inside installations, the id's name, together with the
    // commune that BDO sends first. ReadProducedMembers then fills the part both kinds share.
    auto dto = BdoRecordFromJson(object, members);
    ReadProducedMembers(object, *dto);
    return dto;
}

std::shared_ptr<TBdoWasteReportSectionXIProducedInDTO> ProducedInsideDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoWasteReportSectionXIProducedInDTO;
    static const TReportMember<D> members[] = {
        {"wasteProducesInCommuneCommune", &D::wasteProducesInCommuneCommune},
        {"woSection11T1WasteProducedInInstallationId", &D::woSection11T1WasteProducedInInstallationId},
    };
    // Same two steps as for an entry outside installations. The shared members must be read into
    // this same DTO, since ProducedFromDto expects code, streams and masses side by side.
    auto dto = BdoRecordFromJson(object, members);
    ReadProducedMembers(object, *dto);
    return dto;
}

// The dictionary writes the id as "pkd_id" and a place's list writes it as "pkdId". Both readers
// put it in TBdoPkdDTO::id, so BdoPkdFromDto serves either source. Swapping the readers would end
// in a missing member error.
std::shared_ptr<TBdoPkdDTO> PkdDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoPkdDTO;
    static const TReportMember<D> members[] = {
        {"pkd_id", &D::id},
        {"symbol", &D::symbol, true},
        {"description", &D::description, true},
    };
    return BdoRecordFromJson(object, members);
}

std::shared_ptr<TBdoPkdDTO> EupPkdDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoPkdDTO;
    static const TReportMember<D> members[] = {
        {"pkdId", &D::id},
        {"symbol", &D::symbol, true},
        {"description", &D::description, true},
    };
    return BdoRecordFromJson(object, members);
}

// ================================================================ look-ups

int WasteReportStatusFromBdoCode(const QString &code)
{
    // The position in this array is the status number kept in the report, so "Confirmed" at index
    // 4 gives 4. A new code belongs at the end; one put in the middle would shift the meaning of
    // statuses already stored.
    static const char *const codes[] = {"Draft",         "Submitted", "Corrected",
                                        "ForCorrection", "Confirmed", "WithoutRecognition"};
    for (int status = 0; status < int(std::size(codes)); ++status)
        if (code == QLatin1String(codes[status]))
            return status;
    // An unknown code looks just like "Draft" to the caller. One who needs to tell them apart must
    // look at the DTO's reportStatus.
    return 0;
}

TPeriodPtr PeriodByName(const QString &name)
{
    // Null entries of the cached list are skipped and the first match wins. The comparison is
    // exact, so "2023 " with a trailing space finds nothing.
    for (const TPeriodPtr &period : CachedPeriodList())
        if (period && period->period_name == name)
            return period;
    return nullptr;
}

TAddressPtr OfficeByName(const TAddressList &offices, const QString &name)
{
    for (const TAddressPtr &office : offices) {
        if (!office)
            continue;
        // The name as it stands is tried before the respelled one, but office by office: an
        // earlier office that matches in its respelled form wins over a later exact match.
        if (office->name == name)
            return office;
        // BDO's list of offices spells these two words without Polish letters.
        QString plain = office->name;
        // Only these two words change, and just in a copy of the local name. "Urząd Marszałkowski
        // Województwa Łódzkiego" becomes "Urzad Marszalkowski Województwa Łódzkiego", with the
        // other Polish letters kept. An inflected form such as "Urzędu Marszałkowskiego" is not
        // respelled.
        plain.replace(QStringLiteral("Urząd Marszałkowski"), QLatin1String("Urzad Marszalkowski"));
        if (plain == name)
            return office;
    }
    return nullptr;
}

TDepartmentPtr DepartmentByEupId(const QString &eupId)
{
    // Departments not registered in BDO may have an empty bdo_id. Without this check an empty id
    // would match the first of them and tie the record to the wrong department.
    if (eupId.isEmpty())
        return nullptr;
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        if (department && department->bdo_id == eupId)
            return department;
    return nullptr;
}

// ================================================================ converters

TBdoWasteReportPtr BdoWasteReportFromDto(const TBdoWasteReportDTO &dto, const TAddressList &offices)
{
    auto report = std::make_shared<TBdoWasteReport>();
    // The period and the office are looked up by text and stay null when nothing matches. Neither
    // case throws, so the caller must test both before using them.
    report->period = PeriodByName(dto.year);
    report->company = WorkingContext().CurrentCompany;
    report->number = dto.businessId;
    report->bdo_id = dto.reportId;
    report->status = WasteReportStatusFromBdoCode(dto.reportStatus);
    // This is the step that can throw, and it comes before the report is handed out, so the caller
    // gets a complete report or none.
    report->submit_date = ParseBdoDateTime(dto.submittedAt);
    report->administration = OfficeByName(offices, dto.publicAdministrationUnitName);
    return report;
}

TBdoWasteReportDepartmentPtr BdoWasteReportDepartmentFromDto(const TBdoWasteReportDepartmentDTO &dto)
{
    auto place = std::make_shared<TBdoWasteReportDepartment>();
    // Null when the place is not among the cached departments of the current company. The record
    // is still returned with its answers and codes.
    place->department = DepartmentByEupId(dto.eupId);
    place->bdo_id = dto.woSection1T1AssignedEupId;
    // Only the day is kept. A launch sent with a time of day loses it, and WriteAssignedEupRest
    // later writes midnight of that day.
    place->start_date = ParseBdoDateTime(dto.wasteActivitiesLaunchTime).date();
    place->manufacturing = ParseBdoBoolean(dto.wasteManagementWayManufacturing);
    place->collecting = ParseBdoBoolean(dto.wasteManagementWayCollecting);
    place->recovering = ParseBdoBoolean(dto.wasteManagementWayRecovering);
    place->preparing_to_reuse = ParseBdoBoolean(dto.wasteManagementWayRecoveringPreparingToReuse);
    place->recycling = ParseBdoBoolean(dto.wasteManagementWayRecoveringRecycling);
    place->groundworks = ParseBdoBoolean(dto.wasteManagementWayRecoveringGroundworks);
    place->other_recovering_processes = ParseBdoBoolean(dto.wasteManagementWayRecoveringOtherRecoveringProcesses);
    place->disposal = ParseBdoBoolean(dto.wasteManagementWayDisposal);
    place->storage = ParseBdoBoolean(dto.wasteManagementWayDisposalStorage);
    place->other_disposal_process = ParseBdoBoolean(dto.wasteManagementWayDisposalOtherDisposalProcess);
    // The pointers are dereferenced directly, so code that fills woEupPkd by other means than the
    // reader must not put null in it.
    for (const auto &pkd : dto.woEupPkd)
        place->pkds.push_back(BdoPkdFromDto(*pkd));
    return place;
}

namespace {

// The section I record a downloaded section XI or XII record names only by
// the place of business's registry number.
TBdoWasteReportDepartmentPtr PlaceholderPlace(const QString &registryNumber)
{
    auto place = std::make_shared<TBdoWasteReportDepartment>();
    // For the time being bdo_id holds a registry number instead of a record id. Until the real
    // record takes its place, a body built through BdoIdOf would send the registry number as
    // "woSection1T1AssignedEupId".
    place->bdo_id = registryNumber;
    return place;
}

// A template because the two DTOs share their members through a common base but name their ids
// differently. The caller therefore passes the id and the type: 0 outside installations, 1 inside.
template <typename Dto> TBdoWasteReportSection11ProducedPtr ProducedFromDto(const Dto &dto, const QString &id, int type)
{
    auto entry = std::make_shared<TBdoWasteReportSection11Produced>();
    entry->bdo_id = id;
    // Two different outcomes: a text that is no whole number throws, while a proper number unknown
    // to the catalogue gives a null waste code. Callers must expect the null.
    entry->wastecode = CachedWasteCodeByBdoId(BdoWholeNumber(dto.wasteCodeId, "wasteCodeId"));
    entry->produced_type = type;
    entry->mass = BdoMass(dto.municipalWasteMassInMgUnit, "municipalWasteMassInMgUnit");
    entry->dry_mass = BdoMass(dto.dryMunicipalWasteMassInMgUnit, "dryMunicipalWasteMassInMgUnit");
    // The order decides when more than one answer is yes. With both wasteStreamOther and
    // wasteStreamMunicipalGroup20 true the entry gets 2, not 0. If none is yes it gets 3, which
    // keeps "no stream" distinct from group 20.
    if (ParseBdoBoolean(dto.wasteStreamOther))
        entry->stream_type = 2;
    else if (ParseBdoBoolean(dto.wasteStreamMunicipalGroup20))
        entry->stream_type = 0;
    else if (ParseBdoBoolean(dto.wasteStreamFromMunicipalWasteStreamOtherThanGroup20))
        entry->stream_type = 1;
    else
        entry->stream_type = 3;
    return entry;
}

} // namespace

TBdoWasteReportDepartmentSection11Ptr
BdoWasteReportSectionXIDepartmentFromDto(const TBdoWasteReportSectionXIDepartmentDTO &dto)
{
    auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
    record->bdo_id = dto.woSection11T1ProducedWasteInformationId;
    record->report_department = PlaceholderPlace(dto.eupIdentificationNumber);
    record->service_produced = ParseBdoBoolean(dto.operateInTheFieldOfLinearFacility);
    // A TERYT code sent with a record that is not about services is ignored, and the three place
    // fields stay empty. SectionXIDepartmentBody applies the same rule when sending.
    if (record->service_produced) {
        // The look-up is a replaceable function: the first call fetches it, the second runs it on
        // the code.
        const TKpoPlace place = KpoPlaceByTerytHook()(dto.wasteProducesInCommuneTercPk);
        // A code no commune has leaves the whole place empty: a poviat and
        // voivodship without their commune would name another place.
        if (place.commune) {
            record->commune = place.commune;
            record->poviat = place.poviat;
            record->voivodship = place.voivodship;
        }
    }
    return record;
}

TBdoWasteReportDepartmentSection12Ptr
BdoWasteReportSectionXIIDepartmentFromDto(const TBdoWasteReportSectionXIIDepartmentDTO &dto)
{
    auto record = std::make_shared<TBdoWasteReportDepartmentSection12>();
    record->bdo_id = dto.woSection12T1CollectedWasteGeneralInformationId;
    record->report_department = PlaceholderPlace(dto.eupIdentificationNumber);
    return record;
}

TBdoWasteReportSection11ProducedPtr
BdoWasteReportProducedOutsideFromDto(const TBdoWasteReportSectionXIProducedOutDTO &dto)
{
    return ProducedFromDto(dto, dto.woSection11T1WasteProducedOutsideInstallationId, 0);
}

TBdoWasteReportSection11ProducedPtr
BdoWasteReportProducedInsideFromDto(const TBdoWasteReportSectionXIProducedInDTO &dto)
{
    return ProducedFromDto(dto, dto.woSection11T1WasteProducedInInstallationId, 1);
}

TBdoPkdPtr BdoPkdFromDto(const TBdoPkdDTO &dto)
{
    auto pkd = std::make_shared<TBdoPkd>();
    // Counts the leading digits. The limit of 128 matters because QChar::isDigit also accepts
    // digits of other scripts, which must not be counted as part of the id.
    qsizetype digits = 0;
    while (digits < dto.id.size() && dto.id.at(digits).isDigit() && dto.id.at(digits).unicode() < 128)
        ++digits;
    // "1234-A" gives 1234. "A1234" has no leading digits, and toInt of the empty view is 0. A run
    // of digits too long for an int also gives 0, since toInt returns 0 on overflow.
    pkd->Id = QStringView(dto.id).left(digits).toInt();
    pkd->symbol = dto.symbol;
    pkd->description = dto.description;
    return pkd;
}
