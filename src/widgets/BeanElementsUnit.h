#pragma once

// The element grid of a document editor: the document's elements (lines of
// an invoice, entries of a card) in a grid with "Dodaj", "Edytuj" and "Usuń".
// Elements are edited in memory: the grid works on copies, an element editor
// confirms into them without storing, new elements get temporary negative
// ids, removed stored ones are marked Deleted. The document's Store receives
// them with the document and writes them in its one transaction.
//
// Include this header where an editor calls AddElementGrid.

#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "MainServicesUnit.h"

class TBeanGrid;

class TElementGrid : public QWidget
{
public:
    TElementGrid(QWidget *parent, TColumnConfigArray columns);

    TBeanGrid *Grid = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;

    // Every element of the document being edited, the removed ones marked Deleted.
    TBeanList Elements;
    // Something was added, confirmed or removed since the document was shown.
    bool Changed = false;

    std::function<TBeanPtr()> NewElement;
    std::function<TBeanPtr(const TBean &)> Clone;
    // Opens the element editor on the element; `confirmed` runs once it was confirmed.
    std::function<void(const TBeanPtr &element, std::function<void()> confirmed)> OpenEditor;
    // Hands the element editor the document's settings before it shows an
    // element (the grids of AddElementGrid call it).
    std::function<void(TBeanEditFrame &editor)> PrepareEditor;
    // The document editor's change check.
    std::function<void()> OnChanged;
    // Shown when "Edytuj" or "Usuń" finds no element chosen (empty: nothing);
    // "Edytuj" shows its own when it has one.
    QString NoSelectionMessage;
    QString NoSelectionToEditMessage;
    // The transient message after an element was removed (empty: none).
    QString DeletedMessage;
    // A refusal of removing the element (empty: it may go).
    std::function<QString(const TBean &)> DeleteRefusal;
    // The question before an element is removed ("Tak" removes it).
    std::function<QString(const TBean &)> DeleteQuestion;
    // A removed element the grid still shows (one whose removal is yet to
    // be done elsewhere); by default none is shown.
    std::function<bool(const TBean &)> ShowsRemoved;

    // Shows copies of the document's elements.
    void Show(const TBeanList &elements);
    // Copies of the elements as they stand, for the document to store.
    TBeanList Copies() const;
    // The elements shown (not removed), in order.
    TBeanList ShownElements() const;
    // The selected element (by id), or none.
    TBeanPtr SelectedElement() const;
    void SelectElement(const TBeanPtr &element);

    void AddElement();
    // Opens the editor on a new element made by the caller (a waste code chosen first).
    void AddElement(const TBeanPtr &element);
    void EditElement();
    void DeleteElement();
    // Whether the element is one of the document's (not a new one being added).
    bool HoldsElement(const TBeanPtr &element) const;
    // Record navigation of the element editor: the selection moved by the key
    // (vkUp, vkDown; not past either end) and the element chosen then.
    TBeanPtr StepSelection(int key);
    // Runs once the element editor confirmed the element.
    std::function<void()> ElementConfirmed(const TBeanPtr &element);
    // Every element removed at once (a list made anew): a new one dropped,
    // a stored one marked Deleted; the grid is not refilled.
    void RemoveAllElements();
    // Shows the elements again (after the document changed them).
    void Refill();
    // The elements changed in place (by the document's own controls): the
    // grid shows them again and the document hears of it.
    void ElementChanged();

private:
    int m_selectedId = 0;
};

// Confirm mode ("Zatwierdź", "Anuluj"); `confirmed` runs after a confirmation.
void PrepareElementEditor(TBeanEditFrame &editor, std::function<void()> confirmed);
// The grid's element in its editor: `editor`, else the one the main window
// opens as `elementFrame`; "<<" and ">>" walk the grid's elements.
void OpenElementEditor(TElementGrid *grid, TBeanEditFrame *editor, int elementFrame, const TBeanPtr &element,
                       std::function<void()> confirmed);

template <typename T>
template <typename E>
TElementGrid *TBeanEditFrameOf<T>::AddElementGrid(const QString &caption, std::vector<std::shared_ptr<E>> T::*member,
                                                  std::vector<TColumnConfig> columns,
                                                  TBeanEditFrameOf<E> *elementEditor, int elementFrame)
{
    auto *grid = new TElementGrid(FieldsPanel, std::move(columns));
    AddFieldRow(caption, grid, false);
    grid->OnChanged = [this] { CheckModified(); };
    grid->NewElement = [] { return std::make_shared<E>(); };
    grid->Clone = [](const TBean &bean) -> TBeanPtr { return std::make_shared<E>(static_cast<const E &>(bean)); };
    // Without an editor given, the one the main window opens as `elementFrame` edits.
    grid->OpenEditor = [grid, elementEditor, elementFrame](const TBeanPtr &element, std::function<void()> confirmed) {
        OpenElementEditor(grid, elementEditor, elementFrame, element, std::move(confirmed));
    };
    Fields.push_back({grid,
                      [grid, member](const TBean &bean) {
                          const auto &elements = Of(bean).*member;
                          grid->Show(TBeanList(elements.begin(), elements.end()));
                      },
                      [grid, member](TBean &bean) {
                          auto &elements = Of(bean).*member;
                          elements.clear();
                          for (const TBeanPtr &element : grid->Copies())
                              elements.push_back(std::static_pointer_cast<E>(element));
                      },
                      [grid](const TBean &) { return grid->Changed; }});
    return grid;
}
