/*
 * Turns a column description into SQL texts, moves rows between queries and beans, and refuses an
 * update whose row has changed since it was read. A read folds the written columns into a digest
 * and keeps it in the bean's stamp with the record version and the NULL columns. An update
 * compares that stamp with the row, then stamps the bean with what it wrote. The digests match
 * only because reading, writing and checking fold the same columns in the same order from one
 * seed. Checks that fail after the UPDATE has run throw, and rely on the caller's rollback to undo
 * it.
 */
#include "BeanTable.h"

#include "AppErrors.h"
#include "BeanBase.h"
#include "DataUtils.h"
#include "SlowdownProbe.h"

#include <algorithm>

// Each member type reads with one getter of the field and binds with one
// setter of the parameter.
#define TAVORIN_VALUE_KIND(Type, Get, Set)                                                                             \
    void ReadValue(const TFbField &field, Type &value)                                                                 \
    {                                                                                                                  \
        value = field.Get();                                                                                           \
    }                                                                                                                  \
    void BindValue(TFbParam &param, std::conditional_t<std::is_scalar_v<Type>, Type, const Type &> value)              \
    {                                                                                                                  \
        param.Set(value);                                                                                              \
    }

// Scalars bind by value and the other types by const reference, which must match the overloads
// declared in the header. A new member type needs its line here and its two declarations there.
TAVORIN_VALUE_KIND(int, AsInteger, SetInteger)
TAVORIN_VALUE_KIND(qint64, AsInt64, SetInt64)
TAVORIN_VALUE_KIND(double, AsDouble, SetDouble)
TAVORIN_VALUE_KIND(bool, AsBoolean, SetBoolean)
TAVORIN_VALUE_KIND(QString, AsString, SetString)
TAVORIN_VALUE_KIND(QDate, AsDate, SetDate)
TAVORIN_VALUE_KIND(QTime, AsTime, SetTime)
TAVORIN_VALUE_KIND(QDateTime, AsDateTime, SetDateTime)
TAVORIN_VALUE_KIND(QByteArray, AsBytes, SetBytes)

#undef TAVORIN_VALUE_KIND

int ReadReferenceId(const TFbField &field)
{
    // The ReadValue templates take 0 as no reference and clear the member.
    return field.AsInteger();
}

// Ids of zero and below all bind as NULL, so a bean that has no key yet is stored as no reference.
// A referenced bean must therefore get its key before the row that points to it is bound.
void BindReferenceId(TFbParam &param, int id)
{
    // A reference the bean does not hold stays NULL.
    if (id > 0)
        param.SetInteger(id);
    else
        param.SetNull();
}

// An opened query already stands on its first row, so the first call must not advance, or that row
// would be skipped. An empty result is at its end at once and gives false on the first call.
bool NextRowOf(TFbQuery &query, bool first)
{
    SLOWDOWN_PROBE("NextRowOf");
    if (!first)
        query.Next();
    return !query.Eof();
}

// ---------------------------------------------------------------- descriptions

namespace {

// Quoted names keep their lower case in Firebird and may be reserved words, such as the table
// "user". A quote inside the name is not doubled, so names must come from the descriptions.
QString Quoted(QLatin1StringView name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Each digest that is compared with another starts here: a row read, a row written and a row found
// by the check. A different start in one of them would make unchanged rows look changed.
constexpr quint64 kDigestSeed = 0x6A09E667F3BCC908ull;
// The name a read gives the row's record version (the number of the
// transaction that wrote the row as it stands).
constexpr QLatin1StringView kRecordVersion("rdb$record_version");

// The columns whose NULL a stamp keeps.
constexpr std::size_t kNullBits = 128;

// The index is the column's place in the description, not in the list of written columns. Column
// 70, for example, is bit 6 of the second word. Columns from 128 on count as not NULL.
bool WasNull(const TRowStamp &stamp, std::size_t column)
{
    return column < kNullBits && (stamp.nulls[column / 64] >> (column % 64) & 1) != 0;
}

// What a member holds after reading NULL.
bool ReadsAsNull(const TFbParam::TValue &value)
{
    // Works on the value already bound to the parameter, so one test serves members of different
    // types. An empty parameter is NULL already; numbers and flags compare with zero or false,
    // texts and bytes with empty, and dates and times count as NULL when invalid.
    return std::visit(
        [](const auto &v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<V, qint64> || std::is_same_v<V, double> || std::is_same_v<V, bool>)
                return v == V{};
            else if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, QByteArray>)
                return v.isEmpty();
            else
                return !v.isValid();
        },
        value);
}

} // namespace

