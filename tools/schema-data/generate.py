#!/usr/bin/env python3
"""Writes the built-in data of the schema steps and the catalogue rows of the
supplied database from the public reference data.

    tools/schema-data/generate.py [--data DIR] [--check]

Reads the official tables (fee notices, packaging rates, TERYT) from DIR
(default ../shared/data beside the checkout, see its SOURCES.md) and writes:
- resources/schema-data/<NAME>.txt: one file per resource the schema steps
  load (Windows-1250, CR LF line ends, one SQL value list per line; the
  postal-code register ADM_PNA one 'code;town;commune' line per row);
- the generated part of resources/schema/seed.sql (between the markers
  below): administrative units and the fee dictionaries the rate tables name.

The build never runs this script; run it after changing it or the data, and
commit what it writes. --check only reports whether the files are current.

A rate that the data does not hold is written as NULL, never guessed: the fee
screens show such a year as not supplied. `missing_rates()` lists them.
"""

import argparse
import csv
import os
import sys
from collections import OrderedDict

# The reference data lies beside the checkout: <checkout>/../shared/data.
DEFAULT_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'shared', 'data')

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
RESOURCE_DIR = os.path.join(ROOT, 'resources', 'schema-data')
SEED_FILE = os.path.join(ROOT, 'resources', 'schema', 'seed.sql')
SEED_BEGIN = '-- BEGIN generated catalogues (tools/schema-data/generate.py)'
SEED_END = '-- END generated catalogues'

NULL = 'NULL'


def read_csv(data, name):
    with open(os.path.join(data, name), encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f))


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


# ---------------------------------------------------------------- fee rates

# Fuels of the engine table, in the column order of the fee notices. The ids
# are the ones the spreadsheet formats use.
MOBILE_FUELS = [
    (91000, 'benzyna silnikowa (BS)', 'benzyna'),
    (91001, 'gaz płynny propan-butan (LPG)', 'gaz propan-butan'),
    (91002, 'sprężony gaz ziemny CNG (silniki fabrycznie przystosowane do zasilania gazem)', 'gaz ziemny (s. fabr)'),
    (91003, 'sprężony gaz ziemny CNG (silniki przebudowane)', 'gaz ziemny (s. przeb.)'),
    (91004, 'olej napędowy (ON)', 'olej napędowy'),
    (91005, 'biodiesel (BD)', 'biodiesel'),
]

# Engine kinds: a group row, then its kinds (the notice's lp. numbers), ids
# counting up from 91010 so that every group precedes its kinds and the first
# kind is 91011.
ENGINE_GROUPS = [
    ('Samochody osobowe', range(1, 7)),
    ('Samochody o dopuszczalnej masie całkowitej do 3,5 Mg inne niż osobowe', range(7, 13)),
    ('Pojazdy samochodowe o dopuszczalnej masie całkowitej powyżej 3,5 Mg', range(13, 20)),
    ('Ciągniki rolnicze', range(20, 24)),
    ('Pojazdy wolnobieżne, maszyny i urządzenia', range(24, 28)),
    ('Pojazdy szynowe', range(28, 30)),
    ('Jednostki pływające żeglugi śródlądowej', range(30, 32)),
    ('Inne pojazdy samochodowe do 3,5 Mg i motorowery', range(32, 33)),
]
ENGINE_FIRST_ID = 91010

# Rate-row id blocks: the first id of each year's resource. The blocks of
# 2021 on, the first rows of 2018 and the packaging blocks are fixed; the
# others are our own, clear of every fixed block.
RATE_FIRST_IDS = {
    'MOBILE_FUEL_FEES': {2013: 140000, 2014: 140117, 2015: 140234, 2017: 91869, 2018: 91986, 2019: 92103, 2020: 92220, 2021: 92420, 2022: 92537,
                         2023: 92654, 2024: 92771, 2025: 103477, 2026: 103600},
    'CAULDRON_FEES': {2013: 140000, 2014: 140019, 2015: 140038, 2017: 91683, 2018: 91702, 2019: 91721, 2020: 91740, 2021: 91761, 2022: 91780,
                      2023: 91799, 2024: 91818, 2025: 91837, 2026: 91856},
    'FEE_EMISSION_TECH_SUB_FEES': {2013: 140000, 2014: 140067, 2015: 140134, 2017: 100900, 2018: 101000, 2019: 101100, 2020: 101200, 2021: 103200,
                                   2022: 103267, 2023: 103340, 2024: 103410, 2025: 103477, 2026: 104000},
    'FEE_FUEL_HANDLING_FEES': {2013: 140000, 2014: 140007, 2015: 140014, 2017: 110059, 2018: 110066, 2019: 110073, 2020: 110080, 2021: 110087,
                               2022: 110094, 2023: 110101, 2024: 110108, 2025: 110115, 2026: 110122},
    'POULTRY_FEES': {2013: 140000, 2014: 140019, 2015: 140038, 2017: 110263, 2018: 110282, 2019: 110301, 2020: 110320, 2021: 110340, 2022: 110359,
                     2023: 110378, 2024: 110397, 2025: 110416, 2026: 110435},
    'PACK_FEES': {2018: 73, 2019: 81, 2020: 89, 2021: 97, 2022: 105, 2023: 113},
    'RAINWATER_FEES': {2017: 124036, 2018: 124041},
    'FEE_SLUDGE_FEES': {2017: 94100, 2018: 94156, **{y: 141100 + 30 * (y - 2019) for y in range(2019, 2027)}},
    'FEE_WATERSOURCE_FEES': {2017: 110249, 2018: 110256, **{y: 141000 + 7 * (y - 2019) for y in range(2019, 2027)}},
}

# Years of the water services' variable rates (the regulations on the unit
# rates of water services, Dz.U. 2017 poz. 2502 for 2018-2023 and Dz.U. 2023
# poz. 2471 from 2024), loaded by the step to B.78; 2018 keeps the 2017
# notice's table, whose rates the regulation repeats.
WATER_SERVICE_YEARS = tuple(range(2019, 2027))


def water_regime(year):
    return '2018-2023' if year <= 2023 else '2024-2026'

# Years of the air-fee tables: the steps to 7.30 load 2017-2020, those from
# 9.13 on 2021-2026, the step to B.78 2013-2015 (fee_rates_2013_2016.csv; the
# unit rates of 2016 are not in the data). Packaging rates end with 2023 (the cards of 2022 are
# settled in 2023); the act of the years after prints no full table.
AIR_YEARS = (2013, 2014, 2015, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026)

