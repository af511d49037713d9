/*
 * Checks that forms, cards and balances survive the way from bean to row and back, and what saving
 * again or deleting does to them. The fixture builds unsaved beans and the rows they refer to; a
 * first save gives a bean its id, and a later save of the same bean updates that row. Results are
 * checked both through the list and full reads and by SQL on the tables, since a deleted form,
 * card or entry keeps its row with a flag while an opening balance is removed. Entries are saved
 * out of date order so that sorted reads can be told from insertion order.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

namespace {

// Metal-scrap receipt forms, liquid-waste cards and opening balances of the
// sample department in 2024.
class Documents : public BasicsTest
{
protected:
    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // The offset counts from 0 and ROWS from 1: offset 1 becomes ROWS 2 TO 2, the second lowest
    // id. The table needs at least offset + 1 rows.
    int WasteCodeId(int offset = 0)
    {
        return int(db.Scalar(
            QStringLiteral("SELECT \"id\" FROM \"wastecode\" ORDER BY \"id\" ROWS %1 TO %1").arg(offset + 1)));
    }
    // Only the id is filled, which is all these saves need to refer to the waste code.
    TWasteCodePtr WasteCode(int offset = 0)
    {
        auto code = std::make_shared<TWasteCode>();
        code->Id = WasteCodeId(offset);
        return code;
    }
    // The condition goes into the SQL as it stands. Both arguments are replaced in one pass, so a
    // % sequence inside the condition is not taken for a placeholder.
    qint64 Count(const QString &table, const QString &where)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    QString Text(const QString &sql) { return db.ScalarText(sql); }
    // Inserts a live parent card for the receipts and returns its id. The number contains the id,
    // so several cards do not share a number.
    int KeoRow()
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") "
                                     "VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0, 0)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(WasteCodeId()));
    }
    // The name is placed between quotes in the SQL text, so it must not contain an apostrophe.
    int ContrahentRow(const char *shortName)
    {
        return Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"company_id\", "
                                     "\"deleted\") VALUES ({id}, '%1', %2, 0)")
                          .arg(S(shortName))
                          .arg(CompanyId));
    }
    // An unsaved receipt whose parent bean holds only an id. The hour is always 10:00, so the day
    // alone decides the order of entries.
    TKeoElementPtr Receipt(int keo, const QDate &date, double mass)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = std::make_shared<TKeo>();
        entry->keo->Id = keo;
        entry->type = 2;
        entry->date = QDateTime(date, QTime(10, 0));
        entry->received_mass = mass;
        return entry;
    }
    // An unsaved form without entries. It takes department and period from the context, the same
    // pair the list reads ask for, so it turns up there once saved.
    TFpomPtr NewForm()
    {
        auto form = std::make_shared<TFpom>();
        form->number = S("F/1/2024");
        form->surname = S("Jan Kowalski");
        form->address1 = S("ul. Złota 1");
        form->pesel = S("80010112345");
        form->date = QDateTime(QDate(2024, 3, 4), QTime(9, 30));
        form->comment = S("złom stalowy");
        form->waste_value = 120.5;
        form->mass = 3;
        form->department = Context().CurrentDepartment;
        form->period = Context().CurrentPeriod;
        form->wastecode = WasteCode();
        return form;
    }
};

// Follows one form through insert, update, list read, full read and a save with one changed entry.
TEST_F(Documents, FpomIsSavedWithItsEntriesAndKeepsItsWasteCodeOnUpdate)
{
    const int keo = KeoRow();
    auto form = NewForm();
    // The later date comes first on purpose: the full read has to turn the order round to 4 March,
    // then 5 March.
    form->elements = {Receipt(keo, QDate(2024, 3, 5), 2), Receipt(keo, QDate(2024, 3, 4), 1)};

    Dao().SaveFpom(form);

    ASSERT_GT(form->Id, 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"number\" || '|' || \"surname\" || '|' || \"deleted\" || '|' || "
                                  "\"department_id\" || '|' || \"period_id\" FROM \"fpom\" WHERE \"id\"=%1")
                       .arg(form->Id)),
              S("F/1/2024|Jan Kowalski|0|%1|%2").arg(DepartmentId).arg(PeriodId()));
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"fpom_id\"=%1 AND \"deleted\"=0").arg(form->Id)),
              2);

    // A later save changes the texts, never the waste code of the insert;
    // the unchanged entries are not written again.
    form->surname = S("Anna Nowak");
    // A different waste code is set in the bean, yet the row has to keep the one from offset 0.
    form->wastecode = WasteCode(1);
    Dao().SaveFpom(form);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"surname\" FROM \"fpom\" WHERE \"id\"=%1").arg(form->Id)), S("Anna Nowak"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"wastecode_id\" FROM \"fpom\" WHERE \"id\"=%1").arg(form->Id)),
              WasteCodeId());

    // The list leaves out value, comment and entries; the full read fills
    // them, the entries by date.
    TFpomList list;
    Dao().GetFpomList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    ASSERT_EQ(IdsOf(list), std::vector<int>{form->Id});
    EXPECT_EQ(list[0]->surname.text(), S("Anna Nowak"));
    EXPECT_EQ(list[0]->waste_value, 0);
    EXPECT_TRUE(list[0]->comment.isEmpty());
    EXPECT_TRUE(list[0]->elements.empty());

    // A fresh bean with only an id, so every value checked below must come from the database and
    // not from the form saved above.
    auto read = std::make_shared<TFpom>();
    read->Id = form->Id;
    Dao().GetFpom(read);
    EXPECT_EQ(read->waste_value, 120.5);
    EXPECT_EQ(read->comment.text(), S("złom stalowy"));
    ASSERT_EQ(read->elements.size(), 2u);
    EXPECT_EQ(read->elements[0]->date.date(), QDate(2024, 3, 4));
    // The receipt of 5 March with mass 2 was first in the saved list and is second here.
    EXPECT_EQ(read->elements[1]->received_mass, 2);
    EXPECT_TRUE(read->elements[0]->Loaded);

    // A changed entry of a form read whole is written with it.
    read->elements[0]->received_mass = 7;
    // The flag goes with the new value: the mass of this entry was 1, and 7 in the row shows that
    // the form's save wrote it.
    read->elements[0]->Modified = true;
    Dao().SaveFpom(read);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"received_mass\" FROM \"keo_element\" WHERE \"id\"=%1").arg(read->elements[0]->Id)),
        7);
}

// The form's delete meets one live entry, with a weighing attached, and one entry that was deleted
// before.
TEST_F(Documents, FpomDeleteFlagsItsLiveEntriesAndFreesTheirWeighings)
{
    const int keo = KeoRow();
    auto form = NewForm();
    auto kept = Receipt(keo, QDate(2024, 3, 4), 1);
    auto gone = Receipt(keo, QDate(2024, 3, 6), 1);
    form->elements = {kept, gone};
    Dao().SaveFpom(form);
    // The weighing points at the entry that is still live, so only the delete of the form can
    // release it.
    const int weighing = Insert(QStringLiteral("INSERT INTO \"weights\" (\"id\", \"company_id\", \"action\", "
                                               "\"keo_element_id\", \"deleted\") VALUES ({id}, %1, 1, %2, 0)")
                                    .arg(CompanyId)
                                    .arg(kept->Id));
    Dao().DeleteKeoElement(gone->Id);

    // The form is not in the cached list of the screen: it is read by its id.
    Dao().DeleteFpom(form->Id);

    // Deleted is marked with -1, while live rows hold 0; the row itself stays.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"fpom\" WHERE \"id\"=%1").arg(form->Id)), -1);
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"fpom_id\"=%1 AND \"deleted\"=0").arg(form->Id)),
              0);
    // The weighing row survives and only loses its link, so it can be assigned again.
    EXPECT_EQ(
        Count(QStringLiteral("weights"), QStringLiteral("\"id\"=%1 AND \"keo_element_id\" IS NULL").arg(weighing)), 1);
    TFpomList list;
    Dao().GetFpomList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_TRUE(list.empty());

    // Deleted entries still answer for the form.
    const int anyEntry = Dao().GetFpomKeoElementIds(form->Id);
    // Which of the two entries answers is not fixed, so the test accepts either.
    EXPECT_TRUE(anyEntry == kept->Id || anyEntry == gone->Id);
    // A form id without entries gives 0.
    EXPECT_EQ(Dao().GetFpomKeoElementIds(form->Id + 1000), 0);
}

TEST_F(Documents, FpomWithoutLiveEntriesReadsWithAnEmptyEntryList)
{
    const int keo = KeoRow();
    auto form = NewForm();
    auto entry = Receipt(keo, QDate(2024, 3, 4), 1);
    form->elements = {entry};
    Dao().SaveFpom(form);
    Dao().DeleteKeoElement(entry->Id);

    // The same bean is read again while it still holds the deleted entry, so the read has to empty
    // the list even though it finds nothing to put in.
    Dao().GetFpom(form);

    EXPECT_TRUE(form->elements.empty());
}

// ---------------------------------------------------------------- liquid-waste cards

TEST_F(Documents, OzbCardIsInsertedUpdatedListedAndDeleted)
{
    auto card = std::make_shared<TOzb>();
    card->number = S("OZB/1");
    card->comment = S("szamba");
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;

    Dao().SaveOzb(card);
    ASSERT_GT(card->Id, 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"ozb\" WHERE \"id\"=%1").arg(card->Id)), 0);

    // The card has its id by now, so this save changes the row; a second insert would make the
    // list below hold two ids.
    card->number = S("OZB/2");
    Dao().SaveOzb(card);
    TOzbList list;
    Dao().GetOzbs(Context().CurrentDepartment, Context().CurrentPeriod, list);
    ASSERT_EQ(IdsOf(list), std::vector<int>{card->Id});
    EXPECT_EQ(list[0]->number.text(), S("OZB/2"));
    EXPECT_EQ(list[0]->comment.text(), S("szamba"));
    // The listed card points at the very department bean passed in, not at a copy.
    EXPECT_EQ(list[0]->department, Context().CurrentDepartment);
    // No commune was set on the card, and it comes back as null, not as an empty bean.
    EXPECT_EQ(list[0]->commune, nullptr);

    Dao().SetOzbDeleted(*card);
    // The list still holds the card from the first read; it ends up empty because the read
    // replaces its contents.
    Dao().GetOzbs(Context().CurrentDepartment, Context().CurrentPeriod, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Documents, OzbEntriesAreStoredWithOptionalReferencesAndListedByDate)
{
    auto card = std::make_shared<TOzb>();
    card->number = S("OZB/1");
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;
    Dao().SaveOzb(card);
    auto owner = std::make_shared<TContrahent>();
    // The owner needs a real row because the list read below has to find the name by this id. The
    // short name is set in the bean too, as the save is expected to fill in the entry's name.
    owner->Id = ContrahentRow("Wywóz");
    owner->short_name = S("Wywóz");

    // Saved first although its date is the last, so the order of the list cannot come from the
    // ids.
    auto later = std::make_shared<TOzbElement>();
    later->ozb = card;
    later->contrahent = owner;
    later->date = QDate(2024, 6, 2);
    later->type = 1;
    later->kind = 2;
    later->mass = 4.5;
    Dao().SaveOzbElement(later);
    // No receiving plant: NULL in the row and an empty name.
    EXPECT_EQ(later->contrahent_name, S("Wywóz"));
    EXPECT_TRUE(later->catchment_name.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("ozb_element"),
                    QStringLiteral("\"id\"=%1 AND \"catchment_id\" IS NULL AND \"agglomeration_id\" IS NULL AND "
                                   "\"deleted\"=0")
                        .arg(later->Id)),
              1);

    auto earlier = std::make_shared<TOzbElement>();
    earlier->ozb = card;
    // The same contractor now stands as the receiving plant and the other reference is empty, the
    // reverse of the first entry.
    earlier->catchment = owner;
    earlier->date = QDate(2024, 1, 15);
    earlier->mass = 1;
    Dao().SaveOzbElement(earlier);
    auto removed = std::make_shared<TOzbElement>();
    removed->ozb = card;
    // The date lies between the other two, so the entry would show up in the middle if the list
    // took deleted rows.
    removed->date = QDate(2024, 3, 1);
    Dao().SaveOzbElement(removed);
    Dao().SetOzbElementDeleted(*removed);

    Dao().GetOzbElementList(card);
    ASSERT_EQ(IdsOf(card->elements), (std::vector<int>{earlier->Id, later->Id}));
    EXPECT_EQ(card->elements[0]->catchment_name, S("Wywóz"));
    EXPECT_EQ(card->elements[1]->contrahent_name, S("Wywóz"));
    EXPECT_EQ(card->elements[1]->mass, 4.5);
    // Listed entries are not marked as loaded; LoadOzbElement below does the full read.
    EXPECT_FALSE(card->elements[1]->Loaded);

    // An update writes every column; the full read brings them back.
    later->kind = 3;
    // Clearing the reference has to reach both the row, read back as null, and the name kept in
    // the bean.
    later->contrahent = nullptr;
    Dao().SaveOzbElement(later);
    // Starts from the id alone, so the values checked come from the row and not from the entry
    // just saved.
    TOzbElement read;
    read.Id = later->Id;
    Dao().LoadOzbElement(read);
    EXPECT_TRUE(read.Loaded);
    EXPECT_EQ(read.ozb->Id, card->Id);
    EXPECT_EQ(read.kind, 3);
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.date, QDate(2024, 6, 2));
    EXPECT_EQ(read.contrahent, nullptr);
    EXPECT_TRUE(later->contrahent_name.isEmpty());
}

// A failed save must leave both the bean and the connection fit for another try.
TEST_F(Documents, FailedOzbInsertLeavesNoOpenTransaction)
{
    auto card = std::make_shared<TOzb>();
    // A number with these characters makes the insert fail inside the database work, after the
    // save has begun.
    card->number = S("OZB \u20AC\u4E2D");
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;

    EXPECT_TRUE(ErrorOf([&] { Dao().SaveOzb(card); }).startsWith(S("Błąd zapisu danych: ")));
    // The id stays 0, so the next save of this bean is an insert again and not an update of a row
    // that does not exist.
    EXPECT_EQ(card->Id, 0);

    card->number = S("OZB/1");
    // The same bean goes through with a plain number; a transaction left open by the failure would
    // show up here.
    Dao().SaveOzb(card);
    EXPECT_EQ(Count(QStringLiteral("ozb"), QStringLiteral("\"id\"=%1").arg(card->Id)), 1);
}

// ---------------------------------------------------------------- opening balances

TEST_F(Documents, OpeningBalanceIsALiveWasteCodeBalanceForTheStockReads)
{
    auto balance = std::make_shared<TBalance>();
    balance->department = Context().CurrentDepartment;
    balance->wastecode = WasteCode();
    balance->opening_balance = 12.25;
    balance->date = QDate(2024, 1, 1);

    Dao().SaveOpeningBalance(balance);

    ASSERT_GT(balance->Id, 0);
    // The warehouse and stock reads take rows with deleted 0 and element_type 0.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"wastecode_id\" || '|' || \"department_id\" || '|' || "
                                  "CAST(\"opening_balance\" AS NUMERIC(9, 2)) || '|' || \"date\" || '|' || "
                                  "COALESCE(\"deleted\", 'NULL') || '|' || "
                                  "COALESCE(\"element_type\", 'NULL') FROM \"balance\" WHERE \"id\"=%1")
                       .arg(balance->Id)),
              QStringLiteral("%1|%2|12.25|2024-01-01|0|0").arg(WasteCodeId()).arg(DepartmentId));

    balance->opening_balance = 3;
    balance->date = QDate(2024, 2, 1);
    // Amount and date are expected to change with the update, but the waste code stays the one of
    // the insert, as with the forms.
    balance->wastecode = WasteCode(1);
    Dao().SaveOpeningBalance(balance);
    // The cast fixes two decimals, so 3 is compared as 3.00 whatever the column's own type prints.
    EXPECT_EQ(
        Text(QStringLiteral("SELECT \"wastecode_id\" || '|' || CAST(\"opening_balance\" AS NUMERIC(9, 2)) || '|' || "
                            "\"date\" FROM "
                            "\"balance\" WHERE \"id\"=%1")
                 .arg(balance->Id)),
        QStringLiteral("%1|3.00|2024-02-01").arg(WasteCodeId()));

    // Here the row is really removed: the count has no condition on the deleted flag and still
    // gives 0.
    Dao().DeleteOpeningBalance(*balance);
    EXPECT_EQ(Count(QStringLiteral("balance"), QStringLiteral("\"id\"=%1").arg(balance->Id)), 0);
}

} // namespace
