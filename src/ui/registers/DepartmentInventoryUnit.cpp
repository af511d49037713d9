/*
 * Edits a waste code's opening stock, one of its equipment-group lines and one of its product
 * lines. The stock editor loads the details of a stored stock, shows the group grid only for a
 * code with zseie set, and saves through the warehouse service in its Store handler. The two line
 * editors keep the chosen group or product in a member of their own; the custom field's handlers
 * load it from the bean, write it back and compare the two. A chooser hands its result to
 * ZseieChosen or ProductChosen, which checks it, closes the chooser and calls CheckModified.
 */
#include "DepartmentInventoryUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "WarehouseBFUnit.h"
#include "ZseieChoiseUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString GroupText(const TZseie *zseie)
{
    return zseie ? zseie->description : QString();
}

// The group a chosen category belongs to (itself for a group).
const TZseie *GroupOf(const TZseie *zseie)
{
    // A category with a parent gives the parent; a group, having none, gives itself, and null
    // stays null. Only one level is climbed.
    return zseie && zseie->parent ? zseie->parent.get() : zseie;
}

// Centres a child panel in the window's box.
void CentreInParent(QWidget &frame)
{
    // In a box 600 high a frame 250 high moves to y = 175; one 490 high in a box of 400 would get
    // -45 and is held at 0, so its top stays in view. The x position is kept.
    if (QWidget *box = frame.parentWidget())
        frame.move(frame.x(), std::max(0, (box->height() - frame.height()) / 2));
}

} // namespace

// ================================================================ opening stock (429)

TDepartmentInventoryFrame::TDepartmentInventoryFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Stan magazynowy"));
    SavedMessage = QStringLiteral("Stan magazynowy został zapisany");
    FDate = AddDateField(QStringLiteral("Data"), &TWastecodeInventory::date, true);
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TWastecodeInventory::opening_balance, 4);
    FWastecodeL = AddLabelField(QStringLiteral("Kod odpadu"), [](const TWastecodeInventory &stock) {
        return stock.wastecode
                   ? stock.wastecode->code.text() + QStringLiteral(" ") + stock.wastecode->DescriptionForPeriod()
                   : QString();
    });
    FWastecodeL->setWordWrap(true);
    ZseieGrid = AddElementGrid<TZseieInventory>(
        QStringLiteral("Grupy ZSEiE"), &TWastecodeInventory::zseie_balances,
        {RowNumberColumn(QStringLiteral("Lp."), 29),
         TextColumn<TZseieInventory>(QStringLiteral("Grupa ZSEiE"), 250,
                                     [](const TZseieInventory &line) { return GroupText(line.zseie.get()); })
             .Filter(edNormal),
         NumberColumn<TZseieInventory>(QStringLiteral("Masa [Mg]"), 90, 4,
                                       [](const TZseieInventory &line) { return line.opening_balance; })
             .Filter(edNormal)},
        nullptr, fnZseieInventoryFrame);
    ZseieGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć grupę ZSEiE na liście");
    ZseieGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć stan dla grupy ZSEiE: <sel>") +
               GroupText(static_cast<const TZseieInventory &>(bean).zseie.get()) + QStringLiteral("</sel>?");
    };
    // "Dodaj" only for a code of electrical equipment; a new line is of the stock's code.
    QObject::disconnect(ZseieGrid->AddBtn, nullptr, nullptr, nullptr);
    // The earlier handlers were just disconnected, so this one alone decides whether a line is
    // added.
    QObject::connect(ZseieGrid->AddBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            if (!IsZseieCode()) {
                MainServices().ShowInfo(
                    QStringLiteral("Dla danego kodu odpadu nie ma możliwości wpisywania stanów ZSEiE"));
                return;
            }
            // The new line takes its code and department from the stock and points back to it; its
            // group is still empty.
            auto line = std::make_shared<TZseieInventory>();
            line->wastecode = Bean()->wastecode;
            line->department = Bean()->department;
            line->balance = Bean();
            ZseieGrid->AddElement(line);
        });
    });
    // The line editor refuses a group another line has.
    const auto open = ZseieGrid->OpenEditor;
    // Wraps the grid's own opener, kept in open. The line editor is the top frame only after that
    // call, so OwnerLines is set afterwards. It is a function, so the lines are read when a group
    // is chosen, not when the editor opens.
    ZseieGrid->OpenEditor = [this, open](const TBeanPtr &element, std::function<void()> confirmed) {
        open(element, std::move(confirmed));
        if (auto *editor = dynamic_cast<TZseieInventoryFrame *>(MainServices().TopFrame()))
            editor->OwnerLines = [this] { return ZseieGrid->ShownElements(); };
    };
    Store = [](TWastecodeInventory &edited) {
        auto stock = std::make_shared<TWastecodeInventory>(edited);
        // Each line carries its own date and code, so a changed stock date has to reach the group
        // lines before the store; the product lines below get the date alone.
        for (const TZseieInventoryPtr &line : stock->zseie_balances) {
            line->date = stock->date;
            line->wastecode = stock->wastecode;
        }
        for (const TProductInventoryPtr &line : stock->product_balances)
            line->date = stock->date;
        // Lines marked Deleted are still in the stock during this call and drop out only after it.
        WarehouseBF().StoreOpeningBalance(stock);
        // The stored lines: the removed ones are gone.
        std::erase_if(stock->zseie_balances, [](const TZseieInventoryPtr &line) { return line->Deleted; });
        std::erase_if(stock->product_balances, [](const TProductInventoryPtr &line) { return line->Deleted; });
        // Brings the result back to the edited bean, with the shortened line lists. This is
        // reached only when the store has returned, and the cache is reloaded last so that the
        // list reads the stored state.
        edited = *stock;
        ReloadCachedList(clkWastecodeInventory);
    };
    resize(560, 490);
}

