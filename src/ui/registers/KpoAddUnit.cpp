/*
 * Turns the user's choice of a kind and a KEO card into a new register entry with its transfer
 * card, and opens it in the editor of its kind. The shared TKpoIssue record links the panel to its
 * caller: the waste code and an optional card are read from it, the entry and its editor are
 * written back. ResetFrame has to run once the waste code is in place, because AddKpoBtnClick uses
 * the button and combo positions as indexes into the Kinds and Cards it fills.
 */
#include "KpoAddUnit.h"

#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// What each kind of card makes: its caption, the entry's kind, the card's
// type and origin, whether it carries equipment, and the entry's editor.
struct TIssueKindInfo
{
    const char *Caption;
    int EntryType;
    int KpoType;
    int KpoOrigin;
    bool Zseie;
    int Editor;
};
// Indexed by TKpoIssueKind, so the rows must stand in the order of the enum. A kind added there
// without a row here would get a zeroed one with a null caption.
constexpr TIssueKindInfo kIssueKinds[kikCount] = {
    {"Przekazanie odpadów", 7, 0, 0, false, fnKeoElementKpoFrame},
    {"Przekazanie osobie fizycznej", 8, 0, 4, false, fnKeoElementKpoOrgFrame},
    {"Przekazanie ZSEiE", 13, 0, 2, true, fnKeoElementKpoZseieFrame},
    {"Przyjęcie odpadów (KPO za kontrahenta)", 9, 1, 1, false, fnKeoElementReceivedFrame},
    {"Przyjęcie ZSEiE (KPO za kontrahenta)", 12, 1, 3, true, fnKeoElementReceivedZseieFrame},
};

constexpr int kKindRowHeight = 24;

} // namespace

TKpoIssue &KpoIssue()
{
    static TKpoIssue issue;
    return issue;
}

void BindKpoList()
{
    // Needed after OnIssuedEntrySaved is changed while the editor is open. Editor is a QPointer
    // and reads null once the editor is destroyed, so a late call does nothing.
    TKpoIssue &issue = KpoIssue();
    if (issue.Editor)
        issue.Editor->OnSaved = issue.OnIssuedEntrySaved;
}

std::vector<TKpoIssueKind> KpoIssueKindsOf(const TWasteCode &code, const TPeriod &period)
{
    // The order pushed here is the order of the radio buttons, so a button's id is a position in
    // this list, not an enum value. A ZSEiE code without a decree entry gives transfer, ZSEiE
    // transfer, receipt, ZSEiE receipt: id 1 then means kikZseieTransfer, whose enum value is 2.
    std::vector<TKpoIssueKind> kinds{kikTransfer};
    if (code.HasListDecreeForYear(period))
        kinds.push_back(kikPerson);
    if (code.zseie)
        kinds.push_back(kikZseieTransfer);
    kinds.push_back(kikReceipt);
    if (code.zseie)
        kinds.push_back(kikZseieReceipt);
    return kinds;
}

