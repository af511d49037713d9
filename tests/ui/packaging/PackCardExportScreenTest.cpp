// "Eksportuj wszystkie..." of the card list: the ticked cards written into a
// folder, one file a card named by its place in the list, none replaced
// unasked; the closing message counts them in Polish.
#include "../fees/FeeScreenFixture.h"

#include "PackCardExportUnit.h"
#include "PackCardListUnit.h"
#include "PackCardUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds cards through the list, opens the bulk export from it and checks both the messages and the
// files left in a temporary folder. The folder chooser is swapped for a function returning that
// folder, while the answers to the overwrite questions are queued beforehand. Ticks stay set
// between two saves, so the second save covers both cards.
class PackCardExportScreen : public FeeScreenTest
{
protected:
    TPackCardListFrame *OpenCards()
    {
        // EXPECT is used since ASSERT needs a function returning void; a wrong frame gives null,
        // which callers check before use.
        auto *list = dynamic_cast<TPackCardListFrame *>(OpenFromMenu(S("Opakowania"), S("Ewidencja opakowań")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    void AddCard(const QString &material)
    {
        TPackCardListFrame *list = OpenCards();
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TPackTypeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        for (const TPackCardTypePtr &type : chooser->Beans)
            if (type->name == material)
                ClickRowOf(*chooser, type->Id);
        QTest::mouseClick(chooser->ChooseBtn, Qt::LeftButton);
        ASSERT_NE(TopFrameAs<TPackCardFrame>(), nullptr);
    }
    // The check box of the card's row, clicked with the mouse.
    static void Tick(TBeanListFrame &list, int id)
    {
        // Grid rows count the heading as row 0 while the model starts at the first card, so grid
        // row 2 is model row 1. A row of 0 or less is refused before the subtraction.
        const int row = GridRowOfId(*list.BeanGrid, id);
        ASSERT_GT(row, 0);
        QTableView *view = list.BeanGrid->View;
        const QModelIndex index = view->model()->index(row - 1, list.SelectionColumn);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    static QByteArray Read(const QString &file)
    {
        // A file that can't be opened reads as empty, so a comparison with expected content fails
        // instead of stopping the test.
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
};

} // namespace

TEST(PackCardsWord, CountsInPolish)
{
    const std::vector<std::pair<int, const char *>> cases{{1, "kartę"}, {2, "karty"}, {3, "karty"}, {4, "karty"},
                                                          {5, "kart"},  {12, "kart"}, {22, "kart"}, {0, "kart"}};
    for (const auto &[count, word] : cases)
        EXPECT_EQ(PackCardsWord(count), QString::fromUtf8(word)) << count;
}

TEST_F(PackCardExportScreen, TickedCardsAreWrittenByTheirPlaceAndNoneReplacedUnasked)
{
    StartIn(2022);
    AddCard(S("Szkło"));
    AddCard(S("Drewno"));
    TPackCardListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->ExportAllBtn, Qt::LeftButton);
    auto *exporter = TopFrameAs<TPackCardExcelExportFrame>();
    ASSERT_NE(exporter, nullptr);
    // The ids come in list order, so cards[1] is the card made second, "Drewno", and its place
    // counted from 0 is 1.
    const QList<int> cards = Rows(*exporter);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(Cell(*exporter, cards[1], 1), S("Drewno"));
    EXPECT_EQ(Cell(*exporter, cards[1], 2), S("jednomateriałowe"));
    QTest::mouseClick(exporter->SaveAllBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie wybrano żadnych kart"));

    QTemporaryDir folder;
    // A copy of the shared chooser, put back at the end because the replacement refers to the
    // local folder.
    const auto chooser = PackCardFolderChooser();
    PackCardFolderChooser() = [&](const QString &) { return folder.path(); };
    // Only the second card: its file is named by its place.
    Tick(*exporter, cards[1]);
    QTest::mouseClick(exporter->SaveAllBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Zapisano 1 kartę w folderze ") + folder.path());
    // The file takes the card's place in the whole list, not among the ticked ones: one ticked
    // card still gives packcard1, not packcard0.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{S("packcard1.xlsx")});

    // Both: the first file exists and is kept on "Nie", the second replaced on "Tak".
    const QString first = QDir(folder.path()).filePath(S("packcard0.xlsx"));
    QFile other(first);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("inny plik");
    other.close();
    // The second card is still ticked from the first save, so this tick makes two.
    Tick(*exporter, cards[0]);
    // Answers are taken in the order of the questions: "Nie" goes to packcard0.xlsx, "Tak" to
    // packcard1.xlsx.
    answers << mrNo << mrYes;
    QTest::mouseClick(exporter->SaveAllBtn, Qt::LeftButton);
    const QString question = S("Plik <sel>") + first + S("</sel> już istnieje, nadpisać?");
    // The closing message comes after the questions, so LastMessage no longer holds this one and
    // the whole history is searched.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&question](const QString &message) {
        return message.endsWith(question);
    })) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Read(first), QByteArray("inny plik"));
    // The refused file isn't counted: two cards ticked, one kept, one written.
    EXPECT_EQ(LastMessage(), S("Zapisano 1 kartę w folderze ") + folder.path());
    PackCardFolderChooser() = chooser;
    QTest::mouseClick(exporter->CloseBtn, Qt::LeftButton);
    EXPECT_EQ(TopFrameAs<TPackCardListFrame>(), list);
}
