/*
 * Provides one editing form for register entries about waste given to or received from a party
 * without a transfer card, shaped by a TBdoKeoPartyKind. The constructor builds just the fields
 * the kind asks for, and later code tests the field pointers to learn which exist. ShowBean fills
 * the choices and shows an entry, ValidateInput refuses bad input, and SaveBean writes an edited
 * copy with its BDO record and passes it to StoreOrSendEntry. The chosen equipment group and the
 * list of recovery decrees are held in m_zseie and m_decrees between these calls. The four small
 * classes at the end only supply the kind's values.
 */
#include "BdoKeoElementExemptUnits.h"

#include "BdoKeoBFUnit.h"
#include "BdoKeoElementFields.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ZseieChoiseUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Each field comes with functions to load it, store it and tell whether it differs from the entry.
// The kind is kept in Kind because saving needs it again.
TBdoKeoElementPartyFrame::TBdoKeoElementPartyFrame(const TBdoKeoPartyKind &kind) : Kind(kind)
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(Kind.Title);
    const auto changed = [this] { CheckModified(); };
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    FDate->setObjectName(QStringLiteral("FDate"));
    // Only the day is edited and the entry's time of day is kept: an entry of 5 March 14:30 moved
    // to 7 March is stored as 7 March 14:30. The comparison ignores the time for the same reason.
    AddCustomField(
        QStringLiteral("Data"), FDate, false,
        [this](const TBean &bean) { SetDateEditValue(FDate, Of(bean).date.date()); },
        [this](TBean &bean) { Of(bean).date = QDateTime(DateEditValue(FDate), Of(bean).date.time()); },
        [this](const TBean &bean) { return DateEditValue(FDate) != Of(bean).date.date(); });
    // The kind decides which pair of masses the two fields are bound to, so a received entry never
    // has its given masses edited here, nor the reverse.
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"),
                           Kind.Received ? &TNewKeoElement::received_mass : &TNewKeoElement::given_mass, 4);
    FDryMass = AddNumberField(QStringLiteral("Sucha masa [Mg]"),
                              Kind.Received ? &TNewKeoElement::dry_received_mass : &TNewKeoElement::dry_given_mass, 4);
    for (QDoubleSpinBox *mass : {FMass, FDryMass}) {
        mass->setMinimum(0); // a negative mass typed becomes 0
        mass->setObjectName(mass == FMass ? QStringLiteral("FMass") : QStringLiteral("FDryMass"));
    }
    FComment = AddMemoField(Kind.Keok ? QStringLiteral("Uwagi") : QStringLiteral("Informacje dodatkowe"),
                            &TNewKeoElement::comment);
    // These are the fields SaveBean also copies to the BDO record. The dry mass is not copied
    // there and stays unmarked.
    for (QWidget *field : {static_cast<QWidget *>(FDate), static_cast<QWidget *>(FMass), AsWidget(FComment)})
        MarkBdoField(field);

    if (Kind.Commune) {
        FCommune = new QComboBox(FieldsPanel);
        AddCustomField(
            QStringLiteral("Gmina"), FCommune, false,
            [this](const TBean &bean) { FillCommuneChoice(FCommune, Of(bean).commune); },
            [this](TBean &bean) { Of(bean).commune = ChosenCommuneOf(FCommune); },
            [this](const TBean &bean) { return IdOf(ChosenCommuneOf(FCommune)) != IdOf(Of(bean).commune); });
        connect(FCommune, &QComboBox::activated, this, changed);
    }
    if (Kind.Zseie) {
        ZseieGB = new QWidget(FieldsPanel);
        auto *row = new QHBoxLayout(ZseieGB);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QStringLiteral("Grupa:"), ZseieGB));
        FZseieGroup = NewValueLabel(ZseieGB);
        row->addWidget(FZseieGroup);
        FSearchZseie = new TLookupEdit(QStringLiteral("szukaj po grupie sprzętu..."), ZseieGB);
        row->addWidget(FSearchZseie, 1);
        ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), ZseieGB);
        row->addWidget(ChooseZseieBtn);
        ClearZseie = new QToolButton(ZseieGB);
        ClearZseie->setText(QStringLiteral("X"));
        ClearZseie->setToolTip(QStringLiteral("Wyczyść grupę i rodzaj ZSEiE"));
        row->addWidget(ClearZseie);
        // No widget in this row holds the chosen group, so m_zseie carries it from loading to
        // storing. Groups are compared by id, so another object of the same group is no change.
        AddCustomField(
            QStringLiteral("ZSEiE"), ZseieGB, false,
            [this](const TBean &bean) {
                m_zseie = Of(bean).zseie;
                ShowZseie();
            },
            [this](TBean &bean) { Of(bean).zseie = m_zseie; },
            [this](const TBean &bean) { return IdOf(m_zseie) != IdOf(Of(bean).zseie); });
        // The search text is cleared once a group is taken, since FZseieGroup shows the choice and
        // the box is only for finding one.
        FSearchZseie->Chosen = [this](const TBeanPtr &bean) {
            TakeZseie(std::static_pointer_cast<TZseie>(bean));
            FSearchZseie->clear();
        };
        connect(ChooseZseieBtn, &QPushButton::clicked, this,
                [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
        connect(ClearZseie, &QToolButton::clicked, this, [this] { ClearZseieClick(); });
    }
    if (Kind.Installation) {
        FBdoPlantName = AddTextField(QStringLiteral("Nazwa instalacji w BDO"), &TNewKeoElement::plant_name);
    }
    if (Kind.RecoveryMethod) {
        FDecree = new QComboBox(FieldsPanel);
        FDecree->setObjectName(QStringLiteral("FDecree"));
        // Loading does nothing here because ShowBean fills and selects the combo itself. Storing
        // sets the decree and its recovery method together, so they cannot drift apart; without a
        // decree both become null.
        AddCustomField(
            QStringLiteral("Metoda odzysku"), FDecree, false, [](const TBean &) {},
            [this](TBean &bean) {
                Of(bean).decree = ComboBean(FDecree, m_decrees);
                Of(bean).recycling_method = Of(bean).decree ? Of(bean).decree->recycling_method : nullptr;
            },
            [this](const TBean &bean) { return IdOf(ComboBean(FDecree, m_decrees)) != IdOf(Of(bean).decree); });
        connect(FDecree, &QComboBox::activated, this, changed);
    }
    AddStateFields();
    resize(600, 480);
}

