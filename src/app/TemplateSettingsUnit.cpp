/*
 * Edits how documents are numbered: the pattern and the yearly and monthly counters for a chosen
 * company, department and kind of document. ResetFrame and each choice run down one chain, from
 * ChooseDepartments through FDepartmentItemSelectionChanged to Load, which fetches m_template,
 * m_yearCounter and m_monthCounter. These hold the values last loaded or saved; MarkChanged
 * compares the controls with them, and the save handlers do nothing while they are null. Each
 * "Zapisz" button writes to the database at once, without waiting for the dialog's "OK".
 */
#include "TemplateSettingsUnit.h"

#include "AppErrors.h"
#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "MainServicesUnit.h"
#include "ThemeUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// "Rodzaj dokumentu": the kinds in the order the combo offers them.
constexpr int kKindOrder[] = {dkKeo,
                              dkKpo,
                              dkKpoReceipt,
                              dkKpoInternal,
                              dkKpoTransport,
                              dkFpomFrom2014,
                              dkFpomUntil2013,
                              dkCompleteCarCertificate,
                              dkIncompleteCarCertificate,
                              dkKep,
                              dkKezseie,
                              dkKekos,
                              dkOzb,
                              dkDpo,
                              dkDpu,
                              dkInvoice,
                              dkAnnex7,
                              dkPszokReceipt,
                              dkContainerOrder,
                              dkContainerWaybill};

// Indexed by the number of the token, so the order must follow TNumberingToken and there must be
// an entry for each number below NumberingTokenCount.
const char *const kTokenCaptions[] = {
    "[L] Licznik roczny", "[R] Rok", "[K] Kod odpadu", "[M] Miesiąc", "[LM] Licznik miesiczny", "[C] Kod kontrahenta"};
// Position 0 is January, so code that builds a date from the month combo adds 1.
const char *const kMonths[] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                               "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};

// Rows are added in the order of CachedPeriodList(), and ChosenPeriod relies on a row number being
// an index into that list. Without a working period the first row stays selected, as QComboBox
// selects the first item added to an empty list.
void FillPeriods(QComboBox *combo)
{
    combo->clear();
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    for (const TPeriodPtr &period : CachedPeriodList()) {
        combo->addItem(period->period_name);
        if (current && period->Id == current->Id)
            combo->setCurrentIndex(combo->count() - 1);
    }
}

// Gives null when nothing is selected or when the row lies beyond the current list.
TPeriodPtr ChosenPeriod(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    const TPeriodList &periods = CachedPeriodList();
    return index >= 0 && index < int(periods.size()) ? periods[index] : nullptr;
}

// Turns a missing connection into an EAppError with a message for the user, so callers can use the
// reference without a check of their own.
TDataDao &Dao()
{
    if (!DataDao())
        throw EAppError(QStringLiteral("Brak połączenia z bazą danych"));
    return *DataDao();
}

} // namespace

