#pragma once

// The KEOK cards held in BDO as the user reaches them: "Komunalne" › "Karty
// ewidencji odpadów" from 2020 (the list 119, where the department keeps no
// communal cards of its own), a card opened or made from it, the card
// synchronisation. The sample card is put in by the tests before the
// program starts (the screens' sample rows stay as other tests count them):
// 20 03 07 for the commune 2860 of "Zakład Poznań" in 2023, linked to BDO,
// with one entry of each kind the card shows.
#include "BdoKeoCardFixture.h"
#include "BdoKeokRows.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoKeokListUnit.h"
#include "BdoKeokUnit.h"
#include "BdoRestKeokUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace BdoKeokRows {

inline constexpr int kCard = 770010;
// The card's requests go to one path, told apart by their verbs.
inline const QString kKeokUpdate = S("WasteRegister/MunicipalWasteRecordCard/v1/Keok");

} // namespace BdoKeokRows

class BdoKeokCardTest : public BdoKeoCardTest
{
protected:
    void SetUp() override
    {
        BdoKeoCardTest::SetUp();
        QStringList rows;
        for (const char *row : BdoKeokRows::kCardRows)
            rows << QString::fromUtf8(row);
        Execute(rows);
    }
    void StartKeokIn(int year)
    {
        StartIn(year);
        TBdoRestBase &rest = BdoApiKeokBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
    }
    // "Komunalne" › "Karty ewidencji odpadów": the KEOK list.
    TBdoKeokListFrame *OpenKeokList()
    {
        auto *list = dynamic_cast<TBdoKeokListFrame *>(OpenFromMenu(S("Komunalne"), S("Karty ewidencji odpadów")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    // The card chosen on the list and opened with "Edytuj".
    TBdoKeokFrame *OpenStored(int id = BdoKeokRows::kCard)
    {
        TBdoKeokListFrame *list = OpenKeokList();
        if (!list)
            return nullptr;
        Select(*list, id);
        list->EditBeanBtn->click();
        auto *card = TopFrameAs<TBdoKeokFrame>();
        EXPECT_NE(card, nullptr);
        return card;
    }
    // A new card of the waste code chosen in the list's chooser.
    TBdoKeokFrame *OpenNew(const QString &code = S("20 03 07"))
    {
        TBdoKeokListFrame *list = OpenKeokList();
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
        auto *card = TopFrameAs<TBdoKeokFrame>();
        EXPECT_NE(card, nullptr);
        return card;
    }
    static QString Cell(const TBdoKeokFrame &card, int entry, int column)
    {
        const int row = GridRowOfId(*card.KeoElementListGrid, entry);
        EXPECT_GT(row, 0) << "no row of " << entry;
        return row > 0 ? card.CellText(row - 1, column) : QString();
    }
    static QString Sum(const TBdoKeokFrame &card, int column)
    {
        return card.CellText(card.KeoElementListGrid->Model->ShownCount(), column);
    }
    static void Filter(TBdoKeokFrame &card, int column, const QString &value)
    {
        card.KeoElementListGrid->SetFilterText(column, value);
        Q_EMIT card.KeoElementListGrid->FilterEdited(column, value);
    }
    qint64 CardsOfCode()
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=199999 AND "wastecode_id"=4054 AND )"
                        R"("communal_keo_type"=2 AND "deleted"=0)"));
    }
};
