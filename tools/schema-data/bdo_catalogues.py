#!/usr/bin/env python3
"""Writes the BDO country lists and the sludge waste codes that the schema
steps load (resources/schema-data/BDO_COUNTRY.txt, BDO_COUNTRY_BIS.txt and
BR_WASTECODE.txt: Windows-1250, CR LF line ends).

    tools/schema-data/bdo_catalogues.py [--data DIR] [--check]

DIR (default ../shared/data beside the checkout, see its SOURCES.md) holds countries.csv and
waste_catalogue.csv. The build never runs this script; run it after changing
it or the data, and commit what it writes. --check only reports whether the
files are current.

BDO's own country ids are not published. The three ids known to us (3533
Afganistan, 3546 Austria, 3552 Belgia, 3559 Bonaire, Sint Eustatius i Saba)
are the positions of those names in the Polish alphabetical order of the 249
countries of ISO 3166-1, counted from 3533; every id here is derived that way
and is not an official BDO id. The step that follows the European list adds
Austria (3546) itself, so neither list holds it.
"""

import argparse
import csv
import os
import sys

# The reference data lies beside the checkout: <checkout>/../shared/data.
DEFAULT_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'shared', 'data')

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
RESOURCE_DIR = os.path.join(ROOT, 'resources', 'schema-data')

FIRST_COUNTRY_ID = 3533
AUSTRIA = 'Austria'

# The European list: the member states of the EU (Austria is added by a step
# of its own), the EFTA states, the United Kingdom, the other European states
# from Belgia on, and the three Crown dependencies and Gibraltar that BDO
# lists among them. Albania and Andora sort before Belgia, the first id of
# the European list, so they are in the other list.
EUROPEAN_NON_EU = [
    'Islandia', 'Liechtenstein', 'Norwegia', 'Szwajcaria', 'Wielka Brytania',
    'Białoruś', 'Bośnia i Hercegowina', 'Czarnogóra', 'Federacja Rosyjska', 'Macedonia Północna',
    'Mołdawia - Republika', 'Monako', 'Państwo Watykańskie (Stolica Apostolska)', 'San Marino', 'Serbia',
    'Ukraina', 'Gibraltar', 'Guernsey', 'Jersey',
]

# Sludge from on-site effluent treatment: each code of the catalogue gets a
# twin marked "br" under it. Row ids, the ids of the catalogue codes in the
# supplied database, and BDO's ids of the twins.
SLUDGE_CODES = [
    (4210, 3052, '02 02 04', 1059),
    (4211, 3062, '02 03 05', 1060),
    (4212, 3072, '02 04 03', 1061),
    (4213, 3078, '02 05 02', 1062),
    (4214, 3083, '02 06 03', 1063),
    (4215, 3089, '02 07 05', 1064),
]

POLISH_ORDER = 'aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż'


def polish_key(name):
    # Blanks sort before letters, other marks before blanks, as in a Polish dictionary.
    key = []
    for ch in name.lower():
        if ch in POLISH_ORDER:
            key.append((2, POLISH_ORDER.index(ch)))
        elif ch == ' ':
            key.append((1, 0))
        else:
            key.append((0, ord(ch)))
    return key


def read_csv(data, name):
    with open(os.path.join(data, name), encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f))


def country_lists(data):
    rows = read_csv(data, 'countries.csv')
    names = sorted((r['name_pl'] for r in rows), key=polish_key)
    ids = {name: FIRST_COUNTRY_ID + i for i, name in enumerate(names)}
    eu = {r['name_pl'] for r in rows if r['eu_member'] == '1'}
    european = (eu | set(EUROPEAN_NON_EU)) - {AUSTRIA}
    missing = set(EUROPEAN_NON_EU) - set(names)
    if missing:
        sys.exit('countries.csv lacks: ' + ', '.join(sorted(missing)))
    if ids['Afganistan'] != 3533 or ids[AUSTRIA] != 3546 or ids['Belgia'] != 3552 \
            or ids['Bonaire, Sint Eustatius i Saba'] != 3559:
        sys.exit('the derived ids no longer match the ids known from BDO')
    europe = ['%d,%s' % (ids[n], n) for n in names if n in european]
    others = ['%d,%s' % (ids[n], n) for n in names if n not in european and n != AUSTRIA]
    return europe, others


def sludge_codes(data):
    catalogue = {r['code']: r['description'] for r in read_csv(data, 'waste_catalogue.csv')}
    lines = []
    for row_id, parent_id, code, bdo_id in SLUDGE_CODES:
        lines.append('%d,%d,%s br,%s,%d' % (row_id, parent_id, code, catalogue[code], bdo_id))
    return lines


def encode(lines):
    return ''.join(line + '\r\n' for line in lines).encode('cp1250')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--data', default=DEFAULT_DATA)
    parser.add_argument('--check', action='store_true')
    args = parser.parse_args()

    europe, others = country_lists(args.data)
    files = {
        'BDO_COUNTRY': europe,
        'BDO_COUNTRY_BIS': others,
        'BR_WASTECODE': sludge_codes(args.data),
    }
    stale = []
    for name, lines in files.items():
        path = os.path.join(RESOURCE_DIR, name + '.txt')
        content = encode(lines)
        current = open(path, 'rb').read() if os.path.exists(path) else None
        if current == content:
            continue
        stale.append(name)
        if not args.check:
            os.makedirs(RESOURCE_DIR, exist_ok=True)
            with open(path, 'wb') as f:
                f.write(content)
    if args.check and stale:
        sys.exit('out of date: ' + ', '.join(stale))
    for name, lines in files.items():
        print('%s: %d lines' % (name, len(lines)))


if __name__ == '__main__':
    main()