// The comparison is exact, so "invoice" does not pick the entry of "invoice_element". A table
// without an entry still gets a usable text, such as "tabela xyz".
QString RecordKind(QLatin1StringView table)
{
    // The kinds are UTF-8 bytes, so they must go through fromUtf8 on the way out; reading them as
    // Latin-1 would garble the Polish letters.
    static const struct
    {
        const char *table;
        const char *kind;
    } kinds[] = {
        {"company", "firma"},
        {"department", "oddział"},
        {"person", "osoba kontaktowa"},
        {"car_number", "numer rejestracyjny pojazdu"},
        {"contrahent", "kontrahent"},
        {"contrah_dep", "oddział kontrahenta"},
        {"contrahent_plant", "instalacja kontrahenta"},
        {"user", "użytkownik"},
        {"bdo_user_auth", "dane dostępu do BDO"},
        {"bdo_company", "firma w BDO"},
        {"bdo_department", "miejsce prowadzenia działalności w BDO"},
        {"bdo_kpo", "karta przekazania odpadów w BDO"},
        {"bdo_kpok", "karta przekazania odpadów komunalnych w BDO"},
        {"plant", "instalacja"},
        {"processing_scheme", "schemat przetwarzania"},
        {"processing_scheme_element", "element schematu przetwarzania"},
        {"soil", "grunt"},
        {"soil_probe", "badanie gruntu"},
        {"keo", "karta ewidencji odpadów"},
        {"keo_element", "wpis karty ewidencji odpadów"},
        {"part_nr", "partia"},
        {"kpo", "karta przekazania odpadów"},
        {"kpo_element", "część karty przekazania odpadów"},
        {"car", "pojazd"},
        {"waste_moving", "przemieszczenie odpadów"},
        {"waste_moving_element", "pozycja przemieszczenia odpadów"},
        {"dpu", "dokument DPU"},
        {"dpu_element", "pozycja dokumentu DPU"},
        {"contract", "umowa"},
        {"fpom", "formularz przyjęcia metali"},
        {"ozb", "karta nieczystości ciekłych"},
        {"ozb_element", "pozycja karty nieczystości ciekłych"},
        {"report_person", "osoba sporządzająca dokumenty"},
        {"communal_report", "sprawozdanie gminy"},
        {"commune_info", "dane gminy"},
        {"kep", "karta ewidencji pojazdów"},
        {"kep_managed", "wpis karty ewidencji pojazdów"},
        {"kep_collected", "wpis przyjętych pojazdów karty ewidencji pojazdów"},
        {"kekos", "karta ewidencji komunalnych osadów ściekowych"},
        {"kekos_probe", "badanie osadów ściekowych"},
        {"kezseie", "karta ewidencji zużytego sprzętu"},
        {"kezseie_collected", "wpis karty ewidencji zużytego sprzętu"},
        {"kezseie_managed", "wpis odpadów karty ewidencji zużytego sprzętu"},
        {"warehouse", "magazyn"},
        {"warehouse_document_element", "ruch magazynowy"},
        {"balance", "bilans otwarcia"},
        {"product_balance", "bilans otwarcia produktu"},
        {"zseie_balance", "bilans otwarcia grupy sprzętu"},
        {"decision", "decyzja"},
        {"decision_code", "kod odpadu decyzji"},
        {"decision_code_element", "pozycja kodu odpadu decyzji"},
        {"decision_element", "pozycja decyzji"},
        {"decision_warehouse", "limit magazynowania decyzji"},
        {"bdo_keo", "karta ewidencji odpadów w BDO"},
        {"dictionary_element", "pozycja słownika"},
        {"plant_type", "typ instalacji"},
        {"card_template", "szablon numeracji"},
        {"invoice_payment_type", "forma płatności"},
        {"vat_ex", "zwolnienie z VAT"},
        {"address", "adres umowy"},
        {"commune_agglomeration", "aglomeracja"},
        {"keo_element_abroad", "adres za granicą wpisu karty ewidencji odpadów"},
        {"user_permission", "uprawnienie użytkownika"},
        {"weights", "ważenie"},
        {"mobile", "pojazd silnikowy"},
        {"cauldron", "kocioł"},
        {"fee_fuel_handling_place", "miejsce przeładunku paliw"},
        {"fee_emission_tech_sub_group", "grupa substancji"},
        {"fee_emission_tech_sub", "substancja"},
        {"adm_commune", "gmina"},
        {"adm_pna", "kod pocztowy"},
        {"adm_poviat", "powiat"},
        {"adm_voivodship", "województwo"},
        {"bdo_country", "kraj w BDO"},
        {"bdo_keo_element", "wpis karty ewidencji odpadów w BDO"},
        {"bdo_keo_element_abroad", "adres za granicą wpisu karty ewidencji odpadów w BDO"},
        {"bdo_keok", "karta ewidencji odpadów komunalnych w BDO"},
        {"bdo_keok_element", "wpis karty ewidencji odpadów komunalnych w BDO"},
        {"bdo_keok_element_abroad", "adres za granicą wpisu karty ewidencji odpadów komunalnych w BDO"},
        {"bdo_kez", "karta ewidencji zużytego sprzętu w BDO"},
        {"bdo_kez_managed_element", "wpis odpadów karty ewidencji zużytego sprzętu w BDO"},
        {"bdo_kez_zseie_element", "wpis karty ewidencji zużytego sprzętu w BDO"},
        {"bdo_kpo_part", "część karty przekazania odpadów w BDO"},
        {"bdo_kpo_update_time", "czas pobrania kart przekazania odpadów z BDO"},
        {"bdo_kpok_update_time", "czas pobrania kart przekazania odpadów komunalnych z BDO"},
        {"bdo_pkd", "kod PKD"},
        {"bdo_waste_report", "sprawozdanie o odpadach w BDO"},
        {"bdo_wr_section_xi_produced", "wpis działu XI sprawozdania o odpadach"},
        {"bdo_wr_section_xii_collected", "wpis działu XII sprawozdania o odpadach"},
        {"car_person", "osoba pojazdu wycofanego z eksploatacji"},
        {"cauldron_data", "dane kotła"},
        {"cauldron_fuel_used", "zużycie paliwa kotła"},
        {"communal_report_element", "pozycja sprawozdania gminy"},
        {"communal_report_evidence", "ewidencja sprawozdania gminy"},
        {"communal_report_evidence_elem", "pozycja ewidencji sprawozdania gminy"},
        {"communal_report_sorting", "sortowanie sprawozdania gminy"},
        {"communal_report_sorting_rest", "pozostałości z sortowania sprawozdania gminy"},
        {"communal_sorting", "sortowanie odpadów komunalnych"},
        {"ct_mt_container", "kontener"},
        {"ct_mt_container_order", "zlecenie"},
        {"ct_mt_container_transport", "transport kontenera"},
        {"ct_mt_container_waybill", "list przewozowy kontenera"},
        {"ct_mt_dustcar", "śmieciarka"},
        {"ct_mt_ordered_container", "kontener zlecenia"},
        {"disposal_method", "metoda unieszkodliwiania"},
        {"dpo", "dokument DPO"},
        {"dpo_element", "pozycja dokumentu DPO"},
        {"fee_decision", "pozwolenie (opłaty)"},
        {"fee_emission_tech_device", "urządzenie emisji technologicznej"},
        {"fee_emission_tech_plant", "instalacja emisji technologicznej"},
        {"fee_emission_tech_plant_use", "korzystanie z instalacji emisji technologicznej"},
        {"fee_emission_tech_sources", "źródło emisji technologicznej"},
        {"fee_emission_tech_sub_to_sludge", "substancja osadu"},
        {"fee_emission_tech_sub_to_source", "substancja źródła emisji"},
        {"fee_emission_tech_sub_to_water", "substancja ścieków"},
        {"fee_fuel_handling_data", "dane przeładunku paliw"},
        {"fee_fuel_handling_used", "przeładunek paliw"},
        {"fee_poultry", "ferma drobiu"},
        {"fee_poultry_data", "dane fermy drobiu"},
        {"fee_rainwater_area", "powierzchnia odprowadzania wód opadowych"},
        {"fee_receiver", "odbiornik ścieków"},
        {"fee_sludge", "osad"},
        {"fee_sludge_use", "wykorzystanie osadu"},
        {"fee_watersource", "ujęcie wody"},
        {"fee_watersource_use", "pobór wody"},
        {"invoice", "faktura"},
        {"invoice_element", "pozycja faktury"},
        {"invoice_summary", "podsumowanie faktury"},
        {"invoice_type", "rodzaj faktury"},
        {"kekos_element", "wpis karty ewidencji komunalnych osadów ściekowych"},
        {"mobile_data", "dane pojazdu silnikowego"},
        {"mobile_fuel_used", "zużycie paliwa pojazdu"},
        {"pack_agreement", "umowa opakowaniowa"},
        {"pack_campaign", "kampania edukacyjna"},
        {"pack_card", "karta opakowań"},
        {"pack_card_element", "wpis karty opakowań"},
        {"pack_dpo", "dokument DPO opakowań"},
        {"pack_dpo_element", "pozycja dokumentu DPO opakowań"},
        {"pack_recycling", "odzysk opakowań"},
        {"period", "okres"},
        {"plant_processing_type", "rodzaj przetwarzania instalacji"},
        {"product", "produkt"},
        {"pszok_collect", "przyjęcie w PSZOK"},
        {"recycling_method", "metoda odzysku"},
        {"wastecode", "kod odpadu"},
        {"zseie", "grupa zużytego sprzętu"},
        {"communal_element", "część komunalna wpisu karty ewidencji odpadów"},
        {"zseie_element", "sprzęt wpisu karty ewidencji odpadów"},
        {"bdo_waste_report_department", "miejsce prowadzenia działalności sprawozdania o odpadach"},
        {"bdo_wr_section_xi_department", "dział XI sprawozdania o odpadach"},
        {"bdo_wr_section_xii_department", "dział XII sprawozdania o odpadach"},
    };
    for (const auto &entry : kinds)
        if (table == QLatin1StringView(entry.table))
            return QString::fromUtf8(entry.kind);
    return QStringLiteral("tabela ") + table;
}

