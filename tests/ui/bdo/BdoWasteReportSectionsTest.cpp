// Sections XI and XII of the annual report (493, 494, with their row lists
// 568, 569) in the running program against the sandbox: records and rows
// from the register's sums (only a changed sum moves its row), the service
// waste check, the downloads merged by BDO id and by place, and the sends:
// records and rows created, section XI rows updated with the record's two
// answers, a failed row retried only once all of its record failed, and
// changed section XII rows left as they are with the user told.
#include "BdoWasteReportFixture.h"

#include "FrameNumbers.h"

namespace {

const QString kOutsidePath =
    QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation/WasteProducedOutsideInstallation");
const QString kCollectedPath =
    QStringLiteral("WoReport/v1/WoSection12T1/CollectedWasteGeneralInformation/CollectedWasteInformation");

class BdoWasteReportSections : public BdoWasteReportTest
{
protected:
    // The register sums are the tests' own entries alone: the sample BDO KEO
    // card of the same department, code and year has its entries taken off.
    void SetUp() override
    {
        BdoWasteReportTest::SetUp();
        Execute({S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "keo_id"=720010)")});
    }
    // The live rows of a record as "code stream mass state" lines, sorted.
    QStringList Rows(const char *table, const char *record, int id)
    {
        const QString sql =
            S(R"(SELECT LIST(t, '~') FROM (SELECT w."code" || ' ' || %4 || ' ' || CAST(r."mass" AS NUMERIC(9,4)) )"
              R"(|| ' ' || r."entry_status" AS t FROM "%1" r JOIN "wastecode" w ON w."id"=r."wastecode_id" WHERE )"
              R"(r."%2"=%3 AND r."deleted"=0 ORDER BY 1))")
                .arg(QLatin1String(table), QLatin1String(record))
                .arg(id)
                .arg(QLatin1String(QByteArray(table) == "bdo_wr_section_xi_produced" ? R"(r."produced_type")"
                                                                                     : R"(r."stream_type")"));
        const QString text = Text(sql);
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('~'));
    }
    QStringList ProducedRows(int record)
    {
        return Rows("bdo_wr_section_xi_produced", "section_xi_department_id", record);
    }
    QStringList CollectedRows(int record)
    {
        return Rows("bdo_wr_section_xii_collected", "section_xii_department_id", record);
    }
    QString RecordRow(const char *table, int id)
    {
        return Text(S(R"(SELECT "entry_status" || '|' || COALESCE("bdo_id", '') || '|' || "deleted" FROM "%1" WHERE )"
                      R"("id"=%2)")
                        .arg(QLatin1String(table))
                        .arg(id));
    }
    void StoredRow(const char *table, const char *record, int recordId, int id, int code, int kind, double mass,
                   int state, const QString &bdoId = {})
    {
        const bool produced = QByteArray(table) == "bdo_wr_section_xi_produced";
        Execute({S(R"(INSERT INTO "%1" ("id", "%2", "bdo_id", "wastecode_id", %3"stream_type", "mass", "dry_mass", )"
                   R"("entry_status", "deleted") VALUES (%4, %5, %6, %7, %8%9, %10, 0, %11, 0))")
                     .arg(QLatin1String(table), QLatin1String(record), produced ? S(R"("produced_type", )") : QString())
                     .arg(id)
                     .arg(recordId)
                     .arg(bdoId.isEmpty() ? S("NULL") : S("'%1'").arg(bdoId))
                     .arg(code)
                     .arg(produced ? S("%1, ").arg(kind) : QString())
                     .arg(produced ? 2 : kind)
                     .arg(mass)
                     .arg(state)});
    }
};

// ================================================================ section XI

// Rows from the register: adding twice changes nothing, a changed sum moves
// only its code, a sum of 0 gives no row and leaves a stored one as it was.
TEST_F(BdoWasteReportSections, ProducedRowsFollowTheRegistersSums)
{
    const int keo150101 = Keo(kPoznan, 3722);
    Produced(keo150101, 0, 12.5);
    Produced(Keo(kPoznan, 3723), 4, 2.0);
    Produced(Keo(kPoznan, 3763), 1, 3.2);
    Produced(Keo(kPoznan, 4013), 0, 0.0);
    StoredRow("bdo_wr_section_xi_produced", "section_xi_department_id", 720021, 720033, 4034, 0, 5.0, 2, S("x-33"));
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *list = OpenSectionXI();
    ASSERT_NE(list, nullptr);
    const QStringList before{S("15 01 01 0 12.5000 2"), S("16 02 14 1 3.2000 2"), S("20 01 34 0 5.0000 2")};
    ASSERT_EQ(ProducedRows(720021), before);

    list->AddOutsideRowsMenu->trigger();
    EXPECT_EQ(toasts, QStringList{S("Operacja zakończona")});
    const QStringList added{S("15 01 01 0 12.5000 2"), S("15 01 02 0 2.0000 1"), S("16 02 14 1 3.2000 2"),
                            S("20 01 34 0 5.0000 2")};
    EXPECT_EQ(ProducedRows(720021), added);
    list->AddOutsideRowsMenu->trigger();
    list->AddInsideRowsMenu->trigger();
    EXPECT_EQ(ProducedRows(720021), added) << "the same sums change nothing";

    // 1 Mg more of 15 01 01: only its row moves to "changed".
    Produced(keo150101, 0, 1.0);
    list->AddOutsideRowsMenu->trigger();
    EXPECT_EQ(ProducedRows(720021), (QStringList{S("15 01 01 0 13.5000 8"), S("15 01 02 0 2.0000 1"),
                                                 S("16 02 14 1 3.2000 2"), S("20 01 34 0 5.0000 2")}));
    // The services record has rows of its own sums only.
    EXPECT_EQ(ProducedRows(720022), QStringList());
}

TEST_F(BdoWasteReportSections, ServiceWasteWithoutACommuneStopsTheAddingWithTheDepartmentNamed)
{
    Produced(Keo(kPoznan, 3722), 2, 1.0, 2791);
    const int keo = Keo(kSwarzedz, 3722);
    Produced(keo, 2, 1.0, 2860);
    Produced(keo, 2, 0.5, -1);
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *list = OpenSectionXI();
    ASSERT_NE(list, nullptr);
    list->AddServicePlacesMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{S("Znaleziono błędy w ewidencji wytworzeń w ramach usług.<br>Należy skorzystać z "
                                     "opcji naprawy na liście KEO w oddziale <sel>Sortownia Swarzędz</sel>.")});
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 2) << "nothing added";

    // Repaired: Poznań's services in Swarzędz make a record; Swarzędz's in Poznań one of Swarzędz.
    messages.clear();
    Execute({S(R"(DELETE FROM "keo_element" WHERE "pgo_voivodship_id"=7 AND "pgo_commune_id" IS NULL)")});
    list->AddServicePlacesMenu->trigger();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    QStringList records;
    for (int row = 0; row < list->BeanGrid->Model->ShownCount(); ++row)
        records << list->BeanGrid->Model->CellText(row, 1) + S(" / ") + list->BeanGrid->Model->CellText(row, 3);
    records.sort();
    EXPECT_EQ(records,
              (QStringList{S("Sortownia Swarzędz / Poznań (miejska)"), S("Zakład Poznań / "),
                           S("Zakład Poznań / Poznań (miejska)"), S("Zakład Poznań / Swarzędz (miejsko-wiejska)")}));
    // Again: every place has its record.
    list->AddServicePlacesMenu->trigger();
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 4);
}

