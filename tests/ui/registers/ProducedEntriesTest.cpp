// The produced-waste editor (129) and the view of waste a batch produced
// (160): the items by year, the checks in order, the place of production of
// services, the warehouse line of the entry.
#include "ProcessingFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "ProductChooserUnit.h"
#include "ProductListUnit.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Adds two readers to the shared fixture, one for the choices an editor offers and one for the
// warehouse line stored with an entry. Both return plain text, so a whole state is compared in one
// expectation.
class ProducedEntries : public ProcessingTest
{
protected:
    // Reads the texts by button id and not by position in the group. This needs the ids to run
    // from 0 without gaps, since a missing id gives a null button.
    static QStringList Items(const TKeoElementProducedFrame &editor)
    {
        QStringList items;
        for (int i = 0; i < editor.FElementType->buttons().size(); ++i)
            items << editor.FElementType->button(i)->text();
        return items;
    }
    // Each line becomes origin|warehouse|product|mass|deleted, with the mass at four decimals.
    // Several lines are joined by a comma, so comparing with a single line also proves that the
    // entry has no second one. A null column makes the text of its line null, so the reader suits
    // lines that have both a warehouse and a product.
    QString LineOf(int entry)
    {
        return CommittedText(S(R"(SELECT LIST("origin" || '|' || "warehouse_id" || '|' || "product_id" || '|' || )"
                               R"(CAST("mass" AS NUMERIC(9, 4)) || '|' || "deleted", ', ') FROM )"
                               R"("warehouse_document_element" WHERE "keo_element_id"=%1)")
                                 .arg(entry));
    }
};

// Two choices are expected for 2012 and 2013 and three for 2016, 2018 and 2019, where own activity
// is split into outside and inside an installation. The number of items therefore decides which of
// the checks below apply.
TEST_F(ProducedEntries, TheItemsFollowTheYear)
{
    const QString own = S("własnej działalności");
    const QString outside = S("własnej działalności poza instalacją");
    const QString inPlant = S("własnej działalności w instalacji");
    const QString services = S("świadczenia usług");
    const struct
    {
        int year;
        int card;
        // In the order of the button ids, as the helper above returns them.
        QStringList items;
    } cases[] = {
        {2012, Card2012, {own, S("usług z Programu Gospodarki Odpadami")}},
        {2013, Card2013, {own, services}},
        {2016, Card2016, {outside, inPlant, services}},
        {2019, Concrete2019, {outside, inPlant, services}},
        {2018, Card2018, {outside, inPlant, services}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        TKeoElementProducedFrame *editor = NewProduced(c.card);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Items(*editor), c.items);
        EXPECT_EQ(editor->FElementType->checkedId(), 0);
        // isHidden reports the widget's own flag, so the check does not depend on whether its
        // parents are on screen.
        EXPECT_EQ(!editor->Hint1->isHidden(), c.items.size() == 3) << "the note of installations";
        EXPECT_TRUE(editor->FPlant->isHidden());
        EXPECT_TRUE(editor->ContrahentGB->isHidden());
        if (c.items.size() == 3) {
            Choose(editor->FElementType, 1);
            EXPECT_FALSE(editor->FPlant->isHidden()) << "the installations of the other kind";
            // Index 1 means that exactly one item stands before the press. The granulator must be
            // missing from the list altogether, hence -1 below.
            EXPECT_EQ(editor->FPlant->findText(S("Prasa")), 1);
            EXPECT_EQ(editor->FPlant->findText(S("Granulator")), -1);
        }
        // Services are the last choice in every case: id 1 where there are two items and id 2
        // where there are three. Choosing them must also hide the installation shown a moment ago.
        Choose(editor->FElementType, int(c.items.size()) - 1);
        EXPECT_FALSE(editor->ContrahentGB->isHidden());
        EXPECT_FALSE(editor->ProducedPlaceGB->isHidden());
        EXPECT_TRUE(editor->FPlant->isHidden());
        Close(*editor);
    }
}

