/*
 * Keeps the test tables sample and sample_line by means of the layer's query and transaction
 * helpers. Writes run inside RunInWriteTransaction on the query from UpdateQuery, while reads take
 * a pooled query and copy its rows into TSample values. Both saves share WriteSampleRow for the
 * header. Deleting only sets a flag, which ListSamples filters on and GetSample does not.
 */
#include "SampleDao.h"

#include "DataUtils.h"

TDatabaseTemplate SampleDatabase()
{
    QStringList ddl = BaseSchemaDdl();
    // The table sample has to come before sample_line, whose foreign key refers to it.
    ddl << QStringLiteral("CREATE TABLE \"sample\" (\"id\" INTEGER NOT NULL PRIMARY KEY, "
                          "\"code\" VARCHAR(20) NOT NULL UNIQUE, \"name\" VARCHAR(100), "
                          "\"deleted\" SMALLINT DEFAULT 0 NOT NULL)")
        << QStringLiteral("CREATE TABLE \"sample_line\" (\"id\" INTEGER NOT NULL PRIMARY KEY, "
                          "\"sample_id\" INTEGER NOT NULL REFERENCES \"sample\" (\"id\"), \"qty\" INTEGER NOT NULL)");
    return TDatabaseTemplate::FromDdl(ddl);
}

namespace {

void WriteSampleRow(const TSamplePtr &sample)
{
    TFbQuery *q = UpdateQuery();
    // An id of zero or less marks a new sample. The answer is kept because AssignNewId changes the
    // id before it is needed again at the end.
    const bool insert = sample->id <= 0;
    if (insert) {
        AssignNewId(sample);
        q->SetSQL(QStringLiteral("INSERT INTO \"sample\" (\"id\", \"code\", \"name\", \"deleted\") "
                                 "VALUES (:id, :code, :name, 0);"));
    } else {
        q->SetSQL(QStringLiteral("UPDATE \"sample\" SET \"code\"=:code, \"name\"=:name WHERE \"id\"=:id;"));
    }
    q->ParamByName("id").SetInteger(sample->id);
    q->ParamByName("code").SetString(sample->code);
    q->ParamByName("name").SetString(sample->name);
    // An update must hit a row; a plain ExecSQL would let an id that is not in the table pass
    // unnoticed.
    if (insert)
        q->ExecSQL();
    else
        ExecSQLExpectingRow(*q);
}

TSample ReadSample(const TFbQuery &q)
{
    TSample sample;
    sample.id = q.FieldByName("id").AsInteger();
    sample.code = q.FieldByName("code").AsString();
    sample.name = q.FieldByName("name").AsString();
    return sample;
}

} // namespace

void SaveSample(const TSamplePtr &sample)
{
    RunInWriteTransaction([&] { WriteSampleRow(sample); }, TWriteStart::BeforeGuard);
}

void SaveSampleWithLines(const TSamplePtr &sample, int lines, int failAtLine)
{
    RunInWriteTransaction(
        [&] {
            WriteSampleRow(sample);
            // Quantities count from 1, so three lines get 1, 2 and 3. With failAtLine 1 the second
            // line is left without a quantity, while the default -1 matches no index.
            for (int i = 0; i < lines; ++i) {
                TFbQuery *q = UpdateQuery();
                const int id = NewId();
                q->SetSQL(QStringLiteral("INSERT INTO \"sample_line\" (\"id\", \"sample_id\", \"qty\") "
                                         "VALUES (:id, :sample_id, :qty);"));
                q->ParamByName("id").SetInteger(id);
                q->ParamByName("sample_id").SetInteger(sample->id);
                // NULL breaks the NOT NULL rule of the column.
                if (i != failAtLine)
                    q->ParamByName("qty").SetInteger(i + 1);
                q->ExecSQL();
            }
        },
        TWriteStart::BeforeGuard);
}

void DeleteSample(int id)
{
    RunInWriteTransaction(
        [&] {
            TFbQuery *q = UpdateQuery();
            q->SetSQL(QStringLiteral("UPDATE \"sample\" SET \"deleted\"=-1 WHERE \"id\"=:id;"));
            q->ParamByName("id").SetInteger(id);
            ExecSQLExpectingRow(*q);
        },
        TWriteStart::BeforeGuard);
}

std::vector<TSample> ListSamples()
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"sample\" WHERE \"deleted\"=0 ORDER BY \"id\";"));
    q->Open();
    // Fetches the whole result first, since RecordCount sizes the vector below.
    q->FetchAll();
    std::vector<TSample> list;
    list.reserve(q->RecordCount());
    for (; !q->Eof(); q->Next())
        list.push_back(ReadSample(*q));
    return list;
}

TSample GetSample(int id)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"sample\" WHERE \"id\"=:id;"));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    // An unknown id gives a default TSample with id 0 instead of an error.
    return q->Eof() ? TSample() : ReadSample(*q);
}
