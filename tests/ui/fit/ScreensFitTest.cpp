// Every finished screen, opened through its menu in the running program on the sample database,
// fits a window of 1366 x 768: no control lies outside the window and no text is cut.
#include "ApplicationSettingsUnit.h"
#include "BdoCommunalReportElementUnit.h"
#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "BdoKpokEvidenceListUnit.h"
#include "BdoPszokCollectUnit.h"
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CarDismantlingUnit.h"
#include "CarUnit.h"
#include "CommunalEditUnit.h"
#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "CommunalSortingUnit.h"
#include "ContractUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "Dpo18Unit.h"
#include "DpoListUnit.h"
#include "FeeBigCauldronListUnit.h"
#include "FeeMenuUnits.h"
#include "FeeSubstanceListUnit.h"
#include "FpomUnit.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "GridUtils.h"
#include "KekosDoseUnit.h"
#include "KekosElementUnit.h"
#include "KekosProbeUnit.h"
#include "KekosUnit.h"
#include "KeoCommunalCollectedUnit.h"
#include "KeoCommunalDepMoveOutUnit.h"
#include "KeoCommunalDepZSEiEMoveOutUnit.h"
#include "KeoCommunalKpoUnit.h"
#include "KeoCommunalMoveOutCollectUnit.h"
#include "KeoCommunalProcessingElementUnit.h"
#include "KeoCommunalProcessingUnit.h"
#include "KeoCommunalReceivedKpoUnit.h"
#include "KeoElementCommunityUnit.h"
#include "KeoElementFpom2Unit.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "KepUnit.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "NavigationUnit.h"
#include "OzbUnit.h"
#include "PackDpoUnit.h"
#include "PackFeeUnit.h"
#include "PackSettingsUnit.h"
#include "PageMenuFrameUnit.h"
#include "ProcessingSchemeUnit.h"
#include "PszokCollectUnit.h"
#include "PszokReportListUnit.h"
#include "ScrapUnit.h"
#include "ScreenFixture.h"
#include "SoilUnit.h"
#include "WarningDialogUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "WeightListUnit.h"
#include "WeightUnit.h"

#include "ContextSelectorsUnit.h"
#include "DpoBdoUnit.h"
#include "DpoToBeSetListUnit.h"
#include "DpuListUnit.h"
#include "DpuUnit.h"
#include "KezseieProcessingUnits.h"
#include "KezseieUnit.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The path of a widget for the message: its object names, or its class.
QString WidgetName(const QWidget *widget)
{
    // A widget without an object name is told by its class, and buttons and labels add their text
    // in quotes, a label's cut to 40 characters. A button called SaveBtn with the text "Zapisz"
    // gives SaveBtn "Zapisz". The name is part of the fault text, by which CheckEveryPage tells
    // one fault from another.
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        name += QStringLiteral(" \"") + label->text().left(40) + QLatin1Char('"');
    return name;
}

// Tells whether the widget belongs to scrolled content, which may rightly be larger than the
// window.
bool InsideScrolledArea(const QWidget *widget, const QWidget *top)
{
    // Climbs through the ancestors below top. An ancestor counts when its parent is a scroll area,
    // which holds for a viewport, or when it is itself a QScrollArea. A direct child of another
    // kind of scroll area, such as a table view, is not taken as scrolled and is still measured.
    // The climb stops at top, so a scroll box around the whole frame does not excuse the frame's
    // controls.
    for (const QWidget *w = widget->parentWidget(); w && w != top; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) || w->inherits("QScrollArea"))
            return true;
    return false;
}

// What is cut on the frame shown: controls outside the window, button and label texts wider
// than their control, grid header captions that do not fit their cells.
QStringList CutControls(QWidget &window, QWidget &frame)
{
    // Each widget goes through three questions in turn: does it lie within the window, does it lie
    // within its holders, does its text fit. A control that fails one of the first two is reported
    // once and its text is not measured, while a grid header can add a fault for each of its
    // cells.
    QStringList faults;
    const QRect inside = window.rect();
    for (QWidget *widget : frame.findChildren<QWidget *>()) {
        // isVisibleTo asks whether the widget would show if the window did, so controls on hidden
        // pages and panels drop out here. A test that wants a hidden field measured has to bring
        // it up first.
        if (!widget->isVisibleTo(&window) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (InsideScrolledArea(widget, &frame))
            continue;
        // Positions are turned into the window's coordinates, since a widget's own position counts
        // from its parent and could not be compared with the window's rectangle.
        const QRect at(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // Panels and other containers may overrun the window without a fault; what counts is
        // whether a button or label in them does.
        if (!inside.contains(at) && (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget))) {
            faults << QStringLiteral("outside the window: %1 at %2,%3 %4x%5")
                          .arg(WidgetName(widget))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height());
            continue;
        }
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget)) {
            // Inside the window but cut by the panel or box that holds it.
            const QWidget *cutBy = nullptr;
            // Climbs from the parent to the frame, the frame included, and stops at the first
            // holder that does not contain the whole control. A button 100 wide at x 250 in a box
            // 300 wide covers 250 to 349 while the box ends at 299, so that box is named in the
            // fault even when the window itself has room.
            for (const QWidget *holder = widget->parentWidget(); holder && !cutBy; holder = holder->parentWidget()) {
                if (!holder->rect().contains(QRect(widget->mapTo(holder, QPoint(0, 0)), widget->size())))
                    cutBy = holder;
                if (holder == &frame)
                    break;
            }
            if (cutBy) {
                faults << QStringLiteral("outside %1 (%3x%4): %2 at %5,%6 %7x%8")
                              .arg(WidgetName(cutBy), WidgetName(widget))
                              .arg(cutBy->width())
                              .arg(cutBy->height())
                              .arg(widget->mapTo(cutBy, QPoint(0, 0)).x())
                              .arg(widget->mapTo(cutBy, QPoint(0, 0)).y())
                              .arg(widget->width())
                              .arg(widget->height());
                continue;
            }
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // A check box or radio button needs its mark beside the text; a push button its text.
            const bool marked = qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget);
            // The size hint of a marked button counts the mark and its gap. That of a push button
            // also holds the style's padding, which may be squeezed without cutting the text, so
            // just the text is measured, with 2 pixels to spare or the icon and 6 more. A text of
            // 80 pixels needs 82, or 102 with an icon of 16.
            const int needed = marked
                                   ? button->sizeHint().width()
                                   : button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) +
                                         (button->icon().isNull() ? 2 : button->iconSize().width() + 6);
            // One pixel is forgiven: for 82 needed a width of 81 passes and 80 is a fault. A
            // caption of several lines is left out, because its advance is measured as if it stood
            // on a single line.
            if (!button->text().isEmpty() && !button->text().contains(QLatin1Char('\n')) &&
                button->width() + 1 < needed)
                faults
                    << QStringLiteral("cut: %1 (%2 of %3 px)").arg(WidgetName(widget)).arg(button->width()).arg(needed);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Just plain text on one line can be judged by the width of the size hint. A wrapping
            // label grows in height instead, a picture has no text to cut, and rich text breaks
            // its lines by itself. Two pixels are forgiven: for a hint of 100 a width of 98 passes
            // and 97 is a fault.
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()) &&
                label->width() + 2 < label->sizeHint().width())
                faults << QStringLiteral("cut: %1 (%2 of %3 px)")
                              .arg(WidgetName(widget))
                              .arg(label->width())
                              .arg(label->sizeHint().width());
        } else if (auto *header = dynamic_cast<TGridHeader *>(widget)) {
            // The captions are measured in the weight the grid colours ask for, because bold text
            // is wider and may wrap into one more line than the plain font would show.
            QFont font = header->font();
            font.setBold(GridColors().HeaderBold);
            const QFontMetrics metrics(font);
            for (const THeaderCell &cell : header->VisibleCells()) {
                if (cell.Text.isEmpty() || Qt::mightBeRichText(cell.Text))
                    continue;
                // A margin of 3 pixels at the sides and 1 above and below is taken off, so a cell
                // of 60 x 40 leaves 54 x 38 for the text. A cell so narrow that nothing is left is
                // passed over.
                const QRect area = header->CellRect(cell).adjusted(3, 1, -3, -1);
                if (area.width() <= 0)
                    continue;
                // The text is wrapped at the words within the area. The result is wider than the
                // area when a single word does not fit, and higher when the words need more lines
                // than there is room for; either is a fault.
                const QRect needed = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, cell.Text);
                if (needed.width() > area.width() || needed.height() > area.height())
                    faults << QStringLiteral("header cut: \"%1\" (%2x%3 of %4x%5 px)")
                                  .arg(QString(cell.Text).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                                  .arg(needed.width())
                                  .arg(needed.height())
                                  .arg(area.width())
                                  .arg(area.height());
            }
        }
    }
    return faults;
}

// The fixture of the tests below. Faults are gathered in a list of the test and judged once at its
// end, so one run names them together with their places, while an ASSERT stops the test as soon as
// a screen it needs did not open. The settings file and added database rows are written before the
// start, the window size is set right after it.
class ScreensFit : public ScreenTest
{
protected:
    // The program started in a window of 1366 x 768.
    void StartFitted()
    {
        // The window is brought to its normal state before the size is set, since a maximised
        // window would not keep the size asked for. The settings must have been written by then,
        // as the company, department and period of a test are given through them.
        Start();
        form->showNormal();
        form->resize(1366, 768);
    }
    // The faults of every page of the frame's pagers, as the user turns them,
    // each added once.
    // "Oczyszczalnia" -> "Karty ewidencji KOŚ", the card's row and "Edytuj".
    TKekosFrame *EditKekosCard(int id)
    {
        // Answers null when the list did not open, when no row has the id, or when the editor on
        // top is of another class, so callers have to check it. It returns a value, and a function
        // that does so cannot use ASSERT itself.
        auto *list = dynamic_cast<TKekosListFrame *>(
            OpenFromMenu(QStringLiteral("Oczyszczalnia"), QStringLiteral("Karty ewidencji KOŚ")));
        if (!list)
            return nullptr;
        for (int row = 0; row < list->BeanGrid->Model->ShownCount(); ++row)
            if (list->BeanGrid->Model->ShownId(row) == id) {
                // The model counts its rows from 0 and the grid's click from 1: the card found at
                // row 0 is clicked as row 1.
                list->BeanGridClickCell(row + 1, 1);
                list->EditBeanBtn->click();
                return dynamic_cast<TKekosFrame *>(form->Navigator().TopFrame());
            }
        return nullptr;
    }
    // A communal card of the code in the current period, not stored: what an
    // entry editor needs of its card.
    static TKeoPtr UnsavedCommunalCard(const QString &wasteCode)
    {
        // The period is taken from the working context at this moment, so the program has to be
        // started in the wanted period before the card is made.
        auto card = std::make_shared<TKeo>();
        card->communal = true;
        card->period = WorkingContext().CurrentPeriod;
        // The code must match the whole text, spaces and asterisk included, as in "20 01 35*".
        // Without a match the card's code stays null.
        for (const TWasteCodePtr &code : CachedWasteCodeList())
            if (code->code == wasteCode)
                card->wastecode = code;
        return card;
    }
    // Measures the frame as it stands and then turns the pagers that are visible, one after
    // another. A pager that lies on a page not shown at the start is invisible again when its turn
    // comes, because the outer pager has been turned back by then. Tests whose pages have pagers
    // of their own therefore turn the outer page themselves and call this for each.
    void CheckEveryPage(TBaseFrame &frame, const QString &where, QStringList &faults)
    {
        // The place stands in front of the fault, so a control cut on two pages of one screen is
        // listed once, while the same control on two screens is listed for both.
        const auto check = [&] {
            for (const QString &fault : CutControls(*form, frame))
                if (!faults.contains(where + QStringLiteral(": ") + fault))
                    faults << where + QStringLiteral(": ") + fault;
        };
        // Layout requests wait in the event queue; without this a frame just opened would be
        // measured with the sizes it had before its layout.
        QApplication::processEvents();
        check();
        for (QTabWidget *pager : frame.findChildren<QTabWidget *>()) {
            if (!pager->isVisibleTo(form.get()))
                continue;
            // The page shown has already been measured, so it is skipped, and it is brought back
            // afterwards, because the tests go on clicking controls of the frame where they left
            // it.
            const int shown = pager->currentIndex();
            for (int page = 0; page < pager->count(); ++page)
                if (page != shown && pager->isTabVisible(page) && pager->isTabEnabled(page)) {
                    pager->setCurrentIndex(page);
                    QApplication::processEvents();
                    check();
                }
            pager->setCurrentIndex(shown);
        }
    }
};

} // namespace