# The resources this script writes: (kind, year).
RATE_RESOURCES = [
    (kind, y) for kind in ('MOBILE_FUEL_FEES', 'CAULDRON_FEES', 'FEE_EMISSION_TECH_SUB_FEES', 'FEE_FUEL_HANDLING_FEES',
                           'POULTRY_FEES') for y in AIR_YEARS
] + [
    ('PACK_FEES', y) for y in (2018, 2019, 2020, 2021, 2022, 2023)
] + [
    ('RAINWATER_FEES', y) for y in (2017, 2018)
] + [
    ('FEE_SLUDGE_FEES', y) for y in (2017, 2018) + WATER_SERVICE_YEARS
] + [
    ('FEE_WATERSOURCE_FEES', y) for y in (2017, 2018) + WATER_SERVICE_YEARS
]


def resource_name(kind, year):
    # The 2017 emission rates are a revised table of their own name.
    if kind == 'FEE_EMISSION_TECH_SUB_FEES' and year == 2017:
        return 'FEE_EMISSION_TECH_SUB_FEES_2017R'
    return '%s_%d' % (kind, year)


class FeeNotices:
    """The air-fee tables of the yearly notices (fee_rates.csv)."""

    def __init__(self, data):
        # The earlier years come in a file of their own, keyed as the later ones.
        self.rows = read_csv(data, 'fee_rates.csv') + read_csv(data, 'fee_rates_2013_2016.csv')
        first = [r for r in self.rows if r['year'] == '2018']
        self.substances = [r for r in first if r['table'] == 'A']
        self.handling = [r for r in first if r['table'] == 'B']
        self.boilers = [r for r in first if r['table'] == 'C']
        self.poultry = [r for r in first if r['table'] == 'E']
        fuel_ids = {name: fid for fid, name, _ in MOBILE_FUELS}
        self.engine_cells = [(int(r['lp']), fuel_ids[r['subcategory']]) for r in first if r['table'] == 'D']

    def year_rows(self, year, table):
        return [r for r in self.rows if r['year'] == str(year) and r['table'] == table]

    def rates(self, year, table, keys):
        """The rate of each key (lp, subcategory) in the year; None where the notice has none."""
        found = {(r['lp'], r['subcategory']): r['rate'] for r in self.year_rows(year, table)}
        return [found.get(key) for key in keys]


def row_key(row):
    return (row['lp'], row['subcategory'])


# Emission substances of the air table: ids of the top entries. Some are
# fixed (the rates and emission factors name them); the others lie evenly
# between them, in the order of the notice.
SUBSTANCE_ANCHORS = {1: 92000, 8: 92228, 9: 92249, 11: 92291, 22: 92551, 23: 92572, 53: 93350, 58: 93456,
                     59: 93477}
SUBSTANCE_STEP_AFTER_LAST = 20


def substance_ids(count):
    anchors = sorted(SUBSTANCE_ANCHORS.items())
    ids = {}
    for lp in range(1, count + 1):
        if lp in SUBSTANCE_ANCHORS:
            ids[lp] = SUBSTANCE_ANCHORS[lp]
            continue
        lower = max((a for a in anchors if a[0] < lp), default=None)
        upper = min((a for a in anchors if a[0] > lp), default=None)
        if upper is None:
            ids[lp] = lower[1] + (lp - lower[0]) * SUBSTANCE_STEP_AFTER_LAST
        else:
            ids[lp] = lower[1] + (lp - lower[0]) * (upper[1] - lower[1]) // (upper[0] - lower[0])
    return [ids[lp] for lp in range(1, count + 1)]


# Wastewater substances (group 2). 93850-93853 are named by the fee queries;
# sludge group 1 marks the obligatory parameters, 2 the charged substances.
WASTEWATER_FIRST_ID = 93850


def tree_rows(rows, first_id):
    """The notice's rows as a tree: the section (I, II, ...), the row (I.1)
    and its variants (power range, kind of bird). Ids count up from first_id
    with each parent before its children; a row with a single variant is
    itself the kind. Answers the tree rows and the kind id of each notice row,
    in notice order."""
    tree = []
    leaves = []
    next_id = first_id
    section_ids = {}
    groups = OrderedDict()
    for r in rows:
        groups.setdefault(r['lp'], []).append(r)

    def add(parent, level, text, leaf):
        nonlocal next_id
        full = None
        if leaf is not None:
            full = leaf['category'] + (', ' + leaf['subcategory'] if leaf['subcategory'] else '')
        tree.append(dict(id=next_id, parent=parent, level=level, text=text, full=full, leaf=leaf))
        next_id += 1
        return next_id - 1

    for lp, variants in groups.items():
        head, tail = split_heading(variants[0]['category'])
        section = lp.split('.')[0]
        if section not in section_ids:
            section_ids[section] = add(None, 0, head, None)
        parent = section_ids[section]
        if '.' not in lp:
            # A section with one row: its variants hang on the section.
            tail = None
        level = 1
        if tail is not None and len(variants) > 1:
            parent = add(parent, 1, tail, None)
            level = 2
        for v in variants:
            if tail is not None and len(variants) == 1:
                text = tail + (', ' + v['subcategory'] if v['subcategory'] else '')
            else:
                text = v['subcategory'] or tail or head
            leaves.append(add(parent, level, text, v))
    return tree, leaves


def split_heading(category):
    """'Kotły opalane koksem: kocioł ...' -> ('Kotły opalane koksem', 'kocioł ...')."""
    if ': ' in category:
        head, tail = category.split(': ', 1)
        return head, tail
    return category, category


