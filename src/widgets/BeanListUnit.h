#pragma once

// The base of every list screen: a grid of beans with the filter row, sorting
// by header click, the column chooser, three width modes, and "Dodaj",
// "Edytuj" and "Usuń", which open the list's editor as a child panel and keep
// the grid in step after the editor saved. The selection is kept by id across
// refills, never by row.
//
// TBeanListFrameOf<T> holds the list of one bean class; a list screen then
// only declares its columns (InitColumns), loads its beans (FetchBeans) and
// names its editor and its delete:
//
//   class TCarListFrame : public TBeanListFrameOf<TCar>
//   {
//       void InitColumns() override
//       {
//           SetColumns({RowNumberColumn(), Text("Numer", 120, [](const TCar &c) { return c.reg_number; }),
//                       Number("Masa [Mg]", 90, 4, [](const TCar &c) { return c.mass; }).Sum()});
//       }
//       void FetchBeans() override { Beans = Dao().GetCars(...); }
//   };

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeansUtils.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QPointer>
#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class TBeanEditFrame;
class TBeanGrid;

// A drop-down arrow on the right edge of a button, opening the menu it
// holds (arrow->menu()); a child of the button, so it moves and hides with
// it. PlaceDropDownArrow fits it again after the button changed its size.
QToolButton *AttachDropDownArrow(QPushButton *button);
void PlaceDropDownArrow(QToolButton *arrow);

// Lists with this many beans or more keep the order they were loaded in
// until the user sorts them.
inline constexpr int ResortLimit = 1000;

class TBeanListFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TBeanListFrame(QWidget *parent = nullptr);
    ~TBeanListFrame() override;

    QFrame *CaptionPanel = nullptr;
    QLabel *CaptionLabel = nullptr;
    TBeanGrid *BeanGrid = nullptr;
    QProgressBar *LoadProgress = nullptr;
    QPushButton *AddBeanBtn = nullptr;
    QPushButton *EditBeanBtn = nullptr;
    QPushButton *DeleteBeanBtn = nullptr;
    // The drop-down arrow on "Dodaj" (AddBeanMenu makes it).
    QToolButton *AddBeanMenuBtn = nullptr;
    QFrame *BeanFilter = nullptr;
    QLabel *LFiltr = nullptr;
    QPushButton *ClearBeanFilter = nullptr;
    QToolButton *ColumnChooseBtn = nullptr;
    QMenu *ColumnChooseMenu = nullptr;
    QToolButton *FilterTypeChooseBtn = nullptr;
    QMenu *FilterTypeMenu = nullptr;
    QPushButton *ExpandGridBtn = nullptr;
    QPushButton *CollapseGridBtn = nullptr;

    // 0 natural width, 1 half-way, 2 full width.
    int WidthMode = 0;
    int MinRows = 5;
    int MaxRows = 25;
    int ChooserExtraHeight = 0;
    int TopExtraHeight = 0;
    bool CustomAddMode = false;
    TColumnConfigArray Columns;
    int SelectedId = -1;
    int IdColumn = 0;
    // The frame number of the list's editor.
    int EditorKind = -1;
    TBeanPtr SelectedBean;
    bool Refilling = false;
    // The grid row of SelectedId (the first data row is 1); 0 when none.
    int SelectedRow = 0;
    bool SelectionColumnOn = false;
    int SelectionColumn = -1;
    bool HasNumberRangeFilter = false;
    QList<int> ChooserColumnMap;

    void SetCaption(const QString &caption);
    // A drop-down on "Dodaj" whose first item, "Wprowadź dane", adds as the
    // plain click does; a list adds its other ways of adding to it.
    QMenu *AddBeanMenu();

    // Handlers of the buttons and the grid.
    virtual void BeanGridDblClickCell(int row, int column);
    virtual void AddBeanBtnClick();
    virtual void EditBeanBtnClick();
    virtual void ClearBeanFilterClick(bool fromClick);
    virtual void DeleteBeanBtnClick();
    virtual void FilterTypeChooseBtnItemCheckClick(int index, bool checked);
    virtual void OpenEditor(const TBeanPtr &bean, bool replace);
    virtual void FillGrid();
    virtual void AfterAdd();
    virtual void AfterEdit();
    virtual void AfterDelete();
    virtual void FetchBeans() {}
    virtual void BeforeLoad() {}
    virtual void CustomAdd() {}
    // Texts of columns 1 on for the columns that declare no source; the base: the id.
    virtual QStringList GetRowTexts(const TBean &bean);
    // Bit n: column n carries hints.
    virtual quint32 BalloonColumns() { return 0; }
    virtual QStringList GetBalloonTitles(const TBean &) { return {}; }
    virtual QStringList GetBalloonTexts(const TBean &) { return {}; }
    virtual bool HasFilterRow() { return true; }
    virtual int FilterEditorType(int column);
    virtual TGridEditLink *FilterEditLink(int column);
    // Before a pop-up filter editor opens: the number range gets 0 to the
    // column's largest value, the value list the column's values.
    virtual void PrepareFilterEditLink(int column, TGridEditLink *link);
    virtual TExtraSearchColumns GetExtraSearchColumns() { return {}; }
    // 0 nothing selected, 1 the delete question, 2 deleted.
    virtual QString GetListMessage(int kind);
    virtual void ApplyFilter(int column, const QString &text);
    virtual void FilterCallback(TGridFilter &, bool &) {}
    // Bit n: column n is a yes/no column shown as a check box.
    virtual quint32 CheckBoxColumns() { return 0; }
    virtual void LayoutGrid();
    virtual int GridWidth();
    virtual void PlaceButtons();
    virtual void InitColumns();
    virtual void AfterResize() { LayoutGrid(); }
    virtual bool CanAdd() { return true; }
    virtual bool CanEdit() { return true; }
    virtual void BeforeAdd() {}
    virtual bool LastRowIsNew();

    void InitFrame() override;
    void ResetFrame() override;
    void AfterPlaced() override;
    void AdjustHeight() override;
    void AdjustWidth() override;

    void BuildColumns();
    TColumnConfigArray GetColumns() const { return Columns; }
    void SetColumns(TColumnConfigArray columns);
    void SetRowRange(int minRows, int maxRows);
    void SetChooserExtraHeight(int height) { ChooserExtraHeight = height; }
    void SetTopExtraHeight(int height) { TopExtraHeight = height; }
    // Call before SetColumns.
    void SetSelectionColumn(bool on) { SelectionColumnOn = on; }
    void SetCustomAdd(bool on) { CustomAddMode = on; }
    // The selection column's header box shows unticked again.
    void ClearSelectAll() { m_selectAllChecked = false; }
    void SetColumnWidth(int column, int width);
    void SetEditorPanel(int kind) { EditorKind = kind; }
    int ButtonsLeft();
    // What the buttons right of the grid take, from ButtonsLeft() to the right edge of the
    // widest (or of the last of those placed side by side), as PlaceButtons puts them.
    int ButtonColumnWidth();
    static QString YesNoText(bool flag);
    bool DateFilterAsRange() const;
    bool MassFilterAsRange() const;
    bool CodeFilterAsList() const;
    bool EntityFilterAsList() const;
    bool DepartmentFilterAsList() const;

    // Grid events. Rows are grid rows: the first data row is 1.
    void BeanGridClickCell(int row, int column);
    // True when the key was handled (Enter edits; arrows, Home and End move).
    bool BeanGridKeyDown(int key);
    void BeanGridHeaderClickCell(int column);
    // Moves the selection as a key would (the editors' previous and next).
    void NavigateSelection(int key);
    void ColumnChooseBtnItemCheckClick(int index, bool checked);
    void ExpandGridBtnClick();
    void CollapseGridBtnClick();

    // The list the grid shows (TBeanListFrameOf keeps it).
    virtual int ListBeanCount() const { return 0; }
    virtual TBeanPtr ListBeanAt(int) const { return {}; }
    virtual void AppendListBean(const TBeanPtr &) {}
    virtual void RemoveListBean(const TBeanPtr &) {}
    TBeanPtr ListBeanWithId(int id) const;

    // The editor last opened by this list.
    TBeanEditFrame *Editor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opened as a child panel the list is a chooser.
    bool IsChooserPlacement() const;
    // The chooser's "Wybierz", which glows once a row is clicked, and "Wróć",
    // which closes the panel; the caller shows and places them.
    QPushButton *NewChooseButton(std::function<void()> choose);
    QPushButton *NewBackButton();
    void ClearGrid();
    void UpdateFilterCount();
    void ScrollToSelected();

