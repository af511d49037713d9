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

std::function<std::optional<QString>(const QString &start)> &KeoPdfFolderChooser()
{
    static std::function<std::optional<QString>(const QString &)> chooser =
        [](const QString &start) -> std::optional<QString> {
        const QString folder =
            QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Wybierz folder do zapisu"), start);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
    return chooser;
}

TKeoPdfExportFrame::TKeoPdfExportFrame(QWidget *parent) : TBeanListFrameOf<TKeo>(parent)
{
    SetSelectionColumn(true);
    auto button = [this](const QString &caption, int width) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->resize(width, 30);
        return b;
    };
    PrintAllBtn = button(QStringLiteral("Drukuj..."), 150);
    SaveAllBtn = button(QStringLiteral("Zapisz jako pliki PDF"), 150);
    CloseBtn = button(QStringLiteral("Zamknij"), 150);
    IconCloseBtn = new QPushButton(MainPanel);
    SetTag(IconCloseBtn, 2);
    IconCloseBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    IconCloseBtn->setFlat(true);
    IconCloseBtn->resize(32, 32);
    connect(PrintAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintAllBtnClick(); }); });
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveAllBtnClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    for (QPushButton *inherited : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        inherited->hide();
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
    TBeanListFrameOf<TKeo>::PlaceButtons();
    PrintAllBtn->move(ButtonsLeft(), 60);
    SaveAllBtn->move(ButtonsLeft(), 100);
    CloseBtn->move(ButtonsLeft(), BeanGrid->y() + BeanGrid->height() - CloseBtn->height());
    IconCloseBtn->move(width() - IconCloseBtn->width() - 5, 5);
}

void TKeoPdfExportFrame::AdjustWidth()
{
    TBeanListFrameOf<TKeo>::AdjustWidth();
    // Room for the wide buttons right of the grid.
    resize(std::max(width(), ButtonsLeft() + SaveAllBtn->width() + 30), height());
    PlaceButtons();
}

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
    PrintAllBtn->setEnabled(false);
    TKeoPrintRequest &request = KeoPrintRequest();
    request = TKeoPrintRequest();
    request.Mode = kpmCards;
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
    const std::optional<QString> folder = KeoPdfFolderChooser()(LastFolder);
    if (!folder)
        return;
    if (folder->trimmed().isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać folder do zapisu"));
        return;
    }
    LastFolder = *folder;
    TKeoPrintRequest &request = KeoPrintRequest();
    request = TKeoPrintRequest();
    request.Mode = kpmPdfFiles;
    request.Cards = Beans;
    request.Folder = *folder;
    MainServices().OpenChildFrame(fnPrintKeoFrame);
}
