/*
 * Edits how a company settles its packaging recovery duty for the year of the working period. The
 * constructor binds each control to a member of the settings through show, store and differs
 * functions, and ResetFrame then sets the year, writes the texts that depend on it and loads the
 * record. The year in m_year decides both which panel is seen and which bindings store, so it must
 * be set before a record is shown. Agreement levels and campaigns are edited in child frames that
 * change the record in memory; the Store function writes the whole record to the database.
 */
#include "PackSettingsUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PackAgreementUnit.h"
#include "PackSettingsRules.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAgreementHint = QStringLiteral(
    "Obowiązek odzysku jest przeniesiony na organizację samorządu gospodarczego reprezentującą grupę przedsiębiorców.");
const QString kRecoveryOrganisationHint =
    QStringLiteral("Obowiązek odzysku jest przeniesiony na organizację odzysku na podstawie umowy.");

// Turns a radio group's column of buttons into a row, with a stretch at the end that keeps them to
// the left. A group whose layout is not a box layout is left as it is.
void SideBySide(QButtonGroup *group)
{
    if (auto *items = qobject_cast<QBoxLayout *>(RadioGroupBox(group)->layout())) {
        items->setDirection(QBoxLayout::LeftToRight);
        items->addStretch();
    }
}

// Gives 0 without a period, which counts as a year before 2014 in the comparisons of this frame.
int PackSettingsYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

} // namespace