class Catalogues:
    def __init__(self, notices):
        self.notices = notices
        # Boiler kinds: 91500 on, the first kind of the table is 91502.
        self.boiler_tree, self.boiler_leaves = tree_rows(notices.boilers, 91500)
        # Poultry kinds: 110100 on, the first kind of the table is 110102.
        self.poultry_tree, self.poultry_leaves = tree_rows(notices.poultry, 110100)
        self.handling_ids = [110001 + i for i in range(len(notices.handling))]
        self.substance_ids = substance_ids(len(notices.substances))
        self.engine_rows = []
        self.engine_ids = {}
        next_id = ENGINE_FIRST_ID
        kinds = OrderedDict((int(r['lp']), r['category']) for r in notices.rows
                            if r['year'] == '2018' and r['table'] == 'D')
        for group, lps in ENGINE_GROUPS:
            group_id = next_id
            self.engine_rows.append(dict(id=group_id, parent=None, level=0, text=group, number=None))
            next_id += 1
            for lp in lps:
                self.engine_ids[lp] = next_id
                self.engine_rows.append(dict(id=next_id, parent=group_id, level=1, text=kinds[lp], number=str(lp)))
                next_id += 1
        assert self.boiler_leaves[0] == 91502 and self.poultry_leaves[0] == 110102
        assert self.engine_ids[1] == 91011 and self.substance_ids[0] == 92000


# Rainwater surfaces (2017 notice, table D) and water intake (table F) keep
# their old-regime layout: the 2018 notice printed the same tables with the
# same values (see SOURCES.md of the data).
RAINWATER_KIND_FIRST_ID = 123001
WATERSOURCE_ROWS = [
    # (source_type, use_type, category of the 2017 notice)
    (0, 0, 'Woda podziemna wykorzystana do zaopatrzenia ludności w wodę przeznaczoną do spożycia lub na cele socjalno-bytowe'),
    (0, 1, 'Woda podziemna wykorzystana na potrzeby produkcji, w której woda wchodzi w skład albo bezpośredni kontakt z produktami żywnościowymi, farmaceutycznymi lub na cele konfekcjonowania'),
    (0, 2, 'Woda podziemna'),
    (1, 0, 'Woda powierzchniowa śródlądowa wykorzystana do zaopatrzenia ludności w wodę przeznaczoną do spożycia lub na cele socjalno-bytowe'),
    (1, 1, 'Woda powierzchniowa śródlądowa'),
    (2, 0, 'Woda powierzchniowa śródlądowa wykorzystana do zaopatrzenia ludności w wodę przeznaczoną do spożycia lub na cele socjalno-bytowe'),
    (2, 1, 'Woda powierzchniowa śródlądowa'),
]


# The program's intake items by the purposes of the water services
# regulation: (source_type, use_type, the start of the purpose, its source).
# a: the commune's own task of supplying the population with drinking water
# (every band of yearly quantity has the same rate); b: food and
# pharmaceutical production; c: the other purposes of the classification.
WATER_SERVICE_ROWS = [
    (0, 0, 'Do celów realizacji zadań własnych gminy', 'wody podziemne'),
    (0, 1, 'Do celów produkcji artykułów spożywczych', 'wody podziemne'),
    (0, 2, 'Do innych celów niż wymienione', 'wody podziemne'),
    (1, 0, 'Do celów realizacji zadań własnych gminy', 'wody powierzchniowe'),
    (1, 1, 'Do innych celów niż wymienione', 'wody powierzchniowe'),
    (2, 0, 'Do celów realizacji zadań własnych gminy', 'wody powierzchniowe'),
    (2, 1, 'Do innych celów niż wymienione', 'wody powierzchniowe'),
]


class WaterFees:
    def __init__(self, data):
        self.rows = read_csv(data, 'water_fee_rates.csv')

    def of(self, kind, years=('2017',)):
        return [r for r in self.rows if r['kind'] == kind and r['year'] in years]

    def rainwater(self):
        return self.of('wody_opadowe')

    def wastewater(self):
        # Table A (indicators; the Gdańsk rate of chlorides and sulphates is
        # the "other" variant) and table B (substances, the list rows split).
        indicators = self.of('scieki_wskaznik')
        substances = self.of('scieki_substancje')
        return indicators, substances

    def intake_rate(self, category):
        found = [r['rate'] for r in self.of('pobor_wod') if r['category'] == category]
        return found[0] if found else None

    def service_intake_rate(self, year, purpose, source):
        """The variable rate of the purpose and source; every band of the
        purpose must have the same one."""
        found = {r['rate'] for r in self.of('pobor_wod', (water_regime(year),))
                 if r['category'].startswith(purpose) and (' – ' + source) in r['category']}
        assert len(found) == 1, (year, purpose, source, found)
        return found.pop()

    def service_wastewater_rates(self, year):
        """(id, other, rate) in the order of the 2017 table: the indicators
        and substances of the regulation matched to the ids by their names."""
        _, ids = wastewater_catalogue(self)
        regime = (water_regime(year),)
        indicators = self.of('scieki_wskaznik', regime)
        substances = self.of('scieki_substancje', regime)
        names = ['BZT5', 'Chemiczne', 'Zawiesina', 'chlorków', 'Gdańsk']
        assert len(indicators) == 5 and all(n in r['category'] for n, r in zip(names, indicators)), year
        assert len(substances) == 2 and substances[0]['category'] == 'Fenole lotne', year
        rates = [r['rate'] for r in indicators] + [substances[0]['rate']] + [substances[1]['rate']] * (len(ids) - 6)
        return [(sub_id, other, rate) for (sub_id, other, _), rate in zip(ids, rates)]


def split_substance_list(text):
    """The notice's list row of table B as its single substances ("1,2-" has
    no blank after its comma, the list's commas have)."""
    text = text.replace(' i srebro', ', srebro')
    parts = [p.strip() for p in text.split(', ')]
    return [p[0].upper() + p[1:] for p in parts if p]


def wastewater_catalogue(water):
    """Rows (id, description, sludge_group) and rate keys (id, other, rate)."""
    indicators, substances = water.wastewater()
    rows = []
    rates = []
    next_id = WASTEWATER_FIRST_ID
    chlorides = None
    for r in indicators:
        if 'Gdańsk' in r['category']:
            rates.append((chlorides, 1, r['rate']))
            continue
        rows.append((next_id, r['category'], 1))
        if 'chlorków' in r['category']:
            chlorides = next_id
        rates.append((next_id, 0, r['rate']))
        next_id += 1
    for r in substances:
        for name in split_substance_list(r['category']):
            rows.append((next_id, name, 2))
            rates.append((next_id, 0, r['rate']))
            next_id += 1
    assert rows[0][0] == 93850 and chlorides == 93853
    return rows, rates


