// Produced waste, processing batches and products: the editors opened from
// a KEO card of 2016 and 2018, the product list of the menu "Waga" and as the
// chooser of an entry editor.
#include "BeanElementsUnit.h"
#include "BeansRegisters.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementProducedUnit.h"
#include "KeoEntryScenes.h"
#include "ProductListUnit.h"
#include "ProductUnit.h"
#include "Scenes.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The stored batch of 17 09 04 of March 2018.
TKeoElementProcessingFrame *OpenBatch(TMainForm &form)
{
    // The numbers are the year, the card and the entry on it, so the card's id has to belong to
    // 2018.
    OpenSceneEntry(form, 2018, 216301, 216211);
    // Null when anything other than a processing editor ended up on top, so a caller that uses the
    // editor has to check it first.
    return dynamic_cast<TKeoElementProcessingFrame *>(form.Navigator().TopFrame());
}

// Picks the period 2018 before the menu entry is used, so the list opens with that year already
// chosen. Null when the frame opened is not the product list.
TProductListFrame *OpenProducts(TMainForm &form)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    // The year is looked up by its text, so periods added before or after it do not change which
    // one is picked.
    periods->Pick(periods->findText(QStringLiteral("2018")));
    return dynamic_cast<TProductListFrame *>(OpenFromMenu(form, QStringLiteral("Waga"), QStringLiteral("Towary")));
}

// Like the other scenes here, a namespace-level object built during static initialization from a
// name and a function. Nothing refers to the object afterwards, and the function touches the
// program only through the form it is given.
TAddScene produced{QStringLiteral("keo-entry-produced"), [](TMainForm &form) {
                       if (TKeoFrame *card = OpenSceneCard(form, 2016, 219101)) {
                           // The click has to put the new editor on top before the next statement
                           // asks for the top frame. Only then can the services item be chosen,
                           // which brings up the contractor and the place of production.
                           card->EntryButtons[kebProduce]->click();
                           if (auto *editor = dynamic_cast<TKeoElementProducedFrame *>(form.Navigator().TopFrame()))
                               editor->FElementType->button(editor->ServicesItem())->click();
                       }
                   }};

// Entry 216213 is waste that the batch produced, listed on its own card 216302. It opens in a
// read-only view and not in the editor of the scene above.
TAddScene batchProduced{QStringLiteral("keo-entry-batch-produced"),
                        [](TMainForm &form) { OpenSceneEntry(form, 2018, 216302, 216213); }};

// Stops at the blank editor of a new batch, while the scenes after it start from the stored one.
TAddScene processing{QStringLiteral("keo-entry-processing"), [](TMainForm &form) {
                         if (TKeoFrame *card = OpenSceneCard(form, 2018, 207101))
                             card->EntryButtons[kebProcessing]->click();
                     }};

TAddScene processingBatch{QStringLiteral("keo-entry-processing-batch"), [](TMainForm &form) { OpenBatch(form); }};

TAddScene processingProduced{QStringLiteral("keo-entry-processing-produced"), [](TMainForm &form) {
                                 // A null editor ends the scene quietly, leaving whatever the form
                                 // shows at that moment.
                                 if (TKeoElementProcessingFrame *editor = OpenBatch(form))
                                     editor->Pager->setCurrentIndex(editor->ProducedTab);
                             }};

TAddScene processingElement{QStringLiteral("keo-entry-processing-element"), [](TMainForm &form) {
                                TKeoElementProcessingFrame *editor = OpenBatch(form);
                                if (!editor)
                                    return;
                                editor->Pager->setCurrentIndex(editor->ProducedTab);
                                const TBeanList shown = editor->ProducedGrid->ShownElements();
                                // Taking the last element of an empty list is undefined, so a
                                // batch without produced waste stops here with the page still
                                // open.
                                if (shown.empty())
                                    return;
                                // The selection comes before the click because the edit button has
                                // no other way to know which element is meant.
                                editor->ProducedGrid->SelectElement(shown.back());
                                editor->ProducedGrid->EditBtn->click();
                            }};

// The products page is kept but not offered: pictured as the program holds it.
TAddScene processingProduct{QStringLiteral("keo-entry-processing-product"), [](TMainForm &form) {
                                TKeoElementProcessingFrame *editor = OpenBatch(form);
                                if (!editor)
                                    return;
                                editor->Pager->setCurrentIndex(editor->ProductsTab);
                                const TBeanList shown = editor->ProducedProductsGrid->ShownElements();
                                if (shown.empty())
                                    return;
                                // The first product is opened here, whereas the scene of produced
                                // waste opens the last element of its list.
                                editor->ProducedProductsGrid->SelectElement(shown.front());
                                editor->ProducedProductsGrid->EditBtn->click();
                            }};

TAddScene productList{QStringLiteral("product-list"), [](TMainForm &form) { OpenProducts(form); }};

// Reaches the list through the stock part of a new entry on the card and not through the menu, so
// it appears as a chooser serving that entry.
TAddScene productChooser{QStringLiteral("product-chooser"), [](TMainForm &form) {
                             if (TKeoFrame *card = OpenSceneCard(form, 2016, 219101)) {
                                 card->EntryButtons[kebProduce]->click();
                                 if (auto *editor =
                                         dynamic_cast<TKeoElementProducedFrame *>(form.Navigator().TopFrame()))
                                     editor->Stock->ChooseProductBtn->click();
                             }
                         }};

// Opens product 216102 from the list of 2018 and turns to the given page of its editor, counted
// from 0. Without the list nothing is clicked.
void EditProduct(TMainForm &form, int page)
{
    TProductListFrame *list = OpenProducts(form);
    if (!list)
        return;
    // The row is found by the product's id, so sorting or new products do not matter. The click on
    // its cell has to precede the edit call, which takes no argument and works on the current row.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 216102), 1);
    list->EditBeanBtnClick();
    if (auto *editor = dynamic_cast<TProductFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

TAddScene product{QStringLiteral("product-editor"), [](TMainForm &form) { EditProduct(form, 0); }};

TAddScene productInvoice{QStringLiteral("product-editor-invoice"), [](TMainForm &form) { EditProduct(form, 1); }};

} // namespace
