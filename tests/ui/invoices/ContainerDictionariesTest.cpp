// The container kinds ("Kontenery" › "Rodzaje kontenerów") and the refuse
// vehicles ("Rodzaje pojazdów") of the current department: a name typed in,
// saved and opened again, a pasted line break dropped; an empty name or one the department already has in
// other letter case refused, a name of another department accepted.
#include "../registers/KeoScreenFixture.h"

#include "BeanGridUnit.h"
#include "ContainerDictionaryUnit.h"
#include "GridUtils.h"
#include "ListRowIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int OwnKind = 960001;
constexpr int OtherDepartmentsKind = 960002;
constexpr int OwnVehicle = 970001;
constexpr int OtherDepartmentsVehicle = 970002;

// What tells the two dictionaries apart on the screen.
struct TDictionaryCase
{
    const char *button;
    const char *table;
    const char *listCaption;
    const char *editorCaption;
    int own;   // "KP-7" / "MAN TGS" of this department
    int other; // "Mulda 5 m3" / "Scania P280" of another one
    const char *ownName;
    const char *otherName;
    const char *empty;
    const char *taken;
    const char *saved;
};

const TDictionaryCase kDictionaries[] = {
    {"Rodzaje kontenerów", "ct_mt_container", "Kontenery", "Rodzaj kontenera", OwnKind, OtherDepartmentsKind, "KP-7",
     "Mulda 5 m3", "Należy wprowadzić nazwę kontenera", "Kontener o podanej nazwie już istnieje",
     "Kontener został zapisany"},
    {"Rodzaje pojazdów", "ct_mt_dustcar", "Lista pojazdów", "Dane pojazdu", OwnVehicle, OtherDepartmentsVehicle,
     "MAN TGS", "Scania P280", "Należy wprowadzić nazwę pojazdu", "Pojazd o podanej nazwie już istnieje",
     "Pojazd został zapisany"},
};

class ContainerDictionaries : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        // The other department's rows: any department of the sample but ours.
        const QString other = S(R"(FROM "department" WHERE "id"<>%1)").arg(Department);
        Execute({S(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
                   R"(VALUES (%1, %2, 'KP-7', 0))")
                     .arg(OwnKind)
                     .arg(Department),
                 S(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
                   R"(SELECT FIRST 1 %1, "id", 'Mulda 5 m3', 0 )")
                         .arg(OtherDepartmentsKind) +
                     other,
                 S(R"(INSERT INTO "ct_mt_dustcar" ("id", "department_id", "name", "deleted") )"
                   R"(VALUES (%1, %2, 'MAN TGS', 0))")
                     .arg(OwnVehicle)
                     .arg(Department),
                 S(R"(INSERT INTO "ct_mt_dustcar" ("id", "department_id", "name", "deleted") )"
                   R"(SELECT FIRST 1 %1, "id", 'Scania P280', 0 )")
                         .arg(OtherDepartmentsVehicle) +
                     other});
        StartIn(2025);
    }
    // The text typed over the field's own, as a user does.
    static void Type(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QString StoredNames(const TDictionaryCase &c)
    {
        return CommittedText(S(R"(SELECT LIST("name", '|') FROM (SELECT "name" FROM "%1" WHERE "department_id"=%2 )"
                               R"(ORDER BY "id"))")
                                 .arg(S(c.table))
                                 .arg(Department));
    }
    template <class Editor> void DriveDictionary(const TDictionaryCase &c);
};

template <class Editor> void ContainerDictionaries::DriveDictionary(const TDictionaryCase &c)
{
    SCOPED_TRACE(c.button);
    auto *list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(S("Kontenery"), S(c.button)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S(c.listCaption));
    EXPECT_EQ(ListRowIds(*list), QList<int>({c.own}));
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć obiekt na liście"));

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<Editor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S(c.editorCaption));
    const QString before = StoredNames(c);
    // Blanks only, and the department's own name in other letter case.
    for (const QString &refused : {S("   "), S(c.ownName).toLower()}) {
        Type(editor->FName, refused);
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(refused.trimmed().isEmpty() ? c.empty : c.taken)) << refused.toStdString();
        EXPECT_EQ(TopFrameAs<Editor>(), editor);
    }
    EXPECT_EQ(StoredNames(c), before);

    // The name of another department's row is free here; blanks round it are dropped.
    Type(editor->FName, S("  %1 ").arg(S(c.otherName)));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S(c.saved))) << Toasts().join('|').toStdString();
    EXPECT_EQ(StoredNames(c), S("%1|%2").arg(S(c.ownName), S(c.otherName)));
    if (TopFrameAs<Editor>() == editor)
        QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TBeanListFrame>(), list);
    const QList<int> rows = ListRowIds(*list);
    ASSERT_EQ(rows.size(), 2);
    ASSERT_TRUE(rows.contains(c.own));
    const int added = rows.value(0) == c.own ? rows.value(1) : rows.value(0);

    // Opened again: it keeps its own name in other letter case, and cannot take the other row's.
    ClickRowOf(*list, added);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<Editor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FName->text(), S(c.otherName));
    Type(editor->FName, S(c.ownName).toUpper() + S(" "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S(c.taken));
    Type(editor->FName, S(c.otherName).toUpper());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(StoredNames(c), S("%1|%2").arg(S(c.ownName), S(c.otherName).toUpper()));
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "%1")").arg(S(c.table))), S("3"));

    // A pasted name with a line break is stored without it.
    QGuiApplication::clipboard()->setText(S(c.otherName).insert(1, QLatin1Char('\n')));
    QTest::mouseClick(editor->FName, Qt::LeftButton);
    editor->FName->selectAll();
    QTest::keyClick(editor->FName, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(StoredNames(c), S("%1|%2").arg(S(c.ownName), S(c.otherName)));
    form->CloseAllChildFrames();
}

TEST_F(ContainerDictionaries, ANameIsTypedSavedAndReopenedAndTheDepartmentsNamesStayUniqueWhateverTheCase)
{
    DriveDictionary<TContainerFrame>(kDictionaries[0]);
    DriveDictionary<TDustcarFrame>(kDictionaries[1]);
}

} // namespace
