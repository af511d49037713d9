// Section I of the annual report (492, 518, 584) in the running program
// against the sandbox: places added from the register once each, the ways
// of waste management with their rules, PKD codes from BDO's dictionary,
// the download merged by BDO id and by place (never after a failed read),
// the sends with BDO's reasons shown, and a failure part way through an
// action's write leaving the report as it was stored.
#include "BdoWasteReportFixture.h"

#include "BaseProgressUnit.h"
#include "FixedDateTimePickerUnit.h"

#include <QCheckBox>
#include <QKeyEvent>

namespace {

const QString kPlacePath = QStringLiteral("WoReport/v1/WoSection1T1/AssignedEup");
const QString kPlaceListPath = QStringLiteral("WoReport/v1/WoSection1T1/AssignedEupPagedList");

class BdoWasteReportSectionI : public BdoWasteReportTest
{
protected:
    // A place's state, BDO id and ways as "state|bdo id|M C R ..." (the ten ways as 0/1).
    QString PlaceRow(int id)
    {
        return Text(
            S(R"(SELECT "entry_status" || '|' || COALESCE("bdo_id", '') || '|' || IIF("manufacturing"<>0, 1, 0) )"
              R"(|| IIF("collecting"<>0, 1, 0) || IIF("recovering"<>0, 1, 0) || IIF("recycling"<>0, 1, 0) )"
              R"(|| IIF("disposal"<>0, 1, 0) || IIF("storage"<>0, 1, 0) || '|' || "deleted" FROM )"
              R"("bdo_waste_report_department" WHERE "id"=%1)")
                .arg(id));
    }
    QString Pkds(int place)
    {
        return Text(S(R"(SELECT LIST("pkd_id", ',') FROM (SELECT "pkd_id" FROM "bdo_waste_report_department_pkd" )"
                      R"(WHERE "report_department_id"=%1 ORDER BY "pkd_id"))")
                        .arg(place));
    }
    qint64 LivePlaces()
    {
        return Number(S(R"(SELECT COUNT(*) FROM "bdo_waste_report_department" WHERE "report_id"=%1 AND )"
                        R"("deleted"=0)")
                          .arg(kReport));
    }
    // A place BDO holds for the report, as the officer made it there by hand.
    QString BdoPlace(const QString &eupId, std::initializer_list<const char *> ways)
    {
        QJsonObject place{{"eupId", eupId}};
        for (const char *way : ways)
            place.insert(QLatin1String(way), true);
        return sandbox.AddWasteReportRecord(S("AssignedEup"), BdoWasteReportRows::ReportId, place);
    }
    // The editor of a place opened from the list.
    TBdoWasteReportSectionIFrame *Edit(TBdoWasteReportSectionIListFrame &list, int id)
    {
        ChooseRow(list, id);
        list.EditBeanBtn->click();
        return TopFrameAs<TBdoWasteReportSectionIFrame>();
    }
    static void SetWays(TBdoWasteReportSectionIFrame &editor, QList<QCheckBox *> ticked)
    {
        for (QCheckBox *box : editor.findChildren<QCheckBox *>())
            if (box != editor.FStartDate->CheckBox)
                box->setChecked(false);
        for (QCheckBox *box : ticked)
            box->click();
    }
};

// Both ways of adding take each department once; the message counts only those added.
TEST_F(BdoWasteReportSectionI, AddingFromTheRegisterTwiceAddsNoDepartmentTwice)
{
    Execute({S(R"(DELETE FROM "bdo_waste_report_department" WHERE "id"=720012)")});
    Keo(kPoznan, 3722);
    Keo(kSwarzedz, 3723);
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    list->AddWithKeoMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{S("Ilość dodanych oddziałów: 1. <br> Należy ustawić w nich rodzaj działalności.")});
    EXPECT_EQ(ColumnTexts(*list, 1), (QStringList{S("Zakład Poznań"), S("Sortownia Swarzędz")}));
    EXPECT_EQ(ColumnTexts(*list, 2),
              (QStringList{BdoWasteReportRows::PoznanNumber, BdoWasteReportRows::SwarzedzNumber}));
    EXPECT_EQ(ColumnTexts(*list, 4), (QStringList{S("Wpis w BDO"), S("Do wysłania do BDO (nowy wpis)")}));
    // The department's own start date.
    EXPECT_EQ(ColumnTexts(*list, 5).last(), QString());

    messages.clear();
    list->AddWithKeoMenu->trigger();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(LivePlaces(), 2);

