// The processing entry of a BDO KEZSEiE card (panel 566) and its produced
// waste (579), opened from the card as the user opens them: the scheme's
// shares following the processed mass, the coupled dry-mass fields, the
// checks, both saves, and what survives a reload.
#include "BdoKezCardFixture.h"

#include "BdoEntryState.h"
#include "BdoKezProcessingUnits.h"
#include "CoupledDryMassFields.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

using BdoKezRows::KezEntryEndpoint;

// Drives the processing editor and its waste line editor through their widgets and checks the
// result in the grid, the in-memory lines, the database and the requests sent to the sandbox. A
// test starts the program, opens a card, then gets the editor from a click on that card, so every
// step needs the frame the step before it left on top. The editor's Lines are the state the tests
// share with the program: the scheme fills them, the mass rescales them, the grid shows them and
// the save writes them. Helpers return null on a wrong frame, and the tests assert on that before
// going on.
class BdoKezProcessing : public BdoKezCardTest
{
protected:
    TBdoKezProcessingZseieFrame *NewProcessing(TBdoKezFrame &card)
    {
        // The click opens the editor as the top frame, which is why it is looked up afterwards and
        // not returned by the card. The expectation does not stop the test, so the caller has to
        // assert on the pointer.
        card.ManagedZseieButton->click();
        auto *editor = TopFrameAs<TBdoKezProcessingZseieFrame>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static QStringList LineTexts(const TBdoKezProcessingZseieFrame &editor, int column)
    {
        QStringList texts;
        const TBeanGridModel &model = *editor.ProducedGrid->Model;
        // Goes by the rows shown, not by the editor's Lines, so a line hidden in the grid is not
        // in the result. Model rows count from 0.
        for (int row = 0; row < model.ShownCount(); ++row)
            texts << model.CellText(row, column);
        return texts;
    }
    // The scheme applied as the user applies it.
    static void ApplyScheme(TBdoKezProcessingZseieFrame &editor, const QString &name)
    {
        ChooseInCombo(editor.FScheme, name);
        editor.UseSchemeBtn->click();
    }
    // The line editor of the selected line, or of a new one.
    TBdoKezProcessingZseieElementFrame *OpenLine(TBdoKezProcessingZseieFrame &editor, int row)
    {
        // Grid rows count from 1 here, which leaves 0 free to mean a new line. An existing line
        // has to be clicked first, as the edit button works on the selection.
        if (row > 0) {
            editor.ProducedGridClickCell(row);
            editor.EditProducedElementBtn->click();
        } else {
            editor.AddProducedElementBtn->click();
        }
        auto *line = TopFrameAs<TBdoKezProcessingZseieElementFrame>();
        EXPECT_NE(line, nullptr);
        return line;
    }
};

} // namespace

TEST_F(BdoKezProcessing, ASchemeUnderADecreeTheYearDoesNotApplyIsNotOffered)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    TBdoKezProcessingZseieFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    auto *view = qobject_cast<QListView *>(editor->FScheme->view());
    ASSERT_NE(view, nullptr);
    // Both schemes are found in the combo box because the outdated one is hidden in the popup's
    // view, not removed. That keeps the item indexes the same whatever the year.
    const int offered = editor->FScheme->findText(S("Demontaż chłodziarek"));
    const int outdated = editor->FScheme->findText(S("Demontaż wg decyzji z 2014"));
    // findText gives -1 for a missing text, so these assertions keep the row checks below from
    // passing on a scheme that is simply absent.
    ASSERT_GT(offered, 0);
    ASSERT_GT(outdated, 0);
    EXPECT_FALSE(view->isRowHidden(offered));
    EXPECT_TRUE(view->isRowHidden(outdated));
}

