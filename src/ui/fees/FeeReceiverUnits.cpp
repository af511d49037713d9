#include "FeeReceiverUnits.h"

#include "BeansCompanies.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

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
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nazwa odbiornika"), 179, [](const TFeeReceiver &r) { return r.name; })});
}

void TFeeReceiverListFrame::FetchBeans()
{
    ReloadCachedList(clkFeeReceivers);
    Beans = CachedList<TFeeReceiver>(clkFeeReceivers);
}

void TFeeReceiverListFrame::BeforeAdd()
{
    auto receiver = std::make_shared<TFeeReceiver>();
    receiver->kind = -1;
    SelectedBean = receiver;
}

QString TFeeReceiverListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć odbiornik na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć odbiornik <sel>") + (SelectedBean ? Selected()->name : QString()) +
               QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Odbiornik został usunięty");
    }
}

void TFeeReceiverListFrame::DeleteBeanBtnClick()
{
    SelectedBean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!SelectedBean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    if (!ConnectedDao().DeleteFeeReceiver(Selected())) {
        MainServices().ShowInfo(
            QStringLiteral("Nie można usunąć odbiornika użytego we wprowadzaniu ścieków lub wodach opadowych"));
        return;
    }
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
    Store = [](TFeeReceiver &receiver) {
        auto stored = std::make_shared<TFeeReceiver>(receiver);
        stored->company = WorkingContext().CurrentCompany;
        ConnectedDao().SaveFeeReceiver(stored);
        receiver = *stored;
    };
    resize(560, 400);
}

void TFeeReceiverFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TFeeReceiver>::ShowBean(bean);
    if (Bean())
        TitleLabel->setText(Bean()->Id > 0 ? Bean()->name : QStringLiteral("Nowy odbiornik"));
}
