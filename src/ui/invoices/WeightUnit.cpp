/*
 * Shows one weighing and leads it into the waste records: the user picks an action, then a new
 * entry or an existing KPO or FPOM, and a child editor opens filled from the weighing. ShowBean
 * loads the weighing and builds the action buttons; a click on one gathers matching cards and
 * forms, which ShowOffers lists. The button handlers note what they prepared in CreatedEntry,
 * CreatedLine, CreatedFpom and CreatedCase before the editor opens. When it saves, ChildSaved
 * binds the stored entry to the weighing, or UndoCreated takes it back if the weighing was deleted
 * or used meanwhile.
 */
#include "WeightUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "FpomBFUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "WarehouseBFUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Indexed by TWeightAction, so the rows must keep the order of that enum. The three numbers after
// the caption are the values CreatedCase can take; apart from 0, which stands where nothing can be
// added to, they must not repeat between rows, as ChildSaved finds the row by them. The last
// number is the action stored in the weighing: case 11 belongs to the waPszok row and gives action
// 3. The rows with -1 make no KPO.
constexpr TWeightActionCase kWeightActionCases[waCount] = {
    {u"przyjęcie KPO", 1, 2, 3, 9, 1, 1, 5, 35, fnKeoElementReceivedFrame, fnKeoElementReceivedFrame, 1},
    {u"formularz przyjęcia odpadów metali", 17, 18, 19, 6, -1, -1, 1, 0, fnFpomFrame, fnFpomFrame, 2},
    {u"odbiór komunalnych", 7, 8, 0, 10, -1, -1, 15, 0, fnKeoCommunalCollectedFrame, fnKeoCommunalCollected2017Frame,
     6},
    {u"przyjęcie na PSZOK", 9, 10, 11, 9, 1, 5, 16, 36, fnKeoCommunalReceivedKpoFrame,
     fnKeoCommunalReceivedKpo2017Frame, 3},
    {u"przekazanie KPO", 4, 5, 6, 7, 0, 0, 7, 34, fnKeoElementKpoFrame, fnKeoElementKpoFrame, 4},
    {u"przekazanie osobie fizycznej", 14, 15, 16, 8, 0, 4, 32, 32, fnKeoElementKpoOrgFrame, fnKeoElementKpoOrgFrame, 8},
    {u"wytworzenie", 12, 13, 0, 1, -1, -1, 2, 0, fnKeoElementProducedFrame, fnKeoElementProducedFrame, 7},
};

