/*
 * Checks the two steps that turn BDO's JSON into the program's own cards: a parser reads the JSON
 * into a DTO, taking just the groups of members that belong to the status asked for, and a
 * converter then builds a TBdoKpo or TBdoKpok from that DTO. Most tests start from one card that
 * holds every member and change or remove a single one. The converter finds waste codes, processes
 * and places through global cached lists and a replaceable hook, so the fixture fills these before
 * each test and empties them afterwards.
 */
#include "AppErrors.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A KPO card's details with every member any status shows.
QJsonObject FullKpoCard(int status)
{
    // Just cardStatusId follows the argument; cardStatus and cardStatusCodeName stay at the
    // approved texts. A test that expects status 3 therefore proves that the number is what
    // counts. The two waste codes differ in form on purpose of coverage: wasteCodeId is a JSON
    // number, revisedWasteCodeId a text.
    return {
        {"year", 2026},
        {"cardNumber", "KPO/00012345/2026/17"},
        {"cardStatusId", status},
        {"cardStatus", "Zatwierdzona"},
        {"senderCompanyId", "s-company"},
        {"senderEupId", "s-eup"},
        {"carrierCompanyId", "c-company"},
        {"receiverCompanyId", "r-company"},
        {"receiverEupId", "r-eup"},
        {"wasteCodeId", 150101},
        {"correctedWasteMass", 1.25},
        {"remarks", "pierwsza\ndruga"},
        {"vehicleRegNumber", "WA 12345"},
        {"plannedTransportTime", "2026-12-15T08:30:00"},
        {"wasteMass", 1.5},
        {"cardApprovalTime", "2026-12-14T10:00:00"},
        {"approvalUser", "Jan Nowak"},
        {"realTransportTime", "2026-12-15T09:00:00"},
        {"generatingConfirmationUser", "Jan Nowak"},
        {"generatingConfirmationTime", "2026-12-15T08:00:00"},
        {"receiveConfirmationUser", "Anna Kowal"},
        {"receiveConfirmationTime", "2026-12-16T12:00:00"},
        {"cardStatusCodeName", "APPROVED"},
        {"transportConfirmationUser", "Piotr Wóz"},
        {"transportConfirmationTime", "2026-12-16T13:00:00"},
        {"isRevised", true},
        {"revisedAt", "2026-12-17T09:00:00"},
        {"revisedBy", "Jan Nowak"},
        {"revisedWasteMass", 1.2},
        {"revisedWasteCodeId", "150102"},
        {"additionalInfo", "uwagi"},
        {"wasteCodeExtended", false},
        {"wasteCodeExtendedDescription", ""},
        {"hazardousWasteReclassification", false},
        {"hazardousWasteReclassificationDescription", ""},
        {"previousStatusCodeName", "CONFIRMATION_GENERATED"},
        {"rejectedByUser", "Anna Kowal"},
        {"cardRejectionTime", "2026-12-16T11:00:00"},
        {"cardWithdrawalTime", "2026-12-15T07:00:00"},
        {"withdrawnByUser", "Jan Nowak"},
        {"kpoId", "kpo-1"},
        {"wasteProcessId", 3805},
        {"certificateNumberAndBoxNumbers", ""},
        {"isWasteGenerating", false},
        {"wasteGeneratedTeryt", ""},
        {"wasteGeneratingAdditionalInfo", ""},
        {"wasteGeneratedTerytPk", ""},
        // KPOK members
        {"kpokId", "kpok-1"},
        {"communeId", ""},
        {"communeArea", "Rejon 1"},
        {"cardSubtype", "RECEIVE"},
        {"receiptEndingTime", "2026-12-16T14:00:00"},
    };
}