TTemplateSettingsFrame::TTemplateSettingsFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(740, 440);
    auto *column = new QVBoxLayout(MainPanel);
    auto *choice = new QFormLayout;
    FCompany = new QComboBox(MainPanel);
    FCompany->setObjectName(QStringLiteral("FCompany"));
    FDepartment = new QComboBox(MainPanel);
    FDepartment->setObjectName(QStringLiteral("FDepartment"));
    FCardType = new QComboBox(MainPanel);
    FCardType->setObjectName(QStringLiteral("FCardType"));
    // The kind travels as item data, so ChosenKind does not depend on the order of the rows.
    for (int kind : kKindOrder)
        FCardType->addItem(DocumentKindCaption(kind), kind);
    choice->addRow(QStringLiteral("Firma"), FCompany);
    choice->addRow(QStringLiteral("Oddział"), FDepartment);
    choice->addRow(QStringLiteral("Rodzaj dokumentu"), FCardType);
    column->addLayout(choice);

    TemplateGroup = new QGroupBox(QStringLiteral("Szablon dla wybranego rodzaju dokumentu"), MainPanel);
    auto *templateColumn = new QVBoxLayout(TemplateGroup);
    auto *patternRow = new QHBoxLayout;
    patternRow->addWidget(new QLabel(QStringLiteral("Szablon"), TemplateGroup));
    FPattern = new QLineEdit(TemplateGroup);
    FPattern->setObjectName(QStringLiteral("FPattern"));
    patternRow->addWidget(FPattern, 1);
    SaveTemplateBtn = NewSettingsButton(QStringLiteral("Zapisz"), QStringLiteral("SaveTemplateBtn"), TemplateGroup);
    patternRow->addWidget(SaveTemplateBtn);
    templateColumn->addLayout(patternRow);
    auto *tokens = new QHBoxLayout;
    for (int token = 0; token < NumberingTokenCount; ++token) {
        QPushButton *button = NewSettingsButton(QString::fromUtf8(kTokenCaptions[token]),
                                                QStringLiteral("TokenBtn%1").arg(token), TemplateGroup);
        tokens->addWidget(button);
        TokenButtons << button;
        // The token number is captured by value, as the loop variable is gone when the button is
        // clicked. The text goes in at the cursor, replacing any selection, and the focus returns
        // to the pattern so that typing can go on.
        connect(button, &QPushButton::clicked, this, [this, token] {
            FPattern->insert(NumberingTokenText(TNumberingToken(token)));
            FPattern->setFocus();
        });
    }
    tokens->addStretch(1);
    templateColumn->addLayout(tokens);
    LExample = new QLabel(TemplateGroup);
    LExample->setObjectName(QStringLiteral("LExample"));
    auto *exampleRow = new QHBoxLayout;
    exampleRow->addWidget(new QLabel(QStringLiteral("Przykładowy numer:"), TemplateGroup));
    exampleRow->addWidget(LExample, 1);
    templateColumn->addLayout(exampleRow);
    column->addWidget(TemplateGroup);

    auto *counters = new QHBoxLayout;
    YearGroup = new QGroupBox(QStringLiteral("Stan licznika"), MainPanel);
    auto *yearForm = new QFormLayout(YearGroup);
    FPeriod = new QComboBox(YearGroup);
    FPeriod->setObjectName(QStringLiteral("FPeriod"));
    // The range starts at 0 because Load shows 0 when no department is chosen; the valueChanged
    // handler below keeps 0 from being entered while the box is enabled.
    FYearNumber = NewIntegerEdit(YearGroup, 0, 999999999, [] {});
    FYearNumber->setObjectName(QStringLiteral("FYearNumber"));
    SetNumberColumn(FYearNumber, IntegerColumn("card_number", "actual_number"));
    SaveYearNumberBtn = NewSettingsButton(QStringLiteral("Zapisz"), QStringLiteral("SaveYearNumberBtn"), YearGroup);
    yearForm->addRow(QStringLiteral("Rok"), FPeriod);
    yearForm->addRow(QStringLiteral("Kolejna wartość"), FYearNumber);
    yearForm->addRow(QString(), SaveYearNumberBtn);
    counters->addWidget(YearGroup);
    MonthGroup = new QGroupBox(QStringLiteral("Stan licznika miesięcznego"), MainPanel);
    auto *monthForm = new QFormLayout(MonthGroup);
    FYear = new QComboBox(MonthGroup);
    FYear->setObjectName(QStringLiteral("FYear"));
    FMonth = new QComboBox(MonthGroup);
    FMonth->setObjectName(QStringLiteral("FMonth"));
    for (const char *month : kMonths)
        FMonth->addItem(QString::fromUtf8(month));
    FMonthNumber = NewIntegerEdit(MonthGroup, 0, 999999999, [] {});
    FMonthNumber->setObjectName(QStringLiteral("FMonthNumber"));
    SetNumberColumn(FMonthNumber, IntegerColumn("card_number", "actual_number"));
    SaveMonthNumberBtn = NewSettingsButton(QStringLiteral("Zapisz"), QStringLiteral("SaveMonthNumberBtn"), MonthGroup);
    monthForm->addRow(QStringLiteral("Rok"), FYear);
    monthForm->addRow(QStringLiteral("Miesiąc"), FMonth);
    monthForm->addRow(QStringLiteral("Kolejna wartość"), FMonthNumber);
    monthForm->addRow(QString(), SaveMonthNumberBtn);
    counters->addWidget(MonthGroup);
    column->addLayout(counters);
    column->addStretch(1);

    // The activated signal comes only from the user's own choice, so filling the combos in code
    // starts no loading. Code that changes a selection has to call the next step itself.
    connect(FCompany, &QComboBox::activated, this, [this] { FCompanyItemSelectionChanged(); });
    connect(FDepartment, &QComboBox::activated, this, [this] { FDepartmentItemSelectionChanged(); });
    connect(FCardType, &QComboBox::activated, this, [this] { Load(); });
    connect(FPeriod, &QComboBox::activated, this, [this] {
        LoadYearCounter();
        ShowExample();
    });
    // No new example is needed here, since ShowExample takes its year from FPeriod; only the month
    // is shared with this group.
    connect(FYear, &QComboBox::activated, this, [this] { LoadMonthCounter(); });
    connect(FMonth, &QComboBox::activated, this, [this] {
        LoadMonthCounter();
        ShowExample();
    });
    // Unlike activated, textChanged and valueChanged also fire when code sets the value, so these
    // handlers run in the middle of Load.
    connect(FPattern, &QLineEdit::textChanged, this, [this] { FPatternChange(); });
    // The isEnabled() test lets Load put 0 into a box whose group it has just disabled. In an
    // enabled box a 0 becomes 1, and that second setValue runs this handler once more with the new
    // value.
    for (QSpinBox *spin : {FYearNumber, FMonthNumber})
        connect(spin, &QSpinBox::valueChanged, this, [this, spin](int value) {
            // A counter starts at 1.
            if (value <= 0 && spin->isEnabled())
                spin->setValue(1);
            MarkChanged();
        });
    connect(SaveTemplateBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveTemplateBtnClick(); }); });
    connect(SaveYearNumberBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveYearNumberBtnClick(); }); });
    connect(SaveMonthNumberBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveMonthNumberBtnClick(); }); });
}

