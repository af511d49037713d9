/*
 * Compares register cards with BDO and shows the outcome, for one card as small tables and for
 * several as a list. Every check goes through VerifyCard, which picks the BDO facade by the keok
 * flag; the same flag picks captions, columns and panel numbers, so both registers share the code.
 * A single result is passed straight to its panel, while a batch collects its results during the
 * progress run and hands them to the list when the progress panel is closed. Panels are opened by
 * number and then fetched as the top frame, so opening has to come before filling.
 */
#include "BdoKeoVerifyUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Builds a read-only table that shows all its rows at once: no editing, selection, focus or
// scrolling, with the columns stretched over the width.
QTableWidget *NewVerifyGrid(const QStringList &captions, int rows, QWidget *parent)
{
    auto *grid = new QTableWidget(rows, int(captions.size()), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is the header plus 30 for each row and 4 to spare, so two rows take 64 below the
    // header. The 30 must match the row height set below: with the scroll bars off, taller rows
    // would be cut off and could not be reached.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + rows * 30 + 4);
    for (int row = 0; row < rows; ++row)
        grid->setRowHeight(row, 30);
    return grid;
}

// A row: its name centred in the first column, the values right-aligned.
void SetVerifyRow(QTableWidget *grid, int row, const QString &name, const QStringList &values)
{
    // The table owns the items it is given and deletes the one it replaces, so a row can be set
    // again for another card without freeing anything.
    auto *first = new QTableWidgetItem(name);
    first->setTextAlignment(Qt::AlignCenter);
    grid->setItem(row, 0, first);
    for (int column = 0; column < values.size(); ++column) {
        auto *item = new QTableWidgetItem(values[column]);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Values start one column to the right of the name, so a grid needs one caption more than
        // the values passed: CountGrid has five captions and gets four values.
        grid->setItem(row, column + 1, item);
    }
}

QString CountText(int count)
{
    return QString::number(count);
}

QString MassText(double mass)
{
    return FormatGridNumber(mass, 4);
}

} // namespace

// ================================================================ one card

TBdoKeoVerifyFrame::TBdoKeoVerifyFrame() : TBdoKeoVerifyFrame(false) {}

// The flag is fixed at construction because the number of columns depends on it. ShowBean reads
// the same flag and must append its values in the order of the captions given here.
TBdoKeoVerifyFrame::TBdoKeoVerifyFrame(bool keok) : m_keok(keok)
{
    const QString first = keok ? QStringLiteral("Odebrane") : QStringLiteral("Wytworzone");
    CountGrid = NewVerifyGrid({QStringLiteral("Ilość wpisów"), first, QStringLiteral("Przyjęte"),
                               QStringLiteral("Przekazane"), QStringLiteral("Przetworzone")},
                              2, FieldsPanel);
    // A KEO card gets six mass columns, with the services share after the produced mass; a KEOK
    // card gets five, without that share.
    QStringList masses{QStringLiteral("Masa [Mg]"), first};
    if (!keok)
        masses << QStringLiteral("w tym usługi");
    masses << QStringLiteral("Przyjęte") << QStringLiteral("Przekazane") << QStringLiteral("Przetworzone");
    MassGrid = NewVerifyGrid(masses, 2, FieldsPanel);
    StateGrid = NewVerifyGrid({QString(), QStringLiteral("Błąd dodawania"), QStringLiteral("Błąd edycji"),
                               QStringLiteral("Błąd usuwania"), QStringLiteral("Do wysłania")},
                              1, FieldsPanel);
    InitialGrid = NewVerifyGrid({QString(), QStringLiteral("Stan otw. [Mg]")}, 2, FieldsPanel);
    InitialGrid->setMaximumWidth(260);
    for (QTableWidget *grid : {CountGrid, MassGrid, StateGrid, InitialGrid})
        FieldsLayout->addRow(grid);
    resize(640, 470);
}

void TBdoKeoVerifyFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    CaptionLabel->setText(m_keok ? QStringLiteral("Weryfikacja KEOK") : QStringLiteral("Weryfikacja KEO"));
}

