/*
 * Lists waste permits and edits them with the warehouses, waste codes, masses and storage limits
 * they hold. Control runs downward: the list names the permit editor as its panel, the permit
 * editor opens editors for a warehouse or a waste code, and the code editor opens those for
 * production, processing and storage lines. Context goes the same way: a search key built from the
 * permit form leads the lower editors to the previous permit's values, shown beside the new ones.
 * That context must be set before a member is shown, because the ShowBean methods read it. On save
 * the permit joins its chain, an original permit and its amendments, and the chain is stored
 * together after dates are spread over it.
 */
#include "DecisionUnit.h"

#include "AlertBAUnit.h"
#include "AppErrors.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DecisionBAUnit.h"
#include "DecisionBFUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "UserSessionUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

namespace {

// With no current user the answer is no, and an administrator passes without the company flag. The
// buttons, the delete handler and the save step ask this same question, so a change here moves
// them together.
bool HasCompanyPermission()
{
    const TUserPtr &user = CurrentUser();
    return user && (user->admin || user->company_permission);
}

// True when no other live member of the list has the key of the edited one.
template <typename E, typename Same> bool Unique(const TDecisionMemberFrame<E> &frame, const E &probe, Same same)
{
    // Without a Siblings callback there is nothing to compare with, so the rule passes.
    if (!frame.Siblings)
        return true;
    for (const TBeanPtr &sibling : frame.Siblings()) {
        const auto &other = static_cast<const E &>(*sibling);
        // A member is not compared with itself, hence the Id test. Deleted and Removed members do
        // not count, so a key given up in the list can be entered again before the permit is
        // saved.
        if (other.Id != probe.Id && !other.Deleted && !other.Removed && same(other, probe))
            return false;
    }
    return true;
}

// Reloads on each call, so a warehouse defined while the permit is open shows up in the combo and
// in the check behind the add button.
TWarehouseList DepartmentWarehouses()
{
    ReloadCachedList(clkWarehouses);
    return CachedList<TWarehouse>(clkWarehouses);
}

// A limit with no warehouse chosen gives an empty text, which lets grid columns and delete
// questions call this without a check of their own.
QString WarehouseName(const TDecisionWarehouse &limit)
{
    return limit.warehouse ? limit.warehouse->name : QString();
}

QString CodeText(const TDecisionCode &code)
{
    return code.wastecode ? code.wastecode->code.text() : QString();
}

// A mass of the previous permit as the mass fields show theirs.
QString MassText(double mass)
{
    // Four decimals match the precision of the mass fields, and the locale is fixed, so the system
    // settings do not matter: 12.5 becomes "12,5000".
    return QLocale(QLocale::Polish, QLocale::Poland).toString(mass, 'f', 4);
}

// A null line gives an empty text, so callers may pass a failed lookup straight in.
QString PreviousMassText(const TDecisionCodeElementPtr &line)
{
    return line ? MassText(line->mass) : QString();
}

} // namespace

// ================================================================ list (frame 4)

TDecisionListFrame::TDecisionListFrame()
{
    SetEditorPanel(fnDecisionFrame);
    // The order matters: the cache is reloaded after the delete, so its readers no longer get the
    // removed permit, and the alerts are refreshed last, when both the store and the cache are up
    // to date.
    Delete = [](TDecision &decision) {
        DecisionBF().DeleteDecision(decision.Id);
        ReloadCachedList(clkDecisions);
        AlertBA().RefreshDecisionAlerts();
    };
    CheckLimitBtn = new QPushButton(QStringLiteral("Sprawdź limity"), MainPanel);
    // The button is also the context object of the connection, so the handler goes away with the
    // button.
    QObject::connect(CheckLimitBtn, &QPushButton::clicked, CheckLimitBtn,
                     [this] { RunButtonHandler([this] { CheckLimitBtnClick(); }); });
}

void TDecisionListFrame::InitFrame()
{
    TBeanListFrameOf<TDecision>::InitFrame();
    SetCaption(QStringLiteral("Decyzje"));
}

void TDecisionListFrame::InitColumns()
{
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 29),
                Text(QStringLiteral("Numer decyzji"), 150, [](const TDecision &d) { return d.sign.text(); }),
                Date(QStringLiteral("Data wydania"), 90, [](const TDecision &d) { return d.create_date; }),
                Date(QStringLiteral("Ważne od"), 90, [](const TDecision &d) { return d.from_date; }),
                Date(QStringLiteral("Ważne do"), 90, [](const TDecision &d) { return d.expire_date; }),
                Text(QStringLiteral("Rodzaj"), 105, [](const TDecision &d) {
                    // Kind 0 is an original permit; every other value is shown as an amending one.
                    // The numbers are the positions of the choices in the editor's "Decyzja"
                    // field.
                    return d.kind == 0 ? QStringLiteral("Pierwotna") : QStringLiteral("Zmieniająca");
                })});
}

void TDecisionListFrame::FetchBeans()
{
    // The reload comes first, so the list shows permits stored since the cache was last filled.
    ReloadCachedList(clkDecisions);
    Beans = CachedList<TDecision>(clkDecisions);
}

QString TDecisionListFrame::GetListMessage(int kind)
{
    // Kinds 0 to 2 have texts of their own here; any other kind falls through to the base class.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć decyzję na liście");
    case 1:
        // The sign is put between <sel> tags; with nothing selected the question is built with an
        // empty sign instead of reading a null permit.
        return QStringLiteral("Czy na pewno usunąć decyzję: <sel>") +
               (Selected() ? Selected()->sign.text() : QString()) + QStringLiteral("</sel>?");
    case 2:
        return QStringLiteral("Decyzja została usunięta");
    }
    return TBeanListFrameOf<TDecision>::GetListMessage(kind);
}

bool TDecisionListFrame::CanAdd()
{
    // Tells the user why nothing opens; returning false silently would leave the click without an
    // answer.
    if (HasCompanyPermission())
        return true;
    MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień aby dodawać decyzje."));
    return false;
}

void TDecisionListFrame::BeforeAdd()
{
    auto decision = std::make_shared<TDecision>();
    // Today while the working period holds it, else the period's first day.
    const TWorkingContext &context = WorkingContext();
    // Without a working period there are no bounds to respect, so today's date is used as it is.
    const QDate proposed =
        context.CurrentPeriod
            ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date()
            : QDate::currentDate();
    decision->create_date = proposed;
    decision->from_date = proposed;
    // Open without an end until the user gives one: an end equal to the start is refused at the save.
    decision->expire_date = QDate();
    // The prepared permit has not been stored: it lives in SelectedBean alone until the editor
    // saves it.
    SelectedBean = decision;
}

void TDecisionListFrame::DeleteBeanBtnClick()
{
    // Deleting master data needs the same right as changing it.
    if (!HasCompanyPermission()) {
        MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień aby usuwać decyzje."));
        return;
    }
    TBeanListFrameOf<TDecision>::DeleteBeanBtnClick();
}

void TDecisionListFrame::PlaceButtons()
{
    TBeanListFrameOf<TDecision>::PlaceButtons();
    // The button is placed from the delete button's geometry, so the base placement has to run
    // first. QRect::right() is x + width - 1: a delete button at x 100 and 80 wide ends at 179,
    // and this one starts at 189.
    if (DeleteBeanBtn)
        CheckLimitBtn->setGeometry(DeleteBeanBtn->geometry().right() + 10, DeleteBeanBtn->y(), 120,
                                   DeleteBeanBtn->height());
    CheckLimitBtn->show();
    // The rights are read again at each placement. The add and delete buttons may be absent, hence
    // the null checks, while the limit check stays open to users without the company right.
    if (AddBeanBtn)
        AddBeanBtn->setEnabled(HasCompanyPermission());
    if (DeleteBeanBtn)
        DeleteBeanBtn->setEnabled(HasCompanyPermission());
}

