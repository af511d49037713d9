/*
 * Builds the screens that set local cards beside BDO cards: a grid with a check column, the
 * buttons around two such grids, and the refresh and message steps the card kinds share. A tick is
 * written straight into the card's Selected flag, which the linking and creating steps read, while
 * the highlight is kept apart in HighlightedId. SetColumns has to come before filling and
 * clicking, because it fixes the index of the check column. TSyncCardsFrame forwards its buttons
 * to virtual handlers, and RunLink and RunTakeOver refill both grids even when a step fails
 * halfway.
 */
#include "SyncCardGrid.h"
#include "SyncCardsFrame.h"

#include "BaseProgressUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BooleanEditLinkUnit.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSyncCardGrid::TSyncCardGrid(const QString &caption, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Caption = new QLabel(caption, this);
    SetTag(Caption, 2);
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setMinimumHeight(28);
    QFont font = Caption->font();
    font.setBold(true);
    Caption->setFont(font);
    Grid = new TBeanGrid(this);
    SetTag(Grid->View, 2);
    layout->addWidget(Caption);
    layout->addWidget(Grid, 1);

    // Rows arrive here counted from 0, while ClickCell counts from 1: the first data row comes in
    // as 0 and is passed on as 1.
    connect(Grid, &TBeanGrid::CellClicked, this, [this](int row, int column) { ClickCell(row + 1, column); });
    connect(Grid, &TBeanGrid::HeaderClicked, this, [this](int column) { ClickHeader(column); });
    connect(Grid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyFilter(column, text.trimmed()); });
    Grid->FilterEditorType = [this](int column) { return FilterEditorType(column); };
    Grid->FilterEditLink = [this](int column) -> TGridEditLink * {
        const TColumnConfigArray &columns = Grid->Model->Columns();
        // The range is tested before the cast, since a negative column would turn into a huge
        // index. A column without a link factory gets no edit link.
        if (column < 0 || column >= int(columns.size()) || !columns[std::size_t(column)].FilterLink)
            return nullptr;
        return columns[std::size_t(column)].FilterLink();
    };
    // "Lp." and the check column take no filter text: with the check column at 5, columns 1 to 4
    // can be edited.
    Grid->CanEditFilterCell = [this](int column) { return column >= 1 && column < m_checkColumn; };
    // Key presses go to the view that has the focus, not to this widget, so they have to be caught
    // there.
    Grid->View->installEventFilter(this);
}

void TSyncCardGrid::SetColumns(TColumnConfigArray columns)
{
    // Runs before the check column is added: that one is a Flag column as well and would otherwise
    // get the yes/no filter.
    for (TColumnConfig &column : columns)
        if (column.Kind == TCellKind::Flag)
            column.Filter(edCustom, [] { return FilterEditLinks().Boolean; });
    TColumnConfig check{QString(), 20, edNone};
    check.Kind = TCellKind::Flag;
    check.Flag = [](const TBean &bean) { return bean.Selected; };
    // The size before the push is the index the new column gets: five columns, 0 to 4, put the
    // check column at 5.
    m_checkColumn = int(columns.size());
    columns.push_back(check);
    Grid->SetColumns(std::move(columns));
    Grid->Header->FixedColumns = {0, m_checkColumn};
}

int TSyncCardGrid::FilterEditorType(int column) const
{
    const TColumnConfigArray &columns = Grid->Model->Columns();
    // Covers the time before SetColumns too: m_checkColumn is then -1, so every column gives
    // edNone.
    if (column < 1 || column >= m_checkColumn || column >= int(columns.size()))
        return edNone;
    return columns[std::size_t(column)].EditorType;
}

void TSyncCardGrid::FillBeans(std::vector<TBean *> beans)
{
    // The pointers do not own the cards, so the lists they come from must keep the cards alive
    // while the grid shows them. The highlight is set again for the new rows.
    Grid->Model->SetBeans(std::move(beans));
    Grid->Model->SetSelectedId(HighlightedId);
    // Column 0 has no filter editor, so the empty text changes no filter; the call only applies
    // the existing filter row to the new cards.
    ApplyFilter(0, {});
}

