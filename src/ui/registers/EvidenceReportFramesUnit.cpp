/*
 * Collects the parameters of three yearly reports and starts them for printing. On a reset each
 * frame fills its boxes and keeps the matching lists as members; the button handler turns the
 * current item of a box back into its object, stops with a message when a needed choice is
 * missing, and runs the report with the button disabled. The waste page also narrows areas step by
 * step, from voivodship to poviat to commune. Its first step reloads the cached departments and
 * the later steps read that same cache, so a reset has to come before any choice.
 */
#include "EvidenceReportFramesUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CompanyBFUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Areas are compared by Id and not by pointer, because departments and queries can supply separate
// objects for the same area. Null is ignored and the first object with an Id is kept: Ids 14, 14,
// 10 leave 14, 10 in that order.
template <class T> void AddAreaOnce(std::vector<std::shared_ptr<T>> &list, const std::shared_ptr<T> &area)
{
    if (!area)
        return;
    for (const auto &known : list)
        if (known->Id == area->Id)
            return;
    list.push_back(area);
}

template <class T>
void AddAreasOnce(std::vector<std::shared_ptr<T>> &list, const std::vector<std::shared_ptr<T>> &areas)
{
    for (const auto &area : areas)
        AddAreaOnce(list, area);
}

// Gives one name per entry in list order, so that the captions line up with the areas. Entries are
// read without a null check, which holds for lists built through AddAreaOnce because it lets no
// null in.
template <class T> QStringList EvidenceAreaNames(const std::vector<std::shared_ptr<T>> &list)
{
    QStringList names;
    for (const auto &area : list)
        names << area->name.text();
    return names;
}

// Empties the box and fills it, choosing the only item.
void FillEvidenceAreaBox(QComboBox *combo, const QStringList &captions)
{
    FillCombo(combo, QString(), captions);
    // setCurrentIndex does not emit activated, so choosing the only item here starts no
    // VoivodshipChosen or PoviatChosen. The callers have to collect the next level themselves.
    if (captions.size() == 1)
        combo->setCurrentIndex(0);
}

QLabel *NewEvidenceReportTitle(QWidget *parent, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title->setFont(font);
    title->setGeometry(20, 16, 600, 32);
    return title;
}

// The box starts at x 180, just where a label from NewEvidenceReportLabel ends (20 plus a width of
// 160), so a label and a box given the same top form one row.
QComboBox *NewEvidenceReportBox(QWidget *parent, const QString &name, int top)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(180, top, 300, 28);
    return combo;
}

QLabel *NewEvidenceReportLabel(QWidget *parent, const QString &text, int top)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(20, top, 160, 28);
    return label;
}

// The persons of the company and of the department, the only one chosen.
TPersonList FillEvidencePersonBox(QComboBox *combo)
{
    // The returned list belongs to this filling of the box. The caller has to keep it, since the
    // print handlers look up the chosen person in it.
    TPersonList persons = PopulateCompanyPersonCombo(combo, nullptr);
    // Steps in only when populating the box left nothing chosen, so an existing choice is not
    // overridden.
    if (combo->currentIndex() < 0 && combo->count() == 1)
        combo->setCurrentIndex(0);
    return persons;
}

// The year of the working period decides which form and which messages apply; without a period
// today's year is used.
int CurrentEvidenceYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

// The company's departments with their areas as stored now.
const TDepartmentList &LoadedEvidenceDepartments()
{
    // This is a reference to the shared cache, and each department in it is reloaded in place.
    // Later readers of CachedCompanyDepartments therefore see the refreshed areas without loading
    // them again, while every call here costs one load per department.
    TDepartmentList &departments = CachedCompanyDepartments();
    for (const auto &department : departments)
        if (department)
            ServiceInstance<TCompanyBF>()->LoadDepartment(*department);
    return departments;
}

const QString kChooseEvidencePerson = QStringLiteral("Należy wybrać osobę sporządzającą sprawozdanie");

} // namespace

// ---------------------------------------------------------------- ZZ

