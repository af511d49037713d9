#pragma once

// The register-card screens against the sandbox: the program and BDO of
// BdoCardMenuTest, the KEO, KEOK and KEZSEiE facades pointed at the sandbox
// too; the KEO screens reached from the KEO card list and the KEO card. "Zakład Poznań" (199999, BDO number
// "E/0012345/2019", place of business PoznanEup) keeps its local cards in the current year's period; the sandbox holds
// the KEO cards of its place. Cards are put in as other screens and BDO leave them, before the program reads them.
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoCardMenuFixture.h"
#include "BdoKeoBFUnit.h"
#include "BdoRestKeoUnit.h"
#include "BdoRestKeokUnit.h"
#include "BdoRestKezUnit.h"
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "KeoBFUnit.h"
#include "SyncCardGrid.h"

#include <QDate>
#include <QJsonObject>

inline const QString kKeoSandboxPath = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");

class BdoKeoScreenTest : public BdoCardMenuTest
{
protected:
    using BdoCardMenuTest::ShownIds;
    using BdoCardMenuTest::Tick;

    static int Year() { return QDate::currentDate().year(); }
    // The department's BDO number, the ending of its BDO cards' numbers.
    static QString PoznanNumber() { return QStringLiteral("E/0012345/2019"); }

    void StartAsAdmin(int year = Year())
    {
        BdoCardMenuTest::StartAsAdmin(year);
        for (TBdoRestBase *rest : std::initializer_list<TBdoRestBase *>{
                 &BdoApiKeoBFInstance().Rest(), &BdoApiKeokBFInstance().Rest(), &BdoApiKezBFInstance().Rest()}) {
            rest->Client().ReceiveTimeout = 2000;
            rest->Client().RateLimitWait = 1;
        }
    }

