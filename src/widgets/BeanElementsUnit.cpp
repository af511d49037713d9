/*
 * Keeps a document's elements in memory while the document is edited: Show clones them into
 * Elements, editors work on those clones, and Copies hands out the result. The selection is held
 * as an id, not a row, so it survives a refill. Adding, editing and deleting end in
 * ElementChanged, which sets Changed, refills the grid and then tells OnChanged. OpenElementEditor
 * switches an editor to confirming without storing and ties its callbacks to the grid.
 */
#include "BeanElementsUnit.h"

#include "BeanGridUnit.h"
#include "BeansUtils.h"
#include "DialogCodes.h"
#include "GridUtils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TElementGrid::TElementGrid(QWidget *parent, TColumnConfigArray columns) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TBeanGrid(this);
    Grid->SetFilterRowVisible(false);
    Grid->SetColumns(std::move(columns));
    layout->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    AddBtn = new QPushButton(QStringLiteral("Dodaj"), this);
    EditBtn = new QPushButton(QStringLiteral("Edytuj"), this);
    DeleteBtn = new QPushButton(QStringLiteral("Usuń"), this);
    for (QPushButton *button : {AddBtn, EditBtn, DeleteBtn})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(AddBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddElement(); }); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { EditElement(); }); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteElement(); }); });
    connect(Grid, &TBeanGrid::CellClicked, this, [this](int row, int) {
        m_selectedId = Grid->Model->ShownId(row);
        Grid->Model->SetSelectedId(m_selectedId);
    });
    // The row is selected here as well, because EditElement takes its element from m_selectedId.
    connect(Grid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        m_selectedId = Grid->Model->ShownId(row);
        Grid->Model->SetSelectedId(m_selectedId);
        RunButtonHandler([this] { EditElement(); });
    });
}

void TElementGrid::Show(const TBeanList &elements)
{
    Elements.clear();
    for (const TBeanPtr &element : elements)
        Elements.push_back(Clone(*element));
    Changed = false;
    // Cleared before Refill, since an id chosen in the previous list could match an element of the
    // new one.
    m_selectedId = 0;
    Refill();
}

// Elements marked Deleted are included, so whoever stores the copies can tell what to remove.
TBeanList TElementGrid::Copies() const
{
    TBeanList copies;
    copies.reserve(Elements.size());
    for (const TBeanPtr &element : Elements)
        copies.push_back(Clone(*element));
    return copies;
}

// Unlike Copies, this answers the grid's own beans: changing one changes the element held here.
TBeanList TElementGrid::ShownElements() const
{
    TBeanList shown;
    for (const TBeanPtr &element : Elements)
        if (!element->Deleted)
            shown.push_back(element);
    return shown;
}

// A removed row can still be displayed through ShowsRemoved and clicked, but it answers nullptr
// here, so it is neither edited nor deleted again.
TBeanPtr TElementGrid::SelectedElement() const
{
    if (m_selectedId == 0)
        return nullptr;
    for (const TBeanPtr &element : Elements)
        if (element->Id == m_selectedId && !element->Deleted)
            return element;
    return nullptr;
}

// "None" is 0 in m_selectedId but -1 for the grid's model.
void TElementGrid::SelectElement(const TBeanPtr &element)
{
    m_selectedId = element ? element->Id : 0;
    Grid->Model->SetSelectedId(element ? element->Id : -1);
}

void TElementGrid::AddElement()
{
    AddElement(NewElement());
}

void TElementGrid::AddElement(const TBeanPtr &element)
{
    // The id is needed before the editor opens, as selection works by id. The element joins
    // Elements only when confirmed, so closing the editor without confirming leaves the list as it
    // was.
    element->Id = NextTempBeanId(Elements);
    OpenEditor(element, [this, element] {
        // A new element is written with the document even when nothing was typed.
        element->Modified = true;
        // The callback may run again for the same element, which must not be listed twice.
        if (std::find(Elements.begin(), Elements.end(), element) == Elements.end())
            Elements.push_back(element);
        SelectElement(element);
        ElementChanged();
    });
}

void TElementGrid::EditElement()
{
    TBeanPtr element = SelectedElement();
    if (!element) {
        const QString &message = NoSelectionToEditMessage.isEmpty() ? NoSelectionMessage : NoSelectionToEditMessage;
        if (!message.isEmpty())
            MainServices().ShowInfo(message);
        return;
    }
    OpenEditor(element, ElementConfirmed(element));
}