TEST_F(BdoWasteReportSections, PlacesProducingWasteGetOneOwnRecordEach)
{
    Produced(Keo(kPoznan, 3722), 0, 1.0);
    Produced(Keo(kSwarzedz, 3722), 3, 1.0);
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *list = OpenSectionXI();
    ASSERT_NE(list, nullptr);
    list->AddProducingMenu->trigger();
    list->AddProducingMenu->trigger();
    EXPECT_EQ(ColumnTexts(*list, 1), (QStringList{S("Zakład Poznań"), S("Zakład Poznań"), S("Sortownia Swarzędz")}));
    EXPECT_EQ(ColumnTexts(*list, 6).last(), S("DW - do wysłania do BDO"));
}

// A record without rows answers "Nie" twice; a failed row is retried only
// once every row of its record failed.
TEST_F(BdoWasteReportSections, ProducedRowsAreSentAndAFailedOneRetriedWhenAllFailed)
{
    Execute({S(R"(DELETE FROM "bdo_wr_section_xi_produced")")});
    StoredRow("bdo_wr_section_xi_produced", "section_xi_department_id", 720021, 720033, 3723, 0, 2.0, 1);
    StoredRow("bdo_wr_section_xi_produced", "section_xi_department_id", 720021, 720034, 4034, 0, 1.0, 3);
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *list = OpenSectionXI();
    ASSERT_NE(list, nullptr);
    // The new row is refused; the failed one waits while another has not failed.
    sandbox.Fault(Endpoint(kOutsidePath), TSandboxFault::Http500);
    list->SendBtn->click();
    EXPECT_EQ(sandbox.Requests(Endpoint(kOutsidePath)).size(), 1);
    EXPECT_TRUE(Shown().join(S("\n")).contains(S("Zakład Poznań, 15 01 02: 500 Internal server error")))
        << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_produced", 720033), S("3||0"));
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_produced", 720034), S("3||0"));

    // Every row of the record failed now: both are sent again.
    messages.clear();
    list->SendBtn->click();
    EXPECT_EQ(sandbox.Requests(Endpoint(kOutsidePath)).size(), 3);
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_produced", 720033).left(2), S("2|"));
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_produced", 720034).left(2), S("2|"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(toasts.last(), S("Dane zostały wysłane do BDO"));

    // The services record was made in BDO with its commune; it has no rows: both answers "Nie".
    const QString services = Text(S(R"(SELECT "bdo_id" FROM "bdo_wr_section_xi_department" WHERE "id"=720022)"));
    ASSERT_FALSE(services.isEmpty());
    const QJsonObject inBdo = sandbox.WasteReportRecord(services);
    EXPECT_EQ(inBdo.value("wasteProducesInCommuneTercPk").toString(), S("3064011"));
    EXPECT_FALSE(inBdo.value("areWasteProducedInInstallation").toBool(true));
    EXPECT_FALSE(inBdo.value("areWasteProducedOutsideInstallation").toBool(true));
    EXPECT_EQ(Text(S(R"(SELECT "produced_in" || '|' || "produced_out" || '|' || "entry_status" FROM )"
                     R"("bdo_wr_section_xi_department" WHERE "id"=720022)")),
              S("2|2|2"));
    EXPECT_TRUE(sandbox.WasteReportRecord(BdoWasteReportRows::PoznanXiId)
                    .value("areWasteProducedOutsideInstallation")
                    .toBool());
    EXPECT_EQ(ColumnTexts(*list, 4), (QStringList{S("Tak"), S("Nie")}));
    EXPECT_EQ(ColumnTexts(*list, 5), (QStringList{S("Tak"), S("Nie")}));
}

