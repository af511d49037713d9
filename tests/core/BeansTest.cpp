/*
 * Checks the rules the entity classes carry themselves: the texts shown for them, flags that
 * depend on the year, sort orders, and small calculations and comparisons. Most tests build beans
 * in memory, often from a table of cases, and compare the results directly. A few rules read state
 * kept outside the entity, namely the current period of the working context and the decree marker,
 * and the tests that set these reset them at the end. The last part covers references that hold
 * only an id until the bean is used.
 */
#include "BeanTestHelpers.h"
#include "BeansUnit.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {
// Only the name is filled, because the year rules tested here take the year from it.
TPeriodPtr Period(const char *name)
{
    return MakeBean<TPeriod>(0, [&](TPeriod &p) { p.period_name = S(name); });
}

// A template, so that it serves each class with these five fields, whatever the class derives
// from.
template <typename T>
void SetAddress(T &bean, const char *street, const char *house, const char *flat, const char *postal, const char *city)
{
    bean.street = S(street);
    bean.house_nr = S(house);
    bean.flat_nr = S(flat);
    bean.postal_code = S(postal);
    bean.city = S(city);
}
} // namespace

TEST(Entities, FixedTextWidthsCutLongerInput)
{
    // Longer input is cut without an error. The tax number keeps 20 characters, so "PL
    // 123-456-78-90 and more" ends after "and".
    TContrahent c;
    c.short_name = QString(25, u'x');
    c.nip = QStringLiteral("PL 123-456-78-90 and more");
    c.postal_code = QStringLiteral("00-950x");
    EXPECT_EQ(c.short_name.text(), QString(20, u'x'));
    EXPECT_EQ(c.nip.text(), QStringLiteral("PL 123-456-78-90 and"));
    EXPECT_EQ(c.postal_code.text(), QStringLiteral("00-950"));

    TKeo keo;
    keo.number = QString(40, u'7');
    EXPECT_EQ(keo.number.size(), 30);
    TPeriod period;
    period.period_name = QString(21, u'2');
    EXPECT_EQ(period.period_name.size(), 20);
    TBean bean;
    EXPECT_EQ(bean.Id, 0);
    // A new bean has id 0 and none of its state flags set.
    EXPECT_FALSE(bean.Selected || bean.Loaded || bean.Modified || bean.Deleted || bean.Removed);
    bean.CreatedBy = QString(60, u'u');
    EXPECT_EQ(bean.CreatedBy.size(), 50);
    EXPECT_EQ(bean.GetDescription(), "");
}

TEST(Entities, CommuneDisplayNameByKind)
{
    // Kinds 1 to 5 add a bracketed suffix; a kind outside that range, here 0 and 6, leaves the
    // bare name.
    const std::pair<int, const char *> cases[] = {
        {1, "Nowa Wieś (miejska)"}, {2, "Nowa Wieś (wiejska)"},        {3, "Nowa Wieś (miejsko-wiejska)"},
        {4, "Nowa Wieś (miasto)"},  {5, "Nowa Wieś (obszar wiejski)"}, {0, "Nowa Wieś"},
        {6, "Nowa Wieś"},
    };
    for (const auto &[kind, text] : cases) {
        TCommune commune;
        commune.name = S("Nowa Wieś");
        commune.kind = kind;
        EXPECT_EQ(commune.GetDisplayName(), S(text)) << kind;
    }
    // Without a linked commune the text is empty; with one it is the commune's own display name.
    TCommuneInfo info;
    EXPECT_EQ(info.GetDisplayName(), "");
    info.commune = std::make_shared<TCommune>();
    info.commune->name = S("Ełk");
    info.commune->kind = 1;
    EXPECT_EQ(info.GetDisplayName(), S("Ełk (miejska)"));
}

TEST(Entities, KeoTextsFollowTheLinkedBdoCard)
{
    // The card's own values are filled first, so each later check shows which of them a linked BDO
    // card overrides.
    TKeo keo;
    keo.number = S("12/KEO/2024");
    keo.is_ex = true;
    keo.ex_description = S("własny");
    keo.produce = true;
    EXPECT_EQ(keo.GetDisplayName(), S("12/KEO/2024"));
    EXPECT_EQ(keo.GetDescription(), S("12/KEO/2024"));
    EXPECT_EQ(keo.EffectiveNumber(), S("12/KEO/2024"));

    // A KEOK card whose number BDO has not given yet.
    keo.bdo_keok = std::make_shared<TBdoKeok>();
    keo.bdo_keok->collect = true;
    // A linked card without a number gives this prompt in place of the card's own number, while
    // the description is simply empty.
    EXPECT_EQ(keo.GetDisplayName(), S("Odśwież KEOK"));
    EXPECT_EQ(keo.EffectiveNumber(), S("Odśwież KEOK"));
    EXPECT_EQ(keo.GetDescription(), "");
    // The linked card's flag counts even when it is false and the card's own flag is true.
    EXPECT_FALSE(keo.EffectiveIsEx());
    EXPECT_TRUE(keo.EffectiveCollect());
    EXPECT_TRUE(keo.EffectiveProduce()) << "a KEOK card has no produce flag";

    keo.bdo_keok->number = S("KEOK/2024/000123");
    // The display name is cut to the first five characters of the BDO number; the effective number
    // keeps it whole.
    EXPECT_EQ(keo.GetDisplayName(), S("KEOK/"));
    EXPECT_EQ(keo.EffectiveNumber(), S("KEOK/2024/000123"));

    // A BDO KEO card wins over the KEOK card.
    keo.bdo_keo = std::make_shared<TBdoKeo>();
    keo.bdo_keo->number = S("KEO/2024/98765");
    keo.bdo_keo->ex_description = S("z BDO");
    EXPECT_EQ(keo.GetDisplayName(), S("KEO/2"));
    EXPECT_EQ(keo.GetDescription(), S("KEO/2024/98765"));
    EXPECT_EQ(keo.EffectiveNumber(), S("KEO/2024/98765"));
    EXPECT_EQ(keo.EffectiveExDescription(), S("z BDO"));
    // This kind of linked card has a produce flag of its own, and it is not set, so the card's own
    // true no longer counts.
    EXPECT_FALSE(keo.EffectiveProduce());
    // The KEOK card is still linked with its collect flag set, but it is no longer asked.
    EXPECT_FALSE(keo.EffectiveCollect());

    TKezseie kez;
    kez.number = S("3/ZSEiE/2024");
    EXPECT_EQ(kez.GetDisplayName(), S("3/ZSEiE/2024"));
    kez.bdo_kez = std::make_shared<TBdoKez>();
    kez.bdo_kez->number = S("KEZSEIE/2024/1");
    // The same five-character cut applies to this type of card.
    EXPECT_EQ(kez.GetDisplayName(), S("KEZSE"));
    EXPECT_EQ(kez.EffectiveNumber(), S("KEZSEIE/2024/1"));
}

