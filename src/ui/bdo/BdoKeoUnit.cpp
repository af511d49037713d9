// The BDO KEO card: its data, the save locally or in BDO, the card actions
// and the frame's sizes.
#include "BdoKeoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BaseBdoKeoElementUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoKeoDBUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "ProgramUtils.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "WarehouseBFUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kExpandedPanel = 152;
constexpr int kCollapsedPanel = 78;
constexpr int kRowHeight = 26;

const QString kNotLinkedMessage = QStringLiteral("Należy najpierw zsynchronizować KEO");

QLabel *PanelLabel(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    SetTag(label, 1);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton *PanelButton(const QString &caption, QWidget *parent, int width)
{
    auto *button = new QPushButton(caption, parent);
    SetTag(button, 1);
    button->setFixedSize(width, 30);
    return button;
}

int YearOf(const TPeriodPtr &period)
{
    return period ? PeriodYear(*period) : 0;
}

} // namespace

TKeoPtr &CurrentBdoKeoCard()
{
    static TKeoPtr card;
    return card;
}

TBdoKeoFrame::TBdoKeoFrame(QWidget *parent) : TBeanEditFrame(parent)
{
    // The editor base lays its fields out in a column; the card places its own.
    delete MainPanel->layout();
    for (QWidget *unused : {static_cast<QWidget *>(CaptionLabel), static_cast<QWidget *>(TitleLabel),
                            static_cast<QWidget *>(IconCloseBtn), FieldsPanel, static_cast<QWidget *>(CloseBeanBtn)})
        unused->hide();
    BuildCardPanel();
    BuildGrid();
    BuildFooter();
    resize(930, 700);
}

TBdoKeoFrame::~TBdoKeoFrame() = default;

