#pragma once

// The KEZSEiE facade against the sandbox's demo data, storing into a fresh
// database copy: BDO's KEZSEiE card "1/2024/KEZS" of waste code 15 01 01 with
// its seven group cards (GroupCardId), and the department's KEZSEiE card of
// that code linked to it. The equipment groups are the catalogue's.

#include "BdoKeoServiceFixture.h"

#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BdoRestKezUnit.h"
#include "BeansCatalogues.h"
#include "KezBFUnit.h"

#include <QJsonArray>

inline const QString kKezApi = QStringLiteral("WasteRegister/ElectronicWasteRecordCard/v1/Kezs");
inline const QString kKezCardId = QStringLiteral("00000000-0000-4000-8000-0000000ee001");

// An entry request of a group card: its create, update or delete.
inline QString KezEntryEndpoint(const char *kind, const char *word)
{
    const QString name = QString::fromLatin1(kind);
    const QString action = QString::fromLatin1(word);
    return kKezApi + QStringLiteral("/KezsEquipmentGroupCard/") +
           (action == QLatin1String("update") ? QStringLiteral("Update") + name : name) + QLatin1Char('/') + action;
}

// The id of the group card of a group (1 to 7) of the fixture's card, or of
// another card's (`card` above 1).
inline QString GroupCardId(int group, int card = 1)
{
    return QStringLiteral("00000000-0000-4000-8000-0000000e%1%2")
        .arg(card, 2, 10, QLatin1Char('0'))
        .arg(group, 2, 10, QLatin1Char('0'));
}

class TBdoKezServiceTest : public TBdoKeoServiceTest
{
protected:
    TBdoKezServiceTest()
    {
        PointAtSandbox(kez.Rest(), 200);
        wasteCode->code = QStringLiteral("15 01 01");
        Dao().GetZseieCategories(CachedZseieList());
        group1 = Group(1);
        group4 = Group(4);
        sandbox.AddRegisterCard(QStringLiteral("kezs"), BdoKezCard(kKezCardId, QStringLiteral("1/2024/KEZS")));
        kezCard = KezCard(kKezCardId);
    }
    ~TBdoKezServiceTest() override { CachedZseieList().clear(); }

    TKezBF &Kez() { return *ServiceInstance<TKezBF>(); }
    TBdoKezBF &KezMirror() { return *ServiceInstance<TBdoKezBF>(); }

    // The catalogue's equipment group of the number.
    TZseiePtr Group(int number)
    {
        for (const TZseiePtr &zseie : CachedZseieList())
            if (!zseie->parent && zseie->GroupSymbol() == QString::number(number) + QLatin1Char('.'))
                return zseie;
        ADD_FAILURE() << "no equipment group " << number;
        return nullptr;
    }

