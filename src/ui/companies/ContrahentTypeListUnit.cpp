/*
 * Shows and edits the contractor types straight in the cached dictionary, so the list, the editor
 * and other users of that dictionary work on the same elements. The list panel deletes types from
 * the database and then from the cache, and limits their number. The editor panel stores one type
 * and takes its change back if the store fails. Closing the list with its button informs the
 * contractor editor.
 */
#include "ContrahentTypeListUnit.h"

#include "AppErrors.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "ServicesDao.h"

#include <QPushButton>

namespace {

// Returns the dictionary's own list by reference, so that a removal here changes the cache itself.
// A missing dictionary is replaced by an empty one, which gives the callers a valid reference in
// any case.
TDictionaryElementList &TypeElements()
{
    TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    if (!dictionary)
        dictionary = std::make_shared<TDictionary>();
    return dictionary->elements;
}

} // namespace

TContrahentTypeListFrame::TContrahentTypeListFrame()
{
    SetEditorPanel(fnContrahentTypeFrame);
    BackBtn = new QPushButton(QStringLiteral("Zamknij"), MainPanel);
    SetTag(BackBtn, 1);
    BackBtn->resize(80, 30);
    connect(BackBtn, &QPushButton::clicked, this, [] {
        RunButtonHandler([] {
            // The contractor editor is told first, while this panel is still open, and so has its
            // type boxes renewed by the time it is visible again.
            ContrahentTypeListClosed();
            MainServices().CloseChildFrame();
        });
    });
    // The database comes first: if the right is missing or the deletion throws, the cached list
    // keeps the type. Afterwards the element is removed by id, not by address, as the argument
    // need not be the same object.
    Delete = [](TDictionaryElement &type) {
        RequireRight(kNoRightToDeleteContrahent);
        ConnectedDao().DeleteDictionaryElement(type.Id);
        TDictionaryElementList &elements = TypeElements();
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [&](const TDictionaryElementPtr &e) { return e->Id == type.Id; }),
                       elements.end());
    };
}

void TContrahentTypeListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Typy kontrahentów"));
    SetRowRange(6, 6);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nazwa"), 179, [](const TDictionaryElement &e) { return e.content.text(); })});
}

void TContrahentTypeListFrame::FetchBeans()
{
    Beans = TypeElements();
}

void TContrahentTypeListFrame::ResetFrame()
{
    TBeanListFrameOf<TDictionaryElement>::ResetFrame();
    AddBeanBtn->setEnabled(MayEditContrahents());
    DeleteBeanBtn->setEnabled(MayEditContrahents());
    PlaceButtons();
}

void TContrahentTypeListFrame::PlaceButtons()
{
    TBeanListFrameOf<TDictionaryElement>::PlaceButtons();
    if (BackBtn)
        BackBtn->move(ButtonsLeft(), 180);
}

QString TContrahentTypeListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć typ kontrahenta na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć typ kontrahenta?");
    default:
        return QStringLiteral("Typ kontrahenta został usunięty");
    }
}

bool TContrahentTypeListFrame::CanAdd()
{
    // With five types one more may be added; with six the user is told of the limit. The right is
    // checked last and without a message.
    if (TypeElements().size() >= 6) {
        MainServices().ShowInfo(QStringLiteral("Można zdefiniować maksymalnie 6 typów kontrahenta"));
        return false;
    }
    return MayEditContrahents();
}

void TContrahentTypeListFrame::BeforeAdd()
{
    SelectedBean = std::make_shared<TDictionaryElement>();
}

void TContrahentTypeListFrame::AfterAdd()
{
    // The store put the new type into the dictionary, which is the list.
    Beans = TypeElements();
    // Selects the row of the new type; -1 is used when there is no bean to select.
    SelectedId = SelectedBean ? SelectedBean->Id : -1;
    FillGrid();
}

TContrahentTypeFrame::TContrahentTypeFrame()
{
    SetDirectSave(true);
    SavedMessage.clear();
    FName = AddTextField(QStringLiteral("Nazwa"), &TDictionaryElement::content);
    AddRule(
        FName, [this] { return !TextEditText(FName).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę typu kontrahenta"));
    Store = [this](TDictionaryElement &type) {
        RequireRight(kNoRightToSaveContrahent);
        // The list's element itself joins the dictionary, so the list shows it.
        const TDictionaryElementPtr element = ListBean ? ListBean : std::make_shared<TDictionaryElement>();
        // The element may be the very object the list shows, so its old state is kept. If the
        // store throws, it is put back, and the list does not show a name that was never stored.
        const TDictionaryElement before = *element;
        element->content = type.content;
        try {
            ServiceInstance<TContrahentBF>()->StoreContrahentType(element);
        } catch (...) {
            *element = before;
            throw;
        }
        // Hands the stored state back to the edited bean, including what the service set in the
        // element.
        type = *element;
    };
    resize(360, 160);
}
