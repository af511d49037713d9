/*
 * Lists, edits and saves the register entries of waste that leaves or enters the country, with one
 * bool choosing the direction in both frames. The list fetches its rows from the KEO service and
 * prepares the blank entry for adding. The editor fills its fields from Bean(), compares them with
 * it, and on saving writes them to a copy that is either stored locally or passed to the function
 * behind AbroadEntrySender(). Combo choices are positions in cached lists, so the lists and combos
 * have to be filled before a value is selected or read back.
 */
#include "WasteAbroadUnit.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoCardListUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoListExportUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

namespace {

// Limit in characters for the notes: it is given to the memo field and applied again as a cut in
// SaveBean.
constexpr int CommentWidth = 200;

double EntryMass(const TNewKeoElement &entry, bool exports)
{
    // An entry has two mass fields and the direction decides which one counts. SaveBean writes by
    // the same rule, so the two have to change together.
    return exports ? entry.given_mass : entry.received_mass;
}

QString CountryName(const TNewKeoElement &entry)
{
    return entry.abroad && entry.abroad->country ? QString(entry.abroad->country->name) : QString();
}

// The commune of the BDO KEOK card linked to the entry's card.
QString KeokCommune(const TNewKeoElement &entry)
{
    if (!entry.keo || !entry.keo->bdo_keok)
        return {};
    // The cached card is preferred, and the object hanging on the entry serves only when the cache
    // has no card with that Id.
    TBdoKeokPtr keok = LookupCachedBean<TBdoKeok>(clkBdoKeoks, entry.keo->bdo_keok->Id);
    if (!keok)
        keok = entry.keo->bdo_keok;
    return keok->commune ? keok->commune->GetDisplayName() : QString();
}

// A text as stored: trimmed, without line feeds.
QString StoredText(const QString &text)
{
    // Line feeds are dropped, not turned into spaces, so "a\nb" becomes "ab". HasChanges passes
    // both the memo and the stored comment through here, so a difference in line feeds or outer
    // blanks alone does not count as a change.
    QString stored = text.trimmed();
    stored.remove(QLatin1Char('\n'));
    return stored.trimmed();
}

QString StoredText(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

} // namespace

std::function<TActionResult(const TNewKeoElementPtr &)> &AbroadEntrySender()
{
    // The function object is created on the first call and returned by reference, so assigning to
    // the result replaces the sender for every later save in the program.
    static std::function<TActionResult(const TNewKeoElementPtr &)> sender = [](const TNewKeoElementPtr &entry) {
        return BdoApiKeoBFInstance().SaveAndSendEntry(entry);
    };
    return sender;
}

// ================================================================ the lists

TWasteAbroadListFrame::TWasteAbroadListFrame(bool exports) : Exports(exports)
{
    // The editor opened from the list has to be of the same direction, because the direction picks
    // the mass field and the entry type.
    SetEditorPanel(exports ? fnWasteExportFrame : fnWasteImportFrame);
    ExcellExportBtn = new QPushButton(QStringLiteral("Export"), MainPanel);
    ExcellExportBtn->setObjectName(QStringLiteral("ExcellExportBtn"));
    SetTag(ExcellExportBtn, 1);
    ExcellExportBtn->resize(80, 30);
    connect(ExcellExportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ExcellExportBtnClick(); }); });
}

void TWasteAbroadListFrame::InitFrame()
{
    TBeanListFrameOf<TNewKeoElement>::InitFrame();
    // The entries go with their cards or from BDO, never from here.
    DeleteBeanBtn->hide();
}

