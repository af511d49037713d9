/*
 * Drives the shipment screens through the main menu and their own buttons, and reads the results
 * from the widgets or from committed database rows. The openers build on each other: the menu is
 * turned to a page, the page gives its list, and from the list or an editor the helpers go on to
 * shipments and their lines. An opener that cannot reach its frame gives null, so callers check
 * before use. To store a new export a test opens one, completes it with FillExport and presses the
 * save through SaveMessage, which hands back the resulting message. Helpers turn the editor to the
 * page they work on and leave it there.
 */
#pragma once

// The transboundary shipments of "Sortownia Swarzędz" in 2022 as the user reaches
// them: "Ewidencja" -> "Załącznik VII" and its three pages
// (tests/fixtures/screens/76-shipments.sql adds what they need).
#include "KeoScreenFixture.h"

#include "BeanElementsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "LookupEditUnit.h"
#include "WasteAbroadUnit.h"
#include "WasteMovingCatalogChoiseUnit.h"
#include "WasteMovingElementUnit.h"
#include "WasteMovingMenuUnit.h"
#include "WasteMovingTransportUnit.h"
#include "WasteMovingUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

class ShipmentTest : public KeoScreenTest
{
protected:
    static constexpr int Shipment = 229301;    // the export of May 2022
    static constexpr int ScrapCard = 229101;   // 17 04 05, linked with its BDO KEO card
    static constexpr int PlasticCard = 229102; // 15 01 02
    static constexpr int KepCard = 229111;
    static constexpr int KezseieCard = 229121;
    static constexpr int Remondis = 300014;

