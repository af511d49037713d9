/*
 * Edits one commune's entry for the current department and period: its area, reporting basis,
 * document numbering, print options and agglomerations. The constructor builds every page and
 * binds the boxes to members of TCommuneInfo; ShowBean then hides the pages and fields that do not
 * apply to the year of the period. Small refresh methods keep dependent fields in step with the
 * radio buttons, check boxes and card type. On saving, Store cleans the values, writes them
 * through the DAO and refreshes the shared list. A smaller frame for one agglomeration stands in
 * the same source.
 */
#include "CommuneInfoUnit.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

namespace {

// The patterns by card type, in the order of "Rodzaj karty", and the card
// kind whose department pattern an empty one starts from.
struct TPatternKind
{
    const char *caption;
    QString TCommuneInfo::*member;
    int departmentKind;
};
// The row index is used three ways: as the position in the card type combo, as the index into
// FPatterns and to find the department's card kind. Keep the order, and keep as many rows as
// FPatterns has elements, since the loop that makes the boxes reads one row for each.
const TPatternKind kPatternKinds[] = {
    {"Odebrane z nieruchomości", &TCommuneInfo::pattern_communal_received, 10},
    {"Przekazane z nieruchomości", &TCommuneInfo::pattern_communal_given, 1},
    {"Przyjęcie na PSZOK", &TCommuneInfo::pattern_pszok_received, 10},
    {"Przekazanie z PSZOK", &TCommuneInfo::pattern_pszok_given, 1},
};

// Without a current period the year is 0, which every comparison below takes as a year before
// 2016: the older reporting page is shown and the commune type is required.
int Year()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// Line feeds are removed, not turned into spaces, so "A\nB" becomes "AB". The cut comes after
// trimming, so leading blanks do not use up the limit.
QString Trimmed(const QString &text, int limit)
{
    QString value = text;
    value.remove(QLatin1Char('\n'));
    return value.trimmed().left(limit);
}

} // namespace