def packaging_lines(data, year, first_id):
    rows = [r for r in read_csv(data, 'packaging_rates.csv') if r['year'] == str(year)]

    def find(kind, category):
        # From 2022 the steel level is printed for ferrous metals only.
        names = (category, 'z metali żelaznych') if category == 'ze stali / z metali żelaznych' else (category,)
        found = [r['rate'] for r in rows if r['kind'] == kind and r['category'] in names]
        return found[0] if found else None

    materials = [
        ('opakowania z tworzyw sztucznych', 'z tworzyw sztucznych'),
        ('opakowania z aluminium', 'z aluminium'),
        ('opakowania ze stali, w tym z blachy stalowej', 'ze stali / z metali żelaznych'),
        ('opakowania z papieru i tektury', 'z papieru i tektury'),
        ('opakowania ze szkła', 'ze szkła'),
        ('opakowania z drewna', 'z drewna'),
        ('opakowania wielomateriałowe', None),
        ('pozostałe opakowania', None),
    ]
    recovery = find('poziom_odzysku', 'opakowania razem')
    recycling = find('poziom_recyklingu', 'opakowania razem')
    lines = []
    for i, (fee_category, level_category) in enumerate(materials):
        fee = find('stawka_oplaty_produktowej', fee_category)
        level = find('poziom_recyklingu', level_category) if level_category else None
        values = [fee, recovery, level, recycling]
        lines.append('%d,%d,:period_id,%s' % (first_id + i, i + 1, ','.join(v or NULL for v in values)))
    return lines


def rate_lines(kind, year, data, notices, catalogues, water):
    first = RATE_FIRST_IDS[kind][year]
    if kind == 'MOBILE_FUEL_FEES':
        keys = [(str(lp), dict((fid, name) for fid, name, _ in MOBILE_FUELS)[fuel])
                for lp, fuel in notices.engine_cells]
        rates = notices.rates(year, 'D', keys)
        return ['%d,%d,%d,:period_id,%s' % (first + i, catalogues.engine_ids[lp], fuel, rate or NULL)
                for i, ((lp, fuel), rate) in enumerate(zip(notices.engine_cells, rates))]
    tables = {
        'CAULDRON_FEES': ('C', notices.boilers, catalogues.boiler_leaves),
        'FEE_EMISSION_TECH_SUB_FEES': ('A', notices.substances, catalogues.substance_ids),
        'FEE_FUEL_HANDLING_FEES': ('B', notices.handling, catalogues.handling_ids),
        'POULTRY_FEES': ('E', notices.poultry, catalogues.poultry_leaves),
    }
    if kind in tables:
        table, rows, kind_ids = tables[kind]
        rates = notices.rates(year, table, [row_key(r) for r in rows])
        return ['%d,%d,:period_id,%s' % (first + i, kind_id, rate or NULL)
                for i, (kind_id, rate) in enumerate(zip(kind_ids, rates))]
    if kind == 'PACK_FEES':
        return packaging_lines(data, year, first)
    if kind == 'RAINWATER_FEES':
        # Only the old-regime table exists (2017 notice, repeated in 2018).
        return ['%d,:period_id,%d,%s' % (first + i, RAINWATER_KIND_FIRST_ID + i, r['rate'])
                for i, r in enumerate(water.rainwater())]
    if kind == 'FEE_SLUDGE_FEES' and year in WATER_SERVICE_YEARS:
        return ['%d,%d,:period_id,%s,%d' % (first + i, sub_id, rate, other)
                for i, (sub_id, other, rate) in enumerate(water.service_wastewater_rates(year))]
    if kind == 'FEE_WATERSOURCE_FEES' and year in WATER_SERVICE_YEARS:
        return ['%d,:period_id,%d,%d,%s' % (first + i, source, use, water.service_intake_rate(year, purpose, kind_of))
                for i, (source, use, purpose, kind_of) in enumerate(WATER_SERVICE_ROWS)]
    if kind == 'FEE_SLUDGE_FEES':
        _, rates = wastewater_catalogue(water)
        return ['%d,%d,:period_id,%s,%d' % (first + i, sub_id, rate, other)
                for i, (sub_id, other, rate) in enumerate(rates)]
    if kind == 'FEE_WATERSOURCE_FEES':
        return ['%d,:period_id,%d,%d,%s' % (first + i, source, use, water.intake_rate(category) or NULL)
                for i, (source, use, category) in enumerate(WATERSOURCE_ROWS)]
    raise ValueError(kind)


# ---------------------------------------------------------------- electrical equipment groups

ZSEIE_GROUP_2018 = [
    (90115, '1. Sprzęt działający na zasadzie wymiany temperatury'),
    (90116, '2. Ekrany, monitory i sprzęt zawierający ekrany o powierzchni większej niż 100 cm2'),
    (90117, '3. Lampy'),
    (90118, '4. Sprzęt wielkogabarytowy, którego którykolwiek z zewnętrznych wymiarów przekracza 50 cm...'),
    (90119, '5. Sprzęt małogabarytowy, którego żaden z zewnętrznych wymiarów nie przekracza 50 cm...'),
    (90120, '6. Małogabarytowy sprzęt informatyczny i telekomunikacyjny, którego żaden z zewnętrznych '
            'wymiarów nie przekracza 50 cm'),
]


def zseie_lines():
    return ['(%d, 0, null, 1, %s);' % (i, sql_text(t)) for i, t in ZSEIE_GROUP_2018]


# ---------------------------------------------------------------- voivodship offices in BDO

# BDO's ids of the marshal offices (address-list rows 4243-4258).
UM_BDO_IDS = [
    (4243, 'c083291e-6b52-4fc3-bb37-a4373e46b008'), (4244, 'b233af29-ad39-4f6b-82de-fb649ede8fd7'),
    (4245, '686991e0-e5b4-4e20-a734-8b15a5f9f67b'), (4246, '14f36efc-bf8d-4d21-8c59-d7c5fcae5212'),
    (4247, '032c83b6-2bfc-4dca-abc6-1aac3616123d'), (4248, '0780a217-975f-4ccf-833d-0bbdc5dea5f7'),
    (4249, '2ff16020-64a2-4d5f-9fff-2ff0079f4470'), (4250, 'ed9b0249-2cbf-4a43-aa6e-71a0afdd43c0'),
    (4251, '46bae4e7-480b-4873-a137-540513529e3b'), (4252, '6aa27ec5-1045-4062-a5f5-5f97caf0e8d0'),
    (4253, 'f50ffbbd-b84e-48b7-8700-bc0b417c2cce'), (4254, '62c8394a-68db-4342-9fe5-58b21b453086'),
    (4255, '6af30f4b-95e9-4618-b502-ad507ebbf70a'), (4256, 'a4faa51c-dd34-46f2-834e-94a4c4ca9d62'),
    (4257, '693b1945-56f1-44c9-9897-38083bf275c8'), (4258, '1d9a3002-927d-4a72-9321-a72c459b0df2'),
]