TEST_F(BdoWasteReportSections, NothingIsSentBeforeSectionIOfEveryRecordIsInBdo)
{
    Execute({S(R"(INSERT INTO "bdo_wr_section_xi_department" ("id", "report_department_id", "service_produced", )"
               R"("entry_status", "deleted") VALUES (720023, 720012, 0, 1, 0))"),
             S(R"(INSERT INTO "bdo_wr_section_xii_department" ("id", "report_department_id", "entry_status", )"
               R"("deleted") VALUES (720042, 720012, 1, 0))")});
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *xi = OpenSectionXI();
    ASSERT_NE(xi, nullptr);
    xi->SendBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy najpierw wysłać dział 1")});
    form->CloseAllChildFrames();
    TBdoWasteReportSectionXIIListFrame *xii = OpenSectionXII();
    ASSERT_NE(xii, nullptr);
    xii->SendBtn->click();
    EXPECT_EQ(Shown(), QStringList(2, S("Należy najpierw wysłać dział 1")));
    EXPECT_EQ(Sent(S("WoReport/v1/WoSection11T1/ProducedWasteInformation")), 0);
    EXPECT_EQ(Sent(S("WoReport/v1/WoSection12T1/CollectedWasteGeneralInformation")), 0);
}

// The records' download: one with BDO's id takes BDO's place, one made here
// joins BDO's of its place and commune, one BDO no longer lists goes.
TEST_F(BdoWasteReportSections, SectionXIRecordsAreDownloadedByIdThenByPlaceAndCommune)
{
    Execute(
        {S(R"(INSERT INTO "bdo_wr_section_xi_department" ("id", "report_department_id", "bdo_id", )"
           R"("service_produced", "entry_status", "deleted") VALUES (720024, 720011, 'usuniety-w-bdo', 0, 2, 0))")});
    const QString services =
        sandbox.AddWasteReportRecord(S("ProducedWasteInformation"), BdoWasteReportRows::ReportId,
                                     {{"eupIdentificationNumber", BdoWasteReportRows::PoznanNumber},
                                      {"operateInTheFieldOfLinearFacility", true},
                                      {"wasteProducesInCommuneTercPk", "3064011"}});
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *list = OpenSectionXI();
    ASSERT_NE(list, nullptr);
    list->DownloadBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_department", 720021), S("2|") + BdoWasteReportRows::PoznanXiId + S("|0"));
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_department", 720022), S("2|") + services + S("|0"));
    EXPECT_EQ(RecordRow("bdo_wr_section_xi_department", 720024), S("2|usuniety-w-bdo|-1"));
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 2);

    // The rows outside installations: BDO's mass of the row it holds, and one new here.
    sandbox.AddWasteReportRecord(
        S("WasteProducedOutsideInstallation"), BdoWasteReportRows::PoznanXiId,
        {{"woSection11T1WasteProducedOutsideInstallationId", "d1e2f3a4-0000-4000-8000-000000000031"},
         {"wasteCodeId", BdoCardRows::SandboxCode("15 01 01")},
         {"municipalWasteMassInMgUnit", 12.75}});
    sandbox.AddWasteReportRecord(S("WasteProducedOutsideInstallation"), BdoWasteReportRows::PoznanXiId,
                                 {{"woSection11T1WasteProducedOutsideInstallationId", "nowy-w-bdo"},
                                  {"wasteCodeId", BdoCardRows::SandboxCode("20 03 01")},
                                  {"municipalWasteMassInMgUnit", 0.5}});
    list->DownloadOutsideMenu->trigger();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(ProducedRows(720021),
              (QStringList{S("15 01 01 0 12.7500 2"), S("16 02 14 1 3.2000 2"), S("20 03 01 0 0.5000 2")}));
}