void TBdoKeoFrame::BuildCardPanel()
{
    KeoDataPanel = new QFrame(MainPanel);
    KeoDataPanel->setObjectName(QStringLiteral("KeoDataPanel"));
    SetTag(KeoDataPanel, 4);
    LCaption = PanelLabel(QStringLiteral("Karta ewidencji odpadu"), KeoDataPanel, 10, 8);
    FCaption = PanelLabel(QString(), KeoDataPanel, 215, 8);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    for (QLabel *title : {LCaption, FCaption}) {
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        title->setFont(font);
        title->resize(title == LCaption ? 200 : 150, 26);
    }

    PanelLabel(QStringLiteral("Numer"), KeoDataPanel, 10, 46);
    FNumber = new QLineEdit(KeoDataPanel);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    FNumber->setGeometry(60, 42, 200, 26);
    connect(FNumber, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    PanelLabel(QStringLiteral("Rodzaj odpadu"), KeoDataPanel, 275, 46);
    FCodeDescription = PanelLabel(QString(), KeoDataPanel, 370, 46);
    FCodeDescription->setObjectName(QStringLiteral("FCodeDescription"));
    FBdoSynchronized = new QCheckBox(QStringLiteral("BDO"), KeoDataPanel);
    FBdoSynchronized->setObjectName(QStringLiteral("FBdoSynchronized"));
    FBdoSynchronized->setEnabled(false);
    FBdoSynchronized->resize(60, 26);

    SaveBeanBtn->setParent(KeoDataPanel);
    SaveBeanBtn->setFixedSize(130, 30);
    SaveBeanBtn->show();
    disconnect(SaveBeanBtn, &QPushButton::clicked, this, nullptr);
    connect(SaveBeanBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveBeanBtnClickInBdo(); }); });
    SaveMenu = AddButtonDropDown(SaveBeanBtn);
    SaveLocalMenu = SaveMenu->addAction(QStringLiteral("Zapisz lokalnie"));
    connect(SaveLocalMenu, &QAction::triggered, this, [this] { RunButtonHandler([this] { SaveLocalMenuClick(); }); });
    CancelKeoBtn = PanelButton(QStringLiteral("Anuluj"), KeoDataPanel, 80);
    connect(CancelKeoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CancelKeoBtnClick(); }); });
    SendWaitingToBdoBtn = PanelButton(QStringLiteral("Synchronizuj z BDO..."), KeoDataPanel, 150);
    SendWaitingToBdoBtn->setObjectName(QStringLiteral("SendWaitingToBdoBtn"));
    auto *syncMenu = new QMenu(SendWaitingToBdoBtn);
    RefreshBdoKpoMenu = syncMenu->addAction(QStringLiteral("Pobierz z BDO"));
    UpdateBasicKeoDataMenu = syncMenu->addAction(QStringLiteral("Aktualizuj dane podstawowe"));
    MoveToPreviousPeriodMenu = syncMenu->addAction(QStringLiteral("Przenieś na poprzedni rok"));
    SendWaitingToBdoBtn->setMenu(syncMenu);
    const auto handled = [this](QAction *action, void (TBdoKeoFrame::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
    };
    handled(RefreshBdoKpoMenu, &TBdoKeoFrame::RefreshBdoKpoBtnClick);
    handled(UpdateBasicKeoDataMenu, &TBdoKeoFrame::UpdateBasicKeoDataClick);
    handled(MoveToPreviousPeriodMenu, &TBdoKeoFrame::MoveToPreviousPeriodClick);
    VerifyBtn = PanelButton(QStringLiteral("Weryfikacja"), KeoDataPanel, 100);
    connect(VerifyBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { VerifyBtnClick(); }); });
    CollapseHeaderBtn = new QPushButton(QStringLiteral("mniej..."), KeoDataPanel);
    CollapseHeaderBtn->setObjectName(QStringLiteral("CollapseHeaderBtn"));
    CollapseHeaderBtn->setFlat(true);
    CollapseHeaderBtn->setFixedSize(70, 24);
    connect(CollapseHeaderBtn, &QPushButton::clicked, this, [this] { CollapseHeaderBtnClick(); });

    DataSubPanel = new QFrame(KeoDataPanel);
    DataSubPanel->setObjectName(QStringLiteral("DataSubPanel"));
    DataSubPanel->move(0, kCollapsedPanel);
    PanelLabel(QStringLiteral("Stan otwarcia [Mg]"), DataSubPanel, 10, 10);
    FInitialMass = new QDoubleSpinBox(DataSubPanel);
    FInitialMass->setObjectName(QStringLiteral("FInitialMass"));
    FInitialMass->setDecimals(4);
    FInitialMass->setRange(-1e9, 1e9);
    FInitialMass->setGeometry(135, 6, 110, 26);
    connect(FInitialMass, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // A negative opening stock is no stock.
        if (value < 0) {
            FInitialMass->setValue(0);
            return;
        }
        CheckModified();
    });
    FKpoPriority = new QCheckBox(QStringLiteral("Priorytet KPO"), DataSubPanel);
    FKpoPriority->setObjectName(QStringLiteral("FKpoPriority"));
    FKpoPriority->setGeometry(10, 40, 200, 24);
    connect(FKpoPriority, &QCheckBox::clicked, this, [this] { CheckModified(); });
    ActivityGroup = new QGroupBox(QStringLiteral("Zakres działalności"), DataSubPanel);
    ActivityGroup->setGeometry(260, 0, 220, 68);
    int left = 10;
    for (QCheckBox **flag : {&FProduce, &FCollect, &FRecycle, &FDispose}) {
        static const char *const captions[] = {"W", "Zb", "Od", "Un"};
        *flag = new QCheckBox(QString::fromUtf8(captions[(left - 10) / 52]), ActivityGroup);
        (*flag)->setGeometry(left, 30, 50, 24);
        connect(*flag, &QCheckBox::clicked, this, [this] { CheckModified(); });
        left += 52;
    }
    FIsEx = new QCheckBox(QStringLiteral("Kod ex"), DataSubPanel);
    FIsEx->setObjectName(QStringLiteral("FIsEx"));
    FIsEx->setGeometry(495, 6, 120, 24);
    connect(FIsEx, &QCheckBox::clicked, this, [this] { FIsExClick(); });
    PanelLabel(QStringLiteral("Rodzaj odpadu ex"), DataSubPanel, 495, 44);
    FExDescription = new QLineEdit(DataSubPanel);
    FExDescription->setObjectName(QStringLiteral("FExDescription"));
    FExDescription->setGeometry(610, 40, 105, 26);
    connect(FExDescription, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    PanelLabel(QStringLiteral("Stan KEO\n[Mg]"), DataSubPanel, 725, 2);
    PanelLabel(QStringLiteral("Stan oddział\n[Mg]"), DataSubPanel, 725, 36);
    FKeoStock = PanelLabel(QString(), DataSubPanel, 810, 8);
    FKeoStock->setObjectName(QStringLiteral("FKeoStock"));
    FDepartmentStock = PanelLabel(QString(), DataSubPanel, 810, 42);
    FDepartmentStock->setObjectName(QStringLiteral("FDepartmentStock"));
    for (QLabel *stock : {FKeoStock, FDepartmentStock}) {
        QFont bold = stock->font();
        bold.setBold(true);
        stock->setFont(bold);
        stock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        stock->resize(90, 20);
    }
}

