#pragma once

// The KEO facade against the sandbox's demo data, storing into a fresh
// database copy: the department is the demo company's first place of
// business, the period 2024. BDO holds the KEO card "1/2024/KEO" of waste
// code 15 01 01; the department's KEO card of that code is linked to it
// (its mirror stored, paired).

#include "BdoDemoKpoFixture.h"
#include "BdoRequestChecks.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoEntryState.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRestKeoUnit.h"
#include "BeansBdo.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataServicesUnit.h"
#include "KeoBFUnit.h"
#include "KeoServicesUnit.h"

#include <QJsonObject>
#include <type_traits>

inline const QString kKeoApi = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");

// An entry request's endpoint: "KeoGenerated", "create" ...
inline QString KeoEntryEndpoint(const char *kind, const char *word)
{
    return kKeoApi + QString::fromLatin1(kind) + QLatin1Char('/') + QString::fromLatin1(word);
}

class TBdoKeoServiceTest : public TBdoDemoKpoTest
{
protected:
    TBdoKeoServiceTest()
    {
        AttachDataServices(Dao());
        InstallKeoServices();
        // As the program reads them at start: the places cards name.
        Dao().GetVoivodships(CachedVoivodshipList());
        CachedPeriodList().push_back(Context().CurrentPeriod);
        // The processes and countries entries name, with BDO's ids.
        Dao().GetRecyclingMethods(CachedRecyclingMethodList());
        Dao().GetDisposalMethods(CachedDisposalMethodList());
        ReloadCachedList(clkBdoCountries);
        SeedDictionaryIds();
        // Short waits, so that time-outs and resends stay quick.
        PointAtSandbox(facade.Rest(), 200);
        sandbox.AddRegisterCard(QStringLiteral("keo"),
                                {{QStringLiteral("keoId"), QStringLiteral("00000000-0000-4000-8000-00000000c001")},
                                 {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                                 {QStringLiteral("year"), 2024},
                                 {QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEO")},
                                 {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                 {QStringLiteral("wasteMass"), 0}});
        bdoCardId = QStringLiteral("00000000-0000-4000-8000-00000000c001");
        card = LinkedCard(bdoCardId);
    }
    ~TBdoKeoServiceTest() override
    {
        EXPECT_EQ(EmptyIdMembers(sandbox.Requests()), QStringList()) << "an absent id goes as null";
        CachedVoivodshipList().clear();
        CachedRecyclingMethodList().clear();
        CachedDisposalMethodList().clear();
        ClearCachedList(clkBdoCountries);
        UninstallKeoServices();
    }

    TKeoBF &Keo() { return *ServiceInstance<TKeoBF>(); }
    TBdoKeoBF &KeoMirror() { return *ServiceInstance<TBdoKeoBF>(); }

    // A stored KEO card of the department, linked to its stored mirror of
    // the BDO card when one is named.
    TKeoPtr LinkedCard(const QString &bdoId)
    {
        auto local = std::make_shared<TKeo>();
        local->number = QStringLiteral("K/%1").arg(++m_linkedCards); // one number names one card
        local->department = Context().CurrentDepartment;
        local->period = Context().CurrentPeriod;
        local->wastecode = wasteCode;
        local->produce = true;
        if (!bdoId.isEmpty()) {
            auto mirror = std::make_shared<TBdoKeo>();
            mirror->company = Context().CurrentCompany;
            mirror->department = Context().CurrentDepartment;
            mirror->period = Context().CurrentPeriod;
            mirror->wastecode = wasteCode;
            mirror->bdo_id = bdoId;
            mirror->number = QStringLiteral("1/2024/KEO");
            mirror->keo_connected = true;
            KeoMirror().StoreBdoKeo(mirror);
            local->bdo_keo = mirror;
            local->bdo_id = bdoId;
            local->bdo_synchronized = true;
        }
        Keo().StoreKeo(local);
        return local;
    }

    // A generated entry of the card with its BDO copy, as the editor makes it.
    TNewKeoElementPtr GeneratedEntry(double mass, const QDate &day = QDate(2024, 3, 4))
    {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = card;
        entry->type = 1;
        entry->produced_type = 1;
        entry->produced_mass = mass;
        entry->date = QDateTime(day, QTime(0, 0));
        entry->entry_status = besNew;
        auto copy = std::make_shared<TBdoKeoElement>();
        copy->element_type = 0;
        copy->processing_type = -1;
        copy->keo_id = card->bdo_id;
        copy->mass_in = mass;
        copy->date = day;
        copy->plant = QStringLiteral("Instalacja sortowni");
        entry->bdo_keo_element = copy;
        return entry;
    }

    // A stored KPO (or KPOK) mirror of the department in the role.
    template <typename Card> std::shared_ptr<Card> TransferMirror(const QString &bdoId, int role, double mass)
    {
        auto mirror = std::make_shared<Card>();
        mirror->company = Context().CurrentCompany;
        mirror->department = Context().CurrentDepartment;
        mirror->period = Context().CurrentPeriod;
        mirror->wastecode = wasteCode;
        mirror->role = role;
        mirror->status = 7;
        mirror->bdo_id = bdoId;
        mirror->number = QStringLiteral("KPO/2024/") + bdoId.right(4);
        mirror->mass = mass;
        mirror->corrected_mass = mass;
        mirror->planned_date = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        mirror->transport_date = QDateTime(QDate(2024, 3, 6), QTime(9, 0));
        mirror->accepted_date = QDateTime(QDate(2024, 3, 7), QTime(12, 0));
        if constexpr (std::is_same_v<Card, TBdoKpo>)
            ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(mirror);
        else
            ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(mirror);
        return mirror;
    }

    // An entry of the card as BDO holds it: the kind's details members.
    QString AddBdoEntry(const char *kind, QJsonObject entry)
    {
        entry.insert(QStringLiteral("keoId"), bdoCardId);
        return sandbox.AddRegisterEntry(QString::fromLatin1(kind), entry);
    }

    qint64 Count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    QString EntryColumn(int id, const char *column)
    {
        return db.ScalarText(QStringLiteral("SELECT \"%1\" FROM \"keo_element\" WHERE \"id\"=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(id));
    }
    // The BDO id of the BDO copy the entry row links to.
    QString EntryBdoId(int id)
    {
        return db.ScalarText(QStringLiteral("SELECT b.\"bdo_id\" FROM \"keo_element\" e JOIN \"bdo_keo_element\" b "
                                            "ON b.\"id\"=e.\"bdo_keo_element_id\" WHERE e.\"id\"=%1")
                                 .arg(id));
    }
    // The live entries of the card linked to a BDO entry.
    qint64 LiveEntriesOf(const QString &bdoId)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"keo_element\" e JOIN \"bdo_keo_element\" b ON "
                                        "b.\"id\"=e.\"bdo_keo_element_id\" WHERE e.\"deleted\"=0 AND b.\"bdo_id\"='%1'")
                             .arg(bdoId));
    }
    int Sent(const QString &endpoint) const { return int(sandbox.Requests(endpoint).size()); }

    TBdoApiKeoBF facade;
    QString bdoCardId;
    TKeoPtr card;

private:
    int m_linkedCards = 0;
};