TEST(Entities, ContractorAndDepartmentTexts)
{
    // The kind decides which texts are used: 0 shows the tax number in the lookup text, 1 shows
    // the address there instead, and 2 takes the foreign address for description and address
    // block.
    TContrahent firm;
    firm.kind = 0;
    firm.short_name = S("EKO-TRANS");
    firm.longname = S("Eko-Trans sp. z o.o.");
    firm.bdo_number = S("000012345");
    firm.nip = S("5260001246");
    SetAddress(firm, "Długa", "5", "", "00-950", "Warszawa");
    EXPECT_EQ(firm.GetDisplayName(), S("EKO-TRANS"));
    EXPECT_EQ(firm.GetLookupText(), S("EKO-TRANS BDO: 000012345 NIP: 5260001246"));
    // The parts are separated by a bare carriage return, and the blank before the flat number
    // stays even when there is none.
    EXPECT_EQ(firm.GetDescription(), S("Eko-Trans sp. z o.o.\r00-950 Warszawa\rDługa 5 "));
    // The block uses a full line break, and a slash before the flat number only when there is one.
    EXPECT_EQ(firm.AddressBlock(), S("Długa 5\r\n00-950 Warszawa"));
    firm.flat_nr = S("12");
    EXPECT_EQ(firm.AddressBlock(), S("Długa 5/12\r\n00-950 Warszawa"));

    TContrahent person = firm;
    person.kind = 1;
    // Here the flat number follows a blank, not a slash.
    EXPECT_EQ(person.GetLookupText(), S("EKO-TRANS BDO: 000012345 Adres: Długa 5 12 00-950 Warszawa"));
    person.flat_nr = S("");
    // An empty flat number leaves no double blank in the one-line address, unlike the trailing
    // blank kept in the description.
    EXPECT_EQ(person.AddressLine(), S("Długa 5 00-950 Warszawa"));

    TContrahent foreign = firm;
    foreign.kind = 2;
    foreign.foreign_address = S("Hauptstr. 1, Berlin");
    // A foreign contractor's description uses a line feed between its parts, and the domestic
    // address fields still filled from the copy are ignored.
    EXPECT_EQ(foreign.GetDescription(), S("Eko-Trans sp. z o.o.\nHauptstr. 1, Berlin"));
    EXPECT_EQ(foreign.AddressBlock(), S("Hauptstr. 1, Berlin"));
    EXPECT_EQ(foreign.GetLookupText(), S("EKO-TRANS BDO: 000012345 NIP: 5260001246"));
    // Nothing is shown for a number the contractor has not got.
    TContrahent unlinked = firm;
    unlinked.bdo_number = S("");
    EXPECT_EQ(unlinked.GetLookupText(), S("EKO-TRANS NIP: 5260001246"));
    // Nor for blanks alone (a padded column), and a name alone stays bare.
    unlinked.nip = S("   ");
    EXPECT_EQ(unlinked.GetLookupText(), S("EKO-TRANS"));

    TContrahentDep dep;
    dep.name = S("Magazyn");
    dep.bdo_number = S("000012345-1");
    SetAddress(dep, "Polna", "1", "", "05-800", "Pruszków");
    // The display name starts with the first four characters of the BDO number.
    EXPECT_EQ(dep.GetDisplayName(), S("0000 Magazyn"));
    EXPECT_EQ(dep.GetLookupText(), S("Magazyn   BDO: 000012345-1   Adres: Polna 1\r\n05-800 Pruszków"));

    TDepartment own;
    own.name = S("Zakład 1");
    own.bdo_number = S("MPD-77");
    SetAddress(own, "Leśna", "3", "2", "30-001", "Kraków");
    EXPECT_EQ(own.GetLookupText(), S("Zakład 1   BDO: MPD-77   Adres: Leśna 3/2\r\n30-001 Kraków"));

    // The same layout as a contractor's description, with its trailing blank for the missing flat
    // number.
    TCompany company;
    company.shortname = S("ABC");
    company.longname = S("ABC S.A.");
    SetAddress(company, "Leśna", "3", "", "30-001", "Kraków");
    EXPECT_EQ(company.GetDisplayName(), S("ABC"));
    EXPECT_EQ(company.GetDescription(), S("ABC S.A.\r30-001 Kraków\rLeśna 3 "));
}