TCommuneInfoFrame::TCommuneInfoFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Gmina"));

    AddPage(QStringLiteral("Dane podstawowe"));
    Area = new TAdministrativeSelevtion(this);
    Area->AllCommuneKinds = true;
    // The TERYT label reads its text from the bean, which does not have the new commune until the
    // form is saved. This callback therefore shows the code of the commune picked in the combos,
    // or nothing when none is picked.
    Area->Changed = [this] {
        FTeryt->setText(Area->Commune ? QString(Area->Commune->teryt) : QString());
        CheckModified();
    };
    AddAreaCombos(*this, *Area, &TCommuneInfo::voivodship, &TCommuneInfo::poviat, &TCommuneInfo::commune);
    FTeryt = AddLabelField(QStringLiteral("TERYT"), [](const TCommuneInfo &info) {
        return info.commune ? QString(info.commune->teryt) : QString();
    });
    FCommuneType =
        AddRadioField(QStringLiteral("Obszar"), &TCommuneInfo::commune_type,
                      {QStringLiteral("miejski"), QStringLiteral("wiejski"), QStringLiteral("miejsko-wiejski")});
    FDecision = AddReferenceField<TDecision>(
        QStringLiteral("Decyzja na odbiór"), &TCommuneInfo::decision,
        [] { return CachedList<TDecision>(clkDecisions); }, TFirstItem::Brak);
    // The program's number box: a count typed as "-5" or "1e308" is refused
    // with its reason, never taken as 5 or 1308.
    const auto count = [this](const QString &caption, int TCommuneInfo::*member, const char *column) {
        // The lambda makes one whole-number box and returns it, so the caller can add a tooltip.
        // No decimals are shown, though the widget itself holds a double.
        QDoubleSpinBox *edit = NewNumberEdit(FieldsPanel, 0, [this] { CheckModified(); });
        edit->setMinimum(0);
        SetNumberColumn(edit, IntegerColumn("commune_info", column));
        AddCustomField(
            caption, edit, false,
            [edit, member](const TBean &bean) {
                SetNumberEditValue(edit, static_cast<const TCommuneInfo &>(bean).*member);
            },
            [edit, member](TBean &bean) {
                // Rounded rather than cast: a double held as 2.9999999 would be cut to 2 by a
                // plain cast. The comparison below rounds in the same way, so a count that was
                // only loaded is not taken for a change.
                static_cast<TCommuneInfo &>(bean).*member = int(std::lround(NumberEditValue(edit)));
            },
            [edit, member](const TBean &bean) {
                return std::lround(NumberEditValue(edit)) != static_cast<const TCommuneInfo &>(bean).*member;
            });
        return edit;
    };
    FHouseholds = count(QStringLiteral("Liczba gospodarstw\r\ndomowych"), &TCommuneInfo::household_nr, "household_nr");
    FHouseholds->setToolTip(QStringLiteral(
        "Liczba gospodarstw domowych i innych podmiotów jest przenoszona do działu III zestawienia zbiorczego o "
        "odpadach oraz opcjonalnie służy do wyznaczenia liczby obsługiwanych nieruchomości w sprawozdaniu o "
        "odebranych odpadach komunalnych."));
    count(QStringLiteral("Liczba innych\r\npodmiotów"), &TCommuneInfo::other_nr, "other_nr");
    QDoubleSpinBox *contracts =
        count(QStringLiteral("Liczba umów -\r\nnieczyst. ciekłe"), &TCommuneInfo::ozb_nr, "ozb_nr");
    contracts->setToolTip(QStringLiteral(
        "Liczba właścicieli nieruchomości, od których zostały odebrane nieczystości ciekłe. Ta wartość może być "
        "przeniesiona do sprawozdania w zakresie opróżniania zbiorników bezodpływowych."));
    AddTextField(QStringLiteral("Numer rejestrowy\r\n(odbieranie odpadów)"), &TCommuneInfo::register_number);
    AddTextField(QStringLiteral("Numer zezwolenia\r\n(opróżnianie zbiorników)"), &TCommuneInfo::number_ozb);
    QPlainTextEdit *recipient = AddMemoField(QStringLiteral("Adresat sprawozdań"), &TCommuneInfo::recipient);
    recipient->setToolTip(QStringLiteral(
        "Dotyczy sprawozdania o odebranych odpadach komunalnych oraz sprawozdania o opróżnianiu nieczystości "
        "ciekłych."));
    recipient->setFixedHeight(60);
    // Stored as 1 (KEO) or 2 (KEOK); 0 in entries made before the choice existed.
    FPszokKeoType = new QButtonGroup(this);
    auto *pszokBox = new QWidget(FieldsPanel);
    auto *pszokRow = new QHBoxLayout(pszokBox);
    pszokRow->setContentsMargins(0, 0, 0, 0);
    for (const char *caption : {"KEO", "KEOK"}) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption), pszokBox);
        // The id is the number of buttons already in the group: KEO gets 0 and KEOK gets 1. The
        // stored value is the id plus 1, so a new choice may only be added at the end.
        FPszokKeoType->addButton(radio, FPszokKeoType->buttons().size());
        pszokRow->addWidget(radio);
        connect(radio, &QRadioButton::toggled, this, [this] { CheckModified(); });
    }
    pszokRow->addStretch();
    AddCustomField(
        QStringLiteral("Rodzaj ewidencji PSZOK"), pszokBox, false,
        [this](const TBean &bean) {
            // An exclusive group does not let its checked button be cleared. It is opened for the
            // loading so that a stored 0, which looks for id -1 and finds none, leaves both
            // buttons off even when the entry shown before had one on.
            FPszokKeoType->setExclusive(false);
            for (QAbstractButton *button : FPszokKeoType->buttons())
                button->setChecked(FPszokKeoType->id(button) == Of(bean).pszok_keo_type - 1);
            FPszokKeoType->setExclusive(true);
        },
        [this](TBean &bean) {
            // With neither button checked the id is -1 and the stored 0 is left alone, so saving
            // an old entry does not choose a kind for it.
            if (FPszokKeoType->checkedId() >= 0)
                Of(bean).pszok_keo_type = FPszokKeoType->checkedId() + 1;
        },
        // A change of the kind alone is a change to save too.
        [this](const TBean &bean) {
            return FPszokKeoType->checkedId() >= 0 && FPszokKeoType->checkedId() + 1 != Of(bean).pszok_keo_type;
        });

    // The reporting basis of the periods before 2016.
    AddPage(QStringLiteral("Sprawozdawczość"));
    const QStringList propertyBases{QStringLiteral("podanej liczby w gminie"), QStringLiteral("wprowadzonych umów")};
    FOokCalculateProperties = AddRadioField(QStringLiteral("Oblicz liczbę nieruchomości  (tab. VII)\r\nna podstawie:"),
                                            &TCommuneInfo::ook_calculate_properties, propertyBases);
    FOzbCalculateProperties = AddRadioField(QStringLiteral("Oblicz liczbę umów na odbiór  (tab. III)\r\nna podstawie:"),
                                            &TCommuneInfo::ozb_calculate_properties, propertyBases);
    FCalculateBioMass =
        AddFlagField(QStringLiteral("Podawaj poziom ograniczenia masy\r\nodpadów ulegających biodegradacji"),
                     &TCommuneInfo::calculate_bio_mass);
    FCalculateRecycling =
        AddFlagField(QStringLiteral("Obliczaj poziomy recyklingu"), &TCommuneInfo::calculate_recycling);
    const QString morphology =
        QStringLiteral("Udział odpadów papieru, metali,\r\ntworzyw sztucznych i szkła\r\nw składzie morfologicznym");
    const QStringList shareSources{QStringLiteral("na podstawie Krajowego planu gospodarki odpadami"),
                                   QStringLiteral("na podstawie badań gminy lub własnych")};
    FRecyclingType = AddRadioField(morphology, &TCommuneInfo::recycling_type, shareSources);
    FRecyclingKpg = AddRadioField(QString(), &TCommuneInfo::recycling_kpg,
                                  {QStringLiteral("dla miast powyżej 50 tys. - 46,8%"),
                                   QStringLiteral("dla miast poniżej 50 tys. - 32,4%"),
                                   QStringLiteral("dla terenów wiejskich - 27,7%")});
    FRecyclingFee = AddNumberField(QStringLiteral("%"), &TCommuneInfo::recycling_fee, 2);
    FRecyclingFee->setRange(0, 100);
    // idToggled also fires when a button is set by code, not only on a click, so the shares follow
    // the loading of an entry too.
    connect(FRecyclingType, &QButtonGroup::idToggled, this, [this] { ShowRecyclingChoice(); });
    connect(FCalculateRecycling, &QCheckBox::toggled, this, [this] { ShowRecyclingChoice(); });

    // This page must directly follow the one for the older periods: ShowBean finds the first by
    // its caption and takes the next index for this one. A page added between them would be shown
    // or hidden in its place.
    AddPage(QStringLiteral("Sprawozdawczość"));
    AddIntegerField(QStringLiteral("Liczba mieszkańców\r\nmiasta w 1995 r."), &TCommuneInfo::citizens_count,
                    IntegerColumn("commune_info", "citizens_count"));
    AddIntegerField(QStringLiteral("Liczba mieszkańców\r\nwsi w 1995 r."), &TCommuneInfo::villagers_count,
                    IntegerColumn("commune_info", "villagers_count"));
    // Unlike the older set, these fields do not depend on the check box for calculating recycling
    // levels, neither on the form nor in Store.
    FRecyclingType2016 = AddRadioField(morphology, &TCommuneInfo::recycling_type_2016, shareSources);
    FRecyclingKpg2016 = AddRadioField(QString(), &TCommuneInfo::recycling_kpg_2016,
                                      {QStringLiteral("dla miast powyżej 50 tys. - 49,3%"),
                                       QStringLiteral("dla miast poniżej 50 tys. - 36,4%"),
                                       QStringLiteral("dla terenów wiejskich - 31,8%")});
    FRecyclingFee2016 = AddNumberField(QStringLiteral("%"), &TCommuneInfo::recycling_fee_2016, 2);
    FRecyclingFee2016->setRange(0, 100);
    connect(FRecyclingType2016, &QButtonGroup::idToggled, this, [this] { ShowRecyclingChoice(); });

    // The commune's data for KPO cards, its numbering and its printing options.
    AddPage(QStringLiteral("KPO"));
    BeginGroup(QStringLiteral("Dane gminy"));
    AddTextField(QStringLiteral("Nazwa"), &TCommuneInfo::name);
    AddTextField(QStringLiteral("Ulica"), &TCommuneInfo::street);
    AddTextField(QStringLiteral("Nr domu"), &TCommuneInfo::house_nr);
    AddTextField(QStringLiteral("Nr lokalu"), &TCommuneInfo::flat_nr);
    // A Polish postal code offers its towns; one town (or the one chosen) also
    // picks the voivodship, poviat and commune while they may be changed.
    QLineEdit *postalCode = NewPostalCodeEdit(FieldsPanel);
    AddCustomField(
        QStringLiteral("Kod pocztowy"), postalCode, false,
        [postalCode](const TBean &bean) { SetTextEditText(postalCode, Of(bean).postal_code.text()); },
        [postalCode](TBean &bean) { Of(bean).postal_code = PostalCodeText(postalCode); },
        [postalCode](const TBean &bean) { return PostalCodeDiffers(postalCode, Of(bean).postal_code.text()); });
    FPostalCode = postalCode;
    FCity = NewTextEdit(FieldsPanel, 50, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Miejscowość"), FCity, false,
        [this](const TBean &bean) {
            SetTextEditText(FCity, Of(bean).city);
            Area->FillTownLookup();
        },
        [this](TBean &bean) { Of(bean).city = TextEditText(FCity); },
        [this](const TBean &bean) { return TextEditText(FCity) != Of(bean).city; });
    // Bound only now because the call is handed the postal code and town boxes, which have to
    // exist first.
    Area->Bind(nullptr, nullptr, nullptr, FPostalCode, FCity);
    AddTextField(QStringLiteral("NIP"), &TCommuneInfo::nip);
    AddTextField(QStringLiteral("REGON"), &TCommuneInfo::regon);
    AddTextField(QStringLiteral("Numer rejestrowy (BDO)"), &TCommuneInfo::bdo_number);
    EndGroup();
    AddPage(QStringLiteral("Numeracja dokumentów"));
    FCustomKpoPatterns = AddFlagField(QStringLiteral("Osobny szablon numeracji dla kart przekazywanych z gminy"),
                                      &TCommuneInfo::custom_kpo_patterns);
    PatternGB = BeginGroup(QStringLiteral("Numeracja dokumentów"));
    FCardType = new QComboBox(FieldsPanel);
    for (const TPatternKind &kind : kPatternKinds)
        FCardType->addItem(QString::fromUtf8(kind.caption));
    // The card type is a switch of the form and no part of the commune: loading returns it to the
    // first kind, saving writes nothing and it never counts as a change.
    AddCustomField(
        QStringLiteral("Rodzaj karty"), FCardType, false, [this](const TBean &) { FCardType->setCurrentIndex(0); },
        [](TBean &) {}, [](const TBean &) { return false; });
    const QString patternHint =
        QStringLiteral("Szablon pozwala określić format podpowiadanego numer dla tworzonego dokumentu.\n"
                       "Wystąpienie odpowiedniego ciągu znaków będzie zastępowane odpowiednią wartością:\n"
                       " [L]  kolejną wartością licznika rocznego,\n"
                       " [LM] kolejną wartością licznika miesięcznego,\n"
                       " [R] rokiem odpowiednim do okresu rozliczeniowego,\n"
                       " [M] miesiącem z dokumentu w formacie dwucyfrowym (np. 01, 12)\n"
                       " [K]  kodem odpadu,\n"
                       " [C] kodem kontrahenta (kod kontrahenta to dowolne 5 znaków).");
    // One box per card type, all built here with the same caption; ShowPatternOfCardType leaves
    // only the chosen one visible. The callback runs ShowExample, which writes to FExampleL, and
    // that label is made after this loop, so no text may be put into these boxes before then.
    for (std::size_t i = 0; i < FPatterns.size(); ++i) {
        QLineEdit *edit = NewTextEdit(FieldsPanel, 50, [this] {
            ShowExample();
            CheckModified();
        });
        edit->setToolTip(patternHint);
        FPatterns[i] = edit;
        const auto member = kPatternKinds[i].member;
        // Taken only while the commune has patterns of its own; else the stored ones stay.
        AddCustomField(
            QStringLiteral("Szablon"), edit, false,
            [edit, member](const TBean &bean) {
                SetTextEditText(edit, static_cast<const TCommuneInfo &>(bean).*member);
            },
            [this, edit, member](TBean &bean) {
                if (FCustomKpoPatterns->isChecked())
                    static_cast<TCommuneInfo &>(bean).*member = TextEditText(edit);
            },
            [this, edit, member](const TBean &bean) {
                return FCustomKpoPatterns->isChecked() &&
                       TextEditText(edit) != static_cast<const TCommuneInfo &>(bean).*member;
            });
    }
    FExampleL = AddLabelField(QStringLiteral("Przykładowy numer:"), [](const TCommuneInfo &) { return QString(); });
    EndGroup();
    connect(FCardType, &QComboBox::currentIndexChanged, this, [this] { ShowPatternOfCardType(); });
    connect(FCustomKpoPatterns, &QCheckBox::toggled, this, [this] { ShowPatternOfCardType(); });
    AddPage(QStringLiteral("Opcje wydruku"));
    BeginGroup(QStringLiteral("Dane na karcie KPO"));
    AddRadioField(QStringLiteral("Odebrane z nieruchomości"), &TCommuneInfo::community_kpo_owner_d_type,
                  {QStringLiteral("dane kontrahenta"), QStringLiteral("dane gminy")});
    AddRadioField(QStringLiteral("Przekazane z nieruchomości"), &TCommuneInfo::com_given_kpo_owner_d_type,
                  {QStringLiteral("dane firmy"), QStringLiteral("dane gminy")});
    AddRadioField(QStringLiteral("Przyjęcie na PSZOK"), &TCommuneInfo::com_rec_kpo_owner_d_type,
                  {QStringLiteral("dane kontrahenta"), QStringLiteral("dane gminy")});
    AddRadioField(QStringLiteral("Przekazanie z PSZOK"), &TCommuneInfo::psz_given_kpo_owner_d_type,
                  {QStringLiteral("dane firmy"), QStringLiteral("dane gminy"), QStringLiteral("dane firmy i gminy")});
    EndGroup();

    // Agglomerations are never deleted: the list has no "Usuń".
    AddPage(QStringLiteral("Aglomeracje"));
    Agglomerations = AddElementGrid<TAgglomeration>(
        QString(), &TCommuneInfo::agglomerations,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TAgglomeration>(QStringLiteral("Nazwa"), 280, [](const TAgglomeration &a) { return a.name; })},
        nullptr, fnAgglomerationFrame);
    Agglomerations->NoSelectionMessage = QStringLiteral("Należy zaznaczyć aglomerację na liście");
    Agglomerations->DeleteBtn->hide();

    AddRule(
        FTeryt, [this] { return Area->Commune != nullptr; }, QStringLiteral("Musisz wybrać gminę"));
    AddRule(
        FTeryt,
        [this] {
            // The entry being edited is skipped by its id, so saving it again with the same
            // commune passes. If entry 5 holds commune 12, entry 8 is refused that commune. With
            // no commune chosen nothing matches, and the rule above gives the message.
            for (const auto &other : CachedList<TCommuneInfo>(clkCommuneInfos))
                if (other->Id != Bean()->Id && other->commune && Area->Commune &&
                    other->commune->Id == Area->Commune->Id)
                    return false;
            return true;
        },
        QStringLiteral("Wybrana gmina jest już na liście"));
    // The commune type is hidden from 2020 on, so it is required only before that; otherwise the
    // user would be told to fill in a field that is not shown. The year is read at each check, not
    // when the form is built.
    AddRule(
        FCommuneType->buttons().first(), [this] { return Year() >= 2020 || FCommuneType->checkedId() >= 0; },
        QStringLiteral("Nie wybrałeś typu gminy"));

    resize(720, 640);

    Store = [this](TCommuneInfo &info) {
        const TWorkingContext &context = WorkingContext();
        // Department and period are taken from the working context on every save, whatever the
        // entry held before.
        info.department = context.CurrentDepartment;
        info.period = context.CurrentPeriod;
        info.name = Trimmed(info.name, 200);
        // Only the share of the chosen source is kept; none without the recycling levels.
        if (!info.calculate_recycling)
            info.recycling_type = 0;
        // recycling_type must already be reset above, because both checks read it. With levels
        // calculated and type 1, the KPG choice becomes 0 and a typed 45.5% stays; with type 0 the
        // percentage becomes 0 instead; with no levels calculated all three are 0.
        if (!info.calculate_recycling || info.recycling_type != 0)
            info.recycling_kpg = 0;
        if (!info.calculate_recycling || info.recycling_type != 1)
            info.recycling_fee = 0;
        if (info.recycling_type_2016 != 0)
            info.recycling_kpg_2016 = 0;
        if (info.recycling_type_2016 != 1)
            info.recycling_fee_2016 = 0;
        for (auto member : {&TCommuneInfo::street, &TCommuneInfo::city})
            info.*member = QString(info.*member).trimmed();
        // Line breaks are first reduced to a line feed and then widened, so one that is already a
        // pair does not gain a second carriage return. The cut comes last, so each break counts as
        // two of the 100 characters.
        info.recipient = QString(info.recipient)
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                             .replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                             .left(100);
        // Saved through a shared copy that is then copied back, so whatever the save writes into
        // it reaches the bean of the form.
        auto stored = std::make_shared<TCommuneInfo>(info);
        ConnectedDao().SaveCommuneInfo(stored);
        info = *stored;
        // The commune list and the check for duplicates both read this cache, so it has to include
        // the entry just stored.
        ReloadCachedList(clkCommuneInfos);
        // Stored, it is no new commune any more.
        TitleLabel->setText(info.GetDisplayName());
    };
}