void TDecisionListFrame::CheckLimitBtnClick()
{
    // The storage-limit kinds of the alert tree, each with its counter.
    TAlertBA &alerts = AlertBA();
    alerts.RefreshDecisionYearLimit();
    alerts.RefreshCodeYearLimit();
    alerts.RefreshDecisionTemporaryLimit();
    alerts.RefreshCodeTemporaryLimit();
}

// ================================================================ editor (frame 118)

void TPermitEditFrame::AddSignFields()
{
    SignEdit = AddTextField(QStringLiteral("Znak decyzji"), &TDecision::sign);
    OrganizationEdit = AddTextField(QStringLiteral("Organ wydający"), &TDecision::organization);
}

// The caller names the start and the end, while the issue date keeps its caption. Each of the
// three dates gets a clear button, so a frame built this way lets the start be emptied too.
void TPermitEditFrame::AddDateFields(const QString &fromCaption, const QString &toCaption)
{
    CreateDateEdit = AddDateField(QStringLiteral("Data wydania"), &TDecision::create_date);
    FromDateEdit = AddDateField(fromCaption, &TDecision::from_date);
    ExpireDateEdit = AddDateField(toCaption, &TDecision::expire_date);
    ClearCreateDate = AddDateClearButton(CreateDateEdit, QStringLiteral("Wyczyść datę"));
    ClearFromDate = AddDateClearButton(FromDateEdit, QStringLiteral("Wyczyść datę"));
    ClearExpireDate = AddDateClearButton(ExpireDateEdit, QStringLiteral("Wyczyść datę"));
}

// Builds one row of check boxes, each bound to a bool member of the permit through a pointer to
// member. Without withTransport no box is created for transport, so this group does not edit that
// flag.
void TPermitEditFrame::AddActivityGroup(const QString &caption, bool withTransport, const QString &hint)
{
    ActivityGB = new QGroupBox(caption, FieldsPanel);
    ActivityGB->setObjectName(QStringLiteral("ActivityGB"));
    ActivityGB->setToolTip(hint);
    auto *row = new QHBoxLayout(ActivityGB);
    row->setContentsMargins(9, 2, 9, 2);
    // Creating, placing and binding happen in one step, so a new activity needs one more call
    // below and the calls' order is the order on screen.
    const auto flag = [this, row](const QString &text, bool TDecision::*member) {
        auto *edit = new QCheckBox(text, ActivityGB);
        row->addWidget(edit);
        BindFlagField(edit, member);
    };
    flag(QStringLiteral("W"), &TDecision::produce);
    flag(QStringLiteral("Zb"), &TDecision::collect);
    if (withTransport)
        flag(QStringLiteral("T"), &TDecision::transport);
    flag(QStringLiteral("Od"), &TDecision::recycle);
    flag(QStringLiteral("Un"), &TDecision::dispose);
    flag(QStringLiteral("Ok"), &TDecision::community);
    // The stretch takes the spare width and keeps the boxes together on the left.
    row->addStretch(1);
    FieldsLayout->addRow(ActivityGB);
}

void TPermitEditFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TDecision>::ShowBean(bean);
    const TDecisionPtr decision = Bean();
    // An Id of 0 or below marks a permit that is not stored yet, so it gets the general title even
    // if a sign has been filled in.
    TitleLabel->setText(!decision || decision->Id <= 0 ? QStringLiteral("Nowa decyzja") : decision->sign.text());
}

void TPermitEditFrame::SaveBean()
{
    TBeanEditFrameOf<TDecision>::SaveBean();
    // Read after the base save, so a new permit's title changes from "Nowa decyzja" to its sign
    // while the form is still open.
    TitleLabel->setText(Bean()->sign.text());
}

// Levels 0 and 1 are a chapter and a group, level 2 is a full waste code. A choice at level 1
// brings up the message; level 2 or a null choice passes without one.
void TellGroupChoice(const TWasteCodePtr &wasteCode)
{
    if (wasteCode && wasteCode->level < 2)
        MainServices().ShowInfo(QStringLiteral("W decyzji dane zostaną zapisane dla całej grupy: ") +
                                wasteCode->code.text());
}

// The choice arrives later through a callback, not as a return value: this function returns as
// soon as the chooser is open and the handler is set.
void ChooseWasteCodeForPermit(std::function<void(const TWasteCodePtr &)> chosen)
{
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // If the chooser did not become the top frame, the handler is left alone; otherwise it could
    // answer a choice made for some other purpose.
    if (!dynamic_cast<TWasteCodeChoiseFrame *>(MainServices().TopFrame()))
        return;
    // There is one shared handler, so setting it replaces the one before. The callback is moved
    // into the closure because it must outlive this call.
    OnWasteCodeChosen() = [chosen = std::move(chosen)] {
        // Closing the chooser without a code gives null, and then the callback is not run.
        if (const TWasteCodePtr code = ChosenWasteCode())
            chosen(code);
    };
}

void AddChosenElement(TElementGrid &grid, const TBeanPtr &element)
{
    // Must be read before the new editor opens, since the editor then becomes the top frame.
    TBaseFrame *chooser = MainServices().TopFrame();
    // The member's editor takes the chooser's place: "Anuluj" goes back to the permit.
    struct TReplaced
    {
        // The frame is null when the top frame is not the waste code chooser; the flag is then
        // neither raised nor lowered.
        TBaseFrame *frame;
        ~TReplaced()
        {
            // Lowering the flag in the destructor covers an exception from AddElement too. A flag
            // left up would make the chooser give way to the next child as well.
            if (frame)
                frame->ReplacedByNextChild = false;
        }
    } replaced{dynamic_cast<TWasteCodeChoiseFrame *>(chooser) ? chooser : nullptr};
    if (replaced.frame)
        replaced.frame->ReplacedByNextChild = true;
    OnWasteCodeChosen() = nullptr;
    grid.AddElement(element);
}

void LayOutChoicesOnOneLine(QButtonGroup *choices)
{
    QWidget *box = RadioGroupBox(choices);
    // The direction can be changed just on a box layout; with any other layout the choices stay as
    // they are and only the border below is removed.
    if (auto *line = qobject_cast<QBoxLayout *>(box->layout())) {
        line->setDirection(QBoxLayout::LeftToRight);
        line->setContentsMargins(0, 0, 0, 0);
        // Takes the spare width, so the choices stand side by side at the left instead of
        // spreading over the row.
        line->addStretch(1);
    }
    box->setProperty("frameless", true);
    box->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
}

QString WasteCodeTitle(const TWasteCodePtr &wasteCode)
{
    return wasteCode ? wasteCode->code.text() : QString();
}

