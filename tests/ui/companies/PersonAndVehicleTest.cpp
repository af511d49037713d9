/*
 * Drives the person editor, the vehicle editor and the cascade of address inputs through their
 * widgets and checks what ends up in the beans. An editor test hands a shared bean to OpenEditor,
 * fills the inputs, clicks save and then reads the same bean, the messages and the counter of
 * confirmed saves. The cascade tests need no editor: TAreaInputs binds plain combos and line edits
 * to a TAdministrativeSelevtion, and Chosen turns its current state into three ids to compare. The
 * set-up logs in before each test, and the area tests rely on fixed ids of the register.
 */
#include "ScreenFixture.h"

#include "CompanyScreenHelpers.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CarNumberUnit.h"
#include "ComboUtils.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PersonUnit.h"
#include "TestText.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

class PersonAndVehicleTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The account has to exist before StartAs logs in with it, so both calls carry the same
        // name and password.
        AddUser(6001, S("admin"), S("Adm1n!"), true);
        StartAs(S("admin"), S("Adm1n!"));
    }

    // Opens the editor as an owner's editor does: confirm mode, the bean, the callback.
    template <class F, class B> F *OpenEditor(int frame, const std::shared_ptr<B> &bean)
    {
        // F has to be the class that this frame number opens, otherwise no editor of that type is
        // found on top.
        MainServices().OpenChildFrame(frame);
        auto *editor = TopFrameAs<F>();
        // ASSERT_NE works only in functions returning void, so the failure is recorded here and
        // the null goes back to the caller.
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        // The callback is in place before the bean is shown. A refused save leaves the count as it
        // was, which is how the tests tell it from a confirmed one.
        editor->OnSaved = [this] { ++confirmed; };
        editor->ShowBean(bean);
        return editor;
    }

    // Adds up over all editors opened in one test; each test starts again at 0 with its own
    // fixture object.
    int confirmed = 0;
};

TEST_F(PersonAndVehicleTest, APersonNeedsANameOrASurnameAndIsConfirmedIntoTheBeanOnly)
{
    auto person = std::make_shared<TPerson>();
    auto *editor = OpenEditor<TPersonFrame>(fnPersonFrame, person);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zatwierdź"));
    EXPECT_EQ(editor->CloseBeanBtn->text(), S("Anuluj"));
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa osoba"));

    // Blanks are no name.
    editor->FName->setText(S("   "));
    editor->FPhone->setText(S("61 852 40 11"));
    editor->SaveBeanBtn->click();
    // Comparing the whole list also shows that no other message has come up so far.
    EXPECT_EQ(messages, QStringList{S("4: Należy wprowadzić imię lub nazwisko")});
    EXPECT_EQ(confirmed, 0);
    // The phone was typed beside the blank name, so its absence shows that a refused save copies
    // none of the inputs.
    EXPECT_TRUE(QString(person->phone).isEmpty());

    // A surname alone is enough; a long e-mail is cut to its width.
    editor->FSurname->setText(S("Kowalska"));
    TypeInto(editor->FEmail, QString(70, u'a'));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(QString(person->surname), S("Kowalska"));
    // The phone typed before the refusal was still in its input, so the second save carries it
    // over.
    EXPECT_EQ(QString(person->phone), S("61 852 40 11"));
    EXPECT_EQ(QString(person->email).size(), 60);
    EXPECT_EQ(person->Id, 0); // the owner gives it an id, nothing is stored
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "person" WHERE "surname"='Kowalska')")), 0);
}

TEST_F(PersonAndVehicleTest, AVehicleKeepsItsNameAndStoresTheTrimmedNumberCutToItsWidth)
{
    // The bean's text before the edit, the text the input shows for it, what is typed over that,
    // and the bean's text after the save.
    struct Case
    {
        const char *stored;
        const char *shown;
        const char *typed;
        const char *expected;
    };
    // Text in front of the brackets is the name and has to survive. In the third case the name and
    // the opening bracket take 15 characters, so only 10 of the typed number fit into the width of
    // 25 and the closing bracket is dropped too.
    const Case cases[] = {
        {"", "", "  PO 12345  ", "PO 12345"},
        {"Śmieciarka MAN(PZ 1234A)", "PZ 1234A", "PO 9876C", "Śmieciarka MAN(PO 9876C)"},
        {"Śmieciarka MAN(PZ 1234A)", "PZ 1234A", "PO 9876C 1234567", "Śmieciarka MAN(PO 9876C 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        auto car = std::make_shared<TCarNumber>();
        car->number = S(c.stored);
        auto *editor = OpenEditor<TCarNumberFrame>(fnCarNumberFrame, car);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FEditNumber->text(), S(c.shown));
        // The name has no visible input, so the name in the expected text can only come from the
        // stored one.
        EXPECT_FALSE(editor->FCarName->isVisible());
        editor->FEditNumber->setText(S(c.typed));
        editor->SaveBeanBtn->click();
        EXPECT_EQ(QString(car->number), S(c.expected));
    }
    // One confirmation for each case; the refusal below must leave it at 3.
    EXPECT_EQ(confirmed, 3);

    // No number: refused, the bean keeps its text.
    auto car = std::make_shared<TCarNumber>();
    car->number = S("PO 55555");
    auto *editor = OpenEditor<TCarNumberFrame>(fnCarNumberFrame, car);
    editor->FEditNumber->setText(S("  "));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(messages, QStringList{S("4: Należy wprowadzić numer rejestracyjny")});
    EXPECT_EQ(QString(car->number), S("PO 55555"));
    EXPECT_EQ(confirmed, 3);
}