TPackSettingsFrame::TPackSettingsFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage = QStringLiteral("Ustawienia zostały zapisane");
    CloseBeanBtn->hide();
    // Runs after a click in a radio group. The layout comes first because one choice can show or
    // hide other fields, such as the masses carried over or the agreement buttons.
    const auto changed = [this] {
        UpdateLayout();
        CheckModified();
    };
    // A control of one panel binds only while its panel is shown: the methods
    // of kinds 1 to 3 stay as they were when the 2013 panel is saved.
    const auto bind =
        [this](const QString &caption, QWidget *control, bool from2014, std::function<void(const TPackSettings &)> show,
               std::function<void(TPackSettings &)> store, std::function<bool(const TPackSettings &)> differs) {
            // Evaluated at each call and not once here, because m_year is still 0 in the
            // constructor and changes with ResetFrame. For 2013 a control with from2014 false is
            // active, as false == false; for 2016 the ones with from2014 true are.
            const auto active = [this, from2014] { return (m_year >= 2014) == from2014; };
            // Showing is not restricted by the year, so controls of the hidden panel are filled as
            // well. Storing and comparing are: a hidden control neither overwrites the record nor
            // makes it count as modified.
            AddCustomField(
                caption, control, false, [show](const TBean &bean) { show(Of(bean)); },
                [store, active](TBean &bean) {
                    if (active())
                        store(Of(bean));
                },
                [differs, active](const TBean &bean) { return active() && differs(Of(bean)); });
        };
    // Builds a radio group for an int member. The member function returns a reference, so one
    // accessor serves reading, writing and comparing; the const_cast is needed to call it on a
    // const record, and those calls just read. The lambdas copy group and member because they
    // outlive this constructor.
    const auto radio = [&](const QString &caption, const QStringList &items, bool from2014,
                           std::function<int &(TPackSettings &)> member) {
        QButtonGroup *group = NewRadioGroup(FieldsPanel, items, changed);
        bind(
            caption, RadioGroupBox(group), from2014,
            [group, member](const TPackSettings &s) {
                SetRadioGroupValue(group, member(const_cast<TPackSettings &>(s)));
            },
            [group, member](TPackSettings &s) { member(s) = RadioGroupValue(group); },
            [group, member](const TPackSettings &s) {
                return RadioGroupValue(group) != member(const_cast<TPackSettings &>(s));
            });
        return group;
    };

    Panel2013 = BeginGroup(QString());
    // The value stored is 0 for the recovery organisation and 1 or 2 for the two ways of settling
    // alone. UpdateLayout relies on this order when it tests for a value above 0.
    FMethod2013 =
        radio(QStringLiteral("Sposób rozliczania opakowań:"),
              {QStringLiteral("za pomocą organizacji odzysku"),
               QStringLiteral("samodzielnie - poziomy z rozporządzenia"), QStringLiteral("samodzielnie - poziom 100%")},
              false, [](TPackSettings &s) -> int & { return s.packTypes[0]; });
    const QString act = QStringLiteral(
        "ustawy z dnia 11 maja 2001 r. o obowiązkach przedsiębiorców w zakresie gospodarowania niektórymi "
        "odpadami oraz o opłacie produktowej i opłaci depozytowej).");
    FMethod2013->button(0)->setToolTip(kRecoveryOrganisationHint);
    FMethod2013->button(1)->setToolTip(
        QStringLiteral("W przypadku realizacji obowiązku poprzez poddanie odzyskowi lub recyklingowi wytworzonych "
                       "przez siebie odpadów opakowaniowych (art.4 ust. 1a ") +
        act);
    FMethod2013->button(2)->setToolTip(
        QStringLiteral("W przypadku realizacji obowiązku poprzez poddanie odzyskowi lub recyklingowi odpadów "
                       "zebranych poprzez zorganizowaną przez sieć ich selektywnego zbierania (art.4 ust. 1b ") +
        act);
    EndGroup();
    SurplusGroup = BeginGroup(QStringLiteral("Nadwyżki z poprzedniego roku [kg]"));
    // Shown in this order; "Szkło" is material 5 and "Drewno" 6.
    const std::pair<const char *, int> materials[] = {{"Tworzywa sztuczne", 0}, {"Aluminium", 1}, {"Stal", 2},
                                                      {"Papier i tektura", 3},  {"Drewno", 5},    {"Szkło", 4}};
    // Adds one mass field of the 2013 panel and appends it to FSurplus. The position there follows
    // the order on screen and not the index in surplusMasses: FSurplus[4] is "Drewno", which is
    // bound to surplusMasses[5].
    const auto mass = [&](const QString &caption, std::function<double &(TPackSettings &)> member) {
        QDoubleSpinBox *edit = NewNumberEdit(FieldsPanel, 2, [this] { CheckModified(); });
        edit->setMinimum(0);
        edit->setSingleStep(1);
        bind(
            caption, edit, false,
            [edit, member](const TPackSettings &s) {
                SetNumberEditValue(edit, member(const_cast<TPackSettings &>(s)));
            },
            [edit, member](TPackSettings &s) { member(s) = NumberEditValue(edit); },
            [edit, member](const TPackSettings &s) {
                // Differences below 0.005 are ignored, so a stored 12.344 against 12.34 in the
                // control does not mark the record as modified, while 12.35 does.
                return std::abs(NumberEditValue(edit) - member(const_cast<TPackSettings &>(s))) >= 0.005;
            });
        FSurplus.push_back(edit);
    };
    for (const auto &material : materials) {
        // Copied into the accessor by value, since the accessor is called long after this loop has
        // ended.
        const int index = material.second;
        mass(QString::fromUtf8(material.first),
             [index](TPackSettings &s) -> double & { return s.surplusMasses[index]; });
    }
    mass(QStringLiteral("Odzysk ogółem"), [](TPackSettings &s) -> double & { return s.surplus; });
    EndGroup();

    Panel2014 = BeginGroup(QStringLiteral("Sposób rozliczania opakowań"));
    // In both lists the second item, value 1, means settling alone. UpdateLayout and the notices
    // of the report frame depend on that.
    const QStringList single{QStringLiteral("za pomocą organizacji odzysku"), QStringLiteral("samodzielnie")};
    const QStringList agreement{QStringLiteral("przystąpienie do porozumienia"), QStringLiteral("samodzielnie")};
    const QString kinds[] = {QStringLiteral("Jednomateriałowych"), QStringLiteral("Wielomateriałowych"),
                             QStringLiteral("Jednomateriałowych niebezpiecznych"),
                             QStringLiteral("Wielomateriałowych niebezpiecznych")};
    // Builds the choice for one kind of packaging. Kind 0 ends with its radio group; kinds 1 to 3
    // also get a row with two buttons for the agreement levels. Element 0 of FPlannedBtn,
    // FReachedBtn and m_agreementRows therefore stays null, and loops over them have to start at
    // 1.
    const auto kindGroup = [&](int kind) {
        FKind[kind] = radio(kinds[kind], kind == 0 ? single : agreement, true,
                            [kind](TPackSettings &s) -> int & { return s.packTypes[kind]; });
        FKind[kind]->button(0)->setToolTip(kind == 0 ? kRecoveryOrganisationHint : kAgreementHint);
        if (kind == 0)
            return;
        auto *row = new QWidget(FieldsPanel);
        auto *buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, 0, 0, 0);
        FPlannedBtn[kind] = new QPushButton(QStringLiteral("Poziomy z porozumienia"), row);
        FReachedBtn[kind] = new QPushButton(QStringLiteral("Osiągnięte poziomy"), row);
        // The type is the agreementType of OpenAgreement: 0 for planned levels, 1 for reached
        // ones. Both numbers are copied into the click handler, so each button keeps its own pair.
        for (int type : {0, 1}) {
            QPushButton *button = type == 0 ? FPlannedBtn[kind] : FReachedBtn[kind];
            buttons->addWidget(button);
            connect(button, &QPushButton::clicked, this,
                    [this, kind, type] { RunButtonHandler([this, kind, type] { OpenAgreement(kind, type); }); });
        }
        // Across the caption's column too: beside a caption the two would be cut.
        buttons->insertStretch(0);
        FieldsLayout->addRow(row);
        m_agreementRows[kind] = row;
    };
    kindGroup(0);
    kindGroup(1);
    // Across the panel the items stand side by side: the panel fits a window of 768 pixels.
    for (QButtonGroup *group : {FKind[0], FKind[1]})
        SideBySide(group);
    // Each BeginColumns from here on is closed by an EndGroup of its own; the last EndGroup closes
    // Panel2014. The calls have to stay paired, or later fields would land in the wrong group.
    BeginColumns();
    kindGroup(2);
    NextColumn();
    kindGroup(3);
    EndGroup();
    BeginColumns();
    // The buttons have no text yet because it names years; ResetFrame fills it in. The group is
    // bound by hand and not through radio, since startYear is a bool and has no int reference to
    // offer.
    FStartYear = NewRadioGroup(FieldsPanel, {QString(), QString()}, changed);
    bind(
        QStringLiteral("Do poziomu odzysku uwzględniaj"), RadioGroupBox(FStartYear), true,
        [this](const TPackSettings &s) { SetRadioGroupValue(FStartYear, s.startYear ? 1 : 0); },
        [this](TPackSettings &s) { s.startYear = RadioGroupValue(FStartYear) == 1; },
        [this](const TPackSettings &s) { return (RadioGroupValue(FStartYear) == 1) != s.startYear; });
    RadioGroupBox(FStartYear)
        ->setToolTip(QStringLiteral(
            "Na podstawie Ustawy z dnia 13 czerwca 2013 r. o gospodarce opakowaniami i odpadami opakowaniowymi "
            "poziom odzysku i recyklingu odpadów opakowaniowych w danym roku kalendarzowym stanowi wyrażona w "
            "procentach wartość ilorazu masy odpadów opakowaniowych poddanych odpowiednio odzyskowi lub "
            "recyklingowi w tym roku oraz masy wprowadzonych do obrotu opakowań w poprzednim roku kalendarzowym "
            "(art. 20. ust. 2.)\nW przypadku rozpoczęcia działalności gospodarczej w danym roku kalendarzowym, "
            "poziom odzysku i recyklingu odpadów opakowaniowych oblicza się za ten rok w stosunku do masy "
            "wprowadzonych przez siebie do obrotu opakowań w tym roku\n(art. 20. ust. 3.)."));
    NextColumn();
    FRateKind = radio(QStringLiteral("Sposób samodzielnego rozliczania"),
                      {QStringLiteral("poziomy z rozporządzenia"), QStringLiteral("poziom 100%")}, true,
                      [](TPackSettings &s) -> int & { return s.rateKind; });
    EndGroup();
    BeginColumns();
    FCampaignType = radio(QStringLiteral("Realizacja obowiązku kampanii"),
                          {QStringLiteral("za pośrednictwem organizacji odzysku"), QStringLiteral("samodzielnie")},
                          true, [](TPackSettings &s) -> int & { return s.campaignType; });
    SideBySide(FCampaignType);
    NextColumn();
    CampaignBtn = new QPushButton(QStringLiteral("Kampanie edukacyjne"), FieldsPanel);
    CampaignBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FieldsLayout->addRow(CampaignBtn);
    connect(CampaignBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { OpenCampaign(); }); });
    EndGroup();
    EndGroup();

    // Writes the record. The own settlement is prepared from 2014 on, and before the copy is made,
    // so that the copy includes it. The copy is saved, has its deleted campaigns dropped and is
    // then assigned back, which lets the caller go on with the state left by both calls. If the
    // save throws, the last two steps do not run.
    Store = [this](TPackSettings &settings) {
        if (m_year >= 2014)
            PrepareOwnSettlement(settings);
        auto stored = std::make_shared<TPackSettings>(settings);
        ConnectedDao().SavePackSettings(stored);
        DropDeletedCampaigns(*stored);
        settings = *stored;
    };
    resize(1040, 560);
}