TDecisionFrame::TDecisionFrame()
{
    resize(810, 560);
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Decyzja"));
    SavedMessage = QStringLiteral("Decyzja została zapisana");

    // Rows of two or three fields, the choices on one line: the lists below get the height.
    BeginColumns();
    // The position of a choice is the value stored in kind: 0 for an original permit, 1 for an
    // amending one. Reordering these texts would change the meaning of stored permits.
    KindGroup = AddRadioField(QStringLiteral("Decyzja"), &TDecision::kind,
                              {QStringLiteral("pierwotna"), QStringLiteral("zmieniająca")});
    LayOutChoicesOnOneLine(KindGroup);
    NextColumn();
    PrimaryCombo =
        AddReferenceField<TDecision>(QStringLiteral("Decyzja zmieniana"), &TDecision::primary_decision, [this] {
            // The list is built by a callback because it depends on the permit being edited and on
            // what is stored at that moment.
            TDecisionList primary = DecisionBA().ListPrimaryDecisions();
            // A stored primary permit does not amend itself; a changing one is not on the list.
            if (Bean() && Bean()->Id > 0)
                if (const TDecisionPtr own = BeanWithId(primary, Bean()->Id))
                    DeleteFromBeanList(primary, own);
            return primary;
        });
    EndGroup();
    BeginColumns();
    SignEdit = AddTextField(QStringLiteral("Znak decyzji"), &TDecision::sign);
    NextColumn();
    OrganizationEdit = AddTextField(QStringLiteral("Organ wydający"), &TDecision::organization);
    // Limits typing to 50 characters in the field itself, so a longer name cannot be typed or
    // pasted in whole.
    OrganizationEdit->setMaxLength(50);
    EndGroup();
    BeginColumns();
    CreateDateEdit = AddDateField(QStringLiteral("Data wydania"), &TDecision::create_date);
    NextColumn();
    FromDateEdit = AddDateField(QStringLiteral("Ważne od"), &TDecision::from_date);
    NextColumn();
    ExpireDateEdit = AddDateField(QStringLiteral("Ważne do"), &TDecision::expire_date);
    EndGroup();
    // "Ważne od" is required; the issue and the end may stay empty (an open-ended permit).
    ClearCreateDate = AddDateClearButton(CreateDateEdit, QStringLiteral("Wyczyść datę"));
    ClearExpireDate = AddDateClearButton(ExpireDateEdit, QStringLiteral("Wyczyść datę"));
    // Stores 0 or 1 by position, and -1 stands for no choice. The save step writes -1 into
    // original permits, for which the question does not arise.
    TransitionGroup =
        AddRadioField(QStringLiteral("Rok przejściowy"), &TDecision::transition_year,
                      {QStringLiteral("decyzja dotychczasowa"), QStringLiteral("nowa decyzja zmieniająca")});
    LayOutChoicesOnOneLine(TransitionGroup);
    RadioGroupBox(TransitionGroup)
        ->setToolTip(QStringLiteral("Wybierz decyzję, którą w roku przejściowym program ma uwzględniać do kontroli "
                                    "ewidencji i limitów magazynowania"));

    BeginColumns();
    // Built without the transport box, so this form leaves the permit's own transport flag as it
    // was; transport is set per waste code instead.
    AddActivityGroup(QStringLiteral("Rodzaj działalności"), false,
                     QStringLiteral("Zaznaczone opcje zostaną przeniesione na sprawozdanie o odpadach do Urzędu "
                                    "Marszałkowskiego i zależnie od ustawień na wydruki kart ewidencji.\n"
                                    "W - wytwarzanie\nZb - zbieranie\nOd - odzysk\nUn - unieszkodliwianie\n"
                                    "Ok - odbiór komunalnych"));
    NextColumn();
    HasWarehouseLimitEdit =
        AddFlagField(QStringLiteral("Zawiera limity magazynowania"), &TDecision::has_warehouse_limit);
    HasWarehouseLimitEdit->setToolTip(
        QStringLiteral("Określa maksymalne masy odpadów, które mogą być magazynowane w tym samym czasie oraz w okresie "
                       "roku na podstawie zmiany ustawy o odpadach z 20 lipca 2018 r."));
    EndGroup();

    WarehousePage = AddLowerPage(QStringLiteral("Magazyny"));
    WarehouseGrid = AddElementGrid<TDecisionWarehouse>(
        QString(), &TDecision::warehouses,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionWarehouse>(QStringLiteral("Magazyn"), 144, WarehouseName)},
        nullptr, fnDecisionWarehouseFrame);
    WarehouseGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć magazyn na liście");
    WarehouseGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć magazyn: <sel>") +
               WarehouseName(static_cast<const TDecisionWarehouse &>(bean)) + QStringLiteral("</sel>?");
    };
    // The setup gives the warehouse editor its search key before it shows the member, because the
    // editor looks up the previous limit while showing.
    OpenMembersIn<TDecisionWarehouseFrame>(WarehouseGrid, fnDecisionWarehouseFrame,
                                           [this](TDecisionWarehouseFrame &editor) {
                                               // Taken once and captured by value, so the editor
                                               // keeps working with the primary permit and start
                                               // date the form had when this setup ran.
                                               const TDecisionSearch search = Search();
                                               editor.PreviousSearch = [search] { return search; };
                                           });
    // Removes the handlers already connected to the button; otherwise one click would run both the
    // grid's own add step and the one connected below.
    QObject::disconnect(WarehouseGrid->AddBtn, nullptr, nullptr, nullptr);
    QObject::connect(WarehouseGrid->AddBtn, &QPushButton::clicked, WarehouseGrid, [this] {
        RunButtonHandler([this] {
            // A limit cannot be entered without a warehouse to choose, so the user is told where
            // to define one instead of getting an editor with an empty combo.
            if (DepartmentWarehouses().empty()) {
                MainServices().ShowInfo(QStringLiteral("Przed dodaniem magazynów do decyzji należy je zdefiniować w "
                                                       "zakładce programu \"Magazyn\""));
                return;
            }
            WarehouseGrid->AddElement();
        });
    });

    CodePage = AddLowerPage(QStringLiteral("Kody odpadów"));
    // Two of the marks are not stored flags: "W" is set when the code has production lines and "P"
    // when it has processing lines. "Zb" and "T" come straight from the code's own flags.
    CodeGrid = AddElementGrid<TDecisionCode>(
        QString(), &TDecision::codes,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionCode>(QStringLiteral("Kod odpadu"), 90, CodeText),
         FlagColumn<TDecisionCode>(QStringLiteral("W"), 30, [](const TDecisionCode &c) { return !c.produced.empty(); }),
         FlagColumn<TDecisionCode>(QStringLiteral("Zb"), 30, [](const TDecisionCode &c) { return c.collect; }),
         FlagColumn<TDecisionCode>(QStringLiteral("T"), 30, [](const TDecisionCode &c) { return c.transport; }),
         FlagColumn<TDecisionCode>(QStringLiteral("P"), 30,
                                   [](const TDecisionCode &c) { return !c.processing.empty(); }),
         FlagColumn<TDecisionCode>(QStringLiteral("Posiada zmiany"), 110,
                                   [this](const TDecisionCode &c) {
                                       // The answer comes from a query built on the form's present
                                       // state, so it follows the chosen primary permit and start
                                       // date. A row without a waste code, or a form without a
                                       // permit, shows no mark.
                                       return c.wastecode && Bean() &&
                                              DecisionBF().HasLaterChangeOfCode(Search(), *c.wastecode);
                                   })},
        nullptr, fnDecisionCodeFrame);
    // Both grids grow in both directions, so they take the height AdjustHeight gives to the form.
    for (TElementGrid *grid : {WarehouseGrid, CodeGrid})
        grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    CodeGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kod odpadu na liście");
    CodeGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć dane kodu odpadu: <sel>") +
               CodeText(static_cast<const TDecisionCode &>(bean)) + QStringLiteral("</sel>?");
    };
    OpenMembersIn<TDecisionCodeFrame>(CodeGrid, fnDecisionCodeFrame, [this](TDecisionCodeFrame &editor) {
        // The usable warehouses: those of the earlier permits of the chain and of this one.
        const TDecisionSearch search = Search();
        editor.UsableWarehouses = DecisionBA().ListChainWarehouses(search);
        // Warehouses on this form count even when they are not stored yet, so a limit for a code
        // can be entered in the same session as the warehouse it uses. The Id check keeps one
        // already in the chain from being listed twice.
        for (const TBeanPtr &member : WarehouseGrid->ShownElements()) {
            const auto &limit = static_cast<const TDecisionWarehouse &>(*member);
            if (limit.warehouse && !BeanWithId(editor.UsableWarehouses, limit.warehouse->Id))
                editor.UsableWarehouses.push_back(limit.warehouse);
        }
        // Cleared here because the editor finds the previous code itself in ShowBean, from
        // PreviousSearch and the code shown. A value kept from another member would be wrong.
        editor.Previous = nullptr;
        editor.PreviousSearch = [search] { return search; };
        // A chapter or group is not kept: its codes not yet listed join with its flags.
        ExpandGroupOnConfirm<TDecisionCodeFrame>(
            CodeGrid, editor,
            [](const TBeanPtr &chosen, const TBeanList &members, TBeanList &result) {
                const auto *code = static_cast<const TDecisionCode *>(chosen.get());
                // Returning false means there is nothing to expand: a full code at level 2, or a
                // member without a code, is confirmed as a single element.
                if (!code || !code->wastecode || code->wastecode->level >= 2)
                    return false;
                // ExpandGroupCodes works on a whole permit, so the list members are lent to a
                // temporary one. It holds shared pointers, not copies, and the expanded list then
                // replaces the result.
                TDecision holder;
                for (const TBeanPtr &member : members)
                    holder.codes.push_back(std::static_pointer_cast<TDecisionCode>(member));
                ExpandGroupCodes(holder);
                result.assign(holder.codes.begin(), holder.codes.end());
                return true;
            },
            [this] { CheckModified(); });
    });
    // As with the warehouses, the grid's own add step is dropped. Here the waste code is chosen
    // first and the element is made from it afterwards.
    QObject::disconnect(CodeGrid->AddBtn, nullptr, nullptr, nullptr);
    QObject::connect(CodeGrid->AddBtn, &QPushButton::clicked, CodeGrid,
                     [this] { RunButtonHandler([this] { AddCodeBtnClick(); }); });

    // The text is trimmed before the test, so a sign of spaces alone is refused, in line with the
    // trimming done at the save.
    AddRule(
        SignEdit, [this] { return !TextEditText(SignEdit).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić znak decyzji"));
    AddRule(
        FromDateEdit, [this] { return DateEditValue(FromDateEdit).isValid(); },
        QStringLiteral("Należy wybrać datę początku obowiązywania decyzji"));
    const auto changing = [this] { return RadioGroupValue(KindGroup) == 1; };
    const auto primary = [this] {
        const int position = ReferenceComboPosition(PrimaryCombo, TFirstItem::None);
        const TDecisionList list = DecisionBA().ListPrimaryDecisions();
        return position >= 0 && position < int(list.size()) ? list[std::size_t(position)] : nullptr;
    };
    // Original permits pass at once; an amendment needs a permit to amend, since its end date and
    // its place in the chain come from there.
    AddRule(
        PrimaryCombo, [changing, primary] { return !changing() || primary(); },
        QStringLiteral("Należy wybrać decyzję pierwotną"));
    // The comparison is strict: for a permit valid from 1 January 2020, an amendment from the same
    // day is refused and one from 2 January passes. Without a chosen permit this rule passes and
    // leaves the message to the rule above.
    AddRule(
        FromDateEdit,
        [this, changing, primary] {
            const TDecisionPtr chosen = primary();
            return !changing() || !chosen || chosen->from_date < DateEditValue(FromDateEdit);
        },
        QStringLiteral("Data \"Ważne od\" decyzji musi być późniejsza niż data decyzji zmienianej"));
    // An empty end means an open-ended permit and passes. Amendments are not checked, because
    // their end is taken from the permit they amend; for the others an end equal to the start is
    // refused.
    AddRule(
        ExpireDateEdit,
        [this, changing] {
            const QDate expire = DateEditValue(ExpireDateEdit);
            return changing() || !expire.isValid() || expire > DateEditValue(FromDateEdit);
        },
        QStringLiteral("Data końca ważności decyzji musi być późniejsza niż data początku ważności"));
    // A group with nothing ticked has a value below 0. Original permits pass, as the field is
    // hidden for them and could not be filled in.
    AddRule(
        RadioGroupBox(TransitionGroup),
        [this, changing] { return !changing() || RadioGroupValue(TransitionGroup) >= 0; },
        QStringLiteral("Należy zadecydować o kontroli ewidencji w roku przejściowym"));

    QObject::connect(KindGroup, &QButtonGroup::idClicked, KindGroup, [this] { ApplyKindLayout(); });
    // The activated signal comes from the user's choice and not from filling the form, so showing
    // a stored permit does not replace its end date.
    QObject::connect(PrimaryCombo, &QComboBox::activated, PrimaryCombo, [this, primary] {
        if (const TDecisionPtr chosen = primary())
            SetDateEditValue(ExpireDateEdit, chosen->expire_date);
    });
    // The toggled signal fires both on a click and when the form sets the box, as long as the
    // state really changes.
    QObject::connect(HasWarehouseLimitEdit, &QCheckBox::toggled, this, [this] { ApplyWarehousePage(); });

    // The order of the steps is fixed: normalise the permit, expand groups into codes, load the
    // rest of the chain, spread the dates, store, and then hand the result back to the form.
    Store = [](TDecision &edited) {
        // The right is tested again at the save, whatever the state of the button, and the
        // exception stops the step before anything has been changed.
        if (!HasCompanyPermission())
            throw EAppError(QStringLiteral("Nie masz uprawnień aby zapisywać decyzje."));
        // The work is done on a copy that replaces the edited permit at the end, so an exception
        // on the way leaves the permit's own fields untouched. The copy still shares its member
        // objects with the original.
        auto decision = std::make_shared<TDecision>(edited);
        decision->department = WorkingContext().CurrentDepartment;
        decision->sign = decision->sign.text().trimmed();
        decision->organization = decision->organization.text().trimmed();
        // A user may pick a permit to amend and then switch back to "pierwotna"; the hidden fields
        // would keep those values, so they are cleared here.
        if (decision->kind == 0) {
            decision->transition_year = -1;
            decision->primary_decision = nullptr;
        } else if (decision->primary_decision) {
            // The end date field is disabled for amendments, so the date is taken from the amended
            // permit here whatever the field shows.
            decision->expire_date = decision->primary_decision->expire_date;
        }
        // Must come before the dates are spread, so the codes put in place of a chapter or group
        // take part in that step like the others.
        ExpandGroupCodes(*decision);
        TDecisionSearch search;
        // An original permit heads its own chain, an amendment belongs to the chain of its primary
        // permit. Amendment 12 of permit 7 searches with primary 7 and current 12; permit 7 itself
        // searches with 7 for both.
        search.PrimaryDecisionId = decision->kind == 0 ? decision->Id : IdOf(decision->primary_decision);
        search.CurrentId = decision->Id;
        search.FromDate = decision->from_date;
        TDecisionList chain;
        DecisionBF().ListChainDecisions(search, chain);
        // The listed permits are filled from the store before the dates are spread, because that
        // step works on their codes and warehouses.
        for (const TDecisionPtr &member : chain)
            DecisionBF().LoadDecision(*member);
        // Joined after the loading loop, so the edited values are not overwritten by those in the
        // store.
        chain.push_back(decision);
        TDecisionBA::SpreadChainCodeDates(chain);
        TDecisionBA::SpreadChainWarehouseDates(chain);
        // The whole chain is handed over, not just the edited permit, since the date steps above
        // are run over all of its permits.
        DecisionBF().StoreChain(chain);
        // The stored members: deleted ones dropped, new ones with their ids.
        for (auto *list : {&decision->codes})
            list->erase(std::remove_if(list->begin(), list->end(), [](const auto &m) { return m->Deleted; }),
                        list->end());
        decision->warehouses.erase(std::remove_if(decision->warehouses.begin(), decision->warehouses.end(),
                                                  [](const auto &m) { return m->Deleted; }),
                                   decision->warehouses.end());
        // Handed back after the store call, so the form gets the trimmed texts, the cleaned lists
        // and the Ids given to new members.
        edited = *decision;
        ReloadCachedList(clkDecisions);
    };
}

void TDecisionFrame::SaveBean()
{
    TPermitEditFrame::SaveBean();
    // Runs after the base save has returned, so the alerts are worked out from the stored permit;
    // if the save throws, they are left as they were.
    AlertBA().RefreshDecisionAlerts();
}

void TDecisionFrame::ResetFrame()
{
    TPermitEditFrame::ResetFrame();
    // Plants and permits may have changed elsewhere since the form was last used, and its combos
    // are filled from these caches.
    ReloadCachedList(clkPlants);
    ReloadCachedList(clkDecisions);
    SaveBeanBtn->setEnabled(HasCompanyPermission());
}

void TDecisionFrame::AdjustHeight()
{
    TPermitEditFrame::AdjustHeight();
    QWidget *box = parentWidget();
    if (!box)
        return;
    // All the height the window gives, less a margin: the lists take the rest.
    const int height = std::max(minimumSizeHint().height(), box->height() - 10);
    resize(width(), height);
    move(x(), std::max(0, (box->height() - height) / 2));
}

void TDecisionFrame::ShowBean(const TBeanPtr &bean)
{
    // Loading comes before the base method, which fills the fields from the bean. A new permit has
    // no stored data to load and is shown as prepared by the list.
    if (bean && bean->Id > 0)
        DecisionBF().LoadDecision(static_cast<TDecision &>(*bean));
    TPermitEditFrame::ShowBean(bean);
    SaveBeanBtn->setEnabled(HasCompanyPermission());
    // Filling the form does not emit idClicked, so the layout for the permit's kind has to be
    // applied by hand. The warehouse page also needs it, because toggled stays silent when the box
    // keeps its state from the permit shown before.
    ApplyKindLayout();
    ApplyWarehousePage();
}

void TDecisionFrame::AddCodeBtnClick()
{
    // Drops the selection first, so the adding starts without a tie to a code marked earlier.
    CodeGrid->SelectElement(nullptr);
    ChooseWasteCodeForPermit([this](const TWasteCodePtr &chosen) {
        // Compared by Id with the elements the grid shows, so new codes count before they are
        // stored. The check comes before the editor opens, which spares the user filling in a code
        // that is already listed.
        for (const TBeanPtr &member : CodeGrid->ShownElements())
            if (IdOf(static_cast<const TDecisionCode &>(*member).wastecode) == chosen->Id) {
                MainServices().ShowInfo(QStringLiteral("Wybrany kod jest już na liście"));
                return;
            }
        // Comes after the duplicate check, so the note about a whole group is given just for a
        // choice that is really being added.
        TellGroupChoice(chosen);
        auto code = std::make_shared<TDecisionCode>();
        code->wastecode = chosen;
        AddChosenElement(*CodeGrid, code);
    });
}

bool TDecisionFrame::ValidateInput()
{
    // The result is kept instead of returned, so the user gets the field messages and the
    // warehouse messages from the same attempt.
    bool valid = TPermitEditFrame::ValidateInput();
    // Also after a failure above: every storage limit of a code must use a
    // warehouse the permit may use, each one that does not named on its own.
    TWarehouseList usable = DecisionBA().ListChainWarehouses(Search());
    // The allowed set is the chain's warehouses plus those on this form, the same rule the code
    // editor uses for its choice. It is worked out again because a warehouse may have been removed
    // here after a code's limit was set.
    for (const TBeanPtr &member : WarehouseGrid->ShownElements()) {
        const auto &limit = static_cast<const TDecisionWarehouse &>(*member);
        if (limit.warehouse && !BeanWithId(usable, limit.warehouse->Id))
            usable.push_back(limit.warehouse);
    }
    for (const TBeanPtr &member : CodeGrid->ShownElements()) {
        const auto &code = static_cast<const TDecisionCode &>(*member);
        for (const TDecisionWarehousePtr &limit : code.warehouses) {
            // Deleted limits will not be kept and a limit without a warehouse names nothing to
            // check, so both are passed over.
            if (limit->Deleted || !limit->warehouse || BeanWithId(usable, limit->warehouse->Id))
                continue;
            MainServices().ShowInfo(QStringLiteral("Magazyn: ") + limit->warehouse->name +
                                    QStringLiteral(" wskazany w kodzie ") + CodeText(code) +
                                    QStringLiteral(" jest niedostępny w decyzji."));
            valid = false;
        }
    }
    return valid;
}

// Built from the fields, not from the bean, so an unsaved change of kind, primary permit or start
// date already affects the lookups. Without a bean the current Id is 0.
TDecisionSearch TDecisionFrame::Search() const
{
    TDecisionSearch search;
    const TDecisionPtr decision = Bean();
    search.CurrentId = decision ? decision->Id : 0;
    if (RadioGroupValue(KindGroup) == 1) {
        // The combo gives a position, not an Id, so the same filtered list is walked here without
        // the edited permit. With primary permits 3, 5 and 9 and permit 5 being edited, 3 and 9
        // remain and position 1 means 9.
        const int position = ReferenceComboPosition(PrimaryCombo, TFirstItem::None);
        const TDecisionList list = CachedList<TDecision>(clkDecisions);
        TDecisionList primary;
        for (const TDecisionPtr &d : list)
            if (d->kind == 0 && d->Id != search.CurrentId)
                primary.push_back(d);
        // With nothing chosen the position is negative and the primary Id keeps its default.
        if (position >= 0 && position < int(primary.size()))
            search.PrimaryDecisionId = primary[std::size_t(position)]->Id;
    } else {
        search.PrimaryDecisionId = search.CurrentId;
    }
    search.FromDate = DateEditValue(FromDateEdit);
    return search;
}

void TDecisionFrame::ApplyKindLayout()
{
    const bool changing = RadioGroupValue(KindGroup) == 1;
    SetFieldVisible(PrimaryCombo, changing);
    SetFieldVisible(RadioGroupBox(TransitionGroup), changing);
    // An amendment ends with the permit it amends, so its end can be neither typed nor cleared.
    ExpireDateEdit->setEnabled(!changing);
    ClearExpireDate->setEnabled(!changing);
}

void TDecisionFrame::ApplyWarehousePage()
{
    const bool limits = HasWarehouseLimitEdit->isChecked();
    LowerPager->setTabVisible(LowerPager->indexOf(WarehousePage), limits);
    // Moves to the codes when the warehouse page is hidden, so the pager does not stay on a page
    // without a tab.
    if (!limits)
        LowerPager->setCurrentWidget(CodePage);
}

// ================================================================ storage limit (frame 422)

TDecisionLimitFrame::TDecisionLimitFrame(std::function<TWarehouseList()> warehouses, const QString &yearCaption,
                                         const QString &temporaryCaption)
{
    CaptionLabel->setText(QStringLiteral("Dane magazynu"));
    // The list of warehouses comes from the derived editor: the whole cached list for a permit,
    // the usable ones for a single code. The captions differ the same way, while the fields and
    // rules are shared.
    WarehouseCombo =
        AddReferenceField<TWarehouse>(QStringLiteral("Magazyn"), &TDecisionWarehouse::warehouse, std::move(warehouses));
    MassGB = BeginGroup(QStringLiteral("Dane z decyzji"));
    YearLimitEdit = AddNumberField(yearCaption, &TDecisionWarehouse::year_limit, 4);
    TemporaryLimitEdit = AddNumberField(temporaryCaption, &TDecisionWarehouse::temporary_limit, 4);
    EndGroup();
    PreviousMassGB = BeginGroup(QStringLiteral("Poprzednia decyzja"));
    PreviousYearLimit = NewValueLabel(FieldsPanel);
    AddFieldRow(yearCaption, PreviousYearLimit, false);
    PreviousTemporaryLimit = NewValueLabel(FieldsPanel);
    AddFieldRow(temporaryCaption, PreviousTemporaryLimit, false);
    EndGroup();
    for (QDoubleSpinBox *edit : {YearLimitEdit, TemporaryLimitEdit})
        edit->setMinimum(0);
    // Also fires when the form sets the combo, so the previous limit follows the warehouse however
    // it was changed.
    QObject::connect(WarehouseCombo, &QComboBox::currentIndexChanged, WarehouseCombo, [this] { ShowPrevious(); });
    AddRule(
        WarehouseCombo, [this] { return ReferenceComboPosition(WarehouseCombo, TFirstItem::None) >= 0; },
        QStringLiteral("Należy wybrać magazyn"));
    // The form is written into a copy of the member, so a refused entry leaves the member as it
    // was. The rule reads Bean() directly and therefore needs a member to be shown. The key is the
    // warehouse alone; the masses play no part.
    AddRule(
        WarehouseCombo,
        [this] {
            TDecisionWarehouse probe = *Bean();
            StoreFields(probe);
            return Unique(*this, probe, [](const TDecisionWarehouse &a, const TDecisionWarehouse &b) {
                return IdOf(a.warehouse) == IdOf(b.warehouse);
            });
        },
        QStringLiteral("Dany magazyn został już wprowadzony"));
}

void TDecisionLimitFrame::ShowBean(const TBeanPtr &bean)
{
    TDecisionMemberFrame<TDecisionWarehouse>::ShowBean(bean);
    // Called after the fields are filled, since the lookup takes the warehouse from them. The
    // signal alone is not enough: with the same warehouse as before, the combo does not report a
    // change.
    ShowPrevious();
}

void TDecisionLimitFrame::ShowPrevious()
{
    TDecisionWarehousePtr previous;
    if (Bean()) {
        // The fields go into a copy, so looking up the previous limit does not store unfinished
        // input in the member.
        TDecisionWarehouse probe = *Bean();
        StoreFields(probe);
        if (probe.warehouse)
            previous = PreviousLimit(*probe.warehouse);
    }
    // The group is hidden when no earlier limit exists, and the labels are emptied so that figures
    // from another warehouse do not linger.
    PreviousMassGB->setVisible(previous != nullptr);
    PreviousYearLimit->setText(previous ? MassText(previous->year_limit) : QString());
    PreviousTemporaryLimit->setText(previous ? MassText(previous->temporary_limit) : QString());
}

TDecisionWarehouseFrame::TDecisionWarehouseFrame()
    : TDecisionLimitFrame(DepartmentWarehouses, QStringLiteral("Maksymalna masa odpadów\nw ciągu roku [Mg]"),
                          QStringLiteral("Maksymalna łączna masa wszystkich\nodpadów w tym samym czasie [Mg]"))
{
    resize(540, 330);
}

// Without a search callback there is no earlier permit to ask, so the result is null and the group
// stays hidden.
TDecisionWarehousePtr TDecisionWarehouseFrame::PreviousLimit(const TWarehouse &warehouse)
{
    return PreviousSearch ? DecisionBA().FindPreviousDecisionWarehouse(PreviousSearch(), warehouse) : nullptr;
}

// ================================================================ waste code (frame 432)

TDecisionCodeFrame::TDecisionCodeFrame()
{
    resize(700, 520);
    CaptionLabel->setText(QStringLiteral("Kod odpadu"));
    // The first page holds the flags that apply to groups and codes alike. ShowBean goes by page
    // position, so pages added later count as ones for full waste codes only.
    AddPage(QStringLiteral("Ogólne"));
    ValuesGB = BeginGroup(QStringLiteral("Dane z decyzji"));
    AddFlagField(QStringLiteral("Zbieranie"), &TDecisionCode::collect);
    AddFlagField(QStringLiteral("Odbiór komunalnych"), &TDecisionCode::community);
    AddFlagField(QStringLiteral("Transport"), &TDecisionCode::transport);
    EndGroup();
    PreviousValuesGB = BeginGroup(QStringLiteral("Poprzednia decyzja"));
    // Pairs the address of each pointer member with its caption, so one loop both creates the box
    // and stores it. The boxes are disabled because they show the previous permit and are not
    // input.
    for (auto [edit, caption] : {std::pair{&PreviousCollect, QStringLiteral("Zbieranie")},
                                 std::pair{&PreviousCommunity, QStringLiteral("Odbiór komunalnych")},
                                 std::pair{&PreviousTransport, QStringLiteral("Transport")}}) {
        *edit = new QCheckBox(FieldsPanel);
        (*edit)->setEnabled(false);
        AddFieldRow(caption, *edit, false);
    }
    EndGroup();

    AddPage(QStringLiteral("Wytwarzanie"));
    ProducedGrid = AddElementGrid<TDecisionCodeElement>(
        QString(), &TDecisionCode::produced,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionCodeElement>(QStringLiteral("Instalacja"), 144,
                                          [](const TDecisionCodeElement &l) {
                                              // A line without a plant is one outside
                                              // installations; the save step clears the plant for
                                              // these, so this text can be relied on for stored
                                              // lines.
                                              return l.plant ? l.plant->shortname.text() : QStringLiteral("Poza inst.");
                                          }),
         NumberColumn<TDecisionCodeElement>(QStringLiteral("Masa [Mg]"), 75, 4,
                                            [](const TDecisionCodeElement &l) { return l.mass; })},
        nullptr, fnDecisionCodeProducedFrame);
    // Production and processing lines share one type, and element_type tells them apart: 0 here, 1
    // in the processing grid. It has no field in the editors, so it must be set when the line is
    // made.
    ProducedGrid->NewElement = [] {
        auto line = std::make_shared<TDecisionCodeElement>();
        line->element_type = 0;
        return line;
    };
    ProducedGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć dane na liście");
    ProducedGrid->NoSelectionToEditMessage = QStringLiteral("Należy zaznaczyć wytworzenie na liście");
    ProducedGrid->DeleteQuestion = [](const TBean &) {
        return QStringLiteral("Czy na pewno usunąć dane o wytworzeniu?");
    };
    OpenMembersIn<TDecisionCodeProducedFrame>(
        ProducedGrid, fnDecisionCodeProducedFrame,
        [this](TDecisionCodeProducedFrame &editor) { editor.Previous = Previous; });

    AddPage(QStringLiteral("Przetwarzanie"));
    ProcessingGrid = AddElementGrid<TDecisionCodeElement>(
        QString(), &TDecisionCode::processing,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionCodeElement>(QStringLiteral("Instalacja"), 144,
                                          [](const TDecisionCodeElement &l) {
                                              return l.plant ? l.plant->shortname.text() : QStringLiteral("Poza inst.");
                                          }),
         TextColumn<TDecisionCodeElement>(QStringLiteral("Metoda"), 55,
                                          [](const TDecisionCodeElement &l) {
                                              // The recovery method is looked at first, then the
                                              // disposal one. For lines outside installations
                                              // these were copied from the decree entry at the
                                              // save, so the column needs no case of its own for
                                              // them.
                                              return l.recycling_method  ? l.recycling_method->symbol.text()
                                                     : l.disposal_method ? l.disposal_method->symbol.text()
                                                                         : QString();
                                          }),
         NumberColumn<TDecisionCodeElement>(QStringLiteral("Masa [Mg]"), 75, 4,
                                            [](const TDecisionCodeElement &l) { return l.mass; })},
        nullptr, fnDecisionCodeProcessingFrame);
    ProcessingGrid->NewElement = [] {
        auto line = std::make_shared<TDecisionCodeElement>();
        line->element_type = 1;
        return line;
    };
    ProcessingGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć dane na liście");
    ProcessingGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć dane?"); };
    OpenMembersIn<TDecisionCodeProcessingFrame>(ProcessingGrid, fnDecisionCodeProcessingFrame,
                                                [this](TDecisionCodeProcessingFrame &editor) {
                                                    editor.Previous = Previous;
                                                    // The processing editor needs the waste code to pick
                                                    // the decree entries that apply to it; without one
                                                    // its list of those is empty.
                                                    editor.WasteCode = Bean() ? Bean()->wastecode : nullptr;
                                                });

    AddPage(QStringLiteral("Limity magazynowe"));
    WarehouseGrid = AddElementGrid<TDecisionWarehouse>(
        QString(), &TDecisionCode::warehouses,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TDecisionWarehouse>(QStringLiteral("Magazyn"), 144, WarehouseName),
         NumberColumn<TDecisionWarehouse>(QStringLiteral("Masa roczna"), 90, 4,
                                          [](const TDecisionWarehouse &l) { return l.year_limit; }),
         NumberColumn<TDecisionWarehouse>(QStringLiteral("Masa chwilowa"), 110, 4,
                                          [](const TDecisionWarehouse &l) { return l.temporary_limit; })},
        nullptr, fnDecisionCodeWarehouseFrame);
    WarehouseGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć magazyn na liście");
    WarehouseGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć magazyn: <sel>") +
               WarehouseName(static_cast<const TDecisionWarehouse &>(bean)) + QStringLiteral("</sel>?");
    };
    OpenMembersIn<TDecisionCodeWarehouseFrame>(WarehouseGrid, fnDecisionCodeWarehouseFrame,
                                               [this](TDecisionCodeWarehouseFrame &editor) {
                                                   // Passed on as it is at this moment; the permit
                                                   // editor filled it before opening the code.
                                                   editor.UsableWarehouses = UsableWarehouses;
                                                   editor.Previous = Previous;
                                               });
    // Replaces the grid's own add step with one that first makes sure the permit has a warehouse
    // to set a limit for.
    QObject::disconnect(WarehouseGrid->AddBtn, nullptr, nullptr, nullptr);
    QObject::connect(WarehouseGrid->AddBtn, &QPushButton::clicked, WarehouseGrid, [this] {
        RunButtonHandler([this] {
            if (UsableWarehouses.empty()) {
                MainServices().ShowInfo(
                    QStringLiteral("Przed dodaniem limitów magazynowych dla kodu należy wybrać magazyny w decyzji"));
                return;
            }
            WarehouseGrid->AddElement();
        });
    });
}