// The panel only displays, so there is nothing to save. The base version is not called, which
// leaves the close button with the caption set here.
void TBdoKeoVerifyFrame::UpdateButtonCaptions()
{
    SaveBeanBtn->hide();
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

// The base class sees the bean first, then it is cast to a verification. Null or a bean of another
// type leaves Verify null and the tables untouched, so figures shown earlier remain.
void TBdoKeoVerifyFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrame::ShowBean(bean);
    Verify = std::dynamic_pointer_cast<TKeoVerify>(bean);
    UpdateButtonCaptions();
    if (!Verify)
        return;
    const TKeoVerify &v = *Verify;
    TitleLabel->setText(v.keo ? v.keo->EffectiveNumber() : QString());
    // The first figure column is the one that differs between the registers: communal waste
    // collected for KEOK, waste produced for KEO.
    const int bdoFirstCount = m_keok ? v.bdo_communal_collected_count : v.bdo_produced_count;
    const int firstCount = m_keok ? v.communal_collected_count : v.produced_count;
    SetVerifyRow(CountGrid, 0, QStringLiteral("BDO"),
                 {CountText(bdoFirstCount), CountText(v.bdo_collected_count), CountText(v.bdo_given_count),
                  CountText(v.bdo_processed_count)});
    SetVerifyRow(
        CountGrid, 1, QStringLiteral("Program"),
        {CountText(firstCount), CountText(v.collected_count), CountText(v.given_count), CountText(v.processed_count)});
    // The two rows are built side by side so that each value stands under the same caption. For
    // KEO the services mass has to go in second, before the three masses both registers share;
    // appended later, it would shift them under wrong headings.
    QStringList bdoMasses{MassText(m_keok ? v.bdo_communal_collected_mass : v.bdo_produced_mass)};
    QStringList masses{MassText(m_keok ? v.communal_collected_mass : v.produced_mass)};
    if (!m_keok) {
        bdoMasses << MassText(v.bdo_produced_services_mass);
        masses << MassText(v.produced_services_mass);
    }
    bdoMasses << MassText(v.bdo_collected_mass) << MassText(v.bdo_given_mass) << MassText(v.bdo_processed_mass);
    masses << MassText(v.collected_mass) << MassText(v.given_mass) << MassText(v.processed_mass);
    SetVerifyRow(MassGrid, 0, QStringLiteral("BDO"), bdoMasses);
    SetVerifyRow(MassGrid, 1, QStringLiteral("Program"), masses);
    SetVerifyRow(StateGrid, 0, QStringLiteral("Ilość"),
                 {CountText(v.add_errors), CountText(v.edit_errors), CountText(v.delete_errors), CountText(v.to_send)});
    SetVerifyRow(InitialGrid, 0, QStringLiteral("BDO"), {MassText(v.bdo_initial_mass)});
    SetVerifyRow(InitialGrid, 1, QStringLiteral("Program"), {MassText(v.initial_mass)});
}

// ================================================================ the list

TBdoKeoVerifyListFrame::TBdoKeoVerifyListFrame() : TBdoKeoVerifyListFrame(false) {}

// The editor panel is the single-card view of the same register, so a row of the list belongs with
// the matching set of tables.
TBdoKeoVerifyListFrame::TBdoKeoVerifyListFrame(bool keok) : m_keok(keok)
{
    SetEditorPanel(keok ? fnBdoKeokVerifyFrame : fnBdoKeoVerifyFrame);
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    SetTag(BackBtn, 1);
    BackBtn->resize(80, 30);
    connect(BackBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { BackBtnClick(); }); });
}

void TBdoKeoVerifyListFrame::InitFrame()
{
    TBeanListFrameOf<TKeoVerify>::InitFrame();
    // The rows are results of a check and not records to maintain, so the add, edit and delete
    // buttons are hidden below. They still exist, and PlaceButtons uses one of them for its
    // position.
    SetRowRange(10, 20);
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->hide();
}

void TBdoKeoVerifyListFrame::ResetFrame()
{
    TBeanListFrameOf<TKeoVerify>::ResetFrame();
    // Going back closes a child frame, so the button is shown only when the list was opened as
    // one.
    BackBtn->setVisible(PlacementMode == PlacementChild);
}

