/*
 * Tests the helpers that fill combos, trees, date pickers and completing line edits, and those
 * that lead from a chosen row back to its bean. Combo rows and list positions drift apart once
 * "Brak" or "Wszystkie" is put in front or entries are left out. The usual check therefore fills a
 * combo, selects a row and asks ComboBean for the bean, passing the list that the rows stand for;
 * some fillers return that list. The cached lists, the working context and the administrative
 * loaders are shared by the whole program, so the fixture resets them after each test.
 */
#include "AppErrors.h"
#include "ComboUtils.h"
#include "DataUnit.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Sets the id alone; each caller fills in the fields its test looks at.
template <typename T> std::shared_ptr<T> Bean(int id)
{
    auto bean = std::make_shared<T>();
    bean->Id = id;
    return bean;
}

TPeriodPtr NewPeriod(int year)
{
    auto period = Bean<TPeriod>(year);
    period->period_name = QString::number(year);
    // The picker test expects exactly these two days as the limits of the period.
    period->date_from = QDate(year, 1, 1);
    period->date_to = QDate(year, 12, 31);
    return period;
}

QStringList Items(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// A hidden row keeps its index and still counts in count(), so this list can be shorter than the
// one from Items while row numbers stay the same.
QStringList VisibleItems(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        if (!ComboItemIsHidden(&combo, i))
            items << combo.itemText(i);
    return items;
}

class ComboHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkingContext().CurrentPeriod = NewPeriod(2024);
        // The size is fixed because the tests compare the drop-down with it and work out click
        // positions from it.
        combo.resize(200, 24);
    }
    void TearDown() override
    {
        ClearCachedLists();
        WorkingContext() = TWorkingContext();
        // The loaders hold lambdas that capture a test's local variables by reference, so they
        // must be gone before another test could call them.
        AdministrativeLoaders() = TAdministrativeLoaders();
    }

    QComboBox combo;
};

} // namespace

// Each filler's first item, and every choice maps back to its list's bean.
TEST_F(ComboHelpersTest, FillersMapTheChosenItemToItsBean)
{
    auto &decisions = CachedList<TDecision>(clkDecisions);
    for (int id : {11, 12}) {
        decisions.push_back(Bean<TDecision>(id));
        decisions.back()->sign = QStringLiteral("DEC/%1").arg(id);
    }
    // With "Brak" in front, the rows run one ahead of the list: row 2 is decisions[1], id 12, and
    // row 0 has no bean. Filled without it further down, row 0 is decisions[0], id 11.
    PopulateDecisionCombo(&combo, true);
    EXPECT_EQ(Items(combo), (QStringList{"Brak", "DEC/11", "DEC/12"}));
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(2);
    EXPECT_EQ(ComboBean(&combo, decisions)->Id, 12);
    combo.setCurrentIndex(0);
    EXPECT_EQ(ComboBean(&combo, decisions), nullptr);
    PopulateDecisionCombo(&combo, false);
    combo.setCurrentIndex(0);
    EXPECT_EQ(ComboBean(&combo, decisions)->Id, 11);

    // Twelve months and the leading "Wszystkie" make 13 rows. The list position leaves the leading
    // row out, so row 3 has position 2, and adding 1 gives the month number 3.
    PopulateMonthCombo(&combo);
    EXPECT_EQ(combo.count(), 13);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Wszystkie"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("marzec"));
    combo.setCurrentIndex(3);
    EXPECT_EQ(ComboListPosition(&combo) + 1, 3);
}

TEST_F(ComboHelpersTest, WarehousesOfferAllOnlyWithMoreThanOne)
{
    auto &warehouses = CachedList<TWarehouse>(clkWarehouses);
    warehouses.push_back(Bean<TWarehouse>(1));
    warehouses.back()->name = QStringLiteral("Plac");
    // Both extra rows are asked for, but with a single warehouse "Wszystkie" is dropped, as it
    // would mean the same as "Plac".
    PopulateWarehouseCombo(&combo, true, true);
    EXPECT_EQ(Items(combo), (QStringList{"Brak", "Plac"}));

    warehouses.push_back(Bean<TWarehouse>(2));
    warehouses.back()->name = QStringLiteral("Hala");
    PopulateWarehouseCombo(&combo, true, true);
    EXPECT_EQ(Items(combo), (QStringList{"Brak", "Wszystkie", "Plac", "Hala"}));
    combo.setCurrentIndex(1);
    // ComboBean gives null for "Wszystkie" just as it does for a "Brak" row, so a caller has to
    // compare the list position with ComboAllPosition to tell the two apart.
    EXPECT_EQ(ComboListPosition(&combo), ComboAllPosition);
    EXPECT_EQ(ComboBean(&combo, warehouses), nullptr);
    // Two leading rows shift the list here: row 3 is warehouses[1].
    combo.setCurrentIndex(3);
    EXPECT_EQ(ComboBean(&combo, warehouses)->name, QStringLiteral("Hala"));
}