TEST(Entities, CatalogueTexts)
{
    TWasteCode code;
    code.code = S("15 01 10*");
    code.level = 2;
    code.description = QString(70, u'o');
    code.description_2015 = S("Opakowania zawierające pozostałości substancji niebezpiecznych");
    EXPECT_EQ(code.GetDisplayName(), S("15 01 10*"));
    // The lookup text drops the blanks inside the code and is cut at 70 characters in all:
    // "150110* " takes 8, which leaves 62 for the description.
    EXPECT_EQ(code.GetLookupText(), S("150110* ") + QString(62, u'o'));
    code.level = 1;
    // The text is given at level 2 but not at level 1.
    EXPECT_EQ(code.GetLookupText(), "");
    // The newer description applies in 2015 but not in 2014, and also when there is no period at
    // all.
    EXPECT_EQ(code.DescriptionForPeriod(Period("2014").get()), QString(70, u'o'));
    EXPECT_EQ(code.DescriptionForPeriod(Period("2015").get()), code.description_2015);
    EXPECT_EQ(code.DescriptionForPeriod(nullptr), code.description_2015) << "no period chosen";
    // GetDescription takes its period from the shared working context.
    WorkingContext().CurrentPeriod = Period("2010");
    EXPECT_EQ(code.GetDescription(), QString(70, u'o'));
    // The context outlives the test, so the period is taken out again for the tests that follow.
    WorkingContext().CurrentPeriod.reset();

    TRecyclingMethod r;
    r.symbol = S("R12");
    r.description_2013 = S("Wymiana odpadów");
    r.combo_html_2013 = S("<b>R12</b><IND x=\"35\">Wymiana<IND x=\"35\">x");
    EXPECT_EQ(r.GetDescription(), S("R12\rWymiana odpadów"));
    // The symbol, a blank and the combo text, from which only the first indent mark is removed;
    // the second one stays.
    EXPECT_EQ(r.GetLookupText(), S("R12 <b>R12</b>Wymiana<IND x=\"35\">x"));

    TProduct product;
    product.name = S("Złom stalowy");
    EXPECT_EQ(product.GetDescription(), S("Złom stalowy"));
    // Once a waste code is linked, its code follows the name in brackets.
    product.wastecode = std::make_shared<TWasteCode>(code);
    EXPECT_EQ(product.GetDescription(), S("Złom stalowy (15 01 10*)"));
    EXPECT_EQ(product.GetLookupText(), product.GetDescription());
    EXPECT_FALSE(product.IsZseie());

    TNewPartNr part;
    part.name = S("P1");
    // Shown for a part without a plant; with a plant and a method, their short name and symbol
    // take this place.
    EXPECT_EQ(part.GetDisplayName(), S("P1 poza inst."));
    part.plant = std::make_shared<TPlant>();
    part.plant->shortname = S("Sortownia");
    part.recycling_method = std::make_shared<TRecyclingMethod>(r);
    EXPECT_EQ(part.GetDisplayName(), S("P1 Sortownia R12"));

    TSoil soil;
    soil.soil_number = S("123/4");
    soil.soil_geodetic = S("0007");
    EXPECT_EQ(soil.GetDescription(), S("Numer działki: 123/4\rObręb: 0007"));

    TFeeSubstance substance;
    substance.code = S("12");
    substance.description = S("Pył");
    EXPECT_EQ(substance.GetDisplayName(), S("12. Pył"));

    TContractAddress address;
    address.city = S("Gdańsk");
    address.street = S("Morska");
    address.house_nr = S("8");
    EXPECT_EQ(address.GetDisplayName(), S("Gdańsk, Morska 8"));
    // The flat number is added after a slash only when it is filled.
    address.flat_nr = S("4");
    EXPECT_EQ(address.GetDisplayName(), S("Gdańsk, Morska 8/4"));
}

TEST(Entities, BdoCompanyDisplayNameFallsBackToRegistrationNumber)
{
    TBdoCompany company;
    company.registration_number = S("000098765");
    // A name of blanks counts as missing, so the registration number is shown.
    company.name = S("   ");
    EXPECT_EQ(company.GetDisplayName(), S("000098765"));
    EXPECT_EQ(company.GetDescription(), S("000098765"));
    company.name = S("Firma");
    EXPECT_EQ(company.GetDisplayName(), S("Firma"));
    TBdoDepartment place;
    place.registration_number = S("000098765-2");
    EXPECT_EQ(place.GetDisplayName(), S("000098765-2"));
}

TEST(Entities, BdoAddressParts)
{
    // The address arrives as one text of labelled parts separated by commas, and each getter cuts
    // out its own part.
    const QString full = S("Województwo: MAZOWIECKIE, Powiat: pruszkowski, Gmina: Michałowice (gmina wiejska), "
                           "Miejscowość: Opacz-Kolonia, Ulica: Mazowiecka 12/3, Kod pocztowy: 05-816");
    TBdoCompany company;
    company.address = full;
    company.building_number = S("12");
    company.local_number = S("3");
    EXPECT_EQ(company.AddressVoivodship(), S("MAZOWIECKIE"));
    EXPECT_EQ(company.AddressPoviat(), S("pruszkowski"));
    EXPECT_EQ(company.AddressCommune(), S("Michałowice ")) << "cut before the mark, the blank stays";
    EXPECT_EQ(company.AddressCity(), S("Opacz-Kolonia"));
    // The street is cut where the house number starts: "Mazowiecka 12/3" with building 12 leaves
    // "Mazowiecka ", blank included.
    EXPECT_EQ(company.AddressStreet(), S("Mazowiecka "));

    // Each case gives the address text, the two numbers stored apart from it, and the parts
    // expected from the three getters.
    struct Case
    {
        const char *address;
        const char *building;
        const char *local;
        const char *city;
        const char *commune;
        const char *street;
    };
    const Case cases[] = {
        // Without diacritics, an urban commune keeps its name whole.
        {"Województwo: ŚLĄSKIE, Powiat: Katowice, Gmina: Katowice (gmina miejska), Miejscowosc: Katowice, "
         "Ulica: Chorzowska 5, Kod pocztowy: 40-101",
         "5", "", "Katowice", "Katowice (gmina miejska)", "Chorzowska "},
        // A house number that the street does not hold keeps the street whole.
        {"Województwo: ŁÓDZKIE, Powiat: łódzki wschodni, Gmina: Koluszki, Miejscowość: Koluszki, "
         "Ulica: Kolejowa, Kod pocztowy: 95-040",
         "7", "", "Koluszki", "Koluszki", "Kolejowa"},
        // No house number: the street is not cut.
        {"Województwo: PODLASKIE, Powiat: Białystok, Gmina: Białystok, Miejscowość: Białystok, "
         "Ulica: Lipowa 1, Kod pocztowy: 15-001",
         "", "", "Białystok", "Białystok", "Lipowa 1"},
        // A text without the labels gives empty parts.
        {"ul. Prosta 1, 00-001 Warszawa", "1", "", "", "", ""},
    };
    for (const auto &c : cases) {
        TBdoDepartment place;
        place.address = S(c.address);
        place.building_number = S(c.building);
        place.local_number = S(c.local);
        EXPECT_EQ(place.AddressCity(), S(c.city)) << c.address;
        EXPECT_EQ(place.AddressCommune(), S(c.commune)) << c.address;
        EXPECT_EQ(place.AddressStreet(), S(c.street)) << c.address;
    }
}