// The weighbridge's texts of the property and area kinds; -1 for another text.
int WeightKindIndex(const QString &text, const char16_t *first, const char16_t *second)
{
    // Spaces around the text and the case of letters do not count, so " Miejski " still matches.
    const QString typed = text.trimmed();
    if (typed.compare(QString::fromUtf16(first), Qt::CaseInsensitive) == 0)
        return 0;
    if (typed.compare(QString::fromUtf16(second), Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}

// A text that is neither of the two kinds leaves the entry's field as it was, for the user to
// settle in the editor.
void SetWeightCommunalKinds(TKeoElement &entry, const TWeight &weight)
{
    if (const int kind = WeightKindIndex(weight.additional_parameter_2, u"zamieszkałe", u"niezamieszkałe"); kind >= 0)
        entry.commune_kind = kind;
    if (const int type = WeightKindIndex(weight.additional_parameter_3, u"miejski", u"wiejski"); type >= 0)
        entry.commune_type = type;
}

// The date_out when it is valid, else date. The year check, the entries, the KPO lines and the
// warehouse elements all take their date from here, so they agree with each other.
QDateTime WeightDate(const TWeight &weight)
{
    return weight.date_out.isValid() ? weight.date_out : weight.date;
}

// The element repeats the weighing's product, mass and day; only the kind differs. A new KPO gets
// one for itself and one for its line, with the kinds of the table, such as 5 and 35 for
// waKpoReceipt.
TWarehouseDocumentElementPtr NewWeightElement(const TWeight &weight, int kind)
{
    auto element = std::make_shared<TWarehouseDocumentElement>();
    element->date = WeightDate(weight).date();
    element->product = weight.product;
    element->mass = weight.mass;
    element->origin = kind;
    return element;
}

QLabel *WeightValueLabel(QWidget *parent, const char *name)
{
    QLabel *label = NewValueLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// There is no range check, so the action must be a real one below waCount.
const TWeightActionCase &WeightActionCase(TWeightAction action)
{
    return kWeightActionCases[action];
}

// Positions match the last number of the rows in kWeightActionCases. No row stores 5, and its text
// is empty, as is the result for a number outside 0 to 8.
QString WeightActionStatusText(int action)
{
    static const char16_t *const texts[] = {u"Nieobsłużone",
                                            u"Przyjęcie KPO",
                                            u"Formularz przyjęcia odpadów metali",
                                            u"Przyjęcie odpadów komunalnych",
                                            u"Przekazanie KPO",
                                            u"",
                                            u"Odbiór odpadów komunalnych",
                                            u"Wytworzenie",
                                            u"Przekazanie osobie fizycznej"};
    return action >= 0 && action <= 8 ? QString::fromUtf16(texts[action]) : QString();
}

// Builds the widgets once; ShowBean, RebuildActions and UpdateGroups later fill them and decide
// what is visible. The weighing's data are plain labels, so there is nothing to save here and
// SaveBeanBtn is hidden.
TWeightFrame::TWeightFrame()
{
    CaptionLabel->setText(QStringLiteral("Ważenie"));
    BeginColumns();
    FDate = WeightValueLabel(FieldsPanel, "FDate");
    AddFieldRow(QStringLiteral("Data ważenia:"), FDate, false);
    FMass = WeightValueLabel(FieldsPanel, "FMass");
    AddFieldRow(QStringLiteral("Masa:"), FMass, false);
    FContrahent = WeightValueLabel(FieldsPanel, "FContrahent");
    AddFieldRow(QStringLiteral("Kontrahent"), FContrahent, false);
    FCarNumber = WeightValueLabel(FieldsPanel, "FCarNumber");
    AddFieldRow(QStringLiteral("Nr pojazdu"), FCarNumber, false);
    FProduct = WeightValueLabel(FieldsPanel, "FProduct");
    AddFieldRow(QStringLiteral("Towar"), FProduct, false);
    NextColumn();
    FWasteCode = WeightValueLabel(FieldsPanel, "FWasteCode");
    AddFieldRow(QStringLiteral("Kod odpadu"), FWasteCode, false);
    FCommune = WeightValueLabel(FieldsPanel, "FCommune");
    AddFieldRow(QStringLiteral("Gmina"), FCommune, false);
    FProperty = WeightValueLabel(FieldsPanel, "FProperty");
    AddFieldRow(QStringLiteral("Nieruchomości"), FProperty, false);
    FArea = WeightValueLabel(FieldsPanel, "FArea");
    AddFieldRow(QStringLiteral("Teren"), FArea, false);
    FStatus = WeightValueLabel(FieldsPanel, "FStatus");
    AddFieldRow(QStringLiteral("Status ważenia:"), FStatus, false);
    EndGroup();

    FNotice = new QLabel(FieldsPanel);
    FNotice->setObjectName(QStringLiteral("FNotice"));
    FNotice->setWordWrap(true);
    FNotice->setTextFormat(Qt::RichText);
    AddFieldRow(QString(), FNotice, false);
    DeleteActionBtn = new QPushButton(QStringLiteral("Wyczyść ewidencję"), FieldsPanel);
    DeleteActionBtn->setObjectName(QStringLiteral("DeleteActionBtn"));
    DeleteActionBtn->setFixedWidth(160);
    AddFieldRow(QString(), DeleteActionBtn, false);
    connect(DeleteActionBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteActionBtnClick(); }); });

    ActionsGB = new QGroupBox(QStringLiteral("Działanie"), FieldsPanel);
    ActionsGB->setObjectName(QStringLiteral("ActionsGB"));
    // The group box owns this layout; RebuildActions reaches it through layout() to add the radio
    // buttons.
    new QVBoxLayout(ActionsGB);
    ActionsRG = new QButtonGroup(ActionsGB);
    connect(ActionsRG, &QButtonGroup::idClicked, this, [this] { RunButtonHandler([this] { ActionsRGClick(); }); });
    FKeo = new QComboBox(FieldsPanel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    FKeo->setMinimumWidth(300);
    auto *actionRow = new QWidget(FieldsPanel);
    auto *actionLayout = new QHBoxLayout(actionRow);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->addWidget(ActionsGB, 0, Qt::AlignTop);
    auto *keoColumn = new QVBoxLayout;
    keoColumn->addWidget(new QLabel(QStringLiteral("Karta KEO"), actionRow));
    keoColumn->addWidget(FKeo);
    CommunityPanel = new QWidget(actionRow);
    auto *communityLayout = new QVBoxLayout(CommunityPanel);
    communityLayout->setContentsMargins(0, 10, 0, 0);
    communityLayout->addWidget(new QLabel(QStringLiteral("Gmina"), CommunityPanel));
    FCommunity = new QComboBox(CommunityPanel);
    FCommunity->setObjectName(QStringLiteral("FCommunity"));
    communityLayout->addWidget(FCommunity);
    keoColumn->addWidget(CommunityPanel);
    // The activated signal comes only from a choice by the user, so filling the combo in
    // ActionsRGClick does not run the handler.
    connect(FCommunity, &QComboBox::activated, this,
            [this] { RunButtonHandler([this] { FCommunityItemSelectionChanged(); }); });
    keoColumn->addStretch(1);
    actionLayout->addLayout(keoColumn);

    AddNewGB = new QGroupBox(QStringLiteral("Dodaj nowe"), actionRow);
    AddNewGB->setObjectName(QStringLiteral("AddNewGB"));
    AddNewKpoBtn = new QPushButton(QStringLiteral("Dalej"), AddNewGB);
    AddNewKpoBtn->setObjectName(QStringLiteral("AddNewKpoBtn"));
    (new QVBoxLayout(AddNewGB))->addWidget(AddNewKpoBtn);
    connect(AddNewKpoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddNewKpoBtnClick(); }); });
    // Position 3 is after the caption, FKeo and CommunityPanel and before the stretch, which keeps
    // the group close under the combos.
    keoColumn->insertWidget(3, AddNewGB);

    AddToKpoGB =
        NewAddToGroup(actionRow, QStringLiteral("Lista KPO"), "AddToKpo",
                      {RowNumberColumn(QStringLiteral("Lp."), 30),
                       TextColumn<TKpo>(QStringLiteral("miesiąc"), 90, [](const TKpo &k) { return k.month.text(); }),
                       TextColumn<TKpo>(QStringLiteral("Nr KPO"), 180, [](const TKpo &k) { return k.number.text(); })},
                      KpoGrid, AddToKpoBtn, ChosenKpoId, &TWeightFrame::AddToKpoBtnClick);
    actionLayout->addWidget(AddToKpoGB, 1, Qt::AlignTop);
    AddToFpomGB = NewAddToGroup(
        actionRow, QStringLiteral("Lista FPOM"), "AddToFpom",
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFpom>(QStringLiteral("Data"), 90,
                           [](const TFpom &f) { return QLocale().toString(f.date.date(), QLocale::ShortFormat); }),
         TextColumn<TFpom>(QStringLiteral("Nr FPOM"), 180, [](const TFpom &f) { return f.number.text(); })},
        FpomGrid, AddToFpomBtn, ChosenFpomId, &TWeightFrame::AddToFpomBtnClick);
    actionLayout->addWidget(AddToFpomGB, 1, Qt::AlignTop);
    AddFieldRow(QString(), actionRow, false);
    SaveBeanBtn->hide();
    resize(900, 600);
}