namespace {

// "Zmiany nie zostały zapisane: rekord „EKO-LAS” (firma, id 12) został ..."
QString ChangedRecordText(QLatin1StringView table, const TBean &bean, bool deleted)
{
    // A bean whose display name is blank is described by kind and id alone, as in "rekord (firma,
    // id 12)".
    const QString name = bean.GetDisplayName().trimmed();
    QString record = QStringLiteral("rekord ");
    if (!name.isEmpty())
        record += QStringLiteral("„") + name + QStringLiteral("” ");
    record +=
        QLatin1Char('(') + RecordKind(table) + QStringLiteral(", id ") + QString::number(bean.Id) + QLatin1Char(')');
    if (deleted)
        return QStringLiteral("Zmiany nie zostały zapisane: ") + record +
               QStringLiteral(" został usunięty na innym stanowisku po tym, jak go tu wczytano.");
    return QStringLiteral("Zmiany nie zostały zapisane: ") + record +
           QStringLiteral(" został zmieniony na innym stanowisku po tym, jak go tu wczytano. Wczytaj go ponownie i "
                          "wprowadź zmianę jeszcze raz.");
}

} // namespace

// The table, generator and column names are views, not copies, so the texts given here must live
// as long as the description; string literals do.
TBeanTableBase::TBeanTableBase(const char *table, std::vector<TBeanColumn> columns, const char *generator)
    : m_table(table), m_generator(generator), m_columns(std::move(columns))
{
    m_names.reserve(m_columns.size() + 1);
    for (const TBeanColumn &column : m_columns)
        m_names.push_back(column.name);
    // The version comes last so that position i in the looked-up lists belongs to column i, and
    // the position after the last column belongs to the version.
    m_names.push_back(kRecordVersion);

    QStringList names, params, sets;
    const TBeanColumn *key = nullptr;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const TBeanColumn &column = m_columns[i];
        names << Quoted(column.name);
        params << QLatin1Char(':') + column.name;
        // With a key "id", an insert-only "made" and a plain "name", the INSERT names all three,
        // while the UPDATE becomes SET "name"=:name WHERE "id"=:id. Only the first key column
        // reaches the WHERE; a further one would be neither set nor compared.
        if (column.flags & bcfKey) {
            if (!key)
                key = &column;
        } else if (!(column.flags & bcfInsertOnly)) {
            sets << Quoted(column.name) + QLatin1Char('=') + QLatin1Char(':') + column.name;
            m_written.push_back(i);
        }
    }
    // Identifies which columns a digest was folded from: the table's name and the written columns
    // in order, as in "period,name,year". Reordering the columns gives another signature, as it
    // would another digest.
    QByteArray signature(m_table.data(), m_table.size());
    for (const std::size_t i : m_written)
        signature += ',' + QByteArray(m_columns[i].name.data(), m_columns[i].name.size());
    // Setting the lowest bit keeps the value from being 0, so a stamp whose columns field is 0
    // does not match any description.
    m_writtenColumns = qHash(signature, 0) | 1;
    m_insertSql = QStringLiteral("INSERT INTO ") + Quoted(m_table) + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES (") + params.join(QLatin1Char(',')) + QLatin1Char(')');
    // Without a key the text stays empty, which UpdateSql turns into an error. A TRowCheck is
    // built this way and brings its own UPDATE texts.
    if (key)
        m_updateSql = QStringLiteral("UPDATE ") + Quoted(m_table) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + Quoted(key->name) +
                      QStringLiteral("=:") + key->name;
}