// ---------------------------------------------------------------- life cycle

void TBdoKeoFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
    UpdateButtonCaptions();
}

void TBdoKeoFrame::UpdateButtonCaptions()
{
    TBeanEditFrame::UpdateButtonCaptions();
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
}

void TBdoKeoFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    FKpoPriority->setVisible(Settings().KpoPriority);
    LocalSave = false;
    // The entry editors choose among these; the long list of contractors is
    // read again before the card's first editor opens.
    for (int kind : {clkProducts, clkPlants})
        ReloadCachedList(kind);
    m_contrahentsStale = true;
    SelectedEntry.reset();
    NewEntry.reset();
    ResetFilterRow(*KeoElementListGrid);
    Card = CurrentBdoKeoCard();
    Entries = Card && Card->Id > 0 ? ServiceInstance<TKeoBF>()->ListCardEntries(*Card) : TNewKeoElementList();
    if (TransportDates)
        SortEntries();
    ShowCard();
    if (Card && Card->Id == 0) {
        SetSaveButtonStyle(2);
        Modified = true;
    }
    RegisterEntryHandlers();
    UpdateButtonCaptions();
}

void TBdoKeoFrame::ApplyFrameTheme()
{
    KeoElementListGrid->Header->update();
}

bool TBdoKeoFrame::Linked() const
{
    return Card && Card->bdo_synchronized && Card->bdo_keo;
}

void TBdoKeoFrame::ShowCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    DataSubPanel->setVisible(!collapsed);
    CollapseHeaderBtn->setText(collapsed ? QStringLiteral("więcej...") : QStringLiteral("mniej..."));
    KeoDataPanel->resize(KeoDataPanel->width(), collapsed ? kCollapsedPanel : kExpandedPanel);
    AdjustHeight();
}

void TBdoKeoFrame::ShowCard()
{
    m_filling = true;
    const TKeo *card = Card.get();
    const bool stored = card && card->Id != 0;
    const bool linked = Linked();
    const TBdoKeo *bdo = linked ? card->bdo_keo.get() : nullptr;
    ShowCollapsed(stored);
    FNumber->blockSignals(true);
    FNumber->setText(!stored ? QString() : bdo ? bdo->number.text() : card->number.text());
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    FNumber->setReadOnly(linked);
    FNumber->blockSignals(false);
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    FCaption->setText(code ? code->code.text() : QString());
    FCaption->setToolTip(code ? code->DescriptionForPeriod(card->period.get()) : QString());
    const QString description = code ? code->description_2015 : QString();
    FCodeDescription->setToolTip(description);
    FCodeDescription->setText(
        FCodeDescription->fontMetrics().elidedText(description, Qt::ElideRight, FCodeDescription->width()));
    FBdoSynchronized->setChecked(linked);
    FBdoSynchronized->setToolTip(card ? QStringLiteral("Identyfikator BDO: ") + card->bdo_id : QString());
    FInitialMass->blockSignals(true);
    FInitialMass->setValue(card ? card->initial_mass : 0);
    FInitialMass->blockSignals(false);
    ShowActivityFlags();
    FIsEx->setChecked(bdo ? bdo->is_ex : card && card->is_ex);
    FIsEx->setEnabled(!linked);
    FExDescription->blockSignals(true);
    FExDescription->setText(bdo ? bdo->ex_description : card ? card->ex_description : QString());
    FExDescription->blockSignals(false);
    FExDescription->setEnabled(FIsEx->isChecked());
    FKpoPriority->setChecked(bdo && bdo->kpo_priority);
    SendWaitingToBdoBtn->setVisible(linked);
    MoveToPreviousPeriodMenu->setVisible(bdo && bdo->is_ex);
    UpdateAddButtons();
    m_filling = false;
    FillEntryGrid();
    SelectEntry(nullptr);
    Modified = false;
    SetSaveButtonStyle(1);
    LayoutHeaderButtons();
}