void TBdoKeoVerifyListFrame::InitColumns()
{
    SetCaption(m_keok ? QStringLiteral("Wykaz niezgodności KEOK w programie z BDO")
                      : QStringLiteral("Wykaz niezgodności KEO w programie z BDO"));
    // The test is a plain function pointer, so the lambdas passed in cannot capture anything. That
    // is why m_keok chooses between two whole columns below instead of being read inside one.
    const auto yesNo = [](const QString &caption, int width, bool (*differs)(const TKeoVerify &)) {
        return Flag(caption, width, differs).Filter(edCustom, [] { return FilterEditLinks().Boolean; });
    };
    // Each yes/no column rests on a comparison of the verification or on a count above zero. The
    // cannot_be_sent count appears only here; the single-card tables do not show it.
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 45),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TKeoVerify &v) {
                         // A result can lack its card, and a card its waste code; either gives an
                         // empty cell.
                         return v.keo && v.keo->wastecode ? QString(v.keo->wastecode->code) : QString();
                     }),
                Text(QStringLiteral("Nr karty"), 80,
                     [](const TKeoVerify &v) { return v.keo ? v.keo->GetDisplayName() : QString(); }),
                m_keok ? yesNo(QStringLiteral("Odebrane"), 70,
                               [](const TKeoVerify &v) { return v.CommunalCollectedDiffers(); })
                       : yesNo(QStringLiteral("Wytw."), 60, [](const TKeoVerify &v) { return v.ProducedDiffers(); }),
                yesNo(QStringLiteral("Przyjęte"), 60, [](const TKeoVerify &v) { return v.CollectedDiffers(); }),
                yesNo(QStringLiteral("Przetw."), 60, [](const TKeoVerify &v) { return v.ProcessingDiffers(); }),
                yesNo(QStringLiteral("Przek."), 60, [](const TKeoVerify &v) { return v.GivenDiffers(); }),
                yesNo(QStringLiteral("Błędy dodaw."), 90, [](const TKeoVerify &v) { return v.add_errors > 0; }),
                yesNo(QStringLiteral("Błędy edycji"), 90, [](const TKeoVerify &v) { return v.edit_errors > 0; }),
                yesNo(QStringLiteral("Błędy usuw."), 90, [](const TKeoVerify &v) { return v.delete_errors > 0; }),
                yesNo(QStringLiteral("Dane do wysł."), 90, [](const TKeoVerify &v) { return v.to_send > 0; }),
                yesNo(QStringLiteral("Niezgodne"), 90, [](const TKeoVerify &v) { return v.cannot_be_sent > 0; }),
                yesNo(QStringLiteral("Stan otw."), 90, [](const TKeoVerify &v) { return v.InitialMassDiffers(); }),
                yesNo(QStringLiteral("Wymaga akcji"), 100, [](const TKeoVerify &v) { return v.AnyDifference(); })});
}

// Fetching hands back the stored results and asks neither BDO nor the database, so a refresh of
// the list does not repeat the verification.
void TBdoKeoVerifyListFrame::FetchBeans()
{
    Beans = m_verifications;
}

void TBdoKeoVerifyListFrame::SetVerifications(TKeoVerifyList verifications)
{
    // The results are kept in the member as well as in Beans, because a later FetchBeans fills
    // Beans from the member and would otherwise empty the list.
    m_verifications = std::move(verifications);
    Beans = m_verifications;
    // The old selection belongs to the previous results, so it is dropped before the grid is
    // filled.
    SelectedId = -1;
    SelectedRow = 0;
    FillGrid();
}

void TBdoKeoVerifyListFrame::PlaceButtons()
{
    // The base class has to place its buttons first, as the back button takes its height on the
    // panel from the hidden add button.
    TBeanListFrameOf<TKeoVerify>::PlaceButtons();
    BackBtn->move(ButtonsLeft(), AddBeanBtn->y());
}

void TBdoKeoVerifyListFrame::BackBtnClick()
{
    MainServices().CloseChildFrame();
}

// ================================================================ openers

TBdoKeoVerifyFrame *ShowKeoVerification(const TKeoVerifyPtr &verify, bool keok)
{
    // If the panel on top afterwards is not the expected one, the function returns null and shows
    // nothing, so callers that use the result must check it.
    MainServices().OpenChildFrame(keok ? fnBdoKeokVerifyFrame : fnBdoKeoVerifyFrame);
    auto *screen = dynamic_cast<TBdoKeoVerifyFrame *>(MainServices().TopFrame());
    if (!screen)
        return nullptr;
    // One card's result: no record navigation.
    screen->EditExisting = false;
    // The links to an owning list are cleared before the bean is shown, and the navigation is
    // updated last so that it works from the cleared state.
    screen->ListFrame = nullptr;
    screen->StepOwnerRecord = nullptr;
    screen->OnSaved = nullptr;
    screen->ShowBean(verify);
    MainServices().UpdateRecordNavigation();
    return screen;
}