void TWasteAbroadListFrame::InitColumns()
{
    const bool exports = Exports;
    SetCaption(exports ? QStringLiteral("Wywóz poza RP") : QStringLiteral("Przywóz do RP"));
    TColumnConfigArray columns = {RowNumberColumn(QStringLiteral("Lp."), 30),
                                  Date(
                                      QStringLiteral("Data"), 80, [](const TNewKeoElement &e) { return e.date; }, false)
                                      .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                                  Text(QStringLiteral("Kod odpadu"), 90, [](const TNewKeoElement &e) {
                                      return e.keo && e.keo->wastecode ? QString(e.keo->wastecode->code) : QString();
                                  }).Filter(edNormal)};
    // This column exists for exports only and moves the mass from position 3 to position 4 (row
    // number 0, date 1, code 2, card 3, mass 4). ExcellExportBtnClick names the date and mass
    // columns by these positions, so adding or moving a column here means changing them there.
    if (exports)
        columns.push_back(Text(QStringLiteral("Karta ewidencji"), 120, [](const TNewKeoElement &e) {
                              return e.keo ? e.keo->EffectiveNumber() : QString();
                          }).Filter(edNormal));
    columns.push_back(Number(QStringLiteral("Masa [Mg]"), 80, 4, [exports](const TNewKeoElement &e) {
                          return EntryMass(e, exports);
                      }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }));
    columns.push_back(Text(QStringLiteral("Państwo"), 140, CountryName).Filter(edNormal));
    if (exports)
        columns.push_back(Text(QStringLiteral("Gmina"), 120, KeokCommune).Filter(edNormal));
    columns.push_back(Text(QStringLiteral("Uwagi"), 140, [](const TNewKeoElement &e) {
                          return QString(e.comment);
                      }).Filter(edNormal));
    SetColumns(std::move(columns));
}

void TWasteAbroadListFrame::FetchBeans()
{
    // Exports can belong to communal cards as well as KEO cards, so their list refreshes a second
    // card cache before it fetches the entries.
    ReloadCachedList(clkKeoCards);
    if (Exports) {
        ReloadCachedList(clkCommunalKeoCards2);
        Beans = ServiceInstance<TKeoBF>()->ListExportEntries();
    } else {
        Beans = ServiceInstance<TKeoBF>()->ListImportEntries();
    }
}

void TWasteAbroadListFrame::BeforeAdd()
{
    // The new entry gets its abroad part at once, and the status 1 that a local save also writes.
    // Without a current period the date stays as the entry's constructor left it.
    auto entry = std::make_shared<TNewKeoElement>();
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentPeriod)
        entry->date = DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0);
    entry->type = Exports ? 18 : 21;
    entry->abroad = std::make_shared<TNewKeoElementAbroad>();
    entry->bdo_synchronized = false;
    entry->entry_status = 1;
    SelectedBean = entry;
}

// The check applies to a selected export row: an entry without a card, or whose card has no BDO
// KEO card, gets the message and the editor stays shut. Imports go straight to the base handler.
void TWasteAbroadListFrame::EditBeanBtnClick()
{
    // An export of a communal card is BDO's KEOK entry: only a KEO card's entry opens here.
    if (Exports && SelectedRow > 0)
        if (const auto entry = std::static_pointer_cast<TNewKeoElement>(ListBeanWithId(SelectedId));
            entry && (!entry->keo || !entry->keo->bdo_keo)) {
            MainServices().ShowInfo(QStringLiteral("Podgląd danych jest niedostępny dla przekazania z KEOK."));
            return;
        }
    TBeanListFrameOf<TNewKeoElement>::EditBeanBtnClick();
}

void TWasteAbroadListFrame::PlaceButtons()
{
    // ExcellExportBtn is null until the constructor creates it, hence the check below. The delete
    // button is hidden in InitFrame but still keeps its position, so its y can align the export
    // button with the row.
    TBeanListFrameOf<TNewKeoElement>::PlaceButtons();
    if (ExcellExportBtn)
        ExcellExportBtn->move(ButtonsLeft(), DeleteBeanBtn->y());
}

void TWasteAbroadListFrame::ExcellExportBtnClick()
{
    // An empty file name ends the export before anything is written.
    const QString file =
        BdoListFileChooser()(Exports ? QStringLiteral("wywóz_odpadów.xlsx") : QStringLiteral("przywóz_odpadów.xlsx"));
    if (file.isEmpty())
        return;
    // The date and the mass are written as values.
    ExportBdoListTable(GridListTable(*BeanGrid), QStringLiteral("Export odpadów"), {1, Exports ? 4 : 3}, file,
                       QString());
}

// ================================================================ the editors

