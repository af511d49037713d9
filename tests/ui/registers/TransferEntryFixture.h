#pragma once

// The entries with a transfer card opened from a KEO card as the user opens
// them: a button of the card for a new entry, "Edytuj" for a stored one
// (tests/fixtures/screens/71-transfer-entries.sql adds what they need).
#include "KeoScreenFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusyNumberingStore.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DbNumberingStore.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KeoElementKpoOrgUnit.h"
#include "KeoElementKpoUnit.h"
#include "KeoElementReceivedUnit.h"
#include "KeoElementWasteMovingUnit.h"
#include "KpoEditMassUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QTableWidget>

class TransferEntryTest : public KeoScreenTest
{
protected:
    // The cards of the sample register.
    static constexpr int Card2013 = 207131;     // 15 01 01
    static constexpr int Card2017 = 207120;     // 15 01 01, a communal code
    static constexpr int Battery2017 = 207121;  // 16 06 01*
    static constexpr int Concrete2017 = 207123; // 17 01 01, one list of the year
    static constexpr int Card2016 = 219101;     // 15 01 01
    static constexpr int Medical2016 = 219102;  // 18 01 03*, infectious
    static constexpr int Concrete2016 = 219103; // 17 01 01, both lists of 2016
    static constexpr int Card2021 = 219121;
    static constexpr int Medical2021 = 219122;
    static constexpr int MainWarehouse = 219011;
    static constexpr int Foil = 219021; // a product of 15 01 01

    void TearDown() override
    {
        // The program's own numbering again for the next test in this process.
        if (DataDao())
            SetNumberingStore(std::make_shared<TDbNumberingStore>(*DataDao()));
        KeoScreenTest::TearDown();
    }

    static int YearOfCard(int card)
    {
        switch (card) {
        case 207130: // 1/2012/KEO
            return 2012;
        case Card2013:
            return 2013;
        case 207101: // the cards of 2018 (72-processing.sql)
        case 207102:
        case 216301:
        case 216302:
            return 2018;
        case 207111: // 5/2019/KEO
            return 2019;
        case Card2016:
        case Medical2016:
        case Concrete2016:
            return 2016;
        case Card2021:
        case Medical2021:
            return 2021;
        default:
            return 2017;
        }
    }

    // The card in its year: from the card list up to 2019; from 2020 the menu
    // offers BDO's cards, so the card is handed to panel 89 as the list does.
    virtual TKeoFrame *Card(int id)
    {
        if (TKeoFrame *shown = form ? TopFrameAs<TKeoFrame>() : nullptr; shown && shown->Card && shown->Card->Id == id)
            return shown;
        const int year = YearOfCard(id);
        if (!form)
            StartIn(year);
        else
            PickYear(year);
        if (year <= 2019)
            return OpenCard(id);
        ReloadCachedList(clkKeoCards);
        const TKeoPtr card = BeanWithId(CachedList<TKeo>(clkKeoCards), id);
        EXPECT_NE(card, nullptr) << id;
        if (!card)
            return nullptr;
        DataDao()->LoadKeoCardContent(card, true);
        if (card->wastecode && !card->wastecode->Loaded)
            ContextServices().LoadWasteCodeDecrees(*card->wastecode);
        EditedKeoCard() = card;
        MainServices().OpenMainPanel(fnKeoFrame);
        return TopFrameAs<TKeoFrame>();
    }

    template <class T> T *NewEntry(int card, TKeoEntryButton button)
    {
        TKeoFrame *frame = Card(card);
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        frame->EntryButtons[button]->click();
        return TopFrameAs<T>();
    }
    TKeoElementReceivedFrame *NewReceived(int card) { return NewEntry<TKeoElementReceivedFrame>(card, kebReceived); }
    TKeoElementKpoFrame *NewTransfer(int card) { return NewEntry<TKeoElementKpoFrame>(card, kebKpo); }

    // A stored entry opened with "Edytuj".
    template <class T> T *OpenEntry(int card, int entry)
    {
        TKeoFrame *frame = Card(card);
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        ClickEntry(*frame, entry);
        frame->EditKeoElementBtn->click();
        return TopFrameAs<T>();
    }

    static void Choose(QButtonGroup *group, int index) { group->button(index)->click(); }
    // The first message of a save of the editor ("" when it was saved).
    QString SaveMessage(TBeanEditFrame &editor)
    {
        messages.clear();
        editor.SaveBeanBtn->click();
        return messages.isEmpty() ? QString() : LastMessage();
    }
    // The editor closed without the leave question.
    void Close(TBaseFrame &editor)
    {
        editor.Modified = false;
        MainServices().CloseChildFrame();
    }
    static void Search(TLookupEdit *edit, const QString &text)
    {
        ASSERT_TRUE(edit->ChooseFirstMatch(text)) << text.toStdString();
    }
    // What a valid receipt holds: a number, a mass, a purpose and a sender.
    static void FillReceipt(TKeoElementReceivedFrame &editor, double mass = 1.5)
    {
        editor.FNumber->setText(S("PR/1"));
        editor.FMass->setValue(mass);
        Choose(editor.FPurpose, 0);
        Search(editor.FSearchContrahent, S("MPO Poznań"));
    }
    static void FillTransfer(TKeoElementKpoBaseFrame &editor, double mass = 1.5)
    {
        editor.FNumber->setText(S("PT/1"));
        editor.FMass->setValue(mass);
        Search(editor.FSearchContrahent, S("MPO Poznań"));
        Choose(editor.FTransport, 0);
    }
    static void ChooseWarehouse(QComboBox *combo, const QString &name) { ChooseInCombo(combo, name); }

    // A partial transfer added through panel 83.
    TKpoEditMassFrame *AddTransfer(TKeoElementWithKpoFrame &editor, const QDate &date, double mass)
    {
        editor.AddKpoMassBtn->click();
        auto *transfer = TopFrameAs<TKpoEditMassFrame>();
        EXPECT_NE(transfer, nullptr);
        if (!transfer)
            return nullptr;
        transfer->FDate->setDate(date);
        transfer->FMass->setValue(mass);
        return transfer;
    }

    void AnotherWorkstationNumbersFirst()
    {
        AnotherWorkstationNumbersFirstIn([this](const QStringList &sql) { Execute(sql); });
    }

    QString KpoText(int kpo, const QString &columns)
    {
        return CommittedText(S(R"(SELECT %1 FROM "kpo" WHERE "id"=%2)").arg(columns).arg(kpo));
    }
    QString EntryText(int entry, const QString &columns)
    {
        return CommittedText(S(R"(SELECT %1 FROM "keo_element" WHERE "id"=%2)").arg(columns).arg(entry));
    }
};
