/*
 * Maps a register entry class onto the "keo_element" table, makes sample entries and reads stored
 * columns back for comparison. The table object pairs members with column names; it is built once
 * and shared by its callers. SampleKeoElementRow fills a new row in memory by formulas on its
 * argument and a number per column, so a test can work out the expected content without asking the
 * database. Once such a row has been written, StoredValueLike turns a separately read field into
 * the variant alternative its member was bound as, and the two can then be compared directly.
 */
#include "KeoElementRow.h"

// The compiler checks the member side of each pair, but the column names are plain strings, so a
// column renamed in the schema must be renamed here by hand. Reference members mostly drop the
// suffix of their column: car_processing maps to "car_processing_id" and bdo_keok_element to
// "bdo_keok_element_id", while created_by and modified_by are named as their columns are. Id,
// CreatedAt and ModifiedAt are inherited members.
const TBeanTable<TKeoElementRow> &KeoElementRowTable()
{
    using T = TBeanTable<TKeoElementRow>;
    // A local static is built on the first call, which C++ guards against concurrent callers, and
    // lives until the program ends, so the returned reference may be kept. The order of the list
    // also numbers the columns for SampleKeoElementRow: "id" is 1, "deleted" 2 and
    // "collected_exempt_type" 82. A column appended at the end would take 83; one inserted in the
    // middle shifts the numbers after it.
    static const T table(
        "keo_element", {
                           T::Key<&TKeoElementRow::Id>("id"),
                           T::Column<&TKeoElementRow::deleted>("deleted"),
                           T::Column<&TKeoElementRow::moved_to_kezseie_coll_id>("moved_to_kezseie_coll_id"),
                           T::Column<&TKeoElementRow::type>("type"),
                           T::Column<&TKeoElementRow::contrahent_dep_id>("contrahent_dep_id"),
                           T::Column<&TKeoElementRow::kpo_id>("kpo_id"),
                           T::Column<&TKeoElementRow::pgo_voivodship_id>("pgo_voivodship_id"),
                           T::Column<&TKeoElementRow::keo_id>("keo_id"),
                           T::Column<&TKeoElementRow::produced_type>("produced_type"),
                           T::Column<&TKeoElementRow::pgo_poviat_id>("pgo_poviat_id"),
                           T::Column<&TKeoElementRow::pgo_commune_id>("pgo_commune_id"),
                           T::Column<&TKeoElementRow::commune_id>("commune_id"),
                           T::Column<&TKeoElementRow::plant_id>("plant_id"),
                           T::Column<&TKeoElementRow::fpom_id>("fpom_id"),
                           T::Column<&TKeoElementRow::date>("date"),
                           T::Column<&TKeoElementRow::received_mass>("received_mass"),
                           T::Column<&TKeoElementRow::waste_value>("waste_value"),
                           T::Column<&TKeoElementRow::waste_origin>("waste_origin"),
                           T::Column<&TKeoElementRow::department_id>("department_id"),
                           T::Column<&TKeoElementRow::part_nr_id>("part_nr_id"),
                           T::Column<&TKeoElementRow::produced_mass>("produced_mass"),
                           T::Column<&TKeoElementRow::dry_produced_mass>("dry_produced_mass"),
                           T::Column<&TKeoElementRow::community_mass>("community_mass"),
                           T::Column<&TKeoElementRow::dry_community_mass>("dry_community_mass"),
                           T::Column<&TKeoElementRow::given_mass>("given_mass"),
                           T::Column<&TKeoElementRow::dry_given_mass>("dry_given_mass"),
                           T::Column<&TKeoElementRow::recycling_method_id>("recycling_method_id"),
                           T::Column<&TKeoElementRow::disposal_method_id>("disposal_method_id"),
                           T::Column<&TKeoElementRow::dry_received_mass>("dry_received_mass"),
                           T::Column<&TKeoElementRow::received_card>("received_card"),
                           T::Column<&TKeoElementRow::parts_mass>("parts_mass"),
                           T::Column<&TKeoElementRow::manage_mass>("manage_mass"),
                           T::Column<&TKeoElementRow::dry_manage_mass>("dry_manage_mass"),
                           T::Column<&TKeoElementRow::method_type>("method_type"),
                           T::Column<&TKeoElementRow::decree_id>("decree_id"),
                           T::Column<&TKeoElementRow::purpose>("purpose"),
                           T::Column<&TKeoElementRow::commune_type>("commune_type"),
                           T::Column<&TKeoElementRow::pgo>("pgo"),
                           T::Column<&TKeoElementRow::contrahent_id>("contrahent_id"),
                           T::Column<&TKeoElementRow::bio>("bio"),
                           T::Column<&TKeoElementRow::landfill>("landfill"),
                           T::Column<&TKeoElementRow::include_in_ook>("include_in_ook"),
                           T::Column<&TKeoElementRow::moved_to_id>("moved_to_id"),
                           T::Column<&TKeoElementRow::moved_to_zseie>("moved_to_zseie"),
                           T::Column<&TKeoElementRow::commune_kind>("commune_kind"),
                           T::Column<&TKeoElementRow::month>("month"),
                           T::Column<&TKeoElementRow::monthly>("monthly"),
                           T::Column<&TKeoElementRow::part>("part"),
                           T::Column<&TKeoElementRow::communal_managed_id>("communal_managed_id"),
                           T::Column<&TKeoElementRow::connected>("connected"),
                           T::Column<&TKeoElementRow::percent>("percent"),
                           T::Column<&TKeoElementRow::dry_percent>("dry_percent"),
                           T::Column<&TKeoElementRow::scheme_id>("scheme_id"),
                           T::Column<&TKeoElementRow::communal_stored>("communal_stored"),
                           T::Column<&TKeoElementRow::collected_from>("collected_from"),
                           T::Column<&TKeoElementRow::has_warehouse_document_element>("has_warehouse_document_element"),
                           T::Column<&TKeoElementRow::own_processing>("own_processing"),
                           T::Column<&TKeoElementRow::cfsg_processing_element_id>("cfsg_processing_element_id"),
                           T::Column<&TKeoElementRow::car_battery>("car_battery"),
                           T::Column<&TKeoElementRow::battery_from_owner>("battery_from_owner"),
                           T::Column<&TKeoElementRow::zseie_id>("zseie_id"),
                           T::Column<&TKeoElementRow::car_processing>("car_processing_id"),
                           T::Column<&TKeoElementRow::connected_type>("connected_type"),
                           T::Column<&TKeoElementRow::CreatedAt>("created_at"),
                           T::Column<&TKeoElementRow::created_by>("created_by"),
                           T::Column<&TKeoElementRow::ModifiedAt>("modified_at"),
                           T::Column<&TKeoElementRow::modified_by>("modified_by"),
                           T::Column<&TKeoElementRow::movement_status>("movement_status"),
                           T::Column<&TKeoElementRow::unit_price>("unit_price"),
                           T::Column<&TKeoElementRow::pszok_collect>("pszok_collect_id"),
                           T::Column<&TKeoElementRow::bdo_keo_element>("bdo_keo_element_id"),
                           T::Column<&TKeoElementRow::bdo_synchronized>("bdo_synchronized"),
                           T::Column<&TKeoElementRow::entry_status>("entry_status"),
                           T::Column<&TKeoElementRow::bdo_keok_element>("bdo_keok_element_id"),
                           T::Column<&TKeoElementRow::keo_element_abroad>("keo_element_abroad_id"),
                           T::Column<&TKeoElementRow::loss_of_waste_status>("loss_of_waste_status"),
                           T::Column<&TKeoElementRow::loss_of_waste_status_mass>("loss_of_waste_status_mass"),
                           T::Column<&TKeoElementRow::loss_of_waste_status_type>("loss_of_waste_status_type"),
                           T::Column<&TKeoElementRow::management_type>("management_type"),
                           T::Column<&TKeoElementRow::plant_name>("plant_name"),
                           T::Column<&TKeoElementRow::comment>("comment"),
                           T::Column<&TKeoElementRow::collected_exempt_type>("collected_exempt_type"),
                       });
    return table;
}