// Parses a full card that lacks one key and gives the parser's message, or an empty string when
// the parse went through. An exception of another type is not caught and fails the calling test.
QString MissingKeyError(bool kpok, int status, const QString &key)
{
    QJsonObject card = FullKpoCard(status);
    card.remove(key);
    try {
        // The DTO is dropped, since here it matters only whether the parser throws. The card's own
        // status and the status asked for are the same number.
        if (kpok)
            KpokCardDtoFromJson(card, status);
        else
            KpoCardDtoFromJson(card, status);
    } catch (const EBdoReplyError &error) {
        return error.Message();
    }
    return {};
}

// Gives the converter the lists it looks ids up in. Row ids and BDO ids are kept far apart (4107
// against 3805), so a look-up that mixes them up cannot pass by chance.
class BdoKpoDTOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 150101 is listed twice to pin which of two codes with the same BDO number wins.
        for (const int bdoId : {150101, 150102, 150101}) {
            auto code = std::make_shared<TWasteCode>();
            // The size is taken before the push, so the codes get the ids 1, 2 and 3. This needs
            // an empty list at the start of each test, which TearDown provides.
            code->Id = int(CachedWasteCodeList().size()) + 1;
            code->bdo_id = bdoId;
            CachedWasteCodeList().push_back(code);
        }
        // The processes with the ids BDO's dictionary gave them; the last
        // recovery method has none.
        for (const auto &[id, bdoId] : {std::pair{4107, 3805}, std::pair{4113, 3811}, std::pair{4114, 0}}) {
            auto method = std::make_shared<TRecyclingMethod>();
            method->Id = id;
            method->bdo_id = bdoId;
            CachedRecyclingMethodList().push_back(method);
        }
        // Disposal methods have a list of their own. 3812 is in none of the recovery methods, so
        // finding it shows that the second list is searched too.
        auto disposal = std::make_shared<TDisposalMethod>();
        disposal->Id = 4201;
        disposal->bdo_id = 3812;
        CachedDisposalMethodList().push_back(disposal);
    }
    void TearDown() override
    {
        CachedWasteCodeList().clear();
        CachedRecyclingMethodList().clear();
        CachedDisposalMethodList().clear();
        // SetUp leaves this list alone; the test of the place of generation adds a voivodship to
        // it.
        CachedVoivodshipList().clear();
        // Some tests install a lambda that refers to their local variables. Those are gone once
        // the test body ends, so the hook must be replaced before a later conversion can call it.
        KpoPlaceByTerytHook() = [](const QString &) { return TKpoPlace(); };
    }

    // Runs both steps. The status asked for is separate from the one inside the card, and either
    // step may throw: EBdoReplyError for a missing member, EConvertError for a value that cannot
    // be converted.
    static TBdoKpoPtr Convert(const QJsonObject &card, int asked)
    {
        return BdoKpoFromDto(*KpoCardDtoFromJson(card, asked));
    }
};

} // namespace