TWasteAbroadEntryFrame::TWasteAbroadEntryFrame(bool exports) : Exports(exports)
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(exports ? QStringLiteral("Wywóz poza RP") : QStringLiteral("Przywóz do RP"));
    // Filling the fields in ShowBean can fire their change signals. While m_filling is set these
    // are ignored, since CheckModified would otherwise compare a half-filled form with the entry.
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    WastecodeGB = BeginGroup(QStringLiteral("Kod odpadu"));
    FWastecodeL = NewValueLabel(FieldsPanel);
    FWastecodeL->setText(QStringLiteral("-"));
    FieldsLayout->addRow(FWastecodeL);
    FSearchWastecode = new TLookupEdit(QStringLiteral("szukaj po kodzie lub rodzaju..."), FieldsPanel);
    FieldsLayout->addRow(FSearchWastecode);
    EndGroup();
    FKeo = new QComboBox(FieldsPanel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    AddFieldRow(QStringLiteral("Karta ewidencji"), FKeo, false);
    FMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    if (exports) {
        auto *row = new QWidget(FieldsPanel);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        FProcessingType = new QButtonGroup(row);
        const QStringList kinds = {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")};
        // The button's index becomes its id in the group: 0 for recovery, 1 for disposal. The rest
        // of the editor tests for exactly 1, so the order of the texts in kinds must not change.
        for (int i = 0; i < kinds.size(); ++i) {
            auto *button = new QRadioButton(kinds[i], row);
            FProcessingType->addButton(button, i);
            layout->addWidget(button);
        }
        layout->addStretch(1);
        AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), row, false);
        FRecycledMethod = new QComboBox(FieldsPanel);
        AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
        FDisposedMethod = new QComboBox(FieldsPanel);
        AddFieldRow(QStringLiteral("Metoda D"), FDisposedMethod, false);
        FRecycling = NewFlagEdit(FieldsPanel, changed);
        AddFieldRow(QStringLiteral("Recykling"), FRecycling, false);
        // idClicked comes from a user's click and not from checking a button in code, which is why
        // ShowBean calls ShowProcessingBoxes itself.
        connect(FProcessingType, &QButtonGroup::idClicked, this, [this, changed] {
            ShowProcessingBoxes();
            changed();
        });
        for (QComboBox *box : {FRecycledMethod, FDisposedMethod})
            connect(box, &QComboBox::activated, this, changed);
    }
    BeginGroup(QStringLiteral("Kraj przeznaczenia"));
    FCountryL = NewValueLabel(FieldsPanel);
    FCountryL->setText(QStringLiteral("-"));
    AddFieldRow(QStringLiteral("Państwo"), FCountryL, false);
    FSearchCountry = new TLookupEdit(QStringLiteral("szukaj po nazwie"), FieldsPanel);
    FieldsLayout->addRow(FSearchCountry);
    FPostalCode = NewTextEdit(FieldsPanel, 25, changed);
    AddFieldRow(QStringLiteral("Kod pocztowy"), FPostalCode, false);
    FCity = NewTextEdit(FieldsPanel, 75, changed);
    AddFieldRow(QStringLiteral("Miejscowość"), FCity, false);
    FStreet = NewTextEdit(FieldsPanel, 80, changed);
    AddFieldRow(QStringLiteral("Ulica"), FStreet, false);
    FHouseNr = NewTextEdit(FieldsPanel, 20, changed);
    AddFieldRow(QStringLiteral("Nr domu"), FHouseNr, false);
    FFlatNr = NewTextEdit(FieldsPanel, 10, changed);
    AddFieldRow(QStringLiteral("Nr lokalu"), FFlatNr, false);
    EndGroup();
    FAdditionalInfo = NewMemoEdit(FieldsPanel, CommentWidth, changed);
    FAdditionalInfo->setFixedHeight(50);
    AddFieldRow(QStringLiteral("Informacje dodatkowe"), AsWidget(FAdditionalInfo), false);
    FBdoId = new QLineEdit(FieldsPanel);
    FBdoId->setReadOnly(true);
    AddFieldRow(QStringLiteral("Identyfikator BDO"), FBdoId, false);

    SaveBeanBtn->setFixedSize(120, 30);
    // The arrow is a child laid over the right edge of the save button: with a width of 120 it
    // covers x from 102 to 120. The button's size has to be fixed first, because the geometry is
    // worked out from it.
    SaveMenuBtn = new QToolButton(SaveBeanBtn);
    SaveMenuBtn->setPopupMode(QToolButton::InstantPopup);
    SaveMenuBtn->setArrowType(Qt::DownArrow);
    SaveMenuBtn->setGeometry(SaveBeanBtn->width() - 18, 0, 18, SaveBeanBtn->height());
    auto *menu = new QMenu(SaveMenuBtn);
    SaveLocalBtn = menu->addAction(QStringLiteral("Zapisz lokalnie"));
    SaveMenuBtn->setMenu(menu);
    // The button's own click sends to BDO; the item saves here only.
    disconnect(SaveBeanBtn, &QPushButton::clicked, nullptr, nullptr);
    // This has to follow the disconnect, which drops every receiver of the clicked signal. Both
    // handlers set LocalSave before saving, so a value left by an earlier save that did not reach
    // the end of SaveBean cannot decide this one.
    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] {
        LocalSave = false;
        RunButtonHandler([this] { SaveBeanBtnClick(); });
    });
    connect(SaveLocalBtn, &QAction::triggered, this, [this] {
        LocalSave = true;
        RunButtonHandler([this] { SaveBeanBtnClick(); });
    });
    connect(FKeo, &QComboBox::activated, this, changed);
    // The unchecked cast holds because InitFrame gives this search box waste codes and nothing
    // else. The country box below relies on the same rule.
    FSearchWastecode->Chosen = [this](const TBeanPtr &bean) {
        TakeWasteCode(std::static_pointer_cast<TWasteCode>(bean));
    };
    FSearchCountry->Chosen = [this](const TBeanPtr &bean) { TakeCountry(std::static_pointer_cast<TBdoCountry>(bean)); };
    resize(560, exports ? 640 : 540);
}

