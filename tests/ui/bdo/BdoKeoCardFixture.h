#pragma once

// The KEO cards held in BDO as the user reaches them: "Ewidencja" › "Karty
// ewidencji odpadów" from 2020 (the list), a card opened from it, its
// entries ticked and the actions of its footer, against the sandbox. The
// sample rows are those of tests/fixtures/screens/72-bdo-keo-cards.sql: the
// card 720010 of 15 01 01 in 2026, linked to BDO's "1/2026/KEO", holds one
// entry of every kind; BDO holds the entries the program has in BDO.
#include "BaseBdoKeoElementUnit.h"
#include "BaseParamUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoCardMenuFixture.h"
#include "BdoKeoElementExemptUnits.h"
#include "BdoKeoElementKpoUnits.h"
#include "BdoKeoElementProcessingElementUnit.h"
#include "BdoKeoElementProcessingUnit.h"
#include "BdoKeoElementProducedUnit.h"
#include "BdoKeoListUnit.h"
#include "BdoKeoUnit.h"
#include "BdoRestKeoUnit.h"
#include "BeansRegisters.h"
#include "FramesUtils.h"
#include "GridUtils.h"

#include <QAction>
#include <QMenu>

namespace BdoKeoRows {
inline const QString CardId = QStringLiteral("c0de7000-0000-4000-8000-00000000c001");
inline constexpr int Card = 720010;
// The BDO id of the entry of that number's BDO copy (720201 -> 101 ...).
inline QString EntryId(int number)
{
    return QStringLiteral("c0de7100-0000-4000-8000-000000000%1").arg(number);
}
inline const QString KeoApi = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");
inline QString EntryEndpoint(const char *kind, const char *word)
{
    return KeoApi + QString::fromLatin1(kind) + QLatin1Char('/') + QString::fromLatin1(word);
}
} // namespace BdoKeoRows

class BdoKeoCardTest : public BdoCardMenuTest
{
protected:
    void SetUp() override
    {
        BdoCardMenuTest::SetUp();
        using namespace BdoKeoRows;
        sandbox.AddRegisterCard(S("keo"), {{S("keoId"), CardId},
                                           {S("eupId"), BdoCardRows::PoznanEup},
                                           {S("year"), 2026},
                                           {S("cardNumber"), S("1/2026/KEO")},
                                           {S("wasteCodeId"), BdoCardRows::SandboxCode("15 01 01")},
                                           {S("wasteMass"), 1.5},
                                           {S("isWasteGenerating"), true},
                                           {S("isWasteCollecting"), true}});
        const struct
        {
            const char *kind;
            int number;
        } held[] = {{"KeoGenerated", 101}, {"KeoCollected", 104}, {"KeoTreated", 105},  {"KeoTreated", 106},
                    {"KeoForwarded", 107}, {"KeoCollected", 110}, {"KeoForwarded", 115}};
        for (const auto &entry : held) {
            const QString idKey = S("keo") + QString::fromLatin1(entry.kind).mid(3) + S("Id");
            sandbox.AddRegisterEntry(QString::fromLatin1(entry.kind),
                                     {{idKey, EntryId(entry.number)}, {S("keoId"), CardId}});
        }
    }

    // Logs in and works in the year with the KEO facade on the sandbox.
    void StartIn(int year)
    {
        StartAsAdmin(year);
        TBdoRestBase &rest = BdoApiKeoBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
        BdoDocumentFolderChooser() = [this](const QString &title) {
            folderTitles << title;
            return chosenFolder;
        };
    }

    // The year picked in the top bar's period selector.
    void WorkIn(int year)
    {
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        periods->Pick(periods->findText(QString::number(year)));
    }

    TBdoKeoFrame *OpenCard(int id = BdoKeoRows::Card) { return OpenKeoCard(id); }