TEST_F(BdoKpoDTOTest, StatusNamesConvertBothWaysAndExactly)
{
    // The numbers are not the order of a card's life: a generated confirmation is 5, while the
    // transport confirmation that follows it is 4.
    const struct
    {
        int status;
        const char *code;
        // UTF-16 because a name such as "Potwierdzenie przejęcia" holds letters outside Latin-1;
        // the codes and paths are plain ASCII.
        const char16_t *name;
        // The path cannot be had by lowering the code: RECEIVE_CONFIRMATION goes with
        // "receiveconfirmed", not "receiveconfirmation".
        const char *path;
    } statuses[] = {
        {1, "PLANNED", u"Planowana", "planned"},
        {2, "APPROVED", u"Zatwierdzona", "approved"},
        {3, "WITHDRAWN", u"Wycofana", "withdrawn"},
        {4, "TRANSPORT_CONFIRMATION", u"Potwierdzenie transportu", "transportconfirmation"},
        {5, "CONFIRMATION_GENERATED", u"Potwierdzenie wygenerowane", "confirmationgenerated"},
        {6, "REJECTED", u"Odrzucona", "rejected"},
        {7, "RECEIVE_CONFIRMATION", u"Potwierdzenie przejęcia", "receiveconfirmed"},
    };
    for (const auto &s : statuses) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(KpoStatusFromBdoCode(QString::fromLatin1(s.code)), s.status);
        EXPECT_EQ(KpoStatusFromBdoName(QString::fromUtf16(s.name)), s.status);
        EXPECT_EQ(BdoCodeFromKpoStatus(s.status), QString::fromLatin1(s.code));
        EXPECT_EQ(KpoStatusPath(s.status), QString::fromLatin1(s.path));
    }
    // Case matters; the paper card and unknown bytes have no BDO name.
    EXPECT_EQ(KpoStatusFromBdoCode(QStringLiteral("planned")), 0);
    // An empty code gives 0, the same answer as an unknown one, and does not throw.
    EXPECT_EQ(KpoStatusFromBdoCode(QString()), 0);
    EXPECT_EQ(KpoStatusFromBdoName(QStringLiteral("planowana")), 0);
    // 0 and 8 lie just outside the range 1 to 7, and both give an empty string.
    EXPECT_EQ(BdoCodeFromKpoStatus(0), QString());
    EXPECT_EQ(BdoCodeFromKpoStatus(8), QString());
    EXPECT_EQ(KpoStatusPath(0), QString());
}

TEST_F(BdoKpoDTOTest, ParserReadsTheGroupsOfTheRequestedStatusAndNamesAMissingMember)
{
    // Each row takes one member away. A row that fails shows that the member is read, and
    // required, for that status; a row that passes shows that the parser does not look for it
    // there.
    const struct
    {
        bool kpok;
        int status;
        const char *missing;
        // True when the parser must refuse the card for want of this member.
        bool fails;
    } cases[] = {
        {false, 1, "cardNumber", true},
        {true, 1, "cardNumber", false}, // a planned KPOK card has no number yet
        {true, 2, "cardNumber", true},
        {false, 1, "cardApprovalTime", false},
        {false, 2, "cardApprovalTime", true},
        {false, 2, "remarks", false},
        {false, 3, "remarks", true},
        {false, 3, "withdrawnByUser", true},
        {false, 3, "previousStatusCodeName", true},
        {false, 5, "transportConfirmationTime", false},
        {false, 4, "transportConfirmationTime", true},
        {true, 4, "receiptEndingTime", true},
        {true, 7, "receiptEndingTime", false},
        {false, 5, "correctedWasteMass", false},
        {false, 7, "correctedWasteMass", true},
        {false, 5, "isRevised", true},
        {false, 2, "isRevised", false},
        {false, 6, "rejectedByUser", true},
        {false, 2, "rejectedByUser", false},
        // BDO leaves the place's code out of the cards that can no longer
        // change: withdrawn, transport and receipt confirmed, rejected.
        {false, 1, "wasteGeneratedTerytPk", true},
        {false, 2, "wasteGeneratedTerytPk", true},
        {false, 3, "wasteGeneratedTerytPk", false},
        {false, 4, "wasteGeneratedTerytPk", false},
        {false, 5, "wasteGeneratedTerytPk", true},
        {false, 6, "wasteGeneratedTerytPk", false},
        {false, 7, "wasteGeneratedTerytPk", false},
        {false, 7, "wasteGeneratingAdditionalInfo", true},
        {true, 2, "wasteGeneratedTerytPk", false},
        {true, 2, "cardSubtype", true},
        {false, 1, "hazardousWasteReclassificationDescription", true},
    };
    // For example, an approval time missing from a KPO card is an error when the card is asked for
    // as approved (2), but goes unnoticed when it is asked for as planned (1).
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 status %2 without %3")
                         .arg(c.kpok ? "KPOK" : "KPO")
                         .arg(c.status)
                         .arg(c.missing)
                         .toStdString());
        // The whole message is compared below, key included, so a parser that stopped at some
        // other member would not pass.
        const QString error = MissingKeyError(c.kpok, c.status, QString::fromLatin1(c.missing));
        if (c.fails)
            EXPECT_EQ(error, QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"%1\".").arg(c.missing));
        else
            EXPECT_EQ(error, QString());
    }
}