void TBdoKeoElementPartyFrame::ResetFrame()
{
    TBaseBdoKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // The catalogue is put into the search box only while that box is empty, so later resets skip
    // the work. Its year is the number in the current period's name, such as 2024, or 0 when there
    // is no period.
    if (FSearchZseie && FSearchZseie->Beans().empty()) {
        const TPeriodPtr &period = WorkingContext().CurrentPeriod;
        const TZseieList catalogue = ZseieCatalogueForYear(period ? period->period_name.text().toInt() : 0);
        FSearchZseie->SetBeans(TBeanList(catalogue.begin(), catalogue.end()));
    }
}

void TBdoKeoElementPartyFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TNewKeoElement>(bean);
    const TWasteCodePtr code = entry ? EntryWasteCode(*entry) : nullptr;
    // The decree combo must be ready before the base class shows the entry, as the field's own
    // load function is empty and its comparison reads m_decrees.
    if (FDecree && code) {
        if (!code->Loaded)
            ContextServices().LoadWasteCodeDecrees(*code);
        m_decrees = code->list_decrees;
        const TKeoPtr card = EntryCard(*entry);
        PopulateDecreeCombo(FDecree, m_decrees, entry->decree.get(), card ? card->period.get() : nullptr);
    }
    TBaseBdoKeoElementFrame::ShowBean(bean);
    // The entry is read back after the base call and may be null, in which case the state below is
    // left alone.
    const TNewKeoElementPtr shown = Bean();
    if (!shown)
        return;
    OwnFreshBdoRecord(*shown);
    // The waste code decides what applies: dry mass and equipment group are hidden, and the
    // commune disabled, when the code does not call for them or there is no code.
    SetFieldVisible(FDryMass, code && code->dry_mass);
    if (ZseieGB)
        SetFieldVisible(ZseieGB, code && code->zseie);
    if (FCommune)
        FCommune->setEnabled(code && code->communal);
    ShowEntryState(*shown);
    // Filling the widgets is not an edit by the user, so the flag is cleared after the last of
    // them is set.
    Modified = false;
    SetSaveButtonStyle(shown->Id == 0 ? 2 : 1);
}

bool TBdoKeoElementPartyFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    // The field's minimum is 0, so testing for exactly 0 is enough to refuse every mass that is
    // not positive.
    if (NumberEditValue(FMass) == 0)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (DateEditValue(FDate) > QDate::currentDate())
        return refuse(QStringLiteral("Można wprowadzić tylko aktualną lub przeszłą datę"));
    if (FDecree && !ComboBean(FDecree, m_decrees))
        return refuse(QStringLiteral("Należy wybrać metodę odzysku"));
    // A linked card is needed only for sending; with SaveLocally the entry passes without one. The
    // checks stop at the first refusal, so the user sees one message at a time.
    if (!SaveLocally && !EntryCardLinked(*Bean()))
        return refuse(QStringLiteral("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
    return true;
}

void TBdoKeoElementPartyFrame::SaveBean()
{
    // Editing a copy leaves the shown entry as it was until the save is handed over. Whether the
    // entry is new is noted now, from the id it had before storing.
    auto edited = std::make_shared<TNewKeoElement>(*Bean());
    const bool added = edited->Id <= 0;
    StoreFields(*edited);
    edited->type = Kind.EntryKind;
    edited->comment = MemoStoreText(FComment, 255);
    if (FBdoPlantName)
        edited->plant_name = edited->plant_name.text().trimmed();
    // The copied entry still points to the same BDO record as the shown one, so this call comes
    // before the record's fields are written below.
    OwnBdoRecord(*edited);
    // A record is made only when the entry is to be sent and has none; a local save does not
    // create one. The values fixed by the kind are set just at this point, so an existing record
    // keeps its own.
    if (!SaveLocally && !EntryBdoRecord(*edited)) {
        std::shared_ptr<TBdoRegisterEntry> record;
        if (Kind.Keok)
            record = edited->bdo_keok_element = std::make_shared<TBdoKeokElement>();
        else
            record = edited->bdo_keo_element = std::make_shared<TBdoKeoElement>();
        record->element_type = Kind.ElementType;
        record->processing_type = -1; // no process
        (Kind.Received ? record->collected_type : record->given_type) = Kind.Way;
    }
    // An existing record is refreshed on local saves too, so that it agrees with the entry. It
    // takes the date without the time, and the received or given mass according to the kind;
    // without a card its card id is empty.
    if (TBdoRegisterEntry *record = EntryBdoRecord(*edited)) {
        const TKeoPtr card = EntryCard(*edited);
        const QString cardId = card ? card->bdo_id : QString();
        if (edited->bdo_keok_element)
            edited->bdo_keok_element->keok_id = cardId;
        else
            edited->bdo_keo_element->keo_id = cardId;
        record->date = edited->date.date();
        record->mass = Kind.Received ? edited->received_mass : edited->given_mass;
        SetEntryBdoRecordInfo(*edited, edited->comment.text());
        if (FBdoPlantName)
            record->plant = edited->plant_name.text();
    }
    StoreOrSendEntry(edited, added);
}

void TBdoKeoElementPartyFrame::ShowZseie()
{
    DisplayZseieGroupCodes(FZseieGroup, nullptr, m_zseie.get());
    ClearZseie->setVisible(m_zseie != nullptr);
}

// The search box, the chooser and the clear button all end here. CheckModified has to be called by
// hand because changing m_zseie raises no widget signal.
void TBdoKeoElementPartyFrame::TakeZseie(const TZseiePtr &zseie)
{
    m_zseie = zseie;
    ShowZseie();
    CheckModified();
}

void TBdoKeoElementPartyFrame::ChooseZseieBtnClick()
{
    const TNewKeoElementPtr entry = Bean();
    // The chooser is given the entry's waste code, or null when no entry is shown, before it
    // opens.
    AssignZseieChoiseStockCode(entry ? EntryWasteCode(*entry) : nullptr);
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
        ZseieChoiceCallback() = nullptr;
        MainServices().CloseChildFrame();
        TakeZseie(zseie);
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

void TBdoKeoElementPartyFrame::ClearZseieClick()
{
    // Clearing is a choice of no group: it hides the clear button and counts as an edit, and the
    // entry loses its group when saved.
    TakeZseie(nullptr);
}

// The values are matched by position, so they must stay in the order TBdoKeoPartyKind takes them.
TBdoKeoElementPersonGivenFrame::TBdoKeoElementPersonGivenFrame()
    : TBdoKeoElementPartyFrame(
          {8, QStringLiteral("Odpady przekazane osobie fizycznej"), false, 1, 4, false, false, false, true})
{}

TBdoKeoElementExemptGivenFrame::TBdoKeoElementExemptGivenFrame()
    : TBdoKeoElementPartyFrame(
          {22, QStringLiteral("Odpady przekazane zw. z ewidencji"), false, 1, 3, false, true, false, false})
{}

TBdoKeoElementExemptCollectedFrame::TBdoKeoElementExemptCollectedFrame()
    : TBdoKeoElementPartyFrame(
          {2, QStringLiteral("Odpady przyjęte od zw. z ewidencji"), true, 3, 3, true, true, true, false})
{}

// Shares the title and the entry kind 2 with the frame above, but passes a tenth value that the
// other three leave at its default.
TBdoKeokElementExemptCollectedFrame::TBdoKeokElementExemptCollectedFrame()
    : TBdoKeoElementPartyFrame(
          {2, QStringLiteral("Odpady przyjęte od zw. z ewidencji"), true, 3, 2, false, true, false, false, true})
{}
