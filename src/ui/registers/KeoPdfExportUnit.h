#pragma once

// Child panel 98: the cards of the department's list with a box each; the
// ticked ones are printed, or saved each into a PDF file of its own, with
// the options of panel 91.

#include "BeanListUnit.h"

#include <functional>
#include <optional>

class QPushButton;

// The buttons of a panel that prints the ticked cards of its list or saves
// each into a PDF file: "Drukuj...", "Zapisz jako pliki PDF", "Zamknij" and
// the close icon (both close the panel); the list's own buttons are hidden.
struct TCardSelectionButtons
{
    explicit TCardSelectionButtons(TBeanListFrame &list);
    QPushButton *PrintAllBtn = nullptr;
    QPushButton *SaveAllBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    QPushButton *IconCloseBtn = nullptr;
    // Right of the grid, "Zamknij" level with its bottom, the icon in the corner.
    void Place(TBeanListFrame &list) const;
    // The panel as wide as the buttons need.
    void Widen(TBeanListFrame &list) const;
};

// The cards the card list offers (before it opens panel 98).
void SetKeoPdfExportList(const TKeoList &cards);
// The folder for the PDF files, starting at `start`: nothing when the user
// cancels, the folder chosen (maybe empty) otherwise.
std::function<std::optional<QString>(const QString &start)> &KeoPdfFolderChooser();

class TKeoPdfExportFrame : public TBeanListFrameOf<TKeo>, public TCardSelectionButtons
{
public:
    explicit TKeoPdfExportFrame(QWidget *parent = nullptr);
    // The folder chosen last, kept while the program runs.
    static QString LastFolder;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    quint32 BalloonColumns() override { return 1u << 2; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void PlaceButtons() override;
    void AdjustWidth() override;
    void EditBeanBtnClick() override {}

    // "Drukuj...".
    void PrintAllBtnClick();
    // "Zapisz jako pliki PDF".
    void SaveAllBtnClick();

private:
    bool AnyTicked() const;
};