void TPackSettingsFrame::ResetFrame()
{
    TBeanEditFrameOf<TPackSettings>::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    // Must precede ShowBean, because UpdateLayout and the bindings compare against m_year.
    m_year = PackSettingsYear();
    CaptionLabel->setText(QStringLiteral("Obowiązek odzysku opakowań za rok ") + QString::number(m_year));
    // For 2016 the first button reads 2015 and the second 2016: the basis is the year before
    // unless the business started in the year itself.
    FStartYear->button(0)->setText(QStringLiteral("opakowania wprowadzone w %1 r.").arg(m_year - 1));
    FStartYear->button(1)->setText(QStringLiteral("opakowania wprowadzone w %1 r.").arg(m_year));
    const int company = context.CurrentCompany ? context.CurrentCompany->Id : 0;
    ShowBean(ConnectedDao().GetPackSettings(company, context.CurrentPeriod ? context.CurrentPeriod->Id : 0));
}

// The layout is updated after the base class has filled the controls, because it reads the radio
// groups to decide what to show.
void TPackSettingsFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TPackSettings>::ShowBean(bean);
    UpdateLayout();
    CheckModified();
}

// The bound controls cover the plain members. Agreement lines and campaigns have no control here,
// so from 2014 their lists are compared separately; without this an edit made in a child frame
// would go unnoticed.
bool TPackSettingsFrame::HasChanges()
{
    if (TBeanEditFrameOf<TPackSettings>::HasChanges())
        return true;
    return m_year >= 2014 && Bean() && PackSettingsListsChanged(*Bean());
}