def um_bdo_id_lines():
    return ['%d;%s' % row for row in UM_BDO_IDS]


# ---------------------------------------------------------------- boiler emission factors (KOBiZE)

# KOBiZE's tables of emission factors for boilers up to 5 MW are not in the
# public data. Each resource keeps its fixed ids and the rows whose content the
# program itself names; every other row is written deleted (-1) and without
# values, so that the fee screens offer none of them until the tables are
# supplied (the README lists the gap).
KOBIZE_MISSING_NAME = 'brak danych - tabela KOBiZE nie została dostarczona'

# (group resource, first id, rows, parent of the rows not supplied, rows supplied)
KOBIZE_GROUPS = [
    ('CAULDRON_KOBIZE_2020_GROUP', 130133, 10, 130133,
     {130133: (None, 0, '', 1, 'Opracowanie KOBIZE 2020 - kotły do 5 MW', '', -1, 0, 0)}),
    ('CAULDRON_KOBIZE_2020_GROUP_2', 130143, 2, 130133, {}),
    ('CAULDRON_KOBIZE_2020_GROUP_3', 130155, 23, 130133, {}),
    ('CAULDRON_KOBIZE_2020_GROUP_4', 130178, 3, 130133, {}),
    ('CAULDRON_KOBIZE_2022_GROUP', 132500, 39, 132500,
     {132500: (None, 0, '', 1, 'Opracowanie KOBIZE 2022 - kotły do 5 MW', '', -1, 0, 0),
      132501: (132500, 1, '', 1, 'paliwa gazowe', '', -1, 0, 0)}),
]

# (factor resource, first id, rows, rows supplied)
KOBIZE_FACTORS = [
    ('CAULDRON_KOBIZE_2020_SUBS', 132280, 48, {}),
    ('CAULDRON_KOBIZE_2020_SUBS_2', 132328, 6, {}),
    ('CAULDRON_KOBIZE_2020_SUBS_3', 132334, 114, {}),
    ('CAULDRON_KOBIZE_2020_SUBS_4', 132448, 12, {}),
    ('CAULDRON_KOBIZE_2022_SUBS', 132500, 192, {132500: (0, 132502, 93350, 0.5, 0, 0, 0, -1, 0.5)}),
]


def sql_value(value):
    if value is None:
        return 'null'
    return sql_text(value) if isinstance(value, str) else str(value)


def kobize_group_lines(first, count, parent, supplied):
    lines = []
    for group_id in range(first, first + count):
        values = supplied.get(group_id, (parent, 2, '', 1, KOBIZE_MISSING_NAME, '', -1, 0, -1))
        lines.append(', '.join(sql_value(v) for v in (group_id,) + values))
    return lines


def kobize_factor_lines(first, count, supplied):
    return [','.join(sql_value(v) for v in (factor_id,) + supplied.get(factor_id, (-1,) + (None,) * 8))
            for factor_id in range(first, first + count)]


# ---------------------------------------------------------------- administrative units

# Voivodships of the supplied database, by name (not the TERYT order).
VOIVODSHIP_IDS = {
    'pomorskie': 1, 'lubelskie': 2, 'mazowieckie': 3, 'podlaskie': 4, 'świętokrzyskie': 5, 'małopolskie': 6,
    'wielkopolskie': 7, 'kujawsko-pomorskie': 8, 'łódzkie': 9, 'śląskie': 10, 'warmińsko-mazurskie': 11,
    'podkarpackie': 12, 'dolnośląskie': 13, 'opolskie': 14, 'lubuskie': 15, 'zachodniopomorskie': 16,
}

# Poviat ids that the schema steps name (TERYT poviat code: id).
POVIAT_IDS = {
    '1465': 472,  # Warszawa: the districts of the capital (8.01)
    '0264': 474,  # Wrocław: its districts (8.02)
    '1007': 149,  # opoczyński (8.36)
    '2014': 293,  # zambrowski: the commune added by 7.97
    '0201': 146,  # bolesławiecki: commune settings without a commune (8.14)
    '2002': 342,  # białostocki (7.96, 8.36)
    '2813': 169,  # olecki (7.95, 8.35)
    '2817': 139,  # szczycieński (8.35)
}
# Wałbrzych became a city with poviat rights after the catalogue was made;
# step 7.92 adds it with this id.
WALBRZYCH_CITY = ('0265', 479)
POVIAT_FIRST_ID = 100
POVIAT_OLD_NAMES = {'0206': 'jeleniogórski'}  # renamed by 9.49

# Communes that the schema steps name (TERYT code: id).
COMMUNE_IDS = {
    '0201011': 2843,  # Bolesławiec (the example line of the TERYT resource)
    '0201022': 2971,  # Bolesławiec, rural (8.14)
    '0265011': 2813,  # Wałbrzych, moved to its own poviat (7.93)
    '0417052': 2966,  # Ryńsk (7.94)
    '2813052': 1340,  # Świętajno, olecki (7.95, 8.35)
    '2817072': 2884,  # Świętajno, szczycieński (8.35)
    '2002082': 815,   # Poświętne, białostocki (7.96, 8.36)
    '1007062': 2948,  # Poświętne, opoczyński (8.36)
    '1434082': 2277,  # Poświętne, wołomiński (B.13)
    '2605062': 1042,  # Słupia Konecka (A.93)
    '2602072': 1980,  # Słupia, jędrzejowski (A.93)
    '2604172': 1811,  # Nowiny (A.93)
    '3214102': 1184,  # Stargard, rural (A.93)
    '0615042': 2112,  # Kąkolewnica (A.93)
    '2212082': 1569,  # Redzikowo (B.16)
}
# Names the communes had before the renaming steps.
COMMUNE_OLD_NAMES = {
    '0417052': 'Wąbrzeźno', '2605062': 'Słupia', '2604172': 'Sitkówka-Nowiny',
    '3214102': 'Stargard Szczeciński', '0615042': 'Kąkolewnica Wschodnia', '2212082': 'Słupsk',
}
# Missing from the catalogue until step 7.97 adds it.
ZAMBROW_RURAL = ('2014052', 2979)
# Abolished on 1 January 2019 (split between Drawsko Pomorskie and
# Złocieniec); step 8.07 removes it.
OSTROWICE = ('3203', 1414, 'Ostrowice')
COMMUNE_FIRST_ID = 500
COMMUNE_LAST_ID = 2978  # 2979 is added by 7.97, 3000 on are the parts made by 8.00