TZZReportFrame::TZZReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(640, 340);
    TitleLabel = NewEvidenceReportTitle(MainPanel, QStringLiteral("Zestawienie zbiorcze o odpadach"));
    auto *typeLabel = NewEvidenceReportLabel(MainPanel, QStringLiteral("Generuj według:"), 60);
    typeLabel->setGeometry(20, 60, 160, 24);
    auto *typeBox = new QWidget(MainPanel);
    typeBox->setGeometry(20, 84, 150, 130);
    // The captions must stay in the order of the enum kByVoivodship to kByDepartment, because the
    // group's value is compared with those constants.
    FType = NewRadioGroup(
        typeBox,
        {QStringLiteral("województwa"), QStringLiteral("powiatu"), QStringLiteral("gminy"), QStringLiteral("oddziału")},
        [this] { FTypeClick(); });
    RadioGroupBox(FType)->setGeometry(0, 0, 150, 130);
    RadioGroupBox(FType)->setObjectName(QStringLiteral("FType"));

    LVoivodship = new QLabel(QStringLiteral("Województwo"), MainPanel);
    LVoivodship->setGeometry(190, 84, 100, 28);
    FVoivodship = NewEvidenceReportBox(MainPanel, QStringLiteral("FVoivodship"), 84);
    FVoivodship->setGeometry(290, 84, 300, 28);
    Hint1 = new QLabel(MainPanel);
    Hint1->setObjectName(QStringLiteral("Hint1"));
    Hint1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    Hint1->setToolTip(QStringLiteral("Województwa i powiaty są brane z danych oddziałów. Jeśli lista obok jest "
                                     "pusta, to najprawdopodobniej nie uzupełniono tych danych"));
    Hint1->setGeometry(596, 84, 24, 28);
    LPoviat = new QLabel(QStringLiteral("Powiat"), MainPanel);
    LPoviat->setGeometry(190, 120, 100, 28);
    FPoviat = NewEvidenceReportBox(MainPanel, QStringLiteral("FPoviat"), 120);
    FPoviat->setGeometry(290, 120, 300, 28);
    LCommune = new QLabel(QStringLiteral("Gmina"), MainPanel);
    LCommune->setGeometry(190, 156, 100, 28);
    FCommune = NewEvidenceReportBox(MainPanel, QStringLiteral("FCommune"), 156);
    FCommune->setGeometry(290, 156, 300, 28);
    LPerson = NewEvidenceReportLabel(MainPanel, QStringLiteral("Osoba sporządzająca"), 230);
    FPerson = NewEvidenceReportBox(MainPanel, QStringLiteral("FPerson"), 230);
    PrintReportBtn = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintReportBtn->setObjectName(QStringLiteral("PrintReportBtn"));
    PrintReportBtn->setGeometry(20, 276, 120, 32);

    // a choice acts only when the user picks it from the list
    connect(FVoivodship, &QComboBox::activated, this, [this] { RunButtonHandler([this] { VoivodshipChosen(); }); });
    // The commune box gets no such handler: no further list depends on it, and its choice is read
    // only when printing.
    connect(FPoviat, &QComboBox::activated, this, [this] { RunButtonHandler([this] { PoviatChosen(); }); });
    connect(PrintReportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintReportBtnClick(); }); });
}

// Shows a box for the chosen level and for each level above it. By poviat, for example, shows
// voivodship and poviat but hides the commune, and by department hides all three. Only visibility
// changes; the lists and the choices made stay as they were.
void TZZReportFrame::FTypeClick()
{
    const int type = RadioGroupValue(FType);
    // The range test relies on the enum keeping voivodship, poviat and commune next to each other
    // and in this order.
    const bool voivodship = type >= kByVoivodship && type <= kByCommune;
    const bool poviat = type == kByPoviat || type == kByCommune;
    LVoivodship->setVisible(voivodship);
    FVoivodship->setVisible(voivodship);
    Hint1->setVisible(voivodship);
    LPoviat->setVisible(poviat);
    FPoviat->setVisible(poviat);
    LCommune->setVisible(type == kByCommune);
    FCommune->setVisible(type == kByCommune);
}

// Merges the areas of the departments with those of two company queries, departments first. Of the
// three collecting methods this is the one that reloads the departments, so it has to run before
// the other two.
std::vector<std::shared_ptr<TVoivodship>> TZZReportFrame::CollectVoivodships()
{
    std::vector<std::shared_ptr<TVoivodship>> result;
    for (const auto &department : LoadedEvidenceDepartments())
        if (department)
            AddAreaOnce(result, department->voivodship);
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany) {
        TVoivodshipList found;
        DataDao()->GetPgoVoivodshipIds(*company, found);
        AddAreasOnce(result, found);
        // The list is reused without being cleared. Entries left over from the first query would
        // do no harm, as AddAreasOnce skips Ids already in the result.
        DataDao()->GetCommunityVoivodshipIds(*company, found);
        AddAreasOnce(result, found);
    }
    return result;
}