void TDecisionCodeFrame::ShowBean(const TBeanPtr &bean)
{
    auto *code = static_cast<TDecisionCode *>(bean.get());
    // Cleared before the lookup, so a code without a predecessor does not show or pass on the
    // values of the one shown earlier.
    Previous = nullptr;
    if (code && code->wastecode && PreviousSearch) {
        Previous = DecisionBA().FindPreviousDecisionCode(PreviousSearch(), *code->wastecode);
        // A changing permit starts from what the previous one allowed.
        TDecisionBA::CopyPreviousCode(*code, Previous.get());
    }
    // Comes after the previous values are copied into the code, because it fills the fields from
    // it.
    TDecisionMemberFrame<TDecisionCode>::ShowBean(bean);
    TitleLabel->setText(code ? WasteCodeTitle(code->wastecode) : QString());
    PreviousValuesGB->setVisible(Previous != nullptr);
    PreviousCollect->setChecked(Previous && Previous->collect);
    PreviousCommunity->setChecked(Previous && Previous->community);
    PreviousTransport->setChecked(Previous && Previous->transport);
    // The lines and limits belong to a waste code, not to a chapter or group.
    const bool wasteCode = code && code->wastecode && code->wastecode->level == 2;
    // Starts at 1 because page 0 stays visible in every case.
    for (int page = 1; page < Pager->count(); ++page)
        Pager->setTabVisible(page, wasteCode);
    // The page left open for the previous code may be hidden for this one, so the editor starts on
    // the first.
    Pager->setCurrentIndex(0);
}

