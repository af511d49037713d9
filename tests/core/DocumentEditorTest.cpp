// A document editor written with the screen builder: reference fields, the
// other field kinds and an element grid whose elements are edited in memory
// and stored with the document.

#include "AppErrors.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "TestText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {
// Contractor and carrier hold shared pointers to a party, and a document copy shares them, so the
// tests can compare parties by pointer.
class TParty : public TBean
{
public:
    QString name;
    QString GetDisplayName() const override { return name; }
};
using TPartyPtr = std::shared_ptr<TParty>;

// A line typed in the editor carries a negative Id until TDocStore gives it a positive one.
class TLine : public TBean
{
public:
    TFixedText<20> name;
    double mass = 0;
};
using TLinePtr = std::shared_ptr<TLine>;

class TDoc : public TBean
{
public:
    QString number;
    TPartyPtr contractor;
    TPartyPtr carrier;
    int copies = 0;
    // Holds ten characters at most, a limit the memo field applies to typed text as well.
    TFixedText<10> note;
    // Minus one means no choice, the value QButtonGroup::checkedId() also gives when no button is
    // checked.
    int kind = -1;
    std::vector<TLinePtr> lines;
};
using TDocPtr = std::shared_ptr<TDoc>;

TPartyPtr Party(int id, const char *name)
{
    auto party = std::make_shared<TParty>();
    party->Id = id;
    party->name = S(name);
    return party;
}

// Frame numbers are the keys of TFrameStack's map, so a number handed to the element grid must be
// registered there, or at() throws.
constexpr int kDocFrame = 950;
constexpr int kLineFrame = 951;

class TLineFrame : public TBeanEditFrameOf<TLine>
{
public:
    TLineFrame()
    {
        NameEdit = AddTextField(S("Nazwa"), &TLine::name, true);
        MassEdit = AddNumberField(S("Masa [Mg]"), &TLine::mass, 4);
    }
    QLineEdit *NameEdit = nullptr;
    QDoubleSpinBox *MassEdit = nullptr;
};

// Each control is bound to a member of TDoc, so loading, change detection and saving come from the
// base class. The control pointers are kept public for the tests to type into and read.
class TDocFrame : public TBeanEditFrameOf<TDoc>
{
public:
    TDocFrame(std::vector<TPartyPtr> *parties, TLineFrame *lineFrame)
    {
        SetDirectSave(true);
        NumberLabel = AddLabelField(S("Numer"), [](const TDoc &doc) { return doc.number; });
        // The list is read through the `parties` pointer, so the vector has to outlive the frame.
        // "Brak" takes index 0, which puts parties[n] at index n + 1.
        ContractorCombo = AddReferenceField<TParty>(
            S("Kontrahent"), &TDoc::contractor, [parties] { return *parties; }, TFirstItem::Brak);
        // This chooser opens no frame: it answers at once with ChooserAnswer, which a test must
        // therefore set before it clicks ChooseBtn.
        CarrierEdit = AddChooserField<TParty>(
            S("Przewoźnik"), &TDoc::carrier, [this](std::function<void(TPartyPtr)> take) { take(ChooserAnswer); },
            true);
        CopiesEdit = AddIntegerField(S("Liczba egzemplarzy"), &TDoc::copies, SmallintColumn("doc", "copies"), 0, 10);
        NoteEdit = AddMemoField(S("Uwagi"), &TDoc::note);
        KindGroup = AddRadioField(S("Rodzaj"), &TDoc::kind, {S("Przekazanie"), S("Przyjęcie")});
        // Column 0 holds the row number, which is why LineTexts reads columns 1 and 2.
        Lines = AddElementGrid<TLine>(
            S("Odpady"), &TDoc::lines,
            {RowNumberColumn(), TextColumn<TLine>(S("Nazwa"), 120, [](const TLine &l) { return l.name.text(); }),
             NumberColumn<TLine>(S("Masa [Mg]"), 90, 4, [](const TLine &l) { return l.mass; })},
            lineFrame, kLineFrame);
    }
    QLabel *NumberLabel = nullptr;
    QComboBox *ContractorCombo = nullptr;
    TChooserEdit *CarrierEdit = nullptr;
    QSpinBox *CopiesEdit = nullptr;
    QPlainTextEdit *NoteEdit = nullptr;
    QButtonGroup *KindGroup = nullptr;
    TElementGrid *Lines = nullptr;
    // What the chooser frame answers.
    TPartyPtr ChooserAnswer;
};