// Builds the KPO and the FPOM list alike and hands the new grid and button back through the
// reference parameters. The click handlers keep a reference to chosenId, so the caller must pass a
// member of the frame and not a local variable. The method in go is run both by the button and by
// a double click.
QGroupBox *TWeightFrame::NewAddToGroup(QWidget *parent, const QString &listCaption, const char *name,
                                       std::vector<TColumnConfig> columns, TBeanGrid *&grid, QPushButton *&next,
                                       int &chosenId, void (TWeightFrame::*go)())
{
    auto *group = new QGroupBox(QStringLiteral("Dodaj do istniejącego"), parent);
    group->setObjectName(QLatin1String(name) + QLatin1String("GB"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(listCaption, group));
    grid = new TBeanGrid(group);
    grid->SetFilterRowVisible(false);
    grid->SetColumns(std::move(columns));
    grid->setMinimumHeight(140);
    layout->addWidget(grid);
    next = new QPushButton(QStringLiteral("Dalej"), group);
    next->setObjectName(QLatin1String(name) + QLatin1String("Btn"));
    layout->addWidget(next, 0, Qt::AlignRight);
    connect(next, &QPushButton::clicked, this, [this, go] { RunButtonHandler([this, go] { (this->*go)(); }); });
    // The handlers capture this copy of the pointer, as they run long after the parameter is gone.
    TBeanGrid *const shown = grid;
    // A click chooses the row; a double click also goes on.
    connect(grid, &TBeanGrid::CellClicked, this, [shown, &chosenId](int row, int) {
        chosenId = shown->Model->ShownId(row);
        shown->Model->SetSelectedId(chosenId);
    });
    connect(grid, &TBeanGrid::CellDoubleClicked, this, [this, shown, &chosenId, go](int row, int) {
        chosenId = shown->Model->ShownId(row);
        shown->Model->SetSelectedId(chosenId);
        RunButtonHandler([this, go] { (this->*go)(); });
    });
    return group;
}

// Only a weighing that was never stored counts as changed, because the frame has no field that
// edits one.
bool TWeightFrame::HasChanges()
{
    return CurrentBean && CurrentBean->Id == 0;
}

// Refreshes the weighing from the database and forgets what an earlier child editor had prepared.
// Actions are offered only when the weighing has action 0, its product has a waste code and its
// date falls in the year of the current period. A missing code or another year is explained in
// FNotice, a missing product in FProduct.
void TWeightFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TWeight>::ShowBean(bean);
    SaveBeanBtn->hide();
    m_weight = ListBean;
    if (!m_weight)
        return;
    ConnectedDao().LoadWeight(m_weight);
    const TWeight &weight = *m_weight;
    CreatedEntry.reset();
    CreatedLine.reset();
    CreatedCase = 0;
    CreatedFpom.reset();
    ChosenKpoId = -1;
    ChosenFpomId = -1;
    DeleteActionBtn->setVisible(weight.action != 0);
    const QDateTime date = WeightDate(weight);
    const QString dateText = QLocale().toString(date.date(), QLocale::ShortFormat) + QStringLiteral(" ") +
                             date.time().toString(QStringLiteral("HH:mm:ss"));
    TitleLabel->setText(dateText);
    FDate->setText(dateText);
    FMass->setText(QLocale().toString(weight.mass, 'g', 10) + QStringLiteral(" Mg"));
    ShowBeanInLabel(FContrahent, weight.contrahent ? weight.contrahent.get() : weight.external_contrahent.get());
    FCarNumber->setText(weight.car_number.text());
    FCommune->setText(weight.additional_parameter_1);
    FProperty->setText(weight.additional_parameter_2);
    FArea->setText(weight.additional_parameter_3);
    FNotice->clear();
    bool offerActions = false;
    if (weight.product) {
        WarehouseBF().LoadProduct(*weight.product);
        const TWasteCodePtr &code = weight.product->wastecode;
        FProduct->setText(weight.product->name.text());
        FWasteCode->setText(code ? code->code.text() : QString());
        FStatus->setText(WeightActionStatusText(weight.action));
        const TPeriodPtr &period = WorkingContext().CurrentPeriod;
        if (weight.action == 0 && code) {
            // Whole calendar years are compared: a weighing of 31 December 2023 gets no actions
            // while the period of 2024 is active, and none are offered without a period.
            if (period && date.date().year() == PeriodYear(*period))
                offerActions = true;
            else
                FNotice->setText(QStringLiteral("Data ważenia musi zawierać się w aktywnym okresie. Proszę wybrać "
                                                "właściwy rok w prawym górnym rogu."));
        } else if (weight.action == 0) {
            FNotice->setText(QStringLiteral("Towar ") + WrapInSelTag(weight.product->name.text()) +
                             QStringLiteral(" nie ma ustawionego kodu odpadu."));
        }
    } else {
        FStatus->setText(WeightActionStatusText(0));
        FProduct->setText(QStringLiteral("Brak w bazie, synchronizuj"));
        FWasteCode->clear();
    }
    FNotice->setVisible(!FNotice->text().isEmpty());
    // The order counts: RebuildActions leaves no action checked, then the visibility of ActionsGB
    // is set, and UpdateGroups reads both.
    RebuildActions();
    ActionsGB->setVisible(offerActions);
    // FKeo lies in the layout of the action row, so its parent is that whole row, and hiding it
    // takes the groups and lists along.
    FKeo->parentWidget()->setVisible(offerActions);
    UpdateGroups();
}