void TTemplateSettingsFrame::InitFrame()
{
    TSettingsBaseFrame::InitFrame();
    FMonth->setCurrentIndex(QDate::currentDate().month() - 1);
    // The same limit of 50 characters is applied again when the pattern is saved.
    FPattern->setMaxLength(50);
}

int TTemplateSettingsFrame::ChosenKind() const
{
    return FCardType->currentIndex() < 0 ? dkKeo : FCardType->currentData().toInt();
}

// Rows of the combo match the positions in m_departments, which ChooseDepartments fills together.
// Null means that no department is chosen.
TDepartmentPtr TTemplateSettingsFrame::ChosenDepartment() const
{
    const int index = FDepartment->currentIndex();
    return index >= 0 && index < int(m_departments.size()) ? m_departments[index] : nullptr;
}

// Reads the lists again and ends in Load on each call, whatever ReloadPending says, so a pattern
// or counter not yet saved is replaced by the stored one.
void TTemplateSettingsFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    ReloadPending = false;
    FillPeriods(FPeriod);
    FillPeriods(FYear);
    FDepartment->clear();
    FDepartment->setEnabled(MainServices().DatabaseReady());
    m_companies = CachedList<TCompany>(clkCompanies);
    FCompany->clear();
    const TCompanyPtr &working = WorkingContext().CurrentCompany;
    for (const TCompanyPtr &company : m_companies) {
        FCompany->addItem(company->shortname);
        if (working && company->Id == working->Id)
            FCompany->setCurrentIndex(FCompany->count() - 1);
    }
    // Adding the first item has selected it, so the selection must be cleared when there is no
    // working company. ChooseDepartments then finds no company and leaves the page empty.
    if (!working)
        FCompany->setCurrentIndex(-1);
    ChooseDepartments(true);
}

void TTemplateSettingsFrame::FCompanyItemSelectionChanged()
{
    ChooseDepartments(true);
}

