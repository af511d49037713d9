/*
 * Shows the cards handed over by a card list with a tick box each, and passes them on to the print
 * panel, either for printing or for saving as PDF files. The caller fills the offered list through
 * SetKeoPdfExportList before it opens the panel. The ticks live in the cards' own Selected flags,
 * which are cleared on each reset and read again when a button is pressed. Both buttons fill the
 * shared print request and then open the print panel. TCardSelectionButtons holds the buttons and
 * their layout apart from the card type, so another list can use them.
 */
#include "KeoPdfExportUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "FrameNumbers.h"
#include "PrintKeoUnit.h"
#include "ProgramUtils.h"

#include <QFileDialog>
#include <QPushButton>
#include <QStyle>

namespace {

// One list for the whole program, so it can be set before the panel exists.
TKeoList &OfferedCards()
{
    static TKeoList cards;
    return cards;
}

} // namespace

QString TKeoPdfExportFrame::LastFolder;

void SetKeoPdfExportList(const TKeoList &cards)
{
    OfferedCards() = cards;
}

// Answers a reference to the stored function, so a caller can put another chooser in place of the
// dialog.
std::function<std::optional<QString>(const QString &start)> &KeoPdfFolderChooser()
{
    static std::function<std::optional<QString>(const QString &)> chooser =
        [](const QString &start) -> std::optional<QString> {
        const QString folder =
            QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Wybierz folder do zapisu"), start);
        // The dialog reports a cancel as an empty string; it becomes nullopt, which
        // SaveAllBtnClick takes as a silent stop.
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
    return chooser;
}

// The buttons are children of the list's main panel, which deletes them with itself. The list must
// be built up to its own add, edit and delete buttons before this runs, as they are hidden here.
TCardSelectionButtons::TCardSelectionButtons(TBeanListFrame &list)
{
    auto button = [&list](const QString &caption) {
        auto *b = new QPushButton(caption, list.MainPanel);
        SetTag(b, 1);
        b->resize(150, 30);
        return b;
    };
    PrintAllBtn = button(QStringLiteral("Drukuj..."));
    SaveAllBtn = button(QStringLiteral("Zapisz jako pliki PDF"));
    CloseBtn = button(QStringLiteral("Zamknij"));
    IconCloseBtn = new QPushButton(list.MainPanel);
    SetTag(IconCloseBtn, 2);
    IconCloseBtn->setIcon(list.style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    IconCloseBtn->setFlat(true);
    IconCloseBtn->resize(32, 32);
    for (QPushButton *close : {CloseBtn, IconCloseBtn})
        QObject::connect(close, &QPushButton::clicked, &list, [] { MainServices().CloseChildFrame(); });
    for (QPushButton *inherited : {list.AddBeanBtn, list.EditBeanBtn, list.DeleteBeanBtn})
        inherited->hide();
}

// Uses the grid's place and the list's width, so it has to run again after either changes.
void TCardSelectionButtons::Place(TBeanListFrame &list) const
{
    PrintAllBtn->move(list.ButtonsLeft(), 60);
    SaveAllBtn->move(list.ButtonsLeft(), 100);
    CloseBtn->move(list.ButtonsLeft(), list.BeanGrid->y() + list.BeanGrid->height() - CloseBtn->height());
    IconCloseBtn->move(list.width() - IconCloseBtn->width() - 5, 5);
}

void TCardSelectionButtons::Widen(TBeanListFrame &list) const
{
    // Room for the wide buttons right of the grid.
    list.resize(std::max(list.width(), list.ButtonsLeft() + SaveAllBtn->width() + 30), list.height());
    // The close icon hangs on the right edge, so the buttons are placed after the resize. The list
    // is widened when needed but not narrowed.
    Place(list);
}

// The list base is named first in the class and so is constructed first; the buttons' constructor
// needs its MainPanel.
TKeoPdfExportFrame::TKeoPdfExportFrame(QWidget *parent)
    : TBeanListFrameOf<TKeo>(parent), TCardSelectionButtons(static_cast<TBeanListFrame &>(*this))
{
    SetSelectionColumn(true);
    connect(PrintAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintAllBtnClick(); }); });
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveAllBtnClick(); }); });
}

