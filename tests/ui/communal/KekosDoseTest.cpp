// The permissible dose of sludge on a parcel (editor 94): the sludge and soil
// tests are chosen with the keyboard and the doses it shows are checked.
#include "CommunalScreenFixture.h"

#include "FrameNumbers.h"
#include "KekosDoseUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

class KekosDose : public CommunalScreenTest
{
protected:
    // A card with two sludge tests and a light parcel of 2 ha with two soil tests.
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        card = std::make_shared<TKekos>();
        card->Id = 1;
        const auto clean = std::make_shared<TKekosProbe>();
        clean->Id = 11;
        clean->number = S("O-1");
        clean->dry_mass = 20;
        clean->salmonella = 1;
        clean->cadmium = 10;
        const auto dirty = std::make_shared<TKekosProbe>();
        dirty->Id = 12;
        dirty->number = S("O-2");
        dirty->dry_mass = 25;
        dirty->salmonella = 1;
        dirty->zinc = 2600; // above 2500 of group A
        card->probes = {clean, dirty};

        soil = std::make_shared<TSoil>();
        soil->Id = 21;
        soil->soil_number = S("12/3");
        soil->area = 2;
        soil->density = 3000;
        const auto low = std::make_shared<TSoilProbe>();
        low->Id = 31;
        low->number = S("G-1");
        low->ph = 6.5;
        low->cadmium = 0.5;
        const auto full = std::make_shared<TSoilProbe>();
        full->Id = 32;
        full->number = S("G-2");
        full->ph = 6.5;
        full->cadmium = 1; // at its limit of 1 on light soil
        soil->probes = {low, full};
        const auto lastYear = std::make_shared<TSoilUsage>();
        lastYear->date = QDateTime(QDate(2018, 3, 1), QTime());
        lastYear->dry_manage_mass = 1;
        const auto sameDay = std::make_shared<TSoilUsage>();
        sameDay->date = QDateTime(QDate(2018, 6, 1), QTime());
        sameDay->dry_manage_mass = 2;
        // The entry's own stored application is not history.
        const auto own = std::make_shared<TSoilUsage>();
        own->Id = 41;
        own->date = QDateTime(QDate(2018, 6, 1), QTime());
        own->dry_manage_mass = 7;
        soil->usages = {lastYear, sameDay, own};

        entry = std::make_shared<TKekosElement>();
        entry->Id = 41;
        entry->date = QDateTime(QDate(2018, 6, 1), QTime());
        entry->kekos = card;
        entry->soil = soil;
    }
    TKekosElementDoseFrame *OpenDose(int purpose, double mass)
    {
        MainServices().OpenChildFrame(fnKekosElementDoseFrame);
        auto *dose = TopFrameAs<TKekosElementDoseFrame>();
        if (!dose)
            return nullptr;
        dose->Soil = soil;
        dose->Mass = mass;
        dose->DosePurpose = purpose;
        dose->ShowBean(entry);
        return dose;
    }
    // Moves the closed list with the arrow keys as a user does.
    static void ChooseByKey(QComboBox *combo, int index)
    {
        combo->setFocus();
        for (int step = 0; step < 5 && combo->currentIndex() != index; ++step)
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    static QStringList Doses(const TKekosElementDoseFrame *dose)
    {
        QStringList texts;
        for (int k = 0; k < 3; ++k)
            texts << dose->FYearL[k]->text() << dose->FSoilL[k]->text();
        return texts;
    }

    TKekosPtr card;
    TSoilPtr soil;
    TKekosElementPtr entry;
};

TEST_F(KekosDose, ChosenTestsGiveTheDosesAndConfirmingHandsThemBack)
{
    StartIn(2018);
    TKekosElementDoseFrame *dose = OpenDose(0, 10);
    ASSERT_NE(dose, nullptr);
    EXPECT_EQ(dose->CaptionLabel->text(), S("Obliczanie dawki komunalnego osadu ściekowego"));
    // Nothing chosen: no dose to show.
    EXPECT_EQ(dose->FSalmonella->text(), S("-"));
    // No sheet without the sludge test, even before the soil test is asked for.
    messages.clear();
    Click(dose->PrintBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać badanie osadu ściekowego"));
    EXPECT_EQ(Doses(dose), QStringList({S("-"), S("-"), S("-"), S("-"), S("-"), S("-")}));
    // The history counts last March and the other application of the entry's
    // own day, not the entry itself: 1 + 2 Mg on 2 ha.
    EXPECT_EQ(dose->FUsageL[0]->text(), S("1,5000"));
    EXPECT_EQ(dose->FUsageSoilL[0]->text(), S("3,0000"));

    const struct
    {
        const char *name;
        int sludge;
        int soil;
        QStringList doses;
    } cases[] = {
        // Cadmium: (1 - 0.5) * 3,000,000 kg / 10 mg = 150 Mg, capped by 9.
        {"clean sludge, low soil",
         0,
         0,
         {S("3,0000"), S("6,0000"), S("6,0000"), S("12,0000"), S("9,0000"), S("18,0000")}},
        // Zinc over its sludge limit: every dose is 0.
        {"sludge over its limit", 1, 0, {S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000")}},
        // Soil cadmium at its limit: no room for the clean sludge's cadmium.
        {"soil at its limit", 0, 1, {S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChooseByKey(dose->FKekosProbe, c.sludge);
        ChooseByKey(dose->FSoilProbe, c.soil);
        ASSERT_EQ(dose->FKekosProbe->currentIndex(), c.sludge);
        ASSERT_EQ(dose->FSoilProbe->currentIndex(), c.soil);
        EXPECT_EQ(Doses(dose), c.doses);
    }
    EXPECT_EQ(dose->FSalmonella->text(), S("nie wyizolowano"));
    EXPECT_EQ(dose->MetalLabels[2][0]->text(), S("1,00"));
    // 10 Mg of sludge with 20 % dry matter.
    EXPECT_EQ(dose->FDryMassL->text(), S("2,0000"));

    // A new mass typed in: above the dose of 0 it is refused, within the
    // clean soil's 18 Mg of dry matter confirmed, and the entry gets the
    // chosen tests.
    bool returned = false;
    dose->OnSaved = [&returned] { returned = true; };
    dose->FMass->setFocus();
    dose->FMass->selectAll();
    QTest::keyClicks(dose->FMass, S("4"));
    EXPECT_EQ(dose->FDryMassL->text(), S("0,8000"));
    messages.clear();
    QTest::mouseClick(dose->SaveBeanBtn, Qt::LeftButton);
    EXPECT_FALSE(returned);
    EXPECT_EQ(LastMessage(),
              S("Sucha masa osadu (0,8000 Mg) przekracza dopuszczalną dawkę dla działki (0,0000 Mg s.m.)"));
    ChooseByKey(dose->FSoilProbe, 0);
    ASSERT_EQ(dose->FSoilProbe->currentIndex(), 0);
    QTest::mouseClick(dose->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(returned);
    EXPECT_DOUBLE_EQ(dose->Mass, 4);
    EXPECT_DOUBLE_EQ(dose->DryMass, 0.8);
    ASSERT_TRUE(entry->kekos_probe);
    EXPECT_EQ(entry->kekos_probe->Id, 11);
    ASSERT_TRUE(entry->soil_probe);
    EXPECT_EQ(entry->soil_probe->Id, 31);
}

} // namespace