    // A local KEO card of "Zakład Poznań" in the period of the year.
    void InsertKeo(int id, const QString &number, int wasteCode, bool ex = false, double initialMass = 0,
                   bool produce = true, int year = Year())
    {
        Execute(
            {S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("is_ex", "produce", "collect", "recycle", "dispose", "community", "initial_mass", )"
               R"("bdo_synchronized", "deleted") SELECT %1, '%2', 199999, "id", %3, 0, %4, %5, 0, 0, 0, 0, %6, 0, 0 )"
               R"(FROM "period" WHERE "period_name"='%7')")
                 .arg(id)
                 .arg(number)
                 .arg(wasteCode)
                 .arg(ex ? -1 : 0)
                 .arg(produce ? -1 : 0)
                 .arg(initialMass)
                 .arg(year)});
    }
    // A mirror of a BDO KEO card of the company, as a download stores it.
    void InsertBdoKeo(int id, const QString &bdoId, const QString &number, int wasteCode, bool ex = false,
                      double mass = 0, int department = 199999, int year = Year())
    {
        Execute({S(R"(INSERT INTO "bdo_keo" ("id", "company_id", "department_id", "period_id", "bdo_id", "number", )"
                   R"("wastecode_id", "is_ex", "mass", "produce", "keo_connected", "deleted") SELECT %1, 199998, %2, )"
                   R"("id", '%3', '%4', %5, %6, %7, -1, 0, 0 FROM "period" WHERE "period_name"='%8')")
                     .arg(id)
                     .arg(department)
                     .arg(bdoId, number)
                     .arg(wasteCode)
                     .arg(ex ? -1 : 0)
                     .arg(mass)
                     .arg(year)});
    }
    // The local card linked to the mirror, as a link stores them.
    void LinkInDatabase(int keoId, int bdoKeoId)
    {
        Execute({S(R"(UPDATE "bdo_keo" SET "keo_connected"=-1 WHERE "id"=%1)").arg(bdoKeoId),
                 S(R"(UPDATE "keo" SET "bdo_keo_id"=%1, "bdo_synchronized"=-1, "bdo_id"=(SELECT "bdo_id" FROM )"
                   R"("bdo_keo" WHERE "id"=%1) WHERE "id"=%2)")
                     .arg(bdoKeoId)
                     .arg(keoId)});
    }
    // A KEO card of "Zakład Poznań" in BDO, of the year, its number ending with
    // the department's BDO number unless given.
    QString AddBdoKeoCard(int n, int bdoWasteCode, double mass = 0, const QString &number = {}, bool ex = false)
    {
        const QString id = S("c0c0c0c0-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
        sandbox.AddRegisterCard(
            S("keo"),
            {{S("keoId"), id},
             {S("eupId"), BdoCardRows::PoznanEup},
             {S("year"), Year()},
             {S("cardNumber"), number.isEmpty()
                                   ? S("%1/%2/KEO/%3").arg(n, 5, 10, QLatin1Char('0')).arg(Year()).arg(PoznanNumber())
                                   : number},
             {S("wasteCodeId"), bdoWasteCode},
             {S("isWasteGenerating"), true},
             {S("wasteCodeExtended"), ex},
             {S("wasteMass"), mass}});
        return id;
    }

    // The cards as the KEO list holds them when it opens a screen.
    static TKeoList &LocalCards()
    {
        ReloadCachedList(clkKeoCards);
        return CachedList<TKeo>(clkKeoCards);
    }
    static TKeoPtr LocalCard(int id)
    {
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->Id == id)
                return card;
        return nullptr;
    }

    // A generated entry of a cached card with its BDO copy, in the state; linked
    // to BDO's entry when one is named, as a send or a download leaves it.
    int StoredGeneratedEntry(int cardId, double mass, int state, const QString &bdoId = {})
    {
        const TKeoPtr card = LocalCard(cardId);
        auto copy = std::make_shared<TBdoKeoElement>();
        copy->element_type = 0;
        copy->processing_type = -1;
        copy->keo_id = card->bdo_id;
        copy->bdo_id = bdoId;
        copy->mass = copy->mass_in = mass;
        copy->date = QDate(Year(), 3, 2);
        BdoKeoBFInstance()->StoreBdoKeoElement(copy);
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = card;
        entry->type = 1;
        entry->produced_type = 1;
        entry->produced_mass = mass;
        entry->date = QDateTime(QDate(Year(), 3, 2), QTime(0, 0));
        entry->entry_status = state;
        entry->bdo_synchronized = !bdoId.isEmpty();
        entry->bdo_keo_element = copy;
        KeoBFInstance()->StoreKeoElement(entry);
        return entry->Id;
    }

    // ---- the grids as the user clicks them
    static int RowOf(const TSyncCardGrid &grid, int id) { return grid.Grid->Model->ShownRowOfId(id) + 1; }
    static void Tick(TSyncCardGrid &grid, const QList<int> &ids)
    {
        for (int id : ids) {
            const int row = RowOf(grid, id);
            ASSERT_GT(row, 0) << "card " << id << " not shown";
            grid.ClickCell(row, grid.CheckColumn());
        }
    }
    static QList<int> ShownIds(const TSyncCardGrid &grid)
    {
        QList<int> ids;
        for (int row = 0; row < grid.Grid->Model->ShownCount(); ++row)
            ids << grid.Grid->Model->ShownId(row);
        return ids;
    }
    // Exactly these cards of the list ticked, as clicks tick them.
    static void TickOnly(TBeanListFrame &list, const QList<int> &ids)
    {
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            if (model.ShownBean(row)->Selected != ids.contains(model.ShownId(row)))
                list.BeanGridClickCell(row + 1, list.SelectionColumn);
    }
    // The text of the list's row of the card.
    static QString ListCell(const TBeanListFrame &list, int id, int column)
    {
        const TBeanGridModel &model = *list.BeanGrid->Model;
        return model.CellText(model.ShownRowOfId(id), column);
    }
    static QString Cell(const TSyncCardGrid &grid, int id, int column)
    {
        return grid.Grid->Model->CellText(grid.Grid->Model->ShownRowOfId(id), column);
    }
};