// A failed read of any record's rows stores none.
TEST_F(BdoWasteReportSections, AFailedRowDownloadStoresNothing)
{
    sandbox.AddWasteReportRecord(
        S("WasteProducedOutsideInstallation"), BdoWasteReportRows::PoznanXiId,
        {{"wasteCodeId", BdoCardRows::SandboxCode("20 03 01")}, {"municipalWasteMassInMgUnit", 0.5}});
    StartAsAdmin();
    TBdoWasteReportSectionXIListFrame *list = OpenSectionXI();
    ASSERT_NE(list, nullptr);
    sandbox.Fault(Endpoint(kOutsidePath), TSandboxFault::Http500, 6);
    list->DownloadOutsideMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{kWasteReportSearchError});
    EXPECT_EQ(ProducedRows(720021), (QStringList{S("15 01 01 0 12.5000 2"), S("16 02 14 1 3.2000 2")}));
}

// ================================================================ section XII

// The stream by the card and the catalogue id: 20 01 34 on KEO 1, 20 01 01
// on KEO 2 and on a communal card 0; a code in two streams gives two rows;
// rows BDO holds whose sums changed become "changed".
TEST_F(BdoWasteReportSections, CollectedRowsTakeTheirStreamFromTheCard)
{
    Received(Keo(kPoznan, 4034), 2.0);
    Received(Keo(kPoznan, 4013), 3.0, 9);
    Received(Keo(kPoznan, 4013, true), 4.0);
    StartAsAdmin();
    TBdoWasteReportSectionXIIListFrame *list = OpenSectionXII();
    ASSERT_NE(list, nullptr);
    list->AddKeoRowsMenu->trigger();
    list->AddKeokRowsMenu->trigger();
    EXPECT_EQ(toasts, QStringList(2, S("Operacja zakończona")));
    const struct
    {
        const char *name;
        QString row;
    } cases[] = {
        {"20 01 01 on a communal card: stream 0, new", S("20 01 01 0 4.0000 1")},
        {"20 01 01 on KEO: stream 2, in BDO with 40: changed", S("20 01 01 2 3.0000 8")},
        {"20 01 34 on KEO: stream 1, in BDO with 1.5: changed", S("20 01 34 1 2.0000 8")},
    };
    const QStringList rows = CollectedRows(720041);
    ASSERT_EQ(rows.size(), 3) << rows.join(S("; ")).toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i], cases[i].row) << cases[i].name;

    // Sent: the new row goes; the changed ones cannot be, and the user is told which.
    list->SendBtn->click();
    EXPECT_EQ(sandbox.Requests(Endpoint(kCollectedPath)).size(), 1);
    EXPECT_EQ(Shown(), QStringList{S("Zmiany wpisów wysłanych wcześniej nie zostały wysłane do BDO:<br>Zakład Poznań, "
                                     "20 01 01<br>Zakład Poznań, 20 01 34")});
    const QJsonObject sent = sandbox.Requests(Endpoint(kCollectedPath)).first().Json();
    EXPECT_TRUE(sent.value("wasteStreamMunicipalGroup20").toBool());
    EXPECT_EQ(sent.value("wasteCodeId").toInt(), BdoCardRows::SandboxCode("20 01 01"));
    EXPECT_EQ(CollectedRows(720041),
              (QStringList{S("20 01 01 0 4.0000 2"), S("20 01 01 2 3.0000 8"), S("20 01 34 1 2.0000 8")}));
}

