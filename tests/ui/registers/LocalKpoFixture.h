#pragma once

// The local transfer cards of "Baza Komorniki" (tests/fixtures/screens/73-local-kpo.sql)
// as the user reaches them: "Ewidencja" -> "Karty przekazania odpadów" (panel
// 10, its card view 143 and the issue of a card 234) and "Transport
// odpadów" (panel 14, the carrier's editor 103 and the print selection 104).
#include "TransferEntryFixture.h"

#include "ApplicationSettingsUnit.h"
#include "KeoPdfExportUnit.h"
#include "KpoListUnit.h"
#include "KpoTransportListUnit.h"
#include "KpoUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

class LocalKpoTest : public TransferEntryTest
{
protected:
    static constexpr int KpoDepartment = 262001; // "Baza Komorniki"
    // Register cards of 2017.
    static constexpr int Keo1 = 262101;    // 1/2017/BK, 15 01 01
    static constexpr int Keo2 = 262102;    // 2/2017/BK, 15 01 01
    static constexpr int Kezseie = 262501; // KZ/1/2017
    static constexpr int Kep = 262601;     // KEP/1/2017
    // Transfer cards of 2017 and the entries that made them.
    static constexpr int Transfer = 262201; // origin 0, entry 262301, by own transport
    static constexpr int Monthly = 262202;  // origin 1, January, entry 262302
    static constexpr int TwoCarriers = 262203;
    static constexpr int OneCarrier = 262204; // the only card of 16 06 01*
    static constexpr int NoCarrier = 262205;  // no contractor, its entry is gone
    static constexpr int ZseieTransfer = 262206;
    static constexpr int ZseieReceipt = 262207;     // origin 9, KEZSEiE entry 262511
    static constexpr int Dismantling = 262208;      // origin 12, KEP entry 262611
    static constexpr int Communal = 262209;         // origin 7
    static constexpr int Committed = 262210;        // origin 0, own number W/10
    static constexpr int ZseieManaged = 262211;     // origin 11
    static constexpr int Sewage = 262212;           // origin 8
    static constexpr int ZseieTransferKez = 262213; // origin 10
    static constexpr int Person = 262214;           // origin 4
    static constexpr int MonthlyNoContrahent = 262215;
    // 2019.
    static constexpr int April30 = 262221, May2 = 262222, SignedInMay = 262223;
    // The carrier's cards of 2017.
    static constexpr int Carrier1 = 262231, Carrier2 = 262232, Carrier3 = 262233;

    void StartIn(int year)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[Options]\r\nShowKpoTransport="
                        "1\r\nShowTutorialN=0\r\n")
                          .arg(Company)
                          .arg(KpoDepartment)
                          .arg(PeriodId(year)));
        Start();
    }
    // The same, the program started as its main block starts it, in a window
    // of 1366 x 768.
    void StartAsProgramIn(int year)
    {
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[Options]\r\nShowTutorialN=0\r\n")
                          .arg(Company)
                          .arg(KpoDepartment)
                          .arg(PeriodId(year)));
        StartAsProgram();
        form->showNormal();
        form->resize(1366, 768);
    }

    void SetUp() override
    {
        TransferEntryTest::SetUp();
        m_kpo = PrintRoutines().Kpo;
        m_transport = PrintRoutines().KpoTransport;
        PrintRoutines().Kpo = [this](TKpoReportParameter &parameter, IReportHost &) { Printed(parameter, false); };
        PrintRoutines().KpoTransport = [this](TKpoReportParameter &parameter, IReportHost &) {
            Printed(parameter, true);
        };
        m_folderChooser = KeoPdfFolderChooser();
        KeoPdfFolderChooser() = [this](const QString &) -> std::optional<QString> { return pdfFolder; };
        m_exchange = KpoListExchange();
    }

    void TearDown() override
    {
        PrintRoutines().Kpo = m_kpo;
        PrintRoutines().KpoTransport = m_transport;
        KeoPdfFolderChooser() = m_folderChooser;
        KpoListExchange() = m_exchange;
        Settings().KpoShowOwnNumber = false;
        Settings().KpoPrintSignatureDate = false;
        Settings().KpoZeroMass = false;
        TransferEntryTest::TearDown();
    }

    // What a printout was handed: the selected cards' numbers, the file, which routine.
    struct TPrint
    {
        QStringList numbers;
        QString file;
        bool transport = false;
    };
    std::vector<TPrint> prints;
    std::optional<QString> pdfFolder = QStringLiteral("/tmp/kpo/2017");

    void Printed(const TKpoReportParameter &parameter, bool transport)
    {
        TPrint print;
        for (const auto &card : parameter.Kpos)
            if (card->Selected)
                print.numbers << card->number.text();
        print.file = parameter.PdfFileName;
        print.transport = transport;
        prints.push_back(print);
    }

    TKpoListFrame *OpenKpoList()
    {
        return dynamic_cast<TKpoListFrame *>(OpenFromMenu(S("Ewidencja"), S("Karty przekazania odpadów")));
    }
    TKpoTransportListFrame *OpenTransportList()
    {
        return dynamic_cast<TKpoTransportListFrame *>(OpenFromMenu(S("Ewidencja"), S("Transport odpadów")));
    }
    // The list kind chosen in the combo as the user does.
    static void ChooseListKind(TKpoListFrame &list, const QString &caption)
    {
        ChooseInCombo(list.FKpoListType, caption);
    }
    // The ids the grid shows, in its order.
    static QList<int> ShownIds(const TBeanListFrame &list)
    {
        QList<int> ids;
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            ids << model.ShownId(row);
        return ids;
    }
    // The card's box in the selection column clicked.
    static void Tick(TBeanListFrame &list, int id)
    {
        const int row = GridRowOfId(*list.BeanGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        list.BeanGridClickCell(row, list.SelectionColumn);
    }
    static void TickAll(TBeanListFrame &list, const QList<int> &ids)
    {
        for (int id : ids)
            Tick(list, id);
    }
    // The card opened with "Podgląd".
    TKpoFrame *View(TKpoListFrame &list, int id)
    {
        ClickRowOf(list, id);
        list.EditBeanBtn->click();
        return TopFrameAs<TKpoFrame>();
    }
    QString KpoDeleted(int id) { return CommittedText(S(R"(SELECT "deleted" FROM "kpo" WHERE "id"=%1)").arg(id)); }
    QString RowDeleted(const QString &table, int id)
    {
        return CommittedText(S(R"(SELECT "deleted" FROM "%1" WHERE "id"=%2)").arg(table).arg(id));
    }

private:
    TPrintRoutine<TKpoReportParameter> m_kpo, m_transport;
    std::function<std::optional<QString>(const QString &)> m_folderChooser;
    TKpoListExchange m_exchange;
};