TEST_F(BdoKpoDTOTest, ParserKeepsTheKeysOfGroupsNotAskedForEmpty)
{
    // Asked for as approved: nothing of the later statuses is read, even when BDO sends it.
    const auto dto = KpoCardDtoFromJson(FullKpoCard(3), 2);
    // The approval time belongs to status 2 and is read, while the remarks and the withdrawal time
    // that the JSON also holds stay empty.
    EXPECT_EQ(dto->cardApprovalTime, QStringLiteral("2026-12-14T10:00:00"));
    EXPECT_EQ(dto->remarks, QString());
    EXPECT_EQ(dto->cardWithdrawalTime, QString());
    EXPECT_EQ(dto->generatingConfirmationUser, QString());
    // The id and the masses belong to no single status and are there whichever one is asked for.
    EXPECT_EQ(dto->kpoId, QStringLiteral("kpo-1"));
    // The DTO keeps a mass as text with a decimal comma: the JSON number 1.5 becomes "1,5".
    EXPECT_EQ(dto->wasteMass, QStringLiteral("1,5"));

    // The card shows status 3, but the withdrawal was not read.
    const TBdoKpoPtr card = BdoKpoFromDto(*dto);
    EXPECT_EQ(card->status, 3);
    // A date that was not read becomes BDO's zero date, which has to be tested with
    // IsBdoZeroDateTime.
    EXPECT_TRUE(IsBdoZeroDateTime(card->withdrowal_date));
    EXPECT_EQ(card->withdrown_user, QString());
    EXPECT_EQ(card->comment.text(), QString());
}