    // Service waste of Swarzędz produced in the voivodship: listed already, not added again.
    Produced(Keo(kSwarzedz, 3722), 2, 1.5, 2860);
    list->AddServiceMenu->trigger();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(LivePlaces(), 2);
}

TEST_F(BdoWasteReportSectionI, PlacesWithServiceWasteAreAddedProducing)
{
    Execute({S(R"(DELETE FROM "bdo_waste_report_department" WHERE "id"=720012)")});
    Produced(Keo(kSwarzedz, 3722), 5, 0.75, 2791);
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    list->AddServiceMenu->trigger();
    EXPECT_TRUE(Shown().isEmpty());
    const int added = int(Number(S(R"(SELECT "id" FROM "bdo_waste_report_department" WHERE "department_id"=%1 AND )"
                                   R"("deleted"=0)")
                                     .arg(kSwarzedz)));
    ASSERT_GT(added, 0);
    EXPECT_EQ(PlaceRow(added), S("1||100000|0"));
}

// Adding and editing are open while the report is a draft in BDO.
TEST_F(BdoWasteReportSectionI, AFiledReportsPlacesAreNotChanged)
{
    Execute({S(R"(UPDATE "bdo_waste_report" SET "status"=1 WHERE "id"=%1)").arg(kReport)});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    EXPECT_FALSE(list->EditBeanBtn->isEnabled());
    list->AddWithKeoMenu->trigger();
    EXPECT_EQ(LivePlaces(), 2);
}

// The download: a place with BDO's id takes BDO's ways and codes; one made
// here and there by hand is joined through its place of business; one new
// to the program is stored; one BDO no longer lists is deleted.
TEST_F(BdoWasteReportSectionI, TheDownloadMergesByBdoIdThenByPlace)
{
    Execute(
        {S(R"(INSERT INTO "bdo_waste_report_department" ("id", "report_id", "bdo_id", "department_id", )"
           R"("collecting", "entry_status", "deleted") VALUES (720013, 720001, 'usuniety-w-bdo', 199999, -1, 2, 0))")});
    const QString byHand =
        BdoPlace(BdoCardRows::SwarzedzEup,
                 {"wasteManagementWayCollecting", "wasteManagementWayDisposal", "wasteManagementWayDisposalStorage"});
    const QString unknown = BdoPlace(BdoCardRows::MpoEup, {"wasteManagementWayManufacturing"});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    list->DownloadBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();

    const struct
    {
        const char *name;
        int id;
        QString row;
        QString pkds;
    } cases[] = {
        {"by BDO id: BDO's ways and codes", 720011, S("2|") + BdoWasteReportRows::PoznanPlaceId + S("|111100|0"),
         S("381")},
        {"by place: joined, not doubled", 720012, S("2|") + byHand + S("|010011|0"), QString()},
        {"no longer in BDO: deleted", 720013, S("2|usuniety-w-bdo|010000|-1"), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PlaceRow(c.id), c.row) << c.name;
        EXPECT_EQ(Pkds(c.id), c.pkds) << c.name;
    }
    const int stored =
        int(Number(S(R"(SELECT "id" FROM "bdo_waste_report_department" WHERE "bdo_id"='%1')").arg(unknown)));
    ASSERT_GT(stored, 0) << "a place new to the program is stored";
    EXPECT_EQ(PlaceRow(stored), S("2|") + unknown + S("|100000|0"));
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 3);
}

// A download that fails on its way merges nothing: every place stays.
TEST_F(BdoWasteReportSectionI, AFailedDownloadKeepsEveryPlace)
{
    BdoPlace(BdoCardRows::SwarzedzEup, {"wasteManagementWayCollecting"});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    const QString before = PlaceRow(720011) + PlaceRow(720012);
    sandbox.Fault(Endpoint(kPlaceListPath), TSandboxFault::Http500, 6);
    list->DownloadBtn->click();
    EXPECT_EQ(Shown(), QStringList{kWasteReportSearchError});
    EXPECT_EQ(PlaceRow(720011) + PlaceRow(720012), before);
    EXPECT_EQ(Pkds(720011), S("381,382"));
    EXPECT_EQ(LivePlaces(), 2);

    // "Popraw błędy dodawania" after the same failure: nothing either.
    messages.clear();
    sandbox.Fault(Endpoint(kPlaceListPath), TSandboxFault::Http500, 6);
    list->CorrectMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{kWasteReportSearchError});
    EXPECT_EQ(PlaceRow(720011) + PlaceRow(720012), before);
}