// The list frame receives its own copy of the list, so the caller's list is left as it was. Null
// is returned when the panel on top is not the list.
TBdoKeoVerifyListFrame *ShowKeoVerifications(const TKeoVerifyList &verifications, bool keok)
{
    MainServices().OpenChildFrame(keok ? fnBdoKeokVerifyListFrame : fnBdoKeoVerifyListFrame);
    auto *list = dynamic_cast<TBdoKeoVerifyListFrame *>(MainServices().TopFrame());
    if (list)
        list->SetVerifications(verifications);
    return list;
}

namespace {

// The result may be null, and both callers test it before reading success.
TKeoVerifyPtr VerifyCard(const TKeoPtr &card, bool keok)
{
    return keok ? BdoApiKeokBFInstance().VerifyKeokCard(card) : BdoApiKeoBFInstance().VerifyKeoCard(card);
}

void VerifyCardOnScreen(const TKeoPtr &card, bool keok)
{
    const TKeoVerifyPtr verify = VerifyCard(card, keok);
    // No result and an unsuccessful one are treated alike: the user gets the message and no panel
    // is opened, so tables of meaningless figures are not shown.
    if (!verify || !verify->success) {
        MainServices().ShowInfo(QStringLiteral("Nie udało się pobrać danych z BDO"));
        return;
    }
    ShowKeoVerification(verify, keok);
}

void VerifyCardsInProgress(const TKeoList &cards, bool keok)
{
    // Tested before the progress panel opens, so an empty choice leaves the user on the current
    // panel.
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KEO na liście"));
        return;
    }
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(keok ? QStringLiteral("Sprawdzanie ewidencji KEOK")
                                 : QStringLiteral("Sprawdzanie ewidencji KEO"));
    progress->SetTaskBeans(cards);
    // Held by a shared pointer because both the task and the close handler use it after this
    // function has returned; a plain local list would be gone by then.
    auto results = std::make_shared<TKeoVerifyList>();
    progress->PrepareResultTaskOf<TKeo>([results, keok](const TKeoPtr &card) {
        const TKeoVerifyPtr verify = VerifyCard(card, keok);
        TActionResult result;
        result.Success = verify && verify->success;
        // A result that came back unsuccessful is still listed; only a null one is left out. Of
        // three cards with one good, one unsuccessful and one null result, two rows reach the list
        // and two failure messages are reported.
        if (verify)
            results->push_back(verify);
        if (!result.Success)
            result.Message = QStringLiteral("Nie udało się pobrać danych z BDO dla karty ") + card->EffectiveNumber();
        return result;
    });
    progress->SetContinueOnError(true);
    progress->SetCloseCaption(QStringLiteral("Wyniki"));
    // Closing leads to the results, which are copied to the list at that moment and so include
    // everything collected up to then. The list takes the place of the progress panel, so its back
    // button does not return to a finished run.
    progress->SetCloseOverride([results, keok](QObject *) {
        MainServices().ReplaceChildFrame(keok ? fnBdoKeokVerifyListFrame : fnBdoKeoVerifyListFrame);
        if (auto *list = dynamic_cast<TBdoKeoVerifyListFrame *>(MainServices().TopFrame()))
            list->SetVerifications(*results);
    });
}

} // namespace

// The KEO card's layout stores this function as its verify action, so its signature has to stay
// fit for that.
void VerifyKeoCardOnScreen(const TKeoPtr &card)
{
    VerifyCardOnScreen(card, false);
}

void VerifyKeokCardOnScreen(const TKeoPtr &card)
{
    VerifyCardOnScreen(card, true);
}

void VerifyKeoCardsInProgress(const TKeoList &cards)
{
    VerifyCardsInProgress(cards, false);
}

// KEOK cards come in the same list type as KEO cards, so nothing in the argument tells them apart;
// the register is settled by which function is called.
void VerifyKeokCardsInProgress(const TKeoList &cards)
{
    VerifyCardsInProgress(cards, true);
}