// Each case opens a fresh editor, sets the mass, applies its change and saves. Cases with two
// things missing show which check runs first: services of 2016 with neither mass nor commune get
// the message about the mass, so that check precedes the one for the commune.
TEST_F(ProducedEntries, TheChecksComeInTheirOrderAndTheSaveStoresHowTheWasteArose)
{
    // Stops at the voivodship on purpose, which leaves the commune missing for the cases that
    // expect a refusal.
    const auto services = [](TKeoElementProducedFrame &e) {
        Choose(e.FElementType, e.ServicesItem());
        ChooseInCombo(e.FVoivodship, S("wielkopolskie"));
    };
    // Needs the voivodship chosen beforehand, as the district is picked from the list that belongs
    // to it.
    const auto commune = [](TKeoElementProducedFrame &e) {
        ChooseInCombo(e.FPoviat, S("poznański"));
        // Matched by its beginning, because the item may carry more text after the name.
        const int index = e.FCommune->findText(S("Swarzędz"), Qt::MatchStartsWith);
        ASSERT_GE(index, 0);
        e.FCommune->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, so setting the index alone would
        // not reach the handlers.
        Q_EMIT e.FCommune->activated(index);
    };
    const struct
    {
        const char *name;
        int year;
        int card;
        double mass;
        std::function<void(TKeoElementProducedFrame &)> change;
        // Compared in full with what the save reports, including the markup and line break of the
        // permit message.
        const char *message; // "" when it is saved
        const char *stored;  // "produced_type|plant|commune" of the saved entry
    } cases[] = {
        {"in the press without it", 2016, Card2016, 1, [](TKeoElementProducedFrame &e) { Choose(e.FElementType, 1); },
         "Należy wybrać instalację.", ""},
        {"in the press", 2016, Card2016, 2,
         [](TKeoElementProducedFrame &e) {
             // The installation list is hidden until this item is chosen, so the order follows
             // what a user can do. The saved entry then reads 1|216002|, with nothing after the
             // last bar because no commune belongs to it.
             Choose(e.FElementType, 1);
             ChooseInCombo(e.FPlant, S("Prasa"));
         },
         "", "1|216002|"},
        {"services of nothing", 2016, Card2016, 0, services, "Masa musi być większa niż 0", ""},
        {"services without the commune", 2016, Card2016, 1, services, "Należy wybrać gminę, w jakiej wytworzono odpady",
         ""},
        // The rule of the mass names the wording of the other years.
        {"services of the waste programme of 2012 of nothing", 2012, Card2012, 0, services,
         "Należy wybrać gminę, w jakiej wytworzono odpady", ""},
        {"services of 2012 where they were", 2012, Card2012, 0,
         [&](TKeoElementProducedFrame &e) {
             // Voivodship first, then district and commune. The mass stays 0 and the save still
             // succeeds, which shows that the rule about the mass does not cover this item of
             // 2012.
             services(e);
             commune(e);
         },
         "", "2||2791"},
        {"a product without its warehouse", 2016, Card2016, 1,
         [](TKeoElementProducedFrame &e) { Search(e.Stock->FSearchProduct, S("Folia")); }, "Należy wybrać magazyn", ""},
        {"beyond the permit", 2016, Card2016, 1500, [](TKeoElementProducedFrame &) {},
         "Nie można wytworzyć odpadu o kodzie <sel>15 01 01</sel> ze względu na brak limitu w decyzji.\r\nW celu "
         "zmiany decyzji należy skontaktować się z administratorem.",
         ""},
        {"own activity", 2016, Card2016, 3, [](TKeoElementProducedFrame &) {}, "", "0||"},
        // No permit is asked before 2015.
        {"own activity of 2013 beyond any permit", 2013, Card2013, 1500, [](TKeoElementProducedFrame &) {}, "", "0||"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TKeoElementProducedFrame *editor = NewProduced(c.card);
        ASSERT_NE(editor, nullptr);
        // Set before the change is applied, so a case could still replace it.
        editor->FProducedMass->setValue(c.mass);
        c.change(*editor);
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        // Looks at the first character only: an empty text means the entry is expected to be
        // saved.
        if (*c.message) {
            EXPECT_EQ(TopFrameAs<TKeoElementProducedFrame>(), editor) << "the editor stays with its input";
        } else {
            // A new entry gets its positive id from the save, and the queries below depend on it.
            const int id = editor->Bean()->Id;
            ASSERT_GT(id, 0);
            // COALESCE keeps the text whole, since one null column would turn the entire
            // concatenation into null. The entry's own type comes first, so the press case reads
            // 1|1|216002| in full.
            EXPECT_EQ(EntryText(id, S(R"("type" || '|' || "produced_type" || '|' || COALESCE("plant_id", '') || )"
                                      R"('|' || COALESCE("pgo_commune_id", ''))")),
                      S("1|") + S(c.stored));
            EXPECT_EQ(Toasts().last(), S("Dane zostały zapisane"));
            EXPECT_GT(GridRowOfId(*Card(c.card)->KeoElementListGrid, id), 0) << "the card lists it";
        }
        Close(*editor);
    }
}

// Follows the place from the contractor's address to the department's and back, then into the
// stored entry. The addresses are written to the database before the editor is opened.
TEST_F(ProducedEntries, AContractorBringsThePlaceOfProductionAndItsDepartmentReplacesIt)
{
    // MPO Poznań in the city of Poznań; its depot in Suchy Las.
    Execute({S(R"(UPDATE "contrahent" SET "poviat_id"=455, "commune_id"=2860 WHERE "id"=300010)"),
             S(R"(UPDATE "contrah_dep" SET "poviat_id"=443, "commune_id"=2790 WHERE "id"=300021)")});
    TKeoElementProducedFrame *editor = NewProduced(Card2016);
    ASSERT_NE(editor, nullptr);
    const auto place = [editor] {
        const TCommunePtr commune = ChosenCommune(editor->FVoivodship, editor->FPoviat, editor->FCommune);
        return S("%1|%2|%3")
            .arg(editor->FVoivodship->currentText(), editor->FPoviat->currentText())
            .arg(commune ? commune->Id : 0);
    };
    Choose(editor->FElementType, editor->ServicesItem());
    // Finding the contractor is enough to fill all three place combos; nothing is chosen in them
    // by hand.
    Search(editor->Contrahent->Search, S("MPO Poznań"));
    EXPECT_EQ(editor->Contrahent->NameLabel->text(), S("MPO Poznań"));
    EXPECT_EQ(place(), S("wielkopolskie|Poznań|2860"));
    // The department lies in another district than its contractor, so both the district and the
    // commune have to change, from Poznań|2860 to poznański|2790.
    ChooseInCombo(editor->Contrahent->Department, S("ZZO Suchy Las"));
    EXPECT_EQ(place(), S("wielkopolskie|poznański|2790"));
    // No department: the contractor's own address again.
    editor->Contrahent->Department->setCurrentIndex(0);
    // Emitted by hand, as the index set from code does not count as a user's choice.
    Q_EMIT editor->Contrahent->Department->activated(0);
    EXPECT_EQ(place(), S("wielkopolskie|Poznań|2860"));
    ChooseInCombo(editor->Contrahent->Department, S("ZZO Suchy Las"));
    editor->FProducedMass->setValue(0.4);
    EXPECT_EQ(SaveMessage(*editor), QString());
    // The stored district and commune must be those of the department, 443 and 2790, although the
    // contractor itself is stored too.
    EXPECT_EQ(EntryText(editor->Bean()->Id, S(R"("contrahent_id" || '|' || "contrahent_dep_id" || '|' || )"
                                              R"("pgo_poviat_id" || '|' || "pgo_commune_id")")),
              S("300010|300021|443|2790"));

    // Read back as it was stored; own activity then forgets the place and the contractor.
    const int id = editor->Bean()->Id;
    Close(*editor);
    // Opened anew from the card, so that what the widgets show comes from the stored entry and not
    // from the earlier input.
    editor = OpenEntry<TKeoElementProducedFrame>(Card2016, id);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ChosenItem(), editor->ServicesItem());
    EXPECT_EQ(place(), S("wielkopolskie|poznański|2790"));
    EXPECT_EQ(editor->Contrahent->Department->currentText(), S("ZZO Suchy Las"));
    EXPECT_EQ(editor->SaveButtonStyle(), 1) << "nothing to save";
    // Back to the first item while a contractor, a department and a place are still filled in. The
    // save has to drop them, not merely hide them.
    Choose(editor->FElementType, 0);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(EntryText(id, S(R"("produced_type" || '|' || COALESCE("contrahent_id", '') || '|' || )"
                              R"(COALESCE("pgo_commune_id", ''))")),
              S("0||"));
}