// Gives the first column flagged as key, the same one the constructor put into the WHERE.
const TBeanColumn &TBeanTableBase::Key() const
{
    for (const TBeanColumn &column : m_columns)
        if (column.flags & bcfKey)
            return column;
    throw EAppError(QStringLiteral("Tabela \"%1\" nie ma klucza.").arg(m_table));
}

// With the alias k the list reads k."id", k."name", k.RDB$RECORD_VERSION AS "rdb$record_version".
// The version needs this exact result name, because ReadRow looks it up by it; the alias itself is
// not quoted.
QString TBeanTableBase::SelectList(QLatin1StringView alias) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList names;
    for (const TBeanColumn &column : m_columns)
        names << prefix + Quoted(column.name);
    names << prefix + QStringLiteral("RDB$RECORD_VERSION AS ") + Quoted(kRecordVersion);
    return names.join(QStringLiteral(", "));
}

QString TBeanTableBase::SelectSql() const
{
    return QStringLiteral("SELECT ") + SelectList() + QStringLiteral(" FROM ") + Quoted(m_table);
}

QString TBeanTableBase::InsertSql() const
{
    return m_insertSql;
}

QString TBeanTableBase::UpdateSql() const
{
    if (m_updateSql.isEmpty())
        Key(); // throws: no key to update by
    return m_updateSql;
}