// Works like CollectVoivodships but within one voivodship, and reads the department cache as it
// stands. A null voivodship, as when nothing is chosen in the box, gives an empty list.
std::vector<std::shared_ptr<TPoviat>> TZZReportFrame::CollectPoviats(const std::shared_ptr<TVoivodship> &voivodship)
{
    std::vector<std::shared_ptr<TPoviat>> result;
    if (!voivodship)
        return result;
    for (const auto &department : CachedCompanyDepartments())
        if (department && department->voivodship && department->voivodship->Id == voivodship->Id)
            AddAreaOnce(result, department->poviat);
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany) {
        TPoviatList found;
        DataDao()->GetPgoPoviatIds(*company, voivodship, found);
        AddAreasOnce(result, found);
        DataDao()->GetCommunityPoviatIds(*company, voivodship, found);
        AddAreasOnce(result, found);
    }
    return result;
}

// Does the same one level down: only departments whose poviat has the given Id contribute their
// commune, and a null poviat gives an empty list.
std::vector<std::shared_ptr<TCommune>> TZZReportFrame::CollectCommunes(const std::shared_ptr<TPoviat> &poviat)
{
    std::vector<std::shared_ptr<TCommune>> result;
    if (!poviat)
        return result;
    for (const auto &department : CachedCompanyDepartments())
        if (department && department->poviat && department->poviat->Id == poviat->Id)
            AddAreaOnce(result, department->commune);
    if (const TCompanyPtr &company = WorkingContext().CurrentCompany) {
        TCommuneList found;
        DataDao()->GetPgoCommuneIds(*company, poviat, found);
        AddAreasOnce(result, found);
        DataDao()->GetCommunityCommuneIds(*company, poviat, found);
        AddAreasOnce(result, found);
    }
    return result;
}

// The flags tell which upper boxes to refill. A box the user has just chosen from must be left
// out, because refilling empties it and would lose the choice. The commune box is refilled on
// every call, since a change at either upper level replaces its list.
void TZZReportFrame::FillAreaBoxes(bool voivodships, bool poviats)
{
    if (voivodships)
        FillEvidenceAreaBox(FVoivodship, EvidenceAreaNames(m_voivodships));
    if (poviats)
        FillEvidenceAreaBox(FPoviat, EvidenceAreaNames(m_poviats));
    FillEvidenceAreaBox(FCommune, DisplayNames(m_communes));
}

// Goes down a level only while there is exactly one candidate, matching the automatic choice made
// when the boxes are filled. With one voivodship and two poviats, the voivodship is chosen, both
// poviats are offered without a choice and the commune list stays empty until the user picks one.
void TZZReportFrame::LoadAreaLists()
{
    m_voivodships = CollectVoivodships();
    m_poviats =
        m_voivodships.size() == 1 ? CollectPoviats(m_voivodships.front()) : std::vector<std::shared_ptr<TPoviat>>{};
    m_communes = m_poviats.size() == 1 ? CollectCommunes(m_poviats.front()) : std::vector<std::shared_ptr<TCommune>>{};
    FillAreaBoxes(true, true);
}

// Replaces both lower lists, so no poviat or commune of the previous voivodship can remain. A
// single poviat is chosen by the refill, and its communes are therefore collected here at once.
void TZZReportFrame::VoivodshipChosen()
{
    m_poviats = CollectPoviats(ComboBean(FVoivodship, m_voivodships));
    m_communes = m_poviats.size() == 1 ? CollectCommunes(m_poviats.front()) : std::vector<std::shared_ptr<TCommune>>{};
    FillAreaBoxes(false, true);
}

void TZZReportFrame::PoviatChosen()
{
    // The poviat is looked up in m_poviats, which must still be the list the box was filled from.
    m_communes = CollectCommunes(ComboBean(FPoviat, m_poviats));
    FillAreaBoxes(false, false);
}

void TZZReportFrame::ResetFrame()
{
    SetRadioGroupValue(FType, kByVoivodship);
    // Called directly so that the boxes match the restored type even if setting the group's value
    // does not run its callback.
    FTypeClick();
    LoadAreaLists();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // the forms of 2008 to 2010 have no preparing person
    const bool withPerson = !period || PeriodEra(*period) != 0;
    LPerson->setVisible(withPerson);
    FPerson->setVisible(withPerson);
    m_persons = FillEvidencePersonBox(FPerson);
    PrintReportBtn->setEnabled(true);
    TBaseFrame::ResetFrame();
}