// Departments marked deleted are left out; the choice still maps to the right
// department of the whole list.
TEST_F(ComboHelpersTest, ContractorDepartmentsSkipTheDeletedOnes)
{
    TContrahent contrahent;
    for (int id : {31, 32, 33}) {
        contrahent.departments.push_back(Bean<TContrahentDep>(id));
        contrahent.departments.back()->name = QStringLiteral("O%1").arg(id);
    }
    contrahent.departments[0]->Deleted = true;
    // The department to preselect is given by pointer. O31 is skipped and one row is put in front,
    // so the two shifts cancel out and row 2 is departments[2], id 33.
    PopulateContrahentDepCombo(&combo, &contrahent, contrahent.departments[2].get());
    EXPECT_EQ(Items(combo), (QStringList{"Nie wybrano", "O32", "O33"}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("O33"));
    EXPECT_EQ(ComboBean(&combo, contrahent.departments)->Id, 33);
    combo.setCurrentIndex(1);
    EXPECT_EQ(ComboBean(&combo, contrahent.departments)->Id, 32);

    // Without the given one the first item is chosen.
    PopulateContrahentDepCombo(&combo, &contrahent, nullptr);
    EXPECT_EQ(combo.currentIndex(), 0);

    // With no department left to offer, the leading row reads "Brak" instead of "Nie wybrano", the
    // same as for a missing contractor.
    for (const auto &department : contrahent.departments)
        department->Deleted = true;
    PopulateContrahentDepCombo(&combo, &contrahent, nullptr);
    EXPECT_EQ(Items(combo), QStringList{"Brak"});
    PopulateContrahentDepCombo(&combo, nullptr, nullptr);
    EXPECT_EQ(Items(combo), QStringList{"Brak"});
}

// The person combos: a contractor's persons after "Brak"; the company's
// persons, then the department's. Every choice maps back to its person.
TEST_F(ComboHelpersTest, PersonCombosListTheOwnersPersonsByName)
{
    // The names hold Polish letters, which fromLatin1 would garble, hence fromUtf8.
    const auto person = [](int id, const char *name, const char *surname) {
        auto bean = Bean<TPerson>(id);
        bean->name = QString::fromUtf8(name);
        bean->surname = QString::fromUtf8(surname);
        return bean;
    };
    TContrahent contrahent;
    contrahent.persons = {person(41, "Jan", "Kowalski"), person(42, "Anna", "Nowak"), person(43, "Ewa", "Lis")};
    contrahent.persons[0]->Deleted = true;
    // The rows stand for the returned list, so the caller has to keep it and pass it to ComboBean.
    // Jan Kowalski is marked deleted and left out, which makes row 1 Anna Nowak, id 42.
    TPersonList shown = PopulateOwnerPersonCombo(&combo, &contrahent, contrahent.persons[2].get(), true);
    EXPECT_EQ(Items(combo), (QStringList{"Brak", "Anna Nowak", "Ewa Lis"}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Ewa Lis"));
    combo.setCurrentIndex(1);
    EXPECT_EQ(ComboBean(&combo, shown)->Id, 42);
    combo.setCurrentIndex(0);
    EXPECT_EQ(ComboBean(&combo, shown), nullptr);
    // With nobody to preselect, "Brak" is chosen if the combo has that row; otherwise nothing is
    // selected and the index is -1.
    PopulateOwnerPersonCombo(&combo, &contrahent, nullptr, true);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Brak"));
    PopulateOwnerPersonCombo(&combo, &contrahent, nullptr, false);
    EXPECT_EQ(Items(combo), (QStringList{"Anna Nowak", "Ewa Lis"}));
    EXPECT_EQ(combo.currentIndex(), -1);
    PopulateOwnerPersonCombo(&combo, nullptr, nullptr, true);
    EXPECT_EQ(Items(combo), QStringList{"Brak"});

    auto company = Bean<TCompany>(1);
    company->persons = {person(51, "Marta", "Wiśniewska")};
    auto department = Bean<TDepartment>(2);
    department->persons = {person(61, "Tomasz", "Wieczorek"), person(62, "Piotr", "Zając")};
    WorkingContext().CurrentCompany = company;
    WorkingContext().CurrentDepartment = department;
    // The returned list joins both owners, the company's one person first, so the department's
    // first person lands in row 1 and not in row 0.
    shown = PopulateCompanyPersonCombo(&combo, department->persons[0].get());
    EXPECT_EQ(Items(combo), (QStringList{"Marta Wiśniewska", "Tomasz Wieczorek", "Piotr Zając"}));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(ComboBean(&combo, shown)->Id, 61);
    combo.setCurrentIndex(0);
    EXPECT_EQ(ComboBean(&combo, shown)->Id, 51);
    PopulateCompanyPersonCombo(&combo, nullptr);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ComboHelpersTest, TheDropDownFitsItsItems)
{
    // The height is 26 for each row plus 1: one item gives 27 and 30 items give 30 * 26 + 1 = 781.
    // The 31st item adds no height but turns the search box on. An empty combo falls back to its
    // own height and still reports one visible row.
    struct TCase
    {
        int items;
        int height;
        bool searchBox;
        int visible;
    };
    // Height -1: the combo's own.
    for (const TCase &c :
         {TCase{0, -1, false, 1}, TCase{1, 27, false, 1}, TCase{30, 781, false, 30}, TCase{31, 781, true, 30}}) {
        SCOPED_TRACE(c.items);
        QStringList captions;
        for (int i = 0; i < c.items; ++i)
            captions << QString::number(i);
        FillCombo(&combo, QString(), captions);
        EXPECT_EQ(combo.property("dropDownHeight").toInt(), c.height < 0 ? combo.height() : c.height);
        EXPECT_EQ(combo.property("searchBox").toBool(), c.searchBox);
        EXPECT_EQ(combo.maxVisibleItems(), c.visible);
    }

    // Short captions: the combo's width without its button; a long one: its own width.
    FillCombo(&combo, QString(), {QStringLiteral("a")});
    // Only a range is checked: for the combo 200 wide, the result must lie between 140 and 200.
    const int narrow = combo.property("dropDownWidth").toInt();
    EXPECT_LT(narrow, combo.width());
    EXPECT_GT(narrow, combo.width() - 60);
    FillCombo(&combo, QString(), {QStringLiteral("a"), QString(80, QLatin1Char('W'))});
    const int wide = combo.property("dropDownWidth").toInt();
    EXPECT_GT(wide, combo.width());
    // The view needs the width as its minimum too, or the opened list would not be sure to get it.
    EXPECT_EQ(combo.view()->minimumWidth(), wide);

    // Hidden items do not count.
    CachedRecyclingMethodList().clear();
    // Of these 40 methods 13 stay visible for 2024, and the height must follow those 13 rows and
    // not the 40 in the combo.
    for (int i = 0; i < 40; ++i) {
        CachedRecyclingMethodList().push_back(Bean<TRecyclingMethod>(100 + i));
        CachedRecyclingMethodList().back()->symbol = QStringLiteral("R%1").arg(i + 1);
    }
    PopulateRecyclingMethodCombo(&combo, QStringLiteral("2024"), false);
    EXPECT_EQ(combo.property("dropDownHeight").toInt(), 13 * ComboItemHeight + 1);
    EXPECT_EQ(combo.property("dropDownWidth").toInt(), 460);
}

TEST_F(ComboHelpersTest, TheClickLeftOfTheButtonOpensTheList)
{
    combo.addItem(QStringLiteral("a"));
    // The three refused clicks are one on the list instead of the combo, one at x = 199 on the
    // button, and one at y = 24, just below a combo 24 high.
    EXPECT_FALSE(DropDownComboOnClick(combo.view(), &combo, 5, 5));
    EXPECT_FALSE(DropDownComboOnClick(&combo, &combo, combo.width() - 1, 5));
    EXPECT_FALSE(DropDownComboOnClick(&combo, &combo, 5, combo.height()));
    EXPECT_TRUE(DropDownComboOnClick(&combo, &combo, 5, 5));
    // The accepted click really opened the list, so it is closed again before the combo goes away.
    combo.hidePopup();
}

// The methods by year: old texts before 2013, the later methods red from 2013
// and gone from 2020.
TEST_F(ComboHelpersTest, MethodCombosFollowTheYear)
{
    auto &methods = CachedDisposalMethodList();
    // D1 to D17 go past D15 on purpose: D16 and D17 are the later methods whose colour and
    // visibility change with the year.
    for (int i = 0; i < 17; ++i) {
        methods.push_back(Bean<TDisposalMethod>(200 + i));
        methods.back()->symbol = QStringLiteral("D%1").arg(i + 1);
        methods.back()->combo_html = QStringLiteral("stary");
        methods.back()->combo_html_2013 = QStringLiteral("nowy");
    }
    struct TCase
    {
        const char *year;
        const char *text;
        bool red;
        int visible;
    };
    // The 17 methods and the leading row make 18 rows. In 2020 D16 and D17 are hidden, which
    // leaves 16.
    for (const TCase &c :
         {TCase{"2012", "stary", false, 18}, TCase{"2013", "nowy", true, 18}, TCase{"2020", "nowy", true, 16}}) {
        SCOPED_TRACE(c.year);
        PopulateDisposalMethodCombo(&combo, QString::fromLatin1(c.year), true);
        // The caption is kept twice: with markup under ComboNotesRole and as plain text in the
        // item itself.
        EXPECT_EQ(combo.itemData(1, ComboNotesRole).toString(), QStringLiteral("<b>D1</b> ") + c.text);
        EXPECT_EQ(combo.itemText(1), QStringLiteral("D1 ") + c.text);
        EXPECT_FALSE(ComboItemIsRed(&combo, 15)); // D15
        EXPECT_EQ(ComboItemIsRed(&combo, 16), c.red);
        EXPECT_EQ(VisibleItems(combo).size(), c.visible);
        EXPECT_EQ(combo.property("dropDownWidth").toInt(), 530);
        // Hidden rows stay in place, so row 16 is D16 in 2020 as well and can still be selected
        // and mapped to its bean.
        combo.setCurrentIndex(16);
        EXPECT_EQ(ComboBean(&combo, methods)->symbol, QStringLiteral("D16"));
    }
}

TEST_F(ComboHelpersTest, DecreeCombosShowTheEntriesOfTheYear)
{
    auto exCode = Bean<TWasteCode>(500);
    exCode->code = QStringLiteral("02 01 ex");
    CachedWasteCodeList() = {exCode};
    auto method = Bean<TRecyclingMethod>(7);
    method->symbol = QStringLiteral("R3");
    TDecreeList entries;
    // In the years tested, type 2 is shown for 2015 and 2016 and type 3 for 2016 and 2017. In
    // 2016, when both are offered, the type 2 entry is the red one.
    for (int type : {2, 3}) {
        entries.push_back(Bean<TDecree>(600 + type));
        entries.back()->decree_type = type;
        entries.back()->recycling_method = method;
        entries.back()->lp = QString::number(type);
    }
    // Only the type 3 entry refers to a waste code. The entry holds just the id, and the text "02
    // 01 ex" comes from the bean in the cached list. The drop-down is 150 wide instead of 80 in
    // the years that show this row.
    entries[1]->wastecode_id = 500;
    struct TCase
    {
        int year;
        QStringList visible;
        bool redOld;
        int width;
    };
    for (const TCase &c :
         {TCase{2015, {"R3 Lp. 2"}, false, 80}, TCase{2016, {"R3 Lp. 2", "R3 Lp. 3 02 01 ex"}, true, 150},
          TCase{2017, {"R3 Lp. 3 02 01 ex"}, false, 150}}) {
        SCOPED_TRACE(c.year);
        const TPeriodPtr period = NewPeriod(c.year);
        PopulateDecreeCombo(&combo, entries, entries[0].get(), period.get());
        EXPECT_EQ(VisibleItems(combo), c.visible);
        EXPECT_EQ(ComboItemIsRed(&combo, 0), c.redOld);
        EXPECT_EQ(combo.property("dropDownWidth").toInt(), c.width);
        // The given entry stays selected even in 2017, when its row is hidden, so a stored choice
        // is not lost by a change of year.
        EXPECT_EQ(combo.currentIndex(), 0);
    }
    EXPECT_EQ(combo.itemData(1, ComboNotesRole).toString(),
              QStringLiteral("<b>R3</b><IND x=\"35\"> Lp. 3<IND x=\"75\">02 01 ex"));
}

TEST_F(ComboHelpersTest, RuleCombosHideAndRedByTheirMarks)
{
    // This marker replaces the rules that judge the entries and sets one mark of each kind by
    // position. It reads three elements without a check, so the code must hold all three before
    // the combo is filled.
    SetDecreeMarker([](TWasteCode &code, const TPeriod *) {
        code.rd_decrees_2[0]->mark = dmValid;
        code.rd_decrees_2[1]->mark = dmOutdated;
        code.rd_decrees_2[2]->mark = dmNotApplicable;
    });
    auto recovery = Bean<TRecyclingMethod>(1);
    recovery->symbol = QStringLiteral("R5");
    TWasteCode code;
    for (int type : {4, 5, 7}) {
        code.rd_decrees_2.push_back(Bean<TDecree>(700 + type));
        code.rd_decrees_2.back()->decree_type = type;
        code.rd_decrees_2.back()->recycling_method = recovery;
        code.rd_decrees_2.back()->lp = QString::number(type);
    }
    const TDecreeList shown = PopulateRdDecreeCombo(&combo, code, 1, nullptr, code.rd_decrees_2[1].get());
    // The marker is global and TearDown does not reset it. It is cleared before the ASSERT lines,
    // since a failed one would leave the test at once.
    SetDecreeMarker(nullptr);
    ASSERT_EQ(combo.count(), 3);
    // The returned list keeps the entry that does not apply, although its row is hidden, so
    // positions cover all three entries.
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shown[i]->Id);
        // The row is looked up from the list position instead of being taken as equal to i, so the
        // check does not depend on the order of the rows.
        const int row = ComboIndexOfListPosition(&combo, i);
        EXPECT_EQ(ComboItemIsHidden(&combo, row), shown[i]->mark == dmNotApplicable);
        EXPECT_EQ(ComboItemIsRed(&combo, row), shown[i]->mark == dmOutdated);
        if (shown[i]->decree_type == 5) {
            EXPECT_TRUE(combo.itemData(row, ComboNotesRole).toString().contains(QStringLiteral("(R10 2007)")));
        }
    }
    // The entry given for preselection is the outdated one, 700 + 5 = 705: being red does not stop
    // it from being chosen.
    EXPECT_EQ(ComboBean(&combo, shown)->Id, 705);
    EXPECT_EQ(combo.property("dropDownWidth").toInt(), 180);
}

// Voivodship, poviat and commune: poviats and communes read once on first use,
// the town and rural parts of a commune only on request.
TEST_F(ComboHelpersTest, TheAdministrativeCascadeLoadsOnFirstUse)
{
    auto mazowieckie = Bean<TVoivodship>(14);
    mazowieckie->name = QStringLiteral("mazowieckie");
    auto slaskie = Bean<TVoivodship>(24);
    slaskie->name = QStringLiteral("śląskie");
    CachedVoivodshipList() = {mazowieckie, slaskie};
    int poviatReads = 0;
    int communeReads = 0;
    // Each loader counts its calls and fills the parent it is given, so a needless second read
    // shows up in the counters.
    AdministrativeLoaders().poviats = [&](TVoivodship &voivodship) {
        ++poviatReads;
        auto poviat = Bean<TPoviat>(voivodship.Id * 100 + 1);
        poviat->name = QStringLiteral("powiat %1").arg(voivodship.Id);
        voivodship.poviats = {poviat};
    };
    AdministrativeLoaders().communes = [&](TPoviat &poviat) {
        ++communeReads;
        poviat.communes.clear();
        // Kinds 4 and 5 are the parts of a commune shown only on request; the name repeats the
        // kind so that the expected rows are easy to read.
        for (int kind : {1, 3, 4, 5}) {
            poviat.communes.push_back(Bean<TCommune>(int(poviat.Id) * 10 + kind));
            poviat.communes.back()->name = QStringLiteral("Gmina%1").arg(kind);
            poviat.communes.back()->kind = kind;
        }
    };
    QComboBox voivodships, poviats, communes;
    FillAdministrativeCombos(&voivodships, &poviats, &communes, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(Items(voivodships), (QStringList{"mazowieckie", "śląskie"}));
    EXPECT_EQ(poviats.count(), 0);

    // FillCommuneCombo is given the voivodship combo and only the row of the poviat, so a
    // voivodship has to be selected before communes can be filled.
    voivodships.setCurrentIndex(1);
    FillPoviatCombo(1, &poviats, &communes);
    // The second call must find the poviats already held by the voivodship and leave the counter
    // at 1.
    FillPoviatCombo(1, &poviats, &communes);
    EXPECT_EQ(poviatReads, 1);
    EXPECT_EQ(Items(poviats), QStringList{"powiat 24"});
    poviats.setCurrentIndex(0);
    FillCommuneCombo(0, &voivodships, false, &communes);
    EXPECT_EQ(VisibleItems(communes), (QStringList{"Gmina1 (miejska)", "Gmina3 (miejsko-wiejska)"}));
    communes.setCurrentIndex(1);
    EXPECT_EQ(ChosenCommune(&voivodships, &poviats, &communes)->kind, 3);
    // Asking for the parts shows all four communes out of those already loaded, without reading
    // them again.
    FillCommuneCombo(0, &voivodships, true, &communes);
    EXPECT_EQ(VisibleItems(communes).size(), 4);
    EXPECT_EQ(communeReads, 1);

    // An address editor showing a stored commune.
    const TPoviatPtr poviat = slaskie->poviats[0];
    // The stored beans are passed from the innermost outwards: commune, poviat, voivodship.
    // communes[1] is the one of kind 3, as the kinds were added in the order 1, 3, 4, 5.
    FillAdministrativeCombos(&voivodships, &poviats, &communes, false, poviat->communes[1], poviat, slaskie);
    EXPECT_EQ(voivodships.currentText(), QStringLiteral("śląskie"));
    EXPECT_EQ(poviats.currentText(), QStringLiteral("powiat 24"));
    EXPECT_EQ(communes.currentText(), QStringLiteral("Gmina3 (miejsko-wiejska)"));
    EXPECT_EQ(AdministrativeSelection().commune, poviat->communes[1]);

    // Voivodship and poviat names match regardless of case. For a commune a part of the name is
    // enough: "mina4" finds "Gmina4", which is communes[2]. Without a match the result is null.
    EXPECT_EQ(MatchVoivodshipName(QStringLiteral("ŚLĄSKIE")), slaskie);
    EXPECT_EQ(MatchPoviatName(QStringLiteral("Powiat 24"), slaskie->poviats), poviat);
    EXPECT_EQ(MatchCommuneName(QStringLiteral("mina4"), poviat->communes), poviat->communes[2]);
    EXPECT_EQ(MatchCommuneName(QStringLiteral("nic"), poviat->communes), nullptr);
}

// The codes that came with the 2015 catalogue (ids 4071 to 4209) are not
// offered for 2014 and earlier.
TEST_F(ComboHelpersTest, TheWasteCodeTreeFollowsTheCatalogueOfTheYear)
{
    auto code = [](int id, int level, const char *text) {
        auto c = Bean<TWasteCode>(id);
        c->level = level;
        c->code = QString::fromLatin1(text);
        return c;
    };
    // Ids 4071 and 4209 are the two ends of the range and 4000 and 4210 lie outside it, so an
    // error at either limit shows. The level 3 code, id 9000, is expected in neither year.
    CachedWasteCodeList() = {code(1, 0, "01"),           code(2, 1, "01 01"),       code(4000, 2, "01 01 01"),
                             code(4071, 2, "01 01 80"),  code(4209, 2, "01 01 81"), code(4210, 2, "01 01 99"),
                             code(9000, 3, "01 01 99a"), code(3, 0, "02"),          code(4, 1, "02 01")};
    auto codesOf = [](QTreeWidget &tree) {
        QStringList codes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            codes << (*it)->data(0, TreeCodeRole).toString();
        return codes;
    };
    QTreeWidget tree;
    WorkingContext().CurrentPeriod = NewPeriod(2014);
    BuildWasteCodeTree(tree);
    EXPECT_EQ(codesOf(tree), (QStringList{"01", "01 01", "01 01 01", "01 01 99", "02", "02 01"}));
    WorkingContext().CurrentPeriod = NewPeriod(2015);
    // The same tree is filled again, so the rows for 2014 have to be removed first; otherwise
    // there would be four top-level items instead of two.
    BuildWasteCodeTree(tree);
    EXPECT_EQ(codesOf(tree),
              (QStringList{"01", "01 01", "01 01 01", "01 01 80", "01 01 81", "01 01 99", "02", "02 01"}));
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->childCount(), 4);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(1)->data(0, TreeIdRole).toInt(), 4071);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(1)->data(0, TreeLevelRole).toInt(), 2);
}