# Communes that became urban-rural after the TERYT resource was made: later
# steps add their urban-rural rows (9.46, A.94, B.14, B.15); until then they
# are rural communes. (Poviat ids named by those steps, code.)
LATER_URBAN_RURAL = [
    (313, '022403'), (102, '060206'), (103, '060805'), (131, '142011'), (157, '140906'), (122, '143805'),
    (177, '181302'), (202, '260209'), (268, '300102'), (184, '300705'),
    (189, '141902'), (152, '101501'), (104, '141204'), (321, '121103'), (120, '100203'), (161, '260602'),
    (165, '060604'), (168, '143406'), (200, '143002'), (158, '142506'), (148, '102104'), (264, '301903'),
    (121, '120804'), (104, '141210'), (179, '100806'), (178, '260408'), (264, '301905'), (376, '021803'),
    (131, '142008'), (160, '240412'), (178, '260414'), (303, '041408'), (150, '101008'), (153, '101610'),
    (372, '241609'),
    (127, '040802'), (127, '040805'), (188, '041902'), (208, '060111'), (102, '060214'), (360, '061503'),
    (378, '081103'), (207, '100404'), (265, '100505'), (149, '100701'), (149, '100708'), (153, '101605'),
    (230, '101705'), (225, '101801'), (173, '102007'), (197, '140307'), (156, '140702'), (156, '140706'),
    (157, '140902'), (157, '140905'), (104, '141206'), (104, '141213'), (252, '141706'), (254, '142302'),
    (254, '142304'),
    (158, '142509'), (410, '160503'), (177, '181301'), (166, '181404'), (160, '240414'), (108, '260502'),
    (167, '261201'), (234, '300806'), (195, '302804'),
]
# Communes those steps add later still (B.35, B.46): rural ones until then.
LATER_URBAN_RURAL_NOT_YET = [
    (229, '061405'), (229, '061406'), (229, '061410'), (210, '143601'), (316, '221206'), (202, '260208'),
    (204, '302505'), (208, '060105'), (104, '141214'), (223, '141605'), (189, '141914'), (278, '160202'),
    (160, '240403'),
]


class Units:
    def __init__(self, data):
        rows = read_csv(data, 'teryt_terc.csv')
        self.voivodship_of = {}
        self.poviats = []  # (teryt, name, voivodship id)
        self.communes = []  # (teryt7, name, poviat teryt, kind)
        self.districts = []  # kind 8
        self.delegations = []  # kind 9
        for r in rows:
            if not r['pow']:
                self.voivodship_of[r['woj']] = VOIVODSHIP_IDS[r['name'].lower()]
            elif not r['gmi']:
                self.poviats.append((r['woj'] + r['pow'], r['name'], self.voivodship_of[r['woj']]))
            else:
                code = r['woj'] + r['pow'] + r['gmi'] + r['rodz']
                if r['rodz'] in ('1', '2', '3'):
                    self.communes.append([code, r['name'], r['woj'] + r['pow'], int(r['rodz'])])
                elif r['rodz'] == '8':
                    self.districts.append((code, r['name']))
                elif r['rodz'] == '9':
                    self.delegations.append((code, r['name'], r['woj'] + r['pow']))
        self._poviat_ids()
        self._commune_ids()

    def _poviat_ids(self):
        fixed = dict(POVIAT_IDS)
        for poviat_id, code in LATER_URBAN_RURAL + LATER_URBAN_RURAL_NOT_YET:
            if fixed.setdefault(code[:4], poviat_id) != poviat_id:
                raise SystemExit('poviat %s named with two ids' % code[:4])
        if len(set(fixed.values())) != len(fixed):
            raise SystemExit('one poviat id names two poviats')
        taken = set(fixed.values()) | {WALBRZYCH_CITY[1]}
        free = (i for i in range(POVIAT_FIRST_ID, 10000) if i not in taken)
        self.poviat_id = {}
        for code, _, _ in self.poviats:
            if code == WALBRZYCH_CITY[0]:
                self.poviat_id[code] = WALBRZYCH_CITY[1]
            else:
                self.poviat_id[code] = fixed[code] if code in fixed else next(free)
        assert max(v for k, v in self.poviat_id.items() if k != WALBRZYCH_CITY[0]) < WALBRZYCH_CITY[1]

    def _commune_ids(self):
        later = {code for _, code in LATER_URBAN_RURAL}
        for commune in self.communes:
            if commune[0][:6] in later:
                assert commune[3] == 3, commune
                commune[0] = commune[0][:6] + '2'
                commune[3] = 2
        for _, code in LATER_URBAN_RURAL_NOT_YET:
            assert any(c[0] == code + '2' for c in self.communes), code
        taken = set(COMMUNE_IDS.values()) | {ZAMBROW_RURAL[1], OSTROWICE[1]}
        free = (i for i in range(COMMUNE_FIRST_ID, 10000) if i not in taken)
        self.commune_id = {}
        for code, _, _, _ in self.communes:
            self.commune_id[code] = ZAMBROW_RURAL[1] if code == ZAMBROW_RURAL[0] else (
                COMMUNE_IDS[code] if code in COMMUNE_IDS else next(free))
        assert max(self.commune_id.values()) <= ZAMBROW_RURAL[1]
        assert max(v for k, v in self.commune_id.items() if k != ZAMBROW_RURAL[0]) <= COMMUNE_LAST_ID

    def base_communes(self):
        """The communes of the supplied database: (id, name, poviat id)."""
        names = {}
        for code, name, poviat, kind in self.communes:
            names.setdefault((poviat, COMMUNE_OLD_NAMES.get(code, name)), []).append(kind)
        rows = []
        for code, name, poviat, kind in self.communes:
            if code == ZAMBROW_RURAL[0]:
                continue
            name = COMMUNE_OLD_NAMES.get(code, name)
            kinds = names[(poviat, name)]
            # An urban and a rural commune of one name in one poviat are told
            # apart as the catalogue did (step 8.58 drops these endings).
            if len(kinds) > 1 and kind in (1, 2) and code != ZAMBROW_RURAL[0]:
                name += ' (miejska)' if kind == 1 else ' (wiejska)'
            rows.append((self.commune_id[code], name, self.poviat_id[poviat]))
        rows.append((OSTROWICE[1], OSTROWICE[2], self.poviat_id[OSTROWICE[0]]))
        return sorted(rows)

    def teryt_lines(self):
        return ['%d;%s;%d' % (self.commune_id[code], code, kind)
                for code, _, _, kind in sorted(self.communes)]

    def district_lines(self):
        return ['%s;%s' % (code, name) for code, name in self.districts]

    def delegation_lines(self):
        return ['%s;%d;%s' % (code, self.poviat_id[poviat], name) for code, name, poviat in self.delegations]