// Order matters: a stored entry is completed in place, the base class fills the fields from it,
// and only then are pages and fields hidden, since that depends on the values loaded. A null bean
// goes to the base class and nothing more is done.
void TCommuneInfoFrame::ShowBean(const TBeanPtr &bean)
{
    // The list holds the entries light: a stored one is read whole first.
    if (bean && bean->Id > 0)
        ConnectedDao().GetCommuneInfo(std::static_pointer_cast<TCommuneInfo>(bean));
    TBeanEditFrameOf<TCommuneInfo>::ShowBean(bean);
    if (!bean)
        return;
    // 2020 belongs to both arrangements: the commune type is already gone and the PSZOK kind is
    // shown, yet the three KPO pages are still visible. In 2018 the KPO pages and the commune type
    // show and the PSZOK kind does not; from 2021 it is the reverse.
    const int year = Year();
    TitleLabel->setText(bean->Id > 0 ? Bean()->GetDisplayName() : QStringLiteral("Nowa gmina"));
    SetFieldVisible(RadioGroupBox(FCommuneType), year < 2020);
    SetFieldVisible(FPszokKeoType->buttons().first()->parentWidget(), year >= 2020);
    // Two pages of that caption: the one of the periods before 2016 comes first.
    const int shown = Pager->currentIndex();
    int reporting = 0;
    // The search has no limit of its own and relies on the constructor adding a page with exactly
    // this caption, so a change of the caption must be made in both places.
    while (Pager->tabText(reporting) != QStringLiteral("Sprawozdawczość"))
        ++reporting;
    Pager->setTabVisible(reporting, year < 2016);
    Pager->setTabVisible(reporting + 1, year >= 2016);
    for (const char *page : {"KPO", "Numeracja dokumentów", "Opcje wydruku"})
        Pager->setTabVisible(PageIndex(QString::fromUtf8(page)), year <= 2020);
    // A commune in use cannot be exchanged for another.
    const bool inUse = bean->Id > 0 && !ConnectedDao().CanDeleteCommuneInfo(*Bean()).isEmpty();
    // CanDeleteCommuneInfo doubles as the test for use: any reason against deleting also locks the
    // area. The combos are set either way, so they open again when the next entry shown is not in
    // use.
    for (QComboBox *combo : {Area->VoivodshipCombo, Area->PoviatCombo, Area->CommuneCombo})
        combo->setEnabled(!inUse);
    // The reporting page of the year takes the place of one that went.
    if (!Pager->isTabVisible(shown))
        Pager->setCurrentIndex(reporting + (year < 2016 ? 0 : 1));
    // Called directly because an entry with the same choices as the one before toggles nothing,
    // and then no signal would refresh these fields.
    ShowRecyclingChoice();
    ShowPatternOfCardType();
    // A new entry starts with the choice of its commune.
    if (bean->Id <= 0 && !inUse)
        Area->VoivodshipCombo->setFocus();
}