TEST_F(ComboHelpersTest, DatePickersAreLimitedToTheWorkingPeriod)
{
    // The current time is passed in, which keeps the expected dates independent of the day the
    // test runs.
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
    struct TCase
    {
        int year;
        int mode;
        QDate shown;
    };
    // Mode 0 shows today if it lies within the period and the first day otherwise, as for 2023.
    // Mode 1 shows the first day and mode 2 the last.
    for (const TCase &c : {TCase{2024, 0, QDate(2024, 3, 15)}, TCase{2024, 1, QDate(2024, 1, 1)},
                           TCase{2024, 2, QDate(2024, 12, 31)}, TCase{2023, 0, QDate(2023, 1, 1)}}) {
        SCOPED_TRACE(c.year * 10 + c.mode);
        WorkingContext().CurrentPeriod = NewPeriod(c.year);
        QDateEdit picker;
        // This date lies outside both periods, so the date shown afterwards must come from the
        // call.
        picker.setDate(QDate(2001, 5, 5));
        LimitPickerToPeriod(&picker, c.mode, now);
        EXPECT_EQ(picker.date(), c.shown);
        EXPECT_EQ(picker.minimumDate(), QDate(c.year, 1, 1));
        EXPECT_EQ(picker.maximumDate(), QDate(c.year, 12, 31));
    }
    QDateEdit picker;
    picker.setDate(QDate(2023, 6, 1));
    // The working period is still 2023 from the last case, and the range expected here reaches one
    // year further on both sides. A date already inside it is kept.
    LimitPickerToBdoRange(&picker);
    EXPECT_EQ(picker.minimumDate(), QDate(2022, 1, 1));
    EXPECT_EQ(picker.maximumDate(), QDate(2024, 12, 31));
    EXPECT_EQ(picker.date(), QDate(2023, 6, 1));
}