// Values combine n with the column's place in the KeoElementRowTable list, so two integer columns
// swapped on their way to the database show up as different numbers: for n = 1, plant_id is 1 * 7
// + 13 = 20 and fpom_id is 21. The formulas expect n to be zero or more, and at most 306783366,
// above which n * 7 + 82 overflows an int. Id is left as the base class sets it.
TKeoElementRowPtr SampleKeoElementRow(int n)
{
    auto row = std::make_shared<TKeoElementRow>();
    // 2024 is a leap year, so n % 366 reaches every day of it and no other year. The time runs
    // from 8:00 to 17:59 in whole minutes, so it never passes midnight. For n = 400 the day is 34
    // days after 1 January, 4 February, and the time is 400 minutes after 8:00, 14:40.
    const QDateTime day(QDate(2024, 1, 1).addDays(n % 366), QTime(8, 0).addSecs(60 * (n % 600)));
    // A flag depends only on whether n plus its column number is even. For n = 1, deleted is false
    // (3) and landfill is true (42); for n = 2 both are reversed. Two consecutive values of n
    // therefore give every flag both of its states.
    row->deleted = (n + 2) % 2 == 0;
    // The added number keeps the integer columns of one row apart. Across rows values can meet:
    // column 10 for n = 0 and column 3 for n = 1 are both 10.
    row->moved_to_kezseie_coll_id = n * 7 + 3;
    // The remainder keeps the value between 0 and 29999, which fits a signed 16-bit integer
    // however large n grows; n = 29998 gives 30002 % 30000 = 2. produced_type and method_type
    // follow the same rule.
    row->type = (n + 4) % 30000;
    row->contrahent_dep_id = n * 7 + 5;
    row->kpo_id = n * 7 + 6;
    row->pgo_voivodship_id = n * 7 + 7;
    row->keo_id = n * 7 + 8;
    row->produced_type = (n + 9) % 30000;
    row->pgo_poviat_id = n * 7 + 10;
    row->pgo_commune_id = n * 7 + 11;
    row->commune_id = n * 7 + 12;
    row->plant_id = n * 7 + 13;
    row->fpom_id = n * 7 + 14;
    // The column number is added as days, which keeps the time of day: n = 400 gives 19 February
    // at 14:40. A late n can carry the date into 2025.
    row->date = day.addDays(15);
    // Eighths and halves are exact in binary floating point, so the sum has no rounding error and
    // a test may compare it with ==. For n = 3 this is 0.375 + 16.5 = 16.875, and waste_value is
    // 17.875.
    row->received_mass = n * 0.125 + 16.5;
    row->waste_value = n * 0.125 + 17.5;
    // The column's own name in the text shows at once which column a misplaced value came from,
    // and the Polish letters reveal a wrong character set conversion. For n = 1 the text has 33
    // characters, well within the 100 of the member's type.
    row->waste_origin = QStringLiteral("Odpady źródłowe waste_origin nr %1").arg(n);
    row->department_id = n * 7 + 19;
    row->part_nr_id = n * 7 + 20;
    row->produced_mass = n * 0.125 + 21.5;
    row->dry_produced_mass = n * 0.125 + 22.5;
    row->community_mass = n * 0.125 + 23.5;
    row->dry_community_mass = n * 0.125 + 24.5;
    row->given_mass = n * 0.125 + 25.5;
    row->dry_given_mass = n * 0.125 + 26.5;
    row->recycling_method_id = n * 7 + 27;
    row->disposal_method_id = n * 7 + 28;
    row->dry_received_mass = n * 0.125 + 29.5;
    row->received_card = QStringLiteral("Odpady źródłowe received_card nr %1").arg(n);
    row->parts_mass = n * 0.125 + 31.5;
    row->manage_mass = n * 0.125 + 32.5;
    row->dry_manage_mass = n * 0.125 + 33.5;
    row->method_type = (n + 34) % 30000;
    row->decree_id = n * 7 + 35;
    row->purpose = n * 7 + 36;
    row->commune_type = n * 7 + 37;
    row->pgo = (n + 38) % 2 == 0;
    row->contrahent_id = n * 7 + 39;
    row->bio = (n + 40) % 2 == 0;
    row->landfill = (n + 41) % 2 == 0;
    row->include_in_ook = (n + 42) % 2 == 0;
    row->moved_to_id = n * 7 + 43;
    row->moved_to_zseie = (n + 44) % 2 == 0;
    row->commune_kind = n * 7 + 45;
    // Short texts carry the column number instead of the name: n = 12 gives "12 ż46". Even the
    // longest int, with 11 characters, makes 15 in all, so the cut only states the limit and loses
    // nothing. The same holds for part and its 30.
    row->month = QStringLiteral("%1 ż46").arg(n).left(15);
    row->monthly = (n + 47) % 2 == 0;
    row->part = QStringLiteral("%1 ż48").arg(n).left(30);
    row->communal_managed_id = n * 7 + 49;
    row->connected = (n + 50) % 2 == 0;
    row->percent = n * 0.125 + 51.5;
    row->dry_percent = n * 0.125 + 52.5;
    row->scheme_id = n * 7 + 53;
    row->communal_stored = (n + 54) % 2 == 0;
    row->collected_from = n * 7 + 55;
    row->has_warehouse_document_element = (n + 56) % 2 == 0;
    row->own_processing = (n + 57) % 2 == 0;
    row->cfsg_processing_element_id = n * 7 + 58;
    row->car_battery = (n + 59) % 2 == 0;
    row->battery_from_owner = (n + 60) % 2 == 0;
    row->zseie_id = n * 7 + 61;
    // The number jumps from 61 to 63 because 62 belongs to the reference car_processing. The later
    // gaps at 65, 67, 70, 71, 74 and 75 are references too, so the numbers must not be closed up.
    row->connected_type = n * 7 + 63;
    // Two days separate creation and modification, so a mix-up of the two columns is visible: for
    // n = 0 they are 5 March and 7 March, both at 8:00.
    row->CreatedAt = day.addDays(64);
    row->ModifiedAt = day.addDays(66);
    row->movement_status = n * 7 + 68;
    row->unit_price = n * 0.125 + 69.5;
    row->bdo_synchronized = (n + 72) % 2 == 0;
    row->entry_status = n * 7 + 73;
    row->loss_of_waste_status = (n + 76) % 2 == 0;
    row->loss_of_waste_status_mass = n * 0.125 + 77.5;
    row->loss_of_waste_status_type = QStringLiteral("Odpady źródłowe loss_of_waste_status_type nr %1").arg(n);
    row->management_type = n * 7 + 79;
    row->plant_name = QStringLiteral("Odpady źródłowe plant_name nr %1").arg(n);
    row->comment = QStringLiteral("Odpady źródłowe comment nr %1").arg(n);
    row->collected_exempt_type = n * 7 + 82;
    return row;
}