TEST(Entities, PeriodRules)
{
    // Expected results of the year rules for one period name.
    struct Case
    {
        const char *name;
        int year, era, eraShort, scheme;
        bool is2012, inRange;
    };
    // The years stand on both sides of each change. The era goes from 0 to 1 in 2011, to 2 in
    // 2015, to 3 in 2019 and to 4 in 2020; 2007 also gives 4. The short era has only the steps at
    // 2011 and 2013. The report scheme is 0 for 2009 to 2012, 1 for 2013 to 2026 and 2 outside
    // those years, where the range check fails as well.
    const Case cases[] = {
        {"2007", 2007, 4, 2, 2, false, false}, {"2008", 2008, 0, 0, 2, false, false},
        {"2009", 2009, 0, 0, 0, false, true},  {"2010", 2010, 0, 0, 0, false, true},
        {"2011", 2011, 1, 1, 0, false, true},  {"2012", 2012, 1, 1, 0, true, true},
        {"2013", 2013, 1, 2, 1, false, true},  {"2014", 2014, 1, 2, 1, false, true},
        {"2015", 2015, 2, 2, 1, false, true},  {"2018", 2018, 2, 2, 1, false, true},
        {"2019", 2019, 3, 2, 1, false, true},  {"2020", 2020, 4, 2, 1, false, true},
        {"2026", 2026, 4, 2, 1, false, true},  {"2027", 2027, 4, 2, 2, false, false},
    };
    for (const auto &c : cases) {
        const auto period = Period(c.name);
        EXPECT_EQ(PeriodYear(*period), c.year) << c.name;
        EXPECT_EQ(PeriodEra(*period), c.era) << c.name;
        EXPECT_EQ(PeriodEraShort(*period), c.eraShort) << c.name;
        EXPECT_EQ(PeriodReportScheme(*period), c.scheme) << c.name;
        EXPECT_EQ(IsPeriod2012(*period), c.is2012) << c.name;
        EXPECT_EQ(IsPeriodYearInRange(*period), c.inRange) << c.name;
    }
}

TEST(Entities, WasteCodeDecreeRulesByYear)
{
    // The decree types a code has, the year asked about, and the three answers expected.
    struct Case
    {
        const char *year;
        std::initializer_list<int> types;
        bool list, type1, rd;
    };
    // Types 2 and 3 overlap in 2016: type 2 still counts then but not in 2017, and type 3 counts
    // then but not in 2015. Type 1 counts in 2016 and not in 2017. Of the types behind the last
    // flag, 6 counts in 2012 and 2018 but not in 2010 or 2019, where 7 counts.
    const Case cases[] = {
        {"2015", {2}, true, false, false},  {"2016", {2}, true, false, false},     {"2016", {3}, true, false, false},
        {"2017", {2}, false, false, false}, {"2017", {3}, true, false, false},     {"2015", {3}, false, false, false},
        {"2016", {1}, false, true, false},  {"2017", {1}, false, false, false},    {"2010", {5}, false, false, true},
        {"2010", {6}, false, false, false}, {"2012", {6}, false, false, true},     {"2015", {4}, false, false, true},
        {"2016", {0}, false, false, true},  {"2018", {0, 5}, false, false, false}, {"2018", {6}, false, false, true},
        {"2019", {6}, false, false, false}, {"2019", {7}, false, false, true},
    };
    for (const auto &c : cases) {
        TWasteCode code;
        for (int type : c.types) {
            // The position in the array is the decree type, so the order of the flags must not
            // change and a type has to lie between 0 and 7.
            bool *flags[] = {&code.has_decree_type_0, &code.has_decree_type_1, &code.has_decree_type_2,
                             &code.has_decree_type_3, &code.has_decree_type_4, &code.has_decree_type_5,
                             &code.has_decree_type_6, &code.has_decree_type_7};
            *flags[type] = true;
        }
        const auto period = Period(c.year);
        // Names the first type only, which is enough to find the failing case.
        const std::string label = std::string(c.year) + " type " + std::to_string(*c.types.begin());
        EXPECT_EQ(code.HasListDecreeForYear(*period), c.list) << label;
        EXPECT_EQ(code.HasType1DecreeForYear(*period), c.type1) << label;
        EXPECT_EQ(code.HasRdDecreeForYear(*period), c.rd) << label;
    }

    TWasteCode code;
    // Ids 1 to 4 get the types 2, 3, 2, 3. So 2015 picks the odd ids, 2017 the even ones and 2016
    // all four.
    for (int i = 0; i < 4; ++i)
        code.list_decrees.push_back(MakeBean<TDecree>(i + 1, [i](TDecree &d) { d.decree_type = 2 + i % 2; }));
    EXPECT_EQ(JoinBeanIds(code.ListDecreesForYear(*Period("2015"))), "1,3");
    EXPECT_EQ(JoinBeanIds(code.ListDecreesForYear(*Period("2016"))), "1,2,3,4");
    EXPECT_EQ(JoinBeanIds(code.ListDecreesForYear(*Period("2017"))), "2,4");
}

TEST(Entities, RdDecreesSortAndCountThroughTheMarker)
{
    // A recycling method with nothing but an id, since the sort looks at the id of the method.
    auto method = [](int id) { return MakeBean<TRecyclingMethod>(id); };
    TWasteCode code;
    // id, mark, method, type
    code.rd_decrees_2 = {
        MakeBean<TDecree>(10,
                          [&](TDecree &d) {
                              // This decree will be marked as not applicable, so it goes to the
                              // end of the order and out of the count.
                              d.decree_type = 0;
                              d.recycling_method = method(5);
                          }),
        MakeBean<TDecree>(11,
                          [&](TDecree &d) {
                              d.decree_type = 4;
                              d.recycling_method = method(5);
                          }),
        MakeBean<TDecree>(12,
                          [&](TDecree &d) {
                              // The lowest method id of the five. The decree still sorts behind
                              // the valid ones, which shows that the mark is compared before the
                              // method.
                              d.decree_type = 5;
                              d.recycling_method = method(3);
                          }),
        MakeBean<TDecree>(13,
                          [&](TDecree &d) {
                              // Same mark and method as decrees 9 and 11, so its type alone places
                              // it after them.
                              d.decree_type = 7;
                              d.recycling_method = method(5);
                          }),
        MakeBean<TDecree>(9,
                          [&](TDecree &d) {
                              // Equal to decree 11 in all but the id, and listed after it, so the
                              // last step of the comparison has to bring it forward.
                              d.decree_type = 4;
                              d.recycling_method = method(5);
                          }),
    };
    code.rd_decrees_1 = {MakeBean<TDecree>(20, [](TDecree &d) { d.decree_type = 1; })};
    // Marks as the catalogue side would for a year: type 5 outdated, type 0 not applicable.
    SetDecreeMarker([](TWasteCode &c, const TPeriod *) {
        // The marker writes its verdict into each decree, where the counting and the sorting then
        // find it.
        for (auto &d : c.rd_decrees_2)
            d->mark = d->decree_type == 5 ? dmOutdated : (d->decree_type == 0 ? dmNotApplicable : dmValid);
        for (auto &d : c.rd_decrees_1)
            d->mark = dmNotApplicable;
    });
    const auto period = Period("2016");
    // With true the second list is counted: three valid decrees and one outdated make 4, and the
    // one not applicable is left out. With false the first list is counted, whose only decree is
    // not applicable.
    EXPECT_EQ(code.CountVisibleRdDecrees(period.get(), true), 4);
    EXPECT_EQ(code.CountVisibleRdDecrees(period.get(), false), 0);
    // Valid before outdated before not applicable; then method id; then type
    // rank (4 before 7); then id.
    EXPECT_EQ(JoinBeanIds(code.rd_decrees_2), "9,11,13,12,10");
    // The marker is shared by the whole program, so it is taken out for the tests that follow.
    SetDecreeMarker(nullptr);
}