// No bean or no waste code counts as a code without equipment groups, which hides the grid and
// makes "Dodaj" answer with a message.
bool TDepartmentInventoryFrame::IsZseieCode() const
{
    const TWastecodeInventoryPtr stock = Bean();
    return stock && stock->wastecode && stock->wastecode->zseie;
}

void TDepartmentInventoryFrame::ShowBean(const TBeanPtr &bean)
{
    const auto stock = std::static_pointer_cast<TWastecodeInventory>(bean);
    // Only a stock with a positive Id has stored details. They must be in the bean before the base
    // class fills the fields and the grid from it.
    if (stock && stock->Id > 0)
        WarehouseBF().LoadBalanceDetails(stock);
    TBeanEditFrameOf<TWastecodeInventory>::ShowBean(bean);
    ApplyZseieLayout();
}

void TDepartmentInventoryFrame::ApplyZseieLayout()
{
    const bool zseie = IsZseieCode();
    SetFieldVisible(ZseieGrid, zseie);
    // The height is set before centring, which reads it: 490 with the grid, 250 without.
    resize(width(), zseie ? 490 : 250);
    CentreInParent(*this);
}

bool TDepartmentInventoryFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TWastecodeInventory>::ValidateInput())
        return false;
    const TWastecodeInventoryPtr stock = Bean();
    // The date checked is the one in the field, passed apart from the stock, whose own date may
    // still differ.
    const QDate date = DateEditValue(FDate);
    if (stock && WarehouseBF().IsOpeningBalanceDateTaken(*stock, date)) {
        MainServices().ShowInfo(QStringLiteral("Istnieje już stan magazynowy dla kodu <sel>") +
                                (stock->wastecode ? stock->wastecode->code.text() : QString()) +
                                QStringLiteral("</sel> z dnia <sel>") + DateCellText(date) + QStringLiteral("</sel>"));
        return false;
    }
    return true;
}

// ================================================================ group line (285)

TZseieInventoryFrame::TZseieInventoryFrame()
{
    CaptionLabel->setText(QStringLiteral("Stan magazynowy"));
    auto *group = BeginGroup(QStringLiteral("Grupa ZSEiE"));
    Q_UNUSED(group);
    auto *box = new QWidget(FieldsPanel);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    LGroup = new QLabel(box);
    LGroup->setObjectName(QStringLiteral("LGroup"));
    LGroup->setWordWrap(true);
    LKind = new QLabel(box);
    LKind->setObjectName(QStringLiteral("LKind"));
    LKind->setWordWrap(true);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), box);
    ChooseZseieBtn->setObjectName(QStringLiteral("ChooseZseieBtn"));
    column->addWidget(LGroup);
    column->addWidget(LKind);
    column->addWidget(ChooseZseieBtn, 0, Qt::AlignLeft);
    // m_zseie holds the choice until it is written to the bean. The last handler compares shared
    // pointers, not Ids, so another object for the same group counts as a change.
    AddCustomField(
        QString(), box, false,
        [this](const TBean &bean) {
            m_zseie = Of(bean).zseie;
            ShowGroup();
        },
        [this](TBean &bean) { Of(bean).zseie = m_zseie; },
        [this](const TBean &bean) { return Of(bean).zseie != m_zseie; });
    EndGroup();
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TZseieInventory::opening_balance, 4);
    AddRule(
        ChooseZseieBtn, [this] { return m_zseie != nullptr; }, QStringLiteral("Należy wybrać grupę sprzętu"));
    QObject::connect(ChooseZseieBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    resize(460, 260);
}

void TZseieInventoryFrame::ShowBean(const TBeanPtr &bean)
{
    // The base call runs the field's loader, which sets m_zseie, so the button's state can be
    // worked out only after it. The test is on the group and not on the Id: a line that already
    // has a group is locked even if its stock is not saved yet.
    TBeanEditFrameOf<TZseieInventory>::ShowBean(bean);
    // A stored line keeps its group.
    ChooseZseieBtn->setEnabled(!m_zseie);
}