void TKeoPdfExportFrame::InitFrame()
{
    TBeanListFrameOf<TKeo>::InitFrame();
    SetRowRange(5, 20);
}

void TKeoPdfExportFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KEO w oddziale"));
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 30);
    number.Alignment = Qt::AlignCenter;
    SetColumns({number,
                Text(QStringLiteral("Nr karty"), 135, [](const TKeo &card) { return card.number.text(); })
                    .Order(&CompareTextNoCase),
                Text(QStringLiteral("Kod odpadu"), 124,
                     [](const TKeo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); })});
}

void TKeoPdfExportFrame::FetchBeans()
{
    Beans = OfferedCards();
}

// The cards are shared with the list that offered them, so ticks from an earlier opening would
// still be set. They are cleared before the base resets the frame.
void TKeoPdfExportFrame::ResetFrame()
{
    // Nothing is ticked when the list shows.
    for (const TKeoPtr &card : OfferedCards())
        card->Selected = false;
    ClearSelectAll();
    TBeanListFrameOf<TKeo>::ResetFrame();
}

QStringList TKeoPdfExportFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &card = static_cast<const TKeo &>(bean);
    return {QString(), card.wastecode ? card.wastecode->GetDisplayName() : QString()};
}

QStringList TKeoPdfExportFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &card = static_cast<const TKeo &>(bean);
    return {QString(), card.wastecode ? card.wastecode->GetDescription() : QString()};
}

void TKeoPdfExportFrame::PlaceButtons()
{
    // The base places its own controls first; the selection buttons then go by the grid's final
    // position.
    TBeanListFrameOf<TKeo>::PlaceButtons();
    Place(*this);
}

void TKeoPdfExportFrame::AdjustWidth()
{
    TBeanListFrameOf<TKeo>::AdjustWidth();
    Widen(*this);
}

// False for an empty list too, so both buttons then answer with the "nothing chosen" message.
bool TKeoPdfExportFrame::AnyTicked() const
{
    return std::any_of(Beans.begin(), Beans.end(), [](const TKeoPtr &card) { return card->Selected; });
}

void TKeoPdfExportFrame::PrintAllBtnClick()
{
    if (!AnyTicked()) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    // Disabled while the panel is being opened, so a second click can't start another request.
    PrintAllBtn->setEnabled(false);
    TKeoPrintRequest &request = KeoPrintRequest();
    // The request is shared, so it is set back to its defaults first: a folder or mode from an
    // earlier use would otherwise stay.
    request = TKeoPrintRequest();
    request.Mode = kpmCards;
    // The whole list goes along, ticked or not; the Selected flags tell the cards apart.
    request.Cards = Beans;
    MainServices().OpenChildFrame(fnPrintKeoFrame);
    PrintAllBtn->setEnabled(true);
}

void TKeoPdfExportFrame::SaveAllBtnClick()
{
    if (!AnyTicked()) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    // Three outcomes: nullopt is a cancel and ends quietly, a blank folder gets a message, another
    // text is used as it stands.
    const std::optional<QString> folder = KeoPdfFolderChooser()(LastFolder);
    if (!folder)
        return;
    if (folder->trimmed().isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać folder do zapisu"));
        return;
    }
    // Remembered only after both checks, so a cancelled or blank choice keeps the earlier start
    // folder.
    LastFolder = *folder;
    TKeoPrintRequest &request = KeoPrintRequest();
    request = TKeoPrintRequest();
    request.Mode = kpmPdfFiles;
    request.Cards = Beans;
    request.Folder = *folder;
    MainServices().OpenChildFrame(fnPrintKeoFrame);
}
