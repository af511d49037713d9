#pragma once

// The program on the sample rows, logged in as a user with EKO-TRANS's API
// key, working in the current year's period; BDO is the sandbox holding the
// company's places and MPO Poznań (BdoCardRows.h). Messages, toasts, the
// folder dialog and the opening of documents are recorded.
#include "BdoApiKpoBFUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoCardRows.h"
#include "BdoDictionaryUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestKpoUnit.h"
#include "BdoRestKpokUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ContextSelectorsUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "FbQuery.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ScreenFixture.h"
#include "TestDb.h"
#include "TestText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimeEdit>

class BdoCardScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(sandbox.Start());
        sandbox.LoadState(BdoCardRows::SandboxState());
        AddUser(6101, S("admin"), S("Adm1n!"), true);
        Execute({S(R"(INSERT INTO "bdo_user_auth" ("id", "user_id", "company_id", "client_id", "client_secret", )"
                   R"("deleted") VALUES (700201, 6101, 199998, '%1', '%2', 0))")
                     .arg(BdoCardRows::ClientId, BdoCardRows::ClientSecret)});
        WriteSettings(S("[BDO]\r\nBdoApiAddress=") + sandbox.BaseAddress() + S("\r\n"));
        m_folderChooser = BdoDocumentFolderChooser();
        m_opener = BdoDocumentOpener();
        m_screenHeight = BdoEditorScreenHeight();
        BdoDocumentFolderChooser() = [this](const QString &title) {
            folderTitles << title;
            return chosenFolder;
        };
        BdoDocumentOpener() = [this](const QString &file) {
            opened << file;
            return true;
        };
        BdoEditorScreenHeight() = [] { return 768; };
    }

    void TearDown() override
    {
        BdoDocumentFolderChooser() = m_folderChooser;
        BdoDocumentOpener() = m_opener;
        BdoEditorScreenHeight() = m_screenHeight;
        ScreenTest::TearDown();
    }

    // Logs in, works in the period of the year and points the program's BDO
    // services at this test's sandbox (they may be older than it).
    void StartAsAdmin(int year = QDate::currentDate().year())
    {
        StartAs(S("admin"), S("Adm1n!"));
        WorkAsAdminIn(year);
    }
    // The same, the program started as its main block starts it.
    void StartAsProgramAsAdmin(int year = QDate::currentDate().year())
    {
        StartAsProgramAs(S("admin"), S("Adm1n!"));
        WorkAsAdminIn(year);
    }
    void WorkAsAdminIn(int year)
    {
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        if (periods->currentText() != QString::number(year))
            periods->Pick(periods->findText(QString::number(year)));
        Settings().BdoApiAddress = sandbox.BaseAddress();
        for (TBdoRestBase *rest :
             std::initializer_list<TBdoRestBase *>{&BdoAuthBFInstance().Rest(), &BdoApiSearchBFInstance().Rest(),
                                                   &BdoApiKpoBFInstance().Rest(), &BdoApiKpokBFInstance().Rest()}) {
            // Time-outs come quickly here.
            rest->Client().ReceiveTimeout = 2000;
            rest->Client().RateLimitWait = 1;
        }
        BdoAuthBFInstance().GeneralToken = {};
        BdoAuthBFInstance().SampleCompanyToken = {};
        BdoAuthBFInstance().ForgetUser();
        MainServices().ShowToast = [this](const QString &text) { toasts << text; };
        if (fetchDictionaries)
            FetchSandboxDictionaries();
    }

    // BDO's dictionaries fetched as "Pobierz słowniki z BDO" fetches them
    // (the catalogue stores the sandbox's ids); what it asked BDO is forgotten.
    void FetchSandboxDictionaries()
    {
        const TBdoDictionaryOutcome fetched = FetchBdoDictionaries(BdoCardRows::ClientId, BdoCardRows::ClientSecret);
        ASSERT_TRUE(fetched.done) << fetched.message.toStdString();
        BdoAuthBFInstance().ForgetUser();
        sandbox.ClearRequests();
    }

    // Opens the editor as a list opens it for a card it holds.
    template <class F> F *OpenWithCard(int frame, const TBeanPtr &card)
    {
        form->CloseAllChildFrames();
        MainServices().OpenChildFrame(frame);
        F *editor = TopFrameAs<F>();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        editor->EditExisting = true;
        editor->OnSaved = [this] { ++listSaves; };
        editor->OnDeleted = [this] { ++listDrops; };
        editor->ShowBean(card);
        return editor;
    }

    // A stored card as a list reads it.
    static TBdoKpoPtr StoredKpo(int id)
    {
        auto card = std::make_shared<TBdoKpo>();
        card->Id = id;
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*card);
        return card;
    }
    // A KPOK list knows its cards' mode, which the load keeps.
    static TBdoKpokPtr StoredKpok(int id, int mode)
    {
        auto card = std::make_shared<TBdoKpok>();
        card->Id = id;
        card->mode = mode;
        ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*card);
        return card;
    }

    QString Text(const QString &sql) { return CommittedText(sql); }
    qint64 Number(const QString &sql) { return Text(sql).toLongLong(); }

    // ---- as the user does it
    static void TypeText(QWidget *control, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(control, &press);
        }
    }
    static void PressKey(QWidget *control, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &press);
    }
    // Types a number over the one the spin box shows.
    static void TypeNumber(QDoubleSpinBox *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        PressKey(edit, Qt::Key_Delete);
        TypeText(edit, text);
        PressKey(edit, Qt::Key_Tab);
    }
    static void ClickRadio(QButtonGroup *group, int id) { group->button(id)->click(); }
    static void Look(TBdoLookupEdit *lookup, const QString &text)
    {
        lookup->setText(text);
        ASSERT_TRUE(lookup->ChooseFirstMatch(text)) << text.toStdString();
    }

    // A planned card filled in as the sender plans it: 15 01 01, 2,5 Mg, to
    // MPO's "Baza Gajowa", carried by the company itself in PO 7788M.
    static void FillValidKpo(TBdoPlannedCardFrame &editor)
    {
        Look(editor.FSearchWastecode, S("150101"));
        TypeNumber(editor.FMass, S("2,5"));
        ClickRadio(editor.FReceiverType, 0);
        Look(editor.FSearchContrahentReceiver, S("MPO Poznań"));
        Look(editor.FSearchReceiverMpd, S("Baza Gajowa"));
        ClickRadio(editor.FTransportType, 0);
        editor.FOwnCarNumber->setEditText(S("PO 7788M"));
    }

    // ---- cards made past the editor, as other screens and parties make them
    static TWasteCodePtr WasteCode(int id)
    {
        for (const TWasteCodePtr &code : CachedWasteCodeList())
            if (code->Id == id)
                return code;
        return nullptr;
    }
    static TContrahentPtr Mpo()
    {
        for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
            if (contrahent->Id == 300010) {
                ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
                return contrahent;
            }
        return nullptr;
    }
    // A card of the sender to MPO's "Baza Gajowa", carried by the company itself.
    template <class Card> static void FillCard(Card &card, int wasteCode, double mass)
    {
        card.wastecode = WasteCode(wasteCode);
        card.mass = mass;
        card.receiver_type = 0;
        card.contrahent = Mpo();
        for (const TContrahentDepPtr &place : card.contrahent->departments)
            if (place->Id == 300020)
                card.contrahent_department = place;
        card.transport_type = 0;
        card.car_number = S("PO 7788M");
        card.planned_date = QDateTime::currentDateTime().addSecs(3600);
        card.planned_date.setTime(QTime(card.planned_date.time().hour(), card.planned_date.time().minute()));
    }
    // A KPO planned, approved and confirmed through the facade, then rejected
    // by MPO in BDO and read back as a synchronisation would.
    TBdoKpoPtr RejectedKpo()
    {
        TBdoKpoPtr card = NewPlannedKpo(0);
        FillCard(*card, 3722, 2.5);
        TBdoApiKpoBF &facade = BdoApiKpoBFInstance();
        EXPECT_TRUE(facade.PlanKpoInBdo(card).Success);
        EXPECT_TRUE(facade.ApproveKpo(card).Success);
        EXPECT_TRUE(facade.GenerateKpoConfirmation(card).Success);
        TBdoRestKpo rest;
        EXPECT_EQ(rest.RejectCard(card->bdo_id, S("Masa niezgodna z ważeniem"), MpoToken()).Status, bsDone);
        facade.RefreshKpoFromBdo(card, 6);
        return StoredKpo(card->Id);
    }
    TBdoKpokPtr RejectedKpok(int mode)
    {
        TBdoKpokPtr card = NewPlannedKpok(0, mode);
        FillCard(*card, 4049, mode == 1 ? 4.5 : 0);
        card->commune = ServiceInstance<TBdoKpokBF>()->FindCommuneById(2860);
        TBdoApiKpokBF &facade = BdoApiKpokBFInstance();
        EXPECT_TRUE(facade.PlanKpokInBdo(card).Success);
        EXPECT_TRUE(facade.ApproveKpok(card).Success);
        EXPECT_TRUE(facade.GenerateKpokConfirmation(card).Success);
        TBdoRestKpok rest;
        EXPECT_EQ(rest.RejectCard(card->bdo_id, S("Odpady segregowane"), MpoToken()).Status, bsDone);
        facade.RefreshBdoKpokAfterApiRequest(card, 6);
        return StoredKpok(card->Id, mode);
    }
    QString MpoToken()
    {
        return BdoAuthBFInstance().RequestEupToken(BdoCardRows::MpoEup, BdoCardRows::MpoClientId,
                                                   BdoCardRows::MpoClientSecret);
    }
    QJsonObject BdoKpo(const QString &kpoId) const { return sandbox.KpoCard(kpoId); }
    QJsonObject BdoKpok(const QString &kpokId) const { return sandbox.KpokCard(kpokId); }
    static int BdoStatus(const QJsonObject &card) { return card.value(S("cardStatusId")).toInt(); }

    int Sent(const QString &endpoint) const { return int(sandbox.Requests(endpoint).size()); }
    // The messages shown, without the dialog kind.
    QStringList Shown() const
    {
        QStringList texts;
        for (const QString &message : messages)
            texts << message.section(QStringLiteral(": "), 1);
        return texts;
    }

    TBdoSandbox sandbox;
    // StartAsAdmin fetches BDO's dictionaries (a test of the program without them clears it).
    bool fetchDictionaries = true;
    QStringList toasts;
    QStringList folderTitles;
    QStringList opened;
    QString chosenFolder;
    int listSaves = 0;
    int listDrops = 0;

private:
    std::function<QString(const QString &)> m_folderChooser;
    std::function<bool(const QString &)> m_opener;
    std::function<int()> m_screenHeight;
};

inline const QString kKpoPath = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/");
inline const QString kKpokPath = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok/");