TEST_F(BdoKezProcessing, TheSchemesSharesFollowTheProcessedMass)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    TBdoKezProcessingZseieFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FPartNr->text(), S("Partia 003")) << "the batches 001 and 002 are the card's";
    // The mass is set before the scheme is applied, so the scheme already has a batch to divide:
    // 60 % of 2.5 is 1.5 and 40 % is 1.0.
    editor->FMass->setValue(2.5);
    ApplyScheme(*editor, S("Demontaż chłodziarek"));
    EXPECT_EQ(LineTexts(*editor, 1), (QStringList{S("16 02 16"), S("19 08 05")}));
    struct TMassCase
    {
        double processed;
        QStringList masses, shares;
        // Follows in two steps: 40 % of 2.5 Mg is 1.0 Mg of waste, and 25 % of that is 0.25 Mg of
        // dry mass. For 3 Mg it is 1.2 and then 0.3.
        double dryMass; // of the 25 % line
    };
    const TMassCase cases[] = {
        {2.5, {S("1,5000"), S("1,0000")}, {S("60,00"), S("40,00")}, 0.25},
        {3, {S("1,8000"), S("1,2000")}, {S("60,00"), S("40,00")}, 0.3},
    };
    for (const TMassCase &c : cases) {
        SCOPED_TRACE(c.processed);
        // In the first case the value is already 2.5, so the spin box signals no change and the
        // lines are seen as the scheme made them. The second case checks the recalculation.
        editor->FMass->setValue(c.processed);
        EXPECT_EQ(LineTexts(*editor, 2), c.masses);
        EXPECT_EQ(LineTexts(*editor, 3), c.shares);
        EXPECT_EQ(editor->FProducedSum->text(), S("100,00 %"));
        // The dry mass is read from the line itself, since it has to be rescaled with the mass
        // even though the grid columns checked here do not show it.
        EXPECT_DOUBLE_EQ(editor->Lines[1]->produced_dry_mass, c.dryMass);
    }
    // The scheme brings its installation and method.
    EXPECT_EQ(editor->FPlant->currentText(), S("Granulator"));
    EXPECT_TRUE(editor->FRecycledMethod->currentText().startsWith(S("R4")));
    // Nothing processed, no share.
    editor->FMass->setValue(0);
    // With a mass of 0 there is nothing to divide by, so the shares and their sum are shown as a
    // dash and not as a number.
    EXPECT_EQ(LineTexts(*editor, 3), (QStringList{S("-"), S("-")}));
    EXPECT_EQ(editor->FProducedSum->text(), S("-"));
    // "Brak" takes the lines never stored away.
    ChooseInCombo(editor->FScheme, S("Brak"));
    editor->UseSchemeBtn->click();
    // These lines have no stored row to delete, so they leave the vector at once, without waiting
    // for a save.
    EXPECT_TRUE(editor->Lines.empty());
}

TEST_F(BdoKezProcessing, AProcessingSavedInBdoKeepsItsWasteDryMassAndSharesAfterAReload)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    TBdoKezProcessingZseieFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    editor->FDate->setDate(QDate(2024, 9, 10));
    editor->FMass->setValue(2.5);
    ApplyScheme(*editor, S("Demontaż chłodziarek"));
    PickGroup(*editor, S("Lampy"));
    editor->FPartNr->setText(S("Lampy wrzesień"));
    // Forgets what opening the card and editor sent, so the counts below belong to the save alone.
    sandbox.ClearRequests();
    editor->SaveBeanBtn->click();
    // The id is 0 until the entry is stored, so a positive one proves the save went through. If it
    // did not, the messages shown are printed as the reason.
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0) << Shown().join('\n').toStdString();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    EXPECT_EQ(Collected(id, "entry_status").toInt(), besInBdo);
    EXPECT_EQ(Sent(KezEntryEndpoint("KezsEquipmentManagement", "create")), 1);
    // One request for each of the two lines the scheme made, next to the single one for the
    // processing.
    EXPECT_EQ(Sent(KezEntryEndpoint("KezsUsedEquipmentWasteGeneration", "create")), 2);
    EXPECT_EQ(
        Text(S(R"(SELECT p."name" || '|' || CAST(p."date" AS DATE) FROM "part_nr" p JOIN "kezseie_collected" e ON )"
               R"(e."part_nr_id"=p."id" WHERE e."id"=%1)")
                 .arg(id)),
        S("Lampy wrzesień|2024-09-10"));
    // The card lists the waste produced.
    EXPECT_EQ(RowIds(*card->KezseieManagedListGrid).size(), 6);

    // Read again from the card, the lines keep their dry mass and shares.
    form->CloseAllChildFrames();
    // The card is looked up again after the frames are closed, and the editor opened from it is a
    // new one, so the values below come from the stored rows and not from the old editor's memory.
    card = TopFrameAs<TBdoKezFrame>();
    ASSERT_NE(card, nullptr);
    ClickCollected(*card, id);
    card->EditKeZseieElementBtnClick();
    editor = TopFrameAs<TBdoKezProcessingZseieFrame>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Lines.size(), 2u);
    EXPECT_DOUBLE_EQ(editor->Lines[1]->produced_dry_mass, 0.25);
    EXPECT_DOUBLE_EQ(editor->Lines[1]->dry_percent, 25);
    EXPECT_DOUBLE_EQ(editor->Lines[0]->percent, 60);
    // The equipment group can no longer be changed once the entry is stored.
    EXPECT_FALSE(editor->ZseieGB->isEnabled());
    // Still following the batch: 3 Mg gives 1.8 and 1.2.
    editor->FMass->setValue(3);
    EXPECT_EQ(LineTexts(*editor, 2), (QStringList{S("1,8000"), S("1,2000")}));

    // Stored in BDO, it is not saved only locally.
    editor->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
}