void TPackSettingsFrame::OpenAgreement(int kind, int agreementType)
{
    MainServices().OpenChildFrame(fnPackAgreementFrame);
    auto *editor = dynamic_cast<TPackAgreementFrame *>(MainServices().TopFrame());
    if (!editor || !Bean())
        return;
    // Looks the list up in the current record at each call, once to fill the editor and again when
    // it is saved.
    const auto listOf = [this, agreementType]() -> TAgreementList & {
        return agreementType == 0 ? Bean()->plannedAgreements : Bean()->reachedAgreements;
    };
    // The editor works on a separate list, and the record receives it in OnSaved. Leaving the
    // editor without saving therefore keeps the record's list as it was.
    auto holder = std::make_shared<TAgreementListForEdit>();
    holder->lines = listOf();
    editor->Kind = kind;
    editor->Mode = agreementType;
    editor->SetDirectSave(false);
    editor->UpdateButtonCaptions();
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    // The holder is captured as a shared pointer so that it lives as long as this handler. The
    // result goes into the record in memory; the database follows when the settings are saved.
    editor->OnSaved = [this, holder, listOf] {
        listOf() = holder->lines;
        CheckModified();
    };
    editor->ShowBean(holder);
    MainServices().UpdateRecordNavigation();
}

// Edits the first campaign of the record, or a new one linked to it by the settings id when there
// is none. A new campaign joins the list in OnSaved, so closing the editor without saving adds
// nothing.
void TPackSettingsFrame::OpenCampaign()
{
    if (!Bean())
        return;
    TPackCampaignPtr campaign;
    if (Bean()->campaigns.empty()) {
        campaign = std::make_shared<TPackCampaign>();
        campaign->settings = Bean()->Id;
    } else {
        campaign = Bean()->campaigns.front();
    }
    MainServices().OpenChildFrame(fnPackCampaignFrame);
    auto *editor = dynamic_cast<TPackCampaignFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->Mode = RadioGroupValue(FCampaignType) == 1 ? 1 : 0;
    editor->SetDirectSave(false);
    editor->UpdateButtonCaptions();
    editor->ListFrame = nullptr;
    editor->StepOwnerRecord = nullptr;
    editor->OnSaved = [this, campaign] {
        AddConfirmedCampaign(*Bean(), campaign);
        CheckModified();
    };
    editor->ShowBean(campaign);
    MainServices().UpdateRecordNavigation();
}

// Decides what is visible from the year and the current choices. In 2016 with kinds {0, 1, 0, 0}
// the rate choice appears because one kind is settled alone, and the agreement buttons appear for
// kinds 2 and 3 but not for 1. In 2014 the same choices show the rate choice without agreement
// buttons or campaign.
void TPackSettingsFrame::UpdateLayout()
{
    const bool from2014 = m_year >= 2014;
    const bool from2015 = m_year >= 2015;
    // One width for every year: the main panel is placed by its width once, when it opens.
    resize(1040, 560);
    Panel2013->setVisible(!from2014);
    Panel2014->setVisible(from2014);
    // The carried-over masses keep their values while hidden.
    SurplusGroup->setVisible(!from2014 && RadioGroupValue(FMethod2013) > 0);
    bool own = false;
    for (QButtonGroup *kind : FKind)
        own = own || RadioGroupValue(kind) == 1;
    SetFieldVisible(RadioGroupBox(FRateKind), own);
    for (int kind = 1; kind < 4; ++kind)
        SetFieldVisible(m_agreementRows[kind], from2015 && RadioGroupValue(FKind[kind]) == 0);
    SetFieldVisible(RadioGroupBox(FCampaignType), from2015);
    CampaignBtn->setVisible(from2015);
}
