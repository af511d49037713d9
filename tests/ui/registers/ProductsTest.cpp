// The product list (219) as the main panel "Towary" and as the product
// chooser of the entry editors, and the product editor (220) with its
// invoice data.
#include "ProcessingFixture.h"

#include "BeansCatalogues.h"
#include "BeansInvoices.h"
#include "BeansPlain.h"
#include "FrameNumbers.h"
#include "ProductChooserUnit.h"
#include "ProductListUnit.h"
#include "ProductUnit.h"
#include "WarehouseBFUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The tests reach the list and the editor through the menu and press the real buttons, then
// compare the widgets or the committed rows of "product". EditProduct and NewProduct end with the
// editor on top; ChooseProductCode and ChooseGroup make a round trip through another frame and
// check that the very same editor is on top again. Helpers that return a frame may return null
// after a recorded failure, so a test asserts the pointer before it uses it.
class Products : public ProcessingTest
{
protected:
    static constexpr int Scrap = 216102;     // "Złom stalowy", scrap at 0,95 zł/kg
    static constexpr int Paper = 216103;     // "Makulatura mieszana", unused
    static constexpr int Lamps = 216104;     // "Świetlówki", of an equipment group
    static constexpr int Granulate = 216101; // a product made by processing
    // The equipment of the ZSEiE moves' sample department, and its one product of no equipment group.
    static inline const QList<int> SampleEquipment{261021, 261022, 261023, 261024, 261026};
    // Kept apart from SampleEquipment because it belongs to the full list but must not come up
    // under the equipment criterion, where SampleEquipment is expected as a whole.
    static constexpr int Casings = 261025;
    // A part of ZSEiE taken into the KEZSEiE sample department's store.
    static constexpr int Compressor = 265041;

