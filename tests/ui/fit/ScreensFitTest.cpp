// Every finished screen, opened through its menu in the running program on the sample database,
// fits a window of 1366 x 768: no control lies outside the window and no text is cut.
#include "BdoCommunalReportUnit.h"
#include "BdoPszokCollectUnit.h"
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CarDismantlingUnit.h"
#include "CarUnit.h"
#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalSortingUnit.h"
#include "ContractUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FeeBigCauldronListUnit.h"
#include "FeeMenuUnits.h"
#include "FeeSubstanceListUnit.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "GridUtils.h"
#include "KeoCommunalCollectedUnit.h"
#include "KeoCommunalDepMoveOutUnit.h"
#include "KeoCommunalMoveOutCollectUnit.h"
#include "KeoCommunalProcessingUnit.h"
#include "KeoCommunalReceivedKpoUnit.h"
#include "KepUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "NavigationUnit.h"
#include "OzbUnit.h"
#include "PackFeeUnit.h"
#include "PackSettingsUnit.h"
#include "PageMenuFrameUnit.h"
#include "PszokCollectUnit.h"
#include "PszokReportListUnit.h"
#include "ScreenFixture.h"
#include "SoilUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "WeightListUnit.h"
#include "WeightUnit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The path of a widget for the message: its object names, or its class.
QString WidgetName(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        name += QStringLiteral(" \"") + label->text().left(40) + QLatin1Char('"');
    return name;
}

bool InsideScrolledArea(const QWidget *widget, const QWidget *top)
{
    for (const QWidget *w = widget->parentWidget(); w && w != top; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) || w->inherits("QScrollArea"))
            return true;
    return false;
}

