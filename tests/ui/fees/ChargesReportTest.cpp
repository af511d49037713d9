// "Sprawozdanie" of the fee menus: the area of the environmental fees report
// chosen with the mouse and the keys, refused while nothing is chosen.
#include "FeeScreenFixture.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ChargesReportUnit.h"
#include "CompanyListUnit.h"
#include "CompanyUnit.h"
#include "FrameNumbers.h"
#include "NavigationUnit.h"
#include "PrintFuelUnit.h"
#include "PrintReportUnit.h"
#include "UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolTip>

namespace {

class ChargesReport : public FeeScreenTest
{
protected:
    void TearDown() override
    {
        PrintRoutines().Charges = m_routine;
        OnPrintDateRange() = nullptr;
        FeeScreenTest::TearDown();
    }
    // The program in "Sortownia Swarzędz" in 2025; reports are recorded by their area.
    void StartWith(bool byArea, int company = Company, int department = Department)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[Options]\r\nShowTutorialN="
                        "0\r\nFeeReportCommune=%4\r\n")
                          .arg(company)
                          .arg(department)
                          .arg(PeriodId(2025))
                          .arg(byArea ? 1 : 0));
        Start();
        m_routine = PrintRoutines().Charges;
        PrintRoutines().Charges = [this](TOplatyReportParameter &parameter, IReportHost &) {
            printed << parameter.VoivodshipId;
        };
    }
    TChargesReportFrame *Open(const QString &section)
    {
        return dynamic_cast<TChargesReportFrame *>(OpenFromMenu(section, S("Sprawozdanie")));
    }
    // The drop-down opened with a click and the entry clicked in it.
    static void PickWithMouse(QComboBox *combo, const QString &text)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        QApplication::processEvents();
        QAbstractItemView *view = combo->view();
        ASSERT_TRUE(view->isVisible()) << "no list of " << combo->objectName().toStdString();
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The entry reached with the down arrow in the focused box.
    static void PickWithKeys(QComboBox *combo, const QString &text)
    {
        combo->setFocus();
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        while (combo->currentIndex() < row)
            QTest::keyClick(combo, Qt::Key_Down);
        QApplication::processEvents();
    }
    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    static void ClickType(TChargesReportFrame &frame, int type)
    {
        // on its mark: the button takes clicks on the mark and its text only
        QAbstractButton *button = frame.FTypeGroup->button(type);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QApplication::processEvents();
    }
    QString GenerateMessage(TChargesReportFrame &frame)
    {
        const qsizetype before = messages.size();
        QTest::mouseClick(frame.PrintOplatyReportButton, Qt::LeftButton);
        QApplication::processEvents();
        return messages.size() > before ? LastMessage() : QString();
    }

    QList<int> printed;

private:
    TPrintRoutine<TOplatyReportParameter> m_routine;
};

TEST_F(ChargesReport, EachFeeMenuOpensTheReportForAVoivodshipOfTheCompany)
{
    StartWith(false);
    for (const char *section : {"Opłaty (powietrze)", "Opłaty (woda)", "Opłaty (ścieki)"}) {
        TChargesReportFrame *frame = Open(S(section));
        ASSERT_NE(frame, nullptr) << section;
        // without the setting the report is always made for a voivodship
        EXPECT_FALSE(frame->FType->isVisibleTo(frame)) << section;
        EXPECT_EQ(frame->FVoivodship->x(), 206) << section;
        EXPECT_EQ(Items(frame->FVoivodship), QStringList{S("wielkopolskie")}) << section;
        EXPECT_EQ(frame->FVoivodship->currentIndex(), -1) << section;
        EXPECT_EQ(GenerateMessage(*frame), S("Należy wybrać województwo")) << section;
    }
    EXPECT_TRUE(printed.isEmpty());
    TChargesReportFrame *frame = Open(S("Opłaty (powietrze)"));
    ASSERT_NE(frame, nullptr);
    PickWithMouse(frame->FVoivodship, S("wielkopolskie"));
    EXPECT_EQ(GenerateMessage(*frame), QString());
    EXPECT_EQ(printed, QList<int>{7});
    EXPECT_TRUE(frame->PrintOplatyReportButton->isEnabled());
}