// Goes through the menus as a user would, with no list of screens to keep: a new menu entry is
// measured as soon as it opens a screen. Editors that open from a list or a button are not reached
// this way and have tests of their own below.
TEST_F(ScreensFit, EveryFinishedScreenFitsA1366By768Window)
{
    AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    int screens = 0;
    QSet<const QWidget *> seen;
    for (int section : TopMenuOrder()) {
        QPushButton *top = form->TopMenu()->SectionButton(section);
        // A section that has no button, or whose button is hidden or disabled, cannot be opened by
        // the user and is passed over.
        if (!top || !top->isVisible() || !top->isEnabled())
            continue;
        const QString sectionName = top->text();
        top->click();
        // The list of buttons is copied, so the clicks within the loop cannot change what it runs
        // over.
        const QList<QPushButton *> buttons = form->Menus().Menu(section)->Buttons;
        for (QPushButton *left : buttons) {
            if (!left->isVisible() || !left->isEnabled())
                continue;
            // Each entry starts from the same state: the child frames closed, the section chosen
            // again, then the entry clicked.
            form->CloseAllChildFrames();
            top->click();
            left->click();
            QApplication::processEvents();
            TBaseFrame *frame = form->Navigator().TopFrame();
            // Entries that open nothing or a TUnavailableFrame have no finished screen to measure,
            // and a frame that several entries share is measured for the first of them.
            if (!frame || dynamic_cast<TUnavailableFrame *>(frame) || seen.contains(frame))
                continue;
            seen.insert(frame);
            ++screens;
            CheckEveryPage(*frame, sectionName + QStringLiteral(" › ") + left->text(), faults);
        }
    }
    form->CloseAllChildFrames();
    // A walk that opened hardly any screen would find no faults either; this bound makes it fail.
    EXPECT_GT(screens, 10);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The editors of the collection point's reports, which open from their list
// only: a new report of 2017 (the 2016 form) and of 2018 (the 2018 form) of
// "Sortownia Swarzędz".
TEST_F(ScreensFit, TheCollectionPointReportEditorsFitA1366By768Window)
{
    QStringList faults;
    // The two years lie on either side of the change of the form, so each round starts the program
    // anew in its own period and must get another editor.
    for (const int year : {2017, 2018}) {
        // Periods are numbered in two runs. Up to 2017 the number is 100 + (year - 2009), so 2017
        // gives 108; from 2018 it is 1000001 + (year - 2018), so 2018 gives 1000001. The fixed
        // numbers in the other tests fit the same runs, such as 104 for 2013 and 1000004 for 2021.
        WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=%1\r\n")
                          .arg(year <= 2017 ? 100 + (year - 2009) : 1000001 + (year - 2018)));
        Start();
        form->showNormal();
        form->resize(1366, 768);
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
            OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
        ASSERT_NE(menu, nullptr);
        // The reports of the collection point are on the second page, index 1. The same index goes
        // to MadePageFrame, and the cast proves that the page holds the expected list.
        menu->MenuPager->setCurrentIndex(1);
        auto *list = dynamic_cast<TPszokReportListFrame *>(menu->MadePageFrame(1));
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        // "Dodaj" leads first to a frame that asks for the scope; the editor comes with its "next"
        // button, with the values the scope frame proposes.
        auto *scope = dynamic_cast<TPszokReportAddFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(scope, nullptr);
        scope->NextBtn->click();
        auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(editor, nullptr);
        // Comparing two truth values checks both directions: the frame of the 2018 form has to
        // come up in 2018 and must not come up in 2017.
        EXPECT_EQ(dynamic_cast<TPszokReport2018Frame *>(editor) != nullptr, year == 2018);
        CheckEveryPage(*editor, QStringLiteral("PSZOK %1").arg(year), faults);
        // Ends this round's window, so that the next Start builds one for the settings written at
        // the top of the loop.
        form.reset();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The sorting line of a communal transfer, as the transfer's editor opens it,
// with the longest caption of a construction-waste fraction shown.
TEST_F(ScreensFit, TheCommunalSortingLineFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    auto line = std::make_shared<TCommunalSorting>();
    // Of the construction-waste codes with 8 characters, such as the length of "20 03 01", the one
    // with the longest description of the period is kept, as it needs the widest caption. Codes
    // with an asterisk have 9 characters and stay out. The first match is taken because the line
    // has no code yet; of equally long ones the earlier stays.
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->construction_waste && code->code.text().size() == 8 &&
            (!line->wastecode || code->DescriptionForPeriod().size() > line->wastecode->DescriptionForPeriod().size()))
            line->wastecode = code;
    ASSERT_NE(line->wastecode, nullptr);
    // The editor is opened by its frame number, without the transfer that leads to it, so the test
    // hands it the line itself through ShowBean.
    form->Navigator().OpenChildFrame(fnCommunalSortingFrame);
    auto *editor = dynamic_cast<TCommunalSortingFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    editor->ShowBean(line);
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Sortowanie"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The entry editors of a communal card with every field shown: a new entry of
// a collection card of 20 03 01 in an urban-rural commune, opened as the
// card's button opens it.
TEST_F(ScreensFit, TheCommunalEntryEditorsFitA1366By768Window)
{
    // The commune's type is changed in the database before the program starts, so that the program
    // reads the row as the test needs it.
    Execute({QStringLiteral(R"(UPDATE "commune_info" SET "commune_type"=2 WHERE "id"=216011)")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"
                                 "[Options]\r\nKpoShowOwnNumber=1\r\nKpoPrintSignatureDate=1\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    auto card = UnsavedCommunalCard(QStringLiteral("20 03 01"));
    // The list of communes is read again before the row is taken from it, so the card gets the
    // commune with the type set above. The assertion after the look-up stops the test if the row
    // is not in the list, since the next line reads through it.
    ReloadCachedList(clkCommuneInfos);
    card->commune_info = BeanWithId(CachedList<TCommuneInfo>(clkCommuneInfos), 216011);
    ASSERT_NE(card->commune_info, nullptr);
    card->commune = card->commune_info->commune;
    QStringList faults;
    // The kind of the entry decides the editor: 10 opens the collection, 19 the move to another
    // department and 16 the processing. An editor has to be given an entry of its own kind.
    for (const int kind : {10, 19, 16}) {
        auto entry = std::make_shared<TKeoElement>();
        entry->type = kind;
        entry->keo = card;
        // An entry of kind 19 gets a second, empty entry in moved_to before the editor sees it;
        // the other two kinds leave it null.
        if (kind == 19)
            entry->moved_to = std::make_shared<TKeoElement>();
        const int frame = kind == 10   ? fnKeoCommunalCollected2017Frame
                          : kind == 19 ? fnKeoCommunalDepMoveOutFrame
                                       : fnKeoCommunalProcessingFrame;
        form->Navigator().OpenChildFrame(frame);
        auto *editor = dynamic_cast<TBeanEditFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(editor, nullptr) << kind;
        editor->ShowBean(entry);
        if (auto *collection = dynamic_cast<TKeoCommunalCollected2017Frame *>(editor)) {
            // Both switches are clicked to bring up the fields they govern. The assertion on
            // FOwnNumber matters because CutControls passes over hidden controls: had the field
            // stayed hidden, the check would find no fault and prove nothing.
            collection->ShowKpo->click();
            collection->FCustomOwner->click();
            ASSERT_TRUE(collection->FOwnNumber->isVisibleTo(collection));
        }
        // The choice of the commune's type has to be on show, which is what the urban-rural
        // commune set up at the start is for.
        if (auto *move = dynamic_cast<TKeoCommunalDepMoveOutFrame *>(editor))
            ASSERT_TRUE(move->FCommuneType->button(0)->isVisibleTo(move));
        CheckEveryPage(*editor, QStringLiteral("Wpis karty komunalnej %1").arg(kind), faults);
        // Closes the editor on top before the next kind is opened, so TopFrame in the next round
        // answers the new editor.
        form->Navigator().CloseChildFrame();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Communal waste collected on an ordinary card of 2012 (137), with the dry
// mass of a code kept in dry mass shown.
TEST_F(ScreensFit, TheCommunalCollectionOfAnOrdinaryCardFitsA1366By768Window)
{
    // Period 103 is 2012 by the numbering 100 + (year - 2009).
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=103\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    auto card = UnsavedCommunalCard(QStringLiteral("19 08 05"));
    // The helper makes a communal card; turning the flag off gives an ordinary one that keeps the
    // period and the code.
    card->communal = false;
    auto entry = std::make_shared<TKeoElement>();
    entry->type = 10;
    entry->keo = card;
    form->Navigator().OpenChildFrame(fnKeoElementCommunityFrame);
    auto *editor = dynamic_cast<TKeoElementCommunityFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    editor->ShowBean(entry);
    // The dry mass shows for this card's code. If another code were put in and the field stayed
    // hidden, the check would silently measure less, so the test stops instead.
    ASSERT_TRUE(editor->FDryMass->isVisibleTo(editor));
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Odebrane odpady komunalne"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The transfer cards offered to a communal report of the 2018 form ("Dodaj
// z KPOK"): the chooser fits, and "Wróć" leads back without a choice.
TEST_F(ScreensFit, TheTransferCardChooserOfACommunalReportFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    form->Navigator().OpenChildFrame(fnBdoKpokEvidenceListFrame);
    auto *chooser = dynamic_cast<TBdoKpokEvidenceListFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(chooser, nullptr);
    // Mode, role, month and the callback are set first and ResetFrame comes last, so that whatever
    // it builds is built for these values.
    chooser->SetMode(0);
    chooser->SetRole(0);
    chooser->SetMonth(0);
    bool chosen = false;
    // The callback does nothing but note that it ran. The flag still being false after "Wróć"
    // proves that leaving the chooser hands over no cards.
    chooser->SetOnChoose([&chosen](const TBdoKpokList &) { chosen = true; });
    chooser->ResetFrame();
    QApplication::processEvents();
    // Both buttons have to be on show before the pages are measured; one that was hidden would be
    // left out of the check.
    ASSERT_TRUE(chooser->ChooseBtn->isVisibleTo(chooser));
    ASSERT_TRUE(chooser->BackBtn->isVisibleTo(chooser));
    QStringList faults;
    CheckEveryPage(*chooser, QStringLiteral("Dodaj z KPOK"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
    chooser->BackBtn->click();
    // Only the address is compared here, so nothing is read from the chooser after it has been
    // closed.
    EXPECT_NE(form->Navigator().TopFrame(), chooser);
    EXPECT_FALSE(chosen);
}

// The communal editors that open from their lists only: the contract with
// its address editor, and the department's property addresses.
TEST_F(ScreensFit, TheContractAndAddressEditorsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    // The list is held by its base class, which is enough to reach "Dodaj", and the variable is
    // used again for the lists that follow.
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Rejestr umów")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TContractFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("Umowa"), faults);
    // The address editor opens from the contract's grid, so the contract must still be the frame
    // on top when the button is clicked.
    editor->AddressGrid->AddBtn->click();
    ASSERT_NE(form->Navigator().TopFrame(), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Umowa › adres"), faults);
    form->CloseAllChildFrames();
    // A liquid-waste card, saved, with the editors of its entries and the station step.
    list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Nieczystości")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *card = dynamic_cast<TOzbFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(card, nullptr);
    CheckEveryPage(*card, QStringLiteral("Karta nieczystości"), faults);
    form->CloseAllChildFrames();
    // These frames are opened by number. Those that turn out to be entry editors get a new, empty
    // entry to show; any other is measured just as it opens.
    for (const int frame : {fnOzbElementReceivedFrame, fnOzbElementGivenFrame, fnContrahentParamFrame}) {
        form->Navigator().OpenChildFrame(frame);
        if (auto *entry = dynamic_cast<TOzbElementFrame *>(form->Navigator().TopFrame()))
            entry->ShowBean(std::make_shared<TOzbElement>());
        CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("panel %1").arg(frame), faults);
        form->CloseAllChildFrames();
    }
    for (const int frame : {fnPszokAddressListFrame, fnPszokAddressFrame}) {
        form->Navigator().OpenChildFrame(frame);
        // The list frame is measured as it opens, while the address editor needs an address to
        // show and gets an empty one.
        if (frame == fnPszokAddressFrame)
            dynamic_cast<TBeanEditFrame *>(form->Navigator().TopFrame())
                ->ShowBean(std::make_shared<TContractAddress>());
        CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("panel %1").arg(frame), faults);
        form->CloseAllChildFrames();
    }
    // A new PSZOK receipt and the editor of its first line.
    list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Przyjęcie do PSZOK")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *receipt = dynamic_cast<TPszokCollectFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(receipt, nullptr);
    CheckEveryPage(*receipt, QStringLiteral("Przyjęcie do PSZOK"), faults);
    // The line editor is asked of the receipt's own grid, as the receipt's user does, without
    // saving the receipt before it.
    receipt->WasteGrid->AddBtn->click();
    ASSERT_NE(dynamic_cast<TPszokCollectElementFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Przyjęcie do PSZOK › pozycja"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// A new PSZOK card of 2018 of an electrical-waste code, which offers the most entry buttons, in
// the window of 1366 x 768 and in a narrower one: nothing cut, no entry button over another
// or over "Edytuj" and "Usuń", the buttons below the box within the frame.
TEST_F(ScreensFit, TheCommunalCardWithAllItsEntryButtonsFits)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    Start();
    form->showNormal();
    QStringList faults;
    // The narrower width comes first and its card is given up; the round at 1366 is the one that
    // goes on to save the card and open its entry editors.
    for (const int width : {1000, 1366}) {
        form->resize(width, 768);
        QApplication::processEvents();
        auto *menu = dynamic_cast<TCommunalKeoMenuFrame *>(
            OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Karty ewidencji odpadów")));
        ASSERT_NE(menu, nullptr);
        QTabBar *tabs = menu->MenuPager->tabBar();
        // The tab is clicked with the mouse in the middle of its rectangle, so the page is turned
        // the way a user turns it. Index 2 is the page whose list is expected just below.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        auto *list = dynamic_cast<TPszokKeoListFrame *>(menu->MadePageFrame(2));
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(chooser, nullptr);
        // The filter is narrowed to the one code and the choice confirmed by the button, after
        // which the new card has to be on top.
        chooser->WasteCodeFilter->setText(QStringLiteral("20 01 36"));
        chooser->SelectWasteCodeButton->click();
        auto *card = dynamic_cast<TCommunalKeoFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(card, nullptr);
        QApplication::processEvents();
        const QString where = QStringLiteral("KEOK %1 px").arg(width);
        CheckEveryPage(*card, where, faults);
        QList<QWidget *> buttons;
        for (QPushButton *b : card->CommunalButtons)
            if (b->isVisibleTo(card))
                buttons << b;
        // Checks that the card really shows its many buttons. With just a few of them the test for
        // overlaps below would pass without saying anything about the crowded case.
        EXPECT_GE(buttons.size(), 7) << where.toStdString();
        buttons << card->EditKeoElementBtn << card->DeleteKeoElementBtn;
        // Each pair is compared once, since the inner loop starts after the outer one: nine
        // buttons give 36 pairs. geometry() counts from the parent, so it is set against the group
        // box's own rectangle and against the other buttons directly.
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect at = buttons[i]->geometry();
            if (!card->EntryButtonsGroup->rect().contains(at))
                faults << where + QStringLiteral(": outside its box: ") + WidgetName(buttons[i]);
            for (int j = i + 1; j < buttons.size(); ++j)
                if (at.intersects(buttons[j]->geometry()))
                    faults << where + QStringLiteral(": ") + WidgetName(buttons[i]) + QStringLiteral(" over ") +
                                  WidgetName(buttons[j]);
        }
        // The box is turned into the card's coordinates, so that it can be compared with the
        // filter row and the bottom buttons, which lie outside the box.
        const QRect box(card->EntryButtonsGroup->mapTo(card, QPoint(0, 0)), card->EntryButtonsGroup->size());
        // The commune and PSZOK fields at the top must keep clear of the save and cancel buttons.
        // Fields that this card hides are left out, as their rectangles do not matter.
        for (QWidget *top : std::initializer_list<QWidget *>{card->FCommune, card->FCommuneL, card->FPszok})
            for (QWidget *button : std::initializer_list<QWidget *>{card->SaveBeanBtn, card->CancelKeoBtn})
                if (top->isVisibleTo(card) && top->geometry().intersects(button->geometry()))
                    faults << where + QStringLiteral(": ") + WidgetName(top) + QStringLiteral(" over ") +
                                  WidgetName(button);
        const QRect filter(card->FilterPanel->mapTo(card, QPoint(0, 0)), card->FilterPanel->size());
        // An overlap of up to 3 pixels is let through: with the filter row ending at 200 a box
        // that starts at 197 passes and one at 196 is a fault.
        if (box.top() < filter.bottom() - 3)
            faults << where + QStringLiteral(": the button box over the filter row");
        // Each of these buttons has to start below the box and end within the card. On a card 600
        // high a button of 30 at y 570 ends at exactly 600 and passes; a height of 31 would be a
        // fault.
        for (QPushButton *bottom : {card->PrintKeoButton2, card->ExportButton, card->KeoBackButton})
            if (bottom->mapTo(card, QPoint(0, 0)).y() <= box.bottom() ||
                bottom->mapTo(card, QPoint(0, bottom->height())).y() > card->height())
                faults << where + QStringLiteral(": misplaced ") + WidgetName(bottom);
        if (width != 1366) {
            // The answer is put in before the click, because a question about the unsaved card
            // would be asked during the click and nobody is there to answer it.
            answers << mrNo;
            card->KeoBackButton->click();
            form->CloseAllChildFrames();
            continue;
        }
        // Saved with its commune, the receipt its button opens.
        card->FCommune->setFocus();
        // The key goes to the field that has the focus, as when the user picks the commune from
        // the keyboard; the card is then saved with that commune.
        QTest::keyClick(card->FCommune, Qt::Key_Down);
        card->SaveBeanBtn->click();
        card->CommunalButtons[cebReceived]->click();
        auto *receipt = dynamic_cast<TKeoCommunalReceivedKpo2017Frame *>(form->Navigator().TopFrame());
        // When the program refuses to open the entry it says so in a message, so the messages are
        // printed with the failure.
        ASSERT_NE(receipt, nullptr) << messages.join(QLatin1Char('|')).toStdString();
        CheckEveryPage(*receipt, where + QStringLiteral(" › przyjęcie"), faults);
        // The flag is cleared so that the editor counts as unchanged when it is closed, and
        // nothing is asked about or kept from this visit.
        receipt->Modified = false;
        form->Navigator().CloseChildFrame();
        // The card is on top again after the receipt was closed, so the next of its entry buttons
        // can be clicked directly.
        card->CommunalButtons[cebDepMoveCollect]->click();
        auto *move = dynamic_cast<TKeoCommunalMoveOutCollectFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(move, nullptr);
        CheckEveryPage(*move, where + QStringLiteral(" › przesunięcie do zbierania"), faults);
        move->Modified = false;
        form->CloseAllChildFrames();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Editors opened from a list screen rather than the menu: each of its pages,
// then its line editor.
TEST_F(ScreensFit, EditorsOpenedFromTheirListsFitA1366By768Window)
{
    AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    // An ASSERT in a lambda leaves the lambda, not the test: a screen that did not come is
    // recorded as a failure with its place, and the steps after the call still run.
    const auto check = [&](const QString &where) {
        TBaseFrame *frame = form->Navigator().TopFrame();
        ASSERT_NE(frame, nullptr) << where.toStdString();
        CheckEveryPage(*frame, where, faults);
    };
    // The VAT invoice editor and its line editor.
    auto *list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Faktury"), QStringLiteral("Faktury VAT")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    check(QStringLiteral("Faktury VAT › Dodaj"));
    // The button is looked for by its caption on whatever frame is on top. The loop ends with the
    // first visible match, since the click opens another frame and the rest of the list belongs to
    // the one beneath.
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Dodaj") && button->isVisibleTo(form.get())) {
            button->click();
            break;
        }
    check(QStringLiteral("Faktury VAT › Dodaj › Dodaj"));
    // The article list as the line editor's chooser.
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Wybierz...") && button->isVisibleTo(form.get())) {
            // The line editor stays beneath the chooser; the two are closed together with the
            // invoice after the check.
            button->click();
            break;
        }
    check(QStringLiteral("Faktury VAT › Dodaj › Dodaj › Wybierz..."));
    form->CloseAllChildFrames();
    // The margin invoice editor and its line editor.
    list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Faktury"), QStringLiteral("Faktury marża")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    check(QStringLiteral("Faktury marża › Dodaj"));
    // The margin invoice goes through the same steps as the VAT invoice, because it has a frame
    // and a line editor to be measured in its own right.
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Dodaj") && button->isVisibleTo(form.get())) {
            button->click();
            break;
        }
    check(QStringLiteral("Faktury marża › Dodaj › Dodaj"));
    form->CloseAllChildFrames();
    // The export lists of both kinds and the print options.
    for (const QString &kind : {QStringLiteral("Faktury VAT"), QStringLiteral("Faktury marża")}) {
        OpenFromMenu(QStringLiteral("Faktury"), kind);
        // The caption is searched among the list's buttons for both kinds of invoice, so one loop
        // serves two lists. It ends after the first match, as the click puts another frame on top.
        for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Drukuj wszystkie...")) {
                button->click();
                break;
            }
        check(kind + QStringLiteral(" › Drukuj wszystkie..."));
        form->CloseAllChildFrames();
    }
    // The print options are opened by their plain frame number, without an invoice behind them,
    // and are measured with the values they open with.
    form->Navigator().OpenChildFrame(340);
    check(QStringLiteral("Opcje wydruku faktur"));
    form->CloseAllChildFrames();
    // The article editor.
    list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Faktury"), QStringLiteral("Usługi ")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    check(QStringLiteral("Usługi › Dodaj"));
    form->CloseAllChildFrames();
    // The editors of the container kinds and the refuse vehicles.
    for (const QString &dictionary : {QStringLiteral("Rodzaje kontenerów"), QStringLiteral("Rodzaje pojazdów")}) {
        list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Kontenery"), dictionary));
        // The name of the dictionary is printed, since the loop would otherwise not tell which of
        // the two lists failed to open.
        ASSERT_NE(list, nullptr) << dictionary.toStdString();
        list->AddBeanBtn->click();
        check(dictionary + QStringLiteral(" › Dodaj"));
        form->CloseAllChildFrames();
    }
    // A new container order on each of its pages, its ordered container, a
    // transport and a waybill.
    list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Kontenery"), QStringLiteral("Lista zleceń")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    check(QStringLiteral("Lista zleceń › Dodaj"));
    // The new order's page with the containers is the one on show here, so the visible "Dodaj" is
    // the one of that page; those on other pages fail isVisibleTo.
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Dodaj") && button->isVisibleTo(form.get())) {
            button->click();
            break;
        }
    check(QStringLiteral("Lista zleceń › Dodaj › Kontenery › Dodaj"));
    form->CloseAllChildFrames();
    // The transport and the waybill are opened by number and measured empty, with no order handed
    // to them.
    for (const int frame : {fnContainerTransportFrame, fnContainerWaybillFrame}) {
        form->Navigator().OpenChildFrame(frame);
        check(QStringLiteral("Kontenery › panel %1").arg(frame));
        form->CloseAllChildFrames();
    }
    // A new sewage-sludge card.
    list = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Oczyszczalnia"), QStringLiteral("Karty ewidencji KOŚ")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    ASSERT_NE(dynamic_cast<TBeanEditFrame *>(form->Navigator().TopFrame()), nullptr);
    check(QStringLiteral("Karty ewidencji KOŚ › Dodaj"));
    // The card's print options.
    form->Navigator().OpenChildFrame(fnPrintKekosFrame);
    check(QStringLiteral("Karty ewidencji KOŚ › Drukuj"));
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The large combustion plant and air-conditioning editors and the copy
// dialog, which open from their lists only.
TEST_F(ScreensFit, TheFeeInstallationEditorsFitA1366By768Window)
{
    // Period 1000008 is 2025 by the numbering 1000001 + (year - 2018).
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000008\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    for (const QString &menuName : {QStringLiteral("Kotły (wskaźniki)"), QStringLiteral("Klimatyzacja")}) {
        // Two menu entries and two ways to open a frame give four rounds: the first of each pair
        // clicks "Dodaj", the second the copying from the previous period. Each round opens the
        // menu afresh, because the former one left its editor on top.
        for (const bool copy : {false, true}) {
            form->CloseAllChildFrames();
            auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(QStringLiteral("Opłaty (powietrze)"), menuName));
            ASSERT_NE(menu, nullptr);
            menu->MenuPager->setCurrentIndex(0);
            auto *list = dynamic_cast<TFeePeriodPlantListFrame *>(menu->MadePageFrame(0));
            ASSERT_NE(list, nullptr);
            (copy ? list->MoveFromPreviousBtn : list->AddBeanBtn)->click();
            TBaseFrame *frame = form->Navigator().TopFrame();
            ASSERT_NE(frame, list);
            // The caption of the menu entry and the way the frame was opened both go into the
            // place, so that a fault can be traced to one of the four rounds.
            CheckEveryPage(*frame, menuName + (copy ? QStringLiteral(" › kopiowanie") : QStringLiteral(" › Dodaj")),
                           faults);
        }
    }
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The own substance editor and the substance chooser it opens, which open
// from the list "Substancje" of "Katalog substancji" only, and the group
// chooser, the device editor and the emitted substance editor.
TEST_F(ScreensFit, TheOwnSubstanceEditorAndTheSubstanceChoosersFitA1366By768Window)
{
    Start();
    form->showNormal();
    form->resize(1366, 768);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Katalog substancji")));
    ASSERT_NE(menu, nullptr);
    // The substances are on the first page of the menu, index 0; the cast shows that this page
    // holds their list.
    auto *list = dynamic_cast<TFeeSubstanceListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TFeeSubstanceFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Substancja"), faults);
    // The chooser is opened from the editor's own field, so the editor has to be on top and
    // complete. The comparison after it makes sure that a new frame came up, since otherwise the
    // editor would be measured twice under two names.
    editor->FSubstanceL->ChooseBtn->click();
    TBaseFrame *chooser = form->Navigator().TopFrame();
    ASSERT_NE(chooser, editor);
    CheckEveryPage(*chooser, QStringLiteral("Katalog substancji"), faults);
    form->CloseAllChildFrames();
    // The group chooser, as the editors of boilers and sources open it.
    form->Navigator().OpenChildFrame(fnFeeSubstanceGroupChoiseFrame);
    TBaseFrame *groups = form->Navigator().TopFrame();
    ASSERT_NE(groups, nullptr);
    CheckEveryPage(*groups, QStringLiteral("Grupy wskaźników substancji"), faults);
    form->CloseAllChildFrames();
    // The device editor, as the editors of sources open it.
    form->Navigator().OpenChildFrame(fnFeePlantDeviceFrame);
    TBaseFrame *device = form->Navigator().TopFrame();
    ASSERT_NE(device, nullptr);
    CheckEveryPage(*device, QStringLiteral("Urządzenie ochronne"), faults);
    form->CloseAllChildFrames();
    // The editor of an emitted substance is opened by number and measured empty. It is the last
    // frame of the test and is not closed.
    form->Navigator().OpenChildFrame(fnFeePlantSubstanceFrame);
    TBaseFrame *line = form->Navigator().TopFrame();
    ASSERT_NE(line, nullptr);
    CheckEveryPage(*line, QStringLiteral("Emitowana substancja"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The editors of the water, wastewater and rainwater screens, opened with
// "Dodaj" of their lists, and the parameter editors and the surface kind
// chooser they open.
TEST_F(ScreensFit, TheWaterFeeEditorsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000008\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    // One row of the table: the section and the entry of the menu to open, and the page whose list
    // has the "Dodaj" to click.
    struct TEditorCase
    {
        QString section, button;
        int tab; // -1: the button opens the list itself
    };
    const QList<TEditorCase> cases = {
        {QStringLiteral("Opłaty (woda)"), QStringLiteral("Ujęcia wody"), -1},
        {QStringLiteral("Opłaty (woda)"), QStringLiteral("Ewidencja poboru wody"), -1},
        {QStringLiteral("Opłaty (ścieki)"), QStringLiteral("Odbiorniki ścieków"), -1},
        {QStringLiteral("Opłaty (ścieki)"), QStringLiteral("Wprowadzanie ścieków"), 0},
        {QStringLiteral("Opłaty (ścieki)"), QStringLiteral("Wprowadzanie ścieków"), 1},
        {QStringLiteral("Opłaty (ścieki)"), QStringLiteral("Wody opadowe"), 0},
    };
    for (const TEditorCase &c : cases) {
        form->CloseAllChildFrames();
        TBaseFrame *opened = OpenFromMenu(c.section, c.button);
        // With a page given, the opened frame is a menu, and it is replaced by the list on that
        // page; with -1 it is the list already. Both ways meet in the cast to a list below, so the
        // steps after it are the same for each row.
        if (c.tab >= 0) {
            auto *menu = dynamic_cast<TFeeMenuFrame *>(opened);
            ASSERT_NE(menu, nullptr) << c.button.toStdString();
            menu->MenuPager->setCurrentIndex(c.tab);
            opened = menu->MadePageFrame(c.tab);
        }
        auto *list = dynamic_cast<TBeanListFrame *>(opened);
        ASSERT_NE(list, nullptr) << c.button.toStdString();
        list->AddBeanBtn->click();
        TBaseFrame *editor = form->Navigator().TopFrame();
        ASSERT_NE(editor, list) << c.button.toStdString();
        CheckEveryPage(*editor, c.button + QStringLiteral(" › Dodaj"), faults);
    }
    // These three open from the editors above; here they are opened by number, so the test does
    // not depend on which page of an editor has the button.
    for (const int panel : {fnFeeWaterSubstanceFrame, fnFeeSludgeSubstanceFrame, fnFeeRainwaterChoiseFrame}) {
        form->CloseAllChildFrames();
        form->Navigator().OpenChildFrame(panel);
        TBaseFrame *frame = form->Navigator().TopFrame();
        ASSERT_NE(frame, nullptr) << panel;
        CheckEveryPage(*frame, QStringLiteral("panel %1").arg(panel), faults);
    }
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The installation editor, its source editor, the group editor and the
// group line editor, opened with "Dodaj" from their lists as a user does.
TEST_F(ScreensFit, TheInstallationAndSubstanceGroupEditorsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000008\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    // Opens an entry of the air fees, turns to the page and clicks "Dodaj"; answers the frame on
    // top, or null when the menu or the list is not what it should be. It returns a value and so
    // cannot use ASSERT, which leaves the checking to the caller.
    const auto addFromTab = [this](const QString &menuName, int tab) -> TBaseFrame * {
        form->CloseAllChildFrames();
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(QStringLiteral("Opłaty (powietrze)"), menuName));
        if (!menu)
            return nullptr;
        menu->MenuPager->setCurrentIndex(tab);
        auto *list = dynamic_cast<TBeanListFrame *>(menu->MadePageFrame(tab));
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        return form->Navigator().TopFrame();
    };
    // Finds the grid by its object name and adds a new element to it, after which the element's
    // editor is expected on top. Answers null when the frame has no grid of that name, so a
    // renamed grid shows up here.
    const auto addElement = [this](TBaseFrame &owner, const QString &grid) -> TBaseFrame * {
        auto *elements = owner.findChild<TElementGrid *>(grid);
        if (!elements)
            return nullptr;
        elements->AddElement(elements->NewElement());
        return form->Navigator().TopFrame();
    };
    TBaseFrame *plant = addFromTab(QStringLiteral("Emisja technologiczna"), 0);
    ASSERT_NE(plant, nullptr);
    CheckEveryPage(*plant, QStringLiteral("Instalacja"), faults);
    // The source is added to the installation that is still open, so this has to come before the
    // next addFromTab, which closes the child frames.
    TBaseFrame *source = addElement(*plant, QStringLiteral("SourceGrid"));
    ASSERT_NE(source, plant);
    CheckEveryPage(*source, QStringLiteral("Źródło"), faults);
    TBaseFrame *group = addFromTab(QStringLiteral("Katalog substancji"), 1);
    ASSERT_NE(group, nullptr);
    CheckEveryPage(*group, QStringLiteral("Grupa substancji"), faults);
    // The same helper serves the group: another owner and another grid name, with the group editor
    // still on top from the step before.
    TBaseFrame *line = addElement(*group, QStringLiteral("SubstanceListGrid"));
    ASSERT_NE(line, group);
    CheckEveryPage(*line, QStringLiteral("Emitowana substancja (grupa)"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The packaging screens, whose menu serves the years up to 2022.
TEST_F(ScreensFit, ThePackagingScreensFitA1366By768Window)
{
    // Period 1000005 is 2022 by the numbering 1000001 + (year - 2018), the last year this menu
    // serves.
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000005\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    auto *rates = dynamic_cast<TPackFeeFrame *>(
        OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Stawki opłaty produktowej")));
    ASSERT_NE(rates, nullptr);
    // The pages count from the first year of the rates, so the page of 2018 is as many pages on as
    // 2018 lies after kFirstYear.
    rates->Pager->setCurrentIndex(2018 - TPackFeeFrame::kFirstYear);
    CheckEveryPage(*rates, QStringLiteral("Stawki opłaty produktowej"), faults);
    // The year pages lie inside the window.
    const QRect pager(rates->Pager->mapTo(form.get(), QPoint(0, 0)), rates->Pager->size());
    EXPECT_TRUE(form->rect().contains(pager));
    form->CloseAllChildFrames();
    auto *cards = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Ewidencja opakowań")));
    ASSERT_NE(cards, nullptr);
    CheckEveryPage(*cards, QStringLiteral("Ewidencja opakowań"), faults);
    // "Dodaj" of the packaging cards leads to a chooser first, and this is what is measured; no
    // code is chosen and no card is made.
    cards->AddBeanBtn->click();
    TBaseFrame *chooser = form->Navigator().TopFrame();
    ASSERT_NE(chooser, cards);
    CheckEveryPage(*chooser, QStringLiteral("Ewidencja opakowań › Dodaj"), faults);
    form->CloseAllChildFrames();
    auto *recovery =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Własny odzysk")));
    ASSERT_NE(recovery, nullptr);
    CheckEveryPage(*recovery, QStringLiteral("Własny odzysk"), faults);
    recovery->AddBeanBtn->click();
    TBaseFrame *editor = form->Navigator().TopFrame();
    ASSERT_NE(editor, recovery);
    CheckEveryPage(*editor, QStringLiteral("Własny odzysk › Dodaj"), faults);
    form->CloseAllChildFrames();
    auto *documents = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Potwierdzenia odzysku")));
    ASSERT_NE(documents, nullptr);
    CheckEveryPage(*documents, QStringLiteral("Potwierdzenia odzysku"), faults);
    documents->AddBeanBtn->click();
    auto *document = dynamic_cast<TPackDpoEditFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(document, nullptr);
    CheckEveryPage(*document, QStringLiteral("Potwierdzenia odzysku › Dodaj"), faults);
    // The line editor is opened from the new document, which has not been saved.
    document->Lines->AddBtn->click();
    TBaseFrame *dpoLine = form->Navigator().TopFrame();
    ASSERT_NE(dpoLine, document);
    CheckEveryPage(*dpoLine, QStringLiteral("Potwierdzenia odzysku › Dodaj › Dodaj"), faults);
    form->CloseAllChildFrames();
    // These entries open a screen that is complete in itself, so it is enough to open and measure
    // each.
    for (const QString &item :
         {QStringLiteral("Opłata produktowa"), QStringLiteral("Statystyki opakowań"), QStringLiteral("Sprawozdania")}) {
        TBaseFrame *statistics = OpenFromMenu(QStringLiteral("Opakowania"), item);
        ASSERT_NE(statistics, nullptr);
        CheckEveryPage(*statistics, item, faults);
    }
    TBaseFrame *settings = OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Realizacja obowiązku"));
    ASSERT_NE(settings, nullptr);
    CheckEveryPage(*settings, QStringLiteral("Realizacja obowiązku"), faults);
    auto *packSettings = dynamic_cast<TPackSettingsFrame *>(settings);
    ASSERT_NE(packSettings, nullptr);
    // The button at index 3 opens the levels. The comparison after it makes sure that another
    // frame than the settings is on top.
    packSettings->FPlannedBtn[3]->click();
    TBaseFrame *levels = form->Navigator().TopFrame();
    ASSERT_NE(levels, settings);
    CheckEveryPage(*levels, QStringLiteral("Realizacja obowiązku › Poziomy z porozumienia"), faults);
    // Just the frame on top is closed, because the settings beneath it are used for the campaigns
    // next.
    form->Navigator().CloseChildFrame();
    // The kind of campaign is chosen before its button is clicked, as a user would go through the
    // group.
    packSettings->FCampaignType->button(1)->click();
    packSettings->CampaignBtn->click();
    TBaseFrame *campaign = form->Navigator().TopFrame();
    ASSERT_NE(campaign, settings);
    CheckEveryPage(*campaign, QStringLiteral("Realizacja obowiązku › Kampanie edukacyjne"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The processing scheme editor on both its pages, with the equipment group
// shown, and the editor of one output, opened from "Schematy przetwarzania".
TEST_F(ScreensFit, TheProcessingSchemeEditorAndItsOutputEditorFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    QStringList faults;
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Schematy przetwarzania")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TProcessingSchemeFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    // Setting the index in code is not a choice by the user, which is what Qt reports with
    // activated, so the handler of the choice is called by hand to bring up the group of the
    // equipment scheme.
    editor->FSchemeType->setCurrentIndex(stZseie);
    editor->SchemeTypeClicked();
    CheckEveryPage(*editor, QStringLiteral("Schematy przetwarzania › Dodaj"), faults);
    // The output editor is opened through the handler of the button, with the scheme still
    // unsaved.
    editor->AddOutputClick();
    TBaseFrame *output = form->Navigator().TopFrame();
    ASSERT_NE(output, editor);
    CheckEveryPage(*output, QStringLiteral("Schematy przetwarzania › Dodaj › Wytworzone odpady › Dodaj"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The DPO/DPR list of 2018 with the chooser of the half-year.
TEST_F(ScreensFit, TheDpoListAndItsFormChooserFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    QStringList faults;
    auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
    ASSERT_NE(menu, nullptr);
    // The menu is measured as a whole, so its pages are turned too, and the page shown at first is
    // back when the list is used next.
    CheckEveryPage(*menu, QStringLiteral("DPR/DPO"), faults);
    auto *list = dynamic_cast<TDpoListFrame *>(menu->PageFrame(0));
    ASSERT_NE(list, nullptr);
    // In this period "Dodaj" for packaging does not lead straight to an editor but asks for the
    // half-year; that chooser is what is measured here.
    list->AddDpoPackageBtn->click();
    TBaseFrame *chooser = form->Navigator().TopFrame();
    ASSERT_NE(chooser, menu);
    CheckEveryPage(*chooser, QStringLiteral("DPR/DPO › Dodaj dla opakowań"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The DPO/DPR editors of the 2018 form (both kinds) and of the 2015 form with
// their line editors, opened from the DPO/DPR list of 2018.
TEST_F(ScreensFit, TheDpoFormEditorsAndTheirLineEditorsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    QStringList faults;
    for (int half : {1, 0}) {
        auto *menu =
            dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
        ASSERT_NE(menu, nullptr);
        auto *list = dynamic_cast<TDpoListFrame *>(menu->PageFrame(0));
        ASSERT_NE(list, nullptr);
        list->AddDpoPackageBtn->click();
        auto *chooser = dynamic_cast<TDpoDocumentVersionFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(chooser, nullptr);
        chooser->FVersion->button(half)->click();
        chooser->NextBtn->click();
        auto *editor = dynamic_cast<TDpoDocumentFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(editor, nullptr);
        const QString where =
            half ? QStringLiteral("DPR/DPO › III lub IV kwartał") : QStringLiteral("DPR/DPO › I lub II kwartał");
        // An editor without a choice of kind has a null FKind and is measured once. With the
        // choice both kinds are clicked, because each may show other fields.
        if (editor->FKind)
            for (int kind : {0, 1}) {
                editor->FKind->button(kind)->click();
                CheckEveryPage(*editor, where, faults);
            }
        else
            CheckEveryPage(*editor, where, faults);
        // A line begins with the choice of its waste code: the chooser comes first and the line
        // editor follows once a code is taken.
        editor->DpoElementGrid->AddBtn->click();
        auto *codes = dynamic_cast<TWasteCodeChoiseFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(codes, nullptr);
        codes->WasteCodeFilter->setText(QStringLiteral("15 01 01"));
        codes->SelectWasteCodeButtonClick();
        TBaseFrame *line = form->Navigator().TopFrame();
        // If the code was refused, the chooser would still be on top; if the choice led straight
        // back, the editor would be. Both have to be ruled out before the frame is measured as the
        // line editor.
        ASSERT_NE(line, codes);
        ASSERT_NE(line, editor);
        CheckEveryPage(*line, where + QStringLiteral(" › Dodaj"), faults);
        form->CloseAllChildFrames();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The DPO/DPR editors of the older form (2013) and of the product form (2017)
// with their line editors.
TEST_F(ScreensFit, TheOlderAndProductDpoEditorsFitA1366By768Window)
{
    QStringList faults;
    // Period 104 is 2013 and 108 is 2017. The flag chooses between the two buttons of the list, so
    // the first round opens the packaging form and the second the product form.
    for (const auto &[period, products] : {std::pair{104, false}, std::pair{108, true}}) {
        WriteSettings(
            QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=%1\r\n").arg(period));
        StartFitted();
        auto *menu =
            dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
        ASSERT_NE(menu, nullptr);
        auto *list = dynamic_cast<TDpoListFrame *>(menu->PageFrame(0));
        ASSERT_NE(list, nullptr);
        (products ? list->AddDpoProductBtn : list->AddDpoPackageBtn)->click();
        auto *editor = dynamic_cast<TDpoDocumentFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(editor, nullptr);
        const QString where = QStringLiteral("DPR/DPO %1").arg(period);
        CheckEveryPage(*editor, where, faults);
        // Not every editor has the second button; where it is null the round is skipped. Where
        // both exist each leads through the code chooser to a line editor of its own.
        for (QPushButton *add : {editor->DpoElementGrid->AddBtn, editor->AddProductElementBtn}) {
            if (!add)
                continue;
            add->click();
            auto *codes = dynamic_cast<TWasteCodeChoiseFrame *>(form->Navigator().TopFrame());
            ASSERT_NE(codes, nullptr);
            codes->WasteCodeFilter->setText(QStringLiteral("15 01 01"));
            codes->SelectWasteCodeButtonClick();
            TBaseFrame *line = form->Navigator().TopFrame();
            ASSERT_NE(line, codes);
            CheckEveryPage(*line, where + QStringLiteral(" › ") + add->text(), faults);
            // Closes the line editor so that the document is on top again for the next button.
            form->Navigator().CloseChildFrame();
        }
        form->CloseAllChildFrames();
        // The program is ended here so that the next round starts it with the settings of the
        // other year.
        Stop();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The boiler, vehicle and tank editors, the boiler kind chooser and the
// editors of fuel-use entries, the farm editor and the poultry kind chooser,
// which open from the lists of "Kotły (ryczałt)", "Pojazdy", "Przeładunek
// benzyn" and "Chów lub hodowla drobiu" only.
TEST_F(ScreensFit, TheBoilerVehicleAndTankEditorsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000008\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    // A menu entry and the page to open in it. Entries that stand twice have two pages with a list
    // of their own, and each list opens another editor.
    const QList<std::pair<QString, int>> lists{{QStringLiteral("Kotły (ryczałt)"), 0},
                                               {QStringLiteral("Kotły (ryczałt)"), 1},
                                               {QStringLiteral("Pojazdy"), 0},
                                               {QStringLiteral("Pojazdy"), 1},
                                               {QStringLiteral("Przeładunek benzyn"), 0},
                                               {QStringLiteral("Przeładunek benzyn"), 1},
                                               {QStringLiteral("Chów lub hodowla drobiu"), 0}};
    for (const auto &[menuName, page] : lists) {
        form->CloseAllChildFrames();
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(QStringLiteral("Opłaty (powietrze)"), menuName));
        ASSERT_NE(menu, nullptr);
        menu->MenuPager->setCurrentIndex(page);
        auto *list = dynamic_cast<TBeanListFrame *>(menu->MadePageFrame(page));
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        TBaseFrame *editor = form->Navigator().TopFrame();
        ASSERT_NE(editor, list);
        // The place is named after the tab, because the menu entry alone would not tell the two
        // pages of "Pojazdy" apart.
        CheckEveryPage(*editor, menu->MenuPager->tabText(page) + QStringLiteral(" › Dodaj"), faults);
    }
    form->CloseAllChildFrames();
    // The choosers of the boiler kinds and of the poultry kinds are opened by number, not through
    // the editors that use them.
    form->Navigator().OpenChildFrame(fnCauldronKindChoiseFrame);
    TBaseFrame *kinds = form->Navigator().TopFrame();
    ASSERT_NE(kinds, nullptr);
    CheckEveryPage(*kinds, QStringLiteral("Rodzaje kotłów"), faults);
    form->CloseAllChildFrames();
    form->Navigator().OpenChildFrame(fnPoultryKindChoiseFrame);
    TBaseFrame *poultryKinds = form->Navigator().TopFrame();
    ASSERT_NE(poultryKinds, nullptr);
    CheckEveryPage(*poultryKinds, QStringLiteral("Rodzaje hodowli"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The weighings list of March 2021 with a GS weighbridge, a weighing with the
// action that shows every group, and the list as the VAT invoice's chooser.
TEST_F(ScreensFit, TheWeighingScreensFitA1366By768Window)
{
    // The option WeightKind=3 is written with the context, before the start, so that the screen
    // opens for the weighbridge this test is about.
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000004\r\n"
                                 "[Options]\r\nWeightKind=3\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    auto *list = dynamic_cast<TWeightListFrame *>(OpenFromMenu(QStringLiteral("Waga"), QStringLiteral("Ważenia")));
    ASSERT_NE(list, nullptr);
    // The month is found by its name instead of a fixed index. The weighings with the ids used
    // below have to be among the rows of that month, since the grid row is looked up by id.
    list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("marzec")));
    CheckEveryPage(*list, QStringLiteral("Ważenia"), faults);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 219801), 1);
    list->EditBeanBtn->click();
    auto *frame = dynamic_cast<TWeightFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(frame, nullptr);
    // The action is clicked by its caption, as its place in the group depends on what the weighing
    // offers.
    for (QAbstractButton *button : frame->ActionsRG->buttons())
        if (button->text() == QStringLiteral("przekazanie KPO"))
            button->click();
    CheckEveryPage(*frame, QStringLiteral("Ważenia › Edytuj"), faults);
    // A communal code's PSZOK receipt shows the commune choice under the card.
    form->CloseAllChildFrames();
    // The list is opened and its month set again, so the second weighing starts from the same
    // state as the first.
    list = dynamic_cast<TWeightListFrame *>(OpenFromMenu(QStringLiteral("Waga"), QStringLiteral("Ważenia")));
    ASSERT_NE(list, nullptr);
    list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("marzec")));
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 219802), 1);
    list->EditBeanBtn->click();
    frame = dynamic_cast<TWeightFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(frame, nullptr);
    for (QAbstractButton *button : frame->ActionsRG->buttons())
        if (button->text() == QStringLiteral("przyjęcie na PSZOK"))
            button->click();
    // Proves that the action brought up the choice of the commune; without it the layout measured
    // next would be the one already seen above.
    EXPECT_TRUE(frame->FCommunity->isVisible());
    CheckEveryPage(*frame, QStringLiteral("Ważenia › Edytuj (PSZOK)"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The annual communal report of 2021 of "Sortownia Swarzędz", opened by
// "Edytuj" in the report list, on each of its pages.
TEST_F(ScreensFit, TheAnnualCommunalReportEditorFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000004\r\n"));
    StartFitted();
    auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
        OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    // The sample holds one report in this period, so the first row clicked below is known to be
    // it.
    ASSERT_EQ(list->BeanGrid->Model->ShownCount(), 1);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Sprawozdanie roczne"), faults);
    // CheckEveryPage leaves the editor on the page it had shown first. The page of the evidence is
    // chosen explicitly, because its list is clicked next.
    editor->Pager->setCurrentIndex(0);
    ASSERT_NE(editor->EvidenceList(), nullptr);
    editor->EvidenceList()->BeanGridClickCell(1, 1);
    editor->EvidenceList()->EditBeanBtn->click();
    auto *line = dynamic_cast<TBdoCommunalReportEvidenceFrame *>(form->Navigator().TopFrame());
    // The cast makes sure that "Edytuj" opened the editor of an evidence line and not some other
    // frame of the report.
    ASSERT_NE(line, nullptr);
    CheckEveryPage(*line, QStringLiteral("Pozycja sprawozdania rocznego"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The sample vehicle register card of 2017, its entries on both pages, its print options and the
// statement's shredder operators.
TEST_F(ScreensFit, TheVehicleCardItsPrintOptionsAndTheShredderSharesFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    auto *list = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Karty ewidencji pojazdów")));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    TBaseFrame *card = form->Navigator().TopFrame();
    ASSERT_NE(card, nullptr);
    QStringList faults;
    CheckEveryPage(*card, QStringLiteral("KEP"), faults);
    // The card is known here by its base class alone, so its print button is found by the caption.
    for (QPushButton *button : card->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Drukuj..."))
            button->click();
    TBaseFrame *options = form->Navigator().TopFrame();
    ASSERT_NE(options, card);
    CheckEveryPage(*options, QStringLiteral("KEP › Drukuj..."), faults);
    // The statement's shredder operators (the sample card transfers to shredding).
    form->CloseAllChildFrames();
    TBaseFrame *statement = OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Sprawozdania"));
    ASSERT_NE(statement, nullptr);
    // The statement has no typed access here either. "Generuj" does not produce the statement at
    // once: it first asks for the shares of the shredder operators, and that frame is measured.
    for (QPushButton *button : statement->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Generuj"))
            button->click();
    TBaseFrame *shredder = form->Navigator().TopFrame();
    ASSERT_NE(shredder, statement);
    CheckEveryPage(*shredder, QStringLiteral("Sprawozdania › Informacje o strzępieniu"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The scope of a new annual communal report of 2021, opened by "Dodaj" in the report list.
TEST_F(ScreensFit, TheScopeOfANewAnnualCommunalReportFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000004\r\n"));
    StartFitted();
    auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
        OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    // A new annual report of 2021 gets the scope frame of the BDO form, another class than the
    // scope of the collection point's reports. The test stops at this frame and creates no report.
    auto *scope = dynamic_cast<TBdoCommunalReportAddFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(scope, nullptr);
    QStringList faults;
    CheckEveryPage(*scope, QStringLiteral("Sprawozdania › Dodaj"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The parcels of sewage sludge of "Sortownia Swarzędz" in 2018, a new parcel
// on each of its pages and a new soil test of it.
TEST_F(ScreensFit, TheParcelListItsEditorAndItsSoilTestFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    auto *list =
        dynamic_cast<TSoilListFrame *>(OpenFromMenu(QStringLiteral("Oczyszczalnia"), QStringLiteral("Lista gruntów")));
    ASSERT_NE(list, nullptr);
    QStringList faults;
    // The list is measured before "Dodaj" is clicked, while it is the frame on top.
    CheckEveryPage(*list, QStringLiteral("Lista gruntów"), faults);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TSoilFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("Lista gruntów › Dodaj"), faults);
    // The test of the soil is added to a parcel that has not been saved; the cast proves that the
    // editor opens all the same.
    editor->ProbeGrid->AddBtn->click();
    auto *probe = dynamic_cast<TSoilProbeFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(probe, nullptr);
    CheckEveryPage(*probe, QStringLiteral("Lista gruntów › Dodaj › Badania gruntu › Dodaj"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The entry editors of the sample vehicle card of 2017: the vehicle taken in
// from its owner, the waste produced, the parts and a transfer, each opened by "Edytuj".
TEST_F(ScreensFit, TheVehicleCardsEntryEditorsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    auto *list = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Karty ewidencji pojazdów")));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *card = dynamic_cast<TKepFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(card, nullptr);
    QStringList faults;
    // The table of the sample card's entries: the page the entry is on, its id in the sample data,
    // and the place named in a fault.
    const struct
    {
        int page;
        int id;
        const char *name;
    } entries[] = {{0, 263012, "KEP › Przyjęcie od właściciela pojazdu"},
                   {1, 263031, "KEP › Odpady wytworzone"},
                   {1, 263032, "KEP › Części do ponownego użycia"},
                   {1, 263034, "KEP › Odpady przekazane"}};
    for (const auto &entry : entries) {
        // The page is turned before the row is chosen, so the entry to edit is on the page in
        // view. Page 0 has the grid of the vehicles taken in, page 1 the grid of what was made of
        // them, and each has its own method to select a row.
        card->Pager->setCurrentIndex(entry.page);
        TBeanGrid &grid = entry.page == 0 ? *card->CollectedGrid : *card->ManagedGrid;
        if (entry.page == 0)
            card->SelectCollectedRow(GridRowOfId(grid, entry.id));
        else
            card->SelectManagedRow(GridRowOfId(grid, entry.id));
        card->EditEntryBtn->click();
        TBaseFrame *editor = form->Navigator().TopFrame();
        // If the row was not selected, "Edytuj" would leave the card on top; the comparison stops
        // the test there and names the entry.
        ASSERT_NE(editor, card) << entry.name;
        // The names are char literals with Polish letters and the sign ›, so they are read as
        // UTF-8.
        CheckEveryPage(*editor, QString::fromUtf8(entry.name), faults);
        form->CloseAllChildFrames();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// A new PSZOK receipt of 2026 of "Zakład Poznań" (saved in BDO) and the editor of its first line.
TEST_F(ScreensFit, TheBdoPszokReceiptAndItsLineEditorFitA1366By768Window)
{
    // Period 1000009 is 2026, and the department differs from most tests here. The two together
    // have to lead to TBdoPszokCollectFrame, where the receipt of 2018 opens a TPszokCollectFrame.
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=199999\r\nPeriod=1000009\r\n"));
    StartFitted();
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Przyjęcie do PSZOK")));
    ASSERT_NE(list, nullptr);
    QStringList faults;
    list->AddBeanBtn->click();
    auto *receipt = dynamic_cast<TBdoPszokCollectFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(receipt, nullptr);
    CheckEveryPage(*receipt, QStringLiteral("Przyjęcie do PSZOK"), faults);
    // The first PSZOK chosen with the keyboard.
    receipt->FCommune->setFocus();
    // The key needs the field to have the focus, hence the line before it.
    QTest::keyClick(receipt->FCommune, Qt::Key_Down);
    receipt->WasteGrid->AddBtn->click();
    auto *line = dynamic_cast<TBdoPszokCollectElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(line, nullptr);
    CheckEveryPage(*line, QStringLiteral("Przyjęcie do PSZOK › pozycja"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// A line of a PSZOK receipt of 2018 of "Sortownia Swarzędz" with an article taken into a warehouse:
// "Towar" and "Magazyn" above the code.
TEST_F(ScreensFit, ThePszokReceiptLineWithItsArticleAndWarehouseFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Przyjęcie do PSZOK")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *receipt = dynamic_cast<TPszokCollectFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(receipt, nullptr);
    receipt->WasteGrid->AddBtn->click();
    auto *line = dynamic_cast<TPszokCollectElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(line, nullptr);
    // The article is chosen by searching its name; the assertion stops the test when the sample
    // has no match, as the line would then be measured without the fields it is about.
    ASSERT_TRUE(line->Stock->FSearchProduct->ChooseFirstMatch(QStringLiteral("Makulatura")));
    line->Stock->FWarehouse->setFocus();
    // The warehouse is chosen after the article, with the keyboard, and the line is measured with
    // both filled in.
    QTest::keyClick(line->Stock->FWarehouse, Qt::Key_Down);
    QStringList faults;
    CheckEveryPage(*line, QStringLiteral("Przyjęcie do PSZOK › pozycja z towarem"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The waste a communal processing produced, opened by "Dodaj" of the
// processing's list with the installation chosen: a packaging fraction of
// mixed communal waste with its report masses.
TEST_F(ScreensFit, TheProducedWasteOfACommunalProcessingFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    auto card = UnsavedCommunalCard(QStringLiteral("20 03 01"));
    auto entry = std::make_shared<TKeoElement>();
    entry->type = 16;
    entry->keo = card;
    form->Navigator().OpenChildFrame(fnKeoCommunalProcessingFrame);
    auto *processing = dynamic_cast<TKeoCommunalProcessingFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(processing, nullptr);
    processing->ShowBean(entry);
    processing->FPlant->setCurrentIndex(0);
    // setCurrentIndex does not send activated, which stands for a choice made by the user. It is
    // sent by hand so that the frame acts on the installation before the produced waste is added.
    Q_EMIT processing->FPlant->activated(0);
    processing->Pager->setCurrentIndex(1);
    auto produced = std::make_shared<TKeoElement>();
    produced->type = 1;
    // The report masses depend on what the line is, so it is given its type, its mark and a
    // packaging code. The assertion on FReuseMass below tells whether these values still bring the
    // masses up.
    produced->include_in_ook = true;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->code == QStringLiteral("15 01 02"))
            produced->WasteCode = code;
    // Adding the element to the grid opens its editor, which is then the frame on top.
    processing->ProducedGrid->AddElement(produced);
    auto *editor = dynamic_cast<TKeoCommunalProcessingElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->FReuseMass->isVisibleTo(editor));
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Przetwarzanie › Wytworzone odpady › Dodaj"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The processing of 2015 with the quarterly report's fields, each shown: a
// biodegradable code disposed of, and mixed packaging with its sorted part.
TEST_F(ScreensFit, TheCommunalProcessingOf2015WithItsReportFieldsFitsA1366By768Window)
{
    // Garden waste as the later catalogues flag it.
    Execute({QStringLiteral(R"(UPDATE "wastecode" SET "bio"=-1 WHERE "code"='20 02 01')")});
    // Period 106 is 2015 by the numbering 100 + (year - 2009).
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=106\r\n"));
    StartFitted();
    QStringList faults;
    // Each code brings up other fields of the report, so one code would leave part of them
    // unmeasured.
    for (const QString &wasteCode : {QStringLiteral("20 02 01"), QStringLiteral("15 01 06")}) {
        auto card = UnsavedCommunalCard(wasteCode);
        ASSERT_NE(card->wastecode, nullptr);
        auto entry = std::make_shared<TKeoElement>();
        entry->type = 16;
        entry->keo = card;
        auto detail = std::make_shared<TCommunalElement>();
        // The entry carries one communal element marked as bio before it is shown, since the
        // editor gets the entry as a whole through ShowBean.
        detail->bio = true;
        entry->communal_elements.push_back(detail);
        form->Navigator().OpenChildFrame(fnKeoCommunalProcessingFrame);
        auto *editor = dynamic_cast<TKeoCommunalProcessingFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(editor, nullptr);
        editor->ShowBean(entry);
        // The fields of the report are on the third page, index 2, which has to be in front before
        // their visibility is asked.
        editor->Pager->setCurrentIndex(2);
        // The shown fields decide the way, not the code: where FIsEx is on show it is clicked and
        // the reuse mass must appear; otherwise the second processing type is chosen and the way
        // of management must appear. Either way a field that stayed hidden stops the test.
        if (editor->FIsEx->isVisibleTo(editor)) {
            editor->FIsEx->click();
            ASSERT_TRUE(editor->FReuseMass->isVisibleTo(editor));
        } else {
            editor->FProcessingType->button(1)->click();
            ASSERT_TRUE(editor->FManageType->isVisibleTo(editor));
        }
        CheckEveryPage(*editor, QStringLiteral("Przetwarzanie %1 (2015)").arg(wasteCode), faults);
        form->Navigator().CloseChildFrame();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The move of equipment from a communal collection card of 2018, with the
// receiving department's cards and the lines of the move.
TEST_F(ScreensFit, TheCommunalMoveOfEquipmentFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    // The asterisk belongs to the code; without it UnsavedCommunalCard would find no match and
    // leave the card without a code.
    auto card = UnsavedCommunalCard(QStringLiteral("20 01 35*"));
    auto entry = std::make_shared<TKeoElement>();
    entry->type = 14;
    entry->keo = card;
    form->Navigator().OpenChildFrame(fnKeoCommunalDepZSEiEMoveOutFrame);
    auto *editor = dynamic_cast<TKeoCommunalDepZSEiEMoveOutFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    editor->ShowBean(entry);
    // The part with the receiving department's cards has to be on show, otherwise the crowded
    // layout meant here would not be measured.
    ASSERT_TRUE(editor->FPart->isVisibleTo(editor));
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Karta komunalna › Przesunięcie ZSEiE"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

namespace {

// A collection card of 20 03 01 of Swarzędz made through the menu, its list
// and "Dodaj", saved with the commune chosen by the keys.
TCommunalKeoFrame *SavedMixedWasteCard(TMainForm &form)
{
    // Each step answers null when the expected frame did not come, and the caller stops on that.
    // The helper returns a value, so it cannot use ASSERT. Whether the saving succeeded is not
    // judged here; the callers see it when an entry button opens its editor, and print the
    // messages if it does not.
    auto *menu = dynamic_cast<TCommunalKeoMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Karty ewidencji odpadów")));
    if (!menu)
        return nullptr;
    QTabBar *tabs = menu->MenuPager->tabBar();
    // The collection cards are on the second tab, index 1, while the PSZOK cards of the test above
    // are on index 2.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    auto *list = dynamic_cast<TCommunalKeoListFrame *>(menu->MadePageFrame(1));
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame());
    if (!chooser)
        return nullptr;
    chooser->WasteCodeFilter->setText(QStringLiteral("20 03 01"));
    chooser->SelectWasteCodeButton->click();
    auto *card = dynamic_cast<TCommunalKeoFrame *>(form.Navigator().TopFrame());
    if (!card)
        return nullptr;
    card->FCommune->setFocus();
    // The first commune is taken by the key, so the department needs one in the started period; a
    // test whose year has none adds the row before the start.
    QTest::keyClick(card->FCommune, Qt::Key_Down);
    card->SaveBeanBtn->click();
    return card;
}

} // namespace

// The transfers of a collection card of 20 03 01 of Swarzędz in 2018, as its
// buttons open them (to a receiver and to a natural person, whose list of
// wastes names the code), each page, and the editor of one batch.
TEST_F(ScreensFit, TheCommunalTransfersAndTheirBatchEditorFitA1366By768Window)
{
    // Both statements run before the start. The second takes the id of the waste code by a SELECT
    // on the code, so it needs no fixed id, and it lists the code among the wastes that may go to
    // a natural person, for whom the second transfer below is opened.
    Execute({QStringLiteral(R"(UPDATE "commune_info" SET "commune_type"=2 WHERE "id"=216011)"),
             QStringLiteral(R"(INSERT INTO "decree" ("id", "lp", "description", "decree_type", "wastecode_id", )"
                            R"("r_method_id") SELECT 950421, '7', 'Odpady przekazywane osobom fizycznym', 3, "id", )"
                            R"(4103 FROM "wastecode" WHERE "code"='20 03 01')")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    TCommunalKeoFrame *card = SavedMixedWasteCard(*form);
    ASSERT_NE(card, nullptr);
    QStringList faults;
    card->CommunalButtons[cebKpo]->click();
    auto *transfer = dynamic_cast<TKeoCommunalKpoFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(transfer, nullptr) << messages.join(QLatin1Char('|')).toStdString();
    CheckEveryPage(*transfer, QStringLiteral("Przekazanie"), faults);
    transfer->CommunalGrid->AddBtn->click();
    auto *batch = dynamic_cast<TCommunalEditFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(batch, nullptr);
    CheckEveryPage(*batch, QStringLiteral("Przekazanie › partia"), faults);
    form->Navigator().CloseChildFrame();
    // The batch is closed first and then the transfer, from the top down. The transfer is marked
    // as unchanged in between, so that closing it raises no question, and the card is on top again
    // for its next button.
    transfer->Modified = false;
    form->Navigator().CloseChildFrame();
    // The transfer to a natural person opens from the same card, which was saved once by the
    // helper.
    card->CommunalButtons[cebKpoOrg]->click();
    auto *person = dynamic_cast<TKeoElementCommunalKpoOrgFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(person, nullptr);
    CheckEveryPage(*person, QStringLiteral("Przekazanie osobie fiz."), faults);
    person->Modified = false;
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The same transfer in 2015, with its sorted fractions, and its batch
// editor asking how the batch was managed.
TEST_F(ScreensFit, TheCommunalTransferOf2015AndItsBatchEditorFitA1366By768Window)
{
    // The sample's commune list gets a row for this department in period 106, which is 2015.
    // SavedMixedWasteCard picks the commune by a key and needs one to pick.
    Execute({QStringLiteral(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                            R"("department_id", "period_id", "commune_type", "deleted") VALUES (950451, 7, 443, )"
                            R"(2791, 200003, 106, 2, 0))")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=106\r\n"));
    StartFitted();
    TCommunalKeoFrame *card = SavedMixedWasteCard(*form);
    ASSERT_NE(card, nullptr);
    QStringList faults;
    card->CommunalButtons[cebKpo]->click();
    auto *transfer = dynamic_cast<TKeoCommunalKpoFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(transfer, nullptr) << messages.join(QLatin1Char('|')).toStdString();
    CheckEveryPage(*transfer, QStringLiteral("Przekazanie 2015"), faults);
    transfer->CommunalGrid->AddBtn->click();
    auto *batch = dynamic_cast<TCommunalEditFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(batch, nullptr);
    // The group that asks how the batch was managed has to be on show in this year; it is what
    // sets this batch editor apart from the one of 2018 above.
    ASSERT_TRUE(batch->InfoGB->isVisibleTo(batch));
    // The second processing type is clicked before measuring, so the fields that go with it count
    // as well.
    batch->FProcessingType->button(1)->click();
    CheckEveryPage(*batch, QStringLiteral("Przekazanie 2015 › partia"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The calculator of the sludge dose, filled with a parcel, a sludge test and a soil test made in
// memory. The numbers of the tests are long on purpose of the layout, and the captions over the
// metal columns are checked a second time in a larger font, beyond what CheckEveryPage does.
TEST_F(ScreensFit, ThePermissibleDoseFitsA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    MainServices().OpenChildFrame(fnKekosElementDoseFrame);
    auto *dose = dynamic_cast<TKekosElementDoseFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(dose, nullptr);
    auto card = std::make_shared<TKekos>();
    auto probe = std::make_shared<TKekosProbe>();
    // The tests are not stored, so they get their ids by hand, 1 for the sludge and 2 for the
    // soil.
    probe->Id = 1;
    probe->number = QStringLiteral("Badanie osadu z długim numerem 1/2018");
    card->probes = {probe};
    dose->Soil = std::make_shared<TSoil>();
    dose->Soil->soil_number = QStringLiteral("123/45");
    dose->Soil->area = 12.5;
    dose->Soil->density = 3000;
    auto soilProbe = std::make_shared<TSoilProbe>();
    soilProbe->Id = 2;
    soilProbe->number = QStringLiteral("Badanie gleby z długim numerem 7/2018");
    dose->Soil->probes = {soilProbe};
    auto entry = std::make_shared<TKekosElement>();
    entry->kekos = card;
    // The entry points to the same objects that the card and the parcel list as their tests, so
    // the chosen test is one of those offered.
    entry->kekos_probe = probe;
    entry->soil_probe = soilProbe;
    entry->date = QDateTime(QDate(2018, 6, 1), QTime());
    // The parcel, the mass and the purpose are fields of the frame, not of the entry. They are set
    // before ShowBean, which then shows the entry with them in place.
    dose->Mass = 1234.5678;
    dose->DosePurpose = 0; // shows the pH row too
    dose->ShowBean(entry);
    QStringList faults;
    CheckEveryPage(*dose, QStringLiteral("Obliczanie dawki"), faults);
    // The captions over the metal columns, each whole and clear of its
    // neighbour, also in the larger font the theme may give later.
    QFont larger = dose->font();
    // Two points are added to whatever the theme gives, so 9 becomes 11. The events are processed
    // afterwards, because the headers have to be laid out in the new font before their sizes are
    // compared.
    larger.setPointSizeF(larger.pointSizeF() + 2);
    dose->setFont(larger);
    QApplication::processEvents();
    // The headers come in pairs, the value at an even place and its limit right after it: steps of
    // 2 give the pairs 0 and 1, 2 and 3, 4 and 5.
    for (int c = 0; c < 6; c += 2) {
        const QLabel *value = dose->MetalHeaders[c];
        const QLabel *limit = dose->MetalHeaders[c + 1];
        ASSERT_TRUE(value && limit);
        EXPECT_FALSE(value->geometry().intersects(limit->geometry())) << value->text().toStdString();
        for (const QLabel *header : {value, limit})
            EXPECT_GE(header->width(), header->sizeHint().width()) << header->text().toStdString();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// A sludge card of 2018 on its pages, its produced and applied entries (the
// applied one on both its pages, a parcel chosen in the parcel chooser) and
// the dose opened from it.
TEST_F(ScreensFit, TheSludgeCardsEntriesTheirEditorsAndTheParcelChooserFitA1366By768Window)
{
    // The rows are added in the order in which they refer to each other: the contractor, the
    // parcel of that contractor, the card, then the produced entry of that card. The fixed ids are
    // the ones that EditKekosCard and the references use.
    Execute({QStringLiteral(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "kind", )"
                            R"("deleted") VALUES (960601, 199998, 'Gospodarstwo rolne', 'Jan Rolnik', 1, 0))"),
             QStringLiteral(R"(INSERT INTO "soil" ("id", "soil_number", "soil_geodetic", "soil_type", "area", )"
                            R"("density", "contrahent_id", "deleted") VALUES (960611, '123/45', '0012', 0, 2.5, 3000, )"
                            R"(960601, 0))"),
             QStringLiteral(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                            R"("salmonella", "deleted") VALUES (960631, 'KOS/1/2018', 200003, 1000001, 3952, 1, 0))"),
             QStringLiteral(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "date", "produced_mass", )"
                            R"("dry_produced_mass", "type", "deleted") VALUES (960641, 960631, '2018-02-01', )"
                            R"(1234.5678, 250.1234, 1, 0))")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    TKekosFrame *card = EditKekosCard(960631);
    ASSERT_NE(card, nullptr);
    QStringList faults;
    CheckEveryPage(*card, QStringLiteral("Karta KOŚ"), faults);
    card->KekosElementProduceButton->click();
    auto *produced = dynamic_cast<TKekosElementProducedFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(produced, nullptr);
    CheckEveryPage(*produced, QStringLiteral("Karta KOŚ › Wytworzenie"), faults);
    // The card has to be on top again, because the next entry is opened with another of its
    // buttons.
    form->Navigator().CloseChildFrame();
    card->KekosElementReceivedButton->click();
    auto *applied = dynamic_cast<TKekosElementManageFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(applied, nullptr);
    // The fourth purpose, index 3, is chosen before the first measuring, so the frame is seen with
    // the fields of that purpose.
    applied->FPurpose->button(3)->click();
    CheckEveryPage(*applied, QStringLiteral("Karta KOŚ › Stosowanie"), faults);
    // A monthly card carried by several outside carriers: its transfers and the carriers' grid.
    applied->FMonthly->click();
    applied->FTransport->button(2)->click();
    applied->Transport->FMoreTransport->click();
    // The dose is handed over directly instead of through the calculator, which has a test of its
    // own above. The frame is then measured again, now with the monthly transfers and the carriers
    // shown.
    applied->TakeDose(12.5, 2.5);
    CheckEveryPage(*applied, QStringLiteral("Karta KOŚ › Stosowanie › KPO miesięczne"), faults);
    applied->ChooseSoilBtn->click();
    auto *chooser = dynamic_cast<TSoilListFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(chooser, nullptr);
    CheckEveryPage(*chooser, QStringLiteral("Karta KOŚ › Stosowanie › Wybierz"), faults);
    chooser->SoilBackBtn->click();
    // The chooser has to lead back to the entry it was opened from, with no other frame in
    // between.
    ASSERT_EQ(form->Navigator().TopFrame(), applied);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The tests of a sludge card of 2018 on its page "Badania" and a new test.
TEST_F(ScreensFit, TheSludgeCardsTestsAndANewTestFitA1366By768Window)
{
    // The card comes before the test that refers to it. The card is opened by its id 960731, and
    // its one test makes the count checked further down.
    Execute({QStringLiteral(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                            R"("salmonella", "deleted") VALUES (960731, 'KOS/2/2018', 200003, 1000001, 3952, 1, 0))"),
             QStringLiteral(R"(INSERT INTO "kekos_probe" ("id", "kekos_id", "date", "number", "deleted") )"
                            R"(VALUES (960741, 960731, '2018-03-01', 'Badanie osadu 1/2018/A', 0))")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    TKekosFrame *card = EditKekosCard(960731);
    ASSERT_NE(card, nullptr);
    card->Pager->setCurrentIndex(2);
    // The list belongs to the page turned to in the line before, and it is read through a pointer,
    // so it is checked first.
    ASSERT_NE(card->ProbeList, nullptr);
    ASSERT_EQ(card->ProbeList->BeanGrid->Model->ShownCount(), 1);
    // The list fills its page: its grid shows its rows.
    QApplication::processEvents();
    // At least five rows have to fit: with rows of 24 pixels the grid must be 120 high. A grid
    // squeezed to a strip has no cut text, so CheckEveryPage would not notice it.
    EXPECT_GE(card->ProbeList->BeanGrid->View->height(), 5 * card->ProbeList->BeanGrid->RowHeight());
    QStringList faults;
    CheckEveryPage(*card, QStringLiteral("Karta KOŚ › Badania"), faults);
    card->ProbeList->AddBeanBtn->click();
    auto *probe = dynamic_cast<TKekosProbeFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(probe, nullptr);
    CheckEveryPage(*probe, QStringLiteral("Karta KOŚ › Badania › Dodaj"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The sections of the sample annual report of 2021: its evidence lines (559)
// and a line of a code outside them made by hand (565).
TEST_F(ScreensFit, TheAnnualCommunalReportSectionsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000004\r\n"));
    StartFitted();
    auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
        OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    TBdoCommunalReportEvidenceListFrame *lines = editor->EvidenceList();
    ASSERT_NE(lines, nullptr);
    QStringList faults;
    // The list is handed over alone, not the whole editor, so that just its own page is measured
    // here; the editor's pages have a test above.
    CheckEveryPage(*lines, QStringLiteral("Sprawozdanie roczne › Dane z ewidencji"), faults);
    lines->AddBeanBtn->click();
    auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(chooser, nullptr);
    // The filter may hold a text already. Selecting it first makes the typed digits replace it,
    // and the keys reach the field as a user's typing does, here without the spaces of the code.
    chooser->WasteCodeFilter->selectAll();
    QTest::keyClicks(chooser->WasteCodeFilter, QStringLiteral("200307"));
    chooser->SelectWasteCodeButton->click();
    auto *added = dynamic_cast<TBdoCommunalReportEvidenceAddFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(added, nullptr);
    CheckEveryPage(*added, QStringLiteral("Sprawozdanie roczne › Dodaj kod spoza listy"), faults);
    // The second kind of receiver, a department of the company, swaps the fields, so the frame is
    // measured once more under another name.
    added->FReceiverType->button(1)->click();
    CheckEveryPage(*added, QStringLiteral("Sprawozdanie roczne › Dodaj kod spoza listy › Oddział firmy"), faults);
    form->Navigator().CloseChildFrame();
    // After the closing the report has to be on top, since its next pages are turned through the
    // same pointer.
    ASSERT_EQ(form->Navigator().TopFrame(), editor);
    // The management (562) and the element made of the first item's rest (561).
    editor->Pager->setCurrentIndex(1);
    TBdoCommunalReportManageFrame *manage = editor->ManageFrame();
    ASSERT_NE(manage, nullptr);
    CheckEveryPage(*manage, QStringLiteral("Sprawozdanie roczne › Gospodarowanie"), faults);
    ASSERT_GT(manage->EvidenceElementGrid->Model->ShownCount(), 0);
    // The row is chosen through the model by the id of the first element shown, so the test needs
    // no fixed id. The line before makes sure there is a first one.
    manage->EvidenceElementGrid->Model->SetSelectedId(manage->EvidenceElementGrid->Model->ShownId(0));
    manage->AddToReportBtn->click();
    auto *element = dynamic_cast<TBdoCommunalReportElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(element, nullptr);
    // The mark is clicked to bring up the processing details, which would otherwise be hidden and
    // left out of the measuring.
    element->FHasProcessingInfo->click();
    CheckEveryPage(*element, QStringLiteral("Sprawozdanie roczne › Gospodarowanie › »"), faults);
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(form->Navigator().TopFrame(), editor);
    // The residues (563) and a new one of 19 12 12 (564).
    editor->Pager->setCurrentIndex(2);
    TBdoCommunalReportSortingRestListFrame *rests = editor->SortingRestList();
    ASSERT_NE(rests, nullptr);
    CheckEveryPage(*rests, QStringLiteral("Sprawozdanie roczne › Składowanie"), faults);
    rests->AddBeanBtn->click();
    // The chooser is taken from the top again: it was opened anew for the residue, and the pointer
    // from the first use must not be relied on.
    chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(chooser, nullptr);
    chooser->WasteCodeFilter->selectAll();
    QTest::keyClicks(chooser->WasteCodeFilter, QStringLiteral("191212"));
    chooser->SelectWasteCodeButton->click();
    auto *rest = dynamic_cast<TBdoCommunalReportSortingRestFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(rest, nullptr);
    // Both kinds of plant are measured under the same place, so a fault the two have in common is
    // listed once.
    for (const int kind : {0, 1}) {
        rest->PlantKind->button(kind)->click();
        CheckEveryPage(*rest, QStringLiteral("Sprawozdanie roczne › Składowanie › Dodaj"), faults);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The list of metal receipt forms from the menu, after the notice of the unit of mass.
class FpomScreensFit : public ScreensFit
{
protected:
    TFpomListFrame *OpenFpomList()
    {
        // The notice may stand in front of the list. If it does, its button is clicked and the
        // frame on top is taken instead; if not, the opened frame is the list already. The cast at
        // the end answers null for anything else, so the caller has to check.
        TBaseFrame *opened = OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("Skup surowców od ludności"));
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            notice->Back->click();
            opened = form->Navigator().TopFrame();
        }
        return dynamic_cast<TFpomListFrame *>(opened);
    }
};

// The metal receipt forms of 2018 of "Sortownia Swarzędz": the list, a new form and its item editor.
TEST_F(FpomScreensFit, TheMetalReceiptFormsAndTheirItemEditorFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"));
    StartFitted();
    TFpomListFrame *list = OpenFpomList();
    ASSERT_NE(list, nullptr);
    QStringList faults;
    CheckEveryPage(*list, QStringLiteral("Skup surowców od ludności"), faults);
    // A new form is measured before it has any item, and its item editor is then opened from the
    // still unsaved form.
    list->AddBeanBtn->click();
    auto *fpom = dynamic_cast<TFpomFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(fpom, nullptr);
    CheckEveryPage(*fpom, QStringLiteral("Formularz przyjęcia metali"), faults);
    fpom->WasteGrid->AddBtn->click();
    auto *item = dynamic_cast<TFpomKeoElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(item, nullptr);
    CheckEveryPage(*item, QStringLiteral("Przyjęty odpad"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The scrap documents of 2026 of "Zakład Poznań": the list, a new document and its item editor.
TEST_F(FpomScreensFit, TheScrapDocumentsAndTheirItemEditorFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=199999\r\nPeriod=1000009\r\n"));
    StartFitted();
    // The steps of OpenFpomList are written out here, because that helper answers a
    // TFpomListFrame, while this year and department have to open a TScrapListFrame.
    TBaseFrame *opened = OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("Skup surowców od ludności"));
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
        notice->Back->click();
        opened = form->Navigator().TopFrame();
    }
    auto *list = dynamic_cast<TScrapListFrame *>(opened);
    ASSERT_NE(list, nullptr);
    QStringList faults;
    CheckEveryPage(*list, QStringLiteral("Skup surowców od ludności"), faults);
    list->AddBeanBtn->click();
    auto *scrap = dynamic_cast<TScrapFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(scrap, nullptr);
    CheckEveryPage(*scrap, QStringLiteral("Skup surowców od ludności › formularz"), faults);
    // The item editor is opened from the grid of the new document, as with the metal receipt
    // forms, but it is a class of its own and is measured separately.
    scrap->WasteGrid->AddBtn->click();
    auto *item = dynamic_cast<TScrapElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(item, nullptr);
    CheckEveryPage(*item, QStringLiteral("Przyjęty odpad"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The installation statistics of 2023 of "Sortownia Swarzędz", after the menu's notice: both pages.
TEST_F(ScreensFit, TheInstallationStatisticsFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000006\r\n"));
    StartFitted();
    TBaseFrame *opened = OpenFromMenu(QStringLiteral("Statystyki"), QStringLiteral("Statystyki instalacji"));
    // The notice is optional for the test: when it comes it is closed, and the menu behind it is
    // used in either case.
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
        notice->Back->click();
        opened = form->Navigator().TopFrame();
    }
    auto *menu = dynamic_cast<TPageMenuFrame *>(opened);
    ASSERT_NE(menu, nullptr);
    // CheckEveryPage turns just the pages that exist, so the count is checked here; a missing page
    // would otherwise go unnoticed.
    EXPECT_EQ(menu->MenuPager->count(), 2);
    QStringList faults;
    CheckEveryPage(*menu, QStringLiteral("Statystyki instalacji"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The KEO entry of a metal receipt of 2017 of "Sortownia Swarzędz", opened from its card: the
// document of a contractor, then a person's form.
class FpomEntryScreensFit : public ScreensFit
{
};

// Two receipts are added, one that names a contractor and one with a person's name and address,
// and two entries of the sample card are tied to them. Editing such an entry then has to open the
// view of the receipt, which looks different for each of the two.
TEST_F(FpomEntryScreensFit, TheKeoEntryOfAMetalReceiptFitsA1366By768Window)
{
    Execute({QStringLiteral(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", )"
                            R"("waste_value", "source", "comment", "contrahent_id", "deleted") VALUES (950530, )"
                            R"('3/2017/FPOM', '2017-05-04', 200003, 108, 0.0125, 4.62, 'gospodarstwo domowe', )"
                            R"('odebrane z placu', 300010, 0))"),
             QStringLiteral(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", )"
                            R"("surname", "address1", "address2", "company_data", "deleted") VALUES (950531, )"
                            R"('4/2017/FPOM', '2017-05-06', 200003, 108, 0.2, 'Nowak Anna', 'ul. Polna 1', )"
                            R"('62-020 Swarzędz', 'Zakład Usług Rolnych', 0))"),
             QStringLiteral(R"(UPDATE "keo_element" SET "fpom_id"=950530 WHERE "id"=207407)"),
             QStringLiteral(R"(UPDATE "keo_element" SET "fpom_id"=950531 WHERE "id"=207403)")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    auto *list = dynamic_cast<TKeoListFrame *>(
        OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
    ASSERT_NE(list, nullptr);
    // The card is found by its id, so the order of the list does not matter. The two entries
    // changed above have to belong to this card, as they are looked up in its grid next.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 207120), 1);
    list->EditBeanBtn->click();
    auto *card = dynamic_cast<TKeoFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(card, nullptr);
    QStringList faults;
    for (const int entry : {207407, 207403}) {
        card->SelectEntryRow(GridRowOfId(*card->KeoElementListGrid, entry));
        card->EditKeoElementBtn->click();
        auto *view = dynamic_cast<TKeoElementFpom2Frame *>(form->Navigator().TopFrame());
        ASSERT_NE(view, nullptr) << entry;
        CheckEveryPage(*view, QStringLiteral("Przyjęcie odpadów metali %1").arg(entry), faults);
        // The view is closed with its own button, which leaves the card on top for the second
        // entry.
        view->CloseBeanBtn->click();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// A form of 2013 of "Sortownia Swarzędz" without a contractor opens in the editor of 2013.
TEST_F(FpomScreensFit, TheMetalReceiptFormOf2013FitsA1366By768Window)
{
    // The form has a surname and no contrahent_id, and its period 104 is 2013. Together these must
    // lead to TFPom13Frame, while a new form of 2018 opens a TFpomFrame.
    Execute({QStringLiteral(R"(INSERT INTO "fpom" ("id", "number", "surname", "date", "department_id", "period_id", )"
                            R"("mass", "waste_value", "deleted") VALUES (950510, 'F/13/1', 'Nowak Anna', )"
                            R"('2013-04-02', 200003, 104, 0.1, 0, 0))")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=104\r\n"));
    StartFitted();
    TFpomListFrame *list = OpenFpomList();
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<TFPom13Frame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Przekazanie odpadów metali"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The vehicle certificates of 2017 of "Sortownia Swarzędz": the list, the
// stored certificate, its owner editor and the comment look-up.
TEST_F(ScreensFit, TheVehicleCertificateScreensFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    auto *list = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Zaświadczenia / pojazdy")));
    ASSERT_NE(list, nullptr);
    QStringList faults;
    CheckEveryPage(*list, QStringLiteral("Lista wydanych zaświadczeń"), faults);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *car = dynamic_cast<TCarFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(car, nullptr);
    CheckEveryPage(*car, QStringLiteral("Zaświadczenie o przyjęciu pojazdu"), faults);
    // The owner editor is opened from the grid of the stored certificate; the cast makes sure that
    // it is the person's editor which is measured.
    car->OwnersGrid->AddBtn->click();
    ASSERT_NE(dynamic_cast<TCarPersonFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Właściciel pojazdu"), faults);
    form->CloseAllChildFrames();
    // The certificate is opened a second time from the list, so that the look-up starts from the
    // certificate itself and not from the owner editor.
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    car = dynamic_cast<TCarFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(car, nullptr);
    car->LookupCommentBtn->click();
    ASSERT_NE(dynamic_cast<TTextLookupFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Wybór tekstu"), faults);
    form->CloseAllChildFrames();
    // The list's print options, and a certificate whose persons are contractors.
    dynamic_cast<TCarListFrame &>(*list).ReportBtn->click();
    ASSERT_NE(dynamic_cast<TCarListPrintFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Opcje wydruku"), faults);
    form->CloseAllChildFrames();
    // The option is on just while the certificate is being opened and is put back right after the
    // click. An ASSERT that fails later could otherwise leave it on.
    Settings().CarPersonsAsContrahent = true;
    list->AddBeanBtn->click();
    Settings().CarPersonsAsContrahent = false;
    car = dynamic_cast<TCarFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(car, nullptr);
    // Shows that the option took effect: without the group for contractors this would be the same
    // layout that was measured above.
    EXPECT_TRUE(car->RepContrahentGB->isVisible());
    CheckEveryPage(*car, QStringLiteral("Zaświadczenie z kontrahentami"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The sample vehicle accepted onto a waste card instead: its dismantling on
// the waste card, a produced line, and its entry shown on the card.
TEST_F(ScreensFit, TheVehicleDismantlingOnAWasteCardFitsA1366By768Window)
{
    // The vehicle is moved from the vehicle card to a waste card: a new entry is put on card
    // 207120 first, then the car refers to it and its link to the vehicle card is cleared. The
    // entry has to exist before the car names it.
    Execute({QStringLiteral(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", )"
                            R"("received_mass", "deleted") VALUES (263072, 207120, 17, 0, '2017-02-20', 1.2, 0))"),
             QStringLiteral(R"(UPDATE "car" SET "keo_element_id"=263072, "kep_collected_id"=NULL, "car_type"=2 )"
                            R"(WHERE "id"=263041)")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    auto *menu = dynamic_cast<TPageMenuFrame *>(
        OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Demontaż pojazdów")));
    ASSERT_NE(menu, nullptr);
    // Vehicles that are not on a vehicle card are listed on the second page, index 1; the first
    // page is used by the next test.
    menu->MenuPager->setCurrentIndex(1);
    auto *list = dynamic_cast<TBeanListFrame *>(menu->PageFrame(1));
    ASSERT_NE(list, nullptr);
    QStringList faults;
    CheckEveryPage(*menu, QStringLiteral("Demontaż pojazdów: pozostałe"), faults);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    // The class of the editor tells that the vehicle was found on its waste card; the vehicle
    // card's dismantling opens a TCarDismantlingKepFrame.
    auto *editor = dynamic_cast<TCarDismantlingKeoFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("Demontaż pojazdu na karcie odpadu"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The dismantling of 2017 of "Sortownia Swarzędz": the tab frame with its
// vehicle list, the dismantling of the sample vehicle and a produced line.
TEST_F(ScreensFit, TheVehicleDismantlingScreensFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    auto *menu = dynamic_cast<TPageMenuFrame *>(
        OpenFromMenu(QStringLiteral("Stacja dem."), QStringLiteral("Demontaż pojazdów")));
    ASSERT_NE(menu, nullptr);
    QStringList faults;
    CheckEveryPage(*menu, QStringLiteral("Demontaż pojazdów"), faults);
    auto *list = dynamic_cast<TBeanListFrame *>(menu->PageFrame(0));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<TCarDismantlingKepFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("Demontaż pojazdu"), faults);
    // The grid of the produced waste is on the second page, so that page is turned up before its
    // button is clicked.
    editor->Pager->setCurrentIndex(1);
    editor->ProducedGrid->AddBtn->click();
    ASSERT_NE(dynamic_cast<TCarDismantlingElementFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Wytworzony odpad"), faults);
    // The part line editor, which the hidden part page would open.
    form->Navigator().CloseChildFrame();
    form->Navigator().OpenChildFrame(fnCarDismantlingCarPartFrame);
    auto *part = dynamic_cast<TCarDismantlingCarPartFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(part, nullptr);
    // The editor is opened without the dismantling behind it, so it gets an empty element to show.
    part->ShowBean(std::make_shared<TWarehouseDocumentElement>());
    CheckEveryPage(*part, QStringLiteral("Wytworzone części"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Goes through the card of the electrical waste plant: the list, the card, the editor of one entry
// of each sort in the table, the line editors of the processing, the print options and the reports
// of two years. The department is another one than in the other tests, since the sample card
// 264101 belongs to it.
TEST_F(ScreensFit, TheLocalKezseieCardScreensFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=264001\r\nPeriod=1000001\r\n"));
    StartFitted();
    auto *list = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(QStringLiteral("Zakład ZSEiE"), QStringLiteral("Karty ewidencji ZSEiE")));
    ASSERT_NE(list, nullptr);
    QStringList faults;
    CheckEveryPage(*list, QStringLiteral("Karty ewidencji ZSEiE"), faults);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 264101), 1);
    list->EditBeanBtn->click();
    auto *card = dynamic_cast<TKezseieEditFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(card, nullptr);
    CheckEveryPage(*card, QStringLiteral("KEZSEiE"), faults);
    // One row for each entry: the page of the card, the id in the sample data and the place for
    // the fault. The page also tells which grid the id is looked up in.
    const struct
    {
        int page;
        int id;
        const char *name;
    } entries[] = {{0, 264305, "KEZSEiE › Przesunięte z innego oddziału"},
                   {1, 264601, "KEZSEiE › Odpad wytworzony"},
                   {1, 264603, "KEZSEiE › Części do ponownego użycia"},
                   {0, 264302, "KEZSEiE › Przyjęcie ZSEiE"},
                   {0, 264303, "KEZSEiE › Przekazanie ZSEiE"},
                   {1, 264606, "KEZSEiE › Odpady przekazane"},
                   {0, 264304, "KEZSEiE › Przetwarzanie ZSEiE"},
                   {1, 264604, "KEZSEiE › Przetworzenie odpadów"}};
    for (const auto &entry : entries) {
        card->KezseiePager->setCurrentIndex(entry.page);
        if (entry.page == 0)
            card->SelectEquipmentRow(GridRowOfId(*card->EquipmentGrid, entry.id));
        else
            card->SelectWasteRow(GridRowOfId(*card->WasteGrid, entry.id));
        card->EditEntryBtn->click();
        TBaseFrame *view = form->Navigator().TopFrame();
        ASSERT_NE(view, card) << entry.name;
        CheckEveryPage(*view, QString::fromUtf8(entry.name), faults);
        // The processing's line editors: a produced waste and a good.
        if (auto *processing = dynamic_cast<TKezseieProcessingZseieFrame *>(view))
            for (TElementGrid *grid : {processing->ProducedGrid, processing->GoodsGrid}) {
                // The first line of each grid is edited, so the sample's processing needs at least
                // one produced waste and one good; an empty list has no front.
                grid->SelectElement(grid->ShownElements().front());
                grid->EditElement();
                ASSERT_NE(form->Navigator().TopFrame(), view) << entry.name;
                CheckEveryPage(*form->Navigator().TopFrame(),
                               QString::fromUtf8(entry.name) + QStringLiteral(" › pozycja"), faults);
                // The line editor is closed so that the processing is on top again for its second
                // grid.
                form->Navigator().CloseChildFrame();
            }
        form->CloseAllChildFrames();
    }
    // The loop has closed the last entry editor, so the card's own button can be clicked; the
    // comparison after it makes sure the options really opened.
    card->PrintKezseieButton->click();
    ASSERT_NE(form->Navigator().TopFrame(), card);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("KEZSEiE › Opcje wydruku"), faults);
    form->CloseAllChildFrames();
    for (const char *year : {"2017", "2018"}) {
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        // The year is changed through the period box of the running program, without a new start,
        // and the reports are then opened afresh from the menu.
        periods->Pick(periods->findText(QString::fromUtf8(year)));
        TBaseFrame *reports = OpenFromMenu(QStringLiteral("Zakład ZSEiE"), QStringLiteral("Sprawozdania"));
        ASSERT_NE(reports, nullptr);
        CheckEveryPage(*reports, QStringLiteral("Sprawozdania ZSEiE ") + QString::fromUtf8(year), faults);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Puts one received transfer card into the database that still waits for its document, and follows
// it: the list of those to be issued, the editor made from it, and the editor of its line. The
// window is lower than in the other tests, so the scroll bars are watched as well.
TEST_F(ScreensFit, TheDpoToIssueListAndTheBdoEraEditorFitA1366By768Window)
{
    // The id of the waste code is read by a subquery on the code, so the row does not depend on
    // the sample's ids. It is the only row the list is expected to show below.
    Execute({QStringLiteral(
        R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", "status", )"
        R"("wastecode_id", "mass", "corrected_mass", "transport_date", "sender_id", "issue_dpr", "is_ex", "commited", )"
        R"("service_produced", "deleted") VALUES (290201, 199998, 200003, 1000006, 2, 'KPO/00012345/2023/201', 4, )"
        R"((SELECT "id" FROM "wastecode" WHERE "code"='19 12 04'), 1.25, 1.25, '2023-05-12 08:00:00', 300010, -1, 0, )"
        R"(0, 0, 0))")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000006\r\n"));
    StartFitted();
    // As a maximised window leaves it on a 1366 x 768 screen with a task bar.
    form->resize(1366, 698);
    QStringList faults;
    auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
    ASSERT_NE(menu, nullptr);
    menu->MenuPager->setCurrentIndex(1);
    auto *list = dynamic_cast<TDpoToBeSetListFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(list, nullptr);
    CheckEveryPage(*menu, QStringLiteral("DPR/DPO › Do wystawienia"), faults);
    ASSERT_EQ(list->BeanGrid->Model->ShownCount(), 1);
    list->BeanGridClickCell(1, 1);
    list->AddDpoPackageBtn->click();
    auto *editor = dynamic_cast<TDpoBdoFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    // Kind 0 is clicked last and so stays chosen for the steps that follow.
    for (const int kind : {1, 0}) {
        editor->FKind->button(kind)->click();
        CheckEveryPage(*editor, QStringLiteral("DPR/DPO › Do wystawienia › Dodaj dla opakowań"), faults);
    }
    // The editor scrolls its own fields: the window's box around it has no
    // scroll bar of its own, so that no two scroll bars stand side by side.
    auto *box = form->findChild<QScrollArea *>(QStringLiteral("MainScrollBox"));
    ASSERT_NE(box, nullptr);
    // Scroll bars are shown and hidden by the layout, so the waiting events are handled before
    // their visibility is read.
    QApplication::processEvents();
    // The two heights are printed with a failure, so one sees at once by how much the editor
    // outgrows the box.
    EXPECT_FALSE(box->verticalScrollBar()->isVisible()) << editor->height() << " of " << box->viewport()->height();
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible()) << editor->width() << " of " << box->viewport()->width();
    // The offered card in the first row is marked by a click in its grid and then moved to the
    // document. Exactly one line must come of it, which is the one edited next.
    editor->OfferedGridClick(0, 5);
    editor->MoveToDocumentBtnClick();
    ASSERT_EQ(editor->Lines->ShownElements().size(), 1u);
    editor->Lines->SelectElement(editor->Lines->ShownElements().front());
    editor->Lines->EditElement();
    auto *line = dynamic_cast<TDpoBdoElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(line, nullptr);
    // The additional group has to be shown on this line; hidden, it would not be measured and the
    // check would say nothing about it.
    EXPECT_TRUE(line->FAdditionalGroup->isVisibleTo(line));
    CheckEveryPage(*line, QStringLiteral("DPR/DPO › Do wystawienia › Dodaj dla opakowań › Edytuj"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Measures the screens of the DPU documents: the list, a new document with each of two issuers,
// the editor of one line, the options for printing them together, and the data asked for when
// marked entries are issued. The last and the line editor are opened by number.
TEST_F(ScreensFit, TheDpuScreensFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    QStringList faults;
    auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("DPU")));
    ASSERT_NE(menu, nullptr);
    CheckEveryPage(*menu, QStringLiteral("DPU"), faults);
    auto *list = dynamic_cast<TDpuListFrame *>(menu->PageFrame(0));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TDpuFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("DPU › Dodaj"), faults);
    // The collector issues: the incinerator's group takes the place of the own one.
    editor->FIssuer->buttons().at(1)->click();
    CheckEveryPage(*editor, QStringLiteral("DPU › Dodaj › Zbierający"), faults);
    auto line = std::make_shared<TDpuElement>();
    // The three dates are set to one day in 2017, so the date fields of the editor have something
    // to show.
    line->bag_date = line->kpo_date = line->disposal_date = QDate(2017, 3, 1);
    MainServices().OpenChildFrame(fnDpuElementFrame);
    auto *lineEditor = dynamic_cast<TDpuElementFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(lineEditor, nullptr);
    // Opened by number, the editor has no line yet; it gets the one made above before it is
    // measured.
    lineEditor->ShowBean(line);
    CheckEveryPage(*lineEditor, QStringLiteral("DPU › Dodaj › Edytuj"), faults);
    form->CloseAllChildFrames();
    list->PrintAllBtn->click();
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("DPU › Drukuj wszystkie"), faults);
    form->CloseAllChildFrames();
    MainServices().OpenChildFrame(fnDpuToBeSetSzpitalAdditionalDataFrame);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("DPU › Wystaw dla zaznaczonych"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Measures the yearly reports of the register in an early and a late year, once with the pages as
// they open and then with each type of the waste report chosen, since the fields depend on the
// type.
TEST_F(ScreensFit, TheRegistersYearlyReportPagesFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    QStringList faults;
    for (const char *year : {"2009", "2017"}) {
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        // The program starts in 2017 and is switched here to each year of the loop, 2009 first, by
        // picking it in the period box as a user does.
        periods->Pick(periods->findText(QString::fromUtf8(year)));
        auto *menu =
            dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Ewidencja"), QStringLiteral("Sprawozdania")));
        ASSERT_NE(menu, nullptr);
        CheckEveryPage(*menu, QStringLiteral("Sprawozdania ") + QString::fromUtf8(year), faults);
        menu->MenuPager->setCurrentIndex(1);
        // The group of the types is found by its object name within the second page, so buttons
        // elsewhere on the screen are not clicked.
        auto *types = menu->PageFrame(1)->findChild<QWidget *>(QStringLiteral("FType"));
        ASSERT_NE(types, nullptr);
        // After each click the whole menu is measured, and the caption of the type goes into the
        // place to tell the rounds apart.
        for (QAbstractButton *type : types->findChildren<QAbstractButton *>()) {
            type->click();
            CheckEveryPage(*menu, QStringLiteral("Sprawozdania › Odpady › ") + type->text(), faults);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// "Statystyki przetwarzania" with an installation chosen on "Według instalacji", and the processing
// outside installations, in "Sortownia Swarzędz" in 2017.
TEST_F(ScreensFit, TheProcessingStatisticsOfAnInstallationAndOutsideInstallationsFit)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    TBaseFrame *menu = OpenFromMenu(QStringLiteral("Statystyki"), QStringLiteral("Statystyki przetwarzania"));
    ASSERT_NE(menu, nullptr);
    // The menu is known here just as a frame, so the pager and the box of the installations are
    // found by their object names.
    auto *pager = menu->findChild<QTabWidget *>(QStringLiteral("MenuPager"));
    ASSERT_NE(pager, nullptr);
    pager->setCurrentIndex(1);
    QApplication::processEvents();
    auto *plants = menu->findChild<QComboBox *>(QStringLiteral("PlantStatsComboBox"));
    ASSERT_NE(plants, nullptr);
    // The first item is chosen next, so there has to be one.
    ASSERT_GT(plants->count(), 0);
    ChooseInCombo(plants, plants->itemText(0));
    QStringList faults;
    CheckEveryPage(*menu, QStringLiteral("Statystyki przetwarzania › Według instalacji"), faults);
    // The button is found by its caption and clicked after the search, once it is known to exist;
    // it switches the same page to the processing outside installations.
    QRadioButton *outside = nullptr;
    for (QRadioButton *button : menu->findChildren<QRadioButton *>())
        if (button->text() == QStringLiteral("Poza instalacjami"))
            outside = button;
    ASSERT_NE(outside, nullptr);
    outside->click();
    QApplication::processEvents();
    CheckEveryPage(*menu, QStringLiteral("Statystyki przetwarzania › Poza instalacjami"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The communal statistics: the five pages of 2019 with their inner pages,
// and the page of BDO cards of 2020.
TEST_F(ScreensFit, TheCommunalStatisticsPagesFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000002\r\n"));
    StartFitted();
    QStringList faults;
    for (const char *year : {"2019", "2020"}) {
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        // The year is switched in the running program; the menu is opened again afterwards,
        // because its visible pages differ between the two years.
        periods->Pick(periods->findText(QString::fromUtf8(year)));
        auto *menu = dynamic_cast<TPageMenuFrame *>(
            OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Statystyki komunalne")));
        ASSERT_NE(menu, nullptr);
        // The outer pages are turned here although CheckEveryPage does so too: the inner pagers
        // are visible just while their outer page is in front, so each outer page needs a call of
        // its own.
        for (int page = 0; page < menu->MenuPager->count(); ++page)
            if (menu->MenuPager->isTabVisible(page)) {
                menu->MenuPager->setCurrentIndex(page);
                CheckEveryPage(*menu, QStringLiteral("Statystyki komunalne ") + QString::fromUtf8(year), faults);
            }
        form->CloseAllChildFrames();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The commune statistics of the years up to 2016, which the walk of the
// menus (in a later year) does not reach.
TEST_F(ScreensFit, TheCommuneStatisticsOf2016FitA1366By768Window)
{
    // Period 107 is 2016 by the numbering 100 + (year - 2009).
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=107\r\n"));
    StartFitted();
    TBaseFrame *frame = OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Statystyki komunalne"));
    ASSERT_NE(frame, nullptr);
    // The grid is what tells the older screen from the one of later years. Without this the test
    // could measure the wrong screen and pass.
    ASSERT_NE(frame->findChild<QWidget *>(QStringLiteral("CommuneStatsGrid")), nullptr) << "the screen of 2016";
    QStringList faults;
    CheckEveryPage(*frame, QStringLiteral("Statystyki komunalne 2016"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The tables of the waste and contractor statistics, page by page. What matters here are the
// headers of the grids, whose captions CutControls wraps within their cells and measures; the
// frame of each page is handed over directly.
TEST_F(ScreensFit, TheStatisticsTablesShowTheirCaptionsWhole)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=108\r\n"));
    StartFitted();
    QStringList faults;
    for (const char *entry : {"Statystyki odpadów", "Statystyki kontrahentów"}) {
        auto *menu =
            dynamic_cast<TPageMenuFrame *>(OpenFromMenu(QStringLiteral("Statystyki"), QString::fromUtf8(entry)));
        ASSERT_NE(menu, nullptr) << entry;
        for (int page = 0; page < menu->MenuPager->count(); ++page) {
            menu->MenuPager->setCurrentIndex(page);
            QApplication::processEvents();
            TBaseFrame *frame = menu->MadePageFrame(page);
            ASSERT_NE(frame, nullptr);
            // A tab's text may be broken into lines; they are joined by spaces, so that the place
            // stays on one line of the failure.
            const QString where = QString::fromUtf8(entry) + QStringLiteral(" › ") +
                                  menu->MenuPager->tabText(page).replace(QLatin1Char('\n'), QLatin1Char(' '));
            CheckEveryPage(*frame, where, faults);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// Every chooser an editor opens with "Wybierz..." (a department, a contractor, a waste code, ...),
// the editors being those that "Dodaj" of each list opens, in 2019 and in the current year: the
// chooser shows all its buttons inside its panel.
TEST_F(ScreensFit, TheChoosersOfTheEditorsFitA1366By768Window)
{
    // A dialog of the system would wait for an answer nobody gives: it is closed and named.
    QStringList faults;
    QTimer dialogs;
    // A modal dialog runs its own event loop and holds up the click that opened it, but timers
    // still run there. The title goes into the faults, so the test fails with the dialog's name
    // instead of hanging.
    QObject::connect(&dialogs, &QTimer::timeout, [&faults] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            faults << QStringLiteral("a dialog opened: ") + modal->windowTitle();
            modal->close();
        }
    });
    dialogs.start(200);
    int choosers = 0;
    // Period 1000002 is 2019. The second number is worked out from today's year: in 2026 it is
    // 1000001 + 8 = 1000009. A new year thus needs its period in the sample data.
    for (const int period : {1000002, 1000001 + (QDate::currentDate().year() - 2018)}) {
        WriteSettings(
            QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=%1\r\n").arg(period));
        StartFitted();
        for (int section : TopMenuOrder()) {
            QPushButton *top = form->TopMenu()->SectionButton(section);
            if (!top || !top->isVisible() || !top->isEnabled())
                continue;
            top->click();
            for (QPushButton *left : form->Menus().Menu(section)->Buttons) {
                if (!left->isVisible() || !left->isEnabled())
                    continue;
                form->CloseAllChildFrames();
                top->click();
                left->click();
                QApplication::processEvents();
                QList<TBeanListFrame *> lists;
                // The frame on top may be a list itself or hold lists on its pages. findChildren
                // does not include the frame it is asked of, so a list is not taken twice.
                if (auto *list = dynamic_cast<TBeanListFrame *>(form->Navigator().TopFrame()))
                    lists << list;
                for (TBeanListFrame *list : form->Navigator().TopFrame()
                                                ? form->Navigator().TopFrame()->findChildren<TBeanListFrame *>()
                                                : QList<TBeanListFrame *>())
                    if (list->isVisibleTo(form.get()))
                        lists << list;
                for (TBeanListFrame *list : lists) {
                    // A list whose "Dodaj" is hidden or disabled cannot open an editor, and one
                    // whose button has a menu would just pop it up; such lists are passed over.
                    if (!list->AddBeanBtn->isVisibleTo(form.get()) || !list->AddBeanBtn->isEnabled() ||
                        list->AddBeanBtn->menu())
                        continue;
                    list->AddBeanBtn->click();
                    QApplication::processEvents();
                    auto *editor = dynamic_cast<TBeanEditFrame *>(form->Navigator().TopFrame());
                    // Where "Dodaj" opens something other than an editor, such as a chooser, the
                    // next list of the screen is tried.
                    if (!editor)
                        continue;
                    const QString where = top->text() + QStringLiteral(" › ") + left->text();
                    // The buttons shown now, then those a choice of kind brings up ("Własna firma").
                    QSet<QPushButton *> tried;
                    // Clicks each button "Wybierz..." that is in view and was not tried before,
                    // measures what it opens and returns to the editor. The set of tried buttons
                    // lasts for the whole editor, so a second run takes up just the buttons a
                    // choice has brought up since. Answers false when the editor could not be
                    // reached again.
                    const auto tryChoosers = [&] {
                        for (QPushButton *choose : editor->findChildren<QPushButton *>()) {
                            if (tried.contains(choose) || !choose->text().startsWith(QStringLiteral("Wybierz")) ||
                                !choose->isVisibleTo(form.get()) || !choose->isEnabled())
                                continue;
                            tried.insert(choose);
                            choose->click();
                            QApplication::processEvents();
                            TBaseFrame *chooser = form->Navigator().TopFrame();
                            // A button may do nothing but leave the editor on top; this is not
                            // counted as a chooser.
                            if (chooser && chooser != editor) {
                                ++choosers;
                                CheckEveryPage(*chooser, where + QStringLiteral(" › ") + choose->text(), faults);
                            }
                            // More than one frame may have been opened over the editor, so they
                            // are closed one by one until it is on top or nothing is left.
                            while (form->Navigator().TopFrame() && form->Navigator().TopFrame() != editor)
                                form->Navigator().CloseChildFrame();
                            // With the editor no longer on top its buttons must not be used any
                            // more, so the search ends here, and the caller's flag stops the
                            // clicks on the radio buttons too.
                            if (form->Navigator().TopFrame() != editor)
                                return false;
                        }
                        return true;
                    };
                    bool open = tryChoosers();
                    // Each choice that is not yet made is clicked and the choosers are tried
                    // again, since it may show other fields. A choice that is already on would
                    // change nothing.
                    for (QRadioButton *kind : editor->findChildren<QRadioButton *>())
                        if (open && kind->isVisibleTo(form.get()) && kind->isEnabled() && !kind->isChecked()) {
                            kind->click();
                            open = tryChoosers();
                        }
                    form->CloseAllChildFrames();
                    // One editor for each menu entry is enough, and the frames have just been
                    // closed, so the remaining lists are not touched.
                    break;
                }
            }
        }
        // The window is given up before the settings of the other year are written and the program
        // is started again.
        form.reset();
    }
    // The walk finds the choosers by itself, so it could pass after finding none; this bound asks
    // for a fair number over the two years.
    EXPECT_GT(choosers, 20);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}