    // "Ewidencja" -> "Załącznik VII" on the page.
    TWasteMovingMenuFrame *OpenMenu(int page)
    {
        // The pages count from 0: the export entries, the import entries and then the shipments
        // themselves.
        auto *menu = dynamic_cast<TWasteMovingMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("Załącznik VII")));
        EXPECT_NE(menu, nullptr);
        if (menu)
            menu->MenuPager->setCurrentIndex(page);
        return menu;
    }
    template <class T> T *ListOnPage(int page)
    {
        TWasteMovingMenuFrame *menu = OpenMenu(page);
        // The page has been turned by OpenMenu before its frame is asked for. A page holding a
        // frame of another type gives null, just like a menu that did not open.
        return menu ? dynamic_cast<T *>(menu->MadePageFrame(page)) : nullptr;
    }
    static QList<int> RowIds(const TBeanListFrame &list)
    {
        // The ids stay in the order of the grid, so a comparison with this list checks the sorting
        // of the rows as well.
        QList<int> ids;
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            ids << model.ShownId(row);
        return ids;
    }
    // The row chosen and "Edytuj" pressed; the frame on top.
    template <class T> T *EditRow(TBeanListFrame &list, int id)
    {
        ClickRowOf(list, id);
        list.EditBeanBtn->click();
        return TopFrameAs<T>();
    }

    TBeanListFrame *ShipmentList() { return ListOnPage<TBeanListFrame>(2); }
    TWasteMovingFrame *NewShipment()
    {
        TBeanListFrame *list = ShipmentList();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        return TopFrameAs<TWasteMovingFrame>();
    }
    TWasteMovingFrame *OpenShipment(int id = Shipment)
    {
        TBeanListFrame *list = ShipmentList();
        EXPECT_NE(list, nullptr);
        return list ? EditRow<TWasteMovingFrame>(*list, id) : nullptr;
    }

    // `index` is the button's id in its group. Qt ignores click() on a disabled button, so
    // choosing an option the editor has locked changes nothing.
    static void Choose(QButtonGroup *group, int index) { group->button(index)->click(); }
    static void Search(TLookupEdit *edit, const QString &text)
    {
        // A text without a match fails here, in the helper. The test goes on after it and will
        // usually show a second failure where the missing firm is needed.
        ASSERT_TRUE(edit->ChooseFirstMatch(text)) << text.toStdString();
    }
    static void Pick(QComboBox *combo, int index)
    {
        // Qt sends activated() for a choice made by the user but not for setCurrentIndex(), so the
        // signal is sent by hand; code of the editor that listens to it would otherwise miss the
        // choice. An index of -1 leaves the combo without an entry.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // A line added through "Dodaj" and the element editor (267), the code
    // chosen in the waste-code chooser; `kind` 0 KEO, 1 KEZSEiE, 2 KEP.
    TWasteMovingElementFrame *OpenNewLine(TWasteMovingFrame &editor, const QString &code)
    {
        editor.Pager->setCurrentIndex(1);
        editor.WasteMovingElementGrid->AddBtn->click();
        auto *line = TopFrameAs<TWasteMovingElementFrame>();
        EXPECT_NE(line, nullptr);
        if (!line)
            return nullptr;
        // The line comes back with its code chosen but unsaved and still of the kind it opened
        // with, so the caller can set kind, mass and card before confirming it.
        line->ChooseWasteCodeBtn->click();
        ChooseCode(code);
        EXPECT_EQ(TopFrameAs<TWasteMovingElementFrame>(), line);
        return line;
    }
    void AddLine(TWasteMovingFrame &editor, const QString &code, double mass, double volume = 0, int kind = 0)
    {
        TWasteMovingElementFrame *line = OpenNewLine(editor, code);
        ASSERT_NE(line, nullptr);
        Choose(line->FWasteMovingType, kind);
        line->FMass->setValue(mass);
        line->FVolume->setValue(volume);
        line->SaveBeanBtn->click();
        // The shipment editor on top again means that the line was accepted. If the line editor
        // stayed, the message printed with the failure tells why.
        ASSERT_EQ(TopFrameAs<TWasteMovingFrame>(), &editor) << LastMessage().toStdString();
    }

    // The catalogue entry chosen in panel 262 by its code.
    void ChooseCatalogue(TWasteMovingFrame &editor, const QString &code)
    {
        editor.Pager->setCurrentIndex(1);
        editor.WasteMovingCatalogChooseBtn->click();
        auto *chooser = TopFrameAs<TWasteMovingCatalogChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *item = CatalogueItem(*chooser, code);
        ASSERT_NE(item, nullptr) << code.toStdString();
        chooser->WasteMovingCatalogTree->setCurrentItem(item);
        chooser->SelectWasteMovingCatalogBtn->click();
    }
    static QTreeWidgetItem *CatalogueItem(const TWasteMovingCatalogChoiseFrame &chooser, const QString &code)
    {
        // A blank or a dot has to follow the code: "B1010" finds "B1010 Odpady…" and "BEU01" finds
        // "BEU01. Mieszaniny…", while a mere "B10" finds nothing. The walk covers all levels of
        // the tree, hidden items included.
        for (QTreeWidgetItemIterator it(chooser.WasteMovingCatalogTree); *it; ++it)
            if ((*it)->text(0).startsWith(code + QLatin1Char(' ')) ||
                (*it)->text(0).startsWith(code + QLatin1Char('.')))
                return *it;
        return nullptr;
    }

    // What a new export needs to be saved: the importer and the receiving
    // installation (REMONDIS), R4, the catalogue's B1010, one line of scrap
    // on its card and own road transport; `leftOut` leaves some of it out.
    enum TExportPart { epImporter = 1, epReceiver = 2, epCatalogue = 4, epMethod = 8, epLine = 16 };
    // Expects a new shipment that is still an export. The parts are bits and can be added up:
    // epMethod + epLine is 24 and leaves out both. The transport has no bit and is filled in each
    // time, and as FRoad is clicked and not set, a second call would untick it again.
    void FillExport(TWasteMovingFrame &editor, int leftOut = 0)
    {
        editor.Pager->setCurrentIndex(0);
        if (!(leftOut & epImporter))
            Search(editor.Importer->FSearch, S("Remondis"));
        if (!(leftOut & epReceiver))
            Search(editor.Receiver->FSearch, S("Remondis"));
        if (!(leftOut & epCatalogue))
            ChooseCatalogue(editor, S("B1010"));
        editor.Pager->setCurrentIndex(1);
        if (!(leftOut & epMethod))
            Pick(editor.FRecycledMethod, MethodIndex(editor.FRecycledMethod, "R4"));
        if (!(leftOut & epLine))
            AddLine(editor, S("17 04 05"), 1.5, 2);
        editor.Pager->setCurrentIndex(2);
        Choose(editor.FTransportType, 0);
        editor.FRoad->click();
    }
    static int MethodIndex(const QComboBox *combo, const char *symbol)
    {
        // The blank after the symbol keeps "R1" from finding "R10". Without a match the result is
        // -1, which Pick would pass on as no entry at all.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(QLatin1String(symbol) + QLatin1Char(' ')))
                return i;
        return -1;
    }

    // The first message of "Zapisz" ("" when it was saved).
    QString SaveMessage(TBeanEditFrame &editor)
    {
        // Messages of earlier steps are dropped first; otherwise a save that succeeds silently
        // would seem to answer with an old one.
        messages.clear();
        editor.SaveBeanBtn->click();
        return messages.isEmpty() ? QString() : LastMessage();
    }

    QString Committed(const QString &sql) { return CommittedText(sql); }
    QString ShipmentColumns(int id, const QString &columns)
    {
        return CommittedText(S(R"(SELECT %1 FROM "waste_moving" WHERE "id"=%2)").arg(columns).arg(id));
    }
};
