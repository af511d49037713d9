#pragma once

#include <QDate>
#include <QString>

class IReportHost;
class TCar;
class TMemoryDataSet;
class TZodpReportParameter;

// The certificate of a vehicle taken in for dismantling, three numbered
// copies, in the preview; the DOC form "zodp.rtf".
void PrintZodpCertificate(TZodpReportParameter &parameter, IReportHost &host);

// The form of a certificate of that date: "zodp" up to 16 February 2020,
// "zodp_20" after.
QString ZodpTemplateName(const QDate &date);

// The two data sets of the certificate with their fields (the owners' text
// sized by the live owners).
void AddZodpMainFields(TMemoryDataSet &main, int liveOwners);
void AddZodpOwnerFields(TMemoryDataSet &owners);

// The certificate's row of the current company and department, and one row
// per live owner; contractor persons are read again.
void FillZodpCertificateData(const TCar &car, TMemoryDataSet &main, TMemoryDataSet &owners);