// Makes one radio button for each action the waste code allows and empties all the offers of the
// previous weighing. The old buttons are deleted at once, so this must not be called from a click
// handler of one of them. Without a waste code no button is made.
void TWeightFrame::RebuildActions()
{
    for (QAbstractButton *button : ActionsRG->buttons()) {
        ActionsRG->removeButton(button);
        delete button;
    }
    Actions.clear();
    OfferedKeos.clear();
    OfferedKpos.clear();
    OfferedFpoms.clear();
    FKeo->clear();
    KpoGrid->Model->SetBeans({});
    FpomGrid->Model->SetBeans({});
    const TWasteCodePtr code = m_weight && m_weight->product ? m_weight->product->wastecode : nullptr;
    if (!code)
        return;
    Actions = {waKpoReceipt, waFpom};
    if (code->communal)
        Actions.insert(Actions.end(), {waCommunalCollected, waPszok});
    Actions.push_back(waKpoTransfer);
    // HasListDecreeForYear asks for a period, so a bare one is made whose name is the year of the
    // weighing, such as "2024".
    TPeriod year;
    year.period_name = QString::number(WeightDate(*m_weight).date().year());
    if (code->HasListDecreeForYear(year))
        Actions.push_back(waPersonTransfer);
    Actions.push_back(waProduced);
    // The button's id is the position in Actions and not the enum value, because the set of
    // actions varies: waKpoTransfer has id 2 for an ordinary code and id 4 for a communal one.
    // ChosenAction turns the id back into the action.
    for (int index = 0; index < int(Actions.size()); ++index) {
        auto *button =
            new QRadioButton(QString::fromUtf16(kWeightActionCases[Actions[std::size_t(index)]].Caption), ActionsGB);
        ActionsGB->layout()->addWidget(button);
        ActionsRG->addButton(button, index);
    }
    // 22 pixels for each button and 22 more for the box: four actions give 110, all seven give
    // 176.
    ActionsGB->setFixedHeight(22 * int(Actions.size()) + 22);
}

// While no button is checked checkedId is -1, and so is the result; that value must not be used as
// an index into kWeightActionCases.
int TWeightFrame::ChosenAction() const
{
    const int index = ActionsRG->checkedId();
    return index >= 0 && index < int(Actions.size()) ? int(Actions[std::size_t(index)]) : -1;
}

// Shows the groups that fit the chosen action. For a communal action they wait for the commune,
// because a new card needs it and the KPO list of waPszok is searched by it. The lists to add to
// depend on the action: KPO for receipts and transfers, FPOM for waFpom, none for the rest.
void TWeightFrame::UpdateGroups()
{
    const int action = ChosenAction();
    // This is false also while a parent of the box is hidden, so the groups follow what can really
    // be seen.
    const bool shown = ActionsGB->isVisible();
    const bool communal = CommunalAction();
    const bool communeChosen = communal && FCommunity->currentIndex() >= 0;
    CommunityPanel->setVisible(shown && communal);
    AddNewGB->setVisible(shown && action >= 0 && (!communal || communeChosen));
    AddToKpoGB->setVisible(shown && (action == waKpoReceipt || action == waKpoTransfer || action == waPersonTransfer ||
                                     (action == waPszok && communeChosen)));
    AddToFpomGB->setVisible(shown && action == waFpom);
}

bool TWeightFrame::CommunalAction() const
{
    const int action = ChosenAction();
    return action == waCommunalCollected || action == waPszok;
}

// The combo counts only under a communal action; with another action the result is null even if a
// commune is still selected.
TCommuneInfoPtr TWeightFrame::ChosenCommune() const
{
    return CommunalAction() ? ComboBean(FCommunity, CachedList<TCommuneInfo>(clkCommuneInfos)) : nullptr;
}

// Gathers the cards, KPO and FPOM that fit the newly checked action and drops the earlier choices.
// It runs from a click on a radio button, so an action is checked, and such buttons exist only
// when the product has a waste code, so neither needs a test here.
void TWeightFrame::ActionsRGClick()
{
    ChosenKpoId = -1;
    ChosenFpomId = -1;
    OfferedKeos.clear();
    OfferedKpos.clear();
    OfferedFpoms.clear();
    const int action = ChosenAction();
    const TWasteCodePtr &code = m_weight->product->wastecode;
    ReloadCachedList(clkKeoCards);
    // Ordinary cards of the same waste code. Under a communal action they are replaced once a
    // commune is chosen; until then AddNewGB is hidden, so they cannot be used by mistake.
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (card->wastecode && card->wastecode->Id == code->Id && !card->communal)
            OfferedKeos.push_back(card);
    const TWeightActionCase &info = kWeightActionCases[action];
    if (action == waKpoReceipt || action == waKpoTransfer || action == waPersonTransfer)
        ConnectedDao().FindKposForWeight(*m_weight, info.KpoOrigin, OfferedKpos, nullptr);
    // Forms are matched by contractor, so a weighing without a local one is offered none and can
    // only start a new form.
    if (action == waFpom && m_weight->contrahent) {
        ReloadCachedList(clkFpoms);
        for (const TFpomPtr &form : CachedList<TFpom>(clkFpoms))
            if (form->contrahent && form->contrahent->Id == m_weight->contrahent->Id)
                OfferedFpoms.push_back(form);
    }
    FCommunity->clear();
    if (CommunalAction()) {
        PopulateCommuneInfoCombo(FCommunity, false, {});
        // The weighbridge names the commune, and for a commune of two kinds
        // also the area ("Gmina (miejska)" for "miejski").
        const QString commune = m_weight->additional_parameter_1;
        // Three letters are enough, as the endings differ: "miejski" gives "Gmina (mie", which is
        // how "Gmina (miejska)" begins. The loop below does not stop at a match, so the last one
        // is preselected.
        const QString withArea = commune + QStringLiteral(" (") + m_weight->additional_parameter_3.left(3);
        int preselected = -1;
        for (int i = 0; i < FCommunity->count(); ++i)
            if (FCommunity->itemText(i) == commune || FCommunity->itemText(i).startsWith(withArea))
                preselected = i;
        FCommunity->setCurrentIndex(preselected);
        if (preselected >= 0) {
            // Called by hand, since setCurrentIndex does not emit activated. It shows the offers
            // itself, hence the return.
            FCommunityItemSelectionChanged();
            return;
        }
    }
    ShowOffers();
}