// ================================================================ production and processing lines

void TDecisionLineFrame::AddMassGroups()
{
    MassGB = BeginGroup(QStringLiteral("Dane z decyzji"));
    MassEdit = AddNumberField(QStringLiteral("Masa [Mg]"), &TDecisionCodeElement::mass, 4);
    MassEdit->setMinimum(0);
    EndGroup();
    PreviousMassGB = BeginGroup(QStringLiteral("Poprzednia decyzja"));
    PreviousMass = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Masa [Mg]"), PreviousMass, false);
    EndGroup();
}

void TDecisionLineFrame::ShowBean(const TBeanPtr &bean)
{
    TDecisionMemberFrame<TDecisionCodeElement>::ShowBean(bean);
    ShowPrevious();
}

void TDecisionLineFrame::ShowPrevious()
{
    TDecisionCodeElementPtr previous;
    // PreviousLine is called from here just when Previous is set; the derived versions read it
    // without a check and count on this.
    if (Bean() && Previous) {
        // Works on a copy with the current field values, so the previous mass follows the choices
        // before anything is confirmed.
        TDecisionCodeElement probe = *Bean();
        StoreFields(probe);
        previous = PreviousLine(probe);
    }
    PreviousMassGB->setVisible(previous != nullptr);
    PreviousMass->setText(PreviousMassText(previous));
}