    // BDO's KEZSEiE card of the place with its seven group cards; the
    // groups' card ids of the card numbered `cardIds`.
    QJsonObject BdoKezCard(const QString &id, const QString &number, int cardIds = 1,
                           const QString &eup = BdoSandboxDemo::Eup1) const
    {
        QJsonArray groups;
        for (int group = 1; group <= 7; ++group)
            groups.append(QJsonObject{{QStringLiteral("kezsEquipmentGroupCardId"), GroupCardId(group, cardIds)},
                                      {QStringLiteral("kezsEquipmentGroupId"), QString::number(group)},
                                      {QStringLiteral("stockMass"), 0}});
        return {{QStringLiteral("kezsId"), id},
                {QStringLiteral("eupId"), eup},
                {QStringLiteral("year"), 2024},
                {QStringLiteral("cardNumber"), number},
                {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                {QStringLiteral("kezsEquipmentGroupCard"), groups}};
    }

    // A stored KEZSEiE card of the department, linked to its stored mirror
    // of the BDO card when one is named.
    TKezseiePtr KezCard(const QString &bdoId, const QString &number = QStringLiteral("KZ/1"))
    {
        auto local = std::make_shared<TKezseie>();
        local->number = number;
        local->department = Context().CurrentDepartment;
        local->period = Context().CurrentPeriod;
        local->wastecode = wasteCode;
        local->collect = true;
        if (!bdoId.isEmpty()) {
            auto mirror = std::make_shared<TBdoKez>();
            mirror->company = Context().CurrentCompany;
            mirror->department = Context().CurrentDepartment;
            mirror->period = Context().CurrentPeriod;
            mirror->wastecode = wasteCode;
            mirror->bdo_id = bdoId;
            mirror->number = QStringLiteral("1/2024/KEZS");
            mirror->kez_connected = true;
            for (int group = 1; group <= 6; ++group)
                mirror->bdo_id_group[size_t(group - 1)] = GroupCardId(group);
            KezMirror().StoreBdoKez(mirror);
            local->bdo_kez = mirror;
            local->bdo_id = bdoId;
            local->bdo_synchronized = true;
        }
        Kez().StoreKezseie(local);
        return local;
    }

    // Equipment of group 4 received from a holder exempt from records, with
    // its BDO copy, as the editor makes it.
    TNewKezZseieElementPtr EquipmentEntry(double mass)
    {
        auto entry = std::make_shared<TNewKezZseieElement>();
        entry->kezseie = kezCard;
        entry->type = 1;
        entry->zseie = group4;
        entry->zseie_type = 1;
        entry->mass = mass;
        entry->date = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
        entry->entry_status = besNew;
        auto copy = std::make_shared<TBdoKezZseieElement>();
        copy->element_type = 0;
        copy->collected_type = 2;
        copy->zseie_source = 1;
        copy->kez_zseie_group_id = GroupCardId(4);
        copy->mass = mass;
        copy->date = QDate(2024, 3, 4);
        entry->bdo_kez_zseie_element = copy;
        return entry;
    }

    // Waste generated from the equipment of group 4, with its BDO copy.
    TNewKezManagedElementPtr WasteEntry(double mass)
    {
        auto entry = std::make_shared<TNewKezManagedElement>();
        entry->kezseie = kezCard;
        entry->type = 5;
        entry->zseie = group4;
        entry->wastecode = wasteCode;
        entry->produced_mass = mass;
        entry->date = QDate(2024, 3, 4);
        entry->entry_status = besNew;
        auto copy = std::make_shared<TBdoKezManagedElement>();
        copy->element_type = 0;
        copy->kez_zseie_group_id = GroupCardId(4);
        copy->wastecode = wasteCode;
        copy->mass = mass;
        copy->date = QDate(2024, 3, 4);
        entry->bdo_kez_managed_element = copy;
        return entry;
    }

    // An entry of a group card of the fixture's card as BDO holds it.
    QString AddKezEntry(const char *kind, int group, QJsonObject entry)
    {
        entry.insert(QStringLiteral("kezsEquipmentGroupCardId"), GroupCardId(group));
        return sandbox.AddRegisterEntry(QString::fromLatin1(kind), entry);
    }

    QString CollectedColumn(int id, const char *column)
    {
        return db.ScalarText(QStringLiteral("SELECT \"%1\" FROM \"kezseie_collected\" WHERE \"id\"=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(id));
    }
    QString ManagedColumn(int id, const char *column)
    {
        return db.ScalarText(QStringLiteral("SELECT \"%1\" FROM \"kezseie_managed\" WHERE \"id\"=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(id));
    }
    // The live equipment (or waste) entries linked to a BDO entry.
    qint64 LiveCollectedOf(const QString &bdoId)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"kezseie_collected\" e JOIN \"bdo_kez_zseie_element\" "
                                        "b ON b.\"id\"=e.\"bdo_kez_zseie_element_id\" WHERE e.\"deleted\"=0 AND "
                                        "b.\"bdo_id\"='%1'")
                             .arg(bdoId));
    }
    qint64 LiveManagedOf(const QString &bdoId)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"kezseie_managed\" e JOIN \"bdo_kez_managed_element\" "
                                        "b ON b.\"id\"=e.\"bdo_kez_managed_element_id\" WHERE e.\"deleted\"=0 AND "
                                        "b.\"bdo_id\"='%1'")
                             .arg(bdoId));
    }

    TBdoApiKezBF kez;
    TZseiePtr group1;
    TZseiePtr group4;
    TKezseiePtr kezCard;
};