void TSyncCardGrid::ApplyFilter(int column, const QString &text)
{
    BuildGridFilterFromRow(
        *Grid, column, {}, {}, [this](int c) { return FilterEditorType(c); }, text);
}

void TSyncCardGrid::ForgetHighlight()
{
    HighlightedId = -1;
    Grid->Model->SetSelectedId(-1);
}

void TSyncCardGrid::ClickCell(int row, int column)
{
    TBeanGridModel &model = *Grid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    if (column == m_checkColumn) {
        TBean *card = model.ShownBean(row - 1);
        // A tick returns before the highlight is touched, so choosing cards leaves the highlighted
        // row where it was.
        card->Selected = !card->Selected;
        model.RefreshColumn(column);
        return;
    }
    HighlightedId = model.ShownId(row - 1);
    model.SetSelectedId(HighlightedId);
}

void TSyncCardGrid::ClickHeader(int column)
{
    TBeanGridModel &model = *Grid->Model;
    if (column == m_checkColumn) {
        // The new state comes from the header's own flag, not from the cards: if three of five
        // cards were ticked by hand and the header was not, one click ticks all five.
        m_allChecked = !m_allChecked;
        for (int row = 0; row < model.ShownCount(); ++row)
            model.ShownBean(row)->Selected = m_allChecked;
        model.RefreshColumn(column);
        return;
    }
    if (column <= 0 || column > m_checkColumn || model.FilterActive())
        return;
    // The direction is the reverse of the model's current one even when another column is clicked:
    // after an ascending sort by column 2, a click on column 3 sorts descending.
    const bool ascending = !model.SortAscending();
    model.Sort(column, ascending);
    Grid->SetSortIndicator(column, ascending);
}

bool TSyncCardGrid::KeyDown(int key)
{
    // Keys end in ClickCell on column 1, so they move the highlight exactly as a mouse click does
    // and tick nothing as long as the check column lies further right.
    return HandleGridNavigationKey(key, *Grid, HighlightedId, [this](int row) { ClickCell(row, 1); });
}

