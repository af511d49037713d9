#include "ContrahentListUnit.h"

#include "AppErrors.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ContrahentBFUnit.h"
#include "ContrahentBdoSearchUnit.h"
#include "ContrahentSheetUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace {

TContrahentBF &ContrahentBF()
{
    return *ServiceInstance<TContrahentBF>();
}

QString TypeNamesOf(const TContrahent &contrahent)
{
    QString names;
    for (const TDictionaryElementPtr &type : contrahent.types)
        names += QString(type->content.text()).remove(QLatin1Char(' '));
    return names;
}

} // namespace

TContrahentPtr &ChosenContrahent()
{
    static TContrahentPtr chosen;
    return chosen;
}

std::function<void()> &OnContrahentChosen()
{
    static std::function<void()> routine;
    return routine;
}

void OpenContrahentChooser(std::function<void(TContrahentPtr)> take)
{
    OnContrahentChosen() = [take = std::move(take)] {
        MainServices().CloseChildFrame();
        take(ChosenContrahent());
    };
    MainServices().OpenChildFrame(fnContrahentListFrame);
}

std::function<QString(bool)> &ContrahentSheetFileChooser()
{
    static std::function<QString(bool)> chooser = [](bool save) {
        const QString filter = QStringLiteral("Arkusze (*.xlsx *.xls)");
        return save ? QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport kontrahentów"),
                                                   QStringLiteral("kontrahenci.xlsx"), filter)
                    : QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import kontrahentów"), {}, filter);
    };
    return chooser;
}

bool MayEditContrahents()
{
    const TUserPtr &user = CurrentUser();
    return user && (user->admin || user->company_permission);
}

bool RefusedWithoutRight(const QString &refusal)
{
    if (MayEditContrahents())
        return false;
    MainServices().ShowInfo(refusal);
    return true;
}

void RequireRight(const QString &refusal)
{
    if (!MayEditContrahents())
        throw EAppError(refusal);
}

TContrahentListFrame::TContrahentListFrame()
{
    SetEditorPanel(fnContrahentFrame);
    SetChooserExtraHeight(45);
    const auto button = [this](const QString &caption, void (TContrahentListFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->resize(80, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    ImportBtn = button(QStringLiteral("Import"), &TContrahentListFrame::ImportBtnClick);
    ExportBtn = button(QStringLiteral("Eksport"), &TContrahentListFrame::ExportBtnClick);
    ChoseContrahentBtn = button(QStringLiteral("Wybierz"), &TContrahentListFrame::ChoseContrahentBtnClick);
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    SetTag(BackBtn, 1);
    BackBtn->resize(80, 30);
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(AddBeanMenu()->addAction(QStringLiteral("Szukaj w BDO")), &QAction::triggered, this,
            [this] { RunButtonHandler([this] { SearchInBdoClick(); }); });
}

void TContrahentListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Kontrahenci"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 45),
                Text(QStringLiteral("Nazwa"), 180, [](const TContrahent &c) { return c.short_name.text(); }),
                Text(QStringLiteral("Kod"), 55, [](const TContrahent &c) { return c.code.text(); }),
                Text(QStringLiteral("NIP / PESEL"), 100,
                     [](const TContrahent &c) { return c.kind == 0 ? c.nip.text() : c.pesel.text(); }),
                Text(QStringLiteral("Nr BDO"), 85, [](const TContrahent &c) { return c.bdo_number.text(); }),
                Text(QStringLiteral("REGON"), 80, [](const TContrahent &c) { return c.regon.text(); }).Hide(),
                Text(QStringLiteral("Województwo"), 100,
                     [](const TContrahent &c) { return c.voivodship ? c.voivodship->name.text() : QString(); }),
                Text(QStringLiteral("Miejscowość"), 99, [](const TContrahent &c) { return c.city.text(); }),
                Text(QStringLiteral("Ulica"), 120,
                     [](const TContrahent &c) { return c.street.text() + QLatin1Char(' ') + c.house_nr.text(); })
                    .Hide(),
                Text(QStringLiteral("BDO"), 40, [](const TContrahent &c) { return YesNoText(c.bdo_synchronized); }),
                Text(QString(), 0, [](const TContrahent &c) { return QString::number(c.kind); }).Hide(),
                Text(QString(), 0, [](const TContrahent &c) { return TypeNamesOf(c); }).Hide(),
                Text(QString(), 0, [](const TContrahent &c) { return c.longname.text(); }).Hide()});
}

void TContrahentListFrame::FetchBeans()
{
    ReloadCachedList(clkContrahents);
    Beans = CachedContrahentList();
}

bool TContrahentListFrame::IsChooser() const
{
    return PlacementMode == PlacementChild;
}