// Converts the same full card as withdrawn, received and planned. The JSON holds every group each
// time, so a field left at its zero value shows that the status kept its group out.
TEST_F(BdoKpoDTOTest, ConverterFillsTheMirrorByTheCardsStatus)
{
    auto period = std::make_shared<TPeriod>();
    // Must be set before the first conversion, because the converter takes the card's period from
    // the working context.
    WorkingContext().CurrentPeriod = period;

    const TBdoKpoPtr withdrawn = Convert(FullKpoCard(3), 3);
    EXPECT_EQ(withdrawn->version, 2);
    EXPECT_EQ(withdrawn->receiver_type, 255);
    EXPECT_EQ(withdrawn->sender_type, 255);
    EXPECT_EQ(withdrawn->period, period);
    EXPECT_EQ(withdrawn->bdo_id, QStringLiteral("kpo-1"));
    EXPECT_EQ(withdrawn->number.text(), QStringLiteral("KPO/00012345/2026/17"));
    // The text carries no time zone and is expected to be taken as local time, so 07:00 stays
    // 07:00.
    EXPECT_EQ(withdrawn->withdrowal_date, QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    EXPECT_EQ(withdrawn->withdrown_user, QStringLiteral("Jan Nowak"));
    // The JSON gives the previous status as the code CONFIRMATION_GENERATED, which converts to 5.
    EXPECT_EQ(withdrawn->previous_status, 5);
    // One CR LF per line break, not a stray CR before it.
    EXPECT_EQ(withdrawn->comment.text(), QStringLiteral("pierwsza\r\ndruga"));
    EXPECT_DOUBLE_EQ(withdrawn->mass, 1.5);
    EXPECT_DOUBLE_EQ(withdrawn->corrected_mass, 0); // only received cards carry it
    // The JSON says true, but a withdrawn card does not read the revision group.
    EXPECT_FALSE(withdrawn->is_revised);
    EXPECT_TRUE(IsBdoZeroDateTime(withdrawn->rejection_date));
    // A converted card holds its parties as BDO ids; both types stay at 255.
    EXPECT_EQ(withdrawn->sender_eup_id, QStringLiteral("s-eup"));
    EXPECT_EQ(withdrawn->receiver_company_id, QStringLiteral("r-company"));
    // The first of two waste codes with the same BDO number.
    ASSERT_TRUE(withdrawn->wastecode);
    // The rows 1 and 3 both have the BDO number 150101, and the first in the list is taken.
    EXPECT_EQ(withdrawn->wastecode->Id, 1);

    const TBdoKpoPtr received = Convert(FullKpoCard(7), 7);
    EXPECT_DOUBLE_EQ(received->corrected_mass, 1.25);
    EXPECT_EQ(received->acceptance_user, QStringLiteral("Anna Kowal"));
    EXPECT_TRUE(received->is_revised);
    EXPECT_DOUBLE_EQ(received->revised_mass, 1.2);
    // The revised code comes as the text "150102" and still finds its row.
    ASSERT_TRUE(received->revised_wastecode);
    EXPECT_EQ(received->revised_wastecode->bdo_id, 150102);
    // The transport confirmation belongs to status 4, so at status 7 its time is left out although
    // the JSON has one.
    EXPECT_TRUE(IsBdoZeroDateTime(received->transport_confiration_date));
    // The previous status is not read for a received card, and an empty code converts to 0.
    EXPECT_EQ(received->previous_status, 0);

    QJsonObject plannedJson = FullKpoCard(1);
    const TBdoKpoPtr planned = Convert(plannedJson, 1);
    EXPECT_TRUE(IsBdoZeroDateTime(planned->approved_date));
    // This is the real transport time, which a planned card does not have yet; the planned one is
    // a separate field.
    EXPECT_TRUE(IsBdoZeroDateTime(planned->transport_date));
    EXPECT_EQ(planned->approval_user, QString());
    // The context outlives the test, and TearDown does not touch it, so the period is taken out
    // here.
    WorkingContext().CurrentPeriod = nullptr;
}

TEST_F(BdoKpoDTOTest, ConverterRefusesWhatIsNoWholeNumber)
{
    // Status 5 is used because it reads the revision group; at status 2 a bad revisedWasteCodeId
    // would never reach the converter.
    for (const char *key : {"cardStatusId", "wasteCodeId", "revisedWasteCodeId"}) {
        SCOPED_TRACE(key);
        QJsonObject card = FullKpoCard(5);
        card[QString::fromLatin1(key)] = QStringLiteral("x1");
        EXPECT_THROW(Convert(card, 5), EConvertError);
    }
    QJsonObject card = FullKpoCard(2);
    card[QStringLiteral("wasteCodeId")] = 999999; // a number no cached code has
    // A well-formed number that matches no code is no error: the card is converted with an empty
    // waste code. Callers must expect the null pointer.
    EXPECT_EQ(Convert(card, 2)->wastecode, nullptr);
    // The unknown waste code stays in the card. It was accepted a moment ago, so the exception can
    // come only from the text that is no date.
    card[QStringLiteral("plannedTransportTime")] = QStringLiteral("jutro");
    EXPECT_THROW(Convert(card, 2), EConvertError);
}

// What a mass member may hold: a number (JSON, or a text with a point or
// a comma), or nothing. A mass that is no finite number of 0 or more would
// spoil every sum it enters: the card is refused, naming the member.
TEST_F(BdoKpoDTOTest, MassesAreReadOrTheCardIsRefused)
{
    const struct
    {
        // A QJsonValue, so that one table can hold numbers, texts, null and a boolean.
        QJsonValue mass;
        // -1 can serve as the mark because an accepted mass is 0 or more.
        double stored; // -1: refused
    } cases[] = {
        {1.5, 1.5},
        {QStringLiteral("12.3456"), 12.3456},
        {QStringLiteral("12,5"), 12.5},
        {QStringLiteral(" 7 "), 7},
        {0, 0},
        {QStringLiteral("-0"), 0},
        {QString(), 0},
        {QJsonValue::Null, 0},
        {QStringLiteral("NaN"), -1},
        {QStringLiteral("nan"), -1},
        {QStringLiteral("inf"), -1},
        {QStringLiteral("-Infinity"), -1},
        {QStringLiteral("1e400"), -1},
        {-2.5, -1},
        {QStringLiteral("-0,001"), -1},
        {QStringLiteral("dużo"), -1},
        {true, -1},
    };
    // Status 7 reads all three members, so each of them reaches the converter.
    for (const char *key : {"wasteMass", "correctedWasteMass", "revisedWasteMass"}) {
        for (const auto &c : cases) {
            // Used for the trace text only. The value is wrapped in an array because a
            // QJsonDocument is built from an array or an object, not from a bare value.
            const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{c.mass}).toJson(QJsonDocument::Compact));
            SCOPED_TRACE(testing::Message() << key << " " << text.toStdString());
            QJsonObject card = FullKpoCard(7);
            card[QString::fromLatin1(key)] = c.mass;
            // Among the refused values, "1e400" is beyond the range of a double and "-0,001" is
            // negative by a little; both would otherwise look like numbers.
            if (c.stored < 0) {
                try {
                    Convert(card, 7);
                    // Reached only when the conversion did not throw, that is when a bad mass was
                    // accepted.
                    ADD_FAILURE() << "stored";
                } catch (const EConvertError &error) {
                    // The beginning of the message is enough here: it names the member, and more
                    // text may follow.
                    EXPECT_TRUE(error.Message().startsWith(
                        QStringLiteral("Nieprawidłowa karta z BDO: pole \"%1\" nie jest poprawną masą").arg(key)))
                        << error.Message().toStdString();
                }
                continue;
            }
            const TBdoKpoPtr kpo = Convert(card, 7);
            const double stored = QLatin1String(key) == QLatin1String("wasteMass")            ? kpo->mass
                                  : QLatin1String(key) == QLatin1String("correctedWasteMass") ? kpo->corrected_mass
                                                                                              : kpo->revised_mass;
            EXPECT_DOUBLE_EQ(stored, c.stored);
            // "-0" must be stored as plain zero. The comparison above cannot tell the two apart,
            // because -0.0 equals 0.0, so the sign bit is checked on its own.
            EXPECT_FALSE(std::signbit(stored));
        }
    }
}