// The address inputs of an editor, bound to the cascade as the editors bind them.
struct TAreaInputs
{
    // Declared first, so it exists when the inputs are created as its children. The members go in
    // reverse order, so the selection is destroyed while the widgets it is bound to are still
    // there.
    QWidget panel;
    QComboBox *voivodship = new QComboBox(&panel);
    QComboBox *poviat = new QComboBox(&panel);
    QComboBox *commune = new QComboBox(&panel);
    QLineEdit *postal = NewPostalCodeEdit(&panel);
    QLineEdit *city = new QLineEdit(&panel);
    TAdministrativeSelevtion selection{&panel};
    int changes = 0;

    TAreaInputs()
    {
        // Set before Bind, so a change reported while binding or during the first fill would be
        // counted as well.
        selection.Changed = [this] { ++changes; };
        selection.Bind(voivodship, poviat, commune, postal, city);
    }
    // An empty level reads as 0: a cascade with only voivodship 1 chosen gives {1, 0, 0}.
    static int IdOf(const TBeanPtr &unit) { return unit ? unit->Id : 0; }
    QList<int> Chosen() const { return {IdOf(selection.Voivodship), IdOf(selection.Poviat), IdOf(selection.Commune)}; }
};

// A position in the cached list need not be the row in the combo, so it is translated. An unknown
// id gives -1, which a combo takes as no selection.
int VoivodshipItem(const QComboBox *combo, int id)
{
    const TVoivodshipList &list = CachedVoivodshipList();
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i]->Id == id)
            return ComboIndexOfListPosition(combo, i);
    return -1;
}

// Hands out the cached unit, or null when the id is not in the list.
TVoivodshipPtr Voivodship(int id)
{
    for (const TVoivodshipPtr &v : CachedVoivodshipList())
        if (v->Id == id)
            return v;
    return nullptr;
}

TEST_F(PersonAndVehicleTest, TheAreaCascadeKeepsTheUnitsBelowOnlyForTheSameVoivodship)
{
    TAreaInputs inputs;
    const TVoivodshipPtr wielkopolskie = Voivodship(7);
    ASSERT_NE(wielkopolskie, nullptr);
    // The lower levels are loaded on demand into the unit above them, so the poviat has to be
    // found before its communes can be read.
    LoadPoviats(*wielkopolskie);
    TPoviatPtr poznanski;
    for (const TPoviatPtr &p : wielkopolskie->poviats)
        if (p->Id == 443)
            poznanski = p;
    ASSERT_NE(poznanski, nullptr);
    LoadCommunes(*poznanski);
    TCommunePtr czerwonak;
    for (const TCommunePtr &c : poznanski->communes)
        if (c->Id == 2779)
            czerwonak = c;
    // The units go in from the smallest up, the reverse of the order in Chosen.
    inputs.selection.FillAdministrativeCombos(czerwonak, poznanski, wielkopolskie);
    EXPECT_EQ(inputs.Chosen(), (QList<int>{7, 443, 2779}));
    EXPECT_EQ(inputs.voivodship->currentText(), S("wielkopolskie"));
    EXPECT_EQ(inputs.commune->currentText().contains(S("Czerwonak")), true);
    // Filling the combos from given units is not reported as a change.
    EXPECT_EQ(inputs.changes, 0);

    // The same voivodship again: poviat and commune stay.
    Q_EMIT inputs.voivodship->currentIndexChanged(VoivodshipItem(inputs.voivodship, 7));
    EXPECT_EQ(inputs.Chosen(), (QList<int>{7, 443, 2779}));

    // Another one: both emptied, its poviats listed.
    inputs.voivodship->setCurrentIndex(VoivodshipItem(inputs.voivodship, 1));
    EXPECT_EQ(inputs.Chosen(), (QList<int>{1, 0, 0}));
    EXPECT_EQ(inputs.commune->count(), 0);
    EXPECT_GT(inputs.poviat->count(), 0);
    EXPECT_EQ(inputs.poviat->currentIndex(), -1);
    // Only a lower bound: how often one switch is reported is left open.
    EXPECT_GE(inputs.changes, 1);
}

TEST_F(PersonAndVehicleTest, APostalCodeOfOneTownSetsTownAndAreaAndOneOfSeveralOffersThemWithTheirCommune)
{
    TAreaInputs inputs;
    inputs.selection.FillAdministrativeCombos(nullptr, nullptr, nullptr);

    // 62-020 serves nine localities of the register, all of the commune
    // Swarzędz: they are offered, no town is chosen, the area is known.
    inputs.postal->setFocus();
    // The digits are typed without the dash, and the input puts it in: 62020 becomes 62-020.
    TypeInto(inputs.postal, S("62020"));
    EXPECT_EQ(inputs.postal->text(), S("62-020"));
    EXPECT_EQ(PostalCodeRows().size(), 9u);
    ASSERT_NE(inputs.city->completer(), nullptr);
    EXPECT_EQ(inputs.city->completer()->model()->rowCount(), 9);
    EXPECT_TRUE(inputs.city->text().isEmpty());
    EXPECT_EQ(inputs.Chosen(), (QList<int>{7, 443, 2791}));

    // Choosing one of them sets its area.
    Q_EMIT inputs.city->completer()->activated(S("Jasin"));
    EXPECT_EQ(inputs.Chosen(), (QList<int>{7, 443, 2791}));

    // 61-001 is Poznań alone: town and area at once.
    inputs.postal->clear();
    // The cursor goes back to the start so that the first digit lands in the first place.
    inputs.postal->setCursorPosition(0);
    TypeInto(inputs.postal, S("61001"));
    EXPECT_EQ(inputs.city->text(), S("Poznań"));
    EXPECT_EQ(inputs.Chosen(), (QList<int>{7, 455, 2860}));
    EXPECT_EQ(inputs.poviat->currentText(), S("Poznań"));
}

} // namespace