// Prefers a visible page, since two share one caption and only the one for the year is shown.
// Failing that it returns the first hidden match, which lets ShowBean find a page it hid earlier
// and show it again. The result is -1 when no page has the caption.
int TCommuneInfoFrame::PageIndex(const QString &caption) const
{
    int found = -1;
    for (int i = 0; i < Pager->count(); ++i)
        if (Pager->tabText(i) == caption) {
            if (Pager->isTabVisible(i))
                return i;
            if (found < 0)
                found = i;
        }
    return found;
}

// Shows the share that Store would keep: the KPG choice for source 0, the percentage for source 1.
// With no source checked the id is -1 and neither appears.
void TCommuneInfoFrame::ShowRecyclingChoice()
{
    const bool recycling = FCalculateRecycling->isChecked();
    SetFieldVisible(RadioGroupBox(FRecyclingType), recycling);
    SetFieldVisible(RadioGroupBox(FRecyclingKpg), recycling && FRecyclingType->checkedId() == 0);
    SetFieldVisible(FRecyclingFee, recycling && FRecyclingType->checkedId() == 1);
    const int type = FRecyclingType2016->checkedId();
    SetFieldVisible(RadioGroupBox(FRecyclingKpg2016), type == 0);
    SetFieldVisible(FRecyclingFee2016, type == 1);
}