void TBdoKeoFrame::ShowActivityFlags()
{
    const TKeo *card = Card.get();
    const TBdoKeo *bdo = Linked() ? card->bdo_keo.get() : nullptr;
    FProduce->setChecked(bdo ? bdo->produce : card && card->produce);
    FCollect->setChecked(bdo ? bdo->collect : card && card->collect);
    FRecycle->setChecked(bdo ? bdo->recycle : card && card->recycle);
    FDispose->setChecked(bdo ? bdo->dispose : card && card->dispose);
}

void TBdoKeoFrame::RefreshStocks()
{
    double keoStock = 0;
    double departmentStock = 0;
    if (Card && Card->period) {
        keoStock = Card->initial_mass + (Card->Id > 0 ? ServiceInstance<TKeoBF>()->CardBalance(*Card) : 0);
        const TWorkingContext &context = WorkingContext();
        departmentStock = ServiceInstance<TWarehouseBF>()->WasteCodeStockAt(
            context.CurrentDepartment, Card->wastecode,
            TodayWithinPeriod(PeriodSpanOf(*Card->period, context.CurrentSemester)));
    }
    FKeoStock->setText(FormatGridNumber(keoStock, 4));
    FDepartmentStock->setText(FormatGridNumber(departmentStock, 4));
}

void TBdoKeoFrame::ReloadEntries()
{
    Entries = Card && Card->Id > 0 ? ServiceInstance<TKeoBF>()->ListCardEntries(*Card) : TNewKeoElementList();
    if (TransportDates)
        SortEntries();
    const int selected = SelectedEntry ? SelectedEntry->Id : -1;
    FillEntryGrid();
    TNewKeoElementPtr again;
    for (const TNewKeoElementPtr &entry : Entries)
        if (entry->Id == selected)
            again = entry;
    SelectEntry(again);
}

// ---------------------------------------------------------------- save

bool TBdoKeoFrame::HasChanges()
{
    if (!Card || m_filling)
        return false;
    const auto massDiffers = [this](double stored) { return std::abs(FInitialMass->value() - stored) >= 0.00001; };
    if (Linked()) {
        const TBdoKeo &bdo = *Card->bdo_keo;
        return FProduce->isChecked() != bdo.produce || FCollect->isChecked() != bdo.collect ||
               FRecycle->isChecked() != bdo.recycle || FDispose->isChecked() != bdo.dispose ||
               FIsEx->isChecked() != bdo.is_ex || FExDescription->text().trimmed() != bdo.ex_description.trimmed() ||
               FKpoPriority->isChecked() != bdo.kpo_priority || massDiffers(bdo.mass);
    }
    return FNumber->text().trimmed() != Card->number.text() || FProduce->isChecked() != Card->produce ||
           FCollect->isChecked() != Card->collect || FRecycle->isChecked() != Card->recycle ||
           FDispose->isChecked() != Card->dispose || FIsEx->isChecked() != Card->is_ex ||
           FExDescription->text().trimmed() != Card->ex_description.trimmed() || massDiffers(Card->initial_mass);
}

bool TBdoKeoFrame::ValidateInput()
{
    if (!Card)
        return false;
    MarkError(nullptr);
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    // BDO takes new cards of the current year only.
    if (!Linked() && !LocalSave && YearOf(Card->period) != QDate::currentDate().year())
        return refuse(nullptr, QStringLiteral("Karty w BDO można zakładać tylko w bieżącym roku.<br>BDO nie pozwala "
                                              "na zakładanie kart na poprzednie lub przyszłe lata.<br>Można zapisać "
                                              "KEO lokalnie"));
    const QString number = FNumber->text().trimmed();
    // Only a new card may leave the number to the numbering; blanks are no number.
    if (number.isEmpty() && (Card->Id != 0 || !FNumber->text().isEmpty()))
        return refuse(FNumber, QStringLiteral("Należy wprowadzić numer karty"));
    if (!Linked() && !IsKeoNumberFree(number, Card.get()))
        return refuse(FNumber, QStringLiteral("Karta z podanym numerem już istnieje"));
    if (FIsEx->isChecked() && FExDescription->text().trimmed().isEmpty())
        return refuse(FExDescription, QStringLiteral("Należy wprowadzić rodzaj kodu ex"));
    if (!FProduce->isChecked() && !FCollect->isChecked() && !FRecycle->isChecked() && !FDispose->isChecked())
        return refuse(ActivityGroup, QStringLiteral("Należy zaznaczyć rodzaj działalności"));
    return true;
}