// What is cut on the frame shown: controls outside the window, button and label texts wider
// than their control, grid header captions that do not fit their cells.
QStringList CutControls(QWidget &window, QWidget &frame)
{
    QStringList faults;
    const QRect inside = window.rect();
    for (QWidget *widget : frame.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (InsideScrolledArea(widget, &frame))
            continue;
        const QRect at(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!inside.contains(at) && (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget))) {
            faults << QStringLiteral("outside the window: %1 at %2,%3 %4x%5")
                          .arg(WidgetName(widget))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height());
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // A check box or radio button needs its mark beside the text; a push button its text.
            const bool marked = qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget);
            const int needed = marked
                                   ? button->sizeHint().width()
                                   : button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) +
                                         (button->icon().isNull() ? 2 : button->iconSize().width() + 6);
            if (!button->text().isEmpty() && !button->text().contains(QLatin1Char('\n')) &&
                button->width() + 1 < needed)
                faults
                    << QStringLiteral("cut: %1 (%2 of %3 px)").arg(WidgetName(widget)).arg(button->width()).arg(needed);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()) &&
                label->width() + 2 < label->sizeHint().width())
                faults << QStringLiteral("cut: %1 (%2 of %3 px)")
                              .arg(WidgetName(widget))
                              .arg(label->width())
                              .arg(label->sizeHint().width());
        } else if (auto *header = dynamic_cast<TGridHeader *>(widget)) {
            QFont font = header->font();
            font.setBold(GridColors().HeaderBold);
            const QFontMetrics metrics(font);
            for (const THeaderCell &cell : header->VisibleCells()) {
                if (cell.Text.isEmpty() || Qt::mightBeRichText(cell.Text))
                    continue;
                const QRect area = header->CellRect(cell).adjusted(3, 1, -3, -1);
                if (area.width() <= 0)
                    continue;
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

class ScreensFit : public ScreenTest
{
protected:
    // The program started in a window of 1366 x 768.
    void StartFitted()
    {
        Start();
        form->showNormal();
        form->resize(1366, 768);
    }
    // The faults of every page of the frame's pagers, as the user turns them,
    // each added once.
    void CheckEveryPage(TBaseFrame &frame, const QString &where, QStringList &faults)
    {
        const auto check = [&] {
            for (const QString &fault : CutControls(*form, frame))
                if (!faults.contains(where + QStringLiteral(": ") + fault))
                    faults << where + QStringLiteral(": ") + fault;
        };
        QApplication::processEvents();
        check();
        for (QTabWidget *pager : frame.findChildren<QTabWidget *>()) {
            if (!pager->isVisibleTo(form.get()))
                continue;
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
        if (!top || !top->isVisible() || !top->isEnabled())
            continue;
        const QString sectionName = top->text();
        top->click();
        const QList<QPushButton *> buttons = form->Menus().Menu(section)->Buttons;
        for (QPushButton *left : buttons) {
            if (!left->isVisible() || !left->isEnabled())
                continue;
            form->CloseAllChildFrames();
            top->click();
            left->click();
            QApplication::processEvents();
            TBaseFrame *frame = form->Navigator().TopFrame();
            if (!frame || dynamic_cast<TUnavailableFrame *>(frame) || seen.contains(frame))
                continue;
            seen.insert(frame);
            ++screens;
            CheckEveryPage(*frame, sectionName + QStringLiteral(" › ") + left->text(), faults);
        }
    }
    form->CloseAllChildFrames();
    EXPECT_GT(screens, 10);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The editors of the collection point's reports, which open from their list
// only: a new report of 2017 (the 2016 form) and of 2018 (the 2018 form) of
// "Sortownia Swarzędz".
TEST_F(ScreensFit, TheCollectionPointReportEditorsFitA1366By768Window)
{
    QStringList faults;
    for (const int year : {2017, 2018}) {
        WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=%1\r\n")
                          .arg(year <= 2017 ? 100 + (year - 2009) : 1000001 + (year - 2018)));
        Start();
        form->showNormal();
        form->resize(1366, 768);
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
            OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
        ASSERT_NE(menu, nullptr);
        menu->MenuPager->setCurrentIndex(1);
        auto *list = dynamic_cast<TPszokReportListFrame *>(menu->MadePageFrame(1));
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        auto *scope = dynamic_cast<TPszokReportAddFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(scope, nullptr);
        scope->NextBtn->click();
        auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(dynamic_cast<TPszokReport2018Frame *>(editor) != nullptr, year == 2018);
        CheckEveryPage(*editor, QStringLiteral("PSZOK %1").arg(year), faults);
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
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->construction_waste && code->code.text().size() == 8 &&
            (!line->wastecode || code->DescriptionForPeriod().size() > line->wastecode->DescriptionForPeriod().size()))
            line->wastecode = code;
    ASSERT_NE(line->wastecode, nullptr);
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
    Execute({QStringLiteral(R"(UPDATE "commune_info" SET "commune_type"=2 WHERE "id"=216011)")});
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n"
                                 "[Options]\r\nKpoShowOwnNumber=1\r\nKpoPrintSignatureDate=1\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    auto card = std::make_shared<TKeo>();
    card->communal = true;
    card->period = WorkingContext().CurrentPeriod;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->code == QStringLiteral("20 03 01"))
            card->wastecode = code;
    ReloadCachedList(clkCommuneInfos);
    card->commune_info = BeanWithId(CachedList<TCommuneInfo>(clkCommuneInfos), 216011);
    ASSERT_NE(card->commune_info, nullptr);
    card->commune = card->commune_info->commune;
    QStringList faults;
    for (const int kind : {10, 19, 16}) {
        auto entry = std::make_shared<TKeoElement>();
        entry->type = kind;
        entry->keo = card;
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
            collection->ShowKpo->click();
            collection->FCustomOwner->click();
            ASSERT_TRUE(collection->FOwnNumber->isVisibleTo(collection));
        }
        if (auto *move = dynamic_cast<TKeoCommunalDepMoveOutFrame *>(editor))
            ASSERT_TRUE(move->FCommuneType->button(0)->isVisibleTo(move));
        CheckEveryPage(*editor, QStringLiteral("Wpis karty komunalnej %1").arg(kind), faults);
        form->Navigator().CloseChildFrame();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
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
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Rejestr umów")));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TContractFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("Umowa"), faults);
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
    for (const int frame : {fnOzbElementReceivedFrame, fnOzbElementGivenFrame, fnContrahentParamFrame}) {
        form->Navigator().OpenChildFrame(frame);
        if (auto *entry = dynamic_cast<TOzbElementFrame *>(form->Navigator().TopFrame()))
            entry->ShowBean(std::make_shared<TOzbElement>());
        CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("panel %1").arg(frame), faults);
        form->CloseAllChildFrames();
    }
    for (const int frame : {fnPszokAddressListFrame, fnPszokAddressFrame}) {
        form->Navigator().OpenChildFrame(frame);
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
    for (const int width : {1000, 1366}) {
        form->resize(width, 768);
        QApplication::processEvents();
        auto *menu = dynamic_cast<TCommunalKeoMenuFrame *>(
            OpenFromMenu(QStringLiteral("Komunalne"), QStringLiteral("Karty ewidencji odpadów")));
        ASSERT_NE(menu, nullptr);
        QTabBar *tabs = menu->MenuPager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        auto *list = dynamic_cast<TPszokKeoListFrame *>(menu->MadePageFrame(2));
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form->Navigator().TopFrame());
        ASSERT_NE(chooser, nullptr);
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
        EXPECT_GE(buttons.size(), 7) << where.toStdString();
        buttons << card->EditKeoElementBtn << card->DeleteKeoElementBtn;
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect at = buttons[i]->geometry();
            if (!card->EntryButtonsGroup->rect().contains(at))
                faults << where + QStringLiteral(": outside its box: ") + WidgetName(buttons[i]);
            for (int j = i + 1; j < buttons.size(); ++j)
                if (at.intersects(buttons[j]->geometry()))
                    faults << where + QStringLiteral(": ") + WidgetName(buttons[i]) + QStringLiteral(" over ") +
                                  WidgetName(buttons[j]);
        }
        const QRect box(card->EntryButtonsGroup->mapTo(card, QPoint(0, 0)), card->EntryButtonsGroup->size());
        for (QWidget *top : std::initializer_list<QWidget *>{card->FCommune, card->FCommuneL, card->FPszok})
            for (QWidget *button : std::initializer_list<QWidget *>{card->SaveBeanBtn, card->CancelKeoBtn})
                if (top->isVisibleTo(card) && top->geometry().intersects(button->geometry()))
                    faults << where + QStringLiteral(": ") + WidgetName(top) + QStringLiteral(" over ") +
                                  WidgetName(button);
        const QRect filter(card->FilterPanel->mapTo(card, QPoint(0, 0)), card->FilterPanel->size());
        if (box.top() < filter.bottom() - 3)
            faults << where + QStringLiteral(": the button box over the filter row");
        for (QPushButton *bottom : {card->PrintKeoButton2, card->ExportButton, card->KeoBackButton})
            if (bottom->mapTo(card, QPoint(0, 0)).y() <= box.bottom() ||
                bottom->mapTo(card, QPoint(0, bottom->height())).y() > card->height())
                faults << where + QStringLiteral(": misplaced ") + WidgetName(bottom);
        if (width != 1366) {
            answers << mrNo;
            card->KeoBackButton->click();
            form->CloseAllChildFrames();
            continue;
        }
        // Saved with its commune, the receipt its button opens.
        card->FCommune->setFocus();
        QTest::keyClick(card->FCommune, Qt::Key_Down);
        card->SaveBeanBtn->click();
        card->CommunalButtons[cebReceived]->click();
        auto *receipt = dynamic_cast<TKeoCommunalReceivedKpo2017Frame *>(form->Navigator().TopFrame());
        ASSERT_NE(receipt, nullptr) << messages.join(QLatin1Char('|')).toStdString();
        CheckEveryPage(*receipt, where + QStringLiteral(" › przyjęcie"), faults);
        receipt->Modified = false;
        form->Navigator().CloseChildFrame();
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
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Dodaj") && button->isVisibleTo(form.get())) {
            button->click();
            break;
        }
    check(QStringLiteral("Faktury VAT › Dodaj › Dodaj"));
    // The article list as the line editor's chooser.
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Wybierz...") && button->isVisibleTo(form.get())) {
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
        for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Drukuj wszystkie...")) {
                button->click();
                break;
            }
        check(kind + QStringLiteral(" › Drukuj wszystkie..."));
        form->CloseAllChildFrames();
    }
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
    for (QPushButton *button : form->Navigator().TopFrame()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Dodaj") && button->isVisibleTo(form.get())) {
            button->click();
            break;
        }
    check(QStringLiteral("Lista zleceń › Dodaj › Kontenery › Dodaj"));
    form->CloseAllChildFrames();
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
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000008\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    for (const QString &menuName : {QStringLiteral("Kotły (wskaźniki)"), QStringLiteral("Klimatyzacja")}) {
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
    auto *list = dynamic_cast<TFeeSubstanceListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TFeeSubstanceFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Substancja"), faults);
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
    TBaseFrame *source = addElement(*plant, QStringLiteral("SourceGrid"));
    ASSERT_NE(source, plant);
    CheckEveryPage(*source, QStringLiteral("Źródło"), faults);
    TBaseFrame *group = addFromTab(QStringLiteral("Katalog substancji"), 1);
    ASSERT_NE(group, nullptr);
    CheckEveryPage(*group, QStringLiteral("Grupa substancji"), faults);
    TBaseFrame *line = addElement(*group, QStringLiteral("SubstanceListGrid"));
    ASSERT_NE(line, group);
    CheckEveryPage(*line, QStringLiteral("Emitowana substancja (grupa)"), faults);
    form->CloseAllChildFrames();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The packaging screens, whose menu serves the years up to 2022.
TEST_F(ScreensFit, ThePackagingScreensFitA1366By768Window)
{
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000005\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    auto *rates = dynamic_cast<TPackFeeFrame *>(
        OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Stawki opłaty produktowej")));
    ASSERT_NE(rates, nullptr);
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
    TBaseFrame *settings = OpenFromMenu(QStringLiteral("Opakowania"), QStringLiteral("Realizacja obowiązku"));
    ASSERT_NE(settings, nullptr);
    CheckEveryPage(*settings, QStringLiteral("Realizacja obowiązku"), faults);
    auto *packSettings = dynamic_cast<TPackSettingsFrame *>(settings);
    ASSERT_NE(packSettings, nullptr);
    packSettings->FPlannedBtn[3]->click();
    TBaseFrame *levels = form->Navigator().TopFrame();
    ASSERT_NE(levels, settings);
    CheckEveryPage(*levels, QStringLiteral("Realizacja obowiązku › Poziomy z porozumienia"), faults);
    form->Navigator().CloseChildFrame();
    packSettings->FCampaignType->button(1)->click();
    packSettings->CampaignBtn->click();
    TBaseFrame *campaign = form->Navigator().TopFrame();
    ASSERT_NE(campaign, settings);
    CheckEveryPage(*campaign, QStringLiteral("Realizacja obowiązku › Kampanie edukacyjne"), faults);
    form->CloseAllChildFrames();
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
        CheckEveryPage(*editor, menu->MenuPager->tabText(page) + QStringLiteral(" › Dodaj"), faults);
    }
    form->CloseAllChildFrames();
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
    WriteSettings(QStringLiteral("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000004\r\n"
                                 "[Options]\r\nWeightKind=3\r\n"));
    Start();
    form->showNormal();
    form->resize(1366, 768);
    QStringList faults;
    auto *list = dynamic_cast<TWeightListFrame *>(OpenFromMenu(QStringLiteral("Waga"), QStringLiteral("Ważenia")));
    ASSERT_NE(list, nullptr);
    list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("marzec")));
    CheckEveryPage(*list, QStringLiteral("Ważenia"), faults);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 219801), 1);
    list->EditBeanBtn->click();
    auto *frame = dynamic_cast<TWeightFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(frame, nullptr);
    for (QAbstractButton *button : frame->ActionsRG->buttons())
        if (button->text() == QStringLiteral("przekazanie KPO"))
            button->click();
    CheckEveryPage(*frame, QStringLiteral("Ważenia › Edytuj"), faults);
    // A communal code's PSZOK receipt shows the commune choice under the card.
    form->CloseAllChildFrames();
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
    ASSERT_EQ(list->BeanGrid->Model->ShownCount(), 1);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    QStringList faults;
    CheckEveryPage(*editor, QStringLiteral("Sprawozdanie roczne"), faults);
    editor->Pager->setCurrentIndex(0);
    editor->EvidenceGrid->Model->SetSelectedId(editor->EvidenceGrid->Model->ShownId(0));
    editor->EditEvidenceBtn->click();
    auto *line = dynamic_cast<TBdoCommunalReportEvidenceFrame *>(form->Navigator().TopFrame());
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
    CheckEveryPage(*list, QStringLiteral("Lista gruntów"), faults);
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TSoilFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    CheckEveryPage(*editor, QStringLiteral("Lista gruntów › Dodaj"), faults);
    editor->ProbeGrid->AddBtn->click();
    auto *probe = dynamic_cast<TSoilProbeFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(probe, nullptr);
    CheckEveryPage(*probe, QStringLiteral("Lista gruntów › Dodaj › Badania gruntu › Dodaj"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// The entry editors of the sample vehicle card of 2017: the vehicle taken in
// from its owner, the waste produced and the parts, each opened by "Edytuj".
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
    const struct
    {
        int page;
        int id;
        const char *name;
    } entries[] = {{0, 263012, "KEP › Przyjęcie od właściciela pojazdu"},
                   {1, 263031, "KEP › Odpady wytworzone"},
                   {1, 263032, "KEP › Części do ponownego użycia"}};
    for (const auto &entry : entries) {
        card->Pager->setCurrentIndex(entry.page);
        TBeanGrid &grid = entry.page == 0 ? *card->CollectedGrid : *card->ManagedGrid;
        if (entry.page == 0)
            card->SelectCollectedRow(GridRowOfId(grid, entry.id));
        else
            card->SelectManagedRow(GridRowOfId(grid, entry.id));
        card->EditEntryBtn->click();
        TBaseFrame *editor = form->Navigator().TopFrame();
        ASSERT_NE(editor, card) << entry.name;
        CheckEveryPage(*editor, QString::fromUtf8(entry.name), faults);
        form->CloseAllChildFrames();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}

// A new PSZOK receipt of 2026 of "Zakład Poznań" (saved in BDO) and the editor of its first line.
TEST_F(ScreensFit, TheBdoPszokReceiptAndItsLineEditorFitA1366By768Window)
{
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
    ASSERT_TRUE(line->Stock->FSearchProduct->ChooseFirstMatch(QStringLiteral("Makulatura")));
    line->Stock->FWarehouse->setFocus();
    QTest::keyClick(line->Stock->FWarehouse, Qt::Key_Down);
    QStringList faults;
    CheckEveryPage(*line, QStringLiteral("Przyjęcie do PSZOK › pozycja z towarem"), faults);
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
    car->OwnersGrid->AddBtn->click();
    ASSERT_NE(dynamic_cast<TCarPersonFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Właściciel pojazdu"), faults);
    form->CloseAllChildFrames();
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    car = dynamic_cast<TCarFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(car, nullptr);
    car->LookupCommentBtn->click();
    ASSERT_NE(dynamic_cast<TTextLookupFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Wybór tekstu"), faults);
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
    editor->Pager->setCurrentIndex(1);
    editor->ProducedGrid->AddBtn->click();
    ASSERT_NE(dynamic_cast<TCarDismantlingElementFrame *>(form->Navigator().TopFrame()), nullptr);
    CheckEveryPage(*form->Navigator().TopFrame(), QStringLiteral("Wytworzony odpad"), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
}