namespace {

// The row's values into the bean's members (ReadValue of each column): one
// call a row, as each ReadValue takes a few nanoseconds.
void ReadColumnValues(const std::vector<TBeanColumn> &columns, const std::vector<int> &positions, const TFbQuery &query,
                      void *bean)
{
    SLOWDOWN_PROBE("ReadColumnValues");
    // A negative position means that the statement lacks the column, and its member keeps its
    // value. Columns without a read function are passed over, which lets TRowCheck read with a
    // null bean.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (positions[i] >= 0 && columns[i].read)
            columns[i].read(TFbField(&query, positions[i]), bean);
}

} // namespace

void TBeanTableBase::ReadRow(const TFbQuery &query, void *bean, TRowStamp *stamp) const
{
    SLOWDOWN_PROBE("TBeanTableBase::ReadRow");
    const std::vector<int> &positions = query.ColumnPositions(this, m_names);
    ReadColumnValues(m_columns, positions, query, bean);
    if (!stamp)
        return;
    quint64 digest = kDigestSeed;
    quint64 nulls[2] = {0, 0};
    // Folds in the order of the written columns, the order in which the checked UPDATE returns the
    // old values. The NULL bits use the column's own index i, since BindRow asks for them by that
    // index.
    for (const std::size_t i : m_written) {
        // A narrower read leaves the stamp of the last whole one.
        if (positions[i] < 0)
            return;
        digest = query.FoldColumn(digest, positions[i]);
        if (i < kNullBits && TFbField(&query, positions[i]).IsNull())
            nulls[i / 64] |= quint64(1) << (i % 64);
    }
    // A select without the version stores 0, and ExecChecked then goes straight to comparing
    // values. The stamp is replaced whole, so traces of an earlier write of this bean are dropped
    // by a full read.
    const int version = positions[m_columns.size()];
    *stamp =
        TRowStamp{m_writtenColumns,    digest, version < 0 ? 0 : quint64(TFbField(&query, version).AsInt64()), 0, 0,
                  {nulls[0], nulls[1]}};
}

