#pragma once

// The entry editors of a communal card of "Sortownia Swarzędz" in 2018,
// opened as a user does: the menu, the collection cards' page, a card made
// with "Dodaj" and saved, and its entry buttons.
#include "CommunalScreenFixture.h"

#include "BeansRegisters.h"
#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

class CommunalEntryTest : public CommunalScreenTest
{
protected:
    // Swarzędz is an urban-rural commune: 20 03 01 asks for its area. A
    // recovery of 20 03 01 outside installations lets it be processed outside
    // one. `lock`: the department's data-entry lock; `options`: lines of the
    // settings' section "Options".
    void StartUrbanRural(const QString &lock = {}, const QString &options = {}, int year = 2018)
    {
        Execute({S(R"(UPDATE "commune_info" SET "commune_type"=2 WHERE "id"=%1)").arg(Swarzedz),
                 S(R"(INSERT INTO "decree" ("id", "lp", "description", "decree_type", "wastecode_id", "r_method_id") )"
                   R"(SELECT 950401, '1', 'Odzysk odpadów komunalnych poza instalacjami', 4, "id", 4103 )"
                   R"(FROM "wastecode" WHERE "code"='20 03 01')")});
        if (!lock.isEmpty())
            Execute({S(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"='%1' WHERE "id"=%2)")
                         .arg(lock)
                         .arg(Department)});
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[Options]\r\n%4")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(year))
                          .arg(options));
        Start();
    }
    // "Komunalne" -> "Karty ewidencji odpadów", the collection cards' page,
    // "Dodaj" with the code (20 03 01 unless told), the commune chosen with the keys and the card
    // saved (`page` 2: the PSZOK cards' page).
    TCommunalKeoFrame *SavedCollectionCard(const QString &code = QStringLiteral("20 03 01"), int page = 1)
    {
        auto *menu = dynamic_cast<TCommunalKeoMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Karty ewidencji odpadów")));
        if (!menu)
            return nullptr;
        QTabBar *tabs = menu->MenuPager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        auto *list = dynamic_cast<TCommunalKeoListFrame *>(menu->MadePageFrame(page));
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        if (!chooser)
            return nullptr;
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
        auto *card = TopFrameAs<TCommunalKeoFrame>();
        if (!card)
            return nullptr;
        card->FCommune->setFocus();
        QTest::keyClick(card->FCommune, Qt::Key_Down);
        card->SaveBeanBtn->click();
        return card->Card && card->Card->Id > 0 ? card : nullptr;
    }
    // The card's entry button clicked: the editor it opens.
    template <class T> T *NewEntry(TCommunalKeoFrame &card, TCommunalEntryButton button)
    {
        QTest::mouseClick(card.CommunalButtons[button], Qt::LeftButton);
        return TopFrameAs<T>();
    }
    // The item chosen with the arrow keys of the closed box.
    static void PickByKeys(QComboBox *combo, const QString &text)
    {
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo->setFocus();
        while (combo->currentIndex() < target)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    static void Click(QButtonGroup *group, int item) { Tick(group->button(item)); }
    // A click on the box's mark (a wide box's middle may lie past its text).
    static void Tick(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // "Zapisz" clicked: the message shown, empty when none.
    QString Save(TBeanEditFrame &editor)
    {
        const qsizetype before = messages.size();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return messages.size() > before ? LastMessage() : QString();
    }
    QString Row(const QString &sql) { return CommittedText(sql); }
    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};