// Fills m_departments and the combo in the same order. Without a chosen company or a ready
// database both stay empty.
void TTemplateSettingsFrame::ChooseDepartments(bool selectWorking)
{
    m_departments.clear();
    FDepartment->clear();
    const int index = FCompany->currentIndex();
    if (index >= 0 && index < int(m_companies.size()) && MainServices().DatabaseReady()) {
        ServiceInstance<TCompanyBF>()->ListDepartments(*m_companies[index], false, m_departments);
        const TWorkingContext &context = WorkingContext();
        // The working department is looked for only under the working company.
        const bool workingCompany = context.CurrentCompany && context.CurrentCompany->Id == m_companies[index]->Id;
        FDepartment->setCurrentIndex(-1);
        for (const TDepartmentPtr &department : m_departments) {
            FDepartment->addItem(department->name);
            if (selectWorking && workingCompany && context.CurrentDepartment &&
                department->Id == context.CurrentDepartment->Id)
                FDepartment->setCurrentIndex(FDepartment->count() - 1);
        }
        if (FDepartment->currentIndex() < 0)
            FDepartment->setCurrentIndex(m_departments.size() == 1 ? 0 : -1);
    }
    // Called directly because changes made in code do not emit activated. It also runs for an
    // empty list, which is how the pattern and the counters get cleared.
    FDepartmentItemSelectionChanged();
}

// Without a department the kind is locked and goes back to the first row. With one, the kind
// already chosen is kept, so the same kind can be compared across departments.
void TTemplateSettingsFrame::FDepartmentItemSelectionChanged()
{
    const bool chosen = ChosenDepartment() != nullptr;
    FCardType->setEnabled(chosen);
    if (!chosen || FCardType->currentIndex() < 0)
        FCardType->setCurrentIndex(0);
    Load();
}

// Replaces whatever the controls hold with the stored values for the current choice. The kind
// decides which token buttons are offered and whether the monthly counter is shown at all.
void TTemplateSettingsFrame::Load()
{
    const TDepartmentPtr department = ChosenDepartment();
    const int kind = ChosenKind();
    for (int token = 0; token < NumberingTokenCount; ++token)
        TokenButtons[token]->setVisible(NumberingTokenAllowed(kind, TNumberingToken(token)));
    const bool monthly = NumberingTokenAllowed(kind, ntMonth);
    MonthGroup->setVisible(monthly);
    // Dropped before anything is fetched: if a call to the database throws, the save handlers find
    // null and cannot write values that belong to the previous choice.
    m_template.reset();
    m_yearCounter.reset();
    m_monthCounter.reset();
    for (QWidget *group :
         {static_cast<QWidget *>(TemplateGroup), static_cast<QWidget *>(YearGroup), static_cast<QWidget *>(MonthGroup)})
        group->setEnabled(department != nullptr);
    if (!department) {
        FPattern->clear();
        FYearNumber->setValue(0);
        FMonthNumber->setValue(0);
    } else {
        // Assigned before the text is set, because setText runs FPatternChange, which compares the
        // text with m_template.
        m_template = Dao().GetCardTemplate(*department, kind);
        FPattern->setText(m_template->pattern);
        LoadYearCounter();
        LoadMonthCounter();
    }
    ShowExample();
    MarkChanged();
}

// Follows the year in FPeriod; the monthly counter has a year combo of its own. A yearly counter
// belongs to no month, so an empty date is passed.
void TTemplateSettingsFrame::LoadYearCounter()
{
    const TDepartmentPtr department = ChosenDepartment();
    const TPeriodPtr period = ChosenPeriod(FPeriod);
    m_yearCounter.reset();
    if (department && period) {
        m_yearCounter = Dao().GetCardNumber(*department, *period, false, QDate(), ChosenKind());
        FYearNumber->setValue(m_yearCounter->actual_number);
    }
    MarkChanged();
}

void TTemplateSettingsFrame::LoadMonthCounter()
{
    const TDepartmentPtr department = ChosenDepartment();
    const TPeriodPtr period = ChosenPeriod(FYear);
    m_monthCounter.reset();
    if (department && period && NumberingTokenAllowed(ChosenKind(), ntMonth)) {
        // The month is given by its first day, in the year in which the period starts: a period
        // from 2024-01-01 with row 2 gives 2024-03-01.
        const QDate month(period->date_from.year(), FMonth->currentIndex() + 1, 1);
        m_monthCounter = Dao().GetCardNumber(*department, *period, true, month, ChosenKind());
        FMonthNumber->setValue(m_monthCounter->actual_number);
    }
    MarkChanged();
}