// Parameters the statement lacks are skipped, so the same call serves the INSERT and the narrower
// UPDATE. Each column found must have a bind function, as it is called without a null test.
void TBeanTableBase::BindRow(TFbQuery &query, const void *bean, const TRowStamp *stamp) const
{
    const std::vector<int> &positions = query.ParamPositions(this, m_names);
    // The NULL bits count only when the stamp comes from the same written columns; otherwise bit i
    // could belong to another column.
    const bool keepNulls = stamp && stamp->columns == m_writtenColumns && (stamp->nulls[0] | stamp->nulls[1]) != 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (positions[i] >= 0) {
            TFbParam &param = query.Param(positions[i]);
            m_columns[i].bind(param, bean);
            // The member is bound first and the resulting value judged. An amount read as NULL and
            // still 0 goes back as NULL, while one changed to 5 is sent as 5.
            if (keepNulls && WasNull(*stamp, i) && ReadsAsNull(param.Value()))
                param.SetNull();
        }
}

// A description with the default generator name takes single keys from NewId; one with its own
// generator reads it from the database. NextKeys makes no such distinction and asks the named
// generator either way.
int TBeanTableBase::NextKey() const
{
    if (m_generator == QLatin1StringView("GUID"))
        return NewId();
    return NextKeys(1);
}

// Runs on the shared update query and replaces its SQL, so a statement being prepared there must
// be set after the keys are taken.
int TBeanTableBase::NextKeys(int count) const
{
    // The generator's name is the description's own text, never outside input.
    TFbQuery *q = UpdateQuery();
    q->SetSQL(
        QStringLiteral("SELECT gen_id(%1, CAST(:count AS INTEGER)) AS id FROM RDB$DATABASE").arg(Quoted(m_generator)));
    q->ParamByName("count").SetInteger(count);
    q->Open();
    const int last = q->Fields(0).AsInteger();
    q->Close();
    // The generator answers with its value after the step, which is the last key of the block. For
    // 10 keys and an answer of 110 the first is 101, and the caller may use 101 to 110.
    return last - count + 1;
}

namespace {

// The key of a new row, given back when the write is rolled back.
void GiveKey(const std::shared_ptr<TBean> &bean, int key)
{
    // The id changes at once, so rows written later in the same write can refer to it. The undo
    // holds only a weak pointer: it does not keep the bean alive, and does nothing if the bean is
    // gone by the time of the rollback.
    const int previous = bean->Id;
    bean->Id = key;
    OnWriteRollback([weak = std::weak_ptr<TBean>(bean), previous] {
        if (const auto held = weak.lock())
            held->Id = previous;
    });
}

} // namespace

void InsertBeanRow(const TBeanTableBase &table, TFbQuery &query, const std::shared_ptr<TBean> &bean, void *row)
{
    SLOWDOWN_PROBE("InsertBeanRow");
    // The key must come before SetSQL, because taking it can run a statement on the same query,
    // and before BindRow, because the key is one of the bound columns.
    if (bean->Id <= 0)
        GiveKey(bean, table.NextKey());
    query.SetSQL(table.InsertSql());
    // The row pointer is the concrete bean, since the column functions cast it back to that type.
    // The stamp is used here only for its NULL bits, and the insert does not renew it.
    table.BindRow(query, row, &bean->RowStamp);
    query.ExecSQL();
}

void GiveNewKeys(const TBeanTableBase &table, const std::vector<std::shared_ptr<TBean>> &beans)
{
    // The keyless beans are counted first so that one generator read covers them all; with none,
    // the database is not asked. If three need keys and the block starts at 41, they get 41, 42
    // and 43 in list order. A bean listed twice keeps its first key and leaves one number unused.
    int keyless = 0;
    for (const std::shared_ptr<TBean> &bean : beans)
        keyless += bean->Id <= 0 ? 1 : 0;
    if (keyless == 0)
        return;
    int key = table.NextKeys(keyless);
    for (const std::shared_ptr<TBean> &bean : beans)
        if (bean->Id <= 0)
            GiveKey(bean, key++);
}

// The answer is kept for the life of the description. The first call replaces the query's SQL, so
// it must come before the update's text is set.
bool TBeanTableBase::HasDeletedFlag(TFbQuery &query) const
{
    // A flag the update writes is compared with the other written columns
    // and read once more, so that a row deleted since is told as such.
    if (m_deletedFlag < 0) {
        query.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM RDB$RELATION_FIELDS WHERE "
                                    "RDB$RELATION_NAME=:table AND RDB$FIELD_NAME='deleted'"));
        query.ParamByName("table").SetString(QString(m_table));
        query.Open();
        m_deletedFlag = query.FieldByName("n").AsInteger() > 0 ? 1 : 0;
        query.Close();
    }
    return m_deletedFlag == 1;
}

