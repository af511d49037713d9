// Communal waste received with a transfer card, opened from the communal
// card's button as a user does: at the collection point from 2017 (344) for
// processing only, at the regional installation in 2016 (232) with the kind
// of property, the area of mixed waste of an urban-rural commune and a
// required sender; both with whose data the printed card shows.
#include "CommunalKeoFixture.h"

#include "BeansRegisters.h"
#include "KeoCommunalReceivedKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

class CommunalReceivedKpo : public CommunalKeoTest
{
protected:
    static constexpr int Swarzedz2016 = 950201;

    // Swarzędz served in 2016 too, of the given area kind; the received
    // cards of both years printed with the data `ownerData` proposes.
    void ServeSwarzedz(int communeType, int ownerData)
    {
        Execute({S(R"(UPDATE OR INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                   R"("department_id", "period_id", "commune_type", "com_rec_kpo_owner_d_type", "deleted") )"
                   R"(VALUES (%1, 7, 443, 2791, %2, %3, %4, %5, 0) MATCHING ("id"))")
                     .arg(Swarzedz2016)
                     .arg(Department)
                     .arg(PeriodId(2016))
                     .arg(communeType)
                     .arg(ownerData),
                 S(R"(UPDATE "commune_info" SET "com_rec_kpo_owner_d_type"=%1 WHERE "id"=%2)")
                     .arg(ownerData)
                     .arg(Swarzedz)});
    }
    // The card's receipt button clicked: its editor.
    template <class T> T *NewReceipt(TCommunalKeoFrame &card)
    {
        card.CommunalButtons[cebReceived]->click();
        return TopFrameAs<T>();
    }
    static bool RowShown(const QButtonGroup *group)
    {
        return group->buttons().first()->isVisibleTo(group->buttons().first()->window());
    }
    void TypeNumberAndMass(TKeoElementWithKpoFrame &editor, const QString &number, const QString &mass)
    {
        QTest::keyClicks(editor.FNumber, number);
        Retype(editor.FMass, mass);
    }
    static void Click(QButtonGroup *group, int index) { QTest::mouseClick(group->button(index), Qt::LeftButton); }
    void Close(TBaseFrame &editor)
    {
        editor.Modified = false;
        MainServices().CloseChildFrame();
    }
    // Columns of the newest received entry and of its card.
    qint64 EntryColumn(const char *column)
    {
        return Number(S(R"(SELECT e."%1" FROM "keo_element" e WHERE e."type"=9 ORDER BY e."id" DESC ROWS 1)")
                          .arg(QLatin1String(column)));
    }
    qint64 KpoColumn(const char *column)
    {
        return Number(S(R"(SELECT k."%1" FROM "keo_element" e JOIN "kpo" k ON k."id"=e."kpo_id" )"
                        R"(WHERE e."type"=9 ORDER BY e."id" DESC ROWS 1)")
                          .arg(QLatin1String(column)));
    }
};

TEST_F(CommunalReceivedKpo, AReceiptAtTheCollectionPointIsForProcessingWithoutASender)
{
    StartIn(2018);
    ServeSwarzedz(2, 1);
    TCommunalKeoFrame *card = SavedCard(2, S("20 03 01"));
    ASSERT_NE(card, nullptr) << LastMessage().toStdString();
    auto *editor = NewReceipt<TKeoCommunalReceivedKpo2017Frame>(*card);
    ASSERT_NE(editor, nullptr);
    // No purpose to choose, no kind of property or area; the commune's printed data proposed.
    EXPECT_FALSE(editor->PurposeRow->isVisibleTo(editor));
    EXPECT_EQ(editor->FCommuneType, nullptr);
    EXPECT_EQ(CheckedIndex(editor->FOwnerDataType), 1);
    TypeNumberAndMass(*editor, S("PSZ/7"), S("1,5"));
    editor->SaveBeanBtn->click();
    ASSERT_TRUE(editor->Bean()->Id > 0) << LastMessage().toStdString();
    EXPECT_EQ(EntryColumn("purpose"), 1);
    EXPECT_EQ(EntryColumn("keo_id"), card->Card->Id);
    EXPECT_EQ(KpoColumn("commune_info_id"), Swarzedz);
    EXPECT_EQ(KpoColumn("owner_data_type"), 1);
    EXPECT_EQ(KpoColumn("kpo_origin"), 5);
}

TEST_F(CommunalReceivedKpo, TheInstallationsReceiptAsksTheAreaOnlyOfMixedWasteOfAnUrbanRuralCommune)
{
    StartIn(2016);
    ServeSwarzedz(2, 0);
    TCommunalKeoFrame *mixed = SavedCard(1, S("20 03 01"));
    ASSERT_NE(mixed, nullptr) << LastMessage().toStdString();
    auto *editor = NewReceipt<TKeoCommunalReceivedKpoFrame>(*mixed);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(RowShown(editor->FCommuneType));
    EXPECT_EQ(CheckedIndex(editor->FOwnerDataType), 0);
    EXPECT_EQ(CheckedIndex(editor->FCommuneKind), 0);

    // A rural part from uninhabited properties, printed with the commune's data.
    TypeNumberAndMass(*editor, S("R/16"), S("2,25"));
    Click(editor->FPurpose, 0);
    Click(editor->FCommuneType, 1);
    Click(editor->FCommuneKind, 1);
    Click(editor->FOwnerDataType, 1);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));
    EXPECT_EQ(editor->Bean()->Id, 0);
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    messages.clear();
    editor->SaveBeanBtn->click();
    ASSERT_TRUE(editor->Bean()->Id > 0) << LastMessage().toStdString();
    EXPECT_EQ(EntryColumn("commune_type"), 1);
    EXPECT_EQ(EntryColumn("commune_kind"), 1);
    EXPECT_EQ(EntryColumn("purpose"), 0);
    EXPECT_EQ(KpoColumn("commune_info_id"), Swarzedz2016);
    EXPECT_EQ(KpoColumn("owner_data_type"), 1);
    Close(*editor);

    // The area is not asked of an urban commune, nor of other codes; a new entry's printed data follow the setting.
    struct TCase
    {
        const char *code;
        int communeType, ownerData;
    };
    const TCase cases[] = {{"20 03 01", 0, 1}, {"20 01 01", 2, 0}};
    for (const TCase &c : cases) {
        ServeSwarzedz(c.communeType, c.ownerData);
        TCommunalKeoFrame *card = QString::fromLatin1(c.code) == S("20 03 01") ? mixed : SavedCard(1, S(c.code));
        ASSERT_NE(card, nullptr) << c.code;
        editor = NewReceipt<TKeoCommunalReceivedKpoFrame>(*card);
        ASSERT_NE(editor, nullptr) << c.code;
        EXPECT_FALSE(RowShown(editor->FCommuneType)) << c.code;
        EXPECT_EQ(CheckedIndex(editor->FOwnerDataType), c.ownerData) << c.code;
        Close(*editor);
    }
}

} // namespace