void TBdoKeoFrame::SaveBeanBtnClickInBdo()
{
    LocalSave = false;
    SaveBeanBtnClick();
    // What BDO refused is still typed and not stored.
    CheckModified();
}

void TBdoKeoFrame::SaveLocalMenuClick()
{
    if (Linked()) {
        MainServices().ShowInfo(QStringLiteral("Zapis lokalny nie jest dostępny dla KEO zapisanej w BDO"));
        return;
    }
    LocalSave = true;
    try {
        SaveBeanBtnClick();
    } catch (...) {
        LocalSave = false;
        throw;
    }
    LocalSave = false;
}

void TBdoKeoFrame::SaveBean()
{
    if (FNumber->text().isEmpty()) {
        FNumber->setText(ProposeDocumentNumber(dkKeo, Card->wastecode, nullptr));
        // Another workstation may have taken the number meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            FNumber->setText(fresh);
    }
    FNumber->setPlaceholderText(QString());
    const QString exDescription = FIsEx->isChecked() ? FExDescription->text().trimmed() : QString();
    if (Linked()) {
        // The typed values go to BDO on a copy: the card and its BDO card,
        // which other screens show, take them only once BDO did.
        auto edited = std::make_shared<TBdoKeo>(*Card->bdo_keo);
        edited->number = FNumber->text().trimmed().left(100);
        edited->produce = FProduce->isChecked();
        edited->collect = FCollect->isChecked();
        edited->recycle = FRecycle->isChecked();
        edited->dispose = FDispose->isChecked();
        edited->is_ex = FIsEx->isChecked();
        edited->mass = FInitialMass->value();
        edited->ex_description = exDescription;
        edited->kpo_priority = FKpoPriority->isChecked();
        if (!BdoApiKeoBFInstance().UpdateKeoInBdo(edited)) {
            MainServices().ShowInfo(QStringLiteral("Wystąpił błąd podczas aktualizacji KEO w BDO"));
            return;
        }
        *Card->bdo_keo = *edited;
        const double initialMass = Card->initial_mass;
        const QString bdoId = Card->bdo_id;
        Card->initial_mass = edited->mass;
        if (Card->bdo_id.isEmpty())
            Card->bdo_id = edited->bdo_id;
        try {
            ServiceInstance<TKeoBF>()->StoreKeo(Card);
        } catch (...) {
            Card->initial_mass = initialMass;
            Card->bdo_id = bdoId;
            throw;
        }
        Saved = true;
        MainServices().ShowToast(kSavedMessage);
    } else {
        // A store that fails leaves the card as it was.
        const TKeo before = *Card;
        Card->number = FNumber->text().trimmed();
        Card->produce = FProduce->isChecked();
        Card->collect = FCollect->isChecked();
        Card->recycle = FRecycle->isChecked();
        Card->dispose = FDispose->isChecked();
        Card->is_ex = FIsEx->isChecked();
        Card->ex_description = exDescription;
        Card->initial_mass = FInitialMass->value();
        const bool added = Card->Id <= 0;
        try {
            ServiceInstance<TKeoBF>()->StoreKeo(Card);
        } catch (...) {
            const int id = Card->Id;
            *Card = before;
            Card->Id = id;
            throw;
        }
        // Listed only once stored: the list and the number check see it.
        if (added)
            AppendBean(CachedList<TKeo>(clkKeoCards), Card);
        Saved = true;
        if (LocalSave) {
            MainServices().ShowToast(kSavedMessage);
        } else if (BdoApiKeoBFInstance().CreateKeoInBdo(Card)) {
            MainServices().ShowToast(kSavedMessage);
        } else {
            MainServices().ShowInfo(QStringLiteral("Wystąpił błąd podczas tworzenia KEO w BDO"));
        }
    }
    const bool linked = Linked();
    m_filling = true;
    FNumber->blockSignals(true);
    FNumber->setText(linked ? Card->bdo_keo->number.text() : Card->number.text());
    FNumber->setReadOnly(linked);
    FNumber->blockSignals(false);
    FBdoSynchronized->setChecked(linked);
    FBdoSynchronized->setToolTip(QStringLiteral("Identyfikator BDO: ") + Card->bdo_id);
    FIsEx->setEnabled(!linked);
    SendWaitingToBdoBtn->setVisible(linked);
    MoveToPreviousPeriodMenu->setVisible(linked && Card->bdo_keo->is_ex);
    m_filling = false;
    LayoutHeaderButtons();
    RefreshStocks();
}