// Replaces the offers with those of the chosen commune: communal cards of the same waste code and
// commune, taken from the cached list of the action, and for waPszok also the KPO found for that
// commune. The KPO chosen before is forgotten, as it may not be in the new list.
void TWeightFrame::FCommunityItemSelectionChanged()
{
    const TCommuneInfoPtr commune = ChosenCommune();
    if (!commune)
        return;
    ChosenKpoId = -1;
    OfferedKeos.clear();
    OfferedKpos.clear();
    const int action = ChosenAction();
    const TWasteCodePtr &code = m_weight->product->wastecode;
    const TCachedListKind kind = action == waPszok ? clkCommunalKeoCards1 : clkCommunalKeoCards0;
    ReloadCachedList(kind);
    for (const TKeoPtr &card : CachedList<TKeo>(kind))
        if (card->wastecode && card->wastecode->Id == code->Id && card->commune && commune->commune &&
            card->commune->Id == commune->commune->Id)
            OfferedKeos.push_back(card);
    if (action == waPszok)
        ConnectedDao().FindKposForWeight(*m_weight, kWeightActionCases[action].KpoOrigin, OfferedKpos, commune.get());
    ShowOffers();
}

// Fills FKeo and both grids from the offers. The positions in FKeo equal those in OfferedKeos,
// which AddNewKpoBtnClick relies on; when there are no cards, the one item "Nowa karta" stands for
// a card still to be made and has no match in OfferedKeos.
void TWeightFrame::ShowOffers()
{
    FKeo->clear();
    for (const TKeoPtr &card : OfferedKeos)
        FKeo->addItem(card->GetDisplayName());
    if (OfferedKeos.empty())
        FKeo->addItem(QStringLiteral("Nowa karta"));
    // A single item needs no decision and is preselected. With two or more nothing is, and
    // AddNewKpoBtnClick asks the user to choose.
    FKeo->setCurrentIndex(FKeo->count() == 1 ? 0 : -1);
    FitComboDropDownHeight(FKeo);
    std::vector<TBean *> beans;
    for (const TKpoPtr &card : OfferedKpos)
        beans.push_back(card.get());
    // The grid models get bare pointers, while OfferedKpos and OfferedFpoms hold the shared ones,
    // so a change of these lists has to be followed by a new SetBeans.
    KpoGrid->Model->SetBeans(std::move(beans));
    std::vector<TBean *> forms;
    for (const TFpomPtr &form : OfferedFpoms)
        forms.push_back(form.get());
    FpomGrid->Model->SetBeans(std::move(forms));
    UpdateGroups();
}

// Makes a communal card for the chosen commune and stores it at once, before the entry's editor
// opens, so the card stays even if the entry is never saved. It needs a chosen commune;
// UpdateGroups hides the button that leads here until there is one.
TKeoPtr TWeightFrame::NewCommunalCard(int action)
{
    const TWorkingContext &context = WorkingContext();
    const TCommuneInfoPtr commune = ChosenCommune();
    TKeoPtr card = NumberedKeoCardForDepartment(m_weight->product->wastecode, context.CurrentDepartment);
    card->number = card->number.text().left(30);
    card->communal = true;
    card->commune = commune->commune;
    card->commune_info = commune;
    // From the period of 2017 the card also carries its type, 1 for waPszok and 0 for
    // waCommunalCollected; in an earlier period the field is left alone.
    if (context.CurrentPeriod && PeriodYear(*context.CurrentPeriod) >= 2017)
        card->communal_keo_type = action == waPszok ? 1 : 0;
    ServiceInstance<TKeoBF>()->StoreKeo(card);
    return card;
}

