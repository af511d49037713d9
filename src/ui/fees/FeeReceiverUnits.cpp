/*
 * Lists the receivers of waste water and edits a single one. Both frames use the cached list of
 * receivers: the list reloads it and shows it, and the editor compares a new name with it.
 * Deleting is handled in the list's own click handler, because the DAO can refuse it and the user
 * then has to be told why.
 */
#include "FeeReceiverUnits.h"
#include "WaterFeeFields.h"

#include "BeansCompanies.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>

TFeeReceiverListFrame::TFeeReceiverListFrame()
{
    SetEditorPanel(fnFeeReceiverFrame);
}

void TFeeReceiverListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Odbiorniki ścieków"));
    SetColumns(NamedBeanColumns<TFeeReceiver>(QStringLiteral("Nazwa odbiornika")));
}

void TFeeReceiverListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeReceiverListFrame::FetchBeans");
    ReloadCachedList(clkFeeReceivers);
    Beans = CachedList<TFeeReceiver>(clkFeeReceivers);
}

void TFeeReceiverListFrame::BeforeAdd()
{
    // A kind of -1 means not chosen yet. The editor refuses values below 0, so the user has to
    // pick one, whereas 0 would pass as a real choice.
    auto receiver = std::make_shared<TFeeReceiver>();
    receiver->kind = -1;
    SelectedBean = receiver;
}

QString TFeeReceiverListFrame::GetListMessage(int kind)
{
    return NamedListMessage(kind, QStringLiteral("Należy zaznaczyć odbiornik na liście"),
                            QStringLiteral("Czy na pewno usunąć odbiornik"),
                            SelectedBean ? Selected()->name : QString(), QStringLiteral("Odbiornik został usunięty"));
}

// Asks first, using message 1, and stops unless the answer is yes.
void TFeeReceiverListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean || MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // False means the receiver is still used elsewhere; the reason is shown and the list stays as
    // it was.
    if (!ConnectedDao().DeleteFeeReceiver(Selected())) {
        MainServices().ShowInfo(
            QStringLiteral("Nie można usunąć odbiornika użytego we wprowadzaniu ścieków lub wodach opadowych"));
        return;
    }
    // The message is built from the selected bean's name, so it is shown before AfterDelete
    // updates the list.
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

TFeeReceiverFrame::TFeeReceiverFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odbiornik"));
    SavedMessage = QStringLiteral("Zbiornik został zapisany");
    FName = AddTextField(QStringLiteral("Nazwa odbiornika"), &TFeeReceiver::name);
    FName->setObjectName(QStringLiteral("FName"));
    FName->setToolTip(QStringLiteral("Nazwa zbiornika jest przenoszona na Zbiorcze zestawienie o korzystaniu ze "
                                     "środowiska"));
    MarkRequired(FName);
    FAddress = AddMemoField(QStringLiteral("Adres odbiornika"), &TFeeReceiver::address);
    FAddress->setObjectName(QStringLiteral("FAddress"));
    FAddress->setFixedHeight(70);
    FKind = AddRadioField(QStringLiteral("Obszar"), &TFeeReceiver::kind,
                          {QStringLiteral("Rzeka"), QStringLiteral("Jezioro"), QStringLiteral("Ziemia"),
                           QStringLiteral("Wewnętrzne wody morskie"), QStringLiteral("Wody morza terytorialnego")});
    MarkRequired(RadioGroupBox(FKind));
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); }, QStringLiteral("Musisz podać nazwę zbiornika"));
    AddRule(
        FName,
        [this] {
            // A stored receiver passes, as it would otherwise meet its own name in the list. A new
            // one is compared after trimming, and letter case counts.
            if (!Bean() || Bean()->Id > 0)
                return true;
            const QString name = FName->text().trimmed();
            for (const TFeeReceiverPtr &other : CachedList<TFeeReceiver>(clkFeeReceivers))
                if (other->name == name)
                    return false;
            return true;
        },
        QStringLiteral("Istnieje już zbiornik o takiej nazwie"));
    AddRule(
        RadioGroupBox(FKind), [this] { return RadioGroupValue(FKind) >= 0; },
        QStringLiteral("Musisz wybrać typ zbiornika"));
    // The company always comes from the working context. The saved copy is written back so that
    // the edited receiver matches what was stored.
    Store = [](TFeeReceiver &receiver) {
        auto stored = std::make_shared<TFeeReceiver>(receiver);
        stored->company = WorkingContext().CurrentCompany;
        ConnectedDao().SaveFeeReceiver(stored);
        receiver = *stored;
    };
    resize(560, 400);
}

// The base class goes first so that Bean() is the receiver now shown; an Id of 0 or less means it
// is new and gets a fixed title.
void TFeeReceiverFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TFeeReceiver>::ShowBean(bean);
    if (Bean())
        TitleLabel->setText(Bean()->Id > 0 ? Bean()->name : QStringLiteral("Nowy odbiornik"));
}
