/*
 * Checks the conversions between the program's values and BDO's JSON in both directions, on texts
 * built in memory. Outgoing values are formatted and escaped by free functions, and TBdoJsonWriter
 * assembles them into a request. A reply goes through BdoJsonObject or BdoJsonArray, then member
 * by member through BdoJsonText, by which pages and DTOs are filled, and converters turn the DTOs
 * into the program's rows. Malformed dates raise EConvertError and replies of the wrong shape
 * raise EBdoReplyError, so callers can tell the two apart. The tests share no state and can run in
 * any order.
 */
#include "BdoApiRestDTOUnit.h"
#include "BdoJsonWriter.h"
#include "BeansCompanies.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Parts left out are zero, so At(2020, 1, 15) is midnight of that day, the value a date without a
// time is expected to give.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// BeanIdJsonValue is a template that needs no more than an Id from the bean, so this is the
// smallest type that serves.
struct TIdBean
{
    int Id;
};

} // namespace

TEST(BdoJsonValues, DateTimesAreWrittenToTheMinuteWithoutZoneConversion)
{
    // 59 seconds and 999 milliseconds tell cutting from rounding: the minute must stay 14:05 and
    // not become 14:06. The hour stays 14 although the first format ends in Z.
    const QDateTime value = At(2021, 3, 7, 14, 5, 59, 999);
    EXPECT_EQ(FormatBdoUtcDateTime(value), "2021-03-07T14:05:00.000Z");
    EXPECT_EQ(FormatBdoSearchDateTime(value), "2021-03-07T14:05:00");
    EXPECT_EQ(BdoUtcDateTimeOrNull(value), "\"2021-03-07T14:05:00.000Z\"");
    // An invalid QDateTime and the zero date are one value here: the plain format writes both as
    // 1899-12-30, the OrNull form writes both as null without quotes.
    EXPECT_EQ(FormatBdoUtcDateTime(BdoZeroDateTime()), "1899-12-30T00:00:00.000Z");
    EXPECT_EQ(FormatBdoUtcDateTime(QDateTime()), "1899-12-30T00:00:00.000Z");
    EXPECT_EQ(BdoUtcDateTimeOrNull(BdoZeroDateTime()), "null");
    EXPECT_EQ(BdoUtcDateTimeOrNull(QDateTime()), "null");
    // The year is padded to four digits, so 812 becomes 0812.
    EXPECT_EQ(FormatBdoUtcDateTime(At(812, 1, 2, 3, 4)), "0812-01-02T03:04:00.000Z");
}

TEST(BdoJsonValues, DateTimesAreReadAsLocalClockTime)
{
    struct TCase
    {
        const char *text;
        QDateTime dateTime; // invalid: the text must fail
        // What ParseBdoDate gives, at midnight. Invalid means that ParseBdoDate and ParseBdoDay
        // must both throw.
        QDateTime date;
    };
    // An offset of -01:00 is accepted and ignored, so 10:30:45 stays 10:30:45, while +01:00 makes
    // the date-time fail. The date readers are more lenient: they take the day from texts whose
    // time part is absent, short or refused, but not a day that does not exist, such as 30
    // February.
    const TCase cases[] = {
        {"2020-01-15T10:30:45.123Z", At(2020, 1, 15, 10, 30, 45), At(2020, 1, 15)},
        {"2020-01-15T10:30:45-01:00", At(2020, 1, 15, 10, 30, 45), At(2020, 1, 15)},
        {"2020-01-15T10:30:45", At(2020, 1, 15, 10, 30, 45), At(2020, 1, 15)},
        {"2020-01-15", QDateTime(), At(2020, 1, 15)},
        {"2020-01-15T10:30", QDateTime(), At(2020, 1, 15)},
        {"2020-01-15T10:30:45+01:00", QDateTime(), At(2020, 1, 15)},
        {"2020-02-30T10:30:45", QDateTime(), QDateTime()},
        {"2020/01/15", QDateTime(), QDateTime()},
    };
    for (const TCase &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Both columns are checked for each row, because a text can fail as a date-time and still
        // pass as a date, as 2020-01-15 does.
        if (c.dateTime.isValid())
            EXPECT_EQ(ParseBdoDateTime(text), c.dateTime) << c.text;
        else
            EXPECT_THROW(ParseBdoDateTime(text), EConvertError) << c.text;
        if (c.date.isValid()) {
            EXPECT_EQ(ParseBdoDate(text), c.date) << c.text;
            EXPECT_EQ(ParseBdoDay(text), c.date.date()) << c.text;
        } else {
            EXPECT_THROW(ParseBdoDate(text), EConvertError) << c.text;
            EXPECT_THROW(ParseBdoDay(text), EConvertError) << c.text;
        }
    }
    // Empty text is no error, unlike malformed text: it gives the zero date-time, or a null QDate
    // from ParseBdoDay.
    EXPECT_TRUE(IsBdoZeroDateTime(ParseBdoDateTime(QString())));
    EXPECT_TRUE(IsBdoZeroDateTime(ParseBdoDate(QString())));
    EXPECT_TRUE(ParseBdoDay(QString()).isNull());
}