    // The entry ids of the grid's rows, in their order.
    static QList<int> RowIds(const TBdoKeoFrame &card)
    {
        QList<int> ids;
        const TBeanGridModel &model = *card.KeoElementListGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            ids << model.ShownId(row);
        return ids;
    }
    static QString Cell(const TBdoKeoFrame &card, int entry, int column)
    {
        const int row = GridRowOfId(*card.KeoElementListGrid, entry);
        EXPECT_GT(row, 0) << "no row of " << entry;
        return row > 0 ? card.CellText(row - 1, column) : QString();
    }
    static QString Sum(const TBdoKeoFrame &card, int column)
    {
        return card.CellText(card.KeoElementListGrid->Model->ShownCount(), column);
    }
    // A row clicked; in the selection column the click ticks it.
    static void ClickEntry(TBdoKeoFrame &card, int entry, int column = bkcNumber)
    {
        const int row = GridRowOfId(*card.KeoElementListGrid, entry);
        ASSERT_GT(row, 0) << "no row of " << entry;
        card.KeoElementListGridClickCell(row, column);
    }
    static void TickEntries(TBdoKeoFrame &card, const QList<int> &entries)
    {
        for (int entry : entries)
            ClickEntry(card, entry, bkcSelected);
    }
    // A filter cell set as its editor sets it.
    static void Filter(TBdoKeoFrame &card, int column, const QString &value)
    {
        card.KeoElementListGrid->SetFilterText(column, value);
        Q_EMIT card.KeoElementListGrid->FilterEdited(column, value);
    }

    // "Wykonaj", then "Zamknij" of the progress panel; the log of the run.
    QStringList RunProgress()
    {
        TBaseProgressFrame *progress = Progress();
        EXPECT_NE(progress, nullptr);
        if (!progress)
            return {};
        progress->SaveBeanBtn->click();
        const QStringList log = progress->LogLines();
        progress->CloseBeanBtn->click();
        return log;
    }

    // The number of the "not available" panel on top; -1 for a screen that is built.
    int UnavailableOnTop() const
    {
        auto *unavailable = dynamic_cast<TUnavailableFrame *>(form->Navigator().TopFrame());
        return unavailable ? unavailable->Number : -1;
    }

    // The panel number of the entry editor on top (or of the "not available"
    // panel on top); -1 for any other screen.
    int EditorOnTop() const
    {
        TBaseFrame *top = form->Navigator().TopFrame();
        const std::pair<int, bool> editors[] = {
            {fnBdoKeoElementProducedFrame, dynamic_cast<TBdoKeoElementProducedFrame *>(top) != nullptr},
            {fnBdoKeoElementKpoGivenFrame, dynamic_cast<TBdoKeoElementKpoGivenFrame *>(top) != nullptr},
            {fnBdoKeoElementKpoCollectedFrame, dynamic_cast<TBdoKeoElementKpoCollectedFrame *>(top) != nullptr},
            {fnBdoKeoElementProcessingFrame, dynamic_cast<TBdoKeoElementProcessingFrame *>(top) != nullptr},
            {fnBdoKeoElementPersonGivenFrame, dynamic_cast<TBdoKeoElementPersonGivenFrame *>(top) != nullptr},
            {fnBdoKeoElementExemptGivenFrame, dynamic_cast<TBdoKeoElementExemptGivenFrame *>(top) != nullptr},
            {fnBdoKeoElementExemptCollectedFrame, dynamic_cast<TBdoKeoElementExemptCollectedFrame *>(top) != nullptr},
            {fnBdoKeoElementProcessingElementFrame,
             dynamic_cast<TBdoKeoElementProcessingElementFrame *>(top) != nullptr}};
        for (const auto &[number, shown] : editors)
            if (shown)
                return number;
        return UnavailableOnTop();
    }

    QString EntryColumn(int entry, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(60)), 'NULL') FROM "keo_element" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(entry));
    }
    QString CardColumn(int card, const char *column)
    {
        return Text(S(R"(SELECT COALESCE(CAST("%1" AS VARCHAR(60)), 'NULL') FROM "keo" WHERE "id"=%2)")
                        .arg(QString::fromLatin1(column))
                        .arg(card));
    }
    bool HeldInBdo(int number) const { return !sandbox.RegisterEntry(BdoKeoRows::EntryId(number)).isEmpty(); }
};