// Prepares a new entry from the weighing and opens it in the editor of the action: for waFpom
// inside a new form, for the KPO actions with a new KPO of one line, else on its own. The weighing
// is bound only later, when the editor saves and ChildSaved runs.
void TWeightFrame::AddNewKpoBtnClick()
{
    const int action = ChosenAction();
    if (action < 0)
        return;
    if (FKeo->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Wybierz pozycję na liście KEO"));
        return;
    }
    const TWeightActionCase &info = kWeightActionCases[action];
    if (!m_weight->contrahent)
        ConnectedDao().EnsureWeightContrahent(m_weight);
    const bool offered = !OfferedKeos.empty();
    if (action == waFpom) {
        // Without a card offered the entry waits for one: the form's save
        // gives it the card of an earlier entry of its code or a new one.
        const TKeoPtr card = offered ? OfferedKeos[std::size_t(FKeo->currentIndex())] : nullptr;
        auto form = std::make_shared<TFpom>();
        form->date = WeightDate(*m_weight);
        form->contrahent = m_weight->contrahent;
        form->mass = m_weight->mass;
        form->elements.push_back(NewFpomEntry(card));
        // The form is new, so no entry was there before, and StoredFpomEntry may take any entry
        // the save stores.
        FpomEntriesBefore.clear();
        CreatedCase = offered ? info.NewWithCardCase : info.NewCase;
        OpenFpomEditor(form);
        return;
    }
    const TKeoPtr card = offered            ? OfferedKeos[std::size_t(FKeo->currentIndex())]
                         : CommunalAction() ? NewCommunalCard(action)
                                            : NewKeoCard(m_weight->product->wastecode);
    // Another press of the button then finds this card offered and uses it, instead of making a
    // second one.
    if (!offered) {
        // The new card becomes the only one offered.
        OfferedKeos = {card};
        FKeo->clear();
        FKeo->addItem(card->GetDisplayName());
        FKeo->setCurrentIndex(0);
    }
    const TWeight &weight = *m_weight;
    const QDateTime date = WeightDate(weight);
    auto entry = std::make_shared<TKeoElement>();
    entry->type = info.EntryType;
    entry->date = date;
    entry->keo = card;
    entry->WasteCode = card->wastecode;
    CreatedLine.reset();
    // The rows with KpoType -1 make no KPO: waCommunalCollected and waProduced go to the branches
    // below, and waFpom has already returned.
    if (info.KpoType >= 0) {
        const TWorkingContext &context = WorkingContext();
        auto kpo = std::make_shared<TKpo>();
        kpo->kpo_type = info.KpoType;
        kpo->kpo_origin = info.KpoOrigin;
        kpo->wastecode = card->wastecode;
        kpo->date = kpo->signature_date = date;
        kpo->mass = weight.mass;
        kpo->car_number = JoinRegistrationNumbers(weight.car_number.text()).left(50);
        kpo->car_number_names = weight.car_number.text();
        kpo->contrahent = weight.contrahent;
        // The department and period of the card come first; those of the working context only fill
        // a gap.
        kpo->department = card->department ? card->department : context.CurrentDepartment;
        kpo->period = card->period ? card->period : context.CurrentPeriod;
        kpo->warehouse_element = NewWeightElement(weight, info.ElementKind);
        // The defaults the card's own buttons give these kinds.
        if (action == waPszok) {
            // waPszok also has KpoType 1 in the table, so it has to be tested before the branch
            // for that type, or it would get the defaults of an ordinary receipt.
            entry->purpose = -1;
            kpo->commune_info = card->commune_info;
            SetWeightCommunalKinds(*entry, weight);
        } else if (info.KpoType == 1) {
            entry->purpose = DefaultReceivedPurpose;
            kpo->transport_type = -1;
        } else if (info.KpoOrigin == 4) {
            kpo->no_obligation = true;
            kpo->number = QStringLiteral("Z");
        }
        auto line = std::make_shared<TKpoElement>();
        line->Id = -1;
        line->Modified = true;
        line->kpo = kpo;
        line->date = date;
        line->mass = weight.mass;
        line->car_number = kpo->car_number.text();
        line->car_number_name = weight.car_number.text();
        line->warehouse_element = NewWeightElement(weight, info.LineElementKind);
        kpo->elements.push_back(line);
        entry->kpo = kpo;
        CreatedLine = line;
    } else if (action == waCommunalCollected) {
        entry->community_mass = weight.mass;
        entry->warehouse_element = NewWeightElement(weight, info.ElementKind);
        SetWeightCommunalKinds(*entry, weight);
    } else {
        // Only waProduced is left here. It has no KPO, so the contractor, the mass and the
        // warehouse element go straight onto the entry.
        entry->contrahent = weight.contrahent;
        entry->produced_mass = weight.mass;
        entry->warehouse_element = NewWeightElement(weight, info.ElementKind);
    }
    // offered still tells how things were before a new card was put into OfferedKeos. The case
    // must be set before the editor opens, because ChildSaved and UndoCreated act on it.
    CreatedCase = offered ? info.NewWithCardCase : info.NewCase;
    OpenEntryEditor(info, entry, action == waKpoTransfer);
}

// Adds the weighing as a further line to the KPO chosen in the list and opens the entry that holds
// this KPO, with the new line selected. The changes are made on the loaded beans and reach the
// database only when the editor saves.
void TWeightFrame::AddToKpoBtnClick()
{
    const int action = ChosenAction();
    if (action < 0)
        return;
    const auto chosen = std::find_if(OfferedKpos.begin(), OfferedKpos.end(),
                                     [this](const TKpoPtr &card) { return card->Id == ChosenKpoId; });
    if (chosen == OfferedKpos.end()) {
        MainServices().ShowInfo(QStringLiteral("Zaznacz KPO na liście"));
        return;
    }
    const TWeightActionCase &info = kWeightActionCases[action];
    TDataDao &dao = ConnectedDao();
    auto entry = std::make_shared<TKeoElement>();
    // The editor works on an entry and not on a bare KPO, so the entry of the chosen KPO is looked
    // up and loaded first. If the loaded entry brings no KPO, the one from the list is attached.
    entry->Id = dao.FindKeoElementIdByKpo((*chosen)->Id);
    dao.LoadKeoElementDetails(entry, true);
    TKpoPtr kpo = entry->kpo.Ptr();
    if (!kpo) {
        kpo = *chosen;
        entry->kpo = kpo;
    }
    dao.GetKpo(kpo);
    const TWeight &weight = *m_weight;
    auto line = std::make_shared<TKpoElement>();
    // The loaded KPO already has lines, so the new one needs a temporary id that none of them
    // uses; SelectPartialTransfer below finds it by that id.
    line->Id = NextTempBeanId(kpo->elements);
    line->Modified = true;
    line->kpo = kpo;
    line->date = WeightDate(weight);
    line->mass = weight.mass;
    line->car_number = JoinRegistrationNumbers(weight.car_number.text()).left(50);
    line->car_number_name = weight.car_number.text();
    line->warehouse_element = NewWeightElement(weight, info.LineElementKind);
    kpo->elements.push_back(line);
    // The mass of the KPO includes its new line: 12.5 Mg and a weighing of 3.25 Mg make 15.75 Mg.
    // UndoCreated takes the same amount off again.
    kpo->mass += weight.mass;
    CreatedLine = line;
    CreatedCase = info.AddCase;
    OpenEntryEditor(info, entry, false);
    // The cast gives null when no editor opened or it is of another class, and then no line is
    // selected.
    if (auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(ChildEditor.data()))
        editor->SelectPartialTransfer(line->Id);
}