void TZZReportFrame::PrintReportBtnClick()
{
    // This message only informs and the report still runs. It appears from 2019 on; 2018 itself
    // passes without it.
    if (CurrentEvidenceYear() > 2018)
        MainServices().ShowInfo(QStringLiteral("Sprawozdanie ma charakter poglądowy. Właściwe sprawozdanie należy "
                                               "składać w BDO, jednak dotychczas nie zostało ono udostępnione. "));
    TZZReportParameter parameter;
    const int type = RadioGroupValue(FType);
    int areaId = 0;
    // Only the box of the chosen level is checked. The levels above need no check of their own,
    // since the lower lists are empty until an upper area is chosen.
    if (type == kByVoivodship) {
        const auto voivodship = ComboBean(FVoivodship, m_voivodships);
        if (!voivodship)
            return MainServices().ShowInfo(QStringLiteral("Należy wybrać województwo"));
        areaId = voivodship->Id;
    } else if (type == kByPoviat) {
        const auto poviat = ComboBean(FPoviat, m_poviats);
        if (!poviat)
            return MainServices().ShowInfo(QStringLiteral("Należy wybrać powiat"));
        areaId = poviat->Id;
    } else if (type == kByCommune) {
        const auto commune = ComboBean(FCommune, m_communes);
        if (!commune)
            return MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę"));
        areaId = commune->Id;
    } else {
        // The department comes from the working context and not from a box; the id is 0 when there
        // is no current department.
        const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
        areaId = department ? department->Id : 0;
    }
    parameter.AdmId = areaId;
    parameter.AdmType = std::max(int(kByVoivodship), type);
    // isVisibleTo reports what ResetFrame set for the box even while the frame itself is not on
    // screen, where isVisible would give false and drop the person from the report.
    const bool withPerson = FPerson->isVisibleTo(this);
    const TPersonPtr person = ComboBean(FPerson, m_persons);
    if (withPerson && !person)
        return MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą zestawienie"));
    // The person may be null when the box is hidden, so it is read only under the condition
    // already checked above.
    parameter.PersonId = withPerson ? person->Id : 0;
    const TSettings &settings = Settings();
    // The setting is graded: 1 splits by communes only, 2 splits by communes and by contrahents,
    // and other values split by neither.
    parameter.SplitProducedByCommunes =
        settings.WasteReportSplitProduced == 1 || settings.WasteReportSplitProduced == 2;
    parameter.SplitProducedByContrahents = settings.WasteReportSplitProduced == 2;
    parameter.ShowKekosCompanyKpoIn5B = settings.ShowKekosCompanyKpoIn5BOnZZ;
    // Disabled while the report runs, so that it cannot be started a second time from the button.
    PrintReportBtn->setEnabled(false);
    try {
        RunZZReport(parameter);
    } catch (...) {
        // The button has to be usable again after a failure too; the exception then goes on to the
        // caller.
        PrintReportBtn->setEnabled(true);
        throw;
    }
    PrintReportBtn->setEnabled(true);
}

// ---------------------------------------------------------------- ZSEiE

TZSEiEReportFrame::TZSEiEReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(640, 270);
    TitleLabel = NewEvidenceReportTitle(MainPanel, QStringLiteral("Sprawozdanie o zebranym ZSEiE"));
    NewEvidenceReportLabel(MainPanel, QStringLiteral("Osoba sporządzająca"), 64);
    FZseiePerson = NewEvidenceReportBox(MainPanel, QStringLiteral("FZseiePerson"), 64);
    ZRRadioGroupBox = new QWidget(MainPanel);
    ZRRadioGroupBox->setObjectName(QStringLiteral("ZRRadioGroup"));
    ZRRadioGroupBox->setGeometry(20, 104, 460, 100);
    auto *caption = new QLabel(QStringLiteral("Sprawozdanie za:"), ZRRadioGroupBox);
    caption->setGeometry(0, 0, 160, 24);
    auto *halves = new QWidget(ZRRadioGroupBox);
    halves->setGeometry(0, 24, 150, 74);
    // The callback is empty because nothing on the page depends on the half-year; it is read when
    // printing.
    ZRRadioGroup = NewRadioGroup(halves, {QStringLiteral("I półrocze"), QStringLiteral("II półrocze")}, [] {});
    RadioGroupBox(ZRRadioGroup)->setGeometry(0, 0, 150, 74);
    // The first half is preset only here. ResetFrame leaves the group alone, so the user's choice
    // survives a reset.
    SetRadioGroupValue(ZRRadioGroup, 0);
    PrintZseieReportButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintZseieReportButton->setObjectName(QStringLiteral("PrintZseieReportButton"));
    PrintZseieReportButton->setGeometry(20, 216, 120, 32);
    connect(PrintZseieReportButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintZseieReportButtonClick(); }); });
}