TKpoAddFrame::TKpoAddFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(420, 330);
    TitleLabel = new QLabel(QStringLiteral("Wystawianie KPO"), MainPanel);
    QFont font = TitleLabel->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    TitleLabel->setFont(font);
    TitleLabel->setGeometry(20, 12, 300, 28);
    IconCloseBtn = new QPushButton(MainPanel);
    SetTag(IconCloseBtn, 2);
    IconCloseBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    IconCloseBtn->setFlat(true);
    IconCloseBtn->setGeometry(width() - 37, 5, 32, 32);
    FKpoTypeBox = new QGroupBox(QStringLiteral("Rodzaj KPO"), MainPanel);
    SetTag(FKpoTypeBox, 1);
    FKpoTypeBox->move(20, 50);
    FKpoType = new QButtonGroup(FKpoTypeBox);
    auto *keoLabel = new QLabel(QStringLiteral("Karta ewidencji odpadu"), MainPanel);
    SetTag(keoLabel, 1);
    // No member holds this label; ResetFrame finds it again by this name.
    keoLabel->setObjectName(QStringLiteral("LKeo"));
    FKeo = new QComboBox(MainPanel);
    AddKpoBtn = new QPushButton(QStringLiteral("Wystaw"), MainPanel);
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    for (QPushButton *button : {AddKpoBtn, BackBtn}) {
        SetTag(button, 1);
        button->resize(90, 30);
    }
    connect(AddKpoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddKpoBtnClick(); }); });
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TKpoAddFrame::ResetFrame()
{
    const TKpoIssue &issue = KpoIssue();
    const TWasteCodePtr &code = issue.IssueWasteCode;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a code or a period no kinds are offered, so no button can be checked and
    // AddKpoBtnClick stops before it makes anything.
    Kinds = code && period ? KpoIssueKindsOf(*code, *period) : std::vector<TKpoIssueKind>{};
    // The kinds offered, none chosen.
    for (QAbstractButton *button : FKpoType->buttons()) {
        // The loop runs over the list buttons() returned, not over the group itself, so removing
        // and deleting buttons does not disturb it.
        FKpoType->removeButton(button);
        delete button;
    }
    for (int index = 0; index < int(Kinds.size()); ++index) {
        auto *button = new QRadioButton(QString::fromUtf8(kIssueKinds[Kinds[std::size_t(index)]].Caption), FKpoTypeBox);
        button->setGeometry(10, 22 + index * kKindRowHeight, 340, kKindRowHeight);
        // A child added to a parent already on screen stays hidden until it is shown.
        button->show();
        FKpoType->addButton(button, index);
    }
    // The layout below follows the number of kinds. Two kinds give a box 2 * 24 + 18 + 14 = 80
    // high, so the label stands at 50 + 80 + 12 = 142, the combo at 166 and the buttons at 216.
    FKpoTypeBox->resize(380, int(Kinds.size()) * kKindRowHeight + 18 + 14);
    const int below = FKpoTypeBox->y() + FKpoTypeBox->height() + 12;
    findChild<QLabel *>(QStringLiteral("LKeo"))->setGeometry(20, below, 380, 22);
    FKeo->setGeometry(20, below + 24, 380, 28);
    AddKpoBtn->move(width() - 2 * 100 - 10, FKeo->y() + 50);
    BackBtn->move(width() - 100 - 10, FKeo->y() + 50);
    resize(width(), BackBtn->y() + BackBtn->height() + 16);

    // The department's cards of the code, or a new one.
    Cards.clear();
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (code && card->wastecode && card->wastecode->Id == code->Id)
            Cards.push_back(card);
    FKeo->clear();
    for (const TKeoPtr &card : Cards)
        FKeo->addItem(card->number.text());
    if (Cards.empty())
        FKeo->addItem(QStringLiteral("Nowa karta"));
    // A single item is chosen at once; among several cards the user has to choose.
    FKeo->setCurrentIndex(FKeo->count() == 1 ? 0 : -1);
    FitComboDropDownHeight(FKeo);
    TBaseFrame::ResetFrame();
}

void TKpoAddFrame::AddKpoBtnClick()
{
    // Both choices are checked before anything is made, since a new KEO card would stay. With
    // Cards empty the combo holds just "Nowa karta", so its index is not checked.
    if (!Cards.empty() && (FKeo->currentIndex() < 0 || FKeo->currentIndex() >= int(Cards.size()))) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kartę ewidencji odpadu"));
        return;
    }
    const int chosen = FKpoType->checkedId();
    if (chosen < 0 || chosen >= int(Kinds.size())) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj KPO"));
        return;
    }
    TKpoIssue &issue = KpoIssue();
    const TIssueKindInfo &kind = kIssueKinds[Kinds[std::size_t(chosen)]];
    ReloadCachedList(clkProducts);
    // A code without a card gets one at once, numbered (it stays when the entry is not saved).
    const TKeoPtr card = Cards.empty() ? NewKeoCard(issue.IssueWasteCode) : Cards[std::size_t(FKeo->currentIndex())];
    const TWorkingContext &context = WorkingContext();
    auto entry = std::make_shared<TKeoElement>();
    entry->type = kind.EntryType;
    entry->date = context.CurrentPeriod
                      ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                      : QDateTime::currentDateTime();
    entry->keo = card;
    // A card handed over in IssueKpo is filled in place, so its holder sees the values set below.
    const TKpoPtr kpo = issue.IssueKpo ? issue.IssueKpo : std::make_shared<TKpo>();
    entry->kpo = kpo;
    kpo->wastecode = card->wastecode;
    kpo->date = kpo->signature_date = entry->date;
    kpo->department = card->department ? card->department : context.CurrentDepartment;
    kpo->period = card->period ? card->period : context.CurrentPeriod;
    kpo->kpo_type = kind.KpoType;
    kpo->kpo_origin = kind.KpoOrigin;
    kpo->zseie = kind.Zseie;
    // The defaults the card's own buttons give these kinds.
    if (kind.KpoType == 1) {
        entry->purpose = DefaultReceivedPurpose;
        kpo->transport_type = -1;
    } else if (kind.KpoOrigin == 4) {
        kpo->no_obligation = true;
        kpo->number = QStringLiteral("Z");
    }
    // The editor takes this frame's place here, so the lines below use locals and the shared
    // record but no member of the frame.
    MainServices().ReplaceChildFrame(kind.Editor);
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    // Stored before the check, so a top frame of another type leaves Editor null instead of
    // pointing at an earlier editor.
    issue.IssuedEntry = entry;
    issue.Editor = editor;
    if (!editor)
        return;
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    editor->OnSaved = issue.OnIssuedEntrySaved;
    editor->ShowBean(entry);
    // Set after ShowBean, so that the entry counts as new whatever ShowBean does to the flag.
    editor->EditExisting = false;
    MainServices().UpdateRecordNavigation();
}