TEST_F(BdoKpoDTOTest, ProcessIdsSelectTheRecoveryOrDisposalMethod)
{
    const struct
    {
        QJsonValue process;
        // The expected row id, or 0 when no method of that kind may be set.
        int recycling;
        int disposal;
    } cases[] = {
        {3805, 4107, 0},
        {QStringLiteral("3811"), 4113, 0},
        {3812, 0, 4201},
        {3827, 0, 0},
        {3798, 0, 0},
        {QString(), 0, 0},
        {QJsonValue::Null, 0, 0},
        // No id of BDO's names the method that holds none.
        {0, 0, 0},
    };
    // 3805 gives the recovery row 4107, the text "3811" gives 4113, and 3812 gives the disposal
    // row 4201. 3827 and 3798 are in neither list and leave both pointers empty without an error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.process.toVariant().toString().toStdString());
        QJsonObject card = FullKpoCard(2);
        card[QStringLiteral("wasteProcessId")] = c.process;
        const TBdoKpoPtr kpo = Convert(card, 2);
        // Recovery row 4114 has the BDO id 0, so a plain comparison would find it for process 0.
        // The expected 0 rules that out.
        EXPECT_EQ(kpo->recycling_method ? kpo->recycling_method->Id : 0, c.recycling);
        EXPECT_EQ(kpo->disposal_method ? kpo->disposal_method->Id : 0, c.disposal);
    }
}

