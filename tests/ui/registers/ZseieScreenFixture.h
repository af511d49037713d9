#pragma once

// The ZSEiE entries and the moves between departments opened from the KEO
// cards of 2018 as the user opens them (tests/fixtures/screens/72-zseie-moves.sql):
// a button of the card for a new entry, "Edytuj" for a stored one; their
// lines are edited in panel 95 and their groups chosen in panel 82.
#include "TransferEntryFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "DataDao.h"
#include "FrameNumbers.h"
#include "KeoCommunalZseieUnit.h"
#include "KeoElementDepMoveInUnit.h"
#include "KeoElementDepMoveOutUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ZseieChoiseUnit.h"
#include "ZseieEditUnit.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

class ZseieScreenTest : public TransferEntryTest
{
protected:
    static constexpr int ZseieDepartment = 261001; // "Punkt ZSEiE Swarzędz"
    static constexpr int Card2018 = 261101;        // 7/2018/ZS, 16 02 13*
    static constexpr int MoveCard = 261104;        // 8/2018/ZS, 16 02 14
    static constexpr int CommunalCard = 261103;    // 1/2018/ZSK, 20 01 35*
    static constexpr int Wrzesnia = 261002;        // "Zakład Września"
    static constexpr int Receipt = 261202;         // kind 12 of two lines
    static constexpr int Transfer = 261203;        // kind 13 of one line
    static constexpr int StoredMove = 261204;      // kind 14 to "Zakład Września"
    static constexpr int MovedIn = 261207;         // kind 15 from there, purpose 1
    static constexpr int ZseieWarehouse = 261012;
    static constexpr int TargetWarehouse = 261011;

    // The program started in the equipment register's department and the year.
    void StartIn(int year)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n")
                          .arg(Company)
                          .arg(ZseieDepartment)
                          .arg(PeriodId(year)));
        Start();
    }

    void TearDown() override
    {
        Settings().AllowMovingZseieInDepartment = false;
        Settings().KpoZeroMass = false;
        Settings().KpoForeignNumber = false;
        ZseieChoiceCallback() = nullptr;
        AssignZseieChoiseStockCode(nullptr);
        TransferEntryTest::TearDown();
    }

    // The card of 2018 shown (opened from the list when it is not).
    TKeoFrame *Card(int id) override
    {
        if (TKeoFrame *shown = form ? TopFrameAs<TKeoFrame>() : nullptr; shown && shown->Card && shown->Card->Id == id)
            return shown;
        if (!form)
            StartIn(2018);
        return OpenCard(id);
    }
    // The line editor over the entry's editor ("Dodaj", or "Edytuj" of the row).
    TZseieEditFrame *AddLine(TZseieLinesPanel &lines)
    {
        lines.AddZseieElementBtn->click();
        return TopFrameAs<TZseieEditFrame>();
    }
    TZseieEditFrame *EditLine(TZseieLinesPanel &lines, int row)
    {
        lines.ZseieGrid->selectRow(row);
        Q_EMIT lines.ZseieGrid->cellClicked(row, 1);
        lines.EditZseieElementBtn->click();
        return TopFrameAs<TZseieEditFrame>();
    }
    // The group whose description starts with `prefix`, chosen in panel 82.
    void ChooseGroup(TZseieEditFrame &editor, const QString &prefix)
    {
        editor.ChooseZseieBtn->click();
        auto *chooser = TopFrameAs<TZseieChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItemIterator it(chooser->ZseieTree); *it; ++it)
            if ((*it)->text(0).startsWith(prefix))
                found = *it;
        ASSERT_NE(found, nullptr) << prefix.toStdString();
        chooser->ZseieTree->setCurrentItem(found);
        chooser->SelectZseieButton->click();
        ASSERT_EQ(TopFrameAs<TZseieEditFrame>(), &editor) << "the choice closes the chooser";
    }
    // A line of the group and mass confirmed into the entry ("Zatwierdź").
    void AddConfirmedLine(TZseieLinesPanel &lines, const QString &group, double mass)
    {
        TZseieEditFrame *editor = AddLine(lines);
        ASSERT_NE(editor, nullptr);
        ChooseGroup(*editor, group);
        editor->FMass->setValue(mass);
        editor->SaveBeanBtn->click();
        ASSERT_EQ(TopFrameAs<TZseieEditFrame>(), nullptr) << LastMessage().toStdString();
    }

    QString Committed(const QString &sql) { return CommittedText(sql); }
};