bool TSyncCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid->View && event->type() == QEvent::KeyPress) {
        const int key = GridKeyOf(static_cast<QKeyEvent *>(event)->key());
        // A handled key is consumed here, so the view does not act on it a second time; other keys
        // take their normal way.
        if (key != 0 && KeyDown(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton *NewSyncCardButton(const QString &caption, QWidget *parent, int width)
{
    auto *button = new QPushButton(caption, parent);
    SetTag(button, 1);
    button->setFixedSize(width, 30);
    return button;
}

TSyncCardSides AddSyncCardSides(QWidget *panel, QFormLayout *layout, const QList<QPushButton *> &actions,
                                const QString &localCaption, const QString &bdoCaption, const QString &takeOverHint,
                                const QString &createHint)
{
    auto *row = new QWidget(panel);
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : actions) {
        // The buttons were made with another parent; from here on the row owns them and deletes
        // them with itself.
        button->setParent(row);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addRow(row);

    TSyncCardSides sides;
    auto *body = new QWidget(panel);
    auto *sidesRow = new QHBoxLayout(body);
    sidesRow->setContentsMargins(0, 0, 0, 0);
    sides.Local = new TSyncCardGrid(localCaption, body);
    sides.Bdo = new TSyncCardGrid(bdoCaption, body);
    // Made without a parent on purpose of ownership: addLayout below hands it to sidesRow.
    auto *middle = new QVBoxLayout;
    sides.TakeOver = NewSyncCardButton(QStringLiteral("«"), body, 40);
    sides.TakeOver->setToolTip(takeOverHint);
    sides.Create = NewSyncCardButton(QStringLiteral("»"), body, 40);
    sides.Create->setToolTip(createHint);
    middle->addStretch(1);
    middle->addWidget(sides.TakeOver);
    middle->addWidget(sides.Create);
    middle->addStretch(1);
    // Equal stretch on both grids shares the spare width between them, while the buttons in the
    // middle keep theirs.
    sidesRow->addWidget(sides.Local, 1);
    sidesRow->addLayout(middle);
    sidesRow->addWidget(sides.Bdo, 1);
    body->setMinimumSize(700, 400);
    layout->addRow(body);
    return sides;
}

bool CardsMayBeCreatedInBdo()
{
    // The computer's date decides. A working period of last year is refused, and so is having no
    // current period, with the same message.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (period && QDate::currentDate().year() == PeriodYear(*period))
        return true;
    MainServices().ShowInfo(QStringLiteral("Karty można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na "
                                           "zakładanie kart na poprzednie lub przyszłe lata."));
    return false;
}

void RefuseCardWithoutActivity(const QString &number)
{
    // BDO does not take a card without one.
    MainServices().ShowInfo(QStringLiteral("Karta %1 musi mieć ustawiony rodzaj działalności.").arg(number));
}

bool MayLinkChosenCards(bool anyLocal, bool anyBdo, const QString &kind)
{
    // The BDO side is checked first, so when neither side has a tick the user sees only the
    // message about BDO cards.
    if (!anyBdo) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przynajmniej jedną %1 z BDO").arg(kind));
        return false;
    }
    if (!anyLocal) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć przynajmniej jedną lokalną %1").arg(kind));
        return false;
    }
    // Any answer but yes counts as a refusal, which LinkChosenCardPairs passes on as -1.
    return MainServices().AskYesNo(
               QStringLiteral("Po powiązaniu kart rodzaj działalności i stan magazynowy<br>zostanie pobrany z BDO. "
                              "<br>Karty z kodem ex należy łączyć pojedynczo. Czy kontynuować?")) == mrYes;
}

void ShowLinkedCount(int count)
{
    MainServices().ShowInfo(QStringLiteral("Połączono %1 kart").arg(count));
}

QString TakenOverText(const QString &head, const QString &linked, const QStringList &left)
{
    // With head "A: ", linked "3" and left "5" and "8" the line reads "A: powiązano 3, bez
    // powiązania pozostały 5, 8".
    QString line = head + QStringLiteral("powiązano ") + linked;
    if (!left.isEmpty())
        line += QStringLiteral(", bez powiązania pozostały ") + left.join(QStringLiteral(", "));
    return line;
}

TSyncCardsFrame::TSyncCardsFrame(const TSyncCardsTexts &texts) : m_texts(texts)
{
    SynchronizeBtn = NewSyncCardButton(texts.Download, FieldsPanel, 140);
    ConnectBtn = NewSyncCardButton(texts.Connect, FieldsPanel, 110);
    QList<QPushButton *> actions{SynchronizeBtn, ConnectBtn};
    // For a kind with no such caption FromTransferBtn stays nullptr, so it has to be tested before
    // use, as it is below.
    if (!texts.FromTransfer.isEmpty()) {
        FromTransferBtn = NewSyncCardButton(texts.FromTransfer, FieldsPanel, texts.FromTransferWidth);
        actions << FromTransferBtn;
    }
    const TSyncCardSides sides = AddSyncCardSides(FieldsPanel, FieldsLayout, actions, texts.LocalTitle, texts.BdoTitle,
                                                  texts.TakeOver, texts.Create);
    LocalGrid = sides.Local;
    BdoGrid = sides.Bdo;
    TakeOverBtn = sides.TakeOver;
    CreateInBdoBtn = sides.Create;
    // The handlers are virtual and called from inside lambdas, so the kind's own version is looked
    // up at the click, when the derived object is complete.
    Bind(SynchronizeBtn, [this] { SynchronizeBtnClick(); });
    Bind(ConnectBtn, [this] { ConnectBtnClick(); });
    if (FromTransferBtn)
        Bind(FromTransferBtn, [this] { FromTransferClick(); });
    Bind(TakeOverBtn, [this] { TakeOverClick(); });
    Bind(CreateInBdoBtn, [this] { CreateInBdoClick(); });
    resize(texts.Width, 560);
}

void TSyncCardsFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    CaptionLabel->setText(m_texts.Caption);
}

void TSyncCardsFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    LocalGrid->ForgetHighlight();
    // The order counts: ticks and header flags are cleared and BDO's cards read again before the
    // grids are filled, because filling shows the lists as they are at that moment.
    UncheckCards();
    LocalGrid->ResetCheckAll();
    BdoGrid->ResetCheckAll();
    ReloadBdoCards();
    FillLocalGrid();
    FillBdoGrid();
    TitleLabel->setText(TitleText());
    UpdateButtonCaptions();
}

void TSyncCardsFrame::UpdateButtonCaptions()
{
    // Everything is stored by the actions themselves.
    SaveBeanBtn->hide();
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

void TSyncCardsFrame::Synchronized()
{
    // Only refills from the lists in memory. A step that changed cards in BDO has to call
    // ReloadBdoCards first, as CreateChosenCardsInBdo does.
    FillLocalGrid();
    FillBdoGrid();
    if (m_onSynchronized)
        m_onSynchronized();
}

void TSyncCardsFrame::Bind(QPushButton *button, std::function<void()> handler)
{
    // The lambda keeps its own copy of the handler, since the parameter is gone by the time the
    // button is clicked.
    connect(button, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
}

void TSyncCardsFrame::RunDownloadInProgress(const QString &header, std::function<TActionResult()> download)
{
    // The panel is opened first and then picked up as the top frame; if another frame is on top,
    // the download is not started.
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(header);
    // The current period serves only as the single task item that makes the download one step; the
    // task ignores the bean it is given.
    TPeriodList periods;
    if (WorkingContext().CurrentPeriod)
        periods.push_back(WorkingContext().CurrentPeriod);
    progress->SetTaskBeans(periods);
    progress->PrepareResultTask([download](const TBeanPtr &) { return download(); });
    progress->SetContinueOnError(true);
}

TBeanEditFrame *OpenCardSynchronizationFrame(int frame)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    if (!department || !department->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Należy zsynchronizować firmę i oddział z BDO przed pobraniem danych"));
        return nullptr;
    }
    MainServices().OpenChildFrame(frame);
    auto *screen = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (screen)
        screen->EditExisting = false;
    return screen;
}

TSyncCardsFrame *OpenSyncCardsFrame(int frame, std::function<void()> onSynchronized)
{
    // A refused opening comes back as nullptr and passes through the cast unchanged, so the
    // callback is set only on a screen of the right type that did open.
    auto *screen = dynamic_cast<TSyncCardsFrame *>(OpenCardSynchronizationFrame(frame));
    if (screen)
        screen->SetOnSynchronized(std::move(onSynchronized));
    return screen;
}

void TSyncCardsFrame::RunLink(const std::function<int()> &link)
{
    int count = 0;
    try {
        count = link();
    } catch (...) {
        // What was linked before the failure stays linked: the grids show it.
        Synchronized();
        throw;
    }
    // A negative count means the user was refused or declined, so nothing changed and no refill is
    // needed. A count of 0 goes on: the user is told that 0 cards were linked and the grids are
    // refilled.
    if (count < 0)
        return;
    ShowLinkedCount(count);
    Synchronized();
}

void TSyncCardsFrame::RunTakeOver(const std::function<QStringList()> &takeOver)
{
    QStringList report;
    try {
        report = takeOver();
    } catch (...) {
        // Cards linked or made before the failure stay so; the grids and the opening list are
        // brought up to date before the same exception travels on.
        Synchronized();
        throw;
    }
    // The grids are refilled before the message appears, so the result is already visible behind
    // it. An empty report, as when no free BDO card was ticked, shows no message.
    Synchronized();
    if (!report.isEmpty())
        MainServices().ShowInfo(report.join(QStringLiteral("<br>")));
}