// The name is tested without its outer blanks, so a name made of spaces is refused.
TAgglomerationFrame::TAgglomerationFrame()
{
    CaptionLabel->setText(QStringLiteral("Aglomeracja"));
    FName = AddTextField(QStringLiteral("Nazwa"), &TAgglomeration::name);
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); },
        QStringLiteral("Należy wpisać nazwę aglomeracji"));
    resize(520, 160);
}

// The base class first moves the typed text into the bean, so trimming has to follow it. Both
// beans the frame holds are trimmed, and either may be null.
void TAgglomerationFrame::SaveBean()
{
    TBeanEditFrameOf<TAgglomeration>::SaveBean();
    for (TAgglomeration *agglomeration : {Bean().get(), ListBean.get()})
        if (agglomeration)
            agglomeration->name = QString(agglomeration->name).trimmed();
}

// Shows the box of the chosen card type and refreshes the example. The index is kept at 0 or more
// because a combo with no selection reports -1, which would point outside FPatterns.
void TCommuneInfoFrame::ShowPatternOfCardType()
{
    const int chosen = std::max(0, FCardType->currentIndex());
    PatternGB->setVisible(FCustomKpoPatterns->isChecked());
    for (std::size_t i = 0; i < FPatterns.size(); ++i)
        SetFieldVisible(FPatterns[i], int(i) == chosen);
    QLineEdit *edit = FPatterns[std::size_t(chosen)];
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    // Only an empty box takes the department's pattern, so a typed or stored one is never
    // replaced. The text filled in differs from the empty stored value, so it counts as a change
    // and is kept on saving. Card types that were not opened stay empty.
    if (FCustomKpoPatterns->isChecked() && TextEditText(edit).isEmpty() && department) {
        if (const TCardTemplatePtr pattern =
                ConnectedDao().GetCardTemplate(*department, kPatternKinds[chosen].departmentKind))
            SetTextEditText(edit, pattern->pattern.text());
    }
    ShowExample();
}

// Formats the pattern in the visible box with sample values: counter 17, waste code 200301,
// contractor KON07 and 16 September of the period's year. Going by the tooltip, "[L]/[M]/[R]" in
// 2018 reads 17/09/2018. An empty pattern shows a dash.
void TCommuneInfoFrame::ShowExample()
{
    const QString pattern = TextEditText(FPatterns[std::size_t(std::max(0, FCardType->currentIndex()))]);
    if (pattern.isEmpty()) {
        FExampleL->setText(QStringLiteral("-"));
        return;
    }
    TContrahent sample;
    sample.code = QStringLiteral("KON07");
    const int year = Year();
    FExampleL->setText(FormatDocumentNumber(17, pattern, QStringLiteral("200301"), QDate(year, 9, 16), &sample,
                                            QString::number(year)));
}