void TBdoKeoFrame::CancelKeoBtnClick()
{
    if (!Card)
        return;
    ShowActivityFlags();
    SetSaveButtonStyle(1);
    Modified = false;
}

void TBdoKeoFrame::CollapseHeaderBtnClick()
{
    ShowCollapsed(!m_collapsed);
}

void TBdoKeoFrame::FIsExClick()
{
    FExDescription->setEnabled(FIsEx->isChecked());
    CheckModified();
}

// ---------------------------------------------------------------- card actions

void TBdoKeoFrame::UpdateBasicKeoDataClick()
{
    if (!Linked()) {
        MainServices().ShowInfo(kNotLinkedMessage);
        return;
    }
    const TActionResult result = BdoApiKeoBFInstance().RefreshKeoFromBdo(Card->bdo_keo);
    if (!result.Success) {
        if (!result.Message.isEmpty())
            MainServices().ShowInfo(result.Message);
        return;
    }
    const double initialMass = Card->initial_mass;
    const TWasteCodePtr code = Card->wastecode;
    Card->initial_mass = Card->bdo_keo->mass;
    if (Card->bdo_keo->wastecode)
        Card->wastecode = Card->bdo_keo->wastecode;
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(Card);
    } catch (...) {
        Card->initial_mass = initialMass;
        Card->wastecode = code;
        throw;
    }
    m_filling = true;
    ShowActivityFlags();
    const TWasteCode *wasteCode = Card->wastecode.get();
    FCaption->setText(wasteCode ? wasteCode->code.text() : QString());
    FCaption->setToolTip(wasteCode ? wasteCode->DescriptionForPeriod(Card->period.get()) : QString());
    FCodeDescription->setToolTip(wasteCode ? wasteCode->description_2015 : QString());
    FCodeDescription->setText(FCodeDescription->fontMetrics().elidedText(FCodeDescription->toolTip(), Qt::ElideRight,
                                                                         FCodeDescription->width()));
    FInitialMass->blockSignals(true);
    FInitialMass->setValue(Card->initial_mass);
    FInitialMass->blockSignals(false);
    m_filling = false;
    Modified = false;
    SetSaveButtonStyle(1);
    RefreshStocks();
}

void TBdoKeoFrame::MoveToPreviousPeriodClick()
{
    if (!Linked())
        return;
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno przenieść KEO na poprzedni rok?")) != mrYes)
        return;
    const int year = YearOf(Card->period) - 1;
    TPeriodPtr previous;
    for (const TPeriodPtr &period : CachedPeriodList())
        if (PeriodYear(*period) == year)
            previous = period;
    // A card needs a period to be kept in.
    if (!previous) {
        MainServices().ShowInfo(QStringLiteral("Nie przeniesiono KEO: w programie brak okresu %1.").arg(year));
        return;
    }
    const TPeriodPtr period = Card->period;
    const TPeriodPtr bdoPeriod = Card->bdo_keo->period;
    Card->period = previous;
    Card->bdo_keo->period = previous;
    try {
        RunInWriteTransaction([&] {
            KeoDBInstance()->MoveKeoToPeriod(*Card);
            TBdoKeoDB().MoveBdoKeoToPeriod(*Card->bdo_keo);
        });
    } catch (...) {
        Card->period = period;
        Card->bdo_keo->period = bdoPeriod;
        throw;
    }
    // Another year's card: the period's list no longer holds it.
    std::erase(CachedList<TKeo>(clkKeoCards), Card);
    MainServices().ShowToast(kSavedMessage);
}