// The alternative is chosen by `like`, not by the type of the column. Variants holding different
// alternatives are unequal even when they mean the same value, so a flag bound as a bool has to be
// read as a bool whatever type stores it.
TFbParam::TValue StoredValueLike(const TFbField &field, const TFbParam::TValue &like)
{
    // NULL is tested first because the typed getters below return plain values that cannot express
    // it. The result is the empty alternative even when `like` holds a value, so an unexpected
    // NULL shows as a difference.
    if (field.IsNull())
        return std::monostate();
    // std::visit needs one return type for all alternatives, while the getters return different
    // ones; the declared return type converts each of them to the variant.
    return std::visit(
        [&](const auto &value) -> TFbParam::TValue {
            using V = std::decay_t<decltype(value)>;
            // Only the type of `value` matters, its content is never read. An alternative not
            // named here, including an empty `like`, falls through to the text form, so a stored
            // value never equals an empty `like`.
            if constexpr (std::is_same_v<V, qint64>)
                return field.AsInt64();
            else if constexpr (std::is_same_v<V, double>)
                return field.AsDouble();
            else if constexpr (std::is_same_v<V, bool>)
                return field.AsBoolean();
            else if constexpr (std::is_same_v<V, QDateTime>)
                return field.AsDateTime();
            else if constexpr (std::is_same_v<V, QDate>)
                return field.AsDate();
            else
                return field.AsString();
        },
        like);
}