void TTemplateSettingsFrame::FPatternChange()
{
    ShowExample();
    MarkChanged();
}

// Formats the text in the box, saved or not, with fixed sample values and a contractor object that
// is never stored. The period's name is converted to a number, so it has to be a plain year:
// "2024" with month row 4 gives the day 2024-05-16.
void TTemplateSettingsFrame::ShowExample()
{
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->code = QStringLiteral("KON07");
    // The example is of the year the counter shows (the working one at first)
    // and of the month chosen, not of a fixed year long past.
    const TPeriodPtr period = ChosenPeriod(FPeriod);
    const QString year = period ? period->period_name.text() : QString::number(QDate::currentDate().year());
    const QDate day(year.toInt(), FMonth->currentIndex() + 1, 16);
    LExample->setText(
        FormatDocumentNumber(17, FPattern->text(), QStringLiteral("200301"), day, contrahent.get(), year));
}

// A button gets theme 2 while its control differs from the loaded value and 1 otherwise, also when
// nothing is loaded. It has to run after each change to a control or to a loaded value.
void TTemplateSettingsFrame::MarkChanged()
{
    ApplyGlowButtonTheme(SaveTemplateBtn, m_template && FPattern->text() != m_template->pattern.text() ? 2 : 1);
    ApplyGlowButtonTheme(SaveYearNumberBtn,
                         m_yearCounter && FYearNumber->value() != m_yearCounter->actual_number ? 2 : 1);
    ApplyGlowButtonTheme(SaveMonthNumberBtn,
                         m_monthCounter && FMonthNumber->value() != m_monthCounter->actual_number ? 2 : 1);
}

void TTemplateSettingsFrame::SaveTemplateBtnClick()
{
    if (!m_template)
        return;
    const QString pattern = FPattern->text().left(50);
    // An empty text means that the pattern is accepted for this kind; otherwise the text is shown
    // and nothing is written.
    const QString fault = NumberingPatternFault(ChosenKind(), pattern);
    if (!fault.isEmpty()) {
        MainServices().ShowInfo(fault);
        return;
    }
    // The update works on a copy, and m_template takes over the pattern only after the call has
    // returned. If it throws, the page still treats the pattern as unsaved. RowStamp is taken from
    // the copy as well, so the next save starts from the row as this one left it.
    TCardTemplate changed = *m_template;
    changed.pattern = pattern;
    Dao().UpdateCardTemplate(changed);
    m_template->pattern = pattern;
    m_template->RowStamp = changed.RowStamp;
    MarkChanged();
    MainServices().ShowToast(QStringLiteral("Szablon został ustawiony"));
}

// Serves both counters. The counter object fixes which department, period and kind are written,
// and box supplies the number. As in SaveTemplateBtnClick, the loaded object changes only after
// the update has succeeded.
void TTemplateSettingsFrame::SaveCounter(const TCardNumberPtr &counter, QSpinBox *box)
{
    if (!counter)
        return;
    // A number the box cannot take is never stored as its last value.
    if (QAbstractSpinBox *refused = RefusedNumberBox(box->parentWidget())) {
        refused->setFocus();
        MainServices().ShowInfo(NumberEditRefusal(refused));
        return;
    }
    const int value = box->value();
    TCardNumber changed = *counter;
    changed.actual_number = value;
    Dao().UpdateCardNumber(changed);
    counter->actual_number = value;
    MarkChanged();
    MainServices().ShowToast(QStringLiteral("Licznik został ustawiony"));
}

void TTemplateSettingsFrame::SaveYearNumberBtnClick()
{
    SaveCounter(m_yearCounter, FYearNumber);
}

void TTemplateSettingsFrame::SaveMonthNumberBtnClick()
{
    SaveCounter(m_monthCounter, FMonthNumber);
}
