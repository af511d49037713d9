#pragma once

#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

// The objects a screen fills and hands to a print entry. The print routine
// only reads them (the OZB routine fills its two empty-value texts itself).
// List-based parameters print the elements whose Selected flag is set.

// Entities of later layers, known here by name only.
class TDpo;
class TInvoice;

class TReportParameter
{
public:
    virtual ~TReportParameter() = default;
};

class TKeoReportParameter : public TReportParameter
{
public:
    std::vector<std::shared_ptr<TKeo>> Keos;
    std::shared_ptr<TPerson> Person; // who prepared the card, or none
    QDateTime DateFrom;
    QDateTime DateTo;
    bool MonthSum = false; // produced and communal waste summed by month
    bool SumRow = false;
    QString PdfFileName; // empty: preview
};

class TKeZseieReportParameter : public TReportParameter
{
public:
    int KezseieId = 0;
    std::shared_ptr<TPerson> Person;
    QDateTime DateFrom;
    QDateTime DateTo;
    bool MonthSum = false;
    bool PrintKinds = false;
};

class TKpoReportParameter : public TReportParameter
{
public:
    std::vector<std::shared_ptr<TKpo>> Kpos;
    QString PdfFileName;
};

class TBatteryReportParameter : public TReportParameter
{
public:
    int VoivodshipId = 0;
    int PersonId = 0;
};

class TKepReportParameter : public TReportParameter
{
public:
    int KepId = 0;
    QDateTime DateFrom;
    QDateTime DateTo;
    bool CarMonthly = false;
    bool ProducedMonthly = false;
};

class TCarListReportParameter : public TReportParameter
{
public:
    QDateTime DateFrom;
    QDateTime DateTo;
    bool Complete = false; // complete vehicles, else incomplete ones
};

class TFPomReportParameter : public TReportParameter
{
public:
    int FpomId = 0;
    bool All = false; // the receipt confirmation instead of the form
};

class TPszokCollectReportParameter : public TReportParameter
{
public:
    int PszokCollectId = 0;
};

class TDpuReportParameter : public TReportParameter
{
public:
    std::vector<std::shared_ptr<TDpu>> Dpus;
    QString PdfFileName;
};

class TZodpReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TCar> Car;
};

class TKekosReportParameter : public TReportParameter
{
public:
    int KekosId = 0;
    QDateTime DateFrom;
    QDateTime DateTo;
    bool MonthSum = false;
};

class TKekosElementDoseReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TDoseReport> DoseReport;
};

class TOzbReportParameter : public TReportParameter
{
public:
    int Quarter = 0; // 0-3
    std::shared_ptr<TCommune> CommuneInfo;
    int ContractCountType = 0;
    int PersonId = 0;
    // Filled by the print routine before use (up to 10 characters).
    QString EmptyFieldText;
    QString EmptyMassText;
};

class TZKekosReportParameter : public TReportParameter
{
public:
    int DepartmentId = 0;
    std::shared_ptr<TContrahent> Contrahent;
};

class TZseieReportParameter : public TReportParameter
{
public:
    int PeriodChoice = 0;
    int PersonId = 0;
};

class TZZReportParameter : public TReportParameter
{
public:
    int AdmId = 0;
    int AdmType = 0;
    int PersonId = 0;
    bool SplitProducedByCommunes = false;
    bool SplitProducedByContrahents = false;
    bool ShowKekosCompanyKpoIn5B = false;
};

class TOplatyReportParameter : public TReportParameter
{
public:
    int VoivodshipId = 0; // voivodship, poviat or commune of the report
};

class TOpakReportParameter : public TReportParameter
{
public:
    int FormNumber = 1; // 1-based
    int PersonId = 0;
    bool DeMinimis = false;
};

class TOsop1ReportParameter : public TReportParameter
{
};

class TOOKReportParameter : public TReportParameter
{
public:
    quint8 PeriodPart = 0;
    int CommuneKind = 0;
    std::shared_ptr<TCommune> CommuneInfo;
    bool Recycling = false;
    double Fee = 0;
    QString Biomass;
    int ContractCountType = 0;
    int PersonId = 0;
};

class TOOKZReportParameter : public TReportParameter
{
public:
    quint8 PeriodPart = 0;
    bool Keo = false;
    std::shared_ptr<TCommune> CommuneInfo;
};

class TZKepReportParameter : public TReportParameter
{
public:
    int PersonId = 0;
    std::vector<std::shared_ptr<TZKepShredderData>> ShredderData;
};

class TContrahentStatisticsReportParameter : public TReportParameter
{
public:
    QDateTime DateFrom;
    QDateTime DateTo;
    quint8 Scope = 0; // 0 the whole company, otherwise the department
};

class TWasteMovingReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TWasteMoving> WasteMoving;
};

class TCauldronUseReportParameter : public TReportParameter
{
public:
    QDateTime DateFrom;
    QDateTime DateTo;
};

class TMobileUseReportParameter : public TReportParameter
{
public:
    QDateTime DateFrom;
    QDateTime DateTo;
};

class TPszokReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TCommune> CommuneInfo;
    int PersonId = 0;
};

class TInvoiceReportParameter : public TReportParameter
{
public:
    std::vector<std::shared_ptr<TInvoice>> Invoices;
    QString PdfFileName;
    int Copies = 0; // 1 "(oryginał)", 2 "(kopia)", 4 the duplicate
    QDateTime DuplicateDate;
    bool PrintTitles = false;
};

class TInvoiceReportReportParameter : public TReportParameter
{
public:
    QDateTime DateFrom;
    QDateTime DateTo;
    bool Margin = false; // the margin-invoice list instead of the VAT one
};

class TOOK16ReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TCommunalReport> CommunalReport;
};

class TPszok16ReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TCommunalReport> CommunalReport;
};

class TSludgeUseReportParameter : public TReportParameter
{
public:
    QDateTime DateFrom;
    QDateTime DateTo;
};

class TDpoReportParameter : public TReportParameter
{
public:
    std::shared_ptr<TDpo> Dpo;
};

// Not a TReportParameter: a plain object of its own.
class TBdoKpoReportParameter
{
public:
    std::vector<std::shared_ptr<TBdoKpo>> BdoKpos;
};