TEST(BdoJsonValues, BooleansNumbersAndIds)
{
    for (const char *text : {"true", "True"})
        EXPECT_TRUE(ParseBdoBoolean(QString::fromLatin1(text))) << text;
    // None of these raises an error: other spellings, empty text and even a leading space before
    // true read as false.
    for (const char *text : {"TRUE", "1", "yes", "", "false", " true"})
        EXPECT_FALSE(ParseBdoBoolean(QString::fromLatin1(text))) << text;
    EXPECT_EQ(BdoBooleanText(true), "true");
    EXPECT_EQ(BdoBooleanText(false), "false");

    // Ten significant digits are kept, so 0.1 + 0.2 gives 0.3 and a third gives ten threes.
    // 9999999999 has ten digits and stays plain, 1e10 has eleven and turns to an exponent of at
    // least four digits. On the small side 0.0001 is still plain and 0.00005 is not.
    const std::pair<double, const char *> numbers[] = {
        {12.5, "12.5"},         {0.1 + 0.2, "0.3"},         {1234567.891, "1234567.891"}, {0, "0"},
        {-3.25, "-3.25"},       {0.0001, "0.0001"},         {0.00005, "5E-0005"},         {1e10, "1E0010"},
        {-2.5e12, "-2.5E0012"}, {9999999999, "9999999999"}, {1.0 / 3, "0.3333333333"},
    };
    for (const auto &[value, text] : numbers)
        EXPECT_EQ(FormatBdoNumber(value), QString::fromLatin1(text)) << text;

    // A missing bean must give null and not 0, which would read as an id.
    EXPECT_EQ(BeanIdJsonValue(std::shared_ptr<TIdBean>()), "null");
    EXPECT_EQ(BeanIdJsonValue(std::make_shared<TIdBean>(TIdBean{4711})), "4711");
}

TEST(BdoJsonValues, EscapingKeepsEveryTextValidJson)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\\b\"\r\nc"), QStringLiteral("a\\\\b\\\"\\nc")},
        {QStringLiteral("linia 1\nlinia 2"), QStringLiteral("linia 1\\nlinia 2")},
        {QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {QStringLiteral("x") + QChar(1) + QChar(0x1f), QStringLiteral("x\\u0001\\u001f")},
        {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Zażółć gęślą jaźń")},
    };
    for (const auto &[text, escaped] : cases)
        EXPECT_EQ(EscapeForJson(text), escaped) << text.toStdString();
    // Compared with raw bytes, because two literals misread from the source in the same way would
    // still be equal.
    EXPECT_EQ(EscapeForJson(QStringLiteral("ż")).toUtf8(), QByteArray("\xC5\xBC"));

    EXPECT_EQ(LfToCrLf(QStringLiteral("a\nb")), "a\r\nb");
    // Each LF gets a CR without a look at what stands before it, so text that already has CR LF
    // ends up with two CRs. The function must be given text with bare line feeds and be applied
    // once.
    EXPECT_EQ(LfToCrLf(QStringLiteral("a\r\nb")), "a\r\r\nb");
}

