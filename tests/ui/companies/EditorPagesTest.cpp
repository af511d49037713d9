// The company-area editors as an officer meets them: the keys that close
// them, the texts and controls of their pages and what stays in view.
#include "ScreenFixture.h"

#include "ApplicationSettingsUnit.h"
#include "CompanyListUnit.h"
#include "CompanyScreenHelpers.h"
#include "CompanyUnit.h"
#include "ContextSelectorsUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "DepartmentListUnit.h"
#include "DepartmentUnit.h"
#include "DialogCodes.h"
#include "MainPeriphery.h"
#include "PlantUnit.h"
#include "TestText.h"
#include "TutorialPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

class EditorPagesTest : public ScreenTest
{
protected:
    void StartAsAdmin()
    {
        AddUser(6001, S("admin"), S("Adm1n!"), true);
        StartAs(S("admin"), S("Adm1n!"));
    }
    // "Firma", "Firmy", the company's row and "Edytuj".
    TCompanyFrame *EditCompany(int id)
    {
        auto *list = dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
        if (!list || !ClickRowOf(*list, id))
            return nullptr;
        list->EditBeanBtn->click();
        return TopFrameAs<TCompanyFrame>();
    }
    // Clicks the tab of the editor's pager with that caption (line breaks as blanks).
    static bool ClickPage(QTabWidget *pager, const QString &caption)
    {
        for (int i = 0; i < pager->count(); ++i)
            if (pager->tabText(i).replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption) {
                pager->tabBar()->setCurrentIndex(i);
                return true;
            }
        return false;
    }
    // The year chosen in "Rok" as the user picks it.
    void PickYear(const QString &year)
    {
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        const int index = periods->findText(year);
        ASSERT_GE(index, 0) << year.toStdString();
        periods->Pick(index);
    }
    // One key pressed where the focus is, as the keyboard sends it.
    static void PressKey(QWidget *focus, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &press);
    }
};

} // namespace

// Escape leaves an editor as "Zamknij" does: at once when nothing changed,
// else after the question whether to save, whose "Anuluj" keeps it open.
TEST_F(EditorPagesTest, EscapeClosesAnEditorThroughTheQuestionOfItsCloseButton)
{
    StartAsAdmin();
    // The first steps floating over the window take the first Escape.
    TTutorialPanel *steps = form->Periphery()->Tutorial;
    ASSERT_TRUE(steps->isVisible());
    TCompanyFrame *editor = EditCompany(199998);
    ASSERT_NE(editor, nullptr);
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_FALSE(steps->isVisible());
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), editor);
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    editor = EditCompany(199998);
    ASSERT_NE(editor, nullptr);
    const QString stored = editor->FShortName->text();
    editor->FShortName->setFocus();
    TypeInto(editor->FShortName, S("X"));
    answers = {mrCancel};
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_EQ(messages, QStringList{S("11: Wprowadzone dane nie zostały zapisane. Czy chcesz je zapisać?")});
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), editor);

    answers = {mrNo};
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), nullptr);
    EXPECT_EQ(Text(S(R"(SELECT "shortname" FROM "company" WHERE "id"=199998)")), stored);
}

// The company editor: "Synchronizacja z BDO" stays under every page, the
// packaging roles stand in "Rodzaj podmiotu", and before 2011, when the dates
// go to the summaries, "Wyczyść datę" empties the end of the activity.
TEST_F(EditorPagesTest, TheCompanyEditorKeepsItsBdoButtonUnderEveryPageAndClearsTheEndDate)
{
    StartAsAdmin();
    PickYear(S("2010"));
    TCompanyFrame *editor = EditCompany(199998);
    ASSERT_NE(editor, nullptr);
    for (const QString &page : {S("Dane podstawowe"), S("Dane dodatkowe"), S("Dane dot. opakowań")}) {
        ASSERT_TRUE(ClickPage(editor->Pager, page)) << page.toStdString();
        EXPECT_TRUE(editor->SynchronizeBdoBtn->isVisible()) << page.toStdString();
    }
    EXPECT_EQ(editor->PackKindGroup->title(), S("Rodzaj podmiotu"));
    QStringList captions;
    for (QLabel *label : editor->PackKindGroup->findChildren<QLabel *>())
        captions << label->text();
    EXPECT_EQ(captions,
              (QStringList{S("Wytwarzający opakowania"), S("Importujący opakowania"), S("Eksportujący opakowania"),
                           S("Wprowadzający produkty w opakowaniach"), S("Eksportujący produkty w opakowaniach")}));
    EXPECT_EQ(editor->PackKindGroup->findChildren<QCheckBox *>().size(), 5);

    ASSERT_TRUE(ClickPage(editor->Pager, S("Dane dodatkowe")));
    EXPECT_TRUE(editor->FEndDate->isVisible());
    EXPECT_FALSE(editor->ClearEndDate->isVisible()) << "no end date to clear";
    editor->FEndDate->setDate(QDate(2010, 6, 30));
    ASSERT_TRUE(editor->ClearEndDate->isVisible());
    EXPECT_EQ(editor->ClearEndDate->toolTip(), S("Wyczyść datę"));
    EXPECT_TRUE(editor->HasChanges());
    editor->ClearEndDate->click();
    EXPECT_FALSE(DateEditValue(editor->FEndDate).isValid());
    EXPECT_FALSE(editor->ClearEndDate->isVisible());
    EXPECT_FALSE(editor->HasChanges()) << "the date the company had: none";
    editor->CloseBeanBtn->click();

    // From 2011 on the dates are the departments': the company's are not shown.
    PickYear(S("2017"));
    editor = EditCompany(199998);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ClickPage(editor->Pager, S("Dane dodatkowe")));
    EXPECT_FALSE(editor->FEndDate->isVisible());
    EXPECT_FALSE(editor->ClearEndDate->isVisible());
}