# ---------------------------------------------------------------- postal codes

# Communes the postal-code list still names as they were called before a
# renaming: (voivodship, poviat, name in the list): TERYT code.
POSTAL_OLD_COMMUNE_NAMES = {
    ('pomorskie', 'słupski', 'Słupsk'): '2212082',  # Redzikowo since 1 January 2023
}


def postal_gmina_name(text):
    """The commune's name without the house-number ranges that some rows of
    the list carry before it ("1-67(n), 2-52d(p) Sulejówek")."""
    words = text.split(' ')
    last_number = max((i for i, w in enumerate(words) if any(c.isdigit() for c in w)), default=-1)
    return ' '.join(words[last_number + 1:]), last_number >= 0


def postal_codes(data):
    """The postal-code register: lines 'code;town;commune', the commune as the
    first six digits of its TERYT code (woj, pow, gmi), which the schema step
    matches to the database's own communes; and what the matching met."""
    voivodships, poviats, communes = {}, {}, {}
    for r in read_csv(data, 'teryt_terc.csv'):
        if not r['pow']:
            voivodships[r['name'].lower()] = r['woj']
        elif not r['gmi']:
            poviats[(r['woj'], r['name'])] = r['pow']
        elif r['rodz'] in ('1', '2', '3'):
            communes.setdefault((r['woj'], r['pow'], r['name']), []).append(r['gmi'] + r['rodz'])
    report = OrderedDict((key, 0) for key in ('rows', 'number ranges removed', 'old commune names',
                                              'urban or rural by the town', 'not matched'))
    unmatched = []
    lines = set()
    for r in read_csv(data, 'postal_codes.csv'):
        report['rows'] += 1
        woj = voivodships.get(r['wojewodztwo'].lower())
        pow_ = poviats.get((woj, r['powiat']))
        name, repaired = postal_gmina_name(r['gmina'])
        report['number ranges removed'] += repaired
        # The list names a part of a town in parentheses ("Warszawa (Mokotów)"):
        # the address's town is the part before it.
        town = r['miejscowosc'].split(' (')[0].strip()
        key = (r['wojewodztwo'], r['powiat'], name)
        if key in POSTAL_OLD_COMMUNE_NAMES:
            report['old commune names'] += 1
            code = POSTAL_OLD_COMMUNE_NAMES[key][:6]
        else:
            found = communes.get((woj, pow_, name), [])
            # An urban and a rural commune of one name: the town itself lies in the urban one.
            if len(found) == 2 and sorted(c[-1] for c in found) == ['1', '2']:
                report['urban or rural by the town'] += 1
                found = [c for c in found if c[-1] == ('1' if town == name else '2')]
            if len(found) != 1:
                report['not matched'] += 1
                unmatched.append(r)
                continue
            code = woj + pow_ + found[0][:2]
        lines.add((r['pna'], town, code))
    report['register lines'] = len(lines)
    return ['%s;%s;%s' % line for line in sorted(lines)], report, unmatched


# ---------------------------------------------------------------- output

def write_resource(name, lines, check, stale):
    path = os.path.join(RESOURCE_DIR, name + '.txt')
    content = ''.join(line + '\r\n' for line in lines).encode('cp1250')
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == content:
                return
    stale.append(path)
    if not check:
        with open(path, 'wb') as f:
            f.write(content)


# Recovery (R) and disposal (D) methods of the waste act, annexes 1 and 2. The
# ids are BDO's process ids plus 302 (R) and 389 (D): R1 = 4101, D1 = 4201.
METHOD_FIRST_IDS = {'R': 4101, 'D': 4201}
METHOD_TABLES = {'R': 'recycling_method', 'D': 'disposal_method'}


def processing_methods(data):
    """(table, id, symbol, description) of every method, in the act's order."""
    rows = []
    for r in read_csv(data, 'processes.csv'):
        kind = r['kind']
        number = int(r['code'][len(kind):])
        rows.append((METHOD_TABLES[kind], METHOD_FIRST_IDS[kind] + number - 1, r['code'], r['description']))
    return rows


