#pragma once

// The KEZSEiE cards held in BDO as the user reaches them: "Zakład ZSEiE" ›
// "Karty ewidencji ZSEiE" from 2020 (the list), a card opened from it, its
// entries and their editors, against the sandbox. The sample rows are those
// of tests/fixtures/screens/77-bdo-kez-cards.sql: "Sortownia Swarzędz" keeps
// in 2024 the card 733010 of 16 02 14, linked to BDO's
// "00001/2024/KEZS/E/0023456/2020", which holds an
// equipment entry of every type and the waste of its two processing entries;
// the card 733011 of 20 01 36 is not linked.
#include "BaseBdoKezElementUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoCardMenuFixture.h"
#include "BdoKezListUnit.h"
#include "BdoKezUnit.h"
#include "BdoRestKezUnit.h"
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"

#include <QJsonArray>
#include <QTabWidget>

namespace BdoKezRows {
inline constexpr int Card = 733010;
inline constexpr int OtherCard = 733011;
inline constexpr int Department = 200003;
inline const QString CardId = QStringLiteral("c0de7330-0000-4000-8000-00000000c001");
inline QString GroupCardId(int group)
{
    return QStringLiteral("c0de7330-0000-4000-8000-0000000b00%1").arg(group, 2, 10, QLatin1Char('0'));
}
// The request of an entry of a group card: "KezsEquipmentCollectingEntry",
// "KezsEquipmentManagement", "KezsUsedEquipmentWasteGeneration" ... and
// "create", "update" or "delete".
inline QString KezEntryEndpoint(const char *kind, const char *word)
{
    const QString name = QString::fromLatin1(kind);
    const QString action = QString::fromLatin1(word);
    return QStringLiteral("WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/") +
           (action == QLatin1String("update") ? QStringLiteral("Update") + name : name) + QLatin1Char('/') + action;
}
} // namespace BdoKezRows

class BdoKezCardTest : public BdoCardMenuTest
{
protected:
    void SetUp() override
    {
        BdoCardMenuTest::SetUp();
        QJsonArray groups;
        for (int group = 1; group <= 7; ++group)
            groups.append(QJsonObject{{S("kezsEquipmentGroupCardId"), BdoKezRows::GroupCardId(group)},
                                      {S("kezsEquipmentGroupId"), QString::number(group)},
                                      {S("stockMass"), 0}});
        sandbox.AddRegisterCard(S("kezs"), {{S("kezsId"), BdoKezRows::CardId},
                                            {S("eupId"), BdoCardRows::SwarzedzEup},
                                            {S("year"), 2024},
                                            {S("cardNumber"), S("00001/2024/KEZS/E/0023456/2020")},
                                            {S("wasteCodeId"), BdoCardRows::SandboxCode("16 02 14")},
                                            {S("kezsEquipmentGroupCard"), groups}});
    }

    // Logs in and works in "Sortownia Swarzędz" in the year with the KEZSEiE
    // facade on the sandbox.
    void StartIn(int year = 2024)
    {
        StartAsAdmin(year);
        TContextComboBox *departments = form->Selectors()->DepartmentComboBox;
        departments->Pick(departments->findText(S("Sortownia Swarzędz")));
        TBdoRestBase &rest = BdoApiKezBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
    }

    TBdoKezListFrame *OpenKezList()
    {
        auto *list = dynamic_cast<TBdoKezListFrame *>(OpenFromMenu(S("Zakład ZSEiE"), S("Karty ewidencji ZSEiE")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    // The card opened from the list as the user does ("Edytuj").
    TBdoKezFrame *OpenKezCard(int id = BdoKezRows::Card)
    {
        TBdoKezListFrame *list = OpenKezList();
        if (!list)
            return nullptr;
        Select(*list, id);
        list->EditBeanBtn->click();
        auto *card = TopFrameAs<TBdoKezFrame>();
        EXPECT_NE(card, nullptr);
        return card;
    }

    static QList<int> RowIds(const TBeanGrid &grid)
    {
        QList<int> ids;
        for (int row = 0; row < grid.Model->ShownCount(); ++row)
            ids << grid.Model->ShownId(row);
        return ids;
    }
    static QString Cell(const TBeanGrid &grid, int id, int column)
    {
        const int row = GridRowOfId(grid, id);
        EXPECT_GT(row, 0) << "no row of " << id;
        return row > 0 ? TBdoKezFrame::CellText(grid, row - 1, column) : QString();
    }
    static QString Sum(const TBeanGrid &grid, int column)
    {
        return TBdoKezFrame::CellText(grid, grid.Model->ShownCount(), column);
    }
    static void ClickCollected(TBdoKezFrame &card, int id)
    {
        const int row = GridRowOfId(*card.KezseieCollectedListGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        card.KezseieCollectedListGridClickCell(row, bzcNumber);
    }
    static void ClickManaged(TBdoKezFrame &card, int id)
    {
        const int row = GridRowOfId(*card.KezseieManagedListGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        card.KezseieManagedListGridClickCell(row, bzmNumber);
    }
    // An equipment group picked in an editor's search field.
    static void PickGroup(TBaseBdoKezElementFrame &editor, const QString &text)
    {
        ASSERT_TRUE(editor.FSearchZseie->ChooseFirstMatch(text)) << text.toStdString();
    }
    // A filter cell set as its editor sets it.
    static void Filter(TBeanGrid &grid, int column, const QString &value)
    {
        grid.SetFilterText(column, value);
        Q_EMIT grid.FilterEdited(column, value);
    }

    QString Collected(int id, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(60)), 'NULL') FROM "kezseie_collected" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(id));
    }
    QString Managed(int id, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(60)), 'NULL') FROM "kezseie_managed" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(id));
    }
    QString CardColumn(int id, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(60)), 'NULL') FROM "kezseie" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(id));
    }
};