TEST_F(ComboHelpersTest, LookupEditsCompleteLookupTextsAndTownsOfAPostalCode)
{
    // Reads the model behind the completer, so the edit must have been given a completer by one of
    // the fill functions first.
    auto completions = [](const QLineEdit &edit) {
        QStringList texts;
        const QAbstractItemModel *model = edit.completer()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    };
    TDepartmentList departments{Bean<TDepartment>(1)};
    departments[0]->name = QStringLiteral("Huta");
    QLineEdit edit;
    // Filling the edit also has to clear the text left from earlier use.
    edit.setText(QStringLiteral("stare"));
    FillLookupEdit(&edit, departments);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(completions(edit), QStringList{departments[0]->GetLookupText()});

    QStringList asked;
    AdministrativeLoaders().postalCode = [&asked](const QString &code, TPnaList &rows) {
        asked << code;
        for (const char *town : {"Warszawa", "Ząbki"}) {
            rows.push_back(Bean<TPna>(int(rows.size()) + 1));
            rows.back()->city = QString::fromUtf8(town);
        }
    };
    // The spaces around the code must be gone before the loader is asked.
    FillPostalCodeLookup(QStringLiteral(" 00-950 "), &edit);
    EXPECT_EQ(asked, QStringList{"00-950"});
    EXPECT_EQ(completions(edit), (QStringList{"Warszawa", "Ząbki"}));
    EXPECT_EQ(PostalCodeRows().size(), 2u);
    // An incomplete code is not looked up, so the count of requests stays at 1. The towns of the
    // previous code must still go, or they would be offered for the wrong one.
    FillPostalCodeLookup(QStringLiteral("00-95"), &edit);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(PostalCodeRows().empty());
    EXPECT_TRUE(completions(edit).isEmpty());

    QLabel label;
    ShowBeanInLabel(&label, departments[0].get());
    EXPECT_EQ(label.text(), QStringLiteral("Huta"));
    ShowBeanInLabel(&label, nullptr);
    EXPECT_EQ(label.text(), QStringLiteral("-"));
    EXPECT_EQ(label.toolTip(), QString());

    TWasteCode code;
    code.code = QStringLiteral("02 01 ex");
    code.description = QStringLiteral("Odpady dawne");
    ShowExCodeHint(&label, code);
    EXPECT_EQ(label.toolTip(), QStringLiteral("02 01 ex\nOdpady dawne"));
}