TEST_F(BdoKezProcessing, NoSchemeTakesTheStoredWasteAwayAtTheSave)
{
    // BDO holds the processing and the waste it produced there.
    sandbox.AddRegisterEntry(S("KezsManagement"),
                             {{S("kezsEquipmentManagementId"), S("c0de7331-0000-4000-8000-000000000104")},
                              {S("kezsEquipmentGroupCardId"), BdoKezRows::GroupCardId(3)}});
    sandbox.AddRegisterEntry(S("KezsWasteGeneration"),
                             {{S("kezsUsedEquipmentWasteGenerationId"), S("c0de7331-0000-4000-8000-000000000301")},
                              {S("kezsEquipmentGroupCardId"), BdoKezRows::GroupCardId(3)}});
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    ClickCollected(*card, 733104);
    card->EditKeZseieElementBtnClick();
    auto *editor = TopFrameAs<TBdoKezProcessingZseieFrame>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Lines.size(), 2u);
    // The line BDO holds is shown while its deletion waits; the other goes.
    ChooseInCombo(editor->FScheme, S("Brak"));
    editor->UseSchemeBtn->click();
    EXPECT_EQ(editor->ProducedGrid->Model->ShownCount(), 1);
    // The line waiting for deletion is still shown but adds nothing to the sum. The sum is 0,00 %
    // and not a dash because the processed mass is still there to divide by.
    EXPECT_EQ(editor->FProducedSum->text(), S("0,00 %"));
    EXPECT_TRUE(editor->IsModified());
    // The save refuses an entry without an installation, so one is chosen before it.
    editor->FPlant->setCurrentIndex(0);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Zmiany zostały zapisane")) << Shown().join('\n').toStdString();
    // Deleted in BDO and here, both are gone, from the card too.
    EXPECT_EQ(Managed(733301, "deleted"), S("-1"));
    EXPECT_EQ(Managed(733302, "deleted"), S("-1"));
    EXPECT_TRUE(editor->Lines.empty());
    EXPECT_EQ(RowIds(*card->KezseieManagedListGrid), (QList<int>{733303, 733304}));
}

TEST_F(BdoKezProcessing, TheChecksOfTheProcessingComeInTheirOrder)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    TBdoKezProcessingZseieFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    editor->FDate->setDate(QDate(2024, 9, 10));
    struct TStep
    {
        std::function<void()> change;
        const char *message;
    };
    // The steps build on each other: each one mends what the previous message complained of and
    // leaves the next fault in place. Moving or dropping a step changes the state the later ones
    // start from.
    const QList<TStep> steps{
        {[] {}, "Należy wybrać grupę i rodzaj sprzętu ZSEiE"},
        {[&] {
             PickGroup(*editor, S("Lampy"));
             editor->FMass->setValue(2);
             ApplyScheme(*editor, S("Demontaż chłodziarek"));
             // The lines follow the batch down to 0, so both masses are now wrong. The message
             // about the waste shows that the lines are checked before the processing's own mass.
             editor->FMass->setValue(0);
         },
         "Masa wytworzonych odpadów musi być większa od 0"},
        {[&] {
             editor->FMass->setValue(2);
             // Set directly on the line, one day before the processing, because the line editor
             // itself would refuse such a date.
             editor->Lines[0]->date = QDate(2024, 9, 9);
         },
         "Data wytworzenia odpadu (<sel>09.09.2024</sel>) nie może być wcześniejsza od daty przetwarzania "
         "(<sel>10.09.2024</sel>)"},
        {[&] {
             // Without lines the checks of the waste have nothing to report, so the mass of 0
             // reaches the processing's own check.
             editor->Lines.clear();
             editor->FMass->setValue(0);
         },
         "Masa musi być większa od 0"},
        {[&] {
             editor->FMass->setValue(2);
             editor->FRecycledMethod->setCurrentIndex(-1);
         },
         "Należy wybrać metodę odzysku"},
        {[&] {
             ChooseInCombo(editor->FRecycledMethod, editor->FRecycledMethod->itemText(3));
             editor->FPlant->setCurrentIndex(-1);
         },
         "Należy wybrać instalację"},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.message);
        step.change();
        editor->SaveBeanBtn->click();
        // Every step expects a different text, so a step that showed nothing would leave the
        // previous message last and fail here.
        EXPECT_EQ(Shown().last(), QString::fromUtf8(step.message));
        EXPECT_EQ(editor->Bean()->Id, 0);
    }
}

