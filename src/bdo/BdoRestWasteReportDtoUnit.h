#pragma once

// The annual waste report as BDO's report API sends it: the reports of the
// list, the records of sections I, XI and XII with their list items, the
// entries of waste produced, the PKD codes; the readers of their JSON and the
// converters into the local report's beans.

#include "BeanBase.h"

#include <QString>
#include <memory>
#include <vector>

class TBdoJsonNode;

// ================================================================ the report

// One report of the list.
struct TBdoWasteReportDTO
{
    QString reportId;
    QString businessId;
    QString year;
    QString publicAdministrationUnitName;
    QString submittedAt;
    QString reportStatusName;
    QString reportStatus;
    QString reportTypeName;
};

// ================================================================ section I

struct TBdoPkdDTO
{
    QString id;
    QString symbol;
    QString description;
};

struct TBdoWasteReportDepartmentShortDTO
{
    QString woSection1T1AssignedEupId;
    QString eupName;
    QString identificationNumber;
    QString htmlAddress;
    QString formattedAddress;
};

struct TBdoWasteReportDepartmentDTO
{
    QString woSection1T1AssignedEupId;
    QString eupId;
    QString eupName;
    QString identificationNumber;
    QString htmlAddress;
    QString formattedAddress;
    QString wasteActivitiesLaunchTime;
    QString wasteManagementWayManufacturing;
    QString wasteManagementWayCollecting;
    QString wasteManagementWayRecovering;
    QString wasteManagementWayRecoveringPreparingToReuse;
    QString wasteManagementWayRecoveringRecycling;
    QString wasteManagementWayRecoveringGroundworks;
    QString wasteManagementWayRecoveringOtherRecoveringProcesses;
    QString wasteManagementWayDisposal;
    QString wasteManagementWayDisposalStorage;
    QString wasteManagementWayDisposalOtherDisposalProcess;
    std::vector<std::shared_ptr<TBdoPkdDTO>> woEupPkd;
};

// ================================================================ sections XI and XII

struct TBdoWasteReportSectionXIDepartmentShortDTO
{
    QString woSection11T1ProducedWasteInformationId;
    QString eupIdentificationNumber;
};

struct TBdoWasteReportSectionXIDepartmentDTO
{
    QString woSection11T1ProducedWasteInformationId;
    QString eupName;
    QString eupIdentificationNumber;
    QString operateInTheFieldOfLinearFacility;
    QString wasteProducesInCommuneTercPk;
    QString wasteProducesInCommuneDistrict;
    QString wasteProducesInCommuneProvince;
    QString wasteProducesInCommuneCommune;
    QString wasteProducesInCommuneType;
};

struct TBdoWasteReportSectionXIIDepartmentShortDTO
{
    QString woSection12T1CollectedWasteGeneralInformationId;
    QString eupIdentificationNumber;
};

struct TBdoWasteReportSectionXIIDepartmentDTO
{
    QString woSection12T1CollectedWasteGeneralInformationId;
    QString eupName;
    QString eupIdentificationNumber;
};

// ================================================================ waste produced (section XI entries)

struct TBdoWasteReportSectionXIProducedOutShortDTO
{
    QString woSection11T1WasteProducedOutsideInstallationId;
};

struct TBdoWasteReportSectionXIProducedInShortDTO
{
    QString woSection11T1WasteProducedInInstallationId;
};

// What an entry of waste produced outside or in installations holds beside its id.
struct TBdoWasteReportProducedDTO
{
    // 1 when the entry could not be read.
    quint8 Error = 0;
    QString wasteProducesInCommuneCommune;
    QString wasteCodeId;
    QString isExCode;
    QString exCode;
    QString wasteStreamMunicipalGroup20;
    QString wasteStreamFromMunicipalWasteStreamOtherThanGroup20;
    QString wasteStreamOther;
    // Sent from 2022 on; empty when BDO leaves it out or sends null.
    QString wasteStreamFood;
    QString municipalWasteMassInMgUnit;
    QString dryMunicipalWasteMassInMgUnit;
};

struct TBdoWasteReportSectionXIProducedOutDTO : TBdoWasteReportProducedDTO
{
    QString woSection11T1WasteProducedOutsideInstallationId;
};