// Gives a snapshot whose lines are independent of the source, so later edits or id changes cannot
// alter what was recorded. Parties stay shared.
TDocPtr DeepCopy(const TDoc &doc)
{
    auto copy = std::make_shared<TDoc>(doc);
    // The copy constructor copied just the pointers; without this loop both documents would edit
    // the same lines.
    for (TLinePtr &line : copy->lines)
        line = std::make_shared<TLine>(*line);
    return copy;
}

// The stored documents, written as a facade writes a document with its
// elements: new ones inserted, changed ones updated, deleted ones removed.
class TDocStore
{
public:
    void Store(TDoc &doc)
    {
        // Recorded before anything else happens, so the snapshot keeps the temporary ids and the
        // Deleted marks, and a failing attempt is counted too.
        received.push_back(DeepCopy(doc));
        // The failure strikes once and before any id or row is touched, so the same document can
        // be stored again.
        if (failNext) {
            failNext = false;
            throw EAppError(S("Błąd zapisu danych: brak połączenia 0"));
        }
        if (doc.Id == 0)
            doc.Id = nextId++;
        std::vector<TLinePtr> kept;
        for (const TLinePtr &line : doc.lines) {
            if (line->Deleted)
                continue;
            if (line->Id <= 0)
                line->Id = nextId++;
            line->Modified = false;
            kept.push_back(line);
        }
        // The caller's document is changed too: this is how the editor learns the new ids and
        // loses the deleted lines.
        doc.lines = kept;
        rows[doc.Id] = DeepCopy(doc);
    }
    // Hands out a copy, so edits reach `rows` through Store alone. An id that was never stored
    // makes at() throw.
    TDocPtr Reload(int id) const { return DeepCopy(*rows.at(id)); }

    std::map<int, TDocPtr> rows;
    std::vector<TDocPtr> received;
    int nextId = 100;
    bool failNext = false;
};

// The child-panel stack of the main window.
class TFrameStack
{
public:
    // Installs services that capture `this`, so the object must stay where it was built for as
    // long as they are in use.
    TFrameStack(std::map<int, TBaseFrame *> frames) : m_frames(std::move(frames))
    {
        TMainServices &services = MainServices();
        services.OpenChildFrame = [this](int n) {
            // Pushed before the reset, so TopFrame already answers with the new frame while
            // ResetFrame runs.
            m_stack.push_back(m_frames.at(n));
            m_stack.back()->ResetFrame();
        };
        // Needs a frame on the stack, since pop_back on an empty vector is undefined.
        services.CloseChildFrame = [this] { m_stack.pop_back(); };
        services.TopFrame = [this] { return m_stack.empty() ? nullptr : m_stack.back(); };
        services.ShowInfo = [this](const QString &text) { shown << text; };
        services.ShowToast = [](const QString &) {};
        services.UpdateRecordNavigation = [] {};
    }
    // Drops the lambdas that point at this object before it is gone.
    ~TFrameStack() { ResetMainServices(); }
    TBaseFrame *Top() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    QStringList shown;

private:
    std::map<int, TBaseFrame *> m_frames;
    std::vector<TBaseFrame *> m_stack;
};

