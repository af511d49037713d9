#pragma once

// The KEOK facade against the sandbox's demo data, storing into a fresh
// database copy, beside the KEO card of BdoKeoServiceFixture.h: a commune of
// the department's (in its commune information), BDO's KEOK card
// "1/2024/KEOK" of waste code 15 01 01 for that commune, and the
// department's communal card of the code and commune linked to it.

#include "BdoKeoServiceFixture.h"

#include "BdoApiKeokBFUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoKpoPlaceUnit.h"
#include "BdoRestKeokUnit.h"

inline const QString kKeokApi = QStringLiteral("WasteRegister/MunicipalWasteRecordCard/v1/Keok");
inline const QString kKeokCardId = QStringLiteral("00000000-0000-4000-8000-0000000ce001");

// The one path of a KEOK entry kind's requests: "received" ...
inline QString KeokEntryEndpoint(const char *kind)
{
    return kKeokApi + QLatin1Char('/') + QString::fromLatin1(kind);
}

class TBdoKeokServiceTest : public TBdoKeoServiceTest
{
protected:
    TBdoKeokServiceTest()
    {
        // The communes of downloaded cards, by their TERYT codes.
        InstallKpoPlaceLookup();
        PointAtSandbox(keok.Rest(), 200);
        // As the catalogue names the code.
        wasteCode->code = QStringLiteral("15 01 01");
        commune = std::make_shared<TCommune>();
        commune->Id = int(db.Scalar(QStringLiteral(
            "SELECT FIRST 1 \"id\" FROM \"adm_commune\" WHERE CHAR_LENGTH(\"teryt\")=7 ORDER BY \"id\"")));
        commune->teryt =
            db.ScalarText(QStringLiteral("SELECT \"teryt\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(commune->Id));
        Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"voivodship_id\", \"poviat_id\", \"commune_id\", "
                              "\"department_id\", \"period_id\", \"deleted\") SELECT {id}, p.\"voivodship_id\", "
                              "c.\"poviat_id\", c.\"id\", %1, %2, 0 FROM \"adm_commune\" c JOIN \"adm_poviat\" p ON "
                              "p.\"id\"=c.\"poviat_id\" WHERE c.\"id\"=%3")
                   .arg(DepartmentId)
                   .arg(Context().CurrentPeriod->Id)
                   .arg(commune->Id));
        sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeokCardId, QStringLiteral("1/2024/KEOK"), 0));
        keokCard = KeokCard(kKeokCardId);
    }

    TBdoKeokBF &KeokMirror() { return *ServiceInstance<TBdoKeokBF>(); }

    // BDO's KEOK card of the place, the code and the commune.
    QJsonObject BdoKeokCard(const QString &id, const QString &number, double mass,
                            const QString &eup = BdoSandboxDemo::Eup1) const
    {
        return {{QStringLiteral("keokId"), id},
                {QStringLiteral("eupId"), eup},
                {QStringLiteral("year"), 2024},
                {QStringLiteral("cardNumber"), number},
                {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                {QStringLiteral("wasteOriginTerytId"), commune->teryt.text()},
                {QStringLiteral("initialWasteMass"), mass}};
    }

    // A stored communal card of the department, of the code and commune,
    // linked to its stored mirror of the BDO card when one is named.
    TKeoPtr KeokCard(const QString &bdoId, const QString &number = QStringLiteral("KK/1"))
    {
        auto local = std::make_shared<TKeo>();
        local->number = number;
        local->department = Context().CurrentDepartment;
        local->period = Context().CurrentPeriod;
        local->wastecode = wasteCode;
        local->communal = true;
        local->communal_keo_type = 2;
        local->commune = commune;
        local->collect = true;
        if (!bdoId.isEmpty()) {
            auto mirror = std::make_shared<TBdoKeok>();
            mirror->company = Context().CurrentCompany;
            mirror->department = Context().CurrentDepartment;
            mirror->period = Context().CurrentPeriod;
            mirror->wastecode = wasteCode;
            mirror->commune = commune;
            mirror->bdo_id = bdoId;
            mirror->number = QStringLiteral("1/2024/KEOK");
            mirror->keo_connected = true;
            KeokMirror().StoreBdoKeok(mirror);
            local->bdo_keok = mirror;
            local->bdo_id = bdoId;
            local->bdo_synchronized = true;
        }
        Keo().StoreKeo(local);
        return local;
    }

    // A received entry of the KEOK card from a holder not obliged to keep
    // records, with its BDO copy, as the editor makes it.
    TNewKeoElementPtr ReceivedEntry(double mass, const QString &installation = {})
    {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = keokCard;
        entry->type = 2;
        entry->received_mass = mass;
        entry->date = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
        entry->entry_status = besNew;
        auto copy = std::make_shared<TBdoKeokElement>();
        copy->element_type = 3;
        copy->collected_type = 2; // NOT_OBLIGATED_WASTE_HOLDER
        copy->processing_type = -1;
        copy->keok_id = keokCard->bdo_id;
        copy->mass = mass;
        copy->date = QDate(2024, 3, 4);
        copy->plant = installation;
        entry->bdo_keok_element = copy;
        return entry;
    }

    // A stored KPOK mirror of the department in the role and mode, of the
    // fixture's commune.
    TBdoKpokPtr Kpok(const QString &bdoId, int role, int mode, double mass)
    {
        TBdoKpokPtr kpok = TransferMirror<TBdoKpok>(bdoId, role, mass);
        kpok->mode = mode;
        kpok->commune = commune;
        kpok->number = QStringLiteral("KPOK/2024/") + bdoId.right(4);
        ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(kpok);
        return kpok;
    }

    // An entry of the KEOK card as BDO holds it: the kind's details members.
    QString AddKeokEntry(const char *kind, QJsonObject entry)
    {
        entry.insert(QStringLiteral("keokId"), kKeokCardId);
        return sandbox.AddRegisterEntry(QString::fromLatin1(kind), entry);
    }

    // The BDO id of the KEOK copy the entry row links to.
    QString KeokEntryBdoId(int id)
    {
        return db.ScalarText(QStringLiteral("SELECT b.\"bdo_id\" FROM \"keo_element\" e JOIN \"bdo_keok_element\" b "
                                            "ON b.\"id\"=e.\"bdo_keok_element_id\" WHERE e.\"id\"=%1")
                                 .arg(id));
    }
    QString KeokCopyColumn(int entryId, const char *column)
    {
        return db.ScalarText(QStringLiteral("SELECT b.\"%1\" FROM \"keo_element\" e JOIN \"bdo_keok_element\" b ON "
                                            "b.\"id\"=e.\"bdo_keok_element_id\" WHERE e.\"id\"=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(entryId));
    }
    // The live entries linked to a BDO KEOK entry.
    qint64 LiveKeokEntriesOf(const QString &bdoId)
    {
        return db.Scalar(
            QStringLiteral("SELECT COUNT(*) FROM \"keo_element\" e JOIN \"bdo_keok_element\" b ON "
                           "b.\"id\"=e.\"bdo_keok_element_id\" WHERE e.\"deleted\"=0 AND b.\"bdo_id\"='%1'")
                .arg(bdoId));
    }
    // The requests of an endpoint sent with the verb.
    int SentAs(const QString &endpoint, const char *method) const
    {
        int sent = 0;
        for (const TSandboxRequest &request : sandbox.Requests(endpoint))
            sent += request.method == method ? 1 : 0;
        return sent;
    }

    TBdoApiKeokBF keok;
    TCommunePtr commune;
    TKeoPtr keokCard;
};