void TWasteAbroadEntryFrame::UpdateButtonCaptions()
{
    TBeanEditFrameOf<TNewKeoElement>::UpdateButtonCaptions();
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
}

void TWasteAbroadEntryFrame::InitFrame()
{
    TBeanEditFrameOf<TNewKeoElement>::InitFrame();
    // Codes of a level below 2 are left out of the search, so they cannot be picked for an entry.
    TBeanList codes;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->level >= 2)
            codes.push_back(code);
    FSearchWastecode->SetBeans(codes);
    ReloadCachedList(clkBdoCountries);
    const TBdoCountryList &countries = CachedList<TBdoCountry>(clkBdoCountries);
    FSearchCountry->SetBeans(TBeanList(countries.begin(), countries.end()));
}

void TWasteAbroadEntryFrame::ResetFrame()
{
    TBeanEditFrameOf<TNewKeoElement>::ResetFrame();
    LocalSave = false;
    LimitPickerToPeriod(FDate, 0);
    if (Exports) {
        // The period's name selects which methods the combos offer, and it is empty when no period
        // is current. ShowBean selects a method by its place in these combos, so they have to be
        // filled before that.
        const QString year =
            WorkingContext().CurrentPeriod ? QString(WorkingContext().CurrentPeriod->period_name) : QString();
        PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
        PopulateDisposalMethodCombo(FDisposedMethod, year, false);
    }
}

void TWasteAbroadEntryFrame::ShowBean(const TBeanPtr &bean)
{
    // FillCards reads the cards from this cache, so it is refreshed before the card box is built.
    ReloadCachedList(clkKeoCards);
    const auto entry = std::static_pointer_cast<TNewKeoElement>(bean);
    // A stored entry is read whole with its BDO copy.
    if (entry && entry->Id > 0) {
        ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
            ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry->bdo_keo_element);
    }
    LocalSave = false;
    // Set only after the loads above, so an exception from one of them cannot leave the flag on
    // and silence later edits. Both ways out below clear it again.
    m_filling = true;
    TBeanEditFrameOf<TNewKeoElement>::ShowBean(bean);
    if (!entry) {
        m_filling = false;
        return;
    }
    const TNewKeoElement &e = *Bean();
    WasteCode = e.keo ? e.keo->wastecode : nullptr;
    SetDateEditValue(FDate, e.date.date());
    SetNumberEditValue(FMass, EntryMass(e, Exports));
    if (Exports) {
        // The kind of processing is not stored on the entry but derived from it: a disposal method
        // means 1, and anything else, including an entry with neither method, means 0.
        const int processing = e.disposal_method ? 1 : 0;
        SetCheckedIndex(FProcessingType, processing);
        // The method is looked up by Id in the cached list and its position is converted to the
        // combo's index. An entry without a method gets -1, which clears the selection.
        FRecycledMethod->setCurrentIndex(
            e.recycling_method
                ? ComboIndexOfListPosition(FRecycledMethod,
                                           int(IndexOfBeanId(CachedRecyclingMethodList(), e.recycling_method->Id)))
                : -1);
        FDisposedMethod->setCurrentIndex(
            e.disposal_method ? ComboIndexOfListPosition(FDisposedMethod, int(IndexOfBeanId(CachedDisposalMethodList(),
                                                                                            e.disposal_method->Id)))
                              : -1);
        SetFlagEditValue(FRecycling, e.abroad && e.abroad->is_recycling);
        ShowProcessingBoxes();
    }
    const TNewKeoElementAbroad *abroad = e.abroad.get();
    SetTextEditText(FPostalCode, abroad ? QString(abroad->postal_code) : QString());
    SetTextEditText(FCity, abroad ? QString(abroad->city) : QString());
    SetTextEditText(FStreet, abroad ? QString(abroad->street) : QString());
    SetTextEditText(FHouseNr, abroad ? QString(abroad->house_nr) : QString());
    SetTextEditText(FFlatNr, abroad ? QString(abroad->flat_nr) : QString());
    SetMemoEditText(FAdditionalInfo, e.comment);
    Country = abroad ? abroad->country : nullptr;
    FBdoId->setText(e.bdo_keo_element ? e.bdo_keo_element->bdo_id : QString());
    ShowBeanInLabel(FWastecodeL, WasteCode.get());
    ShowBeanInLabel(FCountryL, Country.get());
    // This relies on WasteCode having been set above, since the cards offered are those of that
    // code.
    FillCards(e.keo.get());
    // The code and the card of a stored entry stay.
    const bool stored = e.Id > 0;
    WastecodeGB->setEnabled(!stored);
    FKeo->setEnabled(!stored);
    m_filling = false;
    SetSaveButtonStyle(stored ? 1 : 2);
}