// The fillers of the fee, invoice and communal screens and the part-number name.
TEST_F(ComboHelpersTest, FeeInvoiceAndCommunalFillers)
{
    auto &plants = CachedList<TPlant>(clkPlants);
    for (int id : {21, 22, 23}) {
        plants.push_back(Bean<TPlant>(id));
        plants.back()->shortname = QStringLiteral("I%1").arg(id);
        plants.back()->kind = id == 22 ? 1 : 0;
    }
    // The last argument picks the kind: 0 gives plants 21 and 23, 1 gives plant 22. Plant 23 is
    // third in the cached list but second in the returned one, so row 2 has to be mapped through
    // the returned list.
    const TPlantList processing = PopulatePlantCombo(&combo, true, 0);
    EXPECT_EQ(Items(combo), (QStringList{"Brak", "I21", "I23"}));
    combo.setCurrentIndex(2);
    EXPECT_EQ(ComboBean(&combo, processing)->Id, 23);
    PopulatePlantCombo(&combo, false, 1);
    EXPECT_EQ(Items(combo), QStringList{"I22"});
    // No plant has kind 2; with this value the filler leaves nothing out and returns all three.
    EXPECT_EQ(PopulatePlantCombo(&combo, false, 2).size(), 3u);

    // Fee installations: kind 1 is the cached list 16; only the height is fitted.
    CachedList<TFeePlant>(clkFeePlantsKind1).push_back(Bean<TFeePlant>(41));
    CachedList<TFeePlant>(clkFeePlantsKind1).back()->name = QStringLiteral("Kocioł");
    QComboBox feePlants;
    PopulateFeePlantCombo(&feePlants, 1);
    EXPECT_EQ(Items(feePlants), QStringList{"Kocioł"});
    EXPECT_FALSE(feePlants.property("dropDownWidth").isValid());
    EXPECT_EQ(feePlants.property("dropDownHeight").toInt(), ComboItemHeight + 1);

    TCommuneInfo commune;
    commune.agglomerations.push_back(Bean<TAgglomeration>(51));
    commune.agglomerations.back()->name = QStringLiteral("Aglomeracja Ełk");
    PopulateAgglomerationCombo(&combo, &commune);
    EXPECT_EQ(Items(combo), (QStringList{"Brak", "Aglomeracja Ełk"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    CachedVatGtuList() = {Bean<TVatGtu>(1)};
    CachedVatGtuList()[0]->name = QStringLiteral("GTU_01");
    PopulateVatGtuCombo(&combo);
    EXPECT_EQ(Items(combo), (QStringList{"brak", "GTU_01"}));

    // This has to run while the list of rates is still empty, because that is the case that
    // throws.
    EXPECT_THROW(FirstVatRate(), EAppError);
    auto &rates = CachedList<TVatRate>(clkVatRates);
    for (int id : {9001, 9010}) {
        rates.push_back(Bean<TVatRate>(id));
        rates.back()->description = id == 9010 ? QStringLiteral("zw.") : QStringLiteral("23%");
    }
    EXPECT_EQ(FirstVatRate()->Id, 9001);
    EXPECT_EQ(ExemptVatRate()->description, QStringLiteral("zw."));
    PopulateVatRateCombo(&combo);
    EXPECT_EQ(Items(combo), (QStringList{"23%", "zw."}));

    auto &parts = CachedList<TPartNr>(clkPartNrs);
    auto part = [](const char *name) {
        auto p = Bean<TPartNr>(0);
        p->name = QString::fromLatin1(name);
        return p;
    };
    // The lowest free number is taken, not the highest plus one: 001 and 002 lead to 003, but 002
    // alone leads to 001.
    parts = {part("Partia 001"), part("Partia 002")};
    EXPECT_EQ(NextFreePartNrName(), QStringLiteral("Partia 003"));
    parts = {part("Partia 002")};
    EXPECT_EQ(NextFreePartNrName(), QStringLiteral("Partia 001"));
}

TEST_F(ComboHelpersTest, EngineAndShipmentTreesHangEntriesUnderTheirRoot)
{
    auto entry = [](int id, int level, const char *code) {
        auto e = Bean<TWasteMovingCatalog>(id);
        e->level = level;
        e->code = QString::fromLatin1(code);
        return e;
    };
    // The first entry has level 1 but no root before it, so it is dropped. A11 has level 2 and
    // still hangs directly under A beside A1, which gives A two children.
    CachedList<TWasteMovingCatalog>(clkWasteMovingCatalog) = {entry(2, 1, "orphan"), entry(3, 0, "A"),
                                                              entry(4, 1, "A1"), entry(5, 2, "A11"), entry(6, 0, "B")};
    QTreeWidget tree;
    BuildWasteMovingTree(tree);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(1)->data(0, TreeIdRole).toInt(), 5);
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 0);

    auto engine = [](int id, int level) {
        auto e = Bean<TMobileEngine>(id);
        e->level = level;
        e->name = QStringLiteral("E%1").arg(id);
        return e;
    };
    CachedMobileEngineList() = {engine(1, 0), engine(2, 1), engine(3, 0)};
    // The tree still holds the rows of the waste catalogue, and the builder has to clear them to
    // end up with two roots.
    BuildEngineTree(tree);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->data(0, TreeIdRole).toInt(), 2);
}