void TZSEiEReportFrame::ResetFrame()
{
    m_persons = FillEvidencePersonBox(FZseiePerson);
    PrintZseieReportButton->setEnabled(true);
    // Up to 2017 the half-year group is shown and the button sits below it at 216. From 2018 the
    // group is hidden and the button moves up to 110, into the space it leaves.
    const bool halves = CurrentEvidenceYear() < 2018;
    ZRRadioGroupBox->setVisible(halves);
    PrintZseieReportButton->move(20, halves ? 216 : 110);
    TBaseFrame::ResetFrame();
}

void TZSEiEReportFrame::PrintZseieReportButtonClick()
{
    const TPersonPtr person = ComboBean(FZseiePerson, m_persons);
    if (!person)
        return MainServices().ShowInfo(kChooseEvidencePerson);
    const int year = CurrentEvidenceYear();
    TZseieReportParameter parameter;
    // From 2018 the period is -1, as there is no half to choose. Before that it is the group's
    // value, 0 or 1, and a group without a selection counts as the first half. The second half of
    // 2017 gives 1, while 2018 gives -1 whatever the hidden group holds.
    parameter.PeriodChoice = year > 2017 ? -1 : std::max(0, RadioGroupValue(ZRRadioGroup));
    parameter.PersonId = person->Id;
    PrintZseieReportButton->setEnabled(false);
    try {
        // This must split the years at the same point as the period choice above: the half-year
        // report gets 0 or 1, and the yearly one gets -1.
        if (year < 2018)
            RunCollectedZseieReport(parameter);
        else
            RunZseieReport(parameter);
    } catch (...) {
        // Enables the button again before passing the error on, as otherwise it would stay
        // disabled until the next reset.
        PrintZseieReportButton->setEnabled(true);
        throw;
    }
    PrintZseieReportButton->setEnabled(true);
}

// ---------------------------------------------------------------- batteries

TBatteryReportFrame::TBatteryReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(640, 200);
    TitleLabel = NewEvidenceReportTitle(MainPanel, QStringLiteral("Sprawozdanie o zebranych bateriach"));
    NewEvidenceReportLabel(MainPanel, QStringLiteral("Województwo"), 64);
    FBatteryVoivodship = NewEvidenceReportBox(MainPanel, QStringLiteral("FBatteryVoivodship"), 64);
    NewEvidenceReportLabel(MainPanel, QStringLiteral("Osoba sporządzająca"), 100);
    FBatteryPerson = NewEvidenceReportBox(MainPanel, QStringLiteral("FBatteryPerson"), 100);
    PrintBatteryReportButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintBatteryReportButton->setObjectName(QStringLiteral("PrintBatteryReportButton"));
    PrintBatteryReportButton->setGeometry(20, 146, 120, 32);
    connect(PrintBatteryReportButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintBatteryReportButtonClick(); }); });
}

void TBatteryReportFrame::ResetFrame()
{
    // The list is a member and AddAreaOnce only appends, so without clearing, areas from an
    // earlier reset, perhaps of another company, would stay on offer.
    m_voivodships.clear();
    // Only the departments supply areas here, unlike on the waste page, which also asks the
    // database for more.
    for (const auto &department : LoadedEvidenceDepartments())
        if (department)
            AddAreaOnce(m_voivodships, department->voivodship);
    FillEvidenceAreaBox(FBatteryVoivodship, EvidenceAreaNames(m_voivodships));
    m_persons = FillEvidencePersonBox(FBatteryPerson);
    PrintBatteryReportButton->setEnabled(true);
    TBaseFrame::ResetFrame();
}

// Checks the voivodship first and then the person, showing one message at a time. Both are
// required, so their Ids can be read without further null checks.
void TBatteryReportFrame::PrintBatteryReportButtonClick()
{
    const auto voivodship = ComboBean(FBatteryVoivodship, m_voivodships);
    if (!voivodship)
        return MainServices().ShowInfo(QStringLiteral("Należy wybrać województwo"));
    const TPersonPtr person = ComboBean(FBatteryPerson, m_persons);
    if (!person)
        return MainServices().ShowInfo(kChooseEvidencePerson);
    TBatteryReportParameter parameter;
    parameter.VoivodshipId = voivodship->Id;
    parameter.PersonId = person->Id;
    // Follows the same pattern as the other two pages: disabled during the run, enabled again on
    // success and on failure, with the exception passed on.
    PrintBatteryReportButton->setEnabled(false);
    try {
        RunBatteryReport(parameter);
    } catch (...) {
        PrintBatteryReportButton->setEnabled(true);
        throw;
    }
    PrintBatteryReportButton->setEnabled(true);
}