void TWasteAbroadEntryFrame::ShowProcessingBoxes()
{
    // Exactly one of the two method boxes is shown. The recovery box also appears when no kind is
    // checked, because only 1 counts as disposal.
    const int processing = CheckedIndex(FProcessingType);
    SetFieldVisible(FRecycledMethod, processing != 1);
    SetFieldVisible(FDisposedMethod, processing == 1);
}

void TWasteAbroadEntryFrame::FillCards(const TKeo *selected)
{
    // Cards and the combo's texts are built in the same order, so that a combo choice can be
    // traced back to its card. Both have to be rebuilt together whenever the waste code changes.
    Cards.clear();
    if (WasteCode)
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->wastecode && card->wastecode->Id == WasteCode->Id)
                Cards.push_back(card);
    QStringList numbers;
    for (const TKeoPtr &card : Cards)
        numbers << card->EffectiveNumber();
    // With no card to offer, the combo still gets one text as a hint. It has no counterpart in
    // Cards.
    if (Cards.empty())
        numbers << (WasteCode ? QStringLiteral("Nowa karta") : QStringLiteral("Wybierz kod odpadu"));
    FillCombo(FKeo, QString(), numbers);
    // The entry's own card is selected if it is among those listed. Otherwise a sole item is
    // picked at once, and with two or more cards the choice stays as FillCombo left it.
    const int position = selected ? int(IndexOfBeanId(Cards, selected->Id)) : -1;
    if (position >= 0)
        FKeo->setCurrentIndex(ComboIndexOfListPosition(FKeo, position));
    else if (FKeo->count() == 1)
        FKeo->setCurrentIndex(0);
}

TKeoPtr TWasteAbroadEntryFrame::ChosenCard() const
{
    // With Cards empty the combo shows only the hint text, which must not be taken for a card, so
    // the result is null.
    return Cards.empty() ? nullptr : ComboBean(FKeo, Cards);
}

void TWasteAbroadEntryFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    if (!code)
        return;
    WasteCode = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    // Passing null gives up the card chosen for the previous code. Selecting an item in code does
    // not emit activated, so CheckModified has to be called explicitly afterwards.
    FillCards(nullptr);
    CheckModified();
}

void TWasteAbroadEntryFrame::TakeCountry(const TBdoCountryPtr &country)
{
    if (!country)
        return;
    Country = country;
    ShowBeanInLabel(FCountryL, country.get());
    CheckModified();
}

// ---------------------------------------------------------------- changes, checks and saving