private:
    void BuildFilterTypeMenu();
    void FillColumnChooser();
    void DropDateFiltersOutsideRange();
    QList<QAction *> m_filterTypeItems;
    QPointer<TBeanEditFrame> m_editor;
    bool m_selectAllChecked = false;
};

// The list screen of one bean class.
template <typename T> class TBeanListFrameOf : public TBeanListFrame
{
public:
    using TBeanListFrame::TBeanListFrame;

    TBeanListOf<T> Beans;
    // Deletes a bean (the facade's delete); with it set "Usuń" asks, deletes and refreshes.
    std::function<void(T &)> Delete;

    std::shared_ptr<T> Selected() const { return std::static_pointer_cast<T>(SelectedBean); }

    int ListBeanCount() const override { return int(Beans.size()); }
    TBeanPtr ListBeanAt(int index) const override { return Beans[std::size_t(index)]; }
    void AppendListBean(const TBeanPtr &bean) override { AppendBean(Beans, std::static_pointer_cast<T>(bean)); }
    void RemoveListBean(const TBeanPtr &bean) override
    {
        if (IndexOfBeanId(Beans, bean->Id) >= 0)
            DeleteFromBeanList(Beans, std::static_pointer_cast<T>(bean));
    }

    // A new bean for the editor.
    void BeforeAdd() override { SelectedBean = std::make_shared<T>(); }

    void DeleteBeanBtnClick() override
    {
        TBeanListFrame::DeleteBeanBtnClick();
        if (!Delete || !SelectedBean)
            return;
        if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
            return;
        Delete(*Selected());
        MainServices().ShowToast(GetListMessage(2));
        AfterDelete();
    }

protected:
    template <typename F> static TColumnConfig Text(const QString &caption, int width, F text)
    {
        return TextColumn<T>(caption, width, text);
    }
    template <typename F> static TColumnConfig Number(const QString &caption, int width, int decimals, F number)
    {
        return NumberColumn<T>(caption, width, decimals, number);
    }
    template <typename F> static TColumnConfig Date(const QString &caption, int width, F date, bool withTime = false)
    {
        return DateColumn<T>(caption, width, date, withTime);
    }
    template <typename F> static TColumnConfig Flag(const QString &caption, int width, F flag)
    {
        return FlagColumn<T>(caption, width, flag);
    }
};
