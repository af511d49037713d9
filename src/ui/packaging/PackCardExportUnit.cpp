/*
 * Lists the packaging cards of the current department and period and writes each ticked one to its
 * own Excel file in a chosen folder. FetchBeans fills the list and exchanges the card types for
 * those of the period's year. SaveAllBtnClick walks the same list, loads a card's elements just
 * before exporting it, and counts the files that really appeared or changed. The last folder and
 * the folder chooser live in function statics handed out by reference, so they outlast the frame.
 */
#include "PackCardExportUnit.h"

#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PackCardListUnit.h"
#include "PackCardUnit.h"
#include "ServicesDao.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>

namespace {

// The folder chosen last, kept while the program runs.
QString &LastPackCardFolder()
{
    static QString folder;
    return folder;
}

} // namespace

// Returns the chooser itself by reference, so a caller can assign another function in place of the
// dialog. It receives the last folder and answers with the new one; an empty string means that
// none was chosen.
std::function<QString(const QString &)> &PackCardFolderChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &last) {
        return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Wybierz folder do zapisu"), last);
    };
    return chooser;
}

// The noun in the accusative, as it follows "Zapisano": 1 gives "kartę", 3 gives "karty", 0 and 5
// give "kart".
QString PackCardsWord(int count)
{
    if (count == 1)
        return QStringLiteral("kartę");
    return count >= 2 && count <= 4 ? QStringLiteral("karty") : QStringLiteral("kart");
}

TPackCardExcelExportFrame::TPackCardExcelExportFrame()
{
    SaveAllBtn = new QPushButton(QStringLiteral("Zapisz jako pliki Excel"), MainPanel);
    SaveAllBtn->setObjectName(QStringLiteral("SaveAllBtn"));
    SaveAllBtn->resize(180, 30);
    CloseBtn = new QPushButton(QStringLiteral("Zamknij"), MainPanel);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->resize(180, 30);
    for (QPushButton *button : {SaveAllBtn, CloseBtn})
        SetTag(button, 1);
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveAllBtnClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TPackCardExcelExportFrame::InitFrame()
{
    TBeanListFrameOf<TPackCard>::InitFrame();
    SetRowRange(8, 12);
    // Cards are only picked here, not edited, so the list's own editing buttons are hidden.
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->hide();
}

void TPackCardExcelExportFrame::InitColumns()
{
    SetCaption(QStringLiteral("Eksport kart ewidencji opakowań"));
    SetSelectionColumn(true);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Rodzaj"), 280,
                     [](const TPackCard &card) { return card.cardType ? card.cardType->name : QString(); }),
                Text(QStringLiteral("Typ"), 249,
                     [](const TPackCard &card) { return PackCardKindText(card.cardKind).toLower(); })});
}

void TPackCardExcelExportFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    const int department = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
    // Kind 5: every kind.
    ConnectedDao().GetPackCards(department, context.CurrentPeriod, 5, Beans);
    TPackCardTypeList types;
    // Without a current period the year asked for is 0.
    ConnectedDao().GetPackFeesOfYear(context.CurrentPeriod ? PeriodYear(*context.CurrentPeriod) : 0, true, types);
    // Each card is pointed at the year's type object with the same Id, which the name column then
    // reads. A card without a type, or whose type is not in the year's list, keeps what it has.
    for (const TPackCardPtr &card : Beans) {
        if (!card->cardType)
            continue;
        const auto found = std::find_if(types.begin(), types.end(), [&card](const TPackCardTypePtr &type) {
            return type->Id == card->cardType->Id;
        });
        if (found != types.end())
            card->cardType = *found;
    }
}

void TPackCardExcelExportFrame::AdjustWidth()
{
    TBeanListFrameOf<TPackCard>::AdjustWidth();
    // Only a child placement is resized: the button column's left edge plus 180 for the button and
    // 30 of margin.
    if (PlacementMode == PlacementChild)
        resize(ButtonsLeft() + SaveAllBtn->width() + 30, height());
}

void TPackCardExcelExportFrame::PlaceButtons()
{
    TBeanListFrameOf<TPackCard>::PlaceButtons();
    // Until the button exists, only the base class's buttons are placed.
    if (!SaveAllBtn)
        return;
    SaveAllBtn->move(ButtonsLeft(), 60);
    CloseBtn->move(ButtonsLeft(), 100);
}

void TPackCardExcelExportFrame::SaveAllBtnClick()
{
    // Counted before the folder is asked for, so an empty selection ends without a dialog.
    const int chosen =
        int(std::count_if(Beans.begin(), Beans.end(), [](const TPackCardPtr &card) { return card->Selected; }));
    if (chosen == 0) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych kart"));
        return;
    }
    const QString folder = PackCardFolderChooser()(LastPackCardFolder());
    // A cancelled choice leaves the remembered folder untouched.
    if (folder.isEmpty())
        return;
    LastPackCardFolder() = folder;
    // Disabled during the loop so that a second click cannot start another export.
    SaveAllBtn->setEnabled(false);
    int written = 0;
    for (std::size_t i = 0; i < Beans.size(); ++i) {
        const TPackCardPtr &card = Beans[i];
        if (!card->Selected)
            continue;
        ConnectedDao().LoadPackCardElements(*card);
        // The number is the card's position in the whole list, not among the ticked ones: ticking
        // the first and fourth rows gives packcard0.xlsx and packcard3.xlsx.
        const QString file = QDir(folder).filePath(QStringLiteral("packcard%1.xlsx").arg(i));
        // The export asks before it replaces a file; a refused or failed one
        // is not counted.
        const QFileInfo before(file);
        // The time is read before the export and stays invalid when there is no file yet.
        // Afterwards a new file counts at once, while an existing one counts only if its time
        // moved: 10:00 before and after means it was not replaced. A second QFileInfo is used
        // because the first may hold cached data.
        const QDateTime stamp = before.exists() ? before.lastModified() : QDateTime();
        ExportPackagingCardSheet(*card, file, false);
        const QFileInfo after(file);
        if (after.exists() && (!stamp.isValid() || after.lastModified() != stamp))
            ++written;
    }
    SaveAllBtn->setEnabled(true);
    // Reports the files written, which can be fewer than the cards ticked.
    MainServices().ShowInfo(QStringLiteral("Zapisano ") + QString::number(written) + QLatin1Char(' ') +
                            PackCardsWord(written) + QStringLiteral(" w folderze ") + folder);
}