bool TWasteAbroadEntryFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    const TNewKeoElement &e = *entry;
    // Stands in for a missing abroad part, so that blank address fields and no country compare as
    // unchanged.
    const TNewKeoElementAbroad empty;
    const TNewKeoElementAbroad &abroad = e.abroad ? *e.abroad : empty;
    if (DateEditValue(FDate) != e.date.date() || MassDiffers(NumberEditValue(FMass), EntryMass(e, Exports)) ||
        StoredText(MemoEditText(FAdditionalInfo)) != StoredText(e.comment) ||
        StoredText(FPostalCode) != QString(abroad.postal_code).trimmed() ||
        StoredText(FCity) != QString(abroad.city).trimmed() ||
        StoredText(FStreet) != QString(abroad.street).trimmed() ||
        StoredText(FHouseNr) != QString(abroad.house_nr).trimmed() ||
        StoredText(FFlatNr) != QString(abroad.flat_nr).trimmed())
        return true;
    // The country, the code and the card count too: leaving would lose them.
    if (IdOf(Country.get()) != IdOf(abroad.country.get()) ||
        IdOf(WasteCode.get()) != IdOf(e.keo ? e.keo->wastecode.get() : nullptr) ||
        (e.Id <= 0 && IdOf(ChosenCard().get()) != IdOf(e.keo.get())))
        return true;
    if (!Exports)
        return false;
    // The kind is compared first, so a switch between recovery and disposal is already a change.
    // After that only the method of the chosen kind is compared, because the hidden box may hold
    // an old choice that SaveBean discards.
    const int processing = CheckedIndex(FProcessingType);
    if (processing != (e.disposal_method ? 1 : 0) || FlagEditValue(FRecycling) != abroad.is_recycling)
        return true;
    return processing == 1
               ? IdOf(ComboBean(FDisposedMethod, CachedDisposalMethodList()).get()) != IdOf(e.disposal_method.get())
               : IdOf(ComboBean(FRecycledMethod, CachedRecyclingMethodList()).get()) != IdOf(e.recycling_method.get());
}