struct TBdoWasteReportSectionXIProducedInDTO : TBdoWasteReportProducedDTO
{
    QString woSection11T1WasteProducedInInstallationId;
};

// ================================================================ readers

// Each reads the members of its object in BDO's order; a missing member
// throws EBdoReplyError ("Nieprawidłowa odpowiedź BDO: brak pola "…"."), but
// for "woEupPkd" (read when it is a list) and "wasteStreamFood" (read when
// it is there and not null).
std::shared_ptr<TBdoWasteReportDTO> WasteReportDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportDepartmentShortDTO> WasteReportDepartmentShortDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportDepartmentDTO> WasteReportDepartmentDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIDepartmentShortDTO>
SectionXIDepartmentShortDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIDepartmentDTO> SectionXIDepartmentDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIIDepartmentShortDTO>
SectionXIIDepartmentShortDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIIDepartmentDTO> SectionXIIDepartmentDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIProducedOutShortDTO>
ProducedOutsideShortDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIProducedInShortDTO> ProducedInsideShortDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIProducedOutDTO> ProducedOutsideDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoWasteReportSectionXIProducedInDTO> ProducedInsideDtoFromJson(const TBdoJsonNode &object);
// An element of the PKD dictionary's search: "pkd_id", "symbol", "description".
std::shared_ptr<TBdoPkdDTO> PkdDtoFromJson(const TBdoJsonNode &object);
// An element of a place's "woEupPkd": "pkdId", "symbol", "description".
std::shared_ptr<TBdoPkdDTO> EupPkdDtoFromJson(const TBdoJsonNode &object);

// ================================================================ converters

// "Draft" 0, "Submitted" 1, "Corrected" 2, "ForCorrection" 3, "Confirmed" 4,
// "WithoutRecognition" 5, compared exactly; any other text 0.
int WasteReportStatusFromBdoCode(const QString &code);
// The period of the cached list with this name; nil when none has it.
TPeriodPtr PeriodByName(const QString &name);
// The first office of the list named so, also when BDO spells "Urząd
// Marszałkowski" without its Polish letters; nil when none is.
TAddressPtr OfficeByName(const TAddressList &offices, const QString &name);
// The cached department of the current company with this place-of-business
// id; nil when none has it.
TDepartmentPtr DepartmentByEupId(const QString &eupId);

// A report of the current company: its period by "year", its office among
// `offices` by name; the entry state, contact and token stay empty. Throws
// EConvertError for a submission date that cannot be read.
TBdoWasteReportPtr BdoWasteReportFromDto(const TBdoWasteReportDTO &dto, const TAddressList &offices);
// A section I record with its PKD codes, its department by its place of
// business; the report is the caller's. Throws EConvertError for a date
// that cannot be read.
TBdoWasteReportDepartmentPtr BdoWasteReportDepartmentFromDto(const TBdoWasteReportDepartmentDTO &dto);
// A section XI or XII record whose section I record is a placeholder holding
// the place of business's registry number in its `bdo_id`: the download puts
// the report's own record in its place. A record of waste from services
// takes the commune of its TERYT code with its poviat and voivodship (none
// when no commune has the code).
TBdoWasteReportDepartmentSection11Ptr
BdoWasteReportSectionXIDepartmentFromDto(const TBdoWasteReportSectionXIDepartmentDTO &dto);
TBdoWasteReportDepartmentSection12Ptr
BdoWasteReportSectionXIIDepartmentFromDto(const TBdoWasteReportSectionXIIDepartmentDTO &dto);
// An entry of waste produced outside (type 0) or in (type 1) installations;
// its record is the caller's. The stream: "other" 2, else group 20 0, else
// from the municipal stream 1, else 3. Throws EConvertError for a waste code
// that is no whole number and a mass that is no number of 0 or more; a code
// the catalogue lacks leaves the entry without one.
TBdoWasteReportSection11ProducedPtr
BdoWasteReportProducedOutsideFromDto(const TBdoWasteReportSectionXIProducedOutDTO &dto);
TBdoWasteReportSection11ProducedPtr
BdoWasteReportProducedInsideFromDto(const TBdoWasteReportSectionXIProducedInDTO &dto);
// The id is the leading digits of the DTO's id (0 for none).
TBdoPkdPtr BdoPkdFromDto(const TBdoPkdDTO &dto);