TEST_F(BdoKpoDTOTest, ServiceWasteLooksUpThePlaceOfGeneration)
{
    auto voivodship = std::make_shared<TVoivodship>();
    // The fallback for "0223" looks for exactly the ids 13 and 325. It needs the voivodship in the
    // cached list and the poviat among that voivodship's poviats.
    voivodship->Id = 13;
    voivodship->Loaded = true;
    auto poviat = std::make_shared<TPoviat>();
    poviat->Id = 325;
    poviat->Loaded = true;
    voivodship->poviats.push_back(poviat);
    CachedVoivodshipList().push_back(voivodship);
    auto commune = std::make_shared<TCommune>();
    commune->teryt = QStringLiteral("1465011");
    // Records each code the converter looks up, so that the end of the test can tell how often it
    // asked, and for what.
    QStringList asked;
    KpoPlaceByTerytHook() = [&](const QString &teryt) {
        asked << teryt;
        // An unknown code gives an empty place, which is what sends "0223" on to the fallback.
        return teryt == QLatin1String("1465011") ? TKpoPlace{voivodship, poviat, commune} : TKpoPlace{};
    };

    QJsonObject card = FullKpoCard(2);
    // The full card has this flag off, and without it the two members below would be ignored.
    card[QStringLiteral("isWasteGenerating")] = true;
    card[QStringLiteral("wasteGeneratedTerytPk")] = QStringLiteral("1465011");
    card[QStringLiteral("wasteGeneratingAdditionalInfo")] = QString(120, QLatin1Char('u'));
    const TBdoKpoPtr found = Convert(card, 2);
    EXPECT_TRUE(found->service_produced);
    // The pointers are compared, so the card has to hold the very objects the hook gave.
    EXPECT_EQ(found->commune, commune);
    EXPECT_EQ(found->poviat, poviat);
    EXPECT_EQ(found->voivodship, voivodship);
    // The 120 characters of the additional info are cut to 100.
    EXPECT_EQ(found->service_comment.text(), QString(100, QLatin1Char('u')));

    // "0223" without a commune stands for the voivodship 13 and its poviat 325.
    card[QStringLiteral("wasteGeneratedTerytPk")] = QStringLiteral("0223");
    // The hook is asked for this code first and finds nothing; only then does the fallback apply.
    // The commune stays empty, since the code stands for no single one.
    const TBdoKpoPtr fallback = Convert(card, 2);
    EXPECT_EQ(fallback->voivodship, voivodship);
    EXPECT_EQ(fallback->poviat, poviat);
    EXPECT_EQ(fallback->commune, nullptr);

    // No service waste: no look-up and no comment.
    card[QStringLiteral("isWasteGenerating")] = false;
    // The code "0223" and the long comment are still in the card, so the flag alone keeps them
    // out.
    const TBdoKpoPtr plain = Convert(card, 2);
    EXPECT_EQ(plain->voivodship, nullptr);
    EXPECT_EQ(plain->service_comment.text(), QString());
    // Two entries for three conversions: the last one did not call the hook.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("1465011"), QStringLiteral("0223")}));
}