TEST(BdoJsonWriter, KeepsMemberOrderAndRoundTripsEveryText)
{
    // A memo of a Qt form: Polish letters, line feeds, quotes, backslashes, a tab.
    const QString memo = QStringLiteral("Uwagi \"pilne\":\nodbiór w C:\\magazyn\\2\r\n\tzaładunek ż\x01");
    // BeginObject and BeginArray nest, and End closes the innermost one still open, so the two
    // kinds need no separate closing call. The writer has to place the commas itself, also after a
    // nested object has closed.
    TBdoJsonWriter writer;
    writer.BeginObject()
        .BeginObject(u"paginationParameters")
        .BeginObject(u"order")
        .Boolean(u"isAscending", false)
        .Text(u"orderColumn", QStringLiteral("Kpo_CardNumber"))
        .End()
        .BeginObject(u"page")
        .Integer(u"index", 2)
        .Integer(u"size", 50)
        .End()
        .End()
        .Text(u"remarks", memo)
        .Number(u"wasteMass", 12.5)
        .DateTimeOrNull(u"plannedTransportTime", At(2024, 5, 6, 7, 8, 9))
        .DateTimeOrNull(u"realTransportTime", QDateTime())
        .Null(u"wasteProcessId")
        .BeginArray(u"pkdIds")
        .RawElement(QStringLiteral("3"))
        .RawElement(QStringLiteral("4"))
        .End()
        .End();

    // The order is checked on the raw text, since QJsonObject sorts its keys and the parsed
    // document could no longer show it.
    EXPECT_TRUE(writer.Json().startsWith(
        QStringLiteral("{\"paginationParameters\":{\"order\":{\"isAscending\":false,\"orderColumn\":"
                       "\"Kpo_CardNumber\"},\"page\":{\"index\":2,\"size\":50}},\"remarks\":")))
        << writer.Json().toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(writer.Json().toUtf8(), &error);
    // Stops here on a parse error, as the checks below would then read from an empty object and
    // hide the cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << writer.Json().toStdString();
    const QJsonObject o = document.object();
    // A Windows line break arrives as the one line feed JSON knows.
    EXPECT_EQ(o[u"remarks"].toString(), QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(o[u"wasteMass"].toDouble(), 12.5);
    EXPECT_EQ(o[u"plannedTransportTime"].toString(), "2024-05-06T07:08:00.000Z");
    // isNull is false for a member that is absent, so this proves that an invalid date-time is
    // written as null and not left out.
    EXPECT_TRUE(o[u"realTransportTime"].isNull());
    EXPECT_TRUE(o[u"wasteProcessId"].isNull());
    // RawElement puts its text in unquoted, so "3" arrives as the number 3.
    EXPECT_EQ(o[u"pkdIds"].toArray(), (QJsonArray{3, 4}));
}

TEST(BdoJsonReading, ValuesBecomeTextsAndMissingMembersFail)
{
    const QJsonObject o = BdoJsonObject(QStringLiteral(
        R"({"s":"Łódź","n":null,"mass":12.5,"year":2020,"big":1234567,"t":true,"f":false,"multi":"a\nb"})"));
    // Values come out as display texts: null is empty, 12.5 gets a decimal comma, whole numbers
    // have no separators, and booleans are True and False with a capital.
    const std::pair<const char *, const char *> cases[] = {
        {"s", "Łódź"}, {"n", ""}, {"mass", "12,5"}, {"year", "2020"}, {"big", "1234567"}, {"t", "True"}, {"f", "False"},
    };
    for (const auto &[key, text] : cases)
        EXPECT_EQ(BdoJsonText(o, QString::fromLatin1(key)), QString::fromUtf8(text)) << key;
    // The third argument turns line feeds into CR LF. Without it the text keeps the line breaks of
    // the reply.
    EXPECT_EQ(BdoJsonText(o, QStringLiteral("multi"), true), "a\r\nb");
    EXPECT_EQ(BdoJsonText(o, QStringLiteral("multi")), "a\nb");
    // Null is a value and reads as empty text, but an absent member is an error. Names are matched
    // with case, so "S" does not find "s".
    EXPECT_THROW(BdoJsonText(o, QStringLiteral("absent")), EBdoReplyError);
    EXPECT_THROW(BdoJsonText(o, QStringLiteral("S")), EBdoReplyError);

    // The root must be of the kind asked for: an array is no object, and text that is cut off or
    // empty fails as well.
    EXPECT_THROW(BdoJsonObject(QStringLiteral("[1]")), EBdoReplyError);
    EXPECT_THROW(BdoJsonObject(QStringLiteral("{\"a\":")), EBdoReplyError);
    EXPECT_THROW(BdoJsonObject(QString()), EBdoReplyError);
    EXPECT_THROW(BdoJsonArray(QStringLiteral("{}")), EBdoReplyError);
}

TEST(BdoJsonReading, PagesReadItemsPagingAndSumsFromTheirContainers)
{
    struct TItem
    {
        QString id;
    };
    // ReadBdoPage calls this for an entry of items and keeps the pointer it returns, so the page
    // code needs to know nothing about the item type.
    const auto readItem = [](const QJsonObject &o) {
        return std::make_shared<TItem>(TItem{BdoJsonText(o, QStringLiteral("id"))});
    };
    // The sums stand at the root of the reply, while the items and the paging members stand inside
    // generatedKeos, so the reader has to look in two places.
    const QJsonObject reply = BdoJsonObject(QStringLiteral(
        R"({"wasteMassSum":1.5,"wasteMassServicesSum":null,"generatedKeos":{"items":[{"id":"a"},{"id":"b"}],
            "pageSize":50,"pageNumber":1,"totalPagesNumber":3,"totalResultNumber":101,
            "hasPreviousPage":false,"hasNextPage":true}})"));
    TBdoPageDTO<TItem> page;
    ReadBdoPage<TItem>(reply, page, readItem, QStringLiteral("generatedKeos"),
                       {QStringLiteral("wasteMassSum"), QStringLiteral("wasteMassServicesSum")});
    ASSERT_EQ(page.Items.size(), 2u);
    EXPECT_EQ(page.Items[1]->id, "b");
    EXPECT_EQ(page.totalPagesNumber, 3);
    EXPECT_EQ(page.totalResultNumber, 101);
    // The flags and the sums are kept as texts in the form BdoJsonText gives them: 1.5 becomes
    // "1,5" and a null sum becomes empty.
    EXPECT_EQ(page.hasPreviousPage, "False");
    EXPECT_EQ(page.hasNextPage, "True");
    EXPECT_EQ(page.Sums, (QStringList{QStringLiteral("1,5"), QString()}));

    // Items that are absent, null or an object instead of an array give an empty page and no
    // error. No container name is passed here, so the paging members are read from the root.
    for (const char *items : {"", R"("items":null,)", R"("items":{"id":"x"},)"}) {
        TBdoPageDTO<TItem> other;
        ReadBdoPage<TItem>(BdoJsonObject(QStringLiteral(R"({%1"pageSize":50,"pageNumber":1,"totalPagesNumber":0,
            "totalResultNumber":0,"hasPreviousPage":false,"hasNextPage":false})")
                                             .arg(QString::fromLatin1(items))),
                           other, readItem);
        EXPECT_TRUE(other.Items.empty()) << items;
    }
    // The paging members are required, even where the items are present and empty.
    TBdoPageDTO<TItem> broken;
    EXPECT_THROW(ReadBdoPage<TItem>(BdoJsonObject(QStringLiteral(R"({"items":[]})")), broken, readItem),
                 EBdoReplyError);
}

