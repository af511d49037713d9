/*
 * Reads, saves, marks deleted and name-checks the warehouse rows of one department. The list read
 * turns rows into beans through a pooled query and stamps each bean with the state of its row; a
 * later update goes through the same row check together with that bean. Saving and deleting run on
 * the shared update query, and deleting only sets a flag that the list and the name check filter
 * on.
 */
#include "WarehouseDBUnit.h"
#include "BeansCompanies.h"

#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUtils.h"

namespace {

// What a warehouse's save writes, checked against the list's read.
const TRowCheck &WarehouseCheck()
{
    // The same two columns as in the UPDATE of StoreWarehouse. The list's SELECT names both,
    // department_id too, although no line there copies it into the row.
    static const TRowCheck check("warehouse", {"name", "department_id"});
    return check;
}

} // namespace

TWarehouseList TWarehouseDB::ListWarehouses(const TDepartment &department, const TWarehouseList &cached)
{
    TWarehouseList list;
    std::vector<TWarehouse> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"name\", \"is_hidden\", \"department_id\", ") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(" FROM \"warehouse\" WHERE \"deleted\" = 0 AND \"department_id\" = "
                                 ":department_id ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            TWarehouse row;
            row.Id = q->FieldByName("id").AsInteger();
            row.name = q->FieldByName("name").AsString();
            row.is_hidden = q->FieldByName("is_hidden").AsInteger() != 0;
            WarehouseCheck().Stamp(*q, row);
            rows.push_back(row);
            auto bean = std::make_shared<TWarehouse>();
            bean->Id = row.Id;
            list.push_back(bean);
        }
    }
    TWarehouseList source = cached;
    OrderBeansById(source);
    MergeBeanListsById(source, list);
    // Filling by index holds only while rows and list stand in the same id order, so the SELECT's
    // ORDER BY and the merge belong together.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->name = rows[i].name;
        list[i]->is_hidden = rows[i].is_hidden;
        list[i]->RowStamp = rows[i].RowStamp;
        if (!list[i]->department || list[i]->department->Id != department.Id)
            list[i]->department = std::make_shared<TDepartment>(department);
    }
    return list;
}

void TWarehouseDB::StoreWarehouse(const TWarehousePtr &warehouse)
{
    TFbQuery &q = *UpdateQuery();
    // The id is read when bind runs, so a new warehouse needs AssignNewId first. is_hidden stays
    // out because the UPDATE has no such parameter: an edit leaves it as stored.
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(warehouse->Id);
        if (warehouse->department)
            query.ParamByName("department_id").SetInteger(warehouse->department->Id);
        else
            query.ParamByName("department_id").SetNull();
        query.ParamByName("name").SetString(warehouse->name);
    };
    if (warehouse->Id > 0) {
        WarehouseCheck().Update(q,
                                QStringLiteral("UPDATE \"warehouse\" SET \"name\" = :name, \"department_id\" = "
                                               ":department_id WHERE \"id\" = :id"),
                                *warehouse, bind);
        return;
    }
    AssignNewId(warehouse);
    q.SetSQL(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"deleted\", \"name\", "
                            "\"is_hidden\") VALUES (:id, :department_id, 0, :name, :is_hidden)"));
    q.ParamByName("is_hidden").SetInteger(warehouse->is_hidden ? -1 : 0);
    bind(q);
    ExecSQLExpectingRow(q);
}

void TWarehouseDB::DeleteWarehouse(int id)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"warehouse\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

bool TWarehouseDB::IsWarehouseNameTaken(const TWarehouse &warehouse, const TDepartment &department, const QString &name)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS name_count FROM \"warehouse\" WHERE \"name\" = :name AND "
                             "\"department_id\" = :department_id AND \"id\" <> :id AND \"deleted\" = 0"));
    q->ParamByName("name").SetString(name);
    q->ParamByName("department_id").SetInteger(department.Id);
    // The warehouse's own id is left out, so saving number 5 under its present name finds no
    // clash.
    q->ParamByName("id").SetInteger(warehouse.Id);
    q->Open();
    return q->FieldByName("name_count").AsInteger() > 0;
}