TEST(Entities, CommunalSubCodesTakeTheLastMatch)
{
    TWasteCode code;
    // Sets the communal flag first and leaves the waste flags to the caller's function.
    auto sub = [](int id, bool communal, std::function<void(TWasteCode &)> set) {
        return MakeBean<TWasteCode>(id, [&](TWasteCode &c) {
            c.communal = communal;
            set(c);
        });
    };
    code.sub_codes = {
        sub(1, true,
            [](TWasteCode &c) {
                c.bio = true;
                c.bio_2016 = true;
            }),
        sub(2, false,
            [](TWasteCode &c) {
                c.package_waste = true;
                c.bio_2018 = true;
            }),
        sub(3, true,
            [](TWasteCode &c) {
                c.construction_waste = true;
                c.package_waste_2016 = true;
            }),
        sub(4, true, [](TWasteCode &c) { c.bio_2016 = true; }),
    };
    // The flags without a year decide here. Code 4 is communal too but has only a flag for 2016,
    // so 3 is the last match.
    EXPECT_EQ(code.LastCommunalSortedSubCode()->Id, 3);
    // Codes 1 and 4 both match, and the later one wins.
    EXPECT_EQ(code.CommunalBio2016SubCode()->Id, 4);
    EXPECT_EQ(code.CommunalBio2018SubCode(), nullptr) << "a code that is not communal does not count";
    EXPECT_EQ(code.CommunalPackage2016SubCode()->Id, 3);
    // Code 3 has the construction flag without a year, which does not count as the one for 2016.
    EXPECT_EQ(code.CommunalConstruction2016SubCode(), nullptr);
}

TEST(Entities, ZseieSymbolsAndKezseieGroupIds)
{
    // A group has no parent, while a subgroup points to its group.
    auto group = MakeBean<TZseie>(90001, [](TZseie &z) { z.description = S("3. Sprzęt IT"); });
    auto sub = MakeBean<TZseie>(90010, [&](TZseie &z) {
        z.description = S("3.1 Komputery");
        z.parent = group;
    });
    EXPECT_EQ(group->GroupSymbol(), S("3."));
    // Without a parent there is no subgroup, so this text is empty rather than a repeat of the
    // group's.
    EXPECT_EQ(group->SubgroupSymbol(), "");
    EXPECT_EQ(sub->GroupSymbol(), S("3."));
    EXPECT_EQ(sub->SubgroupSymbol(), S("3.1"));
    // The group symbol "3." and the subgroup symbol "3.1" joined without a separator.
    EXPECT_EQ(sub->FullSymbol(), S("3.3.1"));
    EXPECT_EQ(sub->GetDisplayName(), S("3.3.1"));
    EXPECT_EQ(sub->GroupDescription(), S("3. Sprzęt IT"));
    EXPECT_EQ(sub->SubgroupDescription(), S("3.1 Komputery"));
    EXPECT_EQ(group->SubgroupDescription(), "");

    // Certain ids carry a fixed group symbol that replaces the one read from the parent's
    // description.
    sub->Id = 90036;
    EXPECT_EQ(sub->GroupSymbol(), S("3A.")) << "whatever the description says";
    sub->Id = 90038;
    EXPECT_EQ(sub->GroupSymbol(), S("3."));
    sub->Id = 90056;
    EXPECT_EQ(sub->GroupSymbol(), S("3B."));

    TKezseie card;
    EXPECT_EQ(card.BdoGroupId(*sub), "") << "no linked BDO card";
    card.bdo_kez = std::make_shared<TBdoKez>();
    for (int i = 0; i < 7; ++i)
        card.bdo_kez->bdo_id_group[i] = QStringLiteral("g%1").arg(i + 1);
    // The leading number of the group symbol picks the part, counted from 1: group 3 takes the
    // entry at index 2. The subgroup still has id 90056 and the symbol "3B." here, which leads to
    // the same part.
    EXPECT_EQ(card.BdoGroupId(*sub), S("g3"));
    group->description = S("7. Inne");
    // Back to an id without a fixed symbol, so that the changed description of the group takes
    // effect.
    sub->Id = 90010;
    EXPECT_EQ(card.BdoGroupId(*sub), "") << "only groups 1 to 6 have a part";
}