TEST(BdoCompanyObjects, ParsersAndConverters)
{
    // Inside the raw string \n is the JSON escape, so the name holds a line feed after parsing and
    // CR LF once it is in the row.
    const auto company = CompanyDtoFromJson(BdoJsonObject(QStringLiteral(
        R"({"companyId":"c-1","registrationNumber":"000012345","name":"Firma\nDruga linia","nip":"5250000000",
            "nipEu":null,"pesel":"","country":"Polska","address":"ul. Długa","buildingNumber":"7",
            "localNumber":"2","postalCode":"00-950","teryt":"1465011"})")));
    const auto row = BdoCompanyFromDto(*company);
    EXPECT_EQ(row->Id, 0);
    EXPECT_EQ(row->company_id, "c-1");
    EXPECT_EQ(row->name, "Firma\r\nDruga linia");
    EXPECT_EQ(row->nip_eu, "");
    EXPECT_EQ(row->address, "ul. Długa");
    EXPECT_EQ(row->teryt, "1465011");

    // Two members are not enough: the parser throws at a missing one and gives back no half-filled
    // department.
    const QJsonObject missing = BdoJsonObject(QStringLiteral(R"({"eupId":"e-1","companyId":"c-1"})"));
    EXPECT_THROW(DepartmentDtoFromJson(missing), EBdoReplyError);

    struct TCase
    {
        const char *addressHtml;
        const char *postalCode;
    };
    // The code is the six characters after the label. The label with its colon and blank is 21
    // characters, so in the second row, where it starts at character 1, the code starts at 22.
    // Without a label the start counts as 0 and the code is taken from character 21, right after
    // the twenty letters. A text that ends before that gives an empty code.
    const TCase cases[] = {
        {"ul. Zielona 7<br/><b>Kod pocztowy</b>: 00-950 Warszawa", "00-950"},
        {"<b>Kod pocztowy</b>: 05-800", "05-800"},
        // Without the label the same place counted from the start.
        {"abcdefghijklmnopqrst12-345xyz", "12-345"},
        {"short", ""},
    };
    for (const TCase &c : cases) {
        TEup eup;
        eup.eupId = QStringLiteral("e-1");
        eup.companyId = QStringLiteral("c-1");
        eup.name = QStringLiteral("Zakład");
        eup.addressHtml = QString::fromUtf8(c.addressHtml);
        eup.street = QStringLiteral("ul. Zielona");
        const auto department = BdoDepartmentFromEupDto(eup);
        EXPECT_EQ(department->postal_code, QString::fromLatin1(c.postalCode)) << c.addressHtml;
        // The address keeps its markup as it came; the postal code is copied out of it, not cut
        // out.
        EXPECT_EQ(department->address, eup.addressHtml);
        // The TEup is given no registration number here, and the department's comes out empty.
        EXPECT_EQ(department->registration_number, "");
        EXPECT_EQ(department->street, "ul. Zielona");
        EXPECT_EQ(department->eup_id, "e-1");
    }
}