TEST_F(BdoWasteReportSectionI, CorrectingJoinsOnlyPlacesWhoseCreationFailed)
{
    Execute({S(R"(UPDATE "bdo_waste_report_department" SET "entry_status"=3 WHERE "id"=720012)")});
    const QString byHand = BdoPlace(BdoCardRows::SwarzedzEup, {"wasteManagementWayManufacturing"});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    list->CorrectMenu->trigger();
    // The id and state only: its own ways stay.
    EXPECT_EQ(PlaceRow(720012), S("2|") + byHand + S("|010000|0"));
    EXPECT_EQ(PlaceRow(720011), S("2|") + BdoWasteReportRows::PoznanPlaceId + S("|111100|0"));
}

// Places are created or updated by their state; BDO's reason of a refusal is shown.
TEST_F(BdoWasteReportSectionI, PlacesAreSentByTheirStateAndARefusalIsShown)
{
    Execute({S(R"(UPDATE "bdo_waste_report_department" SET "entry_status"=8, "disposal"=-1, "storage"=-1 )"
               R"(WHERE "id"=720011)")});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    // The update of Poznań comes first and is refused; Swarzędz is created.
    TSandboxReply refusal;
    refusal.status = 400;
    refusal.body = "Nieprawidłowe dane: pole pkdIds";
    sandbox.Script(Endpoint(kPlacePath), refusal);
    list->SendBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("BDO nie przyjęło wszystkich danych:<br>Zakład Poznań: 400 Nieprawidłowe "
                                     "dane: pole pkdIds")});
    EXPECT_EQ(PlaceRow(720011).left(2), S("4|"));
    const QString created = Text(S(R"(SELECT "bdo_id" FROM "bdo_waste_report_department" WHERE "id"=720012)"));
    EXPECT_EQ(PlaceRow(720012), S("2|") + created + S("|010000|0"));
    EXPECT_EQ(sandbox.WasteReportRecord(created).value("eupId").toString(), BdoCardRows::SwarzedzEup);
    EXPECT_EQ(ColumnTexts(*list, 4), (QStringList{S("Błąd aktualizacji w BDO"), S("Wpis w BDO")}));

    // Sent again: the failed update goes through; the place in BDO is updated too.
    messages.clear();
    list->SendBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(PlaceRow(720011).left(2), S("2|"));
    EXPECT_TRUE(sandbox.WasteReportRecord(BdoWasteReportRows::PoznanPlaceId)
                    .value("wasteManagementWayDisposalStorage")
                    .toBool());
    EXPECT_EQ(sandbox.WasteReportRecords(S("AssignedEup"), BdoWasteReportRows::ReportId).size(), 2);
}

// A create whose answer was lost after BDO made the place: the place waits
// in its own state and the next "Wyślij" links the place BDO made, so that
// BDO holds it once.
TEST_F(BdoWasteReportSectionI, APlaceWhoseAnswerWasLostIsLinkedByTheNextSendNotMadeTwice)
{
    // Only Swarzędz is sent: Poznań waits to be completed.
    Execute({S(R"(UPDATE "bdo_waste_report_department" SET "entry_status"=6 WHERE "id"=720011)")});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    const auto held = [&] { return sandbox.WasteReportRecords(S("AssignedEup"), BdoWasteReportRows::ReportId).size(); };
    const qsizetype before = held();
    sandbox.Fault(Endpoint(kPlacePath), TSandboxFault::LostAfterWrite);
    list->SendBtn->click();
    sandbox.ClearScripts();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(S("Połączenie z BDO zostało przerwane po wysłaniu wpisu - BDO mogło go przyjąć.")))
        << Shown()[0].toStdString();
    EXPECT_EQ(held(), before + 1) << "BDO made the place";
    EXPECT_EQ(PlaceRow(720012), S("10||010000|0"));
    EXPECT_TRUE(ColumnTexts(*list, 4).contains(S("Brak odpowiedzi BDO na dodanie (do sprawdzenia)")));

    messages.clear();
    list->SendBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(held(), before + 1) << "and holds it once";
    const QString linked = Text(S(R"(SELECT "bdo_id" FROM "bdo_waste_report_department" WHERE "id"=720012)"));
    EXPECT_FALSE(linked.isEmpty());
    EXPECT_EQ(PlaceRow(720012), S("2|") + linked + S("|010000|0"));
    EXPECT_EQ(sandbox.WasteReportRecord(linked).value("eupId").toString(), BdoCardRows::SwarzedzEup);
}