TEST(Entities, SortOrdersOfEntityClasses)
{
    // Transfer cards by day: less than a day apart compare equal.
    auto kpo = [](int id, QDateTime date) { return MakeBean<TKpo>(id, [&](TKpo &k) { k.date = date; }); };
    const QDate d(2024, 3, 10);
    // Cards 2 and 4 lie 16 hours apart on one day. The nearest other card is 37 hours after card
    // 2, so it sorts later.
    TKpoList cards = {kpo(1, QDateTime(d.addDays(5), QTime(8, 0))), kpo(2, QDateTime(d, QTime(23, 0))),
                      kpo(3, QDateTime(d.addDays(2), QTime(12, 0))), kpo(4, QDateTime(d, QTime(7, 0)))};
    EXPECT_EQ(TKpo::Compare(*cards[1], *cards[3]), 0);
    EXPECT_GT(TKpo::Compare(*cards[0], *cards[1]), 0);
    // The second argument replaces the comparison by display name; the sort stays stable, so 2
    // keeps its place before 4.
    OrderBeansByDisplayName(cards, TKpo::Compare);
    EXPECT_EQ(JoinBeanIds(cards), "2,4,3,1");

    auto entry = [](int id, QDateTime date, QDateTime transport) {
        return MakeBean<TNewKeoElement>(id, [&](TNewKeoElement &e) {
            e.date = date;
            e.transport_date = transport;
        });
    };
    const QTime midnight(0, 0);
    // The order by transport date has to differ from the order by date, so entry 1 has the latest
    // date and the earliest transport.
    TNewKeoElementList entries = {entry(1, QDateTime(d.addDays(5), midnight), QDateTime(d, midnight)),
                                  entry(2, QDateTime(d.addDays(1), midnight), QDateTime()),
                                  entry(3, QDateTime(d.addDays(3), midnight), QDateTime(d.addDays(9), midnight))};
    OrderBeansByDisplayName(entries, TNewKeoElement::CompareByDate);
    EXPECT_EQ(JoinBeanIds(entries), "2,3,1");
    OrderBeansByDisplayName(entries, TNewKeoElement::CompareByTransportDate);
    // Entry 2 has no transport date and is placed by its own date: 10 March, then 11 March, then
    // 19 March.
    EXPECT_EQ(JoinBeanIds(entries), "1,2,3");

    auto plantType = [](int id, const char *name) {
        return MakeBean<TPlantType>(id, [&](TPlantType &t) { t.name = S(name); });
    };
    TPlantTypeList types = {plantType(1, "inna"), plantType(2, "Sortownia"), plantType(3, "kompostownia"),
                            plantType(4, "Biogazownia")};
    OrderBeansByDisplayName(types, TPlantType::Compare);
    // "inna" goes to the end, although by the alphabet it would stand before "kompostownia"; the
    // others are in name order without regard to case.
    EXPECT_EQ(JoinBeanIds(types), "4,3,2,1");

    auto group = [](int id) { return MakeBean<TFeeSubstanceGroup>(id); };
    TFeeSubstanceGroupList groups = {group(130200), group(130152), group(130260), group(130100)};
    OrderBeansByDisplayName(groups, TFeeSubstanceGroup::Compare);
    // Group 130152 is an exception to the numeric order and stands between 130200 and 130260.
    EXPECT_EQ(JoinBeanIds(groups), "130100,130200,130152,130260");

    auto substance = [](int id, const char *code, int parent, const char *description) {
        return MakeBean<TFeeSubstance>(id, [&](TFeeSubstance &s) {
            s.code = S(code);
            s.parent_id = parent;
            s.description = S(description);
        });
    };
    TFeeSubstanceList substances = {substance(1, "10", 1, "a"), substance(2, "9", 1, "a"), substance(3, "9", 0, "b"),
                                    substance(4, "9", 0, "A")};
    OrderBeansByDisplayName(substances, TFeeSubstance::Compare);
    // Code 9 comes before 10, so codes are compared as numbers and not as text. With equal codes
    // parent 0 comes before 1, and with equal parents the description decides.
    EXPECT_EQ(JoinBeanIds(substances), "4,3,2,1");

    auto summary = [](int id, const char *rate) {
        return MakeBean<TInvoiceSummary>(id, [&](TInvoiceSummary &s) { s.vat_rate = S(rate); });
    };
    TInvoiceSummaryList summaries = {summary(1, "23%"), summary(2, "zw"), summary(3, " 8 %"), summary(4, "5%"),
                                     summary(5, "np")};
    OrderBeansByDisplayName(summaries, TInvoiceSummary::Compare);
    // Rates that hold a number come first, by value and with blanks ignored: 5, 8, 23. The rates
    // in words follow in text order.
    EXPECT_EQ(JoinBeanIds(summaries), "4,3,1,5,2");

    auto payment = [](int id, int definedBy, int ord, const char *name) {
        return MakeBean<TInvoicePaymentType>(id, [&](TInvoicePaymentType &p) {
            p.defined_by = definedBy;
            p.ord_number = ord;
            p.name = S(name);
        });
    };
    TInvoicePaymentTypeList payments = {payment(1, 1, 0, "przelew"), payment(2, 0, 2, "z"), payment(3, 0, 1, "y"),
                                        payment(4, 1, 0, "Gotówka")};
    OrderBeansByDisplayName(payments, TInvoicePaymentType::Compare);
    // Entries with defined_by 0 come first, in the order of their number; the others have equal
    // numbers here and fall back to the name.
    EXPECT_EQ(JoinBeanIds(payments), "3,2,4,1");

    auto person = [](int id, const char *name, const char *surname) {
        return MakeBean<TPerson>(id, [&](TPerson &p) {
            p.name = S(name);
            p.surname = S(surname);
        });
    };
    // With equal first names the surname decides, and Ź sorts after N.
    EXPECT_LT(TPerson::Compare(*person(1, "Anna", "Nowak"), *person(2, "Anna", "Ździebło")), 0);
    EXPECT_NE(TPerson::Compare(*person(1, "anna", "Nowak"), *person(2, "Anna", "Nowak")), 0)
        << "case counts for persons";

    auto carPerson = [](int id, int lp) { return MakeBean<TCarPerson>(id, [&](TCarPerson &p) { p.lp = lp; }); };
    TCarPersonList carPersons = {carPerson(1, 3), carPerson(2, 1), carPerson(3, 2)};
    OrderBeansByDisplayName(carPersons, TCarPerson::Compare);
    EXPECT_EQ(JoinBeanIds(carPersons), "2,3,1");
}

TEST(Entities, TransferCardPrintChecks)
{
    // What the card holds, followed by the answers expected of the two checks.
    struct Case
    {
        bool contrahent;
        int origin, ownerData, transport;
        bool contrahentChosen, carrierChosen;
    };
    // A contractor counts as chosen when one is linked, or when owner data type 1 stands in for it
    // with origin 5, 7 or 14; origin 6 does not allow that. Transport 1 passes with a linked
    // contractor but not where owner data stands in for one. Transport 3 fails even with a linked
    // contractor, as the card names no carrier.
    const Case cases[] = {
        {true, 0, 0, 0, true, true},   {false, 0, 0, 0, false, true}, {false, 5, 1, 2, true, true},
        {false, 14, 1, 0, true, true}, {false, 7, 1, 1, true, false}, {false, 6, 1, 0, false, true},
        {false, 5, 0, 0, false, true}, {true, 0, 0, 1, true, true},   {true, 0, 0, 3, true, false},
    };
    for (const auto &c : cases) {
        TKpo kpo;
        if (c.contrahent)
            kpo.contrahent = std::make_shared<TContrahent>();
        kpo.kpo_origin = c.origin;
        kpo.owner_data_type = c.ownerData;
        kpo.transport_type = c.transport;
        EXPECT_EQ(kpo.ContrahentChosen(), c.contrahentChosen) << c.origin << " " << c.transport;
        EXPECT_EQ(kpo.CarrierChosen(), c.carrierChosen) << c.origin << " " << c.transport;
        // A card is ready only when both checks hold.
        EXPECT_EQ(kpo.ReadyForPrint(), c.contrahentChosen && c.carrierChosen);
    }
}