// The department editor: "Usuń datę" beside the end date, the certificate's
// decision in "Zaśw. o demontażu pojazdów", "Synchronizacja z BDO" under
// every page, the dismantling station's too.
TEST_F(EditorPagesTest, TheDepartmentEditorClearsTheEndDateAndKeepsItsBdoButtonUnderEveryPage)
{
    StartAsAdmin();
    auto *list = dynamic_cast<TDepartmentListFrame *>(OpenFromMenu(S("Firma"), S("Oddziały")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 199999));
    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TDepartmentFrame>();
    ASSERT_NE(editor, nullptr);
    for (const QString &page : {S("Dane podstawowe"), S("Dane dodatkowe"), S("Stacja demontażu")}) {
        ASSERT_TRUE(ClickPage(editor->Pager, page)) << page.toStdString();
        EXPECT_TRUE(editor->SynchronizeBdoBtn->isVisible()) << page.toStdString();
    }
    EXPECT_EQ(editor->CertificateGroup->title(), S("Zaśw. o demontażu pojazdów"));
    for (QWidget *field :
         {static_cast<QWidget *>(editor->FCertDecisionType1), static_cast<QWidget *>(editor->FCertDecisionType2),
          static_cast<QWidget *>(editor->FDisContractAdm)})
        EXPECT_TRUE(editor->CertificateGroup->isAncestorOf(field));

    ASSERT_TRUE(ClickPage(editor->Pager, S("Dane dodatkowe")));
    EXPECT_FALSE(editor->ClearEndDate->isVisible());
    editor->FEndDate->setDate(QDate(2024, 12, 31));
    ASSERT_TRUE(editor->ClearEndDate->isVisible());
    EXPECT_EQ(editor->ClearEndDate->toolTip(), S("Usuń datę"));
    editor->ClearEndDate->click();
    EXPECT_FALSE(DateEditValue(editor->FEndDate).isValid());
    EXPECT_FALSE(editor->ClearEndDate->isVisible());
}

// New records are named so in their editors until they are saved.
TEST_F(EditorPagesTest, ANewContractorAndANewInstallationAreNamedAsNew)
{
    StartAsAdmin();
    auto *contractors = dynamic_cast<TContrahentListFrame *>(OpenFromMenu(S("Firma"), S("Kontrahenci")));
    ASSERT_NE(contractors, nullptr);
    contractors->AddBeanBtn->click();
    auto *contractor = TopFrameAs<TContrahentFrame>();
    ASSERT_NE(contractor, nullptr);
    EXPECT_EQ(contractor->CaptionLabel->text(), S("Nowy kontrahent"));
    contractor->FName->setPlainText(S("Zakład Komunalny w Śremie Sp. z o.o."));
    contractor->FShortName->setText(S("ZK Śrem"));
    contractor->SaveBeanBtn->click();
    EXPECT_EQ(contractor->CaptionLabel->text(), S("ZK Śrem"));
    contractor->CloseBeanBtn->click();

    auto *plants = dynamic_cast<TPlantListFrame *>(OpenFromMenu(S("Firma"), S("Instalacje")));
    ASSERT_NE(plants, nullptr);
    plants->AddBeanBtn->click();
    auto *plant = TopFrameAs<TPlantFrame>();
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->CaptionLabel->text(), S("Instalacja"));
    EXPECT_EQ(plant->TitleLabel->text(), S("Nowa instalacja"));
}

// "Eksport ZVK (beta)" asks for a text file: the dialog offers "Plik tekstowy
// (*.txt)" and adds the extension to a name typed without one.
TEST_F(EditorPagesTest, TheZvkExportSavesATextFile)
{
    WriteSettings(S("[Options]\r\nShowZvkExport=1\r\n"));
    StartAsAdmin();
    auto *list = dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->ZvkExportBtn->isVisible());
    QStringList filters;
    QString suffix;
    bool saving = false;
    list->RunExportFileDialog = [&](QFileDialog &dialog) {
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        saving = dialog.acceptMode() == QFileDialog::AcceptSave;
        return folder.Path(S("firmy-zvk"));
    };
    // The client secrets go into the file only when the user says so.
    answers = {mrYes, mrNo};
    list->ZvkExportBtn->click();
    EXPECT_EQ(filters, QStringList{S("Plik tekstowy (*.txt)")});
    EXPECT_EQ(suffix, S("txt"));
    EXPECT_TRUE(saving);
    EXPECT_TRUE(QFile::exists(folder.Path(S("firmy-zvk.txt"))));
    EXPECT_TRUE(messages.join('\n').contains(S("Czy zapisać w pliku także klucze API (client secret) firm?")))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.contains(S("4: Plik został zapisany"))) << messages.join('\n').toStdString();
    QFile file(folder.Path(S("firmy-zvk.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("\"clientSecret\":\"")) << "no secret unasked";
}