// Runs the two frames against the in-memory store and the frame stack, without a main window.
class DocumentEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetupFrame(lineFrame);
        SetupFrame(docFrame);
        docFrame.Store = [this](TDoc &doc) { store.Store(doc); };
        // The document frame stays at the bottom of the stack, so closing the line editor leads
        // back to it.
        MainServices().OpenChildFrame(kDocFrame);
    }

    QStringList LineTexts() const
    {
        QStringList texts;
        const TBeanGridModel &model = *docFrame.Lines->Grid->Model;
        // Counts shown rows, so lines marked deleted do not appear. A row reads like "Papier
        // 1,5000", with a decimal comma and four places.
        for (int row = 0; row < model.ShownCount(); ++row)
            texts << model.CellText(row, 1) + S(" ") + model.CellText(row, 2);
        return texts;
    }

    // "Dodaj" or "Edytuj" in the document, the element typed, "Zatwierdź".
    void TypeLine(QPushButton *button, const char *name, double mass)
    {
        // A failed ASSERT here leaves this helper but not the calling test, which then runs on.
        button->click();
        ASSERT_EQ(stack.Top(), &lineFrame);
        lineFrame.NameEdit->setText(S(name));
        lineFrame.MassEdit->setValue(mass);
        lineFrame.SaveBeanBtn->click();
        ASSERT_EQ(stack.Top(), &docFrame);
    }

    // The row counts shown elements: once row 0 is deleted, the next line answers to 0.
    void SelectLine(int row) { docFrame.Lines->SelectElement(docFrame.Lines->ShownElements().at(row)); }

    // Declaration order matters: the document frame takes the addresses of `parties` and
    // `lineFrame`, and the stack, declared last, is destroyed first and resets the services while
    // the frames still exist.
    std::vector<TPartyPtr> parties{Party(1, "Eko-Trans"), Party(2, "Recykling Sp. z o.o.")};
    TLineFrame lineFrame;
    TDocFrame docFrame{&parties, &lineFrame};
    TDocStore store;
    TFrameStack stack{{{kDocFrame, &docFrame}, {kLineFrame, &lineFrame}}};
};
} // namespace