    // A category of the lamps of the catalogue from 2018 (the groups alone are not chosen).
    void StartWithLampCategory()
    {
        // The row goes in before StartIn, so that whatever the start reads of the catalogue
        // already has it. ChooseGroup later finds the category by the text of this description.
        Execute({S(R"(INSERT INTO "zseie" ("id", "level", "zseie_type", "parent_id", "description") VALUES )"
                   R"((216960, 1, 1, 90117, 'Świetlówki liniowe'))")});
        StartIn(2018);
    }
    // The cast gives null when the menu opened a frame of another type, or none, and so the
    // callers test the result.
    TProductListFrame *OpenList() { return dynamic_cast<TProductListFrame *>(OpenFromMenu(S("Waga"), S("Towary"))); }
    TProductFrame *EditProduct(int id)
    {
        TProductListFrame *list = OpenList();
        // A fatal ASSERT_* can only leave a void function. Here the failure is recorded with
        // EXPECT_NE and the null is returned by hand, leaving the test to stop on it.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // The edit button works on the chosen row; pressed without one, the list just answers with
        // a message and no editor opens.
        ClickRowOf(*list, id);
        list->EditBeanBtn->click();
        return TopFrameAs<TProductFrame>();
    }
    TProductFrame *NewProduct()
    {
        TProductListFrame *list = OpenList();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        return TopFrameAs<TProductFrame>();
    }
    void ChooseProductCode(TProductFrame &editor, const QString &code)
    {
        editor.ChooseWasteCodeBtn->click();
        ChooseCode(code);
        // Comparing the address, not just the type, proves that the chooser closed and that the
        // input typed so far is still in the same editor. A failed ASSERT_* here ends this helper
        // but not the test that called it.
        ASSERT_EQ(TopFrameAs<TProductFrame>(), &editor);
    }
    void ChooseGroup(TProductFrame &editor, const QString &category)
    {
        editor.ChooseZseieBtn->click();
        auto *chooser = TopFrameAs<TZseieChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        // The categories lie below their groups, so the search has to be recursive; without that
        // flag just the top-level items would be looked at. The first match is taken, which means
        // the text passed in should fit one item alone.
        const QList<QTreeWidgetItem *> found =
            chooser->ZseieTree->findItems(category, Qt::MatchContains | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << category.toStdString();
        chooser->ZseieTree->setCurrentItem(found.first());
        chooser->SelectZseieButton->click();
        ASSERT_EQ(TopFrameAs<TProductFrame>(), &editor);
    }
    QString ProductText(int id, const QString &columns)
    {
        // `columns` is put into the statement first and the id second, so the column text must
        // hold no %1-like marker of its own: the second arg() would fill that one instead. Several
        // columns joined with || come back as one text that a test compares in one go.
        return CommittedText(S(R"(SELECT %1 FROM "product" WHERE "id"=%2)").arg(columns).arg(id));
    }
    static QList<int> Rows(const TProductListFrame &list)
    {
        // Reads the rows the grid shows after filtering. The result is sorted, so the tests
        // compare which products are listed and not in which order; an expected list must
        // therefore be in ascending order too.
        QList<int> ids;
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            ids << model.ShownId(row);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(Products, TheMenusListShowsEveryProductAndDeletesOnlyUnusedOnes)
{
    StartIn(2018);
    TProductListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista towarów"));
    EXPECT_FALSE(list->DeleteBeanBtn->isHidden());
    EXPECT_TRUE(list->ChoseProductBtn->isHidden());
    EXPECT_TRUE(list->BackBtn->isHidden());
    // The company's products; the codes' own hidden products are not listed.
    QList<int> every =
        QList<int>{Granulate, Scrap, Paper, Lamps, 216105, Foil, 219022, Casings, Compressor} + SampleEquipment;
    // Casings and Compressor stand before the smaller ids of SampleEquipment in the joined list,
    // so it has to be sorted before it can equal the result of Rows.
    std::sort(every.begin(), every.end());
    EXPECT_EQ(Rows(*list), every);
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // GridRowOfId counts rows from 1 and gives 0 for an id that is not shown, while the model
    // counts from 0. Hence the 1 taken off here, and the comparisons with 0 further down that tell
    // whether a product is still listed.
    const int scrap = GridRowOfId(*list->BeanGrid, Scrap) - 1;
    EXPECT_EQ(model.CellText(scrap, TProductListFrame::ColWasteCode), S("17 04 05"));
    EXPECT_EQ(model.CellText(scrap, TProductListFrame::ColPrice), S("0,95"));
    EXPECT_EQ(model.CellText(scrap, TProductListFrame::ColType), S("odpad"));
    EXPECT_EQ(model.CellText(GridRowOfId(*list->BeanGrid, Granulate) - 1, TProductListFrame::ColType), S("produkt"));

    // Pressed before any row is clicked, since the case is about an empty choice; after the
    // ClickRowOf below it could no longer be tested.
    list->EditBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć towar"));
    // Named on a transfer's warehouse line.
    ClickRowOf(*list, Foil);
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Nie można usunąć towaru, który został użyty w ewidencji"));
    EXPECT_EQ(ProductText(Foil, S(R"("deleted")")), S("0"));
    ClickRowOf(*list, Paper);
    // The reply is queued before the click because the question is asked and answered while the
    // click is still running. After "no" the row stays listed and chosen, so the second press
    // needs no new ClickRowOf.
    answers << mrNo;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć towar <sel>Makulatura mieszana</sel>?"));
    EXPECT_GT(GridRowOfId(*list->BeanGrid, Paper), 0);
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Toasts().last(), S("Towar został usunięty"));
    EXPECT_EQ(GridRowOfId(*list->BeanGrid, Paper), 0);
    // A deletion marks the row with -1 and leaves it in the table. The list leaves marked products
    // out, which is why the grid no longer knows the id while the query still finds it.
    EXPECT_EQ(ProductText(Paper, S(R"("deleted")")), S("-1"));

    // No weighbridge configured: nothing to synchronise with.
    list->SynchronizeBtn->click();
    EXPECT_EQ(LastMessage(), S("Brak połączenia z bazą danych wagi"));
}

TEST_F(Products, TheChoosersCriteriaPresetItsFiltersUntilTheMenuShowsTheList)
{
    TKeoElementProducedFrame *editor = NewProduced(Card2016);
    ASSERT_NE(editor, nullptr);
    // Opened from a card's entry, the same frame works as a chooser: the buttons for taking a
    // product and for going back appear, the one for deleting goes, and the filter is already set
    // to the card's waste code.
    editor->Stock->ChooseProductBtn->click();
    auto *chooser = TopFrameAs<TProductListFrame>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->ChoseProductBtn->isHidden());
    EXPECT_FALSE(chooser->BackBtn->isHidden());
    EXPECT_TRUE(chooser->DeleteBeanBtn->isHidden());
    EXPECT_EQ(Rows(*chooser), QList<int>{Foil}) << "the card's code only";
    chooser->ChoseProductBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć towar na liście"));
    EXPECT_EQ(GlowStyle(chooser->ChoseProductBtn), 1);
    // The signal carries the model's row, counted from 0, whereas BeanGridDblClickCell two lines
    // below is given the grid's row, counted from 1. The same product needs a different number in
    // each call.
    Q_EMIT chooser->BeanGrid->CellClicked(GridRowOfId(*chooser->BeanGrid, Foil) - 1, 1);
    EXPECT_EQ(GlowStyle(chooser->ChoseProductBtn), 2) << "a row clicked is taken by \"Wybierz\"";
    chooser->BeanGridDblClickCell(GridRowOfId(*chooser->BeanGrid, Foil), 1);
    ASSERT_EQ(TopFrameAs<TKeoElementProducedFrame>(), editor);
    EXPECT_EQ(editor->Stock->FProductL->text(), S("Folia stretch"));
    Close(*editor);

    // The flags of a caller: scrap only, weighed only.
    const struct
    {
        const char *name;
        // Writes straight into the filter shared by all callers of the chooser, just as a frame
        // does before it opens the list.
        std::function<void(TProductFilter &)> criteria;
        QList<int> shown;
    } cases[] = {
        {"scrap", [](TProductFilter &f) { f.only_scrap = true; }, {Scrap}},
        {"equipment", [](TProductFilter &f) { f.only_zseie = true; }, QList<int>{Lamps} + SampleEquipment},
        {"weighed scrap",
         [](TProductFilter &f) {
             f.only_scrap = true;
             f.only_weighed = true;
         },
         {Scrap}},
        // Clearing the criteria leaves this one as the last caller set it.
        {"raw material", [](TProductFilter &f) { f.only_material = true; }, {Paper}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The filter outlives the frame, so the flags of the previous case have to be dropped:
        // otherwise "equipment" would still ask for scrap as well. As only_material is not among
        // the flags dropped, a case added after "raw material" would inherit it.
        ProductChooserFilter().ClearCriteria();
        c.criteria(ProductChooserFilter());
        // The handler is in place before the frame opens, as it is for a real caller. The cases
        // look at the rows and then leave through the back button without choosing one.
        OnProductChosen() = [] { MainServices().CloseChildFrame(); };
        MainServices().OpenChildFrame(fnProductListFrame);
        chooser = TopFrameAs<TProductListFrame>();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(Rows(*chooser), c.shown);
        chooser->BackBtn->click();
    }
    // From the menu every product again, whatever a caller left.
    ProductChooserFilter().only_scrap = true;
    TProductListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // This makes 14 rows: the nine ids named one by one in the first test and the five of
    // SampleEquipment.
    EXPECT_EQ(Rows(*list).size(), 7 + SampleEquipment.size() + 2);
    EXPECT_FALSE(ProductChooserFilter().only_scrap);
    EXPECT_FALSE(ProductChooserFilter().only_material);
}

// Names are compared without regard to letter case, Polish letters included, and to blanks around
// them. "ZŁOM STALOWY" and "złom stalowy " both clash with the stored "Złom stalowy", yet the
// scrap itself may be renamed to capitals because a product is not compared with itself.
TEST_F(Products, ANameOfAnotherProductIsRefusedWhateverItsCase)
{
    StartIn(2018);
    const struct
    {
        const char *name;
        int product; // 0: a new one
        const char *typed;
        // Empty when no code is to be chosen: a new product is then refused, while a stored one
        // already has its code.
        const char *code;
        // Empty when the save is to succeed. The refused "Złom aluminiowy" leaves no row behind,
        // so the next case can use the same name and be accepted.
        const char *message;
    } cases[] = {
        {"no name", 0, "", "17 04 05", "Należy podać nazwę produktu"},
        {"blanks", 0, "   ", "17 04 05", "Należy podać nazwę produktu"},
        {"another product's in capitals", 0, "ZŁOM STALOWY", "17 04 05", "Istnieje już produkt o podanej nazwie"},
        {"another product's with a blank", 0, "złom stalowy ", "17 04 05", "Istnieje już produkt o podanej nazwie"},
        {"no waste code", 0, "Złom aluminiowy", "", "Należy wybrać kod odpadu"},
        {"a name of its own", 0, "Złom aluminiowy", "17 04 02", ""},
        {"its own name in capitals", Scrap, "ZŁOM STALOWY", "", ""},
        {"another's of its own", Scrap, "Makulatura Mieszana", "", "Istnieje już produkt o podanej nazwie"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TProductFrame *editor = c.product ? EditProduct(c.product) : NewProduct();
        ASSERT_NE(editor, nullptr);
        Retype(editor->FName, S(c.typed));
        if (*c.code)
            ChooseProductCode(*editor, S(c.code));
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        // The typed text is trimmed for the comparison because the name is stored without the
        // blanks around it.
        if (!*c.message)
            EXPECT_EQ(ProductText(editor->Bean()->Id, S(R"("name")")), S(c.typed).trimmed());
        // The editor is closed in each pass, after a refusal too, so that the next one starts
        // again from the menu.
        Close(*editor);
    }
}

TEST_F(Products, AStoredCodeStaysAndACodeOfNoEquipmentClearsTheGroup)
{
    StartWithLampCategory();
    TProductFrame *editor = NewProduct();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy towar"));
    EXPECT_TRUE(editor->ChooseWasteCodeBtn->isEnabled());
    EXPECT_TRUE(editor->ZSEiEGB->isHidden());
    ChooseProductCode(*editor, S("20 01 36"));
    EXPECT_FALSE(editor->ZSEiEGB->isHidden()) << "a code of electrical equipment";
    ChooseGroup(*editor, S("Świetlówki liniowe"));
    ASSERT_NE(editor->ChosenGroup, nullptr);
    EXPECT_NE(editor->FZseieGroupLabel->text(), S("-"));
    EXPECT_FALSE(editor->ClearZseie->isHidden());
    ChooseProductCode(*editor, S("15 01 01"));
    // Hiding the box would not be enough: the chosen group itself has to go, or a product of
    // packaging waste would be stored with an equipment group. For that reason the group is picked
    // anew after the code is changed back.
    EXPECT_EQ(editor->ChosenGroup, nullptr);
    EXPECT_TRUE(editor->ZSEiEGB->isHidden());
    ChooseProductCode(*editor, S("20 01 36"));
    ChooseGroup(*editor, S("Świetlówki liniowe"));
    const int group = editor->ChosenGroup->Id;
    Retype(editor->FName, S("Lodówki"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    // The four columns in order are the group, the product type 1, is_hidden 0 and the company.
    // Joining with || gives NULL as soon as one part is NULL, so the text also proves that the
    // group was stored.
    EXPECT_EQ(ProductText(id, S(R"("zseie_id" || '|' || "product_type" || '|' || "is_hidden" || '|' || "company_id")")),
              S("%1|1|0|199998").arg(group));
    EXPECT_EQ(editor->TitleLabel->text(), S("Lodówki"));
    // Once stored, its code and group are fixed.
    EXPECT_FALSE(editor->ChooseWasteCodeBtn->isEnabled());
    EXPECT_FALSE(editor->ChooseZseieBtn->isEnabled());
    EXPECT_TRUE(editor->ClearZseie->isHidden());
    Close(*editor);
    editor = EditProduct(Foil);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->ChooseWasteCodeBtn->isEnabled());
    EXPECT_EQ(editor->FWastecodeL->text(), S("15 01 01"));
}

TEST_F(Products, TheMaterialBoxesExcludeEachOtherAndThePriceWaitsForOne)
{
    StartIn(2018);
    TProductFrame *editor = EditProduct(Scrap);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FIsMetal->isChecked());
    EXPECT_TRUE(editor->FUnitPrice->isEnabled());
    // A click on one box unticks the other, but both may be off: the second click on FIsMetal
    // below leaves neither ticked, which also disables the price.
    editor->FOtherMaterial->click();
    EXPECT_FALSE(editor->FIsMetal->isChecked());
    EXPECT_TRUE(editor->FOtherMaterial->isChecked());
    editor->FIsMetal->click();
    EXPECT_FALSE(editor->FOtherMaterial->isChecked());
    editor->FIsMetal->click();
    EXPECT_FALSE(editor->FUnitPrice->isEnabled()) << "neither ticked";
    // Disabling the price field does not empty it. The 0.95 stays, is written by the save and is
    // there again once a box is ticked.
    EXPECT_DOUBLE_EQ(NumberEditValue(editor->FUnitPrice), 0.95) << "the price kept";
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(
        ProductText(Scrap, S(R"("is_metal" || '|' || "is_material" || '|' || CAST("unit_price" AS NUMERIC(9, 2)))")),
        S("0|0|0.95"));
}

TEST_F(Products, EveryFieldRoundTripsWithTheExemptionOfItsRateOnly)
{
    StartWithLampCategory();
    TProductFrame *editor = NewProduct();
    ASSERT_NE(editor, nullptr);
    Retype(editor->FName, S("Świetlówki kompaktowe"));
    ChooseProductCode(*editor, S("20 01 36"));
    ChooseGroup(*editor, S("Świetlówki liniowe"));
    const int group = editor->ChosenGroup->Id;
    // The box is ticked before the price is entered, as a user would have to do it, because the
    // price field is disabled while neither material box is ticked.
    editor->FOtherMaterial->click();
    editor->FUnitPrice->setValue(1.25);
    editor->Pager->setCurrentIndex(1);
    Retype(editor->FArticleName, S("Odbiór świetlówek – usługa"));
    editor->FInvoiceUnitPrice->setValue(12.5);
    editor->FPriceType->button(1)->click();
    // 23 % names split payment; "np" names nothing.
    ChooseInCombo(editor->FVatRate, S("23%"));
    EXPECT_FALSE(editor->FVatEx->isHidden());
    ChooseInCombo(editor->FVatEx, S("p.p."));
    // The exemptions belong to the chosen rate. Changing to a rate without any has to hide the
    // combo and forget the chosen one, or the product would be stored with an exemption its rate
    // does not offer.
    ChooseInCombo(editor->FVatRate, S("np"));
    EXPECT_TRUE(editor->FVatEx->isHidden());
    EXPECT_EQ(editor->ChosenExemption, nullptr);
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    // COALESCE turns the missing exemption into 0; left as NULL it would make the whole joined
    // text NULL. The expected "9013|0" thus shows the new rate and no trace of the "p.p." picked
    // before.
    EXPECT_EQ(ProductText(id, S(R"("vat_rate_id" || '|' || COALESCE("vat_ex_id", 0))")), S("9013|0"));

    ChooseInCombo(editor->FVatRate, S("23%"));
    ChooseInCombo(editor->FVatEx, S("p.p."));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // Every field is read in one statement and compared as one text: after the group come is_metal
    // 0 and is_material -1, then the price 1.25, the invoice name, 12.50, the price type 1, and
    // last the rate 9005 with its exemption 10006.
    EXPECT_EQ(
        ProductText(
            id,
            S(R"("name" || '|' || "wastecode_id" || '|' || "zseie_id" || '|' || "is_metal" || '|' || )"
              R"("is_material" || '|' || CAST("unit_price" AS NUMERIC(9, 2)) || '|' || "article_name" || )"
              R"('|' || CAST("invoice_unit_price" AS NUMERIC(9, 2)) || '|' || "price_type" || '|' || "vat_rate_id" || '|' || )"
              R"("vat_ex_id")")),
        S("Świetlówki kompaktowe|4036|%1|0|-1|1.25|Odbiór świetlówek – usługa|12.50|1|9005|10006").arg(group));
    ASSERT_NE(WarehouseBF().LookupVatRate(9005), nullptr);
    EXPECT_EQ(WarehouseBF().LookupVatRate(9005)->Exemptions.size(), 1u);

    // Read again as stored.
    Close(*editor);
    editor = EditProduct(id);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FName->text(), S("Świetlówki kompaktowe"));
    EXPECT_EQ(editor->FWastecodeL->text(), S("20 01 36"));
    EXPECT_EQ(editor->ChosenGroup->Id, group);
    EXPECT_TRUE(editor->FOtherMaterial->isChecked());
    EXPECT_DOUBLE_EQ(NumberEditValue(editor->FUnitPrice), 1.25);
    EXPECT_EQ(editor->FArticleName->text(), S("Odbiór świetlówek – usługa"));
    EXPECT_DOUBLE_EQ(NumberEditValue(editor->FInvoiceUnitPrice), 12.5);
    EXPECT_EQ(editor->FPriceType->checkedId(), 1);
    EXPECT_EQ(editor->FVatRate->currentText(), S("23%"));
    EXPECT_EQ(editor->FVatEx->currentText(), S("p.p."));
    // Filling the widgets from the stored product must not count as a change. Style 1 is what the
    // button shows while nothing is to be saved, so this also catches a field that alters its
    // value on loading.
    EXPECT_EQ(editor->SaveButtonStyle(), 1) << "nothing to save";
}

} // namespace