TEST_F(BdoWasteReportSectionI, OnlyAPlaceNotInBdoIsDeleted)
{
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    ChooseRow(*list, 720011);
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Nie ma możliwości usuwania danych oddziału połączonego z BDO")});
    messages.clear();
    ChooseRow(*list, 720012);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Czy usunąć oddział ze sprawozdania")});
    EXPECT_EQ(toasts, QStringList{S("Obiekt został usunięty")});
    EXPECT_EQ(PlaceRow(720012).right(2), S("-1"));
    EXPECT_EQ(PlaceRow(720011).right(2), S("|0"));
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 1);
}

// "Ustaw wytwarzanie" ticks the ticked places in the progress panel; a place in BDO is to be updated.
TEST_F(BdoWasteReportSectionI, AWayIsSetOnTheTickedPlaces)
{
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    list->SetManufacturingMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć oddziały na liście")});
    // Both ticked with the header's box.
    list->BeanGridHeaderClickCell(list->SelectionColumn);
    list->SetManufacturingMenu->trigger();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Oznacz na KEO wytwarzanie"));
    progress->SaveBeanBtn->click();
    progress->CloseBeanBtn->click();
    EXPECT_EQ(PlaceRow(720011).left(2), S("8|"));
    EXPECT_EQ(PlaceRow(720012), S("1||110000|0"));
    EXPECT_EQ(ColumnTexts(*list, 4),
              (QStringList{S("Do aktualizacji w BDO (zmiana lokalna)"), S("Do wysłania do BDO (nowy wpis)")}));
}

// The ways' rules: a process ticks its way; saving checks the ways in order.
TEST_F(BdoWasteReportSectionI, TheWaysOfManagementFollowTheirRules)
{
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    TBdoWasteReportSectionIFrame *editor = Edit(*list, 720012);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Dział I Tab. 1. Dane identyfikujące podmiot"));
    EXPECT_FALSE(editor->FDepartment->isEnabled());
    EXPECT_EQ(editor->FBdoNumber->text(), BdoWasteReportRows::SwarzedzNumber);

    // Ticking a process ticks its way.
    SetWays(*editor, {editor->FRecycling});
    EXPECT_TRUE(editor->FRecovering->isChecked());
    SetWays(*editor, {editor->FOtherDisposal});
    EXPECT_TRUE(editor->FDisposal->isChecked());

    const struct
    {
        const char *name;
        QList<QCheckBox *> ticked;
        QString shown;
    } cases[] = {
        {"recycling without recovery", {editor->FRecycling, editor->FRecovering}, S("Należy zaznaczyć odzysk.")},
        {"recovery alone", {editor->FRecovering}, S("Należy zaznaczyć przynajmniej jeden sposób odzysku.")},
        {"storage without disposal", {editor->FStorage, editor->FDisposal}, S("Należy zaznaczyć unieszkodliwianie.")},
        {"disposal alone", {editor->FDisposal}, S("Należy zaznaczyć przynajmniej jeden sposób unieszkodliwiania.")},
        {"no way", {}, S("Należy zaznaczyć sposób gospodarowania odpadami.")},
        {"collection", {editor->FCollecting}, QString()},
        {"recovery by earthworks, landfill",
         {editor->FGroundworks, editor->FStorage, editor->FManufacturing},
         QString()},
    };
    for (const auto &c : cases) {
        messages.clear();
        toasts.clear();
        // The second click of a pair unticks the way the first ticked.
        SetWays(*editor, c.ticked);
        editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown}) << c.name;
        EXPECT_EQ(toasts, c.shown.isEmpty() ? QStringList{S("Dane zostały zapisane")} : QStringList()) << c.name;
    }
    EXPECT_EQ(PlaceRow(720012), S("1||101011|0"));
}