// The FPOM entry of the weighing, on the given card or, with a null card, marked as needing a new
// one. The id -1 suits a form with no other entries; AddToFpomBtnClick replaces both the id and
// the mark.
TKeoElementPtr TWeightFrame::NewFpomEntry(const TKeoPtr &card)
{
    const TWeight &weight = *m_weight;
    const TWeightActionCase &info = kWeightActionCases[waFpom];
    auto entry = std::make_shared<TKeoElement>();
    entry->Id = -1;
    entry->Modified = true;
    entry->type = info.EntryType;
    entry->entry_status = 1;
    entry->date = WeightDate(weight);
    entry->keo = card;
    entry->NeedsNewCard = !card;
    entry->WasteCode = weight.product->wastecode;
    entry->received_mass = weight.mass;
    entry->warehouse_element = NewWeightElement(weight, info.ElementKind);
    return entry;
}

void TWeightFrame::AddToFpomBtnClick()
{
    const auto chosen = std::find_if(OfferedFpoms.begin(), OfferedFpoms.end(),
                                     [this](const TFpomPtr &form) { return form->Id == ChosenFpomId; });
    if (chosen == OfferedFpoms.end()) {
        MainServices().ShowInfo(QStringLiteral("Zaznacz FPOM na liście"));
        return;
    }
    // A copy of the cached form: nothing of it changes unless the editor saves.
    auto form = std::make_shared<TFpom>(**chosen);
    // The copied list still points to the entries of the cached form, so it is emptied before
    // GetFpom loads the form into the copy.
    form->elements.clear();
    ConnectedDao().GetFpom(form);
    // The ids are noted before the weighing's entry is added, so that StoredFpomEntry can tell it
    // from the old ones after the save.
    FpomEntriesBefore.clear();
    for (const TKeoElementPtr &entry : form->elements)
        FpomEntriesBefore.push_back(entry->Id);
    form->mass += m_weight->mass;
    // Only a single card is taken without asking. With none or several the entry goes to the
    // editor with no card.
    TKeoElementPtr entry = NewFpomEntry(OfferedKeos.size() == 1 ? OfferedKeos.front() : nullptr);
    entry->NeedsNewCard = false;
    entry->Id = NextTempBeanId(form->elements);
    form->elements.push_back(entry);
    CreatedCase = kWeightActionCases[waFpom].AddCase;
    OpenFpomEditor(form);
}

// The weighing's entry must be the last of the form, as CreatedEntry is taken from there; after
// the save ChildSaved puts the stored entry in its place.
void TWeightFrame::OpenFpomEditor(const TFpomPtr &form)
{
    CreatedFpom = form;
    CreatedEntry = form->elements.back();
    OpenChildEditor(fnFpomFrame, form);
    MainServices().UpdateRecordNavigation();
}

// Opens the frame as a child and shows the bean in it, detached from any list, with its save
// leading to ChildSaved. The result, like ChildEditor, is null when the frame on top is not a bean
// editor.
TBeanEditFrame *TWeightFrame::OpenChildEditor(int frame, const TBeanPtr &bean)
{
    MainServices().OpenChildFrame(frame);
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    ChildEditor = editor;
    if (!editor)
        return nullptr;
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    editor->OnSaved = [this] { RunButtonHandler([this] { ChildSaved(); }); };
    // A positive id means a stored bean: the entry of a chosen KPO opens for editing, a new one
    // for adding.
    editor->EditExisting = bean->Id > 0;
    editor->ShowBean(bean);
    return editor;
}

TKeoElementPtr TWeightFrame::StoredFpomEntry() const
{
    if (!CreatedFpom)
        return nullptr;
    // The entry the save added: not among the form's entries before, of the
    // weighing's mass; else any entry the save added.
    TKeoElementPtr added;
    for (const TKeoElementPtr &entry : CreatedFpom->elements) {
        // Skips entries that were not stored, were deleted or were there before. With 4 and 7
        // noted before and 4, 7 and 9 in the form now, only 9 is looked at.
        if (entry->Id <= 0 || entry->Deleted ||
            std::find(FpomEntriesBefore.begin(), FpomEntriesBefore.end(), entry->Id) != FpomEntriesBefore.end())
            continue;
        // The masses are doubles, so a tiny difference is allowed. If the user changed the mass in
        // the editor, none matches and the first added entry is taken.
        if (std::abs(entry->received_mass - m_weight->mass) < 1e-9)
            return entry;
        if (!added)
            added = entry;
    }
    return added;
}

void TWeightFrame::OpenEntryEditor(const TWeightActionCase &info, const TKeoElementPtr &entry, bool monthly)
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Some actions have another editor from the period of 2017 on; without a current period the
    // earlier one is used.
    const int frame = period && PeriodYear(*period) >= 2017 ? info.Editor2017 : info.Editor;
    CreatedEntry = entry;
    TBeanEditFrame *editor = OpenChildEditor(frame, entry);
    if (!editor)
        return;
    // A click also runs what the check box does when the user clicks it, which setChecked would
    // not emit as clicked. It toggles, so it is made only while the box is unchecked.
    if (auto *kpoEditor = dynamic_cast<TKeoElementWithKpoFrame *>(editor);
        kpoEditor && monthly && !kpoEditor->FMonthly->isChecked())
        kpoEditor->FMonthly->click();
    MainServices().UpdateRecordNavigation();
}

