#!/usr/bin/env bash
# Checks the supplied database: a fresh build by the tool and the copy cached
# for this build must both hold the 6.00 base the schema steps start from.
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build's file is read through a copy: an attachment writes the file's
# header, and its new time would have the build upgrade it again and the tests
# make their cached databases from it anew.
cached="$work/$(basename "$2")"
cp -p "$2" "$cached" || { echo "FAIL: cannot copy $2"; exit 1; }
built_stamp=$(stat -c '%.9Y %s' "$2")
export FIREBIRD_LOCK="$work/lock"
mkdir -p "$FIREBIRD_LOCK"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Prints what each query returns, one line per query (the lines of a longer
# answer joined by " | "), from one start of isql: each start costs a second
# or more on a loaded machine.
values() {
  local db=$1
  shift
  {
    echo 'SET HEADING OFF;'
    for query in "$@"; do
      echo "$query"
      echo "SELECT '-- end of answer --' FROM RDB\$DATABASE;"
    done
  } > "$work/q.sql"
  # -m keeps an error message in its place among the answers.
  isql-fb -q -m -ch UTF8 -i "$work/q.sql" "$db" 2>&1 |
    sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' |
    awk '/^-- end of answer --$/ { print answer; answer = ""; next }
         { answer = (answer == "" ? $0 : answer " | " $0) }'
}

fresh="$work/fresh.fdb"
if ! "$tool" "$fresh"; then
  fail "make-database could not build $fresh"
  exit 1
fi

# query | expected value
checks=(
  'SELECT "version" FROM "version_info";|6.00'
  'SELECT COUNT(*) FROM "version_info";|1'
  'SELECT COUNT(*) FROM "settings";|1'
  'SELECT "name" FROM "department" WHERE "id"=199999 AND "company_id"=199998;|Oddział'
  'SELECT "period_name" FROM "period" WHERE "period_name"='"'"'2017'"'"';|2017'
  'SELECT COUNT(*) FROM "period" WHERE "period_name">='"'"'2018'"'"';|0'
  'SELECT "code" FROM "wastecode" WHERE "id"=3685;|13 02 08*'
  'SELECT "code" FROM "wastecode" WHERE "id"=4013;|20 01 01'
  'SELECT COUNT(*) FROM "wastecode" w WHERE w."level"=2 AND NOT EXISTS (SELECT 1 FROM "product" p WHERE p."wastecode_id"=w."id" AND p."is_hidden"=-1);|0'
  'SELECT "description" FROM "vat_rate" WHERE "id"=9010;|zw'
  'SELECT COUNT(*) || '"'"' '"'"' || MIN("id") || '"'"'-'"'"' || MAX("id") FROM "recycling_method";|13 4101-4113'
  'SELECT COUNT(*) || '"'"' '"'"' || MIN("id") || '"'"'-'"'"' || MAX("id") FROM "disposal_method";|15 4201-4215'
  'SELECT "symbol" || '"'"' '"'"' || "description_2013" FROM "recycling_method" WHERE "id"=4110;|R10 Obróbka na powierzchni ziemi przynosząca korzyści dla rolnictwa lub poprawę stanu środowiska'
  'SELECT "symbol" FROM "disposal_method" WHERE "id"=4215;|D15'
  'SELECT COUNT(*) FROM "pack_card_type";|8'
  'SELECT COUNT(*) FROM "user" WHERE "id"=2;|0'
  'SELECT COUNT(*) FROM "product" WHERE "id" BETWEEN 5210 AND 5215;|0'
  'SELECT CASE WHEN GEN_ID("GUID", 0) > 199999 THEN '"'"'above'"'"' ELSE '"'"'below'"'"' END FROM RDB$DATABASE;|above'
  'SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE;|WIN1250'
  'SELECT MON$PAGE_SIZE FROM MON$DATABASE;|16384'
  'SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='"'"'kpo'"'"' AND RDB$FIELD_NAME='"'"'cf_price'"'"';|0'
  'SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='"'"'user'"'"' AND RDB$FIELD_NAME='"'"'per_add_company'"'"';|1'
  'SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('"'"'bdo_kpo'"'"', '"'"'pszok_collect'"'"', '"'"'news'"'"');|0'
  'SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME='"'"'balance'"'"' AND RDB$CONSTRAINT_TYPE='"'"'PRIMARY KEY'"'"';|0'
  'SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='"'"'address'"'"' AND RDB$FIELD_NAME='"'"'contract_id'"'"';|1'
  # The postal-code register, its towns in their communes of the catalogue.
  'SELECT COUNT(*) FROM "adm_pna" WHERE "commune_id" IS NOT NULL;|66730'
  'SELECT "city" || '"'"' '"'"' || "voivodship_id" || '"'"' '"'"' || "poviat_id" || '"'"' '"'"' || "commune_id" FROM "adm_pna" WHERE "postal_code"='"'"'62-200'"'"' AND "city"='"'"'Gniezno'"'"';|Gniezno 7 428 2646'
  'SELECT COUNT(*) FROM "adm_pna" WHERE "postal_code"='"'"'62-020'"'"';|9'
  'SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='"'"'pna_load'"'"';|0'
)
queries=()
for check in "${checks[@]}"; do
  queries+=("${check%|*}")
done
for db in "$fresh" "$cached"; do
  mapfile -t answers < <(values "$db" "${queries[@]}")
  if [ "${#answers[@]}" -ne "${#checks[@]}" ]; then
    fail "$(basename "$db"): ${#answers[@]} answers to ${#checks[@]} queries: ${answers[*]}"
    continue
  fi
  for i in "${!checks[@]}"; do
    query=${queries[$i]}
    expected=${checks[$i]##*|}
    got=${answers[$i]}
    [ "$got" = "$expected" ] || fail "$(basename "$db"): $query gave '$got', expected '$expected'"
  done
done

# The tool never overwrites an existing file.
if "$tool" "$fresh" 2>/dev/null; then
  fail "make-database overwrote an existing file"
fi

# A run killed half-way leaves its partial file and work folder behind; the
# next run removes them and builds the file.
mkdir -p "$work/killed" "$work/tmp"
setsid env TMPDIR="$work/tmp" "$tool" "$work/killed/again.fdb" > /dev/null 2>&1 &
killed=$!
for _ in $(seq 600); do
  compgen -G "$work/killed/.again.fdb.partial.*" > /dev/null && break
  sleep 0.1
done
kill -KILL -- "-$killed" 2>/dev/null
wait "$killed" 2>/dev/null
if [ -e "$work/killed/again.fdb" ]; then
  fail "make-database finished before it could be killed"
fi
if ! TMPDIR="$work/tmp" "$tool" "$work/killed/again.fdb"; then
  fail "make-database did not build the file after a killed run"
fi
left=$(ls -A "$work/killed" "$work/tmp" | grep -v -e '^again.fdb$' -e '^$' -e ':$' || true)
[ -z "$left" ] || fail "a killed run left behind: $left"

[ "$(stat -c '%.9Y %s' "$2")" = "$built_stamp" ] || fail "the build's database file $2 was changed"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