TEST_F(DocumentEditorTest, ElementsAreEditedInMemoryAndStoredWithTheDocument)
{
    auto doc = std::make_shared<TDoc>();
    doc->number = S("1/2024");
    docFrame.ShowBean(doc);
    EXPECT_EQ(docFrame.NumberLabel->text(), S("1/2024"));
    EXPECT_EQ(docFrame.ContractorCombo->currentText(), S("Brak"));
    EXPECT_EQ(lineFrame.SaveBeanBtn->text(), S("Zatwierdź"));

    // Index 2 is parties[1], because "Brak" stands at 0.
    docFrame.ContractorCombo->setCurrentIndex(2);
    docFrame.ChooserAnswer = parties[0];
    docFrame.CarrierEdit->ChooseBtn->click();
    EXPECT_EQ(docFrame.CarrierEdit->NameEdit->text(), S("Eko-Trans"));
    docFrame.CopiesEdit->setValue(3);
    docFrame.NoteEdit->setPlainText(S("pilne"));
    docFrame.KindGroup->button(1)->click();

    TypeLine(docFrame.Lines->AddBtn, "Papier", 1.5);
    TypeLine(docFrame.Lines->AddBtn, "Szkło", 2);
    TypeLine(docFrame.Lines->AddBtn, "Metal", 0.25);
    EXPECT_EQ(LineTexts(), (QStringList{S("Papier 1,5000"), S("Szkło 2,0000"), S("Metal 0,2500")}));
    // Row 0 changes from 1.5 to 3, then row 1, "Szkło", is deleted, which leaves "Papier" and
    // "Metal".
    SelectLine(0);
    TypeLine(docFrame.Lines->EditBtn, "Papier", 3);
    SelectLine(1);
    docFrame.Lines->DeleteBtn->click();
    EXPECT_EQ(LineTexts(), (QStringList{S("Papier 3,0000"), S("Metal 0,2500")}));
    // Nothing is stored before the document is.
    EXPECT_TRUE(store.received.empty());
    // Until the save the lines live in the grid, and the document's own vector is untouched.
    EXPECT_TRUE(doc->lines.empty());
    EXPECT_TRUE(docFrame.IsModified());

    docFrame.SaveBeanBtn->click();

    ASSERT_EQ(store.received.size(), 1u);
    const TDocPtr sent = store.received[0];
    // Three lines were added and one deleted before it was ever stored; that one is not sent at
    // all, unlike a deleted stored line further down.
    ASSERT_EQ(sent->lines.size(), 2u);
    for (const TLinePtr &line : sent->lines) {
        // New elements reach the store with temporary ids, marked for writing.
        EXPECT_LT(line->Id, 0);
        EXPECT_TRUE(line->Modified);
    }
    // Temporary ids must differ, or two unsaved lines could not be told apart.
    EXPECT_NE(sent->lines[0]->Id, sent->lines[1]->Id);
    EXPECT_EQ(sent->contractor, parties[1]);
    EXPECT_EQ(sent->carrier, parties[0]);
    EXPECT_EQ(sent->copies, 3);
    EXPECT_EQ(sent->note, S("pilne"));
    EXPECT_EQ(sent->kind, 1);
    EXPECT_FALSE(docFrame.IsModified());
    // The editor shows the stored elements: a new edit refers to their ids.
    EXPECT_GT(docFrame.Lines->ShownElements().at(0)->Id, 0);

    // Reloaded from the store, the editor shows what was saved.
    const int id = doc->Id;
    ASSERT_GT(id, 0);
    docFrame.ShowBean(store.Reload(id));
    EXPECT_EQ(docFrame.ContractorCombo->currentText(), S("Recykling Sp. z o.o."));
    EXPECT_EQ(docFrame.CarrierEdit->NameEdit->text(), S("Eko-Trans"));
    EXPECT_EQ(docFrame.CopiesEdit->value(), 3);
    EXPECT_EQ(docFrame.NoteEdit->toPlainText(), S("pilne"));
    EXPECT_EQ(docFrame.KindGroup->checkedId(), 1);
    EXPECT_EQ(LineTexts(), (QStringList{S("Papier 3,0000"), S("Metal 0,2500")}));
    EXPECT_FALSE(docFrame.IsModified());

    // A stored element removed and one changed: both reach the store marked.
    const int metalId = docFrame.Lines->ShownElements().at(1)->Id;
    SelectLine(0);
    docFrame.Lines->DeleteBtn->click();
    // "Papier" is now hidden, so row 0 is "Metal".
    SelectLine(0);
    TypeLine(docFrame.Lines->EditBtn, "Metal", 0.5);
    docFrame.SaveBeanBtn->click();
    ASSERT_EQ(store.received.size(), 2u);
    const TDocPtr second = store.received[1];
    // The deleted line is still sent, because the store has to know which row to remove.
    ASSERT_EQ(second->lines.size(), 2u);
    EXPECT_TRUE(second->lines[0]->Deleted);
    EXPECT_EQ(second->lines[1]->Id, metalId);
    EXPECT_TRUE(second->lines[1]->Modified);
    docFrame.ShowBean(store.Reload(id));
    EXPECT_EQ(LineTexts(), QStringList{S("Metal 0,5000")});
}

TEST_F(DocumentEditorTest, CancelledAndFailedSavesLoseNothing)
{
    auto doc = std::make_shared<TDoc>();
    // The carrier is a required field; without it the save would stop before reaching the store.
    doc->carrier = parties[0];
    docFrame.ShowBean(doc);
    TypeLine(docFrame.Lines->AddBtn, "Papier", 1);

    // "Anuluj" in the element editor leaves the element as it was.
    SelectLine(0);
    docFrame.Lines->EditBtn->click();
    lineFrame.MassEdit->setValue(9);
    // These three calls play the cancel: the typed 9 is discarded, the editor let go of its line,
    // and the document frame is on top again.
    lineFrame.ResetFrame();
    lineFrame.ShowBean(nullptr);
    MainServices().CloseChildFrame();
    EXPECT_EQ(LineTexts(), QStringList{S("Papier 1,0000")});

    // A failed store keeps the document's elements and its changes; the next save writes them.
    store.failNext = true;
    docFrame.SaveBeanBtn->click();
    EXPECT_EQ(stack.shown, QStringList{S("Błąd zapisu danych: brak połączenia 0")});
    EXPECT_TRUE(docFrame.IsModified());
    EXPECT_TRUE(doc->lines.empty());
    EXPECT_EQ(LineTexts(), QStringList{S("Papier 1,0000")});
    docFrame.SaveBeanBtn->click();
    // Two attempts were received, the failed one and the good one, each with the line in it.
    ASSERT_EQ(store.received.size(), 2u);
    EXPECT_EQ(store.received[1]->lines.size(), 1u);
    EXPECT_EQ(store.Reload(doc->Id)->lines.size(), 1u);
}