// The additions go at the very end, so the given text must finish with its WHERE. In the found
// form field 0 is the transaction number, fields 1 to n are the written columns as they were
// before the update, and the deletion flag, if the table has one, follows. ExecChecked reads them
// by these positions.
TCheckedUpdateSql TBeanTableBase::CheckedUpdate(TFbQuery &query, const QString &update) const
{
    QStringList found{QStringLiteral("CURRENT_TRANSACTION")};
    for (const std::size_t i : m_written)
        found << QStringLiteral("OLD.") + Quoted(m_columns[i].name);
    if (HasDeletedFlag(query))
        found << QStringLiteral("OLD.\"deleted\"");
    const QString returning = QStringLiteral(" RETURNING CURRENT_TRANSACTION");
    return {update + returning, update + QStringLiteral(" AND RDB$RECORD_VERSION=:read_record_version") + returning,
            update + QStringLiteral(" RETURNING ") + found.join(QStringLiteral(", "))};
}

const TCheckedUpdateSql &TBeanTableBase::CheckedUpdateSql(TFbQuery &query) const
{
    // An empty plain form means that the texts are not made yet; once made it is not empty, as it
    // ends with the RETURNING part.
    if (m_checkedUpdateSql.plain.isEmpty())
        m_checkedUpdateSql = CheckedUpdate(query, UpdateSql());
    return m_checkedUpdateSql;
}

// Must run while the query still holds the executed UPDATE, because it reads both its parameters
// and its returned transaction number.
void TBeanTableBase::StampWritten(TRowStamp *stamp, const TFbQuery &query, quint64 found, bool read) const
{
    if (!stamp)
        return;
    // What was written, as a later read of the row would fold it.
    quint64 stored = kDigestSeed;
    const std::vector<int> &params = const_cast<TFbQuery &>(query).ParamPositions(this, m_names);
    for (const std::size_t i : m_written)
        if (params[i] < 0 || !query.FoldParam(stored, params[i])) {
            // If a written column has no parameter or its value cannot be folded, the digest
            // becomes 0, meaning unknown. The next update can still match by version, but not by
            // this digest.
            stored = 0;
            break;
        }
    // The row holds NULL where the write sent it.
    quint64 nulls[2] = {0, 0};
    for (const std::size_t i : m_written)
        if (i < kNullBits && params[i] >= 0 && const_cast<TFbQuery &>(query).Param(params[i]).IsNull())
            nulls[i / 64] |= quint64(1) << (i % 64);
    stamp->nulls[0] = nulls[0];
    stamp->nulls[1] = nulls[1];
    const quint32 write = RunningWriteNumber();
    // Keeps what the row held before the first change of the running write. If one write turns A
    // into B and then B into C, A stays recorded, because A is what a rollback brings back. An
    // unchecked write records 0.
    if (!read || stamp->write != write)
        stamp->before = found;
    stamp->columns = m_writtenColumns;
    stamp->digest = stored;
    stamp->version = quint64(query.Fields(0).AsInt64());
    stamp->write = write;
}