// "Agro-Pol" (62-200 Gniezno) has no fee objects and no area: the report
// offers nothing until the company's town gives its voivodship. 62-200 serves
// the town of Gniezno and villages of the rural commune, so the town the user
// types in full (not picked from the list) decides the area.
// Until then the screen says that the company's vehicle fees go into no
// statement, and why.
TEST_F(ChargesReport, TheCompanysTownTypedInItsEditorGivesTheReportItsVoivodship)
{
    Execute({S(R"(INSERT INTO "mobile" ("id", "name", "company_id", "engine_id", "start_date", "end_date", "deleted") )"
               R"(VALUES (966001, 'Astra', 200001, 91015, '2009-01-01', '2091-08-25', 0))"),
             S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
               R"(VALUES (966003, 966001, 91015, 91000, 0))"),
             S(R"(INSERT INTO "mobile_data" ("id", "period_id", "semester", "mobile_id", "engine_id", "fuel_id", )"
               R"("expend", "converted", "fee", "deleted") VALUES (966002, %1, 0, 966001, 91015, 91000, 1634, 1.234, )"
               R"(10.75, 0))")
                 .arg(PeriodId(2025))});
    StartWith(false, 200001, 200002);
    TChargesReportFrame *frame = Open(S("Opłaty (powietrze)"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Items(frame->FVoivodship), QStringList());
    EXPECT_TRUE(frame->FOmittedL->isVisible());
    EXPECT_EQ(frame->FOmittedL->text(),
              S("W danych firmy nie podano województwa: opłaty za pojazdy (10,75 zł) nie wejdą do wykazu żadnego "
                "obszaru, bo pojazdy należą do obszaru adresu firmy. Uzupełnij województwo w danych firmy."));

    auto *list = dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, 200001);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    QLineEdit *town = editor->Area->CityEdit;
    QTest::mouseClick(town, Qt::LeftButton);
    QTest::keyClick(town, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(town, S("Gniezno"));
    QTest::keyClick(town, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(editor->Area->VoivodshipCombo->currentText(), S("wielkopolskie"));
    EXPECT_EQ(editor->Area->PoviatCombo->currentText(), S("gnieźnieński"));
    ASSERT_NE(editor->Area->Commune, nullptr);
    EXPECT_EQ(editor->Area->Commune->Id,
              Number(S(R"(SELECT "commune_id" FROM "adm_pna" WHERE "postal_code"='62-200' AND "city"='Gniezno')")));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Number(S(R"(SELECT "voivodship_id" FROM "company" WHERE "id"=200001)")), 7);

    frame = Open(S("Opłaty (powietrze)"));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->FOmittedL->isVisible());
    PickWithMouse(frame->FVoivodship, S("wielkopolskie"));
    EXPECT_EQ(GenerateMessage(*frame), QString());
    EXPECT_EQ(printed, QList<int>{7});
}

// While the company's address names no voivodship the list stays empty: the information icon,
// clicked, names the missing address, and "Dane firmy..." beside it opens the company's editor,
// whose town typed and saved gives the list its voivodship at once.
TEST_F(ChargesReport, TheClickedHintNamesTheCompanysMissingAddressAndItsButtonOpensTheEditor)
{
    StartWith(false, 200001, 200002);
    TChargesReportFrame *frame = Open(S("Opłaty (powietrze)"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Items(frame->FVoivodship), QStringList());
    ClickWhereShown(frame->Hint1);
    EXPECT_TRUE(QToolTip::isVisible()) << "the hint of a click";
    EXPECT_TRUE(QToolTip::text().contains(S("W adresie firmy nie podano województwa: uzupełnij adres firmy (przycisk "
                                            "„Dane firmy...”), aby opłaty za pojazdy weszły do wykazu.")))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(S("Lista jest pusta"))) << QToolTip::text().toStdString();

    ClickWhereShown(frame->CompanyDataBtn);
    auto *editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bean()->Id, 200001);
    QLineEdit *town = editor->Area->CityEdit;
    QTest::mouseClick(town, Qt::LeftButton);
    QTest::keyClick(town, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(town, S("Gniezno"));
    QTest::keyClick(town, Qt::Key_Tab);
    QApplication::processEvents();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    EXPECT_EQ(TopFrameAs<TChargesReportFrame>(), frame);
    EXPECT_EQ(Items(frame->FVoivodship), QStringList{S("wielkopolskie")});
    EXPECT_TRUE(frame->CompanyDataBtn->isHidden());
    EXPECT_FALSE(frame->Hint1->toolTip().contains(S("W adresie firmy")));
}