// Places collecting waste get a record; entries of type 21 alone do not make one.
TEST_F(BdoWasteReportSections, OnlyPlacesThatCollectedGetARecord)
{
    const int keo = Keo(kSwarzedz, 4013);
    Received(keo, 1.0, 21);
    StartAsAdmin();
    TBdoWasteReportSectionXIIListFrame *list = OpenSectionXII();
    ASSERT_NE(list, nullptr);
    list->AddCollectingMenu->trigger();
    EXPECT_EQ(ColumnTexts(*list, 1), QStringList{S("Zakład Poznań")});
    Received(keo, 2.0);
    list->AddCollectingMenu->trigger();
    list->AddCollectingMenu->trigger();
    EXPECT_EQ(ColumnTexts(*list, 1), (QStringList{S("Zakład Poznań"), S("Sortownia Swarzędz")}));
    EXPECT_EQ(ColumnTexts(*list, 3).last(), S("DW - do wysłania do BDO"));
    // "Usuń" asks for a row and deletes nothing.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć obiekt na liście")});
    ChooseRow(*list, 720041);
    list->DeleteBeanBtn->click();
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 2);
}

TEST_F(BdoWasteReportSections, SectionXIIRecordsAreDownloadedAndAFailedDownloadKeepsThem)
{
    Execute({S(R"(INSERT INTO "bdo_wr_section_xii_department" ("id", "report_department_id", "entry_status", )"
               R"("deleted") VALUES (720042, 720012, 1, 0))"),
             S(R"(INSERT INTO "bdo_wr_section_xii_department" ("id", "report_department_id", "bdo_id", )"
               R"("entry_status", "deleted") VALUES (720043, 720011, 'usuniety-w-bdo', 2, 0))")});
    StartAsAdmin();
    TBdoWasteReportSectionXIIListFrame *list = OpenSectionXII();
    ASSERT_NE(list, nullptr);
    sandbox.Fault(Endpoint(S("WoReport/v1/WoSection12T1")), TSandboxFault::Http500, 6);
    list->DownloadBtn->click();
    EXPECT_EQ(Shown(), QStringList{kWasteReportSearchError});
    EXPECT_EQ(RecordRow("bdo_wr_section_xii_department", 720043), S("2|usuniety-w-bdo|0"));

    messages.clear();
    list->DownloadBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(RecordRow("bdo_wr_section_xii_department", 720041), S("2|") + BdoWasteReportRows::PoznanXiiId + S("|0"));
    EXPECT_EQ(RecordRow("bdo_wr_section_xii_department", 720042), S("1||0")) << "its place is not in BDO";
    EXPECT_EQ(RecordRow("bdo_wr_section_xii_department", 720043), S("2|usuniety-w-bdo|-1"));
}

// ================================================================ the row lists

TEST_F(BdoWasteReportSections, TheRowListsOpenEmpty)
{
    StartAsAdmin();
    for (const int panel :
         {int(fnBdoWasteReportSectionXIProducedListFrame), int(fnBdoWasteReportSectionXIICollectedListFrame)}) {
        MainServices().OpenChildFrame(panel);
        auto *list = TopFrameAs<TBeanListFrame>();
        ASSERT_NE(list, nullptr) << panel;
        QStringList captions;
        for (int column = 0; column < list->IdColumn; ++column)
            captions << list->Columns[std::size_t(column)].Caption;
        EXPECT_EQ(captions, (QStringList{S("Lp."), S("Kod odpadu"), S("Strumień"), S("Masa [Mg]"), S("Sucha masa [Mg]"),
                                         S("Status"), QString()}));
        EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 0);
        form->CloseAllChildFrames();
    }
}

} // namespace