void TZseieInventoryFrame::ShowGroup()
{
    // For a category with a parent, the parent goes to "Grupa" and the category to "Rodzaj". For a
    // group itself, "Rodzaj" stays blank; with nothing chosen, both do.
    const TZseie *group = GroupOf(m_zseie.get());
    LGroup->setText(QStringLiteral("Grupa: ") + GroupText(group));
    LKind->setText(QStringLiteral("Rodzaj: ") +
                   (m_zseie && group != m_zseie.get() ? GroupText(m_zseie.get()) : QString()));
}

void TZseieInventoryFrame::ChooseZseieBtnClick()
{
    AssignZseieChoiseStockCode(nullptr);
    // The callback is one shared slot, so it is set anew before each opening of the chooser.
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) { ZseieChosen(zseie); };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

void TZseieInventoryFrame::ZseieChosen(const TZseiePtr &zseie)
{
    if (!zseie)
        return;
    const TZseieInventoryPtr edited = Bean();
    if (OwnerLines)
        for (const TBeanPtr &bean : OwnerLines()) {
            const auto &line = static_cast<const TZseieInventory &>(*bean);
            if (bean != edited && (!edited || line.Id != edited->Id) && line.zseie && line.zseie->Id == zseie->Id) {
                MainServices().ShowInfo(
                    QStringLiteral("Wskazana grupa ZSEiE posiada już stan magazynowy dla danego kodu"));
                return;
            }
        }
    // Reached only by an accepted choice; the returns above leave the callback set and the chooser
    // open, so the user can pick again.
    ZseieChoiceCallback() = nullptr;
    MainServices().CloseChildFrame();
    m_zseie = zseie;
    ShowGroup();
    // The choice changes a member and two labels, not an input field, so the check for changes is
    // asked for here.
    CheckModified();
}

// ================================================================ product line (270)

TProductInventoryFrame::TProductInventoryFrame()
{
    CaptionLabel->setText(QStringLiteral("Stan magazynowy"));
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TProductInventory::opening_balance, 4);
    BeginGroup(QStringLiteral("Towar"));
    auto *box = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    LName = new QLabel(box);
    LName->setObjectName(QStringLiteral("LName"));
    ChooseProductBtn = new QPushButton(QStringLiteral("Wybierz..."), box);
    ChooseProductBtn->setObjectName(QStringLiteral("ChooseProductBtn"));
    SearchEdit = new QLineEdit(box);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("szukaj..."));
    row->addWidget(LName, 1);
    row->addWidget(ChooseProductBtn);
    row->addWidget(SearchEdit);
    // The loader sets both m_product and its label, which are not tied to each other;
    // ProductChosen has to keep them in step in the same way.
    AddCustomField(
        QStringLiteral("Nazwa:"), box, false,
        [this](const TBean &bean) {
            m_product = Of(bean).product;
            LName->setText(m_product ? m_product->name.text() : QString());
        },
        [this](TBean &bean) { Of(bean).product = m_product; },
        [this](const TBean &bean) { return Of(bean).product != m_product; });
    EndGroup();
    AddRule(
        ChooseProductBtn, [this] { return m_product != nullptr; }, QStringLiteral("Należy wybrać towar"));
    QObject::connect(ChooseProductBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    resize(460, 220);
}

void TProductInventoryFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TProductInventory>::ShowBean(bean);
    const TProductInventoryPtr line = Bean();
    // The product standing for the waste code itself is not changed.
    const bool hidden = line && line->product && line->wastecode && line->wastecode->product &&
                        line->product->Id == line->wastecode->product->Id;
    // If the line's product has Id 7 and the waste code's own product has Id 7 too, the button is
    // off. With Id 8, or when the line, its code or either product is missing, it stays on.
    ChooseProductBtn->setEnabled(!hidden);
}

void TProductInventoryFrame::ChooseProductBtnClick()
{
    SearchEdit->clear();
    const TProductInventoryPtr line = Bean();
    // The line's code is handed to the chooser, yet ProductChosen still checks the code of what
    // comes back.
    OpenProductChooser(line ? line->wastecode : nullptr,
                       [this](const TProductPtr &product) { ProductChosen(product); });
}

void TProductInventoryFrame::ProductChosen(const TProductPtr &product)
{
    const TProductInventoryPtr line = Bean();
    if (!product || !line)
        return;
    const QString code = line->wastecode ? line->wastecode->code.text() : QString();
    // The type and the code are checked apart so that each refusal has its own message. Both
    // return with the chooser open and m_product untouched.
    if (product->product_type != 1) {
        MainServices().ShowInfo(QStringLiteral("Wybierz towar, dla którego określono kod odpadu"));
        return;
    }
    // A missing code on either side is refused as well, so a line without a code accepts no
    // product. Codes are compared by Id, as two objects may stand for one code.
    if (!product->wastecode || !line->wastecode || product->wastecode->Id != line->wastecode->Id) {
        MainServices().ShowInfo(QStringLiteral("Wybierz towar, z kodem odpadu ") + code);
        return;
    }
    MainServices().CloseChildFrame();
    // The bean itself is not touched here; it gets the product when the field's store handler
    // runs.
    m_product = product;
    LName->setText(product->name.text());
    CheckModified();
}