TEST_F(ChargesReport, PoviatsAndCommunesComeFromTheDepartmentsOfTheChoiceAbove)
{
    StartWith(true);
    TChargesReportFrame *frame = Open(S("Opłaty (powietrze)"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->FType->isVisibleTo(frame));
    EXPECT_EQ(frame->FVoivodship->x(), 336);
    EXPECT_FALSE(frame->FPoviat->isVisibleTo(frame));

    ClickType(*frame, 1); // "powiatu"
    EXPECT_TRUE(frame->FPoviat->isVisibleTo(frame));
    EXPECT_FALSE(frame->FCommune->isVisibleTo(frame));
    EXPECT_EQ(GenerateMessage(*frame), S("Należy wybrać powiat"));
    ClickType(*frame, 2); // "gminy"
    EXPECT_TRUE(frame->FPoviat->isVisibleTo(frame));
    EXPECT_TRUE(frame->FCommune->isVisibleTo(frame));
    EXPECT_EQ(GenerateMessage(*frame), S("Należy wybrać gminę"));

    PickWithKeys(frame->FVoivodship, S("wielkopolskie"));
    // the counties of the departments in their order ("Sortownia Swarzędz", "Zakład Poznań"), each once
    EXPECT_EQ(Items(frame->FPoviat), QStringList({S("poznański"), S("Poznań")}));
    EXPECT_EQ(frame->FCommune->count(), 0);
    EXPECT_EQ(GenerateMessage(*frame), S("Należy wybrać gminę"));

    PickWithMouse(frame->FPoviat, S("poznański"));
    ASSERT_EQ(frame->FCommune->count(), 1);
    PickWithMouse(frame->FCommune, frame->FCommune->itemText(0));
    // another county empties the communes and their choice
    PickWithMouse(frame->FPoviat, S("Poznań"));
    ASSERT_EQ(frame->FCommune->count(), 1);
    EXPECT_EQ(frame->FCommune->currentIndex(), -1);
    EXPECT_EQ(GenerateMessage(*frame), S("Należy wybrać gminę"));
    EXPECT_TRUE(printed.isEmpty());

    PickWithKeys(frame->FCommune, frame->FCommune->itemText(0));
    EXPECT_EQ(GenerateMessage(*frame), QString());
    ClickType(*frame, 1); // "powiatu": the county chosen above
    EXPECT_FALSE(frame->FCommune->isVisibleTo(frame));
    EXPECT_EQ(GenerateMessage(*frame), QString());
    EXPECT_EQ(printed, QList<int>({2860, 455}));
}

// The date-range dialog as a use list opens it: the whole year proposed, the
// end typed by the user, the two dates handed over on "Drukuj...".
TEST_F(ChargesReport, PrintOptionsHandTheTypedRangeToTheirOpener)
{
    StartWith(false);
    QList<std::pair<QDate, QDate>> ranges;
    OnPrintDateRange() = [&ranges](const QDate &from, const QDate &to) { ranges << std::pair{from, to}; };
    form->Navigator().OpenChildFrame(fnPrintFuelFrame);
    auto *dialog = TopFrameAs<TPrintFuelFrame>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->DateFrom->date(), QDate(2025, 1, 1));
    EXPECT_EQ(dialog->DateTo->date(), QDate(2025, 12, 31));
    QApplication::setActiveWindow(dialog->window());
    QTest::mouseClick(dialog->DateTo, Qt::LeftButton, {}, QPoint(8, dialog->DateTo->height() / 2));
    dialog->DateTo->setCurrentSectionIndex(0);
    QTest::keyClicks(dialog->DateTo, S("30062025"));
    QTest::mouseClick(dialog->PrintBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ranges, (QList<std::pair<QDate, QDate>>{{QDate(2025, 1, 1), QDate(2025, 6, 30)}}));
    EXPECT_EQ(TopFrameAs<TPrintFuelFrame>(), nullptr);

    // "Anuluj" hands nothing over; the next opening proposes the year again
    form->Navigator().OpenChildFrame(fnPrintFuelFrame);
    dialog = TopFrameAs<TPrintFuelFrame>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->DateTo->date(), QDate(2025, 12, 31));
    QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ranges.size(), 1);
}

} // namespace