TEST(Entities, CommuneOwnerDataForTransferCards)
{
    TCommuneInfo info;
    // The value 2 is given to one field alone, so the case that expects 2 shows which field was
    // read.
    info.com_rec_kpo_owner_d_type = 1;
    info.com_given_kpo_owner_d_type = 0;
    info.psz_given_kpo_owner_d_type = 2;
    info.community_kpo_owner_d_type = 1;
    struct Case
    {
        int kpoType, flag, year, expected;
    };
    // The card type chooses the field, and for type 7 the flag does as well: without the flag the
    // answer is 1, with it 0. A type without a rule, such as 0, gives 0.
    const Case cases[] = {
        {5, 0, 2020, 1},  {14, 1, 2020, 1}, {6, 0, 2020, 0}, {13, 1, 2020, 2},
        {15, 1, 2014, 0}, {7, 0, 2020, 1},  {7, 1, 2020, 0}, {0, 0, 2020, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(info.OwnerDataTypeForKpoType(c.kpoType, c.flag, c.year), c.expected) << c.kpoType << " " << c.year;

    SetAddress(info, "Rynek", "1", "", "00-001", "Gmina");
    EXPECT_EQ(info.OwnerAddressBlock(), S("Rynek 1\r\n00-001 Gmina"));
}

TEST(Entities, SmallRulesOfRecords)
{
    TNewKeoElement entry;
    // The entry type decides which single mass field receives the value: 7 given, 9 received, 10
    // community. With another type, such as 3, all three stay zero.
    const std::tuple<int, double, double, double> cases[] = {
        {7, 1.5, 0, 0}, {9, 0, 1.5, 0}, {10, 0, 0, 1.5}, {3, 0, 0, 0}};
    for (const auto &[type, given, received, community] : cases) {
        TNewKeoElement e;
        e.type = type;
        e.SetTypeMass(1.5);
        EXPECT_EQ(e.given_mass, given) << type;
        EXPECT_EQ(e.received_mass, received) << type;
        EXPECT_EQ(e.community_mass, community) << type;
    }

    TBdoKpo kpo;
    kpo.corrected_mass = 2.5;
    kpo.fixed_mass = 1.25;
    EXPECT_EQ(kpo.EffectiveMass(), 2.5);
    // The fixed mass is used only while this flag is set; until then the corrected mass counts,
    // even though a fixed one is filled in.
    kpo.use_fixed_mass = true;
    EXPECT_EQ(kpo.EffectiveMass(), 1.25);

    TCar car;
    EXPECT_FALSE(car.DismantlingStarted());
    // A register entry alone does not mean work has begun. It takes a processing entry linked to
    // it or, as below, at least one part.
    car.keo_element = std::make_shared<TKeoElement>();
    EXPECT_FALSE(car.DismantlingStarted());
    car.keo_element->car_processing = std::make_shared<TKeoElement>();
    EXPECT_TRUE(car.DismantlingStarted());
    TCar withParts;
    withParts.parts.push_back(std::make_shared<TKepManaged>());
    EXPECT_TRUE(withParts.DismantlingStarted());

    TZKepShredderData shredder;
    // Each share is a percentage of the mass: 50 percent of 8 is 4, 25 percent is 2 and 12.5
    // percent is 1. The disposal share was never set and gives 0.
    shredder.Mass = 8;
    shredder.RecyclingPercent = 50;
    shredder.EnergyPercent = 25;
    shredder.OtherProcessesPercent = 12.5;
    shredder.UpdateFractionMasses();
    EXPECT_DOUBLE_EQ(shredder.RecyclingMass, 4);
    EXPECT_DOUBLE_EQ(shredder.EnergyMass, 2);
    EXPECT_DOUBLE_EQ(shredder.OtherProcessesMass, 1);
    EXPECT_DOUBLE_EQ(shredder.DisposalMass, 0);
    // The statement's Mg keep four decimals of mass x share, not a cell's three.
    shredder.Mass = 1.23456;
    shredder.RecyclingPercent = 33.33;
    shredder.UpdateFractionMasses();
    // The product is 0.411478..., which four decimals round to 0.4115; three would give 0.411.
    EXPECT_DOUBLE_EQ(shredder.RecyclingMass, 0.4115);

    TProductFilter filter;
    filter.only_weighed = filter.only_scrap = filter.only_material = true;
    filter.product_type = 1;
    filter.wastecode = std::make_shared<TWasteCode>();
    filter.ClearCriteria();
    EXPECT_FALSE(filter.only_weighed || filter.only_scrap || filter.wastecode);
    // 255 stands for no chosen product type.
    EXPECT_EQ(filter.product_type, 255);
    EXPECT_TRUE(filter.only_material) << "the raw-material flag stays";
}

TEST(Entities, KeoVerifyDifferences)
{
    TKeoVerify v;
    EXPECT_FALSE(v.AnyDifference());
    // The gap of 0.000005 is inside the tolerance, while the 0.00002 tested next is outside it.
    v.collected_mass = 1.000005;
    v.bdo_collected_mass = 1.0;
    EXPECT_FALSE(v.CollectedDiffers()) << "within 0.00001";
    v.collected_mass = 1.00002;
    EXPECT_TRUE(v.CollectedDiffers());
    EXPECT_TRUE(v.AnyDifference());

    TKeoVerify counts;
    // The masses are equal here, so a different number of entries is enough to count as a
    // difference, and it affects only its own group.
    counts.given_count = 2;
    counts.bdo_given_count = 1;
    EXPECT_TRUE(counts.GivenDiffers());
    EXPECT_FALSE(counts.ProcessingDiffers());

    TKeoVerify states;
    states.cannot_be_sent = 4;
    EXPECT_FALSE(states.AnyDifference()) << "entries that cannot be sent do not count";
    states.duplicates = 1;
    EXPECT_TRUE(states.AnyDifference());
    TKeoVerify services;
    // The mass of services is part of the comparison of produced waste.
    services.bdo_produced_services_mass = 0.5;
    EXPECT_TRUE(services.ProducedDiffers());
    TKeoVerify opening;
    opening.initial_mass = 3;
    EXPECT_TRUE(opening.InitialMassDiffers());
}

// A register entry's reference read from its row holds the id alone; used,
// it is the id-only bean a shared pointer held before, made once and shared
// by copies of the entry as a copied pointer is.
TEST(Entities, EntryReferencesReadByIdAreIdOnlyBeansOnUse)
{
    TKeoElement entry;
    // Sets just the number. The reference counts as filled from here on, before any bean exists.
    entry.commune.SetId(7);
    EXPECT_TRUE(entry.commune);
    EXPECT_FALSE(entry.commune == nullptr);
    EXPECT_EQ(IdOf(entry.commune), 7);
    // The first use makes the bean, and later uses have to return this same object.
    TCommune *const made = entry.commune.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Id, 7);
    // The bean knows nothing but its id, and the flag says that its data has not been read.
    EXPECT_FALSE(made->Loaded);
    EXPECT_TRUE(made->name.isEmpty());
    EXPECT_EQ(entry.commune.get(), made);
    // Turning the reference into a shared pointer gives the same bean, not another one with the
    // same id.
    EXPECT_EQ(TCommunePtr(entry.commune).get(), made);
    EXPECT_EQ(entry.commune->Id, 7);

    // A copy made before the bean shares it all the same.
    TKeoElement original;
    original.kpo.SetId(9);
    original.keo.SetId(5);
    // Copied while both references hold only ids, so the copies have to share the place where the
    // bean will appear.
    const TKeoElement copy = original;
    ASSERT_TRUE(copy.kpo);
    EXPECT_EQ(copy.kpo.get(), original.kpo.get());
    // The entry is constant but the bean it refers to is not, so the change is seen through the
    // original as well.
    copy.kpo->number = S("KPO/1/2024");
    EXPECT_EQ(original.kpo->number, S("KPO/1/2024"));
    EXPECT_EQ(IdOf(copy.keo), 5);
    EXPECT_EQ(copy.keo.get(), original.keo.get());
    EXPECT_EQ(original.keo->Id, 5);

    // Assigned, set to another id, moved and cleared as a pointer is.
    auto kpo = std::make_shared<TKpo>();
    kpo->Id = 11;
    original.kpo = kpo;
    EXPECT_EQ(original.kpo.get(), kpo.get());
    EXPECT_TRUE(original.kpo == kpo);
    // Drops the link to the assigned bean instead of renumbering it: the old bean keeps id 11 and
    // the reference makes a new one for 12.
    original.kpo.SetId(12);
    EXPECT_EQ(IdOf(original.kpo), 12);
    EXPECT_NE(original.kpo.get(), kpo.get());
    EXPECT_EQ(kpo->Id, 11);
    TBeanRef<TKpo> moved = std::move(original.kpo);
    // A moved-from reference is empty and does not go on holding the id.
    EXPECT_FALSE(original.kpo);
    EXPECT_EQ(moved->Id, 12);
    moved = nullptr;
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved.get(), nullptr);
    // An empty reference reads as id 0.
    EXPECT_EQ(IdOf(moved), 0);

    // The card read by id, listed in its card's content: the card itself.
    auto card = std::make_shared<TKeo>();
    card->Id = 5;
    auto listed = std::make_shared<TKeoElement>();
    listed->keo.SetId(5);
    // Equal ids are not enough; the entry has to be listed in this very card.
    EXPECT_FALSE(listed->keo.IsListedIn(card.get()));
    ListKeoEntries(card, {listed});
    EXPECT_TRUE(listed->keo.IsListedIn(card.get()));
    // After listing, the reference gives the real card instead of a bean made from the id.
    EXPECT_EQ(listed->keo.get(), card.get());
}