void TBeanTableBase::ExecChecked(TFbQuery &query, const TCheckedUpdateSql &sql, const TBean *bean,
                                 const std::function<void(TFbQuery &)> &bind) const
{
    // Without a bean there is no stamp: the plain form runs and nothing is recorded.
    TRowStamp *stamp = bean ? &bean->RowStamp : nullptr;
    // Read earlier with these columns: what it read is what it changes. A
    // write without that check (before = 0) that was rolled back left the row
    // as nobody here read it: the next one writes without the check too.
    const bool read = stamp && stamp->columns == m_writtenColumns &&
                      !(stamp->before == 0 && stamp->write != 0 && stamp->write != RunningWriteNumber() &&
                        WriteRolledBack(stamp->write));
    if (!read) {
        query.SetSQL(sql.plain);
        bind(query);
        query.ExecSQL();
        if (query.RowsAffected() == 0)
            throw EAppError(QStringLiteral("Zapisywany rekord nie istnieje w bazie danych."));
        StampWritten(stamp, query, 0, false);
        return;
    }
    // The row as it was read (or last written here): nobody wrote it since.
    if (stamp->version != 0) {
        // The cheap path: one statement, no values compared. Finding no row does not yet mean a
        // conflict, because a changed version may hide unchanged values, so the last form decides.
        // Each SetSQL needs a new bind, which is why `bind` can run twice for one update.
        query.SetSQL(sql.versioned);
        bind(query);
        query.ParamByName("read_record_version").SetInt64(qint64(stamp->version));
        query.ExecSQL();
        if (query.RowsAffected() == 1) {
            StampWritten(stamp, query, stamp->digest, true);
            return;
        }
    }
    // Written since, or read without its version: the values must be those read.
    query.SetSQL(sql.found);
    // This form updates by the key alone and returns the old values, so the row is already
    // overwritten when they are compared. The exceptions below must reach the caller's rollback,
    // or the other workstation's change would be lost.
    bind(query);
    query.ExecSQL();
    if (query.RowsAffected() == 0)
        throw ERecordChanged(ChangedRecordText(m_table, *bean, true));
    const int written = int(m_written.size());
    // Guards the reads by position: with three written columns at least four fields must come
    // back, the transaction number and three values.
    if (query.FieldCount() < 1 + written)
        throw EAppError(QStringLiteral("Zapis tabeli \"%1\" bez sprawdzenia wiersza.").arg(m_table));
    quint64 found = kDigestSeed;
    for (int i = 0; i < written; ++i)
        found = query.FoldColumn(found, 1 + i);
    // A write of this bean that was rolled back left the row as it found it.
    const bool asRead =
        (stamp->digest != 0 && found == stamp->digest) || (stamp->write != 0 && stamp->write != RunningWriteNumber() &&
                                                           WriteRolledBack(stamp->write) && found == stamp->before);
    const bool deleted = query.FieldCount() > 1 + written && query.Fields(1 + written).AsInteger() != 0;
    if (!asRead)
        throw ERecordChanged(ChangedRecordText(m_table, *bean, deleted));
    // A row read deleted and written with its flag is the caller's to restore.
    const bool flagWritten = std::any_of(m_written.begin(), m_written.end(), [this](std::size_t i) {
        return m_columns[i].name == QLatin1StringView("deleted");
    });
    // Reached when the written values match but the row carries the deletion flag. The digest does
    // not cover a flag that the update does not write, so it needs this test of its own.
    if (deleted && !flagWritten)
        throw ERecordChanged(ChangedRecordText(m_table, *bean, true));
    StampWritten(stamp, query, found, true);
}

void UpdateBeanRow(const TBeanTableBase &table, TFbQuery &query, const void *row, const TBean *bean)
{
    SLOWDOWN_PROBE("UpdateBeanRow");
    // The forms are fetched before anything is set on the query, as making them the first time may
    // run a lookup on it.
    const TCheckedUpdateSql &sql = table.CheckedUpdateSql(query);
    table.ExecChecked(query, sql, bean, [&](TFbQuery &q) { table.BindRow(q, row, bean ? &bean->RowStamp : nullptr); });
}

namespace {

// With no flags set, each column counts as written and takes part in the digest. The missing read
// and bind functions leave moving the values to the caller's code.
std::vector<TBeanColumn> NamedColumns(std::initializer_list<const char *> written)
{
    std::vector<TBeanColumn> columns;
    for (const char *name : written)
        columns.push_back({QLatin1StringView(name), 0, nullptr, nullptr});
    return columns;
}

} // namespace

TRowCheck::TRowCheck(const char *table, std::initializer_list<const char *> written)
    : TBeanTableBase(table, NamedColumns(written))
{}

// A hand-written select that leaves this out still works, but its stamp has version 0 and each
// check compares values.
QString TRowCheck::VersionColumn(QLatin1StringView alias)
{
    return (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("RDB$RECORD_VERSION AS ") +
           Quoted(kRecordVersion);
}

// Passes no bean, since these columns have no readers; only the stamp is filled. The query must
// return every listed column, otherwise the stamp stays as it was.
void TRowCheck::Stamp(const TFbQuery &query, const TBean &bean) const
{
    ReadRow(query, nullptr, &bean.RowStamp);
}

// The forms are found by the whole text of the update. Values should therefore go through
// parameters: a text that differs from row to row would add an entry for each and lengthen the
// search.
void TRowCheck::Update(TFbQuery &query, const QString &update, const TBean &bean,
                       const std::function<void(TFbQuery &)> &bind) const
{
    const TCheckedUpdateSql *forms = nullptr;
    for (const auto &[text, made] : m_forms)
        if (text == update)
            forms = &made;
    if (!forms) {
        m_forms.emplace_back(update, CheckedUpdate(query, update));
        // Points into the vector, where a later addition may move the entries, so it is used for
        // this call only and not kept.
        forms = &m_forms.back().second;
    }
    ExecChecked(query, *forms, &bean, bind);
}
