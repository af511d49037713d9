#pragma once

// The program on the sample database in the register of "Sortownia
// Swarzędz" (tests/fixtures/screens/70-registers.sql), started without a
// login (the default user may keep the register).
#include "ScreenFixture.h"

#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "DialogCodes.h"
#include "GridUtils.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "TestText.h"
#include "WasteCodeChoiseUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class KeoScreenTest : public ScreenTest
{
protected:
    static constexpr int Company = 199998;
    static constexpr int Department = 200003;

    static int PeriodId(int year) { return year <= 2017 ? 100 + (year - 2009) : 1000001 + (year - 2018); }

    // The program started in the department and the year.
    void StartIn(int year)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(year)));
        Start();
    }

    // The same, the program started as its main block starts it, in a window
    // of 1366 x 768.
    void StartAsProgramIn(int year)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[Options]\r\nShowTutorialN=0\r\n")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(year)));
        StartAsProgram();
        form->showNormal();
        form->resize(1366, 768);
    }

    // The year picked in the top bar's period selector.
    void PickYear(int year)
    {
        TContextComboBox *combo = form->Selectors()->PeriodComboBox;
        combo->Pick(combo->findText(QString::number(year)));
    }

    TKeoListFrame *OpenList()
    {
        return dynamic_cast<TKeoListFrame *>(OpenFromMenu(S("Ewidencja"), S("Karty ewidencji odpadów")));
    }

    // A row of the list clicked as the user does.
    static void ClickRowOf(TBeanListFrame &list, int id)
    {
        const int row = GridRowOfId(*list.BeanGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        list.BeanGridClickCell(row, 1);
    }

    // The card opened from the list ("Edytuj").
    TKeoFrame *OpenCard(int id)
    {
        TKeoListFrame *list = OpenList();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        ClickRowOf(*list, id);
        list->EditBeanBtn->click();
        return TopFrameAs<TKeoFrame>();
    }

    // The code typed into the open waste-code chooser and chosen.
    void ChooseCode(const QString &code)
    {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
    }

    // A new card of the code, made through "Dodaj" and the waste-code chooser.
    TKeoFrame *NewCard(const QString &code)
    {
        TKeoListFrame *list = OpenList();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        ChooseCode(code);
        return TopFrameAs<TKeoFrame>();
    }

    // The ids of the entries the card's grid shows, in its order.
    static QList<int> RowIds(const TKeoFrame &card)
    {
        QList<int> ids;
        const TBeanGridModel &model = *card.KeoElementListGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            ids << model.ShownId(row);
        return ids;
    }

    // The entry's row clicked in the card's grid.
    static void ClickEntry(TKeoFrame &card, int id)
    {
        const int row = GridRowOfId(*card.KeoElementListGrid, id);
        ASSERT_GT(row, 0) << "no row of entry " << id;
        card.SelectEntryRow(row);
    }

    // The last message box's text (without its kind).
    QString LastMessage() const
    {
        if (messages.isEmpty())
            return {};
        const QString &last = messages.last();
        return last.mid(last.indexOf(QLatin1String(": ")) + 2);
    }

    // The transient messages shown so far, oldest first.
    QStringList Toasts() const
    {
        QStringList texts;
        for (const QLabel *toast : form->findChildren<QLabel *>(S("ToastLabel")))
            texts << toast->text();
        return texts;
    }

    qint64 Deleted(const QString &table, int id)
    {
        return Number(S(R"(SELECT "deleted" FROM "%1" WHERE "id"=%2)").arg(table).arg(id));
    }
};