TEST(Entities, BdoTransferCardPartyLinks)
{
    auto registered = [](const char *number) {
        auto company = std::make_shared<TBdoCompany>();
        company->registration_number = S(number);
        return company;
    };
    // For a card with role 0 the receiver is the party that has to be linked.
    TBdoKpo sent;
    sent.role = 0;
    EXPECT_TRUE(sent.PartyLinksStale()) << "receiver kind not set";
    sent.receiver_type = 0;
    sent.contrahent = std::make_shared<TContrahent>();
    sent.contrahent->bdo_number = S("000000001");
    // The link holds as long as the contractor's BDO number equals the registration number of the
    // company on the card.
    sent.receiver_bdo_company = registered("000000001");
    EXPECT_FALSE(sent.PartyLinksStale());
    sent.receiver_bdo_company = registered("000000002");
    EXPECT_TRUE(sent.PartyLinksStale()) << "the linked contractor is another firm by now";

    TBdoKpo received;
    received.role = 2;
    // With role 2 the sender is examined instead, so the receiver type may stay at 255 and the
    // links are in order once the sender type is set.
    received.receiver_type = 255;
    EXPECT_TRUE(received.PartyLinksStale());
    received.sender_type = 1;
    EXPECT_FALSE(received.PartyLinksStale());
}

TEST(Entities, StatusCaptions)
{
    EXPECT_EQ(BdoKpoStatusCaption(0), S("Papierowa"));
    EXPECT_EQ(BdoKpoStatusCaption(7), S("Zrealizowane przejęcie"));
    // Captions exist for 0 to 7; a status outside the known ones gives an empty text and no error.
    EXPECT_EQ(BdoKpoStatusCaption(8), "");
    EXPECT_EQ(EntryStatusCodeCaption(1), S("DW - do wysłania do BDO (nowy wpis)"));
    EXPECT_EQ(EntryStatusCodeCaption(8), S("DA - do aktualizacji w BDO (zmiana lokalna)"));
    // The codes have a gap: 9 has no caption although 8 and 10 do.
    EXPECT_EQ(EntryStatusCodeCaption(9), "");
    // A create BDO never answered: its own state, told apart from a refusal.
    EXPECT_EQ(EntryStatusCodeCaption(10), S("BO - brak odpowiedzi BDO na dodanie (do sprawdzenia)"));
    EXPECT_EQ(EntryStatusCodeCaption(-1), "");
}