// ================================================================ production line (frame 423)

TDecisionCodeProducedFrame::TDecisionCodeProducedFrame()
{
    resize(540, 320);
    CaptionLabel->setText(QStringLiteral("Dane wytwarzania"));
    // The stored value is the position: 0 in an installation, 1 outside. The rules, the visibility
    // of the plant and the cleaning at the save all rest on these two numbers.
    MethodGroup = AddRadioField(QStringLiteral("Wytwarzanie"), &TDecisionCodeElement::method_type,
                                {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")});
    PlantCombo = AddReferenceField<TPlant>(QStringLiteral("Instalacja"), &TDecisionCodeElement::plant, [] {
        ReloadCachedList(clkPlants);
        return CachedList<TPlant>(clkPlants);
    });
    AddMassGroups();
    const auto inPlant = [this] { return RadioGroupValue(MethodGroup) == 0; };
    // A click changes both the fields on view and the key of the line, so the visibility is set
    // first and the previous mass is looked up again.
    QObject::connect(MethodGroup, &QButtonGroup::idClicked, MethodGroup, [this] {
        ApplyMethod();
        ShowPrevious();
    });
    QObject::connect(PlantCombo, &QComboBox::currentIndexChanged, PlantCombo, [this] { ShowPrevious(); });
    // A plant is required in an installation and is not asked for outside one, where its combo is
    // hidden.
    AddRule(
        PlantCombo, [this, inPlant] { return !inPlant() || ReferenceComboPosition(PlantCombo, TFirstItem::None) >= 0; },
        QStringLiteral("Należy wybrać instalację"));
    AddRule(
        MethodGroup->buttons().value(0),
        [this] {
            TDecisionCodeElement probe = *Bean();
            StoreFields(probe);
            // The hidden combo may still hold a plant. Clearing it in the probe makes two lines
            // outside installations equal; otherwise one with plant 4 left over would pass as
            // different from one with none.
            if (probe.method_type == 1)
                probe.plant = nullptr;
            return Unique(*this, probe, [](const TDecisionCodeElement &a, const TDecisionCodeElement &b) {
                return a.method_type == b.method_type && IdOf(a.plant) == IdOf(b.plant);
            });
        },
        QStringLiteral("Wytwarzanie tego rodzaju zostało już wprowadzone"));
}

void TDecisionCodeProducedFrame::ShowBean(const TBeanPtr &bean)
{
    TDecisionLineFrame::ShowBean(bean);
    // Setting the radio buttons from the line does not emit idClicked, so the plant field is shown
    // or hidden here.
    ApplyMethod();
}

void TDecisionCodeProducedFrame::ApplyMethod()
{
    SetFieldVisible(PlantCombo, RadioGroupValue(MethodGroup) == 0);
}

TDecisionCodeElementPtr TDecisionCodeProducedFrame::PreviousLine(const TDecisionCodeElement &probe) const
{
    TDecisionCodeElement line = probe;
    // The same clearing as in the duplicate rule, so a plant left in the hidden combo does not
    // keep the previous line outside installations from being found.
    if (line.method_type == 1)
        line.plant = nullptr;
    return TDecisionBA::FindSameProducedCode(Previous->produced, line);
}

void TDecisionCodeProducedFrame::SaveBean()
{
    TDecisionLineFrame::SaveBean();
    // The base save has written the fields, including the hidden plant combo, so the plant is
    // removed afterwards. Both the edited line and the one held by the list are treated, and
    // either may be null.
    for (const auto &line : {Bean(), ListBean})
        if (line && line->method_type == 1)
            line->plant = nullptr;
}

// ================================================================ processing line (frame 424)

TDecisionCodeProcessingFrame::TDecisionCodeProcessingFrame()
{
    resize(560, 420);
    CaptionLabel->setText(QStringLiteral("Dane przetwarzania"));
    KindGroup = AddRadioField(QStringLiteral("Rodzaj przetwarzania"), &TDecisionCodeElement::processing_type,
                              {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")});
    MethodGroup = AddRadioField(QStringLiteral("Przetwarzanie"), &TDecisionCodeElement::method_type,
                                {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")});
    PlantCombo = AddReferenceField<TPlant>(QStringLiteral("Instalacja"), &TDecisionCodeElement::plant, [] {
        ReloadCachedList(clkPlants);
        TPlantList plants;
        // Only plants of kind 0 are offered for processing, unlike the production editor, which
        // lists them all.
        for (const TPlantPtr &plant : CachedList<TPlant>(clkPlants))
            if (plant->kind == 0)
                plants.push_back(plant);
        return plants;
    });
    RecyclingCombo =
        AddReferenceField<TRecyclingMethod>(QStringLiteral("Metoda R"), &TDecisionCodeElement::recycling_method,
                                            [] { return CachedRecyclingMethodList(); });
    DisposalCombo = AddReferenceField<TDisposalMethod>(
        QStringLiteral("Metoda D"), &TDecisionCodeElement::disposal_method, [] { return CachedDisposalMethodList(); });
    DecreeCombo =
        AddReferenceField<TDecree>(QStringLiteral("Metoda przetwarzania"), &TDecisionCodeElement::decree, [this] {
            ReloadCachedList(clkDecrees);
            const bool recovery = RadioGroupValue(KindGroup) == 0;
            TDecreeList decrees;
            // An entry is offered when it belongs to the edited waste code and carries a method of
            // the kind ticked when the list is built: a recovery method for value 0, a disposal
            // method otherwise.
            for (const TDecreePtr &decree : CachedList<TDecree>(clkDecrees))
                if (WasteCode && decree->wastecode_id == WasteCode->Id &&
                    (recovery ? bool(decree->recycling_method) : bool(decree->disposal_method)))
                    decrees.push_back(decree);
            return decrees;
        });
    AddMassGroups();
    // These helpers read the form when a rule runs, not when it is added, so the rules follow the
    // choices as they change.
    const auto kind = [this] { return RadioGroupValue(KindGroup); };
    const auto method = [this] { return RadioGroupValue(MethodGroup); };
    const auto chosen = [](QComboBox *combo) { return ReferenceComboPosition(combo, TFirstItem::None) >= 0; };
    // Together the four rules ask for what is visible: in an installation a plant and an R or D
    // method depending on the kind, outside one just the decree entry. Kind 1 with method 0 needs
    // a plant and a D method.
    AddRule(
        PlantCombo, [=, this] { return method() != 0 || chosen(PlantCombo); },
        QStringLiteral("Należy wybrać instalację"));
    AddRule(
        DecreeCombo, [=, this] { return method() != 1 || chosen(DecreeCombo); },
        QStringLiteral("Należy wybrać metodę przetwarzania"));
    AddRule(
        RecyclingCombo, [=, this] { return method() != 0 || kind() != 0 || chosen(RecyclingCombo); },
        QStringLiteral("Należy wybrać metodę odzysku"));
    AddRule(
        DisposalCombo, [=, this] { return method() != 0 || kind() != 1 || chosen(DisposalCombo); },
        QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
    // Equality is left to FindSameProcessingCode, the lookup also used for the previous permit, so
    // both agree on what the same line is. It searches a list, so the sibling is wrapped in a list
    // of one.
    AddRule(
        MethodGroup->buttons().value(0),
        [this] {
            auto probe = std::make_shared<TDecisionCodeElement>(*Bean());
            StoreFields(*probe);
            return Unique(*this, *probe, [](const TDecisionCodeElement &a, const TDecisionCodeElement &b) {
                TDecisionCodeElementList one{std::make_shared<TDecisionCodeElement>(a)};
                return TDecisionBA::FindSameProcessingCode(one, b) != nullptr;
            });
        },
        QStringLiteral("Przetworzenie tego rodzaju zostało już wprowadzone"));
    QObject::connect(KindGroup, &QButtonGroup::idClicked, KindGroup, [this] {
        ApplyKindAndMethod();
        ShowPrevious();
    });
    QObject::connect(MethodGroup, &QButtonGroup::idClicked, MethodGroup, [this] {
        ApplyKindAndMethod();
        ShowPrevious();
    });
    // Every one of these choices can be part of what identifies the line, so a change in any of
    // them looks up the previous mass again.
    for (QComboBox *combo : {PlantCombo, RecyclingCombo, DisposalCombo, DecreeCombo})
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { ShowPrevious(); });
}

void TDecisionCodeProcessingFrame::ShowBean(const TBeanPtr &bean)
{
    TDecisionLineFrame::ShowBean(bean);
    ApplyKindAndMethod();
}

// Shows the fields that fit both choices. Kind 1 in an installation shows the plant and "Metoda
// D"; kind 1 outside shows the decree entry and nothing else of the four.
void TDecisionCodeProcessingFrame::ApplyKindAndMethod()
{
    const int k = RadioGroupValue(KindGroup);
    const int m = RadioGroupValue(MethodGroup);
    SetFieldVisible(PlantCombo, m == 0);
    SetFieldVisible(DecreeCombo, m == 1);
    SetFieldVisible(RecyclingCombo, k == 0 && m == 0);
    SetFieldVisible(DisposalCombo, k == 1 && m == 0);
}

TDecisionCodeElementPtr TDecisionCodeProcessingFrame::PreviousLine(const TDecisionCodeElement &probe) const
{
    // Previous is set here, since ShowPrevious does not call this method without it.
    return TDecisionBA::FindSameProcessingCode(Previous->processing, probe);
}

void TDecisionCodeProcessingFrame::SaveBean()
{
    TDecisionLineFrame::SaveBean();
    // Hidden combos may still hold earlier choices, and the base save has written them. Each line
    // is reduced to the values that fit its kind and method, for the edited line and the list's
    // own one alike.
    for (const auto &line : {Bean(), ListBean}) {
        if (!line)
            continue;
        if (line->method_type == 1) {
            // Outside installations the method is the decree entry's.
            line->plant = nullptr;
            // For recovery the method comes from the decree entry and the disposal method below
            // ends up null; for disposal it is the other way round. Without a decree entry both
            // are null.
            line->recycling_method =
                line->processing_type == 0 && line->decree ? line->decree->recycling_method : nullptr;
            line->disposal_method =
                line->processing_type == 1 && line->decree ? line->decree->disposal_method : nullptr;
        } else {
            // In an installation the decree entry does not apply, and one of the two methods
            // stays, the one of the chosen kind. A recovery line with a D method left from an
            // earlier choice loses it here.
            line->decree = nullptr;
            if (line->processing_type == 0)
                line->disposal_method = nullptr;
            else
                line->recycling_method = nullptr;
        }
    }
}

// ================================================================ code storage limit (frame 425)

TDecisionCodeWarehouseFrame::TDecisionCodeWarehouseFrame()
    : TDecisionLimitFrame([this] { return UsableWarehouses; },
                          QStringLiteral("Maksymalna masa odpadu\nw ciągu roku [Mg]"),
                          QStringLiteral("Maksymalna masa odpadu\nw tym samym czasie [Mg]"))
{
    resize(540, 330);
}

TDecisionWarehousePtr TDecisionCodeWarehouseFrame::PreviousLimit(const TWarehouse &warehouse)
{
    // Looks among the limits of the previous permit's entry for the same waste code, not among
    // that permit's general limits. Without such an entry there is nothing to show.
    return Previous ? TDecisionBA::FindDecisionWarehouse(Previous->warehouses, &warehouse) : nullptr;
}