// An unmodified element only refreshes the grid: Changed stays as it was and OnChanged is not run.
std::function<void()> TElementGrid::ElementConfirmed(const TBeanPtr &element)
{
    return [this, element] {
        if (element->Modified)
            ElementChanged();
        else
            Refill();
    };
}

bool TElementGrid::HoldsElement(const TBeanPtr &element) const
{
    return std::find(Elements.begin(), Elements.end(), element) != Elements.end();
}

TBeanPtr TElementGrid::StepSelection(int key)
{
    // The row handed to the callback counts one higher than the model's: 1 stands for the model's
    // row 0.
    HandleGridNavigationKey(key, *Grid, m_selectedId, [this](int row) {
        m_selectedId = Grid->Model->ShownId(row - 1);
        Grid->Model->SetSelectedId(m_selectedId);
    });
    return SelectedElement();
}

void TElementGrid::DeleteElement()
{
    TBeanPtr element = SelectedElement();
    if (!element) {
        if (!NoSelectionMessage.isEmpty())
            MainServices().ShowInfo(NoSelectionMessage);
        return;
    }
    if (DeleteRefusal) {
        const QString refusal = DeleteRefusal(*element);
        if (!refusal.isEmpty()) {
            MainServices().ShowInfo(refusal);
            return;
        }
    }
    if (DeleteQuestion && MainServices().AskYesNo(DeleteQuestion(*element)) != mrYes)
        return;
    // A stored element is deleted with the document; a new one was never stored.
    if (element->Id > 0)
        element->Deleted = true;
    else
        Elements.erase(std::find(Elements.begin(), Elements.end(), element));
    // Reset before ElementChanged, whose Refill would otherwise select the id just removed.
    m_selectedId = 0;
    ElementChanged();
    if (!DeletedMessage.isEmpty())
        MainServices().ShowToast(DeletedMessage);
}

// With ids 7 and -1, element 7 stays, marked Deleted, and -1 is dropped. Refilling the grid and
// running OnChanged are left to the caller.
void TElementGrid::RemoveAllElements()
{
    TBeanList kept;
    for (const TBeanPtr &element : Elements)
        if (element->Id > 0) {
            element->Deleted = true;
            kept.push_back(element);
        }
    Elements = kept;
    Changed = true;
}

void TElementGrid::ElementChanged()
{
    Changed = true;
    Refill();
    if (OnChanged)
        OnChanged();
}

// The model receives raw pointers that Elements keeps alive, so it has to be refilled after an
// element leaves the list.
void TElementGrid::Refill()
{
    std::vector<TBean *> shown;
    for (const TBeanPtr &element : Elements)
        if (!element->Deleted || (ShowsRemoved && ShowsRemoved(*element)))
            shown.push_back(element.get());
    Grid->Model->SetBeans(std::move(shown));
    Grid->Model->SetSelectedId(m_selectedId != 0 ? m_selectedId : -1);
    Grid->UpdateStrips();
}

// Without direct save, SaveBean copies the values into the grid's element and skips the store;
// OnSaved then reports the confirmation.
void PrepareElementEditor(TBeanEditFrame &editor, std::function<void()> confirmed)
{
    editor.SetDirectSave(false);
    editor.UpdateButtonCaptions();
    editor.OnSaved = std::move(confirmed);
}

void OpenElementEditor(TElementGrid *grid, TBeanEditFrame *editor, int elementFrame, const TBeanPtr &element,
                       std::function<void()> confirmed)
{
    if (editor)
        PrepareElementEditor(*editor, std::move(confirmed));
    MainServices().OpenChildFrame(elementFrame);
    if (!editor) {
        // With no editor given, the frame just opened is looked up as the top one. If it is not a
        // bean editor, nothing is bound and `confirmed` never runs.
        editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        PrepareElementEditor(*editor, std::move(confirmed));
    }
    // An element of the document: "<<" and ">>" walk the grid's elements.
    editor->ListFrame = nullptr;
    // False for an element being added, which is not in the list until it is confirmed.
    editor->EditExisting = grid->HoldsElement(element);
    // ElementConfirmed is bound to one element, so OnSaved is replaced at each successful step;
    // otherwise a save would test the Modified flag of the element left behind. The lambda holds
    // plain pointers, so grid and editor must outlive its use.
    editor->StepOwnerRecord = [grid, editor](int key) -> TBeanPtr {
        TBeanPtr next = grid->StepSelection(key);
        if (next)
            editor->OnSaved = grid->ElementConfirmed(next);
        return next;
    };
    if (grid->PrepareEditor)
        grid->PrepareEditor(*editor);
    editor->ShowBean(element);
    MainServices().UpdateRecordNavigation();
}