// A new place: its department once in the section, its start date optional.
TEST_F(BdoWasteReportSectionI, ANewPlaceNamesADepartmentNotInTheSection)
{
    Execute({S(R"(DELETE FROM "bdo_waste_report_department" WHERE "id"=720012)")});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TBdoWasteReportSectionIFrame>();
    ASSERT_NE(editor, nullptr);
    SetWays(*editor, {editor->FCollecting});
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy wybrać oddział (MPD).")});
    messages.clear();
    ChooseInCombo(editor->FDepartment, S("Zakład Poznań"));
    EXPECT_EQ(editor->FBdoNumber->text(), BdoWasteReportRows::PoznanNumber);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("W dziale I istnieje już wpis z oddziałem Zakład Poznań")});

    messages.clear();
    ChooseInCombo(editor->FDepartment, S("Sortownia Swarzędz"));
    // The department keeps no start date: the box is cleared and none is stored.
    EXPECT_FALSE(editor->FStartDate->Checked());
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    const int added = editor->Bean()->Id;
    ASSERT_GT(added, 0);
    EXPECT_EQ(PlaceRow(added), S("1||010000|0"));
    EXPECT_TRUE(
        Text(S(R"(SELECT "start_date" FROM "bdo_waste_report_department" WHERE "id"=%1)").arg(added)).isEmpty());
    form->CloseAllChildFrames();
    TBdoWasteReportSectionIListFrame *shown = OpenSectionI();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ColumnTexts(*shown, 5), (QStringList{S("01.03.2019"), QString()}));
}

// PKD codes come from BDO's dictionary, once each; the place stores them with its "Zapisz".
TEST_F(BdoWasteReportSectionI, PkdCodesAreChosenInBdoOnceEach)
{
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    TBdoWasteReportSectionIFrame *editor = Edit(*list, 720011);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->PkdGrid->Model->ShownCount(), 2);

    editor->PkdSearch->click();
    auto *search = TopFrameAs<TBdoPkdSearchFrame>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->CaptionLabel->text(), S("Wyszukiwanie PKD"));
    search->EditBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć PKD na liście.")});
    search->FSearch->setText(S(" 38 "));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(search->FSearch, &enter);
    ASSERT_EQ(ColumnTexts(*search, 1), (QStringList{S("38.11.Z"), S("38.21.Z"), S("38.32.Z")}));
    EXPECT_EQ(sandbox.Requests(Endpoint(S("WoReport/Dictionary/v1/Pkd/search"))).last().Query(S("query")), S("38"));

    // A code the place has: refused, the search stays.
    messages.clear();
    search->BeanGridDblClickCell(1, 1);
    EXPECT_EQ(Shown(), QStringList{S("Podany kod już został dodany")});
    EXPECT_EQ(TopFrameAs<TBdoPkdSearchFrame>(), search);
    ChooseRow(*search, 3);
    search->EditBeanBtn->click();
    EXPECT_EQ(TopFrameAs<TBdoWasteReportSectionIFrame>(), editor);
    ASSERT_EQ(editor->PkdGrid->Model->ShownCount(), 3);
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_pkd" WHERE "id"=383)")), 1) << "new to the program: stored";

    // "Usuń": the chosen one, after the question.
    messages.clear();
    editor->DeletePkdBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć PKD na liście.")});
    messages.clear();
    editor->PkdGridClickCell(0);
    answers = {mrYes};
    editor->DeletePkdBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Usunąć kod 38.11.Z?")});
    EXPECT_EQ(Pkds(720011), S("381,382")) << "nothing stored before \"Zapisz\"";
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Pkds(720011), S("382,383"));
    EXPECT_EQ(PlaceRow(720011).left(2), S("8|"));
}

// An action writes everything it changed at once: when a place was changed
// on another workstation meanwhile, nothing of the download is stored.
TEST_F(BdoWasteReportSectionI, AFailurePartWayThroughAWriteLeavesTheReportAsStored)
{
    const QString byHand = BdoPlace(BdoCardRows::SwarzedzEup, {"wasteManagementWayCollecting"});
    StartAsAdmin();
    TBdoWasteReportSectionIListFrame *list = OpenSectionI();
    ASSERT_NE(list, nullptr);
    Execute({S(R"(UPDATE "bdo_waste_report_department" SET "start_date"='2021-01-04' WHERE "id"=720012)")});
    const QString before = PlaceRow(720011) + Pkds(720011) + PlaceRow(720012);
    list->DownloadBtn->click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().startsWith(S("Zmiany nie zostały zapisane"))) << Shown().first().toStdString();
    // Poznań's update came first and went back with the rest.
    EXPECT_EQ(PlaceRow(720011) + Pkds(720011) + PlaceRow(720012), before);
    EXPECT_EQ(LivePlaces(), 2);
    EXPECT_EQ(ColumnTexts(*list, 5), (QStringList{S("01.03.2019"), S("04.01.2021")}))
        << "the list shows what is stored";

    // Read again, the download goes through.
    messages.clear();
    list->DownloadBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(PlaceRow(720012), S("2|") + byHand + S("|010000|0"));
}

} // namespace