void TContrahentListFrame::ResetFrame()
{
    TBeanListFrameOf<TContrahent>::ResetFrame();
    const bool chooser = IsChooser();
    const bool mayEdit = MayEditContrahents();
    DeleteBeanBtn->setVisible(!chooser);
    ImportBtn->setVisible(!chooser);
    ExportBtn->setVisible(!chooser);
    ChoseContrahentBtn->setVisible(chooser);
    BackBtn->setVisible(chooser);
    AddBeanBtn->setEnabled(mayEdit);
    DeleteBeanBtn->setEnabled(mayEdit);
    ImportBtn->setEnabled(mayEdit);
    PlaceButtons();
}

void TContrahentListFrame::PlaceButtons()
{
    TBeanListFrameOf<TContrahent>::PlaceButtons();
    if (!ImportBtn)
        return;
    const int left = ButtonsLeft();
    const bool chooser = IsChooser();
    ChoseContrahentBtn->move(left, 60);
    AddBeanBtn->move(left, chooser ? 100 : 60);
    EditBeanBtn->move(left, chooser ? 140 : 100);
    DeleteBeanBtn->move(left, 140);
    ImportBtn->move(left, height() - 85);
    ExportBtn->move(left, height() - 45);
    BackBtn->move(left, height() - 45);
}

QString TContrahentListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kontrahenta na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kontrahenta <sel>") +
               (Selected() ? Selected()->short_name.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Kontrahent został usunięty");
    }
}

TExtraSearchColumns TContrahentListFrame::GetExtraSearchColumns()
{
    return {1, 12};
}

bool TContrahentListFrame::CanAdd()
{
    return !RefusedWithoutRight(kNoRightToAddContrahent);
}

void TContrahentListFrame::BeforeAdd()
{
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->company = WorkingContext().CurrentCompany;
    if (contrahent->company)
        contrahent->code = ConnectedDao().GetNextContrahentCode(*contrahent->company);
    SelectedBean = contrahent;
}

void TContrahentListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean || RefusedWithoutRight(kNoRightToDeleteContrahent))
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    if (!ContrahentBF().DeleteContrahentIfUnused(SelectedBean->Id)) {
        MainServices().ShowInfo(QStringLiteral(
            "Nie można usunać kontrahenta, który został wybrany w KPO lub fakturze lub innym dokumencie"));
        return;
    }
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

void TContrahentListFrame::BeanGridDblClickCell(int row, int column)
{
    if (IsChooser())
        ChoseContrahentBtnClick();
    else
        TBeanListFrameOf<TContrahent>::BeanGridDblClickCell(row, column);
}

void TContrahentListFrame::ChoseContrahentBtnClick()
{
    const TBeanPtr bean = SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    ChosenContrahent() = std::static_pointer_cast<TContrahent>(bean);
    if (const std::function<void()> routine = OnContrahentChosen())
        routine();
}

void TContrahentListFrame::ImportBtnClick()
{
    if (RefusedWithoutRight(kNoRightToAddContrahent))
        return;
    const QString file = ContrahentSheetFileChooser()(false);
    if (file.isEmpty())
        return;
    TContrahentList imported;
    const QString result = ReadContrahentsFromXls(file, imported);
    if (result != QLatin1String("ok")) {
        MainServices().ShowInfo(result);
        return;
    }
    MainServices().ShowInfo(ContrahentBF().ImportContrahents(imported, QFileInfo(file).fileName()));
    Beans = CachedContrahentList();
    FillGrid();
}

void TContrahentListFrame::ExportBtnClick()
{
    const QString file = ContrahentSheetFileChooser()(true);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // Each contractor with its departments and installations as stored now.
    TContrahentList loaded;
    for (const TContrahentPtr &contrahent : CachedContrahentList()) {
        auto copy = std::make_shared<TContrahent>(*contrahent);
        ContrahentBF().LoadContrahent(copy);
        loaded.push_back(copy);
    }
    WriteContrahentsToXls(file, loaded, false);
}

void TContrahentListFrame::SearchInBdoClick()
{
    if (RefusedWithoutRight(kNoRightToAddContrahent))
        return;
    MainServices().OpenChildFrame(fnContrahentBdoSearchFrame);
    auto *search = dynamic_cast<TContrahentBdoSearchFrame *>(MainServices().TopFrame());
    if (search)
        search->OnChosen = [this](const TContrahentPtr &contrahent) { AfterBdoContrahentSearch(contrahent); };
}

void TContrahentListFrame::AfterBdoContrahentSearch(const TContrahentPtr &contrahent)
{
    if (!contrahent->company)
        contrahent->company = WorkingContext().CurrentCompany;
    SelectedBean = contrahent;
    OpenEditor(contrahent, true);
}