// Runs after the child editor has stored its bean and ties the weighing to the result. The
// weighing is checked in the database first, because someone else may have deleted or used it
// while the editor was open; then the stored records are undone and the user is told.
void TWeightFrame::ChildSaved()
{
    // Saving again in the same editor does nothing more: once the weighing is bound its action is
    // not 0 and CreatedEntry is empty.
    if (!m_weight || m_weight->action != 0 || !CreatedEntry)
        return;
    TDataDao &dao = ConnectedDao();
    const bool deleted = dao.IsWeightDeleted(*m_weight);
    // A deleted weighing is not asked about further; the two cases also get different messages,
    // and only a weighing that still exists is shown again.
    const bool used = !deleted && dao.IsWeightProcessed(*m_weight);
    if (deleted || used) {
        UndoCreated();
        if (!deleted)
            ShowBean(m_weight);
        MainServices().ShowInfo(deleted ? QStringLiteral("Ważenie zostało usunięte w tle. Zmiany NIE zostały zapisane")
                                        : QStringLiteral("Ważenie zostało wykorzystane w tle. Zmiany NIE zostały "
                                                         "zapisane"));
        return;
    }
    if (CreatedFpom) {
        const TKeoElementPtr stored = StoredFpomEntry();
        // The form was stored without the weighing's entry (removed in the
        // editor): nothing binds the weighing.
        if (!stored) {
            CreatedEntry.reset();
            CreatedFpom.reset();
            return;
        }
        CreatedEntry = stored;
    }
    const TKpoPtr kpo = CreatedEntry->kpo.Ptr();
    m_weight->keo_element = CreatedEntry;
    m_weight->kpo = kpo;
    m_weight->kpo_element = nullptr;
    // A monthly KPO gathers several weighings, so the weighing is bound to its own line too. The
    // line is found by date and mass; if the user changed either in the editor, kpo_element stays
    // null.
    if (kpo && kpo->monthly && CreatedLine) {
        // The line as the card's save stored it (the editor worked on copies).
        for (const TKpoElementPtr &line : kpo->elements)
            if (!line->Deleted && line->date == CreatedLine->date && line->mass == CreatedLine->mass)
                m_weight->kpo_element = line;
    }
    // Finds the row that owns CreatedCase under one of its three numbers: case 5 belongs to
    // waKpoTransfer and stores action 4, case 19 to waFpom and stores action 2.
    for (const TWeightActionCase &info : kWeightActionCases)
        if (info.NewCase == CreatedCase || info.NewWithCardCase == CreatedCase || info.AddCase == CreatedCase)
            m_weight->action = info.StoredAction;
    m_weight->company = WorkingContext().CurrentCompany;
    RunInWriteTransaction([&] { dao.SaveWeight(m_weight); });
    CreatedEntry.reset();
    CreatedFpom.reset();
    // Shows the new status, with no more actions on offer and with the button that clears the
    // records.
    ShowBean(m_weight);
    if (OnSaved)
        OnSaved();
}

// Takes back what the child editor has just stored, in one transaction, then closes the editor and
// refreshes the month's weighings. Something made new for the weighing is deleted whole; from a
// KPO or FPOM that was there before only the weighing's part is removed. CreatedEntry must be set,
// and CreatedCase must still be that of the save.
void TWeightFrame::UndoCreated()
{
    TDataDao &dao = ConnectedDao();
    const TKeoElementPtr entry = CreatedEntry;
    // The numbers of the KPO rows for adding to an existing card: waKpoReceipt, waKpoTransfer,
    // waPszok and waPersonTransfer. Number 19 of waFpom is missing, since forms have their own
    // branch; a change in the table has to be repeated here.
    const bool added = CreatedCase == 3 || CreatedCase == 6 || CreatedCase == 11 || CreatedCase == 16;
    const TFpomPtr form = CreatedFpom;
    RunInWriteTransaction([&] {
        const TKpoPtr kpo = entry->kpo.Ptr();
        if (form && form->Id > 0) {
            if (CreatedCase == kWeightActionCases[waFpom].AddCase) {
                // The entry the save added goes, and the form's totals with it.
                if (const TKeoElementPtr stored = StoredFpomEntry()) {
                    // Only marked here: SumFpomItems then works out the form's totals again and
                    // SaveFpom stores both.
                    stored->Deleted = true;
                    SumFpomItems(*form);
                    dao.SaveFpom(form);
                }
            } else {
                dao.DeleteFpom(form->Id);
            }
        } else if (added && kpo && CreatedLine) {
            // Stops at the first line with the weighing's date and mass, so of two equal lines
            // only one goes. The KPO's mass falls by the same amount, and the entry is stored with
            // its KPO changed.
            for (const TKpoElementPtr &line : kpo->elements)
                if (!line->Deleted && line->date == CreatedLine->date && line->mass == CreatedLine->mass) {
                    line->Deleted = true;
                    kpo->mass -= line->mass;
                    break;
                }
            dao.StoreKeoElement(entry);
        } else if (entry->Id > 0) {
            // The lines are marked and saved as deleted before the KPO itself is deleted, and the
            // entry that refers to the KPO goes last.
            if (kpo && kpo->Id > 0) {
                for (const TKpoElementPtr &line : kpo->elements)
                    line->Deleted = true;
                dao.SaveKpo(kpo);
                dao.DeleteKpo(kpo->Id);
            }
            dao.DeleteKeoElement(entry->Id);
        }
    });
    CreatedEntry.reset();
    CreatedFpom.reset();
    MainServices().CloseChildFrame();
    // The cached month is that of the weighing, which need not be the current one.
    ReloadCachedList(clkMonthWeights, WeightDate(*m_weight).date().month());
    if (OnSaved)
        OnSaved();
}

// Clears the weighing's records after the user agrees. The database is asked first, so nothing is
// undone when the link is already gone; in each case, also after a refusal, the weighing is shown
// afresh and OnSaved is called.
void TWeightFrame::DeleteActionBtnClick()
{
    TDataDao &dao = ConnectedDao();
    if (dao.IsWeightProcessed(*m_weight) &&
        MainServices().AskYesNo(
            QStringLiteral("Czy chcesz usunąć dane o ewidencji odpadów powiązane z tym ważeniem?")) == mrYes) {
        RunInWriteTransaction([&] { dao.UndoWeightAction(m_weight); });
        MainServices().ShowInfo(QStringLiteral("Dane zostały usunięte"));
    }
    ShowBean(m_weight);
    if (OnSaved)
        OnSaved();
}