bool TWasteAbroadEntryFrame::ValidateInput()
{
    // Shows the message and returns false, so that a check can refuse in one statement. The first
    // failed check ends the validation, and the user sees one message at a time.
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (NumberEditValue(FMass) <= 0)
        return refuse(QStringLiteral("Masa musi być większa od 0"));
    if (!Country)
        return refuse(QStringLiteral("Należy wybrać kraj"));
    if (FCity->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Należy podać miejscowość"));
    if (Exports) {
        const int processing = CheckedIndex(FProcessingType);
        if (processing != 1 && !ComboBean(FRecycledMethod, CachedRecyclingMethodList()))
            return refuse(QStringLiteral("Należy wybrać metodę odzysku"));
        if (processing == 1 && !ComboBean(FDisposedMethod, CachedDisposalMethodList()))
            return refuse(QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
    }
    // "Nowa karta" is no card: the card must be there already.
    if (Bean() && Bean()->Id <= 0 && !ChosenCard())
        return refuse(QStringLiteral("Należy wybrać KEO"));
    return true;
}

void TWasteAbroadEntryFrame::UpdateBdoCopy(TNewKeoElement &entry, bool exports)
{
    // SaveBean's entry is a shallow copy that shares its BDO object with Bean(). Cloning that
    // object before changing it keeps Bean() untouched until the save has gone through.
    TBdoKeoElementPtr copy = entry.bdo_keo_element ? std::make_shared<TBdoKeoElement>(*entry.bdo_keo_element)
                                                   : std::make_shared<TBdoKeoElement>();
    // The type fields are set only when the copy is first made. An existing copy keeps its own.
    if (!entry.bdo_keo_element) {
        copy->element_type = exports ? 1 : 3;
        if (exports)
            copy->given_type = 2;
        else
            copy->collected_type = 2;
    }
    // The id of the linked BDO card wins if it is not empty, and otherwise the id held on the KEO
    // card is used. An entry without a card leaves keo_id as it was.
    if (entry.keo)
        copy->keo_id = entry.keo->bdo_keo && !entry.keo->bdo_keo->bdo_id.isEmpty() ? entry.keo->bdo_keo->bdo_id
                                                                                   : entry.keo->bdo_id;
    copy->mass = EntryMass(entry, exports);
    copy->date = entry.date.date();
    if (exports) {
        copy->processing_type = entry.disposal_method ? 1 : 0;
        copy->recycling_method = entry.recycling_method;
        copy->disposal_method = entry.disposal_method;
    }
    copy->additional_info = QString(entry.comment);
    // The abroad part is cloned for the same reason as the copy itself. Fields the entry does not
    // supply keep their earlier values.
    auto abroad = copy->bdo_keo_element_abroad ? std::make_shared<TBdoKeoElementAbroad>(*copy->bdo_keo_element_abroad)
                                               : std::make_shared<TBdoKeoElementAbroad>();
    if (entry.abroad) {
        abroad->country = entry.abroad->country;
        abroad->postal_code = QString(entry.abroad->postal_code);
        abroad->city = QString(entry.abroad->city);
        abroad->street = QString(entry.abroad->street);
        abroad->house_nr = QString(entry.abroad->house_nr);
        abroad->flt_nr = QString(entry.abroad->flat_nr);
        if (exports)
            abroad->is_recycling = entry.abroad->is_recycling;
    }
    copy->bdo_keo_element_abroad = abroad;
    entry.bdo_keo_element = copy;
}

void TWasteAbroadEntryFrame::SaveBean()
{
    // The work is done on a copy, so an exception while storing or sending leaves Bean() with its
    // old values, and the form still counts as changed.
    auto entry = std::make_shared<TNewKeoElement>(*Bean());
    // Read before storing, so that the closing message can tell a new entry from a changed one
    // even if storing assigns an Id.
    const bool isNew = entry->Id <= 0;
    if (isNew)
        entry->keo = ChosenCard();
    entry->date = DateEditValue(FDate).startOfDay();
    (Exports ? entry->given_mass : entry->received_mass) = NumberEditValue(FMass);
    if (Exports) {
        // One method is taken and the other cleared, so an entry never keeps both. The test of
        // disposal_method used elsewhere to tell the kind depends on this.
        const int processing = CheckedIndex(FProcessingType);
        entry->recycling_method = processing != 1 ? ComboBean(FRecycledMethod, CachedRecyclingMethodList()) : nullptr;
        entry->disposal_method = processing == 1 ? ComboBean(FDisposedMethod, CachedDisposalMethodList()) : nullptr;
    }
    // Line feeds go before the cut and so do not use up the limit: 205 characters with 5 inner
    // line feeds are stored whole as 200.
    entry->comment = StoredText(MemoEditText(FAdditionalInfo)).left(CommentWidth);
    auto abroad = entry->abroad ? std::make_shared<TNewKeoElementAbroad>(*entry->abroad)
                                : std::make_shared<TNewKeoElementAbroad>();
    abroad->postal_code = StoredText(FPostalCode);
    abroad->street = StoredText(FStreet);
    abroad->city = StoredText(FCity);
    abroad->house_nr = StoredText(FHouseNr);
    abroad->flat_nr = StoredText(FFlatNr);
    abroad->country = Country;
    if (Exports)
        abroad->is_recycling = FlagEditValue(FRecycling);
    entry->abroad = abroad;

    // Starts as a success, because a local save sends nothing and has no answer to wait for.
    TActionResult result{true, {}, {}};
    if (LocalSave) {
        // A stored entry's BDO copy stays as it is; a new entry gets one, not
        // sent, so that the lists, which show the entries with a BDO copy,
        // show it and "Zapisz w BDO" can send it later.
        if (!entry->bdo_keo_element)
            UpdateBdoCopy(*entry, Exports);
        entry->entry_status = 1;
        StoreEntryWithCopy(entry);
    } else {
        // The copy is built from the entry, so this has to come after all the fields above are set
        // and before sending.
        UpdateBdoCopy(*entry, Exports);
        result = AbroadEntrySender()(entry);
    }
    *Bean() = *entry;
    // The values are assigned into the existing objects, so whoever holds them sees the new state,
    // including what storing or sending set on the entry.
    if (ListBean)
        *ListBean = *entry;
    Saved = true;
    FBdoId->setText(entry->bdo_keo_element ? entry->bdo_keo_element->bdo_id : QString());
    // The entry now counts as stored, so its code and card are locked just as ShowBean does for a
    // stored one.
    WastecodeGB->setEnabled(false);
    FKeo->setEnabled(false);
    LocalSave = false;
    // The entry is stored either way; a refusal of BDO is said in its words.
    if (!result.Success) {
        // The refusal's own message is shown if there is one. The return skips the success toast,
        // while Saved stays true.
        MainServices().ShowInfo(result.Message.isEmpty() ? QStringLiteral("Wpis nie został wysłany do BDO.")
                                                         : result.Message);
        return;
    }
    MainServices().ShowToast(isNew ? QStringLiteral("Pozycja została zapisana")
                                   : QStringLiteral("Zmiany zostały zapisane"));
}