// Covers the life of one warehouse line: created with the entry, shown again after reopening, and
// marked as deleted once product and warehouse are taken away.
TEST_F(ProducedEntries, TheWarehouseLineFollowsTheWarehouseChosen)
{
    TKeoElementProducedFrame *editor = NewProduced(Card2016);
    ASSERT_NE(editor, nullptr);
    editor->FProducedMass->setValue(1.25);
    Search(editor->Stock->FSearchProduct, S("Folia"));
    EXPECT_EQ(editor->Stock->FProductL->text(), S("Folia stretch"));
    // A product alone is refused with a request for the warehouse, so both are given before the
    // save.
    ChooseInCombo(editor->Stock->FWarehouse, S("Magazyn główny"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    // The line takes over the mass of the entry, 1.25 written as 1.2500, and starts with deleted
    // at 0.
    EXPECT_EQ(LineOf(id), S("2|%1|%2|1.2500|0").arg(MainWarehouse).arg(Foil));
    // The entry keeps its own flag for having a line: -1 while there is one and 0 after it is
    // removed.
    EXPECT_EQ(EntryText(id, S(R"("has_warehouse_document_element")")), S("-1"));

    // A product chooser of another code says which code it wants.
    editor->Stock->ChooseProductBtn->click();
    ASSERT_NE(TopFrameAs<TProductListFrame>(), nullptr);
    // Plays the chooser's part by hand: the waste-code criterion is dropped, a product of another
    // code is put in as the chosen one, and only then is the callback run. The first pair of
    // brackets fetches the callback and the second calls it. The entry must refuse the product on
    // its own, without relying on the filter of the list.
    ProductChooserFilter().wastecode.reset();
    ChosenProduct() = BeanWithId(CachedList<TProduct>(clkProducts), 219022);
    OnProductChosen()();
    EXPECT_EQ(LastMessage(), S("Należy wybrać towar o kodzie odpadu: 15 01 01"));
    // The chooser still lies above the editor, so it goes first and the editor is closed after it.
    MainServices().CloseChildFrame();

    // Without the warehouse (and the product) the line goes.
    Close(*editor);
    editor = OpenEntry<TKeoElementProducedFrame>(Card2016, id);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    EXPECT_EQ(editor->Stock->FProductL->text(), S("Folia stretch"));
    // Clearing affects only the product: the label falls back to a dash and the button hides
    // itself. The warehouse has to be set to none separately.
    editor->Stock->ClearProduct->click();
    EXPECT_EQ(editor->Stock->FProductL->text(), S("-"));
    EXPECT_TRUE(editor->Stock->ClearProduct->isHidden());
    ChooseInCombo(editor->Stock->FWarehouse, S("Brak"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // The row stays in the table with its warehouse, product and mass unchanged; only deleted goes
    // from 0 to -1. As the reader lists deleted rows too, this also proves that no second line was
    // added.
    EXPECT_EQ(LineOf(id), S("2|%1|%2|1.2500|-1").arg(MainWarehouse).arg(Foil));
    EXPECT_EQ(EntryText(id, S(R"("has_warehouse_document_element")")), S("0"));
}

// Both entries come from the same stored batch but lie on different cards, so they share the part
// number and differ in warehouse, product and comment.
TEST_F(ProducedEntries, WasteOfABatchIsShownNotEdited)
{
    const struct
    {
        int card;
        int entry;
        // Texts as the labels show them, with a decimal comma and four places. A dash stands for
        // an entry without a product, while a missing comment is simply empty.
        const char *mass, *warehouse, *product, *comment;
    } cases[] = {
        {Concrete2018, ProducedConcrete, "1,5000", "Magazyn główny", "-", ""},
        {Steel2018, ProducedSteel, "0,5000", "Plac składowy", "Złom stalowy", "Zbrojenie"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // The type asked for is part of the check: an entry of a batch has to open in this view
        // and not in the editor used by the tests above.
        auto *view = OpenEntry<TKeoElementPlantProducedFrame>(c.card, c.entry);
        ASSERT_NE(view, nullptr) << "the view of a batch's waste";
        EXPECT_EQ(view->CaptionLabel->text(), S("Wytworzone w procesie przetwarzania"));
        EXPECT_TRUE(view->SaveBeanBtn->isHidden());
        EXPECT_EQ(view->FMass->text(), S(c.mass));
        EXPECT_EQ(view->FPartNr->text(), S("Partia 001"));
        EXPECT_EQ(view->FWarehouse->text(), S(c.warehouse));
        EXPECT_EQ(view->FProduct->text(), S(c.product));
        EXPECT_EQ(view->FComment->text(), S(c.comment));
        EXPECT_TRUE(view->FDryMass->isHidden());
        Close(*view);
    }
}

} // namespace