TEST_F(DocumentEditorTest, ReferenceAndChooserFields)
{
    auto doc = std::make_shared<TDoc>();
    doc->Id = 5;
    doc->contractor = parties[1];
    doc->carrier = parties[1];
    docFrame.ShowBean(doc);
    // Two parties and "Brak".
    EXPECT_EQ(docFrame.ContractorCombo->count(), 3);
    EXPECT_EQ(docFrame.ContractorCombo->currentIndex(), 2);
    EXPECT_FALSE(docFrame.IsModified());

    // Chosen and chosen back: nothing to save.
    docFrame.ContractorCombo->setCurrentIndex(1);
    EXPECT_TRUE(docFrame.IsModified());
    docFrame.ContractorCombo->setCurrentIndex(2);
    EXPECT_FALSE(docFrame.IsModified());

    // "Brak" clears the reference.
    docFrame.ContractorCombo->setCurrentIndex(0);
    docFrame.SaveBeanBtn->click();
    EXPECT_EQ(doc->contractor, nullptr);

    // A reference the list no longer holds is kept, not lost, when the document is saved.
    doc->contractor = Party(77, "Zlikwidowana");
    docFrame.ShowBean(doc);
    // Party 77 is not in `parties`, so no row can be selected; the save must not read that as
    // "Brak" and clear the reference.
    EXPECT_EQ(docFrame.ContractorCombo->currentIndex(), -1);
    // Another field is changed so that there is something to save.
    docFrame.CopiesEdit->setValue(1);
    docFrame.SaveBeanBtn->click();
    ASSERT_NE(doc->contractor, nullptr);
    EXPECT_EQ(doc->contractor->Id, 77);

    // A required chooser without a choice stops the save with its message.
    stack.shown.clear();
    // A null answer empties the field, which counts as a change from parties[1].
    docFrame.ChooserAnswer = nullptr;
    docFrame.CarrierEdit->ChooseBtn->click();
    EXPECT_TRUE(docFrame.IsModified());
    docFrame.SaveBeanBtn->click();
    EXPECT_EQ(stack.shown, QStringList{S("Należy wprowadzić pole <sel>Przewoźnik</sel>")});
    EXPECT_EQ(docFrame.ErrorControl(), docFrame.CarrierEdit);
    // Validation fails before the fields are written back, so the document keeps its former
    // carrier.
    EXPECT_EQ(doc->carrier, parties[1]);
}

TEST_F(DocumentEditorTest, MemoIsCutToItsColumnAndRadioMayHoldNoChoice)
{
    auto doc = std::make_shared<TDoc>();
    doc->Id = 5;
    doc->carrier = parties[0];
    docFrame.ShowBean(doc);
    EXPECT_EQ(docFrame.KindGroup->checkedId(), -1);
    // "zbyt długi" is exactly ten characters (4 + 1 + 5), the size of TDoc::note; the rest is cut
    // while typing, not at the save.
    docFrame.NoteEdit->setPlainText(S("zbyt długi tekst uwag"));
    EXPECT_EQ(docFrame.NoteEdit->toPlainText(), S("zbyt długi"));
    docFrame.SaveBeanBtn->click();
    EXPECT_EQ(doc->note, S("zbyt długi"));
    EXPECT_EQ(doc->kind, -1);

    // Zero is a real choice, the first button, and must not be taken for "none".
    doc->kind = 0;
    docFrame.ShowBean(doc);
    EXPECT_EQ(docFrame.KindGroup->checkedId(), 0);
    docFrame.KindGroup->button(1)->click();
    EXPECT_TRUE(docFrame.IsModified());
    docFrame.KindGroup->button(0)->click();
    EXPECT_FALSE(docFrame.IsModified());
}