void TBdoKeoFrame::RefreshBdoKpoBtnClick()
{
    if (Card)
        OpenKeoEntryDownload({Card}, [this] { ReloadEntries(); });
}

void TBdoKeoFrame::VerifyBtnClick()
{
    if (Card)
        VerifyKeoCardOnScreen(Card);
}

void TBdoKeoFrame::PrintKeoButton2Click()
{
    if (!Card)
        return;
    if (!Linked()) {
        MainServices().ShowInfo(kNotLinkedMessage);
        return;
    }
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog"));
    // Cancelled: nothing is downloaded, and never into a folder not chosen.
    if (folder.isEmpty())
        return;
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return;
    // A failure was told with its reason by the download.
    if (TBdoRestDocumentService().SaveKeoPrintoutPdf(Card->bdo_id, Card->EffectiveNumber(), token))
        MainServices().ShowInfo(QStringLiteral("Dokumenty zostały zapisane w podanej lokalizacji"));
}

void TBdoKeoFrame::PrintLocalBtnClick()
{
    if (!Card)
        return;
    OpenOneKeoCardPrint(Card);
}

void TBdoKeoFrame::KeoBackButtonClick()
{
    // The leave question of a modified card (a new one is) comes first.
    if (IsModified())
        MainServices().SwitchMainPanel(fnBdoKeoListFrame);
    else
        MainServices().OpenMainPanel(fnBdoKeoListFrame);
}

// ---------------------------------------------------------------- sizes

void TBdoKeoFrame::LayoutHeaderButtons()
{
    const int right = KeoDataPanel->width() - 10;
    int x = right - VerifyBtn->width();
    VerifyBtn->move(x, 4);
    if (!SendWaitingToBdoBtn->isHidden()) {
        x -= SendWaitingToBdoBtn->width() + 8;
        SendWaitingToBdoBtn->move(x, 4);
    }
    x -= CancelKeoBtn->width() + 8;
    CancelKeoBtn->move(x, 4);
    x -= SaveBeanBtn->width() + 8;
    SaveBeanBtn->move(x, 4);
    CollapseHeaderBtn->move(right - CollapseHeaderBtn->width(), 44);
    FBdoSynchronized->move(CollapseHeaderBtn->x() - FBdoSynchronized->width() - 10, 42);
    FCodeDescription->resize(std::max(50, FBdoSynchronized->x() - 10 - FCodeDescription->x()), 20);
    FCodeDescription->setText(FCodeDescription->fontMetrics().elidedText(FCodeDescription->toolTip(), Qt::ElideRight,
                                                                         FCodeDescription->width()));
}

void TBdoKeoFrame::AdjustWidth()
{
    TBeanEditFrame::AdjustWidth();
    ApplyWidthMode();
}

void TBdoKeoFrame::AdjustHeight()
{
    TBeanEditFrame::AdjustHeight();
    const int panelHeight = m_collapsed ? kCollapsedPanel : kExpandedPanel;
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    // The rows the height leaves under the card's data, over the balance,
    // the footer and the buttons; a few stay in sight on a small screen.
    const int rows = std::max(3, (parentHeight - (panelHeight + 5 * kRowHeight + 170)) / kRowHeight);
    TBeanGrid &grid = *KeoElementListGrid;
    // Five row heights hold the two header rows, the filter row and the sum row.
    const int gridHeight = (rows + 5) * kRowHeight + 5;
    grid.setGeometry(10, 10 + panelHeight + 5, grid.width(), gridHeight);
    const int gridBottom = grid.y() + grid.height();
    const int expandTop = grid.y() + std::max(0, (grid.height() - 200) / 2 - 20);
    ExpandGridBtn->move(grid.x() + grid.width(), expandTop);
    CollapseGridBtn->move(grid.x() + grid.width(), expandTop + 120);
    LBilans->move(grid.x() + grid.width() - 260, gridBottom + 4);
    FBilans->move(grid.x() + grid.width() - 120, gridBottom + 4);
    FooterGB->move(10, gridBottom + 28);
    const int buttonsTop = FooterGB->y() + FooterGB->height() + 22 - 16;
    for (QPushButton *button : {PrintKeoButton2, ExportButton, KeoBackButton})
        button->move(button->x(), buttonsTop);
    resize(width(), buttonsTop + 40);
}