def seed_lines(units, catalogues, water, methods):
    out = []

    def insert(table, columns, values):
        cols = ', '.join('"%s"' % c for c in columns)
        vals = ', '.join(NULL if v is None else (sql_text(v) if isinstance(v, str) else str(v)) for v in values)
        out.append('INSERT INTO "%s" (%s) VALUES (%s);' % (table, cols, vals))

    out.append('-- Poviats and communes (TERYT, state before the schema steps update them).')
    for code, name, voivodship in units.poviats:
        if code == WALBRZYCH_CITY[0]:
            continue
        insert('adm_poviat', ['id', 'name', 'voivodship_id'],
               [units.poviat_id[code], POVIAT_OLD_NAMES.get(code, name), voivodship])
    for commune_id, name, poviat_id in units.base_communes():
        insert('adm_commune', ['id', 'name', 'poviat_id'], [commune_id, name, poviat_id])

    out.append('-- Fuels and engine kinds of the vehicle fees.')
    for fid, description, _ in MOBILE_FUELS:
        insert('mobile_fuel', ['id', 'description'], [fid, description])
    for row in catalogues.engine_rows:
        insert('mobile_engine', ['id', 'parent_id', 'level', 'description', 'long_desc', 'number', 'selectable'],
               [row['id'], row['parent'], row['level'],
                (row['number'] + '. ' if row['number'] else '') + row['text'], row['text'], row['number'],
                1 if row['level'] == 1 else 0])
    for lp, fuel in catalogues.notices.engine_cells:
        insert('mobile_fuel_to_engine', ['engine_id', 'fuel_id'], [catalogues.engine_ids[lp], fuel])

    out.append('-- Boiler kinds (fuel, boiler, power range).')
    for row in catalogues.boiler_tree:
        leaf = row['leaf']
        mg = 0 if leaf is not None and '10^6 m3' in leaf['unit'] else -1
        insert('cauldron_kind', ['id', 'parent_id', 'level', 'description', 'short_desc', 'selectable', 'mg'],
               [row['id'], row['parent'], row['level'], row['text'], row['full'] or row['text'], 1 if leaf else 0,
                mg if leaf else None])

    out.append('-- Kinds of petrol handling.')
    for kind_id, r in zip(catalogues.handling_ids, catalogues.notices.handling):
        insert('fee_fuel_handling_kind', ['id', 'description', 'short_desc'], [kind_id, r['category'], r['category']])

    out.append('-- Poultry kinds (kind of keeping, system, variant).')
    for row in catalogues.poultry_tree:
        insert('fee_poultry_kind', ['id', 'parent_id', 'level', 'description', 'short_desc', 'selectable'],
               [row['id'], row['parent'], row['level'], row['text'], row['full'] or row['text'],
                1 if row['leaf'] else 0])

    out.append('-- Kinds of surfaces of the rainwater fee.')
    for i, r in enumerate(water.rainwater()):
        insert('fee_rainwater_kind', ['id', 'name'], [RAINWATER_KIND_FIRST_ID + i, r['category']])

    out.append('-- Emission substances: air (group 1), wastewater (group 2).')
    for lp, (sub_id, r) in enumerate(zip(catalogues.substance_ids, catalogues.notices.substances), start=1):
        insert('fee_emission_tech_sub', ['id', 'parent_id', 'level', 'group', 'sludge_group', 'code', 'description',
                                         'air_condition', 'mg', 'combustion'],
               [sub_id, 0, 0, 1, 0, str(lp), r['category'], 0, -1 if r['unit'] == 'zł/Mg' else 0, 0])
    rows, _ = wastewater_catalogue(water)
    for number, (sub_id, description, sludge_group) in enumerate(rows, start=1):
        insert('fee_emission_tech_sub', ['id', 'parent_id', 'level', 'group', 'sludge_group', 'code', 'description',
                                         'air_condition', 'mg', 'combustion'],
               [sub_id, 0, 0, 2, sludge_group, str(number), description, 0, 0, 0])

    # Only the catalogue in force since 2013 is public data here: the texts of
    # the earlier catalogue ("description", "combo_html") stay empty.
    out.append('-- Recovery and disposal methods (the waste act of 2012, annexes 1 and 2).')
    for table, method_id, symbol, description in methods:
        insert(table, ['id', 'symbol', 'description_2013', 'combo_html_2013'],
               [method_id, symbol, description, '<IND x="35">' + description])

    out.append('-- Headings of the boiler emission factors that the schema steps extend.')
    for group_id, parent, level, name in ((130101, None, 0, 'Kotły o nominalnej mocy cieplnej do 5 MW'),
                                          (130117, 130101, 1, 'paliwa płynne')):
        insert('fee_emission_tech_sub_group', ['id', 'parent_id', 'level', 'description', 'defined_by', 'name',
                                               'entity', 'combustion', 'fuel_type', 'deleted'],
               [group_id, parent, level, '', 1, name, '', -1, 0, 0])
    return out


def write_seed(lines, check, stale):
    with open(SEED_FILE, encoding='utf-8') as f:
        text = f.read()
    block = SEED_BEGIN + '\n' + '\n'.join(lines) + '\n' + SEED_END + '\n'
    if SEED_BEGIN in text:
        head, rest = text.split(SEED_BEGIN, 1)
        tail = rest.split(SEED_END + '\n', 1)[1]
        new = head + block + tail
    else:
        marker = 'SET GENERATOR "GUID"'
        head, tail = text.split(marker, 1)
        new = head + block + '\n' + marker + tail
    if new != text:
        stale.append(SEED_FILE)
        if not check:
            with open(SEED_FILE, 'w', encoding='utf-8') as f:
                f.write(new)


def missing_rates(resources):
    """(resource, line) of every rate written as NULL."""
    return [(name, line) for name, lines in resources.items() for line in lines if NULL in line.split(',')]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--data', default=DEFAULT_DATA)
    parser.add_argument('--check', action='store_true')
    args = parser.parse_args()

    notices = FeeNotices(args.data)
    catalogues = Catalogues(notices)
    water = WaterFees(args.data)
    units = Units(args.data)

    resources = OrderedDict()
    for kind, year in RATE_RESOURCES:
        resources[resource_name(kind, year)] = rate_lines(kind, year, args.data, notices, catalogues, water)
    resources['ZSEIE_GROUP_2018'] = zseie_lines()
    # BDO's own ids of the waste codes are not public data: the resource stays
    # empty and the codes keep no BDO id until BDO's dictionary supplies them.
    resources['BDO_WASTECODE'] = []
    resources['GMINY_TERYT'] = units.teryt_lines()
    resources['GMINY_DZIELNICE'] = units.district_lines()
    resources['GMINY_DELEGATURY'] = units.delegation_lines()
    resources['UM_BDO_ID'] = um_bdo_id_lines()
    resources['ADM_PNA'], postal_report, postal_unmatched = postal_codes(args.data)
    for name, first, count, parent, supplied in KOBIZE_GROUPS:
        resources[name] = kobize_group_lines(first, count, parent, supplied)
    for name, first, count, supplied in KOBIZE_FACTORS:
        resources[name] = kobize_factor_lines(first, count, supplied)

    os.makedirs(RESOURCE_DIR, exist_ok=True)
    stale = []
    for name, lines in resources.items():
        write_resource(name, lines, args.check, stale)
    write_seed(seed_lines(units, catalogues, water, processing_methods(args.data)), args.check, stale)

    print('postal codes: ' + ', '.join('%s %d' % item for item in postal_report.items()))
    for r in postal_unmatched:
        print('postal code not matched: ' + ','.join(r.values()))
    for name, line in missing_rates(resources):
        print('no rate in the data: %s: %s' % (name, line))
    for path in stale:
        print(('stale: ' if args.check else 'written: ') + os.path.relpath(path, ROOT))
    return 1 if args.check and stale else 0


if __name__ == '__main__':
    sys.exit(main())