TEST_F(BdoKezProcessing, TheProducedWastesMassDryShareAndDryMassFollowTheFieldTyped)
{
    StartIn();
    TBdoKezFrame *card = OpenKezCard();
    ASSERT_NE(card, nullptr);
    TBdoKezProcessingZseieFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    editor->FDate->setDate(QDate(2024, 9, 10));
    editor->FMass->setValue(2);
    TBdoKezProcessingZseieElementFrame *line = OpenLine(*editor, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->SaveBeanBtn->text(), S("Zatwierdź"));
    // The dry-mass fields are for codes that keep a dry mass.
    ASSERT_TRUE(line->FSearchWastecode->ChooseFirstMatch(S("190805")));
    EXPECT_EQ(line->FCaption->text(), S("19 08 05"));
    EXPECT_TRUE(line->FProducedDryMass->isVisibleTo(line));
    struct TTyped
    {
        QDoubleSpinBox *field;
        double value;
        double mass, share, dryMass;
    };
    // The rows run in order on the same fields. With a mass of 2, a share of 25 gives 0.5 of dry
    // mass, and a dry mass of 1 gives a share of 50. A dry mass of 3 is more than the waste
    // weighs, so it is held at 2 and 100 %, and a share of 120 is held at 100.
    const TTyped typed[] = {
        {line->FProducedMass, 2, 2, 0, 0},       {line->FDryMassPercent, 25, 2, 25, 0.5},
        {line->FProducedDryMass, 1, 2, 50, 1},   {line->FProducedDryMass, 3, 2, 100, 2},
        {line->FDryMassPercent, 120, 2, 100, 2},
    };
    for (const TTyped &t : typed) {
        SCOPED_TRACE(t.field->objectName().toStdString() + " " + std::to_string(t.value));
        t.field->setFocus();
        // setFocus delivers its event only in an active window, which a test run may not have, so
        // the event is also sent by hand before the value is typed.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(t.field, &in);
        t.field->setValue(t.value);
        EXPECT_DOUBLE_EQ(line->FProducedMass->value(), t.mass);
        EXPECT_DOUBLE_EQ(line->FDryMassPercent->value(), t.share);
        EXPECT_DOUBLE_EQ(line->FProducedDryMass->value(), t.dryMass);
    }
    // Dated before the processing, it is refused.
    line->FDate->setDate(QDate(2024, 9, 9));
    line->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    // The same day as the processing is accepted; only an earlier one is refused.
    line->FDate->setDate(QDate(2024, 9, 10));
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TBdoKezProcessingZseieFrame>(), editor) << "confirmed, the line editor closes";
    ASSERT_EQ(editor->Lines.size(), 1u);
    EXPECT_LT(editor->Lines[0]->Id, 0) << "a temporary id until the save";
    EXPECT_DOUBLE_EQ(editor->Lines[0]->produced_dry_mass, 2);
    // The line's 2 Mg are the whole batch of 2 Mg.
    EXPECT_EQ(LineTexts(*editor, 3), (QStringList{S("100,00")}));

    // A scheme's line whose mass is typed no longer follows the batch.
    ApplyScheme(*editor, S("Demontaż chłodziarek"));
    line = OpenLine(*editor, 1);
    ASSERT_NE(line, nullptr);
    line->FProducedMass->setFocus();
    line->FProducedMass->setValue(0.7);
    line->SaveBeanBtn->click();
    editor->FMass->setValue(4);
    // The second line still takes its 40 % of 4 Mg, which is 1.6. The first would be 2.4 if it
    // still followed the batch, but it keeps the 0.7 typed.
    EXPECT_EQ(LineTexts(*editor, 2), (QStringList{S("0,7000"), S("1,6000")}));
}