// The KPOK card takes a parser and a converter of its own, but shares the place hook and the
// status groups' dates with KPO.
TEST_F(BdoKpoDTOTest, KpokCardsReadTheirModeCommuneAndEndOfReceipt)
{
    auto commune = std::make_shared<TCommune>();
    KpoPlaceByTerytHook() = [&](const QString &teryt) {
        // Only the commune is given, as that is the one part of the place checked on a KPOK card.
        return teryt == QLatin1String("1465011") ? TKpoPlace{nullptr, nullptr, commune} : TKpoPlace{};
    };
    const struct
    {
        QString subtype;
        // Just the exact text "RECEIVE" gives 0. An empty subtype or the same word in lower case
        // falls to 1, like TRANSFER.
        int mode;
    } modes[] = {{QStringLiteral("RECEIVE"), 0},
                 {QStringLiteral("TRANSFER"), 1},
                 {QString(), 1},
                 {QStringLiteral("receive"), 1}};
    for (const auto &m : modes) {
        // Status 4 is one that reads the end of receipt; at status 7 a KPOK card is accepted
        // without it.
        QJsonObject json = FullKpoCard(4);
        json[QStringLiteral("cardSubtype")] = m.subtype;
        json[QStringLiteral("communeId")] = QStringLiteral("1465011");
        const TBdoKpokPtr card = BdoKpokFromDto(*KpokCardDtoFromJson(json, 4));
        EXPECT_EQ(card->mode, m.mode) << m.subtype.toStdString();
        EXPECT_EQ(card->commune, commune);
        // The JSON holds both kpoId and kpokId, and a KPOK card must take the latter.
        EXPECT_EQ(card->bdo_id, QStringLiteral("kpok-1"));
        EXPECT_EQ(card->commune_area.text(), QStringLiteral("Rejon 1"));
        EXPECT_EQ(card->receipt_ending_time, QDateTime(QDate(2026, 12, 16), QTime(14, 0)));
    }
    const TBdoKpokPtr planned = BdoKpokFromDto(*KpokCardDtoFromJson(FullKpoCard(1), 1));
    // The JSON has a number, but the parser does not read it for a planned KPOK card.
    EXPECT_EQ(planned->number.text(), QString());
    EXPECT_TRUE(IsBdoZeroDateTime(planned->receipt_ending_time));
}

TEST_F(BdoKpoDTOTest, SearchItemsReadEveryMember)
{
    // One object serves both kinds of item, as it holds the KPO and the KPOK ids and modification
    // times side by side.
    QJsonObject item{{"plannedTransportTime", "2026-12-15T08:30:00"},
                     {"realTransportTime", ""},
                     {"wasteCode", "15 01 01\n"},
                     {"wasteCodeDescription", "Opakowania z papieru"},
                     {"vehicleRegNumber", "WA 1"},
                     {"cardStatus", "Planowana"},
                     {"cardNumber", ""},
                     {"cardStatusCodeName", "PLANNED"},
                     {"senderName", "Firma"},
                     {"receiverName", "Odbiorca"},
                     {"senderFirstNameAndLastName", ""},
                     {"receiverFirstAndLastName", ""},
                     {"revisionNumber", 0},
                     {"cardRejectionTime", QJsonValue::Null},
                     {"wasteCodeExtended", false},
                     {"hazardousWasteReclassification", false},
                     {"kpoId", "kpo-1"},
                     {"kpoLastModifiedAt", "2026-12-14T10:00:00"},
                     {"kpokId", "kpok-1"},
                     {"kpokLastModifiedAt", "2026-12-14T11:00:00"},
                     {"cardSubtype", "TRANSFER"}};
    const auto kpo = KpoSearchItemFromJson(item);
    EXPECT_EQ(kpo->kpoId, QStringLiteral("kpo-1"));
    // A line feed becomes CR LF in search items already at the parsing step.
    EXPECT_EQ(kpo->wasteCode, QStringLiteral("15 01 01\r\n"));
    EXPECT_EQ(kpo->cardStatusCodeName, QStringLiteral("PLANNED"));
    EXPECT_EQ(kpo->kpoLastModifiedAt, QStringLiteral("2026-12-14T10:00:00"));
    const auto kpok = KpokSearchItemFromJson(item);
    EXPECT_EQ(kpok->kpokId, QStringLiteral("kpok-1"));
    EXPECT_EQ(kpok->cardSubtype, QStringLiteral("TRANSFER"));
    // Search items have no status groups, so these members are required whatever the item's status
    // is.
    for (const char *key : {"kpoLastModifiedAt", "senderName", "hazardousWasteReclassification"}) {
        // A copy, so that each round lacks exactly one member.
        QJsonObject broken = item;
        broken.remove(QString::fromLatin1(key));
        EXPECT_THROW(KpoSearchItemFromJson(broken), EBdoReplyError) << key;
    }
}
